#pragma once
// Origins of DARF debts: the federal taxes withheld by the clients on the
// offices' service invoices of a period, one debt per office, client, tax
// code and variation and month of emission, in a result dataset whose
// columns are named after the numbered boxes of the DARF form.
//
// Rule (both origins):
// - invoices (SERVICONOTA) emitted from pDataInicial to pDataFinal, not
//   cancelled (CANCELADANS <> '1'), of the offices of pCodigoEscrit and the
//   clients of pCodigoCliente (empty = all);
// - their tax lines (SERVICONOTAIMPOSTO) with VALORIMPOSTO > 0 and
//   TIPOIMPOSTO 3 (IRRF) for TnOrigemDarfIRRF, 4, 5, 6 or 7 (PIS, COFINS,
//   CSLL, joint PIS/COFINS/CSLL) for TnOrigemDarfPISCOFINSCSLL;
// - one debt per office, client, CODIGOIMPOSTO, VARIACAOIMPOSTO and month of
//   the invoice's DATAEMISSAONS;
// - VALOR1NOME = client's RAZAOSOCIALCLIENTE; VALOR1TELEFONE = "(DDD) NUMBER"
//   of the client (the number alone without DDD, empty without number);
//   VALOR2 (period of assessment) = last day of the month; VALOR3 = client's
//   INSCRFEDERAL; VALOR4 = CODIGOIMPOSTO; VARIACAOIMPOSTO = the line's;
//   VALOR5 (reference) empty; DATAVENCIMENTO = day 20 of the following
//   month, brought back to the Friday before when it falls on a Saturday or
//   Sunday; VALOR7 = sum of VALORIMPOSTO; VALOR8 (fine) and VALOR9 (interest)
//   = 0; DATAEMISSAO = earliest emission date of the debt's invoices;
//   TEXTOCOMPL1 = "NF " + the invoices as "series-number" joined by ", ";
// - order within an office (IndexFieldNames): by pOrdem 1 client code,
//   2 client name, 3 federal number; then period, tax code and variation.
#include "data/nClientDataSet.h"
#include "registration/nDMPowerParam.h"
#include <QDate>
#include <QString>
#include <memory>

namespace campos::OrigemDarf {
inline const QString CODIGOESCRIT    = QStringLiteral("CODIGOESCRIT");
inline const QString CODIGOCLIENTE   = QStringLiteral("CODIGOCLIENTE");
inline const QString VALOR1NOME      = QStringLiteral("VALOR1NOME");
inline const QString VALOR1TELEFONE  = QStringLiteral("VALOR1TELEFONE");
inline const QString VALOR2          = QStringLiteral("VALOR2");
inline const QString VALOR3          = QStringLiteral("VALOR3");
inline const QString VALOR4          = QStringLiteral("VALOR4");
inline const QString VARIACAOIMPOSTO = QStringLiteral("VARIACAOIMPOSTO");
inline const QString VALOR5          = QStringLiteral("VALOR5");
inline const QString DATAVENCIMENTO  = QStringLiteral("DATAVENCIMENTO");
inline const QString VALOR7          = QStringLiteral("VALOR7");
inline const QString VALOR8          = QStringLiteral("VALOR8");
inline const QString VALOR9          = QStringLiteral("VALOR9");
inline const QString DATAEMISSAO     = QStringLiteral("DATAEMISSAO");
inline const QString TEXTOCOMPL1     = QStringLiteral("TEXTOCOMPL1");
} // namespace campos::OrigemDarf

class TnOrigemDARF {
public:
    TnOrigemDARF();
    virtual ~TnOrigemDARF();
    TnOrigemDARF(const TnOrigemDARF&) = delete;
    TnOrigemDARF& operator=(const TnOrigemDARF&) = delete;

    // Setting of the origin (0 = the debts of the invoices' withheld taxes).
    void SetConfiguracao(int v) { m_configuracao = v; }
    // The panel the period, office, client and order parameters are read from.
    void SetParametros(TnpqPowerParam* params) { m_params = params; }
    // Reads the debts into Dados(), ordered by IndexFieldNames().
    void Carregar();
    TnClientDataSet* Dados() const { return m_dados.get(); }
    // The order of the debts within an office.
    QString IndexFieldNames() const;

    // Due date of the debts of a month of assessment: day 20 of the next
    // month, or the Friday before when that day is a Saturday or Sunday.
    static QDate Vencimento(const QDate& periodo);

protected:
    // The TIPOIMPOSTO values of the tax lines this origin takes.
    virtual QList<int> TiposImposto() const = 0;

private:
    int m_configuracao = 0;
    TnpqPowerParam* m_params = nullptr;
    std::unique_ptr<TnClientDataSet> m_dados;
};

class TnOrigemDarfIRRF : public TnOrigemDARF {
protected:
    QList<int> TiposImposto() const override { return {3}; }
};

class TnOrigemDarfPISCOFINSCSLL : public TnOrigemDARF {
protected:
    QList<int> TiposImposto() const override { return {4, 5, 6, 7}; }
};

struct TnDocumentoDarf;
// The DARF slip of the origin dataset's current row.
TnDocumentoDarf DocumentoDarfDaOrigem(const TnClientDataSet& ds);

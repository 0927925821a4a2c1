#pragma once
// Negotiation query ("Consulta Negociações"): the negotiations of one office
// in a period (renegotiations of open receivables into a new receivable with
// instalments), one row each with client, date, total, instalments, the
// earliest and the latest due date of the new receivable's instalments, the
// new receivable header and the account. A double click opens the
// negotiation in the work area ("TnDovraDPNegociacao", created by name;
// while it is not registered a message says the routine is not available).
// Every value of the query is bound; writes nothing.
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include <memory>

class TnClientDataSet;

inline const QString nDovraSDataFinalMenorInicial = QStringLiteral("Data final não pode ser menor que a inicial, verifique!");
inline const QString nDovraSValorMinimoInvalido = QStringLiteral("Valor mínimo é inválido, verifique!");
inline const QString nDovraSValorMaximoInvalido = QStringLiteral("Valor máximo é inválido, verifique!");
inline const QString nDovraSValorMaximoMenor = QStringLiteral("Valor máximo não pode ser menor que o mínimo, verifique!");

class TnDovraDPConsultaNegociacao : public TnDMPowerParam {
public:
    // A consult: its runs only read.
    bool SomenteConsulta() const override { return true; }
    TnDovraDPConsultaNegociacao();
    ~TnDovraDPConsultaNegociacao() override;

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    TnClientDataSet* FindDataSet(const QString& nome) override;

    TnClientDataSet* Grade() const { return m_cds.get(); }
    // Double click: the current row's negotiation (nothing on an empty grid).
    void AbrirNegociacao();
    // The statement of the last run and its values.
    const QString& UltimoSql() const { return m_sql; }
    const QVariantList& UltimosValores() const { return m_valores; }

private:
    std::unique_ptr<TnClientDataSet> m_cds;
    int FCodigoEscrit = 0;
    QString m_sql;
    QVariantList m_valores;
};

inline const TnGancho<void(TnDovraDPConsultaNegociacao& dp, TnFormProcesso* form)>
    GanchoFormConsultaNegociacao{"TnDovraDPConsultaNegociacao", "ConfigurarForm"};

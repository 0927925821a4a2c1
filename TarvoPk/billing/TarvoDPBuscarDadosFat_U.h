#pragma once
// Billing-data fetch: the work recorded in the time sheets of a period
// becomes variable services of an office, ready for invoicing. The time-sheet
// calculation (created by name) gives the quantities per company,
// establishment and service; each finds the client of its company and
// establishment, is priced with the client's differentiated price or the
// service's price and is written as one variable service dated on the
// generation date. Quantities whose company has no client are listed, not
// written. A second fetch of the same period and date replaces the rows of
// the first that are not invoiced, and says how many. After the run a check
// report is offered.
#include "registration/nDMPowerParam.h"
#include "data/nClientDataSet.h"
#include <QDate>
#include <memory>

// Fields of the lists of a run that are no column of SERVICOVARIAVEL: the
// client and service names of the generated rows, and every field of the
// rows not generated (by company and establishment).
namespace campos::TarvoDPBuscarDadosFat {
inline const QString CodigoEscrit = QStringLiteral("CodigoEscrit");
inline const QString CodigoEmpresa = QStringLiteral("CodigoEmpresa");
inline const QString CodigoEstab = QStringLiteral("CodigoEstab");
inline const QString CodigoServicoEscrit = QStringLiteral("CodigoServicoEscrit");
inline const QString QtdadeServVar = QStringLiteral("QtdadeServVar");
inline const QString ValorUnitServVar = QStringLiteral("ValorUnitServVar");
inline const QString ValorTotalServVar = QStringLiteral("ValorTotalServVar");
inline const QString DescrServicoEscrit = QStringLiteral("DescrServicoEscrit");
inline const QString RazaoSocialCliente = QStringLiteral("RazaoSocialCliente");
} // namespace campos::TarvoDPBuscarDadosFat

class TTarvoDPBuscarDadosFat : public TnDMPowerParam {
public:
    void DataModuleCreate() override;
    void ValidarDado() override;
    void Executar() override;
    // The run's transaction is the process's own: the check report is
    // offered once it is committed.
    bool UsaTransacao() const override { return false; }
    TnClientDataSet* FindDataSet(const QString& nome) override;

    TnClientDataSet* cdsServicoVariavel() const { return m_gerados.get(); }
    TnClientDataSet* cdsServVarNaoGerado() const { return m_naoGerados.get(); }

    // The origin key of a period: start and end as "ddmmyyyy".
    static QString ChaveOrigem(const QDate& inicial, const QDate& final_);
    // The class run for the time sheets (tests put a stand-in here).
    QString ClasseCalculo = QStringLiteral("TKudraDPCalculoApontamentoModulo");

    static QString MsgConcluido() { return QStringLiteral("Processo concluído."); }
    // %1: the rows of an earlier fetch of the period and date, not invoiced,
    // that the run replaced.
    static QString MsgSubstituidos() { return QStringLiteral("%1 serviço(s) variável(is) da busca anterior substituído(s)."); }
    static QString MsgRelatorio() { return QStringLiteral("Deseja visualizar o relatório de conferência?"); }

private:
    void lerParametros();
    void oferecerRelatorio();

    std::unique_ptr<TnClientDataSet> m_gerados, m_naoGerados;
    int FCodigoEscrit = 0, FCodigoCfgApont = 0;
    QString FEmpresas, FEstabs;
    QDate FDataGeracao, FDataInicial, FDataFinal;
};

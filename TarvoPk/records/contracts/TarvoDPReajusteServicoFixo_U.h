#pragma once
// Fee adjustment of fixed services: every fixed service whose adjustment date
// falls in the chosen range has its fee raised by a percentage (rounded to
// cents, or up or down to a multiple of the rounding amount), the fee and
// date it had moving into the columns of the previous adjustment; one history
// row per service (SERVICOFIXOREAJUSTE) keeps the state before it. The fee
// updates and the history rows are written in one transaction. A service
// adjusted already on its adjustment date or after it is left as it is, so a
// run repeated over the same window raises no fee twice.
#include "registration/nDMPowerParam.h"
#include "core/Decimal.h"
#include <QDate>
#include <QString>
#include <vector>

class TnDMClientDataSet;

// One fixed service to adjust.
struct TDadosReajuste {
    int CodigoEscrit = 0;
    int CodigoCliente = 0;
    int CodigoServicoEscrit = 0;
    QDate CompetInicialValid;
    QDate CompetUltimoReajuste;
    Decimal ValorServicoFixo;
    Decimal ValorServicoFixoReajustado;
    QDate DataReajuste;
    QString RazaoSocialCliente;
    QString DescrServicoEscrit;
    QDate CompetAnteriorUltimoReajuste;
    Decimal ValorAnteriorServico;
};
using TDadosReajusteArray = std::vector<TDadosReajuste>;

class TTarvoDPReajusteServicoFixo : public TnDMPowerParam {
public:
    void DataModuleCreate() override;
    void Executar() override;
    // The process opens and ends its own transaction, after the question.
    bool UsaTransacao() const override { return false; }

    // The process that chooses the services and their adjustment dates
    // (created by name; it leaves them in its dataset "cdsDados").
    QString ClasseDadosReajuste = QStringLiteral("TTarvoDPGerarDadosReajuste");

    static QString TarvoSConfirmaReajuste() { return QStringLiteral("Deseja realmente efetuar o reajuste dos serviços fixos?"); }
    static QString TarvoSNenhumServicoReajustar() { return QStringLiteral("Não foram encontrados serviços fixos para reajustar."); }
    static QString TarvoSErroReajuste() { return QStringLiteral("Ocorreram erros no reajuste!"); }
    static QString TarvoSConcluido() { return QStringLiteral("Concluído!"); }
    // %1: how many services chosen were adjusted already on their
    // adjustment date or after it, and were left as they were.
    static QString TarvoSJaReajustados()
    {
        return QStringLiteral("%1 serviço(s) fixo(s) já reajustado(s) na data do reajuste ou depois dela: não reajustado(s) "
                              "de novo.");
    }
    static QString TarvoSAtualizandoDados() { return QStringLiteral("Atualizando dados..."); }
    // Raised when the adjustment-data process is not installed.
    static QString TarvoSClasseDadosAusente() { return QStringLiteral("Classe %1 não registrada."); }

private:
    void lerParametros();
    TDadosReajusteArray coletarServicos();
    void atualizarServicoFixo(const TDadosReajuste& d);
    void gravarHistorico(const TDadosReajuste& d);
    void relatar(const TDadosReajusteArray& lista);
    void npqPowerParamParamChange(TnParamItem& p);

    QDate FDataIniReajuste, FDataFimReajuste;
    int FJaReajustados = 0;
    Decimal FPercentual;
    int FConsiderCliebaixa = 0;
    int FConsiderarTempoReajuste = 0;
    int FReajustarServicosIndexadosMoeda = 0;
    int FArredondar = 1;
    int FValorArred = 0;
    QString FCodigoEscrit, FCodigoServicoEscrit, FCodigoCliente;
    TnDMClientDataSet* FHistorico = nullptr;
};

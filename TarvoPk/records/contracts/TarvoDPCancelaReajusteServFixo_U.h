#pragma once
// Cancellation of fee adjustments of fixed services: for every fixed service
// whose latest adjustment (its history row of highest SEQ) is dated in the
// chosen range, the fee and dates kept in that row go back to the service and
// the row is deleted; an older adjustment in the range is reverted by a
// further run once the later ones are gone. One transaction per run.
#include "registration/nDMPowerParam.h"
#include "core/Decimal.h"
#include <QDate>
#include <vector>

// One history row to revert.
struct TReajuste {
    int CodigoEscrit = 0;
    int CodigoCliente = 0;
    int CodigoServicoEscrit = 0;
    QDate CompetInicialValid;
    int Seq = 0;
    Decimal ValorServicoFixo;
    QDate CompetUltimoReajuste;
    Decimal ValorAnteriorServico;
    QDate CompetAnteriorUltimoReajuste;
};
using TReajustes = std::vector<TReajuste>;

class TTarvoDPCancelaReajusteServFixo : public TnDMPowerParam {
public:
    void Executar() override;
    bool UsaTransacao() const override { return false; }

    static QString TarvoSErroCancelamento() { return QStringLiteral("Ocorreram erros no cancelamento dos reajustes."); }
    static QString TarvoSConcluido() { return QStringLiteral("Concluído!"); }

private:
    TReajustes selecionar();
    void restaurar(const TReajuste& r);
    void excluirHistorico(const TReajuste& r);

    QDate FDataIniReajuste, FDataFimReajuste;
    QString FCodigoEscrit, FCodigoServicoEscrit, FCodigoCliente;
};

#pragma once
// The fixed services due for a price adjustment within a date window, with
// their adjustment date, left in the in-memory dataset "cdsDados" for the
// fixed-service adjustment, which creates this process by name, sets its
// parameters, runs it and reads the rows. It changes nothing itself.
#include "registration/nDMPowerParam.h"
#include "data/nClientDataSet.h"
#include <QDate>
#include <memory>

// Fields of the fixed services due for adjustment (cdsDados).
namespace campos::TarvoDPGerarDadosReajuste {
inline const QString CodigoEscrit = QStringLiteral("CodigoEscrit");
inline const QString CodigoCliente = QStringLiteral("CodigoCliente");
inline const QString CodigoServicoEscrit = QStringLiteral("CodigoServicoEscrit");
inline const QString CompetInicialValid = QStringLiteral("CompetInicialValid");
inline const QString TempoReajuste = QStringLiteral("TempoReajuste");
inline const QString ValorServicoFixo = QStringLiteral("ValorServicoFixo");
inline const QString CodigoMoeda = QStringLiteral("CodigoMoeda");
inline const QString CompetUltimoReajuste = QStringLiteral("CompetUltimoReajuste");
inline const QString ValorAnteriorServico = QStringLiteral("ValorAnteriorServico");
inline const QString CompetAnteriorUltimoReajuste = QStringLiteral("CompetAnteriorUltimoReajuste");
inline const QString DataReajuste = QStringLiteral("DataReajuste");
inline const QString RazaoSocialCliente = QStringLiteral("RazaoSocialCliente");
inline const QString DescrServicoEscrit = QStringLiteral("DescrServicoEscrit");
} // namespace campos::TarvoDPGerarDadosReajuste

class TTarvoDPGerarDadosReajuste : public TnDMPowerParam {
public:
    void Executar() override;
    // "cdsDados" once a run found services; null before.
    TnClientDataSet* FindDataSet(const QString& nome) override;
    TnClientDataSet* cdsDados() const { return m_dados && m_dados->Active() ? m_dados.get() : nullptr; }

    // The date a service falls due: `meses` after `base`, on the base day,
    // or on the last day of the month reached when that day does not exist.
    static QDate DataReajuste(const QDate& base, int meses);
private:
    std::unique_ptr<TnClientDataSet> m_dados;
};

#pragma once
// Rates of an IBPT service (LEITRANSPSERVICOALIQUOTA): one validity period of
// the federal, import, state and municipal rates of the service in a state.
// Kept by the IBPT rate import and by hand.
#include "registration/nDMClientDataSet.h"

inline const QString TarvoSLeiTranspAliquotaDuplicada =
    QStringLiteral("Já existe um índice cadastrado para o mesmo estado e período!");

class TTarvoDMLEITRANSPSERVICOALIQUOTA : public TnDMClientDataSet {
public:
    // A new row, or one whose initial or final date changed, is refused when
    // the service already has a row of the same state and the same two
    // dates.
    void ValidarDado() override;
    // The same check again inside the saving transaction, serialised among
    // the desktops, so that two saves of one period cannot both pass it.
    void nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind,
                                            bool& applied) override;

private:
    static bool PeriodoCadastrado(const QVariant& servico, const QVariant& estado, const QVariant& inicio,
                                  const QVariant& fim);
};

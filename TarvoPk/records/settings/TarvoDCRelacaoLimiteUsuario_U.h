#pragma once
// Consult grid of the period, per office, within which users without the
// right to post billing out of period may post billing data (the office's
// DATAINICIALFATUSU and DATAFINALFATUSU).
#include "registration/nDMClientDataSet.h"

inline const QString TarvoSCodigoEscritorioInvalido = QStringLiteral("Código do escritório inválido!");

class TTarvoDCRelacaoLimiteUsuario : public TnDMClientDataSet {
public:
    // The two dates, hidden by the form resource, are shown.
    void AntesConfigurar(TnFormRegistro* form) override;
    // The view's one action, with its menu item.
    void GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos) override;
    void ValidarDado() override;
};

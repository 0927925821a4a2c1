#pragma once
// The financial module's query configurator: its menu entry, the
// registrations it offers and the builder of its queries, saved as queries
// of action type 13.
#include "consulta/nConsultaPersonalizada.h"

class TTarvoDPConfiguradorConsultaPersonalizada : public TnDPConfiguradorConsultaPersonalizada {
public:
    static constexpr int kTipoAction = 13;

    // In the financial module only: the base's entries, then
    // "Consultas\001 Consultas Personalizadas" > "Gerador de Consultas".
    void GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos) override;
    void AntesConfigurar(TnFormProcesso* form) override;
    // The form, the action type of the queries it saves and the
    // registrations offered, by group and type.
    void DepoisConfigurar(TnFormProcesso* form) override;
};

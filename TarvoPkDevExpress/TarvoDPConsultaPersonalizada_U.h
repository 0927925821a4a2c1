#pragma once
// The process that runs the financial module's saved custom queries (action
// type 13) with the module's query builder.
#include "consulta/nConsultaPersonalizada.h"

class TTarvoDPConsultaPersonalizada : public TnDPConsultaPersonalizada {
public:
    // No menu entry: each saved query has its own.
    void GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos) override;

protected:
    void CreateContructor() override;
};

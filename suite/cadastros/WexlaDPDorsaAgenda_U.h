#pragma once
// Tax agenda of the suite's tax module. In this program it has no work of
// its own: it answers to its name so the toolbar can open it.
#include "nSuiteGlobal.h"
#include "registration/nDMPowerParam.h"

class NSUITE_EXPORT TWexlaDPDorsaAgenda : public TnDMPowerParam {
public:
    void Executar() override;
};

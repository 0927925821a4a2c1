#pragma once
// The users' billing limits: the range of dates within which users subject
// to limits may post billing, written to the chosen offices.
#include "registration/nDMPowerParam.h"

class TTarvoDPDefLctoUsu : public TnDMPowerParam {
public:
    void Executar() override;
};

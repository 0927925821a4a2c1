#pragma once
// Financial work area. Answers to its name (the main menu's toolbar names
// it); it has no work yet, so it is not offered.
#include "registration/nDMPowerParam.h"

class TnDovraDPAreaTrabalho : public TnDMPowerParam {
public:
    // No work built yet: the process is not offered.
    bool TemPassos() const override { return false; }
};

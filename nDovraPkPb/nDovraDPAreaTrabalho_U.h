#pragma once
// Financial work area. Answers to its name so the main menu's toolbar can
// open it; it has no parameters and does nothing when run.
#include "registration/nDMPowerParam.h"

class TnDovraDPAreaTrabalho : public TnDMPowerParam {
};

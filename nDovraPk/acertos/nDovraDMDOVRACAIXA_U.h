#pragma once
// Cash entries of the transactions module (DOVRACAIXA), numbered per office.
#include "registration/nDMClientDataSet.h"

class TnDovraDMDOVRACAIXA : public TnDMClientDataSet {};

#pragma once
// Daily balance of an account (DOVRACONTASALDO): the debits and credits of the day.
#include "registration/nDMClientDataSet.h"

class TnDovraDMDOVRACONTASALDO : public TnDMClientDataSet {};

#pragma once
// Receipt-number sequences per office, cash account and expense or revenue kind.
#include "registration/nDMClientDataSet.h"

class TTarvoDMNumeroRecibo : public TnDMClientDataSet {};

#pragma once
// The standard histories configured for the bank reconciliation (DOVRACBDEFINICAO): a complement's cash links may name only these.
#include "registration/nDMClientDataSet.h"

class TnDovraDMDovraCbDefinicao : public TnDMClientDataSet {};

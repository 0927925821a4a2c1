#pragma once
// Links of payable headers to their accounting postings (DOVRACONTAPAGARCABCTB), shown as a grid.
#include "registration/nDMClientDataSet.h"

class TnDovraDMDOVRAContaPagarCabCtb : public TnDMClientDataSet {
public:
    int PegarTipoObjeto() override { return 2; }
};

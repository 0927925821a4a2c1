#pragma once
// Links of transactions to their accounting postings (DOVRAACERTOCTB).
#include "registration/nDMClientDataSet.h"

class TnDovraDMDovraAcertoCtb : public TnDMClientDataSet {
public:
    int PegarTipoObjeto() override { return 1; }
};

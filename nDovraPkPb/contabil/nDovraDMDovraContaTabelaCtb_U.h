#pragma once
// Accounting tables of one financial account per link type
// (DOVRACONTATABELACTB), a detail of the account's registration: only an
// analytic account carries links.
#include "registration/nDMClientDataSet.h"

class TnDovraDMDovraContaTabelaCtb : public TnDMClientDataSet {
public:
    void ConfigurarCampo(TnField* sender) override;
    void nClientDataSetBeforeInsert(TnClientDataSet& ds) override;
    void nClientDataSetBeforeEdit(TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;
    // True when there is no master account or it is analytic.
    bool ContaAnalitica() const;
};

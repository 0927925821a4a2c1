#pragma once
// Receipts of the receivable instalments (DOVRACONTARECEBERBAIXA), written by
// the transactions entity layer. The detail "Bax" of the receivable header
// (linked by CODIGOESCRIT;CODIGORECEBERCAB); on a form it only shows rows.
#include "registration/nDMClientDataSet.h"

class TnDovraDMDOVRAContaReceberBaixa : public TnDMClientDataSet {
public:
    void DepoisConfigurar(TnFormRegistro* form) override;
};

#pragma once
// The standard histories a reconciliation complement reconciles against
// (DOVRACBCOMPLEMENTOCX), a detail grid of the complement. A history must be
// configured for the reconciliation (DOVRACBDEFINICAO), and a type-2
// complement takes none.
#include "registration/nDMClientDataSet.h"

class TnDovraDMDOVRACBCOMPLEMENTOCX : public TnDMClientDataSet {
public:
    void ValidarDado() override;
    static QString MsgHistoricoNaoConfigurado();
};

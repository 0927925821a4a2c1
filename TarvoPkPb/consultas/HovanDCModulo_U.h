#pragma once
// Consult grid of the suite's modules (PERMODULO). Within the sibling module
// that shares the client registry the module's service is not shown; within
// the financial and the general module the product is not.
#include "registration/nDMClientDataSet.h"

class THovanDCModulo : public TnDMClientDataSet {
public:
    void nClientDataSetBeforeOpen(TnClientDataSet& ds) override;
    // The modules the view runs in (default: the program's).
    void SetModulos(const QSet<int>& modulos) { m_modulos = modulos; }
private:
    QSet<int> m_modulos = ModulosDoPrograma();
};

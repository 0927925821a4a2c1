#pragma once
// Registration of the offices (ESCRITORIO), the neighbouring module's table
// this module reads: name, company and establishment, and the office's NFS-e
// system and NFS-e configuration.
#include "nSuiteGlobal.h"
#include "registration/nDMClientDataSet.h"

class NSUITE_EXPORT TKestuDMEscritorio : public TnDMClientDataSet {
protected:
    // The NFS-e system's list comes from the suite's table of NFS-e systems.
    void Configurar() override;
};

#pragma once
// Guarantors of a receivable (DOVRACONTARECEBERFIADOR), the detail grid "Fia"
// of the receivable header: only a promissory note takes guarantors (changes
// under any other header are dropped silently), and at most two of them.
#include "registration/nDMClientDataSet.h"

class TnDovraDMDOVRACONTARECEBERFIADOR : public TnDMClientDataSet {
public:
    int PegarTipoObjeto() override { return 1; }
    void ValidarDado() override;
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;
    void nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind) override;

    // Whether the header of the current row is a promissory note (document
    // type 3): the master's row when there is one, else the stored header.
    bool EhPromissoria();
    // Drops the current change silently unless the header is a promissory note.
    void ValidarPodeAlterarCadastro();
};

// Consult view of the guarantors.
class TnDovraDCDOVRACONTARECEBERFIADOR : public TnDMClientDataSet {
public:
    int PegarTipoObjeto() override { return 2; }
};

#pragma once
// Common behaviour of the two mask configurations (accounts and cost
// centres): one row, key "1", nine groups with a mask and a nature (and, for
// accounts, a type). A group's mask is frozen once the registry holds the
// group's first-level row.
#include "registration/nDMClientDataSet.h"

class TnDovraDMCfgMascara : public TnDMClientDataSet {
public:
    void DepoisConfigurar(TnFormRegistro* form) override;
    void ConfigurarAutoValor(TnField* sender) override;
    void ValidarDado() override;
    void SairCampo(TnField& campo) override;
    void nClientDataSetAfterOpen(TnClientDataSet& ds) override;
    void nClientDataSetAfterScroll(TnClientDataSet& ds) override;
    // Which fields may change: every one but the key on a new row; on an
    // existing row the masks of the groups whose first-level row the
    // registry does not hold yet, and every nature and type.
    // `form`: the form being set up (else the module's own).
    void ConfigurarTabela(TnFormRegistro* form = nullptr);
    // Leaving MASCGRUPO1 of a new row fills the other groups from it.
    void nClientDataSetMASCGRUPO1DefIntExit();

protected:
    virtual QString CampoChave() const = 0;
    // Registry table and classification column whose first-level rows
    // freeze the masks.
    virtual QString TabelaRegistro() const = 0;
    virtual QString CampoClassificacaoRegistro() const = 0;
    virtual bool TemTipos() const = 0;
    // Fills groups 2..9 from group 1 (the accounts also reset group 1's
    // nature and type).
    virtual void PreencherGrupos() = 0;
};

#pragma once
// Instalments of a payable (DOVRACONTAPAGAR), a detail grid of the payables
// header: due date and value editable while open, balance and nominal value
// following the value until a settlement exists, a settled instalment not
// deleted under its header, and the header's count, total and situation
// recomputed from the stored instalments inside the saving transaction.
#include "registration/nDMClientDataSet.h"
#include <memory>

class TnSujeitoContaRecPag;

class TnDovraDMDOVRACONTAPAGAR : public TnDMClientDataSet {
public:
    TnDovraDMDOVRACONTAPAGAR();
    ~TnDovraDMDOVRACONTAPAGAR() override;
    QString PegarVerificaSelecao() override;
    int PegarTipoObjeto() override { return 1; }
    void DepoisConfigurar(TnFormRegistro* form) override;
    void ConfigurarCampo(TnField* sender) override;
    void ValidarDado() override;
    void nClientDataSetBeforePost(TnClientDataSet& ds) override;
    void nClientDataSetAfterPost(TnClientDataSet& ds) override;
    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;
    void nClientDataSetAfterDelete(TnClientDataSet& ds) override;
    void nClientDataSetAfterScroll(TnClientDataSet& ds) override;
    void nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind) override;

    // Count, total and situation of a header from its stored instalments
    // and settlements, the header locked first (inside a transaction).
    static void RecalcularCabecalho(int escrit, int cab);

private:
    void anunciar();
    int FCodigoEscrit = 0;
    std::unique_ptr<TnSujeitoContaRecPag> FSujeitoContaRecPag;
};

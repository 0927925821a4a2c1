#pragma once
// Registration of the invoice complement (SERVICONOTACOMPLEM): what the
// NFS-e needs beyond the invoice (places of service, taxation and incidence,
// RPS data, substituted RPS, intermediary, civil construction) and the NFS-e
// the municipality returned.
#include "registration/nDMClientDataSet.h"
#include "nfse/nConfiguradorCamposNFSe.h"
#include <QDate>
#include <memory>

class TTarvoDMSERVICONOTACOMPLEM : public TnDMClientDataSet {
public:
    void AntesConfigurar(TnFormRegistro* form) override;
    void DepoisConfigurar(TnFormRegistro* form) override;
    void ConfigurarAutoValor(TnField* sender) override;
    void ConfigurarCampo(TnField* sender) override;
    void DataModuleCreate() override;
    void nClientDataSetAfterScroll(TnClientDataSet& ds) override;
    void nClientDataSetFieldChange(TnClientDataSet& ds, TnField& field) override;

    // The office changed (sender the field), or the record moved (no sender).
    void nClientDataSetCODIGOESCRITChange(TnField* sender);
    // Number, type and series of the substituted RPS on exactly when
    // RPSSUBSTITUIDO is "1"; nothing on an empty dataset.
    void HabilitarCamposRPSSubstituido();
    // Version of the NFS-e field lists for the office of the row: 0 unless its
    // system is 21; for 21, 2 for invoices issued from 23/02/2015, 1 before.
    int PegarVersaoCamposNFSe();
    // Issue date of the invoice of the row (null when there is none).
    QDate PegarDataEmissaoNota();
    // Fills the NFS-e fields' lists for the office of the row.
    void ConfigurarCamposNFSe();

    // The configurator (null until first used).
    TnConfiguradorCamposNFSe* Conf() const { return FConf.get(); }

private:
    void habilitarConstrucaoCivil();
    void habilitarIntermediario();
    std::unique_ptr<TnConfiguradorCamposNFSe> FConf;
};

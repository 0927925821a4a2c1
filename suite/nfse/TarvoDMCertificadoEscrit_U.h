#pragma once
// Registration of the offices' A1 certificates (CERTIFICADOESCRIT): the
// PKCS#12 file an office signs and sends its NFS-e with, for the NFS-e
// systems whose configuration names none (nfse/nCertificadoNFSe.h), and its
// password. The password field holds the stored form: what is typed is
// enciphered at once (seguranca/nSegredo.h) and views show it masked.
#include "nSuiteGlobal.h"
#include "registration/nDMClientDataSet.h"

class NSUITE_EXPORT TTarvoDMCertificadoEscrit : public TnDMClientDataSet {
public:
    void nClientDataSetBeforePost(TnClientDataSet& ds) override;
    void nClientDataSetFieldChange(TnClientDataSet& ds, TnField& field) override;
private:
    void cifrarSenha();
    bool m_cifrando = false;
};

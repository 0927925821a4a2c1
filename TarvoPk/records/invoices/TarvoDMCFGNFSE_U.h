#pragma once
// Registration of the NFS-e system configurations (CFGNFSE): environment,
// web-service password, the settings text of named values and the
// certificate of the NFS-e integration API with its password. The passwords
// and the values of the secret settings are kept enciphered (nfse/nUtilNFSE.h):
// the fields hold the stored form, views show them masked.
#include "registration/nDMClientDataSet.h"
#include <QString>

// The message shown, after the save, when clearing the office's certificate
// identifier at the NFS-e integration API failed.
inline const QString TarvoSCfgNfseIdCertificado = QStringLiteral(
    "A configuração foi gravada, mas não foi possível limpar o certificado registrado do escritório %s na API "
    "de integração NFSe: o registro continua com o certificado anterior. Detalhe: %s");
// A secret longer than its field allows: %s the field's label, %s the length.
inline const QString TarvoSSegredoTamanho = QStringLiteral("O campo \"%s\" aceita no máximo %s caracteres.");

class TTarvoDMCFGNFSE : public TnDMClientDataSet {
public:
    void AntesConfigurar(TnFormRegistro* form) override;
    void DepoisConfigurar(TnFormRegistro* form) override;
    void ConfigurarCampo(TnField* sender) override;
    void ConfigurarAutoValor(TnField* sender) override;
    void nClientDataSetAfterInsert(TnClientDataSet& ds) override;
    void nClientDataSetAfterScroll(TnClientDataSet& ds) override;
    void nClientDataSetBeforePost(TnClientDataSet& ds) override;
    void nClientDataSetFieldChange(TnClientDataSet& ds, TnField& field) override;
    void nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind,
                                            bool& applied) override;
    void nClientDataSetBeforeApplyUpdates(TnClientDataSet& ds) override;
    void nClientDataSetAfterApplyUpdates(TnClientDataSet& ds) override;

    // The settings template of the NFS-e system of the office named by the
    // report variable "pCodigoEscrit" (empty when it names none).
    QString PegarEstruturaDefaultConfiguracoes();
    // The template of an NFS-e system: its lines joined with CR LF.
    static QString EstruturaDefaultConfiguracoes(int sistemaNFSe);

    // The office of the current selection (0 when none).
    static int EscritorioSelecionado();

protected:
    void Configurar() override;
    // The statement that clears the selected office's certificate identifier
    // at the NFS-e integration API (its one parameter: the office).
    virtual QString SqlLimparIdCertificado() const;

private:
    // Enciphers what the user typed into the secret fields.
    void CifrarSegredos();
    QString m_configuracoesAnterior;   // stored settings text before the last change
    QStringList m_avisos;              // warnings shown once the save has ended
    bool m_cifrando = false;
};

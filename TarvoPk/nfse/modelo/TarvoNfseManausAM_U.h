#pragma once
// The NFS-e provider of Manaus AM (system 137) on the SOAP provider base:
// ABRASF 1.0 documents passed as escaped text inside operation elements
// named after the operation and ".Execute", answers carrying the service's
// document as the text of "Outputxml"; every RPS and the lot signed, the
// cancellation unsigned.
//
// Setting: "nfse/servicos/ManausAM/namespace" (the provider's namespace;
// the SOAP actions are it followed by "action/" and the operation).
// Addresses: the configuration's "UrlEnvio", "UrlConsultaSituacao",
// "UrlConsultaLote" and "UrlCancelarNfse".
#include "nfse/modelo/TarvoNfseProvedorSoap_U.h"

class TnGeradorLoteManausAM : public TnGeradorLoteSoap {
protected:
    // Empty elements pruned, and every service item written with its digits only.
    void LimparDocumento(TnXMLDocument& doc) override;
    QList<TnTrocaTexto> TrocasLote(const TnGeradorLoteRequest& request) const override;
};

class TnTransmitidorLoteManausAM : public TnTransmitidorLoteSoap {
protected:
    TnRelatoCertificado RelatoCertificado() const override { return TnRelatoCertificado::Sempre; }
    QString AssinarLote(const QString& lote, const QString& certificado, const TnTransmitidorLoteRequest& request) override;
    QString MontarEnvelope(const QString& loteAssinado, const TnTransmitidorLoteRequest& request) const override;
    TnTrocaSoap Troca(const TnTransmitidorLoteRequest& request, const QString& certificado) const override;
    QString DocumentoResposta(const QString& resposta) const override;
};

class TnConsultadorNfseManausAM : public TnConsultadorNfse {
public:
    TnConsultadorNfseResponse Exec(const TnConsultadorNfseRequest& request) override;
};

class TnCanceladorNfseManausAM : public TnCanceladorNfseSoap {
protected:
    bool Assina() const override { return false; }
    QString MontarPedido(const TnCanceladorNfseRequest& request) const override;
    QString MontarEnvelope(const QString& pedido, const TnCanceladorNfseRequest& request) const override;
    TnTrocaSoap Troca(const TnCanceladorNfseRequest& request) const override;
    QString DocumentoResposta(const QString& resposta) const override;
};

QString NamespaceManausAM();

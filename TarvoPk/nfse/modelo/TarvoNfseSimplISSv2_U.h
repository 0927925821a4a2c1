#pragma once
// The NFS-e provider SimplISS version 2 (system 148) on the SOAP provider
// base: the synchronous GerarNfse, one RPS per lot. The document is built as
// a tree without declaration and prefixed as text ("sis" on the root, "nfse"
// on every other element); the envelope declares the prefixes and is signed
// whole (the declaration into the outer Rps). The cancellation is a message
// of fixed text with the values between blanks, signed into its Pedido.
//
// Settings: "nfse/servicos/SimplISSv2/namespace" (the provider's namespace,
// prefix "sis"; the SOAP actions are it followed by "/INfseService/" and the
// operation), "nfse/servicos/SimplISSv2/urlEnvio" (the sending address).
// Configuration: "URLCancelamento".
#include "nfse/modelo/TarvoNfseProvedorSoap_U.h"

class TnGeradorSimplISSv2 : public TnGeradorLoteSoap {
public:
    int PegarQtdeMaximaRps() override { return 1; }
protected:
    std::unique_ptr<TnXMLDocument> GerarDocumento(const TnGeradorLoteRequest& request) override;
    // Every element is kept, empty ones too.
    void LimparDocumento(TnXMLDocument&) override {}
    QList<TnTrocaTexto> TrocasLote(const TnGeradorLoteRequest& request) const override;
};

class TnTransmitidorSimplISSv2 : public TnTransmitidorLoteSoap {
protected:
    // The envelope around the lot, signed: the signature covers the
    // declaration whose prefixes only the envelope declares.
    QString AssinarLote(const QString& lote, const QString& certificado, const TnTransmitidorLoteRequest& request) override;
    // The signed envelope as it is.
    QString MontarEnvelope(const QString& envelopeAssinado, const TnTransmitidorLoteRequest& request) const override;
    TnTrocaSoap Troca(const TnTransmitidorLoteRequest& request, const QString& certificado) const override;
    void CompletarResposta(const TnXmlNode& raiz, TnTransmitidorLoteResponse& r) override;
};

class TnCanceladorSimplISSV2 : public TnCanceladorNfseSoap {
protected:
    // The whole message, envelope included.
    QString MontarPedido(const TnCanceladorNfseRequest& request) const override;
    QString AssinarPedido(const QString& pedido, const QString& certificado) const override;
    QString MontarEnvelope(const QString& pedido, const TnCanceladorNfseRequest& request) const override;
    TnTrocaSoap Troca(const TnCanceladorNfseRequest& request) const override;
};

QString UrlEnvioSimplISSv2();

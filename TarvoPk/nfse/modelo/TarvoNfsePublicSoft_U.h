#pragma once
// The NFS-e provider PublicSoft (system 152) on the SOAP provider base: one
// RPS per call in the ABRASF 2.01 GerarNfseEnvio, its number sent as the
// issue year followed by eleven digits; the signed document travels as a
// string in an RPC call with the municipality's code as "id"; the answer's
// "return" holds the result document as text.
//
// Configuration: "Url" (both operations) and "CodigoPrefeitura".
// Setting: "nfse/servicos/PublicSoft/namespaceDocumento" (the ABRASF schema
// namespace of the documents).
#include "nfse/modelo/TarvoNfseProvedorSoap_U.h"

class TnGeradorLotePublicSoft : public TnGeradorLoteSoap {
public:
    // The document, then the two checks of the RPS (errors that leave the
    // document in place).
    TnGeradorLoteResponse Exec(const TnGeradorLoteRequest& request) override;
    int PegarQtdeMaximaRps() override { return 1; }
protected:
    std::unique_ptr<TnXMLDocument> GerarDocumento(const TnGeradorLoteRequest& request) override;
    // Empty elements pruned; the RPS number as year and eleven digits.
    void LimparDocumento(TnXMLDocument& doc) override;
    QList<TnTrocaTexto> TrocasLote(const TnGeradorLoteRequest& request) const override;
private:
    const TnGeradorLoteRequest* FRequisicao = nullptr;
};

class TnTransmitidorLotePublicSoft : public TnTransmitidorLoteSoap {
public:
    // The request's progress indicator is closed when the call ends, also
    // when it fails.
    TnTransmitidorLoteResponse Exec(const TnTransmitidorLoteRequest& request) override;
    // The messages with the service-item refusal replaced by the CNAE advice.
    static QStringList AjustarMensagensRetorno(const QStringList& mensagens);
protected:
    QString AssinarLote(const QString& lote, const QString& certificado, const TnTransmitidorLoteRequest& request) override;
    QString MontarEnvelope(const QString& loteAssinado, const TnTransmitidorLoteRequest& request) const override;
    TnTrocaSoap Troca(const TnTransmitidorLoteRequest& request, const QString& certificado) const override;
    QString DocumentoResposta(const QString& resposta) const override;
    bool ConteudoEhDocumento() const override { return true; }
    void CompletarResposta(const TnXmlNode& raiz, TnTransmitidorLoteResponse& r) override;
};

class TnCanceladorNfsePublicSoft : public TnCanceladorNfseSoap {
protected:
    QString MontarPedido(const TnCanceladorNfseRequest& request) const override;
    QString MontarEnvelope(const QString& pedido, const TnCanceladorNfseRequest& request) const override;
    TnTrocaSoap Troca(const TnCanceladorNfseRequest& request) const override;
    QString DocumentoResposta(const QString& resposta) const override;
};

QString NamespaceDocumentoPublicSoft();

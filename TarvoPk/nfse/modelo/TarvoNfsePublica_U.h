#pragma once
// The NFS-e provider Publica (system 35) on the SOAP provider base: the
// ABRASF 1.0 lot with its patches, the signed lot sent in a CDATA section,
// the situation and lot queries, the cancellation.
//
// Settings: "nfse/servicos/Publica/namespaceDocumento" (default namespace of
// every Publica document) and "nfse/servicos/Publica/namespaceServico"
// (prefix "ser" of the envelopes); the address is the configuration's "Url".
#include "nfse/modelo/TarvoNfseProvedorSoap_U.h"

class TnGeradorLotePublica : public TnGeradorLoteSoap {
protected:
    // Every RPS goes with an empty CNAE; in the test environment the nature
    // of operation is translated (TraduzirNaturezaPublica). The cursor keeps
    // both changes.
    void PrepararRps(const TnGeradorLoteRequest& request) override;
    void LimparDocumento(TnXMLDocument& doc) override;
    QList<TnTrocaTexto> TrocasLote(const TnGeradorLoteRequest& request) const override;
};

class TnTransmitidorLotePublica : public TnTransmitidorLoteSoap {
protected:
    QString AssinarLote(const QString& lote, const QString& certificado, const TnTransmitidorLoteRequest& request) override;
    QString MontarEnvelope(const QString& loteAssinado, const TnTransmitidorLoteRequest& request) const override;
    TnTrocaSoap Troca(const TnTransmitidorLoteRequest& request, const QString& certificado) const override;
    QString DocumentoResposta(const QString& resposta) const override;
    bool ConteudoEhDocumento() const override { return true; }
};

class TnConsultadorNfsePublica : public TnConsultadorNfse {
public:
    // The lot's situation; when it is "3" or "4", the lot and its NFS-e.
    TnConsultadorNfseResponse Exec(const TnConsultadorNfseRequest& request) override;
};

class TnCanceladorNfsePublica : public TnCanceladorNfseSoap {
protected:
    QString MontarPedido(const TnCanceladorNfseRequest& request) const override;
    QString MontarEnvelope(const QString& pedido, const TnCanceladorNfseRequest& request) const override;
    TnTrocaSoap Troca(const TnCanceladorNfseRequest& request) const override;
    QString DocumentoResposta(const QString& resposta) const override;
};

// The nature of operation sent in the test environment for `natureza`.
int TraduzirNaturezaPublica(int natureza);
QString NamespaceDocumentoPublica();
QString NamespaceServicoPublica();

inline const QString SnPublicaLoteNaoRecebido = QStringLiteral("Lote não recebido");
inline const QString SnPublicaLoteNaoProcessado = QStringLiteral("Lote ainda não processado");

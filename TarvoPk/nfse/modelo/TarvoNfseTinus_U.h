#pragma once
// The NFS-e provider Tinus (system 153) on the SOAP provider base: the
// ABRASF 1.0 lot with the rate as a fraction of four decimals; sent unsigned
// with lower-case "id" and no namespace when it goes to the service, or
// signed (each RPS and the lot) with the production namespace when it is
// only written to a file for upload by hand. Operations of the provider's
// namespace carry their payload in "Arg"; answers come in "SOAP-ENV:Body".
//
// Settings: "nfse/servicos/Tinus/namespace/producao" and
// ".../homologacao" (by the configuration's environment; the SOAP actions
// are it followed by "/WSNFSE.<operation>.<operation>").
// Configuration: "UrlEnvio", "UrlConsultaLote", "UrlCancelarNfse".
#include "nfse/modelo/TarvoNfseProvedorSoap_U.h"

class TnGeradorLoteTinus : public TnGeradorLoteSoap {
public:
    // In file mode, the lot signed with the office's certificate, or the
    // warning and the lot unsigned when none can be had.
    TnGeradorLoteResponse Exec(const TnGeradorLoteRequest& request) override;
protected:
    // Empty elements pruned (the base of calculation kept), the rate as a
    // fraction with four decimals.
    void LimparDocumento(TnXMLDocument& doc) override;
    QList<TnTrocaTexto> TrocasLote(const TnGeradorLoteRequest& request) const override;
};

class TnTransmitidorLoteTinus : public TnTransmitidorLoteSoap {
protected:
    // The message with the lot, each RPS and the lot signed in it.
    QString AssinarLote(const QString& lote, const QString& certificado, const TnTransmitidorLoteRequest& request) override;
    // The signed message as it is.
    QString MontarEnvelope(const QString& mensagemAssinada, const TnTransmitidorLoteRequest& request) const override;
    TnTrocaSoap Troca(const TnTransmitidorLoteRequest& request, const QString& certificado) const override;
    QString DocumentoResposta(const QString& resposta) const override;
    bool ConteudoEhDocumento() const override { return true; }
};

class TnConsultadorNfseTinus : public TnConsultadorNfse {
public:
    TnConsultadorNfseResponse Exec(const TnConsultadorNfseRequest& request) override;
};

class TnCanceladorNfseTinus : public TnCanceladorNfseSoap {
protected:
    // The whole message, envelope included.
    QString MontarPedido(const TnCanceladorNfseRequest& request) const override;
    QString MontarEnvelope(const QString& pedido, const TnCanceladorNfseRequest& request) const override;
    TnTrocaSoap Troca(const TnCanceladorNfseRequest& request) const override;
    QString DocumentoResposta(const QString& resposta) const override;
};

// The provider's namespace by the configuration's environment.
QString NamespaceTinus(const TCfgNfse* cfg);
QString NamespaceProducaoTinus();

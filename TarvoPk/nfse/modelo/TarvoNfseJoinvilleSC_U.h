#pragma once
// The NFS-e provider of Joinville SC (system 11) on the SOAP provider base:
// its own lot layout (ABRASF 2 declarations), every RPS and the lot signed,
// the lot query by protocol, the cancellation.
//
// Settings per environment ("2" homologation, any other production):
// "nfse/servicos/JoinvilleSC/namespace/producao" and ".../homologacao" (the
// documents' default namespace and prefix "nfem" of the envelopes),
// "nfse/servicos/JoinvilleSC/servico/producao" and ".../homologacao" (the
// service address the SOAP actions start with). The address posted to is
// the configuration's "Url".
#include "nfse/modelo/TarvoNfseProvedorSoap_U.h"

class TnGeradorLoteJoinvilleSC : public TnGeradorLoteSoap {
protected:
    std::unique_ptr<TnXMLDocument> GerarDocumento(const TnGeradorLoteRequest& request) override;
    QList<TnTrocaTexto> TrocasLote(const TnGeradorLoteRequest& request) const override;
};

class TnTransmitidorLoteJoinvilleSC : public TnTransmitidorLoteSoap {
protected:
    TnRelatoCertificado RelatoCertificado() const override { return TnRelatoCertificado::Sempre; }
    QString AssinarLote(const QString& lote, const QString& certificado, const TnTransmitidorLoteRequest& request) override;
    QString MontarEnvelope(const QString& loteAssinado, const TnTransmitidorLoteRequest& request) const override;
    TnTrocaSoap Troca(const TnTransmitidorLoteRequest& request, const QString& certificado) const override;
};

class TnConsultadorNfseJoinvilleSC : public TnConsultadorNfse {
public:
    TnConsultadorNfseResponse Exec(const TnConsultadorNfseRequest& request) override;
};

class TnCanceladorNfseJoinvilleSC : public TnCanceladorNfseSoap {
protected:
    QString MontarPedido(const TnCanceladorNfseRequest& request) const override;
    QString TransformacoesAssinatura() const override;
    QString MontarEnvelope(const QString& pedido, const TnCanceladorNfseRequest& request) const override;
    TnTrocaSoap Troca(const TnCanceladorNfseRequest& request) const override;
    QString DocumentoResposta(const QString& resposta) const override;
};

// The namespace and the service address of the configuration's environment.
QString NamespaceJoinvilleSC(const TCfgNfse* cfg);
QString ServicoJoinvilleSC(const TCfgNfse* cfg);

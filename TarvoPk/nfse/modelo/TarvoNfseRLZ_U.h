#pragma once
// The NFS-e provider RLZ (system 134) on the SOAP provider base: one invoice
// per lot in the service's own "nota" document (no namespace, no
// signature), sent inside a CDATA section of an RPC call; the answer's
// "return" text is a small document with the NFS-e number ("numero") or the
// reason of a refusal ("mensagem").
//
// Setting: "nfse/servicos/RLZ/namespace" (the "urn" of the call; the SOAP
// action is it followed by "#gravaNotaXML").
// Configuration: "Url" (the address) and "Chave" (the office's key, which
// the document carries; every exchange log masks it).
#include "nfse/modelo/TarvoNfseProvedorSoap_U.h"

class TnGeradorLoteRLZ : public TnGeradorLote {
public:
    TnGeradorLoteResponse Exec(const TnGeradorLoteRequest& request) override;
    int PegarQtdeMaximaRps() override { return 1; }
};

class TnTransmitidorLoteRLZ : public TnTransmitidorLoteSoap {
protected:
    bool Assina() const override { return false; }
    QString MontarEnvelope(const QString& lote, const TnTransmitidorLoteRequest& request) const override;
    TnTrocaSoap Troca(const TnTransmitidorLoteRequest& request, const QString& certificado) const override;
    void LerResposta(const QString& resposta, TnTransmitidorLoteResponse& r) override;
};

QString NamespaceRLZ();

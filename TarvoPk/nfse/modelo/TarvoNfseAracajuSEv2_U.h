#pragma once
// The second NFS-e provider of Aracaju SE (system 122) on the SOAP provider
// base: ABRASF 2.02 GerarNfse over SOAP 1.2, synchronous. The request holds
// the Rps elements of the ABRASF 2.01 lot under GerarNfseEnvio (no lot
// wrapper); the first declaration is signed into its Rps; the answer's
// GerarNfseResposta, escaped or not, is cleaned and read.
//
// The operation takes one RPS, so a lot holds one.
//
// Settings: "nfse/servicos/AracajuSE2/namespaceDocumento" (the ABRASF
// schema namespace) and "nfse/servicos/AracajuSE2/namespaceServico" (the
// ABRASF service namespace; the SOAP action is it followed by "/GerarNfse").
// Configuration: "URLEnvio" (required).
#include "nfse/modelo/TarvoNfseProvedorSoap_U.h"

class TnGeradorLoteAracajuSE2 : public TnGeradorLoteSoap {
public:
    TnGeradorLoteResponse Exec(const TnGeradorLoteRequest& request) override;
    int PegarQtdeMaximaRps() override { return 1; }
protected:
    std::unique_ptr<TnXMLDocument> GerarDocumento(const TnGeradorLoteRequest& request) override;
    QList<TnTrocaTexto> TrocasLote(const TnGeradorLoteRequest& request) const override;
};

class TnTransmitidorLoteAracajuSE2 : public TnTransmitidorLoteSoap {
protected:
    TnRelatoCertificado RelatoCertificado() const override { return TnRelatoCertificado::Sempre; }
    QString AssinarLote(const QString& lote, const QString& certificado, const TnTransmitidorLoteRequest& request) override;
    QString MontarEnvelope(const QString& loteAssinado, const TnTransmitidorLoteRequest& request) const override;
    TnTrocaSoap Troca(const TnTransmitidorLoteRequest& request, const QString& certificado) const override;
    QString DocumentoResposta(const QString& resposta) const override;
    bool ConteudoEhDocumento() const override { return true; }
    void CompletarResposta(const TnXmlNode& raiz, TnTransmitidorLoteResponse& r) override;
};

QString NamespaceDocumentoAracajuSE2();
QString NamespaceServicoAracajuSE2();

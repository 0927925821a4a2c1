#pragma once
// The NFS-e provider Abase (system 76), an ABRASF 2.01 service, on the SOAP
// provider base: every RPS declaration and the lot signed, RPS the service
// already turned into NFS-e reported, the issued NFS-e queried RPS by RPS
// once the lot is processed.
//
// Settings: "nfse/servicos/Abase/namespaceDocumento" (default namespace of
// the documents), "nfse/servicos/Abase/namespaceServico" (of the operation
// elements and the SOAP actions), "nfse/servicos/Abase/portalLogin/producao"
// and ".../homologacao" (the login page of the provider's portal, named in
// the advice of a lot processed with errors). The address is the
// configuration's "Url".
#include "nfse/modelo/TarvoNfseProvedorSoap_U.h"

class TnGeradorLoteAbase : public TnGeradorLoteSoap {
protected:
    std::unique_ptr<TnXMLDocument> GerarDocumento(const TnGeradorLoteRequest& request) override;
    QList<TnTrocaTexto> TrocasLote(const TnGeradorLoteRequest& request) const override;
};

class TnTransmitidorLoteAbase : public TnTransmitidorLoteSoap {
protected:
    TnRelatoCertificado RelatoCertificado() const override { return TnRelatoCertificado::Sempre; }
    QString AssinarLote(const QString& lote, const QString& certificado, const TnTransmitidorLoteRequest& request) override;
    QString MontarEnvelope(const QString& loteAssinado, const TnTransmitidorLoteRequest& request) const override;
    TnTrocaSoap Troca(const TnTransmitidorLoteRequest& request, const QString& certificado) const override;
    // After the provider's messages, one "RPS já enviado" per NFS-e of the answer.
    void CompletarResposta(const TnXmlNode& raiz, TnTransmitidorLoteResponse& r) override;
};

class TnConsultadorNfseAbase : public TnConsultadorNfse {
public:
    TnConsultadorNfseResponse Exec(const TnConsultadorNfseRequest& request) override;
};

class TnCanceladorNfseAbase : public TnCanceladorNfseSoap {
protected:
    TnRelatoCertificado RelatoCertificado() const override { return TnRelatoCertificado::Sempre; }
    QString MontarPedido(const TnCanceladorNfseRequest& request) const override;
    QString MontarEnvelope(const QString& pedido, const TnCanceladorNfseRequest& request) const override;
    TnTrocaSoap Troca(const TnCanceladorNfseRequest& request) const override;
    // Cancelled when the answer names the NFS-e; on the answer's
    // DataHoraCancelamento, or the clock's when it has none.
    bool Cancelada(const TnXmlNode& raiz) const override;
    QDateTime DataDoCancelamento(const TnXmlNode& raiz) const override;
};

// The envelope of operation `operacao` around `carga` (in CDATA), with the
// ABRASF 2.01 header.
QString EnvelopeAbase(const QString& operacao, const QString& carga);
QString NamespaceDocumentoAbase();
QString NamespaceServicoAbase();

inline const QString SnAbaseRpsJaEnviado = QStringLiteral("RPS já enviado (nº %1, série %2)");
inline const QString SnAbaseErroDesconhecido = QStringLiteral("Erro Desconhecido");
inline const QString SnAbaseAvisoPortal = QStringLiteral(
    "Para verificar os erros de processamento, por favor efetue o login no site %1 e acesse o menu Nota Fiscal / Lotes de RPS");

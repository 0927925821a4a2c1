#pragma once
// The NFS-e provider Intersol (system 136) on the SOAP provider base, and
// the Conam consultant it shares with system 47: the documents travel as
// text in CDATA sections under the provider's own schema namespaces, with
// the provider's header; nothing is signed and no certificate is used.
//
// Settings: "nfse/servicos/Intersol/baseNamespace" (the base B of the
// provider's schema namespaces, followed by a schema file name) and
// "nfse/servicos/Intersol/namespaceAbrasf" (the ABRASF schema namespace of
// the operation elements). Addresses: the configuration's "UrlEnvio" (send
// and lot query) and "UrlCancelamento".
#include "nfse/modelo/TarvoNfseProvedorSoap_U.h"

class TnGeradorLoteIntersol : public TnGeradorLoteSoap {
protected:
    QList<TnTrocaTexto> TrocasLote(const TnGeradorLoteRequest& request) const override;
};

class TnTransmitidorLoteIntersol : public TnTransmitidorLoteSoap {
protected:
    bool Assina() const override { return false; }
    QString MontarEnvelope(const QString& lote, const TnTransmitidorLoteRequest& request) const override;
    TnTrocaSoap Troca(const TnTransmitidorLoteRequest& request, const QString& certificado) const override;
    QString DocumentoResposta(const QString& resposta) const override;
    bool ConteudoEhDocumento() const override { return true; }
};

class TnConsultadorNfseConam : public TnConsultadorNfse {
public:
    TnConsultadorNfseResponse Exec(const TnConsultadorNfseRequest& request) override;
};

class TnCanceladorNfseIntersol : public TnCanceladorNfseSoap {
protected:
    bool Assina() const override { return false; }
    QString MontarPedido(const TnCanceladorNfseRequest& request) const override;
    QString MontarEnvelope(const QString& pedido, const TnCanceladorNfseRequest& request) const override;
    TnTrocaSoap Troca(const TnCanceladorNfseRequest& request) const override;
    QString DocumentoResposta(const QString& resposta) const override;
    // Only the exact "true" of Sucesso is a cancelled NFS-e.
    bool Cancelada(const TnXmlNode& raiz) const override;
};

// The declarations D(S) of a document of schema file `esquema`; with
// `doisBrancos`, xmlns:p1 and xsi:schemaLocation follow two blanks.
QString DeclaracoesIntersol(const QString& esquema, bool doisBrancos = false);
// The provider's header.
QString CabecalhoIntersol(bool doisBrancos = false);
// The municipal registration sent: "555" in homologation.
QString InscricaoIntersol(const TCfgNfse* cfg, const QString& inscricao);

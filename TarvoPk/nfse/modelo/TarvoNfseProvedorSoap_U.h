#pragma once
// The base of the object-model NFS-e providers that speak SOAP: the rules
// every such provider follows, once, so that a provider unit holds only its
// documents, keys, operations, log names, codes and the steps where it
// departs.
//
// The rules:
//   - Classes: up to four per provider, one per object-model base; Exec works
//     on a copy of the request and returns a new response.
//   - Configuration: addresses and keys from the request's CfgNfse
//     (TCfgNfse::ExtrairURLDaCfgNfse with the key and its required flag);
//     the provider's namespaces and portal links are settings
//     ("nfse/servicos/<provider>/<name>"), per environment where they differ.
//   - Certificate: the request's, or one chosen for the call
//     (TnUtilNFSE::PegarCertificado), used for every signature of the call;
//     the provider says whether it reports it and whether the sender gets it.
//   - Signing: TnUtilNFSE::AssinarXml2 (element, parent, transforms).
//   - Envelope: fixed texts and the payload joined without separators; every
//     value joined into markup is escaped first (nProvedorSoap::Escapar), so
//     no value can change a document's structure.
//   - Sending: one TnEnviarMensagemSoapRequest per exchange (TnTrocaSoap).
//   - Reading: the provider's document out of the answer, return messages of
//     its MensagemRetorno elements, single values by local name, issued NFS-e
//     of its Nfse elements.
//   - Cancellation: the response initialised first; success from a presence
//     test of the answer; the cancellation date only on success.
//   - Failures: nothing is caught; a failure of signing, sending or reading
//     raises out of Exec and no response is returned.
//   - Text patches of a generated lot are data (TnTrocaTexto): the first
//     occurrence or every one.
#include "nfse/TarvoNfseClasses_U.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TnField;
class TnXMLDocument;
class TnXmlNode;

// A text patch: the first occurrence of De (or every one, with Todas)
// becomes Para.
struct TnTrocaTexto {
    QString De;
    QString Para;
    bool Todas = false;
};

// One exchange with the provider's service.
struct TnTrocaSoap {
    QString Url;                  // a fixed address (a setting): wins over ChaveUrl
    QString ChaveUrl;             // key of the address in the configuration
    bool UrlObrigatoria = false;  // its required flag
    QString SoapAction;           // empty: none
    QString PathLog;
    QString NomeLog;
    QString Certificado;          // presented to the server; empty: none
    bool Soap12 = false;
    bool RetornarFault = false;   // a SOAP fault comes back as the answer
};

namespace nProvedorSoap {

// `valor` escaped for element text and attribute values (& < > " ').
QString Escapar(const QString& valor);
// The patches applied in order.
QString AplicarTrocas(QString texto, const QList<TnTrocaTexto>& trocas);
// Values of a dataset's field for a document: the text as it is, empty for
// null or no field; the digits of that text; the amount with `casas`
// decimals (TnNfseUtils::IntFormatFloat, null: 0); the date "yyyy-MM-dd";
// the yes/no code "1" (true) or "2".
QString Texto(const TnField* f);
QString Digitos(const TnField* f);
QString Numero(const TnField* f, int casas);
QString Data(const TnField* f);
QString SimNao(const TnField* f);
// The text from the first `inicio` through the next `fim` after it, both
// included; empty when either is missing.
QString Recortar(const QString& texto, const QString& inicio, const QString& fim);
// The certificate of a call: `informado` when not blank, otherwise the one
// the office chooses now (written to *escolhido when given).
QString Certificado(const QString& informado, QString* escolhido = nullptr);
QString Assinar(const QString& xml, const QString& elemento, const QString& certificado, const QString& pai = QString(),
                const QString& transformacoes = QString());
// The lot signed: the first `quantidade` elements of local name
// `elementoRps`, each into the Rps of ListaRps at the same position, then
// LoteRps into the element of local name `paiLote`.
QString AssinarRpsELote(const QString& lote, int quantidade, const QString& elementoRps, const QString& certificado,
                        const QString& transformacoes = QString(),
                        const QString& paiLote = QStringLiteral("EnviarLoteRpsEnvio"));
// An exchange: the address's key and required flag, the action (empty:
// none), the log folder and name, the certificate presented (empty: none).
TnTrocaSoap Troca(const QString& chaveUrl, bool urlObrigatoria, const QString& soapAction, const QString& pathLog,
                  const QString& nomeLog, const QString& certificado = QString());
// The file the sender logs the exchange's answer to: the name a malformed
// answer is reported by (with its line); `padrao` when nothing is logged.
QString NomeResposta(const TnTrocaSoap& troca, const QString& padrao);
// The payload of the answer's element `elemento` (TnSoapUtils::Desenvelopar).
QString Carga(const QString& resposta, const QString& elemento, const QString& nome);
// Posts `envelope` as the exchange says and returns the raw answer.
QString Enviar(const TCfgNfse* cfg, const TnTrocaSoap& troca, const QString& envelope);
// Loads `texto` into `doc` (named `nome` in a failure's message).
void Carregar(TnXMLDocument& doc, const QString& texto, const QString& nome);
// The return messages of the MensagemRetorno elements below `raiz`.
QStringList Mensagens(const TnXmlNode& raiz, const QString& elemento = QStringLiteral("MensagemRetorno"));
// The text of the first element at the path of local names (each inside
// the one before) at or below `raiz`; empty when absent.
QString Valor(const TnXmlNode& raiz, const QStringList& caminho);
bool Existe(const TnXmlNode& raiz, const QStringList& caminho);
// One summary per Nfse element below `raiz`, in document order: Numero,
// the RPS number at `caminhoRps` (an integer, or EnException), the series
// given by `serie` for that element, CodigoVerificacao, DataEmissao
// (yyyy-MM-dd).
using TnSerieNfse = std::function<QString(const TnXmlNode& nfse)>;
TnNfseResumoArray LerNfse(const TnXmlNode& raiz, const TnSerieNfse& serie,
                          const QStringList& caminhoRps = {QStringLiteral("IdentificacaoRps"), QStringLiteral("Numero")});
// The series of an Nfse element: its Serie.
QString SerieDaNfse(const TnXmlNode& nfse);
// The setting "nfse/servicos/<chave>", `padrao` when it is not set.
QString Configuracao(const QString& chave, const QString& padrao);
// The setting "nfse/servicos/<chave>/producao" or ".../homologacao" by the
// configuration's environment ("2": homologation).
QString PorAmbiente(const TCfgNfse* cfg, const QString& chave, const QString& padraoProducao,
                    const QString& padraoHomologacao);

} // namespace nProvedorSoap

// The generator: the shared ABRASF builder's document, the provider's
// preparation of the RPS rows, empty elements pruned, the text patched.
class TnGeradorLoteSoap : public TnGeradorLote {
public:
    TnGeradorLoteResponse Exec(const TnGeradorLoteRequest& request) override;
protected:
    virtual void PrepararRps(const TnGeradorLoteRequest& request);
    // ABRASF 1.0 by default.
    virtual std::unique_ptr<TnXMLDocument> GerarDocumento(const TnGeradorLoteRequest& request);
    // Every empty element by default.
    virtual void LimparDocumento(TnXMLDocument& doc);
    virtual QList<TnTrocaTexto> TrocasLote(const TnGeradorLoteRequest& request) const = 0;
};

// What a transmitter or canceller reports of the certificate it used.
enum class TnRelatoCertificado { Nenhum, SeEscolhido, Sempre };

// The transmitter: certificate, signed lot, envelope, exchange, answer.
class TnTransmitidorLoteSoap : public TnTransmitidorLote {
public:
    TnTransmitidorLoteResponse Exec(const TnTransmitidorLoteRequest& request) override;
protected:
    virtual TnRelatoCertificado RelatoCertificado() const { return TnRelatoCertificado::SeEscolhido; }
    // Whether the lot is signed (and a certificate is needed).
    virtual bool Assina() const { return true; }
    // The lot as it is, unless the provider signs it.
    virtual QString AssinarLote(const QString& lote, const QString& certificado, const TnTransmitidorLoteRequest& request);
    virtual QString MontarEnvelope(const QString& loteAssinado, const TnTransmitidorLoteRequest& request) const = 0;
    virtual TnTrocaSoap Troca(const TnTransmitidorLoteRequest& request, const QString& certificado) const = 0;
    // The provider's document in the raw answer (the answer itself by default).
    virtual QString DocumentoResposta(const QString& resposta) const;
    // Whether Conteudo keeps the provider's document (else the raw answer).
    virtual bool ConteudoEhDocumento() const { return false; }
    // Conteudo, then the document's return messages (Erros) and Protocolo,
    // then CompletarResposta.
    virtual void LerResposta(const QString& resposta, TnTransmitidorLoteResponse& r);
    virtual void CompletarResposta(const TnXmlNode& raiz, TnTransmitidorLoteResponse& r);
    // The answer's log file of the exchange being read (nProvedorSoap::NomeResposta).
    const QString& NomeResposta() const { return FNomeResposta; }
    // The request of the call being made (valid during Exec only).
    const TnTransmitidorLoteRequest& Requisicao() const { return *FRequisicao; }
private:
    QString FNomeResposta;
    const TnTransmitidorLoteRequest* FRequisicao = nullptr;
};

// The canceller: request, optional signature, envelope, exchange, answer.
class TnCanceladorNfseSoap : public TnCanceladorNfse {
public:
    TnCanceladorNfseResponse Exec(const TnCanceladorNfseRequest& request) override;
protected:
    virtual TnRelatoCertificado RelatoCertificado() const { return TnRelatoCertificado::SeEscolhido; }
    // Whether the request is signed (and a certificate is needed).
    virtual bool Assina() const { return true; }
    virtual QString MontarPedido(const TnCanceladorNfseRequest& request) const = 0;
    // InfPedidoCancelamento signed into Pedido by default.
    virtual QString AssinarPedido(const QString& pedido, const QString& certificado) const;
    virtual QString TransformacoesAssinatura() const { return QString(); }
    virtual QString MontarEnvelope(const QString& pedido, const TnCanceladorNfseRequest& request) const = 0;
    virtual TnTrocaSoap Troca(const TnCanceladorNfseRequest& request) const = 0;
    // The provider's document in the raw answer (the answer itself by default).
    virtual QString DocumentoResposta(const QString& resposta) const;
    // Whether the document says the NFS-e is cancelled: a Confirmacao by default.
    virtual bool Cancelada(const TnXmlNode& raiz) const;
    // The cancellation's date when it is: the clock's by default.
    virtual QDateTime DataDoCancelamento(const TnXmlNode& raiz) const;
    // Conteudo (the raw answer), Sucesso, DataCancelamento and Erros.
    virtual void LerResposta(const QString& resposta, TnCanceladorNfseResponse& r);
    // The answer's log file of the exchange being read (nProvedorSoap::NomeResposta).
    const QString& NomeResposta() const { return FNomeResposta; }
private:
    QString FNomeResposta;
};

#pragma once
// The web-service classes of the ABRASF 1.0 service of NFS-e system 13: a lot
// sender, a lot query (the lot's situation, then the lot) with its answer
// readers, and an NFS-e canceller, on one base. Other systems whose answers
// share the ABRASF 1.0 layout use the readers alone.
//
// Every exchange posts a bare body element through the sender
// (net/nEnviarSoap.h), wrapped in a SOAP 1.2 envelope, with the certificate
// presented to the server, and is logged under an operation name in PathLog.
// The lot sender and the canceller send an envelope of their own (see
// MontarEnvelope), declaring the prefixes their signed bodies were signed under.
//
// The provider's two namespaces hold host names: the service namespace
// (operations) and the schema namespace (documents) are the settings
// "nfse/servicos/PR0094/namespaceServico" and ".../namespaceSchema".
#include "nSuiteGlobal.h"
#include "nfse/nRetornoWS.h"
#include "nfse/nUtilNFSE.h"
#include "xml/nXMLDocument.h"
#include <QList>
#include <QString>
#include <memory>

class IDSAssinador;

inline const QString SnChavePR0094NamespaceServico = QStringLiteral("PR0094/namespaceServico");
inline const QString SnChavePR0094NamespaceSchema = QStringLiteral("PR0094/namespaceSchema");

// A cancellation asked for an NFS-e without number.
class NSUITE_EXPORT ENumeroNFSe : public EnException {
public:
    using EnException::EnException;
    ~ENumeroNFSe() override;
};

class NSUITE_EXPORT TWebServicePR0094 {
public:
    virtual ~TWebServicePR0094();

    // Set by the caller before use.
    TnXMLDocument* XmlDoc = nullptr;  // lent; answers are read in it
    QString PathLog;                  // ends with a separator
    int Lote = 0;
    QString Url;
    QString SoapActionValidarXml;
    QString Path;                     // folder of the NFS-e list file, ends with a separator
    QString CertSelecionado;
    // The name parse errors give the answer (the file it was saved to);
    // the exchanges set it, a caller of a reader alone may.
    QString NomeResposta;

    static QString NamespaceServico();
    static QString NamespaceSchema();

    // Creates PathLog when it does not exist.
    void CriarPathLog() const;
    // The texts of the node's child elements joined by " - "; empty without children.
    static QString PegarTextoMensagem(const TnXmlNode& no);
    // The SOAP 1.2 envelope of `corpo`, declaring the prefixes soap, e (the
    // service namespace) and xd (XML-DSig) that signed requests are signed under.
    static QString MontarEnvelope(const QString& corpo);

protected:
    // Posts `corpo` (wrapped in SOAP 1.2, certificate presented) and returns the answer.
    QString Postar(const QString& corpo, const QString& soapAction, const QString& nomeLog) const;
    TnXMLDocument& Doc() const;
    // Loads an answer into XmlDoc, naming it NomeResposta (or `padrao`).
    TnXMLDocument& Carregar(const QString& resposta, const QString& padrao) const;
    QString NomeLogResposta(const QString& nomeLog) const { return PathLog + nomeLog + QStringLiteral("_response.xml"); }
};

class NSUITE_EXPORT TEnviadorLoteRPSPR0094 : public TWebServicePR0094 {
public:
    QString SoapAction;
    QString XMLLoteRPS;                       // the signed body element to send
    std::shared_ptr<IDSAssinador> Assinador;  // kept for the callers

    TRetornoWS Enviar();
    // Reads a send answer. `nomeInicio`: the element the answer starts at;
    // empty: the first child of the first child of the root's first child.
    TRetornoWS MontarRetornoWS(const QString& resposta, const QString& nomeInicio);
};

class NSUITE_EXPORT TConsultadorLoteRPSPR0094 : public TWebServicePR0094 {
public:
    QString SoapAction;          // the lot query
    QString CnpjPrestador;
    QString Protocolo;
    QString InscrMunicPrestador;
    QString SoapActionSituacao;  // empty: the lot is queried at once
    int CodigoEscrit = 0;

    // The situation, then, when it is 3 or 4, the lot.
    TRetornoWS Consultar();
    void ConsultarLote(TRetornoWS& r);
    void ConsultarSituacao(TRetornoWS& r);
    QString MontarXMLConsultaLote() const;
    QString MontarXMLConsultaSituacao() const;
    QString MontarXMLValidacao(const QString& requisicao) const;
    void ValidarXml(TRetornoWS& r, const QString& requisicao, const QString& nome);
    void TratarRetornoValidacao(TRetornoWS& r, const QString& resposta, const QString& nomeLog);
    TRetornoWS MontarRetornoWSConsultaLote(const QString& resposta, const QString& nomeLista);
    TRetornoWS MontarRetornoWSSituacao(const QString& resposta);

    virtual void AdicionarMensagemRetorno(const TnXmlNode& no, TRetornoWS& r);
    virtual void AdicionarNfseGerada(const TnXmlNode& infNfse, TRetornoWS& r);
    virtual QList<TnXmlNode> GetNodesNfse();
};

class NSUITE_EXPORT TConsultadorLoteRPSEspecCuritibaPR : public TConsultadorLoteRPSPR0094 {
public:
    // Every element named "Nfse" or "NFSE" in the document, in order.
    QList<TnXmlNode> GetNodesNfse() override;
};

class NSUITE_EXPORT TCanceladorNFSePR0094 : public TWebServicePR0094 {
public:
    QString SoapAction;
    QString CodigoCancelamento;
    TNFSeGerada* NFSe = nullptr;  // the NFS-e to cancel; DataCancelamento filled on success

    TRetornoWS Cancelar();
    // The signed request body (CancelarNfse). ENumeroNFSe without a number.
    QString MontarXMLCancelamento();
    // The SOAP 1.2 envelope of `corpo`, declaring the namespaces the signed
    // request was signed under.
    static QString MontarEnvelopeCancelamento(const QString& corpo);
    TRetornoWS MontarRetornoWSCancelarNFSe(const QString& resposta);
};

inline const QString SnLoteConfirmouNFSe =
    QStringLiteral("A consulta do lote confirmou a geração de %1 NFSe a partir do lote informado. ");
inline const QString SnLoteDetectouProblemas =
    QStringLiteral("A consulta do lote detectou problemas durante o processamento do lote RPS.");
inline const QString SnLoteSemInformacoes = QStringLiteral(
    "A consulta não conseguiu obter no momento informações sobre problemas no processamento do lote. Por favor tente mais tarde.");

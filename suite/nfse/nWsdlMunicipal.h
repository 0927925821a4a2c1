#pragma once
// What the municipal service clients share: the namespaces they write by
// role, the reading of a SOAP answer from its Body, the typed calls of the
// provider interfaces (envelope, sender, service description) and small
// helpers (MD5 text, XML escaping, the internal-use switch).
//
// Provider namespaces and default addresses are settings
// "nfse/servicos/<key>" (ConfiguracaoServicoNfse); the keys are the Sn*
// constants below. Namespaces of published standards are fixed.
#include "nSuiteGlobal.h"
#include "xml/nXMLDocument.h"
#include <QMap>
#include <QString>

// ---- namespaces of published standards
inline const QString SnNsXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
inline const QString SnNsXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");
inline const QString SnNsSoapEnc = QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/");
inline const QString SnNsXmlDsig = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");
// ABRASF: the schema namespace, the two 1.0 file namespaces and the service
// namespace of the national description.
inline const QString SnNsAbrasfSchema = QStringLiteral("http://www.abrasf.org.br/nfse.xsd");
inline const QString SnNsAbrasfArquivos = QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
inline const QString SnNsAbrasfArquivosV01 = QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse_v01.xsd");
inline const QString SnNsAbrasfServico = QStringLiteral("http://nfse.abrasf.org.br");

// ---- provider settings (keys under "nfse/servicos/")
inline const QString SnChaveAspNetNamespace = QStringLiteral("AspNet/namespace");      // with its trailing slash
inline const QString SnChaveBhissNamespace = QStringLiteral("BHISS/namespace");
inline const QString SnChaveRS0148Namespace = QStringLiteral("RS0148/namespace");      // with its trailing slash

// The ASP.NET default service namespace, with or without its trailing slash.
NSUITE_EXPORT QString NamespaceAspNet(bool comBarra = true);
NSUITE_EXPORT QString NamespaceBhiss();
NSUITE_EXPORT QString NamespaceRS0148();

// ---- answers
// The SOAP Body of a loaded answer: the child of the document element whose
// local name is "Body" (a Header before it is passed over). Raises
// EnException naming `descricao` when there is none.
NSUITE_EXPORT TnXmlNode CorpoSoap(const TnXMLDocument& doc, const QString& descricao);
// From `no`, the first child element `passos` times. Raises EnException
// naming `descricao` when a level is missing.
NSUITE_EXPORT TnXmlNode DescerPrimeirosFilhos(TnXmlNode no, int passos, const QString& descricao);
// Loads `resposta` into `doc` and returns the node `passos` first children
// below its SOAP Body (1: the operation's answer, 2: its result...).
NSUITE_EXPORT TnXmlNode NoDaResposta(TnXMLDocument& doc, const QString& resposta, int passos, const QString& descricao);
// The first element of local name `nome` at or below the Body of
// `resposta` (empty `nome`: the first child of the operation's answer), or a
// null node. `doc` keeps the answer.
NSUITE_EXPORT TnXmlNode ElementoDaResposta(TnXMLDocument& doc, const QString& resposta, const QString& nome,
                                           const QString& descricao);

// ---- typed calls of the provider interfaces
struct NSUITE_EXPORT TnChamadaSoap {
    QString Url;
    QString SoapAction;
    bool Soap12 = false;
    QString Encoding = QStringLiteral("UTF-8");
    bool Codificado = false;  // rpc with SOAP encoding: the Body carries the encoding style
    QString Certificado;      // presented to the server when not empty
    QString PathLog;          // the exchange's log folder (empty: not logged)
    QString NomeLog;
};
// The envelope (SOAP 1.1 or 1.2, "xsi", "xsd" and, when encoded,
// "SOAP-ENC" declared) with `corpo` as the Body's content.
NSUITE_EXPORT QString MontarEnvelopeChamada(const TnChamadaSoap& chamada, const QString& corpo);
// Posts the envelope of `corpo` and returns the answer (faults and HTTP
// errors raise, as the sender does).
NSUITE_EXPORT QString ExecutarChamadaSoap(const TnChamadaSoap& chamada, const QString& corpo);
// "<nome>texto escaped</nome>", with xsi:type="xsd:<tipoXsd>" when given.
NSUITE_EXPORT QString ElementoSoap(const QString& nome, const QString& texto, const QString& tipoXsd = QString());
// "<nome>xml</nome>": an XML fragment as markup.
NSUITE_EXPORT QString ElementoFragmento(const QString& nome, const QString& xml);
// The operation element: "<prefixo:nome xmlns:prefixo="ns">filhos</...>", or
// with an empty prefix "<nome xmlns="ns">filhos</nome>".
NSUITE_EXPORT QString ElementoOperacao(const QString& nome, const QString& ns, const QString& filhos,
                                       const QString& prefixo = QString());

// What a service description says of one port.
struct NSUITE_EXPORT TnDescricaoServico {
    QString Endereco;              // the port's address
    bool Soap12 = false;           // the port's binding is SOAP 1.2
    QMap<QString, QString> Acoes;  // soapAction by operation
};
// Reads the description at `wsdl` (GET) and takes port `porta` of service
// `servico`: its address and the soapAction of each operation of its
// binding. Raises EnException naming the description when it cannot be read
// or lacks the port.
NSUITE_EXPORT TnDescricaoServico LerDescricaoServico(const QString& wsdl, const QString& servico, const QString& porta);

// The ABRASF 2 wrapper types (nfse/nMensagemSoap.h), members in no
// namespace: the request, written under the operation's request name in the
// service namespace, carrying the header and the data as text; the same in
// CDATA sections; the answer with its "outputXML".
struct TnTipoSoap;
struct NSUITE_EXPORT TnMensagemAbrasf {
    QString nfseCabecMsg, nfseDadosMsg;
    static const TnTipoSoap& TipoSoap();
};
struct NSUITE_EXPORT TnMensagemAbrasfCData {
    QString nfseCabecMsg, nfseDadosMsg;
    static const TnTipoSoap& TipoSoap();
};
struct NSUITE_EXPORT TnRespostaAbrasf {
    QString outputXML;
    static const TnTipoSoap& TipoSoap();
};
// How the municipal clients write their messages: text escaped as EscaparXml.
struct TnEscritaSoap;
NSUITE_EXPORT TnEscritaSoap EscritaMunicipal();
// Reads into `objeto` of `tipo` the element holding `exigido` (looked for
// below the answer's Body); raises EnException when the answer lacks it.
NSUITE_EXPORT void LerRespostaSoap(const TnTipoSoap& tipo, void* objeto, const QString& resposta, const QString& exigido,
                                   const QString& descricao);

// ---- helpers
// The MD5 digest of the UTF-8 bytes of `texto` as 32 lower-case hexadecimal digits.
NSUITE_EXPORT QString GetMD5(const QString& texto);
// `texto` as XML text: & < > " ' escaped.
NSUITE_EXPORT QString EscaparXml(const QString& texto);
// The internal-use switch: the setting "sistema/usoInterno" (default false).
NSUITE_EXPORT bool EhUsoInterno();
// `nome` in `pasta` (joined as a path; the folder is created when missing).
NSUITE_EXPORT QString CaminhoNaPasta(const QString& pasta, const QString& nome);

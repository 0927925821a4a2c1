/*
 * Builds SOAP calls to municipal NFS-e services, sends them and finds the answer's content. A
 * caller makes the operation's XML with the Elemento functions, and ExecutarChamadaSoap wraps it
 * in an envelope and returns the answer text. That text is then read by position (NoDaResposta),
 * by name (ElementoDaResposta) or into a described object (LerRespostaSoap), each going through
 * CorpoSoap, which raises EnException when there is no Body. LerDescricaoServico obtains a port's
 * address, SOAP version and actions from its WSDL. The rest are message descriptions and small
 * helpers for namespaces, hashing, escaping and paths.
 */
#include "nfse/nWsdlMunicipal.h"
#include "nfse/nClienteSoap.h"
#include "nfse/nMensagemSoap.h"
#include "core/nExceptions.h"
#include "net/nEnviarSoap.h"
#include "xml/nSoapUtils.h"
#include "xml/nXmlUtils.h"
#include <QCryptographicHash>
#include <QDir>
#include <QSettings>

QString NamespaceAspNet(bool comBarra)
{
    QString ns = ConfiguracaoServicoNfse(SnChaveAspNetNamespace, QStringLiteral("http://tempuri.org/"));
    // The slash is first ensured and then removed if not wanted, so a setting typed with or
    // without it gives the same two forms.
    if (!ns.endsWith(u'/')) ns += u'/';
    if (!comBarra) ns.chop(1);
    return ns;
}

QString NamespaceBhiss() { return ConfiguracaoServicoNfse(SnChaveBhissNamespace, QStringLiteral("http://ws.bhiss.invalid")); }

QString NamespaceRS0148()
{
    return ConfiguracaoServicoNfse(SnChaveRS0148Namespace, QStringLiteral("http://ws.nfse.rs0148.invalid/"));
}

TnXmlNode CorpoSoap(const TnXMLDocument& doc, const QString& descricao)
{
    // Just the direct children of the root are searched, by local name, so the envelope's prefix
    // and SOAP version do not matter.
    const TnXmlNode raiz = doc.DocumentElement();
    if (!raiz.IsNull())
        for (const TnXmlNode& f : raiz.ChildNodes())
            if (f.LocalName() == QLatin1String("Body")) return f;
    throw EnException(QStringLiteral("A resposta do serviço \"%1\" não traz o corpo SOAP (Body).").arg(descricao));
}

// Goes down `passos` levels, taking the first child each time: from Body, 1 gives the operation's
// element and 2 the first element inside it. With 0 the node is returned as it came, even a null
// one.
TnXmlNode DescerPrimeirosFilhos(TnXmlNode no, int passos, const QString& descricao)
{
    for (int i = 0; i < passos; ++i) {
        // Held apart from `no` so that the error can still name the element where the descent
        // stopped.
        const TnXmlNode proximo = no.IsNull() ? TnXmlNode() : no.ChildNodes(0);
        if (proximo.IsNull())
            throw EnException(QStringLiteral("A resposta do serviço \"%1\" não traz o elemento esperado abaixo de \"%2\".")
                                  .arg(descricao, no.IsNull() ? QString() : no.NodeName()));
        no = proximo;
    }
    return no;
}

TnXmlNode NoDaResposta(TnXMLDocument& doc, const QString& resposta, int passos, const QString& descricao)
{
    doc.LoadFromXML(resposta, descricao);
    return DescerPrimeirosFilhos(CorpoSoap(doc, descricao), passos, descricao);
}

// Unlike NoDaResposta, an element that is not found comes back as a null node, for the caller to
// test; a missing Body still raises.
TnXmlNode ElementoDaResposta(TnXMLDocument& doc, const QString& resposta, const QString& nome, const QString& descricao)
{
    doc.LoadFromXML(resposta, descricao);
    const TnXmlNode corpo = CorpoSoap(doc, descricao);
    // Without a name the choice is by position: the first child of the first element in Body, the
    // same place two steps of DescerPrimeirosFilhos reach.
    if (nome.isEmpty()) {
        const TnXmlNode op = corpo.ChildNodes(0);
        return op.IsNull() ? TnXmlNode() : op.ChildNodes(0);
    }
    return TnXmlUtils::PegarNodePorNome(corpo, nome);
}

// `corpo` goes in as it is, so it must already be well-formed, escaped XML. The xsd and xsi
// prefixes declared here are the ones ElementoSoap uses for its types.
QString MontarEnvelopeChamada(const TnChamadaSoap& c, const QString& corpo)
{
    const QString env = c.Soap12 ? SnSoap12Envelope : SnSoap11Envelope;
    // This only declares the encoding; the text is not converted here.
    QString s = QStringLiteral("<?xml version=\"1.0\" encoding=\"") + c.Encoding + QStringLiteral("\"?>");
    s += QStringLiteral("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"") + env + QStringLiteral("\" xmlns:xsd=\"") + SnNsXsd
         + QStringLiteral("\" xmlns:xsi=\"") + SnNsXsi + u'"';
    // The encoded style needs both the SOAP-ENC prefix here and the encodingStyle attribute on
    // Body below.
    if (c.Codificado) s += QStringLiteral(" xmlns:SOAP-ENC=\"") + SnNsSoapEnc + u'"';
    s += QStringLiteral("><SOAP-ENV:Body");
    if (c.Codificado) s += QStringLiteral(" SOAP-ENV:encodingStyle=\"") + SnNsSoapEnc + u'"';
    s += u'>' + corpo + QStringLiteral("</SOAP-ENV:Body></SOAP-ENV:Envelope>");
    return s;
}

QString ExecutarChamadaSoap(const TnChamadaSoap& c, const QString& corpo)
{
    TnEnviarMensagemSoapRequest r;
    r.Init();
    r.Mensagem = MontarEnvelopeChamada(c, corpo);
    r.Url = c.Url;
    r.SoapAction = c.SoapAction;
    // The same flag chose the envelope's namespace in MontarEnvelopeChamada, so the request and
    // its envelope agree on the SOAP version. Encoding and Codificado affect the envelope alone.
    r.Soap12 = c.Soap12;
    r.PathLog = c.PathLog;
    r.NomeLog = c.NomeLog;
    r.Certificado = c.Certificado;
    return TnEnviarMensagemSoapClass::Exec(r).Retorno;
}

// For plain text, which is escaped; XML passed here would arrive as text. With a type, the element
// must sit inside an envelope that declares xsi and xsd.
QString ElementoSoap(const QString& nome, const QString& texto, const QString& tipoXsd)
{
    QString s = u'<' + nome;
    if (!tipoXsd.isEmpty()) s += QStringLiteral(" xsi:type=\"xsd:") + tipoXsd + u'"';
    return s + u'>' + EscaparXml(texto) + QStringLiteral("</") + nome + u'>';
}

// For content that is already XML and must stay so: nothing is escaped, so plain text goes through
// ElementoSoap instead.
QString ElementoFragmento(const QString& nome, const QString& xml)
{
    return u'<' + nome + u'>' + xml + QStringLiteral("</") + nome + u'>';
}

QString ElementoOperacao(const QString& nome, const QString& ns, const QString& filhos, const QString& prefixo)
{
    // Without a prefix the namespace becomes the default one and unprefixed children inherit it.
    // With a prefix it covers the operation's element alone, and unprefixed children stay outside
    // it. Services that check qualification tell the two apart.
    if (prefixo.isEmpty())
        return u'<' + nome + QStringLiteral(" xmlns=\"") + EscaparXml(ns) + QStringLiteral("\">") + filhos + QStringLiteral("</")
               + nome + u'>';
    const QString q = prefixo + u':' + nome;
    return u'<' + q + QStringLiteral(" xmlns:") + prefixo + QStringLiteral("=\"") + EscaparXml(ns) + QStringLiteral("\">")
           + filhos + QStringLiteral("</") + q + u'>';
}

TnDescricaoServico LerDescricaoServico(const QString& wsdl, const QString& servico, const QString& porta)
{
    const QString texto = LerDocumentoHttp(wsdl);
    TnXMLDocument doc;
    doc.LoadFromXML(texto, QStringLiteral("descrição do serviço ") + wsdl);
    const TnXmlNode raiz = doc.DocumentElement();
    const TnXmlNode no = TnXmlUtils::SelectNode(
        raiz, QStringLiteral("//*[local-name()='service'][@name='%1']/*[local-name()='port'][@name='%2']").arg(servico, porta));
    // Prepared once for two failures: the port is not found, or it has no address.
    const QString semPorta =
        QStringLiteral("A descrição do serviço \"%1\" não traz o endereço da porta %2 do serviço %3.").arg(wsdl, porta, servico);
    if (no.IsNull()) throw EnException(semPorta);
    TnDescricaoServico d;
    for (const TnXmlNode& f : no.ChildNodes())
        if (f.LocalName() == QLatin1String("address")) {
            d.Endereco = f.Attribute(QStringLiteral("location")).trimmed();
            // The address element's own namespace tells the version: the WSDL extension for SOAP
            // 1.2 has "soap12" in it.
            d.Soap12 = f.NamespaceURI().contains(QLatin1String("soap12"));
        }
    if (d.Endereco.isEmpty()) throw EnException(semPorta);
    // The port's binding ("tns:Nome" names the binding "Nome").
    const QString binding = no.Attribute(QStringLiteral("binding")).section(u':', -1);
    const TnXmlNode b =
        TnXmlUtils::SelectNode(raiz, QStringLiteral("//*[local-name()='binding'][@name='%1']").arg(binding));
    // A binding that is not found leaves Acoes empty without an error, as the address is already
    // known.
    if (!b.IsNull())
        for (const TnXmlNode& op : b.ChildNodes()) {
            if (op.LocalName() != QLatin1String("operation")) continue;
            // Two nested elements share the local name "operation": the outer one, from WSDL, has
            // the name, and the inner one, from its SOAP extension, has the action. An action
            // present but empty is recorded as empty; an operation without the attribute gets no
            // entry.
            for (const TnXmlNode& f : op.ChildNodes())
                if (f.LocalName() == QLatin1String("operation") && f.HasAttribute(QStringLiteral("soapAction")))
                    d.Acoes.insert(op.Attribute(QStringLiteral("name")), f.Attribute(QStringLiteral("soapAction")));
        }
    return d;
}

QString GetMD5(const QString& texto)
{
    // Hashes the UTF-8 bytes, so an accented letter counts as two or more, and gives 32 lower-case
    // hexadecimal digits. A service that hashes another encoding would get a different result for
    // accented text.
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Md5).toHex());
}

namespace {
// Both request descriptions have the same two unqualified members in the same order; this one also
// marks them SmCData. The tables last for the whole program, so the TipoSoap functions can return
// references to them.
constexpr TnMembroSoap kWmMensagemAbrasfCData[] = {
    TN_MEMBRO_SOAP(TnMensagemAbrasfCData, nfseCabecMsg, "nfseCabecMsg", SmNaoQualificado | SmCData, nullptr),
    TN_MEMBRO_SOAP(TnMensagemAbrasfCData, nfseDadosMsg, "nfseDadosMsg", SmNaoQualificado | SmCData, nullptr)};
constexpr TnTipoSoap kWmTipoMensagemAbrasfCData{"input", nullptr, kWmMensagemAbrasfCData};
constexpr TnMembroSoap kWmMensagemAbrasf[] = {
    TN_MEMBRO_SOAP(TnMensagemAbrasf, nfseCabecMsg, "nfseCabecMsg", SmNaoQualificado, nullptr),
    TN_MEMBRO_SOAP(TnMensagemAbrasf, nfseDadosMsg, "nfseDadosMsg", SmNaoQualificado, nullptr)};
constexpr TnTipoSoap kWmTipoMensagemAbrasf{"input", nullptr, kWmMensagemAbrasf, nullptr, true};
constexpr TnMembroSoap kWmRespostaAbrasf[] = {TN_MEMBRO_SOAP(TnRespostaAbrasf, outputXML, "outputXML", SmNaoQualificado, nullptr)};
constexpr TnTipoSoap kWmTipoRespostaAbrasf{"output", nullptr, kWmRespostaAbrasf};
} // namespace
const TnTipoSoap& TnMensagemAbrasfCData::TipoSoap() { return kWmTipoMensagemAbrasfCData; }
const TnTipoSoap& TnMensagemAbrasf::TipoSoap() { return kWmTipoMensagemAbrasf; }
const TnTipoSoap& TnRespostaAbrasf::TipoSoap() { return kWmTipoRespostaAbrasf; }

TnEscritaSoap EscritaMunicipal()
{
    TnEscritaSoap e;
    e.Apostrofo = true;
    return e;
}

// `objeto` must point to an object of the very type that `tipo` describes, since void* leaves the
// compiler unable to check it.
void LerRespostaSoap(const TnTipoSoap& tipo, void* objeto, const QString& resposta, const QString& exigido,
                     const QString& descricao)
{
    TnXMLDocument doc;
    const TnXmlNode no = ElementoDaResposta(doc, resposta, exigido, descricao);
    if (no.IsNull())
        throw EnException(QStringLiteral("A resposta do serviço \"%1\" não traz o elemento \"%2\".").arg(descricao, exigido));
    // `exigido` names a member of the message, such as outputXML, not the message itself, so
    // reading starts from its parent, where the other members are too.
    LerMensagemSoap(tipo, no.ParentNode(), objeto);
}

QString EscaparXml(const QString& texto) { return EscaparTextoSoap(texto, true); }

// Read from the settings on each call; when the key is absent the answer is false.
bool EhUsoInterno() { return QSettings().value(QStringLiteral("sistema/usoInterno"), false).toBool(); }

QString CaminhoNaPasta(const QString& pasta, const QString& nome)
{
    // With a blank folder the name is returned alone, so a relative one is resolved against the
    // current directory.
    if (pasta.trimmed().isEmpty()) return nome;
    QDir dir(pasta);
    // Creates the folder itself along with any missing parents, so that a file can be written at
    // the returned path.
    if (!dir.exists()) dir.mkpath(QStringLiteral("."));
    return dir.filePath(nome);
}

/*
 * Wraps the lot in the municipality's SOAP request and turns the reply into a TRetornoWS. The
 * inherited class provides the lot's text, and MontarRetorno uses nXMLDocAux as a work document
 * that it clears at the end.
 */
#include "nfse/rps/TarvoDPGerarArqRPSPE0111_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "nfse/TarvoWsdlOlindaPE_U.h"
#include "nfse/nUtilNFSE.h"
#include "xml/nSoapUtils.h"
#include "xml/nWexlaUtils.h"
#include "xml/nXmlUtils.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSPE0111);

QString TTarvoDPGerarArqRPSPE0111::PegarConteudoArqXMLLote()
{
    // The opening marker leaves out the closing bracket, so a tag with attributes is found too.
    const QString lote = TWexlaUtils::PegarTextoEntre(TTarvoMembroAbrasfWS::PegarConteudoArqXMLLote(),
                                                      QStringLiteral("<Lote") + FPref, QStringLiteral("</Lote") + FPref + u'>');
    return EnveloparParaSoapPadrao(QStringLiteral("<RecepcionarLoteRps xmlns=\"") + NamespaceOlindaPE() + QStringLiteral("\"><Arg>") +
                                   lote + QStringLiteral("</Arg></RecepcionarLoteRps>"));
}

TRetornoWS TTarvoDPGerarArqRPSPE0111::MontarRetorno(const QString& AResposta)
{
    TRetornoWS r;
    nXMLDocAux.LoadFromXML(AResposta, QStringLiteral("resposta do envio"));
    const TnXmlNode resultado = TnXmlUtils::PegarNodePorNome(nXMLDocAux.DocumentElement(), QStringLiteral("RecepcionarLoteRpsResult"));
    const auto valor = [&resultado](const char* nome) {
        const TnXmlNode n = TnXmlUtils::PegarNodePorNome(resultado, QString::fromLatin1(nome));
        return n.IsNull() ? QString() : n.Text();
    };
    const TnXmlNode mensagens = resultado.IsNull() ? TnXmlNode() : resultado.FindNode(QStringLiteral("ListaMensagemRetorno"));
    // An empty message list is not a refusal; the answer then goes on to the protocol test.
    if (!mensagens.IsNull() && mensagens.ChildCount() > 0) {
        for (const TnXmlNode& m : mensagens.ChildNodes())
            if (m.ChildCount() > 0) r.Mensagens << TWebServicePR0094::PegarTextoMensagem(m);
    } else if (resultado.IsNull() || TnXmlUtils::PegarNodePorNome(resultado, QStringLiteral("Protocolo")).IsNull()) {
        r.Mensagens << QStringLiteral("A resposta do envio do lote não traz o elemento \"RecepcionarLoteRpsResult\" com o protocolo do lote.");
    } else {
        bool ok = false;
        r.NumeroLote = valor("NumeroLote").trimmed().toInt(&ok);
        // Sucesso is set only after the number has been read, so "12" succeeds, while an empty
        // text or "abc" becomes a failure message.
        if (!ok) {
            r.Mensagens << QStringLiteral("O elemento \"NumeroLote\" da resposta do envio não é um número: \"%1\".").arg(valor("NumeroLote"));
        } else {
            r.Sucesso = true;
            r.Protocolo = valor("Protocolo");
            r.DataRecebimento = TnUtilNFSE::DateTimeXMLToDateTime(valor("DataRecebimento"));
        }
    }
    if (!r.Sucesso && !r.Mensagens.isEmpty()) r.Mensagem = r.Mensagens.first();
    // Cleared last, because the nodes read above belong to this document; r keeps its own texts.
    nXMLDocAux.Clear();
    return r;
}

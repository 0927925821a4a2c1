/*
 * Builds the request for one lot, supplies the client that sends it and turns the answer into a
 * TRetornoWS, while the base class drives the exchange. The answer is loaded twice into the shared
 * nXMLDocument1: first raw, to learn whether it carries a message list, then through
 * CarregarResposta, to read the values. Messages take precedence over NFS-e, and RedecodificarUtf8
 * repairs the text of those tied to one RPS.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRPSMG0066_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "larguraFixa/nLarguraFixa.h"
#include "nfse/TarvoWsdlMG0066_U.h"
#include "nfse/nWsdlMunicipal.h"
#include "xml/nXmlUtils.h"
#include <QStringDecoder>

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRPSMG0066);

QString RedecodificarUtf8(const QString& texto)
{
    // For example, "ç" is C3 A7 in UTF-8 and shows as "Ã§" when read as Windows-1252; its bytes
    // are restored here and decoded to "ç". A correct "ção" gives E7 E3 6F, which is not valid
    // UTF-8, and comes back unchanged.
    const QByteArray bytes = larguraFixa::ParaWindows1252(texto);
    // A character Windows-1252 lacks: the text was not read from its bytes.
    if (larguraFixa::DeWindows1252(bytes.constData(), bytes.size()) != texto) return texto;
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString lido = utf8(bytes);
    return utf8.hasError() ? texto : lido;
}

QString TTarvoDPConsultarLoteRPSMG0066::MontarXMLConsultaLote()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConsultarLoteRpsEnvio xmlns=\"") + SnNsAbrasfSchema +
           QStringLiteral("\"><Prestador><Cnpj>") + EscaparXml(FCnpjEscrit) + QStringLiteral("</Cnpj><InscricaoMunicipal>") +
           EscaparXml(LimparStrToAlphaNumeric(FInscrMunicEscrit)) + QStringLiteral("</InscricaoMunicipal></Prestador><Protocolo>") +
           EscaparXml(FProtocolo) + QStringLiteral("</Protocolo></ConsultarLoteRpsEnvio>");
}

std::unique_ptr<TWsdlServico> TTarvoDPConsultarLoteRPSMG0066::PegarWsdlServicoConsultarLote()
{
    auto s = std::make_unique<TWsdlServicoConsultarMG0066>(
        FUrlConsulta, QStringLiteral("Consulta_Lote_") + QString::number(FParNumeroLoteRPS), FParPastaDestino, false);
    // The client keeps a pointer to a member of this object, so it must not be used after this
    // object is gone.
    s->FXmlDoc = &nXMLDocument1;
    s->FCertificado = FCertSelecionado;
    return s;
}

TRetornoWS TTarvoDPConsultarLoteRPSMG0066::MontarRetornoWSConsultaLote(const QString& AXml)
{
    TRetornoWS r;
    const QString elemento = QStringLiteral("ConsultarLoteRpsResposta");
    // A message list refuses the lot even when its messages are empty, which
    // the removal of the empty elements would take away: it is seen first.
    nXMLDocument1.LoadFromXML(AXml, FArquivoResposta);
    bool comMensagens = false;
    if (const TnXmlNode bruta = TnXmlUtils::PegarNodePorNome(nXMLDocument1.DocumentElement(), elemento); !bruta.IsNull())
        for (const char* nome : {"ListaMensagemRetorno", "ListaMensagemRetornoLote"})
            comMensagens = comMensagens || TnXmlUtils::PegarNodePorNome(bruta, QString::fromLatin1(nome)).ChildCount() > 0;
    const TnXmlNode resposta = TnXmlUtils::PegarNodePorNome(CarregarResposta(AXml), elemento);
    if (resposta.IsNull()) return RespostaSemElemento(elemento);
    const auto texto = [](const TnXmlNode& no, const char* nome) {
        const TnXmlNode n = TnXmlUtils::PegarNodePorNome(no, QString::fromLatin1(nome));
        return n.IsNull() ? QString() : n.Text();
    };
    const auto valor = [](const TnXmlNode& no) { return no.IsNull() ? QString() : no.Text(); };
    TnXmlNode lista = TnXmlUtils::PegarNodePorNome(resposta, QStringLiteral("ListaMensagemRetorno"));
    if (lista.IsNull()) lista = TnXmlUtils::PegarNodePorNome(resposta, QStringLiteral("ListaMensagemRetornoLote"));
    if (comMensagens) {
        r.Mensagem = SnLoteDetectouProblemas;
        // The list was seen in the raw answer but is gone from the cleaned one: the lot is still
        // refused, with the general message alone.
        if (lista.IsNull()) return r;
        for (const TnXmlNode& m : lista.ChildNodes()) {
            if (m.ChildCount() == 0) continue;
            // Here the first child identifies the RPS, so code and text are fetched by name; in
            // the other messages they are taken as the first and second child.
            if (m.ChildNodes(0).LocalName() == QStringLiteral("IdentificacaoRps"))
                r.Mensagens << RedecodificarUtf8(texto(m, "Codigo") + QStringLiteral(" - ") + texto(m, "Mensagem"));
            else
                r.Mensagens << valor(m.ChildNodes(0)) + QStringLiteral(" - ") + valor(m.ChildNodes(1));
        }
        return r;
    }
    r = LerListaNfse(resposta);
    return r;
}

/*
 * Takes the lot file just generated, signs it, sends it to the web service and acts on the answer.
 * Executar starts the send only after a generation without errors that produced at least one RPS.
 * GerarNFSe fixes the order of the steps, each of them a virtual method a subclass can replace.
 * The signing works on nXMLDocAux and the reading of the answer on nXMLDocAux2, so neither
 * document keeps other content across a send.
 */
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWS_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "nfse/TarvoNfseClasses_U.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "nfse/nUtilNFSE.h"
#include "xml/nXmlConversores.h"
#include "xml/nXmlUtils.h"

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSAbrasfWS);

// ==== the sending level

void TTarvoDPGerarArqRPSAbrasfWS::GerarPrincAction(TnActionList&, const TnHandlerAction&, const QSet<int>&) {}

void TTarvoDPGerarArqRPSAbrasfWS::Executar()
{
    TTarvoDPGerarArqRPSAbrasf::Executar();
    // A cancellation run writes no lot file, so there is nothing to send.
    if (!FOcorreramErros && FQtdeRPSGerados > 0 && FParCancelamento == 0) GerarNFSe();
}

void TTarvoDPGerarArqRPSAbrasfWS::GerarNFSe()
{
    QString lote = PegarConteudoArqXMLLote();
    FCertificado = PegarCertificadoAbrasf();
    lote = ChamarAssinar(lote, FCertificado);
    // Added after the signing, so an override has to leave the signed text untouched, or the
    // digests no longer match.
    lote = AdicionarCabecalho(lote);
    const std::unique_ptr<TWsdlServico> cliente = CriarWsdlServicoEnviar();
    const QString resposta = cliente->ChamarAndLog(lote);
    TRetornoWS retorno = MontarRetorno(resposta);
    retorno.ArquivoRetorno = cliente->PegarNomeArqLogResponse();
    // The query opens only when the answer was handled as accepted, and it reuses the certificate
    // of the send.
    if (TratarRetornoEnvio(retorno)) ChamarConsultaLote(FCertificado);
}

QString TTarvoDPGerarArqRPSAbrasfWS::PegarConteudoArqXMLLote()
{
    nXMLDocAux.LoadFromFile(FNomeArquivoLoteRPS);
    return nXMLDocAux.DocumentElement().XML();
}

QString TTarvoDPGerarArqRPSAbrasfWS::ChamarAssinar(const QString& ALote, const QString& ACertificado)
{
    return AssinarLote(ALote, ACertificado, false, QString());
}

QString TTarvoDPGerarArqRPSAbrasfWS::AdicionarCabecalho(const QString& ALote) { return ALote; }

QString TTarvoDPGerarArqRPSAbrasfWS::AssinarNaRequisicao(const QString& ALote, const QString& ARequisicao,
                                                         const std::function<QString(const QString&)>& AAssinar)
{
    const qsizetype inicio = ARequisicao.indexOf(ALote);
    if (inicio < 0) throw EnException(QStringLiteral("O lote RPS não está na requisição que o leva."));
    // Length of the text after the lot. The cut below relies on the signer changing nothing
    // outside the lot: in a request of 1000 characters with a lot of 600 at position 150, 250
    // follow it; if signing makes the request 1400 long, the signed lot is the 1000 characters
    // from position 150.
    const qsizetype resto = ARequisicao.size() - inicio - ALote.size();
    const QString assinada = AAssinar(ARequisicao);
    return assinada.mid(inicio, assinada.size() - inicio - resto);
}

// This level keeps no choice, so each call chooses again; the subclass that sends in parts
// overrides it to choose once per run.
QString TTarvoDPGerarArqRPSAbrasfWS::PegarCertificadoAbrasf() { return EscolherCertificadoAbrasf(); }

QString TTarvoDPGerarArqRPSAbrasfWS::EscolherCertificadoAbrasf() { return TnUtilNFSE::PegarCertificado(); }

QString TTarvoDPGerarArqRPSAbrasfWS::AssinarLote(const QString& ALote, const QString& ACertificado, bool ASomenteLote,
                                                  const QString& ANamespace, const QString& ATransformacoes,
                                                  const QString& ADeclaracoesRps)
{
    // The text taken out of each start tag after signing. Given declarations win over ANamespace,
    // which is then ignored; with both empty it is NamespaceAbrasf().
    const QString ns = !ADeclaracoesRps.isEmpty()            ? ADeclaracoesRps
                       : ANamespace.trimmed().isEmpty() ? NamespaceAbrasf()
                                                        : ANamespace;
    QString xml = ALote;
    nXMLDocAux.LoadFromXML(xml, QStringLiteral("lote RPS"));
    if (!ASomenteLote) {
        const TnXmlNode raiz = nXMLDocAux.DocumentElement();
        const TnXmlNode lista = TnXmlUtils::PegarNodePorNome(raiz, QStringLiteral("Lista") + FPref);
        if (!lista.IsNull()) {
            const QString nsRaiz = raiz.NamespaceURI();
            QString assinados;
            for (const TnXmlNode& rps : lista.ChildNodes()) {
                // Signed with the namespace it has in the lot, so that its
                // digest is the one a verifier computes in place.
                QString t = rps.XML();
                const QString abertura = QStringLiteral("<") + rps.NodeName();
                if (!ADeclaracoesRps.isEmpty() && t.startsWith(abertura)) {
                    // The serialized RPS may already open with the root's default namespace. It is
                    // removed before the given declarations go in, since a second xmlns in the
                    // same tag would make the XML malformed. With FPref "Rps", the start tag <Rps
                    // xmlns="urn:x"> first becomes <Rps> and then receives the declarations.
                    const QString propria = abertura + QStringLiteral(" xmlns=\"") + nsRaiz + QStringLiteral("\"");
                    if (t.startsWith(propria)) t.remove(abertura.size(), propria.size() - abertura.size());
                    t.insert(abertura.size(), u' ' + ADeclaracoesRps);
                } else if (!nsRaiz.isEmpty() && rps.NamespaceURI() == nsRaiz && t.startsWith(abertura) &&
                    !t.startsWith(abertura + QStringLiteral(" xmlns=")))
                    t.insert(abertura.size(), QStringLiteral(" xmlns=\"") + nsRaiz + QStringLiteral("\""));
                // The RPS are signed before the lot because the lot's signature covers their
                // content, signatures included.
                TnUtilNFSE::AssinarTagXML(t, QStringLiteral("Inf") + FPref, ACertificado, ATransformacoes);
                // Back inside the lot the RPS inherits these declarations, so the copy used for
                // signing is taken out. The match is on exact text: a start tag written otherwise
                // keeps its declarations. The signature stays valid only if the root puts the same
                // namespaces in scope.
                const QString de = QStringLiteral("<") + FPref + QStringLiteral(" ") + ns;
                const qsizetype i = t.indexOf(de);
                if (i >= 0) t.replace(i, de.size(), QStringLiteral("<") + FPref);
                assinados += t;
            }
            // The list is rebuilt with a bare start tag, so attributes on the original one are not
            // carried over.
            const QString novaLista =
                QStringLiteral("<Lista") + FPref + QStringLiteral(">") + assinados + QStringLiteral("</Lista") + FPref + QStringLiteral(">");
            const QString fim = QStringLiteral("</Lista") + FPref + QStringLiteral(">");
            const qsizetype ini = xml.indexOf(QStringLiteral("<Lista") + FPref);
            const qsizetype f = xml.indexOf(fim);
            if (ini >= 0 && f >= ini) {
                // The replaced stretch includes the closing tag: with the list at 100, its end tag
                // at 900 and "</ListaRps>" 11 characters long, 811 characters are replaced.
                xml.replace(ini, f + fim.size() - ini, novaLista);
                // Loaded again so that the lot signed below holds the signed RPS and not the ones
                // first read.
                nXMLDocAux.LoadFromXML(xml, QStringLiteral("lote RPS"));
            }
        }
    }
    QString r = nXMLDocAux.DocumentElement().XML();
    TnUtilNFSE::AssinarTagXML(r, QStringLiteral("Lote") + FPref, ACertificado, ATransformacoes);
    return r;
}

TRetornoWS TTarvoDPGerarArqRPSAbrasfWS::MontarRetorno(const QString& AResposta)
{
    return LerRespostaEnvio(AResposta, QStringLiteral("EnviarLoteRpsResposta"));
}

TRetornoWS TTarvoDPGerarArqRPSAbrasfWS::LerRespostaEnvio(const QString& AResposta, const QString& AElemento)
{
    // The ABRASF send answer is read as the lot sender of system 13 reads it,
    // over this process's auxiliary document.
    TEnviadorLoteRPSPR0094 enviador;
    // The reader borrows this process's document by pointer and lives only for this call.
    enviador.XmlDoc = &nXMLDocAux2;
    enviador.NomeResposta = QStringLiteral("resposta do envio");
    TRetornoWS r = enviador.MontarRetornoWS(AResposta, AElemento);
    // Only a refusal with at least one message gets a summary text, which is the first message.
    if (!r.Sucesso && !r.Mensagens.isEmpty()) r.Mensagem = r.Mensagens.first();
    return r;
}

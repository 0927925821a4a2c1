// The cancellation at NotaControl (system 3): one signed request per note
// sent through `ServicosSoap.CancelarNfse`, its three files kept in the
// temporary folder, each accepted cancellation written at once.
#include "TarvoDPCancelarExcluirNotaFiscal_U.h"
#include "nfse/TarvoWSDLNotaControl_U.h"
#include "nfse/nCertificadoNFSe.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "xml/nAssinador.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlConversores.h"
#include <QDateTime>
#include <QDir>
#include <QFile>

namespace {

// Escapes ampersands, angle brackets and double quotes, so a value can stand both as element text
// and inside the double-quoted namespace attributes.
QString escNotaControl(const QString& s) { return s.toHtmlEscaped(); }

// Truncating means a new attempt for the same NFS-e number replaces its earlier files. A file that
// cannot be opened raises an exception, which CancelarNFSeArrayNotaControl treats like any other
// failed send: it stops the run.
void gravarNotaControl(const QString& nome, const QString& texto)
{
    QFile f(QDir(QDir::tempPath()).filePath(nome));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EnException(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(f.fileName()));
    f.write(texto.toUtf8());
}

QList<TnXmlNode> filhosNotaControl(const TnXmlNode& no) { return no.IsNull() ? QList<TnXmlNode>() : no.ChildNodes(); }
// Reads a child by position. A null node or a position past the end gives an empty text, so short
// messages need no special case; the index must not be negative.
QString textoFilhoNotaControl(const TnXmlNode& no, int i)
{
    const QList<TnXmlNode> f = filhosNotaControl(no);
    return i < f.size() ? f[i].Text() : QString();
}

} // namespace

TRetornoWS TTarvoDPCancelarExcluirNotaFiscal::CancelarNFSeEnvioNotaControl(const QString& ANumeroNFSe, const QString& ACnpjPrestador,
                                                                           const QString& AInscrMunicPrestador, const QString& ACodigoCancelamento,
                                                                           const QString& ACert, ServicosSoap& AServicosSoap,
                                                                           const QString& AXmlNs, const QString& ANsTiposComplexos)
{
    const QString inicio = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><p:CancelarNfseEnvio xmlns:p=\"")
                           + escNotaControl(AXmlNs) + QStringLiteral("\" xmlns:tc=\"") + escNotaControl(ANsTiposComplexos)
                           + QStringLiteral("\">");
    // Built once and used in both the plain copy and the signed one, so the two files carry the
    // same data.
    const QString inf = QStringLiteral("<tc:InfPedidoCancelamento id=\"idInfPedCanc\"><IdentificacaoNfse><Numero>") + escNotaControl(ANumeroNFSe)
                        + QStringLiteral("</Numero><Cnpj>") + escNotaControl(ACnpjPrestador) + QStringLiteral("</Cnpj><InscricaoMunicipal>")
                        + escNotaControl(AInscrMunicPrestador)
                        + QStringLiteral("</InscricaoMunicipal><CodigoMunicipio>999</CodigoMunicipio></IdentificacaoNfse><CodigoCancelamento>")
                        + escNotaControl(ACodigoCancelamento) + QStringLiteral("</CodigoCancelamento></tc:InfPedidoCancelamento>");
    const QString fim = QStringLiteral("</p:CancelarNfseEnvio>");
    // Saved before signing, so the plain request remains available if the signing fails.
    gravarNotaControl(QStringLiteral("NOTACONTROL_CANCELAMENTO_ENVIO_") + ANumeroNFSe + QStringLiteral(".xml"),
                      inicio + QStringLiteral("<Pedido>") + inf + QStringLiteral("</Pedido>") + fim);
    // "Pedido" signed on its own, with the namespaces it uses declared on it;
    // the request's namespace is declared by the root again afterwards.
    const QString declP = QStringLiteral("xmlns:p=\"") + escNotaControl(AXmlNs) + u'"';
    QString pedido = QStringLiteral("<Pedido ") + declP + QStringLiteral(" xmlns:tc=\"") + escNotaControl(ANsTiposComplexos)
                     + QStringLiteral("\">") + inf + QStringLiteral("</Pedido>");
    nAssinador::AssinarTagXML(pedido, QStringLiteral("tc:InfPedidoCancelamento"), ACert);
    // Only the first occurrence is removed, the one on the Pedido tag. The root declares the same
    // prefix with the same address, so the signed element still has the same namespaces in scope
    // and its content is not altered after signing.
    const int k = pedido.indexOf(declP);
    if (k >= 0) pedido.remove(k, declP.size());
    const QString envio = inicio + pedido + fim;
    gravarNotaControl(QStringLiteral("NOTACONTROL_CANCELAMENTO_ENVIO_ASSINADO_") + ANumeroNFSe + QStringLiteral(".xml"), envio);
    const QString resposta = AServicosSoap.CancelarNfse(envio);
    gravarNotaControl(QStringLiteral("NOTACONTROL_CANCELAMENTO_RESPOSTA_") + ANumeroNFSe + QStringLiteral(".xml"), resposta);

    TRetornoWS r;
    r.Sucesso = false;
    TnXMLDocument doc;
    doc.LoadFromXML(resposta);
    // Only the root's first child decides the outcome: a message list, a cancellation, or anything
    // else, which ends as an unknown error. An empty reply element falls into the last case.
    const QList<TnXmlNode> raiz = filhosNotaControl(doc.DocumentElement());
    const TnXmlNode primeiro = raiz.isEmpty() ? TnXmlNode() : raiz.first();
    if (!primeiro.IsNull() && primeiro.LocalName() == QLatin1String("ListaMensagemRetorno")) {
        for (const TnXmlNode& m : filhosNotaControl(primeiro)) {
            const QList<TnXmlNode> f = filhosNotaControl(m);
            // A message may start with the identification of the RPS, which shifts code and text
            // by one place: they are then children 1 and 2 instead of 0 and 1. The comparison uses
            // the full node name, so the prefix "tc:" must be present.
            if (!f.isEmpty() && f.first().NodeName() == QLatin1String("tc:IdentificacaoRps"))
                r.Mensagens << textoFilhoNotaControl(m, 1) + QStringLiteral(" - ") + textoFilhoNotaControl(m, 2);
            else
                r.Mensagens << textoFilhoNotaControl(m, 0) + QStringLiteral(" - ") + textoFilhoNotaControl(m, 1);
        }
    } else if (!primeiro.IsNull() && primeiro.LocalName() == QLatin1String("Cancelamento")) {
        r.Sucesso = true;
        // The date is reached by position, not by name: first child, then its second child, then
        // that one's second child. Each step checks for null, and a path that breaks off passes an
        // empty text to the date conversion.
        TnXmlNode n = primeiro.ChildNodes(0);
        n = n.IsNull() ? TnXmlNode() : n.ChildNodes(1);
        n = n.IsNull() ? TnXmlNode() : n.ChildNodes(1);
        r.DataCancelamento = DateTimeXMLToDateTime(n.IsNull() ? QString() : n.Text().trimmed());
    } else {
        r.Mensagens << QStringLiteral("Erro Desconhecido");
    }
    return r;
}

// Cancels the notes one after another. Configuration and certificate are settled first, because
// without them no note can be sent; either failure lists all the notes and returns without an
// exception.
void TTarvoDPCancelarExcluirNotaFiscal::CancelarNFSeArrayNotaControl(const TnNFSeArray& AArrayNotasCanceladas)
{
    if (AArrayNotasCanceladas.isEmpty()) return;
    QString url;
    try {
        if (!FErroCfgNFse.isEmpty()) throw EnException(FErroCfgNFse);
        url = FCfgNFse.ExtrairURLDaCfgNfse(QStringLiteral("URLAmbiente"), true);
    } catch (const EnException& e) {
        Msg(ntMsgErro, e.Message());
        ListarNotasRestantes(AArrayNotasCanceladas, 0);
        return;
    }
    QString cert;
    try {
        // An exception here is swallowed on purpose of the test below: a failed fetch leaves cert
        // empty and takes the same exit as a certificate that is not configured.
        cert = nCertificadoNFSe::PegarCertificado(FCodigoEscrit);
    } catch (const EnException&) {
    }
    if (cert.trimmed().isEmpty()) {
        Msg(ntMsgErro, SnCancelarNoSitePrefeitura);
        ListarNotasRestantes(AArrayNotasCanceladas, 0);
        return;
    }
    // One client serves the whole loop and is released when the method ends, also through an
    // exception.
    const std::unique_ptr<ServicosSoap> cliente = GetServicosSoap(url);
    const QString ns = FCfgNFse.ExtrairURLDaCfgNfse(QStringLiteral("XmlNsCancelarNfseEnvio"), false);
    const QString nsTipos = FCfgNFse.ExtrairURLDaCfgNfse(QStringLiteral("NsTiposComplexos"), false);
    TnNFSeArray canceladas, semNumero;
    for (int i = 0; i < AArrayNotasCanceladas.size(); ++i) {
        const TnNFSe& nota = AArrayNotasCanceladas[i];
        // The request identifies the note by its NFS-e number, so a note without one is set aside
        // and reported at the end instead of being sent.
        if (nota.NfseNumero.trimmed().isEmpty()) {
            semNumero << nota;
            continue;
        }
        TRetornoWS r;
        try {
            r = CancelarNFSeEnvioNotaControl(nota.NfseNumero, nota.Cnpj, nota.InscrMunic, QStringLiteral("5"), cert, *cliente, ns,
                                             nsTipos);
        } catch (...) {
            Msg(ntMsgErro, QStringLiteral("Não foi possível conectar ao sistema da prefeitura."));
            Msg(ntMsgInformacao, SnCancelarNoSitePrefeitura);
            // Starts at the failing note: with five notes and a failure at index 2, it lists
            // indexes 2, 3 and 4. The rethrow skips the final lists, but earlier cancellations are
            // already in the database.
            ListarNotasRestantes(AArrayNotasCanceladas, i);
            throw;
        }
        if (r.Sucesso) {
            // Written straight after each acceptance, so a failure at a later note cannot lose it.
            // The row is found with the module's own FSerieNS, not the note's series, so the notes
            // passed in must belong to that series.
            nDMSQLDataSet().ExecutarSQLDireto(
                QStringLiteral("update SERVICONOTACOMPLEM set NFSESTATUS = 2, NFSECANCELAMENTODATA = ? "
                               "where CODIGOESCRIT = ? and SERIENS = ? and NUMERONS = ?"),
                {r.DataCancelamento, FCodigoEscrit, FSerieNS, nota.NumeroNS.toInt()});
            canceladas << nota;
        } else {
            TnMensagem& no = MsgTree().Add(ntMsgErro, QStringLiteral("Não foi possível efetuar o cancelamento da NFSe nº .")
                                                          + PegaDescNota(nota));
            // A refusal may carry several messages; all are placed under the note's entry, and the
            // loop continues.
            for (const QString& m : r.Mensagens) TnMsgTree::AddFilho(no, ntMsgErro, m);
        }
    }
    ListasProvedor(canceladas, semNumero);
}

// ADe is included in the listing, so 0 lists every note; a start at or past the end lists nothing.
void TTarvoDPCancelarExcluirNotaFiscal::ListarNotasRestantes(const TnNFSeArray& ANotas, int ADe)
{
    for (int k = ADe; k < ANotas.size(); ++k) Msg(ntMsgInformacao, PegaDescNota(ANotas[k]));
}

// Closing report for a run that reached its end. Each group appears only if it has notes, and
// refused notes are absent because they were reported as they occurred.
void TTarvoDPCancelarExcluirNotaFiscal::ListasProvedor(const TnNFSeArray& ACanceladas, const TnNFSeArray& ASemNumero)
{
    if (!ACanceladas.isEmpty()) {
        TnMensagem& no =
            MsgTree().Add(ntMsgConfirmacao, QString::number(ACanceladas.size()) + QStringLiteral(" NFSe cancelada(s) com sucesso."));
        for (const TnNFSe& n : ACanceladas)
            TnMsgTree::AddFilho(no, ntMsgInformacao, n.NfseNumero + QStringLiteral(" (") + n.SerieNS.trimmed() + u' ' + n.NumeroNS + u')');
    }
    if (!ASemNumero.isEmpty()) {
        TnMensagem& no = MsgTree().Add(ntMsgAviso, QString::number(ASemNumero.size())
                                                       + QStringLiteral(" nota(s) não está(ão) vinculada(s) a um número de NFSe."));
        for (const TnNFSe& n : ASemNumero) TnMsgTree::AddFilho(no, ntMsgInformacao, n.SerieNS.trimmed() + u' ' + n.NumeroNS);
        // Added once after the list, since the advice applies to all the notes without a number.
        Msg(ntMsgAviso, QStringLiteral("Por favor, efetue a consulta do lote RPS que contém estas notas ou informe os números de NFSe "
                                       "nos seus respectivos complementos de nota."));
    }
}

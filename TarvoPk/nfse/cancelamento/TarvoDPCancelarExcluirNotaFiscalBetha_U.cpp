// The cancellation at the two Betha services: the first version (system 2)
// signs its own request and posts it in a plain SOAP 1.1 envelope, reading the
// confirmation by XPath; the second (system 82) goes through its service
// client and the ABRASF reader.
#include "TarvoDPCancelarExcluirNotaFiscal_U.h"
#include "nfse/TarvoWSDLBethaVersao2_U.h"
#include "nfse/nCertificadoNFSe.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include "net/nEnviarSoap.h"
#include "xml/nAssinador.h"
#include "xml/nSoapUtils.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlConversores.h"
#include "xml/nXmlUtils.h"
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// Escapes angle brackets, ampersands and double quotes, which covers the element texts and the
// double-quoted xmlns attributes built below. An apostrophe passes unchanged.
QString escaparBetha(const QString& s) { return s.toHtmlEscaped(); }

// The notes from `de` on, under `no`.
void listarNotasBetha(TnMensagem& no, const TnNFSeArray& notas, int de)
{
    // The note at index `de` is itself listed: callers pass 0 for the whole array, or the index of
    // the note where the run stopped.
    for (int k = de; k < notas.size(); ++k)
        TnMsgTree::AddFilho(no, ntMsgInformacao, TTarvoDPCancelarExcluirNotaFiscal::PegaDescNota(notas[k]));
}

// The fault's text when the answer is a SOAP fault: the first element of the
// Body whose name holds "Fault", its second child's text.
bool faltaSoapBetha(TnXMLDocument& doc, QString& texto)
{
    const TnXmlNode raiz = doc.DocumentElement();
    if (raiz.IsNull()) return false;
    for (const TnXmlNode& parte : raiz.ChildNodes()) {
        if (parte.LocalName() != QLatin1String("Body")) continue;
        const QList<TnXmlNode> filhos = parte.ChildNodes();
        // The first child of the Body settles the matter. The test is on part of the name, so a
        // prefixed "soapenv:Fault" is found as well as a bare "Fault".
        if (filhos.isEmpty() || !filhos.first().NodeName().contains(QLatin1String("Fault"))) return false;
        const QList<TnXmlNode> f = filhos.first().ChildNodes();
        // A SOAP 1.1 fault begins with faultcode and faultstring, so index 1 is the readable text.
        // A fault with fewer children still returns true, with an empty text, and so still stops
        // the caller's run.
        texto = f.size() > 1 ? f[1].Text() : QString();
        return true;
    }
    return false;
}

} // namespace

// Wraps a request that is already signed and posts it. The result is the answer as received, a
// fault included, or the marker "#ERRO", which the caller must test before it loads the text as
// XML.
QString TTarvoDPCancelarExcluirNotaFiscal::UsarWebService(const QString& AMensagem, const QString& AURL)
{
    TnEnviarMensagemSoapRequest r;
    r.Init();
    r.Mensagem = QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"") + SnSoap11Envelope
                 + QStringLiteral("\" xmlns:xd=\"http://www.w3.org/2000/09/xmldsig#\"><soapenv:Body>") + AMensagem
                 + QStringLiteral("</soapenv:Body></soapenv:Envelope>");
    r.Url = AURL;
    r.RetornarFault = true;
    // A blank answer is posted again at once, up to four posts in all. An exception from Exec is
    // not caught here: it ends the attempts and reaches the caller.
    for (int tentativa = 0; tentativa < 4; ++tentativa) {
        const QString resposta = EnviarMensagemSoapClass().Exec(r).Retorno;
        if (!resposta.trimmed().isEmpty()) return resposta;
    }
    return QStringLiteral("#ERRO");
}

// Cancels the notes one by one: build, sign, post, read, and record the result before the next
// note. A refusal concerns its own note and the loop goes on; no answer or a SOAP fault ends the
// loop, and the notes not handled are listed for cancellation at the municipality's site.
void TTarvoDPCancelarExcluirNotaFiscal::WSCancelarNfseEnvioArrayBETHA(const TnNFSeArray& AArrayNotasCanceladas)
{
    if (AArrayNotasCanceladas.isEmpty()) return;
    QString url;
    try {
        // A configuration error kept from earlier is thrown here so that it takes the same path as
        // a missing URL: one error message with the whole array under it, and nothing sent.
        if (!FErroCfgNFse.isEmpty()) throw EnException(FErroCfgNFse);
        url = FCfgNFse.ExtrairURLDaCfgNfse(QStringLiteral("CancelarNfseEnvio"), true);
    } catch (const EnException& e) {
        TnMensagem& no = MsgTree().Add(ntMsgErro, e.Message());
        listarNotasBetha(no, AArrayNotasCanceladas, 0);
        return;
    }
    const QString ns = FCfgNFse.ExtrairURLDaCfgNfse(QStringLiteral("XmlNs"), false);
    QString cert;
    try {
        // A failure to get the certificate is dropped on purpose: cert stays empty, and the test
        // below turns that into the advice to cancel at the site.
        cert = nCertificadoNFSe::PegarCertificado(FCodigoEscrit);
    } catch (const EnException&) {
    }
    if (cert.isEmpty()) {
        TnMensagem& no = MsgTree().Add(ntMsgErro, SnCancelarNoSitePrefeitura);
        listarNotasBetha(no, AArrayNotasCanceladas, 0);
        return;
    }
    TnNFSeArray semNumero;
    TnNFSeArray canceladas;
    for (int i = 0; i < AArrayNotasCanceladas.size(); ++i) {
        const TnNFSe& nota = AArrayNotasCanceladas[i];
        // The request identifies the note by its NFS-e number, so a note without one cannot be
        // sent. It is set aside for ListasProvedor.
        if (nota.NfseNumero.trimmed().isEmpty()) {
            semNumero << nota;
            continue;
        }
        QString ident = QStringLiteral("<Numero>") + escaparBetha(nota.NfseNumero) + QStringLiteral("</Numero>");
        // The taxpayer's number, the municipal registration and the municipality code are written
        // when filled in; a blank one leaves its element out instead of sending it empty.
        if (!nota.Cnpj.trimmed().isEmpty()) ident += QStringLiteral("<Cnpj>") + escaparBetha(nota.Cnpj) + QStringLiteral("</Cnpj>");
        if (!nota.InscrMunic.trimmed().isEmpty())
            ident += QStringLiteral("<InscricaoMunicipal>") + escaparBetha(nota.InscrMunic) + QStringLiteral("</InscricaoMunicipal>");
        if (!nota.CodMunicipio.trimmed().isEmpty())
            ident += QStringLiteral("<CodigoMunicipio>") + escaparBetha(nota.CodMunicipio) + QStringLiteral("</CodigoMunicipio>");
        const QString pedido = QStringLiteral("<e:CancelarNfseEnvio xmlns:e=\"") + escaparBetha(ns)
                               + QStringLiteral("\" ><Pedido><InfPedidoCancelamento Id=\"canc1\"><IdentificacaoNfse>") + ident
                               + QStringLiteral("</IdentificacaoNfse><CodigoCancelamento>1</CodigoCancelamento>"
                                                "</InfPedidoCancelamento></Pedido></e:CancelarNfseEnvio>");
        // Signing comes before the SOAP envelope is put around the text, and the signed text goes
        // into it unchanged. An edit to InfPedidoCancelamento after this point would break the
        // signature's digest.
        const QString assinado = nAssinador::AssinarXml2(pedido, QStringLiteral("InfPedidoCancelamento"), cert, QStringLiteral("Pedido"),
                                                         QStringLiteral("TransformEnvelopedSignature;TransformC14N"));
        const QString resposta = UsarWebService(assinado, url);
        if (resposta == QLatin1String("#ERRO")) {
            Msg(ntMsgErro, QStringLiteral("Não foi possível conectar ao sistema da prefeitura."));
            TnMensagem& no = MsgTree().Add(ntMsgInformacao, SnCancelarNoSitePrefeitura);
            // The list starts at the current note, which got no answer. With five notes and a
            // failure at index 2, notes 2, 3 and 4 are listed, and the results of 0 and 1 still
            // reach ListasProvedor after the break.
            listarNotasBetha(no, AArrayNotasCanceladas, i);
            break;
        }
        const QString pastaTemp = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Temp"));
        QDir().mkpath(pastaTemp);
        // The name is fixed, so the file holds the latest answer and each note overwrites the one
        // before. When it cannot be opened the write is skipped and the cancellation goes on.
        QFile arq(QDir(pastaTemp).filePath(QStringLiteral("BETHA_CANCELAMENTO.xml")));
        if (arq.open(QIODevice::WriteOnly | QIODevice::Truncate)) arq.write(resposta.toUtf8());
        arq.close();
        nXMLDocAux->LoadFromXML(resposta);
        QString falta;
        if (faltaSoapBetha(*nXMLDocAux, falta)) {
            Msg(ntMsgErro, falta);
            TnMensagem& no = MsgTree().Add(ntMsgInformacao, SnCancelarNoSitePrefeitura);
            listarNotasBetha(no, AArrayNotasCanceladas, i);
            break;
        }
        const TnXmlNode raiz = nXMLDocAux->DocumentElement();
        const QList<TnXmlNode> confirmacoes = TnXmlUtils::SelectNodes(raiz, QStringLiteral("//Confirmacao"));
        // Exactly one confirmation counts as success, as one note was asked for. None, or more
        // than one, goes to the refusal branch with the first Mensagem as the reason.
        if (confirmacoes.size() == 1) {
            const QList<TnXmlNode> datas = TnXmlUtils::SelectNodes(raiz, QStringLiteral("//DataHora"));
            TNFSeGerada g = GerarNFSeGerada(nota);
            g.DataCancelamento = datas.isEmpty() ? QString() : datas.first().Text().trimmed();
            // Recorded note by note, so that what the service has already cancelled stays recorded
            // when a later note stops the run.
            AtualizarComplementosRPSCancelados({g});
            canceladas << nota;
        } else {
            const QList<TnXmlNode> msgs = TnXmlUtils::SelectNodes(raiz, QStringLiteral("//Mensagem"));
            TnMensagem& no = MsgTree().Add(ntMsgErro, QStringLiteral("Não foi possível efetuar o cancelamento da NFSe nº .")
                                                          + PegaDescNota(nota));
            TnMsgTree::AddFilho(no, ntMsgInformacao,
                                QStringLiteral(" Motivo: ") + (msgs.isEmpty() ? QString() : msgs.first().Text()));
        }
    }
    ListasProvedor(canceladas, semNumero);
}

// Cancels through the service client, gathering the confirmed notes and recording them together
// after the loop. An exception ends the loop but is held until that is done.
void TTarvoDPCancelarExcluirNotaFiscal::WSCancelarNfseEnvioArrayBethaVersao2(const TnNFSeArray& AArrayNotasCanceladas)
{
    TNFSeGeradaArray canceladas;
    std::exception_ptr erro;
    try {
        PegarWsdlServicoCancelarNfse();
        if (!m_cliente) throw EnException(SnOperacaoNaoDisponivelNFSe);
        // The cast serves to read the certificate; the calls themselves go through m_cliente. A
        // client of another type gives a null pointer and an empty certificate.
        auto* cliente = dynamic_cast<TWsdlServicoBethaVersao2*>(m_cliente.get());
        const QString cert = cliente ? cliente->Certificado : QString();
        const QString ns = NamespaceDocumentosBetha2();
        // The namespace is declared on Pedido while signing, because the digest of
        // InfPedidoCancelamento depends on the namespace its elements are in. This same text is
        // searched for after signing.
        const QString inicioPedido = QStringLiteral("<Pedido xmlns=\"") + escaparBetha(ns) + QStringLiteral("\">");
        for (const TnNFSe& nota : AArrayNotasCanceladas) {
            if (nota.NfseNumero.trimmed().isEmpty()) continue;
            TNFSeGerada g = GerarNFSeGerada(nota);
            QString xml = inicioPedido + QStringLiteral("<InfPedidoCancelamento Id=\"1\"><IdentificacaoNfse><Numero>")
                          + escaparBetha(nota.NfseNumero) + QStringLiteral("</Numero><CpfCnpj><Cnpj>") + escaparBetha(nota.Cnpj)
                          + QStringLiteral("</Cnpj></CpfCnpj><InscricaoMunicipal>") + escaparBetha(nota.InscrMunic)
                          + QStringLiteral("</InscricaoMunicipal><CodigoMunicipio>") + escaparBetha(nota.CodMunicipio)
                          + QStringLiteral("</CodigoMunicipio></IdentificacaoNfse><CodigoCancelamento>1</CodigoCancelamento>"
                                           "</InfPedidoCancelamento></Pedido>");
            nAssinador::AssinarTagXML(xml, QStringLiteral("InfPedidoCancelamento"), cert,
                                      QStringLiteral("TransformEnvelopedSignature;TransformC14N"));
            // The declaration moves from Pedido to the CancelarNfseEnvio put around it. The signed
            // element still inherits the same namespace, so its canonical form does not change. If
            // the opening tag is not found as written, the declaration stays and merely repeats
            // the outer one.
            const int k = xml.indexOf(inicioPedido);
            if (k >= 0) xml.replace(k, inicioPedido.size(), QStringLiteral("<Pedido>"));
            xml = QStringLiteral("<CancelarNfseEnvio xmlns=\"") + escaparBetha(ns) + QStringLiteral("\">") + xml
                  + QStringLiteral("</CancelarNfseEnvio>");
            const QString resposta = m_cliente->ChamarAndLog(xml);
            const TRetornoWS r = MontarRetornoWSCancelarNFSeAbrasf(resposta);
            if (r.Sucesso) {
                g.DataCancelamento = DateTimeToDateTimeXML(r.DataCancelamento);
                canceladas << g;
            } else {
                Msg(ntMsgErro, QStringLiteral("Não foi possível excluir a NFSe ") + PegaDescNota(nota) + QStringLiteral(": ") + r.Mensagem);
                Msg(ntMsgInformacao, QStringLiteral("Para mais informações, consulte o arquivo ") + m_cliente->PegarNomeArqLogResponse());
            }
        }
    } catch (...) {
        // Held instead of let through: the notes confirmed before the failure are already
        // cancelled at the service and must be recorded first. If the third note throws, the first
        // two are still saved and reported below.
        erro = std::current_exception();
    }
    if (!canceladas.isEmpty()) {
        AtualizarComplementosRPSCancelados(canceladas);
        TnMensagem& no =
            MsgTree().Add(ntMsgConfirmacao, QString::number(canceladas.size()) + QStringLiteral(" NFSe cancelada(s) com sucesso."));
        for (const TNFSeGerada& g : canceladas)
            TnMsgTree::AddFilho(no, ntMsgInformacao,
                                QStringLiteral("NFSe Nº ") + g.NumeroNfse + QStringLiteral(" (") + g.SerieRps + u' ' + g.NumeroRps + u')');
    }
    // Rethrown last, so the caller learns of the failure with the confirmed notes already
    // recorded.
    if (erro) std::rethrow_exception(erro);
}

// The cancellation through the providers' service objects, one note at a
// time, the accepted ones written at the end, also when an exchange fails:
// PR0094 (system 13) with its canceller, Assessor Público (30), SimplISS
// (80) and Florianópolis (108) with their clients.
#include "TarvoDPCancelarExcluirNotaFiscal_U.h"
#include "campos/CFGESCRITORIO.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "nfse/nWsdlServico.h"
#include "nfse/TarvoWsdlSimplISS_U.h"
#include "nfse/TarvoRESTSoftplan_U.h"
#include "data/nSQLDataSet.h"
#include "xml/nAssinador.h"
#include "xml/nXmlConversores.h"
#include "xml/nXmlUtils.h"
#include "nfse/nCertificadoNFSe.h"
#include "core/nExceptions.h"
#include "xml/nXMLDocument.h"
#include <QDate>
#include <QDir>
#include <QRegularExpression>

// Cancels service notes at four providers, one note at a time, in four methods of the same shape.
// Each one collects the accepted notes as TNFSeGerada and stores an exception instead of letting
// it out at once. After the loop the accepted notes go to AtualizarComplementosRPSCancelados, and
// only then is the exception rethrown, so cancellations already accepted by the provider are not
// lost to a later failure. Three of the methods share m_cliente, requested from
// PegarWsdlServicoCancelarNfse when it is null. Results are reported in MsgTree, for SimplISS and
// Softplan through PostarSucessosEFalhas.
void TTarvoDPCancelarExcluirNotaFiscal::WSCancelarNfseEnvioArrayPR0094(const TnNFSeArray& AArrayNotasCanceladas)
{
    TCanceladorNFSePR0094 c;
    c.CodigoCancelamento = QStringLiteral("1");
    c.Url = FCfgNFse.ExtrairURLDaCfgNfse(QStringLiteral("Url"), false);
    c.SoapAction = TWebServicePR0094::NamespaceServico() + QStringLiteral("/CancelarNfse");
    c.SoapActionValidarXml = TWebServicePR0094::NamespaceServico() + QStringLiteral("/ValidarXml");
    c.PathLog = QDir(FParPathRetornoNFSe).filePath(QStringLiteral("Log")) + QDir::separator();
    c.XmlDoc = nXMLDocAux.get();
    TNFSeGeradaArray canceladas;
    std::exception_ptr erro;
    for (int i = 0; i < AArrayNotasCanceladas.size(); ++i) {
        const TnNFSe& nota = AArrayNotasCanceladas[i];
        TNFSeGerada g = GerarNFSeGerada(nota);
        // The canceller holds a pointer to g, which lives for one pass of the loop only, so it
        // must be set again on every pass before Cancelar.
        c.NFSe = &g;
        try {
            // One certificate serves the whole run, and a blank one is asked for again at the next
            // note. Because this stands inside the try, a failure to obtain it is reported along
            // with the notes it left uncancelled.
            if (c.CertSelecionado.trimmed().isEmpty()) c.CertSelecionado = nCertificadoNFSe::PegarCertificado(FCodigoEscrit);
            const TRetornoWS r = c.Cancelar();
            // A refusal by the provider is an ordinary result, not an exception: it leaves one
            // message and the loop moves on to the next note.
            if (r.Sucesso)
                canceladas << g;
            else
                Msg(ntMsgErro, QStringLiteral("Não foi possível excluir a NFSe ") + PegaDescNota(nota) + QStringLiteral(": ") + r.Mensagem);
        } catch (const ENumeroNFSe&) {
            // A missing note number concerns this note alone, so the run continues. This handler
            // must stand before the catch-all, which would otherwise end the loop.
            Msg(ntMsgErro, QStringLiteral("Não foi possível excluir a NFSe relativa ao RPS Nº ") + nota.NumeroNS + QStringLiteral("; Série ")
                               + nota.SerieNS.trimmed()
                               + QStringLiteral(": RPS não possui Número de NFSe. Por favor, confira o complemento do RPS."));
        } catch (...) {
            // Kept for the end of the method: rethrowing here would skip the update for the notes
            // already in canceladas.
            erro = std::current_exception();
            // The count includes the note that failed. With 5 notes and a failure at i = 2 the
            // heading says 3, and the children are the notes at 2, 3 and 4.
            TnMensagem& no = MsgTree().Add(ntMsgErro, QString::number(AArrayNotasCanceladas.size() - i)
                                                          + QStringLiteral(" NFSe não puderam ser canceladas."));
            for (int k = i; k < AArrayNotasCanceladas.size(); ++k)
                TnMsgTree::AddFilho(no, ntMsgInformacao, PegaDescNota(AArrayNotasCanceladas[k]));
            break;
        }
    }
    // The last g is already destroyed here, so the pointer to it is dropped.
    c.NFSe = nullptr;
    if (!canceladas.isEmpty()) {
        // The update comes before the confirmation, so the success message appears only if the
        // update did not throw.
        AtualizarComplementosRPSCancelados(canceladas);
        TnMensagem& no =
            MsgTree().Add(ntMsgConfirmacao, QString::number(canceladas.size()) + QStringLiteral(" NFSe cancelada(s) com sucesso."));
        for (const TNFSeGerada& g : canceladas)
            TnMsgTree::AddFilho(no, ntMsgInformacao,
                                QStringLiteral("NFSe Nº ") + g.NumeroNfse + QStringLiteral(" (") + g.SerieRps + u' ' + g.NumeroRps + u')');
    }
    // Last on purpose: the caller learns of the failure after the accepted notes have been
    // handled.
    if (erro) std::rethrow_exception(erro);
}

// Assessor Público (system 30): a plain request per note, no number checked
// first; the answer's note text says whether the municipality accepted it.
void TTarvoDPCancelarExcluirNotaFiscal::CancelarNfseArrayAssessorPublico(const TnNFSeArray& AArrayNotasCanceladas)
{
    TNFSeGeradaArray canceladas;
    std::exception_ptr erro;
    // The office's registration, as every note of the run carries it.
    const QString inscricao = AArrayNotasCanceladas.isEmpty() ? QString() : AArrayNotasCanceladas.first().InscrMunic;
    // Matches the whole word only, so INSUCESSO does not count as acceptance. The pattern is upper
    // case and is compared with the upper-cased text.
    static const QRegularExpression sucesso(QStringLiteral("\\bSUCESSO\\b"));
    for (int i = 0; i < AArrayNotasCanceladas.size(); ++i) {
        const TnNFSe& nota = AArrayNotasCanceladas[i];
        try {
            // Requested inside the loop and the try, so an empty batch asks for no client and a
            // failure to get one is listed like a failed exchange. Later passes reuse the client.
            if (!m_cliente) PegarWsdlServicoCancelarNfse();
            if (!m_cliente) throw EnException(SnOperacaoNaoDisponivelNFSe);
            m_cliente->Descr = QStringLiteral("Cancelar_NFSE_") + nota.NumeroNS;
            const QString pedido = QStringLiteral("<NFSE><IDENTIFICACAO><INSCRICAO>") + inscricao.toHtmlEscaped()
                                   + QStringLiteral("</INSCRICAO><LOTE>") + QString::number(nota.NumeroLote)
                                   + QStringLiteral("</LOTE><SEQUENCIA>") + nota.NumeroNS
                                   + QStringLiteral("</SEQUENCIA></IDENTIFICACAO></NFSE>");
            const QString resposta = m_cliente->ChamarAndLog(pedido);
            QString texto;
            const int a = resposta.indexOf(QStringLiteral("<NOTA>"));
            // The offset 6 is the length of the opening NOTA tag. With the tag at 0 and the
            // closing one at 13, the text is the 7 characters from position 6, as in SUCESSO. If
            // either tag is missing the text stays empty and the note is reported as refused.
            if (a >= 0) {
                const int b = resposta.indexOf(QStringLiteral("</NOTA>"), a + 6);
                texto = b >= 0 ? resposta.mid(a + 6, b - a - 6) : QString();
            }
            if (sucesso.match(texto.toUpper()).hasMatch()) {
                TNFSeGerada g;
                g.CodigoEscrit = QString::number(FCodigoEscrit);
                g.NumeroRps = nota.NumeroNS;
                g.SerieRps = nota.SerieNS.trimmed();
                g.NumeroNfse = nota.NfseNumero;
                // Today's date is used, since only the note text is read from the answer.
                g.DataCancelamento = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
                canceladas << g;
            } else {
                Msg(ntMsgErro, QStringLiteral("Não foi possível excluir a NFSe ") + PegaDescNota(nota) + QStringLiteral(": ") + texto);
            }
        } catch (...) {
            // Same handling as in the PR0094 method: the failing note and those after it are
            // listed, and the earlier accepted ones are still written below.
            erro = std::current_exception();
            TnMensagem& no = MsgTree().Add(ntMsgErro, QString::number(AArrayNotasCanceladas.size() - i)
                                                          + QStringLiteral(" NFSe não puderam ser canceladas."));
            for (int k = i; k < AArrayNotasCanceladas.size(); ++k)
                TnMsgTree::AddFilho(no, ntMsgInformacao, PegaDescNota(AArrayNotasCanceladas[k]));
            break;
        }
    }
    // Dropped after success and failure alike, so the next run with notes requests a new client.
    m_cliente.reset();
    if (!canceladas.isEmpty()) {
        AtualizarComplementosRPSCancelados(canceladas);
        TnMensagem& no =
            MsgTree().Add(ntMsgConfirmacao, QString::number(canceladas.size()) + QStringLiteral(" NFSe cancelada(s) com sucesso."));
        for (const TNFSeGerada& g : canceladas)
            TnMsgTree::AddFilho(no, ntMsgInformacao,
                                QStringLiteral("NFSe Nº ") + g.NumeroNfse + QStringLiteral(" (") + g.SerieRps + u' ' + g.NumeroRps + u')');
    }
    if (erro) std::rethrow_exception(erro);
}

// SimplISS (system 80): the typed call per note with a number. The success
// and failure entries appear at the first note of their kind, each holding
// its notes; the accepted cancellations are written also when an exchange
// fails, before the failure is passed on.
void TTarvoDPCancelarExcluirNotaFiscal::CancelarNfseSimplIss(const TnNFSeArray& AArrayNotasCanceladas)
{
    TNFSeGeradaArray canceladas;
    QStringList sucessos;
    QList<std::pair<TnTipoMensagem, QString>> falhas;
    bool sucessoPrimeiro = false;
    const auto falha = [&](const QString& linha) { falhas.append({ntMsgErro, linha}); };
    // Must look at both lists before appending. A success followed by a failure sets the flag,
    // while a failure followed by a success leaves it false, which later decides which heading is
    // posted first.
    const auto sucesso = [&](const QString& linha) {
        if (sucessos.isEmpty() && falhas.isEmpty()) sucessoPrimeiro = true;
        sucessos << linha;
    };
    std::exception_ptr erro;
    // One try surrounds the whole loop, so the first exception ends the run. Unlike the two
    // methods above, the notes not reached are not listed.
    try {
        if (!m_cliente) PegarWsdlServicoCancelarNfse();
        // ChamarCancelarNfse is called on the derived type. The cast gives null both for a missing
        // client and for one of another class, and both end in the same exception.
        auto* cliente = dynamic_cast<TWsdlServicoSimplISSCancelar*>(m_cliente.get());
        if (!cliente) throw EnException(QStringLiteral("Invalid class typecast"));
        for (const TnNFSe& nota : AArrayNotasCanceladas) {
            // The parenthesis is left open here, and each use of d closes it, with or without
            // further text.
            const QString d = QStringLiteral("NFSe Nº ") + nota.NfseNumero + QStringLiteral(" (") + nota.SerieNS.trimmed() + u' ' + nota.NumeroNS;
            if (nota.NfseNumero.trimmed().isEmpty()) {
                falha(d + QStringLiteral("): RPS não possui Número de NFSe. Por favor, confira o complemento do RPS."));
                continue;
            }
            bool ok = false;
            // A municipality code that is not a number is sent as 0.
            const int municipio = nota.CodMunicipio.trimmed().toInt(&ok);
            const CancelarNfseResposta& r = cliente->ChamarCancelarNfse(nota.NfseNumero, nota.InscrMunic, ok ? municipio : 0);
            // An answer without return messages is taken as acceptance, whether the list is absent
            // or present but empty.
            if (!r.ListaMensagemRetorno.Stored() || r.ListaMensagemRetorno.Valor.isEmpty()) {
                TNFSeGerada g;
                g.CodigoEscrit = QString::number(FCodigoEscrit);
                bool numerico = false;
                const int rps = nota.NumeroNS.trimmed().toInt(&numerico);
                // The number passes through an integer, so 007 becomes 7, and text that is not a
                // number becomes 0.
                g.NumeroRps = QString::number(numerico ? rps : 0);
                g.SerieRps = nota.SerieNS.trimmed();
                // The date comes from the provider's confirmation, not from the local clock.
                g.DataCancelamento =
                    r.Cancelamento.Valor.Confirmacao.Valor.DataHoraCancelamento.date().toString(QStringLiteral("dd/MM/yyyy"));
                canceladas << g;
                sucesso(d + u')');
            } else {
                // One line for each returned message, so a single refused note can fill several
                // lines under the failure heading.
                for (const tcMensagemRetorno& m : r.ListaMensagemRetorno.Valor)
                    falha(d + QStringLiteral("): ") + m.Codigo.Valor + QStringLiteral(" - ") + m.Mensagem.Valor + QStringLiteral(" - ")
                          + m.Correcao.Valor + QStringLiteral(" - "));
            }
        }
    } catch (...) {
        erro = std::current_exception();
    }
    // Posted outside the try, so the lines gathered before an exception still appear.
    PostarSucessosEFalhas(sucessos, falhas, sucessoPrimeiro);
    if (!canceladas.isEmpty()) AtualizarComplementosRPSCancelados(canceladas);
    if (erro) std::rethrow_exception(erro);
}

// Florianópolis (system 108): the AEDF request signed per note with a
// number, the certificate asked for at the first such note; entries as in
// SimplISS; accepted cancellations written before a failure passes on.
void TTarvoDPCancelarExcluirNotaFiscal::CancelarNfseSoftplan(const TnNFSeArray& AArrayNotasCanceladas)
{
    TNFSeGeradaArray canceladas;
    QStringList sucessos;
    QList<std::pair<TnTipoMensagem, QString>> falhas;
    bool sucessoPrimeiro = false;
    std::exception_ptr erro;
    try {
        if (!m_cliente) PegarWsdlServicoCancelarNfse();
        if (!m_cliente) throw EnException(SnOperacaoNaoDisponivelNFSe);
        // Read once for the office, as it does not depend on the note. A null field becomes an
        // empty string, which ValidarAEDF then receives.
        const QVariant aedfEscrit = PegarValorCampo(campos::CFGESCRITORIO::Tabela, campos::CFGESCRITORIO::AEDFESCRIT,
                                                    TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {FCodigoEscrit}));
        const QString aedf = aedfEscrit.isNull() ? QString() : aedfEscrit.toString();
        QString cert;
        for (const TnNFSe& nota : AArrayNotasCanceladas) {
            const QString d = QStringLiteral("NFSe Nº ") + nota.NfseNumero + QStringLiteral(" (") + nota.SerieNS.trimmed() + u' ' + nota.NumeroNS;
            if (nota.NfseNumero.trimmed().isEmpty()) {
                falhas.append({ntMsgErro, d + QStringLiteral("): RPS não possui Número de NFSe. Por favor, confira o complemento do RPS.")});
                continue;
            }
            // Fetched after the check for a number, so a batch in which no note has one never asks
            // for a certificate.
            if (cert.isEmpty()) cert = nCertificadoNFSe::PegarCertificado(FCodigoEscrit);
            const QString nuAedf = TRestServicoSoftplan::ValidarAEDF(aedf, FCfgNFse);
            QString xml = QStringLiteral("<?xml version=\"1.0\"?><xmlCancelamentoNfpse><motivoCancelamento>Cancelamento</motivoCancelamento>"
                                         "<nuAedf>")
                          + nuAedf.toHtmlEscaped() + QStringLiteral("</nuAedf><nuNotaFiscal>") + nota.NfseNumero.toHtmlEscaped()
                          + QStringLiteral("</nuNotaFiscal><codigoVerificacao>") + nota.CodigoVerif.toHtmlEscaped()
                          + QStringLiteral("</codigoVerificacao></xmlCancelamentoNfpse>");
            // Signs the finished text in place. The element values must be complete and escaped
            // before this, because a later change to the signed element would no longer match the
            // signature.
            nAssinador::AssinarTagXML(xml, QStringLiteral("xmlCancelamentoNfpse"), cert,
                                      QStringLiteral("TransformExcC14NWithComments;TransformEnvelopedSignature"));
            const QString resposta = m_cliente->ChamarAndLog(xml);
            nXMLDocAux->LoadFromXML(resposta);
            const TnXmlNode raiz = nXMLDocAux->DocumentElement();
            const TnXmlNode x = raiz.IsNull() ? TnXmlNode() : TnXmlUtils::PegarNodePorNome(raiz, QStringLiteral("xmlNfpse"));
            const TnXmlNode m = x.IsNull() ? TnXmlNode() : TnXmlUtils::PegarNodePorNome(x, QStringLiteral("message"));
            // The presence of a message node decides the outcome. Its text is filed as
            // information, yet it still stands under the failure heading.
            if (!m.IsNull()) {
                falhas.append({ntMsgInformacao, d + QStringLiteral(") ") + m.Text()});
            } else {
                // The date is picked by position among the children, not by name, so it depends on
                // the order of elements in the answer.
                const TnXmlNode data = x.IsNull() ? TnXmlNode() : x.ChildNodes(5);
                TNFSeGerada g;
                g.CodigoEscrit = QString::number(FCodigoEscrit);
                bool numerico = false;
                const int rps = nota.NumeroNS.trimmed().toInt(&numerico);
                g.NumeroRps = QString::number(numerico ? rps : 0);
                g.SerieRps = nota.SerieNS.trimmed();
                g.DataCancelamento =
                    DateTimeXMLToDateTime(data.IsNull() ? QString() : data.Text().trimmed()).date().toString(QStringLiteral("dd/MM/yyyy"));
                canceladas << g;
                if (sucessos.isEmpty() && falhas.isEmpty()) sucessoPrimeiro = true;
                sucessos << d + u')';
            }
            // The document is reused for every answer. It is cleared only after the texts needed
            // from its nodes have been copied.
            nXMLDocAux->Clear();
        }
    } catch (...) {
        erro = std::current_exception();
    }
    PostarSucessosEFalhas(sucessos, falhas, sucessoPrimeiro);
    if (!canceladas.isEmpty()) AtualizarComplementosRPSCancelados(canceladas);
    if (erro) std::rethrow_exception(erro);
}

// Posts the lists gathered by the SimplISS and Softplan methods, each under its own heading.
// ASucessoPrimeiro keeps the order of first appearance: if the first note was refused and the
// second accepted, the failures come first.
void TTarvoDPCancelarExcluirNotaFiscal::PostarSucessosEFalhas(const QStringList& ASucessos,
                                                             const QList<std::pair<TnTipoMensagem, QString>>& AFalhas,
                                                             bool ASucessoPrimeiro)
{
    const auto sucessos = [&] {
        // An empty list posts no heading, so a run without failures shows no error entry.
        if (ASucessos.isEmpty()) return;
        TnMensagem& no = MsgTree().Add(ntMsgConfirmacao, QStringLiteral("NFSe cancelada(s) com sucesso"));
        for (const QString& l : ASucessos) TnMsgTree::AddFilho(no, ntMsgInformacao, l);
    };
    const auto falhas = [&] {
        if (AFalhas.isEmpty()) return;
        TnMensagem& no = MsgTree().Add(ntMsgErro, QStringLiteral("NFSe não puderam ser canceladas"));
        // Each line keeps its own type, since Softplan mixes errors and information in this list.
        for (const auto& [tipo, texto] : AFalhas) TnMsgTree::AddFilho(no, tipo, texto);
    };
    if (ASucessoPrimeiro) {
        sucessos();
        falhas();
    } else {
        falhas();
        sucessos();
    }
}

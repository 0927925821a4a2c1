// The cancellation at DSF (system 7) through the NFS-e component: one
// request per note with an NFS-e number, the answer kept in the program's
// "nfse/Canceladas" folder and read by the names of its elements.
//
// Setting (QSettings): "nfse/dsf/motivoCancelamento", the reason sent
// (default "Cancelamento").
#include "TarvoDPCancelarExcluirNotaFiscal_U.h"
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "nfse/nCertificadoNFSe.h"
#include "core/nExceptions.h"
#include "data/nSQLDataSet.h"
#include "xml/nXMLDocument.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QSettings>

namespace {

// Finds the first direct child with this local name, whatever its prefix; letter case counts. A
// null parent gives a null node, so a lookup can start from a root or list that was not found.
TnXmlNode filhoDsf(const TnXmlNode& no, const char* nome)
{
    if (no.IsNull()) return TnXmlNode();
    for (const TnXmlNode& f : no.ChildNodes())
        if (f.LocalName() == QLatin1String(nome)) return f;
    return TnXmlNode();
}

} // namespace

// Sends the notes one at a time through a single component and records each cancellation as soon
// as its answer is read. A refusal lets the loop go on, a blank answer ends it, and an exception
// from the component leaves the method after the remaining notes are listed.
void TTarvoDPCancelarExcluirNotaFiscal::CancelarNFSeArrayDFS(const TnNFSeArray& AArrayNotasCanceladas)
{
    if (AArrayNotasCanceladas.isEmpty()) return;
    QString url;
    try {
        if (!FErroCfgNFse.isEmpty()) throw EnException(FErroCfgNFse);
        // The address is read once for the whole array. A failure here, or a configuration error
        // kept from earlier, lists all the notes and sends none.
        url = FCfgNFse.ExtrairURLDaCfgNfse(QStringLiteral("URLAmbiente"), true);
    } catch (const EnException& e) {
        Msg(ntMsgErro, e.Message());
        ListarNotasRestantes(AArrayNotasCanceladas, 0);
        return;
    }
    const std::shared_ptr<nZelborNFSE_Interface> componente = CriarComponenteNFSeCOM();
    // The certificate of the run's office (the component's own choice knows
    // only the office of the current selection).
    QString cert;
    try {
        // A failure to get the certificate leaves cert empty, which the test below reports as a
        // case for the municipality's site.
        cert = nCertificadoNFSe::PegarCertificado(FCodigoEscrit);
    } catch (const EnException&) {
    }
    if (cert.trimmed().isEmpty()) {
        Msg(ntMsgErro, SnCancelarNoSitePrefeitura);
        ListarNotasRestantes(AArrayNotasCanceladas, 0);
        return;
    }
    const QString motivo = QSettings().value(QStringLiteral("nfse/dsf/motivoCancelamento"), QStringLiteral("Cancelamento")).toString();
    const QDir pasta(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("nfse/Canceladas")));
    TnNFSeArray canceladas, semNumero;
    for (int i = 0; i < AArrayNotasCanceladas.size(); ++i) {
        const TnNFSe& nota = AArrayNotasCanceladas[i];
        if (nota.NfseNumero.trimmed().isEmpty()) {
            semNumero << nota;
            continue;
        }
        try {
            // The component is shared by all the notes, so each pass sets the whole group of
            // inputs again. An input set for some notes and not for others would carry over the
            // value of the note before.
            const auto set = [&componente](const char* nome, const QString& valor) {
                componente->SetPropriedade(QString::fromLatin1(nome), valor);
            };
            set("TipoAmbiente", FCfgNFse.TipoAmbiente);
            set("Operacao", QStringLiteral("Cancelamento"));
            set("Provedor", QStringLiteral("DSFNET"));
            set("CNPJ", nota.Cnpj);
            set("URL", url);
            set("CodigoMunicipio", nota.CodFederalMunicipio);
            set("Certificado", cert);
            set("NumeroRPS", nota.NumeroNS);
            set("Protocolo", nota.Protocolo);
            set("CodigoVerificacao", nota.CodigoVerif);
            set("InscricaoMunicipal", nota.InscrMunic);
            // The request requires the note's number, which the inputs above
            // do not carry.
            set("NumeroNota", nota.NfseNumero);
            set("MotivoCancelamento", motivo);
            componente->Executar();
        } catch (...) {
            Msg(ntMsgErro, QStringLiteral("Não foi possível conectar ao sistema da prefeitura."));
            Msg(ntMsgInformacao, SnCancelarNoSitePrefeitura);
            // The current note is included, as its cancellation is not confirmed. The rethrow
            // skips ListasProvedor, but the notes confirmed earlier already have their database
            // update.
            ListarNotasRestantes(AArrayNotasCanceladas, i);
            throw;
        }
        const QString resposta = componente->Retorno();
        if (resposta.trimmed().isEmpty()) {
            Msg(ntMsgErro, QStringLiteral("Ocorreu um erro desconhecido na tentativa de cancelar a NFSe relativo ao RPS ") + nota.NumeroNS
                               + u' ' + nota.SerieNS + QStringLiteral(". Por favor tente novamente"));
            // The message above names the current note, so the list starts at the next one: with
            // five notes and a blank answer at index 2, it holds 3 and 4. Unlike the exception,
            // this break still reaches ListasProvedor.
            ListarNotasRestantes(AArrayNotasCanceladas, i + 1);
            break;
        }
        nXMLDocAux->LoadFromXML(resposta);
        QDir().mkpath(pasta.path());
        // Saved before the answer is judged, so a refusal is kept as well as a confirmation.
        // Number 12 of series A gives "DSF_CANCELAMENTO_RETORNO_12A.xml".
        nXMLDocAux->SaveToFile(pasta.filePath(QStringLiteral("DSF_CANCELAMENTO_RETORNO_") + nota.NumeroNS + nota.SerieNS
                                              + QStringLiteral(".xml")));
        const TnXmlNode raiz = nXMLDocAux->DocumentElement();
        const TnXmlNode lista = filhoDsf(raiz, "NotasCanceladas");
        // Success means a NotasCanceladas element with at least one child; an empty one counts as
        // a refusal. The request names one note, so the first child is the one read.
        if (!lista.IsNull() && !lista.ChildNodes().isEmpty()) {
            const QString codigo = filhoDsf(lista.ChildNodes(0), "CodigoVerificacao").Text();
            // The cancellation date is this machine's clock, not a date from the answer. The row
            // is found by the run's office and series, FCodigoEscrit and FSerieNS, with the note's
            // number; toInt gives 0 for a number that is not numeric.
            nDMSQLDataSet().ExecutarSQLDireto(
                QStringLiteral("update SERVICONOTACOMPLEM set NFSESTATUS = 2, NFSECANCELAMENTODATA = ?, NFSECODIGOVERIFCANCEL = ? "
                               "where CODIGOESCRIT = ? and SERIENS = ? and NUMERONS = ?"),
                {QDateTime::currentDateTime(), codigo, FCodigoEscrit, FSerieNS, nota.NumeroNS.toInt()});
            canceladas << nota;
        } else {
            TnMensagem& no = MsgTree().Add(ntMsgErro, QStringLiteral("Não foi possível efetuar o cancelamento da NFSe nº .")
                                                          + PegaDescNota(nota));
            for (const TnXmlNode& e : filhoDsf(raiz, "Erros").ChildNodes()) {
                // The first two children of each error are joined by position, not by name: "15"
                // and "Nota inexistente" give "15 - Nota inexistente". A missing child leaves its
                // side empty.
                const QList<TnXmlNode> f = e.ChildNodes();
                TnMsgTree::AddFilho(no, ntMsgErro, (f.size() > 0 ? f[0].Text() : QString()) + QStringLiteral(" - ")
                                                       + (f.size() > 1 ? f[1].Text() : QString()));
            }
        }
    }
    ListasProvedor(canceladas, semNumero);
}

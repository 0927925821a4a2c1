// The cancellation at IPM (systems 4 and 5) by files exchanged with the
// municipality's desktop program: one request per note in its input folder,
// one wait, then the answers of its output folder read.
//
// Settings (QSettings, changed by the administrator):
//  - "nfse/ipm/programa": the program's image name (default "ipmNFSeApp.exe");
//  - "nfse/servicos/IPM/pastaRetorno": the program's answers folder, its input
//    folder "entrada" beside it (TTarvoDPConsultarLoteRPS::PastaRetornoIPM,
//    the one exchange folder of the lot generation, query and cancellation);
//  - "nfse/ipm/esperaSegundos": the wait after writing requests (default 10).
#include "TarvoDPCancelarExcluirNotaFiscal_U.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPS_U.h"
#include "core/nExceptions.h"
#include "data/nSQLDataSet.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringConverter>
#include <QThread>

namespace {

// The text between the first start tag `nome` and its end tag, trimmed.
QString entreIpm(const QString& xml, const QString& nome)
{
    const QString ini = u'<' + nome + u'>';
    const int a = xml.indexOf(ini);
    if (a < 0) return QString();
    const int b = xml.indexOf(QStringLiteral("</") + nome + u'>', a + ini.size());
    return b < 0 ? QString() : xml.mid(a + ini.size(), b - a - ini.size()).trimmed();
}

} // namespace

void TTarvoDPCancelarExcluirNotaFiscal::CancelarNFSeArrayIPM(const TnNFSeArray& AArrayNotasCanceladas)
{
    QSettings cfg;
    if (!TTarvoDPConsultarLoteRPS::ProgramaIPMRodando()) {
        Msg(ntMsgErro, QStringLiteral("Para realizar o cancelamento das NFSe, você deve executar e logar no sistema Eletron."));
        return;
    }
    const QDir entrada(TTarvoDPConsultarLoteRPS::PastaEntradaIPM());
    const QDir retorno(TTarvoDPConsultarLoteRPS::PastaRetornoIPM());
    const QDir copias(FParPathRetornoNFSe);
    const int espera = cfg.value(QStringLiteral("nfse/ipm/esperaSegundos"), 10).toInt();
    const auto nome = [](const QString& n) { return QStringLiteral("Canc-NFSe-") + n + QStringLiteral(".xml"); };

    TnNFSeArray semNumero;
    bool escreveu = false;
    for (const TnNFSe& nota : AArrayNotasCanceladas) {
        if (nota.NfseNumero.isEmpty()) {
            semNumero << nota;
            continue;
        }
        const QFileInfo resposta(retorno.filePath(QStringLiteral("s_") + nome(nota.NfseNumero)));
        if (resposta.exists() && resposta.size() > 0) continue;
        QDir().mkpath(entrada.path());
        const QString pedido = entrada.filePath(nome(nota.NfseNumero));
        QFile f(pedido);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EnException(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(pedido));
        QStringEncoder latin1(QStringConverter::Latin1);
        const QByteArray texto = latin1(QStringLiteral("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><nfse><nf><numero>")
                                        + nota.NfseNumero + QStringLiteral("</numero><situacao>C</situacao></nf><prestador><cpfcnpj>")
                                        + nota.Cnpj + QStringLiteral("</cpfcnpj></prestador></nfse>"));
        // The copy is written from the text, before the request is complete:
        // the desktop program may take the request away as soon as it sees it.
        const QString copia = copias.filePath(QStringLiteral("IPM_") + nome(nota.NfseNumero));
        QFile::remove(copia);
        QFile c(copia);
        if (c.open(QIODevice::WriteOnly)) c.write(texto);
        c.close();
        f.write(texto);
        f.close();
        escreveu = true;
    }
    if (escreveu && espera > 0) QThread::msleep(static_cast<unsigned long>(espera) * 1000UL);

    for (const TnNFSe& nota : AArrayNotasCanceladas) {
        const QString n = nota.NfseNumero;
        if (n.isEmpty()) continue;
        const QString arq = retorno.filePath(QStringLiteral("s_") + nome(n));
        const QFileInfo info(arq);
        if (!info.exists()) {
            Msg(ntMsgAviso, QStringLiteral("Solicitação de cancelamento da NFSe nº ") + n
                                + QStringLiteral(" ainda não foi processada pelo sistema da prefeitura. Tente novamente mais tarde."));
            continue;
        }
        if (info.size() == 0) {
            Msg(ntMsgErro, QStringLiteral("Ocorreu um erro desconhecido durante o processamento da solicitação de cancelamento da NFSe nº ")
                               + n + QStringLiteral(". Tente novamente mais tarde."));
            continue;
        }
        nXMLDocAux->LoadFromFile(arq);
        const TnXmlNode raiz = nXMLDocAux->DocumentElement();
        const QString xml = raiz.IsNull() ? QString() : raiz.XML();
        TnMensagem* no = nullptr;
        if (!entreIpm(xml, QStringLiteral("numero_nfse")).isEmpty()) {
            const QString codigo = entreIpm(xml, QStringLiteral("cod_verificador_autenticidade"));
            nDMSQLDataSet().ExecutarSQLDireto(
                QStringLiteral("update SERVICONOTACOMPLEM set NFSESTATUS = 2, NFSECANCELAMENTODATA = ?, NFSECODIGOVERIFCANCEL = ? "
                               "where CODIGOESCRIT = ? and SERIENS = ? and NUMERONS = ?"),
                {QDateTime::currentDateTime(), codigo, FCodigoEscrit, FSerieNS, nota.NumeroNS.toInt()});
            no = &MsgTree().Add(ntMsgConfirmacao, QStringLiteral("NFSe nº ") + n + QStringLiteral(" (RPS \"") + nota.SerieNS + u' '
                                                      + nota.NumeroNS
                                                      + QStringLiteral("\") foi cancelado pelo sistema da prefeitura com sucesso."));
        } else {
            no = &MsgTree().Add(ntMsgErro, QStringLiteral("Houveram problemas ao tentar cancelar a NFSe nº ") + n);
            const TnXmlNode primeiro = raiz.IsNull() ? TnXmlNode() : raiz.ChildNodes(0);
            if (!primeiro.IsNull())
                for (const TnXmlNode& m : primeiro.ChildNodes()) TnMsgTree::AddFilho(*no, ntMsgInformacao, m.Text());
        }
        QFile::remove(arq);
        const QString copia = copias.filePath(QStringLiteral("IPM_s_") + nome(n));
        nXMLDocAux->SaveToFile(copia);
        TnMsgTree::AddFilho(*no, ntMsgInformacao, QStringLiteral("Para mais informações consulte o arquivo ") + copia);
    }
    ListasProvedor({}, semNumero);
}

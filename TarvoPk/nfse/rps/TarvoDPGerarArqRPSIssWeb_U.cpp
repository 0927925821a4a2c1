/*
 * Sends an RPS document to a SOAP service inside a body that also carries user and password, and
 * reads the issued NFS-e from the answer. TemplateEnvio supplies that body to both ChamarAssinar,
 * which signs within it, and CriarWsdlServicoEnviar, which sends with it, so both see the same
 * structure. ExtrairDadosRetornoEnvio then turns the answer into messages or into one generated
 * NFS-e. The lot number in FParLote ties the request to its answer file.
 */
#include "nfse/rps/TarvoDPGerarArqRPSIssWeb_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoCancelarNfseIssWeb_U.h"
#include "nfse/TarvoWsdlGenerico_U.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPS_U.h"
#include "nfse/nWsdlMunicipal.h"
#include "xml/nSoapUtils.h"
#include "xml/nXmlUtils.h"
#include <QDir>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSIssWeb);

QString TTarvoDPGerarArqRPSIssWeb::TemplateEnvio(const QString& usuario, const QString& senha)
{
    // The placeholder stays in the text for the caller to fill. User and password are escaped
    // because a character such as "&" or "<" in them would break the XML.
    return QStringLiteral("<ws:gerarNfse xmlns:ws=\"") + NamespaceServicoIssWeb() + QStringLiteral("\">{{template}}<username>") +
           EscaparXml(usuario) + QStringLiteral("</username><password>") + EscaparXml(senha) +
           QStringLiteral("</password></ws:gerarNfse>");
}

// Signs the declaration while it sits in the full envelope, so that the namespaces in scope are
// those of the request. The credentials can be empty here because they stand beside the document,
// not in it. The qualified call in the lambda reaches the base class; an unqualified one would
// come back to this override.
QString TTarvoDPGerarArqRPSIssWeb::ChamarAssinar(const QString& ALote, const QString& ACertificado)
{
    QString corpo = TemplateEnvio(QString(), QString());
    corpo.replace(QStringLiteral("{{template}}"), ALote);
    return AssinarNaRequisicao(ALote, TnSoapUtils::EnveloparParaSoapPadrao(corpo), [&](const QString& requisicao) {
        return TTarvoGeradorAbrasfConfiguravel::ChamarAssinar(requisicao, ACertificado);
    });
}

std::unique_ptr<TWsdlServico> TTarvoDPGerarArqRPSIssWeb::CriarWsdlServicoEnviar()
{
    const int escrit = FParCodigoEscrit;
    // The password comes deciphered, which also masks it in every log.
    const QString senha = TnUtilNFSE::PegarCfgNfsePorEscrit(escrit).SenhaWebService();
    const QString usuario = TnUtilNFSE::VarNfse(QStringLiteral("Usuario"), escrit, false);
    // The name given here must keep matching the "Envio_Lote_%1_response.xml" that
    // ExtrairDadosRetornoEnvio quotes in its error.
    return std::make_unique<TWsdlServicoGenerico>(
        TnUtilNFSE::VarNfse(QStringLiteral("URLEnvio"), escrit, false),
        TnUtilNFSE::VarNfse(QStringLiteral("SoapActionEnvio"), escrit, false), TemplateEnvio(usuario, senha),
        TnUtilNFSE::VarNfse(QStringLiteral("ElementoRespostaEnvio"), escrit, false),
        QStringLiteral("Envio_Lote_") + QString::number(FParLote), FCertificado, FParPath, false);
}

void TTarvoDPGerarArqRPSIssWeb::ExtrairDadosRetornoEnvio(TRetornoWS& AResult, TnXMLDocument& AXmlDocAux)
{
    const TnXmlNode raiz = AXmlDocAux.DocumentElement();
    const TnXmlNode lista = TnUtilNFSE::PegarNodePorNome(raiz, QStringLiteral("ListaMensagemRetorno"));
    // A list with content ends the reading before Sucesso is set, even if NFS-e data follows. An
    // empty list is ignored.
    if (!lista.IsNull() && lista.ChildCount() > 0) {
        for (const TnXmlNode& m : lista.ChildNodes())
            if (m.ChildCount() > 0) AResult.Mensagens << TnUtilNFSE::MontarMensagemRetornoPadraoAbrasf(m);
        return;
    }
    TnXmlNode nos[4];
    // "Numero" is searched from the root and must be the NFS-e's own, which holds only while it
    // comes ahead of the one inside IdentificacaoRps. The RPS number is looked up within that node
    // instead.
    const char* nomes[4] = {"IdentificacaoRps", "CodigoVerificacao", "DataEmissao", "Numero"};
    for (int i = 0; i < 4; ++i) {
        nos[i] = TnUtilNFSE::PegarNodePorNome(raiz, QString::fromLatin1(nomes[i]));
        // The first missing element ends the method, so no partly filled NFS-e is returned.
        if (nos[i].IsNull()) {
            const QString arquivo =
                QDir(FParPath).filePath(QStringLiteral("Envio_Lote_%1_response.xml").arg(FParLote));
            AResult.Mensagens << SnIssWebRespostaIncompleta.arg(arquivo, QString::fromLatin1(nomes[i]));
            return;
        }
    }
    const auto texto = [](const TnXmlNode& no, const char* nome) {
        const TnXmlNode n = TnUtilNFSE::PegarNodePorNome(no, QString::fromLatin1(nome));
        return n.IsNull() ? QString() : n.Text().trimmed();
    };
    AResult.Sucesso = true;
    AResult.Protocolo = QStringLiteral(" ");
    AResult.NumeroLote = FParLote;
    TNFSeGerada n;
    n.CodigoEscrit = QString::number(FParCodigoEscrit);
    n.NumeroRps = texto(nos[0], "Numero");
    n.SerieRps = texto(nos[0], "Serie");
    n.Status = QStringLiteral("1");
    n.CodigoVerificacao = nos[1].Text().trimmed();
    // For example "2024-03-05T10:20:30" becomes "05.03.2024 10.20.30".
    const QDateTime emissao = TnUtilNFSE::DateTimeXMLToDateTime(nos[2].Text().trimmed());
    // An unreadable date is kept as read: the complement write reports it.
    n.DataEmissao = emissao.isValid() ? emissao.toString(QStringLiteral("dd.MM.yyyy HH.mm.ss")) : nos[2].Text().trimmed();
    n.NumeroNfse = nos[3].Text().trimmed();
    AResult.NFSeGeradas << n;
}

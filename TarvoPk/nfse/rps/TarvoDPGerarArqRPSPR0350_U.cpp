/*
 * Adapts an inherited ABRASF lot to one municipality: the id's name, the taxation code, the
 * namespaces, the signing and the reading of the answer. Namespaces are changed in the serialized
 * text, after the document is complete, so the inherited steps keep working with the usual ABRASF
 * namespace. The signing and sending steps take the lot after that change.
 */
#include "nfse/rps/TarvoDPGerarArqRPSPR0350_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "nfse/TarvoWsdlPR0350_U.h"
#include "nfse/nClienteSoap.h"
#include "nfse/nUtilNFSE.h"
#include "xml/nXmlUtils.h"
#include <QDir>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSPR0350);

QString NamespacePR0350(const QString& caminho)
{
    // The path is appended as it stands, so it must begin with its own slash.
    return ConfiguracaoServicoNfse(SnChavePR0350HostNamespaces, QStringLiteral("http://nfse.pr0350.invalid")) + caminho;
}

std::unique_ptr<TWsdlServico> TTarvoDPGerarArqRPSPR0350::CriarWsdlServicoEnviar()
{
    return std::make_unique<TWsdlServicoEnviarPR0350>(
        TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit).ExtrairURLDaCfgNfse(QStringLiteral("URLEnvio"), false),
        QStringLiteral("Envio_Lote_") + QString::number(FParLote), FParPath, false);
}

void TTarvoDPGerarArqRPSPR0350::InicializarVariaveis()
{
    TTarvoDPGerarArqRPSAbrasfWS::InicializarVariaveis();
    // Set after the inherited initialisation, which could otherwise put its own name back.
    FNomeElementoId = QStringLiteral("Id");
}

void TTarvoDPGerarArqRPSPR0350::CriarTagsServico()
{
    // Runs first because the last line here rewrites an element inside the Servico block.
    TTarvoDPGerarArqRPSAbrasfWS::CriarTagsServico();
    const TnValorRps<QString>& codigo = Complemento().CodigoTribMunicServico;
    if (codigo.Nulo) RelatarProblemaGeracaoRPS(SnPR0350SemCodigoTributacao, true);
    const QString reduzido = LimparStrToAlphaNumeric(codigo.Texto());
    // The length is taken after the reduction, so "12.345.678-9" passes as "123456789".
    if (reduzido.size() != 9) RelatarProblemaGeracaoRPS(SnPR0350CodigoTributacaoInvalido.arg(codigo.Texto()), true);
    FNodeInfRps.ChildNodes(QStringLiteral("Servico")).ChildNodes(QStringLiteral("CodigoTributacaoMunicipio")).SetText(reduzido);
}

void TTarvoDPGerarArqRPSPR0350::GravarLoteEmArquivo()
{
    if (!FNaoLimparNoVazio) TnXmlUtils::LimparNoVazio(FXmlDocument->DocumentElement());
    QString xml = FXmlDocument->XML();
    const auto primeira = [&xml](const QString& de, const QString& para) {
        const qsizetype i = xml.indexOf(de);
        if (i >= 0) xml.replace(i, de.size(), para);
    };
    // Only the first occurrence changes, which is the root's declaration at the top of the text.
    primeira(NamespaceAbrasf(), NamespacePR0350(QStringLiteral("/servico_enviar_lote_rps_envio_v03.xsd")));
    const QString tipos = QStringLiteral(" xmlns=\"") + NamespacePR0350(QStringLiteral("/tipos_v03.xsd")) + u'"';
    // Each tag is matched without its ">" and only once, so "<Cnpj>" becomes "<Cnpj xmlns=...>"
    // for the lot's own element. Cnpj and InscricaoMunicipal come again inside the RPS, and those
    // stay unchanged because ListaRps follows the lot's fields.
    for (const char* filho : {"NumeroLote", "Cnpj", "InscricaoMunicipal", "QuantidadeRps", "ListaRps"}) {
        const QString tag = QStringLiteral("<") + QString::fromLatin1(filho);
        primeira(tag, tag + tipos);
    }
    // Changes the declaration alone; the saving below does the encoding, and the two have to
    // agree.
    primeira(QStringLiteral("=\"UTF-16"), QStringLiteral("=\"UTF-8"));
    TnUtilNFSE::SalvarArquivoComoUTF8(xml, FNomeArquivoLoteRPS);
}

QString TTarvoDPGerarArqRPSPR0350::ChamarAssinar(const QString& ALote, const QString& ACertificado)
{
    return AssinarLote(ALote, ACertificado, true, QString());
}

TRetornoWS TTarvoDPGerarArqRPSPR0350::MontarRetorno(const QString& AResposta)
{
    TRetornoWS r;
    r.NumeroLote = FParLote;
    nXMLDocAux.LoadFromXML(AResposta, QStringLiteral("resposta do envio"));
    const TnXmlNode raiz = nXMLDocAux.DocumentElement();
    const TnXmlNode lista = TnXmlUtils::SelectNode(raiz, TnXmlUtils::X(QStringLiteral("ListaMensagemRetorno")));
    // A list without children does not count as a refusal, and the answer is then read as a
    // success.
    if (!lista.IsNull() && lista.ChildCount() > 0) {
        for (const TnXmlNode& m : lista.ChildNodes()) {
            // Passes over nodes with nothing inside, which would add a blank message.
            if (m.ChildCount() == 0) continue;
            QStringList partes;
            for (const TnXmlNode& f : m.ChildNodes()) partes << f.Text();
            r.Mensagens << partes.join(QStringLiteral(" - "));
        }
    } else {
        const TnXmlNode protocolo = TnXmlUtils::SelectNode(raiz, TnXmlUtils::X(QStringLiteral("Protocolo")));
        const TnXmlNode recebimento = TnXmlUtils::SelectNode(raiz, TnXmlUtils::X(QStringLiteral("DataRecebimento")));
        const QString arquivo = QDir(FParPath).filePath(QStringLiteral("Envio_Lote_%1_response.xml").arg(FParLote));
        // Tested in turn, so an answer lacking both elements reports only Protocolo.
        if (protocolo.IsNull() || protocolo.Text().trimmed().isEmpty())
            r.Mensagens << SnPR0350RespostaIncompleta.arg(arquivo, QStringLiteral("Protocolo"));
        else if (recebimento.IsNull())
            r.Mensagens << SnPR0350RespostaIncompleta.arg(arquivo, QStringLiteral("DataRecebimento"));
        else {
            r.Sucesso = true;
            r.Protocolo = protocolo.Text().trimmed();
            r.DataRecebimento = TnUtilNFSE::DateTimeXMLToDateTime(recebimento.Text().trimmed());
        }
    }
    // The first message also stands as the single text of the result.
    if (!r.Mensagens.isEmpty()) r.Mensagem = r.Mensagens.first();
    r.ArquivoRetorno = FParPath + QStringLiteral("EnviarLoteRPS_") + QString::number(FParLote) + QStringLiteral("_response.xml");
    // The nodes read above belong to this document, so it is emptied only after their texts are in
    // r.
    nXMLDocAux.Clear();
    return r;
}

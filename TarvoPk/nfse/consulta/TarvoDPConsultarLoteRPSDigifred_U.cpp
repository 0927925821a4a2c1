/*
 * Reads the Digifred lot answer in a fixed order of precedence: lot messages, then general
 * messages, then the list of NFS-e. The first list found settles the outcome, and only an answer
 * that reaches the NFS-e is marked as a success and saved to the destination folder.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRPSDigifred_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoWsdlDigifred_U.h"
#include "xml/nXmlUtils.h"
#include <QDir>
#include <QRegularExpression>

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRPSDigifred);

std::unique_ptr<TWsdlServico> TTarvoDPConsultarLoteRPSDigifred::PegarWsdlServicoConsultarLote()
{
    return std::make_unique<TWsdlServicoConsultarDigifred>(
        FUrlConsulta, QStringLiteral("Consulta_Situacao_Lote_") + QString::number(FParNumeroLoteRPS), FParPastaDestino, false);
}

namespace {

// The lines of a lot's messages: an IdentificacaoRps starts one ("<series>
// <number>"), every other element adds " - " and its text; a MensagemRetorno
// that wraps them is read the same way.
void LinhasDasMensagensDoLote(const TnXmlNode& pai, QStringList& linhas)
{
    // The list of lines is shared with the recursive call, so an element found after a wrapper
    // still continues the last line. An RPS of series 1 and number 25 followed by the texts "E10"
    // and "Invalid" gives "1 25 - E10 - Invalid".
    for (const TnXmlNode& f : pai.ChildNodes()) {
        if (f.LocalName() == QLatin1String("IdentificacaoRps")) {
            const TnXmlNode serie = TnXmlUtils::PegarNodePorNome(f, QStringLiteral("Serie"));
            const TnXmlNode numero = TnXmlUtils::PegarNodePorNome(f, QStringLiteral("Numero"));
            linhas << (serie.IsNull() ? QString() : serie.Text()) + u' ' + (numero.IsNull() ? QString() : numero.Text());
        } else if (!TnXmlUtils::PegarNodePorNome(f, QStringLiteral("IdentificacaoRps")).IsNull()) {
            // An element that holds an IdentificacaoRps further down is a wrapper: its children
            // are read one by one, so each RPS gets its own line.
            LinhasDasMensagensDoLote(f, linhas);
        } else if (linhas.isEmpty()) {
            // Text that comes before any IdentificacaoRps has no line to join, so it starts one;
            // last() needs a list that is not empty.
            linhas << f.Text();
        } else {
            linhas.last() += QStringLiteral(" - ") + f.Text();
        }
    }
}

} // namespace

TRetornoWS TTarvoDPConsultarLoteRPSDigifred::MontarRetornoWSConsultaLote(const QString& AXml)
{
    TRetornoWS r;
    const TnXmlNode raiz = CarregarResposta(AXml);
    const TnXmlNode errosLote = TnXmlUtils::PegarNodePorNome(raiz, QStringLiteral("ListaMensagemRetornoLote"));
    if (!errosLote.IsNull()) {
        r.Mensagem = SnLoteDetectouProblemas;
        LinhasDasMensagensDoLote(errosLote, r.Mensagens);
        return r;
    }
    const TnXmlNode erros = TnXmlUtils::PegarNodePorNome(raiz, QStringLiteral("ListaMensagemRetorno"));
    if (!erros.IsNull()) {
        r.Mensagem = SnLoteDetectouProblemas;
        for (const TnXmlNode& m : erros.ChildNodes()) r.Mensagens << TnUtilNFSE::MontarMensagemRetornoPadraoAbrasf(m);
        return r;
    }
    TnXmlNode resposta = TnXmlUtils::PegarNodePorNome(raiz, QStringLiteral("ConsultarLoteRpsResposta"));
    // The answer may come under either of two element names, and ListaNfse is then searched only
    // below the one found.
    if (resposta.IsNull()) resposta = TnXmlUtils::PegarNodePorNome(raiz, QStringLiteral("ConsultarLoteRpsResult"));
    const TnXmlNode lista = resposta.IsNull() ? TnXmlNode() : TnXmlUtils::PegarNodePorNome(resposta, QStringLiteral("ListaNfse"));
    if (lista.IsNull()) {
        r.Mensagem = SnLoteDetectouProblemas;
        r.Mensagens << SnLoteSemInformacoes;
        return r;
    }
    r.Sucesso = true;
    for (const TnXmlNode& comp : lista.ChildNodes()) {
        TNFSeGerada n;
        // Entries that LerCompNfse does not accept are left out, so the count in the message
        // covers only the NFS-e actually read.
        if (LerCompNfse(comp, n)) r.NFSeGeradas << n;
    }
    r.Mensagem = SnLoteConfirmouNFSe.arg(r.NFSeGeradas.size());
    // The answer as it came, in UTF-8 whatever its declaration said.
    QString texto = AXml;
    // Captures everything up to the opening quote of the encoding, so only the name after it is
    // replaced: encoding="ISO-8859-1" becomes encoding="UTF-8". The file is written in UTF-8, and
    // a parser trusting the old name would misread accented letters. A declaration without an
    // encoding stays as it is.
    static const QRegularExpression declarada(QStringLiteral(R"(^(\s*<\?xml[^>]*encoding=["'])[^"']*)"));
    texto.replace(declarada, QStringLiteral("\\1UTF-8"));
    // Lot 12 gives "NFSe_geradas_Lote_12.xml", the same path each time that lot is confirmed.
    TnUtilNFSE::SalvarArquivoComoUTF8(
        texto, QDir(FParPastaDestino).filePath(QStringLiteral("NFSe_geradas_Lote_") + QString::number(FParNumeroLoteRPS) +
                                               QStringLiteral(".xml")));
    return r;
}

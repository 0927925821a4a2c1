/*
 * Builds the FissLex lot request as text and reads its answer, messages first and NFS-e second.
 * The office data and protocol must be loaded before the request is built, and the original series
 * is needed again when the answer is read.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRPSFissLex_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoWsdlFissLex_U.h"
#include "nfse/nWsdlMunicipal.h"
#include "xml/nXmlUtils.h"

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRPSFissLex);

QString TTarvoDPConsultarLoteRPSFissLex::MontarXMLConsultaLote()
{
    // The root makes FISS-LEX the default namespace, which Consultarloterpsenvio inherits; the
    // empty xmlns on Prestador and Protocolo takes them and their children out of it.
    return QStringLiteral("<WS_ConsultaLoteRps.Execute xmlns=\"FISS-LEX\"><Consultarloterpsenvio><Prestador xmlns=\"\"><Cnpj>") +
           EscaparXml(FCnpjEscrit) + QStringLiteral("</Cnpj><InscricaoMunicipal>") + EscaparXml(FInscrMunicEscrit) +
           QStringLiteral("</InscricaoMunicipal></Prestador><Protocolo xmlns=\"\">") + EscaparXml(FProtocolo) +
           QStringLiteral("</Protocolo></Consultarloterpsenvio></WS_ConsultaLoteRps.Execute>");
}

std::unique_ptr<TWsdlServico> TTarvoDPConsultarLoteRPSFissLex::PegarWsdlServicoConsultarLote()
{
    return std::make_unique<TWsdlServicoConsultarLoteFissLex>(
        FUrlConsulta, QStringLiteral("Consulta_Lote_") + QString::number(FParNumeroLoteRPS), FParPastaDestino, false);
}

TRetornoWS TTarvoDPConsultarLoteRPSFissLex::MontarRetornoWSConsultaLote(const QString& AXml)
{
    TRetornoWS r;
    const QString elemento = QStringLiteral("WS_ConsultaLoteRps.ExecuteResponse");
    const TnXmlNode resposta = TnXmlUtils::PegarNodePorNome(CarregarResposta(AXml), elemento);
    if (resposta.IsNull()) return RespostaSemElemento(elemento);
    const auto texto = [](const TnXmlNode& no, const char* nome) {
        const TnXmlNode n = TnXmlUtils::PegarNodePorNome(no, QString::fromLatin1(nome));
        return n.IsNull() ? QString() : n.Text();
    };
    const TnXmlNode mensagens = TnXmlUtils::PegarNodePorNome(resposta, QStringLiteral("Listamensagemretorno"));
    // An empty Listamensagemretorno is not a refusal, so reading goes on to the NFS-e.
    if (!mensagens.IsNull() && mensagens.ChildCount() > 0) {
        r.Mensagem = SnLoteDetectouProblemas;
        // Entries without children are skipped. A missing part keeps its place in the line: code
        // "E10" and text "Invalid" without a correction give "E10 - Invalid - ".
        for (const TnXmlNode& m : mensagens.ChildNodes())
            if (m.ChildCount() > 0)
                r.Mensagens << QStringList{texto(m, "Codigo"), texto(m, "Mensagem"), texto(m, "Correcao")}.join(QStringLiteral(" - "));
        return r;
    }
    // Replaces the whole result, including its success and messages; when it brings no NFS-e, the
    // loop below does nothing.
    r = LerListaNfse(resposta);
    // The invoices are found by their own series, whatever series the lot carried.
    for (TNFSeGerada& n : r.NFSeGeradas) n.SerieRps = FSerieRPSOriginal;
    return r;
}

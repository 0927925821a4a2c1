/*
 * Builds the Pronim version 2 lot request, creates its service object and reads the answer. The
 * inherited run asks for the service first, then the request text, and finally hands the answer to
 * MontarRetornoWSConsultaLote. That method gives LerRespostaLote a
 * TConsultadorLoteRPSPronimVersao2, whose overrides decide how one message and one NFS-e are read.
 * Service and reader both point at the query's own nXMLDocument1, so neither may outlive the
 * query.
 */
#include "nfse/consulta/TarvoConsultarLoteRPSPronimVersao2_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoWSDLPronimVersao2_U.h"
#include "nfse/rps/TarvoGeradorAbrasf2_U.h"
#include "xml/nXmlConversores.h"
#include "xml/nXmlUtils.h"

N_REGISTRAR_CLASSE(TTarvoConsultarLoteRPSPronimVersao2);

// ==== the reader

namespace {
// The text of the first child of `no` whose local name is `nome`; empty when none.
QString TextoDoFilhoPorNome(const TnXmlNode& no, const char* nome)
{
    // Accepting a null node lets callers pass the result of a failed search directly and get empty
    // text. Only direct children are compared, never deeper descendants.
    if (no.IsNull()) return QString();
    for (const TnXmlNode& f : no.ChildNodes())
        if (f.LocalName() == QLatin1String(nome)) return f.Text();
    return QString();
}
} // namespace

void TConsultadorLoteRPSPronimVersao2::AdicionarMensagemRetorno(const TnXmlNode& no, TRetornoWS& r)
{
    // A message of fewer than three children gives what it has: its second
    // child, else its only one.
    QStringList partes;
    // With children "E1", "Data inválida" and "Corrija a data" the text is "Data inválida -
    // Corrija a data"; the first child is used only when neither of the others exists.
    for (int i : {1, 2})
        if (const TnXmlNode f = no.ChildNodes(i); !f.IsNull()) partes << f.Text();
    if (partes.isEmpty()) partes << no.ChildNodes(0).Text();
    r.Mensagens << partes.join(QStringLiteral(" - "));
}

TnXmlNode TConsultadorLoteRPSPronimVersao2::IdentificacaoRps(const TnXmlNode& infNfse)
{
    // Follows the full path down from InfNfse, so an IdentificacaoRps placed elsewhere is not what
    // this asks for. Being virtual, it lets a derived reader change the path without touching
    // AdicionarNfseGerada.
    return TnXmlUtils::SelectNode(infNfse, TnXmlUtils::X({QStringLiteral("DeclaracaoPrestacaoServico"),
                                                          QStringLiteral("InfDeclaracaoPrestacaoServico"),
                                                          QStringLiteral("Rps"), QStringLiteral("IdentificacaoRps")},
                                                         true));
}

void TConsultadorLoteRPSPronimVersao2::AdicionarNfseGerada(const TnXmlNode& infNfse, TRetornoWS& r)
{
    const auto texto = TextoDoFilhoPorNome;
    TNFSeGerada& g = r.NFSeGeradas.last();
    g.Status = QStringLiteral("1");
    // Looking at direct children matters here: InfNfse and its nested IdentificacaoRps both have a
    // Numero, and this one must be the NFS-e's own.
    g.NumeroNfse = texto(infNfse, "Numero");
    g.CodigoVerificacao = texto(infNfse, "CodigoVerificacao");
    const QDateTime emissao = DateTimeXMLToDateTime(texto(infNfse, "DataEmissao"));
    // An unreadable date becomes empty text, while a valid one is written with slashes and colons,
    // as in "03/05/2024 10:20:30".
    g.DataEmissao = emissao.isValid() ? emissao.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
    const TnXmlNode rps = IdentificacaoRps(infNfse);
    // Without an IdentificacaoRps both fields stay empty and the NFS-e is still kept.
    g.NumeroRps = texto(rps, "Numero");
    g.SerieRps = texto(rps, "Serie");
}

// ==== the query

QString TTarvoConsultarLoteRPSPronimVersao2::MontarXMLConsultaLote()
{
    return QStringLiteral("<ConsultarLoteRpsEnvio><Prestador><CpfCnpj><Cnpj>") + FCnpjEscrit.toHtmlEscaped() +
           QStringLiteral("</Cnpj></CpfCnpj><InscricaoMunicipal>") + FInscrMunicEscrit.toHtmlEscaped() +
           QStringLiteral("</InscricaoMunicipal></Prestador><Protocolo>") + FProtocolo.toHtmlEscaped() +
           QStringLiteral("</Protocolo></ConsultarLoteRpsEnvio>");
}

std::unique_ptr<TWsdlServico> TTarvoConsultarLoteRPSPronimVersao2::PegarWsdlServicoConsultarLote()
{
    const TnPerfilGeradorRps* perfil = PerfilGeradorRps(TnUtilNFSE::PegarSistemaNFSeEscritorio(FParCodigoEscrit));
    // The header version is the one in the generator row; an office whose system has no row, or a
    // row holding 0, gets 2.
    auto s = std::make_unique<TWsdlServicoConsultarPronimVersao2>(
        FUrlConsulta, QStringLiteral("Consulta_Lote_") + QString::number(FParNumeroLoteRPS), FParPastaDestino, false,
        perfil && perfil->VersaoCabecalho ? perfil->VersaoCabecalho : 2);
    s->XmlDoc = &nXMLDocument1;
    return s;
}

TRetornoWS TTarvoConsultarLoteRPSPronimVersao2::LerRespostaLote(TConsultadorLoteRPSPronimVersao2& ALeitor,
                                                                 const QString& AXml, const QString& ANomeLista)
{
    // PrepararLeitor copies the current answer file name, lot and folder into the reader, so it
    // must run before the answer is read and after FArquivoResposta has been set.
    PrepararLeitor(ALeitor);
    return ALeitor.MontarRetornoWSConsultaLote(AXml, ANomeLista);
}

TRetornoWS TTarvoConsultarLoteRPSPronimVersao2::MontarRetornoWSConsultaLote(const QString& AXml)
{
    TConsultadorLoteRPSPronimVersao2 leitor;
    return LerRespostaLote(leitor, AXml, QStringLiteral("ListaMensagemRetornoLote"));
}

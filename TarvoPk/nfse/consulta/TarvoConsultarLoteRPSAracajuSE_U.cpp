/*
 * Runs a two-step lot query in which the situation answer decides whether the lot itself is
 * requested. Both steps share the address, the certificate and the office and protocol data held
 * by the object, so these are loaded before a service is created. The requests have the same body
 * under different root names, and the lot answer is tidied before the inherited reading.
 */
#include "nfse/consulta/TarvoConsultarLoteRPSAracajuSE_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoWsdlAracajuSE_U.h"
#include "nfse/nWsdlMunicipal.h"

N_REGISTRAR_CLASSE(TTarvoConsultarLoteRPSAracajuSE);

TnXmlNode TConsultadorLoteRPSAracajuSE::IdentificacaoRps(const TnXmlNode& infNfse)
{
    // Looks at direct children only and compares local names, so a namespace prefix does not
    // matter. Without a match the caller gets an empty node.
    for (const TnXmlNode& f : infNfse.ChildNodes())
        if (f.LocalName() == QLatin1String("IdentificacaoRps")) return f;
    return TnXmlNode();
}

void TTarvoConsultarLoteRPSAracajuSE::Consultar()
{
    CarregarParametros();
    PegarDadosConsulta();
    // Needs the office code, so the parameters must be loaded first.
    FUrlConsulta = TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit).ExtrairURLDaCfgNfse(QStringLiteral("URLConsulta"), false);
    // A certificate already present is kept, which avoids choosing again when the same object
    // queries twice.
    if (FCertificado.isEmpty()) FCertificado = TnUtilNFSE::PegarCertificado();
    if (!ConsultarSituacaoLoteValida()) return;
    ConsultarLoteEReportar();
}

bool TTarvoConsultarLoteRPSAracajuSE::ConsultarSituacaoLoteValida()
{
    const std::unique_ptr<TWsdlServico> s = PegarWsdlServicoConsultarSituacaoLote();
    const QString resposta = s->ChamarAndLog(MontarXMLConsultaSituacaoLote());
    FArquivoResposta = s->PegarNomeArqLogResponse();
    TRetornoWS r = MontarRetornoWSSituacao(resposta);
    r.ArquivoRetorno = FArquivoResposta;
    // A failed answer is reported before its situation is considered, because the situation means
    // nothing without success.
    if (!r.Sucesso) {
        MostrarMensagemNaTree(r.Mensagem, ntMsgErro, r.Mensagens);
        return false;
    }
    // Situations 1 and 2 stop the query with a message; another value, such as 3 or 4, lets the
    // lot be requested.
    if (r.Situacao == 1 || r.Situacao == 2) {
        MostrarMensagemNaTree(QStringLiteral("Lote ainda não processado."), ntMsgErro, r.Mensagens);
        return false;
    }
    return true;
}

namespace {
// A request of the municipality: `elemento` with the office's CNPJ and
// registration and the lot's protocol, each escaped.
QString RequisicaoAracajuSE(const QString& elemento, const QString& cnpj, const QString& im, const QString& protocolo)
{
    // The registration element is written even when empty. Values are appended outside the
    // placeholder calls, so a percent sign in them stays literal.
    return QStringLiteral("<%1 xmlns=\"%2\" xmlns:xsi=\"%3\" >").arg(elemento, SnNamespaceLoteAracajuSE, SnNsXsi) +
           QStringLiteral("<Prestador><Cnpj>") + cnpj.toHtmlEscaped() + QStringLiteral("</Cnpj><InscricaoMunicipal>") +
           im.toHtmlEscaped() + QStringLiteral("</InscricaoMunicipal></Prestador><Protocolo>") + protocolo.toHtmlEscaped() +
           QStringLiteral("</Protocolo></%1>").arg(elemento);
}
} // namespace

QString TTarvoConsultarLoteRPSAracajuSE::MontarXMLConsultaSituacaoLote()
{
    return RequisicaoAracajuSE(QStringLiteral("ConsultarSituacaoLoteRpsEnvio"), FCnpjEscrit, FInscrMunicEscrit, FProtocolo);
}

QString TTarvoConsultarLoteRPSAracajuSE::MontarXMLConsultaLote()
{
    return RequisicaoAracajuSE(QStringLiteral("ConsultarLoteRpsEnvio"), FCnpjEscrit, FInscrMunicEscrit, FProtocolo);
}

std::unique_ptr<TWsdlServico> TTarvoConsultarLoteRPSAracajuSE::PegarWsdlServicoConsultarSituacaoLote()
{
    // Takes the address and certificate that Consultar stored, so it depends on that having run.
    auto s = std::make_unique<TWsdlServicoConsultarSituacaoAracajuSE>(
        FUrlConsulta, QStringLiteral("Consulta_Situacao_Lote_") + QString::number(FParNumeroLoteRPS), FParPastaDestino,
        FCertificado);
    s->FXmlDoc = &nXMLDocument1;
    return s;
}

std::unique_ptr<TWsdlServico> TTarvoConsultarLoteRPSAracajuSE::PegarWsdlServicoConsultarLote()
{
    auto s = std::make_unique<TWsdlServicoConsultarAracajuSE>(
        FUrlConsulta, QStringLiteral("Consulta_Lote_") + QString::number(FParNumeroLoteRPS), FParPastaDestino, FCertificado);
    s->FXmlDoc = &nXMLDocument1;
    return s;
}

TRetornoWS TTarvoConsultarLoteRPSAracajuSE::MontarRetornoWSConsultaLote(const QString& AXml)
{
    QString xml = AXml;
    // Removes pairs of line breaks, not single ones: three in a row leave one. It works on a copy
    // because the parameter is const.
    xml.replace(QStringLiteral("\n\n"), QString());
    TConsultadorLoteRPSAracajuSE leitor;
    return LerRespostaLote(leitor, xml, QStringLiteral("ListaMensagemRetorno"));
}

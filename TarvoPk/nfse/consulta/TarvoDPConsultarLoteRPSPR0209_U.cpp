/*
 * Runs a lot query with a client certificate, which Consultar makes sure of before the base class
 * builds the request, sends it and has the answer read by LerConsultaLote.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRPSPR0209_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoWsdlPR0209_U.h"
#include "nfse/nWsdlMunicipal.h"
#include "xml/nXmlConversores.h"

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRPSPR0209);

void TTarvoDPConsultarLoteRPSPR0209::Consultar()
{
    // A certificate handed in by the caller is kept. This has to come before the inherited call,
    // during which the client takes its copy.
    if (FCertSelecionado.isEmpty()) FCertSelecionado = PegarCert();
    TTarvoDPConsultarLoteRPSAbrasf2::Consultar();
}

QString TTarvoDPConsultarLoteRPSPR0209::MontarXMLConsultaLote()
{
    // Only the value 2 gives Cnpj; any other, such as 1, gives Cpf. FCnpjEscrit holds the document
    // in both cases.
    const QString tipo = FTipoInscrEscrit == 2 ? QStringLiteral("Cnpj") : QStringLiteral("Cpf");
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConsultarLoteRpsEnvio xmlns=\"") + SnNsAbrasfSchema +
           QStringLiteral("\" xmlns:xsi=\"") + SnNsXsi + QStringLiteral("\" xsi:schemaLocation=\"") + SnNsAbrasfSchema +
           QStringLiteral(" nfse_v2.01.xsd\"><Prestador><CpfCnpj><") + tipo + u'>' + EscaparXml(FCnpjEscrit) +
           QStringLiteral("</") + tipo + QStringLiteral("></CpfCnpj></Prestador><Protocolo>") + EscaparXml(FProtocolo) +
           QStringLiteral("</Protocolo></ConsultarLoteRpsEnvio>");
}

std::unique_ptr<TWsdlServico> TTarvoDPConsultarLoteRPSPR0209::PegarWsdlServicoConsultarLote()
{
    auto s = std::make_unique<TWsdlServicoConsultarLotePR0209>(
        FUrlConsulta, QStringLiteral("Consulta_Lote_") + QString::number(FParNumeroLoteRPS), FParPastaDestino, false);
    s->FCertificado = FCertSelecionado;
    return s;
}

TRetornoWS TTarvoDPConsultarLoteRPSPR0209::MontarRetornoWSConsultaLote(const QString& AXml)
{
    TnLeituraConsultaLote leitura;
    // The assignment replaces any default names, so only this list is looked for.
    leitura.ListasMensagens = {QStringLiteral("ListaMensagemRetorno")};
    leitura.MensagemPorPosicao = true;
    return LerConsultaLote(AXml, leitura);
}

/*
 * Supplies the request, the client and the reading rules for a one-step lot query whose flow
 * belongs to the base class. The answer is not parsed here: MontarRetornoWSConsultaLote only fills
 * a settings structure and leaves the work to LerConsultaLote.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRPSPB0096_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoWsdlJoaoPessoaPB_U.h"
#include "nfse/nWsdlMunicipal.h"
#include "xml/nXmlConversores.h"

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRPSPB0096);

QString TTarvoDPConsultarLoteRPSPB0096::MontarXMLConsultaLote()
{
    return QStringLiteral("<ConsultarLoteRpsEnvio xmlns=\"") + SnNsAbrasfSchema +
           QStringLiteral("\">  <Prestador>    <CpfCnpj>        <Cnpj>") + EscaparXml(FCnpjEscrit) +
           QStringLiteral("</Cnpj>    </CpfCnpj>    <InscricaoMunicipal>") + EscaparXml(FInscrMunicEscrit) +
           QStringLiteral("</InscricaoMunicipal>  </Prestador>  <Protocolo>") + EscaparXml(FProtocolo) +
           QStringLiteral("</Protocolo></ConsultarLoteRpsEnvio>");
}

std::unique_ptr<TWsdlServico> TTarvoDPConsultarLoteRPSPB0096::PegarWsdlServicoConsultarLote()
{
    auto s = std::make_unique<TWsdlServicoConsultarPB0096>(
        FUrlConsulta, QStringLiteral("Consulta_Lote_") + QString::number(FParNumeroLoteRPS), FParPastaDestino, FCertSelecionado);
    // Points into this object, which therefore has to outlive the client.
    s->FXmlDoc = &nXMLDocument1;
    return s;
}

TRetornoWS TTarvoDPConsultarLoteRPSPB0096::MontarRetornoWSConsultaLote(const QString& AXml)
{
    TnLeituraConsultaLote leitura;
    // Appended, not assigned: names the structure already holds by default stay in front of this
    // one.
    leitura.ListasMensagens << QStringLiteral("ListaMensagemRetorno");
    leitura.ArquivoComResposta = true;
    leitura.FormatoData = QStringLiteral("dd/MM/yyyy HH:mm:ss");
    leitura.ExigirResposta = true;
    return LerConsultaLote(AXml, leitura);
}

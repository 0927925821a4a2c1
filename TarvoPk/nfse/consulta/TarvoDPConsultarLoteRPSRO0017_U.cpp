#include "nfse/consulta/TarvoDPConsultarLoteRPSRO0017_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoWsdlPortoVelhoRO_U.h"
#include "nfse/nWsdlMunicipal.h"
#include "nfse/rps/TarvoGeradorAbrasf2_U.h"
#include "xml/nXmlUtils.h"
#include <QDir>

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRPSRO0017);

QString TTarvoDPConsultarLoteRPSRO0017::InscricaoPrestador() { return InscricaoMunicipalSemZeros(FInscrMunicEscrit); }

std::unique_ptr<TWsdlServico> TTarvoDPConsultarLoteRPSRO0017::PegarWsdlServicoConsultarLote()
{
    return std::make_unique<TWsdlServicoConsultaLoteRO0017>(
        FUrlConsulta, QStringLiteral("Consulta_Lote_") + QString::number(FParNumeroLoteRPS), FParPastaDestino, false);
}

TRetornoWS TTarvoDPConsultarLoteRPSRO0017::MontarRetornoWSConsultaLote(const QString& AXml)
{
    TRetornoWS r;
    const TnXmlNode raiz = CarregarResposta(AXml);
    const TnXmlNode resposta = TnXmlUtils::PegarNodePorNome(raiz, QStringLiteral("ConsultarLoteRpsResposta"));
    const TnXmlNode erros = resposta.IsNull()
                                ? TnXmlNode()
                                : TnXmlUtils::PegarNodePorNome(resposta, QStringLiteral("ListaMensagemRetornoLote"));
    if (!erros.IsNull() && erros.ChildCount() > 0) {
        r.Mensagem = SnLoteDetectouProblemas;
        for (const TnXmlNode& m : erros.ChildNodes()) {
            if (m.ChildCount() == 0) continue;
            const TnXmlNode codigo = TnXmlUtils::PegarNodePorNome(m, QStringLiteral("Codigo"));
            const TnXmlNode texto = TnXmlUtils::PegarNodePorNome(m, QStringLiteral("Mensagem"));
            r.Mensagens << (codigo.IsNull() ? QString() : codigo.Text()) + QStringLiteral(" - ") +
                               (texto.IsNull() ? QString() : texto.Text());
        }
        return r;
    }
    const TnXmlNode lista =
        resposta.IsNull() ? TnXmlNode() : TnXmlUtils::PegarNodePorNome(resposta, QStringLiteral("ListaNfse"));
    if (lista.IsNull()) {
        r.Mensagem = SnLoteDetectouProblemas;
        r.Mensagens << SnLoteSemInformacoes;
        return r;
    }
    r.Sucesso = true;
    QString compostas;
    for (const TnXmlNode& comp : lista.ChildNodes()) {
        TNFSeGerada n;
        if (!LerCompNfse(comp, n)) continue;
        compostas += QStringLiteral("<tcCompNfse><Nfse>") + TnXmlUtils::PegarNodePorNome(comp, QStringLiteral("InfNfse")).XML() +
                     QStringLiteral("</Nfse></tcCompNfse>");
        r.NFSeGeradas << n;
    }
    r.Mensagem = SnLoteConfirmouNFSe.arg(r.NFSeGeradas.size());
    const QString documento = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ArrayOfTcCompNfse xmlns:xsi=\"") +
                              SnNsXsi + QStringLiteral("\" xmlns:xsd=\"") + SnNsXsd + QStringLiteral("\">") + compostas +
                              QStringLiteral("</ArrayOfTcCompNfse>");
    // Checked as a document before it is written.
    TnXMLDocument lido;
    lido.LoadFromXML(documento, QStringLiteral("NFSe geradas"));
    const QString arquivo =
        QDir(FParPastaDestino).filePath(QStringLiteral("NFSe_geradas_Lote_") + QString::number(FParNumeroLoteRPS) + QStringLiteral(".xml"));
    TnUtilNFSE::SalvarArquivoComoUTF8(documento, arquivo);
    return r;
}

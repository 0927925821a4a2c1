#include "nfse/consulta/TarvoDPConsultarLoteRPSAbrasf2_U.h"
#include "core/nRegistro.h"
#include "nfse/nWsdlMunicipal.h"
#include "xml/nXmlConversores.h"
#include "xml/nXmlUtils.h"

void TTarvoDPConsultarLoteRPSAbrasf2::Consultar()
{
    PegarDadosConsulta();
    FUrlConsulta = TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit).ExtrairURLDaCfgNfse(QStringLiteral("URLConsulta"), false);
    ConsultarLoteEReportar();
}

void TTarvoDPConsultarLoteRPSAbrasf2::ConsultarLoteEReportar()
{
    const std::unique_ptr<TWsdlServico> servico = PegarWsdlServicoConsultarLote();
    FArquivoResposta = servico->PegarNomeArqLogResponse();
    const QString resposta = servico->ChamarAndLog(MontarXMLConsultaLote());
    TRetornoWS r = MontarRetornoWSConsultaLote(resposta);
    r.ArquivoRetorno = FArquivoResposta;
    if (r.Sucesso) {
        ChamarAtualizarDadosServicoNotaComplem(r.NFSeGeradas);
        MostrarMensagemNaTree(r.Mensagem, ntMsgConfirmacao, MontarArrayDescrNFSeGeradas(r.NFSeGeradas));
    } else {
        MostrarMensagemNaTree(r.Mensagem, ntMsgErro, r.Mensagens);
    }
    GetProcessoUser()->MsgTree().Add(ntMsgInformacao, SnParaMaisInformacoes + FArquivoResposta);
}

QString TTarvoDPConsultarLoteRPSAbrasf2::InscricaoPrestador() { return FInscrMunicEscrit; }

QString TTarvoDPConsultarLoteRPSAbrasf2::MontarXMLConsultaLote()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConsultarLoteRpsEnvio xmlns=\"") + SnNsAbrasfSchema +
           QStringLiteral("\">  <Prestador>    <CpfCnpj>       <Cnpj>") + EscaparXml(FCnpjEscrit) +
           QStringLiteral("</Cnpj>    </CpfCnpj>     <InscricaoMunicipal>") + EscaparXml(InscricaoPrestador()) +
           QStringLiteral("</InscricaoMunicipal>  </Prestador>  <Protocolo>") + EscaparXml(FProtocolo) +
           QStringLiteral("</Protocolo></ConsultarLoteRpsEnvio>");
}

TnXmlNode TTarvoDPConsultarLoteRPSAbrasf2::CarregarResposta(const QString& AXml)
{
    nXMLDocument1.LoadFromXML(AXml, FArquivoResposta);
    const TnXmlNode raiz = nXMLDocument1.DocumentElement();
    TnXmlUtils::LimparNoVazio(raiz);
    return raiz;
}

bool TTarvoDPConsultarLoteRPSAbrasf2::LerCompNfse(const TnXmlNode& compNfse, TNFSeGerada& nfse) const
{
    const TnXmlNode inf = TnXmlUtils::PegarNodePorNome(compNfse, QStringLiteral("InfNfse"));
    if (inf.IsNull()) return false;
    const TnXmlNode rps = TnXmlUtils::PegarNodePorNome(inf, QStringLiteral("IdentificacaoRps"));
    const auto texto = [](const TnXmlNode& no, const char* nome) {
        const TnXmlNode n = TnXmlUtils::PegarNodePorNome(no, QString::fromLatin1(nome));
        return n.IsNull() ? QString() : n.Text();
    };
    nfse.CodigoEscrit = QString::number(FParCodigoEscrit);
    nfse.NumeroRps = rps.IsNull() ? QString() : texto(rps, "Numero");
    nfse.SerieRps = rps.IsNull() ? QString() : texto(rps, "Serie");
    nfse.Status = QStringLiteral("1");
    nfse.CodigoVerificacao = texto(inf, "CodigoVerificacao");
    const QString emissao = texto(inf, "DataEmissao");
    const QDateTime d = LerDataNFSe(emissao);
    // An unreadable date is kept as read: the complement write reports it.
    nfse.DataEmissao = d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy HH.mm.ss")) : emissao;
    // The first Numero of InfNfse: the NFS-e's own.
    nfse.NumeroNfse = texto(inf, "Numero");
    return true;
}

TRetornoWS TTarvoDPConsultarLoteRPSAbrasf2::LerListaNfse(const TnXmlNode& resposta) const
{
    TRetornoWS r;
    const TnXmlNode lista = TnXmlUtils::PegarNodePorNome(resposta, QStringLiteral("ListaNfse"));
    if (lista.IsNull()) {
        r.Mensagem = SnLoteDetectouProblemas;
        r.Mensagens << SnLoteSemInformacoes;
        return r;
    }
    r.Sucesso = true;
    for (const TnXmlNode& comp : lista.ChildNodes()) {
        const TnXmlNode inf = TnXmlUtils::PegarNodePorNome(comp, QStringLiteral("InfNfse"));
        if (inf.IsNull() || TnXmlUtils::PegarNodePorNome(inf, QStringLiteral("IdentificacaoRps")).IsNull()) continue;
        TNFSeGerada n;
        LerCompNfse(comp, n);
        r.NFSeGeradas << n;
    }
    r.Mensagem = SnLoteConfirmouNFSe.arg(r.NFSeGeradas.size());
    return r;
}

TRetornoWS TTarvoDPConsultarLoteRPSAbrasf2::RespostaSemElemento(const QString& elemento) const
{
    TRetornoWS r;
    r.Mensagem = QStringLiteral("A resposta da consulta do lote não traz o elemento \"%1\": %2").arg(elemento, FArquivoResposta);
    return r;
}

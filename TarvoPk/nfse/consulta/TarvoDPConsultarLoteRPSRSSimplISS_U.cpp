/*
 * Asks the provider for a lot by its protocol and records the NFS-e that come back. Consultar
 * loads the office and lot data, takes the address from the office's configuration, calls the
 * typed service and keeps the reply in FRespostaConsulta. MontarRetornoConsultaLote then turns
 * that reply into a TRetornoWS, so it has to run after the call. Its outcome decides between
 * storing the notes and showing the provider's messages.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRPSRSSimplISS_U.h"
#include "core/nRegistro.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRPSRSSimplISS);

void TTarvoDPConsultarLoteRPSRSSimplISS::Consultar()
{
    PegarDadosConsulta();
    // Set before the service is built, because PegarWsdlServicoConsultarLote passes FUrlConsulta
    // to its constructor.
    FUrlConsulta = TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit).ExtrairURLDaCfgNfse(QStringLiteral("URLConsulta"), false);
    const std::unique_ptr<TWsdlServico> s = PegarWsdlServicoConsultarLote();
    // The cast holds because PegarWsdlServicoConsultarLote builds exactly this type; an override
    // returning another service would break it.
    FRespostaConsulta = static_cast<TWsdlServicoSimplISSConsultar&>(*s).ChamarConsultarLoteRps(FProtocolo, FInscrMunicEscrit);
    const TRetornoWS r = MontarRetornoConsultaLote();
    if (r.Sucesso) {
        ChamarAtualizarDadosServicoNotaComplem(r.NFSeGeradas);
        MostrarMensagemNaTree(r.Mensagem, ntMsgConfirmacao, MontarArrayDescrNFSeGeradas(r.NFSeGeradas));
    } else {
        MostrarMensagemNaTree(r.Mensagem, ntMsgErro, r.Mensagens);
    }
}

std::unique_ptr<TWsdlServico> TTarvoDPConsultarLoteRPSRSSimplISS::PegarWsdlServicoConsultarLote()
{
    const TCfgNfse cfg = TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit);
    auto s = std::make_unique<TWsdlServicoSimplISSConsultar>(
        FUrlConsulta, QStringLiteral("Consulta_Lote_") + QString::number(FParNumeroLoteRPS), FParPastaDestino,
        cfg.ExtrairURLDaCfgNfse(QStringLiteral("Login"), false), cfg.SenhaWebService());
    s->XmlDoc = &nXMLDocument1;
    return s;
}

TRetornoWS TTarvoDPConsultarLoteRPSRSSimplISS::MontarRetornoConsultaLote()
{
    TRetornoWS r;
    r.Mensagens.clear();
    const QList<tcMensagemRetorno> mensagens = FRespostaConsulta.ListaMensagemRetorno.Get();
    // One message is enough to refuse the lot; the list of notes is then not looked at.
    if (!mensagens.isEmpty()) {
        r.Sucesso = false;
        r.Mensagem = SnLoteDetectouProblemas;
        for (const tcMensagemRetorno& m : mensagens)
            r.Mensagens << m.Codigo.Get() + QStringLiteral(" - ") + m.Mensagem.Get() + QStringLiteral(" - ") + m.Correcao.Get();
        return r;
    }
    for (const tcCompNfse& comp : FRespostaConsulta.ListaNfse.Get()) {
        // An entry without its NFS-e data says nothing to record.
        if (!comp.Nfse.Stored() || !comp.Nfse.Get().InfNfse.Stored()) continue;
        const tcInfNfse& inf = comp.Nfse.Get().InfNfse.Get();
        TNFSeGerada g;
        g.CodigoEscrit = QString::number(FParCodigoEscrit);
        g.NumeroRps = inf.IdentificacaoRps.Get().Numero.Get();
        g.SerieRps = inf.IdentificacaoRps.Get().Serie.Get();
        g.Status = QStringLiteral("1");
        g.CodigoVerificacao = inf.CodigoVerificacao.Get();
        // An invalid date becomes an empty text; 15 March 2024 becomes 15/03/2024, a form
        // LerDataNFSe accepts.
        g.DataEmissao = inf.DataEmissao.isValid() ? inf.DataEmissao.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        g.NumeroNfse = inf.Numero.Get();
        r.NFSeGeradas << g;
    }
    r.Sucesso = true;
    r.Mensagem = SnLoteConfirmouNFSe.arg(r.NFSeGeradas.size());
    return r;
}

/*
 * Runs a lot query through a consultant object supplied from outside and turns its response into
 * database updates, messages and a saved file. Consultar loads the office and lot data, copies
 * them into a request, calls Exec once and then handles each part of the response on its own, so
 * issued NFS-e and errors can both be reported for the same lot. SetConsultador must have been
 * called first, or the query ends with an exception. Progress is shown through a small adapter
 * that lives as long as the call.
 */
#include "nfse/consulta/TarvoDPConsultarLoteRpsObj_U.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "nfse/TarvoSistemaNfse_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"

N_REGISTRAR_CLASSE(TTarvoDPConsultarLoteRpsObj);

namespace {

// The progress of a consultant, on the process's partial progress.
class ProgressoConsultaObj : public InProgresso {
public:
    explicit ProgressoConsultaObj(TnDMPowerParam& processo) : m_processo(processo) {}
    // Closing in the destructor clears the progress even when the consultant throws.
    ~ProgressoConsultaObj() override { Fechar(); }
    void Mostrar(const QString& texto, int valor) override
    {
        m_aberto = true;
        m_processo.ConfigurarProgressoParcial(valor, texto);
    }
    void Passo() override { m_processo.IncProgressoParcial(); }
    void Fechar() override
    {
        // The flag makes closing repeatable: after the explicit Fechar at the end of Consultar,
        // the destructor's call does nothing.
        if (!m_aberto) return;
        m_aberto = false;
        m_processo.ConfigurarProgressoParcial(0, QString());
    }
private:
    TnDMPowerParam& m_processo;
    bool m_aberto = false;
};

} // namespace

TTarvoDPConsultarLoteRpsObj::~TTarvoDPConsultarLoteRpsObj() = default;

void TTarvoDPConsultarLoteRpsObj::Consultar()
{
    TTarvoDPConsultarLoteRPS::Consultar();
    PegarDadosConsulta();
    if (!FConsultador) throw EnException(SnConsultaSemConsultor);

    const TCfgNfse cfg = TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit);
    TnConsultadorNfseRequest req;
    req.CodigoEscrit = FParCodigoEscrit;
    // The request holds plain pointers to cfg and, further down, to progresso. Both are locals of
    // this method and have to outlive Exec.
    req.CfgNfse = &cfg;
    req.NumeroLoteRPS = FParNumeroLoteRPS;
    req.Protocolo = FProtocolo;
    req.SerieRPSOriginal = FSerieRPSOriginal;
    req.NumeroNSInicio = FNumeroNSInicio;
    req.NumeroNSFim = FNumeroNSFim;
    req.CnpjEscrit = FCnpjEscrit;
    req.InscrMunicEscrit = FInscrMunicEscrit;
    req.CodigoFederal = FCodigoFederal;
    req.CodigoRAISEscrit = FCodigoRAIS;
    req.PastaLogs = FParPastaDestino;
    req.Certificado = FCertSelecionado;
    req.DataEmissao = FDataEmissao;
    req.IDNotaTerceiros = FIDNotaTerceiros;

    FParentForm = FForm;
    TnDMPowerParam& usuario = *GetProcessoUser();
    ProgressoConsultaObj progresso(usuario);
    progresso.Mostrar(SnConsultaNFSe, 2);
    req.Progresso = &progresso;

    const TnConsultadorNfseResponse resp = FConsultador->Exec(req);

    if (!resp.NfseGeradas.isEmpty()) {
        // The complements are updated before anything is reported, so the confirmation appears
        // only once the update has returned without an exception.
        AtualizarDadosServicoNotaComplem(TnNfseUtils::CriarNFSeGeradaArray(resp.NfseGeradas, FParCodigoEscrit));
        QStringList linhas;
        for (const TnNfseResumo& n : resp.NfseGeradas)
            linhas << QStringLiteral("NFSe Nº %1 (RPS Nº %2; Série %3)").arg(n.NfseNumero).arg(n.NumeroNS).arg(n.SerieNS);
        MostrarMensagemNaTree(SnLoteConfirmouNFSe.arg(resp.NfseGeradas.size()), ntMsgConfirmacao, linhas);
    }
    if (!resp.Erros.isEmpty()) MostrarMensagemNaTree(SnLoteDetectouProblemas, ntMsgErro, resp.Erros);
    if (!resp.Status.isEmpty()) usuario.MsgTree().Add(ntMsgInformacao, QStringLiteral("Situação do Lote: ") + resp.Status);
    // The notices are shown as access links, and systems flagged ConsultaSemLinksNfse leave them
    // out.
    if (!TnSistemasNfse::Sistema(FSistemaNF).ConsultaSemLinksNfse && !resp.Avisos.isEmpty())
        MostrarMensagemNaTree(QStringLiteral("Link de acesso para NFS-e:"), ntMsgInformacao, resp.Avisos);
    if (!resp.XML.isEmpty())
        usuario.MsgTree().Add(ntMsgInformacao, SnParaMaisInformacoes + SalvarXmlResposta(resp));
    progresso.Fechar();
}

QString TTarvoDPConsultarLoteRpsObj::SalvarXmlResposta(const TnConsultadorNfseResponse& AResponse)
{
    QString nome;
    // For lot 12 whose first NFS-e has RPS 345 and series 1, a text answer is named
    // consulta_lote_12_rps_345_serie_1_response.txt, or consulta_lote_12_response.txt when none
    // was issued. Other systems get NFSe_geradas_Lote_12.xml.
    if (TnSistemasNfse::Sistema(FSistemaNF).RespostaConsultaEmTexto) {
        nome = QStringLiteral("consulta_lote_%1").arg(FParNumeroLoteRPS);
        if (!AResponse.NfseGeradas.isEmpty()) {
            const TnNfseResumo& primeira = AResponse.NfseGeradas.first();
            nome += QStringLiteral("_rps_%1_serie_%2").arg(primeira.NumeroNS).arg(primeira.SerieNS);
        }
        nome += QStringLiteral("_response.txt");
    } else {
        nome = QStringLiteral("NFSe_geradas_Lote_%1.xml").arg(FParNumeroLoteRPS);
    }
    // Folder and name are joined without a separator, so FParPastaDestino has to end with one.
    const QString arquivo = FParPastaDestino + nome;
    TnUtilNFSE::SalvarArquivoComoUTF8(AResponse.XML, arquivo);
    return arquivo;
}

/*
 * Sends the notes of a range to the municipality one by one, each as a flat set of named
 * parameters. Executar drives it all: for each note it opens the items, finds the complement,
 * checks the taker, builds FNFSe, sends it and records the result. FNFSe links these steps, as
 * EnviarLote sends it and GravarLoteRPSProtocolo reads the note's number back from it. FParLote
 * and its text form FNumeroLote move on together after an accepted note.
 */
#include "nfse/rps/TarvoDPGerarArqRPSMGM_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "nfse/TarvoWSDLMGM_U.h"
#include <QScopeGuard>

N_REGISTRAR_CLASSE(TTarvoDPGerarArqRPSMGM);

namespace {
QString mgmNumero(const Decimal& valor) { return TTarvoGerarArqRPS::IntFormatFloat(valor, 2); }
// An invalid date gives an empty text.
QString mgmData(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }
} // namespace

void TTarvoDPGerarArqRPSMGM::DataModuleCreate()
{
    TTarvoGerarArqRPS::DataModuleCreate();
    FTemDadosSimplesNacional = false;
}

// Has to be called after DataModuleCreate, which clears the flag, and before Executar; the flag is
// what makes MontarRequisicaoEnvio add the "ss" elements.
void TTarvoDPGerarArqRPSMGM::SetDadosSimplesNacional(const TnEscritorioSimplesNacionalDados& dados)
{
    FDadosSimplesNacional = dados;
    FTemDadosSimplesNacional = true;
}

// A note without items or complement, or with a bad taker, is skipped and the run goes on with the
// same lot number; an answer other than "ok" stops the run, and the notes accepted before it stay
// recorded.
void TTarvoDPGerarArqRPSMGM::Executar()
{
    TTarvoGerarArqRPS::Executar();
    ValidarCarregarParametros();
    TomarNumeroLote();
    FOcorreramErros = false;
    AbrirCursorNotas();
    if (!curCFGESCRITORIO || curCFGESCRITORIO->IsEmpty()) {
        Msg(ntMsgAviso, QStringLiteral("Não existem notas fiscais com o número dentro da faixa informada."));
        // The scope guard is not set up yet, so this exit has to release the cursors itself.
        DestruirCursores();
        return;
    }
    // From here on, the end of the loop, the break and an exception all clear the progress bar and
    // release the cursors.
    auto liberar = qScopeGuard([this] {
        ConfigurarProgressoParcial(0, QString());
        DestruirCursores();
    });
    AbrirCursorServicoNotaComplem();
    const int total = curCFGESCRITORIO->RecordCount();
    ConfigurarProgressoParcial(total, QStringLiteral("Gerando XML"));
    FCfgNfse = TnUtilNFSE::PegarCfgNfsePorEscrit(FParCodigoEscrit);
    CarregarCfgEscritorio();
    int posicao = 0;
    for (curCFGESCRITORIO->First(); !curCFGESCRITORIO->Eof(); curCFGESCRITORIO->Next()) {
        ++posicao;
        IncProgressoParcial();
        // Opened anew for each note, before the complement check and the request, which both read
        // the item cursor.
        AbrirCursorItensNota(Nota().CodigoEscrit.Valor, Nota().Serie.Texto(), Nota().Numero.Valor);
        if (!LocalizarComplementoNota()) {
            Msg(ntMsgInformacao, QStringLiteral("Nenhum registro encontrado pra gerar o lote RPS"));
            Msg(ntMsgInformacao, QStringLiteral("Lote RPS não gerado"));
            continue;
        }
        if (!ValidarDadosTomador()) {
            Msg(ntMsgInformacao, QStringLiteral("Lote RPS não gerado"));
            continue;
        }
        FNFSe = MontarRequisicaoEnvio();
        const QString resposta = EnviarLote();
        if (resposta.toLower() != QStringLiteral("ok")) {
            Msg(ntMsgErro, resposta);
            Msg(ntMsgInformacao, QStringLiteral("Lote RPS não gerado"));
            break;
        }
        Msg(ntMsgConfirmacao, QStringLiteral("O lote RPS nº ") + QString::number(FParLote) +
                                  QStringLiteral(" foi recebido com sucesso pelo site da prefeitura. "));
        // Record, office number and query all use the current FParLote, so they must come before
        // it is raised below.
        GravarLoteRPSProtocolo(QString::number(FParLote), FParLote);
        GravaLoteBanco();
        ChamarConsultaLote(QString());
        // No number is taken after the last note of the range: three accepted notes starting at
        // lot 10 use 10, 11 and 12, and FParLote stays at 12. FNumeroLote must follow, as
        // EnviarLote names its log with it.
        if (posicao != total) {
            ++FParLote;
            FNumeroLote = QString::number(FParLote);
        }
    }
}

bool TTarvoDPGerarArqRPSMGM::LocalizarComplementoNota()
{
    if (!curSERVICONOTAITEM || curSERVICONOTAITEM->IsEmpty()) return false;
    return LocalizarComplementoDaNota();
}

// All checks are worked out in the table first and then reported one by one, so the user sees
// every fault of the taker in a single run. The name and the number fail only when null, the
// street type and the district when empty.
bool TTarvoDPGerarArqRPSMGM::ValidarDadosTomador()
{
    const TnNotaRps& n = Nota();
    const struct {
        bool falha;
        const char* mensagem;
        QString valor;
    } checagens[] = {
        {n.TomadorRazao.Nulo, " com RAZAO SOCIAL incorreto :", n.TomadorRazao.Texto()},
        {LimparStrToAlphaNumeric(n.TomadorCep.Texto(), QStringLiteral("0")).size() != 8, " com CEP incorreto :",
         n.TomadorCep.Texto()},
        {n.TomadorLogradouro.Texto().isEmpty(), " com LOGRADOURO incorreto :", n.TomadorLogradouro.Texto()},
        {n.TomadorNumero.Nulo, " com NUMERO incorreto :", n.TomadorNumero.Texto()},
        {n.TomadorBairro.Texto().isEmpty(), " com BAIRRO incorreto :", n.TomadorBairro.Texto()},
    };
    bool ok = true;
    for (const auto& c : checagens) {
        if (!c.falha) continue;
        Msg(ntMsgAviso, QStringLiteral("Cliente ") + n.CodigoCliente.Texto() + QString::fromUtf8(c.mensagem) + c.valor);
        ok = false;
    }
    return ok;
}

// An optant's code comes from the note, so all its items get the same one; otherwise the item
// cursor must stand on the item wanted.
QString TTarvoDPGerarArqRPSMGM::PegarCodigoItemServico()
{
    if (Complemento().OptanteSimplesNacional.Texto() == QStringLiteral("1"))
        return Nota().CodigoTribMunicSimplesNacional.Texto();
    return Item().CodigoMunicipal.Texto();
}

// Fills the request from the current note, with the item cursor already open. Some elements are
// copied from ones set earlier (valtrib from val, alqser and valser from aliq and val), so the
// order of the calls matters.
IXMLNfseEnvio TTarvoDPGerarArqRPSMGM::MontarRequisicaoEnvio()
{
    const TnNotaRps& n = Nota();
    IXMLNfseEnvio r = NewEnvNfeRequest();
    const auto def = [&r](const char* elemento, const QString& valor) { r->Set(QString::fromLatin1(elemento), valor); };
    def("usuario", FCfgNfse.ExtrairURLDaCfgNfse(QStringLiteral("usuario"), false));
    def("pass", FCfgNfse.SenhaWebService());
    def("prf", FCfgNfse.ExtrairURLDaCfgNfse(QStringLiteral("prf"), false));
    def("usr", n.InscrFederalEstab.Texto());
    def("ctr", n.Numero.Texto());
    def("cnpj", n.TomadorDoc.Texto());
    def("cnpjn", LimparTextoDocumento(n.TomadorRazao.Texto()));
    def("ie", QString());
    def("im", n.InscrMunicEstab.Texto());
    def("lgr", n.TomadorLogradouro.Texto() + u' ' + n.TomadorEndereco.Texto());
    def("num", n.TomadorNumero.Texto());
    def("cpl", n.TomadorComplemento.Texto());
    def("bai", n.TomadorBairro.Texto());
    def("cid", n.TomadorNomeMunic.Texto());
    def("est", n.TomadorUf.Texto());
    def("cep", LimparStrToInteger(n.TomadorCep.Texto(), QStringLiteral("0")));
    def("fon", LimparTelefone(n.TomadorDddFone.Texto(), n.TomadorNumeroFone.Texto()));
    def("mail", PrimeiroEmail(n.TomadorEmail.Texto()));
    def("dat", mgmData(n.DataEmissao.Valor.date()));
    def("f1n", n.Numero.Texto());
    curSERVICONOTAITEM->First();
    // Taken before the loop moves the cursor, because its ValorIssRetido is still needed after the
    // loop.
    const TnItemRps primeiro = Item();
    // VistaPrazo 2 on the first item means the due date is looked up for the note; any other value
    // uses the issue date.
    def("f1d", mgmData(primeiro.VistaPrazo.Valor == 2 ? PegarDataVencimentoNF(FParCodigoEscrit, n.Numero.Valor, FParSerieNF)
                                                      : n.DataEmissao.Valor.date()));
    def("f1v", mgmNumero(n.ValorLiquido.Valor));

    const QString aliquota = mgmNumero(PegarAliquota());
    const bool optante = Complemento().OptanteSimplesNacional.Texto() == QStringLiteral("1");
    int posicao = 0;
    // The slots are numbered from 1, item1 to item8, and the loop stops after the eighth; the
    // note's total further down is not cut with them.
    for (curSERVICONOTAITEM->First(); !curSERVICONOTAITEM->Eof() && posicao < 8; curSERVICONOTAITEM->Next()) {
        const QString p = QString::number(++posicao);
        r->Set(QStringLiteral("item") + p, PegarCodigoItemServico());
        r->Set(QStringLiteral("aliq") + p, aliquota);
        r->Set(QStringLiteral("val") + p, mgmNumero(Item().ValorTotal.Valor));
        // Only an optant's items go on to the second group, which carries the item's own municipal
        // code with the same rate and value.
        if (!optante) continue;
        r->Set(QStringLiteral("iteser") + p, Item().CodigoMunicipal.Texto());
        r->Set(QStringLiteral("alqser") + p, r->Get(QStringLiteral("aliq") + p));
        r->Set(QStringLiteral("valser") + p, r->Get(QStringLiteral("val") + p));
    }
    if (Itens().size() > 8)
        Msg(ntMsgAviso, SnMGMMaisDeOitoItens.arg(n.Numero.Texto(), n.Serie.Texto(), QString::number(Itens().size())));
    // The loop leaves the cursor at the end or on the ninth item, so it is put back on the first.
    curSERVICONOTAITEM->First();

    // Whether ISS is withheld is decided by the first item, while the amount sent in issret is the
    // note's.
    const bool retido = primeiro.ValorIssRetido.Valor > Decimal(0);
    def("loc", QStringLiteral("0000"));
    def("ret", retido ? QStringLiteral("SIM") : QStringLiteral("NAO"));
    def("txt", MontarDiscriminacao());
    def("val", mgmNumero(CalcularValorTotalNota()));
    def("valtrib", r->Get(QStringLiteral("val")));
    def("iss", mgmNumero(n.ValorIss.Valor));
    def("issret", retido ? mgmNumero(n.ValorIssRetido.Valor) : QStringLiteral("0.00"));
    def("desci", QStringLiteral("0.00"));
    def("desco", mgmNumero(n.ValorBonif.Valor));
    // Pairs each element with a member of the note through a pointer to member, so one loop
    // formats all bases, rates and amounts alike; a new tax needs only a new row.
    const struct {
        const char* elemento;
        TnValorRps<Decimal> TnNotaRps::*valor;
    } tributos[] = {{"binss", &TnNotaRps::BaseInss},    {"birrf", &TnNotaRps::BaseIrrf},   {"bcsll", &TnNotaRps::BaseCsll},
                    {"bpis", &TnNotaRps::BasePis},      {"bcofins", &TnNotaRps::BaseCofins}, {"ainss", &TnNotaRps::AliqInss},
                    {"airrf", &TnNotaRps::AliqIrrf},    {"acsll", &TnNotaRps::AliqCsll},   {"apis", &TnNotaRps::AliqPis},
                    {"acofins", &TnNotaRps::AliqCofins}, {"inss", &TnNotaRps::ValorInss},  {"irrf", &TnNotaRps::ValorIrrf},
                    {"csll", &TnNotaRps::ValorCsll},    {"pis", &TnNotaRps::ValorPis},     {"cofins", &TnNotaRps::ValorCofins}};
    for (const auto& t : tributos) def(t.elemento, mgmNumero((n.*t.valor).Valor));
    def("paisest", QString());
    if (FTemDadosSimplesNacional) {
        def("ssrecbr", mgmNumero(FDadosSimplesNacional.ReceitaBruta));
        def("ssanexo", FDadosSimplesNacional.AnexoEnqSimples);
        def("ssdtini", mgmData(FDadosSimplesNacional.DataInicioAtividade));
    }
    return r;
}

// Needs FNFSe and FCfgNfse, which Executar sets beforehand. For lot 12 the call is named
// "Envio_Lote_12".
QString TTarvoDPGerarArqRPSMGM::EnviarLote()
{
    TnWsdlServicoMGMEnvio servico(FNFSe);
    servico.Url = FCfgNfse.ExtrairURLDaCfgNfse(QStringLiteral("URLEnvio"), true);
    servico.PathLog = FParPath;
    servico.Descr = QStringLiteral("Envio_Lote_") + FNumeroLote;
    servico.MostrarExceptionPadrao = false;
    return servico.ChamarAndLog(FNFSe->XML());
}

void TTarvoDPGerarArqRPSMGM::GravarLoteRPSProtocolo(const QString& AProtocolo, int ANumeroLote)
{
    // Read from the request just sent, so FNFSe must still be that of the accepted note; a "ctr"
    // that is not a whole number gives 0.
    const int nota = FNFSe->Get(QStringLiteral("ctr")).toInt();
    GravarLoteRPSProtocoloSituacao(AProtocolo, ANumeroLote, QStringLiteral("2"), nota, nota);
}

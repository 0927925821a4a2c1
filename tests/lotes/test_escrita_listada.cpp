// Processes that write rows they listed, in the stale mode: desktop A lists,
// desktop B changes or removes a listed row through the program's own code,
// A saves (the advance paid back from the cash screen is in that screen's
// tests). A's save is refused naming the row (or, where each row fails
// alone, that row fails and the others go on), and B's change is kept.
#include "nTestes.h"
#include "nFormTeste.h"
#include "ApoioLotes.h"
#include "ApoioTesteLinhas.h"
#include "TarvoDPAssociarContaCaixaPlanoContas_U.h"
#include "billing/TarvoGradeServicosCliente_U.h"
#include "transacoes/nDovraDPExcluirTransacao_U.h"
#include "utilities/TarvoDPExcluirBoletos_U.h"
#include "conciliacao/nDovraDPConciliarLctoCtbAnterior_U.h"
#include "report/nrwBoletoPreImpresso.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nLinhaLida.h"
#include <cctype>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

// Both payment and cash entry fixtures call this before inserting rows and ignore the text it
// returns. Naming the symbol obliges the linker to bring in the object that defines it.
extern "C" const char* nPacote_nDovraPkPb();

namespace escrita_listada {

using apoio_linhas::Linhas;

// The desktops of a case: what each created, freed at the end.
struct TDesktopsListados {
    // Owns the processes that Novo hands out by reference. The vector holds pointers, so its
    // growth moves no process, and the references captured by the save lambdas stay good until the
    // case's TDesktopsListados is destroyed.
    std::vector<std::unique_ptr<TnDMGuard>> objetos;
    // nSetForm receives a bare pointer, so the form is kept here to outlive the listing function:
    // the save runs later, after the other desktop's work.
    std::vector<std::unique_ptr<TnFormProcessoTeste>> forms;
    template <class T>
    T& Novo(const char* classe)
    {
        // The guard is stored before the cast is tried, so an object of an unexpected class is
        // still owned and freed when the throw leaves this function.
        objetos.push_back(std::make_unique<TnDMGuard>(CriarDMNovo(QString::fromLatin1(classe))));
        auto* t = dynamic_cast<T*>(objetos.back()->get());
        if (!t) throw std::runtime_error(classe);
        return *t;
    }
};

// The rows of kCasos fill these fields by position, so a new field belongs at the end, with a
// default, or the later values shift. The fields are used in this order: preparar, the answers,
// listar, outro, the save that listar gave, and then the checks on the texts and on estado.
struct TCasoListado {
    // Also gives the test its name, with only the letters and digits kept, so two cases must
    // differ in more than blanks or punctuation.
    const char* nome;
    std::function<void()> preparar;
    // Desktop A lists and does its work up to the save; gives the save.
    std::function<std::function<QString()>(TDesktopsListados&)> listar;
    // Desktop B, after A's listing, through the program's code.
    std::function<void(TDesktopsListados&)> outro;
    // Read after both desktops are done. Each row is one text with its columns joined by "|" and a
    // null shown as "-"; a column asked for with "#" compares as a plain number, so 1500.00 reads
    // 1500.
    std::function<QStringList()> estado;
    // What is stored after A's save: B's work, nothing of A's refused one.
    QStringList esperado;
    // The row A's save names.
    QString linha;
    // A text A is also told besides the refusal (empty: nothing required).
    QString tambem;
    // A text A must not be told.
    QString nunca;
    // Questions answered "Sim" (both desktops).
    int respostas = 0;
};

// ---- boleto 1001 of receivable 000123 (invoice A-1)

void prepararBoleto()
{
    // Invoice A-1 falls inside the series and the 1 to 10 range that listarBoletos asks for. The
    // bar code is 44 ones, so a case can write another digit 44 times and change nothing else
    // about the boleto.
    InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "Cliente 10"}});
    InserirLinha("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "000123"}, {"CODIGOCLIENTE", 10},
                                  {"DATAEMISSAOCR", QDate(2024, 3, 1)}, {"DATAVCTOCR", QDate(2024, 3, 10)}, {"VALORCR", "100.00"},
                                  {"STATUSCR", 1}, {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))},
                                  {"ORIGEMDADO", 2}, {"SERIENS", "A"}, {"NUMERONS", 1}, {"NOSSONUMERO", 1001},
                                  {"CODIGOBARRA", QString(44, u'1')}});
}

// Lists the boletos of invoices A-1 to A-10 and marks them for deletion, without saving. Both
// desktops use it: what was read here is what a later actGravarExecute is held to.
TTarvoDPExcluirBoletos& listarBoletos(TDesktopsListados& d)
{
    auto& dp = d.Novo<TTarvoDPExcluirBoletos>("TTarvoDPExcluirBoletos");
    dp.Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
    dp.Param(QStringLiteral("pFiltrar")).SetAsString(QStringLiteral("2"));
    // The handler is called by hand after the value is set, and before the invoice parameters are
    // filled, so nothing it does to them can overwrite the values below.
    dp.npqPowerParam.OnParamChange(dp.Param(QStringLiteral("pFiltrar")));
    dp.Param(QStringLiteral("pSerieNS")).SetAsString(QStringLiteral("A"));
    dp.Param(QStringLiteral("pNumeroNSInicial")).SetAsInteger(1);
    dp.Param(QStringLiteral("pNumeroNSFinal")).SetAsInteger(10);
    dp.ExecutarProcesso();
    dp.SetarFlagExcluir(1);
    return dp;
}

// ---- pre-printed boleto 1001 of receivable 000123 (no bar code), account 5

void prepararBoletoPreImpresso()
{
    // The pre-printed run needs more than the deletion does: the office, the bank, the account and
    // the client's address are stored here so that emitirBoletoPreImpresso can issue the
    // receivable again.
    InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório Um"}});
    // Written by key instead of plainly inserted, so a bank 341 already in the table does not
    // collide. The code must agree with the account below and with pBancoValidar in the run.
    SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 341}, {"NOMEBANCO", "Itaú"}});
    InserirLinha("CAIXACONTA", {{"CODIGOCAIXACONTA", 5}, {"DESCRCAIXACONTA", "Conta"}, {"CODIGOBANCO", 341},
                                {"NUMEROAGENCIA", 57}, {"NUMEROCONTA", 12345}, {"DIGITOCONTA", "7"},
                                {"TAXAMULTACONTA", 0}, {"TAXAJUROCONTA", 0}, {"TARIFABANCARIA", 0}});
    InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "Cliente 10"}, {"ENDERECOCLIENTE", "Rua A"},
                             {"NUMENDERCLIENTE", "1"}});
    // CODIGOBARRA is left null on purpose: a boleto issued again without a bar code then matches
    // this row in each of the columns the case reads back.
    InserirLinha("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "000123"}, {"CODIGOCLIENTE", 10},
                                  {"DATAEMISSAOCR", QDate(2024, 3, 1)}, {"DATAVCTOCR", QDate(2024, 3, 10)}, {"VALORCR", "100.00"},
                                  {"STATUSCR", 1}, {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))},
                                  {"ORIGEMDADO", 2}, {"SERIENS", "A"}, {"NUMERONS", 1}, {"NOSSONUMERO", 1001},
                                  {"CODIGOCAIXACONTA", 5}});
}

// The pre-printed boleto run of office 1, account 5, from our-number 1001:
// the receivable without a boleto gets 1001 again, on account 5.
void emitirBoletoPreImpresso()
{
    // Has to run after the deletion was saved, since it issues for a receivable that has no
    // boleto. Starting from 1001 gives the new boleto the number of the deleted one.
    TnrwBoletoPreImpresso rel(QStringLiteral("TTarvoDPGerarBoleto"));
    rel.SetParam("pCodigoEscrit", "1");
    rel.SetParam("pCodigoCaixaConta", "5");
    rel.SetParam("pFiltroCliente", "0");
    rel.SetParam("pNossoNumero", "1001");
    rel.SetParam("pBancoValidar", "341");
    rel.ExecutarProcesso();
}

// ---- client 10's differentiated prices: service 5 at 150,00; service 6 none

void prepararPrecos()
{
    // Both services cost 100 in the registry, and only 5 gets a price of the client's own below.
    // Service 5 therefore serves the case of a removed row and service 6 the cases of an included
    // one.
    for (int s : {5, 6})
        InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", s}, {"DESCRSERVICOESCRIT", QStringLiteral("Serviço %1").arg(s)},
                                       {"VALORSERVICOESCRIT", 100}, {"TIPOSERVICO", 1}, {"PIS", "0"}, {"COFINS", "0"},
                                       {"CSLL", "0"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
    InserirLinha("SERVICODIFERENCIADO", {{"CODIGOCLIENTE", 10}, {"CODIGOSERVICOESCRIT", 5}, {"VALORSERVICODIFEREN", "150"},
                                         {"VALORANTERIORDIFEREN", "0"}});
}

// Only lists; the caller edits the grid with preco or ZerarLinha and then saves. Each call creates
// a new process, so two desktops hold separate copies of the same prices.
TTarvoDPServicoDiferenciado& listarPrecos(TDesktopsListados& d)
{
    auto& dp = d.Novo<TTarvoDPServicoDiferenciado>("TTarvoDPServicoDiferenciado");
    dp.Param(QStringLiteral("pCodigoCliente")).SetAsString(QStringLiteral("10"));
    dp.ExecutarProcesso();
    return dp;
}

// Works on the same services as the price cases. The caller moves to a service and presses S in
// the grid, and the block reaches CLIENTESERVICOESCRIT only with the save.
TTarvoDPClienteServicoEscrit& listarBloqueios(TDesktopsListados& d)
{
    auto& dp = d.Novo<TTarvoDPClienteServicoEscrit>("TTarvoDPClienteServicoEscrit");
    dp.Param(QStringLiteral("pCodigoCliente")).SetAsString(QStringLiteral("10"));
    dp.ExecutarProcesso();
    return dp;
}

// Sets the grid's value of `servico`.
void preco(TTarvoDPServicoDiferenciado& dp, int servico, const char* valor)
{
    // Edit and Post change the grid's dataset in memory only; the table is written by
    // actGravarExecute. That gap is what lets the other desktop save in between.
    TnClientDataSet* g = dp.nClientDataSet();
    // Without this check a service missing from the list would leave the edit on whatever row the
    // cursor was at, and the case would test the wrong service.
    if (!g->Locate(QStringLiteral("CodigoServicoEscrit"), {servico})) throw std::runtime_error("serviço não listado");
    g->Edit();
    g->FieldByName(QStringLiteral("VALORSERVICO"))->SetAsDecimal(Decimal::fromVariant(QString::fromLatin1(valor)));
    g->Post();
}

// ---- cash account 2 without a chart account; chart accounts 101, 102

void prepararContaCaixa()
{
    QVariantMap cfg{{"CODIGOCFGCONTA", "1"}};
    // Fills the nine numbered groups of columns, for example MASCGRUPO1, NATURGRUPO1 and
    // TIPOGRUPO1 when g is 1. Only group 1 gets type 1; groups 2 to 9 get type 3.
    for (int g = 1; g <= 9; ++g) {
        cfg.insert(QStringLiteral("MASCGRUPO%1").arg(g), "9.9.99");
        cfg.insert(QStringLiteral("NATURGRUPO%1").arg(g), 1);
        cfg.insert(QStringLiteral("TIPOGRUPO%1").arg(g), g == 1 ? 1 : 3);
    }
    InserirLinha("DOVRACFGCONTA", cfg);
    // Account 101 gets the classification 1.1.01 and 102 gets 1.1.02, both in the shape of the
    // mask 9.9.99 set above.
    for (int c : {101, 102})
        InserirLinha("DOVRACONTA", {{"CODIGOCONTA", c}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", QStringLiteral("1.1.0%1").arg(c - 100)},
                                    {"DESCRCONTA", QStringLiteral("Conta %1").arg(c)}, {"NATURSALDO", 1}, {"MODALIDADECONTA", 1}});
    // CODIGOCAIXAPLANO stays null, so both desktops list the cash account as not associated, and
    // whichever saves first makes the association the other did not see.
    InserirLinha("CAIXACONTA", {{"CODIGOCAIXACONTA", 2}, {"DESCRCAIXACONTA", "Caixa"}, {"TAXAMULTACONTA", 0},
                                {"TAXAJUROCONTA", 0}, {"TARIFABANCARIA", 0}});
}

// Picks the chart account for cash account 2 in memory and leaves the saving to Executar. Here the
// rows are in FMemTable once DepoisConfigurar has run with the form, so no separate run is needed
// to list them.
TTarvoDPAssociarContaCaixaPlanoContas& listarContaCaixa(TDesktopsListados& d, int conta)
{
    auto& dp = d.Novo<TTarvoDPAssociarContaCaixaPlanoContas>("TTarvoDPAssociarContaCaixaPlanoContas");
    d.forms.push_back(std::make_unique<TnFormProcessoTeste>());
    dp.nSetForm(d.forms.back().get());
    dp.DepoisConfigurar(d.forms.back().get());
    TnClientDataSet* t = dp.FMemTable();
    if (!t->Locate(QStringLiteral("CodigoCaixaConta"), {2})) throw std::runtime_error("conta caixa não listada");
    t->Edit();
    t->FieldByName(QStringLiteral("CodigoConta"))->SetValue(conta);
    t->Post();
    return dp;
}

// ---- payments 57 (10,00) and 58 (20,00) of office 1, neither with cheques

void prepararTransacoes()
{
    nPacote_nDovraPkPb();
    // The stamp of 07/03/2024 09:00 is part of what a desktop lists. The case of the altered
    // payment moves it to the next day together with the value.
    for (auto [codigo, valor] : {std::pair{57, "10.00"}, std::pair{58, "20.00"}})
        InserirLinha("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", codigo}, {"DATAACERTO", QDate(2024, 3, 7)},
                                     {"TIPOACERTO", 1}, {"FINALIDADEACERTO", 2}, {"VALORACERTO", valor}, {"ORIGEMDADO", 2},
                                     {"CODIGOUSUARIO", 1}, {"DATAHORAALTERACAO", QDateTime(QDate(2024, 3, 7), QTime(9, 0))}});
}

// Lists the payments named in codigos, separated by semicolons as in "57;58", and selects all of
// them. The two configuration steps come first, with no form, then the parameters and the run.
TnDovraDPExcluirTransacao& listarTransacoes(TDesktopsListados& d, const char* codigos)
{
    auto& dp = d.Novo<TnDovraDPExcluirTransacao>("TnDovraDPExcluirTransacao");
    dp.AntesConfigurar(nullptr);
    dp.DepoisConfigurar(nullptr);
    dp.Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(1);
    dp.Param(QStringLiteral("pOperacao")).SetValue(QStringLiteral("1;2;3"));
    dp.Param(QStringLiteral("pCodigoAcerto")).SetValue(QString::fromLatin1(codigos));
    dp.ExecutarProcesso();
    dp.SelecionarTodos();
    return dp;
}

// An empty list means both payments are gone; "57|80" means 58 was removed and 57 stayed with its
// changed value.
QStringList transacoes()
{
    return Linhas(QStringLiteral("DOVRAACERTO"), QStringLiteral("CODIGOACERTO,#VALORACERTO"), QStringLiteral("order by 1"));
}

// ---- cash entry 7 of office 1: 1.000,00 debit on 01/01/2025, account 3

void prepararLancamentoCaixa()
{
    // The entry is dated 01/01/2025, before the conciliation date of 31/01/2025 used in the
    // listing, and its LCTOCONCICAIXA is null, so it is still there to be conciliated.
    nPacote_nDovraPkPb();
    InserirLinha("DOVRAHISTORICO", {{"CODIGOHISTCTB", 1}, {"DESCRHISTCTB", "Saldo"}});
    InserirLinha("DOVRACAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOCAIXA", 7}, {"DATACAIXA", QDate(2025, 1, 1)}, {"TIPOMOVCAIXA", 1},
                                {"CODIGOCONTA", 3}, {"ORIGEMLCTOCAIXA", 1}, {"CODIGOHISTCTB", 1}, {"VALORCAIXA", "1000.00"},
                                {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2025, 1, 1), QTime(8, 0))}});
}

// The last column shows whether a conciliation was written: "-" after A's save means that none
// was.
QStringList lancamentosCaixa()
{
    return Linhas(QStringLiteral("DOVRACAIXA"), QStringLiteral("CODIGOCAIXA,DATACAIXA,TIPOMOVCAIXA,#VALORCAIXA,CODIGOCONTA,LCTOCONCICAIXA"),
                  QStringLiteral("order by 1"));
}

TnDovraDPConciliarLctoCtbAnterior& listarConciliacao(TDesktopsListados& d)
{
    auto& dp = d.Novo<TnDovraDPConciliarLctoCtbAnterior>("TnDovraDPConciliarLctoCtbAnterior");
    dp.Param(QStringLiteral("pDataConciliacao")).SetValue(QDate(2025, 1, 31));
    dp.ValidarDado();
    dp.Executar();
    // Alternar takes no row, so exactly one entry must be listed for the mark to fall on entry 7.
    // Any other count stops the case here instead of testing something else.
    if (dp.nCdsLcto.RecordCount() != 1) throw std::runtime_error("lançamento não listado");
    dp.Alternar();
    return dp;
}

// Must be the same text the deletion uses to name the boleto, as the test looks for the whole
// refusal message built from it. It stands above kCasos, whose initialization copies it.
const QString kNomeBoleto = QStringLiteral("Boleto 1001 do documento 000123 do escritório 1");

// In each case listar returns a lambda that refers to A's process by reference, so it may run only
// while the TDesktopsListados is alive. lotes::Textos runs the save and gives back the texts that
// the checks search.
const TCasoListado kCasos[] = {  // NOLINT
    {"boleto excluido e reemitido com o mesmo numero", prepararBoleto,
     [](TDesktopsListados& d) -> std::function<QString()> {
         auto& a = listarBoletos(d);
         return [&a] { return lotes::Textos(a, [&a] { a.actGravarExecute(); }); };
     },
     [](TDesktopsListados& d) {
         // B's deletion must be saved before the update below, which puts 1001 back. A then finds
         // the number it listed, and only the bar code, now all twos, tells that it is another
         // boleto.
         auto& b = listarBoletos(d);
         b.actGravarExecute();
         // The boleto run issues the receivable's boleto again as 1001, with
         // a bar code of its own.
         nDMConexao().Executar(QStringLiteral("update CONTARECEBER set NOSSONUMERO = ?, CODIGOBARRA = ? where "
                                              "CODIGOESCRIT = ? and NUMERODCTOCR = ?"),
                               {1001, QString(44, u'2'), 1, QStringLiteral("000123")});
     },
     [] {
         return Linhas(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERODCTOCR,NOSSONUMERO,CODIGOBARRA"), QStringLiteral("order by 1"));
     },
     {QStringLiteral("000123|1001|") + QString(44, u'2')}, kNomeBoleto, QString(), QStringLiteral("boleto(s) excluído(s)")},

    {"boleto excluido e reemitido igual pela emissao", prepararBoletoPreImpresso,
     [](TDesktopsListados& d) -> std::function<QString()> {
         auto& a = listarBoletos(d);
         return [&a] { return lotes::Textos(a, [&a] { a.actGravarExecute(); }); };
     },
     [](TDesktopsListados& d) {
         // B deletes the boleto and the boleto run issues it again: the same
         // our-number, account and (none) bar code as A listed.
         auto& b = listarBoletos(d);
         b.actGravarExecute();
         emitirBoletoPreImpresso();
     },
     [] {
         // The expected row equals the one the fixture stored, so these columns cannot tell the
         // new boleto from the old one. The refusal has to come from something else that the
         // deletion and the new issue changed.
         return Linhas(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERODCTOCR,NOSSONUMERO,CODIGOBARRA,CODIGOCAIXACONTA"),
                       QStringLiteral("order by 1"));
     },
     {"000123|1001|-|5"}, kNomeBoleto, QString(), QStringLiteral("boleto(s) excluído(s)")},

    {"boleto reimpresso com outro codigo de barras", prepararBoleto,
     [](TDesktopsListados& d) -> std::function<QString()> {
         auto& a = listarBoletos(d);
         return [&a] { return lotes::Textos(a, [&a] { a.actGravarExecute(); }); };
     },
     [](TDesktopsListados&) {
         // Nothing is deleted here: the number stays 1001 and the bar code alone goes from ones to
         // threes, which must be enough to refuse A's deletion.
         nDMConexao().Executar(QStringLiteral("update CONTARECEBER set CODIGOBARRA = ? where CODIGOESCRIT = ? and NUMERODCTOCR = ?"),
                               {QString(44, u'3'), 1, QStringLiteral("000123")});
     },
     [] {
         return Linhas(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERODCTOCR,NOSSONUMERO,CODIGOBARRA"), QStringLiteral("order by 1"));
     },
     {QStringLiteral("000123|1001|") + QString(44, u'3')}, kNomeBoleto, QString(), QStringLiteral("boleto(s) excluído(s)")},

    {"preco diferenciado removido por outro", prepararPrecos,
     [](TDesktopsListados& d) -> std::function<QString()> {
         auto& a = listarPrecos(d);
         // A changes two prices, but B touches only service 5. The expected table is empty, so the
         // refusal holds back the whole save: the 50 for service 6 is not stored either.
         preco(a, 5, "180");
         preco(a, 6, "50");
         return [&a] { return lotes::Textos(a, [&a] { a.actGravarExecute(); }); };
     },
     [](TDesktopsListados& d) {
         auto& b = listarPrecos(d);
         // ZerarLinha works on the current row, so the cursor has to be on service 5 first. Once
         // saved, the zeroed price is a deleted row, not a row holding zero.
         b.nClientDataSet()->Locate(QStringLiteral("CodigoServicoEscrit"), {5});
         b.ZerarLinha();
         b.actGravarExecute();
     },
     [] {
         return Linhas(QStringLiteral("SERVICODIFERENCIADO"), QStringLiteral("CODIGOCLIENTE,CODIGOSERVICOESCRIT,#VALORSERVICODIFEREN"),
                       QStringLiteral("order by 1, 2"));
     },
     {}, QStringLiteral("Serviço 5 do cliente 10"), QString(), QStringLiteral("Concluído!")},

    {"preco diferenciado incluido por outro", prepararPrecos,
     [](TDesktopsListados& d) -> std::function<QString()> {
         auto& a = listarPrecos(d);
         // Service 6 has no row when A lists it, so there is no earlier value to compare with. A's
         // 50 must be refused because B's row with 70 now exists, and 70 must remain.
         preco(a, 6, "50");
         return [&a] { return lotes::Textos(a, [&a] { a.actGravarExecute(); }); };
     },
     [](TDesktopsListados& d) {
         auto& b = listarPrecos(d);
         preco(b, 6, "70");
         b.actGravarExecute();
     },
     [] {
         return Linhas(QStringLiteral("SERVICODIFERENCIADO"), QStringLiteral("CODIGOCLIENTE,CODIGOSERVICOESCRIT,#VALORSERVICODIFEREN"),
                       QStringLiteral("order by 1, 2"));
     },
     {"10|5|150", "10|6|70"}, QStringLiteral("Serviço 6 do cliente 10"), QString(), QStringLiteral("Concluído!")},

    {"bloqueio incluido por outro", prepararPrecos,
     [](TDesktopsListados& d) -> std::function<QString()> {
         auto& a = listarBloqueios(d);
         // Both desktops add the same block, so the table reads "10|6" whichever of them wrote it.
         // Only the texts show that A was refused and not told that the work was concluded.
         a.nClientDataSet()->Locate(QStringLiteral("CodigoServicoEscrit"), {6});
         a.TeclaGrade(u'S');
         return [&a] { return lotes::Textos(a, [&a] { a.actGravarExecute(); }); };
     },
     [](TDesktopsListados& d) {
         auto& b = listarBloqueios(d);
         b.nClientDataSet()->Locate(QStringLiteral("CodigoServicoEscrit"), {6});
         b.TeclaGrade(u'S');
         b.actGravarExecute();
     },
     [] {
         return Linhas(QStringLiteral("CLIENTESERVICOESCRIT"), QStringLiteral("CODIGOCLIENTE,CODIGOSERVICOESCRIT"),
                       QStringLiteral("order by 1, 2"));
     },
     {"10|6"}, QStringLiteral("Serviço 6 do cliente 10"), QString(), QStringLiteral("Concluído!")},

    {"conta caixa associada por outro", prepararContaCaixa,
     [](TDesktopsListados& d) -> std::function<QString()> {
         // A chooses 101, B chooses 102 and saves first, so 102 must stay. The 2 that closes this
         // case queues a "Sim" for the questions of both desktops.
         auto& a = listarContaCaixa(d, 101);
         return [&a] { return lotes::Textos(a, [&a] { a.Executar(); }); };
     },
     [](TDesktopsListados& d) { listarContaCaixa(d, 102).Executar(); },
     [] {
         return Linhas(QStringLiteral("CAIXACONTA"), QStringLiteral("CODIGOCAIXACONTA,CODIGOCAIXAPLANO"), QStringLiteral("order by 1"));
     },
     {"2|102"}, QStringLiteral("Conta caixa 2"), QString(), QStringLiteral("sucesso"), 2},

    {"lancamento alterado antes da conciliacao", prepararLancamentoCaixa,
     [](TDesktopsListados& d) -> std::function<QString()> {
         // A has the entry marked as 1.000,00 debit of 01/01/2025. B's update keeps its key but
         // changes value, side and date, so finding the entry by its code is not enough for A to
         // conciliate it.
         auto& a = listarConciliacao(d);
         return [&a] { return lotes::Textos(a, [&a] { a.actGravarExecute(); }); };
     },
     [](TDesktopsListados&) {
         // The opening balance run again alters the entry in place.
         nDMConexao().Executar(QStringLiteral("update DOVRACAIXA set VALORCAIXA = ?, TIPOMOVCAIXA = ?, DATACAIXA = ? "
                                              "where CODIGOESCRIT = ? and CODIGOCAIXA = ?"),
                               {QStringLiteral("1500.00"), -1, QDate(2025, 3, 1), 1, 7});
     },
     lancamentosCaixa, {"7|2025-03-01|-1|1500|3|-"}, QStringLiteral("Lançamento 7 do escritório 1"), QString(),
     QStringLiteral("conciliado")},

    {"transacao removida por outro", prepararTransacoes,
     [](TDesktopsListados& d) -> std::function<QString()> {
         // Here each payment succeeds or fails alone. B removes 57 first; A's save must report 57
         // as an error, never as removed, and still remove 58, which leaves the table empty.
         auto& a = listarTransacoes(d, "57;58");
         return [&a] { return lotes::Textos(a, [&a] { a.actGravarExecute(); }); };
     },
     [](TDesktopsListados& d) { listarTransacoes(d, "57").actGravarExecute(); },
     transacoes,
     // 58, listed by A alone, goes; 57 was B's.
     {}, QStringLiteral("Transação Nº 57"), QStringLiteral("Erro ao tentar remover a transação Nº 57"),
     QStringLiteral("A Transação Nº 57 foi removida")},

    {"transacao alterada por outro", prepararTransacoes,
     [](TDesktopsListados& d) -> std::function<QString()> {
         // The same selection as above, but 57 still exists with a new value and stamp. It must
         // survive as "57|80", while 58, unchanged since the listing, is removed.
         auto& a = listarTransacoes(d, "57;58");
         return [&a] { return lotes::Textos(a, [&a] { a.actGravarExecute(); }); };
     },
     [](TDesktopsListados&) {
         // The payment's value changed to 80,00 and saved (the stamp of the save).
         nDMConexao().Executar(QStringLiteral("update DOVRAACERTO set VALORACERTO = ?, DATAHORAALTERACAO = ? where "
                                              "CODIGOESCRIT = ? and CODIGOACERTO = ?"),
                               {QStringLiteral("80.00"), QDateTime(QDate(2024, 3, 8), QTime(9, 0)), 1, 57});
     },
     transacoes, {"57|80"}, QStringLiteral("Transação Nº 57"), QStringLiteral("Erro ao tentar remover a transação Nº 57"),
     QStringLiteral("A Transação Nº 57 foi removida")},
};

class EscritaListada : public TnTesteBanco {};
// The parameter is an index into kCasos, so the order of the table can change freely: the test
// names come from the cases and not from their positions.
class EscritaListadaTabela : public TnTesteBanco, public ::testing::WithParamInterface<int> {};


TEST_P(EscritaListadaTabela, OutroDesktopMudouOQueFoiListado)
{
    const TCasoListado& c = kCasos[GetParam()];
    c.preparar();
    // The answers are queued before A lists, so they are there for whichever desktop asks first.
    // Answer 0 stands for "Sim".
    for (int i = 0; i < c.respostas; ++i) Dlg().Responder(0);
    // Declared before gravar, which holds references into it, and therefore destroyed after it.
    TDesktopsListados d;
    const std::function<QString()> gravar = c.listar(d);
    // Must stay between A's listing and A's save: earlier, A would list B's work and have nothing
    // to refuse; later, A would save without a conflict.
    c.outro(d);
    const QString textos = gravar();
    // Looks for the message inside the collected texts, because a run that goes row by row also
    // tells of the other rows.
    EXPECT_TRUE(textos.contains(nMsgRegistroAlterado(c.linha))) << textos.toStdString();
    if (!c.tambem.isEmpty()) {
        EXPECT_TRUE(textos.contains(c.tambem)) << textos.toStdString();
    }
    if (!c.nunca.isEmpty()) {
        EXPECT_FALSE(textos.contains(c.nunca)) << textos.toStdString();
    }
    EXPECT_EQ(c.estado(), c.esperado);
}

// The upper end of Range is not included, so the indexes go from 0 to the last case, and a case
// added to kCasos is run without a change here.
INSTANTIATE_TEST_SUITE_P(Processos, EscritaListadaTabela, ::testing::Range(0, int(std::size(kCasos))),
                         [](const ::testing::TestParamInfo<int>& i) {
                             // GoogleTest takes no blanks in these names, so "conta caixa
                             // associada por outro" becomes "contacaixaassociadaporoutro". The
                             // cast is needed because isalnum is undefined for a negative char.
                             std::string n;
                             for (const char* p = kCasos[i.param].nome; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
                             return n;
                         });

// After a refused save the grid of prices keeps the changes of the rows no
// other desktop touched, pending, and shows what the other desktop stored.
TEST_F(EscritaListada, GradeDePrecosRecusadaGuardaAsOutrasAlteracoes)
{
    prepararPrecos();
    TDesktopsListados d;
    auto& a = listarPrecos(d);
    preco(a, 5, "180");
    preco(a, 6, "50");
    // B lists after A typed its prices but sees the stored 150, since A's edits are still only in
    // A's grid.
    auto& b = listarPrecos(d);
    b.nClientDataSet()->Locate(QStringLiteral("CodigoServicoEscrit"), {5});
    b.ZerarLinha();
    b.actGravarExecute();
    // This save is refused because of service 5. It must leave A's grid usable: the 180 gives way
    // to what is stored, and the 50 of service 6 stays pending, which TemAlteracao confirms.
    a.actGravarExecute();
    EXPECT_TRUE(a.TemAlteracao());
    TnClientDataSet* g = a.nClientDataSet();
    QStringList grade;
    for (g->First(); !g->Eof(); g->Next())
        grade << QStringLiteral("%1=%2").arg(g->FieldByName(QStringLiteral("CodigoServicoEscrit"))->AsInteger())
                     .arg(g->FieldByName(QStringLiteral("VALORSERVICO"))->AsDecimal().toString(2));
    // Service 5 shows 0.00 because B deleted its price, and service 6 keeps the 50.00 that A
    // typed. The comparison also fixes the order of the rows and that there are only two.
    EXPECT_EQ(grade, (QStringList{"5=0.00", "6=50.00"}));
    // Saved again: the pending change is stored.
    a.actGravarExecute();
    // Only service 6 is stored. Had the refused 180 remained pending, the second save would have
    // brought back the row of service 5 that B removed.
    EXPECT_EQ(Linhas(QStringLiteral("SERVICODIFERENCIADO"), QStringLiteral("CODIGOSERVICOESCRIT,#VALORSERVICODIFEREN"),
                     QStringLiteral("order by 1")),
              QStringList{"6|50"});
}

} // namespace escrita_listada

// Rows of the billing: the invoice run of an office and month, and a
// receipt saved from a screen opened before another desktop deleted its
// receivable.
#include "ApoioLotes.h"
#include "ApoioTesteFaturamento.h"
#include "billing/ApoioTesteContabil.h"
#include "billing/TarvoDPGerarNotaFiscal_U.h"
#include "records/receivables/TarvoDMContaRecebida_U.h"
#include "billing/TarvoDPRecebimentoColet_U.h"
#include "registration/nDMClientDataSet.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "registration/nProjeto.h"

namespace lotes_faturamento {

using namespace lotes;
using TDPNota = TTarvoDPGerarNotaFiscal;

// Office 1 bills clients 10 and 11 a fixed service of 100,00 each month,
// once a month.
void servicosFixos()
{
    InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"}, {"SISTEMANFSE", 0}});
    InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                   {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"VALORMINIMOINSS", "0"},
                                   {"DETALHASERVICOSNF", 1}});
    // The service's own value is 0, so the 100 expected on each invoice can only come from the
    // client's SERVICOFIXO row below. A process that billed the service's table value instead
    // would show up as a wrong total.
    InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 1}, {"DESCRSERVICOESCRIT", "Honorários"}, {"VALORSERVICOESCRIT", "0"},
                                   {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
    // Two clients make the numbering visible: client 10 takes invoice 1 and client 11 takes
    // invoice 2. The expected rows hold both the count and this order, so another client here
    // changes all three groups of Esperado and the "2 nota(s)" of Feito.
    for (int cliente : {10, 11}) {
        InserirLinha("CLIENTE", {{"CODIGOCLIENTE", cliente}, {"RAZAOSOCIALCLIENTE", QStringLiteral("Cliente %1").arg(cliente)}});
        InserirLinha("SERVICOCONTRATO", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", cliente}, {"IRRF", "0"}, {"PIS", "0"},
                                         {"COFINS", "0"}, {"CSLL", "0"}, {"INSS", "0"}, {"HONORARIOBALANCO", "0"},
                                         {"CODIGOCAIXACONTA", 1}, {"DIAVCTO", 10}, {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}});
        // The fixed service is valid from 01/01/2024 and its period lists all twelve months, so
        // the run's base date of 15/01/2024 falls inside both. The amount is written as text,
        // "100.00", and comes back as "100" in the # columns of Estado.
        InserirLinha("SERVICOFIXO", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", cliente}, {"CODIGOSERVICOESCRIT", 1},
                                     {"COMPETINICIALVALID", QDate(2024, 1, 1)}, {"VALORSERVICOFIXO", "100.00"},
                                     {"TEMPOREAJUSTE", 12}, {"PERIODOSERVICOFIXO", "1;2;3;4;5;6;7;8;9;10;11;12"},
                                     {"PODEDUPLICARSN", "0"}, {"ORIGEMDADO", 1}});
    }
}

// Registration happens while the program's static objects are built, so defining this object is
// enough for Tabela to find the row. The row sets no Criar, so each desktop gets one instance of
// Classe. Executar calls no Encontro: listing and saving are one step here, which is why there are
// no stale fields. Designated initializers must keep the order in which TnLinhaLote declares its
// members, or the row does not compile.
const TnRegistroLote kGerarNotaFiscal({
    .Nome = QStringLiteral("GerarNotaFiscal"),
    .Classe = QStringLiteral("TTarvoDPGerarNotaFiscal"),
    .Preparar = servicosFixos,
    .Executar =
        [](TnDesktopLote& d) {
            auto& dp = Objeto<TDPNota>(d);
            dp.ModoTeste = true;
            // The value goes in as a QVariant so that the two dates stay dates while the other
            // parameters are passed as text. The recebimento coletivo row has a helper of the same
            // name that passes text only.
            const auto p = [&dp](const char* n, const QVariant& v) { dp.Param(QString::fromLatin1(n)).SetValue(v); };
            // Only the fixed services are switched on; variable services and the balance fee are
            // off. Each invoice therefore has a single item of 100, and its gross value, item
            // total and receivable all agree.
            p("pGerarValorServicoFixo", "1");
            p("pGerarValoresServicoVariavel", "0");
            p("pHonorarioBalanco", "0");
            p("pDataBase", QDate(2024, 1, 15));
            p("pDataEmissao", QDate(2024, 1, 15));
            p("pCodigoEscrit", "1");
            p("pSerie", "A");
            // Each run asks to start at number 1, the second one too. That run must find January
            // billed and produce 0 invoices; a repeated billing would add rows to the state or
            // fail on the numbers already taken.
            p("pNumeroInicialNota", "1");
            p("pDesconsidDataVcto", "0");
            p("pFormaPgto", "2");
            return Rodar(dp);
        },
    .Estado =
        [] {
            // The three lists are joined in a fixed order, invoices, items, receivables, and
            // Esperado has to follow it. Sorting by number makes the result independent of the
            // desktop that did the billing. The receivable's document is series plus number, so
            // series A and number 1 give "A1".
            return apoio_linhas::Linhas(QStringLiteral("SERVICONOTA"),
                                        QStringLiteral("CODIGOESCRIT,SERIENS,NUMERONS,CODIGOCLIENTE,DATABASENS,#VALORBRUTO"),
                                        QStringLiteral("order by NUMERONS")) +
                   apoio_linhas::Linhas(QStringLiteral("SERVICONOTAITEM"),
                                        QStringLiteral("SERIENS,NUMERONS,CODIGOSERVICOESCRIT,#VALORTOTALSERVNOTAITEM"),
                                        QStringLiteral("order by NUMERONS, SEQSERVNOTAITEM")) +
                   apoio_linhas::Linhas(QStringLiteral("CONTARECEBER"),
                                        QStringLiteral("NUMERODCTOCR,SERIENS,NUMERONS,CODIGOCLIENTE,#VALORCR"),
                                        QStringLiteral("order by NUMERONS"));
        },
    // One invoice of January per client, numbered from 1, each with its
    // item and its receivable named by series and number.
    .Esperado = {{"1|A|1|10|2024-01-15|100", "1|A|2|11|2024-01-15|100", "A|1|1|100", "A|2|1|100", "A1|A|1|10|100",
                  "A2|A|2|11|100"}},
    .Feito = QStringLiteral("Foram geradas 2 nota(s)"),
    // The other run found the month billed, or was refused while this one
    // billed (the refusal names the holder between "Outro desktop" and this).
    .Nada = {QStringLiteral("Foram geradas 0 nota(s)"), QStringLiteral("está gerando as notas fiscais do escritório 1 neste momento")},
});

// Office 1 (company 3, establishment 4) accounts its billing: invoice 15 of
// client 12, on credit, of 05/03/2024, one item of 1.000,00 of service 1,
// whose table 1 credits revenue account 31101.
void notaContabilizada()
{
    apoio_contabil::EscritorioQueContabiliza();
    apoio_faturamento::InserirNota(1, QStringLiteral("A"), 15, {{"CODIGOCLIENTE", 12}, {"VISTAPRAZO", 2}});
    // The row is inserted directly, so the total is stated here rather than computed: quantity 1
    // at 1000.00 gives 1000.00, the amount the posting must carry.
    InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 15}, {"SEQSERVNOTAITEM", 1},
                                     {"CODIGOSERVICOESCRIT", 1}, {"QTDADESERVNOTAITEM", "1"}, {"VALORUNITSERVNOTAITEM", "1000.00"},
                                     {"VALORTOTALSERVNOTAITEM", "1000.00"}});
}

// PorProjeto is filled and Nada is left empty because a repeated run does the work again instead
// of finding it done. With Feito empty as well, the texts decide little and the state is what
// counts: after two runs there must still be one posting, not two.
const TnRegistroLote kContabilizacaoFaturamento({
    .Nome = QStringLiteral("GerarContabilizacaoFaturamento"),
    .Classe = QStringLiteral("TTarvoDPGerarContabilizacao"),
    .PorProjeto = QStringLiteral("a integração de um período substitui a anterior do mesmo período (pergunta antes quando a "
                                 "encontra): a nota que mudou chega à contabilidade"),
    .Ambiente = [] { SetRelogio([] { return QDateTime(QDate(2024, 6, 20), QTime(9, 0)); }); },
    .Depois = [] { SetRelogio(nullptr); },
    .Preparar = notaContabilizada,
    .Executar =
        [](TnDesktopLote& d) {
            auto& dp = Objeto<TnDMPowerParam>(d);
            dp.Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
            // The period covers the whole of March, so the invoice of 05/03 is inside it. The
            // posting keeps the invoice's date, while its CHAVEORIGEM is the first day of the
            // period, 01/03/2024.
            dp.Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
            dp.Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
            dp.Param(QStringLiteral("pDestino")).SetAsString(QStringLiteral("2"));
            dp.Param(QStringLiteral("pGerar")).SetValue(QStringList{QStringLiteral("0")});
            return Rodar(dp);
        },
    .Estado =
        [] {
            // CHAVELCTOCTB only sorts the rows and is not among the columns read. A posting that
            // replaces an earlier one under another key therefore still gives the expected text.
            return apoio_linhas::Linhas(QStringLiteral("LCTOCTB"),
                                        QStringLiteral("CODIGOEMPRESA,CODIGOESTAB,DATALCTOCTB,CONTACTBDEB,CONTACTBCRED,#VALORLCTOCTB,"
                                                       "CODIGOORIGLCTOCTB,CHAVEORIGEM"),
                                        QStringLiteral("order by CHAVELCTOCTB"));
        },
    // The invoice's one posting: the client's new account (the first under
    // the person group 112) against the revenue account.
    .Esperado = {{"3|4|2024-03-05|113|31101|1000|FN|01/03/2024"}},
    .Feito = QString(),
});

// The receivables of office 1 due in March with an open balance, listed and
// received at once (cash account 3, revenue plan 30): receivable 42 of
// 100,00 of client 10.
const TnRegistroLote kRecebimentoColetivo({
    .Nome = QStringLiteral("RecebimentoColetivo"),
    .Classe = QStringLiteral("TTarvoDPRecebimentoColet"),
    .Ambiente = [] { SetRelogio([] { return QDateTime(QDate(2024, 3, 20), QTime(10, 0)); }); },
    .Depois = [] { SetRelogio(nullptr); },
    .Preparar =
        [] {
            InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"}, {"DATAINICIALFATUSU", QDate(2024, 1, 1)},
                                        {"DATAFINALFATUSU", QDate(2024, 12, 31)}});
            InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                           {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"INTEGRARRCTOCAIXA", "0"}});
            InserirLinha("DOVRACONTA", {{"CODIGOCONTA", 30}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "3.1.1"}, {"DESCRCONTA", "Receitas"},
                                        {"NATURSALDO", 2}});
            InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "Alfa"}});
            // STATUSCR starts at 1, open. The expected rows show the other two values this row
            // meets: 3 once the 100 is received in full, and 2 when only 30 of it has been
            // received.
            InserirLinha("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "42"}, {"CODIGOCLIENTE", 10},
                                          {"DATAEMISSAOCR", QDate(2024, 3, 1)}, {"DATAVCTOCR", QDate(2024, 3, 10)},
                                          {"VALORCR", "100.00"}, {"STATUSCR", 1}, {"CODIGOUSUARIO", 1},
                                          {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}, {"ORIGEMDADO", 2}});
        },
    .Executar =
        [](TnDesktopLote& d) {
            auto& dp = Objeto<TTarvoDPRecebimentoColet>(d);
            const auto p = [&dp](const char* n, const char* v) { dp.Param(QString::fromLatin1(n)).SetAsString(QString::fromLatin1(v)); };
            p("pDataInicialVcto", "01/03/2024");
            p("pDataFinalVcto", "31/03/2024");
            p("pCodigoEscrit", "1");
            p("pCodigoContaCaixa", "3");
            p("pCodigoCaixaPlano", "30");
            p("pOrdenar", "1");
            // This call only lists the open receivables; GravarRecebimentos below does the saving.
            // The text of the listing is dropped, since the number of rows listed says what the
            // row needs to know.
            Rodar(dp);
            // The count is taken before the meeting point and the save, so it tells what this
            // desktop saw when it listed: 1 for a lone run, 0 for a second run in a row, which is
            // the "listadas: 0" of Nada.
            const int listadas = dp.nClientDataSet()->RecordCount();
            // Both desktops hold receivable 42 in their lists before either saves. Without this
            // wait one could finish before the other listed, and the refusal of an outdated
            // balance would go untested. In the stale mode, Desatualizar acts at this same point.
            d.Encontro(QStringLiteral("listadas"));
            // Textos clears the messages first and adds a failure's text at the end, so a refused
            // save becomes text instead of leaving Executar as an exception. A lone run gives
            // "listadas: 1 | " followed by what the save said, with "Concluído!" in it.
            return QStringLiteral("listadas: %1 | ").arg(listadas) + Textos(dp, [&dp] { dp.GravarRecebimentos(); });
        },
    .Estado =
        [] {
            return apoio_linhas::Linhas(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERODCTOCR,#VALORCR,STATUSCR"),
                                        QStringLiteral("order by NUMERODCTOCR")) +
                   apoio_linhas::Linhas(QStringLiteral("CONTARECEBIDA"),
                                        QStringLiteral("NUMERODCTOCR,SEQCR,DATARCTOCR,#VALORRCTOCR,CODIGOCAIXACONTA,CODIGOCAIXAPLANOCR"),
                                        QStringLiteral("order by NUMERODCTOCR, SEQCR"));
        },
    // Received once, for its balance, on its due date: settled.
    .Esperado = {{"42|100|3", "42|1|2024-03-10|100|3|30"}},
    .Feito = QStringLiteral("Concluído!"),
    // The other found nothing open, or was refused: what it listed had been
    // received meanwhile.
    .Nada = {QStringLiteral("listadas: 0"),
             QStringLiteral("O saldo em aberto do documento 42 do escritório 1 mudou depois de listado (outro usuário o "
                            "recebeu). Atualize a lista e tente novamente.")},
    // Stale: after A listed receivable 42, B receives 30,00 of it on the
    // receipts' screen; A's receipt of the listed balance is refused naming
    // the document, and B's receipt stays alone.
    .Desatualizar =
        [] {
            // The receipt of 30.00 leaves 70.00 open, while A still holds the 100.00 it listed. It
            // takes SEQCR 1, so if A's save went through there would be a further receipt, or a
            // clash on that sequence, instead of the single row expected.
            InserirLinha("CONTARECEBIDA", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "42"}, {"SEQCR", 1},
                                           {"DATARCTOCR", QDate(2024, 3, 15)}, {"VALORRCTOCR", "30.00"}, {"CODIGOCAIXACONTA", 3},
                                           {"CODIGOCAIXAPLANOCR", 30}, {"CODIGOUSUARIO", 1},
                                           {"DATAHORALCTO", QDateTime(QDate(2024, 3, 15), QTime(9, 0))}, {"ORIGEMDADO", 2}});
            // The receipt above went straight into the table without passing through a screen, so
            // the receivable's status has to be set by hand. Status 2 goes with the partial
            // receipt and must survive A's refused save.
            nDMConexao().Executar(QStringLiteral("update CONTARECEBER set STATUSCR = 2 where CODIGOESCRIT = 1 and NUMERODCTOCR = '42'"));
        },
    .EsperadoDesatualizado = {{"42|100|2", "42|1|2024-03-15|30|3|30"}},
    .DitoDesatualizado = {QStringLiteral("O saldo em aberto do documento 42 do escritório 1 mudou depois de listado")},
});

// The receivable 42 of 100,00 of office 1 and its receipt.
QStringList contaERecebimento()
{
    // Both Estado and Conferir read through this function, so the stored rows and the check of the
    // texts are compared in the same format. With the receivable deleted and no receipt stored,
    // the list is empty.
    return apoio_linhas::Linhas(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERODCTOCR,#VALORCR,STATUSCR"),
                                QStringLiteral("where CODIGOESCRIT = 1 order by NUMERODCTOCR")) +
           apoio_linhas::Linhas(QStringLiteral("CONTARECEBIDA"), QStringLiteral("NUMERODCTOCR,SEQCR,#VALORRCTOCR"),
                                QStringLiteral("where CODIGOESCRIT = 1 order by NUMERODCTOCR, SEQCR"));
}
// An empty list stands for the deletion having won: no receivable and no receipt left behind. This
// constant and the next are copied into the row's Esperado while static objects are built, in the
// order of their definition, so they must stay above kRecebimentoDeContaExcluida.
const QStringList kContaExcluida;
const QStringList kContaRecebida = {"42|100|3", "42|1|100"};
// These two texts belong to the test, not to the program. Executar returns one only after its
// delete or save came back without an exception, so Conferir can take a different text as a
// refusal.
const QString kExcluida = QStringLiteral("conta a receber excluída");
const QString kRecebida = QStringLiteral("recebimento gravado");

// Desktop 1 deletes receivable 42 from the receivables' screen; desktop 2
// saves a receipt of it from the receipts' screen. At once, both screens
// are open before either saves: either the receivable goes and the receipt
// is refused naming it, or the receipt is stored and the deletion refused.
// One after the other, the receipt of a receivable already gone is refused.
const TnRegistroLote kRecebimentoDeContaExcluida({
    .Nome = QStringLiteral("RecebimentoDeContaExcluida"),
    .Classe = QStringLiteral("TTarvoDMContaRecebida"),
    .Ambiente =
        [] {
            SetRelogio([] { return QDateTime(QDate(2024, 3, 20), QTime(10, 0)); });
            SetRecursoBiblioteca(QStringLiteral("TarvoPkPer"), false);
        },
    .Depois =
        [] {
            // The clock and the library setting belong to the whole program, not to one row. Both
            // are undone here, or the rows run afterwards would inherit them.
            SetRelogio(nullptr);
            SetRecursoBiblioteca(QStringLiteral("TarvoPkPer"), std::nullopt);
        },
    .Preparar =
        [] {
            InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"}, {"DATAINICIALFATUSU", QDate(2024, 1, 1)},
                                        {"DATAFINALFATUSU", QDate(2024, 12, 31)}});
            InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                           {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"INTEGRARRCTOCAIXA", "0"}});
            InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 9}, {"DESCRSERVICOESCRIT", "Crédito"}, {"VALORSERVICOESCRIT", 0},
                                           {"TIPOSERVICO", -2}, {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"},
                                           {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
            InserirLinha("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "42"}, {"CODIGOCLIENTE", 77},
                                          {"DATAEMISSAOCR", QDate(2024, 3, 1)}, {"DATAVCTOCR", QDate(2024, 3, 10)},
                                          {"VALORCR", "100.00"}, {"STATUSCR", 1}, {"CODIGOUSUARIO", 1},
                                          {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}, {"ORIGEMDADO", 2}});
        },
    .Criar =
        [] {
            // Each desktop gets both screens, because Criar is not told which desktop it serves.
            // The order matters: Executar takes the receivables' screen at index 0 and the
            // receipts' screen at index 1, and Objeto throws if the class there is another.
            return std::vector<TnDataModule*>{CriarDMNovo(QStringLiteral("TTarvoDMContaReceber")),
                                              CriarDMNovo(QStringLiteral("TTarvoDMContaRecebida"))};
        },
    .Executar =
        [](TnDesktopLote& d) {
            // Desktop 1 deletes and any other number records the receipt. Conferir relies on this:
            // text 0 is the deletion's and text 1 the receipt's.
            if (d.Numero == 1) {
                auto& contas = Objeto<TnDMClientDataSet>(d, 0);
                contas.Abrir();
                // Excluir works on the current record, so the screen must first stand on
                // receivable 42. If Locate does not find it, the run stops here rather than delete
                // whatever record happens to be current.
                if (!contas.nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;NUMERODCTOCR"), QVariantList{1, QStringLiteral("42")}))
                    throw EnException(QStringLiteral("conta 42 fora da tela"));
                // The mark must be the same as in the receipt's branch below, since a desktop
                // waits until the other reaches the mark of that name. No delete has started yet,
                // so nothing is locked while waiting.
                d.Encontro(QStringLiteral("telas_abertas"));
                contas.Excluir();
                return kExcluida;
            }
            auto& recebimentos = Objeto<TTarvoDMContaRecebida>(d, 1);
            recebimentos.Abrir();
            recebimentos.nClientDataSet->Append();
            recebimentos.Campo(QStringLiteral("CODIGOESCRIT"))->SetValue(1);
            recebimentos.Campo(QStringLiteral("NUMERODCTOCR"))->SetValue(QStringLiteral("42"));
            recebimentos.Campo(QStringLiteral("SEQCR"))->SetValue(1);
            // Leaving the field comes after the office and document are set, as when a user types
            // them. No line here sets the amount, yet the stored receipt must show 100, so it has
            // to come from the screen's own handling of the receivable.
            recebimentos.SairCampo(*recebimentos.Campo(QStringLiteral("NUMERODCTOCR")));
            d.Encontro(QStringLiteral("telas_abertas"));
            recebimentos.Gravar();
            return kRecebida;
        },
    .Estado = contaERecebimento,
    .Esperado = {kContaExcluida, kContaRecebida},
    .Conferir =
        [](const QStringList& t, bool aoMesmoTempo) {
            // Esperado accepts either outcome by itself; this check ties the outcome to what each
            // desktop said. A receipt reported as saved while the receivable is gone, for example,
            // matches neither case below. Using value() gives an empty text instead of failing if
            // a run left none.
            const QStringList estado = contaERecebimento();
            // The one that lost is refused naming the receivable.
            const bool contaFoi = t.value(0) == kExcluida && t.value(1) != kRecebida && t.value(1).contains(u"42") &&
                                  estado == kContaExcluida;
            // The receipt can win only when the desktops run at once. In a row the deletion always
            // goes first, so a stored receipt there would be an error. Winning at once means text
            // 1 is kRecebida, text 0 is not kExcluida, and the state is "42|100|3" with
            // "42|1|100".
            const bool recebeu = aoMesmoTempo && t.value(1) == kRecebida && t.value(0) != kExcluida &&
                                 estado == kContaRecebida;
            // The || binds tighter than the ?:, so either case gives the empty text that means
            // nothing is wrong. The two cases exclude each other, since one needs text 0 to be
            // kExcluida and the other needs it not to be.
            return contaFoi || recebeu ? QString() : QStringLiteral("nem a exclusão nem o recebimento ficaram sozinhos");
        },
    // Stale: while A's receivables' screen shows receivable 42, B saves a
    // receipt of it on the receipts' screen; A's deletion is refused naming
    // the receivable, and the receivable keeps its receipt.
    .Desatualizar =
        [] {
            // B uses a new screen of its own, not one of A's objects, so A's open screen keeps
            // showing the receivable as it was before the receipt.
            TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoDMContaRecebida")));
            auto& recebimentos = dynamic_cast<TTarvoDMContaRecebida&>(*guarda.get());
            recebimentos.Abrir();
            recebimentos.nClientDataSet->Append();
            recebimentos.Campo(QStringLiteral("CODIGOESCRIT"))->SetValue(1);
            recebimentos.Campo(QStringLiteral("NUMERODCTOCR"))->SetValue(QStringLiteral("42"));
            recebimentos.Campo(QStringLiteral("SEQCR"))->SetValue(1);
            recebimentos.SairCampo(*recebimentos.Campo(QStringLiteral("NUMERODCTOCR")));
            // Unlike the stale step of the recebimento coletivo row, nothing here sets STATUSCR by
            // hand. Saving through the screen has to store the receipt and also bring the
            // receivable to status 3, as kContaRecebida expects.
            recebimentos.Gravar();
        },
    .EsperadoDesatualizado = {kContaRecebida},
    .DitoDesatualizado = {QStringLiteral("42")},
});

} // namespace lotes_faturamento

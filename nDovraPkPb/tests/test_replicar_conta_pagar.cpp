// Replication of a payable: the range checks, the month shift of issue and
// due dates, and copies that are fresh open payables.
#include "nTestes.h"
#include "pagar/nDovraDPReplicarContaPagar_U.h"
#include "core/nDialogos.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include <QSqlQuery>

// Runs the payable replication end to end against the test database and checks what it writes and
// what it reports. The fixture stores one issued and partly paid payable as code 1, and each test
// then calls its helper, which creates the data module by name, fills in its parameters and
// executes the process. Results are read back in two ways: from the header and instalment tables,
// and from the texts caught by the dialog script, which must be in place before the run. New codes
// continue from the highest one stored, so the expected codes and counts depend on the order of
// inserts and runs within a test. One test skips the database and checks the month arithmetic
// alone.
extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteReplicarContaPagar : public TnTesteBanco {
protected:
    // The source row is made unlike a fresh payable on purpose: it has an entry date, situation 2
    // and interest. A copy that carried any of these over would then show up in the tests.
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        // Issued 31/01/2025, due 28/02/2025, 100.00 partly paid.
        Inserir("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 1}, {"CODIGOPESSOAFIN", 7},
                                       {"DATALANCAMENTOPAGCAB", QDate(2025, 1, 31)}, {"DATAENTRADAPAGCAB", QDate(2025, 2, 2)},
                                       {"NUMERONF", 55}, {"SERIENF", "1"}, {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0},
                                       {"PARCELASCAB", 1}, {"DATAVENCTOPAGCAB", QDate(2025, 2, 28)}, {"VALORPAGCAB", "100.00"},
                                       {"SITUACAOPAG", 2}});
        // Value, balance and nominal amount all differ (100.00, 40.00, 60.00). Copies are expected
        // to hold 100.00 in all three, so a balance or nominal amount copied from here cannot pass
        // for the right figure.
        Inserir("DOVRACONTAPAGAR", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 1}, {"CODIGOPAGAR", 1}, {"PARCELAPAG", 1},
                                    {"DATALANCAMENTOPAG", QDate(2025, 1, 31)}, {"DATAVENCIMENTOPAG", QDate(2025, 2, 28)},
                                    {"VALORPAG", "100.00"}, {"SALDOPAG", "40.00"}, {"NOMINALPAG", "60.00"}, {"JUROPAG", "1.00"},
                                    {"SITUACAOPAG", 2}, {"CODIGOCONTA", 20}, {"CODIGOPESSOAFIN", 7},
                                    {"DOCUMENTOPAG", "NF/1/55"}, {"HISTORICOPAG", "Aluguel"}});
    }

    // Runs the replication of payable `cab` (issued and due as given) over
    // the months of `inicial` to `final`.
    void Replicar(const QDate& inicial, const QDate& final, int cab = 1, const QDate& emissao = QDate(2025, 1, 31),
                  const QDate& vencimento = QDate(2025, 2, 28))
    {
        auto* dp = CriarDMNovoComo<TnDovraDPReplicarContaPagar>(QStringLiteral("TnDovraDPReplicarContaPagar"));
        // A failed ASSERT leaves only this helper, not the test that called it, so the test would
        // go on and fail again at its own checks.
        ASSERT_NE(dp, nullptr);
        TnDMGuard guarda(dp);
        dp->Param("pCodigoEscrit").SetAsInteger(1);
        dp->Param("pCodigoPagarCab").SetAsInteger(cab);
        // The lookup takes the first row found, which is enough because every payable replicated
        // here has a single instalment. A test with more instalments would have to say which one
        // it means.
        dp->Param("pCODIGOPAGAR").SetAsInteger(Valor("select CODIGOPAGAR from DOVRACONTAPAGAR where CODIGOPAGARCAB = ?", {cab}).toInt());
        // The issue and due dates come from the caller and are not read from the table. The
        // defaults are those of payable 1, so a call for another payable has to pass its own.
        dp->Param("pDataEmissaoContaPagar").SetAsDate(emissao);
        dp->Param("pDataVencimentoContaPagar").SetAsDate(vencimento);
        // The tests give a period as the first day of a month, with both end months included:
        // 01/03 to 01/05 makes three copies.
        dp->Param("pPeriodoInicial").SetAsDate(inicial);
        dp->Param("pPeriodoFinal").SetAsDate(final);
        dp->ExecutarProcesso();
    }
};

TEST_F(TesteReplicarContaPagar, CopiasMesAMesSaoContasAbertas)
{
    TnDialogosScriptScope dlg;
    Replicar(QDate(2025, 3, 1), QDate(2025, 5, 1));
    EXPECT_EQ(dlg->Mensagens, QStringList{QStringLiteral("3 conta(s) a pagar criada(s) com sucesso")});
    // The checks below read these columns by position, so a column added or moved here shifts
    // their indexes. The source, code 1, is left out, and the join gives one row per copy as each
    // has one instalment.
    QSqlQuery q = nDMConexao().Executar(
        "select C.CODIGOPAGARCAB, C.DATALANCAMENTOPAGCAB, C.DATAVENCTOPAGCAB, C.DATAENTRADAPAGCAB, C.SITUACAOPAG, C.NUMERONF, "
        "P.DATALANCAMENTOPAG, P.DATAVENCIMENTOPAG, P.VALORPAG, P.SALDOPAG, P.NOMINALPAG, P.JUROPAG, P.SITUACAOPAG, "
        "P.DOCUMENTOPAG, P.CODIGOPAGAR from DOVRACONTAPAGARCAB C join DOVRACONTAPAGAR P on P.CODIGOESCRIT = C.CODIGOESCRIT "
        "and P.CODIGOPAGARCAB = C.CODIGOPAGARCAB where C.CODIGOPAGARCAB > 1 order by C.CODIGOPAGARCAB");
    // Issue and due dates move by the same number of months: from January to March is 2, so 31/01
    // becomes 31/03 and 28/02 becomes 28/04. The 31/05 shows that a short month does not wear the
    // day down: it is 31/03 plus two months, where one month added to the 30/04 copy would give
    // 30/05.
    const struct { int cab; QDate emissao, vencimento; } esperado[] = {
        {2, QDate(2025, 3, 31), QDate(2025, 4, 28)},
        {3, QDate(2025, 4, 30), QDate(2025, 5, 28)},
        {4, QDate(2025, 5, 31), QDate(2025, 6, 28)},
    };
    for (const auto& e : esperado) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), e.cab);
        EXPECT_EQ(q.value(1).toDate(), e.emissao);
        EXPECT_EQ(q.value(2).toDate(), e.vencimento);
        // The entry date belongs to the source's own document, so the copy has none although the
        // source has 02/02/2025.
        EXPECT_TRUE(q.value(3).isNull());
        EXPECT_EQ(q.value(4).toInt(), 1);
        EXPECT_EQ(q.value(5).toInt(), 55);
        EXPECT_EQ(q.value(6).toDate(), e.emissao);
        EXPECT_EQ(q.value(7).toDate(), e.vencimento);
        // Value, balance and nominal amount, in that order: nothing is paid on a copy, so the
        // balance is back to the full 100.00 instead of the source's 40.00.
        for (int c : {8, 9, 10}) EXPECT_EQ(Decimal::fromVariant(q.value(c), 2).toString(2), "100.00") << c;
        EXPECT_EQ(Decimal::fromVariant(q.value(11), 2).toString(2), "0.00");
        EXPECT_EQ(q.value(12).toInt(), 1);
        EXPECT_EQ(q.value(13).toString(), "NF/1/55");
    }
    // No fourth row: the run stops at the final month.
    EXPECT_FALSE(q.next());
    // The source stays as it was.
    EXPECT_EQ(Valor("select SITUACAOPAG from DOVRACONTAPAGAR where CODIGOPAGARCAB = 1").toInt(), 2);
}

// Each refused period must leave both tables untouched, which also lets the cases share one
// database and the accepted run at the end start from a single payable.
TEST_F(TesteReplicarContaPagar, PeriodosRecusados)
{
    TnDialogosScriptScope dlg;
    // The cases in turn: March to the next March is 13 months, one over the limit; January is the
    // issue month itself, so a start in the same month is already too early; December 2024 has a
    // higher month number than January 2025 but lies before it, so the year has to count; and the
    // last has its end before its start.
    const struct { QDate inicial, final; QString mensagem; } casos[] = {
        {QDate(2025, 3, 1), QDate(2026, 3, 1), QStringLiteral("O número máximo de períodos para replicação é 12")},
        {QDate(2025, 1, 1), QDate(2025, 3, 1),
         QStringLiteral("O período inicial deve ser posterior à data de emissão da conta replicada (31/01/2025)")},
        {QDate(2024, 12, 1), QDate(2025, 3, 1),
         QStringLiteral("O período inicial deve ser posterior à data de emissão da conta replicada (31/01/2025)")},
        {QDate(2025, 5, 1), QDate(2025, 3, 1), nDovraSReplicacaoPeriodoInvertido},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(MensagemDe([&] { Replicar(c.inicial, c.final); }), c.mensagem);
        EXPECT_EQ(Contar("DOVRACONTAPAGARCAB"), 1);
        EXPECT_EQ(Contar("DOVRACONTAPAGAR"), 1);
    }
    // Twelve months are accepted.
    Replicar(QDate(2025, 3, 1), QDate(2026, 2, 1));
    // The source plus twelve copies.
    EXPECT_EQ(Contar("DOVRACONTAPAGARCAB"), 13);
    // The last copy falls eleven months after 31/03/2025, and February 2026 cuts the 31st down to
    // the 28th.
    EXPECT_EQ(Valor("select max(DATALANCAMENTOPAGCAB) from DOVRACONTAPAGARCAB").toDate(), QDate(2026, 2, 28));
}

// A run over February and March, then one over March and April: March is
// copied once. The second run's first copy is dated from the original's
// 31st (31/03), the first run's March copy from the February copy's 28th
// (28/03); the month, not the date, says it is done.
TEST_F(TesteReplicarContaPagar, MesJaReplicadoComOutraDataNaoECopiadoDeNovo)
{
    TnDialogosScriptScope dlg;
    Replicar(QDate(2025, 2, 1), QDate(2025, 3, 1));
    // March is skipped but still counts as the first month of this run, so April is dated from the
    // 31st and becomes 30/04, not 28/04.
    Replicar(QDate(2025, 3, 1), QDate(2025, 4, 1));
    EXPECT_EQ(dlg->Mensagens,
              (QStringList{QStringLiteral("2 conta(s) a pagar criada(s) com sucesso"),
                           QStringLiteral("A conta a pagar de 03/2025 já foi replicada (conta 3): não foi criada de novo.\n"
                                          "1 conta(s) a pagar criada(s) com sucesso")}));
    QSqlQuery q = nDMConexao().Executar(
        "select CODIGOPAGARCAB, DATALANCAMENTOPAGCAB, DATAVENCTOPAGCAB from DOVRACONTAPAGARCAB where CODIGOPAGARCAB > 1 "
        "order by CODIGOPAGARCAB");
    QStringList copias;
    while (q.next())
        copias << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toDate().toString(Qt::ISODate),
                                                q.value(2).toDate().toString(Qt::ISODate));
    EXPECT_EQ(copias, (QStringList{"2 2025-02-28 2025-03-28", "3 2025-03-28 2025-04-28", "4 2025-04-30 2025-05-28"}));
    // One instalment for each of the four headers: a skipped month leaves no stray instalment
    // behind.
    EXPECT_EQ(Contar("DOVRACONTAPAGAR"), 4);
}

// Two rents of one landlord: the same person, value and account, no
// invoice number. Each replicated over February to April makes its own
// three copies: a month's copy is one that records the payable it was made
// from, not any payable of that person and value.
TEST_F(TesteReplicarContaPagar, DuasContasIguaisDoMesmoFornecedorTemCadaUmaSuasCopias)
{
    TnDialogosScriptScope dlg;
    // Without the invoice number the two headers agree in person, value and account, so those
    // fields cannot tell their copies apart.
    nDMConexao().Executar("update DOVRACONTAPAGARCAB set NUMERONF = null, SERIENF = null where CODIGOPAGARCAB = 1");
    Inserir("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 2}, {"CODIGOPESSOAFIN", 7},
                                   {"DATALANCAMENTOPAGCAB", QDate(2025, 1, 10)}, {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0},
                                   {"PARCELASCAB", 1}, {"DATAVENCTOPAGCAB", QDate(2025, 1, 20)}, {"VALORPAGCAB", "100.00"},
                                   {"SITUACAOPAG", 1}});
    Inserir("DOVRACONTAPAGAR", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 2}, {"CODIGOPAGAR", 2}, {"PARCELAPAG", 1},
                                {"DATALANCAMENTOPAG", QDate(2025, 1, 10)}, {"DATAVENCIMENTOPAG", QDate(2025, 1, 20)},
                                {"VALORPAG", "100.00"}, {"SALDOPAG", "100.00"}, {"NOMINALPAG", "100.00"}, {"SITUACAOPAG", 1},
                                {"CODIGOCONTA", 20}, {"CODIGOPESSOAFIN", 7}, {"HISTORICOPAG", "Aluguel da sala"}});
    Replicar(QDate(2025, 2, 1), QDate(2025, 4, 1));
    Replicar(QDate(2025, 2, 1), QDate(2025, 4, 1), 2, QDate(2025, 1, 10), QDate(2025, 1, 20));
    // The same run again for payable 2: all three months are now its own copies, so nothing is
    // created.
    Replicar(QDate(2025, 2, 1), QDate(2025, 4, 1), 2, QDate(2025, 1, 10), QDate(2025, 1, 20));
    EXPECT_EQ(dlg->Mensagens.value(0), QStringLiteral("3 conta(s) a pagar criada(s) com sucesso"));
    EXPECT_EQ(dlg->Mensagens.value(1), QStringLiteral("3 conta(s) a pagar criada(s) com sucesso"));
    // Only the end is compared, because the text starts with a line for each month skipped.
    // Reading by value() gives an empty string if a message is missing, so the check fails without
    // an invalid access.
    EXPECT_TRUE(dlg->Mensagens.value(2).endsWith(
        QStringLiteral("Nenhuma conta a pagar criada: todos os meses escolhidos já foram replicados.")))
        << dlg->Mensagens.value(2).toStdString();
    QSqlQuery q = nDMConexao().Executar(
        "select C.DATALANCAMENTOPAGCAB, P.HISTORICOPAG from DOVRACONTAPAGARCAB C join DOVRACONTAPAGAR P "
        "on P.CODIGOESCRIT = C.CODIGOESCRIT and P.CODIGOPAGARCAB = C.CODIGOPAGARCAB order by 1");
    QStringList contas;
    while (q.next()) contas << q.value(0).toDate().toString(Qt::ISODate) + u' ' + q.value(1).toString();
    // All eight issue dates differ, so ordering by date alone gives a fixed sequence. The history
    // text shows which payable each copy came from.
    EXPECT_EQ(contas.join(u'\n').toStdString(),
              QStringList({"2025-01-10 Aluguel da sala", "2025-01-31 Aluguel", "2025-02-10 Aluguel da sala", "2025-02-28 Aluguel",
                           "2025-03-10 Aluguel da sala", "2025-03-28 Aluguel", "2025-04-10 Aluguel da sala", "2025-04-28 Aluguel"})
                  .join(u'\n')
                  .toStdString());
    // Two sources with three copies each; the repeated run adds none.
    EXPECT_EQ(Contar("DOVRACONTAPAGARCAB"), 8);
}

// A copy made before copies recorded their origin (no origin, as the
// replication wrote it then: the same person, invoice, value and account,
// no entry date, the shifted dates, the instalment's document and history)
// still holds its month; a copy of a copy belongs to the first payable's
// series.
TEST_F(TesteReplicarContaPagar, CopiaSemOrigemECopiaDeCopiaContamComoFeitas)
{
    TnDialogosScriptScope dlg;
    // No origin is stored here. The dates are payable 1's moved by one month, 31/01 to 28/02 and
    // 28/02 to 28/03, exactly what a run starting in February would write.
    Inserir("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 2}, {"CODIGOPESSOAFIN", 7},
                                   {"DATALANCAMENTOPAGCAB", QDate(2025, 2, 28)}, {"NUMERONF", 55}, {"SERIENF", "1"},
                                   {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 1},
                                   {"DATAVENCTOPAGCAB", QDate(2025, 3, 28)}, {"VALORPAGCAB", "100.00"}, {"SITUACAOPAG", 1}});
    Inserir("DOVRACONTAPAGAR", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 2}, {"CODIGOPAGAR", 2}, {"PARCELAPAG", 1},
                                {"DATALANCAMENTOPAG", QDate(2025, 2, 28)}, {"DATAVENCIMENTOPAG", QDate(2025, 3, 28)},
                                {"VALORPAG", "100.00"}, {"SALDOPAG", "100.00"}, {"NOMINALPAG", "100.00"}, {"SITUACAOPAG", 1},
                                {"CODIGOCONTA", 20}, {"CODIGOPESSOAFIN", 7}, {"DOCUMENTOPAG", "NF/1/55"},
                                {"HISTORICOPAG", "Aluguel"}});
    Replicar(QDate(2025, 2, 1), QDate(2025, 3, 1));
    // March's copy (3) replicated over March and April: March is its own
    // month, April is new; then payable 1 over April: done by the copy's copy.
    Replicar(QDate(2025, 4, 1), QDate(2025, 4, 1), 3, QDate(2025, 3, 31), QDate(2025, 4, 28));
    Replicar(QDate(2025, 4, 1), QDate(2025, 4, 1));
    EXPECT_EQ(dlg->Mensagens,
              (QStringList{QStringLiteral("A conta a pagar de 02/2025 já foi replicada (conta 2): não foi criada de novo.\n"
                                          "1 conta(s) a pagar criada(s) com sucesso"),
                           QStringLiteral("1 conta(s) a pagar criada(s) com sucesso"),
                           QStringLiteral("A conta a pagar de 04/2025 já foi replicada (conta 4): não foi criada de novo.\n"
                                          "Nenhuma conta a pagar criada: todos os meses escolhidos já foram replicados.")}));
    EXPECT_EQ(Contar("DOVRACONTAPAGARCAB"), 4);
    // Payable 4 was copied from 3, yet its origin is 1: the first payable of the series is
    // recorded, not the immediate source. That is how the run over payable 1 finds April done.
    EXPECT_EQ(Valor("select CODIGOPAGARCABORIGEM from DOVRACONTAPAGARCAB where CODIGOPAGARCAB = 4").toInt(), 1);
}

// The day is kept where the target month has it and otherwise cut to that month's last day, with
// leap years and the turn of the year respected. A month end is not carried along: 28/02 plus two
// months is 28/04, not 30/04. A shift of zero returns the same date.
TEST_F(TesteReplicarContaPagar, DeslocamentoDeMeses)
{
    const struct { QDate data; int meses; QDate esperado; } casos[] = {
        {QDate(2025, 1, 31), 1, QDate(2025, 2, 28)}, {QDate(2024, 1, 31), 1, QDate(2024, 2, 29)},
        {QDate(2025, 2, 28), 2, QDate(2025, 4, 28)}, {QDate(2025, 1, 31), 0, QDate(2025, 1, 31)},
        {QDate(2025, 11, 30), 3, QDate(2026, 2, 28)},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TnDovraDPReplicarContaPagar::DeslocarMeses(c.data, c.meses), c.esperado) << c.data.toString().toStdString();
}

} // namespace

// A payable typed by hand that looks like a copy (same person, invoice,
// value and account in the month, no origin) is not one: February is copied
// all the same, and the typed payable stays as it was.
TEST_F(TesteReplicarContaPagar, ContaDigitadaParecidaNaoBloqueiaOMes)
{
    // Each case departs in one point from what a run would have written for February (issued
    // 28/02, no entry date, history "Aluguel"): the issue day, the entry date or the history. One
    // difference is enough for the payable not to hold the month.
    const struct { const char* caso; QDate emissao, vencimento, entrada; const char* historico; } casos[] = {
        {"other day", QDate(2025, 2, 15), QDate(2025, 3, 28), {}, "Aluguel"},
        {"entry date typed", QDate(2025, 2, 28), QDate(2025, 3, 28), QDate(2025, 3, 1), "Aluguel"},
        {"own history", QDate(2025, 2, 28), QDate(2025, 3, 28), {}, "Aluguel da garagem"},
    };
    for (const auto& c : casos) {
        TnDialogosScriptScope dlg;
        // Clears the previous case's rows, so the typed payable can take code 2 again and the
        // totals below hold for every case.
        nDMConexao().Executar("delete from DOVRACONTAPAGAR where CODIGOPAGARCAB > 1");
        nDMConexao().Executar("delete from DOVRACONTAPAGARCAB where CODIGOPAGARCAB > 1");
        Inserir("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 2}, {"CODIGOPESSOAFIN", 7},
                                       {"DATALANCAMENTOPAGCAB", c.emissao}, {"DATAENTRADAPAGCAB", c.entrada}, {"NUMERONF", 55},
                                       {"SERIENF", "1"}, {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 1},
                                       {"DATAVENCTOPAGCAB", c.vencimento}, {"VALORPAGCAB", "100.00"}, {"SITUACAOPAG", 1}});
        Inserir("DOVRACONTAPAGAR", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 2}, {"CODIGOPAGAR", 2}, {"PARCELAPAG", 1},
                                    {"DATALANCAMENTOPAG", c.emissao}, {"DATAVENCIMENTOPAG", c.vencimento},
                                    {"VALORPAG", "100.00"}, {"SALDOPAG", "100.00"}, {"NOMINALPAG", "100.00"}, {"SITUACAOPAG", 1},
                                    {"CODIGOCONTA", 20}, {"CODIGOPESSOAFIN", 7}, {"DOCUMENTOPAG", "NF/1/55"},
                                    {"HISTORICOPAG", c.historico}});
        Replicar(QDate(2025, 2, 1), QDate(2025, 3, 1));
        EXPECT_EQ(dlg->Mensagens, QStringList{QStringLiteral("2 conta(s) a pagar criada(s) com sucesso")}) << c.caso;
        // In two of the cases the typed payable is also issued on 28/02, so the date alone would
        // count it too; the origin singles out the real copy.
        EXPECT_EQ(Valor("select count(*) from DOVRACONTAPAGARCAB where CODIGOPAGARCABORIGEM = 1 and DATALANCAMENTOPAGCAB = ?",
                        {QDate(2025, 2, 28)}).toInt(), 1) << c.caso;
        // The source, the typed payable and the copies of February and March.
        EXPECT_EQ(Contar("DOVRACONTAPAGARCAB"), 4) << c.caso;
    }
}

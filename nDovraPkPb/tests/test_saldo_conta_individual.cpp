// Balances of the chart's accounts over a period: per office or summed, the
// chart tree's totals, previous balances, origins left out, currency accounts
// and their warnings, classification filters and the date check.
#include "ApoioTesteSaldos.h"
#include "saldos/nDovraDPGerarSaldoContaIndividual_U.h"
#include "transacoes/PlanoContas.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include <map>

// Runs the account balance process over a small chart of accounts and compares its result rows
// with worked figures. The setup creates the chart, the offices and the process object; a test
// then adds cash entries, calls Rodar, and reads the result dataset through Linhas or
// ContasDoEscritorio. The dataset reflects the latest run, so it must be read before the next one.
// The final test builds the chart tree directly, without the process or a database, to check how
// parents are chosen and totals passed up.
extern "C" const char* nPacote_nDovraPkPb();

namespace {

// One result row: type, nature, previous, debit, credit, balance, movement.
struct LinhaSaldo {
    // "S" marks a synthetic item, whose figures are totals of those below it; the other accounts
    // leave this empty.
    QString tipo;
    int natureza = 0;
    // Amounts are kept as text with two decimals, so expected rows can be written as literals and
    // a failure shows them as they were compared.
    QString anterior, debito, credito, saldo, movimento;
    // Compares all the fields, so one EXPECT_EQ covers a whole row.
    bool operator==(const LinhaSaldo&) const = default;
};
// GoogleTest picks this up to print a row when a comparison fails. It must stay in the same
// namespace as LinhaSaldo to be found.
std::ostream& operator<<(std::ostream& os, const LinhaSaldo& l)
{
    return os << l.tipo.toStdString() << " n" << l.natureza << " ant " << l.anterior.toStdString() << " D "
              << l.debito.toStdString() << " C " << l.credito.toStdString() << " S " << l.saldo.toStdString() << " M "
              << l.movimento.toStdString();
}

class TesteSaldoContaIndividual : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        ApoioSaldos::ConfigurarGrupos();
        // The classifications are chosen to catch mistakes in the tree: "1.1" is a textual prefix
        // of "1.10" but not its parent, and "3.1.01" has no "3.1" above it, so its parent is "3".
        ApoioSaldos::Conta(1, "1", "Ativo", 1);
        ApoioSaldos::Conta(11, "1.1", "Disponível", 1);
        ApoioSaldos::Conta(101, "1.1.01", "Caixa");
        ApoioSaldos::Conta(102, "1.1.02", "Banco");
        // The last argument ties this account to office 2, so the charts of the other offices must
        // not list it.
        ApoioSaldos::Conta(103, "1.1.03", "Banco do escritório 2", 2, 4, 0, 2);
        ApoioSaldos::Conta(12, "1.10", "Moedas", 1);
        // Accounts 121 and 122 share currency 2 and differ in the argument before it, 5 against 0.
        // Only 121 is converted.
        ApoioSaldos::Conta(121, "1.10.01", "Dólares", 2, 5, 2);
        ApoioSaldos::Conta(122, "1.10.02", "Conta com moeda sem ser conta moeda", 2, 0, 2);
        ApoioSaldos::Conta(3, "3", "Resultado", 1);
        ApoioSaldos::Conta(311, "3.1.01", "Receitas");
        Inserir("DOVRAMOEDA", {{"CODIGOMOEDA", 2}, {"NOMEMOEDA", "Dólar"}});
        for (int e : {1, 2, 3}) ApoioSaldos::Escritorio(e);
        m_dp = CriarDMNovoComo<TnDovraDPGerarSaldoContaIndividual>(QStringLiteral("TnDovraDPGerarSaldoContaIndividual"));
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
    }

    void Rodar(const char* quebra, const char* escritorios, const QDate& inicio, const QDate& fim, bool zeros,
               const char* classif = "", const char* origens = "")
    {
        // "2" gives one chart per office and "1" a single summed chart under office 0. All the
        // parameters set here are renewed on each run, but the account, omission and cash movement
        // filters are not, so a test using those must set them itself.
        m_dp->Param("pQuebra").SetAsString(QString::fromLatin1(quebra));
        m_dp->Param("pCODIGOESCRIT").SetAsString(QString::fromLatin1(escritorios));
        m_dp->Param("pDataInicial").SetAsDate(inicio);
        m_dp->Param("pDataFinal").SetAsDate(fim);
        m_dp->Param("pGerarSaldoAnterior").SetAsString("1");
        m_dp->Param("pImpContaSaldoZero").SetAsString(zeros ? "1" : "0");
        m_dp->Param("pClassifConta").SetAsString(QString::fromUtf8(classif));
        m_dp->Param("pOrigemLctoCaixa").SetAsString(QString::fromLatin1(origens));
        m_dp->ExecutarProcesso();
    }
    // The rows by (office, account).
    std::map<std::pair<int, int>, LinhaSaldo> Linhas() const
    {
        // The map is a copy, so it stays valid after another run. Rows sharing office and account
        // would overwrite one another, leaving the last.
        std::map<std::pair<int, int>, LinhaSaldo> r;
        TnClientDataSet* ds = m_dp->FindDataSet("nClientDataSet");
        const auto v = [ds](const char* f) { return ds->FieldByName(QString::fromLatin1(f))->AsDecimal().toString(2); };
        // This moves the dataset's own cursor and leaves it at the end, so each call starts again
        // from First().
        for (ds->First(); !ds->Eof(); ds->Next())
            r[{ds->FieldByName("CodigoEscrit")->AsInteger(), ds->FieldByName("CodigoConta")->AsInteger()}] =
                LinhaSaldo{ds->FieldByName("TipoConta")->AsString(), ds->FieldByName("NaturSaldo")->AsInteger(),
                           v("SaldoAnterior"), v("ValorDebito"), v("ValorCredito"), v("Saldo"), v("Movimento")};
        return r;
    }
    std::set<int> ContasDoEscritorio(int escrit) const
    {
        std::set<int> r;
        // Goes through the same rows as Linhas, so accounts left out of the result are absent here
        // too.
        for (const auto& [k, l] : Linhas())
            if (k.first == escrit) r.insert(k.second);
        return r;
    }

    TnDovraDPGerarSaldoContaIndividual* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

TEST_F(TesteSaldoContaIndividual, SinteticaSomaAsFilhasEOSaldoIncluiOAnterior)
{
    ApoioSaldos::Caixa(1, 1, 101, QDate(2024, 3, 10), 1, "100.00");
    ApoioSaldos::Caixa(1, 2, 102, QDate(2024, 3, 10), -1, "30.00");
    // Dated before the period, so it counts only in the previous balance.
    ApoioSaldos::Caixa(1, 3, 101, QDate(2024, 2, 15), 1, "50.00");
    ApoioSaldos::Caixa(1, 4, 311, QDate(2024, 3, 12), -1, "80.00");   // nature -1: credit - debit
    Rodar("2", "1", QDate(2024, 3, 1), QDate(2024, 3, 31), false);
    const auto l = Linhas();
    // 50.00 brought forward plus 100.00 debit gives 150.00; the movement leaves out the previous
    // balance and stays at 100.00.
    EXPECT_EQ(l.at({1, 101}), (LinhaSaldo{"", 1, "50.00", "100.00", "0.00", "150.00", "100.00"}));
    // With nature 1 the balance is debit minus credit, so a lone credit gives a negative one.
    EXPECT_EQ(l.at({1, 102}), (LinhaSaldo{"", 1, "0.00", "0.00", "30.00", "-30.00", "-30.00"}));
    // The parent adds its children column by column: 50.00 + 100.00 - 30.00 = 120.00, with a
    // movement of 70.00.
    EXPECT_EQ(l.at({1, 11}), (LinhaSaldo{"S", 1, "50.00", "100.00", "30.00", "120.00", "70.00"}));
    // Equal to item 11, since the other branch, 1.10, has no values. Counting accounts 101 and 102
    // again along with their parent would double the figures.
    EXPECT_EQ(l.at({1, 1}), (LinhaSaldo{"S", 1, "50.00", "100.00", "30.00", "120.00", "70.00"}));
    EXPECT_EQ(l.at({1, 311}), (LinhaSaldo{"", -1, "0.00", "0.00", "80.00", "80.00", "80.00"}));
    // Without zero balances: accounts without any value, and the synthetic
    // items with nothing below, are not listed ("1.10" is not above "1.1.01").
    EXPECT_EQ(ContasDoEscritorio(1), (std::set<int>{1, 11, 101, 102, 3, 311}));
}

TEST_F(TesteSaldoContaIndividual, UmPlanoPorEscritorioNaOrdemEContaDoEscritorioSoNoSeu)
{
    ApoioSaldos::Caixa(2, 1, 103, QDate(2024, 3, 5), 1, "20.00");
    ApoioSaldos::Caixa(3, 1, 101, QDate(2024, 3, 5), 1, "7.00");
    // "1-3" is read as a range of offices. Zero balances are included so that the complete chart
    // of each office can be compared.
    Rodar("2", "1-3", QDate(2024, 3, 1), QDate(2024, 3, 31), true);
    // Fatal, because the loop below indexes three charts.
    ASSERT_EQ(m_dp->Planos().size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m_dp->Planos()[size_t(i)]->CodigoEscrit(), i + 1);
    const std::set<int> comuns{1, 11, 101, 102, 12, 121, 122, 3, 311};
    std::set<int> doDois = comuns;
    doDois.insert(103);
    EXPECT_EQ(ContasDoEscritorio(1), comuns);
    EXPECT_EQ(ContasDoEscritorio(2), doDois);
    EXPECT_EQ(ContasDoEscritorio(3), comuns);
    EXPECT_EQ(Linhas().at({2, 103}).saldo, "20.00");
    EXPECT_EQ(Linhas().at({3, 101}).saldo, "7.00");
    // Office 1 has no cash at all, yet its accounts are listed with zero, and the 7.00 of office 3
    // does not leak into it.
    EXPECT_EQ(Linhas().at({1, 101}).saldo, "0.00");

    // Summed: one chart for office 0 with every office's values.
    Rodar("1", "", QDate(2024, 3, 1), QDate(2024, 3, 31), false);
    // The three charts of the earlier run are replaced, not added to.
    ASSERT_EQ(m_dp->Planos().size(), 1u);
    // 20.00 from account 103 of office 2 plus 7.00 from account 101 of office 3. An empty office
    // list takes in all of them.
    EXPECT_EQ(Linhas().at({0, 11}).saldo, "27.00");
}

TEST_F(TesteSaldoContaIndividual, OrigensInformadasLeemOCaixaSemElas)
{
    // The last argument is the entry's origin: 0 for the ordinary entries and 8 for those that
    // bring the account back to zero.
    ApoioSaldos::Caixa(1, 1, 311, QDate(2024, 3, 10), -1, "100.00", 0);
    ApoioSaldos::Caixa(1, 2, 311, QDate(2024, 3, 31), 1, "100.00", 8);   // the zeroing
    ApoioSaldos::Caixa(1, 3, 311, QDate(2024, 2, 10), -1, "40.00", 0);
    ApoioSaldos::Caixa(1, 4, 311, QDate(2024, 2, 29), 1, "40.00", 8);
    Rodar("2", "1", QDate(2024, 3, 1), QDate(2024, 3, 31), false);
    // In February, 40.00 is cancelled by 40.00, so nothing is brought forward; in March 100.00
    // meets 100.00. The row is still listed with a zero balance because the account had movement.
    EXPECT_EQ(Linhas().at({1, 311}), (LinhaSaldo{"", -1, "0.00", "100.00", "100.00", "0.00", "0.00"}));
    Rodar("2", "1", QDate(2024, 3, 1), QDate(2024, 3, 31), false, "", "8");
    // Without origin 8 the cancelling entries vanish both before and inside the period: 40.00 +
    // 100.00 = 140.00. The listed origins are left out, not selected.
    EXPECT_EQ(Linhas().at({1, 311}), (LinhaSaldo{"", -1, "40.00", "0.00", "100.00", "140.00", "100.00"}));
}

TEST_F(TesteSaldoContaIndividual, SoContaMoedaConverteAntesENoPeriodoEAvisoFicaLegivel)
{
    Inserir("DOVRACOTACAO", {{"CODIGOMOEDA", 2}, {"DATACOTACAO", QDate(2024, 3, 10)}, {"VALORCOTACAO", "5.00"}});
    Inserir("DOVRACOTACAO", {{"CODIGOMOEDA", 2}, {"DATACOTACAO", QDate(2024, 3, 20)}, {"VALORCOTACAO", "5.50"}});
    ApoioSaldos::Caixa(1, 1, 121, QDate(2024, 3, 12), 1, "10.00");
    ApoioSaldos::Caixa(1, 2, 121, QDate(2024, 2, 12), 1, "5.00");
    ApoioSaldos::Caixa(1, 3, 122, QDate(2024, 3, 12), 1, "10.00");
    ApoioSaldos::Caixa(1, 4, 122, QDate(2024, 2, 12), 1, "5.00");
    Rodar("2", "1", QDate(2024, 3, 1), QDate(2024, 3, 25), false);
    // The whole row uses the latest quotation up to the end date, 5.50 of 20/03: 5 x 5.50 = 27.50
    // before and 10 x 5.50 = 55.00 in the period. The entry of 12/03 does not use the 5.00 that
    // was current on its own day.
    EXPECT_EQ(Linhas().at({1, 121}), (LinhaSaldo{"", 1, "27.50", "55.00", "0.00", "82.50", "55.00"}));
    // Having a currency is not enough: the amounts of 122 stay as they were entered.
    EXPECT_EQ(Linhas().at({1, 122}), (LinhaSaldo{"", 1, "5.00", "10.00", "0.00", "15.00", "10.00"}));
    const QString aviso = QStringLiteral("Não encontrada cotação para a moeda 2 - Dólar, na data de 25/03/2024 . "
                                         "Conversão realizada conforme cotação da data de 20/03/2024");
    // The warning is given both by the object and by its output parameter, and the two must agree.
    EXPECT_EQ(m_dp->MsgErro(), aviso);
    EXPECT_EQ(m_dp->Param("pMsgErro").GetAsString(), aviso);
    // A quotation on the end date itself: no warning.
    Rodar("2", "1", QDate(2024, 3, 1), QDate(2024, 3, 20), false);
    // The same object ran before with a warning, so this also proves that a new run clears the old
    // text.
    EXPECT_EQ(m_dp->MsgErro(), QString());
    EXPECT_EQ(m_dp->Param("pMsgErro").GetAsString(), QString());
}

TEST_F(TesteSaldoContaIndividual, ClassificacaoFiltraPorPrefixoLigado)
{
    ApoioSaldos::Caixa(1, 1, 101, QDate(2024, 3, 10), 1, "100.00");
    ApoioSaldos::Caixa(1, 2, 122, QDate(2024, 3, 10), 1, "1.00");
    ApoioSaldos::Caixa(1, 3, 311, QDate(2024, 3, 10), -1, "9.00");
    // Semicolons separate prefixes, and parents come along even when they do not match: "1.1."
    // lists 1 and 11 above account 101. Accounts without values stay out as usual. The quote mark
    // in the last case is taken as part of the prefix, so nothing matches.
    const struct {
        const char* classif;
        std::set<int> contas;
    } casos[] = {
        {"3", {3, 311}},
        {"1.1;3", {1, 11, 101, 12, 122, 3, 311}},   // "1.1" is a prefix of "1.10.01" as text
        {"1.1.", {1, 11, 101}},
        {"3' or 1=1 --", {}},
    };
    for (const auto& c : casos) {
        Rodar("2", "1", QDate(2024, 3, 1), QDate(2024, 3, 31), false, c.classif);
        EXPECT_EQ(ContasDoEscritorio(1), c.contas) << c.classif;
    }
}

TEST_F(TesteSaldoContaIndividual, ContasEscolhidasOmitidasESoDeMovimentoDeCaixa)
{
    ApoioSaldos::Caixa(1, 1, 101, QDate(2024, 3, 10), 1, "100.00");
    ApoioSaldos::Caixa(1, 2, 102, QDate(2024, 3, 10), 1, "2.00");
    ApoioSaldos::Caixa(1, 3, 311, QDate(2024, 3, 10), -1, "9.00");
    // Lists use semicolons and ranges a hyphen. The range 100-199 also covers 102, but the
    // omission removes it. Omitting 311 makes item 3 disappear too, since nothing with a value is
    // left below it.
    const struct {
        const char *contas, *omitir, *movCaixa;
        std::set<int> listadas;
    } casos[] = {
        {"101;311", "", "", {1, 11, 101, 3, 311}},
        {"100-199", "102", "", {1, 11, 101}},
        {"", "311", "", {1, 11, 101, 102}},
        {"", "", "1", {1, 11, 102}},   // only accounts with a modality, and of those only 102 moved
    };
    // Account 102 has to get its modality before the loop, because the last case depends on it.
    ExecutarSQLDireto("update DOVRACONTA set MODALIDADECONTA = 4 where CODIGOCONTA = 102");
    for (const auto& c : casos) {
        // Set in each case, even when empty, so that a filter from the case before does not carry
        // over.
        m_dp->Param("pCodigoConta").SetAsString(QString::fromLatin1(c.contas));
        m_dp->Param("pOmitirContaContabil").SetAsString(QString::fromLatin1(c.omitir));
        m_dp->Param("pEhRelMovCaixa").SetAsString(QString::fromLatin1(c.movCaixa));
        Rodar("2", "1", QDate(2024, 3, 1), QDate(2024, 3, 31), false);
        EXPECT_EQ(ContasDoEscritorio(1), c.listadas) << c.contas << "/" << c.omitir << "/" << c.movCaixa;
    }
}

TEST_F(TesteSaldoContaIndividual, DataInicialDepoisDaFinalERecusada)
{
    // A null QDate sorts before any valid date. A missing end date is therefore refused as earlier
    // than the start, while a missing start date passes. Equal dates make a valid one-day period.
    const struct {
        QDate inicio, fim;
        bool recusa;
    } casos[] = {
        {QDate(2024, 3, 1), QDate(), true},
        {QDate(2024, 3, 2), QDate(2024, 3, 1), true},
        {QDate(2024, 3, 1), QDate(2024, 3, 1), false},
        {QDate(), QDate(2024, 3, 1), false},
    };
    for (const auto& c : casos) {
        // MensagemDe gives the exception's text, or a fixed marker when nothing is thrown, so
        // accepted and refused periods share one comparison.
        const QString msg = MensagemDe([&] { Rodar("2", "1", c.inicio, c.fim, false); });
        EXPECT_EQ(msg, c.recusa ? QStringLiteral("Data inicial informada é maior que data final, verifique!")
                                : QStringLiteral("<nada foi lançado>"))
            << c.inicio.toString().toStdString();
    }
}

// The tree itself: the parent is the nearest item above with a shorter
// classification that is a whole level of its own.
TEST(PlanoContasArvore, PaiEOItemMaisProximoAcimaComNivelInteiro)
{
    // The items are in classification order, parents before children, which the search for the
    // nearest item above relies on.
    const QList<TnContaPlano> plano{{1, 1, "1", "A"},      {11, 1, "1.1", "B"}, {101, 2, "1.1.01", "C"},
                                    {12, 1, "1.10", "D"}, {121, 2, "1.10.01", "E"}, {2, 1, "2", "F"}};
    auto p = TnPlanoContas::NovoPlanoConta(5, plano, false);
    // A single value on account 121 has to reach 1.10 and then 1. It must not reach 1.1, although
    // "1.1" begins the text "1.10.01".
    p->AdicionarValor(TRecInfoValorPlano{121, "1.10.01", D("4"), D("1"), D("4"), D("0"), 1});
    QStringList listados;
    for (const TnItemPlano* i : p->Itens()) listados << QStringLiteral("%1:%2").arg(i->ClassifConta, i->Saldo.toString(2));
    // Items without values are dropped because the chart was created with false: 1.1, its account
    // 1.1.01 and 2 are missing.
    EXPECT_EQ(listados, QStringList({"1:5.00", "1.10:5.00", "1.10.01:5.00"}));
    auto todos = TnPlanoContas::NovoPlanoConta(5, plano, true);
    QStringList sinteticos;
    for (const TnItemPlano* i : todos->Itens()) sinteticos << i->ClassifConta;
    // With true and no value added, the four type 1 items are listed and the two type 2 accounts
    // are not. The flag alone does not bring in an account that never received a value.
    EXPECT_EQ(sinteticos, QStringList({"1", "1.1", "1.10", "2"}));
}

} // namespace

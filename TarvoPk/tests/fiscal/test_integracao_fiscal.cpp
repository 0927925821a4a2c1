// Steps shared by the outgoing and incoming postings of the fiscal
// integration of the invoices.
#include "nTestes.h"
#include "fiscal/TarvoIntegracaoFiscal.h"
#include "ApoioTesteLinhas.h"

namespace {

using namespace nIntegracaoFiscal;

// Covers the building blocks of the fiscal postings made from invoices: splitting exempt and other
// amounts, choosing the operation code, origin key, note number and ISS letter, removing earlier
// postings, and finding the PIS and COFINS rates. The calculations are plain functions, checked
// through tables of cases with no database fixture; amounts are written as text and parsed by D,
// so they never pass through floating point. Removal and rates work on stored rows, so those tests
// insert their own data first. Removal identifies postings by company and by the origin key that
// ChaveOrigem builds.
Decimal D(const char* t) { return Decimal::fromString(QString::fromLatin1(t)); }

TEST(IntegracaoFiscalIsentasOutras, DiferencaDaBaseRepartidaNaProporcaoReunida)
{
    // Accounting value, base, gathered exempt and other -> written exempt and
    // other ("" when the line is left as it is).
    struct Caso { const char *vc, *base, *isentas, *outras, *novaIsentas, *novaOutras; };
    // The target is accounting value less base, here 40, shared in proportion to the gathered
    // amounts. With 10 and 20 the exempt part is 40 * 10 / 30 = 13.33 and the rest 26.67. With -5
    // and 20 the sum is 15, so other becomes 40 * 20 / 15 = 53.33 and the negative share is
    // written as 0. Nothing is returned when both gathered amounts are zero or when the base
    // reaches or exceeds the value.
    const Caso casos[] = {
        {"100.00", "60.00", "10.00", "30.00", "10.00", "30.00"},
        {"100.00", "60.00", "0", "25.00", "0", "40.00"},
        {"100.00", "60.00", "25.00", "0", "40.00", "0"},
        {"100.00", "60.00", "10.00", "10.00", "20.00", "20.00"},
        {"100.00", "60.00", "10.00", "20.00", "13.33", "26.67"},
        {"100.00", "60.00", "-5.00", "20.00", "0", "53.33"},
        {"100.00", "60.00", "0", "0", "", ""},
        {"100.00", "100.00", "10.00", "30.00", "", ""},
        {"50.00", "60.00", "0", "25.00", "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.vc << " " << c.base << " " << c.isentas << " " << c.outras);
        const auto r = AjustarIsentasOutras(D(c.vc), D(c.base), D(c.isentas), D(c.outras));
        // An empty expected text stands for no result, and leaving the round here keeps the
        // assertion below for the cases that have one.
        if (*c.novaIsentas == '\0') {
            EXPECT_FALSE(r.has_value());
            continue;
        }
        ASSERT_TRUE(r.has_value());
        // Both sides are formatted to two places, so "0" and "0.00" compare as equal.
        EXPECT_EQ(r->Isentas.toString(2), D(c.novaIsentas).toString(2));
        EXPECT_EQ(r->Outras.toString(2), D(c.novaOutras).toString(2));
    }
}

TEST(IntegracaoFiscalNatureza, PorMunicipioDoEscritorioEDoCliente)
{
    using M = TnMunicipioEscrit;
    struct Caso { int vistaPrazo; TnMovimento mov; M escrit; const char* uf; int munic; int natureza; };
    // For an outgoing note of an office in one of the two named municipalities, 9201 means the
    // client is in the same municipality, 9202 elsewhere in the state and 9203 in another state;
    // the last digit repeats vistaPrazo. The PR row has municipality 88 and still gives 9203, so
    // the state is decided first. Other offices, and incoming notes whatever the office, take one
    // of the two codes passed in: 5933 when vistaPrazo is 1, otherwise 6933.
    const Caso casos[] = {
        {1, Saida, M::Florianopolis, "SC", 88, 9201001},
        {2, Saida, M::Florianopolis, "SC", 88, 9201002},
        {1, Saida, M::Florianopolis, "SC", 237, 9202001},
        {2, Saida, M::Florianopolis, "PR", 88, 9203002},
        {1, Saida, M::SaoBento, "SC", 237, 9201001},
        {2, Saida, M::SaoBento, "SC", 88, 9202002},
        {1, Saida, M::Outro, "SC", 88, 5933},
        {2, Saida, M::Outro, "SC", 88, 6933},
        {1, Entrada, M::Florianopolis, "SC", 88, 5933},
        {0, Entrada, M::SaoBento, "SC", 237, 6933},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(PegarNatureza(c.vistaPrazo, c.mov, c.escrit, QString::fromLatin1(c.uf), c.munic, 5933, 6933),
                  c.natureza)
            << c.vistaPrazo << " " << c.mov << " " << c.uf << " " << c.munic;
}

TEST(IntegracaoFiscalLancamento, ChaveDeOrigemNumeroEModelo)
{
    // The key is made of office, series and number, each closed by a bar. Series is part of it, so
    // A/345 and B/345 are different origins.
    EXPECT_EQ(ChaveOrigem(12, QStringLiteral("A"), QStringLiteral("345")), QStringLiteral("FN|12|A|345|"));
    EXPECT_EQ(ChaveOrigem(12, QStringLiteral("B"), QStringLiteral("345")), QStringLiteral("FN|12|B|345|"));

    struct Caso { int numeroNS; const char* nfse; int cfop; int numeroNF; const char* complHist; int modelo; };
    // An NFS-e number takes precedence over numeroNS and gives model 55. The fifteen-digit one
    // does not fit an int, so it is cut to 123 and the full text is kept in ComplHist; 000000077
    // becomes 77 with nothing lost, and ComplHist stays empty. Without an NFS-e the code decides
    // the model: 5933 and 1933 give 1, while 9201001 and 8933 give 99.
    const Caso casos[] = {
        {345, "202400000000123", 5933, 123, "202400000000123", 55},
        {345, "000000077", 9201001, 77, "", 55},
        {345, "", 5933, 345, "", 1},
        {345, "", 9201001, 345, "", 99},
        {345, "", 8933, 345, "", 99},
        {345, "", 1933, 345, "", 1},
    };
    for (const Caso& c : casos) {
        const TnNumeroNota n = NumeroNotaFiscal(c.numeroNS, QString::fromLatin1(c.nfse), c.cfop);
        EXPECT_EQ(n.NumeroNF, c.numeroNF) << c.nfse << " " << c.cfop;
        EXPECT_EQ(n.ComplHist, QString::fromLatin1(c.complHist)) << c.nfse << " " << c.cfop;
        EXPECT_EQ(n.Modelo, c.modelo) << c.nfse << " " << c.cfop;
    }
}

TEST(IntegracaoFiscalLancamento, LetraDaSituacaoDoISS)
{
    struct Caso { bool cancelada; const char* uf; int munic; const char* baseRetido; const char* letra; };
    // Cancellation comes before everything else: the last row would be S otherwise. Next, state
    // and municipality must both match SC and 137, or the letter is F, as the PR row shows. Only
    // then does the withheld base count, S when there is one and P when it is zero.
    const Caso casos[] = {
        {false, "SC", 137, "500.00", "S"},
        {false, "SC", 137, "0", "P"},
        {false, "SC", 88, "500.00", "F"},
        {false, "PR", 137, "0", "F"},
        {true, "SC", 137, "500.00", "C"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(LetraSituacaoISS(c.cancelada, QString::fromLatin1(c.uf), c.munic, D(c.baseRetido)),
                  QString::fromLatin1(c.letra))
            << c.cancelada << " " << c.uf << " " << c.munic << " " << c.baseRetido;
}

// Adds nothing to the database fixture; the separate class name just groups the rate tests apart
// from the removal ones.
class IntegracaoFiscalAliquotasTeste : public TnTesteBanco {};
class IntegracaoFiscalRemocaoTeste : public TnTesteBanco {};

TEST_F(IntegracaoFiscalRemocaoTeste, LancamentosDaMesmaOrigemSaemComSeusDetalhes)
{
    // Outgoing postings of company 7: key 1 from invoice A/345 of office 12,
    // key 2 from A/346; company 9 has key 1 from A/345 too.
    const QString a345 = QStringLiteral("FN|12|A|345|"), a346 = QStringLiteral("FN|12|A|346|");
    struct Lcto { int empresa, chave; QString origem; };
    // One posting to remove and two near misses: the same company with another origin, and another
    // company with the same key and origin. Deleting by key alone or by origin alone would take
    // one of them too.
    const Lcto saidas[] = {{7, 1, a345}, {7, 2, a346}, {9, 1, a345}};
    for (const Lcto& l : saidas) {
        // The two key columns are common to the header and all detail tables. Each table gets a
        // copy with its own extra columns, so k itself stays unchanged.
        const QVariantMap k{{"CODIGOEMPRESA", l.empresa}, {"CHAVELCTOFISSAI", l.chave}};
        QVariantMap cab = k;
        cab.insert(QStringLiteral("CHAVEORIGEM"), l.origem);
        Inserir(QStringLiteral("LCTOFISSAI"), cab);
        for (const char* t : {"LCTOFISSAIRETIDO"})
            Inserir(QString::fromLatin1(t), k);
        // These three number their rows within a posting and therefore need SEQ as well.
        for (const char* t : {"LCTOFISSAIRETIDOPAGAMENTO", "LCTOFISSAIPRODUTO", "LCTOFISSAIPISCOFINS"}) {
            QVariantMap d = k;
            d.insert(QStringLiteral("SEQ"), 1);
            Inserir(QString::fromLatin1(t), d);
        }
        QVariantMap iss = k;
        iss.insert(QStringLiteral("CODIGOCAMPO"), 145);
        Inserir(QStringLiteral("LCTOFISSAIVALORISS"), iss);
        QVariantMap cfop = k;
        cfop.insert(QStringLiteral("CODIGOCFOP"), 5933);
        cfop.insert(QStringLiteral("TIPOIMPOSTO"), 2);
        Inserir(QStringLiteral("LCTOFISSAICFOP"), cfop);
    }
    // Incoming postings of company 8 from A/345 and A/346, with a withheld row each.
    for (int chave : {1, 2}) {
        const QString origem = chave == 1 ? a345 : a346;
        Inserir(QStringLiteral("LCTOFISENT"), {{"CODIGOEMPRESA", 8}, {"CHAVELCTOFISENT", chave}, {"CHAVEORIGEM", origem}});
        Inserir(QStringLiteral("LCTOFISENTPRODUTO"), {{"CODIGOEMPRESA", 8}, {"CHAVELCTOFISENT", chave}, {"SEQ", 1}});
        // Withheld rows have a key of their own, unrelated to the key of the incoming posting.
        // Starting above 5000000000 puts it beyond 32 bits, so a narrower type on the way to the
        // delete would miss the row.
        Inserir(QStringLiteral("LCTOFISENTRETIDO"),
                {{"CODIGOEMPRESA", 8}, {"CHAVELCTOFISENTRETIDO", 5000000000LL + chave}, {"CHAVEORIGEM", origem}});
        Inserir(QStringLiteral("LCTOFISENTRETIDOVALORISS"),
                {{"CODIGOEMPRESA", 8}, {"CHAVELCTOFISENTRETIDO", 5000000000LL + chave}, {"CODIGOCAMPO", 147}});
    }

    // The lists are, in order, incoming postings, incoming withheld rows and outgoing postings. No
    // entry has a key limit, so every posting of that company and origin goes.
    RemoverLancamentosAnteriores({{8, a345}}, {{8, a345}}, {{7, a345}});

    for (const char* t : {"LCTOFISSAI", "LCTOFISSAIRETIDO", "LCTOFISSAIRETIDOPAGAMENTO", "LCTOFISSAIPRODUTO",
                          "LCTOFISSAIPISCOFINS", "LCTOFISSAIVALORISS", "LCTOFISSAICFOP"}) {
        const QString tab = QString::fromLatin1(t);
        // Checked table by table, so a detail table forgotten by the removal is named in the
        // failure.
        EXPECT_EQ(Contar(tab, QStringLiteral("CODIGOEMPRESA = 7 and CHAVELCTOFISSAI = 1")), 0) << t;
        EXPECT_EQ(Contar(tab, QStringLiteral("CODIGOEMPRESA = 7 and CHAVELCTOFISSAI = 2")), 1) << t;
        EXPECT_EQ(Contar(tab, QStringLiteral("CODIGOEMPRESA = 9 and CHAVELCTOFISSAI = 1")), 1) << t;
    }
    EXPECT_EQ(Contar(QStringLiteral("LCTOFISENT")), 1);
    // Together with the unfiltered count below, this proves that the one row left belongs to the
    // other invoice.
    EXPECT_EQ(Contar(QStringLiteral("LCTOFISENTPRODUTO"), QStringLiteral("CHAVELCTOFISENT = 2")), 1);
    EXPECT_EQ(Contar(QStringLiteral("LCTOFISENTPRODUTO")), 1);
    EXPECT_EQ(Contar(QStringLiteral("LCTOFISENTRETIDO")), 1);
    // The detail row of the second withheld entry, 5000000000 + 2, must survive.
    EXPECT_EQ(Contar(QStringLiteral("LCTOFISENTRETIDOVALORISS"), QStringLiteral("CHAVELCTOFISENTRETIDO = 5000000002")), 1);
    EXPECT_EQ(Contar(QStringLiteral("LCTOFISENTRETIDOVALORISS")), 1);
}

// With a key limit only the postings below it go (the ones a run found in
// place), with their detail rows; those of the limit and above stay.
TEST_F(IntegracaoFiscalRemocaoTeste, ComLimiteSoSaemAsChavesAbaixoDele)
{
    const QString a345 = QStringLiteral("FN|12|A|345|");
    // The same three keys go into every table, so what remains depends on nothing but the limit
    // given to each list.
    for (int chave : {3, 5, 6}) {
        Inserir(QStringLiteral("LCTOFISSAI"), {{"CODIGOEMPRESA", 7}, {"CHAVELCTOFISSAI", chave}, {"CHAVEORIGEM", a345}});
        Inserir(QStringLiteral("LCTOFISSAIPRODUTO"), {{"CODIGOEMPRESA", 7}, {"CHAVELCTOFISSAI", chave}, {"SEQ", 1}});
        Inserir(QStringLiteral("LCTOFISENT"), {{"CODIGOEMPRESA", 8}, {"CHAVELCTOFISENT", chave}, {"CHAVEORIGEM", a345}});
        Inserir(QStringLiteral("LCTOFISENTPRODUTO"), {{"CODIGOEMPRESA", 8}, {"CHAVELCTOFISENT", chave}, {"SEQ", 1}});
        Inserir(QStringLiteral("LCTOFISENTRETIDO"),
                {{"CODIGOEMPRESA", 8}, {"CHAVELCTOFISENTRETIDO", chave}, {"CHAVEORIGEM", a345}});
        Inserir(QStringLiteral("LCTOFISENTRETIDOVALORISS"),
                {{"CODIGOEMPRESA", 8}, {"CHAVELCTOFISENTRETIDO", chave}, {"CODIGOCAMPO", 147}});
    }

    // Each list has its own limit, which is exclusive: 6 removes incoming 3 and 5, 5 removes
    // withheld 3 and keeps 5, and 4 removes outgoing 3. The outgoing entry is given twice to show
    // that a repeat changes nothing.
    RemoverLancamentosAnteriores({{8, a345, 6}}, {{8, a345, 5}}, {{7, a345, 4}, {7, a345, 4}});

    // Reads the remaining keys in ascending order, so the lists can be compared directly.
    auto linhas = [](const char* tabela, const char* chave) {
        return apoio_linhas::Linhas(QString::fromLatin1(tabela), QString::fromLatin1(chave),
                                    QStringLiteral("order by ") + QString::fromLatin1(chave));
    };
    EXPECT_EQ(linhas("LCTOFISSAI", "CHAVELCTOFISSAI"), (QStringList{"5", "6"}));
    EXPECT_EQ(linhas("LCTOFISSAIPRODUTO", "CHAVELCTOFISSAI"), (QStringList{"5", "6"}));
    EXPECT_EQ(linhas("LCTOFISENT", "CHAVELCTOFISENT"), QStringList{"6"});
    EXPECT_EQ(linhas("LCTOFISENTPRODUTO", "CHAVELCTOFISENT"), QStringList{"6"});
    EXPECT_EQ(linhas("LCTOFISENTRETIDO", "CHAVELCTOFISENTRETIDO"), (QStringList{"5", "6"}));
    EXPECT_EQ(linhas("LCTOFISENTRETIDOVALORISS", "CHAVELCTOFISENTRETIDO"), (QStringList{"5", "6"}));
}

TEST_F(IntegracaoFiscalAliquotasTeste, PisECofinsPeloRegimeDaEmpresa)
{
    // Company: TIPOAPURACAO (1 real, 2 presumed, 3 other), REGIMEAPURACAO.
    struct Caso { int empresa, tipo, regime; const char *pis, *cofins; };
    // Under type 1 the regime decides: 1 gives the full rates, 2 none and 3 the same 0.65 and 3.00
    // as type 2. Type 3 has no rates.
    const Caso casos[] = {
        {21, 1, 1, "1.65", "7.60"},
        {22, 1, 2, "0.00", "0.00"},
        {23, 1, 3, "0.65", "3.00"},
        {24, 2, 0, "0.65", "3.00"},
        {25, 3, 0, "0.00", "0.00"},
    };
    // All options are stored before the first lookup, so each query has to pick out the row of its
    // own company.
    for (const Caso& c : casos)
        Inserir(QStringLiteral("OPCAOAPURACAOEMPRESA"),
                {{"CODIGOEMPRESA", c.empresa}, {"DATAOPCAO", QDate(2024, 1, 1)},
                 {"TIPOAPURACAO", c.tipo}, {"REGIMEAPURACAO", c.regime}});
    for (const Caso& c : casos) {
        // The option dates from January and the query from March: an option stays in force after
        // its date, without an exact match.
        const auto r = PegarAliquotasPisCofins(c.empresa, QDate(2024, 3, 15));
        EXPECT_EQ(r.Pis.toString(2), QString::fromLatin1(c.pis)) << c.empresa;
        EXPECT_EQ(r.Cofins.toString(2), QString::fromLatin1(c.cofins)) << c.empresa;
    }
    // Before its option date, and a company without one: no rates.
    EXPECT_EQ(PegarAliquotasPisCofins(21, QDate(2023, 12, 31)).Pis.toString(2), QStringLiteral("0.00"));
    // A company with no option row gets zero rates rather than an error.
    EXPECT_EQ(PegarAliquotasPisCofins(99, QDate(2024, 3, 15)).Cofins.toString(2), QStringLiteral("0.00"));
}

} // namespace

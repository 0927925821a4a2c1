// The invoices paid at once posted as transactions of the transactions
// module: the cash entry and its counter-entries, the macros of the
// observation, the link of each invoice, and all or nothing.
#include "nTestes.h"
#include "transacoes/TarvoIntegracaoDovraRecebNF.h"
#include "transacoes/SaldoConta.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include <QSqlQuery>

namespace {

// Fixture for posting invoices to the cash module. SetUp stores the accounts, the financial
// configuration, the clients, the services and the invoices A15 and A16. Each test queues invoices
// with AddNF and calls Importar, which either posts them or, while Integrar is false, only builds
// the transactions in memory. The results are checked in the tables, with Lancamentos giving the
// stored cash entries as lines of text, and in the list returned by Transacoes.
class IntegracaoRecebNFTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the inserts below need its database.
        TnTesteBanco::SetUp();
        // Account 1100 has type 1, a synthetic account that must be refused as a cash plan. The
        // others have type 2 and can receive entries: 1101 serves as the cash plan and 3101 to
        // 3104 as the plans of the services.
        for (const auto& [codigo, tipo] : QList<std::pair<int, int>>{{1100, 1}, {1101, 2}, {3101, 2}, {3102, 2}, {3103, 2}, {3104, 2}})
            Inserir("DOVRACONTA", {{"CODIGOCONTA", codigo}, {"TIPOCONTA", tipo}, {"CLASSIFCONTA", QString::number(codigo)},
                                   {"DESCRCONTA", QStringLiteral("Conta %1").arg(codigo)}, {"NATURSALDO", 1}});
        QVariantMap cfg{{"CODIGOESCRIT", 1}, {"DATAINICIOUTILDOVRA", QDate(2024, 1, 1)}};
        for (const char* c : {"CONTAMULTACRED", "CODIGOHISTMULTACRED", "CONTAJUROSCRED", "CODIGOHISTJUROCRED",
                              "CONTADESCONTOCRED", "CODIGOHISTDESCONTOCRED", "CONTATARIFACRED", "CODIGOHISTTARIFACRED",
                              "CONTAMULTADEB", "CODIGOHISTMULTADEB", "CONTAJUROSDEB", "CODIGOHISTJURODEB", "CONTADESCONTODEB",
                              "CODIGOHISTDESCONTODEB", "CONTATARIFADEB", "CODIGOHISTTARIFADEB", "CODIGOHISTDEB", "CODIGOHISTCONTDEB"})
            cfg.insert(QString::fromLatin1(c), 1);
        // Histories 5 and 6 differ from the 1 given to the other columns, so the expected lines
        // can show that the cash entry takes CODIGOHISTCRED (h5) and the counter-entries take
        // CODIGOHISTCONTCRED (h6).
        cfg.insert(QStringLiteral("CODIGOHISTCRED"), 5);
        cfg.insert(QStringLiteral("CODIGOHISTCONTCRED"), 6);
        Inserir("DOVRACFGFINANCEIRO", cfg);
        Inserir("CLIENTE", {{"CODIGOCLIENTE", 12}, {"RAZAOSOCIALCLIENTE", "Cliente Um Ltda"}, {"NOMEFANTASIACLIENTE", "Um"}});
        // Has no trade name on purpose, so the macro for it must expand to nothing.
        Inserir("CLIENTE", {{"CODIGOCLIENTE", 13}, {"RAZAOSOCIALCLIENTE", "Cliente Dois SA"}});
        // A tipo of -1 marks the discount. The plan is a QVariant so that service 5 can have none,
        // which the refusal test relies on.
        const struct { int codigo; const char* nome; int tipo; QVariant plano; } servicos[] = {
            {1, "Honorários", 1, 3101}, {2, "Folha", 1, 3102}, {3, "Desconto", -1, 3103}, {4, "Balanço", 1, 3104},
            {5, "Sem plano", 1, QVariant()}};
        for (const auto& s : servicos) {
            QVariantMap v{{"CODIGOSERVICOESCRIT", s.codigo}, {"DESCRSERVICOESCRIT", s.nome}, {"VALORSERVICOESCRIT", "0"},
                          {"TIPOSERVICO", s.tipo}, {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"}, {"HONORARIOSALARIO", "0"},
                          {"FORMAQTDADE", 1}};
            // For a service without a plan the column is left out of the insert, not filled with
            // 0.
            if (s.plano.isValid()) v.insert(QStringLiteral("CODIGOCAIXAPLANO"), s.plano);
            Inserir("SERVICOESCRIT", v);
        }
        // A15: 600.00 + 400.00 less a 50.00 discount, net 985.00 after taxes.
        NotaNF(15, 12, "985.00", {{1, "600.00"}, {2, "400.00"}, {3, "50.00"}});
        // A16: three services of 100.00 on three plans, net 100.00.
        NotaNF(16, 13, "100.00", {{1, "100.00"}, {2, "100.00"}, {4, "100.00"}});
    }

    // Stores an invoice and its items. The net value is given by the caller and not worked out
    // from the items, so it can differ from their sum, as in A16: items of 300.00 and a net of
    // 100.00. A discount item is passed as a positive value, and only the type of its service
    // tells that it is a discount.
    static void NotaNF(int numero, int cliente, const char* liquido, const QList<std::pair<int, const char*>>& itens)
    {
        QVariantMap v{{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"CODIGOCLIENTE", cliente},
                      {"DATAEMISSAONS", QDate(2024, 3, 15)}, {"DATABASENS", QDate(2024, 3, 1)}, {"VISTAPRAZO", 1},
                      {"VALORBRUTO", "0"}, {"VALORSERVICO", "0"}, {"VALORBONIF", "0"}, {"VALORLIQUIDO", liquido},
                      {"CANCELADANS", "0"}, {"IMPRESSANS", "0"}, {"CODIGOUSUARIO", 5},
                      {"DATAHORALCTO", QDateTime(QDate(2024, 3, 15), QTime(8, 0))}, {"ORIGEMDADO", 1}};
        // Combines seven taxes with three prefixes, filling 21 columns with zero.
        for (const char* c : {"IRRF", "CSLL", "PIS", "COFINS", "ISS", "INSS", "ISSRETIDO"})
            for (const char* p : {"BASE", "VALOR", "ALIQ"}) v.insert(QString::fromLatin1(p) + QString::fromLatin1(c), "0");
        Inserir("SERVICONOTA", v);
        // Items are numbered from 1 in the order given, so A16 uses 1 to 3 and the refusal test
        // can add its own item as 9.
        int seq = 0;
        for (const auto& [servico, valor] : itens)
            Inserir("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"SEQSERVNOTAITEM", ++seq},
                                        {"CODIGOSERVICOESCRIT", servico}, {"QTDADESERVNOTAITEM", "1"},
                                        {"VALORUNITSERVNOTAITEM", valor}, {"VALORTOTALSERVNOTAITEM", valor}});
    }

    // "A15 1 1101 985.00 h5 NF A-15 ..." per stored cash entry, in order.
    static QStringList Lancamentos()
    {
        QStringList r;
        // Starts from the table that links invoices to transactions, so a cash entry whose
        // transaction has no invoice link would not appear. Ordering by invoice and then by cash
        // code makes the result comparable with a fixed list.
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select L.SERIENS, L.NUMERONS, C.TIPOMOVCAIXA, C.CODIGOCONTA, C.VALORCAIXA, C.CODIGOHISTCTB, C.HISTORICOCAIXA "
            "from DOVRAACERTOCXFINSERVICONOTA L join DOVRAACERTOCX X on X.CODIGOESCRIT = L.CODIGOESCRIT and "
            "X.CODIGOACERTO = L.CODIGOACERTO join DOVRACAIXA C on C.CODIGOESCRIT = X.CODIGOESCRIT and C.CODIGOCAIXA = X.CODIGOCAIXA "
            "order by L.NUMERONS, C.CODIGOCAIXA"));
        // The seven texts go into a single arg call, which replaces the markers in one pass. With
        // chained calls, a percent sign followed by a digit in the observation could be taken for
        // a marker.
        while (q.next())
            r << QStringLiteral("%1%2 %3 %4 %5 h%6 %7")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                          Decimal::fromVariant(q.value(4), 2).toString(2), q.value(5).toString(), q.value(6).toString());
        return r;
    }
};

} // namespace

TEST_F(IntegracaoRecebNFTeste, CadaNotaUmaTransacaoComSuasContrapartidas)
{
    TTarvoIntegracaoDovraRecebNF r;
    r.CodigoEscrit = 1;
    r.Integrar = true;
    // One template serves both invoices; its macros are replaced with the data of each invoice and
    // its client.
    const QString obs = QStringLiteral("NF [SERIENS]-[NUMERONS] [RAZAOSOCIALCLIENTE] ([CODIGOCLIENTE] [NOMEFANTASIA])");
    r.AddNF(QStringLiteral("A"), 15, 1101, obs);
    r.AddNF(QStringLiteral("A"), 16, 1101, obs);
    r.Importar();
    // The net value on the cash plan; the counter-entries on the plans of the
    // revenue services in proportion to their items (985.00 x 600/1000 =
    // 591.00, the last 394.00; 100.00 in thirds 33.33, 33.33, 33.34); the
    // discount's plan gets nothing.
    const QString h15 = QStringLiteral("NF A-15 Cliente Um Ltda (12 Um)");
    // The space before the parenthesis stays: it is template text, and only the macro after the
    // client code became empty.
    const QString h16 = QStringLiteral("NF A-16 Cliente Dois SA (13 )");
    // In each invoice the entry with movement 1 equals the sum of those with -1. The last share
    // takes what is left instead of its own rounding: 100.00 - 33.33 - 33.33 = 33.34, where three
    // rounded thirds would give only 99.99.
    EXPECT_EQ(Lancamentos(), QStringList({"A15 1 1101 985.00 h5 " + h15, "A15 -1 3101 591.00 h6 " + h15,
                                          "A15 -1 3102 394.00 h6 " + h15, "A16 1 1101 100.00 h5 " + h16,
                                          "A16 -1 3101 33.33 h6 " + h16, "A16 -1 3102 33.33 h6 " + h16,
                                          "A16 -1 3104 33.34 h6 " + h16}));
    QStringList acertos;
    QSqlQuery q = nDMConexao().Executar(QStringLiteral(
        "select CODIGOACERTO, TIPOACERTO, FINALIDADEACERTO, VALORACERTO, DATAACERTO from DOVRAACERTO order by CODIGOACERTO"));
    while (q.next())
        acertos << QStringLiteral("%1 %2/%3 %4 %5").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                       Decimal::fromVariant(q.value(3), 2).toString(2),
                                                       FormatarData(q.value(4).toDate()));
    // Transactions are numbered in the order the invoices were added. Their date is the issue
    // date, 15 March, and not the base date of 1 March, and their value is the net one.
    EXPECT_EQ(acertos, QStringList({"1 7/1 985.00 15/03/2024", "2 7/1 100.00 15/03/2024"}));
    // One day of each account: 1101 takes both net values, 3101 both shares.
    EXPECT_EQ(Decimal::fromVariant(Valor("select VALORDEB from DOVRACONTASALDO where CODIGOCONTA = 1101 and DATACAIXA = ?",
                                         {QDate(2024, 3, 15)}), 2),
              D("1085.00"));
    // Entries with movement -1 add up on the credit side: 591.00 of A15 and 33.33 of A16 give
    // 624.33.
    EXPECT_EQ(Decimal::fromVariant(Valor("select VALORCRED from DOVRACONTASALDO where CODIGOCONTA = 3101 and DATACAIXA = ?",
                                         {QDate(2024, 3, 15)}), 2),
              D("624.33"));
    EXPECT_TRUE(VerificarSaldoConta().isEmpty());
    // An ASSERT, because the next line reads index 1 and needs two transactions.
    ASSERT_EQ(r.Transacoes().size(), 2);
    EXPECT_EQ(r.Transacoes()[1].CodigoAcerto, 2);

    // Integrated once: a second posting of A15 is refused.
    r.AddNF(QStringLiteral("A"), 15, 1101, obs);
    // The message names transaction 1, the one that already holds A15, and the count below shows
    // that the refusal added no transaction.
    EXPECT_EQ(MensagemDe([&r] { r.Importar(); }), QStringLiteral("Nota fiscal A15: já está integrada ao caixa na transação 1."));
    EXPECT_EQ(Contar("DOVRAACERTO"), 2);
}

TEST_F(IntegracaoRecebNFTeste, UmaNotaQueNaoPodeSerLancadaNaoDeixaNenhuma)
{
    // plano is the cash plan passed for A16. When servicoSemPlano is not zero, an item of that
    // service is also added to the invoice.
    struct Caso { int plano; int servicoSemPlano; const char* mensagem; };
    // The first three cases fail on the cash plan: none given, not registered, and synthetic. The
    // last uses the valid 1101, so its error can come only from service 5.
    const Caso casos[] = {
        {0, 0, "Nota fiscal A16: a conta caixa não tem conta do plano de despesas e receitas."},
        {9999, 0, "Nota fiscal A16: Conta não localizada. (plano da conta caixa 9999)"},
        {1100, 0, "Nota fiscal A16: A conta informada é sintética. Informe uma conta analítica. (plano da conta caixa 1100)"},
        {1101, 5, "Nota fiscal A16: o serviço 5 - Sem plano não tem conta do plano de despesas e receitas."},
    };
    for (const Caso& c : casos) {
        // The added item stays in A16 for the rest of the test, so this case must remain the last.
        // A case placed after it would also find the service without a plan.
        if (c.servicoSemPlano)
            Inserir("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 16}, {"SEQSERVNOTAITEM", 9},
                                        {"CODIGOSERVICOESCRIT", c.servicoSemPlano}, {"QTDADESERVNOTAITEM", "1"},
                                        {"VALORUNITSERVNOTAITEM", "1.00"}, {"VALORTOTALSERVNOTAITEM", "1.00"}});
        TTarvoIntegracaoDovraRecebNF r;
        r.CodigoEscrit = 1;
        r.Integrar = true;
        // A15 is valid and comes before the faulty A16, so the empty tables below show that a good
        // invoice is not kept when another one of the same call fails.
        r.AddNF(QStringLiteral("A"), 15, 1101, QString());
        r.AddNF(QStringLiteral("A"), 16, c.plano, QString());
        EXPECT_EQ(MensagemDe([&r] { r.Importar(); }), QString::fromUtf8(c.mensagem));
        for (const char* t : {"DOVRAACERTO", "DOVRACAIXA", "DOVRAACERTOCX", "DOVRAACERTOCXFINSERVICONOTA"})
            EXPECT_EQ(Contar(QString::fromLatin1(t)), 0) << t << " " << c.mensagem;
    }
}

TEST_F(IntegracaoRecebNFTeste, SemIntegrarSoMontaENaoGrava)
{
    TTarvoIntegracaoDovraRecebNF r;
    r.CodigoEscrit = 1;
    // Integrar starts as false, so nothing is written unless the caller asks for it.
    EXPECT_FALSE(r.Integrar);
    r.AddNF(QStringLiteral("A"), 15, 1101, QString());
    r.Importar();
    ASSERT_EQ(r.Transacoes().size(), 1);
    // With an empty observation the history falls back to "NF" followed by the series and number.
    EXPECT_EQ(r.Transacoes()[0].Historico, QStringLiteral("NF A15"));
    // One cash entry and two counter-entries, for services 1 and 2; the discount item gets none.
    EXPECT_EQ(r.Transacoes()[0].Lancamentos.size(), 3);
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
    EXPECT_EQ(Contar("DOVRACAIXA"), 0);
}

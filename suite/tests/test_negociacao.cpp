// Negotiation of open titles: interest, instalment plan, the titles query of
// the negotiation screen on both engines, saving, reading back, deleting,
// and a title changed by another desktop between loading and saving.
#include "nTestes.h"
#include "transacoes/Negociacao.h"
#include "data/nConexao.h"
#include <QSqlQuery>
#include <tuple>
#include <vector>

namespace {

using namespace Qt::Literals::StringLiterals;

// Amounts are compared as text with two decimals, so a failed check prints a readable number.
QString negDec(const Decimal& d) { return d.toString(2); }
// Null stays distinct from zero: the query returns no fine for an own instalment without one but
// 0.00 for a rental title, and the expected rows tell the two apart. Rounding evens out how an
// engine delivers a computed value.
QString negDecV(const QVariant& v) { return v.isNull() ? u"null"_s : Decimal::fromVariant(v, 2).round(2).toString(2); }

// One row of the titles query, as the screen tells titles apart.
struct NegLinha {
    // The rows below are written as plain value lists, so the order of these fields is part of
    // their meaning.
    int origem, recibo, cabecalho, titulo, parcela, totalParcela, pessoa;
    // Amounts are text so that "null" can be expressed. The property is text too, because a sale
    // may have several, such as "3, 7".
    QString valor, multa, imovel;
    // Lets whole result lists be compared at once, contents and order together.
    bool operator==(const NegLinha&) const = default;
};

std::ostream& operator<<(std::ostream& os, const NegLinha& l)
{
    // Used by the test library to print a row when a comparison fails; it has to stay in the
    // namespace of NegLinha to be found.
    return os << "{orig " << l.origem << " rec " << l.recibo << " cab " << l.cabecalho << " tit " << l.titulo << " parc "
              << l.parcela << "/" << l.totalParcela << " pes " << l.pessoa << " valor " << l.valor.toStdString()
              << " multa " << l.multa.toStdString() << " imovel " << l.imovel.toStdString() << "}";
}

// Runs the screen's query for office 1. With acerto 0 it gives the open titles of the clients in
// the text; with a stored negotiation, tipo 1 gives its origins and tipo 2 its new instalments.
// Rows keep the query's order, since that order is checked.
std::vector<NegLinha> negConsultar(int tipo, int acerto, const QString& cliente)
{
    const TnCondicao sql = TnNegociacaoSQL::GetSQLTitulos(tipo, 1, acerto, cliente);
    QSqlQuery q = nDMConexao().Executar(sql.Sql, sql.Valores);
    std::vector<NegLinha> r;
    while (q.next())
        r.push_back({q.value(u"ORIGEMLCTOCAIXA"_s).toInt(), q.value(u"CODIGORECIBO"_s).toInt(),
                     q.value(u"CODIGOCABECALHO"_s).toInt(), q.value(u"CODIGOTITULO"_s).toInt(), q.value(u"PARCELA"_s).toInt(),
                     q.value(u"TOTALPARCELA"_s).toInt(), q.value(u"CODIGOPESSOAFIN"_s).toInt(), negDecV(q.value(u"VALOR"_s)),
                     negDecV(q.value(u"MULTA"_s)), q.value(u"CODIGOIMOVEL"_s).toString()});
    return r;
}

// Builds a small portfolio for client 5 and takes it through query, saving and deletion.
// TnNegociacao is a single shared instance, so the fixture has to clear it between tests.
class TesteNegociacao : public TnTesteBanco {
protected:
    // Some tests change data through a second connection, which has to see the same database as
    // the first.
    bool BancoCompartilhado() const override { return true; }

    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // An instance left over from another test would bring its titles and negotiation number
        // along.
        TnNegociacao::Destruir();
    }
    void TearDown() override
    {
        // Destroyed before the base class takes down the database, so the instance does not
        // outlive the data it was loaded from.
        TnNegociacao::Destruir();
        TnTesteBanco::TearDown();
    }

    static void Cabecalho(int cab, int pessoa, int parcelas)
    {
        // The header value is fixed at 150.00 whatever the number of instalments; it fits header
        // 10 with 3 x 50.00.
        Inserir(u"DOVRACONTARECEBERCAB"_s, {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", cab}, {"CODIGOPESSOAFIN", pessoa},
                                            {"DATALANCAMENTORECCAB", QDate(2024, 1, 5)}, {"CODIGOCONTA", 30},
                                            {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", parcelas},
                                            {"DATAVENCTORECCAB", QDate(2024, 2, 5)}, {"VALORRECCAB", "150.00"}});
    }
    static void Parcela(int cab, int rec, int pessoa, const char* valor, const char* saldo, int situacao,
                        const char* multa = nullptr)
    {
        // The instalment number also sets the due month: instalment 1 is due on 05/02, 3 on 05/04.
        // Numbers above 11 would give an invalid date. The number is key and PARCELAREC at once,
        // so the two cannot differ in these tests.
        QVariantMap m{{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", cab}, {"CODIGORECEBER", rec}, {"CODIGOPESSOAFIN", pessoa},
                      {"PARCELAREC", rec}, {"DATALANCAMENTOREC", QDate(2024, 1, 5)},
                      {"DATAVENCIMENTOREC", QDate(2024, 1 + rec, 5)}, {"VALORREC", valor}, {"SALDOREC", saldo},
                      {"NOMINALREC", valor}, {"CODIGOCONTA", 30}, {"SITUACAOREC", situacao}, {"DOCUMENTOREC", "NF 7"}};
        // Without a fine the column is left out and stays null, which the query passes on as null.
        if (multa) m.insert(u"MULTAREC"_s, multa);
        Inserir(u"DOVRACONTARECEBER"_s, m);
    }
    static void Titulo(int codigo, int pessoa, int operacao, int situacao, const char* valor)
    {
        // OPERACAO 1 is a title to receive and 2 one to pay. SITUACAO is 0 open, 1 paid, 2 partly
        // paid and 4 negotiated. These are not the codes of DOVRACONTARECEBER, where 1 is open, 2
        // partly settled and 3 settled.
        Inserir(u"TITULOS"_s, {{"CODIGOESCRIT", 1}, {"CODIGOTITULO", codigo}, {"CODIGOPESSOAFIN", pessoa},
                               {"OPERACAO", operacao}, {"SITUACAO", situacao}, {"DATAREFERENCIA", QDate(2024, 1, 1)},
                               {"DTVENCTO", QDate(2024, 1, 10)}, {"VLR", valor}});
    }
    static void Recibo(int codigo, int pessoa, int tipoPessoa, const char* aluguel, const char* comMulta)
    {
        // VLRMULTA holds the rent including the fine, not the fine by itself: 900.00 and 918.00
        // mean a fine of 18.00.
        Inserir(u"RECIBO"_s, {{"CODIGOESCRIT", 1}, {"CODIGORECIBO", codigo}, {"CODIGOIMOVEL", 50},
                              {"DTLANCAMENTO", QDate(2024, 1, 2)}, {"DTVENCIMENTO", QDate(2024, 1, 15)},
                              {"VLRALUGUEL", aluguel}, {"VLRMULTA", comMulta}});
        // The person is tied to the receipt by this event and not by the receipt row; TIPOPESSOA 2
        // is the tenant, 1 the owner.
        Inserir(u"RECIBOEVENTO"_s, {{"CODIGOESCRIT", 1}, {"CODIGORECIBO", codigo}, {"SEQEVENTO", 1},
                                    {"CODIGOPESSOAFIN", pessoa}, {"TIPOPESSOA", tipoPessoa}});
    }
    static void Comissao(int venda, int pessoa, int parcela, int situacao, const char* valor)
    {
        // The header is inserted with the sale's first commission only; a second insert would
        // repeat its key. QTDPARCELA stays 4 however many commissions the test adds, which is the
        // total the query shows.
        if (Contar(u"VENDACOMISSAORECEBERCAB"_s, u"CODIGOVENDA = ?"_s, {venda}) == 0)
            Inserir(u"VENDACOMISSAORECEBERCAB"_s, {{"CODIGOESCRIT", 1}, {"CODIGOVENDA", venda}, {"CODIGOPESSOAFIN", pessoa},
                                                   {"QTDPARCELA", 4}, {"DOCUMENTO", "V-" + QString::number(venda)}});
        Inserir(u"VENDACOMISSAORECEBER"_s, {{"CODIGOESCRIT", 1}, {"CODIGOVENDA", venda}, {"CODIGOCOMISSAOREC", parcela},
                                            {"SITUACAODOC", situacao}, {"DATAEMISSAO", QDate(2024, 1, 3)},
                                            {"DATAVENCIMENTO", QDate(2024, 1, 20)}, {"VALOR", valor}});
    }

    // Client 5's open titles, with titles that must stay out around them.
    static void Carteira()
    {
        // Header 10: 3 instalments of 50.00; the first settled, the second
        // half settled (balance 25.00, fine 2.00), the third open.
        Cabecalho(10, 5, 3);
        Parcela(10, 1, 5, "50.00", "0.00", 3);
        Parcela(10, 2, 5, "50.00", "25.00", 2, "2.00");
        Parcela(10, 3, 5, "50.00", "50.00", 1);
        // The receipt behind the half settled instalment: 50.00 - 25.00 leaves the balance of
        // 25.00. Later tests count the rows of this table and start from this one.
        Inserir(u"DOVRACONTARECEBERBAIXA"_s, {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 10}, {"CODIGORECEBER", 2},
                                              {"CODIGORECBAIXA", 1}, {"DATALANCAMENTOBAIXA", QDate(2024, 2, 1)},
                                              {"VALORBAIXA", "25.00"}});
        // Header 11 of another client, instalment 2 open.
        Cabecalho(11, 6, 2);
        Parcela(11, 2, 6, "40.00", "40.00", 1);
        // Rental titles: open, partly paid, paid, payable, other client.
        Titulo(100, 5, 1, 0, "300.00");
        Titulo(101, 5, 1, 2, "120.00");
        Titulo(102, 5, 1, 1, "80.00");
        Titulo(103, 5, 2, 0, "70.00");
        Titulo(104, 6, 1, 0, "60.00");
        // Rent receipts: untitled of the tenant; titled; of the owner.
        Recibo(7, 5, 2, "900.00", "918.00");
        Recibo(8, 5, 2, "500.00", "500.00");
        // Receipt 8 already became title 101. Listing both would ask the tenant for the same debt
        // twice, so the receipt stays out and the title represents it.
        Inserir(u"RECIBOTITULOS"_s, {{"CODIGOESCRIT", 1}, {"CODIGORECIBO", 8}, {"CODIGOIMOVEL", 50}, {"CODIGOPESSOAFIN", 5},
                                     {"CODIGOTITULO", 101}});
        Recibo(9, 5, 1, "400.00", "400.00");
        // Commissions of sale 20 (properties 3 and 7): one open, one negotiated.
        Comissao(20, 5, 1, 1, "200.00");
        Comissao(20, 5, 2, 4, "200.00");
        // Inserted as 7 and 3 but expected as "3, 7", so the query has to sort the properties
        // itself.
        for (int imovel : {7, 3})
            Inserir(u"VENDAIMOVEL"_s, {{"CODIGOESCRIT", 1}, {"CODIGOVENDA", 20}, {"CODIGOIMOVEL", imovel}});
    }

    // The open titles of client 5 as the screen lists them: rental titles
    // and receipts (ninth column 0) first, then by office, origin, due
    // date, header, title.
    static std::vector<NegLinha> AbertosCliente5()
    {
        // The columns follow NegLinha: origin, receipt, header, title, instalment, total, person,
        // value, fine, property. For own instalments the value is the balance, so 10/2 shows 25.00
        // and not 50.00. Left out are 10/1, titles 102 and 103, receipts 8 and 9, the negotiated
        // commission and what belongs to client 6.
        return {
            {1, 0, 0, 100, 0, 0, 5, "300.00", "0.00", "0"},
            {1, 0, 0, 101, 0, 0, 5, "120.00", "0.00", "0"},
            {1, 7, 0, 0, 0, 0, 5, "900.00", "18.00", "50"},
            {2, 0, 10, 2, 2, 3, 5, "25.00", "2.00", "0"},
            {2, 0, 10, 3, 3, 3, 5, "50.00", "null", "0"},
            {3, 0, 20, 1, 1, 4, 5, "200.00", "0.00", "3, 7"},
        };
    }

    // Loads client 5's open titles into the entity as the screen picks
    // them: nominal = VALOR, total = nominal + fine.
    static TnNegociacao& PegarTodos()
    {
        TnNegociacao& n = TnNegociacao::GetInstance();
        // The instance may already hold data, so it is emptied before the header fields are set.
        n.Clear();
        n.CodigoEscrit = 1;
        n.DataNegociacao = QDate(2024, 3, 1);
        n.CodigoPessoaFin = 5;
        const TnCondicao sql = TnNegociacaoSQL::GetSQLTitulos(1, 1, 0, u"5"_s);
        QSqlQuery q = nDMConexao().Executar(sql.Sql, sql.Valores);
        int linha = 0;
        while (q.next()) {
            TnNegociacaoTitulos t;
            // The running row number identifies the origin inside the entity. It has to differ per
            // row, since the codes alone overlap between the sources: a rental receipt has title
            // 0, for example.
            t.HashCode = ++linha;
            t.CodigoEscrit = 1;
            t.Origem = q.value(u"ORIGEMLCTOCAIXA"_s).toInt();
            t.CodigoRecibo = q.value(u"CODIGORECIBO"_s).toInt();
            t.CodigoCabecalho = q.value(u"CODIGOCABECALHO"_s).toInt();
            t.CodigoTitulo = q.value(u"CODIGOTITULO"_s).toInt();
            t.CodigoPessoaFin = 5;
            t.ValorNominal = Decimal::fromVariant(q.value(u"VALOR"_s), 2);
            // A null fine counts as zero here, so the total of 10/3 is simply 50.00.
            t.Multa = q.value(u"MULTA"_s).isNull() ? Decimal() : Decimal::fromVariant(q.value(u"MULTA"_s), 2);
            t.ValorTotal = t.ValorNominal + t.Multa;
            n.AddEntrada(t);
        }
        // Returns the shared instance, not a copy: a later GetInstance gives the same object, and
        // the reference ends with Destruir.
        return n;
    }

    static QStringList Textos(const TnNegociacao& n)
    {
        QStringList r;
        for (const TMensagem& m : n.ListaMensagens) r << m.Texto;
        return r;
    }
};

// ---------------------------------------------------------- calculation

TEST(NegociacaoCalculo, JuroProRataDosDiasDeAtraso)
{
    // Interest is base x monthly rate x days late / 30. For 102.00 at 1.5 % over 30 days that is
    // 1.53; for 100.00 at 2 % over 15 days it is 1.00. Due today, due later or a zero rate gives
    // 0.00, so an early negotiation earns no negative interest.
    struct Caso { QDate negociacao, vencimento; const char *base, *taxa, *esperado; };
    const Caso casos[] = {
        {QDate(2024, 3, 31), QDate(2024, 3, 1), "102.00", "1.5", "1.53"},   // 30 days: one month
        {QDate(2024, 3, 16), QDate(2024, 3, 1), "100.00", "2", "1.00"},     // 15 days of 2 %
        {QDate(2024, 3, 1), QDate(2024, 3, 1), "100.00", "2", "0.00"},      // due today
        {QDate(2024, 3, 1), QDate(2024, 4, 1), "100.00", "2", "0.00"},      // not yet due
        {QDate(2024, 3, 11), QDate(2024, 3, 1), "100.00", "0", "0.00"},
    };
    // Rounded before comparing, so the test does not require CalcularJuro to round its result
    // itself.
    for (const Caso& c : casos)
        EXPECT_EQ(negDec(RoundValor(TnNegociacao::CalcularJuro(c.negociacao, c.vencimento, D(c.base), D(c.taxa)))), c.esperado)
            << c.negociacao.toString().toStdString() << " " << c.base;
}

TEST(NegociacaoCalculo, ParcelamentoDividePeloNumeroEUltimaLevaOResto)
{
    struct Parc { QDate vencimento; const char *nominal, *juro, *total; };
    // With tipo 0 the instalments are a month apart and dias plays no part; with tipo 1 they are
    // dias days apart.
    struct Caso {
        const char* origem; int parcelas; const char* taxa; const char* tarifa; int tipo, dias; QDate negociacao, primeiro;
        std::vector<Parc> esperado;
    };
    // A first due date on a month's last day keeps to month ends: 31/01, 29/02, 31/03. The nominal
    // is rounded per instalment and the last takes the difference, up or down: 1000.00 - 2 x
    // 333.33 = 333.34, but 200.00 - 2 x 66.67 = 66.66. Interest runs from the negotiation date to
    // each due date, so 50.00 at 3 % over 45 days gives 2.25.
    const Caso casos[] = {
        {"1000.00", 3, "0", "0", 0, 0, QDate(2024, 1, 31), QDate(2024, 1, 31),
         {{QDate(2024, 1, 31), "333.33", "0.00", "333.33"},
          {QDate(2024, 2, 29), "333.33", "0.00", "333.33"},
          {QDate(2024, 3, 31), "333.34", "0.00", "333.34"}}},
        // Every 15 days at 3 % a month from 01/03: 30 and 45 days of interest;
        // the tariff stays out of the total.
        {"100.00", 2, "3", "2.50", 1, 15, QDate(2024, 3, 1), QDate(2024, 3, 31),
         {{QDate(2024, 3, 31), "50.00", "1.50", "51.50"}, {QDate(2024, 4, 15), "50.00", "2.25", "52.25"}}},
        // A day that is not the month's last keeps its day.
        {"200.00", 3, "0", "0", 0, 0, QDate(2024, 1, 10), QDate(2024, 1, 15),
         {{QDate(2024, 1, 15), "66.67", "0.00", "66.67"},
          {QDate(2024, 2, 15), "66.67", "0.00", "66.67"},
          {QDate(2024, 3, 15), "66.66", "0.00", "66.66"}}},
    };
    for (const Caso& c : casos) {
        // A local object instead of the shared instance, as the calculation needs no database.
        TnNegociacao n;
        n.CodigoEscrit = 1;
        n.CodigoPessoaFin = 5;
        n.CodigoConta = 30;
        n.DataNegociacao = c.negociacao;
        TnNegociacaoTitulos o;
        o.HashCode = 1;
        o.ValorNominal = o.ValorTotal = D(c.origem);
        // The origin goes in before GerarParcelamento, which divides the total of the origins
        // present at that moment.
        n.AddEntrada(o);
        n.DataVencto = c.primeiro;
        n.Parcelas = c.parcelas;
        n.TaxaJuro = D(c.taxa);
        n.Tarifa = D(c.tarifa);
        n.TipoVencto = c.tipo;
        n.DiasVencto = c.dias;
        n.GerarParcelamento();
        // Stops the test on a wrong count, because the loop below indexes Saidas by the expected
        // size.
        ASSERT_EQ(n.Saidas().size(), qsizetype(c.esperado.size())) << c.origem;
        for (size_t i = 0; i < c.esperado.size(); ++i) {
            const TnNegociacaoTitulos& s = n.Saidas()[qsizetype(i)];
            EXPECT_EQ(s.Parcela, int(i) + 1);
            EXPECT_EQ(s.DataVencimento, c.esperado[i].vencimento) << c.origem << " #" << i;
            EXPECT_EQ(negDec(s.ValorNominal), c.esperado[i].nominal) << c.origem << " #" << i;
            EXPECT_EQ(negDec(s.Juro), c.esperado[i].juro) << c.origem << " #" << i;
            EXPECT_EQ(negDec(s.ValorTotal), c.esperado[i].total) << c.origem << " #" << i;
            // The tariff is charged in full per instalment, not divided among them, and stays
            // outside ValorTotal.
            EXPECT_EQ(negDec(s.Tarifa), negDec(D(c.tarifa)));
            // The instalments are dated on the negotiation, not on their due dates.
            EXPECT_EQ(s.DataLancamento, c.negociacao);
            EXPECT_EQ(s.CodigoPessoaFin, 5);
        }
    }
}

TEST(NegociacaoCalculo, NovoParcelamentoSubstituiOAnteriorEUmaOrigemPorHash)
{
    TnNegociacao n;
    n.DataNegociacao = n.DataVencto = QDate(2024, 1, 31);
    TnNegociacaoTitulos o;
    o.HashCode = 4;
    // Only ValorTotal is set, so the amount to be divided is the origin's total including fine and
    // interest, not its nominal value.
    o.ValorTotal = D("100.00");
    n.AddEntrada(o);
    o.ValorTotal = D("90.00");
    n.AddEntrada(o);            // the same title picked again
    // DelEntrada takes the hash, not a position. After removing hash 4 and adding it again, a
    // single origin with the latest value, 90.00, must be left.
    n.DelEntrada(4);
    n.AddEntrada(o);
    ASSERT_EQ(n.Entradas().size(), 1);
    EXPECT_EQ(negDec(n.GetTotalEntrada()), "90.00");
    n.Parcelas = 3;
    n.GerarParcelamento();
    n.Parcelas = 5;
    n.GerarParcelamento();
    // Generating again replaces the plan. If the two were added together there would be 8
    // instalments totalling 180.00.
    EXPECT_EQ(n.Saidas().size(), 5);
    EXPECT_EQ(negDec(n.GetTotalSaida()), "90.00");
}

// ------------------------------------------------------------ the query

TEST_F(TesteNegociacao, NovaNegociacaoListaSoOsAbertosDoClienteNaOrdemDasQuatroFontes)
{
    Carteira();
    // Checks selection and order together, as both lists are compared row by row.
    EXPECT_EQ(negConsultar(1, 0, u"5"_s), AbertosCliente5());
    // Without a client every client's open titles come; a range also works.
    EXPECT_EQ(negConsultar(1, 0, u" "_s).size(), AbertosCliente5().size() + 2);
    // The range takes in client 6 alone, who has instalment 11/2 and title 104 open; title 103
    // would not count either, being client 5's and payable.
    EXPECT_EQ(negConsultar(1, 0, u"6-9"_s).size(), 2u);
}

TEST_F(TesteNegociacao, GravarLigaTudoERelerMostraOQueFoiNegociado)
{
    // The full cycle: pick the open titles, generate the plan, save, check each table the saving
    // touches, then read the negotiation back from the database and compare it with what was
    // saved.
    Carteira();
    TnNegociacao& n = PegarTodos();
    ASSERT_EQ(n.Entradas().size(), 6);
    // Fines are part of what is negotiated: receipt 7 enters with 900.00 + 18.00 and instalment
    // 10/2 with 25.00 + 2.00.
    EXPECT_EQ(negDec(n.GetTotalEntrada()), "1615.00");    // 300 + 120 + 918 + 27 + 50 + 200
    n.CodigoConta = 30;
    n.Complemento = u"acordo"_s;
    n.DataVencto = QDate(2024, 3, 31);
    n.Parcelas = 3;
    n.TipoVencto = 0;
    n.Tarifa = D("1.00");
    // Must come after date, count, kind and tariff are set, since the plan is built from them, and
    // before Salvar, which stores the plan.
    n.GerarParcelamento();
    n.Salvar();
    ASSERT_TRUE(n.OperacaoSucesso) << Textos(n).join('\n').toStdString();
    EXPECT_EQ(n.CodigoAcerto, 1);
    // The portfolio has headers 10 and 11, so the new receivable takes the next number, 12.
    EXPECT_EQ(n.CodigoReceberCab, 12);

    QSqlQuery q = nDMConexao().Executar(u"select TIPOACERTO, FINALIDADEACERTO, DATAACERTO from DOVRAACERTO "
                                         "where CODIGOESCRIT = 1 and CODIGOACERTO = 1"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toDate(), QDate(2024, 3, 1));
    q = nDMConexao().Executar(u"select CODIGORECEBERCAB, CODIGOPESSOAFIN, CODIGOCONTA, PARCELAS, VALORNEGOCIACAO, DATAVENCTO, "
                               "TIPOVENCTO, TARIFA from DOVRAACERTONEGOCIACAO where CODIGOESCRIT = 1 and CODIGOACERTO = 1"_s);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 12);
    EXPECT_EQ(q.value(1).toInt(), 5);
    EXPECT_EQ(q.value(2).toInt(), 30);
    EXPECT_EQ(q.value(3).toInt(), 3);
    EXPECT_EQ(negDecV(q.value(4)), "1615.00");
    EXPECT_EQ(q.value(5).toDate(), QDate(2024, 3, 31));
    EXPECT_EQ(negDecV(q.value(7)), "1.00");
    // Ends the open result before further statements run on the same connection.
    q.finish();

    // The origins left the open titles: own settled by the negotiation.
    EXPECT_EQ(Contar(u"DOVRACONTARECEBERBAIXA"_s, u"CODIGOACERTO = 1 and CODIGORECEBERCAB = 10 and CODIGORECEBER = 2 "
                                                   "and ROUND(VALORBAIXA, 2) = 25"_s), 1);
    // A zero balance alone would look like a payment; status 4 marks the two as settled by
    // negotiation.
    EXPECT_EQ(Contar(u"DOVRACONTARECEBER"_s, u"CODIGORECEBERCAB = 10 and CODIGORECEBER in (2, 3) and SALDOREC = 0 "
                                              "and SITUACAOREC = 4"_s), 2);
    // The same table links both ends of the negotiation: operation 1 for the receivables that went
    // in, operation 2 for the instalments that came out.
    EXPECT_EQ(Contar(u"DOVRAACERTOCR"_s, u"CODIGOACERTO = 1 and OPERACAOACERTO = 1 and CODIGORECEBERCAB = 10"_s), 2);
    EXPECT_EQ(Contar(u"DOVRAACERTOCR"_s, u"CODIGOACERTO = 1 and OPERACAOACERTO = 2 and CODIGORECEBERCAB = 12"_s), 3);
    EXPECT_EQ(Contar(u"TITULOS"_s, u"CODIGOTITULO in (100, 101) and SITUACAO = 4"_s), 2);
    EXPECT_EQ(Contar(u"DOVRAACERTOTT"_s, u"CODIGOACERTO = 1"_s), 2);
    // For the receipt this link is what the test checks, together with its absence from the open
    // list below.
    EXPECT_EQ(Contar(u"DOVRAACERTORECIBO"_s, u"CODIGOACERTO = 1 and CODIGORECIBO = 7"_s), 1);
    EXPECT_EQ(Contar(u"DOVRAACERTOCOR"_s, u"CODIGOACERTO = 1 and CODIGOVENDA = 20 and CODIGOCOMISSAOREC = 1"_s), 1);
    EXPECT_EQ(Contar(u"VENDACOMISSAORECEBER"_s, u"CODIGOCOMISSAOREC = 1 and SITUACAODOC = 4"_s), 1);
    // Of client 5 only the new instalments are open now, the receipt left too.
    const std::vector<NegLinha> abertos = negConsultar(1, 0, u"5"_s);
    ASSERT_EQ(abertos.size(), 3u);
    for (const NegLinha& l : abertos) EXPECT_EQ(std::pair(l.origem, l.cabecalho), std::pair(2, 12));

    // The new receivable: 1615.00 in 3 from 31/03, nominal in NOMINALREC,
    // the tariff apart.
    q = nDMConexao().Executar(u"select CODIGORECEBER, PARCELAREC, DATAVENCIMENTOREC, NOMINALREC, VALORREC, SALDOREC, TARIFAREC, "
                               "SITUACAOREC, CODIGOPESSOAFIN from DOVRACONTARECEBER where CODIGOESCRIT = 1 and "
                               "CODIGORECEBERCAB = 12 order by CODIGORECEBER"_s);
    // 1615.00 / 3 is 538.33 with 538.34 at the end. The first date is a month's last day, so April
    // falls on the 30th and May returns to the 31st.
    const std::vector<std::tuple<int, QDate, QString>> parcelas = {
        {1, QDate(2024, 3, 31), u"538.33"_s}, {2, QDate(2024, 4, 30), u"538.33"_s}, {3, QDate(2024, 5, 31), u"538.34"_s}};
    for (const auto& [p, venc, nominal] : parcelas) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), p);
        EXPECT_EQ(q.value(1).toInt(), p);
        EXPECT_EQ(q.value(2).toDate(), venc);
        EXPECT_EQ(negDecV(q.value(3)), nominal);
        // No interest rate was set, so value and balance equal the nominal amount. The tariff of
        // 1.00 has its own column and raises neither.
        EXPECT_EQ(negDecV(q.value(4)), nominal);
        EXPECT_EQ(negDecV(q.value(5)), nominal);
        EXPECT_EQ(negDecV(q.value(6)), "1.00");
        EXPECT_EQ(q.value(7).toInt(), 1);
        EXPECT_EQ(q.value(8).toInt(), 5);
    }
    EXPECT_FALSE(q.next());
    q.finish();
    EXPECT_EQ(negDecV(Valor(u"select VALORRECCAB from DOVRACONTARECEBERCAB where CODIGORECEBERCAB = 12"_s)), "1615.00");

    // Read back: kind 1 lists the six origins, own ones at what the
    // negotiation settled (not at their balance, now 0); kind 2 the three
    // instalments of header 12 only (header 10 also has instalments 1 to 3).
    std::vector<NegLinha> origens = AbertosCliente5();
    // Client 99 has no titles, so a query that still filtered by client would come back empty.
    EXPECT_EQ(negConsultar(1, 1, u"99"_s), origens) << "the client text plays no part in a stored negotiation";
    const std::vector<NegLinha> destinos = negConsultar(2, 1, QString());
    ASSERT_EQ(destinos.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(destinos[size_t(i)].cabecalho, 12);
        EXPECT_EQ(destinos[size_t(i)].titulo, i + 1);
    }

    TnNegociacao& lida = TnNegociacao::GetInstance();
    // The same object that was just saved is emptied first, so what is checked next can only come
    // from the database. Office and negotiation number are the key Carregar needs.
    lida.Clear();
    lida.CodigoEscrit = 1;
    lida.CodigoAcerto = 1;
    ASSERT_TRUE(lida.Carregar()) << Textos(lida).join('\n').toStdString();
    EXPECT_EQ(lida.CodigoReceberCab, 12);
    EXPECT_EQ(lida.DataNegociacao, QDate(2024, 3, 1));
    EXPECT_EQ(lida.Parcelas, 3);
    EXPECT_EQ(lida.Entradas().size(), 6);
    EXPECT_EQ(negDec(lida.GetTotalEntrada()), "1615.00");
    ASSERT_EQ(lida.Saidas().size(), 3);
    EXPECT_EQ(lida.Saidas()[2].Parcela, 3);
    // The total equals the nominal value here, again without the tariff, which is read back into
    // its own field.
    EXPECT_EQ(negDec(lida.Saidas()[2].ValorTotal), "538.34");
    EXPECT_EQ(negDec(lida.Saidas()[2].Tarifa), "1.00");
    EXPECT_EQ(negDec(lida.GetTotalSaida()), "1615.00");

    // A stored negotiation is not saved again.
    lida.Salvar();
    // The refusal shows in OperacaoSucesso, and the count that follows makes sure no second
    // negotiation was written.
    EXPECT_FALSE(lida.OperacaoSucesso);
    EXPECT_EQ(Contar(u"DOVRAACERTO"_s), 1);
}

TEST_F(TesteNegociacao, ExcluirDevolveAsOrigensERecusaComBaixaNaNovaParcela)
{
    // Two instalments are enough here: the test is about undoing a saved negotiation, first
    // refused and then carried out.
    Carteira();
    TnNegociacao& n = PegarTodos();
    n.CodigoConta = 30;
    n.DataVencto = QDate(2024, 3, 31);
    n.Parcelas = 2;
    n.GerarParcelamento();
    n.Salvar();
    ASSERT_TRUE(n.OperacaoSucesso) << Textos(n).join('\n').toStdString();

    // A receipt on the new instalment 1: the negotiation stays.
    Inserir(u"DOVRACONTARECEBERBAIXA"_s, {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 12}, {"CODIGORECEBER", 1},
                                          {"CODIGORECBAIXA", 1}, {"DATALANCAMENTOBAIXA", QDate(2024, 4, 1)},
                                          {"VALORBAIXA", "10.00"}});
    // The entity still holds the number it got from Salvar, so it can be deleted without loading
    // it again.
    n.Excluir();
    EXPECT_FALSE(n.OperacaoSucesso);
    // A single message is expected, so texts of earlier operations must not remain in the list.
    EXPECT_EQ(Textos(n), QStringList{TnNegociacao::MsgParcelaComBaixa()});
    EXPECT_EQ(Contar(u"DOVRAACERTO"_s), 1);
    EXPECT_EQ(Contar(u"DOVRACONTARECEBER"_s, u"CODIGORECEBERCAB = 12"_s), 2);
    // The refusal has to come before any origin is released: titles 100 and 101 are still
    // negotiated.
    EXPECT_EQ(Contar(u"TITULOS"_s, u"SITUACAO = 4"_s), 2);

    // The receipt is removed outside the entity, so Excluir has to look at the database again and
    // not rely on its first refusal.
    ExecutarOutroDesktop(u"delete from DOVRACONTARECEBERBAIXA where CODIGORECEBERCAB = 12"_s);
    n.Excluir();
    ASSERT_TRUE(n.OperacaoSucesso) << Textos(n).join('\n').toStdString();
    // Everything as before the negotiation.
    EXPECT_EQ(negConsultar(1, 0, u"5"_s), AbertosCliente5());
    // The origins return to the status they had, not simply to open: 10/2 was half settled and is
    // 2 again, 10/3 had no receipt and is 1 again, title 101 is partly paid again.
    EXPECT_EQ(Valor(u"select SITUACAOREC from DOVRACONTARECEBER where CODIGORECEBERCAB = 10 and CODIGORECEBER = 2"_s).toInt(), 2);
    EXPECT_EQ(Valor(u"select SITUACAOREC from DOVRACONTARECEBER where CODIGORECEBERCAB = 10 and CODIGORECEBER = 3"_s).toInt(), 1);
    EXPECT_EQ(Valor(u"select SITUACAO from TITULOS where CODIGOTITULO = 101"_s).toInt(), 2);
    // The portfolio's receipt of 25.00 on 10/2 remains, while the one written by the negotiation
    // is gone.
    EXPECT_EQ(Contar(u"DOVRACONTARECEBERBAIXA"_s), 1);
    for (const char* tabela : {"DOVRAACERTO", "DOVRAACERTONEGOCIACAO", "DOVRAACERTOCR", "DOVRAACERTOTT", "DOVRAACERTOCOR",
                               "DOVRAACERTORECIBO"})
        EXPECT_EQ(Contar(QString::fromLatin1(tabela)), 0) << tabela;
    // The new receivable disappears with its instalments, so no debt is left beside the restored
    // origins.
    EXPECT_EQ(Contar(u"DOVRACONTARECEBERCAB"_s, u"CODIGORECEBERCAB = 12"_s), 0);
    EXPECT_EQ(Contar(u"DOVRACONTARECEBER"_s, u"CODIGORECEBERCAB = 12"_s), 0);
}

TEST_F(TesteNegociacao, ComConfiguracaoCadaNovaParcelaTemSeuBoletoQueAExclusaoRemove)
{
    Carteira();
    // The chain a bank slip needs: configuration 2 of the office points to cash account 1, which
    // holds the bank data.
    Inserir(u"CAIXACONTA"_s, {{"CODIGOCAIXACONTA", 1}, {"DESCRCAIXACONTA", "Banco"}, {"CODIGOBANCO", 237},
                              {"NUMEROAGENCIA", 1234}, {"NUMEROCONTA", 56789}, {"DIGITOCONTA", "0"},
                              {"CODIGOCEDENTE", "1234567"}, {"TAXAMULTACONTA", 0}, {"TAXAJUROCONTA", 0}, {"TARIFABANCARIA", 0}});
    Inserir(u"EMPRESACFGBOLETO"_s, {{"CODIGOESCRIT", 1}, {"CODIGOEMPRESACFGBOLETO", 2}, {"DESCRCFGBOLETO", "Carteira 9"},
                                    {"CODIGOCAIXACONTA", 1}, {"CARTEIRA", 9}, {"NOSSONUMEROATUAL", 1}});
    TnNegociacao& n = PegarTodos();
    n.CodigoConta = 30;
    n.DataVencto = QDate(2024, 3, 31);
    n.Parcelas = 2;
    n.GerarParcelamento();

    // A configuration the office does not have: nothing is written.
    n.CodigoEmpresaCfgBoleto = 3;
    // Configuration 3 does not exist, so saving fails. The two headers counted below are the
    // portfolio's, meaning no header 12 stayed behind.
    n.Salvar();
    EXPECT_FALSE(n.OperacaoSucesso);
    EXPECT_EQ(Contar(u"DOVRAACERTO"_s) + Contar(u"BOLETO"_s), 0);
    EXPECT_EQ(Contar(u"DOVRACONTARECEBERCAB"_s), 2);

    n.CodigoEmpresaCfgBoleto = 2;
    // The same plan is saved without generating it again: a failed Salvar keeps origins and
    // instalments, so the user can correct the configuration and retry.
    n.Salvar();
    ASSERT_TRUE(n.OperacaoSucesso) << Textos(n).join('\n').toStdString();
    // The number is again 12, so the failed attempt used none up. There is one slip per new
    // instalment.
    EXPECT_EQ(Contar(u"BOLETO"_s, u"CODIGOEMPRESACFGBOLETO = 2 and CODIGORECEBERCAB = 12"_s), 2);
    // The link has to hold in both directions: the instalment names its slip, and that slip names
    // the same instalment.
    EXPECT_EQ(Contar(u"DOVRACONTARECEBER R"_s, u"R.CODIGORECEBERCAB = 12 and exists (select 1 from BOLETO B where "
                                                "B.CODIGOBOLETO = R.CODIGOBOLETO and B.CODIGORECEBER = R.CODIGORECEBER)"_s), 2);
    ASSERT_EQ(n.Saidas().size(), 2);
    // Salvar also writes the slip code back to the instalments in memory, not just to the table.
    EXPECT_GT(n.Saidas()[0].CodigoBoleto, 0);
    EXPECT_EQ(Valor(u"select CODIGOEMPRESACFGBOLETO from DOVRAACERTONEGOCIACAO"_s).toInt(), 2);

    n.Excluir();
    ASSERT_TRUE(n.OperacaoSucesso) << Textos(n).join('\n').toStdString();
    EXPECT_EQ(Contar(u"BOLETO"_s), 0);
}

TEST_F(TesteNegociacao, BaixaDeOutroDesktopEntreCarregarEGravarRecusaSemGravarNada)
{
    Carteira();
    // From here on the entity holds 10/3 with a balance of 50.00, the state the later change makes
    // outdated.
    TnNegociacao& n = PegarTodos();
    n.CodigoConta = 30;
    n.DataVencto = QDate(2024, 3, 31);
    n.Parcelas = 2;
    n.GerarParcelamento();

    // Another desktop receives 10.00 of instalment 10/3 after it was loaded.
    {
        // Declaration order matters: the objects are destroyed in reverse, so the transaction
        // scope and the switch of the current connection end before the connection they use. The
        // block's end puts the first connection back in place for Salvar.
        TnDMConexao outra;
        ConectarOutroDesktop(outra, UrlBanco());
        TnConexaoAtual atual(outra);
        TnTransacaoScope t;
        outra.Executar(u"insert into DOVRACONTARECEBERBAIXA (CODIGOESCRIT, CODIGORECEBERCAB, CODIGORECEBER, CODIGORECBAIXA, "
                        "DATALANCAMENTOBAIXA, VALORBAIXA) values (1, 10, 3, 1, ?, 10)"_s, {QDate(2024, 2, 20)});
        // The receipt is recorded the way a real one is: the balance drops from 50.00 to 40.00 and
        // the status goes to partly settled.
        outra.Executar(u"update DOVRACONTARECEBER set SALDOREC = 40, SITUACAOREC = 2 where CODIGOESCRIT = 1 and "
                        "CODIGORECEBERCAB = 10 and CODIGORECEBER = 3"_s);
        // Without the commit the other connection's change would not count, and Salvar would have
        // nothing to refuse.
        t.Commit();
    }
    n.Salvar();
    EXPECT_FALSE(n.OperacaoSucesso);
    // The message names the title as header/instalment, so the user knows which one to load again.
    EXPECT_EQ(Textos(n), QStringList{TnNegociacao::MsgOrigemAlterada(u"Título 10/3"_s)});
    // No number may remain in the entity, or the screen would take the negotiation for a stored
    // one.
    EXPECT_EQ(n.CodigoAcerto, 0);
    EXPECT_EQ(n.Saidas().size(), 2) << "the screen keeps what it had";
    // The changed title is neither first nor last among the origins, so a saving that worked title
    // by title would have to take back what it did for the earlier ones.
    for (const char* tabela : {"DOVRAACERTO", "DOVRAACERTONEGOCIACAO", "DOVRAACERTOCR", "DOVRAACERTOTT", "DOVRAACERTOCOR",
                               "DOVRAACERTORECIBO"})
        EXPECT_EQ(Contar(QString::fromLatin1(tabela)), 0) << tabela;
    EXPECT_EQ(Contar(u"DOVRACONTARECEBERCAB"_s), 2);
    EXPECT_EQ(Contar(u"TITULOS"_s, u"SITUACAO = 4"_s), 0);
    // The portfolio's 25.00 and the other desktop's 10.00; none from the refused negotiation.
    EXPECT_EQ(Contar(u"DOVRACONTARECEBERBAIXA"_s), 2);
    // 10/2 comes before 10/3 in the list and was not changed by the other desktop, yet it too must
    // keep its status.
    EXPECT_EQ(Valor(u"select SITUACAOREC from DOVRACONTARECEBER where CODIGORECEBERCAB = 10 and CODIGORECEBER = 2"_s).toInt(), 2);
}

} // namespace

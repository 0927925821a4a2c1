// The transactions entity layer: balanced lines, the checks, the storing of
// payables, re-saving and deleting, the list of titles.
#include "ApoioTesteTransacaoEntidade.h"
#include "core/nTexto.h"
#include <QScopeGuard>

using namespace apoio_transacao_entidade;

namespace {

// Drives TTransacao against a test database: origin and destination lines are filled in, Salvar
// stores them, and the tests read the tables back to check cash entries, settlements and title
// balances. OperacaoSucesso tells the outcome and ListaMensagens, read through Textos, the
// reasons. A stored transaction is loaded again by setting CodigoEscrit and CodigoTransacao before
// CarregarTransacao, and saving such a copy replaces its rows unless the record was changed after
// the load. The last test saves titles through TnListaTitulos, pays one, and shows that a settled
// title blocks removal until its transaction is deleted.
TEST_F(TesteTransacaoEntidade, PagamentoComMultaEDescontoQuitaEExclusaoDevolve)
{
    Pagar(5, "100.00");
    TTransacao t;
    // The destination is the net amount: 100.00 of the title plus 2.00 of fine less 5.00 of
    // discount gives 97.00.
    Pagamento(t, 5, "100.00", "97.00", "2.00", "5.00");
    t.RecalcularTotais();
    // Fine and discount are not typed as lines; RecalcularTotais derives one calculated origin
    // line for each.
    ASSERT_EQ(t.OrigemCalc().size(), 2u);
    EXPECT_TRUE(t.TotalDiferenca().isZero());
    EXPECT_EQ(t.TotalOrigem().toString(2), "97.00");
    t.Salvar();
    ASSERT_TRUE(t.OperacaoSucesso) << Textos(t).join('\n').toStdString();
    const int acerto = t.CodigoTransacao;
    EXPECT_EQ(acerto, 1);

    // The signed entries cancel out: 100.00 + 2.00 - 5.00 - 97.00 = 0. Comparing sets leaves the
    // order of the rows out of the check.
    const std::set<LinhaCaixa> esperado = {{20, 1, "100.00"}, {21, 1, "2.00"}, {23, -1, "5.00"}, {10, -1, "97.00"}};
    EXPECT_EQ(Caixa(acerto), esperado);
    // Only the 100.00 of the title itself lowers its balance; fine and discount go to entries of
    // their own.
    EXPECT_EQ(Dec(Valor("select SALDOPAG from DOVRACONTAPAGAR where CODIGOPAGARCAB = 5")), "0.00");
    EXPECT_EQ(Valor("select SITUACAOPAG from DOVRACONTAPAGAR where CODIGOPAGARCAB = 5").toInt(), 3);
    EXPECT_EQ(Valor("select SITUACAOPAG from DOVRACONTAPAGARCAB where CODIGOPAGARCAB = 5").toInt(), 3);
    EXPECT_EQ(Contar("DOVRAACERTOCP", "CODIGOACERTO = ? and OPERACAOACERTO = 1", {acerto}), 1);
    QSqlQuery b = nDMConexao().Executar("select VALORBAIXA, VALORMULTABAIXA, VALORDESCBAIXA, CODIGOACERTO from DOVRACONTAPAGARBAIXA");
    ASSERT_TRUE(b.next());
    EXPECT_EQ(Dec(b.value(0)), "100.00");
    EXPECT_EQ(Dec(b.value(1)), "2.00");
    EXPECT_EQ(Dec(b.value(2)), "5.00");
    EXPECT_EQ(b.value(3).toInt(), acerto);
    b.finish();
    EXPECT_EQ(Valor("select ORIGEMDADO from DOVRAACERTO where CODIGOACERTO = ?", {acerto}).toInt(), 2);
    // The stored value is 100.00 + 2.00, before the discount, and so differs from the 97.00 of
    // TotalOrigem.
    EXPECT_EQ(Dec(Valor("select VALORACERTO from DOVRAACERTO where CODIGOACERTO = ?", {acerto})), "102.00");

    // Loaded again, the lines are the ones saved.
    TTransacao l;
    // Office and transaction code together identify the record, so both are set before loading.
    l.CodigoEscrit = 1;
    l.CodigoTransacao = acerto;
    l.CarregarTransacao();
    ASSERT_TRUE(l.ListaMensagens.isEmpty());
    // Only the title's line comes back in Origem. The fine and the discount return as calculated
    // lines, and the fine also as the Multa of the title's line.
    ASSERT_EQ(l.Origem().size(), 1u);
    EXPECT_EQ(l.OrigemCalc().size(), 2u);
    EXPECT_EQ(l.Destino().size(), 1u);
    EXPECT_TRUE(l.Origem()[0]->TemTitulo);
    EXPECT_EQ(l.Origem()[0]->Multa.toString(2), "2.00");
    EXPECT_EQ(l.FinalidadeAcerto, 2);
    EXPECT_TRUE(l.TotalDiferenca().isZero());

    // Deleting has to undo the settlement as well as remove rows: the balance goes from 0.00 back
    // to 100.00 and the situation from 3 to 1, on both instalment and header.
    l.Deletar();
    ASSERT_TRUE(l.OperacaoSucesso) << Textos(l).join('\n').toStdString();
    EXPECT_EQ(Dec(Valor("select SALDOPAG from DOVRACONTAPAGAR where CODIGOPAGARCAB = 5")), "100.00");
    EXPECT_EQ(Valor("select SITUACAOPAG from DOVRACONTAPAGAR where CODIGOPAGARCAB = 5").toInt(), 1);
    EXPECT_EQ(Valor("select SITUACAOPAG from DOVRACONTAPAGARCAB where CODIGOPAGARCAB = 5").toInt(), 1);
    // The counts carry no filter, so a row left behind under another code would show too.
    for (const char* tabela : {"DOVRAACERTO", "DOVRAACERTOCX", "DOVRACAIXA", "DOVRAACERTOCP", "DOVRACONTAPAGARBAIXA"})
        EXPECT_EQ(Contar(tabela), 0) << tabela;
}

TEST_F(TesteTransacaoEntidade, SalvarDeNovoSubstituiOQueGravouERecusaDadosAlterados)
{
    Pagar(5, "100.00");
    TTransacao t;
    Pagamento(t, 5, "60.00", "60.00");
    t.Salvar();
    ASSERT_TRUE(t.OperacaoSucesso) << Textos(t).join('\n').toStdString();
    // With 60.00 of 100.00 settled, 40.00 stays open and the situation is 2, between 1 (open) and
    // 3 (settled).
    EXPECT_EQ(Valor("select SITUACAOPAG from DOVRACONTAPAGAR").toInt(), 2);

    // The same transaction, now settling 80.00: the 60.00 it settled counts
    // as open again.
    TTransacao l;
    l.CodigoEscrit = 1;
    l.CodigoTransacao = t.CodigoTransacao;
    l.CarregarTransacao();
    // Both sides change together to stay balanced. The 80.00 fits only because the limit is 40.00
    // open + 60.00 given back = 100.00.
    l.Origem()[0]->SetValorConta(D("80.00"));
    l.Destino()[0]->SetValorConta(D("80.00"));
    l.Salvar();
    ASSERT_TRUE(l.OperacaoSucesso) << Textos(l).join('\n').toStdString();
    // Still one transaction, two cash entries and one settlement: the second save replaced the
    // rows of the first instead of adding to them.
    EXPECT_EQ(Contar("DOVRAACERTO"), 1);
    EXPECT_EQ(Contar("DOVRACAIXA"), 2);
    EXPECT_EQ(Contar("DOVRACONTAPAGARBAIXA"), 1);
    EXPECT_EQ(Dec(Valor("select SALDOPAG from DOVRACONTAPAGAR")), "20.00");

    // Another desktop saved it meanwhile: the copy loaded before is refused
    // and nothing changes.
    ExecutarOutroDesktop("update DOVRAACERTO set DATAHORAALTERACAO = ? where CODIGOACERTO = ?",
                         {QDateTime(QDate(2030, 1, 1), QTime(10, 0)), l.CodigoTransacao});
    // 100.00 is balanced and fits the 20.00 open plus the 80.00 this transaction holds, so the
    // changed stamp is the one reason left to refuse it.
    l.Destino()[0]->SetValorConta(D("100.00"));
    l.Origem()[0]->SetValorConta(D("100.00"));
    l.Salvar();
    EXPECT_FALSE(l.OperacaoSucesso);
    EXPECT_EQ(Textos(l), QStringList{"Registro alterado por outro usuário. Atualize os dados e tente novamente."});
    EXPECT_EQ(Dec(Valor("select SALDOPAG from DOVRACONTAPAGAR")), "20.00");
}

// Two desktops load one transaction and save within the same second (the
// clock stands still): the second is refused, the first one's value stays.
// A transaction stamped to the second only (saved before the stamp kept the
// millisecond) loads and saves as any other.
TEST_F(TesteTransacaoEntidade, DuasGravacoesNoMesmoSegundoRecusamACopiaAntiga)
{
    SetRelogio([] { return QDateTime(QDate(2024, 3, 7), QTime(10, 0, 0)); });
    // The guard removes the fixed clock even when a failing ASSERT leaves the test early, so later
    // tests do not inherit it.
    const auto relogio = qScopeGuard([] { SetRelogio(nullptr); });
    Pagar(5, "100.00");
    TTransacao t;
    Pagamento(t, 5, "60.00", "60.00");
    t.Salvar();
    ASSERT_TRUE(t.OperacaoSucesso) << Textos(t).join('\n').toStdString();
    auto carregar = [&](TTransacao& c) {
        c.CodigoEscrit = 1;
        c.CodigoTransacao = t.CodigoTransacao;
        c.CarregarTransacao();
    };
    // Changes origin and destination by the same value, so no save here can fail for lack of
    // balance.
    auto valor = [](TTransacao& c, const char* v) {
        c.Origem()[0]->SetValorConta(D(v));
        c.Destino()[0]->SetValorConta(D(v));
    };
    TTransacao a, b;
    // Both copies are loaded before either is saved, so they start from the same stored state.
    carregar(a);
    carregar(b);
    valor(b, "80.00");
    b.Salvar();
    ASSERT_TRUE(b.OperacaoSucesso) << Textos(b).join('\n').toStdString();
    // 70.00 would fit the balance, as 20.00 is open and 80.00 is held by the transaction; the
    // refusal comes from the copy being old.
    valor(a, "70.00");
    a.Salvar();
    EXPECT_FALSE(a.OperacaoSucesso);
    EXPECT_EQ(Textos(a), QStringList{"Registro alterado por outro usuário. Atualize os dados e tente novamente."});
    EXPECT_EQ(Dec(Valor("select SALDOPAG from DOVRACONTAPAGAR")), "20.00");
    // B saves again in the same second: its own copy is current.
    valor(b, "90.00");
    // This passes only if the earlier save left b holding the stamp it had just stored; otherwise
    // b would be refused as a was.
    b.Salvar();
    EXPECT_TRUE(b.OperacaoSucesso) << Textos(b).join('\n').toStdString();

    // The stamp is written as text without milliseconds, the form this part of the test has to
    // load and compare.
    ExecutarOutroDesktop("update DOVRAACERTO set DATAHORAALTERACAO = ? where CODIGOACERTO = ?",
                         {QStringLiteral("2024-03-06 09:00:00"), t.CodigoTransacao});
    TTransacao antiga;
    carregar(antiga);
    valor(antiga, "50.00");
    antiga.Salvar();
    EXPECT_TRUE(antiga.OperacaoSucesso) << Textos(antiga).join('\n').toStdString();
    EXPECT_EQ(Dec(Valor("select SALDOPAG from DOVRACONTAPAGAR")), "50.00");
}

TEST_F(TesteTransacaoEntidade, OrigensDiferentesDosDestinosNaoGravamNada)
{
    TTransacao t;
    t.CodigoEscrit = 1;
    t.DataTransacao = QDate(2024, 3, 10);
    t.FinalidadeAcerto = 3;
    t.AddOrigem().SetCodigoConta(10);
    t.Origem()[0]->SetValorConta(D("100.00"));
    t.AddDestino().SetCodigoConta(30);
    t.Destino()[0]->SetValorConta(D("90.00"));
    t.ValidarTransacao();
    // The message carries the origin total, the destination total and their difference, 100,00 -
    // 90,00 = 10,00, with decimal commas.
    EXPECT_EQ(Textos(t), QStringList{TTransacao::MsgNaoBalanceada().arg("100,00", "90,00", "10,00")});
    t.Salvar();
    EXPECT_FALSE(t.OperacaoSucesso);
    // A refused save leaves the code at 0, so the entity does not look stored.
    EXPECT_EQ(t.CodigoTransacao, 0);
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
    EXPECT_EQ(Contar("DOVRACAIXA"), 0);
}

TEST_F(TesteTransacaoEntidade, ChecagensDaTransacao)
{
    // The third value is the open balance: 50.00 of the 100.00, the limit that the settlement case
    // goes beyond.
    Pagar(5, "100.00", "50.00");
    // Each case names itself, spoils one thing in a valid payment of 50.00 and gives the message
    // that must result.
    struct Caso {
        const char* nome;
        std::function<void(TTransacao&)> alterar;
        QString esperado;
    };
    const Caso casos[] = {
        {"antes do inicio do caixa", [](TTransacao& t) { t.DataTransacao = QDate(2023, 12, 31); },
         TDovraMensagens::DataMenorQueInicialControleCaixa()},
        {"conta sintetica", [](TTransacao& t) { t.Destino()[0]->SetCodigoConta(1); },
         "Conta 1: " + TDovraMensagens::TipoContaSintetica()},
        {"conta de outro escritorio", [](TTransacao& t) { t.Destino()[0]->SetCodigoConta(50); },
         "Conta 50: " + TTransacao::MsgContaOutroEscritorio()},
        {"moeda sem cotacao", [](TTransacao& t) { t.Destino()[0]->SetCodigoConta(40); },
         "Conta 40: " + TDovraMensagens::MoedaSemCotacao("Dólar", QDate(2024, 3, 10))},
        {"rateio diferente",
         [](TTransacao& t) {
             // The shares add up to 30.00 + 10.00 = 40.00, while the line is worth 50.00.
             t.Destino()[0]->AddRateioCC(1, D("30.00"));
             t.Destino()[0]->AddRateioCC(2, D("10.00"));
         },
         "Conta 10: " + TTransacao::MsgRateioDifereConta()},
        {"cheques diferentes",
         [](TTransacao& t) {
             // One cheque of 10.00 does not cover the 50.00 of the line.
             TnCheque c;
             c.Valor = D("10.00");
             t.Destino()[0]->AddCheque(c);
         },
         "Conta 10: " + TTransacao::MsgChequesDiferem()},
        {"baixa acima do saldo",
         [](TTransacao& t) {
             // Both sides rise to 60.00, so the transaction stays balanced and the excess over the
             // 50.00 open is what gets reported.
             t.Origem()[0]->SetValorConta(D("60.00"));
             t.Destino()[0]->SetValorConta(D("60.00"));
         },
         "Título 5/1: " + TDovraMensagens::ContaMaiorQueTitulo() + " Saldo em aberto: 50,00."},
        {"valor zero", [](TTransacao& t) { t.Destino()[0]->SetValorConta(Decimal()); },
         "Conta 10: " + TDovraMensagens::ZeroNegativo()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TTransacao t;
        Pagamento(t, 5, "50.00", "50.00");
        c.alterar(t);
        t.ValidarTransacao();
        // Looks for the message among others, since one change can break several checks: a zero
        // destination also leaves the 50.00 of the origin unmatched.
        EXPECT_TRUE(Textos(t).contains(c.esperado)) << Textos(t).join('\n').toStdString();
    }
    // The same transaction as it is: no message; with the quotation the
    // dollar account passes.
    Inserir("DOVRACOTACAO", {{"CODIGOMOEDA", 2}, {"DATACOTACAO", QDate(2024, 3, 10)}, {"VALORCOTACAO", "5.1"}});
    TTransacao t;
    Pagamento(t, 5, "50.00", "50.00");
    t.Destino()[0]->SetCodigoConta(40);
    t.ValidarTransacao();
    EXPECT_TRUE(t.ListaMensagens.isEmpty()) << Textos(t).join('\n').toStdString();
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
}

TEST_F(TesteTransacaoEntidade, ListaDeTitulosGravaPagaAVistaERecusaRemoverBaixados)
{
    // The header starts with no instalments and no value; saving the list has to fill in both.
    Inserir("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 9}, {"CODIGOPESSOAFIN", 7},
                                   {"DATALANCAMENTOPAGCAB", QDate(2024, 3, 1)}, {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 2},
                                   {"PARCELASCAB", 0}, {"DATAVENCTOPAGCAB", QDate(2024, 3, 5)}, {"VALORPAGCAB", 0}});
    TnListaTitulos lista;
    lista.TipoTitulo = 2;
    lista.CodigoEscrit = 1;
    lista.CodigoCabecalho = 9;
    for (int p : {1, 2}) {
        TnTitulosFinanceiro x;
        x.Parcela = p;
        x.CodigoConta = 20;
        x.CodigoContaCaixa = 10;
        x.CodigoPessoaFin = 7;
        x.Lancamento = QDate(2024, 3, 1);
        // The due dates become 5 and 10 March.
        x.Vencimento = QDate(2024, 3, 5 * p);
        x.Valor = D("50.00");
        lista.Titulos << x;
    }
    lista.Salvar();
    ASSERT_TRUE(lista.Erro.isEmpty()) << lista.Erro.toStdString();
    EXPECT_EQ(Contar("DOVRACONTAPAGAR", "CODIGOPAGARCAB = 9 and SITUACAOPAG = 1 and SALDOPAG = 50"), 2);
    // The header is brought up to date from the list: two instalments, 2 x 50.00 = 100.00.
    EXPECT_EQ(Valor("select PARCELASCAB from DOVRACONTAPAGARCAB where CODIGOPAGARCAB = 9").toInt(), 2);
    EXPECT_EQ(Dec(Valor("select VALORPAGCAB from DOVRACONTAPAGARCAB where CODIGOPAGARCAB = 9")), "100.00");
    // Saving writes the codes given to the titles back into the list.
    EXPECT_EQ(lista.Titulos[1].CodigoTitulo, "2");

    // Paying the first at once.
    TnListaTitulos agora;
    agora.CodigoEscrit = 1;
    agora.CodigoCabecalho = 9;
    // Copied after the save, so that the title already carries the code by which it is stored.
    agora.Titulos << lista.Titulos[0];
    const QList<int> feitas = TnIntegracaoFinDovraPgtoAVista().GerarIntegracao(agora);
    ASSERT_EQ(feitas.size(), 1);
    EXPECT_EQ(Valor("select SITUACAOPAG from DOVRACONTAPAGAR where CODIGOPAGARCAB = 9 and CODIGOPAGAR = 1").toInt(), 3);
    // The paid instalment is at 3, but the header stays at 2 because the second instalment is
    // still open.
    EXPECT_EQ(Valor("select SITUACAOPAG from DOVRACONTAPAGARCAB where CODIGOPAGARCAB = 9").toInt(), 2);
    EXPECT_EQ(Valor("select ORIGEMDADO from DOVRAACERTO where CODIGOACERTO = ?", {feitas[0]}).toInt(), 1);
    const std::set<LinhaCaixa> esperado = {{20, 1, "50.00"}, {10, -1, "50.00"}};
    EXPECT_EQ(Caixa(feitas[0]), esperado);

    // Removal is all or nothing: one settled title keeps the unpaid one in place too.
    lista.RemoverTitulos();
    EXPECT_EQ(lista.Erro, TnListaTitulos::MsgTituloBaixado());
    EXPECT_EQ(Contar("DOVRACONTAPAGAR", "CODIGOPAGARCAB = 9"), 2);
    TTransacao t;
    t.CodigoEscrit = 1;
    t.CodigoTransacao = feitas[0];
    // Deleting needs only the key; the transaction is not loaded first.
    t.Deletar();
    ASSERT_TRUE(t.OperacaoSucesso);
    // With the settlement undone, the same list can be removed, and the Erro of the refused
    // attempt is cleared.
    lista.RemoverTitulos();
    EXPECT_TRUE(lista.Erro.isEmpty()) << lista.Erro.toStdString();
    EXPECT_EQ(Contar("DOVRACONTAPAGAR", "CODIGOPAGARCAB = 9"), 0);
}

} // namespace

// The transactions entity layer: receivables, billing receipts and cheques.
#include "ApoioTesteTransacaoEntidade.h"

using namespace apoio_transacao_entidade;

namespace {

// Runs one billing title through its whole life: the save writes a receipt and moves the title's
// status from 1 to 3, and a second object then loads the transaction and deletes it, which must
// put back status 1 and leave no receipt, link or transaction row behind.
TEST_F(TesteTransacaoEntidade, RecebimentoDeTituloDoFaturamentoCriaORecebimento)
{
    // Office 1 and number A15 are the pair the origin line below must name for the save to reach
    // this title; status 1 is the state the delete has to restore.
    Inserir("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "A15"}, {"CODIGOCLIENTE", 9},
                             {"DATAEMISSAOCR", QDate(2024, 3, 1)}, {"DATAVCTOCR", QDate(2024, 3, 20)}, {"VALORCR", "100.00"},
                             {"STATUSCR", 1}, {"CODIGOCAIXAPLANO", 30}, {"CODIGOUSUARIO", 1},
                             {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(9, 0))}, {"ORIGEMDADO", 2}});
    TTransacao t;
    t.CodigoEscrit = 1;
    t.DataTransacao = QDate(2024, 3, 12);
    t.FinalidadeAcerto = 1;
    t.TipoAcerto = 7;
    // AddOrigem hands back a reference to a line the transaction already holds, so the line is
    // filled in after being added and needs no second call.
    TConta& o = t.AddOrigem();
    o.SetCodigoConta(30);
    o.SetValorConta(D("100.00"));
    o.TemTitulo = true;
    o.Titulo.TitOrigem = otContaReceberFat;
    o.Titulo.CodigoTitulo = QStringLiteral("A15");
    TConta& d = t.AddDestino();
    d.SetCodigoConta(10);
    d.SetValorConta(D("100.00"));
    // Checked before the save, so that a wrong classification shows up here and not as missing
    // receipt rows further down.
    EXPECT_TRUE(t.EhRecebimentoFaturamento());
    t.Salvar();
    ASSERT_TRUE(t.OperacaoSucesso) << Textos(t).join('\n').toStdString();

    QSqlQuery q = nDMConexao().Executar("select SEQCR, ORIGEMDADO, VALORRCTOCR, DATARCTOCR from CONTARECEBIDA "
                                        "where CODIGOESCRIT = 1 and NUMERODCTOCR = 'A15'");
    ASSERT_TRUE(q.next());
    // The save chooses the receipt's sequence number, so it is read back and used below to prove
    // that the link row points to this very receipt.
    const int seq = q.value(0).toInt();
    EXPECT_EQ(q.value(1).toInt(), 4);
    EXPECT_EQ(Dec(q.value(2)), "100.00");
    EXPECT_EQ(q.value(3).toDate(), QDate(2024, 3, 12));
    // The needed columns have been read by now; finish() releases the cursor before other
    // statements run on the same connection.
    q.finish();
    EXPECT_EQ(Valor("select STATUSCR from CONTARECEBER where NUMERODCTOCR = 'A15'").toInt(), 3);
    EXPECT_EQ(Contar("DOVRAACERTOCXFINCR", "CODIGOACERTO = ? and NUMERODCTOCR = 'A15' and SEQCR = ?", {t.CodigoTransacao, seq}), 1);
    EXPECT_EQ(Valor("select TIPOACERTO from DOVRAACERTO").toInt(), 7);

    // A new object that knows just the office and the code: what it undoes must come from the
    // stored rows and not from anything still held in t.
    TTransacao l;
    l.CodigoEscrit = 1;
    l.CodigoTransacao = t.CodigoTransacao;
    l.CarregarTransacao();
    EXPECT_TRUE(l.PossuiTituloOriginalmente(QStringLiteral("A15")));
    l.Deletar();
    ASSERT_TRUE(l.OperacaoSucesso) << Textos(l).join('\n').toStdString();
    EXPECT_EQ(Valor("select STATUSCR from CONTARECEBER where NUMERODCTOCR = 'A15'").toInt(), 1);
    // Counted without a condition, so a receipt left behind under another key would fail the test
    // too.
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
    EXPECT_EQ(Contar("DOVRAACERTOCXFINCR"), 0);
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
}

// A stored billing receipt keeps only its detailed lines; reloading it makes
// the unified line again, with the amount received and the extras, and the
// unified view shows one line of the title's amount.
TEST_F(TesteTransacaoEntidade, RecebimentoDoFaturamentoRecarregadoRefazUnificada)
{
    Inserir("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "A15"}, {"CODIGOCLIENTE", 9},
                             {"DATAEMISSAOCR", QDate(2024, 3, 1)}, {"DATAVCTOCR", QDate(2024, 3, 20)}, {"VALORCR", "100.00"},
                             {"STATUSCR", 1}, {"CODIGOCAIXAPLANO", 30}, {"CODIGOUSUARIO", 1},
                             {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(9, 0))}, {"ORIGEMDADO", 2}});
    // The office row names 32 as the account for interest on receipts; the receipt below carries
    // 5.00 of interest.
    Inserir("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                              {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"CODIGOCAIXAPLANORCTOJURO", 32}});
    TTransacao t;
    t.CodigoEscrit = 1;
    t.DataTransacao = QDate(2024, 3, 12);
    t.FinalidadeAcerto = 1;
    t.TipoAcerto = 7;
    t.TipoMovCaixaOrg = -1;
    t.TipoMovCaixaDst = 1;
    // The unified line is not added to the transaction. It lives through the pointers of the three
    // detailed lines, and it alone carries the interest of 5.00.
    auto u = std::make_shared<TConta>();
    u->OrigemCaixa = 1;
    u->TipoMovimento = -1;
    u->SetCodigoConta(30);
    u->SetValorConta(D("100.00"));
    u->Juro = D("5.00");
    u->TemTitulo = true;
    u->Titulo.TitOrigem = otContaReceberFat;
    u->Titulo.CodigoTitulo = QStringLiteral("A15");
    // 60,00 and 50,00 on two services, 10,00 withheld.
    for (const auto& [conta, movimento, valor] : {LinhaCaixa{30, -1, "60.00"}, LinhaCaixa{33, -1, "50.00"},
                                                  LinhaCaixa{31, 1, "10.00"}}) {
        TConta& o = t.AddOrigem();
        o.SetCodigoConta(conta);
        // The movement gives the amount its sign: 60.00 and 50.00 at -1 against 10.00 at 1 leave
        // 100.00, the value of the unified line.
        o.TipoMovimento = movimento;
        o.SetValorConta(D(valor.toLatin1().constData()));
        o.TemTitulo = true;
        // The lines share the title A15, which is what lets the save write one receipt for the
        // three of them.
        o.Titulo = u->Titulo;
        o.ContaUnificada = u;
    }
    TConta& d = t.AddDestino();
    d.SetCodigoConta(10);
    // The cash account takes the net 100.00 of the lines plus the 5.00 of interest.
    d.SetValorConta(D("105.00"));
    t.RecalcularTotais();
    t.Salvar();
    ASSERT_TRUE(t.OperacaoSucesso) << Textos(t).join('\n').toStdString();
    // One receipt of the title: what was received and its interest.
    QSqlQuery q = nDMConexao().Executar("select VALORRCTOCR, JURORCTOCR from CONTARECEBIDA "
                                        "where CODIGOESCRIT = 1 and NUMERODCTOCR = 'A15'");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(Dec(q.value(0)), "100.00");
    EXPECT_EQ(Dec(q.value(1)), "5.00");
    EXPECT_FALSE(q.next()) << "one receipt for the title's lines";
    q.finish();

    TTransacao l;
    l.CodigoEscrit = 1;
    l.CodigoTransacao = t.CodigoTransacao;
    l.CarregarTransacao();
    // The interest is not counted here: computed lines are kept apart, in OrigemCalc(). The size
    // is asserted because the next line indexes the list.
    ASSERT_EQ(l.Origem().size(), 3u);
    const std::shared_ptr<TConta> r = l.Origem()[0]->ContaUnificada;
    ASSERT_TRUE(r) << "the detailed lines point to a unified line again";
    // Pointers are compared, not contents: three equal but separate unified lines would fail.
    for (const auto& o : l.Origem()) EXPECT_EQ(o->ContaUnificada, r);
    EXPECT_EQ(r->ValorConta, D("100.00"));
    EXPECT_EQ(r->Juro, D("5.00"));
    // The detailed lines stand on accounts 30, 33 and 31, and the rebuilt line must come out on
    // 30, as the one first typed.
    EXPECT_EQ(r->CodigoConta, 30);
    EXPECT_EQ(r->Titulo.CodigoTitulo, "A15");
    const QList<TConta> vista = l.PegarContasUnificadas();
    ASSERT_EQ(vista.size(), 1);
    EXPECT_EQ(vista[0].ValorConta, D("100.00"));
    // The interest's computed line stays one line of 5,00 on the next totals.
    l.RecalcularTotais();
    // Turning type and value into text lets one comparison check the number of live lines, their
    // type and their amount; interest computed twice would give two entries.
    QStringList calculadas;
    for (const auto& c : l.OrigemCalc())
        if (c->Viva()) calculadas << QStringLiteral("%1 %2").arg(c->TipoCalculo).arg(c->ValorConta.toString(2));
    EXPECT_EQ(calculadas, QStringList{"1 5.00"});
}

// Receives an installment kept in the module's own tables, with interest and a fee, and checks how
// the extras are spread over cash lines while the title is settled by its plain amount.
TEST_F(TesteTransacaoEntidade, RecebimentoDeParcelaDoModuloEJurosNaConfiguracao)
{
    SetProduto(2);
    Inserir("DOVRACONTARECEBERCAB", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 20}, {"CODIGOPESSOAFIN", 7},
                                     {"DATALANCAMENTORECCAB", QDate(2024, 2, 1)}, {"CODIGOCONTA", 30}, {"TIPOVENCTOCAB", 0},
                                     {"PARCELASCAB", 1}, {"DATAVENCTORECCAB", QDate(2024, 3, 1)}, {"VALORRECCAB", "80.00"}});
    Inserir("DOVRACONTARECEBER", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 20}, {"CODIGORECEBER", 3}, {"CODIGOPESSOAFIN", 7},
                                  {"DATALANCAMENTOREC", QDate(2024, 2, 1)}, {"DATAVENCIMENTOREC", QDate(2024, 3, 1)},
                                  {"VALORREC", "80.00"}, {"SALDOREC", "80.00"}, {"CODIGOCONTA", 30}, {"SITUACAOREC", 1}});
    TTransacao t;
    t.CodigoEscrit = 1;
    t.DataTransacao = QDate(2024, 3, 15);
    t.FinalidadeAcerto = 1;
    TConta& o = t.AddOrigem();
    o.SetCodigoConta(30);
    o.SetValorConta(D("80.00"));
    o.Juro = D("1.50");
    o.Tarifa = D("2.00");
    o.TemTitulo = true;
    o.Titulo.TitOrigem = otContaReceberDovra;
    // Such a title needs two codes, header 20 and installment 3, where the billing title was found
    // by its number alone.
    o.Titulo.CodigoCabecalho = QStringLiteral("20");
    o.Titulo.CodigoTitulo = QStringLiteral("3");
    t.AddDestino().SetCodigoConta(10);
    // What reaches the cash account: 80.00 plus 1.50 of interest less 2.00 of fee is 79.50.
    t.Destino()[0]->SetValorConta(D("79.50"));
    t.Salvar();
    ASSERT_TRUE(t.OperacaoSucesso) << Textos(t).join('\n').toStdString();
    // Receipt: interest credited on the receipts' interest account, the fee
    // debited on theirs.
    const std::set<LinhaCaixa> esperado = {{30, -1, "80.00"}, {32, -1, "1.50"}, {34, 1, "2.00"}, {10, 1, "79.50"}};
    // Comparing sets leaves the order of the lines free but allows no extra one. With their signs
    // the four add up to zero: -80.00 - 1.50 + 2.00 + 79.50.
    EXPECT_EQ(Caixa(t.CodigoTransacao), esperado);
    EXPECT_EQ(Valor("select SITUACAOREC from DOVRACONTARECEBER").toInt(), 3);
    EXPECT_EQ(Contar("DOVRAACERTOCR", "CODIGORECEBERCAB = 20 and CODIGORECEBER = 3 and OPERACAOACERTO = 1"), 1);
    // The settlement is 80.00, the title's own amount, without interest or fee.
    EXPECT_EQ(Contar("DOVRACONTARECEBERBAIXA", "VALORBAIXA = 80"), 1);
}

// Two transactions share one cheque: the first receives it and the second passes it on. They can
// be deleted only in reverse order, and the cheque's status shows each step: 1 received, 5 passed
// on, 1 again, then gone.
TEST_F(TesteTransacaoEntidade, ChequesRecebidoERepassado)
{
    auto recebimento = [](TTransacao& t) {
        t.CodigoEscrit = 1;
        t.DataTransacao = QDate(2024, 3, 10);
        t.FinalidadeAcerto = 3;
        t.AddOrigem().SetCodigoConta(30);
        t.Origem()[0]->SetValorConta(D("50.00"));
        TConta& d = t.AddDestino();
        d.SetCodigoConta(11);
        d.SetValorConta(D("50.00"));
        TnCheque c;
        c.NumeroCheque = 123;
        c.Valor = D("50.00");
        c.TipoCheque = 2;
        c.StatusCheque = 1;
        d.AddCheque(c);
    };
    TTransacao a;
    recebimento(a);
    a.Salvar();
    ASSERT_TRUE(a.OperacaoSucesso) << Textos(a).join('\n').toStdString();
    // The code comes from the save; the second transaction uses it to name the same cheque.
    const int cheque = Valor("select CODIGOCHEQUE from DOVRACHEQUE").toInt();
    EXPECT_EQ(Valor("select STATUSCHEQUE from DOVRACHEQUE").toInt(), 1);
    EXPECT_EQ(Contar("CHEQUEDETALHE", "CODIGOACERTO = ?", {a.CodigoTransacao}), 1);
    EXPECT_EQ(Contar("DOVRAACERTOCH", "CODIGOACERTO = ? and CODIGOCHEQUE = ?", {a.CodigoTransacao, cheque}), 1);

    // A later payment passes it on.
    TTransacao b;
    b.CodigoEscrit = 1;
    b.DataTransacao = QDate(2024, 3, 11);
    b.FinalidadeAcerto = 2;
    b.TipoMovCaixaOrg = 1;
    b.TipoMovCaixaDst = -1;
    b.AddOrigem().SetCodigoConta(20);
    b.Origem()[0]->SetValorConta(D("50.00"));
    TConta& d = b.AddDestino();
    d.SetCodigoConta(11);
    d.SetValorConta(D("50.00"));
    TnCheque r;
    // The cheque is named by its code and marked as passed on, so the save changes the stored row
    // to status 5.
    r.CodigoCheque = cheque;
    r.Repassado = true;
    r.Valor = D("50.00");
    d.AddCheque(r);
    b.Salvar();
    ASSERT_TRUE(b.OperacaoSucesso) << Textos(b).join('\n').toStdString();
    EXPECT_EQ(Valor("select STATUSCHEQUE from DOVRACHEQUE").toInt(), 5);

    // The first cannot go while the later one moved its cheque.
    TTransacao la;
    la.CodigoEscrit = 1;
    la.CodigoTransacao = a.CodigoTransacao;
    la.CarregarTransacao();
    la.Deletar();
    EXPECT_FALSE(la.OperacaoSucesso);
    // The message names both the cheque and the transaction that holds it, so the user knows what
    // to delete first.
    EXPECT_EQ(Textos(la), QStringList{TTransacao::MsgChequeMovimentado().arg(cheque).arg(b.CodigoTransacao)});

    TTransacao lb;
    lb.CodigoEscrit = 1;
    lb.CodigoTransacao = b.CodigoTransacao;
    lb.CarregarTransacao();
    ASSERT_EQ(lb.Destino()[0]->Cheques.size(), 1);
    EXPECT_TRUE(lb.Destino()[0]->Cheques[0].Repassado);
    lb.Deletar();
    ASSERT_TRUE(lb.OperacaoSucesso) << Textos(lb).join('\n').toStdString();
    // Deleting the second transaction takes back its own step: the status returns from 5 to 1 and
    // the one detail row left is that of the first.
    EXPECT_EQ(Valor("select STATUSCHEQUE from DOVRACHEQUE").toInt(), 1);
    EXPECT_EQ(Contar("CHEQUEDETALHE"), 1);

    // The same loaded object tries again. The refused attempt left its message in the list, and
    // clearing it keeps that text out of this attempt's report.
    la.ListaMensagens.clear();
    la.Deletar();
    ASSERT_TRUE(la.OperacaoSucesso) << Textos(la).join('\n').toStdString();
    EXPECT_EQ(Contar("DOVRACHEQUE"), 0);
    EXPECT_EQ(Contar("CHEQUEDETALHE"), 0);
    EXPECT_EQ(Contar("DOVRAACERTOCH"), 0);
}

} // namespace

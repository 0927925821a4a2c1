// Cancelling and deleting invoices: the walk's rules, what each operation
// leaves in the database, the refusal and summary messages, the transaction
// entity failing inside the run, the lots of the NFS-e selection.
#include "ApoioTesteCancelarNota.h"

using namespace apoio_cancelar_nota;

// Deletion without a number filter takes only the tail of the series.
TEST_F(CancExcNotaTeste, ExclusaoSemNumeroApagaSoACaudaDaSerie)
{
    // One deletion run: the range passed to Rodar, the invoice numbers that must survive it and
    // the summary line the message list must hold.
    struct Caso {
        int ini, fim;
        QList<int> restam;
        QString resumo;
    };
    QList<int> ate9, todas;
    // Until the next line joins the two lists, todas holds only 10 to 25. After it, ate9 is 1 to 9
    // and todas the full series 1 to 25, both ascending, the order Notas() is compared in.
    for (int n = 1; n <= 25; ++n) (n <= 9 ? ate9 : todas) << n;
    todas = ate9 + todas;
    // The range 10 to 25 reaches the end of the series, so 25 - 10 + 1 = 16 invoices go and 1 to 9
    // stay. The range 10 to 20 leaves 21 to 25 behind it, so it is no tail and nothing may be
    // deleted, not even part of the range.
    const QList<Caso> casos{{10, 25, ate9, QStringLiteral("1|16 Notas Fiscais excluídas!")},
                            {10, 20, todas, QStringLiteral("4|Nenhuma Nota Fiscal foi excluída!")}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fim);
        // The fixture is rebuilt for each case, because the first run really deletes and the
        // second needs the 25 invoices again. TearDown comes first since the framework has already
        // run SetUp before the test body.
        TearDown();
        SetUp();
        ASSERT_TRUE(Rodar(2, c.ini, c.fim));
        EXPECT_EQ(Notas(), c.restam);
        // There is one complement and one receivable per invoice, so both tables must shrink to
        // exactly the number of invoices left. A higher count would mean orphaned rows.
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTACOMPLEM")), c.restam.size());
        EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER")), c.restam.size());
        const QStringList l = Linhas();
        ASSERT_FALSE(l.isEmpty());
        EXPECT_TRUE(l.contains(c.resumo)) << l.join(u'\n').toStdString();
        if (c.fim == 20) {
            // The skipped invoices are named nowhere.
            for (const QString& t : l) EXPECT_FALSE(t.contains(QStringLiteral("0000"))) << t.toStdString();
        } else {
            // Detail lines carry a leading ">" and show the series padded to five characters, then
            // the number padded with zeros to six. The first and last deleted invoices stand for
            // the whole range.
            EXPECT_TRUE(l.contains(QStringLiteral(">4|    1 000025")));
            EXPECT_TRUE(l.contains(QStringLiteral(">4|    1 000010")));
            EXPECT_TRUE(l.contains(QStringLiteral("5|Concluído!")));
        }
    }
}

// What cancelling and deleting leave, and the order of the statements.
TEST_F(CancExcNotaTeste, CancelarEExcluirUmaNota)
{
    for (int operacao : {1, 2}) {
        SCOPED_TRACE(operacao);
        // Only the second pass needs a rebuild, because invoice 12 has been cancelled by the first
        // one and its dependent rows are gone.
        if (operacao == 2) {
            TearDown();
            SetUp();
        }
        QStringList tabelas;
        // The hook receives the SQL of each statement and keeps only the table name, so the order
        // can be checked without fixing the full text. In "delete from X" the table is the third
        // word, in "update X set" the second. The upper-casing makes the later comparisons
        // independent of how the statement spells the name.
        p->AoAplicarComando = [&tabelas](const QString& sql) {
            const QStringList w = sql.simplified().split(u' ');
            tabelas << (w.value(0) == QStringLiteral("delete") ? w.value(2) : w.value(1)).toUpper();
        };
        // With a number filter the tail rule does not apply: invoice 12 is deleted although 13 to
        // 25 come after it.
        ASSERT_TRUE(Rodar(operacao, 1, 31, QStringLiteral("12")));
        // Office, series and number together identify the invoice. The same condition is reused
        // for the invoice and for its dependent tables.
        const QString n12 = QStringLiteral("CODIGOESCRIT = 1 and SERIENS = '1' and NUMERONS = 12");
        if (operacao == 1) {
            EXPECT_EQ(Valor(QStringLiteral("select CANCELADANS from SERVICONOTA where ") + n12).toString(), QStringLiteral("1"));
            // Builds one expression, "VALORBRUTO + VALORSERVICO + ...", so that a single select
            // covers the amounts, bases and the rate that a cancelled invoice must hold as zero.
            QString soma;
            for (const char* c : {"VALORBRUTO", "VALORSERVICO", "VALORBONIF", "VALORLIQUIDO", "BASEIRRF", "BASECSLL", "BASEPIS",
                                  "BASECOFINS", "BASEISS", "BASEINSS", "VALORIRRF", "VALORCSLL", "VALORPIS", "VALORCOFINS",
                                  "VALORISS", "VALORINSS", "BASEISSRETIDO", "VALORISSRETIDO", "ALIQISSRETIDO"})
                soma += (soma.isEmpty() ? QString() : QStringLiteral(" + ")) + QLatin1String(c);
            EXPECT_EQ(Valor(QStringLiteral("select %1 from SERVICONOTA where %2").arg(soma, n12)).toDouble(), 0.0);
            // Here the two operations differ: a cancelled invoice keeps its row and its
            // complement, a deleted one loses both.
            EXPECT_EQ(Contar(QStringLiteral("SERVICONOTACOMPLEM"), n12), 1);
        } else {
            EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), n12), 0);
            EXPECT_EQ(Contar(QStringLiteral("SERVICONOTACOMPLEM"), n12), 0);
        }
        // These dependent rows go in both operations, even though a cancelled invoice itself
        // stays.
        for (const char* t : {"SERVICONOTAITEM", "SERVICONOTAIMPOSTO", "CONTARECEBER", "SNBASEIMPDET", "SERVICONOTACTB"})
            EXPECT_EQ(Contar(QString::fromLatin1(t), n12), 0) << t;
        // The fixture's keys follow the invoice number plus 100, so 112 belongs to invoice 12. The
        // client filter test relies on the same numbering.
        EXPECT_EQ(Contar(QStringLiteral("DOVRALCTOCTB"), QStringLiteral("DOVRACHAVELCTOCTB = 112")), 0);
        EXPECT_EQ(Contar(QStringLiteral("DOVRALCTOGER"), QStringLiteral("DOVRACHAVELCTOCTB = 112")), 0);
        EXPECT_EQ(Contar(QStringLiteral("SERVICOFIXOFATURADO"), QStringLiteral("CODIGOPESSOAFIN = 112")), 0);
        // The variable service is released, not deleted: its row stays with number and series set
        // to null, so it no longer points at the invoice.
        EXPECT_EQ(Contar(QStringLiteral("SERVICOVARIAVEL"), QStringLiteral("NUMERONS is null and SERIENS is null")), 1);
        // The financial transaction linked to invoice 12 goes with it, and so does the link row.
        // Both tables must be empty, so no other transaction may be seeded in this test.
        EXPECT_EQ(Contar(QStringLiteral("DOVRAACERTO")), 0);
        EXPECT_EQ(Contar(QStringLiteral("DOVRAACERTOCXFINSERVICONOTA")), 0);
        // The neighbours are untouched.
        for (const char* t : {"SERVICONOTAITEM", "CONTARECEBER", "SERVICONOTACTB", "SERVICOFIXOFATURADO", "DOVRALCTOCTB"})
            EXPECT_EQ(Contar(QString::fromLatin1(t)), 24) << t;
        // Holds for both operations: 25 invoices less number 12, which is either marked '1' or no
        // longer there.
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CANCELADANS = '0'")), 24);
        // Receivables, then the accounting rows, then the invoice.
        const int receber = int(tabelas.indexOf(QStringLiteral("CONTARECEBER")));
        const int ctb = int(tabelas.indexOf(QStringLiteral("SERVICONOTACTB")));
        // A deletion applies one more statement than a cancellation between the receivable and the
        // accounting rows, hence the offset of 2 or 1. The test for receber >= 0 matters because
        // indexOf gives -1 for a missing table: with receber at -1 and ctb at 0, the
        // cancellation's equation would hold by accident.
        EXPECT_TRUE(receber >= 0 && ctb == receber + (operacao == 2 ? 2 : 1)) << tabelas.join(u' ').toStdString();
        // These four must be consecutive, with the invoice last, after the rows that depend on it.
        EXPECT_EQ(tabelas.mid(ctb, 4), (QStringList{QStringLiteral("SERVICONOTACTB"), QStringLiteral("DOVRALCTOGER"),
                                                     QStringLiteral("DOVRALCTOCTB"), QStringLiteral("SERVICONOTA")}));
        const QStringList l = Linhas();
        // The transaction's number is part of the message, which ties the report to the
        // transaction linked to invoice 12.
        EXPECT_TRUE(l.contains(QStringLiteral("5|A Transação Nº 7 foi removida com o cancelamento dos cheques selecionados!")))
            << l.join(u'\n').toStdString();
        EXPECT_TRUE(l.contains(operacao == 1 ? QStringLiteral("1|1 Nota Fiscal cancelada!") : QStringLiteral("1|1 Nota Fiscal excluída!")));
    }
}

// A local cancellation leaves out the invoices cancelled already: run again
// over the same invoices it finds none and says so, changing nothing; a
// deletion still takes a cancelled invoice.
TEST_F(CancExcNotaTeste, CanceladaNaoECanceladaDeNovo)
{
    ASSERT_TRUE(Rodar(1, 1, 31, QStringLiteral("12-13")));
    // Estado() is the snapshot of the database used for comparison. It is taken after the first
    // cancellation, so the second run must leave that result as it is.
    const QStringList depois = Estado();
    // Messages pile up from run to run, so the list is emptied before the exact comparison below.
    p->LimparMsgLista();
    ASSERT_TRUE(Rodar(1, 1, 31, QStringLiteral("12-13")));
    EXPECT_EQ(Linhas(), QStringList{QStringLiteral("4|Nenhuma Nota Fiscal foi cancelada!")});
    EXPECT_EQ(Estado(), depois);
    // Another invoice with the cancelled one: that one only.
    p->LimparMsgLista();
    // 12 and 13 are already cancelled and only 14 is new, so the summary counts 1 while the table
    // ends up with 3 cancelled invoices.
    ASSERT_TRUE(Rodar(1, 1, 31, QStringLiteral("12-14")));
    EXPECT_TRUE(Linhas().contains(QStringLiteral("1|1 Nota Fiscal cancelada!"))) << Linhas().join(u'\n').toStdString();
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CANCELADANS = '1'")), 3);
    p->LimparMsgLista();
    // Invoice 14 was cancelled just above. The filter on already cancelled invoices belongs to
    // operation 1 and must not keep operation 2 from removing it.
    ASSERT_TRUE(Rodar(2, 1, 31, QStringLiteral("14")));
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("NUMERONS = 14")), 0);
}

// The client filter narrows the selection like the number filter.
TEST_F(CancExcNotaTeste, FiltroDeClientes)
{
    // A semicolon separates entries and a hyphen gives a range, so this means clients 112, 115 and
    // 116. With client numbers at 100 plus the invoice number, invoices 12, 15 and 16 are
    // expected.
    p->Param(QStringLiteral("pCodigoCliente")).SetAsString(QStringLiteral("112;115-116"));
    TTarvoDPCancelarExcluirNotaFiscal::SetRemovedorTransacao([](int, int) { return true; });
    ASSERT_TRUE(Rodar(1, 1, 31));
    QList<int> canceladas;
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select NUMERONS from SERVICONOTA where CANCELADANS = '1' order by NUMERONS"));
    while (q.next()) canceladas << q.value(0).toInt();
    EXPECT_EQ(canceladas, (QList<int>{12, 15, 16}));
}

// Invoices with receipts are refused, singular and plural; with a number
// filter deletion still refuses what lies before the last receipt.
TEST_F(CancExcNotaTeste, RecebidasEAnterioresSaoRecusadas)
{
    // One refused run: the operation, the number filter, the invoices given a receipt beforehand
    // and the messages that must open the list, in order.
    struct Caso {
        int operacao;
        QString numeros;
        QList<int> recebidas;
        QStringList esperado;
    };
    // Details are listed from the highest number down, so 15 comes before 12. In the third case 12
    // has a receipt too, but it is reported as lying before the last received invoice and not as
    // received, which leaves the singular text for 15.
    const QList<Caso> casos{
        {1, QStringLiteral("12;15"), {12, 15},
         {QStringLiteral("1|2 Notas Fiscais não canceladas, existem recebimentos para as mesmas!"), QStringLiteral(">4|    1 000015"),
          QStringLiteral(">4|    1 000012")}},
        {1, QStringLiteral("12"), {12},
         {QStringLiteral("1|1 Nota Fiscal não cancelada, existe recebimento para a mesma!"), QStringLiteral(">4|    1 000012")}},
        // Deleting, 12 lies before the last receipt (15's).
        {2, QStringLiteral("12;15"), {12, 15},
         {QStringLiteral("1|1 Nota Fiscal não excluída, existe recebimento para a mesma!"), QStringLiteral(">4|    1 000015"),
          QStringLiteral("1|1 Nota Fiscal não excluída por ser anterior a última recebida!"), QStringLiteral(">4|    1 000012")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numeros.toStdString() + " op " + std::to_string(c.operacao));
        TearDown();
        SetUp();
        for (int n : c.recebidas) Recebimento(n);
        // The snapshot follows the seeding of the receipts, so it covers them as well and shows
        // that a refusal leaves them alone.
        const QStringList antes = Estado();
        // A run in which every invoice is refused still returns true. The refusal appears only in
        // the messages and in the unchanged database.
        ASSERT_TRUE(Rodar(c.operacao, 1, 31, c.numeros));
        EXPECT_EQ(Estado(), antes);
        const QStringList l = Linhas();
        // Only the opening lines are compared in order. The closing summary is looked up
        // separately below, wherever it stands.
        EXPECT_EQ(l.mid(0, c.esperado.size()), c.esperado) << l.join(u'\n').toStdString();
        EXPECT_TRUE(l.contains(QStringLiteral("4|Nenhuma Nota Fiscal foi %1!").arg(c.operacao == 1 ? "cancelada" : "excluída")));
    }

    // A receipt of document 1000030 (series "1", number 30): invoice 25
    // comes before it.
    TearDown();
    // Drops the receipts of the last case, so that the one inserted next is the only receipt in
    // the series.
    SetUp();
    // The document number is the series followed by the number in six digits: "1" and "000030"
    // give 1000030. The fixture's invoices end at 25, so the last receipt has to be found through
    // the receivables and not through the invoices.
    InserirContaReceber(1, QStringLiteral("1000030"), {{"SERIENS", "1"}, {"NUMERONS", 30}});
    InserirLinha(QStringLiteral("CONTARECEBIDA"), {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "1000030"}, {"SEQCR", 1},
                                                   {"DATARCTOCR", QDate(2024, 4, 1)}, {"VALORRCTOCR", "1.00"}, {"CODIGOUSUARIO", 1},
                                                   {"DATAHORALCTO", QDateTime(QDate(2024, 4, 1), QTime(8, 0))}, {"ORIGEMDADO", 1}});
    // Invoice 25 ends the series and has no receipt of its own, yet 25 is below 30, so its
    // deletion is refused.
    ASSERT_TRUE(Rodar(2, 1, 31, QStringLiteral("25")));
    EXPECT_EQ(Notas().size(), 25);
    const QStringList l = Linhas();
    EXPECT_EQ(l.mid(0, 2), (QStringList{QStringLiteral("1|1 Nota Fiscal não excluída por ser anterior a última recebida!"),
                                        QStringLiteral(">4|    1 000025")}))
        << l.join(u'\n').toStdString();
}

// The transaction entity raising inside the walk undoes the whole run, also
// what it did to an invoice before.
TEST_F(CancExcNotaTeste, ErroDaTransacaoDesfazTudo)
{
    // Ties transaction 8 to invoice 13. The walk runs downwards, so 13 and its transaction are
    // handled before invoice 12 brings up transaction 7.
    Transacao(8, 13);
    TTarvoDPCancelarExcluirNotaFiscal::SetRemovedorTransacao([](int escrit, int acerto) -> bool {
        if (acerto == 7) throw EnException(QStringLiteral("falha da entidade"));
        nDMConexao().Executar(QStringLiteral("delete from DOVRAACERTO where CODIGOESCRIT = ? and CODIGOACERTO = ?"), {escrit, acerto});
        return true;
    });
    // Taken after transaction 8 was seeded, so the comparison fails if its deletion survives the
    // error.
    const QStringList antes = Estado();
    EXPECT_THROW(Rodar(1, 1, 31, QStringLiteral("11-13")), EnException);
    EXPECT_EQ(Estado(), antes);
    const QStringList l = Linhas();
    // The list holds the error alone: after the rollback, no summary may claim that an invoice was
    // cancelled.
    EXPECT_EQ(l, QStringList{QStringLiteral("0|Erro ao tentar remover transação!")});
}

// A statement the database refuses undoes the whole run.
TEST_F(CancExcNotaTeste, ComandoRecusadoDesfazTudo)
{
    Transacao(8, 13);
    // Must be taken before the table is renamed, and is compared only once the name is back, so
    // that both snapshots see the same tables.
    const QStringList antes = Estado();
    // The tax lines' table is away while the run applies its statements.
    nDMConexao().Executar(QStringLiteral("alter table SERVICONOTAIMPOSTO rename to SNIMPOSTOFORA"));
    // Puts the table's name back if the test leaves early through an exception, so that later
    // tests do not find it missing.
    auto volta = qScopeGuard([] { nDMConexao().Executar(QStringLiteral("alter table SNIMPOSTOFORA rename to SERVICONOTAIMPOSTO")); });
    EXPECT_THROW(Rodar(1, 1, 31, QStringLiteral("11-13")), EnDatabaseError);
    // The guard is dismissed because the rename is now done by hand, ahead of the comparison.
    // Otherwise it would run again at the end of the test and fail on a table that no longer has
    // the temporary name.
    volta.dismiss();
    nDMConexao().Executar(QStringLiteral("alter table SNIMPOSTOFORA rename to SERVICONOTAIMPOSTO"));
    EXPECT_EQ(Estado(), antes);
    EXPECT_EQ(Linhas().size(), 1);
    EXPECT_EQ(p->MsgTree().Count(ntMsgErro), 1);
}

// A transaction the entity does not remove is reported after the commit;
// the invoice is cancelled all the same.
TEST_F(CancExcNotaTeste, TransacaoNaoRemovidaSoEAvisada)
{
    // Returning false is the mild failure, unlike the exception in the test above: the run carries
    // on and commits.
    TTarvoDPCancelarExcluirNotaFiscal::SetRemovedorTransacao([](int, int) { return false; });
    ASSERT_TRUE(Rodar(1, 1, 31, QStringLiteral("12")));
    EXPECT_EQ(Valor(QStringLiteral("select CANCELADANS from SERVICONOTA where NUMERONS = 12")).toString(), QStringLiteral("1"));
    // The warning must be the first line. value(0) gives an empty string on an empty list, so a
    // missing message fails the comparison and does not stop the program.
    EXPECT_EQ(Linhas().value(0), QStringLiteral("0|Erro ao tentar remover a transação Nº 7"));
}

// A protocolled invoice: the question, the user's "Não", and what each
// operation writes.
TEST_F(CancExcNotaTeste, NotaProtocolada)
{
    nDMConexao().Executar(QStringLiteral("update SERVICONOTA set CODIGOPROTOCOLO = 40, SEQITEMPRO = 2 where NUMERONS = 12"));
    // Two items of the same protocol, of which the invoice uses only the second. The first shows
    // that the cancellation stops at the invoice's own item.
    for (int seq : {1, 2}) InserirLinha(QStringLiteral("PROTOCOLOITEM"), {{"CODIGOPROTOCOLO", 40}, {"SEQITEMPRO", seq}});
    const QString pergunta = QStringLiteral("Atenção, estes débitos já foram protocolados! Com a limpeza todos os respectivos "
                                            "protocolos serão cancelados, deseja continuar?");
    // Responder takes the position of the button: 1 is the refusal here, 0 lets the run go on.
    Dlg().Responder(1);
    const QStringList antes = Estado();
    // One protocolled invoice among 11 to 13 is enough to raise the question, and refusing it
    // stops the run for all three.
    EXPECT_FALSE(Rodar(1, 1, 31, QStringLiteral("11-13")));
    EXPECT_EQ(Dlg().Perguntas, QStringList{pergunta});
    EXPECT_EQ(Linhas(), QStringList{QStringLiteral("1|Operação cancelada pelo usuário!")});
    EXPECT_EQ(Estado(), antes);

    // Both cases expect 0, for different reasons: cancelling clears the protocol on the invoice,
    // while deleting removes the invoice's row.
    struct Caso {
        int operacao;
        int protocoloNota;  // notes still carrying the protocol
    };
    for (const Caso& c : {Caso{1, 0}, Caso{2, 0}}) {
        SCOPED_TRACE(c.operacao);
        // Both updates restore the starting point for each operation, as the fixture is not
        // rebuilt in this loop. In the second pass invoice 12 is already cancelled, which does not
        // keep a deletion from taking it.
        nDMConexao().Executar(QStringLiteral("update PROTOCOLOITEM set CANCELADO = 0"));
        nDMConexao().Executar(QStringLiteral("update SERVICONOTA set CODIGOPROTOCOLO = 40, SEQITEMPRO = 2 where NUMERONS = 12"));
        Dlg().Responder(0);
        ASSERT_TRUE(Rodar(c.operacao, 1, 31, QStringLiteral("12")));
        EXPECT_EQ(Contar(QStringLiteral("PROTOCOLOITEM"), QStringLiteral("CANCELADO = 1")), 1);
        // With the count above, this shows that the one cancelled item is item 2 and that item 1
        // is untouched.
        EXPECT_EQ(Contar(QStringLiteral("PROTOCOLOITEM"), QStringLiteral("CANCELADO = 1 and SEQITEMPRO = 2")), 1);
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CODIGOPROTOCOLO is not null")), c.protocoloNota);
    }
}

// The operation is confirmed unless in test mode; any answer but "Sim" stops.
TEST_F(CancExcNotaTeste, ConfirmacaoDaOperacao)
{
    // The question is asked only outside test mode, so this test has to switch the mode off.
    p->ModoTeste = false;
    Dlg().Responder(1);
    const QStringList antes = Estado();
    EXPECT_FALSE(Rodar(1, 1, 31, QStringLiteral("12")));
    EXPECT_EQ(Dlg().Perguntas, QStringList{TTarvoDPCancelarExcluirNotaFiscal::TarvoSConsequenciasCancelamentoExclusao()});
    EXPECT_EQ(Estado(), antes);
    Dlg().Responder(0);
    ASSERT_TRUE(Rodar(1, 1, 31, QStringLiteral("12")));
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CANCELADANS = '1'")), 1);
}

// The panel and the menu entry (module 7 only).
TEST_F(CancExcNotaTeste, PainelEMenu)
{
    EXPECT_EQ(p->Caption, QStringLiteral("Cancelar/Excluir Nota Fiscal"));
    QStringList nomes;
    for (const auto& i : p->npqPowerParam.Params()) nomes << i->Nome;
    EXPECT_EQ(nomes, (QStringList{"pCodigoEscrit", "pDataInicial", "pDataFinal", "pSerieNS", "pNumeroNS", "pCodigoCliente",
                                  "pPathRetornoNFSe", "pOperacao"}));
    // Each item is "text=value". The values 1, 2 and 3 are the operation numbers that the tests
    // pass to Rodar.
    EXPECT_EQ(p->Param(QStringLiteral("pOperacao")).Itens, (QStringList{"Cancelar=1", "Excluir=2", "Cancelar NFSe/RPS=3"}));
    EXPECT_EQ(p->Param(QStringLiteral("pSerieNS")).LinkClasse, QStringLiteral("TarvoDCServicoNotaSerie"));
    EXPECT_EQ(p->Param(QStringLiteral("pNumeroNS")).LinkClasse, QStringLiteral("TarvoDCServicoNota"));
    EXPECT_FALSE(p->Param(QStringLiteral("pNumeroNS")).Required);
    TnActionList lista;
    p->GerarPrincAction(lista, {}, {7});
    // An assertion that ends the test, because front() on an empty list would be undefined.
    ASSERT_EQ(lista.Count(), 1);
    const TnAction* a = lista.Actions().front().get();
    EXPECT_EQ(a->Name, QStringLiteral("actTTarvoDPCancelarExcluirNotaFiscal"));
    EXPECT_EQ(a->Category, QStringLiteral("02 Movimentos\\02 Faturamento"));
    EXPECT_EQ(a->Caption, QStringLiteral("Cancelar/Excluir Nota Fiscal"));
    EXPECT_EQ(a->ImageIndex, 15);
    TnActionList outra;
    p->GerarPrincAction(outra, {}, {5});
    EXPECT_EQ(outra.Count(), 0);
}

// Without a folder the NFS-e files go to the program's "Temp/".
TEST_F(CancExcNotaTeste, PastaPadraoDoRetorno)
{
    p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
    p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
    p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
    p->Param(QStringLiteral("pSerieNS")).SetAsString(QStringLiteral("1"));
    // No invoice has number 99, so the process can run repeatedly here without changing data, and
    // only the handling of the folder is observed.
    p->Param(QStringLiteral("pNumeroNS")).SetAsString(QStringLiteral("99"));
    p->Param(QStringLiteral("pOperacao")).SetAsString(QStringLiteral("1"));
    // A folder made of blanks alone counts as not given.
    for (const char* pasta : {"", "   "}) {
        p->Param(QStringLiteral("pPathRetornoNFSe")).SetAsString(QString::fromLatin1(pasta));
        ASSERT_TRUE(p->ExecutarProcesso());
        EXPECT_EQ(p->ParPathRetornoNFSe(), QCoreApplication::applicationDirPath() + QStringLiteral("/Temp/"));
    }
    // A folder with any text in it is kept exactly as typed, including the blanks around it.
    p->Param(QStringLiteral("pPathRetornoNFSe")).SetAsString(QStringLiteral(" /tmp/x "));
    ASSERT_TRUE(p->ExecutarProcesso());
    EXPECT_EQ(p->ParPathRetornoNFSe(), QStringLiteral(" /tmp/x "));
}

// The folder is asked for exactly for operation 3.
TEST_F(CancExcNotaTeste, PastaSoParaCancelarNFSe)
{
    // The sequence goes back to "1" after "3", to show that the folder is disabled and made
    // optional again, not merely enabled once.
    for (const char* op : {"1", "2", "3", "1"}) {
        p->Param(QStringLiteral("pOperacao")).SetAsString(QString::fromLatin1(op));
        // The handler is called by hand, after the value is set, because it works out the folder's
        // state from the new operation.
        if (p->npqPowerParam.OnParamChange) p->npqPowerParam.OnParamChange(p->Param(QStringLiteral("pOperacao")));
        const bool nfse = QLatin1String(op) == QLatin1String("3");
        EXPECT_EQ(p->Param(QStringLiteral("pPathRetornoNFSe")).Enabled, nfse) << op;
        EXPECT_EQ(p->Param(QStringLiteral("pPathRetornoNFSe")).Required, nfse) << op;
    }
}

// Operation 3 needs a system that can cancel; operation 1 works there.
TEST_F(CancExcNotaTeste, SistemaSemCancelamento)
{
    nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 1"));
    const QStringList antes = Estado();
    // The system is checked before the walk, so the run returns false with invoice 12 not even
    // cancelled locally.
    EXPECT_FALSE(Rodar(3, 1, 31, QStringLiteral("12")));
    EXPECT_EQ(Linhas(), QStringList{QStringLiteral("0|") + SnOperacaoNaoDisponivelNFSe});
    EXPECT_EQ(Estado(), antes);
    p->LimparMsgLista();
    ASSERT_TRUE(Rodar(1, 1, 31, QStringLiteral("12")));
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CANCELADANS = '1'")), 1);
}

// Operation 3: the lot of each invoice (the later of two), none for an
// invoice in no lot; the office's data on every note.
TEST_F(CancExcNotaTeste, LoteDaNotaNaSelecaoNFSe)
{
    nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 16, CODIGOCFGNFSE = 1"));
    InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                             {"CONFIGURACOES", "URLCancelamento=http://127.0.0.1:1/cancelar"}});
    // Inserts one lot covering the invoice numbers ini to fim. An invoice finds its lot through
    // this range and not through a key of its own.
    const auto lote = [](int numero, const char* protocolo, const QDateTime& data, int ini, int fim) {
        InserirLinha(QStringLiteral("LOTERPSPROTOCOLO"), {{"CODIGOESCRIT", 1}, {"NUMEROLOTERPS", numero}, {"PROTOCOLORECEB", protocolo},
                                                          {"DATAEMISSAO", data}, {"STATUS", "4"}, {"SERIERPSORIGINAL", "1"},
                                                          {"NUMERONSINICIO", ini}, {"NUMERONSFIM", fim}});
    };
    // Lots 4 and 3 both cover 10 to 20. Invoice 15 must get lot 4, issued on 5 April against 1
    // April. Lot 5 is later still but covers only 21 to 25, so picking the latest lot without
    // checking the range would fail.
    lote(4, "PROT-B", QDateTime(QDate(2024, 4, 5), QTime(9, 0)), 10, 20);
    lote(3, "PROT-A", QDateTime(QDate(2024, 4, 1), QTime(9, 0)), 10, 20);
    lote(5, "PROT-C", QDateTime(QDate(2024, 4, 9), QTime(9, 0)), 21, 25);
    const QString ok = QStringLiteral("<CancelarNfseResposta><Cancelamento><Confirmacao><Pedido/><DataHoraCancelamento>"
                                      "2024-04-10T10:00:00</DataHoraCancelamento></Confirmacao></Cancelamento></CancelarNfseResposta>");
    // The fake client takes the place of the real service and is given two answers, one for each
    // invoice in the filter. The configured address is therefore never contacted.
    TTarvoDPCancelarExcluirNotaFiscal::SetCriadorClienteCancelamento(
        [this, ok](int, const QString&, const QString&, TnXMLDocument*) -> std::unique_ptr<TWsdlServico> {
            return std::make_unique<CancExcClienteFalso>(QStringList{ok, ok}, m_pasta.path());
        });
    TTarvoDPCancelarExcluirNotaFiscal::SetRemovedorTransacao([](int, int) { return true; });
    auto& certs = TnTesteCertificados::Padrao();
    // Stores the test certificate for office 1, which signing needs. It is issued by the test
    // authority whose certificate checks the signature below.
    nCertificadoNFSe::GravarCertificadoEscritorio(
        1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
        QStringLiteral("1234"));
    // Drops choices kept from earlier runs, so that the certificate just stored is the one used.
    nCertificadoNFSe::EsquecerEscolhas();
    ASSERT_TRUE(Rodar(3, 1, 31, QStringLiteral("9;15")));
    // Each request signed, with the registration of system 16.
    ASSERT_EQ(CancExcClienteFalso::Pedidos().size(), 2);
    // The first request belongs to invoice 15, because the walk goes downwards. The fixture's
    // NFS-e numbers are 900 plus the invoice number, hence 915.
    const QString pedido = CancExcClienteFalso::Pedidos()[0];
    EXPECT_TRUE(VerificarAssinaturaXml(pedido, certs.AC().CertificadoDer).Valida) << pedido.toStdString();
    // The blanks between the elements are part of the expected text, so a change in the request's
    // layout fails here too.
    EXPECT_TRUE(pedido.contains(QStringLiteral("<Numero>915</Numero>      <Cnpj>11222333000181</Cnpj>"
                                               "<InscricaoMunicipal>4455</InscricaoMunicipal>      "
                                               "<CodigoMunicipio>4205407</CodigoMunicipio>")))
        << pedido.toStdString();
    // The date stored is the one in the service's answer, 10 April 2024 at 10:00, not the time of
    // the run.
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTACOMPLEM"), QStringLiteral("NFSESTATUS = '2' and NFSECANCELAMENTODATA = ?"),
                     {QDateTime(QDate(2024, 4, 10), QTime(10, 0))}),
              2);
    EXPECT_TRUE(Linhas().contains(QStringLiteral("5|2 NFSe cancelada(s) com sucesso.")));
    const TnNFSeArray& l = p->NotasProcessadas();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].NumeroNS, QStringLiteral("000015"));
    EXPECT_EQ(l[0].NumeroLote, 4);
    EXPECT_EQ(l[0].Protocolo, QStringLiteral("PROT-B"));
    EXPECT_EQ(l[0].NfseNumero, QStringLiteral("915"));
    EXPECT_EQ(l[0].CodigoVerif, QStringLiteral("V15"));
    EXPECT_EQ(l[1].NumeroNS, QStringLiteral("000009"));
    // Invoice 9 lies below both ranges, 10 to 20 and 21 to 25, so it goes out with lot 0 and no
    // protocol.
    EXPECT_EQ(l[1].NumeroLote, 0);
    EXPECT_EQ(l[1].Protocolo, QString());
    for (const TnNFSe& n : l) {
        EXPECT_EQ(n.SerieNS, QStringLiteral("    1"));
        EXPECT_EQ(n.Cnpj, QStringLiteral("11222333000181"));
        EXPECT_EQ(n.InscrMunic, QStringLiteral("4455"));
        EXPECT_EQ(n.CodMunicipio, QStringLiteral("4205407"));
        EXPECT_EQ(n.CodFederalMunicipio, QStringLiteral("8357"));
    }
    // Cancelled locally before any request.
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CANCELADANS = '1'")), 2);
}

// Systems 15, 69 and 98 need the NFS-e number before anything is sent;
// 29, 34, 95 and 96 send without a certificate (none is stored here).
TEST_F(CancExcNotaTeste, NumeroECertificadoPorSistema)
{
    const QString ok = QStringLiteral("<CancelarNfseResposta><Cancelamento><Confirmacao><Pedido/><DataHoraCancelamento>"
                                      "2024-04-10T10:00:00</DataHoraCancelamento></Confirmacao></Cancelamento></CancelarNfseResposta>");
    // One system: whether the NFS-e number is removed first, how many requests must reach the
    // client and the message expected.
    struct Caso {
        int sistema;
        bool semNumero;
        int pedidos;
        QString linha;
    };
    const QString prefixo = QStringLiteral("0|Não foi possível excluir a NFSe relativa ao RPS Nº 000012; Série 1: ");
    const QString semNumero = QStringLiteral("RPS não possui Número de NFSe. Por favor, confira o complemento do RPS.");
    const QList<Caso> casos{{15, true, 0, prefixo + semNumero},
                            {69, true, 0, prefixo + semNumero},
                            {29, false, 1, QStringLiteral("5|1 NFSe cancelada(s) com sucesso.")},
                            {96, false, 1, QStringLiteral("5|1 NFSe cancelada(s) com sucesso.")}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sistema);
        TearDown();
        SetUp();
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = ?, CODIGOCFGNFSE = 1"), {c.sistema});
        InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                                 {"CONFIGURACOES", "URLCancelamento=http://127.0.0.1:1/cancelar"}});
        if (c.semNumero) {
            // Only the NFS-e number is cleared. The complement row stays, so it is the missing
            // number and not a missing complement that stops the request.
            nDMConexao().Executar(QStringLiteral("update SERVICONOTACOMPLEM set NFSENUMERO = null where NUMERONS = 12"));
            // These systems sign: the certificate is chosen before the number is checked.
            auto& certs = TnTesteCertificados::Padrao();
            nCertificadoNFSe::GravarCertificadoEscritorio(
                1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
                QStringLiteral("1234"));
        }
        TTarvoDPCancelarExcluirNotaFiscal::SetCriadorClienteCancelamento(
            [this, ok](int, const QString&, const QString&, TnXMLDocument*) -> std::unique_ptr<TWsdlServico> {
                return std::make_unique<CancExcClienteFalso>(QStringList{ok}, m_pasta.path());
            });
        nCertificadoNFSe::EsquecerEscolhas();
        // The run returns true even when the NFS-e could not be cancelled. The failure is told
        // only by the messages.
        ASSERT_TRUE(Rodar(3, 1, 31, QStringLiteral("12")));
        // The expected count is per case, so the recorded requests have to start empty after each
        // rebuild of the fixture.
        EXPECT_EQ(CancExcClienteFalso::Pedidos().size(), c.pedidos);
        EXPECT_TRUE(Dlg().Perguntas.isEmpty()) << Dlg().Perguntas.join(u'\n').toStdString();
        const QStringList l = Linhas();
        EXPECT_TRUE(l.contains(c.linha)) << l.join(u'\n').toStdString();
        // The local cancellation stands in every case, also when no request was sent. Only the
        // status in the complement, checked next, follows the service's answer.
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CANCELADANS = '1'")), 1);
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTACOMPLEM"), QStringLiteral("NFSESTATUS = '2'")), c.pedidos);
        if (c.semNumero) {
            EXPECT_TRUE(l.contains(QStringLiteral("1|") + SnCancelarNoSitePrefeitura));
            EXPECT_TRUE(l.contains(QStringLiteral(">4|Sem Número (1 000012)")));
        }
    }
}

// The national NFS-e and systems 40, 156, 159: one note number with a
// complement carrying its NFS-e number.
TEST_F(CancExcNotaTeste, NumeroObrigatorioDosSistemasNacionais)
{
    // System 156's canceller, registered here by the model's stand-in.
    const TnRegistroCanceladorNfse<TnCanceladorNfseMemory> cancelador("TnCanceladorNfseVHSys");
    nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 156"));
    // A missing number raises an exception, while the unusable one further down is answered with a
    // message and a false result.
    EXPECT_EQ(MensagemDe([&] { Rodar(3, 1, 31, QString()); }), QStringLiteral("Informe o número da nota fiscal!"));
    p->LimparMsgLista();
    const QStringList antes = Estado();
    // "10;11" is not one note number, so no complement is found for it. The message repeats the
    // filter as typed.
    EXPECT_FALSE(Rodar(3, 1, 31, QStringLiteral("10;11")));
    EXPECT_EQ(Linhas(), QStringList{QStringLiteral("1|A nota 10;11 série 1 não possui complemento, favor acessar o menu Arquivos \\ "
                                                   "Consultar Lote de RPS e realize a consulta da NFS-e para carregamento dos dados.")});
    EXPECT_EQ(Estado(), antes);
}

// An office whose NFS-e configuration is missing: no client, every note
// fails and the run ends with the reason; the invoices stay cancelled.
TEST_F(CancExcNotaTeste, SemConfiguracaoNenhumaNfseSai)
{
    TTarvoDPCancelarExcluirNotaFiscal::SetRemovedorTransacao([](int, int) { return true; });
    // The system is set without a configuration code, unlike in the tests above, so the office is
    // linked to no configuration.
    nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 16"));
    EXPECT_THROW(Rodar(3, 1, 31, QStringLiteral("12;15")), EnException);
    // The exception does not undo the local cancellations: unlike an error inside the walk, this
    // one comes after they were committed.
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CANCELADANS = '1'")), 2);
    const QStringList l = Linhas();
    // The summary's position is looked up, since other messages may come before it. Its details
    // must follow directly, highest number first.
    const int i = int(l.indexOf(QStringLiteral("0|2 NFSe não puderam ser canceladas.")));
    ASSERT_GE(i, 0) << l.join(u'\n').toStdString();
    EXPECT_EQ(l.mid(i + 1, 2), (QStringList{QStringLiteral(">4|915 (1 000015)"), QStringLiteral(">4|912 (1 000012)")}));
    EXPECT_TRUE(l.contains(QStringLiteral("1|") + SnCancelarNoSitePrefeitura));
    // The reason must close the list. Only its beginning is compared, which leaves the rest of the
    // wording free.
    EXPECT_TRUE(l.last().startsWith(QStringLiteral("0|O escritório 1 não está vinculado"))) << l.join(u'\n').toStdString();
}

// While the run decides, another desktop cannot take the series'
// receivables (a receipt's saver locks its receivable first).
TEST_F(CancExcNotaTeste, OutroDesktopEsperaPelasContas)
{
    if (!EhPostgres()) {
        GTEST_SKIP() << "one in-memory database per connection";
    }
    TTarvoDPCancelarExcluirNotaFiscal::SetRemovedorTransacao([](int, int) { return true; });
    TnDMConexao outro;
    ConectarOutroDesktop(outro, UrlBanco());
    // The row is invoice 15's receivable while the run cancels only 12, which shows that the lock
    // covers the series and not just the selection. "nowait" is essential: both connections are
    // used from one thread, so a waiting select would block the test for good.
    const QString travar = QStringLiteral("select NUMERODCTOCR from CONTARECEBER where CODIGOESCRIT = 1 and NUMERODCTOCR = '1000015' "
                                          "for update nowait");
    int tentativas = 0;
    p->AoAplicarComando = [&](const QString&) {
        // Only the first statement tries the lock. The counter goes on, so the check after the run
        // can tell that the hook was called at all.
        if (tentativas++ == 0) {
            EXPECT_THROW(outro.Executar(travar), std::exception);
        }
    };
    ASSERT_TRUE(Rodar(1, 1, 31, QStringLiteral("12")));
    EXPECT_GT(tentativas, 0);
    // The same select succeeds once the run has ended, so the locks last only as long as its
    // transaction.
    EXPECT_NO_THROW(outro.Executar(travar));
}

// Descriptions and registrations.
TEST(CancExcNotaTextos, DescricaoEInscricao)
{
    TnNFSe n;
    n.SerieNS = QStringLiteral("    1");
    n.NumeroNS = QStringLiteral("000012");
    // The series loses its padding in the description, while the number keeps its leading zeros.
    EXPECT_EQ(TTarvoDPCancelarExcluirNotaFiscal::PegaDescNota(n), QStringLiteral("Sem Número (1 000012)"));
    // A number made of blanks is treated like a missing one.
    n.NfseNumero = QStringLiteral("   ");
    EXPECT_EQ(TTarvoDPCancelarExcluirNotaFiscal::PegaDescNota(n), QStringLiteral("Sem Número (1 000012)"));
    n.NfseNumero = QStringLiteral("912");
    EXPECT_EQ(TTarvoDPCancelarExcluirNotaFiscal::PegaDescNota(n), QStringLiteral("912 (1 000012)"));

    TTarvoDPCancelarExcluirNotaFiscal p;
    struct Caso {
        const char* inscricao;
        int municipio;
        const char* esperado;
    };
    // The municipality decides what is kept. For 4204202 digits and hyphens stay, so "12.345-6"
    // loses only the point and "A-1/2" becomes "-12". For 4205407 only digits stay, which gives
    // "123456".
    for (const Caso& c : {Caso{"12.345-6", 4204202, "12345-6"}, Caso{"12.345-6", 4205407, "123456"},
                          Caso{"A-1/2", 4204202, "-12"}})
        EXPECT_EQ(p.ArrumarInscrMunicipal(QString::fromLatin1(c.inscricao), c.municipio), QString::fromLatin1(c.esperado))
            << c.inscricao;
}

// The invoice generation run: due dates, the split by municipal code, the
// write in one transaction, and a small office line by line.
#include "ApoioTesteGerarNota.h"

using namespace apoio_gerar_nota;

namespace {

// Each case bills its own office, and the client takes the same number as the office. Rows from
// earlier cases therefore stay in the database without disturbing the queries, which filter on
// CODIGOESCRIT.
TEST_F(GerarNotaTeste, VencimentosPorDiaERegra)
{
    struct Caso { int dia; int regra; QDate base; QDate esperado; };
    // Rule 1 puts the day in the base month and rule 2 in the next, with day 31 cut to the month's
    // length: 10/02/2024 gives 29/02 in a leap year, and 10/12/2024 rolls over to 31/01/2025.
    // Under rule 0, 99 means the last day of the next month and 98 the last day of the base month,
    // while 5 is a number of days added to the base: 15/03 plus 5 gives 20/03.
    const std::vector<Caso> casos{{31, 1, QDate(2024, 2, 10), QDate(2024, 2, 29)},
                                  {31, 2, QDate(2024, 12, 10), QDate(2025, 1, 31)},
                                  {99, 0, QDate(2024, 3, 15), QDate(2024, 4, 30)},
                                  {98, 0, QDate(2024, 3, 15), QDate(2024, 3, 31)},
                                  {5, 0, QDate(2024, 3, 15), QDate(2024, 3, 20)}};
    Servico(1, QStringLiteral("Honorários"));
    int e = 0;
    for (const Caso& c : casos) {
        ++e;
        Escritorio(e);
        Cliente(e, QStringLiteral("Cliente %1").arg(e));
        Contrato(e, e, {{"DIAVCTO", c.dia}, {"VENCIMENTOFIXOVAR", c.regra}});
        Fixo(e, e, 1, "100.00");
        ASSERT_TRUE(Processo(e, c.base)->ExecutarProcesso()) << e;
        // Cutting to ten characters keeps just the yyyy-MM-dd part, so a time after the date in
        // the column does not make the ISO parse fail.
        EXPECT_EQ(QDate::fromString(Valor("select DATAVCTOCR from CONTARECEBER where CODIGOESCRIT = ?", {e}).toString().left(10), Qt::ISODate),
                  c.esperado)
            << e;
    }
    // Day 0 under a fixed or variable rule stops the run and writes nothing.
    for (int regra : {1, 2}) {
        // The counter goes on from the cases above, so these are offices 6 and 7. Neither has been
        // billed before, which is what makes the zero count of invoices below meaningful.
        ++e;
        Escritorio(e);
        Cliente(e, QStringLiteral("Cliente %1").arg(e));
        Contrato(e, e, {{"DIAVCTO", 0}, {"VENCIMENTOFIXOVAR", regra}});
        Fixo(e, e, 1, "100.00");
        TDP* dp = Processo(e);
        EXPECT_FALSE(dp->ExecutarProcesso());
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CODIGOESCRIT = ?"), {e}), 0);
        EXPECT_TRUE(dp->MsgTree().Textos(ntMsgErro).contains(TDP::TarvoSServicoContratoDiaVctoNF().arg(e)));
    }
}

// The holiday reaches the due date through a chain of rows: the office points to an establishment,
// the establishment to holiday table 3, and that table holds 01/04/2024. If one link is left out,
// the run has no holiday to skip.
TEST_F(GerarNotaTeste, VencimentoEmFimDeSemanaOuFeriadoVaiAoDiaUtil)
{
    InserirLinha(QStringLiteral("EMPRESA"), {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa"}});
    InserirLinha(QStringLiteral("ESTAB"), {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Matriz"}, {"CODIGOTABFERIADO", 3}});
    InserirLinha(QStringLiteral("FERIADO"), {{"CODIGOTABFERIADO", 3}, {"DATAFERIADO", QDate(2024, 4, 1)}});
    Escritorio(1);
    // There is no where clause because this test creates a single office; with a second one, both
    // would be tied to the same establishment.
    nDMConexao().Executar(QStringLiteral("update ESCRITORIO set CODIGOEMPRESA = 1, CODIGOESTAB = 1"));
    Cliente(10, QStringLiteral("Alfa"));
    Servico(1, QStringLiteral("Honorários"));
    // 30/03/2024 is a Saturday, 01/04/2024 a holiday of table 3.
    Contrato(1, 10, {{"DIAVCTO", 30}, {"VENCIMENTOFIXOVAR", 1}, {"VCTOSABDOMFER", 1}});
    Fixo(1, 10, 1, "100.00");
    // No base date is passed, so the due day of 30/03/2024 depends on the default of Processo
    // falling in March 2024. Changing that default moves the expected date.
    ASSERT_TRUE(Processo()->ExecutarProcesso());
    // Three days are skipped in a row: Saturday 30/03, Sunday 31/03 and the holiday on Monday
    // 01/04, which leaves Tuesday 02/04. Moving past the weekend once without checking the new day
    // again would stop at 01/04.
    EXPECT_EQ(QDate::fromString(Valor("select DATAVCTOCR from CONTARECEBER").toString().left(10), Qt::ISODate), QDate(2024, 4, 2));
}

// ------------------------------------------------------------ municipal split
TEST_F(GerarNotaTeste, CodigosMunicipaisDiferentesSeparamNotasConformeSistema)
{
    Servico(1, QStringLiteral("Contabilidade"), {{"CODIGOMUNICIPAL", "0101"}});
    Servico(2, QStringLiteral("Folha"), {{"CODIGOMUNICIPAL", "0202"}});
    Cliente(10, QStringLiteral("Alfa"));
    // Pairs of office system and expected invoices. Of the three systems tried, 5 gives one
    // invoice per municipal code, while 0 and 7 keep codes 0101 and 0202 together on one.
    const std::vector<std::pair<int, int>> casos{{5, 2}, {0, 1}, {7, 1}};
    int e = 0;
    for (const auto& [sistema, notas] : casos) {
        ++e;
        Escritorio(e, {}, sistema);
        Contrato(e, 10);
        Fixo(e, 10, 1, "100.00");
        Fixo(e, 10, 2, "200.00");
        TDP* dp = Processo(e);
        dp->Param(QStringLiteral("pNumeroInicialNota")).SetAsString(QStringLiteral("7"));
        ASSERT_TRUE(dp->ExecutarProcesso());
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CODIGOESCRIT = ?"), {e}), notas) << sistema;
        EXPECT_EQ(Valor("select min(NUMERONS) from SERVICONOTA where CODIGOESCRIT = ?", {e}).toInt(), 7);
        // Numbering starts at 7 and has no gaps, so the last number is 7 + notas - 1: two invoices
        // take 7 and 8, a single one takes 7 and makes minimum and maximum equal.
        EXPECT_EQ(Valor("select max(NUMERONS) from SERVICONOTA where CODIGOESCRIT = ?", {e}).toInt(), 6 + notas);
        // The complement row does not follow the split: system 7 issues one invoice and still gets
        // its row, while system 0 gets none.
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTACOMPLEM"), QStringLiteral("CODIGOESCRIT = ?"), {e}), sistema == 0 ? 0 : notas);
    }
}

TEST_F(GerarNotaTeste, NotaDescartadaDevolveNumerosSemLacuna)
{
    Escritorio(1, {}, 5);
    Servico(1, QStringLiteral("Contabilidade"), {{"CODIGOMUNICIPAL", "0101"}});
    Servico(2, QStringLiteral("Folha"), {{"CODIGOMUNICIPAL", "0202"}});
    // The negative TIPOSERVICO turns this service into a deduction. It shares code 0202 with
    // service 2, so its value is set against that service alone.
    Servico(3, QStringLiteral("Desconto"), {{"CODIGOMUNICIPAL", "0202"}, {"TIPOSERVICO", -1}});
    Cliente(10, QStringLiteral("Alfa"));
    Cliente(20, QStringLiteral("Beta"));
    Contrato(1, 10);
    Contrato(1, 20);
    Fixo(1, 10, 1, "100.00");
    Fixo(1, 10, 2, "50.00");
    Fixo(1, 10, 3, "80.00");   // bonus above the service of code 0202: both invoices of client 10 go
    Fixo(1, 20, 1, "300.00");
    TDP* dp = Processo();
    ASSERT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA")), 1);
    // Client 10 would have used numbers 1 and 2, one per municipal code. Both are handed back when
    // its invoices are dropped, so client 20 gets 1 and the next free number, checked below, is 2.
    EXPECT_EQ(Valor("select NUMERONS from SERVICONOTA where CODIGOCLIENTE = 20").toInt(), 1);
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTACOMPLEM")), 1);
    EXPECT_EQ(dp->Param(QStringLiteral("pNumeroInicialNota")).GetAsString(), QStringLiteral("2"));
    // The message compares the bonus with the 50,00 of code 0202, not with the client's 150,00 in
    // total. On the total, a bonus of 80,00 would have fitted and nothing would have been dropped.
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgInformacao).contains(
        QStringLiteral("Clientes não inseridos (Bonificação maior que Valor do Serviço):  Cliente: 0010 - Valor Bonificação: 80,00 - Valor Serviço: 50,00")));
}

// ------------------------------------------------------------ one transaction
TEST_F(GerarNotaTeste, ContaReceberExistenteDesfazTudoENaoAvancaNumero)
{
    Escritorio(1);
    Servico(1, QStringLiteral("Honorários"));
    for (int c : {10, 20}) {
        Cliente(c, QStringLiteral("Cliente %1").arg(c));
        Contrato(1, c);
        Fixo(1, c, 1, "100.00");
    }
    // The receivable's document number is the series followed by the invoice number, so this row
    // collides with the second invoice of the run. It belongs to client 99, which shows that the
    // clash is found by document number and not by client. Invoice A1 has no conflict of its own,
    // and the test expects it to disappear as well.
    InserirLinha(QStringLiteral("CONTARECEBER"), {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "A2"}, {"CODIGOCLIENTE", 99},
                                                  {"DATAEMISSAOCR", QDate(2024, 1, 1)}, {"DATAVCTOCR", QDate(2024, 1, 5)},
                                                  {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 1, 1), QTime(8, 0))},
                                                  {"ORIGEMDADO", 1}});
    TDP* dp = Processo();
    // A clash with an existing receivable still returns true and is reported through the messages,
    // unlike the invalid due day, which returns false. Callers cannot take the return value as
    // proof that invoices were written.
    ASSERT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(dp->FQtdNotasInseridas, 0);
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA")), 0);
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTAITEM")), 0);
    // The one row left is the receivable inserted by the test itself.
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER")), 1);
    EXPECT_EQ(Contar(QStringLiteral("SERVICOFIXOFATURADO")), 0);
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgErro).contains(
        QStringLiteral("Não foi possível gerar nota fiscal! Verifique a existência da Conta a Receber: A2")));
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgInformacao).contains(QStringLiteral("Foram geradas 0 nota(s)")));
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgConfirmacao).isEmpty());
    EXPECT_EQ(dp->Param(QStringLiteral("pNumeroInicialNota")).GetAsString(), QStringLiteral("1"));
}

TEST_F(GerarNotaTeste, FalhaNoGanchoContabilDesfazOConjunto)
{
    Escritorio(1);
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    Fixo(1, 10, 1, "100.00");
    TDP* dp = Processo();
    // The hook receives the invoices of the run and stands for a failure in the accounting step.
    // Its exception has to reach the caller of ExecutarProcesso instead of ending as a message,
    // and the counter, the five tables and the next number must still look as if no run had taken
    // place.
    dp->GancoContabilCaixa = [](TDP&, const std::vector<const TDP::TNota*>&) { throw EnException(QStringLiteral("falha contábil")); };
    EXPECT_THROW(dp->ExecutarProcesso(), EnException);
    EXPECT_EQ(dp->FQtdNotasInseridas, 0);
    for (const char* t : {"SERVICONOTA", "SERVICONOTAITEM", "SERVICONOTAIMPOSTO", "CONTARECEBER", "SERVICOFIXOFATURADO"})
        EXPECT_EQ(Contar(QString::fromLatin1(t)), 0) << t;
    EXPECT_EQ(dp->Param(QStringLiteral("pNumeroInicialNota")).GetAsString(), QStringLiteral("1"));
}

// ------------------------------------------------------------ a small office
// Office in detail mode 1: client 10 has two fixed services (one grouped
// under service 5), a variable service merged into the fixed line and an
// IRRF exception; client 20 has a balance fee; client 30 has no contract.
TEST_F(GerarNotaTeste, EscritorioPequenoLinhaALinha)
{
    // The ISS rate of 2% set here gives the 34.00 and 12.00 expected on the two invoices.
    Escritorio(1, {{"DETALHASERVICOSNF", 1}, {"ALIQISS", "2.0000"}, {"CODIGOIMPOSTOISS", 1}, {"VARIACAOIMPOSTOISS", 1}});
    Servico(1, QStringLiteral("Escrita Fiscal"));
    Servico(5, QStringLiteral("Honorários Mensais"), {{"CODIGOMUNICIPAL", "1701"}});
    // A grouped service is billed under the code of its group: the 500.00 of service 2 appears in
    // the items as service 5.
    Servico(2, QStringLiteral("Folha"), {{"CODIGOSERVICOESCRITAGRUP", 5}});
    Servico(3, QStringLiteral("Balancete"), {{"HONORARIOSALARIO", "1"}});
    Servico(9, QStringLiteral("Honorário Balanço"));
    for (int c : {10, 20, 30}) Cliente(c, QStringLiteral("Cliente %1").arg(c));
    Contrato(1, 10);
    Contrato(1, 20, {{"HONORARIOBALANCO", "1"}, {"IRRF", "0"}});
    InserirLinha(QStringLiteral("EXCECAOIRRF"), {{"CODIGOEXCECAOIRRF", 4}, {"CODIGOIMPOSTO", 3280}, {"VARIACAOIMPOSTO", 1},
                                                 {"DESCREXCECAOIRRF", "Cooperativa"}, {"ALIQIRRF", "1.00"}});
    // The exception lists service 5, the group code, and not service 2. The expected IRRF base of
    // 1700.00 comes out only if the line billed under 5 counts together with the 1200.00 of
    // service 1.
    for (int s : {1, 5}) InserirLinha(QStringLiteral("EXCECAOIRRFSERVICOESCRIT"), {{"CODIGOEXCECAOIRRF", 4}, {"CODIGOSERVICOESCRIT", s}, {"BASEIRRF", 1}});
    InserirLinha(QStringLiteral("SERVICOCONTRATOEXCECAOIRRF"), {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"CODIGOEXCECAOIRRF", 4}});
    // The placeholder is replaced by the month and year of the base date, so the item's note reads
    // "Ref. 03/2024".
    Fixo(1, 10, 1, "1000.00", {{"COMPLDESCR", "Ref. [DICDATABASE]"}});
    Fixo(1, 10, 2, "500.00");
    // The last two arguments are a quantity of 2 and a total of 200.00, not a unit price; the
    // merged line below adds them as they are. The date has to fall between pDataInicial and
    // pDataFinal for the service to be billed.
    Variavel(1, 10, 1, QDate(2024, 3, 5), 1, "2", "200.00");
    Fixo(1, 20, 3, "400.00");
    Fixo(1, 30, 1, "700.00");
    TDP* dp = Processo();
    auto p = [dp](const char* n, const QVariant& v) { dp->Param(QString::fromLatin1(n)).SetValue(v); };
    p("pGerarValoresServicoVariavel", "1");
    p("pDataInicial", QDate(2024, 3, 1));
    p("pDataFinal", QDate(2024, 3, 31));
    p("pHonorarioBalanco", "1");
    p("pHBCodigoServicoEscrit", "9");
    p("pPorcentagem", "50");
    p("pObservacao", "Obs");
    ASSERT_TRUE(dp->ExecutarProcesso());
    ASSERT_EQ(dp->FQtdNotasInseridas, 2);

    // Invoices: 10 -> A1 (1000 + 200 on one line, 500 under service 5), 20 -> A2 (fee 50% of 400 plus the 400 line).
    struct Nota { int numero; int cliente; const char* bruto; const char* baseIrrf; const char* irrf; const char* baseIss; const char* iss; const char* liquido; };
    // Client 10: 1200.00 + 500.00 = 1700.00 gross, 1% IRRF is 17.00 and 2% ISS is 34.00. The net
    // of 1683.00 takes off the IRRF alone, since the ISS is not retained. Client 20: 400.00 plus
    // the 200.00 fee gives 600.00, and with IRRF switched off in the contract the net equals the
    // gross.
    for (const Nota& n : {Nota{1, 10, "1700.00", "1700.00", "17.00", "1700.00", "34.00", "1683.00"},
                          Nota{2, 20, "600.00", "0.00", "0.00", "600.00", "12.00", "600.00"}}) {
        EXPECT_EQ(Valor("select CODIGOCLIENTE from SERVICONOTA where NUMERONS = ?", {n.numero}).toInt(), n.cliente);
        EXPECT_EQ(NotaDec(1, n.numero, "VALORBRUTO"), D(n.bruto)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "BASEIRRF"), D(n.baseIrrf)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "VALORIRRF"), D(n.irrf)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "BASEISS"), D(n.baseIss)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "VALORISS"), D(n.iss)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "VALORLIQUIDO"), D(n.liquido)) << n.numero;
        EXPECT_EQ(Valor("select OBSERVNOTA from SERVICONOTA where NUMERONS = ?", {n.numero}).toString(), QStringLiteral("Obs"));
    }
    // Items: the marker line of service 2 is not written.
    struct Item { int numero; int seq; int servico; const char* qtd; const char* unit; const char* total; const char* obs; };
    // The first line merges the fixed service, quantity 1 and 1000.00, with the variable one,
    // quantity 2 and 200.00. That gives quantity 3 and total 1200.00, and the unit price is worked
    // out again as 1200.00 / 3 = 400.00. Item numbers restart at 1 on each invoice.
    const std::vector<Item> itens{{1, 1, 1, "3.00", "400.00", "1200.00", "Ref. 03/2024"},
                                  {1, 2, 5, "1.00", "500.00", "500.00", ""},
                                  {2, 1, 3, "1.00", "400.00", "400.00", ""},
                                  {2, 2, 9, "1.00", "200.00", "200.00", ""}};
    // Rows are compared with the list by position, so the ordering by invoice and item number is
    // part of the check.
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select NUMERONS, SEQSERVNOTAITEM, CODIGOSERVICOESCRIT, QTDADESERVNOTAITEM, "
                                                       "VALORUNITSERVNOTAITEM, VALORTOTALSERVNOTAITEM, OBSSERVNOTAITEM from SERVICONOTAITEM "
                                                       "order by NUMERONS, SEQSERVNOTAITEM"));
    size_t i = 0;
    while (q.next()) {
        // This must be an ASSERT: with an extra row in the table, the next line would read past
        // the end of the list.
        ASSERT_LT(i, itens.size());
        const Item& e = itens[i++];
        EXPECT_EQ(q.value(0).toInt(), e.numero);
        EXPECT_EQ(q.value(1).toInt(), e.seq) << e.numero;
        EXPECT_EQ(q.value(2).toInt(), e.servico) << e.numero << ' ' << e.seq;
        EXPECT_EQ(Decimal::fromVariant(q.value(3), 2), D(e.qtd)) << e.numero << ' ' << e.seq;
        EXPECT_EQ(Decimal::fromVariant(q.value(4), 2), D(e.unit)) << e.numero << ' ' << e.seq;
        EXPECT_EQ(Decimal::fromVariant(q.value(5), 2), D(e.total)) << e.numero << ' ' << e.seq;
        EXPECT_EQ(q.value(6).toString(), QString::fromUtf8(e.obs));
    }
    // The loop alone would also pass with too few rows, or none; this catches missing items.
    EXPECT_EQ(i, itens.size());
    // Tax lines of A1: the exception's IRRF line, then ISS (no retained ISS, no INSS).
    QSqlQuery t = nDMConexao().Executar(QStringLiteral("select SEQNOTAIMPOSTO, TIPOIMPOSTO, CODIGOIMPOSTO, BASEIMPOSTO, VALORIMPOSTO from "
                                                       "SERVICONOTAIMPOSTO where NUMERONS = 1 order by SEQNOTAIMPOSTO"));
    ASSERT_TRUE(t.next());
    // Tax type 3 is the IRRF line and type 1 the ISS line. IRRF comes first and carries the code
    // of the exception, 3280.
    EXPECT_EQ(t.value(1).toInt(), 3);
    EXPECT_EQ(t.value(2).toInt(), 3280);
    EXPECT_EQ(Decimal::fromVariant(t.value(4), 2), D("17.00"));
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.value(0).toInt(), 2);
    EXPECT_EQ(t.value(1).toInt(), 1);
    EXPECT_FALSE(t.next());
    // Receivables, the variable service marked billed, the fixed services recorded.
    EXPECT_EQ(Dec("select VALORCR from CONTARECEBER where NUMERODCTOCR = 'A1'"), D("1683.00"));
    EXPECT_EQ(QDate::fromString(Valor("select DATAVCTOCR from CONTARECEBER where NUMERODCTOCR = 'A2'").toString().left(10), Qt::ISODate),
              QDate(2024, 3, 25));
    // The variable service points back to the invoice and item that billed it. Item 1 is the
    // merged line, so the link survives the merge with the fixed service.
    EXPECT_EQ(Valor("select NUMERONS from SERVICOVARIAVEL").toInt(), 1);
    EXPECT_EQ(Valor("select SEQSERVNOTAITEM from SERVICOVARIAVEL").toInt(), 1);
    // The billing month is stored as its first day, not as the base date, so the lookup uses
    // 01/03/2024.
    EXPECT_EQ(Contar(QStringLiteral("SERVICOFIXOFATURADO"), QStringLiteral("COMPETENCIA = ?"), {QDate(2024, 3, 1)}), 4);
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgInformacao).contains(QStringLiteral("Clientes não inseridos (Falta configurar o Contrato do Cliente):  30")));
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgConfirmacao).contains(QStringLiteral("Concluído!")));
}

TEST_F(GerarNotaTeste, ModoZeroFaturaComoModoUmEAvisa)
{
    Escritorio(1, {{"DETALHASERVICOSNF", 0}});
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    Variavel(1, 10, 1, QDate(2024, 3, 5), 1, "1", "100.00");
    Variavel(1, 10, 1, QDate(2024, 3, 6), 1, "1", "150.00");
    TDP* dp = Processo();
    // With fixed services switched off, the single item can only come from the two variable ones.
    dp->Param(QStringLiteral("pGerarValorServicoFixo")).SetAsString(QStringLiteral("0"));
    dp->Param(QStringLiteral("pGerarValoresServicoVariavel")).SetAsString(QStringLiteral("1"));
    dp->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
    dp->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
    ASSERT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTAITEM")), 1);
    EXPECT_EQ(Dec("select VALORTOTALSERVNOTAITEM from SERVICONOTAITEM"), D("250.00"));
    // Both variable services are merged into one item of 100.00 + 150.00 = 250.00, and each of the
    // two rows still records invoice 1, item 1.
    EXPECT_EQ(Contar(QStringLiteral("SERVICOVARIAVEL"), QStringLiteral("NUMERONS = 1 and SEQSERVNOTAITEM = 1")), 2);
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgAviso).contains(TDP::SMsgModoDetalheZero()));
}

TEST_F(GerarNotaTeste, IrrfQueSairiaNegativoEhZeroENaoAumentaOLiquido)
{
    Escritorio(1, {{"VALORMINIMOIMPFEDERAL", "0"}});
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    // An earlier invoice of the day withheld 20.00 on 300.00.
    InserirLinha(QStringLiteral("SERVICONOTA"), [] {
        QVariantMap v{{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 1}, {"CODIGOCLIENTE", 10}, {"DATAEMISSAONS", QDate(2024, 3, 15)},
                      {"DATABASENS", QDate(2024, 3, 15)}, {"VISTAPRAZO", 2}, {"CODIGOUSUARIO", 1},
                      {"DATAHORALCTO", QDateTime(QDate(2024, 3, 15), QTime(8, 0))}, {"ORIGEMDADO", 1}};
        // The amounts in this header are all zero. The 300.00 and 20.00 that weigh on the next
        // invoice are therefore found only in the tax row inserted below.
        for (const char* c : {"VALORBRUTO", "VALORSERVICO", "VALORBONIF", "VALORLIQUIDO", "BASEIRRF", "BASECSLL", "BASEPIS", "BASECOFINS",
                              "BASEISS", "BASEINSS", "BASEISSRETIDO", "VALORIRRF", "VALORCSLL", "VALORPIS", "VALORCOFINS", "VALORISS",
                              "VALORINSS", "VALORISSRETIDO", "ALIQIRRF", "ALIQCSLL", "ALIQPIS", "ALIQCOFINS", "ALIQISS", "ALIQINSS"})
            v.insert(QString::fromLatin1(c), "0");
        return v;
    }());
    InserirLinha(QStringLiteral("SERVICONOTAIMPOSTO"), {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 1}, {"SEQNOTAIMPOSTO", 1},
                                                        {"TIPOIMPOSTO", 3}, {"CODIGOIMPOSTO", 1708}, {"VARIACAOIMPOSTO", 6},
                                                        {"VALORBRUTO", "300"}, {"VALORSERVICO", "300"}, {"VALORBONIF", "0"},
                                                        {"BASEIMPOSTO", "300.00"}, {"VALORIMPOSTO", "20.00"}, {"ALIQIMPOSTO", "1.5"}});
    Fixo(1, 10, 1, "100.00");
    TDP* dp = Processo();
    // Number 1 is taken by the invoice inserted above, so the run starts at 2.
    dp->Param(QStringLiteral("pNumeroInicialNota")).SetAsString(QStringLiteral("2"));
    ASSERT_TRUE(dp->ExecutarProcesso());
    // (300 + 100) x 1.5% - 20.00 = -14.00: nothing withheld, the net is the gross.
    EXPECT_EQ(NotaDec(1, 2, "VALORIRRF"), D("0.00"));
    // Subtracting the raw -14.00 would raise the net to 114.00, more than the client was billed.
    EXPECT_EQ(NotaDec(1, 2, "VALORLIQUIDO"), D("100.00"));
    const QStringList avisos = dp->MsgTree().Textos(ntMsgAviso);
    // Exactly one warning is expected, and it names the invoice and the 14,00 that was brought to
    // zero, so the correction does not pass unnoticed.
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("A 2")) && avisos[0].contains(QStringLiteral("14,00"))) << avisos[0].toStdString();
}

TEST_F(GerarNotaTeste, ServicoFixoEmMoedaEstrangeiraSempreConvertido)
{
    Escritorio(1);
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    InserirLinha(QStringLiteral("MOEDA"), {{"CODIGOMOEDA", 2}, {"NOMEMOEDA", "Dólar"}, {"TIPOCOTACAO", 2}});
    // The quote used is the one of the first day of the base month, not of the base date; the
    // error message further down names the same 01/03/2024. At 5.000000, the 100.00 of the service
    // becomes 500.00.
    InserirLinha(QStringLiteral("COTACAO"), {{"CODIGOMOEDA", 2}, {"DATACOTACAO", QDate(2024, 3, 1)}, {"VALORCOTACAO", "5.000000"}});
    // Valid from the base date itself.
    Fixo(1, 10, 1, "100.00", {{"CODIGOMOEDA", 2}, {"COMPETINICIALVALID", QDate(2024, 3, 15)}});
    ASSERT_TRUE(Processo()->ExecutarProcesso());
    EXPECT_EQ(NotaDec(1, 1, "VALORBRUTO"), D("500.00"));
    // Without the quote the run stops naming the currency and the date.
    nDMConexao().Executar(QStringLiteral("delete from COTACAO"));
    // A new office keeps the invoice already issued for office 1 out of the way, so the final
    // count looks at office 2 alone. Currency 2 is still registered; just its quote is gone.
    Escritorio(2);
    Contrato(2, 10);
    Fixo(2, 10, 1, "100.00", {{"CODIGOMOEDA", 2}});
    TDP* dp = Processo(2);
    // A missing quote stops the run with false instead of billing the amount unconverted.
    EXPECT_FALSE(dp->ExecutarProcesso());
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgErro).contains(QStringLiteral("Não existe valor da cotação da moeda 2 no dia 01/03/2024")));
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CODIGOESCRIT = 2")), 0);
}

} // namespace

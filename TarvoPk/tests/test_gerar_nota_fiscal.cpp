// The invoice generation run: sources, items, bases, tax values, the write
// in one transaction, and the presumed-billing and report-feeding runs.
#include "ApoioTesteGerarNotaFiscal.h"

namespace {

// ------------------------------------------------------------ cumulative IRRF
TEST_F(GerarNotaTeste, IrrfAcumuladoNoMesmoDiaRetemNaTerceiraNota)
{
    // The same three runs are made for system 0 in office 1 and system 5 in office 2. The amounts
    // must come out equal under both; what differs is the list of links checked at the end.
    for (const int sistema : {0, 5}) {
        const int escrit = sistema == 0 ? 1 : 2;
        Escritorio(escrit, {{"VALORMINIMOIMPFEDERAL", "10.00"}}, sistema);
        // The client and the service carry no office code, so the second pass bills those created
        // in the first. What belongs to one office, its contract and its fixed service, is created
        // in both passes.
        if (escrit == 1) {
            Cliente(10, QStringLiteral("Alfa Ltda"));
            Servico(1, QStringLiteral("Honorários"), {{"CODIGOMUNICIPAL", "0101"}});
        }
        Contrato(escrit, 10);
        // At 1.5% one invoice of 300.00 gives 4.50 and two give 9.00, both below the minimum of
        // 10.00. The third brings the day's base to 900.00 and the tax to 13.50, so it is the
        // first to withhold, and it does so for all three.
        Fixo(escrit, 10, 1, "300.00");
        TDP* dp = Processo(escrit);
        // One process object runs three times on the same fixed service. Each run leaves the next
        // free number in pNumeroInicialNota, 2 then 3 then 4, and the following run starts from
        // it, so the parameter must not be reset between runs.
        for (int run = 1; run <= 3; ++run) {
            ASSERT_TRUE(dp->ExecutarProcesso()) << run;
            EXPECT_EQ(dp->FQtdNotasInseridas, 1);
            EXPECT_EQ(dp->Param(QStringLiteral("pNumeroInicialNota")).GetAsString(), QString::number(run + 1));
        }
        EXPECT_EQ(NotaDec(escrit, 1, "VALORIRRF"), D("0.00"));
        EXPECT_EQ(NotaDec(escrit, 2, "VALORIRRF"), D("0.00"));
        EXPECT_EQ(NotaDec(escrit, 3, "VALORIRRF"), D("13.50"));
        // The third invoice pays the tax of the whole day out of its own net: 300.00 - 13.50 =
        // 286.50.
        EXPECT_EQ(NotaDec(escrit, 3, "VALORLIQUIDO"), D("286.50"));
        // The IRRF tax lines of the first two carry their base with no value.
        EXPECT_EQ(Dec("select BASEIMPOSTO from SERVICONOTAIMPOSTO where CODIGOESCRIT = ? and NUMERONS = 2 and TIPOIMPOSTO = 3", {escrit}),
                  D("300.00"));
        // SNBASEIMPDET holds, for the invoice that withholds, the numbers of the invoices whose
        // bases it used. Under system 0 those are the earlier ones, 1 and 2; under system 5 the
        // withholding invoice 3 lists itself as well.
        QStringList links;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select NUMERONSDET from SNBASEIMPDET where CODIGOESCRIT = ? and NUMERONS = 3 "
                                                           "and TIPOIMPOSTO = 3 order by NUMERONSDET"),
                                            {escrit});
        while (q.next()) links << q.value(0).toString();
        EXPECT_EQ(links, sistema == 0 ? QStringList({"1", "2"}) : QStringList({"1", "2", "3"})) << sistema;
    }
}

// ------------------------------------------------------------ deduction chain
TEST_F(GerarNotaTeste, InssAcimaDoBrutoZeraLiquidoEIssNormalNaoDeduz)
{
    // With INSS at 11% and ISS at 5%, client 10 gets a net too small for its taxes and client 20 a
    // plain case of ISS that is computed but not deducted.
    Escritorio(1, {{"ALIQINSS", "11.00"}, {"CODIGOIMPOSTOINSS", 2631}, {"VARIACAOIMPOSTOINSS", 1}, {"ALIQISS", "5.0000"},
                   {"CODIGOIMPOSTOISS", 1}, {"VARIACAOIMPOSTOISS", 1}});
    Cliente(10, QStringLiteral("Alfa"));
    Cliente(20, QStringLiteral("Beta"));
    Contrato(1, 10);
    // Client 20 has INSS and IRRF turned off in its contract, so ISS is the one tax left and its
    // effect on the net can be read alone.
    Contrato(1, 20, {{"INSS", "0"}, {"IRRF", "0"}});
    Servico(1, QStringLiteral("Consultoria"));
    // The discount has type -1, so it lowers the gross, but its tax flags are 0, so it leaves the
    // tax bases alone. That is how client 10 has a gross of 1000.00 - 990.00 = 10.00 while INSS is
    // still worked out on 1000.00, giving 110.00.
    Servico(2, QStringLiteral("Desconto"), {{"TIPOSERVICO", -1}, {"INSS", "0"}, {"IRRF", "0"}, {"ISS", "0"}});
    Fixo(1, 10, 1, "1000.00");
    Fixo(1, 10, 2, "990.00");
    Fixo(1, 20, 1, "1000.00");
    TDP* dp = Processo();
    ASSERT_TRUE(dp->ExecutarProcesso());
    ASSERT_EQ(dp->FQtdNotasInseridas, 2);
    // Client 10: gross 10.00, INSS 110.00 cut to 10.00; IRRF (15.00) and ISS (50.00) stay 0.
    EXPECT_EQ(NotaDec(1, 1, "VALORBRUTO"), D("10.00"));
    // INSS is taken first and may use up the gross but not go beyond it. With nothing left after
    // it, the taxes that follow are written as zero rather than making the net negative.
    EXPECT_EQ(NotaDec(1, 1, "VALORINSS"), D("10.00"));
    EXPECT_EQ(NotaDec(1, 1, "VALORLIQUIDO"), D("0.00"));
    EXPECT_EQ(NotaDec(1, 1, "VALORIRRF"), D("0.00"));
    EXPECT_EQ(NotaDec(1, 1, "VALORISS"), D("0.00"));
    // Client 20: ISS 50.00 is not withheld, the net stays the gross.
    EXPECT_EQ(NotaDec(1, 2, "VALORISS"), D("50.00"));
    EXPECT_EQ(NotaDec(1, 2, "VALORLIQUIDO"), D("1000.00"));
    // A receivable is numbered with the series followed by the invoice number, so A2 is the one of
    // invoice 2. Its amount is the net of the invoice.
    EXPECT_EQ(Dec("select VALORCR from CONTARECEBER where NUMERODCTOCR = 'A2'"), D("1000.00"));
    // A net of zero still gets its receivable row, and that row is written with status 3.
    EXPECT_EQ(Valor("select STATUSCR from CONTARECEBER where NUMERODCTOCR = 'A1'").toInt(), 3);
}

// ------------------------------------------------------------ combined tax line
TEST_F(GerarNotaTeste, LinhaUnicaDePisCofinsCsllComCodigoConjunto)
{
    // The PIS/COFINS/CSLL limit is 0, so even these few cents are withheld. The IRRF rate is 0 to
    // keep that tax out of the amounts.
    const QVariantMap pcc{{"ALIQPIS", "0.65"}, {"ALIQCOFINS", "3.00"}, {"ALIQCSLL", "1.00"}, {"LIMITEPISCONFINSCSLL", "0"},
                          {"CODIGOIMPOSTOPIS", 5979}, {"VARIACAOIMPOSTOPIS", 1}, {"CODIGOIMPOSTOCOFINS", 5960},
                          {"VARIACAOIMPOSTOCOFINS", 1}, {"CODIGOIMPOSTOCSLL", 5987}, {"VARIACAOIMPOSTOCSLL", 1},
                          {"ALIQIRRF", "0"}};
    // The two offices differ in the combined code alone. Office 1 has it and must write one tax
    // line for the three taxes; office 2 lacks it and must write a line for each tax.
    QVariantMap conjunto = pcc;
    conjunto.insert("CODIGOIMPOSTOPISCOFINSCSLL", 5952);
    conjunto.insert("VARIACAOIMPOSTOPISCOFINSCSLL", 1);
    Escritorio(1, conjunto);
    Escritorio(2, pcc);
    Cliente(10, QStringLiteral("Alfa"));
    Servico(1, QStringLiteral("Três"));
    // The flags on the services give each tax a base of its own: PIS 100.00, COFINS 100.00 + 20.00
    // + 30.00 = 150.00, CSLL 100.00 + 20.00 = 120.00.
    Servico(2, QStringLiteral("Cofins e Csll"), {{"PIS", "0"}});
    Servico(3, QStringLiteral("Cofins"), {{"PIS", "0"}, {"CSLL", "0"}});
    for (int e : {1, 2}) {
        Contrato(e, 10);
        Fixo(e, 10, 1, "100.00");
        Fixo(e, 10, 2, "20.00");
        Fixo(e, 10, 3, "30.00");
        ASSERT_TRUE(Processo(e)->ExecutarProcesso());
    }
    struct Linha { int tipo; const char* base; const char* valor; const char* aliq; };
    // The single line of type 7 adds up the three amounts, 0.65 + 4.50 + 1.20 = 6.35, and the
    // three rates, 4.65%. Its base is the largest of the three, 150.00, so the amount is not base
    // times rate, which would be 6.98.
    const std::vector<Linha> esperadas1{{7, "150.00", "6.35", "4.6500"}};
    const std::vector<Linha> esperadas2{{4, "100.00", "0.65", "0.6500"}, {5, "150.00", "4.50", "3.0000"}, {6, "120.00", "1.20", "1.0000"}};
    for (int e : {1, 2}) {
        // Type 3, the IRRF line, is left out of the query. The order by sequence number matters
        // because the rows are compared with the expected list by position.
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select TIPOIMPOSTO, BASEIMPOSTO, VALORIMPOSTO, ALIQIMPOSTO, SEQNOTAIMPOSTO from "
                                                           "SERVICONOTAIMPOSTO where CODIGOESCRIT = ? and TIPOIMPOSTO <> 3 order by SEQNOTAIMPOSTO"),
                                            {e});
        const auto& esperadas = e == 1 ? esperadas1 : esperadas2;
        size_t i = 0;
        while (q.next()) {
            // This stops the test before the expected list is indexed past its end. The count
            // check after the loop catches the opposite case, a line that was not written.
            ASSERT_LT(i, esperadas.size()) << e;
            EXPECT_EQ(q.value(0).toInt(), esperadas[i].tipo);
            EXPECT_EQ(Decimal::fromVariant(q.value(1), 2), D(esperadas[i].base));
            EXPECT_EQ(Decimal::fromVariant(q.value(2), 2), D(esperadas[i].valor));
            EXPECT_EQ(Decimal::fromVariant(q.value(3), 4), D(esperadas[i].aliq));
            ++i;
        }
        EXPECT_EQ(i, esperadas.size()) << e;
    }
}

// ------------------------------------------------------------ due dates
TEST_F(GerarNotaTeste, VencimentosPorDiaERegra)
{
    struct Caso { int dia; int regra; QDate base; QDate esperado; };
    // Rule 1 takes the day within the base month and rule 2 within the next one, both cut to the
    // month's last day: day 31 gives 29/02/2024, and from December it gives 31/01/2025. Under rule
    // 0 the day is a count of days, 15/03 plus 5 being 20/03, except 99, the end of the next
    // month, and 98, the end of the base month.
    const std::vector<Caso> casos{{31, 1, QDate(2024, 2, 10), QDate(2024, 2, 29)},
                                  {31, 2, QDate(2024, 12, 10), QDate(2025, 1, 31)},
                                  {99, 0, QDate(2024, 3, 15), QDate(2024, 4, 30)},
                                  {98, 0, QDate(2024, 3, 15), QDate(2024, 3, 31)},
                                  {5, 0, QDate(2024, 3, 15), QDate(2024, 3, 20)}};
    Servico(1, QStringLiteral("Honorários"));
    int e = 0;
    for (const Caso& c : casos) {
        ++e;
        // Each case gets its own office and client, both numbered e, so the query by office below
        // finds exactly one receivable.
        Escritorio(e);
        Cliente(e, QStringLiteral("Cliente %1").arg(e));
        Contrato(e, e, {{"DIAVCTO", c.dia}, {"VENCIMENTOFIXOVAR", c.regra}});
        Fixo(e, e, 1, "100.00");
        ASSERT_TRUE(Processo(e, c.base)->ExecutarProcesso()) << e;
        // The date column is read as text and cut to its first ten characters, the ISO date, so a
        // time part after it does not disturb the comparison.
        EXPECT_EQ(QDate::fromString(Valor("select DATAVCTOCR from CONTARECEBER where CODIGOESCRIT = ?", {e}).toString().left(10), Qt::ISODate),
                  c.esperado)
            << e;
    }
    // Day 0 under a fixed or variable rule stops the run and writes nothing.
    for (int regra : {1, 2}) {
        // The counter runs on from 5, making these offices 6 and 7. The count by office is
        // therefore not mixed with the invoices of the cases above.
        ++e;
        Escritorio(e);
        Cliente(e, QStringLiteral("Cliente %1").arg(e));
        Contrato(e, e, {{"DIAVCTO", 0}, {"VENCIMENTOFIXOVAR", regra}});
        Fixo(e, e, 1, "100.00");
        TDP* dp = Processo(e);
        // A contract that cannot give a due date is an error of the run: it returns false, puts
        // the text in the process's own message tree and leaves the invoice table without rows for
        // the office.
        EXPECT_FALSE(dp->ExecutarProcesso());
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CODIGOESCRIT = ?"), {e}), 0);
        EXPECT_TRUE(dp->MsgTree().Textos(ntMsgErro).contains(TDP::TarvoSServicoContratoDiaVctoNF().arg(e)));
    }
}

// Covers VCTOSABDOMFER set to 1, which moves a due date that is not a working day forward. The
// case chains a weekend and a holiday, so a single test of either kind would not be enough.
TEST_F(GerarNotaTeste, VencimentoEmFimDeSemanaOuFeriadoVaiAoDiaUtil)
{
    InserirLinha(QStringLiteral("EMPRESA"), {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa"}});
    // The holiday table belongs to the establishment, not to the office. It is reached from the
    // office through its company and establishment, then through the table number 3.
    InserirLinha(QStringLiteral("ESTAB"), {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Matriz"}, {"CODIGOTABFERIADO", 3}});
    InserirLinha(QStringLiteral("FERIADO"), {{"CODIGOTABFERIADO", 3}, {"DATAFERIADO", QDate(2024, 4, 1)}});
    Escritorio(1);
    // The update has no condition because just one office exists here. Without the two codes the
    // office would have no way to holiday table 3.
    nDMConexao().Executar(QStringLiteral("update ESCRITORIO set CODIGOEMPRESA = 1, CODIGOESTAB = 1"));
    Cliente(10, QStringLiteral("Alfa"));
    Servico(1, QStringLiteral("Honorários"));
    // 30/03/2024 is a Saturday, 01/04/2024 a holiday of table 3.
    Contrato(1, 10, {{"DIAVCTO", 30}, {"VENCIMENTOFIXOVAR", 1}, {"VCTOSABDOMFER", 1}});
    Fixo(1, 10, 1, "100.00");
    ASSERT_TRUE(Processo()->ExecutarProcesso());
    // Saturday 30/03 moves past Sunday 31/03 to Monday 01/04, which is a holiday, so the date must
    // be tested again and ends on Tuesday 02/04. It may leave the month although rule 1 first
    // placed it in March.
    EXPECT_EQ(QDate::fromString(Valor("select DATAVCTOCR from CONTARECEBER").toString().left(10), Qt::ISODate), QDate(2024, 4, 2));
}

// ------------------------------------------------------------ municipal split
TEST_F(GerarNotaTeste, CodigosMunicipaisDiferentesSeparamNotasConformeSistema)
{
    Servico(1, QStringLiteral("Contabilidade"), {{"CODIGOMUNICIPAL", "0101"}});
    Servico(2, QStringLiteral("Folha"), {{"CODIGOMUNICIPAL", "0202"}});
    Cliente(10, QStringLiteral("Alfa"));
    // Each pair is a system and the number of invoices expected for one client with services of
    // two municipal codes. System 5 allows one code per invoice and splits; 0 and 7 keep both
    // services together.
    const std::vector<std::pair<int, int>> casos{{5, 2}, {0, 1}, {7, 1}};
    int e = 0;
    for (const auto& [sistema, notas] : casos) {
        ++e;
        Escritorio(e, {}, sistema);
        Contrato(e, 10);
        Fixo(e, 10, 1, "100.00");
        Fixo(e, 10, 2, "200.00");
        TDP* dp = Processo(e);
        // Starting at 7 instead of 1 shows that the typed number is used and that a split takes
        // consecutive numbers: 7 and 8 for two invoices, 7 alone for one. Hence the highest number
        // is 6 plus the count.
        dp->Param(QStringLiteral("pNumeroInicialNota")).SetAsString(QStringLiteral("7"));
        ASSERT_TRUE(dp->ExecutarProcesso());
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CODIGOESCRIT = ?"), {e}), notas) << sistema;
        EXPECT_EQ(Valor("select min(NUMERONS) from SERVICONOTA where CODIGOESCRIT = ?", {e}).toInt(), 7);
        EXPECT_EQ(Valor("select max(NUMERONS) from SERVICONOTA where CODIGOESCRIT = ?", {e}).toInt(), 6 + notas);
        // The complement row goes with the electronic systems: one for each invoice, and none when
        // the system is 0.
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTACOMPLEM"), QStringLiteral("CODIGOESCRIT = ?"), {e}), sistema == 0 ? 0 : notas);
    }
}

// An invoice is dropped when its bonus exceeds its services, and numbers already given to dropped
// invoices must go back so the series has no gap. Client 10 comes first and loses both its
// invoices; client 20 must then receive number 1.
TEST_F(GerarNotaTeste, NotaDescartadaDevolveNumerosSemLacuna)
{
    Escritorio(1, {}, 5);
    Servico(1, QStringLiteral("Contabilidade"), {{"CODIGOMUNICIPAL", "0101"}});
    Servico(2, QStringLiteral("Folha"), {{"CODIGOMUNICIPAL", "0202"}});
    // The discount shares municipal code 0202 with the payroll service, so under system 5 it lands
    // on that invoice, where 80.00 faces 50.00. Over the whole client it would have been covered
    // by 150.00.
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
    // Client 20 takes the first number as if client 10 had not been there, and the parameter below
    // moves on to 2, since one invoice was written.
    EXPECT_EQ(Valor("select NUMERONS from SERVICONOTA where CODIGOCLIENTE = 20").toInt(), 1);
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTACOMPLEM")), 1);
    EXPECT_EQ(dp->Param(QStringLiteral("pNumeroInicialNota")).GetAsString(), QStringLiteral("2"));
    // The message gives the figures of the failing invoice, 80,00 against 50,00, not the totals of
    // the client. The client code is padded to four digits.
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgInformacao).contains(
        QStringLiteral("Clientes não inseridos (Bonificação maior que Valor do Serviço):  Cliente: 0010 - Valor Bonificação: 80,00 - Valor Serviço: 50,00")));
}

// ------------------------------------------------------------ one transaction
TEST_F(GerarNotaTeste, ContaReceberExistenteDesfazTudoENaoAvancaNumero)
{
    // Two invoices are due, A1 and A2, and a receivable called A2 is already there. A1 has no
    // conflict of its own, yet it must disappear too, because the whole run is written as one
    // unit.
    Escritorio(1);
    Servico(1, QStringLiteral("Honorários"));
    for (int c : {10, 20}) {
        Cliente(c, QStringLiteral("Cliente %1").arg(c));
        Contrato(1, c);
        Fixo(1, c, 1, "100.00");
    }
    // The existing receivable belongs to another client, 99. The clash is on office and document
    // number, whoever the client is.
    InserirLinha(QStringLiteral("CONTARECEBER"), {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "A2"}, {"CODIGOCLIENTE", 99},
                                                  {"DATAEMISSAOCR", QDate(2024, 1, 1)}, {"DATAVCTOCR", QDate(2024, 1, 5)},
                                                  {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 1, 1), QTime(8, 0))},
                                                  {"ORIGEMDADO", 1}});
    TDP* dp = Processo();
    // The clash does not make the run return false. The caller has to look at the count and the
    // messages to learn that nothing was written: an error naming A2, a count of 0 and no
    // confirmation.
    ASSERT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(dp->FQtdNotasInseridas, 0);
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA")), 0);
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTAITEM")), 0);
    // The one row left is the receivable inserted above.
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER")), 1);
    EXPECT_EQ(Contar(QStringLiteral("SERVICOFIXOFATURADO")), 0);
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgErro).contains(
        QStringLiteral("Não foi possível gerar nota fiscal! Verifique a existência da Conta a Receber: A2")));
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgInformacao).contains(QStringLiteral("Foram geradas 0 nota(s)")));
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgConfirmacao).isEmpty());
    // The starting number moves only with invoices that stay written, so the user can remove the
    // cause and run again from the same number.
    EXPECT_EQ(dp->Param(QStringLiteral("pNumeroInicialNota")).GetAsString(), QStringLiteral("1"));
}

// A failure raised by the accounting hook must take back the rows of the invoice as well, so that
// no invoice stays without its accounting.
TEST_F(GerarNotaTeste, FalhaNoGanchoContabilDesfazOConjunto)
{
    Escritorio(1);
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    Fixo(1, 10, 1, "100.00");
    TDP* dp = Processo();
    // The hook is replaced by one that throws. The exception passes through ExecutarProcesso to
    // the caller, unlike a validation error, which is reported as a message with a false result.
    dp->GancoContabilCaixa = [](TDP&, const std::vector<const TDP::TNota*>&) { throw EnException(QStringLiteral("falha contábil")); };
    EXPECT_THROW(dp->ExecutarProcesso(), EnException);
    EXPECT_EQ(dp->FQtdNotasInseridas, 0);
    // These are the tables an ordinary run on credit fills. All of them have to be empty again,
    // whichever was written before the hook threw.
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
    // Detail mode 1 merges the rows of one service into one line. ISS at 2% is there to show a tax
    // that is recorded and not deducted.
    Escritorio(1, {{"DETALHASERVICOSNF", 1}, {"ALIQISS", "2.0000"}, {"CODIGOIMPOSTOISS", 1}, {"VARIACAOIMPOSTOISS", 1}});
    Servico(1, QStringLiteral("Escrita Fiscal"));
    Servico(5, QStringLiteral("Honorários Mensais"), {{"CODIGOMUNICIPAL", "1701"}});
    // Service 2 is billed under service 5, so the written line carries code 5. Its own row is a
    // marker used during the run.
    Servico(2, QStringLiteral("Folha"), {{"CODIGOSERVICOESCRITAGRUP", 5}});
    Servico(3, QStringLiteral("Balancete"), {{"HONORARIOSALARIO", "1"}});
    Servico(9, QStringLiteral("Honorário Balanço"));
    for (int c : {10, 20, 30}) Cliente(c, QStringLiteral("Cliente %1").arg(c));
    Contrato(1, 10);
    // HONORARIOBALANCO in the contract gives client 20 the balance fee. With its IRRF off, the
    // IRRF base must also be 0.00, not just the amount.
    Contrato(1, 20, {{"HONORARIOBALANCO", "1"}, {"IRRF", "0"}});
    InserirLinha(QStringLiteral("EXCECAOIRRF"), {{"CODIGOEXCECAOIRRF", 4}, {"CODIGOIMPOSTO", 3280}, {"VARIACAOIMPOSTO", 1},
                                                 {"DESCREXCECAOIRRF", "Cooperativa"}, {"ALIQIRRF", "1.00"}});
    // The exception lists services 1 and 5 but not 2. The full base of 1700.00 is reached because
    // the lookup uses the service that stands on the line, the grouping one.
    for (int s : {1, 5}) InserirLinha(QStringLiteral("EXCECAOIRRFSERVICOESCRIT"), {{"CODIGOEXCECAOIRRF", 4}, {"CODIGOSERVICOESCRIT", s}, {"BASEIRRF", 1}});
    InserirLinha(QStringLiteral("SERVICOCONTRATOEXCECAOIRRF"), {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"CODIGOEXCECAOIRRF", 4}});
    // The macro in the service's description is replaced by the month and year of the base date,
    // which gives "Ref. 03/2024" on the line.
    Fixo(1, 10, 1, "1000.00", {{"COMPLDESCR", "Ref. [DICDATABASE]"}});
    Fixo(1, 10, 2, "500.00");
    // Two units for 200.00 in all join the fixed line of the same service: quantity 1 + 2 = 3,
    // total 1000.00 + 200.00 = 1200.00, and the unit value becomes 1200.00 / 3 = 400.00.
    Variavel(1, 10, 1, QDate(2024, 3, 5), 1, "2", "200.00");
    Fixo(1, 20, 3, "400.00");
    // Client 30 has a service to bill but no contract. It must not stop the others; the run leaves
    // it out and names it in a message.
    Fixo(1, 30, 1, "700.00");
    TDP* dp = Processo();
    auto p = [dp](const char* n, const QVariant& v) { dp->Param(QString::fromLatin1(n)).SetValue(v); };
    p("pGerarValoresServicoVariavel", "1");
    p("pDataInicial", QDate(2024, 3, 1));
    p("pDataFinal", QDate(2024, 3, 31));
    // The balance fee needs three parameters together: the switch, the service that the fee line
    // carries, 9, and the percentage, 50 here, so that 400.00 gives a line of 200.00.
    p("pHonorarioBalanco", "1");
    p("pHBCodigoServicoEscrit", "9");
    p("pPorcentagem", "50");
    p("pObservacao", "Obs");
    ASSERT_TRUE(dp->ExecutarProcesso());
    ASSERT_EQ(dp->FQtdNotasInseridas, 2);

    // Invoices: 10 -> A1 (1000 + 200 on one line, 500 under service 5), 20 -> A2 (fee 50% of 400 plus the 400 line).
    struct Nota { int numero; int cliente; const char* bruto; const char* baseIrrf; const char* irrf; const char* baseIss; const char* iss; const char* liquido; };
    // For client 10 the exception's 1% of 1700.00 is 17.00, which is deducted, while ISS of 34.00
    // is not, leaving 1683.00. For client 20, ISS of 2% on 600.00 is 12.00 and the net stays
    // 600.00.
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
    // The sequence runs without gaps within each invoice although the marker of service 2 is
    // skipped: the line of service 5 is number 2. The fee comes after the line it was computed
    // from.
    const std::vector<Item> itens{{1, 1, 1, "3.00", "400.00", "1200.00", "Ref. 03/2024"},
                                  {1, 2, 5, "1.00", "500.00", "500.00", ""},
                                  {2, 1, 3, "1.00", "400.00", "400.00", ""},
                                  {2, 2, 9, "1.00", "200.00", "200.00", ""}};
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select NUMERONS, SEQSERVNOTAITEM, CODIGOSERVICOESCRIT, QTDADESERVNOTAITEM, "
                                                       "VALORUNITSERVNOTAITEM, VALORTOTALSERVNOTAITEM, OBSSERVNOTAITEM from SERVICONOTAITEM "
                                                       "order by NUMERONS, SEQSERVNOTAITEM"));
    size_t i = 0;
    while (q.next()) {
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
    EXPECT_EQ(i, itens.size());
    // Tax lines of A1: the exception's IRRF line, then ISS (no retained ISS, no INSS).
    QSqlQuery t = nDMConexao().Executar(QStringLiteral("select SEQNOTAIMPOSTO, TIPOIMPOSTO, CODIGOIMPOSTO, BASEIMPOSTO, VALORIMPOSTO from "
                                                       "SERVICONOTAIMPOSTO where NUMERONS = 1 order by SEQNOTAIMPOSTO"));
    // The first tax line has the code of the exception, 3280, in place of the office's IRRF code,
    // and its amount of 17.00.
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.value(1).toInt(), 3);
    EXPECT_EQ(t.value(2).toInt(), 3280);
    EXPECT_EQ(Decimal::fromVariant(t.value(4), 2), D("17.00"));
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.value(0).toInt(), 2);
    EXPECT_EQ(t.value(1).toInt(), 1);
    // A third line would mean that a tax without base and rate had been written.
    EXPECT_FALSE(t.next());
    // Receivables, the variable service marked billed, the fixed services recorded.
    EXPECT_EQ(Dec("select VALORCR from CONTARECEBER where NUMERODCTOCR = 'A1'"), D("1683.00"));
    // Client 20's contract falls due ten days after the base date, so 15/03 gives 25/03.
    EXPECT_EQ(QDate::fromString(Valor("select DATAVCTOCR from CONTARECEBER where NUMERODCTOCR = 'A2'").toString().left(10), Qt::ISODate),
              QDate(2024, 3, 25));
    EXPECT_EQ(Valor("select NUMERONS from SERVICOVARIAVEL").toInt(), 1);
    EXPECT_EQ(Valor("select SEQSERVNOTAITEM from SERVICOVARIAVEL").toInt(), 1);
    // The billed month is stored as its first day, so a base date of 15/03 is recorded as 01/03.
    EXPECT_EQ(Contar(QStringLiteral("SERVICOFIXOFATURADO"), QStringLiteral("COMPETENCIA = ?"), {QDate(2024, 3, 1)}), 4);
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgInformacao).contains(QStringLiteral("Clientes não inseridos (Falta configurar o Contrato do Cliente):  30")));
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgConfirmacao).contains(QStringLiteral("Concluído!")));
}

// An office in detail mode 0 is billed with the same merging as mode 1, and the user is told so by
// a warning.
TEST_F(GerarNotaTeste, ModoZeroFaturaComoModoUmEAvisa)
{
    Escritorio(1, {{"DETALHASERVICOSNF", 0}});
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    Variavel(1, 10, 1, QDate(2024, 3, 5), 1, "1", "100.00");
    Variavel(1, 10, 1, QDate(2024, 3, 6), 1, "1", "150.00");
    TDP* dp = Processo();
    // The fixed services are switched off and the variable ones on, so the two rows of March are
    // all there is to bill.
    dp->Param(QStringLiteral("pGerarValorServicoFixo")).SetAsString(QStringLiteral("0"));
    dp->Param(QStringLiteral("pGerarValoresServicoVariavel")).SetAsString(QStringLiteral("1"));
    dp->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
    dp->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
    ASSERT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTAITEM")), 1);
    // Both rows are of service 1 and become one line, 100.00 + 150.00 = 250.00.
    EXPECT_EQ(Dec("select VALORTOTALSERVNOTAITEM from SERVICONOTAITEM"), D("250.00"));
    // Each source row points to that same line. Leaving one unmarked would let a later run bill it
    // again.
    EXPECT_EQ(Contar(QStringLiteral("SERVICOVARIAVEL"), QStringLiteral("NUMERONS = 1 and SEQSERVNOTAITEM = 1")), 2);
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgAviso).contains(TDP::SMsgModoDetalheZero()));
}

// The cumulative IRRF is the tax on the day's whole base less what was withheld before. When more
// was withheld than is due, the difference is negative, and taking it from the net would add to
// it.
TEST_F(GerarNotaTeste, IrrfQueSairiaNegativoEhZeroENaoAumentaOLiquido)
{
    // The minimum is 0 so that the zero tax below comes from the negative amount and not from a
    // minimum that was not reached.
    Escritorio(1, {{"VALORMINIMOIMPFEDERAL", "0"}});
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    // An earlier invoice of the day withheld 20.00 on 300.00.
    InserirLinha(QStringLiteral("SERVICONOTA"), [] {
        QVariantMap v{{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 1}, {"CODIGOCLIENTE", 10}, {"DATAEMISSAONS", QDate(2024, 3, 15)},
                      {"DATABASENS", QDate(2024, 3, 15)}, {"VISTAPRAZO", 2}, {"CODIGOUSUARIO", 1},
                      {"DATAHORALCTO", QDateTime(QDate(2024, 3, 15), QTime(8, 0))}, {"ORIGEMDADO", 1}};
        // The amount and rate columns of the earlier invoice are all filled with zero. Its 300.00
        // and 20.00 stand in its tax line alone, which is therefore where the cumulative
        // calculation must read them.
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
    // Number 1 is taken by the earlier invoice, so the run has to start at 2.
    dp->Param(QStringLiteral("pNumeroInicialNota")).SetAsString(QStringLiteral("2"));
    ASSERT_TRUE(dp->ExecutarProcesso());
    // (300 + 100) x 1.5% - 20.00 = -14.00: nothing withheld, the net is the gross.
    EXPECT_EQ(NotaDec(1, 2, "VALORIRRF"), D("0.00"));
    EXPECT_EQ(NotaDec(1, 2, "VALORLIQUIDO"), D("100.00"));
    const QStringList avisos = dp->MsgTree().Textos(ntMsgAviso);
    // Exactly one warning is expected. It names the invoice by series and number and gives the
    // amount that was dropped, without its sign.
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_TRUE(avisos[0].contains(QStringLiteral("A 2")) && avisos[0].contains(QStringLiteral("14,00"))) << avisos[0].toStdString();
}

// A fixed service priced in another currency is converted with a quote, and a missing quote stops
// the run instead of billing the amount unconverted.
TEST_F(GerarNotaTeste, ServicoFixoEmMoedaEstrangeiraSempreConvertido)
{
    Escritorio(1);
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    InserirLinha(QStringLiteral("MOEDA"), {{"CODIGOMOEDA", 2}, {"NOMEMOEDA", "Dólar"}, {"TIPOCOTACAO", 2}});
    // The quote is dated 01/03 although the base date is 15/03. For this currency the lookup goes
    // to the first day of the month, as the date in the message further down confirms.
    InserirLinha(QStringLiteral("COTACAO"), {{"CODIGOMOEDA", 2}, {"DATACOTACAO", QDate(2024, 3, 1)}, {"VALORCOTACAO", "5.000000"}});
    // Valid from the base date itself.
    Fixo(1, 10, 1, "100.00", {{"CODIGOMOEDA", 2}, {"COMPETINICIALVALID", QDate(2024, 3, 15)}});
    ASSERT_TRUE(Processo()->ExecutarProcesso());
    // 100.00 at a quote of 5.000000 gives 500.00.
    EXPECT_EQ(NotaDec(1, 1, "VALORBRUTO"), D("500.00"));
    // Without the quote the run stops naming the currency and the date.
    nDMConexao().Executar(QStringLiteral("delete from COTACAO"));
    // A second office is used for the failing case, so its count of invoices is not touched by the
    // one just written.
    Escritorio(2);
    Contrato(2, 10);
    Fixo(2, 10, 1, "100.00", {{"CODIGOMOEDA", 2}});
    TDP* dp = Processo(2);
    EXPECT_FALSE(dp->ExecutarProcesso());
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgErro).contains(QStringLiteral("Não existe valor da cotação da moeda 2 no dia 01/03/2024")));
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CODIGOESCRIT = 2")), 0);
}

// ------------------------------------------------------------ the two other modes
TEST_F(GerarNotaTeste, FaturamentoPresumidoUsaOsServicosDoChamadorEEsvaziaOsDados)
{
    // In this mode the caller supplies the services in a dataset and passes its handle as a
    // parameter. The process bills those rows instead of reading the fixed and variable services
    // itself.
    Escritorio(1);
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    Fixo(1, 10, 1, "999.00");   // not billed in a presumed run
    // The dataset is built in memory with the columns the run reads. Amounts are decimals of two
    // places; the field types and names have to match what the process looks up by name.
    TnClientDataSet ds;
    ds.AddField(QStringLiteral("CODIGOESCRIT"), TnFieldType::Integer);
    ds.AddField(QStringLiteral("CODIGOCLIENTE"), TnFieldType::Integer);
    ds.AddField(QStringLiteral("CODIGOSERVICOESCRIT"), TnFieldType::Integer);
    for (const char* f : {"QTDADESERVVAR", "VALORUNITSERVVAR", "VALORTOTALSERVVAR"}) ds.AddField(QString::fromLatin1(f), TnFieldType::Decimal, 2, 18);
    ds.AddField(QStringLiteral("NOMECLIENTE"), TnFieldType::String, 100);
    ds.AddField(QStringLiteral("OBSERVSERVVAR"), TnFieldType::String, 50);
    ds.AddField(QStringLiteral("DATASERVVAR"), TnFieldType::Date);
    ds.AddField(QStringLiteral("SEQSERVVAR"), TnFieldType::Integer);
    ds.CreateDataSet();
    // Two rows of the same client and service, 120.00 and 80.00, must end on one invoice of
    // 200.00.
    for (const char* valor : {"120.00", "80.00"}) {
        ds.Append();
        ds.FieldByName(QStringLiteral("CODIGOESCRIT"))->SetValue(1);
        ds.FieldByName(QStringLiteral("CODIGOCLIENTE"))->SetValue(10);
        ds.FieldByName(QStringLiteral("CODIGOSERVICOESCRIT"))->SetValue(1);
        ds.FieldByName(QStringLiteral("QTDADESERVVAR"))->SetValue(QVariant::fromValue(D("1")));
        ds.FieldByName(QStringLiteral("VALORUNITSERVVAR"))->SetValue(QVariant::fromValue(D(valor)));
        ds.FieldByName(QStringLiteral("VALORTOTALSERVVAR"))->SetValue(QVariant::fromValue(D(valor)));
        ds.FieldByName(QStringLiteral("NOMECLIENTE"))->SetValue(QStringLiteral("Alfa"));
        ds.FieldByName(QStringLiteral("DATASERVVAR"))->SetValue(QDate(2024, 3, 15));
        ds.FieldByName(QStringLiteral("SEQSERVVAR"))->SetValue(1);
        ds.Post();
    }
    TDP* dp = Processo();
    bool ok = false;
    QString handle;
    {
        // The registration lasts as long as this object, so the run has to take place inside the
        // block. The handle text and the result are kept outside it to be checked after the
        // release.
        TTarvoHandleDataSet registro(&ds);
        handle = registro.Handle();
        dp->Param(QStringLiteral("pFatPresumido")).SetAsString(handle);
        dp->Param(QStringLiteral("pCliente")).SetAsString(QStringLiteral("10"));
        ok = dp->ExecutarProcesso();
    }
    ASSERT_TRUE(ok);
    // A released handle names nothing any more.
    EXPECT_EQ(TTarvoHandleDataSet::DataSet(handle), nullptr);
    EXPECT_EQ(NotaDec(1, 1, "VALORBRUTO"), D("200.00"));
    // The run records no fixed service as billed, since the 999.00 one was not part of it.
    EXPECT_EQ(Contar(QStringLiteral("SERVICOFIXOFATURADO")), 0);
    // After billing, the process empties the caller's dataset, so the same rows are not there to
    // be handed over twice.
    EXPECT_EQ(ds.RecordCount(), 0);
}

// Presumed billing end to end: the ticked variable services are billed, and
// only they leave the list.
TEST_F(GerarNotaTeste, FaturamentoPresumidoFaturaOsMarcadosETiraDaLista)
{
    // Here the screen that lists variable services drives the invoice process, in place of a
    // dataset built by the test.
    Escritorio(1);
    Servico(1, QStringLiteral("Honorários"));
    Servico(2, QStringLiteral("Consultoria"));
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    // The fractional quantity has to survive the way through the dataset to the invoice line,
    // where 1.50 is expected again.
    Variavel(1, 10, 1, QDate(2024, 3, 5), 1, "1.50", "150.00");
    Variavel(1, 10, 2, QDate(2024, 3, 6), 1, "1.00", "40.00");
    // The object is created by class name, as the program does it, so the cast may yield null and
    // is checked before use. The guard holds it for the rest of the test.
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPGerarFatPresumido")));
    auto* fp = dynamic_cast<TTarvoDPGerarFatPresumido*>(g.get());
    ASSERT_NE(fp, nullptr);
    fp->DepoisConfigurar(nullptr);
    fp->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
    // Setting the office and the client is what fills the list; both rows must be in it before one
    // can be ticked.
    fp->Param(QStringLiteral("pCodigoCliente")).SetAsString(QStringLiteral("10"));
    ASSERT_EQ(fp->Itens().size(), 2);
    fp->Marcar(0, true);
    // The first call does not bill. It prepares the invoice process, which is why DMGerarNota is
    // read after it and not before, and the second call further down does the billing.
    ASSERT_TRUE(fp->ExecutarProcesso());  // to the invoice sheet
    TDP* nota = fp->DMGerarNota();
    ASSERT_NE(nota, nullptr);
    // Test mode must be set before the second call; otherwise the offer to open a report would
    // follow the run and wait for an answer.
    nota->ModoTeste = true;
    auto p = [nota](const char* n, const QVariant& v) { nota->Param(QString::fromLatin1(n)).SetValue(v); };
    p("pDataBase", QDate(2024, 3, 15));
    p("pDataEmissao", QDate(2024, 3, 15));
    p("pSerie", "A");
    p("pNumeroInicialNota", "1");
    p("pDesconsidDataVcto", "0");
    p("pFormaPgto", "2");
    ASSERT_TRUE(fp->ExecutarProcesso());
    EXPECT_EQ(NotaDec(1, 1, "VALORBRUTO"), D("150.00"));
    EXPECT_EQ(Dec(QStringLiteral("select QTDADESERVNOTAITEM from SERVICONOTAITEM where CODIGOESCRIT = 1 and NUMERONS = 1")),
              D("1.50"));
    // The confirmation is looked for in the tree of the outer process, where the user is working,
    // not in that of the invoice process.
    EXPECT_TRUE(fp->MsgTree().Textos(ntMsgConfirmacao).contains(QStringLiteral("Concluído!")));
    // The billed service has gone from the list, and the one that was not ticked, service 2, stays
    // available for another run.
    ASSERT_EQ(fp->Itens().size(), 1);
    EXPECT_EQ(fp->Itens()[0].CodigoServicoEscrit, 2);
}

// The report runs the process by name and hands it its own handle, as the
// report layer does for every report.
TEST_F(GerarNotaTeste, ExecucaoParaRelatorioNaoGravaEMandaMensagensAoRelatorio)
{
    // The same process also feeds reports: it computes the invoices and keeps them in memory for
    // the caller without writing. The data holds two cases in which a report run may see more than
    // a billing run.
    Escritorio(1);
    Servico(1, QStringLiteral("Honorários"));
    Servico(2, QStringLiteral("Desconto"), {{"TIPOSERVICO", -1}});
    Cliente(10, QStringLiteral("Alfa"));
    Cliente(20, QStringLiteral("Beta"));
    Contrato(1, 10);
    Contrato(1, 20);
    Fixo(1, 10, 1, "100.00");
    Fixo(1, 10, 2, "150.00");   // bonus above the service
    Fixo(1, 20, 1, "300.00");
    // This row is already linked to invoice 77. A report of the period still has to show it.
    Variavel(1, 20, 1, QDate(2024, 3, 5), 1, "1", "50.00", {{"SERIENS", "A"}, {"NUMERONS", 77}});
    // The name of the report decides what happens to client 10, whose bonus of 150.00 exceeds its
    // 100.00. The first turn uses the one name that keeps such an invoice, the second any other
    // name.
    for (const bool conferencia : {true, false}) {
        TnrwReport rel;
        rel.NomeRelatorio = conferencia ? QStringLiteral("Relatorios\\HovanorConferenciaMovimento") : QStringLiteral("OutroRelatorio");
        rel.ProcessoClasse = QStringLiteral("TTarvoDPGerarNotaFiscal");
        for (const auto& [nome, valor] : std::vector<std::pair<const char*, QVariant>>{
                 {"pGerarValorServicoFixo", "1"}, {"pGerarValoresServicoVariavel", "1"}, {"pHonorarioBalanco", "0"},
                 {"pDataBase", QDate(2024, 3, 15)}, {"pDataEmissao", QDate(2024, 3, 15)}, {"pCodigoEscrit", "1"},
                 {"pSerie", "A"}, {"pNumeroInicialNota", "1"}, {"pDesconsidDataVcto", "0"}, {"pFormaPgto", "2"},
                 {"pDataInicial", QDate(2024, 3, 1)}, {"pDataFinal", QDate(2024, 3, 31)}})
            rel.SetParam(QString::fromLatin1(nome), valor);
        // A message is left in the report's list beforehand, so the check below can tell a cleared
        // list from one that was merely empty.
        rel.MsgMensagem(ntMsgInformacao, QStringLiteral("da execução anterior"));
        ASSERT_TRUE(rel.ExecutarProcesso());
        // The process is created by the report from the class name and taken from it here. FReport
        // points back to the report, which is how its messages find their way there.
        auto* dp = dynamic_cast<TDP*>(rel.Processo());
        ASSERT_NE(dp, nullptr);
        EXPECT_FALSE(dp->FEhProcesso);
        EXPECT_EQ(dp->FReport, &rel);
        // The report's message list is cleared at the start of the run.
        EXPECT_FALSE(rel.ListaMensagem().Textos(ntMsgInformacao).contains(QStringLiteral("da execução anterior")));
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA")), 0);
        EXPECT_EQ(Contar(QStringLiteral("SERVICOFIXOFATURADO")), 0);
        // The movement-conference report keeps the invoice whose bonus is above the service.
        EXPECT_EQ(dp->NotasGeradas().size(), conferencia ? 2u : 1u);
        // A variable service already billed is seen by a report run.
        Decimal bruto20;
        // Client 20 adds up to 300.00 of fixed service and the 50.00 already billed on invoice 77.
        for (const auto* n : dp->NotasGeradas())
            if (n->CodigoCliente == 20) bruto20 = n->ValorBruto;
        EXPECT_EQ(bruto20, D("350.00"));
        // Nothing is counted, numbered back or reported as generated.
        EXPECT_FALSE(dp->MsgTree().Textos(ntMsgInformacao).contains(QStringLiteral("Foram geradas 0 nota(s)")));
        // The starting number must not move, since a report run uses up no numbers.
        EXPECT_EQ(dp->Param(QStringLiteral("pNumeroInicialNota")).GetAsString(), QStringLiteral("1"));
    }
}

// A run that stops reports its error to the calling report, not to its own tree.
TEST_F(GerarNotaTeste, ErroDaExecucaoParaRelatorioVaiAoRelatorio)
{
    // The period is set backwards to make the run fail at once; the point of the test is where the
    // error message goes.
    Escritorio(1);
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    Fixo(1, 10, 1, "100.00");
    TnrwReport rel;
    TDP* dp = Processo();
    dp->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 31));
    dp->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 1));
    // A live report's handle in this parameter turns the run into a report run. The error goes to
    // the report's list and the process's own tree stays empty, so it is not shown in two places.
    dp->Param(QStringLiteral("pRelatorioProcesso")).SetAsString(rel.Handle());
    EXPECT_FALSE(dp->ExecutarProcesso());
    EXPECT_TRUE(rel.ListaMensagem().Textos(ntMsgErro).contains(TDP::SMsgDataInicialMaior()));
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgErro).isEmpty());
    // A handle of no live report: the process runs by itself.
    QString morto;
    {
        // The handle is taken from a report that ends with the block, which gives a well-formed
        // handle that no longer names anything.
        TnrwReport outro;
        morto = outro.Handle();
    }
    dp->Param(QStringLiteral("pRelatorioProcesso")).SetAsString(morto);
    EXPECT_FALSE(dp->ExecutarProcesso());
    // With a dead handle the same object goes back to being a process of its own, and the error
    // that the report received before now goes into its own tree.
    EXPECT_TRUE(dp->FEhProcesso);
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgErro).contains(TDP::SMsgDataInicialMaior()));
}

// ------------------------------------------------------------ panel
TEST_F(GerarNotaTeste, PainelPreencheDatasENumeroSeguinte)
{
    Escritorio(1);
    Cliente(10, QStringLiteral("Alfa"));
    // Invoice 5 of series A makes 6 the next free number, the value against which the typed
    // numbers are compared below.
    InserirLinha(QStringLiteral("SERVICONOTA"), [] {
        QVariantMap v{{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 5}, {"CODIGOCLIENTE", 10}, {"DATAEMISSAONS", QDate(2024, 3, 1)},
                      {"DATABASENS", QDate(2024, 3, 1)}, {"VISTAPRAZO", 2}, {"CODIGOUSUARIO", 1},
                      {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}, {"ORIGEMDADO", 1}};
        // The amounts and rates are filled with zeros because this invoice matters for its number
        // alone.
        for (const char* c : {"VALORBRUTO", "VALORSERVICO", "VALORBONIF", "VALORLIQUIDO", "BASEIRRF", "BASECSLL", "BASEPIS", "BASECOFINS",
                              "BASEISS", "BASEINSS", "BASEISSRETIDO", "VALORIRRF", "VALORCSLL", "VALORPIS", "VALORCOFINS", "VALORISS",
                              "VALORINSS", "VALORISSRETIDO", "ALIQIRRF", "ALIQCSLL", "ALIQPIS", "ALIQCOFINS", "ALIQISS", "ALIQINSS"})
            v.insert(QString::fromLatin1(c), "0");
        return v;
    }());
    TDP* dp = Processo();
    auto par = [dp](const char* n) -> TnParamItem& { return dp->Param(QString::fromLatin1(n)); };
    par("pDataBase").SetAsDate(QDate(2024, 3, 15));
    // Setting a parameter does not run its exit rule, so the test calls it by hand, as the panel
    // does when the user leaves the field.
    dp->npqPowerParamParamExit(QStringLiteral("pDataBase"));
    EXPECT_EQ(par("pPeriodoBase").GetAsString(), QStringLiteral("Março/2024"));
    EXPECT_EQ(par("pDataEmissao").GetAsDate(), QDate(2024, 3, 15));
    // Clearing the base date must clear the two values derived from it; keeping the old ones would
    // leave a period and an issue date that no longer match.
    par("pDataBase").SetValue(QVariant());
    dp->npqPowerParamParamExit(QStringLiteral("pDataBase"));
    EXPECT_TRUE(par("pPeriodoBase").IsNull());
    EXPECT_TRUE(par("pDataEmissao").IsNull());
    par("pDataInicial").SetAsDate(QDate(2024, 2, 3));
    dp->npqPowerParamParamExit(QStringLiteral("pDataInicial"));
    // The end of the period is filled with the last day of the start's month, which in a leap year
    // is 29/02.
    EXPECT_EQ(par("pDataFinal").GetAsDate(), QDate(2024, 2, 29));
    // Below the next free number: silently the next free one (6).
    par("pNumeroInicialNota").SetAsString(QStringLiteral("2"));
    dp->npqPowerParamParamExit(QStringLiteral("pNumeroInicialNota"));
    EXPECT_EQ(par("pNumeroInicialNota").GetAsString(), QStringLiteral("6"));
    // Above it: the question; "Sim" takes the next free one, "Não" keeps the typed one.
    Dlg().Responder(0);
    par("pNumeroInicialNota").SetAsString(QStringLiteral("9"));
    dp->npqPowerParamParamExit(QStringLiteral("pNumeroInicialNota"));
    EXPECT_EQ(par("pNumeroInicialNota").GetAsString(), QStringLiteral("6"));
    Dlg().Responder(1);
    par("pNumeroInicialNota").SetAsString(QStringLiteral("9"));
    dp->npqPowerParamParamExit(QStringLiteral("pNumeroInicialNota"));
    EXPECT_EQ(par("pNumeroInicialNota").GetAsString(), QStringLiteral("9"));
    // Two questions for three typed numbers: the one below the next free number was corrected
    // without asking.
    EXPECT_EQ(Dlg().Perguntas.size(), 2);
    // The same series in another case keeps the number.
    par("pSerie").SetAsString(QStringLiteral("a"));
    EXPECT_EQ(par("pNumeroInicialNota").GetAsString(), QStringLiteral("9"));
    // Cash payment asks for the cash account and plan; credit for the due-date rule.
    par("pFormaPgto").SetAsString(QStringLiteral("1"));
    EXPECT_TRUE(par("pCodigoCaixaConta").Required);
    EXPECT_FALSE(par("pDesconsidDataVcto").Required);
    par("pFormaPgto").SetAsString(QStringLiteral("2"));
    EXPECT_FALSE(par("pCodigoCaixaConta").Required);
    EXPECT_TRUE(par("pDesconsidDataVcto").Required);
}

// The cash remark may hold field names in brackets, which are replaced from the invoice. One that
// is not known stops the run before anything is written, even when others in the same text are
// valid.
TEST_F(GerarNotaTeste, ObservacaoCaixaComCampoDesconhecidoParaSemGravar)
{
    Escritorio(1);
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    Fixo(1, 10, 1, "100.00");
    TDP* dp = Processo();
    // The remark is used for the cash entry, so the invoice is set as paid at once, which in turn
    // needs a cash account and a plan.
    dp->Param(QStringLiteral("pFormaPgto")).SetAsString(QStringLiteral("1"));
    dp->Param(QStringLiteral("pCodigoCaixaConta")).SetAsString(QStringLiteral("1"));
    dp->Param(QStringLiteral("pCodigoCaixaPlano")).SetAsString(QStringLiteral("1"));
    dp->Param(QStringLiteral("pObservacaoCaixa")).SetAsString(QStringLiteral("Nota [NUMERONS] de [OUTRO]"));
    EXPECT_FALSE(dp->ExecutarProcesso());
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgErro).contains(QStringLiteral("Campo Observação Caixa não encontrou o campo desejado!")));
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA")), 0);
    // The same process object is corrected and run again; the failed run must have left nothing
    // behind that would hinder it.
    dp->Param(QStringLiteral("pObservacaoCaixa")).SetAsString(QStringLiteral("Pago [CODIGOCLIENTE] - [NOMEFANTASIA]"));
    // Its receipt: cash account 1 on plan 1101, the service on plan 3101.
    for (int conta : {1101, 3101})
        InserirLinha(QStringLiteral("DOVRACONTA"), {{"CODIGOCONTA", conta}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", QString::number(conta)},
                                                    {"DESCRCONTA", "Conta"}, {"NATURSALDO", 1}});
    InserirLinha(QStringLiteral("CAIXACONTA"), {{"CODIGOCAIXACONTA", 1}, {"DESCRCAIXACONTA", "Caixa"}, {"CODIGOCAIXAPLANO", 1101},
                                                {"TAXAMULTACONTA", "0"}, {"TAXAJUROCONTA", "0"}, {"TARIFABANCARIA", "0"}});
    // The service needs the plan account that takes the other side of the cash entry. With one
    // service in the table the update needs no condition.
    ExecutarOutroDesktop(QStringLiteral("update SERVICOESCRIT set CODIGOCAIXAPLANO = 3101"));
    ASSERT_TRUE(dp->ExecutarProcesso());
    // Paid at once: no receivable; the cash account only under accrual accounting.
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA")), 1);
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER")), 0);
    EXPECT_TRUE(Valor("select CODIGOCAIXACONTA from SERVICONOTA").isNull());
    // The client's code fills the first field. The trade name is empty here, and the blank that
    // would end the text is cut off, which leaves "Pago 10 -".
    EXPECT_EQ(Valor("select HISTORICOCAIXA from DOVRACAIXA where CODIGOCONTA = 1101").toString(), QStringLiteral("Pago 10 -"));
}

// ------------------------------------------------------------ head office and branch
// With RETENCOESFIN 2 the legal-entity clients whose federal ids share their
// first 10 characters withhold IRRF on their joined bases.
TEST_F(GerarNotaTeste, MatrizEFilialJuntamAsBasesDoIrrf)
{
    // Three clients of the legal-entity type: 10 and 20 share the start of their ids and 30 does
    // not. The ten characters compared are the first eight digits with their two dots, so the ids
    // are stored with punctuation.
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Matriz"), {{"TIPOINSCR", 2}, {"INSCRFEDERAL", "12.345.678/0001-95"}});
    Cliente(20, QStringLiteral("Filial"), {{"TIPOINSCR", 2}, {"INSCRFEDERAL", "12.345.678/0002-76"}});
    Cliente(30, QStringLiteral("Outra"), {{"TIPOINSCR", 2}, {"INSCRFEDERAL", "98.765.432/0001-10"}});
    // The option applies to the whole program rather than to an office, so it is set before each
    // run. Value 2 is tried in office 1 and value 1 in office 2, on the same amounts.
    for (const int retencoes : {2, 1}) {
        const int e = retencoes == 2 ? 1 : 2;
        Opcoes({{"RETENCOESFIN", retencoes}});
        Escritorio(e, {{"VALORMINIMOIMPFEDERAL", "10.00"}});
        for (int c : {10, 20, 30}) Contrato(e, c);
        Fixo(e, 10, 1, "600.00");
        Fixo(e, 20, 1, "500.00");
        Fixo(e, 30, 1, "500.00");
        TDP* dp = Processo(e);
        ASSERT_TRUE(dp->ExecutarProcesso()) << retencoes;
        std::vector<std::pair<int, int>> pares;
        // The pairs are kept in both directions, 10 with 20 and 20 with 10, so each side can find
        // the other whichever is computed first. Client 30 has no partner and no pair.
        for (const auto& m : dp->cdsMatrizFilial) pares.emplace_back(m.ClienteOrigem, m.ClienteOldFil);
        using Pares = std::vector<std::pair<int, int>>;
        const Pares esperados = retencoes == 2 ? Pares{{10, 20}, {20, 10}} : Pares{};
        EXPECT_EQ(pares, esperados) << retencoes;
        // 600.00 x 1.5% = 9.00 and 500.00 x 1.5% = 7.50 are below the minimum of
        // 10.00; joined, the branch withholds on 1,100.00: 16.50.
        EXPECT_EQ(NotaDec(e, 1, "VALORIRRF"), D("0.00"));
        EXPECT_EQ(NotaDec(e, 2, "VALORIRRF"), retencoes == 2 ? D("16.50") : D("0.00")) << retencoes;
        // The head office's invoice comes first and stays below the minimum, so the branch bears
        // the whole tax: 500.00 - 16.50 = 483.50.
        EXPECT_EQ(NotaDec(e, 2, "VALORLIQUIDO"), retencoes == 2 ? D("483.50") : D("500.00")) << retencoes;
        EXPECT_EQ(NotaDec(e, 3, "VALORIRRF"), D("0.00"));
        // The branch's invoice 2 is linked to invoice 1, the one whose base it used. Without the
        // option there is no shared base and no link.
        EXPECT_EQ(Vinculos(e, 2, 3), retencoes == 2 ? QStringList{"1"} : QStringList{}) << retencoes;
        EXPECT_TRUE(Vinculos(e, 3, 3).isEmpty());
    }
}

// ------------------------------------------------------------ INSS and ISS exceptions
TEST_F(GerarNotaTeste, ExcecoesDeInssEIssDaoBasesAliquotasELinhasProprias)
{
    // IRRF is set to 0 so that the net shows INSS and retained ISS alone. The office's own 11% for
    // INSS must give way to the exception, while its 2% for ISS is used as the fallback rate.
    Escritorio(1, {{"ALIQIRRF", "0"}, {"ALIQINSS", "11.00"}, {"CODIGOIMPOSTOINSS", 2631}, {"VARIACAOIMPOSTOINSS", 1},
                   {"ALIQISS", "2.0000"}, {"CODIGOIMPOSTOISS", 1}, {"VARIACAOIMPOSTOISS", 1}});
    Servico(1, QStringLiteral("Contabilidade"), {{"INSS", "1"}, {"ISS", "1"}, {"CODIGOMUNICIPAL", "0101"}});
    Servico(2, QStringLiteral("Folha"), {{"INSS", "1"}, {"ISS", "1"}, {"CODIGOMUNICIPAL", "0101"}});
    Cliente(10, QStringLiteral("Alfa"));
    Cliente(20, QStringLiteral("Beta"));
    Contrato(1, 10);
    // INSS is off for client 20, which leaves it with the ISS exception alone.
    Contrato(1, 20, {{"INSS", "0"}});
    // INSS exception 7 at 3.5%: service 1 adds to its base, service 2 subtracts.
    InserirLinha(QStringLiteral("EXCECAOINSS"), {{"CODIGOEXCECAOINSS", 7}, {"CODIGOIMPOSTO", 1162}, {"VARIACAOIMPOSTO", 1},
                                                 {"DESCREXCECAOINSS", "Cessão de mão de obra"}, {"ALIQINSS", "3.50"}});
    InserirLinha(QStringLiteral("EXCECAOINSSSERVICOESCRIT"), {{"CODIGOEXCECAOINSS", 7}, {"CODIGOSERVICOESCRIT", 1}, {"BASEINSS", 1}});
    // The sign in BASEINSS decides how a service enters the base. With -1 the 200.00 of service 2
    // is taken off, not left out.
    InserirLinha(QStringLiteral("EXCECAOINSSSERVICOESCRIT"), {{"CODIGOEXCECAOINSS", 7}, {"CODIGOSERVICOESCRIT", 2}, {"BASEINSS", -1}});
    InserirLinha(QStringLiteral("SERVICOCONTRATOEXCECAOINSS"), {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"CODIGOEXCECAOINSS", 7}});
    // ISS exceptions at 5% with a minimum of 100.00: 5 retained, the office's rate below the
    // minimum, imposing code 0107; 6 normal, zero below the minimum.
    auto excecaoIss = [](int codigo, const char* normalRetido, int cfgMinimo) {
        InserirLinha(QStringLiteral("EXCECAOISS"), {{"CODIGOEXCECAOISS", codigo}, {"DESCREXCECAOISS", QStringLiteral("ISS %1").arg(codigo)},
                                                    {"SIGLAESTADO", "SP"}, {"CODIGOMUNIC", 1}, {"CODIGOIMPOSTO", 5550 + codigo},
                                                    {"VARIACAOIMPOSTO", 2}, {"ALIQISS", "5.0000"}, {"NORMALRETIDO", normalRetido},
                                                    {"CFGVALORMINIMOISSRETIDO", cfgMinimo}, {"VALORMINIMOISSRETIDO", "100.00"},
                                                    {"CODIGOMUNICIPAL", "0107"}});
        for (int s : {1, 2})
            InserirLinha(QStringLiteral("EXCECAOISSSERVICOESCRIT"), {{"CODIGOEXCECAOISS", codigo}, {"CODIGOSERVICOESCRIT", s}, {"BASEISS", 1}});
    };
    excecaoIss(5, "2", 1);
    excecaoIss(6, "1", 0);
    InserirLinha(QStringLiteral("SERVICOCONTRATOEXCECAOISS"), {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"CODIGOEXCECAOISS", 5}});
    InserirLinha(QStringLiteral("SERVICOCONTRATOEXCECAOISS"), {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 20}, {"CODIGOEXCECAOISS", 6}});
    Fixo(1, 10, 1, "1000.00");
    Fixo(1, 10, 2, "200.00");
    Fixo(1, 20, 1, "1000.00");
    ASSERT_TRUE(Processo()->ExecutarProcesso());
    // Client 10: INSS base 1000 - 200 = 800 at 3.5% = 28.00; retained ISS 5% of
    // 1,200.00 = 60.00 is below 100.00, so the office's 2% gives 24.00.
    struct Nota { int numero; const char* baseInss; const char* inss; const char* aliqInss; const char* baseIss; const char* iss;
                  const char* aliqIss; const char* baseRet; const char* ret; const char* aliqRet; const char* liquido; };
    // Client 10's net is 1200.00 - 28.00 - 24.00 = 1148.00, and its normal ISS columns are zero
    // because the tax is retained. Client 20's ISS of 50.00 is below the minimum of 100.00 and
    // becomes 0.00, while its base and its rate of 5% are kept.
    for (const Nota& n : {Nota{1, "800.00", "28.00", "3.50", "0.00", "0.00", "0.0000", "1200.00", "24.00", "2.0000", "1148.00"},
                          Nota{2, "0.00", "0.00", "0.00", "1000.00", "0.00", "5.0000", "0.00", "0.00", "0.0000", "1000.00"}}) {
        EXPECT_EQ(NotaDec(1, n.numero, "BASEINSS"), D(n.baseInss)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "VALORINSS"), D(n.inss)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "ALIQINSS"), D(n.aliqInss)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "BASEISS"), D(n.baseIss)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "VALORISS"), D(n.iss)) << n.numero;
        // The ISS rates are read to four decimals, the precision at which they are expected.
        EXPECT_EQ(Decimal::fromVariant(Valor("select ALIQISS from SERVICONOTA where CODIGOESCRIT = 1 and NUMERONS = ?", {n.numero}), 4),
                  D(n.aliqIss)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "BASEISSRETIDO"), D(n.baseRet)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "VALORISSRETIDO"), D(n.ret)) << n.numero;
        EXPECT_EQ(Decimal::fromVariant(Valor("select ALIQISSRETIDO from SERVICONOTA where CODIGOESCRIT = 1 and NUMERONS = ?", {n.numero}), 4),
                  D(n.aliqRet)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "VALORLIQUIDO"), D(n.liquido)) << n.numero;
    }
    // The exceptions' lines carry their own codes and rates; a line with base and
    // rate is written with a value of 0.
    ConferirImpostos(1, 1, {{2, 5555, "1200.00", "24.00", "5.0000"}, {8, 1162, "800.00", "28.00", "3.5000"}});
    ConferirImpostos(1, 2, {{1, 5556, "1000.00", "0.00", "5.0000"}});
    // The ISS exception imposes its municipal code on the lines.
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTAITEM"), QStringLiteral("CODIGOMUNICIPAL = '0107'")), 3);
}

// Where a client has exceptions, each service tested must lead to one of them. None or two leaves
// the rate undecided, and the run stops with a message instead of choosing.
TEST_F(GerarNotaTeste, ServicoForaDasExcecoesOuEmDuasParaSemGravar)
{
    Servico(1, QStringLiteral("Contabilidade"));
    Servico(2, QStringLiteral("Folha"));
    Cliente(10, QStringLiteral("Alfa"));
    InserirLinha(QStringLiteral("EXCECAOINSS"), {{"CODIGOEXCECAOINSS", 7}, {"CODIGOIMPOSTO", 1162}, {"VARIACAOIMPOSTO", 1},
                                                 {"DESCREXCECAOINSS", "Cessão"}, {"ALIQINSS", "3.50"}});
    InserirLinha(QStringLiteral("EXCECAOINSSSERVICOESCRIT"), {{"CODIGOEXCECAOINSS", 7}, {"CODIGOSERVICOESCRIT", 1}, {"BASEINSS", 1}});
    // Both exceptions contain service 1. This is no conflict by itself; it becomes one when a
    // client is linked to both, as in office 2.
    for (int codigo : {5, 8}) {
        InserirLinha(QStringLiteral("EXCECAOISS"), {{"CODIGOEXCECAOISS", codigo}, {"DESCREXCECAOISS", "ISS"}, {"SIGLAESTADO", "SP"},
                                                    {"CODIGOMUNIC", 1}, {"CODIGOIMPOSTO", 1}, {"VARIACAOIMPOSTO", 1}, {"ALIQISS", "5.0000"},
                                                    {"NORMALRETIDO", "1"}, {"CFGVALORMINIMOISSRETIDO", 0}, {"VALORMINIMOISSRETIDO", "0"}});
        InserirLinha(QStringLiteral("EXCECAOISSSERVICOESCRIT"), {{"CODIGOEXCECAOISS", codigo}, {"CODIGOSERVICOESCRIT", 1}, {"BASEISS", 1}});
    }
    // Office 1: service 2 is in no INSS exception of the client; office 2:
    // service 1 is in two ISS exceptions of the client.
    Escritorio(1);
    Contrato(1, 10);
    InserirLinha(QStringLiteral("SERVICOCONTRATOEXCECAOINSS"), {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"CODIGOEXCECAOINSS", 7}});
    Fixo(1, 10, 1, "100.00");
    // Service 1 is found in exception 7, so it is this second service that makes the run of office
    // 1 fail.
    Fixo(1, 10, 2, "100.00");
    Escritorio(2);
    Contrato(2, 10);
    for (int codigo : {5, 8})
        InserirLinha(QStringLiteral("SERVICOCONTRATOEXCECAOISS"), {{"CODIGOESCRIT", 2}, {"CODIGOCLIENTE", 10}, {"CODIGOEXCECAOISS", codigo}});
    Fixo(2, 10, 1, "100.00");
    const std::vector<std::pair<int, QString>> casos{
        {1, QStringLiteral("Cliente 0010: não tem o serviço 2 configurado em nenhuma das exceções INSS.")},
        {2, QStringLiteral("Cliente 0010: tem o serviço 1 configurado nas exceções ISS 5 e 8.")}};
    for (const auto& [e, mensagem] : casos) {
        TDP* dp = Processo(e);
        EXPECT_FALSE(dp->ExecutarProcesso()) << e;
        // The whole list is compared, so the message must be there and must be the only error.
        EXPECT_EQ(dp->MsgTree().Textos(ntMsgErro), QStringList{mensagem}) << e;
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA")), 0);
    }
}

// ------------------------------------------------------------ retained ISS of 137/SC
TEST_F(GerarNotaTeste, IssRetidoDoMunicipioAbaixoDoMinimoViraIssNormal)
{
    // The rule needs the establishment and the client in municipality 137 of SC. IRRF is 0 so that
    // the net shows the retained ISS alone.
    Escritorio(1, {{"ALIQIRRF", "0"}, {"ALIQISS", "2.0000"}, {"CODIGOIMPOSTOISS", 1}, {"VARIACAOIMPOSTOISS", 1}});
    Estabelecimento(1, QStringLiteral("SC"), 137);
    // The minimum of 15.00 belongs to the municipality's own record and not to the office or to an
    // exception.
    InserirLinha(QStringLiteral("MUNICIPIO"), {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 137}, {"NOMEMUNIC", "Município 137"},
                                               {"VALORMINISSRETIDO", "15.00"}});
    Servico(1, QStringLiteral("Contabilidade"), {{"ISS", "1"}});
    Cliente(10, QStringLiteral("Alfa"), {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 137}});
    Cliente(20, QStringLiteral("Beta"), {{"SIGLAESTADO", "sc"}, {"CODIGOMUNIC", 137}});
    Cliente(30, QStringLiteral("Gama"), {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 100}});
    for (int c : {10, 20, 30}) Contrato(1, c);
    Fixo(1, 10, 1, "1000.00");
    Fixo(1, 20, 1, "500.00");
    Fixo(1, 30, 1, "1000.00");
    ASSERT_TRUE(Processo()->ExecutarProcesso());
    // 10: 2% of 1,000.00 = 20.00 withheld; 20: 10.00 is below 15.00 and becomes
    // normal ISS on its base; 30 (another municipality): normal ISS, not deducted.
    struct Nota { int numero; const char* baseIss; const char* iss; const char* baseRet; const char* ret; const char* liquido; };
    // Retained and normal ISS exclude each other: the base and the amount stand in one pair of
    // columns and the other pair is zero. Only the retained tax lowers the net.
    for (const Nota& n : {Nota{1, "0.00", "0.00", "1000.00", "20.00", "980.00"}, Nota{2, "500.00", "10.00", "0.00", "0.00", "500.00"},
                          Nota{3, "1000.00", "20.00", "0.00", "0.00", "1000.00"}}) {
        EXPECT_EQ(NotaDec(1, n.numero, "BASEISS"), D(n.baseIss)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "VALORISS"), D(n.iss)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "BASEISSRETIDO"), D(n.baseRet)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "VALORISSRETIDO"), D(n.ret)) << n.numero;
        EXPECT_EQ(NotaDec(1, n.numero, "VALORLIQUIDO"), D(n.liquido)) << n.numero;
    }
    ConferirImpostos(1, 1, {{2, 1, "1000.00", "20.00", "2.0000"}});
    // The tax line changes its type along with the tax, from 2 for retained to 1 for normal, and
    // keeps the same code, base and rate.
    ConferirImpostos(1, 2, {{1, 1, "500.00", "10.00", "2.0000"}});
    // The receivable of client 10 is what remains after the retained ISS, 1000.00 - 20.00.
    EXPECT_EQ(Dec("select VALORCR from CONTARECEBER where NUMERODCTOCR = 'A1'"), D("980.00"));
}

// ------------------------------------------------------------ NFS-e systems
// System 51 keeps the nature of operation in line with the place of service;
// system 82 puts the service's federal activity on the line and no CNAE on
// the complement, which other systems take from the establishment.
TEST_F(GerarNotaTeste, ComplementoDaNotaSegueORegraDoSistema)
{
    Servico(1, QStringLiteral("Contabilidade"), {{"CODIGOMUNICIPAL", "0101"}, {"CODIGOATIVFEDERAL", "6920-6/01"}});
    Cliente(10, QStringLiteral("Local"), {{"SIGLAESTADO", "SP"}, {"CODIGOMUNIC", 100}});
    Cliente(20, QStringLiteral("De fora"), {{"SIGLAESTADO", "RJ"}, {"CODIGOMUNIC", 5}});
    struct Caso { int escrit; int sistema; int natureza; };
    // System 51 is tried with a nature that fits an away service, 61, and one that fits a home
    // service, 52, so each of them is right for one client and must be changed for the other. For
    // systems 82 and 5 the nature 1 has to pass unchanged.
    for (const Caso& c : {Caso{1, 51, 61}, Caso{2, 51, 52}, Caso{3, 82, 1}, Caso{4, 5, 1}}) {
        Escritorio(c.escrit, {{"NATUREZAOPERACAO", c.natureza}}, c.sistema);
        Estabelecimento(c.escrit, QStringLiteral("SP"), 100, QStringLiteral("6820-1/02"));
        // The contract tells where the service is rendered: "E" takes the state and municipality
        // of the establishment, "C" those of the client.
        Contrato(c.escrit, 10, {{"LOCALPRESTACAOSERVICO", "E"}});
        Contrato(c.escrit, 20, {{"LOCALPRESTACAOSERVICO", "C"}});
        Fixo(c.escrit, 10, 1, "100.00");
        Fixo(c.escrit, 20, 1, "100.00");
        ASSERT_TRUE(Processo(c.escrit)->ExecutarProcesso()) << c.escrit;
    }
    struct Complemento { int escrit; int numero; int natureza; const char* uf; int municipio; int cnae; const char* atividadeItem; };
    // Within system 51 the nature changes in its first digit and keeps its second: 61 and 51 form
    // a pair, as do 52 and 62. The activity 6820-1/02 is expected as the number 6820102, digits
    // only.
    const std::vector<Complemento> esperados{
        {1, 1, 51, "SP", 100, 6820102, ""}, {1, 2, 61, "RJ", 5, 6820102, ""},   // 61 at home becomes 51
        {2, 1, 52, "SP", 100, 6820102, ""}, {2, 2, 62, "RJ", 5, 6820102, ""},   // 52 away becomes 62
        {3, 1, 1, "SP", 100, 0, "6920-6/01"}, {3, 2, 1, "RJ", 5, 0, "6920-6/01"},
        {4, 1, 1, "SP", 100, 6820102, ""}, {4, 2, 1, "RJ", 5, 6820102, ""}};
    for (const Complemento& e : esperados) {
        // The join gives one row because each of these invoices has a single line. Where no
        // federal activity was written, coalesce turns it into an empty text that can be compared.
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select c.NATUREZAOPERACAO, c.SIGLAESTADOLOCALPREST, c.CODIGOMUNICLOCALPREST, "
                                                           "c.CODIGOCNAESERVICO, coalesce(i.CODIGOATIVFEDERAL, '') from SERVICONOTACOMPLEM c "
                                                           "join SERVICONOTAITEM i on i.CODIGOESCRIT = c.CODIGOESCRIT and i.SERIENS = "
                                                           "c.SERIENS and i.NUMERONS = c.NUMERONS where c.CODIGOESCRIT = ? and c.NUMERONS = ?"),
                                            {e.escrit, e.numero});
        ASSERT_TRUE(q.next()) << e.escrit << '/' << e.numero;
        EXPECT_EQ(q.value(0).toInt(), e.natureza) << e.escrit << '/' << e.numero;
        // The state is trimmed before comparing, so padding in the column makes no difference.
        EXPECT_EQ(q.value(1).toString().trimmed(), QString::fromLatin1(e.uf)) << e.escrit << '/' << e.numero;
        EXPECT_EQ(q.value(2).toInt(), e.municipio) << e.escrit << '/' << e.numero;
        // A null column also reads as 0 here, so the 0 expected for system 82 stands for no
        // activity code, however it is stored.
        EXPECT_EQ(q.value(3).toInt(), e.cnae) << e.escrit << '/' << e.numero;
        EXPECT_EQ(q.value(4).toString(), QString::fromLatin1(e.atividadeItem)) << e.escrit << '/' << e.numero;
    }
}

// System 21: a tax situation that is a whole number belongs to issue dates
// before 23/02/2015, one that is not to dates from it on.
TEST_F(GerarNotaTeste, SituacaoTributariaDoSistema21ConfereComADataDeEmissao)
{
    Servico(1, QStringLiteral("Contabilidade"), {{"CODIGOMUNICIPAL", "0101"}});
    Cliente(10, QStringLiteral("Alfa"));
    struct Caso { int escrit; const char* situacao; QDate emissao; QString erro; };
    // Both kinds of situation are tried on both sides of the limit. A date wrong for its kind
    // gives a message saying on which side of 23/02/2015 the issue date lies and quoting that
    // limit.
    const std::vector<Caso> casos{
        {1, "T", QDate(2024, 3, 15), QString()},
        {2, "1", QDate(2024, 3, 15), TDP::TarvoSSituacaoRPSInvalidaSaoPauloSP().arg(QStringLiteral("posterior ou igual"),
                                                                                     QStringLiteral("23/02/2015"), QStringLiteral("2"))},
        {3, "1", QDate(2015, 2, 20), QString()},
        {4, "T", QDate(2015, 2, 20), TDP::TarvoSSituacaoRPSInvalidaSaoPauloSP().arg(QStringLiteral("anterior"), QStringLiteral("23/02/2015"),
                                                                                     QStringLiteral("1"))}};
    for (const Caso& c : casos) {
        Escritorio(c.escrit, {{"SITUACAOTRIBUTARIAIPM", c.situacao}}, 21);
        Contrato(c.escrit, 10);
        // The service is valid from 01/01/2015, because two of the cases bill in February 2015 and
        // would otherwise find nothing to invoice.
        Fixo(c.escrit, 10, 1, "100.00", {{"COMPETINICIALVALID", QDate(2015, 1, 1)}});
        TDP* dp = Processo(c.escrit, c.emissao);
        // An empty expected text means the run must succeed, so one comparison covers both
        // outcomes. The count of invoices follows the same rule.
        EXPECT_EQ(dp->ExecutarProcesso(), c.erro.isEmpty()) << c.escrit;
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CODIGOESCRIT = ?"), {c.escrit}), c.erro.isEmpty() ? 1 : 0) << c.escrit;
        if (!c.erro.isEmpty()) {
            EXPECT_EQ(dp->MsgTree().Textos(ntMsgErro), QStringList{c.erro}) << c.escrit;
        }
    }
}

// System 41 cuts the ISS to cents (12.345 gives 12.34); any other rounds it.
// System 18 needs "activity | CNAE" in every municipal code.
TEST_F(GerarNotaTeste, IssDoSistema41ECodigoMunicipalDoSistema18)
{
    // Service 1 already has the form that system 18 asks for and service 2 does not, so the
    // failure further down can name service 2 alone.
    Servico(1, QStringLiteral("Contabilidade"), {{"ISS", "1"}, {"CODIGOMUNICIPAL", "0101|6920601"}});
    Servico(2, QStringLiteral("Folha"), {{"ISS", "1"}, {"CODIGOMUNICIPAL", "0102"}});
    Cliente(10, QStringLiteral("Alfa"));
    const QVariantMap iss{{"ALIQIRRF", "0"}, {"ALIQISS", "5.0000"}, {"CODIGOIMPOSTOISS", 1}, {"VARIACAOIMPOSTOISS", 1}};
    for (const auto& [e, sistema] : std::vector<std::pair<int, int>>{{1, 41}, {2, 5}}) {
        Escritorio(e, iss, sistema);
        Contrato(e, 10);
        // The amount is chosen so that 5% ends exactly on half a cent, where cutting and rounding
        // give different results.
        Fixo(e, 10, 1, "246.90");
        ASSERT_TRUE(Processo(e)->ExecutarProcesso()) << sistema;
    }
    // 246.90 x 5% = 12.345
    EXPECT_EQ(NotaDec(1, 1, "VALORISS"), D("12.34"));
    EXPECT_EQ(NotaDec(2, 1, "VALORISS"), D("12.35"));
    // The tax line has to carry the same cut amount as the invoice, or the two would differ by one
    // cent.
    ConferirImpostos(1, 1, {{1, 1, "246.90", "12.34", "5.0000"}});
    // System 18: one invoice for both codes, but a code without "|" stops the run.
    Escritorio(3, iss, 18);
    Contrato(3, 10);
    Fixo(3, 10, 1, "100.00");
    Fixo(3, 10, 2, "100.00");
    TDP* dp = Processo(3);
    // The code is checked for each service before writing, so one bad code keeps the whole invoice
    // from being made.
    EXPECT_FALSE(dp->ExecutarProcesso());
    EXPECT_EQ(dp->MsgTree().Textos(ntMsgErro),
              QStringList{QStringLiteral("Serviço 0002: deve possuir um código municipal com o seguinte formato: Código Atividade | Identificador CNAE")});
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CODIGOESCRIT = 3")), 0);
    nDMConexao().Executar(QStringLiteral("update SERVICOESCRIT set CODIGOMUNICIPAL = '0102|6920601' where CODIGOSERVICOESCRIT = 2"));
    ASSERT_TRUE(Processo(3)->ExecutarProcesso());
    // Once both codes have the right form the two services share one invoice of two lines. System
    // 18 does not split by municipal code as system 5 does.
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CODIGOESCRIT = 3")), 1);
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTAITEM"), QStringLiteral("CODIGOESCRIT = 3")), 2);
}

// ------------------------------------------------------------ cumulative options
// With the options at 2 the reference date of an invoice on credit is its due
// date: an earlier invoice whose receivable falls due that day (its share of
// the bases on the receivable) enters the cumulative IRRF and PIS/COFINS/CSLL.
TEST_F(GerarNotaTeste, OpcoesAcumuladasPeloVencimentoSomamNotasDoMesmoVencimento)
{
    // Both options are set before the offices run. What is then compared is the due date of the
    // new invoice with that of the receivable of the earlier one, and the offices differ by one
    // day there.
    Opcoes({{"VENCIMENTOIRRF", 2}, {"VENCIMENTOPISCOFINSCSLL", 2}});
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    // The minimum for IRRF and the limit for the other three taxes are both above what a base of
    // 400.00 yields, so tax appears only where the earlier invoice is added.
    const QVariantMap cfg{{"VALORMINIMOIMPFEDERAL", "10.00"}, {"ALIQPIS", "0.65"}, {"ALIQCOFINS", "3.00"}, {"ALIQCSLL", "1.00"},
                          {"LIMITEPISCONFINSCSLL", "20.00"}, {"CODIGOIMPOSTOPIS", 5979}, {"VARIACAOIMPOSTOPIS", 1},
                          {"CODIGOIMPOSTOCOFINS", 5960}, {"VARIACAOIMPOSTOCOFINS", 1}, {"CODIGOIMPOSTOCSLL", 5987},
                          {"VARIACAOIMPOSTOCSLL", 1}};
    for (int e : {1, 2}) {
        Escritorio(e, cfg);
        Contrato(e, 10);   // due 10 days after the base date: 25/03/2024
        Fixo(e, 10, 1, "400.00");
        // Invoice A1 of 05/03 on credit, due 25/03 (office 1) or 26/03 (office 2):
        // 400.00 of IRRF base with nothing withheld, its receivable carrying
        // 400.00 of each PIS/COFINS/CSLL base with nothing withheld.
        NotaAnterior(e, 1, 10, QDate(2024, 3, 5), 2, {{"VALORBRUTO", "400.00"}, {"BASEIRRF", "400.00"}, {"BASEPIS", "400.00"},
                                                       {"BASECOFINS", "400.00"}, {"BASECSLL", "400.00"}});
        InserirLinha(QStringLiteral("SERVICONOTAIMPOSTO"), {{"CODIGOESCRIT", e}, {"SERIENS", "A"}, {"NUMERONS", 1}, {"SEQNOTAIMPOSTO", 1},
                                                            {"TIPOIMPOSTO", 3}, {"CODIGOIMPOSTO", 1708}, {"VARIACAOIMPOSTO", 6},
                                                            {"VALORBRUTO", "400"}, {"VALORSERVICO", "400"}, {"VALORBONIF", "0"},
                                                            {"BASEIMPOSTO", "400.00"}, {"VALORIMPOSTO", "0"}, {"ALIQIMPOSTO", "1.5"}});
        // The receivable repeats the PIS, COFINS and CSLL bases because by due date these are
        // taken from it, while the IRRF base comes from the tax line above.
        InserirLinha(QStringLiteral("CONTARECEBER"), {{"CODIGOESCRIT", e}, {"NUMERODCTOCR", "A1"}, {"CODIGOCLIENTE", 10}, {"SERIENS", "A"},
                                                      {"NUMERONS", 1}, {"DATAEMISSAOCR", QDate(2024, 3, 5)},
                                                      {"DATAVCTOCR", e == 1 ? QDate(2024, 3, 25) : QDate(2024, 3, 26)}, {"VALORCR", "400.00"},
                                                      {"BASEPIS", "400.00"}, {"BASECOFINS", "400.00"}, {"BASECSLL", "400.00"},
                                                      {"VALORPIS", "0"}, {"VALORCOFINS", "0"}, {"VALORCSLL", "0"}, {"CODIGOUSUARIO", 1},
                                                      {"DATAHORALCTO", QDateTime(QDate(2024, 3, 5), QTime(8, 0))}, {"ORIGEMDADO", 1}});
        TDP* dp = Processo(e);
        dp->Param(QStringLiteral("pNumeroInicialNota")).SetAsString(QStringLiteral("2"));
        ASSERT_TRUE(dp->ExecutarProcesso()) << e;
    }
    // Office 1: IRRF (400 + 400) x 1.5% = 12.00; PIS/COFINS/CSLL on 800.00:
    // 5.20 + 24.00 + 8.00 = 37.20, above the limit of 20.00.
    struct Nota { int escrit; const char* irrf; const char* pis; const char* cofins; const char* csll; const char* liquido; };
    // The new invoice pays for both: 400.00 - 12.00 - 5.20 - 24.00 - 8.00 = 350.80.
    for (const Nota& n : {Nota{1, "12.00", "5.20", "24.00", "8.00", "350.80"},
                          // Office 2: nothing falls due on 25/03; alone 6.00 and 18.60 stay below minimum and limit.
                          Nota{2, "0.00", "0.00", "0.00", "0.00", "400.00"}}) {
        EXPECT_EQ(NotaDec(n.escrit, 2, "VALORIRRF"), D(n.irrf)) << n.escrit;
        EXPECT_EQ(NotaDec(n.escrit, 2, "VALORPIS"), D(n.pis)) << n.escrit;
        EXPECT_EQ(NotaDec(n.escrit, 2, "VALORCOFINS"), D(n.cofins)) << n.escrit;
        EXPECT_EQ(NotaDec(n.escrit, 2, "VALORCSLL"), D(n.csll)) << n.escrit;
        EXPECT_EQ(NotaDec(n.escrit, 2, "VALORLIQUIDO"), D(n.liquido)) << n.escrit;
    }
    EXPECT_EQ(Vinculos(1, 2, 3), QStringList{"1"});
    // The links of the three taxes are looked up under type 7, although this office has no
    // combined code and its taxes stand on separate lines.
    EXPECT_EQ(Vinculos(1, 2, 7), QStringList{"1"});
    EXPECT_TRUE(Vinculos(2, 2, 3).isEmpty());
    EXPECT_TRUE(Vinculos(2, 2, 7).isEmpty());
}

// Paid at once, the IRRF reference is the issue date whatever the option; the
// PIS/COFINS/CSLL reference follows its option (the due date here).
TEST_F(GerarNotaTeste, AVistaOIrrfAcumulaPelaEmissao)
{
    // The options are the same as in the due-date case on credit, so what changes the IRRF
    // reference here is the form of payment alone.
    Opcoes({{"VENCIMENTOIRRF", 2}, {"VENCIMENTOPISCOFINSCSLL", 2}});
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    Escritorio(1, {{"VALORMINIMOIMPFEDERAL", "10.00"}});
    Contrato(1, 10);
    Fixo(1, 10, 1, "400.00");
    // A1 paid at once the same day: 400.00 of IRRF base, nothing withheld.
    NotaAnterior(1, 1, 10, QDate(2024, 3, 15), 1, {{"VALORBRUTO", "400.00"}, {"BASEIRRF", "400.00"}});
    InserirLinha(QStringLiteral("SERVICONOTAIMPOSTO"), {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 1}, {"SEQNOTAIMPOSTO", 1},
                                                        {"TIPOIMPOSTO", 3}, {"CODIGOIMPOSTO", 1708}, {"VARIACAOIMPOSTO", 6},
                                                        {"VALORBRUTO", "400"}, {"VALORSERVICO", "400"}, {"VALORBONIF", "0"},
                                                        {"BASEIMPOSTO", "400.00"}, {"VALORIMPOSTO", "0"}, {"ALIQIMPOSTO", "1.5"}});
    // Paid at once into cash account 1 (plan 1101), the service on plan 3101.
    for (int conta : {1101, 3101})
        InserirLinha(QStringLiteral("DOVRACONTA"), {{"CODIGOCONTA", conta}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", QString::number(conta)},
                                                    {"DESCRCONTA", "Conta"}, {"NATURSALDO", 1}});
    InserirLinha(QStringLiteral("CAIXACONTA"), {{"CODIGOCAIXACONTA", 1}, {"DESCRCAIXACONTA", "Caixa"}, {"CODIGOCAIXAPLANO", 1101},
                                                {"TAXAMULTACONTA", "0"}, {"TAXAJUROCONTA", "0"}, {"TARIFABANCARIA", "0"}});
    ExecutarOutroDesktop(QStringLiteral("update SERVICOESCRIT set CODIGOCAIXAPLANO = 3101"));
    TDP* dp = Processo();
    // The run is set to payment at once with its cash account and plan, and starts at 2 because
    // number 1 is taken.
    for (const auto& [nome, valor] : std::vector<std::pair<const char*, const char*>>{
             {"pFormaPgto", "1"}, {"pCodigoCaixaConta", "1"}, {"pCodigoCaixaPlano", "1"}, {"pNumeroInicialNota", "2"}})
        dp->Param(QString::fromLatin1(nome)).SetAsString(QString::fromLatin1(valor));
    ASSERT_TRUE(dp->ExecutarProcesso());
    // The two bases join on the issue date, (400.00 + 400.00) x 1.5% = 12.00, above the minimum of
    // 10.00. Alone, the new invoice would give 6.00 and withhold nothing.
    EXPECT_EQ(NotaDec(1, 2, "VALORIRRF"), D("12.00"));
    EXPECT_EQ(Vinculos(1, 2, 3), QStringList{"1"});
}

// ------------------------------------------------------------ transparency texts
// Rates configured per service: the line gets its amount and rate, the invoice
// the total with the average rate of its lines, and the source only while all
// its amounts come from one law.
TEST_F(GerarNotaTeste, TextosDaLeiDaTransparenciaNaExecucao)
{
    InserirLinha(QStringLiteral("LEITRANSPARENCIA"), {{"CODIGOLEITRANSP", 1}, {"DESCRLEITRANSP", "Lei 12.741"}});
    InserirLinha(QStringLiteral("LEITRANSPARENCIA"), {{"CODIGOLEITRANSP", 2}, {"DESCRLEITRANSP", "Lei municipal"}});
    // The offices differ in LEITRANSPITEMNS. With 1 the text of a line goes into its remark; with
    // 0 it goes into a column of its own. Both have law 1 and a default rate of 10.55%.
    for (const auto& [e, noItem] : std::vector<std::pair<int, const char*>>{{1, "1"}, {2, "0"}})
        Escritorio(e, {{"USALEITRANSPARENCIA", "1"}, {"LEITRANSPITEMNS", noItem}, {"CODIGOLEITRANSP", 1}, {"USAALIQUOTAPADRAOTRANSP", "1"},
                       {"ALIQUOTAPADRAOTRANSP", "10.55"}, {"VALORLIQUIDOTRANSP", "0"}});
    // Service 1 has its own rate and takes the law of the office. Service 2 is switched off, and
    // service 3 has a law of its own but no rate, so it falls back to 10.55%.
    Servico(1, QStringLiteral("Contabilidade"), {{"USALEITRANSPARENCIA", "1"}, {"ALIQUOTALEITRANSP", "13.45"}});
    Servico(2, QStringLiteral("Folha"), {{"USALEITRANSPARENCIA", "0"}});
    Servico(3, QStringLiteral("Consultoria"), {{"USALEITRANSPARENCIA", "1"}, {"CODIGOLEITRANSP", 2}});
    Cliente(10, QStringLiteral("Alfa"));
    Cliente(20, QStringLiteral("Beta"));
    for (int e : {1, 2}) {
        Contrato(e, 10);
        Fixo(e, 10, 1, "1000.00");
        Fixo(e, 10, 2, "500.00");
    }
    Contrato(1, 20);
    Fixo(1, 20, 1, "1000.00");
    Fixo(1, 20, 3, "200.00");
    for (int e : {1, 2}) {
        TDP* dp = Processo(e);
        dp->Param(QStringLiteral("pObservacao")).SetAsString(QStringLiteral("Obs"));
        ASSERT_TRUE(dp->ExecutarProcesso()) << e;
    }
    // The column name is put into the text of the query, since a bound value cannot stand for a
    // column. Nulls are read as empty text, so a line without a remark compares equal to an empty
    // string.
    auto item = [](int e, int numero, int seq, const char* coluna) {
        return Valor(QStringLiteral("select coalesce(%1, '') from SERVICONOTAITEM where CODIGOESCRIT = ? and NUMERONS = ? and SEQSERVNOTAITEM = ?")
                         .arg(QString::fromLatin1(coluna)),
                     {e, numero, seq})
            .toString();
    };
    auto nota = [](int e, int numero) {
        return Valor(QStringLiteral("select OBSERVNOTA from SERVICONOTA where CODIGOESCRIT = ? and NUMERONS = ?"), {e, numero}).toString();
    };
    // The sentence ends with a blank because further text may follow it, as the remark does on the
    // invoice.
    const QString linha1 = QStringLiteral("Val Aprox. Tributos R$ 134,50 (13,45%). Fonte: Lei 12.741. ");
    // Client 10: 1,000.00 at 13.45% = 134.50; the payroll line (own setting off)
    // gets no text but its default rate 10.55 enters the average: 12.00.
    EXPECT_EQ(item(1, 1, 1, "OBSSERVNOTAITEM"), linha1);
    EXPECT_EQ(item(1, 1, 2, "OBSSERVNOTAITEM"), QString());
    // The rate on the invoice is the plain average of its lines, (13.45 + 10.55) / 2 = 12.00, not
    // weighted by amount: 134.50 over 1,500.00 would be 8.97%. The user's remark comes after the
    // text.
    EXPECT_EQ(nota(1, 1), QStringLiteral("Val Aprox. Tributos R$ 134,50 (12,00%). Fonte: Lei 12.741. Obs"));
    // Client 20: 134.50 and 200.00 at 10.55% = 21.10 from another law: the
    // invoice text names no source.
    EXPECT_EQ(item(1, 2, 1, "OBSSERVNOTAITEM"), linha1);
    EXPECT_EQ(item(1, 2, 2, "OBSSERVNOTAITEM"), QStringLiteral("Val Aprox. Tributos R$ 21,10 (10,55%). Fonte: Lei municipal. "));
    // The amounts of both laws are added, 134.50 + 21.10 = 155.60, and the average is again of the
    // two rates.
    EXPECT_EQ(nota(1, 2), QStringLiteral("Val Aprox. Tributos R$ 155,60 (12,00%)Obs"));
    // Office 2 keeps the line text apart from the line's remark.
    EXPECT_EQ(item(2, 1, 1, "OBSERVLEITRANSP"), linha1);
    EXPECT_EQ(item(2, 1, 1, "OBSSERVNOTAITEM"), QString());
}

// In mode 2 the rate comes from the index of the office's IBPT service. If that service has no
// rate on record the run stops, as the text could not give an amount.
TEST_F(GerarNotaTeste, IndiceIbptSemAliquotaParaSemGravar)
{
    // Only the description of IBPT service 107 is entered, with no rates. The message can
    // therefore quote its code and name while the rate itself is missing.
    InserirLinha(QStringLiteral("LEITRANSPSERVICO"), {{"CODIGOSERVICOIBPT", 107}, {"DESCRSERVICOIBPT", "Contabilidade IBPT"}, {"TIPOSERVICOIBPT", 0}});
    Escritorio(1, {{"USALEITRANSPARENCIA", "2"}, {"CODIGOSERVICOIBPT", 107}});
    Servico(1, QStringLiteral("Contabilidade"), {{"USALEITRANSPARENCIA", "1"}});
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    Fixo(1, 10, 1, "100.00");
    TDP* dp = Processo();
    EXPECT_FALSE(dp->ExecutarProcesso());
    EXPECT_EQ(dp->MsgTree().Textos(ntMsgErro),
              QStringList{QStringLiteral("Não foi encontrado registro de alíquotas para o serviço IBPT: 107 - Contabilidade IBPT. Acesse: "
                                         "Cadastros \\ Serviços / Índices (%) IBPT-Lei Transparência")});
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA")), 0);
}

// ------------------------------------------------------------ progress and panel
TEST_F(GerarNotaTeste, ProgressoParcialDeCadaPasso)
{
    // The amounts do not matter here. Each kind of source is present, so every progress bar has
    // something to count and its total can be checked.
    Escritorio(1);
    Servico(1, QStringLiteral("Honorários"), {{"HONORARIOSALARIO", "1"}});
    Servico(9, QStringLiteral("Honorário Balanço"));
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10, {{"HONORARIOBALANCO", "1"}});
    Fixo(1, 10, 1, "100.00");
    Variavel(1, 10, 1, QDate(2024, 3, 5), 1, "1", "50.00");
    Variavel(1, 10, 1, QDate(2024, 3, 6), 1, "1", "70.00");
    TDP* dp = Processo();
    auto p = [dp](const char* n, const QVariant& v) { dp->Param(QString::fromLatin1(n)).SetValue(v); };
    p("pGerarValoresServicoVariavel", "1");
    p("pDataInicial", QDate(2024, 3, 1));
    p("pDataFinal", QDate(2024, 3, 31));
    p("pHonorarioBalanco", "1");
    p("pHBCodigoServicoEscrit", "9");
    p("pPorcentagem", "10");
    struct Barra { QString caption; int total; int posicao; };
    std::vector<Barra> barras;
    // A step announces itself with position 0, which opens a new bar; later calls move the last
    // one. The final position kept for a bar thus shows whether its step was counted to the end.
    dp->OnProgressoParcial = [&](const QString& caption, int atual, int total) {
        if (barras.empty() || atual == 0) barras.push_back({caption, total, atual});
        else barras.back().posicao = atual;
    };
    ASSERT_TRUE(dp->ExecutarProcesso());
    // One fixed row, its balance fee, two variable rows; the fixed and variable
    // lines merge and the fee has its own: 2 lines, 1 invoice.
    const std::vector<std::pair<QString, int>> esperadas{{QStringLiteral("Gerando itens do Serviço Fixo"), 1},
                                                         {QStringLiteral("Gerando itens do Honorário de Balanço"), 1},
                                                         {QStringLiteral("Gerando itens do Serviço Variável"), 2},
                                                         {QStringLiteral("Calculando base dos impostos"), 2},
                                                         {QStringLiteral("Calculando valor dos impostos"), 1},
                                                         {QStringLiteral("Atualizando itens do Serviço Variável"), 2}};
    // The loop below indexes by position, so a run that reported fewer steps must stop the test
    // here.
    ASSERT_GE(barras.size(), esperadas.size());
    for (size_t i = 0; i < esperadas.size(); ++i) {
        EXPECT_EQ(barras[i].caption, esperadas[i].first) << i;
        EXPECT_EQ(barras[i].total, esperadas[i].second) << i;
        // Each of the preparing steps has to reach its own total, or the panel would show it as
        // unfinished.
        EXPECT_EQ(barras[i].posicao, esperadas[i].second) << i;
    }
    // Then the write: one invoice, its two lines, the two variable rows
    // linked, no cumulative bases, the fixed service's competence.
    const QStringList escrita{QStringLiteral("Gerando nota fiscal"), QStringLiteral("Gerando itens da nota fiscal"),
                              QStringLiteral("Atualizando itens do Serviço Variável"), QStringLiteral("Inserindo Impostos acumulados"),
                              QStringLiteral("Gravando Serviços Fixos Faturados...")};
    QStringList vistas;
    // The captions after the preparing steps belong to the write and are compared in order. The
    // update of the variable services occurs in both parts, so the position in the list, not the
    // caption, tells them apart.
    for (size_t i = esperadas.size(); i < barras.size(); ++i) vistas << barras[i].caption;
    EXPECT_EQ(vistas, escrita);
    // The step for cumulative taxes stays at 0 because no invoice used the base of another. The
    // last step is checked separately below, against its own total.
    const std::vector<int> posicoes{1, 2, 2, 0};
    for (size_t i = 0; i < posicoes.size() && esperadas.size() + i < barras.size(); ++i)
        EXPECT_EQ(barras[esperadas.size() + i].posicao, posicoes[i]) << vistas.value(int(i)).toStdString();
    EXPECT_EQ(barras.back().posicao, barras.back().total);
}

// Entering the cash remark binds its button; the button appends the chosen
// macro from its "[" on. Leaving a parameter runs its exit rule.
TEST_F(GerarNotaTeste, BotaoDaObservacaoCaixaEEventosDeEntradaESaida)
{
    // No office or client is needed, since the test touches the panel's parameters and does not
    // run the process.
    TDP* dp = Processo();
    TnParamItem& obs = dp->Param(QStringLiteral("pObservacaoCaixa"));
    EXPECT_FALSE(obs.TemBotao());
    // The button is attached on entering the field, so the test must enter it before pressing;
    // until then the parameter has none.
    dp->npqPowerParam.EntrarParam(QStringLiteral("pObservacaoCaixa"));
    ASSERT_TRUE(obs.TemBotao());
    obs.SetAsString(QStringLiteral("NF "));
    // Sorted: Cliente, Nome Fantasia, Número Nota Fiscal, Razão Social, Série.
    Dlg().Responder(2);
    obs.ClicarBotao();
    Dlg().Responder(0);
    obs.ClicarBotao();
    EXPECT_EQ(obs.GetAsString(), QStringLiteral("NF [NUMERONS][CODIGOCLIENTE]"));
    EXPECT_EQ(Dlg().Perguntas, (QStringList{QStringLiteral("Dicionários"), QStringLiteral("Dicionários")}));
    // A cancelled choice leaves the text as it was.
    Dlg().ResponderTexto(QString(), false);
    obs.ClicarBotao();
    EXPECT_EQ(obs.GetAsString(), QStringLiteral("NF [NUMERONS][CODIGOCLIENTE]"));
    dp->Param(QStringLiteral("pDataBase")).SetAsDate(QDate(2024, 7, 2));
    // Leaving through the panel object must have the same effect as calling the exit rule
    // directly, here filling the period text from the base date.
    dp->npqPowerParam.SairParam(QStringLiteral("pDataBase"));
    EXPECT_EQ(dp->Param(QStringLiteral("pPeriodoBase")).GetAsString(), QStringLiteral("Julho/2024"));
}

// ------------------------------------------------------------ report offer
// The entries of the menu "Recibo ou Nota Fiscal" of the registered reports
// (test reports of this program), in the menu's order; the chosen one opens
// with the run's office and invoice range.
TEST_F(GerarNotaTeste, RelatoriosOferecidosAbremComAFaixaDaExecucao)
{
    using Lista = QList<std::pair<QString, QString>>;
    // The position in this list is what the queued answers below refer to: 0 is the receipt, 1 the
    // list of issued invoices.
    EXPECT_EQ(TDP::RelatoriosOferecidos(), (Lista{{QStringLiteral("Recibo Teste"), QStringLiteral("actTTarvoRRReciboTeste")},
                                                  {QStringLiteral("Notas Emitidas Teste"), QStringLiteral("actTTarvoRRNotaTeste")}}));
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    Cliente(20, QStringLiteral("Beta"));
    // Three offices give three separate runs of two invoices each, one for each way the offer can
    // end.
    for (int e : {1, 2, 3}) {
        Escritorio(e);
        Contrato(e, 10);
        Contrato(e, 20);
        Fixo(e, 10, 1, "100.00");
        Fixo(e, 20, 1, "100.00");
    }
    TnDMPowerParam* mostrado = nullptr;
    // The hook is a static member and stands in for showing the report. It keeps the address of
    // the report that was opened, and a pointer still null afterwards means that none was.
    TDP::OnMostrarRelatorio = [&](TnDMPowerParam& r) { mostrado = &r; };
    auto valor = [&](const char* nome) { return mostrado->Param(QString::fromLatin1(nome)).GetAsString(); };
    // Office 1: the second entry takes the series and the numbers 1 to 2.
    TDP* dp = Processo(1);
    // Test mode is what keeps the offer away in the other tests, so it has to be off for the
    // question to come.
    dp->ModoTeste = false;
    Dlg().Responder(1);
    ASSERT_TRUE(dp->ExecutarProcesso());
    // The reading helper goes through this pointer, so the test must stop here if no report was
    // opened.
    ASSERT_NE(mostrado, nullptr);
    EXPECT_EQ(mostrado->ClassName(), QStringLiteral("TTarvoRRNotaTeste"));
    EXPECT_EQ(valor("pCodigoEscrit"), QStringLiteral("1"));
    EXPECT_EQ(valor("pSerieNota"), QStringLiteral("A"));
    EXPECT_EQ(valor("pNotaInicial"), QStringLiteral("1"));
    // The range runs from the first to the last number written by this run, one invoice for each
    // of the two clients.
    EXPECT_EQ(valor("pNotaFinal"), QStringLiteral("2"));
    EXPECT_EQ(mostrado->Param(QStringLiteral("pDataEmissao")).GetAsDate(), QDate(2024, 3, 15));
    EXPECT_EQ(valor("pListarImpostos"), QStringLiteral("2"));   // not empty: kept
    // The quantity of lines is given by the run, one service per invoice here.
    EXPECT_EQ(valor("pQuantItensNota"), QStringLiteral("1"));
    // The fake report writes nothing: the framework says so beneath its line.
    EXPECT_EQ(mostrado->MsgTree().Textos(ntMsgInformacao),
              (QStringList{QStringLiteral("Relatório executado"), QStringLiteral("Nenhum registro alterado.")}));
    // Office 2: the first entry takes the issue date as its period.
    mostrado = nullptr;
    dp = Processo(2);
    dp->ModoTeste = false;
    Dlg().Responder(0);
    ASSERT_TRUE(dp->ExecutarProcesso());
    ASSERT_NE(mostrado, nullptr);
    EXPECT_EQ(mostrado->ClassName(), QStringLiteral("TTarvoRRReciboTeste"));
    // This report asks for a period rather than numbers, so the issue date of the run is put in as
    // both its start and its end.
    EXPECT_EQ(mostrado->Param(QStringLiteral("pDataInicial")).GetAsDate(), QDate(2024, 3, 15));
    EXPECT_EQ(mostrado->Param(QStringLiteral("pDataFinal")).GetAsDate(), QDate(2024, 3, 15));
    EXPECT_TRUE(mostrado->Param(QStringLiteral("pSerieNota")).IsNull());
    // Office 3: the user cancels the chooser: no report.
    mostrado = nullptr;
    dp = Processo(3);
    dp->ModoTeste = false;
    Dlg().ResponderTexto(QString(), false);
    // Cancelling the offer does not undo or fail the run, which was already complete when the
    // question came.
    ASSERT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(mostrado, nullptr);
    // One question was asked in each of the three runs, the cancelled one included.
    EXPECT_EQ(Dlg().Perguntas, (QStringList{QStringLiteral("Relatórios"), QStringLiteral("Relatórios"), QStringLiteral("Relatórios")}));
}

} // namespace

// Invoice print data: the selection of invoices (range, issue date,
// cancelled ones) and their items in order, the taxes due of the clients'
// companies, the previous balance in total and per invoice, the partial
// receipt, the queries refreshed across runs of one instance, progress
// through the calling report, and the invoice printout.
#include "ApoioTesteDadosImpNotaFiscal.h"

namespace {

// The selection falls back in steps: the range counts only when series, first and last number are
// all filled; otherwise the issue date is used, and without a date the whole office. One instance
// runs all three, so each run must also drop the rows of the one before.
TEST_F(TDadosImpNotaTeste, FaixaSelecionaNotasEItensEDataDeEmissaoNaFalta)
{
    auto* p = Processo();
    ASSERT_NE(p, nullptr);
    p->Param("pSerie").SetValue("A");
    p->Param("pNotaInicial").SetValue("10");
    p->Param("pNotaFinal").SetValue("12");
    // Option 3 lists no taxes, which keeps the tax query out of tests that are not about it.
    p->Param("pListarImpostos").SetValue("3");
    p->ExecutarProcesso();
    EXPECT_EQ(Linhas(p->cdsServico(), {"SERIENS", "NUMERONS"}), (QStringList{"A/10", "A/11", "A/12"}));
    EXPECT_EQ(Linhas(p->cdsItemsNota(), {"SERIENS", "NUMERONS"}), (QStringList{"A/10", "A/11", "A/12"}));
    EXPECT_EQ(Linhas(p->sdsDadosEscrit(), {"NOMEESTAB", "DESCRTIPOLOGRAD", "NOMEMUNIC"}), QStringList{"Contábil Um/Rua/Florianópolis"});
    // One of the three missing: the issue date (only A/11 on 06/03).
    p->Param("pNotaFinal").SetValue("");
    // Series A and first number 10 are still set, and the result shows they do not narrow the
    // search by date.
    p->Param("pDataEmissao").SetValue(QDate(2024, 3, 6));
    p->ExecutarProcesso();
    EXPECT_EQ(Linhas(p->cdsServico(), {"SERIENS", "NUMERONS"}), (QStringList{"A/11"}));
    EXPECT_EQ(Linhas(p->cdsItemsNota(), {"SERIENS", "NUMERONS"}), (QStringList{"A/11"}));
    // Neither: the office's invoices and items, no other office's.
    InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 2}, {"NOMEESCRIT", "Outro"}});
    // Same series and number as an invoice of office 1, so a selection that left out the office
    // would pick this item up.
    InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 2}, {"SERIENS", "A"}, {"NUMERONS", 10}, {"SEQSERVNOTAITEM", 1},
                                     {"CODIGOSERVICOESCRIT", 1}, {"QTDADESERVNOTAITEM", 1}, {"VALORUNITSERVNOTAITEM", 1},
                                     {"VALORTOTALSERVNOTAITEM", 1}});
    // An empty QVariant clears the date; the last number is still blank from before, so neither
    // criterion remains.
    p->Param("pDataEmissao").SetValue(QVariant());
    p->ExecutarProcesso();
    EXPECT_EQ(p->cdsServico()->RecordCount(), 5);
    EXPECT_EQ(Contar("SERVICONOTAITEM"), 5);
    // The table holds five item rows, and the one of office 2 is left out.
    EXPECT_EQ(p->cdsItemsNota()->RecordCount(), 4);
}

TEST_F(TDadosImpNotaTeste, CanceladasPelaChave)
{
    ExecutarOutroDesktop("update SERVICONOTA set CANCELADANS = '1' where SERIENS = 'A' and NUMERONS in (11, 12)");
    // Of the two cancelled invoices, 12 has an electronic number and 11 has none, which is what
    // sets keys 1 and 2 apart.
    InserirLinha("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 12}, {"NFSENUMERO", "99"}});
    auto* p = Processo();
    p->Param("pSerie").SetValue("A");
    p->Param("pNotaInicial").SetValue("10");
    p->Param("pNotaFinal").SetValue("12");
    p->Param("pListarImpostos").SetValue("3");
    // Key 0 leaves cancelled invoices out, 1 adds those without an electronic number, 2 adds them
    // all.
    const std::pair<const char*, QStringList> casos[] = {
        {"0", {"10"}}, {"1", {"10", "11"}}, {"2", {"10", "11", "12"}}};
    for (const auto& [chave, esperado] : casos) {
        p->Param("pExibirCancelada").SetValue(chave);
        p->ExecutarProcesso();
        EXPECT_EQ(Linhas(p->cdsServico(), {"NUMERONS"}), esperado) << chave;
    }
}

TEST_F(TDadosImpNotaTeste, ImpostosDasEmpresasDosClientes)
{
    // Taxes 1 and 2 belong to the clients of invoices 10 to 12, and 4 to client 20. Tax 3 is
    // expected in none of the lists.
    Imposto(1, 1, 1, QDate(2024, 3, 20), "50.00");
    Imposto(2, 1, 2, QDate(2024, 4, 20), "30.00");
    Imposto(3, 1, 3, QDate(2024, 3, 20), "70.00");
    Imposto(4, 2, 1, QDate(2024, 3, 20), "90.00");
    // Two payments of the first tax: counted once all the same.
    for (int s = 1; s <= 2; ++s)
        InserirLinha("IMPOSTOBAIXA", {{"CHAVECONTROLEIMPOSTO", 1}, {"SEQIMPOSTOBAIXA", s}, {"DATAPGTOIMPOSTO", QDate(2024, 3, 1)},
                                      {"VALORPGTOIMPOSTO", "10.00"}, {"CODIGOUSUARIO", 1},
                                      {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}, {"ORIGEMDADO", 1}});
    // A further row for code 1708 with another variation; each tax must still be listed once.
    InserirLinha("IMPOSTO", {{"CODIGOIMPOSTO", 1708}, {"VARIACAOIMPOSTO", 6}, {"DESCRIMPOSTO", "IRRF"}});
    auto* p = Processo();
    p->Param("pSerie").SetValue("A");
    p->Param("pNotaInicial").SetValue("10");
    p->Param("pNotaFinal").SetValue("12");
    p->Param("pListarImpostos").SetValue("3");
    p->ExecutarProcesso();
    // With option 3 the dataset is not even opened, so a reader has to check Active() before using
    // it.
    EXPECT_FALSE(p->cdsImposto()->Active());
    p->Param("pListarImpostos").SetValue("2");
    p->ExecutarProcesso();
    // Option 2 needs no period: both dates are still unset, and the March and April taxes appear
    // together.
    EXPECT_EQ(Linhas(p->cdsImposto(), {"CHAVECONTROLEIMPOSTO", "ValorImposto"}), (QStringList{"1/50.00", "2/30.00"}));
    p->Param("pListarImpostos").SetValue("1");
    p->Param("pDataInicial").SetValue(QDate(2024, 3, 1));
    p->Param("pDataFinal").SetValue(QDate(2024, 3, 31));
    p->ExecutarProcesso();
    // Tax 2, dated 20/04, is outside March. Tax 1 has 2 x 10.00 paid of its 50.00 and so still
    // counts as open.
    EXPECT_EQ(Linhas(p->cdsImposto(), {"CHAVECONTROLEIMPOSTO"}), QStringList{"1"});
    // A second run with other clients and another period: the new rows.
    p->Param("pCodigoCliente").SetValue("20");
    p->Param("pNotaFinal").SetValue("13");
    p->Param("pDataFinal").SetValue(QDate(2024, 4, 30));
    p->ExecutarProcesso();
    EXPECT_EQ(Linhas(p->cdsServico(), {"NUMERONS"}), QStringList{"13"});
    EXPECT_EQ(Linhas(p->cdsImposto(), {"CHAVECONTROLEIMPOSTO"}), QStringList{"4"});
    // February has no day 31, so the text is no date and the message must name the field.
    p->Param("pDataFinal").SetValue("31/02/2024");
    EXPECT_TRUE(MensagemDe([&] { p->ExecutarProcesso(); }).contains("Data Final"));
}

TEST_F(TDadosImpNotaTeste, ItensPorTipoDeServico)
{
    // These join the item invoice 10 already has, giving four items of four different services.
    for (int s = 2; s <= 4; ++s) Item("A", 10, s, s, "10.00");
    auto* p = Processo();
    p->Param("pSerie").SetValue("A");
    p->Param("pNotaInicial").SetValue("10");
    p->Param("pNotaFinal").SetValue("10");
    p->Param("pListarImpostos").SetValue("3");
    // The items are ordered by service type, which here is the reverse of the item order: service
    // 4 has type 1 and service 1 has type 4.
    p->Param("pSepararTipoServ").SetValue("1");
    p->ExecutarProcesso();
    // Normal (4), reimbursement (3), discount (2), credit (1).
    EXPECT_EQ(Linhas(p->cdsItemsNota(), {"CODIGOSERVICOESCRIT", "TIPOSERVICO"}), (QStringList{"4/1", "3/2", "2/3", "1/4"}));
    p->Param("pSepararTipoServ").SetValue("0");
    p->ExecutarProcesso();
    EXPECT_EQ(Linhas(p->cdsItemsNota(), {"CODIGOSERVICOESCRIT"}), (QStringList{"1", "2", "3", "4"}));
}

TEST_F(TDadosImpNotaTeste, SaldoAnteriorPorNotaERecebimentoParcial)
{
    // Two receivables of one invoice, both left at the default value, which the expected figures
    // show to be 100.00.
    InserirContaReceber(1, "10-1", {{"SERIENS", "A"}, {"NUMERONS", 10}, {"DATAVCTOCR", QDate(2024, 1, 10)}, {"CODIGOCAIXACONTA", 5}});
    InserirContaReceber(1, "10-2", {{"SERIENS", "A"}, {"NUMERONS", 10}, {"DATAVCTOCR", QDate(2024, 2, 10)}, {"CODIGOCAIXACONTA", 5}});
    Recebimento("10-2", 1, "40.00");
    // Its due date is before the cut, so only the status of 3 keeps these 50.00 out of the
    // balance.
    InserirContaReceber(1, "11-1", {{"SERIENS", "A"}, {"NUMERONS", 11}, {"DATAVCTOCR", QDate(2024, 1, 15)}, {"VALORCR", "50.00"},
                                    {"STATUSCR", 3}});
    // After the cut date, and another client's.
    InserirContaReceber(1, "12-1", {{"SERIENS", "A"}, {"NUMERONS", 12}, {"DATAVCTOCR", QDate(2024, 3, 1)}});
    InserirContaReceber(1, "13-1", {{"SERIENS", "A"}, {"NUMERONS", 13}, {"CODIGOCLIENTE", 20}, {"DATAVCTOCR", QDate(2024, 1, 1)}});
    auto* p = Processo();
    p->Param("pDemonsSaldoAnt").SetValue("1");
    p->Param("pDemonsSaldoAntInterno").SetValue("1");
    p->Param("pCodigoClienteSaldoAnt").SetValue("10");
    // The cut date itself is excluded: 12-1 falls due on exactly this day and is not counted.
    p->Param("pDataSaldoAnt").SetValue(QDate(2024, 3, 1));
    p->ExecutarProcesso();
    ASSERT_EQ(p->cdsSaldoAnterior()->RecordCount(), 1);
    // 100.00 - 40.00 received + 100.00 = 160.00.
    EXPECT_EQ(p->cdsSaldoAnterior()->FieldByName("SaldoAnterior")->AsDecimal(), Decimal::fromString("160.00"));
    // One row for each receivable and not one for each invoice; the rows add up to the same
    // 160.00.
    EXPECT_EQ(Linhas(p->cdsSaldoAnteriorPorNota(), {"SerieNS", "NumeroNS", "DataEmissao", "Valor", "CodigoCaixaConta"}),
              (QStringList{"A/10/10/01/2024/60.00/5", "A/10/10/02/2024/100.00/5"}));
    p->Param("pImprimiParcial").SetValue("1");
    // The blanks around the series are deliberate: the receipt must be found all the same.
    p->Param("pSerieNSParcial").SetValue(" A ");
    p->Param("pNumeroNSParcial").SetValue("10");
    p->ExecutarProcesso();
    ASSERT_EQ(p->cdsRecParcial()->RecordCount(), 1);
    EXPECT_EQ(p->cdsRecParcial()->FieldByName("valor")->AsDecimal(), Decimal::fromString("40.00"));
}

TEST_F(TDadosImpNotaTeste, ProgressoPeloRelatorioECancelamento)
{
    TnrwReport rel;
    QList<int> passos;
    // Returning true asks for a cancel, here at the second step. The total is reported as 4
    // throughout, though a fifth step follows, so a progress display must accept a position beyond
    // the total.
    rel.OnProgresso = [&](int atual, int total) {
        EXPECT_EQ(total, 4);
        passos << atual;
        return atual == 2;
    };
    auto* p = Processo();
    // The process gets the report as a handle in a parameter and calls its OnProgresso through it,
    // so rel has to live until the run ends.
    p->Param("pReferReport").SetValue(rel.Handle());
    p->Param("pListarImpostos").SetValue("2");
    p->Param("pSerie").SetValue("A");
    p->Param("pNotaInicial").SetValue("10");
    p->Param("pNotaFinal").SetValue("12");
    p->ExecutarProcesso();
    EXPECT_EQ(passos, (QList<int>{1, 2, 3, 4, 5}));
    // The request is kept in the flag after the run, so the caller has to look there to learn of
    // the cancel.
    EXPECT_TRUE(p->FCancelar);
    // A cancel goes on with the remaining queries.
    EXPECT_EQ(p->cdsItemsNota()->RecordCount(), 3);
}

TEST_F(TDadosImpNotaTeste, AcaoInterna)
{
    auto* p = Processo();
    TnActionList lista;
    p->GerarPrincAction(lista, {}, {7});
    ASSERT_EQ(lista.Count(), 1);
    // A plain pointer into the list, which keeps ownership; it is valid only as long as lista is.
    const TnAction* a = lista.Actions().front().get();
    EXPECT_EQ(a->Name, "actTTarvoDPDadosImpNotaFiscal");
    EXPECT_EQ(a->Category, "Uso Interno");
    EXPECT_EQ(a->Caption, "Imprimir Dados Nota Fiscal");
    EXPECT_EQ(a->Index, 41);
    // Created for internal use: no menu entry and no control of user rights.
    EXPECT_FALSE(a->CriarMenu);
    EXPECT_FALSE(a->ControlaDireito());
    // The number after the equals sign is the value the parameter takes, as the tests above set
    // it.
    EXPECT_EQ(p->Param("pListarImpostos").Itens,
              (QStringList{"Somente Impostos Abertos=1", "Todos Impostos=2", "Não=3"}));
}

} // namespace

// Graphic boleto run: selection and its bounds on both engines, the account
// checks, skipped receivables, our-numbers (kept, renumbered, never one
// another receivable of the office and account holds), write-back in one
// transaction, the boleto records with payer and office addresses, the
// hand-back to the report, and the PDF of the boleto report.
#include "ApoioTesteBoletoGrafico.h"

namespace {

// The process is created on its own, with no report around it. Office, account and first number
// are filled in, so the refusal is about the absent report and not about an empty parameter.
TEST_F(TBoletoGraficoTeste, SemRelatorioRecusaComMensagem)
{
    TnDMGuard guard(CriarDMNovo(QStringLiteral("TTarvoDPGerarBoletoGrafico")));
    auto* p = dynamic_cast<TTarvoDPGerarBoletoGrafico*>(guard.get());
    ASSERT_NE(p, nullptr);
    p->Param("pCodigoEscrit").SetValue("1");
    p->Param("pCodigoCaixaConta").SetValue("5");
    p->Param("pNossoNumero").SetValue("1");
    EXPECT_EQ(MensagemDe([&] { p->ExecutarProcesso(); }), TTarvoDPGerarBoletoGrafico::MsgSemRelatorio());
}

// One receivable followed from its parameters to the stored row, the boleto record and the
// parameter handed back.
TEST_F(TBoletoGraficoTeste, CasoTrabalhadoGravaEDevolveOProximoNumero)
{
    // Series and number tie the receivable to invoice A/7, and the row below supplies the NFS-e
    // number expected on the boleto.
    Receber("700", {{"SERIENS", "A"}, {"NUMERONS", 7}});
    InserirLinha("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 7}, {"NFSENUMERO", "2025000007"}});
    m_rel->SetParam("pCarteira", "109");
    m_rel->SetParam("pNossoNumero", "12345678");
    m_rel->ExecutarProcesso();
    EXPECT_EQ(m_rel->ListaMensagem().Count(), 0) << m_rel->ListaMensagem().TodosTextos().join('|').toStdString();
    EXPECT_EQ(Nosso("700").toLongLong(), 12345678);
    // The inputs can be found in the barcode: 0000123456 is the value 1234.56 in cents, then come
    // 109 from pCarteira and 12345678 from pNossoNumero. The 0 after them is the digit shown in
    // "12345678-0".
    EXPECT_EQ(Valor("select CODIGOBARRA from CONTARECEBER where NUMERODCTOCR = '700'").toString(),
              "34191101600001234561091234567800057123457000");
    EXPECT_EQ(Valor("select CODIGOCAIXACONTA from CONTARECEBER where NUMERODCTOCR = '700'").toInt(), 5);
    // The issue is counted: a list of boletos read before it no longer matches.
    EXPECT_EQ(Valor("select EMISSOESBOLETO from CONTARECEBER where NUMERODCTOCR = '700'").toInt(), 1);
    ASSERT_EQ(Boletos()->RecordCount(), 1);
    // The typed line ends in 10160000123456, the same digits that follow the first five of the
    // barcode.
    EXPECT_EQ(Campo("LinhaDigitavel"), QStringList{"34191.09123 34567.800056 71234.570001 1 10160000123456"});
    EXPECT_EQ(Campo("NossoNumero"), QStringList{"12345678-0"});
    EXPECT_EQ(Boletos()->FieldByName("ValorDocumento")->AsDecimal(), Decimal::fromString("1234.56"));
    EXPECT_EQ(Campo("NfseNumero"), QStringList{"2025000007"});
    EXPECT_EQ(Campo("NomeEscritorio"), QStringList{"Contábil Um Ltda"});
    EXPECT_EQ(Campo("InscrFederalCedente"), QStringList{"12.345.678/0001-90"});
    // The default address of the office, not the first row of its person.
    EXPECT_EQ(Campo("EnderEscritorio"), QStringList{"Rua das Flores 10 sala 2, Centro - Florianópolis/SC"});
    // Client address: blank number prints "SN", with phone.
    EXPECT_EQ(Campo("NumEnderSacado"), QStringList{"SN"});
    EXPECT_EQ(Campo("MunicSacado"), QStringList{"Florianópolis"});
    EXPECT_EQ(Campo("DDDSacado"), QStringList{"48"});
    // One number was used, so the report receives 12345678 + 1 for its next run.
    EXPECT_EQ(m_rel->Param("pNossoNumero").GetAsString(), "12345679");
}

TEST_F(TBoletoGraficoTeste, SelecaoVaziaSemBoletoSemMensagemComDevolucao)
{
    // No receivable was inserted by this test, so no number is used and 40 has to come back
    // unchanged.
    m_rel->SetParam("pNossoNumero", "40");
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Boletos()->RecordCount(), 0);
    EXPECT_EQ(m_rel->ListaMensagem().Count(), 0);
    EXPECT_EQ(m_rel->Param("pNossoNumero").GetAsString(), "40");
    // Switch off: the report's controls of number and account are emptied.
    m_rel->DevolverParametros = false;
    m_rel->ExecutarProcesso();
    EXPECT_TRUE(m_rel->Param("pNossoNumero").IsNull());
    EXPECT_TRUE(m_rel->Param("pCodigoCaixaConta").IsNull());
}

TEST_F(TBoletoGraficoTeste, BoletoDeOutraContaPuladoEListado)
{
    // It is skipped because it has both a barcode and an account other than the 5 of this run. The
    // next test shows that the account alone is not enough.
    Receber("1", {{"NOSSONUMERO", 9}, {"CODIGOBARRA", "X"}, {"CODIGOCAIXACONTA", 6}});
    Receber("2");
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Campo("NumeroDcto"), QStringList{"2"});
    // Two warnings form the heading, and the skipped document follows as information. The position
    // is checked below because the document has to stand after them.
    EXPECT_EQ(Msgs(ntMsgAviso), (QStringList{TTarvoDPGerarBoletoGrafico::MsgNaoGerados(), TTarvoDPGerarBoletoGrafico::MsgExcluirAntigos()}));
    EXPECT_EQ(Msgs(ntMsgInformacao), QStringList{"Documento 1"});
    const auto& itens = m_rel->ListaMensagem().Itens();
    ASSERT_EQ(itens.size(), 3);
    EXPECT_EQ(itens[2].Texto, "Documento 1");
    // A skipped receivable keeps its number, barcode and account as they were.
    EXPECT_EQ(Nosso("1").toLongLong(), 9);
    EXPECT_EQ(Valor("select CODIGOBARRA from CONTARECEBER where NUMERODCTOCR = '1'").toString(), "X");
    EXPECT_EQ(Valor("select CODIGOCAIXACONTA from CONTARECEBER where NUMERODCTOCR = '1'").toInt(), 6);
    // The skipped receivable uses up no number, so document 2 gets the first one.
    EXPECT_EQ(Nosso("2").toLongLong(), 100);
}

TEST_F(TBoletoGraficoTeste, BarraEmBrancoNaoEhBoletoDeOutraConta)
{
    // A stored barcode of blanks is no boleto: the receivable of account 6
    // is not skipped; with no boleto it takes a new number (pre-printed "1").
    Receber("1", {{"NOSSONUMERO", 9}, {"CODIGOBARRA", "   "}, {"CODIGOCAIXACONTA", 6}});
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Campo("NumeroDcto"), QStringList{"1"});
    EXPECT_TRUE(Msgs(ntMsgAviso).isEmpty());
    // The old number 9 is dropped, and the row moves from account 6 to account 5 with a full
    // 44-digit barcode.
    EXPECT_EQ(Nosso("1").toLongLong(), 100);
    EXPECT_EQ(Valor("select CODIGOCAIXACONTA from CONTARECEBER where NUMERODCTOCR = '1'").toInt(), 5);
    EXPECT_EQ(Valor("select CODIGOBARRA from CONTARECEBER where NUMERODCTOCR = '1'").toString().size(), 44);
}

TEST_F(TBoletoGraficoTeste, ChavesDeNumeracao)
{
    // {pBoletoGrafico, pBoletoPreImpresso, number of "G" (boleto of this
    // account, 50), number of "S" (no boleto, 60), barcode of "S" empty}
    struct Caso { const char* grafico; const char* pre; qint64 g; qint64 s; bool sVazio; };
    // The first switch renumbers "G", which already has a boleto; "1" or "2" in the second
    // renumbers "S", which has none. With both on, "G" takes 100 and "S" 101. With "3", "S" keeps
    // 60 and gets no barcode.
    const Caso casos[] = {{"", "", 50, 60, false},  {"1", "", 100, 60, false}, {"", "1", 50, 100, false},
                          {"", "2", 50, 100, false}, {"", "3", 50, 60, true},  {"1", "2", 100, 101, false}};
    for (const Caso& c : casos) {
        // Starting from an empty table keeps the numbers given in one case from counting as used
        // in the next.
        ExecutarOutroDesktop("delete from CONTARECEBER");
        Receber("G", {{"NOSSONUMERO", 50}, {"CODIGOBARRA", "34191"}, {"CODIGOCAIXACONTA", 5}});
        Receber("S", {{"NOSSONUMERO", 60}});
        // Set again for each case, because a run hands back the next number in this same
        // parameter: after the case {"1", ""} it would stand at 101.
        m_rel->SetParam("pNossoNumero", "100");
        m_rel->SetParam("pBoletoGrafico", c.grafico);
        m_rel->SetParam("pBoletoPreImpresso", c.pre);
        m_rel->ExecutarProcesso();
        // Names the failing case by its two switches, for example "1/2".
        const QString id = QStringLiteral("%1/%2").arg(c.grafico, c.pre);
        EXPECT_EQ(Nosso("G").toLongLong(), c.g) << id.toStdString();
        EXPECT_EQ(Nosso("S").toLongLong(), c.s) << id.toStdString();
        const QString barraS = Valor("select CODIGOBARRA from CONTARECEBER where NUMERODCTOCR = 'S'").toString();
        EXPECT_EQ(barraS.isEmpty(), c.sVazio) << id.toStdString();
        // The short stored "34191" gives way to a full barcode in each case, even when "G" keeps
        // its number.
        EXPECT_EQ(Valor("select CODIGOBARRA from CONTARECEBER where NUMERODCTOCR = 'G'").toString().size(), 44);
        if (!c.sVazio) {
            EXPECT_EQ(barraS.size(), 44);
        }
        EXPECT_EQ(Boletos()->RecordCount(), 2);
    }
}

TEST_F(TBoletoGraficoTeste, LimitesDeDocumentoParcelaESerie)
{
    for (const char* d : {"9", "10", "100", "ABC", "12X"}) Receber(QString::fromLatin1(d));
    // The map replaces the first argument, so this row is stored as "10A", not as a second "10".
    Receber("10", {{"SERIENS", "A"}, {"NUMERODCTOCR", "10A"}});
    Receber("5-2");
    Receber("5-10");
    Receber("5-B");
    // Whole numbers compared as integers; the rest left out, no SQL error.
    m_rel->SetParam("pNumeroDctoInicial", "9");
    // Compared as text, "10" sorts before "9" and the range would be empty. As integers, 9 and 10
    // match, 100 is above the limit, and "ABC", "12X" and the numbers with a dash are left out.
    m_rel->SetParam("pNumeroDctoFinal", "10");
    m_rel->ExecutarProcesso();
    QStringList docs = Campo("NumeroDcto");
    // The order is not what this test is about, so the list is sorted before comparing.
    docs.sort();
    EXPECT_EQ(docs, (QStringList{"10", "9"}));
    // With a series the document bounds are ignored.
    m_rel->SetParam("pSerieNS", "A");
    // The limits 9 and 10 are still set, yet "10A" comes back although it is not a whole number.
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Campo("NumeroDcto"), QStringList{"10A"});
    // Instalments compared as integers ("10" above "3").
    m_rel->SetParam("pSerieNS", "");
    // Parameters stay set between runs of the same report, so each filter is emptied before the
    // next one is tried.
    m_rel->SetParam("pNumeroDctoInicial", "");
    m_rel->SetParam("pNumeroDctoFinal", "");
    m_rel->SetParam("pParcelaInicial", "3");
    m_rel->ExecutarProcesso();
    // "5-2" is below the limit, "5-B" has no numeric instalment, and documents without a dash
    // count as 0, which leaves "5-10".
    EXPECT_EQ(Campo("NumeroDcto"), QStringList{"5-10"});
    m_rel->SetParam("pParcelaInicial", "");
    // With just an upper limit, the documents without a dash come in as instalment 0. "5-B" still
    // stays out, and "5-10" is above 2.
    m_rel->SetParam("pParcelaFinal", "2");
    m_rel->ExecutarProcesso();
    docs = Campo("NumeroDcto");
    docs.sort();
    // No "-": instalment 0.
    EXPECT_EQ(docs, (QStringList{"10", "100", "10A", "12X", "5-2", "9", "ABC"}));
}

TEST_F(TBoletoGraficoTeste, OrdemPeloNossoNumeroGuardado)
{
    // Inserted as A, B, C, while the stored numbers 30, 10 and 20 sort them B, C, A, so neither
    // insertion order nor document order can pass by chance.
    Receber("A", {{"NOSSONUMERO", 30}});
    Receber("B", {{"NOSSONUMERO", 10}});
    Receber("C", {{"NOSSONUMERO", 20}});
    m_rel->SetParam("pOrdem", "4");
    m_rel->ExecutarProcesso();
    // The new numbers are handed out in the sorted order: 100 to B, 101 to C and 102 to A.
    EXPECT_EQ(Nosso("B").toLongLong(), 100);
    EXPECT_EQ(Nosso("C").toLongLong(), 101);
    EXPECT_EQ(Nosso("A").toLongLong(), 102);
    EXPECT_EQ(Campo("NumeroDcto"), (QStringList{"B", "C", "A"}));
}

TEST_F(TBoletoGraficoTeste, EnderecoDeCobrancaSN)
{
    // Client 11 has a collection address, which takes the place of the client's own on the boleto.
    Receber("1", {{"CODIGOCLIENTE", 11}});
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Campo("NumEnderSacado"), QStringList{"SN"});
    EXPECT_EQ(Campo("EnderSacado"), QStringList{"Av B"});
    // Municipality of the collection address by state and code.
    EXPECT_EQ(Campo("MunicSacado"), QStringList{"Curitiba"});
    EXPECT_EQ(Campo("EstadoSacado"), QStringList{"PR"});
    EXPECT_EQ(Campo("DDDSacado"), QStringList{""});
    // The address is changed directly in the database between runs, so the report has to read it
    // again. A null number prints "SN" too.
    ExecutarOutroDesktop("update CLIENTECOBRANCA set NUMENDERCOBRANCA = null");
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Campo("NumEnderSacado"), QStringList{"SN"});
    ExecutarOutroDesktop("update CLIENTECOBRANCA set NUMENDERCOBRANCA = '12'");
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Campo("NumEnderSacado"), QStringList{"12"});
}

TEST_F(TBoletoGraficoTeste, ContaZeroEncerraNoPasso7)
{
    ExecutarOutroDesktop("update CAIXACONTA set NUMEROCONTA = 0 where CODIGOCAIXACONTA = 5");
    Receber("1");
    m_rel->ExecutarProcesso();
    // An account number of zero stops the run, but the brackets stay empty: it is not named in the
    // message.
    EXPECT_EQ(Msgs(ntMsgErro), QStringList{TTarvoDPGerarBoletoGrafico::MsgDadosConta() + "()."});
    // The run ends before anything is written: no number on the receivable and no boleto record.
    EXPECT_TRUE(Nosso("1").isNull());
    EXPECT_EQ(Boletos()->RecordCount(), 0);
    ExecutarOutroDesktop("update CAIXACONTA set CODIGOCEDENTE = null, DIGITOCONTA = null where CODIGOCAIXACONTA = 5");
    m_rel->ExecutarProcesso();
    // The two null fields are named in the message's own order, the account digit first, not in
    // the order of the update above.
    EXPECT_EQ(Msgs(ntMsgErro), QStringList{TTarvoDPGerarBoletoGrafico::MsgDadosConta() + "( Dígito Conta  Código Cedente )."});
}

TEST_F(TBoletoGraficoTeste, BancoDesconhecidoNumeraSemCodigoDeBarras)
{
    Conta(7, 999);
    Receber("1");
    m_rel->SetParam("pCodigoCaixaConta", "7");
    m_rel->SetParam("pBancoValidar", "");
    m_rel->ExecutarProcesso();
    // An empty list of banks always warns about the layout.
    EXPECT_EQ(Msgs(ntMsgAviso), QStringList{TTarvoDPGerarBoletoGrafico::MsgContaLeiaute()});
    // The number and the account are stored even though no barcode can be built. Only the barcode,
    // the typed line and the printed number are blank.
    EXPECT_EQ(Nosso("1").toLongLong(), 100);
    EXPECT_EQ(Valor("select CODIGOCAIXACONTA from CONTARECEBER where NUMERODCTOCR = '1'").toInt(), 7);
    // coalesce makes null and empty text equal, so the check holds for either.
    EXPECT_EQ(Valor("select coalesce(CODIGOBARRA, '') from CONTARECEBER where NUMERODCTOCR = '1'").toString(), "");
    EXPECT_EQ(Campo("CodigoBarra"), QStringList{""});
    EXPECT_EQ(Campo("LinhaDigitavel"), QStringList{""});
    EXPECT_EQ(Campo("NossoNumero"), QStringList{""});
}

TEST_F(TBoletoGraficoTeste, NumeroEmUsoPulaParaOPrimeiroLivre)
{
    Receber("X", {{"NOSSONUMERO", 100}, {"CODIGOCAIXACONTA", 5}, {"STATUSCR", 3}});
    Receber("Y", {{"NOSSONUMERO", 101}, {"CODIGOCAIXACONTA", 5}, {"STATUSCR", 3}});
    Receber("Z", {{"NOSSONUMERO", 103}, {"CODIGOCAIXACONTA", 5}, {"STATUSCR", 3}});
    // Another account's number does not count.
    Receber("W", {{"NOSSONUMERO", 102}, {"CODIGOCAIXACONTA", 6}, {"STATUSCR", 3}});
    Receber("1");
    Receber("2");
    m_rel->ExecutarProcesso();
    // 100 and 101 are held in account 5, so the first free number is 102; the 102 of W belongs to
    // account 6. 103 is held as well, so document 2 goes on to 104 and the next run starts at 105.
    EXPECT_EQ(Nosso("1").toLongLong(), 102);
    EXPECT_EQ(Nosso("2").toLongLong(), 104);
    // One warning for the whole run: it names the requested 100 and the first free 102, and the
    // later jump over 103 adds none.
    EXPECT_EQ(Msgs(ntMsgAviso), QStringList{TTarvoDPGerarBoletoGrafico::MsgNossoNumeroEmUso().arg(100)});
    EXPECT_EQ(Msgs(ntMsgInformacao), QStringList{TTarvoDPGerarBoletoGrafico::MsgProximoDisponivel().arg(102)});
    EXPECT_EQ(m_rel->Param("pNossoNumero").GetAsString(), "105");
}

// Each payer is found however many the run has (their rows are read a
// group at a time; the last group is partly filled).
TEST_F(TBoletoGraficoTeste, CadaPagadorEntreMuitos)
{
    QStringList esperados;
    for (int i = 0; i < 201; ++i) {
        const QString nome = QStringLiteral("Pagador %1").arg(1000 + i);
        InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 1000 + i}, {"RAZAOSOCIALCLIENTE", nome}});
        // Padding to three digits makes text order equal creation order, C002 before C010, so
        // esperados can be compared without sorting.
        Receber(QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')), {{"CODIGOCLIENTE", 1000 + i}});
        esperados << nome;
    }
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Campo("Sacado"), esperados);
}

// A boleto printed again keeps its number, and a later receivable that
// takes a new one still skips it.
TEST_F(TBoletoGraficoTeste, NumeroMantidoAntesDoNovoNaoSeRepete)
{
    // Barcode and account 5 make this a boleto of the account in use, so it keeps 100. B has none
    // and takes a new number because of pBoletoPreImpresso.
    Receber("A", {{"NOSSONUMERO", 100}, {"CODIGOBARRA", "34191"}, {"CODIGOCAIXACONTA", 5}});
    Receber("B");
    m_rel->SetParam("pNossoNumero", "100");
    m_rel->SetParam("pBoletoPreImpresso", "1");
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Nosso("A").toLongLong(), 100);
    // B would start at 100, but A holds it, so it gets 101 and the two messages report the jump.
    EXPECT_EQ(Nosso("B").toLongLong(), 101);
    EXPECT_EQ(Msgs(ntMsgAviso), QStringList{TTarvoDPGerarBoletoGrafico::MsgNossoNumeroEmUso().arg(100)});
    EXPECT_EQ(Msgs(ntMsgInformacao), QStringList{TTarvoDPGerarBoletoGrafico::MsgProximoDisponivel().arg(101)});
}

TEST_F(TBoletoGraficoTeste, DuasExecucoesComOMesmoPrimeiroNumeroNaoRepetem)
{
    Receber("1", {{"CODIGOCLIENTE", 10}});
    Receber("2", {{"CODIGOCLIENTE", 10}});
    Receber("3", {{"CODIGOCLIENTE", 11}});
    Receber("4", {{"CODIGOCLIENTE", 11}});
    m_rel->SetParam("pCodigoCliente", "10");
    m_rel->ExecutarProcesso();
    m_rel->SetParam("pCodigoCliente", "11");
    // The first run handed back the number after its last one, so 100 is set again to make both
    // runs ask for the same start.
    m_rel->SetParam("pNossoNumero", "100");
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Contar("CONTARECEBER"), 4);
    // count(distinct) leaves out nulls, so 4 shows both that every receivable has a number and
    // that no two are equal.
    EXPECT_EQ(Valor("select count(distinct NOSSONUMERO) from CONTARECEBER").toInt(), 4);
    EXPECT_EQ(Nosso("3").toLongLong(), 102);
    EXPECT_EQ(Nosso("4").toLongLong(), 103);
}

// The report runs the same process again: a second run with other
// parameters and fewer boletos gives the records and messages a new report
// gives, nothing of the first run's.
TEST_F(TBoletoGraficoTeste, SegundaExecucaoDoMesmoProcessoIgualAUmaNova)
{
    Receber("1", {{"CODIGOCLIENTE", 10}});
    // A boleto of account 6, skipped with a message in the first run. The second run selects
    // client 11, so any trace of that message would be left over.
    Receber("2", {{"CODIGOCLIENTE", 10}, {"NOSSONUMERO", 300}, {"CODIGOCAIXACONTA", 6}, {"CODIGOBARRA", "X"}});
    Receber("3", {{"CODIGOCLIENTE", 11}, {"VALORCR", "10.00"}});
    Receber("4", {{"CODIGOCLIENTE", 11}, {"DATAVCTOCR", QDate(2025, 4, 1)}});
    m_rel->SetParam("pCarteira", "109");
    m_rel->ExecutarProcesso();
    ASSERT_EQ(Campo("NumeroDcto"), (QStringList{"1", "3", "4"}));
    ASSERT_EQ(Msgs(ntMsgInformacao), QStringList{"Documento 2"});
    // Kept to show that the second run reuses this very process object instead of creating
    // another.
    TnDMPowerParam* const primeiro = m_rel->Processo();

    // One function sets the changed parameters for the old and the new report, so the two cannot
    // drift apart.
    auto segunda = [](TnrwBoletoGrafico& r) {
        r.SetParam("pCodigoCliente", "11");
        r.SetParam("pCarteira", "175");
        r.SetParam("pNossoNumero", "200");
        r.SetParam("pBoletoGrafico", "1");
        r.SetParam("pOrdem", "3");
        r.ExecutarProcesso();
    };
    segunda(*m_rel);
    EXPECT_EQ(m_rel->Processo(), primeiro);
    EXPECT_EQ(Campo("NumeroDcto"), (QStringList{"3", "4"}));
    EXPECT_EQ(Campo("Carteira"), (QStringList{"175", "175"}));
    EXPECT_EQ(Campo("Sacado"), (QStringList{"Cliente Onze", "Cliente Onze"}));
    EXPECT_EQ(Campo("DDDSacado"), (QStringList{"", ""}));
    EXPECT_EQ(Campo("ValorDocumento"), (QStringList{"10.00", "1234.56"}));
    EXPECT_EQ(m_rel->ListaMensagem().Count(), 0) << m_rel->ListaMensagem().TodosTextos().join('|').toStdString();

    TnrwBoletoGrafico novo(QStringLiteral("TTarvoDPGerarBoletoGrafico"));
    // Copies the parameters that segunda does not set; without them the new report would run with
    // other inputs and the comparison would mean nothing.
    for (const char* p : {"pCodigoEscrit", "pCodigoCaixaConta", "pFiltroCliente", "pBancoValidar", "pBoletoPreImpresso"})
        novo.SetParam(QString::fromLatin1(p), m_rel->Param(QString::fromLatin1(p)).Value());
    // Documents 3 and 4 already hold 200 and 201 from the run before, and the same numbers are
    // expected again with no message: a receivable's own number does not count as taken.
    segunda(novo);
    TnClientDataSet* a = Boletos();
    TnClientDataSet* b = novo.DataSetProcesso(QStringLiteral("cdsInformBoleto"));
    // Has to match before the loop, which moves both datasets together but tests only a for its
    // end.
    ASSERT_EQ(a->RecordCount(), b->RecordCount());
    for (a->First(), b->First(); !a->Eof(); a->Next(), b->Next())
        for (int i = 0; i < a->FieldCount(); ++i)
            EXPECT_EQ(a->Field(i)->Value(), b->Field(i)->Value()) << a->Field(i)->FieldName().toStdString();
    EXPECT_EQ(novo.ListaMensagem().Count(), 0);
}

TEST_F(TBoletoGraficoTeste, ValorGrandeDemaisPulaComMensagem)
{
    // In cents this is 10000000000, eleven digits, while the value has ten places in the barcode
    // (0000123456 for 1234.56).
    Receber("1", {{"VALORCR", "100000000.00"}});
    Receber("2");
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Msgs(ntMsgAviso), QStringList{TTarvoDPGerarBoletoGrafico::MsgValorGrande().arg("1", "100.000.000,00")});
    EXPECT_TRUE(Nosso("1").isNull());
    EXPECT_EQ(Campo("NumeroDcto"), QStringList{"2"});
    // The skipped receivable takes no number, so document 2 starts at 100.
    EXPECT_EQ(Nosso("2").toLongLong(), 100);
}

TEST_F(TBoletoGraficoTeste, FalhaDesfazTodasAsAtualizacoes)
{
    Receber("1");
    Receber("2");
    Receber("3");
    {
        // The failure is tied to document 2, after document 1 has been updated, so there is
        // something to undo. The block ends the trigger's life before the checks.
        TGatilhoFalhaBoleto gatilho(QStringLiteral("2"));
        // The marker text stands for a run that threw nothing, so any other text means the failure
        // reached the caller.
        EXPECT_NE(MensagemDe([&] { m_rel->ExecutarProcesso(); }), QStringLiteral("<nada foi lançado>"));
    }
    // The first receivable's update went with the run.
    EXPECT_TRUE(Nosso("1").isNull());
    EXPECT_TRUE(Nosso("2").isNull());
    // Counts over the whole table, so document 3, which comes after the failure, is covered too.
    EXPECT_EQ(Contar("CONTARECEBER", "CODIGOBARRA is not null"), 0);
    // The hand-back ran all the same: 100 and 101 were taken.
    EXPECT_EQ(m_rel->Param("pNossoNumero").GetAsString(), "102");
}

} // namespace

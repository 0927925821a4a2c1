// Pre-printed boleto run: the switches that renumber receivables and clear
// the barcode of a former graphic boleto, the counter that lives as long as
// the process object, our-numbers another receivable holds, the payer
// address, the order, typed bounds refused by name, the run in one
// transaction, the form resource, and the pre-printed boleto report.
#include "ApoioTesteBoletoPreImpresso.h"

namespace {

// Each case feeds the same three receivables through one report object, so the expected numbers
// show which rows used up the counter.
TEST_F(TBoletoPreImpressoTeste, ChavesDeRenumeracaoECodigoDeBarras)
{
    // {pBoletoGrafico, pBoletoPreImpresso; "G" (graphic boleto of account 6,
    // number 50): number, barcode kept; "S" (no barcode, number 60): number,
    // account set; "Z" (no barcode, no number): number}
    struct Caso { const char* grafico; const char* pre; qint64 g; bool gBarra; qint64 s; bool sConta; qint64 z; };
    // Numbers are handed out from 5 in the order G, S, Z, and a row that keeps its own uses none.
    // With graphic 2, G takes 5, S 6 and Z 7; with pre-printed 2, G keeps 50 and S keeps 60, so Z
    // gets 5.
    const Caso casos[] = {
        {"", "", 50, false, 5, true, 6},     // both 1: G keeps its number, loses its barcode; S and Z renumbered
        {"", "2", 50, false, 60, false, 5},  // 2: S keeps its number and is not updated
        {"2", "", 5, false, 6, true, 7},     // graphic 2: G renumbered, barcode cleared
        {"0", "", 50, true, 5, true, 6},     // graphic 0: G keeps both, only the account set
    };
    for (const Caso& c : casos) {
        const QString id = QStringLiteral("%1/%2").arg(c.grafico, c.pre);
        // The rows are built anew for each case, since the run before has written numbers and
        // accounts into them.
        ExecutarOutroDesktop("delete from CONTARECEBER");
        Receber("G", {{"NOSSONUMERO", 50}, {"CODIGOBARRA", kBarraGrafico}, {"CODIGOCAIXACONTA", 6}});
        Receber("S", {{"NOSSONUMERO", 60}});
        Receber("Z");
        m_rel->SetParam("pBoletoGrafico", c.grafico);
        m_rel->SetParam("pBoletoPreImpresso", c.pre);
        m_rel->ExecutarProcesso();
        EXPECT_EQ(Nosso("G").toLongLong(), c.g) << id.toStdString();
        // A cleared barcode is compared as an empty string, so a null column and an empty one both
        // pass.
        EXPECT_EQ(Coluna("CODIGOBARRA", "G").toString(), c.gBarra ? QString::fromLatin1(kBarraGrafico) : QString())
            << id.toStdString();
        // G starts with account 6 and ends with 5 in all four cases, even where its number and
        // barcode stay.
        EXPECT_EQ(Coluna("CODIGOCAIXACONTA", "G").toInt(), 5) << id.toStdString();
        EXPECT_EQ(Nosso("S").toLongLong(), c.s) << id.toStdString();
        // S is inserted without an account, so a null here means the run left the row alone.
        EXPECT_EQ(Coluna("CODIGOCAIXACONTA", "S").isNull(), !c.sConta) << id.toStdString();
        EXPECT_EQ(Nosso("Z").toLongLong(), c.z) << id.toStdString();
        // Every receivable gets its record, renumbered or not.
        EXPECT_EQ(Campo("NumeroDcto"), (QStringList{"G", "S", "Z"})) << id.toStdString();
    }
}

// The process is created directly and kept for two runs, because the counter belongs to the
// process object.
TEST_F(TBoletoPreImpressoTeste, ContadorDoObjetoContinuaEntreExecucoes)
{
    Receber("1");
    Receber("2");
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoDPGerarBoleto")));
    auto* p = dynamic_cast<TTarvoDPGerarBoleto*>(guarda.get());
    ASSERT_NE(p, nullptr);
    // The process gets the fixture's parameter values from the report, so its first number is also
    // 5.
    for (const char* n : {"pCodigoEscrit", "pCodigoCaixaConta", "pFiltroCliente", "pNossoNumero", "pBancoValidar"})
        p->Param(QString::fromLatin1(n)).SetValue(m_rel->Param(QString::fromLatin1(n)).Value());
    p->Param("pRelatorioProcesso").SetValue(m_rel->Handle());
    p->ExecutarProcesso();
    EXPECT_EQ(Nosso("1").toLongLong(), 5);
    EXPECT_EQ(Nosso("2").toLongLong(), 6);
    Receber("3");
    // The lower bound leaves documents 1 and 2 out of the second run, which therefore numbers
    // document 3 alone.
    p->Param("pNumeroDctoInicial").SetValue("3");
    // A changed first number is not read again while the counter runs.
    p->Param("pNossoNumero").SetValue("500");
    p->ExecutarProcesso();
    EXPECT_EQ(Nosso("3").toLongLong(), 7);
    // The counter holds the last number given, not the next one: after 5, 6 and 7 it reads 7.
    EXPECT_EQ(p->NossoNumeroCtrl(), 7);
    EXPECT_EQ(Nosso("1").toLongLong(), 5);
}

// Document 1 takes 5; document 2 would take 6, finds it held by X and moves on to 7. The client
// filter keeps X itself out of the run.
TEST_F(TBoletoPreImpressoTeste, NumeroEmUsoPulaComAsDuasMensagens)
{
    Receber("1");
    Receber("2");
    // Held by a receivable of the same office and account, not selected.
    Receber("X", {{"NOSSONUMERO", 6}, {"CODIGOCAIXACONTA", 5}, {"CODIGOCLIENTE", 11}});
    m_rel->SetParam("pCodigoCliente", "10");
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Nosso("1").toLongLong(), 5);
    EXPECT_EQ(Nosso("2").toLongLong(), 7);
    // The whole list is compared, so a second warning for the same skip would fail as well.
    EXPECT_EQ(m_rel->ListaMensagem().Textos(ntMsgAviso), QStringList{"O Nosso Número informado (6) já estava em uso."});
    EXPECT_EQ(m_rel->ListaMensagem().Textos(ntMsgInformacao), QStringList{"Foi usado o próximo disponível (7)."});
}

// A first number of 0 is written as it is to each selected receivable. The counter does not step,
// and X already holding 0 causes no skip.
TEST_F(TBoletoPreImpressoTeste, PrimeiroNumeroZeroDeixaSemNossoNumero)
{
    Receber("1");
    Receber("2");
    Receber("X", {{"NOSSONUMERO", 0}, {"CODIGOCAIXACONTA", 5}, {"CODIGOCLIENTE", 11}});
    m_rel->SetParam("pNossoNumero", "0");
    m_rel->SetParam("pCodigoCliente", "10");
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Nosso("1").toLongLong(), 0);
    // A null column also converts to 0, so only this check tells a written zero from a column
    // never filled.
    EXPECT_FALSE(Nosso("1").isNull());
    EXPECT_EQ(Nosso("2").toLongLong(), 0);
    EXPECT_EQ(m_rel->ListaMensagem().Textos(ntMsgAviso), QStringList{TTarvoDPGerarBoleto::MsgSemNossoNumero()});
    // One message for two receivables: the notice is given once per run, with no in-use messages
    // beside it.
    EXPECT_EQ(m_rel->ListaMensagem().Count(), 1);
}

// A bank mismatch is only a warning: the run goes on and the receivable still gets number 5.
TEST_F(TBoletoPreImpressoTeste, BancoDoLeiauteAvisaESegue)
{
    Receber("1");
    m_rel->SetParam("pBancoValidar", "001;237");
    m_rel->ExecutarProcesso();
    const auto& itens = m_rel->ListaMensagem().Itens();
    // Stops the test here if the list is empty, as the next lines index its first item.
    ASSERT_EQ(itens.size(), 1);
    EXPECT_EQ(itens[0].Tipo, ntMsgAviso);
    EXPECT_EQ(itens[0].Texto, "Conta informada não confere com o banco do Leiaute!!");
    EXPECT_EQ(Nosso("1").toLongLong(), 5);
}

// Documents 2 and 3 share an issue date, so the payer decides. Sorting by client code would put 2
// (client 10) first; sorting by name puts 3 (Alfa, client 11) first.
TEST_F(TBoletoPreImpressoTeste, OrdemPorEmissaoESacado)
{
    Receber("1", {{"DATAEMISSAOCR", QDate(2025, 2, 3)}, {"CODIGOCLIENTE", 11}});
    Receber("2", {{"DATAEMISSAOCR", QDate(2025, 2, 1)}, {"CODIGOCLIENTE", 10}});
    Receber("3", {{"DATAEMISSAOCR", QDate(2025, 2, 1)}, {"CODIGOCLIENTE", 11}});
    m_rel->SetParam("pOrdem", "2");
    m_rel->ExecutarProcesso();
    // 01/02 Alfa, 01/02 Beta, 03/02 Alfa.
    EXPECT_EQ(Campo("NumeroDcto"), (QStringList{"3", "2", "1"}));
}

// The two clients cover the two address sources: client 10 prints its own address, client 11 its
// collection address.
TEST_F(TBoletoPreImpressoTeste, EnderecoDoPagadorSNEMunicipioPorEstadoECodigo)
{
    Receber("1", {{"CODIGOCLIENTE", 10}, {"SERIENS", "A"}, {"NUMERONS", 7}});
    Receber("2", {{"CODIGOCLIENTE", 11}});
    m_rel->ExecutarProcesso();
    // Client address with a blank number; collection address numbered 0.
    EXPECT_EQ(Campo("NumEnderSacado"), (QStringList{"SN", "SN"}));
    EXPECT_EQ(Campo("EnderSacado"), (QStringList{"Rua A", "Av B"}));
    EXPECT_EQ(Campo("NomeMunicSacado"), (QStringList{"Florianópolis", "Blumenau"}));
    EXPECT_EQ(Campo("EstadoSacado"), (QStringList{"SC", "SC"}));
    EXPECT_EQ(Campo("BairroEnderSacado"), (QStringList{"", "Centro"}));
    EXPECT_EQ(Campo("Sacado"), (QStringList{"Beta Cliente", "Alfa Cliente"}));
    EXPECT_EQ(Campo("SerieNS"), (QStringList{"A", ""}));
    // A receivable without an invoice gives an empty invoice number, not 0.
    EXPECT_EQ(Campo("NumeroNS"), (QStringList{"7", ""}));
    Registros()->First();
    EXPECT_EQ(Registros()->FieldByName("ValorDocumento")->AsDecimal(), Decimal::fromString("150.25"));
    EXPECT_EQ(Registros()->FieldByName("DataVencimento")->AsDate(), QDate(2025, 3, 10));
    // A collection number null also prints "SN".
    ExecutarOutroDesktop("update CLIENTECOBRANCA set NUMENDERCOBRANCA = null");
    m_rel->ExecutarProcesso();
    // Still two entries after a second run on the same report: the records are replaced, not added
    // to.
    EXPECT_EQ(Campo("NumEnderSacado"), (QStringList{"SN", "SN"}));
}

// A refused bound must stop the run before anything is written, so each refusal is followed by a
// look at the table.
TEST_F(TBoletoPreImpressoTeste, LimitesDigitadosRecusadosPeloNome)
{
    Receber("1", {{"NUMERONS", 12}, {"SERIENS", "A"}});
    Receber("2");
    m_rel->SetParam("pNotaInicial", "12; delete from CONTARECEBER");
    const QString m = MensagemDe([&] { m_rel->ExecutarProcesso(); });
    EXPECT_TRUE(m.contains("Número Inicial Nota")) << m.toStdString();
    // Both rows are still there: the text after the semicolon was not run as SQL.
    EXPECT_EQ(Contar("CONTARECEBER"), 2);
    EXPECT_TRUE(Nosso("1").isNull());
    // The bad bound is cleared first, so the next refusal can only come from the client filter,
    // whose choices are 1 and 0.
    m_rel->SetParam("pNotaInicial", "");
    m_rel->SetParam("pFiltroCliente", "2");
    EXPECT_TRUE(MensagemDe([&] { m_rel->ExecutarProcesso(); }).contains("Filtrar Clientes"));
    EXPECT_TRUE(Nosso("2").isNull());
    // Whole numbers select by invoice number.
    m_rel->SetParam("pFiltroCliente", "0");
    m_rel->SetParam("pNotaInicial", "12");
    // The range 12 to 12 includes both ends and picks document 1; document 2 has no invoice number
    // and stays out.
    m_rel->SetParam("pNotaFinal", "12");
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Campo("NumeroDcto"), QStringList{"1"});
}

// With status 3 the receivable is listed but keeps its 40, where S in the switches test lost its
// 60. It uses no number, so document 2 gets 5.
TEST_F(TBoletoPreImpressoTeste, RecebidaListadaSemRenumerar)
{
    Receber("1", {{"STATUSCR", 3}, {"NOSSONUMERO", 40}});
    Receber("2");
    m_rel->ExecutarProcesso();
    EXPECT_EQ(Campo("NumeroDcto"), (QStringList{"1", "2"}));
    EXPECT_EQ(Nosso("1").toLongLong(), 40);
    EXPECT_EQ(Nosso("2").toLongLong(), 5);
}

// The failure is set on the middle document, so one receivable comes before it and one after it in
// the run.
TEST_F(TBoletoPreImpressoTeste, FalhaNoMeioNaoRenumeraNenhum)
{
    Receber("1");
    Receber("2");
    Receber("3");
    {
        TFalhaUpdatePreImpresso gatilho(QStringLiteral("2"));
        EXPECT_FALSE(MensagemDe([&] { m_rel->ExecutarProcesso(); }).isEmpty());
    }
    // Both columns the run writes are checked: what was done for document 1 must be undone with
    // the rest.
    EXPECT_EQ(Contar("CONTARECEBER", "NOSSONUMERO is not null or CODIGOCAIXACONTA is not null"), 0);
}

TEST_F(TBoletoPreImpressoTeste, RecursoDoFormularioEAcao)
{
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoDPGerarBoleto")));
    auto* p = dynamic_cast<TTarvoDPGerarBoleto*>(guarda.get());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Caption, "Gerar Boleto Bancário Pré-Impresso");
    EXPECT_EQ(p->PegarVerificaSelecao(), "DATAMOVFIN_MAIORIGUAL;DATAMOVFIN_MENORIGUAL");
    QStringList visiveis;
    for (const auto& i : p->npqPowerParam.Params())
        if (i->Visible) visiveis << i->Nome;
    // The comparison covers order too, so moving a parameter in the form resource fails here just
    // as hiding one does.
    EXPECT_EQ(visiveis, (QStringList{"pCodigoEscrit", "pCodigoCaixaConta", "pFiltroCliente", "pCodigoCliente", "pSerieNS",
                                     "pNotaInicial", "pNotaFinal", "pNumeroDctoInicial", "pNumeroDctoFinal", "pNossoNumero",
                                     "pProtesto", "pOrdem"}));
    // Hidden parameters can still be set from code, as the counter test does with
    // pRelatorioProcesso and pBancoValidar.
    for (const char* oculto : {"pRelatorioProcesso", "pNossoNumeroInicial", "pNossoNumeroFinal", "pBoletoGrafico",
                               "pBoletoPreImpresso", "pBancoValidar"})
        EXPECT_FALSE(p->Param(QString::fromLatin1(oculto)).Visible) << oculto;
    // Each item pairs the label shown with the value stored; the other tests set the stored part,
    // such as "0".
    EXPECT_EQ(p->Param("pFiltroCliente").Itens, (QStringList{"Sim=1", "Não=0"}));
    EXPECT_EQ(p->Param("pFiltroCliente").GetAsString(), "1");
    EXPECT_EQ(p->Param("pFiltroCliente").Hint,
              "Se informar 'sim', serão gerados os boletos de clientes quando a Conta Caixa do processo é igual ao do cliente.");
    // These stored values select the sort order; the order test sets "2", the issue date.
    EXPECT_EQ(p->Param("pOrdem").Itens,
              (QStringList{"Cliente=1", "Data Emissão=2", "Data Vencimento=3", "Número Documento=4"}));
    EXPECT_EQ(p->Param("pNossoNumero").Caption, "Primeiro Nosso Número");
    EXPECT_TRUE(p->Param("pNossoNumero").Required);
    EXPECT_EQ(p->Param("pProtesto").Caption, "Protestar em (dias)");
    EXPECT_EQ(p->cdsInformBoleto()->FieldCount(), 16);
    TnActionList lista;
    p->GerarPrincAction(lista, {}, {7});
    // Must hold before the first action is taken from the list below.
    ASSERT_EQ(lista.Count(), 1);
    const TnAction* a = lista.Actions().front().get();
    EXPECT_EQ(a->Name, "actTTarvoDPGerarBoleto");
    EXPECT_EQ(a->Category, "02 Movimentos\\03 Financeiro");
    EXPECT_EQ(a->Caption, "Gerar Boleto Bancário Pré-Impresso");
    EXPECT_EQ(a->Index, 30);
    EXPECT_EQ(a->ShortCut, "Shift+Ctrl+P");
    EXPECT_TRUE(a->Separador);
    EXPECT_EQ(a->ImageIndex, 193);
    // The graphic boleto's action expects true here; this one is listed without asking for a menu
    // entry.
    EXPECT_FALSE(a->CriarMenu);
}

} // namespace

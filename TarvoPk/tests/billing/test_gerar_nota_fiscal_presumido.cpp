// The invoice generation run in its two other modes: the presumed billing and
// the run that feeds a report.
#include "ApoioTesteGerarNota.h"

using namespace apoio_gerar_nota;

namespace {

TEST_F(GerarNotaTeste, FaturamentoPresumidoUsaOsServicosDoChamadorEEsvaziaOsDados)
{
    Escritorio(1);
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    Fixo(1, 10, 1, "999.00");   // not billed in a presumed run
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
    // The services the caller listed, as stored.
    int seq = 0;
    for (const char* valor : {"120.00", "80.00"}) {
        Variavel(1, 10, 1, QDate(2024, 3, 15), ++seq, "1", valor);
        ds.Append();
        ds.FieldByName(QStringLiteral("CODIGOESCRIT"))->SetValue(1);
        ds.FieldByName(QStringLiteral("CODIGOCLIENTE"))->SetValue(10);
        ds.FieldByName(QStringLiteral("CODIGOSERVICOESCRIT"))->SetValue(1);
        ds.FieldByName(QStringLiteral("QTDADESERVVAR"))->SetValue(QVariant::fromValue(D("1")));
        ds.FieldByName(QStringLiteral("VALORUNITSERVVAR"))->SetValue(QVariant::fromValue(D(valor)));
        ds.FieldByName(QStringLiteral("VALORTOTALSERVVAR"))->SetValue(QVariant::fromValue(D(valor)));
        ds.FieldByName(QStringLiteral("NOMECLIENTE"))->SetValue(QStringLiteral("Alfa"));
        ds.FieldByName(QStringLiteral("DATASERVVAR"))->SetValue(QDate(2024, 3, 15));
        ds.FieldByName(QStringLiteral("SEQSERVVAR"))->SetValue(seq);
        ds.Post();
    }
    TDP* dp = Processo();
    bool ok = false;
    QString handle;
    {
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
    EXPECT_EQ(Contar(QStringLiteral("SERVICOFIXOFATURADO")), 0);
    EXPECT_EQ(ds.RecordCount(), 0);
}

// Presumed billing end to end: the ticked variable services are billed, and
// only they leave the list.
TEST_F(GerarNotaTeste, FaturamentoPresumidoFaturaOsMarcadosETiraDaLista)
{
    Escritorio(1);
    Servico(1, QStringLiteral("Honorários"));
    Servico(2, QStringLiteral("Consultoria"));
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    Variavel(1, 10, 1, QDate(2024, 3, 5), 1, "1.50", "150.00");
    Variavel(1, 10, 2, QDate(2024, 3, 6), 1, "1.00", "40.00");
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPGerarFatPresumido")));
    auto* fp = dynamic_cast<TTarvoDPGerarFatPresumido*>(g.get());
    ASSERT_NE(fp, nullptr);
    fp->DepoisConfigurar(nullptr);
    fp->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
    fp->Param(QStringLiteral("pCodigoCliente")).SetAsString(QStringLiteral("10"));
    ASSERT_EQ(fp->Itens().size(), 2);
    fp->Marcar(0, true);
    ASSERT_TRUE(fp->ExecutarProcesso());  // to the invoice sheet
    TDP* nota = fp->DMGerarNota();
    ASSERT_NE(nota, nullptr);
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
    EXPECT_TRUE(fp->MsgTree().Textos(ntMsgConfirmacao).contains(QStringLiteral("Concluído!")));
    ASSERT_EQ(fp->Itens().size(), 1);
    EXPECT_EQ(fp->Itens()[0].CodigoServicoEscrit, 2);
}

// The report runs the process by name and hands it its own handle, as the
// report layer does for every report.
TEST_F(GerarNotaTeste, ExecucaoParaRelatorioNaoGravaEMandaMensagensAoRelatorio)
{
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
    Variavel(1, 20, 1, QDate(2024, 3, 5), 1, "1", "50.00", {{"SERIENS", "A"}, {"NUMERONS", 77}});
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
        rel.MsgMensagem(ntMsgInformacao, QStringLiteral("da execução anterior"));
        ASSERT_TRUE(rel.ExecutarProcesso());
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
        for (const auto* n : dp->NotasGeradas())
            if (n->CodigoCliente == 20) bruto20 = n->ValorBruto;
        EXPECT_EQ(bruto20, D("350.00"));
        // Nothing is counted, numbered back or reported as generated.
        EXPECT_FALSE(dp->MsgTree().Textos(ntMsgInformacao).contains(QStringLiteral("Foram geradas 0 nota(s)")));
        EXPECT_EQ(dp->Param(QStringLiteral("pNumeroInicialNota")).GetAsString(), QStringLiteral("1"));
    }
}

// A run that stops reports its error to the calling report, not to its own tree.
TEST_F(GerarNotaTeste, ErroDaExecucaoParaRelatorioVaiAoRelatorio)
{
    Escritorio(1);
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    Fixo(1, 10, 1, "100.00");
    TnrwReport rel;
    TDP* dp = Processo();
    dp->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 31));
    dp->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 1));
    dp->Param(QStringLiteral("pRelatorioProcesso")).SetAsString(rel.Handle());
    EXPECT_FALSE(dp->ExecutarProcesso());
    EXPECT_TRUE(rel.ListaMensagem().Textos(ntMsgErro).contains(TDP::SMsgDataInicialMaior()));
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgErro).isEmpty());
    // A handle of no live report: the process runs by itself.
    QString morto;
    {
        TnrwReport outro;
        morto = outro.Handle();
    }
    dp->Param(QStringLiteral("pRelatorioProcesso")).SetAsString(morto);
    EXPECT_FALSE(dp->ExecutarProcesso());
    EXPECT_TRUE(dp->FEhProcesso);
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgErro).contains(TDP::SMsgDataInicialMaior()));
}

} // namespace

// The invoice generation run: its panel, the cash note and the progress.
#include "ApoioTesteGerarNota.h"

using namespace apoio_gerar_nota;

namespace {

TEST_F(GerarNotaTeste, PainelPreencheDatasENumeroSeguinte)
{
    Escritorio(1);
    Cliente(10, QStringLiteral("Alfa"));
    InserirLinha(QStringLiteral("SERVICONOTA"), [] {
        QVariantMap v{{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 5}, {"CODIGOCLIENTE", 10}, {"DATAEMISSAONS", QDate(2024, 3, 1)},
                      {"DATABASENS", QDate(2024, 3, 1)}, {"VISTAPRAZO", 2}, {"CODIGOUSUARIO", 1},
                      {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}, {"ORIGEMDADO", 1}};
        for (const char* c : {"VALORBRUTO", "VALORSERVICO", "VALORBONIF", "VALORLIQUIDO", "BASEIRRF", "BASECSLL", "BASEPIS", "BASECOFINS",
                              "BASEISS", "BASEINSS", "BASEISSRETIDO", "VALORIRRF", "VALORCSLL", "VALORPIS", "VALORCOFINS", "VALORISS",
                              "VALORINSS", "VALORISSRETIDO", "ALIQIRRF", "ALIQCSLL", "ALIQPIS", "ALIQCOFINS", "ALIQISS", "ALIQINSS"})
            v.insert(QString::fromLatin1(c), "0");
        return v;
    }());
    TDP* dp = Processo();
    auto par = [dp](const char* n) -> TnParamItem& { return dp->Param(QString::fromLatin1(n)); };
    par("pDataBase").SetAsDate(QDate(2024, 3, 15));
    dp->npqPowerParamParamExit(QStringLiteral("pDataBase"));
    EXPECT_EQ(par("pPeriodoBase").GetAsString(), QStringLiteral("Março/2024"));
    EXPECT_EQ(par("pDataEmissao").GetAsDate(), QDate(2024, 3, 15));
    par("pDataBase").SetValue(QVariant());
    dp->npqPowerParamParamExit(QStringLiteral("pDataBase"));
    EXPECT_TRUE(par("pPeriodoBase").IsNull());
    EXPECT_TRUE(par("pDataEmissao").IsNull());
    // A new base date moves the proposed issue date with it; an issue date
    // the user typed stays when the base date is left again, changed or
    // emptied.
    par("pDataBase").SetAsDate(QDate(2024, 4, 10));
    dp->npqPowerParamParamExit(QStringLiteral("pDataBase"));
    EXPECT_EQ(par("pDataEmissao").GetAsDate(), QDate(2024, 4, 10));
    par("pDataEmissao").SetAsDate(QDate(2024, 4, 30));
    for (const QDate& base : {QDate(2024, 4, 10), QDate(2024, 5, 2), QDate()}) {
        par("pDataBase").SetValue(base.isValid() ? QVariant(base) : QVariant());
        dp->npqPowerParamParamExit(QStringLiteral("pDataBase"));
        EXPECT_EQ(par("pDataEmissao").GetAsDate(), QDate(2024, 4, 30)) << base.toString().toStdString();
    }
    par("pDataInicial").SetAsDate(QDate(2024, 2, 3));
    dp->npqPowerParamParamExit(QStringLiteral("pDataInicial"));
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

TEST_F(GerarNotaTeste, ObservacaoCaixaComCampoDesconhecidoParaSemGravar)
{
    Escritorio(1);
    Servico(1, QStringLiteral("Honorários"));
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    Fixo(1, 10, 1, "100.00");
    TDP* dp = Processo();
    dp->Param(QStringLiteral("pFormaPgto")).SetAsString(QStringLiteral("1"));
    dp->Param(QStringLiteral("pCodigoCaixaConta")).SetAsString(QStringLiteral("1"));
    dp->Param(QStringLiteral("pCodigoCaixaPlano")).SetAsString(QStringLiteral("1"));
    dp->Param(QStringLiteral("pObservacaoCaixa")).SetAsString(QStringLiteral("Nota [NUMERONS] de [OUTRO]"));
    EXPECT_FALSE(dp->ExecutarProcesso());
    EXPECT_TRUE(dp->MsgTree().Textos(ntMsgErro).contains(QStringLiteral("Campo Observação Caixa não encontrou o campo desejado!")));
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA")), 0);
    dp->Param(QStringLiteral("pObservacaoCaixa")).SetAsString(QStringLiteral("Pago [CODIGOCLIENTE] - [NOMEFANTASIA]"));
    // Its receipt: cash account 1 on plan 1101, the service on plan 3101.
    for (int conta : {1101, 3101})
        InserirLinha(QStringLiteral("DOVRACONTA"), {{"CODIGOCONTA", conta}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", QString::number(conta)},
                                                    {"DESCRCONTA", "Conta"}, {"NATURSALDO", 1}});
    InserirLinha(QStringLiteral("CAIXACONTA"), {{"CODIGOCAIXACONTA", 1}, {"DESCRCAIXACONTA", "Caixa"}, {"CODIGOCAIXAPLANO", 1101},
                                                {"TAXAMULTACONTA", "0"}, {"TAXAJUROCONTA", "0"}, {"TARIFABANCARIA", "0"}});
    ExecutarOutroDesktop(QStringLiteral("update SERVICOESCRIT set CODIGOCAIXAPLANO = 3101"));
    ASSERT_TRUE(dp->ExecutarProcesso());
    // Paid at once: no receivable; the cash account only under accrual accounting.
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA")), 1);
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER")), 0);
    EXPECT_TRUE(Valor("select CODIGOCAIXACONTA from SERVICONOTA").isNull());
    EXPECT_EQ(Valor("select HISTORICOCAIXA from DOVRACAIXA where CODIGOCONTA = 1101").toString(), QStringLiteral("Pago 10 -"));
}

// ------------------------------------------------------------ progress and panel
TEST_F(GerarNotaTeste, ProgressoParcialDeCadaPasso)
{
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
    ASSERT_GE(barras.size(), esperadas.size());
    for (size_t i = 0; i < esperadas.size(); ++i) {
        EXPECT_EQ(barras[i].caption, esperadas[i].first) << i;
        EXPECT_EQ(barras[i].total, esperadas[i].second) << i;
        EXPECT_EQ(barras[i].posicao, esperadas[i].second) << i;
    }
    // Then the write: one invoice, its two lines, the two variable rows
    // linked, no cumulative bases, the fixed service's competence.
    const QStringList escrita{QStringLiteral("Gerando nota fiscal"), QStringLiteral("Gerando itens da nota fiscal"),
                              QStringLiteral("Atualizando itens do Serviço Variável"), QStringLiteral("Inserindo Impostos acumulados"),
                              QStringLiteral("Gravando Serviços Fixos Faturados...")};
    QStringList vistas;
    for (size_t i = esperadas.size(); i < barras.size(); ++i) vistas << barras[i].caption;
    EXPECT_EQ(vistas, escrita);
    const std::vector<int> posicoes{1, 2, 2, 0};
    for (size_t i = 0; i < posicoes.size() && esperadas.size() + i < barras.size(); ++i)
        EXPECT_EQ(barras[esperadas.size() + i].posicao, posicoes[i]) << vistas.value(int(i)).toStdString();
    EXPECT_EQ(barras.back().posicao, barras.back().total);
}

// Entering the cash remark binds its button; the button appends the chosen
// macro from its "[" on. Leaving a parameter runs its exit rule.
TEST_F(GerarNotaTeste, BotaoDaObservacaoCaixaEEventosDeEntradaESaida)
{
    TDP* dp = Processo();
    TnParamItem& obs = dp->Param(QStringLiteral("pObservacaoCaixa"));
    EXPECT_FALSE(obs.TemBotao());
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
    Dlg().ResponderTexto(QString(), false);
    obs.ClicarBotao();
    EXPECT_EQ(obs.GetAsString(), QStringLiteral("NF [NUMERONS][CODIGOCLIENTE]"));
    dp->Param(QStringLiteral("pDataBase")).SetAsDate(QDate(2024, 7, 2));
    dp->npqPowerParam.SairParam(QStringLiteral("pDataBase"));
    EXPECT_EQ(dp->Param(QStringLiteral("pPeriodoBase")).GetAsString(), QStringLiteral("Julho/2024"));
}

} // namespace

// Cost-centre apportionment of a transaction line: the centres the line's
// account allows (its restrictions or its nearest ancestor's, a synthetic
// centre allowing those below it), the proposal of a new row, the checks of
// a row with their texts, the sum up to the line's value, a changed centre
// changing its share, and the total of a billing title's lines.
#include "ApoioTesteRateioTransacao.h"

namespace {

TEST_F(TesteRateioTransacao, CentrosPermitidosPelaContaOuAncestral)
{
    const struct { int conta; QList<qint64> centros; } casos[] = {
        {4, {101, 103, 104, 105}},   // none of its own: those of 3.1, 2's analytic centres below it
        {5, {106}},                  // its own restrictions
        {6, {}},                     // none at any level: every centre
        {2, {101, 103, 104, 105}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TnDovraDPTransacaoRateioCentroCusto::CentrosPermitidos(c.conta), c.centros) << c.conta;
}

TEST_F(TesteRateioTransacao, PartesAteOValorDaLinha)
{
    TConta& linha = Linha(4, "100.00");
    Abrir(linha);
    EXPECT_EQ(m_dp->Param("pCodigoConta").GetAsInteger(), 4);
    EXPECT_FALSE(m_dp->Param("pValorConta").Enabled);

    Nova(101);
    EXPECT_EQ(F("VALORRATEIO")->AsDecimal(), D("100.00"));   // all of it still free
    F("VALORRATEIO")->SetAsString("60");
    EXPECT_EQ(Gravar(), ErroRateioLinha{});
    EXPECT_EQ(F("PERCENTUALRATEIO")->AsDecimal(), D("60.00"));
    Nova(104);
    EXPECT_EQ(F("VALORRATEIO")->AsDecimal(), D("40.00"));
    F("VALORRATEIO")->SetAsString("40,01");
    EXPECT_EQ(Gravar(), (ErroRateioLinha{"VALORRATEIO", TDovraMensagens::RateioMaiorLimite()}));
    F("VALORRATEIO")->SetAsString("40");
    EXPECT_EQ(Gravar(), ErroRateioLinha{});   // the sum equals the line's value
    EXPECT_EQ(m_dp->FSomaTotal, D("100.00"));
    Nova(105);
    EXPECT_TRUE(F("VALORRATEIO")->AsDecimal().isZero());    // nothing left
    EXPECT_EQ(Gravar(), (ErroRateioLinha{"VALORRATEIO", TDovraMensagens::ZeroNegativo()}));
    Cds()->Cancel();

    // Posting an edited row again does not count its former value.
    ASSERT_TRUE(Cds()->Locate("CODIGOCENTROCUSTO", {101}));
    Cds()->Edit();
    F("VALORRATEIO")->SetAsString("60,01");
    EXPECT_EQ(Gravar(), (ErroRateioLinha{"VALORRATEIO", TDovraMensagens::RateioMaiorLimite()}));
    F("VALORRATEIO")->SetAsString("55");
    EXPECT_EQ(Gravar(), ErroRateioLinha{});
    EXPECT_EQ(Partes(linha), (std::map<qint64, QString>{{101, "55.00"}, {104, "40.00"}}));

    // A changed centre moves the row's own share.
    ASSERT_TRUE(Cds()->Locate("CODIGOCENTROCUSTO", {101}));
    Cds()->Edit();
    F("CODIGOCENTROCUSTO")->SetValue(105);
    EXPECT_EQ(Gravar(), ErroRateioLinha{});
    EXPECT_EQ(Partes(linha), (std::map<qint64, QString>{{105, "55.00"}, {104, "40.00"}}));
    EXPECT_EQ(F("DESCRCENTROCUSTO")->AsString(), "Centro 105");

    // Deleting asks, then gives the share back.
    Dlg().Responder(0);
    m_dp->RemoverRateio();
    EXPECT_EQ(Dlg().Perguntas, QStringList{nDovraSRemoverRateioCC});
    EXPECT_EQ(Partes(linha), (std::map<qint64, QString>{{104, "40.00"}}));
    EXPECT_EQ(m_dp->FSomaTotal, D("40.00"));
    EXPECT_TRUE(TTransacao::GetInstance().TemAlteracao);
}

// A percentage typed sets the row's share of the line; a row refused as it
// is saved is named (its number and centre); the empty row proposed after
// the last one is dropped when the split is saved, not refused.
TEST_F(TesteRateioTransacao, PercentualDigitadoLinhaNomeadaELinhaVaziaIgnorada)
{
    TConta& linha = Linha(4, "200.00");
    Abrir(linha);
    Nova(101);
    F("PERCENTUALRATEIO")->SetAsString("25");
    EXPECT_EQ(F("VALORRATEIO")->AsDecimal(), D("50.00"));
    m_dp->Avancar();   // posted, and a new row proposes the rest
    EXPECT_EQ(Partes(linha), (std::map<qint64, QString>{{101, "50.00"}}));
    ASSERT_EQ(Cds()->State(), TnDataSetState::Insert);
    EXPECT_EQ(F("VALORRATEIO")->AsDecimal(), D("150.00"));
    F("CODIGOCENTROCUSTO")->SetValue(104);
    F("VALORRATEIO")->SetAsString("160");
    EXPECT_EQ(ErroRateioDe([&] { m_dp->Avancar(); }),
              (ErroRateioLinha{"VALORRATEIO", nDovraSRateioLinhaCentro.arg(2).arg("104", TDovraMensagens::RateioMaiorLimite())}));
    F("VALORRATEIO")->SetAsString("150");
    m_dp->Avancar();
    ASSERT_EQ(Cds()->State(), TnDataSetState::Insert);
    EXPECT_TRUE(F("VALORRATEIO")->AsDecimal().isZero());
    EXPECT_EQ(ErroRateioDe([&] { m_dp->Executar(); }), ErroRateioLinha{});
    EXPECT_EQ(Cds()->State(), TnDataSetState::Browse);
    EXPECT_EQ(Cds()->RecordCount(), 2);
    EXPECT_EQ(Partes(linha), (std::map<qint64, QString>{{101, "50.00"}, {104, "150.00"}}));
    // A new row with a centre is the user's: a zero value is refused, named.
    Nova(105);
    EXPECT_EQ(ErroRateioDe([&] { m_dp->Executar(); }),
              (ErroRateioLinha{"VALORRATEIO", nDovraSRateioLinhaCentro.arg(3).arg("105", TDovraMensagens::ZeroNegativo())}));
    Cds()->Cancel();
}

TEST_F(TesteRateioTransacao, CentroDaLinhaConferido)
{
    TConta& linha = Linha(4, "100.00");
    linha.AddRateioCC(104, D("10.00"));
    Abrir(linha);
    ASSERT_EQ(Cds()->RecordCount(), 1);   // the line's share is a row
    const struct { const char* nome; QVariant centro; ErroRateioLinha saida, gravar; } casos[] = {
        {"repetido", 104, {"CODIGOCENTROCUSTO", TDovraMensagens::CentroCustoJaCadastrado()},
         {"CODIGOCENTROCUSTO", TDovraMensagens::CentroCustoJaCadastrado()}},
        {"sintético", 103, {"CODIGOCENTROCUSTO", TDovraMensagens::CentroCustoAnalitica()},
         {"CODIGOCENTROCUSTO", TDovraMensagens::CentroCustoAnalitica()}},
        {"não permitido", 106, {"CODIGOCENTROCUSTO", nDovraSCentroNaoPermitido.arg(106).arg(4)},
         {"CODIGOCENTROCUSTO", nDovraSCentroNaoPermitido.arg(106).arg(4)}},
        {"sem centro", QVariant(), {}, {"CODIGOCENTROCUSTO", TDovraMensagens::CodigoCentroCustoInvalido()}},
        {"permitido", 101, {}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Cds()->Append();
        F("CODIGOCENTROCUSTO")->SetValue(c.centro);
        F("VALORRATEIO")->SetAsString("5");
        EXPECT_EQ(ErroRateioDe([&] { m_dp->SairCentroCusto(); }), c.saida);
        EXPECT_EQ(Gravar(), c.gravar);
        if (Cds()->State() == TnDataSetState::Insert) Cds()->Cancel();
    }
    Cds()->Append();
    F("CODIGOCENTROCUSTO")->SetValue(999);
    EXPECT_EQ(Gravar(), (ErroRateioLinha{"CODIGOCENTROCUSTO", TDovraMensagens::CodigoCentroCustoNaoLocalizado()}));
    Cds()->Cancel();
    EXPECT_EQ(Partes(linha), (std::map<qint64, QString>{{101, "5.00"}, {104, "10.00"}}));
}

TEST_F(TesteRateioTransacao, EnterNaUltimaColunaSegueAdiante)
{
    TConta& linha = Linha(4, "100.00");
    linha.AddRateioCC(101, D("10.00"));
    linha.AddRateioCC(104, D("20.00"));
    Abrir(linha);
    ASSERT_EQ(Cds()->RecordCount(), 2);
    Cds()->First();
    m_dp->Avancar();   // browsing a row that is not the last: the next one
    EXPECT_EQ(Cds()->RecNo(), 2);
    Cds()->Edit();
    F("VALORRATEIO")->SetAsString("25");
    m_dp->Avancar();   // editing the last row: posted, and a new row proposes the rest
    EXPECT_EQ(Cds()->State(), TnDataSetState::Insert);
    EXPECT_EQ(F("VALORRATEIO")->AsDecimal(), D("65.00"));
    F("CODIGOCENTROCUSTO")->SetValue(105);
    m_dp->Avancar();   // inserting: posted, and another new row
    EXPECT_EQ(Cds()->State(), TnDataSetState::Insert);
    EXPECT_TRUE(F("VALORRATEIO")->AsDecimal().isZero());
    Cds()->Cancel();
    EXPECT_EQ(Partes(linha), (std::map<qint64, QString>{{101, "10.00"}, {104, "25.00"}, {105, "65.00"}}));
}

TEST_F(TesteRateioTransacao, TotalDasLinhasDeUmTituloDoFaturamento)
{
    TTransacao& t = TTransacao::GetInstance();
    t.FinalidadeAcerto = 1;
    t.TipoAcerto = 7;
    auto unificada = std::make_shared<TConta>();
    TConta& a = Linha(4, "70.00");
    TConta& b = Linha(5, "30.00");
    TConta& outra = Linha(6, "50.00");
    a.ContaUnificada = b.ContaUnificada = unificada;
    b.AddRateioCC(106, D("30.00"));
    outra.AddRateioCC(101, D("50.00"));
    Abrir(a);
    EXPECT_EQ(m_dp->FSomaTotal, D("30.00"));   // the title's other line, not the other title's
    Nova(101, "20");
    EXPECT_EQ(Gravar(), ErroRateioLinha{});
    EXPECT_EQ(m_dp->FSomaTotal, D("50.00"));
}

// Opening a line that holds a split runs the window's process: its log never
// says that nothing was changed, and it says where the centres are
// registered only while none is.
TEST_F(TesteRateioTransacao, AberturaDizOQueHaParaFazer)
{
    const QString nada = QStringLiteral("Nenhum registro alterado.");
    const QString semCentros = QStringLiteral("Nenhum centro de custo cadastrado.");
    const auto textos = [&] { return m_dp->MsgTree().TodosTextos().join(u'|'); };
    TConta& linha = Linha(4, "100.00");
    linha.AddRateioCC(101, D("60.00"));
    Abrir(linha);
    ASSERT_TRUE(m_dp->ExecutarProcesso());
    EXPECT_FALSE(textos().contains(nada)) << textos().toStdString();
    EXPECT_FALSE(textos().contains(semCentros)) << textos().toStdString();
    EXPECT_EQ(Partes(linha), (std::map<qint64, QString>{{101, "60.00"}}));

    m_guarda.reset();
    nDMConexao().Executar(QStringLiteral("delete from DOVRACONTARATEIORESTR"));
    nDMConexao().Executar(QStringLiteral("delete from DOVRACENTROCUSTO"));
    TConta& outra = Linha(5, "80.00");
    Abrir(outra);
    EXPECT_TRUE(textos().startsWith(semCentros)) << textos().toStdString();
    EXPECT_TRUE(textos().contains(QStringLiteral("\"Utiliza Centro de Custo\""))) << textos().toStdString();
}

} // namespace

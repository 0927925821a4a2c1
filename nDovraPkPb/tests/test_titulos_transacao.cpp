// Title selection of a transaction: the filters of the parameters (values,
// never text), marking and unmarking with their counters, the lines of a
// plain title (less its earlier settlements), the stored lines given back,
// the unattended marking of the titles a caller names, and a billing title
// the line builder refuses.
#include "ApoioTesteTitulosTransacao.h"

namespace {

// Titles are keyed "header/title". Read across the rows, the cases show that headers 10, 11 and 12
// belong to persons 7, 9 and 12, and that 10/1 and 11/1 fall in March 2024 while 10/2 falls in
// April.
TEST_F(TesteTitulosTransacao, FiltrosDosParametros)
{
    Transacao(2);
    Abrir();
    const std::set<QString> todos{"10/1", "10/2", "11/1", "12/1"};
    EXPECT_EQ(Visiveis(), todos);   // only the office: nothing filtered
    // Each row gives the parameters to set and the titles that must stay visible. A single date
    // end filters nothing: the period counts only with both ends. A balance of "0" means no
    // filter, "9;12" is a list of persons and "7-9" a range. The document that looks like SQL is
    // compared as a plain value, so it matches no title.
    const struct { const char* nome; QList<std::pair<const char*, QVariant>> params; std::set<QString> visiveis; } casos[] = {
        {"uma ponta da data", {{"pDataInicial", QDate(2024, 3, 1)}}, todos},
        {"as duas pontas", {{"pDataInicial", QDate(2024, 3, 1)}, {"pDataFinal", QDate(2024, 3, 31)}}, {"10/1", "11/1"}},
        {"parcial", {{"pSituacao", QStringList{"2"}}}, {"10/2"}},
        {"aberto e parcial", {{"pSituacao", QStringList{"1", "2"}}}, todos},
        {"saldo", {{"pSaldo", "50,00"}}, {"10/2", "11/1"}},
        {"saldo zero não filtra", {{"pSaldo", "0"}}, todos},
        {"título", {{"pTitulo", "2"}}, {"10/2"}},
        {"documento", {{"pDocumento", "NF1"}}, {"10/1", "10/2"}},
        {"documento que parece SQL", {{"pDocumento", "NF1' or '1'='1"}}, {}},
        {"lista de pessoas", {{"pCodigoPessoaFin", "9;12"}}, {"11/1", "12/1"}},
        {"faixa de pessoas", {{"pCodigoPessoaFin", "7-9"}}, {"10/1", "10/2", "11/1"}},
        {"pessoa e data", {{"pCodigoPessoaFin", "7"}, {"pDataInicial", QDate(2024, 4, 1)}, {"pDataFinal", QDate(2024, 4, 30)}},
         {"10/2"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The rows share one dialog, so each parameter is emptied first; otherwise the previous
        // row's filter would narrow this one too.
        for (const char* p : {"pDataInicial", "pDataFinal", "pSituacao", "pSaldo", "pTitulo", "pDocumento", "pCodigoPessoaFin"})
            m_dp->Param(p).SetValue(QVariant());
        for (const auto& [nome, valor] : c.params) m_dp->Param(nome).SetValue(valor);
        m_dp->Filtrar();
        EXPECT_EQ(Visiveis(), c.visiveis);
    }
}

TEST_F(TesteTitulosTransacao, MarcarEDesmarcarContamOsTitulos)
{
    TTransacao& t = Transacao(2);
    Abrir();
    Posicionar("10", "2");
    // Marking acts on the current row, so each call needs Posicionar before it.
    m_dp->SelecionarTitulo();
    // The line takes the nominal value less the earlier settlement.
    EXPECT_EQ(Linhas(), std::set<QString>{"10/2 50.00"});
    Posicionar("11", "1");
    m_dp->SelecionarTitulo();
    EXPECT_EQ(m_dp->QuantidadeTitulos(), 2);
    // 50.00 left of the partly settled 10/2 plus 50.00 of 11/1.
    EXPECT_EQ(m_dp->ValorTotalTitulos(), D("100.00"));
    EXPECT_EQ(Marcados(), (std::set<QString>{"10/2", "11/1"}));
    // Drawing: a partly settled title on grey, a marked one in green; an
    // open, unmarked one plain.
    const struct { const char* cab; const char* titulo; int fundo, fonte; } cores[] = {
        {"10", "2", 1, 1}, {"11", "1", 0, 1}, {"12", "1", 0, 0}};
    // The colours belong to the current row, hence the positioning before each pair of checks.
    // Background and font are independent: 10/2 is both partly settled and marked, so it has both.
    for (const auto& c : cores) {
        Posicionar(c.cab, c.titulo);
        EXPECT_EQ(m_dp->CorFundo(), c.fundo) << c.cab << "/" << c.titulo;
        EXPECT_EQ(m_dp->CorFonte(), c.fonte) << c.cab << "/" << c.titulo;
    }
    EXPECT_EQ(t.Origem()[0]->Titulo.TitOrigem, otContaPagar);
    EXPECT_EQ(t.Origem()[0]->TipoMovimento, 1);   // a payment's origin

    // Unmarking asks; "Não" keeps it, "Sim" takes the line's current value off.
    t.GetContaOrigem(t.Origem()[1]->HashCode)->SetValorConta(D("45.00"));
    // The row is positioned once for two calls: the refused unmarking leaves the cursor where it
    // was, so the second call meets the same title.
    Posicionar("11", "1");
    Dlg().Responder(1);
    m_dp->SelecionarTitulo();
    EXPECT_EQ(m_dp->QuantidadeTitulos(), 2);
    Dlg().Responder(0);
    m_dp->SelecionarTitulo();
    EXPECT_EQ(Dlg().Perguntas, (QStringList{nDovraSCancelarSelecaoTitulo, nDovraSCancelarSelecaoTitulo}));
    EXPECT_EQ(m_dp->QuantidadeTitulos(), 1);
    // 100.00 less the 45.00 the line held when it was unmarked, not the 50.00 it was added with.
    EXPECT_EQ(m_dp->ValorTotalTitulos(), D("55.00"));
    EXPECT_EQ(Linhas(), std::set<QString>{"10/2 50.00"});
    EXPECT_EQ(Marcados(), std::set<QString>{"10/2"});

    // Reopened, the dialog marks what the transaction holds, once per title.
    Abrir();
    EXPECT_EQ(Marcados(), std::set<QString>{"10/2"});
    EXPECT_EQ(m_dp->QuantidadeTitulos(), 1);
    // The total is counted afresh from the lines of the transaction on opening, so it is 50.00,
    // the value of the one line left.
    EXPECT_EQ(m_dp->ValorTotalTitulos(), D("50.00"));
}

TEST_F(TesteTitulosTransacao, TituloDaTransacaoGravadaVoltaComSuasLinhas)
{
    TTransacao& t = Transacao(2);
    Abrir();
    Posicionar("10", "1");
    m_dp->SelecionarTitulo();
    // The line is lowered from the title's 100.00 to 40.00, so that later checks can tell a stored
    // value from one taken again from the title.
    t.Origem()[0]->SetValorConta(D("40.00"));
    t.AddDestino().SetCodigoConta(10);
    // The destination gets the same 40.00 as the origin, so the two sides agree when the
    // transaction is saved.
    t.Destino()[0]->SetValorConta(D("40.00"));
    t.Salvar();
    ASSERT_TRUE(t.OperacaoSucesso) << t.ListaMensagens.value(0).Texto.toStdString();
    const int codigo = t.CodigoTransacao;

    // The dialog is released before the transaction it works on is started over. The code of the
    // saved transaction was copied beforehand, and t is still used afterwards, so Transacao must
    // hand back the same object.
    m_guarda.reset();
    Transacao(2);
    t.CodigoTransacao = codigo;
    t.CarregarTransacao();
    ASSERT_EQ(t.Origem().size(), 1u);
    // The hash of the loaded line is kept as its identity, to be compared after the title is
    // unmarked and marked again.
    const int hash = t.Origem()[0]->HashCode;
    Abrir();
    EXPECT_EQ(Marcados(), std::set<QString>{"10/1"});
    EXPECT_EQ(m_dp->ValorTotalTitulos(), D("40.00"));
    Posicionar("10", "1");
    Dlg().Responder(0);
    m_dp->SelecionarTitulo();
    EXPECT_TRUE(Linhas().empty());
    m_dp->SelecionarTitulo();
    // The stored line is given back, not made anew.
    ASSERT_EQ(t.Origem().size(), 1u);
    EXPECT_EQ(t.Origem()[0]->HashCode, hash);
    EXPECT_EQ(t.Origem()[0]->StatusRegistro, 1);
    // A line built anew from the title would be worth 100.00; 40.00 shows that the stored one came
    // back.
    EXPECT_EQ(Linhas(), std::set<QString>{"10/1 40.00"});
}

TEST_F(TesteTitulosTransacao, ListaDoChamadorMarcaSoOsTitulosNomeados)
{
    TTransacao& t = Transacao(2);
    // The list has to be filled before Abrir, because opening the dialog is what marks the named
    // titles.
    t.ListaTitulosBaixar = {{1, "10", "1"}, {1, "12", "1"}, {1, "99", "1"}};
    Abrir();
    EXPECT_EQ(Marcados(), (std::set<QString>{"10/1", "12/1"}));
    EXPECT_EQ(Linhas(), (std::set<QString>{"10/1 100.00", "12/1 80.00"}));
    // Title 99/1 does not exist. It is reported in one message and does not stop the other two
    // from being marked; 10/2 stays out although it shares header 10 with a named title.
    EXPECT_EQ(Dlg().Mensagens, QStringList{nDovraSTituloBaixarNaoLocalizado.arg("1").arg(1).arg("99")});
}

TEST_F(TesteTitulosTransacao, TituloDoFaturamentoRecusadoVoltaAtras)
{
    // The two billing titles differ only in document and chart account: A15 has account 30, B16
    // has none, which is what makes its line impossible to build.
    for (const auto& [documento, plano] : {std::pair{"A15", QVariant(30)}, std::pair{"B16", QVariant()}})
        Inserir("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", documento}, {"CODIGOCLIENTE", 9},
                                 {"DATAEMISSAOCR", QDate(2024, 3, 1)}, {"DATAVCTOCR", QDate(2024, 3, 20)},
                                 {"VALORCR", "100.00"}, {"STATUSCR", 1}, {"CODIGOCAIXAPLANO", plano}, {"CODIGOUSUARIO", 1},
                                 {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(9, 0))}, {"ORIGEMDADO", 2}});
    TTransacao& t = Transacao(1, 7);
    Abrir();
    // These titles have no header, so the header part of their key is empty: "/A15".
    Posicionar("", "A15");
    m_dp->SelecionarTitulo();
    EXPECT_EQ(Linhas(), std::set<QString>{"/A15 100.00"});
    ASSERT_TRUE(t.Origem()[0]->ContaUnificada);
    EXPECT_EQ(t.Origem()[0]->Titulo.TitOrigem, otContaReceberFat);

    Posicionar("", "B16");
    EXPECT_EQ(MensagemDe([&] { m_dp->SelecionarTitulo(); }), nDovraSTituloSemContaOrigem);
    // The refusal comes while B16 is being marked, so the mark, the counter and the total must all
    // be as A15 left them.
    EXPECT_EQ(Marcados(), std::set<QString>{"/A15"});
    EXPECT_EQ(m_dp->QuantidadeTitulos(), 1);
    EXPECT_EQ(m_dp->ValorTotalTitulos(), D("100.00"));
}

// The detail of a billing title opens on its line through the opening
// function; the changed amount builds the title's lines again and the
// selection reads them back.
TEST_F(TesteTitulosTransacao, DetalheDoTituloDoFaturamentoRefazSuasLinhas)
{
    Inserir("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "A15"}, {"CODIGOCLIENTE", 9},
                             {"DATAEMISSAOCR", QDate(2024, 3, 1)}, {"DATAVCTOCR", QDate(2024, 3, 20)},
                             {"VALORCR", "100.00"}, {"STATUSCR", 1}, {"CODIGOCAIXAPLANO", 30}, {"CODIGOUSUARIO", 1},
                             {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(9, 0))}, {"ORIGEMDADO", 2}});
    // The hook below enters history 1, so that row has to exist.
    Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", 1}, {"DESCRHISTCTB", "Recebimento"}});
    Transacao(1, 7);
    Abrir();
    Posicionar("", "A15");
    m_dp->SelecionarTitulo();
    ASSERT_EQ(Linhas(), std::set<QString>{"/A15 100.00"});
    QStringList dialogos;
    // The hook takes the place of the modal dialog: it configures the module, runs the caller's
    // follow-up step, and only then types the values, as a user would after the dialog is shown.
    // Registering returns the previous hook, which is put back once the call is over.
    TnMostrarDialogoTransacao anterior = nRegistrarGancho(GanchoMostrarDialogoTransacao,
        [&](TnDMPowerParam& d, int largura, int altura, const std::function<void()>& depois) {
            d.AntesConfigurar(nullptr);
            d.DepoisConfigurar(nullptr);
            if (depois) depois();
            dialogos << QStringLiteral("%1 %2x%3").arg(d.ClassName()).arg(largura).arg(altura);
            d.Param("pHistorico").SetValue(1);
            d.Param("pValorConta").SetValue(QVariant::fromValue(D("80.00")));
            // No widget loses focus here, so leaving the field is called by hand after the value
            // is set.
            d.npqPowerParam.SairParam("pValorConta");
            d.AoFecharForm();
        });
    // A failure is caught as text, so that the hook and the detail module are still cleaned up
    // before it is reported.
    const QString erro = MensagemDe([&] { m_dp->Detalhamento(); });
    nRegistrarGancho(GanchoMostrarDialogoTransacao, std::move(anterior));
    DestruirDM(QStringLiteral("TnDovraDPTransacaoDetalhamento"));
    // MensagemDe answers with a fixed text when nothing was thrown; it is turned into an empty
    // string, so any other text fails the check and is printed.
    EXPECT_EQ(erro == QStringLiteral("<nada foi lançado>") ? QString() : erro, QString()) << erro.toStdString();
    EXPECT_EQ(dialogos, QStringList{"TnDovraDPTransacaoDetalhamento 950x715"});
    EXPECT_EQ(Linhas(), std::set<QString>{"/A15 80.00"});
    EXPECT_EQ(m_dp->ValorTotalTitulos(), D("80.00"));
}

} // namespace

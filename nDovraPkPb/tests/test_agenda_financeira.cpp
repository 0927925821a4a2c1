// Financial agenda, headless: the month's cells, the sums of open balances
// per day, the titles of a day's sum, marking, the write-off dialogs and the
// hand-over to the transaction process of the work area (stand-ins
// registered under the real names), navigation and keys, the menu entry.
#include "ApoioTesteAgendaFinanceira.h"

namespace agenda_financeira_teste {

// The grid starts on the Sunday on or before the 1st and runs in whole weeks until it includes at
// least one day of the next month. August 2024 has 4 days before the 1st, plus 31, plus that one
// day: 36, rounded up to 42 cells. DataFin is the day after the last cell, so 28/07 plus 42 days
// gives 08/09.
TEST_F(TesteAgendaFinanceira, PeriodoDoMes)
{
    const struct {
        QDate mes;
        QDate ini;
        int celulas;
        QDate fin;
    } casos[] = {
        // Starts on a Sunday, 28 days: 5 rows, the last week wholly of March.
        {QDate(2015, 2, 10), QDate(2015, 2, 1), 35, QDate(2015, 3, 8)},
        // The 31st is a Saturday: a sixth row for the day after.
        {QDate(2024, 8, 1), QDate(2024, 7, 28), 42, QDate(2024, 9, 8)},
        // From a Friday to a Sunday.
        {QDate(2024, 3, 31), QDate(2024, 2, 25), 42, QDate(2024, 4, 7)},
        // From a Wednesday to a Thursday: 5 rows.
        {QDate(2025, 10, 1), QDate(2025, 9, 28), 35, QDate(2025, 11, 2)},
    };
    for (const auto& c : casos) {
        // Any day of the month will do: 10/02/2015 and 31/03/2024 give the grids of their whole
        // months.
        m_dp->SetDataMesAtual(c.mes);
        m_dp->CarregaCalendario();
        EXPECT_EQ(m_dp->DataIni(), c.ini) << c.mes.toString().toStdString();
        EXPECT_EQ(m_dp->NumListView(), c.celulas) << c.mes.toString().toStdString();
        EXPECT_EQ(m_dp->TotLinhas(), c.celulas / 7) << c.mes.toString().toStdString();
        EXPECT_EQ(m_dp->DataFin(), c.fin) << c.mes.toString().toStdString();
        int visiveis = 0;
        // Counts the visible cells rather than the size of the list, because a month of five rows
        // need not use every cell there is.
        for (const auto& cel : m_dp->Celulas()) visiveis += cel.Visivel ? 1 : 0;
        EXPECT_EQ(visiveis, c.celulas) << c.mes.toString().toStdString();
    }
    m_dp->SetDataMesAtual(QDate(2015, 2, 1));
    m_dp->CarregaCalendario();
    // February 2015 fills cells 0 to 27 exactly, so cell 28 is 1 March and the whole fifth row
    // belongs to March.
    for (int i = 28; i < 35; ++i) EXPECT_EQ(m_dp->Celulas()[size_t(i)].Data.month(), 3) << i;
    // The text ends with DataFin, 08/03, while the last cell shown is 07/03.
    EXPECT_EQ(m_dp->InfoMes(), QStringLiteral("01 de fevereiro de 2015 - 08 de março de 2015"));
}

TEST_F(TesteAgendaFinanceira, CelulasDoMes)
{
    m_dp->AoMostrar();
    ASSERT_EQ(m_dp->DataIni(), QDate(2024, 7, 28));
    EXPECT_EQ(m_dp->InfoMes(), QStringLiteral("28 de julho de 2024 - 08 de setembro de 2024"));
    EXPECT_EQ(m_dp->IdxListViewHoje(), 17);
    // The index counts days from 28/07: cell 8 is 05/08, cell 17 is 14/08 and cell 35 is 01/09.
    // The first cell and the first of a month show month and year, the others only the day, and
    // today shows the time. One colour marks the displayed month, another the days outside it, and
    // a third today.
    const struct {
        int indice;
        const char* caption;
        const char* cor;
        QStringList itens;
    } casos[] = {
        {0, "jul 28 , 2024", "#FFE8B0", {QStringLiteral("A Pagar 25,00")}},
        {4, "ago 01 , 2024", "#FFFFD5", {}},
        // Receivables first; written-off, empty, other office's and
        // person- or account-less titles are not counted.
        {8, "05", "#FFFFD5", {QStringLiteral("A Receber 1.234,50"), QStringLiteral("A Pagar 500,00")}},
        {12, "09", "#FFFFD5", {}},
        {17, "Hoje 10:05", "#EDA85C", {}},
        {23, "20", "#FFFFD5", {QStringLiteral("A Receber 15,00")}},
        {34, "31", "#FFFFD5", {}},
        {35, "set 01 , 2024", "#FFE8B0", {}},
    };
    for (const auto& c : casos) {
        const auto& cel = m_dp->Celulas()[size_t(c.indice)];
        EXPECT_EQ(cel.Caption, QString::fromUtf8(c.caption)) << c.indice;
        EXPECT_EQ(cel.Cor, QString::fromLatin1(c.cor)) << c.indice;
        EXPECT_EQ(cel.Itens, c.itens) << c.indice;
    }
    // The agenda opens on today's cell.
    EXPECT_EQ(m_dp->ListViewComFoco(), 17);
    EXPECT_EQ(m_dp->DataSelecionada(), kHoje);
    // The item's own text decides its colour, payable or receivable, and the flag picks the
    // lighter shade of the same one.
    EXPECT_EQ(TnDovraDPAgendaFinanceira::CorItem(QStringLiteral("A Pagar 1,00"), false), QStringLiteral("#BBE6FF"));
    EXPECT_EQ(TnDovraDPAgendaFinanceira::CorItem(QStringLiteral("A Pagar 1,00"), true), QStringLiteral("#E1F4FF"));
    EXPECT_EQ(TnDovraDPAgendaFinanceira::CorItem(QStringLiteral("A Receber 1,00"), false), QStringLiteral("#A4ECB6"));
    EXPECT_EQ(TnDovraDPAgendaFinanceira::CorItem(QStringLiteral("A Receber 1,00"), true), QStringLiteral("#D5F7DC"));
}

TEST_F(TesteAgendaFinanceira, TitulosDoDiaEMarcacao)
{
    // Item 0 of 5 August is the sum of receivables and item 1 that of payables; choosing one loads
    // the titles behind it into the grid.
    SelecionarDia5(0);
    EXPECT_EQ(m_dp->TipoOperacao(), 1);
    EXPECT_EQ(m_dp->TextoVencimento(), QStringLiteral("  Títulos a Receber com Vencimento em 05/08/2024"));
    // Each line begins with the mark, then the header and title codes, and ends with the balance.
    // Titles arrive already marked.
    EXPECT_EQ(Linhas(), (QStringList{QStringLiteral("1|10|100|1|5|Zeca|20|Clientes|34.00"),
                                     QStringLiteral("1|10|101|2|5|Zeca|20|Clientes|200.50"),
                                     QStringLiteral("1|12|120|1|8|Ana|20|Clientes|1000.00")}));
    // 34.00 + 200.50 + 1000.00 = 1234.50, the same sum that the day's cell shows as "A Receber
    // 1.234,50".
    EXPECT_EQ(m_dp->TotalGrade().toString(2), QStringLiteral("1234.50"));

    // Record numbers start at 1 and the list from Linhas() at 0, so record 2 is entry 1 below.
    m_dp->Baixar()->SetRecNo(2);
    m_dp->AlternarMarca();
    EXPECT_EQ(Linhas().value(1).left(2), QStringLiteral("0|"));
    m_dp->AlternarMarca();
    EXPECT_EQ(Linhas().value(1).left(2), QStringLiteral("1|"));
    // Marking all has to walk through the rows, so the record number is checked afterwards to show
    // that the cursor came back.
    m_dp->MarcarTodos(false);
    for (const QString& l : Linhas()) EXPECT_TRUE(l.startsWith(QStringLiteral("0|"))) << l.toStdString();
    EXPECT_EQ(m_dp->Baixar()->RecNo(), 2) << "the current row stays";
    m_dp->MarcarTodos(true);
    for (const QString& l : Linhas()) EXPECT_TRUE(l.startsWith(QStringLiteral("1|"))) << l.toStdString();

    m_dp->SelecionarItem(8, 1);
    EXPECT_EQ(m_dp->TipoOperacao(), 2);
    EXPECT_EQ(m_dp->TextoVencimento(), QStringLiteral("  Títulos a Pagar com Vencimento em 05/08/2024"));
    EXPECT_EQ(Linhas(), QStringList{QStringLiteral("1|30|300|1|8|Ana|40|Aluguéis|500.00")});

    // Entering another cell empties the grid.
    m_dp->EntrarCelula(9);
    // The titles belonged to the earlier cell. Without this, a write-off could be started on
    // titles of a day that is no longer selected; the heading falls back to the bare date for the
    // same reason.
    EXPECT_TRUE(m_dp->Baixar()->IsEmpty());
    EXPECT_EQ(m_dp->DataSelecionada(), QDate(2024, 8, 6));
    EXPECT_EQ(m_dp->TextoVencimento(), QStringLiteral("06/08/2024"));
}

TEST_F(TesteAgendaFinanceira, BaixaEntregaTitulosMarcadosATransacao)
{
    UsarFalsos();
    Configuracao();
    // Titles are joined with ";" in grid order, and an unmarked one is left out: with row 2
    // unmarked, 10/101 is missing from the second list. Receivables go with operation type "1" and
    // payables with "2". The date may be typed without leading zeros, as in "6/9/2024".
    const struct {
        int item;
        int desmarcar;   // row unmarked before F4 (0: none)
        const char* data;
        const char* lista;
        const char* finalidade;
    } casos[] = {
        {0, 0, "20/08/2024", "1|10|100|;1|10|101|;1|12|120|", "1"},
        {0, 2, "6/9/2024", "1|10|100|;1|12|120|", "1"},
        {1, 0, "05/08/2024", "1|30|300|", "2"},
    };
    for (const auto& c : casos) {
        // The record of the hand-over is global, so it is cleared each round; otherwise the count
        // of one execution would hold for the first case only.
        g_entrega = {};
        SelecionarDia5(c.item);
        if (c.desmarcar) {
            m_dp->Baixar()->SetRecNo(c.desmarcar);
            m_dp->AlternarMarca();
        }
        // The answer is queued beforehand because the date is asked while F4 is being handled. No
        // answer left pending afterwards shows that the question was really put.
        Dlg().ResponderTexto(QString::fromLatin1(c.data));
        // F4 starts the write-off and still returns false, which means the key is not reported as
        // consumed.
        EXPECT_FALSE(m_dp->TeclaForm(Qt::Key_F4, Qt::NoModifier));
        EXPECT_EQ(Dlg().Pendentes(), 0);
        EXPECT_EQ(g_entrega.Execucoes, 1) << c.lista;
        EXPECT_EQ(g_entrega.Areas, 1) << "one work area";
        const QVariantMap& p = g_entrega.Parametros;
        EXPECT_EQ(p.value("pListaTitulosBaixar").toString(), QString::fromLatin1(c.lista));
        EXPECT_EQ(p.value("pTipoOper").toString(), QString::fromLatin1(c.finalidade));
        EXPECT_EQ(p.value("pDataOper").toDate(), StrToDateBR(QString::fromLatin1(c.data))) << c.data;
        EXPECT_EQ(p.value("pCodigoEscrit").toInt(), 1);
        EXPECT_TRUE(p.value("pCodigoAcerto").isNull());
        EXPECT_TRUE(p.value("pCodigoPessoaFin").isNull());
        EXPECT_EQ(m_dp->DataBaixa(), StrToDateBR(QString::fromLatin1(c.data)));
        // Refreshed afterwards: the grid is empty again.
        EXPECT_TRUE(m_dp->Baixar()->IsEmpty());
        // Both instances are found by name, so they are removed before the next round; each case
        // then starts with no work area and no process open.
        DestruirDM(QStringLiteral("TnDovraDPTransacao"), QStringLiteral("DPAreaTrabalho"));
        DestruirDM(QStringLiteral("TnDovraDPAreaTrabalho"));
    }
}

// The real work area and transaction process take the list handed over.
TEST_F(TesteAgendaFinanceira, TransacaoCarregaOsTitulosEntregues)
{
    SetProduto(0);
    Inserir("DOVRACFGFINANCEIRO",
            {{"CODIGOESCRIT", 1}, {"DATAINICIOUTILDOVRA", QDate(2024, 1, 1)}, {"CONTABILIZA", "0"}, {"CONTAMULTADEB", 20},
             {"CODIGOHISTMULTADEB", 1}, {"CONTAJUROSDEB", 20}, {"CODIGOHISTJURODEB", 1}, {"CONTADESCONTODEB", 20},
             {"CODIGOHISTDESCONTODEB", 1}, {"CONTATARIFADEB", 20}, {"CODIGOHISTTARIFADEB", 1}, {"CODIGOHISTDEB", 1},
             {"CODIGOHISTCONTDEB", 1}});
    // The titles shown on the agenda point to headers 10 and 12. The transaction process needs
    // those header rows as well, with the same persons, 5 and 8.
    for (const auto& [cab, pessoa] : {std::pair{10, 5}, std::pair{12, 8}})
        Inserir("DOVRACONTARECEBERCAB", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", cab}, {"CODIGOPESSOAFIN", pessoa},
                                         {"DATALANCAMENTORECCAB", QDate(2024, 7, 1)}, {"CODIGOCONTA", 20},
                                         {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 2}, {"DATAVENCTORECCAB", QDate(2024, 8, 5)},
                                         {"VALORRECCAB", "2000.00"}});
    // The process may raise dialogs while it loads the titles. They are configured and their
    // callback is run, but none is shown, so nothing waits for a user.
    TnMostrarDialogoTransacao anterior =
        nRegistrarGancho(GanchoMostrarDialogoTransacao, [](TnDMPowerParam& d, int, int, const std::function<void()>& depois) {
            d.AntesConfigurar(nullptr);
            d.DepoisConfigurar(nullptr);
            if (depois) depois();
        });
    SelecionarDia5(0);
    Dlg().ResponderTexto(QStringLiteral("20/08/2024"));
    m_dp->BaixarTitulos();
    // The process is fetched by the instance name that the work area gives it; the default
    // instance would be a different one.
    auto* dp = dynamic_cast<TnDovraDPTransacao*>(PegarDM(QStringLiteral("TnDovraDPTransacao"), QStringLiteral("DPAreaTrabalho")));
    ASSERT_NE(dp, nullptr);
    const TTransacao& t = dp->Transacao();
    QStringList titulos;
    for (const auto& c : t.Origem()) titulos << c->Titulo.CodigoCabecalho + u'/' + c->Titulo.CodigoTitulo;
    // All three titles were left marked, so each becomes an origin line, in the order of the grid.
    EXPECT_EQ(titulos, (QStringList{"10/100", "10/101", "12/120"}));
    EXPECT_EQ(t.DataTransacao, QDate(2024, 8, 20));
    EXPECT_EQ(dp->Param(QStringLiteral("pTipoOper")).GetAsInteger(), 1);
    // The earlier handler goes back here because this test, not the fixture, replaced it.
    nRegistrarGancho(GanchoMostrarDialogoTransacao, std::move(anterior));
    SetProduto(-1);
}

TEST_F(TesteAgendaFinanceira, DialogosDaBaixa)
{
    UsarFalsos();
    // Nothing on the grid.
    m_dp->AoMostrar();
    // A button answer is queued for the message box; with an empty grid the message is the only
    // dialog, and no date is asked.
    Dlg().Responder(0);
    m_dp->BaixarTitulos();
    EXPECT_EQ(Dlg().Perguntas, QStringList{nDovraSAgendaSemTitulos});

    // Every row unmarked: no date asked.
    Dlg().Perguntas.clear();
    SelecionarDia5(0);
    m_dp->MarcarTodos(false);
    Dlg().Responder(0);
    m_dp->TeclaForm(Qt::Key_F4, Qt::NoModifier);
    EXPECT_EQ(Dlg().Perguntas, QStringList{nDovraSAgendaSemSelecionados});
    EXPECT_EQ(g_entrega.Execucoes, 0);

    // An invalid date, the question again, then cancelled: nothing handed
    // over and the marks stay.
    Dlg().Perguntas.clear();
    m_dp->MarcarTodos(true);
    // One mark is taken off so that the check at the end can tell kept marks from marks that were
    // set again by a reload.
    m_dp->Baixar()->SetRecNo(3);
    m_dp->AlternarMarca();
    // The queue is used in order: a date that does not exist, the button that closes the error
    // message, then the second date question, cancelled by the false argument.
    Dlg().ResponderTexto(QStringLiteral("31/02/2024"));
    Dlg().Responder(0);
    Dlg().ResponderTexto(QString(), false);
    m_dp->BaixarTitulos();
    EXPECT_EQ(Dlg().Perguntas, (QStringList{QStringLiteral("Informe uma data"), nDovraSAgendaDataInvalida,
                                             QStringLiteral("Informe uma data")}));
    EXPECT_EQ(Dlg().Pendentes(), 0);
    EXPECT_EQ(g_entrega.Execucoes, 0);
    EXPECT_EQ(g_entrega.Areas, 0);
    QStringList marcas;
    for (const QString& l : Linhas()) marcas << l.left(1);
    EXPECT_EQ(marcas, (QStringList{"1", "1", "0"}));
}

TEST_F(TesteAgendaFinanceira, NavegacaoETeclas)
{
    // August 2024 uses cells 0 to 41. Left and Right move by 1, Up and Down by 7, and leaving the
    // grid changes the month: 6 - 7 is below 0 and lands on July's last cell, 34, while 35 + 7 =
    // 42 is past the end and lands on September's cell 0. The weekday is not kept across months.
    const struct {
        int celula;
        int tecla;
        Qt::KeyboardModifiers mods;
        QDate mes;      // displayed month afterwards (July: 35 cells)
        int foco;       // focused cell afterwards
        // What TeclaForm returns. Ctrl with an arrow gives true, but Ctrl with a page key gives
        // false even though the month changes.
        bool consumida;
    } casos[] = {
        {10, Qt::Key_PageUp, Qt::ControlModifier, QDate(2024, 7, 1), 34, false},
        {10, Qt::Key_PageDown, Qt::ControlModifier, QDate(2024, 9, 1), 0, false},
        {10, Qt::Key_Left, Qt::ControlModifier, QDate(2024, 8, 1), 9, true},
        {0, Qt::Key_Left, Qt::ControlModifier, QDate(2024, 7, 1), 34, true},
        {10, Qt::Key_Right, Qt::ControlModifier, QDate(2024, 8, 1), 11, true},
        {41, Qt::Key_Right, Qt::ControlModifier, QDate(2024, 9, 1), 0, true},
        {10, Qt::Key_Up, Qt::ControlModifier, QDate(2024, 8, 1), 3, true},
        {6, Qt::Key_Up, Qt::ControlModifier, QDate(2024, 7, 1), 34, true},
        {10, Qt::Key_Down, Qt::ControlModifier, QDate(2024, 8, 1), 17, true},
        {35, Qt::Key_Down, Qt::ControlModifier, QDate(2024, 9, 1), 0, true},
        // Other modifiers do nothing.
        {10, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, QDate(2024, 8, 1), 10, false},
        {10, Qt::Key_PageUp, Qt::NoModifier, QDate(2024, 8, 1), 10, false},
    };
    for (const auto& c : casos) {
        // Showing the agenda again brings back today's month, so no case starts from the month
        // where the previous one ended.
        m_dp->AoMostrar();
        m_dp->FocarCelula(c.celula);
        EXPECT_EQ(m_dp->TeclaForm(c.tecla, c.mods), c.consumida) << c.celula << " " << c.tecla;
        EXPECT_EQ(m_dp->DataMesAtual(), c.mes) << c.celula << " " << c.tecla;
        EXPECT_EQ(m_dp->ListViewComFoco(), c.foco) << c.celula << " " << c.tecla;
    }
    // Refresh (F5) keeps the month of the selected day and its cell.
    m_dp->AoMostrar();
    m_dp->Proximo();
    // September 2024 begins on a Sunday, so cell 0 is the 1st and cell 20 is the 21st. The refresh
    // has to find both the month and the cell again from that date, and not fall back to today.
    m_dp->FocarCelula(20);
    m_dp->TeclaForm(Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(m_dp->DataMesAtual(), QDate(2024, 9, 1));
    EXPECT_EQ(m_dp->ListViewComFoco(), 20);
    EXPECT_EQ(m_dp->DataSelecionada(), QDate(2024, 9, 21));
    // The timer rewrites today's caption.
    m_dp->AoMostrar();
    // Only the time moves on, not the day, so today is still cell 17.
    SetRelogio([] { return QDateTime(kHoje, QTime(23, 59)); });
    m_dp->AoTimer();
    EXPECT_EQ(m_dp->Celulas()[17].Caption, QStringLiteral("Hoje 23:59"));
}

TEST_F(TesteAgendaFinanceira, EntradaDoMenu)
{
    // One entry in each program: under "Movimentos" in module 51's, beside
    // the work area under "Movimentos > Financeiro" in this one's.
    const struct {
        int modulo;
        const char* categoria;
        int indice;
        const char* atalho;
    } casos[] = {{51, "20 Movimentos", 55, "Shift+Ctrl+F"}, {7, "02 Movimentos\\03 Financeiro", 54, ""}};
    for (const auto& c : casos) {
        // Names the module in each failure message, since the checks below are the same for both.
        SCOPED_TRACE(c.modulo);
        TnActionList lista;
        m_dp->GerarPrincAction(lista, {}, {c.modulo});
        ASSERT_EQ(int(lista.Actions().size()), 1);
        const TnAction* a = lista.Actions()[0].get();
        EXPECT_EQ(a->Name, QStringLiteral("actTnDovraDPAgendaFinanceira"));
        EXPECT_EQ(a->Category, QString::fromLatin1(c.categoria));
        EXPECT_EQ(a->Caption, QStringLiteral("Agenda Financeira"));
        EXPECT_EQ(a->Index, c.indice);
        EXPECT_EQ(a->ImageIndex, 91);
        // The shortcut exists in module 51 only; for module 7 the empty text is the expected
        // value.
        EXPECT_EQ(a->ShortCut, QString::fromLatin1(c.atalho));
    }
}

} // namespace agenda_financeira_teste

// Financial agenda, headless: the month's cells, the sums of open balances
// per day, the titles of a day's sum, marking, the write-off dialogs and the
// hand-over to the transaction process of the work area (stand-ins
// registered under the real names), navigation and keys, the menu entry.
#include "nTestes.h"
#include "agenda/nDovraDPAgendaFinanceira_U.h"
#include "nDovraDPAreaTrabalho_U.h"
#include "transacoes/nDovraDPTransacao_U.h"
#include "transacoes/DialogoTransacao.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/Transacao.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "registration/nAction.h"
#include "ui/nFormularios.h"
#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QDateTime>
#include <memory>

extern "C" const char* nPacote_nDovraPk();
extern "C" const char* nPacote_nDovraPkPb();

namespace agenda_financeira_teste {

// What the stand-ins of the work area and the transaction saw.
struct TnRegistroEntrega {
    int Areas = 0;
    int Execucoes = 0;
    QVariantMap Parametros;
};
TnRegistroEntrega g_entrega;

class TnAreaFalsa : public TnDMPowerParam {
public:
    void DataModuleCreate() override { ++g_entrega.Areas; }
};

class TnTransacaoFalsa : public TnDMPowerParam {
public:
    void DataModuleCreate() override
    {
        for (const char* p : {"pCodigoEscrit", "pCodigoAcerto", "pTipoOper", "pDataOper", "pCodigoPessoaFin", "pListaTitulosBaixar"})
            npqPowerParam.AddParam(QString::fromLatin1(p), TnTipoParam::String);
    }
    bool UsaTransacao() const override { return false; }
    void Executar() override
    {
        ++g_entrega.Execucoes;
        for (const auto& p : npqPowerParam.Params()) g_entrega.Parametros.insert(p->Nome, p->Value());
    }
};

const QDate kHoje(2024, 8, 14);

class TesteAgendaFinanceira : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPk();
        nPacote_nDovraPkPb();
        SetRelogio([] { return QDateTime(kHoje, QTime(10, 5)); });
        g_entrega = {};
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 5}, {"NOME", "Zeca"}});
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 8}, {"NOME", "Ana"}});
        Inserir("DOVRACONTA", {{"CODIGOCONTA", 20}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1.2.01"}, {"DESCRCONTA", "Clientes"},
                               {"NATURSALDO", 1}});
        Inserir("DOVRACONTA", {{"CODIGOCONTA", 40}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "2.1.01"}, {"DESCRCONTA", "Aluguéis"},
                               {"NATURSALDO", -1}});
        const QDate dia5(2024, 8, 5);
        // Counted on 05/08: headers 10 (titles 100, 101) and 12 (title 120);
        // a partial one on 20/08.
        Receber(1, 12, 120, 1, 8, dia5, "1000.00", 1);
        Receber(1, 10, 101, 2, 5, dia5, "200.50", 1);
        Receber(1, 10, 100, 1, 5, dia5, "34.00", 1);
        Receber(1, 13, 130, 1, 5, QDate(2024, 8, 20), "15.00", 2);
        // Not counted: written off, no balance, another office, no person,
        // no account.
        Receber(1, 14, 140, 1, 5, dia5, "70.00", 3);
        Receber(1, 15, 150, 1, 5, dia5, "0.00", 1);
        Receber(2, 16, 160, 1, 5, dia5, "80.00", 1);
        Receber(1, 17, 170, 1, 99, dia5, "90.00", 1);
        Receber(1, 18, 180, 1, 5, dia5, "60.00", 1, 77);
        Pagar(1, 30, 300, 1, 8, dia5, "500.00", 1);
        Pagar(1, 31, 310, 1, 8, QDate(2024, 7, 28), "25.00", 2);
        Pagar(1, 32, 320, 1, 8, QDate(2024, 8, 9), "12.00", 3);

        m_dp = CriarDMNovoComo<TnDovraDPAgendaFinanceira>(QStringLiteral("TnDovraDPAgendaFinanceira"));
        ASSERT_NE(m_dp, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        m_dp->Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(1);
        m_dp->AntesConfigurar(nullptr);
        m_dp->DepoisConfigurar(nullptr);
    }
    void TearDown() override
    {
        m_guarda.reset();
        DestruirDM(QStringLiteral("TnDovraDPTransacao"), QStringLiteral("DPAreaTrabalho"));
        DestruirDM(QStringLiteral("TnDovraDPAreaTrabalho"));
        if (m_falsos) {
            nUnRegisterClass(QStringLiteral("TnDovraDPAreaTrabalho"));
            nUnRegisterClass(QStringLiteral("TnDovraDPTransacao"));
            nRegisterClass(QStringLiteral("TnDovraDPAreaTrabalho"), [] { return new TnDovraDPAreaTrabalho(); });
            nRegisterClass(QStringLiteral("TnDovraDPTransacao"), [] { return new TnDovraDPTransacao(); });
        }
        SetRelogio(nullptr);
        TnTesteBanco::TearDown();
    }
    // The work area and the transaction replaced by stand-ins.
    void UsarFalsos()
    {
        nUnRegisterClass(QStringLiteral("TnDovraDPAreaTrabalho"));
        nUnRegisterClass(QStringLiteral("TnDovraDPTransacao"));
        nRegisterClass(QStringLiteral("TnDovraDPAreaTrabalho"), [] { return new TnAreaFalsa(); });
        nRegisterClass(QStringLiteral("TnDovraDPTransacao"), [] { return new TnTransacaoFalsa(); });
        m_falsos = true;
    }
    static void Receber(int escrit, int cab, int titulo, int parcela, int pessoa, const QDate& venc, const char* saldo,
                        int situacao, int conta = 20)
    {
        Inserir("DOVRACONTARECEBER", {{"CODIGOESCRIT", escrit}, {"CODIGORECEBERCAB", cab}, {"CODIGORECEBER", titulo},
                                      {"CODIGOPESSOAFIN", pessoa}, {"PARCELAREC", parcela},
                                      {"DATALANCAMENTOREC", QDate(2024, 7, 1)}, {"DATAVENCIMENTOREC", venc},
                                      {"VALORREC", "2000.00"}, {"SALDOREC", saldo}, {"CODIGOCONTA", conta},
                                      {"SITUACAOREC", situacao}});
    }
    static void Pagar(int escrit, int cab, int titulo, int parcela, int pessoa, const QDate& venc, const char* saldo,
                      int situacao)
    {
        Inserir("DOVRACONTAPAGAR", {{"CODIGOESCRIT", escrit}, {"CODIGOPAGARCAB", cab}, {"CODIGOPAGAR", titulo},
                                    {"PARCELAPAG", parcela}, {"DATALANCAMENTOPAG", QDate(2024, 7, 1)},
                                    {"DATAVENCIMENTOPAG", venc}, {"VALORPAG", "900.00"}, {"SALDOPAG", saldo},
                                    {"SITUACAOPAG", situacao}, {"CODIGOCONTA", 40}, {"CODIGOPESSOAFIN", pessoa}});
    }
    // The agenda on August 2024 with 05/08's item `item` selected.
    void SelecionarDia5(int item)
    {
        m_dp->AoMostrar();
        m_dp->EntrarCelula(8);
        m_dp->SelecionarItem(8, item);
    }
    QStringList Linhas() const
    {
        QStringList r;
        TnClientDataSet* ds = m_dp->Baixar();
        for (int i = 0; i < ds->RecordCount(); ++i) {
            QStringList c;
            for (const char* f : {"Baixar", "CodigoCabecalho", "CodigoTitulo", "CodigoParcela", "CodigoPessoaFin", "NomePessoa",
                                  "Conta", "Descricao"})
                c << ds->ValorNaLinha(i, ds->FieldIndex(QString::fromLatin1(f))).toString();
            c << Decimal::fromVariant(ds->ValorNaLinha(i, ds->FieldIndex(QStringLiteral("Valor"))), 2).toString(2);
            r << c.join(u'|');
        }
        return r;
    }
    TnDovraDPAgendaFinanceira* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
    bool m_falsos = false;
};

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
        m_dp->SetDataMesAtual(c.mes);
        m_dp->CarregaCalendario();
        EXPECT_EQ(m_dp->DataIni(), c.ini) << c.mes.toString().toStdString();
        EXPECT_EQ(m_dp->NumListView(), c.celulas) << c.mes.toString().toStdString();
        EXPECT_EQ(m_dp->TotLinhas(), c.celulas / 7) << c.mes.toString().toStdString();
        EXPECT_EQ(m_dp->DataFin(), c.fin) << c.mes.toString().toStdString();
        int visiveis = 0;
        for (const auto& cel : m_dp->Celulas()) visiveis += cel.Visivel ? 1 : 0;
        EXPECT_EQ(visiveis, c.celulas) << c.mes.toString().toStdString();
    }
    m_dp->SetDataMesAtual(QDate(2015, 2, 1));
    m_dp->CarregaCalendario();
    for (int i = 28; i < 35; ++i) EXPECT_EQ(m_dp->Celulas()[size_t(i)].Data.month(), 3) << i;
    EXPECT_EQ(m_dp->InfoMes(), QStringLiteral("01 de fevereiro de 2015 - 08 de março de 2015"));
}

TEST_F(TesteAgendaFinanceira, CelulasDoMes)
{
    m_dp->AoMostrar();
    ASSERT_EQ(m_dp->DataIni(), QDate(2024, 7, 28));
    EXPECT_EQ(m_dp->InfoMes(), QStringLiteral("28 de julho de 2024 - 08 de setembro de 2024"));
    EXPECT_EQ(m_dp->IdxListViewHoje(), 17);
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
    EXPECT_EQ(TnDovraDPAgendaFinanceira::CorItem(QStringLiteral("A Pagar 1,00"), false), QStringLiteral("#BBE6FF"));
    EXPECT_EQ(TnDovraDPAgendaFinanceira::CorItem(QStringLiteral("A Pagar 1,00"), true), QStringLiteral("#E1F4FF"));
    EXPECT_EQ(TnDovraDPAgendaFinanceira::CorItem(QStringLiteral("A Receber 1,00"), false), QStringLiteral("#A4ECB6"));
    EXPECT_EQ(TnDovraDPAgendaFinanceira::CorItem(QStringLiteral("A Receber 1,00"), true), QStringLiteral("#D5F7DC"));
}

TEST_F(TesteAgendaFinanceira, TitulosDoDiaEMarcacao)
{
    SelecionarDia5(0);
    EXPECT_EQ(m_dp->TipoOperacao(), 1);
    EXPECT_EQ(m_dp->TextoVencimento(), QStringLiteral("  Títulos a Receber com Vencimento em 05/08/2024"));
    EXPECT_EQ(Linhas(), (QStringList{QStringLiteral("1|10|100|1|5|Zeca|20|Clientes|34.00"),
                                     QStringLiteral("1|10|101|2|5|Zeca|20|Clientes|200.50"),
                                     QStringLiteral("1|12|120|1|8|Ana|20|Clientes|1000.00")}));
    EXPECT_EQ(m_dp->TotalGrade().toString(2), QStringLiteral("1234.50"));

    m_dp->Baixar()->SetRecNo(2);
    m_dp->AlternarMarca();
    EXPECT_EQ(Linhas().value(1).left(2), QStringLiteral("0|"));
    m_dp->AlternarMarca();
    EXPECT_EQ(Linhas().value(1).left(2), QStringLiteral("1|"));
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
    EXPECT_TRUE(m_dp->Baixar()->IsEmpty());
    EXPECT_EQ(m_dp->DataSelecionada(), QDate(2024, 8, 6));
    EXPECT_EQ(m_dp->TextoVencimento(), QStringLiteral("06/08/2024"));
}

TEST_F(TesteAgendaFinanceira, BaixaEntregaTitulosMarcadosATransacao)
{
    UsarFalsos();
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
        g_entrega = {};
        SelecionarDia5(c.item);
        if (c.desmarcar) {
            m_dp->Baixar()->SetRecNo(c.desmarcar);
            m_dp->AlternarMarca();
        }
        Dlg().ResponderTexto(QString::fromLatin1(c.data));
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
    for (const auto& [cab, pessoa] : {std::pair{10, 5}, std::pair{12, 8}})
        Inserir("DOVRACONTARECEBERCAB", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", cab}, {"CODIGOPESSOAFIN", pessoa},
                                         {"DATALANCAMENTORECCAB", QDate(2024, 7, 1)}, {"CODIGOCONTA", 20},
                                         {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 2}, {"DATAVENCTORECCAB", QDate(2024, 8, 5)},
                                         {"VALORRECCAB", "2000.00"}});
    TnMostrarDialogoTransacao anterior =
        SetMostrarDialogoTransacao([](TnDMPowerParam& d, int, int, const std::function<void()>& depois) {
            d.AntesConfigurar(nullptr);
            d.DepoisConfigurar(nullptr);
            if (depois) depois();
        });
    SelecionarDia5(0);
    Dlg().ResponderTexto(QStringLiteral("20/08/2024"));
    m_dp->BaixarTitulos();
    auto* dp = dynamic_cast<TnDovraDPTransacao*>(PegarDM(QStringLiteral("TnDovraDPTransacao"), QStringLiteral("DPAreaTrabalho")));
    ASSERT_NE(dp, nullptr);
    const TTransacao& t = dp->Transacao();
    QStringList titulos;
    for (const auto& c : t.Origem()) titulos << c->Titulo.CodigoCabecalho + u'/' + c->Titulo.CodigoTitulo;
    EXPECT_EQ(titulos, (QStringList{"10/100", "10/101", "12/120"}));
    EXPECT_EQ(t.DataTransacao, QDate(2024, 8, 20));
    EXPECT_EQ(dp->Param(QStringLiteral("pTipoOper")).GetAsInteger(), 1);
    SetMostrarDialogoTransacao(std::move(anterior));
    SetProduto(-1);
}

TEST_F(TesteAgendaFinanceira, DialogosDaBaixa)
{
    UsarFalsos();
    // Nothing on the grid.
    m_dp->AoMostrar();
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
    m_dp->Baixar()->SetRecNo(3);
    m_dp->AlternarMarca();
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
    const struct {
        int celula;
        int tecla;
        Qt::KeyboardModifiers mods;
        QDate mes;      // displayed month afterwards (July: 35 cells)
        int foco;       // focused cell afterwards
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
        m_dp->AoMostrar();
        m_dp->FocarCelula(c.celula);
        EXPECT_EQ(m_dp->TeclaForm(c.tecla, c.mods), c.consumida) << c.celula << " " << c.tecla;
        EXPECT_EQ(m_dp->DataMesAtual(), c.mes) << c.celula << " " << c.tecla;
        EXPECT_EQ(m_dp->ListViewComFoco(), c.foco) << c.celula << " " << c.tecla;
    }
    // Refresh (F5) keeps the month of the selected day and its cell.
    m_dp->AoMostrar();
    m_dp->Proximo();
    m_dp->FocarCelula(20);
    m_dp->TeclaForm(Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(m_dp->DataMesAtual(), QDate(2024, 9, 1));
    EXPECT_EQ(m_dp->ListViewComFoco(), 20);
    EXPECT_EQ(m_dp->DataSelecionada(), QDate(2024, 9, 21));
    // The timer rewrites today's caption.
    m_dp->AoMostrar();
    SetRelogio([] { return QDateTime(kHoje, QTime(23, 59)); });
    m_dp->AoTimer();
    EXPECT_EQ(m_dp->Celulas()[17].Caption, QStringLiteral("Hoje 23:59"));
}

TEST_F(TesteAgendaFinanceira, EntradaDoMenu)
{
    for (const auto& [modulo, quantas] : {std::pair{51, 1}, std::pair{7, 0}}) {
        TnActionList lista;
        m_dp->GerarPrincAction(lista, {}, {modulo});
        ASSERT_EQ(int(lista.Actions().size()), quantas) << modulo;
        if (!quantas) continue;
        const TnAction* a = lista.Actions()[0].get();
        EXPECT_EQ(a->Name, QStringLiteral("actTnDovraDPAgendaFinanceira"));
        EXPECT_EQ(a->Category, QStringLiteral("20 Movimentos"));
        EXPECT_EQ(a->Caption, QStringLiteral("Agenda Financeira"));
        EXPECT_EQ(a->Index, 55);
        EXPECT_EQ(a->ImageIndex, 91);
        EXPECT_EQ(a->ShortCut, QStringLiteral("Shift+Ctrl+F"));
    }
}

TEST_F(TesteAgendaFinanceira, Formulario)
{
    std::unique_ptr<QDialog> frm(CriarForm(m_dp));
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Agenda Financeira"));
    EXPECT_EQ(frm->minimumSize(), QSize(700, 500));
    // The hints are the system's own texts: they name the page keys in the
    // opposite sense of the keys' action (Ctrl+PageDown shows the next month).
    const std::pair<const char*, const char*> dicas[] = {{"btnAnterior", "Anterior (Ctrl+PageDown)"},
                                                         {"btnProximo", "Próximo (Ctrl+PageUp)"},
                                                         {"btnAtualizar", "Atualzar (F5)"},
                                                         {"btnBaixarTitulos", "Baixar Títulos (F4)"}};
    for (const auto& [nome, dica] : dicas) {
        auto* b = frm->findChild<QPushButton*>(QString::fromLatin1(nome));
        ASSERT_NE(b, nullptr) << nome;
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(dica)) << nome;
    }
    for (int i = 1; i <= 7; ++i) EXPECT_NE(frm->findChild<QLabel*>(QStringLiteral("nPnlSem%1").arg(i)), nullptr) << i;
    frm->show();
    QApplication::processEvents();
    const auto celula = [&frm](int i) { return frm->findChild<QTreeWidget*>(QStringLiteral("nListView%1").arg(i + 1)); };
    int visiveis = 0;
    for (int i = 0; i < TnDovraDPAgendaFinanceira::kMaxCelulas; ++i) {
        ASSERT_NE(celula(i), nullptr) << i;
        visiveis += celula(i)->isVisible() ? 1 : 0;
    }
    EXPECT_EQ(visiveis, 42);
    EXPECT_EQ(frm->findChild<QLabel*>(QStringLiteral("lblInfoMes"))->text(),
              QStringLiteral("28 de julho de 2024 - 08 de setembro de 2024"));
    QTreeWidget* dia5 = celula(8);
    EXPECT_EQ(dia5->headerItem()->text(0), QStringLiteral("05"));
    ASSERT_EQ(dia5->topLevelItemCount(), 2);
    EXPECT_EQ(dia5->topLevelItem(0)->text(0), QStringLiteral("A Receber 1.234,50"));
    EXPECT_EQ(celula(17)->headerItem()->text(0), QStringLiteral("Hoje 10:05"));

    // Selecting the payable item lists its title in the grid.
    dia5->setFocus();
    dia5->setCurrentItem(dia5->topLevelItem(1));
    QApplication::processEvents();
    auto* grade = frm->findChild<QTableView*>(QStringLiteral("nDBGridEhBaixar"));
    ASSERT_NE(grade, nullptr);
    EXPECT_EQ(grade->model()->rowCount(), 1);
    EXPECT_EQ(m_dp->TipoOperacao(), 2);

    // Ctrl+PageDown shows the next month.
    PressionarTecla(frm.get(), QKeySequence(Qt::ControlModifier | Qt::Key_PageDown));
    EXPECT_EQ(frm->findChild<QLabel*>(QStringLiteral("lblInfoMes"))->text(),
              QStringLiteral("01 de setembro de 2024 - 06 de outubro de 2024"));
    visiveis = 0;
    for (int i = 0; i < TnDovraDPAgendaFinanceira::kMaxCelulas; ++i) visiveis += celula(i)->isVisible() ? 1 : 0;
    EXPECT_EQ(visiveis, 35);
    frm->close();
}

} // namespace agenda_financeira_teste

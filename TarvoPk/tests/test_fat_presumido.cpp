// Presumed billing: the list of open variable services, its total, the two
// sheets and what the invoice generation receives.
#include "nTestes.h"
#include "billing/TarvoDPGerarFatPresumido_U.h"
#include "billing/TarvoDPGerarNotaFiscal_U.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "data/nField.h"
#include "core/nRegistro.h"
#include "ui/nFrmPowerParam.h"
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QWheelEvent>

namespace {

class FatPresumidoTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        Servico(1, "Honorários", 1);
        Servico(2, "Desconto", -1);
        Servico(3, "Reembolso", 2);
        InserirLinha(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "Alfa Ltda"}});
        Variavel(1, QDate(2024, 3, 1), 1, "1.50", "20.00", "30.00", "Horas");
        Variavel(2, QDate(2024, 3, 2), 1, "1.00", "50.00", "50.00");
        Variavel(3, QDate(2024, 3, 3), 1, "1.00", "1234.56", "1234.56");
        Variavel(1, QDate(2024, 3, 4), 1, "1.00", "50.00", "50.00", QVariant(), QStringLiteral("A"));  // billed
        nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscrit"), QStringLiteral("1"));
        m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPGerarFatPresumido")));
        p = dynamic_cast<TTarvoDPGerarFatPresumido*>(m_dm->get());
        ASSERT_NE(p, nullptr);
        p->DepoisConfigurar(nullptr);
        p->Param(QStringLiteral("pCodigoCliente")).SetAsString(QStringLiteral("10"));
    }
    void TearDown() override
    {
        m_dm.reset();
        DestruirTodosDM();
        nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscrit"), QVariant());
        TnTesteBanco::TearDown();
    }
    static void Servico(int codigo, const char* descr, int tipo)
    {
        InserirLinha(QStringLiteral("SERVICOESCRIT"),
                     {{"CODIGOSERVICOESCRIT", codigo}, {"DESCRSERVICOESCRIT", QString::fromUtf8(descr)},
                      {"VALORSERVICOESCRIT", "0"}, {"TIPOSERVICO", tipo}, {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"},
                      {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
    }
    static void Variavel(int servico, const QDate& data, int seq, const char* qtd, const char* unit, const char* total,
                         const QVariant& obs = QVariant(), const QVariant& serie = QVariant())
    {
        InserirLinha(QStringLiteral("SERVICOVARIAVEL"),
                     {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"CODIGOSERVICOESCRIT", servico}, {"DATASERVVAR", data},
                      {"SEQSERVVAR", seq}, {"QTDADESERVVAR", QString::fromLatin1(qtd)},
                      {"VALORUNITSERVVAR", QString::fromLatin1(unit)}, {"VALORTOTALSERVVAR", QString::fromLatin1(total)},
                      {"OBSERVSERVVAR", obs}, {"SERIENS", serie}, {"NUMERONS", serie.isNull() ? QVariant() : QVariant(5)},
                      {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(data, QTime(8, 0))}, {"ORIGEMDADO", 2}});
    }
    QStringList Textos() const
    {
        QStringList l;
        for (const auto& i : p->Itens()) l << i.Texto;
        return l;
    }
    TTarvoDPGerarFatPresumido* p = nullptr;
    std::unique_ptr<TnDMGuard> m_dm;
};

TEST_F(FatPresumidoTeste, ListaComSinalETotal)
{
    EXPECT_EQ(Textos(), (QStringList{"01/03/2024 - 0001 Honorários - 30,00 Horas", "02/03/2024 - 0002 Desconto - (50,00) ",
                                     "03/03/2024 - 0003 Reembolso - 1.234,56 "}));
    EXPECT_EQ(p->TextoTotal(), QStringLiteral("0,00"));
    p->Marcar(1, true);
    EXPECT_EQ(p->TextoTotal(), QStringLiteral("-50,00"));
    p->Marcar(2, true);
    EXPECT_EQ(p->TextoTotal(), QStringLiteral("1.184,56"));
}

TEST_F(FatPresumidoTeste, TotalZeroPedeSelecaoESelecaoSoMudaDeFolha)
{
    // a service of 50,00 and a discount of 50,00 cancel out
    Variavel(1, QDate(2024, 3, 5), 1, "1.00", "50.00", "50.00");
    p->SelecionarServicoVariavel();
    p->Marcar(1, true);
    p->Marcar(3, true);
    EXPECT_EQ(p->TextoTotal(), QStringLiteral("0,00"));
    p->SetPagina(TTarvoDPGerarFatPresumido::GeracaoNotaFiscal);
    EXPECT_TRUE(p->ExecutarProcesso());
    EXPECT_EQ(p->MsgTree().Textos(ntMsgAviso), QStringList{QStringLiteral("Selecione os serviços para gerar a nota fiscal.")});
    EXPECT_EQ(p->Pagina(), TTarvoDPGerarFatPresumido::Selecao);

    p->Marcar(3, false);
    EXPECT_TRUE(p->ExecutarProcesso());
    EXPECT_EQ(p->Pagina(), TTarvoDPGerarFatPresumido::GeracaoNotaFiscal);
    EXPECT_EQ(p->cdsServicosSelecionados(), nullptr);  // the invoice generation was not run
}

TEST_F(FatPresumidoTeste, EscritorioLimpaSerieENumeroDaNota)
{
    TTarvoDPGerarNotaFiscal* nota = p->DMGerarNota();
    ASSERT_NE(nota, nullptr);
    nota->Param(QStringLiteral("pSerie")).SetAsString(QStringLiteral("A"));
    nota->Param(QStringLiteral("pNumeroInicialNota")).SetAsString(QStringLiteral("7"));
    p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("2"));
    EXPECT_TRUE(nota->Param(QStringLiteral("pSerie")).GetAsString().isEmpty());
    EXPECT_TRUE(nota->Param(QStringLiteral("pNumeroInicialNota")).GetAsString().isEmpty());
    EXPECT_EQ(nota->Param(QStringLiteral("pCodigoEscrit")).GetAsString(), QStringLiteral("2"));
    EXPECT_TRUE(p->Itens().isEmpty());  // office 2 has none
    for (const char* n : {"pDataInicial", "pGerarValorServicoFixo", "pPorcentagem", "pCliente", "pServico", "pCodigoEscrit"})
        EXPECT_FALSE(nota->Param(QString::fromLatin1(n)).Visible) << n;
}

TEST_F(FatPresumidoTeste, ServicosEntreguesANotaEMensagensDevolvidas)
{
    p->Marcar(0, true);
    p->Marcar(1, true);
    p->Marcar(2, true);
    p->SetPagina(TTarvoDPGerarFatPresumido::GeracaoNotaFiscal);
    // a cash remark naming an unknown field: the invoice generation stops
    // with a message of its own list, which comes back to this one
    p->DMGerarNota()->Param(QStringLiteral("pNumeroInicialNota")).SetAsString(QStringLiteral("1"));
    p->DMGerarNota()->Param(QStringLiteral("pObservacaoCaixa")).SetAsString(QStringLiteral("[XYZ]"));
    EXPECT_FALSE(p->ExecutarProcesso());
    EXPECT_TRUE(p->MsgTree().Textos(ntMsgErro).contains(QStringLiteral("Campo Observação Caixa não encontrou o campo desejado!")));
    EXPECT_TRUE(p->DMGerarNota()->MsgTree().Itens().isEmpty());
    TnClientDataSet* ds = p->cdsServicosSelecionados();
    ASSERT_NE(ds, nullptr);
    QStringList linhas;
    for (ds->First(); !ds->Eof(); ds->Next())
        linhas << QStringLiteral("%1 %2 %3x%4=%5 %6 %7")
                      .arg(ds->FieldByName(QStringLiteral("CODIGOCLIENTE"))->AsInteger())
                      .arg(ds->FieldByName(QStringLiteral("CODIGOSERVICOESCRIT"))->AsInteger())
                      .arg(ds->FieldByName(QStringLiteral("QTDADESERVVAR"))->AsDecimal().toString(2),
                           ds->FieldByName(QStringLiteral("VALORUNITSERVVAR"))->AsDecimal().toString(2),
                           ds->FieldByName(QStringLiteral("VALORTOTALSERVVAR"))->AsDecimal().toString(2),
                           ds->FieldByName(QStringLiteral("NOMECLIENTE"))->AsString(),
                           ds->FieldByName(QStringLiteral("OBSERVSERVVAR"))->AsString());
    EXPECT_EQ(linhas, (QStringList{"10 1 1.50x20.00=30.00 Alfa Ltda Horas", "10 2 1.00x50.00=50.00 Alfa Ltda ",
                                   "10 3 1.00x1234.56=1234.56 Alfa Ltda "}));
}

// The form: the check list and its total on "Seleção", the invoice panel on
// "Geração Nota Fiscal", the sheet following the run.
TEST_F(FatPresumidoTeste, FolhasDoFormulario)
{
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoDPGerarFatPresumido")));
    auto* dp = dynamic_cast<TTarvoDPGerarFatPresumido*>(guarda.get());
    ASSERT_NE(dp, nullptr);
    {
        TnFrmPowerParam form(dp);
        form.Configurar();
        auto* paginas = form.findChild<QTabWidget*>(QStringLiteral("FPageControl"));
        auto* lista = form.findChild<QListWidget*>(QStringLiteral("FCheckListBox"));
        auto* total = form.findChild<QLineEdit*>(QStringLiteral("FEditTotal"));
        ASSERT_TRUE(paginas && lista && total);
        EXPECT_EQ(paginas->tabText(0), QStringLiteral("Seleção"));
        EXPECT_EQ(paginas->tabText(1), QStringLiteral("Geração Nota Fiscal"));
        dp->Param(QStringLiteral("pCodigoCliente")).SetAsString(QStringLiteral("10"));
        ASSERT_EQ(lista->count(), 3);
        EXPECT_EQ(lista->item(1)->text(), QStringLiteral("02/03/2024 - 0002 Desconto - (50,00) "));
        EXPECT_EQ(total->text(), QStringLiteral("0,00"));
        lista->item(0)->setCheckState(Qt::Checked);
        lista->item(1)->setCheckState(Qt::Checked);
        EXPECT_EQ(total->text(), QStringLiteral("-20,00"));
        EXPECT_EQ(paginas->currentIndex(), 0);
        EXPECT_TRUE(dp->ExecutarProcesso());
        EXPECT_EQ(paginas->currentIndex(), 1);
        // the invoice panel shows its own series, not the hidden period
        auto* painel = form.findChild<TnFrmPowerParam*>(QStringLiteral("FPainelNota"));
        ASSERT_NE(painel, nullptr);
        EXPECT_NE(painel->ControleDoParametro(QStringLiteral("pSerie")), nullptr);
        QWidget* inicial = painel->ControleDoParametro(QStringLiteral("pDataInicial"));
        EXPECT_TRUE(!inicial || !inicial->isVisibleTo(painel));
        // the invoice panel scrolls one step of 15 a wheel notch: down for a
        // delta of zero or below, up otherwise
        auto* rolagem = form.findChild<QScrollArea*>(QStringLiteral("FRolagemNota"));
        ASSERT_NE(rolagem, nullptr);
        painel->setMinimumHeight(3000);
        form.resize(800, 400);
        form.show();
        QApplication::processEvents();
        QScrollBar* barra = rolagem->verticalScrollBar();
        ASSERT_GT(barra->maximum(), 100);
        struct Caso { int delta, depois; };
        for (const Caso& c : {Caso{-120, 45}, Caso{0, 45}, Caso{120, 15}, Caso{-1, 45}, Caso{1, 15}}) {
            barra->setValue(30);
            const QPointF ponto(10, 10);
            QWheelEvent roda(ponto, rolagem->viewport()->mapToGlobal(ponto), QPoint(), QPoint(0, c.delta), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(rolagem->viewport(), &roda);
            EXPECT_EQ(barra->value(), c.depois) << c.delta;
        }
        form.close();
    }
    // the form is gone; the process lists on without it
    dp->SelecionarServicoVariavel();
    EXPECT_EQ(dp->Itens().size(), 3);
}

} // namespace

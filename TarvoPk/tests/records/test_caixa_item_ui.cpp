// The cash-entry form with its cash items: the items' grid below the entry,
// the panel of titles and totals beside them, a ticked title settled through
// the complements dialog, and ALT+I paying an advance off through the
// advance-payment process.
#include "nTestes.h"
#include "billing/TarvoDPCaixaItemPgtoAntecip_U.h"
#include "caixa/TarvoDMCaixa_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "core/nRegistro.h"
#include "data/nDataModel.h"
#include "records/receivables/TarvoDMCaixaItem_U.h"
#include "records/receivables/TarvoDMContaRecebida_U.h"
#include "ui/nFormularios.h"
#include "ui/nFrmGrid.h"
#include "ui/nPainelDocadoForm.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

namespace {

const QDate kDataTelaCaixa(2024, 3, 20);

class TelaCaixaTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        SetRelogio([] { return QDateTime(kDataTelaCaixa, QTime(10, 0)); });
        TTarvoDMContaRecebida::SetPastaPrograma(QDir(PastaTemporariaTestes()).filePath(QStringLiteral("semPer")));
        nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscrit"), QStringLiteral("1"));
        Inserir(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"}});
        Inserir(QStringLiteral("CFGESCRITORIO"),
                {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"}, {"CODIGOHISTCRED", 1},
                 {"CODIGOHISTCONTCRED", 1}, {"INTEGRARRCTOCAIXA", "1"}, {"INTEGRARPGTOCAIXA", "1"}});
        for (int s : {5, 6})
            Inserir(QStringLiteral("SERVICOESCRIT"), {{"CODIGOSERVICOESCRIT", s}, {"DESCRSERVICOESCRIT", "Serviço"},
                                                     {"VALORSERVICOESCRIT", 0}, {"TIPOSERVICO", 1}, {"PIS", "0"},
                                                     {"COFINS", "0"}, {"CSLL", "0"}, {"HONORARIOSALARIO", "0"},
                                                     {"FORMAQTDADE", 1}});
        // A payment entry of 100,00 of client 77 and a payable of 70,00.
        Inserir(QStringLiteral("CAIXA"), {{"CODIGOESCRIT", 1}, {"SEQLCTO", 7}, {"DATALCTO", kDataTelaCaixa},
                                         {"DESPESARECEITA", 2}, {"CODIGOCAIXACONTA", 3}, {"CODIGOCAIXAPLANO", 30},
                                         {"CODIGOCLIENTE", 77}, {"VALORLCTO", "100.00"}});
        Inserir(QStringLiteral("CONTAPAGAR"), {{"CODIGOESCRIT", 1}, {"CODIGOPESSOA", 90}, {"NUMERODCTOCP", "P1"},
                                              {"DATAVCTOCP", QDate(2024, 3, 12)}, {"VALORCP", "70.00"}, {"STATUSCP", 1}});
    }
    void TearDown() override
    {
        m_janela.reset();
        m_host.reset();
        DestruirTodosDM();
        TnTesteBanco::TearDown();
        SetRelogio(nullptr);
        TTarvoDMContaRecebida::SetPastaPrograma(QString());
    }
    TnFrmRegistroBase* AbrirCaixa()
    {
        m_host = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDMCaixa")));
        m_caixa = dynamic_cast<TTarvoDMCaixa*>(m_host->get());
        EXPECT_NE(m_caixa, nullptr);
        m_caixa->Abrir();
        m_janela.reset(CriarForm(m_caixa));
        auto* form = dynamic_cast<TnFrmRegistroBase*>(m_janela.get());
        EXPECT_NE(form, nullptr);
        form->resize(1000, 700);
        form->show();
        return form;
    }
    static QString Texto(TnPainelDocadoForm* p, const char* nome)
    {
        if (auto* l = p->findChild<QLabel*>(QString::fromLatin1(nome))) return l->text();
        if (auto* e = p->findChild<QLineEdit*>(QString::fromLatin1(nome))) return e->text();
        return QStringLiteral("<nada>");
    }
    std::unique_ptr<TnDMGuard> m_host;
    std::unique_ptr<QDialog> m_janela;
    TTarvoDMCaixa* m_caixa = nullptr;
};

TEST_F(TelaCaixaTeste, TituloMarcadoPedeComplementosELiquida)
{
    TnFrmRegistroBase* form = AbrirCaixa();
    auto* itens = dynamic_cast<TTarvoDMCaixaItem*>(m_caixa->Itens());
    ASSERT_NE(itens, nullptr);
    ASSERT_EQ(form->Detalhes().size(), 1);
    TnPainelDocadoForm* painel = form->GradeDetalhe(0)->PainelDocado(TTarvoDMCaixaItem::PainelConta());
    ASSERT_NE(painel, nullptr);
    EXPECT_TRUE(painel->isVisible());
    EXPECT_EQ(Texto(painel, "Titulo"), QStringLiteral("Pagamentos"));
    EXPECT_EQ(Texto(painel, "DescricaoColunas"), QStringLiteral("Vencimento/Cliente/Documento/Valor"));
    EXPECT_EQ(Texto(painel, "Valor"), QStringLiteral("100,00"));
    EXPECT_EQ(Texto(painel, "Parcial"), QStringLiteral("0,00"));
    EXPECT_EQ(Texto(painel, "Restante"), QStringLiteral("100,00"));
    QListWidget* lista = painel->Lista(QStringLiteral("Titulos"));
    ASSERT_EQ(lista->count(), 1);
    EXPECT_EQ(lista->item(0)->text(), QStringLiteral("12/03/2024 - 90 - P1 - 70,00"));

    // Ticking the payable: the dialog proposes the balance; 60,00 and a fine
    // of 1,50 are typed.
    QString proposto;
    QuandoModal([&](QWidget* w) {
        proposto = w->findChild<QLineEdit*>(QStringLiteral("Valor"))->text();
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Informações complementares"));
        EXPECT_FALSE(w->findChild<QLineEdit*>(QStringLiteral("CaixaConta"))->isEnabled());
        w->findChild<QLineEdit*>(QStringLiteral("Valor"))->setText(QStringLiteral("60,00"));
        w->findChild<QLineEdit*>(QStringLiteral("Multa"))->setText(QStringLiteral("1,50"));
        w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    lista->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(proposto, QStringLiteral("70,00"));
    EXPECT_EQ(Contar(QStringLiteral("CONTAPAGA"), QStringLiteral("VALORPGTOCP = 60 and MULTAPGTOCP = 1.5 and CHAVERELACCAIXA = ?"),
                     {QStringLiteral("CX0001000007")}), 1);
    ASSERT_EQ(lista->count(), 1);
    EXPECT_EQ(lista->item(0)->text(), QStringLiteral("12/03/2024 - 90 - P1 - 10,00 *"));
    EXPECT_EQ(lista->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(Texto(painel, "Parcial"), QStringLiteral("60,00"));
    EXPECT_EQ(Texto(painel, "Restante"), QStringLiteral("40,00"));

    // Cancelling the dialog writes nothing and leaves the box unticked.
    QuandoModal([](QWidget* w) { w->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click(); });
    lista->item(0)->setCheckState(Qt::Checked);
    EXPECT_EQ(Contar(QStringLiteral("CONTAPAGA")), 1);
    EXPECT_EQ(lista->item(0)->checkState(), Qt::Unchecked);

    // A double click opens the payable in its registration, on its row.
    QString aberto;
    QVariant pessoa;
    QuandoModal([&](QWidget* w) {
        aberto = w->windowTitle();
        auto* dm = dynamic_cast<TnDMClientDataSet*>(PegarDM(QStringLiteral("TTarvoDMContaPagar"), QStringLiteral("_CaixaItem")));
        if (dm) pessoa = dm->Campo(QStringLiteral("CODIGOPESSOA"))->Value();
        w->close();
    });
    emit lista->itemDoubleClicked(lista->item(0));
    EXPECT_EQ(aberto, QStringLiteral("Contas a Pagar"));
    EXPECT_EQ(pessoa.toInt(), 90);
}

TEST_F(TelaCaixaTeste, AltIPagaAAntecipacaoEscolhida)
{
    // An advance the client paid (situation 2), not invoiced, of 40,00.
    InserirOutroDesktop(QStringLiteral("SERVICOVARIAVEL"),
                        {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 77}, {"CODIGOSERVICOESCRIT", 6}, {"DATASERVVAR", QDate(2024, 3, 1)},
                         {"SEQSERVVAR", 1}, {"QTDADESERVVAR", "1"}, {"VALORUNITSERVVAR", "40.00"},
                         {"VALORTOTALSERVVAR", "40.00"}, {"SITANTECIPACAO", 2}, {"OBSERVSERVVAR", "Adiantamento"},
                         {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))},
                         {"ORIGEMDADO", 2}});
    TnFrmRegistroBase* form = AbrirCaixa();
    TnFrmGrid* grade = form->GradeDetalhe(0);
    ASSERT_NE(grade, nullptr);
    grade->Grade()->setFocus();
    int linhasAntes = -1, linhasDepois = -1;
    QString titulo;
    QuandoModal([&](QWidget* w) {
        titulo = w->windowTitle();
        auto* lista = w->findChild<QTableView*>(QStringLiteral("nDBGrid"));
        ASSERT_NE(lista, nullptr);
        linhasAntes = lista->model()->rowCount();
        lista->setCurrentIndex(lista->model()->index(0, 0));
        w->findChild<QAction*>(QStringLiteral("actPagarAntecipacao"))->trigger();
        linhasDepois = lista->model()->rowCount();
        w->close();
    });
    PressionarTecla(grade->Grade(), QKeySequence(QStringLiteral("Alt+I")));
    EXPECT_EQ(titulo, QStringLiteral("Pagamento de Antecipação de Cliente"));
    EXPECT_EQ(linhasAntes, 1);
    EXPECT_EQ(linhasDepois, 0);
    EXPECT_EQ(Contar(QStringLiteral("CAIXAITEM"),
                     QStringLiteral("SEQLCTO = 7 and CODIGOSERVICOESCRIT = 6 and VALORCAIXAITEM = 40 and SITANTECIPACAO = 4")), 1);
    EXPECT_EQ(Valor(QStringLiteral("select CHAVEPGTOANTECIP from SERVICOVARIAVEL where SEQSERVVAR = 1")).toString(),
              QStringLiteral("00010000070006"));
    EXPECT_EQ(Valor(QStringLiteral("select SITANTECIPACAO from SERVICOVARIAVEL where SEQSERVVAR = 1")).toInt(), 2);
}

// The process alone: what it lists and what it leaves out.
TEST_F(TelaCaixaTeste, ProcessoListaSoAntecipacoesAbertas)
{
    auto servico = [](int seq, int sit, const QVariant& serie, const QVariant& chave, const char* valor) {
        InserirOutroDesktop(QStringLiteral("SERVICOVARIAVEL"),
                            {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 77}, {"CODIGOSERVICOESCRIT", 5},
                             {"DATASERVVAR", QDate(2024, 3, 1)}, {"SEQSERVVAR", seq}, {"QTDADESERVVAR", "1"},
                             {"VALORUNITSERVVAR", valor}, {"VALORTOTALSERVVAR", valor}, {"SITANTECIPACAO", sit},
                             {"SERIENS", serie}, {"NUMERONS", serie.isNull() ? QVariant() : QVariant(9)},
                             {"CHAVEPGTOANTECIP", chave}, {"CODIGOUSUARIO", 1},
                             {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}, {"ORIGEMDADO", 2}});
    };
    servico(1, 2, QVariant(), QVariant(), "1234.56");           // listed
    servico(2, 1, QVariant(), QVariant(), "10.00");             // ordinary
    servico(3, 3, QVariant(), QVariant(), "10.00");             // the situation passed
    servico(4, 2, QStringLiteral("A"), QVariant(), "10.00");    // invoiced
    servico(5, 2, QVariant(), QStringLiteral("00010000010005"), "10.00"); // paid back
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPCaixaItemPgtoAntecip")));
    auto* dp = dynamic_cast<TTarvoDPCaixaItemPgtoAntecip*>(g.get());
    ASSERT_NE(dp, nullptr);
    for (auto [p, v] : {std::pair{"pCodigoEscrit", "1"}, std::pair{"pCodigoCliente", "77"}, std::pair{"pSeqLcto", "7"},
                        std::pair{"pSitAntecipacao", "3"}})
        dp->Param(QString::fromLatin1(p)).SetValue(QString::fromLatin1(v));
    ASSERT_TRUE(dp->ExecutarProcesso());
    ASSERT_EQ(dp->cdsImpressao->RecordCount(), 1);
    dp->cdsImpressao->First();
    EXPECT_EQ(dp->cdsImpressao->FieldByName(QStringLiteral("SeqServVar"))->AsInteger(), 1);
    EXPECT_EQ(dp->cdsImpressao->FieldByName(QStringLiteral("ValorTotalServVar"))->AsDecimal(), D("1234.56"));
    EXPECT_EQ(dp->Caption, QStringLiteral("Pagamento de Antecipação de Cliente"));
}

// Paying an advance back writes the cash item and the advance's mark
// together: when the mark cannot be saved, no cash item stays.
TEST_F(TelaCaixaTeste, PagamentoDeAntecipacaoNumaTransacao)
{
    EXPECT_EQ(TTarvoDMCaixaItem::ChavePgtoAntecip(7, 123, 45), QStringLiteral("00070001230045"));
    auto servico = [](int seq, int codigoServico, const char* valor, const QVariant& seqCaixa) {
        InserirOutroDesktop(QStringLiteral("SERVICOVARIAVEL"),
                            {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 77}, {"CODIGOSERVICOESCRIT", codigoServico},
                             {"DATASERVVAR", QDate(2024, 3, 1)}, {"SEQSERVVAR", seq}, {"QTDADESERVVAR", "1"},
                             {"VALORUNITSERVVAR", valor}, {"VALORTOTALSERVVAR", valor}, {"SITANTECIPACAO", 2},
                             {"SEQUENCIACAIXA", seqCaixa}, {"CODIGOUSUARIO", 1},
                             {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}, {"ORIGEMDADO", 2}});
    };
    servico(1, 5, "10.00", QVariant());
    // tied to a cash entry already: its registration refuses to change it
    servico(2, 6, "40.00", 3);
    AbrirCaixa();
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPCaixaItemPgtoAntecip")));
    auto* dp = dynamic_cast<TTarvoDPCaixaItemPgtoAntecip*>(g.get());
    ASSERT_NE(dp, nullptr);
    for (auto [p, v] : {std::pair{"pCodigoEscrit", "1"}, std::pair{"pCodigoCliente", "77"}, std::pair{"pSeqLcto", "7"},
                        std::pair{"pSitAntecipacao", "3"}})
        dp->Param(QString::fromLatin1(p)).SetValue(QString::fromLatin1(v));
    ASSERT_TRUE(dp->ExecutarProcesso());
    ASSERT_EQ(dp->cdsImpressao->RecordCount(), 2);
    dp->cdsImpressao->First();
    dp->PagarAntecipacao();
    EXPECT_EQ(Contar(QStringLiteral("CAIXAITEM"), QStringLiteral("SEQLCTO = 7 and SITANTECIPACAO = 4 and VALORCAIXAITEM = 10")), 1);
    EXPECT_EQ(Valor(QStringLiteral("select CHAVEPGTOANTECIP from SERVICOVARIAVEL where SEQSERVVAR = 1")).toString(),
              QStringLiteral("00010000070005"));
    ASSERT_EQ(dp->cdsImpressao->RecordCount(), 1);
    EXPECT_ANY_THROW(dp->PagarAntecipacao());
    EXPECT_EQ(Contar(QStringLiteral("CAIXAITEM"), QStringLiteral("SEQLCTO = 7 and SITANTECIPACAO = 4")), 1);
    EXPECT_TRUE(Valor(QStringLiteral("select CHAVEPGTOANTECIP from SERVICOVARIAVEL where SEQSERVVAR = 2")).isNull());
    EXPECT_EQ(dp->cdsImpressao->RecordCount(), 1);
}

// Two cashiers list client 77's advance of 40,00; the second pays it back,
// then the first picks the row still on its list: refused, naming the
// advance, and one cash item of 40,00 stays.
TEST_F(TelaCaixaTeste, AntecipacaoPagaPorOutroCaixaNaoEhPagaDeNovo)
{
    InserirOutroDesktop(QStringLiteral("SERVICOVARIAVEL"),
                        {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 77}, {"CODIGOSERVICOESCRIT", 5},
                         {"DATASERVVAR", QDate(2024, 3, 1)}, {"SEQSERVVAR", 1}, {"QTDADESERVVAR", "1"},
                         {"VALORUNITSERVVAR", "40.00"}, {"VALORTOTALSERVVAR", "40.00"}, {"SITANTECIPACAO", 2},
                         {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}, {"ORIGEMDADO", 2}});
    AbrirCaixa();
    auto listar = [] {
        auto* dp = dynamic_cast<TTarvoDPCaixaItemPgtoAntecip*>(CriarDMNovo(QStringLiteral("TTarvoDPCaixaItemPgtoAntecip")));
        EXPECT_NE(dp, nullptr);
        for (auto [p, v] : {std::pair{"pCodigoEscrit", "1"}, std::pair{"pCodigoCliente", "77"}, std::pair{"pSeqLcto", "7"},
                            std::pair{"pSitAntecipacao", "3"}})
            dp->Param(QString::fromLatin1(p)).SetValue(QString::fromLatin1(v));
        EXPECT_TRUE(dp->ExecutarProcesso());
        EXPECT_EQ(dp->cdsImpressao->RecordCount(), 1);
        dp->cdsImpressao->First();
        return dp;
    };
    TnDMGuard a(listar());
    TnDMGuard b(listar());
    dynamic_cast<TTarvoDPCaixaItemPgtoAntecip*>(b.get())->PagarAntecipacao();
    QString erro;
    try {
        dynamic_cast<TTarvoDPCaixaItemPgtoAntecip*>(a.get())->PagarAntecipacao();
    } catch (const EnRegistroAlterado& e) {
        erro = e.Message();
    }
    EXPECT_EQ(erro, QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente. "
                                   "(Antecipação do serviço 5 de 01/03/2024, seqüência 1)"));
    EXPECT_EQ(Contar(QStringLiteral("CAIXAITEM"), QStringLiteral("SEQLCTO = 7 and SITANTECIPACAO = 4")), 1);
    EXPECT_EQ(Contar(QStringLiteral("CAIXAITEM"), QStringLiteral("SEQLCTO = 7 and SITANTECIPACAO = 4 and VALORCAIXAITEM = 40")), 1);
    EXPECT_EQ(Valor(QStringLiteral("select CHAVEPGTOANTECIP from SERVICOVARIAVEL where SEQSERVVAR = 1")).toString(),
              QStringLiteral("00010000070005"));
}

} // namespace

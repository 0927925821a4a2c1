// Negotiation of open titles started from the work area's button: the two
// open titles of a client are settled by the negotiation and the new titles
// of its plan are created. Both libraries are linked, as in the program.
#include "nTestes.h"
#include "nDovraDPAreaTrabalho_U.h"
#include "negociacao/nDovraDPNegociacao_U.h"
#include "negociacao/nDovraDPNegociacaoDetalhamento_U.h"
#include "transacoes/DialogoTransacao.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/Negociacao.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "registration/nDMClientDataSet.h"

extern "C" const char* nPacote_nDovraPkPb();
extern "C" const char* nPacote_nDovraPk();

namespace {

// Prepares one client with two open instalments and replaces the transaction dialog with a hook
// that answers it, so the negotiation runs without a window. The negotiation singleton, the dialog
// hook and the product are shared by the whole process, so TearDown puts them back for the next
// test.
class NegociacaoAreaTrabalho : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        nPacote_nDovraPk();
        SetProduto(0);
        nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 1);
        // Account 20 serves the whole scenario: the financial configuration, the receivables and
        // the plan filled in by the hook.
        Inserir("DOVRACONTA", {{"CODIGOCONTA", 20}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1.1.20"}, {"DESCRCONTA", "Clientes"},
                               {"NATURSALDO", 1}});
        Inserir("DOVRACFGFINANCEIRO",
                {{"CODIGOESCRIT", 1}, {"DATAINICIOUTILDOVRA", QDate(2000, 1, 1)}, {"CONTABILIZA", "0"}, {"CONTAMULTADEB", 20},
                 {"CODIGOHISTMULTADEB", 1}, {"CONTAJUROSDEB", 20}, {"CODIGOHISTJURODEB", 1}, {"CONTADESCONTODEB", 20},
                 {"CODIGOHISTDESCONTODEB", 1}, {"CONTATARIFADEB", 20}, {"CODIGOHISTTARIFADEB", 1}, {"CODIGOHISTDEB", 1},
                 {"CODIGOHISTCONTDEB", 1}});
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 7}, {"NOME", "Cliente Sete"}});
        // The header's 60.00 in two instalments must agree with the two rows of 30.00 inserted
        // next.
        Inserir("DOVRACONTARECEBERCAB", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 10}, {"CODIGOPESSOAFIN", 7},
                                         {"DATALANCAMENTORECCAB", QDate(2024, 3, 1)}, {"CODIGOCONTA", 20},
                                         {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 2}, {"DATAVENCTORECCAB", QDate(2024, 4, 10)},
                                         {"VALORRECCAB", "60.00"}});
        // Instalment 1 is D1, due 10/04/2024, and instalment 2 is D2, due 10/05/2024. The balance
        // equals the value, so nothing has been paid yet.
        for (int p : {1, 2})
            Inserir("DOVRACONTARECEBER", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 10}, {"CODIGORECEBER", p},
                                          {"DOCUMENTOREC", QStringLiteral("D%1").arg(p)}, {"CODIGOPESSOAFIN", 7},
                                          {"PARCELAREC", p}, {"DATALANCAMENTOREC", QDate(2024, 3, 1)},
                                          {"DATAVENCIMENTOREC", QDate(2024, 3 + p, 10)}, {"VALORREC", "30.00"},
                                          {"SALDOREC", "30.00"}, {"NOMINALREC", "30.00"}, {"CODIGOCONTA", 20},
                                          {"SITUACAOREC", 1}});
        // The singleton outlives each test, so titles left from an earlier one are dropped before
        // starting.
        TnNegociacao::GetInstance().Clear();
        // The instalment dialog: a plan of two instalments.
        m_anterior = nRegistrarGancho(GanchoMostrarDialogoTransacao, [](TnDMPowerParam& d, int, int, const std::function<void()>&) {
            d.AntesConfigurar(nullptr);
            d.DepoisConfigurar(nullptr);
            // Only the instalment dialog is filled in and run; another transaction dialog would
            // just be configured and closed.
            if (dynamic_cast<TnDovraDPNegociacaoDetalhamento*>(&d)) {
                d.Param("pCodigoConta").SetValue(20);
                d.Param("pDataVencto").SetValue(QDate(2024, 4, 15));
                d.Param("pParcela").SetValue(2);
                d.Param("pTipoVencimento").SetValue(QStringLiteral("0"));
                EXPECT_TRUE(d.ExecutarProcesso());
            }
            d.AoFecharForm();
        });
    }
    void TearDown() override
    {
        // The area goes first, while the database of the base class is still up. It is null when
        // the test stopped before creating it.
        if (m_area) DestruirDMDefinitivo(m_area);
        nRegistrarGancho(GanchoMostrarDialogoTransacao, std::move(m_anterior));
        TnNegociacao::GetInstance().Clear();
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }
    TnDovraDPAreaTrabalho* m_area = nullptr;
    TnMostrarDialogoTransacao m_anterior;
};

TEST_F(NegociacaoAreaTrabalho, BotaoNegociacaoNegociaDoisTitulosAbertos)
{
    // Kept in the member rather than a local, because a failed ASSERT leaves the test at once and
    // TearDown must still find the area to destroy.
    m_area = CriarDMNovoComo<TnDovraDPAreaTrabalho>(QStringLiteral("TnDovraDPAreaTrabalho"));
    // No form is shown here, so the test itself makes the two configuration calls.
    m_area->AntesConfigurar(nullptr);
    m_area->DepoisConfigurar(nullptr);
    const TnDovraDPAreaTrabalho::TBotao* botao = m_area->Botao(QStringLiteral("btnExNegociacao"));
    ASSERT_NE(botao, nullptr);
    EXPECT_TRUE(botao->Visible && botao->Enabled);
    // The ampersand marks the shortcut letter and is removed before comparing.
    EXPECT_EQ(QString(botao->Caption).remove(u'&'), QStringLiteral("Negociação"));

    m_area->Clicar(QStringLiteral("btnExNegociacao"));
    EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'|').toStdString();
    ASSERT_EQ(m_area->Abas().size(), 1u);
    auto* neg = dynamic_cast<TnDovraDPNegociacao*>(m_area->Abas()[0].Processo);
    ASSERT_NE(neg, nullptr);

    // The office comes from the selection.
    EXPECT_EQ(neg->Param(QStringLiteral("pCODIGOESCRIT")).GetAsInteger(), 1);
    neg->Param(QStringLiteral("pCODIGOESCRIT")).SetValue(1);
    // The operation date comes before both due dates, so neither title is overdue.
    neg->Param(QStringLiteral("pDataOper")).SetValue(QDate(2024, 3, 15));
    neg->Param(QStringLiteral("pCODIGOPESSOAFIN")).SetValue(QStringLiteral("7"));
    ASSERT_TRUE(neg->ExecutarProcesso());
    TnClientDataSet& origem = *neg->CdsOrigem();
    ASSERT_EQ(origem.RecordCount(), 2);
    // MarcarOrigem takes no argument and works on the current record, so the cursor is moved over
    // both titles.
    for (origem.First(); !origem.Eof(); origem.Next()) neg->MarcarOrigem();
    // The plan is asked for through the dialog hook, which answers with two instalments. The
    // result is a pending change until actGravarExecute saves it.
    neg->Negociar();
    ASSERT_TRUE(neg->TemAlteracao());
    neg->actGravarExecute();
    ASSERT_TRUE(neg->MsgTree().Textos(ntMsgErro).isEmpty()) << neg->MsgTree().Textos(ntMsgErro).join(u'|').toStdString();

    // The two titles are settled by the negotiation...
    const int acerto = Valor("select max(CODIGOACERTO) from DOVRAACERTO where CODIGOESCRIT = 1 and TIPOACERTO = 2").toInt();
    ASSERT_GT(acerto, 0);
    EXPECT_EQ(Contar(QStringLiteral("DOVRACONTARECEBER"),
                     QStringLiteral("CODIGORECEBERCAB = 10 and SALDOREC = 0 and SITUACAOREC = 4")), 2);
    // Binding the settlement's code ties both write-offs to this negotiation, each for the full
    // 30.00 of its title.
    EXPECT_EQ(Contar(QStringLiteral("DOVRACONTARECEBERBAIXA"),
                     QStringLiteral("CODIGORECEBERCAB = 10 and CODIGOACERTO = ? and ROUND(VALORBAIXA, 2) = 30"), {acerto}),
              2);
    // ...and the plan's two new titles are open, 30,00 each, for the client.
    EXPECT_EQ(Contar(QStringLiteral("DOVRAACERTOCR"), QStringLiteral("CODIGOACERTO = ? and OPERACAOACERTO = 2"), {acerto}), 2);
    // The original titles belong to header 10, so excluding it leaves the new ones. The 60.00
    // negotiated over two instalments gives 30.00 each.
    EXPECT_EQ(Contar(QStringLiteral("DOVRACONTARECEBER"),
                     QStringLiteral("CODIGORECEBERCAB <> 10 and CODIGOPESSOAFIN = 7 and SITUACAOREC = 1 "
                                    "and ROUND(SALDOREC, 2) = 30")),
              2);
}

} // namespace

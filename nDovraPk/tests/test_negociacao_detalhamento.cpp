// The instalment dialog of a negotiation: set-up from the negotiation, the
// checks of the plan (each bound to its parameter), the days between
// instalments following the due-date type, and runs that replace the
// instalments in the grid and in the negotiation.
#include "nTestes.h"
#include "negociacao/nDovraDPNegociacaoDetalhamento_U.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/Negociacao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include <memory>

extern "C" const char* nPacote_nDovraPk();

namespace testeNegociacaoDetalhamento {

// The negotiation holds a single entry of 1000.00 and is dated 31/01/2024, the last day of a
// month, so that monthly due dates have to cope with shorter months.
class TesteNegociacaoDetalhamento : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPk();
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 7}, {"NOME", "Cliente Sete"}});
        // Account 20, of type 2, is the one a plan accepts; 21, of type 1, exists but is refused.
        for (const auto& [conta, tipo] : {std::pair{20, 2}, std::pair{21, 1}})
            Inserir("DOVRACONTA", {{"CODIGOCONTA", conta}, {"TIPOCONTA", tipo}, {"CLASSIFCONTA", QString::number(conta)},
                                   {"DESCRCONTA", QStringLiteral("Conta %1").arg(conta)}, {"NATURSALDO", 1}});
        // Boleto configuration 4 is office 1's, 5 another office's.
        for (const auto& [escrit, cfg] : {std::pair{1, 4}, std::pair{2, 5}})
            Inserir("EMPRESACFGBOLETO", {{"CODIGOESCRIT", escrit}, {"CODIGOEMPRESACFGBOLETO", cfg}, {"DESCRCFGBOLETO", "Boleto"},
                                         {"CODIGOCAIXACONTA", 1}, {"NOSSONUMEROATUAL", 0}});
        // The dialog takes the client and the amount to negotiate from this singleton when it is
        // configured, so it has to be filled before that.
        TnNegociacao& n = TnNegociacao::GetInstance();
        n.Clear();
        n.CodigoEscrit = 1;
        n.CodigoPessoaFin = 7;
        n.DataNegociacao = QDate(2024, 1, 31);
        TnNegociacaoTitulos t;
        t.HashCode = 1;
        t.CodigoEscrit = 1;
        t.CodigoPessoaFin = 7;
        t.ValorNominal = D("1000.00");
        t.ValorTotal = D("1000.00");
        n.AddEntrada(t);
        m_dlg = CriarDMNovoComo<TnDovraDPNegociacaoDetalhamento>(QStringLiteral("TnDovraDPNegociacaoDetalhamento"));
        ASSERT_NE(m_dlg, nullptr);
        // The guard is reset first in TearDown, before the singleton the dialog works on is
        // cleared.
        m_guarda = std::make_unique<TnDMGuard>(m_dlg);
        m_dlg->Param(QStringLiteral("pCODIGOESCRIT")).SetValue(1);
        m_dlg->AntesConfigurar(nullptr);
        m_dlg->DepoisConfigurar(nullptr);
    }
    void TearDown() override
    {
        m_guarda.reset();
        TnNegociacao::GetInstance().Clear();
        TnTesteBanco::TearDown();
    }
    TnParamItem& P(const char* nome) { return m_dlg->Param(QString::fromLatin1(nome)); }
    // A plan that passes every check.
    void PlanoValido(int parcelas)
    {
        P("pCodigoConta").SetValue(20);
        // The date of the negotiation itself is the earliest first due date that passes; one day
        // less is refused.
        P("pDataVencto").SetValue(QDate(2024, 1, 31));
        P("pParcela").SetValue(parcelas);
        P("pTaxaJuro").SetValue(QStringLiteral("0,00"));
        P("pTarifa").SetValue(QStringLiteral("0,00"));
        P("pTipoVencimento").SetValue(QStringLiteral("0"));
        P("pPrazo").SetValue(0);
        // Clears a configuration left by an earlier case or run.
        P("pConfiguracaoBoleto").SetValue(QVariant());
    }
    // "param: message" of the check that fails; empty when all pass.
    QString Recusa()
    {
        try {
            // Validation reports a failure by throwing, so one refusal at most comes back. An
            // exception of another type is not caught and fails the test.
            m_dlg->ValidarDado();
        } catch (const EnParam& e) {
            return e.ParamName() + QStringLiteral(": ") + e.Message();
        }
        return QString();
    }

    TnDovraDPNegociacaoDetalhamento* m_dlg = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

TEST_F(TesteNegociacaoDetalhamento, PainelTomaANegociacao)
{
    EXPECT_EQ(P("pCodigoPessoaFin").GetAsInteger(), 7);
    // The single entry's total, 1000.00, in Brazilian format.
    EXPECT_EQ(P("pValorNegociar").GetAsString(), QStringLiteral("1.000,00"));
    for (const char* n : {"pValorTotal", "pDiferenca", "pTaxaJuro", "pTarifa"}) EXPECT_EQ(P(n).GetAsString(), QStringLiteral("0,00")) << n;
    // These amounts are results, so the user cannot type over them.
    for (const char* n : {"pValorNegociar", "pValorTotal", "pDiferenca"}) EXPECT_FALSE(P(n).Enabled) << n;
    // Configuration already opens the grid's dataset, which has no rows until the first run.
    EXPECT_TRUE(m_dlg->CdsParcela()->Active());
    EXPECT_TRUE(m_dlg->CdsParcela()->IsEmpty());
}

TEST_F(TesteNegociacaoDetalhamento, ChecagensDoPlano)
{
    // Each row changes one parameter of a valid plan; an empty expected text means that the value
    // is accepted.
    const struct {
        const char* param;
        QVariant valor;
        QString esperado;
    } casos[] = {
        {"pCodigoPessoaFin", 99, QStringLiteral("pCODIGOPESSOAFIN: ") + TDovraMensagens::ClienteFornecedorNaoLocalizada()},
        {"pCodigoConta", 99, QStringLiteral("pCodigoConta: ") + TDovraMensagens::ContaNaoLocalizada()},
        {"pCodigoConta", 21, QStringLiteral("pCodigoConta: ") + TDovraMensagens::ContaAnalitica()},
        {"pDataVencto", QDate(2024, 1, 30),
         QStringLiteral("pDataVencto: A data do primeiro vencimento não pode ser menor que a data da negociação!")},
        {"pDataVencto", QDate(2024, 1, 31), QString()},
        {"pParcela", 0, QStringLiteral("pParcela: O número de parcelas deve ser maior que zero!")},
        {"pTaxaJuro", QStringLiteral("-0,01"), QStringLiteral("pTaxaJuro: O percentual da taxa de juros deve ser maior ou igual a zero!")},
        {"pTarifa", QStringLiteral("-0,01"), QStringLiteral("pTarifa: O valor da tarifa deve ser maior ou igual a zero!")},
        // Type 0 does not look at the days.
        {"pPrazo", -5, QString()},
        {"pConfiguracaoBoleto", QStringLiteral("4"), QString()},
        {"pConfiguracaoBoleto", QStringLiteral("5"), QStringLiteral("pConfiguracaoBoleto: ") + nDovraSConfiguracaoBoletoNaoLocalizada},
        // One configuration only, its code bound as a value.
        {"pConfiguracaoBoleto", QStringLiteral("4;5"), QStringLiteral("pConfiguracaoBoleto: ") + nDovraSConfiguracaoBoletoNaoLocalizada},
        {"pConfiguracaoBoleto", QStringLiteral("4 or 1=1"),
         QStringLiteral("pConfiguracaoBoleto: ") + nDovraSConfiguracaoBoletoNaoLocalizada},
    };
    // Starting again from a valid plan keeps the cases independent: a refusal can come from the
    // changed parameter alone.
    for (const auto& c : casos) {
        PlanoValido(3);
        // PlanoValido leaves the client alone, so the 99 of the first case has to be undone here.
        P("pCodigoPessoaFin").SetValue(7);
        P(c.param).SetValue(c.valor);
        EXPECT_EQ(Recusa(), c.esperado) << c.param << " " << c.valor.toString().toStdString();
    }
}

TEST_F(TesteNegociacaoDetalhamento, PrazoSegueOTipoDeVencimento)
{
    PlanoValido(3);
    EXPECT_FALSE(P("pPrazo").Enabled);
    // Setting the type is enough to enable the days, without a run. They are still 0 from the
    // valid plan, which type 1 refuses and type 0 ignored.
    P("pTipoVencimento").SetValue(QStringLiteral("1"));
    EXPECT_TRUE(P("pPrazo").Enabled);
    const QString prazo = QStringLiteral("pPrazo: O prazo entra as parcelas deve ser maior que zero!");
    EXPECT_EQ(Recusa(), prazo);
    // The exception's message comes without the parameter, so the 8 characters of "pPrazo: " are
    // cut from the expected text.
    EXPECT_EQ(MensagemDe([&] { m_dlg->AoFecharForm(); }), prazo.mid(8)) << "closing validates first";
    P("pPrazo").SetValue(15);
    EXPECT_EQ(Recusa(), QString());
    P("pTipoVencimento").SetValue(QStringLiteral("0"));
    EXPECT_FALSE(P("pPrazo").Enabled);
}

TEST_F(TesteNegociacaoDetalhamento, CadaExecucaoSubstituiAsParcelas)
{
    PlanoValido(3);
    ASSERT_TRUE(m_dlg->ExecutarProcesso());
    TnNegociacao& n = TnNegociacao::GetInstance();
    // The run writes its result to the singleton as well as to the grid, so both are checked after
    // each run.
    EXPECT_EQ(n.Saidas().size(), 3);
    EXPECT_EQ(n.Parcelas, 3);
    EXPECT_EQ(n.CodigoConta, 20);
    EXPECT_EQ(n.DataVencto, QDate(2024, 1, 31));
    TnClientDataSet& g = *m_dlg->CdsParcela();
    ASSERT_EQ(g.RecordCount(), 3);
    g.Last();
    EXPECT_EQ(g.FieldByName("PARCELA")->AsInteger(), 3);
    // 1000.00 in 3 gives 333.33 each, which adds up to 999.99; the last instalment takes the cent
    // left over.
    EXPECT_EQ(g.FieldByName("VALORNOMINAL")->AsDecimal(), D("333.34"));
    // Two months from the first date, 31/01, not one month from the second: counting on from 29/02
    // would give 29/03.
    EXPECT_EQ(g.FieldByName("DTVENCTO")->AsDate(), QDate(2024, 3, 31));

    // The second run uses the same dialog and negotiation, with the first three instalments still
    // there.
    PlanoValido(5);
    P("pComplemento").SetValue(QStringLiteral("acordo"));
    P("pConfiguracaoBoleto").SetValue(QStringLiteral("4"));
    ASSERT_TRUE(m_dlg->ExecutarProcesso());
    // 5 and not 3 + 5 = 8: the earlier instalments are gone.
    EXPECT_EQ(n.Saidas().size(), 5);
    EXPECT_EQ(n.Complemento, QStringLiteral("acordo"));
    EXPECT_EQ(n.CodigoEmpresaCfgBoleto, 4);
    ASSERT_EQ(g.RecordCount(), 5);
    QStringList linhas;
    for (g.First(); !g.Eof(); g.Next())
        linhas << QStringLiteral("%1 %2 %3")
                      .arg(g.FieldByName("PARCELA")->AsInteger())
                      .arg(g.FieldByName("DTVENCTO")->AsDate().toString("dd/MM/yyyy"), g.FieldByName("VALORTOTAL")->AsDecimal().toString(2));
    // The day falls back to the end of a shorter month (29/02 in a leap year, 30/04) and returns
    // to 31 where the month has it. 1000.00 in 5 divides exactly, so no instalment differs.
    EXPECT_EQ(linhas, (QStringList{"1 31/01/2024 200.00", "2 29/02/2024 200.00", "3 31/03/2024 200.00", "4 30/04/2024 200.00",
                                   "5 31/05/2024 200.00"}));
    // 5 x 200.00 equals the amount to negotiate, which leaves a difference of zero.
    EXPECT_EQ(P("pValorTotal").GetAsString(), QStringLiteral("1.000,00"));
    EXPECT_EQ(P("pDiferenca").GetAsString(), QStringLiteral("0,00"));
}

} // namespace testeNegociacaoDetalhamento

// Zeroing of the result accounts and its cancellation: the entries of the
// run, the refusals in their order, and the daily balances after each write.
#include "ApoioTesteSaldos.h"
#include "saldos/nDovraDPZeramentoSaldo_U.h"
#include "saldos/nDovraDMCfgZeramento_U.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"

extern "C" const char* nPacote_nDovraPkPb();

namespace {

// The tests share June's result for office 1, with 100.00 of revenue on account 311 and 60.00 of
// expense on 321. Configurar must run before a zeroing, Rodar executes a process, and Lancamentos
// reads what it wrote.
class TesteZeramentoSaldo : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(0);
        ApoioSaldos::ResultadoDeJunho();
        ApoioSaldos::Escritorio(2);
        // The same account and month as office 1's revenue: if the run mixed offices, the 999.00
        // would show in the zeroing values.
        ApoioSaldos::Caixa(2, 1, 311, QDate(2024, 6, 10), -1, "999.00");   // another office
    }
    void TearDown() override
    {
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }

    // The first argument decides whether the result is also carried to the profit or loss account;
    // the second is the counterpart account that collects the zeroed balances.
    static void Configurar(const char* geraAuto, int contrapartida = 211)
    {
        ApoioSaldos::ConfigurarZeramento(geraAuto, contrapartida);
    }

    // Runs the process confirming the question; its messages.
    QStringList Rodar(const QString& classe, const QDate& base = QDate(2024, 6, 30))
    {
        auto* dp = CriarDMNovoComo<TnDMPowerParam>(classe);
        TnDMGuard guarda(dp);
        dp->Param("pCodigoEscrit").SetAsInteger(1);
        dp->Param("pDataBase").SetAsDate(base);
        // The complement is set for the zeroing run alone, and "2024" closes the histories it
        // writes.
        if (classe == "TnDovraDPZeramentoSaldo") dp->Param("pComplemento").SetAsString("2024");
        Dlg().Responder(0);
        dp->ExecutarProcesso();
        return dp->MsgTree().TodosTextos();
    }
    // The zeroing entries as "code account movement value history".
    static QStringList Lancamentos()
    {
        QStringList r;
        // Origin 8 marks the entries of a zeroing, so the ordinary June entries stay out of the
        // list. A positive movement is shown as D, otherwise C.
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select CODIGOCAIXA, CODIGOCONTA, TIPOMOVCAIXA, VALORCAIXA, CODIGOHISTCTB, HISTORICOCAIXA from DOVRACAIXA "
            "where CODIGOESCRIT = 1 and ORIGEMLCTOCAIXA = 8 order by CODIGOCAIXA"));
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4 h%5 %6")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toInt() > 0 ? QStringLiteral("D") : QStringLiteral("C"))
                     .arg(Decimal::fromVariant(q.value(3), 2).toString(2))
                     .arg(q.value(4).toInt())
                     .arg(q.value(5).toString());
        return r;
    }
};

// The answer for a date that already has zeroing entries. Balances that are simply at zero get a
// shorter text.
const QString kZerado = QStringLiteral("Não houve lançamentos para o zeramento. Verifique se o zeramento já foi realizado.");

TEST_F(TesteZeramentoSaldo, ZeraResultadoFechaContrapartidaELucroECancelamentoDesfaz)
{
    Configurar("1");
    EXPECT_EQ(Rodar("TnDovraDPZeramentoSaldo"),
              QStringList{"Zeramento com sucesso! Foram criados 6 lançamentos automáticos."});
    // Account 311 is debited 100.00 against 211, and 321 credited 60.00 against 211. That leaves
    // 100 - 60 = 40.00 of credit on 211, which the last pair moves to profit account 231.
    EXPECT_EQ(Lancamentos(), QStringList({"6 311 D 100.00 h6 Zer. Receitas (3.1.01)  2024",
                                          "7 211 C 100.00 h5 Apur. Apuração  2024",
                                          "8 321 C 60.00 h6 Zer. Despesas (3.2.01)  2024",
                                          "9 211 D 60.00 h5 Apur. Apuração  2024",
                                          "10 211 D 40.00 h5 Apur. Apuração  2024", "11 231 C 40.00 h7 2024"}));
    EXPECT_EQ(Contar("DOVRACAIXA", "CODIGOESCRIT = 2"), 1);
    // An empty result means the check found no daily balance out of step with the entries.
    EXPECT_TRUE(VerificarSaldoConta().isEmpty());

    EXPECT_EQ(Rodar("TnDovraDPZeramentoSaldo"), QStringList{kZerado});
    EXPECT_EQ(Lancamentos().size(), 6);

    EXPECT_EQ(Rodar("TnDovraDPCancelarZeramentoSaldo"), QStringList{"Foram cancelados 6 lançamentos de zeramento."});
    EXPECT_EQ(Lancamentos(), QStringList());
    // The cancellation must also remove the daily balance rows of the base date, not just the
    // entries.
    EXPECT_EQ(Contar("DOVRACONTASALDO", "DATACAIXA = ?", {QDate(2024, 6, 30)}), 0);
    EXPECT_TRUE(VerificarSaldoConta().isEmpty());
    EXPECT_EQ(Rodar("TnDovraDPCancelarZeramentoSaldo").value(0), "Não foram encontrados lançamentos de zeramento nesta data.");

    // Once cancelled, the date can be zeroed again with the same result.
    EXPECT_EQ(Rodar("TnDovraDPZeramentoSaldo"),
              QStringList{"Zeramento com sucesso! Foram criados 6 lançamentos automáticos."});
    EXPECT_TRUE(VerificarSaldoConta().isEmpty());
}

// Another desktop zeroed the date after this run's parameters were checked:
// the run, asking again in its transaction, writes nothing and says so.
TEST_F(TesteZeramentoSaldo, ZeradoPorOutroDesktopDepoisDaValidacaoNadaGrava)
{
    Configurar("1");
    auto* dp = CriarDMNovoComo<TnDMPowerParam>("TnDovraDPZeramentoSaldo");
    TnDMGuard guarda(dp);
    dp->Param("pCodigoEscrit").SetAsInteger(1);
    dp->Param("pDataBase").SetAsDate(QDate(2024, 6, 30));
    Dlg().Responder(0);
    dp->ValidarDado();
    // Stands for the other desktop's entry: the last argument gives it origin 8, which is what the
    // run looks for when it asks again.
    ApoioSaldos::Caixa(1, 6, 311, QDate(2024, 6, 30), 1, "100.00", 8);
    nDMConexao().StartTransaction();
    EXPECT_THROW(dp->Executar(), EAbort);
    nDMConexao().RollBack();
    EXPECT_EQ(dp->MsgTree().TodosTextos(), QStringList{kZerado});
    // Just the entry stored by hand remains. It has no history, hence h0 and the empty text after
    // it.
    EXPECT_EQ(Lancamentos(), QStringList{"6 311 D 100.00 h0 "});
}

// Balances already at zero on the base date: no entry is written, not even
// a closing entry of 0,00, and the run says there was nothing to zero.
TEST_F(TesteZeramentoSaldo, SaldosJaZeradosNaoGravamLancamentosDeZero)
{
    Configurar("1");
    // A debit of 100.00 offsets the revenue on 311, and the credit of 60.00 below offsets the
    // expense on 321.
    ApoioSaldos::Caixa(1, 3, 311, QDate(2024, 6, 20), 1, "100.00");
    ApoioSaldos::Caixa(1, 4, 321, QDate(2024, 6, 21), -1, "60.00");
    const QStringList m = Rodar("TnDovraDPZeramentoSaldo");
    EXPECT_EQ(m.value(0), "Não houve lançamentos para o zeramento. ");
    EXPECT_FALSE(m.join(u' ').contains("Zeramento com sucesso")) << m.join(u'|').toStdString();
    EXPECT_EQ(Lancamentos(), QStringList());
}

TEST_F(TesteZeramentoSaldo, SemLancamentoAutomaticoCincoLancamentosEPrejuizoNoDebito)
{
    Configurar("0");
    EXPECT_EQ(Rodar("TnDovraDPZeramentoSaldo"),
              QStringList{"Zeramento com sucesso! Foram criados 5 lançamentos automáticos."});
    // Without the automatic entry the two group pairs and the closing debit on 211 remain, five in
    // all; the sixth, on the profit or loss account, is left out.
    EXPECT_EQ(Contar("DOVRACAIXA", "ORIGEMLCTOCAIXA = 8 and CODIGOCONTA in (231, 232)"), 0);
    // The date has to be freed first, because a zeroed date refuses another run.
    Rodar("TnDovraDPCancelarZeramentoSaldo");
    // Expenses above revenues: the loss account takes a debit.
    ExecutarSQLDireto("update DOVRACFGZERAMENTO set GERALCTOAUTO = '1'");
    // Expenses rise to 60 + 90 = 150.00 against 100.00 of revenue. The loss of 50.00 is credited
    // to 211 and debited to 232; the first four entries are the group pairs and are skipped below.
    ApoioSaldos::Caixa(1, 3, 321, QDate(2024, 6, 20), 1, "90.00");
    Rodar("TnDovraDPZeramentoSaldo");
    EXPECT_EQ(Lancamentos().mid(4), QStringList({"10 211 C 50.00 h5 Apur. Apuração  2024", "11 232 D 50.00 h8 2024"}));
}

TEST_F(TesteZeramentoSaldo, RecusasAntesDeGravar)
{
    // Without configuration the form cannot be opened.
    {
        auto* dp = CriarDMNovoComo<TnDMPowerParam>("TnDovraDPZeramentoSaldo");
        TnDMGuard guarda(dp);
        // The refusal comes as an exception when the form is being set up, before any parameter is
        // asked for.
        EXPECT_EQ(MensagemDe([&] { dp->DepoisConfigurar(nullptr); }), TnDovraDPZeramentoSaldo::MsgSemConfiguracao());
    }
    // Account 311 belongs to group 3, which is to be zeroed, so it cannot also collect the
    // balances. This refusal is raised, while the one for missing groups is a message of the run.
    Configurar("1", 311);
    EXPECT_EQ(MensagemDe([&] { Rodar("TnDovraDPZeramentoSaldo"); }),
              "A conta de contrapartida não pode pertencer a um grupo que será zerado!");
    // The counterpart is put right in the same update, otherwise the earlier refusal would hide
    // this one.
    ExecutarSQLDireto("update DOVRACFGZERAMENTO set CODIGOCONTACONPART = 211, ZERAGRUPO3 = '0'");
    EXPECT_EQ(Rodar("TnDovraDPZeramentoSaldo"), QStringList{"Não há grupos configurados para o zeramento!"});
    EXPECT_EQ(Lancamentos(), QStringList());
    // "Não" ends silently.
    ExecutarSQLDireto("update DOVRACFGZERAMENTO set ZERAGRUPO3 = '1'");
    // Built by hand because Rodar confirms the question, and this case needs the answer 1 and the
    // result of ExecutarProcesso.
    auto* dp = CriarDMNovoComo<TnDMPowerParam>("TnDovraDPZeramentoSaldo");
    TnDMGuard guarda(dp);
    dp->Param("pCodigoEscrit").SetAsInteger(1);
    dp->Param("pDataBase").SetAsDate(QDate(2024, 6, 30));
    Dlg().Responder(1);
    EXPECT_FALSE(dp->ExecutarProcesso());
    EXPECT_EQ(Lancamentos(), QStringList());
}

TEST_F(TesteZeramentoSaldo, ConfiguracaoSoZeraGruposDeResultadoELucroExigidoComAutomatico)
{
    auto* dm = CriarDMNovoComo<TnDovraDMCfgZeramento>("TnDovraDMCfgZeramento");
    TnDMGuard guarda(dm);
    dm->Abrir();
    dm->nClientDataSet->Append();
    dm->ConfigurarCampo(nullptr);   // as the form does on each record
    // Groups 1 and 2 are asset and liability in the chart's configuration.
    for (int g = 1; g <= 9; ++g)
        EXPECT_EQ(dm->Campo(QStringLiteral("ZERAGRUPO%1").arg(g))->Enabled(), g >= 3) << g;
    // The order of the pairs matters: "0" comes last, so the profit and loss fields are no longer
    // required when the record is saved below without them.
    for (const auto& [auto_, exigido] : {std::pair{"1", true}, std::pair{"0", false}}) {
        dm->Campo("GERALCTOAUTO")->SetValue(auto_);
        for (const char* c : {"CODIGOCONTALUCRO", "CODIGOHISTCONLUCRO", "CODIGOCONTAPREJU", "CODIGOHISTCONPREJU"}) {
            EXPECT_EQ(dm->Campo(c)->Required, exigido) << c << auto_;
            EXPECT_EQ(dm->Campo(c)->Enabled(), exigido) << c << auto_;
        }
    }
    dm->Campo("ZERAGRUPO1")->SetValue("1");   // left marked behind the form's back
    dm->Campo("ZERAGRUPO3")->SetValue("1");
    // The value 211 serves as account code and as history code here; the history row inserted
    // further down has the same code.
    for (const char* c : {"CODIGOCONTACONPART", "CODIGOHISTCONPART", "CODIGOHISTCONREST"}) dm->Campo(c)->SetValue(211);
    dm->Gravar();
    Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", 211}, {"DESCRHISTCTB", "Transferência para apuração"}});
    // The method is given the complement's field name and answers with the description of the
    // history chosen in the matching code field.
    EXPECT_EQ(dm->HistoricoDoComplemento("COMPLHISTCONPART"), "Transferência para apuração");
    dm->nClientDataSet->Edit();
    dm->Campo("CODIGOHISTCONREST")->Clear();
    // With no history chosen the answer is an empty text, not an error.
    EXPECT_EQ(dm->HistoricoDoComplemento("COMPLHISTCONREST"), QString());
    // Saving clears the mark of a group that may not be zeroed, even though it was set on the
    // field; group 3 keeps its mark.
    EXPECT_EQ(Valor("select ZERAGRUPO1 from DOVRACFGZERAMENTO").toString(), "0");
    EXPECT_EQ(Valor("select ZERAGRUPO3 from DOVRACFGZERAMENTO").toString(), "1");
}

} // namespace

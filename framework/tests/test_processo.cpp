// The process base and user rights.
#include "nTestes.h"
#include "nFormTeste.h"
#include "registration/nDMPowerParam.h"
#include "registration/nDireitoUsuario.h"
#include "data/nConexao.h"
#include "core/nExceptions.h"

namespace {
class TTesteDPProcesso : public TnDMPowerParam {
public:
    bool falhar = false;
    void DataModuleCreate() override
    {
        TnDMPowerParam::DataModuleCreate();
        npqPowerParam.AddParam(QStringLiteral("pDataIni"), TnTipoParam::Date, QStringLiteral("Data Inicial")).Required = true;
        npqPowerParam.AddParam(QStringLiteral("pValor"), TnTipoParam::Float, QStringLiteral("Valor"));
    }
    void ValidarDado() override
    {
        TnDMPowerParam::ValidarDado();
        if (Param(QStringLiteral("PVALOR")).GetAsDecimal() < Decimal())
            throw EnParam(QStringLiteral("pValor"), QStringLiteral("Valor negativo"));
    }
    void Executar() override
    {
        ConfigurarProgressoTotal(2);
        nDMConexao().Executar(QStringLiteral("insert into VERSAO (CHAVE, DADO) values ('X', ?)"),
                              {Param(QStringLiteral("pValor")).GetAsString()});
        IncProgressoTotal();
        Msg(ntMsgInformacao, QStringLiteral("gravado"));
        if (falhar) throw EnException(QStringLiteral("falhou no meio"));
        IncProgressoTotal();
        Msg(ntMsgConfirmacao, QStringLiteral("concluído"));
    }
};
N_REGISTRAR_CLASSE(TTesteDPProcesso);

class Processo : public TnTesteBanco {};
}

TEST_F(Processo, ParametersByAnyCaseAndTheirChecks)
{
    TnDMGuard g(CriarDMNovo(QStringLiteral("TesteDPProcesso")));
    auto* p = dynamic_cast<TTesteDPProcesso*>(g.get());
    ASSERT_TRUE(p);
    EXPECT_THROW(p->Param(QStringLiteral("pNaoExiste")), EnParamNaoEncontrado);
    p->Param(QStringLiteral("PDATAINI")).SetAsString(QStringLiteral("01/03/2024"));
    EXPECT_EQ(p->Param(QStringLiteral("pdataini")).GetAsDate(), QDate(2024, 3, 1));
    p->Param(QStringLiteral("pValor")).SetAsString(QStringLiteral("1.234,56"));
    EXPECT_EQ(p->Param(QStringLiteral("pValor")).GetAsDecimal(), Decimal::fromString("1234.56"));

    p->Param(QStringLiteral("pDataIni")).SetAsString(QString());
    try { p->ExecutarProcesso(); FAIL(); } catch (const EnParam& e) { EXPECT_EQ(e.ParamName(), QStringLiteral("pDataIni")); }
    p->Param(QStringLiteral("pDataIni")).SetAsDate(QDate(2024, 3, 1));
    p->Param(QStringLiteral("pValor")).SetAsString(QStringLiteral("-1"));
    EXPECT_THROW(p->ExecutarProcesso(), EnParam);
    EXPECT_EQ(Contar("VERSAO", "CHAVE = 'X'"), 0);
}

TEST_F(Processo, RunsInsideATransaction)
{
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTesteDPProcesso")));
    auto* p = static_cast<TTesteDPProcesso*>(g.get());
    p->Param(QStringLiteral("pDataIni")).SetAsDate(QDate(2024, 3, 1));
    p->Param(QStringLiteral("pValor")).SetAsString(QStringLiteral("5"));
    int avisos = 0;
    p->OnProgresso = [&](int, int) { ++avisos; };

    p->falhar = true;
    EXPECT_THROW(p->ExecutarProcesso(), EnException);
    EXPECT_EQ(Contar("VERSAO", "CHAVE = 'X'"), 0); // rolled back
    EXPECT_EQ(p->MsgTree().Textos(ntMsgErro), QStringList{QStringLiteral("falhou no meio")});
    EXPECT_FALSE(nDMConexao().InTransaction());

    p->LimparMsgLista();
    p->falhar = false;
    EXPECT_TRUE(p->ExecutarProcesso());
    EXPECT_EQ(Contar("VERSAO", "CHAVE = 'X'"), 1);
    EXPECT_EQ(p->GetProgresso(), 2);
    EXPECT_EQ(p->ProgressoTotal(), 2);
    EXPECT_GE(avisos, 3);
    EXPECT_EQ(p->MsgTree().Count(ntMsgConfirmacao), 1);
    EXPECT_FALSE(p->MsgTree().TemErro());
}

TEST_F(Processo, RightsAnswer56WhenGranted)
{
    EXPECT_EQ(PegarDireito(QStringLiteral("dirLctoFatur")), 56); // default user holds every right
    nDMConexao().SetUsuario(9, QStringLiteral("JOAO"));
    EXPECT_NE(PegarDireito(QStringLiteral("dirLctoFatur")), 56);
    nDMDireitoUsuario().SetDireito(9, QStringLiteral("dirLctoFatur"), true);
    nDMDireitoUsuario().SetDireito(9, QStringLiteral("dirValorServVariavel"), false);
    EXPECT_EQ(PegarDireito(QStringLiteral("DIRLCTOFATUR")), 56);
    EXPECT_NE(PegarDireito(QStringLiteral("dirValorServVariavel")), 56);
    nDMDireitoUsuario().SetDireito(9, QStringLiteral("dirLctoFatur"), false);
    EXPECT_NE(PegarDireito(QStringLiteral("dirLctoFatur")), 56);
}

TEST_F(Processo, FormOuvePassosEMensagensDaExecucao)
{
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTesteDPProcesso")));
    auto* p = static_cast<TTesteDPProcesso*>(g.get());
    TnFormProcessoTeste form;
    p->nSetForm(&form);
    p->Param(QStringLiteral("pDataIni")).SetAsDate(QDate(2024, 3, 1));
    p->Param(QStringLiteral("pValor")).SetAsString(QStringLiteral("5"));
    EXPECT_TRUE(p->ExecutarProcesso());
    // the total and each of the two steps; the messages by the end of the run
    EXPECT_GE(form.AtualizacoesProgresso, 3);
    EXPECT_GE(form.AtualizacoesMensagens, 1);

    // a failed run shows its error in the message tree
    const int antes = form.AtualizacoesMensagens;
    p->falhar = true;
    EXPECT_THROW(p->ExecutarProcesso(), EnException);
    EXPECT_GT(form.AtualizacoesMensagens, antes);
    p->nSetForm(nullptr);
}

// The invoice generation run that makes no invoice says why, in place of
// the plain "Nenhum registro alterado.", and refuses a yes/no flag it does
// not understand instead of reading it as "Não".
#include "ApoioTesteGerarNota.h"

using namespace apoio_gerar_nota;

namespace {

TEST_F(GerarNotaTeste, SemNotaGeradaDizPorque)
{
    Servico(1, QStringLiteral("Honorários"), {{"CODIGOMUNICIPAL", "0101"}});
    Escritorio(1);          // no NFS-e system
    Escritorio(2, {}, 21);  // an NFS-e system
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    Contrato(2, 10);
    const QString semServicos2 = TDP::SMsgSemServicos().arg(2).arg(QStringLiteral("15/03/2024"), QString());
    struct Caso {
        const char* nome;
        int escrit;
        QList<std::pair<const char*, QVariant>> parametros;
        QString motivo;
    };
    const Caso casos[] = {
        {"nada a gerar", 2,
         {{"pGerarValorServicoFixo", "0"}, {"pGerarValoresServicoVariavel", "0"}, {"pHonorarioBalanco", "0"}},
         TDP::SMsgNadaAGerar()},
        {"sem serviços", 2, {}, semServicos2},
        {"sem clientes na faixa", 2, {{"pCliente", "90-99"}}, TDP::SMsgSemClientes().arg(QStringLiteral(" na faixa de clientes \"90-99\""))},
        {"sem sistema NFS-e", 1, {},
         TDP::SMsgSemServicos().arg(1).arg(QStringLiteral("15/03/2024"), QString()) + u' ' + TDP::SMsgSemSistemaNFSe().arg(1)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TDP* dp = Processo(c.escrit);
        for (const auto& [nome, valor] : c.parametros) dp->Param(QString::fromLatin1(nome)).SetValue(valor);
        ASSERT_TRUE(dp->ExecutarProcesso());
        const QStringList textos = dp->MsgTree().TodosTextos();
        EXPECT_TRUE(textos.contains(c.motivo)) << textos.join(u'\n').toStdString();
        EXPECT_FALSE(textos.contains(QStringLiteral("Nenhum registro alterado."))) << textos.join(u'\n').toStdString();
    }
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA")), 0);
    // with a service to bill, the office makes its invoice and says no reason
    Fixo(2, 10, 1, "100.00");
    TDP* dp = Processo(2);
    ASSERT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA")), 1) << dp->MsgTree().TodosTextos().join(u'\n').toStdString();
    EXPECT_FALSE(dp->MsgTree().TodosTextos().contains(semServicos2));
}

TEST_F(GerarNotaTeste, FlagNaoEntendidaERecusada)
{
    Servico(1, QStringLiteral("Honorários"));
    Escritorio(1);
    Cliente(10, QStringLiteral("Alfa"));
    Contrato(1, 10);
    Fixo(1, 10, 1, "100.00");
    for (const char* flag : {"pGerarValorServicoFixo", "pHonorarioBalanco", "pDesconsidDataVcto"}) {
        SCOPED_TRACE(flag);
        TDP* dp = Processo();
        TnParamItem& p = dp->Param(QString::fromLatin1(flag));
        // hidden, as another process sets it: still refused, never read as "Não"
        p.Visible = false;
        p.SetValue(QStringLiteral("S"));
        try {
            dp->ExecutarProcesso();
            ADD_FAILURE() << "run with a flag not understood";
        } catch (const EnParam& e) {
            EXPECT_EQ(e.ParamName(), QString::fromLatin1(flag));
            EXPECT_EQ(e.Message(), QStringLiteral("'S' não é uma das opções do campo '%1' (Sim, Não).").arg(p.Caption));
        }
    }
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA")), 0);
}

} // namespace

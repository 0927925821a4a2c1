// Importing a company's specific chart into the empty expense / revenue chart.
#include "nTestes.h"
#include "ApoioTesteGatilho.h"
#include "fiscal/TarvoDPImportarPlanoEspec_U.h"
#include "data/nConexao.h"
#include <QSqlQuery>

namespace {

// Checks the copy of a company's specific chart of accounts from PLANOESPEC into the financial
// chart DOVRACONTA. Tests fill the source with Conta and, when groups are chosen, the group masks
// with Mascaras; Rodar then runs the process and returns its messages, and Plano reads the target
// back. The target must be empty before a run, so a test that runs several successful cases clears
// it in between. Refusals and failures are expected to leave the target as it was.
class ImportarPlanoEspecTeste : public TnTesteBanco {
protected:
    void TearDown() override
    {
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
    // The description is derived from the classification, so "1.1" is stored as "Conta 1.1". Type
    // 2 marks an analytic account, and natur takes 1 or -1.
    static void Conta(int empresa, qint64 conta, const char* classif, int tipo = 1, int natur = 1)
    {
        Inserir("PLANOESPEC", {{"CODIGOEMPRESA", empresa}, {"CONTACTB", conta}, {"TIPOCONTA", tipo}, {"CLASSIFCONTA", classif},
                               {"DESCRCONTA", QStringLiteral("Conta %1").arg(classif)}, {"NATURSALDO", natur}});
    }
    // Writes one row per company, where MASCGRUPOn holds the mask of group n; a group not given
    // simply has none.
    static void Mascaras(int empresa, const QVariantMap& mascaras)
    {
        QVariantMap v{{"CODIGOEMPRESA", empresa}};
        for (auto it = mascaras.begin(); it != mascaras.end(); ++it) v.insert(it.key(), it.value());
        Inserir("CFGPLANOESPEC", v);
    }
    // The run's messages; a refusal raised by the run comes back as its text.
    static QStringList Rodar(int empresa, const QString& classif)
    {
        // Local guard: each call works on a fresh module, and the texts are taken out before it
        // goes away.
        TnDMGuard dm(CriarDMNovo(QStringLiteral("TTarvoDPImportarPlanoEspec")));
        auto* p = dynamic_cast<TTarvoDPImportarPlanoEspec*>(dm.get());
        EXPECT_NE(p, nullptr);
        p->Param(QStringLiteral("pCodigoEmpresa")).SetAsString(QString::number(empresa));
        // An empty classif asks for the whole chart, and then no masks are needed.
        p->Param(QStringLiteral("pClassifConta")).SetAsString(classif);
        try {
            p->ExecutarProcesso();
        } catch (const std::exception& e) {
            // Here the refusal is the entire result: messages gathered before it are dropped.
            return {QStringLiteral("raised: ") + QString::fromStdString(e.what())};
        }
        return p->MsgTree().TodosTextos();
    }
    // "code classification type nature description" of the financial chart.
    static QStringList Plano()
    {
        QStringList l;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select CODIGOCONTA, CLASSIFCONTA, TIPOCONTA, NATURSALDO, DESCRCONTA, BALANCOFINANCEIRO, MODALIDADECONTA "
            "from DOVRACONTA order by CODIGOCONTA"));
        while (q.next())
            l << QStringLiteral("%1 %2 t%3 n%4 %5 b%6 m%7")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                          q.value(4).toString(), q.value(5).toString().trimmed(), q.value(6).toString());
        return l;
    }
};

TEST_F(ImportarPlanoEspecTeste, CodigosAte9999MantidosOsOutrosTomamOProximoLivre)
{
    struct Caso {
        const char* nome;
        std::vector<std::pair<qint64, const char*>> contas;
        QStringList esperado;
    };
    // Codes up to 9999 stay; the rest are numbered from the highest kept code plus one, in account
    // order, not insertion order. In the first case 3 and 9999 stay, 10000 gets 10000 and 50000
    // gets 10001. In the second the highest kept is 4, so 10000 becomes 5 although it was free.
    // With nothing kept, numbering starts at 1.
    const Caso casos[] = {
        {"9999 keeps, above takes max + 1 in order",
         {{50000, "2"}, {10000, "1.01"}, {3, "1"}, {9999, "1.02"}},
         {"3 1", "9999 1.02", "10000 1.01", "10001 2"}},
        {"10000 with small codes only",
         {{4, "1"}, {10000, "1.01"}, {10001, "1.02"}},
         {"4 1", "5 1.01", "6 1.02"}},
        {"every account above 9999",
         {{20000, "1"}, {30000, "2"}},
         {"1 1", "2 2"}},
    };
    for (const Caso& c : casos) {
        // Each case needs an empty target, because a chart that already has accounts is refused.
        nDMConexao().ExecuteDirect(QStringLiteral("delete from DOVRACONTA"));
        nDMConexao().ExecuteDirect(QStringLiteral("delete from PLANOESPEC"));
        for (const auto& [conta, classif] : c.contas) Conta(1, conta, classif);
        Conta(2, 7, "3"); // another company's chart stays out
        const QStringList msgs = Rodar(1, QString());
        ASSERT_EQ(msgs.size(), 1) << c.nome << ": " << msgs.join(u'|').toStdString();
        // The elapsed time after this text varies from run to run.
        EXPECT_TRUE(msgs[0].startsWith(QStringLiteral("Operação concluída! Tempo decorrido: "))) << msgs[0].toStdString();
        QStringList codigos;
        // Keeps the first two fields, code and classification, which is the form of the expected
        // lists.
        for (const QString& l : Plano()) codigos << l.section(u' ', 0, 1);
        EXPECT_EQ(codigos, c.esperado) << c.nome;
    }
}

TEST_F(ImportarPlanoEspecTeste, ColunasGravadas)
{
    Conta(1, 10, "1", 1, 1);
    Conta(1, 11, "1.1", 2, -1);
    Rodar(1, QString());
    EXPECT_EQ(Plano(), (QStringList{"10 1 t1 n1 Conta 1 b0 m0", "11 1.1 t2 n-1 Conta 1.1 b0 m0"}));
    // These columns must be null and not zero; a count of 2 means that holds for both imported
    // rows.
    QSqlQuery q = nDMConexao().Executar(QStringLiteral(
        "select count(*) from DOVRACONTA where CODIGOMOEDA is null and CODIGOPESSOACONTA is null and GERARSERVVAR is null "
        "and CODIGOCONTABANC is null"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
}

TEST_F(ImportarPlanoEspecTeste, GruposEscolhidos)
{
    Conta(1, 1, "1");
    Conta(1, 2, "1.1", 2);
    Conta(1, 3, "2");
    Conta(1, 4, "2.1", 2);
    Conta(1, 5, "3");
    Conta(1, 6, "3.1", 2);
    Conta(1, 7, "31.1", 2); // begins with 3 as well
    // Masks are compared without regard to case, so "x.xx" and "X.XX" agree. Group 2 has a
    // different mask, which does not matter as long as it is not chosen.
    Mascaras(1, {{"MASCGRUPO1", "x.xx"}, {"MASCGRUPO2", "x.x"}, {"MASCGRUPO3", "X.XX"}});
    // Each chosen group may come in single quotes, separated by semicolons.
    EXPECT_TRUE(Rodar(1, QStringLiteral("'1';'3'"))[0].startsWith(QStringLiteral("Operação concluída!")));
    QStringList classifs;
    for (const QString& l : Plano()) classifs << l.section(u' ', 1, 1);
    // Selection goes by how the classification begins, so 31.1 comes along with group 3.
    EXPECT_EQ(classifs, (QStringList{"1", "1.1", "3", "3.1", "31.1"}));
}

TEST_F(ImportarPlanoEspecTeste, RecusasNadaGravam)
{
    struct Caso {
        const char* nome;
        int empresa;
        const char* classif;
        QString erro;
    };
    Conta(1, 1, "1");
    Conta(1, 2, "1.1", 2);
    Conta(1, 3, "2", 2); // group 2 is an analytic account
    Conta(1, 4, "3");
    Conta(1, 5, "4");
    Mascaras(1, {{"MASCGRUPO1", "9.99"}, {"MASCGRUPO3", "9.99"}, {"MASCGRUPO4", "9.999"}});
    // Each row should trip one rule. "11" has two digits and so is not a first level. Groups 1 and
    // 2 also differ in masks, as 2 has none, yet the analytic account is what gets reported, so
    // that check comes first. In "1;3;4" groups 1 and 3 agree and 4 breaks the match.
    const Caso casos[] = {
        {"second level chosen", 1, "1;11", TarvoSApenasClassifInicial},
        {"analytic group", 1, "1;2", TarvoSContaCtbAnalitica},
        {"masks differ", 1, "1;3;4", TarvoSGruposCtbMascaraDiferente},
        {"group without a mask against one with", 1, "1;5", TarvoSGruposCtbMascaraDiferente},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(Rodar(c.empresa, QString::fromLatin1(c.classif)), QStringList{QStringLiteral("raised: ") + c.erro}) << c.nome;
        // The cases share one data set, which works only because a refused run writes nothing.
        EXPECT_EQ(Contar("DOVRACONTA"), 0) << c.nome;
    }
    // a chart that already has accounts is refused whatever is chosen
    Inserir("DOVRACONTA", {{"CODIGOCONTA", 900}, {"TIPOCONTA", 1}, {"CLASSIFCONTA", "9"}, {"DESCRCONTA", "Já"}, {"NATURSALDO", 1}});
    EXPECT_EQ(Rodar(1, QString()), QStringList{QStringLiteral("raised: ") + TarvoSCaixaPlanoComDados});
    EXPECT_EQ(Contar("DOVRACONTA"), 1);
}

TEST_F(ImportarPlanoEspecTeste, SegundaExecucaoRecusada)
{
    Conta(1, 1, "1");
    Rodar(1, QString());
    // The accounts written by the first run are enough to block the second, so repeating the
    // import cannot duplicate them.
    EXPECT_EQ(Rodar(1, QString()), QStringList{QStringLiteral("raised: ") + TarvoSCaixaPlanoComDados});
    EXPECT_EQ(Contar("DOVRACONTA"), 1);
}

TEST_F(ImportarPlanoEspecTeste, EmpresaSemPlano)
{
    Inserir("EMPRESA", {{"CODIGOEMPRESA", 7}, {"NOMEEMPRESA", "Empresa Sete"}});
    Conta(1, 1, "1");
    Conta(7, 2, "2");
    // Company 7 has group 2 only, so choosing 1 finds nothing even though company 1 has such an
    // account. The outcome is a message, not an exception, with the company code padded to four
    // digits.
    EXPECT_EQ(Rodar(7, QStringLiteral("1"))[0],
              QStringLiteral("A empresa '0007 - Empresa Sete' não possuí plano de contas específico cadastrado"));
    EXPECT_EQ(Contar("DOVRACONTA"), 0);
}

TEST_F(ImportarPlanoEspecTeste, FalhaDesfazTudo)
{
    Conta(1, 1, "1");
    Conta(1, 2, "1.1", 2);
    Conta(1, 3, "1.2", 2);
    // All three codes are below 9999 and are kept, so the trigger breaks the insert of account 3,
    // the last one.
    TnGatilhoFalha falha(QStringLiteral("falha_plano_espec"), QStringLiteral("DOVRACONTA"), QStringLiteral("insert"),
                         QStringLiteral("new.CODIGOCONTA = 3"));
    const QStringList msgs = Rodar(1, QString());
    ASSERT_FALSE(msgs.isEmpty());
    EXPECT_EQ(msgs[0], QStringLiteral("Ocorreu erro no processamento, processo cancelado!"));
    // Accounts 1 and 2 must vanish as well: the chart is written all or nothing, unlike the import
    // of establishments, which keeps the ones already done.
    EXPECT_EQ(Contar("DOVRACONTA"), 0);
}

} // namespace

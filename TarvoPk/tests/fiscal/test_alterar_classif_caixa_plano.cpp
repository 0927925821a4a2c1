// Changing the level masks of groups of the expense / revenue chart.
#include "nTestes.h"
#include "ApoioTesteGatilho.h"
#include "fiscal/TarvoDPAlterarClassifCaixaPlano_U.h"
#include "core/nDialogos.h"
#include "transacoes/DovraClassificacao.h"
#include "data/nConexao.h"
#include <QSqlQuery>

namespace {

// Tests the change of level masks in the chart of expense and revenue accounts: new masks go in as
// parameters, scripted dialogs answer the questions, and the classifications and masks are read
// back from the database. The fixture starts from nine groups with one mask and ten accounts. A
// run either rewrites the classifications of the changed groups along with their masks, or raises
// an error and leaves both as they were. Later tests change the data from another desktop while
// the confirmation is open.
class AlterarClassifCaixaPlanoTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // Mascaras reads only the first configuration row, so any row already present has to go
        // before the fixture adds its own.
        nDMConexao().ExecuteDirect(QStringLiteral("delete from DOVRACFGCONTA"));
        QVariantMap cfg{{"CODIGOCFGCONTA", "1"}};
        for (int n = 1; n <= 9; ++n) {
            cfg.insert(QStringLiteral("MASCGRUPO%1").arg(n), "9.9.99");
            cfg.insert(QStringLiteral("NATURGRUPO%1").arg(n), 1);
            cfg.insert(QStringLiteral("TIPOGRUPO%1").arg(n), 1);
        }
        Inserir("DOVRACFGCONTA", cfg);
        int codigo = 0;
        // Codes 1 to 10 follow the order of this list, so "2.1.05" is code 6. Group 4 has no
        // account at all, group 3 has no second-level account of its own, and group 5 stops at two
        // levels; tests below depend on these gaps.
        for (const char* c : {"1", "1.1", "1.1.01", "2", "2.1", "2.1.05", "3", "3.2.10", "5", "5.1"})
            Inserir("DOVRACONTA", {{"CODIGOCONTA", ++codigo}, {"TIPOCONTA", 1}, {"CLASSIFCONTA", c},
                                   {"DESCRCONTA", QStringLiteral("Conta %1").arg(c)}, {"NATURSALDO", 1}});
    }
    void TearDown() override
    {
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
    // Runs with the masks given (group -> mask) and the answers to the two
    // dialogs (-1: none asked); returns the messages, a raised error as
    // "raised: " and its text.
    QStringList Rodar(const std::map<int, QString>& mascaras, int confirmar = 0, bool pergunta = true)
    {
        TnDMGuard dm(CriarDMNovo(QStringLiteral("TTarvoDPAlterarClassifCaixaPlano")));
        auto* p = dynamic_cast<TTarvoDPAlterarClassifCaixaPlano*>(dm.get());
        EXPECT_NE(p, nullptr);
        // Only the groups in the map get a mask; the other parameters stay as the new module has
        // them.
        for (const auto& [n, m] : mascaras) p->Param(QStringLiteral("pNewMasc%1").arg(n)).SetAsString(m);
        TnDialogosScriptScope dialogos;
        if (pergunta) {
            // Answers are queued in the order of the questions: 0 accepts the first warning, then
            // confirmar answers the confirmation, where 1 declines.
            dialogos->Responder(0);
            dialogos->Responder(confirmar);
        }
        QStringList r;
        try {
            p->ExecutarProcesso();
        } catch (const std::exception& e) {
            r << QStringLiteral("raised: ") + QString::fromStdString(e.what());
        }
        // The questions are part of the check: a valid change asks both, in this order, while a
        // run refused beforehand must ask none.
        if (pergunta)
            EXPECT_EQ(dialogos->Perguntas, (QStringList{TarvoSAlterarEstrCaixaPlanoAtencao, TarvoSAlterarEstrCaixaPlanoConfirmacao}));
        else
            EXPECT_TRUE(dialogos->Perguntas.isEmpty());
        // Messages come first and a raised error last, so callers find the first report with
        // first() and the exception with last().
        return p->MsgTree().TodosTextos() + r;
    }
    // Sorted by account code, not by classification, so each account keeps its position in the
    // list when its classification changes.
    static QStringList Classifs()
    {
        QStringList l;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CLASSIFCONTA from DOVRACONTA order by CODIGOCONTA"));
        while (q.next()) l << q.value(0).toString();
        return l;
    }
    // One entry per group, with group n at index n - 1; the list is empty when there is no
    // configuration row.
    static QStringList Mascaras()
    {
        QStringList l;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select MASCGRUPO1, MASCGRUPO2, MASCGRUPO3, MASCGRUPO4, MASCGRUPO5, MASCGRUPO6, MASCGRUPO7, MASCGRUPO8, MASCGRUPO9 "
            "from DOVRACFGCONTA"));
        if (q.next())
            for (int i = 0; i < 9; ++i) l << q.value(i).toString();
        return l;
    }
    // Has to match the accounts inserted in SetUp, in the same order; the last test also restores
    // the table from it.
    const QStringList kClassifsIniciais{"1", "1.1", "1.1.01", "2", "2.1", "2.1.05", "3", "3.2.10", "5", "5.1"};
    // Here 9 is a count: the list holds nine copies of the mask.
    const QStringList kMascarasIniciais{9, QStringLiteral("9.9.99")};
};

TEST_F(AlterarClassifCaixaPlanoTeste, GruposDoisECincoAlargados)
{
    const QStringList msgs = Rodar({{2, "9.99.999"}, {5, "9.999.9"}});
    ASSERT_EQ(msgs.size(), 3) << msgs.join(u'|').toStdString();
    // The count covers all accounts of the changed groups, including those whose text stays the
    // same: 2, 2.1, 2.1.05, 5 and 5.1 make five.
    EXPECT_EQ(msgs[0], TarvoSAlterarEstrCaixaPlanoResultado.arg(5));
    // The elapsed time differs from run to run, so only its label is compared.
    EXPECT_TRUE(msgs[1].startsWith(QStringLiteral("Tempo decorrido: ")));
    EXPECT_EQ(msgs[2], QStringLiteral("Operação concluída!"));
    // Levels are padded with zeros on the left to the width of the new mask: 2.1.05 under 9.99.999
    // becomes 2.01.005, and 5.1 under 9.999.9 becomes 5.001, its missing third level staying
    // missing.
    EXPECT_EQ(Classifs(), (QStringList{"1", "1.1", "1.1.01", "2", "2.01", "2.01.005", "3", "3.2.10", "5", "5.001"}));
    EXPECT_EQ(Mascaras(), (QStringList{"9.9.99", "9.99.999", "9.9.99", "9.9.99", "9.999.9", "9.9.99", "9.9.99", "9.9.99", "9.9.99"}));
}

TEST_F(AlterarClassifCaixaPlanoTeste, MascaraIgualNaoAltera)
{
    // an equal mask is reported and left; with no other change the run stops
    EXPECT_EQ(Rodar({{1, " 9.9.99 "}}, 0, false),
              (QStringList{TarvoSAlterarEstrCaixaPlanoMascIgual.arg(1), TarvoSAlterarEstrCaixaPlanoMascNaoInformada,
                           QStringLiteral("raised: ") + TarvoSAlterarEstrCaixaPlanoMascNaoInformada}));
    // with another change, only the other group moves
    const QStringList msgs = Rodar({{1, "9.9.99"}, {3, "9.99.99"}});
    ASSERT_FALSE(msgs.isEmpty());
    EXPECT_EQ(msgs[0], TarvoSAlterarEstrCaixaPlanoMascIgual.arg(1));
    // Two accounts belong to group 3: "3" itself and 3.2.10, which becomes 3.02.10.
    EXPECT_EQ(msgs[1], TarvoSAlterarEstrCaixaPlanoResultado.arg(2));
    EXPECT_EQ(Classifs(), (QStringList{"1", "1.1", "1.1.01", "2", "2.1", "2.1.05", "3", "3.02.10", "5", "5.1"}));
    EXPECT_EQ(Mascaras()[0], QStringLiteral("9.9.99"));
    EXPECT_EQ(Mascaras()[2], QStringLiteral("9.99.99"));
}

TEST_F(AlterarClassifCaixaPlanoTeste, UmaContaQueNaoCabeDesfazTudo)
{
    struct Caso {
        const char* nome;
        std::map<int, QString> mascaras;
        QString erro;
    };
    // Each case pairs a group that fits with one that does not. In the first, the "10" of 3.2.10
    // has two digits where the mask allows one, so level 3 is named; in the second, 2.1.05 has
    // three levels and the mask 9.9 only two.
    const Caso casos[] = {
        // group 1 widens fine, but 3.2.10 cannot take a one-digit third level
        {"level too narrow", {{1, "9.99.999"}, {3, "9.9.9"}},
         TarvoSAlterarEstrCaixaPlanoErroFinal + u' ' + SnClassificacaoDigitosMascara.arg("3.2.10", "9.9.9").arg(3)},
        // 5.1 under one level more keeps its two levels: fits; 2.1.05 under
        // two levels fewer does not
        {"fewer levels", {{5, "9.9.9.9"}, {2, "9.9"}},
         TarvoSAlterarEstrCaixaPlanoErroFinal + u' ' + SnClassificacaoNiveisMascara.arg("2.1.05", "9.9").arg(2)},
    };
    for (const Caso& c : casos) {
        const QStringList msgs = Rodar(c.mascaras);
        ASSERT_FALSE(msgs.isEmpty()) << c.nome;
        // The same text is expected twice, as the first message in the tree and as the raised
        // error.
        EXPECT_EQ(msgs.first(), c.erro) << c.nome;
        EXPECT_EQ(msgs.last(), QStringLiteral("raised: ") + c.erro) << c.nome;
        // The group that fits must stay unchanged too: in the first case 1.1.01 does not become
        // 1.01.001.
        EXPECT_EQ(Classifs(), kClassifsIniciais) << c.nome;
        EXPECT_EQ(Mascaras(), kMascarasIniciais) << c.nome;
    }
}

TEST_F(AlterarClassifCaixaPlanoTeste, ClassificacaoSemPontosMudaDeNiveis)
{
    // written without dots, "61" is laid out as two levels: another count
    Inserir("DOVRACONTA", {{"CODIGOCONTA", 20}, {"TIPOCONTA", 1}, {"CLASSIFCONTA", "6"}, {"DESCRCONTA", "Seis"}, {"NATURSALDO", 1}});
    Inserir("DOVRACONTA", {{"CODIGOCONTA", 21}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "61"}, {"DESCRCONTA", "Legado"}, {"NATURSALDO", 1}});
    // Laid out under 9.99 the account would read 6.01, two levels where the stored text has a
    // single one. The error names both forms, and the valid change of group 1 is dropped with it.
    const QString erro = TarvoSAlterarEstrCaixaPlanoErroFinal + u' ' + TarvoSAlterarEstrCaixaPlanoErroFormato.arg("61", "6.01");
    const QStringList msgs = Rodar({{1, "9.99.999"}, {6, "9.99"}});
    ASSERT_FALSE(msgs.isEmpty());
    EXPECT_EQ(msgs.first(), erro);
    // Codes 20 and 21 sort after the ten initial accounts, so the two added here stand at the end.
    EXPECT_EQ(Classifs(), kClassifsIniciais + QStringList({"6", "61"}));
    EXPECT_EQ(Mascaras(), kMascarasIniciais);
}

TEST_F(AlterarClassifCaixaPlanoTeste, FalhaNaGravacaoDesfazTudo)
{
    // Code 6 is 2.1.05, which fits the new mask as 2.01.005, so the run passes the layout checks
    // and fails only when the row is updated. The trigger stays in place while this object lives.
    TnGatilhoFalha falha(QStringLiteral("falha_classif_plano"), QStringLiteral("DOVRACONTA"), QStringLiteral("update"),
                         QStringLiteral("new.CODIGOCONTA = 6"));
    const QString erro = TarvoSAlterarEstrCaixaPlanoErroFinal + u' ' + TarvoSAlterarEstrCaixaPlanoQuebraEstrutura;
    const QStringList msgs = Rodar({{1, "9.99.999"}, {2, "9.99.999"}});
    ASSERT_FALSE(msgs.isEmpty());
    EXPECT_EQ(msgs.first(), erro);
    EXPECT_EQ(Classifs(), kClassifsIniciais);
    EXPECT_EQ(Mascaras(), kMascarasIniciais);
}

TEST_F(AlterarClassifCaixaPlanoTeste, RecusasDeMascara)
{
    // The limit lies between these two: "9." plus 28 digits makes 30 characters, plus 29 makes 31.
    const QString m30 = QStringLiteral("9.") + QString(28, u'9');
    const QString m31 = QStringLiteral("9.") + QString(29, u'9');
    EXPECT_EQ(Rodar({{4, m31}}, 0, false).last(), QStringLiteral("raised: ") + TarvoSAlterarEstrCaixaPlanoMascMaior.arg(4));
    // Two dots in a row leave a level without digits, which is refused as a bad format before any
    // question is asked.
    EXPECT_EQ(Rodar({{4, "9..9"}}, 0, false).last(),
              QStringLiteral("raised: ") + TarvoSAlterarEstrCaixaPlanoMascFormatoIvalido.arg(4));
    // 30 characters pass the length check (group 4 has no account)
    EXPECT_EQ(Rodar({{4, m30}}, 0, false).last(), QStringLiteral("raised: ") + TarvoSSemRegCaixaPlano);
    EXPECT_EQ(Mascaras(), kMascarasIniciais);
    // ... and are stored when the group's accounts fit
    EXPECT_EQ(Rodar({{5, m30}}).first(), TarvoSAlterarEstrCaixaPlanoResultado.arg(2));
    EXPECT_EQ(Mascaras()[4], m30);
    // The second level is now 28 digits wide, so the 1 of 5.1 gets 27 zeros in front.
    EXPECT_EQ(Classifs().last(), QStringLiteral("5.") + QString(27, u'0') + u'1');
}

TEST_F(AlterarClassifCaixaPlanoTeste, NaoConfirmadoNadaGrava)
{
    // Declining is not an error: both questions were asked, yet there is no message and nothing
    // raised.
    EXPECT_EQ(Rodar({{2, "9.99.999"}}, 1), QStringList{});
    EXPECT_EQ(Classifs(), kClassifsIniciais);
    EXPECT_EQ(Mascaras(), kMascarasIniciais);
}

TEST_F(AlterarClassifCaixaPlanoTeste, SemConfiguracao)
{
    nDMConexao().ExecuteDirect(QStringLiteral("delete from DOVRACFGCONTA"));
    // Without the configuration row the run is refused before the first question.
    EXPECT_EQ(Rodar({{2, "9.99.999"}}, 0, false).last(), QStringLiteral("raised: ") + TarvoSAlterarEstrCaixaPlanoInexistente);
}

TEST_F(AlterarClassifCaixaPlanoTeste, PainelAbreSemMascaras)
{
    TnDMGuard dm(CriarDMNovo(QStringLiteral("TTarvoDPAlterarClassifCaixaPlano")));
    auto* p = dynamic_cast<TTarvoDPAlterarClassifCaixaPlano*>(dm.get());
    ASSERT_NE(p, nullptr);
    // Every mask is filled first, so finding them null afterwards shows that DepoisConfigurar
    // cleared them.
    for (int n = 1; n <= 9; ++n) p->Param(QStringLiteral("pNewMasc%1").arg(n)).SetAsString(QStringLiteral("9.9"));
    p->DepoisConfigurar(nullptr);
    for (int n = 1; n <= 9; ++n) EXPECT_TRUE(p->Param(QStringLiteral("pNewMasc%1").arg(n)).IsNull()) << n;
}

} // namespace

namespace {

// Answers "Sim" to every question; while the confirmation is open, another
// desktop runs `sql`.
class TDialogosComOutroDesktop : public TnDialogosScript {
public:
    // The dialogs in use are remembered before this object takes their place; the destructor puts
    // them back, so instances have to be destroyed in the reverse order of their creation.
    explicit TDialogosComOutroDesktop(QString sql) : m_sql(std::move(sql)), m_anterior(&Dialogos()) { SetDialogos(this); }
    ~TDialogosComOutroDesktop() override { SetDialogos(m_anterior); }
    int MessageDlg(const QString& texto, TnMsgDlgType, const QStringList&) override
    {
        // The change lands after the run has read the masks and before it writes, at the last
        // moment the user could still decline.
        if (texto == TarvoSAlterarEstrCaixaPlanoConfirmacao) ExecutarOutroDesktop(m_sql);
        return 0;
    }

private:
    QString m_sql;
    TnDialogos* m_anterior;
};

} // namespace

// Masks changed by another desktop after this run read them (the same change
// run at the same time) stop the run with nothing written; accounts added
// meanwhile are laid out with the others.
TEST_F(AlterarClassifCaixaPlanoTeste, OutroDesktopDuranteAConfirmacao)
{
    // In the first case the other desktop sets the very mask this run asks for, and it is still
    // refused: the mask left is theirs and the accounts keep their old form. In the second, 1.2
    // arrives as code 11 and is laid out as 1.02, last in order of code.
    const struct {
        const char* nome;
        QString sql;
        QStringList classifs;
        QStringList mascaras;
        bool recusa;
    } casos[] = {
        {"masks changed", QStringLiteral("update DOVRACFGCONTA set MASCGRUPO1 = '9.99.999'"), kClassifsIniciais,
         QStringList{QStringLiteral("9.99.999")} + QStringList(8, QStringLiteral("9.9.99")), true},
        {"account added",
         QStringLiteral("insert into DOVRACONTA (CODIGOCONTA, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, NATURSALDO) "
                        "values (11, 1, '1.2', 'Conta 1.2', 1)"),
         {"1", "1.01", "1.01.001", "2", "2.1", "2.1.05", "3", "3.2.10", "5", "5.1", "1.02"},
         QStringList{QStringLiteral("9.99.999")} + QStringList(8, QStringLiteral("9.9.99")), false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case gets its own module, so masks read in the first case cannot serve the second.
        TnDMGuard dm(CriarDMNovo(QStringLiteral("TTarvoDPAlterarClassifCaixaPlano")));
        auto* p = dynamic_cast<TTarvoDPAlterarClassifCaixaPlano*>(dm.get());
        ASSERT_NE(p, nullptr);
        p->Param(QStringLiteral("pNewMasc1")).SetAsString(QStringLiteral("9.99.999"));
        TDialogosComOutroDesktop dialogos(c.sql);
        QString erro;
        try {
            p->ExecutarProcesso();
        } catch (const std::exception& e) {
            erro = QString::fromStdString(e.what());
        }
        // Only the refusal for a change by another user is looked for here; the two comparisons
        // that follow check what the database holds after the run.
        EXPECT_EQ(erro.contains(TarvoSAlterarEstrCaixaPlanoAlteradaPorOutro), c.recusa) << erro.toStdString();
        EXPECT_EQ(Classifs(), c.classifs);
        EXPECT_EQ(Mascaras(), c.mascaras);
        // Back to the start for the next case.
        ExecutarOutroDesktop(QStringLiteral("delete from DOVRACONTA where CODIGOCONTA = 11"));
        ExecutarOutroDesktop(QStringLiteral("update DOVRACFGCONTA set MASCGRUPO1 = '9.9.99'"));
        // Counting from 1 gives each initial classification back to the code SetUp assigned to it.
        int codigo = 0;
        for (const QString& classif : kClassifsIniciais)
            ExecutarOutroDesktop(QStringLiteral("update DOVRACONTA set CLASSIFCONTA = ? where CODIGOCONTA = ?"), {classif, ++codigo});
    }
}

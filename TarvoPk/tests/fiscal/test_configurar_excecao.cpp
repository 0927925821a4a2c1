// How each service enters the base of a tax exception: the grid of every
// service with its base, the edits and the save of the difference.
#include "nTestes.h"
#include "ApoioTesteGatilho.h"
#include "fiscal/TarvoDPConfigurarExcecao_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "registration/nDMClientDataSet.h"
#include <QSqlQuery>

namespace {

// Runs the process that sets exception bases against a test database, for ISS, IRRF and INSS,
// whose class names and tables differ just by the tax name. A typical test inserts configured rows
// with Configurado, opens the process with Abrir, edits by key or action and saves. It then
// compares Grade, which is what the grid holds in memory, with Tabela, which is what was stored. A
// base is 1 (add), 0 (ignore), -1 (subtract) or null (not configured). The tests share the pointer
// p, taken from m_dm, and the grid's cursor, which Grade moves and IrPara places before an edit.
class ConfigurarExcecaoTeste : public TnTesteBanco {
protected:
    // Exception 7 exists for the three taxes. The registry gets services 1, 2, 3 and 5; the gap at
    // 4 lets a test configure a service that has no registry row.
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        Inserir(QStringLiteral("EXCECAOISS"),
                {{"CODIGOEXCECAOISS", 7}, {"DESCREXCECAOISS", "Exceção"}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 1},
                 {"CODIGOIMPOSTO", 1708}, {"VARIACAOIMPOSTO", 0}, {"ALIQISS", "2"}, {"NORMALRETIDO", "N"},
                 {"CFGVALORMINIMOISSRETIDO", 0}, {"VALORMINIMOISSRETIDO", "0"}});
        for (const char* imp : {"IRRF", "INSS"}) {
            const QString i = QString::fromLatin1(imp);
            Inserir(QStringLiteral("EXCECAO") + i, {{QStringLiteral("CODIGOEXCECAO") + i, 7}, {"CODIGOIMPOSTO", 1700},
                                                    {"VARIACAOIMPOSTO", 0}, {QStringLiteral("DESCREXCECAO") + i, "Exceção"},
                                                    {QStringLiteral("ALIQ") + i, "1"}});
        }
        for (int s : {1, 2, 3, 5}) Servico(s);
    }
    // The guard goes first, while its data module still exists; the remaining modules follow, and
    // the base fixture closes last. After the reset p points to nothing usable.
    void TearDown() override
    {
        m_dm.reset();
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
    static void Servico(int codigo)
    {
        Inserir(QStringLiteral("SERVICOESCRIT"),
                {{"CODIGOSERVICOESCRIT", codigo}, {"DESCRSERVICOESCRIT", QStringLiteral("Serviço %1").arg(codigo)},
                 {"VALORSERVICOESCRIT", "0"}, {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"}, {"HONORARIOSALARIO", "0"},
                 {"FORMAQTDADE", 0}});
    }
    static void Configurado(const QString& imp, int excecao, int servico, int base)
    {
        Inserir(QStringLiteral("EXCECAO") + imp + QStringLiteral("SERVICOESCRIT"),
                {{QStringLiteral("CODIGOEXCECAO") + imp, excecao}, {"CODIGOSERVICOESCRIT", servico},
                 {QStringLiteral("BASE") + imp, base}});
    }
    // Opens the member of `imp` on exception `excecao`.
    bool Abrir(const QString& imp, const QString& excecao = QStringLiteral("7"))
    {
        // The previous process is released before the next is created, so a test may call Abrir
        // repeatedly, as the loop over the three taxes does.
        m_dm.reset();
        m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPConfigurarExcecao") + imp));
        p = dynamic_cast<TTarvoDPConfigurarExcecao*>(m_dm->get());
        EXPECT_NE(p, nullptr);
        if (!p) return false;
        p->Param(QStringLiteral("pCodigoExcecao") + imp).SetAsString(excecao);
        try {
            // An EnException becomes false, so callers wrap Abrir in ASSERT_TRUE. A test that
            // needs the message or the parameter name has to build the process itself.
            return p->ExecutarProcesso();
        } catch (const EnException&) {
            return false;
        }
    }
    // "service:base" of the grid ("-" not configured; "*" marks a row that
    // differs from what was loaded).
    QStringList Grade() const
    {
        QStringList l;
        TnClientDataSet& g = *p->nClientDataSet();
        QStringList linhas;
        for (int i = 0; i < g.RecordCount(); ++i) {
            // SetRecNo counts from 1 and Alterada from 0, hence the i + 1 here and the plain i
            // below. The loop leaves the cursor on the last row, so an edit after Grade needs
            // IrPara first.
            g.SetRecNo(i + 1);
            const TnField* b = g.FieldByName(QStringLiteral("BASE") + p->Def().Imposto);
            // Service 2 loaded with -1 and now 1 gives "2:1*"; service 1 loaded with 0 and now
            // cleared gives "1:-*".
            linhas << QStringLiteral("%1:%2%3").arg(g.FieldByName(QStringLiteral("CODIGOSERVICOESCRIT"))->AsInteger())
                          .arg(b->IsNull() ? QStringLiteral("-") : QString::number(b->AsInteger()))
                          .arg(p->Alterada(i) ? QStringLiteral("*") : QString());
        }
        return linhas;
    }
    // "exception/service:base" of the table.
    static QStringList Tabela(const QString& imp)
    {
        QStringList l;
        // The single arg call fills each %1 with the tax name. Ordering by exception and service
        // gives the fixed sequence that the list comparisons need. A null base would come out as 0
        // through toInt, unlike in Grade, where it is "-".
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CODIGOEXCECAO%1, CODIGOSERVICOESCRIT, BASE%1 from "
                                                           "EXCECAO%1SERVICOESCRIT order by 1, 2").arg(imp));
        while (q.next()) l << QStringLiteral("%1/%2:%3").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt());
        return l;
    }
    void IrPara(int servico)
    {
        // An ASSERT inside a helper ends just the helper: if the service is not found, the failure
        // is recorded but the calling test goes on.
        ASSERT_TRUE(p->nClientDataSet()->Locate(QStringLiteral("CODIGOSERVICOESCRIT"), {servico}));
    }
    TTarvoDPConfigurarExcecao* p = nullptr;
    std::unique_ptr<TnDMGuard> m_dm;
};

// An unknown code (8) and a text that is no number ("x") give the same message, and the error
// names the parameter of the tax concerned.
TEST_F(ConfigurarExcecaoTeste, ExcecaoDesconhecidaRecusadaNoParametro)
{
    struct Caso { const char* imp; const char* valor; const char* msg; };
    const Caso casos[] = {
        {"ISS", "8", "Código da Exceção ISS inválido!"},
        {"IRRF", "8", "Código da Exceção IRRF inválido!"},
        {"INSS", "x", "Código da Exceção INSS inválido!"},
    };
    for (const Caso& c : casos) {
        const QString imp = QString::fromLatin1(c.imp);
        m_dm.reset();
        // Built by hand because Abrir would swallow the exception whose message and parameter name
        // are compared below.
        m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPConfigurarExcecao") + imp));
        p = dynamic_cast<TTarvoDPConfigurarExcecao*>(m_dm->get());
        ASSERT_NE(p, nullptr) << c.imp;
        p->Param(QStringLiteral("pCodigoExcecao") + imp).SetAsString(QString::fromLatin1(c.valor));
        try {
            p->ValidarDado();
            ADD_FAILURE() << c.imp << " accepted";
        } catch (const EnParam& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.msg));
            EXPECT_EQ(e.ParamName(), QStringLiteral("pCodigoExcecao") + imp);
        }
        // A refused parameter must leave the grid without rows.
        EXPECT_EQ(p->nClientDataSet()->RecordCount(), 0) << c.imp;
    }
    // The exception that exists passes.
    EXPECT_TRUE(Abrir(QStringLiteral("IRRF")));
}

// The grid is the union of the registry and the rows configured for this exception. Service 4
// comes from the configuration alone, with base -1 and no description, and service 1 stays "-"
// because its base belongs to exception 8. A stored 0 shows as "2:0", distinct from not
// configured.
TEST_F(ConfigurarExcecaoTeste, GradeTemCadaServicoComSuaBase)
{
    Configurado(QStringLiteral("ISS"), 7, 2, 0);
    Configurado(QStringLiteral("ISS"), 7, 4, -1);   // no longer in the registry
    Configurado(QStringLiteral("ISS"), 8, 1, 1);    // another exception
    ASSERT_TRUE(Abrir(QStringLiteral("ISS")));
    EXPECT_EQ(Grade(), (QStringList{"1:-", "2:0", "3:-", "4:-1", "5:-"}));
    IrPara(4);
    EXPECT_TRUE(p->nClientDataSet()->FieldByName(QStringLiteral("DESCRSERVICOESCRIT"))->IsNull());
    IrPara(2);
    EXPECT_EQ(p->nClientDataSet()->FieldByName(QStringLiteral("DESCRSERVICOESCRIT"))->AsString(), QStringLiteral("Serviço 2"));
    // Loading alone must not count as an edit, even with a row outside the registry.
    EXPECT_FALSE(p->TemAlteracao());
}

// Clearing must delete the rows of exception 7, including service 4, and leave the one of
// exception 8. The three taxes run in turn on the same database, each with its own table.
TEST_F(ConfigurarExcecaoTeste, LimparTodasEGravarExcluiCadaLinhaDaExcecao)
{
    for (const QString& imp : {QStringLiteral("ISS"), QStringLiteral("IRRF"), QStringLiteral("INSS")}) {
        Configurado(imp, 7, 1, 1);
        Configurado(imp, 7, 4, 0);
        Configurado(imp, 8, 1, 1);
        ASSERT_TRUE(Abrir(imp)) << imp.toStdString();
        // The value -2 is not a base: it clears every row. Services 2, 3 and 5 were already empty,
        // so they get no "*".
        p->ConfigurarMarcarTodas(-2);
        EXPECT_TRUE(p->TemAlteracao());
        EXPECT_EQ(Grade(), (QStringList{"1:-*", "2:-", "3:-", "4:-*", "5:-"}));
        p->actGravarExecute();
        EXPECT_EQ(Tabela(imp), QStringList{"8/1:1"}) << imp.toStdString();
        EXPECT_EQ(p->MsgTree().Textos(ntMsgConfirmacao).value(0), QStringLiteral("Concluído!"));
        // Reloaded from the table.
        EXPECT_EQ(Grade(), (QStringList{"1:-", "2:-", "3:-", "5:-"}));
        EXPECT_FALSE(p->TemAlteracao());
    }
}

// One save mixes three outcomes: service 1 already holds 1 and is left alone, 2 and 3 are updated
// from -1 and 0, and 5, which had no row, is inserted.
TEST_F(ConfigurarExcecaoTeste, MarcarTodasSomarAtualizaEInclui)
{
    Configurado(QStringLiteral("IRRF"), 7, 1, 1);
    Configurado(QStringLiteral("IRRF"), 7, 2, -1);
    Configurado(QStringLiteral("IRRF"), 7, 3, 0);
    ASSERT_TRUE(Abrir(QStringLiteral("IRRF")));
    p->ConfigurarMarcarTodas(1);
    EXPECT_EQ(Grade(), (QStringList{"1:1", "2:1*", "3:1*", "5:1*"}));
    p->actGravarExecute();
    EXPECT_EQ(Tabela(QStringLiteral("IRRF")), (QStringList{"7/1:1", "7/2:1", "7/3:1", "7/5:1"}));
}

// A row counts as changed by comparing its value with the loaded one, not by having been touched.
// Of the four rows edited here just service 1 ends up different, so the save deletes that row and
// nothing else.
TEST_F(ConfigurarExcecaoTeste, TeclasEEdicoesQueVoltamAoCarregadoNadaGravam)
{
    Configurado(QStringLiteral("INSS"), 7, 1, 0);
    Configurado(QStringLiteral("INSS"), 7, 2, 1);
    Configurado(QStringLiteral("INSS"), 7, 3, -1);
    ASSERT_TRUE(Abrir(QStringLiteral("INSS")));
    // Save without any change: nothing written, still "Concluído!".
    p->actGravarExecute();
    EXPECT_EQ(p->MsgTree().Textos(ntMsgConfirmacao).value(0), QStringLiteral("Concluído!"));
    EXPECT_EQ(Tabela(QStringLiteral("INSS")), (QStringList{"7/1:0", "7/2:1", "7/3:-1"}));

    // Back to its loaded value: unchanged, normal colour.
    IrPara(2);
    // The lower-case key works like the upper-case one: 'd' takes the base from 1 to -1, and 'S'
    // brings it back to 1.
    EXPECT_TRUE(p->Tecla(u'd'));
    EXPECT_TRUE(p->Tecla(u'S'));
    // Loaded empty, set and cleared again.
    IrPara(5);
    EXPECT_TRUE(p->Tecla(u'I'));
    p->actLimparConfiguracoes();
    // Clearing a row loaded with 0 ("Ignora") is a change.
    IrPara(1);
    p->actLimparConfiguracoes();
    // D on a row loaded with -1: no change; D elsewhere: a change.
    IrPara(3);
    EXPECT_TRUE(p->Tecla(u'D'));
    // Tecla returns false for a key it does not handle and leaves the base as it was.
    EXPECT_FALSE(p->Tecla(u'X'));
    EXPECT_TRUE(p->TemAlteracao());
    EXPECT_EQ(Grade(), (QStringList{"1:-*", "2:1", "3:-1", "5:-"}));
    p->actGravarExecute();
    EXPECT_EQ(Tabela(QStringLiteral("INSS")), (QStringList{"7/2:1", "7/3:-1"}));
}

// A save is all or nothing. The insertion of service 3 fails, so the deletion of 1 and the update
// of 2 must be undone as well, and the grid is read again, which drops the pending edits.
TEST_F(ConfigurarExcecaoTeste, FalhaDesfazERecarrega)
{
    Configurado(QStringLiteral("ISS"), 7, 1, 0);
    Configurado(QStringLiteral("ISS"), 7, 2, 1);
    ASSERT_TRUE(Abrir(QStringLiteral("ISS")));
    // Deletion of 1, update of 2, insertion of 3 that the database refuses.
    IrPara(1);
    p->actLimparConfiguracoes();
    IrPara(2);
    p->Tecla(u'D');
    IrPara(3);
    p->Tecla(u'S');
    {
        // The block limits the life of the failure trigger to this one save. The failure does not
        // leave actGravarExecute as an exception; it arrives in the message tree.
        TnGatilhoFalha falha(QStringLiteral("tg_falha_excecao_iss"), QStringLiteral("EXCECAOISSSERVICOESCRIT"),
                             QStringLiteral("insert"));
        p->actGravarExecute();
    }
    EXPECT_EQ(Tabela(QStringLiteral("ISS")), (QStringList{"7/1:0", "7/2:1"}));
    EXPECT_TRUE(p->MsgTree().Textos(ntMsgConfirmacao).isEmpty());
    ASSERT_FALSE(p->MsgTree().Textos(ntMsgErro).isEmpty());
    EXPECT_EQ(p->MsgTree().Textos(ntMsgErro).last(),
              QStringLiteral("Erro no banco de dados: a operação não pôde ser concluída."));
    EXPECT_EQ(Grade(), (QStringList{"1:0", "2:1", "3:-", "5:-"}));
    EXPECT_FALSE(p->TemAlteracao());
}

// A registration module already open on the same table must see the new rows without being
// reopened: it starts with 1 row and, once services 1, 2, 3 and 5 are all saved with -1, holds 4.
TEST_F(ConfigurarExcecaoTeste, CadastroAbertoReleAposGravar)
{
    Configurado(QStringLiteral("ISS"), 7, 1, 0);
    auto* cad = CriarDMNovoComo<TnDMClientDataSet>(QStringLiteral("TTarvoDMExcecaoISSServicoEscrit"));
    ASSERT_NE(cad, nullptr);
    TnDMGuard guarda(cad);
    cad->Abrir();
    ASSERT_EQ(cad->nClientDataSet->RecordCount(), 1);
    ASSERT_TRUE(Abrir(QStringLiteral("ISS")));
    p->ConfigurarMarcarTodas(-1);
    p->actGravarExecute();
    EXPECT_EQ(cad->nClientDataSet->RecordCount(), 4);
}

} // namespace

namespace {

// Rows cannot be deleted from the grid; a base is cleared instead. After a cancel the loaded
// values are back, and a save that follows must write none of the discarded marks.
TEST_F(ConfigurarExcecaoTeste, CancelarDescartaEExclusaoDeLinhaRecusada)
{
    Configurado(QStringLiteral("ISS"), 7, 1, 1);
    ASSERT_TRUE(Abrir(QStringLiteral("ISS")));
    TnClientDataSet& g = *p->nClientDataSet();
    IrPara(2);
    EXPECT_ANY_THROW(g.Delete());
    EXPECT_EQ(g.RecordCount(), 4);
    p->ConfigurarMarcarTodas(-1);
    p->actCancelarExecute();
    EXPECT_EQ(Grade(), (QStringList{"1:1", "2:-", "3:-", "5:-"}));
    EXPECT_FALSE(p->TemAlteracao());
    p->actGravarExecute();
    EXPECT_EQ(Tabela(QStringLiteral("ISS")), QStringList{"7/1:1"});
}

} // namespace

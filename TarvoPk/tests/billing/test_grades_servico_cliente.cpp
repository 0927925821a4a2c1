// Per-client grids of the registry services: differentiated prices,
// quantities to disregard and blocked services.
#include "ApoioTesteCobranca.h"
#include "billing/TarvoGradeServicosCliente_U.h"
#include "data/nField.h"
#include "core/nRegistro.h"
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
using namespace apoio_cobranca;

// Tests three grids that list the registered services for client 10 and keep one value per
// service: a price, a quantity or a blocking flag. Abrir creates the module, sets the client and
// loads the grid; a test then edits rows through Valor or the module's own key and mark methods,
// and ends with Gravar or Cancelar. Grade reads what the grid holds and Tabela what the database
// holds, so pending and stored values can be told apart. In all three, zero means no stored row,
// and saving a zero deletes the row that was there.
class GradesServicoClienteTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        for (int s : {1, 2, 3}) ServicoRegistro(s, "10.00");
    }
    void TearDown() override
    {
        // The guard is a member and would otherwise live until the fixture is destroyed, after the
        // base TearDown has run.
        m_guarda.reset();
        TnTesteBanco::TearDown();
    }
    // The returned pointer is borrowed from m_guarda and is valid until the next Abrir or
    // TearDown. A wrong class gives null after a recorded failure, so callers must check it with
    // ASSERT_NE. The client parameter's name is an argument because the quantity grid calls it
    // pCliente.
    template <class T>
    T* Abrir(const char* classe, const char* param = "pCodigoCliente")
    {
        m_guarda = std::make_unique<TnDMGuard>(CriarDMNovo(QString::fromLatin1(classe)));
        auto* p = dynamic_cast<T*>(m_guarda->get());
        EXPECT_NE(p, nullptr);
        if (!p) return nullptr;
        p->Param(QString::fromLatin1(param)).SetAsString(QStringLiteral("10"));
        p->ExecutarProcesso();
        return p;
    }
    static void Valor(TnGradeServicosCliente* p, int servico, const char* campo, const QString& texto)
    {
        TnClientDataSet* g = p->nClientDataSet();
        // A failed ASSERT here leaves only this helper, not the test that called it. On success
        // the cursor stays on the edited service.
        ASSERT_TRUE(g->Locate(QStringLiteral("CodigoServicoEscrit"), {servico}));
        g->Edit();
        // The text is set as a user types it, with a decimal comma: "150,00" is 150.00.
        g->FieldByName(QString::fromLatin1(campo))->SetAsString(texto);
        g->Post();
    }
    // "service=value" of every grid row.
    static QStringList Grade(TnGradeServicosCliente* p, const char* campo)
    {
        QStringList l;
        TnClientDataSet* g = p->nClientDataSet();
        // The cursor ends after the last row, so a test has to Locate a service again before
        // acting on the current row. Flags come out as decimals too: a blocked service is
        // "3=1.00".
        for (g->First(); !g->Eof(); g->Next())
            l << QStringLiteral("%1=%2").arg(g->FieldByName(QStringLiteral("CodigoServicoEscrit"))->AsInteger())
                                        .arg(g->FieldByName(QString::fromLatin1(campo))->AsDecimal().toString(2));
        return l;
    }
    static QStringList Tabela(const char* sql)
    {
        QStringList l;
        QSqlQuery q = nDMConexao().Executar(QString::fromLatin1(sql));
        while (q.next()) {
            QStringList c;
            // Each value is read as a decimal and shown with two places, codes included, so client
            // 10 appears as "10.00". The queries must therefore select numeric columns only; a
            // null is kept apart from 0.
            for (int i = 0; i < q.record().count(); ++i)
                c << (q.value(i).isNull() ? QStringLiteral("null") : Decimal::fromVariant(q.value(i), 6).toString(2));
            l << c.join(u'|');
        }
        return l;
    }
    std::unique_ptr<TnDMGuard> m_guarda;
};

TEST_F(GradesServicoClienteTeste, PrecosDiferenciadosInseridosAlteradosEExcluidos)
{
    Diferenciado(10, 1, "120.00", "100.00");
    Diferenciado(10, 3, "80.00");
    Diferenciado(11, 2, "55.00");  // another client
    auto* p = Abrir<TTarvoDPServicoDiferenciado>("TTarvoDPServicoDiferenciado");
    ASSERT_NE(p, nullptr);
    // Service 2 has no price for this client and is still listed, with 0. The 55.00 of client 11
    // must not show up in its place.
    EXPECT_EQ(Grade(p, "VALORSERVICO"), (QStringList{"1=120.00", "2=0.00", "3=80.00"}));
    EXPECT_FALSE(p->TemAlteracao());
    Valor(p, 1, "VALORSERVICO", QStringLiteral("150,00"));
    Valor(p, 2, "VALORSERVICO", QStringLiteral("30,00"));
    // ZerarLinha works on the current row, so the cursor has to be on service 3 first. Its stored
    // row is gone after the save.
    ASSERT_TRUE(p->nClientDataSet()->Locate(QStringLiteral("CodigoServicoEscrit"), {3}));
    p->ZerarLinha();
    EXPECT_TRUE(p->TemAlteracao());
    p->Gravar();
    // the changed price keeps the one loaded; a new one has 0 before it
    EXPECT_EQ(Tabela("select CODIGOCLIENTE, CODIGOSERVICOESCRIT, VALORSERVICODIFEREN, VALORANTERIORDIFEREN "
                     "from SERVICODIFERENCIADO order by 1, 2"),
              (QStringList{"10.00|1.00|150.00|120.00", "10.00|2.00|30.00|0.00", "11.00|2.00|55.00|0.00"}));
    EXPECT_EQ(p->MsgTree().Textos(ntMsgConfirmacao), QStringList{QStringLiteral("Concluído!")});
    EXPECT_EQ(Grade(p, "VALORSERVICO"), (QStringList{"1=150.00", "2=30.00", "3=0.00"}));
    // After a save the stored values become the new starting point, so nothing is pending any
    // more.
    EXPECT_FALSE(p->TemAlteracao());
}

TEST_F(GradesServicoClienteTeste, QuantidadesInteirasEGravacaoSemAlteracao)
{
    InserirLinha(QStringLiteral("CLISERVDESCONS"), {{"CODIGOCLIENTE", 10}, {"CODIGOSERVICOESCRIT", 2}, {"QUANTIDADEDESCONSIDERAR", 4}});
    auto* p = Abrir<TTarvoDPClienteServicoDesconsiderar>("TTarvoDPClienteServicoDesconsiderar", "pCliente");
    ASSERT_NE(p, nullptr);
    // nothing changed: nothing written, still "Concluído!"
    p->Gravar();
    EXPECT_EQ(p->MsgTree().Textos(ntMsgConfirmacao), QStringList{QStringLiteral("Concluído!")});
    EXPECT_EQ(Tabela("select CODIGOSERVICOESCRIT, QUANTIDADEDESCONSIDERAR from CLISERVDESCONS"), QStringList{"2.00|4.00"});
    // a typed fraction is rounded to a whole number
    Valor(p, 1, "QUANTIDADEDESCONSIDERAR", QStringLiteral("2,6"));
    // Service 2 has a stored quantity of 4; typing 0 must delete the row rather than store a zero.
    Valor(p, 2, "QUANTIDADEDESCONSIDERAR", QStringLiteral("0"));
    p->Gravar();
    EXPECT_EQ(Tabela("select CODIGOSERVICOESCRIT, QUANTIDADEDESCONSIDERAR from CLISERVDESCONS"), QStringList{"1.00|3.00"});
}

TEST_F(GradesServicoClienteTeste, BloqueioDesfeitoAntesDeGravarNaoEscreve)
{
    InserirLinha(QStringLiteral("CLIENTESERVICOESCRIT"), {{"CODIGOCLIENTE", 10}, {"CODIGOSERVICOESCRIT", 3}});
    auto* p = Abrir<TTarvoDPClienteServicoEscrit>("TTarvoDPClienteServicoEscrit");
    ASSERT_NE(p, nullptr);
    // A stored row is itself the block: the table holds no flag, and service 3 is blocked because
    // its row exists.
    EXPECT_EQ(Grade(p, "BLOQUEAR"), (QStringList{"1=0.00", "2=0.00", "3=1.00"}));
    TnClientDataSet* g = p->nClientDataSet();
    ASSERT_TRUE(g->Locate(QStringLiteral("CodigoServicoEscrit"), {1}));
    EXPECT_TRUE(p->TeclaGrade(u'S'));
    // Lower case works like upper case. Marking and unmarking brings service 1 back to its loaded
    // value, so the module reports no change below.
    EXPECT_TRUE(p->TeclaGrade(u'n'));
    EXPECT_FALSE(p->TeclaGrade(u'x'));
    EXPECT_FALSE(p->TemAlteracao());
    p->Gravar();
    EXPECT_EQ(Tabela("select CODIGOSERVICOESCRIT from CLIENTESERVICOESCRIT"), QStringList{"3.00"});
    // Enter toggles; inverting all, then saving, blocks 1 and 2 and frees 3
    ASSERT_TRUE(g->Locate(QStringLiteral("CodigoServicoEscrit"), {2}));
    EXPECT_TRUE(p->TeclaGrade(u'\r'));
    // The second Enter takes service 2 back to 0, so the inversion starts from 0, 0, 1 and gives
    // 1, 1, 0.
    EXPECT_TRUE(p->TeclaGrade(u'\r'));
    p->actMarcarTodasExecuteClick();
    EXPECT_EQ(Grade(p, "BLOQUEAR"), (QStringList{"1=1.00", "2=1.00", "3=0.00"}));
    p->Gravar();
    EXPECT_EQ(Tabela("select CODIGOSERVICOESCRIT from CLIENTESERVICOESCRIT order by 1"), (QStringList{"1.00", "2.00"}));
    p->actMarcarTodasNaoExecuteClick();
    p->Cancelar();
    // Cancelar returns to the last saved state, with 1 and 2 blocked, and not to the one first
    // loaded, where only 3 was.
    EXPECT_EQ(Grade(p, "BLOQUEAR"), (QStringList{"1=1.00", "2=1.00", "3=0.00"}));
}

TEST_F(GradesServicoClienteTeste, RecusaDesfazTudoEGuardaAsOutrasAlteracoes)
{
    auto* p = Abrir<TTarvoDPClienteServicoDesconsiderar>("TTarvoDPClienteServicoDesconsiderar", "pCliente");
    ASSERT_NE(p, nullptr);
    // Neither service has a stored quantity yet, so both changes will be saved as inserts.
    Valor(p, 1, "QUANTIDADEDESCONSIDERAR", QStringLiteral("1"));
    Valor(p, 2, "QUANTIDADEDESCONSIDERAR", QStringLiteral("2"));
    // another desktop stores service 2 meanwhile: its insert fails
    InserirOutroDesktop(QStringLiteral("CLISERVDESCONS"),
                        {{"CODIGOCLIENTE", 10}, {"CODIGOSERVICOESCRIT", 2}, {"QUANTIDADEDESCONSIDERAR", 7}});
    p->Gravar();
    // The message names the service and the client, so the user can tell which row was refused.
    EXPECT_EQ(p->MsgTree().Textos(ntMsgErro),
              QStringList{QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente. "
                                         "(Serviço 2 do cliente 10)")});
    EXPECT_TRUE(p->MsgTree().Textos(ntMsgConfirmacao).isEmpty());
    // The quantity of service 1 is missing although nothing was wrong with it: the save is one
    // unit, and the refusal of service 2 undid it as well.
    EXPECT_EQ(Tabela("select CODIGOSERVICOESCRIT, QUANTIDADEDESCONSIDERAR from CLISERVDESCONS"), QStringList{"2.00|7.00"});
    // the grid shows the other desktop's row; the change of service 1, which
    // no one else touched, stays pending
    EXPECT_EQ(Grade(p, "QUANTIDADEDESCONSIDERAR"), (QStringList{"1=1.00", "2=7.00", "3=0.00"}));
    EXPECT_TRUE(p->TemAlteracao());
}

} // namespace

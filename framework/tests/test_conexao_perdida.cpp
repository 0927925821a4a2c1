// A PostgreSQL connection the server ends in the middle of a process: the
// user reads in Portuguese that the connection was lost (and whether anything
// was written), never the driver's text; the server keeps nothing of it.
#include "nTestes.h"
#include "registration/nDMPowerParam.h"
#include "data/nConexao.h"
#include "core/nExceptions.h"
#include <chrono>
#include <functional>
#include <thread>

namespace {

// Writes two rows; between them (or after both) the session is ended.
class TTesteDPConexaoPerdida : public TnDMPowerParam {
public:
    std::function<void()> entreComandos, depoisDosComandos;
    void Executar() override
    {
        nDMConexao().Executar(QStringLiteral("insert into VERSAO (CHAVE, DADO) values ('PERDIDA1', '1')"));
        if (entreComandos) entreComandos();
        nDMConexao().Executar(QStringLiteral("insert into VERSAO (CHAVE, DADO) values ('PERDIDA2', '2')"));
        if (depoisDosComandos) depoisDosComandos();
    }
};
N_REGISTRAR_CLASSE(TTesteDPConexaoPerdida);

class ConexaoPerdida : public TnTesteBanco {};

// Ends the session of `pid` from the main connection and waits until the
// server has let it go.
void EncerrarSessao(int pid)
{
    auto& principal = TnDMConexao::Instance();
    principal.Executar(QStringLiteral("select pg_terminate_backend(?)"), {pid});
    for (int i = 0; i < 200; ++i) {
        QSqlQuery q = principal.Executar(QStringLiteral("select count(*) from pg_stat_activity where pid = ?"), {pid});
        if (q.next() && q.value(0).toInt() == 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    FAIL() << "a sessão " << pid << " não terminou";
}

} // namespace

TEST_F(ConexaoPerdida, ProcessoInterrompidoPeloServidorDizQueAConexaoCaiu)
{
    if (!EhPostgres()) GTEST_SKIP() << "só no PostgreSQL";
    const QString nadaGravado = QStringLiteral("A conexão com o servidor do banco de dados foi perdida: nada foi gravado. "
                                               "Verifique a rede e o servidor e repita a operação.");
    const QString naConfirmacao = QStringLiteral("A conexão com o servidor do banco de dados foi perdida na confirmação da "
                                                 "gravação: confira se os dados foram gravados antes de repetir a operação.");
    for (const bool entreComandos : {true, false}) {
        SCOPED_TRACE(entreComandos ? "entre os comandos" : "antes da confirmação");
        TnDMConexao vitima;
        ConectarOutroDesktop(vitima, UrlBanco());
        TnConexaoAtual atual(vitima);
        QSqlQuery q = vitima.Executar(QStringLiteral("select pg_backend_pid()"));
        ASSERT_TRUE(q.next());
        const int pid = q.value(0).toInt();
        q = QSqlQuery();

        TnDMGuard g(CriarDMNovo(QStringLiteral("TTesteDPConexaoPerdida")));
        auto* p = dynamic_cast<TTesteDPConexaoPerdida*>(g.get());
        ASSERT_TRUE(p);
        (entreComandos ? p->entreComandos : p->depoisDosComandos) = [pid] { EncerrarSessao(pid); };
        QString mensagem;
        try {
            p->ExecutarProcesso();
            ADD_FAILURE() << "o processo terminou bem";
        } catch (const EnDatabaseError& e) {
            mensagem = e.Message();
            // The driver's own words stay in the detail.
            EXPECT_FALSE(e.Detalhe().isEmpty());
        }
        EXPECT_EQ(mensagem, entreComandos ? nadaGravado : naConfirmacao);
        EXPECT_TRUE(p->MsgTree().Textos(ntMsgErro).contains(mensagem));
        EXPECT_EQ(vitima.TransactionDepth(), 0);
        // The server kept nothing of it.
        QSqlQuery c = TnDMConexao::Instance().Executar(QStringLiteral("select count(*) from VERSAO where CHAVE like 'PERDIDA%'"));
        ASSERT_TRUE(c.next());
        EXPECT_EQ(c.value(0).toInt(), 0);
    }
}

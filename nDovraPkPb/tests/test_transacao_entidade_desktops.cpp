// The transactions entity layer: two desktops settling one instalment.
#include "ApoioTesteTransacaoEntidade.h"

using namespace apoio_transacao_entidade;

namespace {

// Two desktops settling the same last 60.00 at once: one saves, the other is
// refused and nothing of it stays.
class TesteTransacaoDesktops : public BaseTransacaoEntidade {
protected:
    // Each thread opens a connection of its own, so the database has to be one that several
    // connections can reach.
    bool BancoCompartilhado() const override { return true; }
};

TEST_F(TesteTransacaoDesktops, MesmoSaldoAoMesmoTempoUmaRecusada)
{
    Pagar(5, "100.00", "60.00");
    // The earlier 40.00 that explains why only 60.00 of 100.00 is open.
    Inserir("DOVRACONTAPAGARBAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 5}, {"CODIGOPAGAR", 1}, {"CODIGOPAGBAIXA", 1},
                                     {"DATALANCAMENTOBAIXA", QDate(2024, 3, 1)}, {"VALORBAIXA", "40.00"}});
    // Holds both threads until each has validated, so both have seen the 60.00 open and only the
    // check inside Salvar can tell them apart.
    std::latch validados(2);
    std::vector<std::future<QStringList>> fs;
    for (int i = 0; i < 2; ++i) {
        // Real threads are needed: run one after the other, the first would wait at the latch for
        // good.
        fs.push_back(std::async(std::launch::async, [&] {
            bool chegou = false;
            try {
                TnDMConexao con;
                ConectarOutroDesktop(con, UrlBanco());
                TnConexaoAtual atual(con);
                TTransacao t;
                Pagamento(t, 5, "60.00", "60.00");
                t.ValidarTransacao();
                const QStringList antes = Textos(t);
                // Set before arriving, so that the handler below does not count this thread twice.
                chegou = true;
                validados.arrive_and_wait();
                if (!antes.isEmpty()) return antes;
                t.Salvar();
                return t.OperacaoSucesso ? QStringList() : Textos(t);
            } catch (const EnException& e) {
                // A thread that fails before the latch still counts itself, or the other would
                // never be released.
                if (!chegou) validados.count_down();
                return QStringList{e.Message()};
            }
        }));
    }
    QList<QStringList> resultados;
    for (auto& f : fs) resultados << f.get();
    const int gravados = int(std::count_if(resultados.begin(), resultados.end(), [](const QStringList& r) { return r.isEmpty(); }));
    EXPECT_EQ(gravados, 1);
    for (const QStringList& r : resultados)
        if (!r.isEmpty()) {
            ASSERT_EQ(r.size(), 1);
            EXPECT_TRUE(r[0].contains(TDovraMensagens::ContaMaiorQueTitulo())) << r[0].toStdString();
        }
    EXPECT_EQ(Contar("DOVRAACERTO"), 1);
    // The earlier 40.00 plus the one 60.00 that was accepted.
    EXPECT_EQ(Contar("DOVRACONTAPAGARBAIXA"), 2);
    EXPECT_EQ(Dec(Valor("select SALDOPAG from DOVRACONTAPAGAR")), "0.00");
    EXPECT_EQ(Valor("select SITUACAOPAG from DOVRACONTAPAGAR").toInt(), 3);
}

} // namespace

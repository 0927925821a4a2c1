// Two desktops saving shares of one contract service at the same time: the
// sum is checked inside each saving transaction, so together they never pass
// 100 percent.
#include "nTestes.h"
#include "records/contracts/TarvoDMSERVICOCONTRATOCUSTO_U.h"
#include "transacoes/DovraMensagens.h"
#include "data/nConexao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include <future>
#include <latch>

namespace {

// Races two threads, each with its own connection and data module, through the append, post and
// save of a 60 percent share. The modules are made on the main thread, a latch holds both threads
// between post and save, and futures bring back the error text or an empty string. A round passes
// when one save is refused and one row is stored; the table is then emptied for the next round.
class RateioDesktops : public TnTesteBanco {
protected:
    // The threads connect through UrlBanco() by themselves, so the database must be open to more
    // than one connection.
    bool BancoCompartilhado() const override { return true; }
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        for (int c : {2, 3})
            Inserir("DOVRACENTROCUSTO", {{"CODIGOCENTROCUSTO", c}, {"CLASSIFCENTROCUSTO", QStringLiteral("1.%1").arg(c)},
                                         {"TIPOCENTROCUSTO", 2}, {"DESCRCENTROCUSTO", "Centro"}});
    }
};

TEST_F(RateioDesktops, DuasPartesDe60SimultaneasUmaRecusada)
{
    for (int rodada = 0; rodada < 5; ++rodada) {
        // Made here (the class registry is the main thread's); each used by
        // its desktop's thread on that thread's connection.
        std::vector<std::unique_ptr<TnDMGuard>> guardas;
        std::vector<TTarvoDMSERVICOCONTRATOCUSTO*> dms;
        for (int i = 0; i < 2; ++i) {
            dms.push_back(CriarDMNovoComo<TTarvoDMSERVICOCONTRATOCUSTO>(QStringLiteral("TTarvoDMSERVICOCONTRATOCUSTO")));
            ASSERT_NE(dms.back(), nullptr);
            guardas.push_back(std::make_unique<TnDMGuard>(dms.back()));
        }
        // Neither thread saves before both have posted; otherwise the second could already see the
        // first share while posting and be refused there.
        std::latch postados(2);
        std::vector<std::future<QString>> fs;
        for (int i = 0; i < 2; ++i) {
            fs.push_back(std::async(std::launch::async, [&, i] {
                // Tells the handler whether this thread has already arrived. One that fails
                // earlier counts down in its own place, or the other would wait forever; counting
                // down twice would break the latch.
                bool chegou = false;
                try {
                    TnDMConexao con;
                    ConectarOutroDesktop(con, UrlBanco());
                    TnConexaoAtual atual(con);
                    TTarvoDMSERVICOCONTRATOCUSTO* dm = dms[size_t(i)];
                    dm->Abrir();
                    dm->nClientDataSet->Append();
                    dm->Campo("CODIGOESCRIT")->SetValue(1);
                    dm->Campo("CODIGOCLIENTE")->SetValue(10);
                    dm->Campo("CODIGOSERVICOESCRIT")->SetValue(3);
                    // Centres 2 and 3 keep the rows apart, so the total of 120 is what gets a save
                    // refused.
                    dm->Campo("CODIGOCENTROCUSTO")->SetValue(2 + i);
                    dm->Campo("PERCENTUALCC")->SetAsString("60");
                    dm->nClientDataSet->Post(); // both see nothing stored yet
                    chegou = true;
                    postados.arrive_and_wait();
                    dm->Gravar();
                    dm->Fechar();
                    return QString();
                } catch (const EnException& e) {
                    if (!chegou) postados.count_down();
                    return e.Message();
                }
            }));
        }
        QStringList erros;
        for (auto& f : fs) erros << f.get();
        // A thread that succeeded returned an empty string; without those, exactly one refusal
        // must remain, whichever thread it came from.
        erros.removeAll(QString());
        EXPECT_EQ(erros, QStringList{TDovraPercentual::MaximoPercentual()}) << "rodada " << rodada;
        EXPECT_EQ(Contar("SERVICOCONTRATOCUSTO"), 1) << "rodada " << rodada;
        ExecutarOutroDesktop("delete from SERVICOCONTRATOCUSTO");
    }
}

} // namespace

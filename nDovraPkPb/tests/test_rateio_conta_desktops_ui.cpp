// One account's automatic apportionment typed on two desktops at once: the
// second save finds the shares the first one stored since its rows were
// read. It is refused as a stale record is ("Registro alterado por outro
// usuário"), never as a taken code, and the stored shares are offered;
// taken ("Sim"), or after "Não" and Cancelar or Consultar, the grid shows
// them, and a 100 typed over them is weighed with what the save stores.
#include "nTestes.h"
#include "contas/nDovraDMDOVRACONTA_U.h"
#include "core/nAlteracoesPendentes.h"
#include "core/nDialogos.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nTravaExecucao.h"
#include "data/nField.h"
#include "registration/nDMClientDataSet.h"
#include "ui/nDataSetModel.h"
#include "ui/nFormularios.h"
#include "ui/nFrmCadastro.h"
#include "ui/nFrmGrid.h"
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

class RateioEmDoisDesktops : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        QVariantMap cfg{{"CODIGOCFGCONTA", "1"}};
        for (int g = 1; g <= 9; ++g) {
            cfg.insert(QStringLiteral("MASCGRUPO%1").arg(g), "9.9.99");
            cfg.insert(QStringLiteral("NATURGRUPO%1").arg(g), 1);
            cfg.insert(QStringLiteral("TIPOGRUPO%1").arg(g), g <= 2 ? g : 3);
        }
        InserirLinha("DOVRACFGCONTA", cfg);
        for (const auto& [codigo, classif, tipo] : {std::tuple{3, "3.1", 1}, std::tuple{4, "3.1.01", 2}})
            InserirLinha("DOVRACONTA", {{"CODIGOCONTA", codigo}, {"CLASSIFCONTA", classif}, {"TIPOCONTA", tipo},
                                        {"DESCRCONTA", QStringLiteral("Conta %1").arg(codigo)}, {"NATURSALDO", 1},
                                        {"MODALIDADECONTA", 0}});
        InserirLinha("DOVRACENTROCUSTO", {{"CODIGOCENTROCUSTO", 100}, {"CLASSIFCENTROCUSTO", "1"}, {"TIPOCENTROCUSTO", 1},
                                          {"DESCRCENTROCUSTO", "Centros"}});
        for (int c : {101, 102, 103})
            InserirLinha("DOVRACENTROCUSTO", {{"CODIGOCENTROCUSTO", c}, {"CLASSIFCENTROCUSTO", QStringLiteral("1.%1").arg(c - 100)},
                                              {"TIPOCENTROCUSTO", 2}, {"DESCRCENTROCUSTO", QStringLiteral("Centro %1").arg(c)}});
    }
    // The shares shown by the form's grid, "centre percentage" by row.
    static QStringList Mostrado(TnFrmGrid* grade)
    {
        TnDataSetModel* m = grade->Modelo();
        const int centro = m->ColunaDoCampo(QStringLiteral("CODIGOCENTROCUSTO"));
        const int percentual = m->ColunaDoCampo(QStringLiteral("PERCENTUALCC"));
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i) r << m->Texto(i, centro) + u' ' + m->Texto(i, percentual);
        return r;
    }
};

TEST_F(RateioEmDoisDesktops, SegundoARatearARecusaComoRegistroAlteradoEMostraOGravado)
{
    const QString alterado = QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente.");
    const QStringList gravado{QStringLiteral("101 60,00"), QStringLiteral("102 40,00")};
    enum Depois { Sim, NaoECancelar, NaoEConsultar };
    for (const Depois depois : {Sim, NaoECancelar, NaoEConsultar}) {
        SCOPED_TRACE(depois == Sim ? "Sim" : depois == NaoECancelar ? "Não, e Cancelar" : "Não, e Consultar");
        ExecutarOutroDesktop(QStringLiteral("delete from DOVRACONTACUSTO"));
        TnDMGuard dm(CriarDMNovo(QStringLiteral("TnDovraDMDOVRACONTA")));
        std::unique_ptr<QDialog> janela(CriarForm(dm.get()));
        auto* f = qobject_cast<TnFrmCadastro*>(janela.get());
        ASSERT_NE(f, nullptr);
        f->show();
        auto* conta = dynamic_cast<TnDMClientDataSet*>(dm.get());
        ASSERT_TRUE(conta->nClientDataSet->Locate(QStringLiteral("CODIGOCONTA"), {4}));
        TnFrmGrid* grade = f->GradeDetalhe(0);
        ASSERT_NE(grade, nullptr);
        TnDMClientDataSet* rateio = grade->DM();
        ASSERT_NE(rateio, nullptr);
        EXPECT_TRUE(Mostrado(grade).isEmpty());
        // meanwhile the other desktop stores its split of the account
        for (const auto& [centro, percentual] : {std::pair{101, "60.00"}, std::pair{102, "40.00"}})
            InserirOutroDesktop(QStringLiteral("DOVRACONTACUSTO"),
                                {{"CODIGOCONTA", 4}, {"CODIGOCENTROCUSTO", centro}, {"PERCENTUALCC", percentual}});
        // this desktop types the same split
        for (const auto& [centro, percentual] : {std::pair{101, "50,00"}, std::pair{102, "50,00"}}) {
            rateio->nClientDataSet->Append();
            rateio->Campo(QStringLiteral("CODIGOCENTROCUSTO"))->SetValue(centro);
            rateio->Campo(QStringLiteral("PERCENTUALCC"))->SetAsString(QString::fromLatin1(percentual));
            rateio->nClientDataSet->Post();
        }
        Dlg().Responder(depois == Sim ? 0 : 1);
        EXPECT_FALSE(f->Gravar());
        ASSERT_FALSE(Dlg().Perguntas.isEmpty()) << Dlg().Mensagens.join(u'\n').toStdString();
        EXPECT_TRUE(Dlg().Perguntas.last().startsWith(alterado)) << Dlg().Perguntas.last().toStdString();
        EXPECT_FALSE(Dlg().Mensagens.join(u'\n').contains(QStringLiteral("Já existe um registro com este código.")));
        EXPECT_EQ(Contar(QStringLiteral("DOVRACONTACUSTO"), QStringLiteral("CODIGOCONTA = 4")), 2);
        EXPECT_EQ(Contar(QStringLiteral("DOVRACONTACUSTO"), QStringLiteral("CODIGOCONTA = 4 and PERCENTUALCC = 60")), 1);
        if (depois != Sim) {
            // what was typed stays until Cancelar or Consultar drops it
            EXPECT_EQ(Mostrado(grade), (QStringList{QStringLiteral("101 50,00"), QStringLiteral("102 50,00")}));
        }
        if (depois == NaoECancelar) {
            ASSERT_TRUE(f->Cancelar());
        }
        if (depois == NaoEConsultar) {
            // the account chosen again in the consult view
            QTimer::singleShot(0, [] {
                auto* visao = qobject_cast<TnFrmGrid*>(QApplication::activeModalWidget());
                ASSERT_NE(visao, nullptr);
                ASSERT_TRUE(visao->DM()->nClientDataSet->Locate(QStringLiteral("CODIGOCONTA"), {4}));
                visao->accept();
            });
            ASSERT_TRUE(f->Consultar());
        }
        EXPECT_EQ(Mostrado(grade), gravado);
        EXPECT_FALSE(f->Acao(nActFGravar)->isEnabled());
        // the refusal of the typed rows is told while they are shown, not
        // after Cancelar dropped them (the account keeps no stamp of who
        // saved it)
        if (depois == NaoECancelar) {
            EXPECT_EQ(f->TextoPainelStatus(0), QString());
        }
        // 100 typed over what is stored: 60 lowered, 40 deleted, then the
        // 60 raised to 100 (written first, as it was changed first)
        TnClientDataSet* linhas = rateio->nClientDataSet;
        const auto editar = [&](int centro, const char* percentual) {
            ASSERT_TRUE(linhas->Locate(QStringLiteral("CODIGOCENTROCUSTO"), {centro}));
            linhas->Edit();
            rateio->Campo(QStringLiteral("PERCENTUALCC"))->SetAsString(QString::fromLatin1(percentual));
            linhas->Post();
        };
        editar(101, "50,00");
        ASSERT_TRUE(linhas->Locate(QStringLiteral("CODIGOCENTROCUSTO"), {102}));
        linhas->Delete();
        editar(101, "100,00");
        EXPECT_TRUE(f->Gravar()) << Dlg().Mensagens.join(u'\n').toStdString();
        EXPECT_EQ(Contar(QStringLiteral("DOVRACONTACUSTO"), QStringLiteral("CODIGOCONTA = 4")), 1);
        EXPECT_EQ(Contar(QStringLiteral("DOVRACONTACUSTO"), QStringLiteral("CODIGOCONTA = 4 and PERCENTUALCC = 100")), 1);
        EXPECT_EQ(Mostrado(grade), QStringList{QStringLiteral("101 100,00")});
        EXPECT_EQ(f->TextoPainelStatus(0), QString());
        Dlg().Perguntas.clear();
        Dlg().Mensagens.clear();
        janela.reset();
    }
}

// The stored split changed by another desktop while this one edits other
// rows of it (no row of this save meets a row the other save wrote): the
// save is refused as stale all the same, nothing of it stored, and after
// Cancelar the grid shows what is stored.
TEST_F(RateioEmDoisDesktops, RateioMudadoPorOutroDesktopRecusadoComoRegistroAlterado)
{
    const QString alterado = QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente.");
    struct Caso {
        const char* nome;
        QStringList antes;      // stored when this desktop opens the account, "centre percentage"
        QString outro;          // what the other desktop does meanwhile
        QList<std::pair<int, const char*>> digitado; // shares this desktop types (edits or new rows)
        QStringList gravado;    // stored, and shown after Cancelar
    };
    const QList<Caso> casos{
        {"outro exclui uma parte; aqui uma alterada e outra incluída", {"101 60.00", "102 40.00"},
         QStringLiteral("delete from DOVRACONTACUSTO where CODIGOCENTROCUSTO = 102"), {{101, "50,00"}, {103, "10,00"}},
         {QStringLiteral("101 60,00")}},
        {"sem rateio ao abrir; outro grava 60/40; aqui 100 noutro centro", {},
         QStringLiteral("insert into DOVRACONTACUSTO (CODIGOCONTA, CODIGOCENTROCUSTO, PERCENTUALCC) values "
                        "(4, 101, 60), (4, 102, 40)"),
         {{103, "100,00"}}, {QStringLiteral("101 60,00"), QStringLiteral("102 40,00")}},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        ExecutarOutroDesktop(QStringLiteral("delete from DOVRACONTACUSTO"));
        for (const QString& a : caso.antes)
            InserirLinha("DOVRACONTACUSTO", {{"CODIGOCONTA", 4}, {"CODIGOCENTROCUSTO", a.section(u' ', 0, 0).toInt()},
                                             {"PERCENTUALCC", a.section(u' ', 1, 1)}});
        TnDMGuard dm(CriarDMNovo(QStringLiteral("TnDovraDMDOVRACONTA")));
        std::unique_ptr<QDialog> janela(CriarForm(dm.get()));
        auto* f = qobject_cast<TnFrmCadastro*>(janela.get());
        ASSERT_NE(f, nullptr);
        f->show();
        auto* conta = dynamic_cast<TnDMClientDataSet*>(dm.get());
        ASSERT_TRUE(conta->nClientDataSet->Locate(QStringLiteral("CODIGOCONTA"), {4}));
        TnFrmGrid* grade = f->GradeDetalhe(0);
        ASSERT_NE(grade, nullptr);
        TnDMClientDataSet* rateio = grade->DM();
        ASSERT_EQ(Mostrado(grade).size(), caso.antes.size());
        ExecutarOutroDesktop(caso.outro);
        TnClientDataSet* linhas = rateio->nClientDataSet;
        for (const auto& [centro, percentual] : caso.digitado) {
            if (linhas->Locate(QStringLiteral("CODIGOCENTROCUSTO"), {centro})) linhas->Edit();
            else {
                linhas->Append();
                rateio->Campo(QStringLiteral("CODIGOCENTROCUSTO"))->SetValue(centro);
            }
            rateio->Campo(QStringLiteral("PERCENTUALCC"))->SetAsString(QString::fromLatin1(percentual));
            linhas->Post();
        }
        Dlg().Responder(1); // "Não": keep what was typed for now
        EXPECT_FALSE(f->Gravar());
        ASSERT_FALSE(Dlg().Perguntas.isEmpty()) << Dlg().Mensagens.join(u'\n').toStdString();
        EXPECT_TRUE(Dlg().Perguntas.last().startsWith(alterado)) << Dlg().Perguntas.last().toStdString();
        EXPECT_FALSE(Dlg().Mensagens.join(u'\n').contains(QStringLiteral("ultrapassar")));
        // nothing of this save stored
        EXPECT_EQ(Contar(QStringLiteral("DOVRACONTACUSTO"), QStringLiteral("CODIGOCONTA = 4")), caso.gravado.size());
        EXPECT_EQ(Contar(QStringLiteral("DOVRACONTACUSTO"), QStringLiteral("CODIGOCENTROCUSTO = 103")), 0);
        ASSERT_TRUE(f->Cancelar());
        EXPECT_EQ(Mostrado(grade), caso.gravado);
        Dlg().Perguntas.clear();
        Dlg().Mensagens.clear();
        janela.reset();
    }
}

// Esc in the split's grid is Esc in the account's window: with shares typed
// the one question is asked and both stay open on "Cancelar"; with nothing
// pending the window closes (the grid is never hidden alone).
TEST_F(RateioEmDoisDesktops, EscNaGradeFechaAJanela)
{
    TnDMGuard dm(CriarDMNovo(QStringLiteral("TnDovraDMDOVRACONTA")));
    std::unique_ptr<QDialog> janela(CriarForm(dm.get()));
    auto* f = qobject_cast<TnFrmCadastro*>(janela.get());
    ASSERT_NE(f, nullptr);
    f->show();
    ASSERT_TRUE(dynamic_cast<TnDMClientDataSet*>(dm.get())->nClientDataSet->Locate(QStringLiteral("CODIGOCONTA"), {4}));
    TnFrmGrid* grade = f->GradeDetalhe(0);
    ASSERT_NE(grade, nullptr);
    ASSERT_TRUE(grade->isVisible());
    const auto esc = [&] {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(grade, &e);
    };
    TnDMClientDataSet* rateio = grade->DM();
    rateio->nClientDataSet->Append();
    rateio->Campo(QStringLiteral("CODIGOCENTROCUSTO"))->SetValue(101);
    rateio->Campo(QStringLiteral("PERCENTUALCC"))->SetAsString(QStringLiteral("60,00"));
    rateio->nClientDataSet->Post();
    Dlg().Responder(2); // "Cancelar"
    esc();
    ASSERT_EQ(Dlg().Perguntas.size(), 1);
    EXPECT_EQ(Dlg().Perguntas.last(), nMsgAlteracoesPendentes());
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(grade->isVisible());
    ASSERT_TRUE(f->Cancelar());
    Dlg().Perguntas.clear();
    esc();
    EXPECT_TRUE(Dlg().Perguntas.isEmpty());
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(Contar(QStringLiteral("DOVRACONTACUSTO")), 0);
}

} // namespace

// The account and its split saved together on one desktop while another
// desktop saves the split alone (that save holds the split's lock, then locks
// the account's row): the first waits for the other and is then refused as
// stale, never a database's deadlock; nothing of it is stored.
TEST_F(RateioEmDoisDesktops, ContaESeuRateioEsperamQuemGravaSoORateio)
{
    if (!EhPostgres()) GTEST_SKIP() << "one writer at a time on SQLite";
    using namespace std::chrono_literals;
    for (const auto& [centro, percentual] : {std::pair{101, "60.00"}, std::pair{102, "40.00"}})
        InserirLinha("DOVRACONTACUSTO", {{"CODIGOCONTA", 4}, {"CODIGOCENTROCUSTO", centro}, {"PERCENTUALCC", percentual}});
    TnDMGuard dm(CriarDMNovo(QStringLiteral("TnDovraDMDOVRACONTA")));
    std::unique_ptr<QDialog> janela(CriarForm(dm.get()));
    auto* f = qobject_cast<TnFrmCadastro*>(janela.get());
    ASSERT_NE(f, nullptr);
    f->show();
    auto* conta = dynamic_cast<TnDMClientDataSet*>(dm.get());
    ASSERT_TRUE(conta->nClientDataSet->Locate(QStringLiteral("CODIGOCONTA"), {4}));
    TnDMClientDataSet* rateio = f->GradeDetalhe(0)->DM();
    conta->nClientDataSet->Edit();
    conta->Campo(QStringLiteral("DESCRCONTA"))->SetAsString(QStringLiteral("Conta rateada"));
    conta->nClientDataSet->Post();
    for (const auto& [centro, percentual] : {std::pair{102, "30,00"}, std::pair{101, "70,00"}}) {
        ASSERT_TRUE(rateio->nClientDataSet->Locate(QStringLiteral("CODIGOCENTROCUSTO"), {centro}));
        rateio->nClientDataSet->Edit();
        rateio->Campo(QStringLiteral("PERCENTUALCC"))->SetAsString(QString::fromLatin1(percentual));
        rateio->nClientDataSet->Post();
    }
    // the other desktop, in the order its save of the split takes
    std::atomic<bool> travou{false};
    const qint64 trava = nChaveBloqueio(TnDMConexao::NormalizarTabela(QStringLiteral("DOVRACONTACUSTO")),
                                        QStringLiteral("CODIGOCONTA"), QStringLiteral("4"));
    auto outro = std::async(std::launch::async, [url = UrlBanco(), trava, &travou]() -> QString {
        TnDMConexao con;
        ConectarOutroDesktop(con, url);
        TnConexaoAtual atual(con);
        QString erro;
        try {
            TnTransacaoScope t;
            con.Executar(QStringLiteral("select pg_advisory_xact_lock(?)"), {trava});
            travou = true;
            std::this_thread::sleep_for(600ms); // the first desktop's save begins meanwhile
            con.Executar(QStringLiteral("select CODIGOCONTA from DOVRACONTA where CODIGOCONTA = 4 for update"));
            con.Executar(QStringLiteral("update DOVRACONTACUSTO set PERCENTUALCC = 50 where CODIGOCONTA = 4"));
            t.Commit();
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
        con.Desconectar();
        return erro;
    });
    for (int i = 0; i < 200 && !travou; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(travou);
    Dlg().Responder(1); // Não: what was typed stays
    EXPECT_FALSE(f->Gravar());
    EXPECT_EQ(outro.get(), QString());
    ASSERT_FALSE(Dlg().Perguntas.isEmpty()) << Dlg().Mensagens.join(u'\n').toStdString();
    EXPECT_TRUE(Dlg().Perguntas.last().startsWith(
        QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente.")))
        << Dlg().Perguntas.last().toStdString();
    EXPECT_TRUE(Dlg().Mensagens.isEmpty()) << Dlg().Mensagens.join(u'\n').toStdString();
    EXPECT_EQ(Contar(QStringLiteral("DOVRACONTACUSTO"), QStringLiteral("CODIGOCONTA = 4 and PERCENTUALCC = 50")), 2);
    EXPECT_EQ(Valor(QStringLiteral("select DESCRCONTA from DOVRACONTA where CODIGOCONTA = 4")).toString(),
              QStringLiteral("Conta 4"));
    ASSERT_TRUE(f->Cancelar());
    EXPECT_EQ(Mostrado(f->GradeDetalhe(0)), (QStringList{QStringLiteral("101 50,00"), QStringLiteral("102 50,00")}));
    Dlg().Perguntas.clear();
}

// Nothing typed here while another desktop changes the account and its
// split: consulting the account shows it as it is stored now.
TEST_F(RateioEmDoisDesktops, ConsultarSemNadaDigitadoMostraOGravado)
{
    for (const auto& [centro, percentual] : {std::pair{101, "60.00"}, std::pair{102, "40.00"}})
        InserirLinha("DOVRACONTACUSTO", {{"CODIGOCONTA", 4}, {"CODIGOCENTROCUSTO", centro}, {"PERCENTUALCC", percentual}});
    TnDMGuard dm(CriarDMNovo(QStringLiteral("TnDovraDMDOVRACONTA")));
    std::unique_ptr<QDialog> janela(CriarForm(dm.get()));
    auto* f = qobject_cast<TnFrmCadastro*>(janela.get());
    ASSERT_NE(f, nullptr);
    f->show();
    auto* conta = dynamic_cast<TnDMClientDataSet*>(dm.get());
    ASSERT_TRUE(conta->nClientDataSet->Locate(QStringLiteral("CODIGOCONTA"), {4}));
    TnFrmGrid* grade = f->GradeDetalhe(0);
    ASSERT_EQ(Mostrado(grade), (QStringList{QStringLiteral("101 60,00"), QStringLiteral("102 40,00")}));
    ExecutarOutroDesktop(QStringLiteral("update DOVRACONTACUSTO set PERCENTUALCC = 50 where CODIGOCONTA = 4"));
    ExecutarOutroDesktop(QStringLiteral("update DOVRACONTA set DESCRCONTA = 'Conta mudada' where CODIGOCONTA = 4"));
    QTimer::singleShot(0, [] {
        auto* visao = qobject_cast<TnFrmGrid*>(QApplication::activeModalWidget());
        ASSERT_NE(visao, nullptr);
        ASSERT_TRUE(visao->DM()->nClientDataSet->Locate(QStringLiteral("CODIGOCONTA"), {4}));
        visao->accept();
    });
    ASSERT_TRUE(f->Consultar());
    EXPECT_EQ(Mostrado(grade), (QStringList{QStringLiteral("101 50,00"), QStringLiteral("102 50,00")}));
    EXPECT_EQ(conta->Campo(QStringLiteral("DESCRCONTA"))->AsString(), QStringLiteral("Conta mudada"));
    auto* descricao = qobject_cast<QLineEdit*>(f->ControleDoCampo(QStringLiteral("DESCRCONTA")));
    ASSERT_NE(descricao, nullptr);
    EXPECT_EQ(descricao->text(), QStringLiteral("Conta mudada"));
    EXPECT_FALSE(f->Acao(nActFGravar)->isEnabled());
}

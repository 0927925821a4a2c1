// One account's automatic apportionment typed on two desktops at once: the
// second save finds the shares the first one stored since its rows were
// read. It is refused as a stale record is ("Registro alterado por outro
// usuário"), never as a taken code, and the stored shares are offered;
// taken ("Sim"), or after "Não" and Cancelar or Consultar, the grid shows
// them, and a 100 typed over them is weighed with what the save stores.
#include "nTestes.h"
#include "contas/nDovraDMDOVRACONTA_U.h"
#include "core/nDialogos.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "registration/nDMClientDataSet.h"
#include "ui/nDataSetModel.h"
#include "ui/nFormularios.h"
#include "ui/nFrmCadastro.h"
#include "ui/nFrmGrid.h"
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <memory>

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
        for (int c : {101, 102})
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
        Dlg().Perguntas.clear();
        Dlg().Mensagens.clear();
        janela.reset();
    }
}

} // namespace

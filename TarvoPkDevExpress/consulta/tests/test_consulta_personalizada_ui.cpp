// The custom queries' forms: the configurator's page of registrations,
// fields and filters, saving from its toolbar, and a saved query's rows on
// its process's form.
#include "nTestes.h"
#include "TarvoDPConfiguradorConsultaPersonalizada_U.h"
#include "TarvoDPConsultaPersonalizada_U.h"
#include "core/nRegistro.h"
#include "ui/nFrmPowerParam.h"
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>

// Takes one query through the real widgets, from an empty configurator to a grid of rows. The form
// is driven by object names and signals, and after each step the test reads the configurator's
// definition to see that the widget's change reached it. Saving writes the row whose code then
// opens a second process with a form of its own. The steps build on one another, so an early
// failure stops the rest.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class ConsultaPersonalizadaFormTeste : public TnTesteBanco {
protected:
    // Finds a child by its own text and its parent's, as the same caption may occur under several
    // parents. When there is none it records a failure and returns null, so callers check the
    // result before using it.
    static QTreeWidgetItem* Filho(QTreeWidget* arvore, const QString& pai, const QString& filho)
    {
        for (int i = 0; i < arvore->topLevelItemCount(); ++i) {
            QTreeWidgetItem* p = arvore->topLevelItem(i);
            if (p->text(0) != pai) continue;
            for (int j = 0; j < p->childCount(); ++j)
                if (p->child(j)->text(0) == filho) return p->child(j);
        }
        ADD_FAILURE() << "no item " << pai.toStdString() << " > " << filho.toStdString();
        return nullptr;
    }
};

TEST_F(ConsultaPersonalizadaFormTeste, ConfiguratorPageBuildsAndSavesAQueryThatItsProcessShows)
{
    // Two persons, so that the filter on BETA has one to leave out.
    Inserir(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 12}, {"NOME", "ACME"}});
    Inserir(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 13}, {"NOME", "BETA"}});

    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoDPConfiguradorConsultaPersonalizada")));
    auto* dp = dynamic_cast<TTarvoDPConfiguradorConsultaPersonalizada*>(guarda.get());
    ASSERT_NE(dp, nullptr);
    // Works on the process owned by guarda and is declared after it, so the form goes first. It is
    // held by pointer so that it can be closed before the saved query is opened.
    auto form = std::make_unique<TnFrmPowerParam>(dp);
    form->Configurar();
    EXPECT_EQ(dp->AFormConfig, form.get());

    // The pages: parameters, the query, its result.
    QTabWidget* paginas = form->Paginas();
    ASSERT_NE(paginas, nullptr);
    ASSERT_EQ(paginas->count(), 3);
    EXPECT_EQ(paginas->tabText(1), QStringLiteral("Consulta"));
    EXPECT_EQ(paginas->tabText(2), QStringLiteral("Resultado"));

    // The registrations under their groups, in the order offered.
    auto* cadastros = form->findChild<QTreeWidget*>(QStringLiteral("tvCadastros"));
    ASSERT_NE(cadastros, nullptr);
    QStringList arvore;
    for (int i = 0; i < cadastros->topLevelItemCount(); ++i) {
        QTreeWidgetItem* g = cadastros->topLevelItem(i);
        QStringList filhos;
        for (int j = 0; j < g->childCount(); ++j) filhos << g->child(j)->text(0);
        arvore << g->text(0) + QStringLiteral(": ") + filhos.join(QStringLiteral(", "));
    }
    EXPECT_EQ(arvore, (QStringList{
                          QStringLiteral("Contas a Pagar: Contas a Pagar"),
                          QStringLiteral("Contas a Receber: Contas a Receber - Faturamento, Nota Fiscal, "
                                         "Item da Nota de Serviço, Serviços Variáveis, Serviços Fixos, "
                                         "Contratos Clientes, Serviços"),
                          QStringLiteral("Cadastros: Escritório, Pessoa"),
                      }));

    // A double click takes the people into the query; its fields are offered
    // unchecked, a checked one is shown.
    QTreeWidgetItem* pessoa = Filho(cadastros, QStringLiteral("Cadastros"), QStringLiteral("Pessoa"));
    ASSERT_NE(pessoa, nullptr);
    // The signal is emitted by hand, so no visible window or mouse position is needed.
    emit cadastros->itemDoubleClicked(pessoa, 0);
    auto* campos = form->findChild<QTreeWidget*>(QStringLiteral("tvCampos"));
    ASSERT_NE(campos, nullptr);
    QTreeWidgetItem* nome = Filho(campos, QStringLiteral("Pessoa"), QStringLiteral("Nome"));
    QTreeWidgetItem* codigo = Filho(campos, QStringLiteral("Pessoa"), QStringLiteral("Código"));
    ASSERT_TRUE(nome && codigo);
    EXPECT_EQ(nome->checkState(0), Qt::Unchecked);
    // Two fields are checked and the first is unchecked again. One field left in the definition
    // shows that unchecking takes a field out as well.
    codigo->setCheckState(0, Qt::Checked);
    nome->setCheckState(0, Qt::Checked);
    codigo->setCheckState(0, Qt::Unchecked);
    ASSERT_EQ(dp->Def().Campos.size(), 1);
    EXPECT_EQ(dp->Def().Campos[0].Coluna, QStringLiteral("NOME"));

    // A filter on the current field, its value typed in the grid of filters.
    campos->setCurrentItem(nome);
    form->findChild<QPushButton*>(QStringLiteral("btnIncluirFiltro"))->click();
    auto* filtros = form->findChild<QTableWidget*>(QStringLiteral("tbFiltros"));
    ASSERT_EQ(filtros->rowCount(), 1);
    EXPECT_EQ(filtros->item(0, 0)->text(), QStringLiteral("Pessoa - Nome"));
    // The value cell holds an edit widget. Setting its text from code emits textChanged but not
    // textEdited, so the definition has to follow the former.
    qobject_cast<QLineEdit*>(filtros->cellWidget(0, 2))->setText(QStringLiteral("BETA"));
    ASSERT_EQ(dp->Def().Filtros.size(), 1);
    EXPECT_EQ(dp->Def().Filtros[0].Valor, QStringLiteral("BETA"));

    // Saved under the name the user gives.
    Dlg().ResponderTexto(QStringLiteral("Pessoas BETA"));
    form->findChild<QAction*>(QStringLiteral("actGravarConsulta"))->trigger();
    EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(QStringLiteral("\n")).toStdString();
    EXPECT_EQ(Contar(QStringLiteral("CONSULTAPERSONALIZADA"), QStringLiteral("NOME = ? and TIPOACAO = ?"),
                     {QStringLiteral("Pessoas BETA"), 13}),
              1);
    // No condition is needed: this query is the only row in the table.
    const int codigoConsulta = Valor(QStringLiteral("select CODIGOCONSULTA from CONSULTAPERSONALIZADA")).toInt();
    form.reset();

    // The saved query, opened as its menu entry opens it, shows its rows.
    TnAction acao;
    acao.ClasseNome = nClasseActionPower(13);
    acao.Tag = codigoConsulta;
    TnDMGuard consulta(CriarDMNovo(acao.ClasseNome, &acao));
    auto* processo = dynamic_cast<TTarvoDPConsultaPersonalizada*>(consulta.get());
    ASSERT_NE(processo, nullptr);
    TnFrmPowerParam formConsulta(processo);
    formConsulta.Configurar();
    ASSERT_TRUE(formConsulta.Executar());
    QTableView* grade = formConsulta.Grade();
    ASSERT_NE(grade, nullptr);
    // ACME is left out by the saved filter. The single column is NOME, since the code field was
    // unchecked before saving.
    ASSERT_EQ(grade->model()->rowCount(), 1);
    EXPECT_EQ(grade->model()->index(0, 0).data().toString(), QStringLiteral("BETA"));
    EXPECT_EQ(grade->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Pessoa - Nome"));
}

} // namespace

// The data audit's form: the findings' grid on its page "Auditorias", group
// headings drawn across their rows in bold on money green, a double click or Ctrl+Enter opening the
// finding of the row.
#include "TarvoDPAuditoriaDados_U.h"
#include "core/nDialogos.h"
#include "data/nField.h"
#include "registration/nFormInterface.h"
#include "ui/nGanchosGrade.h"
#include <QColor>
#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>
#include <QTableView>
#include <QWidget>

namespace {

QColor AudCorCabecalho() { return QColor(192, 220, 192); }

class TAudTeclaAbrir : public QObject {
public:
    TAudTeclaAbrir(QObject* pai, std::function<void()> abrir) : QObject(pai), m_abrir(std::move(abrir)) {}
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && (k->modifiers() & Qt::ControlModifier)) {
                m_abrir();
                return true;
            }
        }
        return QObject::eventFilter(o, e);
    }
private:
    std::function<void()> m_abrir;
};

void ConfigurarFormAuditoriaDados(TTarvoDPAuditoriaDados& dp, TnFormProcesso* form)
{
    TnClientDataSet* grade = dp.nClientDataSet;
    TnOpcoesGrade opcoes;
    opcoes.TituloPagina = QStringLiteral("Auditorias");
    form->CriarGrade(grade, QStringLiteral("Auditorias"), [](const TnField& f) { return f.FieldName(); }, opcoes);
    QWidget* w = form->Widget();
    if (!w) return;
    auto* tabela = w->findChild<QTableView*>(QStringLiteral("nDBGrid"));
    if (!tabela) return;
    tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A group's heading row: its title (the row's first column) across the
    // whole row, in bold on money green; selected in the focused grid, the
    // highlight colours.
    const auto cabecalho = [grade](int linha) {
        return grade->ValorNaLinha(linha, grade->FieldByName(campos::GradeAuditoria::Cabecalho)->Index()).toInt() == 1;
    };
    DefinirNegritoLinha(tabela, cabecalho);
    DefinirCoresCelula(tabela, [cabecalho](int linha, int, int papel) {
        return papel == Qt::BackgroundRole && cabecalho(linha) ? AudCorCabecalho() : QColor();
    });
    QAbstractItemModel* modelo = tabela->model();
    const auto ajustar = [tabela, modelo, cabecalho] {
        tabela->clearSpans();
        const int colunas = modelo->columnCount();
        if (colunas < 2) return;
        for (int r = 0; r < modelo->rowCount(); ++r)
            if (cabecalho(r)) tabela->setSpan(r, 0, 1, colunas);
    };
    QObject::connect(modelo, &QAbstractItemModel::modelReset, tabela, ajustar);
    QObject::connect(modelo, &QAbstractItemModel::rowsInserted, tabela, ajustar);
    QObject::connect(modelo, &QAbstractItemModel::rowsRemoved, tabela, ajustar);
    ajustar();
    // The row under the grid's cursor (or the one clicked) is the finding's.
    auto abrir = [&dp, form, grade](int linha) {
        try {
            if (linha < 0 || linha >= grade->RecordCount()) return;
            grade->SetRecNo(linha + 1);
            dp.AbrirAuditoriaSelecionada();
        } catch (const std::exception& e) {
            nMostrarErro(e);
        }
        form->AtualizarMensagens();
    };
    QObject::connect(tabela, &QTableView::doubleClicked, tabela, [abrir](const QModelIndex& i) { abrir(i.row()); });
    tabela->installEventFilter(new TAudTeclaAbrir(tabela, [abrir, tabela] { abrir(tabela->currentIndex().row()); }));
}

const TnRegistroGancho g_ganchoFormAuditoriaDados(GanchoFormAuditoriaDados, &ConfigurarFormAuditoriaDados);
} // namespace

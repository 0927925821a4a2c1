// The data audit's form: the findings' grid on its page "Auditorias", group
// headings drawn across their rows, a double click or Ctrl+Enter opening the
// finding of the row.
#include "TarvoDPAuditoriaDados_U.h"
#include "core/nDialogos.h"
#include "data/nField.h"
#include "registration/nFormInterface.h"
#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>
#include <QTableView>
#include <QWidget>

namespace {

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
    opcoes.Cabecalho = [grade](int linha) {
        const QVariant cab = grade->ValorNaLinha(linha, grade->FieldByName(campos::GradeAuditoria::Cabecalho)->Index());
        if (cab.toInt() != 1) return QString();
        return grade->ValorNaLinha(linha, grade->FieldByName(campos::GradeAuditoria::Cadastro)->Index()).toString();
    };
    form->CriarGrade(grade, QStringLiteral("Auditorias"), [](const TnField& f) { return f.FieldName(); }, opcoes);
    QWidget* w = form->Widget();
    if (!w) return;
    auto* tabela = w->findChild<QTableView*>(QStringLiteral("nDBGrid"));
    if (!tabela) return;
    tabela->setSelectionBehavior(QAbstractItemView::SelectRows);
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

// The apportionment form: the grid of the line's shares (edited in place,
// F4 or the cell's button looks a centre up), the buttons that add and
// remove a share, and the total under the grid. Enter or Tab on the last
// column moves on as "Novo Rateio" does, the cursor back on the centre.
#include "nDovraDPTransacaoRateioCentroCusto_U.h"
#include "core/nDialogos.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "ui/nFrmPowerParam.h"
#include "ui/nGanchosGrade.h"
#include "ui/nDataSetModel.h"
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAction>
#include <QPointer>
#include <QToolBar>

namespace {

void ConfigurarFormRateioCentroCusto(TnDovraDPTransacaoRateioCentroCusto& dp, TnFormProcesso* form)
{
    TnClientDataSet* ds = dp.Rateios();
    TnOpcoesGrade opcoes;
    opcoes.SomenteAlterar = true;
    opcoes.Pesquisas.insert(QStringLiteral("CODIGOCENTROCUSTO"), [&dp] { dp.PesquisarCentroCusto(); });
    form->CriarGrade(ds, QStringLiteral("Rateio de Centros de Custo"), {}, opcoes);
    dp.OnTotal = [form](const QString& total) { form->SetTextoRodapeGrade(QStringLiteral("Total   ") + total); };
    dp.CalcularTotal();
    // A centre typed on a new row is checked (or looked up) as the cell is
    // left; the module's own handling (a percentage typed) goes first.
    auto proprio = ds->OnFieldChange;
    ds->OnFieldChange = [&dp, proprio](TnClientDataSet& d, TnField& f) {
        if (proprio) proprio(d, f);
        if (f.FieldName().compare(QStringLiteral("CODIGOCENTROCUSTO"), Qt::CaseInsensitive) == 0) dp.SairCentroCusto();
    };
    auto* frm = dynamic_cast<TnFrmPowerParam*>(form);
    if (!frm) return;
    auto executar = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            nMostrarErro(e);
        }
    };
    // A new row (by the button, Insert, or Enter or Tab on the last column)
    // takes the grid's cursor to its centre, where the user types next.
    auto* grade = frm->findChild<QAbstractItemView*>(QStringLiteral("nDBGrid"));
    QPointer<QAbstractItemView> g(grade);
    const auto avancar = [&dp, ds, g] {
        dp.Avancar();
        auto* proxy = g ? qobject_cast<QAbstractProxyModel*>(g->model()) : nullptr;
        auto* fonte = proxy ? dynamic_cast<TnDataSetModel*>(proxy->sourceModel()) : nullptr;
        const int coluna = fonte ? fonte->ColunaDoCampo(campos::nDovraDPTransacaoRateioCentroCusto::CODIGOCENTROCUSTO) : -1;
        if (coluna >= 0) {
            // the row being appended is drawn after the others
            const int linha = ds->State() == TnDataSetState::Insert ? g->model()->rowCount() - 1 : ds->RecNo() - 1;
            const QModelIndex i = g->model()->index(linha, coluna);
            if (i.isValid()) g->setCurrentIndex(i);
        }
    };
    auto* novo = new QAction(QStringLiteral("Novo Rateio"), frm);
    novo->setObjectName(QStringLiteral("actNovoRateio"));
    novo->setShortcut(QKeySequence(Qt::Key_Insert));
    QObject::connect(novo, &QAction::triggered, frm, [avancar, executar] { executar(avancar); });
    auto* remover = new QAction(QStringLiteral("Remover Rateio"), frm);
    remover->setObjectName(QStringLiteral("actRemoverRateio"));
    remover->setShortcuts({QKeySequence(Qt::Key_Delete), QKeySequence(Qt::CTRL | Qt::Key_Delete)});
    QObject::connect(remover, &QAction::triggered, frm, [&dp, executar] { executar([&dp] { dp.RemoverRateio(); }); });
    if (grade) DefinirAvancoUltimaColuna(grade, avancar);
    frm->ToolBar()->addAction(novo);
    frm->ToolBar()->addAction(remover);
    frm->AoFechar([&dp, ds, proprio] {
        dp.OnTotal = nullptr;
        ds->OnFieldChange = proprio;
    });
}

const TnRegistroGancho g_ganchoFormRateioCentroCusto(GanchoFormRateioCentroCusto, &ConfigurarFormRateioCentroCusto);

} // namespace

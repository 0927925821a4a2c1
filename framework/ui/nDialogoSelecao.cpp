/*
 * Builds a modal dialog from a list of parameters, with one editor for each, and writes the typed
 * values back into the same list. OK reads and checks the editors and then asks the fechar
 * callback whether the dialog may close; Cancelar asks without reading them. A refusal or an
 * EnException leaves the dialog open with what was typed. The overload for TnDMSelecao only
 * supplies the title and a callback that forwards to FecharDialogo.
 */
#include "ui/nDialogoSelecao.h"
#include "campos/PESSOAFINANCEIRO.h"
#include "ui/nEditores.h"
#include "ui/nFormularios.h"
#include "core/nCampoEscritorio.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "data/nSQLDataSet.h"
#include "registration/nDMSelecao.h"
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
bool ehData(const TnParamSelecao& p)
{
    // The suffix is enough by itself, so a period limit that has no value yet still gets a date
    // editor.
    const QString n = p.Nome.toUpper();
    return n.endsWith(QLatin1String("_MAIORIGUAL")) || n.endsWith(QLatin1String("_MENORIGUAL"))
        || p.Valor.typeId() == QMetaType::QDate;
}

QString caption(const TnParamSelecao& p)
{
    const QString n = p.Nome.toUpper();
    if (n == nCampoEscritorio) return QStringLiteral("Escritório");
    if (n.endsWith(QLatin1String("_MAIORIGUAL"))) return QStringLiteral("Data Inicial");
    if (n.endsWith(QLatin1String("_MENORIGUAL"))) return QStringLiteral("Data Final");
    return p.Nome;
}

// The name of the office typed (its person's), or why there is none; empty
// while nothing is typed.
QString nomeEscritorio(const QString& codigo)
{
    bool ok = false;
    const int c = codigo.trimmed().toInt(&ok);
    // Text that is not a number, and zero, count as nothing typed and cost no query.
    if (!ok || c == 0) return QString();
    try {
        const TnCondicao escritorio(QStringLiteral("CODIGOESCRIT = ?"), {c});
        // The office is checked before its person, which shares the same code, so that the two
        // messages tell which of the records is missing.
        if (!PegarTemRegistro(QStringLiteral("ESCRITORIO"), escritorio)) return QStringLiteral("(escritório não cadastrado)");
        const QVariant v = PegarValorCampo(campos::PESSOAFINANCEIRO::Tabela, campos::PESSOAFINANCEIRO::NOME,
                                           TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ?"), {c}));
        if (v.isNull() || v.toString().trimmed().isEmpty()) return QStringLiteral("(escritório sem pessoa cadastrada)");
        return v.toString();
    } catch (const EnException&) {
        // This runs at each change of the text, so a failed query leaves the name blank instead of
        // interrupting the typing with an error.
        return QString();
    }
}
}

bool nExecutarDialogoSelecao(TnDMSelecao& selecao, TnDialogoSelecao& dialogo)
{
    return nExecutarDialogoSelecao(QStringLiteral("Selecionar Escritório"), dialogo.Controles,
                                   [&selecao, &dialogo](bool confirmar, int& focar) {
                                       // Cleared before each attempt, so that a control named by
                                       // an earlier refusal is not focused again.
                                       dialogo.ControleFocado = -1;
                                       try {
                                           const bool fechou = selecao.FecharDialogo(dialogo, confirmar);
                                           focar = dialogo.ControleFocado;
                                           return fechou;
                                       } catch (...) {
                                           // The dialog uses focar when it handles the exception,
                                           // so it must be filled in on this path as well before
                                           // rethrowing.
                                           focar = dialogo.ControleFocado;
                                           throw;
                                       }
                                   });
}

bool nExecutarDialogoSelecao(const QString& titulo, QList<TnParamSelecao>& controles,
                             const std::function<bool(bool confirmar, int& focar)>& fechar)
{
    QDialog dlg(nMainForm());
    dlg.setObjectName(QStringLiteral("frmSelecao"));
    dlg.setWindowTitle(titulo);
    // Wide enough for its whole title beside the window's buttons, and for
    // an office's name beside its code.
    dlg.setMinimumWidth(std::max(380, dlg.fontMetrics().horizontalAdvance(titulo) + 160));
    auto* lay = new QVBoxLayout(&dlg);
    auto* form = new QFormLayout;
    lay->addLayout(form);
    // Kept parallel to controles: editor i belongs to parameter i, both when reading the values
    // and when focusing the control that fechar names.
    QList<QWidget*> editores;
    for (const TnParamSelecao& p : controles) {
        QWidget* w = nullptr;
        if (ehData(p)) {
            auto* d = new TnDateEdit(&dlg);
            d->SetValor(p.Valor);
            nSelecionarAoEntrar(d, true);
            w = d;
        } else {
            // The line edit shares a box with a label, so the form's row holds the box.
            // lerEditores later finds the edit as the box's child.
            auto* caixa = new QWidget(&dlg);
            auto* h = new QHBoxLayout(caixa);
            h->setContentsMargins(0, 0, 0, 0);
            auto* e = new QLineEdit(p.AsString(), caixa);
            e->setObjectName(QStringLiteral("edt") + p.Nome);
            e->setMaximumWidth(90);
            nSelecionarAoEntrar(e, true);
            auto* descr = new QLabel(caixa);
            descr->setObjectName(QStringLiteral("lblNome") + p.Nome);
            h->addWidget(e);
            h->addWidget(descr, 1);
            if (p.Nome.compare(QLatin1String("CodigoEscrit"), Qt::CaseInsensitive) == 0) {
                // Nine digits at most keep the code within an int: 999999999 is below 2147483647,
                // so toInt does not overflow on what is typed.
                e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), e));
                // textChanged reports later changes only, so the name of the initial code is
                // looked up here.
                descr->setText(nomeEscritorio(e->text()));
                QObject::connect(e, &QLineEdit::textChanged, descr, [descr](const QString& t) { descr->setText(nomeEscritorio(t)); });
            }
            w = caixa;
        }
        w->setObjectName(p.Nome);
        form->addRow(caption(p), w);
        editores << w;
    }
    auto* botoes = new QDialogButtonBox(&dlg);
    QPushButton* ok = botoes->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    botoes->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    lay->addWidget(botoes);

    auto lerEditores = [&] {
        // An invalid date stops the reading halfway, with the earlier parameters already written.
        // The dialog stays open and the next OK reads them all again.
        for (int i = 0; i < controles.size(); ++i) {
            if (auto* d = qobject_cast<TnDateEdit*>(editores[i])) {
                if (!d->Valido()) {
                    editores[i]->setFocus(Qt::OtherFocusReason);
                    throw EnException(QStringLiteral("'%1' não é uma data válida para o campo '%2'.")
                                          .arg(d->text(), caption(controles[i])));
                }
                controles[i].Valor = d->Valor();
            } else if (auto* e = editores[i]->findChild<QLineEdit*>()) {
                const QString t = e->text().trimmed();
                bool inteiro = false;
                const int n = t.toInt(&inteiro);
                // Empty text gives a null value, 007 gives the integer 7 and AB stays text.
                controles[i].Valor = t.isEmpty() ? QVariant() : (inteiro ? QVariant(n) : QVariant(t));
            }
        }
    };
    bool confirmado = false;
    auto tentarFechar = [&](bool confirmar) {
        // Cancelling skips the reading, so an invalid date does not keep the user from leaving.
        if (confirmar) {
            try {
                lerEditores();
            } catch (const EnException& e) {
                nMostrarErro(e);
                return;
            }
        }
        int focar = -1;
        try {
            if (!fechar(confirmar, focar)) return;
        } catch (const EnException& e) {
            nMostrarErro(e);
            // The index stays -1 unless the callback names a control, and the range check keeps
            // the focus where it is in that case.
            if (focar >= 0 && focar < editores.size()) editores[focar]->setFocus(Qt::OtherFocusReason);
            return;
        }
        confirmado = confirmar;
        if (confirmar) dlg.accept(); else dlg.done(QDialog::Rejected);
    };
    // The buttons go through tentarFechar rather than straight to accept or reject, which is what
    // lets the callback keep the dialog open.
    QObject::connect(botoes, &QDialogButtonBox::accepted, &dlg, [&] { tentarFechar(true); });
    QObject::connect(botoes, &QDialogButtonBox::rejected, &dlg, [&] { tentarFechar(false); });
    ConfigurarPosicaoMainForm(&dlg);
    dlg.exec();
    return confirmado;
}

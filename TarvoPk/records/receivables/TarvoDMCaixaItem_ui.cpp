// The complements dialog of a settlement from the cash: value, fine,
// interest and discount, with the entry's cash account and plan shown.
#include "TarvoDMCaixaItem_U.h"
#include "core/nDialogos.h"
#include "core/nTexto.h"
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Asks for the amounts of one settlement and returns true only on OK. FTipoConta 1 means `dados`
// is a TDadosContaReceber; any other value is taken as a TDadosContaPagar, so the tag must match
// the real type or the cast reads the wrong object. `c` is written only after OK, so a cancelled
// dialog leaves the caller's amounts as they were.
bool InformarComplementosDialogo(TTarvoDMCaixaItem& dm, const TDados& dados, const QVariant& caixaConta,
                                 const QVariant& caixaPlano, TComplementosTitulo& c)
{
    const bool receber = dados.FTipoConta == 1;
    const Decimal saldo = receber ? static_cast<const TDadosContaReceber&>(dados).FValorCR
                                  : static_cast<const TDadosContaPagar&>(dados).FValorCP;
    // Without a form the dialog gets no parent window and stands alone.
    QWidget* pai = dm.Form() ? dm.Form()->Widget() : nullptr;
    QDialog dlg(pai);
    dlg.setObjectName(QStringLiteral("frmInformacoesComplementares"));
    dlg.setWindowTitle(QStringLiteral("Informações complementares"));
    dlg.setWindowFlags(Qt::Tool);
    dlg.resize(735, 305);
    auto* raiz = new QVBoxLayout(&dlg);
    auto* campos = new QFormLayout;
    raiz->addLayout(campos);
    // Builds one labelled line and returns its editor. The dialog is the parent of each editor, so
    // they die with it, and the object name lets code find a field without its label.
    auto editor = [&](const QString& nome, const QString& rotulo, const QString& texto, bool habilitado) {
        auto* e = new QLineEdit(texto, &dlg);
        e->setObjectName(nome);
        e->setEnabled(habilitado);
        campos->addRow(rotulo, e);
        return e;
    };
    // The whole open balance is proposed, while fine, interest and discount start at 0, so a plain
    // OK settles the title in full.
    QLineEdit* valor = editor(QStringLiteral("Valor"), QStringLiteral("Valor"), FormatarValor(saldo), true);
    valor->setAlignment(Qt::AlignRight);
    QLineEdit* multa = editor(QStringLiteral("Multa"), QStringLiteral("Multa"), QStringLiteral("0"), true);
    QLineEdit* juro = editor(QStringLiteral("Juro"), QStringLiteral("Juro"), QStringLiteral("0"), true);
    QLineEdit* desconto = editor(QStringLiteral("Desconto"), QStringLiteral("Desconto"), QStringLiteral("0"), true);
    for (QLineEdit* e : {multa, juro, desconto}) e->setAlignment(Qt::AlignRight);
    // Account and plan are shown disabled, because they come from the cash entry and are not read
    // back on OK.
    editor(QStringLiteral("CaixaConta"), QStringLiteral("Caixa Conta"), caixaConta.toString(), false);
    editor(QStringLiteral("CaixaPlano"), QStringLiteral("Caixa Plano"), caixaPlano.toString(), false);
    auto* nota = new QPlainTextEdit(&dlg);
    nota->setObjectName(QStringLiteral("Atencao"));
    nota->setReadOnly(true);
    nota->setFrameShape(QFrame::NoFrame);
    nota->setFocusPolicy(Qt::NoFocus);
    nota->setFixedHeight(70);
    nota->setPlainText(QStringLiteral("\n\nAtenção!\n") +
                       (receber ? QStringLiteral("O Recebimento gerado por este procedimento apenas poderá ser excluído "
                                                 "através do cadastro de Recebimentos, em Movimentos\\Financeiro\\Recebimentos "
                                                 "Shift+Ctrl+R.")
                                : QStringLiteral("O Pagamento gerado por este procedimento apenas poderá ser excluído "
                                                 "através do cadastro de Pagamentos, em Movimentos\\Financeiro\\Pagamento "
                                                 "Shift+Ctrl+S.")));
    raiz->addWidget(nota);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    raiz->addWidget(botoes);
    TComplementosTitulo lido;
    // OK reads the four amounts as typed; a text that is not an amount is
    // refused naming its field and the dialog stays open.
    QObject::connect(botoes, &QDialogButtonBox::accepted, &dlg, [&] {
        // The error is caught inside the slot because an exception must not travel through Qt's
        // event loop. The dialog is not accepted, so what was typed stays on screen.
        try {
            struct Campo { QLineEdit* e; const char* rotulo; Decimal* destino; };
            // The editors are read in form order and the first bad one stops the loop. Amounts
            // already read sit in `lido`, which is discarded unless a later OK succeeds.
            for (const Campo& x : {Campo{valor, "Valor", &lido.Valor}, Campo{multa, "Multa", &lido.Multa},
                                   Campo{juro, "Juro", &lido.Juro}, Campo{desconto, "Desconto", &lido.Desconto}}) {
                TnCampoDecimal campo;
                campo.Nome = campo.Caption = QString::fromLatin1(x.rotulo);
                campo.Casas = 2;
                // Each field takes two decimal places, and extra ones are refused instead of
                // rounded; a text that yields no value counts as zero.
                campo.Arredondamento = TnArredondamento::RecusarCasasExtras;
                try {
                    *x.destino = Decimal::fromTyped(x.e->text(), campo).value_or(Decimal());
                } catch (...) {
                    // The cursor goes to the refused field before the error moves on to the outer
                    // handler, which shows it.
                    x.e->setFocus();
                    throw;
                }
            }
            dlg.accept();
        } catch (const std::exception& e) {
            nMostrarErro(e);
        }
    });
    QObject::connect(botoes, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    if (dlg.exec() != QDialog::Accepted) return false;
    // All four amounts are copied together once accepted, so the caller sees either the full set
    // or none of it.
    c = lido;
    return true;
}

// Fills the hook declared in the header when the program loads, so the data module can ask for the
// amounts without depending on any widget class.
const TnRegistroGancho g_ganchoComplementosDialogo(GanchoComplementosDialogo, &InformarComplementosDialogo);

} // namespace

#include "ui/nEditores.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nDicionario.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QToolButton>
#include <QTableView>
#include <QHeaderView>
#include <QScrollBar>
#include <functional>

namespace {

bool ehInteiro(TnFieldType t)
{
    return t == TnFieldType::Smallint || t == TnFieldType::Integer || t == TnFieldType::Largeint;
}
bool nulo(const QVariant& v) { return !v.isValid() || v.isNull(); }
bool ehDecimalV(const QVariant& v) { return v.metaType() == QMetaType::fromType<Decimal>(); }

bool identificadorValido(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

// Raw text of a stored value, as NomesValores lists it ("1", "0", "A").
QString textoBruto(const QVariant& v)
{
    if (nulo(v)) return QString();
    if (ehDecimalV(v)) return v.value<Decimal>().toString();
    return v.toString();
}

QString chaveLink(const TnConfigCampo& cfg, const QString& campo)
{
    const QStringList chaves = QString(cfg.LinkKeyFields).replace(u',', u';').split(u';', Qt::SkipEmptyParts);
    return chaves.isEmpty() ? campo : chaves.first().trimmed();
}

// ------------------------------------------------------------------ editors

class TnEditorTexto : public TnEditorCampo {
public:
    TnEditorTexto(TnField* campo, QWidget* pai) : TnEditorCampo(campo, pai), m_edit(new QLineEdit(pai))
    {
        const TnFieldType t = campo->DataType();
        if (t == TnFieldType::String) {
            const int max = campo->Definicao.MaxLength > 0 ? campo->Definicao.MaxLength : campo->Size();
            if (max > 0) m_edit->setMaxLength(max);
            if (campo->Definicao.CharCase.compare(QLatin1String("upper"), Qt::CaseInsensitive) == 0) {
                QObject::connect(m_edit, &QLineEdit::textEdited, m_edit, [this](const QString& s) {
                    const QString u = s.toUpper();
                    if (u == s) return;
                    const int pos = m_edit->cursorPosition();
                    m_edit->setText(u);
                    m_edit->setCursorPosition(pos);
                });
            }
            // A secret is typed masked and never shown: the editor starts
            // empty, and leaving it empty keeps the value.
            if (!campo->Definicao.PasswordChar.isEmpty()) m_edit->setEchoMode(QLineEdit::Password);
        } else if (ehInteiro(t) || t == TnFieldType::Decimal || t == TnFieldType::Float) {
            // Every character typed stays: a text that is no number is
            // refused naming the field when the editor is left, never
            // read without the characters a filter dropped ("5oo,00"
            // is not 5,00).
            m_edit->setMaxLength(40);
            m_edit->setAlignment(Qt::AlignRight);
        }
        QObject::connect(m_edit, &QLineEdit::editingFinished, this, [this] { if (Modificado()) avisar(); });
        QObject::connect(m_edit, &QLineEdit::textEdited, this, [this] { digitado(); });
    }
    QWidget* Controle() const override { return m_edit; }
    void Ler() override
    {
        Lendo l(this);
        if (segredo()) {
            m_edit->clear();
            m_edit->setPlaceholderText(m_campo->IsNull() ? QString() : nTextoExibicao(m_campo, m_campo->Value()));
            return;
        }
        m_edit->setText(nTextoExibicao(m_campo, m_campo->Value()));
        m_edit->setCursorPosition(0);
    }
    QVariant Valor() const override
    {
        // An empty editor over an empty field is no change (a required field
        // is checked when the row is saved).
        if (m_edit->text().trimmed().isEmpty() && m_campo->IsNull()) return QVariant();
        if (segredo() && m_edit->text().isEmpty()) return m_campo->Value();
        return nTextoParaValor(m_campo, m_edit->text());
    }
private:
    bool segredo() const { return !m_campo->Definicao.PasswordChar.isEmpty(); }
    QLineEdit* m_edit;
};

class TnEditorCombo : public TnEditorCampo {
public:
    TnEditorCombo(TnField* campo, QWidget* pai) : TnEditorCampo(campo, pai), m_combo(new QComboBox(pai))
    {
        for (const TnOpcaoLista& o : OpcoesLista(m_cfg.NomesValores)) m_combo->addItem(o.Caption, o.Valor);
        QObject::connect(m_combo, &QComboBox::activated, this, [this](int) { if (Modificado()) avisar(); });
    }
    QWidget* Controle() const override { return m_combo; }
    void Ler() override
    {
        Lendo l(this);
        const QString bruto = textoBruto(m_campo->Value());
        int idx = bruto.isEmpty() ? -1 : m_combo->findData(bruto);
        if (idx < 0 && !bruto.isEmpty()) {
            // numbers stored with decimals ("1.00") against a list of "1"
            for (int i = 0; i < m_combo->count(); ++i)
                if (nValoresIguais(m_campo, m_combo->itemData(i), m_campo->Value())) { idx = i; break; }
        }
        m_combo->setCurrentIndex(idx);
        // A stored value the list does not hold is shown as it is, so that
        // the user sees what saving the record would keep.
        m_combo->setPlaceholderText(idx < 0 && !bruto.isEmpty()
                                        ? QStringLiteral("%1 (fora das opções)").arg(nTextoExibicao(m_campo, m_campo->Value()))
                                        : QString());
    }
    QVariant Valor() const override
    {
        const int i = m_combo->currentIndex();
        // A value the list does not hold (a default outside it) is shown
        // blank and kept as it is, never emptied.
        if (i < 0) return m_campo->Value();
        // The listed values are literals of the form resource (stored notation).
        return m_campo->ConverterArmazenado(m_combo->itemData(i).toString());
    }
private:
    QComboBox* m_combo;
};

class TnEditorData : public TnEditorCampo {
public:
    TnEditorData(TnField* campo, QWidget* pai) : TnEditorCampo(campo, pai)
    {
        if (campo->DataType() == TnFieldType::DateTime) {
            m_dataHora = new TnDateTimeEdit(pai);
            QObject::connect(m_dataHora, &TnDateTimeEdit::ValorAlterado, this, [this] { if (Modificado()) avisar(); });
            QObject::connect(m_dataHora, &QLineEdit::textEdited, this, [this] { digitado(); });
        } else {
            m_data = new TnDateEdit(pai);
            QObject::connect(m_data, &TnDateEdit::ValorAlterado, this, [this] { if (Modificado()) avisar(); });
            QObject::connect(m_data, &QLineEdit::textEdited, this, [this] { digitado(); });
        }
    }
    QWidget* Controle() const override { return m_data ? static_cast<QWidget*>(m_data) : m_dataHora; }
    void Ler() override
    {
        Lendo l(this);
        QVariant v;
        try {
            v = m_data ? QVariant(m_campo->AsDate()) : QVariant(m_campo->AsDateTime());
        } catch (const EnException&) {}
        if (m_campo->IsNull()) v = QVariant();
        if (m_data) m_data->SetValor(v); else m_dataHora->SetValor(v);
    }
    QVariant Valor() const override
    {
        // The typed text goes through the field's parser: a text that is no
        // date (and time) is refused naming the field, and so is a required
        // date emptied.
        QLineEdit* e = m_data ? static_cast<QLineEdit*>(m_data) : m_dataHora;
        if (e->text().trimmed().isEmpty()) {
            if (m_campo->Required && !m_campo->IsNull())
                throw EnField(m_campo->FieldName(),
                              QStringLiteral("Campo '%1' deve ser informado").arg(m_campo->Caption()));
            return QVariant();
        }
        return nTextoParaValor(m_campo, e->text());
    }
private:
    TnDateEdit* m_data = nullptr;
    TnDateTimeEdit* m_dataHora = nullptr;
};

class TnEditorMemo : public TnEditorCampo {
public:
    TnEditorMemo(TnField* campo, QWidget* pai) : TnEditorCampo(campo, pai), m_memo(new QPlainTextEdit(pai))
    {
        m_memo->setTabChangesFocus(true);
        m_memo->setMinimumHeight(60);
        m_memo->installEventFilter(this);
        QObject::connect(m_memo, &QPlainTextEdit::textChanged, this, [this] { digitado(); });
    }
    QWidget* Controle() const override { return m_memo; }
    void Ler() override
    {
        Lendo l(this);
        // A field shown otherwise than stored (OnGetText) shows that text;
        // left as shown, it keeps its value.
        m_exibido = m_campo->IsNull() ? QString()
                    : m_campo->OnGetText ? m_campo->OnGetText(m_campo->Value()) : m_campo->Value().toString();
        m_memo->setPlainText(m_exibido);
        m_exibido = m_memo->toPlainText();   // as the widget holds it (line ends)
    }
    QVariant Valor() const override
    {
        const QString t = m_memo->toPlainText();
        if (m_campo->OnGetText && t == m_exibido) return m_campo->Value();
        return t.isEmpty() ? QVariant() : m_campo->Converter(t);
    }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == m_memo && e->type() == QEvent::FocusOut && Modificado()) avisar();
        return false;
    }
private:
    QPlainTextEdit* m_memo;
    QString m_exibido;
};

class TnEditorBooleano : public TnEditorCampo {
public:
    TnEditorBooleano(TnField* campo, QWidget* pai) : TnEditorCampo(campo, pai), m_check(new QCheckBox(pai))
    {
        QObject::connect(m_check, &QCheckBox::toggled, this, [this] { if (Modificado()) avisar(); });
    }
    QWidget* Controle() const override { return m_check; }
    void Ler() override
    {
        Lendo l(this);
        bool b = false;
        try { b = m_campo->AsBoolean(); } catch (const EnException&) {}
        m_check->setChecked(b);
    }
    QVariant Valor() const override { return m_check->isChecked(); }
private:
    QCheckBox* m_check;
};

TnEscolhaConsulta& escolhaConsulta()
{
    static TnEscolhaConsulta f;
    return f;
}

// The calendar a date editor opens below itself (Alt+Down, F4, its button):
// a click or Enter on a day hands the day to `escolher`, closing the popup
// and giving the focus back to the editor.
void abrirCalendario(QLineEdit* editor, const QDate& inicial, const std::function<void(const QDate&)>& escolher)
{
    if (!editor->isEnabled() || editor->isReadOnly()) return;
    auto* popup = new QCalendarWidget(editor);
    popup->setObjectName(QStringLiteral("nCalendario"));
    popup->setWindowFlags(Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    popup->setGridVisible(true);
    popup->setSelectedDate(inicial);
    auto aoEscolher = [editor, popup, escolher](const QDate& d) {
        popup->close();
        escolher(d);
        editor->setFocus(Qt::PopupFocusReason);
    };
    QObject::connect(popup, &QCalendarWidget::clicked, editor, aoEscolher);
    QObject::connect(popup, &QCalendarWidget::activated, editor, aoEscolher);
    popup->move(editor->mapToGlobal(QPoint(0, editor->height())));
    popup->show();
    popup->setFocus(Qt::PopupFocusReason);
}

} // namespace

// ------------------------------------------------------------ conversions

TnConfigCampo nConfigCampo(const TnField* f)
{
    TnConfigCampo c;
    const TnDefinicao& d = f->Definicao;
    c.Caption = f->DisplayLabel;
    c.NomesValores = d.NomesValores;
    c.Mascara = f->DisplayFormat;
    c.LinkClasse = d.LinkClasse;
    c.LinkKeyFields = d.LinkKeyFields;
    c.LinkTabela = d.LinkTabela;
    c.LinkDescricao = d.LinkDescricao;
    c.LinkFiltro = d.LinkFiltro;
    if (!d.Dicionario.isEmpty()) {
        if (const TnEntradaDicionario* e = Dicionario(d.Dicionario)) {
            if (c.Caption.isEmpty()) c.Caption = e->Caption;
            if (c.NomesValores.isEmpty()) c.NomesValores = e->NomesValores;
            if (c.Mascara.isEmpty()) c.Mascara = e->Mascara;
            if (c.LinkClasse.isEmpty()) c.LinkClasse = e->LinkClasse;
            // A link that names its own field ("link CODIGOHISTCRED" on
            // CODIGOHISTCRED) says which field of the record carries the
            // code: the linked table's key is its dictionary entry's.
            if (c.LinkKeyFields.isEmpty() || c.LinkKeyFields.trimmed().compare(f->FieldName(), Qt::CaseInsensitive) == 0)
                if (!e->LinkKeyFields.isEmpty()) c.LinkKeyFields = e->LinkKeyFields;
            if (c.LinkTabela.isEmpty()) c.LinkTabela = e->LinkTabela;
            if (c.LinkDescricao.isEmpty()) c.LinkDescricao = e->LinkDescricao;
            if (c.LinkFiltro.isEmpty()) c.LinkFiltro = e->LinkFiltro;
        }
    }
    if (c.Caption.isEmpty()) c.Caption = f->FieldName();
    return c;
}

QString nTextoExibicao(const TnField* f, const QVariant& v)
{
    const QString texto = TextoExibicao(*f, v);
    if (f->DataType() != TnFieldType::Decimal || nulo(v)) return texto;
    // What an editor shows must read back as the same value: a display
    // format with fewer decimals than the value gives way to all of them,
    // or saving the form would store the value changed.
    try {
        if (nValoresIguais(f, nTextoParaValor(f, texto), v)) return texto;
    } catch (const EnException&) {
    }
    return f->nDecimal(v).toStringBR(f->CasasDecimais());
}

QVariant nTextoParaValor(const TnField* f, const QString& texto)
{
    const TnFieldType tipo = f->DataType();
    // Numbers go through the field's converter: one parser of what a user
    // types (Decimal::fromTyped), the field's rounding and its limits.
    if (tipo == TnFieldType::Decimal) return f->Converter(texto);
    const QString t = texto.trimmed();
    if (t.isEmpty()) return QVariant();
    if (tipo == TnFieldType::Float) return f->Converter(t);
    if (ehInteiro(tipo)) {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (!ok)
            throw EnField(f->FieldName(), QStringLiteral("'%1' não é um número válido para o campo '%2'.")
                                              .arg(texto, f->Caption()));
        return f->Converter(QVariant(n));
    }
    if (tipo == TnFieldType::Date || tipo == TnFieldType::DateTime) {
        try {
            return f->Converter(t);
        } catch (const EnField&) {
            throw EnField(f->FieldName(), QStringLiteral("'%1' não é uma data válida para o campo '%2'.")
                                              .arg(texto, f->Caption()));
        }
    }
    // Text keeps its inner blanks; only a text of blanks counts as empty.
    return f->Converter(texto);
}

bool nValoresIguais(const TnField* f, const QVariant& a, const QVariant& b)
{
    if (nulo(a) || nulo(b)) return nulo(a) && nulo(b);
    try {
        const QVariant ca = f->Converter(a);
        const QVariant cb = f->Converter(b);
        if (nulo(ca) || nulo(cb)) return nulo(ca) && nulo(cb);
        if (ehDecimalV(ca) || ehDecimalV(cb)) return Decimal::fromVariant(ca) == Decimal::fromVariant(cb);
        if (ca.typeId() == QMetaType::Double) return ca.toDouble() == cb.toDouble();
        return ca == cb;
    } catch (const EnException&) {
        return false;
    }
}

QString nDescricaoLink(const TnConfigCampo& cfg, const QString& campo, const QVariant& codigo)
{
    if (nulo(codigo) || cfg.LinkTabela.isEmpty() || cfg.LinkDescricao.isEmpty()) return QString();
    const QString chave = chaveLink(cfg, campo);
    if (!identificadorValido(cfg.LinkTabela) || !identificadorValido(cfg.LinkDescricao) || !identificadorValido(chave))
        return QString();
    // A form shows descriptions while a save runs (its fields change inside
    // the saving transaction): the lookup runs in a level of its own, so a
    // lookup that fails never spoils the transaction around it.
    TnDMConexao& con = nDMConexao();
    const bool nivelProprio = con.InTransaction();
    try {
        if (nivelProprio) con.StartTransaction();
        const QVariant v = PegarValorCampo(cfg.LinkTabela, cfg.LinkDescricao,
                                           TnCondicao(chave + QStringLiteral(" = ?"), {TnDMConexao::ParaBind(codigo)}));
        if (nivelProprio) con.RollBack();
        return nulo(v) ? QString() : v.toString();
    } catch (const EnException&) {
        if (nivelProprio) {
            try { con.RollBack(); } catch (const EnException&) {}
        }
        return QString();
    }
}

// ------------------------------------------------------------------ refusal

namespace {
void selecionarTudo(QWidget* w)
{
    if (auto* le = qobject_cast<QLineEdit*>(w)) le->selectAll();
    else if (auto* cb = qobject_cast<QComboBox*>(w); cb && cb->lineEdit()) cb->lineEdit()->selectAll();
    else if (auto* pt = qobject_cast<QPlainTextEdit*>(w)) pt->selectAll();
    else if (auto* sb = qobject_cast<QAbstractSpinBox*>(w)) sb->selectAll();
}
void focarSelecionando(QWidget* w)
{
    if (!w->isVisible() || !w->isEnabled()) return;
    w->setFocus(Qt::OtherFocusReason);
    selecionarTudo(w);
}
} // namespace

namespace {
constexpr const char* kSelecionarNoClique = "nSelecionarNoClique";
constexpr const char* kCliqueDeEntrada = "nCliqueDeEntrada";
constexpr const char* kTextoAoEntrar = "nTextoAoEntrar";
constexpr const char* kPreenchidoAoEntrar = "nPreenchidoAoEntrar";
constexpr const char* kIntocado = "nIntocadoDesdeAEntrada";

class TnSelecaoAoEntrar : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* le = qobject_cast<QLineEdit*>(o);
        if (!le) return false;
        if (e->type() == QEvent::MouseButtonRelease) {
            // The click that brought the focus in is over (the press placed
            // the cursor): a date, number or code, or a value the program put
            // in as the editor was entered, is selected whole, so that what
            // the user types replaces it. A drag that selected part stays.
            if (!le->property(kCliqueDeEntrada).toBool()) return false;
            le->setProperty(kCliqueDeEntrada, false);
            const bool preenchido = le->text() != le->property(kTextoAoEntrar).toString()
                                    || le->property(kPreenchidoAoEntrar).toBool();
            le->setProperty(kPreenchidoAoEntrar, false);
            const bool parteSelecionada = le->hasSelectedText() && le->selectedText() != le->text();
            if ((le->property(kSelecionarNoClique).toBool() || preenchido) && !parteSelecionada && !le->isModified()
                && !le->isReadOnly() && le->hasFocus()) {
                le->selectAll();
                // Again once the release is handled: a press inside a
                // selection (the value selected as it was entered) lets the
                // editor drop the selection on the release.
                QPointer<QLineEdit> p(le);
                QTimer::singleShot(0, le, [p] {
                    if (p && p->hasFocus() && !p->isModified()) p->selectAll();
                });
            }
            return false;
        }
        if (e->type() == QEvent::MouseButtonPress) {
            // A click in an editor that already has the focus, entered by
            // the keyboard or the form and not typed into or moved in since,
            // selects it as the click that brings the focus in would; once
            // the user typed or moved the cursor, a click places it.
            if (!le->hasFocus() || !le->property(kIntocado).toBool() || le->property(kCliqueDeEntrada).toBool())
                return false;
            le->setProperty(kIntocado, false);
            if (le->isModified() || le->isReadOnly()) return false;
            le->setProperty(kCliqueDeEntrada, true);
            le->setProperty(kTextoAoEntrar, le->text());
            return false;
        }
        if (e->type() == QEvent::KeyPress) {
            le->setProperty(kIntocado, false);
            return false;
        }
        if (e->type() == QEvent::FocusOut) {
            le->setProperty(kCliqueDeEntrada, false);
            le->setProperty(kPreenchidoAoEntrar, false);
            le->setProperty(kIntocado, false);
            return false;
        }
        if (e->type() != QEvent::FocusIn) return false;
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(e)->reason();
        if (le->isModified() || le->isReadOnly()) return false;
        if (motivo != Qt::MouseFocusReason && motivo != Qt::PopupFocusReason) le->setProperty(kIntocado, true);
        if (motivo == Qt::MouseFocusReason) {
            le->setProperty(kCliqueDeEntrada, true);
            le->setProperty(kTextoAoEntrar, le->text());
            return false;
        }
        // A text the user typed (not yet read back by the form) stays as it
        // is; the calendar's choice keeps the cursor where it was.
        if (motivo == Qt::PopupFocusReason) return false;
        le->selectAll();
        // Again once the entry is handled: a form that shows the value anew
        // as the editor is entered does not leave it unselected.
        QPointer<QLineEdit> p(le);
        QTimer::singleShot(0, le, [p] {
            if (p && p->hasFocus() && !p->isModified()) p->selectAll();
        });
        return false;
    }
};

// The wheel over a choice, date or number the user is not in scrolls the
// form around it, never changing its value: such widgets take the focus
// from a click or the keyboard only, and pass on a wheel while unfocused.
class TnRodaComFoco : public QObject {
public:
    using QObject::QObject;
    static bool ehEscolha(QObject* o) { return qobject_cast<QComboBox*>(o) || qobject_cast<QAbstractSpinBox*>(o); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Polish && ehEscolha(o)) {
            auto* w = static_cast<QWidget*>(o);
            if (w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (e->type() != QEvent::Wheel || !ehEscolha(o)) return false;
        auto* w = static_cast<QWidget*>(o);
        const QWidget* foco = QApplication::focusWidget();
        if (foco && (foco == w || w->isAncestorOf(foco))) return false;
        // Not taken here: the widgets under it (the form's scroll area) get it.
        e->ignore();
        return true;
    }
};
} // namespace

void nSelecionarAoEntrar(QLineEdit* editor, bool tambemNoClique)
{
    static TnSelecaoAoEntrar* filtro = new TnSelecaoAoEntrar(qApp);
    nRodaSomenteComFoco();
    if (!editor) return;
    editor->installEventFilter(filtro);
    if (tambemNoClique) editor->setProperty(kSelecionarNoClique, true);
}

// A grid that never scrolls sideways keeps no room for the bar.
void nTresLinhasAoMenos(QTableView* grade)
{
    if (!grade) return;
    const int altura = grade->horizontalHeader()->sizeHint().height() + 3 * grade->verticalHeader()->defaultSectionSize()
                       + (grade->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                              ? 0 : grade->horizontalScrollBar()->sizeHint().height())
                       + 2 * grade->frameWidth();
    grade->setMinimumHeight(std::max(grade->minimumHeight(), altura));
}

void nPreenchidoAoEntrar(QLineEdit* editor)
{
    if (!editor) return;
    editor->setProperty(kPreenchidoAoEntrar, true);
    if (editor->hasFocus() && !editor->isModified()) editor->selectAll();
}

void nRodaSomenteComFoco()
{
    static TnRodaComFoco* filtro = nullptr;
    if (filtro || !qApp) return;
    filtro = new TnRodaComFoco(qApp);
    qApp->installEventFilter(filtro);
}

void nFocarRecusado(QWidget* editor)
{
    if (!editor) return;
    focarSelecionando(editor);
    QPointer<QWidget> w(editor);
    QTimer::singleShot(0, editor, [w] {
        if (w) focarSelecionando(w);
    });
}

// ------------------------------------------------------------- date editors

TnDateEdit::TnDateEdit(QWidget* parent) : QLineEdit(parent)
{
    // What is typed stays as typed: a letter is never dropped on the way
    // (a text that is no date is refused by its reader).
    setMaxLength(10);
    setPlaceholderText(QStringLiteral("dd/mm/aaaa"));
    setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 48);
    m_calendario = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    m_calendario->setObjectName(QStringLiteral("actCalendario"));
    m_calendario->setToolTip(QStringLiteral("Calendário (Alt+Seta para baixo)"));
    connect(m_calendario, &QAction::triggered, this, &TnDateEdit::AbrirCalendario);
    connect(this, &QLineEdit::editingFinished, this, &TnDateEdit::aoTerminar);
}

QVariant TnDateEdit::Valor() const
{
    const QDate d = StrToDateBR(text());
    return d.isValid() ? QVariant(d) : QVariant();
}

bool TnDateEdit::Vazio() const { return text().trimmed().isEmpty(); }
bool TnDateEdit::Valido() const { return Vazio() || StrToDateBR(text()).isValid(); }

void TnDateEdit::SetValor(const QVariant& v)
{
    const QDate d = nulo(v) ? QDate() : (v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate());
    const QString t = FormatarData(d);
    const bool mudou = t != text() || t != m_ultimo;
    setText(t);
    m_ultimo = t;
    if (mudou) emit ValorAlterado();
}

void TnDateEdit::aoTerminar()
{
    if (text() == m_ultimo) return;
    m_ultimo = text();
    emit ValorAlterado();
}

void TnDateEdit::AbrirCalendario()
{
    const QDate atual = StrToDateBR(text());
    abrirCalendario(this, atual.isValid() ? atual : Date(), [this](const QDate& d) { SetValor(d); });
}

void TnDateEdit::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier)) || e->key() == Qt::Key_F4) {
        AbrirCalendario();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

TnDateTimeEdit::TnDateTimeEdit(QWidget* parent) : QLineEdit(parent)
{
    setMaxLength(19);
    setPlaceholderText(QStringLiteral("dd/mm/aaaa hh:mm"));
    setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000 00:00:000")) + 48);
    m_calendario = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    m_calendario->setObjectName(QStringLiteral("actCalendario"));
    m_calendario->setToolTip(QStringLiteral("Calendário (Alt+Seta para baixo)"));
    connect(m_calendario, &QAction::triggered, this, &TnDateTimeEdit::AbrirCalendario);
    connect(this, &QLineEdit::editingFinished, this, &TnDateTimeEdit::aoTerminar);
}

QVariant TnDateTimeEdit::Valor() const
{
    const QDateTime d = StrToDateTimeBR(text());
    return d.isValid() ? QVariant(d) : QVariant();
}

bool TnDateTimeEdit::Vazio() const { return text().trimmed().isEmpty(); }
bool TnDateTimeEdit::Valido() const { return Vazio() || StrToDateTimeBR(text()).isValid(); }

void TnDateTimeEdit::SetValor(const QVariant& v)
{
    const QDateTime d = nulo(v) ? QDateTime()
                      : v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
    const QString t = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
    const bool mudou = t != text() || t != m_ultimo;
    setText(t);
    m_ultimo = t;
    if (mudou) emit ValorAlterado();
}

void TnDateTimeEdit::aoTerminar()
{
    if (text() == m_ultimo) return;
    m_ultimo = text();
    emit ValorAlterado();
}

void TnDateTimeEdit::AbrirCalendario()
{
    const QDateTime atual = StrToDateTimeBR(text());
    abrirCalendario(this, atual.isValid() ? atual.date() : Date(), [this](const QDate& d) {
        const QDateTime antes = StrToDateTimeBR(text());
        SetValor(QDateTime(d, antes.isValid() ? antes.time() : QTime(0, 0)));
    });
}

void TnDateTimeEdit::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier)) || e->key() == Qt::Key_F4) {
        AbrirCalendario();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// ------------------------------------------------------------- TnEditorCampo

TnEditorCampo::TnEditorCampo(TnField* campo, QObject* parent)
    : QObject(parent), m_campo(campo), m_cfg(nConfigCampo(campo))
{
}

void TnEditorCampo::SetHabilitado(bool v)
{
    if (QWidget* w = Controle()) w->setEnabled(v);
}

bool TnEditorCampo::Modificado() const
{
    try {
        return !nValoresIguais(m_campo, Valor(), m_campo->Value());
    } catch (const EnException&) {
        return true; // an invalid text differs from any value
    }
}

// --------------------------------------------------------------- link editor

TnEditorLink::TnEditorLink(TnField* campo, QWidget* pai)
    : TnEditorCampo(campo, pai), m_caixa(new QWidget(pai))
{
    auto* lay = new QHBoxLayout(m_caixa);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    m_caixa->setObjectName(QStringLiteral("lnk") + campo->FieldName());
    m_codigo = new QLineEdit(m_caixa);
    m_codigo->setObjectName(QStringLiteral("edt") + campo->FieldName());
    m_codigo->setMaximumWidth(110);
    // A code that is no number is refused naming the field when the editor
    // is left, with every character typed.
    if (campo->OnSetText) {
        if (campo->TamanhoTextoDigitado > 0) m_codigo->setMaxLength(campo->TamanhoTextoDigitado);
    } else if (ehInteiro(campo->DataType()))
        m_codigo->setMaxLength(20);
    else if (campo->DataType() == TnFieldType::String && campo->Size() > 0)
        m_codigo->setMaxLength(campo->Size());
    m_botao = new QToolButton(m_caixa);
    m_botao->setObjectName(QStringLiteral("btn") + campo->FieldName());
    m_botao->setText(QStringLiteral("..."));
    m_botao->setToolTip(QStringLiteral("Pesquisar"));
    // A lookup class not built (not registered) is not offered.
    m_botao->setVisible(!m_cfg.LinkClasse.isEmpty() && nClasseRegistrada(m_cfg.LinkClasse));
    m_descricao = new QLabel(m_caixa);
    m_descricao->setObjectName(QStringLiteral("lblDescr") + campo->FieldName());
    lay->addWidget(m_codigo);
    lay->addWidget(m_botao);
    lay->addWidget(m_descricao, 1);
    QObject::connect(m_codigo, &QLineEdit::editingFinished, this, [this] { if (Modificado()) avisar(); });
    QObject::connect(m_codigo, &QLineEdit::textEdited, this, [this] { digitado(); });
    QObject::connect(m_botao, &QToolButton::clicked, this, [this] { Pesquisar(); });
}

QWidget* TnEditorLink::Foco() const { return m_codigo; }

void TnEditorLink::Ler()
{
    Lendo l(this);
    // A code with a display mask shows it ("001"); it reads back the same.
    const bool mascara = ehInteiro(m_campo->DataType()) && !m_cfg.Mascara.isEmpty();
    m_codigo->setText(m_campo->IsNull() ? QString()
                      : mascara ? nTextoExibicao(m_campo, m_campo->Value()) : textoBruto(m_campo->Value()));
    AtualizarDescricao();
}

QVariant TnEditorLink::Valor() const
{
    if (!TextoLivre()) return nTextoParaValor(m_campo, m_codigo->text());
    // Text that is no code (a name, a document) differs from any stored value.
    try {
        return nTextoParaValor(m_campo, m_codigo->text());
    } catch (const EnException&) {
        return m_codigo->text();
    }
}

bool TnEditorLink::TextoLivre() const { return bool(m_campo->OnSetText); }

QString TnEditorLink::TextoDigitado() const { return m_codigo->text().trimmed(); }

void TnEditorLink::SetHabilitado(bool v)
{
    m_codigo->setEnabled(v);
    m_botao->setEnabled(v);
}

void TnEditorLink::AtualizarDescricao()
{
    QVariant v;
    try { v = Valor(); } catch (const EnException&) {}
    m_descricao->setText(nDescricaoLink(m_cfg, m_campo->FieldName(), v));
}

bool TnEditorLink::Pesquisar()
{
    if (m_cfg.LinkClasse.isEmpty() || !m_botao->isEnabled()) return false;
    QVariant v;
    if (!EscolherNaConsulta(m_cfg.LinkClasse, chaveLink(m_cfg, m_campo->FieldName()), Filtro(), v)) return false;
    {
        Lendo l(this);
        m_codigo->setText(textoBruto(v));
    }
    AtualizarDescricao();
    if (Modificado()) avisar();
    return true;
}

void TnEditorLink::VerificarCodigo(const QVariant& codigo) const
{
    // A key field names the record itself (a new code is typed there).
    if (nulo(codigo) || !m_campo->Definicao.VerificarLink || m_cfg.LinkTabela.isEmpty() || m_campo->InKey) return;
    if (QString(m_cfg.LinkKeyFields).replace(u',', u';').split(u';', Qt::SkipEmptyParts).size() > 1) return;
    const QString chave = chaveLink(m_cfg, m_campo->FieldName());
    if (!identificadorValido(m_cfg.LinkTabela) || !identificadorValido(chave)) return;
    try {
        if (PegarTemRegistro(m_cfg.LinkTabela, TnCondicao(chave + QStringLiteral(" = ?"), {TnDMConexao::ParaBind(codigo)})))
            return;
    } catch (const EnDatabaseError&) {
        return; // a link the table cannot answer (as for its description) is not refused
    }
    throw EnField(m_campo->FieldName(), QStringLiteral("Código %1 não cadastrado para o campo '%2'.")
                                            .arg(textoBruto(codigo), m_cfg.Caption));
}

TnCondicao TnEditorLink::Filtro() const { return TnCondicao(m_cfg.LinkFiltro).E(m_filtroAcrescentado); }

void TnEditorLink::AcrescentarFiltro(const TnCondicao& filtro) { m_filtroAcrescentado = m_filtroAcrescentado.E(filtro); }

// ------------------------------------------------------------------ factory

TnEditorCampo* nCriarEditorCampo(TnField* campo, QWidget* pai)
{
    const TnFieldType t = campo->DataType();
    if (t == TnFieldType::Blob) return nullptr;
    const TnConfigCampo cfg = nConfigCampo(campo);
    const QString tc = campo->Definicao.TipoControle;
    TnEditorCampo* e = nullptr;
    if (!cfg.NomesValores.isEmpty()) e = new TnEditorCombo(campo, pai);
    else if (cfg.EhLink()) e = new TnEditorLink(campo, pai);
    else if (t == TnFieldType::Date || t == TnFieldType::DateTime
             || (tc.compare(QLatin1String("ntcActData"), Qt::CaseInsensitive) == 0 && t != TnFieldType::String))
        e = new TnEditorData(campo, pai);
    else if (t == TnFieldType::Memo || tc.compare(QLatin1String("ntcMemo"), Qt::CaseInsensitive) == 0)
        e = new TnEditorMemo(campo, pai);
    else if (t == TnFieldType::Boolean) e = new TnEditorBooleano(campo, pai);
    else e = new TnEditorTexto(campo, pai);
    QWidget* w = e->Controle();
    // Dates, numbers and codes are taken whole on a click too; a text
    // (a name, an address) takes the cursor where the click fell.
    const bool numero = ehInteiro(t) || t == TnFieldType::Decimal || t == TnFieldType::Float;
    const bool inteiro = !!dynamic_cast<TnEditorData*>(e) || dynamic_cast<TnEditorLink*>(e) || numero;
    if (auto* le = qobject_cast<QLineEdit*>(e->Foco())) nSelecionarAoEntrar(le, inteiro);
    if (w->objectName().isEmpty()) w->setObjectName(QStringLiteral("edt") + campo->FieldName());
    if (!campo->Definicao.Hint.isEmpty()) w->setToolTip(campo->Definicao.Hint);
    return e;
}

void SetEscolhaConsulta(TnEscolhaConsulta f) { escolhaConsulta() = std::move(f); }

bool EscolherNaConsulta(const QString& className, const QString& campo, const TnCondicao& filtro, QVariant& valor)
{
    return escolhaConsulta() ? escolhaConsulta()(className, campo, filtro, valor) : false;
}

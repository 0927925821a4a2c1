#pragma once
// Editors of the generated forms: one widget per field, chosen by the
// field's kind and definition, reading the field's value and giving back the
// value typed by the user.
#include "core/nGlobal.h"
#include "data/nSQLDataSet.h"
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>

class QLabel;
class QLineEdit;
class QComboBox;
class QPlainTextEdit;
class QToolButton;
class QCheckBox;
class QTableView;
class TnField;

// The editor settings of a field: its own definition, completed by its
// data-dictionary entry where the field leaves a setting empty.
struct NFW_UI_EXPORT TnConfigCampo {
    QString Caption;
    QStringList NomesValores;
    QString Mascara;         // display format of numbers and dates
    QString LinkClasse;
    QString LinkKeyFields;
    QString LinkTabela;
    QString LinkDescricao;
    QString LinkFiltro;      // condition the lookup's rows must meet
    bool EhLink() const { return !LinkClasse.isEmpty() || (!LinkTabela.isEmpty() && !LinkDescricao.isEmpty()); }
};
NFW_UI_EXPORT TnConfigCampo nConfigCampo(const TnField* f);

// Text shown for a value in an editor: the one display of data/nDicionario.h
// (TextoExibicao), as on the field's DisplayText and the grids.
NFW_UI_EXPORT QString nTextoExibicao(const TnField* f, const QVariant& v);
// A typed text as a value of the field's type (empty text: null). Numbers go
// through the field's converter (decimals in the user's notation, see
// Decimal::fromTyped; blank text in a required decimal field refused).
// Raises EnField naming the field when the text is not a value of that type.
NFW_UI_EXPORT QVariant nTextoParaValor(const TnField* f, const QString& texto);
// True when two values are the same value of the field.
NFW_UI_EXPORT bool nValoresIguais(const TnField* f, const QVariant& a, const QVariant& b);
// Description of a linked code read from the linked table (empty when the
// field is no link with a table and description, or the code has no row).
NFW_UI_EXPORT QString nDescricaoLink(const TnConfigCampo& cfg, const QString& campo, const QVariant& codigo);

// After a refusal (a number, date or choice not taken): the editor takes the
// focus back with its whole text selected, so that what the user types next
// replaces it. Done at once and again when the events under way are over (a
// message box closed, the focus moving on from the editor left).
NFW_UI_EXPORT void nFocarRecusado(QWidget* editor);

// A value the program put in the editor (a proposed number, a default) is
// selected when the editor takes the focus from the keyboard or the form,
// so that what the user types replaces it instead of joining it ("1" and a
// typed "1" are not "11"). A click selects it too (once the click is over,
// unless it dragged a selection) when `tambemNoClique` (dates, numbers and
// codes) or when the program filled the editor as it was entered; else a
// click places the cursor. Text the user typed and the form has not read
// back yet is left as it is. Installs nRodaSomenteComFoco as well.
NFW_UI_EXPORT void nSelecionarAoEntrar(QLineEdit* editor, bool tambemNoClique = false);

// The program filled the editor as it was entered (a proposal made on
// entering the field): its value is selected, and so it is once the click
// that entered it is over, so that typing replaces it, never joins it.
NFW_UI_EXPORT void nPreenchidoAoEntrar(QLineEdit* editor);

// Once for the program: the wheel changes a choice (combo box) or a spin
// box only while it has the focus; over one without it the wheel goes to
// the form under it (its scroll area scrolls), and the wheel never gives
// such a widget the focus.
NFW_UI_EXPORT void nRodaSomenteComFoco();

// A grid is never shorter than its captions and three rows (with room for
// its horizontal scroll bar).
NFW_UI_EXPORT void nTresLinhasAoMenos(QTableView* grade);

// Date editor: the date is typed as text ("01/11/2026", "1/11/2026" or
// "01112026") or chosen in a calendar (the button at its right, Alt+Down or
// F4). The text is read by the one parser of typed dates (StrToDateBR): a
// text that is no date stays as typed and is refused by whoever reads it,
// never moved to a nearby day. Empty text is no date.
class NFW_UI_EXPORT TnDateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TnDateEdit(QWidget* parent = nullptr);
    // The date typed (QDate), or null when the text is empty or no date.
    QVariant Valor() const;
    void SetValor(const QVariant& v);
    bool Vazio() const;
    // False when the text is neither empty nor a date.
    bool Valido() const;
    // The calendar's button.
    QAction* AcaoCalendario() const { return m_calendario; }
    // Opens the calendar on the date typed (today when none); a date chosen
    // there takes the editor's place.
    void AbrirCalendario();
signals:
    // The value changed: by SetValor, a choice in the calendar, or text
    // typed and left (also a text that is no date, for its reader to refuse).
    void ValorAlterado();
protected:
    void keyPressEvent(QKeyEvent* e) override;
private:
    void aoTerminar();
    QAction* m_calendario;
    QString m_ultimo;
};

// Date and time editor (DATETIME fields), typed like TnDateEdit: the date
// ("01/11/2026", "1/11/2026" or "01112026"), then optionally a blank and the
// time ("10:30" or "10:30:15"; none: midnight), read by the one parser of
// typed dates and times (StrToDateTimeBR). A text that is no date and time
// stays as typed and is refused by whoever reads it; nothing is ever put in
// by the editor itself. Empty text is no value. The calendar (the button at
// its right, Alt+Down or F4) sets the date and keeps the time typed.
class NFW_UI_EXPORT TnDateTimeEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TnDateTimeEdit(QWidget* parent = nullptr);
    // The date and time typed (QDateTime), or null when the text is empty
    // or no date and time.
    QVariant Valor() const;
    void SetValor(const QVariant& v);
    bool Vazio() const;
    // False when the text is neither empty nor a date and time.
    bool Valido() const;
    QAction* AcaoCalendario() const { return m_calendario; }
    void AbrirCalendario();
signals:
    // The value changed: by SetValor, a choice in the calendar, or text
    // typed and left.
    void ValorAlterado();
protected:
    void keyPressEvent(QKeyEvent* e) override;
private:
    void aoTerminar();
    QAction* m_calendario;
    QString m_ultimo;
};

// Editor of one field.
class NFW_UI_EXPORT TnEditorCampo : public QObject {
    Q_OBJECT
public:
    TnEditorCampo(TnField* campo, QObject* parent);
    TnField* Campo() const { return m_campo; }
    const TnConfigCampo& Config() const { return m_cfg; }
    // The widget placed on the form (a container for composite editors).
    virtual QWidget* Controle() const = 0;
    // The widget that takes the focus.
    virtual QWidget* Foco() const { return Controle(); }
    // Shows the field's current value (without raising Alterado).
    virtual void Ler() = 0;
    // The value in the editor, converted to the field's type.
    virtual QVariant Valor() const = 0;
    virtual void SetHabilitado(bool v);
    // True when the editor holds a value other than the field's.
    bool Modificado() const;

    QLabel* Rotulo = nullptr;
    QLabel* Separador = nullptr;

signals:
    // The user changed the value.
    void Alterado(TnEditorCampo* editor);
    // The user is typing in the editor (the value is written when the editor
    // is left); the form's Gravar is enabled at once.
    void Digitado(TnEditorCampo* editor);

protected:
    void avisar() { if (!m_lendo) emit Alterado(this); }
    void digitado() { if (!m_lendo) emit Digitado(this); }
    struct Lendo {
        explicit Lendo(TnEditorCampo* e) : m_e(e), m_antes(e->m_lendo) { e->m_lendo = true; }
        ~Lendo() { m_e->m_lendo = m_antes; }
        TnEditorCampo* m_e;
        bool m_antes;
    };
    TnField* m_campo;
    TnConfigCampo m_cfg;
    bool m_lendo = false;
};

// Creates the editor of a field by its kind: combo box for value lists, link
// editor for links, date editors, memo, check box, line edits for text and
// numbers. Null for fields no editor shows (blobs).
NFW_UI_EXPORT TnEditorCampo* nCriarEditorCampo(TnField* campo, QWidget* pai);

// Link editor: the code, a button that opens the lookup view named by the
// field's LinkClasse, and the linked description.
class NFW_UI_EXPORT TnEditorLink : public TnEditorCampo {
    Q_OBJECT
public:
    TnEditorLink(TnField* campo, QWidget* pai);
    QWidget* Controle() const override { return m_caixa; }
    QWidget* Foco() const override;
    void Ler() override;
    QVariant Valor() const override;
    void SetHabilitado(bool v) override;
    QLineEdit* Codigo() const { return m_codigo; }
    QToolButton* Botao() const { return m_botao; }
    QLabel* Descricao() const { return m_descricao; }
    // The field takes the typed text through its OnSetText (see TnField):
    // the form hands it TextoDigitado() instead of Valor().
    bool TextoLivre() const;
    QString TextoDigitado() const;
    // Opens the lookup view; on a choice puts its key in the editor and
    // raises Alterado. Returns whether a value was chosen.
    bool Pesquisar();
    void AtualizarDescricao();
    // A code typed must exist in the linked table: raises EnField naming the
    // field and the code when it does not. Nothing is checked for a null
    // code, a key field of the record, a link without a table or with a key
    // of several columns, or a field whose definition says VerificarLink
    // false (its unit checks it).
    void VerificarCodigo(const QVariant& codigo) const;
    // The condition the lookup's rows must meet: the field's LinkFiltro and
    // what the form added (AcrescentarFiltro), joined with " and ".
    TnCondicao Filtro() const;
    void AcrescentarFiltro(const TnCondicao& filtro);
private:
    TnCondicao m_filtroAcrescentado;
    QWidget* m_caixa;
    QLineEdit* m_codigo;
    QToolButton* m_botao;
    QLabel* m_descricao;
};

// Lookup chooser used by link editors: opens the consult view `className`
// modally, listing only the rows that meet `filtro`; when the user chooses a
// row, `valor` takes its field `campo`. Installed by framework/ui's forms
// (nFormularios); replaceable in tests.
using TnEscolhaConsulta = std::function<bool(const QString& className, const QString& campo,
                                             const TnCondicao& filtro, QVariant& valor)>;
NFW_UI_EXPORT void SetEscolhaConsulta(TnEscolhaConsulta f);
NFW_UI_EXPORT bool EscolherNaConsulta(const QString& className, const QString& campo, const TnCondicao& filtro,
                                   QVariant& valor);

#pragma once
// Typed field of a client dataset with its display and editing properties.
#include "core/nGlobal.h"
#include "core/Decimal.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QDate>
#include <QDateTime>
#include <functional>

class TnClientDataSet;

enum class TnFieldType {
    String,     // VARCHAR/CHAR (Size = length; FixedChar for CHAR)
    Smallint,
    Integer,
    Largeint,
    Decimal,    // NUMERIC(Precision, Size): read and written as Decimal
    Float,
    Date,
    DateTime,
    Memo,
    Blob,
    Boolean,
};

NFW_EXPORT TnFieldType TnFieldTypeFromName(const QString& name, bool* ok = nullptr); // "string","smallint",...
NFW_EXPORT QString TnFieldTypeName(TnFieldType t);

// The framework's field definition: editor and dictionary settings.
struct NFW_EXPORT TnDefinicao {
    QString Hint;
    QString Dicionario;
    QStringList DicListaProperty;
    QString CaptionSeparador;
    QString LinkKeyFields;       // linked registration's key ("CODIGOESCRIT")
    QString LinkClasse;          // registration/lookup view opened by the link editor
    QString LinkDescricao;       // column of the linked table shown beside the code
    QString LinkTabela;          // table of the linked registration
    QString LinkFiltro;          // condition the lookup's rows must meet (SQL on its columns)
    bool AutoIncrementar = false;
    QString CharCase;            // "upper", "lower" or empty
    QStringList NomesValores;    // "Caption=value"
    QString TipoControle;        // ntcComboBox, ntcActData, ntcMemo ...
    bool Enabled = true;
    bool Importar = true;
    int MaxLength = 0;
    int DisplayWidth = 0;
    // A secret: typed masked with this character, and shown as eight of them
    // whatever the value (the value itself never reaches a screen).
    QString PasswordChar;
    // A code typed in the link editor must exist in LinkTabela; false where
    // the unit checks the field with a message of its own.
    bool VerificarLink = true;

    // Captions and values of NomesValores.
    QStringList Captions() const;
    QStringList Valores() const;
    // Caption of a stored value ("" when not listed).
    QString CaptionDoValor(const QString& valor) const;
};

class NFW_EXPORT TnField {
public:
    TnField(TnClientDataSet* ds, const QString& fieldName, TnFieldType type, int size = 0, int precision = 0);

    TnClientDataSet* DataSet() const { return m_ds; }
    const QString& FieldName() const { return m_fieldName; }
    TnFieldType DataType() const { return m_type; }
    int Size() const { return m_size; }            // text length, or decimal scale
    int Precision() const { return m_precision; }
    int Index() const { return m_index; }

    // Properties (from the form resource or set by code).
    QString DisplayLabel;      // empty: the field name
    QString DisplayFormat;     // "#,##0.00", "dd/mm/yyyy" ...
    QString EditMask;
    QString DefaultExpression; // literal default: "1", "'0'", "0"
    bool Required = false;
    bool Visible = true;
    bool ReadOnly = false;     // not editable on forms (Enabled false)
    bool FixedChar = false;
    bool InKey = false;        // part of the key used to write changes back
    bool Calculated = false;   // computed by code: never read from or written to the table
    bool InUpdate = true;      // written back by the provider (false: joined/lookup columns)
    // Used, with its original value, to find the row an update or delete
    // writes, so that a change another desktop made meanwhile is noticed
    // (the resource's "InWhere": false leaves a column out).
    bool InWhere = true;
    TnDefinicao Definicao;

    QString Caption() const { return DisplayLabel.isEmpty() ? m_fieldName : DisplayLabel; }
    // Field state switches of the registrations (kept on the field so forms and
    // tests read them back).
    bool Enabled() const { return !ReadOnly && Definicao.Enabled; }

    // Current value of the current record (new value while editing).
    QVariant Value() const;
    void SetValue(const QVariant& v);
    void SetValue(QVariant&& v);
    // Value before the pending change of this record (null for an insert).
    QVariant OldValue() const;
    QVariant NewValue() const { return Value(); }
    bool IsNull() const;
    void Clear() { SetValue(QVariant()); }

    QString AsString() const;          // dates dd/MM/yyyy, decimals "1234.56" (stored notation)
    int AsInteger() const;             // 0 for null
    qint64 AsLargeInt() const;
    Decimal AsDecimal() const;         // 0 for null; rounded to the field's scale
    double AsFloat() const;
    QDate AsDate() const;
    QDateTime AsDateTime() const;
    bool AsBoolean() const;
    // Text as a user types it (see Converter: decimals "1.234,56"); stored
    // text ("1234.56") enters as SetAsDecimal(Decimal::fromStored(...)).
    void SetAsString(const QString& v);
    void SetAsInteger(int v) { SetValue(v); }
    void SetAsDecimal(const Decimal& v) { SetValue(QVariant::fromValue(v)); }
    void SetAsFloat(double v) { SetValue(v); }
    void SetAsDate(const QDate& v) { SetValue(v); }
    void SetAsDateTime(const QDateTime& v) { SetValue(v); }

    // How a value with more decimals than the field keeps is brought to
    // them (decimal and integer fields): rounded half away from zero, or
    // refused (bank and web-service answers).
    TnArredondamento Arredondamento = TnArredondamento::MetadeLongeDoZero;

    // Text shown on forms and grids (TextoExibicao of data/nDicionario.h:
    // value lists, display format, the dictionary entry's settings).
    QString DisplayText() const;
    // When set, the text forms and grids show for a value (a field whose
    // values are shown otherwise than stored, such as a text with secrets).
    std::function<QString(const QVariant&)> OnGetText;
    // When set, the text a user types in the field's editor is handed here
    // as typed (a code, a name or a document number) instead of being
    // converted to the field's type: the handler sets the value or raises
    // EnField. TamanhoTextoDigitado, when above 0, limits that text.
    std::function<void(TnField&, const QString&)> OnSetText;
    int TamanhoTextoDigitado = 0;

    // Converts a value set by code or typed by a user (SetValue, SetAsString,
    // editors, grids) to this field's type:
    // - decimals: a Decimal at the field's scale, from Decimal, integers,
    //   doubles or text in the user's notation (Decimal::fromTyped: "1.234,56",
    //   "1,5"; "1,234.56" refused); blank text is null, or refused when the
    //   field is Required. Extra decimals are rounded or refused as
    //   Arredondamento (or `modo`) says. A value with more integer digits
    //   than NUMERIC(Precision, Size) holds is refused, and so, on SQLite,
    //   is a value of a field the dataset writes that would not come back
    //   exactly (TnDMConexao::GuardaExato);
    // - int for Smallint/Integer, qlonglong for Largeint (decimal text and
    //   values rounded to units as the mode says);
    // - QDate and QDateTime (from themselves or from "yyyy-MM-dd[ HH:mm:ss]"
    //   / "dd/MM/yyyy" text);
    // - text (trailing blanks cut for FixedChar; upper or lower case when
    //   Definicao.CharCase says so).
    // Invalid/null and empty text give null. Every refusal raises EnField
    // naming the field.
    QVariant Converter(const QVariant& v) const;
    QVariant Converter(const QVariant& v, TnArredondamento modo) const;
    // A text as Converter takes it, an empty one giving null (never
    // refused); a text field that keeps texts as they come takes it with no
    // conversion.
    QVariant ConverterTexto(const QString& s) const;
    // Converts a value read from the database, or a literal of a form
    // resource (defaults, value lists): text is stored text
    // (Decimal::fromStored: "1234.56"), extra decimals are rounded half away
    // from zero (the binary noise of an SQLite REAL), and nothing is refused
    // for being required, too long or too precise.
    QVariant ConverterArmazenado(const QVariant& v) const;
    // Decimals of a Decimal field's values: Size when Precision or Size is
    // given, -1 (not rounded) when neither is; -1 for the other types.
    int CasasDecimais() const
    {
        if (m_type != TnFieldType::Decimal) return -1;
        return (m_precision > 0 || m_size > 0) ? m_size : -1;
    }

    // ---- internals: conversions of a value held in this field's type (the
    // As... accessors and the delta records use them).
    QString nTexto(const QVariant& v) const;
    qint64 nInteiro(const QVariant& v) const;
    Decimal nDecimal(const QVariant& v) const;
    double nFloat(const QVariant& v) const;
    QDate nData(const QVariant& v) const;
    QDateTime nDataHora(const QVariant& v) const;
    bool nBooleano(const QVariant& v) const;

    void nSetIndex(int i) { m_index = i; }
    // The value is what this field keeps as it comes (Converter returns it
    // unchanged): of the field's type with nothing to cut, round, change the
    // case of or refuse, or the null value (invalid).
    bool nGuardaComoVem(const QVariant& v) const;
private:
    QVariant converter(const QVariant& v, TnArredondamento modo, bool armazenado) const;
    bool guardaTextoComoVem() const
    {
        return (m_type == TnFieldType::String || m_type == TnFieldType::Memo) && !FixedChar && Definicao.CharCase.isEmpty();
    }
    // The value where the row keeps it (a null one outside a dataset).
    const QVariant& valorGuardado() const;
    Decimal ajustarCasas(const Decimal& d, int casas, TnArredondamento modo, const QVariant& original) const;
    void verificarGuardavel(const Decimal& d) const;
    TnClientDataSet* m_ds;
    QString m_fieldName;
    TnFieldType m_type;
    int m_size;
    int m_precision;
    int m_index = -1;
};

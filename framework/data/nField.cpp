#include "data/nField.h"
#include "data/nClientDataSet.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"

#include <QTime>
#include <cmath>
#include <limits>

// ------------------------------------------------------------------ type names

namespace {

struct NomeTipo { const char* nome; TnFieldType tipo; };

// The first name of each type is the one TnFieldTypeName gives.
const NomeTipo kNomesTipos[] = {
    {"string", TnFieldType::String},     {"smallint", TnFieldType::Smallint},
    {"integer", TnFieldType::Integer},   {"largeint", TnFieldType::Largeint},
    {"decimal", TnFieldType::Decimal},   {"float", TnFieldType::Float},
    {"date", TnFieldType::Date},         {"datetime", TnFieldType::DateTime},
    {"memo", TnFieldType::Memo},         {"blob", TnFieldType::Blob},
    {"boolean", TnFieldType::Boolean},
    // other spellings found in form resources and DDL
    {"varchar", TnFieldType::String},    {"char", TnFieldType::String},
    {"widestring", TnFieldType::String}, {"text", TnFieldType::String},
    {"int", TnFieldType::Integer},       {"bigint", TnFieldType::Largeint},
    {"numeric", TnFieldType::Decimal},   {"bcd", TnFieldType::Decimal},
    {"fmtbcd", TnFieldType::Decimal},    {"currency", TnFieldType::Decimal},
    {"double", TnFieldType::Float},      {"timestamp", TnFieldType::DateTime},
    {"bool", TnFieldType::Boolean},
};

bool ehNulo(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool ehInteiroNativo(int t)
{
    switch (t) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool ehDecimal(const QVariant& v) { return v.metaType() == QMetaType::fromType<Decimal>(); }

// Decimal text with '.' or ',' as the decimal point ("1234.56", "1.234,56",
// "12,5").
bool textoParaDecimal(const QString& texto, int casas, Decimal& saida)
{
    const QString t = texto.trimmed();
    bool ok = false;
    if (t.contains(u',')) {
        saida = Decimal::fromStringBR(t, &ok);
    } else {
        saida = Decimal::fromString(t, &ok);
    }
    if (ok && casas >= 0) saida = saida.round(casas);
    return ok;
}

// Fixed-width digits of an ISO text ("2024" at 0, 4 wide); -1 when any is
// not a digit.
int digitosIso(const QString& t, qsizetype pos, int largura)
{
    int v = 0;
    for (int i = 0; i < largura; ++i) {
        const char16_t c = t[pos + i].unicode();
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// "yyyy-MM-dd" at the start of `t` (dates as SQLite keeps them), read digit
// by digit: a format-string parse costs many times more on every row read.
bool dataIso(const QString& t, QDate& saida)
{
    if (t.size() < 10 || t[4] != u'-' || t[7] != u'-') return false;
    const int a = digitosIso(t, 0, 4), m = digitosIso(t, 5, 2), d = digitosIso(t, 8, 2);
    if (a < 0 || m < 0 || d < 0) return false;
    saida = QDate(a, m, d);
    return saida.isValid();
}

// "yyyy-MM-dd", "yyyy-MM-dd HH:mm[:ss[.zzz]]" (or 'T' between); false for
// anything else (an offset, more fraction digits ...).
bool dataHoraIso(const QString& t, QDateTime& saida)
{
    QDate d;
    if (!dataIso(t, d)) return false;
    if (t.size() == 10) {
        saida = QDateTime(d, QTime(0, 0));
        return true;
    }
    if (t.size() < 16 || (t[10] != u' ' && t[10] != u'T') || t[13] != u':') return false;
    const int h = digitosIso(t, 11, 2), mi = digitosIso(t, 14, 2);
    int s = 0, ms = 0;
    qsizetype pos = 16;
    if (t.size() > pos) {
        if (t[pos] != u':' || t.size() < pos + 3) return false;
        s = digitosIso(t, pos + 1, 2);
        pos += 3;
        if (t.size() > pos) {
            const qsizetype casas = t.size() - pos - 1;
            if (t[pos] != u'.' || casas < 1 || casas > 3) return false;
            ms = digitosIso(t, pos + 1, int(casas));
            for (qsizetype i = casas; i < 3; ++i) ms *= 10;
        }
    }
    if (h < 0 || mi < 0 || s < 0 || ms < 0) return false;
    const QTime hora(h, mi, s, ms);
    if (!hora.isValid()) return false;
    saida = QDateTime(d, hora);
    return true;
}

bool textoParaData(const QString& texto, QDate& saida)
{
    const QString t = texto.trimmed();
    if (t.size() >= 10 && t[4] == u'-') return dataIso(t, saida);
    if (t.contains(u'/')) {
        saida = StrToDateBR(t.section(u' ', 0, 0));
        return saida.isValid();
    }
    return false;
}

bool textoParaDataHora(const QString& texto, QDateTime& saida)
{
    QString t = texto.trimmed();
    if (t.size() >= 10 && t[4] == u'-') {
        if (dataHoraIso(t, saida)) return true;
        // with an offset or a longer fraction
        if (t.size() > 10 && t[10] == u' ') t[10] = u'T';
        saida = QDateTime::fromString(t, Qt::ISODateWithMs);
        return saida.isValid();
    }
    if (t.contains(u'/')) {
        const QDate d = StrToDateBR(t.section(u' ', 0, 0));
        if (!d.isValid()) return false;
        QTime h(0, 0);
        const QString hora = t.section(u' ', 1, 1);
        if (!hora.isEmpty()) {
            h = QTime::fromString(hora, hora.count(u':') == 2 ? QStringLiteral("HH:mm:ss") : QStringLiteral("HH:mm"));
            if (!h.isValid()) return false;
        }
        saida = QDateTime(d, h);
        return true;
    }
    return false;
}

bool textoParaBooleano(const QString& texto, bool& saida)
{
    const QString t = texto.trimmed().toLower();
    if (t == u"1" || t == u"true" || t == u"t" || t == u"s" || t == u"sim" || t == u"y" || t == u"yes") {
        saida = true;
        return true;
    }
    if (t == u"0" || t == u"false" || t == u"f" || t == u"n" || t == u"não" || t == u"nao" || t == u"no") {
        saida = false;
        return true;
    }
    return false;
}

// Delphi date-time format ("dd/mm/yyyy", "dd/mm/yyyy hh:nn") to Qt's.
QString formatoDataQt(const QString& delphi)
{
    QString out;
    bool depoisHora = false;
    for (int i = 0; i < delphi.size();) {
        const QChar c = delphi[i];
        int n = 1;
        while (i + n < delphi.size() && delphi[i + n].toLower() == c.toLower()) ++n;
        const QChar lc = c.toLower();
        if (lc == u'm') {
            out += QString(n, depoisHora ? u'm' : u'M');
            depoisHora = false;
        } else if (lc == u'n') {
            out += QString(n, u'm');
        } else if (lc == u'h') {
            out += QString(n, u'H');
            depoisHora = true;
        } else if (lc == u'd' || lc == u'y' || lc == u's') {
            out += QString(n, lc);
        } else if (lc == u'z') {
            out += QString(n, u'z');
        } else {
            out += QString(n, c);
        }
        i += n;
    }
    return out;
}

} // namespace

TnFieldType TnFieldTypeFromName(const QString& name, bool* ok)
{
    const QString n = name.trimmed().toLower();
    for (const auto& t : kNomesTipos) {
        if (n == QLatin1String(t.nome)) {
            if (ok) *ok = true;
            return t.tipo;
        }
    }
    if (ok) *ok = false;
    return TnFieldType::String;
}

QString TnFieldTypeName(TnFieldType t)
{
    for (const auto& n : kNomesTipos)
        if (n.tipo == t) return QLatin1String(n.nome);
    return QStringLiteral("string");
}

// ------------------------------------------------------------------ TnDefinicao

QStringList TnDefinicao::Captions() const
{
    QStringList r;
    r.reserve(NomesValores.size());
    for (const QString& nv : NomesValores) {
        const qsizetype p = nv.indexOf(u'=');
        r << (p < 0 ? nv : nv.left(p));
    }
    return r;
}

QStringList TnDefinicao::Valores() const
{
    QStringList r;
    r.reserve(NomesValores.size());
    for (const QString& nv : NomesValores) {
        const qsizetype p = nv.indexOf(u'=');
        r << (p < 0 ? nv : nv.mid(p + 1));
    }
    return r;
}

QString TnDefinicao::CaptionDoValor(const QString& valor) const
{
    for (const QString& nv : NomesValores) {
        const qsizetype p = nv.indexOf(u'=');
        if (p >= 0 && QStringView(nv).mid(p + 1) == valor) return nv.left(p);
    }
    return QString();
}

// --------------------------------------------------------------------- TnField

TnField::TnField(TnClientDataSet* ds, const QString& fieldName, TnFieldType type, int size, int precision)
    : m_ds(ds), m_fieldName(fieldName), m_type(type), m_size(size), m_precision(precision)
{
}

QVariant TnField::Value() const
{
    return m_ds && m_index >= 0 ? m_ds->nValor(m_index) : QVariant();
}

void TnField::SetValue(const QVariant& v)
{
    if (!m_ds || m_index < 0)
        throw EnException(QStringLiteral("Campo '%1' não pertence a um dataset").arg(m_fieldName));
    m_ds->nSetValor(m_index, v);
}

QVariant TnField::OldValue() const
{
    return m_ds && m_index >= 0 ? m_ds->nValorAntigo(m_index) : QVariant();
}

bool TnField::IsNull() const { return ehNulo(Value()); }

int TnField::CasasDecimais() const
{
    if (m_type != TnFieldType::Decimal) return -1;
    return (m_precision > 0 || m_size > 0) ? m_size : -1;
}

QVariant TnField::Converter(const QVariant& v) const
{
    if (ehNulo(v)) return QVariant();
    const int t = v.typeId();
    auto invalido = [&]() -> EnField {
        return EnField(m_fieldName, QStringLiteral("Valor '%1' inválido para o campo '%2'")
                                        .arg(v.toString(), Caption()));
    };
    switch (m_type) {
    case TnFieldType::String:
    case TnFieldType::Memo: {
        if (t == QMetaType::QString && !FixedChar && Definicao.CharCase.isEmpty())
            return static_cast<const QString*>(v.constData())->isEmpty() ? QVariant() : v;
        QString s;
        if (t == QMetaType::QString) s = v.toString();
        else if (ehDecimal(v)) s = v.value<Decimal>().toString();
        else if (t == QMetaType::QDate) s = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        else s = v.toString();
        if (FixedChar) {
            qsizetype n = s.size();
            while (n > 0 && s[n - 1] == u' ') --n;
            s.truncate(n);
        }
        if (s.isEmpty()) return QVariant();
        if (!Definicao.CharCase.isEmpty()) {
            if (Definicao.CharCase.compare(QLatin1String("upper"), Qt::CaseInsensitive) == 0) s = s.toUpper();
            else if (Definicao.CharCase.compare(QLatin1String("lower"), Qt::CaseInsensitive) == 0) s = s.toLower();
        }
        return s;
    }
    case TnFieldType::Smallint:
    case TnFieldType::Integer:
    case TnFieldType::Largeint: {
        qint64 n = 0;
        if (ehInteiroNativo(t)) {
            n = v.toLongLong();
        } else if (t == QMetaType::Bool) {
            n = v.toBool() ? 1 : 0;
        } else if (ehDecimal(v)) {
            n = v.value<Decimal>().round(0).toLongLong();
        } else if (t == QMetaType::Double || t == QMetaType::Float) {
            const double d = v.toDouble();
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18) throw invalido();
            n = std::llround(d);
        } else {
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return QVariant();
            bool ok = false;
            n = s.toLongLong(&ok);
            if (!ok) {
                Decimal d;
                if (!textoParaDecimal(s, 0, d)) throw invalido();
                n = d.toLongLong();
            }
        }
        if (m_type == TnFieldType::Largeint) return QVariant(qlonglong(n));
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) throw invalido();
        return QVariant(int(n));
    }
    case TnFieldType::Decimal: {
        const int casas = CasasDecimais();
        if (ehDecimal(v)) {
            if (casas < 0) return v;
            const Decimal& d = *static_cast<const Decimal*>(v.constData());
            const Decimal r = d.round(casas);
            return r == d ? v : QVariant::fromValue(r); // already at scale: shared, no new value
        }
        if (ehInteiroNativo(t)) return QVariant::fromValue(Decimal(static_cast<long long>(v.toLongLong())));
        if (t == QMetaType::Double || t == QMetaType::Float) {
            const double d = v.toDouble();
            if (!std::isfinite(d)) throw invalido();
            return QVariant::fromValue(Decimal::fromDouble(d, casas >= 0 ? casas : Decimal::Scale));
        }
        if (t == QMetaType::Bool) return QVariant::fromValue(Decimal(v.toBool() ? 1 : 0));
        const QString s = v.toString();
        if (s.trimmed().isEmpty()) return QVariant();
        Decimal d;
        if (!textoParaDecimal(s, casas, d)) throw invalido();
        return QVariant::fromValue(d);
    }
    case TnFieldType::Float: {
        if (t == QMetaType::Double) return v;
        if (ehDecimal(v)) return v.value<Decimal>().toDouble();
        if (ehInteiroNativo(t) || t == QMetaType::Float || t == QMetaType::Bool) return v.toDouble();
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return QVariant();
        Decimal d;
        if (textoParaDecimal(s, -1, d)) return d.toDouble();
        bool ok = false;
        const double x = s.toDouble(&ok); // exponent notation
        if (!ok) throw invalido();
        return x;
    }
    case TnFieldType::Date: {
        if (t == QMetaType::QDate) {
            const QDate d = v.toDate();
            return d.isValid() ? v : QVariant();
        }
        if (t == QMetaType::QDateTime) {
            const QDate d = v.toDateTime().date();
            return d.isValid() ? QVariant(d) : QVariant();
        }
        if (t == QMetaType::QString) {
            const QString s = v.toString();
            if (s.trimmed().isEmpty()) return QVariant();
            QDate d;
            if (!textoParaData(s, d)) throw invalido();
            return d;
        }
        throw invalido();
    }
    case TnFieldType::DateTime: {
        if (t == QMetaType::QDateTime) return v.toDateTime().isValid() ? v : QVariant();
        if (t == QMetaType::QDate) {
            const QDate d = v.toDate();
            return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
        }
        if (t == QMetaType::QString) {
            const QString s = v.toString();
            if (s.trimmed().isEmpty()) return QVariant();
            QDateTime d;
            if (!textoParaDataHora(s, d)) throw invalido();
            return d;
        }
        throw invalido();
    }
    case TnFieldType::Boolean: {
        if (t == QMetaType::Bool) return v;
        if (ehInteiroNativo(t)) return v.toLongLong() != 0;
        if (ehDecimal(v)) return !v.value<Decimal>().isZero();
        if (t == QMetaType::Double) return v.toDouble() != 0.0;
        const QString s = v.toString();
        if (s.trimmed().isEmpty()) return QVariant();
        bool b = false;
        if (!textoParaBooleano(s, b)) throw invalido();
        return b;
    }
    case TnFieldType::Blob:
        if (t == QMetaType::QByteArray) return v;
        return v.toByteArray();
    }
    return v;
}

// ---- conversions of a value held in this field's type

QString TnField::nTexto(const QVariant& v) const
{
    if (ehNulo(v)) return QString();
    if (ehDecimal(v)) return v.value<Decimal>().toString(CasasDecimais());
    switch (v.typeId()) {
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    default: return v.toString();
    }
}

qint64 TnField::nInteiro(const QVariant& v) const
{
    if (ehNulo(v)) return 0;
    if (ehDecimal(v)) return v.value<Decimal>().toLongLong();
    const int t = v.typeId();
    if (ehInteiroNativo(t) || t == QMetaType::Bool) return v.toLongLong();
    if (t == QMetaType::Double) return qint64(v.toDouble());
    const QString s = v.toString().trimmed();
    bool ok = false;
    const qint64 n = s.toLongLong(&ok);
    if (ok) return n;
    Decimal d;
    if (textoParaDecimal(s, -1, d)) return d.toLongLong();
    throw EnField(m_fieldName, QStringLiteral("Valor '%1' do campo '%2' não é um número inteiro").arg(s, Caption()));
}

Decimal TnField::nDecimal(const QVariant& v) const
{
    if (ehNulo(v)) return Decimal();
    if (ehDecimal(v)) {
        const int casas = CasasDecimais();
        const Decimal d = v.value<Decimal>();
        return casas >= 0 ? d.round(casas) : d;
    }
    const int t = v.typeId();
    if (ehInteiroNativo(t) || t == QMetaType::Bool) return Decimal(static_cast<long long>(v.toLongLong()));
    if (t == QMetaType::Double || t == QMetaType::Float) return Decimal::fromDouble(v.toDouble());
    const QString s = v.toString();
    if (s.trimmed().isEmpty()) return Decimal();
    Decimal d;
    if (!textoParaDecimal(s, -1, d))
        throw EnField(m_fieldName, QStringLiteral("Valor '%1' do campo '%2' não é um número").arg(s, Caption()));
    return d;
}

double TnField::nFloat(const QVariant& v) const
{
    if (ehNulo(v)) return 0.0;
    if (ehDecimal(v)) return v.value<Decimal>().toDouble();
    const int t = v.typeId();
    if (t == QMetaType::Double || ehInteiroNativo(t) || t == QMetaType::Bool) return v.toDouble();
    return nDecimal(v).toDouble();
}

QDate TnField::nData(const QVariant& v) const
{
    if (ehNulo(v)) return QDate();
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    QDate d;
    if (v.typeId() == QMetaType::QString && textoParaData(v.toString(), d)) return d;
    return QDate();
}

QDateTime TnField::nDataHora(const QVariant& v) const
{
    if (ehNulo(v)) return QDateTime();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return QDateTime(v.toDate(), QTime(0, 0));
    QDateTime d;
    if (v.typeId() == QMetaType::QString && textoParaDataHora(v.toString(), d)) return d;
    return QDateTime();
}

bool TnField::nBooleano(const QVariant& v) const
{
    if (ehNulo(v)) return false;
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    if (ehDecimal(v)) return !v.value<Decimal>().isZero();
    if (ehInteiroNativo(v.typeId()) || v.typeId() == QMetaType::Double) return v.toDouble() != 0.0;
    bool b = false;
    return textoParaBooleano(v.toString(), b) && b;
}

QString TnField::AsString() const { return nTexto(Value()); }
int TnField::AsInteger() const { return int(nInteiro(Value())); }
qint64 TnField::AsLargeInt() const { return nInteiro(Value()); }
Decimal TnField::AsDecimal() const { return nDecimal(Value()); }
double TnField::AsFloat() const { return nFloat(Value()); }
QDate TnField::AsDate() const { return nData(Value()); }
QDateTime TnField::AsDateTime() const { return nDataHora(Value()); }
bool TnField::AsBoolean() const { return nBooleano(Value()); }

void TnField::SetAsString(const QString& v)
{
    SetValue(v.isEmpty() ? QVariant() : QVariant(v));
}

QString TnField::DisplayText() const
{
    const QVariant v = Value();
    if (ehNulo(v)) return QString();
    if (!Definicao.NomesValores.isEmpty()) {
        const QString bruto = ehDecimal(v) ? v.value<Decimal>().toString() : v.toString();
        const QString c = Definicao.CaptionDoValor(bruto);
        return c.isEmpty() ? bruto : c;
    }
    switch (m_type) {
    case TnFieldType::Decimal:
    case TnFieldType::Float:
    case TnFieldType::Smallint:
    case TnFieldType::Integer:
    case TnFieldType::Largeint: {
        const Decimal d = m_type == TnFieldType::Float ? Decimal::fromDouble(v.toDouble()) : nDecimal(v);
        if (!DisplayFormat.isEmpty()) return FormatarValor(d, DisplayFormat);
        if (m_type == TnFieldType::Decimal) {
            QString s = d.toString(CasasDecimais());
            s.replace(u'.', u',');
            return s;
        }
        if (m_type == TnFieldType::Float) return QString::number(v.toDouble(), 'g', 15).replace(u'.', u',');
        return v.toString();
    }
    case TnFieldType::Date:
        return v.toDate().toString(DisplayFormat.isEmpty() ? QStringLiteral("dd/MM/yyyy") : formatoDataQt(DisplayFormat));
    case TnFieldType::DateTime:
        return v.toDateTime().toString(DisplayFormat.isEmpty() ? QStringLiteral("dd/MM/yyyy HH:mm:ss")
                                                               : formatoDataQt(DisplayFormat));
    default:
        return nTexto(v);
    }
}

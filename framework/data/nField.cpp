#include "data/nField.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nDataSetInterno.h"
#include "data/nDicionario.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"

#include <QTime>
#include <QtGlobal>
#include <cmath>
#include <cstdlib>
#include <limits>

// ------------------------------------------------------------- local time

namespace {

// What a SMALLINT column holds, on both engines.
bool cabeEmSmallint(int n)
{
    return n >= std::numeric_limits<qint16>::min() && n <= std::numeric_limits<qint16>::max();
}

// A timestamp read from the database is a local date and time: building it
// asks the C library for the zone's offset. With TZ unset, the GNU C
// library looks at /etc/localtime again on every such question (a stat
// call per timestamp, many times the cost of the conversion itself, on
// every row opened or refreshed). Naming that same file in TZ, before any
// conversion, keeps the zone the library read for the life of the process:
// the zone in force does not change, a TZ the process sets later is still
// noticed (the library compares the variable's text), and a TZ given from
// outside is left as it is.
[[maybe_unused]] const bool g_zonaLidaUmaVez = [] {
#if defined(__GLIBC__)
    if (!qEnvironmentVariableIsSet("TZ")) qputenv("TZ", ":/etc/localtime");
#endif
    return true;
}();

} // namespace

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

using nDataSetInterno::ehNulo;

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

using nDataSetInterno::ehDecimal;
using nDataSetInterno::kNulo;

// Whole number of a decimal: rounded half away from zero, or refused (with
// `recusar`) when it has a fraction.
bool inteiroDe(const Decimal& d, bool recusar, qint64& saida)
{
    const Decimal r = d.round(0);
    if (recusar && r != d) return false;
    if (r.integerDigits() > 18) return false;
    saida = r.toLongLong();
    return true;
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

// The moment of a date and time of the local zone. The last one made on this
// thread is kept for the next: the rows of a batch repeat their dates, and
// placing a moment in the zone costs many times the reading of its text.
// It is made again when the zone the process names (TZ) changes.
QDateTime momentoLocal(const QDate& d, const QTime& t)
{
    struct Ultimo {
        QDate Data;
        QTime Hora;
        QByteArray Zona;
        QDateTime Momento;
    };
    thread_local Ultimo ultimo;
    const char* zona = std::getenv("TZ");
    const QByteArrayView zonaAgora = zona ? QByteArrayView(zona) : QByteArrayView();
    if (ultimo.Momento.isValid() && ultimo.Data == d && ultimo.Hora == t && ultimo.Zona == zonaAgora
        && ultimo.Zona.isNull() == (zona == nullptr))
        return ultimo.Momento;
    ultimo.Momento = QDateTime(d, t);
    ultimo.Data = d;
    ultimo.Hora = t;
    ultimo.Zona = zona ? QByteArray(zona) : QByteArray();
    return ultimo.Momento;
}

// "yyyy-MM-dd", "yyyy-MM-dd HH:mm[:ss[.zzz]]" (or 'T' between); false for
// anything else (an offset, more fraction digits ...).
bool dataHoraIso(const QString& t, QDateTime& saida)
{
    QDate d;
    if (!dataIso(t, d)) return false;
    if (t.size() == 10) {
        saida = momentoLocal(d, QTime(0, 0));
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
    saida = momentoLocal(d, hora);
    return true;
}

bool textoParaDataHora(const QString& texto, QDateTime& saida);

// A date alone, or a date and a time that textoParaDataHora reads (a
// timestamp names its day); any other text after the date is refused, never
// cut off ("2024-01-01T25:00" and "01/01/2024 x" are no dates).
bool textoParaData(const QString& texto, QDate& saida)
{
    const QString t = texto.trimmed();
    if (t.size() == 10 && t[4] == u'-') return dataIso(t, saida);
    if ((t.size() > 10 && t[4] == u'-') || (t.contains(u'/') && t.contains(u' '))) {
        QDateTime dh;
        if (!textoParaDataHora(t, dh)) return false;
        saida = dh.date();
        return true;
    }
    if (t.contains(u'/') || (t.size() == 8 && !t.contains(u' '))) {
        saida = StrToDateBR(t);
        return saida.isValid();
    }
    return false;
}

bool textoParaDataHora(const QString& texto, QDateTime& saida)
{
    // Read without a copy of the text (a change of a character would make one).
    const QString t = texto.trimmed();
    if (t.size() >= 10 && t.at(4) == u'-') {
        if (dataHoraIso(t, saida)) return true;
        // with an offset or a longer fraction
        QString iso = t;
        if (iso.size() > 10 && iso.at(10) == u' ') iso[10] = u'T';
        saida = QDateTime::fromString(iso, Qt::ISODateWithMs);
        return saida.isValid();
    }
    // The Brazilian forms a user types: "01/11/2026 10:30", "01112026".
    saida = StrToDateTimeBR(t);
    return saida.isValid();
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

QVariant TnField::Value() const { return valorGuardado(); }

void TnField::SetValue(const QVariant& v)
{
    if (!m_ds || m_index < 0)
        throw EnException(QStringLiteral("Campo '%1' não pertence a um dataset").arg(m_fieldName));
    m_ds->nSetValor(m_index, v);
}

void TnField::SetValue(QVariant&& v)
{
    if (!m_ds || m_index < 0)
        throw EnException(QStringLiteral("Campo '%1' não pertence a um dataset").arg(m_fieldName));
    m_ds->nSetValor(m_index, std::move(v));
}

QVariant TnField::OldValue() const
{
    return m_ds && m_index >= 0 ? m_ds->nValorAntigo(m_index) : QVariant();
}

bool TnField::IsNull() const { return ehNulo(valorGuardado()); }

namespace {

// The dataset writes the field's values to its table: they meet the engine's limits.
bool gravadoPeloDataSet(const TnField& f)
{
    TnClientDataSet* ds = f.DataSet();
    if (f.Calculated || !f.InUpdate || !ds) return false;
    return !ds->CommandText.isEmpty() || !ds->Provider()->TableName.isEmpty();
}

} // namespace

QVariant TnField::Converter(const QVariant& v) const
{
    // A value that already is what the field keeps (of its type, not null,
    // with nothing to cut, round, change the case of or refuse) is kept as
    // it comes.
    if (v.isValid() && nGuardaComoVem(v)) return v;
    return converter(v, Arredondamento, false);
}

bool TnField::nGuardaComoVem(const QVariant& v) const
{
    // The type's number read from the variant itself, without a call.
    const int t = v.data_ptr().typeId();
    // A value of a type that is no pointer is null when it was made without
    // one (what isNull says of it), read here without a call.
    const auto comValor = [&v] { return !v.data_ptr().is_null; };
    switch (m_type) {
    case TnFieldType::String:
    case TnFieldType::Memo:
        return t == QMetaType::QString ? !static_cast<const QString*>(v.constData())->isEmpty() && guardaTextoComoVem()
                                       : t == QMetaType::UnknownType;
    case TnFieldType::Smallint:
        return t == QMetaType::Int ? comValor() && cabeEmSmallint(*static_cast<const int*>(v.constData()))
                                   : t == QMetaType::UnknownType;
    case TnFieldType::Integer:
        return t == QMetaType::Int ? comValor() : t == QMetaType::UnknownType;
    case TnFieldType::Largeint:
        return t == QMetaType::LongLong ? comValor() : t == QMetaType::UnknownType;
    case TnFieldType::Boolean:
        return t == QMetaType::Bool ? comValor() : t == QMetaType::UnknownType;
    case TnFieldType::Date:
        return t == QMetaType::QDate ? static_cast<const QDate*>(v.constData())->isValid() : t == QMetaType::UnknownType;
    case TnFieldType::DateTime:
        return t == QMetaType::QDateTime ? static_cast<const QDateTime*>(v.constData())->isValid()
                                         : t == QMetaType::UnknownType;
    case TnFieldType::Decimal:
        if (t == QMetaType::UnknownType) return true;
        return CasasDecimais() < 0 && ehDecimal(t) && comValor() && !gravadoPeloDataSet(*this);
    default:
        return t == QMetaType::UnknownType;
    }
}

QVariant TnField::ConverterTexto(const QString& s) const
{
    if (s.isEmpty()) return QVariant();
    if (guardaTextoComoVem()) return QVariant(s);
    return converter(QVariant(s), Arredondamento, false);
}

QVariant TnField::Converter(const QVariant& v, TnArredondamento modo) const { return converter(v, modo, false); }

QVariant TnField::ConverterArmazenado(const QVariant& v) const
{
    return converter(v, TnArredondamento::MetadeLongeDoZero, true);
}

Decimal TnField::ajustarCasas(const Decimal& d, int casas, TnArredondamento modo, const QVariant& original) const
{
    if (casas < 0) return d;
    const Decimal r = d.round(casas);
    if (r != d && modo == TnArredondamento::RecusarCasasExtras)
        throw EnField(m_fieldName, QStringLiteral("'%1' tem mais de %2 casas decimais para o campo '%3'.")
                                       .arg(ehDecimal(original) ? d.toStringBR(-1) : original.toString())
                                       .arg(casas)
                                       .arg(Caption()));
    return r;
}

void TnField::verificarGuardavel(const Decimal& d) const
{
    const int casas = CasasDecimais();
    if (m_precision > 0 && d.integerDigits() > m_precision - std::max(0, casas))
        throw EnField(m_fieldName, QStringLiteral("O valor %1 excede a precisão do campo '%2' (%3 dígitos, %4 decimais).")
                                       .arg(d.toStringBR(casas))
                                       .arg(Caption())
                                       .arg(m_precision)
                                       .arg(std::max(0, casas)));
    // Only what the dataset writes meets the engine's limits.
    if (!gravadoPeloDataSet(*this)) return;
    if (!nDMConexao().GuardaExato(d))
        throw EnField(m_fieldName, QStringLiteral("O valor %1 do campo '%2' não pode ser gravado exatamente neste banco de "
                                                  "dados, que guarda até 15 dígitos significativos.")
                                       .arg(d.toStringBR(casas))
                                       .arg(Caption()));
}

QVariant TnField::converter(const QVariant& v, TnArredondamento modo, bool armazenado) const
{
    if (ehNulo(v)) return QVariant();
    const int t = v.typeId();
    auto invalido = [&]() -> EnField {
        return EnField(m_fieldName, QStringLiteral("'%1' não é um valor válido para o campo '%2'.")
                                        .arg(v.toString().trimmed(), Caption()));
    };
    // Text of a number through the parser of its origin.
    auto lerTexto = [&](const QString& s, int casas, bool obrigatorio) {
        TnCampoDecimal c;
        c.Nome = m_fieldName;
        c.Caption = Caption();
        c.Obrigatorio = obrigatorio && !armazenado;
        c.Casas = casas;
        c.Arredondamento = armazenado ? TnArredondamento::MetadeLongeDoZero : modo;
        return armazenado ? Decimal::fromStored(s, c) : Decimal::fromTyped(s, c);
    };
    const bool recusar = !armazenado && modo == TnArredondamento::RecusarCasasExtras;
    switch (m_type) {
    case TnFieldType::String:
    case TnFieldType::Memo: {
        if (t == QMetaType::QString && guardaTextoComoVem())
            return static_cast<const QString*>(v.constData())->isEmpty() ? QVariant() : v;
        QString s;
        if (t == QMetaType::QString) s = *static_cast<const QString*>(v.constData());
        else if (t == QMetaType::Int) s = TextoDeInteiro(*static_cast<const int*>(v.constData()));
        else if (t == QMetaType::LongLong) s = TextoDeInteiro(*static_cast<const qlonglong*>(v.constData()));
        else if (ehDecimal(v)) s = v.value<Decimal>().toString();
        else if (t == QMetaType::QDate) s = v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        else s = v.toString();
        if (FixedChar) {
            qsizetype n = s.size();
            while (n > 0 && s[n - 1] == u' ') --n;
            s.truncate(n);
        }
        if (s.isEmpty()) return QVariant();
        // The letter case applies to what is typed: a value read from the
        // database stays as stored, so the row is found by it again.
        if (!armazenado && !Definicao.CharCase.isEmpty()) {
            if (Definicao.CharCase.compare(QLatin1String("upper"), Qt::CaseInsensitive) == 0) s = s.toUpper();
            else if (Definicao.CharCase.compare(QLatin1String("lower"), Qt::CaseInsensitive) == 0) s = s.toLower();
        }
        return s;
    }
    case TnFieldType::Smallint:
    case TnFieldType::Integer:
    case TnFieldType::Largeint: {
        // A value of the type the field keeps is kept as it comes, within
        // what the column holds.
        if (t == (m_type == TnFieldType::Largeint ? QMetaType::LongLong : QMetaType::Int)) {
            if (m_type == TnFieldType::Smallint && !cabeEmSmallint(v.toInt())) throw invalido();
            return v;
        }
        qint64 n = 0;
        if (ehInteiroNativo(t)) {
            n = v.toLongLong();
        } else if (t == QMetaType::Bool) {
            n = v.toBool() ? 1 : 0;
        } else if (ehDecimal(v)) {
            if (!inteiroDe(v.value<Decimal>(), recusar, n)) throw invalido();
        } else if (t == QMetaType::Double || t == QMetaType::Float) {
            const double d = v.toDouble();
            if (!std::isfinite(d) || std::fabs(d) > 9.2e18) throw invalido();
            if (recusar && d != std::trunc(d)) throw invalido();
            n = std::llround(d);
        } else {
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return QVariant();
            bool ok = false;
            n = s.toLongLong(&ok);
            if (!ok) {
                const std::optional<Decimal> d = lerTexto(s, 0, false);
                if (!d || !inteiroDe(*d, false, n)) throw invalido();
            }
        }
        if (m_type == TnFieldType::Largeint) return QVariant(qlonglong(n));
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) throw invalido();
        if (m_type == TnFieldType::Smallint && !cabeEmSmallint(int(n))) throw invalido();
        return QVariant(int(n));
    }
    case TnFieldType::Decimal: {
        const int casas = CasasDecimais();
        const bool decimal = ehDecimal(v);
        Decimal d;
        if (decimal) {
            d = *static_cast<const Decimal*>(v.constData());
        } else if (t == QMetaType::ULongLong || t == QMetaType::ULong || t == QMetaType::UInt) {
            d = Decimal(static_cast<unsigned long long>(v.toULongLong()));
        } else if (ehInteiroNativo(t)) {
            d = Decimal(static_cast<long long>(v.toLongLong()));
        } else if (t == QMetaType::Double || t == QMetaType::Float) {
            const double x = v.toDouble();
            if (!std::isfinite(x)) throw invalido();
            // Rounded once, from the double's shortest text, when it rounds.
            d = Decimal::fromDouble(x, recusar || casas < 0 ? Decimal::Scale : casas);
        } else if (t == QMetaType::Bool) {
            d = Decimal(v.toBool() ? 1 : 0);
        } else {
            const std::optional<Decimal> lido = lerTexto(v.toString(), casas, Required);
            if (!lido) return QVariant();
            d = *lido;
        }
        const Decimal ajustado = ajustarCasas(d, casas, armazenado ? TnArredondamento::MetadeLongeDoZero : modo, v);
        if (!armazenado) verificarGuardavel(ajustado);
        // A Decimal already at the field's scale is shared, not copied.
        return decimal && ajustado == d ? v : QVariant::fromValue(ajustado);
    }
    case TnFieldType::Float: {
        if (t == QMetaType::Double) return v;
        if (ehDecimal(v)) return v.value<Decimal>().toDouble();
        if (ehInteiroNativo(t) || t == QMetaType::Float || t == QMetaType::Bool) return v.toDouble();
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return QVariant();
        if (s.contains(u'e', Qt::CaseInsensitive)) { // exponent notation
            bool ok = false;
            const double x = s.toDouble(&ok);
            if (!ok) throw invalido();
            return x;
        }
        const std::optional<Decimal> d = lerTexto(s, -1, false);
        return d ? QVariant(d->toDouble()) : QVariant();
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
    // A text is itself (a null one holds the null text).
    if (v.typeId() == QMetaType::QString) return *static_cast<const QString*>(v.constData());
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
    return nDecimal(v).toLongLong();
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
    // Text held by a field is data, in the stored notation.
    TnCampoDecimal c;
    c.Nome = m_fieldName;
    c.Caption = Caption();
    return Decimal::fromStored(v.toString(), c).value_or(Decimal());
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

// The typed readings take the value where the row keeps it, without a copy.
const QVariant& TnField::valorGuardado() const { return m_ds && m_index >= 0 ? m_ds->nValorGuardado(m_index) : kNulo; }
QString TnField::AsString() const { return nTexto(valorGuardado()); }
int TnField::AsInteger() const { return int(nInteiro(valorGuardado())); }
qint64 TnField::AsLargeInt() const { return nInteiro(valorGuardado()); }
Decimal TnField::AsDecimal() const { return nDecimal(valorGuardado()); }
double TnField::AsFloat() const { return nFloat(valorGuardado()); }
QDate TnField::AsDate() const { return nData(valorGuardado()); }
QDateTime TnField::AsDateTime() const { return nDataHora(valorGuardado()); }
bool TnField::AsBoolean() const { return nBooleano(valorGuardado()); }

void TnField::SetAsString(const QString& v)
{
    // The text goes to the converter even when empty: a required decimal
    // field refuses it there.
    SetValue(v.isEmpty() && m_type != TnFieldType::Decimal ? QVariant() : QVariant(v));
}

QString TnField::DisplayText() const
{
    return TextoExibicao(*this, Value());
}

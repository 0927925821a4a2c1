// The one description of the columns of each cursor of the RPS generation:
// SQL expression, name in the cursor and the member of the typed row that
// takes it (the member's type is the column's). The select lists and the
// reading of the rows both come from it.
#include "nfse/rps/TarvoLinhasRps_U.h"
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "data/nLinhasConsulta.h"
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace linhas_rps {

// The alternative held is set by the declared type of the member a column points to, so the tables
// below never state a type. std::visit then picks the `ler` overload of that type. A new member
// type needs a line here, a `ler` overload and a branch in definirExpressoes, whose last branch
// would otherwise make its field a String.
template <class Linha>
using Membro = std::variant<TnValorRps<QString> Linha::*, TnValorRps<int> Linha::*, TnValorRps<qint64> Linha::*,
                            TnValorRps<Decimal> Linha::*, TnValorRps<QDate> Linha::*, TnValorRps<QDateTime> Linha::*>;

// An aggregate filled by position in the tables below: expression, name, member and, for a few
// columns, the flag. Reordering the fields, or putting one in between, changes what each table row
// means.
template <class Linha>
struct Coluna {
    QString Expressao;   // SQL
    // Kept as a bare pointer, so it has to outlive the table; the tables pass string literals,
    // which last for the whole run.
    const char* Nome;    // the column's name in the cursor
    Membro<Linha> Destino;
    // The cursor turns an empty text into null; a column whose empty text
    // means something else than null also selects whether it is null, in
    // the column "<Nome>_INFORMADO" (1 when it is not).
    bool VazioNaoNulo = false;
};

// The select list and both ways of finding positions build the flag's name here, so what is
// written and what is looked up cannot drift apart. SERIERPS gives SERIERPS_INFORMADO.
QString nomeInformado(const char* nome) { return QLatin1String(nome) + QStringLiteral("_INFORMADO"); }

// ---- a column's value, `armazenado` as the column's field holds it (the
// field's conversion of the value the engine gave)
bool nulo(const QVariant& armazenado) { return !armazenado.isValid() || armazenado.isNull(); }
// The `ler` overloads for one value fill Valor and leave Nulo as they find it. The caller sets
// Nulo first, because this overload and the Decimal one decide by it.
void ler(const TnField& f, const QVariant& armazenado, TnValorRps<QString>& v)
{
    // Nulo may come from the null flag column rather than from the stored value, so it is v.Nulo
    // that is asked here. A null text always ends as an empty QString.
    v.Valor = v.Nulo ? QString() : f.nTexto(armazenado);
}
// The 0 is the value taken when the stored one gives no whole number; only Nulo tells such a 0
// from a real one.
void ler(const TnField&, const QVariant& armazenado, TnValorRps<int>& v) { v.Valor = VarToIntDef(armazenado, 0); }
void ler(const TnField& f, const QVariant& armazenado, TnValorRps<qint64>& v) { v.Valor = f.nInteiro(armazenado); }
void ler(const TnField& f, const QVariant& armazenado, TnValorRps<QDate>& v) { v.Valor = f.nData(armazenado); }
void ler(const TnField& f, const QVariant& armazenado, TnValorRps<QDateTime>& v) { v.Valor = f.nDataHora(armazenado); }
// Amounts and rates as they are stored (a binary floating-point value of
// SQLite through its shortest text); null and blank text count as 0.
void ler(const TnField&, const QVariant& valor, TnValorRps<Decimal>& v)
{
    // The type of a null is not asked for: a driver may give its null in the column's type, and
    // that would look like a value to the tests below.
    const int tipo = v.Nulo ? QMetaType::UnknownType : valor.typeId();
    // Blank text is tested after trimming, so "   " becomes 0 without going through a conversion.
    // Nulo stays as the caller set it: a blank text that is not null reads as 0 and not null.
    if (v.Nulo || (tipo == QMetaType::QString && valor.toString().trimmed().isEmpty())) {
        v.Valor = Decimal();
        return;
    }
    // A double (SQLite's amounts) as fromVariant reads one, without its checks.
    if (tipo == QMetaType::Double) {
        // The cast of constData is valid only because typeId was just found to be Double; the same
        // read on a variant of another type would be undefined.
        v.Valor = Decimal::fromDouble(*static_cast<const double*>(valor.constData()), 6);
        return;
    }
    // What is left, such as whole numbers and texts with digits, is converted here with the same 6
    // that the double above is given.
    v.Valor = Decimal::fromVariant(valor, 6);
}

// ---- the common cases read straight into the member: a text of a text
// field (kept as it comes or, CHAR, without its trailing blanks), a whole
// number for a whole-number member of a whole-number or text field, a
// number of a decimal or floating-point field. The value is the one the
// field's conversion and the member's reading above give; any other value
// (another type, a number out of range, a column with its null flag, a
// field that changes the letter case) is read the general way.
enum class Direto { Nao, Texto, Inteiro, Decimal, Real };

// What leituraDireta decided for one column, kept so that the reading of each row only has to
// switch on Modo. At most one of the three member pointers is set, the one that goes with Modo;
// the others stay null and must not be followed.
template <class Linha>
struct LeituraDireta {
    // Nao is the starting value, so a column that no rule in leituraDireta accepts goes the
    // general way.
    Direto Modo = Direto::Nao;
    // Needed only for whole numbers, where the value kept for the cursor takes a different form
    // for a Largeint, a text and the other fields.
    TnFieldType TipoCampo = TnFieldType::String;
    bool Fixo = false; // CHAR: trailing blanks cut
    // Negative means that the field sets no number of decimals: lerNumero then converts with
    // Decimal::Scale and does not round.
    int Casas = -1;
    TnValorRps<QString> Linha::*Texto = nullptr;
    TnValorRps<int> Linha::*Inteiro = nullptr;
    TnValorRps<Decimal> Linha::*Numero = nullptr;
};

// Decides once per column what would otherwise be tested for each value of each row. Both the
// field's type and the member's type have to fit. Members of type qint64, QDate and QDateTime
// match no branch and are left to the general way.
template <class Linha>
LeituraDireta<Linha> leituraDireta(const TnField& f, const Membro<Linha>& destino, bool comInformado)
{
    LeituraDireta<Linha> r;
    const TnFieldType tipo = f.DataType();
    r.TipoCampo = tipo;
    const bool texto = tipo == TnFieldType::String || tipo == TnFieldType::Memo;
    // With a null flag, whether the value is null depends on a second column that the direct
    // readers do not see. With a letter case set, the text has to pass through the field's
    // conversion. Both go out here with Modo still Nao.
    if (comInformado || (texto && !f.Definicao.CharCase.isEmpty())) return r;
    if (auto m = std::get_if<TnValorRps<QString> Linha::*>(&destino)) {
        if (texto) {
            r.Modo = Direto::Texto;
            // Set for text members alone. A whole-number member over a CHAR field keeps Fixo
            // false, so a text of blanks is not cut to nothing there and goes the general way.
            r.Fixo = f.FixedChar;
            r.Texto = *m;
        }
    } else if (auto m = std::get_if<TnValorRps<int> Linha::*>(&destino)) {
        // Text fields are accepted too, since the engine may hand over a whole number for a column
        // whose field is a text. lerNumero then fills the int and keeps the digits as the field's
        // value.
        if (texto || tipo == TnFieldType::Integer || tipo == TnFieldType::Smallint || tipo == TnFieldType::Largeint) {
            r.Modo = Direto::Inteiro;
            r.Inteiro = *m;
        }
    } else if (auto m = std::get_if<TnValorRps<Decimal> Linha::*>(&destino)) {
        if (tipo == TnFieldType::Decimal || tipo == TnFieldType::Float) {
            // Both modes fill the same Decimal member but differ in rounding and in what is kept
            // for the cursor: a Decimal field keeps the rounded amount, a Float field the double
            // itself.
            r.Modo = tipo == TnFieldType::Decimal ? Direto::Decimal : Direto::Real;
            r.Numero = *m;
            r.Casas = f.CasasDecimais();
        }
    }
    return r;
}

// The member of a common case left null (and the value the field holds).
template <class Linha>
bool lerNulo(const LeituraDireta<Linha>& d, Linha& l, QVariant* armazenado)
{
    // An invalid QVariant, which `nulo` also counts as null, so a cursor filled from these values
    // sees the same null as the member does.
    if (armazenado) *armazenado = QVariant();
    switch (d.Modo) {
    // Assigning {} replaces the value and its null flag together. This matters when the row began
    // as a copy of a base row: the value copied from there must not remain under a null.
    case Direto::Texto: l.*d.Texto = {}; break;
    case Direto::Inteiro: l.*d.Inteiro = {}; break;
    case Direto::Decimal:
    case Direto::Real: l.*d.Numero = {}; break;
    case Direto::Nao: break;
    }
    // There is nothing here that can be refused, so the callers return this result directly as
    // "value handled".
    return true;
}

// A number the engine gave (`inteiro`: the whole number `n`, else the real
// `x`) into its member; false when it is not a common case.
template <class Linha>
bool lerNumero(const LeituraDireta<Linha>& d, bool inteiro, qint64 n, double x, Linha& l, QVariant* armazenado)
{
    // Every refusal below comes before the first write to the member or to `armazenado`. The
    // caller can therefore go on to the next way of reading with the row as it was.
    switch (d.Modo) {
    case Direto::Inteiro: {
        // A real number for an int member, even a 5.0, is left to the field's conversion, which
        // decides what becomes of the fraction.
        if (!inteiro) return false;
        // Tested while the number still has 64 bits, because int(n) would silently change a larger
        // one. 3000000000 is above 2147483647, so it is refused here and read the general way.
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
        auto& m = l.*d.Inteiro;
        m.Valor = int(n);
        m.Nulo = false;
        if (armazenado) {
            // The kept value has to be of the type the field itself would hold, or later reads of
            // the cursor would differ from those of a record it loaded itself. For n = 7 that is a
            // 64-bit 7 in a Largeint, the text "7" in a text field and an int 7 in the others.
            if (d.TipoCampo == TnFieldType::Largeint) *armazenado = QVariant(qlonglong(n));
            else if (d.TipoCampo == TnFieldType::String || d.TipoCampo == TnFieldType::Memo) *armazenado = TextoDeInteiro(n);
            else *armazenado = QVariant(int(n));
        }
        return true;
    }
    case Direto::Decimal:
    case Direto::Real: {
        // Makes the finite test below and the Float branch work for both kinds of number; a whole
        // number in a Decimal field does not use this double.
        if (inteiro) x = double(n);
        // Infinities and NaN have no decimal form, so they are handed back before any conversion
        // is tried.
        if (!std::isfinite(x)) return false;
        Decimal valor;
        if (d.Modo == Direto::Real) {
            // The field keeps the double; the member reads it to 6 places.
            valor = Decimal::fromDouble(x, 6);
        } else if (inteiro) {
            // Taken from the integer and not from x: a double holds whole numbers exactly only up
            // to 2^53, so 9007199254740993 would come out as 9007199254740992. There is no
            // fraction, so no rounding to Casas is needed.
            valor = Decimal(static_cast<long long>(n));
        } else {
            // With Casas 2 the double is converted with 2 and then rounded to 2 places; with Casas
            // -1 it is converted with Decimal::Scale and stays unrounded.
            valor = Decimal::fromDouble(x, d.Casas < 0 ? Decimal::Scale : d.Casas);
            if (d.Casas >= 0) valor = valor.round(d.Casas);
        }
        auto& m = l.*d.Numero;
        m.Valor = valor;
        m.Nulo = false;
        // The Float field keeps x with all its digits, although the member just got the 6-place
        // value; the Decimal field keeps what the member has.
        if (armazenado) *armazenado = d.Modo == Direto::Real ? QVariant(x) : valor.toVariant();
        return true;
    }
    // A number for a text member is refused, because its text form is the field's to choose.
    case Direto::Texto:
    case Direto::Nao: break;
    }
    return false;
}

// `v` as the engine gave it; false when it is not a common case. When
// `armazenado` is given it takes the value as the field holds it (what the
// field's conversion gives).
template <class Linha>
bool lerDireto(const LeituraDireta<Linha>& d, const QVariant& v, Linha& l, QVariant* armazenado = nullptr)
{
    // Reads a QVariant by its exact type, with one branch per type the drivers commonly give. On
    // false nothing was written, and lerLinhaConsulta goes on with the general conversion.
    if (d.Modo == Direto::Nao) return false;
    const int tipo = v.typeId();
    if (tipo == QMetaType::QString) {
        // An empty text (SQLite gives its null as a null text) is null for
        // every field kind read here.
        const QString& s = *static_cast<const QString*>(v.constData());
        // Counts what remains after the trailing blanks of a CHAR. "AB  " has size 4 and ends with
        // n = 2, while "    " ends with n = 0 and so becomes null. Tabs and other white space are
        // not cut, and in a VARCHAR the blanks stay.
        qsizetype n = s.size();
        if (d.Fixo)
            while (n > 0 && s[n - 1] == u' ') --n;
        // Comes before the mode is tested, so that an empty text makes a number member null as
        // well, instead of going through a conversion of text to number.
        if (n == 0) return lerNulo(d, l, armazenado);
        // A text with content for a number member, such as "12", needs parsing and is left to the
        // general way.
        if (d.Modo != Direto::Texto) return false;
        auto& m = l.*d.Texto;
        // With nothing cut, the QString is assigned as it is and shares its data; a new string is
        // made only when blanks were removed.
        m.Valor = n == s.size() ? s : s.left(n);
        m.Nulo = false;
        if (armazenado) *armazenado = n == s.size() ? v : QVariant(m.Valor);
        return true;
    }
    // PostgreSQL gives its null in the column's type.
    if (v.isNull()) return lerNulo(d, l, armazenado);
    // The type was compared exactly, so the pointer reads below match what the variant holds.
    // Types that are not listed, such as dates, booleans and byte arrays, fall through to false.
    if (tipo == QMetaType::LongLong) return lerNumero(d, true, *static_cast<const qlonglong*>(v.constData()), 0, l, armazenado);
    if (tipo == QMetaType::Int) return lerNumero(d, true, *static_cast<const int*>(v.constData()), 0, l, armazenado);
    if (tipo == QMetaType::Double) return lerNumero(d, false, 0, *static_cast<const double*>(v.constData()), l, armazenado);
    return false;
}

// The same for a value of the engine's row as the engine holds it: what
// lerDireto gives for the QVariant the driver would make of it.
template <class Linha>
bool lerBruto(const LeituraDireta<Linha>& d, const TnLinhasConsulta::Bruto& b, Linha& l, QVariant* armazenado)
{
    using B = TnLinhasConsulta::Bruto;
    // Has to stay in step with lerDireto: lerLinhaConsulta tries this one first, so a difference
    // between them would make a value depend on whether the engine could give it raw.
    if (d.Modo == Direto::Nao) return false;
    switch (b.Tipo) {
    case B::Nulo: return lerNulo(d, l, armazenado); // the driver's null text
    case B::Texto: {
        // The length is in bytes, not characters: "é" counts 2. Cutting from the end stays
        // correct, since no byte of a longer UTF-8 sequence equals a blank.
        qsizetype n = b.Bytes; // a blank is one byte in UTF-8
        if (d.Fixo)
            while (n > 0 && b.Utf8[n - 1] == ' ') --n;
        // As in lerDireto, empty is null for number members too, hence the order of these two
        // tests.
        if (n == 0) return lerNulo(d, l, armazenado);
        if (d.Modo != Direto::Texto) return false;
        auto& m = l.*d.Texto;
        // Makes a string of its own from the n bytes left, so the member no longer depends on the
        // engine's buffer once the row moves on.
        m.Valor = QString::fromUtf8(b.Utf8, n);
        m.Nulo = false;
        if (armazenado) *armazenado = QVariant(m.Valor);
        return true;
    }
    case B::Inteiro: return lerNumero(d, true, b.Numero, 0, l, armazenado);
    case B::Real: return lerNumero(d, false, 0, b.Fracao, l, armazenado);
    // Binary content has no direct form for any member; it leaves the switch and is refused.
    case B::Blob: break;
    }
    return false;
}

// True when `c` reads only the office's tables (or a constant): one row
// for the whole run, the same value on every invoice of the cursor.
bool doEscritorio(const Coluna<TnNotaRps>& c)
{
    // The test looks at the start of the expression, dot included, so "ESTAB." does not take in
    // ESTABCLIENTE. The quote in "CAST('" limits it to constants: the casts of the client's e-mail
    // and inscription start with "CAST(COALESCE". "CASE WHEN ESTADOESCRIT." is the office's
    // country, while the client's starts with "CASE WHEN ESTADO.". A new office column must match
    // a prefix here to be left out of the short list, and one that varies by invoice must match
    // none.
    static const QLatin1String kPrefixos[] = {
        QLatin1String("CFGESCRITORIO."), QLatin1String("ESCRITORIO."),    QLatin1String("ESTAB."),
        QLatin1String("TIPOLOGRADOURO."), QLatin1String("TR."),           QLatin1String("MUNICIPIOESCRIT."),
        QLatin1String("ESTADOESCRIT."),  QLatin1String("CAST('"),         QLatin1String("CASE WHEN ESTADOESCRIT.")};
    for (const QLatin1String& p : kPrefixos)
        if (c.Expressao.startsWith(p)) return true;
    return false;
}
// The complement column of the office's settings (ES), the same on every
// complement of the office.
bool doEscritorio(const Coluna<TnComplementoRps>& c) { return c.Expressao.startsWith(QLatin1String("ES.")); }
// Row types without an overload of their own have no office columns. The two plain functions above
// win over this template for the types they take.
template <class Linha>
bool doEscritorio(const Coluna<Linha>&) { return false; }

// True when the item column `c` is its invoice's (SERVICONOTA), the same on
// every item of the invoice.
bool daNota(const Coluna<TnItemRps>& c)
{
    // Searches inside the expression because some of these columns are wrapped, as in
    // COALESCE(SERVICONOTA.ALIQISS, 0). With its dot, the first text does not occur in
    // "SERVICONOTAITEM."; the second test keeps an expression that mixes both tables on the item's
    // side.
    return c.Expressao.contains(QLatin1String("SERVICONOTA.")) && !c.Expressao.contains(QLatin1String("SERVICONOTAITEM."));
}

// The select list of `colunas`; `semEscritorio`: without the office's columns.
template <class Linha>
QString sql(const std::vector<Coluna<Linha>>& colunas, bool semEscritorio = false)
{
    QStringList partes;
    for (const Coluna<Linha>& c : colunas) {
        // Skips the null flag along with its column, so SERIERPS and SERIERPS_INFORMADO leave the
        // list together.
        if (semEscritorio && doEscritorio(c)) continue;
        // The alias is what the readers look for, not the table's own column name:
        // ESTAB.INSCRMUNIC AS INSCRMUNICESTAB is found as INSCRMUNICESTAB.
        partes << c.Expressao + QStringLiteral(" AS ") + QLatin1String(c.Nome);
        // The flag is put right behind its column, where posicoesConsulta looks first.
        // NUMENDERCLIENTE is followed by CASE WHEN CLIENTE.NUMENDERCLIENTE IS NULL THEN 0 ELSE 1
        // END AS NUMENDERCLIENTE_INFORMADO.
        if (c.VazioNaoNulo)
            partes << QStringLiteral("CASE WHEN ") + c.Expressao + QStringLiteral(" IS NULL THEN 0 ELSE 1 END AS ") +
                          nomeInformado(c.Nome);
    }
    return partes.join(QStringLiteral(", "));
}

// The fields of the columns that are expressions, each of its member's
// type: a column of no table takes on SQLite the type of its first row's
// value, which a later row may not fit (a rate of 5 before one of 2.5).
template <class Linha>
void definirExpressoes(TnClientDataSet& ds, const std::vector<Coluna<Linha>>& colunas)
{
    // Matches a bare name or table.name and nothing more. SERVICONOTA.VALORISS matches and is left
    // alone; COALESCE(SERVICONOTA.ALIQISS, 0) does not, so ALIQISS gets a Decimal field from its
    // member. Static, so the pattern is compiled once for each row type.
    static const QRegularExpression coluna(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    for (const Coluna<Linha>& c : colunas) {
        if (coluna.match(c.Expressao).hasMatch()) continue;
        // Only the type of the member pointer matters: declval stands in an unevaluated decltype,
        // so no row is made or read.
        const TnFieldType tipo = std::visit(
            [](auto m) {
                using T = std::remove_reference_t<decltype(std::declval<Linha>().*m)>;
                // The choice is made at compile time. The last branch stands for QString, so a
                // type added to Membro without a branch here would be given a text field without
                // any warning.
                if constexpr (std::is_same_v<T, TnValorRps<int>>) return TnFieldType::Integer;
                else if constexpr (std::is_same_v<T, TnValorRps<qint64>>) return TnFieldType::Largeint;
                else if constexpr (std::is_same_v<T, TnValorRps<Decimal>>) return TnFieldType::Decimal;
                else if constexpr (std::is_same_v<T, TnValorRps<QDate>>) return TnFieldType::Date;
                else if constexpr (std::is_same_v<T, TnValorRps<QDateTime>>) return TnFieldType::DateTime;
                else return TnFieldType::String;
            },
            c.Destino);
        ds.AddField(QString::fromLatin1(c.Nome), tipo);
    }
}

// Reads a whole open cursor into typed rows, always through the fields' own values and not by the
// direct ways further down. It moves the cursor's current record while it runs.
template <class Linha>
QList<Linha> ler(TnClientDataSet& ds, const std::vector<Coluna<Linha>>& colunas)
{
    // The positions of the columns (and of their null flags), resolved once.
    struct Posicao {
        // Negative when the cursor has no field of that name; the column is then passed over for
        // every row.
        int Indice;
        // Also negative for a column without a flag, in which case the stored value alone decides
        // whether it is null.
        int Informado;
        // Points into the column table, which must outlive the loop. The tables passed here are
        // function statics.
        const Membro<Linha>* Destino;
    };
    std::vector<Posicao> posicoes;
    for (const Coluna<Linha>& c : colunas)
        posicoes.push_back({ds.FieldIndex(QString::fromLatin1(c.Nome)),
                            c.VazioNaoNulo ? ds.FieldIndex(nomeInformado(c.Nome)) : -1, &c.Destino});
    QList<Linha> linhas;
    // A closed or empty cursor gives an empty list, and its position is not touched.
    if (!ds.Active() || ds.IsEmpty()) return linhas;
    linhas.reserve(ds.RecordCount());
    for (ds.First(); !ds.Eof(); ds.Next()) {
        Linha& l = linhas.emplaceBack();
        for (const Posicao& p : posicoes) {
            // The member keeps the value a newly made row has.
            if (p.Indice < 0) continue;
            const TnField& f = *ds.Field(p.Indice);
            const QVariant armazenado = f.Value();
            std::visit(
                [&](auto m) {
                    auto& v = l.*m;
                    // Has to be set before the value is read on the next line. An empty SERIERPS
                    // is stored as null, but its flag is 1, so it ends as not null and empty; with
                    // flag 0 it is null.
                    v.Nulo = p.Informado >= 0 ? ds.Field(p.Informado)->AsInteger() == 0 : nulo(armazenado);
                    ler(f, armazenado, v);
                },
                *p.Destino);
        }
    }
    // Leaves the cursor on its first record instead of at the end, where the loop finished.
    ds.First();
    return linhas;
}

// A column of a query over (some of) a cursor's columns: its position in
// the result, the field of its name in the cursor `modelo` was opened over
// and the member that takes it.
template <class Linha>
struct PosicaoConsulta {
    // The place in the query's result, which may differ from the place in the cursor, for instance
    // when the office's columns were left out.
    int Coluna;
    // Also the index into `armazenados`, which is ordered like the cursor's fields.
    int Campo;
    // Borrowed from `modelo`, as is CampoInformado: the cursor must outlive these positions and
    // keep the same fields.
    const TnField* F;
    int Informado;
    // Null when the column has no flag; lerLinhaConsulta tests this pointer, not Informado.
    const TnField* CampoInformado;
    const Membro<Linha>* Destino;
    LeituraDireta<Linha> Direta;
};

// Matches three lists by name: the result's columns, the cursor's fields and the column table. A
// column missing from either of the first two gets no position, so reading leaves its member as
// the row already had it. The work is done once per statement and then reused for each row.
template <class Linha>
std::vector<PosicaoConsulta<Linha>> posicoesConsulta(const QStringList& nomes, const TnClientDataSet& modelo,
                                                     const std::vector<Coluna<Linha>>& colunas)
{
    std::vector<PosicaoConsulta<Linha>> posicoes;
    // The select lists come from the same columns in the same order: each
    // is mostly at the position after the last one found. Names match
    // without regard to letter case, as a record's do.
    // Elsewhere (a column the statement leaves out) by the upper-case
    // names, the first of a name.
    int proxima = 0;
    // Stays empty as long as each name is found in its expected place, so the usual case pays for
    // no table.
    QHash<QString, int> porNome;
    // Keeps its place between calls, so the order of the calls matters for speed, not for the
    // result when the names are distinct. In the invoice list without the office's columns, VERSAO
    // and those after it are not found and leave `proxima` at 0, where INSCRMUNICESTABCLIENTE then
    // matches at once.
    const auto indice = [&nomes, &proxima, &porNome](const QString& nome) {
        int i = -1;
        if (proxima < nomes.size() && nomes[proxima].compare(nome, Qt::CaseInsensitive) == 0) {
            i = proxima;
        } else {
            // Filled from the last name to the first because insert replaces an earlier entry:
            // with the same name at 2 and 5, the 2 is written last and remains.
            if (porNome.isEmpty())
                for (int c = int(nomes.size()) - 1; c >= 0; --c) porNome.insert(nomes[c].toUpper(), c);
            i = porNome.value(nome.toUpper(), -1);
        }
        // A name that was not found does not move the expected place, so the next one is still
        // tried there.
        if (i >= 0) proxima = i + 1;
        return i;
    };
    for (const Coluna<Linha>& c : colunas) {
        const QString nome = QString::fromLatin1(c.Nome);
        const int campo = modelo.FieldIndex(nome);
        // Asked even when the cursor lacks the field, so that the expected place moves past this
        // column all the same.
        const int coluna = indice(nome);
        if (campo < 0 || coluna < 0) continue;
        PosicaoConsulta<Linha> p{coluna, campo, modelo.Field(campo), -1, nullptr, &c.Destino,
                                 leituraDireta<Linha>(*modelo.Field(campo), c.Destino, c.VazioNaoNulo)};
        if (c.VazioNaoNulo) {
            const QString informado = nomeInformado(c.Nome);
            const int campoInformado = modelo.FieldIndex(informado);
            // Looked up right after its own column, matching the order in which `sql` writes the
            // two.
            p.Informado = indice(informado);
            // Without its flag the column could not tell empty from null, so it gets no position
            // at all and its member is not read.
            if (campoInformado < 0 || p.Informado < 0) continue;
            p.CampoInformado = modelo.Field(campoInformado);
        }
        posicoes.push_back(p);
    }
    return posicoes;
}

// The current row of `q` into `l`, each value converted as the field of
// its column converts a value it reads; `armazenados` (when given, one per
// field of the cursor) takes the values as the fields hold them.
template <class Linha>
void lerLinhaConsulta(const TnLinhasConsulta& q, const std::vector<PosicaoConsulta<Linha>>& posicoes, Linha& l,
                      QVector<QVariant>* armazenados = nullptr)
{
    // Each value is tried in up to three ways, the cheapest first: the engine's raw value, the
    // driver's QVariant by its type, and the field's full conversion. A way that refuses has
    // written nothing, so the next one starts from the same row.
    for (const PosicaoConsulta<Linha>& p : posicoes) {
        // `armazenados` must already have an entry for each of the cursor's fields, as nothing is
        // added here. Entries of fields without a position keep what they had.
        QVariant* destino = armazenados ? &(*armazenados)[p.Campo] : nullptr;
        if (p.Direta.Modo != Direto::Nao) {
            TnLinhasConsulta::Bruto bruto;
            if (q.ValorBruto(p.Coluna, bruto) && lerBruto(p.Direta, bruto, l, destino)) continue;
        }
        // Reached when the column has no direct way, when the raw value cannot be had or when
        // lerBruto refused it.
        const QVariant valor = q.Valor(p.Coluna);
        if (p.Direta.Modo != Direto::Nao && lerDireto(p.Direta, valor, l, destino)) continue;
        // The full conversion. Columns with a null flag always come here, since leituraDireta
        // gives them no direct mode.
        const QVariant armazenado = p.F->ConverterArmazenado(valor);
        std::visit(
            [&](auto m) {
                auto& v = l.*m;
                // The flag passes through its own field's conversion before it is compared,
                // whatever number type the engine used for the 0 or 1.
                v.Nulo = p.CampoInformado
                             ? int(p.CampoInformado->nInteiro(p.CampoInformado->ConverterArmazenado(q.Valor(p.Informado)))) == 0
                             : nulo(armazenado);
                ler(*p.F, armazenado, v);
            },
            *p.Destino);
        // Takes the converted value and not the engine's, which is what the cursor would hold had
        // it read the row itself.
        if (destino) *destino = armazenado;
    }
}

// ---- the invoice cursor: the invoice, the office's settings, establishment
// and municipality, the client, its person and places
const std::vector<Coluna<TnNotaRps>>& colunasNota()
{
    using N = TnNotaRps;
    // The order here is the order of the select list. Names must be distinct without regard to
    // case, because positions are found by name: INSCRMUNIC is read from four tables under four
    // aliases, and the office's VALORSERVICO becomes TIPOVALORSERVICO since the invoice has that
    // name already. The final `true` on SERIERPS and NUMENDERCLIENTE asks for the null flag. For
    // both countries, a state with ESTADOBRASIL '1' takes the lowest code among the countries
    // named BRASIL; other states take the joined country's code.
    static const std::vector<Coluna<N>> c{
        {QStringLiteral("CAST('1.0' AS VARCHAR(3))"), "VERSAO", &N::Versao},
        {QStringLiteral("CFGESCRITORIO.CODIGOESCRIT"), "CODIGOESCRIT", &N::CodigoEscrit},
        {QStringLiteral("CFGESCRITORIO.SITUACAOTRIBUTARIAIPM"), "SITUACAOTRIBUTARIAIPM", &N::SituacaoTributariaIpm},
        {QStringLiteral("CFGESCRITORIO.DESCRPADRAOSERVICOS"), "DESCRPADRAOSERVICOS", &N::DescrPadraoServicos},
        {QStringLiteral("CFGESCRITORIO.SERIERPS"), "SERIERPS", &N::SerieRps, true},
        {QStringLiteral("CFGESCRITORIO.DEDUZIRRESSARCIMENTOS"), "DEDUZIRRESSARCIMENTOS", &N::DeduzirRessarcimentos},
        {QStringLiteral("CFGESCRITORIO.SOMARDESCONTOS"), "SOMARDESCONTOS", &N::SomarDescontos},
        {QStringLiteral("CFGESCRITORIO.ALIQUOTAISSPADRAO"), "ALIQUOTAISSPADRAO", &N::AliquotaIssPadrao},
        {QStringLiteral("CFGESCRITORIO.NUMEROCADMOBCONTRIB"), "NUMEROCADMOBCONTRIB", &N::NumeroCadMobContrib},
        {QStringLiteral("CFGESCRITORIO.AEDFESCRIT"), "AEDFESCRIT", &N::AedfEscrit},
        {QStringLiteral("CFGESCRITORIO.CODIGOTRIBMUNICSIMPLESNACIONAL"), "CODIGOTRIBMUNICSIMPLESNACIONAL",
         &N::CodigoTribMunicSimplesNacional},
        {QStringLiteral("CFGESCRITORIO.OPCAOENVIOBASECALCULO"), "OPCAOENVIOBASECALCULO", &N::OpcaoEnvioBaseCalculo},
        {QStringLiteral("CFGESCRITORIO.NATUREZATRIBUTACAO"), "NATUREZATRIBUTACAO", &N::NaturezaTributacao},
        {QStringLiteral("CFGESCRITORIO.USALEITRANSPARENCIA"), "USALEITRANSPARENCIA", &N::UsaLeiTransparencia},
        {QStringLiteral("CFGESCRITORIO.CODIGOSERVICOIBPT"), "CODIGOSERVICOIBPT", &N::CodigoServicoIbpt},
        {QStringLiteral("CFGESCRITORIO.CODIGOLEITRANSP"), "CODIGOLEITRANSP", &N::CodigoLeiTransp},
        {QStringLiteral("CFGESCRITORIO.RESPONSAVELRETENCAOISS"), "RESPONSAVELRETENCAOISS", &N::ResponsavelRetencaoIss},
        {QStringLiteral("CFGESCRITORIO.TIPOTRIBUTACAOISSRETIDO"), "TIPOTRIBUTACAOISSRETIDO", &N::TipoTributacaoIssRetido},
        {QStringLiteral("TR.DESCRLEITRANSP"), "DESCRLEITRANSP", &N::DescrLeiTransp},
        {QStringLiteral("CFGESCRITORIO.USAALIQUOTAPADRAOTRANSP"), "USAALIQUOTAPADRAOTRANSP", &N::UsaAliquotaPadraoTransp},
        {QStringLiteral("CFGESCRITORIO.ALIQUOTAPADRAOTRANSP"), "ALIQUOTAPADRAOTRANSP", &N::AliquotaPadraoTransp},
        {QStringLiteral("ESCRITORIO.NOMEESCRIT"), "NOMEESCRIT", &N::NomeEscrit},
        {QStringLiteral("CAST('1' AS VARCHAR(1))"), "TIPO", &N::TipoRps},
        {QStringLiteral("ESTAB.CODIGOEMPRESA"), "CODIGOEMPRESA", &N::CodigoEmpresa},
        {QStringLiteral("ESTAB.CODIGOESTAB"), "CODIGOESTAB", &N::CodigoEstab},
        {QStringLiteral("ESTAB.INSCRFEDERAL"), "INSCRFEDERAL", &N::InscrFederalEstab},
        {QStringLiteral("ESTAB.NOMEESTAB"), "NOMEESTAB", &N::NomeEstab},
        {QStringLiteral("ESTAB.INSCRMUNIC"), "INSCRMUNICESTAB", &N::InscrMunicEstab},
        {QStringLiteral("ESTAB.DDDFONE"), "DDDFONEESTAB", &N::DddFoneEstab},
        {QStringLiteral("ESTAB.NUMEROFONE"), "NUMEROFONEESTAB", &N::NumeroFoneEstab},
        {QStringLiteral("ESTAB.TIPOINSCR"), "TIPOINSCRESCRIT", &N::TipoInscrEstab},
        {QStringLiteral("ESTAB.INSCRESTAD"), "INSCRESTADUALESTAB", &N::InscrEstadEstab},
        {QStringLiteral("ESTAB.NOMEFANTASIA"), "NOMEFANTASIAESCRIT", &N::NomeFantasiaEstab},
        {QStringLiteral("TIPOLOGRADOURO.DESCRTIPOLOGRAD"), "DESCRTIPOLOGRAD", &N::TipoLogradouroEstab},
        {QStringLiteral("ESTAB.ENDERECOESTAB"), "ENDERECOESTAB", &N::EnderecoEstab},
        {QStringLiteral("ESTAB.NUMENDERESTAB"), "NUMENDERESTAB", &N::NumeroEnderecoEstab},
        {QStringLiteral("ESTAB.COMPLENDERESTAB"), "COMPLENDERESTAB", &N::ComplementoEstab},
        {QStringLiteral("ESTAB.BAIRROENDERESTAB"), "BAIRROENDERESTAB", &N::BairroEstab},
        {QStringLiteral("ESTAB.CEPENDERESTAB"), "CEPENDERESTAB", &N::CepEstab},
        {QStringLiteral("ESTAB.EMAIL"), "EMAILESTAB", &N::EmailEstab},
        {QStringLiteral("ESTAB.CODIGOATIVFEDERAL"), "CODIGOCNAEESTAB", &N::CnaeEstab},
        {QStringLiteral("ESTAB.CODIGOMUNIC"), "CODIGOMUNICESTAB", &N::CodigoMunicEstab},
        {QStringLiteral("ESTAB.SIGLAESTADO"), "SIGLAESTADOESTAB", &N::UfEstab},
        {QStringLiteral("ESTABCLIENTE.INSCRMUNIC"), "INSCRMUNICESTABCLIENTE", &N::InscrMunicEstabCliente},
        {QStringLiteral("SERVICONOTA.SERIENS"), "SERIENS", &N::Serie},
        {QStringLiteral("SERVICONOTA.DATAEMISSAONS"), "DATAEMISSAONS", &N::DataEmissao},
        {QStringLiteral("SERVICONOTA.NUMERONS"), "NUMERONS", &N::Numero},
        {QStringLiteral("SERVICONOTA.CANCELADANS"), "OPERACAO", &N::Operacao},
        {QStringLiteral("SERVICONOTA.VALORBRUTO"), "VALORBRUTO", &N::ValorBruto},
        {QStringLiteral("SERVICONOTA.DATABASENS"), "DATABASENS", &N::DataBase},
        {QStringLiteral("SERVICONOTA.OBSERVNOTA"), "OBSERVNOTA", &N::Observacao},
        {QStringLiteral("SERVICONOTA.ALIQISS"), "ALIQISSNOTA", &N::AliqIss},
        {QStringLiteral("SERVICONOTA.ALIQISSRETIDO"), "ALIQISSRETIDONOTA", &N::AliqIssRetido},
        {QStringLiteral("SERVICONOTA.ALIQIRRF"), "ALIQIRRF", &N::AliqIrrf},
        {QStringLiteral("SERVICONOTA.ALIQCSLL"), "ALIQCSLL", &N::AliqCsll},
        {QStringLiteral("SERVICONOTA.ALIQPIS"), "ALIQPIS", &N::AliqPis},
        {QStringLiteral("SERVICONOTA.ALIQCOFINS"), "ALIQCOFINS", &N::AliqCofins},
        {QStringLiteral("SERVICONOTA.ALIQINSS"), "ALIQINSS", &N::AliqInss},
        {QStringLiteral("SERVICONOTA.VALORBONIF"), "VALORBONIF", &N::ValorBonif},
        {QStringLiteral("SERVICONOTA.VALORISS"), "VALORISS", &N::ValorIss},
        {QStringLiteral("SERVICONOTA.VALORISSRETIDO"), "VALORISSRETIDO", &N::ValorIssRetido},
        {QStringLiteral("SERVICONOTA.VALORIRRF"), "VALORIRRF", &N::ValorIrrf},
        {QStringLiteral("SERVICONOTA.VALORINSS"), "VALORINSS", &N::ValorInss},
        {QStringLiteral("SERVICONOTA.VALORPIS"), "VALORPIS", &N::ValorPis},
        {QStringLiteral("SERVICONOTA.VALORCOFINS"), "VALORCOFINS", &N::ValorCofins},
        {QStringLiteral("SERVICONOTA.VALORCSLL"), "VALORCSLL", &N::ValorCsll},
        {QStringLiteral("SERVICONOTA.VISTAPRAZO"), "VISTAPRAZO", &N::VistaPrazo},
        {QStringLiteral("SERVICONOTA.VALORLIQUIDO"), "VALORLIQUIDO", &N::ValorLiquido},
        {QStringLiteral("SERVICONOTA.VALORSERVICO"), "VALORSERVICO", &N::ValorServico},
        {QStringLiteral("SERVICONOTA.BASEISS"), "BASEISS", &N::BaseIss},
        {QStringLiteral("SERVICONOTA.BASEIRRF"), "BASEIRRF", &N::BaseIrrf},
        {QStringLiteral("SERVICONOTA.BASEINSS"), "BASEINSS", &N::BaseInss},
        {QStringLiteral("SERVICONOTA.BASEPIS"), "BASEPIS", &N::BasePis},
        {QStringLiteral("SERVICONOTA.BASECOFINS"), "BASECOFINS", &N::BaseCofins},
        {QStringLiteral("SERVICONOTA.BASECSLL"), "BASECSLL", &N::BaseCsll},
        {QStringLiteral("SERVICONOTA.BASEISSRETIDO"), "BASEISSRETIDO", &N::BaseIssRetido},
        {QStringLiteral("CLIENTE.CODIGOEMPRESA"), "CodigoEmpresaCliente", &N::CodigoEmpresaCliente},
        {QStringLiteral("CLIENTE.INSCRFEDERAL"), "TOMADOR_DOC", &N::TomadorDoc},
        {QStringLiteral("CLIENTE.TIPOINSCR"), "TIPOINSCR", &N::TomadorTipoInscr},
        {QStringLiteral("CLIENTE.RAZAOSOCIALCLIENTE"), "TOMADOR_RAZAO", &N::TomadorRazao},
        {QStringLiteral("CLIENTE.NOMEFANTASIACLIENTE"), "TOMADOR_FANTASIA", &N::TomadorFantasia},
        {QStringLiteral("CAST(COALESCE((")
             + TTarvoGerarArqRPS::MontarSQLEmailsPessoaFinanceiro(QStringLiteral("CLIENTE.CODIGOCLIENTE"))
             + QStringLiteral("), '') AS VARCHAR(1000))"),
         "EMAILCLIENTE", &N::TomadorEmail},
        {QStringLiteral("CLIENTE.INSCRESTAD"), "INSCRESTADTOMADOR", &N::TomadorInscrEstad},
        {QStringLiteral("DDDFONECLIENTE"), "DDDFONECLIENTE", &N::TomadorDddFone},
        {QStringLiteral("NUMEROFONECLIENTE"), "NUMEROFONECLIENTE", &N::TomadorNumeroFone},
        {QStringLiteral("COALESCE(CLIENTE.SITUACAOCLIENTE, '0')"), "SITUACAOCLIENTE", &N::TomadorSituacao},
        {QStringLiteral("CLIENTE.CODIGOCLIENTE"), "CODIGOCLIENTE", &N::CodigoCliente},
        {QStringLiteral("CLIENTE.CEPENDERCLIENTE"), "CEPENDERCLIENTE", &N::TomadorCep},
        {QStringLiteral("CLIENTE.ENDERECOCLIENTE"), "ENDERECOCLIENTE", &N::TomadorEndereco},
        {QStringLiteral("CLIENTE.LOGRADCLIENTE"), "LOGRADCLIENTE", &N::TomadorLogradouro},
        {QStringLiteral("CLIENTE.NUMENDERCLIENTE"), "NUMENDERCLIENTE", &N::TomadorNumero, true},
        {QStringLiteral("CLIENTE.COMPLENDERCLIENTE"), "COMPLENDERCLIENTE", &N::TomadorComplemento},
        {QStringLiteral("CLIENTE.BAIRROENDERCLIENTE"), "BAIRROENDERCLIENTE", &N::TomadorBairro},
        {QStringLiteral("CLIENTE.CODIGOMUNIC"), "CODIGOMUNICCLIENTE", &N::TomadorCodigoMunic},
        {QStringLiteral("MUNICIPIO.NOMEMUNIC"), "NOMEMUNIC", &N::TomadorNomeMunic},
        {QStringLiteral("MUNICIPIO.CODIGORAIS"), "CODIGOMUNICRAIS", &N::TomadorCodigoRais},
        {QStringLiteral("MUNICIPIO.CODIGOESTAD"), "CODIGOESTADCLIENTE", &N::TomadorCodigoEstad},
        {QStringLiteral("MUNICIPIO.CODIGOFEDERAL"), "CODIGOFEDERALCLIENTE", &N::TomadorCodigoFederal},
        {QStringLiteral("CLIENTE.SIGLAESTADO"), "SIGLAESTADO", &N::TomadorUf},
        {QStringLiteral("CASE WHEN ESTADO.ESTADOBRASIL = '1' THEN (SELECT PAIS.CODIGOPAIS FROM PAIS WHERE "
                        "UPPER(PAIS.NOMEPAIS) = 'BRASIL' ORDER BY PAIS.CODIGOPAIS LIMIT 1) ELSE PAISCLIENTE.CODIGOPAIS END"),
         "CODIGOPAIS", &N::TomadorCodigoPais},
        {QStringLiteral("PAISCLIENTE.NOMEPAIS"), "NOMEPAISCLIENTE", &N::TomadorNomePais},
        {QStringLiteral("CAST(COALESCE(PESSOA.INSCRMUNIC, '0') AS VARCHAR(25))"), "INSCRMUNIC", &N::TomadorInscrMunic},
        {QStringLiteral("CLIENTE.DDDFAXCLIENTE"), "DDDFAXCLIENTE", &N::TomadorDddFax},
        {QStringLiteral("CLIENTE.NUMEROFAXCLIENTE"), "NUMEROFAXCLIENTE", &N::TomadorNumeroFax},
        {QStringLiteral("ESTADO.ESTADOBRASIL"), "ESTADOBRASIL", &N::TomadorEstadoBrasil},
        {QStringLiteral("ESTADOESCRIT.CODIGOIBGE"), "CODIGOIBGEESTADO", &N::CodigoIbgeEstadoEstab},
        {QStringLiteral("PESSOA.DDDFONE"), "DDDFONEPESSOA", &N::PessoaDddFone},
        {QStringLiteral("PESSOA.NUMEROFONE"), "NUMEROFONEPESSOA", &N::PessoaNumeroFone},
        {QStringLiteral("PESSOA.SIGLAESTADO"), "SIGLAESTADOPESSOA", &N::PessoaUf},
        {QStringLiteral("PESSOA.CODIGOMUNIC"), "CODIGOMUNICPESSOA", &N::PessoaCodigoMunic},
        {QStringLiteral("PESSOACLIENTE.INSCRMUNIC"), "INSCRMUNICPESSOACLIENTE", &N::PessoaInscrMunic},
        {QStringLiteral("MUNICIPIOESCRIT.SIGLAESTADO"), "SIGLAESTADOESCRIT", &N::UfEscrit},
        {QStringLiteral("MUNICIPIOESCRIT.CODIGOMUNIC"), "CODIGOMUNICESCRIT", &N::CodigoMunicEscrit},
        {QStringLiteral("MUNICIPIOESCRIT.CODIGORAIS"), "CODIGORAISESCRIT", &N::CodigoRaisEscrit},
        {QStringLiteral("MUNICIPIOESCRIT.CODIGOFEDERAL"), "CODIGOFEDERALESCRIT", &N::CodigoFederalEscrit},
        {QStringLiteral("MUNICIPIOESCRIT.NOMEMUNIC"), "NOMEMUNICESCRIT", &N::NomeMunicEscrit},
        {QStringLiteral("MUNICIPIOESCRIT.CODIGOESTAD"), "CODIGOESTADESCRIT", &N::CodigoEstadEscrit},
        {QStringLiteral("CASE WHEN ESTADOESCRIT.ESTADOBRASIL = '1' THEN (SELECT PAIS.CODIGOPAIS FROM PAIS WHERE "
                        "UPPER(PAIS.NOMEPAIS) = 'BRASIL' ORDER BY PAIS.CODIGOPAIS LIMIT 1) ELSE PAISESCRIT.CODIGOPAIS END"),
         "CODIGOPAISESCRIT", &N::CodigoPaisEscrit},
        {QStringLiteral("SERVICOCONTRATO.CFPS"), "CFPS", &N::Cfps},
        {QStringLiteral("CFGESCRITORIO.REGIMEAPURACAOTRIBUTARIA"), "REGIMEAPURACAOTRIBUTARIA", &N::RegimeApuracaoTributaria},
        {QStringLiteral("CFGESCRITORIO.VALORSERVICO"), "TIPOVALORSERVICO", &N::TipoValorServico},
    };
    // A reference to the static list, not a copy: the positions keep pointers to its Destino
    // members beyond the call.
    return c;
}

// ---- the complement cursor
const std::vector<Coluna<TnComplementoRps>>& colunasComplemento()
{
    using C = TnComplementoRps;
    // NaturezaOperacao is not among these columns. It is worked out after reading, from
    // NaturezaOperacaoNota and NaturezaOperacaoMunicipio. The latter is the one column with the ES
    // prefix, so it alone drops out of the list without the office's columns.
    static const std::vector<Coluna<C>> c{
        {QStringLiteral("SERVICONOTACOMPLEM.CODIGOESCRIT"), "CODIGOESCRIT", &C::CodigoEscrit},
        {QStringLiteral("SERVICONOTACOMPLEM.SERIENS"), "SERIENS", &C::Serie},
        {QStringLiteral("SERVICONOTACOMPLEM.NUMERONS"), "NUMERONS", &C::Numero},
        {QStringLiteral("SERVICONOTACOMPLEM.SIGLAESTADOLOCALPREST"), "SIGLAESTADOLOCALPREST", &C::UfLocalPrest},
        {QStringLiteral("SERVICONOTACOMPLEM.CODIGOMUNICLOCALPREST"), "CODIGOMUNICLOCALPREST", &C::CodigoMunicLocalPrest},
        {QStringLiteral("SERVICONOTACOMPLEM.SIGLAESTADOLOCALTRIB"), "SIGLAESTADOLOCALTRIB", &C::UfLocalTrib},
        {QStringLiteral("SERVICONOTACOMPLEM.CODIGOMUNICLOCALTRIB"), "CODIGOMUNICLOCALTRIB", &C::CodigoMunicLocalTrib},
        {QStringLiteral("SERVICONOTACOMPLEM.SITUACAOTRIBUTARIAIPM"), "SITUACAOTRIBUTARIAIPM", &C::SituacaoTributariaIpm},
        {QStringLiteral("SERVICONOTACOMPLEM.NATUREZAOPERACAO"), "NATUREZAOPERACAO", &C::NaturezaOperacaoNota},
        {QStringLiteral("SERVICONOTACOMPLEM.REGIMEESPECIALTRIBUTACAO"), "REGIMEESPECIALTRIBUTACAO", &C::RegimeEspecialTributacao},
        {QStringLiteral("SERVICONOTACOMPLEM.OPTANTESIMPLESNACIONAL"), "OPTANTESIMPLESNACIONAL", &C::OptanteSimplesNacional},
        {QStringLiteral("SERVICONOTACOMPLEM.INCENTIVADORCULTURAL"), "INCENTIVADORCULTURAL", &C::IncentivadorCultural},
        {QStringLiteral("SERVICONOTACOMPLEM.NUMERORPSSUBSTITUIDO"), "NUMERORPSSUBSTITUIDO", &C::NumeroRpsSubstituido},
        {QStringLiteral("SERVICONOTACOMPLEM.SERIERPSSUBSTITUIDO"), "SERIERPSSUBSTITUIDO", &C::SerieRpsSubstituido},
        {QStringLiteral("SERVICONOTACOMPLEM.TIPORPSSUBSTITUIDO"), "TIPORPSSUBSTITUIDO", &C::TipoRpsSubstituido},
        {QStringLiteral("SERVICONOTACOMPLEM.CODIGOCNAESERVICO"), "CODIGOCNAESERVICO", &C::CodigoCnaeServico},
        {QStringLiteral("SERVICONOTACOMPLEM.CODIGOTRIBMUNICSERVICO"), "CODIGOTRIBMUNICSERVICO", &C::CodigoTribMunicServico},
        {QStringLiteral("SERVICONOTACOMPLEM.RAZAOSOCIALINTERMSERVICO"), "RAZAOSOCIALINTERMSERVICO", &C::RazaoSocialIntermediario},
        {QStringLiteral("SERVICONOTACOMPLEM.DOCUMENTOINTERMSERVICO"), "DOCUMENTOINTERMSERVICO", &C::DocumentoIntermediario},
        {QStringLiteral("SERVICONOTACOMPLEM.TIPOINSCRINTERMEDIARIO"), "TIPOINSCRINTERMEDIARIO", &C::TipoInscrIntermediario},
        {QStringLiteral("SERVICONOTACOMPLEM.INSCRICAOMUNICINTERMSERVICO"), "INSCRICAOMUNICINTERMSERVICO",
         &C::InscrMunicIntermediario},
        {QStringLiteral("SERVICONOTACOMPLEM.CODIGOOBRACONTRUCAOCIVIL"), "CODIGOOBRACONTRUCAOCIVIL", &C::CodigoObraConstrucaoCivil},
        {QStringLiteral("SERVICONOTACOMPLEM.ARTCONTRUCAOCIVIL"), "ARTCONTRUCAOCIVIL", &C::ArtConstrucaoCivil},
        {QStringLiteral("SERVICONOTACOMPLEM.RPSSUBSTITUIDO"), "RPSSUBSTITUIDO", &C::RpsSubstituido},
        {QStringLiteral("SERVICONOTACOMPLEM.INTERMSERVICO"), "INTERMSERVICO", &C::Intermediario},
        {QStringLiteral("SERVICONOTACOMPLEM.CONSTRUCAOCIVIL"), "CONSTRUCAOCIVIL", &C::ConstrucaoCivil},
        {QStringLiteral("SERVICONOTACOMPLEM.NUMEROPROCESSO"), "NUMEROPROCESSO", &C::NumeroProcesso},
        {QStringLiteral("SERVICONOTACOMPLEM.DATAPRESTACAOSERVICO"), "DATAPRESTACAOSERVICO", &C::DataPrestacaoServico},
        {QStringLiteral("MUNICIPIO.CODIGOFEDERAL"), "CODIGOFEDERAL", &C::CodigoFederalLocalPrest},
        {QStringLiteral("MUNICIPIO.NOMEMUNIC"), "NOMEMUNIC", &C::NomeMunicLocalPrest},
        {QStringLiteral("MUNICIPIO.CODIGOESTAD"), "CODIGOESTAD", &C::CodigoEstadLocalPrest},
        {QStringLiteral("MUNICIPIO.CODIGORAIS"), "CODIGORAIS", &C::CodigoRaisLocalPrest},
        {QStringLiteral("MUNICIPIOTRIB.CODIGORAIS"), "CODIGOMUNICRAISLOCALTRIB", &C::CodigoRaisLocalTrib},
        {QStringLiteral("ESTADOTRIB.ESTADOBRASIL"), "ESTADOTRIBBRASIL", &C::EstadoBrasilLocalTrib},
        {QStringLiteral("ESTADOTRIB.CODIGOPAIS"), "CODIGOPAIS", &C::CodigoPaisLocalTrib},
        {QStringLiteral("ESTADOTRIB.SIGLAESTADO"), "SIGLAESTADO", &C::UfTrib},
        {QStringLiteral("ES.NATUREZAOPERACAOMUNICIPIO"), "NATUREZAOPERACAOMUNICIPIO", &C::NaturezaOperacaoMunicipio},
    };
    return c;
}

// ---- the item cursor
const std::vector<Coluna<TnItemRps>>& colunasItem()
{
    using I = TnItemRps;
    // The observation depends on LEITRANSPITEMNS. With '1', a transparency text X and an
    // observation Y give "X Y"; otherwise an observation "X Y" loses the X and becomes " Y", the
    // blank remaining. The two COALESCE rates turn null into 0, so here they arrive as 0 and not
    // null, while the invoice cursor keeps their null. daNota sorts these columns by their
    // expressions, so the table named in each one decides which half it belongs to.
    static const std::vector<Coluna<I>> c{
        {QStringLiteral("SERVICOESCRIT.CODIGOSERVICOESCRIT"), "CODIGOSERVICOESCRIT", &I::CodigoServico},
        {QStringLiteral("SERVICOESCRIT.DESCRSERVICOESCRIT"), "DESCRSERVICOESCRIT", &I::DescrServico},
        {QStringLiteral("SERVICOESCRIT.TIPOSERVICO"), "TIPOSERVICO", &I::TipoServico},
        {QStringLiteral("SERVICONOTAITEM.CODIGOMUNICIPAL"), "CODIGOMUNICIPAL", &I::CodigoMunicipal},
        // The transparency text before the observation, or taken out of it.
        {QStringLiteral("CASE WHEN CFGESCRITORIO.LEITRANSPITEMNS='1' THEN "
                        "cast(coalesce(SERVICONOTAITEM.OBSERVLEITRANSP, '') || ' ' || SERVICONOTAITEM.OBSSERVNOTAITEM as varchar(1200)) "
                        "ELSE "
                        "cast(replace(SERVICONOTAITEM.OBSSERVNOTAITEM, coalesce(SERVICONOTAITEM.OBSERVLEITRANSP, ''), '') as varchar(1200)) "
                        "END"),
         "OBSSERVNOTAITEM", &I::Observacao},
        {QStringLiteral("SERVICONOTAITEM.QTDADESERVNOTAITEM"), "QTDADESERVNOTAITEM", &I::Quantidade},
        {QStringLiteral("SERVICONOTAITEM.VALORUNITSERVNOTAITEM"), "VALORUNITSERVNOTAITEM", &I::ValorUnitario},
        {QStringLiteral("SERVICONOTAITEM.VALORTOTALSERVNOTAITEM"), "VALORTOTALSERVNOTAITEM", &I::ValorTotal},
        {QStringLiteral("COALESCE(SERVICONOTA.ALIQISS, 0)"), "ALIQISS", &I::AliqIss},
        {QStringLiteral("COALESCE(SERVICONOTA.ALIQISSRETIDO, 0)"), "ALIQISSRETIDO", &I::AliqIssRetido},
        {QStringLiteral("SERVICONOTA.VALORBONIF"), "VALORBONIF", &I::ValorBonif},
        {QStringLiteral("SERVICONOTA.VALORISS"), "VALORISS", &I::ValorIss},
        {QStringLiteral("SERVICONOTA.VALORISSRETIDO"), "VALORISSRETIDO", &I::ValorIssRetido},
        {QStringLiteral("SERVICONOTA.VALORIRRF"), "VALORIRRF", &I::ValorIrrf},
        {QStringLiteral("SERVICONOTA.VALORINSS"), "VALORINSS", &I::ValorInss},
        {QStringLiteral("SERVICONOTA.VALORPIS"), "VALORPIS", &I::ValorPis},
        {QStringLiteral("SERVICONOTA.VALORCOFINS"), "VALORCOFINS", &I::ValorCofins},
        {QStringLiteral("SERVICONOTA.VALORCSLL"), "VALORCSLL", &I::ValorCsll},
        {QStringLiteral("SERVICONOTA.VISTAPRAZO"), "VISTAPRAZO", &I::VistaPrazo},
        {QStringLiteral("SERVICONOTA.VALORLIQUIDO"), "VALORLIQUIDO", &I::ValorLiquido},
        {QStringLiteral("SERVICONOTA.BASEISS"), "BASEISS", &I::BaseIss},
        {QStringLiteral("SERVICONOTA.BASEISSRETIDO"), "BASEISSRETIDO", &I::BaseIssRetido},
        {QStringLiteral("SERVICONOTA.BASEIRRF"), "BASEIRRF", &I::BaseIrrf},
        {QStringLiteral("SERVICONOTA.BASEINSS"), "BASEINSS", &I::BaseInss},
        {QStringLiteral("SERVICONOTA.BASEPIS"), "BASEPIS", &I::BasePis},
        {QStringLiteral("SERVICONOTA.BASECOFINS"), "BASECOFINS", &I::BaseCofins},
        {QStringLiteral("SERVICONOTA.BASECSLL"), "BASECSLL", &I::BaseCsll},
        {QStringLiteral("SERVICONOTA.ALIQCOFINS"), "ALIQCOFINS", &I::AliqCofins},
        {QStringLiteral("SERVICONOTA.ALIQCSLL"), "ALIQCSLL", &I::AliqCsll},
        {QStringLiteral("SERVICONOTA.ALIQINSS"), "ALIQINSS", &I::AliqInss},
        {QStringLiteral("SERVICONOTA.ALIQIRRF"), "ALIQIRRF", &I::AliqIrrf},
        {QStringLiteral("SERVICONOTA.ALIQPIS"), "ALIQPIS", &I::AliqPis},
        {QStringLiteral("SERVICONOTAITEM.CODIGOATIVFEDERAL"), "CODIGOATIVFEDERAL", &I::CodigoAtivFederal},
        {QStringLiteral("SERVICOESCRIT.UNIDSERVICOESCRIT"), "UNIDSERVICOESCRIT", &I::Unidade},
        {QStringLiteral("SERVICOESCRIT.ALIQUOTALEITRANSP"), "ALIQUOTALEITRANSP", &I::AliquotaLeiTransp},
        {QStringLiteral("SERVICOESCRIT.USALEITRANSPARENCIA"), "USALEITRANSPARENCIA", &I::UsaLeiTransparencia},
    };
    return c;
}

// ---- the instalment cursor
const std::vector<Coluna<TnParcelaRps>>& colunasParcela()
{
    using P = TnParcelaRps;
    // Two aliases differ from the table's names: DATAVCTOCR is read as DATAVENCIMENTO and VALORCR
    // as VALOR.
    static const std::vector<Coluna<P>> c{
        {QStringLiteral("CR.NUMERONS"), "NUMERONS", &P::NumeroNota},
        {QStringLiteral("CR.NUMERODCTOCR"), "NUMERODCTOCR", &P::NumeroDcto},
        {QStringLiteral("CR.DATAVCTOCR"), "DATAVENCIMENTO", &P::DataVencimento},
        {QStringLiteral("CR.VALORCR"), "VALOR", &P::Valor},
    };
    return c;
}

} // namespace linhas_rps

// The lists are made once: the columns do not change.
QString SqlColunasNotaRps(bool semEscritorio)
{
    // The first call builds both texts, whichever one it asks for; later calls return a QString
    // that shares the stored data.
    static const QString lista[2] = {linhas_rps::sql(linhas_rps::colunasNota(), false),
                                     linhas_rps::sql(linhas_rps::colunasNota(), true)};
    return lista[semEscritorio ? 1 : 0];
}
QString SqlColunasComplementoRps(bool semEscritorio)
{
    static const QString lista[2] = {linhas_rps::sql(linhas_rps::colunasComplemento(), false),
                                     linhas_rps::sql(linhas_rps::colunasComplemento(), true)};
    return lista[semEscritorio ? 1 : 0];
}
QString SqlColunasItemRps() { return linhas_rps::sql(linhas_rps::colunasItem()); }
// Splits the item's list in two: with true the columns that repeat on each item of an invoice,
// with false the rest. Each column falls in exactly one half and keeps its order, so both halves
// together cover the full list.
QString SqlColunasItemRps(bool daNota)
{
    std::vector<linhas_rps::Coluna<TnItemRps>> parte;
    // The qualified name is needed: inside this function a plain daNota is the bool parameter.
    for (const auto& c : linhas_rps::colunasItem())
        if (linhas_rps::daNota(c) == daNota) parte.push_back(c);
    return linhas_rps::sql(parte);
}
QString SqlColunasParcelaRps() { return linhas_rps::sql(linhas_rps::colunasParcela()); }

QList<TnNotaRps> LerNotasRps(TnClientDataSet& ds) { return linhas_rps::ler(ds, linhas_rps::colunasNota()); }

namespace {
// The office's own nature of operation wins when it has one.
void acertarNaturezaOperacao(QList<TnComplementoRps>& linhas, qsizetype desde = 0)
{
    // Starts at `desde` so that rows already in the list from an earlier reading are not worked on
    // again.
    for (qsizetype i = desde; i < linhas.size(); ++i) {
        TnComplementoRps& c = linhas[i];
        // Copies the value with its null flag. Office 3 and invoice 1 give 3, office null and
        // invoice 1 give 1, and both null give null. It needs both sources filled, so it can run
        // only after the row is read in full.
        c.NaturezaOperacao = c.NaturezaOperacaoMunicipio.Nulo ? c.NaturezaOperacaoNota : c.NaturezaOperacaoMunicipio;
    }
}
// Takes the list by value so that the result of `ler` can be moved in, corrected in place and
// returned.
QList<TnComplementoRps> comNaturezaOperacao(QList<TnComplementoRps> linhas)
{
    acertarNaturezaOperacao(linhas);
    return linhas;
}
} // namespace

QList<TnComplementoRps> LerComplementosRps(TnClientDataSet& ds)
{
    return comNaturezaOperacao(linhas_rps::ler(ds, linhas_rps::colunasComplemento()));
}

namespace {
// The pointer serves only to choose the overload by row type, which lets the reader template find
// its table; it is passed as null and not followed.
const std::vector<linhas_rps::Coluna<TnNotaRps>>& colunas(const TnNotaRps*) { return linhas_rps::colunasNota(); }
const std::vector<linhas_rps::Coluna<TnComplementoRps>>& colunas(const TnComplementoRps*)
{
    return linhas_rps::colunasComplemento();
}
// Invoices need no step after reading; the empty overload lets the template call it for both row
// types.
void depoisDeLer(QList<TnNotaRps>&, qsizetype) {}
void depoisDeLer(QList<TnComplementoRps>& linhas, qsizetype desde) { acertarNaturezaOperacao(linhas, desde); }
} // namespace

template <class Linha>
struct TnLeitorLinhasRps<Linha>::Dados {
    // A reference, not a copy: the cursor has to live as long as the reader, whose positions also
    // point to its fields.
    const TnClientDataSet& Modelo;
    // A flag of its own, since an empty Posicoes may be a valid result and would otherwise be
    // searched again at each reading.
    bool Achadas = false;
    std::vector<linhas_rps::PosicaoConsulta<Linha>> Posicoes;
};

// Only keeps the cursor. The positions have to wait for the first Ler, because the names of the
// result's columns come with the reading passed there.
template <class Linha>
TnLeitorLinhasRps<Linha>::TnLeitorLinhasRps(const TnClientDataSet& modelo)
    : d(std::make_unique<Dados>(Dados{modelo, false, {}}))
{
}

// Defined here, where Dados is complete, since unique_ptr needs the full type to delete it.
template <class Linha>
TnLeitorLinhasRps<Linha>::~TnLeitorLinhasRps() = default;

// Appends the rows of one reading to `linhas` and keeps those already there. With `base`, each row
// starts as a copy of it, so columns the statement leaves out, such as the office's, carry its
// values. `base` must not point into `linhas`, whose elements may move as it grows.
template <class Linha>
void TnLeitorLinhasRps<Linha>::Ler(TnLeituraGuardada& l, const Linha* base, QList<Linha>& linhas)
{
    // The positions found for the first reading serve all later ones, so one reader must be given
    // only readings with the same columns in the same order.
    if (!d->Achadas) {
        d->Posicoes = linhas_rps::posicoesConsulta(l.Colunas(), d->Modelo, colunas(static_cast<const Linha*>(nullptr)));
        d->Achadas = true;
    }
    // Taken before the loop, as it marks where the new rows begin for depoisDeLer.
    const qsizetype desde = linhas.size();
    TnLinhasConsulta& fonte = l.Linhas();
    // Uses up the source: it moves forward until no row is left, starting from wherever it stands.
    while (fonte.Proxima())
        linhas_rps::lerLinhaConsulta(fonte, d->Posicoes, base ? linhas.emplaceBack(*base) : linhas.emplaceBack());
    // Has to follow the loop, because the nature of operation can be chosen only once both of its
    // sources have been read or copied from `base`.
    depoisDeLer(linhas, desde);
}

// The bodies of the template are in this file, so other units can link only to the row types named
// here. Another type needs its line here and its overloads of `colunas` and `depoisDeLer`.
template class TnLeitorLinhasRps<TnNotaRps>;
template class TnLeitorLinhasRps<TnComplementoRps>;

QList<TnItemRps> LerItensRps(TnClientDataSet& ds) { return linhas_rps::ler(ds, linhas_rps::colunasItem()); }

struct TnLeitorItensRps::Dados {
    std::vector<linhas_rps::PosicaoConsulta<TnItemRps>> Posicoes;
};

// The column names are known already, so the positions are found at once. `modelo` is not stored,
// but the positions point to its fields, so it still has to outlive the reader.
TnLeitorItensRps::TnLeitorItensRps(const QStringList& colunas, const TnClientDataSet& modelo)
    : d(std::make_unique<Dados>())
{
    d->Posicoes = linhas_rps::posicoesConsulta(colunas, modelo, linhas_rps::colunasItem());
}

// Placed after Dados for the same reason as the other reader's destructor.
TnLeitorItensRps::~TnLeitorItensRps() = default;

// Reads the row `q` stands on and does not move it; stepping is up to the caller. `item` is not
// cleared, so members without a column in this query keep their values, and readers of different
// column sets can fill the same item. `valores` needs one entry for each of the cursor's fields.
void TnLeitorItensRps::Ler(const TnLinhasConsulta& q, TnItemRps& item, QVector<QVariant>& valores) const
{
    linhas_rps::lerLinhaConsulta(q, d->Posicoes, item, &valores);
}

void DefinirExpressoesItemRps(TnClientDataSet& ds) { linhas_rps::definirExpressoes(ds, linhas_rps::colunasItem()); }
QList<TnParcelaRps> LerParcelasRps(TnClientDataSet& ds) { return linhas_rps::ler(ds, linhas_rps::colunasParcela()); }

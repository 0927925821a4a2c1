/*
 * Builds SQL text around a table, column and condition, sends the values apart from it as bound
 * parameters, and runs it through nDMConexao(). Small reads are answered from a QSqlQuery that is
 * finished before returning, while ExecutarSQL hands over an open TnClientDataSet. A TnCondicao
 * carries its text and values together, and they must stay in placeholder order through every
 * join. Taking a number locks first and reads afterwards, inside the caller's transaction. The
 * list filters produce conditions whose form depends on the connection's database type and on the
 * length of the list.
 */
#include "data/nSQLDataSet.h"
#include "data/nConexao.h"
#include "data/nClientDataSet.h"
#include "data/nSQLTexto.h"
#include "data/nTravaExecucao.h"
#include "data/nDataSetInterno.h"
#include "core/nCampoEscritorio.h"
#include "core/nExceptions.h"
#include "core/Decimal.h"
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

const QRegularExpression& reIdentificador()
{
    // Compiled once and shared. A dot is accepted after the first character, so "CLIENTES.CODIGO"
    // passes, while a space, a quote or a parenthesis in the name does not.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_.]*$"));
    return re;
}

// Table and column names come from code and go into the SQL text: only plain
// identifiers (optionally qualified) are accepted.
void validarIdentificador(const QString& nome, const QString& oque)
{
    if (!reIdentificador().match(nome).hasMatch())
        throw EnException(QStringLiteral("Nome de %1 inválido: \"%2\"").arg(oque, nome));
}

// " where <condition>" (or nothing), accepting a condition written with its
// own leading "where" or "and" (FilterInterval with its conjunction).
QString clausulaWhere(const TnCondicao& where)
{
    // The connective is removed here because the caller's text may already start with one; keeping
    // it would give " where and ...". A condition that is empty after this yields no where at all,
    // so the statement then covers the whole table.
    const QString s = TnSQLTexto::SemConectivoInicial(where.Sql.trimmed()).trimmed();
    if (s.isEmpty()) return QString();
    return QStringLiteral(" where ") + s;
}

// Splits a column list at ',' or ';' outside parentheses and quotes.
QStringList separarCampos(const QString& campos)
{
    QStringList partes;
    TnSQLTexto l(campos);
    qsizetype inicio = 0;
    // Walks the pieces until a separator at depth 0 or the end of the text, and cuts the original
    // string between the two positions. "A, coalesce(B, 0); C" gives "A", "coalesce(B, 0)" and
    // "C", as the inner comma is at depth 1. The end piece closes the last column, which has no
    // separator after it.
    for (auto p = l.Proxima();; p = l.Proxima()) {
        const bool fim = p == TnSQLTexto::Peca::Fim;
        if (!fim && (p != TnSQLTexto::Peca::Outro || l.Profundidade() != 0 || (l.Trecho() != u"," && l.Trecho() != u";")))
            continue;
        partes << campos.mid(inicio, l.Inicio() - inicio).trimmed();
        inicio = l.Fim();
        if (fim) break;
    }
    // Doubled or trailing separators leave empty parts; "A,,B;" still gives two columns.
    partes.removeAll(QString());
    return partes;
}

// The '?' placeholders of a query (outside quotes and comments) become
// ":p1", ":p2" ... so that the values can travel as named parameters.
QString posicionaisParaNomeados(const QString& sql, int& quantidade)
{
    quantidade = 0;
    // An empty name means a '?', which gets the next number; a parameter that already has a name
    // keeps it and is not counted. "A = ? and B = :x and C = ?" becomes ":p1", ":x" and ":p2",
    // with quantidade 2.
    return TnSQLTexto::TrocarParametros(sql, [&quantidade](QStringView nome) {
        return nome.isEmpty() ? QStringLiteral(":p%1").arg(++quantidade) : QStringLiteral(":") + nome.toString();
    });
}

// A query's text with its '?' made named, and how many there were: read once
// per text (the same queries run again at every run of a process).
struct TextoNomeado {
    QString sql;
    int quantidade = 0;
};

TextoNomeado textoNomeado(const QString& sql)
{
    // One memo per thread, so it needs no lock.
    thread_local nDataSetInterno::TnMemoTexto<TextoNomeado> nomeados;
    if (const TextoNomeado* t = nomeados.Achar(sql)) return *t;
    TextoNomeado t;
    t.sql = posicionaisParaNomeados(sql, t.quantidade);
    return nomeados.Guardar(sql, t);
}

// "p1", "p2" ...: the names of the positional values.
const QString& nomePosicional(int i)
{
    // The list grows on demand and is kept for the thread. The reference returned points into it
    // and may dangle once a later call makes it grow, so use or copy the name at once, as
    // paramsPosicionais does.
    thread_local QStringList nomes;
    while (nomes.size() <= i) nomes << QStringLiteral("p%1").arg(nomes.size() + 1);
    return nomes[i];
}

QVariantMap paramsPosicionais(const QVariantList& valores)
{
    QVariantMap p;
    // Index 0 becomes "p1", matching the ":p1" that posicionaisParaNomeados writes. The map sorts
    // "p10" before "p2", which does no harm because the values are matched by name, not by
    // position.
    for (int i = 0; i < valores.size(); ++i) p.insert(nomePosicional(i), valores[i]);
    return p;
}

QVariantMap semDoisPontos(const QVariantMap& valores)
{
    // Keys are accepted with or without the colon. If both ":id" and "id" are present, "id" wins:
    // ':' sorts before letters, so the plain key is inserted later and replaces the other.
    QVariantMap p;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        p.insert(it.key().startsWith(u':') ? it.key().mid(1) : it.key(), it.value());
    return p;
}

TnClientDataSet* abrirDataSet(const QString& sql, const QVariantMap& params, bool editavel)
{
    // The dataset belongs to this function until it is returned. If Open() throws, it is deleted
    // before the exception goes on, so the caller never has to free anything after a failure.
    auto* ds = new TnClientDataSet();
    ds->CommandText = sql;
    ds->Params = params;
    ds->ReadOnly = !editavel;
    ds->LogChanges = editavel;
    try {
        ds->Open();
    } catch (...) {
        delete ds;
        throw;
    }
    return ds;
}

// A date read back from MAX(): QDate on PostgreSQL, "yyyy-MM-dd..." text on
// SQLite. Invalid when the value is not a date.
QDate comoData(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    if (v.typeId() == QMetaType::QString) {
        // What follows the day must start with a space or 'T': "2024-01-15 10:30" gives 15
        // January, "2024-01-15x" gives no date. A well-formed but impossible day such as
        // "2024-02-31" also comes out invalid, from fromString.
        static const QRegularExpression re(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}([ T].*)?$"));
        const QString t = v.toString().trimmed();
        if (re.match(t).hasMatch()) return QDate::fromString(t.left(10), Qt::ISODate);
    }
    return QDate();
}

// An integer code read back from the database (integer, floating point from
// SQLite's NUMERIC, exact text from PostgreSQL's NUMERIC).
bool comoInteiro(const QVariant& v, qint64& saida)
{
    // The return value tells whether saida can be used; after a false it may have been overwritten
    // with 0.
    bool ok = false;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        saida = v.toLongLong(&ok);
        return ok;
    case QMetaType::Double: case QMetaType::Float:
        // Rounds instead of truncating, so a code stored as 41.9999999 is read as 42.
        saida = qint64(std::llround(v.toDouble()));
        return true;
    default: break;
    }
    const QString t = v.toString().trimmed();
    saida = t.toLongLong(&ok);
    if (ok) return true;
    static const QRegularExpression re(QStringLiteral("^-?\\d+(\\.\\d*)?$"));
    if (re.match(t).hasMatch()) {
        // Exact text loses its decimals: "12.00" gives 12. Digits that do not fit in 64 bits leave
        // ok false, so the value is refused.
        saida = t.left(t.indexOf(u'.')).toLongLong(&ok);
        return ok;
    }
    return false;
}

} // namespace

// ------------------------------------------------------------------ TnCondicao

TnCondicao TnCondicao::E(const TnCondicao& outra) const
{
    // An empty side is dropped together with its values, so no value is left without a
    // placeholder.
    if (outra.IsEmpty()) return *this;
    if (IsEmpty()) return outra;
    // Each side gets its own parentheses, so "A = ? or B = ?" joined with "C = ?" keeps its
    // meaning. Both texts go through a single arg() call, which replaces in one pass: a "%2"
    // inside the first condition is not taken for a marker. The values follow the same
    // left-to-right order as the texts.
    return TnCondicao(QStringLiteral("(%1) and (%2)").arg(Sql.trimmed(), outra.Sql.trimmed()),
                      Valores + outra.Valores);
}

// ---------------------------------------------------------------- TnDMSQLDataSet

TnDMSQLDataSet& TnDMSQLDataSet::Instance()
{
    static TnDMSQLDataSet instancia;
    return instancia;
}

// The shape of the result follows the number of columns: "A" gives the value itself, "A;B" a list
// of two in that order. With one column, a null result may mean either no row or a null in the
// row. There is no ordering, so when several rows match, the database decides which one is read.
QVariant TnDMSQLDataSet::PegarValorCampo(const QString& tabela, const QString& campos, const TnCondicao& where)
{
    const QStringList lista = separarCampos(campos);
    if (lista.isEmpty()) throw EnException(QStringLiteral("Nenhum campo informado para a consulta de %1").arg(tabela));
    const QString sql = QStringLiteral("select %1 from %2%3 LIMIT 1")
                            .arg(lista.join(QStringLiteral(", ")), tabela, clausulaWhere(where));
    QSqlQuery q = nDMConexao().ExecutarGuardado(sql, where.Valores);
    if (!q.next()) {
        // Ends the result before returning; an active select can otherwise hold its read lock on
        // SQLite.
        q.finish();
        return QVariant();
    }
    QVariant r;
    if (lista.size() == 1) {
        r = q.value(0);
    } else {
        QVariantList valores;
        for (int i = 0; i < lista.size(); ++i) valores << q.value(i);
        r = valores;
    }
    q.finish();
    return r;
}

bool TnDMSQLDataSet::PegarTemRegistro(const QString& tabela, const TnCondicao& where)
{
    // Selects a constant and stops at the first match, so the cost does not grow with the number
    // of matching rows, as a count would.
    QSqlQuery q = nDMConexao().ExecutarGuardado(
        QStringLiteral("select 1 from %1%2 LIMIT 1").arg(tabela, clausulaWhere(where)), where.Valores);
    const bool tem = q.next();
    q.finish();
    return tem;
}

int TnDMSQLDataSet::PegarQtdRegistro(const QString& tabela, const TnCondicao& where)
{
    QSqlQuery q = nDMConexao().ExecutarGuardado(
        QStringLiteral("select count(*) from %1%2").arg(tabela, clausulaWhere(where)), where.Valores);
    const int n = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return n;
}

// ------------------------------------------------------- several desktops

namespace {

// 64-bit FNV-1a of the text: the same key in every process (qHash is seeded
// per process).
qint64 chaveBloqueio(const QString& texto)
{
    // The key depends on the UTF-8 bytes, which are the same on every machine.
    const QByteArray b = texto.toUtf8();
    quint64 h = 14695981039346656037ULL;
    for (const char c : b) {
        // The cast to quint8 matters because char may be signed: a byte above 127 would otherwise
        // be sign-extended and change the key between platforms.
        h ^= quint64(quint8(c));
        h *= 1099511628211ULL;
    }
    // The unsigned product wraps by definition; the result is then taken as signed because the
    // PostgreSQL lock function receives a bigint. Negative keys are normal.
    return qint64(h);
}

} // namespace

QVariant TnDMSQLDataSet::EscopoNumeracao(const TnCondicao& where)
{
    // The position found among the placeholders is also the position in Valores. If the office is
    // compared with the second '?' and the values are {"A", 3}, the scope is 3. A position with no
    // value behind it counts as no office.
    const int indice = TnSQLTexto::MarcadorComparadoCom(where.Sql, nCampoEscritorio);
    if (indice < 0 || indice >= where.Valores.size()) return QVariant();
    return where.Valores.at(indice);
}

qint64 nChaveBloqueio(const QString& tabela, const QString& campo, const QVariant& escopo)
{
    // Case and outer spaces are removed so that every caller reaches the same key: "notas",
    // "Numero" and office 3 give "NOTAS.NUMERO|3", and so does the office as the text "3". Without
    // a scope the text is "NOTAS.NUMERO", another key, so a taker for the whole table and one for
    // an office do not wait for each other.
    QString texto = tabela.trimmed().toUpper() + u'.' + campo.trimmed().toUpper();
    if (!escopo.isNull() && escopo.isValid()) {
        // One office is one key whatever the type the caller holds it in.
        const QVariant v = TnDMConexao::ParaBind(escopo);
        qint64 n = 0;
        texto += u'|' + (comoInteiro(v, n) ? QString::number(n) : v.toString().trimmed());
    }
    return chaveBloqueio(texto);
}

void TnDMSQLDataSet::BloquearNumeracao(const QString& tabela, const QString& campo, const QVariant& escopo)
{
    auto& con = nDMConexao();
    // The lock lasts as long as the transaction. Outside one it would be released when its own
    // statement ended and protect nothing.
    if (!con.InTransaction() || con.TipoBanco() != TnTipoBanco::PostgreSQL) return;
    QSqlQuery q = con.ExecutarGuardado(QStringLiteral("select pg_advisory_xact_lock(?)"), {nChaveBloqueio(tabela, campo, escopo)});
    q.finish();
}

// Unlike BloquearNumeracao, this does not check for a transaction; the caller must have one open
// for the row locks to outlive the statement.
void TnDMSQLDataSet::BloquearRegistro(const QString& tabela, const TnCondicao& where)
{
    validarIdentificador(tabela, QStringLiteral("tabela"));
    auto& con = nDMConexao();
    if (con.TipoBanco() != TnTipoBanco::PostgreSQL) return;
    QSqlQuery q = con.ExecutarGuardado(QStringLiteral("select 1 from %1%2 for update").arg(tabela, clausulaWhere(where)),
                               where.Valores);
    // PostgreSQL locks the rows as the select yields them, so the result is read to its end; the
    // rows themselves are not used.
    while (q.next()) {}
    q.finish();
}

QVariant TnDMSQLDataSet::PegarProximoCodigo(const QString& tabela, const QString& campo, const TnCondicao& where,
                                            qint64 inicio, qint64 passo)
{
    validarIdentificador(campo, QStringLiteral("campo"));
    // The lock comes before the max(): two takers reading first would both see the same greatest
    // number.
    BloquearNumeracao(tabela, campo, EscopoNumeracao(where));
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select max(%1) from %2%3").arg(campo, tabela, clausulaWhere(where)), where.Valores);
    const QVariant maior = q.next() ? q.value(0) : QVariant();
    q.finish();
    // max() returns one null row when nothing matches or when the column is null in every row;
    // both cases start at inicio. This is not a lower bound: with a greatest code of 3 and inicio
    // 100 the result is 4.
    if (maior.isNull() || !maior.isValid()) return QVariant(inicio);

    // The date is tried first because a date held as text would fail the integer test and raise
    // the error below.
    const QDate data = comoData(maior);
    if (data.isValid()) return QVariant(data.addDays(passo));
    qint64 n = 0;
    if (!comoInteiro(maior, n))
        throw EnException(QStringLiteral("O campo %1 de %2 não é numérico nem data: não há próximo código")
                              .arg(campo, tabela));
    return QVariant(n + passo);
}

qint64 TnDMSQLDataSet::PegarCodigoVago(const QString& tabela, const QString& campo, const TnCondicao& where,
                                       qint64 inicio)
{
    validarIdentificador(campo, QStringLiteral("campo"));
    BloquearNumeracao(tabela, campo, EscopoNumeracao(where));
    // The caller's values stay first and inicio goes last, matching the order of the placeholders
    // in the joined text.
    const TnCondicao cond = where.E(TnCondicao(QStringLiteral("%1 >= ?").arg(campo), {inicio}));
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select distinct %1 from %2%3 order by 1").arg(campo, tabela, clausulaWhere(cond)), cond.Valores);
    qint64 livre = inicio;
    // The codes arrive in ascending order, and livre advances while they are consecutive. With
    // inicio 1 and codes 1, 2, 4, it goes to 2, then 3, and stops at 4, returning 3. With no rows
    // it returns inicio, and with no gap, the code after the last.
    while (q.next()) {
        qint64 v = 0;
        if (!comoInteiro(q.value(0), v)) continue;
        // Two stored values can read as the same integer (2 and 2.4, for instance); the second is
        // already behind livre and must not end the search.
        if (v < livre) continue;
        if (v > livre) break;
        ++livre;
    }
    q.finish();
    return livre;
}

int TnDMSQLDataSet::UpDateValorCampo(const QString& tabela, const QString& campo, const QVariant& valor,
                                     const TnCondicao& where)
{
    validarIdentificador(tabela, QStringLiteral("tabela"));
    validarIdentificador(campo, QStringLiteral("campo"));
    // The new value comes first because "set ... = ?" precedes the where in the text. An empty
    // condition updates every row of the table.
    QVariantList valores{valor};
    valores += where.Valores;
    return nDMConexao().ExecuteDirect(
        QStringLiteral("update %1 set %2 = ?%3").arg(tabela, campo, clausulaWhere(where)), valores);
}

TnClientDataSet* TnDMSQLDataSet::ExecutarSQL(const QString& sql, const QVariantList& valores, bool editavel)
{
    const TextoNomeado t = textoNomeado(sql);
    // Checked before the dataset is created, so a wrong count is reported with its SQL. A query
    // without '?' passes with an empty list.
    if (t.quantidade != valores.size())
        throw EnException(QStringLiteral("A consulta tem %1 parâmetro(s) '?' e recebeu %2 valor(es)\nSQL: %3")
                              .arg(t.quantidade).arg(valores.size()).arg(sql));
    return abrirDataSet(t.sql, paramsPosicionais(valores), editavel);
}

TnClientDataSet* TnDMSQLDataSet::ExecutarSQL(const QString& sql, const QVariantMap& valores, bool editavel)
{
    // The text goes in as written: a '?' is not converted here and the number of values is not
    // checked.
    return abrirDataSet(sql, semDoisPontos(valores), editavel);
}

void TnDMSQLDataSet::RefreshSQL(TnClientDataSet* ds)
{
    if (!ds) return;
    // The same object is reopened, so pointers to it stay valid. CommandText and Params are left
    // as they were, which is what repeats the query with the same values.
    ds->Close();
    ds->Open();
}

void TnDMSQLDataSet::RefreshSQL(TnClientDataSet* ds, const QVariantList& valores)
{
    if (!ds) return;
    // Replaces the whole parameter map with names "p1", "p2" and so on, so this suits datasets
    // opened from a text with '?', not those with named parameters. The caller must pass one value
    // for each '?'.
    ds->Params = paramsPosicionais(valores);
    RefreshSQL(ds);
}

void TnDMSQLDataSet::DestruirSQL(TnClientDataSet*& ds)
{
    // The caller's own pointer is set to null, so a second call on it does nothing.
    delete ds;
    ds = nullptr;
}

int TnDMSQLDataSet::ExecutarSQLDireto(const QString& sql, const QVariantList& valores)
{
    return nDMConexao().ExecuteDirect(sql, valores);
}

int TnDMSQLDataSet::ExecutarSQLDireto(const QString& sql, const QVariantMap& valores)
{
    QSqlQuery q = nDMConexao().Executar(sql, valores);
    const int n = q.numRowsAffected();
    q.finish();
    // The driver reports -1 when it cannot tell the number of rows; callers get 0 instead.
    return n < 0 ? 0 : n;
}

// --------------------------------------------------------------- free functions

QVariant PegarValorCampo(const QString& tabela, const QString& campos, const TnCondicao& where)
{
    return nDMSQLDataSet().PegarValorCampo(tabela, campos, where);
}

bool PegarTemRegistro(const QString& tabela, const TnCondicao& where)
{
    return nDMSQLDataSet().PegarTemRegistro(tabela, where);
}

int PegarQtdRegistro(const QString& tabela, const TnCondicao& where)
{
    return nDMSQLDataSet().PegarQtdRegistro(tabela, where);
}

int ExecutarSQLDireto(const QString& sql, const QVariantList& valores)
{
    return nDMSQLDataSet().ExecutarSQLDireto(sql, valores);
}

QString ValorParaSQL(const QVariant& valor)
{
    // Tested before the type, since a typed variant can still be null.
    if (!valor.isValid() || valor.isNull()) return QStringLiteral("NULL");
    switch (valor.typeId()) {
    case QMetaType::QDate:
        return QStringLiteral("'%1'").arg(valor.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::QDateTime:
        return QStringLiteral("'%1'").arg(valor.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    case QMetaType::QTime:
        return QStringLiteral("'%1'").arg(valor.toTime().toString(QStringLiteral("HH:mm:ss")));
    case QMetaType::Bool:
        return valor.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        return QString::number(valor.toLongLong());
    case QMetaType::Double: case QMetaType::Float:
        // Fifteen significant digits hide the binary noise: 0.1 + 0.2 shows as 0.3. Very large or
        // small numbers come out with an exponent.
        return QString::number(valor.toDouble(), 'g', 15);
    case QMetaType::QByteArray:
        return QStringLiteral("X'%1'").arg(QString::fromLatin1(valor.toByteArray().toHex()));
    default: break;
    }
    // Decimal's type id is assigned at run time, so it cannot be a case label and is compared
    // here, before the text fallback would put it in quotes.
    if (valor.metaType() == QMetaType::fromType<Decimal>()) return valor.value<Decimal>().toString();
    QString t = valor.toString();
    t.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("'%1'").arg(t);
}

// ---------------------------------------------------------------- FilterInterval

namespace {

// Never returns, which lets the callers go on using their values without a branch for the failed
// case.
[[noreturn]] void intervaloInvalido(const QString& lista, const QString& motivo)
{
    throw EnException(QStringLiteral("Lista de códigos inválida \"%1\": %2. Informe números inteiros separados "
                                     "por \";\" e intervalos como \"5-9\".").arg(lista, motivo));
}

qint64 codigoDoTexto(const QString& lista, const QString& pedaco, const QString& texto)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    bool ok = false;
    // The pattern comes first because toLongLong would also accept a sign, as in "+5". Digits
    // beyond 64 bits leave ok false and raise the same error. pedaco is the whole item, shown in
    // the message, while texto may be just one end of a range.
    const qint64 v = re.match(texto).hasMatch() ? texto.toLongLong(&ok) : 0;
    if (!ok) intervaloInvalido(lista, QStringLiteral("\"%1\" não é um código nem um intervalo").arg(pedaco));
    return v;
}

} // namespace

namespace {

// Up to this many items a list becomes plain "=" and "between" terms joined by
// "or"; a longer one travels as bound arrays, since SQLite refuses an
// expression deeper than 1000 levels and more bound values than its limit.
constexpr int kItensEmTermos = 100;
// Ranges of up to this many codes go into the array of codes (looked up
// through an index the engine builds once), as long as it stays this long.
constexpr qint64 kFaixaNoArray = 1000;
// Ceiling for the array as a whole. An item that would take it past this stays a range, even a
// single code, which then becomes a range with equal ends.
constexpr qsizetype kCodigosNoArray = 1000000;

// One bound value: the codes as a JSON array on SQLite ("[1,3,5]"), as an
// array literal on PostgreSQL ("{1,3,5}").
QString listaParaBind(const QList<qint64>& codigos, bool postgres)
{
    QString t;
    // An estimate of the final length that saves reallocations; longer codes still fit.
    t.reserve(codigos.size() * 6 + 2);
    t += postgres ? u'{' : u'[';
    for (qsizetype i = 0; i < codigos.size(); ++i) {
        if (i) t += u',';
        t += QString::number(codigos[i]);
    }
    t += postgres ? u'}' : u']';
    return t;
}

// The codes and ranges of a long list, merged (sorted, overlapping and
// adjacent ones joined), as a condition on bound arrays: the codes (short
// ranges spelt out) in one array; the wide ranges as "between" terms, or,
// when there are many, as arrays of starts and ends.
TnCondicao condicaoComArrays(const QString& coluna, std::vector<std::pair<qint64, qint64>> itens)
{
    // Sorting by start lets one pass compare each item with the last merged range alone. 1, 5-9,
    // 2-3 and 8-12 are sorted to 1, 2-3, 5-9, 8-12 and merged into 1-3 and 5-12.
    std::sort(itens.begin(), itens.end());
    std::vector<std::pair<qint64, qint64>> juntos;
    for (const auto& it : itens) {
        // The test against the maximum comes before the + 1, which would overflow on a range
        // ending at the largest 64-bit value.
        if (!juntos.empty() && (it.first <= juntos.back().second
                                || (juntos.back().second < std::numeric_limits<qint64>::max()
                                    && it.first == juntos.back().second + 1))) {
            // The larger end is kept because a range may lie inside the previous one: 6-8 after
            // 5-20 must not shorten it.
            juntos.back().second = std::max(juntos.back().second, it.second);
            continue;
        }
        juntos.push_back(it);
    }
    QList<qint64> codigos;
    std::vector<std::pair<qint64, qint64>> largas;
    for (const auto& [a, b] : juntos) {
        // 1-1000 has a difference of 999 and is spelt out; 1-1001 stays a range. The width test
        // must come first: for 0 up to the largest 64-bit value, b - a + 1 would overflow.
        if (b - a < kFaixaNoArray && codigos.size() + (b - a + 1) <= kCodigosNoArray) {
            for (qint64 x = a;; ++x) {
                codigos << x;
                // Leaves before the increment, so x never goes past b, even when b is the largest
                // 64-bit value.
                if (x == b) break;
            }
        } else {
            largas.push_back({a, b});
        }
    }
    const bool pg = nDMConexao().TipoBanco() == TnTipoBanco::PostgreSQL;
    QStringList partes;
    QVariantList valores;
    if (!codigos.isEmpty()) {
        partes << (pg ? QStringLiteral("%1 = any(cast(? as bigint[]))")
                      : QStringLiteral("%1 in (select value from json_each(?))")).arg(coluna);
        // Values are appended in the same order as the parts that hold their placeholders: the
        // array of codes first, then the ranges.
        valores << listaParaBind(codigos, pg);
    }
    if (largas.size() <= size_t(kItensEmTermos)) {
        for (const auto& [a, b] : largas) {
            partes << QStringLiteral("%1 between ? and ?").arg(coluna);
            valores << a << b;
        }
    } else if (pg) {
        // Two parallel arrays: unnest pairs them by position, so start and end must be added
        // together.
        QList<qint64> inicios, fins;
        for (const auto& [a, b] : largas) {
            inicios << a;
            fins << b;
        }
        // The ranges' columns have names of their own, so that the column of
        // the caller's table is the one compared.
        partes << QStringLiteral("exists (select 1 from unnest(cast(? as bigint[]), cast(? as bigint[])) "
                                 "as nfi_faixa(nfi_ini, nfi_fim) where %1 between nfi_ini and nfi_fim)").arg(coluna);
        valores << listaParaBind(inicios, true) << listaParaBind(fins, true);
    } else {
        // Builds one JSON text of pairs, such as "[[1,5000],[7000,9000]]"; a length above 1 means
        // a pair is already there and a comma is needed.
        QString pares = QStringLiteral("[");
        for (const auto& [a, b] : largas) {
            if (pares.size() > 1) pares += u',';
            pares += QStringLiteral("[%1,%2]").arg(a).arg(b);
        }
        pares += u']';
        // Read through a subquery whose only columns are nfi_ini and nfi_fim:
        // a caller's column named like one of json_each's (ID, KEY ...) is
        // still the caller's.
        partes << QStringLiteral("exists (select 1 from (select json_extract(value, '$[0]') as nfi_ini, "
                                 "json_extract(value, '$[1]') as nfi_fim from json_each(?)) "
                                 "where %1 between nfi_ini and nfi_fim)").arg(coluna);
        valores << pares;
    }
    // The outer parentheses keep the "or" terms together when the caller adds an "and".
    return TnCondicao(QStringLiteral("(%1)").arg(partes.join(QStringLiteral(" or "))), valores);
}

} // namespace

TnCondicao CondicaoEmLista(const QString& coluna, const QList<qint64>& valores)
{
    validarIdentificador(coluna, QStringLiteral("coluna"));
    if (valores.isEmpty()) throw EnException(QStringLiteral("Lista vazia de valores para a coluna %1.").arg(coluna));
    // The text is written for the database connected now, so the condition should be built for the
    // connection that will run it. Order and duplicates in the list do not matter, as both forms
    // test membership.
    const bool pg = nDMConexao().TipoBanco() == TnTipoBanco::PostgreSQL;
    return TnCondicao(pg ? QStringLiteral("%1 = any(cast(? as bigint[]))").arg(coluna)
                         : QStringLiteral("%1 in (select value from json_each(?))").arg(coluna),
                      {listaParaBind(valores, pg)});
}

TnCondicao CondicaoEmLista(const QString& coluna, const QStringList& valores)
{
    validarIdentificador(coluna, QStringLiteral("coluna"));
    if (valores.isEmpty()) throw EnException(QStringLiteral("Lista vazia de valores para a coluna %1.").arg(coluna));
    const bool pg = nDMConexao().TipoBanco() == TnTipoBanco::PostgreSQL;
    // Every element in quotes: backslashes and quotes escaped (and, in JSON,
    // the control characters).
    QString t;
    t += pg ? u'{' : u'[';
    for (qsizetype i = 0; i < valores.size(); ++i) {
        if (i) t += u',';
        // The quotes keep commas and braces inside an element from splitting the list, and on
        // PostgreSQL keep the word NULL as text.
        t += u'"';
        for (const QChar ch : valores.at(i)) {
            if (ch == u'"' || ch == u'\\') {
                t += u'\\';
                t += ch;
            } else if (!pg && ch.unicode() < 0x20) {
                t += QStringLiteral("\\u%1").arg(ch.unicode(), 4, 16, QLatin1Char('0'));
            } else {
                t += ch;
            }
        }
        t += u'"';
    }
    t += pg ? u'}' : u']';
    return TnCondicao(pg ? QStringLiteral("%1 = any(cast(? as varchar[]))").arg(coluna)
                         : QStringLiteral("%1 in (select value from json_each(?))").arg(coluna),
                      {t});
}

TnCondicao FilterInterval(const QString& coluna, const QString& lista, bool conjuncao)
{
    validarIdentificador(coluna, QStringLiteral("coluna"));
    if (lista.trimmed().isEmpty()) return TnCondicao();

    static const QRegularExpression separador(QStringLiteral("[;,]"));
    // Empty parts are kept on purpose, so that "1;;3" is refused naming item 2, and a trailing ";"
    // is refused too.
    const QStringList pedacos = lista.split(separador);
    struct Item { qint64 ini, fim; bool faixa; };
    std::vector<Item> itens;
    itens.reserve(pedacos.size());
    for (int i = 0; i < pedacos.size(); ++i) {
        const QString pedaco = pedacos[i].trimmed();
        if (pedaco.isEmpty())
            intervaloInvalido(lista, QStringLiteral("o item %1 está vazio").arg(i + 1));
        // Splits at the first hyphen. "-5" has an empty start and is reported as incomplete;
        // "5-9-12" leaves "9-12" as the end, which is not a number and is refused. Negative codes
        // therefore cannot be given.
        const qsizetype traco = pedaco.indexOf(u'-');
        if (traco < 0) {
            const qint64 v = codigoDoTexto(lista, pedaco, pedaco);
            itens.push_back({v, v, false});
            continue;
        }
        const QString ini = pedaco.left(traco).trimmed();
        const QString fim = pedaco.mid(traco + 1).trimmed();
        if (ini.isEmpty() || fim.isEmpty())
            intervaloInvalido(lista, QStringLiteral("o intervalo \"%1\" está incompleto").arg(pedaco));
        const qint64 a = codigoDoTexto(lista, pedaco, ini);
        const qint64 b = codigoDoTexto(lista, pedaco, fim);
        // Equal ends are accepted: "7-7" is a range of one code.
        if (a > b)
            intervaloInvalido(lista, QStringLiteral("no intervalo \"%1\" o início é maior que o fim").arg(pedaco));
        itens.push_back({a, b, true});
    }
    TnCondicao r;
    // Counts the items as typed, before any merging. On this path duplicates and overlaps stay as
    // separate terms, which the "or" tolerates.
    if (itens.size() <= size_t(kItensEmTermos)) {
        QStringList partes;
        QVariantList valores;
        for (const Item& it : itens) {
            if (it.faixa) {
                partes << QStringLiteral("%1 between ? and ?").arg(coluna);
                valores << it.ini << it.fim;
            } else {
                partes << QStringLiteral("%1 = ?").arg(coluna);
                valores << it.ini;
            }
        }
        r = TnCondicao(QStringLiteral("(%1)").arg(partes.join(QStringLiteral(" or "))), valores);
    } else {
        std::vector<std::pair<qint64, qint64>> faixas;
        faixas.reserve(itens.size());
        // The faixa flag is no longer needed: a single code is a range with equal ends, which the
        // merge handles alike.
        for (const Item& it : itens) faixas.emplace_back(it.ini, it.fim);
        r = condicaoComArrays(coluna, std::move(faixas));
    }
    // An empty list has already returned above, so the prefix never stands alone. clausulaWhere
    // removes it when the condition is used by itself.
    if (conjuncao) r.Sql.prepend(QStringLiteral(" and "));
    return r;
}

#include "data/nSQLDataSet.h"
#include "data/nConexao.h"
#include "data/nClientDataSet.h"
#include "data/nSQLTexto.h"
#include "core/nExceptions.h"
#include "core/Decimal.h"
#include <QRegularExpression>
#include <QSqlQuery>
#include <QDateTime>
#include <cmath>

namespace {

const QRegularExpression& reIdentificador()
{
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
    static const QRegularExpression inicio(QStringLiteral("^(where|and)\\s+"), QRegularExpression::CaseInsensitiveOption);
    QString s = where.Sql.trimmed();
    s.remove(inicio);
    s = s.trimmed();
    if (s.isEmpty()) return QString();
    return QStringLiteral(" where ") + s;
}

// Splits a column list at ',' or ';' outside parentheses and quotes.
QStringList separarCampos(const QString& campos)
{
    QStringList partes;
    TnSQLTexto l(campos);
    qsizetype inicio = 0;
    for (auto p = l.Proxima();; p = l.Proxima()) {
        const bool fim = p == TnSQLTexto::Peca::Fim;
        if (!fim && (p != TnSQLTexto::Peca::Outro || l.Profundidade() != 0 || (l.Trecho() != u"," && l.Trecho() != u";")))
            continue;
        partes << campos.mid(inicio, l.Inicio() - inicio).trimmed();
        inicio = l.Fim();
        if (fim) break;
    }
    partes.removeAll(QString());
    return partes;
}

// The '?' placeholders of a query (outside quotes and comments) become
// ":p1", ":p2" ... so that the values can travel as named parameters.
QString posicionaisParaNomeados(const QString& sql, int& quantidade)
{
    quantidade = 0;
    return TnSQLTexto::TrocarParametros(sql, [&quantidade](QStringView nome) {
        return nome.isEmpty() ? QStringLiteral(":p%1").arg(++quantidade) : QStringLiteral(":") + nome.toString();
    });
}

QVariantMap paramsPosicionais(const QVariantList& valores)
{
    QVariantMap p;
    for (int i = 0; i < valores.size(); ++i) p.insert(QStringLiteral("p%1").arg(i + 1), valores[i]);
    return p;
}

QVariantMap semDoisPontos(const QVariantMap& valores)
{
    QVariantMap p;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it)
        p.insert(it.key().startsWith(u':') ? it.key().mid(1) : it.key(), it.value());
    return p;
}

TnClientDataSet* abrirDataSet(const QString& sql, const QVariantMap& params, bool editavel)
{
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
    bool ok = false;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        saida = v.toLongLong(&ok);
        return ok;
    case QMetaType::Double: case QMetaType::Float:
        saida = qint64(std::llround(v.toDouble()));
        return true;
    default: break;
    }
    const QString t = v.toString().trimmed();
    saida = t.toLongLong(&ok);
    if (ok) return true;
    static const QRegularExpression re(QStringLiteral("^-?\\d+(\\.\\d*)?$"));
    if (re.match(t).hasMatch()) {
        saida = t.left(t.indexOf(u'.')).toLongLong(&ok);
        return ok;
    }
    return false;
}

} // namespace

// ------------------------------------------------------------------ TnCondicao

TnCondicao TnCondicao::E(const TnCondicao& outra) const
{
    if (outra.IsEmpty()) return *this;
    if (IsEmpty()) return outra;
    return TnCondicao(QStringLiteral("(%1) and (%2)").arg(Sql.trimmed(), outra.Sql.trimmed()),
                      Valores + outra.Valores);
}

// ---------------------------------------------------------------- TnDMSQLDataSet

TnDMSQLDataSet& TnDMSQLDataSet::Instance()
{
    static TnDMSQLDataSet instancia;
    return instancia;
}

QVariant TnDMSQLDataSet::PegarValorCampo(const QString& tabela, const QString& campos, const TnCondicao& where)
{
    const QStringList lista = separarCampos(campos);
    if (lista.isEmpty()) throw EnException(QStringLiteral("Nenhum campo informado para a consulta de %1").arg(tabela));
    const QString sql = QStringLiteral("select %1 from %2%3 LIMIT 1")
                            .arg(lista.join(QStringLiteral(", ")), tabela, clausulaWhere(where));
    QSqlQuery q = nDMConexao().Executar(sql, where.Valores);
    if (!q.next()) return QVariant();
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
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select 1 from %1%2 LIMIT 1").arg(tabela, clausulaWhere(where)), where.Valores);
    const bool tem = q.next();
    q.finish();
    return tem;
}

int TnDMSQLDataSet::PegarQtdRegistro(const QString& tabela, const TnCondicao& where)
{
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select count(*) from %1%2").arg(tabela, clausulaWhere(where)), where.Valores);
    const int n = q.next() ? q.value(0).toInt() : 0;
    q.finish();
    return n;
}

QVariant TnDMSQLDataSet::PegarProximoCodigo(const QString& tabela, const QString& campo, const TnCondicao& where,
                                            qint64 inicio, qint64 passo)
{
    validarIdentificador(campo, QStringLiteral("campo"));
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select max(%1) from %2%3").arg(campo, tabela, clausulaWhere(where)), where.Valores);
    const QVariant maior = q.next() ? q.value(0) : QVariant();
    q.finish();
    if (maior.isNull() || !maior.isValid()) return QVariant(inicio);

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
    const TnCondicao cond = where.E(TnCondicao(QStringLiteral("%1 >= ?").arg(campo), {inicio}));
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select distinct %1 from %2%3 order by 1").arg(campo, tabela, clausulaWhere(cond)), cond.Valores);
    qint64 livre = inicio;
    while (q.next()) {
        qint64 v = 0;
        if (!comoInteiro(q.value(0), v)) continue;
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
    QVariantList valores{valor};
    valores += where.Valores;
    return nDMConexao().ExecuteDirect(
        QStringLiteral("update %1 set %2 = ?%3").arg(tabela, campo, clausulaWhere(where)), valores);
}

TnClientDataSet* TnDMSQLDataSet::ExecutarSQL(const QString& sql, const QVariantList& valores, bool editavel)
{
    int n = 0;
    const QString texto = posicionaisParaNomeados(sql, n);
    if (n != valores.size())
        throw EnException(QStringLiteral("A consulta tem %1 parâmetro(s) '?' e recebeu %2 valor(es)\nSQL: %3")
                              .arg(n).arg(valores.size()).arg(sql));
    return abrirDataSet(texto, paramsPosicionais(valores), editavel);
}

TnClientDataSet* TnDMSQLDataSet::ExecutarSQL(const QString& sql, const QVariantMap& valores, bool editavel)
{
    return abrirDataSet(sql, semDoisPontos(valores), editavel);
}

void TnDMSQLDataSet::RefreshSQL(TnClientDataSet* ds)
{
    if (!ds) return;
    ds->Close();
    ds->Open();
}

void TnDMSQLDataSet::RefreshSQL(TnClientDataSet* ds, const QVariantList& valores)
{
    if (!ds) return;
    ds->Params = paramsPosicionais(valores);
    RefreshSQL(ds);
}

void TnDMSQLDataSet::DestruirSQL(TnClientDataSet*& ds)
{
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
        return QString::number(valor.toDouble(), 'g', 15);
    case QMetaType::QByteArray:
        return QStringLiteral("X'%1'").arg(QString::fromLatin1(valor.toByteArray().toHex()));
    default: break;
    }
    if (valor.metaType() == QMetaType::fromType<Decimal>()) return valor.value<Decimal>().toString();
    QString t = valor.toString();
    t.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("'%1'").arg(t);
}

// ---------------------------------------------------------------- FilterInterval

namespace {

[[noreturn]] void intervaloInvalido(const QString& lista, const QString& motivo)
{
    throw EnException(QStringLiteral("Lista de códigos inválida \"%1\": %2. Informe números inteiros separados "
                                     "por \";\" e intervalos como \"5-9\".").arg(lista, motivo));
}

qint64 codigoDoTexto(const QString& lista, const QString& pedaco, const QString& texto)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    bool ok = false;
    const qint64 v = re.match(texto).hasMatch() ? texto.toLongLong(&ok) : 0;
    if (!ok) intervaloInvalido(lista, QStringLiteral("\"%1\" não é um código nem um intervalo").arg(pedaco));
    return v;
}

} // namespace

TnCondicao FilterInterval(const QString& coluna, const QString& lista, bool conjuncao)
{
    validarIdentificador(coluna, QStringLiteral("coluna"));
    if (lista.trimmed().isEmpty()) return TnCondicao();

    static const QRegularExpression separador(QStringLiteral("[;,]"));
    const QStringList pedacos = lista.split(separador);
    QStringList partes;
    QVariantList valores;
    for (int i = 0; i < pedacos.size(); ++i) {
        const QString pedaco = pedacos[i].trimmed();
        if (pedaco.isEmpty())
            intervaloInvalido(lista, QStringLiteral("o item %1 está vazio").arg(i + 1));
        const qsizetype traco = pedaco.indexOf(u'-');
        if (traco < 0) {
            valores << codigoDoTexto(lista, pedaco, pedaco);
            partes << QStringLiteral("%1 = ?").arg(coluna);
            continue;
        }
        const QString ini = pedaco.left(traco).trimmed();
        const QString fim = pedaco.mid(traco + 1).trimmed();
        if (ini.isEmpty() || fim.isEmpty())
            intervaloInvalido(lista, QStringLiteral("o intervalo \"%1\" está incompleto").arg(pedaco));
        const qint64 a = codigoDoTexto(lista, pedaco, ini);
        const qint64 b = codigoDoTexto(lista, pedaco, fim);
        if (a > b)
            intervaloInvalido(lista, QStringLiteral("no intervalo \"%1\" o início é maior que o fim").arg(pedaco));
        valores << a << b;
        partes << QStringLiteral("%1 between ? and ?").arg(coluna);
    }
    QString sql = QStringLiteral("(%1)").arg(partes.join(QStringLiteral(" or ")));
    if (conjuncao) sql.prepend(QStringLiteral(" and "));
    return TnCondicao(sql, valores);
}

#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "core/nExceptions.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

namespace {

bool ehNulo(const QVariant& v) { return !v.isValid() || v.isNull(); }

const QVariant kNulo;

const QVariant& valorEm(const QVector<QVariant>& v, int i)
{
    return i >= 0 && i < v.size() ? v[i] : kNulo;
}

template <typename T>
int sinal(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

// Orders two values of a field's type; null comes first.
int compararValores(TnFieldType tipo, const QVariant& a, const QVariant& b, bool semCaixa = false)
{
    const bool na = ehNulo(a), nb = ehNulo(b);
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    switch (tipo) {
    case TnFieldType::String:
    case TnFieldType::Memo: {
        if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
            const auto& sa = *static_cast<const QString*>(a.constData());
            const auto& sb = *static_cast<const QString*>(b.constData());
            const int c = QString::compare(sa, sb, semCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        const int c = QString::compare(a.toString(), b.toString(), semCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case TnFieldType::Smallint:
    case TnFieldType::Integer:
    case TnFieldType::Largeint:
        return sinal(a.toLongLong(), b.toLongLong());
    case TnFieldType::Decimal: {
        const Decimal da = a.value<Decimal>(), db = b.value<Decimal>();
        return da < db ? -1 : (db < da ? 1 : 0);
    }
    case TnFieldType::Float: return sinal(a.toDouble(), b.toDouble());
    case TnFieldType::Date: return sinal(a.toDate(), b.toDate());
    case TnFieldType::DateTime: return sinal(a.toDateTime(), b.toDateTime());
    case TnFieldType::Boolean: return sinal(int(a.toBool()), int(b.toBool()));
    case TnFieldType::Blob: return sinal(a.toByteArray(), b.toByteArray());
    }
    return 0;
}

bool iguais(TnFieldType tipo, const QVariant& a, const QVariant& b)
{
    return compararValores(tipo, a, b) == 0;
}

QStringList dividirNomes(const QString& campos)
{
    QStringList r;
    for (const QString& p : campos.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        if (!t.isEmpty()) r << t;
    }
    return r;
}

// ---------------------------------------------------------------- SQL scanning

bool ehCharIdent(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// Walks the SQL text outside quotes and comments. `palavra(inicio, fim,
// profundidade)` is called for each word; `marcador(pos)` for each '?' and
// each ':name' (pos at the '?' or ':'). Returns false from a callback to stop.
template <typename FPalavra, typename FMarcador>
void percorrerSql(const QString& s, FPalavra palavra, FMarcador marcador)
{
    const qsizetype n = s.size();
    int prof = 0;
    for (qsizetype i = 0; i < n;) {
        const QChar c = s[i];
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (s[j] == c) {
                    if (j + 1 < n && s[j + 1] == c) { j += 2; continue; }
                    break;
                }
                ++j;
            }
            i = j + 1;
            continue;
        }
        if (c == u'-' && i + 1 < n && s[i + 1] == u'-') {
            const qsizetype j = s.indexOf(u'\n', i);
            i = j < 0 ? n : j + 1;
            continue;
        }
        if (c == u'/' && i + 1 < n && s[i + 1] == u'*') {
            const qsizetype j = s.indexOf(QStringLiteral("*/"), i + 2);
            i = j < 0 ? n : j + 2;
            continue;
        }
        if (c == u'(') { ++prof; ++i; continue; }
        if (c == u')') { --prof; ++i; continue; }
        if (c == u'?') { marcador(i); ++i; continue; }
        if (c == u':') {
            if (i + 1 < n && s[i + 1] == u':') { i += 2; continue; } // PostgreSQL cast
            if (i + 1 < n && (s[i + 1].isLetter() || s[i + 1] == u'_') && (i == 0 || !ehCharIdent(s[i - 1]))) {
                marcador(i);
                qsizetype j = i + 1;
                while (j < n && ehCharIdent(s[j])) ++j;
                i = j;
                continue;
            }
            ++i;
            continue;
        }
        if (c.isLetter() || c == u'_') {
            qsizetype j = i + 1;
            while (j < n && ehCharIdent(s[j])) ++j;
            palavra(i, j, prof);
            i = j;
            continue;
        }
        ++i;
    }
}

bool palavraEh(const QString& s, qsizetype ini, qsizetype fim, QLatin1String kw)
{
    return fim - ini == kw.size() && QStringView(s).mid(ini, fim - ini).compare(kw, Qt::CaseInsensitive) == 0;
}

// CommandText with the extra condition placed in its WHERE.
QString comCondicao(QString sql, QString cond)
{
    cond = cond.trimmed();
    if (cond.startsWith(QLatin1String("and "), Qt::CaseInsensitive)) cond = cond.mid(4).trimmed();
    if (cond.isEmpty()) return sql;
    sql = sql.trimmed();
    while (sql.endsWith(u';')) sql.chop(1);
    qsizetype posFrom = -1, whereIni = -1, whereFim = -1, fim = -1;
    static const QLatin1String kFim[] = {
        QLatin1String("GROUP"), QLatin1String("HAVING"), QLatin1String("ORDER"), QLatin1String("LIMIT"),
        QLatin1String("OFFSET"), QLatin1String("UNION"), QLatin1String("EXCEPT"), QLatin1String("INTERSECT"),
        QLatin1String("FETCH"), QLatin1String("WINDOW"), QLatin1String("FOR")};
    percorrerSql(
        sql,
        [&](qsizetype a, qsizetype b, int prof) {
            if (prof != 0 || fim >= 0) return;
            if (posFrom < 0) {
                if (palavraEh(sql, a, b, QLatin1String("FROM"))) posFrom = a;
                return;
            }
            if (whereIni < 0 && palavraEh(sql, a, b, QLatin1String("WHERE"))) {
                whereIni = a;
                whereFim = b;
                return;
            }
            for (const auto& k : kFim)
                if (palavraEh(sql, a, b, k)) { fim = a; return; }
        },
        [](qsizetype) {});
    if (fim < 0) fim = sql.size();
    const QString resto = sql.mid(fim);
    if (whereIni >= 0) {
        return sql.left(whereFim) + QStringLiteral(" (") + sql.mid(whereFim, fim - whereFim).trimmed()
               + QStringLiteral(") and (") + cond + QStringLiteral(") ") + resto;
    }
    return sql.left(fim).trimmed() + QStringLiteral(" where (") + cond + QStringLiteral(") ") + resto;
}

// ------------------------------------------------------------ column types

struct TipoColuna {
    TnFieldType tipo = TnFieldType::String;
    int size = 0;
    int precision = 0;
    bool fixo = false;
};

// Type of a declared column type ("NUMERIC(18,2)", "VARCHAR(20)", "DATE" ...).
bool tipoDeclarado(const QString& decl, TipoColuna& t)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*([A-Za-z ]+?)\\s*(?:\\(\\s*(\\d+)\\s*(?:,\\s*(\\d+)\\s*)?\\))?\\s*$"));
    const auto m = re.match(decl);
    if (!m.hasMatch()) return false;
    const QString nome = m.captured(1).toUpper();
    const int a = m.captured(2).toInt();
    const int b = m.captured(3).toInt();
    t = TipoColuna();
    if (nome == u"INTEGER" || nome == u"INT" || nome == u"INT4") t.tipo = TnFieldType::Integer;
    else if (nome == u"SMALLINT" || nome == u"INT2") t.tipo = TnFieldType::Smallint;
    else if (nome == u"BIGINT" || nome == u"INT8") t.tipo = TnFieldType::Largeint;
    else if (nome == u"NUMERIC" || nome == u"DECIMAL") {
        t.tipo = TnFieldType::Decimal;
        t.precision = a;
        t.size = b;
    } else if (nome == u"VARCHAR" || nome == u"CHARACTER VARYING" || nome == u"TEXT") {
        t.tipo = TnFieldType::String;
        t.size = a;
    } else if (nome == u"CHAR" || nome == u"CHARACTER") {
        t.tipo = TnFieldType::String;
        t.size = a;
        t.fixo = true;
    } else if (nome == u"DATE") t.tipo = TnFieldType::Date;
    else if (nome == u"TIMESTAMP" || nome == u"DATETIME") t.tipo = TnFieldType::DateTime;
    else if (nome == u"BLOB" || nome == u"BYTEA") t.tipo = TnFieldType::Blob;
    else if (nome == u"REAL" || nome == u"DOUBLE" || nome == u"FLOAT" || nome == u"DOUBLE PRECISION") t.tipo = TnFieldType::Float;
    else if (nome == u"BOOLEAN" || nome == u"BOOL") t.tipo = TnFieldType::Boolean;
    else return false;
    return true;
}

// Type of a result column as the driver describes it.
TipoColuna tipoDoDriver(const QSqlField& f, bool postgres)
{
    TipoColuna t;
    if (postgres) {
        switch (f.typeID()) {
        case 16: t.tipo = TnFieldType::Boolean; return t;
        case 17: t.tipo = TnFieldType::Blob; return t;
        case 20: t.tipo = TnFieldType::Largeint; return t;
        case 21: t.tipo = TnFieldType::Smallint; return t;
        case 23: t.tipo = TnFieldType::Integer; return t;
        case 700: case 701: t.tipo = TnFieldType::Float; return t;
        case 1700:
            t.tipo = TnFieldType::Decimal;
            t.precision = std::max(0, f.length());
            t.size = std::max(0, f.precision());
            return t;
        case 1042: t.tipo = TnFieldType::String; t.fixo = true; t.size = std::max(0, f.length()); return t;
        case 1043: t.tipo = TnFieldType::String; t.size = std::max(0, f.length()); return t;
        case 1082: t.tipo = TnFieldType::Date; return t;
        case 1114: case 1184: t.tipo = TnFieldType::DateTime; return t;
        default: break;
        }
    }
    switch (f.metaType().id()) {
    case QMetaType::Int: case QMetaType::Short: case QMetaType::UShort: t.tipo = TnFieldType::Integer; break;
    case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong: t.tipo = TnFieldType::Largeint; break;
    case QMetaType::Double: case QMetaType::Float: t.tipo = TnFieldType::Float; break;
    case QMetaType::QDate: t.tipo = TnFieldType::Date; break;
    case QMetaType::QDateTime: t.tipo = TnFieldType::DateTime; break;
    case QMetaType::Bool: t.tipo = TnFieldType::Boolean; break;
    case QMetaType::QByteArray: t.tipo = TnFieldType::Blob; break;
    default: t.tipo = TnFieldType::String; break;
    }
    return t;
}

bool temColuna(const QSqlRecord& r, const QString& nome)
{
    for (int i = 0; i < r.count(); ++i)
        if (r.fieldName(i).compare(nome, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString textoErro(const QSqlError& e)
{
    const QString t = e.databaseText().trimmed();
    return t.isEmpty() ? e.text().trimmed() : t;
}

} // namespace

// ============================================================== TnDeltaRecord

TnDeltaRecord::TnDeltaRecord(TnClientDataSet* ds, TnUpdateKind kind, QVector<QVariant>* novo,
                             const QVector<QVariant>* antigo)
    : m_ds(ds), m_kind(kind), m_novo(novo), m_antigo(antigo)
{
}

int TnDeltaRecord::idx(const QString& campo) const
{
    const int i = m_ds->FieldIndex(campo);
    if (i < 0)
        throw EnException(QStringLiteral("Campo '%1' não encontrado no registro aplicado").arg(campo));
    return i;
}

QVariant TnDeltaRecord::Value(const QString& campo) const { return valorEm(*m_novo, idx(campo)); }
QVariant TnDeltaRecord::NewValue(const QString& campo) const { return Value(campo); }

QVariant TnDeltaRecord::OldValue(const QString& campo) const
{
    const int i = idx(campo);
    if (m_kind == TnUpdateKind::Insert || !m_antigo) return QVariant();
    return valorEm(*m_antigo, i);
}

bool TnDeltaRecord::Alterado(const QString& campo) const
{
    const int i = idx(campo);
    if (m_kind == TnUpdateKind::Insert) return true;
    if (m_kind == TnUpdateKind::Delete || !m_antigo) return false;
    return !iguais(m_ds->Field(i)->DataType(), valorEm(*m_novo, i), valorEm(*m_antigo, i));
}

void TnDeltaRecord::SetNewValue(const QString& campo, const QVariant& valor)
{
    const int i = idx(campo);
    if (m_novo->size() <= i) m_novo->resize(m_ds->FieldCount());
    (*m_novo)[i] = m_ds->Field(i)->Converter(valor);
}

int TnDeltaRecord::AsInteger(const QString& c) const
{
    const int i = idx(c);
    return int(m_ds->Field(i)->nInteiro(valorEm(*m_novo, i)));
}

QString TnDeltaRecord::AsString(const QString& c) const
{
    const int i = idx(c);
    return m_ds->Field(i)->nTexto(valorEm(*m_novo, i));
}

Decimal TnDeltaRecord::AsDecimal(const QString& c) const
{
    const int i = idx(c);
    return m_ds->Field(i)->nDecimal(valorEm(*m_novo, i));
}

// ========================================================== TnDataSetProvider

// Prepared statements of one apply, by the shape of the statement.
struct TnDataSetProvider::Cache {
    struct Comando {
        QSqlQuery q;
        std::vector<int> novos;   // fields bound from the new values, in order
        std::vector<int> antigos; // then fields bound from the old values
    };
    QString tabela;
    std::unique_ptr<Comando> insert;
    QHash<QByteArray, std::shared_ptr<Comando>> comandos;
    QByteArray chave;
};

QString TnDataSetProvider::NomeTabela() const
{
    if (!TableName.trimmed().isEmpty()) return TableName.trimmed();
    const QString& sql = m_ds->CommandText;
    QString nome;
    bool depoisFrom = false;
    bool feito = false;
    percorrerSql(
        sql,
        [&](qsizetype a, qsizetype b, int prof) {
            if (feito || prof != 0) return;
            if (!depoisFrom) {
                if (palavraEh(sql, a, b, QLatin1String("FROM"))) {
                    depoisFrom = true;
                    // the next word, when nothing but blanks lies between
                    qsizetype i = b;
                    while (i < sql.size() && sql[i].isSpace()) ++i;
                    qsizetype j = i;
                    while (j < sql.size() && (ehCharIdent(sql[j]) || sql[j] == u'.' || sql[j] == u'"')) ++j;
                    nome = sql.mid(i, j - i);
                    feito = true;
                }
            }
        },
        [](qsizetype) {});
    return nome;
}

QString TnDataSetProvider::AliasTabela() const
{
    const QString& sql = m_ds->CommandText;
    // Words that may follow the table where no alias is given.
    static const QLatin1String kNaoAlias[] = {
        QLatin1String("WHERE"), QLatin1String("GROUP"), QLatin1String("HAVING"), QLatin1String("ORDER"),
        QLatin1String("LIMIT"), QLatin1String("OFFSET"), QLatin1String("UNION"), QLatin1String("EXCEPT"),
        QLatin1String("INTERSECT"), QLatin1String("FETCH"), QLatin1String("WINDOW"), QLatin1String("FOR"),
        QLatin1String("JOIN"), QLatin1String("INNER"), QLatin1String("LEFT"), QLatin1String("RIGHT"),
        QLatin1String("FULL"), QLatin1String("CROSS"), QLatin1String("NATURAL"), QLatin1String("ON"),
        QLatin1String("USING")};
    enum { AntesFrom, DepoisTabela, DepoisAs, Feito } etapa = AntesFrom;
    qsizetype fimTabela = -1;
    QString alias;
    percorrerSql(
        sql,
        [&](qsizetype a, qsizetype b, int prof) {
            if (prof != 0 || etapa == Feito) return;
            switch (etapa) {
            case AntesFrom: {
                if (!palavraEh(sql, a, b, QLatin1String("FROM"))) return;
                // The table: the next name, dotted and quoted parts included
                // (a derived table has no name here and no alias is taken).
                qsizetype i = b;
                while (i < sql.size() && sql[i].isSpace()) ++i;
                qsizetype j = i;
                while (j < sql.size() && (ehCharIdent(sql[j]) || sql[j] == u'.' || sql[j] == u'"')) ++j;
                fimTabela = j;
                etapa = j > i ? DepoisTabela : Feito;
                return;
            }
            case DepoisTabela:
            case DepoisAs: {
                if (a < fimTabela) return; // a later part of a dotted name
                // Only blanks may lie between the table (or AS) and its alias.
                for (qsizetype i = fimTabela; i < a; ++i)
                    if (!sql[i].isSpace()) { etapa = Feito; return; }
                if (etapa == DepoisTabela && palavraEh(sql, a, b, QLatin1String("AS"))) {
                    etapa = DepoisAs;
                    fimTabela = b;
                    return;
                }
                bool palavraChave = false;
                for (const auto& k : kNaoAlias)
                    if (palavraEh(sql, a, b, k)) palavraChave = true;
                if (!palavraChave) alias = sql.mid(a, b - a);
                etapa = Feito;
                return;
            }
            case Feito:
                return;
            }
        },
        [](qsizetype) {});
    return alias;
}

void TnDataSetProvider::LimparCache() { m_cache.reset(); }

void TnDataSetProvider::MontarSelect(QString& sql, QVariantList& valores) const
{
    const TnClientDataSet& ds = *m_ds;
    const QString texto = comCondicao(ds.CommandText, ds.CondicaoExtra);
    QHash<QString, QVariant> params;
    for (auto it = ds.Params.cbegin(); it != ds.Params.cend(); ++it) {
        QString k = it.key().trimmed();
        if (k.startsWith(u':')) k.remove(0, 1);
        params.insert(k.toUpper(), it.value());
    }
    sql.clear();
    sql.reserve(texto.size());
    valores.clear();
    qsizetype copiado = 0;
    int usados = 0;
    percorrerSql(
        texto, [](qsizetype, qsizetype, int) {},
        [&](qsizetype pos) {
            sql += QStringView(texto).mid(copiado, pos - copiado);
            if (texto[pos] == u'?') {
                if (usados >= ds.ValoresCondicaoExtra.size())
                    throw EnException(QStringLiteral("A consulta do dataset '%1' tem mais marcadores '?' que valores")
                                          .arg(ds.Name));
                valores << TnDMConexao::ParaBind(ds.ValoresCondicaoExtra[usados++]);
                copiado = pos + 1;
            } else {
                qsizetype j = pos + 1;
                while (j < texto.size() && ehCharIdent(texto[j])) ++j;
                const QString nome = texto.mid(pos + 1, j - pos - 1);
                const auto it = params.constFind(nome.toUpper());
                if (it == params.cend())
                    throw EnException(QStringLiteral("Parâmetro '%1' sem valor na consulta do dataset '%2'")
                                          .arg(nome, ds.Name));
                valores << TnDMConexao::ParaBind(it.value());
                copiado = j;
            }
            sql += u'?';
        });
    sql += QStringView(texto).mid(copiado);
    if (usados != ds.ValoresCondicaoExtra.size())
        throw EnException(QStringLiteral("A consulta do dataset '%1' recebeu %2 valor(es) para %3 marcador(es) '?'")
                              .arg(ds.Name)
                              .arg(ds.ValoresCondicaoExtra.size())
                              .arg(usados));
}

void TnDataSetProvider::Ler()
{
    TnClientDataSet& ds = *m_ds;
    QString sql;
    QVariantList valores;
    MontarSelect(sql, valores);
    auto& con = nDMConexao();
    const bool postgres = con.TipoBanco() == TnTipoBanco::PostgreSQL;
    QSqlQuery q = con.Executar(sql, valores);
    const QSqlRecord rec = q.record();
    const int nCols = rec.count();
    const QString tabela = NomeTabela();
    // The rows are read to the end before any other statement runs on the
    // connection (PostgreSQL streams a forward-only result row by row).
    std::vector<QVector<QVariant>> brutas;
    while (q.next()) {
        QVector<QVariant> v(nCols);
        for (int c = 0; c < nCols; ++c) v[c] = q.value(c);
        brutas.push_back(std::move(v));
    }
    q.finish();

    // Result columns to fields; columns without a definition become fields.
    std::vector<int> mapa(size_t(nCols), -1);
    std::vector<bool> usado(size_t(ds.FieldCount()) + size_t(nCols), false);
    QHash<QString, QString> declarados; // SQLite: declared types of the table's columns
    bool declaradosLidos = false;
    QSqlRecord colunasTabela;           // columns of the table written back
    bool colunasLidas = false;
    bool temOrigem = false;
    for (int c = 0; c < nCols; ++c)
        if (!rec.field(c).tableName().isEmpty()) temOrigem = true;
    for (int c = 0; c < nCols; ++c) {
        const QSqlField f = rec.field(c);
        int i = ds.FieldIndex(f.name());
        if (i < 0) {
            TipoColuna t = tipoDoDriver(f, postgres);
            const QString origem = f.tableName();
            if (!postgres && !origem.isEmpty()) {
                if (!declaradosLidos) {
                    declaradosLidos = true;
                    try {
                        QSqlQuery qi = con.Executar(QStringLiteral("select name, type from pragma_table_info(?)"),
                                                    {origem});
                        while (qi.next()) declarados.insert(qi.value(0).toString().toUpper(), qi.value(1).toString());
                    } catch (const std::exception&) {
                    }
                }
                const auto it = declarados.constFind(f.name().toUpper());
                if (it != declarados.cend()) tipoDeclarado(it.value(), t);
            }
            TnField* nf = ds.AddField(f.name(), t.tipo, t.size, t.precision);
            nf->FixedChar = t.fixo;
            // Columns of another table, and expressions, are not written back:
            // the driver names the column's table (SQLite), or the column is
            // not one of the table's.
            if (!colunasLidas && !tabela.isEmpty()) {
                colunasLidas = true;
                try {
                    // PostgreSQL keeps unquoted names in lower case
                    colunasTabela = con.Database().record(tabela);
                    if (colunasTabela.isEmpty() && !tabela.contains(u'"'))
                        colunasTabela = con.Database().record(tabela.toLower());
                } catch (const std::exception&) {
                }
            }
            if (temOrigem && (origem.isEmpty() || (!tabela.isEmpty() &&
                                                   origem.compare(tabela.section(u'.', -1).remove(u'"'),
                                                                  Qt::CaseInsensitive) != 0)))
                nf->InUpdate = false;
            else if (!colunasTabela.isEmpty() && !temColuna(colunasTabela, f.name()))
                nf->InUpdate = false;
            i = nf->Index();
            if (size_t(i) >= usado.size()) usado.resize(size_t(i) + 1, false);
        }
        if (usado[size_t(i)]) continue; // a repeated column name: the first one counts
        usado[size_t(i)] = true;
        mapa[size_t(c)] = i;
    }

    const int nCampos = ds.FieldCount();
    std::vector<const TnField*> campos(size_t(nCols), nullptr);
    for (int c = 0; c < nCols; ++c)
        if (mapa[size_t(c)] >= 0) campos[size_t(c)] = ds.Field(mapa[size_t(c)]);
    std::vector<QVector<QVariant>> linhas;
    linhas.reserve(brutas.size());
    for (QVector<QVariant>& bruta : brutas) {
        QVector<QVariant> v(nCampos);
        for (int c = 0; c < nCols; ++c) {
            if (!campos[size_t(c)]) continue;
            v[mapa[size_t(c)]] = campos[size_t(c)]->Converter(bruta[c]);
        }
        bruta = QVector<QVariant>();
        linhas.push_back(std::move(v));
    }
    ds.nCarregar(std::move(linhas));
}

void TnDataSetProvider::Gravar(TnDeltaRecord& delta)
{
    TnClientDataSet& ds = *m_ds;
    if (!m_cache) m_cache = std::make_shared<Cache>();
    Cache& cache = *m_cache;
    if (cache.tabela.isEmpty()) {
        cache.tabela = NomeTabela();
        if (cache.tabela.isEmpty())
            throw EnException(QStringLiteral("Tabela de gravação não definida para o dataset '%1'").arg(ds.Name));
    }
    const int n = ds.FieldCount();
    const QVector<QVariant>& novo = *delta.m_novo;
    static const QVector<QVariant> vazio;
    const QVector<QVariant>& antigo = delta.m_antigo ? *delta.m_antigo : vazio;
    const TnUpdateKind kind = delta.UpdateKind();

    auto preparar = [&](const QString& sql) {
        QSqlQuery q(nDMConexao().Database());
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw EnDatabaseError(QStringLiteral("%1\nSQL: %2").arg(textoErro(q.lastError()), sql));
        return q;
    };
    auto gravavel = [&](const TnField* f) { return f->InUpdate && !f->Calculated; };

    Cache::Comando* cmd = nullptr;
    if (kind == TnUpdateKind::Insert) {
        if (!cache.insert) {
            auto c = std::make_unique<Cache::Comando>();
            QString cols, marcas;
            for (int i = 0; i < n; ++i) {
                const TnField* f = ds.Field(i);
                if (!gravavel(f)) continue;
                if (!c->novos.empty()) {
                    cols += QStringLiteral(", ");
                    marcas += QStringLiteral(", ");
                }
                cols += f->FieldName();
                marcas += u'?';
                c->novos.push_back(i);
            }
            if (c->novos.empty())
                throw EnException(QStringLiteral("O dataset '%1' não tem campos a gravar").arg(ds.Name));
            c->q = preparar(QStringLiteral("insert into %1 (%2) values (%3)").arg(cache.tabela, cols, marcas));
            cache.insert = std::move(c);
        }
        cmd = cache.insert.get();
    } else {
        // Shape of the statement: per field, 1 = set, 2 = key with value,
        // 4 = key is null.
        bool temChave = false;
        for (int i = 0; i < n; ++i)
            if (ds.Field(i)->InKey) { temChave = true; break; }
        QByteArray& chave = cache.chave;
        chave.resize(n + 1);
        chave[0] = kind == TnUpdateKind::Modify ? 'U' : 'D';
        bool algumSet = false;
        for (int i = 0; i < n; ++i) {
            const TnField* f = ds.Field(i);
            char b = 0;
            if (kind == TnUpdateKind::Modify && gravavel(f) &&
                !iguais(f->DataType(), valorEm(novo, i), valorEm(antigo, i))) {
                b |= 1;
                algumSet = true;
            }
            const QVariant& velho = valorEm(antigo, i);
            if (temChave) {
                if (f->InKey) b |= ehNulo(velho) ? 4 : 2;
            } else if (gravavel(f) && !ehNulo(velho)) {
                switch (f->DataType()) {
                case TnFieldType::Memo: case TnFieldType::Blob: case TnFieldType::Float: case TnFieldType::DateTime:
                    break;
                default:
                    b |= 2;
                }
            }
            chave[i + 1] = b;
        }
        if (kind == TnUpdateKind::Modify && !algumSet) return; // nothing changed in the table's columns
        auto it = cache.comandos.constFind(chave);
        if (it == cache.comandos.cend()) {
            auto c = std::make_shared<Cache::Comando>();
            QString sets, where;
            for (int i = 0; i < n; ++i) {
                if (chave[i + 1] & 1) {
                    if (!sets.isEmpty()) sets += QStringLiteral(", ");
                    sets += ds.Field(i)->FieldName() + QStringLiteral(" = ?");
                    c->novos.push_back(i);
                }
            }
            for (int i = 0; i < n; ++i) {
                const char b = chave[i + 1];
                if (!(b & 6)) continue;
                if (!where.isEmpty()) where += QStringLiteral(" and ");
                where += ds.Field(i)->FieldName();
                if (b & 2) {
                    where += QStringLiteral(" = ?");
                    c->antigos.push_back(i);
                } else {
                    where += QStringLiteral(" is null");
                }
            }
            if (where.isEmpty())
                throw EnException(QStringLiteral("O dataset '%1' não tem chave para localizar o registro na tabela %2")
                                      .arg(ds.Name, cache.tabela));
            const QString sql = kind == TnUpdateKind::Modify
                                    ? QStringLiteral("update %1 set %2 where %3").arg(cache.tabela, sets, where)
                                    : QStringLiteral("delete from %1 where %2").arg(cache.tabela, where);
            c->q = preparar(sql);
            it = cache.comandos.insert(chave, c);
        }
        cmd = it.value().get();
    }

    QSqlQuery& q = cmd->q;
    int pos = 0;
    for (int i : cmd->novos) q.bindValue(pos++, TnDMConexao::ParaBind(valorEm(novo, i)));
    for (int i : cmd->antigos) q.bindValue(pos++, TnDMConexao::ParaBind(valorEm(antigo, i)));
    if (!q.exec()) throw EnDatabaseError(textoErro(q.lastError()));
    if (kind != TnUpdateKind::Insert) {
        const int linhas = q.numRowsAffected();
        if (linhas == 0)
            throw EnException(QStringLiteral("Registro não encontrado na tabela %1: foi alterado ou excluído por outro usuário")
                                  .arg(cache.tabela));
        if (linhas > 1)
            throw EnException(QStringLiteral("A gravação atingiria %1 registros da tabela %2 em vez de um")
                                  .arg(linhas)
                                  .arg(cache.tabela));
    }
}

// ============================================================ TnClientDataSet

TnClientDataSet::TnClientDataSet() = default;

TnClientDataSet::~TnClientDataSet()
{
    if (m_master) {
        auto& d = m_master->m_detalhes;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
    }
    for (TnClientDataSet* d : m_detalhes) {
        d->m_master = nullptr;
        d->m_camposMaster.clear();
    }
}

// ------------------------------------------------------------------- fields

TnField* TnClientDataSet::AddField(const QString& name, TnFieldType type, int size, int precision)
{
    const QString nome = name.trimmed();
    if (nome.isEmpty()) throw EnException(QStringLiteral("Nome de campo vazio no dataset '%1'").arg(Name));
    if (indiceCampo(nome) >= 0)
        throw EnException(QStringLiteral("Campo '%1' já existe no dataset '%2'").arg(nome, Name));
    auto f = std::make_unique<TnField>(this, nome, type, size, precision);
    const int i = int(m_fields.size());
    f->nSetIndex(i);
    m_nomes.insert(nome, i);
    m_nomes.insert(nome.toUpper(), i);
    m_fields.push_back(std::move(f));
    // Rows already held get the new column (null).
    auto estender = [](Linha& l) {
        l.atual.append(QVariant());
        if (!l.original.isEmpty()) l.original.append(QVariant());
    };
    for (auto& l : m_linhas) estender(*l);
    for (auto& l : m_excluidas) estender(*l);
    if (m_novaLinha) estender(*m_novaLinha);
    if (!m_bufferEdicao.isEmpty()) m_bufferEdicao.append(QVariant());
    return m_fields.back().get();
}

int TnClientDataSet::indiceCampo(const QString& nome) const
{
    auto it = m_nomes.constFind(nome);
    if (it != m_nomes.cend()) return it.value();
    it = m_nomes.constFind(nome.trimmed().toUpper());
    return it != m_nomes.cend() ? it.value() : -1;
}

int TnClientDataSet::FieldIndex(const QString& name) const { return indiceCampo(name); }

TnField* TnClientDataSet::FindField(const QString& name) const
{
    const int i = indiceCampo(name);
    return i < 0 ? nullptr : m_fields[size_t(i)].get();
}

TnField* TnClientDataSet::FieldByName(const QString& name) const
{
    const int i = indiceCampo(name);
    if (i < 0) {
        throw EnException(Name.isEmpty() ? QStringLiteral("Campo '%1' não encontrado").arg(name)
                                         : QStringLiteral("Campo '%1' não encontrado no dataset '%2'").arg(name, Name));
    }
    return m_fields[size_t(i)].get();
}

// --------------------------------------------------------------- open/close

void TnClientDataSet::limparDados()
{
    m_linhas.clear();
    m_excluidas.clear();
    m_visao.clear();
    m_novaLinha.reset();
    m_bufferEdicao.clear();
    m_cursor = -1;
    m_eof = m_bof = true;
    m_alterados = 0;
    m_seq = 0;
    m_valoresMaster.clear();
}

void TnClientDataSet::Open()
{
    if (Active()) return;
    if (BeforeOpen) BeforeOpen(*this);
    if (CommandText.trimmed().isEmpty())
        throw EnException(QStringLiteral("O dataset '%1' não tem comando SQL para abrir").arg(Name));
    limparDados();
    try {
        m_provider.Ler();
        resolverIndice();
        m_state = TnDataSetState::Browse;
        reconstruirVisao();
    } catch (...) {
        m_state = TnDataSetState::Inactive;
        limparDados();
        throw;
    }
    m_cursor = m_visao.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_visao.empty();
    nNotificar(TnEventoDataSet::Estado);
    if (AfterOpen) AfterOpen(*this);
    depoisRolar();
}

void TnClientDataSet::CreateDataSet()
{
    if (Active()) Close();
    if (BeforeOpen) BeforeOpen(*this);
    limparDados();
    resolverIndice();
    m_state = TnDataSetState::Browse;
    reconstruirVisao();
    m_cursor = -1;
    nNotificar(TnEventoDataSet::Estado);
    if (AfterOpen) AfterOpen(*this);
    depoisRolar();
}

void TnClientDataSet::Close()
{
    if (!Active()) return;
    if (BeforeClose) BeforeClose(*this);
    limparDados();
    m_state = TnDataSetState::Inactive;
    nNotificar(TnEventoDataSet::Estado);
    notificarDetalhes(true);
}

void TnClientDataSet::nCarregar(std::vector<QVector<QVariant>>&& linhas)
{
    const TnDataSetState estado = m_state;
    m_linhas.clear();
    m_excluidas.clear();
    m_novaLinha.reset();
    m_bufferEdicao.clear();
    m_alterados = 0;
    m_seq = 0;
    m_linhas.reserve(linhas.size());
    const int n = FieldCount();
    for (auto& v : linhas) {
        auto l = std::make_unique<Linha>();
        l->atual = std::move(v);
        if (l->atual.size() < n) l->atual.resize(n);
        l->posNatural = ++m_seqNatural;
        calcular(*l);
        l->original = l->atual;
        m_linhas.push_back(std::move(l));
    }
    linhas.clear();
    if (estado != TnDataSetState::Inactive) {
        m_state = TnDataSetState::Browse;
        reconstruirVisao();
        m_cursor = m_visao.empty() ? -1 : 0;
        m_bof = true;
        m_eof = m_visao.empty();
        if (estado != TnDataSetState::Browse) nNotificar(TnEventoDataSet::Estado);
        nNotificar(TnEventoDataSet::Dados);
    }
}

void TnClientDataSet::Refresh()
{
    verificarAtivo();
    CheckBrowseMode();
    if (CommandText.trimmed().isEmpty()) return;
    if (ChangeCount() > 0)
        throw EnException(QStringLiteral("O dataset '%1' tem alterações pendentes: grave-as ou cancele-as antes de atualizar")
                              .arg(Name));
    // Key of the current row.
    std::vector<int> chave;
    for (const auto& f : m_fields)
        if (f->InKey) chave.push_back(f->Index());
    QVector<QVariant> valores;
    const int recNo = m_cursor;
    if (const Linha* l = linhaAtual())
        for (int i : chave) valores << valorEm(l->atual, i);
    m_provider.Ler();
    int alvo = -1;
    if (!chave.empty() && !valores.isEmpty()) {
        for (size_t r = 0; r < m_visao.size() && alvo < 0; ++r) {
            bool ok = true;
            for (size_t k = 0; k < chave.size() && ok; ++k)
                ok = iguais(m_fields[size_t(chave[k])]->DataType(), valorEm(m_visao[r]->atual, chave[k]), valores[int(k)]);
            if (ok) alvo = int(r);
        }
    }
    if (alvo < 0) alvo = std::min(recNo, int(m_visao.size()) - 1);
    m_cursor = m_visao.empty() ? -1 : std::max(alvo, 0);
    m_bof = m_eof = m_visao.empty();
    depoisRolar();
}

// -------------------------------------------------------------------- cursor

void TnClientDataSet::verificarAtivo() const
{
    if (!Active())
        throw EnException(Name.isEmpty() ? QStringLiteral("O dataset não está aberto")
                                         : QStringLiteral("O dataset '%1' não está aberto").arg(Name));
}

void TnClientDataSet::verificarEditavel() const
{
    if (ReadOnly) throw EnException(QStringLiteral("O dataset '%1' é somente leitura").arg(Name));
}

void TnClientDataSet::verificarVazio() const
{
    if (m_visao.empty() || m_cursor < 0)
        throw EnException(QStringLiteral("Operação não permitida: o dataset '%1' está vazio").arg(Name));
}

TnClientDataSet::Linha* TnClientDataSet::linhaAtual() const
{
    if (m_state == TnDataSetState::Insert && m_novaLinha) return m_novaLinha.get();
    if (m_cursor >= 0 && size_t(m_cursor) < m_visao.size()) return m_visao[size_t(m_cursor)];
    return nullptr;
}

int TnClientDataSet::RecordCount() const { return Active() ? int(m_visao.size()) : 0; }

void TnClientDataSet::SetRecNo(int n)
{
    verificarAtivo();
    CheckBrowseMode();
    if (m_visao.empty()) return;
    n = std::clamp(n, 1, int(m_visao.size()));
    m_cursor = n - 1;
    m_bof = m_eof = false;
    depoisRolar();
}

void TnClientDataSet::First()
{
    verificarAtivo();
    CheckBrowseMode();
    m_cursor = m_visao.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_visao.empty();
    depoisRolar();
}

void TnClientDataSet::Last()
{
    verificarAtivo();
    CheckBrowseMode();
    m_cursor = int(m_visao.size()) - 1;
    m_eof = true;
    m_bof = m_visao.empty();
    depoisRolar();
}

void TnClientDataSet::Next()
{
    verificarAtivo();
    CheckBrowseMode();
    if (m_eof) return;
    if (size_t(m_cursor + 1) < m_visao.size()) {
        ++m_cursor;
        m_bof = false;
    } else {
        m_eof = true;
    }
    depoisRolar();
}

void TnClientDataSet::Prior()
{
    verificarAtivo();
    CheckBrowseMode();
    if (m_bof) return;
    if (m_cursor > 0) {
        --m_cursor;
        m_eof = false;
    } else {
        m_bof = true;
    }
    depoisRolar();
}

void TnClientDataSet::depoisRolar()
{
    notificarDetalhes(false);
    nNotificar(TnEventoDataSet::Rolagem);
    if (AfterScroll) AfterScroll(*this);
}

void TnClientDataSet::reposicionar(const Linha* alvo, int cursorPadrao)
{
    int pos = -1;
    if (alvo) {
        for (size_t i = 0; i < m_visao.size(); ++i)
            if (m_visao[i] == alvo) { pos = int(i); break; }
    }
    if (pos < 0) pos = m_visao.empty() ? -1 : std::clamp(cursorPadrao, 0, int(m_visao.size()) - 1);
    m_cursor = pos;
    m_bof = m_eof = m_visao.empty();
}

// ------------------------------------------------------------------ editing

QVariant TnClientDataSet::nValor(int fieldIndex) const
{
    if (m_linhaAvaliada) return valorEm(m_linhaAvaliada->atual, fieldIndex);
    const Linha* l = linhaAtual();
    return l ? valorEm(l->atual, fieldIndex) : QVariant();
}

QVariant TnClientDataSet::nValorAntigo(int fieldIndex) const
{
    const Linha* l = m_linhaAvaliada ? m_linhaAvaliada : linhaAtual();
    if (!l || l->status == TnUpdateStatus::Inserted || (m_state == TnDataSetState::Insert && l == m_novaLinha.get()))
        return QVariant();
    return valorEm(l->original, fieldIndex);
}

void TnClientDataSet::nSetValor(int fieldIndex, const QVariant& v)
{
    if (fieldIndex < 0 || fieldIndex >= FieldCount())
        throw EnException(QStringLiteral("Campo de índice %1 inexistente no dataset '%2'").arg(fieldIndex).arg(Name));
    TnField* f = m_fields[size_t(fieldIndex)].get();
    if (m_linhaCalculo) {
        if (!f->Calculated)
            throw EnException(QStringLiteral("Somente campos calculados podem receber valor no cálculo (campo '%1')")
                                  .arg(f->FieldName()));
        m_linhaCalculo->atual[fieldIndex] = f->Converter(v);
        return;
    }
    verificarAtivo();
    if (m_state != TnDataSetState::Edit && m_state != TnDataSetState::Insert)
        throw EnException(QStringLiteral("Dataset não está em modo de edição"));
    Linha* l = linhaAtual();
    if (!l) throw EnException(QStringLiteral("Dataset não está em modo de edição"));
    QVariant novo = f->Converter(v);
    if (l->atual.size() <= fieldIndex) l->atual.resize(FieldCount());
    l->atual[fieldIndex] = std::move(novo);
    if (OnCalcFields && !f->Calculated) calcular(*l);
    if (OnFieldChange) OnFieldChange(*this, *f);
    nNotificar(TnEventoDataSet::Campo, f);
    if (!m_detalhes.empty()) notificarDetalhes(false);
}

void TnClientDataSet::calcular(Linha& l)
{
    if (!OnCalcFields) return;
    bool algum = false;
    for (const auto& f : m_fields)
        if (f->Calculated) {
            algum = true;
            if (f->Index() < l.atual.size()) l.atual[f->Index()] = QVariant();
        }
    if (!algum) return;
    Linha* calcAntes = m_linhaCalculo;
    const Linha* avalAntes = m_linhaAvaliada;
    m_linhaCalculo = &l;
    m_linhaAvaliada = &l;
    try {
        OnCalcFields(*this);
    } catch (...) {
        m_linhaCalculo = calcAntes;
        m_linhaAvaliada = avalAntes;
        throw;
    }
    m_linhaCalculo = calcAntes;
    m_linhaAvaliada = avalAntes;
}

void TnClientDataSet::aplicarDefaults(Linha& l)
{
    for (const auto& f : m_fields) {
        if (f->DefaultExpression.isEmpty()) continue;
        QString d = f->DefaultExpression.trimmed();
        if (d.size() >= 2 && d.startsWith(u'\'') && d.endsWith(u'\'')) d = d.mid(1, d.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        l.atual[f->Index()] = f->Converter(d);
    }
}

void TnClientDataSet::aplicarMaster(Linha& l)
{
    if (!m_master || !m_master->Active()) return;
    resolverMaster();
    for (size_t k = 0; k < m_camposDetalhe.size(); ++k) {
        const TnField* f = m_fields[size_t(m_camposDetalhe[k])].get();
        l.atual[f->Index()] = f->Converter(m_master->nValor(m_camposMaster[k]));
    }
}

void TnClientDataSet::validarRequeridos()
{
    const Linha* l = linhaAtual();
    if (!l) return;
    for (const auto& fp : m_fields) {
        const TnField* f = fp.get();
        if (f->Calculated) continue;
        const QVariant& v = valorEm(l->atual, f->Index());
        if (ehNulo(v)) {
            if (f->Required)
                throw EnField(f->FieldName(), QStringLiteral("Campo '%1' deve ser informado").arg(f->Caption()));
            continue;
        }
        if (f->DataType() == TnFieldType::String && f->Size() > 0 && v.typeId() == QMetaType::QString) {
            const qsizetype tam = static_cast<const QString*>(v.constData())->size();
            if (tam > f->Size())
                throw EnField(f->FieldName(), QStringLiteral("O valor do campo '%1' excede o tamanho máximo de %2 caracteres (%3 informados)")
                                                  .arg(f->Caption())
                                                  .arg(f->Size())
                                                  .arg(tam));
        }
    }
}

void TnClientDataSet::marcarAlterada(Linha& l)
{
    if (l.seqAlteracao == 0) {
        l.seqAlteracao = ++m_seq;
        ++m_alterados;
    }
}

void TnClientDataSet::desmarcarAlterada(Linha& l)
{
    if (l.seqAlteracao != 0) {
        l.seqAlteracao = 0;
        --m_alterados;
    }
}

void TnClientDataSet::Append() { Insert(); }

void TnClientDataSet::Insert()
{
    verificarAtivo();
    verificarEditavel();
    CheckBrowseMode();
    if (BeforeInsert) BeforeInsert(*this);
    auto nova = std::make_unique<Linha>();
    nova->atual.resize(FieldCount());
    nova->status = TnUpdateStatus::Inserted;
    aplicarDefaults(*nova);
    aplicarMaster(*nova);
    calcular(*nova);
    m_novaLinha = std::move(nova);
    m_state = TnDataSetState::Insert;
    m_bof = m_eof = false;
    nNotificar(TnEventoDataSet::Estado);
    if (AfterInsert) AfterInsert(*this);
    depoisRolar();
}

void TnClientDataSet::Edit()
{
    verificarAtivo();
    if (m_state == TnDataSetState::Edit || m_state == TnDataSetState::Insert) return;
    verificarEditavel();
    if (m_visao.empty()) {
        Insert();
        return;
    }
    if (BeforeEdit) BeforeEdit(*this);
    m_bufferEdicao = linhaAtual()->atual;
    m_state = TnDataSetState::Edit;
    nNotificar(TnEventoDataSet::Estado);
    if (AfterEdit) AfterEdit(*this);
}

void TnClientDataSet::inserirNaVisao(Linha* l)
{
    if (!passaFiltros(*l)) {
        reposicionar(nullptr, m_cursor);
        return;
    }
    const int pos = m_indice.empty() ? int(m_visao.size()) : posicaoOrdenada(*l);
    m_visao.insert(m_visao.begin() + pos, l);
    m_cursor = pos;
    m_bof = m_eof = false;
}

void TnClientDataSet::Post()
{
    if (m_state != TnDataSetState::Edit && m_state != TnDataSetState::Insert) return;
    if (BeforePost) BeforePost(*this);
    if (m_state != TnDataSetState::Edit && m_state != TnDataSetState::Insert) return; // the handler cancelled
    validarRequeridos();
    Linha* l = nullptr;
    if (m_state == TnDataSetState::Insert) {
        std::unique_ptr<Linha> nova = std::move(m_novaLinha);
        l = nova.get();
        l->posNatural = ++m_seqNatural;
        if (LogChanges) {
            l->status = TnUpdateStatus::Inserted;
            marcarAlterada(*l);
        } else {
            l->status = TnUpdateStatus::Unmodified;
            l->original = l->atual;
        }
        m_linhas.push_back(std::move(nova));
        m_state = TnDataSetState::Browse;
        calcular(*l);
        inserirNaVisao(l);
    } else {
        l = linhaAtual();
        m_bufferEdicao.clear();
        if (l->status != TnUpdateStatus::Inserted) {
            if (!LogChanges) {
                l->original = l->atual;
            } else {
                bool igual = true;
                for (const auto& f : m_fields) {
                    if (f->Calculated) continue;
                    if (!iguais(f->DataType(), valorEm(l->atual, f->Index()), valorEm(l->original, f->Index()))) {
                        igual = false;
                        break;
                    }
                }
                if (!igual && l->status == TnUpdateStatus::Unmodified) {
                    l->status = TnUpdateStatus::Modified;
                    marcarAlterada(*l);
                } else if (igual && l->status == TnUpdateStatus::Modified) {
                    l->status = TnUpdateStatus::Unmodified;
                    desmarcarAlterada(*l);
                }
            }
        }
        m_state = TnDataSetState::Browse;
        calcular(*l);
        // The row may move (order) or leave the view (filter, range, link).
        const bool fica = passaFiltros(*l);
        if (!m_indice.empty() || !fica) {
            m_visao.erase(m_visao.begin() + m_cursor);
            if (fica) inserirNaVisao(l);
            else reposicionar(nullptr, m_cursor);
        }
    }
    nNotificar(TnEventoDataSet::Estado);
    if (AfterPost) AfterPost(*this);
    notificarDetalhes(false);
}

void TnClientDataSet::Cancel()
{
    if (m_state != TnDataSetState::Edit && m_state != TnDataSetState::Insert) return;
    if (BeforeCancel) BeforeCancel(*this);
    const bool eraInsert = m_state == TnDataSetState::Insert;
    if (eraInsert) {
        m_novaLinha.reset();
    } else if (Linha* l = linhaAtual()) {
        l->atual = m_bufferEdicao;
    }
    m_bufferEdicao.clear();
    m_state = TnDataSetState::Browse;
    m_bof = m_eof = m_visao.empty();
    nNotificar(TnEventoDataSet::Estado);
    if (AfterCancel) AfterCancel(*this);
    if (eraInsert) depoisRolar();
    else notificarDetalhes(false);
}

std::unique_ptr<TnClientDataSet::Linha> TnClientDataSet::tirarLinha(std::vector<std::unique_ptr<Linha>>& v, Linha* l)
{
    for (size_t i = v.size(); i-- > 0;) {
        if (v[i].get() == l) {
            std::unique_ptr<Linha> r = std::move(v[i]);
            v.erase(v.begin() + qsizetype(i));
            return r;
        }
    }
    return nullptr;
}

void TnClientDataSet::Delete()
{
    verificarAtivo();
    verificarEditavel();
    if (m_state == TnDataSetState::Insert) {
        Cancel();
        return;
    }
    if (m_state == TnDataSetState::Edit) {
        if (Linha* l = linhaAtual()) l->atual = m_bufferEdicao;
        m_bufferEdicao.clear();
        m_state = TnDataSetState::Browse;
        nNotificar(TnEventoDataSet::Estado);
    }
    verificarVazio();
    if (BeforeDelete) BeforeDelete(*this);
    Linha* l = m_visao[size_t(m_cursor)];
    m_visao.erase(m_visao.begin() + m_cursor);
    std::unique_ptr<Linha> up = tirarLinha(m_linhas, l);
    if (up) {
        if (LogChanges && up->status != TnUpdateStatus::Inserted) {
            marcarAlterada(*up);
            up->status = TnUpdateStatus::Deleted;
            m_excluidas.push_back(std::move(up));
        } else {
            desmarcarAlterada(*up); // an insert deleted before it was applied leaves no change
        }
    }
    if (m_visao.empty()) {
        m_cursor = -1;
        m_bof = m_eof = true;
    } else if (size_t(m_cursor) >= m_visao.size()) {
        m_cursor = int(m_visao.size()) - 1;
        m_eof = true;
        m_bof = false;
    } else {
        m_bof = m_eof = false;
    }
    nNotificar(TnEventoDataSet::Dados);
    if (AfterDelete) AfterDelete(*this);
    depoisRolar();
}

void TnClientDataSet::CheckBrowseMode()
{
    verificarAtivo();
    if (m_state == TnDataSetState::Edit || m_state == TnDataSetState::Insert) Post();
}

TnUpdateStatus TnClientDataSet::UpdateStatus() const
{
    if (m_state == TnDataSetState::Insert) return TnUpdateStatus::Inserted;
    const Linha* l = linhaAtual();
    return l ? l->status : TnUpdateStatus::Unmodified;
}

int TnClientDataSet::ChangeCount() const { return m_alterados; }

void TnClientDataSet::restaurarExcluida(std::unique_ptr<Linha> l)
{
    l->atual = l->original;
    l->status = TnUpdateStatus::Unmodified;
    desmarcarAlterada(*l);
    const qint64 pos = l->posNatural;
    auto it = std::lower_bound(m_linhas.begin(), m_linhas.end(), pos,
                               [](const std::unique_ptr<Linha>& a, qint64 p) { return a->posNatural < p; });
    m_linhas.insert(it, std::move(l));
}

void TnClientDataSet::reverterLinha(Linha* l)
{
    switch (l->status) {
    case TnUpdateStatus::Inserted: {
        m_visao.erase(std::remove(m_visao.begin(), m_visao.end(), l), m_visao.end());
        std::unique_ptr<Linha> up = tirarLinha(m_linhas, l);
        if (up) desmarcarAlterada(*up);
        break;
    }
    case TnUpdateStatus::Modified:
        l->atual = l->original;
        l->status = TnUpdateStatus::Unmodified;
        desmarcarAlterada(*l);
        break;
    case TnUpdateStatus::Deleted:
        if (std::unique_ptr<Linha> up = tirarLinha(m_excluidas, l)) restaurarExcluida(std::move(up));
        break;
    case TnUpdateStatus::Unmodified:
        break;
    }
}

void TnClientDataSet::CancelUpdates()
{
    verificarAtivo();
    Cancel();
    const Linha* atual = linhaAtual();
    if (atual && atual->status == TnUpdateStatus::Inserted) atual = nullptr;
    const int cursor = m_cursor;
    std::vector<Linha*> alteradas;
    for (auto& l : m_linhas)
        if (l->status != TnUpdateStatus::Unmodified) alteradas.push_back(l.get());
    for (auto& l : m_excluidas) alteradas.push_back(l.get());
    for (Linha* l : alteradas) reverterLinha(l);
    m_alterados = 0;
    reconstruirVisao();
    reposicionar(atual, cursor);
    nNotificar(TnEventoDataSet::Dados);
    depoisRolar();
}

void TnClientDataSet::RevertRecord()
{
    verificarAtivo();
    Cancel();
    Linha* l = linhaAtual();
    if (!l || l->status == TnUpdateStatus::Unmodified) return;
    const int cursor = m_cursor;
    const bool some = l->status == TnUpdateStatus::Inserted;
    reverterLinha(l);
    reconstruirVisao();
    reposicionar(some ? nullptr : l, cursor);
    nNotificar(TnEventoDataSet::Dados);
    depoisRolar();
}

void TnClientDataSet::MergeChangeLog()
{
    verificarAtivo();
    CheckBrowseMode();
    for (auto& l : m_linhas) {
        if (l->status == TnUpdateStatus::Unmodified) continue;
        l->original = l->atual;
        l->status = TnUpdateStatus::Unmodified;
        l->seqAlteracao = 0;
    }
    m_excluidas.clear();
    m_alterados = 0;
    nNotificar(TnEventoDataSet::Dados);
}

// ------------------------------------------------------------- ApplyUpdates

int TnClientDataSet::ApplyUpdates(int maxErrors)
{
    verificarAtivo();
    CheckBrowseMode();
    if (BeforeApplyUpdates) BeforeApplyUpdates(*this);

    std::vector<Linha*> alteradas;
    alteradas.reserve(size_t(m_alterados));
    for (auto& l : m_linhas)
        if (l->status != TnUpdateStatus::Unmodified) alteradas.push_back(l.get());
    for (auto& l : m_excluidas) alteradas.push_back(l.get());
    std::sort(alteradas.begin(), alteradas.end(),
              [](const Linha* a, const Linha* b) { return a->seqAlteracao < b->seqAlteracao; });

    int erros = 0;
    QString primeiroErro;
    if (!alteradas.empty()) {
        struct Feito { Linha* linha; QVector<QVariant> valores; };
        std::vector<Feito> feitos;
        feitos.reserve(alteradas.size());
        std::vector<Linha*> reverter;
        bool desfeito = false;
        auto& con = nDMConexao();
        const int prof0 = con.TransactionDepth();
        const bool porLinha = maxErrors != 0;
        auto desfazerAte = [&](int prof) {
            while (con.TransactionDepth() > prof) con.RollBack();
        };
        m_provider.LimparCache();
        con.StartTransaction();
        try {
            for (Linha* l : alteradas) {
                const TnUpdateKind kind = l->status == TnUpdateStatus::Inserted ? TnUpdateKind::Insert
                                          : l->status == TnUpdateStatus::Deleted ? TnUpdateKind::Delete
                                                                                 : TnUpdateKind::Modify;
                QVector<QVariant> novo = kind == TnUpdateKind::Delete ? l->original : l->atual;
                TnDeltaRecord delta(this, kind, &novo, &l->original);
                QString erro;
                bool falhou = false;
                try {
                    if (porLinha) con.StartTransaction();
                    bool applied = false;
                    if (m_provider.BeforeUpdateRecord) m_provider.BeforeUpdateRecord(m_provider, delta, kind, applied);
                    if (!applied) m_provider.Gravar(delta);
                    if (m_provider.AfterUpdateRecord) m_provider.AfterUpdateRecord(m_provider, delta, kind);
                    if (porLinha) {
                        // levels a handler left open end with the row
                        while (con.TransactionDepth() > prof0 + 2) con.Commit();
                        con.Commit();
                    }
                } catch (const std::exception& e) {
                    falhou = true;
                    erro = QString::fromUtf8(e.what());
                    if (const auto* en = dynamic_cast<const EnException*>(&e)) erro = en->Message();
                } catch (...) {
                    falhou = true;
                    erro = QStringLiteral("Erro desconhecido ao gravar o registro");
                }
                if (!falhou) {
                    feitos.push_back({l, std::move(novo)});
                    continue;
                }
                ++erros;
                if (erros == 1) primeiroErro = erro;
                if (porLinha) desfazerAte(prof0 + 1); // the row's savepoint
                else {
                    desfazerAte(prof0);
                    desfeito = true;
                }
                TnReconcileAction acao = TnReconcileAction::Skip;
                if (OnReconcileError) {
                    const TnReconcileError err{erro, kind};
                    OnReconcileError(*this, err, delta, acao);
                }
                if (acao == TnReconcileAction::Cancel || acao == TnReconcileAction::Refresh) reverter.push_back(l);
                if (!desfeito && (acao == TnReconcileAction::Abort || (maxErrors > 0 && erros > maxErrors))) {
                    desfazerAte(prof0);
                    desfeito = true;
                }
                if (desfeito) break;
            }
            if (!desfeito) {
                while (con.TransactionDepth() > prof0 + 1) con.Commit();
                con.Commit();
            }
        } catch (...) {
            m_provider.LimparCache();
            try { desfazerAte(prof0); } catch (...) {}
            throw;
        }
        m_provider.LimparCache();

        Linha* atual = linhaAtual();
        const int cursor = m_cursor;
        if (!desfeito) {
            for (Feito& f : feitos) {
                Linha* l = f.linha;
                if (l->status == TnUpdateStatus::Deleted) {
                    desmarcarAlterada(*l);
                    tirarLinha(m_excluidas, l);
                    continue;
                }
                l->atual = std::move(f.valores);
                l->original = l->atual;
                l->status = TnUpdateStatus::Unmodified;
                desmarcarAlterada(*l);
            }
        }
        for (Linha* l : reverter) {
            if (l == atual && l->status == TnUpdateStatus::Inserted) atual = nullptr;
            reverterLinha(l);
        }
        reconstruirVisao();
        reposicionar(atual, cursor);
        nNotificar(TnEventoDataSet::Dados);
        notificarDetalhes(false);
    }
    if (AfterApplyUpdates) AfterApplyUpdates(*this);
    if (erros > 0 && !OnReconcileError) throw EnException(primeiroErro);
    return erros;
}

// ------------------------------------------------ orders, ranges, filters

void TnClientDataSet::resolverIndice()
{
    std::vector<CampoIndice> ind;
    for (QString nome : dividirNomes(m_indexFields)) {
        CampoIndice c;
        if (nome.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) {
            c.desc = true;
            nome.chop(5);
        } else if (nome.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) {
            nome.chop(4);
        }
        c.nome = nome.trimmed();
        c.campo = indiceCampo(c.nome);
        if (c.campo < 0)
            throw EnException(QStringLiteral("Campo '%1' da ordem não encontrado no dataset '%2'").arg(c.nome, Name));
        ind.push_back(c);
    }
    m_indice = std::move(ind);
}

void TnClientDataSet::SetIndexFieldNames(const QString& campos)
{
    if (!Active()) {
        m_indexFields = campos;
        m_range = false;
        m_indice.clear();
        return;
    }
    CheckBrowseMode();
    const QString antes = m_indexFields;
    m_indexFields = campos;
    try {
        resolverIndice();
    } catch (...) {
        m_indexFields = antes;
        throw;
    }
    m_range = false;
    m_rangeIni.clear();
    m_rangeFim.clear();
    const Linha* atual = linhaAtual();
    reconstruirVisao();
    reposicionar(atual, 0);
    nNotificar(TnEventoDataSet::Dados);
}

int TnClientDataSet::compararIndice(const Linha& a, const Linha& b) const
{
    for (const CampoIndice& c : m_indice) {
        int r = compararValores(m_fields[size_t(c.campo)]->DataType(), valorEm(a.atual, c.campo), valorEm(b.atual, c.campo));
        if (c.desc) r = -r;
        if (r != 0) return r;
    }
    return 0;
}

int TnClientDataSet::posicaoOrdenada(const Linha& l) const
{
    auto it = std::upper_bound(m_visao.begin(), m_visao.end(), &l,
                               [this](const Linha* a, const Linha* b) { return compararIndice(*a, *b) < 0; });
    return int(it - m_visao.begin());
}

void TnClientDataSet::reconstruirVisao()
{
    m_visao.clear();
    if (m_master) {
        resolverMaster();
        m_valoresMaster = valoresMaster();
    }
    m_visao.reserve(m_linhas.size());
    for (auto& l : m_linhas)
        if (passaFiltros(*l)) m_visao.push_back(l.get());
    if (!m_indice.empty())
        std::stable_sort(m_visao.begin(), m_visao.end(),
                         [this](const Linha* a, const Linha* b) { return compararIndice(*a, *b) < 0; });
}

bool TnClientDataSet::passaRange(const Linha& l) const
{
    if (!m_range) return true;
    auto comparar = [&](const QVariantList& valores) {
        const size_t n = std::min(size_t(valores.size()), m_indice.size());
        for (size_t k = 0; k < n; ++k) {
            const CampoIndice& c = m_indice[k];
            int r = compararValores(m_fields[size_t(c.campo)]->DataType(), valorEm(l.atual, c.campo), valores[qsizetype(k)]);
            if (c.desc) r = -r;
            if (r != 0) return r;
        }
        return 0;
    };
    return comparar(m_rangeIni) >= 0 && comparar(m_rangeFim) <= 0;
}

bool TnClientDataSet::passaMaster(const Linha& l) const
{
    if (!m_master) return true;
    if (m_valoresMaster.size() != qsizetype(m_camposDetalhe.size()) || m_camposDetalhe.empty()) return false;
    for (size_t k = 0; k < m_camposDetalhe.size(); ++k) {
        const QVariant& m = m_valoresMaster[qsizetype(k)];
        if (ehNulo(m)) return false;
        const int i = m_camposDetalhe[k];
        if (!iguais(m_fields[size_t(i)]->DataType(), valorEm(l.atual, i), m)) return false;
    }
    return true;
}

bool TnClientDataSet::passaFiltros(const Linha& l) const
{
    if (!passaMaster(l) || !passaRange(l)) return false;
    if (!m_filtered || !Filter) return true;
    auto* self = const_cast<TnClientDataSet*>(this);
    const Linha* antes = self->m_linhaAvaliada;
    self->m_linhaAvaliada = &l;
    bool r = false;
    try {
        r = Filter(*this);
    } catch (...) {
        self->m_linhaAvaliada = antes;
        throw;
    }
    self->m_linhaAvaliada = antes;
    return r;
}

void TnClientDataSet::SetRange(const QVariantList& inicio, const QVariantList& fim)
{
    verificarAtivo();
    CheckBrowseMode();
    if (m_indice.empty())
        throw EnException(QStringLiteral("O dataset '%1' precisa de uma ordem (IndexFieldNames) para o intervalo").arg(Name));
    auto converter = [&](const QVariantList& vs) {
        QVariantList r;
        for (qsizetype k = 0; k < vs.size() && size_t(k) < m_indice.size(); ++k)
            r << m_fields[size_t(m_indice[size_t(k)].campo)]->Converter(vs[k]);
        return r;
    };
    m_rangeIni = converter(inicio);
    m_rangeFim = converter(fim);
    m_range = true;
    reconstruirVisao();
    First();
}

void TnClientDataSet::CancelRange()
{
    if (!m_range) return;
    m_range = false;
    m_rangeIni.clear();
    m_rangeFim.clear();
    if (!Active()) return;
    CheckBrowseMode();
    reconstruirVisao();
    First();
}

void TnClientDataSet::SetFiltered(bool f)
{
    if (f == m_filtered) return;
    if (Active()) CheckBrowseMode();
    m_filtered = f;
    if (!Active()) return;
    reconstruirVisao();
    First();
}

int TnClientDataSet::procurar(const QString& campos, const QVariantList& valores, bool caseInsensitive) const
{
    const QStringList nomes = dividirNomes(campos);
    if (nomes.isEmpty() || nomes.size() != valores.size())
        throw EnException(QStringLiteral("Busca em '%1' com %2 valor(es) para %3 campo(s)")
                              .arg(campos)
                              .arg(valores.size())
                              .arg(nomes.size()));
    std::vector<const TnField*> fs;
    QVariantList alvo;
    bool impossivel = false;
    for (qsizetype k = 0; k < nomes.size(); ++k) {
        const TnField* f = FieldByName(nomes[k]);
        fs.push_back(f);
        try {
            alvo << f->Converter(valores[k]);
        } catch (const EnException&) {
            impossivel = true; // a value no row of this type can hold
        }
    }
    if (impossivel) return -1;
    for (size_t r = 0; r < m_visao.size(); ++r) {
        const Linha* l = m_visao[r];
        bool ok = true;
        for (size_t k = 0; k < fs.size() && ok; ++k)
            ok = compararValores(fs[k]->DataType(), valorEm(l->atual, fs[k]->Index()), alvo[qsizetype(k)],
                                 caseInsensitive) == 0;
        if (ok) return int(r);
    }
    return -1;
}

bool TnClientDataSet::Locate(const QString& campos, const QVariantList& valores, bool caseInsensitive)
{
    verificarAtivo();
    CheckBrowseMode();
    const int r = procurar(campos, valores, caseInsensitive);
    if (r < 0) return false;
    m_cursor = r;
    m_bof = m_eof = false;
    depoisRolar();
    return true;
}

QVariant TnClientDataSet::Lookup(const QString& campos, const QVariantList& valores, const QString& resultado)
{
    verificarAtivo();
    const int r = procurar(campos, valores, false);
    if (r < 0) return QVariant();
    const Linha* l = m_visao[size_t(r)];
    const QStringList nomes = dividirNomes(resultado);
    if (nomes.size() == 1) return valorEm(l->atual, FieldByName(nomes[0])->Index());
    QVariantList lista;
    for (const QString& n : nomes) lista << valorEm(l->atual, FieldByName(n)->Index());
    return lista;
}

// ------------------------------------------------------------ master-detail

void TnClientDataSet::SetMasterSource(TnClientDataSet* master, const QString& masterFields, const QString& detailFields)
{
    if (master == this) throw EnException(QStringLiteral("Um dataset não pode ser mestre de si mesmo"));
    if (m_master) {
        auto& d = m_master->m_detalhes;
        d.erase(std::remove(d.begin(), d.end(), this), d.end());
    }
    m_master = master;
    m_masterFields = masterFields;
    m_detailFields = detailFields;
    m_camposMaster.clear();
    m_camposDetalhe.clear();
    m_valoresMaster.clear();
    if (m_master) m_master->m_detalhes.push_back(this);
    if (Active()) {
        CheckBrowseMode();
        reconstruirVisao();
        m_cursor = m_visao.empty() ? -1 : 0;
        m_bof = true;
        m_eof = m_visao.empty();
        nNotificar(TnEventoDataSet::Dados);
        depoisRolar();
    }
}

void TnClientDataSet::resolverMaster()
{
    if (!m_master) return;
    const QStringList mf = dividirNomes(m_masterFields);
    const QStringList df = dividirNomes(m_detailFields);
    if (mf.size() != df.size() || mf.isEmpty())
        throw EnException(QStringLiteral("Ligação mestre-detalhe do dataset '%1' com campos incompatíveis ('%2' / '%3')")
                              .arg(Name, m_masterFields, m_detailFields));
    m_camposMaster.clear();
    m_camposDetalhe.clear();
    for (qsizetype k = 0; k < mf.size(); ++k) {
        m_camposMaster.push_back(m_master->FieldByName(mf[k])->Index());
        m_camposDetalhe.push_back(FieldByName(df[k])->Index());
    }
}

QVector<QVariant> TnClientDataSet::valoresMaster() const
{
    QVector<QVariant> v;
    if (!m_master || !m_master->Active() || m_camposMaster.size() != m_camposDetalhe.size()) return v;
    for (size_t k = 0; k < m_camposMaster.size(); ++k) {
        const TnField* f = m_fields[size_t(m_camposDetalhe[k])].get();
        try {
            v << f->Converter(m_master->nValor(m_camposMaster[k]));
        } catch (const EnException&) {
            v << QVariant();
        }
    }
    return v;
}

void TnClientDataSet::masterMudou(bool forcar)
{
    if (!Active()) return;
    if (!forcar) {
        resolverMaster();
        const QVector<QVariant> v = valoresMaster();
        bool igual = v.size() == m_valoresMaster.size();
        for (qsizetype k = 0; igual && k < v.size(); ++k)
            igual = iguais(m_fields[size_t(m_camposDetalhe[size_t(k)])]->DataType(), v[k], m_valoresMaster[k]);
        if (igual) return;
    }
    CheckBrowseMode();
    reconstruirVisao();
    m_cursor = m_visao.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_visao.empty();
    nNotificar(TnEventoDataSet::Dados);
    depoisRolar();
}

void TnClientDataSet::notificarDetalhes(bool forcar)
{
    if (m_detalhes.empty()) return;
    const std::vector<TnClientDataSet*> copia = m_detalhes;
    for (TnClientDataSet* d : copia) d->masterMudou(forcar);
}

// --------------------------------------------------------------- observers

int TnClientDataSet::AddObserver(std::function<void(TnEventoDataSet, TnField*)> obs)
{
    const int id = m_nextObs++;
    m_obs.append({id, std::move(obs)});
    return id;
}

void TnClientDataSet::RemoveObserver(int id)
{
    for (qsizetype i = 0; i < m_obs.size(); ++i)
        if (m_obs[i].first == id) {
            m_obs.removeAt(i);
            return;
        }
}

void TnClientDataSet::EnableControls()
{
    if (m_disabled > 0) --m_disabled;
    if (m_disabled == 0 && m_notificacaoPendente) {
        m_notificacaoPendente = false;
        nNotificar(TnEventoDataSet::Dados);
    }
}

void TnClientDataSet::nNotificar(TnEventoDataSet e, TnField* f)
{
    if (m_obs.isEmpty()) return;
    if (m_disabled > 0) {
        m_notificacaoPendente = true;
        return;
    }
    const auto copia = m_obs;
    for (const auto& o : copia)
        if (o.second) o.second(e, f);
}

#include "data/nDataSetProvider.h"
#include "data/nLinhasConsulta.h"
#include "data/nErroBanco.h"
#include "data/nClientDataSet.h"
#include "data/nDataSetInterno.h"
#include "data/nConexao.h"
#include "data/nSQLTexto.h"
#include "core/nExceptions.h"

#include <QRegularExpression>
#include <optional>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <limits>

using namespace nDataSetInterno;

namespace {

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
        std::shared_ptr<QSqlQuery> q; // kept by the connection (TnDMConexao::PrepararGravacao)
        QString sql;
        std::vector<int> novos;   // fields bound from the new values, in order
        std::vector<int> antigos; // then fields bound from the old values
        QString de;               // a delete: "TABLE where ...", the rows it removes
        // The statement's placeholders, ":v0", ":v1", ... in order: bound by
        // name, the driver finds each by one lookup, where binding by
        // position formats the position's name anew at every value.
        QStringList nomes;
        QString Marca()
        {
            nomes << QStringLiteral(":v%1").arg(nomes.size());
            return nomes.constLast();
        }
    };
    QString tabela;
    // The key fields (InKey) and their columns, as the writes name the rows.
    bool chaveLida = false;
    std::vector<int> camposChave;
    QStringList colunasChave;
    std::unique_ptr<Comando> insert;
    QHash<QByteArray, std::shared_ptr<Comando>> comandos;
    QByteArray chave;
};

const TnDataSetProvider::Texto& TnDataSetProvider::texto() const
{
    const QString& cmd = m_ds->CommandText;
    if (!m_texto.lido || m_texto.comando != cmd) {
        // The table and alias of each text, read once: the datasets a process
        // opens anew at every run run the same texts.
        thread_local TnMemoTexto<std::pair<QString, QString>> lidos;
        const std::pair<QString, QString>* lido = lidos.Achar(cmd);
        if (!lido) lido = &lidos.Guardar(cmd, {TnSQLTexto::TabelaDoFrom(cmd), TnSQLTexto::AliasDoFrom(cmd)});
        m_texto = Texto();
        m_texto.comando = cmd;
        m_texto.tabela = lido->first;
        m_texto.alias = lido->second;
        m_texto.lido = true;
    }
    return m_texto;
}

QString TnDataSetProvider::NomeTabela() const
{
    if (!TableName.isEmpty()) {
        const QString t = TableName.trimmed();
        if (!t.isEmpty()) return t;
    }
    return texto().tabela;
}

QString TnDataSetProvider::AliasTabela() const { return texto().alias; }

void TnDataSetProvider::LimparCache() { m_cache.reset(); }

void TnDataSetProvider::MontarSelect(QString& sql, QVariantList& valores) const
{
    montarSelect(sql, valores, QString(), {});
}

namespace {
// A query's text with its condition added and every parameter turned into
// '?': read once per text (a registration reads its rows again after every
// save), with what each mark takes, in order (an empty name: the next value
// of the conditions).
struct TnSelectMontado {
    QString sql;
    QStringList marcas;  // upper case
    QStringList nomes;   // as written
};

const TnSelectMontado& selectMontado(const QString& comando, const QString& extra)
{
    // By the text, then by the condition added to it.
    thread_local TnMemoTexto<QHash<QString, TnSelectMontado>> montadosPorComando;
    QHash<QString, TnSelectMontado>* porCondicao = montadosPorComando.Achar(comando);
    if (!porCondicao) porCondicao = &montadosPorComando.Guardar(comando, {});
    QHash<QString, TnSelectMontado>& montados = *porCondicao;
    auto it = montados.constFind(extra);
    if (it != montados.cend()) return *it;
    // Conditions made from varying lists start the set again.
    if (montados.size() >= 256) montados.clear();
    TnSelectMontado m;
    m.sql = TnSQLTexto::TrocarParametros(TnSQLTexto::ComCondicao(comando, extra), [&](QStringView nome) {
        m.nomes << nome.toString();
        m.marcas << m.nomes.constLast().toUpper();
        return QStringLiteral("?");
    });
    return *montados.insert(extra, std::move(m));
}
} // namespace

void TnDataSetProvider::montarSelect(QString& sql, QVariantList& valores, const QString& condicao,
                                     const QVariantList& valoresCondicao) const
{
    const TnClientDataSet& ds = *m_ds;
    QString extra = ds.CondicaoExtra;
    QVariantList valoresExtra = ds.ValoresCondicaoExtra;
    if (!condicao.isEmpty()) {
        const QString propria = TnSQLTexto::SemConectivoInicial(extra.trimmed()).trimmed();
        extra = propria.isEmpty() ? condicao : QStringLiteral("(%1) and (%2)").arg(propria, condicao);
        valoresExtra += valoresCondicao;
    }
    const TnSelectMontado& montado = selectMontado(ds.CommandText, extra);
    QHash<QString, QVariant> params;
    if (!ds.Params.isEmpty())
        for (auto it = ds.Params.cbegin(); it != ds.Params.cend(); ++it) {
            QString k = it.key().trimmed();
            if (k.startsWith(u':')) k.remove(0, 1);
            params.insert(k.toUpper(), it.value());
        }
    valores.clear();
    valores.reserve(montado.marcas.size());
    int usados = 0;
    for (qsizetype i = 0; i < montado.marcas.size(); ++i) {
        const QString& nome = montado.marcas[i];
        if (nome.isEmpty()) {
            if (usados >= valoresExtra.size())
                throw EnException(QStringLiteral("A consulta do dataset '%1' tem mais marcadores '?' que valores")
                                      .arg(ds.Name));
            valores << TnDMConexao::ParaBind(valoresExtra[usados++]);
        } else {
            const auto it = params.constFind(nome);
            if (it == params.cend())
                throw EnException(QStringLiteral("Parâmetro '%1' sem valor na consulta do dataset '%2'")
                                      .arg(montado.nomes[i], ds.Name));
            valores << TnDMConexao::ParaBind(it.value());
        }
    }
    sql = montado.sql;
    if (usados != valoresExtra.size())
        throw EnException(QStringLiteral("A consulta do dataset '%1' recebeu %2 valor(es) para %3 marcador(es) '?'")
                              .arg(ds.Name)
                              .arg(valoresExtra.size())
                              .arg(usados));
}

void TnDataSetProvider::Ler()
{
    QString sql;
    QVariantList valores;
    MontarSelect(sql, valores);
    m_ds->nCarregar(lerConsulta(sql, valores, true));
}

std::vector<QVector<QVariant>> TnDataSetProvider::LerTodas()
{
    QString sql;
    QVariantList valores;
    MontarSelect(sql, valores);
    return lerConsulta(sql, valores, false);
}

bool TnDataSetProvider::LeLinhasDaTabela() const
{
    const Texto& t = texto();
    const QString& doFrom = t.tabela;
    if (doFrom.isEmpty() || TnSQLTexto::NomeTabela(doFrom) != TnSQLTexto::NomeTabela(NomeTabela())) return false;
    if (t.leLinhas >= 0) return t.leLinhas == 1;
    // Whatever makes a row of the result other than a row of the table.
    static const QLatin1String kRecusadas[] = {
        QLatin1String("GROUP"), QLatin1String("HAVING"), QLatin1String("DISTINCT"), QLatin1String("UNION"),
        QLatin1String("EXCEPT"), QLatin1String("INTERSECT"), QLatin1String("LIMIT"), QLatin1String("OFFSET"),
        QLatin1String("FETCH"), QLatin1String("WINDOW"), QLatin1String("OVER"), QLatin1String("COUNT"),
        QLatin1String("SUM"), QLatin1String("MIN"), QLatin1String("MAX"), QLatin1String("AVG"),
        QLatin1String("TOTAL"), QLatin1String("STRING_AGG"), QLatin1String("GROUP_CONCAT"), QLatin1String("ARRAY_AGG")};
    TnSQLTexto l(t.comando);
    m_texto.leLinhas = 1;
    while (l.Proxima() != TnSQLTexto::Peca::Fim) {
        if (l.Atual() != TnSQLTexto::Peca::Palavra || l.Profundidade() != 0) continue;
        for (const auto& k : kRecusadas)
            if (l.EhPalavra(k)) {
                m_texto.leLinhas = 0;
                return false;
            }
    }
    return true;
}

std::vector<QVector<QVariant>> TnDataSetProvider::LerLinhas(const std::vector<TnChaveLinhas>& chaves)
{
    std::vector<QVector<QVariant>> linhas;
    if (chaves.empty()) return linhas;
    const TnClientDataSet& ds = *m_ds;
    const QString alias = AliasTabela();
    const QString prefixo = (alias.isEmpty() ? texto().tabela : alias) + u'.';
    // Up to 100 keys a statement: "(P.A = ? and P.B = ?) or (...)".
    constexpr size_t kPorComando = 100;
    for (size_t ini = 0; ini < chaves.size(); ini += kPorComando) {
        QString condicao;
        QVariantList valores;
        for (size_t k = ini; k < std::min(chaves.size(), ini + kPorComando); ++k) {
            const TnChaveLinhas& c = chaves[k];
            if (c.Campos.empty() || qsizetype(c.Campos.size()) != c.Valores.size())
                throw EnException(QStringLiteral("Chave de releitura inválida no dataset '%1'").arg(ds.Name));
            if (!condicao.isEmpty()) condicao += QStringLiteral(" or ");
            condicao += u'(';
            for (size_t j = 0; j < c.Campos.size(); ++j) {
                const TnField* f = ds.Field(c.Campos[j]);
                if (j > 0) condicao += QStringLiteral(" and ");
                condicao += prefixo + f->FieldName();
                const QVariant& v = c.Valores[qsizetype(j)];
                if (ehNulo(v)) {
                    condicao += QStringLiteral(" is null");
                } else {
                    condicao += QStringLiteral(" = ?");
                    valores << v;
                }
            }
            condicao += u')';
        }
        QString sql;
        QVariantList todos;
        montarSelect(sql, todos, condicao, valores);
        std::vector<QVector<QVariant>> parte = lerConsulta(sql, todos, false);
        if (linhas.empty()) linhas = std::move(parte);
        else std::move(parte.begin(), parte.end(), std::back_inserter(linhas));
    }
    return linhas;
}

namespace {
// A column of a query's result as a field is made of it where the dataset
// has none: its name, type and whether it is written back.
struct ColunaDescrita {
    QString Nome;
    TipoColuna Tipo;
    bool NaAtualizacao = true;
};
// The columns of one query's result (the dataset's table given), described
// as fields are made of them: the names of all, each field as made the first
// time. Kept while the connection and what was read of its catalog stay.
struct ColunasDescritas {
    quint64 Abertura = 0;
    quint64 Geracao = 0;
    QStringList Nomes;
    std::vector<std::optional<ColunaDescrita>> Campos;
};

ColunasDescritas& colunasDescritas(TnDMConexao& con, const QString& sql, const QString& tabela, const QSqlRecord& rec)
{
    // By the text, then by the table the dataset writes.
    thread_local TnMemoTexto<QHash<QString, ColunasDescritas>> descritasPorTexto;
    QHash<QString, ColunasDescritas>* porTabela = descritasPorTexto.Achar(sql);
    if (!porTabela) porTabela = &descritasPorTexto.Guardar(sql, {});
    QHash<QString, ColunasDescritas>& descritas = *porTabela;
    auto it = descritas.find(tabela);
    const int n = rec.count();
    if (it == descritas.end() || it->Abertura != con.Abertura() || it->Geracao != con.GeracaoCatalogo()
        || it->Nomes.size() != n) {
        ColunasDescritas d;
        d.Abertura = con.Abertura();
        d.Geracao = con.GeracaoCatalogo();
        d.Nomes.reserve(n);
        for (int c = 0; c < n; ++c) d.Nomes << rec.fieldName(c);
        d.Campos.resize(size_t(n));
        it = descritas.insert(tabela, std::move(d));
        con.CatalogoUsado();
    }
    return *it;
}
} // namespace

std::vector<QVector<QVariant>> TnDataSetProvider::lerConsulta(const QString& sql, const QVariantList& valores,
                                                              bool criarCampos)
{
    TnClientDataSet& ds = *m_ds;
    auto& con = nDMConexao();
    const bool postgres = con.TipoBanco() == TnTipoBanco::PostgreSQL;
    // The re-reads repeat their text: its statement is kept prepared, and
    // finished however the reading ends.
    QSqlQuery q = con.ExecutarGuardado(sql, valores);
    struct Terminar {
        QSqlQuery& q;
        ~Terminar() { if (q.isActive()) q.finish(); }
    } terminar{q};
    const QSqlRecord rec = q.record();
    const int nCols = rec.count();
    const QString tabela = NomeTabela();
    ColunasDescritas& descritas = colunasDescritas(con, sql, tabela, rec);

    // Result columns to fields (a repeated column name: the first one
    // counts); columns without a definition become fields on the first read.
    std::vector<int> mapa(size_t(nCols), -1);
    std::vector<int> semCampo;
    {
        std::vector<bool> usado(size_t(ds.FieldCount()), false);
        // A dataset opened for the first time without fields defined has
        // none to look up.
        const bool semCampos = ds.FieldCount() == 0;
        for (int c = 0; c < nCols; ++c) {
            const int i = semCampos ? -1 : ds.FieldIndex(descritas.Nomes[c]);
            if (i < 0) {
                if (criarCampos) semCampo.push_back(c);
                continue;
            }
            if (usado[size_t(i)]) continue;
            usado[size_t(i)] = true;
            mapa[size_t(c)] = i;
        }
    }
    // The fields to create need the catalog, which PostgreSQL answers only
    // once the rows of a result it streams are read: those rows are read
    // first and converted after. Otherwise each row is converted as read.
    std::vector<QVector<QVariant>> brutas;
    if (!semCampo.empty() && postgres) {
        while (q.next()) {
            QVector<QVariant> v(nCols);
            for (int c = 0; c < nCols; ++c) v[c] = q.value(c);
            brutas.push_back(std::move(v));
        }
        q.finish();
    }
    if (!semCampo.empty()) {
        // SQLite: declared types of the columns, per table a column comes from
        // (a join names several, and a column's name may be another table's).
        QHash<QString, QHash<QString, QString>> declarados;
        QSqlRecord colunasTabela;           // columns of the table written back
        bool colunasLidas = false;
        bool temOrigem = false;
        bool origemLida = false;
        for (int c : semCampo) {
            // A column described before: its field as it was made then.
            if (const auto& d = descritas.Campos[size_t(c)]) {
                if (ds.FieldIndex(d->Nome) >= 0) continue; // a repeated column name: the first one counts
                TnField* nf = ds.AddField(d->Nome, d->Tipo.tipo, d->Tipo.size, d->Tipo.precision);
                nf->FixedChar = d->Tipo.fixo;
                if (!d->NaAtualizacao) nf->InUpdate = false;
                mapa[size_t(c)] = nf->Index();
                continue;
            }
            if (!origemLida) {
                origemLida = true;
                for (int i = 0; i < nCols; ++i)
                    if (!rec.field(i).tableName().isEmpty()) temOrigem = true;
            }
            const QSqlField f = rec.field(c);
            if (ds.FieldIndex(f.name()) >= 0) continue; // a repeated column name: the first one counts
            TipoColuna t = tipoDoDriver(f, postgres);
            const QString origem = f.tableName();
            if (!postgres && !origem.isEmpty()) {
                const QString chave = origem.toUpper();
                auto tabelaDeclarada = declarados.find(chave);
                if (tabelaDeclarada == declarados.end()) {
                    QHash<QString, QString> tipos;
                    try {
                        tipos = con.TiposDeclarados(origem);
                    } catch (const std::exception&) {
                    }
                    tabelaDeclarada = declarados.insert(chave, tipos);
                }
                const auto it = tabelaDeclarada->constFind(f.name().toUpper());
                if (it != tabelaDeclarada->cend()) tipoDeclarado(it.value(), t);
            }
            TnField* nf = ds.AddField(f.name(), t.tipo, t.size, t.precision);
            nf->FixedChar = t.fixo;
            // Columns of another table, and expressions, are not written back:
            // the driver names the column's table (SQLite), or the column is
            // not one of the table's.
            if (!colunasLidas && !tabela.isEmpty()) {
                colunasLidas = true;
                try {
                    colunasTabela = con.RegistroTabela(tabela);
                } catch (const std::exception&) {
                }
            }
            if (temOrigem && (origem.isEmpty() || (!tabela.isEmpty() &&
                                                   origem.compare(tabela.section(u'.', -1).remove(u'"'),
                                                                  Qt::CaseInsensitive) != 0)))
                nf->InUpdate = false;
            else if (!colunasTabela.isEmpty() && !temColuna(colunasTabela, f.name()))
                nf->InUpdate = false;
            descritas.Campos[size_t(c)] = ColunaDescrita{f.name(), t, nf->InUpdate};
            mapa[size_t(c)] = nf->Index();
        }
    }

    const int nCampos = ds.FieldCount();
    std::vector<const TnField*> campos(size_t(nCols), nullptr);
    for (int c = 0; c < nCols; ++c)
        if (mapa[size_t(c)] >= 0) campos[size_t(c)] = ds.Field(mapa[size_t(c)]);
    std::vector<QVector<QVariant>> linhas;
    // One row: `valor(c, campo, saida)` puts column c's value, as its field
    // keeps it, in the field's place.
    auto converter = [&](auto&& valor) {
        QVector<QVariant> v(nCampos);
        for (int c = 0; c < nCols; ++c)
            if (const TnField* f = campos[size_t(c)]) valor(c, *f, v[mapa[size_t(c)]]);
        linhas.push_back(std::move(v));
    };
    if (!brutas.empty() || !q.isActive()) {
        linhas.reserve(brutas.size());
        for (QVector<QVariant>& bruta : brutas) {
            converter([&bruta](int c, const TnField& f, QVariant& saida) { saida = f.ConverterArmazenado(bruta[c]); });
            bruta = QVector<QVariant>();
        }
        return linhas;
    }
    // Read to the end before any other statement runs on the connection
    // (PostgreSQL streams a forward-only result row by row).
    TnLinhasConsulta fonte(q);
    // A value the engine gives as the field keeps it (null, a whole number
    // for a whole-number field, a text for a text field without blanks to
    // cut) is put in the row as the conversion would leave it, without
    // making a value of it first; any other (and every value of a row the
    // engine's statement did not give) goes through the conversion.
    const auto direto = [&fonte](int c, const TnField& f, QVariant& saida) {
        TnLinhasConsulta::Bruto b;
        if (!fonte.ValorBruto(c, b)) return false;
        switch (b.Tipo) {
        case TnLinhasConsulta::Bruto::Nulo:
            saida = QVariant();
            return true;
        case TnLinhasConsulta::Bruto::Inteiro:
            if (f.DataType() == TnFieldType::Largeint) {
                saida = QVariant(qlonglong(b.Numero));
                return true;
            }
            if ((f.DataType() == TnFieldType::Integer || f.DataType() == TnFieldType::Smallint)
                && b.Numero >= std::numeric_limits<int>::min() && b.Numero <= std::numeric_limits<int>::max()) {
                saida = QVariant(int(b.Numero));
                return true;
            }
            return false;
        case TnLinhasConsulta::Bruto::Texto:
            if ((f.DataType() != TnFieldType::String && f.DataType() != TnFieldType::Memo) || f.FixedChar) return false;
            saida = b.Bytes == 0 ? QVariant() : QVariant(QString::fromUtf8(b.Utf8, b.Bytes));
            return true;
        default:
            return false;
        }
    };
    while (fonte.Proxima())
        converter([&](int c, const TnField& f, QVariant& saida) {
            if (!direto(c, f, saida)) saida = f.ConverterArmazenado(fonte.Valor(c));
        });
    q.finish();
    return linhas;
}

// Tells the notifier the row written, by its key: the key it had (update,
// delete) and the key it has (insert, update that changed it). A dataset
// without key fields tells only the table.
void TnDataSetProvider::registrarLinha(Cache& cache, TnUpdateKind kind, const QVector<QVariant>& novo,
                                       const QVector<QVariant>& antigo)
{
    const TnClientDataSet& ds = *m_ds;
    if (!cache.chaveLida) {
        cache.chaveLida = true;
        for (int i = 0; i < ds.FieldCount(); ++i) {
            const TnField* f = ds.Field(i);
            if (!f->InKey || !f->InUpdate || f->Calculated) continue;
            cache.camposChave.push_back(i);
            cache.colunasChave << f->FieldName().toUpper();
        }
    }
    auto& con = nDMConexao();
    if (cache.camposChave.empty()) {
        con.RegistrarTabelaAlterada(cache.tabela, m_ds);
        return;
    }
    auto linha = [&](const QVector<QVariant>& valores) {
        TnLinhaEscrita l;
        l.Colunas = cache.colunasChave;
        l.Origem = m_ds;
        l.Valores.reserve(qsizetype(cache.camposChave.size()));
        for (int i : cache.camposChave) l.Valores << valorEm(valores, i);
        return l;
    };
    // A key the database fills (left null) does not tell the row.
    if (kind == TnUpdateKind::Insert)
        for (int i : cache.camposChave)
            if (ehNulo(valorEm(novo, i))) {
                con.RegistrarTabelaAlterada(cache.tabela, m_ds);
                return;
            }
    if (kind != TnUpdateKind::Insert) con.RegistrarLinhaAlterada(cache.tabela, linha(antigo));
    bool mudou = kind == TnUpdateKind::Insert;
    if (kind == TnUpdateKind::Modify)
        for (int i : cache.camposChave)
            if (!iguais(ds.Field(i)->DataType(), valorEm(novo, i), valorEm(antigo, i))) mudou = true;
    if (mudou) con.RegistrarLinhaAlterada(cache.tabela, linha(novo));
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

    auto preparar = [&](Cache::Comando& c, const QString& sql) {
        c.sql = sql;
        c.q = nDMConexao().PrepararGravacao(sql);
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
                marcas += c->Marca();
                c->novos.push_back(i);
            }
            if (c->novos.empty())
                throw EnException(QStringLiteral("O dataset '%1' não tem campos a gravar").arg(ds.Name));
            preparar(*c, QStringLiteral("insert into %1 (%2) values (%3)").arg(cache.tabela, cols, marcas));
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
            // Besides the key, the row is found by the original values of
            // what this write changes (of every column, for a delete): a
            // row another desktop changed meanwhile is not found, and the
            // write fails instead of overwriting it.
            const bool conferir = temChave && !f->InKey && gravavel(f) && f->InWhere
                                  && f->DataType() != TnFieldType::Blob && f->DataType() != TnFieldType::Float
                                  && (kind == TnUpdateKind::Delete || (b & 1));
            if (temChave) {
                if (f->InKey || conferir) b |= ehNulo(velho) ? 4 : 2;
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
            QString sets, where, whereDe;  // whereDe: the same with '?' marks
            for (int i = 0; i < n; ++i) {
                if (chave[i + 1] & 1) {
                    if (!sets.isEmpty()) sets += QStringLiteral(", ");
                    sets += ds.Field(i)->FieldName() + QStringLiteral(" = ") + c->Marca();
                    c->novos.push_back(i);
                }
            }
            for (int i = 0; i < n; ++i) {
                const char b = chave[i + 1];
                if (!(b & 6)) continue;
                if (!where.isEmpty()) {
                    where += QStringLiteral(" and ");
                    whereDe += QStringLiteral(" and ");
                }
                const TnField* f = ds.Field(i);
                if ((b & 2) && f->DataType() == TnFieldType::DateTime) {
                    // Compared at the precision the value was read with:
                    // SQLite keeps a timestamp as text, in whatever form it
                    // was written (compared as the instant it names);
                    // PostgreSQL keeps microseconds, read to the millisecond.
                    const QString marca = c->Marca();
                    const QString comparar = nDMConexao().TipoBanco() == TnTipoBanco::SQLite
                                                 ? QStringLiteral("julianday(%1) = julianday(%2)")
                                                 : QStringLiteral("date_trunc('milliseconds', %1) = %2");
                    where += comparar.arg(f->FieldName(), marca);
                    whereDe += comparar.arg(f->FieldName(), QStringLiteral("?"));
                    c->antigos.push_back(i);
                    continue;
                }
                where += f->FieldName();
                whereDe += f->FieldName();
                if (b & 2) {
                    where += QStringLiteral(" = ") + c->Marca();
                    whereDe += QStringLiteral(" = ?");
                    c->antigos.push_back(i);
                } else {
                    where += QStringLiteral(" is null");
                    whereDe += QStringLiteral(" is null");
                }
            }
            if (where.isEmpty())
                throw EnException(QStringLiteral("O dataset '%1' não tem chave para localizar o registro na tabela %2")
                                      .arg(ds.Name, cache.tabela));
            const QString sql = kind == TnUpdateKind::Modify
                                    ? QStringLiteral("update %1 set %2 where %3").arg(cache.tabela, sets, where)
                                    : QStringLiteral("delete from %1 where %2").arg(cache.tabela, where);
            preparar(*c, sql);
            if (kind == TnUpdateKind::Delete) c->de = QStringLiteral("%1 where %2").arg(cache.tabela, whereDe);
            it = cache.comandos.insert(chave, c);
        }
        cmd = it.value().get();
    }

    if (kind == TnUpdateKind::Delete) {
        // What still points at the row is checked when the transaction commits.
        QVariantList chave;
        for (int i : cmd->antigos) chave << valorEm(antigo, i);
        nDMConexao().AntesDeExcluir(cache.tabela, cmd->de, chave);
    }
    QSqlQuery& q = *cmd->q;
    int pos = 0;
    for (int i : cmd->novos) q.bindValue(cmd->nomes[pos++], TnDMConexao::ParaBind(valorEm(novo, i)));
    for (int i : cmd->antigos) q.bindValue(cmd->nomes[pos++], TnDMConexao::ParaBind(valorEm(antigo, i)));
    if (!q.exec()) {
        // A failed statement lasts to the end of this apply: the next one
        // prepares it anew.
        nDMConexao().DescartarGravacao(cmd->sql);
        nLancarErroBanco(q.lastError(), q.lastQuery());
    }
    registrarLinha(cache, kind, novo, antigo);
    if (kind != TnUpdateKind::Insert) {
        const int linhas = q.numRowsAffected();
        if (linhas == 0)
            throw EnRegistroAlterado();
        if (linhas > 1)
            throw EnException(QStringLiteral("A gravação atingiria %1 registros da tabela %2 em vez de um")
                                  .arg(linhas)
                                  .arg(cache.tabela));
    }
}

/*
 * Parses the reference lists, merges those of the libraries into one, and uses the installed list
 * to follow deletes and to find rows that point at nothing. For a DELETE on a listed table,
 * AnalisarExclusao builds a SELECT of the doomed rows; it has to run before the delete, and
 * Registrar keeps what it returns. Verificar then works through the kept keys: it cascades or
 * empties the pointing rows first, and only afterwards looks for references that refuse the
 * commit. The installed list and the orphans found are process-wide and share one mutex, while
 * pending deletes belong to their own object.
 */
#include "data/nReferencias.h"
#include "data/nConexao.h"
#include "data/nSchema.h"
#include "data/nSQLTexto.h"
#include "core/nExceptions.h"
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <map>
#include <utility>

namespace {

const QString kArquivo = QStringLiteral("referencias.txt");
// Keys bound per statement of a check.
constexpr int kLote = 100;

// Values are compared as text, so a 7 bound as a number and a 7 read back as text match, and
// padding around a text is ignored.
QString textoValor(const QVariant& v) { return v.isNull() ? QStringLiteral("null") : v.toString().trimmed(); }

// A key as the check compares it: its values as text.
QString normalizada(const QVariantList& chave)
{
    // The control character between the parts keeps composite keys apart: (1, 23) and (12, 3)
    // would both become "123" if simply run together.
    QStringList partes;
    for (const QVariant& v : chave) partes << textoValor(v);
    return partes.join(QChar(0x1f));
}

// "C in (?, ?)" or "((C1 = ? and C2 = ?) or (...))" for the keys, their
// values appended to `valores`.
QString condicao(const QStringList& colunas, const QList<QVariantList>& chaves, QVariantList& valores,
                 const QString& qualificador = QString())
{
    // `chaves` must hold at least one key, or the list of markers comes out empty; callers pass
    // slices starting below the list's size. Values are appended in the order their markers
    // appear, which positional binding relies on.
    const QString q = qualificador.isEmpty() ? QString() : qualificador + u'.';
    if (colunas.size() == 1) {
        QStringList marcas;
        for (const QVariantList& c : chaves) {
            marcas << QStringLiteral("?");
            valores << c.value(0);
        }
        return QStringLiteral("%1%2 in (%3)").arg(q, colunas.first(), marcas.join(QStringLiteral(", ")));
    }
    // Two keys of two columns, (1, 7) and (1, 8), give "((A = ? and B = ?) or (A = ? and B = ?))"
    // with the values 1, 7, 1, 8. The outer parentheses let the result be combined with other
    // conditions.
    QStringList termos;
    for (const QVariantList& c : chaves) {
        QStringList partes;
        for (int i = 0; i < colunas.size(); ++i) {
            partes << q + colunas[i] + QStringLiteral(" = ?");
            valores << c.value(i);
        }
        termos << u'(' + partes.join(QStringLiteral(" and ")) + u')';
    }
    return u'(' + termos.join(QStringLiteral(" or ")) + u')';
}

// "a", "a e b", "a, b e c".
QString enumerar(const QStringList& itens)
{
    // value(0) gives an empty text for an empty list, where first() would not be allowed.
    if (itens.size() <= 1) return itens.value(0);
    return itens.mid(0, itens.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + itens.last();
}

// Guards both statics below; whoever touches either one must hold it.
QMutex& travaAtual()
{
    static QMutex m;
    return m;
}

// Starts as an empty list rather than a null pointer, so a reader can use the result without
// testing it.
std::shared_ptr<const TnReferencias>& listaAtual()
{
    static std::shared_ptr<const TnReferencias> l = std::make_shared<const TnReferencias>();
    return l;
}

// Reached only with travaAtual() held, as the list is replaced and taken as a whole.
QList<TnReferenciaOrfa>& orfasEncontradas()
{
    static QList<TnReferenciaOrfa> o;
    return o;
}

// The primary key of a table, upper case (PostgreSQL keeps unquoted names in
// lower case); empty when it has none or the table does not exist.
QStringList chavePrimaria(TnDMConexao& con, const QString& tabela)
{
    // Tries the name as written first, then in lower case for PostgreSQL. The field order is that
    // of the index.
    QSqlIndex i = con.Database().primaryIndex(tabela);
    if (i.isEmpty()) i = con.Database().primaryIndex(tabela.toLower());
    QStringList r;
    for (int k = 0; k < i.count(); ++k) r << i.fieldName(k).toUpper();
    return r;
}

// The columns of a table, upper case (none when it does not exist).
QSet<QString> colunasDaTabela(TnDMConexao& con, const QString& tabela)
{
    // Same two attempts as chavePrimaria. An empty set is how Orfas recognises a table that does
    // not exist.
    QSqlRecord r = con.Database().record(tabela);
    if (r.isEmpty()) r = con.Database().record(tabela.toLower());
    QSet<QString> c;
    for (int i = 0; i < r.count(); ++i) c.insert(r.fieldName(i).toUpper());
    return c;
}

} // namespace

// ============================================================ the list

TnReferencias TnReferencias::Ler(const QString& texto, const QString& origem)
{
    // Names must be written in upper case in the list. A "-" in place of the description column
    // means there is none.
    static const QRegularExpression reReferida(QStringLiteral(
        "^REFERIDA\\s+([A-Z_][A-Z0-9_]*)\\s*\\(([^)]*)\\)\\s+([A-Z_][A-Z0-9_]*|-)\\s+\"([^\"]+)\"$"));
    static const QRegularExpression reUso(QStringLiteral(
        "^([A-Z_][A-Z0-9_]*)\\s*\\(([^)]*)\\)\\s+(restringe|cascata|anula)\\s+\"([^\"]+)\"$"));
    static const QRegularExpression reColuna(QStringLiteral("^[A-Z_][A-Z0-9_]*$"));
    TnReferencias r;
    // Does not return: the code after each call relies on the exception having left Ler.
    auto falha = [&origem](int linha, const QString& motivo) {
        throw EnException(QStringLiteral("Lista de referências %1, linha %2: %3").arg(origem).arg(linha).arg(motivo));
    };
    // An empty pair of parentheses splits into one empty name, which fails the pattern, so a
    // column list holds at least one column.
    auto colunas = [&](int linha, const QString& lista) {
        QStringList c;
        for (const QString& p : lista.split(u',')) {
            const QString nome = p.trimmed();
            if (!reColuna.match(nome).hasMatch()) falha(linha, QStringLiteral("coluna \"%1\" inválida").arg(nome));
            c << nome;
        }
        return c;
    };
    const QStringList linhas = texto.split(u'\n');
    for (int n = 0; n < linhas.size(); ++n) {
        QString l = linhas[n];
        // A comment starts at a '#' outside the quotes.
        bool aspas = false;
        // Quotes are tracked so that a '#' in a user text survives: in `"nota #1" # obs` only the
        // second '#' cuts the line.
        for (qsizetype i = 0; i < l.size(); ++i) {
            if (l[i] == u'"') aspas = !aspas;
            else if (l[i] == u'#' && !aspas) {
                l.truncate(i);
                break;
            }
        }
        l = l.trimmed();
        if (l.isEmpty()) continue;
        const int linha = n + 1;
        if (const auto m = reReferida.match(l); m.hasMatch()) {
            TnTabelaReferida t;
            t.Tabela = m.captured(1);
            t.Chave = colunas(linha, m.captured(2));
            t.ColunaDescricao = m.captured(3) == u"-" ? QString() : m.captured(3);
            t.Registro = m.captured(4);
            // Within one list a table is described once; only DasBibliotecas joins entries for the
            // same table, and those come from different lists.
            for (const TnTabelaReferida& outra : r.m_tabelas)
                if (outra.Tabela == t.Tabela) falha(linha, QStringLiteral("a tabela %1 já foi descrita").arg(t.Tabela));
            r.m_tabelas << t;
            continue;
        }
        const auto m = reUso.match(l);
        if (!m.hasMatch()) falha(linha, QStringLiteral("linha não reconhecida: %1").arg(l));
        if (r.m_tabelas.isEmpty()) falha(linha, QStringLiteral("referência antes de uma linha REFERIDA"));
        // A reference line belongs to the closest REFERIDA line above it, so the order of lines in
        // the list matters.
        TnTabelaReferida& t = r.m_tabelas.last();
        TnReferencia u;
        u.Tabela = m.captured(1);
        u.Colunas = colunas(linha, m.captured(2));
        u.Cascata = m.captured(3) == u"cascata";
        u.Anula = m.captured(3) == u"anula";
        u.Uso = m.captured(4);
        // Columns pair with the key by position. Orfas indexes both lists together and Verificar
        // compares their values in that order, so equal sizes are required from here on.
        if (u.Colunas.size() != t.Chave.size())
            falha(linha, QStringLiteral("%1 coluna(s) para a chave de %2 colunas de %3")
                             .arg(u.Colunas.size()).arg(t.Chave.size()).arg(t.Tabela));
        for (const TnReferencia& outra : t.Usos)
            if (outra.Tabela == u.Tabela && outra.Colunas == u.Colunas)
                falha(linha, QStringLiteral("%1(%2) repetida").arg(u.Tabela, u.Colunas.join(QStringLiteral(", "))));
        t.Usos << u;
    }
    // Taken over the raw text, so editing just a comment also gives a new signature.
    r.m_assinatura = QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Sha1).toHex());
    r.indexar();
    return r;
}

// A missing root, or libraries without a list, give an empty list with an empty signature. A list
// that exists but cannot be opened raises instead of being skipped.
TnReferencias TnReferencias::DasBibliotecas(const QString& raiz)
{
    TnReferencias r;
    QByteArray textos;
    if (!QDir(raiz).exists()) return r;
    for (const QString& b : TnSchema::Bibliotecas(raiz)) {
        QFile f(QDir(QDir(raiz).filePath(b)).filePath(kArquivo));
        if (!f.exists()) continue;
        if (!f.open(QIODevice::ReadOnly))
            throw EnException(QStringLiteral("Não foi possível ler a lista de referências de %1").arg(b));
        const QByteArray texto = f.readAll();
        // The library's name goes into the hashed bytes too, so moving the same text to another
        // library changes the signature.
        textos += b.toUtf8() + '\n' + texto;
        const TnReferencias lida = Ler(QString::fromUtf8(texto), b + u'/' + kArquivo);
        // A library may add references to the tables of another.
        for (const TnTabelaReferida& t : lida.m_tabelas) {
            // The index is kept up to date by hand during the merge, since each library has to
            // find the tables added by those before it.
            const auto it = r.m_indice.constFind(t.Tabela);
            if (it == r.m_indice.cend()) {
                r.m_tabelas << t;
                r.m_indice.insert(t.Tabela, int(r.m_tabelas.size()) - 1);
                continue;
            }
            // Only the references are joined; the description column and the record's name stay
            // those of the first library that described the table.
            TnTabelaReferida& antes = r.m_tabelas[it.value()];
            // The column order must agree too, because the references being joined pair with the
            // key by position.
            if (antes.Chave != t.Chave)
                throw EnException(QStringLiteral("Lista de referências %1: a chave de %2 difere da de outra biblioteca")
                                      .arg(b + u'/' + kArquivo, t.Tabela));
            antes.Usos += t.Usos;
        }
    }
    if (!r.m_tabelas.isEmpty())
        r.m_assinatura = QString::fromLatin1(QCryptographicHash::hash(textos, QCryptographicHash::Sha1).toHex());
    r.indexar();
    return r;
}

// Stores positions rather than pointers, so copying the list keeps the index valid. It must run
// again whenever m_tabelas is rearranged.
void TnReferencias::indexar()
{
    m_indice.clear();
    for (int i = 0; i < m_tabelas.size(); ++i) m_indice.insert(m_tabelas[i].Tabela, i);
}

// Returns a shared owner: a caller keeps the list it got, and the pointers into it, even when
// Instalar replaces it meanwhile.
std::shared_ptr<const TnReferencias> TnReferencias::Atual()
{
    QMutexLocker trava(&travaAtual());
    return listaAtual();
}

void TnReferencias::Instalar(const TnReferencias& lista)
{
    // The copy is made before locking, so readers do not wait for it.
    auto nova = std::make_shared<const TnReferencias>(lista);
    QMutexLocker trava(&travaAtual());
    listaAtual() = std::move(nova);
}

// The pointer goes into m_tabelas and is valid only while this list lives unchanged.
const TnTabelaReferida* TnReferencias::Referida(const QString& tabela) const
{
    const auto it = m_indice.constFind(TnSQLTexto::NomeTabela(tabela));
    return it == m_indice.cend() ? nullptr : &m_tabelas[it.value()];
}

// ---------------------------------------------------------- DELETE statements

QString TnReferencias::SelecaoExcluidos(const TnTabelaReferida& t, const QString& qualificador, const QString& de)
{
    // Key columns come first, in key order, and the description last; Registrar reads them by
    // position.
    QStringList colunas;
    for (const QString& c : t.Chave) colunas << qualificador + u'.' + c;
    if (!t.ColunaDescricao.isEmpty()) colunas << qualificador + u'.' + t.ColunaDescricao;
    // Both texts go in with a single arg call, which replaces the markers in one pass, so a "%1"
    // inside the statement's own WHERE stays as it is.
    return QStringLiteral("select %1 from %2").arg(colunas.join(QStringLiteral(", ")), de);
}

// Walks the statement's pieces and gives up with a null entry at the first form it does not
// follow. "delete from CONTA C where C.ID = ?" becomes "select C.ID from CONTA C where C.ID = ?"
// for a key ID without description, so the DELETE's values bind unchanged.
TnReferencias::TnExclusao TnReferencias::AnalisarExclusao(const QString& sql) const
{
    using P = TnSQLTexto::Peca;
    TnExclusao r;
    if (m_tabelas.isEmpty()) return r;
    TnSQLTexto l(sql);
    if (l.ProximaSignificativa() != P::Palavra || !l.EhPalavra(QLatin1String("DELETE"))) return r;
    if (l.ProximaSignificativa() != P::Palavra || !l.EhPalavra(QLatin1String("FROM"))) return r;
    l.ProximaSignificativa();
    if (l.EhPalavra(QLatin1String("ONLY"))) l.ProximaSignificativa();
    if (!l.EhNome()) return r;
    // Marks the start of the name, schema included. For "S.CONTA" the SELECT still reads from
    // S.CONTA, while the lookup and the qualifier use CONTA.
    const qsizetype inicio = l.Inicio();
    QString nome = l.Nome();
    QString qualificador = l.Trecho().toString();
    // schema.table: the last part names the table.
    for (;;) {
        // Looks ahead on copies; `l` advances only once both a dot and a name have been seen, so
        // it ends on the last part of the name.
        TnSQLTexto ponto = l;
        if (ponto.Proxima() != P::Outro || ponto.Trecho() != u".") break;
        TnSQLTexto parte = ponto;
        parte.Proxima();
        if (!parte.EhNome()) break;
        l = parte;
        nome = l.Nome();
        qualificador = l.Trecho().toString();
    }
    const TnTabelaReferida* t = Referida(nome);
    if (!t) return r;
    // The alias, when the table takes one.
    {
        // Also read on a copy, leaving `l` at the table's name for the scan below. An alias
        // replaces the qualifier because the engines no longer accept the table's own name once it
        // has one.
        TnSQLTexto a = l;
        const P p = a.ProximaSignificativa();
        if (a.EhPalavra(QLatin1String("AS"))) {
            a.ProximaSignificativa();
            if (!a.EhNome()) return r;
            qualificador = a.Trecho().toString();
        } else if (p == P::NomeAspas
                   || (p == P::Palavra && !a.EhPalavra(QLatin1String("WHERE")) && !a.EhPalavra(QLatin1String("USING"))
                       && !a.EhPalavra(QLatin1String("RETURNING")))) {
            qualificador = a.Trecho().toString();
        }
    }
    // Forms not followed: a join (USING), RETURNING, a second statement.
    for (TnSQLTexto resto = l; resto.ProximaSignificativa() != P::Fim;) {
        // Only the outermost level counts: a USING in a join inside a subquery of the WHERE does
        // not stop the analysis.
        if (resto.Profundidade() == 0
            && (resto.EhPalavra(QLatin1String("USING")) || resto.EhPalavra(QLatin1String("RETURNING"))))
            return r;
        // A closing semicolon is accepted; anything significant after it means a second statement.
        if (resto.Atual() == P::Outro && resto.Trecho() == u";") {
            TnSQLTexto depois = resto;
            if (depois.ProximaSignificativa() != P::Fim) return r;
        }
    }
    // Set only here, so every earlier return leaves the entry null.
    r.Tabela = t;
    r.Selecao = SelecaoExcluidos(*t, qualificador, sql.mid(inicio));
    return r;
}

// ------------------------------------------------------ rows pointing at nothing

QList<TnReferenciaOrfa> TnReferencias::Orfas(TnDMConexao& con, int exemplos) const
{
    QList<TnReferenciaOrfa> r;
    QHash<QString, QSet<QString>> colunas;
    auto daTabela = [&](const QString& t) -> const QSet<QString>& {
        auto it = colunas.find(t);
        // Each table is described once per call and then served from the hash. The reference
        // returned holds only until the next insertion, so `tem` finishes with it before asking
        // for another table.
        if (it == colunas.end()) it = colunas.insert(t, colunasDaTabela(con, t));
        return it.value();
    };
    // A table or column a later schema step brings (a database updated up
    // to an earlier step) holds nothing to look at yet.
    auto tem = [&](const QString& t, const QStringList& cols) {
        const QSet<QString>& c = daTabela(t);
        if (c.isEmpty()) return false;
        for (const QString& k : cols)
            if (!c.contains(k.toUpper())) return false;
        return true;
    };
    for (const TnTabelaReferida& t : m_tabelas) {
        if (!tem(t.Tabela, t.Chave)) continue;
        for (const TnReferencia& u : t.Usos) {
            if (!tem(u.Tabela, u.Colunas)) continue;
            // A row with a null in any of the columns points at nothing by intent and is left out.
            // For columns A, B and key X, Y: "C.A is not null and C.B is not null and not exists
            // (select 1 from T P where P.X = C.A and P.Y = C.B)".
            QStringList cheias, iguais;
            for (int i = 0; i < u.Colunas.size(); ++i) {
                cheias << QStringLiteral("C.%1 is not null").arg(u.Colunas[i]);
                iguais << QStringLiteral("P.%1 = C.%2").arg(t.Chave[i], u.Colunas[i]);
            }
            const QString onde = QStringLiteral("%1 C where %2 and not exists (select 1 from %3 P where %4)")
                                     .arg(u.Tabela, cheias.join(QStringLiteral(" and ")), t.Tabela,
                                          iguais.join(QStringLiteral(" and ")));
            // Counted apart from the examples, so Quantidade is the full number even when
            // `exemplos` limits the rows described.
            QSqlQuery q = con.Executar(QStringLiteral("select count(*) from ") + onde);
            const int n = q.next() ? q.value(0).toInt() : 0;
            q.finish();
            if (n == 0) continue;
            TnReferenciaOrfa o;
            o.Tabela = u.Tabela;
            o.Colunas = u.Colunas;
            o.TabelaReferida = t.Tabela;
            o.Quantidade = n;
            const QStringList chave = chavePrimaria(con, u.Tabela);
            QStringList sel;
            // The row's own key comes first and the pointing columns after it, hence the offset of
            // chave.size() when reading. A column in both is selected twice, which keeps the
            // positions simple.
            for (const QString& c : chave) sel << QStringLiteral("C.") + c;
            for (const QString& c : u.Colunas) sel << QStringLiteral("C.") + c;
            // Clamped at zero because SQLite takes a negative limit as no limit.
            q = con.Executar(QStringLiteral("select %1 from %2 limit %3")
                                 .arg(sel.join(QStringLiteral(", ")), onde).arg(std::max(exemplos, 0)));
            while (q.next()) {
                QStringList k, v;
                for (int i = 0; i < chave.size(); ++i) k << QStringLiteral("%1 = %2").arg(chave[i], textoValor(q.value(i)));
                for (int i = 0; i < u.Colunas.size(); ++i)
                    v << QStringLiteral("%1 = %2").arg(u.Colunas[i], textoValor(q.value(int(chave.size()) + i)));
                const QString cols = v.join(QStringLiteral(", "));
                // A table without a primary key is described by the pointing columns alone.
                o.Linhas << (k.isEmpty() ? cols : k.join(QStringLiteral(", ")) + QStringLiteral(" (") + cols + u')');
            }
            q.finish();
            r << o;
        }
    }
    return r;
}

// Shows at most ten references with one example row each: for 12 references, ten lines and then
// "mais 2".
QString TnReferencias::TextoAviso(const QList<TnReferenciaOrfa>& orfas)
{
    if (orfas.isEmpty()) return QString();
    constexpr int kMostradas = 10;
    QStringList linhas;
    linhas << QStringLiteral("O banco de dados tem registros que se referem a registros que não existem. "
                             "Nada foi alterado; confira-os (a lista completa está no log do programa):");
    for (int i = 0; i < orfas.size() && i < kMostradas; ++i) {
        const TnReferenciaOrfa& o = orfas[i];
        QString l = QStringLiteral("- %1 (%2) sem %3: %4 registro(s)")
                        .arg(o.Tabela, o.Colunas.join(QStringLiteral(", ")), o.TabelaReferida)
                        .arg(o.Quantidade);
        if (!o.Linhas.isEmpty()) l += QStringLiteral(", por exemplo ") + o.Linhas.first();
        linhas << l;
    }
    if (orfas.size() > kMostradas) linhas << QStringLiteral("- e mais %1 referência(s).").arg(orfas.size() - kMostradas);
    return linhas.join(u'\n');
}

QList<TnReferenciaOrfa> TnReferencias::TomarOrfasEncontradas()
{
    QMutexLocker trava(&travaAtual());
    // Taking and emptying happen under one lock, so the same findings are not handed over twice.
    return std::exchange(orfasEncontradas(), QList<TnReferenciaOrfa>());
}

void TnReferencias::GuardarOrfasEncontradas(const QList<TnReferenciaOrfa>& orfas)
{
    QMutexLocker trava(&travaAtual());
    orfasEncontradas() = orfas;
}

// ============================================= deletes of the open transaction

void TnExclusoesPendentes::Registrar(TnDMConexao& con, const TnTabelaReferida& t, QSqlQuery& q)
{
    // The description, when there is one, sits right after the n key columns, as SelecaoExcluidos
    // orders them.
    const int n = int(t.Chave.size());
    QList<quint64> ids;
    while (q.next()) {
        Entrada e;
        // Numbers are not reused, so a rollback can name its entries even after others were
        // removed and positions shifted.
        e.Id = m_proximo++;
        e.Tabela = t.Tabela;
        for (int i = 0; i < n; ++i) e.Chave << q.value(i);
        if (!t.ColunaDescricao.isEmpty()) e.Descricao = q.value(n).toString().trimmed();
        ids << e.Id;
        m_pendentes.push_back(std::move(e));
    }
    q.finish();
    if (ids.isEmpty()) return;
    // A rollback of the level takes the deletes back.
    con.AoDesfazer([this, ids] {
        // Ids already forgotten by Limpar or by a finished check match nothing here. The callback
        // holds `this`, so this object must still exist when it runs.
        const QSet<quint64> desfeitas(ids.cbegin(), ids.cend());
        std::erase_if(m_pendentes, [&desfeitas](const Entrada& e) { return desfeitas.contains(e.Id); });
    });
}

namespace {

// The keys among `chaves` that the table of `t` no longer holds.
QList<QVariantList> semAsGravadas(TnDMConexao& con, const TnTabelaReferida& t, const QList<QVariantList>& chaves)
{
    // Reads back the keys still present, in groups of kLote: 250 keys take three statements of
    // 100, 100 and 50. The comparison is on normalised text because the driver may return another
    // type than the one deleted. The result keeps the order of `chaves`.
    QSet<QString> gravadas;
    for (qsizetype i = 0; i < chaves.size(); i += kLote) {
        QVariantList valores;
        const QString cond = condicao(t.Chave, chaves.mid(i, kLote), valores);
        QSqlQuery q = con.Executar(
            QStringLiteral("select %1 from %2 where %3").arg(t.Chave.join(QStringLiteral(", ")), t.Tabela, cond), valores);
        while (q.next()) {
            QVariantList c;
            for (int k = 0; k < t.Chave.size(); ++k) c << q.value(k);
            gravadas.insert(normalizada(c));
        }
    }
    QList<QVariantList> r;
    for (const QVariantList& c : chaves)
        if (!gravadas.contains(normalizada(c))) r << c;
    return r;
}

} // namespace

void TnExclusoesPendentes::Verificar(TnDMConexao& con)
{
    if (m_pendentes.empty()) return;
    // Held to the end: `t` and Recusa::Tabela point into this list, and another thread may install
    // a new one meanwhile.
    const std::shared_ptr<const TnReferencias> lista = TnReferencias::Atual();
    // Distinct keys deleted per table, in the order deleted.
    auto agrupar = [](const std::vector<Entrada>& entradas) {
        // Tables come out in name order, keys in the order deleted. The hash serves both to drop
        // repeated keys and to keep the first description of each.
        std::map<QString, std::pair<QList<QVariantList>, QHash<QString, QString>>> r;
        for (const Entrada& e : entradas) {
            auto& [chaves, descricoes] = r[e.Tabela];
            const QString k = normalizada(e.Chave);
            if (descricoes.contains(k)) continue;
            descricoes.insert(k, e.Descricao);
            chaves << e.Chave;
        }
        return r;
    };

    // The rows that go with what was deleted; what they delete in turn is
    // taken in the next round.
    for (size_t feitas = 0; feitas < m_pendentes.size();) {
        // A copy, because the deletes run below may add entries to m_pendentes and move its
        // storage. With three entries pending and two more added by cascades, the first round
        // takes the three, the next the two, and the loop ends when a round adds none.
        const std::vector<Entrada> rodada(m_pendentes.begin() + qsizetype(feitas), m_pendentes.end());
        feitas = m_pendentes.size();
        for (const auto& [tabela, excluidas] : agrupar(rodada)) {
            const TnTabelaReferida* t = lista->Referida(tabela);
            if (!t) continue;
            bool temCascata = false;
            for (const TnReferencia& u : t->Usos) temCascata = temCascata || u.Cascata || u.Anula;
            if (!temCascata) continue;
            // A record written again under its key is dropped here, so the rows pointing at it are
            // neither deleted nor emptied.
            const QList<QVariantList> chaves = semAsGravadas(con, *t, excluidas.first);
            for (const TnReferencia& u : t->Usos) {
                if (!u.Cascata && !u.Anula) continue;
                QStringList vazias;
                for (const QString& c : u.Colunas) vazias << c + QStringLiteral(" = null");
                for (qsizetype i = 0; i < chaves.size(); i += kLote) {
                    QVariantList valores;
                    const QString cond = condicao(u.Colunas, chaves.mid(i, kLote), valores);
                    // Asks first whether any row points there, so no write runs without need; the
                    // query is finished before the same table is changed.
                    QSqlQuery q = con.Executar(QStringLiteral("select 1 from %1 where %2 limit 1").arg(u.Tabela, cond), valores);
                    const bool ha = q.next();
                    q.finish();
                    if (!ha) continue;
                    // Condition and values serve the probe and either write alike: the nulls of
                    // the update are literal text and take no marker.
                    if (u.Cascata) con.Executar(QStringLiteral("delete from %1 where %2").arg(u.Tabela, cond), valores);
                    else
                        con.Executar(QStringLiteral("update %1 set %2 where %3")
                                         .arg(u.Tabela, vazias.join(QStringLiteral(", ")), cond),
                                     valores);
                }
            }
        }
    }

    // What still points at a record deleted refuses the commit.
    struct Recusa {
        // Points into `lista`, which outlives the refusals.
        const TnTabelaReferida* Tabela;
        QVariantList Chave;
        QString Descricao;
        QStringList Usos;
    };
    QList<Recusa> recusas;
    // Runs over all that is pending, rows deleted by the cascades included, so a restricting
    // reference to a cascaded row refuses the commit too.
    for (const auto& [tabela, excluidas] : agrupar(m_pendentes)) {
        const TnTabelaReferida* t = lista->Referida(tabela);
        if (!t) continue;
        const QList<QVariantList> chaves = semAsGravadas(con, *t, excluidas.first);
        QHash<QString, QStringList> usosPorChave;
        for (const TnReferencia& u : t->Usos) {
            if (u.Cascata || u.Anula) continue;
            for (qsizetype i = 0; i < chaves.size(); i += kLote) {
                QVariantList valores;
                const QString cond = condicao(u.Colunas, chaves.mid(i, kLote), valores);
                // Distinct gives one row per combination of values, however many rows point at the
                // record.
                QSqlQuery q = con.Executar(QStringLiteral("select distinct %1 from %2 where %3")
                                               .arg(u.Colunas.join(QStringLiteral(", ")), u.Tabela, cond),
                                           valores);
                while (q.next()) {
                    QVariantList c;
                    for (int k = 0; k < u.Colunas.size(); ++k) c << q.value(k);
                    // The columns are read in key order, so their text equals that of the key they
                    // point at and can be looked up by it below.
                    QStringList& usos = usosPorChave[normalizada(c)];
                    if (!usos.contains(u.Uso)) usos << u.Uso;
                }
            }
        }
        // In the order deleted.
        for (const QVariantList& chave : chaves) {
            const QString k = normalizada(chave);
            const auto it = usosPorChave.constFind(k);
            if (it != usosPorChave.cend()) recusas << Recusa{t, chave, excluidas.second.value(k), it.value()};
        }
    }
    // Entries are forgotten only on success. When refused they stay, until a rollback or Limpar
    // removes them.
    if (recusas.isEmpty()) {
        m_pendentes.clear();
        return;
    }
    constexpr int kMostradas = 5;
    QStringList linhas;
    // Eight refusals give five lines and then "Outros 3 registros".
    for (int i = 0; i < recusas.size() && i < kMostradas; ++i) {
        const Recusa& r = recusas[i];
        QStringList valores;
        for (const QVariant& v : r.Chave) valores << textoValor(v);
        // A composite key is shown with slashes, as in "Conta 1/7"; a long description is cut at
        // 60 characters.
        QString registro = r.Tabela->Registro + u' ' + valores.join(u'/');
        if (!r.Descricao.isEmpty()) registro += QStringLiteral(" (%1)").arg(r.Descricao.left(60));
        linhas << QStringLiteral("O registro %1 não pode ser excluído: está em uso em %2.").arg(registro, enumerar(r.Usos));
    }
    if (recusas.size() > kMostradas)
        linhas << QStringLiteral("Outros %1 registros também estão em uso.").arg(recusas.size() - kMostradas);
    throw EnException(linhas.join(u'\n'));
}

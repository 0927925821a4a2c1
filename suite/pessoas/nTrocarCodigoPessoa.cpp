/*
 * Moves or copies a person or office code from one value to another across the tables named in an
 * embedded list of columns. The list is parsed once, and both classes walk it, passing over tables
 * the database does not have. TnCopiarTabelas duplicates rows under the new code and can then
 * remove the old ones; it needs AddEntityByTable and SetarValorFiltro before Executar.
 * TnTrocarCodigoPessoaFinanceiro rewrites the code in place, and for an office clears old rows
 * that already have a copy. A few text file helpers close the code.
 */
#include "nTrocarCodigoPessoa.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <QSqlIndex>
#include <QSqlRecord>
#include <QTextStream>

namespace {

QString nomeCatalogo(const QString& tabela)
{
    // PostgreSQL keeps unquoted names in lower case.
    return nDMConexao().TipoBanco() == TnTipoBanco::PostgreSQL ? tabela.toLower() : tabela;
}

// Names are normalised so that they can be looked up by the table names of the list.
QSet<QString> tabelasDoBanco()
{
    QSet<QString> r;
    for (const QString& t : nDMConexao().Database().tables(QSql::Tables)) r.insert(TnDMConexao::NormalizarTabela(t));
    return r;
}

// A line reads "TABLE.COLUMN kind", with an optional third word "antiga". For example
// "pessoaendereco.codigopessoafin P" gives PESSOAENDERECO, CODIGOPESSOAFIN, Pessoa and false. One
// malformed line rejects the whole list.
QList<TnColunaPessoa> lerLista()
{
    QFile f(QStringLiteral(":/colunaspessoa/colunas_pessoa.txt"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw EnException(QStringLiteral("Lista das colunas de código de pessoa não encontrada."));
    QList<TnColunaPessoa> lista;
    int n = 0;
    QTextStream in(&f);
    while (!in.atEnd()) {
        // Counted before blank and "#" lines are skipped, so the number in the error matches the
        // line in the file.
        ++n;
        const QString linha = in.readLine().trimmed();
        if (linha.isEmpty() || linha.startsWith(u'#')) continue;
        const QStringList partes = linha.split(u' ', Qt::SkipEmptyParts);
        const QStringList nome = partes.value(0).split(u'.');
        // The size tests must come before partes[1] and partes[2] are read, as a short line has no
        // such elements.
        if (partes.size() < 2 || partes.size() > 3 || nome.size() != 2 || (partes[1] != u"P" && partes[1] != u"E")
            || (partes.size() == 3 && partes[2] != u"antiga"))
            throw EnException(QStringLiteral("Lista das colunas de código de pessoa, linha %1 inválida: %2").arg(n).arg(linha));
        lista.append({nome[0].toUpper(), nome[1].toUpper(),
                      partes[1] == u"P" ? TnColunaPessoa::Pessoa : TnColunaPessoa::Escritorio, partes.size() == 3});
    }
    return lista;
}

// "D.K1 = T.K1 and D.K2 = T.K2" over the key columns other than `coluna`.
QString mesmaChave(const QStringList& chave, const QString& coluna, const QString& outra, const QString& alvo)
{
    // With the key A, B, C and `coluna` B this gives "D.A = T.A and D.C = T.C". A key made of
    // `coluna` alone gives an empty text, so callers test for that before adding " and ".
    QStringList termos;
    for (const QString& k : chave)
        if (k != coluna) termos << QStringLiteral("%1.%2 = %3.%2").arg(outra, k, alvo);
    return termos.join(QStringLiteral(" and "));
}

} // namespace

const QList<TnColunaPessoa>& ColunasCodigoPessoa()
{
    // Read at the first call and shared afterwards, so references and pointers into it stay valid.
    // If lerLista raises, the next call tries again.
    static const QList<TnColunaPessoa> lista = lerLista();
    return lista;
}

QStringList ChavePrimariaTabela(const QString& tabela)
{
    // A table without a primary key gives an empty list, so callers treat its columns as plain
    // references.
    const QSqlIndex idx = nDMConexao().Database().primaryIndex(nomeCatalogo(tabela));
    QStringList r;
    for (int i = 0; i < idx.count(); ++i) r << idx.fieldName(i).toUpper();
    return r;
}

QStringList ColunasTabela(const QString& tabela)
{
    const QSqlRecord rec = nDMConexao().Database().record(nomeCatalogo(tabela));
    QStringList r;
    for (int i = 0; i < rec.count(); ++i) r << rec.fieldName(i).toUpper();
    return r;
}

int CopiarLinhasTabela(const QString& tabela, const QString& coluna, const QVariant& antigo, const QVariant& novo,
                       bool ignorarExistentes)
{
    const QString t = tabela.toUpper();
    const QString c = coluna.toUpper();
    const QStringList colunas = ColunasTabela(t);
    if (!colunas.contains(c))
        throw EnException(QStringLiteral("A tabela %1 não tem a coluna %2.").arg(t, c));
    // For columns A, B, C with B replaced, the statement selects S.A, CAST(? AS INTEGER), S.C. The
    // cast gives the placeholder a type, which a bare one in a select list lacks.
    QStringList selecao;
    for (const QString& col : colunas)
        selecao << (col == c ? QStringLiteral("CAST(? AS INTEGER)") : QStringLiteral("S.") + col);
    QString sql = QStringLiteral("insert into %1 (%2) select %3 from %1 S where S.%4 = ?")
                      .arg(t, colunas.join(QStringLiteral(", ")), selecao.join(QStringLiteral(", ")), c);
    // Values are bound by position: the new code in the select list, the old one in the filter,
    // then the new one again if the test below is added.
    QVariantList valores{novo, antigo};
    if (ignorarExistentes) {
        const QStringList chave = ChavePrimariaTabela(t);
        // Only a key column can clash under the new code. With the key (code, item) and 5 copied
        // to 9, row (5, 1) is skipped when (9, 1) exists, while (5, 2) is still copied.
        if (chave.contains(c)) {
            const QString outras = mesmaChave(chave, c, QStringLiteral("D"), QStringLiteral("S"));
            sql += QStringLiteral(" and not exists (select 1 from %1 D where D.%2 = ?%3)")
                       .arg(t, c, outras.isEmpty() ? QString() : QStringLiteral(" and ") + outras);
            valores << novo;
        }
    }
    return nDMConexao().ExecuteDirect(sql, valores);
}

// ------------------------------------------------------------------ copier

void TnCopiarTabelas::AddEntityByTable(const QString& tabela, bool somenteTabela)
{
    // One entity is held at a time: a second call replaces the first.
    m_tabela = tabela.toUpper();
    m_somenteTabela = somenteTabela;
}

void TnCopiarTabelas::Clear()
{
    // The entity's table stays set, but Executar raises until SetarValorFiltro gives a column
    // again.
    m_coluna.clear();
    m_antigo = m_novo = QVariant();
    m_copiadas.clear();
}

void TnCopiarTabelas::SetarValorFiltro(const QString& coluna, const QVariant& antigo, const QVariant& novo)
{
    m_coluna = coluna.toUpper();
    m_antigo = antigo;
    m_novo = novo;
}

int TnCopiarTabelas::Executar(bool moverOrigem, bool somenteEntidade, bool ignorarExistentes)
{
    if (m_tabela.isEmpty() || m_coluna.isEmpty())
        throw EnException(QStringLiteral("Cópia de tabelas sem entidade ou sem filtro."));
    const QList<TnColunaPessoa>& lista = ColunasCodigoPessoa();
    const TnColunaPessoa* entidade = nullptr;
    for (const TnColunaPessoa& c : lista)
        if (c.Tabela == m_tabela && c.Coluna == m_coluna) entidade = &c;
    // The column must be both in the list and in the table's key, because the entry found here
    // also decides which kind of dependent columns is followed.
    if (!entidade || !ChavePrimariaTabela(m_tabela).contains(m_coluna))
        throw EnException(QStringLiteral("%1.%2 não é a chave de uma entidade de pessoa ou escritório.").arg(m_tabela, m_coluna));

    const QSet<QString> existentes = tabelasDoBanco();
    struct TAlvo { QString tabela, coluna; bool chave; };
    // The entity goes first and is marked as a key column, which the check above has just
    // established.
    QList<TAlvo> alvos{{m_tabela, m_coluna, true}};
    if (!m_somenteTabela && !somenteEntidade) {
        for (const TnColunaPessoa& c : lista) {
            if (c.Tipo != entidade->Tipo || c.Tabela == m_tabela || !existentes.contains(c.Tabela)) continue;
            alvos.append({c.Tabela, c.Coluna, ChavePrimariaTabela(c.Tabela).contains(c.Coluna)});
        }
    }

    auto& con = nDMConexao();
    TnTransacaoScope transacao;
    m_copiadas.clear();
    int copiadas = 0;
    for (const TAlvo& a : alvos) {
        // A row that merely refers to the code is not duplicated; it is redirected below when the
        // source is moved.
        if (!a.chave) continue;
        copiadas += CopiarLinhasTabela(a.tabela, a.coluna, m_antigo, m_novo, ignorarExistentes);
        m_copiadas << a.tabela;
    }
    // Runs after all the copies, since they read the rows removed here. Moving 5 to 9 deletes the
    // rows keyed by 5, including those whose copy was skipped as already present, and changes 5 to
    // 9 in the plain references.
    if (moverOrigem) {
        for (const TAlvo& a : alvos) {
            if (a.chave)
                con.ExecuteDirect(QStringLiteral("delete from %1 where %2 = ?").arg(a.tabela, a.coluna), {m_antigo});
            else
                con.ExecuteDirect(QStringLiteral("update %1 set %2 = ? where %2 = ?").arg(a.tabela, a.coluna), {m_novo, m_antigo});
        }
    }
    transacao.Commit();
    return copiadas;
}

// ------------------------------------------------------------ renumbering

void TnTrocarCodigoPessoaFinanceiro::Clear(int antigo, int novo, bool ehEscritorio)
{
    m_antigo = antigo;
    m_novo = novo;
    m_escritorio = ehEscritorio;
    m_log.clear();
}

int TnTrocarCodigoPessoaFinanceiro::Executar()
{
    m_log.clear();
    if (m_antigo == m_novo) throw EnException(QStringLiteral("Códigos de origem e destino devem ser diferentes!"));
    const TnCondicao condAntigo(QStringLiteral("CODIGOPESSOAFIN = ?"), {m_antigo});
    const TnCondicao condNovo(QStringLiteral("CODIGOPESSOAFIN = ?"), {m_novo});
    auto& con = nDMConexao();
    const QSet<QString> existentes = tabelasDoBanco();
    TnTransacaoScope transacao;
    // Both codes are checked under the lock of the person codes, inside the
    // transaction that renumbers: another desktop's renumbering of either
    // (or a new person taking the code) waits, and then finds this one's.
    nDMSQLDataSet().BloquearNumeracao(QStringLiteral("PESSOAFINANCEIRO"), QStringLiteral("CODIGOPESSOAFIN"));
    // An office skips both checks: its rows were copied beforehand, so the new code is expected to
    // exist.
    if (!m_escritorio) {
        if (!PegarTemRegistro(QStringLiteral("PESSOAFINANCEIRO"), condAntigo))
            throw EnException(QStringLiteral("Pessoa %1 não encontrada.").arg(m_antigo));
        if (PegarTemRegistro(QStringLiteral("PESSOAFINANCEIRO"), condNovo))
            throw EnException(QStringLiteral("Código de destino já existente. Favor escolher outro código!"));
    }
    int total = 0;
    for (const TnColunaPessoa& c : ColunasCodigoPessoa()) {
        // A person's renumbering leaves office columns alone, while an office's covers both kinds,
        // as its code is also a person code.
        if (c.Tipo == TnColunaPessoa::Escritorio && !m_escritorio) continue;
        if (!existentes.contains(c.Tabela)) continue;   // a table set aside by the conversion
        int linhas = 0;
        if (m_escritorio) {
            // Rows copied under the new code by the office copy: the old
            // one goes.
            const QStringList chave = ChavePrimariaTabela(c.Tabela);
            if (chave.contains(c.Coluna)) {
                // The delete gives its table no alias, so the outer row is named by the table
                // itself and D stands for the copy.
                const QString outras = mesmaChave(chave, c.Coluna, QStringLiteral("D"), c.Tabela);
                linhas += con.ExecuteDirect(
                    QStringLiteral("delete from %1 where %2 = ? and exists (select 1 from %1 D where D.%2 = ?%3)")
                        .arg(c.Tabela, c.Coluna, outras.isEmpty() ? QString() : QStringLiteral(" and ") + outras),
                    {m_antigo, m_novo});
            }
        }
        // Must follow the delete. With the key (code, item), 5 becoming 9 and rows (5, 1), (5, 2)
        // and (9, 1), the delete removes (5, 1) and this turns (5, 2) into (9, 2); without the
        // delete (5, 1) would clash with (9, 1).
        linhas += con.ExecuteDirect(QStringLiteral("update %1 set %2 = ? where %2 = ?").arg(c.Tabela, c.Coluna),
                                    {m_novo, m_antigo});
        // Counts deleted and updated rows together, so the example above logs 2; untouched columns
        // get no line.
        if (linhas > 0) {
            m_log << QStringLiteral("%1.%2: %3 linha(s)").arg(c.Tabela, c.Coluna).arg(linhas);
            total += linhas;
        }
    }
    transacao.Commit();
    return total;
}

// ------------------------------------------------------------------- files

QString LerArquivo(const QString& caminho)
{
    QFile f(caminho);
    // Any failure to open gives the same empty text, not just a missing file.
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(f.readAll());
}

void GravarArquivo(const QString& texto, const QString& caminho)
{
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed write
    // leaves the earlier file intact. Without text mode, line endings are stored as given.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(texto.toUtf8()) < 0 || !f.commit())
        throw EnException(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(caminho));
}

void AcrescentarLinhas(QString& texto, const QStringList& linhas)
{
    for (const QString& l : linhas) {
        // Adding "b" and "c" to "a" gives "a\r\nb\r\nc": the break goes before a line, and the
        // last one is left open.
        if (!texto.isEmpty() && !texto.endsWith(u'\n')) texto += QStringLiteral("\r\n");
        texto += l;
    }
}

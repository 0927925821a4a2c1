// The SQL text reader shared by the dataset, the SQL helpers and the schema
// manager: quotes and comments hide parameters, words and statement ends.
#include "nTestes.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "data/nSQLTexto.h"
#include "data/nSchema.h"

namespace {

// Each parameter shown as <?> or <name>.
QString marcados(const QString& sql)
{
    // The callback gets the parameter's name without its colon, and an empty name for a '?'. Its
    // return value replaces the parameter and the rest of the text is copied as it is, so a
    // wrongly detected parameter shows up in the result at the place where it was found.
    return TnSQLTexto::TrocarParametros(sql, [](QStringView nome) {
        return nome.isEmpty() ? QStringLiteral("<?>") : QStringLiteral("<%1>").arg(nome.toString());
    });
}

} // namespace

TEST(TesteSQLTexto, ParametrosForaDeAspasEComentarios)
{
    // Two rows pin how literals end: in 'it''s ?' the doubled quote stays inside the literal, so
    // that '?' is kept, and 'open ? :p has no closing quote, so the literal runs to the end of the
    // text and nothing in it is a parameter.
    const QList<std::pair<QString, QString>> casos{
        {QStringLiteral("a = ? and b = :Nome_1"), QStringLiteral("a = <?> and b = <Nome_1>")},
        {QStringLiteral("a = 'x?:y' and b = ?"), QStringLiteral("a = 'x?:y' and b = <?>")},
        {QStringLiteral("a = 'it''s ?' or a = :p"), QStringLiteral("a = 'it''s ?' or a = <p>")},
        {QStringLiteral("\"col?\" = ? -- ? :p\nand c = :q"), QStringLiteral("\"col?\" = <?> -- ? :p\nand c = <q>")},
        {QStringLiteral("a = /* ? :p */ ?"), QStringLiteral("a = /* ? :p */ <?>")},
        // a PostgreSQL cast, a colon after a word and a colon before a digit
        // are not parameters
        {QStringLiteral("a::date = ? and b:c = 1 and d = :1"), QStringLiteral("a::date = <?> and b:c = 1 and d = :1")},
        {QStringLiteral("a = 'open ? :p"), QStringLiteral("a = 'open ? :p")},
        {QStringLiteral("a = (:x)"), QStringLiteral("a = (<x>)")},
    };
    for (const auto& [sql, esperado] : casos) EXPECT_EQ(marcados(sql), esperado) << sql.toStdString();
}

TEST(TesteSQLTexto, CondicaoEntraNoWhereDaConsultaExterna)
{
    struct Caso { const char* sql; const char* cond; const char* esperado; };
    // The existing condition must be put in parentheses because AND binds tighter than OR: without
    // them, X = 1 or Y = 2 and A = ? would return every row with X = 1 whatever A is. A leading
    // "and" of the added condition and the final semicolon are dropped, a blank condition leaves
    // the text unchanged, and the new clause goes in before group by, order by, limit or union.
    const QList<Caso> casos{
        {"select * from T", "A = ?", "select * from T where (A = ?) "},
        {"select * from T where X = 1 or Y = 2 order by X;", "and A = ?",
         "select * from T where (X = 1 or Y = 2) and (A = ?) order by X"},
        // WHERE and ORDER BY of a subquery, and words inside quotes and
        // comments, are not the query's own
        {"select (select max(B) from U where U.K = T.K order by 1) as M from T /* where */ group by M",
         "M > ?", "select (select max(B) from U where U.K = T.K order by 1) as M from T /* where */ where (M > ?) group by M"},
        {"select 'where' as W from T where Z = 'order by' limit 5", "A = ?",
         "select 'where' as W from T where (Z = 'order by') and (A = ?) limit 5"},
        {"select A from T union select A from U", "A = ?", "select A from T where (A = ?) union select A from U"},
        {"select * from T", "  ", "select * from T"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(TnSQLTexto::ComCondicao(QString::fromLatin1(c.sql), QString::fromLatin1(c.cond)),
                  QString::fromLatin1(c.esperado))
            << c.sql;
}

TEST(TesteSQLTexto, TabelaDoPrimeiroFromExterno)
{
    // The name comes back as written, with its schema and its quotes but without the alias. A
    // query with no FROM of its own yields an empty string; QString compares null and empty as
    // equal, so that row accepts either.
    const QList<std::pair<QString, QString>> casos{
        {QStringLiteral("select * from CLIENTE c where c.ID = 1"), QStringLiteral("CLIENTE")},
        {QStringLiteral("select (select 1 from OUTRA) as X, 'from NAO' from\n  public.NOTA n"), QStringLiteral("public.NOTA")},
        {QStringLiteral("-- from COMENTARIO\nSELECT A FROM \"Tabela\""), QStringLiteral("\"Tabela\"")},
        {QStringLiteral("select 1"), QString()},
    };
    for (const auto& [sql, tabela] : casos) EXPECT_EQ(TnSQLTexto::TabelaDoFrom(sql), tabela) << sql.toStdString();
}

TEST(TesteSQLTexto, ComandosNaoSeparamDentroDeComentarioDeBloco)
{
    // The block comment holds two semicolons, and splitting at them would cut the comment in half.
    // It stays attached to the command after it, while the "-- one" left after the last semicolon
    // must not become a third command. The line break inside the first expected command also shows
    // that CRLF is turned into LF.
    const QString texto = QStringLiteral("/* two statements;\n   follow; */\r\n"
                                         "CREATE TABLE A (ID INTEGER);\r\n"
                                         "INSERT INTO A VALUES (1); -- one\n");
    const QStringList esperado{QStringLiteral("/* two statements;\n   follow; */\nCREATE TABLE A (ID INTEGER)"),
                               QStringLiteral("INSERT INTO A VALUES (1)")};
    EXPECT_EQ(TnSQLTexto::Comandos(texto), esperado);
    // The match ignores case but needs the whole word: BLOBS and X_BLOB are longer words, the
    // underscore being part of one, and both quoted forms are skipped.
    EXPECT_EQ(TnSQLTexto::TrocarPalavra(QStringLiteral("a BLOB, b blob, 'BLOB', \"BLOB\", BLOBS, X_BLOB"),
                                        QLatin1String("BLOB"), QStringLiteral("BYTEA")),
              QStringLiteral("a BYTEA, b BYTEA, 'BLOB', \"BLOB\", BLOBS, X_BLOB"));
}

TEST(TesteSQLTexto, PecasSeparamLiteraisNomesEntreAspasEComentarios)
{
    using P = TnSQLTexto::Peca;
    const QString sql = QStringLiteral("select \"a\"\"b\", 'x''y?' -- ? c\nfrom T /* :p */ where ? = :q");
    // ProximaSignificativa passes over spaces and both kinds of comment, so the '?' after "--" and
    // the :p in the block comment have no entry here. Trecho keeps the quotes, the doubled ones
    // included, and the colon of a parameter.
    const QList<std::pair<P, QString>> esperadas{
        {P::Palavra, QStringLiteral("select")},       {P::NomeAspas, QStringLiteral("\"a\"\"b\"")},
        {P::Outro, QStringLiteral(",")},              {P::Literal, QStringLiteral("'x''y?'")},
        {P::Palavra, QStringLiteral("from")},         {P::Palavra, QStringLiteral("T")},
        {P::Palavra, QStringLiteral("where")},        {P::Marcador, QStringLiteral("?")},
        {P::Outro, QStringLiteral("=")},              {P::Parametro, QStringLiteral(":q")},
    };
    QList<std::pair<P, QString>> lidas;
    TnSQLTexto l(sql);
    // Trecho belongs to the piece read last, so its text is copied into the list before the loop
    // step reads the next one. Fim ends the loop and is not itself recorded.
    for (P p = l.ProximaSignificativa(); p != P::Fim; p = l.ProximaSignificativa()) lidas.append({p, l.Trecho().toString()});
    EXPECT_EQ(lidas, esperadas);

    // A quoted name gives its name without quotes; a literal is no name.
    TnSQLTexto nome(QStringLiteral("\"a\"\"b\" 'c'"));
    // EhNome and Nome also speak of the piece read last, so each group of checks needs its own
    // read first. Nome turns the doubled quote inside the name back into a single one, giving a"b.
    nome.ProximaSignificativa();
    EXPECT_TRUE(nome.EhNome());
    EXPECT_EQ(nome.Nome(), QStringLiteral("a\"b"));
    nome.ProximaSignificativa();
    EXPECT_FALSE(nome.EhNome());
    EXPECT_EQ(nome.Nome(), QString());
}

// The office of a number space is the value bound to the '?' the office
// column is compared with; '?' and the comparison itself inside a literal or
// a comment do not count.
TEST(TesteSQLTexto, EscritorioDaCondicaoForaDeLiteraisEComentarios)
{
    // The values differ from each other so that the result tells which '?' was matched: 10 is the
    // first, 20 the second. A '?' counted by mistake inside 'a?b' or after "--" would shift the
    // position and give another value.
    const QVariantList valores{10, 20, 30};
    // The office bound, or 0 when the condition names none.
    const QList<std::pair<QString, int>> casos{
        {QStringLiteral("CODIGOESCRIT = ?"), 10},
        {QStringLiteral("SERIENS = ? and R.CODIGOESCRIT = ?"), 20},
        {QStringLiteral("codigoescrit=? and A = ?"), 10},
        {QStringLiteral("NOME = 'a?b' and CODIGOESCRIT = ?"), 10},
        {QStringLiteral("OBS = 'CODIGOESCRIT = ?' and A = ?"), 0},
        {QStringLiteral("/* CODIGOESCRIT = ? */ A = ? and B = ?"), 0},
        {QStringLiteral("A = ? -- B = ?\nand CODIGOESCRIT = ?"), 20},
        {QStringLiteral("A = ? and \"CODIGOESCRIT\" = ?"), 20},
        {QStringLiteral("'CODIGOESCRIT' = ?"), 0},
        {QStringLiteral("CODIGOESCRITDEST = ? or XCODIGOESCRIT = ?"), 0},
        {QStringLiteral("CODIGOESCRIT >= ? and CODIGOESCRIT <> ?"), 0},
        {QStringLiteral("A = ? and B = ? and C = ? and CODIGOESCRIT = ?"), 0}, // no value for its '?'
    };
    for (const auto& [sql, esperado] : casos) {
        const QVariant escopo = TnDMSQLDataSet::EscopoNumeracao(TnCondicao(sql, valores));
        // Zero is not among the bound values, so it can stand for the null result. In the last row
        // the office column meets the fourth '?', but only three values are bound, and that must
        // give null as well.
        EXPECT_EQ(escopo.isNull() ? 0 : escopo.toInt(), esperado) << sql.toStdString();
    }
}

// The rows a write names: "A=?0" a column compared with (or given) the
// first '?', "A=:p" a parameter, "A='x'" or "A=12" a literal, "A=null";
// "-" when the write does not name its rows.
TEST(TesteSQLTexto, LinhasQueAEscritaNomeia)
{
    // Markers are numbered from 0 across the whole statement, so with A = ? and coalesce(?, 0) in
    // the SET, the first '?' of the WHERE is ?2. Columns are expected in upper case without alias
    // or quotes, and a "+" after the table marks an insert. An inserted column whose value is an
    // expression, such as current_timestamp, is left out. A column both set and compared gives
    // "-", since the WHERE names the row by a value that the write replaces.
    const std::pair<const char*, const char*> casos[] = {
        {"update CONTARECEBER set STATUSCR = :pStatus where CODIGOESCRIT = :pEscrit and NUMERODCTOCR = :pDcto",
         "CONTARECEBER CODIGOESCRIT=:pEscrit NUMERODCTOCR=:pDcto"},
        {"update T set A = ?, B = coalesce(?, 0) where C = ? AND t.D = ?", "T C=?2 D=?3"},
        {"update T x set A = ? where x.B = ?", "T B=?1"},
        {"delete from T where A = 'it''s' and -5 = B", "T A='it's' B=-5"},
        {"delete from only T where \"Nome\" = ?;", "T NOME=?0"},
        {"insert into T (A, B, C, D) values (?, 'x', current_timestamp, NULL)", "T+ A=?0 B='x' D=null"},
        {"insert into public.T (A, B) values (:a, 12) returning A", "T+ A=:a B=12"},
        {"insert into T (A) values (?) -- ?\n", "T+ A=?0"},
        // set-based, or not a plain "column = value" condition
        {"update T set A = 1", "T -"},
        {"update T set A = ? where A = ?", "T -"},
        {"update T set A = ? where B = ? or C = ?", "T -"},
        {"update T set A = ? where B > ?", "T -"},
        {"update T set A = ? where B = ? + 1", "T -"},
        {"update T set A = ? where B = C", "T -"},
        {"update T set A = ? where B = 1.5", "T -"},
        {"update T set A = U.A from U where T.B = ?", "T -"},
        {"update T set A = ? where (B = ?)", "T -"},
        {"delete from T where A in (?, ?)", "T -"},
        {"delete from T where A = NULL", "T -"},
        {"delete from T", "T -"},
        {"insert into T (A) select 1", "T -"},
        {"insert into T (A) values (1), (2)", "T -"},
        {"insert into T (A, B) values (1)", "T -"},
        {"insert or replace into T (A) values (1)", "T -"},
        {"insert into T (A) values (1) on conflict do nothing", "T -"},
        {"insert into T values (1)", "T -"},
        {"with x as (select 1) delete from T where A = 1", "T -"},
        {"select * from T where A = ?", " -"},
    };
    for (const auto& [sql, esperado] : casos) {
        const TnEscritaSQL e = TnSQLTexto::LerEscrita(QString::fromUtf8(sql));
        QString r = e.Tabela + (e.Insercao && e.Nomeia ? QStringLiteral("+") : QString());
        if (!e.Nomeia) r += QStringLiteral(" -");
        // Colunas and Valores run in parallel, one value per column at the same index. A write
        // that does not name its rows must also leave Colunas empty, or a column would be appended
        // after the "-" and the comparison would fail.
        for (qsizetype i = 0; i < e.Colunas.size(); ++i) {
            const TnEscritaSQL::Valor& v = e.Valores[i];
            QString valor;
            // The order of these tests matters: the null literal is checked only once marker and
            // parameter are ruled out, so that it means an SQL NULL. Marker 0 is a valid position,
            // hence the >= 0. Quotes are added to text only, which keeps 'x' apart from a number
            // such as 12.
            if (v.Marcador >= 0) valor = QStringLiteral("?%1").arg(v.Marcador);
            else if (!v.Parametro.isEmpty()) valor = QLatin1Char(':') + v.Parametro;
            else if (v.Literal.isNull()) valor = QStringLiteral("null");
            else if (v.Literal.typeId() == QMetaType::QString) valor = QLatin1Char('\'') + v.Literal.toString() + QLatin1Char('\'');
            else valor = v.Literal.toString();
            r += QLatin1Char(' ') + e.Colunas[i] + QLatin1Char('=') + valor;
        }
        EXPECT_EQ(r, QString::fromUtf8(esperado)) << sql;
    }
}

TEST(TesteSQLTexto, ConectivoInicialDaCondicao)
{
    // Only the word itself is removed, so the space after it stays: "where A = 1" becomes " A =
    // 1", and the row with the comment ends up with two spaces. The word has to be whole, unquoted
    // and the first one in the condition; the "and" between two comparisons stays.
    const QList<std::pair<QString, QString>> casos{
        {QStringLiteral("where A = 1"), QStringLiteral(" A = 1")},
        {QStringLiteral("AND(A = 1)"), QStringLiteral("(A = 1)")},
        {QStringLiteral("/* x */ and A = 1"), QStringLiteral("/* x */  A = 1")},
        {QStringLiteral("wherever = 1"), QStringLiteral("wherever = 1")},
        {QStringLiteral("'and' = A"), QStringLiteral("'and' = A")},
        {QStringLiteral("A = 1 and B = 2"), QStringLiteral("A = 1 and B = 2")},
    };
    for (const auto& [cond, esperado] : casos) EXPECT_EQ(TnSQLTexto::SemConectivoInicial(cond), esperado) << cond.toStdString();
}

class TesteSQLTextoBanco : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        auto& c = nDMConexao();
        // A run that was interrupted may have left the table behind, and CREATE TABLE would then
        // fail.
        c.Executar(QStringLiteral("DROP TABLE IF EXISTS TST_TEXTO"));
        c.Executar(QStringLiteral("CREATE TABLE TST_TEXTO (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60))"));
        // The three rows share one NOME, holding a quote, a '?' and a ':x', so that only the
        // conditions on CODIGO decide how many rows come back.
        for (int i = 1; i <= 3; ++i)
            Inserir(QStringLiteral("TST_TEXTO"), {{QStringLiteral("CODIGO"), i}, {QStringLiteral("NOME"), QStringLiteral("it's ? :x")}});
    }
    void TearDown() override
    {
        TnTesteBanco::TearDown();
        nDMConexao().Executar(QStringLiteral("DROP TABLE IF EXISTS TST_TEXTO"));
    }
};

// The dataset and the SQL helpers read one text alike: the '?' and ':x' in
// the literal are not parameters, the words in comments are not clauses.
// (No '?' in the comments: the PostgreSQL driver numbers every '?' outside
// quotes.)
TEST_F(TesteSQLTextoBanco, DataSetEHelpersLeemOMesmoTexto)
{
    // The line break ends the "--" comment, so the condition on CODIGO is part of the query. With
    // the quote undoubled, the literal equals the NOME stored by SetUp.
    const QString sql = QStringLiteral("select CODIGO, NOME from TST_TEXTO /* where */ where NOME = 'it''s ? :x' -- order by\n"
                                       "and CODIGO >= ? order by CODIGO");
    // One value is bound because one '?' is real; counting the one in the literal would ask for
    // two. CODIGO >= 2 leaves rows 2 and 3.
    TnClientDataSet* ds = nDMSQLDataSet().ExecutarSQL(sql, {2});
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(ds->RecordCount(), 2);
    nDMSQLDataSet().DestruirSQL(ds);

    TnClientDataSet cds;
    // The literal does not contain ">= ?", so the replacement touches the real marker only.
    cds.CommandText = QString(sql).replace(QStringLiteral(">= ?"), QStringLiteral(">= :pMin"));
    cds.Params = {{QStringLiteral("pMin"), 1}};
    // With pMin = 1 all three rows pass, and this condition removes row 3. It has to land in the
    // query's own WHERE, before the real ORDER BY, although both words also occur in comments.
    cds.CondicaoExtra = QStringLiteral("CODIGO <> ?");
    cds.ValoresCondicaoExtra = {3};
    cds.Open();
    ASSERT_EQ(cds.RecordCount(), 2);
    // The last row being 2 shows both that row 3 was filtered out and that the ordering survived
    // the added condition.
    cds.Last();
    EXPECT_EQ(cds.FieldByName(QStringLiteral("CODIGO"))->AsInteger(), 2);
    EXPECT_EQ(cds.Provider()->NomeTabela(), QStringLiteral("TST_TEXTO"));
}

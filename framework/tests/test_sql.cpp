// SQL helpers: values always bound, code lookups, code-list filters.
#include "nTestes.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "data/nClientDataSet.h"
#include "core/nExceptions.h"

// Gives each test an empty TST_SQL with CODIGO as its only required column. The tests that only
// look at generated text use plain TEST and need no table.
class TesteSql : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        auto& c = nDMConexao();
        // A table left by an interrupted run would make the CREATE fail.
        c.Executar(QStringLiteral("DROP TABLE IF EXISTS TST_SQL"));
        c.Executar(QStringLiteral("CREATE TABLE TST_SQL (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), "
                                  "DATA DATE, VALOR NUMERIC(18,2), GRUPO INTEGER)"));
    }
    void TearDown() override
    {
        // The drop runs after the base tear-down, so the connection must still be usable at that
        // point.
        TnTesteBanco::TearDown();
        nDMConexao().Executar(QStringLiteral("DROP TABLE IF EXISTS TST_SQL"));
    }
    // Leaves NOME out, so it is null in these rows; the queries below with "NOME is null" depend
    // on that. Date and value are null too unless given.
    static void linha(int codigo, int grupo = 0, const QVariant& data = QVariant(), const QVariant& valor = QVariant())
    {
        Inserir(QStringLiteral("TST_SQL"), {{QStringLiteral("CODIGO"), codigo}, {QStringLiteral("GRUPO"), grupo},
                                            {QStringLiteral("DATA"), data}, {QStringLiteral("VALOR"), valor}});
    }
};

// ------------------------------------------------------------ FilterInterval

TEST(TesteFilterInterval, ListaViraCondicaoComValores)
{
    // conj asks for a leading " and ", for a condition appended to an existing where clause.
    struct Caso { QString lista; bool conj; QString sql; QVariantList valores; };
    // Commas and semicolons separate alike and spaces do not count, so the first two lists give
    // the same text and values. A range binds both its ends, and 4-4 stays a between with 4 twice
    // instead of becoming an equality.
    const QList<Caso> casos{
        {QStringLiteral("1;3;5-9"), false, QStringLiteral("(COL = ? or COL = ? or COL between ? and ?)"), {1, 3, 5, 9}},
        {QStringLiteral(" 1 , 3 ;  5 - 9 "), false, QStringLiteral("(COL = ? or COL = ? or COL between ? and ?)"), {1, 3, 5, 9}},
        {QStringLiteral("7"), true, QStringLiteral(" and (COL = ?)"), {7}},
        {QStringLiteral("4-4"), false, QStringLiteral("(COL between ? and ?)"), {4, 4}},
    };
    for (const Caso& c : casos) {
        const TnCondicao r = FilterInterval(QStringLiteral("COL"), c.lista, c.conj);
        EXPECT_EQ(r.Sql, c.sql) << c.lista.toStdString();
        // Stops here on a different size, because the loop below indexes both lists by the same
        // position.
        ASSERT_EQ(r.Valores.size(), c.valores.size()) << c.lista.toStdString();
        for (int i = 0; i < r.Valores.size(); ++i)
            EXPECT_EQ(r.Valores[i].toLongLong(), c.valores[i].toLongLong()) << c.lista.toStdString();
    }
    // A blank list gives no condition at all, even with the conjunction asked for: a lone " and "
    // would break the statement it is appended to.
    EXPECT_TRUE(FilterInterval(QStringLiteral("COL"), QString()).IsEmpty());
    EXPECT_TRUE(FilterInterval(QStringLiteral("t.COL"), QStringLiteral("   "), true).IsEmpty());
    EXPECT_TRUE(FilterInterval(QStringLiteral("t.COL"), QStringLiteral("   "), true).Valores.isEmpty());
}

// One bad item refuses the whole list, and the message has to quote that item. The empty item of
// "1;;3" has nothing to quote, so it is named by its position, item 2. The twenty nines are all
// digits but exceed a 64-bit integer.
TEST(TesteFilterInterval, RecusaOQueNaoForCodigoOuIntervalo)
{
    // list, the piece the message must name
    const QList<std::pair<QString, QString>> casos{
        {QStringLiteral("1;3;5-x"), QStringLiteral("\"5-x\"")},
        {QStringLiteral("1 or 1=1"), QStringLiteral("\"1 or 1=1\"")},
        {QStringLiteral("5-"), QStringLiteral("\"5-\"")},
        {QStringLiteral("-5"), QStringLiteral("\"-5\"")},
        {QStringLiteral("1;;3"), QStringLiteral("item 2")},
        {QStringLiteral("9-5"), QStringLiteral("\"9-5\"")},
        {QStringLiteral("1-2-3"), QStringLiteral("\"1-2-3\"")},
        {QStringLiteral("1;2'--"), QStringLiteral("\"2'--\"")},
        {QStringLiteral("99999999999999999999"), QStringLiteral("\"99999999999999999999\"")},
    };
    for (const auto& [lista, pedaco] : casos) {
        const QString msg = MensagemDe([&] { FilterInterval(QStringLiteral("COL"), lista); });
        EXPECT_TRUE(msg.contains(pedaco)) << lista.toStdString() << " -> " << msg.toStdString();
        EXPECT_TRUE(msg.contains(QStringLiteral("inválid"))) << msg.toStdString();
    }
    // A reversed range gets its own explanation, speaking of its start, beyond the general
    // "inválid" text checked above.
    EXPECT_TRUE(MensagemDe([] { FilterInterval(QStringLiteral("COL"), QStringLiteral("9-5")); }).contains(QStringLiteral("início")));
    // The column name goes into the SQL as text and cannot be bound, so anything beyond a plain or
    // qualified name such as t.COL must be refused.
    EXPECT_THROW(FilterInterval(QStringLiteral("COL = 1 or COL"), QStringLiteral("1")), EnException);
    EXPECT_THROW(FilterInterval(QStringLiteral("COL;"), QStringLiteral("1")), EnException);
}

TEST_F(TesteSql, FilterIntervalSelecionaAsLinhasCertas)
{
    // Odd codes fall in group 1 and even ones in group 0.
    for (int i = 1; i <= 10; ++i) linha(i, i % 2);
    // 1 and 3, plus the five codes from 5 to 9, make 7.
    EXPECT_EQ(PegarQtdRegistro(QStringLiteral("TST_SQL"), FilterInterval(QStringLiteral("CODIGO"), QStringLiteral("1;3;5-9"))), 7);
    // The condition arrives here with its leading " and " and nothing before it, so the helper has
    // to accept that form as a whole filter.
    EXPECT_EQ(PegarQtdRegistro(QStringLiteral("TST_SQL"), FilterInterval(QStringLiteral("CODIGO"), QStringLiteral("2-3"), true)), 2);
    // Joined to another condition: only the even codes of the list.
    const TnCondicao c = TnCondicao(QStringLiteral("GRUPO = ?"), {0})
                             .E(FilterInterval(QStringLiteral("CODIGO"), QStringLiteral("1;3;5-9")));
    // Of 1, 3, 5, 6, 7, 8 and 9, only 6 and 8 are in group 0.
    EXPECT_EQ(PegarQtdRegistro(QStringLiteral("TST_SQL"), c), 2);
}

// Lists of thousands of codes (the selection of many offices): SQLite refuses
// an "or" chain that deep and that many bound values; the list must still
// select exactly its codes, on a column named like one of json_each's.
TEST_F(TesteSql, FilterIntervalComMilharesDeCodigos)
{
    auto& c = nDMConexao();
    c.Executar(QStringLiteral("DROP TABLE IF EXISTS TST_FI"));
    c.Executar(QStringLiteral("CREATE TABLE TST_FI (ID INTEGER NOT NULL PRIMARY KEY, KEY INTEGER)"));
    // The recursive query numbers the rows from 1 to 5000 in one statement, all with KEY 0.
    c.Executar(QStringLiteral("insert into TST_FI (ID, KEY) with recursive n(x) as "
                              "(select 1 union all select x + 1 from n where x < 5000) select x, 0 from n"));
    ASSERT_EQ(Contar(QStringLiteral("TST_FI")), 5000);

    // esperado counts table rows, not list items: repeated codes count once and codes above 5000
    // not at all.
    struct Caso { const char* nome; QStringList itens; int esperado; };
    QStringList impares, faixas, misturados, largas;
    for (int i = 1; i <= 4999; i += 2) impares << QString::number(i);                       // 2500 codes
    for (int i = 1; i + 1 <= 4800; i += 3) faixas << QStringLiteral("%1-%2").arg(i).arg(i + 1); // 1600 ranges of 2
    // 1,000 codes one after the other (one range), a code repeated, ranges
    // that overlap or touch, and codes outside the table
    for (int i = 1001; i <= 2000; ++i) misturados << QString::number(i);
    // 1500 is already among the 1,000 codes. The next four items merge into 3000-3202, which is
    // 203 codes; 4999-6000 adds only 4999 and 5000, and 7000 adds nothing. That gives 1000 + 203 +
    // 2.
    misturados << QStringLiteral("1500") << QStringLiteral("3000-3100") << QStringLiteral("3050-3200")
               << QStringLiteral("3201") << QStringLiteral("3202-3202") << QStringLiteral("4999-6000")
               << QStringLiteral("7000");
    // 150 ranges of 1,500 codes: 1-1500, 2001-3500, 4001-5500 ... (the
    // table ends at 5000)
    for (int k = 0; k < 150; ++k) largas << QStringLiteral("%1-%2").arg(k * 2000 + 1).arg(k * 2000 + 1500);
    // 150 ranges of 1,500 codes: 1-1500, 2001-3500, 4001-5500 ... (the
    // table ends at 5000)
    for (int k = 0; k < 150; ++k) largas << QStringLiteral("%1-%2").arg(k * 2000 + 1).arg(k * 2000 + 1500);
    const QList<Caso> casos{
        {"ímpares", impares, 2500},
        {"faixas", faixas, 3200},
        {"misturados", misturados, 1000 + 203 + 2},
        {"faixas largas", largas, 1500 + 1500 + 1000},
    };
    for (const Caso& caso : casos) {
        // Names the list in a failure message, since the same checks run for each of them.
        SCOPED_TRACE(caso.nome);
        const TnCondicao cond = FilterInterval(QStringLiteral("ID"), caso.itens.join(u';'));
        // However long the list, at most three values are bound, which keeps it clear of SQLite's
        // limit on parameters.
        EXPECT_LE(cond.Valores.size(), 3);
        EXPECT_EQ(PegarQtdRegistro(QStringLiteral("TST_FI"), cond), caso.esperado);
        // qualified, joined to another condition, with its conjunction
        const TnCondicao junta = TnCondicao(QStringLiteral("t.KEY = ?"), {0})
                                     .E(FilterInterval(QStringLiteral("t.ID"), caso.itens.join(u','), false));
        EXPECT_EQ(PegarQtdRegistro(QStringLiteral("TST_FI t"), junta), caso.esperado);
        // The same list with its leading " and " must count the same rows.
        EXPECT_EQ(PegarQtdRegistro(QStringLiteral("TST_FI"), FilterInterval(QStringLiteral("ID"), caso.itens.join(u';'), true)),
                  caso.esperado);
    }
    // Through a dataset ('?' become named parameters): the first and last
    // code of the mixed list in the table.
    const TnCondicao cond = FilterInterval(QStringLiteral("ID"), misturados.join(u';'));
    // The lowest code of the mixed list is 1001, and its range 4999-6000 is cut at the table's
    // last row, 5000.
    TnClientDataSet* ds = nDMSQLDataSet().ExecutarSQL(
        QStringLiteral("select min(ID) as MENOR, max(ID) as MAIOR from TST_FI where ") + cond.Sql, cond.Valores);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("MENOR"))->AsInteger(), 1001);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("MAIOR"))->AsInteger(), 5000);
    nDMSQLDataSet().DestruirSQL(ds);
    // TearDown drops only TST_SQL. If an assertion ends the test before this line, the DROP IF
    // EXISTS at its start clears the table on the next run.
    c.Executar(QStringLiteral("DROP TABLE TST_FI"));
}

TEST_F(TesteSql, CondicoesJuntadasGuardamAPrecedencia)
{
    linha(1, 2);
    linha(2, 1);
    // Joined without parentheses, this would read "CODIGO = 1 or (CODIGO = 2 and GRUPO = 1)" and
    // match both rows. With the first condition kept whole, only row 2 has the right group.
    const TnCondicao c = TnCondicao(QStringLiteral("CODIGO = ? or CODIGO = ?"), {1, 2})
                             .E(TnCondicao(QStringLiteral("GRUPO = ?"), {1}));
    EXPECT_EQ(PegarQtdRegistro(QStringLiteral("TST_SQL"), c), 1);
    // An empty left side adds neither an "and" nor parentheses: the other condition comes out
    // unchanged.
    EXPECT_EQ(TnCondicao().E(TnCondicao(QStringLiteral("GRUPO = ?"), {1})).Sql, QStringLiteral("GRUPO = ?"));
}

// ------------------------------------------------------- values are bound

TEST_F(TesteSql, ValorComAspasPontoEVirgulaEBarraPassaPorTodosOsHelpers)
{
    // Holds what would alter a statement if pasted into it: a quote, a semicolon, a backslash, a
    // comment mark and a parameter mark.
    const QString v = QStringLiteral("O'Brien; x\\y -- ?");
    const QString v2 = QStringLiteral("D'Ávila'); drop table TST_SQL; --");
    EXPECT_EQ(ExecutarSQLDireto(QStringLiteral("insert into TST_SQL (CODIGO, NOME) values (?, ?)"), {1, v}), 1);
    // A second row with a null name, which the updates by name below must leave alone.
    linha(2);

    const TnCondicao porNome(QStringLiteral("NOME = ?"), {v});
    EXPECT_EQ(PegarValorCampo(QStringLiteral("TST_SQL"), QStringLiteral("NOME"), {QStringLiteral("CODIGO = ?"), {1}}).toString(), v);
    EXPECT_EQ(PegarValorCampo(QStringLiteral("TST_SQL"), QStringLiteral("CODIGO"), porNome).toInt(), 1);
    EXPECT_TRUE(PegarTemRegistro(QStringLiteral("TST_SQL"), porNome));
    // The text up to the semicolon is not enough: the comparison is on the whole value.
    EXPECT_FALSE(PegarTemRegistro(QStringLiteral("TST_SQL"), {QStringLiteral("NOME = ?"), {QStringLiteral("O'Brien")}}));
    EXPECT_EQ(PegarQtdRegistro(QStringLiteral("TST_SQL"), porNome), 1);

    // The new value and the filter concern the same column, so binding them in the wrong order
    // would find no row. From here on porNome matches nothing, because row 1 now holds v2.
    EXPECT_EQ(nDMSQLDataSet().UpDateValorCampo(QStringLiteral("TST_SQL"), QStringLiteral("NOME"), v2, porNome), 1);
    EXPECT_EQ(Valor(QStringLiteral("select NOME from TST_SQL where CODIGO = 1")).toString(), v2);
    // Keys of the map are accepted with or without the colon, as ":g" and "nome" show.
    EXPECT_EQ(nDMSQLDataSet().ExecutarSQLDireto(QStringLiteral("update TST_SQL set GRUPO = :g where NOME = :nome"),
                                                QVariantMap{{QStringLiteral(":g"), 5}, {QStringLiteral("nome"), v2}}), 1);
    EXPECT_EQ(Valor(QStringLiteral("select GRUPO from TST_SQL where CODIGO = 1")).toInt(), 5);
    // Both rows are still there, so the "drop table" inside v2 was stored as text and not run.
    EXPECT_EQ(Contar(QStringLiteral("TST_SQL")), 2);

    // '?' inside a literal is not a parameter.
    TnClientDataSet* ds = nDMSQLDataSet().ExecutarSQL(
        QStringLiteral("select CODIGO, NOME from TST_SQL where NOME = ? and NOME <> 'a?b' and GRUPO = ?"), {v2, 5});
    // The dataset is dereferenced right below, so a null has to end the test.
    ASSERT_NE(ds, nullptr);
    EXPECT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("NOME"))->AsString(), v2);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("CODIGO"))->AsInteger(), 1);
    // Now both rows are named v2 and only the group tells them apart: 5 in row 1, 0 in row 2.
    nDMSQLDataSet().ExecutarSQLDireto(QStringLiteral("update TST_SQL set NOME = ? where CODIGO = 2"), {v2});
    // Runs the dataset's own query again with new values, in the order of its markers, so the same
    // object moves from row 1 to row 2.
    nDMSQLDataSet().RefreshSQL(ds, {v2, 0});
    EXPECT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("CODIGO"))->AsInteger(), 2);
    nDMSQLDataSet().DestruirSQL(ds);
    // DestruirSQL also clears the caller's pointer.
    EXPECT_EQ(ds, nullptr);

    // Fewer values than markers is an error, not a comparison with null.
    EXPECT_THROW(nDMSQLDataSet().ExecutarSQL(QStringLiteral("select * from TST_SQL where NOME = ?"), QVariantList{}), EnException);
    // The column to update is part of the statement's text as well, so a name that smuggles in a
    // second assignment is refused.
    EXPECT_THROW(nDMSQLDataSet().UpDateValorCampo(QStringLiteral("TST_SQL"), QStringLiteral("NOME = 'x', GRUPO"), 1, porNome),
                 EnException);
}

// Each query text counts its own '?', whichever texts ran before it, and a
// text run again takes the values it is given.
TEST_F(TesteSql, ExecutarSQLContaOsMarcadoresDeCadaTexto)
{
    linha(1, 5);
    linha(2, 5);
    linha(3, 7);
    const QString umMarcador = QStringLiteral("select CODIGO from TST_SQL where GRUPO = ? and NOME is null order by CODIGO");
    const QString doisMarcadores =
        QStringLiteral("select CODIGO from TST_SQL where GRUPO = ? and CODIGO > ? and NOME is null order by CODIGO");
    // The names are null, so coalesce turns them into '?' and the second test is true for each
    // row. Only the group filters, and the quoted marks must not be counted as parameters.
    const QString marcadorNoLiteral =
        QStringLiteral("select CODIGO from TST_SQL where GRUPO = ? and coalesce(NOME, '?') = '?' order by CODIGO");
    // The texts are held by reference, so the strings above must outlive this table. Its order
    // matters: texts with one and two markers alternate and refused runs come between good ones,
    // so a count or value kept from an earlier run would show.
    const struct {
        const QString& sql;
        QVariantList valores;
        QList<int> codigos; // empty: refused
    } casos[] = {
        {umMarcador, {5}, {1, 2}},
        {doisMarcadores, {5, 1}, {2}},
        {umMarcador, {7}, {3}},
        {umMarcador, {5, 1}, {}},
        {doisMarcadores, {5}, {}},
        {doisMarcadores, {7, 0}, {3}},
        {marcadorNoLiteral, {5}, {1, 2}},
        {marcadorNoLiteral, {5, 1}, {}},
        {umMarcador, {}, {}},
    };
    auto& s = nDMSQLDataSet();
    for (size_t i = 0; i < std::size(casos); ++i) {
        const auto& c = casos[i];
        if (c.codigos.isEmpty()) {
            // Too many values are refused just as too few are: one marker with {5, 1}, two markers
            // with {5}.
            EXPECT_THROW(s.ExecutarSQL(c.sql, c.valores), EnException) << i;
            continue;
        }
        TnClientDataSet* ds = s.ExecutarSQL(c.sql, c.valores);
        QList<int> codigos;
        for (ds->First(); !ds->Eof(); ds->Next()) codigos << ds->Fields().front()->AsInteger();
        EXPECT_EQ(codigos, c.codigos) << i;
        s.DestruirSQL(ds);
    }
}

TEST_F(TesteSql, ExecutarSQLSomenteLeituraOuEditavel)
{
    const QString v = QStringLiteral("O'Brien; x\\y");
    linha(1);
    auto& s = nDMSQLDataSet();
    // Without the third argument the dataset is read-only, and Edit itself throws, before any
    // value is changed.
    TnClientDataSet* ds = s.ExecutarSQL(QStringLiteral("select CODIGO, NOME from TST_SQL where CODIGO = ?"), {1});
    EXPECT_THROW(ds->Edit(), EnException);
    s.DestruirSQL(ds);

    ds = s.ExecutarSQL(QStringLiteral("select CODIGO, NOME from TST_SQL where CODIGO = :cod"),
                       QVariantMap{{QStringLiteral("cod"), 1}}, true);
    // Marks by hand the key column of a free query before the row is edited and written back.
    ds->FieldByName(QStringLiteral("CODIGO"))->InKey = true;
    ds->Edit();
    ds->FieldByName(QStringLiteral("NOME"))->SetValue(v);
    ds->Post();
    // Zero is the result of a successful save here, unlike ExecutarSQLDireto, which returns the
    // number of rows changed. The value is read back from the table below to confirm it.
    EXPECT_EQ(ds->ApplyUpdates(), 0);
    s.DestruirSQL(ds);
    EXPECT_EQ(Valor(QStringLiteral("select NOME from TST_SQL where CODIGO = 1")).toString(), v);
}

TEST(TesteValorParaSQL, LiteraisDeExibicao)
{
    // Only the quote is doubled; the backslash and the semicolon stay as they are. Dates come out
    // quoted in ISO form, while nulls and numbers have no quotes.
    EXPECT_EQ(ValorParaSQL(QStringLiteral("O'Brien; x\\y")), QStringLiteral("'O''Brien; x\\y'"));
    EXPECT_EQ(ValorParaSQL(QDate(2024, 2, 29)), QStringLiteral("'2024-02-29'"));
    EXPECT_EQ(ValorParaSQL(QVariant()), QStringLiteral("NULL"));
    EXPECT_EQ(ValorParaSQL(12), QStringLiteral("12"));
    EXPECT_EQ(ValorParaSQL(2.5), QStringLiteral("2.5"));
}

// ------------------------------------------------------------------- lookups

TEST_F(TesteSql, PegarValorCampoVariasColunasENenhumaLinha)
{
    // GRUPO is left out and so null, which the COALESCE below turns into 8.
    Inserir(QStringLiteral("TST_SQL"), {{QStringLiteral("CODIGO"), 3}, {QStringLiteral("NOME"), QStringLiteral("tres")}});
    const TnCondicao c(QStringLiteral("CODIGO = ?"), {3});
    // Either separator is accepted between columns, and more than one column gives a list in the
    // order asked.
    for (const QString& campos : {QStringLiteral("CODIGO, NOME"), QStringLiteral("CODIGO;NOME")}) {
        const QVariantList l = PegarValorCampo(QStringLiteral("TST_SQL"), campos, c).toList();
        ASSERT_EQ(l.size(), 2) << campos.toStdString();
        EXPECT_EQ(l[0].toInt(), 3);
        EXPECT_EQ(l[1].toString(), QStringLiteral("tres"));
    }
    // A comma inside an expression does not split the column list.
    const QVariantList l = PegarValorCampo(QStringLiteral("TST_SQL"), QStringLiteral("COALESCE(GRUPO, 8), NOME"), c).toList();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].toInt(), 8);
    // With no row the result is null, also when several columns are asked for: not a list of
    // nulls.
    EXPECT_TRUE(PegarValorCampo(QStringLiteral("TST_SQL"), QStringLiteral("NOME"), {QStringLiteral("CODIGO = ?"), {4}}).isNull());
    EXPECT_TRUE(PegarValorCampo(QStringLiteral("TST_SQL"), QStringLiteral("CODIGO, NOME"), {QStringLiteral("CODIGO = ?"), {4}}).isNull());
    EXPECT_EQ(PegarQtdRegistro(QStringLiteral("TST_SQL")), 1);
}

TEST_F(TesteSql, PegarProximoCodigoNumericoEData)
{
    auto& s = nDMSQLDataSet();
    const QString t = QStringLiteral("TST_SQL");
    // With no row the start value itself is returned, without the step added: 0 here, 5 on the
    // next line.
    EXPECT_EQ(s.PegarProximoCodigo(t, QStringLiteral("CODIGO"), {}, 0, 1).toLongLong(), 0);    // no row: inicio
    EXPECT_EQ(s.PegarProximoCodigo(t, QStringLiteral("CODIGO"), {}, 5, 1).toLongLong(), 5);
    // A date column has no usable start value when the call gives none, so the result is a null
    // date.
    EXPECT_TRUE(s.PegarProximoCodigo(t, QStringLiteral("DATA")).toDate().isNull());

    // Inserted out of order, so that the highest code, 7, is not in the last row.
    linha(3, 1, QDate(2024, 2, 28), 41);
    linha(7, 2, QDate(2023, 12, 31), 12);
    linha(5, 1, QDate(2024, 1, 10), QStringLiteral("17.50"));
    EXPECT_EQ(s.PegarProximoCodigo(t, QStringLiteral("CODIGO")).toLongLong(), 8);
    // Once there are rows the start value plays no part: 7 plus the step of 10 gives 17.
    EXPECT_EQ(s.PegarProximoCodigo(t, QStringLiteral("CODIGO"), {}, 1, 10).toLongLong(), 17);
    // The highest code is sought within the condition: group 1 has 3 and 5, so 6 follows. Group 9
    // has no row and falls back to the start value.
    EXPECT_EQ(s.PegarProximoCodigo(t, QStringLiteral("CODIGO"), {QStringLiteral("GRUPO = ?"), {1}}, 0, 1).toLongLong(), 6);
    EXPECT_EQ(s.PegarProximoCodigo(t, QStringLiteral("CODIGO"), {QStringLiteral("GRUPO = ?"), {9}}, 0, 1).toLongLong(), 0);
    EXPECT_EQ(s.PegarProximoCodigo(t, QStringLiteral("VALOR"), {}, 0, 1).toLongLong(), 42);       // NUMERIC column

    // For a date the step is in days and the result must be a real QDate, not text. 28 February
    // 2024 gives the 29th, as it is a leap year; group 2 below crosses from 31 December to 1
    // January.
    const QVariant d = s.PegarProximoCodigo(t, QStringLiteral("DATA"), {}, 0, 1);
    EXPECT_EQ(d.typeId(), QMetaType::QDate);
    EXPECT_EQ(d.toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(s.PegarProximoCodigo(t, QStringLiteral("DATA"), {QStringLiteral("GRUPO = ?"), {2}}, 0, 1).toDate(), QDate(2024, 1, 1));

    EXPECT_THROW(s.PegarProximoCodigo(t, QStringLiteral("CODIGO) from TST_SQL; --")), EnException);
}

TEST_F(TesteSql, PegarCodigoVagoMenorLivre)
{
    auto& s = nDMSQLDataSet();
    const QString t = QStringLiteral("TST_SQL");
    // In an empty table the start value is already free.
    EXPECT_EQ(s.PegarCodigoVago(t, QStringLiteral("CODIGO"), {}, 1), 1);
    for (int c : {1, 2, 4, 5, 7}) linha(c, 1);
    // Code 3 belongs to another group: taken in the table as a whole, free within group 1.
    linha(3, 2);
    struct Caso { qint64 inicio; qint64 esperado; };
    // The search begins at the start value and returns the first gap from there on. From 1 or 4 it
    // is 6, from 7 it is 8, and 0 and 100 are free themselves.
    for (const Caso& c : {Caso{1, 6}, Caso{0, 0}, Caso{4, 6}, Caso{7, 8}, Caso{100, 100}})
        EXPECT_EQ(s.PegarCodigoVago(t, QStringLiteral("CODIGO"), {}, c.inicio), c.esperado) << c.inicio;
    // Within group 1 code 3 is free.
    EXPECT_EQ(s.PegarCodigoVago(t, QStringLiteral("CODIGO"), {QStringLiteral("GRUPO = ?"), {1}}, 1), 3);
}

// A list bound as one value picks exactly its rows, whatever its texts hold
// (quotes, backslashes, the separators and brackets of the bound form,
// control characters, accents), and numbers of any size; an empty list is
// refused rather than selecting nothing or everything.
TEST_F(TesteSql, CondicaoEmListaSelecionaExatamenteSeusValores)
{
    const QStringList nomes{QStringLiteral("O'Brien"), QStringLiteral("a\"b"), QStringLiteral("c\\d"),
                            QStringLiteral("e,f"), QStringLiteral("{g}"), QStringLiteral("[h]"),
                            QStringLiteral("tab\there"), QStringLiteral("Conceição"), QStringLiteral("NULL"),
                            QStringLiteral(" espaço ")};
    // The code is the position in the list plus one, which the lookup below relies on.
    for (int i = 0; i < nomes.size(); ++i)
        Inserir(QStringLiteral("TST_SQL"), {{QStringLiteral("CODIGO"), i + 1}, {QStringLiteral("NOME"), nomes[i]}});
    // Look-alikes that must not be picked.
    const QStringList parecidos{QStringLiteral("O''Brien"), QStringLiteral("a\\\"b"), QStringLiteral("c\\\\d"),
                                QStringLiteral("e"), QStringLiteral("f"), QStringLiteral("g"), QStringLiteral("espaço")};
    for (int i = 0; i < parecidos.size(); ++i)
        Inserir(QStringLiteral("TST_SQL"), {{QStringLiteral("CODIGO"), 100 + i}, {QStringLiteral("NOME"), parecidos[i]}});

    for (const QString& nome : nomes) {
        const TnCondicao c = CondicaoEmLista(QStringLiteral("NOME"), QStringList{nome});
        // One value is bound whatever the list holds, so its text has to carry the separators and
        // quotes of the items unharmed.
        EXPECT_EQ(c.Valores.size(), 1);
        EXPECT_EQ(PegarValorCampo(QStringLiteral("TST_SQL"), QStringLiteral("CODIGO"), c).toInt(), nomes.indexOf(nome) + 1)
            << nome.toStdString();
        EXPECT_EQ(PegarQtdRegistro(QStringLiteral("TST_SQL"), c), 1) << nome.toStdString();
    }
    EXPECT_EQ(PegarQtdRegistro(QStringLiteral("TST_SQL"), CondicaoEmLista(QStringLiteral("NOME"), nomes)), nomes.size());
    // Qualified, beside another condition.
    const TnCondicao junta =
        TnCondicao(QStringLiteral("t.CODIGO > ?"), {5}).E(CondicaoEmLista(QStringLiteral("t.NOME"), nomes));
    // The names have the codes 1 to 10, so 6 to 10 remain. The look-alikes also exceed 5 but are
    // not in the list.
    EXPECT_EQ(PegarQtdRegistro(QStringLiteral("TST_SQL t"), junta), nomes.size() - 5);

    // The last number is 2^53 + 1, which a double cannot hold exactly and a 32-bit integer not at
    // all. It has no row, so the count is 3: codes 2, 4 and 100.
    QList<qint64> codigos{2, 4, 100, 9007199254740993};
    EXPECT_EQ(PegarQtdRegistro(QStringLiteral("TST_SQL"), CondicaoEmLista(QStringLiteral("CODIGO"), codigos)), 3);
    // Adds 10000 to 12999, none of them in the table, so the count must stay at 3 with a list of
    // over three thousand items.
    for (int i = 0; i < 3000; ++i) codigos << 10000 + i;
    EXPECT_EQ(PegarQtdRegistro(QStringLiteral("TST_SQL"), CondicaoEmLista(QStringLiteral("CODIGO"), codigos)), 3);

    EXPECT_THROW(CondicaoEmLista(QStringLiteral("NOME"), QStringList{}), EnException);
    EXPECT_THROW(CondicaoEmLista(QStringLiteral("CODIGO"), QList<qint64>{}), EnException);
    EXPECT_THROW(CondicaoEmLista(QStringLiteral("NOME = 'x' or NOME"), QStringList{QStringLiteral("a")}), EnException);
}

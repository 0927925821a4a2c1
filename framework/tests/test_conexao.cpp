// Connection, nested transactions, selection, report variables, schema
// manager and data dictionary.
#include "nTestes.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "data/nDicionario.h"
#include "data/nLinhasConsulta.h"
#include "core/nExceptions.h"
#include "data/nSchema.h"
#include "data/nSQLTexto.h"
#include "core/Decimal.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <limits>

namespace {

void recriar(const QString& tabela, const QString& ddl)
{
    nDMConexao().Executar(QStringLiteral("DROP TABLE IF EXISTS %1").arg(tabela));
    nDMConexao().Executar(ddl);
}

QString urlDosTestes()
{
    const QString pg = UrlBancoTestes();
    return pg.isEmpty() ? QStringLiteral("sqlite::memory:") : pg;
}

// Puts the test connection back after a test that connected elsewhere.
struct ReconectarAoFim {
    ~ReconectarAoFim()
    {
        auto& c = nDMConexao();
        c.Conectar(urlDosTestes());
        c.AtualizarSchema();
    }
};

QVariant valorDe(const QString& sql)
{
    QSqlQuery q = nDMConexao().Executar(sql);
    return q.next() ? q.value(0) : QVariant();
}

} // namespace

// ------------------------------------------------------------- transactions

class TesteTransacao : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        recriar(QStringLiteral("TST_TRANS"),
                QStringLiteral("CREATE TABLE TST_TRANS (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40))"));
    }
    void TearDown() override
    {
        TnTesteBanco::TearDown();
        nDMConexao().Executar(QStringLiteral("DROP TABLE IF EXISTS TST_TRANS"));
        nDMConexao().Executar(QStringLiteral("DROP TABLE IF EXISTS TST_TRANS_B"));
    }
    static void inserir(int id) { Inserir(QStringLiteral("TST_TRANS"), {{QStringLiteral("ID"), id}}); }
    static QList<int> ids()
    {
        QList<int> r;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select ID from TST_TRANS order by ID"));
        while (q.next()) r << q.value(0).toInt();
        return r;
    }
};

TEST_F(TesteTransacao, NivelInternoDesfeitoMantemTrabalhoDoExterno)
{
    auto& c = nDMConexao();
    c.StartTransaction();
    inserir(1);
    c.StartTransaction();
    inserir(2);
    c.StartTransaction();
    inserir(3);
    c.RollBack();                 // undoes 3 only
    EXPECT_EQ(c.TransactionDepth(), 2);
    EXPECT_EQ(ids(), (QList<int>{1, 2}));
    c.RollBack();                 // undoes 2 only
    EXPECT_EQ(ids(), (QList<int>{1}));
    c.StartTransaction();
    inserir(4);
    c.Commit();                   // 4 belongs to the outer level now
    c.Commit();
    EXPECT_FALSE(c.InTransaction());
    EXPECT_EQ(ids(), (QList<int>{1, 4}));
}

TEST_F(TesteTransacao, NivelExternoDesfeitoDescartaTudo)
{
    auto& c = nDMConexao();
    inserir(1);
    c.StartTransaction();
    inserir(10);
    c.StartTransaction();
    inserir(11);
    c.Commit();
    c.RollBack();
    EXPECT_EQ(c.TransactionDepth(), 0);
    EXPECT_EQ(ids(), (QList<int>{1}));
}

TEST_F(TesteTransacao, ErroNoNivelInternoNaoPerdeOExterno)
{
    // On PostgreSQL a failed statement spoils the transaction until the
    // savepoint is rolled back.
    auto& c = nDMConexao();
    c.StartTransaction();
    inserir(1);
    c.StartTransaction();
    EXPECT_THROW(inserir(1), EnDatabaseError);
    c.RollBack();
    inserir(2);
    c.Commit();
    EXPECT_EQ(ids(), (QList<int>{1, 2}));
}

TEST_F(TesteTransacao, SemTransacaoCommitERollBackLancam)
{
    auto& c = nDMConexao();
    EXPECT_THROW(c.Commit(), EnException);
    EXPECT_THROW(c.RollBack(), EnException);
    c.StartTransaction();
    c.Commit();
    EXPECT_THROW(c.Commit(), EnException);
    EXPECT_EQ(c.TransactionDepth(), 0);
}

TEST_F(TesteTransacao, EscopoSemCommitDesfaz)
{
    {
        TnTransacaoScope t;
        inserir(5);
    }
    {
        TnTransacaoScope t;
        inserir(6);
        t.Commit();
    }
    EXPECT_FALSE(nDMConexao().InTransaction());
    EXPECT_EQ(ids(), (QList<int>{6}));
}

// ------------------------------------------------------------ tables written

namespace {
// What the observers of the connection were told, while the object lives.
struct Avisos {
    Avisos()
    {
        id = nDMConexao().AssinarTabelasAlteradas([this](const TnTabelasAlteradas& t) {
            QStringList nomes(t.Nomes().cbegin(), t.Nomes().cend());
            nomes.sort();
            recebidos << nomes.join(u',');
            profundidades << nDMConexao().TransactionDepth();
        });
    }
    ~Avisos() { nDMConexao().CancelarAssinatura(id); }
    int id = 0;
    QStringList recebidos;
    QList<int> profundidades;
};
}

TEST_F(TesteTransacao, TabelasGravadasAvisadasDepoisDoCommitExterno)
{
    auto& c = nDMConexao();
    recriar(QStringLiteral("TST_TRANS_B"), QStringLiteral("CREATE TABLE TST_TRANS_B (ID INTEGER NOT NULL)"));
    // An observer that fails neither stops the others nor the commit.
    const int falho = c.AssinarTabelasAlteradas([](const TnTabelasAlteradas&) { throw EnException(QStringLiteral("x")); });
    Avisos avisos;

    c.StartTransaction();
    inserir(1);
    c.StartTransaction();
    c.Executar(QStringLiteral("insert into tst_trans_b (ID) values (?)"), {1});
    c.Commit();                  // kept by the outer level
    c.StartTransaction();
    c.Executar(QStringLiteral("insert into VERSAO (CHAVE, DADO) values ('AVISO', '1')"));
    c.RollBack();                // forgotten with its level
    EXPECT_TRUE(avisos.recebidos.isEmpty());
    const QSet<QString> pendentes = c.TabelasAlteradasPendentes().Nomes();
    EXPECT_EQ(pendentes, (QSet<QString>{QStringLiteral("TST_TRANS"), QStringLiteral("TST_TRANS_B")}));
    c.Commit();
    c.CancelarAssinatura(falho);
    EXPECT_EQ(avisos.recebidos, QStringList{QStringLiteral("TST_TRANS,TST_TRANS_B")});
    EXPECT_EQ(avisos.profundidades, QList<int>{0}); // told once the data is committed
    EXPECT_EQ(ids(), QList<int>{1});

    // A transaction rolled back tells nothing.
    c.StartTransaction();
    inserir(2);
    c.RollBack();
    EXPECT_EQ(avisos.recebidos.size(), 1);

    // Outside a transaction a write is told at once; a statement that
    // changed no row, or read, tells nothing.
    c.Executar(QStringLiteral("update TST_TRANS set NOME = ? where ID = ?"), {QStringLiteral("x"), 99});
    c.Executar(QStringLiteral("select count(*) from TST_TRANS_B"));
    EXPECT_EQ(avisos.recebidos.size(), 1);
    c.ExecuteDirect(QStringLiteral("delete from TST_TRANS_B where ID = ?"), {1});
    EXPECT_EQ(avisos.recebidos.last(), QStringLiteral("TST_TRANS_B"));

    // Held notifications wait for the last hold.
    {
        TnAdiarNotificacoes adiar;
        c.StartTransaction();
        inserir(3);
        c.Commit();
        EXPECT_EQ(avisos.recebidos.size(), 2);
    }
    EXPECT_EQ(avisos.recebidos.size(), 3);
    EXPECT_EQ(avisos.recebidos.last(), QStringLiteral("TST_TRANS"));
}

namespace {
// The rows of a notice for `tabela`: "+" for an insert, then COLUMN=value.
QStringList linhasDoAviso(const TnTabelasAlteradas& t, const QString& tabela)
{
    QStringList r;
    for (const TnLinhaEscrita& l : t.Linhas(tabela)) {
        QStringList partes;
        for (qsizetype i = 0; i < l.Colunas.size(); ++i)
            partes << l.Colunas[i] + QLatin1Char('=') + l.Valores.value(i).toString();
        r << (l.Insercao ? QStringLiteral("+") : QString()) + partes.join(u',');
    }
    return r;
}
}

// The rows each statement names reach the observers with the table, through
// the levels that commit; a statement that cannot name its rows leaves the
// table's rows unknown, and so do more rows than a notice keeps.
TEST_F(TesteTransacao, LinhasNomeadasChegamComATabela)
{
    auto& c = nDMConexao();
    QStringList linhas;
    bool desconhecidas = false;
    const int id = c.AssinarTabelasAlteradas([&](const TnTabelasAlteradas& t) {
        linhas = linhasDoAviso(t, QStringLiteral("tst_trans"));
        desconhecidas = t.LinhasDesconhecidas(QStringLiteral("TST_TRANS"));
    });
    c.StartTransaction();
    c.Executar(QStringLiteral("insert into TST_TRANS (ID, NOME) values (?, ?)"), {1, QStringLiteral("A")});
    c.StartTransaction();
    c.Executar(QStringLiteral("update TST_TRANS set NOME = :n where ID = :id"),
               QVariantMap{{QStringLiteral("n"), QStringLiteral("B")}, {QStringLiteral(":id"), 1}});
    c.Commit();
    c.StartTransaction();
    c.Executar(QStringLiteral("delete from TST_TRANS where ID = 1"));
    c.RollBack(); // forgotten with its level
    c.Commit();
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("+ID=1,NOME=A"), QStringLiteral("ID=1")}));
    EXPECT_FALSE(desconhecidas);

    c.StartTransaction();
    c.Executar(QStringLiteral("update TST_TRANS set NOME = ? where ID = ?"), {QStringLiteral("C"), 1});
    c.Executar(QStringLiteral("update TST_TRANS set NOME = ? where ID > ?"), {QStringLiteral("D"), 0});
    c.Commit();
    EXPECT_TRUE(desconhecidas);
    EXPECT_EQ(linhas, QStringList());
    c.CancelarAssinatura(id);

    TnTabelasAlteradas t;
    for (int i = 0; i < TnTabelasAlteradas::MaxLinhas; ++i)
        t.RegistrarLinha(QStringLiteral("T"), TnLinhaEscrita{{QStringLiteral("ID")}, {i}});
    EXPECT_FALSE(t.LinhasDesconhecidas(QStringLiteral("T")));
    EXPECT_EQ(t.Linhas(QStringLiteral("T")).size(), TnTabelasAlteradas::MaxLinhas);
    t.RegistrarLinha(QStringLiteral("T"), TnLinhaEscrita{{QStringLiteral("ID")}, {-1}});
    EXPECT_TRUE(t.LinhasDesconhecidas(QStringLiteral("T")));
    EXPECT_TRUE(t.Linhas(QStringLiteral("T")).isEmpty());
}

TEST(TesteTabelasAlteradas, TabelaEscritaPeloComando)
{
    const std::pair<const char*, const char*> casos[] = {
        {"insert into CONTARECEBER (A) values (?)", "CONTARECEBER"},
        {"  INSERT   INTO contareceber(A) select 1", "CONTARECEBER"},
        {"-- nota\n/* antes */ update public.\"ContaRecebida\" set A = 1", "CONTARECEBIDA"},
        {"Delete From CAIXA where X = 'insert into Y'", "CAIXA"},
        {"delete from only CAIXA", "CAIXA"},
        {"insert or replace into T1 values (1)", "T1"},
        {"replace into T2 values (1)", "T2"},
        {"update or ignore T3 set A = 1", "T3"},
        {"update only T4 set A = 1", "T4"},
        {"with x as (select 1) delete from T5 where A in (select * from x)", "T5"},
        {"with x as (select 1) select * from x", ""},
        {"insert /* into X */ into \"public\".\"T7\" values (1)", "T7"},
        {"delete -- from X\n from T8 where A = '1'", "T8"},
        {"with x as (select 'update Y' as u) update T9 set A = 1", "T9"},
        {"update 'T10' set A = 1", ""},
        {"select * from CONTARECEBER where OBS = 'update X set'", ""},
        {"SAVEPOINT nsp_1", ""},
        {"create table T6 (A integer)", ""},
        {"insert", ""},
        {"", ""},
    };
    for (const auto& [sql, tabela] : casos)
        EXPECT_EQ(TnDMConexao::TabelaEscrita(QString::fromUtf8(sql)), QString::fromUtf8(tabela)) << sql;
    for (const auto& [nome, normal] : {std::pair{"public.contareceber", "CONTARECEBER"}, std::pair{" \"Caixa\" ", "CAIXA"},
                                       std::pair{"s.\"a.b\"", "A.B"}, std::pair{"T", "T"}})
        EXPECT_EQ(TnDMConexao::NormalizarTabela(QString::fromUtf8(nome)), QString::fromUtf8(normal)) << nome;

    TnTabelasAlteradas t;
    int a = 0, b = 0;
    t.Registrar(QStringLiteral("public.contareceber"), &a);
    t.Registrar(QStringLiteral("CONTARECEBER"), &a);
    t.Registrar(QStringLiteral("CAIXA"), &a);
    t.Registrar(QStringLiteral("caixa"), &b);
    EXPECT_TRUE(t.Contem(QStringLiteral("\"ContaReceber\"")));
    EXPECT_TRUE(t.SoPor(QStringLiteral("contareceber"), &a));  // every write by the same writer
    EXPECT_FALSE(t.SoPor(QStringLiteral("CAIXA"), &a));        // two writers
    EXPECT_FALSE(t.SoPor(QStringLiteral("CAIXA"), &b));
    TnTabelasAlteradas outro;
    outro.Registrar(QStringLiteral("CONTARECEBER"), nullptr);  // a plain statement
    t.Juntar(outro);
    EXPECT_FALSE(t.SoPor(QStringLiteral("CONTARECEBER"), &a));
}

// A caller that swallows a failed statement and commits: refused on both
// engines (PostgreSQL spoils its transaction; SQLite would commit the half
// that worked), until the level that failed is rolled back.
TEST_F(TesteTransacao, FalhaEngolidaRecusaOCommitNosDoisBancos)
{
    auto& c = nDMConexao();
    c.StartTransaction();
    inserir(1);
    try { inserir(1); } catch (const EnDatabaseError&) {}
    EXPECT_THROW(c.Commit(), EnDatabaseError);
    EXPECT_EQ(c.TransactionDepth(), 1);
    c.RollBack();
    EXPECT_EQ(ids(), QList<int>{});

    // an inner level that failed and was left open
    c.StartTransaction();
    inserir(1);
    c.StartTransaction();
    inserir(2);
    try { inserir(1); } catch (const EnDatabaseError&) {}
    EXPECT_THROW(c.Commit(), EnDatabaseError);  // the inner level
    EXPECT_EQ(c.TransactionDepth(), 2);
    EXPECT_THROW(c.Commit(), EnDatabaseError);  // still refused
    c.RollBack();                               // the failed level ends
    inserir(3);
    c.Commit();
    EXPECT_EQ(ids(), (QList<int>{1, 3}));

    // a scope whose commit is refused undoes everything
    try {
        TnTransacaoScope t;
        inserir(4);
        try { inserir(4); } catch (const EnDatabaseError&) {}
        t.Commit();
        ADD_FAILURE() << "o commit devia ser recusado";
    } catch (const EnDatabaseError&) {
    }
    EXPECT_FALSE(c.InTransaction());
    EXPECT_EQ(ids(), (QList<int>{1, 3}));

    // a failure outside any transaction spoils nothing
    try { inserir(1); } catch (const EnDatabaseError&) {}
    c.StartTransaction();
    inserir(5);
    c.Commit();
    EXPECT_EQ(ids(), (QList<int>{1, 3, 5}));
}

// PostgreSQL keeps a prepared statement until it is freed, and refuses to
// free it while the transaction is spoilt: a failed statement is freed once
// its level is rolled back.
TEST_F(TesteTransacao, ComandoPreparadoQueFalhouELiberado)
{
    if (!EhPostgres()) GTEST_SKIP() << "só no PostgreSQL";
    auto& c = nDMConexao();
    auto preparados = [] { return valorDe(QStringLiteral("select count(*) from pg_prepared_statements")).toInt(); };
    inserir(1);
    const int antes = preparados();
    c.StartTransaction();
    for (int i = 0; i < 5; ++i) {
        c.StartTransaction();
        EXPECT_THROW(inserir(1), EnDatabaseError);
        c.RollBack();
    }
    inserir(2);
    c.Commit();
    EXPECT_EQ(preparados(), antes);
    c.StartTransaction();
    EXPECT_THROW(c.Executar(QStringLiteral("insert into TST_TRANS (ID, NOME) values (?, ?)"), {2, QStringLiteral("x")}),
                 EnDatabaseError);
    c.RollBack();
    EXPECT_EQ(preparados(), antes);
    EXPECT_EQ(ids(), (QList<int>{1, 2}));
}

// ---------------------------------------------------------------- statements

TEST_F(TesteTransacao, ValoresPosicionaisENomeados)
{
    auto& c = nDMConexao();
    c.Executar(QStringLiteral("insert into TST_TRANS (ID, NOME) values (?, ?)"), QVariantList{7, QStringLiteral("sete")});
    c.Executar(QStringLiteral("insert into TST_TRANS (ID, NOME) values (:id, :nome)"),
               QVariantMap{{QStringLiteral(":id"), 8}, {QStringLiteral("nome"), QStringLiteral("oito")}});
    EXPECT_EQ(Valor(QStringLiteral("select NOME from TST_TRANS where ID = ?"), {7}).toString(), QStringLiteral("sete"));
    EXPECT_EQ(Valor(QStringLiteral("select NOME from TST_TRANS where ID = ?"), {8}).toString(), QStringLiteral("oito"));
    EXPECT_EQ(c.ExecuteDirect(QStringLiteral("update TST_TRANS set NOME = ? where ID >= ?"), {QStringLiteral("x"), 7}), 2);

    // The statement goes with the error for the log, not in the user's message.
    try {
        c.Executar(QStringLiteral("select NADA from TST_TRANS where ID = ?"), {1});
        ADD_FAILURE() << "statement accepted";
    } catch (const EnDatabaseError& e) {
        EXPECT_TRUE(e.Detalhe().contains(QStringLiteral("select NADA from TST_TRANS"))) << e.Detalhe().toStdString();
        EXPECT_EQ(e.Message(), QStringLiteral("Erro no banco de dados: a operação não pôde ser concluída."));
    }
    EXPECT_THROW(c.Executar(QStringLiteral("select NADA from TST_TRANS")), EnDatabaseError);
}

// The rows of a query read one by one: on SQLite those after the first
// come from the engine's statement, every kind of value as the driver's own
// reading gives it (type and value), at each precision policy, in the same
// rows; an engine's error while stepping is raised, not taken for the end.
TEST_F(TesteTransacao, LinhasDaConsultaComoODriverAsLe)
{
    auto& c = nDMConexao();
    const bool sqlite = c.TipoBanco() == TnTipoBanco::SQLite;
    const QString sql =
        sqlite ? QStringLiteral("SELECT 1, 9223372036854775807, 1.5, 'ação 😀', X'00FF10', NULL UNION ALL "
                                "SELECT 2, -9223372036854775807, 0.1, '', X'', 2.75 UNION ALL "
                                "SELECT 3, 0, 1e300, 'x', NULL, 'ç' UNION ALL "
                                "SELECT 4, NULL, -2.0, NULL, X'41', 7")
               : QStringLiteral("SELECT 1, CAST(9223372036854775807 AS BIGINT), 1.5, 'ação 😀' UNION ALL "
                                "SELECT 2, NULL, 0.1, '' UNION ALL SELECT 3, -5, NULL, NULL UNION ALL "
                                "SELECT 4, 0, -2.0, 'x'");
    for (const QSql::NumericalPrecisionPolicy politica :
         {QSql::HighPrecision, QSql::LowPrecisionInt32, QSql::LowPrecisionInt64, QSql::LowPrecisionDouble}) {
        SCOPED_TRACE(int(politica));
        const auto executar = [&] {
            QSqlQuery q(c.Database());
            q.setForwardOnly(true);
            q.setNumericalPrecisionPolicy(politica);
            EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
            return q;
        };
        QSqlQuery doDriver = executar();
        const int colunas = doDriver.record().count();
        std::vector<QVariantList> esperadas;
        while (doDriver.next()) {
            QVariantList linha;
            for (int i = 0; i < colunas; ++i) linha << doDriver.value(i);
            esperadas.push_back(linha);
        }
        ASSERT_EQ(esperadas.size(), 4u);

        QSqlQuery q = executar();
        TnLinhasConsulta linhas(q);
        EXPECT_EQ(linhas.Nativa(), sqlite && TnLinhasConsulta::NativaNestaVersao());
        size_t n = 0;
        while (linhas.Proxima()) {
            ASSERT_LT(n, esperadas.size());
            for (int i = 0; i < colunas; ++i) {
                const QVariant v = linhas.Valor(i), e = esperadas[n][i];
                EXPECT_EQ(v.metaType(), e.metaType()) << "row " << n << " column " << i;
                EXPECT_EQ(v.isNull(), e.isNull()) << "row " << n << " column " << i;
                EXPECT_EQ(v, e) << "row " << n << " column " << i << ": " << v.toString().toStdString();
            }
            EXPECT_FALSE(linhas.Valor(colunas).isValid());
            ++n;
        }
        EXPECT_EQ(n, esperadas.size());
        EXPECT_FALSE(linhas.Proxima());
    }

    if (!sqlite || !TnLinhasConsulta::NativaNestaVersao()) return;
    // The third row overflows: the driver's own reading would end after two.
    QSqlQuery q = c.Executar(QStringLiteral("SELECT abs(x) FROM (SELECT 1 AS x UNION ALL SELECT 2 UNION ALL "
                                            "SELECT -9223372036854775807 - 1 UNION ALL SELECT 4)"));
    TnLinhasConsulta linhas(q);
    ASSERT_TRUE(linhas.Proxima());
    ASSERT_TRUE(linhas.Proxima());
    EXPECT_EQ(linhas.Valor(0), QVariant(qlonglong(2)));
    try {
        linhas.Proxima();
        ADD_FAILURE() << "the overflow was taken for the end of the rows";
    } catch (const EnDatabaseError& e) {
        EXPECT_TRUE(e.Detalhe().contains(QStringLiteral("overflow"))) << e.Detalhe().toStdString();
    }
    EXPECT_FALSE(linhas.Proxima());
}

// A kept SELECT run by TnLeituraGuardada gives the rows, values and column
// names the driver gives for the same statement and values, run after run
// (the values of one run do not stay bound for the next), whether its values
// come by position or by name.
TEST_F(TesteTransacao, LeituraGuardadaComoOComandoDoDriver)
{
    auto& c = nDMConexao();
    const bool nativa = c.TipoBanco() == TnTipoBanco::SQLite && TnLinhasConsulta::NativaNestaVersao();
    recriar(QStringLiteral("TST_TRANS_B"),
            QStringLiteral("CREATE TABLE TST_TRANS_B (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), VALOR NUMERIC(15,2), "
                           "DATA DATE)"));
    c.Executar(QStringLiteral("insert into TST_TRANS_B (ID, NOME, VALOR, DATA) values (1, 'ação 😀', 1.5, '2025-01-31'), "
                              "(2, '', 0.1, NULL), (3, NULL, NULL, '2025-02-01'), (4, 'x', -2, '2025-03-01')"));
    // SQLite gives back a value bound in the select list as it was bound.
    const QString sqlPos = QStringLiteral("select ID, NOME, VALOR, DATA, %1 as P from TST_TRANS_B where ID between ? and ? "
                                          "or NOME = ? order by ID")
                               .arg(c.TipoBanco() == TnTipoBanco::SQLite ? QStringLiteral("?")
                                                                          : QStringLiteral("CAST(? AS VARCHAR(40))"));
    const QString sqlNom = QStringLiteral("select ID, NOME as \"Nome\", VALOR, DATA from TST_TRANS_B where (ID >= :A and ID <= :B) "
                                          "or VALOR = :V or DATA = :D or ID = :A + 10 order by ID");
    const auto lerDriver = [&c](const QString& sql, const auto& valores) {
        QSqlQuery q = c.Executar(sql, valores);
        std::vector<QVariantList> linhas;
        QStringList nomes;
        for (int i = 0; i < q.record().count(); ++i) nomes << q.record().fieldName(i);
        while (q.next()) {
            QVariantList l;
            for (int i = 0; i < nomes.size(); ++i) l << q.value(i);
            linhas.push_back(l);
        }
        return std::pair(nomes, linhas);
    };
    const auto conferir = [&](const QString& sql, const auto& valores, size_t linhasEsperadas) {
        const auto [nomes, esperadas] = lerDriver(sql, valores);
        ASSERT_EQ(esperadas.size(), linhasEsperadas);
        TnLeituraGuardada l(c, sql, valores);
        EXPECT_EQ(l.Nativa(), nativa);
        EXPECT_EQ(l.Colunas(), nomes);
        size_t n = 0;
        while (l.Linhas().Proxima()) {
            ASSERT_LT(n, esperadas.size());
            for (int i = 0; i < nomes.size(); ++i) {
                const QVariant v = l.Linhas().Valor(i), e = esperadas[n][i];
                EXPECT_EQ(v.metaType(), e.metaType()) << "row " << n << " column " << i;
                EXPECT_EQ(v, e) << "row " << n << " column " << i << ": " << v.toString().toStdString();
            }
            ++n;
        }
        EXPECT_EQ(n, esperadas.size());
    };
    struct CasoPos {
        QVariantList valores;
        size_t linhas;
    };
    const CasoPos posicionais[] = {
        {{QStringLiteral("p"), 1, 2, QStringLiteral("x")}, 3},
        {{qlonglong(7), 2, 3, QString()}, 2}, // a null text matches nothing
        {{2.5, 0, 0, QStringLiteral("ação 😀")}, 1},
        {{QVariant(), 3, 4, QStringLiteral("nada")}, 2},
        {{true, 1, 4, QVariant()}, 4},
        {{QVariant::fromValue(Decimal::fromString(QStringLiteral("1.25"))), 9, 9, QStringLiteral("")}, 1},
    };
    for (int rodada = 0; rodada < 2; ++rodada)
        for (const CasoPos& k : posicionais) {
            SCOPED_TRACE(k.valores.first().toString().toStdString());
            conferir(sqlPos, k.valores, k.linhas);
        }
    struct CasoNom {
        QVariantMap valores;
        size_t linhas;
    };
    const CasoNom nomeados[] = {
        {{{QStringLiteral("A"), 1}, {QStringLiteral("B"), 1}, {QStringLiteral("V"), 0.1}, {QStringLiteral("D"), QDate(2025, 3, 1)}}, 3},
        {{{QStringLiteral(":A"), 2}, {QStringLiteral(":B"), 3}, {QStringLiteral("V"), QVariant()}, {QStringLiteral("D"), QVariant()}}, 2},
        {{{QStringLiteral("A"), -14}, {QStringLiteral("B"), 0}, {QStringLiteral("V"), -2}, {QStringLiteral("D"), QStringLiteral("2024-01-01")}}, 1},
    };
    for (int rodada = 0; rodada < 2; ++rodada)
        for (const CasoNom& k : nomeados) {
            SCOPED_TRACE(k.valores.first().toString().toStdString());
            conferir(sqlNom, k.valores, k.linhas);
        }
    // A value of no kind bound on the engine's handle runs through the driver.
    {
        const QVariantList valores{QVariant::fromValue(QByteArray("b")), 1, 1, QString()};
        TnLeituraGuardada l(c, sqlPos, valores);
        EXPECT_FALSE(l.Nativa());
        ASSERT_TRUE(l.Linhas().Proxima());
        EXPECT_EQ(l.Linhas().Valor(0).toInt(), 1);
    }
}

// On SQLite (PostgreSQL's driver reads one result at a time): while a kept
// SELECT is read, the same statement read again runs apart and the first
// reading goes on; a schema change drops the kept statements but not the
// rows being read; an engine's error on the first row raises and the
// statement runs again after it; a reading left before its end frees the
// table (SQLite refuses to drop a table a statement is still reading).
TEST_F(TesteTransacao, LeituraGuardadaAninhadaInterrompidaEComErro)
{
    auto& c = nDMConexao();
    if (EhPostgres()) GTEST_SKIP() << "só no SQLite";
    for (int id = 1; id <= 5; ++id) inserir(id);
    const QString sql = QStringLiteral("select ID from TST_TRANS where ID >= ? order by ID");
    const auto ids = [](TnLeituraGuardada& l) {
        QList<int> r;
        while (l.Linhas().Proxima()) r << l.Linhas().Valor(0).toInt();
        return r;
    };
    {
        TnLeituraGuardada fora(c, sql, {2});
        ASSERT_TRUE(fora.Linhas().Proxima());
        EXPECT_EQ(fora.Linhas().Valor(0).toInt(), 2);
        {
            TnLeituraGuardada dentro(c, sql, {4});
            EXPECT_FALSE(dentro.Nativa());
            EXPECT_EQ(ids(dentro), (QList<int>{4, 5}));
        }
        c.Executar(QStringLiteral("CREATE TABLE TST_TRANS_B (ID INTEGER NOT NULL)"));
        EXPECT_EQ(ids(fora), (QList<int>{3, 4, 5}));
    }
    {
        TnLeituraGuardada depois(c, sql, {5});
        EXPECT_EQ(ids(depois), QList<int>{5});
    }
    const QString sqlAbs = QStringLiteral("select abs(?) from TST_TRANS where ID = 1");
    try {
        TnLeituraGuardada l(c, sqlAbs, {std::numeric_limits<qlonglong>::min()});
        if (l.Nativa()) ADD_FAILURE() << "the overflow was not raised";
        else l.Linhas().Proxima();
    } catch (const EnDatabaseError& e) {
        EXPECT_TRUE(e.Detalhe().contains(QStringLiteral("overflow"))) << e.Detalhe().toStdString();
    }
    {
        TnLeituraGuardada l(c, sqlAbs, {-3});
        ASSERT_TRUE(l.Linhas().Proxima());
        EXPECT_EQ(l.Linhas().Valor(0).toInt(), 3);
    }
    {
        TnLeituraGuardada l(c, QStringLiteral("select ID from TST_TRANS_B union all select ID from TST_TRANS where ID > ?"), {0});
        ASSERT_TRUE(l.Linhas().Proxima());
    }
    EXPECT_NO_THROW(c.Executar(QStringLiteral("DROP TABLE TST_TRANS_B")));
}

TEST_F(TesteTransacao, MarcasNomeadasSoForaDeAspas)
{
    struct Caso {
        const char* sql;
        const char* nomeado;
        int marcas;
    };
    const Caso casos[] = {
        {"insert into T (A, B) values (?, ?)", "insert into T (A, B) values (:v0, :v1)", 2},
        {"select '?', \"A?\" from T where B = ? and C = '?''?' and D=?",
         "select '?', \"A?\" from T where B = :v0 and C = '?''?' and D=:v1", 2},
        {"select 1 from T where A like 'x?%' or B <> '' and C = ?", "select 1 from T where A like 'x?%' or B <> '' and C = :v0", 1},
        {"select 1", "select 1", 0},
        {"", "", 0},
    };
    QStringList nomes{QStringLiteral(":antigo")};
    for (const Caso& k : casos) {
        EXPECT_EQ(TnDMConexao::MarcasNomeadas(QString::fromUtf8(k.sql), nomes), QString::fromUtf8(k.nomeado)) << k.sql;
        ASSERT_EQ(nomes.size(), k.marcas) << k.sql;
        for (int i = 0; i < k.marcas; ++i) EXPECT_EQ(nomes[i], QStringLiteral(":v%1").arg(i)) << k.sql;
    }

    // Prepared once, run twice with its values bound by those names; a
    // quoted mark stays text.
    nDMConexao().Executar(QStringLiteral("insert into TST_TRANS (ID, NOME) values (21, 'a'), (22, '?')"));
    QSqlQuery q(nDMConexao().Database());
    ASSERT_TRUE(q.prepare(TnDMConexao::MarcasNomeadas(
        QStringLiteral("update TST_TRANS set NOME = ? where ID = ? and NOME <> '?'"), nomes)));
    for (const auto& [nome, id] : {std::pair{"x", 21}, std::pair{"y", 22}}) {
        q.bindValue(nomes[0], QString::fromUtf8(nome));
        q.bindValue(nomes[1], id);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    EXPECT_EQ(Valor(QStringLiteral("select NOME from TST_TRANS where ID = ?"), {21}).toString(), QStringLiteral("x"));
    EXPECT_EQ(Valor(QStringLiteral("select NOME from TST_TRANS where ID = ?"), {22}).toString(), QStringLiteral("?"));
}

TEST_F(TesteTransacao, ComandoGuardadoSoValeNaAberturaEmQueFoiPreparado)
{
    ReconectarAoFim reconectar;
    auto& c = nDMConexao();
    inserir(1);
    TnComandoGuardado guardado;
    auto contar = [&guardado](const char* sql, int de) {
        QSqlQuery& q = guardado.Executar(QString::fromLatin1(sql), {de});
        const int n = q.next() ? q.value(0).toInt() : -1;
        q.finish();
        return n;
    };
    const char* const porId = "select count(*) from TST_TRANS where ID >= ?";
    EXPECT_EQ(contar(porId, 1), 1);
    inserir(2);
    EXPECT_EQ(contar(porId, 1), 2);
    EXPECT_EQ(contar("select count(*) from TST_TRANS where ID < ?", 2), 1); // another text
    EXPECT_THROW(guardado.Executar(QStringLiteral("delete from TST_TRANS where ID = ?"), {1}), EnDatabaseError);

    // Another connection made current: its own rows.
    {
        TnDMConexao outra;
        outra.Conectar(urlDosTestes());
        EXPECT_NE(outra.Abertura(), c.Abertura());
        TnConexaoAtual atual(outra);
        recriar(QStringLiteral("TST_TRANS_B"), QStringLiteral("CREATE TABLE TST_TRANS_B (ID INTEGER NOT NULL PRIMARY KEY)"));
        nDMConexao().Executar(QStringLiteral("insert into TST_TRANS_B (ID) values (5), (6), (7)"));
        EXPECT_EQ(contar("select count(*) from TST_TRANS_B where ID >= ?", 1), 3);
        nDMConexao().Executar(QStringLiteral("DROP TABLE TST_TRANS_B"));
    }
    EXPECT_EQ(contar(porId, 1), 2);

    // The same connection closed and opened again: prepared anew.
    const quint64 antes = c.Abertura();
    c.Desconectar();
    EXPECT_EQ(c.Abertura(), 0u);
    c.Conectar(urlDosTestes());
    EXPECT_NE(c.Abertura(), antes);
    EXPECT_NE(c.Abertura(), 0u);
    recriar(QStringLiteral("TST_TRANS"), QStringLiteral("CREATE TABLE TST_TRANS (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40))"));
    for (int id : {4, 5, 6}) inserir(id);
    EXPECT_EQ(contar(porId, 1), 3);
}

TEST_F(TesteTransacao, DecimalVaiComoTextoExato)
{
    const Decimal d = Decimal::fromString(QStringLiteral("1234567.89"));
    const QVariant v = TnDMConexao::ParaBind(QVariant::fromValue(d));
    ASSERT_EQ(v.typeId(), QMetaType::QString);
    EXPECT_EQ(Decimal::fromString(v.toString()), d);

    nDMConexao().Executar(QStringLiteral("DROP TABLE IF EXISTS TST_DEC"));
    nDMConexao().Executar(QStringLiteral("CREATE TABLE TST_DEC (ID INTEGER, VALOR NUMERIC(18,2))"));
    nDMConexao().Executar(QStringLiteral("insert into TST_DEC values (?, ?)"), {1, QVariant::fromValue(d)});
    EXPECT_EQ(Contar(QStringLiteral("TST_DEC"), QStringLiteral("VALOR = ?"), {QVariant::fromValue(d)}), 1);
    if (EhPostgres()) { // exact text from NUMERIC
        EXPECT_EQ(Valor(QStringLiteral("select VALOR from TST_DEC")).toString(), QStringLiteral("1234567.89"));
    }
    nDMConexao().Executar(QStringLiteral("DROP TABLE TST_DEC"));
}

TEST_F(TesteTransacao, DataEHoraGravadasComoTextoIso)
{
    // On SQLite the text kept is the driver's ISO form with milliseconds;
    // on both engines the value comes back as it went.
    struct Caso {
        QDateTime valor;
        const char* texto;
    };
    const Caso casos[] = {
        {QDateTime(QDate(2024, 3, 5), QTime(8, 7, 9, 45)), "2024-03-05T08:07:09.045"},
        {QDateTime(QDate(987, 12, 31), QTime(23, 59, 59, 999)), "0987-12-31T23:59:59.999"},
        {QDateTime(QDate(2024, 2, 29), QTime(0, 0), Qt::UTC), "2024-02-29T00:00:00.000Z"},
        {QDateTime(QDate(2024, 1, 1), QTime(10, 0, 1, 200), Qt::OffsetFromUTC, 3 * 3600), "2024-01-01T10:00:01.200+03:00"},
    };
    auto& c = nDMConexao();
    c.Executar(QStringLiteral("DROP TABLE IF EXISTS TST_DH"));
    c.Executar(QStringLiteral("CREATE TABLE TST_DH (ID INTEGER, DH TIMESTAMP)"));
    int id = 0;
    for (const Caso& k : casos) {
        c.Executar(QStringLiteral("insert into TST_DH (ID, DH) values (?, ?)"), {++id, k.valor});
        const QVariant lido = Valor(QStringLiteral("select DH from TST_DH where ID = ?"), {id});
        if (!EhPostgres()) {
            EXPECT_EQ(lido.toString(), QString::fromLatin1(k.texto));
        }
        // Without offset the text reads back as local time.
        if (k.valor.timeSpec() == Qt::LocalTime || EhPostgres()) {
            EXPECT_EQ(lido.toDateTime().toMSecsSinceEpoch(), k.valor.toMSecsSinceEpoch()) << k.texto;
        }
    }
    c.Executar(QStringLiteral("DROP TABLE TST_DH"));
}

// ---------------------------------------------------------------- connecting

TEST(TesteConectar, ArquivoSqliteNovaConexaoFechaAnteriorEFalhaNaoMostraSenha)
{
    ReconectarAoFim reconectar;
    auto& c = nDMConexao();
    const QString pasta = PastaTemporariaTestes() + QStringLiteral("/conectar/sub");
    QDir(pasta).removeRecursively();

    c.Conectar(QStringLiteral("sqlite:") + pasta + QStringLiteral("/a.db"));   // folder created
    EXPECT_TRUE(QFile::exists(pasta + QStringLiteral("/a.db")));
    EXPECT_EQ(c.TipoBanco(), TnTipoBanco::SQLite);
    EXPECT_EQ(c.PegarTipoCon(), 0);
    QSqlQuery q = c.Executar(QStringLiteral("PRAGMA journal_mode"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString().toLower(), QStringLiteral("wal"));
    q = c.Executar(QStringLiteral("PRAGMA foreign_keys"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 0);
    q = QSqlQuery();
    c.Executar(QStringLiteral("CREATE TABLE T (A INTEGER)"));
    c.Executar(QStringLiteral("INSERT INTO T VALUES (42)"));
    const int conexoes = int(QSqlDatabase::connectionNames().size());

    c.Conectar(pasta + QStringLiteral("/a.db"));  // plain path, same file
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), conexoes);
    EXPECT_EQ(valorDe(QStringLiteral("select A from T")).toInt(), 42);

    // A server that does not answer: the message never shows the password and
    // the current connection stays.
    const QString msg = MensagemDe([&] {
        c.Conectar(QStringLiteral("postgresql://fulano:segredo123@127.0.0.1:1/banco"));
    });
    EXPECT_TRUE(msg.contains(QStringLiteral("127.0.0.1"))) << msg.toStdString();
    EXPECT_FALSE(msg.contains(QStringLiteral("segredo123"))) << msg.toStdString();
    EXPECT_TRUE(c.Conectado());
    EXPECT_EQ(valorDe(QStringLiteral("select A from T")).toInt(), 42);

    c.Conectar(QStringLiteral("sqlite::memory:"));
    EXPECT_THROW(c.Executar(QStringLiteral("select A from T")), EnDatabaseError);
    EXPECT_EQ(QSqlDatabase::connectionNames().size(), conexoes);
}

TEST(TesteConectar, UrlPadraoVemDaVariavelDeAmbiente)
{
    const QByteArray antes = qgetenv("TARVO_DATABASE");
    qputenv("TARVO_DATABASE", "postgresql://alguem@10.0.0.1:5432/base");
    EXPECT_EQ(TnDMConexao::UrlPadrao(), QStringLiteral("postgresql://alguem@10.0.0.1:5432/base"));
    if (antes.isEmpty()) qunsetenv("TARVO_DATABASE");
    else qputenv("TARVO_DATABASE", antes);
}

// ---------------------------------------------------------------- addresses

// Malformed addresses with a password inside: each is refused naming its
// problem, the password shows nowhere, nothing appears on disk and the open
// connection stays.
TEST(TesteEndereco, MalFormadoRecusadoSemSenhaENadaCriado)
{
    ReconectarAoFim reconectar;
    auto& c = nDMConexao();
    c.Conectar(urlDosTestes());
    const QString urlAntes = c.Url();

    QTemporaryDir vazio;
    ASSERT_TRUE(vazio.isValid());
    const QString dirAntes = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(vazio.path())); // a relative path would land here
    struct Caso { QString url; QString problema; };
    const QString senha = QStringLiteral("Segr3d0");
    const QList<Caso> casos{
        {QStringLiteral("postgresql:fulano:Segr3d0@servidor/banco"), QStringLiteral("\"//\"")},
        {QStringLiteral("postgres:/fulano:Segr3d0@servidor/banco"), QStringLiteral("\"//\"")},
        {QStringLiteral("mysql://fulano:Segr3d0@servidor/banco"), QStringLiteral("\"mysql\"")},
        {QStringLiteral("http://fulano:Segr3d0@servidor/banco"), QStringLiteral("\"http\"")},
        {QStringLiteral("fulano:Segr3d0@servidor/banco"), QStringLiteral("não é aceito")},
        {QStringLiteral("postgresql://fulano:Segr3d0/x@servidor/banco"), QStringLiteral("%2F")},
        {QStringLiteral("postgresql://fulano:Segr3d0?x@servidor/banco"), QStringLiteral("%3F")},
        {QStringLiteral("postgresql://fulano:Segr3d0#x@servidor/banco"), QStringLiteral("\"#\"")},
        {QStringLiteral("postgresql://fulano:Segr3d0@x@servidor/banco"), QStringLiteral("\"@\"")},
        {QStringLiteral("postgresql://fulano:Segr3d0%zz@servidor/banco"), QStringLiteral("hexadecimais")},
        {QStringLiteral("postgresql://fulano:Segr3d0@servidor:54a2/banco"), QStringLiteral("porta")},
        {QStringLiteral("postgresql://fulano:Segr3d0@servidor:99999/banco"), QStringLiteral("porta")},
        {QStringLiteral("postgresql://fulano:Segr3d0@/banco"), QStringLiteral("servidor não foi informado")},
        {QStringLiteral("postgresql://fulano:Segr3d0@serv idor/banco"), QStringLiteral("servidor é inválido")},
        {QStringLiteral("postgresql://fulano:Segr3d0@servidor"), QStringLiteral("nome do banco")},
        {QStringLiteral("postgresql://fulano:Segr3d0@servidor/"), QStringLiteral("nome do banco")},
        {QStringLiteral("postgresql://fulano:Segr3d0@servidor/banco?password=Segr3d0"), QStringLiteral("senha não vai nas opções")},
        {QStringLiteral("postgresql://fulano:Segr3d0@servidor/banco?sslmode=sempre"), QStringLiteral("sslmode \"sempre\"")},
        {QStringLiteral("postgresql://fulano:Segr3d0@servidor/banco?connect_timeout=dez"), QStringLiteral("connect_timeout")},
        {QStringLiteral("postgresql://fulano:Segr3d0@servidor/banco?opcao=1"), QStringLiteral("\"opcao\"")},
        {QStringLiteral("postgresql://fulano:Segr3d0@servidor/banco?application_name=a%3Bb"), QStringLiteral("\";\"")},
        {QStringLiteral("sqlite://fulano:Segr3d0@servidor/banco.db"), QStringLiteral("absoluto")},
        {QStringLiteral("sqlite:dados/Segr3d0.db"), QStringLiteral("absoluto")},
        {QStringLiteral("dados/Segr3d0.db"), QStringLiteral("absoluto")},
        {vazio.path() + QStringLiteral("/postgresql://fulano:Segr3d0@servidor/banco"), QStringLiteral("parece um endereço")},
        {QStringLiteral("sqlite:"), QStringLiteral("não foi informado")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.url.toStdString());
        QString msg;
        try {
            c.Conectar(caso.url);
            msg = QStringLiteral("<conectou>");
        } catch (const EnDatabaseError& e) {
            msg = e.Message();
        }
        EXPECT_TRUE(msg.startsWith(QStringLiteral("Endereço do banco de dados inválido: "))) << msg.toStdString();
        EXPECT_TRUE(msg.contains(caso.problema)) << msg.toStdString();
        EXPECT_FALSE(msg.contains(senha)) << msg.toStdString();
        EXPECT_TRUE(c.Conectado());
        EXPECT_EQ(c.Url(), urlAntes);
    }
    EXPECT_EQ(QDir(vazio.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
    QDir::setCurrent(dirAntes);
}

TEST(TesteEndereco, PartesDecodificadasEUrlSemSenha)
{
    const TnEnderecoBanco e = TnDMConexao::InterpretarEndereco(QStringLiteral(
        "postgresql://fulano:Segr3d0%2F%23%3F%40%3Ax@servidor.local:6543/banco%20x"
        "?sslmode=require&connect_timeout=5&application_name=Caixa%20d%27Oeste&sslrootcert=%2Fetc%2Fca.pem"));
    EXPECT_EQ(e.Tipo, TnTipoBanco::PostgreSQL);
    EXPECT_EQ(e.Usuario, QStringLiteral("fulano"));
    EXPECT_EQ(e.Senha, QStringLiteral("Segr3d0/#?@:x"));
    EXPECT_EQ(e.Servidor, QStringLiteral("servidor.local"));
    EXPECT_EQ(e.Porta, 6543);
    EXPECT_EQ(e.Banco, QStringLiteral("banco x"));
    EXPECT_EQ(e.SemSenha, QStringLiteral("postgresql://fulano@servidor.local:6543/banco%20x"
                                         "?sslmode=require&connect_timeout=5&application_name=Caixa%20d%27Oeste"
                                         "&sslrootcert=%2Fetc%2Fca.pem"));
    EXPECT_EQ(e.OpcoesDriver(), QStringLiteral("sslmode='require';connect_timeout='5';"
                                               "application_name='Caixa d\\'Oeste';sslrootcert='/etc/ca.pem'"));

    struct Caso { QString url; QString usuario, senha, servidor; int porta; QString banco; };
    const QList<Caso> casos{
        {QStringLiteral("postgres://fulano@[::1]/base"), QStringLiteral("fulano"), QString(), QStringLiteral("::1"), 5432, QStringLiteral("base")},
        {QStringLiteral("postgresql://fulano:a:b@10.0.0.1:5433/base"), QStringLiteral("fulano"), QStringLiteral("a:b"), QStringLiteral("10.0.0.1"), 5433, QStringLiteral("base")},
        {QStringLiteral("POSTGRESQL://servidor/base"), QString(), QString(), QStringLiteral("servidor"), 5432, QStringLiteral("base")},
        {QStringLiteral("postgresql://fulano:@%2Fvar%2Frun%2Fpostgresql/base"), QStringLiteral("fulano"), QString(), QStringLiteral("/var/run/postgresql"), 5432, QStringLiteral("base")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.url.toStdString());
        const TnEnderecoBanco p = TnDMConexao::InterpretarEndereco(c.url);
        EXPECT_EQ(p.Tipo, TnTipoBanco::PostgreSQL);
        EXPECT_EQ(p.Usuario, c.usuario);
        EXPECT_EQ(p.Senha, c.senha);
        EXPECT_EQ(p.Servidor, c.servidor);
        EXPECT_EQ(p.Porta, c.porta);
        EXPECT_EQ(p.Banco, c.banco);
        EXPECT_TRUE(p.OpcoesDriver().isEmpty());
    }

    // The program's own default form, with or without "//", and a plain path.
    for (const char* url : {"sqlite:/tmp/tarvo/a.db", "sqlite:///tmp/tarvo/a.db", "/tmp/tarvo/a.db", "SQLITE:/tmp/tarvo//a.db"}) {
        const TnEnderecoBanco p = TnDMConexao::InterpretarEndereco(QString::fromUtf8(url));
        EXPECT_EQ(p.Tipo, TnTipoBanco::SQLite) << url;
        EXPECT_EQ(p.Arquivo, QStringLiteral("/tmp/tarvo/a.db")) << url;
    }
    EXPECT_EQ(TnDMConexao::InterpretarEndereco(QStringLiteral("sqlite::memory:")).Arquivo, QStringLiteral(":memory:"));
}

// Options of the address reach the server.
TEST(TesteEndereco, OpcoesChegamAoServidor)
{
    if (UrlBancoTestes().isEmpty()) GTEST_SKIP() << "só no PostgreSQL";
    ReconectarAoFim reconectar;
    auto& c = nDMConexao();
    c.Conectar(UrlBancoTestes() + QStringLiteral("?application_name=tarvo%20teste&connect_timeout=7&sslmode=disable"));
    EXPECT_EQ(valorDe(QStringLiteral("select current_setting('application_name')")).toString(), QStringLiteral("tarvo teste"));
    EXPECT_TRUE(c.Url().endsWith(QStringLiteral("?application_name=tarvo%20teste&connect_timeout=7&sslmode=disable")));

    // The test server has no TLS: a connection that demands it fails clearly
    // and the open one stays.
    const QString msg = MensagemDe([&] { c.Conectar(UrlBancoTestes() + QStringLiteral("?sslmode=require")); });
    EXPECT_TRUE(msg.contains(QStringLiteral("não aceita conexões cifradas (TLS)"))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("sslmode"))) << msg.toStdString();
    EXPECT_EQ(valorDe(QStringLiteral("select current_setting('application_name')")).toString(), QStringLiteral("tarvo teste"));
}

// A desktop that falls silent (a power cut, its network gone) is probed by
// the server after a minute and given up after six unanswered probes ten
// seconds apart: its session ends and the locks it held are given back.
TEST(TesteConectar, ServidorSondaODesktopCalado)
{
    if (UrlBancoTestes().isEmpty()) GTEST_SKIP() << "só no PostgreSQL";
    ReconectarAoFim reconectar;
    nDMConexao().Conectar(UrlBancoTestes());
    EXPECT_EQ(valorDe(QStringLiteral("select setting from pg_settings where name = 'tcp_keepalives_idle'")).toString(),
              QStringLiteral("60"));
    EXPECT_EQ(valorDe(QStringLiteral("select setting from pg_settings where name = 'tcp_keepalives_interval'")).toString(),
              QStringLiteral("10"));
    EXPECT_EQ(valorDe(QStringLiteral("select setting from pg_settings where name = 'tcp_keepalives_count'")).toString(),
              QStringLiteral("6"));
}

// A role that must give its password (scripts/test creates it): the password
// percent-encoded in the address, in PGPASSWORD or in the password file.
TEST(TesteEndereco, SenhaCodificadaAmbienteOuArquivoDeSenhas)
{
    if (UrlBancoTestes().isEmpty()) GTEST_SKIP() << "só no PostgreSQL";
    const QString papel = QStringLiteral("tarvo_senha");
    const QString senha = QStringLiteral("Segr3d0/#?@:x");
    {
        nDMConexao().Conectar(UrlBancoTestes());
        if (valorDe(QStringLiteral("select count(*) from pg_roles where rolname = 'tarvo_senha'")).toInt() == 0)
            GTEST_SKIP() << "o servidor dos testes não tem o papel tarvo_senha";
    }
    ReconectarAoFim reconectar;
    auto& c = nDMConexao();
    const TnEnderecoBanco t = TnDMConexao::InterpretarEndereco(UrlBancoTestes());
    auto url = [&](const QString& senhaCodificada) {
        return QStringLiteral("postgresql://%1%2@%3:%4/%5")
            .arg(papel, senhaCodificada, t.Servidor, QString::number(t.Porta), t.Banco);
    };
    const QString semSenha = url(QString());
    const QString comSenha = url(QStringLiteral(":Segr3d0%2F%23%3F%40%3Ax"));

    struct Ambiente {
        const char* nome;
        QByteArray antes;
        explicit Ambiente(const char* n) : nome(n), antes(qgetenv(n)) {}
        ~Ambiente() { if (antes.isNull()) qunsetenv(nome); else qputenv(nome, antes); }
    };
    Ambiente pgpassword("PGPASSWORD"), pgpassfile("PGPASSFILE");
    QTemporaryDir pasta;
    const QString arquivoSenhas = pasta.filePath(QStringLiteral("pgpass"));
    qunsetenv("PGPASSWORD");
    qputenv("PGPASSFILE", QFile::encodeName(pasta.filePath(QStringLiteral("nao_existe"))));

    c.Conectar(comSenha);
    EXPECT_EQ(valorDe(QStringLiteral("select current_user")).toString(), papel);
    EXPECT_EQ(c.Url(), semSenha);

    // a wrong password: refused, and neither password shows
    QString msg = MensagemDe([&] { c.Conectar(url(QStringLiteral(":Outra%2Fsenha"))); });
    EXPECT_TRUE(msg.contains(QStringLiteral("Não foi possível conectar"))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(semSenha)) << msg.toStdString();
    EXPECT_FALSE(msg.contains(QStringLiteral("Outra"))) << msg.toStdString();
    EXPECT_FALSE(msg.contains(QStringLiteral("Segr3d0"))) << msg.toStdString();
    // no password anywhere: refused ("...:@..." is no password either)
    EXPECT_THROW(c.Conectar(semSenha), EnDatabaseError);
    EXPECT_THROW(c.Conectar(url(QStringLiteral(":"))), EnDatabaseError);

    qputenv("PGPASSWORD", senha.toUtf8());
    c.Conectar(semSenha);
    EXPECT_EQ(valorDe(QStringLiteral("select current_user")).toString(), papel);
    c.Conectar(url(QStringLiteral(":")));
    EXPECT_EQ(valorDe(QStringLiteral("select current_user")).toString(), papel);
    qunsetenv("PGPASSWORD");

    QFile f(arquivoSenhas);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QString escapada = senha;
    escapada.replace(u'\\', QStringLiteral("\\\\")).replace(u':', QStringLiteral("\\:"));
    f.write(QStringLiteral("%1:%2:*:%3:%4\n").arg(t.Servidor).arg(t.Porta).arg(papel, escapada).toUtf8());
    f.close();
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qputenv("PGPASSFILE", QFile::encodeName(arquivoSenhas));
    c.Conectar(semSenha);
    EXPECT_EQ(valorDe(QStringLiteral("select current_user")).toString(), papel);
    EXPECT_EQ(c.Url(), semSenha);
}

// ------------------------------------------------- selection and report data

class TesteSelecao : public TnTesteBanco {};

TEST_F(TesteSelecao, SelecaoEVariaveisIgnoramMaiusculas)
{
    TnSelecao& s = nDMConexao().Selecao();
    s.SetParam(QStringLiteral("DataMovFin_MAIORIGUAL"), QDate(2024, 3, 1));
    s.SetParam(QStringLiteral("CodigoEscrit"), 12);
    s.SetParam(QStringLiteral("CODIGOESCRIT"), 15);       // the same parameter
    EXPECT_EQ(s.GetParams().size(), 2);
    EXPECT_EQ(s.ParamByName(QStringLiteral("datamovfin_maiorigual")).AsDate(), QDate(2024, 3, 1));
    EXPECT_EQ(s.ParamByName(QStringLiteral("codigoescrit")).AsInteger(), 15);
    EXPECT_EQ(s.FindParam(QStringLiteral("NaoExiste")), nullptr);
    EXPECT_THROW(s.ParamByName(QStringLiteral("NaoExiste")), EnParamNaoEncontrado);
    const QString msg = MensagemDe([&] { s.ParamByName(QStringLiteral("NaoExiste")); });
    EXPECT_TRUE(msg.contains(QStringLiteral("NaoExiste")));
    s.Remover(QStringLiteral("codigoEscrit"));
    EXPECT_EQ(s.FindParam(QStringLiteral("CodigoEscrit")), nullptr);

    auto& dm = nDMDBXDataModel();
    dm.SetExternalVar(QStringLiteral("pCodigoEscrit"), QStringLiteral("12"));
    dm.SetExternalVar(QStringLiteral("PCODIGOESCRIT"), QStringLiteral("13"));
    EXPECT_EQ(dm.ExternalVar(QStringLiteral("pcodigoescrit")).toString(), QStringLiteral("13"));
    EXPECT_EQ(dm.Nomes(), QStringList{QStringLiteral("pCodigoEscrit")});
    EXPECT_FALSE(dm.ExternalVar(QStringLiteral("gCodigoEscritAtiva")).isValid());
    EXPECT_FALSE(dm.Existe(QStringLiteral("gCodigoEscritAtiva")));
}

// ------------------------------------------------------------ schema manager

TEST(TesteSchema, ComandosSeparadosNoFimDaLinhaSemComentarios)
{
    const QString texto = QStringLiteral(
        "-- cabeçalho; com ponto e vírgula;\n"
        "CREATE TABLE A (\n"
        "  ID INTEGER, -- chave;\n"
        "  DADOS BLOB,\n"
        "  TXT VARCHAR(10) DEFAULT 'x;\n"
        "BLOB -- ;'\n"
        ");\n"
        "\n"
        "INSERT INTO A (ID) VALUES (1); \r\n"
        "UPDATE A SET TXT = 'a;b' WHERE ID = 1;INSERT INTO A (ID) VALUES (2)\n"
        "  ;\n"
        "DROP TABLE B");
    const QString criar = QStringLiteral("CREATE TABLE A (\n  ID INTEGER, \n  DADOS %1,\n"
                                         "  TXT VARCHAR(10) DEFAULT 'x;\nBLOB -- ;'\n)");
    const QStringList esperado{
        criar.arg(QStringLiteral("BLOB")),
        QStringLiteral("INSERT INTO A (ID) VALUES (1)"),
        QStringLiteral("UPDATE A SET TXT = 'a;b' WHERE ID = 1;INSERT INTO A (ID) VALUES (2)"),
        QStringLiteral("DROP TABLE B"),
    };
    EXPECT_EQ(TnSchema::Comandos(texto, TnTipoBanco::SQLite), esperado);
    QStringList pg = esperado;
    pg[0] = criar.arg(QStringLiteral("BYTEA"));
    EXPECT_EQ(TnSchema::Comandos(texto, TnTipoBanco::PostgreSQL), pg);
}

// A step that takes a registration's digits with PostgreSQL's regexp_replace
// runs on SQLite with the engine's substr() alone: the call and the
// '[^1-9]' form rewritten, a literal that only reads like one left
// as it is; the result runs on a connection that registers no function and
// gives the digits.
TEST(TesteSchema, DigitosDeRegexpReplaceNoSQLiteSemFuncao)
{
    const QString texto = QStringLiteral(
        "SELECT regexp_replace(coalesce(T.A, ''), '[^0-9]', '', 'g'), regexp_replace(T.A, '[^1-9]', '', 'g'), "
        "'regexp_replace(x, ''[^0-9]'', '''', ''g'')', regexp_replace(T.A, '[a-z]', '', 'g') FROM T");
    const QStringList pg = TnSchema::Comandos(texto, TnTipoBanco::PostgreSQL);
    EXPECT_EQ(pg, QStringList{texto});
    const QStringList sqlite = TnSchema::Comandos(texto, TnTipoBanco::SQLite);
    ASSERT_EQ(sqlite.size(), 1);
    const QString esperado =
        QStringLiteral("SELECT (%1), (%2), 'regexp_replace(x, ''[^0-9]'', '''', ''g'')', regexp_replace(T.A, '[a-z]', '', 'g') FROM T")
            .arg(TnSQLTexto::DigitosSQL(QStringLiteral("coalesce(T.A, '')")),
                 TnSQLTexto::DigitosSQL(QStringLiteral("T.A"), true));
    EXPECT_EQ(sqlite.first(), esperado);

    const QString nome = QStringLiteral("schema_sem_funcoes");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("create table T (A varchar(40))")));
        ASSERT_TRUE(q.exec(QStringLiteral("insert into T values ('N. 10.203/0-4\t')")));
        const QString sem = TnSchema::Comandos(QStringLiteral("select regexp_replace(coalesce(T.A, ''), '[^0-9]', '', 'g'), "
                                                              "regexp_replace(T.A, '[^1-9]', '', 'g') from T"),
                                               TnTipoBanco::SQLite)
                                .first();
        ASSERT_TRUE(q.exec(sem)) << q.lastError().text().toStdString();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("1020304"));
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("1234"));
    }
    QSqlDatabase::removeDatabase(nome);
}

class TesteSchemaPasta : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        limpar();
        m_pasta = PastaTemporariaTestes() + QStringLiteral("/schema_") +
                  QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
        QDir(m_pasta).removeRecursively();
        QDir().mkpath(m_pasta);
    }
    void TearDown() override
    {
        TnTesteBanco::TearDown();
        limpar();
    }
    // The tables and version rows of these tests (kept between runs on a server).
    static void limpar()
    {
        auto& c = nDMConexao();
        for (const char* t : {"TST_SCH_A", "TST_SCH_B", "TST_SCH_C"})
            c.Executar(QStringLiteral("DROP TABLE IF EXISTS %1").arg(QString::fromUtf8(t)));
        c.Executar(QStringLiteral("delete from SCHEMA_VERSAO where BIBLIOTECA like ? or ARQUIVO like ?"),
                   {QStringLiteral("tst_h3_%"), QStringLiteral("tst_h3_%")});
    }
    // A file of a library's folder; `ordem` writes the library's place.
    void escrever(const QString& biblioteca, const QString& nome, const QString& texto)
    {
        QDir().mkpath(m_pasta + u'/' + biblioteca);
        QFile f(m_pasta + u'/' + biblioteca + u'/' + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
    }
    // "library/file" of the version rows of these tests, ordered.
    static QStringList versoes()
    {
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select BIBLIOTECA, ARQUIVO from SCHEMA_VERSAO where BIBLIOTECA like ? or ARQUIVO like ? "
                           "order by BIBLIOTECA, ARQUIVO"),
            {QStringLiteral("tst_h3_%"), QStringLiteral("tst_h3_%")});
        while (q.next()) r << q.value(0).toString() + u'/' + q.value(1).toString();
        return r;
    }
    QString m_pasta;
};

TEST_F(TesteSchemaPasta, CadaBibliotecaEmSuaOrdemUmaVezSo)
{
    // "tst_h3_zeta" comes first by its place, not by its name; its second
    // file, written out of order, uses the table of its first; the other
    // library uses both and numbers its file 001 as well.
    escrever(QStringLiteral("tst_h3_zeta"), QStringLiteral("ORDEM"), QStringLiteral("0\n"));
    escrever(QStringLiteral("tst_h3_zeta"), QStringLiteral("002_b.sql"),
             QStringLiteral("CREATE TABLE TST_SCH_B (ID INTEGER NOT NULL PRIMARY KEY);\n"
                            "INSERT INTO TST_SCH_B SELECT ID FROM TST_SCH_A;\n"));
    escrever(QStringLiteral("tst_h3_zeta"), QStringLiteral("001_a.sql"),
             QStringLiteral("-- tabela de teste\nCREATE TABLE TST_SCH_A (\n  ID INTEGER NOT NULL PRIMARY KEY,\n"
                            "  DADOS BLOB\n);\nINSERT INTO TST_SCH_A (ID) VALUES (7);\n"));
    escrever(QStringLiteral("tst_h3_zeta"), QStringLiteral("leiame.txt"), QStringLiteral("não é SQL"));
    escrever(QStringLiteral("tst_h3_alfa"), QStringLiteral("ORDEM"), QStringLiteral("1\n"));
    escrever(QStringLiteral("tst_h3_alfa"), QStringLiteral("001_a.sql"),
             QStringLiteral("CREATE TABLE TST_SCH_C (ID INTEGER NOT NULL PRIMARY KEY);\n"
                            "INSERT INTO TST_SCH_C SELECT A.ID + B.ID FROM TST_SCH_A A, TST_SCH_B B;\n"));

    auto& c = nDMConexao();
    EXPECT_EQ(TnSchema::Bibliotecas(m_pasta), (QStringList{QStringLiteral("tst_h3_zeta"), QStringLiteral("tst_h3_alfa")}));
    const QStringList esperado{QStringLiteral("tst_h3_zeta/001_a.sql"), QStringLiteral("tst_h3_zeta/002_b.sql"),
                               QStringLiteral("tst_h3_alfa/001_a.sql")};
    EXPECT_EQ(c.AtualizarSchema(m_pasta), esperado);
    EXPECT_EQ(versoes(), (QStringList{QStringLiteral("tst_h3_alfa/001_a.sql"), QStringLiteral("tst_h3_zeta/001_a.sql"),
                                      QStringLiteral("tst_h3_zeta/002_b.sql")}));
    EXPECT_EQ(Valor(QStringLiteral("select ID from TST_SCH_B")).toInt(), 7);
    EXPECT_EQ(Valor(QStringLiteral("select ID from TST_SCH_C")).toInt(), 14);
    c.Executar(QStringLiteral("update TST_SCH_A set DADOS = ?"), {QByteArray("\x00\x01\xff", 3)});
    EXPECT_EQ(Valor(QStringLiteral("select DADOS from TST_SCH_A")).toByteArray(), QByteArray("\x00\x01\xff", 3));

    // Second run: nothing applied, nothing duplicated.
    EXPECT_TRUE(c.AtualizarSchema(m_pasta).isEmpty());
    EXPECT_EQ(Contar(QStringLiteral("TST_SCH_B")), 1);
    EXPECT_EQ(versoes().size(), 3);
    // The compiled-in schema was applied by the fixture: nothing left to do.
    EXPECT_TRUE(c.AtualizarSchema().isEmpty());
    EXPECT_FALSE(c.InTransaction());
}

// Applied up to a file, the database is as a version that ended there left
// it: the files after it wait for the next update; a file no library holds
// is refused before anything is applied.
TEST_F(TesteSchemaPasta, AteUmArquivoOsSeguintesEsperam)
{
    escrever(QStringLiteral("tst_h3_lib"), QStringLiteral("001_a.sql"), QStringLiteral("CREATE TABLE TST_SCH_A (ID INTEGER);\n"));
    escrever(QStringLiteral("tst_h3_lib"), QStringLiteral("002_b.sql"), QStringLiteral("CREATE TABLE TST_SCH_B (ID INTEGER);\n"));
    escrever(QStringLiteral("tst_h3_lib"), QStringLiteral("003_c.sql"), QStringLiteral("CREATE TABLE TST_SCH_C (ID INTEGER);\n"));
    auto& c = nDMConexao();
    EXPECT_THROW(TnSchema::Aplicar(c, m_pasta, true, QStringLiteral("tst_h3_lib/009")), EnException);
    EXPECT_TRUE(versoes().isEmpty());
    EXPECT_EQ(TnSchema::Aplicar(c, m_pasta, true, QStringLiteral("tst_h3_lib/002")),
              (QStringList{QStringLiteral("tst_h3_lib/001_a.sql"), QStringLiteral("tst_h3_lib/002_b.sql")}));
    EXPECT_THROW(Contar(QStringLiteral("TST_SCH_C")), EnDatabaseError);
    EXPECT_EQ(c.AtualizarSchema(m_pasta), QStringList{QStringLiteral("tst_h3_lib/003_c.sql")});
    EXPECT_EQ(Contar(QStringLiteral("TST_SCH_C")), 0);
}

// A file that takes the place of an earlier one ("-- in place of:") runs
// where that one would on a database that has not taken it, and both are
// recorded; a database that took the earlier file records the later one
// without running it; the later file never runs twice.
TEST_F(TesteSchemaPasta, ArquivoEmLugarDeOutroSoOndeEsteNaoRodou)
{
    const QString lib = QStringLiteral("tst_h3_lib");
    auto& c = nDMConexao();
    auto ids = [this](const char* tabela) {
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select ID from %1 order by ID").arg(QLatin1String(tabela)));
        while (q.next()) r << q.value(0).toString();
        return r.join(u',');
    };
    auto rotulos = [&lib](std::initializer_list<const char*> nomes) {
        QStringList r;
        for (const char* n : nomes) r << lib + u'/' + QLatin1String(n);
        return r;
    };
    const QString lugar = QStringLiteral("-- in place of: 002_b.sql\n-- the same work, done otherwise\n"
                                         "INSERT INTO TST_SCH_A (ID) VALUES (4);\n");
    escrever(lib, QStringLiteral("001_a.sql"), QStringLiteral("CREATE TABLE TST_SCH_A (ID INTEGER);\n"));
    escrever(lib, QStringLiteral("002_b.sql"), QStringLiteral("INSERT INTO TST_SCH_A (ID) VALUES (2);\n"));
    // what 003 copies tells whether 004 ran before it
    escrever(lib, QStringLiteral("003_c.sql"),
             QStringLiteral("CREATE TABLE TST_SCH_B (ID INTEGER);\nINSERT INTO TST_SCH_B SELECT ID FROM TST_SCH_A;\n"));

    // A database that took 002 before 004 existed: 004 recorded, not run.
    EXPECT_EQ(c.AtualizarSchema(m_pasta), rotulos({"001_a.sql", "002_b.sql", "003_c.sql"}));
    escrever(lib, QStringLiteral("004_d.sql"), lugar);
    EXPECT_TRUE(c.AtualizarSchema(m_pasta).isEmpty());
    EXPECT_EQ(ids("TST_SCH_A"), QStringLiteral("2"));
    EXPECT_EQ(versoes(), rotulos({"001_a.sql", "002_b.sql", "003_c.sql", "004_d.sql"}));
    EXPECT_TRUE(c.AtualizarSchema(m_pasta).isEmpty());
    EXPECT_EQ(ids("TST_SCH_A"), QStringLiteral("2"));

    // A database that has not taken 002: 004 runs in its place (up to 002
    // as well), once, before 003; 002 never runs.
    limpar();
    EXPECT_EQ(TnSchema::Aplicar(c, m_pasta, true, lib + QStringLiteral("/002")), rotulos({"001_a.sql", "004_d.sql"}));
    EXPECT_EQ(versoes(), rotulos({"001_a.sql", "002_b.sql", "004_d.sql"}));
    EXPECT_EQ(c.AtualizarSchema(m_pasta), rotulos({"003_c.sql"}));
    EXPECT_EQ(ids("TST_SCH_A"), QStringLiteral("4"));
    EXPECT_EQ(ids("TST_SCH_B"), QStringLiteral("4"));
    EXPECT_EQ(versoes(), rotulos({"001_a.sql", "002_b.sql", "003_c.sql", "004_d.sql"}));
    EXPECT_TRUE(c.AtualizarSchema(m_pasta).isEmpty());
    EXPECT_EQ(ids("TST_SCH_A"), QStringLiteral("4"));

    // A file failing in the other's place is named and leaves neither recorded.
    limpar();
    escrever(lib, QStringLiteral("004_d.sql"), QStringLiteral("-- in place of: 002_b.sql\nINSERT INTO TST_SCH_NAO_EXISTE (ID) VALUES (1);\n"));
    const QString msg = MensagemDe([&] { c.AtualizarSchema(m_pasta); });
    EXPECT_TRUE(msg.contains(lib + QStringLiteral("/004_d.sql"))) << msg.toStdString();
    EXPECT_EQ(versoes(), rotulos({"001_a.sql"}));

    // Only an earlier file of the library may be replaced, by one file.
    for (const char* alvo : {"005_e.sql", "004_d.sql", "009_nao_existe.sql"}) {
        SCOPED_TRACE(alvo);
        limpar();
        escrever(lib, QStringLiteral("004_d.sql"), QStringLiteral("-- in place of: %1\n").arg(QLatin1String(alvo)));
        escrever(lib, QStringLiteral("005_e.sql"), QStringLiteral("SELECT 1;\n"));
        const QString recusa = MensagemDe([&] { c.AtualizarSchema(m_pasta); });
        EXPECT_TRUE(recusa.contains(lib + QStringLiteral("/004_d.sql"))) << recusa.toStdString();
        EXPECT_TRUE(versoes().isEmpty());
    }
    limpar();
    escrever(lib, QStringLiteral("004_d.sql"), lugar);
    escrever(lib, QStringLiteral("005_e.sql"), QStringLiteral("-- in place of: 002_b.sql\n"));
    const QString dois = MensagemDe([&] { c.AtualizarSchema(m_pasta); });
    EXPECT_TRUE(dois.contains(lib + QStringLiteral("/005_e.sql"))) << dois.toStdString();
    EXPECT_TRUE(versoes().isEmpty());
}

TEST_F(TesteSchemaPasta, ArquivoComErroDesfeitoENomeado)
{
    escrever(QStringLiteral("tst_h3_lib"), QStringLiteral("001_ok.sql"), QStringLiteral("CREATE TABLE TST_SCH_A (ID INTEGER);\n"));
    escrever(QStringLiteral("tst_h3_lib"), QStringLiteral("002_ruim.sql"),
             QStringLiteral("CREATE TABLE TST_SCH_C (ID INTEGER);\n"
                            "INSERT INTO TST_SCH_NAO_EXISTE (ID) VALUES (1);\n"));
    auto& c = nDMConexao();
    const QString msg = MensagemDe([&] { c.AtualizarSchema(m_pasta); });
    EXPECT_TRUE(msg.contains(QStringLiteral("tst_h3_lib/002_ruim.sql"))) << msg.toStdString();
    EXPECT_TRUE(msg.contains(QStringLiteral("INSERT INTO TST_SCH_NAO_EXISTE (ID) VALUES (1)"))) << msg.toStdString();
    EXPECT_FALSE(c.InTransaction());
    EXPECT_EQ(versoes(), QStringList{QStringLiteral("tst_h3_lib/001_ok.sql")});
    EXPECT_EQ(Contar(QStringLiteral("TST_SCH_A")), 0);
    EXPECT_THROW(Contar(QStringLiteral("TST_SCH_C")), EnDatabaseError);   // rolled back with its file

    EXPECT_THROW(c.AtualizarSchema(m_pasta + QStringLiteral("/nao_existe")), EnException);
}

// The compiled-in schema of this binary is the suite's (":/schema/suite/").
TEST_F(TesteSchemaPasta, VersaoDePastaUnicaConvertidaSemReaplicar)
{
    auto& c = nDMConexao();
    // The suite's schema files, as compiled in.
    const QStringList suite = QDir(QStringLiteral(":/schema/suite")).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
    ASSERT_TRUE(suite.contains(QStringLiteral("001_suite.sql")));
    auto linhas = [&] {
        QStringList r;
        QSqlQuery q = c.Executar(QStringLiteral("select BIBLIOTECA, ARQUIVO from SCHEMA_VERSAO order by BIBLIOTECA, ARQUIVO"));
        while (q.next()) r << q.value(0).toString() + u'/' + q.value(1).toString();
        return r;
    };
    QStringList daSuite;
    for (const QString& a : suite) daSuite << QStringLiteral("suite/") + a;
    // A fresh database holds the suite's files under the suite.
    EXPECT_EQ(linhas(), daSuite);

    // The table as the single schema folder left it: file names only, and
    // a file no library holds now.
    c.Executar(QStringLiteral("DROP TABLE SCHEMA_VERSAO"));
    c.Executar(QStringLiteral("CREATE TABLE SCHEMA_VERSAO (ARQUIVO VARCHAR(200) NOT NULL PRIMARY KEY, APLICADO TIMESTAMP)"));
    for (const QString& a : suite + QStringList{QStringLiteral("tst_h3_antigo.sql")})
        c.Executar(QStringLiteral("insert into SCHEMA_VERSAO (ARQUIVO, APLICADO) values (?, ?)"),
                   {a, QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))});

    // Applying again runs no file (its tables exist: a second run would fail).
    EXPECT_EQ(c.AtualizarSchema(), QStringList());
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("/tst_h3_antigo.sql")} + daSuite);
    EXPECT_TRUE(c.AtualizarSchema().isEmpty());
    // The key is the library and the file: another library may use the name.
    EXPECT_NO_THROW(c.Executar(QStringLiteral("insert into SCHEMA_VERSAO (BIBLIOTECA, ARQUIVO) values (?, ?)"),
                               {QStringLiteral("tst_h3_outra"), suite[0]}));
    EXPECT_THROW(c.Executar(QStringLiteral("insert into SCHEMA_VERSAO (BIBLIOTECA, ARQUIVO) values (?, ?)"),
                            {QStringLiteral("suite"), suite[0]}),
                 EnDatabaseError);
    c.Executar(QStringLiteral("delete from SCHEMA_VERSAO where BIBLIOTECA = ?"), {QStringLiteral("tst_h3_outra")});
}

// ---------------------------------------------------------------- dictionary

TEST(TesteDicionario, EntradasPorNomeSemMaiusculas)
{
    const TnEntradaDicionario* simNao = Dicionario(QStringLiteral("DicSimNao"));
    ASSERT_NE(simNao, nullptr);
    EXPECT_EQ(simNao->NomesValores, (QStringList{QStringLiteral("Sim=1"), QStringLiteral("Não=0")}));
    EXPECT_EQ(Dicionario(QStringLiteral("TST_NAO_EXISTE")), nullptr);
    // The application's columns are not the framework's: the suite
    // registers their entries when it loads, and this binary does not load it.
    for (const char* nome : {"CODIGOESCRIT", "CODIGOCLIENTE", "CODIGOCAIXACONTA"})
        EXPECT_EQ(Dicionario(QString::fromLatin1(nome)), nullptr) << nome;

    TnEntradaDicionario e;
    e.Nome = QStringLiteral("TST_H3_Entrada");
    e.Caption = QStringLiteral("Primeira");
    RegistrarDicionario(e);
    const TnEntradaDicionario* p = Dicionario(QStringLiteral("tst_h3_entrada"));
    ASSERT_NE(p, nullptr);
    e.Caption = QStringLiteral("Segunda");
    RegistrarDicionario(e);
    EXPECT_EQ(Dicionario(QStringLiteral("TST_H3_ENTRADA")), p);   // same entry, updated
    EXPECT_EQ(p->Caption, QStringLiteral("Segunda"));
}


// A connection that fails says why in Portuguese; the driver's own text (in
// English) goes to the exception's Detalhe, for the log only.
TEST(TesteConectar, FalhaDeConexaoEmPortuguesComOTextoDoDriverNoDetalhe)
{
    ReconectarAoFim reconectar;
    auto& c = nDMConexao();
    const QString pasta = PastaTemporariaTestes() + QStringLiteral("/falha_conexao");
    QDir(pasta).removeRecursively();
    QDir().mkpath(pasta);
    // a file that is no database
    QFile lixo(pasta + QStringLiteral("/lixo.db"));
    ASSERT_TRUE(lixo.open(QIODevice::WriteOnly));
    lixo.write(QByteArray(4096, 'x'));
    lixo.close();
    // a folder where the file should be
    QDir().mkpath(pasta + QStringLiteral("/pasta.db"));
    struct Caso { QString url; const char* motivo; };
    const Caso casos[] = {
        {QStringLiteral("postgresql://fulano:segredo123@127.0.0.1:1/banco"), "o servidor não respondeu"},
        {QStringLiteral("sqlite:") + pasta + QStringLiteral("/lixo.db"), "não é um banco de dados do programa"},
        {QStringLiteral("sqlite:") + pasta + QStringLiteral("/pasta.db"), "o arquivo não pôde ser aberto"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.url.toStdString());
        try {
            c.Conectar(caso.url);
            ADD_FAILURE() << "conectou";
        } catch (const EnDatabaseError& e) {
            const QString msg = e.Message();
            EXPECT_TRUE(msg.contains(QString::fromUtf8(caso.motivo))) << msg.toStdString();
            EXPECT_FALSE(e.Detalhe().isEmpty());
            // nothing of the driver's English reaches the user (the reason
            // follows the address)
            const QString motivo = msg.mid(msg.lastIndexOf(QStringLiteral(": ")));
            for (const char* ingles : {"connect", "server", "file", "database", "unable", "refused", "error"})
                EXPECT_FALSE(motivo.contains(QLatin1String(ingles), Qt::CaseInsensitive)) << ingles << ": " << msg.toStdString();
            EXPECT_FALSE(msg.contains(QStringLiteral("segredo123")));
        }
    }
}

// Statements kept by their text: what each run reads is the database's of
// that moment, whatever happened to the connection and the schema between
// runs, and a reader further up is never disturbed.
TEST_F(TesteTransacao, ComandoGuardadoPorTextoSegueConexaoSchemaETransacao)
{
    ReconectarAoFim reconectar;
    auto& c = nDMConexao();
    const QString todos = QStringLiteral("select * from TST_TRANS where ID >= ? order by ID");
    // Columns and ids of the rows, read through the kept statement.
    auto ler = [&](const QString& sql = QString()) {
        QSqlQuery q = c.ExecutarGuardado(sql.isEmpty() ? todos : sql, {1});
        QStringList r{QString::number(q.record().count())};
        while (q.next()) r << q.value(0).toString();
        q.finish();
        return r.join(u',');
    };
    inserir(1);
    EXPECT_EQ(ler(), QStringLiteral("2,1"));
    inserir(2);
    EXPECT_EQ(ler(), QStringLiteral("2,1,2"));

    // A column added: the statement is prepared again and gives it (the
    // server refuses a kept statement whose result changed).
    c.Executar(QStringLiteral("ALTER TABLE TST_TRANS ADD COLUMN EXTRA INTEGER"));
    EXPECT_EQ(ler(), QStringLiteral("3,1,2"));

    // A transaction spoilt by another statement and rolled back: the kept
    // statement runs on, inside the next one and after it.
    c.StartTransaction();
    inserir(3);
    EXPECT_EQ(ler(), QStringLiteral("3,1,2,3"));
    EXPECT_THROW(c.Executar(QStringLiteral("insert into TST_TRANS (ID) values (?)"), {1}), EnDatabaseError);
    c.RollBack();
    c.StartTransaction();
    EXPECT_EQ(ler(), QStringLiteral("3,1,2"));
    inserir(4);
    c.Commit();
    EXPECT_EQ(ler(), QStringLiteral("3,1,2,4"));

    // So many texts that the kept ones are dropped and kept anew; on SQLite,
    // where a reader can stay open while others run, a reader of the text
    // still reading meanwhile keeps its rows.
    {
        QSqlQuery fora;
        if (!EhPostgres()) {
            fora = c.ExecutarGuardado(todos, {1});
            ASSERT_TRUE(fora.next());
            EXPECT_EQ(fora.value(0).toInt(), 1);
            EXPECT_EQ(ler(), QStringLiteral("3,1,2,4"));
        }
        for (int i = 0; i < 600; ++i)
            EXPECT_EQ(ler(QStringLiteral("select ID from TST_TRANS where ID >= ? and %1 = %1 order by ID").arg(i)),
                      QStringLiteral("1,1,2,4"));
        if (!EhPostgres()) {
            QStringList resto;
            while (fora.next()) resto << fora.value(0).toString();
            fora.finish();
            EXPECT_EQ(resto.join(u','), QStringLiteral("2,4"));
        }
        EXPECT_EQ(ler(), QStringLiteral("3,1,2,4"));
    }

    // Closed and opened again, the table made anew with other columns.
    c.Desconectar();
    c.Conectar(urlDosTestes());
    recriar(QStringLiteral("TST_TRANS"),
            QStringLiteral("CREATE TABLE TST_TRANS (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), B INTEGER, C INTEGER)"));
    inserir(7);
    EXPECT_EQ(ler(), QStringLiteral("4,7"));

    // A DELETE runs as Executar runs it (the references followed), not kept.
    EXPECT_EQ(c.ExecutarGuardado(QStringLiteral("delete from TST_TRANS where ID = ?"), {7}).numRowsAffected(), 1);
    EXPECT_EQ(ler(), QStringLiteral("4"));
}

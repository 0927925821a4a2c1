// An office's SQLite database stays an ordinary one: the stock sqlite3 tool
// checks, vacuums, dumps and reloads it with every index and writes a person
// into it, whether the program made it or brought up to date one whose
// indexes an earlier version built on a function of the program; the
// person another program wrote is found by the digits of its registration,
// also through a connection that registers no function.
#include "nTestes.h"
#include "cadastros/nDocumentoFederal.h"
#include "data/nConexao.h"
#include "data/nSchema.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

namespace {

struct TSaida {
    int Codigo = -1;
    QString Texto, Erro;
};

// The stock sqlite3 tool on `banco`, with `comandos` on its input.
TSaida sqlite3(const QString& banco, const QByteArray& comandos)
{
    TSaida s;
    const QString programa = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    if (programa.isEmpty()) {
        s.Erro = QStringLiteral("sqlite3 não instalado (scripts/setup)");
        return s;
    }
    QProcess p;
    p.start(programa, {QStringLiteral("-bail"), banco});
    p.write(comandos);
    p.closeWriteChannel();
    if (!p.waitForFinished(60000)) p.kill();
    s.Codigo = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    s.Texto = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    s.Erro = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return s;
}

// Every index of the database, with its definition, as the tool lists it.
QString indices(const QString& banco)
{
    return sqlite3(banco, "select name || ': ' || coalesce(sql, '') from sqlite_master where type = 'index' order by name;\n").Texto;
}

// The persons whose registration has the digits of `inscricao`, through a
// plain connection of Qt's driver, which registers no function.
QList<int> pessoasPorDigitos(const QString& banco, const QString& inscricao)
{
    QList<int> r;
    const QString nome = QStringLiteral("banco_comum_sem_funcoes");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(banco);
        if (!db.open()) {
            ADD_FAILURE() << db.lastError().text().toStdString();
        } else {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("select CODIGOPESSOA from PESSOA where ") + SqlInscricaoSemMascara(QStringLiteral("INSCRFEDERAL"))
                      + QStringLiteral(" = ? order by 1"));
            q.addBindValue(SoDigitos(inscricao));
            if (!q.exec()) ADD_FAILURE() << q.lastError().text().toStdString();
            while (q.next()) r << q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(nome);
    return r;
}

class BancoComum : public TnTesteBanco {};

TEST_F(BancoComum, FerramentaDoSQLiteVerificaCompactaRecarregaEGravaPessoa)
{
    if (EhPostgres()) GTEST_SKIP() << "o arquivo do SQLite";
    const QString pasta = PastaTemporariaTestes() + QStringLiteral("/banco_comum");
    QDir(pasta).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(pasta));
    // A database the program made anew, and one an earlier version left with
    // the indexes of the registrations' digits built on regexp_replace.
    for (const bool anterior : {false, true}) {
        SCOPED_TRACE(anterior ? "atualizado" : "novo");
        const QString banco = pasta + (anterior ? QStringLiteral("/anterior.db") : QStringLiteral("/novo.db"));
        {
            TnDMConexao con;
            con.Conectar(QStringLiteral("sqlite:") + banco);
            TnConexaoAtual atual(con);
            if (anterior) {
                TnSchema::Aplicar(con, QStringLiteral(":/schema"), true, QStringLiteral("suite/058"));
                try {
                    con.Executar(QStringLiteral("select regexp_replace('a', 'a', '', 'g')"));
                } catch (const EnDatabaseError&) {
                    GTEST_SKIP() << "esta versão não registra regexp_replace: não abre índices dele";
                }
                for (const char* indice : {"IXPESSOAINSCRDIGITOS", "IXPESSOAFININSCDIGITOS"})
                    con.Executar(QStringLiteral("drop index %1").arg(QLatin1String(indice)));
                con.Executar(QStringLiteral("create index IXPESSOAINSCRDIGITOS on PESSOA (regexp_replace(INSCRFEDERAL, "
                                            "'[^0-9]', '', 'g'), SIGLAESTADO)"));
                con.Executar(QStringLiteral("create index IXPESSOAFININSCDIGITOS on PESSOAFINANCEIRO "
                                            "(regexp_replace(INSCFEDERAL, '[^0-9]', '', 'g'), SEQUENCIA)"));
                con.Executar(QStringLiteral("insert into PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL, SIGLAESTADO) "
                                            "values (1, 'Anterior', '529.982.247-25', 'SP')"));
                ASSERT_NE(sqlite3(banco, "pragma integrity_check;\n").Erro, QString()) << "o banco anterior não chama a função";
            }
            TnSchema::Aplicar(con, QStringLiteral(":/schema"), true);
            con.Executar(QStringLiteral("insert into PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL, SIGLAESTADO) values "
                                        "(2, 'Programa', '33.333.333/0001-33', 'SC')"));
            con.Executar(QStringLiteral("insert into PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME, INSCFEDERAL) values "
                                        "(2, 'Programa', '33.333.333/0001-33')"));
            con.Desconectar();
        }
        const QString antes = indices(banco);
        ASSERT_TRUE(antes.contains(QStringLiteral("IXPESSOAINSCRDIGITOS"))) << antes.toStdString();
        EXPECT_FALSE(antes.contains(QStringLiteral("regexp_replace"), Qt::CaseInsensitive)) << antes.toStdString();

        TSaida s = sqlite3(banco, "pragma integrity_check;\n");
        EXPECT_EQ(s.Texto, QStringLiteral("ok")) << s.Erro.toStdString();
        s = sqlite3(banco, "vacuum;\nreindex;\n");
        EXPECT_EQ(s.Codigo, 0) << s.Erro.toStdString();
        EXPECT_EQ(s.Erro, QString());

        // dumped and reloaded into a new file: every index, and a person
        // written by the tool
        const TSaida dump = sqlite3(banco, ".dump\n");
        ASSERT_EQ(dump.Codigo, 0) << dump.Erro.toStdString();
        const QString recarregado = banco + QStringLiteral(".recarregado");
        QFile::remove(recarregado);
        s = sqlite3(recarregado, dump.Texto.toUtf8() + "\n");
        EXPECT_EQ(s.Codigo, 0) << s.Erro.toStdString();
        EXPECT_EQ(s.Erro, QString());
        EXPECT_EQ(indices(recarregado), antes);
        s = sqlite3(recarregado, "insert into PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL, SIGLAESTADO) values "
                                 "(3, 'Outro programa', ' 11.222.333/0001-81', 'RS');\n"
                                 "insert into PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME, INSCFEDERAL) values (3, 'Outro', '11222333000181');\n"
                                 "pragma integrity_check;\n");
        EXPECT_EQ(s.Texto, QStringLiteral("ok")) << s.Erro.toStdString();

        // the program finds each person by the digits, as a build that
        // registers no function does
        EXPECT_EQ(pessoasPorDigitos(recarregado, QStringLiteral("11222333000181")), QList<int>{3});
        EXPECT_EQ(pessoasPorDigitos(recarregado, QStringLiteral("33333333000133")), QList<int>{2});
        if (anterior) {
            EXPECT_EQ(pessoasPorDigitos(recarregado, QStringLiteral("52998224725")), QList<int>{1});
        }
        {
            TnDMConexao con;
            con.Conectar(QStringLiteral("sqlite:") + recarregado);
            TnConexaoAtual atual(con);
            EXPECT_EQ(TnSchema::Aplicar(con, QStringLiteral(":/schema"), true), QStringList());
            const TnCondicao mesma = CondicaoMesmaInscricao(QStringLiteral("INSCFEDERAL"), QStringLiteral("11.222.333/0001-81"));
            QSqlQuery q = con.Executar(QStringLiteral("select CODIGOPESSOAFIN from PESSOAFINANCEIRO where ") + mesma.Sql,
                                       mesma.Valores);
            EXPECT_TRUE(q.next() && q.value(0).toInt() == 3);
            q.finish();
            con.Desconectar();
        }
    }
}

// A database dumped and reloaded by the stock tool before the update lost the
// two indexes of 055 (the tool cannot build them) and still has 055 recorded:
// the update goes through 064 and builds them on the engines' own text.
// On SQLite, where a column holds any length, a registration typed after
// blanks is found by its digits.
TEST_F(BancoComum, AtualizaSemOsIndicesQueAFerramentaNaoRecarregou)
{
    TnDMConexao& con = nDMConexao();
    con.Executar(QStringLiteral("delete from SCHEMA_VERSAO where ARQUIVO = '064_inscricao_digitos_sem_funcao.sql'"));
    for (const char* indice : {"IXPESSOAINSCRDIGITOS", "IXPESSOAFININSCDIGITOS"})
        con.Executar(QStringLiteral("drop index %1").arg(QLatin1String(indice)));
    EXPECT_EQ(TnSchema::Aplicar(con, QStringLiteral(":/schema"), true),
              QStringList{QStringLiteral("suite/064_inscricao_digitos_sem_funcao.sql")});
    const QString existe = EhPostgres() ? QStringLiteral("select count(*) from pg_indexes where indexname = lower(?)")
                                        : QStringLiteral("select count(*) from sqlite_master where type = 'index' and name = ?");
    for (const char* indice : {"IXPESSOAINSCRDIGITOS", "IXPESSOAFININSCDIGITOS"})
        EXPECT_EQ(Valor(existe, {QLatin1String(indice)}).toInt(), 1) << indice;

    // SQLite keeps a text longer than its column: a registration typed after
    // thirty blanks is still found by its digits.
    if (EhPostgres()) return;
    Inserir(QStringLiteral("PESSOA"), {{"CODIGOPESSOA", 7}, {"NOMEPESSOA", "Digitada depois de brancos"},
                                       {"INSCRFEDERAL", QString(30, u' ') + QStringLiteral("11.222.333/0001-81")},
                                       {"SIGLAESTADO", "SP"}});
    const TnCondicao mesma = CondicaoMesmaInscricao(QStringLiteral("INSCRFEDERAL"), QStringLiteral("11222333000181"));
    EXPECT_EQ(Valor(QStringLiteral("select CODIGOPESSOA from PESSOA where ") + mesma.Sql, mesma.Valores).toInt(), 7);
}

} // namespace

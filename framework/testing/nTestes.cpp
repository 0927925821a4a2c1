#include "nTestes.h"
#include "nConexao.h"
#include "nDataModel.h"
#include "nRegistro.h"
#include <QSqlRecord>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QDir>

namespace {
bool g_pgPronto = false;

QString urlTeste()
{
    return qEnvironmentVariable("TARVO_TEST_DATABASE");
}

void esvaziarTabelasPg()
{
    auto& c = nDMConexao();
    QSqlQuery q = c.Executar(QStringLiteral(
        "select tablename from pg_tables where schemaname = current_schema() and tablename <> 'schema_versao'"));
    QStringList t;
    while (q.next()) t << QStringLiteral("\"%1\"").arg(q.value(0).toString());
    if (!t.isEmpty()) c.Executar(QStringLiteral("truncate table %1").arg(t.join(u',')));
}
}

bool TnTesteBanco::EhPostgres() { return !urlTeste().isEmpty(); }

void TnTesteBanco::SetUp()
{
    auto& c = nDMConexao();
    while (c.InTransaction()) c.RollBack();
    if (EhPostgres()) {
        if (!g_pgPronto) {
            c.Conectar(urlTeste());
            c.AtualizarSchema();
            g_pgPronto = true;
        }
        esvaziarTabelasPg();
    } else {
        c.Conectar(QStringLiteral("sqlite::memory:"));
        c.AtualizarSchema();
    }
    c.Selecao().Limpar();
    c.SetUsuario(1, QStringLiteral("ADMIN"));
    nDMDBXDataModel().Limpar();
    m_dlg = std::make_unique<TnDialogosScriptScope>();
}

void TnTesteBanco::TearDown()
{
    DestruirTodosDM();
    auto& c = nDMConexao();
    while (c.InTransaction()) c.RollBack();
    m_dlg.reset();
}

void TnTesteBanco::Inserir(const QString& tabela, const QVariantMap& valores)
{
    QStringList cols, marcas;
    QVariantList vals;
    for (auto it = valores.begin(); it != valores.end(); ++it) {
        cols << it.key();
        marcas << QStringLiteral("?");
        vals << it.value();
    }
    nDMConexao().Executar(QStringLiteral("insert into %1 (%2) values (%3)")
                              .arg(tabela, cols.join(u','), marcas.join(u',')), vals);
}

QVariant TnTesteBanco::Valor(const QString& sql, const QVariantList& valores)
{
    QSqlQuery q = nDMConexao().Executar(sql, valores);
    return q.next() ? q.value(0) : QVariant();
}

int TnTesteBanco::Contar(const QString& tabela, const QString& where, const QVariantList& valores)
{
    QString sql = QStringLiteral("select count(*) from %1").arg(tabela);
    if (!where.isEmpty()) sql += QStringLiteral(" where ") + where;
    return Valor(sql, valores).toInt();
}

QString PastaTemporariaTestes()
{
    static QTemporaryDir dir;
    return dir.path();
}

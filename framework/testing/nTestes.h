#pragma once
// Test support: every test of a fixture derived from TnTesteBanco gets a
// database with the whole schema (and only the rows its files insert), a
// clean selection and report data model, and scripted dialogs. The engine is
// SQLite in memory unless UrlBancoTestes() names a PostgreSQL server
// ("postgresql://user@127.0.0.1:port/db"); then the tables are emptied between
// tests and the rows the schema files insert are put back.
#include <gtest/gtest.h>
#include "core/Decimal.h"
#include "core/nDialogos.h"
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>


class TnTesteBanco : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Scripted answers of this test.
    TnDialogosScript& Dlg() { return m_dlg->script(); }
    // Inserts a row: Inserir("ESCRITORIO", {{"CODIGOESCRIT", 1}, ...}).
    static void Inserir(const QString& tabela, const QVariantMap& valores);
    static QVariant Valor(const QString& sql, const QVariantList& valores = {});
    static int Contar(const QString& tabela, const QString& where = QString(), const QVariantList& valores = {});
    static bool EhPostgres();
    // True in a fixture whose tests open further connections to the test's
    // database (other desktops, threads): on SQLite the database is then a
    // new file of the scratch folder instead of memory.
    virtual bool BancoCompartilhado() const { return false; }
    // Url of the test's database for further connections: the server's, or
    // the file's of a BancoCompartilhado fixture ("sqlite::memory:" else).
    QString UrlBanco() const { return m_url; }
private:
    std::unique_ptr<TnDialogosScriptScope> m_dlg;
    QString m_url;
};

class TnDMConexao;
// Opens `conexao` (one more desktop) on the test's database `url` in the
// calling thread, which is the one to use it. Waits for locks are bounded
// (a test that would hang fails instead).
void ConectarOutroDesktop(TnDMConexao& conexao, const QString& url);

// Folder of the test's own scratch files (created, emptied per test binary).
QString PastaTemporariaTestes();

// The secrets of the tests. A test or fixture registers each secret it hands
// to the code under test (a password, a token, a certificate's content);
// from then on, to the end of the run, no file the tests write may hold it,
// as it stands or in base 64. Every temporary folder of a test program lies
// below one folder of the run (TMPDIR points there): its files are searched
// after each test of TnTesteBanco (those changed during the test) and once
// after all tests (every file left), and each file holding a secret fails
// the test, or the run, naming the file. The tests' own databases and the
// settings folder of the run are not searched.
void RegistrarSegredoTeste(const QString& segredo);
// "<file> holds <secret>" for each file below `pasta` (changed at or after
// `desde`, when valid) that holds a registered secret.
QStringList ProcurarSegredosTeste(const QString& pasta, const QDateTime& desde = QDateTime());
// The folder of the run that holds every temporary folder of its tests.
QString PastaRaizTestes();

// Url of the server database of the tests: TARVO_TEST_DATABASE, or
// TARVO_TEST_DATABASE_PREFIX followed by the test program's name (one database
// per test program); empty for SQLite in memory. The first test of a program
// run on a server empties that database and applies the schema afresh.
QString UrlBancoTestes();

// Runs a statement as another desktop would: straight on the database, so
// this program's registrations hear nothing of it (only their own saves and
// statements through the connection notify them). Fixture rows go this way.
void ExecutarOutroDesktop(const QString& sql, const QVariantList& valores = {});

// Inserts a row, values bound: InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, ...}).
void InserirLinha(const QString& tabela, const QVariantMap& valores);
// The same row stored by another desktop (see ExecutarOutroDesktop).
void InserirOutroDesktop(const QString& tabela, const QVariantMap& valores);
// Inserts a fixture row in place of the row of the same key that the schema
// may have brought (the banks of the payment system): the row whose `chave`
// columns hold the values of `valores` is deleted first.
void SubstituirLinha(const QString& tabela, const QStringList& chave, const QVariantMap& valores);

// The message of the EnException `f` raises, or "<nada foi lançado>".
QString MensagemDe(const std::function<void()>& f);

// A decimal from stored text ("1234.56"); a malformed text fails the test.
Decimal D(const char* texto);

// The visual test support (windows, keys) is declared in nTestes_ui.h.
#include "nTestes_ui.h"

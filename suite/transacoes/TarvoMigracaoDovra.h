#pragma once
// Migration of the old financial tables into the transactions module: the
// legacy payables (CONTAPAGAR with their payments CONTAPAGA) become payables
// of the module, and the legacy cash entries (CAIXA) become transactions.
// Both work within the caller's open transaction (nested into it) and raise
// on failure, leaving nothing of their own work behind.
#include "nSuiteGlobal.h"
#include <QString>

class TnDataModule;

class NSUITE_EXPORT TTarvoMigracaoContasPagar {
public:
    explicit TTarvoMigracaoContasPagar(TnDataModule* owner = nullptr) : m_owner(owner) {}

    // Adjustment run: payables migrated before are brought up to date with
    // their payments instead of being skipped.
    bool FAjustarDados = false;

    // Moves the rows of CONTAPAGAR (or, once it has been set aside, of
    // CONTAPAGARBACKUP) into DOVRACONTAPAGARCAB / DOVRACONTAPAGAR, one
    // header with one instalment per payable, and their payments (CONTAPAGA or
    // CONTAPAGABACKUP) into DOVRACONTAPAGARBAIXA. A payable already migrated
    // (same office, supplier and document, origin 3) is skipped, or adjusted
    // with FAjustarDados. Returns the number of payables written.
    int Migrar();

    TnDataModule* Owner() const { return m_owner; }
private:
    TnDataModule* m_owner;
};

class NSUITE_EXPORT TTarvoMigracaoDovra {
public:
    explicit TTarvoMigracaoDovra(TnDataModule* owner = nullptr) : m_owner(owner) {}

    // Turns each entry of CAIXA with a value into a transaction: a settlement
    // (purpose 1 receipt for revenue, 2 payment for expense; kind 1; origin 3)
    // with two cash entries, one on the cash account's chart account and one
    // on the entry's chart account. Does nothing when CAIXA does not exist.
    // Returns the number of transactions written.
    int MigrarDadosCaixa();

    TnDataModule* Owner() const { return m_owner; }
private:
    TnDataModule* m_owner;
};

// True when the database has the table (letter case ignored).
NSUITE_EXPORT bool TabelaExisteBanco(const QString& tabela);

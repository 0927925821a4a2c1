#pragma once
// The daily balances of the accounts (DOVRACONTASALDO): one row per office,
// account and day holding the sums of that day's cash entries (DOVRACAIXA),
// debits (TIPOMOVCAIXA 1) in VALORDEB and credits (-1) in VALORCRED. Every
// writer of cash entries calls AtualizarSaldoConta for the days it touched,
// inside its own transaction, so the table never disagrees with the cash.
#include "nSuiteGlobal.h"
#include "core/Decimal.h"
#include <QDate>
#include <QList>
#include <QVariant>

struct TnCondicao;

struct NSUITE_EXPORT TnDiaSaldoConta {
    int CodigoEscrit = 0;
    int CodigoConta = 0;
    QDate Data;
    bool operator==(const TnDiaSaldoConta&) const = default;
};

// A day whose stored balance differs from its cash entries (a missing row
// reads as zeros on its side).
struct NSUITE_EXPORT TnDiferencaSaldoConta {
    TnDiaSaldoConta Dia;
    Decimal DebitoGravado, CreditoGravado;
    Decimal DebitoCaixa, CreditoCaixa;
};

// The days (office, account, date) of the cash entries under a condition on
// DOVRACAIXA; read them before deleting or moving entries, and hand them to
// AtualizarSaldoConta afterwards.
NSUITE_EXPORT QList<TnDiaSaldoConta> DiasSaldoConta(const TnCondicao& where);
// Makes the stored balance of each day equal to the sums of its cash entries
// (no row when it has none). Joins the caller's transaction, or runs in one of
// its own; the writers of one office pass through it one at a time.
NSUITE_EXPORT void AtualizarSaldoConta(const QList<TnDiaSaldoConta>& dias);
NSUITE_EXPORT void AtualizarSaldoConta(int escrit, int conta, const QDate& data);
// Rebuilds every daily balance of an office from its cash entries.
NSUITE_EXPORT void RecalcularSaldoConta(int escrit);
// Recomputes the daily balances from the cash entries (of one office, or of
// all when `escrit` is null) and lists each day that differs from the table.
NSUITE_EXPORT QList<TnDiferencaSaldoConta> VerificarSaldoConta(const QVariant& escrit = QVariant());

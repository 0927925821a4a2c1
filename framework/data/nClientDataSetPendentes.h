// A dataset's pending changes as a whole, for the callers that save several
// datasets (a master and its details) in one transaction.
#pragma once
#include "data/nClientDataSet.h"
#include <vector>

// Rows are known by the order they were read or appended (posNatural), which
// no other row of the dataset ever takes.
struct TnClientDataSet::TnPendentes {
    std::vector<Linha> vivas;       // changed rows still in the dataset (inserted, modified)
    std::vector<Linha> excluidas;   // rows deleted and not yet written
    qint64 seq = 0;

    // The masters (their link values) whose detail rows the change of
    // `linhas` writes: the link values a change leaves or joins (null links
    // belong to no master). Empty for a dataset that is no detail.
    static std::vector<QVector<QVariant>> Grupos(const TnClientDataSet& ds, const std::vector<const Linha*>& linhas);
    // The locks of those masters' rows (PostgreSQL advisory locks), sorted:
    // every saver of a master's rows takes them in one order.
    static std::vector<qint64> Travas(const TnClientDataSet& ds, const std::vector<QVector<QVariant>>& grupos);
    // The locks of the masters whose rows the dataset's pending changes write.
    static std::vector<qint64> TravasPendentes(const TnClientDataSet& ds);
    // Takes the locks in the current transaction (PostgreSQL; nothing on
    // SQLite, whose writer holds the whole database), in their order.
    static void Travar(std::vector<qint64> travas);
};

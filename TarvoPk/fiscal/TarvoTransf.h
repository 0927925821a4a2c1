#pragma once
// The copier of the invoice export: the rows a query returns on one
// connection are written to a table of the same name on another, inserted,
// or updated when the destination already holds their key. A setting
// "TABLE.COLUMN=." writes NULL in that column of that table. The copier
// stops taking new tables once its abort flag is raised, and tells what it
// has to say through its message event.
#include "core/Decimal.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class TnDMConexao;

class TnTransf {
public:
    TnTransf(TnDMConexao& origem, TnDMConexao& destino) : m_origem(origem), m_destino(destino) {}

    // "TABLE.COLUMN=." entries (letter case ignored).
    QStringList CamposNulos;
    std::function<void(const QString&)> OnMensagem;
    void Abortar() { m_abortado = true; }
    bool Abortado() const { return m_abortado; }

    // Copies the rows of `sql` (values bound) into `tabela`; returns the rows
    // written. Columns the destination lacks are left out.
    int Transferir(const QString& sql, const QVariantList& valores, const QString& tabela);

private:
    TnDMConexao& m_origem;
    TnDMConexao& m_destino;
    bool m_abortado = false;
};

#pragma once
// A database address taken apart: an SQLite file or a PostgreSQL server
// (parsed by TnDMConexao::InterpretarEndereco, in nEnderecoBanco.cpp).
#include "core/nGlobal.h"
#include <QList>
#include <QPair>
#include <QString>

enum class TnTipoBanco { SQLite = 0, PostgreSQL = 1 };

// A database address taken apart (see TnDMConexao::InterpretarEndereco).
struct NFW_EXPORT TnEnderecoBanco {
    TnTipoBanco Tipo = TnTipoBanco::SQLite;
    QString Arquivo;                 // SQLite: absolute path of the file, or ":memory:"
    QString Servidor;                // PostgreSQL: host name, address or socket folder
    int Porta = 5432;
    QString Usuario;
    QString Senha;                   // decoded; empty: libpq looks in PGPASSWORD and the password file
    QString Banco;
    QList<QPair<QString, QString>> Opcoes; // connection options, decoded, in the address's order
    QString SemSenha;                // the address as shown: everything but the password
    // The options in the driver's form: "sslmode='require';connect_timeout='5'".
    QString OpcoesDriver() const;
};

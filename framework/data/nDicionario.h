#pragma once
// Data dictionary: program-wide named entries that describe a kind of column
// (caption, value list, display format, link to a lookup registration). A
// field names its entry in Definicao.Dicionario. Names are matched without
// regard to letter case. The framework holds only the generic entries
// (DICSIMNAO, DICDATA, DICVALOR); the entries of the application's columns
// are registered by the libraries that know them when they load.
#include "core/nGlobal.h"
#include <QString>
#include <QStringList>

struct NFW_EXPORT TnEntradaDicionario {
    QString Nome;
    QString Caption;
    QStringList NomesValores;   // "Caption=value"
    QString Mascara;            // display format ("#,##0.00", "dd/MM/yyyy")
    QString LinkClasse;         // lookup registration class
    QString LinkKeyFields;      // key of the linked table
    QString LinkDescricao;      // column of the linked table shown beside the code
    QString LinkTabela;         // linked table
    QString LinkFiltro;         // condition the lookup's rows must meet
};

// The entry of that name, or null. The pointer stays valid for the life of
// the program (registering the name again updates the same entry).
NFW_EXPORT const TnEntradaDicionario* Dicionario(const QString& nome);
// Adds the entry, or replaces the entry of the same name.
NFW_EXPORT void RegistrarDicionario(const TnEntradaDicionario& entrada);
// Names of the registered entries (as registered).
NFW_EXPORT QStringList NomesDicionario();

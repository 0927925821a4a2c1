/*
 * Lets code refer to the table and its columns through constants whose text equals their own
 * identifier. The text is what reaches the database, so renaming a column means changing the
 * literal here, and a constant renamed alone would still point to the old column.
 */
#pragma once
// DOVRACONTA (chart of financial accounts): the table's name and the columns code names.
#include <QString>

namespace campos::DOVRACONTA {
inline const QString Tabela    = QStringLiteral("DOVRACONTA");
inline const QString TIPOCONTA = QStringLiteral("TIPOCONTA");
inline const QString CODIGOCONTA = QStringLiteral("CODIGOCONTA");
inline const QString CLASSIFCONTA = QStringLiteral("CLASSIFCONTA");
inline const QString DESCRCONTA = QStringLiteral("DESCRCONTA");
inline const QString NATURSALDO = QStringLiteral("NATURSALDO");
inline const QString MODALIDADECONTA = QStringLiteral("MODALIDADECONTA");
inline const QString BALANCOFINANCEIRO = QStringLiteral("BALANCOFINANCEIRO");
inline const QString CODIGOMOEDA = QStringLiteral("CODIGOMOEDA");
inline const QString CODIGOPESSOACONTA = QStringLiteral("CODIGOPESSOACONTA");
inline const QString CODIGOCONTABANC = QStringLiteral("CODIGOCONTABANC");
} // namespace campos::DOVRACONTA

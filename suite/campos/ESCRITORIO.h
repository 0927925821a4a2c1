#pragma once
// ESCRITORIO (offices): the table's name and the columns code names.
#include <QString>

namespace campos::ESCRITORIO {
inline const QString Tabela       = QStringLiteral("ESCRITORIO");
inline const QString CODIGOESCRIT = QStringLiteral("CODIGOESCRIT");
// The office's NFS-e system code (0: none) and its NFS-e configuration.
inline const QString SISTEMANFSE   = QStringLiteral("SISTEMANFSE");
inline const QString CODIGOCFGNFSE = QStringLiteral("CODIGOCFGNFSE");
} // namespace campos::ESCRITORIO

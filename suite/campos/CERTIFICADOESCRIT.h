#pragma once
// CERTIFICADOESCRIT (the office's A1 certificate for NFS-e): the table's
// name and its columns.
#include <QString>

namespace campos::CERTIFICADOESCRIT {
inline const QString Tabela             = QStringLiteral("CERTIFICADOESCRIT");
inline const QString CODIGOESCRIT       = QStringLiteral("CODIGOESCRIT");
inline const QString ARQUIVOCERTIFICADO = QStringLiteral("ARQUIVOCERTIFICADO");
inline const QString SENHACERTIFICADO   = QStringLiteral("SENHACERTIFICADO");
} // namespace campos::CERTIFICADOESCRIT

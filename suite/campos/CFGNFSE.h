/*
 * Gives the program one spelling of each name, so a mistyped column fails to compile instead of
 * failing in a query; as inline constants, the names can be included by many sources without a
 * separate definition.
 */
#pragma once
// CFGNFSE (NFS-e system configurations): the table's name and its columns.
#include <QString>

namespace campos::CFGNFSE {
inline const QString Tabela        = QStringLiteral("CFGNFSE");
inline const QString CODIGOCFGNFSE = QStringLiteral("CODIGOCFGNFSE");
inline const QString DESCRICAO     = QStringLiteral("DESCRICAO");
inline const QString TIPOAMBIENTE  = QStringLiteral("TIPOAMBIENTE");
inline const QString SENHA         = QStringLiteral("SENHA");
inline const QString CONFIGURACOES = QStringLiteral("CONFIGURACOES");
inline const QString CERTCONTEUDO  = QStringLiteral("CERTCONTEUDO");
inline const QString CERTSENHA     = QStringLiteral("CERTSENHA");
inline const QString FOTOGRANDE    = QStringLiteral("FOTOGRANDE");
} // namespace campos::CFGNFSE

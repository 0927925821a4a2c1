#pragma once
// PESSOAFINANCEIRO (financial persons): the table's name and the columns code names.
#include <QString>

namespace campos::PESSOAFINANCEIRO {
inline const QString Tabela     = QStringLiteral("PESSOAFINANCEIRO");
inline const QString NOME       = QStringLiteral("NOME");
inline const QString DTCADASTRO = QStringLiteral("DTCADASTRO");
inline const QString TIPOINSCFEDERAL = QStringLiteral("TIPOINSCFEDERAL");
inline const QString INSCFEDERAL = QStringLiteral("INSCFEDERAL");
} // namespace campos::PESSOAFINANCEIRO

#pragma once
// The rows of a table as texts, for tests that compare what a process wrote
// with rows written by hand.
#include "core/Decimal.h"
#include "data/nConexao.h"
#include <QDate>
#include <QSqlQuery>
#include <QStringList>

namespace apoio_linhas {

// The rows of "select <colunas> from <tabela> <resto>", one text each:
// values joined by '|', null as "-", the columns whose name starts with '#'
// read as amounts (no trailing zeros), dates as yyyy-MM-dd, texts trimmed.
inline QStringList Linhas(const QString& tabela, const QString& colunas, const QString& resto)
{
    const QStringList nomes = colunas.split(u',');
    QStringList sel;
    for (const QString& n : nomes) sel << QString(n).remove(u'#').trimmed();
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select %1 from %2 %3").arg(sel.join(u','), tabela, resto));
    QStringList linhas;
    while (q.next()) {
        QStringList v;
        for (int i = 0; i < nomes.size(); ++i) {
            const QVariant x = q.value(i);
            if (x.isNull()) v << QStringLiteral("-");
            else if (nomes[i].trimmed().startsWith(u'#')) v << Decimal::fromVariant(x).toString();
            else if (x.typeId() == QMetaType::QDate) v << x.toDate().toString(Qt::ISODate);
            else v << x.toString().trimmed();
        }
        linhas << v.join(u'|');
    }
    return linhas;
}

} // namespace apoio_linhas

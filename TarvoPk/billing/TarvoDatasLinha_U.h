#pragma once
// The dates of the billing and contract processes: read from a row's value
// and bound to a statement.
#include "core/nTexto.h"
#include <QDate>
#include <QMetaType>
#include <QVariant>

namespace tarvo_datas {

// The date a value holds: a date, the date of a date-time, or a text in ISO
// form ("2024-03-31", a time may follow) or else in Brazilian form
// ("31/03/2024"); an invalid date for a null value or any other text.
inline QDate dataDe(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return QDate();
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString t = v.toString().trimmed();
    const QDate d = QDate::fromString(t.left(10), Qt::ISODate);
    return d.isValid() ? d : StrToDateBR(t);
}

// A date to bind: a typed null when there is none.
inline QVariant dataOuNulo(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType::fromType<QDate>()); }

} // namespace tarvo_datas

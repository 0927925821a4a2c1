#pragma once
// Value helpers shared by the client dataset and its provider; not part of
// the framework's interface.
#include "data/nField.h"
#include "core/Decimal.h"
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVector>
#include <unordered_map>
#include <utility>

namespace nDataSetInterno {

// The caller's handle on a kept query: it shares the query's result, so a
// reader keeps its rows when the kept statements are dropped meanwhile.
inline QSqlQuery compartilhada(const QSqlQuery& q)
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return QSqlQuery(q);
    QT_WARNING_POP
}

// What is made of a query's text, kept per text (a process runs the same
// texts again and again). A text that shares the characters of one kept (the
// framework passes on the texts it keeps) is found by where they are,
// without reading it whole; which is sound while the text kept holds them,
// as no one can change or free them meanwhile. Texts made from varying lists
// start the set again past `kMaximo`.
template <typename V>
class TnMemoTexto {
public:
    static constexpr size_t kMaximo = 256;
    V* Achar(const QString& texto)
    {
        const auto p = m_porDados.find(texto.constData());
        if (p != m_porDados.end() && p->second.first == texto.size()) return p->second.second;
        const auto it = m_valores.find(texto);
        if (it == m_valores.end()) return nullptr;
        m_porDados[it->first.constData()] = {it->first.size(), &it->second};
        return &it->second;
    }
    V& Guardar(const QString& texto, V valor)
    {
        if (m_valores.size() >= kMaximo && !m_valores.count(texto)) {
            m_porDados.clear();
            m_valores.clear();
        }
        const auto it = m_valores.insert_or_assign(texto, std::move(valor)).first;
        m_porDados[it->first.constData()] = {it->first.size(), &it->second};
        return it->second;
    }

private:
    std::unordered_map<QString, V> m_valores;
    std::unordered_map<const QChar*, std::pair<qsizetype, V*>> m_porDados;
};

// What !isValid() || isNull() say, read from the variant itself without a
// call: no type, made without a value, or a null pointer of a pointer type.
inline bool ehNulo(const QVariant& v)
{
    const QVariant::Private& d = v.data_ptr();
    const QtPrivate::QMetaTypeInterface* tipo = d.typeInterface();
    if (d.is_null || !tipo) return true;
    return (tipo->flags & QMetaType::IsPointer) && *static_cast<void* const*>(d.storage()) == nullptr;
}
inline bool ehDecimal(const QVariant& v) { return v.metaType() == QMetaType::fromType<Decimal>(); }
// The same for a value's type number, already read.
inline bool ehDecimal(int tipo) { return tipo == qMetaTypeId<Decimal>(); }

inline const QVariant kNulo;

inline const QVariant& valorEm(const QVector<QVariant>& v, int i)
{
    return i >= 0 && i < v.size() ? v[i] : kNulo;
}

template <typename T>
inline int sinal(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

// Orders two values of a field's type; null comes first.
inline int compararValores(TnFieldType tipo, const QVariant& a, const QVariant& b, bool semCaixa = false)
{
    const bool na = ehNulo(a), nb = ehNulo(b);
    if (na || nb) return na == nb ? 0 : (na ? -1 : 1);
    switch (tipo) {
    case TnFieldType::String:
    case TnFieldType::Memo: {
        if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
            const auto& sa = *static_cast<const QString*>(a.constData());
            const auto& sb = *static_cast<const QString*>(b.constData());
            const int c = QString::compare(sa, sb, semCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        const int c = QString::compare(a.toString(), b.toString(), semCaixa ? Qt::CaseInsensitive : Qt::CaseSensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case TnFieldType::Smallint:
    case TnFieldType::Integer:
    case TnFieldType::Largeint:
        return sinal(a.toLongLong(), b.toLongLong());
    case TnFieldType::Decimal: {
        const Decimal da = a.value<Decimal>(), db = b.value<Decimal>();
        return da < db ? -1 : (db < da ? 1 : 0);
    }
    case TnFieldType::Float: return sinal(a.toDouble(), b.toDouble());
    case TnFieldType::Date: return sinal(a.toDate(), b.toDate());
    case TnFieldType::DateTime: return sinal(a.toDateTime(), b.toDateTime());
    case TnFieldType::Boolean: return sinal(int(a.toBool()), int(b.toBool()));
    case TnFieldType::Blob: return sinal(a.toByteArray(), b.toByteArray());
    }
    return 0;
}

inline bool iguais(TnFieldType tipo, const QVariant& a, const QVariant& b)
{
    return compararValores(tipo, a, b) == 0;
}

} // namespace nDataSetInterno

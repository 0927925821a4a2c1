#pragma once
// The pieces the boleto's fields are made of, shared by its sources: numbers
// padded with zeros on the left and texts reduced to their digits.
#include "core/nTexto.h"
#include <QString>

namespace campos_boleto {

inline QString pad(const QString& x, int n) { return PreencherEsquerda(x, n, u'0'); }
inline QString pad(qint64 x, int n) { return PreencherEsquerda(QString::number(x), n, u'0'); }
inline QString dig(const QString& x) { return LimparStrToInteger(x); }

} // namespace campos_boleto

#pragma once
// The pieces the boleto's fields are made of, shared by its sources: numbers
// padded with zeros on the left and texts reduced to their digits, as texts
// or written in place into a fixed buffer.
#include "core/nTexto.h"
#include <QString>
#include <QStringView>

namespace campos_boleto {

inline QString pad(const QString& x, int n) { return PreencherEsquerda(x, n, u'0'); }
inline QString pad(qint64 x, int n) { return PreencherEsquerda(QString::number(x), n, u'0'); }
inline QString dig(const QString& x) { return LimparStrToInteger(x); }

// As pad(), written at `p` (n characters: zeros on the left, the rightmost
// n of a longer text); returns the end.
QChar* padEm(QChar* p, QStringView x, int n);
// The digits of |x| as pad(dig(QString::number(x)), n), written at `p`.
QChar* numeroEm(QChar* p, qint64 x, int n);
bool soDigitos(QStringView texto);
// The modulo-10 sum (weights 2 and 1 from the right, the digits of each
// product summed) and the modulo-11 sum (weights 2 to pesoMax from the
// right) of a text of digits.
int somaM10(QStringView texto);
int somaM11(QStringView texto, int pesoMax);
// The modulo-10 digit: 10 - remainder of the sum, 10 giving 0.
int dvM10(QStringView texto);
// The standard barcode digit (1 to 9) of the 43 digits without it (digits
// only: the callers check them).
int dvBarra(QStringView cb43);
// Unibanco's barcode digit: (sum x 10) modulo 11, 0 and 10 giving 1.
int dvBarraUni(QStringView cb43);
// Itaú's our-number digit: modulo 10 of the base (agency, account and
// wallet; the wallet alone for the wallets that say so) and eight digits.
QStringView baseDacItau(QStringView prefixo);
int dacItau(QStringView base, QStringView numero8);
// The 54 characters of the digitable line of 44 barcode digits, at `l`.
void escreverLinha(QStringView cb44, QChar* l);

} // namespace campos_boleto

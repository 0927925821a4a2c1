#include "nDocumentoFederal.h"

namespace {

// Check digit of `digitos` with the weights given, modulus 11.
int digitoMod11(const QString& digitos, const QList<int>& pesos)
{
    int soma = 0;
    for (qsizetype i = 0; i < pesos.size(); ++i) soma += digitos.at(i).digitValue() * pesos.at(i);
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

bool todosIguais(const QString& d)
{
    for (QChar c : d)
        if (c != d.at(0)) return false;
    return true;
}

} // namespace

QString SoDigitos(const QString& texto)
{
    QString r;
    for (QChar c : texto)
        if (c.isDigit()) r += c;
    return r;
}

bool CNPJValido(const QString& texto)
{
    const QString d = SoDigitos(texto);
    if (d.size() != 14 || todosIguais(d)) return false;
    const int d1 = digitoMod11(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    const int d2 = digitoMod11(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
    return d.at(12).digitValue() == d1 && d.at(13).digitValue() == d2;
}

bool CPFValido(const QString& texto)
{
    const QString d = SoDigitos(texto);
    if (d.size() != 11 || todosIguais(d)) return false;
    const int d1 = digitoMod11(d, {10, 9, 8, 7, 6, 5, 4, 3, 2});
    const int d2 = digitoMod11(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
    return d.at(9).digitValue() == d1 && d.at(10).digitValue() == d2;
}

QString FormatarCNPJ(const QString& texto)
{
    if (!CNPJValido(texto)) return texto;
    const QString d = SoDigitos(texto);
    return QStringLiteral("%1.%2.%3/%4-%5").arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12, 2));
}

QString FormatarCPF(const QString& texto)
{
    if (!CPFValido(texto)) return texto;
    const QString d = SoDigitos(texto);
    return QStringLiteral("%1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9, 2));
}

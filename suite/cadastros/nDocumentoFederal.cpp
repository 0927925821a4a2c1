#include "nDocumentoFederal.h"
#include "core/nExceptions.h"
#include "data/nSQLTexto.h"
#include <QRegularExpression>
#include <algorithm>

namespace {

// The value of a digit (an ASCII one at once).
int valorDigito(QChar c) { return c >= u'0' && c <= u'9' ? c.unicode() - u'0' : c.digitValue(); }

// Check digit of `digitos` with the weights given, modulus 11.
template <std::size_t N>
int digitoMod11(const QString& digitos, const int (&pesos)[N])
{
    int soma = 0;
    for (std::size_t i = 0; i < N; ++i) soma += valorDigito(digitos.at(qsizetype(i))) * pesos[i];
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
    // Digits alone, as a stored document usually is: the text itself.
    if (std::all_of(texto.cbegin(), texto.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; })) return texto;
    // The digits 0 to 9 alone, as the SQL of SqlInscricaoSemMascara keeps
    // them: one registration, one text, in the program and in the database.
    QString r;
    r.reserve(texto.size());
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9') r += c;
    return r;
}

bool CNPJValido(const QString& texto)
{
    const QString d = SoDigitos(texto);
    if (d.size() != 14 || todosIguais(d)) return false;
    static const int pesos1[] = {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int pesos2[] = {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
    return valorDigito(d.at(12)) == digitoMod11(d, pesos1) && valorDigito(d.at(13)) == digitoMod11(d, pesos2);
}

bool CPFValido(const QString& texto)
{
    const QString d = SoDigitos(texto);
    if (d.size() != 11 || todosIguais(d)) return false;
    static const int pesos1[] = {10, 9, 8, 7, 6, 5, 4, 3, 2};
    static const int pesos2[] = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    return valorDigito(d.at(9)) == digitoMod11(d, pesos1) && valorDigito(d.at(10)) == digitoMod11(d, pesos2);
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

QString SqlInscricaoSemMascara(const QString& coluna)
{
    // A name from code goes into the SQL text: a plain identifier only.
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    if (!identificador.match(coluna).hasMatch())
        throw EnException(QStringLiteral("Nome de coluna inválido: \"%1\"").arg(coluna));
    // The engines' own substr(): what the indexes of the registrations are
    // built on, read by any tool of the database.
    return TnSQLTexto::DigitosSQL(coluna);
}

TnCondicao CondicaoMesmaInscricao(const QString& coluna, const QString& inscricao)
{
    return TnCondicao(SqlInscricaoSemMascara(coluna) + QStringLiteral(" = ?"),
                      {inscricao.isNull() ? QVariant() : QVariant(SoDigitos(inscricao))});
}

QString SqlInscricaoDeAlguem(const QString& coluna)
{
    return QStringLiteral("replace(%1, '0', '') <> ''").arg(SqlInscricaoSemMascara(coluna));
}

/*
 * Reads a formula in one left-to-right pass and computes while it reads. Checking and calculating
 * run the same reader and differ only in whether a table of values is passed, so both follow one
 * grammar. The rule for sums calls the one for products, which calls the one for single operands,
 * and that nesting is what gives * and / their precedence. Variables must be registered before
 * either use, because a name outside the registered set makes the formula malformed.
 */
#include "contabil/nRegraBaseCalculo.h"

namespace {

// A recursive-descent reader of one formula; with `valores` null it only
// checks the text.
class TLeitorFormula {
public:
    TLeitorFormula(const QString& texto, const QSet<QString>& nomes, const QHash<QString, Decimal>* valores)
        : m_t(texto), m_nomes(nomes), m_valores(valores)
    {
    }
    // False when the text is not one whole expression.
    bool Ler(Decimal& resultado)
    {
        if (!expressao(resultado)) return false;
        // Reading stops at the first character that fits no rule, so success also needs the end of
        // the text: "2+3)" reads as 5 but stops at position 3 of 4 and is refused.
        return m_p == m_t.size();
    }

private:
    // Past the end this gives a null character, which matches no operator, digit or letter, so the
    // callers need no bounds test of their own.
    QChar atual() const { return m_p < m_t.size() ? m_t.at(m_p) : QChar(); }
    bool expressao(Decimal& v)
    {
        if (!termo(v)) return false;
        // Looping instead of recursing on the right keeps the order left to right: 10-4-3 goes 10,
        // 6, 3 and not 10-(4-3) = 9.
        while (atual() == u'+' || atual() == u'-') {
            const bool soma = atual() == u'+';
            ++m_p;
            Decimal d;
            if (!termo(d)) return false;
            if (m_valores) v = soma ? v + d : v - d;
        }
        return true;
    }
    bool termo(Decimal& v)
    {
        if (!fator(v)) return false;
        while (atual() == u'*' || atual() == u'/') {
            const bool vezes = atual() == u'*';
            ++m_p;
            Decimal d;
            if (!fator(d)) return false;
            // A check does no arithmetic, since variables have no values yet; without this, a
            // divisor such as VALOR would count as zero and a good formula would raise.
            if (!m_valores) continue;
            if (vezes) {
                v = v * d;
            } else {
                if (d.isZero()) throw EnDivisaoPorZeroFormula(TnDMRegraBaseCalculo::MsgDivisaoPorZero().arg(m_t));
                v = v / d;
            }
        }
        return true;
    }
    bool fator(Decimal& v)
    {
        const QChar c = atual();
        // The minus applies to the next operand alone and may repeat: 2*-3 gives -6 and --2 gives
        // 2.
        if (c == u'-') {
            ++m_p;
            if (!fator(v)) return false;
            if (m_valores) v = -v;
            return true;
        }
        if (c == u'(') {
            ++m_p;
            if (!expressao(v) || atual() != u')') return false;
            ++m_p;
            return true;
        }
        if (c.unicode() >= '0' && c.unicode() <= '9') return numero(v);
        if ((c.unicode() >= 'A' && c.unicode() <= 'Z') || (c.unicode() >= 'a' && c.unicode() <= 'z') || c == u'_')
            return nome(v);
        return false;
    }
    bool numero(Decimal& v)
    {
        const int inicio = m_p;
        // One separator is allowed, point or comma. "1.000,50" therefore ends as a number at
        // "1.000", and the comma left over makes the whole formula malformed.
        bool separador = false;
        while (m_p < m_t.size()) {
            const QChar c = m_t.at(m_p);
            if (c.unicode() >= '0' && c.unicode() <= '9') {
                ++m_p;
            } else if ((c == u'.' || c == u',') && !separador) {
                separador = true;
                ++m_p;
            } else {
                break;
            }
        }
        QString texto = m_t.mid(inicio, m_p - inicio);
        // "5." is refused here; ".5" never gets this far, because an operand must begin with a
        // digit.
        if (texto.endsWith(u'.') || texto.endsWith(u',')) return false;
        texto.replace(u',', u'.');
        bool ok = false;
        const Decimal d = Decimal::fromString(texto, &ok);
        if (!ok) return false;
        v = d;
        return true;
    }
    bool nome(Decimal& v)
    {
        const int inicio = m_p;
        while (m_p < m_t.size()) {
            const char16_t c = m_t.at(m_p).unicode();
            if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') ++m_p;
            else break;
        }
        const QString n = m_t.mid(inicio, m_p - inicio).toUpper();
        if (!m_nomes.contains(n)) return false;
        if (m_valores) v = m_valores->value(n);
        return true;
    }

    // Text and names are held by reference, so both must outlive the reader; the callers use it as
    // a temporary within one statement.
    const QString& m_t;
    const QSet<QString>& m_nomes;
    const QHash<QString, Decimal>* m_valores;
    int m_p = 0;
};

} // namespace

QString TnDMRegraBaseCalculo::MsgFormulaInvalida()
{
    return QStringLiteral("Problema na fórmula para gerar o valor do lançamento!");
}

QString TnDMRegraBaseCalculo::MsgDivisaoPorZero()
{
    return QStringLiteral("Divisão por zero na fórmula %1.");
}

void TnDMRegraBaseCalculo::RegistrarVariavel(const QString& nome)
{
    const QString n = nome.trimmed().toUpper();
    // A repeated name keeps its first place in the order, and the set and the list stay in step.
    if (n.isEmpty() || m_variaveis.contains(n)) return;
    m_variaveis.insert(n);
    m_ordem << n;
}

void TnDMRegraBaseCalculo::RegistrarDOVRA()
{
    for (const char* n : {"VALOR", "VALORJURO", "VALORMULTA", "VALORDESCONTO", "VALORTARIFA", "VALORLIQUIDO"})
        RegistrarVariavel(QString::fromLatin1(n));
}

// The reader does not skip blanks: "VALOR + 1" passed as typed stops at the first blank and is
// refused.
QString TnDMRegraBaseCalculo::SemBrancos(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto)
        if (!c.isSpace()) r += c;
    return r;
}

bool TnDMRegraBaseCalculo::ValidarFormulaDOVRA(const QString& formula) const
{
    if (formula.isEmpty()) return false;
    Decimal nada;
    return TLeitorFormula(formula, m_variaveis, nullptr).Ler(nada);
}

Decimal TnDMRegraBaseCalculo::Calcular(const QString& formula, const QHash<QString, Decimal>& valores) const
{
    QHash<QString, Decimal> porNome;
    // The reader looks names up in upper case, so the keys must be too. Keys that differ only in
    // case fall together and one value remains.
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) porNome.insert(it.key().toUpper(), it.value());
    if (formula.isEmpty()) throw EnException(MsgFormulaInvalida());
    Decimal v;
    if (!TLeitorFormula(formula, m_variaveis, &porNome).Ler(v)) throw EnException(MsgFormulaInvalida());
    // Only the end result is rounded: 0.004+0.004 gives 0.01, where rounding each part first would
    // give 0.
    return v.round(2);
}

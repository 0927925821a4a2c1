#pragma once
// Value formulas of the accounting rules. A formula is ASCII text of decimal
// literals ("12", "0.5" or "0,5"), registered variable names (any case), the
// operators + - * /, parentheses and unary minus, with the usual precedence
// (* and / before + and -, left to right). Blanks are not part of a formula:
// a typed one is removed before it is stored (SemBrancos).
//
//   TnDMRegraBaseCalculo r;
//   r.RegistrarDOVRA();
//   if (!r.ValidarFormulaDOVRA(f)) ...
//   Decimal v = r.Calcular(f, {{"VALOR", valor}, ...});   // rounded to 2 places
#include "nSuiteGlobal.h"
#include "core/Decimal.h"
#include "core/nExceptions.h"
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// A division by zero while computing a formula.
class NSUITE_EXPORT EnDivisaoPorZeroFormula : public EnArithmeticError {
public:
    using EnArithmeticError::EnArithmeticError;
};

class NSUITE_EXPORT TnDMRegraBaseCalculo {
public:
    // The variables of the payables, receivables and transactions module:
    // VALOR, VALORJURO, VALORMULTA, VALORDESCONTO, VALORTARIFA, VALORLIQUIDO.
    void RegistrarDOVRA();
    void RegistrarVariavel(const QString& nome);
    // Registered names, upper case, in registration order.
    QStringList Variaveis() const { return m_ordem; }

    // True when `formula` (without blanks) is well formed and names only
    // registered variables.
    bool ValidarFormulaDOVRA(const QString& formula) const;
    // The formula's value with `valores` (names in any case; a missing one
    // is 0), computed in Decimal and rounded half away from zero to 2
    // places. A malformed formula raises MsgFormulaInvalida (EnException);
    // a division by zero raises EnDivisaoPorZeroFormula.
    Decimal Calcular(const QString& formula, const QHash<QString, Decimal>& valores) const;

    // The text without any blank (spaces, tabs, non-breaking spaces).
    static QString SemBrancos(const QString& texto);
    static QString MsgFormulaInvalida();
    static QString MsgDivisaoPorZero();   // %1 formula

private:
    QSet<QString> m_variaveis;
    QStringList m_ordem;
};

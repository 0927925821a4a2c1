#pragma once
// Withholding of PIS, COFINS and CSLL on services paid by a company (the
// joint federal retention of 4.65%: PIS 0.65 + COFINS 3.00 + CSLL 1.00).
// The caller gives which taxes the client withholds, their bases and rates,
// the payment codes and the minimum amount; CalcularImpostosRetidos gives
// the amounts to withhold, the rates they were withheld at and the payment
// code each is paid under.
//
// Rule:
// - each tax that applies (flag set, rate above 0) withholds
//   round(base x rate / 100, 2); the others withhold 0;
// - when a minimum amount (limit) above 0 is given and the sum of the three
//   amounts is at or below it, nothing is withheld (the retention of R$ 10,00
//   or less is waived); a limit of 0 means the minimum does not apply (an
//   earlier retention of the period already took place);
// - when PIS, COFINS and CSLL are all withheld they are paid together under
//   the joint code (5952) and its variation; otherwise each under its own
//   code (PIS 5979, COFINS 5960, CSLL 5987) and variation.
#include "nSuiteGlobal.h"
#include "core/Decimal.h"
#include <QString>
#include <QVariantMap>

namespace PisCofinsCsll {
// The published rates and codes, for defaults and checks.
inline Decimal AliquotaPis() { return Decimal::fromString(QStringLiteral("0.65")); }
inline Decimal AliquotaCofins() { return Decimal::fromString(QStringLiteral("3.00")); }
inline Decimal AliquotaCsll() { return Decimal::fromString(QStringLiteral("1.00")); }
inline Decimal ValorMinimoRetencao() { return Decimal::fromString(QStringLiteral("10.00")); }
constexpr int CodigoConjunto = 5952;
constexpr int CodigoPis = 5979;
constexpr int CodigoCofins = 5960;
constexpr int CodigoCsll = 5987;
} // namespace PisCofinsCsll

class NSUITE_EXPORT TTarvoCalculoPisCofinsCsll {
public:
    // ---- inputs
    bool Pis = false, Cofins = false, Csll = false;          // the client withholds the tax
    Decimal BasePis, BaseCofins, BaseCsll;
    Decimal AliqPis, AliqCofins, AliqCsll;                   // per cent
    int CodigoImpostoPisCofinsCsll = 0;                      // joint payment code
    int VariacaoImpostoPisCofinsCsll = 0;
    // Earlier amounts withheld in the period (kept for the caller's record;
    // the caller gives a limit of 0 when any of them is not 0).
    Decimal ValorPisAnterior, ValorCofinsAnterior, ValorCsllAnterior;
    Decimal Limite;                                          // minimum amount; 0: none

    // Single payment codes and their variations (a variation of -1: the code
    // has none).
    void GetCodigoRecolhimentoPis(int codigo) { m_codigoPis = codigo; }
    void GetCodigoRecolhimentoCofins(int codigo) { m_codigoCofins = codigo; }
    void GetCodigoRecolhimentoCsll(int codigo) { m_codigoCsll = codigo; }
    void GetVariacaoImpostoPis(int variacao) { m_variacaoPis = variacao; }
    void GetVariacaoImpostoCofins(int variacao) { m_variacaoCofins = variacao; }
    void GetVariacaoImpostoCsll(int variacao) { m_variacaoCsll = variacao; }

    void CalcularImpostosRetidos();

    // ---- results
    Decimal ValorPisRetido() const { return m_valorPis; }
    Decimal ValorCofinsRetido() const { return m_valorCofins; }
    Decimal ValorCsllRetido() const { return m_valorCsll; }
    // Rate each amount was withheld at (0 when nothing was withheld).
    Decimal AliqPisRetido() const { return m_aliqPis; }
    Decimal AliqCofinsRetido() const { return m_aliqCofins; }
    Decimal AliqCsllRetido() const { return m_aliqCsll; }
    // The amounts are paid together under the joint code.
    bool RecolhimentoConjunto() const { return m_conjunto; }
    // Payment code and variation of each amount (0 and -1 when nothing is
    // withheld of it).
    int CodigoRecolhimentoPis() const { return codigo(m_valorPis, m_codigoPis); }
    int CodigoRecolhimentoCofins() const { return codigo(m_valorCofins, m_codigoCofins); }
    int CodigoRecolhimentoCsll() const { return codigo(m_valorCsll, m_codigoCsll); }
    int VariacaoRecolhimentoPis() const { return variacao(m_valorPis, m_variacaoPis); }
    int VariacaoRecolhimentoCofins() const { return variacao(m_valorCofins, m_variacaoCofins); }
    int VariacaoRecolhimentoCsll() const { return variacao(m_valorCsll, m_variacaoCsll); }

private:
    int codigo(const Decimal& valor, int unico) const
    {
        if (valor.sign() <= 0) return 0;
        return m_conjunto ? CodigoImpostoPisCofinsCsll : unico;
    }
    int variacao(const Decimal& valor, int unica) const
    {
        if (valor.sign() <= 0) return -1;
        return m_conjunto ? VariacaoImpostoPisCofinsCsll : unica;
    }
    int m_codigoPis = 0, m_codigoCofins = 0, m_codigoCsll = 0;
    int m_variacaoPis = -1, m_variacaoCofins = -1, m_variacaoCsll = -1;
    Decimal m_valorPis, m_valorCofins, m_valorCsll;
    Decimal m_aliqPis, m_aliqCofins, m_aliqCsll;
    bool m_conjunto = false;
};

// Text of the query of the PIS, COFINS and CSLL bases and amounts already
// withheld on the client's invoices on credit (VISTAPRAZO 2) through their
// receivables due between two dates. One row of six sums: BaseCSLL, BasePIS,
// BaseCOFINS, ValorCSLL, ValorPIS, ValorCOFINS. Named parameters:
// :pCodigoEscrit, :pCodigoCliente, :pDataInicial, :pDataFinal (values are
// always bound). Three "%s" places for the caller's text (fill them with
// FormatarSelectBasePISCOFINSCSLLVctoNotaPrazo): columns added to the outer
// select, the same columns of the inner select (qualified with "sn." or
// "cr."), and conditions added to the inner where ("and ..."); the caller
// may append a "group by" of the added columns.
NSUITE_EXPORT QString SelectBasePISCOFINSCSLLVctoNotaPrazo();
// The query text with its three places filled in order. The pieces are
// program text (column names, conditions with named parameters), never
// values.
NSUITE_EXPORT QString FormatarSelectBasePISCOFINSCSLLVctoNotaPrazo(const QString& colunasExternas,
                                                                   const QString& colunasInternas,
                                                                   const QString& condicao);

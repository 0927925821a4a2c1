#pragma once
// Business services of the billing run: the business day of a due date over
// a holiday table, the quotation of a currency on the date its quote type
// asks for, and the approximate-tax amounts and text of the tax-transparency
// law (IBPT rates).
#include "nSuiteGlobal.h"
#include "core/Decimal.h"
#include <QDate>
#include <QString>

// The business day for `data`: while the date falls on a Saturday, a Sunday
// or a holiday of table `codigoTabFeriado` (FERIADO; 0 or no rows: weekends
// only), it moves `incremento` days (at least 1) forward when `avancar`, else
// backward. An invalid date is returned as it is.
NSUITE_EXPORT QDate PegarDiaUtil(const QDate& data, int codigoTabFeriado, bool avancar, int incremento = 1);

// The date whose quotation a currency of quote type `tipoCotacao` takes for
// the base date: the base date itself for type 1, the first day of its month
// for type 2, 1 January of its year for any other type.
NSUITE_EXPORT QDate DataCotacaoMoeda(int tipoCotacao, const QDate& dataBase);
// The quotation of currency `codigoMoeda` for `dataBase` (MOEDA.TIPOCOTACAO
// decides the date, COTACAO holds the value); 0 when there is none.
// `dataCotacao` receives the date looked up.
NSUITE_EXPORT Decimal PegarCotacaoMoeda(int codigoMoeda, const QDate& dataBase, QDate* dataCotacao = nullptr);

// Approximate taxes contained in a price, by sphere, from the IBPT rates of
// a service.
class NSUITE_EXPORT TnValorIBPT {
public:
    TnValorIBPT(QString siglaEstado, QString descrLei);

    // ---- inputs
    Decimal Valor;
    QString Mascara = QStringLiteral("#,##0.00");
    Decimal AliqFederal, AliqMunicipal, AliqEstadual, AliqImportado;   // per cent
    QString Chave, Fonte;

    // Amount of each sphere: Valor x rate / 100, rounded to 4 places.
    void CalcularImpostos();
    Decimal ValorFederal() const { return m_federal; }
    Decimal ValorMunicipal() const { return m_municipal; }
    Decimal ValorEstadual() const { return m_estadual; }
    Decimal ValorImportado() const { return m_importado; }
    Decimal ValorTotal() const { return m_federal + m_estadual + m_municipal; }

    // "Val Aprox Tributos R$ <total> (<rate>%): Federal R$ ... (...%), Estadual
    // R$ ... (...%), Municipal R$ ... (...%). Fonte: <source> <key>", amounts
    // in the mask, rates with two decimals.
    QString MontarMensagem() const;

private:
    QString m_uf, m_lei;
    Decimal m_federal, m_municipal, m_estadual, m_importado;
};

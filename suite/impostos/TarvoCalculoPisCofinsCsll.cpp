/*
 * Computes the three withheld amounts, then applies the minimum to their sum, and derives the
 * rates and the joint payment flag from what is left. The header's accessors read those results,
 * so they describe the last call of CalcularImpostosRetidos. The two free functions build the text
 * of the query of earlier withholdings and don't run it.
 */
#include "impostos/TarvoCalculoPisCofinsCsll.h"

void TTarvoCalculoPisCofinsCsll::CalcularImpostosRetidos()
{
    auto calcular = [](bool aplica, const Decimal& base, const Decimal& aliq) {
        if (!aplica || aliq.sign() <= 0 || base.sign() <= 0) return Decimal();
        return RoundValor(base * aliq / Decimal(100), 2);
    };
    m_valorPis = calcular(Pis, BasePis, AliqPis);
    m_valorCofins = calcular(Cofins, BaseCofins, AliqCofins);
    m_valorCsll = calcular(Csll, BaseCsll, AliqCsll);
    // The sum is of amounts already rounded: a base of 215.05 at 0.65, 3.00 and 1.00 gives 1.40 +
    // 6.45 + 2.15 = 10.00, which a limit of 10.00 waives.
    if (Limite.sign() > 0 && m_valorPis + m_valorCofins + m_valorCsll <= Limite) {
        m_valorPis = Decimal();
        m_valorCofins = Decimal();
        m_valorCsll = Decimal();
    }
    m_aliqPis = m_valorPis.sign() > 0 ? AliqPis : Decimal();
    m_aliqCofins = m_valorCofins.sign() > 0 ? AliqCofins : Decimal();
    m_aliqCsll = m_valorCsll.sign() > 0 ? AliqCsll : Decimal();
    // Without a joint code the flag stays false, and each amount keeps its single code.
    m_conjunto = m_valorPis.sign() > 0 && m_valorCofins.sign() > 0 && m_valorCsll.sign() > 0
                 && CodigoImpostoPisCofinsCsll > 0;
}

QString SelectBasePISCOFINSCSLLVctoNotaPrazo()
{
    return QStringLiteral(
        "select coalesce(sum(t.BaseCSLL), 0) BaseCSLL, coalesce(sum(t.BasePIS), 0) BasePIS, "
        "coalesce(sum(t.BaseCOFINS), 0) BaseCOFINS, coalesce(sum(t.ValorCSLL), 0) ValorCSLL, "
        "coalesce(sum(t.ValorPIS), 0) ValorPIS, coalesce(sum(t.ValorCOFINS), 0) ValorCOFINS %s "
        "from (select cr.BASECSLL BaseCSLL, cr.BASEPIS BasePIS, cr.BASECOFINS BaseCOFINS, "
        "cr.VALORCSLL ValorCSLL, cr.VALORPIS ValorPIS, cr.VALORCOFINS ValorCOFINS %s "
        "from SERVICONOTA sn join CONTARECEBER cr on cr.CODIGOESCRIT = sn.CODIGOESCRIT "
        "and cr.SERIENS = sn.SERIENS and cr.NUMERONS = sn.NUMERONS "
        "where sn.CODIGOESCRIT = :pCodigoEscrit and sn.CODIGOCLIENTE = :pCodigoCliente "
        "and cr.DATAVCTOCR between :pDataInicial and :pDataFinal and sn.VISTAPRAZO = 2 %s) t ");
}

QString FormatarSelectBasePISCOFINSCSLLVctoNotaPrazo(const QString& colunasExternas, const QString& colunasInternas,
                                                     const QString& condicao)
{
    QString texto = SelectBasePISCOFINSCSLLVctoNotaPrazo();
    for (const QString& parte : {colunasExternas, colunasInternas, condicao}) {
        // Each search finds the first place still unfilled, so the pieces themselves must hold no
        // "%s"; an empty piece just removes its marker.
        const qsizetype i = texto.indexOf(QStringLiteral("%s"));
        texto.replace(i, 2, parte);
    }
    return texto;
}

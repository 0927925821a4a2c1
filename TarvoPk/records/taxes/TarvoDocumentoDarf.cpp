/*
 * Formats the data of one slip as the captions and texts of its boxes, in form order. It reads the
 * fields and changes nothing.
 */
#include "TarvoDocumentoDarf.h"
#include "core/nTexto.h"

QList<std::pair<QString, QString>> TnDocumentoDarf::Caixas() const
{
    // An invalid date leaves its box blank.
    auto data = [](const QDate& d) { return d.isValid() ? FormatarData(d) : QString(); };
    QString nome = Nome;
    // The separator is added only with a phone, so a bare name has no trailing dash.
    if (!Telefone.isEmpty()) nome += QStringLiteral(" - ") + Telefone;
    // The revenue code is padded to four digits, so 561 prints as "0561". Box 10 is computed from
    // boxes 7 to 9 on each call, so it can't differ from their sum.
    return {
        {QStringLiteral("01 NOME / TELEFONE"), nome},
        {QStringLiteral("02 PERÍODO DE APURAÇÃO"), data(PeriodoApuracao)},
        {QStringLiteral("03 NÚMERO DO CPF OU CNPJ"), InscricaoFederal},
        {QStringLiteral("04 CÓDIGO DA RECEITA"), QStringLiteral("%1").arg(CodigoReceita, 4, 10, QLatin1Char('0'))},
        {QStringLiteral("05 NÚMERO DE REFERÊNCIA"), Referencia},
        {QStringLiteral("06 DATA DE VENCIMENTO"), data(Vencimento)},
        {QStringLiteral("07 VALOR DO PRINCIPAL"), FormatarValor(Principal)},
        {QStringLiteral("08 VALOR DA MULTA"), FormatarValor(Multa)},
        {QStringLiteral("09 VALOR DOS JUROS E/OU ENCARGOS DL - 1.025/69"), FormatarValor(Juros)},
        {QStringLiteral("10 VALOR TOTAL"), FormatarValor(Total())},
    };
}

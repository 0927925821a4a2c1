/*
 * Builds the rows of the printed forecast cash flow by running the cash-flow query's data module
 * with the report's parameters. MontarLinhas turns the resulting records into text and also leaves
 * the period line in m_periodo for the drawing.
 */
#include "nDovraRRFluxoCaixaPrevisto_U.h"
#include "nDovraDPConsultaFluxoCaixa_U.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"

QList<QStringList> TnDovraRRFluxoCaixaPrevisto::MontarLinhas()
{
    auto* dp = CriarDMNovoComo<TnDovraDPConsultaFluxoCaixa>(QStringLiteral("TnDovraDPConsultaFluxoCaixa"));
    // The guard holds the module for the length of the method, so the rows must be copied out as
    // text before it returns.
    TnDMGuard guarda(dp);
    // Text that does not fit dd/MM/yyyy gives a null date, which is passed on as such.
    const auto data = [this](const char* nome) {
        return QDate::fromString(Param(QString::fromLatin1(nome)).GetAsString().trimmed(), QStringLiteral("dd/MM/yyyy"));
    };
    dp->Param(QStringLiteral("pDataInicial")).SetAsDate(data("pDataInicial"));
    dp->Param(QStringLiteral("pDataFinal")).SetAsDate(data("pDataFinal"));
    dp->Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(Param(QStringLiteral("pCODIGOESCRIT")).GetAsInteger());
    dp->Param(QStringLiteral("pOrigemLctoCaixaCh")).SetAsString(Param(QStringLiteral("pOrigemLctoCaixaCh")).GetAsString());
    dp->Param(QStringLiteral("pCodigoConta")).SetAsString(Param(QStringLiteral("pCodigodaConta")).GetAsString());
    dp->ExecutarProcesso();
    m_periodo = QStringLiteral("Período: %1 a %2")
                    .arg(Param(QStringLiteral("pDataInicial")).GetAsString(), Param(QStringLiteral("pDataFinal")).GetAsString());
    QList<QStringList> linhas;
    TnClientDataSet& m = *dp->FClientDataSet;
    for (m.First(); !m.Eof(); m.Next()) {
        const QDate v = m.FieldByName(campos::nDovraDPConsultaFluxoCaixa::Vencimento)->AsDate();
        // A record without a due date shows its description in the first column instead.
        QStringList l{v.isValid() ? FormatarData(v) : m.FieldByName(campos::nDovraDPConsultaFluxoCaixa::Descricao)->AsString()};
        // The order must match the column titles in Desenhar.
        for (const char* c : {"ValorReceber", "ValorRecebido", "ValorPagar", "ValorPago", "SaldoSemLimite", "SaldoComLimite"})
            l << FormatarValor(m.FieldByName(QString::fromLatin1(c))->AsDecimal());
        linhas << l;
    }
    return linhas;
}

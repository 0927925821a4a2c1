#include "TarvoRRServVarGerado_U.h"
#include "core/Decimal.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"

QStringList TTarvoRRServVarGerado::Linhas() const
{
    QStringList l;
    l << QStringLiteral("Serviços Variáveis Gerados");
    l << QStringLiteral("Escritório: %1  Data Geração: %2  Período: %3 a %4")
             .arg(CodigoEscrit)
             .arg(FormatarData(DataGeracao), FormatarData(DataInicial), FormatarData(DataFinal));
    Decimal total(0);
    if (m_gerados && m_gerados->Active()) {
        TnClientDataSet& g = *m_gerados;
        // Ordered for the report; the dataset's own order comes back.
        const QString antes = g.IndexFieldNames();
        g.SetIndexFieldNames(Ordem);
        for (g.First(); !g.Eof(); g.Next()) {
            const Decimal valor = g.FieldByName(QStringLiteral("ValorTotalServVar"))->AsDecimal();
            total += valor;
            l << QStringLiteral("%1 - %2 | %3 - %4 | %5 | %6 | %7")
                     .arg(g.FieldByName(QStringLiteral("CodigoCliente"))->AsString(),
                          g.FieldByName(QStringLiteral("RazaoSocialCliente"))->AsString(),
                          g.FieldByName(QStringLiteral("CodigoServicoEscrit"))->AsString(),
                          g.FieldByName(QStringLiteral("DescrServicoEscrit"))->AsString(),
                          FormatarValor(g.FieldByName(QStringLiteral("QtdadeServVar"))->AsDecimal()),
                          FormatarValor(g.FieldByName(QStringLiteral("ValorUnitServVar"))->AsDecimal()), FormatarValor(valor));
        }
        g.SetIndexFieldNames(antes);
    }
    l << QStringLiteral("Total Gerado: %1").arg(FormatarValor(total));
    if (m_naoGerados && m_naoGerados->Active() && !m_naoGerados->IsEmpty()) {
        l << QStringLiteral("Serviços não gerados (empresa sem cliente)");
        TnClientDataSet& n = *m_naoGerados;
        for (n.First(); !n.Eof(); n.Next())
            l << QStringLiteral("Empresa: %1  Estab.: %2 | %3 - %4 | %5 | %6 | %7")
                     .arg(n.FieldByName(QStringLiteral("CodigoEmpresa"))->AsString(),
                          n.FieldByName(QStringLiteral("CodigoEstab"))->AsString(),
                          n.FieldByName(QStringLiteral("CodigoServicoEscrit"))->AsString(),
                          n.FieldByName(QStringLiteral("DescrServicoEscrit"))->AsString(),
                          FormatarValor(n.FieldByName(QStringLiteral("QtdadeServVar"))->AsDecimal()),
                          FormatarValor(n.FieldByName(QStringLiteral("ValorUnitServVar"))->AsDecimal()),
                          FormatarValor(n.FieldByName(QStringLiteral("ValorTotalServVar"))->AsDecimal()));
    }
    return l;
}

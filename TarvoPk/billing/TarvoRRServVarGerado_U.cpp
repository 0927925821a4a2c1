#include "TarvoRRServVarGerado_U.h"
#include "TarvoDPBuscarDadosFat_U.h"
#include "core/Decimal.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "campos/SERVICOVARIAVEL.h"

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
            const Decimal valor = g.FieldByName(campos::SERVICOVARIAVEL::VALORTOTALSERVVAR)->AsDecimal();
            total += valor;
            l << QStringLiteral("%1 - %2 | %3 - %4 | %5 | %6 | %7")
                     .arg(g.FieldByName(campos::SERVICOVARIAVEL::CODIGOCLIENTE)->AsString(),
                          g.FieldByName(campos::TarvoDPBuscarDadosFat::RazaoSocialCliente)->AsString(),
                          g.FieldByName(campos::SERVICOVARIAVEL::CODIGOSERVICOESCRIT)->AsString(),
                          g.FieldByName(campos::TarvoDPBuscarDadosFat::DescrServicoEscrit)->AsString(),
                          FormatarValor(g.FieldByName(campos::SERVICOVARIAVEL::QTDADESERVVAR)->AsDecimal()),
                          FormatarValor(g.FieldByName(campos::SERVICOVARIAVEL::VALORUNITSERVVAR)->AsDecimal()), FormatarValor(valor));
        }
        g.SetIndexFieldNames(antes);
    }
    l << QStringLiteral("Total Gerado: %1").arg(FormatarValor(total));
    if (m_naoGerados && m_naoGerados->Active() && !m_naoGerados->IsEmpty()) {
        l << QStringLiteral("Serviços não gerados (empresa sem cliente)");
        TnClientDataSet& n = *m_naoGerados;
        for (n.First(); !n.Eof(); n.Next())
            l << QStringLiteral("Empresa: %1  Estab.: %2 | %3 - %4 | %5 | %6 | %7")
                     .arg(n.FieldByName(campos::TarvoDPBuscarDadosFat::CodigoEmpresa)->AsString(),
                          n.FieldByName(campos::TarvoDPBuscarDadosFat::CodigoEstab)->AsString(),
                          n.FieldByName(campos::TarvoDPBuscarDadosFat::CodigoServicoEscrit)->AsString(),
                          n.FieldByName(campos::TarvoDPBuscarDadosFat::DescrServicoEscrit)->AsString(),
                          FormatarValor(n.FieldByName(campos::TarvoDPBuscarDadosFat::QtdadeServVar)->AsDecimal()),
                          FormatarValor(n.FieldByName(campos::TarvoDPBuscarDadosFat::ValorUnitServVar)->AsDecimal()),
                          FormatarValor(n.FieldByName(campos::TarvoDPBuscarDadosFat::ValorTotalServVar)->AsDecimal()));
    }
    return l;
}

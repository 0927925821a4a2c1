/*
 * Before a dataset opens, drops CODIGOSERVICOESCRIT or CODIGOPRODUTO from both its SQL text and
 * its field list, depending on which modules m_modulos holds.
 */
#include "HovanDCModulo_U.h"

N_REGISTRAR_CLASSE(THovanDCModulo);

void THovanDCModulo::nClientDataSetBeforeOpen(TnClientDataSet& ds)
{
    if (m_modulos.contains(nmBrelo) && ds.FindField(QStringLiteral("CODIGOSERVICOESCRIT"))) {
        ds.CommandText.replace(QStringLiteral(",t_t.CODIGOSERVICOESCRIT"), QString(), Qt::CaseSensitive);
        ds.RemoveField(QStringLiteral("CODIGOSERVICOESCRIT"));
    }
    if ((m_modulos.contains(nmTarvo) || m_modulos.contains(nmRavla)) && ds.FindField(QStringLiteral("CODIGOPRODUTO"))) {
        const qsizetype p = ds.CommandText.indexOf(QStringLiteral(",t_t.CODIGOPRODUTO"));
        if (p >= 0) ds.CommandText.remove(p, QStringLiteral(",t_t.CODIGOPRODUTO").size());
        ds.RemoveField(QStringLiteral("CODIGOPRODUTO"));
    }
    // The inherited handler runs last, so it gets the query already reduced.
    TnDMClientDataSet::nClientDataSetBeforeOpen(ds);
}

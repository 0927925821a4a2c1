/*
 * Probes the old tables in a fixed order and stops at the first one missing, so the error names a
 * single table even when several are gone.
 */
#include "caixa/TarvoCaixaAntigo.h"
#include "core/nExceptions.h"
#include "transacoes/TarvoMigracaoDovra.h"
#include <QStringList>

QString TabelaCaixaAntigoAusente()
{
    for (const char* t : {"CAIXA", "CONTAPAGAR", "CONTAPAGA"}) {
        const QString tabela = QString::fromLatin1(t);
        if (!TabelaExisteBanco(tabela)) return tabela;
    }
    return QString();
}

void VerificarCaixaAntigo()
{
    const QString ausente = TabelaCaixaAntigoAusente();
    if (!ausente.isEmpty()) throw EnException(FormatarTexto(TarvoSCaixaAntigoConvertido, {ausente}));
}

/*
 * Builds an index on whichever of two backup tables exists, reruns the payables migration in one
 * transaction with its adjustment switch on, and drops the indexes whether the run succeeds or
 * fails. The confirmation comes last, after the commit and the drops.
 */
#include "TarvoDPAjustarDadosContaPagarConv_U.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "transacoes/TarvoMigracaoDovra.h"

N_REGISTRAR_CLASSE(TTarvoDPAjustarDadosContaPagarConv);

namespace {
struct TnIndiceTemporario {
    const char* nome;
    const char* tabela;
    const char* colunas;
};
const TnIndiceTemporario kIndices[] = {
    {"IXCONTAPAGARBACKUP", "CONTAPAGARBACKUP", "CODIGOESCRIT, NUMERODCTOCP, CODIGOPESSOA"},
    {"IXCONTAPAGABACKUP", "CONTAPAGABACKUP", "CODIGOESCRIT, NUMERODCTOCP, CODIGOPESSOA, SEQCP"},
};
} // namespace

void TTarvoDPAjustarDadosContaPagarConv::Executar()
{
    TnDMPowerParam::Executar();
    auto& con = nDMConexao();
    // The names are the program's own: nothing from outside reaches this text.
    for (const TnIndiceTemporario& i : kIndices)
        if (TabelaExisteBanco(QString::fromLatin1(i.tabela)))
            con.Executar(QStringLiteral("create index if not exists %1 on %2 (%3)")
                             .arg(QLatin1String(i.nome), QLatin1String(i.tabela), QLatin1String(i.colunas)));
    auto apagarIndices = [&con] {
        for (const TnIndiceTemporario& i : kIndices) {
            // A failed drop is swallowed, so the other index still gets its turn and the
            // migration's own exception is not replaced by this one.
            try {
                con.Executar(QStringLiteral("drop index if exists %1").arg(QLatin1String(i.nome)));
            } catch (...) {
            }
        }
    };
    try {
        TnTransacaoScope transacao;
        TTarvoMigracaoContasPagar migracao(this);
        migracao.FAjustarDados = true;
        migracao.Migrar();
        transacao.Commit();
    } catch (...) {
        // By now the transaction scope has been left, so the drops run outside it, as they do on
        // the normal path.
        apagarIndices();
        throw;
    }
    apagarIndices();
    Msg(ntMsgConfirmacao, MsgConcluido());
}

/*
 * Applies a batch of cash entries to DOVRACAIXA inside one transaction. It first locks the
 * numbering of each office in the batch, then inserts, updates or deletes entry by entry while
 * collecting the account days touched, and last refreshes the daily balances of those days. An
 * exception on the way leaves before Commit, so entries and balances stand or fall together.
 */
#include "transacoes/ContasCaixa.h"
#include "transacoes/SaldoConta.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QDateTime>
#include <QSet>

QString TnContas::MsgCodigoUsado()
{
    // Callers pass the office first and the code second; arg fills the lowest marker first, so the
    // order in the sentence does not matter.
    return QStringLiteral("O lançamento de caixa %2 do escritório %1 já foi gravado por outro usuário. "
                          "Atualize os dados e tente novamente.");
}

QString TnContas::MsgLancamentoSumiu()
{
    return QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente.");
}

void TnContas::SalvarNoDB()
{
    if (m_contas.isEmpty()) return;
    TnTransacaoScope transacao;
    auto& con = nDMConexao();
    QSet<int> bloqueados;
    // The locks come before any check, so that a code found free below stays free until this
    // insert. The set avoids locking an office again for each of its entries.
    for (const TnContaCaixa& c : m_contas)
        if (!bloqueados.contains(c.CodigoEscrit)) {
            nDMSQLDataSet().BloquearNumeracao(QStringLiteral("DOVRACAIXA"), QStringLiteral("CODIGOCAIXA"), c.CodigoEscrit);
            bloqueados.insert(c.CodigoEscrit);
        }
    const QDateTime agora = QDateTime::currentDateTime();
    QList<TnDiaSaldoConta> dias;
    for (const TnContaCaixa& c : m_contas) {
        const QVariantList chave{c.CodigoEscrit, c.CodigoCaixa};
        const TnCondicao onde(QStringLiteral("CODIGOESCRIT = ? and CODIGOCAIXA = ?"), chave);
        switch (c.Estado) {
        case ecInserir: {
            if (PegarTemRegistro(QStringLiteral("DOVRACAIXA"), onde))
                throw EnException(MsgCodigoUsado().arg(c.CodigoEscrit).arg(c.CodigoCaixa));
            // The history is cut to 300 characters instead of being refused.
            con.Executar(QStringLiteral("insert into DOVRACAIXA (CODIGOESCRIT, CODIGOCAIXA, DATACAIXA, TIPOMOVCAIXA, CODIGOCONTA, "
                                        "ORIGEMLCTOCAIXA, CODIGOHISTCTB, HISTORICOCAIXA, VALORCAIXA, LCTOCONCICAIXA, "
                                        "CODIGOUSUARIO, DATAHORALCTO) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {c.CodigoEscrit, c.CodigoCaixa, c.DataCaixa, c.TipoMovimento, c.CodigoConta, c.OrigemLctoCaixa,
                          c.CodigoHistCtb, c.Observacao.left(300), QVariant::fromValue(c.ValorConta),
                          c.Conciliado ? QVariant(1) : QVariant(), c.CodigoUsuario, agora});
            dias << TnDiaSaldoConta{c.CodigoEscrit, c.CodigoConta, c.DataCaixa};
            break;
        }
        case ecAlterar: {
            // The days are read before and after the update, because an entry moved from the 5th
            // to the 8th changes the balance of both.
            dias += DiasSaldoConta(onde);
            // Only value, movement and date are written; a different account or history in the
            // item is not stored.
            const int n = con.ExecuteDirect(QStringLiteral("update DOVRACAIXA set VALORCAIXA = ?, TIPOMOVCAIXA = ?, DATACAIXA = ? "
                                                           "where CODIGOESCRIT = ? and CODIGOCAIXA = ?"),
                                            {QVariant::fromValue(c.ValorConta), c.TipoMovimento, c.DataCaixa, c.CodigoEscrit,
                                             c.CodigoCaixa});
            if (n < 1) throw EnException(MsgLancamentoSumiu());
            dias += DiasSaldoConta(onde);
            break;
        }
        case ecExcluir: {
            // Read while the row still exists; after the delete its account and date could no
            // longer be found.
            dias += DiasSaldoConta(onde);
            con.Executar(QStringLiteral("delete from DOVRACAIXACUSTO where CODIGOESCRIT = ? and CODIGOCAIXA = ?"), chave);
            const int n = con.ExecuteDirect(QStringLiteral("delete from DOVRACAIXA where CODIGOESCRIT = ? and CODIGOCAIXA = ?"),
                                            chave);
            if (n < 1) throw EnException(MsgLancamentoSumiu());
            break;
        }
        default:
            throw EnException(QStringLiteral("Situação %1 do lançamento de caixa %2 inválida.").arg(c.Estado).arg(c.CodigoCaixa));
        }
    }
    // Runs after the whole batch, so the balances are worked out from the final entries, and
    // before Commit.
    AtualizarSaldoConta(dias);
    transacao.Commit();
}

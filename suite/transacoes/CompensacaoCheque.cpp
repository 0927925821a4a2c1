/*
 * Keeps the cheques picked for a change of status in a single shared instance and writes them all
 * in one go. Callers find or remove a cheque by its hash code, a number given in memory and
 * unrelated to the database key. Salvar updates each cheque and adds a detail row for it, and
 * reports through OperacaoSucesso and ListaMensagens instead of throwing standard exceptions.
 */
#include "transacoes/CompensacaoCheque.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include "data/nLinhaLida.h"
#include "data/nSQLDataSet.h"
#include <QSqlQuery>
#include <atomic>
#include <memory>

namespace {

// Salvar cuts the history text to this length before inserting it.
constexpr int kTamanhoHistorico = 100;

std::unique_ptr<TCompensacaoCheque>& instancia()
{
    static std::unique_ptr<TCompensacaoCheque> c;
    return c;
}

} // namespace

// Counts up from 1; being atomic, it gives no number twice even when called from several threads.
int TnCheque::NovoHashCode()
{
    static std::atomic<int> proximo{1};
    return proximo++;
}

TCompensacaoCheque& TCompensacaoCheque::GetInstance()
{
    if (!instancia()) instancia() = std::make_unique<TCompensacaoCheque>();
    return *instancia();
}

// References from an earlier GetInstance must not be used after this; the next GetInstance starts
// with an empty object.
void TCompensacaoCheque::Destruir() { instancia().reset(); }

void TCompensacaoCheque::DelCheque(int hashCode)
{
    for (int i = 0; i < m_cheques.size(); ++i)
        if (m_cheques[i].HashCode == hashCode) {
            // Compared before the removal, while the address still belongs to this cheque.
            if (ChequeCurrent == &m_cheques[i]) ChequeCurrent = nullptr;
            m_cheques.removeAt(i);
            return;
        }
}

// The pointer leads into the list itself, so it must not be kept across additions or removals.
// Null when the hash code is unknown.
TnCheque* TCompensacaoCheque::GetCheque(int hashCode)
{
    for (TnCheque& c : m_cheques)
        if (c.HashCode == hashCode) return &c;
    return nullptr;
}

void TCompensacaoCheque::Clear()
{
    m_cheques.clear();
    ChequeCurrent = nullptr;
    ListaMensagens.clear();
    OperacaoSucesso = false;
}

QString TCompensacaoCheque::PalavraStatus(int status)
{
    switch (status) {
    case 1: return QStringLiteral("recebido");
    case 2: return QStringLiteral("compensado");
    case 3: return QStringLiteral("devolvido");
    case 4: return QStringLiteral("reapresentado");
    case 5: return QStringLiteral("repassado");
    case 6: return QStringLiteral("emitido");
    default: return QString();
    }
}

QString TCompensacaoCheque::Historico(int status, const QDate& data)
{
    return QStringLiteral("Cheque %1 na data %2").arg(PalavraStatus(status), data.toString(QStringLiteral("dd/MM/yyyy")));
}

void TCompensacaoCheque::Salvar()
{
    ListaMensagens.clear();
    OperacaoSucesso = false;
    try {
        TnTransacaoScope transacao;
        auto& con = nDMConexao();
        for (const TnCheque& c : m_cheques) {
            // A cheque without a known new status is left out without a message.
            if (c.StatusCheque < 1 || c.StatusCheque > 6) continue;
            const TnCondicao chave(QStringLiteral("CODIGOESCRIT = ? and CODIGOCHEQUE = ?"), {c.CodigoEscrit, c.CodigoCheque});
            // Locked before the status is read, so it cannot change between the comparison and the
            // update.
            nDMSQLDataSet().BloquearRegistro(QStringLiteral("DOVRACHEQUE"), chave);
            QSqlQuery lido = con.Executar(QStringLiteral("select STATUSCHEQUE, NUMEROCHEQUE from DOVRACHEQUE "
                                                         "where CODIGOESCRIT = ? and CODIGOCHEQUE = ?"),
                                          {c.CodigoEscrit, c.CodigoCheque});
            const bool existe = lido.next();
            const QVariant statusGravado = existe ? lido.value(0) : QVariant();
            const QVariant numeroGravado = existe ? lido.value(1) : QVariant();
            lido.finish();
            // Changed elsewhere since it was picked (or gone): refused naming
            // the cheque by its number (the one picked when it is gone).
            if (statusGravado.isNull() || statusGravado.toInt() != c.StatusAtual) {
                const QVariant numero = numeroGravado.isNull() ? QVariant(c.NumeroCheque) : numeroGravado;
                throw EnRegistroAlterado(nMsgRegistroAlterado(QStringLiteral("Cheque nº %1").arg(numero.toString())));
            }
            con.Executar(QStringLiteral("update DOVRACHEQUE set STATUSCHEQUE = ? where CODIGOESCRIT = ? and CODIGOCHEQUE = ?"),
                         {c.StatusCheque, c.CodigoEscrit, c.CodigoCheque});
            // The sequence is counted within the cheque, as the condition holds its key.
            const QVariant seq = nDMSQLDataSet().PegarProximoCodigo(QStringLiteral("CHEQUEDETALHE"), QStringLiteral("SEQCHEQUEDET"),
                                                                    chave);
            con.Executar(QStringLiteral("insert into CHEQUEDETALHE (CODIGOESCRIT, CODIGOCHEQUE, SEQCHEQUEDET, CODIGOPESSOAFIN, "
                                        "DATADETALHE, STATUSCHEQUE, HISTORICODETALHE) values (?, ?, ?, ?, ?, ?, ?)"),
                         {c.CodigoEscrit, c.CodigoCheque, seq, c.CodigoPessoaFin, c.DataEmissao, c.StatusCheque,
                          c.Historico.left(kTamanhoHistorico)});
        }
        transacao.Commit();
        // Set only after the commit; one refused cheque means none of the list is saved.
        OperacaoSucesso = true;
    } catch (const std::exception& e) {
        ListaMensagens << TMensagem{ntMsgErro, nTextoErro(e)};
    }
}

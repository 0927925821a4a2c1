#include "cadastros/KestuDMPessoaContaBanc_U.h"
#include "campos/DOVRACHEQUE.h"
#include "campos/DOVRACONTA.h"
#include "campos/PESSOACONTABANC.h"
#include "core/nExceptions.h"
#include "data/nDataSetProvider.h"
#include "data/nSQLDataSet.h"

N_REGISTRAR_CLASSE(TKestuDMPessoaContaBanc);
N_REGISTRAR_CLASSE(TKestuDCPessoaContaBanc);

namespace PCB = campos::PESSOACONTABANC;

QStringList TKestuDMPessoaContaBanc::UsosDaContaBancaria(int pessoa, int conta)
{
    QStringList usos;
    if (PegarTemRegistro(campos::DOVRACONTA::Tabela,
                         TnCondicao(QStringLiteral("CODIGOPESSOACONTA = ? and CODIGOCONTABANC = ?"), {pessoa, conta})))
        usos << QStringLiteral("Plano de Contas");
    // An own cheque is issued from an account of the office's person, whose
    // code is the office's.
    if (PegarTemRegistro(campos::DOVRACHEQUE::Tabela,
                         TnCondicao(QStringLiteral("CODIGOESCRIT = ? and CODIGOCONTABANC = ?"), {pessoa, conta})))
        usos << QStringLiteral("Cheques");
    return usos;
}

namespace {
void verificarExclusaoContaBancaria(const QVariant& pessoa, const QVariant& conta)
{
    if (pessoa.isNull() || conta.isNull()) return;
    const QStringList usos = TKestuDMPessoaContaBanc::UsosDaContaBancaria(pessoa.toInt(), conta.toInt());
    if (!usos.isEmpty()) throw EnException(TKestuDMPessoaContaBanc::KestuSContaBancariaEmUso().arg(usos.join(QStringLiteral(", "))));
}
} // namespace

void TKestuDMPessoaContaBanc::nClientDataSetBeforeDelete(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    if (ds.UpdateStatus() == TnUpdateStatus::Inserted) return; // never saved
    verificarExclusaoContaBancaria(Campo(PCB::CODIGOPESSOAFIN)->Value(), Campo(PCB::CODIGOCONTABANC)->Value());
}

void TKestuDMPessoaContaBanc::nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                                 TnUpdateKind kind, bool& applied)
{
    TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(p, delta, kind, applied);
    // Checked again inside the saving transaction: another desktop may have
    // tied the account to the chart or issued a cheque from it since.
    if (kind == TnUpdateKind::Delete)
        verificarExclusaoContaBancaria(delta.OldValue(PCB::CODIGOPESSOAFIN), delta.OldValue(PCB::CODIGOCONTABANC));
}

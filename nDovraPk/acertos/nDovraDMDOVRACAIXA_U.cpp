#include "nDovraDMDOVRACAIXA_U.h"
#include "data/nDataSetProvider.h"
#include "transacoes/SaldoConta.h"

N_REGISTRAR_CLASSE(TnDovraDMDOVRACAIXA);

void TnDovraDMDOVRACAIXA::nDataSetProviderAfterUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta,
                                                            TnUpdateKind kind)
{
    TnDMClientDataSet::nDataSetProviderAfterUpdateRecord(p, delta, kind);
    static const QString escrit = QStringLiteral("CODIGOESCRIT"), conta = QStringLiteral("CODIGOCONTA"),
                         data = QStringLiteral("DATACAIXA");
    QList<TnDiaSaldoConta> dias;
    // The day the row left (edit, delete) and the day it reached (insert,
    // edit): the row is already written, so each day sums what it holds now.
    if (kind != TnUpdateKind::Insert)
        dias << TnDiaSaldoConta{delta.OldValue(escrit).toInt(), delta.OldValue(conta).toInt(),
                                delta.OldValue(data).toDate()};
    if (kind != TnUpdateKind::Delete) {
        const TnDiaSaldoConta novo{delta.NewValue(escrit).toInt(), delta.NewValue(conta).toInt(),
                                   delta.NewValue(data).toDate()};
        if (!dias.contains(novo)) dias << novo;
    }
    AtualizarSaldoConta(dias);
}

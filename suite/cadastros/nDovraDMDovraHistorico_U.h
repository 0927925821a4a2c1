#pragma once
// Registration of the standard histories of the financial module
// (DOVRAHISTORICO): a code, numbered under the numbering lock of the table,
// and a description. The financial, zeroing and office configurations, the
// transactions and the reconciliation name these codes; a history still
// named by any of them is never deleted.
#include "nSuiteGlobal.h"
#include "registration/nDMClientDataSet.h"
#include <QStringList>

// Said when the history to delete is still named elsewhere; %1 lists where.
inline const QString nDovraSHistoricoEmUso =
    QStringLiteral("O histórico não pode ser excluído: ele é usado em %1.");

class NSUITE_EXPORT TnDovraDMDovraHistorico : public TnDMClientDataSet {
public:
    // Where the history `codigo` is named (captions of the places), empty
    // when nowhere.
    static QStringList LugaresDoHistorico(int codigo);

    void nClientDataSetBeforeDelete(TnClientDataSet& ds) override;
    void nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& delta, TnUpdateKind kind,
                                            bool& applied) override;
};

// The lookup view of the standard histories, the picker of the history
// fields (dictionary entry CODIGOHISTCTBDOVRA).
class NSUITE_EXPORT TnDovraDCDovraHistorico : public TnDMClientDataSet {};

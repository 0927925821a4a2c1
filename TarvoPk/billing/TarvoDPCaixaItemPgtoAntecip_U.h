#pragma once
// Advance payment through a cash item: lists the client's advances (variable
// services of advance situation 2 or 3 not invoiced and not yet paid back)
// and, for the one picked, appends a cash item of situation 4 to the cash
// entry through the open cash-item registration and marks the advance as
// paid back (its key CHAVEPGTOANTECIP).
#include "core/nGanchos.h"
#include "registration/nDMPowerParam.h"
#include "data/nClientDataSet.h"
#include "data/nLinhaLida.h"
#include <QHash>
#include <memory>

class TTarvoDPCaixaItemPgtoAntecip : public TnDMPowerParam {
public:
    // The list (one row per advance that can be paid back).
    TnClientDataSet* cdsImpressao = nullptr;

    void DataModuleCreate() override;
    void DepoisConfigurar(TnFormProcesso* form) override;
    void Executar() override;
    bool UsaTransacao() const override { return false; }
    TnClientDataSet* FindDataSet(const QString& nome) override;

    // Picks the current row: the cash item and the advance's mark are saved
    // together; the row leaves the list. Nothing when the list is empty. An
    // advance another desktop paid back, invoiced or changed since it was
    // listed is refused (EnRegistroAlterado naming it) and nothing is saved.
    void PagarAntecipacao();

private:
    int ParamInteiro(const QString& nome);
    static QString chaveLida(int servico, const QDate& data, int seq)
    {
        return QStringLiteral("%1|%2|%3").arg(servico).arg(data.toString(Qt::ISODate)).arg(seq);
    }
    // Each listed advance as it was read, by service, date and sequence.
    QHash<QString, TnLinhaLida> m_lidas;
    std::unique_ptr<TnClientDataSet> m_lista;
};

// The form's grid: a double click or Ctrl+Enter picks the row.
inline const TnGancho<void(TTarvoDPCaixaItemPgtoAntecip& dp, TnFormProcesso* form)>
    GanchoFormPgtoAntecip{"TTarvoDPCaixaItemPgtoAntecip", "ConfigurarForm"};

/*
 * Keeps the accounting-table links of a financial account editable only while that account is
 * analytic. ContaAnalitica reads the type from the master's current row; ConfigurarCampo uses it
 * to enable the fields and form actions, and the events before insert, edit and delete ask again
 * and abort silently, so the rule does not depend on the buttons.
 */
#include "nDovraDMDovraContaTabelaCtb_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "campos/DOVRACONTA.h"

N_REGISTRAR_CLASSE(TnDovraDMDovraContaTabelaCtb);

bool TnDovraDMDovraContaTabelaCtb::ContaAnalitica() const
{
    // With no master there is no account to restrict; a master without the TIPOCONTA field, or
    // with a value other than 2, refuses.
    const TnClientDataSet* mestre = nClientDataSet->MasterSource();
    if (!mestre) return true;
    const TnField* tipo = mestre->FindField(campos::DOVRACONTA::TIPOCONTA);
    return tipo && tipo->AsInteger() == 2;
}

void TnDovraDMDovraContaTabelaCtb::ConfigurarCampo(TnField* sender)
{
    TnDMClientDataSet::ConfigurarCampo(sender);
    // The account type belongs to the master, so a change in one of this dataset's own fields
    // cannot alter the answer.
    if (sender) return;
    const bool analitica = ContaAnalitica();
    for (const char* c : {"TIPOCONTACTB", "CODIGOTABELACTB"}) EdEnabledField(QString::fromLatin1(c), analitica);
    if (Form()) {
        Form()->ConfigurarActionForm(nActFInserir, analitica);
        Form()->ConfigurarActionForm(nActFConsultar, analitica);
        Form()->ConfigurarActionForm(nActFExcluir, analitica);
    }
}

// A synthetic account's links are neither added, changed nor removed.
void TnDovraDMDovraContaTabelaCtb::nClientDataSetBeforeInsert(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeInsert(ds);
    if (!ContaAnalitica()) throw EAbort();
}

void TnDovraDMDovraContaTabelaCtb::nClientDataSetBeforeEdit(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeEdit(ds);
    if (!ContaAnalitica()) throw EAbort();
}

void TnDovraDMDovraContaTabelaCtb::nClientDataSetBeforeDelete(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeDelete(ds);
    if (!ContaAnalitica()) throw EAbort();
}

/*
 * Configures the item grid of an invoice so that the remark is its one editable column, and aborts
 * inserts made outside an import. The field flags are set after the base configuration, so they
 * override what it left, and the form then updates its field states from them.
 */
#include "TarvoDMServicoNotaItem_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"
#include "campos/OPCAOSISTEMA.h"

N_REGISTRAR_CLASSE(TTarvoDMServicoNotaItem);

void TTarvoDMServicoNotaItem::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (form) {
        for (TnActionForm a : {nActFInserir, nActFExcluir, nActFConsultar, nActFImprimir, nActFConfigurar})
            form->ConfigurarActionForm(a, false);
    }
    // SITANTECIPACAO shows only when the option is 2; a value that does not convert counts as 0
    // and hides it.
    const QVariant tipoControle = PegarValorCampo(campos::OPCAOSISTEMA::Tabela, campos::OPCAOSISTEMA::TIPOCONTROLECAIXA);
    EdVisibleField(QStringLiteral("SITANTECIPACAO"), VarToIntDef(tipoControle, 0) == 2);
    for (const auto& f : nClientDataSet->Fields()) {
        const bool observacao = f->FieldName().compare(QStringLiteral("OBSSERVNOTAITEM"), Qt::CaseInsensitive) == 0;
        f->ReadOnly = !observacao;
        if (observacao) f->Definicao.Enabled = true;
    }
    if (form) form->AtualizarEstadosCampos();
}

void TTarvoDMServicoNotaItem::nClientDataSetBeforeInsert(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetBeforeInsert(ds);
    if (!GetImportacao()) throw EAbort();
}

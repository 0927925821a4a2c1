/*
 * Lets the user insert placeholders into a transparency text. DepoisConfigurar adds a button to
 * the form, and its click handler offers ListaDicionarios and appends the bracketed part of the
 * chosen entry to the description.
 */
#include "TarvoDMLeiTransparencia_U.h"
#include "core/nDialogos.h"
#include "campos/LEITRANSPARENCIA.h"

N_REGISTRAR_CLASSE(TTarvoDMLeiTransparencia);

const QStringList& TTarvoDMLeiTransparencia::ListaDicionarios()
{
    // The bracket in each entry is what goes into the text, so it has to close the entry; the
    // words before it are only a caption.
    static const QStringList lista{
        QStringLiteral("Alíquota % Federal [AliquotaFederal]"),
        QStringLiteral("Alíquota % Exp/Imp [AliquotaExpImp]"),
        QStringLiteral("Alíquota % Estadual [AliquotaEstadual]"),
        QStringLiteral("Alíquota % Municipal [AliquotaMunicipal]"),
        QStringLiteral("Valor R$ Federal [ValorFederal]"),
        QStringLiteral("Valor R$ Exp/Imp [ValorExpImp]"),
        QStringLiteral("Valor R$ Estadual [ValorEstadual]"),
        QStringLiteral("Valor R$ Municipal [ValorMunicipal]"),
        QStringLiteral("Fonte [Fonte]"),
        QStringLiteral("UF [SiglaEstado]"),
        QStringLiteral("Chave [Chave]"),
    };
    return lista;
}

void TTarvoDMLeiTransparencia::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    // The button's action holds this module's pointer, so the module has to live as long as the
    // button can be clicked.
    if (form)
        form->CriarToolButton(QStringLiteral("Dicionários"), QStringLiteral("Inserir um parâmetro na descrição"), 0,
                              QString(), [this] { nClientDataSetDESCRLEITRANSPDefIntButtonClick(); });
}

void TTarvoDMLeiTransparencia::nClientDataSetDESCRLEITRANSPDefIntButtonClick()
{
    auto& ds = *nClientDataSet;
    const TnDataSetState estado = ds.State();
    const bool editando = estado == TnDataSetState::Edit || estado == TnDataSetState::Insert;
    if (!editando && ds.IsEmpty()) return;
    // A sorted copy, leaving the shared list as it is; the chosen index refers to this copy.
    QStringList itens = ListaDicionarios();
    itens.sort();
    const int i = EscolherItem(QStringLiteral("Dicionários"), itens);
    if (i < 0 || i >= itens.size()) return;
    // Editing starts only after a choice, so cancelling the list does not put the record into edit
    // state.
    if (!editando) ds.Edit();
    TnField* descr = Campo(campos::LEITRANSPARENCIA::DESCRLEITRANSP);
    // The editor may hold typing that has not reached the field yet; the field's value serves when
    // there is no form or no editor text.
    const std::optional<QString> texto = Form() ? Form()->TextoEditor(descr->FieldName()) : std::nullopt;
    const QString& item = itens[i];
    // Choosing "UF [SiglaEstado]" with the text "Imposto em " gives "Imposto em [SiglaEstado]".
    descr->SetValue(texto.value_or(descr->AsString()) + item.mid(item.indexOf(u'[')));
}

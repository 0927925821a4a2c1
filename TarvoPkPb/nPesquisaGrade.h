#pragma once
// Pickers of the process grids: a consult view opened modally whose chosen
// row fills a field of the grid's current row.
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nFormInterface.h"

// Opens the consult view `classe`; when it closes with OK the current row of
// `tabela` goes into edit and `campo` takes the view's `campoVista`.
inline void PesquisarParaLinha(TnClientDataSet& tabela, const QString& campo, const QString& classe,
                               const QString& campoVista)
{
    if (tabela.IsEmpty()) return;
    TnDataModule* dm = CriarDMNovo(classe);
    if (!dm) throw EnClasseNaoRegistrada(classe);
    TnDMGuard guarda(dm);
    auto* vista = dynamic_cast<TnDMClientDataSet*>(dm);
    if (vista && nMostrarFormModal(dm)) {
        if (tabela.State() == TnDataSetState::Browse) tabela.Edit();
        tabela.FieldByName(campo)->SetValue(vista->Campo(campoVista)->Value());
    }
}

// Offers the picker of `campo` in the grid when its consult view exists in
// this program (a view of another module may not).
inline void AdicionarPesquisa(TnOpcoesGrade& opcoes, TnClientDataSet& tabela, const QString& campo,
                              const QString& classe, const QString& campoVista)
{
    if (!nClasseRegistrada(classe)) return;
    opcoes.Pesquisas.insert(campo, [&tabela, campo, classe, campoVista] {
        PesquisarParaLinha(tabela, campo, classe, campoVista);
    });
}

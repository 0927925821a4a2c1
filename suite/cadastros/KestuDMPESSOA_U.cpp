/*
 * Dates a new person and, at validation, checks the federal registration by its kind and rewrites
 * it with the mask. An empty registration ends the check early.
 */
#include "KestuDMPESSOA_U.h"
#include "nDocumentoFederal.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "campos/PESSOAFINANCEIRO.h"

N_REGISTRAR_CLASSE(TKestuDMPESSOA);

void TKestuDMPESSOA::nClientDataSetAfterInsert(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    if (GetImportacao()) return;
    if (TnField* f = ds.FindField(campos::PESSOAFINANCEIRO::DTCADASTRO); f && f->IsNull()) f->SetAsDate(Date());
}

void TKestuDMPESSOA::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    TnField* inscricao = nClientDataSet->FindField(campos::PESSOAFINANCEIRO::INSCFEDERAL);
    TnField* tipo = nClientDataSet->FindField(campos::PESSOAFINANCEIRO::TIPOINSCFEDERAL);
    if (!inscricao || !tipo || inscricao->AsString().trimmed().isEmpty()) return;
    const QString texto = inscricao->AsString().trimmed();
    // A null kind counts as 0, and a kind other than 1 (CNPJ) or 2 (CPF) leaves the number
    // unchecked and unformatted.
    const int t = tipo->IsNull() ? 0 : tipo->AsInteger();
    if (t == 1) {
        if (!CNPJValido(texto)) {
            // An import keeps an invalid number exactly as it came instead of stopping on it.
            if (GetImportacao()) return;
            throw EnField(inscricao->FieldName(),
                          QStringLiteral("CNPJ %1 inválido: confira os dígitos verificadores.").arg(texto));
        }
        // The field is written only when its text differs from the masked form; blanks around the
        // number count as a difference.
        if (inscricao->AsString() != FormatarCNPJ(texto)) inscricao->SetAsString(FormatarCNPJ(texto));
    } else if (t == 2) {
        if (!CPFValido(texto)) {
            if (GetImportacao()) return;
            throw EnField(inscricao->FieldName(),
                          QStringLiteral("CPF %1 inválido: confira os dígitos verificadores.").arg(texto));
        }
        if (inscricao->AsString() != FormatarCPF(texto)) inscricao->SetAsString(FormatarCPF(texto));
    }
}

/*
 * Fills the choices of the NFS-e system field when the form is configured and, at validation,
 * refuses an office whose code has no PESSOAFINANCEIRO row.
 */
#include "cadastros/KestuDMEscritorio_U.h"
#include "campos/ESCRITORIO.h"
#include "campos/PESSOAFINANCEIRO.h"
#include "core/nExceptions.h"
#include "data/nSQLDataSet.h"
#include "nfse/nUtilNFSE.h"

N_REGISTRAR_CLASSE(TKestuDMEscritorio);

void TKestuDMEscritorio::Configurar()
{
    TnDMClientDataSet::Configurar();
    if (TnField* f = Campo(campos::ESCRITORIO::SISTEMANFSE)) f->Definicao.NomesValores = NomesValoresSistemaNFSe();
}

void TKestuDMEscritorio::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    if (GetImportacao()) return;
    const TnField* codigo = Campo(campos::ESCRITORIO::CODIGOESCRIT);
    // An empty code ends the check here without a lookup; the person is only searched for a filled
    // one.
    if (!codigo || codigo->IsNull()) return;
    if (!PegarTemRegistro(campos::PESSOAFINANCEIRO::Tabela,
                          TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ?"), {codigo->AsInteger()})))
        throw EnField(codigo->FieldName(), KestuSEscritorioSemPessoa().arg(codigo->AsInteger()));
}

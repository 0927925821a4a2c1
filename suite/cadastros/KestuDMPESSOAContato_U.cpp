/*
 * Dates a new contact and numbers it within its person at validation: the database gives a
 * starting number, and the rows held in the client dataset then raise it.
 */
#include "KestuDMPESSOAContato_U.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nSQLDataSet.h"
#include "campos/PESSOACONTATO.h"

N_REGISTRAR_CLASSE(TKestuDMPESSOAContato);

void TKestuDMPESSOAContato::nClientDataSetAfterInsert(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterInsert(ds);
    if (GetImportacao()) return;
    if (TnField* f = ds.FindField(campos::PESSOACONTATO::DTCADASTRO); f && f->IsNull()) f->SetAsDate(Date());
}

void TKestuDMPESSOAContato::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    TnField* numero = Campo(campos::PESSOACONTATO::CODIGOPESSOACONTATO);
    TnField* pessoa = Campo(campos::PESSOACONTATO::CODIGOPESSOAFIN);
    // A number already given is kept, and without a person there is no series to number in.
    if (!numero->IsNull() || pessoa->IsNull()) return;
    // The highest number among the saved contacts and the ones pending here.
    qint64 maior = nDMSQLDataSet()
                       .PegarProximoCodigo(QStringLiteral("PESSOACONTATO"), QStringLiteral("CODIGOPESSOACONTATO"),
                                           TnCondicao(QStringLiteral("CODIGOPESSOAFIN = ?"), {pessoa->Value()}))
                       .toLongLong();
    const int col = numero->Index();
    const int colPessoa = pessoa->Index();
    // Rows of other persons are skipped. Starting from 4 with pending rows 4 and 5, the candidate
    // becomes 5, then 6; the row order does not change the result.
    for (int linha = 0; linha < nClientDataSet->RecordCount(); ++linha) {
        if (nClientDataSet->ValorNaLinha(linha, colPessoa) != pessoa->Value()) continue;
        const QVariant v = nClientDataSet->ValorNaLinha(linha, col);
        if (!v.isNull() && v.toLongLong() >= maior) maior = v.toLongLong() + 1;
    }
    numero->SetValue(maior);
}

#include "nDovraDCDOVRACONTAMovCaixa_U.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "transacoes/FuncoesTransacao.h"

N_REGISTRAR_CLASSE(TnDovraDCDOVRACONTAMovCaixa);

QString TnDovraDCDOVRACONTAMovCaixa::PegarVerificaSelecao()
{
    return PegarProduto() == 2 ? QStringLiteral("CodigoEscritorio;CodigoEscritorio_ISNULL") : QString();
}

void TnDovraDCDOVRACONTAMovCaixa::nClientDataSetBeforeOpen(TnClientDataSet& ds)
{
    if (PegarProduto() == 2 && !ds.FindField(QStringLiteral("CODIGOESCRITORIO"))) {
        const qsizetype i = ds.CommandText.indexOf(QLatin1String(" from"), 0, Qt::CaseInsensitive);
        if (i >= 0) ds.CommandText.insert(i, QLatin1String(", CODIGOESCRITORIO"));
        TnField* f = ds.AddField(QStringLiteral("CODIGOESCRITORIO"), TnFieldType::Integer);
        f->DisplayLabel = QStringLiteral("Escritório");
        f->Definicao.Dicionario = QStringLiteral("CODIGOESCRITORIO");
        f->Definicao.LinkKeyFields = QStringLiteral("CODIGOESCRIT");
    }
    TnDMClientDataSet::nClientDataSetBeforeOpen(ds);
}

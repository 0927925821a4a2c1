#include "nDovraDMDovraContaRateioAutor_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "transacoes/DovraClassificacao.h"
#include "transacoes/DovraMensagens.h"
#include "campos/DOVRACONTA.h"

N_REGISTRAR_CLASSE(TnDovraDMDovraContaRateioAutor);

void TnDovraDMDovraContaRateioAutor::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    const QString conta = QStringLiteral("CODIGOCONTA");
    const QVariant tipo = PegarValorCampo(campos::DOVRACONTA::Tabela, campos::DOVRACONTA::TIPOCONTA,
                                          TnCondicao(QStringLiteral("CODIGOCONTA = ?"),
                                                     {TnDMConexao::ParaBind(Campo(conta)->Value())}));
    if (VarToIntDef(tipo, 0) == 2) throw EnField(conta, TDovraMensagens::RelContaCenCustoValConta());
}

void TnDovraDMDovraContaRateioAutor::nClientDataSetAfterApplyUpdates(TnClientDataSet& ds)
{
    TnDMClientDataSet::nClientDataSetAfterApplyUpdates(ds);
    if (ds.ChangeCount() == 0) NotificarCacheDovra(QStringLiteral("TnSujeitoContaRateioAut"));
}

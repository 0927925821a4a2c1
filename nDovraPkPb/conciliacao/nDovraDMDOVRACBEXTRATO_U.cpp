/*
 * Adds a tool button, also reached with F6, to the registration form of the bank descriptions,
 * which opens the listing of a statement file's descriptions in a dialog. Without a form no button
 * is made.
 */
#include "nDovraDMDOVRACBEXTRATO_U.h"
#include "core/nRegistro.h"
#include "registration/nDMPowerParam.h"
#include "registration/nFormInterface.h"
#include "transacoes/nDovraPkPbFuncoes_U.h"

N_REGISTRAR_CLASSE(TnDovraDMDOVRACBEXTRATO);

void TnDovraDMDOVRACBEXTRATO::BuscarDadosCadastrais()
{
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TnDovraDPBuscarDadosCadastraisExtrato")));
    if (auto* p = dynamic_cast<TnDMPowerParam*>(guarda.get())) MostrarDialogoTransacao(*p, 800, 500, {});
}

void TnDovraDMDOVRACBEXTRATO::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (!form) return;
    const QString texto = QStringLiteral("Buscar Dados Cadastrais no Extrato Bancário");
    form->CriarToolButton(texto, texto, 132, QStringLiteral("F6"), [] { BuscarDadosCadastrais(); });
}

/*
 * Consult grid that masks the settings text when it is displayed and adds one NFSe menu action for
 * the nmQuenal module.
 */
#include "TarvoDCCFGNFSE_U.h"
#include "TarvoMenusConsulta.h"
#include "nfse/nUtilNFSE.h"
#include "campos/CFGNFSE.h"

N_REGISTRAR_CLASSE(TTarvoDCCFGNFSE);

void TTarvoDCCFGNFSE::Configurar()
{
    TnDMClientDataSet::Configurar();
    // The mask sits in OnGetText, so it changes the text shown and not the field's value.
    Campo(campos::CFGNFSE::CONFIGURACOES)->OnGetText = [](const QVariant& v) {
        return MascararConfiguracoes(v.toString());
    };
}

void TTarvoDCCFGNFSE::GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos)
{
    TnDMClientDataSet::GerarPrincAction(lista, handler, modulos);
    CriarMenusAdicionais(lista, handler, modulos, ClassName(),
                         {MenuConsulta(QStringLiteral("Configuração de Sistema NFSe"),
                                       QStringLiteral("01 Cadastros\\00 Consultas\\30 NFSe"), 0, {nmQuenal})});
}

/*
 * Supplies the splash window with nine product names, kept as one text split at semicolons; main
 * picks the class by name.
 */
#include "TarvoSSplash_U.h"

N_REGISTRAR_FORM(TTarvoSSplash);

TTarvoSSplash::TTarvoSSplash(QWidget* parent) : TnFrmSplashZelbor(parent)
{
    setObjectName(QStringLiteral("TarvoSSplash"));
}

QStringList TTarvoSSplash::GetListaSplashItens()
{
    return QStringLiteral("Contabilidade;Escrita Fiscal;Folha de Pagamento;Financeiro;Patrimônio;"
                          "LALUR;Protocolo;Gestão de Documentos;Administração Imobiliária")
        .split(u';');
}

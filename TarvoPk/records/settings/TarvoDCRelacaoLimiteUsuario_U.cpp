/*
 * Registers a consult module that shows the two billing dates before the form is configured,
 * offers an action for each menu of its resource and refuses office codes outside 1 to 9999.
 */
#include "TarvoDCRelacaoLimiteUsuario_U.h"
#include "core/nExceptions.h"
#include "campos/ESCRITORIO.h"

N_REGISTRAR_CLASSE(TTarvoDCRelacaoLimiteUsuario);

void TTarvoDCRelacaoLimiteUsuario::AntesConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::AntesConfigurar(form);
    EdVisibleField(QStringLiteral("DATAINICIALFATUSU"), true);
    EdVisibleField(QStringLiteral("DATAFINALFATUSU"), true);
}

void TTarvoDCRelacaoLimiteUsuario::GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler,
                                                    const QSet<int>& modulos)
{
    for (const TnMenuDef& m : Recurso().Menus) nCriarActionMenu(lista, m, ClassName(), handler, modulos, QString());
}

void TTarvoDCRelacaoLimiteUsuario::ValidarDado()
{
    TnDMClientDataSet::ValidarDado();
    TnField* escrit = Campo(campos::ESCRITORIO::CODIGOESCRIT);
    // Both ends are accepted: 1 and 9999 pass, while 0 and 10000 are refused on the office field
    // itself.
    if (escrit->AsInteger() < 1 || escrit->AsInteger() > 9999)
        throw EnField(escrit->FieldName(), TarvoSCodigoEscritorioInvalido);
}

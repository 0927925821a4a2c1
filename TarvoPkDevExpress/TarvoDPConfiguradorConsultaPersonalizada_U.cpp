/*
 * Fits the generic query configurator to one module: its menu entry, its own query builder and the
 * registrations a query may read. The builder factory is set before the form is configured. The
 * registrations are added after it, once the base version has run, because the base empties the
 * list at that point.
 */
#include "TarvoDPConfiguradorConsultaPersonalizada_U.h"
#include "TarvoConstrutorConsultaPersonalizada_U.h"

N_REGISTRAR_CLASSE(TTarvoDPConfiguradorConsultaPersonalizada);

void TTarvoDPConfiguradorConsultaPersonalizada::GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler,
                                                                 const QSet<int>& modulos)
{
    if (!modulos.contains(nmTarvo)) return;
    TnDPConfiguradorConsultaPersonalizada::GerarPrincAction(lista, handler, modulos);
    TnMenuDef def;
    def.Category = QStringLiteral("Consultas\\001 Consultas Personalizadas");
    def.Caption = QStringLiteral("Gerador de Consultas");
    def.Index = 0;
    def.Separador = true;
    def.Modulo = {nmTarvo};
    nCriarActionMenu(lista, def, ClassName(), handler, modulos, PegarVerificaSelecao());
}

void TTarvoDPConfiguradorConsultaPersonalizada::AntesConfigurar(TnFormProcesso* form)
{
    TnDPConfiguradorConsultaPersonalizada::AntesConfigurar(form);
    // Replaces the generic factory, so trying, saving and opening a query resolve its tables
    // against this module's offers.
    SetClasseConstrutor([](const TnDefConsulta& d) { return std::make_unique<TTarvoConstrutorConsultaPersonalizada>(d); });
}

void TTarvoDPConfiguradorConsultaPersonalizada::DepoisConfigurar(TnFormProcesso* form)
{
    TnDPConfiguradorConsultaPersonalizada::DepoisConfigurar(form);
    AFormConfig = form;
    SetTipoAction(kTipoAction);
    // The registrations the module's builder reads.
    for (const TnTabelaConsulta& o : TTarvoConstrutorConsultaPersonalizada::OfertasModulo())
        AddTabela(o.Classe, o.Grupo, o.Tipo, o.Reservado, o.Caption, o.Tabela, o.ColunasOcultas);
    // Comes after the loop, so that the hook finds the list filled.
    RebuildNavBar();
}

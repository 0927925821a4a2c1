/*
 * Fills in the owning module of a new accounting table, attaches the rules as its detail, and
 * keeps the current module number for the whole process.
 */
#include "nDovraDMTabelaCtb_U.h"
#include "core/nRegistro.h"
#include "data/nField.h"
#include "campos/TABELACTB.h"
#include <QSettings>

N_REGISTRAR_CLASSE(TnDovraDMTabelaCtb);

namespace {
int g_moduloAtual = -1;
}

int PegarModuloAtual()
{
    if (g_moduloAtual >= 0) return g_moduloAtual;
    return QSettings().value(QStringLiteral("contabil/moduloatual"), 6).toInt();
}

void SetModuloAtual(int modulo)
{
    g_moduloAtual = modulo;
}

void TnDovraDMTabelaCtb::ConfigurarAutoValor(TnField* sender)
{
    TnDMClientDataSet::ConfigurarAutoValor(sender);
    TnField* modulo = Campo(campos::TABELACTB::CODIGOMODULO);
    // With the default setting, 6, the table is stored with module 7; a module already filled in
    // is kept.
    if (modulo && modulo->IsNull()) modulo->SetValue(PegarModuloAtual() + 1);
}

void TnDovraDMTabelaCtb::DepoisConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::DepoisConfigurar(form);
    if (form) form->CriarDetalhe(QStringLiteral("TnDovraDMTabelaCtbRegra"), QStringLiteral("CodigoTabelaCtb"), QString());
}

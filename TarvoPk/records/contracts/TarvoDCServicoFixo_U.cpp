/*
 * Registers the fixed services' consult grid and, after the inherited creation, links its
 * CODIGOCLIENTE column to TTarvoDCCliente.
 */
#include "TarvoDCServicoFixo_U.h"
#include "campos/SERVICOFIXO.h"

N_REGISTRAR_CLASSE(TTarvoDCServicoFixo);

void TTarvoDCServicoFixo::DataModuleCreate()
{
    TnDMClientDataSet::DataModuleCreate();
    TnDefinicao& d = Campo(campos::SERVICOFIXO::CODIGOCLIENTE)->Definicao;
    d.LinkKeyFields = QStringLiteral("CODIGOCLIENTE");
    d.LinkClasse = QStringLiteral("TTarvoDCCliente");
}

/*
 * Registers the grid class and links its client field, by class name and key, to TTarvoDCCliente.
 */
#include "TarvoDCServicoFixo_U.h"

N_REGISTRAR_CLASSE(TTarvoDCServicoFixo);

void TTarvoDCServicoFixo::DataModuleCreate()
{
    TnDMClientDataSet::DataModuleCreate();
    TnDefinicao& d = Campo(QStringLiteral("CODIGOCLIENTE"))->Definicao;
    d.LinkKeyFields = QStringLiteral("CODIGOCLIENTE");
    d.LinkClasse = QStringLiteral("TTarvoDCCliente");
}

/*
 * Registers the contracts' consult grid and adjusts its columns after the inherited step: the
 * office is hidden, the client columns get fixed widths and the write-off date a short caption.
 */
#include "TarvoDCServicoContrato_U.h"
#include "campos/SERVICOCONTRATO.h"

N_REGISTRAR_CLASSE(TTarvoDCServicoContrato);

void TTarvoDCServicoContrato::AntesConfigurar(TnFormRegistro* form)
{
    TnDMClientDataSet::AntesConfigurar(form);
    TnField* escrit = Campo(campos::SERVICOCONTRATO::CODIGOESCRIT);
    escrit->Definicao.DicListaProperty << QStringLiteral("Visible");
    escrit->Visible = false;
    const std::pair<const char*, int> larguras[] = {{"RAZAOSOCIALCLIENTE", 40}, {"NOMEFANTASIACLIENTE", 40},
                                                    {"TIPOINSCR", 11},          {"INSCRFEDERAL", 18},
                                                    {"EMAILCLIENTE", 30},       {"DATABAIXACLIENTE", 60}};
    // Campo's result is used directly, so each name in the table above must be a field of this
    // dataset.
    for (const auto& [campo, largura] : larguras) Campo(QString::fromLatin1(campo))->Definicao.DisplayWidth = largura;
    TnField* baixa = Campo(campos::SERVICOCONTRATO::DATABAIXACLIENTE);
    baixa->Definicao.DicListaProperty << QStringLiteral("DisplayLabel");
    baixa->DisplayLabel = QStringLiteral("Data Baixa");
}

/*
 * Gives the shared tax-exception base its ISS settings and adds one rule of its own: the NFS-e
 * system of the selected office decides whether CODIGOATIVFEDERAL can be edited.
 */
#include "TarvoDMExcecaoISS_U.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/TarvoSistemaNfse_U.h"
#include "data/nConexao.h"

N_REGISTRAR_CLASSE(TTarvoDMExcecaoISS);

TTarvoDMExcecaoISS::TTarvoDMExcecaoISS()
    : TTarvoDMExcecaoImposto(QStringLiteral("3.01"), QStringLiteral("TTarvoDMExcecaoISSServicoEscrit"),
                             QStringLiteral("CODIGOEXCECAOISS"), TarvoSExcecaoImpostoISS)
{
}

int TTarvoDMExcecaoISS::SistemaNFSeEscritorio(int codigoEscrit)
{
    return TnUtilNFSE::PegarSistemaNFSeEscritorio(codigoEscrit);
}

void TTarvoDMExcecaoISS::ConfigurarCampo(TnField* sender)
{
    TTarvoDMExcecaoImposto::ConfigurarCampo(sender);
    // A null sender goes on to the rule; a field other than CODIGOATIVFEDERAL stops here.
    if (sender && sender->FieldName().compare(QLatin1String("CODIGOATIVFEDERAL"), Qt::CaseInsensitive) != 0) return;
    const TnParamSelecao* escrit = nDMConexao().Selecao().FindParam(QStringLiteral("CodigoEscrit"));
    // Without a selected office the lookup is skipped and system 0 decides.
    const int sistema = escrit && !escrit->IsNull() ? SistemaNFSeEscritorio(escrit->AsInteger()) : 0;
    EdEnabledField(QStringLiteral("CODIGOATIVFEDERAL"), TnSistemasNfse::Sistema(sistema).CnaeDoServico);
}

#include "cadastros/KestuDMEscritorio_U.h"
#include "campos/ESCRITORIO.h"
#include "nfse/nUtilNFSE.h"

N_REGISTRAR_CLASSE(TKestuDMEscritorio);

void TKestuDMEscritorio::Configurar()
{
    TnDMClientDataSet::Configurar();
    if (TnField* f = Campo(campos::ESCRITORIO::SISTEMANFSE)) f->Definicao.NomesValores = NomesValoresSistemaNFSe();
}

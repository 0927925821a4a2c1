#include "TarvoJobCadastro_U.h"
#include "registration/nProjeto.h"

void TTarvoJobCadastro::DepoisConverter(TnDataModule* sender)
{
    TnInserirOuAtualizarJobCadastroPadrao::Executar(sender);
}

namespace {
// Unit initialisation: installs the hook once; it stays for the life of the
// process.
struct TnInicializacaoJob {
    TnInicializacaoJob()
    {
        static bool instalado = false;
        if (instalado) return;
        instalado = true;
        FDepoisConverter = &TTarvoJobCadastro::DepoisConverter;
    }
};
const TnInicializacaoJob g_inicializacao;
}

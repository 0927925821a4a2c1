// The receipts of received duplicates as the forms' print handlers of the
// three layouts.
#include "TarvoRRReciboDuplicata_U.h"
#include "ui/nFrmRegistroBase.h"

namespace {

void instalar(const QString& nome, TTarvoRRReciboDuplicata::TnLeiaute leiaute)
{
    TnFrmRegistroBase::RegistrarImpressao(nome, [leiaute](const QString&, TnDMClientDataSet* dm) {
        TTarvoRRReciboDuplicata relatorio(leiaute);
        relatorio.PrepararDoRecebimento(dm);
        relatorio.Imprimir(nullptr);
    });
}

struct TnInstalaReciboDuplicata {
    TnInstalaReciboDuplicata()
    {
        instalar(TTarvoRRReciboDuplicata::NomeContinuo(), TTarvoRRReciboDuplicata::Continuo);
        instalar(TTarvoRRReciboDuplicata::NomeGrafico(), TTarvoRRReciboDuplicata::Grafico);
        instalar(TTarvoRRReciboDuplicata::NomeLogotipo(), TTarvoRRReciboDuplicata::Logotipo);
    }
    ~TnInstalaReciboDuplicata()
    {
        for (const QString& n : {TTarvoRRReciboDuplicata::NomeContinuo(), TTarvoRRReciboDuplicata::NomeGrafico(),
                                 TTarvoRRReciboDuplicata::NomeLogotipo()})
            TnFrmRegistroBase::RegistrarImpressao(n, {});
    }
};
const TnInstalaReciboDuplicata g_instalaReciboDuplicata;

} // namespace

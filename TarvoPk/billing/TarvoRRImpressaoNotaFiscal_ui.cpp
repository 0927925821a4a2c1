// The invoice printout as the forms' print handler for
// "TarvoRRImpressaoNotaFiscal".
#include "TarvoRRImpressaoNotaFiscal_U.h"
#include "ui/nFrmRegistroBase.h"

namespace {

void instalarImpressao()
{
    // Each print uses a new report, so no parameter of the previous invoice remains.
    TnFrmRegistroBase::RegistrarImpressao(TTarvoRRImpressaoNotaFiscal::Nome(), [](const QString&, TnDMClientDataSet* dm) {
        TTarvoRRImpressaoNotaFiscal relatorio;
        relatorio.PrepararDaNota(dm);
        relatorio.Imprimir(nullptr);
    });
}

// Ties the handler to a static object: registered while the program's statics are built, replaced
// by an empty handler when they are destroyed.
struct TnInstalaImpressaoNota {
    TnInstalaImpressaoNota() { instalarImpressao(); }
    ~TnInstalaImpressaoNota() { TnFrmRegistroBase::RegistrarImpressao(TTarvoRRImpressaoNotaFiscal::Nome(), {}); }
};
const TnInstalaImpressaoNota g_instalaImpressaoNota;

} // namespace

// A generate-only RPS lot of 50 and 500 invoices of an office on NFS-e system
// 102 (the Memory generator), in an SQLite file database: the cursors over
// the invoices, complements and items, the RPS and item rows, the lot
// document and the lot file. Beside it, the floor: the range's invoices,
// complements and items read by three plain forward-only queries and a file
// of the same bytes written. Prints, at each size, the medians and their
// ratio.
#include "nBenchNotasRps.h"

#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/rps/TarvoDPGerarArqRpsObj_U.h"

namespace {

using namespace nbench_rps;


TnLoteExecutado UmLote()
{
    TnDMPowerParam* dm = TnNfseFactory::CriarDPGerarLote(102, true);
    auto* p = dynamic_cast<TTarvoDPGerarArqRpsObj*>(dm);
    if (!p) return {0, {}, "no object-model process"};
    TnDMGuard guarda(dm);
    p->SetIgnorarEnvio(true);
    Parametros(*p);
    const double s = nbench::Cronometrar([p] { p->Executar(); });
    if (p->FCdsRps->RecordCount() != g_notas) return {0, {}, "RPS missing"};
    return {s, QDir(g_pasta).filePath(QStringLiteral("Lote_RPS_1.xml"))};
}

} // namespace

int main(int argc, char** argv)
{
    return Principal(
        argc, argv, {50, 500},
        [](int notas) {
            CriarNotas(notas, 1, [] {
                Executar(QStringLiteral("insert into ESCRITORIO (CODIGOESCRIT, NOMEESCRIT, CODIGOEMPRESA, CODIGOESTAB, "
                                        "SISTEMANFSE) values (1, 'Escritório', 1, 1, 102)"));
            });
        },
        "generate-only Memory lot", UmLote, nullptr);
}

// A Digifred (NFS-e system 25) ABRASF 2.00 RPS lot of 100 and 1,000 invoices
// of two items each, generated and not sent, in an SQLite file database: the
// cursors over the invoices, complements and items, the checks, texts and
// values of each RPS, the lot document built from the generator table's row
// and the UTF-8 lot file. Beside it, the floor: the range's invoices,
// complements and items read by three plain forward-only queries and a file
// of the same bytes written. Prints, at each size, the medians and their
// ratio.
#include "nBenchNotasRps.h"

#include "nfse/rps/TarvoDPGerarArqRPSDigifred_U.h"

namespace {

using namespace nbench_rps;

TnLoteExecutado UmLote()
{
    auto* p = dynamic_cast<TTarvoDPGerarArqRPSDigifred*>(CriarDMNovo(QStringLiteral("TTarvoDPGerarArqRPSDigifred")));
    if (!p) return {0, {}, "no Digifred generator"};
    TnDMGuard guarda(p);
    Parametros(*p);
    // The lot document and its file, all the range in one lot: nothing is sent.
    const double s = nbench::Cronometrar([p] { p->TTarvoDPGerarArqRPSAbrasf::Executar(); });
    return {s, p->FNomeArquivoLoteRPS};
}

} // namespace

int main(int argc, char** argv)
{
    return Principal(
        argc, argv, {100, 1000},
        [](int notas) {
            CriarNotas(notas, 2, [] {
                Executar(QStringLiteral("insert into ESCRITORIO (CODIGOESCRIT, NOMEESCRIT, CODIGOEMPRESA, CODIGOESTAB, "
                                        "SISTEMANFSE) values (1, 'Escritório', 1, 1, 25)"));
            });
        },
        "generate-only Digifred lot, invoices of two items", UmLote, "<InfDeclaracaoPrestacaoServico Id=");
}

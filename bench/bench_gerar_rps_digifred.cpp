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

void BM_GerarLoteDigifred(benchmark::State& state)
{
    for (auto _ : state) {
        auto* p = dynamic_cast<TTarvoDPGerarArqRPSDigifred*>(CriarDMNovo(QStringLiteral("TTarvoDPGerarArqRPSDigifred")));
        if (!p) {
            state.SkipWithError("no Digifred generator");
            return;
        }
        TnDMGuard guarda(p);
        Parametros(*p);
        // The lot document and its file, all the range in one lot: nothing is sent.
        const double s = nbench::Cronometrar([p] { p->TTarvoDPGerarArqRPSAbrasf::Executar(); });
        if (!RecolherLote(state, p->FNomeArquivoLoteRPS, "<InfDeclaracaoPrestacaoServico Id=")) return;
        g_tempoRun.Marcar(state, s);
    }
}

BENCHMARK(BM_GerarLoteDigifred)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ConsultasEArquivo)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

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
        "generate-only Digifred lot, invoices of two items");
}

// A PR0094 (NFS-e system 13) RPS lot of 100 and 1,000 invoices of two items
// each, generated and not sent, in an SQLite file database: the cursors over
// the invoices, complements and items, the provider checks, values and texts
// of each RPS, the lot document and its UTF-8 file. Beside it, the floor: the
// range's invoices, complements and items read by three plain forward-only
// queries and a file of the same bytes written. Prints, at each size, the
// medians and their ratio.
#include "nBenchNotasRps.h"

#include "nfse/rps/TarvoDPGerarArqRPSPR0094_U.h"

namespace {

using namespace nbench_rps;

// The generator with its transmission left out: the run ends at the file.
class PR0094SoArquivo : public TTarvoDPGerarArqRPSPR0094 {
protected:
    void Transmitir() override {}
};

TnLoteExecutado UmLote()
{
    auto* p = dynamic_cast<TTarvoDPGerarArqRPSPR0094*>(CriarDMNovo(QStringLiteral("TBenchPR0094SoArquivo")));
    if (!p) return {0, {}, "no PR0094 generator"};
    TnDMGuard guarda(p);
    Parametros(*p);
    const double s = nbench::Cronometrar([p] { p->Executar(); });
    return {s, p->FArquivoLote};
}

} // namespace

int main(int argc, char** argv)
{
    nRegisterClass(QStringLiteral("TBenchPR0094SoArquivo"), [] { return static_cast<TnDataModule*>(new PR0094SoArquivo()); });
    return Principal(
        argc, argv, {100, 1000},
        [](int notas) {
            CriarNotas(notas, 2, [] {
                Executar(QStringLiteral("insert into ESCRITORIO (CODIGOESCRIT, NOMEESCRIT, CODIGOEMPRESA, CODIGOESTAB, "
                                        "SISTEMANFSE) values (1, 'Escritório', 1, 1, 13)"));
            });
        },
        "generate-only PR0094 lot, invoices of two items", UmLote, "<InfRps id=");
}

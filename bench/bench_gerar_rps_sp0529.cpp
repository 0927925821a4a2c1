// An SP0529 (fixed-width text) RPS lot of 2,000 and 20,000 invoices of three
// items each, in an SQLite file database: the cursors over the invoices,
// complements and items, the values and texts of each RPS, the records
// written by their tables and the Windows-1252 file. Beside it, the floor:
// the range's invoices, complements and items read by three plain
// forward-only queries and a file of the same bytes written. Prints the
// medians and their ratio.
#include "nBenchNotasRps.h"

#include "nfse/rps/TarvoDPGerarArqRPSSP0529_U.h"

namespace {

using namespace nbench_rps;

TnLoteExecutado UmLote() { return LoteDeTexto<TTarvoDPGerarArqRPSSP0529>("TTarvoDPGerarArqRPSSP0529"); }

} // namespace

int main(int argc, char** argv)
{
    return Principal(
        argc, argv, {2000, 20000},
        [](int notas) {
            CriarNotas(notas, 3, [] {
                Executar(QStringLiteral("insert into ESCRITORIO (CODIGOESCRIT, NOMEESCRIT, CODIGOEMPRESA, CODIGOESTAB, "
                                        "SISTEMANFSE) values (1, 'Escritório', 1, 1, 20)"));
            });
        },
        "SP0529 text lot, invoices of three items", UmLote, "\r\n2");
}

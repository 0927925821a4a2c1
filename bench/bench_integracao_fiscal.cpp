// The fiscal integration of a month of billing: 500 and 5,000 invoices of
// three items each (of a quarter as many clients, all of one fiscal company),
// IRRF withheld on every invoice, posted both ways (incoming postings of the
// clients' company and outgoing postings of the office's company) with their
// product and PIS/COFINS lines, in an SQLite file database. Each iteration
// runs the export process in integration mode inside a transaction that is
// rolled back after the timing. Beside it, the floor: the very rows the run
// writes (read back once, when the floor first runs at the size, so that a
// program running the integration alone holds none of them), inserted by one
// prepared statement per table in one transaction. Prints, at each size, the
// medians and their ratio, and the run's own peak resident memory: the peak
// is reset before the run's iterations and read after them.
#include "nBenchEscritas.h"
#include "nBenchFiscal.h"
#include "nBenchMedida.h"

#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "registration/nDMPowerParam.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace {

int kNotas = 0;
nbench::TnTemposPorTamanho g_tempoRun, g_tempoPiso;
int g_linhas = 0;

std::vector<nbench::TnTabelaEscrita> g_escritas;

// A "Vm...:" line of /proc/self/status, in KiB (0 when missing).
long StatusKiB(const std::string& campo)
{
    std::ifstream status("/proc/self/status");
    std::string nome;
    long valor = 0;
    while (status >> nome) {
        if (nome == campo && status >> valor) return valor;
        status.ignore(1 << 12, '\n');
    }
    return 0;
}

// The peak resident memory during the run's iterations and how far above
// the memory before them it rose, by size (the largest of the repetitions).
struct TnPico {
    long picoKiB = 0, acimaKiB = 0;
};
std::map<int, TnPico> g_picos;

const char* const kTabelas[] = {"PRODUTO", "LCTOFISSAI", "LCTOFISSAIVALORISS", "LCTOFISSAICFOP", "LCTOFISSAIRETIDO",
                                "LCTOFISSAIPRODUTO", "LCTOFISSAIPISCOFINS", "LCTOFISENT", "LCTOFISENTVALORISS",
                                "LCTOFISENTCFOP", "LCTOFISENTRETIDO", "LCTOFISENTRETIDOVALORISS", "LCTOFISENTPRODUTO"};

// The process ready to run, both ways, with product and PIS/COFINS lines
// (one per size: the size's end frees it).
TnDMPowerParam* g_processo = nullptr;
TnDMPowerParam* processo()
{
    TnDMPowerParam*& p = g_processo;
    if (p) return p;
    p = dynamic_cast<TnDMPowerParam*>(CriarDMNovo(QStringLiteral("TTarvoDPExportFinFiscal")));
    if (!p) throw std::runtime_error("no export process");
    for (const auto& [nome, valor] :
         {std::pair{"pCodigoEscrit", "1"}, std::pair{"pSerieNS", "A"}, std::pair{"pTipo", "2"}, std::pair{"pMovimento", "1;2"},
          std::pair{"pNaturezaAVista", "5933"}, std::pair{"pNaturezaAPrazo", "5934"}, std::pair{"GerarItensNota", "1"},
          std::pair{"pCSTISS", "1"}, std::pair{"pDetalharPisCofins", "1"}, std::pair{"pSomenteRetencao", "0"},
          std::pair{"pTrocarSerie", "0"}})
        p->Param(QString::fromLatin1(nome)).SetAsString(QString::fromLatin1(valor));
    p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
    p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
    return p;
}

void lerEscritas() { g_escritas = nbench::LerEscritasDoProcesso(processo(), kTabelas, g_linhas); }

void BM_IntegracaoFiscal(benchmark::State& state)
{
    const long antes = StatusKiB("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from what is resident now
    nbench::MedirProcesso(state, processo(), g_tempoRun);
    TnPico& p = g_picos[kNotas];
    const long pico = StatusKiB("VmHWM:");
    p.picoKiB = std::max(p.picoKiB, pico);
    p.acimaKiB = std::max(p.acimaKiB, pico - antes);
}

void BM_InsertPreparado(benchmark::State& state)
{
    if (g_escritas.empty()) {
        lerEscritas();
        std::printf("integration of %d invoices: %d rows written\n", kNotas, g_linhas);
    }
    nbench::MedirPiso(state, g_escritas, g_tempoPiso);
}

BENCHMARK(BM_IntegracaoFiscal)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_InsertPreparado)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<int> tamanhos = nbench::Tamanhos({500, 5000});
    const int rc = nbench::ExecutarEmBancoSqlite(
        argc, argv, {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=3"}, tamanhos,
        [&](const QString&, int notas) {
            kNotas = notas;
            g_processo = nullptr;
            g_escritas.clear();
            nbench::CriarNotasFiscais(kNotas);
        });
    if (rc != 0) return rc;
    nbench::ImprimirRazoes("fiscal integration", "invoices", "run", g_tempoRun,
                           "the same rows the run writes (postings, detail rows, products) inserted by one prepared "
                           "INSERT per table in one transaction",
                           g_tempoPiso, tamanhos);
    for (const auto& [notas, p] : g_picos)
        std::printf("fiscal integration of %d invoices: peak resident memory during the run %ld KiB, %ld KiB above "
                    "the memory before it\n",
                    notas, p.picoKiB, p.acimaKiB);
    return 0;
}

// Account balances of a month over a chart of 20 synthetic accounts and 48
// or 480 analytic ones, three offices and three years of daily balances
// (every analytic account on every third day in each office), in an SQLite
// file database: one set of rows per office, with the balances before the
// month. It writes nothing. Beside it, the floor: the two grouped queries
// the run needs (the month's sums and the sums before it, per office and
// account), read to the end. Prints, at each size, the medians and their
// ratio.
#include "nBenchBanco.h"
#include "nBenchMedida.h"

#include "saldos/nDovraDPGerarSaldoContaIndividual_U.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr int kSinteticas = 20;
// Written by main's set-up step before criarDados reads it. It is divided by 4 for the groups and
// by 8 for the halves of a group, so another count loses accounts to integer division: 50 would
// create 4 x 12 = 48.
int kAnaliticas = 0; // the size running (a multiple of 8)
constexpr int kEscritorios = 3;
const QDate kInicioDados(2023, 1, 1);
const QDate kFimDados(2025, 12, 31);
// The data runs on through December, so both ends of the month have to filter. Over the three
// offices together, an account has 1,035 rows before the month, 30 inside it and 31 after it.
const QDate kInicio(2025, 11, 1);
const QDate kFim(2025, 11, 30);

// At file scope because the benchmark functions receive only the state: they add their times here
// and main reads them once all sizes have run.
nbench::TnTemposPorTamanho g_tempoSaldo, g_tempoPiso;
int g_linhas = 0, g_diarios = 0;

// Loads the chart and the daily balances for the current kAnaliticas in a single transaction,
// which spares SQLite a commit per insert.
void criarDados()
{
    auto& con = nDMConexao();
    con.StartTransaction();
    QString cfg = QStringLiteral("insert into DOVRACFGCONTA (CODIGOCFGCONTA");
    QString vals = QStringLiteral(" values ('1'");
    // The column and value lists grow in step, so their order must match. Odd groups get nature 1
    // and even ones -1; types run 1, 2, then 3 for groups 3 to 9.
    for (int g = 1; g <= 9; ++g) {
        cfg += QStringLiteral(", MASCGRUPO%1, NATURGRUPO%1, TIPOGRUPO%1").arg(g);
        vals += QStringLiteral(", '9.9.99.999', %1, %2").arg(g % 2 ? 1 : -1).arg(g <= 2 ? g : 3);
    }
    nbench::Executar(cfg + u')' + vals + u')');
    for (int e = 1; e <= kEscritorios; ++e)
        nbench::Executar(QStringLiteral("insert into ESCRITORIO (CODIGOESCRIT, NOMEESCRIT) values (?, ?)"), {e, QStringLiteral("E%1").arg(e)});
    // Four groups of five synthetic levels; 120 analytic accounts under each
    // group's last synthetic item.
    int codigo = 0;
    for (int g = 1; g <= 4; ++g) {
        const QStringList sinteticas{QString::number(g), QStringLiteral("%1.1").arg(g), QStringLiteral("%1.1.01").arg(g),
                                     QStringLiteral("%1.2").arg(g), QStringLiteral("%1.2.01").arg(g)};
        for (const QString& s : sinteticas)
            nbench::Executar(QStringLiteral("insert into DOVRACONTA (CODIGOCONTA, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, NATURSALDO, "
                                    "MODALIDADECONTA) values (?, 1, ?, ?, 1, 0)"),
                     {++codigo, s, QStringLiteral("Sintética %1").arg(s)});
        for (int a = 1; a <= kAnaliticas / 4; ++a) {
            const QString pai = a <= kAnaliticas / 8 ? QStringLiteral("%1.1.01").arg(g) : QStringLiteral("%1.2.01").arg(g);
            const QString classif = pai + QStringLiteral(".%1").arg(a, 3, 10, QLatin1Char('0'));
            nbench::Executar(QStringLiteral("insert into DOVRACONTA (CODIGOCONTA, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, NATURSALDO, "
                                    "MODALIDADECONTA) values (?, 2, ?, ?, 1, 0)"),
                     {++codigo, classif, QStringLiteral("Conta %1").arg(classif)});
        }
    }
    QSqlQuery saldo(con.Database());
    saldo.prepare(QStringLiteral("insert into DOVRACONTASALDO (CODIGOESCRIT, CODIGOCONTA, DATACAIXA, VALORDEB, VALORCRED) "
                                 "values (?, ?, ?, ?, ?)"));
    // Codes are read back because one counter numbers both kinds: at 48 accounts, group 1 takes
    // 1-5 for synthetic and 6-17 for analytic, and group 2 starts at 18.
    QSqlQuery q = con.Executar(QStringLiteral("select CODIGOCONTA from DOVRACONTA where TIPOCONTA = 2"));
    QList<int> analiticas;
    while (q.next()) analiticas << q.value(0).toInt();
    q.finish();
    // The start day shifts with account and office, so the three offices of one account share out
    // the 1,096 days with no day repeated. That makes 1,096 rows per account: 52,608 for 48
    // accounts and 526,080 for 480.
    for (int e = 1; e <= kEscritorios; ++e)
        for (int i = 0; i < analiticas.size(); ++i)
            for (QDate d = kInicioDados.addDays((i + e) % 3); d <= kFimDados; d = d.addDays(3)) {
                saldo.bindValue(0, e);
                saldo.bindValue(1, analiticas[i]);
                saldo.bindValue(2, d);
                // Debits range from 10.25 to 16.25 and credits from 3.50 to 7.50, so every row has
                // a debit surplus and no account nets to zero.
                saldo.bindValue(3, QStringLiteral("%1.25").arg(10 + i % 7));
                saldo.bindValue(4, QStringLiteral("%1.50").arg(3 + d.day() % 5));
                if (!saldo.exec()) throw std::runtime_error("insert of a daily balance failed");
                ++g_diarios;
            }
    con.Commit();
    // Gives SQLite's query planner statistics on the rows just loaded, before either side is
    // timed.
    nbench::Executar(QStringLiteral("analyze"));
}

// The data module is created once, outside the loop, and the parameters are set before the clock
// starts, so only ExecutarProcesso is timed.
void BM_SaldoContaIndividual(benchmark::State& state)
{
    auto* dp = CriarDMNovoComo<TnDovraDPGerarSaldoContaIndividual>(QStringLiteral("TnDovraDPGerarSaldoContaIndividual"));
    TnDMGuard guarda(dp);
    for (auto _ : state) {
        dp->Param(QStringLiteral("pQuebra")).SetAsString(QStringLiteral("2"));
        // Must cover the same offices as the floor, which goes from 1 to kEscritorios.
        dp->Param(QStringLiteral("pCODIGOESCRIT")).SetAsString(QStringLiteral("1-3"));
        dp->Param(QStringLiteral("pDataInicial")).SetAsDate(kInicio);
        dp->Param(QStringLiteral("pDataFinal")).SetAsDate(kFim);
        dp->Param(QStringLiteral("pGerarSaldoAnterior")).SetAsString(QStringLiteral("1"));
        dp->Param(QStringLiteral("pImpContaSaldoZero")).SetAsString(QStringLiteral("1"));
        const auto t0 = nbench::Relogio::now();
        dp->ExecutarProcesso();
        const double s = nbench::SegundosDesde(t0);
        g_linhas = dp->nClientDataSet->RecordCount();
        g_tempoSaldo.Marcar(state, s);
    }
}

void BM_ConsultasAgrupadas(benchmark::State& state)
{
    auto& con = nDMConexao();
    for (auto _ : state) {
        const auto t0 = nbench::Relogio::now();
        double soma = 0;
        // First pass sums the month, second pass everything before it. The bounds meet at kInicio
        // (>= and <), so no row falls in both or between them.
        for (const bool anterior : {false, true}) {
            QSqlQuery q(con.Database());
            q.setForwardOnly(true);
            q.prepare(QStringLiteral("select CODIGOESCRIT, CODIGOCONTA, sum(VALORDEB), sum(VALORCRED) from DOVRACONTASALDO "
                                     "where (CODIGOESCRIT between ? and ?) and ") +
                      (anterior ? QStringLiteral("DATACAIXA < ?") : QStringLiteral("DATACAIXA >= ? and DATACAIXA <= ?")) +
                      QStringLiteral(" group by CODIGOESCRIT, CODIGOCONTA"));
            // Binding is positional: the two offices, then the start date, then the end date,
            // which only the month's query has a placeholder for.
            q.addBindValue(1);
            q.addBindValue(kEscritorios);
            q.addBindValue(kInicio);
            if (!anterior) q.addBindValue(kFim);
            if (!q.exec()) state.SkipWithError("grouped query failed");
            while (q.next()) soma += q.value(2).toDouble() - q.value(3).toDouble();
        }
        // Keeps the compiler from discarding the sum, and with it the reading of the values.
        benchmark::DoNotOptimize(soma);
        g_tempoPiso.Marcar(state, nbench::SegundosDesde(t0));
    }
}

// Manual time makes the library count the seconds reported for each iteration, leaving out the
// work done outside t0.
BENCHMARK(BM_SaldoContaIndividual)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_ConsultasAgrupadas)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace

extern "C" const char* nPacote_nDovraPkPb();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    nPacote_nDovraPkPb();
    const std::vector<int> tamanhos = nbench::Tamanhos({48, 480});
    // Repetitions of the two benchmarks are interleaved at random, so a change in machine load
    // does not fall on one side only.
    const int rc = nbench::ExecutarEmBancoSqlite(
        argc, argv, {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=3"}, tamanhos,
        [&](const QString&, int analiticas) {
            kAnaliticas = analiticas;
            // criarDados only adds to this count; without the reset the second size would print
            // 578,688 instead of 526,080.
            g_diarios = 0;
            criarDados();
        },
        [] { std::printf("%d daily balances; %d result rows\n", g_diarios, g_linhas); });
    // A failed run leaves before the ratios, which need times from both benchmarks.
    if (rc != 0) return rc;
    nbench::ImprimirRazoes("account balances of a month, three offices", "analytic accounts", "balances", g_tempoSaldo,
                           "the two grouped queries the run needs (the month's sums and the sums before it, per "
                           "office and account) read to the end (the run writes nothing)",
                           g_tempoPiso, tamanhos);
    return 0;
}

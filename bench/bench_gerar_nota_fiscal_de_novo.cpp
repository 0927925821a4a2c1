// The invoice run of an office already billed for the month, run again: 1,000
// and 4,000 clients, each with 3 fixed services billed once a month and 2
// variable services of the month, all billed by a first run; the second run
// finds nothing to bill and writes nothing. On an SQLite file database.
// Beside it, the floor: the reads that tell it, by plain prepared statements
// (the clients, their fixed services, the fixed services billed in the
// month, the variable services of the period not yet billed, the contracts
// and the office's services), every value of every row read, and each fixed
// service looked up among those billed. The run's time must grow with the
// clients as the floor's does. Prints, at each size, the medians and their
// ratio.
#include "nBenchBanco.h"
#include "nBenchFaturamento.h"
#include "nBenchMedida.h"

#include "billing/TarvoDPGerarNotaFiscal_U.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

const QDate kBase(2024, 3, 15);
nbench::TnTemposPorTamanho g_tempoRun, g_tempoPiso;
int g_notas = 0;

void criarDados(int clientes) { nbench::CriarEscritorioFaturamento(clientes, false); }

// The run of the month for office 1; the number of invoices it wrote.
int gerar()
{
    auto* dp = dynamic_cast<TTarvoDPGerarNotaFiscal*>(CriarDMNovo(QStringLiteral("TTarvoDPGerarNotaFiscal")));
    if (!dp) throw std::runtime_error("no invoice run");
    TnDMGuard guarda(dp);
    nbench::ParametrizarGeracaoDoMes(dp, kBase);
    if (!dp->ExecutarProcesso()) throw std::runtime_error("the run failed");
    return dp->FQtdNotasInseridas;
}

int contar(const char* tabela)
{
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select count(*) from ") + QString::fromLatin1(tabela));
    return q.next() ? q.value(0).toInt() : -1;
}

// Reads every value of every row of `q` (prepared, its values bound);
// false when it failed.
bool lerTudo(QSqlQuery& q, std::vector<QVariant>& valores)
{
    if (!q.exec()) return false;
    while (q.next()) {
        const int n = q.record().count();
        for (int i = 0; i < n; ++i) valores.push_back(q.value(i));
    }
    q.finish();
    return true;
}

// The floor: what tells the run there is nothing to bill, by plain prepared
// reads; false when a statement failed or it finds something to bill.
bool lerPreparado()
{
    QSqlDatabase db = nDMConexao().Database();
    std::vector<QVariant> valores;
    valores.reserve(200000);
    bool ok = true;
    QSqlQuery clientes(db);
    ok = clientes.prepare(QStringLiteral("select CODIGOCLIENTE, RAZAOSOCIALCLIENTE, SIGLAESTADO, CODIGOMUNIC, INSCRFEDERAL, "
                                         "DATAINICIOATIVCLIENTE from CLIENTE order by INSCRFEDERAL, CODIGOCLIENTE"))
         && lerTudo(clientes, valores) && ok;
    QSqlQuery faturados(db);
    ok = faturados.prepare(QStringLiteral("select CODIGOPESSOAFIN, CODIGOSERVICOESCRIT from SERVICOFIXOFATURADO "
                                          "where CODIGOESCRIT = ? and COMPETENCIA = ?")) && ok;
    faturados.addBindValue(1);
    faturados.addBindValue(QDate(kBase.year(), kBase.month(), 1));
    QSet<std::pair<int, int>> jaFaturados;
    if (ok && faturados.exec())
        while (faturados.next()) jaFaturados.insert({faturados.value(1).toInt(), faturados.value(0).toInt()});
    else
        ok = false;
    QSqlQuery fixos(db);
    ok = fixos.prepare(QStringLiteral("select sf.CODIGOCLIENTE, sf.CODIGOSERVICOESCRIT, sf.PERIODOSERVICOFIXO, "
                                      "cl.RAZAOSOCIALCLIENTE, sf.VALORSERVICOFIXO, sf.PODEDUPLICARSN from SERVICOFIXO sf "
                                      "join CLIENTE cl on cl.CODIGOCLIENTE = sf.CODIGOCLIENTE where sf.CODIGOESCRIT = ? and "
                                      "sf.COMPETINICIALVALID <= ? and (sf.COMPETFINALVALID is null or sf.COMPETFINALVALID >= ?) "
                                      "order by 1, 2"))
         && ok;
    fixos.addBindValue(1);
    fixos.addBindValue(kBase);
    fixos.addBindValue(kBase);
    int aFaturar = 0;
    if (ok && fixos.exec())
        while (fixos.next()) {
            for (int i = 2; i < 6; ++i) valores.push_back(fixos.value(i));
            if (!jaFaturados.contains({fixos.value(1).toInt(), fixos.value(0).toInt()})) ++aFaturar;
        }
    else
        ok = false;
    QSqlQuery variaveis(db);
    ok = variaveis.prepare(QStringLiteral("select CODIGOCLIENTE, CODIGOSERVICOESCRIT, DATASERVVAR, SEQSERVVAR, QTDADESERVVAR, "
                                          "VALORUNITSERVVAR, VALORTOTALSERVVAR, SITANTECIPACAO, OBSERVSERVVAR from SERVICOVARIAVEL "
                                          "where CODIGOESCRIT = ? and DATASERVVAR >= ? and DATASERVVAR <= ? and NUMERONS is null"))
         && ok;
    variaveis.addBindValue(1);
    variaveis.addBindValue(QDate(2024, 3, 1));
    variaveis.addBindValue(QDate(2024, 3, 31));
    const size_t antes = valores.size();
    ok = ok && lerTudo(variaveis, valores);
    aFaturar += int(valores.size() - antes);
    QSqlQuery contratos(db);
    ok = contratos.prepare(QStringLiteral("select CODIGOCLIENTE, DIAVCTO, IRRF, PIS, COFINS, CSLL, INSS, HONORARIOBALANCO, "
                                          "VENCIMENTOFIXOVAR, VCTOSABDOMFER, LOCALPRESTACAOSERVICO from SERVICOCONTRATO "
                                          "where CODIGOESCRIT = ?"))
         && ok;
    contratos.addBindValue(1);
    ok = ok && lerTudo(contratos, valores);
    QSqlQuery servicos(db);
    ok = servicos.prepare(QStringLiteral("select CODIGOSERVICOESCRIT, TIPOSERVICO, IRRF, PIS, COFINS, CSLL, ISS, INSS, "
                                         "DESCRSERVICOESCRIT from SERVICOESCRIT order by 1"))
         && lerTudo(servicos, valores) && ok;
    benchmark::DoNotOptimize(valores.data());
    return ok && aFaturar == 0;
}

void BM_GerarDeNovo(benchmark::State& state)
{
    for (auto _ : state) {
        const auto t0 = nbench::Relogio::now();
        const int notas = gerar();
        const double s = nbench::SegundosDesde(t0);
        if (notas != 0) state.SkipWithError("the run wrote again");
        g_tempoRun.Marcar(state, s);
    }
}

void BM_LeiturasPreparadas(benchmark::State& state)
{
    for (auto _ : state) {
        const auto t0 = nbench::Relogio::now();
        const bool ok = lerPreparado();
        const double s = nbench::SegundosDesde(t0);
        if (!ok) state.SkipWithError("the floor failed");
        g_tempoPiso.Marcar(state, s);
    }
}

BENCHMARK(BM_GerarDeNovo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LeiturasPreparadas)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<int> tamanhos = nbench::Tamanhos({1000, 4000});
    const int rc = nbench::ExecutarEmBancoSqlite(
        argc, argv, {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=3"}, tamanhos,
        [](const QString&, int clientes) {
            criarDados(clientes);
            g_notas = gerar();
            if (g_notas != clientes) throw std::runtime_error("the first run did not bill every client");
            if (!lerPreparado()) throw std::runtime_error("the floor failed or found something to bill");
            std::printf("office of %d clients billed: %d invoices, %d items, %d fixed services billed\n", clientes, g_notas,
                        contar("SERVICONOTAITEM"), contar("SERVICOFIXOFATURADO"));
        });
    if (rc != 0) return rc;
    nbench::ImprimirRazoes("invoice run of an office already billed", "clients", "run", g_tempoRun,
                           "the clients, fixed services, fixed services billed in the month, variable services of the "
                           "period not billed, contracts and services read by plain prepared statements, each fixed "
                           "service looked up among those billed",
                           g_tempoPiso, tamanhos);
    return 0;
}

// The duplicate integration of a month of receivables: 2,000 and 20,000
// receivables (of a quarter as many invoices, four each, of clients already
// linked to fiscal persons) each with one receipt, integrated as outgoing duplicates with
// their instalments and receipts (phases "Contas a Receber" and
// "Recebimentos") in an SQLite file database. Each iteration runs the
// process inside a transaction rolled back after the timing. Beside it, the
// floor: the very duplicate rows the run writes (read back once), written
// again as the run writes them, by plain prepared statements in one
// transaction: each header updated by its number and inserted when the update
// changed no row, its instalment and each receipt deleted by their key and
// inserted. Prints, at each size, the medians and their ratio, and the peak
// resident memory of each side during its iterations.
#include "nBenchBanco.h"
#include "nBenchEscritas.h"
#include "nBenchMedida.h"

#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "registration/nDMPowerParam.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>

namespace {

int kContas = 0;
nbench::TnTemposPorTamanho g_tempoRun, g_tempoPiso;
int g_linhas = 0;

std::vector<nbench::TnTabelaEscrita> g_escritas;

using nbench::StatusKiB;
using nbench::TnPico;
std::map<int, TnPico> g_picoRun, g_picoPiso;

// Runs `medir` with the peak started again from what is resident now.
template <class F>
void MedirPico(std::map<int, TnPico>& picos, F&& medir)
{
    const long antes = StatusKiB("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5";
    medir();
    TnPico& p = picos[kContas];
    const long pico = StatusKiB("VmHWM:");
    p.picoKiB = std::max(p.picoKiB, pico);
    p.acimaKiB = std::max(p.acimaKiB, pico - antes);
}

const char* const kTabelas[] = {"DUPLICATASAI", "DUPLICATASAIPARCELA", "DUPLICATASAIPGTO"};

void criarDados()
{
    auto& con = nDMConexao();
    con.StartTransaction();
    using nbench::Executar;
    Executar(QStringLiteral("insert into ESCRITORIO (CODIGOESCRIT, NOMEESCRIT, CODIGOEMPRESA, CODIGOESTAB) values (1, 'E', 1, 1)"));
    Executar(QStringLiteral("insert into CFGEMPRESAFIS (CODIGOEMPRESA, CODIGOESTAB, FORMADUPLICATAPARCELA) values (1, 1, 1)"));
    Executar(QStringLiteral("insert into PESSOAFINANCEIRO (CODIGOPESSOAFIN, CODIGOPESSOA, NOME) values (1, 1, 'Escritório')"));
    const int clientes = std::max(1, kContas / 40);
    for (int c = 1; c <= clientes; ++c)
        Executar(QStringLiteral("insert into PESSOAFINANCEIRO (CODIGOPESSOAFIN, CODIGOPESSOA, NOME) values (?, ?, ?)"),
                 {100 + c, 1000 + c, QStringLiteral("Cliente %1").arg(c)});
    QSqlQuery nota(con.Database());
    nota.prepare(QStringLiteral(
        "insert into SERVICONOTA (CODIGOESCRIT, SERIENS, NUMERONS, CODIGOCLIENTE, DATAEMISSAONS, DATABASENS, VISTAPRAZO, VALORBRUTO, "
        "VALORSERVICO, VALORBONIF, VALORLIQUIDO, CANCELADANS, IMPRESSANS, BASEIRRF, BASECSLL, BASEPIS, BASECOFINS, BASEISS, "
        "BASEINSS, BASEISSRETIDO, VALORIRRF, VALORCSLL, VALORPIS, VALORCOFINS, VALORISS, VALORINSS, VALORISSRETIDO, "
        "CODIGOUSUARIO, DATAHORALCTO, ORIGEMDADO, ALIQIRRF, ALIQCSLL, ALIQPIS, ALIQCOFINS, ALIQISS, ALIQINSS, ALIQISSRETIDO) "
        "values (1, 'A', ?, ?, '2024-03-10', '2024-03-01', 1, '1000.00', '1000.00', '0', '1000.00', '0', '0', 0, 0, 0, 0, 0, "
        "0, 0, 0, 0, 0, 0, 0, 0, 0, 1, ?, 1, 0, 0, 0, 0, 0, 0, 0)"));
    QSqlQuery conta(con.Database());
    conta.prepare(QStringLiteral(
        "insert into CONTARECEBER (CODIGOESCRIT, NUMERODCTOCR, CODIGOCLIENTE, SERIENS, NUMERONS, DATAEMISSAOCR, DATAVCTOCR, "
        "VALORCR, STATUSCR, CODIGOUSUARIO, DATAHORALCTO, ORIGEMDADO) values (1, ?, ?, 'A', ?, '2024-03-10', '2024-04-10', "
        "'250.00', 1, 1, ?, 1)"));
    QSqlQuery recebida(con.Database());
    recebida.prepare(QStringLiteral(
        "insert into CONTARECEBIDA (CODIGOESCRIT, NUMERODCTOCR, SEQCR, DATARCTOCR, VALORRCTOCR, CODIGOUSUARIO, DATAHORALCTO, "
        "ORIGEMDADO) values (1, ?, 1, '2024-03-20', '250.00', 1, ?, 1)"));
    const QDateTime lancamento(QDate(2024, 3, 10), QTime(8, 0));
    for (int i = 0; i < kContas; ++i) {
        const int n = 1 + i / 4;
        const int cliente = 101 + n % clientes;
        if (i % 4 == 0) {
            nota.bindValue(0, n);
            nota.bindValue(1, cliente);
            nota.bindValue(2, lancamento);
            if (!nota.exec()) throw std::runtime_error(nota.lastError().text().toStdString());
        }
        const QString documento = QStringLiteral("%1-%2").arg(n).arg(1 + i % 4);
        conta.bindValue(0, documento);
        conta.bindValue(1, cliente);
        conta.bindValue(2, n);
        conta.bindValue(3, lancamento);
        if (!conta.exec()) throw std::runtime_error(conta.lastError().text().toStdString());
        recebida.bindValue(0, documento);
        recebida.bindValue(1, lancamento);
        if (!recebida.exec()) throw std::runtime_error(recebida.lastError().text().toStdString());
    }
    con.Commit();
    nbench::Executar(QStringLiteral("analyze"));
}

TnDMPowerParam* g_processo = nullptr;
TnDMPowerParam* processo()
{
    TnDMPowerParam*& p = g_processo;
    if (p) return p;
    p = dynamic_cast<TnDMPowerParam*>(CriarDMNovo(QStringLiteral("TTarvoDpIntegrarDuplicatas")));
    if (!p) throw std::runtime_error("no duplicate integration process");
    p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
    p->Param(QStringLiteral("pTipoMovimento")).SetAsString(QStringLiteral("2;4"));
    p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
    p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
    return p;
}

void lerEscritas() { g_escritas = nbench::LerEscritasDoProcesso(processo(), kTabelas, g_linhas); }

void BM_IntegrarDuplicatas(benchmark::State& state)
{
    MedirPico(g_picoRun, [&] { nbench::MedirProcesso(state, processo(), g_tempoRun); });
}

// The upsert of the floor for one table: `chave` names the columns the row
// is found by; `atualizar` says the row is updated first (and inserted only
// when no row changed), else it is deleted and inserted.
struct TnUpsert {
    const char* tabela;
    QStringList chave;
    bool atualizar;
};

const TnUpsert kUpserts[] = {
    {"DUPLICATASAI", {"CODIGOEMPRESA", "CODIGOESTAB", "NUMERODUPLICATASAI"}, true},
    {"DUPLICATASAIPARCELA", {"CODIGOEMPRESA", "CODIGOESTAB", "CHAVEDUPLICATASAI", "NUMEROPARCELA"}, false},
    {"DUPLICATASAIPGTO", {"CODIGOEMPRESA", "CODIGOESTAB", "NUMERODUPLICATASAI", "NUMEROPARCELA", "SEQ"}, false},
};

// The rows of `escritas` written by upsert with plain QSqlQuery prepared
// statements (in the caller's transaction); false when a statement failed.
bool UpsertPreparado(const std::vector<nbench::TnTabelaEscrita>& escritas)
{
    bool ok = true;
    QSqlDatabase db = nDMConexao().Database();
    for (const TnUpsert& u : kUpserts) {
        const auto e = std::find_if(escritas.begin(), escritas.end(),
                                    [&](const nbench::TnTabelaEscrita& t) { return t.nome == QLatin1String(u.tabela); });
        if (e == escritas.end()) return false;
        QStringList onde, conjunto, marcas;
        std::vector<int> posChave, posResto;
        for (const QString& c : u.chave) {
            onde << c + QStringLiteral(" = ?");
            posChave.push_back(int(e->colunas.indexOf(c)));
            if (posChave.back() < 0) return false;
        }
        for (int i = 0; i < e->colunas.size(); ++i) {
            marcas << QStringLiteral("?");
            if (!u.chave.contains(e->colunas[i])) {
                conjunto << e->colunas[i] + QStringLiteral(" = ?");
                posResto.push_back(i);
            }
        }
        QSqlQuery primeiro(db), inserir(db);
        ok = primeiro.prepare(u.atualizar ? QStringLiteral("update %1 set %2 where %3")
                                                .arg(e->nome, conjunto.join(QStringLiteral(", ")), onde.join(QStringLiteral(" and ")))
                                          : QStringLiteral("delete from %1 where %2").arg(e->nome, onde.join(QStringLiteral(" and "))))
             && ok;
        ok = inserir.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                                 .arg(e->nome, e->colunas.join(u','), marcas.join(QStringLiteral(", "))))
             && ok;
        for (const QVariantList& l : e->linhas) {
            int k = 0;
            if (u.atualizar)
                for (int i : posResto) primeiro.bindValue(k++, l[i]);
            for (int i : posChave) primeiro.bindValue(k++, l[i]);
            ok = primeiro.exec() && ok;
            if (u.atualizar && primeiro.numRowsAffected() > 0) continue;
            for (int i = 0; i < l.size(); ++i) inserir.bindValue(i, l[i]);
            ok = inserir.exec() && ok;
        }
    }
    return ok;
}

// The floor writes the very rows of the run: refused otherwise.
void conferirPiso()
{
    auto& con = nDMConexao();
    con.StartTransaction();
    const bool ok = UpsertPreparado(g_escritas);
    int linhas = 0;
    const std::vector<nbench::TnTabelaEscrita> escritas = nbench::LerTabelas(kTabelas, linhas);
    con.RollBack();
    if (!ok) throw std::runtime_error("the floor failed");
    for (size_t t = 0; t < escritas.size(); ++t)
        if (escritas[t].colunas != g_escritas[t].colunas || escritas[t].linhas != g_escritas[t].linhas)
            throw std::runtime_error("the floor wrote other rows than the run in " + escritas[t].nome.toStdString());
}

void BM_UpsertPreparado(benchmark::State& state)
{
    MedirPico(g_picoPiso, [&] { nbench::MedirPiso(state, g_tempoPiso, [] { return UpsertPreparado(g_escritas); }); });
}

BENCHMARK(BM_IntegrarDuplicatas)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_UpsertPreparado)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<int> tamanhos = nbench::Tamanhos({2000, 20000});
    const int rc = nbench::ExecutarEmBancoSqlite(
        argc, argv, {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=3"}, tamanhos,
        [&](const QString&, int contas) {
            kContas = contas;
            g_processo = nullptr;
            criarDados();
            lerEscritas();
            if (!qEnvironmentVariableIsSet("TARVO_BENCH_SEM_CONFERIR")) conferirPiso();
            std::printf("integration of %d receivables with their receipts: %d rows written\n", kContas, g_linhas);
        });
    if (rc != 0) return rc;
    nbench::ImprimirRazoes("duplicate integration", "receivables", "run", g_tempoRun,
                           "the same duplicate rows the run writes, upserted by plain prepared statements in one "
                           "transaction (header: UPDATE by its number, INSERT when no row changed; instalment and "
                           "receipt: DELETE by their key, INSERT)",
                           g_tempoPiso, tamanhos);
    for (const auto& [contas, p] : g_picoRun) {
        const TnPico& piso = g_picoPiso[contas];
        std::printf("duplicate integration of %d receivables: peak resident memory during the run %ld KiB, %ld KiB above "
                    "the memory before it; during the floor %ld KiB, %ld KiB above\n",
                    contas, p.picoKiB, p.acimaKiB, piso.picoKiB, piso.acimaKiB);
    }
    return 0;
}

// The duplicate integration of a month of receivables: 2,000 and 20,000
// receivables (of a quarter as many invoices, four each, of clients already
// linked to fiscal persons) each with one receipt, integrated as outgoing duplicates with
// their instalments and receipts (phases "Contas a Receber" and
// "Recebimentos") in an SQLite file database. Each iteration runs the
// process inside a transaction rolled back after the timing. Beside it, the
// floor: the very duplicate rows the run writes (read back once), inserted
// by one prepared statement per table in one transaction. Prints, at each
// size, the medians and their ratio.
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
#include <stdexcept>

namespace {

int kContas = 0;
nbench::TnTemposPorTamanho g_tempoRun, g_tempoPiso;
int g_linhas = 0;

std::vector<nbench::TnTabelaEscrita> g_escritas;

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

void BM_IntegrarDuplicatas(benchmark::State& state) { nbench::MedirProcesso(state, processo(), g_tempoRun); }

void BM_InsertPreparado(benchmark::State& state) { nbench::MedirPiso(state, g_escritas, g_tempoPiso); }

BENCHMARK(BM_IntegrarDuplicatas)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_InsertPreparado)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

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
            std::printf("integration of %d receivables with their receipts: %d rows written\n", kContas, g_linhas);
        });
    if (rc != 0) return rc;
    nbench::ImprimirRazoes("duplicate integration", "receivables", "run", g_tempoRun,
                           "the same duplicate rows the run writes (headers, instalments, receipts) inserted by one "
                           "prepared INSERT per table in one transaction",
                           g_tempoPiso, tamanhos);
    return 0;
}

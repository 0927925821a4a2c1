// The graphic boleto run over 500 and 5,000 receivables of one office in an
// SQLite file database (bank 341): selection, our-numbers, free field,
// barcode and digitable line, write-back and the boleto records, run through
// the boleto report. Beside it, the floor: the same rows written (the
// updates of our-number, account and barcode) by one prepared statement in
// one transaction. Prints, at each size, the medians and their ratio.
#include "nBenchBanco.h"
#include "nBenchMedida.h"

#include "report/nrwBoletoGrafico.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Filled by the two benchmarks at each size and read once in main, after all the sizes have run.
nbench::TnTemposPorTamanho g_tempoRun, g_tempoPlano;
// Created by main's preparation callback once the data exists, and shared by all iterations of a
// size. The closing callback releases it, because a global left to static destruction would
// outlive the QApplication in main.
std::unique_ptr<TnrwBoletoGrafico> g_relatorio;
int recebiveis() { return nbench::TamanhoAtual(); }

// Fills the database that both benchmarks work on. The rows that others name by code
// (establishment, office, bank, account, customers) go in before the receivables. One transaction
// holds all the inserts, which spares SQLite a commit per row.
void criarDados()
{
    auto& con = nDMConexao();
    con.StartTransaction();
    nbench::Executar(QStringLiteral("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, INSCRFEDERAL) values (1, 1, 'E', '1')"));
    nbench::Executar(QStringLiteral("insert into ESCRITORIO (CODIGOESCRIT, NOMEESCRIT, CODIGOEMPRESA, CODIGOESTAB) values (1, 'E', 1, 1)"));
    nbench::Executar(QStringLiteral("insert into PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME) values (1, 'Escritório')"));
    // The bank comes with the schema; the run names it as before.
    nbench::Executar(QStringLiteral("delete from BANCO where CODIGOBANCO = 341"));
    nbench::Executar(QStringLiteral("insert into BANCO (CODIGOBANCO, NOMEBANCO) values (341, 'Itaú')"));
    nbench::Executar(QStringLiteral("insert into AGENCIA (CODIGOAGENCIABANC, CODIGOBANCO, NUMEROAGENCIA, DIGITOAGENCIA) values (1, 341, 57, '3')"));
    // Account 5 of bank 341 is the one main passes to the report and the floor writes into
    // CODIGOCAIXACONTA; the codes must change together.
    nbench::Executar(QStringLiteral(
        "insert into CAIXACONTA (CODIGOCAIXACONTA, DESCRCAIXACONTA, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA, DIGITOCONTA, "
        "TAXAMULTACONTA, TAXAJUROCONTA, TARIFABANCARIA, CODIGOCEDENTE, NUMEROCONVENIO) "
        "values (5, 'Conta', 341, 57, 12345, '7', 0, 0, 0, '12345', '1234567')"));
    // Customers 100 to 149, which the receivables below take in turn.
    for (int c = 0; c < 50; ++c)
        nbench::Executar(QStringLiteral("insert into CLIENTE (CODIGOCLIENTE, RAZAOSOCIALCLIENTE, ENDERECOCLIENTE, NUMENDERCLIENTE) "
                                "values (?, ?, 'Rua A', '10')"),
                 {100 + c, QStringLiteral("Cliente %1").arg(c)});
    QSqlQuery q(con.Database());
    q.prepare(QStringLiteral(
        "insert into CONTARECEBER (CODIGOESCRIT, NUMERODCTOCR, CODIGOCLIENTE, DATAEMISSAOCR, DATAVCTOCR, VALORCR, "
        "STATUSCR, CODIGOUSUARIO, DATAHORALCTO, ORIGEMDADO) values (1, ?, ?, ?, ?, ?, 1, 1, ?, 2)"));
    const QDateTime lancamento(QDate(2025, 1, 1), QTime(8, 0));
    // For i = 123: document "124", customer 123, due on 2025-03-04 (123 % 60 = 3 days after 1
    // March), value 223.23. The cents are padded to two digits, so i = 7 gives 107.07 and not
    // 107.7.
    for (int i = 0; i < recebiveis(); ++i) {
        q.bindValue(0, QString::number(i + 1));
        q.bindValue(1, 100 + i % 50);
        q.bindValue(2, QDate(2025, 1, 1));
        q.bindValue(3, QDate(2025, 3, 1).addDays(i % 60));
        q.bindValue(4, QStringLiteral("%1.%2").arg(100 + i).arg(i % 100, 2, 10, QLatin1Char('0')));
        q.bindValue(5, lancamento);
        if (!q.exec()) throw std::runtime_error("insert of a receivable failed");
    }
    con.Commit();
    // Run after the commit, so that SQLite's planner has statistics of the filled tables.
    nbench::Executar(QStringLiteral("analyze"));
}

void BM_BoletoGrafico(benchmark::State& state)
{
    for (auto _ : state) {
        // Set before every run, outside the timed part, so that each one is given the same
        // starting our-number.
        g_relatorio->SetParam(QStringLiteral("pNossoNumero"), QStringLiteral("1"));
        const double s = nbench::Cronometrar([] { g_relatorio->ExecutarProcesso(); });
        TnClientDataSet* ds = g_relatorio->DataSetProcesso(QStringLiteral("cdsInformBoleto"));
        // Checks that the run produced one record per receivable; a run that skipped some would
        // look faster than it is.
        if (!ds || ds->RecordCount() != recebiveis()) state.SkipWithError("boletos missing");
        g_tempoRun.Marcar(state, s);
    }
}

// Prepares the statement and the document numbers before the loop, so the time covers binding,
// executing and committing. Each iteration writes the same values to the same rows, and the row
// count does not change between iterations.
void BM_UpdatePreparado(benchmark::State& state)
{
    auto& con = nDMConexao();
    QSqlQuery upd(con.Database());
    upd.setForwardOnly(true);
    upd.prepare(QStringLiteral("update CONTARECEBER set NOSSONUMERO = ?, CODIGOCAIXACONTA = ?, CODIGOBARRA = ? "
                               "where CODIGOESCRIT = ? and NUMERODCTOCR = ?"));
    std::vector<QString> docs;
    // Must give the same text as NUMERODCTOCR in criarDados, "1" for the first receivable;
    // otherwise the update would match no row and still succeed.
    for (int i = 0; i < recebiveis(); ++i) docs.push_back(QString::number(i + 1));
    // One fixed 44-digit barcode for all rows: the floor measures the writing and computes
    // nothing.
    const QString barra = QStringLiteral("34191101600001234561091234567800057123457000");
    for (auto _ : state) {
        const auto t0 = nbench::Relogio::now();
        con.StartTransaction();
        bool ok = true;
        for (int i = 0; i < recebiveis(); ++i) {
            upd.bindValue(0, qint64(i + 1));
            upd.bindValue(1, 5);
            upd.bindValue(2, barra);
            upd.bindValue(3, 1);
            upd.bindValue(4, docs[size_t(i)]);
            // exec stands on the left so that it runs for every row even after a failure; with ok
            // first, the rest would be skipped.
            ok = upd.exec() && ok;
        }
        // The commit is inside the timed part, since it is where SQLite makes the changes durable.
        con.Commit();
        const double s = nbench::SegundosDesde(t0);
        if (!ok) state.SkipWithError("prepared statement failed");
        g_tempoPlano.Marcar(state, s);
    }
}

BENCHMARK(BM_BoletoGrafico)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_UpdatePreparado)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const std::vector<int> tamanhos = nbench::Tamanhos({500, 5000});
    const int rc = nbench::ExecutarEmBancoSqlite(
        argc, argv, {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=3"}, tamanhos,
        [&](const QString&, int) {
            // The data must exist before the report is built and given its parameters. Office 1,
            // account 5 and bank 341 below are the rows inserted there.
            criarDados();
            g_relatorio = std::make_unique<TnrwBoletoGrafico>(QStringLiteral("TTarvoDPGerarBoletoGrafico"));
            g_relatorio->SetParam(QStringLiteral("pCodigoEscrit"), QStringLiteral("1"));
            g_relatorio->SetParam(QStringLiteral("pCodigoCaixaConta"), QStringLiteral("5"));
            g_relatorio->SetParam(QStringLiteral("pFiltroCliente"), QStringLiteral("0"));
            g_relatorio->SetParam(QStringLiteral("pBancoValidar"), QStringLiteral("341"));
            g_relatorio->SetParam(QStringLiteral("pBoletoPreImpresso"), QStringLiteral("1"));
            g_relatorio->SetParam(QStringLiteral("pCarteira"), QStringLiteral("109"));
        },
        [] { g_relatorio.reset(); });
    // After a failed run the ratios are not printed, as the times may be missing for some size.
    if (rc != 0) return rc;
    nbench::ImprimirRazoes("graphic boleto run", "receivables", "boleto run", g_tempoRun,
                           "the same rows written (our-number, account and barcode of each receivable) by one "
                           "prepared UPDATE in one transaction",
                           g_tempoPlano, tamanhos);
    return 0;
}

// The accounting preview of a month of payments: 500 and 5,000 payments
// with two cash entries each, on two accounts whose payment table debits an
// expense and credits the bank by "VALOR" (four single-sided postings a
// payment), in an SQLite file database. Each iteration runs the transactions
// module's accounting engine into the preview (postings and their links to
// the payments) inside a transaction rolled back after the timing. Beside
// it, the floor: the same rows written (as many postings and links) by two
// prepared statements in one transaction. Prints, at each size, the medians
// and their ratio.
#include "nBenchBanco.h"
#include "nBenchMedida.h"

#include "contabil/nContabilizacaoDovra.h"
#include "data/nConexao.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

namespace {

// Fills the same two tables in two ways, by the accounting engine and by plain prepared inserts,
// and compares the times. main passes a setup callback that stores the size in kPagamentos and
// calls criarDados, so both benchmarks take their size and rows from shared state instead of
// benchmark arguments. Each iteration opens a transaction, writes, stops the clock and rolls back,
// so the next one finds the payments unposted again. g_tempoPrevia and g_tempoPlano gather the
// times of the sizes until ImprimirRazoes reads them at the end.
int kPagamentos = 0; // the size running
// Falls inside the period of 1 to 31 March 2024 that BM_PreviaTransacoes asks for.
const QDate kData(2024, 3, 10);

nbench::TnTemposPorTamanho g_tempoPrevia, g_tempoPlano;
int g_lancamentos = 0;

void criarDados()
{
    auto& con = nDMConexao();
    // One transaction around the whole load; it has to be committed before the benchmarks run, or
    // their rollback would take the payments away too.
    con.StartTransaction();
    nbench::Executar(QStringLiteral("insert into ESCRITORIO (CODIGOESCRIT, NOMEESCRIT, CODIGOEMPRESA, CODIGOESTAB) values (1, 'E', 1, 1)"));
    nbench::Executar(QStringLiteral("insert into TABELACTB (CODIGOTABELACTB, DESCRTABELACTB, CODIGOMODULO) values (5, 'Pagamentos', 7)"));
    // Each cash line meets both rules: rule 1 on account 41101 and rule 2 on 11201. Two lines by
    // two rules give the four postings of a payment.
    for (const auto& [regra, natureza, conta] : {std::tuple{1, 1, 41101}, std::tuple{2, -1, 11201}})
        nbench::Executar(QStringLiteral("insert into TABELACTBREGRA (CODIGOTABELACTB, CODIGOREGRA, ORIGEMCONTACTB, NATUREZAREGRA, CODIGOEMPRESA, "
                                "CONTACTB, CODIGOHISTORICO, COMPLEMENTOHIST, REGRAVALOR) values (5, ?, 0, ?, 1, ?, 21, 'Pgto [HistFin]', 'VALOR')"),
                 {regra, natureza, conta});
    // The same two accounts that the cash lines below reach through 7 + c; both lead to table 5.
    for (int conta : {7, 8})
        nbench::Executar(QStringLiteral("insert into DOVRACONTATABELACTB (CODIGOCONTA, TIPOCONTACTB, CODIGOTABELACTB) values (?, 1, 5)"), {conta});
    QSqlQuery acerto(con.Database());
    acerto.prepare(QStringLiteral("insert into DOVRAACERTO (CODIGOESCRIT, CODIGOACERTO, DATAACERTO, TIPOACERTO, FINALIDADEACERTO, "
                                  "VALORACERTO) values (1, ?, ?, 1, 2, '300.00')"));
    QSqlQuery linha(con.Database());
    linha.prepare(QStringLiteral("insert into DOVRAACERTOCX (CODIGOESCRIT, CODIGOACERTO, CODIGOCAIXA, CODIGOCONTA, TIPOMOVCAIXA, "
                                 "VALORCAIXA, ORIGEMCAIXA) values (1, ?, ?, ?, -1, ?, 0)"));
    for (int a = 1; a <= kPagamentos; ++a) {
        acerto.bindValue(0, a);
        acerto.bindValue(1, kData);
        if (!acerto.exec()) throw std::runtime_error("insert of a payment failed");
        for (int c = 0; c < 2; ++c) {
            linha.bindValue(0, a);
            // Keeps the cash codes unique across payments: payment 1 takes 2 and 3, payment 2
            // takes 4 and 5.
            linha.bindValue(1, a * 2 + c);
            linha.bindValue(2, 7 + c);
            linha.bindValue(3, c == 0 ? QStringLiteral("200.00") : QStringLiteral("100.00"));
            if (!linha.exec()) throw std::runtime_error("insert of a cash line failed");
        }
    }
    con.Commit();
    // Runs after the commit so that SQLite's planner has statistics of the loaded rows.
    nbench::Executar(QStringLiteral("analyze"));
}

void BM_PreviaTransacoes(benchmark::State& state)
{
    auto& con = nDMConexao();
    for (auto _ : state) {
        const auto t0 = nbench::Relogio::now();
        con.StartTransaction();
        auto c = TnFactoryContabilizacaoDovra::NovaContabilizacao(QDate(2024, 3, 1), QDate(2024, 3, 31), 1, 3, {3}, QString(), 0);
        c->Gerar();
        const double s = nbench::SegundosDesde(t0);
        // Counted after the clock is read and before the rollback, which removes the postings.
        QSqlQuery q = con.Executar(QStringLiteral("select count(*) from DOVRALCTOCTB"));
        g_lancamentos = q.next() ? q.value(0).toInt() : 0;
        con.RollBack();
        // Any message from the engine turns the run into an error that shows the first one.
        if (!c->Mensagens().isEmpty()) state.SkipWithError(c->Mensagens().first().Texto.toStdString().c_str());
        g_tempoPrevia.Marcar(state, s);
    }
}

void BM_InsertPreparado(benchmark::State& state)
{
    auto& con = nDMConexao();
    // Both statements are prepared once, outside the clock; the iterations only bind and execute.
    QSqlQuery lcto(con.Database());
    lcto.setForwardOnly(true);
    lcto.prepare(QStringLiteral("insert into DOVRALCTOCTB (CODIGOESCRIT, DOVRACHAVELCTOCTB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, "
                                "VALORLCTOCTB, CODIGOHISTCTB, COMPLHIST) values (?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery vinculo(con.Database());
    vinculo.setForwardOnly(true);
    vinculo.prepare(QStringLiteral("insert into DOVRAACERTOCTB (CODIGOESCRIT, CODIGOACERTO, DOVRACHAVELCTOCTB) values (?, ?, ?)"));
    const QString complemento = QStringLiteral("Pgto");
    for (auto _ : state) {
        const auto t0 = nbench::Relogio::now();
        con.StartTransaction();
        bool ok = true;
        // Starting again at 1 works because the rollback removed the previous iteration's keys.
        // Payment 1 takes 1 to 4, payment 2 takes 5 to 8; 500 payments give 2,000 postings.
        int chave = 1;
        for (int a = 1; a <= kPagamentos; ++a) {
            // Two debits and two credits: several entries on both sides of a
            // payment are each a posting of their own side.
            for (int p = 0; p < 4; ++p, ++chave) {
                lcto.bindValue(0, 1);
                lcto.bindValue(1, chave);
                lcto.bindValue(2, kData);
                // p 0 and 1 are debits with a null credit account, p 2 and 3 the reverse.
                lcto.bindValue(3, p < 2 ? QVariant(qint64(41101)) : QVariant());
                lcto.bindValue(4, p < 2 ? QVariant() : QVariant(qint64(11201)));
                // The amounts run 200, 100, 200, 100, so debits and credits both total 300.00.
                lcto.bindValue(5, p % 2 == 0 ? QStringLiteral("200.00") : QStringLiteral("100.00"));
                lcto.bindValue(6, 21);
                lcto.bindValue(7, complemento);
                // exec stands before && so that it runs even after a failure; ok then stays false
                // until the check after the clock.
                ok = lcto.exec() && ok;
                vinculo.bindValue(0, 1);
                vinculo.bindValue(1, a);
                vinculo.bindValue(2, chave);
                ok = vinculo.exec() && ok;
            }
        }
        const double s = nbench::SegundosDesde(t0);
        con.RollBack();
        if (!ok) state.SkipWithError("prepared statement failed");
        g_tempoPlano.Marcar(state, s);
    }
}

// Manual time leaves the count and the rollback out of the reported figure.
BENCHMARK(BM_PreviaTransacoes)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_InsertPreparado)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<int> tamanhos = nbench::Tamanhos({500, 5000});
    const int rc = nbench::ExecutarEmBancoSqlite(
        argc, argv, {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=3"}, tamanhos,
        [&](const QString&, int pagamentos) {
            kPagamentos = pagamentos;
            criarDados();
        },
        [] { std::printf("preview of %d payments: %d postings\n", kPagamentos, g_lancamentos); });
    if (rc != 0) return rc;
    nbench::ImprimirRazoes("transactions accounting preview", "payments", "preview", g_tempoPrevia,
                           "the same rows written (as many postings and their links to the payments) by two prepared "
                           "INSERTs in one transaction",
                           g_tempoPlano, tamanhos);
    return 0;
}

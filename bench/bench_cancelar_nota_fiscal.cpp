// Cancelling a month of invoices: 200 and 2,000 invoices of one office and
// series in an SQLite file database, each with an item, a tax line, a
// receivable, its NFS-e complement, a tax-base detail, an accounting posting
// (with its managerial split) and a billed fixed service. Each iteration
// cancels them all through the cancellation process
// (TTarvoDPCancelarExcluirNotaFiscal, created by name, operation "Cancelar",
// no number filter). Beside it, the floor: the same rows written (the same
// statements per invoice) by prepared statements in one transaction. The
// rows are written again before each iteration, untimed. Prints, at each
// size, the medians and their ratio.
#include "registration/nProjeto.h"
#include "nBenchBanco.h"
#include "nBenchMedida.h"

#include "nfse/cancelamento/TarvoDPCancelarExcluirNotaFiscal_U.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

namespace {

// Both benchmarks add their seconds here under the size running; main reads the two sets only
// after the runs, to print the medians and their ratio.
nbench::TnTemposPorTamanho g_tempoProcesso, g_tempoPlano;
// Read again at each call, so the rows written, the floor's loop and the check after the
// cancellation agree on the same count.
int notas() { return nbench::TamanhoAtual(); }

// The office's invoices and their dependants, written again.
void criarNotas()
{
    auto& con = nDMConexao();
    // The deletes and inserts share one transaction, committed before either benchmark starts its
    // clock.
    con.StartTransaction();
    // Every iteration reuses invoice numbers 1 to N, and invoices cancelled by the iteration
    // before are still in the table. Left there, they would be counted by the check on
    // CANCELADANS.
    for (const char* t : {"SERVICONOTA", "SERVICONOTAITEM", "SERVICONOTAIMPOSTO", "SERVICONOTACOMPLEM", "CONTARECEBER",
                          "SNBASEIMPDET", "SERVICONOTACTB", "DOVRALCTOCTB", "DOVRALCTOGER", "SERVICOFIXOFATURADO"})
        nbench::Executar(QStringLiteral("delete from ") + QLatin1String(t));
    const QDateTime lcto(QDate(2024, 3, 1), QTime(8, 0));
    QString colunas = QStringLiteral("CODIGOESCRIT, SERIENS, NUMERONS, CODIGOCLIENTE, DATAEMISSAONS, DATABASENS, VALORBRUTO, "
                                     "VALORSERVICO, VALORBONIF, VALORLIQUIDO, CODIGOUSUARIO, DATAHORALCTO, ORIGEMDADO");
    // The values follow the order of the columns above. The five placeholders are number, client,
    // issue date, base date and entry timestamp, the order in which the loop below binds them.
    QString valores = QStringLiteral("1, '1', ?, ?, ?, ?, 1000, 1000, 0, 1000, 1, ?, 1");
    // Each tax adds three columns and three literals, so the placeholders stay five: ISS gives
    // BASEISS, VALORISS and ALIQISS with 1000, 0 and 0. The 13 columns become 34.
    for (const char* c : {"IRRF", "CSLL", "PIS", "COFINS", "ISS", "INSS", "ISSRETIDO"}) {
        colunas += QStringLiteral(", BASE%1, VALOR%1, ALIQ%1").arg(QLatin1String(c));
        valores += QStringLiteral(", 1000, 0, 0");
    }
    // One query object per table, so each insert is prepared once and then only rebound and
    // executed for each invoice.
    QSqlQuery nota(con.Database()), item(con.Database()), imposto(con.Database()), complem(con.Database()),
        receber(con.Database()), det(con.Database()), ctb(con.Database()), lctoCtb(con.Database()), ger(con.Database()),
        fixo(con.Database());
    nota.prepare(QStringLiteral("insert into SERVICONOTA (%1) values (%2)").arg(colunas, valores));
    item.prepare(QStringLiteral("insert into SERVICONOTAITEM (CODIGOESCRIT, SERIENS, NUMERONS, SEQSERVNOTAITEM, CODIGOSERVICOESCRIT, "
                                "QTDADESERVNOTAITEM, VALORUNITSERVNOTAITEM, VALORTOTALSERVNOTAITEM) values (1, '1', ?, 1, 3, 1, 1000, 1000)"));
    // The amounts agree with each other: 2 percent of a base of 1000 is 20.
    imposto.prepare(QStringLiteral("insert into SERVICONOTAIMPOSTO (CODIGOESCRIT, SERIENS, NUMERONS, SEQNOTAIMPOSTO, TIPOIMPOSTO, "
                                   "CODIGOIMPOSTO, VARIACAOIMPOSTO, VALORBRUTO, VALORSERVICO, VALORBONIF, BASEIMPOSTO, VALORIMPOSTO, "
                                   "ALIQIMPOSTO) values (1, '1', ?, 1, 1, 1, 1, 1000, 1000, 0, 1000, 20, 2)"));
    complem.prepare(QStringLiteral("insert into SERVICONOTACOMPLEM (CODIGOESCRIT, SERIENS, NUMERONS, NFSENUMERO) values (1, '1', ?, ?)"));
    receber.prepare(QStringLiteral("insert into CONTARECEBER (CODIGOESCRIT, NUMERODCTOCR, CODIGOCLIENTE, SERIENS, NUMERONS, "
                                   "DATAEMISSAOCR, DATAVCTOCR, VALORCR, STATUSCR, CODIGOUSUARIO, DATAHORALCTO, ORIGEMDADO) "
                                   "values (1, ?, ?, '1', ?, ?, ?, 1000, 1, 1, ?, 1)"));
    det.prepare(QStringLiteral("insert into SNBASEIMPDET (ID, CODIGOESCRIT, SERIENS, NUMERONS, SERIENSDET, NUMERONSDET, TIPOIMPOSTO) "
                               "values (?, 1, '1', ?, '1', ?, 7)"));
    ctb.prepare(QStringLiteral("insert into SERVICONOTACTB (CODIGOESCRIT, SERIENS, NUMERONS, DOVRACHAVELCTOCTB) values (1, '1', ?, ?)"));
    lctoCtb.prepare(QStringLiteral("insert into DOVRALCTOCTB (CODIGOESCRIT, DOVRACHAVELCTOCTB, DATALCTOCTB, VALORLCTOCTB) values (1, ?, ?, 10)"));
    ger.prepare(QStringLiteral("insert into DOVRALCTOGER (CODIGOESCRIT, DOVRACHAVELCTOCTB, CODIGOCENTROCUSTO, SEQ, NATURLCTOCTB, "
                               "VALORLCTOGER) values (1, ?, 1, 1, 1, 10)"));
    fixo.prepare(QStringLiteral("insert into SERVICOFIXOFATURADO (CODIGOESCRIT, CODIGOPESSOAFIN, CODIGOSERVICOESCRIT, COMPETENCIA) "
                                "values (1, ?, 3, ?)"));
    // Binds by position, so each list must follow the order of its statement's placeholders. A
    // failed insert throws, which leaves before the commit and keeps a run from being timed on
    // partial data.
    const auto rodar = [](QSqlQuery& q, const QVariantList& v) {
        for (int i = 0; i < v.size(); ++i) q.bindValue(i, v[i]);
        if (!q.exec()) throw std::runtime_error("insert failed");
    };
    const QDate emissao(2024, 3, 10);
    for (int n = 1; n <= notas(); ++n) {
        // Each invoice has its own client, which keeps its billed fixed service apart from the
        // others, since service and month are the same in all of them. The floor derives the same
        // number to delete that row.
        const int cliente = 1000 + n;
        rodar(nota, {n, cliente, emissao, QDate(2024, 3, 1), lcto});
        rodar(item, {n});
        rodar(imposto, {n});
        rodar(complem, {n, QString::number(900000 + n)});
        // The document number is a 1 followed by the invoice number padded to six digits: invoice
        // 7 gives 1000007, invoice 2000 gives 1002000.
        rodar(receber, {QStringLiteral("1%1").arg(n, 6, 10, QLatin1Char('0')), cliente, n, emissao, emissao.addDays(30), lcto});
        rodar(det, {n, n, n});
        // The key 100000 + n ties the invoice to its posting and to the posting's split: invoice 5
        // uses 100005 in all three tables. The floor computes it again instead of reading it.
        rodar(ctb, {n, 100000 + n});
        rodar(lctoCtb, {100000 + n, emissao});
        rodar(ger, {100000 + n});
        // Client, service 3 and the first day of the month identify the billed service; the
        // service is the one on the invoice's item, and the date equals the invoice's base date.
        rodar(fixo, {cliente, QDate(2024, 3, 1)});
    }
    con.Commit();
}

void BM_ProcessoCancelamento(benchmark::State& state)
{
    for (auto _ : state) {
        criarNotas();
        // A new process for each iteration, created and given its parameters before the clock
        // starts, so neither is part of the measured time.
        TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPCancelarExcluirNotaFiscal")));
        // Creation is by name, so the type is checked here; a null result ends the benchmark
        // before p is used.
        auto* p = dynamic_cast<TTarvoDPCancelarExcluirNotaFiscal*>(g.get());
        if (!p) {
            state.SkipWithError("process not registered");
            break;
        }
        p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
        // The period takes in both dates written on the invoices, issued on 10 March with base
        // date 1 March.
        p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
        p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
        p->Param(QStringLiteral("pSerieNS")).SetAsString(QStringLiteral("1"));
        p->Param(QStringLiteral("pOperacao")).SetAsString(QStringLiteral("1"));
        p->ModoTeste = true;  // no confirmation dialog
        const auto t0 = nbench::Relogio::now();
        p->ExecutarProcesso();
        // The time is taken before the count below, so the check costs the process nothing.
        const double s = nbench::SegundosDesde(t0);
        // Guards against timing a run that did less work: the cancelled invoices must number
        // exactly those just written.
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select count(*) from SERVICONOTA where CANCELADANS = '1'"));
        if (!q.next() || q.value(0).toInt() != notas()) state.SkipWithError("not every invoice was cancelled");
        g_tempoProcesso.Marcar(state, s);
    }
}

void BM_StatementsPreparados(benchmark::State& state)
{
    for (auto _ : state) {
        criarNotas();
        auto& con = nDMConexao();
        // The clock covers opening the transaction, preparing the statements, running them and the
        // commit. Preparation is paid once per iteration, not once per invoice.
        const auto t0 = nbench::Relogio::now();
        con.StartTransaction();
        const QString onde = QStringLiteral(" where CODIGOESCRIT = 1 and SERIENS = '1' and NUMERONS = ?");
        // The order matters: the loop below chooses what to bind by position in this list. Entries
        // 5 to 7 take the posting key, entry 9 the client and month, and the others the invoice
        // number. Moving or inserting a statement means changing those indexes too.
        QStringList textos{QStringLiteral("delete from SNBASEIMPDET") + onde,
                           QStringLiteral("update SERVICOVARIAVEL set SERIENS = null, NUMERONS = null, SEQSERVNOTAITEM = null") + onde,
                           QStringLiteral("delete from SERVICONOTAITEM") + onde,
                           QStringLiteral("delete from SERVICONOTAIMPOSTO") + onde,
                           QStringLiteral("delete from CONTARECEBER") + onde,
                           QStringLiteral("delete from SERVICONOTACTB where CODIGOESCRIT = 1 and DOVRACHAVELCTOCTB = ?"),
                           QStringLiteral("delete from DOVRALCTOGER where CODIGOESCRIT = 1 and DOVRACHAVELCTOCTB = ?"),
                           QStringLiteral("delete from DOVRALCTOCTB where CODIGOESCRIT = 1 and DOVRACHAVELCTOCTB = ?"),
                           QStringLiteral("update SERVICONOTA set CANCELADANS = '1', VALORBRUTO = 0, VALORSERVICO = 0, VALORLIQUIDO = 0")
                               + onde,
                           QStringLiteral("delete from SERVICOFIXOFATURADO where CODIGOESCRIT = 1 and CODIGOPESSOAFIN = ? and "
                                          "CODIGOSERVICOESCRIT = 3 and COMPETENCIA = ?")};
        std::vector<QSqlQuery> qs;
        for (const QString& t : textos) {
            qs.emplace_back(con.Database());
            qs.back().prepare(t);
        }
        bool ok = true;
        for (int n = 1; n <= notas(); ++n) {
            for (size_t i = 0; i < qs.size(); ++i) {
                // For invoice 5, these three get 100005, entry 9 gets client 1005 and 1 March, and
                // the rest get 5.
                if (i >= 5 && i <= 7) qs[i].bindValue(0, 100000 + n);
                else if (i == 9) {
                    qs[i].bindValue(0, 1000 + n);
                    qs[i].bindValue(1, QDate(2024, 3, 1));
                } else qs[i].bindValue(0, n);
                // exec stands before ok, so the remaining statements still run after a failure,
                // and one failure is enough to leave ok false.
                ok = qs[i].exec() && ok;
            }
        }
        con.Commit();
        const double s = nbench::SegundosDesde(t0);
        if (!ok) state.SkipWithError("prepared statement failed");
        g_tempoPlano.Marcar(state, s);
    }
}

// The iteration count is fixed because each one rewrites all the rows. With the three repetitions
// main asks for, that makes nine cancellations at each size.
BENCHMARK(BM_ProcessoCancelamento)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StatementsPreparados)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<int> tamanhos = nbench::Tamanhos({200, 2000});
    // The setup ignores the folder and the size it is handed: only the office is inserted here,
    // because criarNotas writes the invoices before each iteration.
    const int rc = nbench::ExecutarEmBancoSqlite(
        argc, argv, {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=3"}, tamanhos,
        [&](const QString&, int) {
            nbench::Executar(QStringLiteral("insert into ESCRITORIO (CODIGOESCRIT, NOMEESCRIT) values (1, 'Escritório 1')"));
        });
    // A failed run returns its code without printing ratios.
    if (rc != 0) return rc;
    nbench::ImprimirRazoes("invoices cancelled", "invoices", "cancellation run", g_tempoProcesso,
                           "the same rows written (per invoice: the deletes of its item, tax line, receivable, tax-base "
                           "detail, posting and split, billed fixed service, the variable services released, the "
                           "invoice zeroed) by prepared statements in one transaction",
                           g_tempoPlano, tamanhos);
    return 0;
}

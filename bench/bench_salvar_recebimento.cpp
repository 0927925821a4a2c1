// A receipt saved while the receivables registration is open over all the
// receivables of an office: 1,000, 10,000 and 100,000 receivables (one
// office, due dates over the 12 months of a year) in an SQLite file database;
// the receivables registration (TTarvoDMContaReceber) open over every one of
// them (a selection of the office and the year), the receipts registration
// (TTarvoDMContaRecebida) under a selection of one month, both created by
// name. Each iteration inserts one receipt through the receipts registration
// (the user's steps: office, document, sequence, date, value) and saves it;
// the open receivables registration reads the receivable the save changed.
// Beside it, the floor: what the save must do, by prepared statements: in
// one transaction the same INSERT of the receipt, the receivable's status
// computed from the sums of its receipts and its value (read inside the
// transaction, as two desktops saving receipts of one receivable must) and
// its UPDATE; after the commit, the receivable's row read again by its key
// (the open registration showing the status written). Prints, at
// each size, the medians and their ratio: a save costs the rows it writes,
// so the time stays flat as the open registration grows.
#include "registration/nProjeto.h"
#include "nBenchBanco.h"
#include "nBenchMedida.h"

#include "records/receivables/TarvoDMContaReceber_U.h"
#include "records/receivables/TarvoDMContaRecebida_U.h"
#include "core/Decimal.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "campos/CONTARECEBIDA.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kEscritorios = 2;
constexpr int kEscritorioSelecao = 1;
const QDate kInicioAno(2024, 1, 1);
const QDate kFimAno(2024, 12, 31);
const QDate kInicioMes(2024, 3, 1);
const QDate kFimMes(2024, 3, 31);
const QDate kDataRecebimento(2024, 3, 15);

nbench::TnTemposPorTamanho g_tempoSalvar, g_tempoPlano;
QStringList g_documentos; // receivables of the selected office
int g_proximo = 0;        // receipts saved through the registration
int g_proximoPlano = 0;   // receipts written by the floor
TTarvoDMContaReceber* g_contas = nullptr;
TTarvoDMContaRecebida* g_recebimentos = nullptr;

void criarDados(int contas)
{
    g_documentos.clear();
    g_proximo = g_proximoPlano = 0;
    auto& con = nDMConexao();
    con.StartTransaction();
    for (int e = 1; e <= kEscritorios; ++e) {
        nbench::Executar(QStringLiteral("insert into ESCRITORIO (CODIGOESCRIT, NOMEESCRIT, DATAINICIALFATUSU, DATAFINALFATUSU) "
                                "values (?, ?, ?, ?)"),
                 {e, QStringLiteral("Escritório %1").arg(e), QDate(2024, 1, 1), QDate(2024, 12, 31)});
        nbench::Executar(QStringLiteral("insert into CFGESCRITORIO (CODIGOESCRIT, USALEITRANSPARENCIA, USAALIQUOTAPADRAOTRANSP, "
                                "CODIGOHISTCRED, CODIGOHISTCONTCRED, INTEGRARRCTOCAIXA) values (?, '0', '0', 1, 1, '0')"),
                 {e});
    }
    QSqlQuery q(con.Database());
    q.prepare(QStringLiteral(
        "insert into CONTARECEBER (CODIGOESCRIT, NUMERODCTOCR, CODIGOCLIENTE, DATAEMISSAOCR, DATAVCTOCR, VALORCR, "
        "STATUSCR, CODIGOUSUARIO, DATAHORALCTO, ORIGEMDADO) values (?, ?, ?, ?, ?, ?, 1, 1, ?, 2)"));
    const QDateTime lancamento(QDate(2024, 1, 1), QTime(8, 0));
    // The selected office holds them all; the other one a few.
    for (int e = 1; e <= kEscritorios; ++e) {
        for (int i = 0; i < (e == kEscritorioSelecao ? contas : 100); ++i) {
            // Due dates spread over the year's 366 days.
            const QDate vcto = QDate(2024, 1, 1).addDays(i % 366);
            const QString dcto = QString::number(i + 1);
            q.bindValue(0, e);
            q.bindValue(1, dcto);
            q.bindValue(2, 1000 + i % 500);
            q.bindValue(3, QDate(2023, 12, 1)); // issued before any receipt's date
            q.bindValue(4, vcto);
            q.bindValue(5, QStringLiteral("100000.00"));
            q.bindValue(6, lancamento);
            if (!q.exec()) throw std::runtime_error("insert of a receivable failed");
            if (e == kEscritorioSelecao) g_documentos << dcto;
        }
    }
    con.Commit();
    nbench::Executar(QStringLiteral("analyze"));
}

void selecionar()
{
    TnSelecao& s = nDMConexao().Selecao();
    s.SetParam(QStringLiteral("CodigoEscrit"), kEscritorioSelecao);
    s.SetParam(QStringLiteral("DataVctoCR_MAIORIGUAL"), kInicioAno);
    s.SetParam(QStringLiteral("DataVctoCR_MENORIGUAL"), kFimAno);
    s.SetParam(QStringLiteral("DataRctoCR_MAIORIGUAL"), kInicioMes);
    s.SetParam(QStringLiteral("DataRctoCR_MENORIGUAL"), kFimMes);
}

void BM_SalvarRecebimento(benchmark::State& state)
{
    const int n = int(g_documentos.size());
    for (auto _ : state) {
        const int i = g_proximo++;
        const QString dcto = g_documentos[i % n];
        const int seq = i / n + 1;
        auto* dm = g_recebimentos;
        const auto t0 = nbench::Relogio::now();
        dm->nClientDataSet->Append();
        dm->Campo(campos::CONTARECEBIDA::CODIGOESCRIT)->SetValue(kEscritorioSelecao);
        dm->Campo(campos::CONTARECEBIDA::NUMERODCTOCR)->SetValue(dcto);
        dm->Campo(campos::CONTARECEBIDA::SEQCR)->SetValue(seq);
        dm->nClientDataSetNUMERODCTOCRExit();
        dm->Campo(campos::CONTARECEBIDA::DATARCTOCR)->SetValue(kDataRecebimento);
        dm->Campo(campos::CONTARECEBIDA::VALORRCTOCR)->SetAsDecimal(Decimal::fromString(QStringLiteral("1.00")));
        dm->nClientDataSetVALORRCTOCRExit();
        dm->Campo(campos::CONTARECEBIDA::DESCONTORCTOCR)->SetAsDecimal(Decimal());
        dm->Gravar();
        g_tempoSalvar.Marcar(state, nbench::SegundosDesde(t0));
    }
}

void BM_InsertUpdatePreparado(benchmark::State& state)
{
    auto& con = nDMConexao();
    QSqlQuery ins(con.Database());
    ins.setForwardOnly(true);
    ins.prepare(QStringLiteral(
        "insert into CONTARECEBIDA (CODIGOESCRIT, NUMERODCTOCR, SEQCR, DATARCTOCR, VALORRCTOCR, MULTARCTOCR, JURORCTOCR, "
        "DESCONTORCTOCR, VALORTARIFA, VALORDEVOLVER, CODIGOUSUARIO, DATAHORALCTO, ORIGEMDADO) "
        "values (?, ?, ?, ?, ?, 0, 0, 0, 0, 0, ?, ?, ?)"));
    QSqlQuery upd(con.Database());
    upd.setForwardOnly(true);
    upd.prepare(QStringLiteral("update CONTARECEBER set STATUSCR = ? where CODIGOESCRIT = ? and NUMERODCTOCR = ?"));
    QSqlQuery soma(con.Database());
    soma.setForwardOnly(true);
    soma.prepare(QStringLiteral("select sum(VALORRCTOCR), sum(DESCONTORCTOCR) from CONTARECEBIDA "
                                "where CODIGOESCRIT = ? and NUMERODCTOCR = ?"));
    QSqlQuery valor(con.Database());
    valor.setForwardOnly(true);
    valor.prepare(QStringLiteral("select VALORCR from CONTARECEBER where CODIGOESCRIT = ? and NUMERODCTOCR = ?"));
    QSqlQuery linha(con.Database());
    linha.setForwardOnly(true);
    linha.prepare(QStringLiteral("select * from CONTARECEBER where CODIGOESCRIT = ? and NUMERODCTOCR = ?"));
    const int n = int(g_documentos.size());
    for (auto _ : state) {
        const int i = g_proximoPlano++;
        const QString dcto = g_documentos[i % n];
        const int seq = 20000 + i / n; // apart from the sequences the registration takes
        const auto t0 = nbench::Relogio::now();
        con.StartTransaction();
        ins.bindValue(0, kEscritorioSelecao);
        ins.bindValue(1, dcto);
        ins.bindValue(2, seq);
        ins.bindValue(3, kDataRecebimento);
        ins.bindValue(4, QStringLiteral("1.00"));
        ins.bindValue(5, 1);
        ins.bindValue(6, QDateTime::currentDateTime());
        ins.bindValue(7, 2);
        const bool ok = ins.exec();
        soma.bindValue(0, kEscritorioSelecao);
        soma.bindValue(1, dcto);
        bool ok3 = soma.exec() && soma.next();
        const double recebido = ok3 ? soma.value(0).toDouble() + soma.value(1).toDouble() : 0;
        soma.finish();
        valor.bindValue(0, kEscritorioSelecao);
        valor.bindValue(1, dcto);
        ok3 = ok3 && valor.exec() && valor.next();
        const double valorCR = ok3 ? valor.value(0).toDouble() : 0;
        valor.finish();
        upd.bindValue(0, recebido <= 0 ? 1 : recebido >= valorCR ? 3 : 2);
        upd.bindValue(1, kEscritorioSelecao);
        upd.bindValue(2, dcto);
        const bool ok2 = upd.exec();
        con.Commit();
        linha.bindValue(0, kEscritorioSelecao);
        linha.bindValue(1, dcto);
        ok3 = ok3 && linha.exec() && linha.next();
        for (int c = 0, n = linha.record().count(); c < n; ++c) benchmark::DoNotOptimize(linha.value(c));
        linha.finish();
        const double s = nbench::SegundosDesde(t0);
        if (!ok || !ok2 || !ok3) state.SkipWithError("prepared statement failed");
        g_tempoPlano.Marcar(state, s);
    }
}

// Repetitions of each, interleaved (see main), so that a change in the
// machine's load falls on both sides alike; the medians are taken over every
// save timed.
BENCHMARK(BM_SalvarRecebimento)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_InsertUpdatePreparado)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<int> tamanhos = nbench::Tamanhos({1000, 10000, 100000});
    // Three repetitions of the two benchmarks, interleaved, unless the
    // command line says otherwise.
    const int rc = nbench::ExecutarEmBancoSqlite(
        argc, argv, {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=3"}, tamanhos,
        [&](const QString&, int contas) {
            // The receipts library switched off: receipts are not posted to the cash.
            SetRecursoBiblioteca(QStringLiteral("TarvoPkPer"), false);
            criarDados(contas);
            selecionar();
            g_contas = CriarDMComo<TTarvoDMContaReceber>(QStringLiteral("TTarvoDMContaReceber"));
            g_recebimentos = CriarDMComo<TTarvoDMContaRecebida>(QStringLiteral("TTarvoDMContaRecebida"));
            if (!g_contas || !g_recebimentos) throw std::runtime_error("registrations not registered");
            g_contas->Abrir();
            g_recebimentos->Abrir();
            std::printf("receivables: %d in the table, %d in the open registration\n",
                        int(g_documentos.size()) + 100 * (kEscritorios - 1), g_contas->nClientDataSet->RecordCount());
        });
    if (rc != 0) return rc;
    nbench::ImprimirRazoes("one receipt saved", "receivables open", "receipt saved", g_tempoSalvar,
                           "the same INSERT of the receipt, the receivable's status from the sums of its receipts "
                           "and UPDATE in one transaction, its row read again, by prepared statements",
                           g_tempoPlano, tamanhos);
    const double pequeno = g_tempoSalvar.Em(tamanhos.front()).Mediana(), grande = g_tempoSalvar.Em(tamanhos.back()).Mediana();
    if (pequeno > 0 && grande > 0)
        std::printf("one receipt saved: %.2f ms with %s receivables open, %.2f ms with %s: %.2f times\n", pequeno * 1e3,
                    nbench::Milhares(tamanhos.front()).c_str(), grande * 1e3, nbench::Milhares(tamanhos.back()).c_str(),
                    grande / pequeno);
    return 0;
}

// A bank reconciliation of 2,000 and 20,000 statement lines against as many
// open cash entries of one bank account (SQLite file database): the
// reconciliation entity the screens share, emptied as they empty it, reads
// the CNAB 240 statement (segment E), drops the lines reconciled before,
// loads the cash entries with what was reconciled of them, and matches them
// one to one (each line has exactly one candidate).
// It writes nothing. Beside it, the floor: the same file read line by line
// with its fields cut and converted, and the cash rows of the account read
// by one plain query. Each side runs once untimed, then five timed runs, at
// each size. Prints, at each size, the medians and their ratio.
#include "nBenchBanco.h"
#include "nBenchMedida.h"

#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "transacoes/ConciliacaoBancaria.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

namespace {

// Lines and entries: the size running.
int kLinhas = 0;

QString g_arquivo;
nbench::TnTemposPorTamanho g_tempoConciliar, g_tempoPiso;
long long g_somaPiso = 0;

QString registro(std::initializer_list<std::pair<int, QString>> campos) { return nbench::RegistroFixo(240, campos); }

// Entry i: a debit of 10.00 + i cents on one of 28 days; line i: the bank's
// credit of the same value on the same day.
QDate diaDe(int i) { return QDate(2024, 3, 1).addDays(i % 28); }

void criarDados(const QString& pasta)
{
    auto& con = nDMConexao();
    con.StartTransaction();
    nbench::Executar(QStringLiteral("insert into DOVRACONTA (CODIGOCONTA, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, NATURSALDO, "
                            "MODALIDADECONTA, CODIGOPESSOACONTA, CODIGOCONTABANC) values (10, 2, '10', 'Banco', 1, 4, 500, 7)"));
    nbench::Executar(QStringLiteral("insert into DOVRAHISTORICO (CODIGOHISTCTB, DESCRHISTCTB) values (5, 'Depósito')"));
    QSqlQuery q(con.Database());
    q.prepare(QStringLiteral(
        "insert into DOVRACAIXA (CODIGOESCRIT, CODIGOCAIXA, DATACAIXA, TIPOMOVCAIXA, CODIGOCONTA, ORIGEMLCTOCAIXA, "
        "CODIGOHISTCTB, HISTORICOCAIXA, VALORCAIXA, LCTOCONCICAIXA, CODIGOUSUARIO, DATAHORALCTO) "
        "values (1, ?, ?, 1, 10, 0, 5, ?, ?, 0, 1, ?)"));
    const QDateTime lancamento(QDate(2024, 3, 1), QTime(8, 0));
    for (int i = 1; i <= kLinhas; ++i) {
        q.bindValue(0, i);
        q.bindValue(1, diaDe(i));
        q.bindValue(2, QStringLiteral("cliente %1").arg(i));
        q.bindValue(3, QStringLiteral("%1.%2").arg(10 + i / 100).arg(i % 100, 2, 10, QLatin1Char('0')));
        q.bindValue(4, lancamento);
        if (!q.exec()) throw std::runtime_error("insert of a cash entry failed");
    }
    con.Commit();
    nbench::Executar(QStringLiteral("analyze"));

    g_arquivo = pasta + QStringLiteral("/extrato.ret");
    QFile f(g_arquivo);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("statement file not created");
    QByteArray b;
    b.reserve((kLinhas + 1) * 242);
    b += registro({{1, "341"}, {4, "0000"}, {8, "0"}}).toLatin1() + "\r\n";
    for (int i = 1; i <= kLinhas; ++i) {
        const long long centavos = 1000LL + i;
        b += registro({{1, "341"}, {4, "0001"}, {8, "3"}, {9, QString::number(i % 100000).rightJustified(5, u'0')},
                       {14, "E"}, {143, diaDe(i).toString(QStringLiteral("ddMMyyyy"))},
                       {151, QString::number(centavos).rightJustified(18, u'0')}, {169, "C"},
                       {177, QStringLiteral("DEPOSITO %1").arg(i)}, {202, QString::number(i)}})
                 .toLatin1() +
             "\r\n";
    }
    f.write(b);
}

// Each side runs once untimed at each size before its timed runs: the first
// run of a size (memory the process has not used yet, pages the database has
// not read yet) is paid by neither.
bool aquecer(int& tamanhoAquecido)
{
    if (tamanhoAquecido == kLinhas) return false;
    tamanhoAquecido = kLinhas;
    return true;
}

// The reconciliation read and matched as its screen does it, on the entity
// every screen shares (emptied first); the number of links made.
qsizetype conciliar()
{
    TnConciliacaoBancaria& e = TnConciliacaoBancaria::GetInstance();
    e.Clear();
    e.CodigoConta = 10;
    e.CodigoEscrit = QStringLiteral("1");
    e.TipoArquivo = 9;
    e.CaminhoArquivo = g_arquivo;
    e.CarregarConfiguracao();
    e.LerArquivo();
    e.CarregarExtrato();
    e.CarregarCaixa();
    e.ConciliarAutomaticamente();
    return e.CaixasExtratos().size();
}

void BM_LerEConciliar(benchmark::State& state)
{
    static int aquecido = 0;
    if (aquecer(aquecido)) conciliar();
    for (auto _ : state) {
        const auto t0 = nbench::Relogio::now();
        const qsizetype ligacoes = conciliar();
        g_tempoConciliar.Marcar(state, nbench::SegundosDesde(t0));
        if (ligacoes != kLinhas) state.SkipWithError("not every line was matched");
    }
}

// The floor: the file read and cut, the cash rows of the account read.
long long piso()
{
    QFile f(g_arquivo);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("file not opened");
    long long soma = 0;
    while (!f.atEnd()) {
        const QByteArray l = f.readLine();
        if (l.size() < 240 || l.at(7) != '3') continue;
        const QString t = QString::fromLatin1(l);
        soma += QDate::fromString(t.mid(142, 8), QStringLiteral("ddMMyyyy")).day() + t.mid(150, 18).toLongLong() +
                t.at(168).unicode() + t.mid(176, 25).trimmed().size() + t.mid(201, 39).trimmed().size();
    }
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGOESCRIT, CODIGOCAIXA, DATACAIXA, TIPOMOVCAIXA, VALORCAIXA, HISTORICOCAIXA "
                       "from DOVRACAIXA where CODIGOCONTA = ? and coalesce(LCTOCONCICAIXA, 0) = 0"),
        {10});
    while (q.next()) soma += q.value(1).toInt() + q.value(2).toDate().day() + q.value(5).toString().size();
    return soma;
}

void BM_PisoLerArquivoECaixa(benchmark::State& state)
{
    static int aquecido = 0;
    if (aquecer(aquecido)) g_somaPiso += piso();
    for (auto _ : state) {
        const auto t0 = nbench::Relogio::now();
        g_somaPiso += piso();
        g_tempoPiso.Marcar(state, nbench::SegundosDesde(t0));
    }
}

BENCHMARK(BM_LerEConciliar)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PisoLerArquivoECaixa)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<int> tamanhos = nbench::Tamanhos({2000, 20000});
    const int rc = nbench::ExecutarEmBancoSqlite(argc, argv, {"--benchmark_repetitions=5"}, tamanhos,
                                                 [&](const QString& pasta, int linhas) {
                                                     kLinhas = linhas;
                                                     criarDados(pasta);
                                                 },
                                                 [] { TnConciliacaoBancaria::Destruir(); });
    if (rc != 0) return rc;
    nbench::ImprimirRazoes("bank reconciliation", "lines and entries", "read and matched", g_tempoConciliar,
                           "the same statement file read line by line with its fields cut and converted, and the "
                           "account's open cash rows read by one plain query (the reconciliation writes nothing)",
                           g_tempoPiso, tamanhos);
    return 0;
}

// One edit of a registration shown in its grid, as the rows grow: a client
// dataset of N rows of a 20-column table (ordered by its key, money with a
// display format), bound to the grid model of a table view (offscreen), takes
// Edit + SetValue + Post on a row in the middle, and the view lays out and
// paints what the model told it changed. Measured at 1,000, 20,000 and 50,000 rows; the time must not
// grow with the row count. Prints the ratio of the medians over the
// repetitions, 50,000 rows against 1,000.
#include "nBenchComum.h"
#include "nBenchTabela.h"

#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "core/Decimal.h"
#include "ui/nDataSetModel.h"

#include <QApplication>
#include <QDate>
#include <QSqlQuery>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kMaxLinhas = 50000;

using nbench::Coluna;
using nbench::kColunas;
using nbench::kNumColunas;
constexpr int kObservacao = 3;

QString colunasSql()
{
    QStringList c;
    for (const Coluna& col : kColunas) c << QLatin1String(col.nome);
    return c.join(QStringLiteral(", "));
}

void criarTabela()
{
    auto& con = nDMConexao();
    QStringList ddl, marcas;
    for (const Coluna& col : kColunas) {
        ddl << QStringLiteral("%1 %2").arg(QLatin1String(col.nome), QLatin1String(col.ddl));
        marcas << QStringLiteral("?");
    }
    con.Executar(QStringLiteral("create table BENCH_CAD (%1)").arg(ddl.join(QStringLiteral(", "))));
    QSqlQuery q(con.Database());
    q.prepare(QStringLiteral("insert into BENCH_CAD (%1) values (%2)").arg(colunasSql(), marcas.join(u',')));
    const QDate base(2024, 1, 1);
    con.StartTransaction();
    for (int r = 0; r < kMaxLinhas; ++r) {
        const int centavos = r % 100000 + 29;
        const QString bruto = QStringLiteral("%1.%2").arg(centavos / 100).arg(centavos % 100, 2, 10, QChar(u'0'));
        const QVariantList v{r + 1, QStringLiteral("CLIENTE %1 LTDA").arg(r), QStringLiteral("%1").arg(100000 + r),
                             QStringLiteral("Serviços prestados no mês %1").arg(r % 12 + 1), QStringLiteral("A"),
                             QStringLiteral("SAO PAULO"), bruto, bruto, QStringLiteral("1.23"), QStringLiteral("0.45"),
                             QStringLiteral("0.67"), QStringLiteral("5.00"), base.addDays(r % 365),
                             base.addDays(r % 365 + 30), base.addDays(r % 365), QVariant(), r % 3 + 1, r % 2 + 1, 3, 1};
        for (int c = 0; c < kNumColunas; ++c) q.bindValue(c, v[c]);
        q.exec();
    }
    con.Commit();
}

// A registration's grid over the first N rows, its cursor on the middle row.
struct Cenario {
    TnClientDataSet ds;
    std::unique_ptr<TnDataSetModel> modelo;
    std::unique_ptr<QTableView> grade;
    int linha = 0;

    explicit Cenario(int n)
    {
        ds.Name = QStringLiteral("cdsBench");
        ds.CommandText = QStringLiteral("select %1 from BENCH_CAD where ID <= :pN order by ID").arg(colunasSql());
        ds.Params = {{QStringLiteral("pN"), n}};
        for (const Coluna& col : kColunas) {
            TnField* f = ds.AddField(QLatin1String(col.nome), col.tipo, col.size, col.precision);
            if (col.tipo == TnFieldType::Decimal) f->DisplayFormat = QStringLiteral("#,##0.00");
        }
        ds.Field(0)->InKey = true;
        ds.Field(0)->Required = true;
        ds.SetIndexFieldNames(QStringLiteral("ID"));
        ds.Open();
        modelo = std::make_unique<TnDataSetModel>(&ds, true);
        grade = std::make_unique<QTableView>();
        grade->setModel(modelo.get());
        grade->resize(1400, 700);
        grade->show();
        linha = n / 2;
        ds.SetRecNo(linha + 1);
        grade->scrollTo(modelo->index(linha, kObservacao), QAbstractItemView::PositionAtCenter);
        QApplication::processEvents();
    }
    ~Cenario() { modelo->Desligar(); }
};

std::map<int, std::unique_ptr<Cenario>> g_cenarios;

Cenario& cenario(int n)
{
    auto& c = g_cenarios[n];
    if (!c) c = std::make_unique<Cenario>(n);
    return *c;
}

using Relogio = std::chrono::steady_clock;

void BM_EditarEGravarNaGrade(benchmark::State& state)
{
    Cenario& c = cenario(int(state.range(0)));
    TnField* obs = c.ds.Field(kObservacao);
    static int seq = 0;
    QString ultimo;
    for (auto _ : state) {
        ultimo = QStringLiteral("Edição %1").arg(++seq);
        const auto t0 = Relogio::now();
        c.ds.Edit();
        obs->SetValue(ultimo);
        c.ds.Post();
        QApplication::processEvents(); // the view lays out and paints what the model changed
        state.SetIterationTime(std::chrono::duration<double>(Relogio::now() - t0).count());
    }
    // The grid shows the value posted last.
    if (c.modelo->data(c.modelo->index(c.linha, kObservacao)).toString() != ultimo)
        state.SkipWithError("the grid does not show the posted value");
}

BENCHMARK(BM_EditarEGravarNaGrade)->Arg(1000)->Arg(20000)->Arg(kMaxLinhas)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Six repetitions, the sizes interleaved, unless the command line says
    // otherwise.
    nbench::TnArgumentos args(argc, argv, {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=6"});
    benchmark::Initialize(args.Argc(), args.Argv());
    if (benchmark::ReportUnrecognizedArguments(*args.Argc(), args.Argv())) return 1;

    QTemporaryDir pasta;
    if (!pasta.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    nbench::TnColetorMedianas coletor;
    try {
        nDMConexao().Conectar(QStringLiteral("sqlite:") + pasta.filePath(QStringLiteral("bench.db")));
        criarTabela();
        benchmark::RunSpecifiedBenchmarks(&coletor);
        g_cenarios.clear();
        nDMConexao().Desconectar();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    const std::string nome = "BM_EditarEGravarNaGrade";
    const double pequeno = coletor.Mediana(nbench::TnColetorMedianas::Nome(nome, "1000"));
    const double grande = coletor.Mediana(nbench::TnColetorMedianas::Nome(nome, std::to_string(kMaxLinhas)));
    const double medio = coletor.Mediana(nbench::TnColetorMedianas::Nome(nome, "20000"));
    if (pequeno > 0 && grande > 0) {
        std::printf("medians over %d repetitions of one edit and post: 1,000 rows %.3f ms, 20,000 rows %.3f ms, "
                    "50,000 rows %.3f ms\n",
                    coletor.Repeticoes(nbench::TnColetorMedianas::Nome(nome, "1000")), pequeno * 1e3, medio * 1e3,
                    grande * 1e3);
        std::printf("ratio 50,000/1,000 rows (medians): %.2f\n", grande / pequeno);
    }
    return 0;
}

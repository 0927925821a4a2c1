// One edit of a registration shown in its grid, as the rows grow: a client
// dataset of 5,000 and 50,000 rows of a 20-column table (ordered by its key,
// money with a display format), bound to the grid model and shown by the
// registrations' table view (offscreen), takes Edit + SetValue + Post on a row in the middle, and the
// view lays out and paints what the model told it changed. It writes nothing
// to the database. Beside it, the floor: the same rows read by a plain query
// into a minimal table model of the values as read, shown by the same view,
// its cell set and the view painting the change. The time must not grow with
// the row count. Prints, at each size, the medians over the repetitions and
// their ratio.
#include "nBenchComum.h"
#include "nBenchMedida.h"
#include "nBenchTabela.h"

#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "core/Decimal.h"
#include "ui/nDataSetModel.h"

#include <QAbstractTableModel>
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
constexpr int kMenosLinhas = 5000;
nbench::TnTemposPorTamanho g_tempoGrade, g_tempoPlano;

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
    std::unique_ptr<TnGradeDataSet> grade;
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
        grade = std::make_unique<TnGradeDataSet>();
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

using nbench::Relogio;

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
        nbench::TamanhoAtual() = int(state.range(0));
        g_tempoGrade.Marcar(state, std::chrono::duration<double>(Relogio::now() - t0).count());
    }
    // The grid shows the value posted last.
    if (c.modelo->data(c.modelo->index(c.linha, kObservacao)).toString() != ultimo)
        state.SkipWithError("the grid does not show the posted value");
}

// The floor's model: the rows as the driver gave them, shown as text.
class TnModeloPlano : public QAbstractTableModel {
public:
    std::vector<QVector<QVariant>> linhas;
    int colunas = 0;
    int rowCount(const QModelIndex& p = QModelIndex()) const override { return p.isValid() ? 0 : int(linhas.size()); }
    int columnCount(const QModelIndex& p = QModelIndex()) const override { return p.isValid() ? 0 : colunas; }
    QVariant data(const QModelIndex& i, int role = Qt::DisplayRole) const override
    {
        if (role != Qt::DisplayRole || !i.isValid()) return QVariant();
        return linhas[size_t(i.row())][i.column()].toString();
    }
    bool setData(const QModelIndex& i, const QVariant& v, int role = Qt::EditRole) override
    {
        if (role != Qt::EditRole || !i.isValid()) return false;
        linhas[size_t(i.row())][i.column()] = v;
        emit dataChanged(i, i);
        return true;
    }
};

struct CenarioPlano {
    TnModeloPlano modelo;
    std::unique_ptr<TnGradeDataSet> grade;
    int linha = 0;

    explicit CenarioPlano(int n)
    {
        QSqlQuery q(nDMConexao().Database());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("select %1 from BENCH_CAD where ID <= ? order by ID").arg(colunasSql()));
        q.addBindValue(n);
        q.exec();
        modelo.colunas = kNumColunas;
        while (q.next()) {
            QVector<QVariant> v(kNumColunas);
            for (int c = 0; c < kNumColunas; ++c) v[c] = q.value(c);
            modelo.linhas.push_back(std::move(v));
        }
        grade = std::make_unique<TnGradeDataSet>();
        grade->setModel(&modelo);
        grade->resize(1400, 700);
        grade->show();
        linha = n / 2;
        grade->scrollTo(modelo.index(linha, kObservacao), QAbstractItemView::PositionAtCenter);
        QApplication::processEvents();
    }
};

std::map<int, std::unique_ptr<CenarioPlano>> g_planos;

void BM_EditarModeloPlano(benchmark::State& state)
{
    const int n = int(state.range(0));
    auto& c = g_planos[n];
    if (!c) c = std::make_unique<CenarioPlano>(n);
    static int seq = 0;
    for (auto _ : state) {
        const QString valor = QStringLiteral("Edição %1").arg(++seq);
        const auto t0 = Relogio::now();
        c->modelo.setData(c->modelo.index(c->linha, kObservacao), valor);
        QApplication::processEvents();
        nbench::TamanhoAtual() = n;
        g_tempoPlano.Marcar(state, std::chrono::duration<double>(Relogio::now() - t0).count());
    }
}

BENCHMARK(BM_EditarEGravarNaGrade)->Arg(kMenosLinhas)->Arg(kMaxLinhas)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.3);
BENCHMARK(BM_EditarModeloPlano)->Arg(kMenosLinhas)->Arg(kMaxLinhas)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.3);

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
    try {
        nDMConexao().Conectar(QStringLiteral("sqlite:") + pasta.filePath(QStringLiteral("bench.db")));
        criarTabela();
        benchmark::RunSpecifiedBenchmarks();
        g_cenarios.clear();
        g_planos.clear();
        nDMConexao().Desconectar();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    const std::vector<int> tamanhos{kMenosLinhas, kMaxLinhas};
    nbench::ImprimirRazoes("one edit and post shown by the grid", "rows", "edit", g_tempoGrade,
                           "the same cell set in a minimal table model of the same rows as read by a plain query, "
                           "shown by the same view (the edit writes nothing to the database)",
                           g_tempoPlano, tamanhos);
    const double pequeno = g_tempoGrade.Em(kMenosLinhas).Mediana(), grande = g_tempoGrade.Em(kMaxLinhas).Mediana();
    if (pequeno > 0 && grande > 0) std::printf("edit at 50,000 rows over 5,000 rows (medians): %.2f\n", grande / pequeno);
    return 0;
}

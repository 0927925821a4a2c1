// The invoice generation run over an office of 200 and 2,000 clients, each
// with 3 fixed and 2 variable services of the month, on an SQLite file
// database, beside its floor: the same rows (invoices, items, tax lines,
// receivables, fixed services billed, and the update of the variable
// services billed) written by plain prepared statements in one transaction.
// Each repetition starts from the same database state. Prints, at each size,
// the medians and their ratio.
#include "nBenchBanco.h"
#include "nBenchFaturamento.h"
#include "nBenchMedida.h"

#include "billing/TarvoDPGerarNotaFiscal_U.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

// Measures the invoice run against plain inserts of the rows it produced. In each repetition main
// resets the billing, times gerar(), copies the generated rows into memory with lerGerado(),
// resets again and times piso() writing that copy back. The copy has to be taken before the second
// reset, which deletes the rows. The functions share one database connection and the table list
// below.
int kClientes = 0; // the size running
constexpr int kRepeticoes = 5;
const QDate kBase(2024, 3, 15);

// This one list drives the reset, the copy and the floor's inserts. A table that the run also
// writes but that is absent here would keep its rows between repetitions and be left out of the
// floor.
const QStringList kTabelas{QStringLiteral("SERVICONOTA"), QStringLiteral("SERVICONOTAITEM"), QStringLiteral("SERVICONOTAIMPOSTO"),
                           QStringLiteral("CONTARECEBER"), QStringLiteral("SERVICOFIXOFATURADO"), QStringLiteral("SNBASEIMPDET")};

// Reads kClientes, so main must set the size before calling it.
void criarDados() { nbench::CriarEscritorioFaturamento(kClientes, true); }

// Empties the generated tables whole and clears the invoice reference of all the variable
// services, so both sides start with nothing billed. A single transaction avoids a commit for each
// statement.
void desfazerGeracao()
{
    auto& con = nDMConexao();
    con.StartTransaction();
    for (const QString& t : kTabelas) nbench::Executar(QStringLiteral("delete from ") + t);
    nbench::Executar(QStringLiteral("update SERVICOVARIAVEL set SERIENS = null, NUMERONS = null, SEQSERVNOTAITEM = null"));
    con.Commit();
}

// The copy of one table. Value i of a row belongs to column i, which lets piso() bind by position.
struct TLinhas {
    QString tabela;
    QStringList colunas;
    std::vector<QVariantList> linhas;
};

// Copies the generated tables as the return value and appends the billed variable services to
// variaveis, which the caller passes in empty. The column names come from the result itself, so a
// schema change needs no edit here.
std::vector<TLinhas> lerGerado(std::vector<QVariantList>& variaveis)
{
    std::vector<TLinhas> r;
    for (const QString& t : kTabelas) {
        TLinhas l;
        l.tabela = t;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select * from ") + t);
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) l.colunas << rec.fieldName(i);
        while (q.next()) {
            QVariantList v;
            for (int i = 0; i < rec.count(); ++i) v << q.value(i);
            l.linhas.push_back(v);
        }
        r.push_back(l);
    }
    // The column order is that of the placeholders in piso()'s update: the three values to set,
    // then the five that identify the row.
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select SERIENS, NUMERONS, SEQSERVNOTAITEM, CODIGOESCRIT, CODIGOCLIENTE, "
                                                       "CODIGOSERVICOESCRIT, DATASERVVAR, SEQSERVVAR from SERVICOVARIAVEL where NUMERONS is not null"));
    while (q.next()) {
        QVariantList v;
        for (int i = 0; i < 8; ++i) v << q.value(i);
        variaveis.push_back(v);
    }
    return r;
}

// Writes the copied rows and returns the seconds taken. Preparing the statements and committing
// are counted; reading the rows was done earlier by lerGerado().
double piso(const std::vector<TLinhas>& dados, const std::vector<QVariantList>& variaveis)
{
    auto& con = nDMConexao();
    const auto t0 = nbench::Relogio::now();
    con.StartTransaction();
    for (const TLinhas& l : dados) {
        QSqlQuery q(con.Database());
        QStringList marcas;
        // Builds one placeholder per column: three columns give "values (?,?,?)".
        for (int i = 0; i < l.colunas.size(); ++i) marcas << QStringLiteral("?");
        q.prepare(QStringLiteral("insert into %1 (%2) values (%3)").arg(l.tabela, l.colunas.join(u','), marcas.join(u',')));
        for (const QVariantList& v : l.linhas) {
            // The statement is prepared once per table and only its values change from row to row.
            for (int i = 0; i < v.size(); ++i) q.bindValue(i, v[i]);
            q.exec();
        }
    }
    QSqlQuery u(con.Database());
    // Matches only services not yet billed, so without the reset beforehand the update would touch
    // no rows.
    u.prepare(QStringLiteral("update SERVICOVARIAVEL set SERIENS = ?, NUMERONS = ?, SEQSERVNOTAITEM = ? where CODIGOESCRIT = ? and "
                             "CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ? and DATASERVVAR = ? and SEQSERVVAR = ? and NUMERONS is null"));
    for (const QVariantList& v : variaveis) {
        for (int i = 0; i < v.size(); ++i) u.bindValue(i, v[i]);
        u.exec();
    }
    // Kept inside the timing, since the commit is where SQLite makes the changes permanent in the
    // file.
    con.Commit();
    return nbench::SegundosDesde(t0);
}

// Uses a new process object in each repetition. Creating and configuring it happens before the
// clock starts, so only ExecutarProcesso() is timed; the invoice count goes out through notas.
double gerar(int* notas)
{
    auto* dp = dynamic_cast<TTarvoDPGerarNotaFiscal*>(CriarDMNovo(QStringLiteral("TTarvoDPGerarNotaFiscal")));
    TnDMGuard guarda(dp);
    nbench::ParametrizarGeracaoDoMes(dp, kBase);
    const auto t0 = nbench::Relogio::now();
    dp->ExecutarProcesso();
    const double s = nbench::SegundosDesde(t0);
    *notas = dp->FQtdNotasInseridas;
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Holds the database files of both sizes and is removed with them when main ends.
    QTemporaryDir pasta;
    if (!pasta.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const std::vector<int> tamanhos = nbench::Tamanhos({200, 2000});
    nbench::TnTemposPorTamanho tGerar, tPiso;
    for (int clientes : tamanhos) {
        kClientes = clientes;
        nbench::TamanhoAtual() = clientes;
        // Each size has its own file, such as bench200.db, so the larger office doesn't start with
        // the smaller one's rows.
        nDMConexao().Conectar(QStringLiteral("sqlite:") + pasta.filePath(QStringLiteral("bench%1.db").arg(clientes)));
        nDMConexao().AtualizarSchema();
        criarDados();
        int notas = 0;
        size_t linhas = 0;
        for (int r = 0; r < kRepeticoes; ++r) {
            desfazerGeracao();
            tGerar.Somar(gerar(&notas));
            std::vector<QVariantList> variaveis;
            const auto dados = lerGerado(variaveis);
            // Counts the updated services plus the rows of the generated tables. It is set anew in
            // each repetition, so the printed figure is that of the last one.
            linhas = variaveis.size();
            for (const auto& d : dados) linhas += d.linhas.size();
            // Without this second reset, the floor would insert rows that are already there.
            desfazerGeracao();
            tPiso.Somar(piso(dados, variaveis));
        }
        std::printf("invoice run: %d clients, %d invoices, %zu rows written or updated\n", kClientes, notas, linhas);
        DestruirTodosDM();
        // The connection object is shared, so it is closed here before the next size opens another
        // file.
        nDMConexao().Desconectar();
    }
    nbench::ImprimirRazoes("invoice run", "clients", "run", tGerar,
                           "the same rows (invoices, items, tax lines, receivables, fixed services billed, the "
                           "variable services billed updated) written by plain prepared statements in one transaction",
                           tPiso, tamanhos);
    return 0;
}

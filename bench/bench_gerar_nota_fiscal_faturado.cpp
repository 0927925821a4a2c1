// The invoice run of an office already billed for the month, run again when
// there is something to bill: 1,000 and 4,000 clients (each with a contract
// that withholds income tax, 3 fixed services and 2 variable services of the
// month, all billed by a first run), then
// - "all": the fixed services may be billed twice (PODEDUPLICARSN '1'), so
//   the second run bills every client again;
// - "tenth": a new variable service of 20/03/2024 for every tenth client, so
//   the second run bills a tenth of the clients (a mid-month run).
// Each invoice of the second run adds up the client's earlier invoices of its
// window (the cumulative income tax and PIS/COFINS/CSLL bases).
// Each repetition starts from a copy of the database as the first run left
// it. On SQLite by default; with TARVO_BENCH_PG set to a PostgreSQL address
// without its database name ("postgresql://user@host:port/"), on databases
// made on that server (their names start with tarvo_bench_faturado_).
// Arguments name the cases to run ("all", "tenth"; both when none). Beside the run, the floor: the month's reads done plainly (clients,
// fixed services, fixed services billed, variable services not billed,
// contracts, services), the earlier invoices of the window summed by client in
// one grouped read, and the rows the run wrote (invoices, items, tax lines,
// receivables, fixed services billed, the variable services billed updated)
// written by plain prepared statements in one transaction. Prints, per case
// and size, the medians and their ratio; the run's time must grow with the
// clients as the floor's does, and the tenth's run must cost a fraction of
// the first run.
#include "nBenchFaturamento.h"
#include "nBenchMedida.h"

#include "billing/TarvoDPGerarNotaFiscal_U.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kRepeticoes = 3;
const QDate kBase(2024, 3, 15);

const QStringList kTabelas{QStringLiteral("SERVICONOTA"), QStringLiteral("SERVICONOTAITEM"), QStringLiteral("SERVICONOTAIMPOSTO"),
                           QStringLiteral("CONTARECEBER"), QStringLiteral("SERVICOFIXOFATURADO"), QStringLiteral("SNBASEIMPDET")};

struct TLinhas {
    QString tabela;
    QStringList colunas;
    std::vector<QVariantList> linhas;
};

void verificar(bool ok, const char* oque)
{
    if (!ok) throw std::runtime_error(oque);
}

// The run of the month for office 1; the number of invoices it wrote.
int gerar()
{
    auto* dp = dynamic_cast<TTarvoDPGerarNotaFiscal*>(CriarDMNovo(QStringLiteral("TTarvoDPGerarNotaFiscal")));
    verificar(dp, "no invoice run");
    TnDMGuard guarda(dp);
    nbench::ParametrizarGeracaoDoMes(dp, kBase);
    verificar(dp->ExecutarProcesso(), "the run failed");
    return dp->FQtdNotasInseridas;
}

// A new variable service of 20/03/2024 for every tenth client.
void lancarVariaveisDoDecimo(int clientes)
{
    auto& con = nDMConexao();
    con.StartTransaction();
    QSqlQuery var(con.Database());
    var.prepare(QStringLiteral("insert into SERVICOVARIAVEL (CODIGOESCRIT, CODIGOCLIENTE, CODIGOSERVICOESCRIT, DATASERVVAR, SEQSERVVAR, "
                               "QTDADESERVVAR, VALORUNITSERVVAR, VALORTOTALSERVVAR, SITANTECIPACAO, CODIGOUSUARIO, DATAHORALCTO, "
                               "ORIGEMDADO) values (1, ?, 4, ?, 1, 1, '75.50', '75.50', 1, 1, ?, 1)"));
    for (int c = 10; c <= clientes; c += 10) {
        var.bindValue(0, c);
        var.bindValue(1, QDate(2024, 3, 20));
        var.bindValue(2, QDateTime(QDate(2024, 3, 20), QTime(9, 0)));
        verificar(var.exec(), "variable service not written");
    }
    con.Commit();
}

// The database of one name: a file of the folder on SQLite, a database of
// the server named by TARVO_BENCH_PG on PostgreSQL.
QString PrefixoPg() { return QString::fromLocal8Bit(qgetenv("TARVO_BENCH_PG")); }

QString Endereco(const QString& pasta, const QString& nome)
{
    if (PrefixoPg().isEmpty()) return QStringLiteral("sqlite:") + pasta + u'/' + nome + QStringLiteral(".db");
    return PrefixoPg() + QStringLiteral("tarvo_bench_faturado_") + nome;
}

// On PostgreSQL, `nome` made anew (empty, or a copy of `modelo`); on SQLite,
// its file removed, or replaced by a copy of the file of `modelo`.
void CriarBanco(const QString& pasta, const QString& nome, const QString& modelo = QString())
{
    if (PrefixoPg().isEmpty()) {
        const QString arquivo = pasta + u'/' + nome + QStringLiteral(".db");
        for (const char* s : {"", "-wal", "-shm"}) QFile::remove(arquivo + QString::fromLatin1(s));
        if (!modelo.isEmpty())
            verificar(QFile::copy(pasta + u'/' + modelo + QStringLiteral(".db"), arquivo), "a database file could not be copied");
        return;
    }
    TnDMConexao admin;
    admin.Conectar(PrefixoPg() + QStringLiteral("postgres"));
    const QString banco = QStringLiteral("tarvo_bench_faturado_") + nome;
    admin.Executar(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(banco));
    admin.Executar(modelo.isEmpty() ? QStringLiteral("CREATE DATABASE %1").arg(banco)
                                    : QStringLiteral("CREATE DATABASE %1 TEMPLATE tarvo_bench_faturado_%2").arg(banco, modelo));
}

// The rows of a statement, each as one text.
QSet<QString> LinhasComoTexto(TnDMConexao& con, const QString& sql)
{
    QSet<QString> r;
    QSqlQuery q = con.Executar(sql);
    const int n = q.record().count();
    while (q.next()) {
        QStringList v;
        for (int i = 0; i < n; ++i) v << (q.value(i).isNull() ? QStringLiteral("\\N") : q.value(i).toString());
        r.insert(v.join(QChar(0x1f)));
    }
    return r;
}

// What the second run wrote: the rows of the database not in the copy the
// first run left (`antes`), read on a second connection.
std::vector<TLinhas> lerEscrito(const QString& antes, std::vector<QVariantList>& variaveis)
{
    auto& con = nDMConexao();
    TnDMConexao copia;
    copia.Conectar(antes);
    std::vector<TLinhas> r;
    auto novas = [&](const QString& sql, TLinhas& l, std::vector<QVariantList>& destino) {
        const QSet<QString> velhas = LinhasComoTexto(copia, sql);
        QSqlQuery q = con.Executar(sql);
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) l.colunas << rec.fieldName(i);
        while (q.next()) {
            QVariantList v;
            QStringList t;
            for (int i = 0; i < rec.count(); ++i) {
                v << q.value(i);
                t << (q.value(i).isNull() ? QStringLiteral("\\N") : q.value(i).toString());
            }
            if (!velhas.contains(t.join(QChar(0x1f)))) destino.push_back(v);
        }
    };
    for (const QString& t : kTabelas) {
        TLinhas l;
        l.tabela = t;
        novas(QStringLiteral("select * from %1").arg(t), l, l.linhas);
        r.push_back(l);
    }
    TLinhas v;
    novas(QStringLiteral("select SERIENS, NUMERONS, SEQSERVNOTAITEM, CODIGOESCRIT, CODIGOCLIENTE, CODIGOSERVICOESCRIT, DATASERVVAR, "
                         "SEQSERVVAR from SERVICOVARIAVEL where NUMERONS is not null"),
          v, variaveis);
    return r;
}

void lerTudo(QSqlQuery& q, std::vector<QVariant>& valores)
{
    verificar(q.exec(), "a floor read failed");
    while (q.next()) {
        const int n = q.record().count();
        for (int i = 0; i < n; ++i) valores.push_back(q.value(i));
    }
    q.finish();
}

// The floor: the month's reads, the window's earlier invoices by client, and
// the same rows written, all by plain prepared statements.
double piso(const std::vector<TLinhas>& dados, const std::vector<QVariantList>& variaveis)
{
    auto& con = nDMConexao();
    QSqlDatabase db = con.Database();
    const auto t0 = nbench::Relogio::now();
    std::vector<QVariant> valores;
    valores.reserve(400000);
    const char* leituras[] = {
        "select CODIGOCLIENTE, RAZAOSOCIALCLIENTE, SIGLAESTADO, CODIGOMUNIC, INSCRFEDERAL, DATAINICIOATIVCLIENTE from CLIENTE "
        "order by INSCRFEDERAL, CODIGOCLIENTE",
        "select CODIGOPESSOAFIN, CODIGOSERVICOESCRIT from SERVICOFIXOFATURADO where CODIGOESCRIT = 1 and COMPETENCIA = '2024-03-01'",
        "select sf.CODIGOCLIENTE, sf.CODIGOSERVICOESCRIT, sf.PERIODOSERVICOFIXO, cl.RAZAOSOCIALCLIENTE, sf.VALORSERVICOFIXO, "
        "sf.PODEDUPLICARSN from SERVICOFIXO sf join CLIENTE cl on cl.CODIGOCLIENTE = sf.CODIGOCLIENTE where sf.CODIGOESCRIT = 1 "
        "order by 1, 2",
        "select CODIGOCLIENTE, CODIGOSERVICOESCRIT, DATASERVVAR, SEQSERVVAR, QTDADESERVVAR, VALORUNITSERVVAR, VALORTOTALSERVVAR "
        "from SERVICOVARIAVEL where CODIGOESCRIT = 1 and DATASERVVAR between '2024-03-01' and '2024-03-31' and NUMERONS is null",
        "select CODIGOCLIENTE, DIAVCTO, IRRF, PIS, COFINS, CSLL, INSS, HONORARIOBALANCO, VENCIMENTOFIXOVAR, VCTOSABDOMFER "
        "from SERVICOCONTRATO where CODIGOESCRIT = 1",
        "select CODIGOSERVICOESCRIT, TIPOSERVICO, IRRF, PIS, COFINS, CSLL, ISS, INSS, DESCRSERVICOESCRIT from SERVICOESCRIT",
        "select sn.CODIGOCLIENTE, sni.ALIQIMPOSTO, sum(sni.BASEIMPOSTO), sum(sni.VALORIMPOSTO) from SERVICONOTA sn join "
        "SERVICONOTAIMPOSTO sni on sn.CODIGOESCRIT = sni.CODIGOESCRIT and sn.SERIENS = sni.SERIENS and sn.NUMERONS = sni.NUMERONS "
        "where sn.CODIGOESCRIT = 1 and sn.DATAEMISSAONS = '2024-03-15' and sni.TIPOIMPOSTO = 3 group by sn.CODIGOCLIENTE, "
        "sni.ALIQIMPOSTO",
        "select sn.CODIGOCLIENTE, sum(sn.BASECSLL), sum(sn.BASEPIS), sum(sn.BASECOFINS) from SERVICONOTA sn where "
        "sn.CODIGOESCRIT = 1 and sn.DATAEMISSAONS = '2024-03-15' group by sn.CODIGOCLIENTE"};
    for (const char* sql : leituras) {
        QSqlQuery q(db);
        verificar(q.prepare(QString::fromLatin1(sql)), "a floor read does not prepare");
        lerTudo(q, valores);
    }
    benchmark::DoNotOptimize(valores.data());
    con.StartTransaction();
    for (const TLinhas& l : dados) {
        QSqlQuery q(db);
        QStringList marcas;
        for (int i = 0; i < l.colunas.size(); ++i) marcas << QStringLiteral("?");
        q.prepare(QStringLiteral("insert into %1 (%2) values (%3)").arg(l.tabela, l.colunas.join(u','), marcas.join(u',')));
        for (const QVariantList& v : l.linhas) {
            for (int i = 0; i < v.size(); ++i) q.bindValue(i, v[i]);
            verificar(q.exec(), "a floor write failed");
        }
    }
    QSqlQuery u(db);
    u.prepare(QStringLiteral("update SERVICOVARIAVEL set SERIENS = ?, NUMERONS = ?, SEQSERVNOTAITEM = ? where CODIGOESCRIT = ? and "
                             "CODIGOCLIENTE = ? and CODIGOSERVICOESCRIT = ? and DATASERVVAR = ? and SEQSERVVAR = ? and NUMERONS is null"));
    for (const QVariantList& v : variaveis) {
        for (int i = 0; i < v.size(); ++i) u.bindValue(i, v[i]);
        verificar(u.exec(), "a floor update failed");
    }
    con.Commit();
    return nbench::SegundosDesde(t0);
}

// The database as the first run left it (`copia`), copied over the working
// one (`nome`).
void restaurar(const QString& pasta, const QString& copia, const QString& nome)
{
    DestruirTodosDM();
    nDMConexao().Desconectar();
    CriarBanco(pasta, nome, copia);
    nDMConexao().Conectar(Endereco(pasta, nome));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir pasta;
    if (!pasta.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    const std::vector<int> tamanhos = nbench::Tamanhos({1000, 4000});
    struct TCaso {
        const char* nome;
        bool podeDuplicar;
        nbench::TnTemposPorTamanho primeira, run, floor;
    };
    TCaso casos[] = {{"all", true, {}, {}, {}}, {"tenth", false, {}, {}, {}}};
    QSet<QString> pedidos;
    for (int i = 1; i < argc; ++i) pedidos.insert(QString::fromLocal8Bit(argv[i]));
    auto pedido = [&](const TCaso& c) { return pedidos.isEmpty() || pedidos.contains(QString::fromLatin1(c.nome)); };
    try {
        for (TCaso& caso : casos)
            for (int clientes : tamanhos) {
                if (!pedido(caso)) continue;
                nbench::TamanhoAtual() = clientes;
                const QString nome = QStringLiteral("%1_%2").arg(QString::fromLatin1(caso.nome)).arg(clientes);
                const QString copia = nome + QStringLiteral("_faturado");
                CriarBanco(pasta.path(), nome);
                nDMConexao().Conectar(Endereco(pasta.path(), nome));
                nDMConexao().AtualizarSchema();
                nbench::CriarEscritorioFaturamento(clientes, caso.podeDuplicar);
                const auto t0 = nbench::Relogio::now();
                verificar(gerar() == clientes, "the first run did not bill every client");
                caso.primeira.Somar(nbench::SegundosDesde(t0));
                if (!caso.podeDuplicar) lancarVariaveisDoDecimo(clientes);
                DestruirTodosDM();
                nDMConexao().Desconectar();
                CriarBanco(pasta.path(), copia, nome);
                nDMConexao().Conectar(Endereco(pasta.path(), nome));
                const int esperadas = caso.podeDuplicar ? clientes : clientes / 10;
                size_t linhas = 0;
                for (int r = 0; r < kRepeticoes; ++r) {
                    restaurar(pasta.path(), copia, nome);
                    const auto t1 = nbench::Relogio::now();
                    const int notas = gerar();
                    caso.run.Somar(nbench::SegundosDesde(t1));
                    verificar(notas == esperadas, "the second run did not bill what it had to");
                    std::vector<QVariantList> variaveis;
                    const auto dados = lerEscrito(Endereco(pasta.path(), copia), variaveis);
                    linhas = variaveis.size();
                    for (const auto& d : dados) linhas += d.linhas.size();
                    restaurar(pasta.path(), copia, nome);
                    caso.floor.Somar(piso(dados, variaveis));
                }
                std::printf("%s, %d clients: second run billed %d invoices, %zu rows written or updated\n", caso.nome, clientes,
                            esperadas, linhas);
                std::fflush(stdout);
                DestruirTodosDM();
                nDMConexao().Desconectar();
            }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    for (TCaso& caso : casos) {
        if (!pedido(caso)) continue;
        const std::string titulo = std::string("invoice run again, ") + caso.nome + " billed";
        nbench::ImprimirRazoes(titulo.c_str(), "clients", "run", caso.run,
                               "the month's reads and the window's earlier invoices by client read by plain prepared "
                               "statements, the same rows written by plain prepared statements in one transaction",
                               caso.floor, tamanhos);
        for (int t : tamanhos)
            std::printf("%s, %s clients: second run over first run: %.2f\n", titulo.c_str(), nbench::Milhares(t).c_str(),
                        caso.run.Em(t).Mediana() / caso.primeira.Em(t).Mediana());
    }
    return 0;
}

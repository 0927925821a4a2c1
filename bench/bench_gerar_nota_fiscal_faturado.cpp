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
// it. Beside the run, the floor: the month's reads done plainly (clients,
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

// What the second run wrote: the rows of the database not in the copy the
// first run left (attached as "antes").
std::vector<TLinhas> lerEscrito(const QString& antes, std::vector<QVariantList>& variaveis)
{
    auto& con = nDMConexao();
    con.Executar(QStringLiteral("attach database ? as antes"), {antes});
    std::vector<TLinhas> r;
    for (const QString& t : kTabelas) {
        TLinhas l;
        l.tabela = t;
        QSqlQuery q = con.Executar(QStringLiteral("select * from main.%1 except select * from antes.%1").arg(t));
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) l.colunas << rec.fieldName(i);
        while (q.next()) {
            QVariantList v;
            for (int i = 0; i < rec.count(); ++i) v << q.value(i);
            l.linhas.push_back(v);
        }
        r.push_back(l);
    }
    const QString cols = QStringLiteral("SERIENS, NUMERONS, SEQSERVNOTAITEM, CODIGOESCRIT, CODIGOCLIENTE, CODIGOSERVICOESCRIT, "
                                        "DATASERVVAR, SEQSERVVAR");
    QSqlQuery q = con.Executar(QStringLiteral("select %1 from main.SERVICOVARIAVEL where NUMERONS is not null except select %1 from "
                                              "antes.SERVICOVARIAVEL where NUMERONS is not null").arg(cols));
    while (q.next()) {
        QVariantList v;
        for (int i = 0; i < 8; ++i) v << q.value(i);
        variaveis.push_back(v);
    }
    q = QSqlQuery();
    con.Executar(QStringLiteral("detach database antes"));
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

// The database as the first run left it, copied over the working file.
void restaurar(const QString& copia, const QString& arquivo)
{
    DestruirTodosDM();
    nDMConexao().Desconectar();
    for (const char* s : {"", "-wal", "-shm"}) QFile::remove(arquivo + QString::fromLatin1(s));
    verificar(QFile::copy(copia, arquivo), "the copy of the billed office could not be restored");
    nDMConexao().Conectar(QStringLiteral("sqlite:") + arquivo);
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
    try {
        for (TCaso& caso : casos)
            for (int clientes : tamanhos) {
                nbench::TamanhoAtual() = clientes;
                const QString arquivo = pasta.filePath(QStringLiteral("%1_%2.db").arg(QString::fromLatin1(caso.nome)).arg(clientes));
                const QString copia = arquivo + QStringLiteral(".faturado");
                nDMConexao().Conectar(QStringLiteral("sqlite:") + arquivo);
                nDMConexao().AtualizarSchema();
                nbench::CriarEscritorioFaturamento(clientes, caso.podeDuplicar);
                const auto t0 = nbench::Relogio::now();
                verificar(gerar() == clientes, "the first run did not bill every client");
                caso.primeira.Somar(nbench::SegundosDesde(t0));
                if (!caso.podeDuplicar) lancarVariaveisDoDecimo(clientes);
                DestruirTodosDM();
                nDMConexao().Desconectar();
                verificar(QFile::copy(arquivo, copia), "the billed office could not be copied");
                nDMConexao().Conectar(QStringLiteral("sqlite:") + arquivo);
                const int esperadas = caso.podeDuplicar ? clientes : clientes / 10;
                size_t linhas = 0;
                for (int r = 0; r < kRepeticoes; ++r) {
                    restaurar(copia, arquivo);
                    const auto t1 = nbench::Relogio::now();
                    const int notas = gerar();
                    caso.run.Somar(nbench::SegundosDesde(t1));
                    verificar(notas == esperadas, "the second run did not bill what it had to");
                    std::vector<QVariantList> variaveis;
                    const auto dados = lerEscrito(copia, variaveis);
                    linhas = variaveis.size();
                    for (const auto& d : dados) linhas += d.linhas.size();
                    restaurar(copia, arquivo);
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

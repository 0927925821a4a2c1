// The schema steps that link the financial persons to the fiscal persons
// and those after them, on a database filled before them, at two sizes
// (2,000 and 4,000 by default; TARVO_BENCH_TAMANHOS="20000,40000" for
// others): as many suppliers and as many clients without a registration,
// each supplier with a payable whose duplicate was integrated under a person
// of its own (a number and day shared by pairs, so that only the value tells
// them apart), each client with an invoice posted under its person and a
// receivable with its outgoing duplicate, and as many persons with a
// registration. Two measures: the
// steps up to suite/058 on a database that took the steps before suite/055
// (the update of an office of the earlier version; suite/058 runs as the
// file that takes its place), each step's own text timed alone beside
// them, and the
// steps after suite/058 on one that took them up to there (each timed alone
// as well: suite/067 records the payable of each integrated duplicate). The floor is a
// plain copy of the tables the steps read (CREATE TABLE ... AS SELECT, rolled
// back), which grows with the documents alone: the steps' ratio between the
// sizes is read beside the floor's. Prints the time of each size (the median
// of three fresh databases) and their ratio, which stays near 2 when the
// steps grow with the documents. On SQLite by default; with TARVO_BENCH_PG
// set to a PostgreSQL address without its database name
// ("postgresql://user@host:port/"), on a database tarvo_bench_passos made
// anew on that server for each measure.
#include "nBenchComum.h"
#include "nBenchMedida.h"

#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nSchema.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace {

void executar(QSqlQuery& q, const QVariantList& valores)
{
    for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
    if (!q.exec()) throw std::runtime_error(q.lastQuery().toStdString());
}

QSqlQuery preparar(const QString& sql)
{
    QSqlQuery q(nDMConexao().Database());
    if (!q.prepare(sql)) throw std::runtime_error(sql.toStdString());
    return q;
}

// The office's documents, `n` of each kind.
void criarDados(int n)
{
    auto& con = nDMConexao();
    con.StartTransaction();
    con.Executar(QStringLiteral("insert into ESCRITORIO (CODIGOESCRIT, NOMEESCRIT, CODIGOEMPRESA, CODIGOESTAB) values (1, 'E', 1, 1)"));
    con.Executar(QStringLiteral("insert into DOVRACONTA (CODIGOCONTA, TIPOCONTA, CLASSIFCONTA, DESCRCONTA, NATURSALDO) values "
                                "(1, 1, '1', 'Fornecedores', 1)"));
    QSqlQuery pessoa = preparar(QStringLiteral("insert into PESSOA (CODIGOPESSOA, NOMEPESSOA, INSCRFEDERAL, SIGLAESTADO) values (?, ?, ?, 'SP')"));
    QSqlQuery fin = preparar(QStringLiteral("insert into PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME, INSCFEDERAL) values (?, ?, ?)"));
    QSqlQuery cab = preparar(QStringLiteral(
        "insert into DOVRACONTAPAGARCAB (CODIGOESCRIT, CODIGOPAGARCAB, CODIGOPESSOAFIN, DATALANCAMENTOPAGCAB, NUMERONF, CODIGOCONTA, "
        "TIPOVENCTOCAB, PARCELASCAB, DATAVENCTOPAGCAB, VALORPAGCAB) values (1, ?, ?, ?, ?, 1, 1, 1, ?, ?)"));
    QSqlQuery pagar = preparar(QStringLiteral(
        "insert into DOVRACONTAPAGAR (CODIGOESCRIT, CODIGOPAGARCAB, CODIGOPAGAR, PARCELAPAG, DATALANCAMENTOPAG, DATAVENCIMENTOPAG, "
        "VALORPAG, SALDOPAG, SITUACAOPAG, CODIGOCONTA, CODIGOPESSOAFIN) values (1, ?, 1, 1, ?, ?, ?, ?, 1, 1, ?)"));
    QSqlQuery dup = preparar(QStringLiteral(
        "insert into DUPLICATAENT (CODIGOEMPRESA, CODIGOPESSOA, CHAVEDUPLICATAENT, NUMERODUPLICATAENT, DATALCTOFIS, CODIGOESTAB, "
        "ORIGEMDADO) values (1, ?, 1, ?, ?, 1, 3)"));
    QSqlQuery parcela = preparar(QStringLiteral(
        "insert into DUPLICATAENTPARCELA (CODIGOEMPRESA, CODIGOPESSOA, CHAVEDUPLICATAENT, NUMEROPARCELA, NUMERODUPLICATAENT, "
        "CODIGOESTAB, DATALCTOFIS, DATAVENCIMENTO, VALORPARCELA, SITUACAO) values (1, ?, 1, '01', ?, 1, ?, ?, ?, 1)"));
    QSqlQuery receber = preparar(QStringLiteral(
        "insert into CONTARECEBER (CODIGOESCRIT, NUMERODCTOCR, CODIGOCLIENTE, SERIENS, NUMERONS, DATAEMISSAOCR, DATAVCTOCR, VALORCR, "
        "CODIGOUSUARIO, DATAHORALCTO, ORIGEMDADO) values (1, ?, ?, 'A', ?, ?, ?, 10, 1, ?, 1)"));
    QSqlQuery cliente = preparar(QStringLiteral("insert into CLIENTE (CODIGOCLIENTE, RAZAOSOCIALCLIENTE, INSCRFEDERAL) values (?, ?, '')"));
    QSqlQuery nota = preparar(QStringLiteral(
        "insert into SERVICONOTA (CODIGOESCRIT, SERIENS, NUMERONS, CODIGOCLIENTE, DATAEMISSAONS, DATABASENS, DATAHORALCTO, VALORBRUTO, "
        "VALORSERVICO, VALORBONIF, VALORLIQUIDO, BASEIRRF, BASECSLL, BASEPIS, BASECOFINS, BASEISS, BASEINSS, BASEISSRETIDO, VALORIRRF, VALORCSLL, VALORPIS, VALORCOFINS, VALORISS, VALORINSS, VALORISSRETIDO, CODIGOUSUARIO, ORIGEMDADO, ALIQIRRF, ALIQCSLL, ALIQPIS, ALIQCOFINS, ALIQISS, ALIQINSS) values (1, 'A', ?, ?, ?, ?, ?, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"));
    QSqlQuery saida = preparar(QStringLiteral(
        "insert into LCTOFISSAI (CODIGOEMPRESA, CHAVELCTOFISSAI, CODIGOESTAB, CODIGOPESSOA, NUMERONF, DATALCTOFIS, CHAVEORIGEM) "
        "values (1, ?, 1, ?, ?, ?, ?)"));
    QSqlQuery saidaDup = preparar(QStringLiteral(
        "insert into DUPLICATASAI (CODIGOEMPRESA, CODIGOESTAB, CHAVEDUPLICATASAI, CODIGOPESSOA, NUMERODUPLICATASAI, DATALCTOFIS, "
        "ORIGEMDADO) values (1, 1, ?, ?, ?, ?, 3)"));
    const QDate inicio(2024, 1, 1);
    for (int i = 1; i <= n; ++i) {
        const QDate dia = inicio.addDays(i / 2 % 365);
        const QString numero = QString::number(1000 + i / 2);
        // a supplier, its person and its integrated payable
        executar(pessoa, {i, QStringLiteral("Fornecedor %1").arg(i), QVariant()});
        executar(fin, {i, QStringLiteral("Fornecedor %1 Ltda").arg(i), QString()});
        executar(cab, {i, i, dia, numero.toInt(), dia.addDays(30), 100 + i});
        executar(pagar, {i, dia, dia.addDays(30), 100 + i, 100 + i, i});
        executar(dup, {i, numero.rightJustified(25, u' '), dia});
        executar(parcela, {i, numero.rightJustified(25, u' '), dia, dia.addDays(30), 100 + i});
        // a client, its person and its invoice's posting
        const int c = n + i;
        executar(pessoa, {c, QStringLiteral("Cliente %1").arg(i), QVariant()});
        executar(fin, {c, QStringLiteral("Cliente %1").arg(i), QString()});
        executar(cliente, {c, QStringLiteral("Cliente %1").arg(i)});
        executar(nota, {i, c, dia, dia, QDateTime(dia, QTime(12, 0))});
        executar(saida, {i, c, i, dia, QStringLiteral("FN|1|A|%1|").arg(i)});
        executar(receber, {QStringLiteral("A%1").arg(i), c, i, dia, dia.addDays(30), QDateTime(dia, QTime(12, 0))});
        executar(saidaDup, {i, c, QStringLiteral("A%1").arg(i), dia});
        // a person with a registration
        executar(pessoa, {2 * n + i, QStringLiteral("Registrada %1").arg(i), QStringLiteral("%1").arg(10000000000000LL + i)});
    }
    con.Commit();
}

QString PrefixoPg() { return QString::fromLocal8Bit(qgetenv("TARVO_BENCH_PG")); }

// The tables the link steps read.
const char* const kTabelasLidas[] = {"PESSOA",          "PESSOAFINANCEIRO", "DOVRACONTAPAGARCAB", "DOVRACONTAPAGAR",
                                     "DUPLICATAENT",    "DUPLICATAENTPARCELA", "CLIENTE",         "SERVICONOTA",
                                     "LCTOFISSAI",      "CONTARECEBER",     "DUPLICATASAI"};

// The times of one fresh database: the steps, each of them, the floor; the
// files the runner ran.
struct TTempos {
    double passos = 0, piso = 0;
    std::vector<std::pair<QString, double>> cadaPasso;
    QStringList aplicados;
};

// The steps after `depois` up to `ate` (the last step when empty) on a
// fresh database of `n` that took the steps up to `depois`, applied by the
// runner in one run; with `cadaUm`, the text of each of the files `cadaUm`
// lists ("suite/NNN_name.sql", as the runner ran them) run and timed alone
// instead, in its own transaction, without the runner's checks around it.
TTempos tempoDosPassos(int n, const QString& depois, const QString& ate, const QStringList& cadaUm = {})
{
    QTemporaryDir pasta;
    if (!pasta.isValid()) throw std::runtime_error("no temporary folder");
    QString endereco = QStringLiteral("sqlite:") + pasta.filePath(QStringLiteral("bench.db"));
    if (!PrefixoPg().isEmpty()) {
        TnDMConexao admin;
        admin.Conectar(PrefixoPg() + QStringLiteral("postgres"));
        admin.Executar(QStringLiteral("DROP DATABASE IF EXISTS tarvo_bench_passos"));
        admin.Executar(QStringLiteral("CREATE DATABASE tarvo_bench_passos"));
        endereco = PrefixoPg() + QStringLiteral("tarvo_bench_passos");
    }
    TnDMConexao con;
    con.Conectar(endereco);
    TTempos r;
    {
        TnConexaoAtual atual(con);
        TnSchema::Aplicar(con, QStringLiteral(":/schema"), true, depois);
        criarDados(n);
        con.Executar(QStringLiteral("analyze"));
        // the floor: each table the steps read, copied once
        {
            con.StartTransaction();
            const auto t0 = nbench::Relogio::now();
            for (const char* t : kTabelasLidas)
                con.Executar(QStringLiteral("create table PISO_%1 as select * from %1").arg(QLatin1String(t)));
            r.piso = nbench::SegundosDesde(t0);
            con.RollBack();
        }
        if (!cadaUm.isEmpty()) {
            for (const QString& rotulo : cadaUm) {
                QFile f(QStringLiteral(":/schema/") + rotulo);
                if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error(rotulo.toStdString());
                const QStringList comandos = TnSchema::Comandos(QString::fromUtf8(f.readAll()), con.TipoBanco());
                const auto t1 = nbench::Relogio::now();
                con.StartTransaction();
                for (const QString& c : comandos) con.Executar(c);
                con.Commit();
                r.cadaPasso.push_back({rotulo, nbench::SegundosDesde(t1)});
            }
            con.Desconectar();
            return r;
        }
        const auto t0 = nbench::Relogio::now();
        r.aplicados = TnSchema::Aplicar(con, QStringLiteral(":/schema"), true, ate);
        r.passos = nbench::SegundosDesde(t0);
        if (r.aplicados.isEmpty()) throw std::runtime_error("no step to time");
        if (ate.isEmpty()) {
            QSqlQuery q = con.Executar(QStringLiteral("select count(*) from PESSOAFINANCEIRO where CODIGOPESSOA is not null"));
            if (!q.next() || q.value(0).toInt() != 2 * n) throw std::runtime_error("the links were not given back");
        }
    }
    con.Desconectar();
    return r;
}

// The medians of three fresh databases, the steps applied in one run; with
// `cadaUm`, each step's time from a fourth database where the texts of the
// files the runner ran were run one by one.
TTempos mediana(int n, const QString& depois, const QString& ate, bool cadaUm)
{
    std::vector<double> passos, piso;
    QStringList aplicados;
    for (int i = 0; i < 3; ++i) {
        const TTempos t = tempoDosPassos(n, depois, ate);
        passos.push_back(t.passos);
        piso.push_back(t.piso);
        aplicados = t.aplicados;
    }
    TTempos r;
    if (cadaUm) r.cadaPasso = tempoDosPassos(n, depois, ate, aplicados).cadaPasso;
    r.passos = nbench::Mediana(passos);
    r.piso = nbench::Mediana(piso);
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        struct TMedida {
            const char* nome;
            QString depois, ate;
            bool cadaUm;
        };
        const TMedida medidas[] = {{"steps suite/055 to suite/058", QStringLiteral("suite/052"), QStringLiteral("suite/058"), true},
                                   {"steps after suite/058", QStringLiteral("suite/058"), QString(), true}};
        const std::vector<int> tamanhos = nbench::Tamanhos({2000, 4000});
        if (tamanhos.size() != 2) throw std::runtime_error("two sizes");
        std::printf("%s; floor: a plain copy of the tables the steps read\n", PrefixoPg().isEmpty() ? "SQLite" : "PostgreSQL");
        bool linear = true;
        for (const TMedida& m : medidas) {
            const TTempos menor = mediana(tamanhos[0], m.depois, m.ate, m.cadaUm);
            const TTempos maior = mediana(tamanhos[1], m.depois, m.ate, m.cadaUm);
            std::printf("%s: %s documents of each kind %.3f s (floor %.3f s), %s %.3f s (floor %.3f s), ratio %.2f (floor %.2f)\n",
                        m.nome, nbench::Milhares(tamanhos[0]).c_str(), menor.passos, menor.piso,
                        nbench::Milhares(tamanhos[1]).c_str(), maior.passos, maior.piso, maior.passos / menor.passos,
                        maior.piso / menor.piso);
            for (size_t i = 0; i < menor.cadaPasso.size() && i < maior.cadaPasso.size(); ++i)
                std::printf("  %s: %.3f s, %.3f s, ratio %.2f\n", qPrintable(menor.cadaPasso[i].first), menor.cadaPasso[i].second,
                            maior.cadaPasso[i].second,
                            menor.cadaPasso[i].second > 0 ? maior.cadaPasso[i].second / menor.cadaPasso[i].second : 0.0);
            std::fflush(stdout);
            linear = linear && maior.passos / menor.passos <= 2.2;
        }
        return linear ? 0 : 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

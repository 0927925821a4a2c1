// The schema steps that link the financial persons to the fiscal persons
// and those after them, on a database filled before them, at two sizes:
// 2,000 and 4,000 suppliers and as many clients without a registration,
// each supplier with a payable whose duplicate was integrated under a person
// of its own (a number and day shared by pairs, so that only the value tells
// them apart), each client with an invoice posted under its person and a
// receivable, and as many persons with a registration. Two measures: the
// steps up to suite/058 on a database that took the steps before suite/055
// (the update of an office of the earlier version), and the steps after
// suite/058 on one that took them up to there. Prints the time of each
// size (the median of three fresh databases) and their ratio, which stays
// near 2 when the steps grow with the documents. On SQLite by default; with
// TARVO_BENCH_PG set to a PostgreSQL address without its database name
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
        // a person with a registration
        executar(pessoa, {2 * n + i, QStringLiteral("Registrada %1").arg(i), QStringLiteral("%1").arg(10000000000000LL + i)});
    }
    con.Commit();
}

QString PrefixoPg() { return QString::fromLocal8Bit(qgetenv("TARVO_BENCH_PG")); }

// Seconds of the steps after `depois` up to `ate` (the last step when empty)
// on a fresh database of `n` that took the steps up to `depois`.
double tempoDosPassos(int n, const QString& depois, const QString& ate)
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
    double s = 0;
    {
        TnConexaoAtual atual(con);
        TnSchema::Aplicar(con, QStringLiteral(":/schema"), true, depois);
        criarDados(n);
        con.Executar(QStringLiteral("analyze"));
        const auto t0 = nbench::Relogio::now();
        const QStringList aplicados = TnSchema::Aplicar(con, QStringLiteral(":/schema"), true, ate);
        s = nbench::SegundosDesde(t0);
        if (aplicados.isEmpty()) throw std::runtime_error("no step to time");
        if (ate.isEmpty()) {
            QSqlQuery q = con.Executar(QStringLiteral("select count(*) from PESSOAFINANCEIRO where CODIGOPESSOA is not null"));
            if (!q.next() || q.value(0).toInt() != 2 * n) throw std::runtime_error("the links were not given back");
        }
    }
    con.Desconectar();
    return s;
}

double mediana(int n, const QString& depois, const QString& ate)
{
    std::vector<double> t;
    for (int i = 0; i < 3; ++i) t.push_back(tempoDosPassos(n, depois, ate));
    std::sort(t.begin(), t.end());
    return t[1];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        struct TMedida {
            const char* nome;
            QString depois, ate;
        };
        const TMedida medidas[] = {{"steps suite/055 to suite/058", QStringLiteral("suite/052"), QStringLiteral("suite/058")},
                                   {"steps after suite/058", QStringLiteral("suite/058"), QString()}};
        bool linear = true;
        for (const TMedida& m : medidas) {
            const double menor = mediana(2000, m.depois, m.ate);
            const double maior = mediana(4000, m.depois, m.ate);
            std::printf("%s: 2,000 documents of each kind %.3f s, 4,000 %.3f s, ratio %.2f\n", m.nome, menor, maior, maior / menor);
            std::fflush(stdout);
            linear = linear && maior / menor <= 2.2;
        }
        return linear ? 0 : 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}

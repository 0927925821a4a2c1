// A Banco do Nordeste CNAB 400 return of 100,000 detail lines read and
// posted against 100,000 open receivables of one office and cash account
// (SQLite file database): the layout written as hooks of the CNAB 400 frame
// (TTarvoRemDestNORDESTE400), run by the return manager, reads the file,
// names the cash account by branch and account, loads the receivables,
// builds one row per line and posts every line as a receipt in one
// transaction. Beside it, the floor: the same file read line by line with
// its fields cut and converted. Before each timed posting the receipts of
// the previous one are removed and the receivables opened again (not
// timed). Prints the medians and their ratio.
#include "registration/nProjeto.h"
#include "nBenchBanco.h"
#include "nBenchMedida.h"

#include "remittance/TarvoRemDestNORDESTE400_U.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

namespace {

// Lines of the return (TARVO_BENCH_LINHAS changes it for a shorter run).
int kLinhas = 100000;

QString g_arquivo;
nbench::TnTempos g_tempoPostar, g_tempoPiso;
long long g_somaPiso = 0;

QString linha(std::initializer_list<std::pair<int, QString>> campos) { return nbench::RegistroFixo(400, campos); }

void criarDados(const QString& pasta)
{
    auto& con = nDMConexao();
    con.StartTransaction();
    nbench::Executar(QStringLiteral("insert into ESCRITORIO (CODIGOESCRIT, NOMEESCRIT, DATAINICIALFATUSU, DATAFINALFATUSU) "
                            "values (1, 'Escritório', ?, ?)"),
             {QDate(2024, 1, 1), QDate(2024, 12, 31)});
    nbench::Executar(QStringLiteral("insert into CFGESCRITORIO (CODIGOESCRIT, USALEITRANSPARENCIA, USAALIQUOTAPADRAOTRANSP, "
                            "CODIGOHISTCRED, CODIGOHISTCONTCRED, INTEGRARRCTOCAIXA) values (1, '0', '0', 1, 1, '0')"));
    nbench::Executar(QStringLiteral("insert into PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME) values (1, 'Escritório')"));
    nbench::Executar(QStringLiteral("insert into CLIENTE (CODIGOCLIENTE, RAZAOSOCIALCLIENTE) values (10, 'Cliente')"));
    nbench::Executar(QStringLiteral("insert into CAIXACONTA (CODIGOCAIXACONTA, DESCRCAIXACONTA, CODIGOBANCO, NUMEROAGENCIA, "
                            "NUMEROCONTA, TAXAMULTACONTA, TAXAJUROCONTA, TARIFABANCARIA, NUMEROCONVENIO, CODIGOCEDENTE) "
                            "values (7, 'Nordeste', 4, 9999, 999, 0, 0, 0, '1', '12345')"));
    QSqlQuery q(con.Database());
    q.prepare(QStringLiteral(
        "insert into CONTARECEBER (CODIGOESCRIT, NUMERODCTOCR, CODIGOCLIENTE, DATAEMISSAOCR, DATAVCTOCR, VALORCR, "
        "STATUSCR, CODIGOCAIXACONTA, NOSSONUMERO, CODIGOUSUARIO, DATAHORALCTO, ORIGEMDADO) "
        "values (1, ?, 10, ?, ?, '100.00', 1, 7, ?, 1, ?, 2)"));
    const QDateTime lancamento(QDate(2024, 1, 1), QTime(8, 0));
    for (int i = 1; i <= kLinhas; ++i) {
        q.bindValue(0, QString::number(i));
        q.bindValue(1, QDate(2024, 2, 1));
        q.bindValue(2, QDate(2024, 3, 1));
        q.bindValue(3, i);
        q.bindValue(4, lancamento);
        if (!q.exec()) throw std::runtime_error("insert of a receivable failed");
    }
    con.Commit();
    nbench::Executar(QStringLiteral("analyze"));

    // The return: our-number i at 63-69, branch 9999 and account 999.
    g_arquivo = pasta + QStringLiteral("/retorno.ret");
    QFile f(g_arquivo);
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("return file not created");
    QByteArray b;
    b.reserve((kLinhas + 2) * 402);
    b += linha({{1, "02RETORNO01COBRANCA"}, {27, "9999"}, {33, "0000999"}, {77, "004"}, {80, "B. DO NORDESTE"},
                {395, "000001"}})
             .toLatin1() +
         "\r\n";
    for (int i = 1; i <= kLinhas; ++i) {
        b += linha({{1, "1"}, {18, "9999"}, {22, "00"}, {24, "0000999"}, {31, "9"},
                    {63, QString::number(i).rightJustified(7, u'0')}, {70, "0"}, {109, "06"}, {111, "150324"},
                    {153, "0000000010000"}, {176, "0000000000000"}, {241, "0000000000000"}, {254, "0000000010000"},
                    {267, "0000000000000"}, {395, QString::number(i + 1).rightJustified(6, u'0')}})
                 .toLatin1() +
             "\r\n";
    }
    b += linha({{1, "9"}, {395, QString::number(kLinhas + 2).rightJustified(6, u'0')}}).toLatin1() + "\r\n";
    f.write(b);
}

void reabrir()
{
    auto& con = nDMConexao();
    con.StartTransaction();
    nbench::Executar(QStringLiteral("delete from CONTARECEBIDA"));
    nbench::Executar(QStringLiteral("update CONTARECEBER set STATUSCR = 1"));
    con.Commit();
}

void BM_LerEPostarRetorno(benchmark::State& state)
{
    for (auto _ : state) {
        reabrir();
        const auto t0 = nbench::Relogio::now();
        TTarvoRemDestNORDESTE400 destino;
        TnGerenteRetorno g;
        g.SetParametros({{QStringLiteral("pCodigoEscrit"), QStringLiteral("1")},
                         {QStringLiteral("pCaminhoArquivo"), g_arquivo}});
        g.SetDestino(&destino);
        g.Executar();
        g_tempoPostar.Marcar(state, nbench::SegundosDesde(t0));
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select count(*) from CONTARECEBIDA"));
        if (!q.next() || q.value(0).toInt() != kLinhas) state.SkipWithError("not every line was posted");
    }
}

// The floor: the bytes read, split into lines, and the fields the reader
// uses cut and converted.
void BM_PisoLerArquivo(benchmark::State& state)
{
    for (auto _ : state) {
        const auto t0 = nbench::Relogio::now();
        QFile f(g_arquivo);
        if (!f.open(QIODevice::ReadOnly)) state.SkipWithError("file not opened");
        long long soma = 0;
        while (!f.atEnd()) {
            const QByteArray l = f.readLine();
            if (l.isEmpty() || l.at(0) != '1') continue;
            const QString t = QString::fromLatin1(l);
            soma += t.mid(17, 4).toInt() + t.mid(23, 7).toLongLong() + t.mid(62, 7).toLongLong() + t.mid(108, 2).toInt() +
                    t.mid(110, 6).toInt();
            for (int a : {153, 176, 241, 254, 267}) soma += t.mid(a - 1, 13).toLongLong();
        }
        g_somaPiso += soma;
        g_tempoPiso.Marcar(state, nbench::SegundosDesde(t0));
    }
}

BENCHMARK(BM_LerEPostarRetorno)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PisoLerArquivo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rc = nbench::ExecutarEmBancoSqlite(argc, argv, {"--benchmark_repetitions=3"}, [&](const QString& pasta) {
        if (const int n = qEnvironmentVariableIntValue("TARVO_BENCH_LINHAS"); n > 0) kLinhas = n;
        SetRecursoBiblioteca(QStringLiteral("TarvoPkPer"), false);
        criarDados(pasta);
    });
    if (rc != 0) return rc;
    const QByteArray titulo = QStringLiteral("Banco do Nordeste return of %1 lines").arg(kLinhas).toUtf8();
    nbench::ImprimirRazao(titulo.constData(), "read and posted", g_tempoPostar, "file read and cut", g_tempoPiso);
    return 0;
}

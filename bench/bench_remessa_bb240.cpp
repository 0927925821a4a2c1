// A Banco do Brasil CNAB 240 remittance written by the remittance manager
// (the office's receivables read by TnOrigemRemessa, the file written by
// TTarvoRemDestBB240: segments P, Q and R per title), beside its floor, at
// two sizes a factor of ten apart (3,000 and 30,000 titles; --titulos=N: N
// alone, e.g. under GNU time -v). The receivables keep their our-numbers (the
// bank does not give new ones).
//
// The floor is the same work written plainly: the cash account's file number
// read and raised by one, the office, account and bank read once, the titles
// with their client read by one forward-only query ordered by document, and
// the same records formatted by hand and written to the file. Before the
// timed runs both files of a size are compared byte for byte (the clock is
// fixed): a floor that writes other bytes fails the benchmark.
//
// Per size each side runs once untimed before its timed runs; the benchmark
// prints the medians, their ratio and the process's peak resident memory
// after each size.
#include "nBenchMedida.h"
#include "nBenchComum.h"

#include "remittance/TarvoRemDestBB240_U.h"
#include "remittance/TarvoRemessaOrigem_U.h"
#include "registration/nProjeto.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

using namespace nbench;

// Proves that two ways of writing a bank file give the same bytes, then times both. For each size
// TnBenchRemessa::Executar has Preparar build a fresh temporary database and compare the two
// files, then registers and runs one benchmark per side, whose times land in m_medidas. Remeter
// drives the library's manager with an origin and a destination, while Piso does the reading and
// formatting itself; both work on the connection of nDMConexao. The clock has to be fixed before
// either runs, because the date and time go into the file. Ratios are printed once all sizes have
// run.
constexpr int kCaixaConta = 7;
constexpr int kClientes = 100;
// The library gets this moment through SetRelogio and Piso reads it directly; pData in Parametros
// is the same day.
const QDateTime kAgora(QDate(2024, 3, 5), QTime(10, 11, 12));

// ru_maxrss is a high-water mark in KiB on Linux and does not fall during the process, so the
// figure of a later size also covers the earlier ones. Running one size alone gives its own peak.
long PicoMemoriaKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

void Exec(const QString& sql, const QVariantList& v = {}) { nDMConexao().Executar(sql, v); }

// The office, its establishment, the bank, agency and cash account, the
// clients and `n` open receivables of the account, our-number i for
// document i (zero-filled, so that the order by document is the order of i).
void CriarDados(int n)
{
    auto& con = nDMConexao();
    con.StartTransaction();
    // A bank or municipality that already has this key is replaced instead of failing the insert.
    Exec("insert or replace into BANCO (CODIGOBANCO, NOMEBANCO) values (1, 'BANCO DO BRASIL')");
    Exec("insert into AGENCIA (CODIGOAGENCIABANC, CODIGOBANCO, NUMEROAGENCIA, DIGITOAGENCIA) values (1, 1, 328, '3')");
    Exec("insert or replace into MUNICIPIO (SIGLAESTADO, CODIGOMUNIC, NOMEMUNIC) values ('SC', 8105, 'FLORIANOPOLIS')");
    Exec("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, TIPOINSCR, INSCRFEDERAL) "
         "values (1, 1, 'ESCRITORIO UM', 2, '12.345.678/0001-95')");
    Exec("insert into ESCRITORIO (CODIGOESCRIT, NOMEESCRIT, CODIGOEMPRESA, CODIGOESTAB, DATAINICIALFATUSU, "
         "DATAFINALFATUSU) values (1, 'ESCRITORIO UM', 1, 1, ?, ?)",
         {QDate(2024, 1, 1), QDate(2024, 12, 31)});
    // The code equals the office's code, which is how the floor's query joins the two.
    Exec("insert into PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME) values (1, 'ESCRITORIO UM')");
    Exec("insert into CAIXACONTA (CODIGOCAIXACONTA, DESCRCAIXACONTA, CODIGOBANCO, NUMEROAGENCIA, NUMEROCONTA, "
         "DIGITOCONTA, TAXAMULTACONTA, TAXAJUROCONTA, TARIFABANCARIA, NUMEROCONVENIO, NUMEROCONVENIOREMESSA, "
         "NUMEROARQREM) values (?, 'BB', 1, 328, 7536, '9', '2.00', '3.00', '0', '3294860', '3294860', 1)",
         {kCaixaConta});
    QSqlQuery cli(con.Database());
    cli.prepare("insert into CLIENTE (CODIGOCLIENTE, RAZAOSOCIALCLIENTE, TIPOINSCR, INSCRFEDERAL, LOGRADCLIENTE, "
                "ENDERECOCLIENTE, NUMENDERCLIENTE, COMPLENDERCLIENTE, BAIRROENDERCLIENTE, CEPENDERCLIENTE, "
                "CODIGOMUNIC, SIGLAESTADO) values (?, ?, 2, ?, 'RUA', 'DAS FLORES', ?, 'SALA 3', 'CENTRO', "
                "'88000100', 8105, 'SC')");
    for (int c = 0; c < kClientes; ++c) {
        cli.bindValue(0, 1000 + c);
        cli.bindValue(1, QStringLiteral("CLIENTE %1 LTDA").arg(c));
        // Eight fixed digits and six of the counter make 14 without punctuation: client 7 gets
        // 98765432000007. The floor can therefore pad it without stripping anything.
        cli.bindValue(2, QStringLiteral("98765432%1").arg(c, 6, 10, QLatin1Char('0')));
        cli.bindValue(3, 10 + c);
        if (!cli.exec()) throw std::runtime_error("insert of a client failed");
    }
    QSqlQuery cr(con.Database());
    cr.prepare("insert into CONTARECEBER (CODIGOESCRIT, NUMERODCTOCR, CODIGOCLIENTE, DATAEMISSAOCR, DATAVCTOCR, "
               "VALORCR, STATUSCR, CODIGOCAIXACONTA, NOSSONUMERO, CODIGOUSUARIO, DATAHORALCTO, ORIGEMDADO) "
               "values (1, ?, ?, ?, ?, ?, 1, ?, ?, 1, ?, 2)");
    for (int i = 1; i <= n; ++i) {
        // The padding makes text order equal number order; unpadded, document 10 would sort before
        // document 2.
        cr.bindValue(0, QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')));
        cr.bindValue(1, 1000 + i % kClientes);
        // Issue dates run from 1 to 28 February and due dates from 1 March to 29 April, so no
        // title falls due before its issue.
        cr.bindValue(2, QDate(2024, 2, 1).addDays(i % 28));
        cr.bindValue(3, QDate(2024, 3, 1).addDays(i % 60));
        // Ten times a whole number: the interest per day (3% a month) is
        // kept to the cent.
        cr.bindValue(4, QStringLiteral("%1.00").arg(10 * (10 + i % 90)));
        cr.bindValue(5, kCaixaConta);
        cr.bindValue(6, i);
        cr.bindValue(7, QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
        if (!cr.exec()) throw std::runtime_error("insert of a receivable failed");
    }
    con.Commit();
    Exec("analyze");
}

// Piso repeats several of these values as literals, among them the 17, the 02 and the message.
// Changing one here without its counterpart there makes the comparison in Preparar fail.
QVariantMap Parametros(const QString& arquivo)
{
    return {{"pCodigoEscrit", "1"},  {"pContaCaixa", QString::number(kCaixaConta)},
            {"pCaminhoArquivo", arquivo}, {"pEmissaoBoleto", "2"},
            {"pJuro", "1"},          {"pMulta", "2"},
            {"pProtesto", "1"},      {"pProtestoDias", "5"},
            {"pEspecieTitulo", "02"}, {"pCarteira", "17"},
            {"pData", "05/03/2024"}, {"pMensagem", "NAO RECEBER APOS O VENCIMENTO"}};
}

// The remittance by the product.
void Remeter(const QString& arquivo)
{
    // The manager receives pointers to the origin and the destination. Declared before it, they
    // are destroyed after it.
    TnOrigemRemessa origem;
    TTarvoRemDestBB240 destino;
    destino.Carteira = 17;
    destino.VariacaoCarteira = 19;
    TnGerenteRemessa g;
    g.SetParametros(Parametros(arquivo));
    g.SetOrigem(&origem);
    g.SetDestino(&destino);
    g.Executar();
}

// ---- the floor's formatting
QString Zeros(qint64 v, int n) { return QString::number(v).rightJustified(n, u'0'); }
// Cuts as well as pads, so the result is exactly n characters for any text.
QString Esq(const QString& t, int n) { return t.left(n).leftJustified(n, u' '); }
QString B(int n) { return QString(n, u' '); }
QString Dt(const QDate& d) { return d.toString(QStringLiteral("ddMMyyyy")); }
// An amount of the database ("123.45" or "123.4" or "123") in cents.
qint64 Centavos(const QString& t)
{
    // "2.00" gives 200, "123.4" gives 12340 and "123" gives 12300. Decimals after the second are
    // dropped, not rounded.
    const qsizetype p = t.indexOf(u'.');
    if (p < 0) return t.toLongLong() * 100;
    const QString f = t.mid(p + 1).leftJustified(2, u'0').left(2);
    return t.left(p).toLongLong() * 100 + f.toLongLong();
}

// Gathers records in b and writes them out in blocks of at least 64 KiB. A record takes 242 bytes
// with its line end, so a block goes out at the 271st. What is left in b after the last record is
// the caller's to write.
void Escrever(QFile& f, QByteArray& b, const QString& r)
{
    if (r.size() != 240) throw std::runtime_error("a record of the floor is not 240 characters long");
    // Latin-1 takes one byte per character, so 240 characters are 240 bytes in the file.
    b += r.toLatin1();
    b += "\r\n";
    if (b.size() >= (1 << 16)) {
        f.write(b);
        b.clear();
    }
}

// The floor: the same file by hand. Returns the titles written.
int Piso(const QString& arquivo)
{
    auto& con = nDMConexao();
    // The transaction spans the whole run: the raised file number is committed only after the file
    // is closed.
    con.StartTransaction();
    QSqlQuery q(con.Database());
    q.setForwardOnly(true);
    q.prepare("select NUMEROARQREM from CAIXACONTA where CODIGOCAIXACONTA = ?");
    q.addBindValue(kCaixaConta);
    if (!q.exec() || !q.next()) throw std::runtime_error("floor: no cash account");
    // The file carries the number as it was before the raise: with 1 stored, the headers say 1 and
    // the account is left at 2.
    const qint64 numero = q.value(0).toLongLong();
    q.finish();
    q.prepare("update CAIXACONTA set NUMEROARQREM = ? where CODIGOCAIXACONTA = ?");
    q.addBindValue(numero + 1);
    q.addBindValue(kCaixaConta);
    if (!q.exec()) throw std::runtime_error("floor: the file number was not raised");
    // One row is expected. The office is fixed at 1, and the inner joins give no row when the
    // agency, bank, office, person or establishment is absent, which ends in the exception below.
    q.prepare("select conta.NUMEROAGENCIA, agenc.DIGITOAGENCIA, conta.NUMEROCONTA, conta.DIGITOCONTA, "
              "conta.NUMEROCONVENIOREMESSA, conta.TAXAJUROCONTA, conta.TAXAMULTACONTA, pf.NOME, banco.NOMEBANCO, "
              "estab.TIPOINSCR, estab.INSCRFEDERAL from CAIXACONTA conta "
              "join AGENCIA agenc on agenc.CODIGOBANCO = conta.CODIGOBANCO and agenc.NUMEROAGENCIA = conta.NUMEROAGENCIA "
              "join BANCO banco on banco.CODIGOBANCO = conta.CODIGOBANCO "
              "join ESCRITORIO escrit on escrit.CODIGOESCRIT = 1 "
              "join PESSOAFINANCEIRO pf on pf.CODIGOPESSOAFIN = escrit.CODIGOESCRIT "
              "join ESTAB estab on estab.CODIGOEMPRESA = escrit.CODIGOEMPRESA and estab.CODIGOESTAB = escrit.CODIGOESTAB "
              "where conta.CODIGOCAIXACONTA = ?");
    q.addBindValue(kCaixaConta);
    if (!q.exec() || !q.next()) throw std::runtime_error("floor: no office or account");
    const QString agencia = Zeros(q.value(0).toLongLong(), 5), digAg = q.value(1).toString().left(1);
    const QString conta = Zeros(q.value(2).toLongLong(), 12), digConta = q.value(3).toString().left(1);
    const QString convenio = Zeros(q.value(4).toString().toLongLong(), 9);
    // Rates become hundredths of a percent: "3.00" is 300 and "2.00" is 200.
    const qint64 taxaJuro = Centavos(q.value(5).toString()), multa = Centavos(q.value(6).toString());
    const QString nome = Esq(q.value(7).toString(), 30), banco = Esq(q.value(8).toString(), 30);
    const QString tipoInscr = q.value(9).toString();
    QString cnpj = q.value(10).toString();
    // The establishment's number is stored with punctuation; 12.345.678/0001-95 becomes the 14
    // digits 12345678000195.
    cnpj.remove(u'.').remove(u'/').remove(u'-');
    // Kept without zero padding, unlike convenio, because it begins each our-number. It has to be
    // read before finish ends the row.
    const QString convenioRem = q.value(4).toString();
    q.finish();

    QFile f(arquivo);
    // WriteOnly empties an existing file, so repeated runs on the same path start over.
    if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("floor: file not created");
    QByteArray b;
    const QDate hoje = kAgora.date();
    // These 31 characters stand in both headers: the 17 and 019 match the Carteira and
    // VariacaoCarteira set in Remeter, followed by agency and account with their digits.
    const QString cabecaConta = QStringLiteral("0014") + "17" + "019" + B(2) + agencia + digAg + conta + digConta + u' ';
    Escrever(f, b, "001" "0000" "0" + B(9) + tipoInscr + cnpj.rightJustified(14, u'0') + convenio + cabecaConta + nome +
                       banco + B(10) + "1" + Dt(hoje) + kAgora.time().toString("hhmmss") + Zeros(numero, 6) + "030" +
                       "00000" + B(54) + "000" + B(12));
    // The widths differ from the file header: the registration number takes 15 digits here against
    // 14 there, and the file number 8 against 6.
    Escrever(f, b, "001" "0001" "1" "R" "01" + B(2) + "020" " " + tipoInscr + cnpj.rightJustified(15, u'0') + convenio +
                       cabecaConta + nome + Esq(QStringLiteral("NAO RECEBER APOS O VENCIMENTO"), 40) + B(40) +
                       Zeros(numero, 8) + Dt(hoje) + "00000000" + B(33));

    // There is no filter on the cash account because CriarDados puts all receivables on the same
    // one. The left join keeps a title whose client has no municipality, but its Q record would
    // then lack the two letters of the state and fail the length check.
    q.prepare("select cr.NUMERODCTOCR, cr.NOSSONUMERO, cr.DATAVCTOCR, cr.VALORCR, cr.DATAEMISSAOCR, cl.TIPOINSCR, "
              "cl.INSCRFEDERAL, cl.RAZAOSOCIALCLIENTE, cl.LOGRADCLIENTE, cl.ENDERECOCLIENTE, cl.NUMENDERCLIENTE, "
              "cl.COMPLENDERCLIENTE, cl.BAIRROENDERCLIENTE, cl.CEPENDERCLIENTE, m.NOMEMUNIC, m.SIGLAESTADO "
              "from CONTARECEBER cr join CLIENTE cl on cl.CODIGOCLIENTE = cr.CODIGOCLIENTE "
              "left join MUNICIPIO m on m.CODIGOMUNIC = cl.CODIGOMUNIC and m.SIGLAESTADO = cl.SIGLAESTADO "
              "where cr.CODIGOESCRIT = 1 and cr.STATUSCR <> 3 order by cr.NUMERODCTOCR");
    if (!q.exec()) throw std::runtime_error("floor: the titles were not read");
    // seq numbers the records of all titles in one run: title 1 takes 1 to 3, title 2 takes 4 to
    // 6. Its field has five digits, so 33,333 titles (99,999 records) is the most that fits; one
    // more makes Escrever throw.
    int seq = 0, titulos = 0;
    qint64 total = 0;
    const QString controle = QStringLiteral("001" "0001" "3");
    while (q.next()) {
        const QString dcto = q.value(0).toString();
        const QDate vcto = q.value(2).toDate();
        const qint64 valor = Centavos(q.value(3).toString());
        total += valor;
        // Seven digits of the agreement and ten of the title: our-number 1 becomes
        // 32948600000000001, padded to 20 in the record.
        const QString nn = convenioRem + Zeros(q.value(1).toLongLong(), 10);
        // Interest per day in cents is the value in cents times the monthly rate in hundredths of
        // a percent, over 10,000 times 30 days. For 100.00 at 3.00 that is 10000 * 300 / 300000 =
        // 10 cents. The integer division would drop a fraction, but the amounts of CriarDados
        // leave none.
        Escrever(f, b, controle + Zeros(++seq, 5) + "P 01" + agencia + digAg + conta + digConta + u' ' + Esq(nn, 20) +
                           "11222" + Esq(dcto, 15) + Dt(vcto) + Zeros(valor, 15) + "00000 02N" +
                           Dt(q.value(4).toDate()) + "1" + Zeros(0, 8) + Zeros(valor * taxaJuro / 300000, 15) + "0" +
                           Zeros(0, 53) + Esq(dcto, 25) + "105" "0" "000" "09" + Zeros(0, 10) + " ");
        QString cnpjCli = q.value(6).toString();
        const QString endereco = q.value(8).toString() + u' ' + q.value(9).toString() + u' ' + q.value(10).toString() +
                                 u' ' + q.value(11).toString();
        // The postal code and the state go in unpadded and have to be exactly eight and two
        // characters long. The address is cut at 37, and three blanks follow it.
        Escrever(f, b, controle + Zeros(++seq, 5) + "Q 01" + q.value(5).toString() + cnpjCli.rightJustified(15, u'0') +
                           Esq(q.value(7).toString(), 40) + Esq(endereco, 37) + B(3) + Esq(q.value(12).toString(), 15) +
                           q.value(13).toString() + Esq(q.value(14).toString(), 15) + q.value(15).toString() + "0" +
                           Zeros(0, 15) + B(40) + "000" + B(28));
        // The penalty is written as a rate, not an amount: 2.00 percent appears as 200 in 15
        // digits, counted from the due date.
        Escrever(f, b, controle + Zeros(++seq, 5) + "R 01" + Zeros(0, 48) + "2" + Dt(vcto) + Zeros(multa, 15) + B(110) +
                           Zeros(0, 32) + B(9));
        ++titulos;
    }
    // seq + 2 adds the batch's own header and trailer, and the file trailer's seq + 4 also adds
    // the file's. For 3,000 titles they are 9,002 and 9,004.
    Escrever(f, b, "001" "0001" "5" + B(9) + Zeros(seq + 2, 6) + Zeros(total, 18) + B(199));
    Escrever(f, b, "001" "9999" "9" + B(9) + "000001" + Zeros(seq + 4, 6) + "000000" + B(205));
    // Writes the records still in the buffer, which Escrever leaves there below 64 KiB.
    f.write(b);
    f.close();
    con.Commit();
    return titulos;
}

class TnBenchRemessa {
public:
    int Executar(int argc, char** argv)
    {
        // Takes --titulos out of argv, since the benchmark library would report it as
        // unrecognized. The other arguments move down over the gap, and argv[0] stays in place.
        // The option may be repeated, each adding a size.
        int saida = 1;
        for (int i = 1; i < argc; ++i) {
            if (std::strncmp(argv[i], "--titulos=", 10) == 0)
                m_tamanhos.push_back(std::atoi(argv[i] + 10));
            else
                argv[saida++] = argv[i];
        }
        argc = saida;
        if (m_tamanhos.empty()) m_tamanhos = {3000, 30000};
        TnArgumentos args(argc, argv, {"--benchmark_repetitions=3", "--benchmark_enable_random_interleaving=true"});
        benchmark::Initialize(args.Argc(), args.Argv());
        if (benchmark::ReportUnrecognizedArguments(*args.Argc(), args.Argv())) return 1;
        SetRecursoBiblioteca(QStringLiteral("TarvoPkPer"), false);
        // Set before the first Preparar: with the real time in its header, the library's file
        // would differ from the floor's.
        SetRelogio([] { return kAgora; });
        try {
            for (int n : m_tamanhos) {
                Preparar(n);
                // Removes the two benchmarks of the previous size, which would otherwise run again
                // on this size's database.
                benchmark::ClearRegisteredBenchmarks();
                const std::string s = std::to_string(n);
                // One iteration writes one whole file, so the number of timings per side comes
                // from the repetitions. n is captured by value, and the results go to that size's
                // own entry in m_medidas.
                benchmark::RegisterBenchmark(("BM_Remessa/" + s).c_str(), [this, n](benchmark::State& st) {
                    Medir(st, n, m_medidas[n].remessa, [this] { Remeter(m_arquivoRemessa); });
                })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
                benchmark::RegisterBenchmark(("BM_Piso/" + s).c_str(), [this, n](benchmark::State& st) {
                    Medir(st, n, m_medidas[n].piso, [this, n] {
                        if (Piso(m_arquivoPiso) != n) throw std::runtime_error("floor: not every title written");
                    });
                })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
                benchmark::ConsoleReporter relator(benchmark::ConsoleReporter::OO_None);
                benchmark::RunSpecifiedBenchmarks(&relator);
                m_medidas[n].picoKiB = PicoMemoriaKiB();
            }
            // Closes the database of the last size; those before it were closed by the next
            // Preparar.
            Fechar();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        benchmark::Shutdown();
        std::printf("Floor: the file number read and raised, the office and account read once, the titles with their "
                    "client by one forward-only query, and the same records formatted by hand and written.\n");
        std::vector<double> razoes;
        for (int n : m_tamanhos) {
            const Medidas& m = m_medidas[n];
            const QByteArray t = QStringLiteral("BB 240 remittance of %1 titles").arg(n).toUtf8();
            razoes.push_back(ImprimirRazao(t.constData(), "written", m.remessa, "floor", m.piso));
            std::printf("%s: peak resident memory after it %ld KiB\n", t.constData(), m.picoKiB);
        }
        // Shows whether the distance to the floor grows with the size: a ratio of 2.0 at the first
        // size and 3.0 at the last prints 1.50, and 1.00 means both sides scale alike. The checks
        // on zero keep the division valid.
        if (razoes.size() >= 2 && razoes.front() > 0 && razoes.back() > 0)
            std::printf("BB 240 remittance: ratio at %d titles over ratio at %d: %.2f\n", m_tamanhos.back(),
                        m_tamanhos.front(), razoes.back() / razoes.front());
        return m_falhou ? 1 : 0;
    }

private:
    struct Medidas {
        TnTempos remessa, piso;
        long picoKiB = 0;
    };

    // A database of `n` titles, and both files compared once.
    void Preparar(int n)
    {
        // The previous size's connection and folder have to go before new ones take their place.
        Fechar();
        m_pasta = std::make_unique<QTemporaryDir>();
        if (!m_pasta->isValid()) throw std::runtime_error("no temporary folder");
        nDMConexao().Conectar(QStringLiteral("sqlite:") + m_pasta->filePath(QStringLiteral("bench.db")));
        nDMConexao().AtualizarSchema();
        CriarDados(n);
        m_arquivoRemessa = m_pasta->filePath(QStringLiteral("remessa.rem"));
        m_arquivoPiso = m_pasta->filePath(QStringLiteral("piso.rem"));
        // The same file number for both: each run raises it.
        Remeter(m_arquivoRemessa);
        Exec("update CAIXACONTA set NUMEROARQREM = 1");
        Piso(m_arquivoPiso);
        // Compared block by block: the files are not held whole (the peak
        // memory printed is the runs').
        QFile a(m_arquivoRemessa), p(m_arquivoPiso);
        if (!a.open(QIODevice::ReadOnly) || !p.open(QIODevice::ReadOnly)) throw std::runtime_error("files not read");
        // With equal sizes, both files end together and the loop below can compare blocks at the
        // same offset.
        if (a.size() != p.size()) throw std::runtime_error("the floor's file and the remittance's differ in size");
        qint64 linhas = 0;
        // inicio is the offset of the current block, so a difference at position 10 of the second
        // block is reported as byte 65546.
        for (qint64 inicio = 0; !a.atEnd(); inicio += 1 << 16) {
            const QByteArray ba = a.read(1 << 16), bp = p.read(1 << 16);
            if (ba != bp) {
                qsizetype i = 0;
                while (i < ba.size() && i < bp.size() && ba[i] == bp[i]) ++i;
                std::fprintf(stderr, "the floor's file differs from the remittance's at byte %lld\n", qlonglong(inicio + i));
                throw std::runtime_error("the floor does not write the remittance's bytes");
            }
            linhas += ba.count("\n");
        }
        // Three records per title, two headers and two trailers: 9,004 lines for 3,000 titles.
        // Equal bytes alone would not reveal titles that both sides left out.
        if (linhas != 3 * n + 4) throw std::runtime_error("the remittance does not hold every title");
    }

    // The order matters: the data modules go first, then the connection they may use, and the
    // folder with the database file last. Before the first Preparar there is no folder, and the
    // call does nothing.
    void Fechar()
    {
        if (!m_pasta) return;
        DestruirTodosDM();
        nDMConexao().Desconectar();
        m_pasta.reset();
    }

    // The library calls this again for each repetition, but insert reports true only the first
    // time for a pair of size and side, so the untimed run happens once. Work and clock both lie
    // inside the loop, and whatever rodar throws leaves without a time being recorded.
    template <class F>
    void Medir(benchmark::State& st, int n, TnTempos& tempos, F&& rodar)
    {
        // Each side once untimed (warm), then timed.
        if (m_aquecidos.insert({n, &tempos}).second) rodar();
        for (auto _ : st) {
            const auto t0 = Relogio::now();
            rodar();
            tempos.Marcar(st, SegundosDesde(t0));
        }
    }

    std::vector<int> m_tamanhos;
    std::map<int, Medidas> m_medidas;
    // Tells the sides of a size apart by the address of their TnTempos. That is stable because a
    // std::map does not move its entries when others are added.
    std::set<std::pair<int, const TnTempos*>> m_aquecidos;
    // Also marks whether a database is open: Fechar relies on it being null when there is nothing
    // to close.
    std::unique_ptr<QTemporaryDir> m_pasta;
    QString m_arquivoRemessa, m_arquivoPiso;
    bool m_falhou = false;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TnBenchRemessa b;
    return b.Executar(argc, argv);
}

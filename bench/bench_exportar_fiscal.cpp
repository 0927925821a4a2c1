// The four files of the fiscal export (Cliente.txt, Nota.txt, Servico.txt and
// NotaItem.txt) of a month of billing: 2,000 and 20,000 invoices of three
// items each, two receivables per invoice (the due date is the earlier one),
// one client in twenty without a municipality (its invoices are left out),
// in an SQLite file database. Beside it, the floor: one forward-only query of
// the same rows (the first due date read with them) and the item totals by
// service type, the same bytes formatted by hand and written to the same
// four files. The floor's files are compared with the run's byte for byte
// before the timings. Prints, at each size, the medians and their ratio.
#include "nBenchFiscal.h"
#include "nBenchMedida.h"

#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "registration/nDMPowerParam.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace {

// Times a fiscal export process against a hand-written equivalent, piso(). For each size, main's
// setup fills the database, sets the two output folders and lets conferir() prove that both sides
// write identical bytes. The two benchmark functions then repeat the same work and collect their
// times here, and main prints the ratios from them at the end. The sides share the database and
// the global folders, which must be set before processo() or piso() runs. The filters and codes
// given to the process in processo() are repeated as constants in piso(), so a change to one needs
// the same change in the other.
nbench::TnTemposPorTamanho g_tempoRun, g_tempoPiso;
QString g_pastaRun, g_pastaPiso;
// The position in this list is the index piso() uses for its open files: 0 clients, 1 invoices, 2
// services, 3 items. Reordering the names would send lines to the wrong file.
const char* const kArquivos[] = {"Cliente.txt", "Nota.txt", "Servico.txt", "NotaItem.txt"};

// Kept between calls so that the timed loop reuses one configured process; main's setup clears it
// for each size.
TnDMPowerParam* g_processo = nullptr;
// Creates and configures the process on the first call and returns the same one afterwards. Since
// p is a reference to g_processo, assigning p also fills the cache.
TnDMPowerParam* processo()
{
    TnDMPowerParam*& p = g_processo;
    if (p) return p;
    p = dynamic_cast<TnDMPowerParam*>(CriarDMNovo(QStringLiteral("TTarvoDPExportFinFiscal")));
    if (!p) throw std::runtime_error("no export process");
    // The floor depends on several of these values: it binds office 1 and series A, and writes
    // 5933 when VISTAPRAZO is 1 and 5934 otherwise.
    for (const auto& [nome, valor] :
         {std::pair{"pCodigoEscrit", "1"}, std::pair{"pSerieNS", "A"}, std::pair{"pTipo", "1"}, std::pair{"pMovimento", "1;2"},
          std::pair{"pNaturezaAVista", "5933"}, std::pair{"pNaturezaAPrazo", "5934"}, std::pair{"GerarItensNota", "1"},
          std::pair{"pCSTISS", "1"}, std::pair{"pDetalharPisCofins", "0"}, std::pair{"pSomenteRetencao", "0"},
          std::pair{"pTrocarSerie", "0"}})
        p->Param(QString::fromLatin1(nome)).SetAsString(QString::fromLatin1(valor));
    p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
    p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
    // The folder is taken only when the process is created, so g_pastaRun has to be filled before
    // the first call.
    p->Param(QStringLiteral("pArqDestinoNota")).SetAsString(g_pastaRun);
    return p;
}

// ---- the floor

// A text left-justified and cut to `n`, accents dropped.
void texto(std::string& l, const QVariant& v, int n)
{
    // A null column gives an empty text, which the padding below turns into a field of n blanks.
    QString s = v.isNull() ? QString() : v.toString();
    QString plano;
    // Form D splits an accented letter into its base letter and a combining mark, and the mark is
    // dropped: "São" becomes "Sao".
    for (const QChar c : s.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing) plano += c;
    // Latin-1 has one byte per character, so cutting the bytes at n also cuts the field at n
    // columns, and the padding count can't go negative.
    QByteArray b = plano.toLatin1().left(n);
    l.append(b.constData(), size_t(b.size()));
    l.append(size_t(n - b.size()), ' ');
}

// Pads with zeros on the left, so 42 in 6 columns gives "000042". The width is a minimum: a longer
// number is written whole and shifts the rest of the line.
void zeros(std::string& l, long long v, int n)
{
    char b[32];
    std::snprintf(b, sizeof b, "%0*lld", n, v);
    l += b;
}

// The width n counts the point and the decimals: 1234.5 with n = 14 and 2 decimals gives
// "00000001234.50". As in zeros(), a wider value isn't cut.
void montante(std::string& l, double v, int n, int decimais)
{
    char b[40];
    std::snprintf(b, sizeof b, "%0*.*f", n, decimais, v);
    l += b;
}

// Ten columns, day first: 1 March 2024 gives "01/03/2024".
void data(std::string& l, const QDate& d)
{
    char b[16];
    std::snprintf(b, sizeof b, "%02d/%02d/%04d", d.day(), d.month(), d.year());
    l += b;
}

// Ends the line, writes it and empties the buffer, so the next record, often for another file,
// starts clean in the same string.
void gravar(std::FILE* f, std::string& l)
{
    l += "\r\n";
    std::fwrite(l.data(), 1, l.size(), f);
    l.clear();
}

// Makes one pass over the item rows. The first row of an invoice also produces its invoice, client
// and service lines, and each row produces an item line. This works only because the query orders
// the rows by invoice.
void piso(const QString& pasta)
{
    auto& con = nDMConexao();
    // Bound in this order to the four placeholders of both queries: office, series, first day,
    // last day. They must select the same invoices as the parameters set in processo().
    const QVariantList valores{1, QStringLiteral("A"), QDate(2024, 3, 1), QDate(2024, 3, 31)};
    // Refunds (2) and carried credits (-2) by invoice.
    std::unordered_map<long long, double> ressarcimento, credito;
    // Summed ahead of the main pass because the invoice line is written at the invoice's first
    // item, before its other items have been read. Grouping by invoice and type leaves one row for
    // each map entry.
    QSqlQuery t = con.Executar(
        QStringLiteral("select sn.NUMERONS, se.TIPOSERVICO, sum(sni.VALORTOTALSERVNOTAITEM) from SERVICONOTA sn "
                       "join SERVICONOTAITEM sni on sni.CODIGOESCRIT = sn.CODIGOESCRIT and sni.SERIENS = sn.SERIENS "
                       "and sni.NUMERONS = sn.NUMERONS join SERVICOESCRIT se on se.CODIGOSERVICOESCRIT = sni.CODIGOSERVICOESCRIT "
                       "where sn.CODIGOESCRIT = ? and sn.SERIENS = ? and sn.DATAEMISSAONS between ? and ? "
                       "and se.TIPOSERVICO in (2, -2) group by sn.NUMERONS, se.TIPOSERVICO"),
        valores);
    while (t.next()) (t.value(1).toInt() == 2 ? ressarcimento : credito)[t.value(0).toLongLong()] = t.value(2).toDouble();

    QSqlQuery q(con.Database());
    // Set before the query is prepared, so that Qt needn't keep rows already passed.
    q.setForwardOnly(true);
    // The columns are read below by position, 0 to 50, so a new one belongs at the end or the
    // numbers must be shifted. The first due date comes from a subquery because joining the two
    // receivables of an invoice would double its item rows.
    q.prepare(QStringLiteral(
        "select sn.NUMERONS, sn.DATAEMISSAONS, sn.VISTAPRAZO, sn.VALORBRUTO, sn.CANCELADANS, sn.OBSERVNOTA, sn.VALORISS, "
        "sn.BASEISS, sn.BASEINSS, sn.VALORINSS, sn.BASEIRRF, sn.VALORIRRF, sn.BASEPIS, sn.VALORPIS, sn.BASECOFINS, "
        "sn.VALORCOFINS, sn.BASECSLL, sn.VALORCSLL, sn.BASEISSRETIDO, sn.ALIQISSRETIDO, sn.VALORISSRETIDO, "
        "cl.CODIGOCLIENTE, cl.NOMEFANTASIACLIENTE, cl.TIPOINSCR, cl.INSCRFEDERAL, cl.RAZAOSOCIALCLIENTE, cl.ENDERECOCLIENTE, "
        "cl.BAIRROENDERCLIENTE, cl.SIGLAESTADO, cl.CODIGOMUNIC, cl.CEPENDERCLIENTE, cl.DDDFONECLIENTE, cl.NUMEROFONECLIENTE, "
        "cl.PRODUTRURAL, cl.INSCRPROD, cl.INSCRESTAD, cfg.ALIQISS, cfg.ALIQINSS, cfg.ALIQIRRF, cfg.ALIQPIS, cfg.ALIQCOFINS, "
        "cfg.ALIQCSLL, mu.NOMEMUNIC, mu.CODIGOESTAD, se.CODIGOSERVICOESCRIT, se.DESCRSERVICOESCRIT, se.UNIDSERVICOESCRIT, "
        "se.ISS, sni.QTDADESERVNOTAITEM, sni.VALORTOTALSERVNOTAITEM, "
        "(select min(cr.DATAVCTOCR) from CONTARECEBER cr where cr.CODIGOESCRIT = sn.CODIGOESCRIT and cr.SERIENS = sn.SERIENS "
        "and cr.NUMERONS = sn.NUMERONS) "
        "from SERVICONOTA sn join SERVICONOTAITEM sni on sni.CODIGOESCRIT = sn.CODIGOESCRIT and sni.SERIENS = sn.SERIENS "
        "and sni.NUMERONS = sn.NUMERONS left join SERVICOESCRIT se on se.CODIGOSERVICOESCRIT = sni.CODIGOSERVICOESCRIT "
        "join CLIENTE cl on cl.CODIGOCLIENTE = sn.CODIGOCLIENTE join CFGESCRITORIO cfg on cfg.CODIGOESCRIT = sn.CODIGOESCRIT "
        "left join MUNICIPIO mu on mu.SIGLAESTADO = cl.SIGLAESTADO and mu.CODIGOMUNIC = cl.CODIGOMUNIC "
        "where sn.CODIGOESCRIT = ? and sn.SERIENS = ? and sn.DATAEMISSAONS between ? and ? and cl.CODIGOMUNIC is not null "
        "order by sn.SERIENS, sn.NUMERONS, sni.SEQSERVNOTAITEM"));
    for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
    if (!q.exec()) throw std::runtime_error("floor query failed");
    std::FILE* f[4];
    // Mode "wb" empties the files of the previous pass and keeps the line ends as written, which
    // the byte comparison needs.
    for (int i = 0; i < 4; ++i) f[i] = std::fopen(QFile::encodeName(pasta + u'/' + QLatin1String(kArquivos[i])).constData(), "wb");
    std::string l;
    // No invoice is expected to be numbered -1, so the first row opens a new invoice.
    long long ultima = -1;
    int seq = 0;
    // Zero fields ready made: z14 matches montante() with 14 and 2, and zImp is a whole tax group
    // of 13, 7 and 13 columns.
    const std::string z14 = "00000000000.00", zImp = "0000000000.0000.00000000000000.00";
    while (q.next()) {
        const long long numero = q.value(0).toLongLong();
        const QString inscr = q.value(24).toString();
        if (numero != ultima) {
            ultima = numero;
            seq = 0;
            // An invoice missing from a map counts as 0, since operator[] creates the entry. A
            // gross value of 1000 with a refund of 100 and a credit of 30 gives 930.
            const double contabil = q.value(3).toDouble() - ressarcimento[numero] + credito[numero];
            const bool cancelada = q.value(4).toString() == QLatin1String("1");
            // Nota.txt
            texto(l, inscr, 18);
            texto(l, q.value(28), 2);
            l += q.value(2).toInt() == 1 ? "5933" : "5934";
            zeros(l, q.value(29).toLongLong(), 6);
            zeros(l, numero, 6);
            zeros(l, numero, 6);
            l += "NF  ";
            l += "A  ";
            data(l, q.value(1).toDate());
            l += 'N';
            montante(l, contabil, 14, 2);
            l += "000.00";
            for (int i = 0; i < 4; ++i) l += z14;
            // When the ISS value is zero, its rate and base are written as zeros too, even if the
            // columns hold something. The other taxes follow the same rule.
            const bool iss = q.value(6).toDouble() != 0;
            montante(l, iss ? q.value(36).toDouble() : 0, 5, 2);
            montante(l, iss ? q.value(7).toDouble() : 0, 14, 2);
            montante(l, q.value(6).toDouble(), 14, 2);
            l.append(8, ' ');
            l += z14;
            l += z14;
            // INSS, IRRF, PIS, COFINS, CSLL: base, rate, value.
            const int base[] = {8, 10, 12, 14, 16}, aliq[] = {37, 38, 39, 40, 41};
            for (int i = 0; i < 5; ++i) {
                // The value column comes right after its base: for PIS (i = 2) the base is column
                // 12, the value 13 and the rate 39.
                const double valor = q.value(base[i] + 1).toDouble();
                montante(l, valor != 0 ? q.value(base[i]).toDouble() : 0, 13, 2);
                montante(l, valor != 0 ? q.value(aliq[i]).toDouble() : 0, 7, 4);
                montante(l, valor, 13, 2);
            }
            l += zImp;
            const double retido = q.value(20).toDouble();
            montante(l, retido != 0 ? q.value(18).toDouble() : 0, 13, 2);
            montante(l, retido != 0 ? q.value(19).toDouble() : 0, 7, 4);
            montante(l, retido, 13, 2);
            // Without a receivable the subquery gives null, and the issue date stands in for the
            // due date.
            data(l, q.isNull(50) ? q.value(1).toDate() : q.value(50).toDate());
            l += cancelada ? 'S' : 'N';
            // The office is of São José/SC: the observation starts with a mark.
            const bool local = q.value(28).toString() == QLatin1String("SC") && q.value(29).toInt() == 137;
            // Cancellation wins over the place. For a client of the office's own municipality, a
            // withheld ISS base above zero gives @S and otherwise @P; clients elsewhere get @F.
            const QString marca = cancelada ? QStringLiteral("@C")
                                  : local   ? (q.value(18).toDouble() > 0 ? QStringLiteral("@S") : QStringLiteral("@P"))
                                            : QStringLiteral("@F");
            // The mark takes 2 of the 50 columns, which leaves 48 for the observation.
            texto(l, marca + q.value(5).toString().left(48), 50);
            gravar(f[1], l);
            // Cliente.txt
            zeros(l, q.value(21).toLongLong(), 6);
            texto(l, q.value(22), 20);
            l += q.value(23).toInt() == 1 ? 'F' : 'J';
            texto(l, inscr, 18);
            texto(l, q.value(25), 50);
            texto(l, q.value(26), 50);
            texto(l, q.value(27), 30);
            texto(l, q.value(28), 2);
            zeros(l, q.value(43).toLongLong(), 6);
            texto(l, q.value(42), 30);
            QString cep;
            // Only the digits of the postal code count: "88101-000" fills the 8 columns as
            // "88101000".
            for (const QChar c : q.value(30).toString())
                if (c.isDigit()) cep += c;
            texto(l, cep, 8);
            texto(l, q.value(31).toString() + q.value(32).toString(), 15);
            const bool rural = q.value(33).toString() == QLatin1String("1");
            l += rural ? 'S' : 'N';
            texto(l, rural ? q.value(34) : q.value(35), 25);
            l.append(20, ' ');
            // Written once per invoice, without removing repeats: a client with three invoices
            // gets three lines.
            gravar(f[0], l);
            // Servico.txt
            if (!cancelada) {
                // Still inside the new-invoice block, so only the first item's service is written,
                // and none for a cancelled invoice. The code is aligned to the right: 7 becomes
                // nine blanks and a 7.
                texto(l, q.value(44).toString().rightJustified(10, u' '), 10);
                texto(l, q.value(45), 40);
                l.append(18, ' ');
                texto(l, q.value(46), 5);
                l += "000.00000.00000000000.00000000000.00010000000000000000000000.00";
                gravar(f[2], l);
            }
        }
        // NotaItem.txt
        const double total = q.value(49).toDouble();
        // Unlike the other three files, this one separates its fields with commas and quotes the
        // texts, though the fields keep fixed widths.
        l += '"';
        texto(l, inscr, 18);
        l += "\",\"";
        zeros(l, numero, 6);
        l += "\",\"NF  \",\"A  \",\"";
        texto(l, q.value(44).toString().rightJustified(10, u' '), 10);
        l += "\",0000.00,0000.00,";
        for (int i = 0; i < 4; ++i) l += z14 + ',';
        montante(l, q.value(48).toDouble(), 12, 5);
        l += ',';
        // The item number restarts with each invoice: 001, 002, 003.
        zeros(l, ++seq, 3);
        l += ',';
        montante(l, total, 14, 2);
        l += ',' + z14 + ",000000000.00,";
        montante(l, q.value(47).toString() == QLatin1String("1") ? q.value(36).toDouble() : 0, 5, 2);
        l += ',';
        montante(l, total, 14, 2);
        l += ",000";
        gravar(f[3], l);
    }
    // Closing flushes the buffered output, so the files are complete for conferir() and the
    // writing is part of the floor's time.
    for (std::FILE* a : f) std::fclose(a);
}

QByteArray ler(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("missing file " + caminho.toStdString());
    return f.readAll();
}

// Runs both once and compares their files.
void conferir()
{
    TnDMPowerParam* p = processo();
    p->LimparMsgLista();
    if (!p->ExecutarProcesso()) throw std::runtime_error("the export failed");
    piso(g_pastaPiso);
    long long bytes = 0;
    for (const char* a : kArquivos) {
        const QByteArray run = ler(g_pastaRun + u'/' + QLatin1String(a));
        const QByteArray chao = ler(g_pastaPiso + u'/' + QLatin1String(a));
        if (run != chao) {
            // Finds the first differing byte. If one file is the beginning of the other, the loop
            // stops at the shorter length.
            qsizetype i = 0;
            while (i < run.size() && i < chao.size() && run[i] == chao[i]) ++i;
            // The excerpts start at the multiple of 512 at or below the difference, so they
            // contain it: for byte 1300 they show bytes 1024 to 1623.
            throw std::runtime_error(std::string("the floor's ") + a + " differs from the run's at byte " + std::to_string(i)
                                     + ":\nrun:   " + run.mid(i - i % 512, 600).toStdString()
                                     + "\nfloor: " + chao.mid(i - i % 512, 600).toStdString());
        }
        bytes += run.size();
    }
    std::printf("export of %d invoices: %lld bytes, the floor's files equal to the run's\n", nbench::TamanhoAtual(), bytes);
}

void BM_ExportarArquivos(benchmark::State& state)
{
    // Fetched before the loop so that creating and configuring the process stays out of the
    // timings, even when conferir() was skipped and this is the first call.
    TnDMPowerParam* p = processo();
    for (auto _ : state) {
        p->LimparMsgLista();
        const auto t0 = nbench::Relogio::now();
        const bool ok = p->ExecutarProcesso();
        const double s = nbench::SegundosDesde(t0);
        if (!ok) state.SkipWithError("the export failed");
        g_tempoRun.Marcar(state, s);
    }
}

void BM_ConsultaEArquivos(benchmark::State& state)
{
    // The time covers the whole floor: both queries, the formatting, and opening and closing the
    // files.
    for (auto _ : state) g_tempoPiso.Marcar(state, nbench::Cronometrar([] { piso(g_pastaPiso); }));
}

// With manual time, the benchmark reports the seconds measured inside the loop, so the clearing of
// messages between runs isn't counted.
BENCHMARK(BM_ExportarArquivos)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_ConsultaEArquivos)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<int> tamanhos = nbench::Tamanhos({2000, 20000});
    // Interleaving mixes the repetitions of the two benchmarks, so a slow drift of the machine
    // doesn't fall on one side alone.
    const int rc = nbench::ExecutarEmBancoSqlite(
        argc, argv, {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=3"}, tamanhos,
        [&](const QString& pasta, int notas) {
            // Makes the next processo() call build a process for this size; the cached one was
            // configured with the earlier folder.
            g_processo = nullptr;
            nbench::CriarNotasFiscais(notas, true);
            // Clients 20, 40, 60 and so on lose their municipality, which exercises the rule that
            // leaves their invoices out; the floor does it with "CODIGOMUNIC is not null".
            nbench::Executar(QStringLiteral("update CLIENTE set CODIGOMUNIC = null where CODIGOCLIENTE % 20 = 0"));
            g_pastaRun = pasta + QStringLiteral("/run");
            g_pastaPiso = pasta + QStringLiteral("/piso");
            // Both folders must exist before conferir() runs, as fopen in piso() doesn't create
            // them.
            QDir().mkpath(g_pastaRun);
            QDir().mkpath(g_pastaPiso);
            // Setting the variable to anything, even an empty value, skips the comparison.
            if (!qEnvironmentVariableIsSet("TARVO_BENCH_SEM_CONFERIR")) conferir();
        });
    if (rc != 0) return rc;
    nbench::ImprimirRazoes("fiscal export files", "invoices", "run", g_tempoRun,
                           "one forward-only query of the same rows with the first due date, the item totals by type, "
                           "the same bytes formatted by hand into the same four files",
                           g_tempoPiso, tamanhos);
    return 0;
}

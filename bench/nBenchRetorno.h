#pragma once
// Shared by the bank return benchmarks: a CNAB 400 return of N detail lines,
// each paying one open receivable of one office and cash account (SQLite file
// database, made anew for each size), read and posted by the return layout
// run by the return manager, timed beside its floor at two sizes a factor of
// ten apart. Per size each side runs once untimed before its timed runs (both
// timed warm); the benchmark prints the medians, their ratio and the
// process's peak resident memory so far.
//
// The floor is the least a correct posting does, written by hand: the open
// receivables of the cash account read once into a hash by our-number (with
// each one's last receipt sequence), the file read line by line and the
// fields the layout reads cut and converted, and per line, through three
// statements prepared once and inside one transaction, the INSERT of the
// receipt (every column the posting writes, its next sequence), the INSERT
// of its bank line and the UPDATE of that receivable's status by its key.
//
// Flags (before the benchmark library's own):
//   (none)         sizes 10,000 and 100,000 lines (short enough for a CI run)
//   --grande       sizes 100,000 and 1,000,000 lines
//                  (a layout may take smaller ones: TnLeiaute::Tamanhos)
//   --linhas=N     N lines only (e.g. under GNU time -v, one size per process)
#include "registration/nProjeto.h"
#include "nBenchBanco.h"
#include "nBenchMedida.h"

#include "remessa/nRemessaDados.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace nbench::retorno {

// What the floor takes from a detail line: the our-number as the layout
// matches it, and the amounts of the receipt.
struct TnLinhaPiso {
    qint64 NossoNumero = 0;
    QDate Data;
    QString Valor, Multa, Juro, Desconto, Tarifa;  // "123.45"
};

// One return layout under benchmark.
struct TnLeiaute {
    const char* Nome = "";  // in the printed lines: "Sicredi"
    int CaixaConta = 7;
    // Rows of the database beside the receivables: office, cash account, ...
    std::function<void()> CriarCadastros;
    // The receivables of a file of `linhas` lines (the benchmark's own
    // inserts, in the open transaction).
    std::function<void(int linhas)> CriarContas;
    // The file's lines, header first and trailer last, written one by one.
    std::function<void(int linhas, const std::function<void(const QString&)>& escrever)> Linhas;
    // The floor's cut of a detail line; false: not a detail.
    std::function<bool(const QByteArray& linha, TnLinhaPiso& l)> Cortar;
    // The layout itself.
    std::function<std::unique_ptr<TnDestinoRem>()> Destino;
    // The sizes of the CI run and of --grande: a layout whose our-numbers
    // cannot give every line a number of its own takes smaller ones.
    std::vector<int> Tamanhos{10000, 100000};
    std::vector<int> TamanhosGrandes{100000, 1000000};
};

// An amount of `n` digits with two implied decimals as "123.45".
inline QString ValorTexto(const QByteArray& linha, int inicio, int n)
{
    const QByteArray d = linha.mid(inicio - 1, n).trimmed();
    const qint64 v = d.toLongLong();
    return QStringLiteral("%1.%2").arg(v / 100).arg(v % 100, 2, 10, QLatin1Char('0'));
}

// A DDMMAA date at `inicio`.
inline QDate DataDDMMAA(const QByteArray& linha, int inicio)
{
    const QByteArray d = linha.mid(inicio - 1, 6);
    return QDate(2000 + d.mid(4, 2).toInt(), d.mid(2, 2).toInt(), d.left(2).toInt());
}

// The record sequence of a line (six digits: past 999,999 it starts
// again), and the record count of the trailer (left blank when six digits
// cannot hold it).
inline QString Sequencia(int n) { return QString::number(n % 1000000).rightJustified(6, u'0'); }
inline QString QuantidadeRegistros(int n) { return n <= 999999 ? QString::number(n).rightJustified(6, u'0') : QString(); }

inline long PicoMemoriaKiB()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

class TnBenchRetorno {
public:
    explicit TnBenchRetorno(TnLeiaute leiaute) : m_leiaute(std::move(leiaute)) {}

    // Takes this program's flags out of argv; the rest goes to the
    // benchmark library.
    void LerArgumentos(int& argc, char** argv)
    {
        int saida = 1;
        std::vector<int> linhas;
        bool grande = false;
        for (int i = 1; i < argc; ++i) {
            if (std::strcmp(argv[i], "--grande") == 0) {
                grande = true;
            } else if (std::strncmp(argv[i], "--linhas=", 9) == 0) {
                linhas.push_back(std::atoi(argv[i] + 9));
            } else {
                argv[saida++] = argv[i];
            }
        }
        argc = saida;
        if (const int n = qEnvironmentVariableIntValue("TARVO_BENCH_LINHAS"); n > 0 && linhas.empty()) linhas.push_back(n);
        if (linhas.empty()) linhas = grande ? m_leiaute.TamanhosGrandes : m_leiaute.Tamanhos;
        m_tamanhos = linhas;
    }

    int Executar(int argc, char** argv)
    {
        LerArgumentos(argc, argv);
        TnArgumentos args(argc, argv, {"--benchmark_repetitions=3", "--benchmark_enable_random_interleaving=true"});
        benchmark::Initialize(args.Argc(), args.Argv());
        if (benchmark::ReportUnrecognizedArguments(*args.Argc(), args.Argv())) return 1;
        SetRecursoBiblioteca(QStringLiteral("TarvoPkPer"), false);
        // One size at a time (the data are made once per size, before its
        // first run), the runs of the posting and of the floor interleaved,
        // so that both meet the same load of a shared machine.
        try {
            for (int n : m_tamanhos) {
                benchmark::ClearRegisteredBenchmarks();
                const std::string sufixo = std::to_string(n);
                benchmark::RegisterBenchmark(("BM_LerEPostarRetorno/" + sufixo).c_str(), [this, n](benchmark::State& s) {
                    Postar(s, n);
                })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
                benchmark::RegisterBenchmark(("BM_Piso/" + sufixo).c_str(), [this, n](benchmark::State& s) {
                    Piso(s, n);
                })->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
                // A reporter of its own each time: the library's default one
                // does not survive a second run in the same program.
                benchmark::ConsoleReporter relator(benchmark::ConsoleReporter::OO_None);
                benchmark::RunSpecifiedBenchmarks(&relator);
            }
            Fechar();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s\n", e.what());
            return 1;
        }
        benchmark::Shutdown();
        std::printf("Floor: the open receivables of the cash account read once into a hash by our-number (with their "
                    "last receipt sequence), the file read line by line with the fields the layout reads cut and "
                    "converted, and per line one INSERT of the receipt (every column the posting writes, its next "
                    "sequence), one INSERT of its bank line and one UPDATE of the receivable's status by its key, by statements prepared once, in "
                    "one transaction.\n");
        std::vector<double> razoes;
        for (int n : m_tamanhos) {
            const Medidas& m = m_medidas[n];
            const QByteArray titulo = QStringLiteral("%1 return of %2 lines").arg(QString::fromLatin1(m_leiaute.Nome)).arg(n).toUtf8();
            razoes.push_back(ImprimirRazao(titulo.constData(), "read and posted", m.postar, "floor", m.piso));
            std::printf("%s: peak resident memory after it %ld KiB\n", titulo.constData(), m.picoKiB);
        }
        if (razoes.size() >= 2 && razoes.front() > 0 && razoes.back() > 0)
            std::printf("%s return: ratio at %d lines over ratio at %d: %.2f\n", m_leiaute.Nome, m_tamanhos.back(),
                        m_tamanhos.front(), razoes.back() / razoes.front());
        return m_falhou ? 1 : 0;
    }

private:
    struct Medidas {
        TnTempos postar, piso;
        long picoKiB = 0;
    };

    void Preparar(int n)
    {
        if (n == m_atual) return;
        Fechar();
        m_pasta = std::make_unique<QTemporaryDir>();
        if (!m_pasta->isValid()) throw std::runtime_error("no temporary folder");
        nDMConexao().Conectar(QStringLiteral("sqlite:") + m_pasta->filePath(QStringLiteral("bench.db")));
        nDMConexao().AtualizarSchema();
        auto& con = nDMConexao();
        con.StartTransaction();
        m_leiaute.CriarCadastros();
        m_leiaute.CriarContas(n);
        con.Commit();
        nDMConexao().Executar(QStringLiteral("analyze"));
        m_arquivo = m_pasta->filePath(QStringLiteral("retorno.ret"));
        QFile f(m_arquivo);
        if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("return file not created");
        QByteArray b;
        m_leiaute.Linhas(n, [&](const QString& linha) {
            b += linha.toLatin1();
            b += "\r\n";
            if (b.size() >= (1 << 20)) {
                f.write(b);
                b.clear();
            }
        });
        f.write(b);
        m_atual = n;
    }

    void Fechar()
    {
        if (m_atual == 0) return;
        DestruirTodosDM();
        nDMConexao().Desconectar();
        m_pasta.reset();
        m_atual = 0;
    }

    // The receipts of the last run removed and the receivables it settled
    // opened again (not timed).
    void Reabrir()
    {
        auto& con = nDMConexao();
        con.StartTransaction();
        // The bench's own reset, run plainly: through Executar every deleted
        // receipt's key would be held for the reference check at commit, and
        // the process's peak memory would grow with the file for a step that
        // is not the posting.
        QSqlQuery limpar(con.Database());
        if (!limpar.exec(QStringLiteral("delete from CONTARECEBIDA")) || !limpar.exec(QStringLiteral("delete from LINHARETORNO")))
            throw std::runtime_error("the receipts of the last run could not be deleted");
        con.Executar(QStringLiteral("update CONTARECEBER set STATUSCR = 1 where STATUSCR <> 1 and CODIGOCLIENTE = 10"));
        con.Commit();
    }

    void Conferir(benchmark::State& state, int n)
    {
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select count(*), count(distinct NUMERODCTOCR) from CONTARECEBIDA"));
        if (!q.next() || q.value(0).toInt() != n || q.value(1).toInt() != n) {
            state.SkipWithError("not every line was posted once");
            m_falhou = true;
        }
    }

    // The first run of a side at a size pays what later runs find ready
    // (the pages of the new database, the process's fresh memory, the data
    // modules made once): each side runs once untimed before its timed runs,
    // so that both are timed warm.
    template <class F>
    void Aquecer(std::set<int>& aquecidos, int n, F&& rodar)
    {
        if (!aquecidos.insert(n).second) return;
        Reabrir();
        rodar();
    }

    void Postar(benchmark::State& state, int n)
    {
        Preparar(n);
        Aquecer(m_postarAquecido, n, [this] { PostarUmaVez(); });
        for (auto _ : state) {
            Reabrir();
            const auto t0 = Relogio::now();
            PostarUmaVez();
            m_medidas[n].postar.Marcar(state, SegundosDesde(t0));
            Conferir(state, n);
        }
        m_medidas[n].picoKiB = PicoMemoriaKiB();
    }

    void Piso(benchmark::State& state, int n)
    {
        Preparar(n);
        Aquecer(m_pisoAquecido, n, [this] {
            if (!PisoUmaVez()) throw std::runtime_error("a statement of the floor failed");
        });
        for (auto _ : state) {
            Reabrir();
            const auto t0 = Relogio::now();
            const bool ok = PisoUmaVez();
            m_medidas[n].piso.Marcar(state, SegundosDesde(t0));
            if (!ok) state.SkipWithError("a statement of the floor failed");
            Conferir(state, n);
        }
    }

    // The return read and posted by its layout, run by the return manager.
    void PostarUmaVez()
    {
        std::unique_ptr<TnDestinoRem> destino = m_leiaute.Destino();
        TnGerenteRetorno g;
        g.SetParametros({{QStringLiteral("pCodigoEscrit"), QStringLiteral("1")},
                         {QStringLiteral("pCaminhoArquivo"), m_arquivo}});
        g.SetDestino(destino.get());
        g.Executar();
    }

    // The floor; false when a statement failed or a line found no open
    // receivable.
    bool PisoUmaVez()
    {
        auto& con = nDMConexao();
        con.StartTransaction();
        // The open receivables of the cash account, read once: by our-number,
        // the key and the last receipt sequence.
        struct Conta {
            int escrit = 0;
            QString documento;
            int seq = 0;
        };
        QHash<qint64, Conta> abertas;
        {
            QSqlQuery q(con.Database());
            q.setForwardOnly(true);
            q.prepare(QStringLiteral(
                "select cr.NOSSONUMERO, cr.CODIGOESCRIT, cr.NUMERODCTOCR, coalesce((select max(r.SEQCR) from "
                "CONTARECEBIDA r where r.CODIGOESCRIT = cr.CODIGOESCRIT and r.NUMERODCTOCR = cr.NUMERODCTOCR), 0) "
                "from CONTARECEBER cr where cr.CODIGOCAIXACONTA = ? and cr.STATUSCR = 1"));
            q.addBindValue(m_leiaute.CaixaConta);
            if (!q.exec()) throw std::runtime_error("the floor's read of the receivables failed");
            while (q.next())
                abertas.insert(q.value(0).toLongLong(), Conta{q.value(1).toInt(), q.value(2).toString(), q.value(3).toInt()});
        }
        QSqlQuery ins(con.Database());
        ins.setForwardOnly(true);
        // Every column the posting writes, each value bound as it does.
        ins.prepare(QStringLiteral(
            "insert into CONTARECEBIDA (CODIGOESCRIT, NUMERODCTOCR, SEQCR, CODIGOCAIXACONTA, DATARCTOCR, VALORRCTOCR, "
            "MULTARCTOCR, JURORCTOCR, DESCONTORCTOCR, VALORTARIFA, OBSERVRCTO, CODIGOCAIXAPLANOCR, "
            "CODIGOCAIXAPLANOCRMULTA, CODIGOCAIXAPLANOCRJURO, CODIGOCAIXAPLANOCRDCTO, CODIGOCAIXAPLANOTARIFA, "
            "VALORDEVOLVER, CODIGOSERVICOESCRITDEV, DATADEVVALOR, CHAVERELACCAIXA, CODIGOUSUARIO, DATAHORALCTO, "
            "ORIGEMDADO) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        // The bank line beside each receipt, every column the posting writes.
        QSqlQuery lin(con.Database());
        lin.setForwardOnly(true);
        lin.prepare(QStringLiteral(
            "insert into LINHARETORNO (CODIGOESCRIT, NUMERODCTOCR, SEQCR, CODIGOCAIXACONTA, LEIAUTE, NOSSONUMERO, "
            "OCORRENCIA, DATAPAGAMENTO, VALORPAGO, VALORTARIFA, ORDEMLINHA) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        QSqlQuery upd(con.Database());
        upd.setForwardOnly(true);
        upd.prepare(QStringLiteral("update CONTARECEBER set STATUSCR = 3 where CODIGOESCRIT = ? and NUMERODCTOCR = ?"));
        const QDateTime agora = QDateTime::currentDateTime();
        QFile f(m_arquivo);
        if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("return file not opened");
        TnLinhaPiso l;
        bool ok = true;
        while (!f.atEnd()) {
            const QByteArray linha = f.readLine();
            if (!m_leiaute.Cortar(linha, l)) continue;
            const auto it = abertas.find(l.NossoNumero);
            if (it == abertas.end()) {
                ok = false;
                continue;
            }
            Conta& c = *it;
            const QVariant nulo;
            const QVariant valores[] = {c.escrit, c.documento, ++c.seq, m_leiaute.CaixaConta, l.Data, l.Valor,
                                        l.Multa, l.Juro, l.Desconto, l.Tarifa, nulo, nulo, nulo, nulo, nulo, nulo,
                                        QStringLiteral("0.00"), nulo, nulo, nulo, 1, agora, 3};
            for (int i = 0; i < int(std::size(valores)); ++i) ins.bindValue(i, valores[i]);
            const QVariant linhaBanco[] = {c.escrit, c.documento, c.seq, m_leiaute.CaixaConta, 7, l.NossoNumero,
                                           QStringLiteral("06"), l.Data, l.Valor, l.Tarifa, 1};
            for (int i = 0; i < int(std::size(linhaBanco)); ++i) lin.bindValue(i, linhaBanco[i]);
            upd.bindValue(0, c.escrit);
            upd.bindValue(1, c.documento);
            ok = ins.exec() && lin.exec() && upd.exec() && ok;
            // Settled: a second line of the number finds it no more.
            abertas.erase(it);
        }
        con.Commit();
        return ok;
    }

    TnLeiaute m_leiaute;
    std::vector<int> m_tamanhos;
    std::map<int, Medidas> m_medidas;
    std::set<int> m_postarAquecido, m_pisoAquecido;
    std::unique_ptr<QTemporaryDir> m_pasta;
    QString m_arquivo;
    int m_atual = 0;
    bool m_falhou = false;
};

// The office, its settings, the client, and a cash account of bank `banco`.
inline void CriarCadastrosComuns(int caixaConta, int banco, int agencia, qint64 conta, const char* descricao)
{
    auto& con = nDMConexao();
    con.Executar(QStringLiteral("insert into ESCRITORIO (CODIGOESCRIT, NOMEESCRIT, DATAINICIALFATUSU, DATAFINALFATUSU) "
                                "values (1, 'Escritório', ?, ?)"),
                 {QDate(2024, 1, 1), QDate(2024, 12, 31)});
    con.Executar(QStringLiteral("insert into CFGESCRITORIO (CODIGOESCRIT, USALEITRANSPARENCIA, USAALIQUOTAPADRAOTRANSP, "
                                "CODIGOHISTCRED, CODIGOHISTCONTCRED, INTEGRARRCTOCAIXA) values (1, '0', '0', 1, 1, '0')"));
    con.Executar(QStringLiteral("insert into PESSOAFINANCEIRO (CODIGOPESSOAFIN, NOME) values (1, 'Escritório')"));
    con.Executar(QStringLiteral("insert into CLIENTE (CODIGOCLIENTE, RAZAOSOCIALCLIENTE) values (10, 'Cliente')"));
    con.Executar(QStringLiteral("insert into CLIENTE (CODIGOCLIENTE, RAZAOSOCIALCLIENTE) values (11, 'Cliente antigo')"));
    con.Executar(QStringLiteral("insert into CAIXACONTA (CODIGOCAIXACONTA, DESCRCAIXACONTA, CODIGOBANCO, NUMEROAGENCIA, "
                                "NUMEROCONTA, TAXAMULTACONTA, TAXAJUROCONTA, TARIFABANCARIA, NUMEROCONVENIO, CODIGOCEDENTE) "
                                "values (?, ?, ?, ?, ?, 0, 0, 0, '1', '12345')"),
                 {caixaConta, QString::fromUtf8(descricao), banco, agencia, conta});
}

// Receivables of 100.00, document and our-number given per row: client 10
// open (the ones the file pays), client 11 settled (an earlier holder of a
// number the bank gives again).
class TnInserirContas {
public:
    explicit TnInserirContas(int caixaConta) : m_caixaConta(caixaConta), m_q(nDMConexao().Database())
    {
        m_q.prepare(QStringLiteral(
            "insert into CONTARECEBER (CODIGOESCRIT, NUMERODCTOCR, CODIGOCLIENTE, DATAEMISSAOCR, DATAVCTOCR, VALORCR, "
            "STATUSCR, CODIGOCAIXACONTA, NOSSONUMERO, CODIGOUSUARIO, DATAHORALCTO, ORIGEMDADO) "
            "values (1, ?, ?, ?, ?, '100.00', ?, ?, ?, 1, ?, 2)"));
    }
    void Inserir(const QString& documento, qint64 nossoNumero, bool aberta)
    {
        m_q.bindValue(0, documento);
        m_q.bindValue(1, aberta ? 10 : 11);
        m_q.bindValue(2, aberta ? QDate(2024, 2, 1) : QDate(2023, 2, 1));
        m_q.bindValue(3, aberta ? QDate(2024, 3, 1) : QDate(2023, 3, 1));
        m_q.bindValue(4, aberta ? 1 : 3);
        m_q.bindValue(5, m_caixaConta);
        m_q.bindValue(6, nossoNumero);
        m_q.bindValue(7, QDateTime(QDate(2024, 1, 1), QTime(8, 0)));
        if (!m_q.exec()) throw std::runtime_error("insert of a receivable failed");
    }

private:
    int m_caixaConta;
    QSqlQuery m_q;
};

} // namespace nbench::retorno

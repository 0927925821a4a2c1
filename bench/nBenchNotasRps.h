#pragma once
// Shared by the benchmarks of an RPS lot run: the invoices of one office in
// an SQLite file database, the run's parameters, the floor (the range's
// rows read by three plain forward-only queries and a file of the lot's
// bytes written: the run writes nothing to the database) and the program
// around them, at two sizes.
#include "nBenchComum.h"
#include "nBenchMedida.h"

#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include "xml/nValidadorXsd.h"
#include <QFileInfo>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <functional>
#include <vector>
#include <stdexcept>

namespace nbench_rps {

inline nbench::TnTemposPorTamanho g_tempoRun, g_tempoPiso;
inline QString g_pasta;
inline QByteArray g_bytesLote;
inline int g_notas = 0;
// The process's peak resident memory when the first run's lot was gathered,
// before the harness read a lot file (the floor's bytes, which it then
// holds): with one iteration, the run's own peak.
inline long g_picoAntesDoLote = 0;
inline void MarcarPicoAntesDoLote()
{
    if (g_picoAntesDoLote == 0) g_picoAntesDoLote = nbench::StatusKiB("VmHWM:");
}
// The process's peak resident memory during the floor's first repetition,
// counted from what the process held when it began (a lot run made for its
// bytes gave back what it freed first).
inline long g_picoPiso = 0;
inline void ReiniciarPico()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

inline void Executar(const QString& sql, const QVariantList& valores = {}) { nDMConexao().Executar(sql, valores); }

// Office 1 (establishment, settings, one service, 50 clients with their
// contracts; `escritorio` inserts the ESCRITORIO row and what it names) and
// `notas` invoices of series A, each of `itens` items of service 10
// (municipal code 1701) summing 1000, with its complement.
inline void CriarNotas(int notas, int itens, const std::function<void()>& escritorio)
{
    g_notas = notas;
    auto& con = nDMConexao();
    con.StartTransaction();
    Executar(QStringLiteral("insert into PAIS (CODIGOPAIS, NOMEPAIS) values (1058, 'Brasil')"));
    Executar(QStringLiteral("insert into ESTADO (SIGLAESTADO, NOMEESTADO, CODIGOPAIS, ESTADOBRASIL, CODIGOIBGE) "
                            "values ('SC', 'Santa Catarina', 1058, '1', 42)"));
    Executar(QStringLiteral("insert into MUNICIPIO (SIGLAESTADO, CODIGOMUNIC, NOMEMUNIC, CODIGORAIS, CODIGOFEDERAL) "
                            "values ('SC', 10, 'Florianópolis', 8105, 4205407)"));
    Executar(QStringLiteral("insert into TIPOLOGRADOURO (CODIGOTIPOLOGRAD, DESCRTIPOLOGRAD) values (1, 'Rua')"));
    Executar(QStringLiteral("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, INSCRFEDERAL, INSCRMUNIC, "
                            "CODIGOTIPOLOGRAD, SIGLAESTADO, CODIGOMUNIC, CEPENDERESTAB) "
                            "values (1, 1, 'Contábil', '11.222.333/0001-81', '12345', 1, 'SC', 10, '88010-000')"));
    escritorio();
    Executar(QStringLiteral("insert into CFGESCRITORIO (CODIGOESCRIT, USALEITRANSPARENCIA, USAALIQUOTAPADRAOTRANSP, "
                            "CODIGOHISTCRED, CODIGOHISTCONTCRED, VALORMINIMOINSS, DETALHASERVICOSNF, NUMEROLOTE) "
                            "values (1, '0', '0', 1, 1, 0, 1, 0)"));
    Executar(QStringLiteral("insert into SERVICOESCRIT (CODIGOSERVICOESCRIT, DESCRSERVICOESCRIT, VALORSERVICOESCRIT, "
                            "TIPOSERVICO, PIS, COFINS, CSLL, HONORARIOSALARIO, FORMAQTDADE) "
                            "values (10, 'CONSULTORIA', 0, 1, '1', '1', '1', '0', 1)"));
    for (int c = 0; c < 50; ++c) {
        Executar(QStringLiteral("insert into CLIENTE (CODIGOCLIENTE, RAZAOSOCIALCLIENTE, INSCRFEDERAL, TIPOINSCR, "
                                "SIGLAESTADO, CODIGOMUNIC, LOGRADCLIENTE, ENDERECOCLIENTE, NUMENDERCLIENTE, "
                                "BAIRROENDERCLIENTE, CEPENDERCLIENTE, EMAILCLIENTE) "
                                "values (?, ?, '11.444.777/0001-61', 2, 'SC', 10, 'AV', 'Beira-Mar', '100', 'Centro', "
                                "'88015-200', 'cobrança@cliente.com.br')"),
                 {100 + c, QStringLiteral("Cliente Ação %1 Ltda").arg(c)});
        Executar(QStringLiteral("insert into SERVICOCONTRATO (CODIGOESCRIT, CODIGOCLIENTE, IRRF, PIS, COFINS, CSLL, INSS, "
                                "HONORARIOBALANCO, CODIGOCAIXACONTA, VENCIMENTOFIXOVAR, VCTOSABDOMFER) "
                                "values (1, ?, '1', '1', '1', '1', '1', '0', 1, 0, 0)"),
                 {100 + c});
    }
    QSqlQuery nota(con.Database()), item(con.Database()), complem(con.Database());
    nota.prepare(QStringLiteral(
        "insert into SERVICONOTA (CODIGOESCRIT, SERIENS, NUMERONS, CODIGOCLIENTE, DATAEMISSAONS, DATABASENS, VISTAPRAZO, "
        "VALORBRUTO, VALORSERVICO, VALORBONIF, VALORLIQUIDO, CANCELADANS, IMPRESSANS, CODIGOUSUARIO, DATAHORALCTO, "
        "ORIGEMDADO, BASEIRRF, BASECSLL, BASEPIS, BASECOFINS, BASEISS, BASEINSS, BASEISSRETIDO, VALORIRRF, VALORCSLL, "
        "VALORPIS, VALORCOFINS, VALORISS, VALORINSS, VALORISSRETIDO, ALIQIRRF, ALIQCSLL, ALIQPIS, ALIQCOFINS, ALIQISS, "
        "ALIQINSS, ALIQISSRETIDO) values (1, 'A', ?, ?, ?, ?, 1, 1000, 1000, 0, 938.5, '0', '0', 5, ?, 1, "
        "1000, 1000, 1000, 1000, 1000, 1000, 0, 15, 10, 6.5, 30, 50, 0, 0, 1.5, 1, 0.65, 3, 5, 0, 0)"));
    item.prepare(QStringLiteral(
        "insert into SERVICONOTAITEM (CODIGOESCRIT, SERIENS, NUMERONS, SEQSERVNOTAITEM, CODIGOSERVICOESCRIT, "
        "QTDADESERVNOTAITEM, VALORUNITSERVNOTAITEM, VALORTOTALSERVNOTAITEM, CODIGOMUNICIPAL) "
        "values (1, 'A', ?, ?, 10, 1, ?, ?, '1701')"));
    complem.prepare(QStringLiteral(
        "insert into SERVICONOTACOMPLEM (CODIGOESCRIT, SERIENS, NUMERONS, RPSSUBSTITUIDO, INTERMSERVICO, "
        "TIPOINSCRINTERMEDIARIO, CONSTRUCAOCIVIL, NATUREZAOPERACAO, SIGLAESTADOLOCALTRIB, CODIGOMUNICLOCALTRIB, "
        "SIGLAESTADOLOCALPREST, CODIGOMUNICLOCALPREST, OPTANTESIMPLESNACIONAL, INCENTIVADORCULTURAL, CODIGOCNAESERVICO, "
        "CODIGOTRIBMUNICSERVICO) values (1, 'A', ?, '0', '0', 1, '0', 1, 'SC', 10, 'SC', 10, '1', '0', '6920601', '0107')"));
    const QDateTime lancamento(QDate(2025, 1, 5), QTime(8, 0));
    const QString valorItem = QString::number(1000.0 / itens, 'f', 2);
    for (int n = 1; n <= notas; ++n) {
        nota.bindValue(0, n);
        nota.bindValue(1, 100 + n % 50);
        nota.bindValue(2, QDate(2025, 1, 5));
        nota.bindValue(3, QDate(2025, 1, 1));
        nota.bindValue(4, lancamento);
        complem.bindValue(0, n);
        for (QSqlQuery* q : {&nota, &complem})
            if (!q->exec()) throw std::runtime_error(("insert of an invoice failed: " + q->lastError().text()).toStdString());
        for (int seq = 1; seq <= itens; ++seq) {
            item.bindValue(0, n);
            item.bindValue(1, seq);
            item.bindValue(2, valorItem);
            item.bindValue(3, valorItem);
            if (!item.exec()) throw std::runtime_error(("insert of an item failed: " + item.lastError().text()).toStdString());
        }
    }
    con.Commit();
    Executar(QStringLiteral("analyze"));
}

// The run's parameters: office 1, series A, all the invoices, lot 1.
inline void Parametros(TnDMPowerParam& p)
{
    p.Param(QStringLiteral("pCodigoEscrit")).SetValue(QStringLiteral("1"));
    p.Param(QStringLiteral("pSerieNF")).SetValue(QStringLiteral("A"));
    p.Param(QStringLiteral("pNumNotaInicio")).SetValue(QStringLiteral("1"));
    p.Param(QStringLiteral("pNumNotaFinal")).SetValue(QString::number(g_notas));
    p.Param(QStringLiteral("pLote")).SetValue(QStringLiteral("1"));
    p.Param(QStringLiteral("pPath")).SetValue(g_pasta);
}

// After a timed run: keeps the first lot file the run wrote at `caminho` as
// the floor's bytes and checks it holds one `marcador` per invoice; a later
// one must be as long; removes it.
// What is wrong with the lot (null when nothing is); `semArquivo` is set
// when the run wrote no file.
inline const char* GuardarLote(const QString& caminho, const char* marcador, bool& semArquivo)
{
    MarcarPicoAntesDoLote();
    semArquivo = caminho.isEmpty();
    if (semArquivo) return "no lot file";
    const char* erro = nullptr;
    if (g_bytesLote.isEmpty()) {
        QFile f(caminho);
        if (f.open(QIODevice::ReadOnly)) g_bytesLote = f.readAll();
        f.close();
        if (marcador && g_bytesLote.count(marcador) != g_notas) erro = "RPS missing";
    } else if (QFileInfo(caminho).size() != g_bytesLote.size()) {
        // The same range gives the same bytes: the later lots are only
        // measured, so that reading them does not stand between the runs.
        erro = "a lot of another size";
    }
    QFile::remove(caminho);
    return erro;
}

// The same for a benchmark: false, with the state told, when the run wrote
// no file.
inline bool RecolherLote(benchmark::State& state, const QString& caminho, const char* marcador)
{
    bool semArquivo = false;
    if (const char* erro = GuardarLote(caminho, marcador, semArquivo)) state.SkipWithError(erro);
    return !semArquivo;
}

// One run of the lot, each program's own: its seconds and the file it
// wrote, or why it could not run.
struct TnLoteExecutado {
    double Segundos = 0;
    QString Arquivo;
    const char* Erro = nullptr;
};
inline TnLoteExecutado (*g_umLote)() = nullptr;
// What the lot holds once per RPS (null: the program's run counts them).
inline const char* g_marcadorRps = nullptr;

// One run of a text lot of the generator class `T` registered as `classe`,
// the office's lot number set back first: the lot is "Lote_RPS_1.txt". As
// the menu's dialog runs it: the office's system, read before, set on the
// generator.
template <class T>
TnLoteExecutado LoteDeTexto(const char* classe)
{
    auto* p = dynamic_cast<T*>(CriarDMNovo(QString::fromLatin1(classe)));
    if (!p) return {0, {}, "no generator of the class"};
    TnDMGuard guarda(p);
    {
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select SISTEMANFSE from ESCRITORIO where CODIGOESCRIT = 1"));
        if (!q.next()) return {0, {}, "no office"};
        p->SetSistemaNFSe(q.value(0).toInt());
    }
    Parametros(*p);
    Executar(QStringLiteral("update CFGESCRITORIO set NUMEROLOTE = 0"));
    const double s = nbench::Cronometrar([p] { p->Executar(); });
    return {s, QDir(g_pasta).filePath(QStringLiteral("Lote_RPS_1.txt"))};
}

// One run of the lot, its file kept as the floor's bytes; false, with the
// state told, when it could not run.
inline bool ExecutarERecolher(benchmark::State& state, double* segundos = nullptr)
{
    const TnLoteExecutado e = g_umLote();
    if (e.Erro) {
        state.SkipWithError(e.Erro);
        return false;
    }
    if (segundos) *segundos = e.Segundos;
    return RecolherLote(state, e.Arquivo, g_marcadorRps);
}

inline void BM_GerarLote(benchmark::State& state)
{
    for (auto _ : state) {
        double s = 0;
        if (!ExecutarERecolher(state, &s)) return;
        g_tempoRun.Marcar(state, s);
    }
}

// The floor: the range's rows read plainly, three forward-only queries with
// Qt SQL (the invoices with their clients' data, places and contracts; the
// complements with their places; the items with their services), every
// value of every row taken, and a file of the lot's bytes written.
inline const char* const kPisoNotas =
    "select N.SERIENS, N.NUMERONS, N.CODIGOCLIENTE, N.DATAEMISSAONS, N.DATABASENS, N.VISTAPRAZO, N.CANCELADANS, "
    "N.OBSERVNOTA, N.VALORBRUTO, N.VALORSERVICO, N.VALORBONIF, N.VALORLIQUIDO, N.BASEIRRF, N.BASECSLL, N.BASEPIS, "
    "N.BASECOFINS, N.BASEISS, N.BASEINSS, N.BASEISSRETIDO, N.VALORIRRF, N.VALORCSLL, N.VALORPIS, N.VALORCOFINS, "
    "N.VALORISS, N.VALORINSS, N.VALORISSRETIDO, N.ALIQIRRF, N.ALIQCSLL, N.ALIQPIS, N.ALIQCOFINS, N.ALIQISS, "
    "N.ALIQINSS, N.ALIQISSRETIDO, C.INSCRFEDERAL, C.TIPOINSCR, C.RAZAOSOCIALCLIENTE, C.NOMEFANTASIACLIENTE, "
    "C.EMAILCLIENTE, C.INSCRESTAD, C.DDDFONECLIENTE, C.NUMEROFONECLIENTE, C.SITUACAOCLIENTE, C.CEPENDERCLIENTE, "
    "C.ENDERECOCLIENTE, C.LOGRADCLIENTE, C.NUMENDERCLIENTE, C.COMPLENDERCLIENTE, C.BAIRROENDERCLIENTE, "
    "C.CODIGOMUNIC, C.SIGLAESTADO, C.DDDFAXCLIENTE, C.NUMEROFAXCLIENTE, M.NOMEMUNIC, M.CODIGORAIS, M.CODIGOESTAD, "
    "M.CODIGOFEDERAL, E.ESTADOBRASIL, E.CODIGOPAIS, SC.CFPS "
    "from SERVICONOTA N join CLIENTE C on C.CODIGOCLIENTE = N.CODIGOCLIENTE "
    "join MUNICIPIO M on M.SIGLAESTADO = C.SIGLAESTADO and M.CODIGOMUNIC = C.CODIGOMUNIC "
    "join ESTADO E on E.SIGLAESTADO = C.SIGLAESTADO "
    "join SERVICOCONTRATO SC on SC.CODIGOESCRIT = N.CODIGOESCRIT and SC.CODIGOCLIENTE = N.CODIGOCLIENTE "
    "where N.CODIGOESCRIT = 1 and N.SERIENS = 'A' and N.NUMERONS between ? and ? order by N.NUMERONS";
inline const char* const kPisoComplementos =
    "select P.SERIENS, P.NUMERONS, P.SIGLAESTADOLOCALPREST, P.CODIGOMUNICLOCALPREST, P.SIGLAESTADOLOCALTRIB, "
    "P.CODIGOMUNICLOCALTRIB, P.SITUACAOTRIBUTARIAIPM, P.NATUREZAOPERACAO, P.REGIMEESPECIALTRIBUTACAO, "
    "P.OPTANTESIMPLESNACIONAL, P.INCENTIVADORCULTURAL, P.NUMERORPSSUBSTITUIDO, P.SERIERPSSUBSTITUIDO, "
    "P.TIPORPSSUBSTITUIDO, P.CODIGOCNAESERVICO, P.CODIGOTRIBMUNICSERVICO, P.RAZAOSOCIALINTERMSERVICO, "
    "P.DOCUMENTOINTERMSERVICO, P.TIPOINSCRINTERMEDIARIO, P.INSCRICAOMUNICINTERMSERVICO, P.CODIGOOBRACONTRUCAOCIVIL, "
    "P.ARTCONTRUCAOCIVIL, P.RPSSUBSTITUIDO, P.INTERMSERVICO, P.CONSTRUCAOCIVIL, P.NUMEROPROCESSO, "
    "P.DATAPRESTACAOSERVICO, M.CODIGOFEDERAL, M.NOMEMUNIC, M.CODIGOESTAD, M.CODIGORAIS, T.CODIGORAIS "
    "from SERVICONOTACOMPLEM P "
    "left join MUNICIPIO M on M.SIGLAESTADO = P.SIGLAESTADOLOCALPREST and M.CODIGOMUNIC = P.CODIGOMUNICLOCALPREST "
    "left join MUNICIPIO T on T.SIGLAESTADO = P.SIGLAESTADOLOCALTRIB and T.CODIGOMUNIC = P.CODIGOMUNICLOCALTRIB "
    "where P.CODIGOESCRIT = 1 and P.SERIENS = 'A' and P.NUMERONS between ? and ? order by P.NUMERONS";
inline const char* const kPisoItens =
    "select I.NUMERONS, I.SEQSERVNOTAITEM, I.CODIGOSERVICOESCRIT, I.CODIGOMUNICIPAL, I.OBSSERVNOTAITEM, "
    "I.OBSERVLEITRANSP, I.QTDADESERVNOTAITEM, I.VALORUNITSERVNOTAITEM, I.VALORTOTALSERVNOTAITEM, "
    "I.CODIGOATIVFEDERAL, S.DESCRSERVICOESCRIT, S.TIPOSERVICO, S.UNIDSERVICOESCRIT, S.ALIQUOTALEITRANSP, "
    "S.USALEITRANSPARENCIA "
    "from SERVICONOTAITEM I join SERVICOESCRIT S on S.CODIGOSERVICOESCRIT = I.CODIGOSERVICOESCRIT "
    "where I.CODIGOESCRIT = 1 and I.SERIENS = 'A' and I.NUMERONS between ? and ? "
    "order by I.NUMERONS, I.SEQSERVNOTAITEM";

// Every value of every row of `sql` over the invoices 1 to g_notas; the
// number of values that are not null.
inline long long LerPiso(const char* sql)
{
    QSqlQuery q(nDMConexao().Database());
    q.setForwardOnly(true);
    if (!q.prepare(QString::fromLatin1(sql))) throw std::runtime_error(q.lastError().text().toStdString());
    q.addBindValue(1);
    q.addBindValue(g_notas);
    if (!q.exec()) throw std::runtime_error(q.lastError().text().toStdString());
    const int colunas = q.record().count();
    long long valores = 0;
    while (q.next())
        for (int c = 0; c < colunas; ++c) valores += !q.value(c).isNull();
    return valores;
}

// The published schema the floor validates the lot's bytes by once (the
// XML library's validation of the whole document); empty: none.
inline QString g_esquemaPiso;

// One run of the floor: its seconds.
inline double UmPiso()
{
    long long valores = 0;
    const double s = nbench::Cronometrar([&valores] {
        for (const char* sql : {kPisoNotas, kPisoComplementos, kPisoItens}) valores += LerPiso(sql);
        QFile f(QDir(g_pasta).filePath(QStringLiteral("piso.txt")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(g_bytesLote);
        if (!g_esquemaPiso.isEmpty()) valores += TnValidadorXsd::ValidarBytes(g_bytesLote, g_esquemaPiso).size();
    });
    benchmark::DoNotOptimize(valores);
    return s;
}

inline void BM_ConsultasEArquivo(benchmark::State& state)
{
    // The lot's bytes come from a run, which the interleaved repetitions
    // may not have made yet at this size.
    if (g_bytesLote.isEmpty() && !ExecutarERecolher(state)) return;
    const bool medirPico = g_picoPiso == 0;
    if (medirPico) ReiniciarPico();
    for (auto _ : state) g_tempoPiso.Marcar(state, UmPiso());
    if (medirPico) g_picoPiso = nbench::StatusKiB("VmHWM:");
}

// The run and the floor in turn, `pares` of each at the current size: each
// lot run followed by a floor run, then the other way round, so that a
// machine whose speed drifts slows both sides alike (the repetitions of the
// benchmarks, a second of one side at a time, can each fall in another
// phase of it). First one lot run for the floor's bytes and one floor run
// for its peak. False, with what went wrong told, when a lot could not run.
inline bool MedirAlternando(int pares)
{
    const auto lote = [](bool medir) {
        const TnLoteExecutado e = g_umLote();
        bool semArquivo = false;
        const char* erro = e.Erro ? e.Erro : GuardarLote(e.Arquivo, g_marcadorRps, semArquivo);
        if (erro) {
            std::fprintf(stderr, "%s\n", erro);
            return false;
        }
        if (medir) g_tempoRun.Somar(e.Segundos);
        return true;
    };
    if (!lote(false)) return false;
    const bool medirPico = g_picoPiso == 0;
    if (medirPico) ReiniciarPico();
    UmPiso();
    if (medirPico) g_picoPiso = nbench::StatusKiB("VmHWM:");
    for (int k = 0; k < pares; ++k) {
        if (k % 2 == 0 && !lote(true)) return false;
        g_tempoPiso.Somar(UmPiso());
        if (k % 2 == 1 && !lote(true)) return false;
    }
    return true;
}

// The program: at each size of `tamanhos` (invoices) a database in a
// folder of its own, the data (`dados(invoices)`), the benchmarks of
// `umLote` (whose lots hold `marcadorRps` once per RPS) and the floor (three
// repetitions, the run's and the floor's interleaved, unless the command line
// says otherwise); then the floor and the ratios under `titulo`. With
// TARVO_BENCH_ALTERNADO=N in the environment, N runs of each side in turn
// instead of the benchmarks (MedirAlternando).
inline int Principal(int argc, char** argv, std::vector<int> tamanhos, const std::function<void(int)>& dados,
                     const char* titulo, TnLoteExecutado (*umLote)(), const char* marcadorRps)
{
    g_umLote = umLote;
    g_marcadorRps = marcadorRps;
    benchmark::RegisterBenchmark("BM_GerarLote", BM_GerarLote)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0);
    benchmark::RegisterBenchmark("BM_ConsultasEArquivo", BM_ConsultasEArquivo)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(1.0);
    QApplication app(argc, argv);
    tamanhos = nbench::Tamanhos(tamanhos);
    // The run's and the floor's repetitions interleaved: a machine whose
    // speed drifts slows both alike.
    nbench::TnArgumentos args(argc, argv, {"--benchmark_repetitions=3", "--benchmark_enable_random_interleaving=true"});
    benchmark::Initialize(args.Argc(), args.Argv());
    if (benchmark::ReportUnrecognizedArguments(*args.Argc(), args.Argv())) return 1;
    QTemporaryDir pasta;
    if (!pasta.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    try {
        for (int n : tamanhos) {
            nbench::TamanhoAtual() = n;
            std::printf("== size %s\n", nbench::Milhares(n).c_str());
            g_pasta = pasta.filePath(QStringLiteral("t%1").arg(n));
            g_bytesLote.clear();
            QDir().mkpath(g_pasta);
            nDMConexao().Conectar(QStringLiteral("sqlite:") + g_pasta + QStringLiteral("/bench.db"));
            nDMConexao().AtualizarSchema();
            dados(n);
            // A reporter of its own each time: the library's default one does not
            // survive a second run in the same program.
            if (const int pares = qEnvironmentVariableIntValue("TARVO_BENCH_ALTERNADO"); pares > 0) {
                if (!MedirAlternando(pares)) return 1;
            } else {
                benchmark::ConsoleReporter relator;
                benchmark::RunSpecifiedBenchmarks(&relator);
            }
            DestruirTodosDM();
            nDMConexao().Desconectar();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    if (g_picoAntesDoLote > 0)
        std::printf("peak RSS of the first lot run, before the harness read a lot file: %ld KiB\n", g_picoAntesDoLote);
    if (g_picoPiso > 0) std::printf("peak RSS of the floor's first repetition: %ld KiB\n", g_picoPiso);
    nbench::ImprimirRazoes(titulo, "invoices", "RPS lot run", g_tempoRun,
                           g_esquemaPiso.isEmpty()
                               ? "the range's invoices (with their clients), complements and items read by three "
                                 "forward-only Qt SQL queries, every value taken, and a file of the lot's bytes written"
                               : "the range's invoices (with their clients), complements and items read by three "
                                 "forward-only Qt SQL queries, every value taken, a file of the lot's bytes written "
                                 "and the lot validated once by its published schema (libxml2)",
                           g_tempoPiso, tamanhos);
    return 0;
}

} // namespace nbench_rps

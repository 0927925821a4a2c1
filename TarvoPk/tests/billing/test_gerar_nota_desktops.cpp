// Two desktops running the invoice generation of one office and period at
// once (two programs, or two connections of this one in threads): one run
// holds the office from the reading of what it bills to its commit, and the
// other is refused at once naming the desktop that holds it, never with the
// database's own text; a fixed service that may be billed once a month is
// never billed twice. The office's lock never outlives the run that took
// it. A number proposed before another save took it moves the run past the
// greatest one.
#include "nTestes.h"
#include "ApoioTesteDesktops.h"
#include "billing/TarvoDPGerarNotaFiscal_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nTravaExecucao.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSysInfo>
#include <QThread>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using TDP = TTarvoDPGerarNotaFiscal;
using namespace std::chrono_literals;
namespace desktops = apoio_desktops;

// How long each run keeps its write open before the commit in the test of
// five months: the other desktop starts meanwhile.
constexpr auto kEscritaAberta = 2000ms;
constexpr int kClientesMuitos = 40;

// Office 1 bills `clientes` clients (10, 11 ...) a fixed service each month;
// `podeDuplicar` "1": billing one twice in a month is allowed, so two runs
// of one month may both write one after the other; "0": once a month.
void DadosFaturamento(int clientes = 2, const char* podeDuplicar = "1")
{
    InserirLinha(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", QStringLiteral("Escritório 1")}, {"SISTEMANFSE", 0}});
    InserirLinha(QStringLiteral("CFGESCRITORIO"), {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                                   {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"VALORMINIMOINSS", "0"},
                                                   {"DETALHASERVICOSNF", 1}});
    InserirLinha(QStringLiteral("SERVICOESCRIT"), {{"CODIGOSERVICOESCRIT", 1}, {"DESCRSERVICOESCRIT", QStringLiteral("Honorários")},
                                                   {"VALORSERVICOESCRIT", "0"}, {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"},
                                                   {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
    for (int cliente = 10; cliente < 10 + clientes; ++cliente) {
        InserirLinha(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", cliente}, {"RAZAOSOCIALCLIENTE", QStringLiteral("Cliente %1").arg(cliente)}});
        InserirLinha(QStringLiteral("SERVICOCONTRATO"), {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", cliente}, {"IRRF", "0"}, {"PIS", "0"},
                                                         {"COFINS", "0"}, {"CSLL", "0"}, {"INSS", "0"}, {"HONORARIOBALANCO", "0"},
                                                         {"CODIGOCAIXACONTA", 1}, {"DIAVCTO", 10}, {"VENCIMENTOFIXOVAR", 0},
                                                         {"VCTOSABDOMFER", 0}});
        InserirLinha(QStringLiteral("SERVICOFIXO"), {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", cliente}, {"CODIGOSERVICOESCRIT", 1},
                                                     {"COMPETINICIALVALID", QDate(2024, 1, 1)}, {"VALORSERVICOFIXO", "100.00"},
                                                     {"TEMPOREAJUSTE", 12}, {"PERIODOSERVICOFIXO", "1;2;3;4;5;6;7;8;9;10;11;12"},
                                                     {"PODEDUPLICARSN", podeDuplicar}, {"ORIGEMDADO", 1}});
    }
}

// The run of office 1, series A, for the month of `base`, on credit, from
// the number 1 (as a panel opened before any invoice proposes it).
TDP* Processo(const QDate& base)
{
    auto* dp = dynamic_cast<TDP*>(CriarDMNovo(QStringLiteral("TTarvoDPGerarNotaFiscal")));
    if (!dp) return nullptr;
    dp->ModoTeste = true;
    const auto p = [dp](const char* n, const QVariant& v) { dp->Param(QString::fromLatin1(n)).SetValue(v); };
    p("pGerarValorServicoFixo", "1");
    p("pGerarValoresServicoVariavel", "0");
    p("pHonorarioBalanco", "0");
    p("pDataBase", base);
    p("pDataEmissao", base);
    p("pCodigoEscrit", "1");
    p("pSerie", "A");
    p("pNumeroInicialNota", "1");
    p("pDesconsidDataVcto", "0");
    p("pFormaPgto", "2");
    return dp;
}

// Runs the process for the month of `base` on the connection current for
// the calling thread, its write kept open for `espera`: empty when it wrote
// `notas` invoices, else what it did and said.
QString Executar(TDP& dp, const QDate& base, std::chrono::milliseconds espera, int notas)
{
    dp.LimparMsgLista();
    dp.Param(QStringLiteral("pDataBase")).SetValue(base);
    dp.Param(QStringLiteral("pDataEmissao")).SetValue(base);
    dp.Param(QStringLiteral("pNumeroInicialNota")).SetValue(QStringLiteral("1"));
    dp.GancoContabilCaixa = [espera](TDP&, const std::vector<const TDP::TNota*>&) { std::this_thread::sleep_for(espera); };
    try {
        if (!dp.ExecutarProcesso()) return QStringLiteral("<abortado> ") + dp.MsgTree().TodosTextos().join(u' ');
        return dp.FQtdNotasInseridas == notas ? QString()
                                              : QStringLiteral("<%1 notas> ").arg(dp.FQtdNotasInseridas)
                                                    + dp.MsgTree().TodosTextos().join(u' ');
    } catch (const std::exception& e) {
        return nTextoErro(e);
    }
}

// The month of round `rodada` from `primeiro`: the 15th.
QDate MesDaRodada(const QDate& primeiro, int rodada) { return primeiro.addMonths(rodada); }

// What a copy of this program does (GerarNotaOutroPrograma): the variables
// of its work.
const char kPrimeiroMes[] = "TARVO_GERAR_NOTA_PRIMEIRO_MES";
const char kRodadasFilho[] = "TARVO_GERAR_NOTA_RODADAS";
const char kEsperaFilho[] = "TARVO_GERAR_NOTA_ESPERA_MS";
const char kNotasFilho[] = "TARVO_GERAR_NOTA_NOTAS";

// The file a copy of this program makes once its run holds the office
// (GerarNotaOutroPrograma.PrendeOEscritorioAteSerMorto), which then keeps
// it, its write open, until the copy is killed.
const char kMarcaTrava[] = "TARVO_GERAR_NOTA_MARCA_TRAVA";

// Whether `m` is the refusal of a run of office 1 while another desktop of
// this machine (a thread or a copy of this program, its user the tests'
// ADMIN) holds the office since `desde` or later.
bool RecusaNomeandoODetentor(const QString& m, const QDateTime& desde)
{
    static const QRegularExpression re(QStringLiteral(
        "^Outro desktop \\((.+), usuário ADMIN, desde (\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d)\\) está gerando as "
        "notas fiscais do escritório 1 neste momento: nenhuma nota foi gerada por esta execução\\. Aguarde o "
        "término da outra geração e execute novamente\\.$"));
    const QRegularExpressionMatch c = re.match(m);
    if (!c.hasMatch() || c.captured(1) != QSysInfo::machineHostName()) return false;
    const QDateTime quando = QDateTime::fromString(c.captured(2), QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return quando.isValid() && quando >= desde.addSecs(-1) && quando <= QDateTime::currentDateTime();
}

// The rounds of one work in two desktops: the copies of this program (on
// PostgreSQL and SQLite alike) or threads, each desktop with its own run;
// the texts of both desktops, round by round.
QList<QStringList> EmDesktops(bool programas, const QString& url, const QDate& primeiro, int rodadas,
                              std::chrono::milliseconds espera, int notas)
{
    if (programas) {
        const QString pasta = PastaTemporariaTestes() + QStringLiteral("/gerar_nota_") + QString::number(QDateTime::currentMSecsSinceEpoch());
        QDir().mkpath(pasta);
        return desktops::EmProgramas(QStringLiteral("GerarNotaOutroPrograma.*"), url, pasta, 2,
                                     {{QString::fromLatin1(kPrimeiroMes), primeiro.toString(Qt::ISODate)},
                                      {QString::fromLatin1(kRodadasFilho), QString::number(rodadas)},
                                      {QString::fromLatin1(kEsperaFilho), QString::number(espera.count())},
                                      {QString::fromLatin1(kNotasFilho), QString::number(notas)}});
    }
    // Created here: the class registry is the main thread's.
    TnDMGuard a(Processo(primeiro)), b(Processo(primeiro));
    TDP* dps[] = {dynamic_cast<TDP*>(a.get()), dynamic_cast<TDP*>(b.get())};
    return desktops::EmConexoes(url, 2, rodadas, [&](int desktop, int rodada) {
        return Executar(*dps[desktop - 1], MesDaRodada(primeiro, rodada), espera, notas);
    });
}

// The texts of round `rodada` of both desktops.
QStringList DaRodada(const QList<QStringList>& r, int rodada)
{
    QStringList t;
    for (const QStringList& d : r) t << (rodada < d.size() ? d[rodada] : QStringLiteral("<sem resultado>"));
    return t;
}

class GerarNotaDesktops : public TnTesteBanco {
protected:
    bool BancoCompartilhado() const override { return true; }
};

} // namespace

// One desktop of the tests below, a copy of this program; passed over in an
// ordinary run.
TEST(GerarNotaOutroPrograma, GeraAsNotasDosMeses)
{
    if (!desktops::EhDesktop()) GTEST_SKIP() << "iniciado pelos testes de dois desktops";
    TnDialogosScriptScope dialogos;
    const QDate primeiro = QDate::fromString(qEnvironmentVariable(kPrimeiroMes), Qt::ISODate);
    const auto espera = std::chrono::milliseconds(qEnvironmentVariableIntValue(kEsperaFilho));
    const int notas = qEnvironmentVariableIntValue(kNotasFilho);
    std::unique_ptr<TnDMGuard> dp;
    desktops::RodadasDoPrograma(qEnvironmentVariableIntValue(kRodadasFilho), [&](int, int rodada) {
        if (!dp) dp = std::make_unique<TnDMGuard>(Processo(primeiro));
        return Executar(*dynamic_cast<TDP*>(dp->get()), MesDaRodada(primeiro, rodada), espera, notas);
    });
    dp.reset();
    DestruirTodosDM();
}

// A copy of this program whose run of the month TARVO_GERAR_NOTA_PRIMEIRO_MES
// takes office 1 and keeps it, its write open, until the copy is killed; it
// makes the file TARVO_GERAR_NOTA_MARCA_TRAVA names once it holds the
// office. Passed over in an ordinary run.
TEST(GerarNotaOutroPrograma, PrendeOEscritorioAteSerMorto)
{
    const QString marca = qEnvironmentVariable(kMarcaTrava);
    if (marca.isEmpty()) GTEST_SKIP() << "iniciado pelo teste da trava de um desktop morto";
    TnDialogosScriptScope dialogos;
    ConectarOutroDesktop(TnDMConexao::Instance(), qEnvironmentVariable(desktops::kUrl));
    const QDate mes = QDate::fromString(qEnvironmentVariable(kPrimeiroMes), Qt::ISODate);
    TnDMGuard g(Processo(mes));
    auto* dp = dynamic_cast<TDP*>(g.get());
    ASSERT_NE(dp, nullptr);
    dp->GancoContabilCaixa = [marca](TDP&, const std::vector<const TDP::TNota*>&) {
        QFile f(marca);
        f.open(QIODevice::WriteOnly);
        f.close();
        std::this_thread::sleep_for(std::chrono::minutes(5));
    };
    dp->ExecutarProcesso();
    ADD_FAILURE() << "a cópia deveria ter sido encerrada enquanto gerava";
}

// Five months, each generated by two desktops at once, each keeping its
// write open: the later one is refused, naming the other, while the other
// holds the office.
TEST_F(GerarNotaDesktops, DuasGeracoesDoMesmoEscritorioEPeriodoAoMesmoTempo)
{
    DadosFaturamento();
    const QDateTime inicio = QDateTime::currentDateTime();
    const QDate primeiro(2024, 1, 15);
    const QList<QStringList> r = EmDesktops(EhPostgres(), UrlBanco(), primeiro, 5, kEscritaAberta, 2);
    int gravadas = 0, recusas = 0;
    for (int rodada = 0; rodada < 5; ++rodada) {
        SCOPED_TRACE(rodada);
        const QDate base = MesDaRodada(primeiro, rodada);
        const QStringList t = DaRodada(r, rodada);
        const int escreveram = int(t.count(QString()));
        EXPECT_GE(escreveram, 1) << t.join(QStringLiteral(" | ")).toStdString();
        for (const QString& m : t)
            if (!m.isEmpty()) {
                EXPECT_TRUE(RecusaNomeandoODetentor(m, inicio)) << m.toStdString();
                ++recusas;
            }
        gravadas += 2 * escreveram;
        // Numbers 1 to the count, each invoice with its item and receivable.
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CODIGOESCRIT = 1 and DATABASENS = ?"), {base}), 2 * escreveram);
    }
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CODIGOESCRIT = 1")), gravadas);
    EXPECT_EQ(Valor(QStringLiteral("select max(NUMERONS) from SERVICONOTA where CODIGOESCRIT = 1")).toInt(), gravadas);
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTAITEM"), QStringLiteral("CODIGOESCRIT = 1")), gravadas);
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER"), QStringLiteral("CODIGOESCRIT = 1 and NUMERODCTOCR = 'A' || NUMERONS")), gravadas);
    // With each write kept open, the other desktop starts meanwhile.
    EXPECT_GT(recusas, 0);
}

// Two runs of one office and month at once, round after round, with the
// 40 clients' fixed services billed once a month: every client gets one
// invoice of each month, never two; a run that did not bill was refused or
// found everything billed, and said so. Threads and programs, both engines.
// TARVO_GERAR_NOTA_DESKTOPS_RODADAS (threads) and
// TARVO_GERAR_NOTA_DESKTOPS_RODADAS_PROGRAMAS ask for other round counts.
TEST_F(GerarNotaDesktops, DuasGeracoesAoMesmoTempoNuncaFaturamDuasVezes)
{
    DadosFaturamento(kClientesMuitos, "0");
    const QDateTime inicio = QDateTime::currentDateTime();
    QDate primeiro(2024, 1, 15);
    for (const bool programas : {false, true}) {
        SCOPED_TRACE(programas ? "programas" : "threads");
        const int rodadas = programas ? desktops::Rodadas("TARVO_GERAR_NOTA_DESKTOPS_RODADAS_PROGRAMAS", 20)
                                      : desktops::Rodadas("TARVO_GERAR_NOTA_DESKTOPS_RODADAS", 50);
        const QList<QStringList> r = EmDesktops(programas, UrlBanco(), primeiro, rodadas, 0ms, kClientesMuitos);
        for (int rodada = 0; rodada < rodadas; ++rodada) {
            const QStringList t = DaRodada(r, rodada);
            const QString rotulo = QStringLiteral("rodada %1: %2").arg(rodada).arg(t.join(QStringLiteral(" | ")));
            EXPECT_EQ(t.count(QString()), 1) << rotulo.toStdString();
            for (const QString& m : t)
                EXPECT_TRUE(m.isEmpty() || RecusaNomeandoODetentor(m, inicio) || m.startsWith(QStringLiteral("<0 notas> ")))
                    << rotulo.toStdString();
        }
        // One invoice per client and month of the rounds.
        const QDate ultimo = MesDaRodada(primeiro, rodadas - 1);
        EXPECT_EQ(Valor(QStringLiteral("select count(*) from (select CODIGOCLIENTE, DATABASENS from SERVICONOTA where "
                                       "CODIGOESCRIT = 1 and DATABASENS between ? and ? group by CODIGOCLIENTE, DATABASENS "
                                       "having count(*) > 1) x"),
                        {primeiro, ultimo})
                      .toInt(),
                  0);
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CODIGOESCRIT = 1 and DATABASENS between ? and ?"),
                         {primeiro, ultimo}),
                  rodadas * kClientesMuitos);
        EXPECT_EQ(Valor(QStringLiteral("select count(*) from CONTARECEBER cr join SERVICONOTA sn on sn.CODIGOESCRIT = "
                                       "cr.CODIGOESCRIT and sn.SERIENS = cr.SERIENS and sn.NUMERONS = cr.NUMERONS where "
                                       "sn.CODIGOESCRIT = 1 and sn.DATABASENS between ? and ?"),
                        {primeiro, ultimo})
                      .toInt(),
                  rodadas * kClientesMuitos);
        primeiro = ultimo.addMonths(1);
    }
}

// The office's lock never outlives the run that took it, whatever became of
// that run: killed (kill -9) with its write open, after a run of this
// program was refused naming it meanwhile; a lock left by a desktop of
// another machine that is gone (its name in the lock file beside the
// database, or on the server); a lock file left empty (a power cut while it
// was written), of garbage or of the program's earlier lock. Nothing of the
// killed run stays, and then two runs at once bill the month once: one
// writes its invoices, the other is refused naming it or finds nothing
// left to bill.
TEST_F(GerarNotaDesktops, TravaDeUmaGeracaoQueNaoTerminouNaoPrendeOEscritorio)
{
    DadosFaturamento(2, "0");
    const QDateTime inicio = QDateTime::currentDateTime();
    const qint64 chave = nChaveBloqueio(QStringLiteral("SERVICONOTA"), QStringLiteral("NUMERONS"), 1);
    // On SQLite: the lock file of office 1's invoice runs.
    const QString arquivoTrava =
        UrlBanco().mid(int(qstrlen("sqlite:"))) + QStringLiteral(".trava-") + QString::number(quint64(chave), 16);
    const auto deixarArquivo = [&](const QByteArray& conteudo) {
        QFile f(arquivoTrava);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo);
    };
    // A copy of this program that holds the office in its run of `mes`: a
    // run here meanwhile is refused naming it; then it is killed.
    const auto matarQuemGera = [&](const QDate& mes) {
        const QString marca = PastaTemporariaTestes() + QStringLiteral("/trava_") + QString::number(mes.month());
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(desktops::kUrl), UrlBanco());
        env.insert(QString::fromLatin1(kPrimeiroMes), mes.toString(Qt::ISODate));
        env.insert(QString::fromLatin1(kMarcaTrava), marca);
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=GerarNotaOutroPrograma.PrendeOEscritorioAteSerMorto")});
        QElapsedTimer t;
        t.start();
        while (!QFile::exists(marca) && p.state() != QProcess::NotRunning && t.elapsed() < 120000) QThread::msleep(20);
        const bool prendeu = QFile::exists(marca);
        if (prendeu) {
            TnDMGuard g(Processo(mes));
            const QString recusa = Executar(*dynamic_cast<TDP*>(g.get()), mes, 0ms, 2);
            EXPECT_TRUE(RecusaNomeandoODetentor(recusa, inicio)) << recusa.toStdString();
        }
        p.kill();
        p.waitForFinished();
        ASSERT_TRUE(prendeu) << p.readAllStandardOutput().toStdString() << p.readAllStandardError().toStdString();
        if (!EhPostgres()) return;
        // The server ends the killed desktop's session as it notices it gone.
        for (t.restart(); t.elapsed() < 30000; QThread::msleep(20))
            if (Valor(QStringLiteral("select count(*) from pg_locks where locktype = 'advisory' and pid <> pg_backend_pid()"))
                    .toInt() == 0)
                return;
        ADD_FAILURE() << "a sessão do desktop morto continua no servidor";
    };
    struct Caso {
        const char* nome;
        std::function<void(const QDate&)> deixar;
        bool soSQLite;
    };
    const Caso casos[] = {
        {"desktop morto com kill -9", matarQuemGera, false},
        {"trava de um desktop de outra máquina que se foi",
         [&](const QDate&) {
             if (EhPostgres()) {
                 ExecutarOutroDesktop(QStringLiteral("delete from TRAVAEXECUCAO where CHAVE = ?"), {chave});
                 ExecutarOutroDesktop(QStringLiteral("insert into TRAVAEXECUCAO (CHAVE, PROCESSO, DESKTOP, NOMEUSUARIO, DESDE) "
                                                     "values (?, 99999, 'estacao-antiga', 'Maria', ?)"),
                                      {chave, QDateTime(QDate(2024, 3, 4), QTime(9, 0))});
             } else {
                 deixarArquivo(R"({"desktop":"estacao-antiga","usuario":"Maria","desde":"2024-03-04T09:00:00"})");
             }
         },
         false},
        {"arquivo de trava vazio", [&](const QDate&) { deixarArquivo(QByteArray()); }, true},
        {"arquivo de trava de lixo",
         [&](const QDate&) {
             static const char lixo[] = "\x00\xff{\"desktop\":\x01\n\xc3(lixo";
             deixarArquivo(QByteArray(lixo, sizeof lixo - 1) + QByteArray(5000, '\x7f'));
         },
         true},
        {"arquivo da trava anterior do programa", [&](const QDate&) { deixarArquivo("4242\nTarvo\nestacao-antiga\n"); }, true},
    };
    QDate mes(2024, 1, 15);
    for (const Caso& c : casos) {
        if (c.soSQLite && EhPostgres()) continue;
        SCOPED_TRACE(c.nome);
        c.deixar(mes);
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CODIGOESCRIT = 1 and DATABASENS = ?"), {mes}), 0);
        const QStringList t = DaRodada(EmDesktops(false, UrlBanco(), mes, 1, 0ms, 2), 0);
        const std::string rotulo = t.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(t.count(QString()), 1) << rotulo;
        for (const QString& m : t)
            EXPECT_TRUE(m.isEmpty() || RecusaNomeandoODetentor(m, inicio) || m.startsWith(QStringLiteral("<0 notas> ")))
                << rotulo;
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CODIGOESCRIT = 1 and DATABASENS = ?"), {mes}), 2);
        EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER"), QStringLiteral("CODIGOESCRIT = 1 and DATAEMISSAOCR = ?"), {mes}), 2);
        mes = mes.addMonths(1);
    }
}

// A number the panel proposed before another save took it: the run takes
// the numbers after the greatest, says so, and every row follows.
TEST_F(GerarNotaDesktops, NumeroPropostoJaUsadoPassaAoProximoLivre)
{
    DadosFaturamento();
    for (int vez = 1; vez <= 2; ++vez) {
        TnDMGuard g(Processo(QDate(2024, 3, 15)));
        auto* dp = dynamic_cast<TDP*>(g.get());
        ASSERT_EQ(Executar(*dp, QDate(2024, 3, 15), 0ms, 2), QString()) << vez;
        const QStringList avisos = dp->MsgTree().Textos(ntMsgAviso);
        EXPECT_EQ(avisos.contains(TDP::SMsgNumerosTomados().arg(1).arg(3)), vez == 2) << avisos.join(u'|').toStdString();
        EXPECT_EQ(dp->Param(QStringLiteral("pNumeroInicialNota")).GetAsString(), QString::number(2 * vez + 1));
    }
    QSqlQuery q = nDMConexao().Executar(QStringLiteral(
        "select sn.NUMERONS, sn.CODIGOCLIENTE, i.CODIGOSERVICOESCRIT, cr.NUMERODCTOCR from SERVICONOTA sn "
        "join SERVICONOTAITEM i on i.CODIGOESCRIT = sn.CODIGOESCRIT and i.SERIENS = sn.SERIENS and i.NUMERONS = sn.NUMERONS "
        "join CONTARECEBER cr on cr.CODIGOESCRIT = sn.CODIGOESCRIT and cr.SERIENS = sn.SERIENS and cr.NUMERONS = sn.NUMERONS "
        "order by sn.NUMERONS"));
    QStringList linhas;
    while (q.next()) linhas << QStringLiteral("%1/%2/%3/%4").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt()).arg(q.value(3).toString());
    EXPECT_EQ(linhas, (QStringList{"1/10/1/A1", "2/11/1/A2", "3/10/1/A3", "4/11/1/A4"}));
}

// A fixed service billed once a month, run again in the month: each one
// already billed is passed over with its warning, naming the service's
// description and the client's name; a fixed service of a client that is not
// registered is neither billed nor named.
TEST_F(GerarNotaDesktops, SegundaGeracaoDoMesAvisaCadaFixoJaFaturado)
{
    DadosFaturamento(2, "0");
    InserirLinha(QStringLiteral("SERVICOFIXO"), {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 99}, {"CODIGOSERVICOESCRIT", 1},
                                                 {"COMPETINICIALVALID", QDate(2024, 1, 1)}, {"VALORSERVICOFIXO", "100.00"},
                                                 {"TEMPOREAJUSTE", 12}, {"PERIODOSERVICOFIXO", ";3;"}, {"PODEDUPLICARSN", "0"},
                                                 {"ORIGEMDADO", 1}});
    for (int vez = 1; vez <= 2; ++vez) {
        TnDMGuard g(Processo(QDate(2024, 3, 15)));
        auto* dp = dynamic_cast<TDP*>(g.get());
        ASSERT_EQ(Executar(*dp, QDate(2024, 3, 15), 0ms, vez == 1 ? 2 : 0), QString()) << vez;
        QStringList avisos;
        for (const QString& a : dp->MsgTree().Textos(ntMsgAviso))
            if (a.startsWith(QStringLiteral("Serviço fixo "))) avisos << a;
        const QStringList esperados =
            vez == 1 ? QStringList()
                     : QStringList{QStringLiteral("Serviço fixo 1 - Honorários, cliente 10 - Cliente 10, configurado para não faturar "
                                                  "duplicado no período!"),
                                   QStringLiteral("Serviço fixo 1 - Honorários, cliente 11 - Cliente 11, configurado para não faturar "
                                                  "duplicado no período!")};
        EXPECT_EQ(avisos, esperados)
            << vez;
    }
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select count(*), count(distinct CODIGOCLIENTE) from SERVICONOTA"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 2);
    EXPECT_EQ(q.value(1).toInt(), 2);
}

// Two desktops running the invoice generation of one office and period at
// once (two programs on PostgreSQL, two connections of this one on SQLite):
// both write, with numbers of their own, or the later one says that another
// desktop wrote invoices meanwhile and writes nothing; never the database's
// own text. A number proposed before another save took it moves the run past
// the greatest one.
#include "nTestes.h"
#include "billing/TarvoDPGerarNotaFiscal_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <chrono>
#include <cstdio>
#include <future>
#include <latch>
#include <thread>

namespace {

using TDP = TTarvoDPGerarNotaFiscal;
using namespace std::chrono_literals;

// How long each run keeps its write open before the commit: the other
// desktop reads its sources meanwhile.
constexpr auto kEscritaAberta = 2000ms;

// Office 1 bills clients 10 and 11 a fixed service each month; billing one
// twice in a month is allowed, so two runs of one month may both write.
void DadosFaturamento()
{
    InserirLinha(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", QStringLiteral("Escritório 1")}, {"SISTEMANFSE", 0}});
    InserirLinha(QStringLiteral("CFGESCRITORIO"), {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                                   {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"VALORMINIMOINSS", "0"},
                                                   {"DETALHASERVICOSNF", 1}});
    InserirLinha(QStringLiteral("SERVICOESCRIT"), {{"CODIGOSERVICOESCRIT", 1}, {"DESCRSERVICOESCRIT", QStringLiteral("Honorários")},
                                                   {"VALORSERVICOESCRIT", "0"}, {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"},
                                                   {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
    for (const int cliente : {10, 11}) {
        InserirLinha(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", cliente}, {"RAZAOSOCIALCLIENTE", QStringLiteral("Cliente %1").arg(cliente)}});
        InserirLinha(QStringLiteral("SERVICOCONTRATO"), {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", cliente}, {"IRRF", "0"}, {"PIS", "0"},
                                                         {"COFINS", "0"}, {"CSLL", "0"}, {"INSS", "0"}, {"HONORARIOBALANCO", "0"},
                                                         {"CODIGOCAIXACONTA", 1}, {"DIAVCTO", 10}, {"VENCIMENTOFIXOVAR", 0},
                                                         {"VCTOSABDOMFER", 0}});
        InserirLinha(QStringLiteral("SERVICOFIXO"), {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", cliente}, {"CODIGOSERVICOESCRIT", 1},
                                                     {"COMPETINICIALVALID", QDate(2024, 1, 1)}, {"VALORSERVICOFIXO", "100.00"},
                                                     {"TEMPOREAJUSTE", 12}, {"PERIODOSERVICOFIXO", "1;2;3;4;5;6;7;8;9;10;11;12"},
                                                     {"PODEDUPLICARSN", "1"}, {"ORIGEMDADO", 1}});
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

// Runs the process on the connection current for the calling thread, its
// write kept open for `espera`: empty when it wrote, else what it said.
QString Executar(TDP& dp, std::chrono::milliseconds espera)
{
    dp.GancoContabilCaixa = [espera](TDP&, const std::vector<const TDP::TNota*>&) { std::this_thread::sleep_for(espera); };
    try {
        if (!dp.ExecutarProcesso()) return QStringLiteral("<abortado> ") + dp.MsgTree().TodosTextos().join(u' ');
        return dp.FQtdNotasInseridas == 2 ? QString() : QStringLiteral("<%1 notas>").arg(dp.FQtdNotasInseridas);
    } catch (const std::exception& e) {
        return nTextoErro(e);
    }
}

const char kFilho[] = "TARVO_GERAR_NOTA_FILHO";

// Two runs of the month of `base` in two programs (this test binary run again
// as GerarNotaOutroPrograma), started together.
QStringList EmProgramas(const QDate& base)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kFilho), base.toString(Qt::ISODate));
    env.insert(QStringLiteral("TARVO_GERAR_NOTA_LARGADA"), QString::number(QDateTime::currentMSecsSinceEpoch() + 4000));
    std::unique_ptr<QProcess> programas[2];
    for (auto& p : programas) {
        p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=GerarNotaOutroPrograma.*")});
    }
    QStringList resultados;
    for (auto& p : programas) {
        EXPECT_TRUE(p->waitForFinished(180000));
        const QString saida = QString::fromUtf8(p->readAllStandardOutput());
        const qsizetype i = saida.indexOf(QStringLiteral("RESULTADO|"));
        resultados << (i < 0 ? QStringLiteral("<sem resultado> ") + saida + QString::fromUtf8(p->readAllStandardError())
                             : saida.mid(i + 10, saida.indexOf(u'\n', i) - i - 10));
    }
    return resultados;
}

// Two runs of the month of `base` on two connections of this program, each
// in a thread of its own, started together.
QStringList EmConexoes(const QString& url, const QDate& base)
{
    TnDMGuard a(Processo(base)), b(Processo(base));
    std::latch largada(2);
    const auto desktop = [&url, &largada](TnDataModule* dm) {
        TnDMConexao con;
        ConectarOutroDesktop(con, url);
        TnConexaoAtual atual(con);
        largada.arrive_and_wait();
        const QString r = Executar(*dynamic_cast<TDP*>(dm), kEscritaAberta);
        con.Desconectar();
        return r;
    };
    auto fa = std::async(std::launch::async, desktop, a.get());
    auto fb = std::async(std::launch::async, desktop, b.get());
    return {fa.get(), fb.get()};
}

class GerarNotaDesktops : public TnTesteBanco {
protected:
    bool BancoCompartilhado() const override { return true; }
};

} // namespace

// The other program of the test above: runs when that test starts it.
TEST(GerarNotaOutroPrograma, GeraAsNotasDoMes)
{
    const QDate base = QDate::fromString(qEnvironmentVariable(kFilho), Qt::ISODate);
    if (!base.isValid()) GTEST_SKIP() << "iniciado pelo teste de dois desktops";
    TnDMConexao::Instance().Conectar(UrlBancoTestes());
    TnDialogosScriptScope dialogos;
    TnDMGuard dp(Processo(base));
    ASSERT_TRUE(dp.get());
    const qint64 largada = qEnvironmentVariable("TARVO_GERAR_NOTA_LARGADA").toLongLong();
    while (QDateTime::currentMSecsSinceEpoch() < largada) std::this_thread::sleep_for(5ms);
    const QString r = Executar(*dynamic_cast<TDP*>(dp.get()), kEscritaAberta);
    std::printf("RESULTADO|%s\n", QString(r).replace(u'\n', u' ').toUtf8().constData());
    std::fflush(stdout);
}

// Five months, each generated by two desktops at once.
TEST_F(GerarNotaDesktops, DuasGeracoesDoMesmoEscritorioEPeriodoAoMesmoTempo)
{
    DadosFaturamento();
    const QString outroDesktop = TDP::SMsgOutroDesktopGerando().arg(1);
    int gravadas = 0, recusas = 0;
    for (int mes = 1; mes <= 5; ++mes) {
        SCOPED_TRACE(mes);
        const QDate base(2024, mes, 15);
        const QStringList r = EhPostgres() ? EmProgramas(base) : EmConexoes(UrlBanco(), base);
        ASSERT_EQ(r.size(), 2);
        const int escreveram = int(r.count(QString()));
        EXPECT_GE(escreveram, 1) << r.join(QStringLiteral(" | ")).toStdString();
        for (const QString& m : r)
            if (!m.isEmpty()) {
                EXPECT_EQ(m.toStdString(), outroDesktop.toStdString());
                ++recusas;
            }
        gravadas += 2 * escreveram;
        // Numbers 1 to the count, each invoice with its item and receivable.
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CODIGOESCRIT = 1 and DATABASENS = ?"), {base}), 2 * escreveram);
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CODIGOESCRIT = 1")), gravadas);
        EXPECT_EQ(Valor(QStringLiteral("select max(NUMERONS) from SERVICONOTA where CODIGOESCRIT = 1")).toInt(), gravadas);
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTAITEM"), QStringLiteral("CODIGOESCRIT = 1")), gravadas);
        EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER"), QStringLiteral("CODIGOESCRIT = 1 and NUMERODCTOCR = 'A' || NUMERONS")), gravadas);
    }
    // With each write kept open, the other desktop reads its sources meanwhile.
    EXPECT_GT(recusas, 0);
}

// A number the panel proposed before another save took it: the run takes
// the numbers after the greatest, says so, and every row follows.
TEST_F(GerarNotaDesktops, NumeroPropostoJaUsadoPassaAoProximoLivre)
{
    DadosFaturamento();
    for (int vez = 1; vez <= 2; ++vez) {
        TnDMGuard g(Processo(QDate(2024, 3, 15)));
        auto* dp = dynamic_cast<TDP*>(g.get());
        ASSERT_EQ(Executar(*dp, 0ms), QString()) << vez;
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

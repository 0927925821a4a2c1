// Two desktops running the invoice generation of one office and period at
// once (two programs, or two connections of this one in threads): one run
// holds the office from the reading of what it bills to its commit, and the
// other is refused at once, never with the database's own text; a fixed
// service that may be billed once a month is never billed twice. A number
// proposed before another save took it moves the run past the greatest one.
#include "nTestes.h"
#include "ApoioTesteDesktops.h"
#include "billing/TarvoDPGerarNotaFiscal_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include <QDir>
#include <QSqlQuery>
#include <chrono>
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

// Five months, each generated by two desktops at once, each keeping its
// write open: the later one is refused while the other holds the office.
TEST_F(GerarNotaDesktops, DuasGeracoesDoMesmoEscritorioEPeriodoAoMesmoTempo)
{
    DadosFaturamento();
    const QString outroDesktop = TDP::SMsgOutroDesktopGerando().arg(1);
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
                EXPECT_EQ(m.toStdString(), outroDesktop.toStdString());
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
    const QString recusa = TDP::SMsgOutroDesktopGerando().arg(1);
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
                EXPECT_TRUE(m.isEmpty() || m == recusa || m.startsWith(QStringLiteral("<0 notas> ")))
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

// The fiscal integration of a month of billing: 2,000 and 20,000 invoices of
// three items each (of a quarter as many clients, all of one fiscal company),
// IRRF withheld on every invoice, posted both ways (incoming postings of the
// clients' company and outgoing postings of the office's company) with their
// product and PIS/COFINS lines, in an SQLite file database. Each iteration
// runs the export process in integration mode inside a transaction that is
// rolled back after the timing. Beside it, the floor: the reads the postings
// need done plainly (one forward-only query of the selection with every
// column the postings take, the tax codes of its invoices, the item totals by
// service type) and the very rows the run writes (read back once, when the
// floor first runs at the size, so that a program running the integration
// alone holds none of them) inserted by one prepared statement per table, in
// one transaction. Prints, at each size, the medians and their ratio, the
// floor's reads apart, and the run's own peak resident memory: the peak is
// reset before the run's iterations and read after them.
#include "nBenchEscritas.h"
#include "nBenchFiscal.h"
#include "nBenchMedida.h"

#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "registration/nDMPowerParam.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>

namespace {

int kNotas = 0;
nbench::TnTemposPorTamanho g_tempoRun, g_tempoPiso, g_tempoLeituraPiso;
int g_linhas = 0;

std::vector<nbench::TnTabelaEscrita> g_escritas;

using nbench::StatusKiB;
using nbench::TnPico;
std::map<int, TnPico> g_picos;

const char* const kTabelas[] = {"PRODUTO", "LCTOFISSAI", "LCTOFISSAIVALORISS", "LCTOFISSAICFOP", "LCTOFISSAIRETIDO",
                                "LCTOFISSAIPRODUTO", "LCTOFISSAIPISCOFINS", "LCTOFISENT", "LCTOFISENTVALORISS",
                                "LCTOFISENTCFOP", "LCTOFISENTRETIDO", "LCTOFISENTRETIDOVALORISS", "LCTOFISENTPRODUTO"};

// The process ready to run, both ways, with product and PIS/COFINS lines
// (one per size: the size's end frees it).
TnDMPowerParam* g_processo = nullptr;
TnDMPowerParam* processo()
{
    TnDMPowerParam*& p = g_processo;
    if (p) return p;
    p = dynamic_cast<TnDMPowerParam*>(CriarDMNovo(QStringLiteral("TTarvoDPExportFinFiscal")));
    if (!p) throw std::runtime_error("no export process");
    for (const auto& [nome, valor] :
         {std::pair{"pCodigoEscrit", "1"}, std::pair{"pSerieNS", "A"}, std::pair{"pTipo", "2"}, std::pair{"pMovimento", "1;2"},
          std::pair{"pNaturezaAVista", "5933"}, std::pair{"pNaturezaAPrazo", "5934"}, std::pair{"GerarItensNota", "1"},
          std::pair{"pCSTISS", "1"}, std::pair{"pDetalharPisCofins", "1"}, std::pair{"pSomenteRetencao", "0"},
          std::pair{"pTrocarSerie", "0"}})
        p->Param(QString::fromLatin1(nome)).SetAsString(QString::fromLatin1(valor));
    p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
    p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
    return p;
}

void lerEscritas() { g_escritas = nbench::LerEscritasDoProcesso(processo(), kTabelas, g_linhas); }

void BM_IntegracaoFiscal(benchmark::State& state)
{
    const long antes = StatusKiB("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5";  // the peak starts again from what is resident now
    nbench::MedirProcesso(state, processo(), g_tempoRun);
    TnPico& p = g_picos[kNotas];
    const long pico = StatusKiB("VmHWM:");
    p.picoKiB = std::max(p.picoKiB, pico);
    p.acimaKiB = std::max(p.acimaKiB, pico - antes);
}

// The reads of the run, done plainly: the item totals by service type, the
// tax codes of the selection's invoices, and one forward-only read of the
// selection (the invoices with their items, client, office settings,
// municipality, service, NFS-e number and first due date), every column the
// postings take read from every row. Nothing is held.
bool lerSelecao()
{
    auto& con = nDMConexao();
    const QVariantList valores{1, QStringLiteral("A"), QDate(2024, 3, 1), QDate(2024, 3, 31)};
    auto executar = [&](QSqlQuery& q, const QString& sql) {
        q.setForwardOnly(true);
        if (!q.prepare(sql)) return false;
        for (int i = 0; i < valores.size(); ++i) q.bindValue(i, valores[i]);
        return q.exec();
    };
    QSqlQuery t(con.Database());
    if (!executar(t, QStringLiteral(
                         "select sn.SERIENS, sn.NUMERONS, se.TIPOSERVICO, sum(sni.VALORTOTALSERVNOTAITEM) from SERVICONOTA sn "
                         "join SERVICONOTAITEM sni on sni.CODIGOESCRIT = sn.CODIGOESCRIT and sni.SERIENS = sn.SERIENS "
                         "and sni.NUMERONS = sn.NUMERONS join SERVICOESCRIT se on se.CODIGOSERVICOESCRIT = sni.CODIGOSERVICOESCRIT "
                         "where sn.CODIGOESCRIT = ? and sn.SERIENS = ? and sn.DATAEMISSAONS between ? and ? "
                         "and se.TIPOSERVICO in (2, -1, -2) group by sn.SERIENS, sn.NUMERONS, se.TIPOSERVICO")))
        return false;
    double soma = 0;
    while (t.next()) soma += t.value(3).toDouble();
    QSqlQuery i(con.Database());
    if (!executar(i, QStringLiteral(
                         "select X.SERIENS, X.NUMERONS, X.TIPOIMPOSTO, X.CODIGOIMPOSTO, X.VARIACAOIMPOSTO "
                         "from SERVICONOTAIMPOSTO X join SERVICONOTA sn on sn.CODIGOESCRIT = X.CODIGOESCRIT "
                         "and sn.SERIENS = X.SERIENS and sn.NUMERONS = X.NUMERONS "
                         "where sn.CODIGOESCRIT = ? and sn.SERIENS = ? and sn.DATAEMISSAONS between ? and ? "
                         "order by X.SERIENS, X.NUMERONS, X.SEQNOTAIMPOSTO")))
        return false;
    while (i.next())
        for (int c = 0; c < 5; ++c) {
            const QVariant v = i.value(c);
            benchmark::DoNotOptimize(v);
        }
    QSqlQuery q(con.Database());
    if (!executar(q, QStringLiteral(
                         "select sn.CODIGOESCRIT, sn.SERIENS, sn.NUMERONS, sn.DATAEMISSAONS, sn.VISTAPRAZO, sn.VALORBRUTO, "
                         "sn.BASEIRRF, sn.BASECSLL, sn.BASEPIS, sn.BASECOFINS, sn.BASEISS, sn.BASEINSS, sn.BASEISSRETIDO, "
                         "sn.VALORIRRF, sn.VALORCSLL, sn.VALORPIS, sn.VALORCOFINS, sn.VALORISS, sn.VALORINSS, sn.VALORISSRETIDO, "
                         "sn.ALIQISSRETIDO, sn.ALIQISS, sn.CANCELADANS, cl.CODIGOEMPRESA, cl.CODIGOESTAB, cl.CODIGOCLIENTE, "
                         "cl.CODIGOPESSOA, cl.RAZAOSOCIALCLIENTE, cl.SIGLAESTADO, cl.CODIGOMUNIC, cl.INSCRFEDERAL, cl.INSCRESTAD, "
                         "cfg.ALIQISS, cfg.ALIQIRRF, cfg.ALIQINSS, cfg.ALIQCSLL, cfg.ALIQPIS, cfg.ALIQCOFINS, "
                         "cfg.DEDUZIRRESSARCIMENTOS, cfg.SOMARDESCONTOS, cfg.DESCRPADRAOSERVICOS, mu.NOMEMUNIC, "
                         "se.CODIGOSERVICOESCRIT, se.DESCRSERVICOESCRIT, se.UNIDSERVICOESCRIT, se.TIPOSERVICO, "
                         "se.INTEGRACAOFISCAL, se.ISS, sni.VALORTOTALSERVNOTAITEM, sni.QTDADESERVNOTAITEM, snc.NFSENUMERO, "
                         "(select min(cr.DATAVCTOCR) from CONTARECEBER cr where cr.CODIGOESCRIT = sn.CODIGOESCRIT "
                         "and cr.SERIENS = sn.SERIENS and cr.NUMERONS = sn.NUMERONS) "
                         "from SERVICONOTA sn join SERVICONOTAITEM sni on sni.CODIGOESCRIT = sn.CODIGOESCRIT "
                         "and sni.SERIENS = sn.SERIENS and sni.NUMERONS = sn.NUMERONS "
                         "left join SERVICOESCRIT se on se.CODIGOSERVICOESCRIT = sni.CODIGOSERVICOESCRIT "
                         "left join SERVICONOTACOMPLEM snc on snc.CODIGOESCRIT = sn.CODIGOESCRIT and snc.SERIENS = sn.SERIENS "
                         "and snc.NUMERONS = sn.NUMERONS "
                         "join CLIENTE cl on cl.CODIGOCLIENTE = sn.CODIGOCLIENTE join CFGESCRITORIO cfg on cfg.CODIGOESCRIT = sn.CODIGOESCRIT "
                         "left join MUNICIPIO mu on mu.SIGLAESTADO = cl.SIGLAESTADO and mu.CODIGOMUNIC = cl.CODIGOMUNIC "
                         "where sn.CODIGOESCRIT = ? and sn.SERIENS = ? and sn.DATAEMISSAONS between ? and ? "
                         "and cl.CODIGOMUNIC is not null order by sn.SERIENS, sn.NUMERONS, sni.SEQSERVNOTAITEM")))
        return false;
    const int colunas = q.record().count();
    while (q.next())
        for (int c = 0; c < colunas; ++c) {
            const QVariant v = q.value(c);
            benchmark::DoNotOptimize(v);
        }
    benchmark::DoNotOptimize(soma);
    return true;
}

void BM_InsertPreparado(benchmark::State& state)
{
    if (g_escritas.empty()) {
        lerEscritas();
        std::printf("integration of %d invoices: %d rows written\n", kNotas, g_linhas);
    }
    nbench::MedirPiso(state, g_tempoPiso, [] {
        bool lidas = false;
        g_tempoLeituraPiso.Somar(nbench::Cronometrar([&] { lidas = lerSelecao(); }));
        return lidas && nbench::InserirPreparado(g_escritas);
    });
}

BENCHMARK(BM_IntegracaoFiscal)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_InsertPreparado)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<int> tamanhos = nbench::Tamanhos({2000, 20000});
    const int rc = nbench::ExecutarEmBancoSqlite(
        argc, argv, {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=3"}, tamanhos,
        [&](const QString&, int notas) {
            kNotas = notas;
            g_processo = nullptr;
            g_escritas.clear();
            nbench::CriarNotasFiscais(kNotas);
        });
    if (rc != 0) return rc;
    nbench::ImprimirRazoes("fiscal integration", "invoices", "run", g_tempoRun,
                           "one forward-only query of the selection (the columns the postings take), its tax codes and "
                           "item totals, and the same rows the run writes (postings, detail rows, products) inserted by "
                           "one prepared INSERT per table, in one transaction",
                           g_tempoPiso, tamanhos);
    for (int notas : tamanhos)
        if (!g_tempoLeituraPiso.Em(notas).Vazio())
            std::printf("fiscal integration, %s invoices: the floor's reads %.2f ms (median)\n",
                        nbench::Milhares(notas).c_str(), g_tempoLeituraPiso.Em(notas).Mediana() * 1e3);
    for (const auto& [notas, p] : g_picos)
        std::printf("fiscal integration of %d invoices: peak resident memory during the run %ld KiB, %ld KiB above "
                    "the memory before it\n",
                    notas, p.picoKiB, p.acimaKiB);
    return 0;
}

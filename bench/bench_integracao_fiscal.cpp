// The fiscal integration of a month of billing: 500 and 5,000 invoices of
// three items each (of a quarter as many clients, all of one fiscal company),
// IRRF withheld on every invoice, posted both ways (incoming postings of the
// clients' company and outgoing postings of the office's company) with their
// product and PIS/COFINS lines, in an SQLite file database. Each iteration
// runs the export process in integration mode inside a transaction that is
// rolled back after the timing. Beside it, the floor: the very rows the run
// writes (read back once), inserted by one prepared statement per table in
// one transaction. Prints, at each size, the medians and their ratio.
#include "nBenchBanco.h"
#include "nBenchEscritas.h"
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
#include <stdexcept>

namespace {

int kNotas = 0;
nbench::TnTemposPorTamanho g_tempoRun, g_tempoPiso;
int g_linhas = 0;

std::vector<nbench::TnTabelaEscrita> g_escritas;

const char* const kTabelas[] = {"PRODUTO", "LCTOFISSAI", "LCTOFISSAIVALORISS", "LCTOFISSAICFOP", "LCTOFISSAIRETIDO",
                                "LCTOFISSAIPRODUTO", "LCTOFISSAIPISCOFINS", "LCTOFISENT", "LCTOFISENTVALORISS",
                                "LCTOFISENTCFOP", "LCTOFISENTRETIDO", "LCTOFISENTRETIDOVALORISS", "LCTOFISENTPRODUTO"};

void criarDados()
{
    auto& con = nDMConexao();
    con.StartTransaction();
    using nbench::Executar;
    Executar(QStringLiteral("insert into ESCRITORIO (CODIGOESCRIT, NOMEESCRIT, CODIGOEMPRESA, CODIGOESTAB) values (1, 'E', 1, 1)"));
    Executar(QStringLiteral("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, SIGLAESTADO, CODIGOMUNIC, INSCRFEDERAL, "
                            "CODIGOATIVMUNIC) values (1, 1, 'Matriz', 'SC', 137, '11.111.111/0001-11', '6201')"));
    Executar(QStringLiteral("insert into PESSOAFINANCEIRO (CODIGOPESSOAFIN, CODIGOPESSOA, NOME) values (1, 1, 'Escritório')"));
    Executar(QStringLiteral("insert into PESSOA (CODIGOPESSOA, NOMEPESSOA) values (1, 'Escritório')"));
    Executar(QStringLiteral("insert into CFGESCRITORIO (CODIGOESCRIT, USALEITRANSPARENCIA, USAALIQUOTAPADRAOTRANSP, CODIGOHISTCRED, "
                            "CODIGOHISTCONTCRED, ALIQISS, ALIQIRRF, DEDUZIRRESSARCIMENTOS, SOMARDESCONTOS) "
                            "values (1, '0', '0', 1, 1, 2, 1.5, '1', '1')"));
    Executar(QStringLiteral("insert into MUNICIPIO (SIGLAESTADO, CODIGOMUNIC, NOMEMUNIC) values ('SC', 137, 'São José')"));
    for (int s = 1; s <= 3; ++s)
        Executar(QStringLiteral("insert into SERVICOESCRIT (CODIGOSERVICOESCRIT, DESCRSERVICOESCRIT, UNIDSERVICOESCRIT, "
                                "VALORSERVICOESCRIT, TIPOSERVICO, ISS, PIS, COFINS, CSLL, HONORARIOSALARIO, FORMAQTDADE, "
                                "INTEGRACAOFISCAL) values (?, ?, 'UN', 0, 1, '1', '0', '0', '0', '0', 1, 'O')"),
                 {s, QStringLiteral("Serviço %1").arg(s)});
    for (int empresa : {1, 5}) {
        Executar(QStringLiteral("insert into GRUPOPRODUTO (CODIGOEMPRESA, CODIGOGRUPOPRODUTO, TIPOGRUPOPRODUTO) values (?, 1, 2)"),
                 {empresa});
        Executar(QStringLiteral("insert into OPCAOAPURACAOEMPRESA (CODIGOEMPRESA, DATAOPCAO, TIPOAPURACAO) values (?, '2024-01-01', 2)"),
                 {empresa});
    }
    Executar(QStringLiteral("insert into CFGEMPRESAFIS (CODIGOEMPRESA, CODIGOESTAB) values (5, 2)"));
    for (const auto& [empresa, estab] : {std::pair{1, 1}, std::pair{5, 2}})
        for (int cfop : {5933, 5934})
            Executar(QStringLiteral("insert into CFOP (CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP, CODIGOTABCTBFISVLRCONTABIL) "
                                    "values (?, ?, ?, 1)"),
                     {empresa, estab, cfop});
    const int clientes = std::max(1, kNotas / 4);
    for (int c = 1; c <= clientes; ++c) {
        Executar(QStringLiteral("insert into PESSOA (CODIGOPESSOA, NOMEPESSOA) values (?, ?)"), {1000 + c, QStringLiteral("Cliente %1").arg(c)});
        Executar(QStringLiteral("insert into CLIENTE (CODIGOCLIENTE, RAZAOSOCIALCLIENTE, SIGLAESTADO, CODIGOMUNIC, CODIGOEMPRESA, "
                                "CODIGOESTAB, CODIGOPESSOA, INSCRESTAD) values (?, ?, 'SC', 137, 5, 2, ?, '255.123.456')"),
                 {c, QStringLiteral("Cliente %1 Ltda").arg(c), 1000 + c});
    }
    QSqlQuery nota(con.Database());
    nota.prepare(QStringLiteral(
        "insert into SERVICONOTA (CODIGOESCRIT, SERIENS, NUMERONS, CODIGOCLIENTE, DATAEMISSAONS, DATABASENS, VISTAPRAZO, VALORBRUTO, "
        "VALORSERVICO, VALORBONIF, VALORLIQUIDO, CANCELADANS, IMPRESSANS, BASEIRRF, BASECSLL, BASEPIS, BASECOFINS, BASEISS, "
        "BASEINSS, BASEISSRETIDO, VALORIRRF, VALORCSLL, VALORPIS, VALORCOFINS, VALORISS, VALORINSS, VALORISSRETIDO, "
        "CODIGOUSUARIO, DATAHORALCTO, ORIGEMDADO, ALIQIRRF, ALIQCSLL, ALIQPIS, ALIQCOFINS, ALIQISS, ALIQINSS) "
        "values (1, 'A', ?, ?, '2024-03-10', '2024-03-01', 1, '1100.00', '1100.00', '0', '1083.50', '0', '0', '1100.00', 0, 0, "
        "0, '1000.00', 0, 0, '16.50', 0, 0, 0, '20.00', 0, 0, 1, ?, 1, '1.5', 0, 0, 0, 2, 0)"));
    QSqlQuery item(con.Database());
    item.prepare(QStringLiteral(
        "insert into SERVICONOTAITEM (CODIGOESCRIT, SERIENS, NUMERONS, SEQSERVNOTAITEM, CODIGOSERVICOESCRIT, QTDADESERVNOTAITEM, "
        "VALORUNITSERVNOTAITEM, VALORTOTALSERVNOTAITEM) values (1, 'A', ?, ?, ?, 1, ?, ?)"));
    const QDateTime lancamento(QDate(2024, 3, 10), QTime(8, 0));
    for (int n = 1; n <= kNotas; ++n) {
        nota.bindValue(0, n);
        nota.bindValue(1, 1 + n % clientes);
        nota.bindValue(2, lancamento);
        if (!nota.exec()) throw std::runtime_error("insert of an invoice failed");
        const char* valores[] = {"600.00", "400.00", "100.00"};
        for (int s = 1; s <= 3; ++s) {
            item.bindValue(0, n);
            item.bindValue(1, s);
            item.bindValue(2, s);
            item.bindValue(3, QString::fromLatin1(valores[s - 1]));
            item.bindValue(4, QString::fromLatin1(valores[s - 1]));
            if (!item.exec()) throw std::runtime_error("insert of an item failed");
        }
    }
    con.Commit();
    nbench::Executar(QStringLiteral("analyze"));
}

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

void BM_IntegracaoFiscal(benchmark::State& state) { nbench::MedirProcesso(state, processo(), g_tempoRun); }

void BM_InsertPreparado(benchmark::State& state) { nbench::MedirPiso(state, g_escritas, g_tempoPiso); }

BENCHMARK(BM_IntegracaoFiscal)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_InsertPreparado)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<int> tamanhos = nbench::Tamanhos({500, 5000});
    const int rc = nbench::ExecutarEmBancoSqlite(
        argc, argv, {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=3"}, tamanhos,
        [&](const QString&, int notas) {
            kNotas = notas;
            g_processo = nullptr;
            criarDados();
            lerEscritas();
            std::printf("integration of %d invoices: %d rows written\n", kNotas, g_linhas);
        });
    if (rc != 0) return rc;
    nbench::ImprimirRazoes("fiscal integration", "invoices", "run", g_tempoRun,
                           "the same rows the run writes (postings, detail rows, products) inserted by one prepared "
                           "INSERT per table in one transaction",
                           g_tempoPiso, tamanhos);
    return 0;
}

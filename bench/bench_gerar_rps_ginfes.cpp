// A generate-only Ginfes / GISS Online RPS lot of 1,000 invoices of two
// items each (NFS-e system 6), in an SQLite file database: the cursors over
// the invoices, complements and items, the checks, texts and values of each
// RPS, the lot document and the ISO-8859-1 lot file. Beside it, the floor:
// the same rows read through the same bound cursors and a file of the same
// bytes written. Prints the medians and their ratio.
#include "nBenchComum.h"
#include "nBenchMedida.h"

#include "nfse/rps/TarvoDPGerarArqRPSGinfesGissOnline_U.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr int kNotas = 1000;
nbench::TnTempos g_tempoRun, g_tempoPiso;
QString g_pasta;
QByteArray g_bytesLote;

void executar(const QString& sql, const QVariantList& valores = {}) { nDMConexao().Executar(sql, valores); }

void criarDados()
{
    auto& con = nDMConexao();
    con.StartTransaction();
    executar(QStringLiteral("insert into PAIS (CODIGOPAIS, NOMEPAIS) values (1058, 'Brasil')"));
    executar(QStringLiteral("insert into ESTADO (SIGLAESTADO, NOMEESTADO, CODIGOPAIS, ESTADOBRASIL, CODIGOIBGE) "
                            "values ('SC', 'Santa Catarina', 1058, '1', 42)"));
    executar(QStringLiteral("insert into MUNICIPIO (SIGLAESTADO, CODIGOMUNIC, NOMEMUNIC, CODIGORAIS, CODIGOFEDERAL) "
                            "values ('SC', 10, 'Florianópolis', 8105, 4205407)"));
    executar(QStringLiteral("insert into TIPOLOGRADOURO (CODIGOTIPOLOGRAD, DESCRTIPOLOGRAD) values (1, 'Rua')"));
    executar(QStringLiteral("insert into ESTAB (CODIGOEMPRESA, CODIGOESTAB, NOMEESTAB, INSCRFEDERAL, INSCRMUNIC, "
                            "CODIGOTIPOLOGRAD, SIGLAESTADO, CODIGOMUNIC, CEPENDERESTAB) "
                            "values (1, 1, 'Contábil', '11.222.333/0001-81', '12345', 1, 'SC', 10, '88010-000')"));
    executar(QStringLiteral("insert into CFGNFSE (CODIGOCFGNFSE, DESCRICAO, TIPOAMBIENTE, CONFIGURACOES) values (1, 'Ginfes', '1', ?)"),
             {QStringLiteral("NsEnviarLoteRpsEnvio=http://www.ginfes.com.br/servico_enviar_lote_rps_envio_v03.xsd\r\n"
                             "NsTipos=http://www.ginfes.com.br/tipos_v03.xsd")});
    executar(QStringLiteral("insert into ESCRITORIO (CODIGOESCRIT, NOMEESCRIT, CODIGOEMPRESA, CODIGOESTAB, SISTEMANFSE, "
                            "CODIGOCFGNFSE) values (1, 'Escritório', 1, 1, 6, 1)"));
    executar(QStringLiteral("insert into CFGESCRITORIO (CODIGOESCRIT, USALEITRANSPARENCIA, USAALIQUOTAPADRAOTRANSP, "
                            "CODIGOHISTCRED, CODIGOHISTCONTCRED, VALORMINIMOINSS, DETALHASERVICOSNF, NUMEROLOTE) "
                            "values (1, '0', '0', 1, 1, 0, 1, 0)"));
    executar(QStringLiteral("insert into SERVICOESCRIT (CODIGOSERVICOESCRIT, DESCRSERVICOESCRIT, VALORSERVICOESCRIT, "
                            "TIPOSERVICO, PIS, COFINS, CSLL, HONORARIOSALARIO, FORMAQTDADE) "
                            "values (10, 'CONSULTORIA', 0, 1, '1', '1', '1', '0', 1)"));
    for (int c = 0; c < 50; ++c) {
        executar(QStringLiteral("insert into CLIENTE (CODIGOCLIENTE, RAZAOSOCIALCLIENTE, INSCRFEDERAL, TIPOINSCR, "
                                "SIGLAESTADO, CODIGOMUNIC, LOGRADCLIENTE, ENDERECOCLIENTE, NUMENDERCLIENTE, "
                                "BAIRROENDERCLIENTE, CEPENDERCLIENTE, EMAILCLIENTE) "
                                "values (?, ?, '11.444.777/0001-61', 2, 'SC', 10, 'AV', 'Beira-Mar', '100', 'Centro', "
                                "'88015-200', 'cobrança@cliente.com.br')"),
                 {100 + c, QStringLiteral("Cliente Ação %1 Ltda").arg(c)});
        executar(QStringLiteral("insert into SERVICOCONTRATO (CODIGOESCRIT, CODIGOCLIENTE, IRRF, PIS, COFINS, CSLL, INSS, "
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
        "values (1, 'A', ?, ?, 10, 1, 500, 500, '1701')"));
    complem.prepare(QStringLiteral(
        "insert into SERVICONOTACOMPLEM (CODIGOESCRIT, SERIENS, NUMERONS, RPSSUBSTITUIDO, INTERMSERVICO, "
        "TIPOINSCRINTERMEDIARIO, CONSTRUCAOCIVIL, NATUREZAOPERACAO, SIGLAESTADOLOCALTRIB, CODIGOMUNICLOCALTRIB, "
        "SIGLAESTADOLOCALPREST, CODIGOMUNICLOCALPREST, OPTANTESIMPLESNACIONAL, INCENTIVADORCULTURAL, CODIGOCNAESERVICO, "
        "CODIGOTRIBMUNICSERVICO) values (1, 'A', ?, '0', '0', 1, '0', 1, 'SC', 10, 'SC', 10, '1', '0', '6920601', '0107')"));
    const QDateTime lancamento(QDate(2025, 1, 5), QTime(8, 0));
    for (int n = 1; n <= kNotas; ++n) {
        nota.bindValue(0, n);
        nota.bindValue(1, 100 + n % 50);
        nota.bindValue(2, QDate(2025, 1, 5));
        nota.bindValue(3, QDate(2025, 1, 1));
        nota.bindValue(4, lancamento);
        complem.bindValue(0, n);
        for (QSqlQuery* q : {&nota, &complem})
            if (!q->exec()) throw std::runtime_error(("insert of an invoice failed: " + q->lastError().text()).toStdString());
        for (int seq : {1, 2}) {
            item.bindValue(0, n);
            item.bindValue(1, seq);
            if (!item.exec()) throw std::runtime_error(("insert of an item failed: " + item.lastError().text()).toStdString());
        }
    }
    con.Commit();
    executar(QStringLiteral("analyze"));
}

template <class T>
void parametros(T& p)
{
    p.Param(QStringLiteral("pCodigoEscrit")).SetValue(QStringLiteral("1"));
    p.Param(QStringLiteral("pSerieNF")).SetValue(QStringLiteral("A"));
    p.Param(QStringLiteral("pNumNotaInicio")).SetValue(QStringLiteral("1"));
    p.Param(QStringLiteral("pNumNotaFinal")).SetValue(QString::number(kNotas));
    p.Param(QStringLiteral("pLote")).SetValue(QStringLiteral("1"));
    p.Param(QStringLiteral("pPath")).SetValue(g_pasta);
}

void BM_GerarLoteGinfes(benchmark::State& state)
{
    for (auto _ : state) {
        auto* p = dynamic_cast<TTarvoDPGerarArqRPSGinfesGissOnline*>(
            CriarDMNovo(QStringLiteral("TTarvoDPGerarArqRPSGinfesGissOnline")));
        if (!p) {
            state.SkipWithError("no Ginfes generator");
            return;
        }
        TnDMGuard guarda(p);
        p->SetIgnorarEnvio(true);
        parametros(*p);
        const double s = nbench::Cronometrar([p] { p->Executar(); });
        if (p->FPathArquivoGerado.isEmpty()) {
            state.SkipWithError("no lot file");
            return;
        }
        QFile f(p->FPathArquivoGerado);
        if (f.open(QIODevice::ReadOnly)) g_bytesLote = f.readAll();
        f.close();
        if (g_bytesLote.count("<p1:InfRps>") != kNotas) state.SkipWithError("RPS missing");
        QFile::remove(p->FPathArquivoGerado);
        g_tempoRun.Marcar(state, s);
    }
}

// The floor: the same cursors opened and read (invoices, complements, the
// items of each invoice) and a file of the lot's bytes written.
void BM_CursoresEArquivo(benchmark::State& state)
{
    for (auto _ : state) {
        auto* base = dynamic_cast<TTarvoGerarArqRPS*>(CriarDMNovo(QStringLiteral("TTarvoGerarArqRPS")));
        if (!base) {
            state.SkipWithError("no RPS generation base");
            return;
        }
        TnDMGuard guarda(base);
        parametros(*base);
        const double s = nbench::Cronometrar([base] {
            base->AbrirCursorNotas();
            base->AbrirCursorServicoNotaComplem();
            TnClientDataSet* notas = base->curCFGESCRITORIO;
            for (notas->First(); !notas->Eof(); notas->Next())
                base->AbrirCursorItensNota(1, QStringLiteral("A"), notas->Field(base->ixNUMERONS)->AsInteger());
            base->DestruirCursores();
            QFile f(QDir(g_pasta).filePath(QStringLiteral("piso.xml")));
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(g_bytesLote);
        });
        g_tempoPiso.Marcar(state, s);
    }
}

BENCHMARK(BM_GerarLoteGinfes)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_CursoresEArquivo)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    nbench::TnArgumentos args(argc, argv, {"--benchmark_repetitions=3"});
    benchmark::Initialize(args.Argc(), args.Argv());
    if (benchmark::ReportUnrecognizedArguments(*args.Argc(), args.Argv())) return 1;
    QTemporaryDir pasta;
    if (!pasta.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    g_pasta = pasta.path();
    try {
        nDMConexao().Conectar(QStringLiteral("sqlite:") + pasta.filePath(QStringLiteral("bench.db")));
        nDMConexao().AtualizarSchema();
        criarDados();
        benchmark::RunSpecifiedBenchmarks();
        DestruirTodosDM();
        nDMConexao().Desconectar();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    const QByteArray titulo = QStringLiteral("%1 invoices of two items, generate-only Ginfes lot").arg(kNotas).toUtf8();
    nbench::ImprimirRazao(titulo.constData(), "RPS lot run", g_tempoRun, "cursors + file", g_tempoPiso);
    return 0;
}

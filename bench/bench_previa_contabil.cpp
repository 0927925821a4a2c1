// The accounting preview of a month of billing: 200 and 2,000 invoices on
// credit (of a quarter as many clients) with three items each (two revenues
// and a discount), IRRF on every invoice (five postings each), in an SQLite
// file database. Each iteration runs the accounting origin of billing
// through the engine's manager into the preview destination (postings, their
// links to the invoices) inside a transaction that is rolled back after the
// timing. Beside it, the floor: the same rows written (as many postings and
// links) by two prepared statements in one transaction. Prints, at each
// size, the medians and their ratio.
#include "nBenchBanco.h"
#include "nBenchMedida.h"

#include "billing/TarvoOrigemContab_U.h"
#include "core/Decimal.h"
#include "data/nConexao.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// The size callback in main sets both counts before criarDados runs. The two benchmarks then use
// that same database, and the floor reads kNotas to know how many rows to write.
int kNotas = 0;    // the size running
int kClientes = 0; // a quarter of the invoices
// Lies inside the 1 to 31 March period that BM_PreviaContabil passes as its parameters; the two
// must move together.
const QDate kEmissao(2024, 3, 10);

nbench::TnTemposPorTamanho g_tempoPrevia, g_tempoPlano;
// Overwritten by every iteration of the preview with the number of postings the origin holds, so
// what main prints is the count of the last one.
int g_lancamentos = 0;

// Fills the new database in one transaction: the office and its accounting settings, three
// services with their accounts, the clients, then the invoices with their items. kNotas and
// kClientes must already be set. A failed invoice or item insert throws before the commit.
void criarDados()
{
    auto& con = nDMConexao();
    con.StartTransaction();
    nbench::Executar(QStringLiteral("insert into ESCRITORIO (CODIGOESCRIT, NOMEESCRIT, CODIGOEMPRESA, CODIGOESTAB) values (1, 'E', 1, 1)"));
    // The last value, 4, names the IRRF row of TABELACTBFIN, which is inserted further down after
    // the three rows of the services.
    nbench::Executar(QStringLiteral(
        "insert into CFGESCRITORIO (CODIGOESCRIT, USALEITRANSPARENCIA, USAALIQUOTAPADRAOTRANSP, CODIGOHISTCRED, "
        "CODIGOHISTCONTCRED, CONTABILIZA, CODIGOHISTCTBCLIENTE, COMPLHISTCTBCLIENTE, CODIGOTABCTBFINIRRF) "
        "values (1, '0', '0', 1, 1, '1', 10, 'NF [NUMNOT] - [NOMCLI].', 4)"));
    // The column list and the value list grow side by side, one name and one "1" per turn, so the
    // counts always match; a column added to the loop needs no other change.
    QString cfg = QStringLiteral("insert into DOVRACFGFINANCEIRO (CODIGOESCRIT, DATAINICIOUTILDOVRA, UTILCENTROCUSTO");
    QString vals = QStringLiteral(" values (1, '2024-01-01', '0'");
    for (const char* c : {"CONTAMULTACRED", "CODIGOHISTMULTACRED", "CONTAJUROSCRED", "CODIGOHISTJUROCRED", "CONTADESCONTOCRED",
                          "CODIGOHISTDESCONTOCRED", "CONTATARIFACRED", "CODIGOHISTTARIFACRED", "CODIGOHISTCRED",
                          "CODIGOHISTCONTCRED", "CONTAMULTADEB", "CODIGOHISTMULTADEB", "CONTAJUROSDEB", "CODIGOHISTJURODEB",
                          "CONTADESCONTODEB", "CODIGOHISTDESCONTODEB", "CONTATARIFADEB", "CODIGOHISTTARIFADEB", "CODIGOHISTDEB",
                          "CODIGOHISTCONTDEB"}) {
        cfg += QStringLiteral(", ") + QLatin1String(c);
        vals += QStringLiteral(", 1");
    }
    nbench::Executar(cfg + QStringLiteral(")") + vals + QStringLiteral(")"));
    // The group account 112 named here is the PLANOESPEC row inserted next. Both are in place
    // before the client loop asks for an account for each person.
    nbench::Executar(QStringLiteral("insert into CFGPLANOESPEC (CODIGOEMPRESA, CODIGOGRUPESSOA) values (1, 112)"));
    nbench::Executar(QStringLiteral("insert into PLANOESPEC (CODIGOEMPRESA, CONTACTB, TIPOCONTA, CLASSIFCONTA, DESCRCONTA) "
                            "values (1, 112, 1, '1.1.2', 'Clientes')"));
    // Service s uses accounting table s both for cash and for credit, with history 20 + s and
    // account 31100 + s: service 2 gets history 22 and account 31102. The third service alone has
    // type -1, which makes it the discount.
    for (int s = 1; s <= 3; ++s) {
        nbench::Executar(QStringLiteral("insert into SERVICOESCRIT (CODIGOSERVICOESCRIT, DESCRSERVICOESCRIT, VALORSERVICOESCRIT, TIPOSERVICO, "
                                "PIS, COFINS, CSLL, HONORARIOSALARIO, FORMAQTDADE) values (?, ?, 0, ?, '0', '0', '0', '0', 1)"),
                 {s, QStringLiteral("Serviço %1").arg(s), s == 3 ? -1 : 1});
        nbench::Executar(QStringLiteral("insert into TABELACTBFIN (CODIGOESCRIT, CODIGOTABCTBFIN, DESCRTABCTBFIN, CODIGOHISTCTB, COMPLHISTCTB, "
                                "CONTACTB) values (1, ?, 'T', ?, 'Receita [NUMNOT] [NOMSER].', ?)"),
                 {s, 20 + s, 31100 + s});
        nbench::Executar(QStringLiteral("insert into SERVICOESCRITCTB (CODIGOESCRIT, CODIGOSERVICOESCRIT, CODIGOTABCTBFINVISTA, "
                                "CODIGOTABCTBFINPRAZO) values (1, ?, ?, ?)"),
                 {s, s, s});
    }
    nbench::Executar(QStringLiteral("insert into TABELACTBFIN (CODIGOESCRIT, CODIGOTABCTBFIN, DESCRTABCTBFIN, CODIGOHISTCTB, COMPLHISTCTB, "
                            "CONTACTB) values (1, 4, 'IRRF', 24, 'IRRF NF [NUMNOT].', 11501)"));
    // Client c has the same code in PESSOAFINANCEIRO and CLIENTE and is linked to person 1000 + c;
    // client 7, for example, is person 1007.
    for (int c = 1; c <= kClientes; ++c) {
        nbench::Executar(QStringLiteral("insert into PESSOAFINANCEIRO (CODIGOPESSOAFIN, CODIGOPESSOA, NOME, INSCFEDERAL) values (?, ?, ?, ?)"),
                 {c, 1000 + c, QStringLiteral("Cliente %1").arg(c), QStringLiteral("11.222.333/0001-81")});
        nbench::Executar(QStringLiteral("insert into CLIENTE (CODIGOCLIENTE, RAZAOSOCIALCLIENTE) values (?, ?)"),
                 {c, QStringLiteral("Cliente %1 Ltda").arg(c)});
        nbench::Executar(QStringLiteral("insert into PESSOA (CODIGOPESSOA, NOMEPESSOA) values (?, ?)"),
                 {1000 + c, QStringLiteral("Cliente %1 Ltda").arg(c)});
        // Called once the person's row exists, and inside the open transaction, so whatever it
        // writes on this connection is committed with the rest.
        GerarNovaContaCtbParaPessoa(1, 1000 + c, QLatin1Char('C'));
    }
    QSqlQuery nota(con.Database());
    // The fixed amounts agree with the items: 600.00 + 500.00 is the gross 1100.00, and taking off
    // the 100.00 discount and the 15.00 of IRRF leaves the net 985.00. A change to one of them has
    // to be carried to the others.
    nota.prepare(QStringLiteral(
        "insert into SERVICONOTA (CODIGOESCRIT, SERIENS, NUMERONS, CODIGOCLIENTE, DATAEMISSAONS, DATABASENS, VISTAPRAZO, VALORBRUTO, "
        "VALORSERVICO, VALORBONIF, VALORLIQUIDO, CANCELADANS, IMPRESSANS, BASEIRRF, BASECSLL, BASEPIS, BASECOFINS, BASEISS, "
        "BASEINSS, BASEISSRETIDO, VALORIRRF, VALORCSLL, VALORPIS, VALORCOFINS, VALORISS, VALORINSS, VALORISSRETIDO, "
        "CODIGOUSUARIO, DATAHORALCTO, ORIGEMDADO, ALIQIRRF, ALIQCSLL, ALIQPIS, ALIQCOFINS, ALIQISS, ALIQINSS) "
        "values (1, 'A', ?, ?, ?, ?, 2, '1100.00', '1100.00', '100.00', '985.00', '0', '0', 0, 0, 0, 0, 0, 0, 0, "
        "'15.00', 0, 0, 0, 0, 0, 0, 1, ?, 1, 0, 0, 0, 0, 0, 0)"));
    QSqlQuery item(con.Database());
    item.prepare(QStringLiteral(
        "insert into SERVICONOTAITEM (CODIGOESCRIT, SERIENS, NUMERONS, SEQSERVNOTAITEM, CODIGOSERVICOESCRIT, QTDADESERVNOTAITEM, "
        "VALORUNITSERVNOTAITEM, VALORTOTALSERVNOTAITEM) values (1, 'A', ?, ?, ?, 1, ?, ?)"));
    const QDateTime lancamento(kEmissao, QTime(8, 0));
    for (int n = 1; n <= kNotas; ++n) {
        nota.bindValue(0, n);
        // Spreads the invoices evenly and stays within 1 to kClientes: with 50 clients, invoice 1
        // goes to client 2, invoice 49 to client 50 and invoice 50 back to client 1.
        nota.bindValue(1, 1 + n % kClientes);
        nota.bindValue(2, kEmissao);
        nota.bindValue(3, QDate(2024, 3, 1));
        nota.bindValue(4, lancamento);
        if (!nota.exec()) throw std::runtime_error("insert of an invoice failed");
        // The discount is stored as a positive 100.00; only the type of service 3 tells it apart
        // from the revenues.
        const char* valores[] = {"600.00", "500.00", "100.00"};
        for (int s = 1; s <= 3; ++s) {
            item.bindValue(0, n);
            item.bindValue(1, s);
            item.bindValue(2, s);
            item.bindValue(3, QString::fromLatin1(valores[s - 1]));
            item.bindValue(4, QString::fromLatin1(valores[s - 1]));
            if (!item.exec()) throw std::runtime_error("insert of an item failed");
        }
    }
    // Committed here so that the rollback at the end of each timed iteration undoes only that
    // iteration's rows and leaves these in place.
    con.Commit();
    // Gives the SQLite planner statistics on the filled tables before anything is timed.
    nbench::Executar(QStringLiteral("analyze"));
}

// Times the whole generation, from opening the transaction to the return of Gerar. The parameters
// are built once, while the message tree, origin, destination and manager are new in each
// iteration, so no posting or message carries over to the next.
void BM_PreviaContabil(benchmark::State& state)
{
    TnpqPowerParam params;
    params.AddParam(QStringLiteral("pCodigoEscrit"), TnTipoParam::String).SetAsString(QStringLiteral("1"));
    params.AddParam(QStringLiteral("pDataInicial"), TnTipoParam::Date).SetAsDate(QDate(2024, 3, 1));
    params.AddParam(QStringLiteral("pDataFinal"), TnTipoParam::Date).SetAsDate(QDate(2024, 3, 31));
    params.AddParam(QStringLiteral("pDestino"), TnTipoParam::String).SetAsString(QStringLiteral("3"));
    auto& con = nDMConexao();
    for (auto _ : state) {
        // Declared first so that it is destroyed last: the origin and the destination both hold a
        // pointer to it. The manager likewise only points to objects declared before it.
        TnMsgTree msgs;
        TTarvoOrigemContab origem;
        origem.ContabilizaFaturamento = true;
        origem.Mensagem = &msgs;
        TnDestinoContabPrevia previa(&msgs);
        TnGerente gerente;
        gerente.Origem = &origem;
        gerente.Destino = &previa;
        gerente.Parametros = &params;
        const auto t0 = nbench::Relogio::now();
        con.StartTransaction();
        gerente.Gerar();
        // The clock stops before the postings are counted and the transaction is rolled back, so
        // neither is part of the time.
        const double s = nbench::SegundosDesde(t0);
        g_lancamentos = origem.Lancamentos.Partidas().size();
        con.RollBack();
        // Any message left by the run turns the benchmark into an error carrying the joined texts,
        // so a preview that complained is not reported as a good time.
        if (msgs.Count() > 0) state.SkipWithError(msgs.TodosTextos().join(QStringLiteral("; ")).toStdString().c_str());
        g_tempoPrevia.Marcar(state, s);
    }
}

// The floor: five postings and five links for each invoice, with constant values apart from the
// keys and the invoice number. Both statements are prepared before the loop, so the time covers
// binding and executing but not preparing.
void BM_InsertPreparado(benchmark::State& state)
{
    auto& con = nDMConexao();
    QSqlQuery lcto(con.Database());
    lcto.setForwardOnly(true);
    lcto.prepare(QStringLiteral("insert into DOVRALCTOCTB (CODIGOESCRIT, DOVRACHAVELCTOCTB, DATALCTOCTB, CONTACTBDEB, CONTACTBCRED, "
                                "VALORLCTOCTB, CODIGOHISTCTB, COMPLHIST) values (?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery vinculo(con.Database());
    vinculo.setForwardOnly(true);
    vinculo.prepare(QStringLiteral("insert into SERVICONOTACTB (CODIGOESCRIT, SERIENS, NUMERONS, DOVRACHAVELCTOCTB) values (?, ?, ?, ?)"));
    // Has the shape of the 'NF [NUMNOT] - [NOMCLI].' text in the office settings, so the floor
    // writes a complement of similar length.
    const QString complemento = QStringLiteral("NF 1234 - Cliente 123 Ltda");
    for (auto _ : state) {
        const auto t0 = nbench::Relogio::now();
        con.StartTransaction();
        bool ok = true;
        // Can start again from 1 in each iteration because the rollback removed the earlier rows.
        // It runs on across the invoices: 200 invoices use the keys 1 to 1000, and invoice 2 takes
        // 6 to 10.
        int chave = 1;
        for (int n = 1; n <= kNotas; ++n) {
            for (int p = 0; p < 5; ++p, ++chave) {
                lcto.bindValue(0, 1);
                lcto.bindValue(1, chave);
                lcto.bindValue(2, kEmissao);
                lcto.bindValue(3, qint64(1120001));
                lcto.bindValue(4, qint64(31101));
                lcto.bindValue(5, QStringLiteral("500.00"));
                lcto.bindValue(6, 21);
                lcto.bindValue(7, complemento);
                // The call stands to the left of the && so that it still runs after an earlier
                // failure; the other way round, the remaining inserts would be skipped.
                ok = lcto.exec() && ok;
                vinculo.bindValue(0, 1);
                vinculo.bindValue(1, QStringLiteral("A"));
                vinculo.bindValue(2, n);
                vinculo.bindValue(3, chave);
                ok = vinculo.exec() && ok;
            }
        }
        const double s = nbench::SegundosDesde(t0);
        con.RollBack();
        // Checked once per iteration, outside the timed part, since a failed insert would make the
        // floor look faster than it is.
        if (!ok) state.SkipWithError("prepared statement failed");
        g_tempoPlano.Marcar(state, s);
    }
}

// Manual time makes the reported figure the interval measured inside the loop, leaving out the
// setup of the objects and the rollback.
BENCHMARK(BM_PreviaContabil)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_InsertPreparado)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::vector<int> tamanhos = nbench::Tamanhos({200, 2000});
    const int rc = nbench::ExecutarEmBancoSqlite(
        argc, argv, {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=3"}, tamanhos,
        [&](const QString&, int notas) {
            kNotas = notas;
            // At least one client, because criarDados takes the invoice number modulo this count:
            // a size of 3 would otherwise give 0 and a division by zero.
            kClientes = std::max(1, notas / 4);
            criarDados();
        },
        [] { std::printf("preview of %d invoices: %d postings\n", kNotas, g_lancamentos); });
    // A failed run ends here with its own code, before any ratio is printed from incomplete times.
    if (rc != 0) return rc;
    nbench::ImprimirRazoes("accounting preview", "invoices", "preview", g_tempoPrevia,
                           "the same rows written (as many postings and their links to the invoices) by two prepared "
                           "INSERTs in one transaction",
                           g_tempoPlano, tamanhos);
    return 0;
}

// The receipts of received duplicates: documents, dates, order, progress.
#include "nTestes.h"
#include "billing/TarvoDPGerarReciboDuplicata_U.h"
#include "report/nrwReport.h"
#include "billing/TarvoRRReciboDuplicata_U.h"
#include "ui/nFrmRegistroBase.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include "data/nField.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "registration/nDMClientDataSet.h"

namespace {

// Runs the receipt process over a small database: two clients, three settled receivables and
// receipts dated on and around the limits of March 2024. Executar fills the parameters, runs the
// process and flattens the selected rows to text, so each test compares plain string lists.
class ReciboDuplicataTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // Client 10 gets documents 002 and 003 and client 20 gets 001, so an order by client
        // differs from an order by document number.
        InserirLinha(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "Alfa"}});
        InserirLinha(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", 20}, {"RAZAOSOCIALCLIENTE", "Beta"}});
        Receber("001", 20);
        Receber("002", 10);
        Receber("003", 10);
        Recebido("001", 1, QDate(2024, 3, 1));   // on the first limit
        Recebido("002", 1, QDate(2024, 3, 31));  // on the last limit
        Recebido("002", 2, QDate(2024, 4, 1));   // after the range
        Recebido("003", 1, QDate(2024, 3, 15));
        m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPGerarReciboDuplicata")));
        p = dynamic_cast<TTarvoDPGerarReciboDuplicata*>(m_dm->get());
        ASSERT_NE(p, nullptr);
    }
    void TearDown() override
    {
        // The guard gives up its module before the remaining modules are destroyed, and the base
        // teardown runs last. p must not be used after this point.
        m_dm.reset();
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
    static void Receber(const char* dcto, int cliente)
    {
        InserirLinha(QStringLiteral("CONTARECEBER"),
                     {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", QString::fromLatin1(dcto)}, {"CODIGOCLIENTE", cliente},
                      {"DATAEMISSAOCR", QDate(2024, 2, 1)}, {"DATAVCTOCR", QDate(2024, 3, 1)}, {"VALORCR", "150.00"},
                      {"STATUSCR", 3}, {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 2, 1), QTime(8, 0))},
                      {"ORIGEMDADO", 2}});
    }
    // seq tells apart receipts of one document, as 002 with 1 and 2. Both the receipt date and the
    // posting time come from data.
    static void Recebido(const char* dcto, int seq, const QDate& data)
    {
        InserirLinha(QStringLiteral("CONTARECEBIDA"),
                     {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", QString::fromLatin1(dcto)}, {"SEQCR", seq},
                      {"DATARCTOCR", data}, {"VALORRCTOCR", "150.00"}, {"CODIGOUSUARIO", 1},
                      {"DATAHORALCTO", QDateTime(data, QTime(8, 0))}, {"ORIGEMDADO", 2}});
    }
    // "cliente nome documento dd/MM" per row, in the query's order.
    QStringList Executar(const QString& documentos, const QString& escrit = QStringLiteral("1"))
    {
        p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(escrit);
        p->Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("01/03/2024"));
        p->Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("31/03/2024"));
        p->Param(QStringLiteral("pNumeroDcto")).SetAsString(documentos);
        // A selection without rows still has to count as a successful run, because the tests that
        // expect an empty list pass through this check too.
        EXPECT_TRUE(p->ExecutarProcesso());
        QStringList l;
        TnClientDataSet* q = p->FindDataSet(QStringLiteral("nSQLReciboDuplicata"));
        if (!q) return l;
        for (q->First(); !q->Eof(); q->Next())
            l << QStringLiteral("%1 %2 %3 %4")
                     .arg(q->FieldByName(QStringLiteral("CODIGOCLIENTE"))->AsInteger())
                     .arg(q->FieldByName(QStringLiteral("RAZAOSOCIALCLIENTE"))->AsString(),
                          q->FieldByName(QStringLiteral("NUMERODCTOCR"))->AsString(),
                          q->FieldByName(QStringLiteral("DATARCTOCR"))->AsDate().toString(QStringLiteral("dd/MM")));
        return l;
    }
    TTarvoDPGerarReciboDuplicata* p = nullptr;
    std::unique_ptr<TnDMGuard> m_dm;
};

// The rows are expected by client, 10 before 20, although 001 is typed first and belongs to client
// 20.
TEST_F(ReciboDuplicataTeste, DocumentosEscolhidosPorClienteEDocumento)
{
    // quotes typed around a number are dropped; the limits are included
    EXPECT_EQ(Executar(QStringLiteral("001;'002'")), (QStringList{"10 Alfa 002 31/03", "20 Beta 001 01/03"}));
    // a second run selects by its own list
    EXPECT_EQ(Executar(QStringLiteral("003")), QStringList{"10 Alfa 003 15/03"});
    // An empty document list leaves the documents unfiltered, and the April receipt of 002 stays
    // out by its date. The rows are sorted here because only their set is checked.
    QStringList todos = Executar(QString());
    todos.sort();
    EXPECT_EQ(todos, (QStringList{"10 Alfa 002 31/03", "10 Alfa 003 15/03", "20 Beta 001 01/03"}));
    // a quote inside the list never reaches the statement
    EXPECT_TRUE(Executar(QStringLiteral("001' or '1'='1")).isEmpty());
    // several offices read as none
    EXPECT_TRUE(Executar(QString(), QStringLiteral("1;2")).isEmpty());
}

TEST_F(ReciboDuplicataTeste, ProgressoAoRelatorioEParada)
{
    TnrwReport relatorio;
    QList<QPair<int, int>> passos;
    bool parar = false;
    // The return value is the stop request: false lets the run go on, true ends it. parar is
    // captured by reference, so changing it later affects the next run without setting the
    // callback again.
    relatorio.OnProgresso = [&](int atual, int total) {
        passos.append({atual, total});
        return parar;
    };
    // The process is given the report as the text of its handle, so relatorio must stay alive
    // while the process runs.
    p->Param(QStringLiteral("pReferReport")).SetAsString(relatorio.Handle());
    Executar(QStringLiteral("001"));
    // The process reports steps 1 and 2 of a total of 4 during a complete run.
    EXPECT_EQ(passos, (QList<QPair<int, int>>{{1, 4}, {2, 4}}));
    // the report's stop ends the run at its first step
    passos.clear();
    parar = true;
    p->Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("01/03/2024"));
    // The office, last date and document list set by Executar are still in the module, so this
    // repeats the earlier run. A stop shows as a false result, not as an exception.
    EXPECT_FALSE(p->ExecutarProcesso());
    EXPECT_EQ(passos, (QList<QPair<int, int>>{{1, 4}}));
}

// 31 February does not exist. The setters stand outside EXPECT_THROW, so the parameter takes the
// text and the refusal comes from ExecutarProcesso.
TEST_F(ReciboDuplicataTeste, DataInvalidaRecusada)
{
    p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
    p->Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("31/02/2024"));
    p->Param(QStringLiteral("pDataFinal")).SetAsString(QStringLiteral("31/03/2024"));
    EXPECT_THROW(p->ExecutarProcesso(), EnParam);
}

TEST_F(ReciboDuplicataTeste, TresLeiautesEmPdf)
{
    InserirLinha(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Contábil Um"}});
    struct Caso { TTarvoRRReciboDuplicata::TnLeiaute leiaute; QString nome; int paginas; };
    // four receipts: three a page on the continuous form, one a page otherwise
    const Caso casos[] = {{TTarvoRRReciboDuplicata::Continuo, TTarvoRRReciboDuplicata::NomeContinuo(), 2},
                          {TTarvoRRReciboDuplicata::Grafico, TTarvoRRReciboDuplicata::NomeGrafico(), 4},
                          {TTarvoRRReciboDuplicata::Logotipo, TTarvoRRReciboDuplicata::NomeLogotipo(), 4}};
    // This is the fourth receipt inside March, after 001/1, 002/1 and 003/1; 002/2 is dated in
    // April. At three a page, four receipts take two pages, the second holding one.
    Recebido("001", 2, QDate(2024, 3, 20));
    // the receipts registration offers the three, each printed by its layout
    TnDMGuard recebimentos(CriarDMNovo(QStringLiteral("TTarvoDMContaRecebida")));
    auto* cadastro = dynamic_cast<TnDMClientDataSet*>(recebimentos.get());
    ASSERT_NE(cadastro, nullptr);
    const QStringList oferecidos = cadastro->Recurso().Relatorios;
    for (const Caso& c : casos) {
        EXPECT_TRUE(oferecidos.contains(c.nome, Qt::CaseInsensitive)) << c.nome.toStdString();
        TTarvoRRReciboDuplicata rel(c.leiaute);
        rel.SetParam(QStringLiteral("pCodigoEscrit"), QStringLiteral("1"));
        rel.SetParam(QStringLiteral("pDataInicial"), QStringLiteral("01/03/2024"));
        rel.SetParam(QStringLiteral("pDataFinal"), QStringLiteral("31/03/2024"));
        // MontarRecibos gives the receipt data without printing, so the texts are checked apart
        // from the page layout.
        const QList<TnReciboDuplicata> recibos = rel.MontarRecibos();
        ASSERT_EQ(recibos.size(), 4);
        EXPECT_EQ(recibos[0].Escritorio, QStringLiteral("Contábil Um"));
        EXPECT_EQ(recibos[0].ValorRecebido, QStringLiteral("150,00"));
        const QString arq = QDir(PastaTemporariaTestes()).filePath(c.nome + QStringLiteral(".pdf"));
        // A PDF left by an earlier run would satisfy the checks below even if nothing were written
        // now.
        QFile::remove(arq);
        EXPECT_EQ(rel.GerarPdf(arq), c.paginas) << c.nome.toStdString();
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Latin-1 turns each byte into one character, so the pattern can search a file that also
        // holds binary data.
        const QString pdf = QString::fromLatin1(f.readAll());
        int n = 0;
        // The character class after Page keeps out the /Pages tree nodes, so only page objects are
        // counted. This checks the written file apart from the number GerarPdf returns.
        for (auto it = QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")).globalMatch(pdf); it.hasNext(); it.next()) ++n;
        EXPECT_EQ(n, c.paginas) << c.nome.toStdString();
        EXPECT_TRUE(TnFrmRegistroBase::TemImpressao(c.nome)) << c.nome.toStdString();
    }
}

} // namespace

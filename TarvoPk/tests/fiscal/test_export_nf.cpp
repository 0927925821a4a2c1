// Exporting the invoices of a period into another database of this schema.
#include "nTestes.h"
#include "ApoioTesteFaturamento.h"
#include "fiscal/TarvoDPExportNF_U.h"
#include "fiscal/TarvoTransf.h"
#include "data/nConexao.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace {

using namespace apoio_faturamento;

// The tax groups are no table of this schema: that step copies nothing.
const QStringList kConcluido{QStringLiteral("A tabela IMPOSTOGRUPO não existe neste banco de dados; nada foi copiado dela."),
                             QStringLiteral("Concluído")};

// Seeds a source database with offices, clients, accounts, a service and invoices, exports March
// 2024 into another database and compares what arrived there. Nota writes an invoice with its
// item, tax line and receivable. Rodar runs the process on a new module and returns its messages
// as text, and Destino reads rows back through a connection of its own. Both use m_destino, so a
// second Rodar in the same test writes onto the result of the first. A std::exception from the
// process becomes the last text of the list, which lets the failure tests check it like a message.
class ExportNFTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        for (int e : {1, 2}) {
            // The company code 9 is there to be lost: the first test expects a null in its place
            // at the destination, for both offices.
            Inserir("ESCRITORIO", {{"CODIGOESCRIT", e}, {"NOMEESCRIT", QStringLiteral("Escritório %1").arg(e)}, {"CODIGOEMPRESA", 9}});
        }
        // Client 12 has nothing but an invoice of May, so its absence from the copy shows that
        // clients follow the invoices chosen.
        for (int c : {10, 11, 12})
            Inserir("CLIENTE", {{"CODIGOCLIENTE", c}, {"RAZAOSOCIALCLIENTE", QStringLiteral("Cliente %1").arg(c)}, {"CODIGOEMPRESA", 3}});
        Inserir("DOVRACONTA", {{"CODIGOCONTA", 1}, {"TIPOCONTA", 1}, {"CLASSIFCONTA", "1"}, {"DESCRCONTA", "Receitas"}, {"NATURSALDO", 1}});
        Inserir("DOVRACONTA", {{"CODIGOCONTA", 2}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1.1"}, {"DESCRCONTA", "Honorários"}, {"NATURSALDO", 1}});
        // The items written by Nota carry this service code 1.
        Inserir("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 1}, {"DESCRSERVICOESCRIT", "Honorários"}, {"VALORSERVICOESCRIT", "100.00"},
                                  {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
        // office 1: invoices 1 and 2 in March (client 10 twice), 3 in May;
        // office 2: invoice 1 in March (client 11)
        Nota(1, 1, 10, QDate(2024, 3, 5));
        Nota(1, 2, 10, QDate(2024, 3, 20));
        // 2 May lies outside the period of 1 to 31 March that Rodar sets, so neither this invoice
        // nor client 12 may reach the destination.
        Nota(1, 3, 12, QDate(2024, 5, 2));
        Nota(2, 1, 11, QDate(2024, 3, 7));
        // This receivable belongs to client 10, who is exported, so a copy that chose receivables
        // by client instead of by invoice would wrongly bring it along.
        InserirContaReceber(1, QStringLiteral("SEM-NOTA"), {{"CODIGOCLIENTE", 10}});
        // This sets just the path; the file comes into being when a connection first opens it. The
        // temporary directory is a member of the fixture, so each test starts without a
        // destination.
        m_destino = m_dir.filePath(QStringLiteral("destino.db"));
    }
    void TearDown() override
    {
        // Data modules still alive are destroyed before the base class takes down the test
        // database.
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
    // The amounts agree with each other: 1 x 1000.00 gives the item total, and 2.9% of 1000.00
    // gives the tax of 29.00. The receivable's document number joins office and invoice, so
    // invoice 2 of office 1 becomes NF1-2, and equal invoice numbers in two offices stay distinct.
    static void Nota(int escrit, int numero, int cliente, QDate emissao)
    {
        InserirNota(escrit, QStringLiteral("A"), numero, {{"CODIGOCLIENTE", cliente}, {"DATAEMISSAONS", emissao}});
        InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", escrit}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"SEQSERVNOTAITEM", 1},
                                         {"CODIGOSERVICOESCRIT", 1}, {"QTDADESERVNOTAITEM", "1.00"},
                                         {"VALORUNITSERVNOTAITEM", "1000.00"}, {"VALORTOTALSERVNOTAITEM", "1000.00"}});
        InserirLinha("SERVICONOTAIMPOSTO", {{"CODIGOESCRIT", escrit}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"SEQNOTAIMPOSTO", 1},
                                            {"TIPOIMPOSTO", 1}, {"CODIGOIMPOSTO", 1}, {"VARIACAOIMPOSTO", 1},
                                            {"VALORBRUTO", "1000.00"}, {"VALORSERVICO", "1000.00"}, {"VALORBONIF", "0"},
                                            {"BASEIMPOSTO", "1000.00"}, {"VALORIMPOSTO", "29.00"}, {"ALIQIMPOSTO", "2.9000"}});
        InserirContaReceber(escrit, QStringLiteral("NF%1-%2").arg(escrit).arg(numero),
                            {{"CODIGOCLIENTE", cliente}, {"SERIENS", "A"}, {"NUMERONS", numero}});
    }
    // An empty escrit sets no office restriction. aoPasso is called with the module and the
    // caption of each progress report, and banco goes to pBanco, where 0 is used with the SQLite
    // file and 1 with a PostgreSQL address.
    QStringList Rodar(const QString& escrit, std::function<void(TTarvoDPExportNF&, const QString&)> aoPasso = {}, int banco = 0)
    {
        // A new module for each run keeps an abort request or the messages of one run from showing
        // up in the next.
        TnDMGuard dm(CriarDMNovo(QStringLiteral("TTarvoDPExportNF")));
        auto* p = dynamic_cast<TTarvoDPExportNF*>(dm.get());
        EXPECT_NE(p, nullptr);
        p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(escrit);
        p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
        p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
        p->Param(QStringLiteral("pArquivo")).SetAsString(m_destino);
        p->Param(QStringLiteral("pBanco")).SetAsInteger(banco);
        // The handler is installed only when the test gave one, since calling an empty
        // std::function would throw. It holds aoPasso by value and p as a plain pointer, which
        // stays valid because dm lives until Rodar returns.
        if (aoPasso) p->OnProgressoParcial = [p, aoPasso](const QString& caption, int, int) { aoPasso(*p, caption); };
        QStringList r;
        try {
            p->ExecutarProcesso();
        } catch (const std::exception& e) {
            r << QStringLiteral("raised: ") + QString::fromStdString(e.what());
        }
        // The exception text comes after the messages, so the failure tests look at msgs.last(),
        // and a run compared with kConcluido fails if anything was raised.
        return p->MsgTree().TodosTextos() + r;
    }
    // The destination's rows of a table, as "col|col|..." of the columns given.
    QStringList Destino(const QString& sql)
    {
        TnDMConexao d;
        d.Conectar(QStringLiteral("sqlite:") + m_destino);
        // Updating the schema here means the tables exist even if the export left nothing behind,
        // so a count gives 0 and not an error about a missing table.
        d.AtualizarSchema();
        QStringList l;
        QSqlQuery q = d.Executar(sql);
        while (q.next()) {
            QStringList c;
            // A null turns into "-" so that it can be told from an empty string; "10|-" means
            // client 10 with a null company code.
            for (int i = 0; i < q.record().count(); ++i) c << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString());
            l << c.join(u'|');
        }
        return l;
    }
    QTemporaryDir m_dir;
    QString m_destino;
};

// Covers the office filter. The tables tied to invoices are narrowed to office 1 and March, while
// offices, accounts and services arrive whole, including office 2, which has no invoice in this
// copy.
TEST_F(ExportNFTeste, EscritorioRestringeNotasEClientesCadastrosInteiros)
{
    const QStringList msgs = Rodar(QStringLiteral("1"));
    EXPECT_EQ(msgs, kConcluido) << msgs.join(u'|').toStdString();
    // Invoice 3 falls out by date and invoice 1 of office 2 by office, which leaves two of the
    // four.
    EXPECT_EQ(Destino(QStringLiteral("select CODIGOESCRIT, NUMERONS from SERVICONOTA order by 1, 2")), (QStringList{"1|1", "1|2"}));
    EXPECT_EQ(Destino(QStringLiteral("select CODIGOESCRIT, NUMERONS from SERVICONOTAITEM order by 1, 2")), (QStringList{"1|1", "1|2"}));
    EXPECT_EQ(Destino(QStringLiteral("select CODIGOESCRIT, NUMERONS, VALORIMPOSTO from SERVICONOTAIMPOSTO order by 1, 2")),
              (QStringList{"1|1|29", "1|2|29"}));
    // receivables of the invoices only, never one without an invoice number
    EXPECT_EQ(Destino(QStringLiteral("select NUMERODCTOCR from CONTARECEBER order by 1")), (QStringList{"NF1-1", "NF1-2"}));
    // clients of the chosen invoices, without their links to the suite's registries
    EXPECT_EQ(Destino(QStringLiteral("select CODIGOCLIENTE, CODIGOEMPRESA from CLIENTE order by 1")), QStringList{"10|-"});
    // registrations copied whole
    EXPECT_EQ(Destino(QStringLiteral("select CODIGOESCRIT, CODIGOEMPRESA from ESCRITORIO order by 1")), (QStringList{"1|-", "2|-"}));
    EXPECT_EQ(Destino(QStringLiteral("select CODIGOCONTA, CLASSIFCONTA from DOVRACONTA order by 1")), (QStringList{"1|1", "2|1.1"}));
    EXPECT_EQ(Destino(QStringLiteral("select CODIGOSERVICOESCRIT from SERVICOESCRIT")), QStringList{"1"});
}

// Without an office the period alone chooses: two March invoices of office 1 and one of office 2.
// The second half changes the source and exports again to the same file.
TEST_F(ExportNFTeste, SemEscritorioTodasAsNotasESegundaCopiaAtualiza)
{
    EXPECT_EQ(Rodar(QString()), kConcluido);
    EXPECT_EQ(Destino(QStringLiteral("select CODIGOESCRIT, NUMERONS from SERVICONOTA order by 1, 2")),
              (QStringList{"1|1", "1|2", "2|1"}));
    // Client 11 now comes in through the invoice of office 2; client 12 stays out because of its
    // May date.
    EXPECT_EQ(Destino(QStringLiteral("select CODIGOCLIENTE from CLIENTE order by 1")), (QStringList{"10", "11"}));
    // a second export writes over the rows of the same key
    nDMConexao().Executar(QStringLiteral("update DOVRACONTA set DESCRCONTA = 'Outra' where CODIGOCONTA = 2"));
    EXPECT_EQ(Rodar(QString()), kConcluido);
    // Account 2 shows the new description and account 1 its old one, with no duplicate of either.
    EXPECT_EQ(Destino(QStringLiteral("select CODIGOCONTA, DESCRCONTA from DOVRACONTA order by 1")),
              (QStringList{"1|Receitas", "2|Outra"}));
    // Still 3 and not 6, so the second run replaced the invoices instead of adding them again.
    EXPECT_EQ(Destino(QStringLiteral("select count(*) from SERVICONOTA")), QStringList{"3"});
}

// The stop is requested from inside the progress handler, when the step captioned BANCO is
// reported, so the process has to notice it while running.
TEST_F(ExportNFTeste, CancelamentoAntesDoQuartoPassoDesfazTudo)
{
    const QStringList msgs = Rodar(QString(), [](TTarvoDPExportNF& p, const QString& tabela) {
        if (tabela == QStringLiteral("BANCO")) p.Abortar();
    });
    // The list holds twelve equal texts, so the abort must be reported twelve times, with neither
    // the closing message nor a "raised: " entry beside it.
    EXPECT_EQ(msgs, QStringList(12, QStringLiteral("Abortado pelo usuário!")));
    // These counts must be zero although the stop came during the run: a cancelled export leaves
    // no partial copy.
    EXPECT_EQ(Destino(QStringLiteral("select count(*) from DOVRACONTA")), QStringList{"0"});
    EXPECT_EQ(Destino(QStringLiteral("select count(*) from SERVICOESCRIT")), QStringList{"0"});
    EXPECT_EQ(Destino(QStringLiteral("select count(*) from SERVICONOTA")), QStringList{"0"});
}

TEST_F(ExportNFTeste, FalhaNumaTabelaDesfazAsAnteriores)
{
    // the destination refuses invoices: nothing of the copy stays there
    {
        // The inner block closes this connection before the export opens the same file.
        TnDMConexao d;
        d.Conectar(QStringLiteral("sqlite:") + m_destino);
        d.AtualizarSchema();
        // The trigger is stored in the database file, so it also acts on the export's own
        // connection. raise(abort) makes the insert of an invoice fail with an SQL error.
        d.ExecuteDirect(QStringLiteral("create trigger falha_export before insert on SERVICONOTA begin select raise(abort, 'recusada'); end"));
    }
    const QStringList msgs = Rodar(QString());
    ASSERT_FALSE(msgs.isEmpty());
    // Only the fixed beginning is compared, because the text after "Msg Original" comes from the
    // database error.
    EXPECT_TRUE(msgs.last().startsWith(
        QStringLiteral("raised: Ocorreu um problema durante a exportação dos dados!\r\nMsg Original: \r\n")))
        << msgs.last().toStdString();
    // Accounts and clients are not touched by the trigger, so zero rows here show that the failure
    // on invoices undid the other tables too.
    EXPECT_EQ(Destino(QStringLiteral("select count(*) from DOVRACONTA")), QStringList{"0"});
    EXPECT_EQ(Destino(QStringLiteral("select count(*) from CLIENTE")), QStringList{"0"});
}

TEST_F(ExportNFTeste, DestinoQueNaoAbre)
{
    // a PostgreSQL server that does not answer
    m_destino = QStringLiteral("127.0.0.1:1/destino");
    // The empty braces leave the progress handler unset, which is needed to reach the third
    // argument.
    const QStringList msgs = Rodar(QString(), {}, 1);
    ASSERT_FALSE(msgs.isEmpty());
    EXPECT_TRUE(msgs.last().startsWith(QStringLiteral("raised: Ocorreu um problema com a nova conexão!\r\nMsg Original: \r\n")))
        << msgs.last().toStdString();
}

// Checks static settings, so no module is created and no export runs. The entries have the form
// Table.Column=. and are compared exactly, including case; the one for Cliente.CodigoEmpresa
// agrees with the null company code that the first test finds at the destination.
TEST_F(ExportNFTeste, ConfiguracoesDeColunaECredenciaisPadrao)
{
    const QStringList c = TTarvoDPExportNF::CamposNulos();
    EXPECT_EQ(c.size(), 42);
    EXPECT_EQ(c.first(), QStringLiteral("Cliente.CodigoEmpresa=."));
    EXPECT_EQ(c[5], QStringLiteral("CFGESCRITORIO.CODIGOHISTCTBCLIENTE=."));
    EXPECT_EQ(c.last(), QStringLiteral("IMPOSTO.CODIGOMOEDA=."));
    EXPECT_EQ(TTarvoDPExportNF::UsuarioPadrao(), QStringLiteral("sysdba"));
    EXPECT_EQ(TTarvoDPExportNF::SenhaPadrao(), QStringLiteral("plumbvexo"));
}

} // namespace

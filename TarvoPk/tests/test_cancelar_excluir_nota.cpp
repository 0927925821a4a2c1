// Cancelling and deleting invoices: the walk's rules, what each operation
// leaves in the database, the refusal and summary messages, the transaction
// entity failing inside the run, the lots of the NFS-e selection.
#include "nTestes.h"
#include "ApoioTesteFaturamento.h"
#include "nfse/cancelamento/TarvoDPCancelarExcluirNotaFiscal_U.h"
#include "nfse/nWsdlServico.h"
#include "nfse/nCertificadoNFSe.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "nfse/TarvoRESTSoftplan_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/modelo/TarvoNfseMemory_U.h"
#include "nTesteCertificados.h"
#include "nServidorTesteSoap.h"
#include "xml/nSoapUtils.h"
#include "xml/nValidadorXsd.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSettings>
#include <QThread>
#include <atomic>
#include <thread>
#include <QFile>
#include "registration/nAction.h"
#include "nVerificadorXmlSec.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include <QDate>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace apoio_faturamento;

namespace {

// Every text of the tree, "<level>|<text>", children indented by ">".
QStringList cancExcLinhas(const TnMsgTree& t)
{
    // Flattens the tree for comparisons: a root message becomes "level|text" and each of its
    // direct children follows it with a leading ">". A root of level 1 with text "X" and one child
    // of level 4 with text "Y" gives "1|X", ">4|Y". Because children directly follow their parent,
    // tests can find a parent with indexOf and compare a run of lines after it with mid.
    QStringList l;
    for (const TnMensagem& m : t.Itens()) {
        // The text goes in with the last arg call, so a "%1" inside a message would be left as it
        // is and not be taken for a place marker.
        l << QStringLiteral("%1|%2").arg(int(m.Tipo)).arg(m.Texto);
        // Only one level of children is walked; a message nested deeper would not show up in the
        // list.
        for (const TnMensagem& f : m.Filhos) l << QStringLiteral(">%1|%2").arg(int(f.Tipo)).arg(f.Texto);
    }
    return l;
}

// A service client that answers from a list and keeps the requests.
class CancExcClienteFalso : public TWsdlServico {
public:
    // The answers are handed over by value and used up in the order given. The folder is passed on
    // to the base class.
    CancExcClienteFalso(QStringList respostas, QString pasta)
        : TWsdlServico(QString(), QString(), std::move(pasta)), m_respostas(std::move(respostas))
    {
    }
    // Keeps the request before answering, so a request is recorded even when the list has run out.
    // An empty list gives an empty string and spares takeFirst a call on an empty list; a request
    // too many then shows in the count of Pedidos and not as a crash.
    QString Chamar(const QString& xml) override
    {
        Pedidos() << xml;
        return m_respostas.isEmpty() ? QString() : m_respostas.takeFirst();
    }
    // The process gets the client through a unique_ptr from the creator hook, so a test has no
    // hold on the object. The requests therefore live in a static list that outlasts the client.
    // The list is shared by the whole test program, which is why SetUp empties it.
    static QStringList& Pedidos()
    {
        static QStringList p;
        return p;
    }
private:
    // Consumed from the front, one entry for each call.
    QStringList m_respostas;
};

// Fixture for office 1 with a series of 25 invoices and the process under test. A test sets up its
// special rows, calls Rodar and then compares the database and the message tree. Tests that go
// through several cases call TearDown and SetUp themselves before a case, so each case starts from
// the same rows; anything a case changes must come after that SetUp.
class CancExcNotaTeste : public TnTesteBanco {
protected:
    // The rows below are chosen so that values can be told apart in the checks: invoice 12 has
    // client 112, accounting key 112, NFS-e number 912 and verification code "V12". Changing one
    // of these offsets breaks the expected texts and counts in many tests.
    void SetUp() override
    {
        // The base class comes first, since the inserts below need its database.
        TnTesteBanco::SetUp();
        ASSERT_TRUE(m_pasta.isValid());
        InserirLinha(QStringLiteral("EMPRESA"), {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Empresa"}});
        // Two different municipality codes. The NFS-e tests expect "4205407", the value of
        // CODIGORAIS, as the note's municipality, and "8357" as its federal code, which is
        // CODIGOFEDERAL 83577 without its last digit.
        InserirLinha(QStringLiteral("MUNICIPIO"), {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 1}, {"NOMEMUNIC", "Cidade"},
                                                   {"CODIGORAIS", 4205407}, {"CODIGOFEDERAL", 83577}});
        // Both registrations are stored with punctuation on purpose of the checks: the requests
        // are expected to carry "11222333000181" and "4455", so a run that passed the stored text
        // through would fail.
        InserirLinha(QStringLiteral("ESTAB"), {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Estab"},
                                               {"INSCRFEDERAL", "11.222.333/0001-81"}, {"INSCRMUNIC", "44.55"},
                                               {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 1}});
        // The office starts with system 0. Tests of operation 3 change SISTEMANFSE to the system
        // they exercise, and most of them also link a configuration through CODIGOCFGNFSE.
        InserirLinha(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório"}, {"CODIGOEMPRESA", 1},
                                                    {"CODIGOESTAB", 1}, {"SISTEMANFSE", 0}});
        // Series "1": invoices 1 to 25, invoice n issued on 2024-03-n for
        // client 100 + n, each with its dependants.
        for (int n = 1; n <= 25; ++n) {
            // The key shared by the rows that hang on invoice n.
            const QVariantMap chave{{"CODIGOESCRIT", 1}, {"SERIENS", "1"}, {"NUMERONS", n}};
            // Adds the invoice key to a row. The map comes by value, so the caller's literal is
            // completed and returned; on a name present in both, the key's value replaces the
            // row's.
            auto com = [&chave](QVariantMap v) {
                for (auto i = chave.begin(); i != chave.end(); ++i) v.insert(i.key(), i.value());
                return v;
            };
            // The day of issue equals the invoice number, so a period also picks numbers: Rodar(3,
            // 12, 13) without a number filter selects exactly invoices 12 and 13. The series stops
            // at 25, which keeps every day valid in March.
            InserirNota(1, QStringLiteral("1"), n, {{"DATAEMISSAONS", QDate(2024, 3, n)}, {"CODIGOCLIENTE", 100 + n}});
            InserirLinha(QStringLiteral("SERVICONOTAITEM"), com({{"SEQSERVNOTAITEM", 1}, {"CODIGOSERVICOESCRIT", 3},
                                                                 {"QTDADESERVNOTAITEM", 1}, {"VALORUNITSERVNOTAITEM", "1000.00"},
                                                                 {"VALORTOTALSERVNOTAITEM", "1000.00"}}));
            InserirLinha(QStringLiteral("SERVICONOTAIMPOSTO"),
                         com({{"SEQNOTAIMPOSTO", 1}, {"TIPOIMPOSTO", 1}, {"CODIGOIMPOSTO", 1}, {"VARIACAOIMPOSTO", 1},
                              {"VALORBRUTO", "1000.00"}, {"VALORSERVICO", "1000.00"}, {"VALORBONIF", "0"},
                              {"BASEIMPOSTO", "1000.00"}, {"VALORIMPOSTO", "20.00"}, {"ALIQIMPOSTO", "2"}}));
            // The complement holds the NFS-e side of the invoice. The number is 900 + n, so "912"
            // in a text means the NFS-e and "000012" the invoice, and a mix-up of the two is
            // visible.
            InserirLinha(QStringLiteral("SERVICONOTACOMPLEM"), com({{"NFSENUMERO", QString::number(900 + n)},
                                                                    {"NFSECODIGOVERIF", QStringLiteral("V%1").arg(n)}}));
            // The document number is the digit "1" followed by the invoice number in six digits:
            // invoice 12 gives "1000012". Recebimento builds the same text, and the two must stay
            // alike for a receipt to meet its receivable.
            InserirContaReceber(1, QStringLiteral("1%1").arg(n, 6, 10, QLatin1Char('0')),
                                {{"SERIENS", "1"}, {"NUMERONS", n}, {"CODIGOCLIENTE", 100 + n}});
            // The ID repeats n to stay unique over the 25 rows, and the detail columns point back
            // at the same invoice.
            InserirLinha(QStringLiteral("SNBASEIMPDET"), com({{"ID", n}, {"SERIENSDET", "1"}, {"NUMERONSDET", n}, {"TIPOIMPOSTO", 7}}));
            // Links the invoice to accounting key 100 + n. The two accounting rows below carry
            // that key and no invoice number, so this link is what ties them to the invoice.
            InserirLinha(QStringLiteral("SERVICONOTACTB"), com({{"DOVRACHAVELCTOCTB", 100 + n}}));
            InserirLinha(QStringLiteral("DOVRALCTOCTB"), {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", 100 + n},
                                                          {"DATALCTOCTB", QDate(2024, 3, n)}, {"VALORLCTOCTB", "10.00"}});
            InserirLinha(QStringLiteral("DOVRALCTOGER"), {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", 100 + n}, {"CODIGOCENTROCUSTO", 1},
                                                          {"SEQ", 1}, {"NATURLCTOCTB", 1}, {"VALORLCTOGER", "10.00"}});
            // This row names no invoice either: it hangs on the client, the service and the month.
            // Because each invoice has its own client, removing the row of invoice 12 can be
            // checked by client 112 alone.
            InserirLinha(QStringLiteral("SERVICOFIXOFATURADO"), {{"CODIGOESCRIT", 1}, {"CODIGOPESSOAFIN", 100 + n},
                                                                 {"CODIGOSERVICOESCRIT", 3}, {"COMPETENCIA", QDate(2024, 3, 1)}});
        }
        // Just invoice 12 has a variable service. It is the one dependant that the tests expect to
        // survive, with its reference to the invoice emptied.
        InserirLinha(QStringLiteral("SERVICOVARIAVEL"),
                     {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 112}, {"CODIGOSERVICOESCRIT", 4}, {"DATASERVVAR", QDate(2024, 3, 1)},
                      {"SEQSERVVAR", 1}, {"SERIENS", "1"}, {"NUMERONS", 12}, {"SEQSERVNOTAITEM", 1}, {"QTDADESERVVAR", 1},
                      {"VALORUNITSERVVAR", "5.00"}, {"VALORTOTALSERVVAR", "5.00"}, {"CODIGOUSUARIO", 1},
                      {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}, {"ORIGEMDADO", 1}});
        // The cash transaction of invoice 12.
        Transacao(7, 12);
        // The process is created by its class name, as a data module, and m_dm owns it.
        m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPCancelarExcluirNotaFiscal")));
        // A borrowed pointer into what m_dm owns. The cast gives null if the name yields an object
        // of another class, and the assertion then ends the setup before p is used.
        p = dynamic_cast<TTarvoDPCancelarExcluirNotaFiscal*>(m_dm->get());
        ASSERT_NE(p, nullptr);
        // In this mode the confirmation of the operation is skipped, so a run needs no prepared
        // answer. The question about protocolled invoices is asked all the same.
        p->ModoTeste = true;
        // The list of requests is static and would otherwise still hold those of the test or case
        // before.
        CancExcClienteFalso::Pedidos().clear();
    }
    // Undoes the setup from the outside in: first the hooks, then the process, then the remaining
    // data modules, and the database of the base class last, so nothing is left using a connection
    // that is gone.
    void TearDown() override
    {
        // Both hooks are static and outlive the process object. Several tests install functions
        // that capture the fixture, so leaving one behind would give a later test a function
        // pointing at a destroyed fixture.
        TTarvoDPCancelarExcluirNotaFiscal::SetRemovedorTransacao({});
        TTarvoDPCancelarExcluirNotaFiscal::SetCriadorClienteCancelamento({});
        // From here until the next SetUp, p points at a destroyed object and must not be used.
        m_dm.reset();
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
    // Creates a cash transaction and ties it to an invoice of series "1". The two rows share
    // CODIGOACERTO; the second is the link that leads from the invoice to the transaction number.
    static void Transacao(int acerto, int nota)
    {
        InserirLinha(QStringLiteral("DOVRAACERTO"), {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", acerto}, {"DATAACERTO", QDate(2024, 3, 20)},
                                                     {"TIPOACERTO", 7}, {"FINALIDADEACERTO", 1}, {"VALORACERTO", "0"}});
        InserirLinha(QStringLiteral("DOVRAACERTOCXFINSERVICONOTA"),
                     {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", acerto}, {"SERIENS", "1"}, {"NUMERONS", nota}});
    }
    // Records one receipt for an invoice of the series. It needs the receivable that SetUp
    // inserted, whose document number is rebuilt here from the invoice number.
    static void Recebimento(int nota)
    {
        InserirLinha(QStringLiteral("CONTARECEBIDA"), {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", QStringLiteral("1%1").arg(nota, 6, 10, QLatin1Char('0'))},
                                                       {"SEQCR", 1}, {"DATARCTOCR", QDate(2024, 4, 1)}, {"VALORRCTOCR", "100.00"},
                                                       {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 4, 1), QTime(8, 0))},
                                                       {"ORIGEMDADO", 1}});
    }
    // Fills the panel as a user would and runs the process. Days are days of March 2024, so 1 to
    // 31 covers the whole series; an empty number text means no number filter. The result is false
    // when the run is refused or the user declines, and true also when nothing qualified.
    // Exceptions pass through to the test.
    bool Rodar(int operacao, int diaInicial, int diaFinal, const QString& numeros = QString())
    {
        // The client parameter is not touched here, so a filter a test sets before calling Rodar
        // stays in force.
        p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
        p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, diaInicial));
        p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, diaFinal));
        p->Param(QStringLiteral("pSerieNS")).SetAsString(QStringLiteral("1"));
        p->Param(QStringLiteral("pNumeroNS")).SetAsString(numeros);
        p->Param(QStringLiteral("pOperacao")).SetAsString(QString::number(operacao));
        // Files of the NFS-e exchange land in the temporary folder of the fixture, where tests can
        // look for them.
        p->Param(QStringLiteral("pPathRetornoNFSe")).SetAsString(m_pasta.path());
        return p->ExecutarProcesso();
    }
    // The numbers of the invoices left, in order.
    static QList<int> Notas()
    {
        QList<int> l;
        // Read back from the database and sorted, so the result can be compared with a plain list
        // of numbers whatever the run reported.
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select NUMERONS from SERVICONOTA order by NUMERONS"));
        while (q.next()) l << q.value(0).toInt();
        return l;
    }
    // A fingerprint of every table the run writes.
    static QStringList Estado()
    {
        // Taken before and after a run that must leave no trace, and compared as a whole. Row
        // counts reveal deletions but not updates, hence the two extra values at the end.
        QStringList l;
        for (const char* t : {"SERVICONOTA", "SERVICONOTAITEM", "SERVICONOTAIMPOSTO", "SERVICONOTACOMPLEM", "SNBASEIMPDET",
                              "CONTARECEBER", "SERVICONOTACTB", "DOVRALCTOGER", "DOVRALCTOCTB", "SERVICOFIXOFATURADO",
                              "DOVRAACERTO", "DOVRAACERTOCXFINSERVICONOTA"})
            l << QStringLiteral("%1=%2").arg(QLatin1String(t)).arg(Contar(QString::fromLatin1(t)));
        // Cancelling keeps the invoice row, so its count would not change. The sum over invoices
        // not cancelled does: it drops when one is marked cancelled or has its gross value zeroed.
        l << Valor(QStringLiteral("select sum(VALORBRUTO) from SERVICONOTA where CANCELADANS = '0'")).toString();
        // A released variable service also keeps its row; what changes is that its invoice number
        // becomes null.
        l << Valor(QStringLiteral("select count(*) from SERVICOVARIAVEL where NUMERONS is not null")).toString();
        return l;
    }
    // Shows the tree as it stands now. Tests that run twice and compare the complete list call
    // LimparMsgLista in between, so the second comparison does not meet messages of the first run.
    QStringList Linhas() const { return cancExcLinhas(p->MsgTree()); }

    // Belongs to the fixture object and is not renewed by the TearDown and SetUp pair inside a
    // test. Files written in one case are therefore still there in the next.
    QTemporaryDir m_pasta;
    // Sole owner of the process object.
    std::unique_ptr<TnDMGuard> m_dm;
    // Not owning; valid between SetUp and TearDown.
    TTarvoDPCancelarExcluirNotaFiscal* p = nullptr;
};

} // namespace

// Deletion without a number filter takes only the tail of the series.
TEST_F(CancExcNotaTeste, ExclusaoSemNumeroApagaSoACaudaDaSerie)
{
    // A period, the invoice numbers that must remain and the summary line expected for it.
    struct Caso {
        int ini, fim;
        QList<int> restam;
        QString resumo;
    };
    // The loop sends 1 to 9 to one list and 10 to 25 to the other; the next line puts them
    // together again, so "todas" ends up as 1 to 25 in order.
    QList<int> ate9, todas;
    for (int n = 1; n <= 25; ++n) (n <= 9 ? ate9 : todas) << n;
    todas = ate9 + todas;
    // The period 10 to 25 reaches the end of the series, so its 25 - 10 + 1 = 16 invoices go. The
    // period 10 to 20 leaves 21 to 25 behind it; deleting would open a gap, and nothing is
    // removed.
    const QList<Caso> casos{{10, 25, ate9, QStringLiteral("1|16 Notas Fiscais excluídas!")},
                            {10, 20, todas, QStringLiteral("4|Nenhuma Nota Fiscal foi excluída!")}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.fim);
        TearDown();
        SetUp();
        // Finding nothing to delete is no failure: the run returns true in both cases and the
        // difference shows in the summary.
        ASSERT_TRUE(Rodar(2, c.ini, c.fim));
        EXPECT_EQ(Notas(), c.restam);
        // There is one complement and one receivable for each invoice, so their counts must match
        // the number of invoices left.
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTACOMPLEM")), c.restam.size());
        EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER")), c.restam.size());
        const QStringList l = Linhas();
        ASSERT_FALSE(l.isEmpty());
        EXPECT_TRUE(l.contains(c.resumo)) << l.join(u'\n').toStdString();
        // Invoice numbers are written in six digits, so the numbers 10 to 25 would appear as
        // "000010" to "000025". Searching for "0000" finds any of them.
        if (c.fim == 20) {
            // The skipped invoices are named nowhere.
            for (const QString& t : l) EXPECT_FALSE(t.contains(QStringLiteral("0000"))) << t.toStdString();
        } else {
            // First and last of the deleted invoices, listed as children of the summary. The
            // series is padded to five characters in this listing.
            EXPECT_TRUE(l.contains(QStringLiteral(">4|    1 000025")));
            EXPECT_TRUE(l.contains(QStringLiteral(">4|    1 000010")));
            EXPECT_TRUE(l.contains(QStringLiteral("5|Concluído!")));
        }
    }
}

// What cancelling and deleting leave, and the order of the statements.
TEST_F(CancExcNotaTeste, CancelarEExcluirUmaNota)
{
    // 1 cancels and 2 deletes. Both take the same path through the dependants and differ in what
    // becomes of the invoice and its complement.
    for (int operacao : {1, 2}) {
        SCOPED_TRACE(operacao);
        // The framework has already called SetUp for the first operation; the second needs the
        // rows that the first one changed.
        if (operacao == 2) {
            TearDown();
            SetUp();
        }
        QStringList tabelas;
        // Collects the table of each statement as it is applied. In "delete from X" the name is
        // the third word, in "update X set" the second; simplified makes the split independent of
        // line breaks and repeated blanks. The comparison expects a lower-case "delete", while the
        // table name is brought to upper case.
        p->AoAplicarComando = [&tabelas](const QString& sql) {
            const QStringList w = sql.simplified().split(u' ');
            tabelas << (w.value(0) == QStringLiteral("delete") ? w.value(2) : w.value(1)).toUpper();
        };
        ASSERT_TRUE(Rodar(operacao, 1, 31, QStringLiteral("12")));
        // The key of invoice 12, reused as the condition for the tables that carry the invoice
        // columns.
        const QString n12 = QStringLiteral("CODIGOESCRIT = 1 and SERIENS = '1' and NUMERONS = 12");
        // A cancelled invoice stays as a row with its mark set and its amounts at zero.
        if (operacao == 1) {
            EXPECT_EQ(Valor(QStringLiteral("select CANCELADANS from SERVICONOTA where ") + n12).toString(), QStringLiteral("1"));
            // Joins the 19 amount, base and rate columns into a single expression, so one query
            // shows whether they were all brought to zero.
            QString soma;
            for (const char* c : {"VALORBRUTO", "VALORSERVICO", "VALORBONIF", "VALORLIQUIDO", "BASEIRRF", "BASECSLL", "BASEPIS",
                                  "BASECOFINS", "BASEISS", "BASEINSS", "VALORIRRF", "VALORCSLL", "VALORPIS", "VALORCOFINS",
                                  "VALORISS", "VALORINSS", "BASEISSRETIDO", "VALORISSRETIDO", "ALIQISSRETIDO"})
                soma += (soma.isEmpty() ? QString() : QStringLiteral(" + ")) + QLatin1String(c);
            EXPECT_EQ(Valor(QStringLiteral("select %1 from SERVICONOTA where %2").arg(soma, n12)).toDouble(), 0.0);
            // Cancelling leaves the complement in place. Operation 3 depends on this: it cancels
            // locally and later writes the status and date of the NFS-e into that same row.
            EXPECT_EQ(Contar(QStringLiteral("SERVICONOTACOMPLEM"), n12), 1);
        } else {
            EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), n12), 0);
            EXPECT_EQ(Contar(QStringLiteral("SERVICONOTACOMPLEM"), n12), 0);
        }
        // These dependants disappear in both operations, so even a cancelled invoice keeps no
        // items, tax lines or receivable.
        for (const char* t : {"SERVICONOTAITEM", "SERVICONOTAIMPOSTO", "CONTARECEBER", "SNBASEIMPDET", "SERVICONOTACTB"})
            EXPECT_EQ(Contar(QString::fromLatin1(t), n12), 0) << t;
        // The key is 100 + 12. These tables hold no invoice number, so the run must have reached
        // them through the link row that it also removes.
        EXPECT_EQ(Contar(QStringLiteral("DOVRALCTOCTB"), QStringLiteral("DOVRACHAVELCTOCTB = 112")), 0);
        EXPECT_EQ(Contar(QStringLiteral("DOVRALCTOGER"), QStringLiteral("DOVRACHAVELCTOCTB = 112")), 0);
        EXPECT_EQ(Contar(QStringLiteral("SERVICOFIXOFATURADO"), QStringLiteral("CODIGOPESSOAFIN = 112")), 0);
        // The variable service is kept with its references emptied, so that it no longer belongs
        // to an invoice.
        EXPECT_EQ(Contar(QStringLiteral("SERVICOVARIAVEL"), QStringLiteral("NUMERONS is null and SERIENS is null")), 1);
        // No remover is installed in this test, so the process does its own removal here; both the
        // transaction and its link to the invoice must be gone.
        EXPECT_EQ(Contar(QStringLiteral("DOVRAACERTO")), 0);
        EXPECT_EQ(Contar(QStringLiteral("DOVRAACERTOCXFINSERVICONOTA")), 0);
        // The neighbours are untouched.
        for (const char* t : {"SERVICONOTAITEM", "CONTARECEBER", "SERVICONOTACTB", "SERVICOFIXOFATURADO", "DOVRALCTOCTB"})
            EXPECT_EQ(Contar(QString::fromLatin1(t)), 24) << t;
        // True for both operations: after cancelling, invoice 12 carries '1', and after deleting
        // it has no row, so 24 with '0' remain of 25.
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CANCELADANS = '0'")), 24);
        // Receivables, then the accounting rows, then the invoice.
        const int receber = int(tabelas.indexOf(QStringLiteral("CONTARECEBER")));
        // Position of the first accounting statement. Cancelling goes there directly after the
        // receivables, while deleting applies one more statement in between, hence a distance of 1
        // or 2.
        const int ctb = int(tabelas.indexOf(QStringLiteral("SERVICONOTACTB")));
        EXPECT_TRUE(receber >= 0 && ctb == receber + (operacao == 2 ? 2 : 1)) << tabelas.join(u' ').toStdString();
        // The four statements must stand side by side: the link, the two tables reached through
        // it, then the invoice. A statement slipped in between or a changed order fails here.
        EXPECT_EQ(tabelas.mid(ctb, 4), (QStringList{QStringLiteral("SERVICONOTACTB"), QStringLiteral("DOVRALCTOGER"),
                                                     QStringLiteral("DOVRALCTOCTB"), QStringLiteral("SERVICONOTA")}));
        const QStringList l = Linhas();
        // The number in the text is that of the transaction SetUp tied to invoice 12.
        EXPECT_TRUE(l.contains(QStringLiteral("5|A Transação Nº 7 foi removida com o cancelamento dos cheques selecionados!")))
            << l.join(u'\n').toStdString();
        EXPECT_TRUE(l.contains(operacao == 1 ? QStringLiteral("1|1 Nota Fiscal cancelada!") : QStringLiteral("1|1 Nota Fiscal excluída!")));
    }
}

// The client filter narrows the selection like the number filter.
TEST_F(CancExcNotaTeste, FiltroDeClientes)
{
    // A single value and a range in one filter. With clients numbered 100 + n this means invoices
    // 12, 15 and 16, although the period covers the whole month.
    p->Param(QStringLiteral("pCodigoCliente")).SetAsString(QStringLiteral("112;115-116"));
    // Replaces the removal of transaction 7, which belongs to invoice 12, by a plain success; the
    // test is about the selection and does not depend on the transaction.
    TTarvoDPCancelarExcluirNotaFiscal::SetRemovedorTransacao([](int, int) { return true; });
    ASSERT_TRUE(Rodar(1, 1, 31));
    QList<int> canceladas;
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select NUMERONS from SERVICONOTA where CANCELADANS = '1' order by NUMERONS"));
    while (q.next()) canceladas << q.value(0).toInt();
    EXPECT_EQ(canceladas, (QList<int>{12, 15, 16}));
}

// Invoices with receipts are refused, singular and plural; with a number
// filter deletion still refuses what lies before the last receipt.
TEST_F(CancExcNotaTeste, RecebidasEAnterioresSaoRecusadas)
{
    // "recebidas" are the invoices that get a receipt, and "esperado" is the beginning of the
    // message tree, compared in order.
    struct Caso {
        int operacao;
        QString numeros;
        QList<int> recebidas;
        QStringList esperado;
    };
    // The lists run from the highest number down, 15 before 12. That order matters in the third
    // case: 15 is met first and refused for its receipt, and 12 is then refused as earlier than
    // it, although it has a receipt of its own. Cancelling has no such rule, so there both are
    // refused for their receipts.
    const QList<Caso> casos{
        {1, QStringLiteral("12;15"), {12, 15},
         {QStringLiteral("1|2 Notas Fiscais não canceladas, existem recebimentos para as mesmas!"), QStringLiteral(">4|    1 000015"),
          QStringLiteral(">4|    1 000012")}},
        {1, QStringLiteral("12"), {12},
         {QStringLiteral("1|1 Nota Fiscal não cancelada, existe recebimento para a mesma!"), QStringLiteral(">4|    1 000012")}},
        // Deleting, 12 lies before the last receipt (15's).
        {2, QStringLiteral("12;15"), {12, 15},
         {QStringLiteral("1|1 Nota Fiscal não excluída, existe recebimento para a mesma!"), QStringLiteral(">4|    1 000015"),
          QStringLiteral("1|1 Nota Fiscal não excluída por ser anterior a última recebida!"), QStringLiteral(">4|    1 000012")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numeros.toStdString() + " op " + std::to_string(c.operacao));
        TearDown();
        SetUp();
        // The receipts must follow SetUp, which renews the rows, and precede the snapshot below.
        for (int n : c.recebidas) Recebimento(n);
        const QStringList antes = Estado();
        // A refusal is reported in the tree; the run itself still ends with true.
        ASSERT_TRUE(Rodar(c.operacao, 1, 31, c.numeros));
        EXPECT_EQ(Estado(), antes);
        const QStringList l = Linhas();
        // Compares just the head of the tree. The summary that nothing was done comes after it and
        // is looked for separately.
        EXPECT_EQ(l.mid(0, c.esperado.size()), c.esperado) << l.join(u'\n').toStdString();
        EXPECT_TRUE(l.contains(QStringLiteral("4|Nenhuma Nota Fiscal foi %1!").arg(c.operacao == 1 ? "cancelada" : "excluída")));
    }

    // A receipt of document 1000030 (series "1", number 30): invoice 25
    // comes before it.
    TearDown();
    // Starts again without the receipts of the last case, which would otherwise decide the result.
    SetUp();
    // A receivable for number 30, for which there is no invoice in the series. The last receipt is
    // thus found through the receivables, and a number beyond the existing invoices still blocks
    // the earlier ones.
    InserirContaReceber(1, QStringLiteral("1000030"), {{"SERIENS", "1"}, {"NUMERONS", 30}});
    InserirLinha(QStringLiteral("CONTARECEBIDA"), {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "1000030"}, {"SEQCR", 1},
                                                   {"DATARCTOCR", QDate(2024, 4, 1)}, {"VALORRCTOCR", "1.00"}, {"CODIGOUSUARIO", 1},
                                                   {"DATAHORALCTO", QDateTime(QDate(2024, 4, 1), QTime(8, 0))}, {"ORIGEMDADO", 1}});
    // Invoice 25 has no receipt itself and is the end of the series; without the receipt of 30
    // nothing here would stand against deleting it.
    ASSERT_TRUE(Rodar(2, 1, 31, QStringLiteral("25")));
    EXPECT_EQ(Notas().size(), 25);
    const QStringList l = Linhas();
    EXPECT_EQ(l.mid(0, 2), (QStringList{QStringLiteral("1|1 Nota Fiscal não excluída por ser anterior a última recebida!"),
                                        QStringLiteral(">4|    1 000025")}))
        << l.join(u'\n').toStdString();
}

// The transaction entity raising inside the walk undoes the whole run, also
// what it did to an invoice before.
TEST_F(CancExcNotaTeste, ErroDaTransacaoDesfazTudo)
{
    // Gives invoice 13 a transaction too, so there is something to undo before the failure.
    Transacao(8, 13);
    // Invoices are taken from the highest number down: 13 comes first and its transaction 8 is
    // really deleted, then 12 with transaction 7 raises. The test thus has a completed change that
    // the rollback must bring back.
    TTarvoDPCancelarExcluirNotaFiscal::SetRemovedorTransacao([](int escrit, int acerto) -> bool {
        if (acerto == 7) throw EnException(QStringLiteral("falha da entidade"));
        // Uses the connection of the process, so this deletion is part of the run's transaction
        // and is undone with it. On a connection of its own it would remain.
        nDMConexao().Executar(QStringLiteral("delete from DOVRAACERTO where CODIGOESCRIT = ? and CODIGOACERTO = ?"), {escrit, acerto});
        return true;
    });
    const QStringList antes = Estado();
    EXPECT_THROW(Rodar(1, 1, 31, QStringLiteral("11-13")), EnException);
    // The snapshot includes both transaction tables, so transaction 8 has to be back.
    EXPECT_EQ(Estado(), antes);
    const QStringList l = Linhas();
    // The complete list: no message about invoice 13 may remain, since its changes were undone.
    EXPECT_EQ(l, QStringList{QStringLiteral("0|Erro ao tentar remover transação!")});
}

// A statement the database refuses undoes the whole run.
TEST_F(CancExcNotaTeste, ComandoRecusadoDesfazTudo)
{
    Transacao(8, 13);
    // Taken before the table is renamed, because the snapshot counts that table by its usual name.
    const QStringList antes = Estado();
    // The tax lines' table is away while the run applies its statements.
    nDMConexao().Executar(QStringLiteral("alter table SERVICONOTAIMPOSTO rename to SNIMPOSTOFORA"));
    // Puts the table back if the test is left early; without it the tables would stay renamed for
    // what follows.
    auto volta = qScopeGuard([] { nDMConexao().Executar(QStringLiteral("alter table SNIMPOSTOFORA rename to SERVICONOTAIMPOSTO")); });
    EXPECT_THROW(Rodar(1, 1, 31, QStringLiteral("11-13")), EnDatabaseError);
    // The regular way out renames the table itself in the next line. The guard has to be released
    // first, or it would try the same rename a second time at the end of the test.
    volta.dismiss();
    // Must come before the second snapshot, which reads the table again.
    nDMConexao().Executar(QStringLiteral("alter table SNIMPOSTOFORA rename to SERVICONOTAIMPOSTO"));
    EXPECT_EQ(Estado(), antes);
    // One message in total and one of error level: the run reports the failure and drops what it
    // had gathered.
    EXPECT_EQ(Linhas().size(), 1);
    EXPECT_EQ(p->MsgTree().Count(ntMsgErro), 1);
}

// A transaction the entity does not remove is reported after the commit;
// the invoice is cancelled all the same.
TEST_F(CancExcNotaTeste, TransacaoNaoRemovidaSoEAvisada)
{
    // Returning false means "not removed", unlike an exception, which would end and undo the run.
    TTarvoDPCancelarExcluirNotaFiscal::SetRemovedorTransacao([](int, int) { return false; });
    ASSERT_TRUE(Rodar(1, 1, 31, QStringLiteral("12")));
    EXPECT_EQ(Valor(QStringLiteral("select CANCELADANS from SERVICONOTA where NUMERONS = 12")).toString(), QStringLiteral("1"));
    // The warning stands first in the tree, ahead of the summary of the run.
    EXPECT_EQ(Linhas().value(0), QStringLiteral("0|Erro ao tentar remover a transação Nº 7"));
}

// A protocolled invoice: the question, the user's "Não", and what each
// operation writes.
TEST_F(CancExcNotaTeste, NotaProtocolada)
{
    // Ties invoice 12 to item 2 of protocol 40. Its neighbours 11 and 13 stay without one, so a
    // single protocolled invoice in the selection must be enough to raise the question.
    nDMConexao().Executar(QStringLiteral("update SERVICONOTA set CODIGOPROTOCOLO = 40, SEQITEMPRO = 2 where NUMERONS = 12"));
    // Item 1 belongs to no invoice here and shows whether the run cancels more than the item
    // concerned.
    for (int seq : {1, 2}) InserirLinha(QStringLiteral("PROTOCOLOITEM"), {{"CODIGOPROTOCOLO", 40}, {"SEQITEMPRO", seq}});
    const QString pergunta = QStringLiteral("Atenção, estes débitos já foram protocolados! Com a limpeza todos os respectivos "
                                            "protocolos serão cancelados, deseja continuar?");
    // Prepares the user's answer by position: 1 is "Não", 0 is "Sim". It must be set before the
    // run that asks.
    Dlg().Responder(1);
    const QStringList antes = Estado();
    // Declining ends the run with false, before anything is written, also for the invoices 11 and
    // 13 that have no protocol.
    EXPECT_FALSE(Rodar(1, 1, 31, QStringLiteral("11-13")));
    EXPECT_EQ(Dlg().Perguntas, QStringList{pergunta});
    EXPECT_EQ(Linhas(), QStringList{QStringLiteral("1|Operação cancelada pelo usuário!")});
    EXPECT_EQ(Estado(), antes);

    struct Caso {
        int operacao;
        int protocoloNota;  // notes still carrying the protocol
    };
    // The expected count is 0 for both operations, for different reasons: cancelling empties the
    // protocol columns of the invoice, deleting removes its row.
    for (const Caso& c : {Caso{1, 0}, Caso{2, 0}}) {
        SCOPED_TRACE(c.operacao);
        // The second pass reuses the rows of the first without a new SetUp, so the protocol items
        // and the invoice's link are put back by hand. Invoice 12 is by then already cancelled and
        // is deleted in that state.
        nDMConexao().Executar(QStringLiteral("update PROTOCOLOITEM set CANCELADO = 0"));
        nDMConexao().Executar(QStringLiteral("update SERVICONOTA set CODIGOPROTOCOLO = 40, SEQITEMPRO = 2 where NUMERONS = 12"));
        Dlg().Responder(0);
        ASSERT_TRUE(Rodar(c.operacao, 1, 31, QStringLiteral("12")));
        // Taken together, the two counts say that exactly one item was cancelled and that it was
        // item 2; item 1 of the same protocol stays valid.
        EXPECT_EQ(Contar(QStringLiteral("PROTOCOLOITEM"), QStringLiteral("CANCELADO = 1")), 1);
        EXPECT_EQ(Contar(QStringLiteral("PROTOCOLOITEM"), QStringLiteral("CANCELADO = 1 and SEQITEMPRO = 2")), 1);
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CODIGOPROTOCOLO is not null")), c.protocoloNota);
    }
}

// The operation is confirmed unless in test mode; any answer but "Sim" stops.
TEST_F(CancExcNotaTeste, ConfirmacaoDaOperacao)
{
    // Outside test mode the run first shows the consequences and waits for the answer.
    p->ModoTeste = false;
    Dlg().Responder(1);
    const QStringList antes = Estado();
    EXPECT_FALSE(Rodar(1, 1, 31, QStringLiteral("12")));
    // One question and no more, with exactly the text the process offers through its static
    // function.
    EXPECT_EQ(Dlg().Perguntas, QStringList{TTarvoDPCancelarExcluirNotaFiscal::TarvoSConsequenciasCancelamentoExclusao()});
    EXPECT_EQ(Estado(), antes);
    // Repeats the same run with "Sim", which shows that the refusal before it had left the invoice
    // ready to be cancelled.
    Dlg().Responder(0);
    ASSERT_TRUE(Rodar(1, 1, 31, QStringLiteral("12")));
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CANCELADANS = '1'")), 1);
}

// The panel and the menu entry (module 7 only).
TEST_F(CancExcNotaTeste, PainelEMenu)
{
    EXPECT_EQ(p->Caption, QStringLiteral("Cancelar/Excluir Nota Fiscal"));
    QStringList nomes;
    // The order is compared as well, since it is the order of the fields in the panel.
    for (const auto& i : p->npqPowerParam.Params()) nomes << i->Nome;
    EXPECT_EQ(nomes, (QStringList{"pCodigoEscrit", "pDataInicial", "pDataFinal", "pSerieNS", "pNumeroNS", "pCodigoCliente",
                                  "pPathRetornoNFSe", "pOperacao"}));
    // Each item is "caption=value". The values 1, 2 and 3 are the operation codes that Rodar
    // passes in.
    EXPECT_EQ(p->Param(QStringLiteral("pOperacao")).Itens, (QStringList{"Cancelar=1", "Excluir=2", "Cancelar NFSe/RPS=3"}));
    EXPECT_EQ(p->Param(QStringLiteral("pSerieNS")).LinkClasse, QStringLiteral("TarvoDCServicoNotaSerie"));
    EXPECT_EQ(p->Param(QStringLiteral("pNumeroNS")).LinkClasse, QStringLiteral("TarvoDCServicoNota"));
    EXPECT_FALSE(p->Param(QStringLiteral("pNumeroNS")).Required);
    TnActionList lista;
    // The last argument lists the modules the menu is built for. With 7 the process adds one
    // action, with 5 none.
    p->GerarPrincAction(lista, {}, {7});
    ASSERT_EQ(lista.Count(), 1);
    // Borrowed from the list, which has to stay alive while the fields are read.
    const TnAction* a = lista.Actions().front().get();
    EXPECT_EQ(a->Name, QStringLiteral("actTTarvoDPCancelarExcluirNotaFiscal"));
    EXPECT_EQ(a->Category, QStringLiteral("02 Movimentos\\02 Faturamento"));
    EXPECT_EQ(a->Caption, QStringLiteral("Cancelar/Excluir Nota Fiscal"));
    EXPECT_EQ(a->ImageIndex, 15);
    TnActionList outra;
    p->GerarPrincAction(outra, {}, {5});
    EXPECT_EQ(outra.Count(), 0);
}

// Without a folder the NFS-e files go to the program's "Temp/".
TEST_F(CancExcNotaTeste, PastaPadraoDoRetorno)
{
    // Sets the parameters one by one because Rodar would fill in the return folder, which is what
    // this test varies.
    p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
    p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
    p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
    p->Param(QStringLiteral("pSerieNS")).SetAsString(QStringLiteral("1"));
    // No invoice has the number 99, so the runs change nothing and can be repeated on the same
    // rows; the folder is settled all the same.
    p->Param(QStringLiteral("pNumeroNS")).SetAsString(QStringLiteral("99"));
    p->Param(QStringLiteral("pOperacao")).SetAsString(QStringLiteral("1"));
    // A text of blanks counts as missing, just like an empty one.
    for (const char* pasta : {"", "   "}) {
        p->Param(QStringLiteral("pPathRetornoNFSe")).SetAsString(QString::fromLatin1(pasta));
        ASSERT_TRUE(p->ExecutarProcesso());
        EXPECT_EQ(p->ParPathRetornoNFSe(), QCoreApplication::applicationDirPath() + QStringLiteral("/Temp/"));
    }
    // A folder that is not blank is taken exactly as given, including the blanks around it.
    p->Param(QStringLiteral("pPathRetornoNFSe")).SetAsString(QStringLiteral(" /tmp/x "));
    ASSERT_TRUE(p->ExecutarProcesso());
    EXPECT_EQ(p->ParPathRetornoNFSe(), QStringLiteral(" /tmp/x "));
}

// The folder is asked for exactly for operation 3.
TEST_F(CancExcNotaTeste, PastaSoParaCancelarNFSe)
{
    // Ends with 1 again after 3, to show that the field is switched off once more and not merely
    // switched on at the right moment.
    for (const char* op : {"1", "2", "3", "1"}) {
        p->Param(QStringLiteral("pOperacao")).SetAsString(QString::fromLatin1(op));
        // Calls the change handler directly, as the panel would after the user picks an operation.
        if (p->npqPowerParam.OnParamChange) p->npqPowerParam.OnParamChange(p->Param(QStringLiteral("pOperacao")));
        const bool nfse = QLatin1String(op) == QLatin1String("3");
        // Enabled and required go together: a field that cannot be edited must not be demanded.
        EXPECT_EQ(p->Param(QStringLiteral("pPathRetornoNFSe")).Enabled, nfse) << op;
        EXPECT_EQ(p->Param(QStringLiteral("pPathRetornoNFSe")).Required, nfse) << op;
    }
}

// Operation 3 needs a system that can cancel; operation 1 works there.
TEST_F(CancExcNotaTeste, SistemaSemCancelamento)
{
    nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 1"));
    const QStringList antes = Estado();
    // The refusal comes before the local part: the invoice is not cancelled in the database
    // either, as the unchanged snapshot shows.
    EXPECT_FALSE(Rodar(3, 1, 31, QStringLiteral("12")));
    EXPECT_EQ(Linhas(), QStringList{QStringLiteral("0|") + SnOperacaoNaoDisponivelNFSe});
    EXPECT_EQ(Estado(), antes);
    // Clears the refusal, so the second run starts with an empty tree.
    p->LimparMsgLista();
    ASSERT_TRUE(Rodar(1, 1, 31, QStringLiteral("12")));
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CANCELADANS = '1'")), 1);
}

// Operation 3: the lot of each invoice (the later of two), none for an
// invoice in no lot; the office's data on every note.
TEST_F(CancExcNotaTeste, LoteDaNotaNaSelecaoNFSe)
{
    // Operation 3 needs both: the system that decides the exchange, and the link to the
    // configuration inserted next.
    nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 16, CODIGOCFGNFSE = 1"));
    // The address is there because the configuration asks for one. Nothing connects to it, as the
    // creator installed below supplies the client.
    InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                             {"CONFIGURACOES", "URLCancelamento=http://127.0.0.1:1/cancelar"}});
    // Inserts a lot that covers the invoice numbers from ini to fim.
    const auto lote = [](int numero, const char* protocolo, const QDateTime& data, int ini, int fim) {
        InserirLinha(QStringLiteral("LOTERPSPROTOCOLO"), {{"CODIGOESCRIT", 1}, {"NUMEROLOTERPS", numero}, {"PROTOCOLORECEB", protocolo},
                                                          {"DATAEMISSAO", data}, {"STATUS", "4"}, {"SERIERPSORIGINAL", "1"},
                                                          {"NUMERONSINICIO", ini}, {"NUMERONSFIM", fim}});
    };
    // Lots 4 and 3 cover the same range 10 to 20, and 4 has the later date, April 5 against April
    // 1. The later one is inserted first, so taking the last row inserted would give the wrong
    // lot.
    lote(4, "PROT-B", QDateTime(QDate(2024, 4, 5), QTime(9, 0)), 10, 20);
    lote(3, "PROT-A", QDateTime(QDate(2024, 4, 1), QTime(9, 0)), 10, 20);
    // Covers 21 to 25 and so neither of the two selected invoices; it must not be picked in spite
    // of having the latest date.
    lote(5, "PROT-C", QDateTime(QDate(2024, 4, 9), QTime(9, 0)), 21, 25);
    const QString ok = QStringLiteral("<CancelarNfseResposta><Cancelamento><Confirmacao><Pedido/><DataHoraCancelamento>"
                                      "2024-04-10T10:00:00</DataHoraCancelamento></Confirmacao></Cancelamento></CancelarNfseResposta>");
    // The process calls this to get its service client. The function captures the fixture for the
    // folder and is cleared in TearDown.
    TTarvoDPCancelarExcluirNotaFiscal::SetCriadorClienteCancelamento(
        [this, ok](int, const QString&, const QString&, TnXMLDocument*) -> std::unique_ptr<TWsdlServico> {
            // Two answers, so that one client can serve both notes of this run.
            return std::make_unique<CancExcClienteFalso>(QStringList{ok, ok}, m_pasta.path());
        });
    TTarvoDPCancelarExcluirNotaFiscal::SetRemovedorTransacao([](int, int) { return true; });
    auto& certs = TnTesteCertificados::Padrao();
    // Writes a PKCS#12 file with the test client's certificate and stores it for office 1 with its
    // password. The requests of this system are signed, so without it the exchange would have
    // nothing to sign with.
    nCertificadoNFSe::GravarCertificadoEscritorio(
        1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
        QStringLiteral("1234"));
    nCertificadoNFSe::EsquecerEscolhas();
    // Invoice 15 lies in the range 10 to 20 and 9 in front of every lot, which covers a note with
    // a lot and one without in a single run.
    ASSERT_TRUE(Rodar(3, 1, 31, QStringLiteral("9;15")));
    // Each request signed, with the registration of system 16.
    ASSERT_EQ(CancExcClienteFalso::Pedidos().size(), 2);
    // The first request is for the higher number: 15 comes before 9, and NFS-e 915 is expected in
    // it.
    const QString pedido = CancExcClienteFalso::Pedidos()[0];
    // The signature is checked against the test authority that issued the client certificate.
    EXPECT_TRUE(VerificarAssinaturaXml(pedido, certs.AC().CertificadoDer).Valida) << pedido.toStdString();
    // The runs of six blanks between the elements are part of the expected text. The two
    // registrations appear with their punctuation removed.
    EXPECT_TRUE(pedido.contains(QStringLiteral("<Numero>915</Numero>      <Cnpj>11222333000181</Cnpj>"
                                               "<InscricaoMunicipal>4455</InscricaoMunicipal>      "
                                               "<CodigoMunicipio>4205407</CodigoMunicipio>")))
        << pedido.toStdString();
    // Both complements get the status and the time stated in the answer, not the time of the run.
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTACOMPLEM"), QStringLiteral("NFSESTATUS = '2' and NFSECANCELAMENTODATA = ?"),
                     {QDateTime(QDate(2024, 4, 10), QTime(10, 0))}),
              2);
    EXPECT_TRUE(Linhas().contains(QStringLiteral("5|2 NFSe cancelada(s) com sucesso.")));
    // The notes as the process had them during the exchange, in the order of sending. They reveal
    // values such as lot and protocol that this request does not show.
    const TnNFSeArray& l = p->NotasProcessadas();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].NumeroNS, QStringLiteral("000015"));
    // Of the two lots that cover invoice 15, the one dated April 5.
    EXPECT_EQ(l[0].NumeroLote, 4);
    EXPECT_EQ(l[0].Protocolo, QStringLiteral("PROT-B"));
    EXPECT_EQ(l[0].NfseNumero, QStringLiteral("915"));
    EXPECT_EQ(l[0].CodigoVerif, QStringLiteral("V15"));
    EXPECT_EQ(l[1].NumeroNS, QStringLiteral("000009"));
    // Invoice 9 is in no lot: number 0 and an empty protocol, and it is cancelled nevertheless.
    EXPECT_EQ(l[1].NumeroLote, 0);
    EXPECT_EQ(l[1].Protocolo, QString());
    // The establishment's data are the same on both notes. The series is padded to five characters
    // here, while descriptions show it trimmed.
    for (const TnNFSe& n : l) {
        EXPECT_EQ(n.SerieNS, QStringLiteral("    1"));
        EXPECT_EQ(n.Cnpj, QStringLiteral("11222333000181"));
        EXPECT_EQ(n.InscrMunic, QStringLiteral("4455"));
        EXPECT_EQ(n.CodMunicipio, QStringLiteral("4205407"));
        EXPECT_EQ(n.CodFederalMunicipio, QStringLiteral("8357"));
    }
    // Cancelled locally before any request.
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CANCELADANS = '1'")), 2);
}

// Systems 15, 69 and 98 need the NFS-e number before anything is sent;
// 29, 34, 95 and 96 send without a certificate (none is stored here).
TEST_F(CancExcNotaTeste, NumeroECertificadoPorSistema)
{
    const QString ok = QStringLiteral("<CancelarNfseResposta><Cancelamento><Confirmacao><Pedido/><DataHoraCancelamento>"
                                      "2024-04-10T10:00:00</DataHoraCancelamento></Confirmacao></Cancelamento></CancelarNfseResposta>");
    // "pedidos" is the number of requests, and with it the number of complements expected to be
    // marked cancelled.
    struct Caso {
        int sistema;
        bool semNumero;
        int pedidos;
        QString linha;
    };
    const QString prefixo = QStringLiteral("0|Não foi possível excluir a NFSe relativa ao RPS Nº 000012; Série 1: ");
    const QString semNumero = QStringLiteral("RPS não possui Número de NFSe. Por favor, confira o complemento do RPS.");
    // The first two systems get an invoice without an NFS-e number and must stop before sending.
    // The other two have the number but no stored certificate and must send all the same.
    const QList<Caso> casos{{15, true, 0, prefixo + semNumero},
                            {69, true, 0, prefixo + semNumero},
                            {29, false, 1, QStringLiteral("5|1 NFSe cancelada(s) com sucesso.")},
                            {96, false, 1, QStringLiteral("5|1 NFSe cancelada(s) com sucesso.")}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sistema);
        TearDown();
        SetUp();
        // Runs after SetUp, which resets the office to system 0.
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = ?, CODIGOCFGNFSE = 1"), {c.sistema});
        InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                                 {"CONFIGURACOES", "URLCancelamento=http://127.0.0.1:1/cancelar"}});
        // Clears the NFS-e number of invoice 12, leaving the rest of the complement as it was.
        if (c.semNumero) {
            nDMConexao().Executar(QStringLiteral("update SERVICONOTACOMPLEM set NFSENUMERO = null where NUMERONS = 12"));
            // These systems sign: the certificate is chosen before the number is checked.
            auto& certs = TnTesteCertificados::Padrao();
            nCertificadoNFSe::GravarCertificadoEscritorio(
                1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
                QStringLiteral("1234"));
        }
        // Installed again for each case, since TearDown has removed it. For the systems that stop
        // early, the empty list of requests shows that the client was not called.
        TTarvoDPCancelarExcluirNotaFiscal::SetCriadorClienteCancelamento(
            [this, ok](int, const QString&, const QString&, TnXMLDocument*) -> std::unique_ptr<TWsdlServico> {
                return std::make_unique<CancExcClienteFalso>(QStringList{ok}, m_pasta.path());
            });
        nCertificadoNFSe::EsquecerEscolhas();
        ASSERT_TRUE(Rodar(3, 1, 31, QStringLiteral("12")));
        EXPECT_EQ(CancExcClienteFalso::Pedidos().size(), c.pedidos);
        // No question may come up, also not for a certificate that is missing where none is
        // needed.
        EXPECT_TRUE(Dlg().Perguntas.isEmpty()) << Dlg().Perguntas.join(u'\n').toStdString();
        const QStringList l = Linhas();
        EXPECT_TRUE(l.contains(c.linha)) << l.join(u'\n').toStdString();
        // The local cancellation stands in all four cases, whatever became of the NFS-e.
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CANCELADANS = '1'")), 1);
        // One request means one accepted cancellation here, and no request means that the
        // complement stays unmarked.
        EXPECT_EQ(Contar(QStringLiteral("SERVICONOTACOMPLEM"), QStringLiteral("NFSESTATUS = '2'")), c.pedidos);
        // A note that was cancelled locally but not at the municipality is listed with the advice
        // to cancel it on the site. Having no NFS-e number, it appears as "Sem Número".
        if (c.semNumero) {
            EXPECT_TRUE(l.contains(QStringLiteral("1|") + SnCancelarNoSitePrefeitura));
            EXPECT_TRUE(l.contains(QStringLiteral(">4|Sem Número (1 000012)")));
        }
    }
}

// The national NFS-e and systems 40, 156, 159: one note number with a
// complement carrying its NFS-e number.
TEST_F(CancExcNotaTeste, NumeroObrigatorioDosSistemasNacionais)
{
    // System 156's canceller, registered here by the model's stand-in.
    const TnRegistroCanceladorNfse<TnCanceladorNfseMemory> cancelador("TnCanceladorNfseVHSys");
    nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 156"));
    // Without a number this run raises an exception, where other systems would take the whole
    // period.
    EXPECT_EQ(MensagemDe([&] { Rodar(3, 1, 31, QString()); }), QStringLiteral("Informe o número da nota fiscal!"));
    // Makes room for the exact comparison of the second run's messages.
    p->LimparMsgLista();
    const QStringList antes = Estado();
    // Invoices 10 and 11 both have a complement, yet the filter is refused: the text "10;11" is
    // taken as one number, as the message shows, and no invoice has it.
    EXPECT_FALSE(Rodar(3, 1, 31, QStringLiteral("10;11")));
    EXPECT_EQ(Linhas(), QStringList{QStringLiteral("1|A nota 10;11 série 1 não possui complemento, favor acessar o menu Arquivos \\ "
                                                   "Consulta lote RPS e realize a consulta da NFS-e para carregamento dos dados.")});
    EXPECT_EQ(Estado(), antes);
}

namespace {
// The national generator (the run here ends before it is asked: the office
// has no billing configuration, and the process gives no cancellation).
class CancExcGeradorNacionalFalho : public TnGeradorLote {
public:
    TnGeradorLoteResponse Exec(const TnGeradorLoteRequest&) override
    {
        throw EnException(QStringLiteral("O serviço nacional não respondeu."));
    }
};
} // namespace

// The national NFS-e: the local statements wait for the NFS-e step and are
// applied after it; the note the national process did not cancel is
// reported and listed for the municipality's site.
TEST_F(CancExcNotaTeste, NacionalAplicaDepoisDoPasso)
{
    // The registration lasts as long as this object, so it has to stay in scope during the run.
    const TnRegistroGeradorLote<CancExcGeradorNacionalFalho> gerador("TnGeradorLoteSIGISS");
    TTarvoDPCancelarExcluirNotaFiscal::SetRemovedorTransacao([](int, int) { return true; });
    // Just the system is set. The office is left without a configuration, so the NFS-e part cannot
    // succeed.
    nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 160"));
    QStringList aplicados;
    // Notes, for each local statement, how many errors the tree held at that moment. This turns
    // the order of the two steps into something that can be compared.
    p->AoAplicarComando = [&aplicados, this](const QString& sql) {
        // Applied after the local commit: the exchange already reported.
        aplicados << QStringLiteral("%1 %2").arg(p->MsgTree().Count(ntMsgErro)).arg(sql.section(u' ', 0, 0));
    };
    ASSERT_TRUE(Rodar(3, 1, 31, QStringLiteral("12")));
    ASSERT_FALSE(aplicados.isEmpty());
    // "1 " in front of the first statement means that the NFS-e step had already reported its
    // failure before the first local change was applied.
    EXPECT_TRUE(aplicados.first().startsWith(QStringLiteral("1 "))) << aplicados.join(u'|').toStdString();
    // The failed NFS-e step does not hold back the local part: the invoice is cancelled and its
    // receivable is gone.
    EXPECT_EQ(Valor(QStringLiteral("select CANCELADANS from SERVICONOTA where NUMERONS = 12")).toString(), QStringLiteral("1"));
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERONS = 12")), 0);
    // The complement stays unmarked, because the NFS-e itself still stands.
    EXPECT_TRUE(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).isNull());
    const QStringList l = Linhas();
    EXPECT_TRUE(l.contains(QStringLiteral("1|") + SnCancelarNoSitePrefeitura)) << l.join(u'\n').toStdString();
    EXPECT_TRUE(l.contains(QStringLiteral(">4|912 (1 000012)")));
}

// Caxias do Sul through its own client on the loopback server: the signed
// request identifies the note by its verification code, never its number;
// "sit" 100 cancels, "sit" 200 without "mot" is "Erro Desconhecido".
TEST_F(CancExcNotaTeste, CaxiasDoSulPeloServico)
{
    auto& certs = TnTesteCertificados::Padrao();
    struct Caso {
        const char* retorno;
        QString status;
        QString linha;
    };
    // An empty status stands for a complement without one; a null read from the database compares
    // equal to it as text.
    const QList<Caso> casos{
        {"<retorno><sit>100</sit><dhRecbto>2024-04-10T09:15:00</dhRecbto></retorno>", QStringLiteral("2"),
         QStringLiteral("5|1 NFSe cancelada(s) com sucesso.")},
        {"<retorno><sit>200</sit></retorno>", QString(),
         QStringLiteral("0|Não foi possível excluir a NFSe 912 (1 000012): Erro Desconhecido")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.retorno);
        TearDown();
        SetUp();
        // Created for each case, and before the configuration row, because that row needs the
        // server's address.
        TnServidorTesteSoap servidor;
        // The service returns its XML as text inside the return element, so the inner document is
        // escaped here and has to be read in two steps by the client.
        servidor.Responder(QString(), QString(),
                           TnRespostaTeste::Texto(QStringLiteral("<soap:Envelope xmlns:soap=\"") + SnSoap11Envelope
                                                  + QStringLiteral("\"><soap:Body><cancelarNotaFiscalResponse><return>")
                                                  + QString::fromUtf8(c.retorno).toHtmlEscaped()
                                                  + QStringLiteral("</return></cancelarNotaFiscalResponse></soap:Body></soap:Envelope>")));
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 69, CODIGOCFGNFSE = 1"));
        // With this address the process builds its own client, so the real request and the real
        // reading of the answer are exercised.
        InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                                 {"CONFIGURACOES", QStringLiteral("URLCancelamento=") + servidor.Url(QStringLiteral("/caxias"))}});
        nCertificadoNFSe::GravarCertificadoEscritorio(
            1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
            QStringLiteral("1234"));
        nCertificadoNFSe::EsquecerEscolhas();
        ASSERT_TRUE(Rodar(3, 1, 31, QStringLiteral("12")));
        ASSERT_EQ(servidor.Requisicoes().size(), 1);
        const QString pedido = servidor.Ultima().Texto();
        // Invoice 12 carries the code "V12". The next check makes sure that its NFS-e number 912
        // appears nowhere in the request.
        EXPECT_TRUE(pedido.contains(QStringLiteral("<chvAcessoNFS-e>V12</chvAcessoNFS-e>"))) << pedido.toStdString();
        EXPECT_FALSE(pedido.contains(QStringLiteral("912")));
        const QStringList l = Linhas();
        EXPECT_TRUE(l.contains(c.linha)) << l.join(u'\n').toStdString();
        EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).toString(), c.status);
        // On a refusal the tree also names the file that holds the stored answer. Its name
        // contains the invoice number in six digits, not the NFS-e number.
        if (c.status.isEmpty()) {
            EXPECT_TRUE(l.contains(QStringLiteral("4|Para mais informações, consulte o arquivo ")
                                   + QDir(m_pasta.path()).filePath(QStringLiteral("Cancelar_NFSe_000012_response.xml"))))
                << l.join(u'\n').toStdString();
        }
    }
}

// System 51 through its own client on the loopback server: a SOAP 1.2
// document call "cancelarNfse" (in the provider's namespace, its one
// parameter "xml" unqualified) with the action "urn:cancelarNfse", the signed
// request (reason "E506") escaped in that parameter; the answer is
// the text of the response's return element.
TEST_F(CancExcNotaTeste, Sistema51PeloServico)
{
    auto& certs = TnTesteCertificados::Padrao();
    struct Caso {
        const char* retorno;
        QString status;
        QString linha;
    };
    // The first answer confirms and brings the date; the second has a message list, whose text,
    // without the code E79, must reach the user.
    const QList<Caso> casos{
        {"<CancelarNfseResposta><Cancelamento><Confirmacao><DataHoraCancelamento>2024-04-10T09:15:00</DataHoraCancelamento>"
         "</Confirmacao></Cancelamento></CancelarNfseResposta>",
         QStringLiteral("2"), QStringLiteral("5|1 NFSe cancelada(s) com sucesso.")},
        {"<CancelarNfseResposta><ListaMensagemRetorno><MensagemRetorno><Codigo>E79</Codigo><Mensagem>Nota inexistente</Mensagem>"
         "</MensagemRetorno></ListaMensagemRetorno></CancelarNfseResposta>",
         QString(), QStringLiteral("0|Não foi possível excluir a NFSe 912 (1 000012): Nota inexistente")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.retorno);
        TearDown();
        SetUp();
        TnServidorTesteSoap servidor;
        // The answer is tied to this path and this action, so a request sent elsewhere or with
        // another action would not get it.
        servidor.Responder(QStringLiteral("/rs0399"), QStringLiteral("urn:cancelarNfse"),
                           TnRespostaTeste::Texto(QStringLiteral("<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">"
                                                                 "<env:Body><ns:cancelarNfseResponse xmlns:ns=\"http://ws.nfse.rs0399.invalid\">"
                                                                 "<return>")
                                                  + QString::fromUtf8(c.retorno).toHtmlEscaped()
                                                  + QStringLiteral("</return></ns:cancelarNfseResponse></env:Body></env:Envelope>")));
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 51, CODIGOCFGNFSE = 1"));
        InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                                 {"CONFIGURACOES", QStringLiteral("URLCancelamento=") + servidor.Url(QStringLiteral("/rs0399"))}});
        nCertificadoNFSe::GravarCertificadoEscritorio(
            1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
            QStringLiteral("1234"));
        nCertificadoNFSe::EsquecerEscolhas();
        ASSERT_TRUE(Rodar(3, 1, 31, QStringLiteral("12")));
        ASSERT_EQ(servidor.Requisicoes().size(), 1);
        const TnRequisicaoTeste r = servidor.Ultima();
        // SOAP 1.2 uses the media type "application/soap+xml", which the next check looks for.
        EXPECT_EQ(r.SoapAction, QStringLiteral("urn:cancelarNfse"));
        EXPECT_TRUE(r.ContentType().startsWith("application/soap+xml")) << r.ContentType().toStdString();
        const QString pedido = r.Texto();
        // The text ends with "&lt;" directly after the parameter element: the request travels as
        // escaped text and not as child elements, and the parameter has no prefix.
        EXPECT_TRUE(pedido.contains(QStringLiteral("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\">"
                                                   "<SOAP-ENV:Body><NS1:cancelarNfse xmlns:NS1=\"http://ws.nfse.rs0399.invalid\"><xml>&lt;")))
            << pedido.toStdString();
        EXPECT_TRUE(pedido.contains(QStringLiteral("&lt;CodigoCancelamento&gt;E506&lt;/CodigoCancelamento&gt;")))
            << pedido.toStdString();
        EXPECT_TRUE(pedido.contains(QStringLiteral("&lt;Numero&gt;912&lt;/Numero&gt;"))) << pedido.toStdString();
        // Together with the check of the beginning this makes "xml" the one and only parameter of
        // the call.
        EXPECT_TRUE(pedido.endsWith(QStringLiteral("</xml></NS1:cancelarNfse></SOAP-ENV:Body></SOAP-ENV:Envelope>")))
            << pedido.toStdString();
        const QStringList l = Linhas();
        EXPECT_TRUE(l.contains(c.linha)) << l.join(u'\n').toStdString();
        EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).toString(), c.status);
    }
}

// Betha's first version on the loopback server: the signed request in a
// SOAP 1.1 envelope, posted again while the answer is empty (four attempts,
// then "#ERRO"); exactly one "Confirmacao" cancels the note at once, any
// other count is a refusal with the first "Mensagem"; a fault stops the
// loop; no certificate sends nothing.
TEST_F(CancExcNotaTeste, BethaPrimeiraVersao)
{
    auto& certs = TnTesteCertificados::Padrao();
    const QString ns = QStringLiteral("http://www.betha.invalid/e-nota-contribuinte-ws");
    // Wraps a body in the envelope and the response element. Here the answer is real XML inside
    // the body, not escaped text.
    const auto resposta = [&ns](const QString& corpo) {
        return TnRespostaTeste::Texto(QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                                     "<soapenv:Body><ns3:CancelarNfseResposta xmlns:ns3=\"")
                                      + ns + QStringLiteral("\">") + corpo
                                      + QStringLiteral("</ns3:CancelarNfseResposta></soapenv:Body></soapenv:Envelope>"));
    };
    const QString confirmacao = QStringLiteral("<Cancelamento><Confirmacao Id=\"c1\"><Pedido/><DataHora>2024-04-10T09:15:00</DataHora>"
                                               "</Confirmacao></Cancelamento>");
    // The advice has level 4 after a failed exchange, but level 0 in the case without a
    // certificate, where it stands alone as the error.
    const QString instrucao = QStringLiteral("4|") + SnCancelarNoSitePrefeitura;
    struct Caso {
        const char* nome;
        QList<TnRespostaTeste> respostas;
        bool certificado;
        int pedidos;
        QStringList linhas;    // in this order, each directly after the one before
        QString status12;
    };
    // The counts follow from the attempts, with the last prepared answer serving further requests
    // too. "quatro vazias": 4 for note 913, then the loop ends and 912 is not sent. "quarta
    // tentativa": 913 needs 4, 912 is accepted at once, 5 in total. "duas confirmações": one for
    // each note, as a refusal does not stop the loop. "falha SOAP": 1, since a fault ends it.
    const QList<Caso> casos{
        {"quatro vazias", {TnRespostaTeste::Vazia()}, true, 4,
         {QStringLiteral("0|Não foi possível conectar ao sistema da prefeitura."), instrucao, QStringLiteral(">4|913 (1 000013)"),
          QStringLiteral(">4|912 (1 000012)")},
         QString()},
        {"quarta tentativa",
         {TnRespostaTeste::Vazia(), TnRespostaTeste::Texto(QStringLiteral("  ")), TnRespostaTeste::Vazia(), resposta(confirmacao)},
         true, 5,
         {QStringLiteral("5|2 NFSe cancelada(s) com sucesso."), QStringLiteral(">4|913 (1 000013)"), QStringLiteral(">4|912 (1 000012)")},
         QStringLiteral("2")},
        {"duas confirmações",
         {resposta(confirmacao + confirmacao + QStringLiteral("<ListaMensagemRetorno><MensagemRetorno><Mensagem>Duplicada</Mensagem>"
                                                              "</MensagemRetorno></ListaMensagemRetorno>"))},
         true, 2,
         {QStringLiteral("0|Não foi possível efetuar o cancelamento da NFSe nº .913 (1 000013)"), QStringLiteral(">4| Motivo: Duplicada"),
          QStringLiteral("0|Não foi possível efetuar o cancelamento da NFSe nº .912 (1 000012)")},
         QString()},
        {"falha SOAP",
         {TnRespostaTeste::Texto(QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
                                                "<soapenv:Fault><faultcode>soapenv:Server</faultcode><faultstring>Assinatura inválida"
                                                "</faultstring></soapenv:Fault></soapenv:Body></soapenv:Envelope>"),
                                 500)},
         true, 1, {QStringLiteral("0|Assinatura inválida"), instrucao, QStringLiteral(">4|913 (1 000013)"), QStringLiteral(">4|912 (1 000012)")},
         QString()},
        {"sem certificado", {resposta(confirmacao)}, false, 0,
         {QStringLiteral("0|") + SnCancelarNoSitePrefeitura, QStringLiteral(">4|913 (1 000013)"), QStringLiteral(">4|912 (1 000012)")},
         QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TearDown();
        SetUp();
        TnServidorTesteSoap servidor;
        servidor.Responder(QStringLiteral("/betha"), QString(), c.respostas);
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 2, CODIGOCFGNFSE = 1"));
        // Two settings in one text, one to a line: the address for cancelling and the namespace
        // for the request.
        InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                                 {"CONFIGURACOES", QStringLiteral("CancelarNfseEnvio=") + servidor.Url(QStringLiteral("/betha"))
                                                                       + QStringLiteral("\nXmlNs=") + ns}});
        // Left out in the last case, which must end without a request.
        if (c.certificado)
            nCertificadoNFSe::GravarCertificadoEscritorio(
                1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
                QStringLiteral("1234"));
        nCertificadoNFSe::EsquecerEscolhas();
        // No number filter: the days select invoices 12 and 13, and 13 is sent first.
        ASSERT_TRUE(Rodar(3, 12, 13));
        EXPECT_EQ(servidor.Requisicoes().size(), c.pedidos);
        const QStringList l = Linhas();
        // The local part has written its messages before these, so the expected block is looked
        // for by its first line and then compared as a continuous piece.
        const int k = l.indexOf(c.linhas.first());
        ASSERT_GE(k, 0) << l.join(u'\n').toStdString();
        EXPECT_EQ(l.mid(k, c.linhas.size()).join(u'\n'), c.linhas.join(u'\n')) << l.join(u'\n').toStdString();
        EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).toString(), c.status12);
        // Checked for note 912, the second one sent; its date must come from the answer as well.
        if (!c.status12.isEmpty()) {
            EXPECT_EQ(Valor(QStringLiteral("select NFSECANCELAMENTODATA from SERVICONOTACOMPLEM where NUMERONS = 12")).toDateTime(),
                      QDateTime(QDate(2024, 4, 10), QTime(9, 15)));
        }
        // Without a request there is nothing more to examine in this case.
        if (c.pedidos == 0) continue;
        const TnRequisicaoTeste r = servidor.Requisicoes().first();
        EXPECT_TRUE(r.SoapAction.isEmpty()) << r.SoapAction.toStdString();
        const QString pedido = r.Texto();
        // The beginning of the request, character by character up to the signature, including the
        // blank before the closing ">" of the request element. The first request belongs to note
        // 913.
        const QString inicio = QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                                              "xmlns:xd=\"http://www.w3.org/2000/09/xmldsig#\"><soapenv:Body><e:CancelarNfseEnvio xmlns:e=\"")
                               + ns + QStringLiteral("\" ><Pedido><InfPedidoCancelamento Id=\"canc1\"><IdentificacaoNfse><Numero>913</Numero>"
                                                     "<Cnpj>11222333000181</Cnpj><InscricaoMunicipal>4455</InscricaoMunicipal>"
                                                     "<CodigoMunicipio>4205407</CodigoMunicipio></IdentificacaoNfse>"
                                                     "<CodigoCancelamento>1</CodigoCancelamento></InfPedidoCancelamento><Signature");
        EXPECT_TRUE(pedido.contains(inicio)) << pedido.toStdString();
        // Cuts the request element out of the envelope and checks its signature alone. The
        // signature must hold for the request itself, without the namespaces that the envelope
        // declares around it.
        const int a = pedido.indexOf(QStringLiteral("<e:CancelarNfseEnvio"));
        const int b = pedido.indexOf(QStringLiteral("</soapenv:Body>"));
        ASSERT_TRUE(a > 0 && b > a);
        const TnVerificacaoXml v = VerificarAssinaturaXml(pedido.mid(a, b - a), certs.AC().CertificadoDer);
        EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
        // The signature refers to the element with the Id "canc1", the one that holds the note's
        // data.
        EXPECT_EQ(v.Referencia, QStringLiteral("#canc1"));
    }
}

// Notes without an NFS-e number: the first version reports them with the
// advice to query their lot; the second passes them over silently.
TEST_F(CancExcNotaTeste, BethaNotasSemNumero)
{
    auto& certs = TnTesteCertificados::Padrao();
    // 2 is the first version and 82 the second; both get the same rows and the same configuration.
    for (int sistema : {2, 82}) {
        SCOPED_TRACE(sistema);
        TearDown();
        SetUp();
        TnServidorTesteSoap servidor;
        // Prepared just in case: the server must not be asked at all, which the check after the
        // run confirms.
        servidor.Responder(QString(), QString(), TnRespostaTeste::Vazia());
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = ?, CODIGOCFGNFSE = 1"), {sistema});
        nDMConexao().Executar(QStringLiteral("update SERVICONOTACOMPLEM set NFSENUMERO = null"));
        // Sets the address under both names, so the same row serves either system; arg replaces
        // both occurrences of "%1".
        InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                                 {"CONFIGURACOES", QStringLiteral("CancelarNfseEnvio=%1\nURLCancelamento=%1\nXmlNs=urn:b")
                                                                       .arg(servidor.Url(QStringLiteral("/b")))}});
        nCertificadoNFSe::GravarCertificadoEscritorio(
            1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
            QStringLiteral("1234"));
        nCertificadoNFSe::EsquecerEscolhas();
        ASSERT_TRUE(Rodar(3, 12, 13));
        EXPECT_TRUE(servidor.Requisicoes().isEmpty());
        const QStringList l = Linhas();
        const QStringList esperadas{QStringLiteral("1|2 nota(s) não está(ão) vinculada(s) a um número de NFSe."),
                                    QStringLiteral(">4|1 000013"), QStringLiteral(">4|1 000012"),
                                    QStringLiteral("1|Por favor, efetue a consulta do lote RPS que contém estas notas ou informe os "
                                                   "números de NFSe nos seus respectivos complementos de nota.")};
        const int k = l.indexOf(esperadas.first());
        // The first version reports the notes as one group: the count, the two notes from the
        // higher number down, then the advice.
        if (sistema == 2) {
            ASSERT_GE(k, 0) << l.join(u'\n').toStdString();
            EXPECT_EQ(l.mid(k, esperadas.size()).join(u'\n'), esperadas.join(u'\n'));
        } else {
            // Nothing after the local run's summary.
            EXPECT_EQ(l.last(), QStringLiteral("5|Concluído!")) << l.join(u'\n').toStdString();
        }
    }
}

// Betha's second version on the loopback server: the note with a number
// goes signed (enveloped, C14N) in `CancelarNfseEnvio`, whose namespace the
// inner `Pedido` no longer declares; the note without one is passed over; the
// confirmation cancels the note in its complement.
TEST_F(CancExcNotaTeste, BethaSegundaVersao)
{
    auto& certs = TnTesteCertificados::Padrao();
    const QString ns = QStringLiteral("http://www.betha2.invalid/e-nota-contribuinte-ws");
    TnServidorTesteSoap servidor;
    // The inner answer. It is escaped below and travels as text in the return element.
    const QString retorno = QStringLiteral("<CancelarNfseResposta xmlns=\"") + ns
                            + QStringLiteral("\"><RetCancelamento><NfseCancelamento><Confirmacao><Pedido/><DataHora>2024-04-10T09:15:00"
                                             "</DataHora></Confirmacao></NfseCancelamento></RetCancelamento></CancelarNfseResposta>");
    servidor.Responder(QString(), QString(),
                       TnRespostaTeste::Texto(QStringLiteral("<soap:Envelope xmlns:soap=\"") + SnSoap11Envelope
                                              + QStringLiteral("\"><soap:Body><ns2:CancelarNfseResponse xmlns:ns2=\"") + ns
                                              + QStringLiteral("\"><return>") + retorno.toHtmlEscaped()
                                              + QStringLiteral("</return></ns2:CancelarNfseResponse></soap:Body></soap:Envelope>")));
    nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 82, CODIGOCFGNFSE = 1"));
    // Invoice 13 loses its NFS-e number while 12 keeps it, so one of the two selected notes can be
    // sent.
    nDMConexao().Executar(QStringLiteral("update SERVICONOTACOMPLEM set NFSENUMERO = null where NUMERONS = 13"));
    InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                             {"CONFIGURACOES", QStringLiteral("URLCancelamento=") + servidor.Url(QStringLiteral("/b2"))}});
    nCertificadoNFSe::GravarCertificadoEscritorio(
        1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
        QStringLiteral("1234"));
    nCertificadoNFSe::EsquecerEscolhas();
    ASSERT_TRUE(Rodar(3, 12, 13));
    ASSERT_EQ(servidor.Requisicoes().size(), 1);
    TnXMLDocument env;
    env.LoadFromXML(servidor.Ultima().Texto());
    // Reading the parameter as text undoes its escaping and gives the request document as it was
    // signed.
    const QString dados = TnXmlUtils::GetText(env.DocumentElement(), QStringLiteral("nfseDadosMsg"));
    // The namespace stands on the outer element only; "Pedido" follows without a declaration of
    // its own.
    const QString esperado = QStringLiteral("<CancelarNfseEnvio xmlns=\"") + ns
                             + QStringLiteral("\"><Pedido><InfPedidoCancelamento Id=\"1\"><IdentificacaoNfse><Numero>912</Numero>"
                                              "<CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>4455</InscricaoMunicipal>"
                                              "<CodigoMunicipio>4205407</CodigoMunicipio></IdentificacaoNfse>"
                                              "<CodigoCancelamento>1</CodigoCancelamento></InfPedidoCancelamento><Signature");
    EXPECT_TRUE(dados.startsWith(esperado)) << dados.toStdString();
    EXPECT_TRUE(dados.endsWith(QStringLiteral("</Signature></Pedido></CancelarNfseEnvio>"))) << dados.toStdString();
    // Verified on the complete document as received, so removing the inner namespace declaration
    // must not have spoilt the signature.
    const TnVerificacaoXml v = VerificarAssinaturaXml(dados, certs.AC().CertificadoDer);
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    EXPECT_EQ(v.Referencia, QStringLiteral("#1"));
    const QStringList l = Linhas();
    const QStringList esperadas{QStringLiteral("5|1 NFSe cancelada(s) com sucesso."), QStringLiteral(">4|NFSe Nº 912 (    1 000012)")};
    const int k = l.indexOf(esperadas.first());
    ASSERT_GE(k, 0) << l.join(u'\n').toStdString();
    // Compares everything from the success line to the end, which also proves that note 13 is not
    // mentioned after it.
    EXPECT_EQ(l.mid(k).join(u'\n'), esperadas.join(u'\n'));
    EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).toString(), QStringLiteral("2"));
    EXPECT_EQ(Valor(QStringLiteral("select NFSECANCELAMENTODATA from SERVICONOTACOMPLEM where NUMERONS = 12")).toDateTime(),
              QDateTime(QDate(2024, 4, 10), QTime(9, 15)));
}

// NotaControl on the loopback server: "999" for the municipality whatever
// the note's, an empty registration still written, reason "5", the request
// signed on "tc:InfPedidoCancelamento"; the three files in the temporary
// folder; the answer's first child decides.
TEST_F(CancExcNotaTeste, NotaControlPeloServico)
{
    auto& certs = TnTesteCertificados::Padrao();
    struct Caso {
        const char* resposta;
        QString status;
        QStringList linhas;  // in this order, each directly after the one before
    };
    // Three kinds of first child. "Cancelamento" accepts. "ListaMensagemRetorno" refuses with one
    // line for each message, whether or not its elements carry a prefix. Any other element counts
    // as an unknown error.
    const QList<Caso> casos{
        {"<CancelarNfseResposta><Cancelamento><Confirmacao><Pedido/><InfConfirmacaoCancelamento><Sucesso>true</Sucesso>"
         "<DataHora>2024-04-10T09:15:00</DataHora></InfConfirmacaoCancelamento></Confirmacao></Cancelamento></CancelarNfseResposta>",
         QStringLiteral("2"), {QStringLiteral("5|1 NFSe cancelada(s) com sucesso."), QStringLiteral(">4|912 (1 000012)")}},
        {"<CancelarNfseResposta xmlns:tc=\"urn:tc\"><ListaMensagemRetorno><MensagemRetorno><tc:IdentificacaoRps><tc:Numero>12"
         "</tc:Numero></tc:IdentificacaoRps><tc:Codigo>E1</tc:Codigo><tc:Mensagem>Nota já cancelada</tc:Mensagem></MensagemRetorno>"
         "<MensagemRetorno><Codigo>E2</Codigo><Mensagem>Outra</Mensagem></MensagemRetorno></ListaMensagemRetorno>"
         "</CancelarNfseResposta>",
         QString(),
         {QStringLiteral("0|Não foi possível efetuar o cancelamento da NFSe nº .912 (1 000012)"), QStringLiteral(">0|E1 - Nota já cancelada"),
          QStringLiteral(">0|E2 - Outra")}},
        {"<CancelarNfseResposta><Outro/></CancelarNfseResposta>", QString(),
         {QStringLiteral("0|Não foi possível efetuar o cancelamento da NFSe nº .912 (1 000012)"), QStringLiteral(">0|Erro Desconhecido")}},
    };
    // These files go to the system's temporary folder and not to the return folder of the run.
    const QDir temp(QDir::tempPath());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta);
        TearDown();
        SetUp();
        // Removes files of an earlier case or run; otherwise their presence after the run would
        // prove nothing.
        for (const char* a : {"NOTACONTROL_CANCELAMENTO_ENVIO_912.xml", "NOTACONTROL_CANCELAMENTO_ENVIO_ASSINADO_912.xml",
                              "NOTACONTROL_CANCELAMENTO_RESPOSTA_912.xml"})
            QFile::remove(temp.filePath(QString::fromLatin1(a)));
        TnServidorTesteSoap servidor;
        servidor.Responder(QString(), QString(),
                           TnRespostaTeste::Texto(QStringLiteral("<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">"
                                                                 "<env:Body><CancelarNfseResponse xmlns=\"urn:nc\"><CancelarNfseResult>")
                                                  + QString::fromUtf8(c.resposta).toHtmlEscaped()
                                                  + QStringLiteral("</CancelarNfseResult></CancelarNfseResponse></env:Body></env:Envelope>")));
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 3, CODIGOCFGNFSE = 1"));
        // Without a registration the request must still contain the element, empty.
        nDMConexao().Executar(QStringLiteral("update ESTAB set INSCRMUNIC = null"));
        InserirLinha(QStringLiteral("CFGNFSE"),
                     {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                      {"CONFIGURACOES", QStringLiteral("URLAmbiente=%1\nXmlNsCancelarNfseEnvio=urn:nc:envio\nNsTiposComplexos=urn:nc:tipos")
                                            .arg(servidor.Url(QStringLiteral("/nc")))}});
        nCertificadoNFSe::GravarCertificadoEscritorio(
            1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
            QStringLiteral("1234"));
        nCertificadoNFSe::EsquecerEscolhas();
        ASSERT_TRUE(Rodar(3, 1, 31, QStringLiteral("12")));
        ASSERT_EQ(servidor.Requisicoes().size(), 1);
        TnXMLDocument env;
        env.LoadFromXML(servidor.Ultima().Texto());
        // The request travels as text in the parameter "xml"; the checks below work on the
        // unescaped document.
        const QString pedido = TnXmlUtils::GetText(env.DocumentElement(), QStringLiteral("xml"));
        EXPECT_TRUE(pedido.contains(QStringLiteral("<p:CancelarNfseEnvio xmlns:p=\"urn:nc:envio\" xmlns:tc=\"urn:nc:tipos\">")))
            << pedido.toStdString();
        // The municipality is 999 although the establishment's own code is 4205407, and the
        // registration element is present without content.
        EXPECT_TRUE(pedido.contains(QStringLiteral("<tc:InfPedidoCancelamento id=\"idInfPedCanc\"><IdentificacaoNfse><Numero>912</Numero>"
                                                   "<Cnpj>11222333000181</Cnpj><InscricaoMunicipal></InscricaoMunicipal>"
                                                   "<CodigoMunicipio>999</CodigoMunicipio></IdentificacaoNfse>"
                                                   "<CodigoCancelamento>5</CodigoCancelamento></tc:InfPedidoCancelamento>")))
            << pedido.toStdString();
        const TnVerificacaoXml v = VerificarAssinaturaXml(pedido, certs.AC().CertificadoDer);
        EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
        // Here the signature refers to the lower-case "id" of the element that holds the note's
        // data.
        EXPECT_EQ(v.Referencia, QStringLiteral("#idInfPedCanc"));
        for (const char* a : {"NOTACONTROL_CANCELAMENTO_ENVIO_912.xml", "NOTACONTROL_CANCELAMENTO_ENVIO_ASSINADO_912.xml",
                              "NOTACONTROL_CANCELAMENTO_RESPOSTA_912.xml"})
            EXPECT_TRUE(temp.exists(QString::fromLatin1(a))) << a;
        const QStringList l = Linhas();
        const int k = l.indexOf(c.linhas.first());
        ASSERT_GE(k, 0) << l.join(u'\n').toStdString();
        // The comparison runs to the end of the tree, so no further line may follow the result of
        // the note.
        EXPECT_EQ(l.mid(k).join(u'\n').toStdString(), c.linhas.join(u'\n').toStdString());
        EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).toString(), c.status);
        if (!c.status.isEmpty()) {
            EXPECT_EQ(Valor(QStringLiteral("select NFSECANCELAMENTODATA from SERVICONOTACOMPLEM where NUMERONS = 12")).toDateTime(),
                      QDateTime(QDate(2024, 4, 10), QTime(9, 15)));
        }
    }
}

// PR0094 on the loopback server: reason "1", the action of the service
// namespace + "/CancelarNfse", logs under "Log" of the return folder; the
// second exchange failing lists that note, the first note stays written.
TEST_F(CancExcNotaTeste, PR0094PeloCancelador)
{
    auto& certs = TnTesteCertificados::Padrao();
    const QString svc = TWebServicePR0094::NamespaceServico();
    TnServidorTesteSoap servidor;
    // One answer for each request, in order: the first is for note 913 and accepts, the second is
    // for 912 and fails with status 500.
    servidor.Responder(QString(), QString(),
                       QList<TnRespostaTeste>{
                           TnRespostaTeste::Texto(QStringLiteral("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
                                                                 "<soap:Body><CancelarNfseResponse><CancelarNfseResult><Cancelamento>"
                                                                 "<Confirmacao><Pedido/><DataHoraCancelamento>2024-04-10T09:15:00"
                                                                 "</DataHoraCancelamento></Confirmacao></Cancelamento>"
                                                                 "</CancelarNfseResult></CancelarNfseResponse></soap:Body></soap:Envelope>")),
                           TnRespostaTeste::Texto(QStringLiteral("falhou"), 500)});
    nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 13, CODIGOCFGNFSE = 1"));
    InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                             {"CONFIGURACOES", QStringLiteral("Url=") + servidor.Url(QStringLiteral("/pr"))}});
    nCertificadoNFSe::GravarCertificadoEscritorio(
        1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
        QStringLiteral("1234"));
    nCertificadoNFSe::EsquecerEscolhas();
    // The failure of the second exchange reaches the caller, so Rodar gives no result here. What
    // the tree and the database hold is examined afterwards.
    EXPECT_THROW(Rodar(3, 12, 13), EnException);
    ASSERT_EQ(servidor.Requisicoes().size(), 2);
    EXPECT_EQ(servidor.Requisicoes().first().SoapAction, svc + QStringLiteral("/CancelarNfse"));
    EXPECT_TRUE(servidor.Requisicoes().first().Texto().contains(QStringLiteral("<CodigoCancelamento>1</CodigoCancelamento>")));
    // "Log" is a folder below the return folder, and the file name carries the NFS-e number.
    EXPECT_TRUE(QDir(m_pasta.path()).exists(QStringLiteral("Log/CancelarNFSe_913_response.xml")));
    const QStringList l = Linhas();
    // Failures come before successes although the accepted note was sent first. The two groups
    // also describe a note differently: trimmed series in the first, padded series in the second.
    const QStringList esperadas{QStringLiteral("0|1 NFSe não puderam ser canceladas."), QStringLiteral(">4|912 (1 000012)"),
                                QStringLiteral("5|1 NFSe cancelada(s) com sucesso."), QStringLiteral(">4|NFSe Nº 913 (    1 000013)")};
    const int k = l.indexOf(esperadas.first());
    ASSERT_GE(k, 0) << l.join(u'\n').toStdString();
    EXPECT_EQ(l.mid(k, esperadas.size()).join(u'\n'), esperadas.join(u'\n'));
    // The accepted cancellation is stored in spite of the exception that ended the run; the note
    // that failed stays without a status.
    EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 13")).toString(), QStringLiteral("2"));
    EXPECT_TRUE(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).isNull());
}

// Assessor Público: the plain request with the registration, the note's lot
// and its RPS number; "SUCESSO" in the answer's note, in any letter case and
// only as a whole word, accepts ("INSUCESSO" refuses).
TEST_F(CancExcNotaTeste, AssessorPublicoPeloCliente)
{
    struct Caso {
        const char* resposta;
        QString status;
        QString linha;
    };
    // The second answer is in lower case and consists of the word alone. The third contains the
    // same letters inside "INSUCESSO" and must not count as acceptance.
    const QList<Caso> casos{
        {"<R><NOTA>Cancelamento efetuado com SUCESSO.</NOTA></R>", QStringLiteral("2"), QStringLiteral(">4|NFSe Nº 912 (1 000012)")},
        {"<R><NOTA>sucesso</NOTA></R>", QStringLiteral("2"), QStringLiteral(">4|NFSe Nº 912 (1 000012)")},
        {"<R><NOTA>INSUCESSO na operação</NOTA></R>", QString(),
         QStringLiteral("0|Não foi possível excluir a NFSe 912 (1 000012): INSUCESSO na operação")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta);
        TearDown();
        SetUp();
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 30, CODIGOCFGNFSE = 1"));
        InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                                 {"CONFIGURACOES", "URLCancelamento=http://127.0.0.1:1/cancelar"}});
        // Lot 7 covers invoices 10 to 20, so the request for invoice 12 has to name it.
        InserirLinha(QStringLiteral("LOTERPSPROTOCOLO"), {{"CODIGOESCRIT", 1}, {"NUMEROLOTERPS", 7}, {"PROTOCOLORECEB", "P7"},
                                                          {"DATAEMISSAO", QDateTime(QDate(2024, 4, 5), QTime(9, 0))}, {"STATUS", "4"},
                                                          {"SERIERPSORIGINAL", "1"}, {"NUMERONSINICIO", 10}, {"NUMERONSFIM", 20}});
        // A copy of its own, which the function below captures by value.
        const QString resposta = QString::fromUtf8(c.resposta);
        TTarvoDPCancelarExcluirNotaFiscal::SetCriadorClienteCancelamento(
            [this, resposta](int, const QString&, const QString&, TnXMLDocument*) -> std::unique_ptr<TWsdlServico> {
                return std::make_unique<CancExcClienteFalso>(QStringList{resposta}, m_pasta.path());
            });
        // No certificate is stored in this test: the request of this system goes out unsigned.
        ASSERT_TRUE(Rodar(3, 1, 31, QStringLiteral("12")));
        ASSERT_EQ(CancExcClienteFalso::Pedidos().size(), 1);
        // The complete request is compared: the registration without punctuation, the lot, and the
        // invoice number in six digits. The NFS-e number is not part of it.
        EXPECT_EQ(CancExcClienteFalso::Pedidos().first(),
                  QStringLiteral("<NFSE><IDENTIFICACAO><INSCRICAO>4455</INSCRICAO><LOTE>7</LOTE><SEQUENCIA>000012</SEQUENCIA>"
                                 "</IDENTIFICACAO></NFSE>"));
        const QStringList l = Linhas();
        EXPECT_TRUE(l.contains(c.linha)) << l.join(u'\n').toStdString();
        EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).toString(), c.status);
        if (!c.status.isEmpty()) {
            // The answer has no date, so the day of the run is stored.
            EXPECT_EQ(Valor(QStringLiteral("select NFSECANCELAMENTODATA from SERVICONOTACOMPLEM where NUMERONS = 12")).toDate(),
                      QDate::currentDate());
        }
    }
}

// SimplISS on the loopback server: the failure and success entries appear
// at the first note of their kind, each holding its notes; the accepted
// cancellation's date lands in the complement.
TEST_F(CancExcNotaTeste, SimplISSPeloCliente)
{
    const QString nsSchema = QStringLiteral("http://www.sistema.com.br/Nfse/arquivos/nfse_3.xsd");
    // The note without an NFS-e number leaves a gap in the text, hence the two blanks after "Nº".
    // As note 13 comes first, the failure entry is opened by it in both cases.
    const QString semNumero = QStringLiteral(">0|NFSe Nº  (1 000013): RPS não possui Número de NFSe. Por favor, confira o complemento do RPS.");
    struct Caso {
        const char* resultado;
        QStringList linhas;  // the whole tail of the tree
        QString status;
    };
    // In the first case the success entry opens after the failure entry. In the second, both
    // messages of the answer join the failure entry that note 13 has opened. A message is written
    // as code, text and correction, each followed by " - ": "E1", "um" and no correction give "E1
    // - um -  - ".
    const QList<Caso> casos{
        {"<b:Cancelamento><b:Confirmacao><b:DataHoraCancelamento>2024-04-10T09:15:00</b:DataHoraCancelamento></b:Confirmacao>"
         "</b:Cancelamento>",
         {QStringLiteral("0|NFSe não puderam ser canceladas"), semNumero, QStringLiteral("5|NFSe cancelada(s) com sucesso"),
          QStringLiteral(">4|NFSe Nº 912 (1 000012)")},
         QStringLiteral("2")},
        {"<b:ListaMensagemRetorno><b:MensagemRetorno><b:Codigo>E1</b:Codigo><b:Mensagem>um</b:Mensagem></b:MensagemRetorno>"
         "<b:MensagemRetorno><b:Codigo>E2</b:Codigo><b:Mensagem>dois</b:Mensagem><b:Correcao>c</b:Correcao></b:MensagemRetorno>"
         "</b:ListaMensagemRetorno>",
         {QStringLiteral("0|NFSe não puderam ser canceladas"), semNumero, QStringLiteral(">0|NFSe Nº 912 (1 000012): E1 - um -  - "),
          QStringLiteral(">0|NFSe Nº 912 (1 000012): E2 - dois - c - ")},
         QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resultado);
        TearDown();
        SetUp();
        TnServidorTesteSoap servidor;
        // The result stands as XML inside the answer, with its elements in a namespace of their
        // own bound to "b"; it is not escaped as text.
        servidor.Responder(QString(), QString(),
                           TnRespostaTeste::Texto(QStringLiteral("<s:Envelope xmlns:s=\"") + SnSoap11Envelope
                                                  + QStringLiteral("\"><s:Body><CancelarNfseResponse xmlns=\"http://www.sistema.com.br/"
                                                                   "Sistema.Ws.Nfse\"><CancelarNfseResult xmlns:b=\"")
                                                  + nsSchema + QStringLiteral("\">") + QString::fromUtf8(c.resultado)
                                                  + QStringLiteral("</CancelarNfseResult></CancelarNfseResponse></s:Body></s:Envelope>")));
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 80, CODIGOCFGNFSE = 1"));
        nDMConexao().Executar(QStringLiteral("update SERVICONOTACOMPLEM set NFSENUMERO = null where NUMERONS = 13"));
        InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                                 {"CONFIGURACOES", QStringLiteral("URLCancelamento=%1\nLogin=11222333000181")
                                                                       .arg(servidor.Url(QStringLiteral("/ws")))}});
        ASSERT_TRUE(Rodar(3, 12, 13));
        // Note 13 has no number and causes no request, so the one request is for 912.
        ASSERT_EQ(servidor.Requisicoes().size(), 1);
        EXPECT_TRUE(servidor.Ultima().Texto().contains(QStringLiteral("<nfse:Numero>912</nfse:Numero>"))) << servidor.Ultima().Texto().toStdString();
        const QStringList l = Linhas();
        const int k = l.indexOf(c.linhas.first());
        ASSERT_GE(k, 0) << l.join(u'\n').toStdString();
        // Compared to the end of the tree, so each kind of entry appears once and holds its own
        // notes.
        EXPECT_EQ(l.mid(k).join(u'\n').toStdString(), c.linhas.join(u'\n').toStdString());
        EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).toString(), c.status);
        if (!c.status.isEmpty()) {
            EXPECT_EQ(Valor(QStringLiteral("select NFSECANCELAMENTODATA from SERVICONOTACOMPLEM where NUMERONS = 12")).toDate(),
                      QDate(2024, 4, 10));
        }
    }
}

// Florianópolis: the certificate is asked for only when a note has a
// number; a 5-character AEDF stops at the first such note with its message;
// the request signed (exclusive C14N with comments); the answer's "message"
// refuses, else its sixth child's date lands in the complement.
TEST_F(CancExcNotaTeste, FlorianopolisPeloCliente)
{
    auto& certs = TnTesteCertificados::Padrao();
    const QString semNumero13 =
        QStringLiteral(">0|NFSe Nº  (1 000013): RPS não possui Número de NFSe. Por favor, confira o complemento do RPS.");
    struct Caso {
        const char* nome;
        const char* aedf;
        bool semNumero12;
        QString resposta;
        QString erro;        // the message the run ends with
        QStringList linhas;  // the whole tail of the tree
        QString status;
    };
    // Note 13 has no number in all four cases and therefore opens the failure entry. What changes
    // is note 12: no number either, an AEDF of five characters, an accepted request and a refused
    // one. In the accepted answer the date is the sixth child, after five others. In the refused
    // one the text is added below the existing failure entry, with level 4.
    const QList<Caso> casos{
        {"sem número, sem certificado", "123456", true, QString(), QString(),
         {QStringLiteral("0|NFSe não puderam ser canceladas"), semNumero13,
          QStringLiteral(">0|NFSe Nº  (1 000012): RPS não possui Número de NFSe. Por favor, confira o complemento do RPS.")},
         QString()},
        {"AEDF curto", "12345", false, QString(), SnSoftplanAedf,
         {QStringLiteral("0|NFSe não puderam ser canceladas"), semNumero13, QStringLiteral("0|") + SnSoftplanAedf},
         QString()},
        {"aceita", "123456", false,
         QStringLiteral("<retorno><xmlNfpse><a>1</a><b>2</b><c>3</c><d>4</d><e>5</e><dataCancelamento>2024-04-10T09:15:00"
                        "</dataCancelamento></xmlNfpse></retorno>"),
         QString(),
         {QStringLiteral("0|NFSe não puderam ser canceladas"), semNumero13, QStringLiteral("5|NFSe cancelada(s) com sucesso"),
          QStringLiteral(">4|NFSe Nº 912 (1 000012)")},
         QStringLiteral("2")},
        {"recusada", "123456", false, QStringLiteral("<retorno><xmlNfpse><message>Nota já cancelada</message></xmlNfpse></retorno>"),
         QString(),
         {QStringLiteral("0|NFSe não puderam ser canceladas"), semNumero13, QStringLiteral(">4|NFSe Nº 912 (1 000012) Nota já cancelada")},
         QString()},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TearDown();
        SetUp();
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 108, CODIGOCFGNFSE = 1"));
        nDMConexao().Executar(QStringLiteral("update SERVICONOTACOMPLEM set NFSENUMERO = null where NUMERONS = 13"));
        // With this, neither selected note has a number and the run has no reason to look for a
        // certificate.
        if (c.semNumero12) nDMConexao().Executar(QStringLiteral("update SERVICONOTACOMPLEM set NFSENUMERO = null where NUMERONS = 12"));
        InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "1"},
                                                 {"CONFIGURACOES", "URLCancelamento=http://127.0.0.1:1/cancelar"}});
        // The AEDF belongs to the office's own settings and not to the NFS-e configuration, so it
        // needs this additional row.
        InserirLinha(QStringLiteral("CFGESCRITORIO"), {{"CODIGOESCRIT", 1}, {"AEDFESCRIT", c.aedf}, {"USALEITRANSPARENCIA", "0"},
                                                       {"USAALIQUOTAPADRAOTRANSP", "0"}, {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}});
        // In the first case none is stored, which shows that the run ends normally without one.
        if (!c.semNumero12)
            nCertificadoNFSe::GravarCertificadoEscritorio(
                1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
                QStringLiteral("1234"));
        nCertificadoNFSe::EsquecerEscolhas();
        const QString resposta = c.resposta;
        TTarvoDPCancelarExcluirNotaFiscal::SetCriadorClienteCancelamento(
            [this, resposta](int, const QString&, const QString&, TnXMLDocument*) -> std::unique_ptr<TWsdlServico> {
                return std::make_unique<CancExcClienteFalso>(QStringList{resposta}, m_pasta.path());
            });
        // Stays empty if the run ends normally, so one comparison covers the cases that raise and
        // those that do not.
        QString erro;
        try {
            Rodar(3, 12, 13);
        } catch (const EnException& e) {
            erro = e.Message();
        }
        EXPECT_EQ(erro, c.erro);
        // The cases without a prepared answer are those that must stop before sending.
        EXPECT_EQ(CancExcClienteFalso::Pedidos().size(), c.resposta.isEmpty() ? 0 : 1);
        if (!c.resposta.isEmpty()) {
            const QString pedido = CancExcClienteFalso::Pedidos().first();
            // Compared up to the signature: the AEDF, the NFS-e number and the verification code
            // of note 12 in a document without a namespace.
            EXPECT_TRUE(pedido.startsWith(QStringLiteral(
                "<?xml version=\"1.0\"?><xmlCancelamentoNfpse><motivoCancelamento>Cancelamento</motivoCancelamento><nuAedf>123456"
                "</nuAedf><nuNotaFiscal>912</nuNotaFiscal><codigoVerificacao>V12</codigoVerificacao><Signature")))
                << pedido.toStdString();
            const TnVerificacaoXml v = VerificarAssinaturaXml(pedido, certs.AC().CertificadoDer);
            EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
            EXPECT_TRUE(pedido.contains(QStringLiteral("http://www.w3.org/2001/10/xml-exc-c14n#WithComments")));
        }
        const QStringList l = Linhas();
        const int k = l.indexOf(c.linhas.first());
        ASSERT_GE(k, 0) << l.join(u'\n').toStdString();
        // In the case of the short AEDF the last line is the message itself, at the root and not
        // below the failure entry.
        EXPECT_EQ(l.mid(k).join(u'\n').toStdString(), c.linhas.join(u'\n').toStdString());
        EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).toString(), c.status);
        if (!c.status.isEmpty()) {
            EXPECT_EQ(Valor(QStringLiteral("select NFSECANCELAMENTODATA from SERVICONOTACOMPLEM where NUMERONS = 12")).toDate(),
                      QDate(2024, 4, 10));
        }
    }
}

// IPM by files with a fake desktop program (a thread answering in its
// output folder): not running, nothing written; two notes, the first
// answered in time and the second not; an answer present before the run
// asks nothing new and does not wait.
TEST_F(CancExcNotaTeste, IpmPorArquivos)
{
    struct Caso {
        const char* nome;
        bool rodando;
        bool respostaAntes;  // the answer of 912 is already there
    };
    // "rodando" decides whether the process finds the desktop program; "respostaAntes" puts the
    // answer of 912 in place before the run.
    const QList<Caso> casos{{"programa parado", false, false}, {"uma respondida", true, false}, {"resposta anterior", true, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TearDown();
        SetUp();
        // A folder for each case, because the temporary folder is shared by the three and files of
        // one would be found by the next.
        const QString base = QDir(m_pasta.path()).filePath(QString::fromUtf8(c.nome));
        const QDir entrada(base + QStringLiteral("/NFSe/IPM/eletron/entrada"));
        const QDir retorno(base + QStringLiteral("/NFSe/IPM/eletron/retorno"));
        // Creates just the return folder. The input folder is left out on purpose, so its absence
        // after the first case shows that nothing was written.
        QDir().mkpath(retorno.path());
        QSettings cfg;
        // A process with the file name of this test program is certain to be running, so its name
        // makes the check succeed; the other name belongs to no running program.
        cfg.setValue(QStringLiteral("nfse/ipm/programa"), c.rodando ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                                                                     : QStringLiteral("nao_ha_tal_programa.exe"));
        cfg.setValue(QStringLiteral("nfse/ipm/pasta"), base);
        // The waiting time must fit the checks: 1 second lets the unanswered note 912 give up
        // soon, while 5 seconds would be plainly measurable if the run waited for an answer that
        // is already there.
        cfg.setValue(QStringLiteral("nfse/ipm/esperaSegundos"), c.respostaAntes ? 5 : 1);
        // The settings outlive the test, so they are removed at the end of each case, also when an
        // assertion leaves it early.
        const auto limpar = qScopeGuard([] {
            QSettings s;
            s.remove(QStringLiteral("nfse/ipm"));
        });
        const auto escrever = [](const QString& arq, const QByteArray& texto) {
            QFile f(arq);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(texto);
        };
        // Has the name the process looks for: "s_" in front of the name of the request for NFS-e
        // 912.
        if (c.respostaAntes)
            escrever(retorno.filePath(QStringLiteral("s_Canc-NFSe-912.xml")),
                     "<retorno><mensagem><codigo>ok</codigo></mensagem><numero_nfse>912</numero_nfse>"
                     "<cod_verificador_autenticidade>CV2</cod_verificador_autenticidade></retorno>");
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 4, CODIGOCFGNFSE = 1"));
        InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"}, {"CONFIGURACOES", ""}});
        // The desktop program takes the request of 913 and answers it.
        std::atomic<bool> fim{false};
        // Plays the desktop program: it looks for the request of 913 every 10 milliseconds, takes
        // it away, writes the answer and ends. It does not react to 912, which gives one note
        // answered in time and one not.
        std::thread ipm([&] {
            const QString pedido = entrada.filePath(QStringLiteral("Canc-NFSe-913.xml"));
            // In the cases where no request for 913 appears, the flag is the only way out of the
            // loop.
            while (!fim) {
                if (QFile::exists(pedido)) {
                    QFile::remove(pedido);
                    QFile f(retorno.filePath(QStringLiteral("s_Canc-NFSe-913.xml")));
                    if (f.open(QIODevice::WriteOnly))
                        f.write("<retorno><mensagem><codigo>ok</codigo></mensagem><numero_nfse>913</numero_nfse>"
                                "<cod_verificador_autenticidade>CV9</cod_verificador_autenticidade></retorno>");
                    return;
                }
                QThread::msleep(10);
            }
        });
        QElapsedTimer relogio;
        relogio.start();
        // With the answer already in place just note 912 is run, so the time measured below is not
        // mixed with the wait for another note.
        if (c.respostaAntes) {
            ASSERT_TRUE(Rodar(3, 1, 31, QStringLiteral("12")));
        } else {
            ASSERT_TRUE(Rodar(3, 12, 13));
        }
        // Measured before the thread is joined, so it covers the run alone.
        const qint64 ms = relogio.elapsed();
        // Has to come before join: a thread that has found no request would otherwise loop for
        // ever and join would not return.
        fim = true;
        ipm.join();
        const QStringList l = Linhas();
        const QString naoProcessada = QStringLiteral("1|Solicitação de cancelamento da NFSe nº 912 ainda não foi processada pelo sistema "
                                                     "da prefeitura. Tente novamente mais tarde.");
        // Without the program the run reports what to do and writes neither the request nor its
        // copy in the return folder of the run.
        if (!c.rodando) {
            EXPECT_TRUE(l.contains(QStringLiteral("0|Para realizar o cancelamento das NFSe, você deve executar e logar no sistema Eletron.")))
                << l.join(u'\n').toStdString();
            EXPECT_FALSE(entrada.exists());
            EXPECT_FALSE(QFile::exists(QDir(m_pasta.path()).filePath(QStringLiteral("IPM_Canc-NFSe-913.xml"))));
            continue;
        }
        if (c.respostaAntes) {
            // Well below the 5 seconds set above, so the run cannot have waited the full time.
            EXPECT_LT(ms, 3000);
            // An answer that is already there settles the note, and no new request is written for
            // it.
            EXPECT_FALSE(QFile::exists(entrada.filePath(QStringLiteral("Canc-NFSe-912.xml"))));
            EXPECT_TRUE(l.contains(QStringLiteral("5|NFSe nº 912 (RPS \"    1 000012\") foi cancelado pelo sistema da prefeitura com sucesso.")))
                << l.join(u'\n').toStdString();
            // The code comes from the answer file, "CV2", and not from the complement, where the
            // note had "V12".
            EXPECT_EQ(Valor(QStringLiteral("select NFSECODIGOVERIFCANCEL from SERVICONOTACOMPLEM where NUMERONS = 12")).toString(),
                      QStringLiteral("CV2"));
            continue;
        }
        // The copy of the request, in ISO-8859-1 as it declares.
        QFile copia(QDir(m_pasta.path()).filePath(QStringLiteral("IPM_Canc-NFSe-913.xml")));
        ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
        // Compared as bytes: declaration, number, the situation "C" and the registration without
        // punctuation.
        EXPECT_EQ(copia.readAll(), QByteArray("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><nfse><nf><numero>913</numero>"
                                              "<situacao>C</situacao></nf><prestador><cpfcnpj>11222333000181</cpfcnpj></prestador></nfse>"));
        // The answer is copied under the same name with "IPM_" in front, and the message of the
        // note points to this copy.
        const QString copiaResposta = QDir(m_pasta.path()).filePath(QStringLiteral("IPM_s_Canc-NFSe-913.xml"));
        // Note 913 with its success and file, then the notice that 912 has not been processed. The
        // comparison runs to the end of the tree.
        const QStringList esperadas{QStringLiteral("5|NFSe nº 913 (RPS \"    1 000013\") foi cancelado pelo sistema da prefeitura com sucesso."),
                                    QStringLiteral(">4|Para mais informações consulte o arquivo ") + copiaResposta, naoProcessada};
        const int k = l.indexOf(esperadas.first());
        ASSERT_GE(k, 0) << l.join(u'\n').toStdString();
        EXPECT_EQ(l.mid(k).join(u'\n').toStdString(), esperadas.join(u'\n').toStdString());
        // The answer has been taken out of the program's folder once it was read, and its copy
        // remains. The request of 912 stays where it is, still to be processed.
        EXPECT_FALSE(QFile::exists(retorno.filePath(QStringLiteral("s_Canc-NFSe-913.xml"))));
        EXPECT_TRUE(QFile::exists(copiaResposta));
        EXPECT_TRUE(QFile::exists(entrada.filePath(QStringLiteral("Canc-NFSe-912.xml"))));
        EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 13")).toString(), QStringLiteral("2"));
        EXPECT_EQ(Valor(QStringLiteral("select NFSECODIGOVERIFCANCEL from SERVICONOTACOMPLEM where NUMERONS = 13")).toString(),
                  QStringLiteral("CV9"));
        // A request without an answer leaves the complement unmarked.
        EXPECT_TRUE(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).isNull());
    }
}

// DSF through the NFS-e component on the loopback server: the schema-valid
// signed `ReqCancelamentoNFSe` naming the note's number, reason
// "Cancelamento"; the answer kept under the padded series and read by its
// element names.
TEST_F(CancExcNotaTeste, DsfPeloComponente)
{
    auto& certs = TnTesteCertificados::Padrao();
    // The head shared by both answers. "Sucesso" is true in each of them, also in the refusal, so
    // it cannot be what tells them apart.
    const QString cabecalho = QStringLiteral("<Cabecalho><CodCidade>8357</CodCidade><Sucesso>true</Sucesso>"
                                             "<CPFCNPJRemetente>11222333000181</CPFCNPJRemetente><Versao>1</Versao></Cabecalho>");
    struct Caso {
        QString corpo;
        QString status;
        QStringList linhas;  // the whole tail of the tree
    };
    // The first answer names the cancelled note and gives a new code "CV1". The second has an
    // error list, which must appear as code and text below the note.
    const QList<Caso> casos{
        {cabecalho + QStringLiteral("<NotasCanceladas><Nota><InscricaoMunicipalPrestador>123456</InscricaoMunicipalPrestador>"
                                    "<NumeroNota>912</NumeroNota><CodigoVerificacao>CV1</CodigoVerificacao>"
                                    "<MotivoCancelamento>Cancelamento</MotivoCancelamento></Nota></NotasCanceladas>"),
         QStringLiteral("2"), {QStringLiteral("5|1 NFSe cancelada(s) com sucesso."), QStringLiteral(">4|912 (1 000012)")}},
        {cabecalho + QStringLiteral("<Erros><Erro><Codigo>1305</Codigo><Descricao>Nota já cancelada</Descricao></Erro></Erros>"),
         QString(),
         {QStringLiteral("0|Não foi possível efetuar o cancelamento da NFSe nº .912 (1 000012)"), QStringLiteral(">0|1305 - Nota já cancelada")}},
    };
    // This file lies beside the program and not in the temporary folder. Its name joins the
    // invoice number in six digits and the series padded to five characters, hence the blanks.
    const QString arquivo = QDir(QCoreApplication::applicationDirPath())
                                .filePath(QStringLiteral("nfse/Canceladas/DSF_CANCELAMENTO_RETORNO_000012    1.xml"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.status.toStdString());
        TearDown();
        SetUp();
        // The file survives from one case to the next, so it is removed to make its presence after
        // the run meaningful.
        QFile::remove(arquivo);
        TnServidorTesteSoap servidor;
        const QString retorno = QStringLiteral("<ns1:RetornoCancelamentoNFSe xmlns:ns1=\"http://localhost:8080/WsNFe2/lote\">") + c.corpo
                                + QStringLiteral("</ns1:RetornoCancelamentoNFSe>");
        servidor.Responder(QString(), QString(),
                           TnRespostaTeste::Texto(QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"") + SnSoap11Envelope
                                                  + QStringLiteral("\"><soapenv:Body><ns1:cancelarResponse xmlns:ns1=\"urn:dsf\">"
                                                                   "<cancelarReturn>")
                                                  + retorno.toHtmlEscaped()
                                                  + QStringLiteral("</cancelarReturn></ns1:cancelarResponse></soapenv:Body></soapenv:Envelope>")));
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 7, CODIGOCFGNFSE = 1"));
        // Replaces the registration from SetUp by six digits, which the request and the answer
        // then carry.
        nDMConexao().Executar(QStringLiteral("update ESTAB set INSCRMUNIC = '123456'"));
        InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                                 {"CONFIGURACOES", QStringLiteral("URLAmbiente=") + servidor.Url(QStringLiteral("/dsf"))}});
        nCertificadoNFSe::GravarCertificadoEscritorio(
            1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
            QStringLiteral("1234"));
        nCertificadoNFSe::EsquecerEscolhas();
        ASSERT_TRUE(Rodar(3, 1, 31, QStringLiteral("12")));
        ASSERT_EQ(servidor.Requisicoes().size(), 1) << Linhas().join(u'\n').toStdString();
        TnXMLDocument env;
        env.LoadFromXML(servidor.Ultima().Texto());
        const QString pedido = TnXmlUtils::GetText(env.DocumentElement(), QStringLiteral("mensagemXml"));
        // The city is the federal code 8357, not the longer municipality code that other systems
        // send.
        EXPECT_TRUE(pedido.contains(QStringLiteral("<Cabecalho><CodCidade>8357</CodCidade><CPFCNPJRemetente>11222333000181"
                                                   "</CPFCNPJRemetente><transacao>true</transacao><Versao>1</Versao></Cabecalho>")))
            << pedido.toStdString();
        EXPECT_TRUE(pedido.contains(QStringLiteral("<InscricaoMunicipalPrestador>123456</InscricaoMunicipalPrestador><NumeroNota>912"
                                                   "</NumeroNota><CodigoVerificacao>V12</CodigoVerificacao><MotivoCancelamento>"
                                                   "Cancelamento</MotivoCancelamento>")))
            << pedido.toStdString();
        // The validator returns the list of errors, so an empty list means that the request fits
        // the schema.
        EXPECT_EQ(TnValidadorXsd::Validar(pedido, TnValidadorXsd::Esquema(QStringLiteral("nfse/ISSDSF/1.00/ReqCancelamentoNFSe.xsd"))),
                  QStringList());
        const TnVerificacaoXml v = VerificarAssinaturaXml(pedido, certs.AC().CertificadoDer);
        EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
        EXPECT_TRUE(QFile::exists(arquivo));
        const QStringList l = Linhas();
        const int k = l.indexOf(c.linhas.first());
        ASSERT_GE(k, 0) << l.join(u'\n').toStdString();
        EXPECT_EQ(l.mid(k).join(u'\n').toStdString(), c.linhas.join(u'\n').toStdString());
        EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).toString(), c.status);
        if (!c.status.isEmpty()) {
            // The code in the answer goes into a column of its own; "CV1" is expected there, not
            // the note's "V12".
            EXPECT_EQ(Valor(QStringLiteral("select NFSECODIGOVERIFCANCEL from SERVICONOTACOMPLEM where NUMERONS = 12")).toString(),
                      QStringLiteral("CV1"));
        }
    }
}

// SimplISS: an exchange that fails after an accepted one still writes the
// accepted cancellation, then the failure reaches the caller.
TEST_F(CancExcNotaTeste, SimplISSFalhaDepoisDeAceita)
{
    TnServidorTesteSoap servidor;
    // Answers in order of the requests: note 913 is accepted, the exchange for 912 fails with
    // status 500. Both notes have their number in this test.
    servidor.Responder(
        QString(), QString(),
        QList<TnRespostaTeste>{
            TnRespostaTeste::Texto(QStringLiteral("<s:Envelope xmlns:s=\"") + SnSoap11Envelope
                                   + QStringLiteral("\"><s:Body><CancelarNfseResponse xmlns=\"http://www.sistema.com.br/Sistema.Ws.Nfse\">"
                                                    "<CancelarNfseResult xmlns:b=\"http://www.sistema.com.br/Nfse/arquivos/nfse_3.xsd\">"
                                                    "<b:Cancelamento><b:Confirmacao><b:DataHoraCancelamento>2024-04-10T09:15:00"
                                                    "</b:DataHoraCancelamento></b:Confirmacao></b:Cancelamento></CancelarNfseResult>"
                                                    "</CancelarNfseResponse></s:Body></s:Envelope>")),
            TnRespostaTeste::Texto(QStringLiteral("indisponível"), 500)});
    nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 80, CODIGOCFGNFSE = 1"));
    InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                             {"CONFIGURACOES", QStringLiteral("URLCancelamento=%1\nLogin=11222333000181")
                                                                   .arg(servidor.Url(QStringLiteral("/ws")))}});
    // The exception is let through, but after the accepted note has been stored; otherwise a
    // cancellation valid at the municipality would be lost locally.
    EXPECT_THROW(Rodar(3, 12, 13), EnException);
    EXPECT_EQ(servidor.Requisicoes().size(), 2);
    EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 13")).toString(), QStringLiteral("2"));
    EXPECT_EQ(Valor(QStringLiteral("select NFSECANCELAMENTODATA from SERVICONOTACOMPLEM where NUMERONS = 13")).toDate(), QDate(2024, 4, 10));
    // The note whose exchange failed keeps its complement unmarked.
    EXPECT_TRUE(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).isNull());
    const QStringList l = Linhas();
    EXPECT_TRUE(l.contains(QStringLiteral(">4|NFSe Nº 913 (1 000013)"))) << l.join(u'\n').toStdString();
}

// DSF: a blank answer ends the loop with its message; the notes not sent
// are listed.
TEST_F(CancExcNotaTeste, DsfRespostaEmBranco)
{
    auto& certs = TnTesteCertificados::Padrao();
    TnServidorTesteSoap servidor;
    // The return element is present but empty, so the exchange itself succeeds and the lack of
    // content has to be noticed by the process.
    servidor.Responder(QString(), QString(),
                       TnRespostaTeste::Texto(QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"") + SnSoap11Envelope
                                              + QStringLiteral("\"><soapenv:Body><ns1:cancelarResponse xmlns:ns1=\"urn:dsf\"><cancelarReturn>"
                                                               "</cancelarReturn></ns1:cancelarResponse></soapenv:Body></soapenv:Envelope>")));
    nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 7, CODIGOCFGNFSE = 1"));
    nDMConexao().Executar(QStringLiteral("update ESTAB set INSCRMUNIC = '123456'"));
    InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                             {"CONFIGURACOES", QStringLiteral("URLAmbiente=") + servidor.Url(QStringLiteral("/dsf"))}});
    nCertificadoNFSe::GravarCertificadoEscritorio(
        1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
        QStringLiteral("1234"));
    nCertificadoNFSe::EsquecerEscolhas();
    // A blank answer raises no exception; the run ends with true and the problem is found in the
    // messages.
    ASSERT_TRUE(Rodar(3, 12, 13));
    // Two notes are selected and one is sent: the loop ends with the blank answer to 913.
    EXPECT_EQ(servidor.Requisicoes().size(), 1);
    const QStringList l = Linhas();
    // The error names the note that was sent, by invoice number and padded series. The one not
    // sent follows as a message of its own at the root, without ">".
    const QStringList esperadas{QStringLiteral("0|Ocorreu um erro desconhecido na tentativa de cancelar a NFSe relativo ao RPS 000013     1. "
                                               "Por favor tente novamente"),
                                QStringLiteral("4|912 (1 000012)")};
    const int k = l.indexOf(esperadas.first());
    ASSERT_GE(k, 0) << l.join(u'\n').toStdString();
    EXPECT_EQ(l.mid(k).join(u'\n').toStdString(), esperadas.join(u'\n').toStdString());
}

// An office whose NFS-e configuration is missing: no client, every note
// fails and the run ends with the reason; the invoices stay cancelled.
TEST_F(CancExcNotaTeste, SemConfiguracaoNenhumaNfseSai)
{
    TTarvoDPCancelarExcluirNotaFiscal::SetRemovedorTransacao([](int, int) { return true; });
    // Sets the system but leaves out the link to a configuration, so no client can be made.
    nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 16"));
    // The reason is raised to the caller after the lists of failed notes have been written.
    EXPECT_THROW(Rodar(3, 1, 31, QStringLiteral("12;15")), EnException);
    // The local cancellation was committed before the NFS-e step, so the exception does not take
    // it back.
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("CANCELADANS = '1'")), 2);
    const QStringList l = Linhas();
    const int i = int(l.indexOf(QStringLiteral("0|2 NFSe não puderam ser canceladas.")));
    ASSERT_GE(i, 0) << l.join(u'\n').toStdString();
    // The two lines directly below the failure count, from the higher number down.
    EXPECT_EQ(l.mid(i + 1, 2), (QStringList{QStringLiteral(">4|915 (1 000015)"), QStringLiteral(">4|912 (1 000012)")}));
    EXPECT_TRUE(l.contains(QStringLiteral("1|") + SnCancelarNoSitePrefeitura));
    // The reason is the last message, after the advice to use the municipality's site.
    EXPECT_TRUE(l.last().startsWith(QStringLiteral("0|O escritório 1 não está vinculado"))) << l.join(u'\n').toStdString();
}

// While the run decides, another desktop cannot take the series'
// receivables (a receipt's saver locks its receivable first).
TEST_F(CancExcNotaTeste, OutroDesktopEsperaPelasContas)
{
    // Row locks between two sessions are the subject here, and that needs a database which both
    // connections share.
    if (!EhPostgres()) {
        GTEST_SKIP() << "one in-memory database per connection";
    }
    TTarvoDPCancelarExcluirNotaFiscal::SetRemovedorTransacao([](int, int) { return true; });
    // A second connection beside that of the process, in the part of another user.
    TnDMConexao outro;
    ConectarOutroDesktop(outro, UrlBanco());
    // Document "1000015" belongs to invoice 15, while the run cancels 12: the lock has to cover
    // receivables outside the selection. With "nowait" a locked row raises an error at once, where
    // a plain "for update" would wait for the very run that is calling and never come back.
    const QString travar = QStringLiteral("select NUMERODCTOCR from CONTARECEBER where CODIGOESCRIT = 1 and NUMERODCTOCR = '1000015' "
                                          "for update nowait");
    // Counts the statements applied. The attempt is made at the first one, while the transaction
    // of the run is still open.
    int tentativas = 0;
    p->AoAplicarComando = [&](const QString&) {
        if (tentativas++ == 0) {
            EXPECT_THROW(outro.Executar(travar), std::exception);
        }
    };
    ASSERT_TRUE(Rodar(1, 1, 31, QStringLiteral("12")));
    // Makes sure that the hook was called at all; without a statement the check inside it would
    // have passed unnoticed.
    EXPECT_GT(tentativas, 0);
    // The same statement succeeds after the run, since its locks end with its transaction.
    EXPECT_NO_THROW(outro.Executar(travar));
}

// Descriptions and registrations.
TEST(CancExcNotaTextos, DescricaoEInscricao)
{
    // A note filled by hand: the description is built from three of its fields and needs no
    // database.
    TnNFSe n;
    n.SerieNS = QStringLiteral("    1");
    n.NumeroNS = QStringLiteral("000012");
    // The series is trimmed for the description, from "    1" to "1", and a missing number gives
    // "Sem Número".
    EXPECT_EQ(TTarvoDPCancelarExcluirNotaFiscal::PegaDescNota(n), QStringLiteral("Sem Número (1 000012)"));
    // A number of blanks is treated like none.
    n.NfseNumero = QStringLiteral("   ");
    EXPECT_EQ(TTarvoDPCancelarExcluirNotaFiscal::PegaDescNota(n), QStringLiteral("Sem Número (1 000012)"));
    n.NfseNumero = QStringLiteral("912");
    EXPECT_EQ(TTarvoDPCancelarExcluirNotaFiscal::PegaDescNota(n), QStringLiteral("912 (1 000012)"));

    // Created directly and not through the fixture, as this function works from its arguments.
    TTarvoDPCancelarExcluirNotaFiscal p;
    struct Caso {
        const char* inscricao;
        int municipio;
        const char* esperado;
    };
    // Which characters survive depends on the municipality. "12.345-6" becomes "12345-6" for
    // 4204202, which keeps the hyphen, and "123456" for 4205407. "A-1/2" becomes "-12": the letter
    // and the slash go, and the hyphen stays even at the front.
    for (const Caso& c : {Caso{"12.345-6", 4204202, "12345-6"}, Caso{"12.345-6", 4205407, "123456"},
                          Caso{"A-1/2", 4204202, "-12"}})
        EXPECT_EQ(p.ArrumarInscrMunicipal(QString::fromLatin1(c.inscricao), c.municipio), QString::fromLatin1(c.esperado))
            << c.inscricao;
}

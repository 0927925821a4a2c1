// Repairing receipts that never became transactions.
#include "nTestes.h"
#include "ApoioTesteFaturamento.h"
#include "utilities/TarvoDPAjustarDadosContaReceber_U.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include <QDir>
#include <QFile>

using apoio_faturamento::InserirContaReceber;

namespace {

// Feeds receipts to the repair process and checks which ones become transactions, which are
// refused, and what the log and messages say. SetUp builds the accounts, the office configuration
// and four receivables of 100.00, then creates the module and points it at the test folder. A test
// adds receipts with Recebido, calls Rodar, and reads the outcome from the message tree, the log
// file and the tables. The module is shared by the runs of one test, so Rodar clears its messages
// first.
class AjustarContaReceberTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // Chart: 1 synthetic, the others analytic; 10 the cash account's.
        for (const auto& [codigo, tipo] : QList<std::pair<int, int>>{{1, 1}, {10, 2}, {20, 2}, {21, 2}, {22, 2}, {23, 2}, {24, 2}, {25, 2}, {26, 2}})
            Inserir("DOVRACONTA", {{"CODIGOCONTA", codigo}, {"TIPOCONTA", tipo}, {"CLASSIFCONTA", QString::number(codigo)},
                                   {"DESCRCONTA", QStringLiteral("Conta %1").arg(codigo)}, {"NATURSALDO", 1}});
        Inserir("CAIXACONTA", {{"CODIGOCAIXACONTA", 1}, {"DESCRCAIXACONTA", "Banco"}, {"CODIGOCAIXAPLANO", 10},
                               {"TAXAMULTACONTA", 0}, {"TAXAJUROCONTA", 0}, {"TARIFABANCARIA", 0}});
        Inserir("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                  {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"CODIGOCAIXAPLANORCTOMULTA", 21},
                                  {"CODIGOCAIXAPLANORCTOJURO", 22}, {"CODIGOCAIXAPLANORCTODCTO", 23},
                                  {"CODIGOCAIXAPLANORCTOTARIFA", 24}});
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 10}, {"NOME", "ACME"}});
        for (const char* d : {"1", "2", "3", "4"}) InserirContaReceber(1, QString::fromLatin1(d), {{"VALORCR", "100.00"}});
        m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPAjustarDadosContaReceber")));
        p = dynamic_cast<TTarvoDPAjustarDadosContaReceber*>(m_dm->get());
        ASSERT_NE(p, nullptr);
        p->PastaTemp = PastaTemporariaTestes();
        // A log left by an earlier test would otherwise be read as this one's. Log() looks in the
        // same folder that was just given to PastaTemp.
        QFile::remove(Log());
    }
    void TearDown() override
    {
        m_dm.reset();
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
    // SEQCR is fixed at 1, so the tests give a document one receipt at most. Leaving plano out
    // stores a null account, the case in which the process falls back on the default account.
    static void Recebido(const char* documento, const QDate& data, const char* valor, const QVariant& plano = QVariant())
    {
        Inserir("CONTARECEBIDA", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", documento}, {"SEQCR", 1}, {"DATARCTOCR", data},
                                  {"VALORRCTOCR", valor}, {"CODIGOCAIXACONTA", 1}, {"CODIGOCAIXAPLANOCR", plano},
                                  {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(data, QTime(8, 0))}, {"ORIGEMDADO", 2}});
    }
    // The start date is 5 March 2024, written day first. Account 25 is used by no receipt
    // directly, so a movement on it can only come from the default. Refused parameters leave here
    // as an exception.
    bool Rodar(const char* contaPadrao = "25")
    {
        p->LimparMsgLista();
        p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
        p->Param(QStringLiteral("pCodigoContaOrigemPadrao")).SetAsString(QString::fromLatin1(contaPadrao));
        p->Param(QStringLiteral("pDataInicial")).SetAsString(QStringLiteral("05/03/2024"));
        return p->ExecutarProcesso();
    }
    static QString Log() { return QDir(PastaTemporariaTestes()).filePath(TTarvoDPAjustarDadosContaReceber::NomeLog()); }
    // The marker text tells a log that is absent from one that is empty.
    static QString LerLog()
    {
        QFile f(Log());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<sem log>");
    }
    TTarvoDPAjustarDadosContaReceber* p = nullptr;
    std::unique_ptr<TnDMGuard> m_dm;
};

TEST_F(AjustarContaReceberTeste, IntegraOsQueFaltamEListaOsQueNaoPodem)
{
    Recebido("1", QDate(2024, 3, 5), "100.00");          // on the first day; no account of its own: the default one
    Recebido("2", QDate(2024, 3, 6), "100.01", 20);      // one cent above the receivable, no change service
    Recebido("3", QDate(2024, 3, 7), "100.00", 20);
    Recebido("4", QDate(2024, 3, 4), "100.00", 20);      // before the day
    // The run succeeds even though one receipt is refused; the refusal shows up in the messages
    // and the log.
    ASSERT_TRUE(Rodar());
    const QStringList msgs = p->MsgTree().TodosTextos();
    EXPECT_TRUE(msgs.contains(QStringLiteral("Concluído!")));
    EXPECT_TRUE(msgs.contains(QStringLiteral("1 recebimentos não puderam ser integrados.")));
    EXPECT_TRUE(msgs.contains(QStringLiteral("Informações em: ") + QDir::toNativeSeparators(Log())));
    // The second field is the document. The last one is 1 and 2 for the integrated receipts and
    // empty for the refused one, which therefore uses up no number. Receipt 4 has no line, being
    // dated before the start. The reason for the refusal follows under the errors heading, keyed
    // by the same first three fields.
    EXPECT_EQ(LerLog(), QStringLiteral("1|1|1|1\r\n1|2|1|\r\n1|3|1|2\r\n\r\n\r\nErros:\r\n"
                                       "1|2|1:   Não há serviço de troco configurado, tanto no recebimento quanto na "
                                       "configuração do escritório\r\n"));
    // Receipts 1 and 3.
    EXPECT_EQ(Contar("DOVRAACERTOCXFINCR"), 2);
    EXPECT_EQ(Contar("DOVRAACERTOCXFINCR", "NUMERODCTOCR = '4'"), 0);
    // the receipt without an account of its own went to the default one
    EXPECT_EQ(Contar("DOVRACAIXA", "CODIGOCONTA = 25"), 1);

    // A run once every receipt is integrated finds none and writes no log.
    nDMConexao().Executar(QStringLiteral("delete from CONTARECEBIDA where NUMERODCTOCR = '2'"));
    // With the first run's log removed, its absence at the end proves that the second run wrote
    // none.
    QFile::remove(Log());
    // Finding nothing is still a success. Receipt 4 remains unintegrated in the table, but its
    // date of 4 March keeps it out of the search.
    ASSERT_TRUE(Rodar());
    EXPECT_TRUE(p->MsgTree().Textos(ntMsgAviso).contains(
        QStringLiteral("Não existem recebimentos não integrados realizados a partir da data informada.")));
    EXPECT_FALSE(QFile::exists(Log()));
}

TEST_F(AjustarContaReceberTeste, ContaPadraoEConfiguracao)
{
    // The receipt has account 20 of its own, so the refusals below come from checking the default
    // account itself, not from needing it.
    Recebido("1", QDate(2024, 3, 5), "100.00", 20);
    // Account 1 exists but is synthetic.
    EXPECT_ANY_THROW(Rodar("1"));
    EXPECT_TRUE(p->MsgTree().Textos(ntMsgErro).join(u' ').contains(QStringLiteral("Conta Padrão não existe ou não é analítica")));
    // Account 99 is not in the chart at all.
    EXPECT_ANY_THROW(Rodar("99"));
    nDMConexao().Executar(QStringLiteral("update CFGESCRITORIO set CODIGOCAIXAPLANORCTOJURO = null"));
    // The default account is valid again, so the run gets as far as the missing interest account.
    // The return value is not looked at; the error message is what counts.
    Rodar();
    EXPECT_TRUE(p->MsgTree().Textos(ntMsgErro).contains(QStringLiteral(
        "Você deve informar uma conta no campo \"Plano Despesa / Receita Juros Recebimentos\" da configuração do escritório")));
    // None of the three runs integrated the receipt.
    EXPECT_EQ(Contar("DOVRAACERTOCXFINCR"), 0);
}

} // namespace

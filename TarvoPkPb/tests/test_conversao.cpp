// Conversion of the old financial tables, on a small database of the old
// format made by the test.
#include "nTestes.h"
#include "ServicoProcessoTeste.h"
#include "TarvoDPConverterFinanceiro_U.h"
#include "nDPDadosBancariosCaixaConta_U.h"
#include "nDPDadosBancariosPessoaContaBanc_U.h"
#include "nFormTeste.h"
#include "pessoas/nTrocarCodigoPessoa.h"
#include "transacoes/TarvoMigracaoDovra.h"
#include "transacoes/SaldoConta.h"
#include "core/Decimal.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nSQLTexto.h"
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSqlQuery>
#include <set>
#include <tuple>

namespace {

// The table a "CREATE TABLE t (...)" or "CREATE INDEX i ON t (...)" statement
// is about; empty for any other statement.
QString tabelaCriada(const QString& comando)
{
    // Gathers the names that open the statement, in upper case, and stops at the first piece that
    // is not a name. "create table caixa (" gives CREATE, TABLE, CAIXA and returns CAIXA; an index
    // statement gives five names, the last being its table. A longer form such as CREATE UNIQUE
    // INDEX has six names and returns empty.
    QStringList palavras;
    TnSQLTexto l(comando);
    while (l.ProximaSignificativa() != TnSQLTexto::Peca::Fim && l.EhNome()) palavras << l.Nome().toUpper();
    if (l.Trecho() != u"(") return QString();
    if (palavras.size() == 3 && palavras[0] == u"CREATE" && palavras[1] == u"TABLE") return palavras[2];
    if (palavras.size() == 5 && palavras[0] == u"CREATE" && palavras[1] == u"INDEX" && palavras[3] == u"ON") return palavras[4];
    return QString();
}

const QString kChaveArquivo = QStringLiteral("integracao/arquivoFinDovra");
// What TearDown drops: the three tables BancoAntigo creates and the four names the conversion
// gives to the tables it sets aside. CAIXAPLANESCRIT is among them because a test that stops
// before the renaming still has it under that name.
const QStringList kTabelasTeste{"CHEQUEEMITIDOBACKUP", "CHEQUERECEBIDOBACKUP", "CAIXAPLANESCRIT", "CAIXAPLANESCRITBACKUP",
                                "CAIXABACKUP", "CONTAPAGARBACKUP", "CONTAPAGABACKUP"};

// Each test builds the old database with BancoAntigo, takes a process from Novo, runs it and
// compares table contents. m_servico stands in for the dialogs, and m_arquivo is the report the
// conversion writes, found through the path in the settings.
class Conversao : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        m_arquivo = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("integracao_conversao.txt"));
        // A report left by an earlier test would let the checks on its text pass without this run
        // having written it.
        QFile::remove(m_arquivo);
        QSettings().setValue(kChaveArquivo, m_arquivo);
        // The dialogs of the steps are not shown unless a test says so.
        m_servico = std::make_unique<TServicoProcessoTeste>();
    }
    void TearDown() override
    {
        // Puts the previous forms service back first. A callback set by a test may refer to locals
        // of a test body that has already ended.
        m_servico.reset();
        QSettings().remove(kChaveArquivo);
        // A server database outlives the test: the old tables go and the
        // schema's tables that the conversion set aside come back.
        auto& con = nDMConexao();
        while (con.InTransaction()) con.RollBack();
        // Runs after the open transactions are rolled back, level by level, so the drops are not
        // part of one. Tables that do not exist are skipped.
        for (const QString& t : kTabelasTeste)
            if (TabelaExisteBanco(t)) con.ExecuteDirect(QStringLiteral("drop table ") + t);
        QFile f(QStringLiteral(":/schema/suite/001_suite.sql"));
        if (f.open(QIODevice::ReadOnly)) {
            const QString ddl = QString::fromUtf8(f.readAll());
            // Takes from the schema script just the statements about a missing table, its CREATE
            // TABLE and its indexes, in the order of the script. A test that stopped before the
            // renaming still has the table, and nothing is run for it; its rows are not touched
            // here.
            for (const QString& t : {QStringLiteral("CAIXA"), QStringLiteral("CONTAPAGAR"), QStringLiteral("CONTAPAGA")}) {
                if (TabelaExisteBanco(t)) continue;
                for (const QString& s : TnSQLTexto::Comandos(ddl))
                    if (tabelaCriada(s) == t) con.ExecuteDirect(s);
            }
        }
        TnTesteBanco::TearDown();
    }

    static void Conta(int codigo, const char* classif)
    {
        Inserir("DOVRACONTA", {{"CODIGOCONTA", codigo}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", classif},
                               {"DESCRCONTA", QStringLiteral("Conta %1").arg(codigo)}, {"NATURSALDO", 1}});
    }
    // A null contaMulta leaves the office without an account for CODIGOCAIXAPLANORCTOMULTA, so the
    // conversion has to fall back on the default one.
    static void Cfg(int escrit, const QVariant& contaMulta)
    {
        Inserir("CFGESCRITORIO", {{"CODIGOESCRIT", escrit}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                  {"CODIGOHISTCRED", 0}, {"CODIGOHISTCONTCRED", 0}, {"CODIGOCAIXAPLANORCTOMULTA", contaMulta}});
    }
    static void Emitido(int seq, const QVariant& escrit, int caixaConta, int numero, const QDate& data, int situacao)
    {
        // PREDATADOEMITIDO is 30 days after the issue date: cheque 901 is issued on day 1 of a
        // month and gets day 31 of the same month, which the test finds again in DATAPREVISAO.
        Inserir("CHEQUEEMITIDOBACKUP", {{"SEQCHEQUE", seq}, {"CODIGOESCRIT", escrit}, {"CODIGOCAIXACONTA", caixaConta},
                                        {"NUMEROCHEQUEEMITIDO", numero}, {"DATACHEQUEEMITIDO", data},
                                        {"NOMINALEMITIDO", "Fornecedor"}, {"VALORCHEQUEEMITIDO", "150.00"},
                                        {"PREDATADOEMITIDO", data.addDays(30)}, {"SITUACAOCHEMIT", situacao}});
    }
    static void Recebido(int seq, const QVariant& escrit, int agencia, int numero, const QDate& data, int situacao)
    {
        Inserir("CHEQUERECEBIDOBACKUP", {{"SEQCHEQUE", seq}, {"CODIGOESCRIT", escrit}, {"CODIGOBANCO", 1},
                                         {"NUMEROAGENCIA", agencia}, {"NUMEROCONTA", "8888"}, {"NUMEROCHEQUERECEBIDO", numero},
                                         {"DATACHEQUERECEBIDO", data}, {"NOMESAIDACHEQUE", "Cliente"},
                                         {"VALORCHEQUERECEBIDO", "75.50"}, {"PREDATADORECEBIDO", data}, {"SITUACAOCHREC", situacao}});
    }

    // Two offices (office 2's code is a client's), a cash account with bank
    // data and one without, old cheques, a payable, cash entries and
    // opening balances.
    void BancoAntigo(const QVariant& escritRecebido503 = 1)
    {
        // A null escritRecebido503 leaves received cheque 503 without an office, the case that
        // makes the cheque step fail; the default gives it to office 1.
        auto& con = nDMConexao();
        // CODIGOESCRIT allows null in both cheque tables; with NOT NULL the cheque without an
        // office could not be inserted.
        con.ExecuteDirect("create table CHEQUEEMITIDOBACKUP (SEQCHEQUE INTEGER NOT NULL, CODIGOESCRIT SMALLINT, "
                          "CODIGOCAIXACONTA SMALLINT, NUMEROCHEQUEEMITIDO INTEGER, DATACHEQUEEMITIDO DATE, "
                          "NOMINALEMITIDO VARCHAR(100), VALORCHEQUEEMITIDO NUMERIC(18,2), PREDATADOEMITIDO DATE, "
                          "SITUACAOCHEMIT SMALLINT, PRIMARY KEY (SEQCHEQUE))");
        con.ExecuteDirect("create table CHEQUERECEBIDOBACKUP (SEQCHEQUE INTEGER NOT NULL, CODIGOESCRIT SMALLINT, "
                          "CODIGOBANCO SMALLINT, NUMEROAGENCIA INTEGER, NUMEROCONTA VARCHAR(20), NUMEROCHEQUERECEBIDO INTEGER, "
                          "DATACHEQUERECEBIDO DATE, NOMESAIDACHEQUE VARCHAR(100), VALORCHEQUERECEBIDO NUMERIC(18,2), "
                          "PREDATADORECEBIDO DATE, SITUACAOCHREC SMALLINT, PRIMARY KEY (SEQCHEQUE))");
        con.ExecuteDirect("create table CAIXAPLANESCRIT (CODIGOESCRIT SMALLINT NOT NULL, CODIGOCAIXAPLANO INTEGER NOT NULL, "
                          "DATASALDO DATE, DESPESARECEITA SMALLINT, SALDOINICIAL NUMERIC(18,2), "
                          "PRIMARY KEY (CODIGOESCRIT, CODIGOCAIXAPLANO))");

        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 1}, {"NOMEBANCO", "Banco"}});
        Inserir("AGENCIA", {{"CODIGOAGENCIABANC", 10}, {"CODIGOBANCO", 1}, {"NUMEROAGENCIA", 100}});
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório Um"}});
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 2}, {"NOMEESCRIT", "Escritório Dois"}});
        // Takes code 2, the code of the second office, so the conversion must give that office
        // another code, which becomes 3. The office is inserted without INSCFEDERAL, and the test
        // later finds 222 on person 3 too.
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 2}, {"NOME", "Cliente Dois"}, {"TIPOINSCFEDERAL", 2}, {"INSCFEDERAL", "222"}});
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 500}, {"CODIGOPESSOA", 77}, {"NOME", "Fornecedor"}});
        Conta(10, "1.1.01");
        Conta(11, "1.1.02");
        Conta(20, "3.1");
        Conta(30, "4.1");
        Inserir("CAIXACONTA", {{"CODIGOCAIXACONTA", 1}, {"DESCRCAIXACONTA", "Caixa"}, {"CODIGOCAIXAPLANO", 10},
                               {"TAXAMULTACONTA", 0}, {"TAXAJUROCONTA", 0}, {"TARIFABANCARIA", 0}});
        // The cash account with bank data: its bank, branch, number and digit match the row in
        // CONVERSAOCONTAESCRIT below, which ties it to office 1.
        Inserir("CAIXACONTA", {{"CODIGOCAIXACONTA", 2}, {"DESCRCAIXACONTA", "Banco do Escritório"}, {"CODIGOCAIXAPLANO", 11},
                               {"CODIGOBANCO", 1}, {"NUMEROAGENCIA", 100}, {"NUMEROCONTA", 5555}, {"DIGITOCONTA", "7"},
                               {"TAXAMULTACONTA", 0}, {"TAXAJUROCONTA", 0}, {"TARIFABANCARIA", 0}});
        // the office the user gave the bank account
        Inserir("CONVERSAOCONTAESCRIT", {{"CODIGOBANCO", 1}, {"NUMEROAGENCIA", 100}, {"NUMEROCONTA", "5555"},
                                         {"DIGITOCONTA", "7"}, {"CODIGOESCRIT", 1}});
        Cfg(1, 20);
        Cfg(2, QVariant());
        // Code 7 is taken beforehand in office 1, so the converted cheques of that office have to
        // go on from 8.
        Inserir("DOVRACHEQUE", {{"CODIGOESCRIT", 1}, {"CODIGOCHEQUE", 7}, {"TIPOCHEQUE", 2}, {"NUMEROCHEQUE", 1}});
        // The last argument is the old status, which the conversion translates: for issued cheques
        // 1 becomes 6, 2 stays 2 and 6 becomes 3; for the received ones below 5 becomes 1, 7
        // becomes 5 and 1 stays 1.
        Emitido(1, 1, 2, 901, QDate(2023, 7, 1), 1);
        Emitido(2, 1, 1, 903, QDate(2023, 7, 3), 2);    // its cash account has no bank data
        Emitido(3, 2, 2, 902, QDate(2023, 7, 2), 6);    // office 2, the bank account of office 1
        Recebido(1, 1, 100, 501, QDate(2023, 7, 10), 5);
        Recebido(2, 1, 100, 502, QDate(2023, 7, 11), 7);
        Recebido(3, escritRecebido503, 999, 503, QDate(2023, 7, 12), 1);   // branch not registered
        Inserir("CONTAPAGAR", {{"CODIGOESCRIT", 1}, {"CODIGOPESSOA", 77}, {"NUMERODCTOCP", "NF10"},
                               {"DATAEMISSAOCP", QDate(2023, 5, 2)}, {"DATAVCTOCP", QDate(2023, 6, 2)}, {"VALORCP", "100.00"},
                               {"CODIGOCAIXAPLANO", 30}});
        // Pays 40.00 of the 100.00 above, which leaves the open amount of 60 that the test
        // expects.
        Inserir("CONTAPAGA", {{"CODIGOESCRIT", 1}, {"CODIGOPESSOA", 77}, {"NUMERODCTOCP", "NF10"}, {"SEQCP", 1},
                              {"DATAPGTOCP", QDate(2023, 6, 2)}, {"VALORPGTOCP", "40.00"}});
        Inserir("CAIXA", {{"CODIGOESCRIT", 1}, {"SEQLCTO", 1}, {"DATALCTO", QDate(2023, 6, 1)}, {"DESPESARECEITA", -1},
                          {"CODIGOCAIXACONTA", 1}, {"CODIGOCAIXAPLANO", 20}, {"VALORLCTO", "50.00"}});
        // Each office has one cash entry, and its date becomes the start date in that office's
        // financial configuration.
        Inserir("CAIXA", {{"CODIGOESCRIT", 2}, {"SEQLCTO", 1}, {"DATALCTO", QDate(2023, 6, 5)}, {"DESPESARECEITA", 1},
                          {"CODIGOCAIXACONTA", 1}, {"CODIGOCAIXAPLANO", 30}, {"VALORLCTO", "30.00"}});
        // The sign turns round in the conversion: -1 here becomes an entry with TIPOMOVCAIXA 1 and
        // a debit of 1000.00, and the 1 of the next row becomes -1 and a credit of 200.00.
        Inserir("CAIXAPLANESCRIT", {{"CODIGOESCRIT", 1}, {"CODIGOCAIXAPLANO", 10}, {"DATASALDO", QDate(2023, 1, 1)},
                                    {"DESPESARECEITA", -1}, {"SALDOINICIAL", "1000.00"}});
        Inserir("CAIXAPLANESCRIT", {{"CODIGOESCRIT", 1}, {"CODIGOCAIXAPLANO", 11}, {"DATASALDO", QDate(2023, 1, 1)},
                                    {"DESPESARECEITA", 1}, {"SALDOINICIAL", "200.00"}});
    }

    // Deleter that sends the process to DestruirDMDefinitivo instead of delete; unique_ptr does
    // not call it for a null pointer.
    struct Liberar {
        void operator()(TnDataModule* d) const { DestruirDMDefinitivo(d); }
    };
    using Processo = std::unique_ptr<TTarvoDPConverterFinanceiro, Liberar>;
    static Processo Novo()
    {
        return Processo(dynamic_cast<TTarvoDPConverterFinanceiro*>(CriarDMNovo(QStringLiteral("TTarvoDPConverterFinanceiro"))));
    }

    // (office, code, type, number, status, bank account) of the cheques.
    using Cheque = std::tuple<int, int, int, int, int, int>;
    static std::set<Cheque> Cheques()
    {
        // A set makes the comparison independent of the row order, and COALESCE turns a missing
        // bank account into 0.
        std::set<Cheque> r;
        QSqlQuery q = nDMConexao().Executar("select CODIGOESCRIT, CODIGOCHEQUE, TIPOCHEQUE, NUMEROCHEQUE, STATUSCHEQUE, "
                                            "COALESCE(CODIGOCONTABANC, 0) from DOVRACHEQUE");
        while (q.next())
            r.insert({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(),
                      q.value(5).toInt()});
        return r;
    }
    static QString Versao() { return Valor("select DADO from VERSAO where CHAVE = 'V'").toString(); }

    QString m_arquivo;
    std::unique_ptr<TServicoProcessoTeste> m_servico;
};

// In office 1 the issued cheques take codes 8 and 9 and the received ones 10 to 12, after the
// existing 7. Office 3 has no cheques yet, so 902 gets code 1. The last number is 1 where the
// cheque got a bank account: 903 has 0 because its cash account has no bank data, and the received
// cheques have 0 as well.
const std::set<std::tuple<int, int, int, int, int, int>> kChequesConvertidos = {
    {1, 7, 2, 1, 0, 0},                                          // already there
    {1, 8, 1, 901, 6, 1}, {1, 9, 1, 903, 2, 0}, {3, 1, 1, 902, 3, 1},   // issued
    {1, 10, 2, 501, 1, 0}, {1, 11, 2, 502, 5, 0}, {1, 12, 2, 503, 1, 0}, // received
};

TEST_F(Conversao, ConverteTodasAsLinhasEUmaSegundaExecucaoNadaFaz)
{
    BancoAntigo();
    Processo p = Novo();
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->ExecutarProcesso());
    EXPECT_TRUE(p->FConvertido);
    // Thirteen steps are marked while the version ends at 12: the version is one behind the last
    // mark, as in the failing run, with marks to 8 and version 7.
    EXPECT_EQ(p->ItensMarcados(), "1;2;3;4;5;6;7;8;9;10;11;12;13");
    p->FTree()->Last();
    EXPECT_EQ(p->FTree()->FieldByName("Descricao")->AsString(), "Renomear Tabelas Inutilizadas");
    EXPECT_EQ(p->FTree()->FieldByName("Situacao")->AsString(), "Concluído");
    EXPECT_EQ(Versao(), "12");

    // Offices are persons; office 2, whose code was a client's, moved to 3.
    EXPECT_EQ(Contar("ESCRITORIO", "CODIGOESCRIT in (1, 3)"), 2);
    EXPECT_EQ(Contar("ESCRITORIO"), 2);
    EXPECT_EQ(Contar("PESSOAFINANCEIRO", "CODIGOPESSOAFIN = 1 and NOME = 'Escritório Um' and TIPOINSCFEDERAL = 1"), 1);
    EXPECT_EQ(Contar("PESSOAFINANCEIRO", "CODIGOPESSOAFIN = 3 and NOME = 'Escritório Dois' and INSCFEDERAL = '222'"), 1);
    EXPECT_EQ(Contar("PESSOAFINANCEIRO", "CODIGOPESSOAFIN = 2 and NOME = 'Cliente Dois'"), 1);
    EXPECT_EQ(Contar("CFGESCRITORIO", "CODIGOESCRIT = 2"), 0);

    // Bank accounts: office 1's from the cash account, copied to office 3
    // for its cheque; the chart account of the bank's cash account is a
    // bank account.
    EXPECT_EQ(Contar("PESSOACONTABANC", "CODIGOPESSOAFIN = 1 and CODIGOCONTABANC = 1 and CODIGOPESSOATITULAR = 1 and "
                                        "CODIGOAGENCIABANC = 10 and NRCONTABANC = '5555' and DGCONTABANC = '7' and PADRAO = 1 "
                                        "and DSCONTABANC = 'Banco do Escritório'"), 1);
    EXPECT_EQ(Contar("PESSOACONTABANC", "CODIGOPESSOAFIN = 3 and CODIGOCONTABANC = 1 and CODIGOPESSOATITULAR = 3 and PADRAO = 1"), 1);
    EXPECT_EQ(Contar("DOVRACONTA", "CODIGOCONTA = 11 and MODALIDADECONTA = 4 and CODIGOPESSOACONTA = 1 and CODIGOCONTABANC = 1"), 1);
    EXPECT_EQ(Contar("DOVRACONTA", "CODIGOCONTA = 10 and MODALIDADECONTA = 1 and CODIGOPESSOACONTA is null"), 1);

    // Financial configuration per office; the default account is the first
    // analytic one.
    EXPECT_EQ(Contar("DOVRACFGFINANCEIRO", "CODIGOESCRIT = 1 and CONTAMULTACRED = 20 and CONTAJUROSCRED = 10 and "
                                           "CONTATARIFADEB = 10 and DATAINICIOUTILDOVRA = ?", {QDate(2023, 6, 1)}), 1);
    EXPECT_EQ(Contar("DOVRACFGFINANCEIRO", "CODIGOESCRIT = 3 and CONTAMULTACRED = 10 and DATAINICIOUTILDOVRA = ?",
                     {QDate(2023, 6, 5)}), 1);

    // Every cheque, each with a code of its own.
    EXPECT_EQ(Cheques(), kChequesConvertidos);
    EXPECT_EQ(Contar("DOVRACHEQUE", "CODIGOESCRIT = 1 and CODIGOCHEQUE = 10 and CODIGOBANCO = 1 and CODIGOAGENCIABANC = 10 "
                                    "and NRCONTABANC = '8888' and ROUND(VALOR, 2) = 75.5"), 1);
    EXPECT_EQ(Contar("DOVRACHEQUE", "CODIGOESCRIT = 1 and CODIGOCHEQUE = 8 and NRCONTABANC = '5555' and DGCONTABANC = '7' "
                                    "and CODIGOCAIXACONTA = 2 and DATAPREVISAO = ?", {QDate(2023, 7, 31)}), 1);
    const QStringList avisos = p->MsgTree().Textos(ntMsgAviso);
    // Fatal, because the next lines index both entries. The causes are in BancoAntigo: 903 sits on
    // a cash account without bank data, and 503 names branch 999, which has no AGENCIA row.
    ASSERT_EQ(avisos.size(), 2) << avisos.join('\n').toStdString();
    EXPECT_TRUE(avisos[0].startsWith("Cheque emitido 903 do escritório 1")) << avisos[0].toStdString();
    EXPECT_TRUE(avisos[1].startsWith("Cheque recebido 503 do escritório 1")) << avisos[1].toStdString();

    // Payables, cash transactions and opening balances.
    EXPECT_EQ(Contar("DOVRACONTAPAGAR", "CODIGOESCRIT = 1 and DOCUMENTOPAG = 'NF10' and ROUND(SALDOPAG, 2) = 60"), 1);
    EXPECT_EQ(Contar("DOVRACONTAPAGARBAIXA"), 1);
    EXPECT_EQ(Contar("DOVRAACERTO", "CODIGOESCRIT = 1"), 1);
    EXPECT_EQ(Contar("DOVRAACERTO", "CODIGOESCRIT = 3"), 1);
    // Each old cash entry turns into two rows, so office 3 has 2. Office 1 has 2 for its entry,
    // codes 1 and 2, plus one for each opening balance, codes 3 and 4. That makes the total of 6
    // below.
    EXPECT_EQ(Contar("DOVRACAIXA", "CODIGOESCRIT = 3"), 2);
    EXPECT_EQ(Contar("DOVRACAIXA", "CODIGOESCRIT = 1 and CODIGOCAIXA in (1, 2) and ORIGEMLCTOCAIXA = 2"), 2);
    EXPECT_EQ(Contar("DOVRACAIXA", "CODIGOESCRIT = 1 and CODIGOCAIXA = 3 and TIPOMOVCAIXA = 1 and CODIGOCONTA = 10 "
                                   "and ROUND(VALORCAIXA, 2) = 1000 and DATACAIXA = ?", {QDate(2023, 1, 1)}), 1);
    EXPECT_EQ(Contar("DOVRACAIXA", "CODIGOESCRIT = 1 and CODIGOCAIXA = 4 and TIPOMOVCAIXA = -1 and CODIGOCONTA = 11 "
                                   "and ROUND(VALORCAIXA, 2) = 200"), 1);
    EXPECT_EQ(Contar("DOVRACAIXA"), 6);
    // The opening balances are in the daily balances too, as is every converted day.
    EXPECT_EQ(Decimal::fromVariant(Valor("select VALORDEB from DOVRACONTASALDO where CODIGOESCRIT = 1 and CODIGOCONTA = 10 "
                                         "and DATACAIXA = ?", {QDate(2023, 1, 1)}), 2),
              D("1000.00"));
    EXPECT_EQ(Decimal::fromVariant(Valor("select VALORCRED from DOVRACONTASALDO where CODIGOESCRIT = 1 and CODIGOCONTA = 11 "
                                         "and DATACAIXA = ?", {QDate(2023, 1, 1)}), 2),
              D("200.00"));
    EXPECT_TRUE(VerificarSaldoConta().isEmpty());

    // The old tables set aside, with their rows.
    for (const char* t : {"CONTAPAGA", "CONTAPAGAR", "CAIXA", "CAIXAPLANESCRIT"}) {
        SCOPED_TRACE(t);
        EXPECT_FALSE(TabelaExisteBanco(QString::fromLatin1(t)));
        EXPECT_TRUE(TabelaExisteBanco(QString::fromLatin1(t) + "BACKUP"));
    }
    // The row set aside carries code 3, so the renumbering also reached the old cash table before
    // it was renamed.
    EXPECT_EQ(Contar("CAIXABACKUP", "CODIGOESCRIT = 3"), 1);
    EXPECT_EQ(Contar("CAIXAPLANESCRITBACKUP"), 2);

    const QString relatorio = LerArquivo(m_arquivo);
    EXPECT_TRUE(relatorio.contains("Escritório 2 renumerado para 3.\r\n")) << relatorio.toStdString();
    EXPECT_TRUE(relatorio.contains("Utilizado uma conta padrão para as configurações gerais do escritório"));
    EXPECT_TRUE(relatorio.contains("Cheque recebido 503"));

    // A second run only says so.
    const auto cheques = Cheques();
    const int caixa = Contar("DOVRACAIXA"), acertos = Contar("DOVRAACERTO"), contas = Contar("PESSOACONTABANC"),
              pessoas = Contar("PESSOAFINANCEIRO"), pagar = Contar("DOVRACONTAPAGARCAB"), cfg = Contar("DOVRACFGFINANCEIRO");
    Dlg().Responder(0);
    // A new object has no memory of the first run, so what it knows comes from what that run
    // stored.
    Processo outro = Novo();
    ASSERT_TRUE(outro->ExecutarProcesso());
    EXPECT_EQ(Dlg().Perguntas, QStringList{"O processo de conversão já foi executado com sucesso."});
    EXPECT_EQ(Cheques(), cheques);
    EXPECT_EQ(Contar("DOVRACAIXA"), caixa);
    EXPECT_EQ(Contar("DOVRAACERTO"), acertos);
    EXPECT_EQ(Contar("PESSOACONTABANC"), contas);
    EXPECT_EQ(Contar("PESSOAFINANCEIRO"), pessoas);
    EXPECT_EQ(Contar("DOVRACONTAPAGARCAB"), pagar);
    EXPECT_EQ(Contar("DOVRACFGFINANCEIRO"), cfg);
}

TEST_F(Conversao, PassoQueFalhaFicaComoAntesEORetomadoUsaOQueFoiGuardado)
{
    BancoAntigo(QVariant());   // a received cheque without office
    Processo p = Novo();
    ASSERT_TRUE(p);
    EXPECT_TRUE(MensagemDe([&] { p->ExecutarProcesso(); }).startsWith("Cheque recebido 503 sem escritório"));
    EXPECT_FALSE(p->FConvertido);
    EXPECT_EQ(p->ItensMarcados(), "1;2;3;4;5;6;7;8");
    EXPECT_EQ(Versao(), "7");   // the id of the financial configuration, the step before
    // Nothing of the cheque step stays, not even the issued cheques or the
    // bank account copied for office 3.
    EXPECT_EQ(Contar("DOVRACHEQUE"), 1);
    EXPECT_EQ(Contar("PESSOACONTABANC", "CODIGOPESSOAFIN = 3"), 0);
    // This row was stored by an earlier step and outlives the failure, so the resumed run can take
    // the link from it.
    EXPECT_EQ(Contar("CONVERSAOCONTABANCCX"), 1);
    EXPECT_TRUE(TabelaExisteBanco("CAIXA"));
    EXPECT_EQ(Contar("DOVRACAIXA"), 0);

    // The next run, in a new process, starts with the cheques and still
    // knows the bank account step 5 gave the cash account.
    nDMConexao().ExecuteDirect("update CHEQUERECEBIDOBACKUP set CODIGOESCRIT = 1 where CODIGOESCRIT is null");
    // The steps already done are not repeated: the counts below match a single full run, with the
    // bank account, the offices and the configurations not doubled.
    Processo retomado = Novo();
    ASSERT_TRUE(retomado->ExecutarProcesso());
    EXPECT_TRUE(retomado->FConvertido);
    EXPECT_EQ(Cheques(), kChequesConvertidos);
    EXPECT_EQ(Contar("PESSOACONTABANC", "CODIGOPESSOAFIN = 1"), 1);
    EXPECT_EQ(Contar("ESCRITORIO"), 2);
    EXPECT_EQ(Contar("DOVRACFGFINANCEIRO"), 2);
    EXPECT_EQ(Contar("DOVRACAIXA"), 6);
}

TEST_F(Conversao, Passo4GuardaOsEscritoriosQueODialogoDasContasBancariasDeu)
{
    BancoAntigo();
    // Without this row the office of the bank account is unknown and has to come from the dialog
    // answered below.
    nDMConexao().ExecuteDirect("delete from CONVERSAOCONTAESCRIT");
    // The user gives office 1 to the only bank account of the cash accounts.
    int linhas = -1;
    // Called for each process shown. One of another class returns false, which says that its form
    // was not shown, as without a callback. linhas is captured by reference and stays -1 if the
    // dialog does not come up.
    m_servico->AoMostrarProcesso = [&](TnDMPowerParam& processo) {
        auto* dp = dynamic_cast<TnDPDadosBancariosPessoaContaBanc*>(&processo);
        if (!dp) return false;
        TnFormProcessoTeste form;
        dp->nSetForm(&form);
        dp->DepoisConfigurar(&form);
        TnClientDataSet* t = dp->kbmMemTable();
        // One row is expected: cash account 1 has no bank data and so brings no bank account to
        // ask about.
        linhas = t->RecordCount();
        t->First();
        t->Edit();
        t->FieldByName("CODIGOESCRIT")->SetValue(1);
        t->Post();
        dp->GravaDadosCDS();
        // The form is local to this block, so the module must let go of it before it is destroyed.
        dp->nSetForm(nullptr);
        return true;
    };
    Processo p = Novo();
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->ExecutarProcesso());
    EXPECT_EQ(linhas, 1);
    EXPECT_EQ(Contar("CONVERSAOCONTAESCRIT"), 1);
    EXPECT_EQ(Contar("CONVERSAOCONTAESCRIT", "CODIGOBANCO = 1 and NUMEROAGENCIA = 100 and NUMEROCONTA = '5555' and "
                                             "DIGITOCONTA = '7' and CODIGOESCRIT = 1"), 1);
    // Step 5 made office 1's bank account from it.
    EXPECT_EQ(Contar("PESSOACONTABANC", "CODIGOPESSOAFIN = 1 and NRCONTABANC = '5555' and DGCONTABANC = '7'"), 1);
    EXPECT_EQ(Contar("DOVRACONTA", "CODIGOCONTA = 11 and MODALIDADECONTA = 4 and CODIGOPESSOACONTA = 1"), 1);
}

TEST_F(Conversao, OQueODialogoDasContasCaixaGravouFicaNasMensagens)
{
    BancoAntigo();
    // The user completes the bank data of the cash account the cheques use.
    m_servico->AoMostrarProcesso = [&](TnDMPowerParam& processo) {
        auto* dp = dynamic_cast<TnDPDadosBancariosCaixaConta*>(&processo);
        if (!dp) return false;
        TnFormProcessoTeste form;
        dp->nSetForm(&form);
        dp->DepoisConfigurar(&form);
        TnClientDataSet* t = dp->kbmMemTable();
        // Cheque 903 uses cash account 1, which has no bank data, so that is the row to fill in.
        t->First();
        t->Edit();
        t->FieldByName("CodigoBanco")->SetValue(1);
        t->FieldByName("NumeroAgencia")->SetValue(100);
        t->FieldByName("NumeroConta")->SetValue(4444);
        t->Post();
        dp->actGravarExecute();
        dp->nSetForm(nullptr);
        return true;
    };
    Processo p = Novo();
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->ExecutarProcesso());
    // Mostrados gets the class name before the callback runs, so this holds even if the callback
    // returns false; the message below is the sign that the data were stored.
    EXPECT_TRUE(m_servico->Mostrados.contains("TnDPDadosBancariosCaixaConta"));
    // The message counts one account, the one filled in here, and the process must carry it in its
    // own MsgTree after the dialog is gone.
    EXPECT_TRUE(p->MsgTree().Textos(ntMsgConfirmacao).contains("Dados bancários gravados em 1 conta(s) caixa."))
        << p->MsgTree().TodosTextos().join(u'|').toStdString();
}

} // namespace

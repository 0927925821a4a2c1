/*
 * Runs the account ledger query over a few fixed cash entries and renders its grid as text that a
 * test can compare. SetUp inserts the rows and empties the balance process's place in the class
 * registry; RegistrarSaldo fills that place with a scripted process, and Listar sets the
 * parameters, runs the query and joins the lines. The scripted process takes its rows from one
 * global and leaves the parameters it was given in another, so test and process talk through those
 * two. The query module is created on first use, which leaves a test free to register the process
 * or change data beforehand.
 */
#pragma once
// What test_consulta_conta_razao.cpp and test_consulta_conta_razao_ui.cpp share.
#include "nTestes.h"
#include "contas/nDovraDPConsultaConta_U.h"
#include "saldos/nDovraDPGerarSaldoContaIndividual_U.h"
#include "transacoes/nDovraAbrirTransacaoArea.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/Decimal.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include <QTemporaryDir>
#include <QTest>
#include <memory>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

// The balance process's columns; rows and the parameters it was given are
// the test's.
struct TSaldoRazaoLinha {
    // Rows keep bare pointers to their text, so whatever they point to has to outlive the run;
    // string literals do.
    int escrit, conta;
    const char* tipo;
    const char* classif;
    // Read as UTF-8, while the other texts of the row are read as Latin-1, so this is the member
    // that can carry accents.
    const char* descr;
    const char* anterior;
};

// Read when the process executes, not when it is registered, so a test may change the rows up to
// that moment. SetUp assigns the whole list again, which keeps one test's rows out of the next.
// Being in an unnamed namespace, each .cpp that includes this has its own copy.
std::vector<TSaldoRazaoLinha> g_saldosRazao;

// Emptied by the process at each run but not by SetUp, so it describes the current test only once
// the process has executed in it.
QVariantMap g_paramsSaldoRazao;

class TnSaldoContaRazaoTeste : public TnDMPowerParam {
public:
    void DataModuleCreate() override
    {
        TnDMPowerParam::DataModuleCreate();
        // The same seven names are listed again in Executar, which looks each one up; a name added
        // to one list belongs in the other too. Dates and codes are declared as String as well.
        for (const char* p : {"pDataInicial", "pDataFinal", "pGerarSaldoAnterior", "pOrigemLctoCaixa", "pCodigoEscrit",
                              "pCodigoConta", "pQuebra"})
            npqPowerParam.AddParam(QString::fromLatin1(p), TnTipoParam::String);
        m_cds.Name = QStringLiteral("nClientDataSet");
        for (const char* c : {"CodigoEscrit", "CodigoConta"}) m_cds.AddField(QString::fromLatin1(c), TnFieldType::Integer);
        m_cds.AddField(QStringLiteral("TipoConta"), TnFieldType::String, 1);
        m_cds.AddField(QStringLiteral("ClassifConta"), TnFieldType::String, 60);
        m_cds.AddField(QStringLiteral("DescrConta"), TnFieldType::String, 100);
        m_cds.AddField(QStringLiteral("NaturSaldo"), TnFieldType::Integer);
        // Of these five, Executar fills only SaldoAnterior; the others, like NaturSaldo, exist in
        // the structure but get no value.
        for (const char* c : {"SaldoAnterior", "ValorCredito", "ValorDebito", "Saldo", "Movimento"})
            m_cds.AddField(QString::fromLatin1(c), TnFieldType::Decimal, 2, 18);
        m_cds.LogChanges = false;
        m_cds.CreateDataSet();
    }
    // Records the parameters, then rebuilds the dataset from g_saldosRazao, so a second run
    // replaces the rows of the first instead of adding to them.
    void Executar() override
    {
        // Kept under the names the ledger uses, whatever the letter case of
        // the parameter the process declares.
        g_paramsSaldoRazao.clear();
        for (const char* n : {"pDataInicial", "pDataFinal", "pGerarSaldoAnterior", "pOrigemLctoCaixa", "pCodigoEscrit",
                              "pCodigoConta", "pQuebra"})
            g_paramsSaldoRazao.insert(QString::fromLatin1(n), npqPowerParam.Param(QString::fromLatin1(n)).Value());
        // Removing the first row until none is left needs no cursor position to survive a
        // deletion.
        while (!m_cds.IsEmpty()) {
            m_cds.First();
            m_cds.Delete();
        }
        for (const auto& l : g_saldosRazao) {
            m_cds.Append();
            m_cds.FieldByName("CodigoEscrit")->SetAsInteger(l.escrit);
            m_cds.FieldByName("CodigoConta")->SetAsInteger(l.conta);
            m_cds.FieldByName("TipoConta")->SetAsString(QString::fromLatin1(l.tipo));
            m_cds.FieldByName("ClassifConta")->SetAsString(QString::fromLatin1(l.classif));
            m_cds.FieldByName("DescrConta")->SetAsString(QString::fromUtf8(l.descr));
            m_cds.FieldByName("SaldoAnterior")->SetAsDecimal(Decimal::fromString(QString::fromLatin1(l.anterior)));
            m_cds.Post();
        }
    }
    TnClientDataSet* FindDataSet(const QString& nome) override
    {
        // Any other name gives null. The dataset is a member of this module, so the pointer is
        // good only while the module lives.
        return nome.compare(QStringLiteral("nClientDataSet"), Qt::CaseInsensitive) == 0 ? &m_cds : nullptr;
    }

private:
    TnClientDataSet m_cds;
};

class TesteConsultaContaRazao : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        // The real balance process is taken out of the registry for the
        // test (the stand-in takes its name), then put back.
        m_realRegistrado = nClasseRegistrada(nDovraClasseSaldoConta);
        // The flag above must be read before this call: afterwards the class would no longer be
        // found and TearDown would not put it back.
        nUnRegisterClass(nDovraClasseSaldoConta);
        SetProduto(0);
        QVariantMap mascaras{{"CODIGOCFGCONTA", "1"}};
        for (int g = 1; g <= 9; ++g) {
            mascaras.insert(QStringLiteral("MASCGRUPO%1").arg(g), "9.9.99");
            // Group 1 debit nature, group 2 credit, group 3 neither.
            mascaras.insert(QStringLiteral("NATURGRUPO%1").arg(g), g == 1 ? 1 : (g == 2 ? -1 : 0));
            mascaras.insert(QStringLiteral("TIPOGRUPO%1").arg(g), 1);
        }
        Inserir("DOVRACFGCONTA", mascaras);
        // History 5 is the one registered here; the entry posted with code 99 therefore finds no
        // description.
        Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", 5}, {"DESCRHISTCTB", "Recebimento"}});
        Inserir("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 57}, {"DATAACERTO", QDate(2024, 3, 10)}, {"TIPOACERTO", 1},
                                {"FINALIDADEACERTO", 1}, {"VALORACERTO", "30.00"}, {"ORIGEMDADO", 2}, {"CODIGOUSUARIO", 1}});
        // Account 12 (group 1): 30,00 D by transaction 57, 100,00 C of
        // origin 2 without a standard history; one entry before the period,
        // one of another office. Account 13 (group 2): 100,00 C.
        Caixa(1, 1, 12, QDate(2024, 3, 10), 1, "30.00", 0, 5, "Cliente A", 57);
        Caixa(1, 2, 12, QDate(2024, 3, 11), -1, "100.00", 2, 99, "Sem histórico", 0);
        // 28/02 lies before 01/03, the start that Listar uses by default.
        Caixa(1, 3, 12, QDate(2024, 2, 28), 1, "999.00", 0, 5, "Antes", 0);
        Caixa(2, 4, 12, QDate(2024, 3, 12), 1, "7.00", 0, 5, "Outro escritório", 0);
        Caixa(1, 5, 13, QDate(2024, 3, 10), -1, "100.00", 0, 5, "Fornecedor", 0);
        // Account 12 opens with 50.00 and has entries in the period; account 14 has a balance of
        // -5.00 and no cash entry, the case of an account without movement.
        g_saldosRazao = {{0, 1, "S", "1", "Ativo", "0"},
                         {1, 12, "", "1.1.01", "Caixa", "50.00"},
                         {1, 13, "", "2.1.01", "Fornecedores", "0"},
                         {1, 14, "", "3.1.01", "Receitas", "-5.00"}};
        // Opening a transaction is recorded as office/code/purpose/date; transaction 57 would read
        // 1/57/1/2024-03-10. The lambda holds this fixture's address, so the previous handler has
        // to return before the fixture is destroyed.
        m_anterior = SetAbrirTransacaoNaAreaTrabalho([this](int escrit, int codigo, int finalidade, const QDate& data) {
            m_abertas << QStringLiteral("%1/%2/%3/%4").arg(escrit).arg(codigo).arg(finalidade).arg(data.toString(Qt::ISODate));
        });
    }
    void TearDown() override
    {
        // The query module goes first, while the registry and the handler are still as it knew
        // them.
        m_guarda.reset();
        nUnRegisterClass(nDovraClasseSaldoConta);
        if (m_realRegistrado)
            nRegisterClass(nDovraClasseSaldoConta,
                           [] { return static_cast<TnDataModule*>(new TnDovraDPGerarSaldoContaIndividual()); });
        SetAbrirTransacaoNaAreaTrabalho(std::move(m_anterior));
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }
    // The direction is in mov, 1 for debit and -1 for credit, and valor stays positive. An acerto
    // of 0 means the entry belongs to no transaction, and then no DOVRAACERTOCX row is written.
    static void Caixa(int escrit, int caixa, int conta, const QDate& data, int mov, const char* valor, int origem, int historico,
                      const char* texto, int acerto)
    {
        Inserir("DOVRACAIXA", {{"CODIGOESCRIT", escrit}, {"CODIGOCAIXA", caixa}, {"DATACAIXA", data}, {"TIPOMOVCAIXA", mov},
                               {"CODIGOCONTA", conta}, {"ORIGEMLCTOCAIXA", origem}, {"CODIGOHISTCTB", historico},
                               {"HISTORICOCAIXA", QString::fromUtf8(texto)}, {"VALORCAIXA", valor}, {"CODIGOUSUARIO", 1},
                               {"DATAHORALCTO", QDateTime(data, QTime(8, 0))}});
        if (acerto > 0)
            Inserir("DOVRAACERTOCX", {{"CODIGOESCRIT", escrit}, {"CODIGOACERTO", acerto}, {"CODIGOCAIXA", caixa},
                                      {"CODIGOCONTA", conta}, {"TIPOMOVCAIXA", mov}, {"VALORCAIXA", valor}, {"ORIGEMCAIXA", 2}});
    }
    // Creates and configures the module on the first call and returns the same one afterwards, so
    // parameters set earlier in a test remain set.
    TnDovraDPConsultaConta& Razao()
    {
        if (!m_dp) {
            m_dp = CriarDMNovoComo<TnDovraDPConsultaConta>(QStringLiteral("TnDovraDPConsultaConta"));
            m_guarda = std::make_unique<TnDMGuard>(m_dp);
            m_dp->AntesConfigurar(nullptr);
            m_dp->DepoisConfigurar(nullptr);
        }
        return *m_dp;
    }
    // Needs the name to be free, which SetUp sees to, and has to come before the query asks for
    // the balance process.
    static void RegistrarSaldo()
    {
        nRegisterClass(nDovraClasseSaldoConta, [] { return static_cast<TnDataModule*>(new TnSaldoContaRazaoTeste()); });
    }
    // Each line is date|transaction|history|value|balance|origin, with the date as 10/03; an empty
    // grid gives an empty string. The period defaults to March 2024.
    std::string Listar(const QVariantMap& parametros)
    {
        Razao().Param("pDataInicial").SetAsDate(QDate(2024, 3, 1));
        Razao().Param("pDataFinal").SetAsDate(QDate(2024, 3, 31));
        // Applied after the defaults so that a test can replace the period too.
        for (auto it = parametros.begin(); it != parametros.end(); ++it) Razao().Param(it.key()).SetValue(it.value());
        // EXPECT rather than ASSERT, because the fatal form cannot be used in a function that
        // returns a value; the grid is still listed after a failure.
        EXPECT_TRUE(Razao().ExecutarProcesso());
        QStringList r;
        TnClientDataSet* g = Razao().Grade();
        for (g->First(); !g->Eof(); g->Next()) {
            QStringList c{g->FieldByName("DATA")->AsDate().toString(QStringLiteral("dd/MM")), g->FieldByName("CODIGOACERTO")->AsString()};
            for (const char* n : {"HISTORICO", "VALOR", "SALDO", "ORIGEM"}) c << g->FieldByName(QString::fromLatin1(n))->AsString();
            r << c.join(u'|');
        }
        return r.join(u'\n').toStdString();
    }

    // Null until Razao() is called, so go through that method.
    TnDovraDPConsultaConta* m_dp = nullptr;
    bool m_realRegistrado = false;
    std::unique_ptr<TnDMGuard> m_guarda;
    TnAbrirTransacaoArea m_anterior;
    QStringList m_abertas;
};

} // namespace

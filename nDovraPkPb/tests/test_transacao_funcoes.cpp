// The transactions module's functions: account search by text and by federal
// registration, the contract's cash account, cost-centre acceptance, the
// cost-centre flag of the configuration, the cash history, the cheque
// dialog's opening, and the readers of invoices and office configuration.
#include "nTestes.h"
#include "transacoes/DovraDAO.h"
#include "transacoes/nDovraDPTransacaoCheque_U.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/ListaCds.h"
#include "core/nDialogos.h"
#include "core/nRegistro.h"

// Declared by hand with C linkage so that the linker finds it under its plain name; the call in
// SetUp ties the test program to the package.
extern "C" const char* nPacote_nDovraPkPb();

namespace {

// Gives the tests a small chart of accounts and two persons. The codes they expect depend on these
// rows, so a new account whose text matches a searched one can change the results.
class TesteFuncoesTransacao : public TnTesteBanco {
protected:
    void SetUp() override
    {
        // The base class must prepare the database before anything is inserted.
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        // In escritorio and pessoa a 0 stands for none and is stored as null below; an account
        // with a null office is common to the offices.
        struct C { int codigo, tipo; const char* classif; const char* descr; int escritorio, pessoa; };
        const C contas[] = {{1, 1, "1.1", "Bancos", 0, 0},
                            {10, 2, "1.1.01", "Banco do Povo", 0, 0},
                            {11, 2, "1.1.02", "Banco Central Caixa", 2, 0},
                            {13, 2, "3.1.01", "Receita de Honorários", 0, 0},
                            {14, 2, "3.1.02", "Receita Diversa", 1, 0},
                            {15, 2, "2.1.05", "Fornecedor Alfa", 0, 500},
                            {16, 2, "2.1.06", "Fornecedor Beta", 2, 501}};
        for (const C& c : contas)
            Inserir("DOVRACONTA", {{"CODIGOCONTA", c.codigo}, {"TIPOCONTA", c.tipo}, {"CLASSIFCONTA", c.classif},
                                   {"DESCRCONTA", c.descr}, {"NATURSALDO", 1},
                                   {"CODIGOESCRITORIO", c.escritorio ? QVariant(c.escritorio) : QVariant()},
                                   {"CODIGOPESSOACONTA", c.pessoa ? QVariant(c.pessoa) : QVariant()}});
        // One registration is stored with punctuation and the other as bare digits, so the search
        // has to disregard punctuation on the stored side as well as in the typed text.
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 500}, {"NOME", "Alfa"}, {"INSCFEDERAL", "12.345.678/0001-95"}});
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 501}, {"NOME", "Beta"}, {"INSCFEDERAL", "11122233344"}});
    }
};

// Texts that lead to one account or to none, so no choice has to be answered. Office 1 sees its
// own account 14 and the common ones, but not 11 or 16.
TEST_F(TesteFuncoesTransacao, ProcurarContaPorTexto)
{
    // Only analytic accounts of office 1 or common ones are found.
    const struct { const char* texto; const char* esperado; } casos[] = {
        {"honor", "13"},          // part of the description, any case
        {"1.1.01", "10"},         // classification with its dots
        {"1101", "10"},           // and without them
        {"10", "10"},             // the code
        {"banco", "10"},          // 11 belongs to office 2, 1 is synthetic
        {"Central", ""},          // only in another office
        {"Bancos", ""},           // a synthetic account
        {"inexistente", ""},
        {"", ""},
    };
    // The failing text is added to the report, as the cases share this one line.
    for (const auto& c : casos) EXPECT_EQ(ProcurarConta(1, QString::fromUtf8(c.texto)), QString::fromLatin1(c.esperado)) << c.texto;
}

TEST_F(TesteFuncoesTransacao, ProcurarContaComVariasOfereceAEscolha)
{
    TnDialogosScriptScope dlg;
    // The answer is queued before the search runs. It is an index from zero, so 1 picks the second
    // entry, account 14.
    dlg->Responder(1);
    EXPECT_EQ(ProcurarConta(1, QStringLiteral("receita")), QStringLiteral("14"));
    ASSERT_EQ(dlg->Listas.size(), 1);
    // The entries come in the order of their classification, with the account code in brackets.
    EXPECT_EQ(dlg->Listas.first(), (QStringList{QStringLiteral("3.1.01 - Receita de Honorários (13)"),
                                                QStringLiteral("3.1.02 - Receita Diversa (14)")}));
    // Office 2 does not see account 14: one match, no question.
    EXPECT_EQ(ProcurarConta(2, QStringLiteral("receita")), QStringLiteral("13"));
    // An index of -1 stands for leaving the list without choosing: the search then returns an
    // empty text and does not fall back on the first match.
    dlg->Responder(-1);
    EXPECT_EQ(ProcurarConta(1, QStringLiteral("receita")), QString());
}

TEST_F(TesteFuncoesTransacao, ContaPelaInscricaoFederal)
{
    // Account 15 has no office and is found from both; 16 belongs to office 2 and is hidden from
    // office 1. Part of a number, a number of nobody on file and a name give 0.
    const struct { int escrit; const char* texto; int esperado; } casos[] = {
        {1, "12.345.678/0001-95", 15}, {1, "12345678000195", 15}, {2, "12345678000195", 15},
        {2, "111.222.333-44", 16},     {1, "111.222.333-44", 0},   // account of another office
        {1, "98765432000100", 0},      {1, "123", 0},              {1, "Alfa", 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ContaPorInscrFederal(c.escrit, QString::fromLatin1(c.texto)), c.esperado) << c.texto << " " << c.escrit;
}

TEST_F(TesteFuncoesTransacao, ContasQueAceitamCentrosDeCusto)
{
    // Must come before the insert below, since the configuration row stays for the rest of the
    // test.
    EXPECT_FALSE(VerificarContasCentros(QStringLiteral("3.1.01")));   // no chart configuration
    QVariantMap linha{{"CODIGOCFGCONTA", "1"}};
    for (int g = 1; g <= 9; ++g) {
        linha.insert(QStringLiteral("MASCGRUPO%1").arg(g), "9.9.99");
        linha.insert(QStringLiteral("NATURGRUPO%1").arg(g), 1);
        // Groups 1 and 2 get types 1 and 2, and groups 3 to 9 get type 3. So 3.1.01 falls in a
        // group of type 3 and accepts cost centres, while 1.1.01 and 2.1.05 do not.
        linha.insert(QStringLiteral("TIPOGRUPO%1").arg(g), g <= 2 ? g : 3);
    }
    InserirLinha("DOVRACFGCONTA", linha);
    EXPECT_TRUE(VerificarContasCentros(QStringLiteral("3.1.01")));
    EXPECT_FALSE(VerificarContasCentros(QStringLiteral("1.1.01")));
    EXPECT_FALSE(VerificarContasCentros(QStringLiteral("2.1.05")));
}

// The answer is reached in two steps: the client's contract names a cash box, and the cash box
// names the account. A gap in either step gives 0.
TEST_F(TesteFuncoesTransacao, ContaCaixaDoContratoDoCliente)
{
    // The account is a QVariant so that a cash box can be stored without one, as box 4 is.
    auto caixa = [](int codigo, QVariant plano) {
        Inserir("CAIXACONTA", {{"CODIGOCAIXACONTA", codigo}, {"DESCRCAIXACONTA", "Caixa"}, {"CODIGOCAIXAPLANO", plano},
                               {"TAXAMULTACONTA", "0"}, {"TAXAJUROCONTA", "0"}, {"TARIFABANCARIA", "0"}});
    };
    caixa(3, 10);
    caixa(4, QVariant());
    auto contrato = [](int escrit, int cliente, int caixaConta) {
        Inserir("SERVICOCONTRATO", {{"CODIGOESCRIT", escrit}, {"CODIGOCLIENTE", cliente}, {"IRRF", "0"}, {"PIS", "0"},
                                    {"COFINS", "0"}, {"CSLL", "0"}, {"INSS", "0"}, {"HONORARIOBALANCO", "0"},
                                    {"CODIGOCAIXACONTA", caixaConta}, {"VENCIMENTOFIXOVAR", 1}, {"VCTOSABDOMFER", 1}});
    };
    contrato(1, 12, 3);
    contrato(1, 13, 4);
    // Client 12 goes through box 3 to account 10. The others stop on the way: the contract is of
    // another office, box 4 has no account, client 99 has no contract, and 0 is no client.
    const struct { int escrit, cliente, esperado; } casos[] = {
        {1, 12, 10}, {2, 12, 0}, {1, 13, 0}, {1, 99, 0}, {1, 0, 0}};
    for (const auto& c : casos) EXPECT_EQ(ContaCaixaContratoCliente(c.escrit, c.cliente), c.esperado) << c.escrit << "/" << c.cliente;
}

TEST_F(TesteFuncoesTransacao, RateioCentroCustoSegueAConfiguracao)
{
    auto cfg = [](int escrit, const char* usa, QVariant inicio) {
        QVariantMap v{{"CODIGOESCRIT", escrit}, {"DATAINICIOUTILDOVRA", QDate(2024, 1, 1)}, {"UTILCENTROCUSTO", usa},
                      {"INICIOUTILCENTROCUSTO", inicio}};
        // These columns have no part in the answer; they are filled to complete the row.
        for (const char* c : {"CONTAMULTADEB", "CODIGOHISTMULTADEB", "CONTAJUROSDEB", "CODIGOHISTJURODEB", "CONTADESCONTODEB",
                              "CODIGOHISTDESCONTODEB", "CONTATARIFADEB", "CODIGOHISTTARIFADEB", "CODIGOHISTDEB",
                              "CODIGOHISTCONTDEB"})
            v.insert(QString::fromLatin1(c), 1);
        Inserir("DOVRACFGFINANCEIRO", v);
    };
    cfg(1, "1", QDate(2024, 3, 1));
    // The start date is already past but the flag is off, so the date alone must not turn the
    // apportionment on.
    cfg(2, "0", QDate(2024, 1, 1));
    // One cache serves the cases in turn. Office 1 is asked on several dates, so what is kept must
    // be its configuration and not the first answer: false for 29 February, true from 1 March on.
    TListaCds cache;
    // The start date itself counts: 1 March is already true.
    const struct { int escrit; QDate data; bool esperado; } casos[] = {
        {1, QDate(2024, 2, 29), false}, {1, QDate(2024, 3, 1), true}, {1, QDate(2024, 12, 31), true},
        {2, QDate(2024, 3, 1), false},  {3, QDate(2024, 3, 1), false},   // no configuration
        {1, QDate(2024, 3, 2), true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(cache.TemRateioCentroCusto(c.escrit, c.data), c.esperado) << c.escrit << " " << c.data.toString().toStdString();
}

TEST_F(TesteFuncoesTransacao, HistoricoDoLancamentoDeCaixa)
{
    // Both parts are trimmed and the space between them appears only when neither is empty, so a
    // missing part leaves no blank at the ends.
    const struct { const char* descricao; const char* complemento; const char* esperado; } casos[] = {
        {"Pagamento", "NF 15 - Alfa", "Pagamento NF 15 - Alfa"},
        {" Pagamento ", "", "Pagamento"},
        {"", " NF 15 ", "NF 15"},
        {"", "", ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(MontarHistoricoCaixa(QString::fromLatin1(c.descricao), QString::fromLatin1(c.complemento)),
                  QString::fromLatin1(c.esperado));
}

TEST_F(TesteFuncoesTransacao, ChequesSemODialogoDizQueNaoEstaDisponivel)
{
    // The dialog is taken out of the registry for the test, then put back.
    const QString classe = QStringLiteral("TnDovraDPTransacaoCheque");
    ASSERT_TRUE(nClasseRegistrada(classe));
    nUnRegisterClass(classe);
    // Puts the class back in its destructor, so the registry is restored even when an ASSERT
    // leaves the test early; otherwise later tests in the same process would miss the dialog. A
    // local struct cannot use the test's variables, hence its own copy of the name.
    struct TDevolver {
        QString classe;
        ~TDevolver() { nRegisterClass(classe, [] { return static_cast<TnDataModule*>(new TnDovraDPTransacaoCheque()); }); }
    } devolver{classe};
    ASSERT_FALSE(nClasseRegistrada(classe));
    TnDialogosScriptScope dlg;
    // A missing dialog is told to the user and reported as false; it must not raise an exception.
    EXPECT_FALSE(AbrirCheques(1, QDate(2024, 3, 1), QDate(2024, 3, 31), -1, 0, 0, QString()));
    EXPECT_EQ(dlg->Mensagens, QStringList{QStringLiteral("Rotina ainda não disponível.")});
}

TEST_F(TesteFuncoesTransacao, NotaDoTituloDoFaturamento)
{
    // The type becomes the sign of the invoice item, and the account may be missing, as for
    // service 5.
    const struct { int codigo; const char* nome; int tipo; QVariant plano; } servicos[] = {
        {1, "Honorários", 1, 13}, {3, "Desconto", -1, 14}, {5, "Sem plano", 0, QVariant()}};
    for (const auto& s : servicos) {
        QVariantMap v{{"CODIGOSERVICOESCRIT", s.codigo}, {"DESCRSERVICOESCRIT", s.nome}, {"VALORSERVICOESCRIT", "0"},
                      {"TIPOSERVICO", s.tipo}, {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"}, {"HONORARIOSALARIO", "0"},
                      {"FORMAQTDADE", 1}};
        if (s.plano.isValid()) v.insert(QStringLiteral("CODIGOCAIXAPLANO"), s.plano);
        Inserir("SERVICOESCRIT", v);
    }
    // The net value follows from the amounts set below: 1000.00 less 15.00 of IRRF and 30.00 of
    // withheld ISS is 955.00.
    QVariantMap nota{{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 15}, {"CODIGOCLIENTE", 12},
                     {"DATAEMISSAONS", QDate(2024, 3, 15)}, {"DATABASENS", QDate(2024, 3, 1)}, {"VISTAPRAZO", 1},
                     {"VALORBRUTO", "1000.00"}, {"VALORSERVICO", "1000.00"}, {"VALORBONIF", "0"}, {"VALORLIQUIDO", "955.00"},
                     {"CANCELADANS", "0"}, {"IMPRESSANS", "0"}, {"CODIGOUSUARIO", 5},
                     {"DATAHORALCTO", QDateTime(QDate(2024, 3, 15), QTime(8, 0))}, {"ORIGEMDADO", 1}};
    // Builds a base, value and rate column for each tax, set to zero. The real amounts must be
    // inserted after this loop, since a later insert replaces the earlier value of the same key.
    for (const char* c : {"IRRF", "CSLL", "PIS", "COFINS", "ISS", "INSS", "ISSRETIDO"})
        for (const char* p : {"BASE", "VALOR", "ALIQ"}) nota.insert(QString::fromLatin1(p) + QString::fromLatin1(c), "0");
    nota.insert(QStringLiteral("VALORIRRF"), "15.00");
    nota.insert(QStringLiteral("VALORISS"), "50.00");          // the invoice's ISS, not withheld
    nota.insert(QStringLiteral("VALORISSRETIDO"), "30.00");
    Inserir("SERVICONOTA", nota);
    // Raised inside each insert, so the items get 1, 2 and 3, the order in which they are expected
    // back.
    int seq = 0;
    for (const auto& [servico, valor] : {std::pair{1, "900.00"}, std::pair{3, "50.00"}, std::pair{5, "150.00"}})
        Inserir("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 15}, {"SEQSERVNOTAITEM", ++seq},
                                    {"CODIGOSERVICOESCRIT", servico}, {"QTDADESERVNOTAITEM", "1"},
                                    {"VALORUNITSERVNOTAITEM", valor}, {"VALORTOTALSERVNOTAITEM", valor}});

    // Series and number are QVariants so that a receivable can be stored with both null.
    auto receber = [](const char* documento, QVariant serie, QVariant numero) {
        Inserir("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", documento}, {"CODIGOCLIENTE", 12}, {"SERIENS", serie},
                                 {"NUMERONS", numero}, {"DATAEMISSAOCR", QDate(2024, 3, 15)},
                                 {"DATAVCTOCR", QDate(2024, 4, 15)}, {"VALORCR", "955.00"}, {"CODIGOUSUARIO", 5},
                                 {"DATAHORALCTO", QDateTime(QDate(2024, 3, 15), QTime(8, 0))}, {"ORIGEMDADO", 1}});
    };
    receber("A15", "A", 15);
    receber("A16", QVariant(), QVariant());   // a receivable of no invoice
    // Found through the series and number the receivable names.
    const std::optional<TnServicoNota> n = TnServicoNotaDAO::PegarServicoNotaByContaReceber(1, QStringLiteral("A15"));
    // The result is an optional; it must be known to hold a value before the lines below read
    // through it.
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->NumeroNS, 15);
    EXPECT_EQ(n->ValorLiquido.toString(2), "955.00");
    EXPECT_EQ(n->ValorIRRF.toString(2), "15.00");
    // The reader gives the withheld 30.00 as the ISS, not the invoice's 50.00.
    EXPECT_EQ(n->ValorISS.toString(2), "30.00");
    ASSERT_EQ(n->Itens.size(), 3);
    // Service 5 has no account and type 0, which the reader returns as account 0 and sign 0; the
    // amounts stay positive and the sign tells the discount apart.
    const struct { int servico, conta, sinal; const char* valor; } itens[] = {{1, 13, 1, "900.00"}, {3, 14, -1, "50.00"},
                                                                              {5, 0, 0, "150.00"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(n->Itens[i].CodigoServico, itens[i].servico);
        EXPECT_EQ(n->Itens[i].CodigoConta, itens[i].conta);
        EXPECT_EQ(n->Itens[i].Sinal, itens[i].sinal);
        EXPECT_EQ(n->Itens[i].Valor.toString(2), itens[i].valor);
    }
    // Nothing comes back for a receivable that names no invoice, nor for A15 asked under office 2,
    // as the office is part of the key.
    EXPECT_FALSE(TnServicoNotaDAO::PegarServicoNotaByContaReceber(1, QStringLiteral("A16")).has_value());
    EXPECT_FALSE(TnServicoNotaDAO::PegarServicoNotaByContaReceber(2, QStringLiteral("A15")).has_value());
}

} // namespace

/*
 * Supplies the rows and helpers for testing how payments and receipts become accounting entries.
 * One fixture works on entries already stored, some balanced and some not, through the generating
 * process. The other two start from documents and posting rules and let the engine build the
 * entries, the receipts fixture adding its rows on top of the payment ones. Tests read the outcome
 * with Linhas or Vinculados, which turn query rows into text. The shared payment is an inline
 * function in a named namespace, so several sources can include and call it.
 */
#pragma once
// What test_gerar_contabilizacao.cpp and test_gerar_contabilizacao_ui.cpp share.
#include "ApoioTesteSaldos.h"
#include "contabil/nDovraDPGerarContabilizacao_U.h"
#include "contabil/nDovraRRConferenciaLctoContabil_U.h"
#include "transacoes/FuncoesTransacao.h"
#include "contabil/nContabilizacaoDovra.h"
#include "transacoes/nDMContabilizacaoDovra.h"
#include "data/nConexao.h"
#include <QSqlQuery>
#include <QSqlRecord>
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include <QFile>
#include <QTemporaryDir>
#include <tuple>

extern "C" const char* nPacote_nDovraPkPb();

namespace apoio_motor_dovra {

// A payment of 1.000,00 of office 1 (company 3, establishment 4) to
// supplier 60 on 02/04/2024 from account 7, shared 60/40 over cost centres
// 11 and 12; account 7's payment table debits the supplier's account (2101)
// and credits account 1101 by "VALOR", history 10, "Pgto [NomePessoa]".
inline void PagamentoDoFornecedorSessenta()
{
    // Company 3 is the key that ties the office to the chart of accounts and to the rules below.
    InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"}, {"CODIGOEMPRESA", 3}, {"CODIGOESTAB", 4}});
    // Names group account 210, under which the suppliers' own accounts are classified.
    InserirLinha("CFGPLANOESPEC", {{"CODIGOEMPRESA", 3}, {"CODIGOGRUPESSOA", 210}});
    InserirLinha("PLANOESPEC", {{"CODIGOEMPRESA", 3}, {"CONTACTB", 210}, {"TIPOCONTA", 1}, {"CLASSIFCONTA", "2.1"},
                                {"DESCRCONTA", "Fornecedores"}});
    // Classification 2.1.1 lies under the 2.1 of account 210, and CODIGOPESSOA ties the account to
    // supplier 60. That is the link from a person to account 2101.
    InserirLinha("PLANOESPEC", {{"CODIGOEMPRESA", 3}, {"CONTACTB", 2101}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "2.1.1"},
                                {"DESCRCONTA", "Fornecedor Sessenta"}, {"CODIGOPESSOA", 60}, {"TIPOPESSOA", "F"}});
    InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 60}, {"NOME", "Fornecedor Sessenta"}});
    InserirLinha("TABELACTB", {{"CODIGOTABELACTB", 5}, {"DESCRTABELACTB", "Pagamentos"}, {"CODIGOMODULO", 7}});
    // Rule 1 is the debit and has no account of its own, so it has to be found through the person;
    // rule 2 is the credit and names 1101 outright. The null QVariant is what leaves CONTACTB
    // empty.
    for (const auto& [regra, origem, natureza, conta] : {std::tuple{1, 2, 1, QVariant()}, std::tuple{2, 0, -1, QVariant(1101)}})
        InserirLinha("TABELACTBREGRA", {{"CODIGOTABELACTB", 5}, {"CODIGOREGRA", regra}, {"ORIGEMCONTACTB", origem},
                                        {"NATUREZAREGRA", natureza}, {"CODIGOEMPRESA", 3}, {"CONTACTB", conta},
                                        {"CODIGOHISTORICO", 10}, {"COMPLEMENTOHIST", "Pgto [NomePessoa]"},
                                        {"REGRAVALOR", "VALOR"}});
    // Binds table 5 to cash account 7, the account the movement below is made from.
    InserirLinha("DOVRACONTATABELACTB", {{"CODIGOCONTA", 7}, {"TIPOCONTACTB", 1}, {"CODIGOTABELACTB", 5}});
    InserirLinha("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 30}, {"DATAACERTO", QDate(2024, 4, 2)},
                                 {"TIPOACERTO", 1}, {"FINALIDADEACERTO", 2}, {"VALORACERTO", "1000.00"}});
    // Entered on 1 March but due on the payment date, so the obligation dates from before April
    // and its settlement falls inside it.
    InserirLinha("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 9}, {"CODIGOPESSOAFIN", 60},
                                        {"DATALANCAMENTOPAGCAB", QDate(2024, 3, 1)}, {"CODIGOCONTA", 7},
                                        {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 1}, {"DATAVENCTOPAGCAB", QDate(2024, 4, 2)},
                                        {"VALORPAGCAB", "1000.00"}});
    // Joins the pieces: movement 100 belongs to payment 30, leaves account 7 and settles payable
    // 9, whose person is supplier 60. Without CODIGOPAGARCAB there would be no path from the
    // payment to account 2101.
    InserirLinha("DOVRAACERTOCX", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 30}, {"CODIGOCAIXA", 100}, {"CODIGOCONTA", 7},
                                   {"TIPOMOVCAIXA", -1}, {"VALORCAIXA", "1000.00"}, {"ORIGEMCAIXA", 0},
                                   {"CODIGOPAGARCAB", 9}});
    // 600.00 and 400.00 add up to the 1000.00 of the movement, so no part is left without a cost
    // centre.
    for (const auto& [cc, valor] : {std::pair{11, "600.00"}, std::pair{12, "400.00"}})
        InserirLinha("DOVRACAIXACUSTO", {{"CODIGOESCRIT", 1}, {"CODIGOCAIXA", 100}, {"CODIGOCENTROCUSTO", cc},
                                         {"VALORCUSTO", valor}, {"NATURLCTOCUSTO", -1}});
}

} // namespace apoio_motor_dovra

namespace {

// Runs the generating process on stored entries whose balance per document is known beforehand.
class TesteGerarContabilizacaoDovra : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(0);
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"}, {"CODIGOEMPRESA", 3}, {"CODIGOESTAB", 4}});
        // Has a company but no establishment, unlike office 1.
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 2}, {"NOMEESCRIT", "Escritório 2"}, {"CODIGOEMPRESA", 3}});
        // Payment 5: a debit without its credit. Payment 6 and payable 9
        // balanced; movement 7 of another finality, unbalanced.
        Acerto(5, 2);
        // Gets a debit and a credit of 80.00 as separate entries (2 and 3), so it balances only
        // when its entries are summed by document.
        Acerto(6, 2);
        Acerto(7, 3);
        Lancamento(1, 500, QVariant(), "100.00", "DOVRAACERTOCTB", "CODIGOACERTO", 5);
        Lancamento(2, 500, QVariant(), "80.00", "DOVRAACERTOCTB", "CODIGOACERTO", 6);
        Lancamento(3, QVariant(), 600, "80.00", "DOVRAACERTOCTB", "CODIGOACERTO", 6);
        Lancamento(4, 500, QVariant(), "10.00", "DOVRAACERTOCTB", "CODIGOACERTO", 7);
        // Linked through the payables table instead of the settlements one, so the check has to
        // cover more than one kind of document.
        Lancamento(5, 500, QVariant(), "50.00", "DOVRACONTAPAGARCABCTB", "CODIGOPAGARCAB", 9);
        Lancamento(6, QVariant(), 600, "50.00", "DOVRACONTAPAGARCABCTB", "CODIGOPAGARCAB", 9);
        // Created after the rows are in place; the parameters set next are defaults a test may
        // change before running.
        m_dp = CriarDMNovoComo<TnDovraDPGerarContabilizacao>("TnDovraDPGerarContabilizacao");
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        m_dp->Param("pCodigoEscrit").SetValue(1);
        // The whole of April, which takes in the 2 April date shared by all the documents and
        // entries above.
        m_dp->Param("pDataInicial").SetAsDate(QDate(2024, 4, 1));
        m_dp->Param("pDataFinal").SetAsDate(QDate(2024, 4, 30));
        m_dp->Param("pTipoCtb").SetValue("2");
        m_dp->Param("pGerarInscFederal").SetValue("0");
    }
    void TearDown() override
    {
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }
    // The stored value is 100.00 for each settlement and is not tied to its entries: settlement 6
    // has entries of 80.00 and settlement 7 one of 10.00.
    static void Acerto(int codigo, int finalidade)
    {
        InserirLinha("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", codigo}, {"DATAACERTO", QDate(2024, 4, 2)},
                                     {"TIPOACERTO", 1}, {"FINALIDADEACERTO", finalidade}, {"VALORACERTO", "100.00"}});
    }
    // Writes one entry and the row linking it to its document. A null QVariant for deb or cred
    // gives a one-sided entry, which is how the unbalanced cases are made.
    static void Lancamento(int chave, const QVariant& deb, const QVariant& cred, const char* valor, const char* tabela,
                           const char* coluna, int origem)
    {
        InserirLinha("DOVRALCTOCTB", {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", chave}, {"DATALCTOCTB", QDate(2024, 4, 2)},
                                      {"CONTACTBDEB", deb}, {"CONTACTBCRED", cred}, {"VALORLCTOCTB", valor}});
        // The link repeats the office and chave of the entry just inserted, and coluna must be the
        // document column of the table named in tabela.
        InserirLinha(QString::fromLatin1(tabela),
                     {{"CODIGOESCRIT", 1}, {QString::fromLatin1(coluna), origem}, {"DOVRACHAVELCTOCTB", chave}});
    }

    TnDovraDPGerarContabilizacao* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

// The payment of 1.000,00 to supplier 60 (PagamentoDoFornecedorSessenta).
class TesteMotorTransacoesDovra : public TnTesteBanco {
protected:
    // Inserts the documents and rules but generates nothing; a test starts the engine itself, for
    // example through Previa.
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(0);
        apoio_motor_dovra::PagamentoDoFornecedorSessenta();
    }
    void TearDown() override
    {
        // Also serves the derived fixture, which changes the product again but has no TearDown of
        // its own.
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }
    static std::unique_ptr<TnContabilizacaoDovra> Previa()
    {
        // The April period includes the payment of 2 April but not the 1 March date of its payable
        // header.
        auto c = TnFactoryContabilizacaoDovra::NovaContabilizacao(QDate(2024, 4, 1), QDate(2024, 4, 30), 1, 3, {3}, QString(), 0);
        // Runs before returning, so the caller owns an object whose entries are already generated.
        c->Gerar();
        return c;
    }
    // Gives one string per row with the columns separated by a space, in the order of the select.
    // Rows come as the query returns them, so a test that compares the list needs an order by.
    static QStringList Linhas(const char* sql)
    {
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(QString::fromLatin1(sql));
        while (q.next()) {
            QStringList l;
            // A null shows as "-", which keeps it apart from an empty text; trimming removes the
            // padding of fixed-width columns.
            for (int i = 0; i < q.record().count(); ++i)
                l << (q.value(i).isNull() ? QStringLiteral("-") : q.value(i).toString().trimmed());
            r << l.join(u' ');
        }
        return r;
    }
};

// Receipts and receivable headers of the transactions module (editions other
// than 0): receivable header 4 of client 61 on account 8, settled by receipt
// 40; account 8's table (receipts and provisions) debits account 1102 and
// credits the client's account by "VALOR". Receipt 41 is a settlement type
// the receipts do not hold.
class TesteMotorRecebimentosDovra : public TesteMotorTransacoesDovra {
protected:
    void SetUp() override
    {
        TesteMotorTransacoesDovra::SetUp();
        // Has to follow the base SetUp, which sets the product to 0 and would overwrite this.
        SetProduto(2);
        // Ties account 1201 to client 61, as 2101 is tied to supplier 60, but with person type "C"
        // instead of "F".
        InserirLinha("PLANOESPEC", {{"CODIGOEMPRESA", 3}, {"CONTACTB", 1201}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1.2.1"},
                                    {"DESCRCONTA", "Cliente 61"}, {"CODIGOPESSOA", 61}, {"TIPOPESSOA", "C"}});
        InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 61}, {"NOME", "Cliente Sessenta e Um"}});
        InserirLinha("TABELACTB", {{"CODIGOTABELACTB", 6}, {"DESCRTABELACTB", "Recebimentos"}, {"CODIGOMODULO", 7}});
        // The sides are the reverse of the payment table: the debit has the fixed account 1102 and
        // the credit is left to be found from the client. The account origin code is 1 here where
        // the supplier rule has 2.
        for (const auto& [regra, origem, natureza, conta] :
             {std::tuple{1, 0, 1, QVariant(1102)}, std::tuple{2, 1, -1, QVariant()}})
            InserirLinha("TABELACTBREGRA", {{"CODIGOTABELACTB", 6}, {"CODIGOREGRA", regra}, {"ORIGEMCONTACTB", origem},
                                            {"NATUREZAREGRA", natureza}, {"CODIGOEMPRESA", 3}, {"CONTACTB", conta},
                                            {"CODIGOHISTORICO", 20}, {"COMPLEMENTOHIST", "Rcto [NomePessoa]"},
                                            {"REGRAVALOR", "VALOR"}});
        // One table is bound under both account types, so provisions and receipts on account 8
        // follow the same rules.
        for (int tipo : {0, 1})
            InserirLinha("DOVRACONTATABELACTB", {{"CODIGOCONTA", 8}, {"TIPOCONTACTB", tipo}, {"CODIGOTABELACTB", 6}});
        // Entered on 3 April and due on the 20th, which is also the receipts' date. An entry's
        // date therefore tells whether it came from the header's launch or from its settlement.
        InserirLinha("DOVRACONTARECEBERCAB", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 4}, {"CODIGOPESSOAFIN", 61},
                                              {"DATALANCAMENTORECCAB", QDate(2024, 4, 3)}, {"CODIGOCONTA", 8},
                                              {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 1},
                                              {"DATAVENCTORECCAB", QDate(2024, 4, 20)}, {"VALORRECCAB", "500.00"}});
        // Receipts 40 and 41 differ only in settlement type and codes, so a different outcome for
        // 41 comes from its type.
        for (const auto& [acerto, tipo] : {std::pair{40, 1}, std::pair{41, 2}}) {
            InserirLinha("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", acerto}, {"DATAACERTO", QDate(2024, 4, 20)},
                                         {"TIPOACERTO", tipo}, {"FINALIDADEACERTO", 1}, {"VALORACERTO", "500.00"}});
            // Multiplying gives movements 400 and 410, clear of movement 100 inserted by the
            // payment.
            InserirLinha("DOVRAACERTOCX", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", acerto}, {"CODIGOCAIXA", acerto * 10},
                                           {"CODIGOCONTA", 8}, {"TIPOMOVCAIXA", 1}, {"VALORCAIXA", "500.00"}, {"ORIGEMCAIXA", 0},
                                           {"CODIGORECEBERCAB", 4}});
        }
    }
    // "document date debit credit value complement" of each linked posting.
    static QStringList Vinculados(const char* tabela, const char* coluna)
    {
        QStringList r;
        // Table and column names cannot be bound as query parameters, so they are put into the
        // text. The join uses office and key together, drops links that have no entry, and the
        // order by key makes the list stable.
        QSqlQuery q = nDMConexao().Executar(
            QStringLiteral("select L.%2, C.DATALCTOCTB, C.CONTACTBDEB, C.CONTACTBCRED, C.VALORLCTOCTB, C.COMPLHIST "
                           "from %1 L join DOVRALCTOCTB C on C.CODIGOESCRIT = L.CODIGOESCRIT "
                           "and C.DOVRACHAVELCTOCTB = L.DOVRACHAVELCTOCTB order by C.DOVRACHAVELCTOCTB")
                .arg(QLatin1String(tabela), QLatin1String(coluna)));
        // A missing side shows as "-": document 4 linked to a debit-only entry of 500 on account
        // 1102 would read "4 03/04/2024 1102 - 500.00" and then the complement.
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(q.value(0).toString(), q.value(1).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                          q.value(2).isNull() ? QStringLiteral("-") : q.value(2).toString(),
                          q.value(3).isNull() ? QStringLiteral("-") : q.value(3).toString(),
                          Decimal::fromVariant(q.value(4), 2).toString(2), q.value(5).toString().trimmed());
        return r;
    }
    // Prepares the module for a single document and returns it without running it. No guard is
    // created here, so its lifetime is left to the caller.
    static TnDMContabilizacaoDovra* Documento(TnGerarContabilizacao tipo, int codigo)
    {
        auto* dm = CriarDMNovoComo<TnDMContabilizacaoDovra>("TnDovraDMDOVRALCTOCTB");
        dm->FGeraContabilizacao = tipo;
        // The parameter is added by hand and must exist before its value is set two lines below.
        dm->npqPowerParam.AddParam(QStringLiteral("pCodigoCabecalho"), TnTipoParam::Integer, QStringLiteral("Documento"));
        dm->Param("pCodigoEscrit").SetAsInteger(1);
        dm->Param("pCodigoCabecalho").SetAsInteger(codigo);
        return dm;
    }
};

} // namespace

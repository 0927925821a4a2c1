/*
 * Gives tests of the transaction layer a chart of accounts, a financial configuration and helpers
 * that build a payment and read back its effects. Pagar writes the payable, Pagamento fills a
 * transaction that settles it, and the test itself saves that transaction. Textos then shows the
 * messages it collected and Caixa the cash entries it wrote. The product and the accounting class
 * are global settings, which TearDown returns to fixed values.
 */
#pragma once
// Support of the tests of the transactions entity layer
// (test_transacao_entidade*.cpp): the fixture with its offices, accounts and
// titles, and the reading of what a transaction wrote.
#include "nTestes.h"
#include "contabil/nDovraDMDOVRALCTOCTB_U.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/Transacao.h"
#include "transacoes/ListaTitulos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "registration/nFormResource.h"
#include <QSqlQuery>
#include <future>
#include <latch>
#include <set>
#include <tuple>

extern "C" const char* nPacote_nDovraPkPb();

namespace apoio_transacao_entidade {

using LinhaCaixa = std::tuple<int, int, QString>;   // account, movement, value

class BaseTransacaoEntidade : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(0);
        // The initialisers below follow this field order. A zero in moeda or escritorio is written
        // as null, meaning no currency or office of its own.
        struct C { int codigo, tipo, modalidade, moeda, escritorio; };
        // Account 1 is the only one of type 1. Account 40 has currency 2 and account 50 belongs to
        // office 2, which leaves both as special cases beside the plain accounts.
        const C contas[] = {{1, 1, 0, 0, 0},  {10, 2, 1, 0, 0},  {11, 2, 3, 0, 0}, {20, 2, 0, 0, 0}, {21, 2, 0, 0, 0},
                            {22, 2, 0, 0, 0}, {23, 2, 0, 0, 0},  {24, 2, 0, 0, 0}, {30, 2, 0, 0, 0}, {31, 2, 0, 0, 0},
                            {32, 2, 0, 0, 0}, {33, 2, 0, 0, 0},  {34, 2, 0, 0, 0}, {40, 2, 5, 2, 0}, {50, 2, 0, 0, 2}};
        for (const C& c : contas)
            Inserir("DOVRACONTA", {{"CODIGOCONTA", c.codigo}, {"TIPOCONTA", c.tipo}, {"CLASSIFCONTA", QString::number(c.codigo)},
                                   {"DESCRCONTA", QStringLiteral("Conta %1").arg(c.codigo)}, {"NATURSALDO", 1},
                                   {"MODALIDADECONTA", c.modalidade}, {"CODIGOMOEDA", c.moeda ? QVariant(c.moeda) : QVariant()},
                                   {"CODIGOESCRITORIO", c.escritorio ? QVariant(c.escritorio) : QVariant()}});
        Inserir("DOVRAMOEDA", {{"CODIGOMOEDA", 2}, {"NOMEMOEDA", "Dólar"}});
        // Each extra has its own account: 31 to 34 on the CRED side and 21 to 24 on the DEB side.
        // The account in a cash entry therefore shows which extra produced it, for example 21 for
        // a fine on a payment.
        Inserir("DOVRACFGFINANCEIRO",
                {{"CODIGOESCRIT", 1}, {"DATAINICIOUTILDOVRA", QDate(2024, 1, 1)}, {"CONTABILIZA", "0"},
                 {"CONTAMULTACRED", 31}, {"CODIGOHISTMULTACRED", 1}, {"CONTAJUROSCRED", 32}, {"CODIGOHISTJUROCRED", 1},
                 {"CONTADESCONTOCRED", 33}, {"CODIGOHISTDESCONTOCRED", 1}, {"CONTATARIFACRED", 34},
                 {"CODIGOHISTTARIFACRED", 1}, {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"CONTAMULTADEB", 21},
                 {"CODIGOHISTMULTADEB", 1}, {"CONTAJUROSDEB", 22}, {"CODIGOHISTJURODEB", 1}, {"CONTADESCONTODEB", 23},
                 {"CODIGOHISTDESCONTODEB", 1}, {"CONTATARIFADEB", 24}, {"CODIGOHISTTARIFADEB", 1}, {"CODIGOHISTDEB", 1},
                 {"CODIGOHISTCONTDEB", 1}});
    }
    void TearDown() override
    {
        SetProduto(-1);
        // A test may name another class to do the accounting; the name is static and would carry
        // over to the next test.
        TTransacao::SetClasseContabilizacao(QStringLiteral("TnDovraDMDOVRALCTOCTB"));
        TnTesteBanco::TearDown();
    }

    // A payable of one instalment: header `cab`, instalment 1, open `saldo`.
    static void Pagar(int cab, const char* valor, const char* saldo = nullptr)
    {
        // Without a balance the title is fully open: the balance equals the value and the
        // situation is 1. Passing any balance gives situation 2, even one equal to the value.
        // Header and instalment must get the same situation.
        Inserir("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", cab}, {"CODIGOPESSOAFIN", 7},
                                       {"DATALANCAMENTOPAGCAB", QDate(2024, 2, 1)}, {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0},
                                       {"PARCELASCAB", 1}, {"DATAVENCTOPAGCAB", QDate(2024, 3, 1)}, {"VALORPAGCAB", valor},
                                       {"SITUACAOPAG", saldo ? 2 : 1}});
        Inserir("DOVRACONTAPAGAR", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", cab}, {"CODIGOPAGAR", 1}, {"PARCELAPAG", 1},
                                    {"DATALANCAMENTOPAG", QDate(2024, 2, 1)}, {"DATAVENCIMENTOPAG", QDate(2024, 3, 1)},
                                    {"VALORPAG", valor}, {"SALDOPAG", saldo ? saldo : valor}, {"SITUACAOPAG", saldo ? 2 : 1},
                                    {"CODIGOCONTA", 20}, {"CODIGOPESSOAFIN", 7}});
    }

    // A payment of instalment (cab, 1) with its extras, paid from account 10.
    static void Pagamento(TTransacao& t, int cab, const char* valor, const char* caixa, const char* multa = "0",
                          const char* desconto = "0")
    {
        // Only fills the transaction and does not save it. Lines are added to those already in t,
        // so a test that wants a single payment passes an empty one.
        t.CodigoEscrit = 1;
        t.DataTransacao = QDate(2024, 3, 10);
        t.FinalidadeAcerto = 2;
        t.TipoAcerto = 1;
        t.TipoMovCaixaOrg = 1;
        t.TipoMovCaixaDst = -1;
        TConta& o = t.AddOrigem();
        o.SetCodigoConta(20);
        o.SetValorConta(D(valor));
        // The cash value is not worked out from these extras; the caller passes it. For 100.00
        // with a fine of 5.00 and a discount of 2.00 that would be "103.00", and a different
        // amount gives a transaction whose sides don't match.
        o.Multa = D(multa);
        o.Desconto = D(desconto);
        // The title is identified by header and instalment as text, and must match a row from
        // Pagar with the same cab, which always writes instalment 1.
        o.TemTitulo = true;
        o.Titulo.TitOrigem = otContaPagar;
        o.Titulo.TipoTitulo = -1;
        o.Titulo.CodigoCabecalho = QString::number(cab);
        o.Titulo.CodigoTitulo = QStringLiteral("1");
        TConta& d = t.AddDestino();
        d.SetCodigoConta(10);
        d.SetValorConta(D(caixa));
    }

    // Keeps the order in which the messages were added, so a comparison also checks their
    // sequence.
    static QStringList Textos(const TTransacao& t)
    {
        QStringList r;
        for (const TMensagem& m : t.ListaMensagens) r << m.Texto;
        return r;
    }

    // Being a set, the result ignores the order of the entries, but two equal ones show as a
    // single element. A test that must detect a doubled entry needs a count as well.
    static std::set<LinhaCaixa> Caixa(int acerto)
    {
        std::set<LinhaCaixa> r;
        // Cash codes are numbered by office, so the join uses office and code together. Values are
        // brought to two decimals, so an entry of 50 compares as "50.00".
        QSqlQuery q = nDMConexao().Executar(
            "select C.CODIGOCONTA, C.TIPOMOVCAIXA, C.VALORCAIXA from DOVRAACERTOCX A join DOVRACAIXA C "
            "on C.CODIGOESCRIT = A.CODIGOESCRIT and C.CODIGOCAIXA = A.CODIGOCAIXA where A.CODIGOESCRIT = 1 and A.CODIGOACERTO = ?",
            {acerto});
        while (q.next()) r.insert({q.value(0).toInt(), q.value(1).toInt(), Decimal::fromVariant(q.value(2), 2).toString(2)});
        return r;
    }

    // Gives database values one written form, so that 1.5 and 1.50 both compare as "1.50".
    static QString Dec(const QVariant& v) { return Decimal::fromVariant(v, 2).round(2).toString(2); }
};

// Adds nothing to the base; it gives these tests a suite name of their own, while other fixtures
// can derive from the base.
class TesteTransacaoEntidade : public BaseTransacaoEntidade {};

} // namespace apoio_transacao_entidade

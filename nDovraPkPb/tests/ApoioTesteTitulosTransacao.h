/*
 * Sets up open payables and drives the dialog that picks titles for a transaction. Transacao
 * prepares the shared transaction and loads the title list, Abrir creates and configures the
 * dialog's module, and Posicionar moves to a title. Visiveis and Marcados read the list, while
 * Linhas reads the origin lines that the choice left in the transaction. Transaction, lists and
 * product setting are global state, so TearDown resets them after each test.
 */
#pragma once
// What test_titulos_transacao.cpp and test_titulos_transacao_ui.cpp share.
#include "nTestes.h"
#include "transacoes/nDovraDPTransacaoTitulo_U.h"
#include "transacoes/nDovraDPTransacaoDetalhamento_U.h"
#include "transacoes/nDovraPkPbFuncoes_U.h"
#include "transacoes/ListaCds.h"
#include "transacoes/Transacao.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include <set>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteTitulosTransacao : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        // A global setting; TearDown puts it back to -1 so that later tests don't inherit this
        // product.
        SetProduto(0);
        for (int c : {10, 20, 30})
            Inserir("DOVRACONTA", {{"CODIGOCONTA", c}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", QString::number(c)},
                                   {"DESCRCONTA", QStringLiteral("Conta %1").arg(c)}, {"NATURSALDO", 1}, {"MODALIDADECONTA", 0}});
        Inserir("DOVRACFGFINANCEIRO",
                {{"CODIGOESCRIT", 1}, {"DATAINICIOUTILDOVRA", QDate(2024, 1, 1)}, {"CONTABILIZA", "0"}, {"CONTAMULTADEB", 20},
                 {"CODIGOHISTMULTADEB", 1}, {"CONTAJUROSDEB", 20}, {"CODIGOHISTJURODEB", 1}, {"CONTADESCONTODEB", 20},
                 {"CODIGOHISTDESCONTODEB", 1}, {"CONTATARIFADEB", 20}, {"CODIGOHISTTARIFADEB", 1}, {"CODIGOHISTDEB", 1},
                 {"CODIGOHISTCONTDEB", 1}});
        // header, instalment, person, due date, value, balance, document
        Pagar(10, 1, 7, QDate(2024, 3, 5), "100.00", "100.00", "NF1");
        // The balance of 50.00 matches the payment of 50.00 inserted below: 100.00 - 50.00. Change
        // one and the other must follow.
        Pagar(10, 2, 7, QDate(2024, 4, 5), "100.00", "50.00", "NF1");
        Pagar(11, 1, 9, QDate(2024, 3, 20), "50.00", "50.00", "NF2");
        Pagar(12, 1, 12, QDate(2024, 5, 1), "80.00", "80.00", "NF3");
        Inserir("DOVRACONTAPAGARBAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 10}, {"CODIGOPAGAR", 2}, {"CODIGOPAGBAIXA", 1},
                                         {"DATALANCAMENTOBAIXA", QDate(2024, 3, 1)}, {"VALORBAIXA", "50.00"}});
    }
    void TearDown() override
    {
        // The module goes before the transaction and the lists it works on.
        m_guarda.reset();
        TTransacao::Destruir();
        TListaCds::Destruir();
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }
    static void Pagar(int cab, int parcela, int pessoa, const QDate& vencto, const char* valor, const char* saldo,
                      const char* documento)
    {
        // The header is written only on the first call for a code, so the second instalment of 10
        // reuses it. It keeps the due date of that first call and a fixed total of 200.00 in two
        // instalments, even for 11 and 12, which get only one.
        if (!Contar("DOVRACONTAPAGARCAB", "CODIGOPAGARCAB = ?", {cab}))
            Inserir("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", cab}, {"CODIGOPESSOAFIN", pessoa},
                                           {"DATALANCAMENTOPAGCAB", QDate(2024, 2, 1)}, {"CODIGOCONTA", 20},
                                           {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 2}, {"DATAVENCTOPAGCAB", vencto},
                                           {"VALORPAGCAB", "200.00"}, {"SITUACAOPAG", 1}});
        // Compared as text, so both amounts need the same number of decimals: "50.0" against
        // "50.00" would count as partly paid.
        const bool parcial = QString::fromLatin1(valor) != QString::fromLatin1(saldo);
        Inserir("DOVRACONTAPAGAR", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", cab}, {"CODIGOPAGAR", parcela}, {"PARCELAPAG", parcela},
                                    {"DATALANCAMENTOPAG", QDate(2024, 2, 1)}, {"DATAVENCIMENTOPAG", vencto}, {"VALORPAG", valor},
                                    {"NOMINALPAG", valor}, {"SALDOPAG", saldo}, {"SITUACAOPAG", parcial ? 2 : 1},
                                    {"CODIGOCONTA", 20}, {"CODIGOPESSOAFIN", pessoa}, {"DOCUMENTOPAG", documento}});
    }
    // The shared transaction as the screen leaves it before the dialog.
    TTransacao& Transacao(int finalidade, int tipo = 1)
    {
        TTransacao& t = TTransacao::GetInstance();
        t.Clear();
        t.CodigoEscrit = 1;
        t.DataTransacao = QDate(2024, 3, 12);
        t.FinalidadeAcerto = finalidade;
        t.TipoAcerto = tipo;
        // Purpose 2 gives origin 1 and destination -1, any other purpose the reverse. The two
        // signs are always opposite.
        t.TipoMovCaixaOrg = finalidade == 2 ? 1 : -1;
        t.TipoMovCaixaDst = -t.TipoMovCaixaOrg;
        // Fills the title list for this purpose, so the helpers that read CdsTitulos have rows to
        // work on. Calling Transacao again with another purpose loads the list again.
        TListaCds::GetInstance().CarregarDovraContaRecPag(finalidade, 1, 0);
        return t;
    }
    void Abrir()
    {
        // Lets a test open the dialog twice: the earlier module is released before the new one is
        // created.
        m_guarda.reset();
        m_dp = CriarDMNovoComo<TnDovraDPTransacaoTitulo>(QStringLiteral("TnDovraDPTransacaoTitulo"));
        ASSERT_NE(m_dp, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        // The operation date is set before the configuration steps, which can then use it. It
        // equals the date that Transacao gives the transaction.
        m_dp->Param("pDataOperacao").SetAsDate(QDate(2024, 3, 12));
        m_dp->AntesConfigurar(nullptr);
        m_dp->DepoisConfigurar(nullptr);
    }
    // Fetched from the singleton at each call, since TearDown destroys it and a stored pointer
    // would outlive the list.
    static TnClientDataSet* Titulos() { return TListaCds::GetInstance().CdsTitulos; }
    // "header/title" of the visible rows.
    static std::set<QString> Visiveis()
    {
        // Rows are read by index from 0, without moving the cursor here, so the current title
        // stays as the test left it. Being a set, the result ignores the sort order. With no
        // filter on purpose 2, a test could expect entries such as "10/1" and "11/1".
        const TListaCds& l = TListaCds::GetInstance();
        std::set<QString> r;
        for (int i = 0; i < Titulos()->RecordCount(); ++i)
            r.insert(Titulos()->ValorNaLinha(i, l.TitCodigoCabecalho).toString().trimmed() + u'/' +
                     Titulos()->ValorNaLinha(i, l.TitCodigoTitulo).toString().trimmed());
        return r;
    }
    // Same keys as Visiveis, kept only where the selection field is 1; an empty field converts to
    // 0 and counts as not selected.
    static std::set<QString> Marcados()
    {
        const TListaCds& l = TListaCds::GetInstance();
        std::set<QString> r;
        for (int i = 0; i < Titulos()->RecordCount(); ++i)
            if (Titulos()->ValorNaLinha(i, l.TitSelecionar).toInt() == 1)
                r.insert(Titulos()->ValorNaLinha(i, l.TitCodigoCabecalho).toString().trimmed() + u'/' +
                         Titulos()->ValorNaLinha(i, l.TitCodigoTitulo).toString().trimmed());
        return r;
    }
    // Both keys are needed because title numbers repeat between headers: 10, 11 and 12 each have a
    // title 1. A title that is not found fails the test, but only this helper is left.
    static void Posicionar(const char* cab, const char* titulo)
    {
        ASSERT_TRUE(Titulos()->Locate("CODIGOCABECALHO;CODIGOTITULO", {QString::fromLatin1(cab), QString::fromLatin1(titulo)}));
    }
    // Live origin lines: "header/title value".
    static std::set<QString> Linhas()
    {
        // Lines that are no longer alive stay in Origem but are skipped. Choosing the half-paid
        // instalment for its balance would read "10/2 50.00".
        std::set<QString> r;
        for (const auto& c : TTransacao::GetInstance().Origem())
            if (c->Viva()) r.insert(c->Titulo.CodigoCabecalho + u'/' + c->Titulo.CodigoTitulo + u' ' + c->ValorConta.toString(2));
        return r;
    }

    TnDovraDPTransacaoTitulo* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

} // namespace

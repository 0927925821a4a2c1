/*
 * Builds a database with one client's receivable in three instalments, creates the negotiation
 * screen over it and puts a hook in the place of the dialogs, so that tests drive everything
 * without a window. The screen, its dialogs and the tests share the TnNegociacao singleton, which
 * is cleared before and after each test. A test sets AcaoTitulo or AcaoParcelas and then calls the
 * screen; the hook runs that action between the configuration of the dialog and its closing.
 */
#pragma once
// What test_negociacao_tela.cpp and test_negociacao_tela_ui.cpp share.
#include "nTestes.h"
#include "negociacao/nDovraDPNegociacao_U.h"
#include "negociacao/nDovraDPNegociacaoDetalhamento_U.h"
#include "negociacao/nDovraDPNegociacaoTitulo_U.h"
#include "receber/nDovraDMDovraContaReceberCab_U.h"
#include "report/nrwReport.h"
#include "transacoes/DialogoTransacao.h"
#include "transacoes/Negociacao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>

extern "C" const char* nPacote_nDovraPk();

namespace testeNegociacaoTela {

// Earlier than the due dates of the open instalments (10/05 and 10/06/2024), so a picked title
// bears no interest.
const QDate kDataOper(2024, 3, 15);

class TesteNegociacaoTela : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // The returned name is discarded; the call ties the test to the package whose classes are
        // created by name below.
        nPacote_nDovraPk();
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 7}, {"NOME", "Cliente Sete"}});
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 8}, {"NOME", "Cliente Oito"}});
        Inserir("DOVRACONTA", {{"CODIGOCONTA", 20}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1.1.20"}, {"DESCRCONTA", "Clientes"},
                               {"NATURSALDO", 1}});
        // Header 10 of client 7 in 3 instalments: the first settled, the
        // second open at 25,00 with a fine of 2,00, the third open at 30,00.
        Cabecalho(10, 3);
        Parcela(10, 1, 1, "0.00", "0.00", 4, QDate(2024, 4, 10));
        Parcela(10, 2, 2, "25.00", "2.00", 1, QDate(2024, 5, 10));
        Parcela(10, 3, 3, "30.00", "0.00", 1, QDate(2024, 6, 10));
        TnNegociacao::GetInstance().Clear();
        // Stands in for showing the dialog: it logs class and size, configures, runs the matching
        // action and closes through AoFecharForm, so whatever closing checks still applies. The
        // hook that was installed before is kept for TearDown.
        m_anterior = nRegistrarGancho(GanchoMostrarDialogoTransacao, [this](TnDMPowerParam& d, int largura, int altura, const std::function<void()>&) {
            Dialogos << QStringLiteral("%1 %2x%3").arg(d.ClassName()).arg(largura).arg(altura);
            d.AntesConfigurar(nullptr);
            d.DepoisConfigurar(nullptr);
            // An empty action is skipped, so a dialog without one opens and closes with the values
            // it was given.
            if (dynamic_cast<TnDovraDPNegociacaoTitulo*>(&d) && AcaoTitulo) AcaoTitulo(d);
            if (dynamic_cast<TnDovraDPNegociacaoDetalhamento*>(&d) && AcaoParcelas) AcaoParcelas(d);
            d.AoFecharForm();
        });
        m_dp = CriarDMNovoComo<TnDovraDPNegociacao>(QStringLiteral("TnDovraDPNegociacao"));
        ASSERT_NE(m_dp, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        m_dp->AntesConfigurar(nullptr);
        m_dp->DepoisConfigurar(nullptr);
        m_dp->OnFocarParametro = [this](const QString& p) { Focos << p; };
        // The setter hands back the printer it replaces, so installing an empty one is how the
        // current one is read. The next line puts it back at once, and the copy stays for
        // TearDown.
        m_impressaoInstalada = TnDovraDPNegociacao::SetImprimirRelatorio({});
        TnDovraDPNegociacao::SetImprimirRelatorio(m_impressaoInstalada);
    }
    void TearDown() override
    {
        // The screen goes first, while the hook and the database it was created with are still in
        // place.
        m_guarda.reset();
        nRegistrarGancho(GanchoMostrarDialogoTransacao, std::move(m_anterior));
        // Tests install print callbacks that capture their local variables by reference, so these
        // must be gone before another test could call them.
        TnDovraDPNegociacao::SetImprimirRelatorio(std::move(m_impressaoInstalada));
        TnDovraDMDovraContaReceberCab::ImpressaoSemTela = nullptr;
        TnNegociacao::GetInstance().Clear();
        TnTesteBanco::TearDown();
    }
    // Inserts the header alone; its instalments come from calls to Parcela with the same cab. The
    // number of instalments given here is not checked against them.
    static void Cabecalho(int cab, int parcelas)
    {
        Inserir("DOVRACONTARECEBERCAB", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", cab}, {"CODIGOPESSOAFIN", 7},
                                         {"DATALANCAMENTORECCAB", QDate(2024, 3, 1)}, {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0},
                                         {"PARCELASCAB", parcelas}, {"DATAVENCTORECCAB", QDate(2024, 4, 10)},
                                         {"VALORRECCAB", "100.00"}});
    }
    // The original value stays at 30.00 whatever the balance, so a balance of 25.00 stands for an
    // instalment partly received. Without the last argument the instalment has no boleto.
    static void Parcela(int cab, int codigo, int parcela, const char* saldo, const char* multa, int situacao, const QDate& vencto,
                        QVariant boleto = {})
    {
        Inserir("DOVRACONTARECEBER", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", cab}, {"CODIGORECEBER", codigo},
                                      {"DOCUMENTOREC", QStringLiteral("D%1").arg(codigo)}, {"CODIGOPESSOAFIN", 7},
                                      {"PARCELAREC", parcela}, {"DATALANCAMENTOREC", QDate(2024, 3, 1)},
                                      {"DATAVENCIMENTOREC", vencto}, {"VALORREC", "30.00"}, {"SALDOREC", saldo},
                                      {"NOMINALREC", "30.00"}, {"MULTAREC", multa}, {"CODIGOCONTA", 20},
                                      {"SITUACAOREC", situacao}, {"CODIGOBOLETO", boleto}});
    }
    TnParamItem& P(const char* nome) { return m_dp->Param(QString::fromLatin1(nome)); }
    bool Abrir(int codigo = 0, const QString& cliente = QStringLiteral("7"))
    {
        // Code 0 becomes a null parameter and opens a new negotiation, a positive one loads a
        // stored negotiation. The client is text so that a test can pass something like "7-9". A
        // refused parameter surfaces as an EnParam exception, not as a false result.
        P("pCODIGOESCRIT").SetValue(1);
        P("pCodigoAcerto").SetValue(codigo > 0 ? QVariant(codigo) : QVariant());
        P("pDataOper").SetValue(kDataOper);
        P("pCODIGOPESSOAFIN").SetValue(cliente);
        return m_dp->ExecutarProcesso();
    }
    TnClientDataSet& O() { return *m_dp->CdsOrigem(); }
    TnClientDataSet& Dst() { return *m_dp->CdsDestino(); }
    bool Habilitado(const char* botao) { return m_dp->Botao(QString::fromLatin1(botao))->Enabled; }
    // "SELECIONAR MULTA JURO DESCONTO VALORTOTAL" of the current origin.
    QString Linha()
    {
        // Formats with a decimal point, unlike the screen's own totals: 27.00 here is 27,00 there.
        const auto v = [this](const char* c) { return O().FieldByName(QString::fromLatin1(c))->AsDecimal().toString(2); };
        return QStringLiteral("%1 %2 %3 %4 %5")
            .arg(O().FieldByName("SELECIONAR")->AsInteger())
            .arg(v("MULTA"), v("JURO"), v("DESCONTO"), v("VALORTOTAL"));
    }
    // A plan of `n` instalments for the instalment dialog.
    void Plano(int n)
    {
        // Nothing runs yet: the action waits for the next instalment dialog, so it captures n by
        // value. It stays set for later dialogs until a test replaces it.
        AcaoParcelas = [n](TnDMPowerParam& d) {
            d.Param("pCodigoConta").SetValue(20);
            d.Param("pDataVencto").SetValue(QDate(2024, 4, 15));
            d.Param("pParcela").SetValue(n);
            d.Param("pTipoVencimento").SetValue(QStringLiteral("0"));
            ASSERT_TRUE(d.ExecutarProcesso());
        };
    }
    QList<int> HashesDaNegociacao()
    {
        QList<int> r;
        for (const TnNegociacaoTitulos& t : TnNegociacao::GetInstance().Entradas()) r << t.HashCode;
        return r;
    }

    TnDovraDPNegociacao* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
    TnMostrarDialogoTransacao m_anterior;
    TnDovraDPNegociacao::TnImprimirRelatorio m_impressaoInstalada;
    std::function<void(TnDMPowerParam&)> AcaoTitulo, AcaoParcelas;
    // Dialogs opened, as "class widthxheight", and parameters the screen asked to focus, both in
    // order of occurrence.
    QStringList Dialogos, Focos;
};

} // namespace testeNegociacaoTela

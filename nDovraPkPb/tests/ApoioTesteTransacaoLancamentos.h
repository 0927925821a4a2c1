/*
 * Seeds accounts, currencies, a rate, a history and one office's financial configuration, then
 * creates the transaction process on top of them and offers helpers that type into its two grids.
 * The rows go in before the process is created, and teardown goes the other way: the process is
 * released first, then the dialog hook and the product are put back. Dialogs raised through the
 * hook pass through a handler that configures and logs them and then hands them to the test's
 * script. The derived fixture changes one flag, which SetUp reads when it writes the configuration
 * row.
 */
#pragma once
// What test_transacao_lancamentos.cpp and test_transacao_lancamentos_ui.cpp share.
#include "nTestes.h"
#include "transacoes/nDovraDPTransacao_U.h"
#include "transacoes/nDovraPkPbFuncoes_U.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "registration/nDMPowerParam.h"
#include <memory>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

const QDate kDiaLanc(2024, 3, 10);

class TesteLancamentosTransacao : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(1);
        // The office is null unless a test account needs one: 30 belongs to office 2 and 40 to
        // office 1. Type, modality and currency vary in the same way, so each account stands for
        // one case.
        auto conta = [](int c, int tipo, const char* descr, QVariant escrit, int modalidade = 1, QVariant moeda = {}) {
            Inserir("DOVRACONTA", {{"CODIGOCONTA", c}, {"TIPOCONTA", tipo}, {"CLASSIFCONTA", QString::number(c)},
                                   {"DESCRCONTA", QString::fromUtf8(descr)}, {"NATURSALDO", 1}, {"MODALIDADECONTA", modalidade},
                                   {"CODIGOESCRITORIO", escrit}, {"CODIGOMOEDA", moeda}});
        };
        conta(10, 2, "Caixa Geral", {});
        conta(20, 2, "Banco Movimento", {});
        conta(30, 2, "Caixa do Escritório Dois", 2);
        conta(40, 2, "Caixa do Escritório Um", 1);
        conta(50, 1, "Disponível", {});
        conta(60, 2, "Conta em Dólar", {}, 5, 2);
        conta(70, 2, "Conta em Euro", {}, 5, 3);
        conta(80, 2, "Juros Pagos", {});
        conta(90, 2, "Banco Conta Corrente", {}, 4);
        conta(95, 2, "Cheques a Compensar", {}, 3);
        Inserir("DOVRAMOEDA", {{"CODIGOMOEDA", 2}, {"NOMEMOEDA", "Dólar"}});
        Inserir("DOVRAMOEDA", {{"CODIGOMOEDA", 3}, {"NOMEMOEDA", "Euro"}});
        // Only currency 2 has a rate, and only on kDiaLanc. Currency 3, used by account 70, has
        // none on any day.
        Inserir("DOVRACOTACAO", {{"CODIGOMOEDA", 2}, {"DATACOTACAO", kDiaLanc}, {"VALORCOTACAO", "4.000000"}});
        Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", 1}, {"DESCRHISTCTB", "Pagamento"}});
        QVariantMap cfg{{"CODIGOESCRIT", 1}, {"DATAINICIOUTILDOVRA", QDate(2024, 1, 1)}, {"CONTABILIZA", "0"},
                        {"UTILCENTROCUSTO", m_centrosDeCusto ? "1" : "0"}};
        for (const char* c : {"CONTAMULTADEB", "CONTAJUROSDEB", "CONTADESCONTODEB", "CONTATARIFADEB"}) cfg.insert(c, 80);
        for (const char* c : {"CODIGOHISTMULTADEB", "CODIGOHISTJURODEB", "CODIGOHISTDESCONTODEB", "CODIGOHISTTARIFADEB",
                              "CODIGOHISTDEB", "CODIGOHISTCONTDEB"})
            cfg.insert(c, 1);
        Inserir("DOVRACFGFINANCEIRO", cfg);
        // Dialogs are recorded, and run what the test scripts for them.
        m_anterior = nRegistrarGancho(GanchoMostrarDialogoTransacao,
            [this](TnDMPowerParam& d, int largura, int altura, const std::function<void()>& depois) {
                d.AntesConfigurar(nullptr);
                d.DepoisConfigurar(nullptr);
                // The callback may be empty, and calling an empty std::function throws. The script
                // further down runs last, so it sees a dialog that is already configured.
                if (depois) depois();
                m_dialogos << QStringLiteral("%1 %2x%3").arg(d.ClassName()).arg(largura).arg(altura);
                if (m_roteiro) m_roteiro(d);
            });
        m_dp = CriarDMNovoComo<TnDovraDPTransacao>(QStringLiteral("TnDovraDPTransacao"));
        ASSERT_NE(m_dp, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
    }
    void TearDown() override
    {
        m_guarda.reset();
        // The handler being replaced captured this fixture, so it must be out of the hook before
        // the fixture is destroyed.
        nRegistrarGancho(GanchoMostrarDialogoTransacao, std::move(m_anterior));
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }

    // Types an account on the current row of a grid and leaves the field.
    void digitarConta(int grade, const QVariant& codigo)
    {
        TnClientDataSet* c = m_dp->DataSetDaGrade(grade);
        // A row already being inserted or edited keeps its state. Setting the value does not count
        // as leaving the field, so the exit handler is called by hand below.
        if (c->State() == TnDataSetState::Browse) c->Edit();
        c->FieldByName("CODIGOCONTA")->SetValue(codigo);
        if (grade == gtOrigem) m_dp->CdsOrigemCODIGOCONTADefIntExit();
        else m_dp->CdsDestinoCODIGOCONTADefIntExit();
    }
    void digitarValor(int grade, const char* valor, bool avancar = true)
    {
        TnClientDataSet* c = m_dp->DataSetDaGrade(grade);
        // There is no Edit here: the row must already be open for editing, which is why
        // movimentoComOrigemDeCem types the account first.
        c->FieldByName("VALOR")->SetValue(QVariant::fromValue(D(valor)));
        if (grade == gtOrigem) m_dp->CdsOrigemVALORDefIntExit(avancar);
        else m_dp->CdsDestinoVALORDefIntExit(avancar);
    }
    // A movement with one origin of 100,00 on account 10, the cursor on a new
    // destination row.
    void movimentoComOrigemDeCem()
    {
        // A failed ASSERT returns from this helper only; the calling test carries on.
        ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, 3, kDiaLanc, 0, QString()));
        digitarConta(gtOrigem, 10);
        digitarValor(gtOrigem, "100.00");
        m_dp->CtrlBaixoOrigem();
    }
    static int linhasVivas(const std::vector<std::unique_ptr<TConta>>& l)
    {
        int n = 0;
        // Lines that are no longer alive can still sit in the vector, so its size is not the
        // answer: three entries with one dead give 2.
        for (const auto& c : l) n += c->Viva() ? 1 : 0;
        return n;
    }

    TnDovraDPTransacao* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
    TnMostrarDialogoTransacao m_anterior;
    QStringList m_dialogos;
    // Set by a test after SetUp; while it is empty, dialogs are only configured and logged.
    std::function<void(TnDMPowerParam&)> m_roteiro;
    bool m_centrosDeCusto = false;
};

// Offices that split their lines over cost centres.
class TesteLancamentosComCentros : public TesteLancamentosTransacao {
protected:
    void SetUp() override
    {
        // Must come before the base SetUp, which copies the flag into UTILCENTROCUSTO; setting it
        // later would leave the row at "0".
        m_centrosDeCusto = true;
        TesteLancamentosTransacao::SetUp();
    }
};

} // namespace

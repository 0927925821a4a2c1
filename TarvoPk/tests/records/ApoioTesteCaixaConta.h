/*
 * Fills the database with three banks and a small chart of accounts, then opens a new cash account
 * registration on top of them. A test starts a record with Nova, changes the fields it is about,
 * and calls ErroAoGravar to learn whether the record was accepted. The rows go in before the
 * registration is opened, and the guard that holds it is released before the base class cleans up.
 */
#pragma once
// What test_caixa_conta.cpp and test_caixa_conta_ui.cpp share.
#include "nTestes.h"
#include "nFormTeste.h"
#include "dados_plano_contas.h"
#include "records/receivables/TarvoDMCaixaConta_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include <QCoreApplication>
#include <QMap>

namespace {

class CaixaContaTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 1}, {"NOMEBANCO", "Banco 1"}, {"POSTOBENEFICIARIO", "0"}});
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 748}, {"NOMEBANCO", "Banco 748"}, {"POSTOBENEFICIARIO", "1"}});
        SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 341}, {"NOMEBANCO", "Banco 341"}, {"POSTOBENEFICIARIO", "0"}});
        // Chart: groups 1 asset, 2 liability, 3 statement; no group "0".
        ConfigurarGrupos({1, 2, 3, 0});
        ContaPlano(100, "1.01.001", 2);
        ContaPlano(101, "1.01", 1);
        ContaPlano(200, "2.01.001", 2);
        ContaPlano(300, "3.01.001", 2);
        ContaPlano(400, "0.01.001", 2);
        m_dm = CriarDMNovoComo<TTarvoDMCaixaConta>("TTarvoDMCaixaConta");
        ASSERT_NE(m_dm, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dm);
        m_dm->Abrir();
    }
    void TearDown() override
    {
        m_guarda.reset();
        TnTesteBanco::TearDown();
    }
    // A new account with what the registration requires.
    void Nova(int banco = 0)
    {
        m_dm->nClientDataSet->Append();
        m_dm->Campo("DESCRCAIXACONTA")->SetValue("Conta");
        m_dm->Campo("CODIGOCAIXAPLANO")->SetValue(100);
        for (const char* c : {"TAXAMULTACONTA", "TAXAJUROCONTA", "TARIFABANCARIA"})
            m_dm->Campo(c)->SetAsDecimal(Decimal());
        // Zero means no bank: the field is left untouched, not set to 0.
        if (banco) m_dm->Campo("CODIGOBANCO")->SetValue(banco);
    }
    QString ErroAoGravar()
    {
        try {
            m_dm->nClientDataSet->Post();
        } catch (const EnException& e) {
            return e.Message();
        }
        // Post ends the editing state, so a saved record is reopened for the test to change it and
        // save again. An empty result means success, and exceptions other than EnException pass
        // through to the test.
        m_dm->nClientDataSet->Edit();
        return QString();
    }

    TTarvoDMCaixaConta* m_dm = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

} // namespace

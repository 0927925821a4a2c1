/*
 * Prepares a database and an open TTarvoDMServicoEscrit for tests that append a service and post
 * it. SetUp inserts the account configuration and four accounts first, then creates the data
 * module, gives it to a guard and opens it. A test calls Novo, changes the appended record through
 * m_dm where needed, and calls Recusa, which posts it and turns a field refusal into a pair to
 * compare. TearDown releases the guard before the base fixture is taken down.
 */
#pragma once
// What test_servico_escrit.cpp and test_servico_escrit_ui.cpp share.
#include "nTestes.h"
#include "nFormTeste.h"
#include "TarvoDMServicoEscrit_U.h"
#include "TarvoDCServicoVariavel_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "registration/nDireitoUsuario.h"

namespace {

const char* const kFlags[] = {"IRRF", "PIS", "COFINS", "CSLL", "ISS", "INSS", "HONORARIOSALARIO"};

class ServicoEscritTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // Chart: group 1 asset, 2 liability, 3 statement.
        QVariantMap cfg{{"CODIGOCFGCONTA", "1"}};
        for (int g = 1; g <= 9; ++g) {
            cfg.insert(QStringLiteral("MASCGRUPO%1").arg(g), "9.99.999");
            cfg.insert(QStringLiteral("NATURGRUPO%1").arg(g), 1);
            cfg.insert(QStringLiteral("TIPOGRUPO%1").arg(g), g == 1 ? 1 : (g == 2 ? 2 : 3));
        }
        Inserir("DOVRACFGCONTA", cfg);
        conta(100, "3.01.001", 2);
        // Classification 3.01 is the beginning of account 100's 3.01.001, and this is the one
        // account here with type 1.
        conta(101, "3.01", 1);
        conta(102, "1.01.001", 2);
        conta(103, "2.01.001", 2);
        m_dm = CriarDMNovoComo<TTarvoDMServicoEscrit>("TTarvoDMServicoEscrit");
        // A fatal failure leaves SetUp here, so neither the guard nor Abrir gets a null module.
        ASSERT_NE(m_dm, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dm);
        m_dm->Abrir();
    }
    void TearDown() override
    {
        m_guarda.reset();
        // This function is static and outlives the fixture, so a replacement made by one test
        // would still answer in the next.
        TTarvoDMServicoEscrit::SistemaNFSeEscritorio = [](int) { return 0; };
        TnTesteBanco::TearDown();
    }
    static void conta(int codigo, const char* classif, int tipo)
    {
        Inserir("DOVRACONTA", {{"CODIGOCONTA", codigo}, {"CLASSIFCONTA", classif}, {"TIPOCONTA", tipo},
                               {"DESCRCONTA", QStringLiteral("Conta %1").arg(codigo)}, {"NATURSALDO", 1}});
    }
    static void servicoGravado(int codigo, const QVariant& agrupamento = QVariant())
    {
        InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", codigo}, {"DESCRSERVICOESCRIT", "Gravado"},
                                       {"VALORSERVICOESCRIT", "10.00"}, {"TIPOSERVICO", 1}, {"IRRF", "1"}, {"PIS", "1"},
                                       {"COFINS", "1"}, {"CSLL", "1"}, {"ISS", "1"}, {"INSS", "1"},
                                       {"HONORARIOSALARIO", "1"}, {"FORMAQTDADE", 1},
                                       {"CODIGOSERVICOESCRITAGRUP", agrupamento}});
    }
    // A new service holding what the registration requires.
    void Novo(int codigo)
    {
        m_dm->nClientDataSet->Append();
        m_dm->Campo("CODIGOSERVICOESCRIT")->SetValue(codigo);
        m_dm->Campo("DESCRSERVICOESCRIT")->SetValue("Honorários");
        m_dm->Campo("VALORSERVICOESCRIT")->SetAsDecimal(D("100.00"));
    }
    // The message and field of the refusal of the post; empty when posted.
    std::pair<QString, QString> Recusa()
    {
        try {
            m_dm->nClientDataSet->Post();
        } catch (const EnField& e) {
            // Drops the refused record, so a following Novo starts from a dataset that is no
            // longer inserting. Exceptions other than EnField pass through to the test.
            m_dm->nClientDataSet->Cancel();
            return {e.FieldName().toUpper(), e.Message()};
        }
        return {};
    }

    TTarvoDMServicoEscrit* m_dm = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

} // namespace

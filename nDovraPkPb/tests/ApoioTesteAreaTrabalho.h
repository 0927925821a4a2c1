/*
 * Prepares a database with accounts 10 and 20 and builds the work area module the first time a
 * test asks for it. Because of that delay, a test can insert its office settings with Configuracao
 * before the module goes through its two configuration steps. TearDown destroys the module while
 * the base fixture is still up, then puts the product back to -1.
 */
#pragma once
// What test_area_trabalho.cpp and test_area_trabalho_ui.cpp share.
#include "nTestes.h"
#include "nDovraDPAreaTrabalho_U.h"
#include "conciliacao/nDovraDPConciliacaoBancaria_U.h"
#include "transacoes/nDovraDPTransacao_U.h"
#include "conciliacao/nDovraDPConciliacaoBancaria_U.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "registration/nDMSelecao.h"
#include "transacoes/nDovraPkPbFuncoes_U.h"
#include <memory>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteAreaTrabalho : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(0);
        for (int c : {10, 20})
            Inserir("DOVRACONTA", {{"CODIGOCONTA", c}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", QString::number(c)},
                                   {"DESCRCONTA", QStringLiteral("Conta %1").arg(c)}, {"NATURSALDO", 1}});
        nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 1);
    }
    void TearDown() override
    {
        if (m_area) DestruirDMDefinitivo(m_area);
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }
    static void Configuracao(int escrit)
    {
        // Account 20 stands for the penalty, interest, discount and fee accounts alike; SetUp has
        // already inserted it.
        Inserir("DOVRACFGFINANCEIRO",
                {{"CODIGOESCRIT", escrit}, {"DATAINICIOUTILDOVRA", QDate(2000, 1, 1)}, {"CONTABILIZA", "0"}, {"CONTAMULTADEB", 20},
                 {"CODIGOHISTMULTADEB", 1}, {"CONTAJUROSDEB", 20}, {"CODIGOHISTJURODEB", 1}, {"CONTADESCONTODEB", 20},
                 {"CODIGOHISTDESCONTODEB", 1}, {"CONTATARIFADEB", 20}, {"CODIGOHISTTARIFADEB", 1}, {"CODIGOHISTDEB", 1},
                 {"CODIGOHISTCONTDEB", 1}});
    }
    TnDovraDPAreaTrabalho& Area()
    {
        // Later calls return the same module, so AntesConfigurar and DepoisConfigurar run once per
        // test, in that order.
        if (!m_area) {
            m_area = CriarDMNovoComo<TnDovraDPAreaTrabalho>(QStringLiteral("TnDovraDPAreaTrabalho"));
            m_area->AntesConfigurar(nullptr);
            m_area->DepoisConfigurar(nullptr);
        }
        return *m_area;
    }
    QStringList Abas()
    {
        QStringList r;
        // Goes through Area(), so asking for the tabs also creates the module when nothing else
        // has done so yet.
        for (const auto& a : Area().Abas()) r << a.Nome + u'|' + a.Caption;
        return r;
    }
    // Owned by the fixture. It stays null in a test that never reaches Area(), which is why
    // TearDown checks it.
    TnDovraDPAreaTrabalho* m_area = nullptr;
};

} // namespace

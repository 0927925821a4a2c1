/*
 * Seeds three accounts and one office's financial configuration, creates the transaction process
 * over them, and gives tests static helpers that insert receivable titles and settlement rows. The
 * helpers write straight to the tables and do not touch the process, so a test calls them before
 * it makes the process read those rows. SetUp swaps the dialog hook before creating the process;
 * TearDown releases the process first and then restores the hook and the product.
 */
#pragma once
// What test_transacao_processo.cpp and test_transacao_processo_ui.cpp share.
#include "nTestes.h"
#include "transacoes/nDovraDPTransacao_U.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/FuncoesTransacao.h"
#include "transacoes/nDovraPkPbFuncoes_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include <memory>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteTransacaoProcesso : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(0);
        // Account 20 takes the penalty, interest, discount and fee entries of the configuration
        // below, and 30 is the account of the titles made by Receber; 10 is used by neither.
        for (int c : {10, 20, 30})
            Inserir("DOVRACONTA", {{"CODIGOCONTA", c}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", QString::number(c)},
                                   {"DESCRCONTA", QStringLiteral("Conta %1").arg(c)}, {"NATURSALDO", 1}});
        Inserir("DOVRACFGFINANCEIRO",
                {{"CODIGOESCRIT", 1}, {"DATAINICIOUTILDOVRA", QDate(2024, 1, 1)}, {"CONTABILIZA", "0"}, {"CONTAMULTADEB", 20},
                 {"CODIGOHISTMULTADEB", 1}, {"CONTAJUROSDEB", 20}, {"CODIGOHISTJURODEB", 1}, {"CONTADESCONTODEB", 20},
                 {"CODIGOHISTDESCONTODEB", 1}, {"CONTATARIFADEB", 20}, {"CODIGOHISTTARIFADEB", 1}, {"CODIGOHISTDEB", 1},
                 {"CODIGOHISTCONTDEB", 1}});
        // The transaction's dialogs (titles, split, detail) run configured,
        // never shown: this process is driven headless.
        m_dialogoAnterior = nRegistrarGancho(GanchoMostrarDialogoTransacao,
            [](TnDMPowerParam& d, int, int, const std::function<void()>& depois) {
                d.AntesConfigurar(nullptr);
                d.DepoisConfigurar(nullptr);
                // The callback is optional, and an empty std::function throws when called.
                if (depois) depois();
            });
        m_dp = CriarDMNovoComo<TnDovraDPTransacao>(QStringLiteral("TnDovraDPTransacao"));
        ASSERT_NE(m_dp, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
    }
    void TearDown() override
    {
        m_guarda.reset();
        nRegistrarGancho(GanchoMostrarDialogoTransacao, std::move(m_dialogoAnterior));
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }
    static void Receber(int cab, int titulo, const char* valor)
    {
        // The header is written once per code, so Receber(4, 1, "100.00") followed by Receber(4,
        // 2, "100.00") gives two titles under one header. Its total of 200.00 and its two
        // instalments are fixed, whatever values are passed.
        if (!Contar("DOVRACONTARECEBERCAB", "CODIGORECEBERCAB = ?", {cab}))
            Inserir("DOVRACONTARECEBERCAB", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", cab}, {"CODIGOPESSOAFIN", 7},
                                             {"DATALANCAMENTORECCAB", QDate(2024, 2, 1)}, {"CODIGOCONTA", 30},
                                             {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 2}, {"DATAVENCTORECCAB", QDate(2024, 3, 1)},
                                             {"VALORRECCAB", "200.00"}});
        // The title code is also the due day in March 2024: title 2 falls due on 02/03. It must
        // therefore lie between 1 and 31. The balance equals the value, so the title starts wholly
        // open.
        Inserir("DOVRACONTARECEBER", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", cab}, {"CODIGORECEBER", titulo},
                                      {"CODIGOPESSOAFIN", 7}, {"DATALANCAMENTOREC", QDate(2024, 2, 1)},
                                      {"DATAVENCIMENTOREC", QDate(2024, 3, titulo)}, {"VALORREC", valor}, {"SALDOREC", valor},
                                      {"CODIGOCONTA", 30}, {"SITUACAOREC", 1}});
    }
    // Writes the settlement row alone, with no titles or cash lines attached to it.
    static void Acerto(int codigo, int tipo, int finalidade, const QDate& data)
    {
        Inserir("DOVRAACERTO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", codigo}, {"DATAACERTO", data}, {"TIPOACERTO", tipo},
                                {"FINALIDADEACERTO", finalidade}, {"ORIGEMDADO", 2},
                                {"DATAHORAALTERACAO", QDateTime(data, QTime(9, 30))}, {"CODIGOUSUARIO", 1}});
    }

    TnDovraDPTransacao* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
    TnMostrarDialogoTransacao m_dialogoAnterior;
};

} // namespace

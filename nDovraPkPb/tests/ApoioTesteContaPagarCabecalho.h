/*
 * Opens the payable header module over one stored payable with two open instalments and offers the
 * steps to add, find and read back records. Novo starts a new header without posting it, so a test
 * can still change a field before it posts. Ir moves the dataset's cursor to a header, while
 * Parcelas bypasses the datasets and reads the instalments from the table. The instalment dialog
 * is replaced through a static member, which outlives each fixture and therefore has to be cleared
 * in TearDown.
 */
#pragma once
// What test_conta_pagar_cabecalho.cpp and test_conta_pagar_cabecalho_ui.cpp share.
#include "nTestes.h"
#include "nFormTeste.h"
#include "transacoes/FuncoesTransacao.h"
#include "nDovraDMDOVRAContaPagarCab_U.h"
#include "pagar/nDovraDPDetalhamentoTitulo_U.h"
#include "data/nSQLDataSet.h"
#include <QSqlQuery>
#include "transacoes/DovraMensagens.h"
#include "transacoes/ListaTitulos.h"
#include "transacoes/nDMContabilizacaoDovra.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"

extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteCabecalhoContaPagar : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        // Account 1 has type 1 while 20 and 21 have type 2, so both kinds are available; the
        // payables here use 20.
        for (const auto& [codigo, tipo] : {std::pair{1, 1}, std::pair{20, 2}, std::pair{21, 2}})
            Inserir("DOVRACONTA", {{"CODIGOCONTA", codigo}, {"TIPOCONTA", tipo}, {"CLASSIFCONTA", QString::number(codigo)},
                                   {"DESCRCONTA", QStringLiteral("Conta %1").arg(codigo)}, {"NATURSALDO", 1}});
        // Payable 1 of supplier 7: NF 10, series "1", two open instalments.
        Inserir("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 1}, {"CODIGOPESSOAFIN", 7},
                                       {"DATALANCAMENTOPAGCAB", QDate(2025, 1, 10)}, {"NUMERONF", 10}, {"SERIENF", "1"},
                                       {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 2},
                                       {"DATAVENCTOPAGCAB", QDate(2025, 2, 10)}, {"VALORPAGCAB", "100.00"}, {"SITUACAOPAG", 1}});
        // The month is 1 + p, so the instalments fall due on 10/02 and 10/03; their 50.00 each add
        // up to the header's 100.00, and the first date equals the header's.
        for (int p : {1, 2})
            Inserir("DOVRACONTAPAGAR", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 1}, {"CODIGOPAGAR", p}, {"PARCELAPAG", p},
                                        {"DATALANCAMENTOPAG", QDate(2025, 1, 10)}, {"DATAVENCIMENTOPAG", QDate(2025, 1 + p, 10)},
                                        {"VALORPAG", "50.00"}, {"SALDOPAG", "50.00"}, {"SITUACAOPAG", 1}, {"CODIGOCONTA", 20},
                                        {"CODIGOPESSOAFIN", 7}});
        m_dm = CriarDMNovoComo<TnDovraDMDOVRAContaPagarCab>(QStringLiteral("TnDovraDMDOVRAContaPagarCab"));
        ASSERT_NE(m_dm, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dm);
        // Opened after the inserts, so that the dataset loads payable 1.
        m_dm->Abrir();
        // The instalment dialog closes at once, confirming what it generated.
        TnDovraDMDOVRAContaPagarCab::DialogoSemTela = [](TnDovraDPDetalhamentoTitulo& dp) { dp.Fechar(); };
    }
    void TearDown() override
    {
        // Static, so without this the handler would stay in force for later tests that never asked
        // for it.
        TnDovraDMDOVRAContaPagarCab::DialogoSemTela = nullptr;
        m_guarda.reset();
        TnListaTitulos::Destruir();
        TnTesteBanco::TearDown();
    }
    // A new header of supplier `fornecedor`, valid unless changed.
    void Novo(int fornecedor = 8)
    {
        // The record is left in insertion, not posted. It takes code 2, since 1 is already stored,
        // and by default a supplier other than the 7 of payable 1.
        m_dm->nClientDataSet->Append();
        const QVariantMap v{{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 2}, {"CODIGOPESSOAFIN", fornecedor},
                            {"DATALANCAMENTOPAGCAB", QDate(2025, 3, 1)}, {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0},
                            {"PARCELASCAB", 1}, {"DATAVENCTOPAGCAB", QDate(2025, 4, 1)},
                            {"VALORPAGCAB", QVariant::fromValue(D("30.00"))}};
        // A QVariantMap is walked in key order, not in the order written above: CODIGOCONTA is set
        // first and VALORPAGCAB last. Anything that reacts to a field change sees the fields in
        // that order.
        for (auto it = v.begin(); it != v.end(); ++it) m_dm->Campo(it.key())->SetValue(it.value());
    }
    // Leaves the cursor on the header when it returns true; on false the dataset has been walked
    // to its end, so the former position is lost either way.
    bool Ir(int cab)
    {
        for (m_dm->nClientDataSet->First(); !m_dm->nClientDataSet->Eof(); m_dm->nClientDataSet->Next())
            if (m_dm->Campo("CODIGOPAGARCAB")->AsInteger() == cab) return true;
        return false;
    }
    TnDovraDMDOVRAContaPagarCab* m_dm = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

// A new payable with its instalments, and the immediate payment.
class TesteNovaContaPagar : public TesteCabecalhoContaPagar {
protected:
    // One text per instalment: due date, value, balance and status. Payable 1 gives "10/02 50.00
    // 50.00 1" and "10/03 50.00 50.00 1". Being read from the table, it shows what was really
    // written, and the office is not part of the filter.
    static QStringList Parcelas(int cab)
    {
        QStringList r;
        QSqlQuery q = nDMConexao().Executar("select DATAVENCIMENTOPAG, VALORPAG, SALDOPAG, SITUACAOPAG from DOVRACONTAPAGAR "
                                            "where CODIGOPAGARCAB = ? order by CODIGOPAGAR",
                                            {cab});
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toDate().toString("dd/MM"),
                                                  Decimal::fromVariant(q.value(1), 2).toString(2),
                                                  Decimal::fromVariant(q.value(2), 2).toString(2), q.value(3).toString());
        return r;
    }
};

} // namespace

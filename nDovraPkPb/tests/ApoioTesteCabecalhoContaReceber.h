/*
 * Opens the receivable header module on a small chart of accounts and checks what it writes as
 * instalments. Novo fills a header but leaves it in insertion, so a test can look at or change
 * fields before it posts and saves. ParcelasGravadas then reads the instalments from the database
 * and not from the module, which means it sees nothing until the save has happened. The instalment
 * hook and the title list outlive a test, so TearDown resets both.
 */
#pragma once
// What test_cabecalho_conta_receber.cpp and test_cabecalho_conta_receber_ui.cpp share.
#include "nTestes.h"
#include "receber/nDovraDMDovraContaReceberCab_U.h"
#include "receber/nDovraDMDovraContaReceber_U.h"
#include "receber/nDovraDMDOVRACONTARECEBERFIADOR_U.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/ListaTitulos.h"
#include "transacoes/ParcelasTitulo.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"

extern "C" const char* nPacote_nDovraPk();

namespace {

class TesteCabecalhoContaReceber : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPk();
        // Account 1 has a different TIPOCONTA from 20 and 21, so a test can try both kinds; 20 is
        // the default in Novo and 21 is there to change to.
        for (const auto& [codigo, tipo] : {std::pair{1, 1}, std::pair{20, 2}, std::pair{21, 2}})
            Inserir("DOVRACONTA", {{"CODIGOCONTA", codigo}, {"TIPOCONTA", tipo}, {"CLASSIFCONTA", QString::number(codigo)},
                                   {"DESCRCONTA", QStringLiteral("Conta %1").arg(codigo)}, {"NATURSALDO", 1}});
        // The plan closes as generated, without the dialog.
        TnDovraDMDovraContaReceberCab::ParcelamentoSemTela = [](TnListaTitulos& l) {
            TnParcelasTitulo regras(l);
            regras.Gerar();
            regras.Fechar();
        };
        m_cabRec = CriarDMNovoComo<TnDovraDMDovraContaReceberCab>(QStringLiteral("TnDovraDMDovraContaReceberCab"));
        m_guardaCabRec = std::make_unique<TnDMGuard>(m_cabRec);
        m_cabRec->Abrir();
    }
    void TearDown() override
    {
        TnDovraDMDovraContaReceberCab::ParcelamentoSemTela = nullptr;
        // The guard destroys the module, after which m_cabRec must not be used.
        m_guardaCabRec.reset();
        TnListaTitulos::GetInstance().Clear();
        TnTesteBanco::TearDown();
    }
    // A new header: 1.000,00 in 3 from 31/01/2024, fixed day.
    void Novo(const QVariantMap& trocas = {})
    {
        m_cabRec->nClientDataSet->Append();
        QVariantMap v{{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 10}, {"CODIGOPESSOAFIN", 7},
                      {"DATALANCAMENTORECCAB", QDate(2024, 1, 10)}, {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0},
                      {"PARCELASCAB", 3}, {"DATAVENCTORECCAB", QDate(2024, 1, 31)},
                      {"VALORRECCAB", QVariant::fromValue(D("1000.00"))}};
        // Values in trocas win over the defaults: {{"PARCELASCAB", 2}} splits the same 1.000,00 in
        // two.
        for (auto it = trocas.begin(); it != trocas.end(); ++it) v.insert(it.key(), it.value());
        // The map is sorted by field name, so CODIGOCONTA is set first and VALORRECCAB close to
        // last, whatever order the test wrote them in.
        for (auto it = v.begin(); it != v.end(); ++it) m_cabRec->Campo(it.key())->SetValue(it.value());
    }
    static QStringList ParcelasGravadas()
    {
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select PARCELAREC, DATAVENCIMENTOREC, VALORREC, SALDOREC, SITUACAOREC, CODIGOCONTA from DOVRACONTARECEBER "
            "where CODIGORECEBERCAB = 10 order by PARCELAREC"));
        // Each line has instalment, due date, value, balance, situation and account. The last two
        // go through toInt, so a null column reads as 0 and cannot be told apart from a stored 0.
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                          Decimal::fromVariant(q.value(2), 2).toString(2), Decimal::fromVariant(q.value(3), 2).toString(2))
                     .arg(q.value(4).toInt())
                     .arg(q.value(5).toInt());
        return r;
    }
    TnDovraDMDovraContaReceberCab* m_cabRec = nullptr;
    std::unique_ptr<TnDMGuard> m_guardaCabRec;
};

} // namespace

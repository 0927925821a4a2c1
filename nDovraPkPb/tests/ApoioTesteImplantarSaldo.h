/*
 * Opens the process for entering opening balances on a small chart of accounts, lets a test type
 * into its grid and reads back what was stored. SetUp inserts the accounts and runs Executar once,
 * so each test starts with the process already executed for office 1. Digitar edits the grid in
 * memory through G and Ir, while Implantados queries the database, so comparing them shows what
 * was really saved.
 */
#pragma once
// What test_implantar_saldo.cpp and test_implantar_saldo_ui.cpp share.
#include "ApoioTesteSaldos.h"
#include "saldos/nDovraDPImplantarSaldo_U.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "core/nDialogos.h"

extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteImplantarSaldo : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(0);
        ApoioSaldos::ConfigurarGrupos({1, -1, -1, 1, 1, 1, 1, 1, 1});
        ApoioSaldos::Conta(1, "1", "Ativo", 1);
        ApoioSaldos::Conta(101, "1.1.01", "Caixa");
        ApoioSaldos::Conta(102, "1.1.02", "Banco");
        ApoioSaldos::Conta(103, "1.1.03", "Aplicação");
        ApoioSaldos::Conta(121, "1.2.01", "Dólares", 2, 5, 2);
        ApoioSaldos::Conta(201, "2.1.01", "Fornecedores");
        // Adds the currency with code 2 before the process is run.
        Inserir("DOVRAMOEDA", {{"CODIGOMOEDA", 2}, {"NOMEMOEDA", "Dólar"}});
        ApoioSaldos::CfgFinanceiro(1, QDate(2024, 3, 1));
        ApoioSaldos::Caixa(1, 40, 101, QDate(2024, 3, 5), 1, "1.00");   // the office's last code is 40
        m_dp = CriarDMNovoComo<TnDovraDPImplantarSaldo>("TnDovraDPImplantarSaldo");
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        m_dp->Param("pCodigoEscrit").SetAsInteger(1);
        // Comes last, because the rows and the office parameter have to be there when it runs.
        m_dp->Executar();
    }
    void TearDown() override
    {
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }

    TnClientDataSet& G() { return *m_dp->nCdsConta; }
    // A missing account fails the test, but the assertion returns only from Ir, not from the
    // caller.
    void Ir(int conta) { ASSERT_TRUE(G().Locate("Codigo", QVariantList{conta})) << conta; }
    // The default of -99 means "leave the movement type alone". A null could not serve for that,
    // since a test may want to store a null there.
    void Digitar(int conta, const char* saldo, const QVariant& mov = QVariant(-99))
    {
        Ir(conta);
        G().Edit();
        // A null pointer clears the balance, which is a different case from typing zero.
        if (saldo) G().FieldByName("SaldoIncial")->SetAsDecimal(D(saldo));
        else G().FieldByName("SaldoIncial")->Clear();
        if (mov != QVariant(-99)) G().FieldByName("TipoMovimento")->SetValue(mov);
        G().Post();
    }
    // Stored opening entries as "code account movement value".
    static QStringList Implantados()
    {
        QStringList r;
        // Only rows of origin 9 are read, ordered by code so that the list is stable. Each string
        // also carries the date, the history and the reconciliation column.
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select CODIGOCAIXA, CODIGOCONTA, TIPOMOVCAIXA, VALORCAIXA, DATACAIXA, HISTORICOCAIXA, LCTOCONCICAIXA "
            "from DOVRACAIXA where ORIGEMLCTOCAIXA = 9 order by CODIGOCAIXA"));
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toInt())
                     .arg(Decimal::fromVariant(q.value(3), 2).toString(2), q.value(4).toDate().toString("dd/MM/yyyy"),
                          q.value(5).toString(), q.value(6).toString());
        return r;
    }

    // Created and executed in SetUp, so tests use it without checking for null.
    TnDovraDPImplantarSaldo* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

} // namespace

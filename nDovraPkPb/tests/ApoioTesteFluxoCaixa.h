/*
 * Builds a small cash position around March 2024 and runs the cash flow query on it. SetUp inserts
 * accounts with and without credit limits, cash movements and open titles, and only then creates
 * the process, which it keeps in m_dp for the whole test. Rodar sets the period and the origins
 * and executes, and Linhas turns a result dataset into text rows. The product number is global
 * state that SetUp sets and TearDown puts back.
 */
#pragma once
// What test_fluxo_caixa.cpp and test_fluxo_caixa_ui.cpp share.
#include "ApoioTesteSaldos.h"
#include "saldos/nDovraDPConsultaFluxoCaixa_U.h"
#include "saldos/nDovraRRFluxoCaixaPrevisto_U.h"
#include <QFile>
#include <QTemporaryDir>
#include "transacoes/FuncoesTransacao.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "core/nDialogos.h"

extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteFluxoCaixa : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        // Set before any row is inserted or the process is created, so everything below runs under
        // the same product.
        SetProduto(0);
        ApoioSaldos::ConfigurarGrupos();
        // Each person gets one bank account, number 1, with its own limit; Conta links a cash
        // account to that number.
        for (const auto& [pessoa, limite] : {std::pair{50, "1000.00"}, std::pair{51, "500.00"}}) {
            Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", pessoa}, {"NOME", QStringLiteral("Banco %1").arg(pessoa)}});
            Inserir("PESSOACONTABANC", {{"CODIGOPESSOAFIN", pessoa}, {"CODIGOCONTABANC", 1}, {"LIMITE", limite}});
        }
        // The apostrophe shows whether a name containing a quote survives wherever it is used.
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 60}, {"NOME", "D'Ávila Ltda"}});
        Conta(7, "1.1.07", "Banco", 4, 50);
        Conta(8, "1.1.08", "Caixa", 1, 51);
        // No person, hence no bank account and no limit, unlike accounts 7 and 8.
        Conta(9, "1.1.09", "Outra", 0, 0);
        // Belongs to office 2, while Rodar asks for office 1.
        Conta(99, "1.1.99", "Banco de outro escritório", 4, 0, 2);
        // Two dates fall in February and three in March, so a run starting on 1 March has
        // movements on both sides of its first day.
        ApoioSaldos::Caixa(1, 1, 7, QDate(2024, 2, 20), -1, "300.00");
        ApoioSaldos::Caixa(1, 2, 8, QDate(2024, 2, 21), 1, "100.00");
        ApoioSaldos::Caixa(1, 3, 7, QDate(2024, 3, 5), 1, "150.00");
        ApoioSaldos::Caixa(1, 4, 9, QDate(2024, 3, 15), 1, "70.00");
        ApoioSaldos::Caixa(1, 5, 8, QDate(2024, 3, 15), -1, "50.00", 8);
        // The three titles carry different situation codes (1, 3 and 2) and due dates. The first
        // is due on 5 March, the date also used for a cash movement above.
        Titulo("DOVRACONTARECEBER", "REC", 1, QDate(2024, 3, 5), "400.00", 1);
        Titulo("DOVRACONTARECEBER", "REC", 2, QDate(2024, 3, 12), "90.00", 3);
        Titulo("DOVRACONTAPAGAR", "PAG", 1, QDate(2024, 3, 10), "250.00", 2);
        m_dp = CriarDMNovoComo<TnDovraDPConsultaFluxoCaixa>("TnDovraDPConsultaFluxoCaixa");
        // Held by pointer because the guard needs the process, which does not exist yet when the
        // fixture is constructed.
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
    }
    void TearDown() override
    {
        // The 0 from SetUp would otherwise carry over into the next test.
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }
    // A pessoa of 0 leaves both the person and the bank account null, and an escritorio of 0
    // leaves the office null. With pessoa 50 the account points to bank account 1 of person 50,
    // whose limit is 1000.00.
    static void Conta(int codigo, const char* classif, const char* descr, int modalidade, int pessoa, int escritorio = 0)
    {
        Inserir("DOVRACONTA", {{"CODIGOCONTA", codigo}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", classif}, {"DESCRCONTA", descr},
                               {"NATURSALDO", 1}, {"MODALIDADECONTA", modalidade},
                               {"CODIGOPESSOACONTA", pessoa ? QVariant(pessoa) : QVariant()},
                               {"CODIGOCONTABANC", pessoa ? QVariant(1) : QVariant()},
                               {"CODIGOESCRITORIO", escritorio ? QVariant(escritorio) : QVariant()}});
    }
    // tabela and s must name the same side, because the key columns are chosen from s alone. Value
    // and balance are equal, so the title is wholly open, and codigo also serves as instalment and
    // document number.
    static void Titulo(const char* tabela, const char* s, int codigo, const QDate& vencimento, const char* saldo, int situacao)
    {
        const QString x = QString::fromLatin1(s);
        const bool rec = x == "REC";
        Inserir(tabela, {{"CODIGOESCRIT", 1}, {rec ? "CODIGORECEBERCAB" : "CODIGOPAGARCAB", 1},
                         {rec ? "CODIGORECEBER" : "CODIGOPAGAR", codigo}, {"CODIGOPESSOAFIN", 60},
                         {"PARCELA" + x, codigo}, {"DOCUMENTO" + x, QStringLiteral("DOC%1").arg(codigo)},
                         {"DATALANCAMENTO" + x, QDate(2024, 2, 1)}, {"DATAVENCIMENTO" + x, vencimento},
                         {"VALOR" + x, saldo}, {"SALDO" + x, saldo}, {"SITUACAO" + x, situacao}, {"CODIGOCONTA", 9}});
    }
    // Sets all four parameters on each call, so one test can run several periods on the same
    // process without leftovers from the previous run.
    void Rodar(const QDate& inicio, const QDate& fim, const char* origens = "0-9")
    {
        m_dp->Param("pCodigoEscrit").SetAsInteger(1);
        m_dp->Param("pDataInicial").SetAsDate(inicio);
        m_dp->Param("pDataFinal").SetAsDate(fim);
        m_dp->Param("pOrigemLctoCaixaCh").SetAsString(QString::fromLatin1(origens));
        m_dp->ExecutarProcesso();
    }
    // Rows as "description|date|receive|received|pay|paid|without|with".
    static QStringList Linhas(TnClientDataSet& ds)
    {
        QStringList r;
        // Two fixed decimals make amounts comparable as text: 400 reads "400.00".
        const auto v = [&ds](const char* f) { return ds.FieldByName(QString::fromLatin1(f))->AsDecimal().toString(2); };
        for (ds.First(); !ds.Eof(); ds.Next())
            r << QStringList{ds.FieldByName("Descricao")->AsString(), ds.FieldByName("Vencimento")->AsDate().toString("dd/MM"),
                             v("ValorReceber"), v("ValorRecebido"), v("ValorPagar"), v("ValorPago"), v("SaldoSemLimite"),
                             v("SaldoComLimite")}
                     .join(u'|');
        return r;
    }

    TnDovraDPConsultaFluxoCaixa* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

} // namespace

/*
 * Sets up the database and drives the receipt data module for tests on receivables and their
 * receipts. The base fixture stores offices, services, receivables and earlier receipts as rows,
 * then types into the module through its fields, running the field-exit step a user would trigger.
 * The derived fixture adds an integrating office, a chart of accounts and a cash account, and
 * fills receipts as a program would, without the exit step. Parent rows must be inserted before
 * the module is used. The fixed clock and the switched-off library are shared by the whole
 * process, so each test has to put them back.
 */
#pragma once
// What test_conta_recebida.cpp and test_conta_recebida_ui.cpp share.
#include "nTestes.h"
#include "registration/nProjeto.h"
#include "nFormTeste.h"
#include "dados_plano_contas.h"
#include "records/receivables/TarvoDMContaRecebida_U.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "core/nExceptions.h"
#include <QCoreApplication>
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include <QDir>
#include <QFile>
#include <QMap>

namespace {

// Offices, receivables and receipts are static inserts, so a test can prepare any mix before it
// opens a module. Office 1, which does not integrate receipts, is the default in nearly every
// helper.
class ContaRecebidaTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the inserts below need its database.
        TnTesteBanco::SetUp();
        // With the clock held at 20 March 2024 10:00, the receivables of ContaReceber, due on 10
        // March, are ten days past due on every run.
        SetRelogio([] { return QDateTime(QDate(2024, 3, 20), QTime(10, 0)); });
        // The receipts library switched off.
        SetRecursoBiblioteca(QStringLiteral("TarvoPkPer"), false);
        Escritorio(1, false);
        // Office services: 9 is the credit kind (-2), 5 an ordinary one.
        Servico(9, -2);
        Servico(5, 1);
    }
    void TearDown() override
    {
        TnTesteBanco::TearDown();
        // The clock and the library switch outlive the fixture object; left set, they would carry
        // over into the next test.
        SetRelogio(nullptr);
        // nullopt withdraws the forced value, whereas true or false would go on forcing one.
        SetRecursoBiblioteca(QStringLiteral("TarvoPkPer"), std::nullopt);
    }

    // Stores the office and its settings row together, since the two share CODIGOESCRIT. Only
    // INTEGRARRCTOCAIXA differs from one call to another.
    static void Escritorio(int codigo, bool integraRecebimento)
    {
        Inserir(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", codigo}, {"NOMEESCRIT", QStringLiteral("Escritório %1").arg(codigo)},
                                              {"DATAINICIALFATUSU", QDate(2024, 1, 1)}, {"DATAFINALFATUSU", QDate(2024, 12, 31)}});
        Inserir(QStringLiteral("CFGESCRITORIO"), {{"CODIGOESCRIT", codigo}, {"USALEITRANSPARENCIA", "0"},
                                                 {"USAALIQUOTAPADRAOTRANSP", "0"}, {"CODIGOHISTCRED", 1},
                                                 {"CODIGOHISTCONTCRED", 1},
                                                 {"INTEGRARRCTOCAIXA", integraRecebimento ? "1" : "0"}});
    }
    static void Servico(int codigo, int tipo)
    {
        Inserir(QStringLiteral("SERVICOESCRIT"), {{"CODIGOSERVICOESCRIT", codigo}, {"DESCRSERVICOESCRIT", "Serviço"},
                                                 {"VALORSERVICOESCRIT", 0}, {"TIPOSERVICO", tipo}, {"PIS", "0"},
                                                 {"COFINS", "0"}, {"CSLL", "0"}, {"HONORARIOSALARIO", "0"},
                                                 {"FORMAQTDADE", 1}});
    }
    // The receivable is issued on 1 March 2024 and due on the 10th, with STATUSCR starting at 1,
    // the value to compare with what Status returns later. The amount is passed as text, so
    // "100.00" never goes through a binary float.
    static void ContaReceber(const QString& dcto, const char* valor, int escrit = 1)
    {
        Inserir(QStringLiteral("CONTARECEBER"), {{"CODIGOESCRIT", escrit}, {"NUMERODCTOCR", dcto}, {"CODIGOCLIENTE", 77},
                                                {"DATAEMISSAOCR", QDate(2024, 3, 1)}, {"DATAVCTOCR", QDate(2024, 3, 10)},
                                                {"VALORCR", QString::fromLatin1(valor)}, {"STATUSCR", 1},
                                                {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))},
                                                {"ORIGEMDADO", 2}});
    }
    // Puts the receipt straight into the table, bypassing the module: none of the module's rules
    // run, and the receivable's STATUSCR stays as it was. The receipt is dated 5 March, before the
    // due date of ContaReceber.
    static void RecebimentoGravado(const QString& dcto, int seq, const char* valor, const char* desconto = "0",
                                   int escrit = 1)
    {
        InserirOutroDesktop(QStringLiteral("CONTARECEBIDA"), {{"CODIGOESCRIT", escrit}, {"NUMERODCTOCR", dcto}, {"SEQCR", seq},
                                                 {"DATARCTOCR", QDate(2024, 3, 5)}, {"VALORRCTOCR", QString::fromLatin1(valor)},
                                                 {"DESCONTORCTOCR", QString::fromLatin1(desconto)},
                                                 {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 5), QTime(8, 0))},
                                                 {"ORIGEMDADO", 4}});
    }
    // Reads the stored row, not the module's dataset, so a change shows here only once it has
    // reached the database.
    static int Status(const QString& dcto, int escrit = 1)
    {
        return Valor(QStringLiteral("select STATUSCR from CONTARECEBER where CODIGOESCRIT = ? and NUMERODCTOCR = ?"),
                     {escrit, dcto}).toInt();
    }

    // T must be the type registered under the name in classe; a variant needs both given, as the
    // defaults name the plain module. Each call adds a guard, so one test can hold several modules
    // open at once.
    template <class T = TTarvoDMContaRecebida>
    T* Abrir(const char* classe = "TTarvoDMContaRecebida")
    {
        auto* dm = CriarDMNovoComo<T>(QString::fromLatin1(classe));
        EXPECT_NE(dm, nullptr);
        m_guardas.push_back(std::make_unique<TnDMGuard>(dm));
        dm->Abrir();
        return dm;
    }
    // A new receipt as the user types it: office, document (leaving the
    // field) and sequence.
    static void Novo(TTarvoDMContaRecebida* dm, const QString& dcto, int seq, int escrit = 1)
    {
        // The record is left in insert state, so the test can go on typing before it posts.
        dm->nClientDataSet->Append();
        dm->Campo("CODIGOESCRIT")->SetValue(escrit);
        dm->Campo("NUMERODCTOCR")->SetValue(dcto);
        dm->Campo("SEQCR")->SetValue(seq);
        // The document's exit step runs last, when office, document and sequence are all filled in
        // and its handler can see the complete key.
        dm->SairCampo(*dm->Campo("NUMERODCTOCR"));
    }
    static void DigitarValor(TTarvoDMContaRecebida* dm, const char* valor)
    {
        // Setting the value alone does not leave the field; SairCampo is what runs the rules tied
        // to leaving it.
        dm->Campo("VALORRCTOCR")->SetAsDecimal(D(valor));
        dm->SairCampo(*dm->Campo("VALORRCTOCR"));
    }
    static bool Localizar(TTarvoDMContaRecebida* dm, const QString& dcto, int seq)
    {
        // The office in the key is fixed at 1, so receipts of another office are not found by this
        // helper.
        return dm->nClientDataSet->Locate("CODIGOESCRIT;NUMERODCTOCR;SEQCR", {1, dcto, seq});
    }

    std::vector<std::unique_ptr<TnDMGuard>> m_guardas;
};

// Receipts posted by a program (the bank return): an office that integrates
// receipts, its chart and a cash account.
class PostagemRecebimentoTeste : public ContaRecebidaTeste {
protected:
    // Office 1 from the base fixture does not integrate receipts and office 2 does. Both get
    // documents 50 (100.00) and 51 (200.00), so the same posting can be compared with and without
    // integration.
    void SetUp() override
    {
        ContaRecebidaTeste::SetUp();
        Escritorio(2, true);
        ConfigurarGrupos({1, 2, 3});
        ContaPlano(110, "1.01.001", 2); // the bank account
        ContaPlano(310, "3.01.001", 2); // revenue of the receivables
        ContaPlano(320, "3.01.002", 2); // discounts
        Inserir("CAIXACONTA", {{"CODIGOCAIXACONTA", 4}, {"DESCRCAIXACONTA", "Banco"}, {"CODIGOCAIXAPLANO", 110},
                               {"TAXAMULTACONTA", 0}, {"TAXAJUROCONTA", 0}, {"TARIFABANCARIA", 0}});
        for (int escrit : {1, 2}) {
            ContaReceber("50", "100.00", escrit);
            ContaReceber("51", "200.00", escrit);
        }
    }
    // The variant as the bank return prepares it.
    TTarvoDMContaRecebidaTransacao* Variante()
    {
        auto* dm = CriarDMNovoComo<TTarvoDMContaRecebidaTransacao>("TTarvoDMContaRecebidaTransacao");
        m_guardas.push_back(std::make_unique<TnDMGuard>(dm));
        // These switches are set before Abrir, so the module already has them while it opens.
        dm->FIntegrarTransacao = true;
        dm->SetImportacao(true);
        dm->SetPodeConfigurarVisual(false);
        // The lambda holds the bare module pointer; the dataset that keeps it belongs to that same
        // module, whose guard stays in m_guardas.
        dm->nClientDataSet->OnReconcileError = [dm](TnClientDataSet& ds, const TnReconcileError& e, TnDeltaRecord& r,
                                                    TnReconcileAction& a) { dm->DoReconcileErrorContaRecebida(ds, e, r, a); };
        dm->Abrir();
        return dm;
    }
    // Writes the values directly, with no SairCampo, so nothing that depends on leaving a field
    // fills in the rest: date, cash account and chart accounts are given here. Post ends the edit
    // in the client dataset; saving is left to the caller.
    static void Pago(TTarvoDMContaRecebida* dm, int escrit, const QString& dcto, int seq, const char* valor,
                     const char* desconto = "0")
    {
        dm->nClientDataSet->Append();
        dm->Campo("CODIGOESCRIT")->SetValue(escrit);
        dm->Campo("NUMERODCTOCR")->SetValue(dcto);
        dm->Campo("SEQCR")->SetValue(seq);
        dm->Campo("DATARCTOCR")->SetValue(QDate(2024, 3, 15));
        dm->Campo("VALORRCTOCR")->SetAsDecimal(D(valor));
        dm->Campo("DESCONTORCTOCR")->SetAsDecimal(D(desconto));
        dm->Campo("CODIGOCAIXACONTA")->SetValue(4);
        dm->Campo("CODIGOCAIXAPLANOCR")->SetValue(310);
        // The discount account is set only when there is a discount. With valor "95.00" and
        // desconto "5.00" the record carries accounts 310 and 320; with the default "0" it carries
        // 310 alone and 320 stays unset.
        if (!D(desconto).isZero()) dm->Campo("CODIGOCAIXAPLANOCRDCTO")->SetValue(320);
        dm->nClientDataSet->Post();
    }
    static int Acerto(int escrit, const QString& dcto, int seq)
    {
        return TTarvoDMContaRecebida::PegarCodigoAcerto(escrit, dcto, seq);
    }
};

} // namespace

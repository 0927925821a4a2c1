// Cost-centre apportionments of contracts and clients: the shares of a
// service (from 0,01 to 100, adding up to 100 at most, checked again inside
// the saving transaction), analytic centres only, and the copy of a client's
// row into its contracts; the accounting links.
#include "nTestes.h"
#include "nFormTeste.h"
#include "records/contracts/TarvoDMSERVICOCONTRATOCUSTO_U.h"
#include "records/clients/TarvoDMPESSOAFINCLIENTECUSTO_U.h"
#include "transacoes/DovraMensagens.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"

namespace {

// Saves apportionment rows of contracts and of clients, and compares the outcome as an Erro value:
// field name and message, both empty when the save worked. The template base creates the cost
// centres, opens the data module and turns exceptions into Erro; the two fixtures derived from it
// add a Nova that fills a new row for their own table. A test calls Nova, changes fields if
// needed, calls Gravar and then counts or reads what is stored. After a refusal the row is still
// open in the dataset, so it must be corrected or cancelled before the next Nova.
struct Erro {
    QString campo, mensagem;
    bool operator==(const Erro&) const = default;
};
// Lets GoogleTest print the field and message when an EXPECT_EQ on two Erro values fails.
std::ostream& operator<<(std::ostream& os, const Erro& e)
{
    return os << e.campo.toStdString() << ": " << e.mensagem.toStdString();
}

// T is the data module class under test, so that m_dm has its concrete type. The derived SetUp
// calls Abrir itself, after adding whatever rows the module needs to find.
template <class T>
class TesteRateio : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // Centre 1 has type 1 and is the synthetic one; 2 to 5 are its children "1.2" to "1.5"
        // with type 2, the ones that accept a share.
        Centro(1, "1", 1);
        for (int c = 2; c <= 5; ++c) Centro(c, qPrintable(QStringLiteral("1.%1").arg(c)), 2);
    }
    void TearDown() override
    {
        // The guard lets go of the module before the base class tears the database down; in the
        // other order the module would outlive what it was opened on.
        m_guarda.reset();
        TnTesteBanco::TearDown();
    }
    static void Centro(qint64 codigo, const char* classif, int tipo)
    {
        InserirLinha("DOVRACENTROCUSTO", {{"CODIGOCENTROCUSTO", codigo}, {"CLASSIFCENTROCUSTO", classif},
                                          {"TIPOCENTROCUSTO", tipo}, {"DESCRCENTROCUSTO", "Centro"}});
    }
    void Abrir(const char* classe)
    {
        m_dm = CriarDMNovoComo<T>(QString::fromLatin1(classe));
        // An ASSERT in a helper leaves the helper and not the test, so a class that cannot be
        // created shows up here first.
        ASSERT_NE(m_dm, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dm);
        m_dm->Abrir();
    }
    // Posts the open row and saves it, so an error of either step ends up in the same result. A
    // field error keeps its field name in upper case, another EnException leaves campo empty, and
    // success gives Erro{}. The EnField handler stands first so that the name is not lost.
    Erro Gravar()
    {
        try {
            m_dm->nClientDataSet->Post();
            m_dm->Gravar();
        } catch (const EnField& e) {
            return {e.FieldName().toUpper(), e.Message()};
        } catch (const EnException& e) {
            return {QString(), e.Message()};
        }
        return {};
    }
    TnField* F(const char* c) { return m_dm->Campo(QString::fromLatin1(c)); }
    T* m_dm = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

class RateioContrato : public TesteRateio<TTarvoDMSERVICOCONTRATOCUSTO> {
protected:
    void SetUp() override
    {
        TesteRateio::SetUp();
        Abrir("TTarvoDMSERVICOCONTRATOCUSTO");
    }
    // A new row of office 1, client 10, service 3; the share proposed is kept
    // unless one is given.
    void Nova(int centro, const char* percentual = nullptr)
    {
        m_dm->nClientDataSet->Append();
        F("CODIGOESCRIT")->SetValue(1);
        F("CODIGOCLIENTE")->SetValue(10);
        F("CODIGOCENTROCUSTO")->SetValue(centro);
        F("CODIGOSERVICOESCRIT")->SetValue(3);
        // Written last, after the codes, so that a given share replaces the proposed one instead
        // of being replaced by it.
        if (percentual) F("PERCENTUALCC")->SetAsString(QString::fromLatin1(percentual));
    }
    // Reads the stored share with two decimals. The query goes by centre alone, so it suits tests
    // that keep a single row per centre.
    Decimal Percentual(int centro)
    {
        return Decimal::fromVariant(Valor("select PERCENTUALCC from SERVICOCONTRATOCUSTO where CODIGOCENTROCUSTO = ?", {centro}), 2);
    }
};

TEST_F(RateioContrato, PartesDeUmServicoAte100)
{
    Nova(2);
    EXPECT_EQ(F("PERCENTUALCC")->AsDecimal(), D("100")); // the whole share is free
    F("PERCENTUALCC")->SetAsString("60");
    EXPECT_EQ(Gravar(), Erro{});
    Nova(3);
    // 60 is stored, so 100 - 60 = 40 is proposed, and saving it untouched fills the service
    // exactly.
    EXPECT_EQ(F("PERCENTUALCC")->AsDecimal(), D("40"));
    EXPECT_EQ(Gravar(), Erro{});

    const Erro limites{"PERCENTUALCC", TarvoSPercentualCCLimites.arg("% Percentual")};
    // Nothing is left to share, so 0 is proposed. That fails the limits of a single share; 0,01
    // passes them and then fails on the total, 60 + 40 + 0,01 = 100,01.
    Nova(4);
    EXPECT_EQ(F("PERCENTUALCC")->AsDecimal(), D("0"));
    EXPECT_EQ(Gravar(), limites);
    F("PERCENTUALCC")->SetAsString("0,01");
    EXPECT_EQ(Gravar(), (Erro{"PERCENTUALCC", TDovraPercentual::MaximoPercentual()}));
    // Drops the refused row; left open, it would get in the way of locating and editing centre 3.
    m_dm->Cancelar();

    // Editing 40: to 50 makes 110, to 40 again 100.
    ASSERT_TRUE(m_dm->nClientDataSet->Locate("CODIGOCENTROCUSTO", {3}));
    m_dm->nClientDataSet->Edit();
    F("PERCENTUALCC")->SetAsString("50");
    EXPECT_EQ(Gravar(), (Erro{"PERCENTUALCC", TDovraPercentual::MaximoPercentual()}));
    // No second Edit is needed: the refused row is still in edit state. The row's former 40 is not
    // counted beside the new one, or 60 + 40 + 40 would be refused.
    F("PERCENTUALCC")->SetAsString("40");
    EXPECT_EQ(Gravar(), Erro{});
    EXPECT_EQ(Percentual(2), D("60"));
    EXPECT_EQ(Percentual(3), D("40"));
    Nova(5, "100,01");
    // The limits are reported although the service is already full, so a single share is checked
    // before the total.
    EXPECT_EQ(Gravar(), limites);
}

TEST_F(RateioContrato, SomenteCentroAnalitico)
{
    for (int centro : {1, 99}) { // synthetic, missing
        Nova(centro, "10");
        // The refusal is not tied to a field, hence the empty campo.
        EXPECT_EQ(Gravar(), (Erro{QString(), TDovraMensagens::CentroCustoAnalitica()})) << centro;
        m_dm->Cancelar();
    }
    EXPECT_EQ(Contar("SERVICOCONTRATOCUSTO"), 0);
}

TEST_F(RateioContrato, SomaConferidaNaTransacao)
{
    // Two rows posted before one save (a detail grid) and a share saved by
    // another desktop meanwhile: the total is checked on what is stored.
    Nova(2, "50");
    m_dm->nClientDataSet->Post();
    Nova(3, "40");
    m_dm->nClientDataSet->Post();
    // The two posted rows make 90 and pass by themselves. With these 20 stored the total is 110,
    // which the module's own rows cannot show.
    InserirOutroDesktop("SERVICOCONTRATOCUSTO", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"CODIGOSERVICOESCRIT", 3},
                                                 {"CODIGOCENTROCUSTO", 4}, {"PERCENTUALCC", "20.00"}});
    EXPECT_EQ(MensagemDe([&] { m_dm->Gravar(); }), TDovraPercentual::MaximoPercentual());
    // The one row left is the other desktop's: the failed save stored neither 50 nor 40.
    EXPECT_EQ(Contar("SERVICOCONTRATOCUSTO"), 1);
    // Another service of the same contract has shares of its own.
    m_dm->Cancelar();
    Nova(2, "80");
    F("CODIGOSERVICOESCRIT")->SetValue(4);
    EXPECT_EQ(Gravar(), Erro{});
}

TEST_F(RateioContrato, PartesPesadasComoEstaoNaTela)
{
    // 60/40 stored; shares changed in the grid before one save are weighed
    // as the grid leaves them, and a new row proposes what the grid leaves free.
    struct Passo { int centro; const char* percentual; }; // null: the row deleted
    // Each case starts from 60 for centre 2 and 40 for centre 3. In the first, 30 + 70 leaves 0 to
    // propose; in the third, deleting 40 leaves 60 in the grid and so proposes 40 before anything
    // is saved.
    const struct {
        const char* nome;
        QList<Passo> passos;
        const char* proposto; // proposed to a new row afterwards
        QList<std::pair<int, const char*>> gravado;
    } casos[] = {
        {"60 baixado a 30, 40 subido a 70", {{2, "30"}, {3, "70"}}, "0", {{2, "30"}, {3, "70"}}},
        {"40 excluído, 60 subido a 100", {{3, nullptr}, {2, "100"}}, "0", {{2, "100"}}},
        {"40 excluído", {{3, nullptr}}, "40", {{2, "60"}}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // The delete runs outside the module, whose dataset would still hold the rows of the case
        // before; closing and opening it again loads the empty table.
        ExecutarOutroDesktop("delete from SERVICOCONTRATOCUSTO");
        m_dm->Fechar();
        m_dm->Abrir();
        Nova(2, "60");
        ASSERT_EQ(Gravar(), Erro{});
        Nova(3, "40");
        ASSERT_EQ(Gravar(), Erro{});
        TnClientDataSet* ds = m_dm->nClientDataSet;
        // The order of the steps counts, since each Post must pass on its own: 60 goes down to 30
        // before 40 goes up to 70, because 60 + 70 would be 130.
        for (const Passo& p : caso.passos) {
            ASSERT_TRUE(ds->Locate("CODIGOCENTROCUSTO", {p.centro}));
            if (!p.percentual) {
                ds->Delete();
                continue;
            }
            ds->Edit();
            F("PERCENTUALCC")->SetAsString(QString::fromLatin1(p.percentual));
            EXPECT_NO_THROW(ds->Post());
        }
        Nova(4);
        EXPECT_EQ(F("PERCENTUALCC")->AsDecimal(), D(caso.proposto));
        // The row for centre 4 was added just to read its proposal; without the Cancel it would
        // take part in the save below.
        ds->Cancel();
        EXPECT_NO_THROW(m_dm->Gravar());
        EXPECT_EQ(Contar("SERVICOCONTRATOCUSTO"), caso.gravado.size());
        for (const auto& [centro, percentual] : caso.gravado) EXPECT_EQ(Percentual(centro), D(percentual)) << centro;
    }
}

TEST_F(RateioContrato, EscritorioSemCentroCustoContabilAvisado)
{
    // The pair that matters is UTILCENTROCUSTO on and UTILCENTROCUSTOCTB off for office 1; the
    // accounts and history codes are merely filled with 1.
    InserirLinha("DOVRACFGFINANCEIRO", {{"CODIGOESCRIT", 1}, {"DATAINICIOUTILDOVRA", QDate(2024, 1, 1)}, {"UTILCENTROCUSTO", "1"},
                                        {"UTILCENTROCUSTOCTB", "0"}, {"CONTAMULTACRED", 1}, {"CODIGOHISTMULTACRED", 1},
                                        {"CONTAJUROSCRED", 1}, {"CODIGOHISTJUROCRED", 1}, {"CONTADESCONTOCRED", 1},
                                        {"CODIGOHISTDESCONTOCRED", 1}, {"CONTATARIFACRED", 1}, {"CODIGOHISTTARIFACRED", 1},
                                        {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"CONTAMULTADEB", 1},
                                        {"CODIGOHISTMULTADEB", 1}, {"CONTAJUROSDEB", 1}, {"CODIGOHISTJURODEB", 1},
                                        {"CONTADESCONTODEB", 1}, {"CODIGOHISTDESCONTODEB", 1}, {"CONTATARIFADEB", 1},
                                        {"CODIGOHISTTARIFADEB", 1}, {"CODIGOHISTDEB", 1}, {"CODIGOHISTCONTDEB", 1}});
    Nova(2, "30");
    EXPECT_EQ(Gravar(), Erro{});
    // A warning and not a refusal: the message is shown once and the row is stored all the same.
    EXPECT_EQ(Dlg().Mensagens, QStringList{TarvoSEscritorioSemCentroCustoCtb});
    EXPECT_EQ(Contar("SERVICOCONTRATOCUSTO"), 1);
}

class RateioCliente : public TesteRateio<TTarvoDMPESSOAFINCLIENTECUSTO> {
protected:
    void SetUp() override
    {
        TesteRateio::SetUp();
        // Client 10 has contracts in three offices and client 11 in one, so a test can tell a copy
        // to the client's own contracts from a copy to all contracts.
        for (int escrit : {1, 2, 3}) Contrato(escrit, 10);
        Contrato(1, 11);
        Abrir("TTarvoDMPESSOAFINCLIENTECUSTO");
    }
    static void Contrato(int escrit, int cliente)
    {
        QVariantMap v{{"CODIGOESCRIT", escrit}, {"CODIGOCLIENTE", cliente}, {"CODIGOCAIXACONTA", 1},
                      {"VENCIMENTOFIXOVAR", 1}, {"VCTOSABDOMFER", 1}};
        for (const char* c : {"IRRF", "PIS", "COFINS", "CSLL", "INSS", "HONORARIOBALANCO"}) v.insert(QString::fromLatin1(c), "0");
        InserirLinha("SERVICOCONTRATO", v);
    }
    // Unlike the contract row, this one has no office: it belongs to the client, and the offices
    // come from the client's contracts when it is copied.
    void Nova(int cliente, int centro, const char* percentual)
    {
        m_dm->nClientDataSet->Append();
        F("CODIGOCLIENTE")->SetValue(cliente);
        F("CODIGOCENTROCUSTO")->SetValue(centro);
        F("CODIGOSERVICOESCRIT")->SetValue(3);
        F("PERCENTUALCC")->SetAsString(QString::fromLatin1(percentual));
    }
};

TEST_F(RateioCliente, NovaLinhaCopiadaParaOsContratosDoCliente)
{
    // Office 2's contract already holds the service and centre: it keeps its share.
    InserirLinha("SERVICOCONTRATOCUSTO", {{"CODIGOESCRIT", 2}, {"CODIGOCLIENTE", 10}, {"CODIGOSERVICOESCRIT", 3},
                                          {"CODIGOCENTROCUSTO", 2}, {"PERCENTUALCC", "15.00"}});
    Nova(10, 2, "70");
    EXPECT_EQ(Gravar(), Erro{});
    // Three rows for three contracts: the 15 already there in office 2, and copies of 70 in
    // offices 1 and 3.
    EXPECT_EQ(Contar("SERVICOCONTRATOCUSTO", "CODIGOCLIENTE = 10 and CODIGOCENTROCUSTO = 2 and CODIGOSERVICOESCRIT = 3"), 3);
    EXPECT_EQ(Contar("SERVICOCONTRATOCUSTO", "CODIGOESCRIT = 2 and PERCENTUALCC = 15"), 1);
    EXPECT_EQ(Contar("SERVICOCONTRATOCUSTO", "PERCENTUALCC = 70"), 2);
    EXPECT_EQ(Contar("SERVICOCONTRATOCUSTO", "CODIGOCLIENTE = 11"), 0);
    Nova(12, 2, "70"); // a client without contracts
    EXPECT_EQ(Gravar(), Erro{});
    // Still three: the row of client 12 is saved without a copy, and having no contract is no
    // error.
    EXPECT_EQ(Contar("SERVICOCONTRATOCUSTO"), 3);
    // Client 10 already has 70 for this service, so 30,01 would make 100,01.
    Nova(10, 3, "30,01");
    EXPECT_EQ(Gravar(), (Erro{"PERCENTUALCC", TDovraPercentual::MaximoPercentual()}));
    m_dm->Cancelar();
    Nova(10, 1, "10");
    EXPECT_EQ(Gravar(), (Erro{QString(), TDovraMensagens::CentroCustoAnalitica()}));
    m_dm->Cancelar();
}

TEST_F(RateioCliente, AlterarEExcluirSomentePelosContratos)
{
    Nova(10, 2, "70");
    EXPECT_EQ(Gravar(), Erro{});
    ASSERT_TRUE(m_dm->nClientDataSet->Locate("CODIGOCENTROCUSTO", {2}));
    // Edit and Delete are refused at the call itself, so the row never enters edit state and stays
    // in the table.
    EXPECT_EQ(MensagemDe([&] { m_dm->nClientDataSet->Edit(); }), TarvoSRateioClienteSomenteInclusao);
    EXPECT_EQ(MensagemDe([&] { m_dm->nClientDataSet->Delete(); }), TarvoSRateioClienteSomenteInclusao);
    EXPECT_EQ(Contar("PESSOAFINCLIENTECUSTO"), 1);
    TnFormRegistroTeste form;
    m_dm->DepoisConfigurar(&form);
    // The default of false makes the check fail also when DepoisConfigurar sets nothing for key 1.
    EXPECT_TRUE(form.Acoes.value(1, false));
}

// A plain TEST without the database fixture: it asks the class registry and creates no module.
TEST(RateioClasses, CriadasPeloNome)
{
    // The contract and client registrations create their detail grids by name.
    for (const char* c : {"TTarvoDMSERVICOCONTRATOCUSTO", "TTarvoDCSERVICOCONTRATOCUSTO", "TTarvoDMPESSOAFINCLIENTECUSTO",
                          "TTarvoDCPESSOAFINCLIENTECUSTO", "TTarvoDMCONTARECEBERCTB", "TTarvoDMSERVICONOTACTB"})
        EXPECT_TRUE(nClasseRegistrada(QString::fromLatin1(c))) << c;
}

} // namespace

// Client financial data: the contracts offered when a client is saved for
// the first time, the changes carried into its contracts, and the checks of
// the record (due day, state registration, rural producer, category).
#include "nTestes.h"
#include "nFormTeste.h"
#include "TarvoDMPessoaFinCliente_U.h"
#include "TarvoDCCliente_U.h"
#include "cadastros/RavlaInscrEstadual.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "registration/nAction.h"
#include "registration/nFormResource.h"

namespace {

// Stand-in for the contracts registration, under the name the client data
// asks for, over the contract columns the client data writes.
class TServicoContratoTeste : public TnDMClientDataSet {
protected:
    // Gives the resource by a fixed name, so the failing subclass below inherits the same
    // definition.
    QString CaminhoRecurso() const override { return nCaminhoFormResource(QStringLiteral("TServicoContratoTeste")); }
};

// A contracts registration whose writes fail.
class TServicoContratoFalhaTeste : public TServicoContratoTeste {
public:
    // Throws before the contract row is written, so a save that carries a change into a contract
    // fails partway. The test then checks that the client's own row was not stored either.
    void nDataSetProviderBeforeUpdateRecord(TnDataSetProvider&, TnDeltaRecord&, TnUpdateKind, bool&) override
    {
        throw EnException(QStringLiteral("Contrato recusado"));
    }
};

// Offices 1 to 3 and two clients in SP: 120 has a closing date and note, 121 has neither. The
// module under test is open when a test begins; tests queue the answers to its questions through
// Dlg().
class PessoaFinClienteTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        for (int e : {1, 2, 3})
            Inserir("ESCRITORIO", {{"CODIGOESCRIT", e}, {"NOMEESCRIT", QStringLiteral("Escritório %1").arg(e)}});
        Inserir("CLIENTE", {{"CODIGOCLIENTE", 120}, {"RAZAOSOCIALCLIENTE", "Cliente 120"}, {"SIGLAESTADO", "SP"},
                            {"DATABAIXACLIENTE", QDate(2024, 5, 31)}, {"OBSERVBAIXACLIENTE", "Encerrou"}});
        Inserir("CLIENTE", {{"CODIGOCLIENTE", 121}, {"RAZAOSOCIALCLIENTE", "Cliente 121"}, {"SIGLAESTADO", "SP"}});
        m_dm = CriarDMNovoComo<TTarvoDMPessoaFinCliente>("TTarvoDMPessoaFinCliente");
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests use
        // m_dm without checking it.
        ASSERT_NE(m_dm, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dm);
        m_dm->Abrir();
    }
    void TearDown() override
    {
        // The modules are gone before the base class tears the database down: first the one under
        // test, then the others still alive.
        m_guarda.reset();
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
    // A new client's financial data with every required column.
    void Nova(int cliente, const QVariantMap& extra = {})
    {
        // Leaves the new record unposted, so a test can change or clear columns before its own
        // Post.
        m_dm->nClientDataSet->Append();
        m_dm->Campo("CODIGOPESSOAFIN")->SetValue(cliente);
        const QVariantMap v{{"IRRF", "1"}, {"PIS", "1"}, {"COFINS", "0"}, {"CSLL", "1"}, {"INSS", "0"},
                            {"HONORARIOBALANCO", "1"}, {"CODIGOCAIXACONTA", 4}, {"DIAVCTO", 10},
                            {"VENCIMENTOFIXOVAR", 2}, {"VCTOSABDOMFER", 1}, {"LOCALPRESTACAOSERVICO", "C"}};
        // The map is walked in key order, not in the order written above. The extras come after
        // the defaults and replace them: {"DIAVCTO", 31} overrides the 10.
        for (auto it = v.begin(); it != v.end(); ++it) m_dm->Campo(it.key())->SetValue(it.value());
        for (auto it = extra.begin(); it != extra.end(); ++it) m_dm->Campo(it.key())->SetValue(it.value());
    }
    // A stored contract of the client in an office.
    static void Contrato(int escrit, int cliente)
    {
        // The values differ on purpose of contrast from those of Nova: PIS 0 against 1, cash
        // account 9 against 4, due day 5 against 10. A column carried over by mistake is then
        // visible.
        InserirLinha("SERVICOCONTRATO", {{"CODIGOESCRIT", escrit}, {"CODIGOCLIENTE", cliente}, {"IRRF", "1"},
                                         {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"}, {"INSS", "0"},
                                         {"HONORARIOBALANCO", "0"}, {"CODIGOCAIXACONTA", 9}, {"DIAVCTO", 5},
                                         {"VENCIMENTOFIXOVAR", 1}, {"VCTOSABDOMFER", 1},
                                         {"LOCALPRESTACAOSERVICO", "E"}});
    }
    // A column name cannot be a bound parameter, so it is put into the text, while the office and
    // the client are bound.
    static QVariant Col(int escrit, int cliente, const char* coluna)
    {
        return Valor(QStringLiteral("select %1 from SERVICOCONTRATO where CODIGOESCRIT = ? and CODIGOCLIENTE = ?")
                         .arg(QString::fromLatin1(coluna)),
                     {escrit, cliente});
    }
    QString ErroAoPostar()
    {
        // Returns the message of the refusal, or an empty text when the record was posted. After a
        // refusal the record stays in edit, and the tests correct it and post again.
        try {
            m_dm->nClientDataSet->Post();
        } catch (const EnException& e) {
            return e.Message();
        }
        return QString();
    }

    TTarvoDMPessoaFinCliente* m_dm = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

TEST_F(PessoaFinClienteTeste, NovoClienteGeraContratoNosEscritoriosEscolhidos)
{
    // Answers are queued before the questions appear and are used in order: first the yes or no,
    // then the text with the offices. "1-3;7" is a range and a single code, giving 1, 2, 3 and 7.
    Dlg().Responder(0);                 // "Sim"
    Dlg().ResponderTexto("1-3;7");      // office 2 is taken too; 7 does not exist
    Nova(120);
    m_dm->nClientDataSet->Post();
    m_dm->Gravar();
    // One question for the contract and one for the offices; the unknown office 7 raises no third.
    ASSERT_EQ(Dlg().Perguntas.size(), 2);
    EXPECT_EQ(Dlg().Perguntas.at(0), QStringLiteral("Deseja gerar o contrato do cliente?"));
    EXPECT_EQ(Contar("PESSOAFINCLIENTE"), 1);
    // One contract for each existing office in the answer. Office 7 is dropped without stopping
    // the others.
    EXPECT_EQ(Contar("SERVICOCONTRATO", "CODIGOCLIENTE = ?", {120}), 3);
    EXPECT_EQ(Contar("SERVICOCONTRATO", "CODIGOESCRIT = ?", {7}), 0);
    for (int escrit : {1, 2, 3}) {
        SCOPED_TRACE(escrit);
        // The values down to the place of service come from the financial data that Nova filled
        // in, as in cash account 4 and due day 10. The closing date and note come from the
        // client's own row in CLIENTE.
        EXPECT_EQ(Col(escrit, 120, "IRRF").toString(), "1");
        EXPECT_EQ(Col(escrit, 120, "COFINS").toString(), "0");
        EXPECT_EQ(Col(escrit, 120, "HONORARIOBALANCO").toString(), "1");
        EXPECT_EQ(Col(escrit, 120, "CODIGOCAIXACONTA").toInt(), 4);
        EXPECT_EQ(Col(escrit, 120, "DIAVCTO").toInt(), 10);
        EXPECT_EQ(Col(escrit, 120, "VENCIMENTOFIXOVAR").toInt(), 2);
        EXPECT_EQ(Col(escrit, 120, "LOCALPRESTACAOSERVICO").toString(), "C");
        EXPECT_EQ(Col(escrit, 120, "DATABAIXACLIENTE").toDate(), QDate(2024, 5, 31));
        EXPECT_EQ(Col(escrit, 120, "OBSERVBAIXACLIENTE").toString(), "Encerrou");
        // The client's data carries no value for these three flags, so the contract must hold null
        // and not "0".
        for (const char* c : {"CONSIDLIMPIS", "CONSIDLIMCOFINS", "CONSIDLIMCSLL"}) EXPECT_TRUE(Col(escrit, 120, c).isNull()) << c;
    }
}

TEST_F(PessoaFinClienteTeste, ClienteSemDiaNemBaixaGeraContratoComNulos)
{
    Dlg().Responder(0);
    Dlg().ResponderTexto("3");
    Nova(121);
    // Removes the 10 that Nova put there. Client 121 has no closing date or note either, so three
    // contract columns have no source value.
    m_dm->Campo("DIAVCTO")->Clear();
    m_dm->nClientDataSet->Post();
    m_dm->Gravar();
    EXPECT_EQ(Contar("SERVICOCONTRATO", "CODIGOCLIENTE = ?", {121}), 1);
    // Checked with isNull, because a null read with toInt would give 0 and hide the difference.
    EXPECT_TRUE(Col(3, 121, "DIAVCTO").isNull());
    EXPECT_TRUE(Col(3, 121, "DATABAIXACLIENTE").isNull());
    EXPECT_TRUE(Col(3, 121, "OBSERVBAIXACLIENTE").isNull());
}

TEST_F(PessoaFinClienteTeste, NaoOuNenhumEscritorioGravaSemContrato)
{
    // The refusal ends the dialogue: the offices are not asked for, hence one question in total.
    Dlg().Responder(1);                 // "Não"
    Nova(120);
    m_dm->nClientDataSet->Post();
    m_dm->Gravar();
    EXPECT_EQ(Dlg().Perguntas.size(), 1);

    Dlg().Responder(0);
    // Offices 8 and 9 lie outside the stored 1 to 3, so no code is left and the notice follows,
    // which takes the third answer.
    Dlg().ResponderTexto("8-9");        // no such office
    Dlg().Responder(0);                 // "Ok"
    Nova(121);
    m_dm->nClientDataSet->Post();
    m_dm->Gravar();
    // The list of questions keeps growing through the test: one for client 120 and three for
    // client 121. Index 3 is therefore the notice.
    ASSERT_EQ(Dlg().Perguntas.size(), 4);
    EXPECT_EQ(Dlg().Perguntas.at(3),
              QStringLiteral("Não há escritórios válidos selecionados. O(s) contrato(s) não será(ão) gerado(s)."));
    // Both clients are stored even though neither has a contract.
    EXPECT_EQ(Contar("PESSOAFINCLIENTE"), 2);
    EXPECT_EQ(Contar("SERVICOCONTRATO"), 0);
}

TEST_F(PessoaFinClienteTeste, ModoCRMGeraNoEscritorioDoCRMSemPerguntar)
{
    // No answer is queued here, since this mode must take the office from SetEscritorioCRM without
    // asking.
    m_dm->SetModoCRM(true);
    m_dm->SetEscritorioCRM(2);
    Nova(120);
    m_dm->nClientDataSet->Post();
    m_dm->Gravar();
    EXPECT_TRUE(Dlg().Perguntas.isEmpty());
    EXPECT_EQ(Contar("SERVICOCONTRATO", "CODIGOCLIENTE = ? and CODIGOESCRIT = ?", {120, 2}), 1);
    // The total is 1 as well, so offices 1 and 3 got nothing.
    EXPECT_EQ(Contar("SERVICOCONTRATO"), 1);
}

TEST_F(PessoaFinClienteTeste, AlteracaoLevadaSoAosContratosDoClienteESoNaColunaAlterada)
{
    nRegisterClass(QStringLiteral("TTarvoDMServicoContrato"), [] { return static_cast<TnDataModule*>(new TServicoContratoTeste()); });
    // Done in a destructor so that it also runs when an ASSERT leaves the test early. The modules
    // are destroyed before the class that creates them is unregistered.
    struct Desregistrar { ~Desregistrar() { DestruirTodosDM(); nUnRegisterClass(QStringLiteral("TTarvoDMServicoContrato")); } } d;
    // Client 120 has contracts in three offices; the one of client 121 is the control that must
    // not change.
    for (int e : {1, 2, 3}) Contrato(e, 120);
    Contrato(1, 121);
    // The answer is no, so saving the new client adds no contract to those stored above.
    Dlg().Responder(1);
    Nova(120);
    m_dm->nClientDataSet->Post();
    m_dm->Gravar();

    ASSERT_TRUE(m_dm->nClientDataSet->Locate("CODIGOPESSOAFIN", {120}));
    m_dm->nClientDataSet->Edit();
    // The client's IRRF goes from 1 to 0, and nothing else changes in this save.
    m_dm->Campo("IRRF")->SetValue("0");
    m_dm->nClientDataSet->Post();
    m_dm->Gravar();
    for (int e : {1, 2, 3}) {
        SCOPED_TRACE(e);
        // The three contracts held "1" and follow the client. PIS stays 0 here although the client
        // has 1, which shows that the changed column is carried and not the whole record.
        EXPECT_EQ(Col(e, 120, "IRRF").toString(), "0");
        // The client's other values differ from the contract's and stay out.
        EXPECT_EQ(Col(e, 120, "PIS").toString(), "0");
        EXPECT_EQ(Col(e, 120, "CODIGOCAIXACONTA").toInt(), 9);
        EXPECT_EQ(Col(e, 120, "DIAVCTO").toInt(), 5);
    }
    EXPECT_EQ(Col(1, 121, "IRRF").toString(), "1");

    // Two columns at once, the due day among them.
    m_dm->nClientDataSet->Edit();
    // The due day goes from 10 to 20 on the client and from 5 to 20 on the contract: the new value
    // is copied, whatever the contract had before.
    m_dm->Campo("DIAVCTO")->SetValue(20);
    m_dm->Campo("LOCALPRESTACAOSERVICO")->SetValue("E");
    m_dm->nClientDataSet->Post();
    m_dm->Gravar();
    EXPECT_EQ(Col(2, 120, "DIAVCTO").toInt(), 20);
    EXPECT_EQ(Col(2, 120, "LOCALPRESTACAOSERVICO").toString(), "E");
    // Comes from the earlier save; the second one must not disturb it.
    EXPECT_EQ(Col(2, 120, "IRRF").toString(), "0");
    EXPECT_EQ(Col(1, 121, "DIAVCTO").toInt(), 5);
}

TEST_F(PessoaFinClienteTeste, FalhaNoContratoNaoGravaOCliente)
{
    // The client's row is stored directly, so the later save is a change and not a first record.
    // That leads to the contracts being updated and not to the question about creating them.
    Inserir("PESSOAFINCLIENTE", {{"CODIGOPESSOAFIN", 120}, {"PRODUTRURAL", "0"}, {"IRRF", "1"}, {"PIS", "1"},
                                 {"COFINS", "0"}, {"CSLL", "1"}, {"INSS", "0"}, {"HONORARIOBALANCO", "1"},
                                 {"CODIGOCAIXACONTA", 4}, {"VENCIMENTOFIXOVAR", 2}, {"VCTOSABDOMFER", 1}});
    Contrato(1, 120);
    Contrato(2, 120);
    nRegisterClass(QStringLiteral("TTarvoDMServicoContrato"), [] { return static_cast<TnDataModule*>(new TServicoContratoFalhaTeste()); });
    struct Desregistrar { ~Desregistrar() { DestruirTodosDM(); nUnRegisterClass(QStringLiteral("TTarvoDMServicoContrato")); } } d;
    // The data set was opened in SetUp, before the row above existed, so it is closed and opened
    // again to load it.
    m_dm->Fechar();
    m_dm->Abrir();
    ASSERT_TRUE(m_dm->nClientDataSet->Locate("CODIGOPESSOAFIN", {120}));
    m_dm->nClientDataSet->Edit();
    m_dm->Campo("IRRF")->SetValue("0");
    m_dm->nClientDataSet->Post();
    // The contract's exception must leave Gravar with its own text, so the user sees why the save
    // failed.
    EXPECT_EQ(MensagemDe([&] { m_dm->Gravar(); }), "Contrato recusado");
    // Read from the database: the client still has "1", as do both contracts, so no part of the
    // change was kept.
    EXPECT_EQ(Valor("select IRRF from PESSOAFINCLIENTE where CODIGOPESSOAFIN = ?", {120}).toString(), "1");
    EXPECT_EQ(Col(1, 120, "IRRF").toString(), "1");
    EXPECT_EQ(Col(2, 120, "IRRF").toString(), "1");
    // The client's change is still pending for another attempt.
    EXPECT_TRUE(m_dm->HouveAlteracoes());
}

TEST_F(PessoaFinClienteTeste, DiaDeVencimento)
{
    struct Caso { int dia; bool aceito; };
    // The values sit on both sides of the limits: 31 is accepted and 32 refused, 97 refused and 98
    // accepted, with 99 accepted too.
    const Caso casos[] = {{31, true}, {98, true}, {99, true}, {32, false}, {97, false}};
    int cliente = 200;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.dia);
        Inserir("CLIENTE", {{"CODIGOCLIENTE", cliente}, {"RAZAOSOCIALCLIENTE", "C"}});
        // The contract question comes up when the record is accepted. An answer queued for a
        // refused day would stay in the queue and be used by the next case.
        if (c.aceito) Dlg().Responder(1);
        // Each case takes a new client code, starting at 200, so that the records do not share a
        // key.
        Nova(cliente++, {{"DIAVCTO", c.dia}});
        try {
            m_dm->nClientDataSet->Post();
            // Reached when Post did not throw, so the day must be one of the accepted ones; the
            // handler below checks the opposite.
            EXPECT_TRUE(c.aceito);
        } catch (const EnField& e) {
            EXPECT_FALSE(c.aceito);
            EXPECT_EQ(e.FieldName(), "DIAVCTO");
            EXPECT_EQ(e.Message(), TarvoSServicoContratoDiaVcto);
            // The refused record is still being inserted and has to be dropped before the next
            // Nova.
            m_dm->nClientDataSet->Cancel();
        }
    }
}

TEST_F(PessoaFinClienteTeste, InscricaoEstadualPeloEstadoDoCliente)
{
    // Client 120 lives in SP by its own address; client 121 has a default
    // address in MG, which comes first.
    InserirLinha("ENDERECO", {{"CODIGOENDERECO", 1}, {"SIGLAESTADO", "MG"}});
    // Makes the MG address the default of client 121, whose own row says SP. The two states
    // disagree so that the test can tell which one is used.
    InserirLinha("PESSOAENDERECO", {{"CODIGOPESSOAFIN", 121}, {"CODIGOENDERECO", 1}, {"PADRAO", "1"}});

    Nova(120, {{"INSCRESTAD", "110.042.490.115"}});
    try {
        m_dm->nClientDataSet->Post();
        FAIL() << "aceitou a inscrição";
    } catch (const EnField& e) {
        EXPECT_EQ(e.FieldName(), "INSCRESTAD");
        EXPECT_EQ(e.Message(), RavlaSInscrEstadualInvalidaSintegra);
    }
    // Leaving the editor checks the typed text too.
    EXPECT_EQ(MensagemDe([&] { m_dm->SairCampo(*m_dm->Campo("INSCRESTAD")); }), RavlaSInscrEstadualInvalidaSintegra);
    // Given without dots: the same record is corrected and goes on to be posted.
    m_dm->Campo("INSCRESTAD")->SetValue("110042490114");
    // This text is what MensagemDe returns when nothing was thrown, so it means the number was
    // accepted.
    EXPECT_EQ(MensagemDe([&] { m_dm->SairCampo(*m_dm->Campo("INSCRESTAD")); }), "<nada foi lançado>");
    Dlg().Responder(1);
    m_dm->nClientDataSet->Post();
    // Stored laid out on the state's mask.
    EXPECT_EQ(m_dm->Campo("INSCRESTAD")->AsString(), "110.042.490.114");

    // The number that was good for client 120 in SP is refused for client 121, which shows that
    // the state comes from the default address.
    Nova(121, {{"INSCRESTAD", "110.042.490.114"}});
    EXPECT_EQ(ErroAoPostar(), RavlaSInscrEstadualInvalidaSintegra);
    // Thirteen digits that are valid for MG; the post lays them out as 062.307.904/0081.
    m_dm->Campo("INSCRESTAD")->SetValue("0623079040081");
    Dlg().Responder(1);
    EXPECT_EQ(ErroAoPostar(), QString());
    EXPECT_EQ(m_dm->Campo("INSCRESTAD")->AsString(), "062.307.904/0081");
    m_dm->Gravar();
    // The database holds the laid out text too, not the bare digits.
    EXPECT_EQ(Valor("select INSCRESTAD from PESSOAFINCLIENTE where CODIGOPESSOAFIN = ?", {121}).toString(), "062.307.904/0081");

    // The import skips the check.
    m_dm->SetImportacao(true);
    // Client 122 is in SP, where "123" would not pass the check made for client 120.
    Inserir("CLIENTE", {{"CODIGOCLIENTE", 122}, {"RAZAOSOCIALCLIENTE", "C"}, {"SIGLAESTADO", "SP"}});
    Dlg().Responder(1);
    Nova(122, {{"INSCRESTAD", "123"}});
    EXPECT_EQ(ErroAoPostar(), QString());
}

TEST_F(PessoaFinClienteTeste, ProdutorRuralExigeInscricaoDeProdutor)
{
    Nova(120);
    // A new record starts as not a rural producer, although Nova does not set the column.
    EXPECT_EQ(m_dm->Campo("PRODUTRURAL")->AsString(), "0");
    EXPECT_FALSE(m_dm->Campo("INSCRPROD")->Required);
    EXPECT_FALSE(m_dm->Campo("INSCRPROD")->Enabled());
    // The producer registration becomes required and enabled as soon as the value is set, before
    // any Post. Going back to "0" undoes both.
    m_dm->Campo("PRODUTRURAL")->SetValue("1");
    EXPECT_TRUE(m_dm->Campo("INSCRPROD")->Required);
    EXPECT_TRUE(m_dm->Campo("INSCRPROD")->Enabled());
    // INSCRPROD is required and still empty, so the post is refused. No answer is queued yet
    // because the contract question is not reached.
    EXPECT_NE(ErroAoPostar(), QString());
    m_dm->Campo("PRODUTRURAL")->SetValue("0");
    EXPECT_FALSE(m_dm->Campo("INSCRPROD")->Required);
    EXPECT_FALSE(m_dm->Campo("INSCRPROD")->Enabled());
    Dlg().Responder(1);
    EXPECT_EQ(ErroAoPostar(), QString());
}

TEST_F(PessoaFinClienteTeste, MudarProdutorRuralFormataPelaMascaraDoEstadoDoEndereco)
{
    // The mask comes from the state table of the client's default address.
    Inserir("ESTADO", {{"SIGLAESTADO", "MG"}, {"NOMEESTADO", "Minas Gerais"}, {"MASCINSCRESTAD", "999.999.999/9999"}});
    InserirLinha("ENDERECO", {{"CODIGOENDERECO", 1}, {"SIGLAESTADO", "MG"}});
    InserirLinha("PESSOAENDERECO", {{"CODIGOPESSOAFIN", 121}, {"CODIGOENDERECO", 1}, {"PADRAO", "1"}});
    Nova(121);
    m_dm->Campo("INSCRESTAD")->SetValue("0623079040081");
    // The change of this field triggers the formatting: 0623079040081 becomes 062.307.904/0081
    // through the mask of MG, before the record is posted.
    m_dm->Campo("PRODUTRURAL")->SetValue("1");
    EXPECT_EQ(m_dm->Campo("INSCRESTAD")->AsString(), "062.307.904/0081");
    EXPECT_TRUE(m_dm->Campo("INSCRPROD")->Required);
    // Without a mask for the address's state the text keeps its digits.
    m_dm->nClientDataSet->Cancel();
    Nova(120);
    m_dm->Campo("INSCRESTAD")->SetValue("110.042.490.114");
    m_dm->Campo("PRODUTRURAL")->SetValue("1");
    EXPECT_EQ(m_dm->Campo("INSCRESTAD")->AsString(), "110042490114");
}

TEST_F(PessoaFinClienteTeste, ValoresAutomaticosECategoria)
{
    // The invalid QVariant replaces the "C" of Nova and leaves the place of service empty, to see
    // what the save fills in. Category 0 is there to be refused.
    Nova(120, {{"LOCALPRESTACAOSERVICO", QVariant()}, {"CODIGOCATEGEMPRESACLIENTE", 0}});
    try {
        m_dm->nClientDataSet->Post();
        FAIL() << "aceitou a categoria 0";
    } catch (const EnField& e) {
        EXPECT_EQ(e.FieldName(), "CODIGOCATEGEMPRESACLIENTE");
        EXPECT_EQ(e.Message(), "Categoria selecionada é inválida!");
    }
    // The record survived the refusal, so changing the category to 3 is enough to post it.
    m_dm->Campo("CODIGOCATEGEMPRESACLIENTE")->SetValue(3);
    Dlg().Responder(1);
    m_dm->nClientDataSet->Post();
    m_dm->Gravar();
    // The empty place of service was stored as "E", and the situation, which the test does not
    // set, as "0" below. One row exists, so the queries need no condition.
    EXPECT_EQ(Valor("select LOCALPRESTACAOSERVICO from PESSOAFINCLIENTE").toString(), "E");
    EXPECT_EQ(Valor("select SITUACAOCLIENTE from PESSOAFINCLIENTE").toString(), "0");
    EXPECT_EQ(Valor("select CODIGOCATEGEMPRESACLIENTE from PESSOAFINCLIENTE").toInt(), 3);
}

TEST_F(PessoaFinClienteTeste, FormulariosEDetalhes)
{
    // The client's segments grid is made only when its registration is loaded.
    TnFormRegistroTeste form;
    m_dm->DepoisConfigurar(&form);
    // The segments class is not registered at this point, so the form is not asked for a detail
    // grid.
    EXPECT_TRUE(form.Detalhes.isEmpty());
    nRegisterClass(QStringLiteral("TTarvoDMPessoaFinClienteSegmento"), [] { return static_cast<TnDataModule*>(new TServicoContratoTeste()); });
    TnFormRegistroTeste form2;
    m_dm->DepoisConfigurar(&form2);
    nUnRegisterClass(QStringLiteral("TTarvoDMPessoaFinClienteSegmento"));
    // The class of the detail, then the field that links it to the client.
    EXPECT_EQ(form2.Detalhes, QStringList{QStringLiteral("TTarvoDMPessoaFinClienteSegmento|CodigoPessoaFin")});
    // Without a master the client code is shown.
    m_dm->ConfigurarCampo(nullptr);
    EXPECT_TRUE(m_dm->Campo("CODIGOPESSOAFIN")->Visible);

    auto* dc = CriarDMNovoComo<TTarvoDCCliente>("TTarvoDCCliente");
    ASSERT_NE(dc, nullptr);
    TnDMGuard g(dc);
    dc->Abrir();
    EXPECT_TRUE(dc->Campo("INSCRFEDERAL")->Definicao.Dicionario.isEmpty());
    EXPECT_TRUE(dc->nClientDataSet->Locate("CODIGOCLIENTE", {121}));
    EXPECT_EQ(dc->Campo("RAZAOSOCIALCLIENTE")->AsString(), "Cliente 121");
    EXPECT_EQ(dc->PegarTipoObjeto(), 2);
    EXPECT_EQ(m_dm->PegarTipoObjeto(), 1);

    // The financial data view shows the limit flags beside their taxes.
    Dlg().Responder(1);
    Nova(120);
    m_dm->nClientDataSet->Post();
    m_dm->Gravar();
    // Nova does not fill this flag, so it is written straight to the table before the view is
    // opened.
    ExecutarOutroDesktop("update PESSOAFINCLIENTE set CONSIDLIMPIS = '1' where CODIGOPESSOAFIN = 120");
    auto* dcf = CriarDMNovoComo<TnDMClientDataSet>("TTarvoDCPessoaFinCliente");
    ASSERT_NE(dcf, nullptr);
    TnDMGuard gf(dcf);
    dcf->Abrir();
    EXPECT_TRUE(dcf->Campo("CODIGOPESSOAFIN")->Visible);
    EXPECT_EQ(dcf->Campo("CONSIDLIMPIS")->AsString(), "1");
    // Compared with the position of PIS and not with a fixed number, so other columns may be added
    // without breaking the check.
    EXPECT_EQ(dcf->Campo("CONSIDLIMPIS")->Index(), dcf->Campo("PIS")->Index() + 1);
}

TEST_F(PessoaFinClienteTeste, DadosDoEstabelecimentoDoClienteDoCadastroMestre)
{
    // Leads from client 120 to establishment 2 of company 1. Its ESTAB row below is the source of
    // the web page, the start date and the state registration that the new record receives.
    Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 120}, {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}});
    Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 2}, {"NOMEESTAB", "Estab"}, {"PAGINAINTERNET", "www.c120.com.br"},
                      {"DATAINICIOATIV", QDate(2010, 2, 3)}, {"INSCRESTAD", "110042490114"}});
    auto* clientes = CriarDMNovoComo<TTarvoDCCliente>("TTarvoDCCliente");
    ASSERT_NE(clientes, nullptr);
    TnDMGuard g(clientes);
    clientes->Abrir();
    // The new record takes its client from the master's current row, so the master must be on
    // client 120 before Append.
    ASSERT_TRUE(clientes->nClientDataSet->Locate("CODIGOCLIENTE", {120}));
    m_dm->nClientDataSet->SetMasterSource(clientes->nClientDataSet, "CODIGOCLIENTE", "CODIGOPESSOAFIN");
    TnFormRegistroTeste form;
    // The form is a local variable while m_dm lives until TearDown, so the test detaches it again
    // at its end.
    m_dm->nSetForm(&form);

    m_dm->nClientDataSet->Append();
    EXPECT_EQ(m_dm->Campo("CODIGOPESSOAFIN")->AsInteger(), 120);
    EXPECT_EQ(m_dm->Campo("PAGINAINTERNETCLIENTE")->AsString(), "www.c120.com.br");
    EXPECT_EQ(m_dm->Campo("DATAINICIOATIVCLIENTE")->AsDate(), QDate(2010, 2, 3));
    EXPECT_EQ(m_dm->Campo("PRODUTRURAL")->AsString(), "0");
    m_dm->ConfigurarCampo(nullptr);
    // Under its master the client code is hidden and a second record refused.
    EXPECT_FALSE(m_dm->Campo("CODIGOPESSOAFIN")->Visible);
    // The default of true makes the check fail if the form was never told about the insert action;
    // it must have been disabled explicitly.
    EXPECT_FALSE(form.Acoes.value(int(nActFInserir), true));
    // Nova is not used here because it would append a record and set the client code itself, and
    // here the code must come from the master.
    for (const char* c : {"IRRF", "PIS", "COFINS", "CSLL", "INSS", "HONORARIOBALANCO"}) m_dm->Campo(c)->SetValue("0");
    for (const char* c : {"CODIGOCAIXACONTA", "VENCIMENTOFIXOVAR", "VCTOSABDOMFER"}) m_dm->Campo(c)->SetValue(1);
    Dlg().Responder(1);
    m_dm->nClientDataSet->Post();
    // The test never typed this number: it came as bare digits from the establishment and was laid
    // out by the post.
    EXPECT_EQ(m_dm->Campo("INSCRESTAD")->AsString(), "110.042.490.114");
    m_dm->nSetForm(nullptr);
}

// The menu entries depend on the set of modules passed in, so one module object is asked several
// times with a fresh action list.
TEST_F(PessoaFinClienteTeste, EntradasDeMenuPorModulo)
{
    auto* dc = CriarDMNovoComo<TTarvoDCCliente>("TTarvoDCCliente");
    ASSERT_NE(dc, nullptr);
    TnDMGuard g(dc);
    struct Caso { QSet<int> modulos; const char* categoria; int ordem; bool criaMenu; };
    // Three modules share the path under Financeiro with order 30. The last case differs from the
    // others in that its menu is created when missing, as criaMenu says.
    const Caso casos[] = {
        {{nmTarvo}, "01 Cadastros\\00 Consultas", 13, false},
        {{nmKudra}, "01 Cadastros\\00 Consultas\\10 Financeiro", 30, false},
        {{nmTrusk}, "01 Cadastros\\00 Consultas\\10 Financeiro", 30, false},
        {{nmBrelo}, "01 Cadastros\\00 Consultas\\10 Financeiro", 30, false},
        {{nmPirel}, "04 Consultas", 5, true},
    };
    for (const Caso& c : casos) {
        TnActionList lista;
        dc->GerarPrincAction(lista, {}, c.modulos);
        // Asserted because front() on an empty list is undefined.
        ASSERT_EQ(lista.Count(), 1) << c.categoria;
        const TnAction* a = lista.Actions().front().get();
        EXPECT_EQ(a->Name, "actTTarvoDCCliente");
        EXPECT_EQ(a->Caption, "Clientes");
        EXPECT_EQ(a->Category, QString::fromUtf8(c.categoria));
        EXPECT_EQ(a->Index, c.ordem);
        EXPECT_EQ(a->CriarMenu, c.criaMenu);
    }
    TnActionList nenhuma;
    // For nmRavla this class offers nothing; the entry comes from the registration under another
    // class name, tested next.
    dc->GerarPrincAction(nenhuma, {}, {nmRavla});
    EXPECT_EQ(nenhuma.Count(), 0);

    // Registered under a name of its own but still a TTarvoDCCliente, as the cast requires.
    auto* brelo = CriarDMNovoComo<TTarvoDCCliente>("TTarvoDCClienteBrelo");
    ASSERT_NE(brelo, nullptr);
    TnDMGuard gb(brelo);
    TnActionList lista;
    brelo->GerarPrincAction(lista, {}, {nmRavla});
    ASSERT_EQ(lista.Count(), 1);
    EXPECT_EQ(lista.Actions().front()->Category, "01 Cadastros\\00 Consultas");
    EXPECT_FALSE(lista.Actions().front()->ControlaDireito());
    // The client financial data hangs on no menu path of its own.
    TnActionList fin;
    // There is still one action, but with an empty category, so it has no place in the menu tree.
    m_dm->GerarPrincAction(fin, {}, {nmDovra});
    ASSERT_EQ(fin.Count(), 1);
    EXPECT_TRUE(fin.Actions().front()->Category.isEmpty());
    EXPECT_FALSE(fin.Actions().front()->CriarMenu);
}

} // namespace

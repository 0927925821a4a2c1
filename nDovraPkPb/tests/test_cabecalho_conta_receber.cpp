// The receivable header: its instalments stored with it from the plan (an
// unconfirmed plan stores nothing), the plan's checks in order, the header
// checks, the enabling rules, the instalments following the account, and the
// deletion refused while a receipt exists.
#include "ApoioTesteCabecalhoContaReceber.h"

namespace {

// Exercises the receivable header's data module from insertion to deletion, without its form. Novo
// opens a new header with valid values, overridden by those passed in, and leaves it in insert
// state. Post runs the header checks and the instalment plan, and Gravar sends header and
// instalments to the database. The tests then read the tables directly, or look at which fields
// are enabled. A refused header stays in edit, so it is cancelled before the next one starts.
TEST_F(TesteCabecalhoContaReceber, NovoCabecalhoGravaAsParcelasDoPlano)
{
    Novo();
    m_cabRec->nClientDataSet->Post();
    m_cabRec->Gravar();
    // Each row starts with the instalment, its due date and value, and ends with the account, 20.
    // The odd cent of 1000.00 falls on the third instalment.
    EXPECT_EQ(ParcelasGravadas().join(" | ").toStdString(),
              "1 31/01/2024 333.33 333.33 1 20 | 2 29/02/2024 333.33 333.33 1 20 | 3 31/03/2024 333.34 333.34 1 20");
    EXPECT_EQ(Valor("select PARCELASCAB from DOVRACONTARECEBERCAB where CODIGORECEBERCAB = 10").toInt(), 3);
    EXPECT_EQ(Valor("select ORIGEMREC from DOVRACONTARECEBERCAB where CODIGORECEBERCAB = 10").toInt(), 1);

    // Locked plan once stored; a new account goes to every instalment,
    // settled ones included.
    m_cabRec->ConfigurarCampo(nullptr);
    for (const char* campo : {"PARCELASCAB", "VALORRECCAB", "DATAVENCTORECCAB", "CODIGOPESSOAFIN", "DATALANCAMENTORECCAB"})
        EXPECT_FALSE(m_cabRec->Campo(campo)->Enabled()) << campo;
    // The status is changed behind the module's back, so that one instalment is already settled
    // when the account changes.
    ExecutarSQLDireto("update DOVRACONTARECEBER set SITUACAOREC = 3 where PARCELAREC = 1");
    m_cabRec->nClientDataSet->Edit();
    m_cabRec->Campo("CODIGOCONTA")->SetAsInteger(21);
    m_cabRec->nClientDataSet->Post();
    m_cabRec->Gravar();
    // All three rows carry account 21, and the next count shows that they were updated in place
    // and not added again.
    EXPECT_EQ(Contar("DOVRACONTARECEBER", "CODIGOCONTA = 21"), 3);
    EXPECT_EQ(Contar("DOVRACONTARECEBER"), 3);
}

TEST_F(TesteCabecalhoContaReceber, NovoCabecalhoComecaEmDataFixa)
{
    m_cabRec->nClientDataSet->Append();
    // The null test comes apart from the value, so that a 0 read from an empty field cannot pass
    // for the default.
    EXPECT_FALSE(m_cabRec->Campo("TIPOVENCTOCAB")->IsNull());
    EXPECT_EQ(m_cabRec->Campo("TIPOVENCTOCAB")->AsInteger(), 0);
    EXPECT_EQ(m_cabRec->Campo("ORIGEMREC")->AsInteger(), 1);
    m_cabRec->Cancelar();
}

TEST_F(TesteCabecalhoContaReceber, PlanoNaoConfirmadoNaoGravaNada)
{
    // The hook takes the place of the plan's screen and must be set before Post, which is where
    // the plan is asked for.
    TnDovraDMDovraContaReceberCab::ParcelamentoSemTela = [](TnListaTitulos& l) { l.Confirmado = false; };
    Novo();
    // The refusal comes as EAbort, and the dataset stays in insert state, so the typed header is
    // not lost.
    EXPECT_THROW(m_cabRec->nClientDataSet->Post(), EAbort);
    EXPECT_EQ(m_cabRec->nClientDataSet->State(), TnDataSetState::Insert);
    m_cabRec->Cancelar();
    // Storing after the cancel shows that no header or instalment was left pending.
    m_cabRec->Gravar();
    EXPECT_EQ(Contar("DOVRACONTARECEBERCAB"), 0);
    EXPECT_EQ(Contar("DOVRACONTARECEBER"), 0);
}

TEST_F(TesteCabecalhoContaReceber, ChecagensDoPlanoEDoCabecalho)
{
    // Each case spoils one thing in a valid header and names the field that gets the error. An
    // empty first due date counts as earlier than the issue date, and both date cases point to the
    // issue date field, not to the due date.
    const struct { const char* nome; QVariantMap trocas; const char* campo; QString mensagem; } casos[] = {
        {"vencimento vazio", {{"DATAVENCTORECCAB", QVariant()}}, "DATALANCAMENTORECCAB",
         QStringLiteral("A data do primeiro vencimento não pode ser menor que a data de emissão!")},
        {"vencimento antes", {{"DATAVENCTORECCAB", QDate(2024, 1, 9)}}, "DATALANCAMENTORECCAB",
         QStringLiteral("A data do primeiro vencimento não pode ser menor que a data de emissão!")},
        {"sem parcelas", {{"PARCELASCAB", 0}}, "PARCELASCAB",
         QStringLiteral("Antes de gerar o parcelamento, informe o número de parcelas!")},
        {"sem prazo", {{"TIPOVENCTOCAB", 1}, {"DIASVENCTOCAB", 0}}, "DIASVENCTOCAB",
         QStringLiteral("Antes de gerar o parcelamento, informe o prazo entre as parcelas!")},
        {"sem valor", {{"VALORRECCAB", QVariant::fromValue(D("0.00"))}}, "VALORRECCAB",
         QStringLiteral("Antes de gerar o parcelamento, informe o valor do título!")},
    };
    for (const auto& c : casos) {
        Novo(c.trocas);
        try {
            // The plan is called directly, since Post would stop at the header's own checks and
            // give other messages.
            m_cabRec->Parcelamento();
            ADD_FAILURE() << c.nome;
        } catch (const EnField& e) {
            // The name is compared in upper case, so the spelling of the field name does not
            // matter.
            EXPECT_EQ(e.FieldName().toUpper(), QString::fromLatin1(c.campo)) << c.nome;
            EXPECT_EQ(e.Message(), c.mensagem) << c.nome;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.nome << ": " << e.what();
        }
        // Runs after a failed case too, so the next Novo does not meet a header still in insert.
        m_cabRec->Cancelar();
    }
    // Posting checks the header first.
    const struct { QVariantMap trocas; QString mensagem; } doCabecalho[] = {
        {{{"PARCELASCAB", 0}}, TDovraMensagens::NumeroDeParcelasMaiorQueZero()},
        {{{"TIPOVENCTOCAB", 1}, {"DIASVENCTOCAB", 0}}, TDovraMensagens::PrazoEntreParcelasMaiorQueZero()},
        {{{"VALORRECCAB", QVariant::fromValue(D("-1.00"))}}, TDovraMensagens::ZeroNegativoTitulo()},
        {{{"CODIGOCONTA", 1}}, TDovraMensagens::TipoContaSintetica()},
    };
    for (const auto& c : doCabecalho) {
        Novo(c.trocas);
        // Zero instalments give the header's message here and the plan's message above, which
        // shows which check runs first.
        EXPECT_EQ(MensagemDe([&] { m_cabRec->nClientDataSet->Post(); }), c.mensagem);
        m_cabRec->Cancelar();
    }
    EXPECT_EQ(Contar("DOVRACONTARECEBERCAB"), 0);
}

// The first half changes fields on an unsaved header, the second adds and removes a receipt on the
// stored one.
TEST_F(TesteCabecalhoContaReceber, CamposSeguemTipoDocumentoERecebimentos)
{
    Novo({{"TIPODOCCAB", 1}, {"CODIGOEMPRESACFGBOLETO", 2}});
    m_cabRec->ConfigurarCampo(nullptr);
    EXPECT_TRUE(m_cabRec->Campo("CODIGOEMPRESACFGBOLETO")->Enabled());
    EXPECT_FALSE(m_cabRec->Campo("DESCRTIPODOCCAB")->Enabled());
    EXPECT_FALSE(m_cabRec->Campo("DIASVENCTOCAB")->Enabled());
    // From here on the enabling follows the value as it is set, with no call to ConfigurarCampo in
    // between.
    m_cabRec->Campo("TIPODOCCAB")->SetAsInteger(99);
    EXPECT_TRUE(m_cabRec->Campo("DESCRTIPODOCCAB")->Enabled());
    m_cabRec->Campo("TIPOVENCTOCAB")->SetAsInteger(1);
    EXPECT_TRUE(m_cabRec->Campo("DIASVENCTOCAB")->Enabled());
    // A promissory note takes no boleto configuration.
    m_cabRec->Campo("TIPODOCCAB")->SetAsInteger(3);
    EXPECT_TRUE(m_cabRec->Campo("CODIGOEMPRESACFGBOLETO")->IsNull());
    EXPECT_FALSE(m_cabRec->Campo("CODIGOEMPRESACFGBOLETO")->Enabled());
    // Document and due date type go back to their starting values before the header is posted.
    m_cabRec->Campo("TIPOVENCTOCAB")->SetAsInteger(0);
    m_cabRec->Campo("TIPODOCCAB")->SetAsInteger(1);
    m_cabRec->nClientDataSet->Post();
    m_cabRec->Gravar();

    // A receipt keeps the account and the boleto configuration, and the header.
    Inserir("DOVRACONTARECEBERBAIXA", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 10}, {"CODIGORECEBER", 1}, {"CODIGORECBAIXA", 1},
                                       {"DATALANCAMENTOBAIXA", QDate(2024, 2, 1)}, {"VALORBAIXA", "10.00"}});
    m_cabRec->ConfigurarCampo(nullptr);
    EXPECT_FALSE(m_cabRec->Campo("CODIGOCONTA")->Enabled());
    // With document type 1 this field was enabled before, so it is the receipt that locks it.
    EXPECT_FALSE(m_cabRec->Campo("CODIGOEMPRESACFGBOLETO")->Enabled());
    EXPECT_EQ(MensagemDe([&] { m_cabRec->Excluir(); }), TnListaTitulos::MsgTituloBaixado());
    m_cabRec->Cancelar();
    EXPECT_EQ(Contar("DOVRACONTARECEBER"), 3);

    ExecutarSQLDireto("delete from DOVRACONTARECEBERBAIXA");
    // The receipt was removed outside the module. The dataset is reloaded and placed on header 10
    // of office 1 again, so that Excluir acts on that record.
    m_cabRec->nClientDataSet->Refresh();
    ASSERT_TRUE(m_cabRec->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;CODIGORECEBERCAB"), {1, 10}));
    m_cabRec->Excluir();
    EXPECT_EQ(Contar("DOVRACONTARECEBERCAB"), 0);
    EXPECT_EQ(Contar("DOVRACONTARECEBER"), 0);
}

} // namespace

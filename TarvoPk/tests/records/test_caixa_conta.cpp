// Cash accounts: beneficiary-code proposals and formats per bank, field
// rules, and the checks of the account's chart account.
#include "ApoioTesteCaixaConta.h"

// Each bank pads account 47 with digit 3 to its own width: eight places for bank 1, six for 409
// and 756, seven for 237, 275 and 356, five for 341. Bank 399 also pads the digit, giving
// 00047-03. Banks 33 and 104 propose nothing, so the typed text stays.
TEST_F(CaixaContaTeste, PropostaDoCodigoCedentePorBanco)
{
    struct Caso { int banco; QString esperado; };
    const Caso casos[] = {
        {1, "00000047-3"},   {409, "000047-3"},   {756, "000047-3"},  {341, "00047-3"},
        {237, "0000047-3"},  {275, "0000047-3"},  {356, "0000047-3"}, {399, "00047-03"},
        {33, "typed"},       {104, "typed"},
    };
    for (const Caso& c : casos) {
        Nova(c.banco);
        m_dm->Campo("NUMEROCONTA")->SetValue(47);
        m_dm->Campo("DIGITOCONTA")->SetValue("3");
        m_dm->Campo("CODIGOCEDENTE")->SetValue("typed");
        // Entering the field is what makes the proposal, so the account and digit must be set
        // before this call.
        m_dm->EntrarCampo(*m_dm->Campo("CODIGOCEDENTE"));
        EXPECT_EQ(m_dm->Campo("CODIGOCEDENTE")->AsString(), c.esperado) << "banco " << c.banco;
        // Drops the unsaved record so that the next case starts from a new one.
        m_dm->nClientDataSet->Cancel();
    }
}

TEST_F(CaixaContaTeste, PropostaRecusaContaMaiorQueOFormatoDoBanco)
{
    // An account or digit that does not fit the bank's form is refused with
    // that form, never cut from the left; the field keeps what it held.
    struct Caso { int banco; qint64 conta; const char* digito; QString esperado; QString erro; };
    // An empty text means that no exception was raised.
    const QString ok;
    // The cases sit on the limits: for bank 341, 12345 fills the five places and 123456 is one
    // digit too long. The check digit has a limit too: "10" is refused for bank 1, while bank 399
    // takes the two digits of "12".
    const Caso casos[] = {
        {341, 123456, "7", "typed", "Código do Cedente inválido. Verifique o formato: 00000-0"},
        {341, 12345, "7", "12345-7", ok},
        {1, 123456789, "0", "typed", "Código do Cedente inválido. Verifique o formato: 00000000-0"},
        {1, 12345678, "10", "typed", "Código do Cedente inválido. Verifique o formato: 00000000-0"},
        {399, 47, "12", "00047-12", ok},
        {756, 1234567, "1", "typed", "Código do Cedente inválido. Verifique o formato: 000000-0"},
    };
    for (const Caso& c : casos) {
        Nova(c.banco);
        m_dm->Campo("NUMEROCONTA")->SetValue(c.conta);
        m_dm->Campo("DIGITOCONTA")->SetValue(c.digito);
        m_dm->Campo("CODIGOCEDENTE")->SetValue("typed");
        QString erro;
        try {
            // The handler is called directly, so its EnField reaches this catch and both its
            // message and its field name can be checked.
            m_dm->nClientDataSetCODIGOCEDENTEEnter();
        } catch (const EnField& e) {
            erro = e.Message();
            EXPECT_EQ(e.FieldName(), QStringLiteral("CODIGOCEDENTE"));
        }
        EXPECT_EQ(erro, c.erro) << "banco " << c.banco << " conta " << c.conta;
        EXPECT_EQ(m_dm->Campo("CODIGOCEDENTE")->AsString(), c.esperado) << "banco " << c.banco << " conta " << c.conta;
        m_dm->nClientDataSet->Cancel();
    }
}

// Account 47 and digit 3 would be proposed as 00047-3 for bank 341. Once saved, the record is no
// longer being edited, so entering the field must leave 12345-6 alone.
TEST_F(CaixaContaTeste, PropostaSoEmEdicao)
{
    Nova(341);
    m_dm->Campo("CODIGOCAIXACONTA")->SetValue(5);
    m_dm->Campo("NUMEROCONTA")->SetValue(47);
    m_dm->Campo("DIGITOCONTA")->SetValue("3");
    m_dm->Campo("CODIGOCEDENTE")->SetValue("12345-6");
    m_dm->Gravar();
    m_dm->EntrarCampo(*m_dm->Campo("CODIGOCEDENTE"));
    EXPECT_EQ(m_dm->Campo("CODIGOCEDENTE")->AsString(), QStringLiteral("12345-6"));
}

TEST_F(CaixaContaTeste, FormatoDoCodigoCedente)
{
    const QString ok;
    struct Caso { int banco; QString codigo; QString erro; };
    // Bank 104 takes either 14 characters with dots after the third and twelfth, or a plain code
    // of 6 or 7; a misplaced dot and a wrong length have separate messages. Bank 1 wants eight
    // digits, a hyphen and one digit: "1234567-89" has the right length but the hyphen one place
    // early. Bank 33 takes free text.
    const Caso casos[] = {
        {104, "000.00000000.0", ok},
        {104, "123.45678901.2", ok},
        {104, "123456", ok},
        {104, "1234567", ok},
        {104, "12345678901234", TarvoSCedenteCaixa104},
        {104, "1234.567890123", TarvoSCedenteCaixa104},
        {104, "123.4567890.12", TarvoSCedenteCaixa104},
        {104, "12345678", TarvoSCedenteCaixa104Tamanho},
        {104, "12345", TarvoSCedenteCaixa104Tamanho},
        {1, "12345678-9", ok},
        {1, "1234567890", TarvoSCedenteBB},
        {1, "123456789-", TarvoSCedenteBB},
        {1, "1234567-89", TarvoSCedenteBB},
        {1, "12345678-", TarvoSCedenteBB},
        {33, "qualquer.coisa-1", ok},
    };
    int codigo = 1;
    for (const Caso& c : casos) {
        Nova(c.banco);
        // Accepted cases are really stored, so each needs its own account code; a repeated one
        // would fail for that reason instead of the format.
        m_dm->Campo("CODIGOCAIXACONTA")->SetValue(codigo++);
        m_dm->Campo("CODIGOCEDENTE")->SetValue(c.codigo);
        EXPECT_EQ(ErroAoGravar(), c.erro) << c.banco << " " << c.codigo.toStdString();
        m_dm->nClientDataSet->Cancel();
    }
}

TEST_F(CaixaContaTeste, CaracteresAceitosNoCodigoCedente)
{
    for (QChar c : QStringLiteral("0123456789-.X")) EXPECT_TRUE(m_dm->CodigoCedenteAceita(c)) << c.toLatin1();
    // The X counts only in upper case; the lower-case x is refused along with other letters, the
    // space, the slash and the comma.
    for (QChar c : QStringLiteral("Ax /,")) EXPECT_FALSE(m_dm->CodigoCedenteAceita(c)) << c.toLatin1();

    // On a form the editor is told which characters it accepts.
    TnFormRegistroTeste form(QStringLiteral("FormTarvoDMCaixaConta"));
    m_dm->nSetForm(&form);
    m_dm->DepoisConfigurar(&form);
    EXPECT_EQ(form.Aceitos.value("CODIGOCEDENTE"), QStringLiteral("0123456789-.X"));
    // The form is a local object, so the module must let go of it before the test returns.
    m_dm->nSetForm(nullptr);
}

TEST_F(CaixaContaTeste, CamposHabilitadosPeloBanco)
{
    Nova();
    // Applies the rules once for a record with no bank; from here on, changing CODIGOBANCO is
    // enough to update the fields.
    m_dm->ConfigurarCampo(nullptr);
    for (const char* c : {"NUMEROCONVENIO", "CODIGOCEDENTE", "NUMEROARQREM", "POSTOBENEFICIARIO"})
        EXPECT_FALSE(m_dm->Campo(c)->Enabled()) << c;
    EXPECT_TRUE(m_dm->Campo("NUMEROCONVENIOREMESSA")->Enabled());

    m_dm->Campo("CODIGOBANCO")->SetValue(1);
    for (const char* c : {"NUMEROCONVENIO", "CODIGOCEDENTE", "NUMEROARQREM"}) EXPECT_TRUE(m_dm->Campo(c)->Enabled()) << c;
    EXPECT_FALSE(m_dm->Campo("POSTOBENEFICIARIO")->Enabled());

    // Of the banks tried here, only 748 opens POSTOBENEFICIARIO; bank 1 left it disabled.
    m_dm->Campo("CODIGOBANCO")->SetValue(748);
    EXPECT_TRUE(m_dm->Campo("POSTOBENEFICIARIO")->Enabled());

    // Clearing the bank must disable the fields again, not leave them as the last bank set them.
    m_dm->Campo("CODIGOBANCO")->Clear();
    EXPECT_FALSE(m_dm->Campo("CODIGOCEDENTE")->Enabled());
    EXPECT_FALSE(m_dm->Campo("POSTOBENEFICIARIO")->Enabled());
}

TEST_F(CaixaContaTeste, ContaDoPlanoECodigo)
{
    struct Caso { int codigo; int plano; QString erro; };
    // Account codes run from 1 to 9999: 0 and 10000 are refused, and 9999 is saved. The other rows
    // keep code 1 and vary the chart account, so each error comes from the chart account alone;
    // for 200 and 300 the message also carries the group type, 2 or 3.
    const Caso casos[] = {
        {0, 100, TarvoSCodigoContaInvalido},
        {10000, 100, TarvoSCodigoContaInvalido},
        {1, 200, FormatarTexto(TarvoSTipoGrupoPlanoCaixa, {"2"})},
        {1, 300, FormatarTexto(TarvoSTipoGrupoPlanoCaixa, {"3"})},
        {1, 400, TarvoSGrupoPlanoCaixaInexistente},
        {1, 101, TarvoSPlanoCaixaSintetica},
        {9999, 100, QString()},
    };
    for (const Caso& c : casos) {
        Nova();
        m_dm->Campo("CODIGOCAIXACONTA")->SetValue(c.codigo);
        m_dm->Campo("CODIGOCAIXAPLANO")->SetValue(c.plano);
        EXPECT_EQ(ErroAoGravar(), c.erro) << c.codigo << "/" << c.plano;
        m_dm->nClientDataSet->Cancel();
    }
}

// With accounts 1 and 2 stored, a new record must already propose 3 before anything is typed.
TEST_F(CaixaContaTeste, ProximoCodigoEMenu)
{
    for (int codigo : {1, 2}) {
        Nova();
        m_dm->Campo("CODIGOCAIXACONTA")->SetValue(codigo);
        m_dm->Gravar();
    }
    Nova();
    EXPECT_EQ(m_dm->Campo("CODIGOCAIXACONTA")->AsInteger(), 3);
    m_dm->nClientDataSet->Cancel();

    TnActionList lista;
    m_dm->GerarPrincAction(lista, {}, {nmTarvo});
    // Stops here if the action is missing, since the checks below dereference it.
    ASSERT_EQ(lista.Count(), 1);
    TnAction* a = lista.FindAction("actTTarvoDMCaixaConta");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Category, QStringLiteral("01 Cadastros\\30 Contas Caixa"));
    EXPECT_EQ(a->Caption, QStringLiteral("Contas Caixa"));
    EXPECT_EQ(a->Index, 1);
    EXPECT_EQ(a->ShortCut, QStringLiteral("Shift+Ctrl+B"));
    EXPECT_EQ(a->ImageIndex, 111);
    EXPECT_TRUE(a->CriarMenu);
    EXPECT_TRUE(a->ControlaDireito());

    // A fresh list is used, so a count of 0 shows that the module adds no action for nmDovra.
    TnActionList outro;
    m_dm->GerarPrincAction(outro, {}, {nmDovra});
    EXPECT_EQ(outro.Count(), 0);
}

// Cash accounts: beneficiary-code proposals and formats per bank, field
// rules, and the checks of the account's chart account.
#include "nTestes.h"
#include "nFormTeste.h"
#include "dados_plano_contas.h"
#include "records/receivables/TarvoDMCaixaConta_U.h"
#include "core/nExceptions.h"
#include "ui/nFormularios.h"
#include "ui/nFrmRegistroBase.h"
#include <QAction>
#include <QDialog>
#include "core/nRegistro.h"
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMap>
#include <QValidator>

namespace {

class CaixaContaTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        Inserir("BANCO", {{"CODIGOBANCO", 1}, {"NOMEBANCO", "Banco 1"}, {"POSTOBENEFICIARIO", "0"}});
        Inserir("BANCO", {{"CODIGOBANCO", 748}, {"NOMEBANCO", "Banco 748"}, {"POSTOBENEFICIARIO", "1"}});
        Inserir("BANCO", {{"CODIGOBANCO", 341}, {"NOMEBANCO", "Banco 341"}, {"POSTOBENEFICIARIO", "0"}});
        // Chart: groups 1 asset, 2 liability, 3 statement; no group "0".
        ConfigurarGrupos({1, 2, 3, 0});
        ContaPlano(100, "1.01.001", 2);
        ContaPlano(101, "1.01", 1);
        ContaPlano(200, "2.01.001", 2);
        ContaPlano(300, "3.01.001", 2);
        ContaPlano(400, "0.01.001", 2);
        m_dm = CriarDMNovoComo<TTarvoDMCaixaConta>("TTarvoDMCaixaConta");
        ASSERT_NE(m_dm, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dm);
        m_dm->Abrir();
    }
    void TearDown() override
    {
        m_guarda.reset();
        TnTesteBanco::TearDown();
    }
    // A new account with what the registration requires.
    void Nova(int banco = 0)
    {
        m_dm->nClientDataSet->Append();
        m_dm->Campo("DESCRCAIXACONTA")->SetValue("Conta");
        m_dm->Campo("CODIGOCAIXAPLANO")->SetValue(100);
        for (const char* c : {"TAXAMULTACONTA", "TAXAJUROCONTA", "TARIFABANCARIA"})
            m_dm->Campo(c)->SetAsDecimal(Decimal());
        if (banco) m_dm->Campo("CODIGOBANCO")->SetValue(banco);
    }
    QString ErroAoGravar()
    {
        try {
            m_dm->nClientDataSet->Post();
        } catch (const EnException& e) {
            return e.Message();
        }
        m_dm->nClientDataSet->Edit();
        return QString();
    }

    TTarvoDMCaixaConta* m_dm = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

} // namespace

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
        m_dm->EntrarCampo(*m_dm->Campo("CODIGOCEDENTE"));
        EXPECT_EQ(m_dm->Campo("CODIGOCEDENTE")->AsString(), c.esperado) << "banco " << c.banco;
        m_dm->nClientDataSet->Cancel();
    }
}

TEST_F(CaixaContaTeste, PropostaRecusaContaMaiorQueOFormatoDoBanco)
{
    // An account or digit that does not fit the bank's form is refused with
    // that form, never cut from the left; the field keeps what it held.
    struct Caso { int banco; qint64 conta; const char* digito; QString esperado; QString erro; };
    const QString ok;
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
        m_dm->Campo("CODIGOCAIXACONTA")->SetValue(codigo++);
        m_dm->Campo("CODIGOCEDENTE")->SetValue(c.codigo);
        EXPECT_EQ(ErroAoGravar(), c.erro) << c.banco << " " << c.codigo.toStdString();
        m_dm->nClientDataSet->Cancel();
    }
}

TEST_F(CaixaContaTeste, CaracteresAceitosNoCodigoCedente)
{
    for (QChar c : QStringLiteral("0123456789-.X")) EXPECT_TRUE(m_dm->CodigoCedenteAceita(c)) << c.toLatin1();
    for (QChar c : QStringLiteral("Ax /,")) EXPECT_FALSE(m_dm->CodigoCedenteAceita(c)) << c.toLatin1();

    // On a form the editor is told which characters it accepts.
    TnFormRegistroTeste form(QStringLiteral("FormTarvoDMCaixaConta"));
    m_dm->nSetForm(&form);
    m_dm->DepoisConfigurar(&form);
    EXPECT_EQ(form.Aceitos.value("CODIGOCEDENTE"), QStringLiteral("0123456789-.X"));
    m_dm->nSetForm(nullptr);
}

TEST_F(CaixaContaTeste, CamposHabilitadosPeloBanco)
{
    Nova();
    m_dm->ConfigurarCampo(nullptr);
    for (const char* c : {"NUMEROCONVENIO", "CODIGOCEDENTE", "NUMEROARQREM", "POSTOBENEFICIARIO"})
        EXPECT_FALSE(m_dm->Campo(c)->Enabled()) << c;
    EXPECT_TRUE(m_dm->Campo("NUMEROCONVENIOREMESSA")->Enabled());

    m_dm->Campo("CODIGOBANCO")->SetValue(1);
    for (const char* c : {"NUMEROCONVENIO", "CODIGOCEDENTE", "NUMEROARQREM"}) EXPECT_TRUE(m_dm->Campo(c)->Enabled()) << c;
    EXPECT_FALSE(m_dm->Campo("POSTOBENEFICIARIO")->Enabled());

    m_dm->Campo("CODIGOBANCO")->SetValue(748);
    EXPECT_TRUE(m_dm->Campo("POSTOBENEFICIARIO")->Enabled());

    m_dm->Campo("CODIGOBANCO")->Clear();
    EXPECT_FALSE(m_dm->Campo("CODIGOCEDENTE")->Enabled());
    EXPECT_FALSE(m_dm->Campo("POSTOBENEFICIARIO")->Enabled());
}

TEST_F(CaixaContaTeste, ContaDoPlanoECodigo)
{
    struct Caso { int codigo; int plano; QString erro; };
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

    TnActionList outro;
    m_dm->GerarPrincAction(outro, {}, {nmDovra});
    EXPECT_EQ(outro.Count(), 0);
}

TEST_F(CaixaContaTeste, NoFormularioOBancoDigitadoDecideOsCampos)
{
    std::unique_ptr<QDialog> janela(CriarForm(m_dm));
    auto* form = dynamic_cast<TnFormRegistro*>(janela.get());
    ASSERT_NE(form, nullptr);
    auto editor = [&](const char* campo) {
        QWidget* w = form->ControleDoCampo(campo);
        return w && !qobject_cast<QLineEdit*>(w) ? w->findChild<QLineEdit*>() : qobject_cast<QLineEdit*>(w);
    };
    Nova();
    m_dm->Campo("NUMEROCONTA")->SetValue(47);
    m_dm->Campo("DIGITOCONTA")->SetValue("3");
    QLineEdit* banco = editor("CODIGOBANCO");
    QLineEdit* cedente = editor("CODIGOCEDENTE");
    ASSERT_NE(banco, nullptr);
    ASSERT_NE(cedente, nullptr);
    EXPECT_FALSE(m_dm->Campo("CODIGOCEDENTE")->Enabled());

    banco->setText("341");
    emit banco->editingFinished();
    EXPECT_TRUE(m_dm->Campo("CODIGOCEDENTE")->Enabled());
    // Entering the beneficiary code's editor proposes the code.
    QFocusEvent entrada(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(cedente, &entrada);
    EXPECT_EQ(m_dm->Campo("CODIGOCEDENTE")->AsString(), QStringLiteral("00047-3"));
    EXPECT_EQ(cedente->text(), QStringLiteral("00047-3"));
    // The editor refuses other characters as the user types.
    const QValidator* v = cedente->validator();
    ASSERT_NE(v, nullptr);
    for (const char* texto : {"123.45678X.9-0", ""}) {
        QString t = QString::fromLatin1(texto);
        int pos = 0;
        EXPECT_EQ(v->validate(t, pos), QValidator::Acceptable) << texto;
    }
    for (const char* texto : {"12A", "1x", "1 2"}) {
        QString t = QString::fromLatin1(texto);
        int pos = 0;
        EXPECT_EQ(v->validate(t, pos), QValidator::Invalid) << texto;
    }
    m_dm->nClientDataSet->Cancel();
}

// A code another account holds is refused in Portuguese, never with the
// database's text; the form stays on the new account with its code open, to
// be corrected and saved.
TEST_F(CaixaContaTeste, CodigoRepetidoNoFormularioFicaEditavel)
{
    Nova();
    m_dm->Campo("CODIGOCAIXACONTA")->SetValue(1);
    m_dm->Gravar();

    std::unique_ptr<QDialog> janela(CriarForm(m_dm));
    auto* form = qobject_cast<TnFrmRegistroBase*>(janela.get());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->Inserir());
    EXPECT_FALSE(form->Acao(nActFExcluir)->isEnabled()); // nothing stored to delete yet
    m_dm->Campo("DESCRCAIXACONTA")->SetValue("Conta repetida");
    m_dm->Campo("CODIGOCAIXAPLANO")->SetValue(100);
    for (const char* c : {"TAXAMULTACONTA", "TAXAJUROCONTA", "TARIFABANCARIA"}) m_dm->Campo(c)->SetAsDecimal(Decimal());
    QWidget* controle = form->ControleDoCampo("CODIGOCAIXACONTA");
    ASSERT_NE(controle, nullptr);
    auto* codigo = qobject_cast<QLineEdit*>(controle) ? qobject_cast<QLineEdit*>(controle) : controle->findChild<QLineEdit*>();
    ASSERT_NE(codigo, nullptr);
    codigo->setText("1");
    emit codigo->editingFinished();
    ASSERT_EQ(m_dm->Campo("CODIGOCAIXACONTA")->AsInteger(), 1);

    EXPECT_FALSE(form->Gravar());
    ASSERT_FALSE(Dlg().Mensagens.isEmpty());
    EXPECT_EQ(Dlg().Mensagens.last(), QStringLiteral("Já existe um registro com este código."));
    EXPECT_TRUE(codigo->isEnabled());
    EXPECT_TRUE(form->Acao(nActFGravar)->isEnabled());
    EXPECT_FALSE(form->Acao(nActFExcluir)->isEnabled());
    EXPECT_EQ(form->TextoPainelStatus(0), QString()); // not recorded by anyone yet

    codigo->setText("2");
    emit codigo->editingFinished();
    EXPECT_EQ(m_dm->Campo("CODIGOCAIXACONTA")->AsInteger(), 2);
}

// After the database refused a save, the corrected save of the same form is
// stored (a failed lookup of the chart account's description once spoilt the
// saving transaction).
TEST_F(CaixaContaTeste, CodigoCorrigidoDepoisDaRecusaGrava)
{
    Nova();
    m_dm->Campo("CODIGOCAIXACONTA")->SetValue(1);
    m_dm->Gravar();
    std::unique_ptr<QDialog> janela(CriarForm(m_dm));
    auto* form = qobject_cast<TnFrmRegistroBase*>(janela.get());
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->Inserir());
    m_dm->Campo("DESCRCAIXACONTA")->SetValue("Conta repetida");
    m_dm->Campo("CODIGOCAIXAPLANO")->SetValue(100);
    for (const char* c : {"TAXAMULTACONTA", "TAXAJUROCONTA", "TARIFABANCARIA"}) m_dm->Campo(c)->SetAsDecimal(Decimal());
    QWidget* controle = form->ControleDoCampo("CODIGOCAIXACONTA");
    ASSERT_NE(controle, nullptr);
    auto* codigo = qobject_cast<QLineEdit*>(controle) ? qobject_cast<QLineEdit*>(controle) : controle->findChild<QLineEdit*>();
    ASSERT_NE(codigo, nullptr);
    codigo->setText("1");
    emit codigo->editingFinished();
    EXPECT_FALSE(form->Gravar());
    codigo->setText("2");
    emit codigo->editingFinished();
    ASSERT_TRUE(form->Gravar()) << Dlg().Mensagens.join(u'\n').toStdString();
    EXPECT_EQ(Valor("select DESCRCAIXACONTA from CAIXACONTA where CODIGOCAIXACONTA = 2").toString(),
              QStringLiteral("Conta repetida"));
    EXPECT_FALSE(codigo->isEnabled()); // a stored account keeps its code
    EXPECT_TRUE(form->Acao(nActFExcluir)->isEnabled());
}

// Bank and branch keep their leading zeros as the user types them, and the
// account's check digit keeps what was typed ("0", "X").
TEST_F(CaixaContaTeste, BancoEAgenciaComZerosADireitaEDigitoComoDigitado)
{
    std::unique_ptr<QDialog> janela(CriarForm(m_dm));
    auto* form = dynamic_cast<TnFormRegistro*>(janela.get());
    ASSERT_NE(form, nullptr);
    auto editor = [&](const char* campo) {
        QWidget* w = form->ControleDoCampo(campo);
        return w && !qobject_cast<QLineEdit*>(w) ? w->findChild<QLineEdit*>() : qobject_cast<QLineEdit*>(w);
    };
    Nova();
    for (const auto& [campo, texto] : {std::pair{"CODIGOBANCO", "001"}, std::pair{"NUMEROAGENCIA", "0123"},
                                      std::pair{"NUMEROCONTA", "4567"}, std::pair{"DIGITOCONTA", "X"}}) {
        QLineEdit* e = editor(campo);
        ASSERT_NE(e, nullptr) << campo;
        e->setText(QString::fromLatin1(texto));
        emit e->editingFinished();
    }
    m_dm->Gravar();
    EXPECT_EQ(Valor("select CODIGOBANCO from CAIXACONTA").toInt(), 1);
    EXPECT_EQ(Valor("select NUMEROAGENCIA from CAIXACONTA").toInt(), 123);
    EXPECT_EQ(Valor("select DIGITOCONTA from CAIXACONTA").toString().trimmed(), QStringLiteral("X"));
    // shown as typed, on the form and in the grids
    EXPECT_EQ(editor("CODIGOBANCO")->text(), QStringLiteral("001"));
    EXPECT_EQ(editor("NUMEROAGENCIA")->text(), QStringLiteral("0123"));
    EXPECT_EQ(m_dm->Campo("CODIGOBANCO")->DisplayText(), QStringLiteral("001"));
    EXPECT_EQ(m_dm->Campo("NUMEROAGENCIA")->DisplayText(), QStringLiteral("0123"));
    EXPECT_EQ(editor("DIGITOCONTA")->text().trimmed(), QStringLiteral("X"));
}

// Cash accounts: beneficiary-code proposals and formats per bank, field
// rules, and the checks of the account's chart account.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteCaixaConta.h"
#include "ui/nFormularios.h"
#include "ui/nFrmRegistroBase.h"
#include <QAction>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QValidator>
#include <QApplication>
#include <QTest>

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

// The beneficiary code the form proposes as its editor is entered by a
// click is taken whole by what the user types, never joined by it.
TEST_F(CaixaContaTeste, CodigoCedentePropostoNoCliqueESubstituidoPeloDigitado)
{
    std::unique_ptr<QDialog> janela(CriarForm(m_dm));
    auto* form = dynamic_cast<TnFormRegistro*>(janela.get());
    ASSERT_NE(form, nullptr);
    janela->show();
    QApplication::setActiveWindow(janela.get());
    Nova();
    m_dm->Campo("NUMEROCONTA")->SetValue(47);
    m_dm->Campo("DIGITOCONTA")->SetValue("3");
    QWidget* w = form->ControleDoCampo("CODIGOBANCO");
    auto* banco = w && !qobject_cast<QLineEdit*>(w) ? w->findChild<QLineEdit*>() : qobject_cast<QLineEdit*>(w);
    auto* cedente = qobject_cast<QLineEdit*>(form->ControleDoCampo("CODIGOCEDENTE"));
    ASSERT_TRUE(banco && cedente);
    banco->setText("341");
    emit banco->editingFinished();
    QTest::mouseClick(cedente, Qt::LeftButton, {}, QPoint(cedente->width() / 2, cedente->height() / 2));
    QApplication::processEvents();
    EXPECT_EQ(cedente->text(), QStringLiteral("00047-3"));
    QTest::keyClicks(cedente, QStringLiteral("12345-6"));
    EXPECT_EQ(cedente->text(), QStringLiteral("12345-6"));
    m_dm->nClientDataSet->Cancel();
}

// NFS-e configuration: the settings template of the office's system, the
// fields each system uses, the certificate identifier cleared with the save,
// and the secrets kept enciphered and shown masked. The lot protocol view.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteCfgNfse.h"
#include "ui/nEditores.h"
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>

TEST_F(CfgNfseTeste, EditoresDoFormularioNaoMostramOsSegredos)
{
    Selecionar(159);
    Abrir();
    Nova(QStringLiteral("Editores"));
    m_dm->Campo("SENHA")->SetValue(kSenha);
    m_dm->Campo("CONFIGURACOES")->SetValue(QStringLiteral("Url=https://e.exemplo\r\nToken=%1").arg(kToken));
    QWidget pai;

    // The password is typed masked, starts empty, and left empty keeps the value.
    std::unique_ptr<TnEditorCampo> senha(nCriarEditorCampo(m_dm->Campo("SENHA"), &pai));
    auto* linha = qobject_cast<QLineEdit*>(senha->Controle());
    ASSERT_NE(linha, nullptr);
    senha->Ler();
    EXPECT_EQ(linha->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(linha->text().isEmpty());
    EXPECT_EQ(linha->maxLength(), 20);
    EXPECT_FALSE(senha->Modificado());
    linha->setText(QStringLiteral("outra"));
    EXPECT_TRUE(senha->Modificado());
    EXPECT_EQ(senha->Valor().toString(), QStringLiteral("outra"));

    // The settings memo shows the masks; left as shown it keeps the value.
    std::unique_ptr<TnEditorCampo> memo(nCriarEditorCampo(m_dm->Campo("CONFIGURACOES"), &pai));
    auto* texto = qobject_cast<QPlainTextEdit*>(memo->Controle());
    ASSERT_NE(texto, nullptr);
    memo->Ler();
    EXPECT_EQ(texto->toPlainText(), QStringLiteral("Url=https://e.exemplo\nToken=########"));
    EXPECT_FALSE(texto->toPlainText().contains(kToken));
    EXPECT_FALSE(memo->Modificado());
}

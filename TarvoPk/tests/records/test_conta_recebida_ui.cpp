// Receipts: proposals, checks, receivable status, the credit of an
// overpayment, and the posting of receipts to the cash.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteContaRecebida.h"
#include "ui/nFormularios.h"
#include <QApplication>
#include <QDialog>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>

TEST_F(ContaRecebidaTeste, NoFormularioSairDoDocumentoPropoeOValor)
{
    ContaReceber("42", "100.00");
    RecebimentoGravado("42", 1, "30.00");
    auto* dm = Abrir();
    std::unique_ptr<QDialog> janela(CriarForm(dm));
    auto* form = dynamic_cast<TnFormRegistro*>(janela.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->TextoControle("LabelDataAdm"), TarvoSAvisoRecebimentoSemCaixa);
    // the five controls of the panel say what they show
    for (const char* nome : {"edtValorTotalConta", "edtValorRecebido", "edtDataEmissao", "edtDataVencimento", "edtSituacao"}) {
        auto* e = janela->findChild<QLineEdit*>(QString::fromLatin1(nome));
        ASSERT_NE(e, nullptr) << nome;
        EXPECT_EQ(e->toolTip(), QStringLiteral("Informações sobre a conta que está sendo baixada")) << nome;
    }

    dm->nClientDataSet->Append();
    dm->Campo("CODIGOESCRIT")->SetValue(1);
    dm->Campo("SEQCR")->SetValue(2);
    QWidget* controle = form->ControleDoCampo("NUMERODCTOCR");
    ASSERT_NE(controle, nullptr);
    auto* dcto = qobject_cast<QLineEdit*>(controle) ? qobject_cast<QLineEdit*>(controle) : controle->findChild<QLineEdit*>();
    ASSERT_NE(dcto, nullptr);
    // Settled receivables are not offered by the document's lookup.
    EXPECT_EQ(form->FiltroLookup("NUMERODCTOCR").Sql, QStringLiteral("(STATUSCR <> 3)"));
    dcto->setText("42");
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(dcto, &saida);
    EXPECT_EQ(dm->Campo("NUMERODCTOCR")->AsString(), QStringLiteral("42"));
    EXPECT_EQ(dm->Campo("VALORRCTOCR")->AsDecimal(), D("70.00"));
    EXPECT_EQ(form->TextoControle("edtValorTotalConta"), QStringLiteral("100,00"));
    EXPECT_EQ(form->TextoControle("edtValorRecebido"), QStringLiteral("30,00"));
    EXPECT_EQ(form->TextoControle("edtSituacao"), QStringLiteral("Aberto"));
    EXPECT_EQ(form->TextoControle("edtDataVencimento"), QStringLiteral("10/03/2024"));
    dm->nClientDataSet->Cancel();
    janela.reset();
    EXPECT_EQ(dm->Form(), nullptr);
}

// The notice of the form: a label as wide as the form, its whole text
// wrapped over the lines it needs, shown whatever the office.
TEST_F(ContaRecebidaTeste, AvisoInteiroNaLarguraDoFormulario)
{
    ContaReceber("42", "100.00");
    RecebimentoGravado("42", 1, "30.00");
    auto* dm = Abrir();
    std::unique_ptr<QDialog> janela(CriarForm(dm));
    ASSERT_NE(janela, nullptr);
    janela->show();
    QApplication::processEvents();
    auto* aviso = janela->findChild<QLabel*>(QStringLiteral("LabelDataAdm"));
    ASSERT_NE(aviso, nullptr);
    EXPECT_TRUE(aviso->isVisible());
    EXPECT_TRUE(aviso->wordWrap());
    EXPECT_TRUE(aviso->text().startsWith(
        QStringLiteral("Atenção: os recebimentos efetuados a partir desta tela não serão integrados com o caixa. ")));
    EXPECT_TRUE(aviso->text().contains(QStringLiteral("Movimentos > Financeiro > Área de Trabalho")));
    // as wide as the window less its margins, and tall enough for every line
    EXPECT_GE(aviso->width(), janela->width() - 40) << aviso->width() << " of " << janela->width();
    EXPECT_GE(aviso->height(), aviso->heightForWidth(aviso->width()));
    EXPECT_GT(aviso->heightForWidth(aviso->width()), aviso->fontMetrics().height()) << "one line only: not wrapped";
    janela.reset();
}

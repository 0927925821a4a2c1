// Receipts: proposals, checks, receivable status, the credit of an
// overpayment, and the posting of receipts to the cash.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteContaRecebida.h"
#include "ui/nFormularios.h"
#include <QDialog>
#include <QFocusEvent>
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

// The boleto as a PDF where the office looks for it: the menu entry opens
// the boleto report's form; from a receivable the form comes with its office
// and document, and running it asks for the file, writes the PDF with the
// document's value and digitable line, and gives the receivable its
// our-number (and no other receivable).
#include "ApoioTesteBoletoGrafico.h"
#include "billing/TarvoRRBoletoGrafico_U.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "registration/nAction.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace {

QString TextoDoPdfBoleto(const QString& arquivo)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), arquivo, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class TBoletoPdfTeste : public TBoletoGraficoTeste {};

TEST_F(TBoletoPdfTeste, EntradaDoMenuAbreOFormularioDoBoleto)
{
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoRRBoletoGrafico")));
    auto* relatorio = dynamic_cast<TnDMPowerParam*>(guarda.get());
    ASSERT_TRUE(relatorio);
    TnActionList acoes;
    relatorio->GerarPrincAction(acoes, {}, {7});
    TnAction* acao = acoes.FindAction(QStringLiteral("actTTarvoRRBoletoGrafico"));
    ASSERT_TRUE(acao);
    EXPECT_TRUE(acao->CriarMenu);
    EXPECT_TRUE(acao->Category.contains(QStringLiteral("Movimentos"))) << acao->Category.toStdString();

    QPointer<QDialog> aberto = AbrirForm(acao->ClasseNome, acao);
    auto* form = qobject_cast<TnFrmPowerParam*>(aberto.data());
    ASSERT_TRUE(form);
    // The boleto's own parameters, the report's switches kept out of sight.
    for (const char* nome : {"pCodigoEscrit", "pCodigoCaixaConta", "pNumeroDctoInicial", "pNumeroDctoFinal", "pSerieNS",
                             "pNotaInicial", "pNossoNumero", "pCarteira"})
        EXPECT_TRUE(form->ControleDoParametro(QString::fromLatin1(nome))) << nome;
    for (const char* nome : {"pRelatorioProcesso", "pBoletoPreImpresso", "pBancoValidar"})
        EXPECT_FALSE(form->ControleDoParametro(QString::fromLatin1(nome))) << nome;
    // Gone with the test's database: the form frees the report it owns.
    form->close();
    delete aberto.data();
}

// The receivable's row as a registration or consult holds it.
struct TReceberLinhaBoleto {
    const char* dcto;
    const char* serie;
    QVariant numeroNS;
};

// A cash account without its beneficiary code is refused, naming what it
// lacks, before any file is asked for (no question is scripted: one asked
// would fail the test).
TEST_F(TBoletoPdfTeste, ContaIncompletaRecusadaAntesDePedirOArquivo)
{
    InserirLinha("CAIXACONTA", {{"CODIGOCAIXACONTA", 8}, {"DESCRCAIXACONTA", "Sem cedente"}, {"CODIGOBANCO", 341},
                                {"NUMEROAGENCIA", 57}, {"NUMEROCONTA", 12345}, {"DIGITOCONTA", "7"}, {"TAXAMULTACONTA", 0},
                                {"TAXAJUROCONTA", 0}, {"TARIFABANCARIA", 0}});
    TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoRRBoletoGrafico")));
    auto* rel = dynamic_cast<TnDMPowerParam*>(guarda.get());
    ASSERT_NE(rel, nullptr);
    rel->Param(QStringLiteral("pCodigoCaixaConta")).SetValue(QStringLiteral("8"));
    try {
        rel->Executar();
        ADD_FAILURE() << "incomplete account taken";
    } catch (const EnParam& e) {
        EXPECT_EQ(e.ParamName(), QStringLiteral("pCodigoCaixaConta"));
        EXPECT_EQ(e.Message(), QStringLiteral("Dados bancários da conta caixa incompletos ( Código Cedente )."));
    }
    EXPECT_TRUE(Dlg().Perguntas.isEmpty());
}

TEST_F(TBoletoPdfTeste, BoletoDeUmaContaAReceberEmPdf)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext ausente";
    // One receivable of an invoice and one of a plain document, each with a
    // neighbour of the same office that must stay without a boleto.
    const TReceberLinhaBoleto casos[] = {{"700", "A", 7}, {"41", "", QVariant()}};
    Receber("700", {{"SERIENS", "A"}, {"NUMERONS", 7}});
    Receber("701", {{"SERIENS", "A"}, {"NUMERONS", 8}});
    Receber("41");
    Receber("42");
    InserirLinha("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 7}, {"NFSENUMERO", "2025000007"}});
    for (const TReceberLinhaBoleto& caso : casos) {
        SCOPED_TRACE(caso.dcto);
        const QString dcto = QString::fromLatin1(caso.dcto);
        TnClientDataSet linha;
        linha.AddField(QStringLiteral("CODIGOESCRIT"), TnFieldType::Integer);
        linha.AddField(QStringLiteral("NUMERODCTOCR"), TnFieldType::String, 20);
        linha.AddField(QStringLiteral("SERIENS"), TnFieldType::String, 5);
        linha.AddField(QStringLiteral("NUMERONS"), TnFieldType::Integer);
        linha.CreateDataSet();
        linha.Append();
        linha.FieldByName(QStringLiteral("CODIGOESCRIT"))->SetValue(1);
        linha.FieldByName(QStringLiteral("NUMERODCTOCR"))->SetValue(dcto);
        if (*caso.serie) linha.FieldByName(QStringLiteral("SERIENS"))->SetValue(QString::fromLatin1(caso.serie));
        linha.FieldByName(QStringLiteral("NUMERONS"))->SetValue(caso.numeroNS);
        linha.Post();

        const QString arquivo = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("boleto_%1.pdf").arg(dcto));
        QFile::remove(arquivo);
        TnDialogosScriptScope dialogos;
        dialogos->ResponderTexto(arquivo);
        QStringList escritorio, documento;
        // The form opens modally: filled in as it comes, the user gives the
        // account and the first our-number and runs it.
        QTimer::singleShot(0, [&] {
            auto* form = qobject_cast<TnFrmPowerParam*>(QApplication::activeModalWidget());
            if (!form) {
                ADD_FAILURE() << "formulário do boleto não aberto";
                return;
            }
            TnDMPowerParam* dm = form->DM();
            escritorio << dm->Param(QStringLiteral("pCodigoEscrit")).GetAsString();
            documento << dm->Param(QStringLiteral("pNumeroDctoInicial")).GetAsString()
                      << dm->Param(QStringLiteral("pNumeroDctoFinal")).GetAsString()
                      << dm->Param(QStringLiteral("pSerieNS")).GetAsString()
                      << dm->Param(QStringLiteral("pNotaInicial")).GetAsString()
                      << dm->Param(QStringLiteral("pNotaFinal")).GetAsString();
            dm->Param(QStringLiteral("pCodigoCaixaConta")).SetValue(QStringLiteral("5"));
            dm->Param(QStringLiteral("pFiltroCliente")).SetValue(QStringLiteral("0"));
            dm->Param(QStringLiteral("pCarteira")).SetValue(QStringLiteral("109"));
            dm->Param(QStringLiteral("pNossoNumero")).SetValue(QStringLiteral("12345678"));
            form->AtualizarParametros();
            form->AcaoExecutar()->trigger();
            form->close();
        });
        TTarvoRRBoletoGrafico::AbrirDoReceber(linha);

        EXPECT_EQ(escritorio, QStringList{QStringLiteral("1")});
        const QStringList esperado = *caso.serie ? QStringList{"", "", "A", "7", "7"} : QStringList{dcto, dcto, "", "", ""};
        EXPECT_EQ(documento, esperado);
        EXPECT_EQ(dialogos->Pendentes(), 0);
        EXPECT_TRUE(dialogos->Erros.isEmpty()) << dialogos->Erros.join(u'|').toStdString();
        ASSERT_TRUE(QFile::exists(arquivo));
        const QString texto = TextoDoPdfBoleto(arquivo);
        EXPECT_TRUE(texto.contains(QStringLiteral("1.234,56"))) << texto.toStdString();
        // Value 1234,56 due 10/03/2025, wallet 109, our-number 12345678,
        // agency 0057, account 12345-7 (the document does not enter this
        // wallet's barcode).
        EXPECT_TRUE(texto.contains(QStringLiteral("34191.09123 34567.800056 71234.570001 1 10160000123456")))
            << texto.toStdString();
        EXPECT_EQ(Nosso(dcto).toLongLong(), 12345678);
        // Its neighbour got none.
        EXPECT_TRUE(Nosso(dcto == QStringLiteral("700") ? QStringLiteral("701") : QStringLiteral("42")).isNull());
        // The next run starts from a clean number again.
        ExecutarDefinicaoBoleto(QStringLiteral("update CONTARECEBER set NOSSONUMERO = null, CODIGOBARRA = null, "
                                               "CODIGOCAIXACONTA = null"));
    }
}

} // namespace

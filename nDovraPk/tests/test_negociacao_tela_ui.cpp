// The negotiation screen, headless: loading a client's open titles, picking
// and dropping them through the title dialog, the instalment dialog, the
// four commands and the Save mark, saving (a refused save keeps the screen),
// reopening and deleting a stored negotiation, the checks of the
// parameters, and the boleto list. The dialogs are configured and closed by
// the tests instead of being shown.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteNegociacaoTela.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

namespace testeNegociacaoTela {

// Saving a negotiation with a boleto configuration and answering "Sim"
// prints the boletos of its new instalments, and so does "Imprimir Boletos"
// on the reopened negotiation.
TEST_F(TesteNegociacaoTela, ImprimirBoletosDaNegociacaoGravada)
{
    Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 1}, {"NOME", "Escritorio Modelo"}, {"INSCFEDERAL", "11222333000181"}});
    SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", 237}, {"NOMEBANCO", "Banco 237"}});
    Inserir("AGENCIA", {{"CODIGOAGENCIABANC", 1}, {"CODIGOBANCO", 237}, {"NUMEROAGENCIA", 1234}, {"DIGITOAGENCIA", "5"}});
    Inserir("CAIXACONTA", {{"CODIGOCAIXACONTA", 1}, {"DESCRCAIXACONTA", "Conta 1"}, {"CODIGOBANCO", 237}, {"NUMEROAGENCIA", 1234},
                           {"NUMEROCONTA", 56789}, {"DIGITOCONTA", "0"}, {"TAXAMULTACONTA", "0"}, {"TAXAJUROCONTA", "0"},
                           {"TARIFABANCARIA", "0"}, {"CODIGOCEDENTE", "123"}});
    Inserir("EMPRESACFGBOLETO", {{"CODIGOESCRIT", 1}, {"CODIGOEMPRESACFGBOLETO", 1}, {"DESCRCFGBOLETO", "Cobrança"},
                                 {"CODIGOCAIXACONTA", 1}, {"CARTEIRA", 9}, {"NOSSONUMEROATUAL", 1}});
    QTemporaryDir dir;
    QStringList impressos;
    int paginas = 0;
    TnDovraDMDovraContaReceberCab::ImpressaoSemTela = [&](TnImpressaoCabReceber& imp) {
        impressos << imp.Nome + QLatin1Char(' ') + imp.Relatorio->Param(QStringLiteral("pCodigoBolRecibo")).GetAsString();
        paginas = imp.GerarPdf(dir.filePath(QStringLiteral("negociacao.pdf")));
    };

    ASSERT_TRUE(Abrir());
    for (O().First(); !O().Eof(); O().Next()) m_dp->MarcarOrigem();
    Plano(2);
    const auto plano = AcaoParcelas;
    AcaoParcelas = [plano](TnDMPowerParam& d) {
        d.Param("pConfiguracaoBoleto").SetValue(QStringLiteral("1"));
        plano(d);
    };
    m_dp->Negociar();
    Dlg().Responder(0); // "Sim"
    m_dp->actGravarExecute();
    ASSERT_TRUE(m_dp->MsgTree().Textos(ntMsgErro).isEmpty()) << m_dp->MsgTree().Textos(ntMsgErro).join(u'|').toStdString();
    ASSERT_TRUE(Dlg().Perguntas.contains(nDovraSImprimirBoletos));
    const int cab = Valor("select max(CODIGORECEBERCAB) from DOVRACONTARECEBERCAB where CODIGOESCRIT = 1").toInt();
    ASSERT_GT(cab, 10);
    QStringList codigos;
    QSqlQuery q = nDMConexao().Executar(
        QStringLiteral("select CODIGOBOLETO from DOVRACONTARECEBER where CODIGOESCRIT = 1 and CODIGORECEBERCAB = ? order by PARCELAREC"),
        {cab});
    while (q.next()) codigos << q.value(0).toString();
    ASSERT_EQ(codigos.size(), 2);
    const QString esperado = QStringLiteral("FimraRRBoletoGrafico ") + codigos.join(u';');
    ASSERT_EQ(impressos, QStringList{esperado});
    ASSERT_EQ(paginas, 2);

    // One page per new instalment: 28,50 due 15/04 and 15/05/2024 with
    // our-numbers 1 and 2 of bank 237 (agency 1234, wallet 09, account
    // 56789), the lines worked out from the bank's published layout.
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils) is installed by scripts/setup";
    QProcess proc;
    proc.start(pdftotext, {QStringLiteral("-raw"), dir.filePath(QStringLiteral("negociacao.pdf")), QStringLiteral("-")});
    ASSERT_TRUE(proc.waitForFinished(30000));
    QStringList texto = QString::fromUtf8(proc.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!texto.isEmpty() && texto.last().trimmed().isEmpty()) texto.removeLast();
    ASSERT_EQ(texto.size(), 2);
    const char* esperados[2][3] = {{"23791.23405 90000.000001 01005.678907 6 96870000002850", "15/04/2024", "28,50"},
                                   {"23791.23405 90000.000001 02005.678905 6 97170000002850", "15/05/2024", "28,50"}};
    for (int i = 0; i < 2; ++i) {
        for (const char* t : esperados[i])
            EXPECT_TRUE(texto[i].contains(QString::fromUtf8(t))) << t << "\n" << texto[i].toStdString();
        EXPECT_TRUE(texto[i].contains(QStringLiteral("Cliente Sete"))) << texto[i].toStdString();
    }

    // The reopened negotiation prints the same boletos from its button.
    const int codigo = Valor("select max(CODIGOACERTO) from DOVRAACERTO where CODIGOESCRIT = 1 and TIPOACERTO = 2").toInt();
    ASSERT_TRUE(Abrir(codigo));
    ASSERT_TRUE(Habilitado("btnBoletos"));
    m_dp->Boletos();
    EXPECT_EQ(impressos, (QStringList{esperado, esperado}));
    EXPECT_EQ(paginas, 2);
}

TEST_F(TesteNegociacaoTela, FormularioSegueATela)
{
    auto* dp = CriarDMNovoComo<TnDovraDPNegociacao>(QStringLiteral("TnDovraDPNegociacao"));
    ASSERT_NE(dp, nullptr);
    TnDMGuard guarda(dp);
    std::unique_ptr<QDialog> d(CriarForm(dp));
    ASSERT_NE(d, nullptr);
    auto* frm = qobject_cast<TnFrmPowerParam*>(d.get());
    ASSERT_NE(frm, nullptr);
    auto* origens = d->findChild<QTableView*>(QStringLiteral("DbgOrigem"));
    auto* total = d->findChild<QLineEdit*>(QStringLiteral("EdtTotalOrigem"));
    auto* pessoa = d->findChild<QLabel*>(QStringLiteral("lblPessoaOrigem"));
    auto* rodape = d->findChild<QLabel*>(QStringLiteral("LblTransacao"));
    auto* negociar = d->findChild<QAction*>(QStringLiteral("btnNegociar"));
    for (QObject* o : std::initializer_list<QObject*>{origens, d->findChild<QTableView*>(QStringLiteral("DbgDestino")), total,
                                                      pessoa, rodape, negociar, frm->AcaoGravar()})
        ASSERT_NE(o, nullptr);
    dp->Param("pCODIGOESCRIT").SetValue(1);
    dp->Param("pDataOper").SetValue(kDataOper);
    dp->Param("pCODIGOPESSOAFIN").SetValue(QStringLiteral("7"));
    ASSERT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(origens->model()->rowCount(), 2);
    EXPECT_EQ(pessoa->text(), QStringLiteral("7  Cliente Sete"));
    EXPECT_EQ(rodape->text(), QStringLiteral("Escritório: 1 | Data: 15/03/2024"));
    EXPECT_FALSE(negociar->isEnabled());
    dp->CdsOrigem()->First();
    dp->MarcarOrigem();
    EXPECT_TRUE(negociar->isEnabled());
    EXPECT_EQ(total->text(), QStringLiteral("27,00"));
    EXPECT_EQ(origens->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::darkGreen)) << "picked rows are green";
    EXPECT_FALSE(origens->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::darkGreen));
    EXPECT_FALSE(frm->AcaoGravar()->isEnabled()) << "no instalments yet";
}

} // namespace testeNegociacaoTela

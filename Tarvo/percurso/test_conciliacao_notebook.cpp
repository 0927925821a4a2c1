// The bank reconciliation opened from the work area on a laptop's screen:
// the cash account is asked for and its bank account shown from it, the
// statement file is chosen in a dialog whose first type is OFX, and after
// the run the statement grid shows several of its lines.
#include "ApoioPercurso.h"
#include <QFileDialog>
#include <QTimer>
#include <QTextStream>

namespace {

// An OFX statement of November 2026 with one line per amount.
QString ExtratoOfx(const QString& pasta, const QStringList& valores)
{
    // The leaf values have no closing tags, as the SGML form of OFX 1.x allows; only the
    // aggregates are opened and closed.
    QString t = QStringLiteral("OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nCHARSET:1252\r\n\r\n<OFX>\r\n<BANKACCTFROM>\r\n"
                               "<BANKID>001\r\n<ACCTID>98765\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n");
    int n = 0;
    for (const QString& v : valores) {
        ++n;
        // Each arg call fills the lowest marker left, and the last one fills both %3, so the
        // number goes into FITID and MEMO. The first amount gets n = 1: posted on 20261103, id 1,
        // memo "LANCAMENTO 1". The day is n + 2 padded to two digits, so the list may hold at most
        // 28 amounts before the day passes the end of November.
        t += QStringLiteral("<STMTTRN>\r\n<DTPOSTED>202611%1\r\n<TRNAMT>%2\r\n<FITID>%3\r\n<MEMO>LANCAMENTO %3\r\n</STMTTRN>\r\n")
                 .arg(n + 2, 2, 10, QChar(u'0'))
                 .arg(v)
                 .arg(n);
    }
    t += QStringLiteral("</BANKTRANLIST>\r\n</OFX>\r\n");
    const QString caminho = QDir(pasta).filePath(QStringLiteral("extrato.ofx"));
    QFile f(caminho);
    // The text is plain ASCII, so Latin-1 gives one byte per character. The file is closed when f
    // goes out of scope, before the caller hands the path to the dialog.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(t.toLatin1());
    return caminho;
}

} // namespace

TEST_F(PercursoPrimeiroDia, ConciliacaoPelaContaCaixaComOExtratoOfxNaTela)
{
    EscritorioSelecionado();
    InserirLinha(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 500}, {"NOME", QStringLiteral("BANCO DO BRASIL")}});
    // CODIGOPESSOACONTA points to the person inserted just before. This 500 and the 7 of
    // CODIGOCONTABANC are the values the disabled fields must show once account 10 is typed.
    InserirLinha(QStringLiteral("DOVRACONTA"), {{"CODIGOCONTA", 10}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1.2"},
                                                 {"DESCRCONTA", "BANCO CONTA MOVIMENTO"}, {"NATURSALDO", 1},
                                                 {"MODALIDADECONTA", 4}, {"CODIGOPESSOACONTA", 500}, {"CODIGOCONTABANC", 7}});
    InserirLinha(QStringLiteral("DOVRACONTA"), {{"CODIGOCONTA", 31}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "3.1"},
                                                 {"DESCRCONTA", "HONORARIOS"}, {"NATURSALDO", -1}});
    // Six amounts give postings from 03/11 to 08/11/2026, all inside the period typed later, so
    // the grid must end with exactly six rows.
    const QString extrato =
        ExtratoOfx(m_pasta.path(), {QStringLiteral("-10.00"), QStringLiteral("-20.00"), QStringLiteral("30.00"),
                                    QStringLiteral("-40.00"), QStringLiteral("50.00"), QStringLiteral("-60.00")});
    // A window left modal would hang the test: closed, and the test fails.
    QTimer guarda;
    // A modal window runs its own event loop, which still delivers timeouts, so this handler runs
    // even while the test body is blocked. The timer repeats, so a later modal window is caught
    // too.
    QObject::connect(&guarda, &QTimer::timeout, [] {
        // File dialogs are spared because the test opens one itself and another timer answers it.
        if (QWidget* m = QApplication::activeModalWidget(); m && !qobject_cast<QFileDialog*>(m)) {
            ADD_FAILURE() << "janela modal inesperada: " << m->metaObject()->className() << " " << m->windowTitle().toStdString();
            m->close();
        }
    });
    guarda.start(3000);
    AbrirPrograma();
    Menu({QStringLiteral("Movimentos"), QStringLiteral("Financeiro"), QStringLiteral("Área de Trabalho")});
    TnFrmPowerParam* area = Processo(QStringLiteral("TnDovraDPAreaTrabalho"));
    ASSERT_NE(area, nullptr);
    auto* barra = area->findChild<QToolBar*>(QStringLiteral("jvxprsMenuBarAtalhos"));
    ASSERT_NE(barra, nullptr);
    QAction* botao = area->findChild<QAction*>(QStringLiteral("btnExConcBanc"));
    ASSERT_NE(botao, nullptr);
    QTest::mouseClick(barra->widgetForAction(botao), Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
    TnFrmPowerParam* conc = nullptr;
    // The reconciliation opens inside the work area, so it is looked for among the area's child
    // forms and recognised by the class of its data module.
    for (auto* p : area->findChildren<TnFrmPowerParam*>())
        if (p->DM() && p->DM()->ClassName() == QStringLiteral("TnDovraDPConciliacaoBancaria")) conc = p;
    ASSERT_NE(conc, nullptr);

    // The cash account is typed; its bank account shows, not to be typed.
    ASSERT_NE(conc->RotuloDoParametro(QStringLiteral("pCodigoConta")), nullptr);
    EXPECT_TRUE(conc->RotuloDoParametro(QStringLiteral("pCodigoConta"))->text().startsWith(QStringLiteral("Conta Caixa")));
    DigitarParametro(conc, "pCodigoConta", QStringLiteral("10"));
    for (const auto& [nome, valor] : {std::pair{"pCodigoPessoaFin", "500"}, std::pair{"pContaBco", "7"}}) {
        auto* e = qobject_cast<QLineEdit*>(conc->ControleDoParametro(QString::fromLatin1(nome)));
        ASSERT_NE(e, nullptr) << nome;
        EXPECT_EQ(e->text(), QString::fromLatin1(valor)) << nome;
        EXPECT_FALSE(e->isEnabled()) << nome;
    }
    EscolherParametro(conc, "pTipoArquivo", QStringLiteral("OFX"));
    DigitarParametro(conc, "pDataInicial", QStringLiteral("01112026"));
    DigitarParametro(conc, "pDataFinal", QStringLiteral("30112026"));

    // "Arquivo" has its chooser, OFX the first of its types.
    QAction* escolher = conc->BotaoDoParametro(QStringLiteral("pCaminhoArq"));
    ASSERT_NE(escolher, nullptr);
    EXPECT_TRUE(escolher->isVisible());
    QStringList tipos;
    QTimer escolha;
    // The trigger call below does not return until the dialog closes, so everything done to the
    // dialog must happen in this handler, started beforehand. It writes to tipos, which is checked
    // after the dialog is gone.
    QObject::connect(&escolha, &QTimer::timeout, [&] {
        QFileDialog* dialogo = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible()) dialogo = d;
        // While the dialog is not yet visible the timer keeps running and looks again 50 ms later.
        if (!dialogo) return;
        // Stopped before the dialog is touched, so that events processed during the next steps
        // cannot enter the handler a second time.
        escolha.stop();
        tipos = dialogo->nameFilters();
        [&] { FotoDaJanela(dialogo, QStringLiteral("escolha_do_extrato")); }();
        // the file's name typed, then "Abrir"
        if (auto* nome = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) nome->setText(extrato);
        // QFileDialog declares accept as protected while it is public in QDialog, hence the cast.
        // The call is virtual, so the file dialog's own version still runs.
        static_cast<QDialog*>(dialogo)->accept();
    });
    escolha.start(50);
    // Qt's own dialog, as on a desktop without a native one.
    const bool nativos = !QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
    // The handler needs a dialog made of Qt widgets: a native one would have no "fileNameEdit"
    // child to type into. The attribute holds for the whole application, so its former value is
    // kept and put back.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    escolher->trigger();
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, !nativos);
    // If no dialog appeared, the timer would still be polling here.
    escolha.stop();
    QApplication::processEvents();
    // An empty list means the handler never found the dialog, and first() below needs at least one
    // element.
    ASSERT_FALSE(tipos.isEmpty());
    EXPECT_TRUE(tipos.first().startsWith(QStringLiteral("Arquivo OFX"))) << tipos.join(u'|').toStdString();
    EXPECT_EQ(qobject_cast<QLineEdit*>(conc->ControleDoParametro(QStringLiteral("pCaminhoArq")))->text(), extrato);

    Clicar(conc, conc->AcaoExecutar());
    ASSERT_TRUE(conc->Sucesso()) << Dlg().Erros.join(u'\n').toStdString();
    ASSERT_NE(conc->Paginas(), nullptr);
    // The page is brought to the front and its events processed before measuring, because row
    // positions and viewport height are only settled once the grid is laid out.
    conc->Paginas()->setCurrentIndex(1);
    QApplication::processEvents();
    auto* grade = conc->findChild<QTableView*>(QStringLiteral("GridExtrato"));
    ASSERT_NE(grade, nullptr);
    ASSERT_EQ(grade->model()->rowCount(), 6);
    // Counts the rows that fit entirely in the viewport. With rows of 20 px and a viewport of 85
    // px, rows 0 to 3 end at 80 or before and count, while row 4 ends at 100 and does not: four
    // rows, enough to pass.
    int inteiras = 0;
    for (int r = 0; r < grade->model()->rowCount(); ++r)
        if (grade->rowViewportPosition(r) >= 0
            && grade->rowViewportPosition(r) + grade->rowHeight(r) <= grade->viewport()->height())
            ++inteiras;
    EXPECT_GT(inteiras, 3) << "linhas do extrato à vista: " << inteiras << " em " << grade->viewport()->height() << " px";
    Foto(QStringLiteral("conciliacao"));
    FecharJanela(area, true);
    // Checked after the area is closed, so an error raised while closing fails the test as well.
    EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
}

// Client and supplier statements: the items of the statement entities
// (opening balance per person, movements in date order, natures by side),
// the grid rows with their amount texts and running balances, the period
// check, Ctrl+Enter opening the transaction or the title's header, the form's
// header rows and the printed statement.
// These need widgets or a QApplication (forms, fonts).
#include "ApoioTesteExtratoPessoa.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include "data/nConexao.h"
#include "transacoes/FuncoesTransacao.h"
#include <QApplication>
#include <QBrush>
#include <QDialog>
#include <QDir>
#include <QFont>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>

namespace extrato_pessoa_teste {

// Builds the statement process for the client side (Processo(true), movements "REC") or the
// supplier side ("PAG"), runs it and reads the result back from three places: the form's grid, the
// log of opened modules and the text of the printed PDF. Most tests create the form before the run
// and drive its grid by key presses, while the last one starts from the menu action and answers
// the file chooser itself. The edition, the class registry, the office selection, the stored
// settings and the dialog handler are shared by the whole process, so a test sets what it needs
// before the form opens.
TEST_F(TesteExtratoPessoa, FormularioDestacaCabecalhosEAbreComCtrlEnter)
{
    Movimentos("REC");
    TnDovraDPConsultaExtrato* dp = Processo(true);
    std::unique_ptr<QDialog> d(CriarForm(dp));
    auto* f = qobject_cast<TnFrmPowerParam*>(d.get());
    ASSERT_NE(f, nullptr);
    Rodar(*dp);
    dp->OnMostrarModulo = nullptr;
    QTableView* g = f->Grade();
    ASSERT_NE(g, nullptr);
    QAbstractItemModel* m = g->model();
    ASSERT_EQ(m->rowCount(), 6);
    QStringList titulos;
    // Hidden columns are left out of the captions but still count in the model, so the column
    // numbers used below address the model and not the position on screen.
    for (int c = 0; c < m->columnCount(); ++c)
        if (!g->isColumnHidden(c)) titulos << m->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, QStringList({"Data", "Histórico", "Documento", "Débito", "Crédito", "Saldo"}));
    ASSERT_NE(f->findChild<QAction*>("RelatorioExtratoCliente"), nullptr);
    EXPECT_EQ(f->findChild<QAction*>("RelatorioExtratoCliente")->shortcut(), QKeySequence("F6"));

    const QColor verdeDinheiro(0xC0, 0xDC, 0xC0);
    // Rows 0 and 2 are the persons' header rows; row 1 is the one movement under the first person
    // and row 5 the last under the second.
    for (const auto& [linha, cabecalho] : {std::pair{0, true}, std::pair{1, false}, std::pair{2, true}, std::pair{5, false}}) {
        SCOPED_TRACE(linha);
        // An ordinary row gives no background at all. The isValid test keeps that apart from a
        // colour, because a default QBrush would answer black and not the invalid QColor expected
        // here.
        const QVariant fundo = m->index(linha, 1).data(Qt::BackgroundRole);
        EXPECT_EQ(fundo.isValid() ? fundo.value<QBrush>().color() : QColor(), cabecalho ? verdeDinheiro : QColor());
        EXPECT_EQ(m->index(linha, 5).data(Qt::FontRole).value<QFont>().bold(), cabecalho);
        // A span of 1 is what QTableView reports for a cell without a span, so ordinary rows must
        // keep their cells separate.
        EXPECT_EQ(g->columnSpan(linha, 0), cabecalho ? 4 : 1);
    }

    // The grid's page "Extrato" in front, the grid with the focus.
    f->show();
    // A widget on a page that is not current is hidden and takes no key presses. Tab widgets may
    // be nested, so each one holding the grid gets its page changed.
    for (QTabWidget* abas : f->findChildren<QTabWidget*>())
        for (int i = 0; i < abas->count(); ++i)
            if (abas->widget(i)->isAncestorOf(g)) abas->setCurrentIndex(i);
    g->setFocus();
    g->setCurrentIndex(m->index(0, 1));
    PressionarTecla(g, QKeySequence(Qt::CTRL | Qt::Key_Return));
    // Tested before the movement row because g_eventos accumulates: after row 1 an empty list
    // could no longer show that a header row opens nothing.
    EXPECT_TRUE(g_eventos.isEmpty());
    g->setCurrentIndex(m->index(1, 1));
    PressionarTecla(g, QKeySequence(Qt::CTRL | Qt::Key_Return));
    // The list is compared in order, so the work area has to open before the transaction, whose
    // values begin with 34.
    EXPECT_EQ(g_eventos, QStringList({"area", "transacao nDovraDPTransacaoDPAreaTrabalho 34|1|01/02/2024|2"}));
}

TEST_F(TesteExtratoPessoa, RelatorioRecebeOsParametrosEImprimeOExtrato)
{
    Movimentos("PAG");
    TnDovraDPConsultaExtrato* dp = Processo(false);
    Rodar(*dp, "3-5");
    // Compared as a list, so order and number of parameters count as well as their values. Dates
    // travel as dd/mm/yyyy text and the person filter "3-5" exactly as it was given to the run.
    const QList<std::pair<QString, QString>> esperado{{"ReportFor", "1"},          {"pDataInicial", "01/02/2024"},
                                                     {"pDataFinal", "29/02/2024"}, {"pCODIGOESCRIT", "1"},
                                                     {"pCodigoFornecedor", "3-5"}};
    EXPECT_EQ(dp->ParametrosRelatorio(), esperado);
    EXPECT_EQ(dp->PegarRelatorios(), QStringList{"nDovraRRExtratoFornecedor"});
    std::unique_ptr<TnDovraRRExtrato> relatorio = TnDovraRRExtrato::Criar("nDovraRRExtratoFornecedor");
    ASSERT_NE(relatorio, nullptr);
    // The report is created from its class name and knows nothing of the process that ran above;
    // what it prints comes from these texts alone.
    for (const auto& [nome, valor] : esperado) relatorio->SetParam(nome, valor);
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("extrato.pdf");
    EXPECT_EQ(relatorio->GerarPdf(pdf), 1);
    const QString texto = TextoPdf(pdf);
    for (const char* esperadoNoPdf : {"Extrato Fornecedor", "Escritório Um - 11.222.333/0001-81", "Período: 01/02/2024 a 29/02/2024",
                                      "Fornecedor: 3 - Bruno", "Fornecedor: 5 - Ana", "10/02/2024 Pagamento da parcela 1 DOC100 80,00 190,00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperadoNoPdf))) << esperadoNoPdf << "\n" << texto.toStdString();
}

// Ctrl+Enter on a movement with the real work area and transaction, in the
// edition whose work area has no transaction button: the transaction comes
// up in a window of its own, loaded.
TEST_F(TesteExtratoPessoa, CtrlEnterMostraATransacaoNumaJanelaPropria)
{
    SetProduto(0);
    // The names are freed first, so that the registrations below put the real modules behind them
    // before the form opens anything.
    for (const QString& c : {kArea, kTransacao}) nUnRegisterClass(c);
    nRegisterClass(kArea, [] { return static_cast<TnDataModule*>(new TnDovraDPAreaTrabalho()); });
    nRegisterClass(kTransacao, [] { return static_cast<TnDataModule*>(new TnDovraDPTransacao()); });
    Movimentos("PAG");
    TnDovraDPConsultaExtrato* dp = Processo(false);
    // A QPointer turns null if the dialog is destroyed elsewhere, which keeps the delete at the
    // end of the test valid in either case.
    QPointer<QDialog> d(CriarForm(dp));
    auto* f = qobject_cast<TnFrmPowerParam*>(d.data());
    ASSERT_NE(f, nullptr);
    f->show();
    Rodar(*dp);
    QTableView* g = f->Grade();
    ASSERT_NE(g, nullptr);
    for (QTabWidget* abas : f->findChildren<QTabWidget*>())
        for (int i = 0; i < abas->count(); ++i)
            if (abas->widget(i)->isAncestorOf(g)) abas->setCurrentIndex(i);
    g->setFocus();
    g->setCurrentIndex(g->model()->index(1, 1));   // Bruno's payment, transaction 34
    PressionarTecla(g, QKeySequence(Qt::CTRL | Qt::Key_Return));
    // Looks up the instance that the key press should have created, under its class plus the work
    // area's suffix; nothing is created here, so null means that no transaction was opened.
    auto* transacao = dynamic_cast<TnDovraDPTransacao*>(PegarDM(kTransacao, nDovraSufixoAreaTrabalho));
    ASSERT_NE(transacao, nullptr);
    ASSERT_NE(transacao->Form(), nullptr);
    EXPECT_TRUE(transacao->Form()->Widget()->isVisible());
    EXPECT_EQ(transacao->Transacao().CodigoTransacao, 34);

    // The windows opened go before the test's modules are freed.
    for (const QString& classe : {QStringLiteral("TnDovraDPTransacao"), QStringLiteral("TnDovraDPAreaTrabalho")}) {
        // The transaction goes before the work area it was opened from. It is found with the
        // suffix, the work area with an empty one.
        TnDataModule* m = PegarDM(classe, classe == QStringLiteral("TnDovraDPTransacao") ? QStringLiteral("DPAreaTrabalho") : QString());
        // dynamic_cast of a null module gives null, so a module that was not opened is skipped.
        if (auto* p = dynamic_cast<TnDMPowerParam*>(m); p && p->Form()) delete p->Form()->Widget();
    }
    delete d.data();
    SetProduto(-1);
}

// The file chooser answered with a file of the test's folder; what it was
// offered is kept.
class TDialogosArquivo : public TnDialogosScript {
public:
    // The current handler is remembered before this object installs itself; the other way round
    // m_anterior would point to this object and the destructor would restore nothing.
    explicit TDialogosArquivo(QString resposta) : m_resposta(std::move(resposta)) { m_anterior = &Dialogos(); SetDialogos(this); }
    ~TDialogosArquivo() override { SetDialogos(m_anterior); }
    // arquivo goes in as the proposed path and comes out as the answer, so the proposal is
    // recorded before it is overwritten. Returning true stands for a user who confirmed.
    bool EscolherArquivoGravar(const QString&, const QString& filtro, QString& arquivo) override
    {
        Filtros << filtro;
        Propostas << arquivo;
        arquivo = m_resposta;
        return true;
    }
    QStringList Filtros, Propostas;

private:
    QString m_resposta;
    TnDialogos* m_anterior;
};

TEST_F(TesteExtratoPessoa, AbertosPeloMenuTomamASelecaoEGravamOPdfDosTitulos)
{
    Movimentos("REC");
    Movimentos("PAG");
    // The office and the working period chosen in the office selection (a
    // date kept as a date or as the text typed).
    TnSelecao& selecao = nDMConexao().Selecao();
    selecao.SetParam("CodigoEscrit", 1);
    selecao.SetParam("DataMovFin_MAIORIGUAL", QDate(2024, 2, 1));
    selecao.SetParam("DataMovFin_MENORIGUAL", "29/02/2024");
    // Removes the remembered folder, so that the first proposal falls back to the documents folder
    // whatever an earlier run stored.
    QSettings().remove("extrato");
    QTemporaryDir pasta;
    const struct {
        const char* classe;
        const char* botao;
        const char* proposta;
        QStringList noPdf;
    } casos[] = {
        {"TnDovraDPConsultaExtratoCliente", "RelatorioExtratoCliente", "ExtratoCliente.pdf",
         {"Extrato Cliente", "Cliente: 5 - Ana Saldo Anterior: 200,00", "05/02/2024 Emissão da parcela 1 DOC110 50,00 250,00",
          "10/02/2024 Recebimento da parcela 1 DOC100 80,00 190,00", "Cliente: 3 - Bruno"}},
        {"TnDovraDPConsultaExtratoFornecedor", "RelatorioExtratoFornecedor", "ExtratoFornecedor.pdf",
         {"Extrato Fornecedor", "Fornecedor: 5 - Ana Saldo Anterior: 200,00",
          "05/02/2024 Emissão da parcela 1 DOC110 50,00 250,00", "10/02/2024 Pagamento da parcela 1 DOC100 80,00 190,00",
          "Fornecedor: 3 - Bruno"}},
    };
    // The folder the next proposal must show. It starts as the documents folder and moves to the
    // folder of the PDF just written, so the second case depends on the first.
    QString pastaAnterior = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.classe);
        const QString classe = QString::fromLatin1(c.classe);
        // Opened by its menu entry.
        TnActionList acoes;
        {
            // The module here serves just to fill the action list; its guard ends with the block,
            // so the form opens from the action and not from this instance.
            TnDMGuard guarda(CriarDMNovo(classe));
            dynamic_cast<TnDMPowerParam&>(*guarda.get()).GerarPrincAction(acoes, {}, {51});
        }
        TnAction* acao = acoes.FindAction("act" + classe);
        ASSERT_NE(acao, nullptr);
        QPointer<QDialog> d = AbrirForm(acao->ClasseNome, acao);
        auto* f = qobject_cast<TnFrmPowerParam*>(d.data());
        ASSERT_NE(f, nullptr);
        // The period once, from the selection.
        QStringList grupos;
        for (QGroupBox* g : f->findChildren<QGroupBox*>()) grupos << g->title();
        // The period must not be shown twice, once from the selection and once from the process's
        // own parameters.
        EXPECT_EQ(grupos.count("Período"), 1) << grupos.join(", ").toStdString();
        // The start was stored as a QDate and the end as text; both editors must show the same
        // dd/mm/yyyy form.
        for (const auto& [param, texto] : {std::pair{"pDataInicial", "01/02/2024"}, std::pair{"pDataFinal", "29/02/2024"}}) {
            auto* editor = qobject_cast<QLineEdit*>(f->ControleDoParametro(param));
            ASSERT_NE(editor, nullptr) << param;
            EXPECT_EQ(editor->text(), texto) << param;
        }
        ASSERT_TRUE(f->Executar());
        auto* dp = dynamic_cast<TnDovraDPConsultaExtrato*>(f->DM());
        ASSERT_NE(dp, nullptr);
        // Two header rows and four movements, for either side.
        EXPECT_EQ(dp->FClientDataSet->RecordCount(), 6);

        // Print: a PDF proposed in the documents folder, then in the folder
        // used last; written where the user chose, and said so.
        const QString pdf = pasta.filePath(classe + "/" + c.proposta);
        QDir().mkpath(QFileInfo(pdf).absolutePath());
        // chopped(4) takes ".pdf" off the answer, as when a user types "ExtratoCliente". The
        // message and the file checked below carry the extension, so the form has to add it.
        TDialogosArquivo dialogos(pdf.chopped(4));
        QAction* imprimir = f->findChild<QAction*>(c.botao);
        ASSERT_NE(imprimir, nullptr);
        imprimir->trigger();
        EXPECT_EQ(dialogos.Filtros, QStringList{"PDF (*.pdf)"});
        EXPECT_EQ(dialogos.Propostas, QStringList{QDir(pastaAnterior).filePath(c.proposta)});
        EXPECT_EQ(dialogos.Mensagens, QStringList{"Extrato gravado em " + QDir::toNativeSeparators(pdf) + "."});
        ASSERT_TRUE(QFileInfo::exists(pdf));
        const QString texto = TextoPdf(pdf);
        // The balances tie the lines together: 200,00 plus 50,00 gives 250,00, and the 190,00
        // after a movement of 80,00 needs a balance of 270,00 before it, so a movement of 20,00
        // lies between the two.
        for (const QString& linha : c.noPdf) EXPECT_TRUE(texto.contains(linha)) << linha.toStdString() << "\n" << texto.toStdString();
        pastaAnterior = QFileInfo(pdf).absolutePath();
        f->close();
        // Closing may already have destroyed the dialog; the QPointer is then null and the delete
        // does nothing.
        delete d.data();
    }
}

} // namespace extrato_pessoa_teste

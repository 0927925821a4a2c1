// The financial module's first week, after the first day's set-up, only
// through the menus, the forms and the windows they open, on a laptop's
// screen: the standard histories and the office's financial configuration,
// a payable of three instalments (one paid from the agenda's "Baixar
// Títulos", the others from the work area), a receivable of
// two instalments, the supplier's and the client's statements saved as PDF
// files, and the work area closed by its button and by the window's own
// close button; then cost centres and a movement split 60/40 between two of
// them, a client's cheque taken in and compensated, a payment deleted, the
// bank's OFX statement reconciled, the office's own cheque issued from its
// bank account and compensated, an instalment received, two titles
// negotiated, an opening balance loaded and the result accounts zeroed. A
// picture of every step is written to the build folder
// (percurso/<test>/NN_step_*.png).
#include "ApoioPercurso.h"
#include "nDovraDPAreaTrabalho_U.h"
#include "transacoes/nDovraDPTransacao_U.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include <QAbstractItemView>
#include <QColor>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <tuple>

namespace {

class PercursoDaSemana : public PercursoPrimeiroDia {
protected:
    void TearDown() override
    {
        PercursoPrimeiroDia::TearDown();
        SetRelogio(nullptr);
    }
    // A header typed on its form whose instalments the plan dialog shows:
    // the dialog names the person as `pessoa` says, and closing it confirms
    // the plan.
    void GravarComParcelas(TnFrmCadastro* f, const QString& pessoa, const QString& foto)
    {
        bool viu = false;
        QuandoModal([&](QWidget* w) {
            auto* plano = qobject_cast<TnFrmPowerParam*>(w);
            ASSERT_NE(plano, nullptr) << w->metaObject()->className();
            QLabel* rotulo = plano->RotuloDoParametro(QStringLiteral("pCodigoPessoaFin"));
            ASSERT_NE(rotulo, nullptr);
            EXPECT_EQ(rotulo->text().remove(QStringLiteral(" *")), pessoa);
            // generated as it opens, stored once it closes: its log says so
            QStringList log;
            for (QTreeWidgetItemIterator i(plano->ArvoreMensagens()); *i; ++i) log << (*i)->text(0);
            EXPECT_TRUE(log.contains(QStringLiteral("Parcelas geradas: confira vencimentos e valores; elas são gravadas ao "
                                                    "fechar esta janela.")))
                << log.join(u'|').toStdString();
            EXPECT_FALSE(log.contains(QStringLiteral("Nenhum registro alterado."))) << log.join(u'|').toStdString();
            FotoDaJanela(plano, foto);
            viu = true;
            ASSERT_NE(plano->windowHandle(), nullptr);
            plano->windowHandle()->close();
        });
        Gravar(f, qPrintable(foto));
        EXPECT_TRUE(viu) << foto.toStdString();
    }
    // The transaction's form on screen (in the work area's tab or in a
    // window of its own), its window in front.
    static TnFrmPowerParam* FormDaTransacao()
    {
        auto* dp = dynamic_cast<TnDovraDPTransacao*>(PegarDM(QStringLiteral("TnDovraDPTransacao"), nDovraSufixoAreaTrabalho));
        if (!dp || !dp->Form()) return nullptr;
        auto* f = qobject_cast<TnFrmPowerParam*>(dp->Form()->Widget());
        if (f) {
            f->window()->activateWindow();
            QApplication::setActiveWindow(f->window());
        }
        return f;
    }
    // The payment on screen paid from `conta`, as a person does: a click on
    // the empty destination grid, the account typed and Enter (its value is
    // proposed: what the origins still lack), then Enter on the value, which
    // confirms the row and saves the balanced payment, or a click on
    // "Gravar" (`peloBotao`). Each window that comes up meanwhile is handed
    // to `dialogo`, when given, then closed.
    static void PagarDaConta(int conta, const std::function<void(QWidget*)>& dialogo = {}, bool peloBotao = false)
    {
        TnFrmPowerParam* f = FormDaTransacao();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->isVisible());
        QTableView* destinos = f->findChild<QTableView*>(QStringLiteral("DbgDestino"));
        ASSERT_NE(destinos, nullptr);
        ASSERT_EQ(destinos->model()->rowCount(), 0);
        const int acertos = Contar(QStringLiteral("DOVRAACERTO"));
        // No dialog of the payment (the line's detail, its split, its
        // cheques) opens saying that nothing changed.
        TRespostaJanelas respostas([&dialogo](QWidget* m) {
            if (auto* p = qobject_cast<TnFrmPowerParam*>(m)) {
                for (QTreeWidgetItemIterator i(p->ArvoreMensagens()); *i; ++i) {
                    EXPECT_NE((*i)->text(0), QStringLiteral("Nenhum registro alterado.")) << m->windowTitle().toStdString();
                }
            }
            if (dialogo) dialogo(m);
        });
        QTest::mouseClick(destinos->viewport(), Qt::LeftButton, {}, QPoint(12, 12));
        ASSERT_TRUE(destinos->hasFocus());
        TeclarNoFoco(f, QString::number(conta));
        Pressionar(f, Qt::Key_Return);
        ASSERT_EQ(destinos->model()->rowCount(), 1);
        const QModelIndex valor = Celula(destinos, 0, "VALOR");
        EXPECT_EQ(destinos->currentIndex(), valor) << "o valor não recebeu o cursor";
        EXPECT_NE(valor.data().toString(), QStringLiteral("0,00"));
        const qsizetype antes = respostas.Titulos.size();
        if (peloBotao) ClicarAcao(f->ToolBar(), f->AcaoGravar());
        else Pressionar(f, Qt::Key_Return);
        QTest::qWait(250);
        // the title selection does not come up by itself after the save
        for (const QString& t : respostas.Titulos.mid(antes)) EXPECT_FALSE(t.startsWith(QStringLiteral("Contas a "))) << t.toStdString();
        EXPECT_EQ(Contar(QStringLiteral("DOVRAACERTO")), acertos + 1) << "o pagamento não foi gravado: "
                                                                      << respostas.Titulos.join(u'|').toStdString();
    }
    // A line typed on a transaction's grid as a person does: a click on the
    // last row's account (anywhere on an empty grid), the code typed and
    // Enter, which leaves the cursor on the value; then, when given, the
    // value typed there and Enter.
    static void LancarNaGrade(QTableView* grade, int conta, const QString& valor = {})
    {
        ASSERT_NE(grade, nullptr);
        TnFrmPowerParam* f = FormDaTransacao();
        ASSERT_NE(f, nullptr);
        if (grade->model()->rowCount() == 0) QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, QPoint(12, 12));
        else ASSERT_TRUE(ClicarCelula(grade, grade->model()->rowCount() - 1, "CODIGOCONTA"));
        // the grid's, or its cell editor's
        ASSERT_TRUE(grade->hasFocus() || grade->isAncestorOf(QApplication::focusWidget()));
        TeclarNoFoco(f, QString::number(conta));
        Pressionar(f, Qt::Key_Return);
        const int linha = grade->model()->rowCount() - 1;
        ASSERT_EQ(Celula(grade, linha, "CODIGOCONTA").data().toString().trimmed(), QString::number(conta));
        ASSERT_EQ(grade->currentIndex(), Celula(grade, linha, "VALOR")) << "o valor não recebeu o cursor";
        if (valor.isEmpty()) return;
        TeclarNoFoco(f, valor);
        // what was typed shows before Enter leaves it
        if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
            EXPECT_EQ(editor->text(), valor);
        }
        Pressionar(f, Qt::Key_Return);
    }
    // The cost-centre split that came up for the line of `conta`, typed as
    // a person does: "Novo Rateio", then on each new row its centre, Tab
    // over the percentage, its value and Enter, with no click between; or,
    // `porCliques`, no Enter at all: a click on "Novo Rateio" after each
    // value but the last, and on Executar after the last, its cell's edit
    // still open.
    // False when `m` is not that split.
    bool DividirLinha(QWidget* m, int conta, std::initializer_list<std::pair<int, const char*>> partes, const QString& foto,
                      bool porCliques = false)
    {
        auto* rateio = qobject_cast<TnFrmPowerParam*>(m);
        auto* codigo = rateio ? qobject_cast<QLineEdit*>(rateio->ControleDoParametro(QStringLiteral("pCodigoConta"))) : nullptr;
        if (!codigo || codigo->text() != QString::number(conta)) return false;
        auto* grade = m->findChild<QAbstractItemView*>(QStringLiteral("nDBGrid"));
        auto* novo = m->findChild<QAction*>(QStringLiteral("actNovoRateio"));
        if (!grade || !novo) return false;
        [&] { ClicarAcao(rateio->ToolBar(), novo); }();
        int n = 0;
        for (const auto& [centro, valor] : partes) {
            if (porCliques && n++ > 0) [&] { ClicarAcao(rateio->ToolBar(), novo); }();
            DigitarNaLinhaNova(grade, {{"CODIGOCENTROCUSTO", QString::number(centro)}, {"PERCENTUALRATEIO", QString()},
                                       {"VALORRATEIO", QString::fromLatin1(valor)}},
                               porCliques ? Qt::Key_unknown : Qt::Key_Return);
            if (::testing::Test::HasFatalFailure()) return false;
        }
        [&] { FotoDaJanela(m, foto); }();
        // by clicks, the last value's edit still open when Executar is
        // clicked: it takes the value, then saves the split
        if (porCliques) {
            const QPointer<QWidget> janela(m);
            [&] { Clicar(rateio, rateio->AcaoExecutar()); }();
            EXPECT_TRUE(!janela || !janela->isVisible()) << "Executar não fechou o rateio";
        }
        return true;
    }
    // A dialog that has just come up, made the active window as when it
    // opens in front, so that the keys typed and Tab reach its editors.
    static void Ativar(QWidget* janela)
    {
        janela->activateWindow();
        QApplication::setActiveWindow(janela);
        Esperar([janela] { return QApplication::activeWindow() == janela; });
    }
    // Ticks an item of a process parameter's list of choices.
    static void MarcarItem(TnFrmPowerParam* p, const char* nome, const QString& item)
    {
        MarcarNaLista(qobject_cast<QListWidget*>(p->ControleDoParametro(QString::fromLatin1(nome))), item);
    }
    // The instalments of the payable paid so far, as "instalment balance".
    static QStringList SaldosAPagar()
    {
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select PARCELAPAG, SALDOPAG from DOVRACONTAPAGAR where CODIGOESCRIT = 1 "
                                                           "order by PARCELAPAG"));
        while (q.next()) r << QStringLiteral("%1 %2").arg(q.value(0).toInt()).arg(Decimal::fromVariant(q.value(1), 2).toString(2));
        return r;
    }
    // Every title of the selection that `abrir` opens is marked (a double
    // click on each one not yet drawn green, as marked ones are) and the
    // selection closed; the titles of the windows seen are returned.
    static QStringList TitulosMarcados(const std::function<void()>& abrir)
    {
        TRespostaJanelas marcar([](QWidget* m) {
            if (auto* grade = m->findChild<QAbstractItemView*>(QStringLiteral("nDBGrid")))
                for (int r = 0; r < grade->model()->rowCount(); ++r)
                    if (grade->model()->index(r, 0).data(Qt::ForegroundRole).value<QColor>() != QColor(0, 128, 0))
                    DuploCliqueNaGrade(grade, r);
        });
        abrir();
        return marcar.Titulos;
    }
    // The work area's "Pagamentos", its titles all marked.
    static QStringList PagamentosDaArea(TnFrmPowerParam* area)
    {
        return TitulosMarcados([area] { ClicarNaBarra(area, "btnExPagamento"); });
    }
    // One account more on the chart, typed on its registration (`antes`
    // fills what the account's modality asks for before it is saved).
    void IncluirConta(const ContaNova& c, const std::function<void(TnFrmCadastro*)>& antes = {})
    {
        Menu({QStringLiteral("Cadastros"), QStringLiteral("Contas / Centro de Custos"), QStringLiteral("Plano de Contas")});
        TnFrmCadastro* f = FormCadastro(QStringLiteral("TnDovraDMDOVRACONTA"));
        ASSERT_NE(f, nullptr);
        DigitarConta(f, c);
        if (antes) antes(f);
        Gravar(f, c.classif);
        Fechar(f);
        ASSERT_GT(CodigoDaConta(c.classif), 0) << c.classif;
    }
    // The one cheque of `tipo` in status `status` compensated from
    // "Compensação de Cheques": listed, marked with a double click and saved.
    // With `statusSemCheque`, first a search of that status alone, which
    // finds nothing and says so; then that status is unticked.
    void CompensarCheque(const QString& tipo, const QString& status, const QString& foto, const QString& statusSemCheque = {})
    {
        Menu({QStringLiteral("Movimentos"), QStringLiteral("Área de Trabalho"), QStringLiteral("Compensação de Cheques")});
        TnFrmPowerParam* comp = Processo(QStringLiteral("TnDovraDPCompensacaoCheque"));
        ASSERT_NE(comp, nullptr);
        EscolherParametro(comp, "pTipoCheque", tipo);
        if (!statusSemCheque.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(MarcarItem(comp, "pStatusSelecao", statusSemCheque));
            EscolherParametro(comp, "pStatusTroca", QStringLiteral("Compensado"));
            Clicar(comp, comp->AcaoExecutar());
            ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
            ASSERT_NE(comp->Grade(), nullptr);
            EXPECT_EQ(comp->Grade()->model()->rowCount(), 0);
            QStringList log;
            for (QTreeWidgetItemIterator i(comp->ArvoreMensagens()); *i; ++i) log << (*i)->text(0);
            EXPECT_TRUE(log.contains(QStringLiteral("Nenhum cheque atende à seleção (Tipo de Cheque, Status Atual e Data Previsão).")))
                << log.join(u'|').toStdString();
            EXPECT_FALSE(log.contains(QStringLiteral("Nenhum registro alterado."))) << log.join(u'|').toStdString();
            FotoDaJanela(comp, foto + QStringLiteral("_nenhum"));
            // the status unticked on the parameter page
            ClicarAba(comp->Paginas(), comp->Paginas()->tabText(0).remove(u'&'));
            auto* lista = qobject_cast<QListWidget*>(comp->ControleDoParametro(QStringLiteral("pStatusSelecao")));
            ASSERT_NE(lista, nullptr);
            const QList<QListWidgetItem*> item = lista->findItems(statusSemCheque, Qt::MatchExactly);
            ASSERT_EQ(item.size(), 1);
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualItemRect(item[0]).center());
            if (item[0]->checkState() == Qt::Checked) QTest::keyClick(lista, Qt::Key_Space);
            ASSERT_EQ(item[0]->checkState(), Qt::Unchecked);
        }
        ASSERT_NO_FATAL_FAILURE(MarcarItem(comp, "pStatusSelecao", status));
        EscolherParametro(comp, "pStatusTroca", QStringLiteral("Compensado"));
        Clicar(comp, comp->AcaoExecutar());
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        QTableView* grade = comp->Grade();
        ASSERT_NE(grade, nullptr);
        ASSERT_EQ(grade->model()->rowCount(), 1);
        DuploCliqueNaGrade(grade, 0);
        ASSERT_TRUE(comp->AcaoGravar()->isEnabled());
        QTimer responder;
        QObject::connect(&responder, &QTimer::timeout, [] {
            if (QWidget* m = QApplication::activeModalWidget()) m->close();
        });
        responder.start(100);
        Clicar(comp, comp->AcaoGravar());
        responder.stop();
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        Foto(foto);
        FecharJanela(comp, true);
    }
    // The work area opened from the menu.
    TnFrmPowerParam* AbrirAreaDeTrabalho()
    {
        Menu({QStringLiteral("Movimentos"), QStringLiteral("Financeiro"), QStringLiteral("Área de Trabalho")});
        return Processo(QStringLiteral("TnDovraDPAreaTrabalho"));
    }
    // Clicks a button of the work area's bar.
    static void ClicarNaBarra(TnFrmPowerParam* area, const char* nome)
    {
        auto* barra = area->findChild<QToolBar*>(QStringLiteral("jvxprsMenuBarAtalhos"));
        ASSERT_NE(barra, nullptr);
        QAction* botao = area->findChild<QAction*>(QString::fromLatin1(nome));
        ASSERT_NE(botao, nullptr) << nome;
        QTest::mouseClick(barra->widgetForAction(botao), Qt::LeftButton);
        QApplication::processEvents();
    }
};

} // namespace

TEST_F(PercursoDaSemana, HistoricosConfiguracaoTitulosExtratosEAreaDeTrabalho)
{
    // The week starts on Thursday, 5 November 2026.
    SetRelogio([] { return QDateTime(QDate(2026, 11, 5), QTime(9, 0)); });
    AbrirPrograma();
    Foto(QStringLiteral("inicio"));
    // The first-run box says which modality of the chart holds the cheques
    // received and which issues the office's own cheques; read, then closed.
    QString modalidadeChequesRecebidos, modalidadeChequesProprios;
    {
        QMessageBox* passos = nullptr;
        ASSERT_TRUE(Esperar([&] { return (passos = m_menu->findChild<QMessageBox*>(QStringLiteral("msgPrimeirosPassos"))) != nullptr; }));
        for (const QString& clausula : passos->text().split(QRegularExpression(QStringLiteral("[;:\\n]")))) {
            const QString modalidade = clausula.trimmed().section(u',', 0, 0);
            if (clausula.contains(QStringLiteral("cheques recebidos"))) modalidadeChequesRecebidos = modalidade;
            if (clausula.contains(QStringLiteral("cheques do próprio escritório"))) modalidadeChequesProprios = modalidade;
        }
        QTest::mouseClick(passos->buttons().constFirst(), Qt::LeftButton);
        QApplication::processEvents();
    }
    ASSERT_EQ(modalidadeChequesRecebidos, QStringLiteral("Conta Cheque"));
    ASSERT_EQ(modalidadeChequesProprios, QStringLiteral("Conta Bancária"));

    // The first day's set-up: the people (the office's, a supplier's and a
    // client's), the office, the chart with a bank and an expense, the
    // office and November chosen.
    ASSERT_NO_FATAL_FAILURE((CadastrarPessoas({{"Escritório Modelo", "CNPJ", "11222333000181"},
                                               {"Papelaria Central", "CNPJ", "11444777000161"},
                                               {"Cliente Semana", "CPF", "52998224725"}})));
    const int fornecedor = Valor(QStringLiteral("select CODIGOPESSOAFIN from PESSOAFINANCEIRO where NOME = 'PAPELARIA CENTRAL'")).toInt();
    const int cliente = Valor(QStringLiteral("select CODIGOPESSOAFIN from PESSOAFINANCEIRO where NOME = 'CLIENTE SEMANA'")).toInt();
    ASSERT_GT(fornecedor, 0);
    ASSERT_GT(cliente, 0);
    ASSERT_NO_FATAL_FAILURE(CadastrarEscritorio());
    ASSERT_NO_FATAL_FAILURE(ConfigurarPlanoDeContas());
    std::vector<ContaNova> contas = ContasDoPrimeiroDia();
    contas.insert(contas.begin() + 2, ContaNova{"1.2", "Analítica", "BANCO CONTA MOVIMENTO", "Débito", "Conta Caixa"});
    contas.push_back({"3.2", "Analítica", "MATERIAL DE ESCRITORIO", "Débito", "Não se aplica"});
    ASSERT_NO_FATAL_FAILURE(CadastrarPlanoDeContas(contas));
    const int contaCaixa = CodigoDaConta("1.1");
    const int contaReceita = CodigoDaConta("3.1");
    const int contaDespesa = CodigoDaConta("3.2");
    ASSERT_NO_FATAL_FAILURE(SelecionarEscritorioENovembro());

    // 1. The standard histories the financial configuration asks for.
    Menu({QStringLiteral("Cadastros"), QStringLiteral("Contas / Centro de Custos"), QStringLiteral("Históricos Padrão")});
    TnFrmCadastro* f = FormCadastro(QStringLiteral("TnDovraDMDovraHistorico"));
    ASSERT_NE(f, nullptr);
    for (const char* historico : {"RECEBIMENTO DE [NOMECLIFOR]", "PAGAMENTO A [NOMECLIFOR]"}) {
        Clicar(f, "nActFInserir");
        Digitar(f, "DESCRHISTCTB", QString::fromLatin1(historico));
        Gravar(f, historico);
    }
    Foto(QStringLiteral("historicos"));
    Fechar(f);
    ASSERT_EQ(Contar(QStringLiteral("DOVRAHISTORICO")), 2);
    const int histRecebimento = Valor(QStringLiteral("select CODIGOHISTCTB from DOVRAHISTORICO where DESCRHISTCTB like 'RECEB%'")).toInt();
    const int histPagamento = Valor(QStringLiteral("select CODIGOHISTCTB from DOVRAHISTORICO where DESCRHISTCTB like 'PAGAM%'")).toInt();

    // 2. The office's financial configuration, with those histories.
    Menu({QStringLiteral("Configurações"), QStringLiteral("Configuração Escritório - Novo")});
    f = FormCadastro(QStringLiteral("TnDovraDMDovraCfgFinanceiro"));
    ASSERT_NE(f, nullptr);
    Clicar(f, "nActFInserir");
    Digitar(f, "CODIGOESCRIT", QStringLiteral("1"));
    Digitar(f, "DATAINICIOUTILDOVRA", QStringLiteral("01012026"));
    Preencher(f, "CONTABILIZA", QStringLiteral("Não"));
    Preencher(f, "UTILCENTROCUSTO", QStringLiteral("Não"));
    for (const char* conta : {"CONTAMULTACRED", "CONTAJUROSCRED", "CONTADESCONTOCRED", "CONTATARIFACRED"})
        Digitar(f, conta, QString::number(contaReceita));
    for (const char* conta : {"CONTAMULTADEB", "CONTAJUROSDEB", "CONTADESCONTODEB", "CONTATARIFADEB"})
        Digitar(f, conta, QString::number(contaDespesa));
    for (const char* historico : {"CODIGOHISTMULTACRED", "CODIGOHISTJUROCRED", "CODIGOHISTDESCONTOCRED", "CODIGOHISTTARIFACRED",
                                  "CODIGOHISTCRED", "CODIGOHISTCONTCRED", "CODIGOHISTMOVIMENTACAO", "CODIGOHISTMVTOCONTRP"})
        Digitar(f, historico, QString::number(histRecebimento));
    for (const char* historico : {"CODIGOHISTMULTADEB", "CODIGOHISTJURODEB", "CODIGOHISTDESCONTODEB", "CODIGOHISTTARIFADEB",
                                  "CODIGOHISTDEB", "CODIGOHISTCONTDEB"})
        Digitar(f, historico, QString::number(histPagamento));
    Gravar(f, "configuração financeira");
    Foto(QStringLiteral("configuracao_financeira"));
    Fechar(f);
    ASSERT_EQ(Contar(QStringLiteral("DOVRACFGFINANCEIRO")), 1);

    // 3. A payable of 300,00 to the supplier in three instalments from the
    // 10th: the office comes from the selection, the plan dialog names the
    // supplier.
    Menu({QStringLiteral("Movimentos"), QStringLiteral("Financeiro"), QStringLiteral("Contas a Pagar")});
    f = FormCadastro(QStringLiteral("TnDovraDMDOVRAContaPagarCab"));
    ASSERT_NE(f, nullptr);
    Clicar(f, "nActFInserir");
    EXPECT_EQ(f->DM()->Campo(QStringLiteral("CODIGOESCRIT"))->AsInteger(), 1);
    Digitar(f, "CODIGOPESSOAFIN", QString::number(fornecedor));
    Digitar(f, "DATALANCAMENTOPAGCAB", QStringLiteral("02112026"));
    Digitar(f, "CODIGOCONTA", QString::number(contaDespesa));
    Escolher(f, "TIPOVENCTOCAB", QStringLiteral("Data Fixa"));
    Digitar(f, "PARCELASCAB", QStringLiteral("3"));
    Digitar(f, "DATAVENCTOPAGCAB", QStringLiteral("10112026"));
    Digitar(f, "VALORPAGCAB", QStringLiteral("300,00"));
    ASSERT_NO_FATAL_FAILURE(GravarComParcelas(f, QStringLiteral("Fornecedor"), QStringLiteral("parcelas_a_pagar")));
    Foto(QStringLiteral("conta_a_pagar"));
    Fechar(f);
    {
        QStringList parcelas;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select PARCELAPAG, DATAVENCIMENTOPAG, SALDOPAG from DOVRACONTAPAGAR "
                                                           "where CODIGOESCRIT = 1 order by PARCELAPAG"));
        while (q.next())
            parcelas << QStringLiteral("%1 %2 %3").arg(q.value(0).toInt()).arg(q.value(1).toDate().toString(Qt::ISODate),
                                                     Decimal::fromVariant(q.value(2), 2).toString(2));
        EXPECT_EQ(parcelas, (QStringList{QStringLiteral("1 2026-11-10 100.00"), QStringLiteral("2 2026-12-10 100.00"),
                                         QStringLiteral("3 2027-01-10 100.00")}));
    }

    // A receivable of 200,00 from the client in two instalments: the office
    // from the selection, the plan dialog names the client.
    Menu({QStringLiteral("Movimentos"), QStringLiteral("Financeiro"), QStringLiteral("Contas a Receber (Transações)")});
    f = FormCadastro(QStringLiteral("TnDovraDMDovraContaReceberCab"));
    ASSERT_NE(f, nullptr);
    Clicar(f, "nActFInserir");
    EXPECT_EQ(f->DM()->Campo(QStringLiteral("CODIGOESCRIT"))->AsInteger(), 1);
    Digitar(f, "CODIGOPESSOAFIN", QString::number(cliente));
    Digitar(f, "DATALANCAMENTORECCAB", QStringLiteral("03112026"));
    Digitar(f, "CODIGOCONTA", QString::number(contaReceita));
    Digitar(f, "PARCELASCAB", QStringLiteral("2"));
    Digitar(f, "DATAVENCTORECCAB", QStringLiteral("15112026"));
    Digitar(f, "VALORRECCAB", QStringLiteral("200,00"));
    ASSERT_NO_FATAL_FAILURE(GravarComParcelas(f, QStringLiteral("Cliente"), QStringLiteral("parcelas_a_receber")));
    Foto(QStringLiteral("conta_a_receber"));
    Fechar(f);
    EXPECT_EQ(Contar(QStringLiteral("DOVRACONTARECEBER"), QStringLiteral("CODIGOESCRIT = 1 and ROUND(SALDOREC, 2) = 100")), 2);

    // 4. The first instalment paid from the agenda: its due day's payable
    // item picked, "Baixar Títulos" on the 10th; the work area is shown and
    // the payment opens (in a window of its own: this edition's bar has no
    // transaction button), paid from the bank's cash account. The work area
    // and the agenda are closed; the payment's window stays.
    const int contaBanco = CodigoDaConta("1.2");
    Menu({QStringLiteral("Movimentos"), QStringLiteral("Financeiro"), QStringLiteral("Agenda Financeira")});
    TnFrmPowerParam* agenda = Processo(QStringLiteral("TnDovraDPAgendaFinanceira"));
    ASSERT_NE(agenda, nullptr);
    {
        QTreeWidget* dia10 = nullptr;
        for (int i = 1; i <= 42 && !dia10; ++i)
            if (auto* c = agenda->findChild<QTreeWidget*>(QStringLiteral("nListView%1").arg(i));
                c && c->isVisible() && c->headerItem()->text(0) == QStringLiteral("10"))
                dia10 = c;
        ASSERT_NE(dia10, nullptr);
        // Readable as it opens: a day shows two of its lines whole under
        // its header, and its day of the week above it.
        EXPECT_GE(dia10->viewport()->height(), 2 * dia10->sizeHintForRow(0))
            << "dia de " << dia10->width() << "x" << dia10->height() << " na agenda de " << agenda->width() << "x" << agenda->height();
        QTreeWidgetItem* aPagar = nullptr;
        for (int i = 0; i < dia10->topLevelItemCount(); ++i)
            if (dia10->topLevelItem(i)->text(0).startsWith(QStringLiteral("A Pagar"))) aPagar = dia10->topLevelItem(i);
        ASSERT_NE(aPagar, nullptr);
        EXPECT_EQ(aPagar->text(0), QStringLiteral("A Pagar 100,00"));
        ClicarItem(dia10, aPagar);
        auto* grade = agenda->findChild<QTableView*>(QStringLiteral("nDBGridEhBaixar"));
        ASSERT_NE(grade, nullptr);
        EXPECT_EQ(grade->model()->rowCount(), 1);
        Foto(QStringLiteral("agenda"));
        auto* baixar = agenda->findChild<QPushButton*>(QStringLiteral("btnBaixarTitulos"));
        ASSERT_NE(baixar, nullptr);
        Dlg().ResponderTexto(QStringLiteral("10/11/2026"));   // the day of the payment
        QTest::mouseClick(baixar, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        // saved by the form's "Gravar"
        ASSERT_NO_FATAL_FAILURE(PagarDaConta(contaBanco, {}, true));
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        Foto(QStringLiteral("pagamento_pela_agenda"));
        EXPECT_EQ(SaldosAPagar(), (QStringList{QStringLiteral("1 0.00"), QStringLiteral("2 100.00"), QStringLiteral("3 100.00")}));
        if (TnFrmPowerParam* area = Processo(QStringLiteral("TnDovraDPAreaTrabalho"))) FecharJanela(area, true);
        FecharJanela(agenda, true);
    }

    // The other two from the work area's "Pagamentos", which takes the
    // payment left open into its tab: the supplier's open titles marked,
    // paid from the bank's cash account.
    {
        TnFrmPowerParam* area = AbrirAreaDeTrabalho();
        ASSERT_NE(area, nullptr);
        const QStringList dialogos = PagamentosDaArea(area);
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        EXPECT_EQ(dialogos.value(0), QStringLiteral("Contas a Pagar"));
        ASSERT_NO_FATAL_FAILURE(PagarDaConta(contaBanco));
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        Foto(QStringLiteral("pagamentos_da_area"));
        FecharJanela(area, true);
        EXPECT_EQ(SaldosAPagar(), (QStringList{QStringLiteral("1 0.00"), QStringLiteral("2 0.00"), QStringLiteral("3 0.00")}));
    }

    // 5. The supplier's and the client's statements, saved as PDF files
    // that hold their titles.
    const struct {
        const char* menu;
        const char* classe;
        const char* botao;
        const char* arquivo;
        QStringList noPdf;
    } extratos[] = {
        {"Extrato Fornecedor", "TnDovraDPConsultaExtratoFornecedor", "RelatorioExtratoFornecedor", "fornecedor.pdf",
         {QStringLiteral("Extrato Fornecedor"), QStringLiteral("PAPELARIA CENTRAL"), QStringLiteral("Emissão da parcela 1"),
          QStringLiteral("Emissão da parcela 3"), QStringLiteral("Título 3 - PAPELARIA CENTRAL")}},
        {"Extrato Cliente", "TnDovraDPConsultaExtratoCliente", "RelatorioExtratoCliente", "cliente.pdf",
         {QStringLiteral("Extrato Cliente"), QStringLiteral("CLIENTE SEMANA"), QStringLiteral("Emissão da parcela 1"),
          QStringLiteral("Emissão da parcela 2")}},
    };
    for (const auto& e : extratos) {
        SCOPED_TRACE(e.menu);
        Menu({QStringLiteral("Consultas"), QString::fromUtf8(e.menu)});
        TnFrmPowerParam* consulta = Processo(QString::fromLatin1(e.classe));
        ASSERT_NE(consulta, nullptr);
        Clicar(consulta, consulta->AcaoExecutar());
        ASSERT_TRUE(consulta->Sucesso()) << Dlg().Erros.join(u'\n').toStdString();
        const QString pdf = QDir(m_pasta.path()).filePath(QString::fromLatin1(e.arquivo));
        QAction* imprimir = consulta->findChild<QAction*>(QString::fromLatin1(e.botao));
        ASSERT_NE(imprimir, nullptr);
        Dlg().ResponderTexto(pdf);   // the file chosen
        Clicar(consulta, imprimir);
        ASSERT_TRUE(QFileInfo::exists(pdf)) << (Dlg().Erros + Dlg().Mensagens).join(u'\n').toStdString();
        const QString texto = TextoPdf(pdf);
        for (const QString& linha : e.noPdf) EXPECT_TRUE(texto.contains(linha)) << linha.toStdString() << "\n" << texto.toStdString();
        FotoDaJanela(consulta, QString::fromLatin1(e.classe).mid(17).toLower());
        FecharJanela(consulta, true);
    }

    // 6. The work area, closed by its "Fechar" and by the window's own
    // close button.
    for (const bool peloBotao : {true, false}) {
        SCOPED_TRACE(peloBotao ? "Fechar" : "janela");
        TnFrmPowerParam* area = AbrirAreaDeTrabalho();
        ASSERT_NE(area, nullptr);
        Foto(peloBotao ? QStringLiteral("area_de_trabalho") : QStringLiteral("area_de_trabalho_de_novo"));
        FecharJanela(area, peloBotao);
        EXPECT_EQ(PegarDM(QStringLiteral("TnDovraDPAreaTrabalho")), nullptr);
    }
    // An operation's tab closed by its own "Fechar" goes; the next
    // operation opens whole in a tab of its own.
    {
        TnFrmPowerParam* area = AbrirAreaDeTrabalho();
        ASSERT_NE(area, nullptr);
        auto* abas = area->findChild<QTabWidget*>(QStringLiteral("pgAreaTrabalho"));
        ASSERT_NE(abas, nullptr);
        ClicarNaBarra(area, "btnExMovimentacao");
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        ASSERT_EQ(abas->count(), 1);
        TnFrmPowerParam* movimento = FormDaTransacao();
        ASSERT_NE(movimento, nullptr);
        Clicar(movimento, movimento->AcaoFechar());
        ASSERT_TRUE(Esperar([abas] { return abas->count() == 0; }));
        ClicarNaBarra(area, "btnExPagamento");
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        ASSERT_EQ(abas->count(), 1);
        TnFrmPowerParam* pagamento = FormDaTransacao();
        ASSERT_NE(pagamento, nullptr);
        EXPECT_EQ(abas->currentWidget(), pagamento);
        EXPECT_TRUE(pagamento->isVisible());
        for (const char* grade : {"DbgOrigem", "DbgDestino"}) {
            auto* g = pagamento->findChild<QTableView*>(QString::fromLatin1(grade));
            ASSERT_NE(g, nullptr) << grade;
            EXPECT_TRUE(g->isVisible()) << grade;
        }
        Foto(QStringLiteral("pagamento_depois_de_fechar_a_aba"));
        FecharJanela(area, true);
    }
    // 7. Cost centres: their configuration, a group of two centres, and the
    // office's financial configuration now apportioning by cost centre.
    Menu({QStringLiteral("Cadastros"), QStringLiteral("Contas / Centro de Custos"),
          QStringLiteral("Configuração do Centro de Custos")});
    f = FormCadastro(QStringLiteral("TnDovraDMDovraCfgCentroCusto"));
    ASSERT_NE(f, nullptr);
    if (f->AcaoPorNome(QStringLiteral("nActFInserir"))->isEnabled()) Clicar(f, "nActFInserir");
    Digitar(f, "MASCGRUPO1", QStringLiteral("9.9"));
    Gravar(f, "configuração do centro de custos");
    Foto(QStringLiteral("configuracao_centro_de_custos"));
    Fechar(f);
    ASSERT_EQ(Contar(QStringLiteral("DOVRACFGCENTROCUSTO")), 1);
    Menu({QStringLiteral("Cadastros"), QStringLiteral("Contas / Centro de Custos"), QStringLiteral("Centro de Custos")});
    f = FormCadastro(QStringLiteral("TnDovraDMDOVRACENTROCUSTO"));
    ASSERT_NE(f, nullptr);
    for (const auto& [classif, tipo, descr] : {std::tuple{"1", "Sintética", "ADMINISTRACAO"}, std::tuple{"1.1", "Analítica", "ESCRITORIO"},
                                               std::tuple{"1.2", "Analítica", "ARQUIVO"}}) {
        SCOPED_TRACE(classif);
        Clicar(f, "nActFInserir");
        Digitar(f, "CLASSIFCENTROCUSTO", QString::fromLatin1(classif));
        Escolher(f, "TIPOCENTROCUSTO", QString::fromUtf8(tipo));
        Digitar(f, "DESCRCENTROCUSTO", QString::fromLatin1(descr));
        Gravar(f, classif);
    }
    Foto(QStringLiteral("centros_de_custo"));
    Fechar(f);
    ASSERT_EQ(Contar(QStringLiteral("DOVRACENTROCUSTO")), 3);
    const int centroEscritorio = Valor(QStringLiteral("select CODIGOCENTROCUSTO from DOVRACENTROCUSTO where CLASSIFCENTROCUSTO = '1.1'")).toInt();
    const int centroArquivo = Valor(QStringLiteral("select CODIGOCENTROCUSTO from DOVRACENTROCUSTO where CLASSIFCENTROCUSTO = '1.2'")).toInt();
    Menu({QStringLiteral("Configurações"), QStringLiteral("Configuração Escritório - Novo")});
    f = FormCadastro(QStringLiteral("TnDovraDMDovraCfgFinanceiro"));
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->DM()->Campo(QStringLiteral("CODIGOESCRIT"))->AsInteger(), 1);
    Preencher(f, "UTILCENTROCUSTO", QStringLiteral("Sim"));
    Digitar(f, "INICIOUTILCENTROCUSTO", QStringLiteral("01112026"));
    Gravar(f, "centro de custo na configuração financeira");
    Fechar(f);
    ASSERT_EQ(Valor(QStringLiteral("select UTILCENTROCUSTO from DOVRACFGFINANCEIRO where CODIGOESCRIT = 1")).toString().trimmed(),
              QStringLiteral("1"));

    // 8. A movement of two lines from the work area: 100,00 from the bank's
    // account to the office material; the material's line is apportioned
    // 60/40 between the two centres in the dialog its confirmation opens
    // (the bank's own apportionment dialog is closed empty).
    {
        TnFrmPowerParam* area = AbrirAreaDeTrabalho();
        ASSERT_NE(area, nullptr);
        bool dividido = false;
        QStringList avisos;   // what the split said while its shares were typed
        TRespostaJanelas respostas([&](QWidget* m) {
            if (dividido) return;
            const qsizetype antes = Dlg().Mensagens.size();
            dividido = DividirLinha(m, contaDespesa, {{centroEscritorio, "60,00"}, {centroArquivo, "40,00"}}, QStringLiteral("rateio_60_40"),
                                    true);
            if (dividido) avisos = Dlg().Mensagens.mid(antes);
        });
        ClicarNaBarra(area, "btnExMovimentacao");
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        auto* dp = dynamic_cast<TnDovraDPTransacao*>(PegarDM(QStringLiteral("TnDovraDPTransacao"), nDovraSufixoAreaTrabalho));
        ASSERT_NE(dp, nullptr);
        ASSERT_TRUE(dp->Transacao().TemRateioCentroCusto);
        TnFrmPowerParam* transacao = FormDaTransacao();
        ASSERT_NE(transacao, nullptr);
        // The bank's line typed on the origins, its value typed into its
        // cell; then the material's on the empty destinations, its value
        // proposed, and Enter on it confirms it (the split opens) and saves
        // the balanced movement.
        ASSERT_NO_FATAL_FAILURE(LancarNaGrade(transacao->findChild<QTableView*>(QStringLiteral("DbgOrigem")), contaBanco,
                                              QStringLiteral("100,00")));
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        auto* destinos = transacao->findChild<QTableView*>(QStringLiteral("DbgDestino"));
        ASSERT_NO_FATAL_FAILURE(LancarNaGrade(destinos, contaDespesa));
        EXPECT_EQ(Celula(destinos, 0, "VALOR").data().toString(), QStringLiteral("100,00"));
        const int acertos = Contar(QStringLiteral("DOVRAACERTO"));
        Pressionar(transacao, Qt::Key_Return);
        EXPECT_EQ(Contar(QStringLiteral("DOVRAACERTO")), acertos + 1) << "Enter não gravou";
        const QStringList dialogos = respostas.Titulos;
        EXPECT_TRUE(dividido) << dialogos.join(u'|').toStdString();
        EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'|').toStdString();
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        Foto(QStringLiteral("movimentacao_com_rateio"));
        FecharJanela(area, true);
    }
    {
        const int movimento = Valor(QStringLiteral("select max(CODIGOACERTO) from DOVRAACERTO where CODIGOESCRIT = 1 and "
                                                   "FINALIDADEACERTO = 3")).toInt();
        ASSERT_GT(movimento, 0);
        QStringList linhas;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select C.CODIGOCONTA, C.VALORCAIXA from DOVRACAIXA C join DOVRAACERTOCX A on "
                                                           "A.CODIGOESCRIT = C.CODIGOESCRIT and A.CODIGOCAIXA = C.CODIGOCAIXA "
                                                           "where A.CODIGOESCRIT = 1 and A.CODIGOACERTO = ? order by C.CODIGOCONTA"),
                                            {movimento});
        while (q.next()) linhas << QStringLiteral("%1 %2").arg(q.value(0).toInt()).arg(Decimal::fromVariant(q.value(1), 2).toString(2));
        EXPECT_EQ(linhas, (QStringList{QStringLiteral("%1 100.00").arg(contaBanco), QStringLiteral("%1 100.00").arg(contaDespesa)}));
        q.finish();
        QStringList partes;
        QSqlQuery r = nDMConexao().Executar(QStringLiteral("select K.CODIGOCENTROCUSTO, K.VALORCUSTO from DOVRACAIXACUSTO K join DOVRAACERTOCX A "
                                                 "on A.CODIGOESCRIT = K.CODIGOESCRIT and A.CODIGOCAIXA = K.CODIGOCAIXA "
                                                 "where A.CODIGOESCRIT = 1 and A.CODIGOACERTO = ? and A.CODIGOCONTA = ? "
                                                 "order by K.CODIGOCENTROCUSTO"), {movimento, contaDespesa});
        while (r.next()) partes << QStringLiteral("%1 %2").arg(r.value(0).toInt()).arg(Decimal::fromVariant(r.value(1), 2).toString(2));
        EXPECT_EQ(partes, (QStringList{QStringLiteral("%1 60.00").arg(centroEscritorio), QStringLiteral("%1 40.00").arg(centroArquivo)}));
    }

    // 8b. The material's account apportioned 60/40 by itself, in the
    // chart's "Rateio Automático": after each "Inserir" the centre is typed
    // at once, Tab, its percentage, with no Enter: the next click (Inserir,
    // then the chart's Gravar) takes it.
    {
        Menu({QStringLiteral("Cadastros"), QStringLiteral("Contas / Centro de Custos"), QStringLiteral("Plano de Contas")});
        TnFrmCadastro* plano = FormCadastro(QStringLiteral("TnDovraDMDOVRACONTA"));
        ASSERT_NE(plano, nullptr);
        Clicar(plano, "nActFUltimo");
        ASSERT_EQ(plano->DM()->Campo(QStringLiteral("CODIGOCONTA"))->AsInteger(), contaDespesa);
        auto* detalhes = plano->findChild<QTabWidget*>(QStringLiteral("nDetalhes"));
        ASSERT_NE(detalhes, nullptr);
        ClicarAba(detalhes, QStringLiteral("Rateio Automático"));
        TnFrmGrid* rateio = plano->GradeDetalhe(0);
        ASSERT_TRUE(rateio && rateio->isVisible());
        const qsizetype mensagens = Dlg().Mensagens.size();
        for (const auto& [centro, percentual] : {std::pair{centroEscritorio, "60,00"}, std::pair{centroArquivo, "40,00"}}) {
            Clicar(rateio, "nActFInserir");
            ASSERT_NO_FATAL_FAILURE(DigitarNaLinhaNova(rateio->Grade(), {{"CODIGOCENTROCUSTO", QString::number(centro)},
                                                                         {"PERCENTUALCC", QString::fromLatin1(percentual)}},
                                                       Qt::Key_unknown));
        }
        ASSERT_EQ(Dlg().Mensagens.size(), mensagens) << Dlg().Mensagens.join(u'\n').toStdString();
        Gravar(plano, "rateio automático");
        Foto(QStringLiteral("rateio_automatico"));
        Fechar(plano);
        QStringList partes;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CODIGOCENTROCUSTO, PERCENTUALCC from DOVRACONTACUSTO where "
                                                           "CODIGOCONTA = ? order by CODIGOCENTROCUSTO"), {contaDespesa});
        while (q.next()) partes << QStringLiteral("%1 %2").arg(q.value(0).toInt()).arg(Decimal::fromVariant(q.value(1), 2).toString(2));
        EXPECT_EQ(partes, (QStringList{QStringLiteral("%1 60.00").arg(centroEscritorio), QStringLiteral("%1 40.00").arg(centroArquivo)}));
    }

    // 9. The client's cheque for 80,00 of fees, taken into the cheques
    // account by a movement from the work area (the cheque's own dialog
    // typed box by box), then compensated from "Compensação de Cheques".
    ASSERT_NO_FATAL_FAILURE(CadastrarAgencia(1, 1234, "5"));
    const int agencia = Valor(QStringLiteral("select CODIGOAGENCIABANC from AGENCIA where CODIGOBANCO = 1 and NUMEROAGENCIA = 1234")).toInt();
    // the modality the first-run box names for the cheques received
    const QByteArray modalidadeCheques = modalidadeChequesRecebidos.toUtf8();
    ASSERT_NO_FATAL_FAILURE(IncluirConta({"1.3", "Analítica", "CHEQUES A DEPOSITAR", "Débito", modalidadeCheques.constData()}));
    const int contaCheques = CodigoDaConta("1.3");
    ASSERT_GT(contaCheques, 0);
    {
        TnFrmPowerParam* area = AbrirAreaDeTrabalho();
        ASSERT_NE(area, nullptr);
        bool chequeDigitado = false;
        TRespostaJanelas respostas([&](QWidget* m) {
            auto* cheque = qobject_cast<TnFrmPowerParam*>(m);
            if (!cheque || !cheque->ControleDoParametro(QStringLiteral("pNumeroChequeDovra")) || chequeDigitado) return;
            for (const auto& [nome, texto] :
                 {std::pair{"pCodigoCliente", QString::number(cliente)}, std::pair{"pCodigoAgenciaBanc", QString::number(agencia)},
                  std::pair{"pNumeroConta", QStringLiteral("4455")}, std::pair{"pDigConta", QStringLiteral("6")},
                  std::pair{"pNumeroChequeDovra", QStringLiteral("850")}, std::pair{"pValor", QStringLiteral("80,00")},
                  std::pair{"pDataEmissao", QStringLiteral("05112026")}, std::pair{"pDataPrevisao", QStringLiteral("12112026")}})
                DigitarParametro(cheque, nome, texto);
            [&] { FotoDaJanela(cheque, QStringLiteral("cheque_do_cliente")); }();
            Clicar(cheque, cheque->AcaoExecutar());
            chequeDigitado = true;
        });
        ClicarNaBarra(area, "btnExMovimentacao");
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        TnFrmPowerParam* transacao = FormDaTransacao();
        ASSERT_NE(transacao, nullptr);
        {
            // freshly opened, nothing done yet: its log says no change
            QStringList aberta;
            for (QTreeWidgetItemIterator i(transacao->ArvoreMensagens()); *i; ++i) aberta << (*i)->text(0);
            EXPECT_FALSE(aberta.contains(QStringLiteral("Nenhum registro alterado."))) << aberta.join(u'|').toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(LancarNaGrade(transacao->findChild<QTableView*>(QStringLiteral("DbgOrigem")), contaReceita,
                                              QStringLiteral("80,00")));
        // The cheque's dialog opens as the cheques' account is left and its
        // total becomes the line's value; "Executar" asks to save the
        // pending transaction, "Sim" saves it and the log says so.
        auto* destinos = transacao->findChild<QTableView*>(QStringLiteral("DbgDestino"));
        ASSERT_NO_FATAL_FAILURE(LancarNaGrade(destinos, contaCheques));
        EXPECT_EQ(Celula(destinos, 0, "VALOR").data().toString(), QStringLiteral("80,00"));
        const int acertos = Contar(QStringLiteral("DOVRAACERTO"));
        Dlg().Responder(0);   // "Sim"
        Clicar(transacao, transacao->AcaoExecutar());
        EXPECT_EQ(Dlg().Perguntas.value(Dlg().Perguntas.size() - 1), nDovraSAlteracoesPendentes);
        EXPECT_EQ(Contar(QStringLiteral("DOVRAACERTO")), acertos + 1) << "Executar -> Sim não gravou";
        QStringList log;
        for (QTreeWidgetItemIterator i(transacao->ArvoreMensagens()); *i; ++i) log << (*i)->text(0);
        const int gravada = Valor(QStringLiteral("select max(CODIGOACERTO) from DOVRAACERTO where CODIGOESCRIT = 1")).toInt();
        EXPECT_TRUE(log.contains(nDovraSTransacaoGravada.arg(gravada))) << log.join(u'|').toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("Nenhum registro alterado."))) << log.join(u'|').toStdString();
        const QStringList dialogos = respostas.Titulos;
        EXPECT_TRUE(chequeDigitado) << dialogos.join(u'|').toStdString();
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        Foto(QStringLiteral("cheque_recebido"));
        FecharJanela(area, true);
    }
    const auto situacaoDoCheque = [] {
        return Valor(QStringLiteral("select STATUSCHEQUE from DOVRACHEQUE where CODIGOESCRIT = 1 and NUMEROCHEQUE = 850 "
                                    "and TIPOCHEQUE = 2 and ROUND(VALOR, 2) = 80"));
    };
    ASSERT_EQ(situacaoDoCheque().toInt(), 1);   // received
    ASSERT_NO_FATAL_FAILURE(
        CompensarCheque(QStringLiteral("Terceiros"), QStringLiteral("Recebido"), QStringLiteral("cheque_compensado")));
    EXPECT_EQ(situacaoDoCheque().toInt(), 2);   // compensated

    // 10. The first instalment's payment deleted from the work area's
    // "Excluir Transações": payments listed by the transaction's code, the
    // row marked with a double click and "Gravar". The transaction and its
    // cash lines are gone and the instalment is open again.
    {
        const QVariant pagamento =
            Valor(QStringLiteral("select B.CODIGOACERTO from DOVRACONTAPAGARBAIXA B join DOVRACONTAPAGAR P on "
                                 "P.CODIGOESCRIT = B.CODIGOESCRIT and P.CODIGOPAGARCAB = B.CODIGOPAGARCAB and "
                                 "P.CODIGOPAGAR = B.CODIGOPAGAR where P.CODIGOESCRIT = 1 and P.PARCELAPAG = 1"));
        ASSERT_GT(pagamento.toInt(), 0);
        ASSERT_GT(Contar(QStringLiteral("DOVRAACERTOCX"), QStringLiteral("CODIGOESCRIT = 1 and CODIGOACERTO = ?"), {pagamento}), 0);
        const int acertos = Contar(QStringLiteral("DOVRAACERTO"));
        TnFrmPowerParam* area = AbrirAreaDeTrabalho();
        ASSERT_NE(area, nullptr);
        ClicarNaBarra(area, "BtnExExcluir");
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        auto* ex = dynamic_cast<TnDMPowerParam*>(PegarDM(QStringLiteral("TnDovraDPExcluirTransacao"), nDovraSufixoAreaTrabalho));
        ASSERT_NE(ex, nullptr);
        ASSERT_NE(ex->Form(), nullptr);
        auto* exclusao = qobject_cast<TnFrmPowerParam*>(ex->Form()->Widget());
        ASSERT_NE(exclusao, nullptr);
        ASSERT_NO_FATAL_FAILURE(MarcarItem(exclusao, "pOperacao", QStringLiteral("Pagamento")));
        DigitarParametro(exclusao, "pCodigoAcerto", pagamento.toString());
        Clicar(exclusao, exclusao->AcaoExecutar());
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        QTableView* grade = exclusao->Grade();
        ASSERT_NE(grade, nullptr);
        ASSERT_EQ(grade->model()->rowCount(), 1);
        DuploCliqueNaGrade(grade, 0);
        Foto(QStringLiteral("exclusao_do_pagamento"));
        Clicar(exclusao, exclusao->AcaoGravar());
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        FecharJanela(area, true);
        EXPECT_EQ(Contar(QStringLiteral("DOVRAACERTO")), acertos - 1);
        EXPECT_EQ(Contar(QStringLiteral("DOVRAACERTO"), QStringLiteral("CODIGOESCRIT = 1 and CODIGOACERTO = ?"), {pagamento}), 0);
        EXPECT_EQ(Contar(QStringLiteral("DOVRAACERTOCX"), QStringLiteral("CODIGOESCRIT = 1 and CODIGOACERTO = ?"), {pagamento}), 0);
        EXPECT_EQ(Contar(QStringLiteral("DOVRACONTAPAGARBAIXA"), QStringLiteral("CODIGOESCRIT = 1 and CODIGOACERTO = ?"), {pagamento}), 0);
        EXPECT_EQ(SaldosAPagar(), (QStringList{QStringLiteral("1 100.00"), QStringLiteral("2 0.00"), QStringLiteral("3 0.00")}));
        EXPECT_EQ(Valor(QStringLiteral("select SITUACAOPAG from DOVRACONTAPAGAR where CODIGOESCRIT = 1 and PARCELAPAG = 1")).toInt(), 1);
    }

    // 11. The bank's OFX statement of November in the work area's
    // reconciliation, for the bank's cash account: the 100,00 that left
    // for the office material is matched to its statement line, and the
    // match saved.
    {
        const QString ofx = QDir(m_pasta.path()).filePath(QStringLiteral("novembro.ofx"));
        {
            QFile arquivo(ofx);
            ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
            arquivo.write("OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nCHARSET:1252\r\n\r\n<OFX>\r\n<BANKACCTFROM>\r\n"
                          "<BANKID>001\r\n<ACCTID>98765\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n"
                          "<STMTTRN>\r\n<DTPOSTED>20261105\r\n<TRNAMT>-100.00\r\n<FITID>1\r\n<MEMO>COMPRA MATERIAL\r\n</STMTTRN>\r\n"
                          "<STMTTRN>\r\n<DTPOSTED>20261106\r\n<TRNAMT>-12.50\r\n<FITID>2\r\n<MEMO>TARIFA\r\n</STMTTRN>\r\n"
                          "</BANKTRANLIST>\r\n</OFX>\r\n");
        }
        const QVariant material =
            Valor(QStringLiteral("select C.CODIGOCAIXA from DOVRACAIXA C where C.CODIGOESCRIT = 1 and C.CODIGOCONTA = ? "
                                 "and ROUND(C.VALORCAIXA, 2) = 100"), {contaBanco});
        ASSERT_FALSE(material.isNull());
        TnFrmPowerParam* area = AbrirAreaDeTrabalho();
        ASSERT_NE(area, nullptr);
        ClicarNaBarra(area, "btnExConcBanc");
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        TnFrmPowerParam* conc = nullptr;
        for (auto* p : area->findChildren<TnFrmPowerParam*>())
            if (p->DM() && p->DM()->ClassName() == QStringLiteral("TnDovraDPConciliacaoBancaria")) conc = p;
        ASSERT_NE(conc, nullptr);
        DigitarParametro(conc, "pCodigoConta", QString::number(contaBanco));
        EscolherParametro(conc, "pTipoArquivo", QStringLiteral("OFX"));
        DigitarParametro(conc, "pDataInicial", QStringLiteral("01112026"));
        DigitarParametro(conc, "pDataFinal", QStringLiteral("30112026"));
        DigitarParametro(conc, "pCaminhoArq", ofx);
        Clicar(conc, conc->AcaoExecutar());
        ASSERT_TRUE(conc->Sucesso()) << Dlg().Erros.join(u'\n').toStdString();
        ClicarAba(conc->Paginas(), conc->Paginas()->tabText(1).remove(u'&'));
        auto* caixa = conc->findChild<QTableView*>(QStringLiteral("GridCaixa"));
        auto* extrato = conc->findChild<QTableView*>(QStringLiteral("GridExtrato"));
        auto* ligacoes = conc->findChild<QTableView*>(QStringLiteral("GridCaixaExtrato"));
        ASSERT_TRUE(caixa && extrato && ligacoes);
        // The reconciliation's own matching linked the line of the same day
        // and amount; the payment of 200,00 and the bank's fee stay open.
        const auto linhas = [](QTableView* g, std::initializer_list<const char*> colunas) {
            QAbstractItemModel* m = g->model();
            QStringList r;
            for (int l = 0; l < m->rowCount(); ++l) {
                QStringList celulas;
                for (const char* coluna : colunas)
                    for (int c = 0; c < m->columnCount(); ++c)
                        if (m->headerData(c, Qt::Horizontal).toString() == QString::fromUtf8(coluna))
                            celulas << m->index(l, c).data().toString().trimmed();
                r << celulas.join(u'|');
            }
            return r;
        };
        EXPECT_EQ(linhas(ligacoes, {"Caixa", "Valor Conta", "Histórico Extrato", "Valor Extrato"}),
                  QStringList{QStringLiteral("%1|100,00|COMPRA MATERIAL|100,00").arg(material.toInt())});
        EXPECT_EQ(linhas(caixa, {"Data", "Valor Caixa"}), QStringList{QStringLiteral("05/11/2026|200,00")});
        EXPECT_EQ(linhas(extrato, {"Data", "Valor", "Histórico"}), QStringList{QStringLiteral("06/11/2026|12,50|TARIFA")});
        Foto(QStringLiteral("conciliacao_de_uma_linha"));
        Clicar(conc, conc->AcaoGravar());
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        FecharJanela(area, true);
        EXPECT_EQ(Contar(QStringLiteral("DOVRACONCILIACAO"), QStringLiteral("CODIGOCONTA = ?"), {contaBanco}), 1);
        EXPECT_EQ(Contar(QStringLiteral("DOVRACONCILIACAOCX"), QStringLiteral("CODIGOESCRIT = 1 and CODIGOCAIXA = ? and "
                                                                             "ROUND(VALORCONCILIADO, 2) = 100"), {material}),
                  1);
        EXPECT_EQ(Valor(QStringLiteral("select LCTOCONCICAIXA from DOVRACAIXA where CODIGOESCRIT = 1 and CODIGOCAIXA = ?"), {material})
                      .toInt(),
                  1);
        EXPECT_EQ(Contar(QStringLiteral("DOVRACONCILIACAOEX"), QStringLiteral("ROUND(VALOREXTRATO, 2) = 100")), 1);
        EXPECT_EQ(Contar(QStringLiteral("DOVRACONCILIACAOEX")), 1);
    }

    // 11b. The office's own cheque, found by following the screens: the
    // chart's new account of modality "Conta Bancária" (the one the first-run
    // box names for the office's own cheques) asks for a bank account, whose
    // lookup, still empty, says where bank accounts are registered; there the
    // office's account is registered under the office's person, and back on
    // the chart it is chosen in the lookup. Then the payable's first
    // instalment (open again since its payment was deleted) is paid from the
    // work area's "Pagamentos" from that account, which issues cheque 501 in
    // the cheque dialog before the save; and the cheque is compensated from
    // "Compensação de Cheques".
    ASSERT_EQ(Valor(QStringLiteral("select NOME from PESSOAFINANCEIRO where CODIGOPESSOAFIN = 1")).toString(),
              Valor(QStringLiteral("select NOME from PESSOAFINANCEIRO where NOME like 'ESCRIT%'")).toString());
    Menu({QStringLiteral("Cadastros"), QStringLiteral("Contas / Centro de Custos"), QStringLiteral("Plano de Contas")});
    TnFrmCadastro* plano = FormCadastro(QStringLiteral("TnDovraDMDOVRACONTA"));
    ASSERT_NE(plano, nullptr);
    {
        // The account shown has a modality; the new one starts without any.
        auto* modalidade = qobject_cast<QComboBox*>(plano->ControleDoCampo(QStringLiteral("MODALIDADECONTA")));
        ASSERT_NE(modalidade, nullptr);
        ASSERT_TRUE(plano->Ultimo());
        EXPECT_EQ(modalidade->currentText(), QStringLiteral("Conta Cheque"));   // 1.3, the last one saved
        Clicar(plano, "nActFInserir");
        EXPECT_EQ(modalidade->currentIndex(), -1) << modalidade->currentText().toStdString();
    }
    Digitar(plano, "CLASSIFCONTA", QStringLiteral("1.4"));
    Escolher(plano, "TIPOCONTA", QStringLiteral("Analítica"));
    Digitar(plano, "DESCRCONTA", QStringLiteral("BANCO CONTA CHEQUES EMITIDOS"));
    Escolher(plano, "NATURSALDO", QStringLiteral("Débito"));
    Escolher(plano, "MODALIDADECONTA", modalidadeChequesProprios);
    Escolher(plano, "BALANCOFINANCEIRO", QStringLiteral("Não"));
    // the holder and the bank account asked for once the modality is chosen
    Digitar(plano, "CODIGOPESSOACONTA", QStringLiteral("1"));
    auto* contaBancaria = qobject_cast<TnEditorLink*>(plano->Editor(QStringLiteral("CODIGOCONTABANC")));
    ASSERT_NE(contaBancaria, nullptr);
    ASSERT_TRUE(contaBancaria->Botao()->isVisible() && contaBancaria->Botao()->isEnabled());
    QString ondeCadastrar;
    {
        QString aviso;
        TRespostaJanelas consulta([&](QWidget* m) {
            auto* g = qobject_cast<TnFrmGrid*>(m);
            ASSERT_NE(g, nullptr) << m->metaObject()->className();
            EXPECT_EQ(g->Grade()->model()->rowCount(), 0);
            aviso = g->AvisoListaVazia();
            [&] { FotoDaJanela(g, QStringLiteral("contas_bancarias_vazias")); }();
            QTest::mouseClick(g->findChild<QPushButton*>(QStringLiteral("btnCancelarEscolha")), Qt::LeftButton);
        });
        QTest::mouseClick(contaBancaria->Botao(), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(consulta.Titulos.size(), 1) << consulta.Titulos.join(u'|').toStdString();
        EXPECT_EQ(aviso, QStringLiteral("Nenhum registro de \"Contas Bancárias\" para escolher. Cadastre em Cadastros > Bancos > "
                                        "Contas Bancárias."));
        const QRegularExpressionMatch onde = QRegularExpression(QStringLiteral("Cadastre em (.+)\\.$")).match(aviso);
        ASSERT_TRUE(onde.hasMatch()) << aviso.toStdString();
        ondeCadastrar = onde.captured(1);
    }
    // There, the office's bank account, under the office's person; its save
    // says what it saved.
    Menu(ondeCadastrar.split(QStringLiteral(" > ")));
    f = FormCadastro(QStringLiteral("TKestuDMPessoaContaBanc"));
    ASSERT_NE(f, nullptr);
    Clicar(f, "nActFInserir");
    Digitar(f, "CODIGOPESSOAFIN", QStringLiteral("1"));
    Digitar(f, "CODIGOAGENCIABANC", QString::number(agencia));
    Digitar(f, "NRCONTABANC", QStringLiteral("98765"));
    Digitar(f, "DGCONTABANC", QStringLiteral("0"));
    Digitar(f, "DSCONTABANC", QStringLiteral("Conta movimento"));
    Gravar(f, "conta bancária do escritório");
    EXPECT_EQ(f->StatusBar()->Mensagem(), QStringLiteral("Registro gravado: Titular 1, Conta Bancária 1."));
    Foto(QStringLiteral("conta_bancaria_do_escritorio"));
    Fechar(f);
    ASSERT_EQ(Contar(QStringLiteral("PESSOACONTABANC"), QStringLiteral("CODIGOPESSOAFIN = 1 and CODIGOCONTABANC = 1 and "
                                                                      "CODIGOAGENCIABANC = ? and NRCONTABANC = '98765'"),
                     {agencia}),
              1);
    // Back on the chart's new account: the lookup lists it now, chosen by
    // the keyboard (Down from the search box to the grid, Enter).
    plano = FormCadastro(QStringLiteral("TnDovraDMDOVRACONTA"));
    ASSERT_NE(plano, nullptr);
    {
        TRespostaJanelas consulta([&](QWidget* m) {
            auto* g = qobject_cast<TnFrmGrid*>(m);
            ASSERT_NE(g, nullptr) << m->metaObject()->className();
            EXPECT_EQ(g->AvisoListaVazia(), QString());
            ASSERT_EQ(g->Grade()->model()->rowCount(), 1);
            Pressionar(g, Qt::Key_Down);
            Pressionar(g, Qt::Key_Return);
        });
        QTest::mouseClick(contaBancaria->Botao(), Qt::LeftButton);
        QApplication::processEvents();
    }
    EXPECT_EQ(contaBancaria->Codigo()->text(), QStringLiteral("1"));
    Gravar(plano, "1.4");
    EXPECT_EQ(plano->StatusBar()->Mensagem(), QStringLiteral("Registro gravado: Conta %1.").arg(CodigoDaConta("1.4")));
    Foto(QStringLiteral("conta_bancaria_no_plano"));
    Fechar(plano);
    const int contaEmitente = CodigoDaConta("1.4");
    ASSERT_GT(contaEmitente, 0);
    {
        TnFrmPowerParam* area = AbrirAreaDeTrabalho();
        ASSERT_NE(area, nullptr);
        PagamentosDaArea(area);
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        QStringList dialogos;
        bool emitido = false;
        ASSERT_NO_FATAL_FAILURE(PagarDaConta(contaEmitente, [&](QWidget* m) {
            dialogos << m->windowTitle();
            auto* cheque = qobject_cast<TnFrmPowerParam*>(m);
            if (!cheque || !cheque->ControleDoParametro(QStringLiteral("pNumeroChequeDovra")) || emitido) return;
            Ativar(cheque);
            // the holder and the bank account come from the chart's account
            auto* contaBancaria = qobject_cast<QLineEdit*>(cheque->ControleDoParametro(QStringLiteral("pCodigoConta")));
            EXPECT_TRUE(contaBancaria && contaBancaria->text() == QStringLiteral("1"));
            for (const auto& [nome, texto] : {std::pair{"pNumeroChequeDovra", QStringLiteral("501")},
                                              std::pair{"pValor", QStringLiteral("100,00")},
                                              std::pair{"pDataEmissao", QStringLiteral("05112026")},
                                              std::pair{"pDataPrevisao", QStringLiteral("09112026")}})
                DigitarParametro(cheque, nome, texto);
            [&] { FotoDaJanela(cheque, QStringLiteral("cheque_emitido")); }();
            Clicar(cheque, cheque->AcaoExecutar());
            emitido = Dlg().Erros.isEmpty();
        }));
        EXPECT_TRUE(emitido) << dialogos.join(u'|').toStdString();
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        Foto(QStringLiteral("pagamento_com_cheque"));
        FecharJanela(area, true);
    }
    EXPECT_EQ(SaldosAPagar(), (QStringList{QStringLiteral("1 0.00"), QStringLiteral("2 0.00"), QStringLiteral("3 0.00")}));
    const auto chequeEmitido = [] {
        return Valor(QStringLiteral("select STATUSCHEQUE from DOVRACHEQUE where CODIGOESCRIT = 1 and NUMEROCHEQUE = 501 and "
                                    "TIPOCHEQUE = 1 and CODIGOCONTABANC = 1 and NRCONTABANC = '98765' and ROUND(VALOR, 2) = 100"));
    };
    ASSERT_EQ(chequeEmitido().toInt(), 6);   // issued
    ASSERT_NO_FATAL_FAILURE(CompensarCheque(QStringLiteral("Próprio"), QStringLiteral("Emitido"),
                                            QStringLiteral("cheque_emitido_compensado"), QStringLiteral("Recebido")));
    EXPECT_EQ(chequeEmitido().toInt(), 2);   // compensated

    // 12. The receivable's first instalment received from the work area's
    // "Recebimentos": only it is marked in the titles dialog, received into
    // the bank's cash account. It is settled; the second stays open.
    {
        TnFrmPowerParam* area = AbrirAreaDeTrabalho();
        ASSERT_NE(area, nullptr);
        QStringList dialogos;
        QTimer marcar;
        QObject::connect(&marcar, &QTimer::timeout, [&dialogos] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m) return;
            dialogos << m->windowTitle();
            if (dialogos.size() == 1)
                if (auto* grade = m->findChild<QAbstractItemView*>(QStringLiteral("nDBGrid")); grade && grade->model()->rowCount() == 2)
                    DuploCliqueNaGrade(grade, 0);
            m->close();
        });
        marcar.start(100);
        ClicarNaBarra(area, "btnExRecebimento");
        marcar.stop();
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        EXPECT_EQ(dialogos.value(0), QStringLiteral("Contas a Receber"));
        auto* dp = dynamic_cast<TnDovraDPTransacao*>(PegarDM(QStringLiteral("TnDovraDPTransacao"), nDovraSufixoAreaTrabalho));
        ASSERT_NE(dp, nullptr);
        QStringList titulos;
        for (const auto& c : dp->Transacao().Origem())
            if (c->Viva()) titulos << c->Titulo.CodigoTitulo + u' ' + c->ValorConta.toString(2);
        EXPECT_EQ(titulos, QStringList{QStringLiteral("1 100.00")});
        // received into the bank, whose line is split 70/30 between the
        // centres in the split that its confirmation opens
        bool dividido = false;
        ASSERT_NO_FATAL_FAILURE(PagarDaConta(contaBanco, [&](QWidget* m) {
            if (!dividido)
                dividido = DividirLinha(m, contaBanco, {{centroEscritorio, "70,00"}, {centroArquivo, "30,00"}},
                                        QStringLiteral("rateio_do_recebimento"));
        }));
        EXPECT_TRUE(dividido);
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        // The second instalment is still open: "Cancelar" on the new entry
        // opens no selection by itself either.
        {
            TnFrmPowerParam* recebimento = FormDaTransacao();
            ASSERT_NE(recebimento, nullptr);
            TRespostaJanelas nenhuma;
            ClicarAcao(recebimento->ToolBar(), recebimento->findChild<QAction*>(QStringLiteral("actCancelar")));
            QTest::qWait(300);
            EXPECT_TRUE(nenhuma.Titulos.isEmpty()) << nenhuma.Titulos.join(u'|').toStdString();
        }
        {
            const int recebimento = Valor(QStringLiteral("select max(CODIGOACERTO) from DOVRAACERTO where CODIGOESCRIT = 1 and "
                                                         "FINALIDADEACERTO = 1")).toInt();
            QStringList partes;
            QSqlQuery r = nDMConexao().Executar(QStringLiteral("select K.CODIGOCENTROCUSTO, K.VALORCUSTO from DOVRACAIXACUSTO K join "
                                                               "DOVRAACERTOCX A on A.CODIGOESCRIT = K.CODIGOESCRIT and A.CODIGOCAIXA = "
                                                               "K.CODIGOCAIXA where A.CODIGOESCRIT = 1 and A.CODIGOACERTO = ? and "
                                                               "A.CODIGOCONTA = ? order by K.CODIGOCENTROCUSTO"),
                                                {recebimento, contaBanco});
            while (r.next())
                partes << QStringLiteral("%1 %2").arg(r.value(0).toInt()).arg(Decimal::fromVariant(r.value(1), 2).toString(2));
            EXPECT_EQ(partes, (QStringList{QStringLiteral("%1 70.00").arg(centroEscritorio), QStringLiteral("%1 30.00").arg(centroArquivo)}));
        }
        Foto(QStringLiteral("recebimento_da_parcela"));
        FecharJanela(area, true);
        QStringList parcelas;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select PARCELAREC, SALDOREC, SITUACAOREC from DOVRACONTARECEBER where "
                                                           "CODIGOESCRIT = 1 order by PARCELAREC"));
        while (q.next())
            parcelas << QStringLiteral("%1 %2 %3").arg(q.value(0).toInt()).arg(Decimal::fromVariant(q.value(1), 2).toString(2))
                            .arg(q.value(2).toInt());
        // settled (3) and open (1)
        EXPECT_EQ(parcelas, (QStringList{QStringLiteral("1 0.00 3"), QStringLiteral("2 100.00 1")}));
        EXPECT_EQ(Contar(QStringLiteral("DOVRACONTARECEBERBAIXA"), QStringLiteral("CODIGOESCRIT = 1 and ROUND(VALORBAIXA, 2) = 100")), 1);
    }

    // 13. Another receivable of the client, 50,00 due on the 20th; then the
    // client's two open titles (it and the second instalment) negotiated
    // from the work area's "Negociação" into two instalments of 75,00 from
    // 5 December.
    Menu({QStringLiteral("Movimentos"), QStringLiteral("Financeiro"), QStringLiteral("Contas a Receber (Transações)")});
    f = FormCadastro(QStringLiteral("TnDovraDMDovraContaReceberCab"));
    ASSERT_NE(f, nullptr);
    Clicar(f, "nActFInserir");
    Digitar(f, "CODIGOPESSOAFIN", QString::number(cliente));
    Digitar(f, "DATALANCAMENTORECCAB", QStringLiteral("05112026"));
    Digitar(f, "CODIGOCONTA", QString::number(contaReceita));
    Digitar(f, "PARCELASCAB", QStringLiteral("1"));
    Digitar(f, "DATAVENCTORECCAB", QStringLiteral("20112026"));
    Digitar(f, "VALORRECCAB", QStringLiteral("50,00"));
    ASSERT_NO_FATAL_FAILURE(GravarComParcelas(f, QStringLiteral("Cliente"), QStringLiteral("parcela_avulsa_a_receber")));
    Fechar(f);
    const QStringList abertos = [] {
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CODIGORECEBERCAB, CODIGORECEBER from DOVRACONTARECEBER where "
                                                           "CODIGOESCRIT = 1 and SITUACAOREC = 1 order by CODIGORECEBERCAB, CODIGORECEBER"));
        while (q.next()) r << QStringLiteral("%1/%2").arg(q.value(0).toInt()).arg(q.value(1).toInt());
        return r;
    }();
    ASSERT_EQ(abertos.size(), 2);
    {
        TnFrmPowerParam* area = AbrirAreaDeTrabalho();
        ASSERT_NE(area, nullptr);
        ClicarNaBarra(area, "btnExNegociacao");
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        TnFrmPowerParam* neg = nullptr;
        for (auto* p : area->findChildren<TnFrmPowerParam*>())
            if (p->DM() && p->DM()->ClassName() == QStringLiteral("TnDovraDPNegociacao")) neg = p;
        ASSERT_NE(neg, nullptr);
        DigitarParametro(neg, "pDataOper", QStringLiteral("05112026"));
        DigitarParametro(neg, "pCodigoPessoaFin", QString::number(cliente));
        Clicar(neg, neg->AcaoExecutar());
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        auto* origens = neg->findChild<QTableView*>(QStringLiteral("DbgOrigem"));
        ASSERT_NE(origens, nullptr);
        ASSERT_EQ(origens->model()->rowCount(), 2);
        // Each title's dialog closed as shown; the plan's dialog typed,
        // run and closed.
        QStringList dialogos;
        bool planejado = false;
        bool ocupado = false;   // the typing below lets the timer fire again
        QTimer responder;
        QObject::connect(&responder, &QTimer::timeout, [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || ocupado) return;
            QScopedValueRollback<bool> guarda(ocupado, true);
            dialogos << m->windowTitle();
            auto* plano = qobject_cast<TnFrmPowerParam*>(m);
            if (plano && plano->ControleDoParametro(QStringLiteral("pParcela")) && !planejado) {
                Ativar(plano);
                DigitarParametro(plano, "pCodigoConta", QString::number(contaReceita));
                DigitarParametro(plano, "pDataVencto", QStringLiteral("05122026"));
                DigitarParametro(plano, "pParcela", QStringLiteral("2"));
                EscolherParametro(plano, "pTipoVencimento", QStringLiteral("Data Fixa"));
                [&] { FotoDaJanela(plano, QStringLiteral("plano_da_negociacao")); }();
                Clicar(plano, plano->AcaoExecutar());
                planejado = Dlg().Erros.isEmpty();
            }
            if (m->isVisible()) m->close();
        });
        responder.start(100);
        for (int r = 0; r < 2; ++r) {
            DuploCliqueNaGrade(origens, r);
        }
        QAction* negociar = neg->findChild<QAction*>(QStringLiteral("btnNegociar"));
        ASSERT_NE(negociar, nullptr);
        ASSERT_TRUE(negociar->isEnabled());
        Clicar(neg, negociar);
        responder.stop();
        ASSERT_TRUE(planejado) << dialogos.join(u'|').toStdString() << "\n" << Dlg().Erros.join(u'\n').toStdString();
        // Each total with its whole caption.
        for (const char* nome : {"LblTotalOrigem", "LblTotalDestino"}) {
            auto* rotulo = neg->findChild<QLabel*>(QString::fromLatin1(nome));
            ASSERT_NE(rotulo, nullptr) << nome;
            EXPECT_GE(rotulo->width(), rotulo->fontMetrics().horizontalAdvance(rotulo->text())) << nome;
        }
        // The new instalments' grid has room for several rows on this
        // screen, under the origins.
        auto* destinos = neg->findChild<QTableView*>(QStringLiteral("DbgDestino"));
        ASSERT_NE(destinos, nullptr);
        ASSERT_EQ(destinos->model()->rowCount(), 2);
        EXPECT_GE(destinos->viewport()->height(), 4 * destinos->verticalHeader()->defaultSectionSize())
            << "grade de " << destinos->viewport()->height() << " na área de " << area->width() << "x" << area->height();
        Foto(QStringLiteral("negociacao"));
        Clicar(neg, neg->AcaoGravar());
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        FecharJanela(area, true);
    }
    {
        const int acerto = Valor(QStringLiteral("select max(CODIGOACERTO) from DOVRAACERTO where CODIGOESCRIT = 1 and TIPOACERTO = 2")).toInt();
        ASSERT_GT(acerto, 0);
        // The old titles are settled by the negotiation (4)...
        for (const QString& t : abertos) {
            SCOPED_TRACE(t.toStdString());
            const QStringList chave = t.split(u'/');
            EXPECT_EQ(Contar(QStringLiteral("DOVRACONTARECEBER"), QStringLiteral("CODIGOESCRIT = 1 and CODIGORECEBERCAB = ? and "
                                                                                "CODIGORECEBER = ? and SALDOREC = 0 and SITUACAOREC = 4"),
                             {chave[0].toInt(), chave[1].toInt()}),
                      1);
            EXPECT_EQ(Contar(QStringLiteral("DOVRACONTARECEBERBAIXA"), QStringLiteral("CODIGOESCRIT = 1 and CODIGORECEBERCAB = ? and "
                                                                                     "CODIGORECEBER = ? and CODIGOACERTO = ?"),
                             {chave[0].toInt(), chave[1].toInt(), acerto}),
                      1);
        }
        // ...and the new title's two instalments are open for the client.
        QStringList novas;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select R.PARCELAREC, R.DATAVENCIMENTOREC, R.SALDOREC from DOVRACONTARECEBER R "
                                                           "join DOVRAACERTOCR A on A.CODIGOESCRIT = R.CODIGOESCRIT and "
                                                           "A.CODIGORECEBERCAB = R.CODIGORECEBERCAB and A.CODIGORECEBER = R.CODIGORECEBER "
                                                           "where A.CODIGOACERTO = ? and A.OPERACAOACERTO = 2 and R.SITUACAOREC = 1 and "
                                                           "R.CODIGOPESSOAFIN = ? order by R.PARCELAREC"),
                                            {acerto, cliente});
        while (q.next())
            novas << QStringLiteral("%1 %2 %3").arg(q.value(0).toInt()).arg(q.value(1).toDate().toString(Qt::ISODate),
                                                 Decimal::fromVariant(q.value(2), 2).toString(2));
        EXPECT_EQ(novas, (QStringList{QStringLiteral("1 2026-12-05 75.00"), QStringLiteral("2 2027-01-05 75.00")}));
    }

    // 14. Opening balances and the zeroing of the result accounts: a
    // liabilities account for the accumulated result, the zeroing's
    // configuration, the cash's opening balance of 500,00 typed on
    // "Implantar Saldos", and the result accounts zeroed on 30 November.
    Menu({QStringLiteral("Cadastros"), QStringLiteral("Contas / Centro de Custos"), QStringLiteral("Plano de Contas")});
    f = FormCadastro(QStringLiteral("TnDovraDMDOVRACONTA"));
    ASSERT_NE(f, nullptr);
    for (const auto& c : {ContaNova{"2", "Sintética", "PASSIVO", "Crédito", "Não se aplica"},
                          ContaNova{"2.1", "Analítica", "LUCROS ACUMULADOS", "Crédito", "Não se aplica"}}) {
        SCOPED_TRACE(c.classif);
        DigitarConta(f, c);
        Gravar(f, c.classif);
    }
    Fechar(f);
    const int contaLucros = CodigoDaConta("2.1");
    ASSERT_GT(contaLucros, 0);
    Menu({QStringLiteral("Configurações"), QStringLiteral("Zeramento"), QStringLiteral("Configuração")});
    f = FormCadastro(QStringLiteral("TnDovraDMCfgZeramento"));
    ASSERT_NE(f, nullptr);
    if (f->AcaoPorNome(QStringLiteral("nActFInserir"))->isEnabled()) Clicar(f, "nActFInserir");
    Digitar(f, "CODIGOCONTACONPART", QString::number(contaLucros));
    Digitar(f, "CODIGOHISTCONPART", QString::number(histRecebimento));
    Digitar(f, "CODIGOHISTCONREST", QString::number(histPagamento));
    Escolher(f, "ZERAGRUPO3", QStringLiteral("Sim"));
    Gravar(f, "configuração do zeramento");
    Foto(QStringLiteral("configuracao_do_zeramento"));
    Fechar(f);
    {
        Menu({QStringLiteral("Utilitários"), QStringLiteral("Implantar Saldos")});
        TnFrmPowerParam* implantar = Processo(QStringLiteral("TnDovraDPImplantarSaldo"));
        ASSERT_NE(implantar, nullptr) << (Dlg().Erros + Dlg().Mensagens).join(u'\n').toStdString();
        // the selected office
        auto* escritorio = qobject_cast<QLineEdit*>(implantar->ControleDoParametro(QStringLiteral("pCodigoEscrit")));
        ASSERT_NE(escritorio, nullptr);
        EXPECT_EQ(escritorio->text(), QStringLiteral("1"));
        Clicar(implantar, implantar->AcaoExecutar());
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        QTableView* grade = implantar->Grade();
        ASSERT_NE(grade, nullptr);
        auto* proxy = qobject_cast<QAbstractProxyModel*>(grade->model());
        auto* modelo = proxy ? qobject_cast<TnDataSetModel*>(proxy->sourceModel()) : qobject_cast<TnDataSetModel*>(grade->model());
        ASSERT_NE(modelo, nullptr);
        int linha = -1;
        for (int r = 0; r < modelo->rowCount() && linha < 0; ++r)
            if (modelo->Texto(r, modelo->ColunaDoCampo(QStringLiteral("Codigo"))).trimmed() == QString::number(contaCaixa)) linha = r;
        ASSERT_GE(linha, 0);
        ASSERT_TRUE(DigitarCelula(grade, linha, "SaldoIncial", QStringLiteral("500,00")));
        Foto(QStringLiteral("saldo_inicial"));
        Clicar(implantar, implantar->AcaoGravar());
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        FecharJanela(implantar, true);
        QStringList implantados;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CODIGOCONTA, DATACAIXA, TIPOMOVCAIXA, VALORCAIXA from DOVRACAIXA "
                                                           "where CODIGOESCRIT = 1 and ORIGEMLCTOCAIXA = 9"));
        while (q.next())
            implantados << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toInt()).arg(q.value(1).toDate().toString(Qt::ISODate))
                               .arg(q.value(2).toInt()).arg(Decimal::fromVariant(q.value(3), 2).toString(2));
        // the day before the module's first day, a debit
        EXPECT_EQ(implantados, QStringList{QStringLiteral("%1 2025-12-31 1 500.00").arg(contaCaixa)});
    }
    // Each account's balance on the 30th, debits less credits.
    const auto saldo = [](int conta) {
        return Decimal::fromVariant(Valor(QStringLiteral("select sum(TIPOMOVCAIXA * VALORCAIXA) from DOVRACAIXA where "
                                                         "CODIGOESCRIT = 1 and CODIGOCONTA = ? and DATACAIXA <= ?"),
                                          {conta, QDate(2026, 11, 30)}),
                                    2)
            .toString(2);
    };
    // Fees of 100,00 received and 80,00 by cheque; three instalments of
    // 100,00 paid (the first again, by the office's cheque) and 100,00 of
    // material.
    ASSERT_EQ(saldo(contaReceita), QStringLiteral("-180.00"));
    ASSERT_EQ(saldo(contaDespesa), QStringLiteral("400.00"));
    {
        Menu({QStringLiteral("Utilitários"), QStringLiteral("Zeramento"), QStringLiteral("Zeramento dos Saldos Contábeis")});
        TnFrmPowerParam* zerar = Processo(QStringLiteral("TnDovraDPZeramentoSaldo"));
        ASSERT_NE(zerar, nullptr);
        DigitarParametro(zerar, "pCodigoEscrit", QStringLiteral("1"));
        DigitarParametro(zerar, "pDataBase", QStringLiteral("30112026"));
        Dlg().Responder(0);   // "Sim": zeroing on that base date
        Clicar(zerar, zerar->AcaoExecutar());
        ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
        Foto(QStringLiteral("zeramento"));
        FecharJanela(zerar, true);
    }
    // Each result account against the counterpart, and the counterpart
    // closed with the net result (no profit or loss account configured).
    EXPECT_EQ(Contar(QStringLiteral("DOVRACAIXA"), QStringLiteral("CODIGOESCRIT = 1 and ORIGEMLCTOCAIXA = 8 and DATACAIXA = ?"),
                     {QDate(2026, 11, 30)}),
              5);
    EXPECT_EQ(saldo(contaReceita), QStringLiteral("0.00"));
    EXPECT_EQ(saldo(contaDespesa), QStringLiteral("0.00"));
    EXPECT_EQ(saldo(contaLucros), QStringLiteral("0.00"));
    EXPECT_EQ(saldo(contaCaixa), QStringLiteral("500.00"));

    EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
}

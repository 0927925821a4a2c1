// Every form and process window the program's menu opens, with every
// plug-in library linked, on a laptop's 1366x768 screen, at the usual font
// and at 1.3 times it: each opens inside the screen's available area, the
// title bar a window manager adds included (scrolling inside when its
// content is larger),
// a process window keeps a few lines of its log in sight and its grid's
// captions whole (on its own page too, once shown) and, in the queries read
// down a long list, a screenful of rows; every grid in sight, of a record's
// window or a process's, shows three rows and every caption shows whole; a record's groups of fields follow one another with no
// blank band between them.
#include "nTestes.h"
#include "TarvoSMenu_U.h"
#include "core/nDialogos.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nDMPowerParam.h"
#include "registration/nDMSelecao.h"
#include "registration/nProjeto.h"
#include "transacoes/nDMContabilizacaoDovra.h"
#include "transacoes/nDovraDPTransacaoRateioCentroCusto_U.h"
#include "ui/nFormularios.h"
#include "ui/nFrmPowerParam.h"
#include "ui/nFrmRegistroBase.h"
#include "ui/nFrmCadastro.h"
#include "ui/nFrmGrid.h"
#include "ui/nDataSetModel.h"
#include "ui/nEdicaoAberta.h"
#include "ui/nEditores.h"
#include "ui/nStatusBar.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "data/nDicionario.h"
#include "registration/nFormResource.h"
#include "nTestes_ui.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QMenu>
#include <QMenuBar>
#include <QJsonObject>
#include <QComboBox>
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QSet>
#include <QScreen>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QPointer>
#include <QWheelEvent>
#include <QHeaderView>
#include <QLayout>
#include <QTableView>
#include <QLineEdit>
#include <QPushButton>
#include <QAbstractProxyModel>
#include <QTest>
#include <QAction>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QTabWidget>
#include <memory>

namespace {

// Answers every question with its last button (a refusal or "Cancelar")
// and takes every message: the windows open on an empty database, where
// modules may ask or warn while they set their forms up.
class TDialogosQuaisquer : public TnDialogos {
public:
    int MessageDlg(const QString&, TnMsgDlgType, const QStringList& botoes) override { return int(botoes.size()) - 1; }
    void ShowMessage(const QString& texto) override { Mensagens << texto; }
    bool SolicitarDado(const QString&, const QString&, QString&) override { return false; }
    int EscolherItem(const QString&, const QStringList&) override { return -1; }
    QStringList Mensagens;
};

class TelasNoNotebook : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // at the usual font, then at 1.3 times it (see Tarvo/CMakeLists.txt)
        m_fonte = std::make_unique<TnFonteDaRepeticao>();
        ASSERT_TRUE(m_pasta.isValid());
        SetPastaPrograma(m_pasta.path());
        // Office 1 chosen, with its financial configuration: the windows that
        // open on the office's set-up (the opening balances) show their grid.
        InserirLinha(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 1}, {"NOME", QStringLiteral("ESCRITORIO MODELO")}});
        InserirLinha(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", QStringLiteral("Escritório Modelo")}});
        QVariantMap cfg{{"CODIGOESCRIT", 1}, {"DATAINICIOUTILDOVRA", QDate(2026, 1, 1)}, {"CONTABILIZA", "0"},
                        {"UTILCENTROCUSTO", "0"}};
        for (const char* c : {"CONTAMULTACRED", "CODIGOHISTMULTACRED", "CONTAJUROSCRED", "CODIGOHISTJUROCRED", "CONTADESCONTOCRED",
                              "CODIGOHISTDESCONTOCRED", "CONTATARIFACRED", "CODIGOHISTTARIFACRED", "CODIGOHISTCRED",
                              "CODIGOHISTCONTCRED", "CONTAMULTADEB", "CODIGOHISTMULTADEB", "CONTAJUROSDEB", "CODIGOHISTJURODEB",
                              "CONTADESCONTODEB", "CODIGOHISTDESCONTODEB", "CONTATARIFADEB", "CODIGOHISTTARIFADEB", "CODIGOHISTDEB",
                              "CODIGOHISTCONTDEB"})
            cfg.insert(QString::fromLatin1(c), 1);
        InserirLinha(QStringLiteral("DOVRACFGFINANCEIRO"), cfg);
        // The cost centres' and the closing's set-ups: their windows open.
        QVariantMap centros{{"CODIGOCFGCUSTO", "1"}};
        for (int g = 1; g <= 9; ++g) centros.insert(QStringLiteral("MASCGRUPO%1").arg(g), QStringLiteral("9.99"));
        InserirLinha(QStringLiteral("DOVRACFGCENTROCUSTO"), centros);
        InserirLinha(QStringLiteral("DOVRACFGZERAMENTO"), {{"CODIGOZERAMENTO", 1}, {"CODIGOCONTACONPART", 1},
                                                            {"CODIGOHISTCONPART", 1}, {"CODIGOHISTCONREST", 1}});
        m_anteriores = &Dialogos();
        SetDialogos(&m_dialogos);
        // A window a module opens as a modal of its own is closed at once.
        m_fechaModais = new QTimer(qApp);
        QObject::connect(m_fechaModais, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        m_fechaModais->start(5);
    }
    void TearDown() override
    {
        delete m_fechaModais;
        m_menu.reset();
        SetDialogos(m_anteriores);
        TnDMSelecao::EsquecerSelecao();
        SetPastaPrograma(QString());
        m_fonte.reset();
        TnTesteBanco::TearDown();
    }
    std::unique_ptr<TnFonteDaRepeticao> m_fonte;
    QTemporaryDir m_pasta;
    TDialogosQuaisquer m_dialogos;
    TnDialogos* m_anteriores = nullptr;
    QTimer* m_fechaModais = nullptr;
    std::unique_ptr<TTarvoSMenu> m_menu;
};

TEST_F(TelasNoNotebook, CadaJanelaDoMenuAbreDentroDaTela)
{
    QScreen* tela = QGuiApplication::primaryScreen();
    ASSERT_NE(tela, nullptr);
    const QRect area = tela->availableGeometry();
    ASSERT_EQ(area.size(), QSize(1366, 768))
        << "run with QT_QPA_PLATFORM=offscreen:configfile=<build>/Tarvo/tela_1366x768.json (ctest sets it)";

    m_menu = std::make_unique<TTarvoSMenu>();
    nSetMainForm(m_menu.get());
    m_menu->FormCreate();
    m_menu->show();
    // the office chosen (the main window starts with none)
    nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 1);

    QStringList classes;
    for (const auto& a : m_menu->ActionList().Actions()) {
        QString classe = a->ClasseNome;
        if (classe.isEmpty() && a->Name.startsWith(QLatin1String("act"))) classe = a->Name.mid(3);
        if (!classe.isEmpty() && nClasseRegistrada(classe) && !classes.contains(classe)) classes << classe;
    }
    ASSERT_GT(classes.size(), 50);

    // Grids read down a long list: ten rows in sight at least, at the usual
    // font (the same screen holds fewer rows of a larger one).
    QStringList listasLongas;
    if (TnFonteDaRepeticao::Escala() == 1.0)
        listasLongas = QStringList{QStringLiteral("TnDovraDPConsultaFluxoCaixa"), QStringLiteral("TnDovraDPImplantarSaldo")};
    const QStringList mensagensLongas{
        QStringLiteral("CB181201.RET: o arquivo é do banco 104 e o leiaute escolhido lê os bancos 001, 237, 341; nada foi "
                       "baixado."),
        nDovraSSemCentrosCadastrados.arg(QStringLiteral("Cadastros > Centros de Custo"))};
    int janelas = 0, linhasLongas = 0, barras = 0;
    QStringList fora, semLog, falhas, nomesInternos, titulosCortados, faixasEmBranco, poucasLinhas, camposRepetidos,
        textosCortados, menosDeTresLinhas;
    for (const QString& classe : classes) {
        SCOPED_TRACE(classe.toStdString());
        std::unique_ptr<QDialog> form;
        TnDataModule* dm = nullptr;
        try {
            dm = CriarDMNovo(classe);
            if (!dynamic_cast<TnDMClientDataSet*>(dm) && !dynamic_cast<TnDMPowerParam*>(dm)) {
                DestruirDMDefinitivo(dm);
                continue;
            }
            form.reset(CriarForm(dm));
        } catch (const std::exception& e) {
            falhas << classe + QStringLiteral(": ") + nTextoErro(e);
            if (dm) DestruirDMDefinitivo(dm);
            continue;
        }
        ConfigurarPosicaoMainForm(form.get());
        form->show();
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        ++janelas;
        // with the title bar a window manager puts over it
        const QRect quadro = QuadroComBarraDeTitulo(form.get());
        if (!area.contains(quadro))
            fora << QStringLiteral("%1 (%2,%3 %4x%5)")
                        .arg(classe)
                        .arg(quadro.x())
                        .arg(quadro.y())
                        .arg(quadro.width())
                        .arg(quadro.height());
        // Toolbar captions read as the user's words, never a name from the
        // code (two capitalised words glued: "RelatorioLctoCtb").
        static const QRegularExpression nomeDoCodigo(QStringLiteral("[a-z][A-Z].*[a-z][A-Z]"));
        for (QToolBar* barra : form->findChildren<QToolBar*>())
            for (QAction* a : barra->actions())
                if (a->isVisible() && nomeDoCodigo.match(a->text().remove(u'&')).hasMatch())
                    nomesInternos << QStringLiteral("%1: %2").arg(classe, a->text());
        // Each group of a record's fields is as tall as its fields laid out
        // at its width.
        if (QWidget* painel = form->findChild<QWidget*>(QStringLiteral("nPainelCampos")))
            for (QWidget* grupo : painel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (grupo->isVisible() && grupo->layout() && grupo->layout()->hasHeightForWidth()
                    && grupo->height() > grupo->layout()->totalHeightForWidth(grupo->width()) + 4)
                    faixasEmBranco << QStringLiteral("%1: %2 (%3 px, campos em %4 px)")
                                          .arg(classe, grupo->objectName())
                                          .arg(grupo->height())
                                          .arg(grupo->layout()->totalHeightForWidth(grupo->width()));
        // A field shows once: a display control of the module never takes
        // the caption of a field's editor.
        if (QWidget* painel = form->findChild<QWidget*>(QStringLiteral("nPainelCampos"))) {
            QSet<QString> dosCampos;
            QList<QLabel*> deExibicao;
            for (QLabel* rotulo : form->findChildren<QLabel*>()) {
                if (!rotulo->objectName().startsWith(QLatin1String("lbl")) || rotulo->text().trimmed().isEmpty()) continue;
                if (painel->isAncestorOf(rotulo) && rotulo->buddy()) dosCampos.insert(rotulo->text().trimmed());
                else if (!rotulo->buddy()) deExibicao << rotulo;
            }
            for (QLabel* rotulo : std::as_const(deExibicao))
                if (dosCampos.contains(rotulo->text().trimmed())) camposRepetidos << QStringLiteral("%1: %2").arg(classe, rotulo->text());
        }
        if (auto* p = qobject_cast<TnFrmPowerParam*>(form.get())) {
            QTreeWidget* log = p->ArvoreMensagens();
            if (log->isVisible() && log->height() < 5 * log->fontMetrics().height())
                semLog << QStringLiteral("%1 (%2 px)").arg(classe).arg(log->height());
            // The log's longest lines (a return file's refusal, the split's
            // pointer to the centres' registration) show whole, wrapped at
            // the log's width.
            if (log->isVisible()) {
                auto* proc = dynamic_cast<TnDMPowerParam*>(dm);
                for (const QString& t : mensagensLongas) proc->Msg(ntMsgAviso, t);
                p->AtualizarMensagens();
                QApplication::processEvents();
                for (QTreeWidgetItemIterator i(log); *i; ++i) {
                    if (!mensagensLongas.contains((*i)->text(0))) continue;
                    ++linhasLongas;
                    const QRect r = log->visualItemRect(*i);
                    const QRect texto = log->fontMetrics().boundingRect(QRect(0, 0, r.width() - 8, 1 << 20), Qt::TextWordWrap,
                                                                        (*i)->text(0));
                    if (r.right() > log->viewport()->width() || r.height() < texto.height())
                        textosCortados << QStringLiteral("%1: %2").arg(classe, (*i)->text(0));
                }
            }
            // A grid on a page of its own is measured with its page shown.
            if (auto* paginas = p->findChild<QTabWidget*>(QStringLiteral("nPageControl")); paginas && p->Grade()) {
                for (int i = 0; i < paginas->count(); ++i)
                    if (paginas->widget(i)->isAncestorOf(p->Grade())) paginas->setCurrentIndex(i);
                for (int i = 0; i < 3; ++i) QApplication::processEvents();
            }
            if (QTableView* g = p->Grade(); g && g->isVisible() && listasLongas.contains(classe)
                && g->viewport()->height() < 10 * g->verticalHeader()->defaultSectionSize())
                poucasLinhas << QStringLiteral("%1 (%2 px)").arg(classe).arg(g->viewport()->height());
        }
        // Every grid's column captions show whole, on any page of the window
        // (a column may lie past the right edge, to be scrolled to).
        for (QTableView* g : form->findChildren<QTableView*>())
            if (g->model())
                for (int c = 0; c < g->model()->columnCount(); ++c)
                    if (!g->isColumnHidden(c) && g->columnWidth(c) + 1 < g->horizontalHeader()->sectionSizeHint(c))
                        titulosCortados << QStringLiteral("%1: %2: %3")
                                               .arg(classe, g->objectName(), g->model()->headerData(c, Qt::Horizontal).toString());
        // Every grid in sight, in a record's window and in a process window
        // alike, shows three rows at least.
        for (QTableView* g : form->findChildren<QTableView*>())
            if (g->isVisible() && g->viewport()->height() < 3 * g->verticalHeader()->defaultSectionSize())
                menosDeTresLinhas << QStringLiteral("%1: %2 (%3 px)").arg(classe, g->objectName()).arg(g->viewport()->height());
        // A status bar's texts show whole (wrapped within the bar, never cut),
        // the longest it is given too: a refused save beside the record's
        // stamp, what the last action did after the panels.
        for (TnStatusBar* barra : form->findChildren<TnStatusBar*>()) {
            if (barra->PanelCount() > 0 && barra->PanelText(0).isEmpty())
                barra->SetPanelText(0, QStringLiteral("Gravação recusada: o registro mostra agora o que está gravado."));
            barra->SetMensagem(QStringLiteral("Registro gravado: 1, Lançamentos Caixa - Transferência entre contas."));
            ++barras;
        }
        QApplication::processEvents();
        for (TnStatusBar* barra : form->findChildren<TnStatusBar*>())
            for (QLabel* l : barra->findChildren<QLabel*>())
                if (l->isVisible() && !l->text().isEmpty()
                    && (l->geometry().right() >= barra->width() + 1 || l->height() < l->heightForWidth(l->width())))
                    textosCortados << QStringLiteral("%1: %2").arg(classe, l->text());
        // A caption beside a field or a total shows whole (a label on one
        // line is as wide as its text).
        for (QLabel* l : form->findChildren<QLabel*>())
            if (l->isVisible() && !l->text().isEmpty() && !l->wordWrap() && l->width() < l->sizeHint().width())
                textosCortados << QStringLiteral("%1: %2").arg(classe, l->text());
        form->close();
        form.reset();
        try {
            DestruirDMDefinitivo(dm);
        } catch (const std::exception&) {
        }
    }
    EXPECT_GT(janelas, 50);
    // the long texts were put in every log and bar
    EXPECT_GT(linhasLongas, 40);
    EXPECT_GT(barras, 40);
    // The office's set-up is there: the opening balances open.
    EXPECT_FALSE(falhas.join(u'\n').contains(QStringLiteral("TnDovraDPImplantarSaldo"))) << falhas.join(u'\n').toStdString();
    EXPECT_TRUE(fora.isEmpty()) << "fora da tela:\n" << fora.join(u'\n').toStdString();
    EXPECT_TRUE(semLog.isEmpty()) << "log sem altura:\n" << semLog.join(u'\n').toStdString();
    EXPECT_TRUE(nomesInternos.isEmpty()) << "botões com nome interno:\n" << nomesInternos.join(u'\n').toStdString();
    EXPECT_TRUE(poucasLinhas.isEmpty()) << "grades com poucas linhas:\n" << poucasLinhas.join(u'\n').toStdString();
    EXPECT_TRUE(menosDeTresLinhas.isEmpty()) << "grades com menos de três linhas:\n" << menosDeTresLinhas.join(u'\n').toStdString();
    EXPECT_TRUE(faixasEmBranco.isEmpty()) << "faixas em branco:\n" << faixasEmBranco.join(u'\n').toStdString();
    EXPECT_TRUE(camposRepetidos.isEmpty()) << "campo mostrado duas vezes:\n" << camposRepetidos.join(u'\n').toStdString();
    EXPECT_TRUE(titulosCortados.isEmpty()) << "títulos cortados:\n" << titulosCortados.join(u'\n').toStdString();
    EXPECT_TRUE(textosCortados.isEmpty()) << "textos cortados:\n" << textosCortados.join(u'\n').toStdString();
    // Classes that could not build their form on an empty database are
    // listed, not counted as windows.
    if (!falhas.isEmpty()) std::printf("sem formulário no banco vazio:\n%s\n", qPrintable(falhas.join(u'\n')));
    nSetMainForm(nullptr);
}

} // namespace

namespace {

// The office configuration's fields of the NFS-e integration API share two
// captions with fields of the NFS-e system ("Responsável pela Retenção do
// ISS", "Regime Especial Tributação"): each pair sits in two groups of
// different titles.
TEST_F(TelasNoNotebook, ConfiguracaoDoEscritorioSeparaOsCamposDaApiDeIntegracao)
{
    TnDataModule* dm = CriarDMNovo(QStringLiteral("TTarvoDMCfgEscritorio"));
    ASSERT_NE(dm, nullptr);
    std::unique_ptr<QDialog> form(CriarForm(dm));
    ASSERT_NE(form, nullptr);
    form->show();
    QApplication::processEvents();
    const auto grupo = [&](const char* campo) -> QString {
        auto* rotulo = form->findChild<QLabel*>(QStringLiteral("lbl") + QString::fromLatin1(campo));
        if (!rotulo) return QStringLiteral("<sem rótulo>");
        for (QWidget* w = rotulo->parentWidget(); w && w != form.get(); w = w->parentWidget())
            if (auto* caixa = qobject_cast<QGroupBox*>(w)) return caixa->title();
        return QString();
    };
    for (const auto& [api, sistema] : {std::pair{"RESPRETENCAOISSAPIDOCFIS", "RESPONSAVELRETENCAOISS"},
                                      std::pair{"REGIMEESPECIALTRIBUTAPIDOCFIS", "REGIMEESPECIALTRIBUTACAO"}}) {
        SCOPED_TRACE(api);
        EXPECT_EQ(form->findChild<QLabel*>(QStringLiteral("lbl") + QString::fromLatin1(api))->text(),
                  form->findChild<QLabel*>(QStringLiteral("lbl") + QString::fromLatin1(sistema))->text());
        EXPECT_EQ(grupo(api), QStringLiteral("Informações para a API de Integração NFS-e"));
        EXPECT_EQ(grupo(sistema), QStringLiteral("Informações sobre NFSe/RPS/Fiscal"));
    }
    form.reset();
    DestruirDMDefinitivo(dm);
}

} // namespace

namespace {

// A new office configuration has no special tax regime (0): its choice shows
// that by name, never as a code outside the options.
TEST_F(TelasNoNotebook, RegimeEspecialDeUmaConfiguracaoNovaApareceComoNenhum)
{
    TnDataModule* dm = CriarDMNovo(QStringLiteral("TTarvoDMCfgEscritorio"));
    ASSERT_NE(dm, nullptr);
    std::unique_ptr<QDialog> form(CriarForm(dm));
    auto* f = qobject_cast<TnFrmCadastro*>(form.get());
    ASSERT_NE(f, nullptr);
    form->show();
    ASSERT_TRUE(f->Inserir());
    QApplication::processEvents();
    auto* regime = qobject_cast<QComboBox*>(f->ControleDoCampo(QStringLiteral("REGIMEESPECIALTRIBUTACAO")));
    ASSERT_NE(regime, nullptr);
    EXPECT_EQ(regime->currentText(), QStringLiteral("Nenhum"));
    EXPECT_EQ(regime->placeholderText(), QString());
    form.reset();
    DestruirDMDefinitivo(dm);
}

} // namespace

namespace {

// Every lookup a field or a parameter opens, with nothing to choose on this
// database, says what it lists and where in the menu those records are
// registered (a path of the menu shown); only the lookups whose records no
// registration of this program keeps name no place.
TEST_F(TelasNoNotebook, CadaConsultaVaziaDizOQueListaEOndeSeCadastra)
{
    m_menu = std::make_unique<TTarvoSMenu>();
    nSetMainForm(m_menu.get());
    m_menu->FormCreate();
    QSet<QString> classes;
    const auto doDicionario = [&](const QString& nome) {
        if (const TnEntradaDicionario* e = nome.isEmpty() ? nullptr : Dicionario(nome); e && !e->LinkClasse.isEmpty())
            classes.insert(e->LinkClasse);
    };
    for (const QString& arquivo : nFormResourcesDisponiveis()) {
        const TnFormResource r = nLerFormResource(arquivo);
        for (const QJsonValue& v : r.Raw.value(u"nClientDataSet").toObject().value(u"Fields").toArray()) {
            const QJsonObject d = v.toObject().value(u"Definicao").toObject();
            if (!d.value(u"LinkClasse").toString().isEmpty()) classes.insert(d.value(u"LinkClasse").toString());
            doDicionario(d.value(u"Dicionario").toString());
        }
        for (const TnParamDef& p : r.Params) {
            if (!p.LinkClasse.isEmpty()) classes.insert(p.LinkClasse);
            doDicionario(p.Dicionario);
        }
    }
    for (const QString& n : NomesDicionario()) doDicionario(n);
    // Transactions are posted on their own screen, and the boleto
    // configuration belongs to another module's menu.
    const QStringList semCadastro{QStringLiteral("TnDovraDMDovraAcerto"), QStringLiteral("TnDovraDMEmpresaCfgBoleto")};
    // Some by hand, as the user reads them.
    const QHash<QString, QString> esperados{
        {QStringLiteral("KestuDCPessoaContaBanc"),
         QStringLiteral("Nenhum registro de \"Contas Bancárias\" para escolher. Cadastre em Cadastros > Bancos > Contas Bancárias.")},
        {QStringLiteral("TarvoDCCliente"),
         QStringLiteral("Nenhum registro de \"Cliente\" para escolher. Cadastre em Cadastros > Clientes > Clientes.")},
        {QStringLiteral("nDovraDCDovraConta"), QStringLiteral("Nenhum registro de \"Plano de Contas\" para escolher. Cadastre em "
                                                            "Cadastros > Contas / Centro de Custos > Plano de Contas.")},
        {QStringLiteral("TnDovraDMDovraAcerto"), QStringLiteral("Nenhum registro de \"Transação\" para escolher.")},
    };
    const auto noMenu = [this](const QString& caminho) {
        const QStringList niveis = caminho.split(QStringLiteral(" > "));
        QList<QAction*> acoes = m_menu->menuBar()->actions();
        for (const QString& nivel : niveis) {
            QAction* achada = nullptr;
            for (QAction* a : acoes)
                if (!a->isSeparator() && QString(a->text()).remove(u'&') == nivel) achada = a;
            if (!achada) return false;
            acoes = achada->menu() ? achada->menu()->actions() : QList<QAction*>();
        }
        return true;
    };
    int vazias = 0;
    for (const QString& c : classes) {
        if (!nClasseRegistrada(c)) continue;   // its field offers no lookup
        SCOPED_TRACE(c.toStdString());
        QString aviso;
        int linhas = -1;
        QuandoModal([&](QWidget* w) {
            if (auto* g = qobject_cast<TnFrmGrid*>(w)) {
                aviso = g->AvisoListaVazia();
                linhas = g->Grade()->model()->rowCount();
            }
            w->close();
        });
        EscolherRegistro(c, {}, nullptr, {});
        ASSERT_GE(linhas, 0) << "no lookup opened";
        if (linhas > 0) {
            EXPECT_EQ(aviso, QString());
            continue;
        }
        ++vazias;
        EXPECT_TRUE(aviso.startsWith(QStringLiteral("Nenhum registro de \""))) << aviso.toStdString();
        const QRegularExpressionMatch onde = QRegularExpression(QStringLiteral(" Cadastre em (.+)\\.$")).match(aviso);
        EXPECT_EQ(onde.hasMatch(), !semCadastro.contains(c)) << aviso.toStdString();
        if (onde.hasMatch()) {
            EXPECT_TRUE(noMenu(onde.captured(1))) << aviso.toStdString();
        }
        if (esperados.contains(c)) {
            EXPECT_EQ(aviso, esperados.value(c));
        }
    }
    EXPECT_GE(vazias, 20);
    nSetMainForm(nullptr);
}

} // namespace

namespace {

// The model over the dataset of a grid (through its proxy).
TnDataSetModel* modeloDaGrade(QAbstractItemView* grade)
{
    QAbstractItemModel* m = grade->model();
    if (auto* proxy = qobject_cast<QAbstractProxyModel*>(m)) m = proxy->sourceModel();
    return qobject_cast<TnDataSetModel*>(m);
}

// What a user types into a cell of this field that the grid shows back as
// typed (empty: no such text, e.g. a list's field or a looked-up code).
// `codigos`: a looked-up code too (a number no record has: refused, or
// shown as typed).
QString textoParaDigitar(const TnField* f, bool codigos = false)
{
    if (!f) return {};
    const TnConfigCampo cfg = nConfigCampo(f);
    if (!cfg.NomesValores.isEmpty()) return {};
    if (cfg.EhLink() || !cfg.LinkTabela.isEmpty()) {
        const bool inteiro = f->DataType() == TnFieldType::Smallint || f->DataType() == TnFieldType::Integer
                             || f->DataType() == TnFieldType::Largeint;
        return codigos && inteiro ? QStringLiteral("9999") : QString();
    }
    switch (f->DataType()) {
    case TnFieldType::String: return QStringLiteral("Z");
    case TnFieldType::Smallint:
    case TnFieldType::Integer:
    case TnFieldType::Largeint: return QStringLiteral("7");
    case TnFieldType::Decimal: return f->CasasDecimais() == 0 ? QStringLiteral("7") : QStringLiteral("7,00");
    case TnFieldType::Date: return QStringLiteral("02/01/2026");
    default: return {};
    }
}

// The buttons of a window a user clicks: its tool bars' and its push
// buttons, in a fixed order.
QList<QWidget*> botoesDaJanela(QWidget* janela)
{
    QList<QWidget*> botoes;
    for (QToolBar* barra : janela->findChildren<QToolBar*>())
        for (QAction* a : barra->actions())
            if (a->isVisible() && !a->isSeparator())
                if (QWidget* b = barra->widgetForAction(a); b && b->isVisible()) botoes << b;
    for (QPushButton* b : janela->findChildren<QPushButton*>())
        if (b->isVisible() && b->window() == janela) botoes << b;
    return botoes;
}

QString nomeDoBotao(QWidget* b)
{
    if (auto* t = qobject_cast<QAbstractButton*>(b)) return t->text().remove(u'&');
    return b->objectName();
}

// Every grid the menu's windows open that takes typing, and every button
// of its window, in turn: a value typed into a cell (no Enter) is in the
// cell, or was refused with a message, by the time the button is pressed,
// before anything it does; a save that says it saved left nothing unsaved.
// A cell that offers named values takes another option from its list
// instead. Each window is given the rows its grid shows (and a process its
// parameters and its run); a grid whose row takes no typing is shown so by
// opening no editor on any of its cells, and is listed.
TEST_F(TelasNoNotebook, CadaGradeDoMenuGuardaODigitadoAntesDeCadaBotao)
{
    // A row on each list the records' grids show: an account of the chart,
    // a bill payable and one receivable with a payment each, a book entry.
    {
        QVariantMap mascaras{{"CODIGOCFGCONTA", "1"}};
        for (int grupo = 1; grupo <= 9; ++grupo) {
            mascaras.insert(QStringLiteral("MASCGRUPO%1").arg(grupo), QStringLiteral("9.9.99"));
            mascaras.insert(QStringLiteral("NATURGRUPO%1").arg(grupo), grupo % 2 ? 1 : -1);
            mascaras.insert(QStringLiteral("TIPOGRUPO%1").arg(grupo), grupo <= 2 ? grupo : 3);
        }
        InserirLinha(QStringLiteral("DOVRACFGCONTA"), mascaras);
        InserirLinha(QStringLiteral("DOVRACONTA"), {{"CODIGOCONTA", 1}, {"CLASSIFCONTA", QStringLiteral("1.1.01")}, {"TIPOCONTA", 2},
                                                    {"DESCRCONTA", QStringLiteral("Caixa")}, {"NATURSALDO", 1}});
        const QDate dia(2026, 1, 5);
        InserirLinha(QStringLiteral("DOVRACONTAPAGARCAB"),
                     {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 1}, {"CODIGOPESSOAFIN", 1}, {"DATALANCAMENTOPAGCAB", dia},
                      {"CODIGOCONTA", 1}, {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 1}, {"DATAVENCTOPAGCAB", dia}, {"VALORPAGCAB", "100.00"},
                      {"SITUACAOPAG", 1}});
        InserirLinha(QStringLiteral("DOVRACONTAPAGAR"),
                     {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 1}, {"CODIGOPAGAR", 1}, {"PARCELAPAG", 1}, {"DATALANCAMENTOPAG", dia},
                      {"DATAVENCIMENTOPAG", dia}, {"VALORPAG", "100.00"}, {"SALDOPAG", "60.00"}, {"SITUACAOPAG", 2},
                      {"CODIGOCONTA", 1}, {"CODIGOPESSOAFIN", 1}});
        InserirLinha(QStringLiteral("DOVRACONTAPAGARBAIXA"),
                     {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 1}, {"CODIGOPAGAR", 1}, {"CODIGOPAGBAIXA", 1},
                      {"DATALANCAMENTOBAIXA", dia}, {"VALORBAIXA", "40.00"}});
        InserirLinha(QStringLiteral("DOVRACONTARECEBERCAB"),
                     {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 1}, {"CODIGOPESSOAFIN", 1}, {"DATALANCAMENTORECCAB", dia},
                      {"CODIGOCONTA", 1}, {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 1}, {"DATAVENCTORECCAB", dia}, {"VALORRECCAB", "100.00"}});
        InserirLinha(QStringLiteral("DOVRACONTARECEBER"),
                     {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 1}, {"CODIGORECEBER", 1}, {"PARCELAREC", 1}, {"CODIGOPESSOAFIN", 1},
                      {"DATALANCAMENTOREC", dia}, {"DATAVENCIMENTOREC", dia}, {"VALORREC", "100.00"}, {"SALDOREC", "60.00"},
                      {"CODIGOCONTA", 1}, {"SITUACAOREC", 2}});
        InserirLinha(QStringLiteral("DOVRACONTARECEBERBAIXA"),
                     {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 1}, {"CODIGORECEBER", 1}, {"CODIGORECBAIXA", 1},
                      {"DATALANCAMENTOBAIXA", dia}, {"VALORBAIXA", "40.00"}});
        InserirLinha(QStringLiteral("DOVRALCTOCTB"), {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", 1}, {"DATALCTOCTB", dia},
                                                      {"CONTACTBDEB", 1}, {"CONTACTBCRED", 1}, {"VALORLCTOCTB", "40.00"}});
    }
    // Windows whose grid shows rows only from data of their own: the rows
    // they read, and for a process the parameters a user gives it before
    // pressing Executar (its run fills the grid).
    struct Carga {
        QList<std::pair<QString, QVariantMap>> linhas;
        QVariantMap parametros;
        QStringList sql = {}; // run before the rows: a table of an older version the window converts
        // what else gives the window its rows: a document's window that
        // opens its postings, a key the user presses after the run
        std::function<void(QDialog*)> preparar = {};
        QString tabelaCriada = {}; // dropped at the end (the other tests run on the same database)
    };
    const QVariantMap servico{{"CODIGOSERVICOESCRIT", 1}, {"DESCRSERVICOESCRIT", QStringLiteral("Honorários")},
                              {"VALORSERVICOESCRIT", "100.00"}, {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"},
                              {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}};
    const QVariantMap cliente{{"CODIGOCLIENTE", 1}, {"RAZAOSOCIALCLIENTE", QStringLiteral("Cliente Modelo")}};
    const auto excecao = [&](const QString& imposto, QVariantMap linha) {
        linha.insert(QStringLiteral("CODIGOEXCECAO") + imposto, 1);
        linha.insert(QStringLiteral("DESCREXCECAO") + imposto, QStringLiteral("Exceção"));
        linha.insert(QStringLiteral("CODIGOIMPOSTO"), 1);
        linha.insert(QStringLiteral("VARIACAOIMPOSTO"), 1);
        linha.insert(QStringLiteral("ALIQ") + imposto, "2.00");
        return Carga{{{QStringLiteral("SERVICOESCRIT"), servico}, {QStringLiteral("EXCECAO") + imposto, linha}},
                     {{QStringLiteral("pCodigoExcecao") + imposto, 1}}};
    };
    const QVariantMap contaCaixa{{"CODIGOCAIXACONTA", 1}, {"DESCRCAIXACONTA", QStringLiteral("Banco")}, {"TAXAMULTACONTA", "0"},
                                 {"TAXAJUROCONTA", "0"}, {"TARIFABANCARIA", "0"}, {"CODIGOBANCO", 1}, {"NUMEROAGENCIA", 10},
                                 {"NUMEROCONTA", 123}};
    QVariantMap nota{{"CODIGOESCRIT", 1}, {"SERIENS", "1"}, {"NUMERONS", 1}, {"CODIGOCLIENTE", 1},
                     {"DATAEMISSAONS", QDate(2026, 1, 5)}, {"DATABASENS", QDate(2026, 1, 5)}, {"CODIGOUSUARIO", 1},
                     {"DATAHORALCTO", QDateTime(QDate(2026, 1, 5), QTime(9, 0))}, {"ORIGEMDADO", 1}};
    for (const char* c : {"VALORBRUTO", "VALORSERVICO", "VALORLIQUIDO"}) nota.insert(QString::fromLatin1(c), "100.00");
    for (const char* c : {"VALORBONIF", "BASEIRRF", "BASECSLL", "BASEPIS", "BASECOFINS", "BASEISS", "BASEINSS", "BASEISSRETIDO",
                          "VALORIRRF", "VALORCSLL", "VALORPIS", "VALORCOFINS", "VALORISS", "VALORINSS", "VALORISSRETIDO", "ALIQIRRF",
                          "ALIQCSLL", "ALIQPIS", "ALIQCOFINS", "ALIQISS", "ALIQINSS"})
        nota.insert(QString::fromLatin1(c), "0");
    const QList<std::pair<QString, QVariantMap>> notaComItem{
        {QStringLiteral("SERVICOESCRIT"), servico},
        {QStringLiteral("CLIENTE"), cliente},
        {QStringLiteral("SERVICONOTA"), nota},
        {QStringLiteral("SERVICONOTAITEM"),
         {{"CODIGOESCRIT", 1}, {"SERIENS", "1"}, {"NUMERONS", 1}, {"SEQSERVNOTAITEM", 1}, {"CODIGOSERVICOESCRIT", 1},
          {"QTDADESERVNOTAITEM", "1"}, {"VALORUNITSERVNOTAITEM", "100.00"}, {"VALORTOTALSERVNOTAITEM", "100.00"}}}};
    // a bank statement with two lines whose descriptions are not registered
    const QString extrato = m_pasta.filePath(QStringLiteral("extrato.ofx"));
    {
        QFile f(extrato);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nCHARSET:1252\r\n\r\n<OFX>\r\n<BANKACCTFROM>\r\n"
                "<BANKID>001\r\n<ACCTID>98765\r\n</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n"
                "<STMTTRN>\r\n<DTPOSTED>20260105\r\n<TRNAMT>-10.00\r\n<FITID>1\r\n<MEMO>TARIFA PACOTE\r\n</STMTTRN>\r\n"
                "<STMTTRN>\r\n<DTPOSTED>20260106\r\n<TRNAMT>50.00\r\n<FITID>2\r\n<MEMO>DEPOSITO\r\n</STMTTRN>\r\n"
                "</BANKTRANLIST>\r\n</OFX>\r\n");
    }
    QStringList criadas;
    const auto derrubar = qScopeGuard([&criadas] {
        for (const QString& t : std::as_const(criadas)) nDMConexao().Executar(QStringLiteral("drop table if exists ") + t);
    });
    const QMap<QString, Carga> cargas{
        {QStringLiteral("TnDovraDPBuscarDadosCadastraisExtrato"),
         {{}, {{"pCodigoEscrit", 1}, {"pTipoArquivo", "2"}, {"pCaminhoArq", extrato}}}},
        // a movement between accounts begun, Insert pressed on its destinations
        {QStringLiteral("TnDovraDPTransacao"),
         {{},
          {{"pCodigoEscrit", 1}, {"pTipoOper", "3"}, {"pGerarUmaTransacaoPorTitulo", "0"}, {"pDataOper", QDate(2026, 1, 5)}},
          {},
          [](QDialog* f) {
              auto* destino = f->findChild<QTableView*>(QStringLiteral("DbgDestino"));
              ASSERT_NE(destino, nullptr);
              destino->setFocus(Qt::OtherFocusReason);
              QTest::keyClick(destino, Qt::Key_Insert);
          }}},
        {QStringLiteral("TTarvoDMServicoNota"), {notaComItem, {}}},
        {QStringLiteral("TTarvoDMServicoNotaItem"), {notaComItem, {}}},
        // the postings of the seeded payable, as its window opens them, the
        // managerial ones docked below
        {QStringLiteral("TnDovraDMDOVRALCTOCTB"),
         {{{QStringLiteral("DOVRACONTAPAGARCABCTB"), {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 1}, {"DOVRACHAVELCTOCTB", 1}}},
           {QStringLiteral("DOVRALCTOGER"), {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", 1}, {"CODIGOCENTROCUSTO", 1}, {"SEQ", 1},
                                             {"NATURLCTOCTB", 1}, {"VALORLCTOGER", "40.00"}}}},
          {},
          {},
          [](QDialog* f) {
              auto* r = qobject_cast<TnFrmRegistroBase*>(f);
              ASSERT_NE(r, nullptr);
              auto* ctb = dynamic_cast<TnDMContabilizacaoDovra*>(r->DM());
              ASSERT_NE(ctb, nullptr);
              ctb->FGeraContabilizacao = gcContaPagar;
              ctb->npqPowerParam.AddParam(QStringLiteral("pCodigoCabecalho"), TnTipoParam::Integer);
              ctb->Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(1);
              ctb->Param(QStringLiteral("pCodigoCabecalho")).SetAsInteger(1);
              ctb->CarregarContabilizacao();
          }}},
        // a third party's cheque received, with its history
        {QStringLiteral("TnDovraDPCompensacaoCheque"),
         {{{QStringLiteral("DOVRACHEQUE"),
            {{"CODIGOESCRIT", 1}, {"CODIGOCHEQUE", 1}, {"TIPOCHEQUE", 2}, {"STATUSCHEQUE", 1}, {"CODIGOBANCO", 1},
             {"NUMEROCHEQUE", 10}, {"DATAEMISSAO", QDate(2026, 1, 5)}, {"VALOR", "50.00"}, {"NOMINAL", QStringLiteral("Cliente")}}},
           {QStringLiteral("CHEQUEDETALHE"),
            {{"CODIGOESCRIT", 1}, {"CODIGOCHEQUE", 1}, {"SEQCHEQUEDET", 1}, {"CODIGOPESSOAFIN", 1}, {"DATADETALHE", QDate(2026, 1, 5)},
             {"STATUSCHEQUE", 1}, {"HISTORICODETALHE", QStringLiteral("Recebido")}}}},
          {{"pTipoCheque", 2}, {"pStatusSelecao", "1"}, {"pStatusTroca", 2}}}},
        {QStringLiteral("TTarvoDPConfigurarExcecaoISS"),
         excecao(QStringLiteral("ISS"), {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 1}, {"NORMALRETIDO", "N"},
                                         {"CFGVALORMINIMOISSRETIDO", 0}, {"VALORMINIMOISSRETIDO", "0"}})},
        {QStringLiteral("TTarvoDPConfigurarExcecaoIRRF"), excecao(QStringLiteral("IRRF"), {})},
        {QStringLiteral("TTarvoDPConfigurarExcecaoINSS"), excecao(QStringLiteral("INSS"), {})},
        {QStringLiteral("TTarvoDPServicoDiferenciado"),
         {{{QStringLiteral("SERVICOESCRIT"), servico}, {QStringLiteral("CLIENTE"), cliente}}, {{"pCodigoCliente", 1}}}},
        {QStringLiteral("TTarvoDPClienteServicoDesconsiderar"),
         {{{QStringLiteral("SERVICOESCRIT"), servico}, {QStringLiteral("CLIENTE"), cliente}}, {{"pCliente", 1}}}},
        {QStringLiteral("TnDovraDPConfigurarTabelasContabeis"), {{}, {{"pTipo", 0}}}},
        {QStringLiteral("TTarvoDPAssociarContaCaixaPlanoContas"), {{{QStringLiteral("CAIXACONTA"), contaCaixa}}, {}}},
        {QStringLiteral("TnDPDadosBancariosPessoaContaBanc"), {{{QStringLiteral("CAIXACONTA"), contaCaixa}}, {}}},
        // the old cheques of a cash account without its bank
        {QStringLiteral("TnDPDadosBancariosCaixaConta"),
         {{{QStringLiteral("CAIXACONTA"), {{"CODIGOCAIXACONTA", 2}, {"DESCRCAIXACONTA", QStringLiteral("Cheques")},
                                           {"TAXAMULTACONTA", "0"}, {"TAXAJUROCONTA", "0"}, {"TARIFABANCARIA", "0"}}},
           {QStringLiteral("CHEQUEEMITIDOBACKUP"), {{"CODIGOCAIXACONTA", 2}, {"NUMEROCHEQUE", 1}}}},
          {},
          {QStringLiteral("create table if not exists CHEQUEEMITIDOBACKUP (CODIGOCAIXACONTA smallint, NUMEROCHEQUE integer)")},
          {},
          QStringLiteral("CHEQUEEMITIDOBACKUP")}},
        {QStringLiteral("TTarvoDPDuplicarServicoVariavel"),
         {{{QStringLiteral("SERVICOESCRIT"), servico},
           {QStringLiteral("SERVICOVARIAVEL"),
            {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 1}, {"CODIGOSERVICOESCRIT", 1}, {"DATASERVVAR", QDate(2026, 1, 10)},
             {"SEQSERVVAR", 1}, {"QTDADESERVVAR", "1"}, {"VALORUNITSERVVAR", "10.00"}, {"VALORTOTALSERVVAR", "10.00"},
             {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2026, 1, 10), QTime(9, 0))}, {"ORIGEMDADO", 1}}}},
          {{"pCodigoEscrit", "1"}, {"pDataInicial", QDate(2026, 1, 1)}, {"pDataFinal", QDate(2026, 1, 31)}}}},
        {QStringLiteral("TTarvoDPGerarJurosNotasAberto"),
         {{{QStringLiteral("SERVICOESCRIT"), servico}, {QStringLiteral("CLIENTE"), cliente},
           {QStringLiteral("SERVICOCONTRATO"),
            {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 1}, {"IRRF", "0"}, {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"}, {"INSS", "0"},
             {"HONORARIOBALANCO", "0"}, {"CODIGOCAIXACONTA", 1}, {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}}},
           {QStringLiteral("CONTARECEBER"),
            {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "1"}, {"CODIGOCLIENTE", 1}, {"DATAEMISSAOCR", QDate(2026, 1, 2)},
             {"DATAVCTOCR", QDate(2026, 1, 10)}, {"VALORCR", "100.00"}, {"STATUSCR", 1}, {"CODIGOUSUARIO", 1},
             {"DATAHORALCTO", QDateTime(QDate(2026, 1, 2), QTime(9, 0))}, {"ORIGEMDADO", 1}}}},
          {{"pCodigoEscrit", "1"}, {"pCodigoServicoEscrit", "1"}, {"pDataGeracao", QDate(2026, 2, 1)}, {"pTipoCalculo", "3"},
           {"pValorJuros", "2"}, {"pDataBaseCalculo", QDate(2026, 2, 1)}}}},
    };
    {
        QSet<QString> inseridas;
        for (const Carga& c : cargas)
            for (const QString& sql : c.sql) nDMConexao().Executar(sql);
        for (const Carga& c : cargas)
            if (!c.tabelaCriada.isEmpty()) criadas << c.tabelaCriada;
        for (const Carga& c : cargas)
            for (const auto& [tabela, linha] : c.linhas) {
                const QString chave = tabela + QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(linha)).toJson());
                if (!inseridas.contains(chave)) InserirLinha(tabela, linha);
                inseridas.insert(chave);
            }
    }
    m_menu = std::make_unique<TTarvoSMenu>();
    nSetMainForm(m_menu.get());
    m_menu->FormCreate();
    m_menu->show();
    nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 1);
    QStringList classes;
    for (const auto& a : m_menu->ActionList().Actions()) {
        QString classe = a->ClasseNome;
        if (classe.isEmpty() && a->Name.startsWith(QLatin1String("act"))) classe = a->Name.mid(3);
        if (!classe.isEmpty() && nClasseRegistrada(classe) && !classes.contains(classe)) classes << classe;
    }
    ASSERT_GT(classes.size(), 50);
    // A menu a button pops up when pressed goes at once, as modal windows do.
    QTimer fechaMenus;
    QObject::connect(&fechaMenus, &QTimer::timeout, [] {
        if (QWidget* p = QApplication::activePopupWidget()) p->close();
    });
    fechaMenus.start(5);

    struct Aberta {
        TnDataModule* dm = nullptr;
        std::unique_ptr<QDialog> form;
        ~Aberta()
        {
            if (form) form->hide();
            form.reset();
            if (dm) try { DestruirDMDefinitivo(dm); } catch (const std::exception&) {}
        }
    };
    // A window of the menu that does not open at all, with what it said.
    QStringList naoAbrem;
    const auto abrir = [&cargas, &naoAbrem](const QString& classe) {
        auto a = std::make_unique<Aberta>();
        try {
            a->dm = CriarDMNovo(classe);
            if (!dynamic_cast<TnDMClientDataSet*>(a->dm) && !dynamic_cast<TnDMPowerParam*>(a->dm)) return std::unique_ptr<Aberta>();
            a->form.reset(CriarForm(a->dm));
        } catch (const std::exception& e) {
            const QString dito = classe + QStringLiteral(": ") + nTextoErro(e);
            if (!naoAbrem.contains(dito)) naoAbrem << dito;
            return std::unique_ptr<Aberta>();
        }
        ConfigurarPosicaoMainForm(a->form.get());
        a->form->show();
        QApplication::setActiveWindow(a->form.get());
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        // a process window given its parameters and run, as the user would
        if (auto* p = qobject_cast<TnFrmPowerParam*>(a->form.get()); p && cargas.contains(classe)) {
            const QVariantMap parametros = cargas.value(classe).parametros;
            for (auto it = parametros.cbegin(); it != parametros.cend(); ++it) p->DM()->Param(it.key()).SetValue(it.value());
            p->AtualizarParametros();
            p->AcaoExecutar()->trigger();
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
        }
        if (cargas.value(classe).preparar) {
            cargas.value(classe).preparar(a->form.get());
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
        }
        return a;
    };
    const auto gradesQueDigitam = [](QWidget* form) {
        QList<QTableView*> grades;
        for (QTableView* g : form->findChildren<QTableView*>())
            if (g->window() == form && modeloDaGrade(g) && g->editTriggers() != QAbstractItemView::NoEditTriggers) grades << g;
        return grades;
    };
    // A row to type on: the row being inserted, the first row, or one
    // Inserir of the grid's own form adds.
    const auto linhaParaDigitar = [](QTableView* g) -> int {
        TnDataSetModel* m = modeloDaGrade(g);
        if (m->LinhaInserida() >= 0) return m->LinhaInserida();
        if (m->rowCount() > 0) return 0;
        for (QWidget* w = g->parentWidget(); w; w = w->parentWidget())
            if (auto* r = qobject_cast<TnFrmRegistroBase*>(w)) {
                if (r->Acao(nActFInserir) && r->Acao(nActFInserir)->isEnabled() && r->Inserir()) return m->LinhaInserida();
                break;
            }
        return -1;
    };

    int conferidas = 0;
    QStringList perdidos, semLinha, gravadoSemGravar, naoReabre;
    for (const QString& classe : classes) {
        std::unique_ptr<Aberta> janela = abrir(classe);
        if (!janela) continue;
        const int nGrades = int(gradesQueDigitam(janela->form.get()).size());
        for (int ig = 0; ig < nGrades; ++ig) {
            int nBotoes = -1;
            for (int ib = 0; nBotoes < 0 || ib < nBotoes; ++ib) {
                if (!janela || !janela->form || !janela->form->isVisible()) janela = abrir(classe);
                if (!janela) {
                    // it opened before: what the last button left keeps it shut
                    naoReabre << classe;
                    break;
                }
                QDialog* form = janela->form.get();
                const QList<QTableView*> grades = gradesQueDigitam(form);
                if (ig >= grades.size()) break;
                QTableView* g = grades[ig];
                const QString onde = QStringLiteral("%1 (%2)").arg(classe, g->objectName());
                SCOPED_TRACE(onde.toStdString());
                // its tab shown, as the user would have it
                for (QWidget* w = g; w && w != form; w = w->parentWidget())
                    if (auto* abas = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
                        if (abas->indexOf(w) >= 0) abas->setCurrentWidget(w);
                QApplication::processEvents();
                const int linha = g->isVisible() ? linhaParaDigitar(g) : -1;
                if (linha < 0) {
                    // why: the grid's rows, and what Inserir of its form does
                    QString porque = QStringLiteral(": %1 linhas").arg(g->isVisible() ? modeloDaGrade(g)->rowCount() : -1);
                    for (QWidget* w = g->parentWidget(); w; w = w->parentWidget())
                        if (auto* r = qobject_cast<TnFrmRegistroBase*>(w)) {
                            porque += r->Acao(nActFInserir) && r->Acao(nActFInserir)->isEnabled()
                                          ? QStringLiteral(", Inserir não acrescenta linha nela")
                                          : QStringLiteral(", sem Inserir");
                            break;
                        }
                    semLinha << onde + porque;
                    break;
                }
                TnDataSetModel* m = modeloDaGrade(g);
                // the first cell shown that takes typing a text it shows back
                QModelIndex celula;
                QString texto;
                for (const bool codigos : {false, true})
                    for (int c = 0; c < m->columnCount() && !celula.isValid(); ++c) {
                        const QModelIndex i = m->index(linha, c);
                        if (g->isColumnHidden(c) || !(i.flags() & Qt::ItemIsEditable)) continue;
                        texto = textoParaDigitar(m->CampoDaColuna(c), codigos);
                        if (!texto.isEmpty()) celula = i;
                    }
                // else the first one that offers a choice of named values
                bool escolha = false;
                for (int c = 0; c < m->columnCount() && !celula.isValid(); ++c) {
                    const QModelIndex i = m->index(linha, c);
                    if (g->isColumnHidden(c) || !(i.flags() & Qt::ItemIsEditable) || !m->CampoDaColuna(c)) continue;
                    if (!nConfigCampo(m->CampoDaColuna(c)).NomesValores.isEmpty()) {
                        celula = i;
                        escolha = true;
                    }
                }
                if (auto* proxy = qobject_cast<QAbstractProxyModel*>(g->model())) celula = proxy->mapFromSource(celula);
                if (!celula.isValid()) {
                    // A row none of whose cells takes typing: shown so by
                    // the grid, which opens no editor on any of them.
                    int editaveis = 0, abertos = 0;
                    for (int c = 0; c < m->columnCount(); ++c) {
                        if (g->isColumnHidden(c)) continue;
                        QModelIndex i = m->index(linha, c);
                        if (i.flags() & Qt::ItemIsEditable) ++editaveis;
                        if (auto* proxy = qobject_cast<QAbstractProxyModel*>(g->model())) i = proxy->mapFromSource(i);
                        g->setCurrentIndex(i);
                        g->edit(i);
                        if (nEditorAberto(g)) {
                            ++abertos;
                            nEncerrarEdicaoGrade(g, true);
                        }
                    }
                    if (editaveis == 0) {
                        EXPECT_EQ(abertos, 0) << onde.toStdString() << ": a grade abre editor numa célula que não se edita";
                        semLinha << onde + QStringLiteral(": linha somente leitura (nenhuma célula abre editor)");
                    } else {
                        semLinha << onde + QStringLiteral(": nenhuma célula de texto, número ou data");
                    }
                    break;
                }
                const QList<QWidget*> botoes = botoesDaJanela(form);
                if (nBotoes < 0) nBotoes = int(botoes.size());
                if (ib >= botoes.size()) break;
                QWidget* botao = botoes[ib];
                const QString nome = nomeDoBotao(botao);
                SCOPED_TRACE(nome.toStdString());
                g->setFocus(Qt::OtherFocusReason);
                g->setCurrentIndex(celula);
                g->edit(celula);
                if (escolha) {
                    // another option taken from the list with the keyboard
                    auto* lista = qobject_cast<QComboBox*>(g->indexWidget(celula));
                    if (!lista || lista->count() < 2) {
                        semLinha << onde + QStringLiteral(": a célula de escolha não abre lista");
                        break;
                    }
                    lista->setFocus(Qt::OtherFocusReason);
                    const QString antes = lista->currentText();
                    QTest::keyClick(lista, lista->currentIndex() + 1 < lista->count() ? Qt::Key_Down : Qt::Key_Up);
                    texto = lista->currentText().trimmed();
                    EXPECT_NE(lista->currentText(), antes) << onde.toStdString() << ": a lista não mudou de opção";
                } else {
                    auto* editor = qobject_cast<QLineEdit*>(g->indexWidget(celula));
                    if (!editor) {
                        semLinha << onde + QStringLiteral(": a célula não abre editor de texto");
                        break;
                    }
                    editor->setFocus(Qt::OtherFocusReason);
                    editor->selectAll();
                    QTest::keyClicks(editor, texto);
                    if (editor->text() != texto) {
                        semLinha << onde + QStringLiteral(": a célula tem máscara própria (\"%1\")").arg(editor->text());
                        break;
                    }
                }
                const QPersistentModelIndex alvo(celula);
                const qsizetype mensagens = m_dialogos.Mensagens.size();
                const QString antes = alvo.data().toString().trimmed();
                // "Cancelar" drops what is typed, as it drops the rest.
                auto* daAcao = qobject_cast<QToolButton*>(botao);
                const bool descarta = daAcao && daAcao->defaultAction()
                                      && daAcao->defaultAction()->objectName() == QLatin1String("nActFCancelar");
                QTest::mousePress(botao, Qt::LeftButton);
                ++conferidas;
                const bool recusado = m_dialogos.Mensagens.size() > mensagens;
                const bool aberta = nEditorAberto(g) != nullptr;
                if ((descarta && (recusado || aberta || (alvo.isValid() && alvo.data().toString().trimmed() != antes)))
                    || (!descarta && !recusado && (aberta || !alvo.isValid() || alvo.data().toString().trimmed() != texto)))
                    perdidos << QStringLiteral("%1, %2: a célula mostra \"%3\"%4")
                                    .arg(onde, nome, alvo.isValid() ? alvo.data().toString() : QStringLiteral("(sem linha)"),
                                         aberta ? QStringLiteral(", editor ainda aberto") : QString());
                const QPointer<QWidget> b(botao);
                if (b) QTest::mouseRelease(b, Qt::LeftButton);
                for (int i = 0; i < 3; ++i) QApplication::processEvents();
                // A save that says it saved left nothing to save.
                if (janela->form && janela->form->isVisible())
                    if (auto* r = qobject_cast<TnFrmRegistroBase*>(janela->form.get())) {
                        const QString dito = r->StatusBar()->Mensagem();
                        if ((dito.startsWith(QStringLiteral("Registro gravado")) || dito == QStringLiteral("Alterações gravadas."))
                            && r->DM()->HouveAlteracoes())
                            gravadoSemGravar << QStringLiteral("%1, %2: %3").arg(onde, nome, dito);
                    }
                // the next button on a window as it opens
                janela.reset();
            }
        }
    }
    std::printf("%d botões conferidos\n", conferidas);
    if (!semLinha.isEmpty()) std::printf("grades sem linha para digitar neste banco:\n%s\n", qPrintable(semLinha.join(u'\n')));
    EXPECT_GT(conferidas, 50);
    EXPECT_TRUE(perdidos.isEmpty()) << "valor digitado perdido:\n" << perdidos.join(u'\n').toStdString();
    EXPECT_TRUE(gravadoSemGravar.isEmpty()) << "gravado sem gravar:\n" << gravadoSemGravar.join(u'\n').toStdString();
    EXPECT_TRUE(naoReabre.isEmpty()) << "janela que não abre de novo:\n" << naoReabre.join(u'\n').toStdString();
    // One that needs something done first may say what, in the user's
    // words; one that fails says something of the program's inside.
    static const QRegularExpression interno(QStringLiteral("dataset|n[ãa]o encontrad[oa] n[oa] |classe|sql|exce[çc][ãa]o|"
                                                            "par[âa]metro|\\bnull\\b"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList falham;
    for (const QString& n : std::as_const(naoAbrem))
        if (interno.match(n.section(QStringLiteral(": "), 1)).hasMatch()) falham << n;
    if (!naoAbrem.isEmpty()) std::printf("janelas que pedem algo antes:\n%s\n", qPrintable(naoAbrem.join(u'\n')));
    EXPECT_TRUE(falham.isEmpty()) << "janela do menu que não abre:\n" << falham.join(u'\n').toStdString();
    // what was said, in the user's words
    for (const QString& m : std::as_const(m_dialogos.Mensagens)) {
        EXPECT_FALSE(m.contains(QStringLiteral("Dataset"), Qt::CaseInsensitive) || m.contains(QStringLiteral("modo de edição")))
            << m.toStdString();
    }
    nSetMainForm(nullptr);
}

} // namespace

namespace {

// Records the questions asked (answered with their last button, as
// TDialogosQuaisquer does).
class TDialogosPerguntas : public TDialogosQuaisquer {
public:
    int MessageDlg(const QString& texto, TnMsgDlgType tipo, const QStringList& botoes) override
    {
        Perguntas << texto;
        return TDialogosQuaisquer::MessageDlg(texto, tipo, botoes);
    }
    QStringList Perguntas;
};

// A date, number or code editor of a window: its line edit and what is
// typed into it.
struct EditorDigitavel {
    QString nome;
    QPointer<QLineEdit> editor;
    bool data = false;
};

bool ehNumero(TnFieldType t)
{
    return t == TnFieldType::Smallint || t == TnFieldType::Integer || t == TnFieldType::Largeint || t == TnFieldType::Decimal
           || t == TnFieldType::Float;
}

// The date, number and code editors a window shows, found from its fields
// and parameters.
QList<EditorDigitavel> editoresDigitaveis(QDialog* form, TnDataModule* dm)
{
    QList<EditorDigitavel> r;
    const auto tomar = [&r](const QString& nome, QWidget* w, bool data) {
        if (!w) return;
        auto* le = qobject_cast<QLineEdit*>(w);
        if (!le) le = w->findChild<QLineEdit*>();
        if (le && le->isVisible() && le->isEnabled() && !le->isReadOnly()) r << EditorDigitavel{nome, le, data};
    };
    if (auto* c = qobject_cast<TnFrmCadastro*>(form)) {
        auto* cad = dynamic_cast<TnDMClientDataSet*>(dm);
        for (const auto& f : cad->nClientDataSet->Fields()) {
            const TnConfigCampo cfg = nConfigCampo(f.get());
            if (!cfg.NomesValores.isEmpty()) continue;
            const TnFieldType t = f->DataType();
            const bool data = t == TnFieldType::Date || t == TnFieldType::DateTime;
            if (data || ehNumero(t) || cfg.EhLink()) tomar(f->FieldName(), c->ControleDoCampo(f->FieldName()), data);
        }
    } else if (auto* p = qobject_cast<TnFrmPowerParam*>(form)) {
        for (const auto& item : p->DM()->npqPowerParam.Params()) {
            const TnTipoParam t = item->Tipo;
            if (t == TnTipoParam::Date || t == TnTipoParam::Integer || t == TnTipoParam::Float)
                tomar(item->Nome, p->ControleDoParametro(item->Nome), t == TnTipoParam::Date);
        }
    }
    return r;
}

// Every date, number and code editor of the windows the menu opens: with a
// value shown in it, a click and typing replace the value, and so do Ctrl+A
// and typing. The wheel over a choice the user is not in leaves its value
// (it changes a choice that has the focus). Then, typed into, each window is
// closed by its title bar: it asks about what was typed, or closes having
// nothing pending (a record's typed value always is).
TEST_F(TelasNoNotebook, CadaEditorTomaODigitadoECadaJanelaPerguntaAoFechar)
{
    if (TnFonteDaRepeticao::Escala() != 1.0) GTEST_SKIP() << "once, at the usual font";
    TDialogosPerguntas dialogos;
    SetDialogos(&dialogos);
    m_menu = std::make_unique<TTarvoSMenu>();
    nSetMainForm(m_menu.get());
    m_menu->FormCreate();
    m_menu->show();
    nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 1);
    QStringList classes;
    for (const auto& a : m_menu->ActionList().Actions()) {
        QString classe = a->ClasseNome;
        if (classe.isEmpty() && a->Name.startsWith(QLatin1String("act"))) classe = a->Name.mid(3);
        if (!classe.isEmpty() && nClasseRegistrada(classe) && !classes.contains(classe)) classes << classe;
    }
    ASSERT_GT(classes.size(), 50);

    int editores = 0, datas = 0, escolhas = 0, fechadas = 0, perguntaram = 0;
    bool rodaComFoco = false;
    QStringList naoSubstitui, rodaMudou, perdido, naoFecha;
    for (const QString& classe : classes) {
        SCOPED_TRACE(classe.toStdString());
        std::unique_ptr<QDialog> form;
        TnDataModule* dm = nullptr;
        try {
            dm = CriarDMNovo(classe);
            if (!dynamic_cast<TnDMClientDataSet*>(dm) && !dynamic_cast<TnDMPowerParam*>(dm)) {
                DestruirDMDefinitivo(dm);
                continue;
            }
            form.reset(CriarForm(dm));
        } catch (const std::exception&) {
            if (dm) DestruirDMDefinitivo(dm);
            continue;
        }
        ConfigurarPosicaoMainForm(form.get());
        form->show();
        QApplication::setActiveWindow(form.get());
        QApplication::processEvents();
        auto* cadastro = qobject_cast<TnFrmCadastro*>(form.get());
        if (cadastro && cadastro->Acao(nActFInserir) && cadastro->Acao(nActFInserir)->isEnabled()) cadastro->Inserir();
        QApplication::processEvents();

        const QList<EditorDigitavel> lista = editoresDigitaveis(form.get(), dm);
        for (const EditorDigitavel& e : lista) {
            QLineEdit* le = e.editor;
            if (!le || !le->isVisible() || !le->isEnabled() || le->isReadOnly()) continue;
            const QString onde = QStringLiteral("%1.%2").arg(classe, e.nome);
            const QString original = le->text();
            const QString proposto = e.data ? QStringLiteral("01/12/2026") : QStringLiteral("1");
            const QString digitado = e.data ? QStringLiteral("18122026") : QStringLiteral("2");
            const QString digitado2 = e.data ? QStringLiteral("19122026") : QStringLiteral("3");
            ++editores;
            if (e.data) ++datas;
            // a click into the value shown, then typing
            form->setFocus(Qt::OtherFocusReason);
            le->setText(proposto);
            QTest::mouseClick(le, Qt::LeftButton, {}, QPoint(le->width() / 3, le->height() / 2));
            QApplication::processEvents();
            QTest::keyClicks(le, digitado);
            if (le->text() != digitado)
                naoSubstitui << QStringLiteral("%1: clique e \"%2\" sobre \"%3\" dá \"%4\"").arg(onde, digitado, proposto, le->text());
            // Ctrl+A, then typing
            QTest::keyClick(le, Qt::Key_End);
            QTest::keyClick(le, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(le, digitado2);
            if (le->text() != digitado2)
                naoSubstitui << QStringLiteral("%1: Ctrl+A e \"%2\" dá \"%3\"").arg(onde, digitado2, le->text());
            // as it was, before the focus leaves it
            le->setText(original);
            le->setModified(false);
            form->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
        }

        // The wheel over each choice of the window, none focused.
        for (QComboBox* c : form->findChildren<QComboBox*>()) {
            if (!c->isVisible() || !c->isEnabled() || c->count() < 2 || c->window() != form.get()) continue;
            form->setFocus(Qt::OtherFocusReason);
            const int antes = c->currentIndex() < 0 ? 0 : c->currentIndex();
            c->setCurrentIndex(antes);
            const QPoint meio(c->width() / 2, c->height() / 2);
            const int sentido = antes + 1 < c->count() ? -120 : 120;
            QWheelEvent roda(meio, c->mapToGlobal(meio), QPoint(), QPoint(0, sentido), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                             false);
            QApplication::sendEvent(c, &roda);
            ++escolhas;
            if (c->currentIndex() != antes)
                rodaMudou << QStringLiteral("%1.%2: \"%3\" virou \"%4\"").arg(classe, c->objectName(), c->itemText(antes), c->currentText());
            // the one with the focus takes it
            if (!rodaComFoco && c->focusPolicy() != Qt::NoFocus) {
                c->setFocus(Qt::TabFocusReason);
                QWheelEvent roda2(meio, c->mapToGlobal(meio), QPoint(), QPoint(0, sentido), Qt::NoButton, Qt::NoModifier,
                                  Qt::NoScrollPhase, false);
                QApplication::sendEvent(c, &roda2);
                rodaComFoco = c->currentIndex() != antes;
                c->setCurrentIndex(antes);
                form->setFocus(Qt::OtherFocusReason);
            }
        }

        // Typed into and closed by the title bar.
        QLineEdit* alvo = nullptr;
        for (const EditorDigitavel& e : lista)
            if (e.editor && e.editor->isVisible() && e.editor->isEnabled() && !e.editor->isReadOnly()
                && (e.data || e.editor->alignment().testFlag(Qt::AlignRight))) {
                alvo = e.editor;
                if (alvo) {
                    QTest::mouseClick(alvo, Qt::LeftButton, {}, QPoint(alvo->width() / 3, alvo->height() / 2));
                    QTest::keyClicks(alvo, e.data ? QStringLiteral("02012026") : QStringLiteral("7"));
                }
                break;
            }
        const qsizetype perguntas = dialogos.Perguntas.size();
        const qsizetype mensagens = dialogos.Mensagens.size();
        form->close();
        QApplication::processEvents();
        const bool perguntou = dialogos.Perguntas.size() > perguntas;
        const bool disse = dialogos.Mensagens.size() > mensagens;
        if (perguntou) ++perguntaram;
        else if (form->isVisible() && !disse) naoFecha << classe;
        else if (!form->isVisible()) {
            ++fechadas;
            auto* processo = qobject_cast<TnFrmPowerParam*>(form.get());
            if (alvo && (cadastro || (processo && processo->ExecutarGravaParametros())))
                perdido << QStringLiteral("%1: fechou sem perguntar com \"%2\" digitado").arg(classe, alvo->text());
        }
        form.reset();
        try {
            DestruirDMDefinitivo(dm);
        } catch (const std::exception&) {
        }
    }
    std::printf("%d editores (%d de data), %d escolhas, %d janelas perguntaram, %d fecharam\n", editores, datas, escolhas,
                perguntaram, fechadas);
    EXPECT_GT(editores, 100);
    EXPECT_GT(datas, 30);
    EXPECT_GT(escolhas, 50);
    EXPECT_GT(perguntaram, 20);
    EXPECT_TRUE(rodaComFoco) << "a roda não muda a escolha que tem o foco";
    EXPECT_TRUE(naoSubstitui.isEmpty()) << "digitado não substitui o valor:\n" << naoSubstitui.join(u'\n').toStdString();
    EXPECT_TRUE(rodaMudou.isEmpty()) << "a roda mudou uma escolha sem foco:\n" << rodaMudou.join(u'\n').toStdString();
    EXPECT_TRUE(perdido.isEmpty()) << "digitado perdido ao fechar:\n" << perdido.join(u'\n').toStdString();
    EXPECT_TRUE(naoFecha.isEmpty()) << "janela que não fecha nem pergunta:\n" << naoFecha.join(u'\n').toStdString();
    SetDialogos(&m_dialogos);
    nSetMainForm(nullptr);
}

} // namespace

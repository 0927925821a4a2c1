// A new user's whole first day, from the first start to the cash balance,
// only through the menus, the forms and the process windows: the people, the
// office, the chart, the financial configuration, a bank account at Banco do
// Brasil, the office's service, two clients with a contract and a monthly
// fixed service each, the invoice run (one client pays at once, the other on
// term), the term invoice's boleto as a PDF, its receipt posted to the cash
// in the work area, then the ledger and the cash flow of the cash account.
#include "ApoioPercurso.h"
#include <string_view>
#include <QListWidget>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

class PercursoDoDia : public PercursoPrimeiroDia {};

} // namespace

TEST_F(PercursoDoDia, DoPrimeiroInicioAoSaldoDoCaixa)
{
    AbrirPrograma();
    // the first start says where to begin, beside the main window
    QMessageBox* passos = nullptr;
    ASSERT_TRUE(Esperar([&] { return (passos = m_menu->findChild<QMessageBox*>(QStringLiteral("msgPrimeirosPassos"))) != nullptr; }));
    Foto(QStringLiteral("inicio"));
    {
        // Every menu path the box names leads somewhere in this menu.
        const QString texto = passos->text();
        int caminhos = 0;
        for (QAction* topo : m_menu->menuBar()->actions()) {
            const QRegularExpression re(QRegularExpression::escape(semMarca(topo->text())) + QStringLiteral("(?: > [^:;,\\n>]+)+"));
            for (auto m = re.globalMatch(texto); m.hasNext();) {
                const QStringList niveis = m.next().captured(0).split(QStringLiteral(" > "));
                QMenu* menu = topo->menu();
                for (int i = 1; i < niveis.size() && menu; ++i) {
                    QAction* achado = nullptr;
                    for (QAction* a : menu->actions())
                        if (!a->isSeparator() && semMarca(a->text()) == niveis[i].trimmed()) achado = a;
                    EXPECT_NE(achado, nullptr) << niveis.join(QStringLiteral(" > ")).toStdString();
                    menu = achado ? achado->menu() : nullptr;
                }
                ++caminhos;
            }
        }
        EXPECT_GE(caminhos, 10) << texto.toStdString();
    }
    QTest::mouseClick(passos->buttons().constFirst(), Qt::LeftButton);
    QApplication::processEvents();

    // The people: the office's and the two clients'.
    ASSERT_NO_FATAL_FAILURE((CadastrarPessoas({{"Escritório Modelo", "CNPJ", "11222333000181"},
                                               {"Cliente Vista", "CPF", "52998224725"},
                                               {"Cliente Prazo", "CPF", "11144477735"}})));
    const int clienteVista = Valor(QStringLiteral("select CODIGOPESSOAFIN from PESSOAFINANCEIRO where NOME = 'CLIENTE VISTA'")).toInt();
    const int clientePrazo = Valor(QStringLiteral("select CODIGOPESSOAFIN from PESSOAFINANCEIRO where NOME = 'CLIENTE PRAZO'")).toInt();
    ASSERT_GT(clienteVista, 1);
    ASSERT_GT(clientePrazo, clienteVista);

    // The office, under its person's code.
    ASSERT_NO_FATAL_FAILURE(CadastrarEscritorio());

    // The chart's configuration and the chart: the cash and the revenue.
    ASSERT_NO_FATAL_FAILURE(ConfigurarPlanoDeContas());
    ASSERT_NO_FATAL_FAILURE(CadastrarPlanoDeContas(ContasDoPrimeiroDia()));
    const int contaCaixa = Valor(QStringLiteral("select CODIGOCONTA from DOVRACONTA where CLASSIFCONTA = '1.1'")).toInt();
    const int contaReceita = Valor(QStringLiteral("select CODIGOCONTA from DOVRACONTA where CLASSIFCONTA = '3.1'")).toInt();

    // The office's financial configuration: receipts integrated into the
    // cash.
    ASSERT_NO_FATAL_FAILURE(ConfigurarEscritorio());

    // The branch and the cash account at Banco do Brasil, with its
    // agreement of seven digits.
    ASSERT_NO_FATAL_FAILURE(CadastrarAgencia(1, 1234, "3"));
    const int caixa = CadastrarContaCaixa({"BANCO DO BRASIL", contaCaixa, 1, 1234, "98765", "1", "1234567", "98765432-1"});
    ASSERT_FALSE(HasFatalFailure());

    // The office's service, on the revenue account (the first entry of its
    // menu).
    Menu({QStringLiteral("Cadastros"), QStringLiteral("Serviços"), QStringLiteral("Serviços")});
    TnFrmCadastro* f = FormCadastro(QStringLiteral("TTarvoDMServicoEscrit"));
    ASSERT_NE(f, nullptr);
    Clicar(f, "nActFInserir");
    Digitar(f, "DESCRSERVICOESCRIT", QStringLiteral("HONORARIOS CONTABEIS"));
    Digitar(f, "VALORSERVICOESCRIT", QStringLiteral("500,00"));
    Digitar(f, "CODIGOCAIXAPLANO", QString::number(contaReceita));
    Gravar(f, "serviço");
    Foto(QStringLiteral("servico"));
    Fechar(f);
    ASSERT_EQ(Contar(QStringLiteral("SERVICOESCRIT")), 1);
    const int servico = Valor(QStringLiteral("select CODIGOSERVICOESCRIT from SERVICOESCRIT")).toInt();

    // The clients, each with a contract on the bank's cash account and a
    // fixed service of 500,00 a month.
    Menu({QStringLiteral("Cadastros"), QStringLiteral("Clientes"), QStringLiteral("Clientes")});
    f = FormCadastro(QStringLiteral("TKestuDMCliente"));
    ASSERT_NE(f, nullptr);
    for (int cliente : {clienteVista, clientePrazo}) {
        Clicar(f, "nActFInserir");
        Digitar(f, "CODIGOCLIENTE", QString::number(cliente));
        Gravar(f, "cliente");
    }
    Foto(QStringLiteral("clientes"));
    Fechar(f);
    ASSERT_EQ(Contar(QStringLiteral("CLIENTE")), 2);
    Menu({QStringLiteral("Cadastros"), QStringLiteral("Clientes"), QStringLiteral("Contratos Clientes")});
    f = FormCadastro(QStringLiteral("TTarvoDMServicoContrato"));
    ASSERT_NE(f, nullptr);
    for (int cliente : {clienteVista, clientePrazo}) {
        Clicar(f, "nActFInserir");
        Digitar(f, "CODIGOESCRIT", QStringLiteral("1"));
        Digitar(f, "CODIGOCLIENTE", QString::number(cliente));
        for (const char* retencao : {"IRRF", "PIS", "COFINS", "CSLL", "INSS", "HONORARIOBALANCO"})
            Escolher(f, retencao, QStringLiteral("Não"));
        Digitar(f, "CODIGOCAIXACONTA", QString::number(caixa));
        // due on the 20th of the invoice's month
        Digitar(f, "DIAVCTO", QStringLiteral("20"));
        Escolher(f, "VENCIMENTOFIXOVAR", QStringLiteral("Dia fixo no mês da data base"));
        Escolher(f, "VCTOSABDOMFER", QStringLiteral("Manter a data"));
        Gravar(f, "contrato");
    }
    Foto(QStringLiteral("contratos"));
    Fechar(f);
    ASSERT_EQ(Contar(QStringLiteral("SERVICOCONTRATO")), 2);
    Menu({QStringLiteral("Movimentos"), QStringLiteral("Faturamento"), QStringLiteral("Serviços Fixos")});
    f = FormCadastro(QStringLiteral("TTarvoDMServicoFixo"));
    ASSERT_NE(f, nullptr);
    for (int cliente : {clienteVista, clientePrazo}) {
        Clicar(f, "nActFInserir");
        Digitar(f, "CODIGOESCRIT", QStringLiteral("1"));
        Digitar(f, "CODIGOCLIENTE", QString::number(cliente));
        Digitar(f, "CODIGOSERVICOESCRIT", QString::number(servico));
        Digitar(f, "COMPETINICIALVALID", QStringLiteral("01012026"));
        Digitar(f, "VALORSERVICOFIXO", QStringLiteral("500,00"));
        Digitar(f, "TEMPOREAJUSTE", QStringLiteral("12"));
        Gravar(f, "serviço fixo");
    }
    Foto(QStringLiteral("servicos_fixos"));
    Fechar(f);
    ASSERT_EQ(Contar(QStringLiteral("SERVICOFIXO")), 2);

    // The office and November, by the toolbar's button.
    ASSERT_NO_FATAL_FAILURE(SelecionarEscritorioENovembro());

    // The invoice run of November: the first client pays at once into the
    // bank's cash account, the second on term.
    const struct { int cliente; bool aVista; } notas[] = {{clienteVista, true}, {clientePrazo, false}};
    for (const auto& n : notas) {
        SCOPED_TRACE(n.aVista ? "à vista" : "a prazo");
        const bool rodou = GerarNotaDoCliente(n.cliente, n.aVista, caixa, contaCaixa);
        ASSERT_TRUE(rodou) << Erros().toStdString();
        EXPECT_EQ(Dlg().Pendentes(), 0) << Dlg().Perguntas.join(u'\n').toStdString();
    }
    ASSERT_EQ(Contar(QStringLiteral("SERVICONOTA")), 2);
    ASSERT_EQ(Contar(QStringLiteral("CONTARECEBER")), 1);
    EXPECT_EQ(Valor(QStringLiteral("select CODIGOCLIENTE from CONTARECEBER")).toInt(), clientePrazo);
    EXPECT_EQ(Decimal::fromVariant(Valor(QStringLiteral("select VALORCR from CONTARECEBER"))), D("500.00"));
    EXPECT_EQ(Valor(QStringLiteral("select SERIENS || '/' || NUMERONS from CONTARECEBER")).toString(), QStringLiteral("A/2"));
    // due on the contract's day of the invoice's month
    EXPECT_EQ(Valor(QStringLiteral("select DATAVCTOCR from CONTARECEBER")).toDate(), QDate(2026, 11, 20));

    // The invoices on their window, at the usual font and at a larger one
    // (a desktop set to 130 %): the window lies on the screen.
    {
        const QFont usual = QApplication::font();
        for (const double escala : {1.0, 1.3}) {
            SCOPED_TRACE(escala);
            QFont fonte = usual;
            if (usual.pointSizeF() > 0) fonte.setPointSizeF(usual.pointSizeF() * escala);
            else fonte.setPixelSize(qRound(usual.pixelSize() * escala));
            QApplication::setFont(fonte);
            Menu({QStringLiteral("Movimentos"), QStringLiteral("Faturamento"), QStringLiteral("Nota Fiscal")});
            TnFrmCadastro* nota = FormCadastro(QStringLiteral("TTarvoDMServicoNota"));
            ASSERT_NE(nota, nullptr);
            FotoDaJanela(nota, escala > 1 ? QStringLiteral("nota_fiscal_fonte_maior") : QStringLiteral("nota_fiscal"));
            Fechar(nota);
            QApplication::setFont(usual);
        }
    }

    // The boleto of the term invoice's receivable, as a PDF file.
    const QString boleto = QDir(m_pasta.path()).filePath(QStringLiteral("boleto.pdf"));
    Dlg().ResponderTexto(boleto);   // the file's name
    const bool gerou = RodarProcesso(
        {QStringLiteral("Movimentos"), QStringLiteral("Financeiro"), QStringLiteral("Boleto Bancário em PDF")},
        [&](TnFrmPowerParam* p) {
            PreencherParametro(p, "pCodigoEscrit", QStringLiteral("1"));
            PreencherParametro(p, "pCodigoCaixaConta", QString::number(caixa));
            // the receivable of invoice A/2
            PreencherParametro(p, "pSerieNS", QStringLiteral("A"));
            PreencherParametro(p, "pNotaInicial", QStringLiteral("2"));
            PreencherParametro(p, "pNotaFinal", QStringLiteral("2"));
            PreencherParametro(p, "pNossoNumero", QStringLiteral("1"));
        },
        QStringLiteral("boleto"));
    ASSERT_TRUE(gerou) << Erros().toStdString();
    ASSERT_TRUE(QFile::exists(boleto)) << Erros().toStdString();
    {
        const QString texto = TextoPdf(boleto);
        EXPECT_TRUE(texto.contains(QStringLiteral("500,00"))) << texto.toStdString();
        // the beneficiary: the office's person, with its CNPJ
        EXPECT_TRUE(texto.contains(QStringLiteral("ESCRITÓRIO MODELO - 11.222.333/0001-81"))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("001"))) << texto.toStdString();
        // the typed line: bank 001, currency 9, then the due factor of
        // 20/11/2026 (1636: 636 days after 22/02/2025) and 500,00
        EXPECT_TRUE(QRegularExpression(QStringLiteral("00190\\.\\d{5} \\d{5}\\.\\d{6} \\d{5}\\.\\d{6} \\d 16360000050000"))
                        .match(texto)
                        .hasMatch())
            << texto.toStdString();
    }

    // The remittance of the term receivable to bank 001, in its CNAB 240
    // layout: the office printed the slip, the bank registers it.
    const QString pastaRemessa = QDir(m_pasta.path()).filePath(QStringLiteral("remessa"));
    QDir().mkpath(pastaRemessa);
    const QString documento = Valor(QStringLiteral("select NUMERODCTOCR from CONTARECEBER")).toString();
    Dlg().Responder(0);   // the office's missing data: "Ok", go on
    Dlg().Responder(1);   // no report of the remittance
    const bool remeteu = RodarProcesso(
        {QStringLiteral("Movimentos"), QStringLiteral("Financeiro"), QStringLiteral("Gerar Arquivo Remessa Bancária")},
        [&](TnFrmPowerParam* p) {
            PreencherParametro(p, "pCodigoEscrit", QStringLiteral("1"));
            PreencherParametro(p, "pContaCaixa", QString::number(caixa));
            PreencherParametro(p, "pLayout", QStringLiteral("BB - Padrão CNAB 240"));
            PreencherParametro(p, "pData", QStringLiteral("06112026"));
            PreencherParametro(p, "pNumeroDctoInicial", documento);
            PreencherParametro(p, "pNumeroDctoFinal", documento);
            for (const char* caminho : {"pCaminhoArquivo", "pCaminhoPastaDestino"})
                if (QWidget* w = p->ControleDoParametro(QString::fromLatin1(caminho)); w && w->isEnabled())
                    PreencherParametro(p, caminho, std::string_view(caminho) == "pCaminhoArquivo"
                                                       ? QDir(pastaRemessa).filePath(QStringLiteral("bb240.rem"))
                                                       : pastaRemessa);
            PreencherParametro(p, "pCarteira", QStringLiteral("17"));
            PreencherParametro(p, "pVariacao", QStringLiteral("19"));
            PreencherParametro(p, "pEmissaoBoleto", QStringLiteral("Cliente Emite"));
            PreencherParametro(p, "pTipoCobranca", QStringLiteral("Cobrança com registro"));
        },
        QStringLiteral("remessa"));
    ASSERT_TRUE(remeteu) << Erros().toStdString();
    {
        const QStringList arquivos = QDir(pastaRemessa).entryList(QDir::Files);
        ASSERT_EQ(arquivos.size(), 1) << arquivos.join(u' ').toStdString();
        QFile arq(QDir(pastaRemessa).filePath(arquivos[0]));
        ASSERT_TRUE(arq.open(QIODevice::ReadOnly));
        QStringList linhas = QString::fromLatin1(arq.readAll()).split(QStringLiteral("\r\n"));
        if (!linhas.isEmpty() && linhas.last().isEmpty()) linhas.removeLast();
        // file header, lot header, segments P, Q and R of the title, lot
        // trailer, file trailer; each record 240 characters, bank 001 at 1-3
        ASSERT_EQ(linhas.size(), 7) << linhas.join(u'\n').toStdString();
        const auto pos = [&](int linha, int de, int ate) { return linhas[linha].mid(de - 1, ate - de + 1); };
        for (int i = 0; i < linhas.size(); ++i) {
            EXPECT_EQ(linhas[i].size(), 240) << i;
            EXPECT_EQ(pos(i, 1, 3), QStringLiteral("001")) << i;
        }
        // record types at 8, the segments at 14 (FEBRABAN CNAB 240)
        QString tipos, segmentos;
        for (int i = 0; i < linhas.size(); ++i) {
            tipos += pos(i, 8, 8);
            segmentos += pos(i, 14, 14);
        }
        EXPECT_EQ(tipos, QStringLiteral("0133359"));
        EXPECT_EQ(segmentos.mid(2, 3), QStringLiteral("PQR"));
        // the office: CNPJ (type 2) at 18-32 of the file header; a remittance
        // (code 1) at 143
        EXPECT_EQ(pos(0, 18, 32), QStringLiteral("211222333000181"));
        EXPECT_EQ(pos(0, 143, 143), QStringLiteral("1"));
        // segment P: due date at 78-85, the amount at 86-100
        EXPECT_EQ(pos(2, 78, 85), QStringLiteral("20112026"));
        EXPECT_EQ(pos(2, 86, 100), QStringLiteral("000000000050000"));
        // segment Q: the payer's CPF (type 1) at 18-33
        EXPECT_EQ(pos(3, 18, 33), QStringLiteral("1000011144477735"));
        // file trailer: one lot, seven records
        EXPECT_EQ(pos(6, 18, 23), QStringLiteral("000001"));
        EXPECT_EQ(pos(6, 24, 29), QStringLiteral("000007"));
    }

    // The work area's receipts ask first for the financial configuration of
    // its transactions, saying where it is registered: the start of the
    // cash control, the accounts of fines, interest, discounts and fees, and
    // the histories.
    Menu({QStringLiteral("Movimentos"), QStringLiteral("Financeiro"), QStringLiteral("Área de Trabalho")});
    {
        TnFrmPowerParam* area = Processo(QStringLiteral("TnDovraDPAreaTrabalho"));
        ASSERT_NE(area, nullptr);
        auto* barra = area->findChild<QToolBar*>(QStringLiteral("jvxprsMenuBarAtalhos"));
        ASSERT_NE(barra, nullptr);
        QAction* recebimentos = area->findChild<QAction*>(QStringLiteral("btnExRecebimento"));
        ASSERT_NE(recebimentos, nullptr);
        QTest::mouseClick(barra->widgetForAction(recebimentos), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(Dlg().Erros, QStringList{QStringLiteral("Configuração financeira do escritório não localizada. Informe-a no menu "
                                                          "Configurações > Configuração Escritório - Novo.")});
        Dlg().Erros.clear();
        Foto(QStringLiteral("area_sem_configuracao"));
        FecharJanela(area, true);
    }
    // The history used here was registered on its screen with the office's
    // configuration.
    ASSERT_EQ(Valor(QStringLiteral("select DESCRHISTCTB from DOVRAHISTORICO where CODIGOHISTCTB = 1")).toString(),
              QStringLiteral("RECEBIMENTO DE [NOMECLIFOR]"));
    Menu({QStringLiteral("Configurações"), QStringLiteral("Configuração Escritório - Novo")});
    f = FormCadastro(QStringLiteral("TnDovraDMDovraCfgFinanceiro"));
    ASSERT_NE(f, nullptr);
    Clicar(f, "nActFInserir");
    Digitar(f, "CODIGOESCRIT", QStringLiteral("1"));
    Digitar(f, "DATAINICIOUTILDOVRA", QStringLiteral("01012026"));
    Preencher(f, "CONTABILIZA", QStringLiteral("Não"));
    Preencher(f, "UTILCENTROCUSTO", QStringLiteral("Não"));
    for (const char* conta : {"CONTAMULTACRED", "CONTAJUROSCRED", "CONTADESCONTOCRED", "CONTATARIFACRED", "CONTAMULTADEB",
                              "CONTAJUROSDEB", "CONTADESCONTODEB", "CONTATARIFADEB"})
        Digitar(f, conta, QString::number(contaReceita));
    for (const char* historico : {"CODIGOHISTMULTACRED", "CODIGOHISTJUROCRED", "CODIGOHISTDESCONTOCRED", "CODIGOHISTTARIFACRED",
                                  "CODIGOHISTCRED", "CODIGOHISTCONTCRED", "CODIGOHISTMULTADEB", "CODIGOHISTJURODEB",
                                  "CODIGOHISTDESCONTODEB", "CODIGOHISTTARIFADEB", "CODIGOHISTDEB", "CODIGOHISTCONTDEB",
                                  "CODIGOHISTMOVIMENTACAO", "CODIGOHISTMVTOCONTRP"})
        Digitar(f, historico, QStringLiteral("1"));
    Gravar(f, "configuração financeira");
    Foto(QStringLiteral("configuracao_financeira"));
    Fechar(f);
    ASSERT_EQ(Contar(QStringLiteral("DOVRACFGFINANCEIRO")), 1);

    // The receipt of the receivable on the 20th, in the work area: the
    // receivable picked, the contract's cash account proposed, saved.
    Menu({QStringLiteral("Movimentos"), QStringLiteral("Financeiro"), QStringLiteral("Área de Trabalho")});
    TnFrmPowerParam* area = Processo(QStringLiteral("TnDovraDPAreaTrabalho"));
    ASSERT_NE(area, nullptr);
    // "Recebimentos" opens the receipt with its titles to pick: the date of
    // the receipt, then the receivable.
    bool escolheu = false;
    QuandoModal([&](QWidget* w) {
        auto* titulos = qobject_cast<TnFrmPowerParam*>(w);
        ASSERT_NE(titulos, nullptr);
        titulos->activateWindow();
        QApplication::setActiveWindow(titulos);
        DigitarParametro(titulos, "pDataOperacao", QStringLiteral("20112026"));
        Clicar(titulos, titulos->AcaoExecutar());
        QTableView* grade = titulos->Grade();
        ASSERT_NE(grade, nullptr);
        ASSERT_EQ(grade->model()->rowCount(), 1) << Erros().toStdString();
        ClicarLinha(grade, 0);
        QTest::keyClick(grade, Qt::Key_Return);
        Foto(QStringLiteral("titulo_escolhido"));
        escolheu = true;
        Clicar(titulos, titulos->AcaoFechar());
    });
    {
        auto* barra = area->findChild<QToolBar*>(QStringLiteral("jvxprsMenuBarAtalhos"));
        ASSERT_NE(barra, nullptr);
        QAction* recebimentos = area->findChild<QAction*>(QStringLiteral("btnExRecebimento"));
        ASSERT_NE(recebimentos, nullptr);
        QTest::mouseClick(barra->widgetForAction(recebimentos), Qt::LeftButton);
        QApplication::processEvents();
    }
    ASSERT_TRUE(Dlg().Erros.isEmpty()) << Erros().toStdString();
    TnFrmPowerParam* transacao = nullptr;
    for (auto* p : area->findChildren<TnFrmPowerParam*>())
        if (p->DM() && p->DM()->ClassName() == QStringLiteral("TnDovraDPTransacao")) transacao = p;
    ASSERT_NE(transacao, nullptr);
    ASSERT_TRUE(escolheu) << Erros().toStdString();
    Foto(QStringLiteral("recebimento_com_o_titulo"));
    ASSERT_NE(transacao->AcaoGravar(), nullptr);
    Clicar(transacao, transacao->AcaoGravar());
    ASSERT_TRUE(Dlg().Erros.isEmpty()) << Erros().toStdString();
    Foto(QStringLiteral("recebimento_gravado"));
    FecharJanela(area, true);
    EXPECT_EQ(Valor(QStringLiteral("select STATUSCR from CONTARECEBER")).toInt(), 3);
    ASSERT_EQ(Contar(QStringLiteral("CONTARECEBIDA")), 1);
    EXPECT_EQ(Valor(QStringLiteral("select DATARCTOCR from CONTARECEBIDA")).toDate(), QDate(2026, 11, 20));
    EXPECT_EQ(Contar(QStringLiteral("DOVRAACERTOCXFINCR")), 1);
    {
        // the cash: the sale's 500,00 on the 5th, the receipt's on the 20th
        QStringList lancamentos;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select DATACAIXA, VALORCAIXA from DOVRACAIXA "
                                                           "where CODIGOCONTA = ? and TIPOMOVCAIXA = 1 order by DATACAIXA"),
                                            {contaCaixa});
        while (q.next())
            lancamentos << q.value(0).toDate().toString(Qt::ISODate) + u' ' + Decimal::fromVariant(q.value(1), 2).toString(2);
        EXPECT_EQ(lancamentos, (QStringList{QStringLiteral("2026-11-05 500.00"), QStringLiteral("2026-11-20 500.00")}));
    }

    // The ledger of November on the cash account: both entries, 1.000,00.
    Menu({QStringLiteral("Consultas"), QStringLiteral("Razão de Contas Contábeis")});
    TnFrmPowerParam* razao = Processo(QStringLiteral("TnDovraDPConsultaConta"));
    ASSERT_NE(razao, nullptr);
    DigitarParametro(razao, "pDataInicial", QStringLiteral("01112026"));
    DigitarParametro(razao, "pDataFinal", QStringLiteral("30112026"));
    Clicar(razao, razao->AcaoExecutar());
    ASSERT_TRUE(razao->Sucesso()) << Erros().toStdString();
    {
        // the origin's short code with its name
        const QStringList linhas = LinhasDaGrade(razao, {"HISTORICO", "DATA", "VALOR", "SALDO", "ORIGEM"});
        const QString cabecalho = QStringLiteral("Conta: %1 - CAIXA GERAL||||").arg(contaCaixa);
        QStringList doCaixa;
        for (qsizetype i = linhas.indexOf(cabecalho) + 1; i > 0 && i < linhas.size() && !linhas[i].startsWith(QStringLiteral("Conta: ")); ++i)
            doCaixa << linhas[i].mid(linhas[i].indexOf(u'|') + 1);
        EXPECT_EQ(doCaixa, (QStringList{QStringLiteral("31/10/2026||0,00D|"),
                                        QStringLiteral("05/11/2026|500,00D|500,00D|CR - Contas a Receber"),
                                        QStringLiteral("20/11/2026|500,00D|1.000,00D|CR - Contas a Receber")}))
            << linhas.join(u'\n').toStdString();
    }
    MostrarGrade(razao, QStringLiteral("Conta: %1").arg(contaCaixa));
    FotoDaJanela(razao, QStringLiteral("razao_do_caixa"));
    FecharJanela(razao, true);

    // The cash flow of November on the cash account ends at 1.000,00.
    Menu({QStringLiteral("Consultas"), QStringLiteral("Fluxo de Caixa Previsto")});
    TnFrmPowerParam* fluxo = Processo(QStringLiteral("TnDovraDPConsultaFluxoCaixa"));
    ASSERT_NE(fluxo, nullptr);
    DigitarParametro(fluxo, "pDataInicial", QStringLiteral("01112026"));
    DigitarParametro(fluxo, "pDataFinal", QStringLiteral("30112026"));
    {
        // The entry origins offered by their names, every one counted as it
        // opens.
        auto* origens = qobject_cast<QListWidget*>(fluxo->ControleDoParametro(QStringLiteral("pOrigemLctoCaixaCh")));
        ASSERT_NE(origens, nullptr);
        QStringList oferecidas;
        for (int i = 0; i < origens->count(); ++i)
            oferecidas << origens->item(i)->text() + (origens->item(i)->checkState() == Qt::Checked ? QString() : QStringLiteral(" (-)"));
        EXPECT_EQ(oferecidas, (QStringList{QStringLiteral("Transação"), QStringLiteral("Locação"), QStringLiteral("Contas a Receber"),
                                           QStringLiteral("Comissão"), QStringLiteral("Zeramento"), QStringLiteral("Implantação")}));
    }
    DigitarParametro(fluxo, "pCodigoEscrit", QStringLiteral("1"));
    DigitarParametro(fluxo, "pCodigoConta", QString::number(contaCaixa));
    Clicar(fluxo, fluxo->AcaoExecutar());
    ASSERT_TRUE(fluxo->Sucesso()) << Erros().toStdString();
    {
        const QStringList linhas = LinhasDaGrade(fluxo, {"Descricao", "Vencimento", "ValorRecebido", "SaldoSemLimite"});
        ASSERT_FALSE(linhas.isEmpty());
        EXPECT_TRUE(linhas.last().endsWith(QStringLiteral("|1.000,00"))) << linhas.join(u'\n').toStdString();
    }
    MostrarGrade(fluxo, QStringLiteral("Saldo Anterior"));
    FotoDaJanela(fluxo, QStringLiteral("saldo_do_caixa"));
    FecharJanela(fluxo, true);
    EXPECT_TRUE(Dlg().Erros.isEmpty()) << Erros().toStdString();
}

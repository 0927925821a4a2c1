// A first day at the office, on the program's real main window with every
// plug-in library: each registration reached through its menu path by the
// keyboard (Alt+letter, then the items' letters), fields typed key by key,
// buttons clicked. A picture of every step is written to the build folder
// (percurso/<test>/NN_step_*.png) for review.
#include "ApoioPercurso.h"

TEST_F(PercursoPrimeiroDia, DoBancoNovoAoRecebimentoNoCaixa)
{
    AbrirPrograma();
    Foto(QStringLiteral("inicio"));

    // 1. The people: the office's and the client's.
    ASSERT_NO_FATAL_FAILURE((CadastrarPessoas({{"Escritório Modelo", "CNPJ", "11222333000181"},
                                               {"Cliente Exemplo", "CPF", "52998224725"}})));

    // 2. The office, under the code of its person: a code that is no person
    // is refused, saying to register the person first.
    Menu({QStringLiteral("Cadastros"), QStringLiteral("Escritórios")});
    TnFrmCadastro* f = FormCadastro(QStringLiteral("TKestuDMEscritorio"));
    ASSERT_NE(f, nullptr);
    Clicar(f, "nActFInserir");
    Digitar(f, "CODIGOESCRIT", QStringLiteral("9"));
    Digitar(f, "NOMEESCRIT", QStringLiteral("Escritório Modelo"));
    Clicar(f, "nActFGravar");
    ASSERT_FALSE(Dlg().Erros.isEmpty());
    EXPECT_TRUE(Dlg().Erros.last().contains(QStringLiteral("cadastre primeiro a pessoa do escritório"))) << Dlg().Erros.last().toStdString();
    Dlg().Erros.clear();
    EXPECT_EQ(Contar(QStringLiteral("ESCRITORIO")), 0);
    Digitar(f, "CODIGOESCRIT", QStringLiteral("1"));
    Gravar(f, "escritório");
    Foto(QStringLiteral("escritorio"));
    Fechar(f);
    ASSERT_EQ(Contar(QStringLiteral("ESCRITORIO")), 1);

    // 3. The chart's configuration: the first group's mask fills the others.
    ASSERT_NO_FATAL_FAILURE(ConfigurarPlanoDeContas());

    // 4. The chart: the cash and the revenue, each under its group.
    ASSERT_NO_FATAL_FAILURE(CadastrarPlanoDeContas(ContasDoPrimeiroDia()));
    const int contaCaixa = Valor(QStringLiteral("select CODIGOCONTA from DOVRACONTA where CLASSIFCONTA = '1.1'")).toInt();
    const int contaReceita = Valor(QStringLiteral("select CODIGOCONTA from DOVRACONTA where CLASSIFCONTA = '3.1'")).toInt();

    // 5. The cash account, on the chart's cash: the office's account at the
    // bank that collects its slips. The banks come with the program; the
    // branch is registered first.
    EXPECT_EQ(Valor(QStringLiteral("select NOMEBANCO from BANCO where CODIGOBANCO = 748")).toString(),
              QStringLiteral("BANCO COOPERATIVO SICREDI S.A."));
    ASSERT_NO_FATAL_FAILURE(CadastrarAgencia(748, 123, "45"));
    const int caixa = CadastrarContaCaixa(
        {"CAIXA DO ESCRITORIO", contaCaixa, 748, 123, "98765", "1", "1", "12345"}, [&](TnFrmCadastro* f) {
            // the bank is searched in the bank registration
            auto* pesquisaBanco = f->findChild<QToolButton*>(QStringLiteral("btnCODIGOBANCO"));
            ASSERT_NE(pesquisaBanco, nullptr);
            EXPECT_TRUE(pesquisaBanco->isVisibleTo(f));
            bool pesquisou = false;
            QuandoModal([&](QWidget* w) {
                auto* grade = qobject_cast<TnFrmGrid*>(w);
                ASSERT_NE(grade, nullptr);
                EXPECT_EQ(grade->DM()->ClassName(), QStringLiteral("TKestuDMBanco"));
                EXPECT_GT(grade->Modelo()->rowCount(), 400);
                pesquisou = true;
                qobject_cast<QDialog*>(w)->reject();
            });
            QTest::mouseClick(pesquisaBanco, Qt::LeftButton);
            EXPECT_TRUE(pesquisou);
            // back on the form, as when the search window closes
            f->activateWindow();
            QApplication::setActiveWindow(f);
        });
    ASSERT_FALSE(HasFatalFailure());

    // 5b. The office's financial configuration: receipts are integrated
    // into the cash, with the histories the integration writes.
    ASSERT_NO_FATAL_FAILURE(ConfigurarEscritorio());

    // 6. The client: the person of the client, named by its person.
    Menu({QStringLiteral("Cadastros"), QStringLiteral("Clientes"), QStringLiteral("Clientes")});
    f = FormCadastro(QStringLiteral("TKestuDMCliente"));
    ASSERT_NE(f, nullptr);
    Clicar(f, "nActFInserir");
    Digitar(f, "CODIGOCLIENTE", QStringLiteral("2"));
    Gravar(f, "cliente");
    Foto(QStringLiteral("cliente"));
    Fechar(f);
    EXPECT_EQ(Valor(QStringLiteral("select RAZAOSOCIALCLIENTE from CLIENTE where CODIGOCLIENTE = 2")).toString(),
              QStringLiteral("CLIENTE EXEMPLO"));

    // 7. The office and the period of work, by the toolbar's button.
    ASSERT_NO_FATAL_FAILURE(SelecionarEscritorioENovembro());

    // 8. Two receivables of 100,00: the first is paid at the bank, the
    // second at the counter.
    Menu({QStringLiteral("Movimentos"), QStringLiteral("Financeiro"), QStringLiteral("Contas a Receber")});
    f = FormCadastro(QStringLiteral("TTarvoDMContaReceber"));
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 2; ++i) {
        Clicar(f, "nActFInserir");
        Digitar(f, "CODIGOESCRIT", QStringLiteral("1"));
        Digitar(f, "CODIGOCLIENTE", QStringLiteral("2"));
        Digitar(f, "DATAEMISSAOCR", QStringLiteral("01112026"));
        Digitar(f, "DATAVCTOCR", QStringLiteral("10112026"));
        Digitar(f, "VALORCR", QStringLiteral("100,00"));
        Digitar(f, "CODIGOCAIXAPLANO", QString::number(contaReceita));
        Gravar(f, "conta a receber");
    }
    Foto(QStringLiteral("conta_a_receber"));
    ASSERT_EQ(Contar(QStringLiteral("CONTARECEBER")), 2);
    QStringList documentos;
    {
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select NUMERODCTOCR, VALORCR from CONTARECEBER order by DATAHORALCTO, NUMERODCTOCR"));
        while (q.next()) {
            documentos << q.value(0).toString();
            EXPECT_EQ(Decimal::fromVariant(q.value(1)), D("100.00"));
        }
    }
    ASSERT_EQ(documentos.size(), 2);
    const QString documentoBanco = documentos[0];
    const QString documento = documentos[1];
    Fechar(f);

    // 8b. The remittance of the first receivable to the bank gives it its
    // our-number (7, typed as the first one).
    const QString pastaRemessa = QDir(m_pasta.path()).filePath(QStringLiteral("remessa"));
    QDir().mkpath(pastaRemessa);
    bool remeteu = false, remeteuFeito = false;
    Dlg().Responder(0);   // the office's missing data: "Ok", go on
    Dlg().Responder(1);   // no report of the remittance
    QuandoProcessoAbrir([&](TnFrmPowerParam* p) {
        // in the panel's order: the cash account before the layout, which
        // proposes the account's next our-number
        DigitarParametro(p, "pCodigoEscrit", QStringLiteral("1"));
        DigitarParametro(p, "pContaCaixa", QString::number(caixa));
        EscolherParametro(p, "pLayout", QStringLiteral("Sicredi - Padrão 400"));
        DigitarParametro(p, "pData", QStringLiteral("01112026"));
        DigitarParametro(p, "pNumeroDctoInicial", documentoBanco);
        DigitarParametro(p, "pNumeroDctoFinal", documentoBanco);
        DigitarParametro(p, "pCaminhoPastaDestino", pastaRemessa);
        EscolherParametro(p, "pEmissaoBoleto", QStringLiteral("Banco Emite"));
        DigitarParametro(p, "pNossoNumero", QStringLiteral("7"));
        EscolherParametro(p, "pTipoCobranca", QStringLiteral("Cobrança com registro"));
        Foto(QStringLiteral("remessa"));
        Clicar(p, p->AcaoExecutar());
        remeteu = p->Sucesso();
        remeteuFeito = true;
        p->close();
    });
    Menu({QStringLiteral("Movimentos"), QStringLiteral("Financeiro"), QStringLiteral("Gerar Arquivo Remessa Bancária")});
    for (int i = 0; i < 5 && !remeteuFeito; ++i) Esperar([&] { return remeteuFeito; });
    ASSERT_TRUE(remeteu) << Dlg().Erros.join(u'\n').toStdString() << Dlg().Mensagens.join(u'\n').toStdString();
    EXPECT_EQ(Valor(QStringLiteral("select NOSSONUMERO from CONTARECEBER where NUMERODCTOCR = ?"), {documentoBanco}).toLongLong(), 7);
    EXPECT_EQ(Valor(QStringLiteral("select CODIGOCAIXACONTA from CONTARECEBER where NUMERODCTOCR = ?"), {documentoBanco}).toInt(), caixa);

    // 8c. The bank's return file: the slip of our-number 7 paid with 100,00
    // on 10/11/2026 (CNAB 400: header with the beneficiary code at 27 and
    // the bank at 77; the detail's our-number at 48, occurrence at 109, its
    // date at 111, the paid amount at 254).
    auto linha = [](std::initializer_list<std::pair<int, QString>> campos) {
        QString l(400, u' ');
        for (const auto& [pos, t] : campos) l.replace(pos - 1, t.size(), t);
        return l;
    };
    const QString arquivoRetorno = QDir(m_pasta.path()).filePath(QStringLiteral("retorno.ret"));
    {
        QFile arq(arquivoRetorno);
        ASSERT_TRUE(arq.open(QIODevice::WriteOnly));
        const QStringList linhas{
            linha({{1, QStringLiteral("02RETORNO01COBRANCA")}, {27, QStringLiteral("12345")}, {77, QStringLiteral("748")},
                   {80, QStringLiteral("SICREDI")}, {395, QStringLiteral("000001")}}),
            linha({{1, QStringLiteral("1")}, {14, QStringLiteral("A")}, {48, QStringLiteral("24")}, {50, QStringLiteral("2")},
                   {51, QStringLiteral("00007")}, {109, QStringLiteral("06")}, {111, QStringLiteral("101126")},
                   {254, QStringLiteral("0000000010000")}, {395, QStringLiteral("000002")}}),
            linha({{1, QStringLiteral("9")}, {395, QStringLiteral("000003")}})};
        arq.write((linhas.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
    }
    bool retornou = false, retornouFeito = false;
    Dlg().Responder(1);   // no listing of the return
    QuandoProcessoAbrir([&](TnFrmPowerParam* p) {
        DigitarParametro(p, "pCodigoEscrit", QStringLiteral("1"));
        EscolherParametro(p, "pLayout", QStringLiteral("Sicredi - Padrão 400"));
        DigitarParametro(p, "pCaminhoArquivo", arquivoRetorno);
        EscolherParametro(p, "pImportarTarifa", QStringLiteral("Não"));
        Foto(QStringLiteral("retorno"));
        Clicar(p, p->AcaoExecutar());
        retornou = p->Sucesso();
        retornouFeito = true;
        p->close();
    });
    Menu({QStringLiteral("Movimentos"), QStringLiteral("Financeiro"), QStringLiteral("Gerar Recebimentos pelo Arquivo de Retorno Bancário")});
    for (int i = 0; i < 5 && !retornouFeito; ++i) Esperar([&] { return retornouFeito; });
    ASSERT_TRUE(retornou) << Dlg().Erros.join(u'\n').toStdString() << Dlg().Mensagens.join(u'\n').toStdString();
    // asked on the way: the office's missing data, then each report, refused
    ASSERT_EQ(Dlg().Perguntas.size(), 3) << Dlg().Perguntas.join(u'|').toStdString();
    EXPECT_TRUE(Dlg().Perguntas[0].startsWith(QStringLiteral("As informações abaixo estão faltando."))) << Dlg().Perguntas[0].toStdString();
    EXPECT_EQ(Dlg().Perguntas[1], QStringLiteral("Deseja emitir o relatório da remessa?"));
    EXPECT_EQ(Dlg().Perguntas[2], QStringLiteral("Deseja emitir relatório do arquivo de retorno?"));
    // the receipt of 100,00 into the bank's cash account, posted
    ASSERT_EQ(Contar(QStringLiteral("CONTARECEBIDA")), 1) << Dlg().Mensagens.join(u'\n').toStdString();
    EXPECT_EQ(Valor(QStringLiteral("select NUMERODCTOCR from CONTARECEBIDA")).toString(), documentoBanco);
    EXPECT_EQ(Decimal::fromVariant(Valor(QStringLiteral("select VALORRCTOCR from CONTARECEBIDA"))), D("100.00"));
    EXPECT_EQ(Valor(QStringLiteral("select DATARCTOCR from CONTARECEBIDA")).toDate(), QDate(2026, 11, 10));
    EXPECT_EQ(Valor(QStringLiteral("select CODIGOCAIXACONTA from CONTARECEBIDA")).toInt(), caixa);
    EXPECT_EQ(Contar(QStringLiteral("DOVRAACERTOCXFINCR")), 1);
    // its cash entry on 10/11/2026: 100,00 debited to the chart's cash
    // account, 100,00 credited to the revenue
    {
        QStringList lancamentos;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select CODIGOCONTA, TIPOMOVCAIXA, VALORCAIXA, DATACAIXA from DOVRACAIXA "
                                                           "order by TIPOMOVCAIXA desc"));
        while (q.next())
            lancamentos << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toInt()).arg(q.value(1).toInt())
                               .arg(Decimal::fromVariant(q.value(2), 2).toString(2), q.value(3).toDate().toString(Qt::ISODate));
        EXPECT_EQ(lancamentos, (QStringList{QStringLiteral("%1 1 100.00 2026-11-10").arg(contaCaixa),
                                            QStringLiteral("%1 -1 100.00 2026-11-10").arg(contaReceita)}));
    }
    EXPECT_EQ(Valor(QStringLiteral("select STATUSCR from CONTARECEBER where NUMERODCTOCR = ?"), {documentoBanco}).toInt(), 3);

    // 9. The second receivable paid at the counter: typed on the receipts
    // form.
    Menu({QStringLiteral("Movimentos"), QStringLiteral("Financeiro"), QStringLiteral("Recebimentos")});
    f = FormCadastro(QStringLiteral("TTarvoDMContaRecebida"));
    ASSERT_NE(f, nullptr);
    Clicar(f, "nActFInserir");
    Digitar(f, "CODIGOESCRIT", QStringLiteral("1"));
    Digitar(f, "NUMERODCTOCR", documento);
    Digitar(f, "SEQCR", QStringLiteral("1"));
    // leaving the document proposes what is open and the due date
    EXPECT_EQ(f->DM()->Campo(QStringLiteral("VALORRCTOCR"))->AsDecimal(), D("100.00"));
    EXPECT_EQ(f->DM()->Campo(QStringLiteral("DATARCTOCR"))->AsDate(), QDate(2026, 11, 10));
    Digitar(f, "VALORRCTOCR", QStringLiteral("100,00"));
    Digitar(f, "CODIGOCAIXACONTA", QString::number(caixa));
    // An office that integrates its receipts asks for the receipt's plan
    // account; the form says that what is typed here is not posted to the
    // cash, and where receipts that are posted are made.
    Digitar(f, "CODIGOCAIXAPLANOCR", QString::number(contaReceita));
    auto* aviso = f->findChild<QLabel*>(QStringLiteral("LabelDataAdm"));
    ASSERT_NE(aviso, nullptr);
    EXPECT_TRUE(aviso->isVisible());
    EXPECT_EQ(aviso->text(),
              QStringLiteral("Atenção: os recebimentos efetuados a partir desta tela não serão integrados com o caixa. "
                             "Para recebimentos integrados ao caixa, utilize a área de trabalho "
                             "(Movimentos > Financeiro > Área de Trabalho)."));
    Gravar(f, "recebimento");
    Foto(QStringLiteral("recebimento"));
    FotoDaJanela(f, QStringLiteral("recebimento_no_caixa"));
    Fechar(f);
    ASSERT_EQ(Contar(QStringLiteral("CONTARECEBIDA")), 2);
    const QVariantList doc{documento};
    EXPECT_EQ(Valor(QStringLiteral("select CODIGOCAIXACONTA from CONTARECEBIDA where NUMERODCTOCR = ?"), doc).toInt(), caixa);
    EXPECT_EQ(Valor(QStringLiteral("select CODIGOCAIXAPLANOCR from CONTARECEBIDA where NUMERODCTOCR = ?"), doc).toInt(), contaReceita);
    // typed, not posted: origin 4, no transaction, no new cash line
    EXPECT_EQ(Valor(QStringLiteral("select ORIGEMDADO from CONTARECEBIDA where NUMERODCTOCR = ?"), doc).toInt(), 4);
    EXPECT_EQ(Contar(QStringLiteral("DOVRAACERTOCXFINCR")), 1);
    EXPECT_EQ(Contar(QStringLiteral("DOVRACAIXA")), 2);

    // 10. The receivable reads settled in its consult grid.
    Menu({QStringLiteral("Movimentos"), QStringLiteral("Financeiro"), QStringLiteral("Contas a Receber")});
    f = FormCadastro(QStringLiteral("TTarvoDMContaReceber"));
    ASSERT_NE(f, nullptr);
    bool consultou = false;
    QuandoModal([&](QWidget* w) {
        auto* grade = qobject_cast<TnFrmGrid*>(w);
        ASSERT_NE(grade, nullptr);
        TnDataSetModel* modelo = grade->Modelo();
        ASSERT_EQ(modelo->rowCount(), 2);
        const int coluna = modelo->ColunaDoCampo(QStringLiteral("STATUSCR"));
        ASSERT_GE(coluna, 0);
        for (int r = 0; r < 2; ++r) {
            EXPECT_EQ(modelo->data(modelo->index(r, coluna), Qt::DisplayRole).toString(), QStringLiteral("Total")) << r;
            EXPECT_EQ(modelo->data(modelo->index(r, modelo->ColunaDoCampo(QStringLiteral("VALORCR"))), Qt::DisplayRole).toString(),
                      QStringLiteral("100,00")) << r;
        }
        Foto(QStringLiteral("consulta_quitada"));
        consultou = true;
        qobject_cast<QDialog*>(w)->reject();
    });
    Clicar(f, "nActFConsultar");
    EXPECT_TRUE(consultou);
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER"), QStringLiteral("STATUSCR = 3")), 2);
    Fechar(f);

    // 11. The ledger of November: the chart's cash account holds the bank's
    // receipt of 100,00 on 10/11/2026; the one typed at the counter was not
    // posted.
    Menu({QStringLiteral("Consultas"), QStringLiteral("Razão de Contas Contábeis")});
    TnFrmPowerParam* razao = Processo(QStringLiteral("TnDovraDPConsultaConta"));
    ASSERT_NE(razao, nullptr);
    DigitarParametro(razao, "pDataInicial", QStringLiteral("01112026"));
    DigitarParametro(razao, "pDataFinal", QStringLiteral("30112026"));
    Clicar(razao, razao->AcaoExecutar());
    ASSERT_TRUE(razao->Sucesso()) << Dlg().Erros.join(u'\n').toStdString();
    {
        // the rows under the cash account's heading, up to the next heading
        const QStringList linhas = LinhasDaGrade(razao, {"HISTORICO", "DATA", "VALOR", "SALDO"});
        const QString cabecalho = QStringLiteral("Conta: %1 - CAIXA GERAL|||").arg(contaCaixa);
        QStringList doCaixa;
        for (qsizetype i = linhas.indexOf(cabecalho) + 1; i > 0 && i < linhas.size() && !linhas[i].startsWith(QStringLiteral("Conta: ")); ++i)
            doCaixa << linhas[i].mid(linhas[i].indexOf(u'|') + 1);
        EXPECT_EQ(doCaixa, (QStringList{QStringLiteral("31/10/2026||0,00D"), QStringLiteral("10/11/2026|100,00D|100,00D")}))
            << linhas.join(u'\n').toStdString();
    }
    MostrarGrade(razao, QStringLiteral("100,00D"));
    FotoDaJanela(razao, QStringLiteral("razao_com_o_recebimento_do_banco"));
    FecharJanela(razao, true);

    // 12. The balance of the cash account: the forecast cash flow of
    // November on the chart's cash account ends the 10th with the bank's
    // 100,00.
    Menu({QStringLiteral("Consultas"), QStringLiteral("Fluxo de Caixa Previsto")});
    TnFrmPowerParam* fluxo = Processo(QStringLiteral("TnDovraDPConsultaFluxoCaixa"));
    ASSERT_NE(fluxo, nullptr);
    DigitarParametro(fluxo, "pDataInicial", QStringLiteral("01112026"));
    DigitarParametro(fluxo, "pDataFinal", QStringLiteral("30112026"));
    DigitarParametro(fluxo, "pOrigemLctoCaixaCh", QStringLiteral("0-9"));
    DigitarParametro(fluxo, "pCodigoEscrit", QStringLiteral("1"));
    DigitarParametro(fluxo, "pCodigoConta", QString::number(contaCaixa));
    Clicar(fluxo, fluxo->AcaoExecutar());
    ASSERT_TRUE(fluxo->Sucesso()) << Dlg().Erros.join(u'\n').toStdString();
    {
        const QStringList linhas = LinhasDaGrade(fluxo, {"Descricao", "Vencimento", "ValorRecebido", "SaldoSemLimite"});
        EXPECT_EQ(linhas, (QStringList{QStringLiteral("C/C%1 CAIXA GERAL|||0,00").arg(contaCaixa, 4, 10, QChar(u'0')),
                                       QStringLiteral("Saldo Anterior|||0,00"),
                                       QStringLiteral("|10/11/2026|100,00|100,00")}));
    }
    MostrarGrade(fluxo, QStringLiteral("Saldo Anterior"));
    FotoDaJanela(fluxo, QStringLiteral("saldo_do_caixa"));
    FecharJanela(fluxo, true);
    EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
}


// "Imprimir" on the receivables: the chooser shows the reports' captions; the
// report without a layout of its own prints the consult view of the
// receivables with the selection, its rows and the total of their values.
TEST_F(PercursoPrimeiroDia, ImpressaoDaConsultaDeContasAReceber)
{
    InserirLinha(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 1}, {"NOME", QStringLiteral("ESCRITORIO MODELO")}});
    InserirLinha(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", QStringLiteral("Escritório Modelo")}});
    InserirLinha(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", 2}, {"RAZAOSOCIALCLIENTE", QStringLiteral("CLIENTE EXEMPLO LTDA")}});
    const struct { const char* documento; const char* valor; } contas[] = {{"101", "100.00"}, {"102", "1234.50"}, {"103", "0.25"}};
    for (const auto& c : contas)
        InserirLinha(QStringLiteral("CONTARECEBER"),
                     {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", QString::fromLatin1(c.documento)}, {"CODIGOCLIENTE", 2},
                      {"DATAEMISSAOCR", QDate(2026, 11, 1)}, {"DATAVCTOCR", QDate(2026, 11, 10)},
                      {"VALORCR", QString::fromLatin1(c.valor)}, {"STATUSCR", 1}, {"CODIGOUSUARIO", 1},
                      {"DATAHORALCTO", QDateTime(QDate(2026, 11, 1), QTime(8, 0))}, {"ORIGEMDADO", 2}});
    TnSelecao& selecao = nDMConexao().Selecao();
    selecao.SetParam(QStringLiteral("CodigoEscrit"), 1);
    nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscritAtiva"), QStringLiteral("1"));
    selecao.SetParam(QStringLiteral("DataVctoCR_MAIORIGUAL"), QDate(2026, 11, 1));
    selecao.SetParam(QStringLiteral("DataVctoCR_MENORIGUAL"), QDate(2026, 11, 30));
    AbrirPrograma();
    Menu({QStringLiteral("Movimentos"), QStringLiteral("Financeiro"), QStringLiteral("Contas a Receber")});
    TnFrmCadastro* f = FormCadastro(QStringLiteral("TTarvoDMContaReceber"));
    ASSERT_NE(f, nullptr);

    const QString arquivo = QDir(m_pasta.path()).filePath(QStringLiteral("contas.pdf"));
    Dlg().Responder(0);              // the report: "Contas a Receber"
    Dlg().Responder(0);              // to a PDF file
    Dlg().ResponderTexto(arquivo);   // its name
    Clicar(f, "nActFImprimir");
    ASSERT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
    ASSERT_GE(Dlg().Listas.size(), 1);
    EXPECT_EQ(Dlg().Listas[0], (QStringList{QStringLiteral("Contas a Receber"), QStringLiteral("Conferência de Nosso Número")}));
    ASSERT_TRUE(QFile::exists(arquivo));
    EXPECT_EQ(PaginasPdf(arquivo), 1);
    const QString texto = TextoPdf(arquivo);
    EXPECT_TRUE(texto.contains(QStringLiteral("Contas a Receber"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Escritório: 0001 - ESCRITORIO MODELO"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Data Vencimento: de 01/11/2026 a 30/11/2026"))) << texto.toStdString();
    // its columns, a line per receivable with its client, and the total
    for (const char* coluna : {"Documento", "Data Vencimento", "Valor"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(coluna))) << coluna;
    const QStringList linhas = texto.split(u'\n');
    for (const auto& [documento, valor] : {std::pair{"101", "100,00"}, std::pair{"102", "1.234,50"}, std::pair{"103", "0,25"}}) {
        bool achou = false;
        for (const QString& l : linhas)
            achou = achou || (QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(documento))).match(l).hasMatch()
                              && l.contains(QStringLiteral("CLIENTE EXEMPLO")) && l.contains(QLatin1String(valor)));
        EXPECT_TRUE(achou) << documento << "\n" << texto.toStdString();
    }
    bool total = false;
    for (const QString& l : linhas) total = total || (l.contains(QStringLiteral("Total")) && l.contains(QStringLiteral("1.334,75")));
    EXPECT_TRUE(total) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("3 registros")));
    EXPECT_FALSE(texto.contains(QStringLiteral("TarvoRR")));
    Foto(QStringLiteral("impressao"));
}


// The office and period chosen come back at the next start, shown in the
// status bar and in the dialog; an office that is not registered is refused.
TEST_F(PercursoPrimeiroDia, EscritorioEPeriodoLembradosNoReinicio)
{
    InserirLinha(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 1}, {"NOME", QStringLiteral("ESCRITORIO MODELO")}});
    InserirLinha(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", QStringLiteral("Escritório Modelo")}});
    TTarvoSMenu* m = AbrirPrograma();
    bool viu = false;
    QuandoModal([&](QWidget* w) {
        DialogoSelecaoAberto d(w);
        ASSERT_TRUE(d.escritorio && d.inicio && d.fim);
        // an office not registered: said beside it, refused, the dialog stays
        auto* nome = w->findChild<QLabel*>(QStringLiteral("lblNomeCodigoEscrit"));
        ASSERT_NE(nome, nullptr);
        DigitarNoEditor(d.escritorio, QStringLiteral("99"));
        EXPECT_EQ(nome->text(), QStringLiteral("(escritório não cadastrado)"));
        DigitarNoEditor(d.inicio, QStringLiteral("01112026"));
        DigitarNoEditor(d.fim, QStringLiteral("30112026"));
        QTest::mouseClick(d.botao(QStringLiteral("OK")), Qt::LeftButton);
        EXPECT_EQ(Dlg().Erros, QStringList{QStringLiteral("Escritório 99 não cadastrado.")});
        EXPECT_TRUE(w->isVisible());
        DigitarNoEditor(d.escritorio, QStringLiteral("1"));
        EXPECT_EQ(nome->text(), QStringLiteral("ESCRITORIO MODELO"));
        QTest::mouseClick(d.botao(QStringLiteral("OK")), Qt::LeftButton);
        viu = true;
    });
    QTest::mouseClick(m->ToolBtnnDMSelecao, Qt::LeftButton);
    ASSERT_TRUE(viu);
    EXPECT_EQ(m->nStatusBar->PanelText(TTarvoSMenu::PainelEscritorio), QStringLiteral("0001 ESCRITORIO MODELO"));
    Foto(QStringLiteral("selecao"));

    // A new start: the program begins with an empty selection.
    FecharJanelas();
    nDMConexao().Selecao().Limpar();
    nDMDBXDataModel().Limpar();
    m = AbrirPrograma();
    EXPECT_EQ(m->nStatusBar->PanelText(TTarvoSMenu::PainelEscritorio), QStringLiteral("0001 ESCRITORIO MODELO"));
    EXPECT_EQ(m->nStatusBar->PanelText(TTarvoSMenu::PainelPeriodo), QStringLiteral("Período: 01/11/2026 a 30/11/2026"));
    viu = false;
    QuandoModal([&](QWidget* w) {
        DialogoSelecaoAberto d(w);
        ASSERT_TRUE(d.escritorio && d.inicio && d.fim);
        EXPECT_EQ(d.escritorio->text(), QStringLiteral("1"));
        EXPECT_EQ(d.inicio->text(), QStringLiteral("01/11/2026"));
        EXPECT_EQ(d.fim->text(), QStringLiteral("30/11/2026"));
        QTest::mouseClick(d.botao(QStringLiteral("Cancelar")), Qt::LeftButton);
        viu = true;
    });
    QTest::mouseClick(m->ToolBtnnDMSelecao, Qt::LeftButton);
    EXPECT_TRUE(viu);
    Foto(QStringLiteral("reinicio"));
}

// A process whose work is not built is offered nowhere.
TEST_F(PercursoPrimeiroDia, ProcessoSemPassosNaoEOferecido)
{
    TTarvoSMenu* m = AbrirPrograma();
    std::function<bool(const QList<QAction*>&)> temItem = [&](const QList<QAction*>& acoes) {
        for (QAction* a : acoes) {
            if (semMarca(a->text()) == QStringLiteral("Importação do Plano Específico para Caixa Plano")) return true;
            if (a->menu() && temItem(a->menu()->actions())) return true;
        }
        return false;
    };
    EXPECT_FALSE(temItem(m->menuBar()->actions()));
    // the buttons of built classes stay (the work area's among them)
    auto* area = m->findChild<QToolButton*>(QStringLiteral("ToolBtnTnDovraDPAreaTrabalho"));
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->isVisibleTo(m));
    auto* contas = m->findChild<QToolButton*>(QStringLiteral("ToolBtnTTarvoDMCaixaConta"));
    ASSERT_NE(contas, nullptr);
    EXPECT_TRUE(contas->isVisibleTo(m));
}


// The work area, opened from the menu, closed by its "Fechar" button and by
// the window's close, empty and with a process in a tab; after it the next
// screen opens and closes as usual.
TEST_F(PercursoPrimeiroDia, AreaDeTrabalhoFechadaPeloBotaoEPelaJanela)
{
    EscritorioSelecionado();
    AbrirPrograma();
    const struct { const char* caso; bool peloBotao; bool comAba; } casos[] = {
        {"Fechar", true, false}, {"janela", false, false}, {"Fechar com aba", true, true}, {"janela com aba", false, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        Menu({QStringLiteral("Movimentos"), QStringLiteral("Financeiro"), QStringLiteral("Área de Trabalho")});
        TnFrmPowerParam* area = Processo(QStringLiteral("TnDovraDPAreaTrabalho"));
        ASSERT_NE(area, nullptr);
        if (c.comAba) {
            // the bank reconciliation, which asks for no financial
            // configuration, in a tab
            auto* barra = area->findChild<QToolBar*>(QStringLiteral("jvxprsMenuBarAtalhos"));
            ASSERT_NE(barra, nullptr);
            QAction* conciliacao = area->findChild<QAction*>(QStringLiteral("btnExConcBanc"));
            ASSERT_NE(conciliacao, nullptr);
            QTest::mouseClick(barra->widgetForAction(conciliacao), Qt::LeftButton);
            QApplication::processEvents();
            auto* paginas = area->findChild<QTabWidget*>(QStringLiteral("pgAreaTrabalho"));
            ASSERT_NE(paginas, nullptr);
            ASSERT_EQ(paginas->count(), 1) << Dlg().Erros.join(u'\n').toStdString() << Dlg().Mensagens.join(u'\n').toStdString();
            EXPECT_NE(PegarDM(QStringLiteral("TnDovraDPConciliacaoBancaria"), QStringLiteral("DPAreaTrabalho")), nullptr);
        }
        Foto(QStringLiteral("area_de_trabalho"));
        FecharJanela(area, c.peloBotao);
        EXPECT_EQ(PegarDM(QStringLiteral("TnDovraDPAreaTrabalho")), nullptr);
        EXPECT_EQ(PegarDM(QStringLiteral("TnDovraDPConciliacaoBancaria"), QStringLiteral("DPAreaTrabalho")), nullptr);

        // the next screen
        Menu({QStringLiteral("Cadastros"), QStringLiteral("Escritórios")});
        TnFrmCadastro* f = FormCadastro(QStringLiteral("TKestuDMEscritorio"));
        ASSERT_NE(f, nullptr);
        Foto(QStringLiteral("depois_da_area"));
        FecharJanela(f, false);
    }
    EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
}

// The ledger ("Executar", then closed) followed by the forecast cash flow,
// each closed by its "Fechar" button, then again by the window's close.
TEST_F(PercursoPrimeiroDia, RazaoDeContasEDepoisFluxoDeCaixaPrevisto)
{
    EscritorioSelecionado();
    // the chart: a bank account and the revenue, with entries in November
    ConfiguracaoDoPlano();
    InserirLinha(QStringLiteral("DOVRACONTA"), {{"CODIGOCONTA", 11}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1.1"},
                                                 {"DESCRCONTA", "BANCO"}, {"NATURSALDO", 1}, {"MODALIDADECONTA", 4}});
    InserirLinha(QStringLiteral("DOVRACONTA"), {{"CODIGOCONTA", 31}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "3.1"},
                                                 {"DESCRCONTA", "HONORARIOS"}, {"NATURSALDO", -1}, {"MODALIDADECONTA", 0}});
    const struct { int codigo, conta; QDate data; int mov; const char* valor; } lancamentos[] = {
        {1, 11, QDate(2026, 10, 20), 1, "50.00"},
        {2, 11, QDate(2026, 11, 10), 1, "100.00"},
        {3, 31, QDate(2026, 11, 10), -1, "100.00"},
    };
    for (const auto& l : lancamentos) {
        InserirLinha(QStringLiteral("DOVRACAIXA"), {{"CODIGOESCRIT", 1}, {"CODIGOCAIXA", l.codigo}, {"DATACAIXA", l.data},
                                                     {"TIPOMOVCAIXA", l.mov}, {"CODIGOCONTA", l.conta}, {"ORIGEMLCTOCAIXA", 0},
                                                     {"CODIGOHISTCTB", 0}, {"VALORCAIXA", QString::fromLatin1(l.valor)},
                                                     {"HISTORICOCAIXA", QStringLiteral("HONORARIOS")}, {"CODIGOUSUARIO", 1},
                                                     {"DATAHORALCTO", QDateTime(l.data, QTime(8, 0))}});
        AtualizarSaldoConta(1, l.conta, l.data);
    }
    AbrirPrograma();
    for (const bool peloBotao : {true, false}) {
        SCOPED_TRACE(peloBotao ? "Fechar" : "janela");
        Menu({QStringLiteral("Consultas"), QStringLiteral("Razão de Contas Contábeis")});
        TnFrmPowerParam* razao = Processo(QStringLiteral("TnDovraDPConsultaConta"));
        ASSERT_NE(razao, nullptr);
        DigitarParametro(razao, "pDataInicial", QStringLiteral("01112026"));
        DigitarParametro(razao, "pDataFinal", QStringLiteral("30112026"));
        Clicar(razao, razao->AcaoExecutar());
        ASSERT_TRUE(razao->Sucesso()) << Dlg().Erros.join(u'\n').toStdString();
        ASSERT_NE(razao->Grade(), nullptr);
        // each account: its heading, its balance before November and its
        // entry with the running balance
        {
            auto* proxy = qobject_cast<QAbstractProxyModel*>(razao->Grade()->model());
            auto* linhas = proxy ? qobject_cast<TnDataSetModel*>(proxy->sourceModel()) : nullptr;
            ASSERT_NE(linhas, nullptr);
            QStringList saldos;
            for (int r = 0; r < linhas->rowCount(); ++r)
                saldos << linhas->Texto(r, linhas->ColunaDoCampo(QStringLiteral("HISTORICO"))) + u'|'
                              + linhas->Texto(r, linhas->ColunaDoCampo(QStringLiteral("SALDO")));
            EXPECT_EQ(saldos, (QStringList{QStringLiteral("Conta: 11 - BANCO|"), QStringLiteral("Saldo Anterior...|50,00D"),
                                           QStringLiteral("HONORARIOS|150,00D"), QStringLiteral("Conta: 31 - HONORARIOS|"),
                                           QStringLiteral("Saldo Anterior...|0,00C"), QStringLiteral("HONORARIOS|100,00C")}));
        }
        Foto(QStringLiteral("razao"));
        FecharJanela(razao, peloBotao);
        EXPECT_EQ(PegarDM(QStringLiteral("TnDovraDPConsultaConta")), nullptr);

        Menu({QStringLiteral("Consultas"), QStringLiteral("Fluxo de Caixa Previsto")});
        TnFrmPowerParam* fluxo = Processo(QStringLiteral("TnDovraDPConsultaFluxoCaixa"));
        ASSERT_NE(fluxo, nullptr);
        DigitarParametro(fluxo, "pDataInicial", QStringLiteral("01112026"));
        DigitarParametro(fluxo, "pDataFinal", QStringLiteral("30112026"));
        DigitarParametro(fluxo, "pOrigemLctoCaixaCh", QStringLiteral("0-9"));
        Clicar(fluxo, fluxo->AcaoExecutar());
        ASSERT_TRUE(fluxo->Sucesso()) << Dlg().Erros.join(u'\n').toStdString();
        ASSERT_NE(fluxo->Grade(), nullptr);
        EXPECT_GT(fluxo->Grade()->model()->rowCount(), 0);
        Foto(QStringLiteral("fluxo_de_caixa"));
        FecharJanela(fluxo, peloBotao);
        EXPECT_EQ(PegarDM(QStringLiteral("TnDovraDPConsultaFluxoCaixa")), nullptr);
    }
    EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
}

// The docked panels of the receivables: the accounting preview's totals
// below its postings (a typed receivable's "Integração Contábil"), closed with
// its window; the instalment split below a receivable of an invoice (F6),
// closed by its "Fechar", then left open while the window closes.
TEST_F(PercursoPrimeiroDia, PaineisDocadosAbertosEFechados)
{
    EscritorioSelecionado();
    InserirLinha(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", 2}, {"RAZAOSOCIALCLIENTE", QStringLiteral("CLIENTE EXEMPLO LTDA")}});
    InserirLinha(QStringLiteral("DOVRACONTA"), {{"CODIGOCONTA", 31}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "3.1"},
                                                 {"DESCRCONTA", "HONORARIOS"}, {"NATURSALDO", -1}});
    // a receivable of invoice A/5 and a typed one
    const struct { const char* documento; QVariant serie, numero; } contas[] = {
        {"101", QStringLiteral("A"), 5}, {"102", QVariant(), QVariant()}};
    for (const auto& c : contas)
        InserirLinha(QStringLiteral("CONTARECEBER"),
                     {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", QString::fromLatin1(c.documento)}, {"CODIGOCLIENTE", 2},
                      {"SERIENS", c.serie}, {"NUMERONS", c.numero}, {"CODIGOCAIXAPLANO", 31},
                      {"DATAEMISSAOCR", QDate(2026, 11, 1)}, {"DATAVCTOCR", QDate(2026, 11, 10)}, {"VALORCR", "100.00"},
                      {"STATUSCR", 1}, {"CODIGOUSUARIO", 1}, {"DATAHORALCTO", QDateTime(QDate(2026, 11, 1), QTime(8, 0))},
                      {"ORIGEMDADO", 2}});
    AbrirPrograma();
    for (const bool fechaPainel : {true, false}) {
        SCOPED_TRACE(fechaPainel ? "painel fechado" : "janela com o painel aberto");
        Menu({QStringLiteral("Movimentos"), QStringLiteral("Financeiro"), QStringLiteral("Contas a Receber")});
        TnFrmCadastro* f = FormCadastro(QStringLiteral("TTarvoDMContaReceber"));
        ASSERT_NE(f, nullptr);
        TnClientDataSet* contas = f->DM()->nClientDataSet;

        // the typed receivable's accounting preview, with its totals panel
        ASSERT_TRUE(contas->Locate(QStringLiteral("NUMERODCTOCR"), {QStringLiteral("102")}));
        bool previu = false;
        QuandoModal([&](QWidget* w) {
            auto* previa = qobject_cast<TnFrmRegistroBase*>(w);
            ASSERT_NE(previa, nullptr);
            TnPainelDocadoForm* totais = nullptr;
            for (int i = 0; previa->GradeDetalhe(i) && !totais; ++i)
                totais = previa->GradeDetalhe(i)->PainelDocado(QStringLiteral("pnlTotalizador"));
            ASSERT_NE(totais, nullptr);
            EXPECT_TRUE(totais->isVisible());
            Foto(QStringLiteral("previa_contabil"));
            previu = true;
            ASSERT_NE(previa->windowHandle(), nullptr);
            previa->windowHandle()->close();
        });
        QAction* integracao = f->AcaoPorNome(QStringLiteral("tbIntegraçãoContábil"));
        ASSERT_NE(integracao, nullptr);
        QTest::mouseClick(f->ToolBar()->widgetForAction(integracao), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(previu) << Dlg().Erros.join(u'\n').toStdString() << Dlg().Mensagens.join(u'\n').toStdString();

        // the invoice's receivable: its instalment split
        ASSERT_TRUE(contas->Locate(QStringLiteral("NUMERODCTOCR"), {QStringLiteral("101")}));
        TnPainelDocadoForm* painel = f->PainelDocado(QStringLiteral("pnlParcelas"));
        ASSERT_NE(painel, nullptr);
        EXPECT_FALSE(painel->isVisible());
        PressionarTecla(f, QKeySequence(Qt::Key_F6));
        ASSERT_TRUE(painel->isVisible()) << Dlg().Mensagens.join(u'\n').toStdString();
        Foto(QStringLiteral("painel_parcelas"));
        if (fechaPainel) {
            QAction* fechar = painel->Acao(QStringLiteral("actFecharParcelas"));
            ASSERT_NE(fechar, nullptr);
            QTest::mouseClick(painel->findChild<QToolBar*>()->widgetForAction(fechar), Qt::LeftButton);
            QApplication::processEvents();
            EXPECT_FALSE(painel->isVisible());
        }
        FecharJanela(f, false);
        EXPECT_EQ(PegarDM(QStringLiteral("TTarvoDMContaReceber")), nullptr);
    }
    EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
}

// An invoice run of November: a cash-sale invoice of 1.000,00 (received at
// once into cash account 1) and an invoice of 1.000,00 on credit, whose
// receivable is then received on the receipts form. The ledger of the
// chart's cash account holds the cash sale's entry.
TEST_F(PercursoPrimeiroDia, RazaoComAVendaAVistaEORecebimentoDaNotaAPrazo)
{
    EscritorioSelecionado();
    InserirLinha(QStringLiteral("CFGESCRITORIO"), {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                                   {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"VALORMINIMOINSS", "0"},
                                                   {"DETALHASERVICOSNF", 1}, {"INTEGRARRCTOCAIXA", "1"}});
    ExecutarOutroDesktop(QStringLiteral("update ESCRITORIO set DATAINICIALFATUSU = ?, DATAFINALFATUSU = ?"),
                         {QDate(2026, 1, 1), QDate(2026, 12, 31)});
    ConfiguracaoDoPlano();
    InserirLinha(QStringLiteral("DOVRACONTA"), {{"CODIGOCONTA", 11}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1.1"},
                                                 {"DESCRCONTA", "CAIXA GERAL"}, {"NATURSALDO", 1}, {"MODALIDADECONTA", 1}});
    InserirLinha(QStringLiteral("DOVRACONTA"), {{"CODIGOCONTA", 31}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "3.1"},
                                                 {"DESCRCONTA", "HONORARIOS"}, {"NATURSALDO", -1}, {"MODALIDADECONTA", 0}});
    InserirLinha(QStringLiteral("CAIXACONTA"), {{"CODIGOCAIXACONTA", 1}, {"DESCRCAIXACONTA", "CAIXA"}, {"CODIGOCAIXAPLANO", 11},
                                                {"TAXAMULTACONTA", "0"}, {"TAXAJUROCONTA", "0"}, {"TARIFABANCARIA", "0"}});
    InserirLinha(QStringLiteral("SERVICOESCRIT"), {{"CODIGOSERVICOESCRIT", 1}, {"DESCRSERVICOESCRIT", "HONORARIOS"},
                                                   {"VALORSERVICOESCRIT", "0"}, {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"},
                                                   {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}, {"CODIGOCAIXAPLANO", 31}});
    for (int cliente : {10, 11}) {
        InserirLinha(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", cliente}, {"RAZAOSOCIALCLIENTE", QStringLiteral("CLIENTE %1").arg(cliente)}});
        InserirLinha(QStringLiteral("SERVICOCONTRATO"), {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", cliente}, {"IRRF", "0"}, {"PIS", "0"},
                                                         {"COFINS", "0"}, {"CSLL", "0"}, {"INSS", "0"}, {"HONORARIOBALANCO", "0"},
                                                         {"CODIGOCAIXACONTA", 1}, {"DIAVCTO", 20}, {"VENCIMENTOFIXOVAR", 0},
                                                         {"VCTOSABDOMFER", 0}});
        InserirLinha(QStringLiteral("SERVICOFIXO"), {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", cliente}, {"CODIGOSERVICOESCRIT", 1},
                                                     {"COMPETINICIALVALID", QDate(2026, 1, 1)}, {"VALORSERVICOFIXO", "1000.00"},
                                                     {"TEMPOREAJUSTE", 12}, {"PERIODOSERVICOFIXO", "1;2;3;4;5;6;7;8;9;10;11;12"},
                                                     {"ORIGEMDADO", 1}});
    }
    AbrirPrograma();
    // the run of each client, from its menu: client 10 pays at once into
    // cash account 1, client 11 on credit
    const struct { int cliente; bool aVista; } notas[] = {{10, true}, {11, false}};
    for (const auto& n : notas) {
        SCOPED_TRACE(n.cliente);
        Dlg().Responder(1);   // no report of the run
        const bool rodou = GerarNotaDoCliente(n.cliente, n.aVista, 1, 11);
        ASSERT_TRUE(rodou) << Erros().toStdString();
    }
    ASSERT_EQ(Contar(QStringLiteral("SERVICONOTA")), 2);
    // issued on the date typed over the one proposed
    EXPECT_EQ(Contar(QStringLiteral("SERVICONOTA"), QStringLiteral("DATAEMISSAONS = ?"), {QDate(2026, 11, 5)}), 2);
    ASSERT_EQ(Contar(QStringLiteral("CONTARECEBER")), 1);
    const QString documento = Valor(QStringLiteral("select NUMERODCTOCR from CONTARECEBER")).toString();

    // the credit invoice's receivable received on the receipts form, typed
    // field by field
    Menu({QStringLiteral("Movimentos"), QStringLiteral("Financeiro"), QStringLiteral("Recebimentos")});
    TnFrmCadastro* f = FormCadastro(QStringLiteral("TTarvoDMContaRecebida"));
    ASSERT_NE(f, nullptr);
    Clicar(f, "nActFInserir");
    Digitar(f, "CODIGOESCRIT", QStringLiteral("1"));
    Digitar(f, "NUMERODCTOCR", documento);
    Digitar(f, "SEQCR", QStringLiteral("1"));
    Digitar(f, "DATARCTOCR", QStringLiteral("20112026"));
    Digitar(f, "CODIGOCAIXACONTA", QStringLiteral("1"));
    Gravar(f, "recebimento");
    Foto(QStringLiteral("recebimento"));
    Fechar(f);
    EXPECT_EQ(Valor(QStringLiteral("select STATUSCR from CONTARECEBER")).toInt(), 3);

    // the ledger of November on the cash account: the cash sale's 1.000,00
    // on the day of issue
    Menu({QStringLiteral("Consultas"), QStringLiteral("Razão de Contas Contábeis")});
    TnFrmPowerParam* razao = Processo(QStringLiteral("TnDovraDPConsultaConta"));
    ASSERT_NE(razao, nullptr);
    DigitarParametro(razao, "pDataInicial", QStringLiteral("01112026"));
    DigitarParametro(razao, "pDataFinal", QStringLiteral("30112026"));
    DigitarParametro(razao, "pContaContabil", QStringLiteral("11"));
    Clicar(razao, razao->AcaoExecutar());
    ASSERT_TRUE(razao->Sucesso()) << Erros().toStdString();
    QStringList caixa;
    for (const QString& l : LinhasDaGrade(razao, {"DATA", "VALOR", "SALDO"})) caixa << l;
    ASSERT_GE(caixa.size(), 3) << caixa.join(u'\n').toStdString();
    EXPECT_EQ(caixa.mid(0, 3), (QStringList{QStringLiteral("||"), QStringLiteral("31/10/2026||0,00D"),
                                            QStringLiteral("05/11/2026|1.000,00D|1.000,00D")}))
        << caixa.join(u'\n').toStdString();
    FotoDaJanela(razao, QStringLiteral("razao_do_caixa"));
    FecharJanela(razao, true);
    EXPECT_TRUE(Dlg().Erros.isEmpty()) << Dlg().Erros.join(u'\n').toStdString();
}

// Service invoice registration, its consult views and the instalment view.
#include "ApoioTesteServicoNota.h"

namespace {

// The total is 15.00 + 10.00 + 6.50 + 30.00 + 25.00 = 86.50: the withheld ISS counts, while the
// 50.00 of VALORISS does not. The second invoice repeats this with an ISS of 3.00 left out, and is
// large enough to show the thousands separators.
TEST_F(ServicoNotaTeste, ValorImpostosSomaOsRetidosSemOISS)
{
    InserirNota(1, QStringLiteral("A"), 1, {{"VALORIRRF", "15.00"}, {"VALORCSLL", "10.00"}, {"VALORPIS", "6.50"},
                                            {"VALORCOFINS", "30.00"}, {"VALORISS", "50.00"}, {"VALORISSRETIDO", "25.00"}});
    InserirNota(1, QStringLiteral("A"), 2, {{"VALORIRRF", "1234567.89"}, {"VALORISS", "3.00"}});
    TTarvoDMServicoNota* dm = Abrir();

    EXPECT_EQ(dm->CalcularSomaImpostos(), Decimal::fromString(QStringLiteral("86.50")));
    EXPECT_EQ(dm->TextoValorImpostos(), QStringLiteral("86,50"));

    // On a form the control follows the record.
    TnFormRegistroTeste form;
    dm->nSetForm(&form);
    dm->DepoisConfigurar(&form);
    EXPECT_EQ(form.TextoControle(TTarvoDMServicoNota::ControleValorImpostos()), QStringLiteral("86,50"));
    // Only the record moves; no method of the module is called, so the control has to be refreshed
    // by the change of record.
    dm->nClientDataSet->Next();
    EXPECT_EQ(form.TextoControle(TTarvoDMServicoNota::ControleValorImpostos()), QStringLiteral("1.234.567,89"));
    // The form is a local and the module outlives it, so the module must let go of it before the
    // test returns.
    dm->nSetForm(nullptr);
}

// The payment form decides where the date comes from: the invoice itself at sight, its receivables
// on terms. Each case is read twice, as the method's result and as the text on the form.
TEST_F(ServicoNotaTeste, DataVencimentoPorFormaDePagamento)
{
    // At sight: the issue date, whatever the receivables say.
    InserirNota(1, QStringLiteral("A"), 1, {{"VISTAPRAZO", 1}});
    // Due on 20/04/2024, a date that must not show up: the invoice at sight answers with its issue
    // date, 05/03/2024.
    InserirContaReceber(1, QStringLiteral("1"), {{"SERIENS", "A"}, {"NUMERONS", 1}, {"DATAVCTOCR", QDate(2024, 4, 20)}});
    // On terms: the receivable's due date (the first instalment's).
    InserirNota(1, QStringLiteral("A"), 2, {{"VISTAPRAZO", 2}});
    InserirContaReceber(1, QStringLiteral("2-2"), {{"SERIENS", "A"}, {"NUMERONS", 2}, {"DATAVCTOCR", QDate(2024, 5, 20)}});
    // Inserted after instalment 2-2, so taking the first row inserted would give 20/05/2024
    // instead of 20/04/2024.
    InserirContaReceber(1, QStringLiteral("2-1"), {{"SERIENS", "A"}, {"NUMERONS", 2}, {"DATAVCTOCR", QDate(2024, 4, 20)}});
    // On terms without a receivable: empty.
    InserirNota(1, QStringLiteral("A"), 3, {{"VISTAPRAZO", 2}});
    // A series holding a quote is found like any other.
    InserirNota(1, QStringLiteral("B'"), 4, {{"VISTAPRAZO", 2}});
    InserirContaReceber(1, QStringLiteral("4"), {{"SERIENS", "B'"}, {"NUMERONS", 4}, {"DATAVCTOCR", QDate(2024, 6, 7)}});

    const struct { QString serie; int numero; QString esperado; } casos[] = {
        {QStringLiteral("A"), 1, QStringLiteral("05/03/2024")},
        {QStringLiteral("A"), 2, QStringLiteral("20/04/2024")},
        {QStringLiteral("A"), 3, QString()},
        {QStringLiteral("B'"), 4, QStringLiteral("07/06/2024")},
    };
    TTarvoDMServicoNota* dm = Abrir();
    TnFormRegistroTeste form;
    dm->nSetForm(&form);
    dm->DepoisConfigurar(&form);
    for (const auto& c : casos) {
        // Moving to the invoice is enough to update the control; it is checked below with no
        // further call on the form.
        ASSERT_TRUE(dm->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;SERIENS;NUMERONS"), {1, c.serie, c.numero}));
        EXPECT_EQ(dm->BuscarDataVencimento(), c.esperado) << c.serie.toStdString() << c.numero;
        EXPECT_EQ(form.TextoControle(TTarvoDMServicoNota::ControleDataVencimento()), c.esperado);
    }
    dm->nSetForm(nullptr);
}

// With no current invoice the texts are empty, not "0,00", and both operations return quietly. On
// a real invoice the first would refuse for lack of instalments, and the second would report an
// absent preview module.
TEST_F(ServicoNotaTeste, ListaVaziaNaoMostraVencimentoNemImpostos)
{
    TTarvoDMServicoNota* dm = Abrir();
    EXPECT_EQ(dm->BuscarDataVencimento(), QString());
    EXPECT_EQ(dm->TextoValorImpostos(), QString());
    EXPECT_NO_THROW(dm->VisualizarRetidosParcelas());
    EXPECT_NO_THROW(dm->AbrirIntegracaoContabil());
}

// A single receivable is not an instalment plan. The refusal must come before the view is shown,
// and no module may be left alive after the exception.
TEST_F(ServicoNotaTeste, RetidosNasParcelasExigeParcelamento)
{
    InserirNota(1, QStringLiteral("A"), 1);
    InserirContaReceber(1, QStringLiteral("1"), {{"SERIENS", "A"}, {"NUMERONS", 1}});
    TTarvoDMServicoNota* dm = Abrir();
    int chamadas = 0;
    // Takes the place of the modal window, so the test counts the calls and nothing waits for a
    // user.
    TTarvoDMServicoNota::OnMostrarProcessoModal = [&](TnDMPowerParam&) { ++chamadas; };
    const int vivas = nInstanciasVivas().size();
    try {
        dm->VisualizarRetidosParcelas();
        // FAIL records the failure and returns from the test, so the catch below does not mistake
        // it for the expected refusal.
        FAIL() << "uma parcela não tem parcelamento";
    } catch (const EnException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Nota fiscal não possui parcelamento."));
    }
    EXPECT_EQ(chamadas, 0);
    EXPECT_EQ(nInstanciasVivas().size(), vivas);
}

// The series "A'" has to pass through the invoice, the view's parameters and the search for
// receivables with its quote intact. Another series with the same office and number checks that
// the search uses the whole key.
TEST_F(ServicoNotaTeste, RetidosNasParcelasMostraAsParcelasDaNota)
{
    InserirNota(1, QStringLiteral("A'"), 7);
    // The first instalment inserted is due in May and the second in April, so the expected order,
    // 7-2 then 7-1, is the reverse of insertion. Only this one has taxes; the other shows what
    // empty taxes become.
    InserirContaReceber(1, QStringLiteral("7-1"), {{"SERIENS", "A'"}, {"NUMERONS", 7}, {"DATAVCTOCR", QDate(2024, 5, 10)},
                                                   {"VALORCR", "600.00"}, {"BASECSLL", "600.00"}, {"ALIQCSLL", "1.00"},
                                                   {"VALORCSLL", "6.00"}, {"VALORPIS", "3.90"}, {"VALORCOFINS", "18.00"}});
    InserirContaReceber(1, QStringLiteral("7-2"), {{"SERIENS", "A'"}, {"NUMERONS", 7}, {"DATAVCTOCR", QDate(2024, 4, 10)},
                                                   {"VALORCR", "400.00"}});
    // Same office and number, another series: not an instalment of this invoice.
    InserirContaReceber(1, QStringLiteral("9"), {{"SERIENS", "A"}, {"NUMERONS", 7}});
    TTarvoDMServicoNota* dm = Abrir(1, QStringLiteral("A'"), 7);

    QStringList documentos;
    QList<Decimal> csll, totais;
    QVariantList params;
    // The view exists only during this call, as it is freed once the window closes. Everything to
    // be checked is therefore copied into the locals outside.
    TTarvoDMServicoNota::OnMostrarProcessoModal = [&](TnDMPowerParam& p) {
        auto* v = dynamic_cast<TTarvoDPExibirParcelaNotaFiscal*>(&p);
        // Inside a lambda this returns from the lambda only; the lists then stay empty and the
        // comparisons after the call fail as well.
        ASSERT_NE(v, nullptr);
        params << p.Param(QStringLiteral("pCodigoEscrit")).Value() << p.Param(QStringLiteral("pSerieNS")).Value()
               << p.Param(QStringLiteral("pNumeroNS")).Value();
        TnClientDataSet* ds = v->nClientDataSet;
        for (ds->First(); !ds->Eof(); ds->Next()) {
            documentos << ds->FieldByName(QStringLiteral("NumeroDctoCr"))->AsString();
            csll << ds->FieldByName(QStringLiteral("ValorCsll"))->AsDecimal();
        }
        // 600.00 + 400.00 gives 1000. The COFINS total is 18, since the instalment without taxes
        // adds zero.
        totais << v->Totalizar(QStringLiteral("ValorParcela")) << v->Totalizar(QStringLiteral("ValorCofins"));
    };
    const int vivas = nInstanciasVivas().size();
    dm->VisualizarRetidosParcelas();

    EXPECT_EQ(params, (QVariantList{1, QStringLiteral("A'"), 7}));
    EXPECT_EQ(documentos, (QStringList{QStringLiteral("7-2"), QStringLiteral("7-1")}));
    // Instalment 7-2 has no CSLL and reads 0; 7-1 reads 6.
    EXPECT_EQ(csll, (QList<Decimal>{Decimal(0), Decimal(6)}));
    EXPECT_EQ(totais, (QList<Decimal>{Decimal(1000), Decimal(18)}));
    EXPECT_EQ(nInstanciasVivas().size(), vivas) << "a visão é liberada ao fechar";
}

// Runs the view directly, without an invoice module: the three parameters are set by hand and
// ExecutarProcesso fills the data set.
TEST_F(ServicoNotaTeste, VisaoDeParcelasOrdenaPorVencimentoEZeraImpostosVazios)
{
    // Inserted out of order; two instalments share a due date.
    InserirContaReceber(2, QStringLiteral("C"), {{"SERIENS", "S"}, {"NUMERONS", 3}, {"DATAVCTOCR", QDate(2024, 6, 1)}});
    InserirContaReceber(2, QStringLiteral("A"), {{"SERIENS", "S"}, {"NUMERONS", 3}, {"DATAVCTOCR", QDate(2024, 5, 1)}});
    InserirContaReceber(2, QStringLiteral("B"), {{"SERIENS", "S"}, {"NUMERONS", 3}, {"DATAVCTOCR", QDate(2024, 6, 1)}});
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPExibirParcelaNotaFiscal")));
    auto* v = dynamic_cast<TTarvoDPExibirParcelaNotaFiscal*>(g.get());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Caption, QStringLiteral("Visualizar Retidos nas Parcelas"));
    // The user cannot edit the parameters; the values come from code, as set just below.
    for (const char* p : {"pCodigoEscrit", "pSerieNS", "pNumeroNS"}) EXPECT_FALSE(v->Param(QString::fromLatin1(p)).Enabled);
    v->Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(2);
    v->Param(QStringLiteral("pSerieNS")).SetAsString(QStringLiteral("S"));
    v->Param(QStringLiteral("pNumeroNS")).SetAsInteger(3);
    ASSERT_TRUE(v->ExecutarProcesso());

    TnClientDataSet* ds = v->nClientDataSet;
    QStringList ordem;
    for (ds->First(); !ds->Eof(); ds->Next()) {
        ordem << ds->FieldByName(QStringLiteral("NumeroDctoCr"))->AsString();
        for (const char* c : {"BaseCsll", "AliquotaCsll", "ValorCsll", "BasePis", "AliquotaPis", "ValorPis",
                              "BaseCofins", "AliquotaCofins", "ValorCofins"}) {
            TnField* f = ds->FieldByName(QString::fromLatin1(c));
            // Tested apart from the value, so the column must really hold a zero and not merely
            // read as one.
            EXPECT_FALSE(f->IsNull()) << c;
            EXPECT_EQ(f->AsDecimal(), Decimal(0)) << c;
        }
    }
    // Instalments of one due date come in the order the database reads them
    // (PostgreSQL does not keep the order of insertion): only the first is fixed.
    ASSERT_EQ(ordem.size(), 3);
    EXPECT_EQ(ordem.first(), QStringLiteral("A"));
    // B and C share 01/06/2024, so they are sorted here before being compared; only A, due in May,
    // has a fixed place.
    QStringList mesmoVencimento = ordem.mid(1);
    mesmoVencimento.sort();
    EXPECT_EQ(mesmoVencimento, (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
    // None of the three rows names VALORCR, so the 300 rests on the amount the insertion helper
    // gives by default.
    EXPECT_EQ(v->Totalizar(QStringLiteral("ValorParcela")), Decimal(300));
    // A bar separates the group title from the column's own, so the tax columns can share a
    // heading; columns without a group have a plain title.
    EXPECT_EQ(v->TituloColuna(QStringLiteral("AliquotaPis")), QStringLiteral("PIS | Alíquota"));
    EXPECT_EQ(v->TituloColuna(QStringLiteral("DataVctoParcela")), QStringLiteral("Vencimento"));
}

// Changes only the observation of two invoices, one by hand and one as an import, and reads the
// row back from the table. User and time are the same for both; the origin differs.
TEST_F(ServicoNotaTeste, ObservacaoGravadaCarimbaUsuarioEOrigem)
{
    const QDateTime agora(QDate(2024, 6, 10), QTime(14, 30, 5));
    // A fixed clock lets the stored time be compared for equality. It is set before any save, and
    // the lambda holds its own copy of the time.
    SetRelogio([agora] { return agora; });
    nDMConexao().SetUsuario(7, QStringLiteral("MARIA"));
    InserirNota(1, QStringLiteral("A"), 1);
    InserirNota(1, QStringLiteral("A"), 2);

    // Typed by hand gives origin 2; imported gives 3.
    struct { int numero; bool importacao; int origem; } casos[] = {{1, false, 2}, {2, true, 3}};
    for (const auto& c : casos) {
        TTarvoDMServicoNota* dm = Abrir(1, QStringLiteral("A"), c.numero);
        dm->SetImportacao(c.importacao);
        dm->nClientDataSet->Edit();
        dm->Campo(QStringLiteral("OBSERVNOTA"))->SetAsString(QStringLiteral("Referente a março"));
        dm->Gravar();
        // The values follow the order of the question marks in the four queries: office, series,
        // number.
        const QVariantList w{1, QStringLiteral("A"), c.numero};
        EXPECT_EQ(Valor(QStringLiteral("select ORIGEMDADO from SERVICONOTA where CODIGOESCRIT = ? and SERIENS = ? and NUMERONS = ?"), w).toInt(), c.origem);
        EXPECT_EQ(Valor(QStringLiteral("select CODIGOUSUARIO from SERVICONOTA where CODIGOESCRIT = ? and SERIENS = ? and NUMERONS = ?"), w).toInt(), 7);
        EXPECT_EQ(Valor(QStringLiteral("select DATAHORALCTO from SERVICONOTA where CODIGOESCRIT = ? and SERIENS = ? and NUMERONS = ?"), w).toDateTime(), agora);
        EXPECT_EQ(Valor(QStringLiteral("select OBSERVNOTA from SERVICONOTA where CODIGOESCRIT = ? and SERIENS = ? and NUMERONS = ?"), w).toString(),
                  QStringLiteral("Referente a março"));
    }
}

// Configures the module as a form would, then checks the outcome: item grid, actions, fields and
// the two buttons with their shortcuts.
TEST_F(ServicoNotaTeste, FormularioSoEditaAObservacaoEOfereceF6ECtrlI)
{
    InserirNota(1, QStringLiteral("A"), 1);
    TTarvoDMServicoNota* dm = Abrir();
    TnFormRegistroTeste form;
    dm->nSetForm(&form);
    dm->AntesConfigurar(&form);
    dm->DepoisConfigurar(&form);
    dm->ConfigurarCampo(nullptr);

    EXPECT_EQ(form.Detalhes, QStringList{QStringLiteral("TTarvoDMServicoNotaItem|CodigoEscrit;SerieNS;NumeroNS")});
    // The default of true stands for an action the module did not set, so leaving one alone fails
    // the check just as enabling it would.
    EXPECT_FALSE(form.Acoes.value(nActFInserir, true));
    EXPECT_FALSE(form.Acoes.value(nActFExcluir, true));
    EXPECT_FALSE(form.Acoes.value(nActFGravar, true));
    EXPECT_TRUE(form.Paineis.contains(300));
    for (const auto& f : dm->nClientDataSet->Fields()) {
        EXPECT_FALSE(f->Required) << f->FieldName().toStdString();
        // Besides the observation, the three key fields also stay enabled. No field is required,
        // the disabled ones included.
        const bool editavel = QStringList{"CODIGOESCRIT", "SERIENS", "NUMERONS", "OBSERVNOTA"}.contains(f->FieldName());
        EXPECT_EQ(f->Enabled(), editavel) << f->FieldName().toStdString();
    }
    const auto* f6 = form.BotaoPorAtalho(QStringLiteral("F6"));
    ASSERT_NE(f6, nullptr);
    EXPECT_EQ(f6->caption, QStringLiteral("Visualizar Retidos nas Parcelas"));
    EXPECT_EQ(f6->imagem, 221);
    const auto* ctb = form.BotaoPorAtalho(QStringLiteral("Ctrl+I"));
    ASSERT_NE(ctb, nullptr);
    EXPECT_EQ(ctb->caption, QStringLiteral("Integração Contábil"));
    EXPECT_EQ(ctb->imagem, 122);
    // The button runs the same check as the operation.
    try {
        // Invoice 1 has no receivables at all, so the button must end in the same refusal as an
        // invoice with a single one.
        f6->handler();
        FAIL();
    } catch (const EnException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Nota fiscal não possui parcelamento."));
    }
    dm->nSetForm(nullptr);
}

// Each class adds its action only when its module is among those asked for. With nmTarvo there are
// four actions, and just one of them makes a menu entry.
TEST_F(ServicoNotaTeste, MenuSoNoModuloFinanceiroESemItemParaAsVisoes)
{
    const QStringList classes{QStringLiteral("TTarvoDMServicoNota"), QStringLiteral("TTarvoDCServicoNota"),
                              QStringLiteral("TTarvoDCServicoNotaSerie"), QStringLiteral("TTarvoDCServicoNotaFinanceiro")};
    // Builds a new list on each call, so the two module sets do not mix. Each module is freed at
    // the end of its turn, and the actions remain usable in the list.
    auto gerar = [&](const QSet<int>& modulos) {
        auto lista = std::make_unique<TnActionList>();
        for (const QString& c : classes) {
            TnDMGuard g(CriarDMNovo(c));
            auto* dm = dynamic_cast<TnDMClientDataSet*>(g.get());
            // EXPECT with an if, because ASSERT can only be used in a function that returns void
            // and this lambda returns the list.
            EXPECT_NE(dm, nullptr) << c.toStdString();
            if (dm) dm->GerarPrincAction(*lista, {}, modulos);
        }
        return lista;
    };
    EXPECT_EQ(gerar({nmRavla, nmDovra, nmBrelo})->Count(), 0);

    auto lista = gerar({nmTarvo});
    ASSERT_EQ(lista->Count(), 4);
    QStringList comItem;
    // The consults keep their actions but make no menu entry; only the registration does.
    for (const auto& a : lista->Actions())
        if (a->CriarMenu) comItem << a->Name;
    EXPECT_EQ(comItem, QStringList{QStringLiteral("actTTarvoDMServicoNota")});
    const TnAction* dm = lista->FindAction(QStringLiteral("actTTarvoDMServicoNota"));
    EXPECT_EQ(dm->Category, QStringLiteral("02 Movimentos\\02 Faturamento"));
    EXPECT_EQ(dm->Caption, QStringLiteral("Nota Fiscal"));
    EXPECT_EQ(dm->Index, 14);
    EXPECT_FALSE(dm->ControlaDireito());
    EXPECT_EQ(dm->VerificaSelecao, QStringLiteral("DataEmissaoNS_MAIORIGUAL;DataEmissaoNS_MENORIGUAL"));
    const TnAction* serie = lista->FindAction(QStringLiteral("actTTarvoDCServicoNotaSerie"));
    EXPECT_EQ(serie->Category, QStringLiteral("02 Movimentos\\02 Faturamento\\00 Consultas"));
    EXPECT_EQ(serie->Caption, QStringLiteral("Nota Serviço"));
    EXPECT_EQ(serie->Index, 15);
    for (const auto& a : lista->Actions()) EXPECT_FALSE(a->ControlaDireito()) << a->Name.toStdString();
}

// Three invoices of one office are read through views that group them differently, so each row
// count shows the grouping.
TEST_F(ServicoNotaTeste, VisoesListamAsNotas)
{
    InserirNota(1, QStringLiteral("B"), 1, {{"CODIGOCLIENTE", 20}});
    InserirNota(1, QStringLiteral("A"), 2, {{"CODIGOCLIENTE", 10}});
    InserirNota(1, QStringLiteral("A"), 1, {{"CODIGOCLIENTE", 10}});
    // One row per invoice gives 3; one per series, A and B, gives 2. The financial view also gives
    // 2, although its key names only the office, which is the same in all three invoices. The item
    // module opens empty because no item was inserted. Type 2 marks the consults, and 1 the
    // registration.
    const struct { const char* classe; int linhas; int tipo; QString chave; } casos[] = {
        {"TTarvoDCServicoNota", 3, 2, QStringLiteral("CODIGOESCRIT;SERIENS;NUMERONS")},
        {"TTarvoDCServicoNotaSerie", 2, 2, QStringLiteral("CODIGOESCRIT;SERIENS")},
        {"TTarvoDCServicoNotaFinanceiro", 2, 2, QStringLiteral("CODIGOESCRIT")},
        {"TTarvoDMServicoNotaItem", 0, 1, QStringLiteral("CODIGOESCRIT;SERIENS;NUMERONS;SEQSERVNOTAITEM")},
    };
    for (const auto& c : casos) {
        TnDMGuard g(CriarDMNovo(QString::fromLatin1(c.classe)));
        auto* dm = dynamic_cast<TnDMClientDataSet*>(g.get());
        ASSERT_NE(dm, nullptr) << c.classe;
        dm->Abrir();
        EXPECT_EQ(dm->nClientDataSet->RecordCount(), c.linhas) << c.classe;
        EXPECT_EQ(dm->PegarTipoObjeto(), c.tipo) << c.classe;
        EXPECT_EQ(dm->ChavePrimaria(), c.chave) << c.classe;
    }
}

// The preview module is looked up by name. The test goes through it being absent, then an invoice
// of office 0, and then a proper invoice opened twice, and ends by checking that the preview is
// freed.
TEST_F(ServicoNotaTeste, IntegracaoContabilDaNota)
{
    InserirNota(1, QStringLiteral("A"), 3, {{"CODIGOCLIENTE", 42}, {"VALORBRUTO", "1500.25"}});
    InserirNota(0, QStringLiteral("A"), 4);
    {
        // Without the transactions module the preview says why it cannot open.
        TTarvoDMServicoNota* dm = Abrir(1, QStringLiteral("A"), 3);
        try {
            dm->AbrirIntegracaoContabil();
            FAIL();
        } catch (const EnException& e) {
            // Only the class name is looked for, so the rest of the message can change freely.
            EXPECT_TRUE(e.Message().contains(QStringLiteral("TnDovraDMDOVRALCTOCTB"))) << e.Message().toStdString();
        }
    }
    // Declared after the block above, which needs the preview class to be absent. From here on the
    // calls go to a recorder that the test can read.
    TRegistroContabilizacaoTeste registro;
    TTarvoDMServicoNota* dm = Abrir(0, QStringLiteral("A"), 4);
    dm->AbrirIntegracaoContabil();
    // Office 0 is left out silently: no exception and no call recorded.
    EXPECT_TRUE(TContabilizacaoTeste::Chamadas().isEmpty()) << "escritório 0 não abre a pré-visualização";

    ASSERT_TRUE(dm->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;SERIENS;NUMERONS"), {1, QStringLiteral("A"), 3}));
    dm->AbrirIntegracaoContabil();
    // The second opening must load the preview again, which is why two calls are expected even
    // though the module is kept.
    dm->AbrirIntegracaoContabil();
    ASSERT_EQ(TContabilizacaoTeste::Chamadas().size(), 2);
    const auto& c = TContabilizacaoTeste::Chamadas().last();
    EXPECT_EQ(c.tipo, QStringLiteral("carregar"));
    EXPECT_EQ(c.kind, int(gcFaturamento));
    EXPECT_EQ(c.params.value("pCodigoEscrit").toInt(), 1);
    EXPECT_EQ(c.params.value("pSerieNS").toString(), QStringLiteral("A"));
    EXPECT_EQ(c.params.value("pNumeroNS").toInt(), 3);
    EXPECT_EQ(c.params.value("pCodigoCliente").toInt(), 42);
    // The issue date was not given to InserirNota above; it is the helper's default, the same
    // 05/03/2024 expected in the due-date test.
    EXPECT_EQ(c.params.value("pDataEmissao").toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(Decimal::fromVariant(c.params.value("pValor")), Decimal::fromString(QStringLiteral("1500.25")));
    // One preview module per invoice module, freed with it.
    EXPECT_NE(dm->DMIntegracaoCtb(), nullptr);
    m_guarda.reset();
    // Looked up by class and instance name, since a pointer kept from before could not tell
    // whether the preview is gone.
    EXPECT_EQ(PegarDM(QStringLiteral("TnDovraDMDOVRALCTOCTB"), QStringLiteral("ServicoNota")), nullptr);
}

} // namespace

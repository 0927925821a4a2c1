// The payables header: its checks in order, the duplicate-document question,
// the defaults of an "A Vista" payable, the account of the instalments
// following the header's, and deletion with the instalments.
#include "ApoioTesteContaPagarCabecalho.h"
#include "pagar/nDovraDMDOVRACONTAPAGARBAIXA_U.h"

namespace {

// Some cases break two rules at once, and the message shows which check runs first. Zero
// instalments with a zero value reports the instalments; a zero value with account 1 reports the
// value; account 1 alone reports the account type.
TEST_F(TesteCabecalhoContaPagar, ChecagensNaOrdem)
{
    const struct { QVariantMap valores; QString mensagem; } casos[] = {
        {{{"PARCELASCAB", 0}, {"VALORPAGCAB", QVariant::fromValue(D("0.00"))}}, TDovraMensagens::NumeroDeParcelasMaiorQueZero()},
        {{{"TIPOVENCTOCAB", 1}, {"DIASVENCTOCAB", 0}}, TDovraMensagens::PrazoEntreParcelasMaiorQueZero()},
        {{{"VALORPAGCAB", QVariant::fromValue(D("0.00"))}, {"CODIGOCONTA", 1}}, TDovraMensagens::ZeroNegativoTitulo()},
        {{{"CODIGOCONTA", 1}}, TDovraMensagens::TipoContaSintetica()},
        {{{"DATAVENCTOPAGCAB", QDate(2025, 2, 28)}},
         QStringLiteral("O Data do Primeiro Vencimento das Parcelas não Pode ser Anterior a Data de Emissão")},
    };
    for (const auto& c : casos) {
        Novo();
        // The map is walked in key order, not in the order written above, so DIASVENCTOCAB is set
        // before TIPOVENCTOCAB.
        for (auto it = c.valores.begin(); it != c.valores.end(); ++it) m_dm->Campo(it.key())->SetValue(it.value());
        EXPECT_EQ(MensagemDe([&] { m_dm->nClientDataSet->Post(); }), c.mensagem) << c.mensagem.toStdString();
        // The refused post leaves the record pending; cancelling it lets the next case start from
        // a new header.
        m_dm->Cancelar();
    }
    // The one header left is the one that was there before the loop, so none of the refused ones
    // reached the table.
    EXPECT_EQ(Contar("DOVRACONTAPAGARCAB"), 1);
}

TEST_F(TesteCabecalhoContaPagar, DocumentoEmDuplicidade)
{
    // The scripted dialogs give the queued answers by button index, here 1 for "Não" and 0 for
    // "Sim", and keep a list of the questions asked.
    TnDialogosScriptScope dlg;
    // Only the series filled, the same supplier and series: asked; "Não" stores nothing.
    Novo(7);
    m_dm->Campo("SERIENF")->SetAsString("1");
    dlg->Responder(1);
    EXPECT_THROW(m_dm->nClientDataSet->Post(), EAbort);
    EXPECT_EQ(dlg->Perguntas, QStringList{QStringLiteral("Documento em duplicidade, deseja continuar?")});
    m_dm->Cancelar();
    EXPECT_EQ(Contar("DOVRACONTAPAGARCAB"), 1);
    // Another series, another supplier, or nothing filled: never asked.
    for (const auto& [fornecedor, serie] : {std::pair{7, "2"}, std::pair{8, "1"}, std::pair{7, ""}}) {
        Novo(fornecedor);
        m_dm->Campo("SERIENF")->SetAsString(QString::fromLatin1(serie));
        // The check is called directly, without posting, so no answer has to be queued. Each pair
        // differs from the stored document in one respect: the series, the supplier, or a series
        // left empty.
        EXPECT_FALSE(m_dm->DocumentoDuplicado()) << fornecedor << " " << serie;
        m_dm->Cancelar();
    }
    // "Sim" stores it.
    Novo(7);
    m_dm->Campo("SERIENF")->SetAsString("1");
    dlg->Responder(0);
    m_dm->nClientDataSet->Post();
    m_dm->Gravar();
    EXPECT_EQ(Contar("DOVRACONTAPAGARCAB"), 2);
    // The list of questions runs through the whole test: one for "Não" and one for "Sim", with
    // none added by the loop.
    EXPECT_EQ(dlg->Perguntas.size(), 2);
}

// Choosing type 2 reduces the payable to one instalment and fills its due date from the issue
// date, or from the entry date when there is no issue date. With 1 March and 5 March the result is
// 1 March; with no issue date it is 5 March.
TEST_F(TesteCabecalhoContaPagar, AVistaUmaParcelaNaEmissaoOuNaEntrada)
{
    const struct { QVariant emissao, entrada; QDate esperado; } casos[] = {
        {QDate(2025, 3, 1), QDate(2025, 3, 5), QDate(2025, 3, 1)},
        {QVariant(), QDate(2025, 3, 5), QDate(2025, 3, 5)},
    };
    for (const auto& c : casos) {
        Novo();
        m_dm->Campo("PARCELASCAB")->SetAsInteger(4);
        // Cleared first, so that the date checked below can only come from the change of type.
        m_dm->Campo("DATAVENCTOPAGCAB")->SetValue(QVariant());
        m_dm->Campo("DATALANCAMENTOPAGCAB")->SetValue(c.emissao);
        m_dm->Campo("DATAENTRADAPAGCAB")->SetValue(c.entrada);
        // Set last, because this change is what applies the defaults; the four instalments and
        // both dates must already be in place.
        m_dm->Campo("TIPOVENCTOCAB")->SetAsInteger(2);
        EXPECT_EQ(m_dm->Campo("PARCELASCAB")->AsInteger(), 1);
        EXPECT_EQ(m_dm->Campo("DATAVENCTOPAGCAB")->AsDate(), c.esperado);
        // The number of instalments is locked as well as reset, so the user cannot raise it again
        // while the type is 2.
        EXPECT_FALSE(m_dm->Campo("PARCELASCAB")->Enabled());
        m_dm->Cancelar();
    }
}

TEST_F(TesteCabecalhoContaPagar, ContaDoCabecalhoReescreveAsParcelas)
{
    ASSERT_TRUE(Ir(1));
    // Works out which fields are open for the current record. It is called again after the
    // settlement is inserted, because that row is written directly to the table and not through
    // this module.
    m_dm->ConfigurarCampo(nullptr);
    EXPECT_TRUE(m_dm->Campo("CODIGOCONTA")->Enabled());
    // A stored header with instalments keeps its instalment fields closed.
    EXPECT_FALSE(m_dm->Campo("VALORPAGCAB")->Enabled());
    m_dm->nClientDataSet->Edit();
    m_dm->Campo("CODIGOCONTA")->SetAsInteger(21);
    m_dm->nClientDataSet->Post();
    m_dm->Gravar();
    // Both stored instalments of the payable follow the header from account 20 to 21, although
    // only the header was edited.
    EXPECT_EQ(Contar("DOVRACONTAPAGAR", "CODIGOCONTA = 21"), 2);
    // With a settlement the account is closed.
    Inserir("DOVRACONTAPAGARBAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 1}, {"CODIGOPAGAR", 1}, {"CODIGOPAGBAIXA", 1},
                                     {"DATALANCAMENTOBAIXA", QDate(2025, 3, 1)}, {"VALORBAIXA", "10.00"}});
    m_dm->ConfigurarCampo(nullptr);
    EXPECT_FALSE(m_dm->Campo("CODIGOCONTA")->Enabled());
}

TEST_F(TesteCabecalhoContaPagar, ContaDigitadaComoTextoOuInscricao)
{
    // A supplier's account, reachable by its registration or its description.
    Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 600}, {"NOME", "Gama"}, {"INSCFEDERAL", "111.222.333-44"}});
    Inserir("DOVRACONTA", {{"CODIGOCONTA", 30}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "2.1.07"},
                           {"DESCRCONTA", "Fornecedor Gama"}, {"NATURSALDO", 1}, {"CODIGOPESSOACONTA", 600}});
    Novo();
    // The texts are tried as several kinds of key. "11122233344" is all digits like "21", yet it
    // finds account 30 by the registration without its punctuation, while "21" is taken as the
    // code itself.
    const struct { const char* texto; QVariant esperado; } casos[] = {
        {"", QVariant()},
        {"0", QVariant()},
        {"00", QVariant()},          // a number reading as zero
        {"21", 21},                  // a code as typed
        {"111.222.333-44", 30},      // the supplier's registration
        {"11122233344", 30},
        {"gama", 30},                // part of the description
        {"2.1.07", 30},              // the classification
    };
    for (const auto& c : casos) {
        // Starts each case from 20, which no case expects, so a text that changed nothing would
        // fail.
        m_dm->Campo("CODIGOCONTA")->SetAsInteger(20);
        m_dm->nClientDataSetCODIGOCONTASetText(QString::fromUtf8(c.texto));
        const TnField* conta = m_dm->Campo("CODIGOCONTA");
        if (c.esperado.isNull())
            EXPECT_TRUE(conta->IsNull()) << c.texto;
        else
            EXPECT_EQ(conta->AsInteger(), c.esperado.toInt()) << c.texto;
    }
    // Nothing matches: the account's own error, the field unchanged.
    m_dm->Campo("CODIGOCONTA")->SetAsInteger(20);
    try {
        m_dm->nClientDataSetCODIGOCONTASetText(QStringLiteral("inexistente"));
        ADD_FAILURE() << "no error for an unknown account";
    } catch (const EnField& e) {
        EXPECT_EQ(e.FieldName().toUpper(), "CODIGOCONTA");
        EXPECT_EQ(e.Message(), TDovraMensagens::ContaNaoLocalizada());
    }
    // A failed search must not clear or replace the account that was there before.
    EXPECT_EQ(m_dm->Campo("CODIGOCONTA")->AsInteger(), 20);
    // Several matches: the user picks one; no choice is the same error.
    TnDialogosScriptScope dlg;
    // Answers the list of matches by position: index 1 is the second account found, 21. The -1
    // used further down stands for closing the list without a choice.
    dlg->Responder(1);
    m_dm->nClientDataSetCODIGOCONTASetText(QStringLiteral("conta 2"));
    EXPECT_EQ(m_dm->Campo("CODIGOCONTA")->AsInteger(), 21);
    dlg->Responder(-1);
    EXPECT_THROW(m_dm->nClientDataSetCODIGOCONTASetText(QStringLiteral("conta 2")), EnField);
}

// Covers two things: the order in which the query module returns the headers, and the menu action
// that each of the two classes builds for each program module.
TEST_F(TesteCabecalhoContaPagar, ConsultaMaisNovaPrimeiroEMenus)
{
    for (const auto& [escrit, cab] : {std::pair{1, 3}, std::pair{2, 1}})
        Inserir("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", escrit}, {"CODIGOPAGARCAB", cab}, {"CODIGOPESSOAFIN", 7},
                                       {"DATALANCAMENTOPAGCAB", QDate(2025, 1, 10)}, {"CODIGOCONTA", 20},
                                       {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 1}, {"DATAVENCTOPAGCAB", QDate(2025, 2, 10)},
                                       {"VALORPAGCAB", "10.00"}, {"SITUACAOPAG", 3}});
    TnDMGuard g(CriarDMNovo(QStringLiteral("TnDovraDCDOVRAContaPagarCab")));
    auto* dc = dynamic_cast<TnDMClientDataSet*>(g.get());
    ASSERT_NE(dc, nullptr);
    dc->Abrir();
    QList<std::pair<int, int>> ordem;
    for (dc->nClientDataSet->First(); !dc->nClientDataSet->Eof(); dc->nClientDataSet->Next())
        ordem.append({dc->Campo("CODIGOESCRIT")->AsInteger(), dc->Campo("CODIGOPAGARCAB")->AsInteger()});
    // Offices come in descending order and, inside an office, codes do too: 2/1, then 1/3, then
    // 1/1, which was there before the two inserts.
    EXPECT_EQ(ordem, (QList<std::pair<int, int>>{{2, 1}, {1, 3}, {1, 1}}));
    dc->nClientDataSet->First();
    EXPECT_EQ(dc->Campo("SITUACAOPAG")->DisplayText(), QStringLiteral("Total"));
    EXPECT_EQ(dc->Campo("VALORPAGCAB")->Caption(), QStringLiteral("Valor Total"));

    // The same class changes its entry with the module: in 7 the data module goes under another
    // category, with index 35 and a separator, and in 5 it has no menu. The query class keeps the
    // same values in all three modules and never creates a menu.
    struct { const char* classe; int modulo; const char* categoria; int indice; int imagem; bool menu, separador; } casos[] = {
        {"TnDovraDMDOVRAContaPagarCab", 51, "02 Movimentos", 40, 185, true, false},
        {"TnDovraDMDOVRAContaPagarCab", 5, "", 40, 185, false, false},
        {"TnDovraDMDOVRAContaPagarCab", 7, "02 Movimentos\\03 Financeiro", 35, 185, true, true},
        {"TnDovraDCDOVRAContaPagarCab", 51, "01 Cadastros", 10, -1, false, false},
        {"TnDovraDCDOVRAContaPagarCab", 5, "01 Cadastros", 10, -1, false, false},
        {"TnDovraDCDOVRAContaPagarCab", 7, "01 Cadastros", 10, -1, false, false},
    };
    for (const auto& c : casos) {
        // A new instance for each case, so that nothing set for one module number carries over to
        // the next.
        TnDMGuard gm(CriarDMNovo(QString::fromLatin1(c.classe)));
        auto* dm = dynamic_cast<TnDMClientDataSet*>(gm.get());
        ASSERT_NE(dm, nullptr) << c.classe;
        TnActionList lista;
        dm->GerarPrincAction(lista, {}, {c.modulo});
        ASSERT_EQ(lista.Count(), 1) << c.classe << " " << c.modulo;
        const TnAction* act = lista.Actions().front().get();
        EXPECT_EQ(act->Name, QStringLiteral("act") + QString::fromLatin1(c.classe));
        EXPECT_EQ(act->Caption, QStringLiteral("Contas a Pagar"));
        EXPECT_EQ(act->Category, QString::fromLatin1(c.categoria)) << c.classe << " " << c.modulo;
        EXPECT_EQ(act->Index, c.indice) << c.classe << " " << c.modulo;
        EXPECT_EQ(act->ImageIndex, c.imagem) << c.classe << " " << c.modulo;
        EXPECT_EQ(act->CriarMenu, c.menu) << c.classe << " " << c.modulo;
        EXPECT_EQ(act->Separador, c.separador) << c.classe << " " << c.modulo;
        // An action that creates no menu must not be under access control either.
        if (!c.menu) {
            EXPECT_FALSE(act->ControlaDireito()) << c.classe << " " << c.modulo;
        }
    }
    // Not a module of payables: no entry.
    TnDMGuard gc(CriarDMNovo(QStringLiteral("TnDovraDMDOVRAContaPagarCab")));
    TnActionList nenhuma;
    // For a module number it does not belong to, the class adds nothing to the list, rather than
    // adding a hidden or disabled action.
    dynamic_cast<TnDMClientDataSet*>(gc.get())->GerarPrincAction(nenhuma, {}, {52});
    EXPECT_EQ(nenhuma.Count(), 0);
}

// What must be selected before the screen opens depends on both product and module. Products 0 and
// 1 ask for the office and the period except in module 5, where they ask for nothing; product 2
// asks for the office alone in every module tried.
TEST_F(TesteCabecalhoContaPagar, ListaDeSelecaoPorEdicaoEModulo)
{
    // Names the office and both ends of the issue-date period, separated by semicolons.
    const QString periodo = QStringLiteral("CodigoEscrit;DataLancamentoPagCab_MAIORIGUAL;DataLancamentoPagCab_MENORIGUAL");
    const struct { int produto; int modulo; QString selecao; } casos[] = {
        {0, 51, periodo}, {0, 7, periodo}, {0, 5, QString()},
        {1, 51, periodo}, {1, 5, QString()},
        {2, 51, QStringLiteral("CODIGOESCRIT")}, {2, 7, QStringLiteral("CODIGOESCRIT")}, {2, 5, QStringLiteral("CODIGOESCRIT")},
    };
    for (const auto& c : casos) {
        // The product is a setting shared by the whole program, so it is set before the module is
        // created and put back to -1 after the loop; otherwise later tests would run under the
        // last product tried.
        SetProduto(c.produto);
        TnDMGuard g(CriarDMNovo(QStringLiteral("TnDovraDMDOVRAContaPagarCab")));
        auto* dm = dynamic_cast<TnDMClientDataSet*>(g.get());
        ASSERT_NE(dm, nullptr);
        TnActionList lista;
        dm->GerarPrincAction(lista, {}, {c.modulo});
        ASSERT_EQ(lista.Count(), 1) << c.produto << " " << c.modulo;
        EXPECT_EQ(lista.Actions().front()->VerificaSelecao, c.selecao) << c.produto << " " << c.modulo;
    }
    SetProduto(-1);
}

TEST_F(TesteCabecalhoContaPagar, PreviaContabilMostraOsLancamentosDaConta)
{
    // Posting 1 belongs to payable 1, posting 2 to payable 3 of the office.
    for (const auto& [chave, cab] : {std::pair{1, 1}, std::pair{2, 3}}) {
        // Both postings share office, date and value, so only the link to the header can separate
        // them.
        Inserir("DOVRALCTOCTB", {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", chave}, {"DATALCTOCTB", QDate(2025, 1, 10)},
                                 {"VALORLCTOCTB", "100.00"}});
        Inserir("DOVRACONTAPAGARCABCTB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", cab}, {"DOVRACHAVELCTOCTB", chave}});
    }
    ASSERT_TRUE(Ir(1));
    m_dm->AbrirIntegracaoContabil();
    TnDMContabilizacaoDovra* ctb = m_dm->IntegracaoCtb();
    ASSERT_NE(ctb, nullptr);
    QList<int> chaves;
    for (ctb->nClientDataSet->First(); !ctb->nClientDataSet->Eof(); ctb->nClientDataSet->Next())
        chaves << ctb->Campo("DOVRACHAVELCTOCTB")->AsInteger();
    // Posting 2 would appear here too if the preview were limited by office or date and not by the
    // payable.
    EXPECT_EQ(chaves, QList<int>{1});
    // The current header hands its code and supplier to the preview as parameters, so the record
    // has to be located before the preview is opened.
    EXPECT_EQ(ctb->Param("pCodigoCabecalho").GetAsInteger(), 1);
    EXPECT_EQ(ctb->Param("pCodigoPessoaFin").GetAsInteger(), 7);
    EXPECT_EQ(ctb->npqPowerParam.FindParam("pCodigoCabecalho")->Caption, QStringLiteral("Chave Conta a Pagar"));
}

TEST_F(TesteCabecalhoContaPagar, ExcluirLevaAsParcelasSalvoComBaixa)
{
    // A settlement on one instalment is enough to block the deletion of the whole payable, the
    // other instalment included.
    Inserir("DOVRACONTAPAGARBAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 1}, {"CODIGOPAGAR", 1}, {"CODIGOPAGBAIXA", 1},
                                     {"DATALANCAMENTOBAIXA", QDate(2025, 3, 1)}, {"VALORBAIXA", "10.00"}});
    ASSERT_TRUE(Ir(1));
    EXPECT_EQ(MensagemDe([&] { m_dm->Excluir(); }), TnListaTitulos::MsgTituloBaixado());
    // Drops whatever the refused deletion left pending before the tables are counted and changed.
    m_dm->Cancelar();
    EXPECT_EQ(Contar("DOVRACONTAPAGAR"), 2);
    ExecutarSQLDireto("delete from DOVRACONTAPAGARBAIXA");
    // Located again because the settlement was removed by direct SQL, outside the module.
    ASSERT_TRUE(Ir(1));
    m_dm->Excluir();
    // Nothing was saved separately here: Excluir writes the deletion itself, unlike Post, which
    // needs Gravar after it.
    EXPECT_EQ(Contar("DOVRACONTAPAGARCAB"), 0);
    EXPECT_EQ(Contar("DOVRACONTAPAGAR"), 0);
}

// Splitting 100.00 in three gives 33.33 twice, and the last instalment takes the remaining cent,
// 33.34, so the sum stays exact. Due dates keep the day of the first one where the month allows:
// 31 March, 30 April, then 31 May again, not 30 May.
TEST_F(TesteNovaContaPagar, CabecalhoEParcelasNumaGravacao)
{
    Novo();
    m_dm->Campo("PARCELASCAB")->SetAsInteger(3);
    m_dm->Campo("VALORPAGCAB")->SetAsDecimal(D("100.00"));
    m_dm->Campo("DATAVENCTOPAGCAB")->SetValue(QDate(2025, 3, 31));
    m_dm->nClientDataSet->Post();
    EXPECT_EQ(Contar("DOVRACONTAPAGAR", "CODIGOPAGARCAB = 2"), 0);   // stored with the header, not before
    m_dm->Gravar();
    // Each text holds the due day and month, the value, the open balance and the status. The new
    // header has code 2, since the stored one has code 1.
    EXPECT_EQ(Parcelas(2), (QStringList{"31/03 33.33 33.33 1", "30/04 33.33 33.33 1", "31/05 33.34 33.34 1"}));
    EXPECT_EQ(Valor("select PARCELASCAB from DOVRACONTAPAGARCAB where CODIGOPAGARCAB = 2").toInt(), 3);
    EXPECT_EQ(Decimal::fromVariant(Valor("select VALORPAGCAB from DOVRACONTAPAGARCAB where CODIGOPAGARCAB = 2"), 2).toString(2),
              "100.00");
}

TEST_F(TesteNovaContaPagar, ContabilizacaoNaInclusaoSoAvisa)
{
    // The accounting of payables has no rules yet: a new payable is stored
    // with no posting and one warning, shown once the save committed; a
    // later change leaves none.
    TnDialogosScriptScope dlg;
    Novo();
    m_dm->nClientDataSet->Post();
    m_dm->Gravar();
    // Checked with ASSERT because the next line reads the first message, which must exist.
    ASSERT_EQ(dlg->Mensagens.size(), 1);
    EXPECT_TRUE(dlg->Mensagens.first().startsWith(QStringLiteral("Contabilização da conta a pagar 2 não gerada: ")))
        << dlg->Mensagens.first().toStdString();
    EXPECT_EQ(Contar("DOVRACONTAPAGARCAB", "CODIGOPAGARCAB = 2"), 1);
    EXPECT_EQ(Contar("DOVRACONTAPAGAR", "CODIGOPAGARCAB = 2"), 1);
    // No half-made accounting may remain: neither a posting nor the row that links one to a
    // payable.
    EXPECT_EQ(Contar("DOVRALCTOCTB", "1 = 1"), 0);
    EXPECT_EQ(Contar("DOVRACONTAPAGARCABCTB", "1 = 1"), 0);
    // The warning shown in the dialog is also kept in the module's own message list, marked as a
    // warning and not as an error.
    ASSERT_EQ(m_dm->Mensagens().Itens().size(), 1);
    const TnMensagem& aviso = m_dm->Mensagens().Itens().first();
    EXPECT_EQ(aviso.Tipo, ntMsgAviso);
    EXPECT_TRUE(aviso.Texto.startsWith(QStringLiteral("Contabilização da conta a pagar 2 não gerada: "))) << aviso.Texto.toStdString();

    ASSERT_TRUE(Ir(2));
    m_dm->nClientDataSet->Edit();
    m_dm->Campo("HISTORICOCAIXACAB")->SetAsString(QStringLiteral("alterada"));
    m_dm->nClientDataSet->Post();
    m_dm->Gravar();
    // The module's list holds only what the latest save produced, so it is empty now. The dialog
    // log keeps growing through the test, so its size staying at 1 shows that the change gave no
    // second warning.
    EXPECT_TRUE(m_dm->Mensagens().Itens().isEmpty());
    EXPECT_EQ(dlg->Mensagens.size(), 1);
}

TEST_F(TesteNovaContaPagar, CancelarNoDialogoNaoGravaNadaEMantemEmEdicao)
{
    TnDialogosScriptScope dlg;
    // Takes the place of the instalment dialog, which opens while the header is being posted. It
    // moves the third due date to 2 April, before the second one, and closes, so the date check
    // runs as it would for a user.
    TnDovraDMDOVRAContaPagarCab::DialogoSemTela = [](TnDovraDPDetalhamentoTitulo& dp) {
        dp.CdsParcela->SetRecNo(3);
        dp.CdsParcela->Edit();
        dp.CdsParcela->FieldByName("DTVENCTO")->SetValue(QDate(2025, 4, 2));
        dp.CdsParcela->Post();
        dp.Fechar();
    };
    Novo();
    m_dm->Campo("PARCELASCAB")->SetAsInteger(3);
    dlg->Responder(1);   // "Cancelar"
    EXPECT_THROW(m_dm->nClientDataSet->Post(), EAbort);
    // The header stays in insert mode after the abort, so the user can correct the instalments
    // without typing it again.
    EXPECT_EQ(m_dm->nClientDataSet->State(), TnDataSetState::Insert);
    EXPECT_EQ(dlg->Perguntas, QStringList{QStringLiteral("A data de vencimento da parcela 3 não pode ser menor que a anterior informada!")});
    m_dm->Cancelar();
    // Saving after the cancel must find nothing pending, so the counts below are still those of
    // the stored payable and its two instalments.
    m_dm->Gravar();
    EXPECT_EQ(Contar("DOVRACONTAPAGARCAB"), 1);
    EXPECT_EQ(Contar("DOVRACONTAPAGAR"), 2);
}

// An "A Vista" payable is paid as part of its own save: the account is asked for, the instalment
// is settled and a transaction is created.
TEST_F(TesteNovaContaPagar, AVistaPagaNaContaEscolhida)
{
    Inserir("DOVRACONTA", {{"CODIGOCONTA", 3}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "3"}, {"DESCRCONTA", "Caixa"}, {"NATURSALDO", 1},
                           {"MODALIDADECONTA", 1}});
    QVariantMap cfg{{"CODIGOESCRIT", 1}, {"DATAINICIOUTILDOVRA", QDate(2024, 1, 1)}, {"CONTABILIZA", "0"}};
    // Gives every account and history code of the configuration the same value, 21; the test needs
    // the fields filled, not distinct.
    for (const char* c : {"CONTAMULTADEB", "CODIGOHISTMULTADEB", "CONTAJUROSDEB", "CODIGOHISTJURODEB", "CONTADESCONTODEB",
                          "CODIGOHISTDESCONTODEB", "CONTATARIFADEB", "CODIGOHISTTARIFADEB", "CODIGOHISTDEB", "CODIGOHISTCONTDEB"})
        cfg.insert(QString::fromLatin1(c), 21);
    Inserir("DOVRACFGFINANCEIRO", cfg);
    TnDialogosScriptScope dlg;
    // The answer to the account question has to be queued before the save, since the question
    // comes up while the save is running.
    dlg->ResponderTexto("3");
    Novo();
    m_dm->Campo("TIPOVENCTOCAB")->SetAsInteger(2);
    m_dm->nClientDataSet->Post();
    m_dm->Gravar();
    EXPECT_EQ(dlg->Perguntas, QStringList{QStringLiteral("Selecione a conta para realizar a transação...")});
    // Paid in full: the value stays at 30.00, the balance falls to 0.00 and the status is 3. The
    // header gets the same status.
    EXPECT_EQ(Parcelas(2), QStringList{"01/04 30.00 0.00 3"});
    EXPECT_EQ(Valor("select SITUACAOPAG from DOVRACONTAPAGARCAB where CODIGOPAGARCAB = 2").toInt(), 3);
    EXPECT_EQ(Contar("DOVRAACERTO", "FINALIDADEACERTO = 2"), 1);
    // only the accounting warning of the new payable: the payment went through
    ASSERT_EQ(dlg->Mensagens.size(), 1) << dlg->Mensagens.join('\n').toStdString();
    EXPECT_TRUE(dlg->Mensagens.first().startsWith(QStringLiteral("Contabilização da conta a pagar 2 não gerada: ")));
}

TEST_F(TesteNovaContaPagar, AVistaSemContaFicaEmAberto)
{
    TnDialogosScriptScope dlg;
    // The false answers the account question as dismissed, with no text given.
    dlg->ResponderTexto(QString(), false);
    Novo();
    m_dm->Campo("TIPOVENCTOCAB")->SetAsInteger(2);
    m_dm->nClientDataSet->Post();
    m_dm->Gravar();
    // the accounting warning of the save first, then the payment's
    ASSERT_EQ(dlg->Mensagens.size(), 2) << dlg->Mensagens.join('\n').toStdString();
    EXPECT_TRUE(dlg->Mensagens[0].startsWith(QStringLiteral("Contabilização da conta a pagar 2 não gerada: ")));
    EXPECT_EQ(dlg->Mensagens[1],
              QStringLiteral("Parâmetro \"Conta\" requerido. Sem esta informação o respectivo pagamento não será efetivado."));
    // Giving up on the payment does not undo the payable: the instalment is stored with its full
    // balance of 30.00 and status 1, and no transaction exists.
    EXPECT_EQ(Parcelas(2), QStringList{"01/04 30.00 30.00 1"});
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
}

TEST_F(TesteCabecalhoContaPagar, FormularioBotoesDetalhesEReplicacao)
{
    // The replication button is offered in product 0 and not in product 1; the other two buttons
    // are common to both.
    const struct { int produto; QStringList botoes; } casos[] = {
        {0, {"Integração Contábil", "Gerar Parcelamento", "Replicar conta a pagar"}},
        {1, {"Integração Contábil", "Gerar Parcelamento"}},
    };
    for (const auto& c : casos) {
        SetProduto(c.produto);
        // Stands in for the real form and only records the buttons and detail tabs requested, so
        // no widget is needed. Each detail is noted as its class and the fields that link it to
        // the header.
        TnFormRegistroTeste form;
        m_dm->DepoisConfigurar(&form);
        QStringList botoes;
        for (const auto& b : form.Botoes) botoes << b.caption;
        EXPECT_EQ(botoes, c.botoes) << c.produto;
        EXPECT_EQ(form.Detalhes, (QStringList{"TnDovraDMDOVRACONTAPAGAR|CODIGOESCRIT;CODIGOPAGARCAB",
                                              "TnDovraDMDOVRACONTAPAGARBAIXA|CODIGOESCRIT;CODIGOPAGARCAB"}));
    }
    SetProduto(-1);
    // Two instalments: not replicated; one: replicated with the payable's data.
    ASSERT_TRUE(Ir(1));
    EXPECT_FALSE(m_dm->PodeReplicar());
    ExecutarSQLDireto("delete from DOVRACONTAPAGAR where CODIGOPAGAR = 2");
    EXPECT_TRUE(m_dm->PodeReplicar());
    // With a single instalment, replication is still refused while the header is being edited,
    // because it works from the stored payable.
    m_dm->nClientDataSet->Edit();
    EXPECT_FALSE(m_dm->PodeReplicar());
    m_dm->Cancelar();
    // Goes back to the stored record after the cancel, so that replication starts from browse
    // mode.
    ASSERT_TRUE(Ir(1));
    TnDMGuard guarda(m_dm->PrepararReplicacao());
    auto* dp = dynamic_cast<TnDMPowerParam*>(guarda.get());
    ASSERT_NE(dp, nullptr);
    EXPECT_EQ(dp->Param("pCodigoPagarCab").GetAsInteger(), 1);
    EXPECT_EQ(dp->Param("pCODIGOPAGAR").GetAsInteger(), 1);
    EXPECT_EQ(dp->Param("pDataEmissaoContaPagar").GetAsDate(), QDate(2025, 1, 10));
    EXPECT_EQ(dp->Param("pDataVencimentoContaPagar").GetAsDate(), QDate(2025, 2, 10));
    // The replication period starts at the issue date, 10 January, and not at the due date, 10
    // February.
    EXPECT_EQ(dp->Param("pPeriodoInicial").GetAsDate(), QDate(2025, 1, 10));
}

// The instalment the payments tab pays: the one wanted while it is open,
// else the open one due first; none when every instalment is settled.
TEST_F(TesteCabecalhoContaPagar, ParcelaAPagarDaAbaDePagamentos)
{
    // Leaves the second instalment partly paid, with 20.00 still to pay and status 2, which must
    // still count as open.
    ExecutarSQLDireto("update DOVRACONTAPAGAR set SALDOPAG = 20.00, SITUACAOPAG = 2 where CODIGOPAGAR = 2");
    // The key returned is office, header and instalment, each followed by '|'. With no preference
    // (0), or with 9, which does not exist, the earliest due is chosen; 2 is honoured because it
    // still has a balance.
    const struct {
        int preferida;
        const char* esperada;
    } casos[] = {{0, "1|1|1|"}, {2, "1|1|2|"}, {9, "1|1|1|"}};
    for (const auto& c : casos)
        EXPECT_EQ(TnDovraDMDOVRACONTAPAGARBAIXA::ParcelaAPagar(1, 1, c.preferida), c.esperada) << c.preferida;
    ExecutarSQLDireto("update DOVRACONTAPAGAR set SALDOPAG = 0, SITUACAOPAG = 3 where CODIGOPAGAR = 1");
    // Asking for instalment 1 once it is settled falls back to 2 instead of returning nothing.
    EXPECT_EQ(TnDovraDMDOVRACONTAPAGARBAIXA::ParcelaAPagar(1, 1, 1), "1|1|2|");
    // Without a condition, this settles every instalment in the table, so no open one is left to
    // fall back to and the key is empty.
    ExecutarSQLDireto("update DOVRACONTAPAGAR set SALDOPAG = 0, SITUACAOPAG = 3");
    EXPECT_EQ(TnDovraDMDOVRACONTAPAGARBAIXA::ParcelaAPagar(1, 1, 2), "");
}

} // namespace

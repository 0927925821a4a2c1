// Configuration of the bank reconciliation: the complement's field rules and
// the type-2 refusal from both sides, the cash link's history check; the
// fetch of unregistered statement descriptions (listing, choosing, saving all
// or nothing); earlier cash entries marked reconciled.
#include "ApoioTesteConciliacaoCadastros.h"

namespace {

TEST_F(ConciliacaoCadastroTeste, RegrasDosCamposDoComplemento)
{
    // The guard holds the data module for the whole test; dm is only a view of it, so it must not
    // be used past g's scope.
    TnDMGuard g(CriarDMNovo(QStringLiteral("TnDovraDMDOVRACBCOMPLEMENTO")));
    auto* dm = Dm(g);
    ASSERT_NE(dm, nullptr);
    dm->nClientDataSet->Open();
    dm->nClientDataSet->Append();
    // A fresh Append already carries TIPOCHEQUE "1", before the test sets anything.
    EXPECT_EQ(dm->Campo("TIPOCHEQUE")->AsString(), QStringLiteral("1"));
    dm->Campo("CODIGOCOMPLEMENTO")->SetValue(9);
    // Assigning the type is enough to switch the field rules, with no Post in between: type 2
    // makes the history and the counterpart account enabled and required.
    dm->Campo("TIPOCONCILIACAO")->SetValue(2);
    for (const char* n : {"CODIGOHISTCTB", "CODIGOCONTACPART"}) {
        EXPECT_TRUE(dm->Campo(n)->Required) << n;
        EXPECT_TRUE(dm->Campo(n)->Enabled()) << n;
    }
    // For COMPLHISTCTB only Enabled is checked under type 2; its Required flag is checked just for
    // type 1, below.
    EXPECT_TRUE(dm->Campo("COMPLHISTCTB")->Enabled());
    dm->Campo("CODIGOHISTCTB")->SetValue(5);
    dm->Campo("COMPLHISTCTB")->SetValue("Tarifa [NUMDOC]");
    dm->Campo("CODIGOCONTACPART")->SetValue(30);
    dm->Campo("TIPOCHEQUE")->SetValue("1");
    EXPECT_TRUE(dm->Campo("STATUSCHEQUE")->Required);
    dm->Campo("STATUSCHEQUE")->SetValue(3);
    // Leaving cheque type "1" for "0" erases the status 3 entered above, as well as making the
    // field optional and disabled, so no stale status stays in the record.
    dm->Campo("TIPOCHEQUE")->SetValue("0");
    EXPECT_TRUE(dm->Campo("STATUSCHEQUE")->IsNull());
    EXPECT_FALSE(dm->Campo("STATUSCHEQUE")->Required);
    EXPECT_FALSE(dm->Campo("STATUSCHEQUE")->Enabled());
    // Going back to type 1 must wipe 5, "Tarifa [NUMDOC]" and 30, which were filled in above;
    // IsNull would prove nothing if they had been left empty.
    dm->Campo("TIPOCONCILIACAO")->SetValue(1);
    for (const char* n : {"CODIGOHISTCTB", "COMPLHISTCTB", "CODIGOCONTACPART"}) {
        EXPECT_TRUE(dm->Campo(n)->IsNull()) << n;
        EXPECT_FALSE(dm->Campo(n)->Enabled()) << n;
        EXPECT_FALSE(dm->Campo(n)->Required) << n;
    }
    // A synthetic counterpart account is refused.
    dm->Campo("TIPOCONCILIACAO")->SetValue(2);
    // The history has to be entered again because the change to type 1 cleared it. With TIPOCHEQUE
    // at "0" the status is not required either, which leaves account 3 as the reason for the
    // refusal.
    dm->Campo("CODIGOHISTCTB")->SetValue(5);
    dm->Campo("CODIGOCONTACPART")->SetValue(3);
    EXPECT_EQ(MensagemDe([&] { dm->nClientDataSet->Post(); }), TDovraMensagens::ContaAnalitica());
}

TEST_F(ConciliacaoCadastroTeste, Tipo2SemLigacaoCaixaDosDoisLadosEHistoricoConfigurado)
{
    // Complement 1 is type 1 and may take a cash link; complement 2 is type 2 and may not. The
    // calls to ligar below use both.
    Inserir("DOVRACBCOMPLEMENTO", {{"CODIGOCOMPLEMENTO", 1}, {"TIPOCONCILIACAO", 1}, {"TIPOCHEQUE", "0"}});
    Inserir("DOVRACBCOMPLEMENTO", {{"CODIGOCOMPLEMENTO", 2}, {"TIPOCONCILIACAO", 2}, {"CODIGOHISTCTB", 5},
                                   {"CODIGOCONTACPART", 30}, {"TIPOCHEQUE", "0"}});
    TnDMGuard gcx(CriarDMNovo(QStringLiteral("TnDovraDMDOVRACBCOMPLEMENTOCX")));
    auto* cx = Dm(gcx);
    ASSERT_NE(cx, nullptr);
    cx->nClientDataSet->Open();
    // Tries to link a complement to a history and returns the text of the refusal, or "<nada foi
    // lançado>" when everything went through. The complement is set before the history, and the
    // check on line order below depends on that. A failed ASSERT_EQ leaves only the inner lambda,
    // so the test itself goes on.
    const auto ligar = [&](int complemento, int historico) {
        return MensagemDe([&] {
            cx->nClientDataSet->Append();
            cx->Campo("CODIGOCOMPLEMENTO")->SetValue(complemento);
            cx->Campo("CODIGOHISTCTB")->SetValue(historico);
            cx->nClientDataSet->Post();
            ASSERT_EQ(cx->nClientDataSet->ApplyUpdates(0), 0);
        });
    };
    const QString naoConfigurado = TnDovraDMDOVRACBCOMPLEMENTOCX::MsgHistoricoNaoConfigurado();
    EXPECT_EQ(naoConfigurado, QStringLiteral("Histórico não está configurado para conciliação.\r\n"
                                             "Acesse o menu: Cadastros \\ Conciliação Bancária / Históricos para Conciliação Bancária"));
    EXPECT_EQ(ligar(1, 6), naoConfigurado);
    // The refused record is still being inserted; Cancel drops it so that the next ligar starts
    // from a clean Append.
    cx->nClientDataSet->Cancel();
    // From here history 6 is configured, so the next refusal can only come from the complement's
    // type.
    Inserir("DOVRACBDEFINICAO", {{"CODIGOHISTCTB", 6}});
    EXPECT_EQ(ligar(2, 6), TDovraMensagens::TipoLancamentoNaoPossuiCaixa());
    // The history is empty although ligar was asked to set 6.
    EXPECT_TRUE(cx->Campo("CODIGOHISTCTB")->IsNull());
    cx->nClientDataSet->Cancel();
    EXPECT_EQ(ligar(1, 6), QStringLiteral("<nada foi lançado>"));
    // Three attempts, one row: neither refusal left anything in the table.
    EXPECT_EQ(Contar("DOVRACBCOMPLEMENTOCX"), 1);

    // The complement with a cash link refuses to become type 2.
    TnDMGuard gc(CriarDMNovo(QStringLiteral("TnDovraDMDOVRACBCOMPLEMENTO")));
    auto* c = Dm(gc);
    c->nClientDataSet->Open();
    ASSERT_TRUE(c->nClientDataSet->Locate("CODIGOCOMPLEMENTO", {1}));
    c->nClientDataSet->Edit();
    c->Campo("TIPOCONCILIACAO")->SetValue(2);
    // History and account are filled in so that a missing required field cannot be what stops the
    // Post; what remains is the cash link saved above for complement 1.
    c->Campo("CODIGOHISTCTB")->SetValue(5);
    c->Campo("CODIGOCONTACPART")->SetValue(30);
    EXPECT_EQ(MensagemDe([&] { c->nClientDataSet->Post(); }), TDovraMensagens::TipoLancamentoNaoDevePossuirItensCaixa());
}

TEST_F(ConciliacaoCadastroTeste, MenusDasDescricoesComplementosEHistoricos)
{
    // One expected menu action per class: its caption, its position in the category, and whether
    // it creates a menu entry.
    struct Caso { const char* classe; const char* caption; int indice; bool menu; };
    const Caso casos[] = {
        {"TnDovraDMDOVRACBEXTRATO", "Descrições Bancárias para Conciliação", 30, true},
        {"TnDovraDCDOVRACBEXTRATO", "Descrições Bancárias para Conciliação", 10, false},
        {"TnDovraDMDOVRACBCOMPLEMENTO", "Ligações Caixa/Extrato para Conciliação", 40, true},
        {"TnDovraDCDOVRACBCOMPLEMENTO", "Ligações Caixa/Extrato para Conciliação", 40, false},
        {"TnDovraDMDOVRACBCOMPLEMENTOCX", "Ligação Caixa", 30, false},
        {"TnDovraDCDOVRACBCOMPLEMENTOCX", "Ligação Caixa", 10, false},
        {"TnDovraDMDOVRACBCOMPLEMENTOEX", "Ligação Extrato", 30, false},
        {"TnDovraDCDOVRACBCOMPLEMENTOEX", "Ligação Extrato", 10, false},
        {"TnDovraDMDovraCbDefinicao", "Históricos para Conciliação Bancária", 50, true},
    };
    for (const Caso& k : casos) {
        TnDMGuard g(CriarDMNovo(QString::fromLatin1(k.classe)));
        auto* dm = Dm(g);
        ASSERT_NE(dm, nullptr) << k.classe;
        // Modules 7 and 51 must each yield exactly one action. The list is new in each round, so
        // the count is never a sum of both.
        for (int modulo : {7, 51}) {
            TnActionList lista;
            dm->GerarPrincAction(lista, {}, {modulo});
            ASSERT_EQ(lista.Count(), 1) << k.classe;
            // The list owns the action, so the pointer is good only within this round. The ASSERT
            // on the count protects front() from an empty list.
            const TnAction* a = lista.Actions().front().get();
            EXPECT_EQ(a->Caption, QString::fromUtf8(k.caption)) << k.classe;
            EXPECT_EQ(a->Category, QStringLiteral("01 Cadastros\\50 Conciliação Bancária")) << k.classe;
            EXPECT_EQ(a->Index, k.indice) << k.classe;
            EXPECT_EQ(a->CriarMenu, k.menu) << k.classe;
        }
        // Module 5 stands for a module outside the two above and must get no action.
        TnActionList nenhuma;
        dm->GerarPrincAction(nenhuma, {}, {5});
        EXPECT_EQ(nenhuma.Count(), 0) << k.classe;
    }
}

TEST_F(BuscarDescricoesTeste, TresNovasUmaEmCincoLinhasSalvasEDepoisNadaListado)
{
    Inserir("DOVRACBEXTRATO", {{"CODIGOEXTRATO", 1}, {"DESCREXTRATO", "PIX RECEBIDO"}});
    Inserir("DOVRACBEXTRATO", {{"CODIGOEXTRATO", 2}, {"DESCREXTRATO", "TED;DOC"}});
    // Nine entries: TARIFA five times, one description already registered, one empty, and two
    // other new ones. Three rows remain, in order of first appearance.
    const QString arq = ExtratoOfxCadastro("desc.ofx", {"TARIFA", "PIX RECEBIDO", "TARIFA", "TED", "TARIFA", "TARIFA",
                                                       "CHEQUE COMPENSADO", "TARIFA", ""});
    m_p->Param("pCaminhoArq").SetValue(arq);
    ASSERT_TRUE(m_p->ExecutarProcesso());
    // "TED" stands apart from the stored "TED;DOC"; a line without description gives no row.
    EXPECT_EQ(Listadas(), (QStringList{"1 TARIFA", "1 TED", "1 CHEQUE COMPENSADO"}));
    EXPECT_TRUE(m_p->BtnSalvarHabilitado());
    // Rows come only from running the process; adding one by hand is refused.
    EXPECT_EQ(MensagemDe([&] { m_p->CdsImportacao.Append(); }), TnDovraDPBuscarDadosCadastraisExtrato::MsgInsercaoProibida());
    m_p->CdsImportacao.Cancel();

    // Editing a description into a registered one is refused.
    ASSERT_TRUE(m_p->CdsImportacao.Locate("Descricao", {"TED"}));
    m_p->CdsImportacao.Edit();
    m_p->CdsImportacao.FieldByName("Descricao")->SetValue("PIX RECEBIDO");
    EXPECT_EQ(MensagemDe([&] { m_p->CdsImportacao.Post(); }), TDovraMensagens::DescricaoBancariaJaExiste());
    m_p->CdsImportacao.Cancel();

    // The one left out is not saved.
    m_p->Alternar();
    // Alternar acted on the current row, still TED from the Locate above, so TARIFA and CHEQUE
    // COMPENSADO are saved. Saved rows leave the list, and the table goes from 2 to 4.
    m_p->Salvar();
    EXPECT_EQ(m_p->MsgTree().Textos(ntMsgConfirmacao), QStringList{TnDovraDPBuscarDadosCadastraisExtrato::MsgSalvas()});
    EXPECT_EQ(Listadas(), QStringList{"0 TED"});
    EXPECT_EQ(Contar("DOVRACBEXTRATO"), 4);
    EXPECT_EQ(Contar("DOVRACBEXTRATO", "DESCREXTRATO = ?", {"TARIFA"}), 1);
    m_p->Alternar();
    // TED, the only row left, is now marked again and saved; the next run on the same file
    // therefore succeeds with an empty list and a disabled save button.
    m_p->Salvar();
    ASSERT_TRUE(m_p->ExecutarProcesso());
    EXPECT_TRUE(Listadas().isEmpty());
    EXPECT_FALSE(m_p->BtnSalvarHabilitado());
}

TEST_F(BuscarDescricoesTeste, DescricaoAcimaDe70RecusadaAntesDeSalvarNadaGravado)
{
    // 71 characters, one more than the limit of 70.
    const QString longa = QString(71, QLatin1Char('X'));
    m_p->Param("pCaminhoArq").SetValue(ExtratoOfxCadastro("longa.ofx", {"TARIFA", longa}));
    ASSERT_TRUE(m_p->ExecutarProcesso());
    // The long description is listed like any other; the length is checked only on saving.
    ASSERT_EQ(m_p->CdsImportacao.RecordCount(), 2);
    m_p->Salvar();
    ASSERT_EQ(m_p->MsgTree().Textos(ntMsgErro).size(), 1);
    EXPECT_TRUE(m_p->MsgTree().Textos(ntMsgErro).first().contains(longa));
    // TARIFA was valid and marked too, yet it is not written: one bad row stops the whole batch,
    // and both rows stay listed for correction.
    EXPECT_EQ(Contar("DOVRACBEXTRATO"), 0);
    EXPECT_EQ(m_p->CdsImportacao.RecordCount(), 2);
    // Without it, the rest is saved.
    ASSERT_TRUE(m_p->CdsImportacao.Locate("Descricao", {longa}));
    // Rows start out marked, so one toggle takes the long one out of the batch.
    m_p->Alternar();
    m_p->Salvar();
    EXPECT_EQ(Contar("DOVRACBEXTRATO"), 1);
}

TEST_F(LctoAnteriorTeste, ListaMarcaESalvaSoOsMarcados)
{
    Caixa(1, QDate(2024, 1, 10), 30, 1);
    Caixa(2, QDate(2024, 1, 20), 30, -1);
    Caixa(3, QDate(2024, 1, 15), 31, 1);
    Caixa(4, QDate(2024, 2, 1), 30, 1);
    // The last argument marks entry 5 as already reconciled, so it must never be listed.
    Caixa(5, QDate(2024, 1, 5), 30, 1, 1);
    TnDMGuard g(CriarDMNovo(QStringLiteral("TnDovraDPConciliarLctoCtbAnterior")));
    auto* p = dynamic_cast<TnDovraDPConciliarLctoCtbAnterior*>(g.get());
    ASSERT_NE(p, nullptr);
    p->Param("pDataConciliacao").SetValue(QDate(2024, 1, 31));
    p->Param("pCodigoConta").SetValue(3);
    EXPECT_EQ(MensagemDe([&] { p->ExecutarProcesso(); }), TnDovraDPConciliarLctoCtbAnterior::MsgContaSintetica());
    // Account 0 means no account filter: entries of both 30 and 31 appear. Entry 4 falls after the
    // limit of 31 January and entry 5 is already reconciled, which leaves 1, 3 and 2, in date
    // order.
    p->Param("pCodigoConta").SetValue(0);
    ASSERT_TRUE(p->ExecutarProcesso());
    QStringList linhas;
    for (p->nCdsLcto.First(); !p->nCdsLcto.Eof(); p->nCdsLcto.Next())
        linhas << QStringLiteral("%1 %2 %3").arg(p->nCdsLcto.FieldByName("CodigoCaixa")->AsInteger())
                      .arg(p->nCdsLcto.FieldByName("TipoMovCaixa")->AsString(), p->nCdsLcto.FieldByName("Historico")->AsString());
    EXPECT_EQ(linhas, (QStringList{"1 Débito Tarifa doc 1", "3 Débito Tarifa doc 3", "2 Crédito Tarifa doc 2"}));

    p->SelecionarTodos();
    // The second call undoes the first, so the change counter returns to 0.
    p->SelecionarTodos();
    EXPECT_EQ(p->FCountAlteracao, 0);
    // Nothing marked: nothing written, the list as it was.
    p->actGravarExecute();
    // The one reconciled row is entry 5, inserted that way.
    EXPECT_EQ(Contar("DOVRACAIXA", "LCTOCONCICAIXA = 1"), 1);
    EXPECT_EQ(p->nCdsLcto.RecordCount(), 3);
    // Checks the latest message only, so it must be called right after the action under test.
    auto ultima = [&](TnTipoMensagem tipo, const QString& texto) {
        ASSERT_NE(p->MsgTree().Ultima(), nullptr);
        EXPECT_EQ(p->MsgTree().Ultima()->Tipo, tipo);
        EXPECT_EQ(p->MsgTree().Ultima()->Texto, texto);
    };
    ultima(ntMsgInformacao, QStringLiteral("Nenhum lançamento marcado para conciliar."));

    ASSERT_TRUE(p->nCdsLcto.Locate("CodigoCaixa", {3}));
    p->Alternar();
    EXPECT_TRUE(p->Pendente());
    p->actGravarExecute();
    EXPECT_EQ(Contar("DOVRACAIXA", "LCTOCONCICAIXA = 1 and CODIGOCAIXA = 3"), 1);
    // The saved entry leaves the list without another run of the process, and nothing is pending
    // any more.
    EXPECT_EQ(p->nCdsLcto.RecordCount(), 2);
    EXPECT_FALSE(p->Pendente());
    ultima(ntMsgConfirmacao, QStringLiteral("1 lançamento(s) conciliado(s)."));

    p->Param("pCodigoConta").SetValue(30);
    ASSERT_TRUE(p->ExecutarProcesso());
    // With account 30 and the same date limit, entries 1 and 2 remain.
    EXPECT_EQ(p->nCdsLcto.RecordCount(), 2);
}

} // namespace

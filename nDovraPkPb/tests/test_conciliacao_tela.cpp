// The bank reconciliation screen on its datasets: the run, the selection
// rules, partial amounts, linking with groups and equal sums, the statement
// line reconciled by hand through "Incluir Item do Extrato", undoing, saving
// (also a failed save) and cancelling; the partial dialog's remainder.
#include "ApoioTesteConciliacaoTela.h"
#include <tuple>

namespace {

// The run says it is matching the statement and the cash automatically.
TEST_F(ConciliacaoTelaTeste, ProgressoDaConciliacaoAutomatica)
{
    Caixa(1, 1, "100.00");
    QStringList passos;
    m_tela->OnProgressoParcial = [&](const QString& caption, int atual, int total) {
        passos << QStringLiteral("%1 %2/%3").arg(caption).arg(atual).arg(total);
    };
    // A statement line is given as date (ddmmyyyy), amount in cents padded with zeros, C or D, and
    // history: 000000000000010000 is 100.00, the same as the cash entry.
    Rodar(ExtratoTelaConc(QStringLiteral("progresso.txt"), {{"05032024", "000000000000010000", "C", "DEP"}}));
    // Just the first two steps are compared: one at 0 before the work and one at 1 of 1 after it.
    // Later steps may be added without breaking the test.
    EXPECT_EQ(passos.mid(0, 2), (QStringList{QStringLiteral("Realizando conciliação automática.. 0/1"),
                                             QStringLiteral("Realizando conciliação automática.. 1/1")}));
}

// Neither 60.00 nor 10.00 equals the entry's 100.00, so the automatic run links nothing and the
// partial link is made by hand.
TEST_F(ConciliacaoTelaTeste, ParteConciliadaFicaNaGradeEAlternarPropoeOResto)
{
    Caixa(1, 1, "100.00");
    Rodar(ExtratoTelaConc("parte.ret", {{"05032024", "000000000000006000", "C", "TED"}, {"05032024", "000000000000001000", "C", "DOC"}}));
    ASSERT_EQ(m_tela->CdsCaixa.RecordCount(), 1);
    ASSERT_EQ(m_tela->CdsExtrato.RecordCount(), 2);
    // Setting 60.00 on the current cash row also selects it, which is why the add button is
    // enabled once the TED line is toggled.
    m_tela->DefinirValorConciliar(QVariant::fromValue(D("60.00")));
    Ir(m_tela->CdsExtrato, "HistoricoExtrato", "TED");
    m_tela->AlternarExtrato();
    EXPECT_TRUE(m_tela->BtnAdicionarHabilitado());
    m_tela->AdicionarCaixaExtrato();
    ASSERT_EQ(m_tela->CdsCaixaExtrato.RecordCount(), 1);
    // The entry is not used up, so its row stays in the cash grid with 60.00 reconciled. The null
    // amount means the row is no longer selected, and the total returns to 0,00.
    ASSERT_EQ(m_tela->CdsCaixa.RecordCount(), 1);
    EXPECT_EQ(Dec(m_tela->CdsCaixa, "ValorConciliado"), D("60.00"));
    EXPECT_TRUE(m_tela->CdsCaixa.FieldByName("ValorConciliar")->IsNull());
    EXPECT_EQ(m_tela->TextoTotalCaixa(), QStringLiteral("0,00"));
    // Toggling a partly reconciled row proposes what is left of it: 100.00 - 60.00 = 40.00.
    m_tela->AlternarCaixa();
    EXPECT_EQ(Dec(m_tela->CdsCaixa, "ValorConciliar"), D("40.00"));
    EXPECT_EQ(m_tela->TextoTotalCaixa(), QStringLiteral("40,00"));
}

// The automatic run does not add entries up: 30.00 + 70.00 would cover the 100.00 line, yet no
// link exists until the rows are selected by hand.
TEST_F(ConciliacaoTelaTeste, GrupoDeCaixaESomasQueNaoBatem)
{
    Caixa(1, 1, "30.00");
    Caixa(2, 1, "70.00");
    Caixa(3, 1, "99.99");
    Rodar(ExtratoTelaConc("grupo.ret", {{"05032024", "000000000000010000", "C", "DEPOSITO"}}));
    ASSERT_EQ(m_tela->CdsCaixaExtrato.RecordCount(), 0);
    // 99,99 against 100,00: listed, nothing linked, the rows stay selected.
    Ir(m_tela->CdsCaixa, "CodigoCaixa", 3);
    m_tela->AlternarCaixa();
    m_tela->AlternarExtrato();
    m_tela->AdicionarCaixaExtrato();
    EXPECT_EQ(m_tela->MsgTree().Textos(ntMsgErro), QStringList{TDovraMensagens::ValorCaixaDiferenteValorExtrato()});
    EXPECT_EQ(m_tela->CdsCaixaExtrato.RecordCount(), 0);
    EXPECT_EQ(m_tela->CdsCaixa.RecordCount(), 3);
    EXPECT_EQ(m_tela->FQtdeItensCaixa, 1);
    // The engine singleton keeps its own list of links besides the screen's dataset, so a refused
    // link has to be absent from both.
    EXPECT_TRUE(TnConciliacaoBancaria::GetInstance().CaixasExtratos().isEmpty());
    // Entry 3 is deselected first, otherwise its 99.99 would be added to the next sum. The
    // statement line was left selected by the refusal and is not toggled again.
    m_tela->AlternarCaixa();

    for (int c : {1, 2}) {
        Ir(m_tela->CdsCaixa, "CodigoCaixa", c);
        m_tela->AlternarCaixa();
    }
    EXPECT_EQ(m_tela->TextoTotalCaixa(), QStringLiteral("100,00"));
    m_tela->AdicionarCaixaExtrato();
    ASSERT_EQ(m_tela->CdsCaixaExtrato.RecordCount(), 1);
    auto& l = m_tela->CdsCaixaExtrato;
    // A link of several entries is one row: it carries a group name, the code of entry 1 and the
    // summed amount, 30.00 + 70.00 = 100.00.
    EXPECT_EQ(l.FieldByName("DescricaoCaixa")->AsString(), QStringLiteral("Grupo Caixa 1"));
    EXPECT_EQ(l.FieldByName("CodigoCaixa")->AsInteger(), 1);
    EXPECT_EQ(l.FieldByName("DescricaoExtrato")->AsString(), QStringLiteral("DEPOSITO"));
    EXPECT_EQ(Dec(l, "ValorCaixa"), D("100.00"));
    EXPECT_EQ(Dec(l, "ValorExtrato"), D("100.00"));
    EXPECT_TRUE(m_tela->BtnAgrupamentoHabilitado());
    // The two grouped entries leave the grid and the 99.99 one remains.
    EXPECT_EQ(m_tela->CdsCaixa.RecordCount(), 1);
    EXPECT_EQ(m_tela->CdsExtrato.RecordCount(), 0);
    EXPECT_TRUE(m_tela->Pendente());
}

// A selection must keep one operation type on each side, and the two sides must be inverse: a cash
// debit (1) goes with a statement credit (C). No amount here equals another, so the run leaves
// every row free to select.
TEST_F(ConciliacaoTelaTeste, RegrasDeSelecaoPorTipoDeOperacao)
{
    Caixa(1, 1, "10.00");
    Caixa(2, -1, "20.00");
    Rodar(ExtratoTelaConc("sel.ret", {{"05032024", "000000000000005000", "D", "TARIFA"}, {"05032024", "000000000000006000", "C", "TED"},
                                       {"05032024", "000000000000007000", "C", "DOC"}}));
    // A debit cash row, then a debit line.
    Ir(m_tela->CdsCaixa, "CodigoCaixa", 1);
    m_tela->AlternarCaixa();
    Ir(m_tela->CdsExtrato, "HistoricoExtrato", "TARIFA");
    EXPECT_EQ(MensagemDe([&] { m_tela->AlternarExtrato(); }), TDovraMensagens::AgruparItensInversaTipoOperacao());
    // A refused toggle must leave both the row's mark and the selected count unchanged, or the
    // totals would include a row the user could not select.
    EXPECT_EQ(m_tela->CdsExtrato.FieldByName("Selecionado")->AsInteger(), 0);
    EXPECT_EQ(m_tela->FQtdeItensExtrato, 0);
    // A credit cash row after the debit one.
    Ir(m_tela->CdsCaixa, "CodigoCaixa", 2);
    EXPECT_EQ(MensagemDe([&] { m_tela->AlternarCaixa(); }), TDovraMensagens::AgruparItensMesmoTipoOperacao());
    EXPECT_TRUE(m_tela->CdsCaixa.FieldByName("ValorConciliar")->IsNull());
    EXPECT_EQ(m_tela->FQtdeItensCaixa, 1);
    // The selection keeps the type of the entry already in it, and the refused credit does not
    // overwrite it.
    EXPECT_EQ(m_tela->FTipoMovCaixa, 1);
    // Two statement lines and no cash row: nothing to add.
    Ir(m_tela->CdsCaixa, "CodigoCaixa", 1);
    // Toggling entry 1 again deselects it, leaving the cash side empty for the next check.
    m_tela->AlternarCaixa();
    for (const char* linha : {"TED", "DOC"}) {
        Ir(m_tela->CdsExtrato, "HistoricoExtrato", linha);
        m_tela->AlternarExtrato();
    }
    // Two credit lines may be selected together, 60.00 + 70.00 = 130,00. Without a cash row,
    // though, a new entry can be made for one line at a time, so adding is refused before a dialog
    // opens.
    EXPECT_EQ(m_tela->TextoTotalExtrato(), QStringLiteral("130,00"));
    EXPECT_FALSE(m_tela->BtnAdicionarHabilitado());
    EXPECT_EQ(MensagemDe([&] { m_tela->AdicionarCaixaExtrato(); }), TDovraMensagens::ExtratoApenasUmLcto());
    EXPECT_TRUE(m_dialogos.isEmpty());
    EXPECT_EQ(MensagemDe([&] { m_tela->CdsCaixa.Delete(); }), QStringLiteral("Não é possível remover um item de caixa!"));
}

TEST_F(ConciliacaoTelaTeste, LinhaSemCaixaGanhaLancamentoPeloDetalheESalvaTransacao)
{
    Rodar(ExtratoTelaConc("tarifa.ret", {{"05032024", "000000000000025000", "C", "TED RECEBIDA"},
                                          {"06032024", "000000000000000100", "D", "X"}}));
    ASSERT_EQ(m_tela->CdsExtrato.RecordCount(), 2);
    // Two lines selected: only one may get a cash entry.
    m_tela->CdsExtrato.First();
    m_tela->AlternarExtrato();
    m_tela->CdsExtrato.Next();
    // The lines are of opposite types, so the second toggle is refused and one line stays
    // selected. The dialog below then receives 250,00, the amount of the TED line.
    EXPECT_EQ(MensagemDe([&] { m_tela->AlternarExtrato(); }), TDovraMensagens::AgruparItensMesmoTipoOperacao());
    Ir(m_tela->CdsExtrato, "HistoricoExtrato", "TED RECEBIDA");
    QStringList vistos;
    // The script runs in place of the user when the detail dialog would be shown. It collects what
    // it sees in order, and the list is compared once the dialog is done.
    m_roteiro = [&](TnDMPowerParam& d) {
        // The dialog arrives filled in from the line: statement type 1, the inverse type -1 for
        // the new entry, and the full 250,00.
        vistos << QStringLiteral("%1 %2 %3").arg(d.Param("pTipoMovExtrato").GetAsInteger()).arg(d.Param("pTipoMovCaixa").GetAsInteger())
                      .arg(d.Param("pValorCaixa").GetAsDecimal().toStringBR());
        d.Param("pCodigoEscrit").SetValue(1);
        d.Param("pCodigoConta").SetValue(30);
        d.Param("pHistorico").SetValue(5);
        d.Param("pComplemento").SetValue("recebido");
        // Type 1 repeats the statement's type and is refused. It is set back to -1 below so that
        // the next refusal can come from account 3, which is not analytic.
        d.Param("pTipoMovCaixa").SetValue(1);
        vistos << MensagemDe([&] { d.ExecutarProcesso(); });
        d.Param("pCodigoConta").SetValue(3);
        d.Param("pTipoMovCaixa").SetValue(-1);
        vistos << MensagemDe([&] { d.ExecutarProcesso(); });
        // Text typed as the account: "0" clears it, a part of a description finds it.
        d.Param("pCodigoConta").SetValue("0");
        // Leaving the field is what resolves typed text, so it has to be called by hand after
        // setting the value. Here "0" becomes null, and "tarif" below becomes account 30.
        d.npqPowerParam.SairParam("pCodigoConta");
        vistos << (d.Param("pCodigoConta").IsNull() ? QStringLiteral("vazia") : d.Param("pCodigoConta").GetAsString());
        d.Param("pCodigoConta").SetValue("tarif");
        d.npqPowerParam.SairParam("pCodigoConta");
        vistos << d.Param("pCodigoConta").GetAsString();
        d.Param("pHistorico").SetValue(99);
        // An unknown history is refused as soon as the field is left, before the process runs.
        vistos << MensagemDe([&] { d.npqPowerParam.SairParam("pHistorico"); });
        d.Param("pHistorico").SetValue(5);
        // The helper returns this text when nothing is thrown, so it stands for a run that was
        // accepted.
        EXPECT_EQ(MensagemDe([&] { d.ExecutarProcesso(); }), QStringLiteral("<nada foi lançado>"));
    };
    m_tela->AdicionarCaixaExtrato();
    EXPECT_EQ(vistos, (QStringList{"1 -1 250,00", TDovraMensagens::MovimentacaoInversaExtrato(), TDovraMensagens::ContaAnalitica(),
                                   "vazia", "30", TDovraMensagens::HistoricoNaoLocalizado()}));
    EXPECT_EQ(m_dialogos, QStringList{"TnDovraDPConciliacaoBancariaDetalhe 800x500"});
    ASSERT_EQ(m_tela->CdsCaixaExtrato.RecordCount(), 1);
    EXPECT_EQ(m_tela->CdsCaixaExtrato.FieldByName("CodigoConta")->AsInteger(), 30);
    EXPECT_EQ(m_tela->CdsCaixaExtrato.FieldByName("CodigoEscrit")->AsInteger(), 1);
    EXPECT_EQ(m_tela->CdsCaixaExtrato.FieldByName("Data")->AsDate(), QDate(2024, 3, 5));
    EXPECT_EQ(m_tela->CdsExtrato.RecordCount(), 1);

    m_tela->actGravarExecute();
    // On an empty table max gives null, which reads as 0. The assertion below therefore fails when
    // the save created no transaction.
    const int acerto = Valor("select max(CODIGOACERTO) from DOVRAACERTO").toInt();
    ASSERT_GT(acerto, 0);
    EXPECT_EQ(m_tela->MsgTree().Textos(ntMsgConfirmacao),
              (QStringList{QStringLiteral("Conciliação realizada com sucesso!"),
                           QStringLiteral("Transação Nº %1 foi gerada com sucesso a partir da conciliação!").arg(acerto)}));
    EXPECT_EQ(m_tela->CdsCaixaExtrato.RecordCount(), 0);
    EXPECT_FALSE(m_tela->Pendente());
    // Saving writes both sides of the new entry: the counterpart on account 30 with type -1 and
    // the typed complement, and the row on account 10, which is already flagged as reconciled.
    EXPECT_EQ(Valor("select CODIGOCONTA from DOVRACAIXA where TIPOMOVCAIXA = -1").toInt(), 30);
    EXPECT_EQ(Valor("select HISTORICOCAIXA from DOVRACAIXA where TIPOMOVCAIXA = -1").toString(), QStringLiteral("recebido"));
    EXPECT_EQ(Valor("select LCTOCONCICAIXA from DOVRACAIXA where CODIGOCONTA = 10").toInt(), 1);
}

// With nothing linked a save says that nothing was reconciled, and writes nothing.
TEST_F(ConciliacaoTelaTeste, SalvarSemLigacoesDizQueNadaFoiConciliado)
{
    Caixa(1, 1, "100.00");
    Rodar(ExtratoTelaConc("nada.ret", {{"05032024", "000000000000007000", "C", "TED"}}));
    ASSERT_EQ(m_tela->CdsCaixaExtrato.RecordCount(), 0);
    m_tela->actGravarExecute();
    ASSERT_EQ(m_tela->MsgTree().Itens().size(), 1);
    EXPECT_EQ(m_tela->MsgTree().Itens().first().Tipo, ntMsgInformacao);
    EXPECT_EQ(m_tela->MsgTree().Itens().first().Texto,
              QStringLiteral("Nenhum lançamento de caixa ligado ao extrato: nada foi conciliado."));
    EXPECT_EQ(Contar("DOVRACONCILIACAO"), 0);
    // The unlinked rows stay on the screen after the save, so the user can go on linking them.
    EXPECT_EQ(m_tela->CdsCaixa.RecordCount(), 1);
    EXPECT_EQ(m_tela->CdsExtrato.RecordCount(), 1);
}

// An entry created through the dialog exists just as a link until it is saved. Undoing must return
// the statement line without putting a new row in the cash grid.
TEST_F(ConciliacaoTelaTeste, DesfazerLigacaoDeLancamentoNovoDevolveSoALinha)
{
    Caixa(1, 1, "10.00");
    Rodar(ExtratoTelaConc("novo.ret", {{"05032024", "000000000000000990", "D", "TARIFA"}}));
    m_tela->AlternarExtrato();
    // The script leaves the movement type as the dialog proposed it and gives the account as text,
    // which is accepted like a number.
    m_roteiro = [](TnDMPowerParam& d) {
        d.Param("pCodigoEscrit").SetValue(1);
        d.Param("pCodigoConta").SetValue("30");
        d.Param("pHistorico").SetValue(5);
        EXPECT_EQ(MensagemDe([&] { d.ExecutarProcesso(); }), QStringLiteral("<nada foi lançado>"));
    };
    m_tela->AdicionarCaixaExtrato();
    ASSERT_EQ(m_tela->CdsCaixaExtrato.RecordCount(), 1);
    EXPECT_EQ(m_tela->CdsExtrato.RecordCount(), 0);
    // The answer is queued before the call that asks the question; 0 is the first button, "Sim".
    Dlg().Responder(0);
    m_tela->RemoverCaixaExtrato();
    EXPECT_EQ(m_tela->CdsCaixaExtrato.RecordCount(), 0);
    EXPECT_EQ(m_tela->CdsExtrato.RecordCount(), 1);
    // Entry 1 was in the grid all along, so a single row shows that the undone entry was not added
    // to it.
    ASSERT_EQ(m_tela->CdsCaixa.RecordCount(), 1);
    EXPECT_EQ(m_tela->CdsCaixa.FieldByName("CodigoCaixa")->AsInteger(), 1);
    EXPECT_TRUE(TnConciliacaoBancaria::GetInstance().CaixasExtratos().isEmpty());
    EXPECT_FALSE(m_tela->Pendente());
}

TEST_F(ConciliacaoTelaTeste, SalvarQueFalhaGuardaAsLigacoesNaTelaEDesfazerDevolveAsLinhas)
{
    Caixa(1, 1, "123.45");
    // The optional fourth value is the amount reconciled earlier: 50.00 - 20.00 leaves 30.00,
    // which is what the DOC line matches.
    Caixa(2, 1, "50.00", "20.00");
    const QString arq = ExtratoTelaConc("falha.ret", {{"05032024", "000000000000012345", "C", "TED"},
                                                       {"05032024", "000000000000003000", "C", "DOC"}});
    Rodar(arq);
    // Both pairs match by themselves: the second on what is left of its entry.
    ASSERT_EQ(m_tela->CdsCaixaExtrato.RecordCount(), 2);
    EXPECT_EQ(m_tela->CdsCaixa.RecordCount(), 0);
    TnConciliacaoBancaria& e = TnConciliacaoBancaria::GetInstance();
    // The identity of the first linked line is recorded from another desktop after the run, so the
    // screen still holds the link when the save meets the existing row and fails.
    ExecutarOutroDesktop("insert into DOVRAEXTRATO (HASHCODE) values (?)",
                         {e.CaixasExtratos().first()->ListaExtrato.first()->Identidade});
    m_tela->actGravarExecute();
    ASSERT_EQ(m_tela->MsgTree().Textos(ntMsgErro).size(), 1);
    // A failed save must not clear the screen: both links remain and count as pending, so they can
    // be saved again or undone.
    EXPECT_EQ(m_tela->CdsCaixaExtrato.RecordCount(), 2);
    EXPECT_TRUE(m_tela->Pendente());
    EXPECT_EQ(Contar("DOVRACONCILIACAO"), 1);

    // Undoing the partial entry's link gives back its row with what was
    // reconciled before, and the line.
    Ir(m_tela->CdsCaixaExtrato, "CodigoCaixa", 2);
    Dlg().Responder(1);   // "Não"
    m_tela->RemoverCaixaExtrato();
    EXPECT_EQ(m_tela->CdsCaixaExtrato.RecordCount(), 2);
    Dlg().Responder(0);   // "Sim"
    m_tela->RemoverCaixaExtrato();
    EXPECT_EQ(m_tela->CdsCaixaExtrato.RecordCount(), 1);
    ASSERT_EQ(m_tela->CdsCaixa.RecordCount(), 1);
    EXPECT_EQ(Dec(m_tela->CdsCaixa, "ValorConciliado"), D("20.00"));
    ASSERT_EQ(m_tela->CdsExtrato.RecordCount(), 1);
    EXPECT_EQ(m_tela->CdsExtrato.FieldByName("HistoricoExtrato")->AsString(), QStringLiteral("DOC"));
    // Undoing removes the link from the engine as well; the TED link is the one left.
    EXPECT_EQ(e.CaixasExtratos().size(), 1);
    m_tela->AlternarCaixa();
    // The restored row keeps its earlier 20.00, so toggling proposes 30.00 and not the full 50.00.
    EXPECT_EQ(Dec(m_tela->CdsCaixa, "ValorConciliar"), D("30.00"));

    // Cancel undoes the rest.
    m_tela->actCancelarExecute();
    EXPECT_EQ(m_tela->CdsCaixaExtrato.RecordCount(), 0);
    EXPECT_EQ(m_tela->CdsCaixa.RecordCount(), 2);
    EXPECT_EQ(m_tela->CdsExtrato.RecordCount(), 2);
    EXPECT_TRUE(e.CaixasExtratos().isEmpty());
}

TEST_F(ConciliacaoTelaTeste, DialogoParcialMostraSaldoERecusaValorAcimaDoResto)
{
    TnDMGuard g(CriarDMNovo(QStringLiteral("TnDovraDPConciliacaoBancariaParcial")));
    auto* p = dynamic_cast<TnDovraDPConciliacaoBancariaParcial*>(g.get());
    ASSERT_NE(p, nullptr);
    // The dialog is created directly, without the screen that opens it, so its setup step is
    // called by hand before the parameters are checked.
    p->DepoisConfigurar(nullptr);
    EXPECT_FALSE(p->Param("pValorCaixa").Enabled);
    EXPECT_TRUE(p->Param("pValorConciliar").Enabled);
    p->Param("pCodigoEscrit").SetValue(1);
    p->Param("pCodigoCaixa").SetValue(9);
    p->Param("pValorCaixa").SetValue(QVariant::fromValue(D("1000.00")));
    p->Param("pValorConciliado").SetValue(QVariant::fromValue(D("400.00")));
    struct Caso { const char* digitado; const char* saldo; bool aceito; };
    // The remainder is 1000.00 - 400.00 = 600.00. Typing 600,00 brings the balance to 0.00 and is
    // accepted; 600,01 gives -0.01 and is refused; "abc" counts as no amount, so the balance stays
    // at 600.00 and confirming is refused.
    for (const Caso& c : {Caso{"600,00", "0.00", true}, Caso{"600,01", "-0.01", false}, Caso{"abc", "600.00", false}}) {
        // One dialog serves all the cases, so the flag and the messages are reset each time.
        // Otherwise the first case's confirmation would still be set in the refused ones.
        p->Confirmado = false;
        p->LimparMsgLista();
        p->Param("pValorConciliar").SetValue(QString::fromLatin1(c.digitado));
        EXPECT_EQ(p->Param("pSaldo").GetAsDecimal(), D(c.saldo)) << c.digitado;
        const QString m = MensagemDe([&] { p->ExecutarProcesso(); });
        EXPECT_EQ(m == QStringLiteral("<nada foi lançado>"), c.aceito) << c.digitado << " " << m.toStdString();
        EXPECT_EQ(p->Confirmado, c.aceito) << c.digitado;
    }
    p->Param("pValorConciliar").SetValue(QString::fromLatin1("600,01"));
    // The loop checks just that something was refused; this pins the message for an amount above
    // the remainder.
    EXPECT_EQ(MensagemDe([&] { p->ExecutarProcesso(); }), TnDovraDPConciliacaoBancariaParcial::MsgValorSuperior());
}

// The entry has 1000.00 - 400.00 = 600.00 left. The 250.00 line fits in it and becomes the
// proposed amount, leaving a balance of 600.00 - 250.00 = 350.00.
TEST_F(ConciliacaoTelaTeste, PropostaParcialEContaBancariaSemPlano)
{
    Caixa(1, 1, "1000.00", "400.00");
    Rodar(ExtratoTelaConc("prop.ret", {{"05032024", "000000000000025000", "C", "TED"}}));
    m_tela->AlternarExtrato();
    // The statement total when it fits the remainder and no cash is selected.
    EXPECT_EQ(m_tela->ValorPropostoParcial(), D("250.00"));
    m_roteiro = [](TnDMPowerParam& d) {
        EXPECT_EQ(d.Param("pValorConciliar").GetAsDecimal(), D("250.00"));
        EXPECT_EQ(d.Param("pSaldo").GetAsDecimal(), D("350.00"));
        EXPECT_EQ(MensagemDe([&] { d.ExecutarProcesso(); }), QStringLiteral("<nada foi lançado>"));
    };
    m_tela->ConciliacaoParcial();
    EXPECT_EQ(m_dialogos, QStringList{"TnDovraDPConciliacaoBancariaParcial 500x350"});
    EXPECT_EQ(Dec(m_tela->CdsCaixa, "ValorConciliar"), D("250.00"));
    // Confirming the dialog selects the cash row with 250.00. With the line already selected, the
    // pair can be added.
    EXPECT_TRUE(m_tela->BtnAdicionarHabilitado());

    // The dates are checked before the bank account: with the range reversed the date message
    // comes first, and the account is refused once the end date is empty.
    m_tela->Param("pContaBco").SetValue(8);
    m_tela->Param("pDataInicial").SetValue(QDate(2024, 3, 10));
    m_tela->Param("pDataFinal").SetValue(QDate(2024, 3, 1));
    EXPECT_EQ(MensagemDe([&] { m_tela->ValidarDado(); }), QStringLiteral("Data inicial não pode ser maior que a data final. Verifique!"));
    // An empty end date goes with any start date.
    m_tela->Param("pDataFinal").SetValue(QVariant());
    EXPECT_EQ(MensagemDe([&] { m_tela->ValidarDado(); }), TDovraMensagens::ContaPlanoNaoPossuiContaBancaria());
}

// "Conta Caixa" wants the chart's account: a code that is no cash account
// of the chart is refused, and when it is the code of a cash account's
// registration the refusal names that account's chart account.
TEST_F(ConciliacaoTelaTeste, ContaCaixaPedeAContaDoPlano)
{
    // Both registrations point to chart account 10, so codes 3 and 7 are the mistakes to tell
    // apart from 10 itself.
    for (const auto& [codigo, descricao, plano] : {std::tuple{3, "BANCO DO BRASIL", 10}, std::tuple{7, "CAIXA LOJA", 10}})
        Inserir("CAIXACONTA", {{"CODIGOCAIXACONTA", codigo}, {"DESCRCAIXACONTA", descricao}, {"CODIGOCAIXAPLANO", plano},
                               {"TAXAMULTACONTA", "0"}, {"TAXAJUROCONTA", "0"}, {"TARIFABANCARIA", "0"}});
    // An empty message means the account is accepted.
    const struct {
        int conta;
        QString mensagem;
    } casos[] = {
        {10, QString()},
        // an analytic account of no cash modality, no cash account's code
        {30, TnDovraDPConciliacaoBancaria::MsgContaNaoEhCaixa(30)},
        // a synthetic account of the chart that is also cash account 3's code
        {3, TnDovraDPConciliacaoBancaria::MsgContaNaoEhCaixa(3)
                + QStringLiteral(" 3 é o código da conta caixa \"BANCO DO BRASIL\"; aqui se informa a conta dela no plano de "
                                 "contas: 10.")},
        // no account of the chart, cash account 7's code
        {7, TnDovraDPConciliacaoBancaria::MsgContaCaixaNaoCadastrada(7)
                + QStringLiteral(" 7 é o código da conta caixa \"CAIXA LOJA\"; aqui se informa a conta dela no plano de contas: 10.")},
        {99, TnDovraDPConciliacaoBancaria::MsgContaCaixaNaoCadastrada(99)},
    };
    m_tela->Param("pCaminhoArq").SetValue(ExtratoTelaConc("conta.ret", {{"05032024", "000000000000012345", "C", "TED"}}));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.conta);
        m_tela->Param("pCodigoConta").SetValue(c.conta);
        QString recusa;
        // The refusal must name the account parameter. When nothing is thrown the text stays
        // empty, so the comparison below covers accepted and refused accounts alike.
        try {
            m_tela->ValidarDado();
        } catch (const EnParam& e) {
            EXPECT_EQ(e.ParamName(), QStringLiteral("pCodigoConta"));
            recusa = e.Message();
        }
        EXPECT_EQ(recusa, c.mensagem);
    }
}

TEST_F(ConciliacaoTelaTeste, RodarComLigacoesPendentesPerguntaSeGrava)
{
    Caixa(1, 1, "123.45");
    Caixa(2, 1, "80.00");
    const QString arq = ExtratoTelaConc("pend.ret", {{"05032024", "000000000000012345", "C", "TED"},
                                                      {"05032024", "000000000000008000", "C", "DOC"}});
    Rodar(arq);
    ASSERT_EQ(m_tela->CdsCaixaExtrato.RecordCount(), 2);
    ASSERT_TRUE(m_tela->Pendente());
    Dlg().Responder(1);   // "Não": the links are undone, nothing is saved
    Rodar(arq);
    // There is one question although two runs were made: the first had no pending links to ask
    // about. After "Não" the same file links both pairs again, since nothing was saved.
    EXPECT_EQ(Dlg().Perguntas, QStringList{TnDovraDPConciliacaoBancaria::MsgPendentes()});
    EXPECT_EQ(Contar("DOVRACONCILIACAO"), 0);
    ASSERT_EQ(m_tela->CdsCaixaExtrato.RecordCount(), 2);
    Dlg().Responder(0);   // "Sim": saved before the new run
    Rodar(arq);
    // One row is written for each of the two links. The following run finds the entries and lines
    // already reconciled, so its grids are empty.
    EXPECT_EQ(Contar("DOVRACONCILIACAO"), 2);
    EXPECT_EQ(m_tela->CdsCaixaExtrato.RecordCount(), 0);
    EXPECT_EQ(m_tela->CdsCaixa.RecordCount(), 0);
    EXPECT_EQ(m_tela->CdsExtrato.RecordCount(), 0);
    EXPECT_FALSE(m_tela->Pendente());
}

TEST_F(ConciliacaoTelaTeste, AcoesDeMenuDaConciliacaoEDialogos)
{
    // Each case gives a class and a module, then the menu action expected from them. The same
    // class may differ by module: the statement search has index 3 with a separator in module 51,
    // but index 0 without one in module 7.
    struct Caso { const char* classe; int modulo; const char* categoria; const char* caption; int indice; bool separador; bool menu; };
    const Caso casos[] = {
        {"TnDovraDPConciliacaoBancaria", 51, "02 Movimentos\\Área de Trabalho", "Conciliação Bancária", 15, true, false},
        {"TnDovraDPConciliacaoBancaria", 7, "02 Movimentos\\Área de Trabalho", "Conciliação Bancária", 15, true, false},
        {"TnDovraDPConciliacaoBancariaParcial", 51, "02 Movimentos\\Área de Trabalho", "Conciliação Caixa Parcial", 15, true, false},
        {"TnDovraDPConciliacaoBancariaDetalhe", 7, "", "Incluir Item do Extrato", 3, true, false},
        {"TnDovraDPConciliacaoBancariaAgrupamento", 51, "", "Agrupamento Extrato/Caixa", 3, true, false},
        {"TnDovraDPBuscarDadosCadastraisExtrato", 51, "", "Buscar Dados Cadastrais no Extrato Bancário", 3, true, false},
        {"TnDovraDPBuscarDadosCadastraisExtrato", 7, "", "Buscar Dados Cadastrais no Extrato Bancário", 0, false, false},
        {"TnDovraDPConciliarLctoCtbAnterior", 51, "05 Utilitários\\", "Conciliar Lançamentos Contábeis Anteriores", 4, false, true},
    };
    for (const Caso& c : casos) {
        TnDMGuard g(CriarDMNovo(QString::fromLatin1(c.classe)));
        auto* p = dynamic_cast<TnDMPowerParam*>(g.get());
        ASSERT_NE(p, nullptr) << c.classe;
        // A new list is used for each case, so a count of 1 means that this class added exactly
        // one action for the module.
        TnActionList lista;
        p->GerarPrincAction(lista, {}, {c.modulo});
        ASSERT_EQ(lista.Count(), 1) << c.classe << " " << c.modulo;
        const TnAction* a = lista.Actions().front().get();
        EXPECT_EQ(a->Name, QStringLiteral("act") + QString::fromLatin1(c.classe));
        EXPECT_EQ(a->Category, QString::fromUtf8(c.categoria)) << c.classe;
        EXPECT_EQ(a->Caption, QString::fromUtf8(c.caption)) << c.classe;
        EXPECT_EQ(a->Index, c.indice) << c.classe << " " << c.modulo;
        EXPECT_EQ(a->Separador, c.separador) << c.classe << " " << c.modulo;
        EXPECT_EQ(a->CriarMenu, c.menu) << c.classe;
        TnActionList nenhuma;
        // A module none of these classes belongs to must yield no action at all.
        p->GerarPrincAction(nenhuma, {}, {5});
        EXPECT_EQ(nenhuma.Count(), 0) << c.classe;
    }
}

} // namespace

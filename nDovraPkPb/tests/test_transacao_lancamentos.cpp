// The page "Lançamentos" of the transaction process, headless: accounts
// typed on the rows, the suggested destination value, the totals and their
// colours, saving at balance 0, removing rows, the suggested destination of a
// receipt and the detail's values coming back to the rows.
#include "ApoioTesteTransacaoLancamentos.h"

namespace {

// Accounts typed on an origin row are either accepted, making a line and moving the focus to the
// value, or refused with a message and without leaving a line.
TEST_F(TesteLancamentosTransacao, ContaDigitadaNaOrigem)
{
    struct Caso {
        QVariant conta;
        QString erro;            // empty: accepted
        bool erroNoCampo;        // refused on the account field (EnField)
    };
    // Codes 30 and 99 give the same message, but for 30 it is tied to the account field and for 99
    // it is not. Account 70 is refused because its currency has no quotation on the day.
    const Caso casos[] = {
        {10, {}, false},
        {40, {}, false},
        {30, TDovraMensagens::ContaNaoLocalizada(), true},
        {50, TDovraMensagens::ContaAnalitica(), false},
        {99, TDovraMensagens::ContaNaoLocalizada(), false},
        {70, TDovraMensagens::MoedaSemCotacao(QStringLiteral("Euro"), kDiaLanc), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.conta.toString().toStdString());
        // The cases open and cancel their own transaction, so a row of one does not reach the
        // next.
        ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, 3, kDiaLanc, 0, QString()));
        QString erro, campo;
        try {
            digitarConta(gtOrigem, c.conta);
        } catch (const EnField& e) {
            // This handler stands before the general one and is the one that records the field
            // name; after any other refusal campo stays empty.
            erro = e.Message();
            campo = e.FieldName();
        } catch (const EnException& e) {
            erro = e.Message();
        }
        EXPECT_EQ(erro, c.erro);
        EXPECT_EQ(campo, c.erroNoCampo ? QStringLiteral("CODIGOCONTA") : QString());
        const auto& origens = m_dp->Transacao().Origem();
        if (c.erro.isEmpty()) {
            ASSERT_EQ(linhasVivas(origens), 1);
            EXPECT_EQ(origens.front()->CodigoConta, c.conta.toInt());
            // The hash code is what ties a grid row to its line in the transaction, so both sides
            // must hold the same one.
            EXPECT_EQ(m_dp->CdsOrigem()->FieldByName("HASHCODE")->AsInteger(), origens.front()->HashCode);
            EXPECT_EQ(m_dp->FocoCampo(), "VALOR");
        } else {
            EXPECT_EQ(linhasVivas(origens), 0) << "a refused account makes no line";
        }
        m_dp->Cancelar();
    }
    // Leaving the field empty.
    ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, 3, kDiaLanc, 0, QString()));
    // A null value stands for leaving the field without typing, and the user is asked for an
    // account.
    EXPECT_EQ(MensagemDe([&] { digitarConta(gtOrigem, QVariant()); }), nDovraSInformeConta);
}

TEST_F(TesteLancamentosTransacao, TextoDigitadoNaConta)
{
    ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, 3, kDiaLanc, 0, QString()));
    TnField* conta = m_dp->CdsOrigem()->FieldByName("CODIGOCONTA");
    // Surrounding blanks are dropped, 0 and an empty text clear the field, and other text is
    // searched in the descriptions.
    const struct {
        const char* texto;
        QVariant esperado;
    } casos[] = {{" 20 ", 20}, {"0", QVariant()}, {"", QVariant()}, {"banco mov", 20}, {"Caixa Geral", 10}};
    for (const auto& c : casos) {
        // A known value is put in first; without it, a cleared field could not be told from one
        // the handler did not touch.
        conta->SetValue(55);
        // The handler is called directly, as the grid would do with the text typed.
        conta->OnSetText(*conta, QString::fromUtf8(c.texto));
        EXPECT_EQ(conta->Value(), c.esperado) << c.texto;
    }
    EXPECT_EQ(MensagemDe([&] { conta->OnSetText(*conta, "nada parecido"); }), TDovraMensagens::ContaNaoLocalizada());
}

// The value offered is what the destination lacks, turned into the currency of its account: with a
// quotation of 4.00, origins of 100.00 give 25.00 on account 60 and stay 100.00 on account 20.
TEST_F(TesteLancamentosTransacao, ValorSugeridoDoDestinoPelaCotacao)
{
    const struct {
        int conta;
        const char* esperado;
    } casos[] = {{20, "100.00"}, {60, "25.00"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.conta);
        movimentoComOrigemDeCem();
        digitarConta(gtDestino, c.conta);
        EXPECT_EQ(m_dp->CdsDestino()->FieldByName("VALOR")->AsDecimal(), D(c.esperado));
        ASSERT_EQ(linhasVivas(m_dp->Transacao().Destino()), 1);
        // The suggestion must reach the transaction's line as well as the grid, for the totals and
        // the save to count it.
        EXPECT_EQ(m_dp->Transacao().Destino().front()->ValorConta, D(c.esperado));
        m_dp->Cancelar();
    }
}

TEST_F(TesteLancamentosTransacao, DestinoEmMoedaFechaOSaldoPelaCotacaoEGravaNoEnter)
{
    // Origins of 100,00: the suggested destination value balances them (the
    // dollar is quoted 4,00) and Enter on it saves.
    const struct {
        int conta;
        const char* valor;
    } casos[] = {{60, "25.00"}, {20, "100.00"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.conta);
        // Transactions saved by earlier cases stay in the database, so the count is compared with
        // the one taken here.
        const int antes = Contar("DOVRAACERTO");
        movimentoComOrigemDeCem();
        digitarConta(gtDestino, c.conta);
        ASSERT_EQ(linhasVivas(m_dp->Transacao().Destino()), 1);
        EXPECT_EQ(m_dp->Transacao().Destino().front()->ValorConta, D(c.valor));
        EXPECT_EQ(m_dp->Totais().Origem, "100,00");
        // The totals are in the local currency, so the 25.00 of account 60 counts as 100.00. They
        // are texts with a decimal comma, while amounts in the code use a point.
        EXPECT_EQ(m_dp->Totais().Destino, "100,00");
        EXPECT_EQ(m_dp->Totais().Saldo, "0,00");
        EXPECT_EQ(m_dp->Totais().Cor, TCorSaldo::Verde);
        m_dp->CdsDestinoVALORDefIntExit(true);
        EXPECT_EQ(Contar("DOVRAACERTO"), antes + 1);
        // The cash row keeps the amount in the account's own currency: 25.00, not 100.00.
        EXPECT_EQ(Decimal::fromVariant(Valor("select VALORCAIXA from DOVRACAIXA where CODIGOCONTA = ?", {c.conta}), 2).round(2),
                  D(c.valor));
    }
    // 24,00 dollars typed over the suggestion are 96,00: not balanced, not saved.
    const int antes = Contar("DOVRAACERTO");
    movimentoComOrigemDeCem();
    digitarConta(gtDestino, 60);
    digitarValor(gtDestino, "24.00");
    EXPECT_EQ(m_dp->Totais().Destino, "96,00");
    EXPECT_EQ(m_dp->Totais().Cor, TCorSaldo::Vermelho);
    EXPECT_EQ(Contar("DOVRAACERTO"), antes);
    m_dp->Cancelar();
}

// Follows one entry from opening to saving: an origin of 100.00 and destinations of 60.00 and
// 40.00, with the balance, its colour and the grid's state checked after each step.
TEST_F(TesteLancamentosTransacao, TotaisECorDoSaldoEGravacaoNoSaldoZero)
{
    ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, 3, kDiaLanc, 0, QString()));
    EXPECT_EQ(m_dp->Totais().Saldo, "0,00");
    // A zero balance without lines is black; green is kept for lines that balance.
    EXPECT_EQ(m_dp->Totais().Cor, TCorSaldo::Preto);

    digitarConta(gtOrigem, 10);
    digitarValor(gtOrigem, "100.00");
    EXPECT_EQ(m_dp->Totais().Origem, "100,00");
    EXPECT_EQ(m_dp->Totais().Cor, TCorSaldo::Vermelho);
    EXPECT_EQ(m_dp->CdsOrigem()->State(), TnDataSetState::Insert) << "advancing on the value appends a new origin row";

    // Leaves the origins for the destinations. The row just appended has no account, and it must
    // go so that it is not taken for a line.
    m_dp->CtrlBaixoOrigem();
    EXPECT_EQ(linhasVivas(m_dp->Transacao().Origem()), 1) << "the empty origin row is dropped";
    digitarConta(gtDestino, 20);
    // A lower value leaves a balance: a new destination row, nothing saved.
    digitarValor(gtDestino, "60.00");
    EXPECT_EQ(m_dp->Totais().Destino, "60,00");
    EXPECT_EQ(m_dp->Totais().Cor, TCorSaldo::Vermelho);
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
    EXPECT_EQ(m_dp->CdsDestino()->State(), TnDataSetState::Insert);

    digitarConta(gtDestino, 40);
    // The suggestion covers what is still missing: 100.00 less 60.00 is 40.00.
    EXPECT_EQ(m_dp->CdsDestino()->FieldByName("VALOR")->AsDecimal(), D("40.00"));
    EXPECT_EQ(m_dp->Totais().Cor, TCorSaldo::Verde);
    EXPECT_EQ(m_dp->Totais().Saldo, "0,00");
    // Enter on the last destination value at balance 0 saves.
    m_dp->CdsDestinoVALORDefIntExit(true);
    ASSERT_EQ(Contar("DOVRAACERTO"), 1);
    // Just one direction is summed, because both together would count the amount twice. Reaching
    // 100.00 needs the 60.00 and the 40.00 both stored.
    EXPECT_EQ(Decimal::fromVariant(Valor("select sum(VALORCAIXA) from DOVRACAIXA where TIPOMOVCAIXA = 1"), 2).round(2),
              D("100.00"));
    EXPECT_EQ(linhasVivas(m_dp->Transacao().Origem()), 0) << "a new entry starts";
    EXPECT_EQ(m_dp->Totais().Cor, TCorSaldo::Preto);
    EXPECT_TRUE(m_dialogos.contains(QStringLiteral("TnDovraDPTransacaoDetalhamento 950x715")))
        << "confirming a row opens its detail";
}

// On a payment from a bank account the save stops for the cheque dialog and goes on once the
// cheque is given.
TEST_F(TesteLancamentosTransacao, PagamentoPorContaBancariaAbreChequesAntesDeGravar)
{
    // Account 90 is the bank account 3 of person 1.
    ExecutarOutroDesktop("update DOVRACONTA set CODIGOPESSOACONTA = 1, CODIGOCONTABANC = 3 where CODIGOCONTA = 90");
    Inserir("AGENCIA", {{"CODIGOAGENCIABANC", 5}, {"CODIGOBANCO", 41}, {"NUMEROAGENCIA", 200}});
    // Account number 5500 is here for the final query, which expects to find it copied to the
    // cheque.
    Inserir("PESSOACONTABANC", {{"CODIGOPESSOAFIN", 1}, {"CODIGOCONTABANC", 3}, {"CODIGOAGENCIABANC", 5},
                                {"NRCONTABANC", "5500"}, {"DGCONTABANC", "4"}});
    ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, 2, kDiaLanc, 0, QString()));
    digitarConta(gtOrigem, 10);
    digitarValor(gtOrigem, "70.00");
    m_dp->CtrlBaixoOrigem();
    digitarConta(gtDestino, 90);
    EXPECT_EQ(m_dp->CdsDestino()->FieldByName("VALOR")->AsDecimal(), D("70.00"));
    // Typing the account shows no message; the cheque is dealt with on Enter.
    EXPECT_TRUE(Dlg().Mensagens.isEmpty());
    // The cheque dialog: one own cheque of the value, then the save goes on.
    m_roteiro = [](TnDMPowerParam& d) {
        // The script is called for whatever dialog opens, so the others must pass untouched.
        if (d.ClassName() != QStringLiteral("TnDovraDPTransacaoCheque")) return;
        EXPECT_EQ(d.Param("pCodigoConta").GetAsInteger(), 3) << "the bank account of the line's account";
        d.Param("pValor").SetAsString("70,00");
        d.Param("pNumeroChequeDovra").SetAsInteger(501);
        d.Param("pDataEmissao").SetAsDate(kDiaLanc);
        d.Param("pDataPrevisao").SetAsDate(kDiaLanc);
        // Inside the lambda a failed ASSERT leaves just the lambda; the checks after the save
        // would then fail in turn.
        ASSERT_TRUE(d.ExecutarProcesso());
        // Closing the dialog is the step that takes its results back to the page, so it comes
        // after the process has run.
        d.AoFecharForm();
    };
    m_dp->CdsDestinoVALORDefIntExit(true);
    EXPECT_TRUE(m_dialogos.contains(QStringLiteral("TnDovraDPTransacaoCheque 800x500")));
    EXPECT_EQ(Contar("DOVRAACERTO"), 1);
    // An own cheque is stored with type 1 and status 6, with the bank account and the number given
    // in the dialog.
    EXPECT_EQ(Contar("DOVRACHEQUE", "STATUSCHEQUE = 6 and TIPOCHEQUE = 1 and CODIGOCONTABANC = 3 and NRCONTABANC = '5500' "
                                    "and NUMEROCHEQUE = 501 and VALOR = 70"),
              1);
    EXPECT_EQ(Contar("DOVRAACERTOCH"), 1);
}

TEST_F(TesteLancamentosComCentros, ConfirmarLinhaAbreRateioQuandoRegrasNaoSomamCem)
{
    // Account 10 sends 100 % to centre 1 and needs no question; account 20 covers just 60 %, so
    // the user has to share out the rest.
    Inserir("DOVRACONTACUSTO", {{"CODIGOCONTA", 10}, {"CODIGOCENTROCUSTO", 1}, {"PERCENTUALCC", "100.00"}});
    Inserir("DOVRACONTACUSTO", {{"CODIGOCONTA", 20}, {"CODIGOCENTROCUSTO", 1}, {"PERCENTUALCC", "60.00"}});
    // Either sign will do: the dialog opened, or its routine was reported as unavailable. Both
    // lists keep their earlier entries, so the check expecting false has to come before the one
    // expecting true.
    auto rateioAbriu = [this] {
        return m_dialogos.contains(QStringLiteral("TnDovraDPTransacaoRateioCentroCusto 800x400")) ||
               Dlg().Mensagens.contains(MsgRotinaIndisponivel());
    };
    ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, 3, kDiaLanc, 0, QString()));
    // Without this flag the apportionment would not open for either account, and the first check
    // would prove nothing.
    ASSERT_TRUE(m_dp->Transacao().TemRateioCentroCusto);
    digitarConta(gtOrigem, 10);
    digitarValor(gtOrigem, "100.00");
    EXPECT_FALSE(rateioAbriu()) << "the account's rules add up to 100 %";
    digitarConta(gtOrigem, 20);
    digitarValor(gtOrigem, "10.00");
    EXPECT_TRUE(rateioAbriu()) << "60 % only";
}

// Changing the account of a confirmed row replaces its line with a new one, so that interest,
// titles or other details of the old account do not pass to the new.
TEST_F(TesteLancamentosTransacao, ContaTrocadaNumaLinhaGravadaGeraNovaLinha)
{
    ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, 3, kDiaLanc, 0, QString()));
    digitarConta(gtOrigem, 10);
    digitarValor(gtOrigem, "100.00");
    // After the value, the grid stands on a newly appended row; cancelling it and going to the
    // first returns to the confirmed one.
    m_dp->CdsOrigem()->Cancel();
    m_dp->CdsOrigem()->First();
    TTransacao& t = m_dp->Transacao();
    ASSERT_EQ(linhasVivas(t.Origem()), 1);
    // Kept as a number because the line itself is replaced below.
    const int antigo = t.Origem().front()->HashCode;
    // A mark on the old line: any interest found afterwards would have been carried over.
    t.Origem().front()->Juro = D("3.00");
    digitarConta(gtOrigem, 20);
    ASSERT_EQ(linhasVivas(t.Origem()), 1) << "the old line went with its row";
    const TConta& nova = *t.Origem().front();
    EXPECT_NE(nova.HashCode, antigo);
    EXPECT_EQ(nova.CodigoConta, 20);
    EXPECT_TRUE(nova.Juro.isZero()) << "nothing of the old line is kept";
    EXPECT_EQ(m_dp->CdsOrigem()->FieldByName("HASHCODE")->AsInteger(), nova.HashCode);
    // Leaving the field again with the same code repeats nothing.
    digitarConta(gtOrigem, 20);
    // An unchanged code keeps its line; a new hash code here would mean that merely leaving the
    // field throws the details away.
    EXPECT_EQ(t.Origem().front()->HashCode, nova.HashCode);
}

TEST_F(TesteLancamentosTransacao, GravarDescartaLinhaSemValor)
{
    // The origin already balances with the suggested destination of 100.00, so the second
    // destination typed below has nothing left to take.
    movimentoComOrigemDeCem();
    digitarConta(gtDestino, 20);
    m_dp->CdsDestino()->Post();
    m_dp->CdsDestinoVALORDefIntExit(true);   // on the last row: a new one
    ASSERT_EQ(m_dp->CdsDestino()->State(), TnDataSetState::Insert);
    digitarConta(gtDestino, 40);             // nothing left to suggest: no value
    EXPECT_TRUE(m_dp->CdsDestino()->FieldByName("VALOR")->IsNull());
    // The row for account 40 has an account but no value. The save drops it and goes on, where it
    // might have refused the whole transaction.
    m_dp->Gravar();
    ASSERT_EQ(Contar("DOVRAACERTO"), 1);
    EXPECT_EQ(Contar("DOVRACAIXA", "CODIGOCONTA = ?", {40}), 0);
    // One row for the origin and one for account 20.
    EXPECT_EQ(Contar("DOVRACAIXA"), 2);
}

TEST_F(TesteLancamentosTransacao, DataAlteradaNoDetalheSegueParaATransacao)
{
    ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, 3, kDiaLanc, 0, QString()));
    const QDate nova(2024, 3, 12);
    // Plays the detail dialog, which opens when the value is confirmed. The new date is captured
    // by value, so the script does not depend on this scope.
    m_roteiro = [nova](TnDMPowerParam& d) {
        d.Param("pHistorico").SetValue(1);
        d.Param("pDataOperacao").SetAsDate(nova);
        d.AoFecharForm();
    };
    digitarConta(gtOrigem, 10);
    digitarValor(gtOrigem, "100.00");
    // Taken out so that no later dialog is answered by this script.
    m_roteiro = nullptr;
    EXPECT_EQ(m_dp->DataOper(), nova);
    EXPECT_EQ(m_dp->Param("pDataOper").GetAsDate(), nova);
    // The page, its parameter, the transaction and the header text each show the date, and they
    // must agree; one left behind would show or save the old day.
    EXPECT_EQ(m_dp->Transacao().DataTransacao, nova);
    EXPECT_TRUE(m_dp->Cabecalho().contains("Data: 12/03/2024")) << m_dp->Cabecalho().toStdString();
    EXPECT_TRUE(m_dp->Transacao().TemAlteracao);
}

TEST_F(TesteLancamentosTransacao, BotoesDaLinhaSeguemContaEOperacao)
{
    // Account 90 takes cheques as a movement's origin or a payment's destination, but not as the
    // destination of a receipt; the cheques account 95 does there. Account 10 takes none.
    const struct {
        int finalidade, grade, conta;
        bool cheques;
    } casos[] = {
        {3, gtOrigem, 10, false}, {3, gtOrigem, 90, true},   {2, gtDestino, 90, true},
        {1, gtDestino, 90, false}, {1, gtDestino, 95, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1/%2/%3").arg(c.finalidade).arg(c.grade).arg(c.conta).toStdString());
        ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, c.finalidade, kDiaLanc, 0, QString()));
        // The origins are left first, as a user would do to reach the destination grid.
        if (c.grade == gtDestino) m_dp->CtrlBaixoOrigem();
        m_dp->EntrarGrade(c.grade);
        digitarConta(c.grade, c.conta);
        EXPECT_EQ(m_dp->Botao("btnCheques")->Enabled, c.cheques);
        // The expected state is worked out from the row itself: the detail needs an amount above
        // zero, which some of these rows have by suggestion and others lack.
        EXPECT_EQ(m_dp->Botao("btnDetalhamento")->Enabled, m_dp->DataSetDaGrade(c.grade)->FieldByName("VALOR")->AsDecimal().sign() > 0);
        m_dp->Cancelar();
    }
}

// A cheques account (modality 3) opens the cheques, as its account is typed
// and by "Cheques", only when a stored cheque suits the operation (a
// payment: received ones; a movement's origin: received or returned ones);
// otherwise nothing opens and nothing is said, the value still empty.
TEST_F(TesteLancamentosTransacao, ChequesDaContaChequeSoComChequeQueAtende)
{
    // A payment can pass on a cheque of status 1; a movement's origin takes status 1 or 3. Status
    // 2 suits neither.
    const struct {
        int finalidade, grade, status;   // status of the one stored cheque (0: none)
        bool abre;
    } casos[] = {
        {2, gtDestino, 0, false}, {2, gtDestino, 2, false}, {2, gtDestino, 3, false}, {2, gtDestino, 1, true},
        {3, gtOrigem, 0, false},  {3, gtOrigem, 2, false},  {3, gtOrigem, 3, true},   {3, gtOrigem, 1, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1/%2/%3").arg(c.finalidade).arg(c.grade).arg(c.status).toStdString());
        // Valor also runs this delete, so that the cheque of the case before does not decide this
        // one.
        Valor(QStringLiteral("delete from DOVRACHEQUE"));
        if (c.status)
            Inserir("DOVRACHEQUE", {{"CODIGOESCRIT", 1}, {"CODIGOCHEQUE", 7}, {"CODIGOBANCO", 41}, {"CODIGOAGENCIABANC", 9},
                                    {"CODIGOCONTABANC", 0}, {"NUMEROCHEQUE", 850}, {"DATAEMISSAO", QDate(2024, 3, 1)},
                                    {"VALOR", "80.00"}, {"TIPOCHEQUE", 2}, {"NRCONTABANC", "77"}, {"DGCONTABANC", "1"},
                                    {"DATAPREVISAO", QDate(2024, 3, 12)}, {"STATUSCHEQUE", c.status}});
        ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, c.finalidade, kDiaLanc, 0, QString()));
        if (c.grade == gtDestino) m_dp->CtrlBaixoOrigem();
        m_dp->EntrarGrade(c.grade);
        m_dialogos.clear();
        // The messages gather over the cases, so the sizes are noted here and compared after the
        // dialog has had its chance to open.
        const qsizetype mensagens = Dlg().Mensagens.size(), erros = Dlg().Erros.size();
        digitarConta(c.grade, 95);
        // The button follows the account and stays enabled even when no stored cheque suits.
        ASSERT_TRUE(m_dp->Botao("btnCheques")->Enabled);
        m_dp->Cheques();
        // Two openings are expected when a cheque suits, one as the account is typed and one by
        // the call to Cheques(); otherwise none.
        EXPECT_EQ(int(m_dialogos.count(QStringLiteral("TnDovraDPTransacaoCheque 800x500"))), c.abre ? 2 : 0)
            << m_dialogos.join(u'|').toStdString();
        EXPECT_EQ(Dlg().Mensagens.size(), mensagens);
        EXPECT_EQ(Dlg().Erros.size(), erros);
        EXPECT_TRUE(m_dp->DataSetDaGrade(c.grade)->FieldByName("VALOR")->IsNull());
        m_dp->Cancelar();
    }
}

// The Delete key asks before removing, accepts a refusal, and does nothing on locked origins.
TEST_F(TesteLancamentosTransacao, TeclaDeleteRemoveLinhaComConfirmacao)
{
    movimentoComOrigemDeCem();
    m_dp->CtrlCimaDestino();
    m_dp->CdsOrigem()->First();
    Dlg().Responder(1);   // "Não"
    // True means that the key was dealt with, even though the answer was no and the row stays.
    EXPECT_TRUE(m_dp->TeclaDelete(gtOrigem));
    EXPECT_EQ(linhasVivas(m_dp->Transacao().Origem()), 1);
    Dlg().Responder(0);   // "Sim"
    EXPECT_TRUE(m_dp->TeclaDelete(gtOrigem));
    EXPECT_EQ(Dlg().Perguntas, (QStringList{nDovraSRemoverOrigem, nDovraSRemoverOrigem}));
    EXPECT_EQ(linhasVivas(m_dp->Transacao().Origem()), 0);
    EXPECT_TRUE(m_dp->CdsOrigem()->IsEmpty());
    EXPECT_EQ(m_dp->Totais().Cor, TCorSaldo::Preto);

    // Locked origins: nothing asked, nothing removed.
    m_dp->Cancelar();
    movimentoComOrigemDeCem();
    m_dp->CtrlCimaDestino();
    // Set straight on the transaction, which the page must consult before it asks anything.
    m_dp->Transacao().DesabilitarOrigem = true;
    EXPECT_TRUE(m_dp->TeclaDelete(gtOrigem));
    // Still the two questions of the first part, so the locked row was left without asking.
    EXPECT_EQ(Dlg().Perguntas.size(), 2);
    EXPECT_EQ(linhasVivas(m_dp->Transacao().Origem()), 1);
    EXPECT_FALSE(m_dp->TeclaDelete(gtOrigemUnif)) << "the unified grid keeps its keys";
}

TEST_F(TesteLancamentosTransacao, DetalheDevolveValoresAsLinhas)
{
    ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, 2, kDiaLanc, 0, QString()));
    // The detail of the origin: value 80,00 and interest 5,00.
    m_roteiro = [](TnDMPowerParam& d) {
        // The dialog changes the row as it is confirmed: the 100.00 typed below gives way to
        // 80.00, and the interest of 5.00 is new.
        d.Param("pHistorico").SetValue(1);
        d.Param("pValorConta").SetValue(QVariant::fromValue(D("80.00")));
        d.Param("pJuroConta").SetValue(QVariant::fromValue(D("5.00")));
        d.AoFecharForm();
    };
    digitarConta(gtOrigem, 10);
    digitarValor(gtOrigem, "100.00");
    m_roteiro = nullptr;
    m_dp->CdsOrigem()->Cancel();
    m_dp->CdsOrigem()->First();
    EXPECT_EQ(m_dp->CdsOrigem()->FieldByName("VALOR")->AsDecimal(), D("80.00"));
    TnClientDataSet* calc = m_dp->CdsOrigemCalc();
    // Interest does not change the origin's own value; it becomes a computed row on account 80.
    // The total is 80.00 plus 5.00, shown as 85,00.
    ASSERT_EQ(calc->RecordCount(), 1);
    calc->First();
    EXPECT_EQ(calc->FieldByName("CODIGOCONTA")->AsInteger(), 80);
    EXPECT_EQ(calc->FieldByName("VALOR")->AsDecimal(), D("5.00"));
    EXPECT_EQ(m_dp->Totais().Origem, "85,00");
    EXPECT_TRUE(m_dp->Totais().MostrarCalculadas);

    // Removing the computed line drops the interest of its origin.
    Dlg().Responder(0);
    // A computed row has no life of its own: the removal has to clear the interest on the origin,
    // or the next totals would bring it back. The total falls from 85,00 to 80,00.
    EXPECT_TRUE(m_dp->TeclaDelete(gtOrigemCalc));
    EXPECT_EQ(Dlg().Perguntas, QStringList{nDovraSRemoverOrigemCalc});
    EXPECT_TRUE(calc->IsEmpty());
    EXPECT_EQ(m_dp->Totais().Origem, "80,00");
}

TEST_F(TesteLancamentosTransacao, DetalheDeOrigemDeRecebimentoFaturadoPedeTitulos)
{
    // With this product, a transaction of purpose 1 counts as a billing receipt; the ASSERT below
    // makes sure of it before the refusal is tested.
    SetProduto(0);
    ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, 1, kDiaLanc, 0, QString()));
    ASSERT_TRUE(m_dp->Transacao().EhRecebimentoFaturamento());
    m_dp->EntrarGrade(gtOrigem);
    // The detail is refused with a message that sends the user to the titles, instead of opening
    // on a single origin.
    EXPECT_EQ(MensagemDe([&] { m_dp->Detalhamento(); }), nDovraSDetalhamentoPelosTitulos);
}

// The detailed lines of a billing receipt are shown grouped: two lines of the same account and
// title make one row of 100.00, and the interest follows as a computed row.
TEST_F(TesteLancamentosTransacao, OrigensUnificadasDoRecebimentoFaturado)
{
    SetProduto(0);
    ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, 1, kDiaLanc, 0, QString()));
    TTransacao& t = m_dp->Transacao();
    ASSERT_TRUE(t.EhRecebimentoFaturamento());
    for (const char* valor : {"60.00", "40.00"}) {
        TConta& o = t.AddOrigem();
        o.SetCodigoConta(40);
        o.SetValorConta(D(valor));
        o.TemTitulo = true;
        o.Titulo.CodigoTitulo = QStringLiteral("A15");
        o.Titulo.Observacao = QStringLiteral("Honorários");
    }
    // Interest on one of the two lines is enough to give the grid its second row.
    t.Origem().front()->Juro = D("5.00");
    // The lines were put into the transaction behind the page's back; this call, made after titles
    // are chosen, brings grids and totals up to date.
    m_dp->DepoisTitulos();
    TnClientDataSet* u = m_dp->CdsOrigemUnif();
    ASSERT_EQ(u->RecordCount(), 2);
    u->First();
    EXPECT_EQ(u->FieldByName("CODIGOCONTA")->AsInteger(), 40);
    EXPECT_EQ(u->FieldByName("VALOR")->AsDecimal(), D("100.00")) << "one row per account and title";
    EXPECT_EQ(u->FieldByName("DESCRTITULO")->AsString(), "Honorários");
    EXPECT_EQ(u->FieldByName("TIPOMOVCAIXA")->AsString(), "Crédito");
    u->Next();
    EXPECT_EQ(u->FieldByName("VALOR")->AsDecimal(), D("5.00")) << "then the computed lines";
    EXPECT_EQ(m_dp->Totais().Origem, "105,00");
}

// When the chosen titles belong to a single client, the cash account of that client's contract is
// offered as the destination.
TEST_F(TesteLancamentosTransacao, DestinoSugeridoPeloContratoDoCliente)
{
    // The suggestion comes from client 7 through the contract below to cash box 3, and from there
    // to account 20.
    Inserir("CAIXACONTA", {{"CODIGOCAIXACONTA", 3}, {"DESCRCAIXACONTA", "Caixa"}, {"CODIGOCAIXAPLANO", 20},
                           {"TAXAMULTACONTA", "0"}, {"TAXAJUROCONTA", "0"}, {"TARIFABANCARIA", "0"}});
    Inserir("SERVICOCONTRATO", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 7}, {"IRRF", "0"}, {"PIS", "0"}, {"COFINS", "0"},
                                {"CSLL", "0"}, {"INSS", "0"}, {"HONORARIOBALANCO", "0"}, {"CODIGOCAIXACONTA", 3},
                                {"VENCIMENTOFIXOVAR", 1}, {"VCTOSABDOMFER", 1}});
    // The titles chosen: clients 7 and 8 give no single client; 7 twice gives 7.
    const struct {
        int pessoas[2];
        int contaSugerida;   // 0: no suggested destination
    } casos[] = {{{7, 8}, 0}, {{7, 7}, 20}};
    // The case without a suggestion runs first and is cancelled; the second is left open because
    // the checks after the loop and the account search work on it.
    for (const auto& caso : casos) {
        ASSERT_TRUE(m_dp->AbrirTransacao(1, 0, 1, kDiaLanc, 0, QString()));
        TTransacao& t = m_dp->Transacao();
        for (int p : caso.pessoas) {
            TConta& o = t.AddOrigem();
            o.SetCodigoConta(40);
            o.SetValorConta(D("50.00"));
            o.TemTitulo = true;
            o.Titulo.CodigoPessoaFin = p;
            o.Titulo.CodigoTitulo = QString::number(p);
        }
        t.RecalcularTotais();
        m_dp->DepoisTitulos();
        if (caso.contaSugerida == 0) {
            EXPECT_EQ(linhasVivas(t.Destino()), 0);
            // With no destination to offer, the focus stays on the origins; with one, it moves to
            // the destinations.
            EXPECT_EQ(m_dp->FocoGrade(), gtOrigem);
            m_dp->Cancelar();
        }
    }
    TnClientDataSet* d = m_dp->CdsDestino();
    ASSERT_EQ(linhasVivas(m_dp->Transacao().Destino()), 1);
    EXPECT_EQ(d->FieldByName("CODIGOCONTA")->AsInteger(), 20);
    EXPECT_EQ(d->FieldByName("ContaSugerida")->AsInteger(), 1);
    // The two titles of 50.00 add up to the value offered.
    EXPECT_EQ(d->FieldByName("VALOR")->AsDecimal(), D("100.00"));
    EXPECT_EQ(m_dp->FocoGrade(), gtDestino);

    // The search replacing it by another account ends the suggestion.
    m_dp->ContaPesquisada(gtDestino, 10);
    EXPECT_EQ(d->FieldByName("CODIGOCONTA")->AsInteger(), 10);
    EXPECT_EQ(d->FieldByName("ContaSugerida")->AsInteger(), 0);
    // The line of account 20 was replaced, not joined by a second one.
    EXPECT_EQ(linhasVivas(m_dp->Transacao().Destino()), 1);
}

} // namespace

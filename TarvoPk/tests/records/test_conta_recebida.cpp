// Receipts: proposals, checks, receivable status, the credit of an
// overpayment, and the posting of receipts to the cash.
#include "ApoioTesteContaRecebida.h"
#include "remittance/TarvoDMRemessa_U.h"

// The reference has a fixed width of 25: CR, the office in 4 digits, the document padded with
// spaces to 15 and the sequence in 4 digits. Document 42 gets 13 spaces, and one of 15 characters
// gets none, so the sequence starts at the same position in both.
TEST_F(ContaRecebidaTeste, ReferenciaDoRecebimento)
{
    EXPECT_EQ(TTarvoDMContaRecebida::ReferenciaRecebimento(1, QStringLiteral("42"), 3),
              QStringLiteral("CR0001") + QStringLiteral("42") + QString(13, u' ') + QStringLiteral("0003"));
    EXPECT_EQ(TTarvoDMContaRecebida::ReferenciaRecebimento(12, QStringLiteral("123456789012345"), 10),
              QStringLiteral("CR0012123456789012345") + QStringLiteral("0010"));
}

TEST_F(ContaRecebidaTeste, ContaSemRecebimentoPropoeValorEDescontoEQuita)
{
    ContaReceber("42", "100.00");
    auto* dm = Abrir();
    Novo(dm, "42", 1);
    EXPECT_EQ(dm->Campo("VALORRCTOCR")->AsDecimal(), D("100.00"));
    EXPECT_EQ(dm->Campo("DATARCTOCR")->AsDate(), QDate(2024, 3, 10)); // the due date

    DigitarValor(dm, "80.00");
    EXPECT_EQ(dm->Campo("DESCONTORCTOCR")->AsDecimal(), D("20.00"));
    EXPECT_EQ(dm->Campo("VALORDEVOLVER")->AsDecimal(), D("0"));
    dm->Gravar();

    EXPECT_EQ(Status("42"), 3);
    EXPECT_EQ(Valor("select ORIGEMDADO from CONTARECEBIDA where NUMERODCTOCR = '42'").toInt(), 4);
    EXPECT_EQ(Contar("SERVICOVARIAVEL"), 0);
}

// Saving a receipt also changes the receivable, so the other open modules on these tables have to
// hear of it. One that is idle reads its rows again; one with an edit in progress is marked as out
// of date, so that the typing is not lost.
TEST_F(ContaRecebidaTeste, RecebimentoAtualizaOsCadastrosAbertosDasTabelasQueGravou)
{
    ContaReceber("42", "100.00");
    ContaReceber("43", "100.00");
    TnDMGuard contas(CriarDMNovo(QStringLiteral("TTarvoDMContaReceber")));
    TnDMGuard recebidos(CriarDMNovo(QStringLiteral("TTarvoDCContaRecebida")));
    auto* cr = dynamic_cast<TnDMClientDataSet*>(contas.get());
    auto* dc = dynamic_cast<TnDMClientDataSet*>(recebidos.get());
    ASSERT_TRUE(cr && dc);
    cr->Abrir();
    dc->Abrir();
    // The receivables registration holds an edit of another document.
    ASSERT_TRUE(cr->nClientDataSet->Locate(QStringLiteral("NUMERODCTOCR"), {QStringLiteral("43")}));
    // The edit is on document 43 while the receipt is for 42, so keeping the edit cannot be
    // confused with a conflict over the same row.
    cr->nClientDataSet->Edit();
    cr->Campo(QStringLiteral("OBSERVCR"))->SetAsString(QStringLiteral("em edição"));

    auto* dm = Abrir();
    Novo(dm, "42", 1);
    dm->Gravar();
    EXPECT_EQ(Status("42"), 3);
    EXPECT_EQ(dc->nClientDataSet->RecordCount(), 1); // the receipts view re-read
    EXPECT_TRUE(cr->Desatualizado());                // the edit is kept, not re-read over
    EXPECT_EQ(cr->Campo(QStringLiteral("OBSERVCR"))->AsString(), QStringLiteral("em edição"));
    // Giving up the edit is enough for the delayed reading to happen: status 3 of document 42
    // shows below with no call to Refresh.
    cr->Cancelar();
    ASSERT_TRUE(cr->nClientDataSet->Locate(QStringLiteral("NUMERODCTOCR"), {QStringLiteral("42")}));
    EXPECT_EQ(cr->Campo(QStringLiteral("STATUSCR"))->AsInteger(), 3);
}

// Status follows what is left open. With 30.00 stored, 70.00 is proposed; typing 50.00 proposes a
// discount of 20.00. Once that is set to zero, 30 + 50 = 80 of 100 gives status 2, and removing
// both receipts returns it to 1.
TEST_F(ContaRecebidaTeste, RecebimentoParcialEExclusaoVoltamStatus)
{
    ContaReceber("42", "100.00");
    RecebimentoGravado("42", 1, "30.00");
    auto* dm = Abrir();
    Novo(dm, "42", 2);
    EXPECT_EQ(dm->Campo("VALORRCTOCR")->AsDecimal(), D("70.00"));

    DigitarValor(dm, "50.00");
    EXPECT_EQ(dm->Campo("DESCONTORCTOCR")->AsDecimal(), D("20.00"));
    // Writing the discount directly overrides the proposal; without this line the receipt would
    // settle the receivable.
    dm->Campo("DESCONTORCTOCR")->SetAsDecimal(Decimal());
    dm->Gravar();
    EXPECT_EQ(Status("42"), 2);

    ASSERT_TRUE(Localizar(dm, "42", 1));
    dm->nClientDataSet->Delete();
    ASSERT_TRUE(Localizar(dm, "42", 2));
    // Both deletions wait for the one Gravar below, so the status has to be right after a save
    // that carries several changes to the same receivable.
    dm->nClientDataSet->Delete();
    dm->Gravar();
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
    EXPECT_EQ(Status("42"), 1);
}

// The value of 90.00 and the discount of 10.00 cover the 100.00. Leaving the document field is the
// moment of the check: it refuses an empty number first and then, once 42 is filled in, a
// receivable already paid.
TEST_F(ContaRecebidaTeste, ContaQuitadaNaoAceitaNovoRecebimento)
{
    ContaReceber("42", "100.00");
    RecebimentoGravado("42", 1, "90.00", "10.00");
    auto* dm = Abrir();
    dm->nClientDataSet->Append();
    dm->Campo("CODIGOESCRIT")->SetValue(1);
    dm->Campo("SEQCR")->SetValue(2);
    EXPECT_EQ(MensagemDe([&] { dm->SairCampo(*dm->Campo("NUMERODCTOCR")); }), TarvoSDocumentoVazio);
    dm->Campo("NUMERODCTOCR")->SetValue("42");
    EXPECT_EQ(MensagemDe([&] { dm->SairCampo(*dm->Campo("NUMERODCTOCR")); }), TarvoSContaJaPaga);
}

// A number that is no billing receivable of the office is refused saying
// why: a title of the financial module names where it is received; the
// receipt is not saved even when the user goes on past the message.
TEST_F(ContaRecebidaTeste, NumeroSemContaDoFaturamentoDizPorque)
{
    ContaReceber("42", "100.00");
    // One title in each office, F-7 in office 1 and F-8 in office 2, while the receipts below are
    // all typed for office 1. That separates a title the user can be directed to from one that
    // counts as not found.
    for (int escrit : {1, 2})
        Inserir("DOVRACONTARECEBER", {{"CODIGOESCRIT", escrit}, {"CODIGORECEBERCAB", 10 + escrit}, {"CODIGORECEBER", 1},
                                      {"DOCUMENTOREC", escrit == 1 ? "F-7" : "F-8"}, {"CODIGOPESSOAFIN", 77},
                                      {"PARCELAREC", 1}, {"DATALANCAMENTOREC", QDate(2024, 3, 1)},
                                      {"DATAVENCIMENTOREC", QDate(2024, 4, 10)}, {"VALORREC", "30.00"},
                                      {"SALDOREC", "30.00"}, {"NOMINALREC", "30.00"}, {"CODIGOCONTA", 20},
                                      {"SITUACAOREC", 1}});
    const struct {
        const char* numero;
        const char* mensagem;
    } casos[] = {
        {"F-7", "O título F-7 é do Financeiro: receba-o em Movimentos > Financeiro > Área de Trabalho, botão Recebimento."},
        // another office's title
        {"F-8", "Não há conta a receber do faturamento com o número F-8 neste escritório."},
        {"99", "Não há conta a receber do faturamento com o número 99 neste escritório."},
    };
    auto* dm = Abrir();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        dm->nClientDataSet->Append();
        dm->Campo("CODIGOESCRIT")->SetValue(1);
        dm->Campo("SEQCR")->SetValue(1);
        dm->Campo("NUMERODCTOCR")->SetValue(c.numero);
        // The same text is expected twice, on leaving the field and again at Post.
        EXPECT_EQ(MensagemDe([&] { dm->SairCampo(*dm->Campo("NUMERODCTOCR")); }), QString::fromUtf8(c.mensagem));
        // Value and date are filled so that the document number is the reason left for Post to
        // refuse.
        dm->Campo("VALORRCTOCR")->SetAsDecimal(D("30.00"));
        dm->Campo("DATARCTOCR")->SetValue(QDate(2024, 3, 15));
        EXPECT_EQ(MensagemDe([&] { dm->nClientDataSet->Post(); }), QString::fromUtf8(c.mensagem));
        dm->nClientDataSet->Cancel();
    }
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
}

// Receiving 120.00 for 100.00 leaves 20.00 to give back, recorded on saving as a variable service
// for the same client. The service field becomes required, the return date follows the receipt
// date, and the discount stays at zero.
TEST_F(ContaRecebidaTeste, ValorMaiorGeraCreditoComoServicoVariavel)
{
    ContaReceber("42", "100.00");
    auto* dm = Abrir();
    Novo(dm, "42", 3);
    DigitarValor(dm, "120.00");
    EXPECT_EQ(dm->Campo("VALORDEVOLVER")->AsDecimal(), D("20.00"));
    EXPECT_EQ(dm->Campo("DATADEVVALOR")->AsDate(), dm->Campo("DATARCTOCR")->AsDate());
    EXPECT_TRUE(dm->Campo("CODIGOSERVICOESCRITDEV")->Required);
    EXPECT_TRUE(dm->Campo("CODIGOSERVICOESCRITDEV")->Enabled());
    EXPECT_EQ(dm->Campo("DESCONTORCTOCR")->AsDecimal(), D("0"));

    // Only a service of the credit kind is accepted.
    dm->Campo("CODIGOSERVICOESCRITDEV")->SetValue(5);
    EXPECT_EQ(MensagemDe([&] { dm->nClientDataSet->Post(); }), TarvoSServicoDevolucaoInvalido);
    // The refused Post leaves the record being inserted, so the service can be corrected without
    // typing the receipt again.
    EXPECT_EQ(dm->nClientDataSet->State(), TnDataSetState::Insert);

    dm->Campo("CODIGOSERVICOESCRITDEV")->SetValue(9);
    dm->Gravar();
    EXPECT_EQ(Status("42"), 3);

    // Built by hand in the layout checked in ReferenciaDoRecebimento: office 0001, document 42
    // padded to 15 and sequence 0003. It goes into the service's remark.
    const QString referencia = QStringLiteral("CR000142") + QString(13, u' ') + QStringLiteral("0003");
    QSqlQuery q = nDMConexao().Executar(QStringLiteral(
        "select CODIGOCLIENTE, CODIGOSERVICOESCRIT, DATASERVVAR, SERIENS, NUMERONS, QTDADESERVVAR, "
        "VALORUNITSERVVAR, VALORTOTALSERVVAR, OBSERVSERVVAR, ORIGEMDADO from SERVICOVARIAVEL"));
    ASSERT_TRUE(q.next());
    // The client is never typed in this test, so the service takes it from the receivable.
    EXPECT_EQ(q.value(0).toInt(), 77);
    EXPECT_EQ(q.value(1).toInt(), 9);
    EXPECT_EQ(q.value(2).toDate(), QDate(2024, 3, 10));
    // Series and number of an invoice stay null until the credit is invoiced.
    // CreditoFaturadoImpedeAlterarOuExcluir fills them to make the receipt untouchable.
    EXPECT_TRUE(q.value(3).isNull());
    EXPECT_TRUE(q.value(4).isNull());
    EXPECT_EQ(Decimal::fromVariant(q.value(5), 2), D("1"));
    // Quantity 1 at 20.00, so the unit price and the total are both the amount to give back.
    EXPECT_EQ(Decimal::fromVariant(q.value(6), 2), D("20.00"));
    EXPECT_EQ(Decimal::fromVariant(q.value(7), 2), D("20.00"));
    EXPECT_EQ(q.value(8).toString(), referencia);
    EXPECT_EQ(q.value(9).toInt(), 1);
    // One receipt yields one service row.
    EXPECT_FALSE(q.next());
}

// The credit follows the receipt when it is altered. Going from 120.00 down to 100.00 leaves
// nothing to give back, so the service code is cleared on the record and the stored service goes
// away on saving.
TEST_F(ContaRecebidaTeste, CreditoRetiradoNaAlteracaoExcluiServicoVariavel)
{
    ContaReceber("42", "100.00");
    auto* dm = Abrir();
    Novo(dm, "42", 1);
    DigitarValor(dm, "120.00");
    dm->Campo("CODIGOSERVICOESCRITDEV")->SetValue(9);
    dm->Gravar();
    ASSERT_EQ(Contar("SERVICOVARIAVEL"), 1);

    // Lowering the value to the receivable's takes the credit away.
    dm->nClientDataSet->Edit();
    DigitarValor(dm, "100.00");
    EXPECT_EQ(dm->Campo("VALORDEVOLVER")->AsDecimal(), D("0"));
    EXPECT_TRUE(dm->Campo("CODIGOSERVICOESCRITDEV")->IsNull());
    // The service row is deleted by this save and not while typing, in step with the receipt
    // itself.
    dm->Gravar();
    EXPECT_EQ(Contar("SERVICOVARIAVEL"), 0);
    EXPECT_EQ(Status("42"), 3);
}

// Once the credit has gone into an invoice, the receipt that produced it can no longer be taken
// away, since the invoice relies on the service row.
TEST_F(ContaRecebidaTeste, CreditoFaturadoImpedeAlterarOuExcluir)
{
    ContaReceber("42", "100.00");
    auto* dm = Abrir();
    Novo(dm, "42", 1);
    DigitarValor(dm, "120.00");
    dm->Campo("CODIGOSERVICOESCRITDEV")->SetValue(9);
    dm->Gravar();
    nDMConexao().Executar(QStringLiteral("update SERVICOVARIAVEL set SERIENS = 'A', NUMERONS = 15"));

    ASSERT_TRUE(Localizar(dm, "42", 1));
    // The dataset accepts the deletion, which stays pending; the refusal comes from Gravar, when
    // the service row is looked up. Receipt, service and status 3 must all survive it.
    dm->nClientDataSet->Delete();
    EXPECT_EQ(MensagemDe([&] { dm->Gravar(); }), TarvoSServicoVariavelNaoExclui);
    EXPECT_EQ(Contar("CONTARECEBIDA"), 1);
    EXPECT_EQ(Contar("SERVICOVARIAVEL"), 1);
    EXPECT_EQ(Status("42"), 3);
}

// Value and discount together may not exceed what is open. For 95.00 the proposal would be 5.00;
// the 10.00 written over it makes 105 against 100, so Post refuses and leaves the record open for
// correction.
TEST_F(ContaRecebidaTeste, DescontoAlemDoValorAbertoERecusado)
{
    ContaReceber("42", "100.00");
    auto* dm = Abrir();
    Novo(dm, "42", 1);
    DigitarValor(dm, "95.00");
    dm->Campo("DESCONTORCTOCR")->SetAsDecimal(D("10.00"));
    EXPECT_EQ(MensagemDe([&] { dm->nClientDataSet->Post(); }), TarvoSDescontoMaiorAberto);
    EXPECT_EQ(dm->nClientDataSet->State(), TnDataSetState::Insert);

    // A discount of 0 skips the check (the excess becomes a credit instead).
    dm->Campo("DESCONTORCTOCR")->SetAsDecimal(Decimal());
    // Writing the field directly does not propose a discount as DigitarValor does. The discount
    // therefore stays zero, and 95 of 100 leaves the receivable partly received.
    dm->Campo("VALORRCTOCR")->SetAsDecimal(D("95.00"));
    dm->Gravar();
    EXPECT_EQ(Status("42"), 2);
}

// The open amount takes the other stored receipts into account. After 30.00 there is room for
// 70.00: 60 + 20 is too much, while 60 + 10 fits exactly and settles the receivable.
TEST_F(ContaRecebidaTeste, DescontoNaoUltrapassaOQueOutrosRecebimentosDeixaramAberto)
{
    ContaReceber("42", "100.00");
    RecebimentoGravado("42", 1, "30.00");
    auto* dm = Abrir();
    Novo(dm, "42", 2);
    dm->Campo("VALORRCTOCR")->SetAsDecimal(D("60.00"));
    dm->Campo("DESCONTORCTOCR")->SetAsDecimal(D("20.00")); // 30 + 60 + 20 > 100
    EXPECT_EQ(MensagemDe([&] { dm->nClientDataSet->Post(); }), TarvoSDescontoMaiorAberto);
    dm->Campo("DESCONTORCTOCR")->SetAsDecimal(D("10.00"));
    dm->Gravar();
    EXPECT_EQ(Status("42"), 3);
}

// The limit is checked again on saving, with the rows the database holds then. Two situations are
// staged: a receipt that arrives from another desktop after Post, and a stored discount that
// changes while this desktop alters the value alone.
TEST_F(ContaRecebidaTeste, DescontoConferidoComOQueEstaGravadoAoGravar)
{
    ContaReceber("42", "100.00");
    auto* dm = Abrir();
    Novo(dm, "42", 2);
    DigitarValor(dm, "60.00");
    EXPECT_EQ(dm->Campo("DESCONTORCTOCR")->AsDecimal(), D("40.00"));
    // At this point 60 + 40 fits the 100.00, so Post has no reason to refuse.
    dm->nClientDataSet->Post();
    // Another desktop stores a receipt of 30.00 before this one saves: 60 + 40
    // no longer fits in the 70.00 left open.
    RecebimentoGravado("42", 1, "30.00");
    EXPECT_EQ(MensagemDe([&] { dm->Gravar(); }), TarvoSDescontoMaiorAberto);
    // The row counted is the other desktop's receipt; the refused one left nothing.
    EXPECT_EQ(Contar("CONTARECEBIDA"), 1);

    // Changing only the value of a stored receipt is checked with the discount
    // the table holds for it.
    dm->Cancelar();
    // The refused receipt was dropped just above. Reading again brings in the receipt of 30.00
    // before sequence 2 is stored next to it.
    dm->nClientDataSet->Refresh();
    RecebimentoGravado("42", 2, "50.00", "20.00");
    dm->nClientDataSet->Refresh();
    ASSERT_TRUE(Localizar(dm, "42", 2));
    dm->nClientDataSet->Edit();
    // With the discount of 20.00 this module loaded, the sum is 30 + 40 + 20 = 90, which fits.
    dm->Campo("VALORRCTOCR")->SetAsDecimal(D("40.00"));
    dm->nClientDataSet->Post();
    ExecutarOutroDesktop(QStringLiteral("update CONTARECEBIDA set DESCONTORCTOCR = 35 where SEQCR = 2"));
    // The table now holds a discount of 35.00, so the sum is 30 + 40 + 35 = 105 and the save is
    // refused. The loaded discount would have let it pass.
    EXPECT_EQ(MensagemDe([&] { dm->Gravar(); }), TarvoSDescontoMaiorAberto);
    EXPECT_EQ(Decimal::fromVariant(Valor("select VALORRCTOCR from CONTARECEBIDA where SEQCR = 2"), 2), D("50.00"));
}

// Moving from one receivable to another on the same module must not carry the earlier one's
// figures along. Document 42 is received first so that its 100.00 could be mistaken for the value
// of 43.
TEST_F(ContaRecebidaTeste, DescontoPropostoPelaContaDoRecebimentoAtual)
{
    ContaReceber("42", "100.00");
    ContaReceber("43", "300.00");
    RecebimentoGravado("43", 1, "50.00");
    RecebimentoGravado("43", 2, "20.00");
    auto* dm = Abrir();
    Novo(dm, "42", 1);
    DigitarValor(dm, "80.00");
    EXPECT_EQ(dm->Campo("DESCONTORCTOCR")->AsDecimal(), D("20.00"));
    dm->Gravar();

    // A receipt of another receivable edited next on the same form: the rest
    // of 300.00 after the other receipt (20.00) and the value typed (200.00).
    ASSERT_TRUE(Localizar(dm, "43", 1));
    dm->nClientDataSet->Edit();
    DigitarValor(dm, "200.00");
    // The former 50.00 of the receipt being edited is left out of the sum: 300 - 20 - 200 = 80.
    // Counting it would propose 30.00.
    EXPECT_EQ(dm->Campo("DESCONTORCTOCR")->AsDecimal(), D("80.00"));
    EXPECT_EQ(dm->Campo("VALORDEVOLVER")->AsDecimal(), D("0"));
    dm->Gravar();
    // 20 + 200 + 80 reaches 300.00, so 43 is settled.
    EXPECT_EQ(Status("43"), 3);
}

// The panel beside the fields describes the receivable, whose status changes in the database
// during the save. It has to be brought up to date afterwards, from Aberto to Total, without the
// user leaving the record.
TEST_F(ContaRecebidaTeste, PainelMostraAContaQuitadaAoGravar)
{
    ContaReceber("42", "100.00");
    TnFormRegistroTeste form(QStringLiteral("FormTarvoDMContaRecebida"));
    auto* dm = Abrir();
    dm->nSetForm(&form);
    dm->DepoisConfigurar(&form);
    Novo(dm, "42", 1);
    EXPECT_EQ(form.Controles.value("edtSituacao"), QStringLiteral("Aberto"));
    DigitarValor(dm, "100.00");
    dm->Gravar();
    EXPECT_EQ(Status("42"), 3);
    EXPECT_EQ(form.Controles.value("edtSituacao"), QStringLiteral("Total"));
    // The panel shows text for the screen, hence the decimal comma.
    EXPECT_EQ(form.Controles.value("edtValorRecebido"), QStringLiteral("100,00"));

    ASSERT_TRUE(Localizar(dm, "42", 1));
    dm->nClientDataSet->Delete();
    dm->Gravar();
    EXPECT_EQ(Status("42"), 1);
    // The form is a local declared after the fixture's members, so it is gone before they are; the
    // module must not keep pointing to it.
    dm->nSetForm(nullptr);
}

// The filter is a bare condition that fits between where and order by. Status 1 and 2 pass, and 3
// is left out, since a settled receivable takes no further receipt.
TEST_F(ContaRecebidaTeste, DocumentoOfereceSoContasNaoQuitadas)
{
    ContaReceber("41", "100.00");
    ContaReceber("42", "100.00");
    ContaReceber("43", "100.00");
    nDMConexao().Executar(QStringLiteral("update CONTARECEBER set STATUSCR = 2 where NUMERODCTOCR = '42'"));
    nDMConexao().Executar(QStringLiteral("update CONTARECEBER set STATUSCR = 3 where NUMERODCTOCR = '43'"));
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select NUMERODCTOCR from CONTARECEBER where ")
                                        + TTarvoDMContaRecebida::FiltroLookupDocumento()
                                        + QStringLiteral(" order by NUMERODCTOCR"));
    QStringList oferecidos;
    while (q.next()) oferecidos << q.value(0).toString();
    // The extra parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ(oferecidos, (QStringList{"41", "42"}));
}

// A date before the issue is refused first, and then three accounts for the interest, each for a
// different reason. The record stays in insertion throughout, so each case replaces just the
// account.
TEST_F(ContaRecebidaTeste, ValidacoesDeDataEPlanos)
{
    ContaReceber("42", "100.00");
    ConfigurarGrupos({1, 0, 3, 0});
    ContaPlano(10, "1.01", 2);
    ContaPlano(30, "3", 1);
    ContaPlano(31, "3.01", 2);
    auto* dm = Abrir();
    Novo(dm, "42", 1);

    dm->Campo("DATARCTOCR")->SetValue(QDate(2024, 2, 28));
    EXPECT_EQ(MensagemDe([&] { dm->nClientDataSet->Post(); }), TarvoSRecebimentoAntesEmissao);
    dm->Campo("DATARCTOCR")->SetValue(QDate(2024, 3, 10));

    struct Caso { int conta; QString mensagem; };
    // Account 99 does not exist. Account 30 exists with type 1, the kind that takes no entries.
    // Account 10 has the accepted type 2, but its classification 1.01 lies under group 1, which
    // the message names.
    const Caso casos[] = {
        {99, TarvoSContasPlanoNaoInformadas},
        {30, TarvoSPlanoTipoConta},
        {10, FormatarTexto(TarvoSPlanoGrupoAtivo, {QStringLiteral("1")})},
    };
    for (const Caso& c : casos) {
        dm->Campo("CODIGOCAIXAPLANOCRJURO")->SetValue(c.conta);
        try {
            dm->nClientDataSet->Post();
            ADD_FAILURE() << "conta " << c.conta << " aceita";
        } catch (const EnField& e) {
            EXPECT_EQ(e.Message(), c.mensagem) << c.conta;
            // The error carries the field's name, so the complaint points to the interest account
            // and not to one of the other plan accounts.
            EXPECT_EQ(e.FieldName(), QStringLiteral("CODIGOCAIXAPLANOCRJURO"));
        }
    }
    // Type 2 and classified 3.01, outside group 1: the one account of the four that passes all
    // three checks.
    dm->Campo("CODIGOCAIXAPLANOCRJURO")->SetValue(31);
    dm->Gravar();
    EXPECT_EQ(Contar("CONTARECEBIDA"), 1);
}

// The office's period limits what user 2 may enter. The last day belongs to the period: 1 April is
// refused, and 31 March is saved.
TEST_F(ContaRecebidaTeste, LimiteDeLancamentoParaUsuarioSemDireito)
{
    Inserir("USUARIO", {{"CODIGOUSUARIO", 2}, {"NOMEUSUARIO", "OPERADOR"}});
    nDMConexao().SetUsuario(2, QStringLiteral("OPERADOR"));
    nDMConexao().Executar(QStringLiteral("update ESCRITORIO set DATAINICIALFATUSU = ?, DATAFINALFATUSU = ? where CODIGOESCRIT = 1"),
                          {QDate(2024, 3, 1), QDate(2024, 3, 31)});
    ContaReceber("42", "100.00");
    auto* dm = Abrir();
    Novo(dm, "42", 1);
    dm->Campo("DATARCTOCR")->SetValue(QDate(2024, 4, 1));
    EXPECT_EQ(MensagemDe([&] { dm->nClientDataSet->Post(); }),
              FormatarTexto(TarvoSDataForaLimiteLancamento, {QStringLiteral("01/03/2024"), QStringLiteral("31/03/2024")}));
    dm->Campo("DATARCTOCR")->SetValue(QDate(2024, 3, 31));
    dm->Gravar();
    EXPECT_EQ(Contar("CONTARECEBIDA"), 1);
}

// Plan accounts are demanded when the receipt's office integrates and there is an amount to post.
// The same fine of 2.00 requires nothing in office 1, while in office 2 it requires the fine's
// account.
TEST_F(ContaRecebidaTeste, PlanosExigidosSoComIntegracaoDoEscritorio)
{
    Escritorio(2, true);
    ContaReceber("42", "100.00");
    ContaReceber("43", "100.00", 2);
    auto* dm = Abrir();

    Novo(dm, "42", 1);
    dm->Campo("MULTARCTOCR")->SetAsDecimal(D("2.00"));
    for (const char* c : {"CODIGOCAIXAPLANOCR", "CODIGOCAIXAPLANOCRMULTA", "CODIGOCAIXAPLANOCRJURO",
                          "CODIGOCAIXAPLANOCRDCTO", "CODIGOCAIXAPLANOTARIFA"})
        EXPECT_FALSE(dm->Campo(c)->Required) << c;
    dm->nClientDataSet->Cancel();

    Novo(dm, "43", 1, 2);
    dm->Campo("MULTARCTOCR")->SetAsDecimal(D("2.00"));
    EXPECT_TRUE(dm->Campo("CODIGOCAIXAPLANOCRMULTA")->Required);
    // No interest was typed, so its account stays optional even in the office that integrates.
    EXPECT_FALSE(dm->Campo("CODIGOCAIXAPLANOCRJURO")->Required);
    EXPECT_TRUE(dm->Campo("CODIGOCAIXAPLANOCR")->Required); // a typed receivable
    dm->nClientDataSet->Cancel();

    // A receivable of an invoice does not ask for the value's plan account.
    nDMConexao().Executar(QStringLiteral("update CONTARECEBER set SERIENS = 'A', NUMERONS = 1 where CODIGOESCRIT = 2"));
    // A new receipt is started after the update, because the origin of the receivable is looked at
    // when the document is chosen.
    Novo(dm, "43", 1, 2);
    dm->Campo("VALORRCTOCR")->SetAsDecimal(D("10.00"));
    EXPECT_FALSE(dm->Campo("CODIGOCAIXAPLANOCR")->Required);
    dm->nClientDataSet->Cancel();
}

// The office held in gCodigoEscrit is proposed when the module has receipts loaded. Opened on an
// empty table, it leaves the office null although the variable is set.
TEST_F(ContaRecebidaTeste, EscritorioDaVariavelSoComRegistrosCarregados)
{
    nDMDBXDataModel().SetExternalVar(QStringLiteral("gCodigoEscrit"), 1);
    auto* vazio = Abrir();
    vazio->nClientDataSet->Append();
    EXPECT_TRUE(vazio->Campo("CODIGOESCRIT")->IsNull());
    EXPECT_EQ(vazio->Campo("DATARCTOCR")->AsDate(), QDate(2024, 3, 20));
    vazio->nClientDataSet->Cancel();

    ContaReceber("42", "100.00");
    RecebimentoGravado("42", 1, "10.00");
    // Opened again after a receipt exists, which is the one condition that differs from the first
    // half.
    auto* dm = Abrir();
    dm->nClientDataSet->Append();
    EXPECT_EQ(dm->Campo("CODIGOESCRIT")->AsInteger(), 1);
    dm->nClientDataSet->Cancel();
}

// The action is registered in both cases, so it can still be found by name. The library decides
// whether it gets a menu entry and is controlled by rights.
TEST_F(ContaRecebidaTeste, MenuDosRecebimentosDependeDoTarvoPkPer)
{
    for (bool per : {false, true}) {
        SetRecursoBiblioteca(QStringLiteral("TarvoPkPer"), per);
        auto* dm = Abrir();
        TnActionList lista;
        dm->GerarPrincAction(lista, {}, {nmTarvo});
        TnAction* a = lista.FindAction(QStringLiteral("actTTarvoDMContaRecebida"));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->Category, QStringLiteral("02 Movimentos\\03 Financeiro"));
        EXPECT_EQ(a->Caption, QStringLiteral("Recebimentos"));
        EXPECT_EQ(a->Index, 21);
        EXPECT_EQ(a->ShortCut, QStringLiteral("Shift+Ctrl+R"));
        EXPECT_EQ(a->ImageIndex, 187);
        EXPECT_EQ(a->VerificaSelecao, QStringLiteral("DataRctoCR_MAIORIGUAL;DataRctoCR_MENORIGUAL"));
        EXPECT_EQ(a->CriarMenu, per);
        EXPECT_EQ(a->ControlaDireito(), per);

        TnActionList outro;
        dm->GerarPrincAction(outro, {}, {nmDovra});
        EXPECT_EQ(outro.Count(), 0);
    }
}

// ---------------------------------------------------------------- posting to the cash

TEST_F(ContaRecebidaTeste, RecebimentoIntegradoRecusadoNaTelaComTarvoPkPer)
{
    ContaReceber("42", "100.00");
    RecebimentoGravado("42", 1, "30.00");
    RecebimentoGravado("42", 2, "20.00");
    // Links sequence 1 to a settlement. Sequence 2 is left without a link, to show that the
    // refusal concerns the receipt and not the whole receivable.
    Inserir("DOVRAACERTOCXFINCR", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "42"}, {"SEQCR", 1}, {"CODIGOACERTO", 500}});

    TnFormRegistroTeste form(QStringLiteral("FormTarvoDMContaRecebida"));
    auto* dm = Abrir();
    dm->nSetForm(&form);
    dm->DepoisConfigurar(&form);
    // The screen leaves posting to the cash off; programs that do post turn this flag on
    // themselves, as the posting tests do.
    EXPECT_FALSE(dm->FIntegrarTransacao);
    // the notice: nothing typed here reaches the cash, and where receipts
    // that do are made
    EXPECT_EQ(form.Controles.value("LabelDataAdm"),
              QStringLiteral("Atenção: os recebimentos efetuados a partir desta tela não serão integrados com o caixa. "
                             "Para recebimentos integrados ao caixa, utilize a área de trabalho "
                             "(Movimentos > Financeiro > Área de Trabalho)."));

    // Without the library beside the program the linked receipt is edited.
    ASSERT_TRUE(Localizar(dm, "42", 1));
    dm->nClientDataSet->Edit();
    dm->Campo("OBSERVRCTO")->SetValue("sem per");
    dm->Gravar();
    EXPECT_EQ(Valor("select OBSERVRCTO from CONTARECEBIDA where SEQCR = 1").toString(), QStringLiteral("sem per"));
    // Saving the remark leaves the link to the cash as it was.
    EXPECT_EQ(Contar("DOVRAACERTOCXFINCR"), 1);

    SetRecursoBiblioteca(QStringLiteral("TarvoPkPer"), true);

    ASSERT_TRUE(Localizar(dm, "42", 1));
    dm->nClientDataSet->Edit();
    dm->Campo("OBSERVRCTO")->SetValue("com per");
    // An alteration is refused on saving, so the edit is still pending and the Cancelar that
    // follows has to drop it.
    EXPECT_EQ(MensagemDe([&] { dm->Gravar(); }), TarvoSRecebimentoIntegrado);
    dm->Cancelar();
    EXPECT_EQ(Valor("select OBSERVRCTO from CONTARECEBIDA where SEQCR = 1").toString(), QStringLiteral("sem per"));

    ASSERT_TRUE(Localizar(dm, "42", 1));
    // A deletion is refused at once by Delete, unlike the alteration above, so there is nothing to
    // cancel afterwards.
    EXPECT_EQ(MensagemDe([&] { dm->nClientDataSet->Delete(); }), TarvoSRecebimentoIntegrado);
    EXPECT_EQ(Contar("CONTARECEBIDA"), 2);

    // A receipt with no transaction is edited as usual and keeps origin 4.
    ASSERT_TRUE(Localizar(dm, "42", 2));
    dm->nClientDataSet->Edit();
    dm->Campo("OBSERVRCTO")->SetValue("livre");
    dm->Gravar();
    EXPECT_EQ(Valor("select ORIGEMDADO from CONTARECEBIDA where SEQCR = 2").toInt(), 4);
    EXPECT_EQ(Contar("DOVRAACERTOCXFINCR"), 1);

    // A hidden form does not refuse.
    form.Visivel = false;
    // The library is still present and the link still exists; hiding the form is the one thing
    // that changed.
    ASSERT_TRUE(Localizar(dm, "42", 1));
    dm->nClientDataSet->Edit();
    dm->Campo("OBSERVRCTO")->SetValue("oculto");
    dm->Gravar();
    EXPECT_EQ(Valor("select OBSERVRCTO from CONTARECEBIDA where SEQCR = 1").toString(), QStringLiteral("oculto"));
    dm->nSetForm(nullptr);
}

// When many receipts are applied together, equal refusals are gathered into one message. The
// return value of ApplyUpdates still counts each refused record, so the two numbers differ on
// purpose.
TEST_F(ContaRecebidaTeste, ErrosIguaisDoApplyFicamUmaVez)
{
    ContaReceber("42", "100.00");
    ContaReceber("43", "100.00");
    auto* dm = Abrir();
    // Two receipts whose credits were invoiced, and a third linked to a
    // transaction while the form is shown.
    for (const char* d : {"42", "43"}) {
        Novo(dm, d, 1);
        DigitarValor(dm, "120.00");
        dm->Campo("CODIGOSERVICOESCRITDEV")->SetValue(9);
        dm->Gravar();
    }
    RecebimentoGravado("42", 2, "0.00");
    Inserir("DOVRAACERTOCXFINCR", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "42"}, {"SEQCR", 2}, {"CODIGOACERTO", 7}});
    nDMConexao().Executar(QStringLiteral("update SERVICOVARIAVEL set SERIENS = 'A', NUMERONS = 15"));
    // The linked receipt was written directly to the table and has to be loaded before it can be
    // located further down.
    dm->nClientDataSet->Refresh();

    // The handler has to be set before ApplyUpdates, because it is what collects the messages in
    // FErrosInserirRecebimento.
    dm->nClientDataSet->OnReconcileError = [dm](TnClientDataSet& ds, const TnReconcileError& e, TnDeltaRecord& r,
                                                TnReconcileAction& a) { dm->DoReconcileErrorContaRecebida(ds, e, r, a); };
    ASSERT_TRUE(Localizar(dm, "42", 1));
    dm->nClientDataSet->Delete();
    ASSERT_TRUE(Localizar(dm, "43", 1));
    dm->nClientDataSet->Delete();
    // With -1 the run goes on after a refusal: both deletions are tried, 2 come back as errors,
    // and one text is kept.
    EXPECT_EQ(dm->nClientDataSet->ApplyUpdates(-1), 2);
    EXPECT_EQ(dm->FErrosInserirRecebimento, QStringList{TarvoSServicoVariavelNaoExclui});

    SetRecursoBiblioteca(QStringLiteral("TarvoPkPer"), true);
    TnFormRegistroTeste form(QStringLiteral("FormTarvoDMContaRecebida"));
    dm->nSetForm(&form);
    // Drops the two refused deletions, so that the same receipts can be located and edited.
    dm->nClientDataSet->CancelUpdates();
    for (const auto& [d, s] : {std::pair{"42", 1}, std::pair{"43", 1}, std::pair{"42", 2}}) {
        ASSERT_TRUE(Localizar(dm, d, s));
        dm->nClientDataSet->Edit();
        dm->Campo("OBSERVRCTO")->SetValue("x");
        dm->nClientDataSet->Post();
    }
    // Three refusals for two reasons: the receipts of sequence 1 have invoiced credits, and
    // sequence 2 of document 42 is linked to a transaction. The list ends with two texts.
    EXPECT_EQ(dm->nClientDataSet->ApplyUpdates(-1), 3);
    EXPECT_EQ(dm->FErrosInserirRecebimento, (QStringList{TarvoSServicoVariavelNaoExclui, TarvoSRecebimentoIntegrado}));
    EXPECT_EQ(Contar("SERVICOVARIAVEL"), 2);
    dm->nSetForm(nullptr);
}

// The transaction variant serves programs that add receipts, so it loads none of the stored ones
// and asks for no date selection. Its action shares the category and index of the registration but
// creates no menu entry.
TEST_F(ContaRecebidaTeste, VarianteAbreSemRegistros)
{
    ContaReceber("42", "100.00");
    RecebimentoGravado("42", 1, "30.00");
    auto* dm = Abrir<TTarvoDMContaRecebidaTransacao>("TTarvoDMContaRecebidaTransacao");
    EXPECT_EQ(dm->nClientDataSet->RecordCount(), 0);
    EXPECT_TRUE(dm->IgnorarLookup());
    EXPECT_EQ(dm->PegarVerificaSelecao(), QString());

    TnActionList lista;
    dm->GerarPrincAction(lista, {}, {nmTarvo});
    TnAction* a = lista.FindAction(QStringLiteral("actTTarvoDMContaRecebidaTransacao"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Category, QStringLiteral("02 Movimentos\\03 Financeiro"));
    EXPECT_EQ(a->Index, 21);
    EXPECT_FALSE(a->CriarMenu);
    EXPECT_FALSE(a->ControlaDireito());
    EXPECT_EQ(a->VerificaSelecao, QString());
}

namespace {

// Two desktops on one database (on SQLite a file of the scratch folder).
class RecebimentoDoisDesktops : public ContaRecebidaTeste {
protected:
    // The second connection must reach the same data. An SQLite database in memory belongs to the
    // connection that opened it, so a shared one is asked for.
    bool BancoCompartilhado() const override { return true; }
};

} // namespace

// Desktop A holds the receipts and the receivables open, with an edit of one
// receipt pending; desktop B saves a receipt of another document. A hears
// nothing of another program's save; its refresh shows B's receipt and the
// receivable B settled, and keeps A's edit, which A then saves.
TEST_F(RecebimentoDoisDesktops, RefreshMostraORecebimentoDoOutroDesktopEGuardaAEdicaoPendente)
{
    ContaReceber("42", "100.00");
    ContaReceber("43", "100.00");
    RecebimentoGravado("43", 1, "10.00");
    auto* a = Abrir();
    auto* contasA = Abrir<TnDMClientDataSet>("TTarvoDMContaReceber");
    ASSERT_EQ(a->nClientDataSet->RecordCount(), 1);
    ASSERT_TRUE(Localizar(a, "43", 1));
    a->nClientDataSet->Edit();
    a->Campo("OBSERVRCTO")->SetAsString(QStringLiteral("EDITADO EM A"));
    // Post closes the edit without saving it. The change is now pending, which is what the refresh
    // must respect.
    a->nClientDataSet->Post();

    TnDMConexao b;
    ConectarOutroDesktop(b, UrlBanco());
    {
        // Makes b the current connection until the end of this block. The guard is declared after
        // it and so is destroyed first, while b is still current.
        TnConexaoAtual atual(b);
        TnDMGuard guarda(CriarDMNovo(QStringLiteral("TTarvoDMContaRecebida")));
        auto* dmB = dynamic_cast<TTarvoDMContaRecebida*>(guarda.get());
        ASSERT_NE(dmB, nullptr);
        dmB->Abrir();
        Novo(dmB, "42", 1);
        dmB->Gravar();
    }
    EXPECT_EQ(Status("42"), 3);
    // Document 42 is already settled in the database, yet A still counts one receipt: another
    // program's save does not reach it.
    EXPECT_EQ(a->nClientDataSet->RecordCount(), 1);

    a->Refresh();
    contasA->Refresh();
    // B's receipt was added to A's copy without losing A's row.
    EXPECT_EQ(a->nClientDataSet->RecordCount(), 2);
    ASSERT_TRUE(Localizar(a, "42", 1));
    EXPECT_EQ(a->Campo("VALORRCTOCR")->AsDecimal(), D("100.00"));
    ASSERT_TRUE(Localizar(a, "43", 1));
    EXPECT_EQ(a->Campo("OBSERVRCTO")->AsString(), QStringLiteral("EDITADO EM A"));
    EXPECT_EQ(a->nClientDataSet->UpdateStatus(), TnUpdateStatus::Modified);
    // The edit is still pending and still marked as a modification, so the Gravar below has
    // something to write. The refresh merged the rows instead of replacing them.
    EXPECT_EQ(a->nClientDataSet->ChangeCount(), 1);
    EXPECT_FALSE(a->Desatualizado());
    ASSERT_TRUE(contasA->nClientDataSet->Locate(QStringLiteral("NUMERODCTOCR"), {QStringLiteral("42")}));
    EXPECT_EQ(contasA->Campo(QStringLiteral("STATUSCR"))->AsInteger(), 3);

    a->Gravar();
    EXPECT_EQ(Valor("select OBSERVRCTO from CONTARECEBIDA where NUMERODCTOCR = '43'").toString(), QStringLiteral("EDITADO EM A"));
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBIDA")), 2);
    // Disconnected last, after the final queries; b's own module ended with its block.
    b.Desconectar();
}

// Receipts from the bank settle the receivable and create the cash transaction in the same run.
// Each receipt gets a settlement of its own, even when two are applied together.
TEST_F(PostagemRecebimentoTeste, BaixaBancariaIntegraOsRecebimentos)
{
    auto* dm = Variante();
    Pago(dm, 2, "50", 1, "100.00");
    Pago(dm, 2, "51", 1, "150.00", "50.00");
    EXPECT_EQ(dm->nClientDataSet->ApplyUpdates(-1), 0);
    EXPECT_TRUE(dm->FErrosInserirRecebimento.isEmpty());

    EXPECT_EQ(Contar("CONTARECEBIDA", "ORIGEMDADO = 3"), 2);
    EXPECT_EQ(Status("50", 2), 3);
    EXPECT_EQ(Status("51", 2), 3);
    // Acerto gives the settlement linked to a receipt, and 0 is taken as no link at all.
    const int a50 = Acerto(2, "50", 1), a51 = Acerto(2, "51", 1);
    EXPECT_NE(a50, 0);
    EXPECT_NE(a51, 0);
    EXPECT_NE(a50, a51);
    EXPECT_EQ(Contar("DOVRAACERTO", "CODIGOESCRIT = 2"), 2);
    // The settled amount is value plus discount.
    EXPECT_EQ(Decimal::fromVariant(Valor("select VALORACERTO from DOVRAACERTO where CODIGOESCRIT = 2 and CODIGOACERTO = ?", {a51}), 2),
              D("200.00"));
}

// A transaction is tied to the receipt's life: altering the receipt rebuilds it, and deleting the
// receipt removes it with its cash entries and link. The receipt begins at 60.00 and goes to
// 100.00, which settles document 50.
TEST_F(PostagemRecebimentoTeste, AlterarOuExcluirRefazOuRemoveATransacao)
{
    auto* dm = Variante();
    Pago(dm, 2, "50", 1, "60.00");
    ASSERT_EQ(dm->nClientDataSet->ApplyUpdates(-1), 0);
    ASSERT_NE(Acerto(2, "50", 1), 0);

    // A program that posts changes the receipt through the registration.
    auto* reg = Abrir();
    // Set before editing, together with import mode, so that the registration acts like a posting
    // program and does not merely save the receipt.
    reg->FIntegrarTransacao = true;
    reg->SetImportacao(true);
    ASSERT_TRUE(reg->nClientDataSet->Locate("CODIGOESCRIT;NUMERODCTOCR;SEQCR", {2, "50", 1}));
    reg->nClientDataSet->Edit();
    reg->Campo("VALORRCTOCR")->SetAsDecimal(D("100.00"));
    reg->Gravar();
    // One settlement, rebuilt with the new value.
    EXPECT_EQ(Contar("DOVRAACERTO", "CODIGOESCRIT = 2"), 1);
    // Read again after the save and not compared with the former code, since the rebuilt
    // settlement may have another one.
    const int depois = Acerto(2, "50", 1);
    ASSERT_NE(depois, 0);
    EXPECT_EQ(Decimal::fromVariant(Valor("select VALORACERTO from DOVRAACERTO where CODIGOESCRIT = 2 and CODIGOACERTO = ?", {depois}), 2),
              D("100.00"));
    EXPECT_EQ(Status("50", 2), 3);
    EXPECT_EQ(Valor("select ORIGEMDADO from CONTARECEBIDA where CODIGOESCRIT = 2").toInt(), 3);

    // Posting outside the import stamps origin 2.
    reg->SetImportacao(false);
    reg->nClientDataSet->Edit();
    reg->Campo("OBSERVRCTO")->SetValue("ajuste");
    reg->Gravar();
    // Posting is still on; leaving import mode changes the origin from 3 to 2 and nothing else,
    // and there is still one settlement.
    EXPECT_EQ(Valor("select ORIGEMDADO from CONTARECEBIDA where CODIGOESCRIT = 2").toInt(), 2);
    EXPECT_EQ(Contar("DOVRAACERTO", "CODIGOESCRIT = 2"), 1);

    // A single call takes out receipt, settlement, cash entries and link, and puts the receivable
    // back to status 1.
    reg->Excluir();
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
    EXPECT_EQ(Contar("DOVRACAIXA"), 0);
    EXPECT_EQ(Contar("DOVRAACERTOCXFINCR"), 0);
    EXPECT_EQ(Status("50", 2), 1);
}

// The posting must describe the receipt as stored and not as a desktop last read it. Two modules
// load the same receipt; the second stores new amounts, and the first then saves a remark while
// still holding the old ones.
TEST_F(PostagemRecebimentoTeste, PostagemRefeitaDoRecebimentoGravado)
{
    auto* banco = Variante();
    Pago(banco, 2, "51", 1, "60.00");
    ASSERT_EQ(banco->nClientDataSet->ApplyUpdates(-1), 0);

    // Each call opens another module on the same receipt, ready to post. Both have to be opened
    // before either saves, or the first would not hold an outdated copy.
    auto registro = [this] {
        auto* reg = Abrir();
        reg->FIntegrarTransacao = true;
        reg->SetImportacao(true);
        EXPECT_TRUE(reg->nClientDataSet->Locate("CODIGOESCRIT;NUMERODCTOCR;SEQCR", {2, "51", 1}));
        return reg;
    };
    // Both desktops load the receipt; one changes value, discount and date,
    // then the other, still holding the former copy, changes only the remark.
    auto* antigo = registro();
    auto* outro = registro();
    outro->nClientDataSet->Edit();
    outro->Campo("VALORRCTOCR")->SetAsDecimal(D("150.00"));
    outro->Campo("DESCONTORCTOCR")->SetAsDecimal(D("50.00"));
    // The discount will be debited to this account, which is looked up again near the end of the
    // test.
    outro->Campo("CODIGOCAIXAPLANOCRDCTO")->SetValue(320);
    outro->Campo("DATARCTOCR")->SetValue(QDate(2024, 3, 18));
    outro->Gravar();

    antigo->nClientDataSet->Edit();
    antigo->Campo("OBSERVRCTO")->SetValue("conferido");
    // Either outcome is accepted here. What matters is that receipt and posting agree afterwards,
    // so the expected figures are read from the database and not assumed.
    try {
        antigo->Gravar();
    } catch (const EnException&) {
        antigo->Cancelar(); // refused as changed by another user: nothing of it is stored
    }

    // Receipt and posting as the database holds them.
    QSqlQuery r = nDMConexao().Executar(QStringLiteral(
        "select VALORRCTOCR, DESCONTORCTOCR, MULTARCTOCR, JURORCTOCR, DATARCTOCR, OBSERVRCTO from CONTARECEBIDA "
        "where CODIGOESCRIT = 2 and NUMERODCTOCR = '51' and SEQCR = 1"));
    ASSERT_TRUE(r.next());
    const Decimal valor = Decimal::fromVariant(r.value(0), 2), desconto = Decimal::fromVariant(r.value(1), 2);
    const Decimal multa = Decimal::fromVariant(r.value(2), 2), juro = Decimal::fromVariant(r.value(3), 2);
    const QDate data = r.value(4).toDate();
    const QString observacao = r.value(5).toString();
    // The values were copied out above, so the query can be released before others run.
    r.finish();
    // Whatever became of the older copy, it may not have put the former 60.00 back.
    EXPECT_EQ(valor, D("150.00"));

    const int acerto = Acerto(2, "51", 1);
    ASSERT_NE(acerto, 0);
    EXPECT_EQ(Contar("DOVRAACERTO", "CODIGOESCRIT = 2"), 1);
    // 150.00 plus 50.00 gives 200.00, to which a fine and interest would be added if the receipt
    // had them.
    EXPECT_EQ(Decimal::fromVariant(Valor("select VALORACERTO from DOVRAACERTO where CODIGOESCRIT = 2 and CODIGOACERTO = ?", {acerto}), 2),
              valor + desconto + multa + juro);
    EXPECT_EQ(Valor("select DATAACERTO from DOVRAACERTO where CODIGOESCRIT = 2 and CODIGOACERTO = ?", {acerto}).toDate(), data);
    // The cash account (110) receives the value; the revenue (310) is credited
    // with value and discount; the discount (320) is debited.
    auto lancado = [&](int conta) {
        // Summed by account, because a settlement may hold several entries for the same one.
        return Decimal::fromVariant(Valor("select sum(VALORCAIXA) from DOVRAACERTOCX where CODIGOESCRIT = 2 and "
                                          "CODIGOACERTO = ? and CODIGOCONTA = ?", {acerto, conta}), 2);
    };
    EXPECT_EQ(lancado(110), valor + multa + juro);
    EXPECT_EQ(lancado(310), valor + desconto);
    EXPECT_EQ(lancado(320), desconto);
    QSqlQuery h = nDMConexao().Executar(QStringLiteral(
        "select c.HISTORICOCAIXA, c.DATACAIXA from DOVRACAIXA c inner join DOVRAACERTOCX a on a.CODIGOESCRIT = c.CODIGOESCRIT "
        "and a.CODIGOCAIXA = c.CODIGOCAIXA where a.CODIGOESCRIT = 2 and a.CODIGOACERTO = ? and a.CODIGOCONTA = 110"), {acerto});
    ASSERT_TRUE(h.next());
    // The remark is stored if the late save was accepted and may be empty if it was refused. Just
    // in the first case does the cash history have to contain it.
    EXPECT_TRUE(observacao.isEmpty() || h.value(0).toString().contains(observacao)) << h.value(0).toString().toStdString();
    EXPECT_EQ(h.value(1).toDate(), data);
    h.finish();
    EXPECT_EQ(Status("51", 2), 3);
}

// An office that does not integrate still gets its receipt: origin 3, receivable settled, and no
// settlement or link, even though it came through the posting variant.
TEST_F(PostagemRecebimentoTeste, EscritorioQueNaoIntegraNaoGuardaTransacao)
{
    auto* dm = Variante();
    // Office 1 does not integrate receipts; no plan account is needed then.
    dm->nClientDataSet->Append();
    dm->Campo("CODIGOESCRIT")->SetValue(1);
    dm->Campo("NUMERODCTOCR")->SetValue("50");
    dm->Campo("SEQCR")->SetValue(1);
    dm->Campo("DATARCTOCR")->SetValue(QDate(2024, 3, 15));
    dm->Campo("VALORRCTOCR")->SetAsDecimal(D("100.00"));
    dm->nClientDataSet->Post();
    EXPECT_EQ(dm->nClientDataSet->ApplyUpdates(-1), 0);
    EXPECT_TRUE(dm->FErrosInserirRecebimento.isEmpty());
    EXPECT_EQ(Contar("CONTARECEBIDA", "CODIGOESCRIT = 1 and ORIGEMDADO = 3"), 1);
    EXPECT_EQ(Status("50", 1), 3);
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
    EXPECT_EQ(Contar("DOVRAACERTOCXFINCR"), 0);
}

// Receipt and posting are stored together or not at all. The failure comes late on purpose, when
// part of the posting has been written, so that leftovers would show in the counts below.
TEST_F(PostagemRecebimentoTeste, FalhaNaPostagemNaoDeixaRecebimentoNemTransacaoPelaMetade)
{
    // A stray entry of settlement 1 makes the third write of the posting fail,
    // after the settlement and its cash entry were written.
    Inserir("DOVRAACERTOCX", {{"CODIGOESCRIT", 2}, {"CODIGOACERTO", 1}, {"CODIGOCAIXA", 1}, {"CODIGOCONTA", 110},
                              {"TIPOMOVCAIXA", 1}, {"VALORCAIXA", "1.00"}, {"ORIGEMCAIXA", 2}});
    auto* dm = Variante();
    Pago(dm, 2, "50", 1, "100.00");
    // ApplyUpdates reports the failure as a count and a collected message, with no exception
    // raised.
    EXPECT_EQ(dm->nClientDataSet->ApplyUpdates(-1), 1);
    EXPECT_EQ(dm->FErrosInserirRecebimento.size(), 1);

    // Through the registration the error reaches the caller.
    auto* reg = Abrir();
    reg->FIntegrarTransacao = true;
    reg->SetImportacao(true);
    Pago(reg, 2, "50", 1, "100.00");
    // The same receipt through the registration fails on the same stray entry, but here the error
    // is thrown.
    EXPECT_THROW(reg->Gravar(), EnException);

    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);
    EXPECT_EQ(Contar("DOVRACAIXA"), 0);
    // The entry counted is the stray one inserted by the test itself.
    EXPECT_EQ(Contar("DOVRAACERTOCX"), 1);
    EXPECT_EQ(Contar("DOVRAACERTOCXFINCR"), 0);
    // The status change belongs to the same unit of work, so the receivable is open again.
    EXPECT_EQ(Status("50", 2), 1);
}

// A receipt saved after another desktop deleted its receivable (typed on a
// screen that read the receivable before, or posted by a program through
// the registration): refused naming the document, and nothing of it
// stored, neither the receipt nor its credit nor its posting to the cash.
TEST_F(PostagemRecebimentoTeste, RecebimentoDeContaExcluidaPorOutroDesktopNaoGravaNada)
{
    struct Caso {
        const char* como;
        int escrit;
        bool programa;     // the program's registration, posting to the cash
        // A value of 130.00 against 100.00 leaves a credit of 30.00, which makes that case try to
        // write a service as well as the receipt.
        const char* valor; // past the receivable's 100,00: a credit
        const char* recusa;
    };
    const Caso casos[] = {
        {"tela", 1, false, "100.00",
         "Conta a receber 60 do escritório 1 não localizada: foi excluída por outro usuário. O recebimento não foi gravado."},
        {"tela, com crédito", 1, false, "130.00",
         "Conta a receber 60 do escritório 1 não localizada: foi excluída por outro usuário. O recebimento não foi gravado."},
        {"programa, integrado ao caixa", 2, true, "100.00",
         "Conta a receber 60 do escritório 2 não localizada: foi excluída por outro usuário. O recebimento não foi gravado."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.como);
        // Created again for each case, because the previous pass ended with its deletion.
        ContaReceber("60", "100.00", c.escrit);
        auto* dm = Abrir();
        if (c.programa) {
            dm->FIntegrarTransacao = true;
            dm->SetImportacao(true);
            Pago(dm, c.escrit, "60", 1, c.valor);
        } else {
            Novo(dm, "60", 1, c.escrit);
            DigitarValor(dm, c.valor);
            // A service is demanded when there is something to give back; without it the record
            // would be refused for that reason and not for the missing receivable.
            if (!dm->Campo("VALORDEVOLVER")->AsDecimal().isZero()) dm->Campo("CODIGOSERVICOESCRITDEV")->SetValue(9);
        }
        // Runs after the receipt is filled in, so the document was valid when it was chosen and is
        // gone by the time of saving.
        ExecutarOutroDesktop("delete from CONTARECEBER where CODIGOESCRIT = ? and NUMERODCTOCR = '60'", {c.escrit});
        EXPECT_EQ(MensagemDe([&] { dm->Gravar(); }), QString::fromUtf8(c.recusa));
        EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
        EXPECT_EQ(Contar("SERVICOVARIAVEL"), 0);
        EXPECT_EQ(Contar("DOVRAACERTO"), 0);
        EXPECT_EQ(Contar("DOVRACAIXA"), 0);
        // Saving must not bring the deleted receivable back while trying to update its status.
        EXPECT_EQ(Contar("CONTARECEBER", "NUMERODCTOCR = '60'"), 0);
        // The refused receipt is still pending in the module and is dropped before the next case.
        dm->Cancelar();
    }
}

// A bank return read before another desktop deleted two of its receivables:
// their lines (a payment, and a bank fee alone) are not posted, and the
// return's other lines are.
TEST_F(PostagemRecebimentoTeste, RetornoLidoAntesDaExclusaoNaoPostaNaContaExcluida)
{
    ContaReceber("52", "10.00");
    // Document 52 has a value of zero and a fee of 2.50, so a line without a payment is covered
    // too. Document 51 comes last, to prove that the lines refused before it do not stop the run.
    const struct {
        const char* dcto;
        const char* valor;
        const char* tarifa;
    } lidas[] = {{"50", "100.00", "0"}, {"52", "0", "2.50"}, {"51", "200.00", "0"}};
    std::vector<TnRegistroRemessa> linhas;
    for (const auto& l : lidas) {
        TnRegistroRemessa r;
        r.CodigoEscrit = 1;
        r.NumeroDctoCR = QString::fromLatin1(l.dcto);
        r.DataEmissaoCR = QDate(2024, 3, 15);
        r.ValorCR = D(l.valor);
        r.TarifaBancaria = D(l.tarifa);
        r.CodigoCaixaConta = 4;
        linhas.push_back(r);
    }
    // The lines are already built at this point, as with a file that was read before the deletion.
    ExecutarOutroDesktop("delete from CONTARECEBER where CODIGOESCRIT = 1 and NUMERODCTOCR in ('50', '52')");
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDMRemessa")));
    auto* retorno = dynamic_cast<TTarvoDMRemessa*>(g.get());
    ASSERT_NE(retorno, nullptr);
    retorno->InserirCtRecebida(linhas);
    // The outcome is written back into each line's TipoInscr, so the caller can tell which ones
    // were posted.
    EXPECT_EQ(linhas[0].TipoInscr, TTarvoDMRemessa::stNaoAberta);
    EXPECT_EQ(linhas[1].TipoInscr, TTarvoDMRemessa::stNaoAberta);
    EXPECT_EQ(linhas[2].TipoInscr, TTarvoDMRemessa::stPostar);
    EXPECT_EQ(Contar("CONTARECEBIDA"), 1);
    EXPECT_EQ(Contar("CONTARECEBIDA", "CODIGOESCRIT = 1 and NUMERODCTOCR = '51' and SEQCR = 1 and VALORRCTOCR = 200"), 1);
    EXPECT_EQ(Status("51"), 3);
}

// Each row of a bank return is a payment of its own: equal rows of one call,
// or of two calls of one reading, are all received; outside a reading each
// receipt stored before answers for one equal row (the file read again); a
// receivable partly received before is open to the rows.
TEST_F(PostagemRecebimentoTeste, CadaLinhaUmRecebimentoSoORecebimentoAnteriorARepete)
{
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDMRemessa")));
    auto* retorno = dynamic_cast<TTarvoDMRemessa*>(g.get());
    ASSERT_NE(retorno, nullptr);
    auto linhas = [](const char* dcto, std::initializer_list<const char*> valores) {
        std::vector<TnRegistroRemessa> l;
        for (const char* v : valores) {
            TnRegistroRemessa r;
            r.CodigoEscrit = 1;
            r.NumeroDctoCR = QString::fromLatin1(dcto);
            r.DataEmissaoCR = QDate(2024, 3, 15);
            r.ValorCR = D(v);
            r.CodigoCaixaConta = 4;
            l.push_back(r);
        }
        return l;
    };
    auto status = [](const std::vector<TnRegistroRemessa>& l) {
        QList<int> s;
        for (const TnRegistroRemessa& r : l) s << r.TipoInscr;
        return s;
    };
    const int p = TTarvoDMRemessa::stPostar, e = TTarvoDMRemessa::stRecebimentoExiste;

    std::vector<TnRegistroRemessa> duas = linhas("50", {"50.00", "50.00"});
    // Both rows are stored, though identical, since no receipt existed before the call: 50 + 50
    // settles document 50.
    retorno->InserirCtRecebida(duas);
    EXPECT_EQ(status(duas), (QList<int>{p, p}));
    EXPECT_EQ(Status("50"), 3);
    // The same rows again, and a third: two stored receipts answer for two.
    std::vector<TnRegistroRemessa> denovo = linhas("50", {"50.00", "50.00", "50.00"});
    retorno->InserirCtRecebida(denovo);
    // The two stored receipts use up the first two rows. The third has none left to match and
    // meets a receivable already settled.
    EXPECT_EQ(status(denovo), (QList<int>{e, e, TTarvoDMRemessa::stNaoAberta}));
    EXPECT_EQ(Contar("CONTARECEBIDA", "CODIGOESCRIT = 1 and NUMERODCTOCR = '50'"), 2);

    // One reading in two calls: the second call's row equal to the first's
    // is a payment too.
    retorno->IniciarLeitura();
    std::vector<TnRegistroRemessa> a = linhas("51", {"30.00"}), b = linhas("51", {"30.00"});
    retorno->InserirCtRecebida(a);
    // 30.00 of 200.00 leaves it partly received, so the next row still finds it open.
    EXPECT_EQ(Status("51"), 2);
    // Inside the same reading, the receipt made by the first call does not count as a repetition.
    // Without IniciarLeitura this row would be taken for one.
    retorno->InserirCtRecebida(b);
    retorno->EncerrarLeitura();
    EXPECT_EQ(status(a), QList<int>{p});
    EXPECT_EQ(status(b), QList<int>{p});
    // Partly received (60,00 of 200,00): the rest is received.
    std::vector<TnRegistroRemessa> resto = linhas("51", {"140.00"});
    // The reading is over, so stored receipts count again; 140.00 equals neither of the 30.00 ones
    // and is received, completing 60 + 140 = 200.
    retorno->InserirCtRecebida(resto);
    EXPECT_EQ(status(resto), QList<int>{p});
    EXPECT_EQ(Contar("CONTARECEBIDA", "CODIGOESCRIT = 1 and NUMERODCTOCR = '51'"), 3);
    EXPECT_EQ(Status("51"), 3);
}

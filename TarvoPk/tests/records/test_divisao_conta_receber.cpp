// Instalment split of a receivable: the ordinary split, the split with
// PIS, COFINS and CSLL withheld per due date, and what stops either.
#include "ApoioTesteFaturamento.h"
#include "records/receivables/TarvoDMContaReceber_U.h"
#include "data/nConexao.h"
#include "core/nExceptions.h"

using namespace apoio_faturamento;

namespace {

// Splits a receivable into instalments and checks the rows in memory, then the tables after the
// writing. A test inserts its data, opens the module with Abrir, starts the split with
// ProcessarContasReceber, posts rows into Parcelas and writes them with GravarParcelas. In the
// ordinary split the first instalment stands apart in PrimeiraParcela and keeps what the rows
// leave. With taxes withheld per due date, every instalment is a row and ContaReceberOrigem keeps
// the balance. Refusals arrive as exceptions or as dialogs, whose answers must be queued before
// the call that shows them.
const QDate kVcto(2024, 5, 10);

// Fixture of the ordinary split. The configuration that makes CalculoRetidosPorVcto() true is
// added only by DivisaoRetidosTeste, which reuses these helpers.
class DivisaoContaReceberTeste : public TnTesteBanco {
protected:
    // The base prepares the database before any row goes in. Account 100 is the one ContaDaNota
    // gives its receivable, so it is inserted here for every test.
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        m_ctb = std::make_unique<TRegistroContabilizacaoTeste>();
        InserirLinha(QStringLiteral("DOVRACONTA"), {{"CODIGOCONTA", 100}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1.1"},
                                                     {"DESCRCONTA", "CLIENTES"}, {"NATURSALDO", 1}});
    }
    // Released in the reverse order of creation: the data module goes while the accounting
    // registration and the database are still there.
    void TearDown() override
    {
        m_dm.reset();
        m_ctb.reset();
        TnTesteBanco::TearDown();
    }
    // Each call replaces the module held in m_dm, so a pointer from an earlier call is no longer
    // valid. The caller must not delete the one it receives.
    TTarvoDMContaReceber* Abrir()
    {
        m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDMContaReceber")));
        auto* dm = dynamic_cast<TTarvoDMContaReceber*>(m_dm->get());
        EXPECT_NE(dm, nullptr);
        dm->Abrir();
        return dm;
    }
    // Receivable "123" of 1.000,00 due 10/05 of invoice A/5.
    static void ContaDaNota(const char* valor = "1000.00", const QVariantMap& extra = {})
    {
        QVariantMap v{{"SERIENS", "A"}, {"NUMERONS", 5}, {"VALORCR", valor}, {"DATAVCTOCR", kVcto},
                      {"CODIGOCAIXAPLANO", 100}, {"OBSERVCR", "parcela única"}, {"CODIGOBARRA", "23790001"},
                      {"NOSSONUMERO", 777}, {"CODIGOCAIXACONTA", 3}};
        // insert() replaces a value that has the same key, so extra can change a default as well
        // as add a column, such as STATUSCR 2 for a partly received receivable.
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirContaReceber(1, QStringLiteral("123"), v);
    }
    // An invalid date leaves the due date as Append filled it. The date is set before the value
    // because, in the split with withheld taxes, the bases worked out from the value also depend
    // on the due date. A refusal by the module leaves here as an exception.
    static void LancarParcela(TnClientDataSet* ds, const QDate& vcto, const char* valor)
    {
        ds->Append();
        if (vcto.isValid()) ds->FieldByName(QStringLiteral("DATAVCTOCR"))->SetAsDate(vcto);
        ds->FieldByName(QStringLiteral("VALORCR"))->SetAsDecimal(D(valor));
        ds->Post();
    }
    // Reads the first instalment from its own dataset; in the ordinary split it is not among the
    // rows of Parcelas().
    static Decimal Primeira(TTarvoDMContaReceber* dm)
    {
        return dm->PrimeiraParcela()->FieldByName(QStringLiteral("VALORCR"))->AsDecimal();
    }
    // Brings the column to text with two decimals, so that the comparison does not depend on the
    // form in which the driver returns the number.
    static QString Valor2(const char* sql, const QString& doc)
    {
        return Decimal::fromVariant(Valor(QString::fromLatin1(sql), {doc}), 2).toString(2);
    }
    // Owns the module whose raw pointer the tests use; resetting it ends that pointer's life.
    std::unique_ptr<TnDMGuard> m_dm;
    // Held until the module is gone, so the accounting calls made during a test can be counted
    // through TContabilizacaoTeste::Chamadas().
    std::unique_ptr<TRegistroContabilizacaoTeste> m_ctb;
};

// The first instalment is always the receivable's value less the sum of the rows, worked out again
// at every post and delete: 1000 - 300 - 200 = 500.
TEST_F(DivisaoContaReceberTeste, DivisaoComumDaPrimeiraParcelaAsDemais)
{
    ContaDaNota();
    TTarvoDMContaReceber* dm = Abrir();
    dm->ProcessarContasReceber();
    ASSERT_TRUE(dm->ParcelamentoAberto());
    EXPECT_FALSE(dm->CalculoRetidosPorVcto());
    TnClientDataSet* ds = dm->Parcelas();
    // The suffix is given on opening, in memory only; the table keeps "123" until GravarParcelas.
    EXPECT_EQ(dm->PrimeiraParcela()->FieldByName(QStringLiteral("NUMERODCTOCR"))->AsString(), QStringLiteral("123-1"));
    EXPECT_EQ(Primeira(dm), D("1000.00"));

    // Editing 300 to 350 lowers the first by 50; deleting it gives back 350.
    LancarParcela(ds, QDate(2024, 6, 10), "300.00");
    EXPECT_EQ(Primeira(dm), D("700.00"));
    ds->First();
    ds->Edit();
    ds->FieldByName(QStringLiteral("VALORCR"))->SetAsDecimal(D("350.00"));
    ds->Post();
    EXPECT_EQ(Primeira(dm), D("650.00"));
    ds->Delete();
    EXPECT_EQ(Primeira(dm), D("1000.00"));

    LancarParcela(ds, QDate(2024, 6, 10), "300.00");
    LancarParcela(ds, QDate(2024, 7, 10), "200.00");
    EXPECT_EQ(Primeira(dm), D("500.00"));

    // A row due before the receivable is refused and its change cancelled.
    Dlg().Responder(0);
    // The 9th is one day before the receivable's due date. The message is shown in a dialog and
    // EAbort then stops the posting.
    EXPECT_THROW(LancarParcela(ds, QDate(2024, 5, 9), "100.00"), EAbort);
    EXPECT_TRUE(Dlg().Perguntas.contains(QStringLiteral("Data de vencimento da parcela menor que o vencimento atual!")));
    // Back in Browse, the refused row is gone: the two good rows remain and the first instalment
    // has not lost the 100.
    EXPECT_EQ(ds->State(), TnDataSetState::Browse);
    EXPECT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(Primeira(dm), D("500.00"));

    dm->GravarParcelas();
    EXPECT_FALSE(dm->ParcelamentoAberto());
    // Three and not four: the old receivable becomes "123-1" with the reduced value, and only the
    // two rows are inserted.
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER")), 3);
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERODCTOCR = '123'")), 0);
    struct Esperado { const char* doc; QDate vcto; const char* valor; };
    for (const Esperado& e : {Esperado{"123-1", kVcto, "500.00"}, Esperado{"123-2", QDate(2024, 6, 10), "300.00"},
                              Esperado{"123-3", QDate(2024, 7, 10), "200.00"}}) {
        const QString doc = QString::fromLatin1(e.doc);
        SCOPED_TRACE(e.doc);
        EXPECT_EQ(Valor2("select VALORCR from CONTARECEBER where NUMERODCTOCR = ?", doc), QString::fromLatin1(e.valor));
        EXPECT_EQ(Valor(QStringLiteral("select DATAVCTOCR from CONTARECEBER where NUMERODCTOCR = ?"), {doc}).toDate(), e.vcto);
        // A count of 1 proves all the copied columns at once: the instalments keep the invoice,
        // client, account, note, bar code and issue date of the receivable they came from.
        EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER"),
                         QStringLiteral("NUMERODCTOCR = ? and CODIGOCLIENTE = 10 and SERIENS = 'A' and NUMERONS = 5 "
                                        "and CODIGOCAIXAPLANO = 100 and STATUSCR = 1 and OBSERVCR = ? "
                                        "and CODIGOBARRA = '23790001' and NOSSONUMERO = 777 and CODIGOCAIXACONTA = 3 "
                                        "and DATAEMISSAOCR = ?"),
                         {doc, QStringLiteral("parcela única"), QDate(2024, 3, 5)}), 1);
    }
    // Each new instalment is a new receivable with its accounting postings.
    int geradas = 0;
    // The comparison adds 1 for each "gerar" call. The first instalment is the old receivable
    // under its new number and adds none.
    for (const auto& c : TContabilizacaoTeste::Chamadas()) geradas += c.tipo == u"gerar";
    EXPECT_EQ(geradas, 2);
}

// The first instalment must keep something. 600 + 400 uses up the 1000, which is accepted while
// the rows are posted and refused only at the writing.
TEST_F(DivisaoContaReceberTeste, ParcelasQueSomamOValorSaoRecusadasSemGravarNada)
{
    ContaDaNota();
    TTarvoDMContaReceber* dm = Abrir();
    dm->ProcessarContasReceber();
    LancarParcela(dm->Parcelas(), QDate(2024, 6, 10), "600.00");
    LancarParcela(dm->Parcelas(), QDate(2024, 7, 10), "400.00");
    EXPECT_EQ(Primeira(dm), D("0.00"));
    EXPECT_EQ(MensagemDe([&] { dm->GravarParcelas(); }), QStringLiteral("A soma das parcelas é maior que a Conta Receber atual!"));
    // A refusal leaves the split open with its rows, so the user can correct them.
    EXPECT_TRUE(dm->ParcelamentoAberto());
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER")), 1);
    EXPECT_EQ(Valor2("select VALORCR from CONTARECEBER where NUMERODCTOCR = ?", QStringLiteral("123")), QStringLiteral("1000.00"));

    // With no rows the receivable only takes the suffix.
    dm->FecharFormParcela();
    // Opened again after the close, the split starts without the two refused rows, and the whole
    // 1000 goes to "123-1".
    dm->ProcessarContasReceber();
    dm->GravarParcelas();
    EXPECT_EQ(Valor2("select VALORCR from CONTARECEBER where NUMERODCTOCR = ?", QStringLiteral("123-1")), QStringLiteral("1000.00"));
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER")), 1);
}

// Another desktop, between the opening and the writing: whatever stops the
// writing leaves the database and the registration as they were.
TEST_F(DivisaoContaReceberTeste, FalhaDentroDaTransacaoNaoDeixaNada)
{
    ContaDaNota();
    TTarvoDMContaReceber* dm = Abrir();
    dm->ProcessarContasReceber();
    LancarParcela(dm->Parcelas(), QDate(2024, 6, 10), "300.00");
    LancarParcela(dm->Parcelas(), QDate(2024, 7, 10), "200.00");
    // The third instalment's number is taken meanwhile.
    InserirOutroDesktop(QStringLiteral("CONTARECEBER"),
                        {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "123-3"}, {"CODIGOCLIENTE", 10},
                         {"DATAEMISSAOCR", QDate(2024, 3, 5)}, {"DATAVCTOCR", kVcto}, {"VALORCR", "1.00"},
                         {"STATUSCR", 1}, {"CODIGOUSUARIO", 5}, {"DATAHORALCTO", QDateTime(QDate(2024, 3, 5), QTime(8, 0))},
                         {"ORIGEMDADO", 1}});
    // Any message will do here; MensagemDe returns this marker when nothing was thrown.
    EXPECT_NE(MensagemDe([&] { dm->GravarParcelas(); }), QStringLiteral("<nada foi lançado>"));
    EXPECT_TRUE(dm->ParcelamentoAberto());
    // The two are the untouched "123" and the other desktop's "123-3". With "123-2" absent as
    // well, no part of the split was kept.
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER")), 2);
    EXPECT_EQ(Valor2("select VALORCR from CONTARECEBER where NUMERODCTOCR = ?", QStringLiteral("123")), QStringLiteral("1000.00"));
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER"), QStringLiteral("NUMERODCTOCR = '123-2'")), 0);
    // After a failed writing the module must not report changes either.
    EXPECT_FALSE(dm->HouveAlteracoes());

    // The receivable's value changed by another desktop: refused under lock.
    ExecutarOutroDesktop(QStringLiteral("delete from CONTARECEBER where NUMERODCTOCR = '123-3'"));
    // The clashing number was removed first, so the changed value is the only thing left to stop
    // the second try, which uses the same rows: 900 in the table against the 1000 read at the
    // opening.
    ExecutarOutroDesktop(QStringLiteral("update CONTARECEBER set VALORCR = 900 where NUMERODCTOCR = '123'"));
    EXPECT_EQ(MensagemDe([&] { dm->GravarParcelas(); }),
              QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente."));
    EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER")), 1);
    // The other desktop's 900 stands; the refused writing did not put the old value back.
    EXPECT_EQ(Valor2("select VALORCR from CONTARECEBER where NUMERODCTOCR = ?", QStringLiteral("123")), QStringLiteral("900.00"));
}

// Fixture of the split with PIS, COFINS and CSLL withheld per due date. It adds the configuration,
// the client's contract and a service, all of which have the three taxes switched on or coded; the
// invoice itself comes from NotaDezMil.
class DivisaoRetidosTeste : public DivisaoContaReceberTeste {
protected:
    // The base fixture runs first, since it prepares the database that takes these rows.
    void SetUp() override
    {
        DivisaoContaReceberTeste::SetUp();
        InserirLinha(QStringLiteral("OPCAOSISTEMA"), {{"CODIGOOPCAOSISTEMA", 1}, {"VENCIMENTOPISCOFINSCSLL", 2}});
        InserirLinha(QStringLiteral("CFGESCRITORIO"),
                     {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                      {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"LIMITEPISCONFINSCSLL", "10.00"},
                      {"CODIGOIMPOSTOPISCOFINSCSLL", 5952}, {"VARIACAOIMPOSTOPISCOFINSCSLL", 1},
                      {"CODIGOIMPOSTOPIS", 5979}, {"VARIACAOIMPOSTOPIS", 1}, {"CODIGOIMPOSTOCOFINS", 5960},
                      {"VARIACAOIMPOSTOCOFINS", 1}, {"CODIGOIMPOSTOCSLL", 5987}, {"VARIACAOIMPOSTOCSLL", 1}});
        // The contract of client 10 turns on the three taxes and turns off IRRF and INSS, so the
        // amounts in the tests come from PIS, COFINS and CSLL alone.
        InserirLinha(QStringLiteral("SERVICOCONTRATO"),
                     {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"IRRF", "0"}, {"PIS", "1"}, {"COFINS", "1"},
                      {"CSLL", "1"}, {"INSS", "0"}, {"HONORARIOBALANCO", "0"}, {"CODIGOCAIXACONTA", 3},
                      {"VENCIMENTOFIXOVAR", 1}, {"VCTOSABDOMFER", 0}});
        InserirLinha(QStringLiteral("SERVICOESCRIT"),
                     {{"CODIGOSERVICOESCRIT", 1}, {"DESCRSERVICOESCRIT", "HONORÁRIOS"}, {"VALORSERVICOESCRIT", "0"},
                      {"TIPOSERVICO", 1}, {"PIS", "1"}, {"COFINS", "1"}, {"CSLL", "1"}, {"HONORARIOSALARIO", "0"},
                      {"FORMAQTDADE", 1}});
    }
    // Invoice A/5 of gross 10.000,00 on credit, every service subject to
    // PIS, COFINS and CSLL, nothing else withheld.
    static void NotaDezMil(const char* bruto = "10000.00")
    {
        // The rates give the figures expected below: on a base of 4000, CSLL at 1% is 40, PIS at
        // 0.65% is 26 and COFINS at 3% is 120. The net value starts equal to the gross, as nothing
        // is withheld yet.
        InserirNota(1, QStringLiteral("A"), 5,
                    {{"VISTAPRAZO", 2}, {"VALORBRUTO", bruto}, {"VALORSERVICO", bruto}, {"VALORLIQUIDO", bruto},
                     {"ALIQCSLL", "1.00"}, {"ALIQPIS", "0.65"}, {"ALIQCOFINS", "3.00"}});
        // A single item carries the whole gross value, so all of the invoice is subject to the
        // three taxes.
        InserirLinha(QStringLiteral("SERVICONOTAITEM"),
                     {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 5}, {"SEQSERVNOTAITEM", 1},
                      {"CODIGOSERVICOESCRIT", 1}, {"QTDADESERVNOTAITEM", "1"}, {"VALORUNITSERVNOTAITEM", bruto},
                      {"VALORTOTALSERVNOTAITEM", bruto}});
    }
    static Decimal C(TnClientDataSet* ds, const char* campo) { return ds->FieldByName(QString::fromLatin1(campo))->AsDecimal(); }
};

TEST_F(DivisaoRetidosTeste, ParcelaDeQuatroMilTemBasesDeQuatroMil)
{
    NotaDezMil();
    ContaDaNota("10000.00");
    TTarvoDMContaReceber* dm = Abrir();
    dm->ProcessarContasReceber();
    ASSERT_TRUE(dm->ParcelamentoAberto());
    EXPECT_TRUE(dm->CalculoRetidosPorVcto());
    // The balance starts at the full value; in this split it is what tells whether the instalments
    // are complete.
    EXPECT_EQ(dm->ContaReceberOrigem().SaldoParcelar, D("10000.00"));
    TnClientDataSet* ds = dm->Parcelas();

    // The first instalment is due on the invoice's due date and that date
    // cannot be changed.
    ds->Append();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("DATAVCTOCR"))->AsDate(), kVcto);
    EXPECT_EQ(MensagemDe([&] { ds->FieldByName(QStringLiteral("DATAVCTOCR"))->SetAsDate(QDate(2024, 5, 20)); }),
              QStringLiteral("Não é possível alterar o vencimento da primeira parcela, deve ser igual ao vencimento da nota."));
    // The refused date leaves the row still being inserted, so it is cancelled before a new one is
    // begun.
    ds->Cancel();
    ds->Append();
    EXPECT_EQ(ds->FieldByName(QStringLiteral("DATAVCTOCR"))->AsDate(), kVcto);
    // A zero value is refused as soon as the field is set, before any Post.
    EXPECT_EQ(MensagemDe([&] { ds->FieldByName(QStringLiteral("VALORCR"))->SetAsDecimal(D("0")); }),
              QStringLiteral("Valor inválido para a parcela"));
    ds->FieldByName(QStringLiteral("VALORCR"))->SetAsDecimal(D("4000.00"));
    // The bases and taxes are ready once the value is set, before the Post. The base is the
    // instalment's own value, here with nothing accumulated from other invoices.
    EXPECT_EQ(C(ds, "BaseCsll"), D("4000.00"));
    EXPECT_EQ(C(ds, "BasePis"), D("4000.00"));
    EXPECT_EQ(C(ds, "BaseCofins"), D("4000.00"));
    EXPECT_EQ(C(ds, "ValorCsll"), D("40.00"));
    EXPECT_EQ(C(ds, "ValorPis"), D("26.00"));
    EXPECT_EQ(C(ds, "ValorCofins"), D("120.00"));
    ds->Post();
    EXPECT_EQ(dm->ContaReceberOrigem().SaldoParcelar, D("5814.00"));  // 10000 - 186 - 4000
    // The sum of 40.00, 26.00 and 120.00. It leaves the balance together with the instalment, so
    // the taxes are not split again among the later rows.
    EXPECT_EQ(dm->ContaReceberOrigem().TotalRetido, D("186.00"));

    // A posted row is not edited; a row due earlier than the last is refused.
    EXPECT_EQ(MensagemDe([&] { ds->Edit(); }),
              QStringLiteral("Não é possível editar a parcela devido o cálculo dos impostos retidos, favor excluir a parcela e lançar novamente."));
    ds->Cancel();
    ds->Append();
    // Rows have to follow the order of their due dates: the 9th comes before the 10th already
    // posted, and the date is refused when it is set.
    EXPECT_EQ(MensagemDe([&] { ds->FieldByName(QStringLiteral("DATAVCTOCR"))->SetAsDate(QDate(2024, 5, 9)); }),
              QStringLiteral("Há parcelas com vencimento posterior ao informado, verifique!"));
    ds->Cancel();

    // 5814.00 is still to be split, and this writing accepts no remainder, unlike the ordinary
    // split, where the first instalment takes it.
    EXPECT_EQ(MensagemDe([&] { dm->GravarParcelas(); }), QStringLiteral("Ainda há saldo a parcelar, verifique!"));

    // The rest in one instalment: it withholds 58.14 + 37.79 + 174.42 =
    // 270.35, taken off its value after the message.
    LancarParcela(ds, QDate(2024, 6, 10), "5814.00");
    // 5814.00 - 5814.00 - 270.35: the last instalment used the whole balance, so its own taxes
    // take it below zero.
    EXPECT_EQ(dm->ContaReceberOrigem().SaldoParcelar, D("-270.35"));
    Dlg().Responder(0);
    dm->GravarParcelas();
    EXPECT_TRUE(Dlg().Perguntas.contains(TarvoSRetidosUltimaParcela));
    EXPECT_FALSE(dm->ParcelamentoAberto());

    // The first instalment keeps its full value, because its 186.00 had already come off the
    // balance.
    EXPECT_EQ(Valor2("select VALORCR from CONTARECEBER where NUMERODCTOCR = ?", QStringLiteral("123-1")), QStringLiteral("4000.00"));
    EXPECT_EQ(Valor2("select BASEPIS from CONTARECEBER where NUMERODCTOCR = ?", QStringLiteral("123-1")), QStringLiteral("4000.00"));
    EXPECT_EQ(Valor2("select VALORCOFINS from CONTARECEBER where NUMERODCTOCR = ?", QStringLiteral("123-1")), QStringLiteral("120.00"));
    // 5814.00 - 270.35 = 5543.65. Only the value to receive is lowered; the base stays at 5814.00,
    // as the next check shows.
    EXPECT_EQ(Valor2("select VALORCR from CONTARECEBER where NUMERODCTOCR = ?", QStringLiteral("123-2")), QStringLiteral("5543.65"));
    EXPECT_EQ(Valor2("select BASECSLL from CONTARECEBER where NUMERODCTOCR = ?", QStringLiteral("123-2")), QStringLiteral("5814.00"));
    EXPECT_EQ(Valor2("select VALORPIS from CONTARECEBER where NUMERODCTOCR = ?", QStringLiteral("123-2")), QStringLiteral("37.79"));
    // The invoice takes the sums of its receivables and its net value follows.
    auto nota = [](const char* coluna) {
        // The column's name is put into the text of the query because a bound parameter can only
        // stand for a value.
        return Decimal::fromVariant(Valor(QStringLiteral("select %1 from SERVICONOTA where NUMERONS = 5").arg(QLatin1String(coluna))), 2)
            .toString(2);
    };
    // 4000.00 + 5814.00. It stays below the gross 10000.00, because the 186.00 withheld at the
    // first instalment never became part of a base.
    EXPECT_EQ(nota("BASECSLL"), QStringLiteral("9814.00"));
    EXPECT_EQ(nota("VALORCSLL"), QStringLiteral("98.14"));
    EXPECT_EQ(nota("VALORPIS"), QStringLiteral("63.79"));
    EXPECT_EQ(nota("VALORCOFINS"), QStringLiteral("294.42"));
    // 10000.00 less 98.14, 63.79 and 294.42; also the sum of the two receivables, 4000.00 +
    // 5543.65.
    EXPECT_EQ(nota("VALORLIQUIDO"), QStringLiteral("9543.65"));
}

// Another invoice of the client on credit due the same day: its bases
// join the instalment's, except for a tax it already withheld.
TEST_F(DivisaoRetidosTeste, BasesJaAcumuladasNoVencimento)
{
    NotaDezMil();
    ContaDaNota("10000.00");
    InserirNota(1, QStringLiteral("B"), 1, {{"VISTAPRAZO", 2}});
    InserirContaReceber(1, QStringLiteral("77"),
                        {{"SERIENS", "B"}, {"NUMERONS", 1}, {"DATAVCTOCR", kVcto}, {"BASECSLL", "100.00"},
                         {"BASEPIS", "100.00"}, {"BASECOFINS", "100.00"}, {"VALORCSLL", "5.00"}, {"VALORPIS", "0"},
                         {"VALORCOFINS", "0"}});
    TTarvoDMContaReceber* dm = Abrir();
    // There are two receivables in the list and the split opens for the current one, so "123" has
    // to be found first.
    dm->nClientDataSet->Locate(QStringLiteral("NUMERODCTOCR"), {QStringLiteral("123")});
    dm->ProcessarContasReceber();
    ASSERT_TRUE(dm->ParcelamentoAberto());
    TnClientDataSet* ds = dm->Parcelas();
    ds->Append();
    // Receivable "77" already withheld 5.00 of CSLL, so its CSLL base does not count again. Its
    // PIS was zero, so that base of 100.00 is still waiting.
    EXPECT_EQ(C(ds, "SaldoCsll"), D("0.00"));
    EXPECT_EQ(C(ds, "SaldoPis"), D("100.00"));
    ds->FieldByName(QStringLiteral("VALORCR"))->SetAsDecimal(D("4000.00"));
    EXPECT_EQ(C(ds, "BaseCsll"), D("4000.00"));
    // 4000.00 + 100.00; at 0.65% it gives the 26.65 of PIS and at 3% the 123.00 of COFINS, while
    // CSLL stays on 4000.00.
    EXPECT_EQ(C(ds, "BasePis"), D("4100.00"));
    EXPECT_EQ(C(ds, "BaseCofins"), D("4100.00"));
    EXPECT_EQ(C(ds, "ValorCsll"), D("40.00"));
    EXPECT_EQ(C(ds, "ValorPis"), D("26.65"));
    EXPECT_EQ(C(ds, "ValorCofins"), D("123.00"));
    ds->Cancel();
}

// Every refusal to open is reported in one dialog and leaves the split closed;
// ProcessarContasReceber returns normally and throws nothing to the caller.
TEST_F(DivisaoRetidosTeste, AberturaRecusadaComMensagem)
{
    struct Caso { const char* nome; std::function<void()> preparar; QString mensagem; };
    // Each case prepares just enough data to meet its own refusal. The partly received one, for
    // example, has a valid invoice, so that only the status can stop it.
    const Caso casos[] = {
        {"sem nota", [] { InserirContaReceber(1, QStringLiteral("123"), {{"CODIGOCAIXAPLANO", 100}}); }, TarvoSDividirSomenteNota},
        {"parcial", [] { NotaDezMil(); ContaDaNota("10000.00", {{"STATUSCR", 2}}); }, TarvoSDividirSomenteAberta},
        {"já parcelada", [] {
             NotaDezMil();
             InserirContaReceber(1, QStringLiteral("123-1"), {{"SERIENS", "A"}, {"NUMERONS", 5}});
         }, TarvoSNotaJaParcelada},
        {"nota posterior", [] { NotaDezMil(); InserirNota(1, QStringLiteral("A"), 6); ContaDaNota("10000.00"); },
         TarvoSNotaPosteriorEmitida},
        {"nota não encontrada", [] { ContaDaNota("10000.00"); }, TarvoSDividirNotaNaoEncontrada},
        {"valor bruto zero", [] { NotaDezMil("0"); ContaDaNota("10000.00"); }, TarvoSDividirNotaValorBrutoZero},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each round starts from empty tables. The receivables and items refer to the invoice, so
        // they are deleted before it.
        ExecutarOutroDesktop(QStringLiteral("delete from CONTARECEBER"));
        ExecutarOutroDesktop(QStringLiteral("delete from SERVICONOTAITEM"));
        ExecutarOutroDesktop(QStringLiteral("delete from SERVICONOTA"));
        c.preparar();
        // Opened after the case's rows are in, so the module works on them and not on those of the
        // round before.
        TTarvoDMContaReceber* dm = Abrir();
        // Emptied after the opening of the module, so the list compared below holds only what
        // ProcessarContasReceber shows.
        Dlg().Perguntas.clear();
        Dlg().Responder(0);
        dm->ProcessarContasReceber();
        EXPECT_FALSE(dm->ParcelamentoAberto());
        // Comparing the whole list also proves that no second dialog followed the first.
        EXPECT_EQ(Dlg().Perguntas, QStringList{c.mensagem});
        // The module goes before the next round deletes the rows it has loaded.
        m_dm.reset();
    }
}

} // namespace

// The instalment rules of a document: generation of values and due dates, a
// value edited and spread, the closing check and its question, and the
// instalments written into the title list.
#include "nTestes.h"
#include "transacoes/ListaTitulos.h"
#include "transacoes/ParcelasTitulo.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "pagar/nDovraDPDetalhamentoTitulo_U.h"

// Tests how a document's total is split into instalments with due dates, how an edited value is
// spread, and what is checked before the result is stored. The first fixture drives the rules
// object directly over a title list of its own. The second drives the dialog's data module over
// the shared title list, whose instalments appear as rows of a dataset. In both, generated
// instalments stay in a working copy and reach the list's titles on a confirmed close.
extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteParcelasTitulo : public TnTesteBanco {
protected:
    // Holds the header data common to the tests; total, count and due-date rule come from
    // Cabecalho, which must be called before Gerar.
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        m_lista.TipoTitulo = 2;
        m_lista.CodigoEscrit = 1;
        m_lista.CodigoCabecalho = 40;
        m_lista.CodigoPessoaFin = 7;
        m_lista.CodigoConta = 20;
        m_lista.DataEmissao = QDate(2025, 1, 5);
        m_lista.PrimeiroVencimento = QDate(2025, 1, 31);
    }
    // Overwrites the first due date too, so a test that leaves out the last argument gets 31
    // January again. Type 0 repeats by month and ignores the term; type 1 adds the term in days.
    void Cabecalho(const char* total, int parcelas, int tipo = 0, int prazo = 0, QDate primeiro = QDate(2025, 1, 31))
    {
        m_lista.ValorTotal = D(total);
        m_lista.QuantidadeParcelas = parcelas;
        m_lista.TipoVencimento = tipo;
        m_lista.Prazo = prazo;
        m_lista.PrimeiroVencimento = primeiro;
    }
    static QStringList Valores(const TnParcelasTitulo& p)
    {
        QStringList r;
        for (const TnParcelaTitulo& x : p.Parcelas) r << x.Valor.toString(2);
        return r;
    }
    static QList<QDate> Vencimentos(const TnParcelasTitulo& p)
    {
        QList<QDate> r;
        for (const TnParcelaTitulo& x : p.Parcelas) r << x.Vencimento;
        return r;
    }
    TnListaTitulos m_lista;
};

TEST_F(TesteParcelasTitulo, ValoresDasParcelas)
{
    // Each share is rounded to cents and the last instalment takes what is left. For 100.00 in 6
    // the share is 16.67, five of them make 83.35 and the last is 16.65; for 0.05 in 2, half is
    // 0.025, rounded up to 0.03, which leaves 0.02.
    const struct { const char* total; int n; QStringList esperado; } casos[] = {
        {"100.00", 3, {"33.33", "33.33", "33.34"}},
        {"100.00", 6, {"16.67", "16.67", "16.67", "16.67", "16.67", "16.65"}},
        {"100.00", 1, {"100.00"}},
        {"0.05", 2, {"0.03", "0.02"}},
    };
    for (const auto& c : casos) {
        Cabecalho(c.total, c.n);
        TnParcelasTitulo p(m_lista);
        p.Gerar();
        EXPECT_EQ(Valores(p), c.esperado) << c.total << " / " << c.n;
        for (const TnParcelaTitulo& x : p.Parcelas) EXPECT_EQ(x.Lancamento, QDate(2025, 1, 5));
    }
}

TEST_F(TesteParcelasTitulo, VencimentosDasParcelas)
{
    // In the variable-day case, 30 days after 10 January is 9 February, and 30 more is 11 March,
    // so the day of the month drifts. The 2024 case covers a leap February.
    const struct { int tipo, prazo; QDate primeiro; int n; QList<QDate> esperado; } casos[] = {
        // "Data Fixa" from the last day of January keeps to the months' last days.
        {0, 0, QDate(2025, 1, 31), 4, {QDate(2025, 1, 31), QDate(2025, 2, 28), QDate(2025, 3, 31), QDate(2025, 4, 30)}},
        {0, 0, QDate(2024, 1, 31), 2, {QDate(2024, 1, 31), QDate(2024, 2, 29)}},
        // From the 30th the shortened day carries on.
        {0, 0, QDate(2025, 1, 30), 4, {QDate(2025, 1, 30), QDate(2025, 2, 28), QDate(2025, 3, 28), QDate(2025, 4, 28)}},
        // "Dia Variável": days between instalments.
        {1, 30, QDate(2025, 1, 10), 3, {QDate(2025, 1, 10), QDate(2025, 2, 9), QDate(2025, 3, 11)}},
    };
    for (const auto& c : casos) {
        Cabecalho("90.00", c.n, c.tipo, c.prazo, c.primeiro);
        TnParcelasTitulo p(m_lista);
        p.Gerar();
        EXPECT_EQ(Vencimentos(p), c.esperado) << c.primeiro.toString().toStdString();
    }
}

TEST_F(TesteParcelasTitulo, ValorEditadoEspalhaADiferencaNasSeguintes)
{
    // The difference is divided among the later instalments and taken from their current values.
    // In the first case 40.01 - 33.33 = 6.68, so 3.34 comes off each: 33.33 becomes 29.99 and
    // 33.34 becomes 30.00. In the second, the 3.33 given up goes entirely to the last one, 36.67.
    const struct { int indice; const char* valor; QStringList esperado; } casos[] = {
        {0, "40.01", {"40.01", "29.99", "30.00"}},
        {1, "30.00", {"33.33", "30.00", "36.67"}},
        {2, "40.00", {"33.33", "33.33", "40.00"}},   // the last one: nothing later changes
    };
    for (const auto& c : casos) {
        Cabecalho("100.00", 3);
        TnParcelasTitulo p(m_lista);
        p.Gerar();
        p.AlterarValor(c.indice, D(c.valor));
        EXPECT_EQ(Valores(p), c.esperado) << c.indice << " " << c.valor;
    }
}

TEST_F(TesteParcelasTitulo, ConferenciaAoFechar)
{
    Cabecalho("100.00", 3);
    TnParcelasTitulo p(m_lista);
    p.Gerar();
    EXPECT_EQ(p.Conferir(), QString());

    // 150.00 is more than the whole document, so the spread pushes the later instalments below
    // zero; negative values are reported with the same message as zero.
    p.AlterarValor(0, D("150.00"));
    EXPECT_EQ(p.Conferir(), QStringLiteral("Não pode existir título com valor zerado!"));

    // Generating again discards the previous edit, so each check meets just the problem set up for
    // it.
    p.Gerar();
    // One day before instalment 2, which is due on 28 February.
    p.Parcelas[2].Vencimento = QDate(2025, 2, 27);
    EXPECT_EQ(p.Conferir(), QStringLiteral("A data de vencimento da parcela 3 não pode ser menor que a anterior informada!"));

    p.Gerar();
    // Written straight into the instalment, avoiding the spread that AlterarValor would do: three
    // times 33.33 gives 99.99 against 100.00.
    p.Parcelas[2].Valor = D("33.33");
    EXPECT_EQ(p.Conferir(), QStringLiteral("O valor informado nos títulos difere do total informado no cabeçalho! \r"
                                           "Valor Calculado: 99,99\rValor Cabeçalho: 100,00"));

    // "Corrigir" keeps the dialog open, "Cancelar" closes it unconfirmed.
    TnDialogosScriptScope dlg;
    // The mismatch set up above is still there, so each Fechar asks its question and takes one
    // scripted answer.
    dlg->Responder(0);
    EXPECT_FALSE(p.Fechar());
    EXPECT_FALSE(m_lista.Confirmado);
    dlg->Responder(1);
    // True means that the dialog may close, not that anything was stored: the list remains
    // unconfirmed and without titles.
    EXPECT_TRUE(p.Fechar());
    EXPECT_FALSE(m_lista.Confirmado);
    EXPECT_TRUE(m_lista.Titulos.isEmpty());
    EXPECT_EQ(dlg->Pendentes(), 0);
}

TEST_F(TesteParcelasTitulo, FecharGravaAsParcelasNaLista)
{
    // The title's history joins this description with the list's observation, so the row must
    // exist before the instalments are written.
    Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", 3}, {"DESCRHISTCTB", "Compra de material"}});
    Cabecalho("100.00", 3);
    m_lista.CodigoHistorico = 3;
    m_lista.Observacao = QStringLiteral("papelaria");
    m_lista.EspecieNF = QStringLiteral("NF");
    m_lista.SerieNF = QStringLiteral("1");
    m_lista.NumeroNF = 123;
    TnParcelasTitulo p(m_lista);
    p.Gerar();
    TnDialogosScriptScope dlg;   // a consistent close asks nothing
    ASSERT_TRUE(p.Fechar());
    EXPECT_TRUE(m_lista.Confirmado);
    ASSERT_EQ(m_lista.Titulos.size(), 3);
    const char* valores[] = {"33.33", "33.33", "33.34"};
    for (int i = 0; i < 3; ++i) {
        const TnTitulosFinanceiro& t = m_lista.Titulos[i];
        EXPECT_EQ(t.Parcela, i + 1);
        EXPECT_TRUE(t.CodigoTitulo.isEmpty());   // numbered when the list saves
        EXPECT_EQ(t.CodigoCabecalho, QStringLiteral("40"));
        EXPECT_EQ(t.Documento, QStringLiteral("NF/1/123"));
        EXPECT_EQ(t.Historico, QStringLiteral("Compra de material papelaria"));
        EXPECT_EQ(t.Lancamento, QDate(2025, 1, 5));
        // A new title has nothing settled yet, so balance and nominal value both start equal to
        // its value.
        EXPECT_EQ(t.Valor.toString(2), valores[i]);
        EXPECT_EQ(t.Saldo.toString(2), valores[i]);
        EXPECT_EQ(t.Nominal.toString(2), valores[i]);
        EXPECT_EQ(t.Situacao, 1);
        EXPECT_EQ(t.CodigoConta, 20);
        EXPECT_EQ(t.CodigoPessoaFin, 7);
    }
    EXPECT_EQ(m_lista.Titulos[1].Vencimento, QDate(2025, 2, 28));
    // The history is cut to 100 characters.
    m_lista.Observacao = QString(120, u'x');
    // Writes again without closing, and picks up the observation changed after p was created,
    // because p works on the list itself. "Compra de material " takes 19 characters, which leaves
    // room for 81 of the 120 added.
    p.GravarNaLista();
    EXPECT_EQ(m_lista.Titulos[0].Historico, (QStringLiteral("Compra de material ") + QString(120, u'x')).left(100));
    EXPECT_TRUE(dlg->Perguntas.isEmpty());
}

// The dialog over the shared title list, driven headless.
class TesteDialogoParcelas : public TnTesteBanco {
protected:
    // The shared list must be filled before the dialog is created and configured, since the grid's
    // rows are generated from it during that set-up. Clear comes first because the list is a
    // single instance that other code may have used.
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        TnListaTitulos& l = TnListaTitulos::GetInstance();
        l.Clear();
        l.TipoTitulo = 2;
        l.CodigoEscrit = 1;
        l.CodigoCabecalho = 40;
        l.DataEmissao = QDate(2025, 1, 5);
        l.PrimeiroVencimento = QDate(2025, 1, 31);
        l.ValorTotal = D("100.00");
        l.QuantidadeParcelas = 3;
        l.TipoVencimento = 0;
        m_dp = CriarDMNovoComo<TnDovraDPDetalhamentoTitulo>(QStringLiteral("TnDovraDPDetalhamentoTitulo"));
        ASSERT_NE(m_dp, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        m_dp->DepoisConfigurar(nullptr);
    }
    void TearDown() override
    {
        // The dialog goes before the shared list it works on.
        m_guarda.reset();
        TnListaTitulos::Destruir();
        TnTesteBanco::TearDown();
    }
    // Returns the rows as "day/month value" text. It moves the dataset's cursor to the end, so a
    // test has to position itself again before editing.
    QStringList Grade() const
    {
        QStringList r;
        TnClientDataSet* ds = m_dp->CdsParcela;
        for (ds->First(); !ds->Eof(); ds->Next())
            r << ds->FieldByName("DTVENCTO")->AsDate().toString("dd/MM") + u' ' + ds->FieldByName("VALORTOTAL")->AsDecimal().toString(2);
        return r;
    }
    TnDovraDPDetalhamentoTitulo* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

TEST_F(TesteDialogoParcelas, GradeGeradaEditadaEConfirmada)
{
    EXPECT_EQ(Grade(), (QStringList{"31/01 33.33", "28/02 33.33", "31/03 33.34"}));
    TnClientDataSet* ds = m_dp->CdsParcela;
    // Rows are neither added nor deleted by the user.
    EXPECT_THROW(ds->Append(), EAbort);
    ds->First();
    EXPECT_THROW(ds->Delete(), EAbort);
    EXPECT_EQ(ds->RecordCount(), 3);

    // Posting the first row spreads the difference over the other two, as AlterarValor does, and
    // the dataset shows the new values without being reopened.
    ds->First();
    ds->Edit();
    ds->FieldByName("VALORTOTAL")->SetAsDecimal(D("40.01"));
    ds->Post();
    EXPECT_EQ(Grade(), (QStringList{"31/01 40.01", "28/02 29.99", "31/03 30.00"}));

    // No answer is scripted because none should be needed: 40.01 + 29.99 + 30.00 is still 100.00.
    TnDialogosScriptScope dlg;
    ASSERT_TRUE(m_dp->Fechar());
    const TnListaTitulos& l = TnListaTitulos::GetInstance();
    EXPECT_TRUE(l.Confirmado);
    QStringList titulos;
    for (const TnTitulosFinanceiro& t : l.Titulos) titulos << t.Vencimento.toString("dd/MM") + u' ' + t.Valor.toString(2);
    EXPECT_EQ(titulos, (QStringList{"31/01 40.01", "28/02 29.99", "31/03 30.00"}));
}

TEST_F(TesteDialogoParcelas, VencimentoForaDeOrdemPedeCorrecao)
{
    TnClientDataSet* ds = m_dp->CdsParcela;
    // Record numbers start at 1, so this is instalment 3, the one named in the message.
    ds->SetRecNo(3);
    ds->Edit();
    ds->FieldByName("DTVENCTO")->SetValue(QDate(2025, 2, 27));
    ds->Post();
    TnDialogosScriptScope dlg;
    // Two answers are needed, one for Fechar and one for AoFecharForm, as each runs the check and
    // asks again.
    dlg->Responder(0);   // "Corrigir"
    dlg->Responder(0);
    EXPECT_FALSE(m_dp->Fechar());
    // Closing the form the same way keeps it open.
    EXPECT_THROW(m_dp->AoFecharForm(), EAbort);
    EXPECT_EQ(dlg->Perguntas.first(),
              QStringLiteral("A data de vencimento da parcela 3 não pode ser menor que a anterior informada!"));
    EXPECT_FALSE(TnListaTitulos::GetInstance().Confirmado);
}

} // namespace

// The instalments of a receivable as the detail grid of its header: no row
// of its own, edits refused on settled or negotiated instalments, balance and
// nominal value following the value, the header's count and total from the
// stored rows, the promissory note's due date following the instalment's,
// and a negotiation's instalments locked.
#include "nTestes.h"
#include "receber/nDovraDMDovraContaReceber_U.h"
#include "transacoes/DovraMensagens.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"

// Exercises the receivable's instalment data module against rows in a test database: which fields
// can be edited, which edits, deletions and insertions are refused, and what is written to related
// tables. The fixture stores one header with its instalments and promissory notes, and helpers
// open the module, move to an instalment and save one changed field. Tests then read the tables
// with SQL, so they see what was stored and not what the dataset holds in memory. Rows changed
// directly by SQL are set up before the module is opened, as it loads them on opening.
extern "C" const char* nPacote_nDovraPk();

namespace {

class TesteParcelasContaReceber : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPk();
        // Account 20, of type 2, is the one the instalments use. Account 1, of type 1, exists so
        // that a test can choose it and be refused as synthetic.
        for (const auto& [codigo, tipo] : {std::pair{1, 1}, std::pair{20, 2}})
            Inserir("DOVRACONTA", {{"CODIGOCONTA", codigo}, {"TIPOCONTA", tipo}, {"CLASSIFCONTA", QString::number(codigo)},
                                   {"DESCRCONTA", QStringLiteral("Conta %1").arg(codigo)}, {"NATURSALDO", 1}});
        // Header 10: three instalments of 25.00 whose stored total (99.00)
        // disagrees on purpose, so a recount shows.
        Inserir("DOVRACONTARECEBERCAB", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 10}, {"CODIGOPESSOAFIN", 7},
                                         {"DATALANCAMENTORECCAB", QDate(2025, 1, 10)}, {"CODIGOCONTA", 20}, {"TIPODOCCAB", 3},
                                         {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 3}, {"DATAVENCTORECCAB", QDate(2025, 2, 10)},
                                         {"VALORRECCAB", "99.00"}});
        // Instalment p falls due on the 10th of month 1 + p and owns note 40 + p, so instalment 2
        // is due on 10 March and goes with note 42.
        for (int p : {1, 2, 3}) {
            Inserir("DOVRACONTARECEBER", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 10}, {"CODIGORECEBER", p}, {"PARCELAREC", p},
                                          {"DATALANCAMENTOREC", QDate(2025, 1, 10)}, {"DATAVENCIMENTOREC", QDate(2025, 1 + p, 10)},
                                          {"VALORREC", "25.00"}, {"SALDOREC", "25.00"}, {"NOMINALREC", "25.00"},
                                          {"SITUACAOREC", 1}, {"CODIGOCONTA", 20}, {"CODIGOPESSOAFIN", 7},
                                          {"CODIGONOTAPROMISSORIA", 40 + p}});
            Inserir("NOTAPROMISSORIA", {{"CODIGOESCRIT", 1}, {"CODIGONOTAPROMISSORIA", 40 + p}, {"NUMERONOTAPROMISSORIA", p},
                                        {"VALORPROMISSORIA", "25.00"}, {"DATAEMISSAO", QDate(2025, 1, 10)},
                                        {"DATAVENCIMENTO", QDate(2025, 1 + p, 10)}});
        }
    }
    void TearDown() override
    {
        // The module goes before the header query, since its dataset may still be following that
        // query as its master.
        m_guarda.reset();
        if (m_cabRec) nDMSQLDataSet().DestruirSQL(m_cabRec);
        TnTesteBanco::TearDown();
    }
    // Opens the module anew, either alone or as the detail of a header query. Tests call it again
    // after changing rows by SQL, and m_dm then points to the new instance; pointers taken from
    // the earlier one are no longer valid.
    TnDovraDMDovraContaReceber* AbrirParcelas(bool comCabecalho = false)
    {
        // An earlier opening goes first, then the header its rows followed.
        m_guarda.reset();
        if (m_cabRec) nDMSQLDataSet().DestruirSQL(m_cabRec);
        m_dm = CriarDMNovoComo<TnDovraDMDovraContaReceber>(QStringLiteral("TnDovraDMDovraContaReceber"));
        m_guarda = std::make_unique<TnDMGuard>(m_dm);
        m_dm->Abrir();
        if (comCabecalho) {
            m_cabRec = nDMSQLDataSet().ExecutarSQL("select CODIGOESCRIT, CODIGORECEBERCAB from DOVRACONTARECEBERCAB");
            // Both key fields link the rows to the header, so the dataset shows the instalments of
            // the query's current header.
            m_dm->nClientDataSet->SetMasterSource(m_cabRec, "CODIGOESCRIT;CODIGORECEBERCAB", "CODIGOESCRIT;CODIGORECEBERCAB");
        }
        m_dm->ConfigurarCampo(nullptr);
        return m_dm;
    }
    // Scans from the first row and leaves the cursor on the instalment found; returns false, with
    // the cursor at the end, when there is none.
    bool IrParcela(int parcela)
    {
        for (m_dm->nClientDataSet->First(); !m_dm->nClientDataSet->Eof(); m_dm->nClientDataSet->Next())
            if (m_dm->Campo("CODIGORECEBER")->AsInteger() == parcela) {
                // Field permissions depend on the current row, so they are worked out again after
                // the move and before a test looks at Enabled.
                m_dm->ConfigurarCampo(nullptr);
                return true;
            }
        return false;
    }
    // Brings the value to two decimals, so amounts can be compared as text such as "25.00".
    static QString Dinheiro(const QString& sql) { return Decimal::fromVariant(Valor(sql), 2).toString(2); }
    static QString TotalCab() { return Dinheiro(QStringLiteral("select VALORRECCAB from DOVRACONTARECEBERCAB")); }
    static int ParcelasCab() { return Valor("select PARCELASCAB from DOVRACONTARECEBERCAB").toInt(); }
    // Takes one field through the whole cycle of locating, editing and saving. The position is
    // checked first, so an edit never starts on the wrong row.
    void Editar(int parcela, const char* campo, const QVariant& valor)
    {
        ASSERT_TRUE(IrParcela(parcela));
        m_dm->nClientDataSet->Edit();
        m_dm->Campo(campo)->SetValue(valor);
        m_dm->Gravar();
    }
    TnDovraDMDovraContaReceber* m_dm = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
    TnClientDataSet* m_cabRec = nullptr;
};

TEST_F(TesteParcelasContaReceber, ParcelaAbertaSeguidaPeloCabecalhoEPelaPromissoria)
{
    AbrirParcelas();
    ASSERT_TRUE(IrParcela(2));
    EXPECT_TRUE(m_dm->Campo("VALORREC")->Enabled());
    EXPECT_TRUE(m_dm->Campo("DATAVENCIMENTOREC")->Enabled());
    // These stay closed even on an open instalment: the balance follows the value, and the number
    // and entry date are not for the user to change.
    for (const char* campo : {"SALDOREC", "PARCELAREC", "DATALANCAMENTOREC"})
        EXPECT_FALSE(m_dm->Campo(campo)->Enabled()) << campo;

    // The observation alone leaves the header's total as stored.
    Editar(2, "HISTORICOREC", QStringLiteral("Ligar antes"));
    // The stored 99.00 differs from the real sum of 75.00, so its survival shows that no recount
    // took place.
    EXPECT_EQ(TotalCab(), "99.00");

    // A new value does trigger the recount: 25.00 + 40.00 + 25.00 gives 90.00, replacing the
    // stored 99.00. Balance and nominal value move to 40.00 with it.
    Editar(2, "VALORREC", QVariant::fromValue(D("40.00")));
    EXPECT_EQ(Dinheiro("select SALDOREC from DOVRACONTARECEBER where CODIGORECEBER = 2"), "40.00");
    EXPECT_EQ(Dinheiro("select NOMINALREC from DOVRACONTARECEBER where CODIGORECEBER = 2"), "40.00");
    EXPECT_EQ(TotalCab(), "90.00");
    EXPECT_EQ(ParcelasCab(), 3);
    EXPECT_EQ(Valor("select DATAVENCIMENTO from NOTAPROMISSORIA where CODIGONOTAPROMISSORIA = 42").toDate(), QDate(2025, 3, 10));

    // A due date equal to the issue date is accepted, and the note follows.
    Editar(2, "DATAVENCIMENTOREC", QDate(2025, 1, 10));
    EXPECT_EQ(Valor("select DATAVENCIMENTO from NOTAPROMISSORIA where CODIGONOTAPROMISSORIA = 42").toDate(), QDate(2025, 1, 10));
    // Note 43 belongs to instalment 3 and keeps its 10 April, so only the edited instalment's note
    // moves.
    EXPECT_EQ(Valor("select DATAVENCIMENTO from NOTAPROMISSORIA where CODIGONOTAPROMISSORIA = 43").toDate(), QDate(2025, 4, 10));
}

TEST_F(TesteParcelasContaReceber, ChecagensDaParcelaAReceber)
{
    AbrirParcelas();
    // The date case is one day before the issue date of 10 January; the same day is accepted, as
    // the previous test shows.
    const struct { const char* campo; QVariant valor; QString mensagem; } casos[] = {
        {"VALORREC", QVariant::fromValue(D("0.00")), TDovraMensagens::ZeroNegativoTitulo()},
        {"VALORREC", QVariant::fromValue(D("-1.00")), TDovraMensagens::ZeroNegativoTitulo()},
        {"DATAVENCIMENTOREC", QDate(2025, 1, 9), TDovraMensagens::DataLctoMenorVcto()},
        {"CODIGOCONTA", 1, TDovraMensagens::TipoContaSintetica()},
    };
    for (const auto& c : casos) {
        ASSERT_TRUE(IrParcela(1));
        m_dm->nClientDataSet->Edit();
        m_dm->Campo(c.campo)->SetValue(c.valor);
        // The refusal comes when the row is posted, not when the field is set, so the assignment
        // above must go through without a message.
        EXPECT_EQ(MensagemDe([&] { m_dm->nClientDataSet->Post(); }), c.mensagem) << c.campo;
        // Drops the refused edit, so the next case starts again from the stored row.
        m_dm->Cancelar();
    }
    EXPECT_EQ(Dinheiro("select VALORREC from DOVRACONTARECEBER where CODIGORECEBER = 1"), "25.00");
}

TEST_F(TesteParcelasContaReceber, ParcelaQuitadaOuNegociadaNaoEntraEmEdicao)
{
    const QString mensagem = QStringLiteral("Não é permitido alterar um título que esteja negociado, quitado ou parcialmente quitado!");
    for (const int situacao : {2, 3, 4}) {
        // Situation 1 is the open one; each of the others has to block editing with the same
        // message.
        ExecutarSQLDireto(QStringLiteral("update DOVRACONTARECEBER set SITUACAOREC = %1 where CODIGORECEBER = 3").arg(situacao));
        AbrirParcelas();
        ASSERT_TRUE(IrParcela(3));
        EXPECT_FALSE(m_dm->Campo("VALORREC")->Enabled()) << situacao;
        // Here the refusal comes on entering edit mode, before any field can be changed.
        EXPECT_EQ(MensagemDe([&] { m_dm->nClientDataSet->Edit(); }), mensagem) << situacao;
        EXPECT_NE(m_dm->nClientDataSet->State(), TnDataSetState::Edit) << situacao;
    }
}

TEST_F(TesteParcelasContaReceber, ParcelaComRecebimentoNaoMudaValorNemSaiDoCabecalho)
{
    // The mere existence of a receipt row is enough to freeze the value: this one is for 0.00 and
    // the instalment itself is still in situation 1, so Edit succeeds and Post refuses.
    Inserir("DOVRACONTARECEBERBAIXA", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 10}, {"CODIGORECEBER", 2}, {"CODIGORECBAIXA", 1},
                                       {"DATALANCAMENTOBAIXA", QDate(2025, 3, 1)}, {"VALORBAIXA", "0.00"}});
    AbrirParcelas(true);
    ASSERT_TRUE(IrParcela(2));
    m_dm->nClientDataSet->Edit();
    m_dm->Campo("VALORREC")->SetAsDecimal(D("30.00"));
    EXPECT_EQ(MensagemDe([&] { m_dm->nClientDataSet->Post(); }), TDovraMensagens::NaoPodeTrocarValor());
    m_dm->Cancelar();
    EXPECT_EQ(Dinheiro("select VALORREC from DOVRACONTARECEBER where CODIGORECEBER = 2"), "25.00");

    // Under its header an instalment that is not open stays (silently).
    ExecutarSQLDireto("update DOVRACONTARECEBER set SITUACAOREC = 2 where CODIGORECEBER = 2");
    // Reopened so that the module sees the situation just written by SQL.
    AbrirParcelas(true);
    ASSERT_TRUE(IrParcela(2));
    // EAbort ends the operation without a message to the user, so the row count below is what
    // proves that the instalment stayed.
    EXPECT_THROW(m_dm->Excluir(), EAbort);
    EXPECT_EQ(Contar("DOVRACONTARECEBER", "CODIGORECEBER = 2"), 1);
}

TEST_F(TesteParcelasContaReceber, ExcluirRecontaOCabecalhoAteZero)
{
    AbrirParcelas(true);
    // Deletes out of order, the first, the last and then the middle one. The total goes 75.00,
    // 50.00, 25.00, 0.00, and the last step shows that an empty header is written as zero and not
    // left at its old figures.
    const struct { int parcela; int parcelas; const char* total; } passos[] = {{1, 2, "50.00"}, {3, 1, "25.00"}, {2, 0, "0.00"}};
    for (const auto& p : passos) {
        ASSERT_TRUE(IrParcela(p.parcela));
        m_dm->Excluir();
        EXPECT_EQ(ParcelasCab(), p.parcelas) << p.parcela;
        EXPECT_EQ(TotalCab(), p.total) << p.parcela;
    }
}

TEST_F(TesteParcelasContaReceber, GradeNaoCriaParcela)
{
    AbrirParcelas();
    EXPECT_THROW(m_dm->nClientDataSet->Append(), EAbort);
    EXPECT_NE(m_dm->nClientDataSet->State(), TnDataSetState::Insert);
    // Saving after the refused insertion must not store a half-made row, so the table still has
    // its three.
    m_dm->Gravar();
    EXPECT_EQ(Contar("DOVRACONTARECEBER"), 3);
}

TEST_F(TesteParcelasContaReceber, ParcelasDeNegociacaoFicamTravadas)
{
    // The lock comes from the header being tied to a negotiation; the instalments themselves
    // remain in situation 1.
    Inserir("DOVRAACERTONEGOCIACAO", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 5}, {"CODIGORECEBERCAB", 10}});
    AbrirParcelas();
    ASSERT_TRUE(IrParcela(1));
    EXPECT_FALSE(m_dm->Campo("VALORREC")->Enabled());
    EXPECT_FALSE(m_dm->Campo("DATAVENCIMENTOREC")->Enabled());
    // Reloading the rows and working out the permissions again must not lift the lock.
    m_dm->nClientDataSet->Refresh();
    m_dm->ConfigurarCampo(nullptr);
    EXPECT_FALSE(m_dm->Campo("VALORREC")->Enabled());
    // The lock covers value and due date, while the observation can still be written.
    EXPECT_TRUE(m_dm->Campo("HISTORICOREC")->Enabled());
}

} // namespace

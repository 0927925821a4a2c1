// The instalments of a payable as a detail of its header: field states,
// checks, balance and nominal value following the value, the refusal to
// change a settled value or delete a settled instalment, and the header's
// count, total and situation from the stored rows.
#include "nTestes.h"
#include "pagar/nDovraDMDOVRACONTAPAGAR_U.h"
#include "transacoes/DovraMensagens.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"

// Each test starts from payable 8, stored with two open instalments of 50.00, and drives the
// instalments' data module against it. Abrir creates the module and loads the rows, Ir places the
// cursor on one instalment, and the change then goes through Post and Gravar, or through Excluir.
// Results are read back from the tables by SQL, so the tests check what was stored and not what
// the dataset holds. Baixa writes a payment straight to the tables and therefore has to run before
// Abrir.
extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteParcelasContaPagar : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        // The two accounts differ in TIPOCONTA. The titles use 20; account 1 is there to be
        // refused by the check on CODIGOCONTA.
        for (const auto& [codigo, tipo] : {std::pair{1, 1}, std::pair{20, 2}})
            Inserir("DOVRACONTA", {{"CODIGOCONTA", codigo}, {"TIPOCONTA", tipo}, {"CLASSIFCONTA", QString::number(codigo)},
                                   {"DESCRCONTA", QStringLiteral("Conta %1").arg(codigo)}, {"NATURSALDO", 1}});
        // The header starts in agreement with its instalments: 2 x 50.00 = 100.00.
        Inserir("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 8}, {"CODIGOPESSOAFIN", 7},
                                       {"DATALANCAMENTOPAGCAB", QDate(2025, 1, 10)}, {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0},
                                       {"PARCELASCAB", 2}, {"DATAVENCTOPAGCAB", QDate(2025, 2, 10)}, {"VALORPAGCAB", "100.00"},
                                       {"SITUACAOPAG", 1}});
        // Instalment 1 falls due on 10 February and instalment 2 on 10 March 2025, both after the
        // entry date of 10 January.
        for (int p : {1, 2})
            Inserir("DOVRACONTAPAGAR", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 8}, {"CODIGOPAGAR", p}, {"PARCELAPAG", p},
                                        {"DATALANCAMENTOPAG", QDate(2025, 1, 10)}, {"DATAVENCIMENTOPAG", QDate(2025, 1 + p, 10)},
                                        {"VALORPAG", "50.00"}, {"SALDOPAG", "50.00"}, {"NOMINALPAG", "50.00"},
                                        {"SITUACAOPAG", 1}, {"CODIGOCONTA", 20}, {"CODIGOPESSOAFIN", 7}});
    }
    // Instalment 2 paid 20.00.
    static void Baixa()
    {
        Inserir("DOVRACONTAPAGARBAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 8}, {"CODIGOPAGAR", 2}, {"CODIGOPAGBAIXA", 1},
                                         {"DATALANCAMENTOBAIXA", QDate(2025, 3, 1)}, {"VALORBAIXA", "20.00"}});
        // The payment row is inserted without the module, so the balance (50 - 20 = 30) and both
        // situations have to be set by hand.
        ExecutarSQLDireto("update DOVRACONTAPAGAR set SALDOPAG = 30, SITUACAOPAG = 2 where CODIGOPAGAR = 2");
        ExecutarSQLDireto("update DOVRACONTAPAGARCAB set SITUACAOPAG = 2");
    }
    // The module belongs to m_guarda; the returned pointer is valid until TearDown. With
    // comCabecalho the instalments become the detail of a header dataset, which the deletion tests
    // need.
    TnDovraDMDOVRACONTAPAGAR* Abrir(bool comCabecalho = false)
    {
        m_dm = CriarDMNovoComo<TnDovraDMDOVRACONTAPAGAR>(QStringLiteral("TnDovraDMDOVRACONTAPAGAR"));
        m_guarda = std::make_unique<TnDMGuard>(m_dm);
        m_dm->Abrir();
        if (comCabecalho) {
            m_cab = nDMSQLDataSet().ExecutarSQL("select CODIGOESCRIT, CODIGOPAGARCAB from DOVRACONTAPAGARCAB");
            m_dm->nClientDataSet->SetMasterSource(m_cab, "CODIGOESCRIT;CODIGOPAGARCAB", "CODIGOESCRIT;CODIGOPAGARCAB");
        }
        // Field states are worked out here for the current row, so a test that moves to another
        // row calls this again before looking at Enabled.
        m_dm->ConfigurarCampo(nullptr);
        return m_dm;
    }
    void TearDown() override
    {
        // The module goes first, because its dataset may still have m_cab as master; the database
        // is taken down last.
        m_guarda.reset();
        if (m_cab) nDMSQLDataSet().DestruirSQL(m_cab);
        TnTesteBanco::TearDown();
    }
    // Leaves the cursor on the instalment found. When there is none it returns false with the
    // cursor at the end, so callers assert the result before editing.
    bool Ir(int parcela)
    {
        for (m_dm->nClientDataSet->First(); !m_dm->nClientDataSet->Eof(); m_dm->nClientDataSet->Next())
            if (m_dm->Campo("CODIGOPAGAR")->AsInteger() == parcela) return true;
        return false;
    }
    // Needs no where clause, as the tests store a single header. Going through Decimal with two
    // places gives a fixed text such as "110.00", whatever type the driver returns.
    static QString Cab(const char* coluna)
    {
        return Decimal::fromVariant(Valor(QStringLiteral("select %1 from DOVRACONTAPAGARCAB").arg(QLatin1String(coluna))), 2)
            .toString(2);
    }
    TnDovraDMDOVRACONTAPAGAR* m_dm = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
    TnClientDataSet* m_cab = nullptr;
};

TEST_F(TesteParcelasContaPagar, ValorDeParcelaAbertaMoveSaldoETotal)
{
    Abrir();
    ASSERT_TRUE(Ir(1));
    EXPECT_TRUE(m_dm->Campo("VALORPAG")->Enabled());
    EXPECT_FALSE(m_dm->Campo("SALDOPAG")->Enabled());
    m_dm->nClientDataSet->Edit();
    m_dm->Campo("VALORPAG")->SetAsDecimal(D("60.00"));
    m_dm->nClientDataSet->Post();
    // Post changes only the dataset; the queries below read the tables, so the row must be saved
    // first.
    m_dm->Gravar();
    EXPECT_EQ(Decimal::fromVariant(Valor("select SALDOPAG from DOVRACONTAPAGAR where CODIGOPAGAR = 1"), 2).toString(2), "60.00");
    EXPECT_EQ(Decimal::fromVariant(Valor("select NOMINALPAG from DOVRACONTAPAGAR where CODIGOPAGAR = 1"), 2).toString(2), "60.00");
    // 60.00 from the edited instalment plus 50.00 from the other.
    EXPECT_EQ(Cab("VALORPAGCAB"), "110.00");
    EXPECT_EQ(Valor("select PARCELASCAB from DOVRACONTAPAGARCAB").toInt(), 2);
    EXPECT_EQ(Valor("select SITUACAOPAG from DOVRACONTAPAGARCAB").toInt(), 1);
}

TEST_F(TesteParcelasContaPagar, ChecagensDaParcela)
{
    Abrir();
    ASSERT_TRUE(Ir(1));
    // Each case spoils one field of a valid row. Zero is refused like a negative value, and 9
    // January is one day before the entry date.
    const struct { const char* campo; QVariant valor; QString mensagem; } casos[] = {
        {"VALORPAG", QVariant::fromValue(D("0.00")), TDovraMensagens::ZeroNegativoTitulo()},
        {"VALORPAG", QVariant::fromValue(D("-1.00")), TDovraMensagens::ZeroNegativoTitulo()},
        {"DATAVENCIMENTOPAG", QDate(2025, 1, 9), TDovraMensagens::DataLctoMenorVcto()},
        {"CODIGOCONTA", 1, TDovraMensagens::TipoContaSintetica()},
    };
    for (const auto& c : casos) {
        m_dm->nClientDataSet->Edit();
        m_dm->Campo(c.campo)->SetValue(c.valor);
        // The field accepts the bad value; the refusal comes at Post.
        EXPECT_EQ(MensagemDe([&] { m_dm->nClientDataSet->Post(); }), c.mensagem) << c.campo;
        // The edit is dropped so that the next case starts from the stored values, and the cursor
        // is placed again.
        m_dm->Cancelar();
        ASSERT_TRUE(Ir(1));
    }
}

TEST_F(TesteParcelasContaPagar, ParcelaComBaixaNaoMudaValorNemSaiDoCabecalho)
{
    Baixa();
    Abrir(true);
    ASSERT_TRUE(Ir(2));
    // Ir has moved to the paid instalment, and the states must be those of this row.
    m_dm->ConfigurarCampo(nullptr);
    EXPECT_FALSE(m_dm->Campo("VALORPAG")->Enabled());
    EXPECT_FALSE(m_dm->Campo("DATAVENCIMENTOPAG")->Enabled());
    // Not even by code.
    m_dm->nClientDataSet->Edit();
    m_dm->Campo("VALORPAG")->SetAsDecimal(D("55.00"));
    EXPECT_EQ(MensagemDe([&] { m_dm->nClientDataSet->Post(); }), TDovraMensagens::NaoPodeTrocarValor());
    m_dm->Cancelar();
    // Under its header a settled instalment is not deleted (silently).
    ASSERT_TRUE(Ir(2));
    // EAbort is the silent exception, so there is no message to compare.
    EXPECT_THROW(m_dm->Excluir(), EAbort);
    EXPECT_EQ(Contar("DOVRACONTAPAGAR", "CODIGOPAGAR = 2"), 1);
    // The open one goes; the header follows the stored rows.
    ASSERT_TRUE(Ir(1));
    // No Gravar follows: Excluir itself removes the stored row and updates the header.
    m_dm->Excluir();
    EXPECT_EQ(Contar("DOVRACONTAPAGAR"), 1);
    EXPECT_EQ(Valor("select PARCELASCAB from DOVRACONTAPAGARCAB").toInt(), 1);
    EXPECT_EQ(Cab("VALORPAGCAB"), "50.00");
    // The instalment left is the partly paid one, so the header keeps situation 2.
    EXPECT_EQ(Valor("select SITUACAOPAG from DOVRACONTAPAGARCAB").toInt(), 2);
}

TEST_F(TesteParcelasContaPagar, ExcluirAUltimaZeraOCabecalho)
{
    Abrir(true);
    for (int p : {1, 2}) {
        ASSERT_TRUE(Ir(p));
        m_dm->Excluir();
    }
    // The header row stays when its last instalment goes: count 0, total 0.00 and situation back
    // to 1.
    EXPECT_EQ(Valor("select PARCELASCAB from DOVRACONTAPAGARCAB").toInt(), 0);
    EXPECT_EQ(Cab("VALORPAGCAB"), "0.00");
    EXPECT_EQ(Valor("select SITUACAOPAG from DOVRACONTAPAGARCAB").toInt(), 1);
}

TEST_F(TesteParcelasContaPagar, ParcelaNovaComecaComSaldoENominalDoValor)
{
    Abrir();
    m_dm->nClientDataSet->Append();
    // SALDOPAG and NOMINALPAG are left out on purpose, since the test expects both to be filled
    // from VALORPAG.
    const QVariantMap v{{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 8}, {"CODIGOPAGAR", 3}, {"PARCELAPAG", 3},
                        {"DATALANCAMENTOPAG", QDate(2025, 1, 10)}, {"DATAVENCIMENTOPAG", QDate(2025, 4, 10)},
                        {"VALORPAG", QVariant::fromValue(D("25.00"))}, {"CODIGOCONTA", 20}, {"CODIGOPESSOAFIN", 7}};
    for (auto it = v.begin(); it != v.end(); ++it) m_dm->Campo(it.key())->SetValue(it.value());
    m_dm->nClientDataSet->Post();
    m_dm->Gravar();
    EXPECT_EQ(Decimal::fromVariant(Valor("select SALDOPAG from DOVRACONTAPAGAR where CODIGOPAGAR = 3"), 2).toString(2), "25.00");
    EXPECT_EQ(Decimal::fromVariant(Valor("select NOMINALPAG from DOVRACONTAPAGAR where CODIGOPAGAR = 3"), 2).toString(2), "25.00");
    EXPECT_EQ(Valor("select PARCELASCAB from DOVRACONTAPAGARCAB").toInt(), 3);
    // 50.00 + 50.00 + 25.00 = 125.00, now over three instalments.
    EXPECT_EQ(Cab("VALORPAGCAB"), "125.00");
}

} // namespace

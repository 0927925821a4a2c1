// The receivable header: its instalments stored with it from the plan (an
// unconfirmed plan stores nothing), the plan's checks in order, the header
// checks, the enabling rules, the instalments following the account, and the
// deletion refused while a receipt exists.
#include "nTestes.h"
#include "receber/nDovraDMDovraContaReceberCab_U.h"
#include "receber/nDovraDMDovraContaReceber_U.h"
#include "receber/nDovraDMDOVRACONTARECEBERFIADOR_U.h"
#include "ui/nFormularios.h"
#include "ui/nFrmCadastro.h"
#include <QDialog>
#include "transacoes/DovraMensagens.h"
#include "transacoes/ListaTitulos.h"
#include "transacoes/ParcelasTitulo.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"

extern "C" const char* nPacote_nDovraPk();

namespace {

class TesteCabecalhoContaReceber : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPk();
        for (const auto& [codigo, tipo] : {std::pair{1, 1}, std::pair{20, 2}, std::pair{21, 2}})
            Inserir("DOVRACONTA", {{"CODIGOCONTA", codigo}, {"TIPOCONTA", tipo}, {"CLASSIFCONTA", QString::number(codigo)},
                                   {"DESCRCONTA", QStringLiteral("Conta %1").arg(codigo)}, {"NATURSALDO", 1}});
        // The plan closes as generated, without the dialog.
        TnDovraDMDovraContaReceberCab::ParcelamentoSemTela = [](TnListaTitulos& l) {
            TnParcelasTitulo regras(l);
            regras.Gerar();
            regras.Fechar();
        };
        m_cabRec = CriarDMNovoComo<TnDovraDMDovraContaReceberCab>(QStringLiteral("TnDovraDMDovraContaReceberCab"));
        m_guardaCabRec = std::make_unique<TnDMGuard>(m_cabRec);
        m_cabRec->Abrir();
    }
    void TearDown() override
    {
        TnDovraDMDovraContaReceberCab::ParcelamentoSemTela = nullptr;
        m_guardaCabRec.reset();
        TnListaTitulos::GetInstance().Clear();
        TnTesteBanco::TearDown();
    }
    // A new header: 1.000,00 in 3 from 31/01/2024, fixed day.
    void Novo(const QVariantMap& trocas = {})
    {
        m_cabRec->nClientDataSet->Append();
        QVariantMap v{{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 10}, {"CODIGOPESSOAFIN", 7},
                      {"DATALANCAMENTORECCAB", QDate(2024, 1, 10)}, {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0},
                      {"PARCELASCAB", 3}, {"DATAVENCTORECCAB", QDate(2024, 1, 31)},
                      {"VALORRECCAB", QVariant::fromValue(D("1000.00"))}};
        for (auto it = trocas.begin(); it != trocas.end(); ++it) v.insert(it.key(), it.value());
        for (auto it = v.begin(); it != v.end(); ++it) m_cabRec->Campo(it.key())->SetValue(it.value());
    }
    static QStringList ParcelasGravadas()
    {
        QStringList r;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select PARCELAREC, DATAVENCIMENTOREC, VALORREC, SALDOREC, SITUACAOREC, CODIGOCONTA from DOVRACONTARECEBER "
            "where CODIGORECEBERCAB = 10 order by PARCELAREC"));
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                          Decimal::fromVariant(q.value(2), 2).toString(2), Decimal::fromVariant(q.value(3), 2).toString(2))
                     .arg(q.value(4).toInt())
                     .arg(q.value(5).toInt());
        return r;
    }
    TnDovraDMDovraContaReceberCab* m_cabRec = nullptr;
    std::unique_ptr<TnDMGuard> m_guardaCabRec;
};

TEST_F(TesteCabecalhoContaReceber, NovoCabecalhoGravaAsParcelasDoPlano)
{
    Novo();
    m_cabRec->nClientDataSet->Post();
    m_cabRec->Gravar();
    EXPECT_EQ(ParcelasGravadas().join(" | ").toStdString(),
              "1 31/01/2024 333.33 333.33 1 20 | 2 29/02/2024 333.33 333.33 1 20 | 3 31/03/2024 333.34 333.34 1 20");
    EXPECT_EQ(Valor("select PARCELASCAB from DOVRACONTARECEBERCAB where CODIGORECEBERCAB = 10").toInt(), 3);
    EXPECT_EQ(Valor("select ORIGEMREC from DOVRACONTARECEBERCAB where CODIGORECEBERCAB = 10").toInt(), 1);

    // Locked plan once stored; a new account goes to every instalment,
    // settled ones included.
    m_cabRec->ConfigurarCampo(nullptr);
    for (const char* campo : {"PARCELASCAB", "VALORRECCAB", "DATAVENCTORECCAB", "CODIGOPESSOAFIN", "DATALANCAMENTORECCAB"})
        EXPECT_FALSE(m_cabRec->Campo(campo)->Enabled()) << campo;
    ExecutarSQLDireto("update DOVRACONTARECEBER set SITUACAOREC = 3 where PARCELAREC = 1");
    m_cabRec->nClientDataSet->Edit();
    m_cabRec->Campo("CODIGOCONTA")->SetAsInteger(21);
    m_cabRec->nClientDataSet->Post();
    m_cabRec->Gravar();
    EXPECT_EQ(Contar("DOVRACONTARECEBER", "CODIGOCONTA = 21"), 3);
    EXPECT_EQ(Contar("DOVRACONTARECEBER"), 3);
}

TEST_F(TesteCabecalhoContaReceber, PlanoNaoConfirmadoNaoGravaNada)
{
    TnDovraDMDovraContaReceberCab::ParcelamentoSemTela = [](TnListaTitulos& l) { l.Confirmado = false; };
    Novo();
    EXPECT_THROW(m_cabRec->nClientDataSet->Post(), EAbort);
    EXPECT_EQ(m_cabRec->nClientDataSet->State(), TnDataSetState::Insert);
    m_cabRec->Cancelar();
    m_cabRec->Gravar();
    EXPECT_EQ(Contar("DOVRACONTARECEBERCAB"), 0);
    EXPECT_EQ(Contar("DOVRACONTARECEBER"), 0);
}

TEST_F(TesteCabecalhoContaReceber, ChecagensDoPlanoEDoCabecalho)
{
    const struct { const char* nome; QVariantMap trocas; const char* campo; QString mensagem; } casos[] = {
        {"vencimento vazio", {{"DATAVENCTORECCAB", QVariant()}}, "DATALANCAMENTORECCAB",
         QStringLiteral("A data do primeiro vencimento não pode ser menor que a data de emissão!")},
        {"vencimento antes", {{"DATAVENCTORECCAB", QDate(2024, 1, 9)}}, "DATALANCAMENTORECCAB",
         QStringLiteral("A data do primeiro vencimento não pode ser menor que a data de emissão!")},
        {"sem parcelas", {{"PARCELASCAB", 0}}, "PARCELASCAB",
         QStringLiteral("Antes de gerar o parcelamento, informe o número de parcelas!")},
        {"sem prazo", {{"TIPOVENCTOCAB", 1}, {"DIASVENCTOCAB", 0}}, "DIASVENCTOCAB",
         QStringLiteral("Antes de gerar o parcelamento, informe o prazo entre as parcelas!")},
        {"sem valor", {{"VALORRECCAB", QVariant::fromValue(D("0.00"))}}, "VALORRECCAB",
         QStringLiteral("Antes de gerar o parcelamento, informe o valor do título!")},
    };
    for (const auto& c : casos) {
        Novo(c.trocas);
        try {
            m_cabRec->Parcelamento();
            ADD_FAILURE() << c.nome;
        } catch (const EnField& e) {
            EXPECT_EQ(e.FieldName().toUpper(), QString::fromLatin1(c.campo)) << c.nome;
            EXPECT_EQ(e.Message(), c.mensagem) << c.nome;
        } catch (const std::exception& e) {
            ADD_FAILURE() << c.nome << ": " << e.what();
        }
        m_cabRec->Cancelar();
    }
    // Posting checks the header first.
    const struct { QVariantMap trocas; QString mensagem; } doCabecalho[] = {
        {{{"PARCELASCAB", 0}}, TDovraMensagens::NumeroDeParcelasMaiorQueZero()},
        {{{"TIPOVENCTOCAB", 1}, {"DIASVENCTOCAB", 0}}, TDovraMensagens::PrazoEntreParcelasMaiorQueZero()},
        {{{"VALORRECCAB", QVariant::fromValue(D("-1.00"))}}, TDovraMensagens::ZeroNegativoTitulo()},
        {{{"CODIGOCONTA", 1}}, TDovraMensagens::TipoContaSintetica()},
    };
    for (const auto& c : doCabecalho) {
        Novo(c.trocas);
        EXPECT_EQ(MensagemDe([&] { m_cabRec->nClientDataSet->Post(); }), c.mensagem);
        m_cabRec->Cancelar();
    }
    EXPECT_EQ(Contar("DOVRACONTARECEBERCAB"), 0);
}

TEST_F(TesteCabecalhoContaReceber, CamposSeguemTipoDocumentoERecebimentos)
{
    Novo({{"TIPODOCCAB", 1}, {"CODIGOEMPRESACFGBOLETO", 2}});
    m_cabRec->ConfigurarCampo(nullptr);
    EXPECT_TRUE(m_cabRec->Campo("CODIGOEMPRESACFGBOLETO")->Enabled());
    EXPECT_FALSE(m_cabRec->Campo("DESCRTIPODOCCAB")->Enabled());
    EXPECT_FALSE(m_cabRec->Campo("DIASVENCTOCAB")->Enabled());
    m_cabRec->Campo("TIPODOCCAB")->SetAsInteger(99);
    EXPECT_TRUE(m_cabRec->Campo("DESCRTIPODOCCAB")->Enabled());
    m_cabRec->Campo("TIPOVENCTOCAB")->SetAsInteger(1);
    EXPECT_TRUE(m_cabRec->Campo("DIASVENCTOCAB")->Enabled());
    // A promissory note takes no boleto configuration.
    m_cabRec->Campo("TIPODOCCAB")->SetAsInteger(3);
    EXPECT_TRUE(m_cabRec->Campo("CODIGOEMPRESACFGBOLETO")->IsNull());
    EXPECT_FALSE(m_cabRec->Campo("CODIGOEMPRESACFGBOLETO")->Enabled());
    m_cabRec->Campo("TIPOVENCTOCAB")->SetAsInteger(0);
    m_cabRec->Campo("TIPODOCCAB")->SetAsInteger(1);
    m_cabRec->nClientDataSet->Post();
    m_cabRec->Gravar();

    // A receipt keeps the account and the boleto configuration, and the header.
    Inserir("DOVRACONTARECEBERBAIXA", {{"CODIGOESCRIT", 1}, {"CODIGORECEBERCAB", 10}, {"CODIGORECEBER", 1}, {"CODIGORECBAIXA", 1},
                                       {"DATALANCAMENTOBAIXA", QDate(2024, 2, 1)}, {"VALORBAIXA", "10.00"}});
    m_cabRec->ConfigurarCampo(nullptr);
    EXPECT_FALSE(m_cabRec->Campo("CODIGOCONTA")->Enabled());
    EXPECT_FALSE(m_cabRec->Campo("CODIGOEMPRESACFGBOLETO")->Enabled());
    EXPECT_EQ(MensagemDe([&] { m_cabRec->Excluir(); }), TnListaTitulos::MsgTituloBaixado());
    m_cabRec->Cancelar();
    EXPECT_EQ(Contar("DOVRACONTARECEBER"), 3);

    ExecutarSQLDireto("delete from DOVRACONTARECEBERBAIXA");
    m_cabRec->nClientDataSet->Refresh();
    ASSERT_TRUE(m_cabRec->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;CODIGORECEBERCAB"), {1, 10}));
    m_cabRec->Excluir();
    EXPECT_EQ(Contar("DOVRACONTARECEBERCAB"), 0);
    EXPECT_EQ(Contar("DOVRACONTARECEBER"), 0);
}

// The form hosts the instalments, the receipts (rows only) and the guarantors.
TEST_F(TesteCabecalhoContaReceber, FormComParcelasRecebimentosEFiadores)
{
    std::unique_ptr<QDialog> dialogo(CriarForm(m_cabRec));
    auto* form = qobject_cast<TnFrmCadastro*>(dialogo.get());
    ASSERT_NE(form, nullptr);
    const QList<TnDMClientDataSet*> detalhes = form->Detalhes();
    ASSERT_EQ(detalhes.size(), 3);
    EXPECT_NE(dynamic_cast<TnDovraDMDovraContaReceber*>(detalhes[0]), nullptr);
    EXPECT_EQ(detalhes[1]->nClientDataSet->MasterSource(), m_cabRec->nClientDataSet);
    EXPECT_NE(dynamic_cast<TnDovraDMDOVRACONTARECEBERFIADOR*>(detalhes[2]), nullptr);
}

} // namespace

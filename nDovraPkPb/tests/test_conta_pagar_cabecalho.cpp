// The payables header: its checks in order, the duplicate-document question,
// the defaults of an "A Vista" payable, the account of the instalments
// following the header's, and deletion with the instalments.
#include "nTestes.h"
#include "nDovraDMDOVRAContaPagarCab_U.h"
#include "transacoes/DovraMensagens.h"
#include "transacoes/ListaTitulos.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"

extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteCabecalhoContaPagar : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        for (const auto& [codigo, tipo] : {std::pair{1, 1}, std::pair{20, 2}, std::pair{21, 2}})
            Inserir("DOVRACONTA", {{"CODIGOCONTA", codigo}, {"TIPOCONTA", tipo}, {"CLASSIFCONTA", QString::number(codigo)},
                                   {"DESCRCONTA", QStringLiteral("Conta %1").arg(codigo)}, {"NATURSALDO", 1}});
        // Payable 1 of supplier 7: NF 10, series "1", two open instalments.
        Inserir("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 1}, {"CODIGOPESSOAFIN", 7},
                                       {"DATALANCAMENTOPAGCAB", QDate(2025, 1, 10)}, {"NUMERONF", 10}, {"SERIENF", "1"},
                                       {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 2},
                                       {"DATAVENCTOPAGCAB", QDate(2025, 2, 10)}, {"VALORPAGCAB", "100.00"}, {"SITUACAOPAG", 1}});
        for (int p : {1, 2})
            Inserir("DOVRACONTAPAGAR", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 1}, {"CODIGOPAGAR", p}, {"PARCELAPAG", p},
                                        {"DATALANCAMENTOPAG", QDate(2025, 1, 10)}, {"DATAVENCIMENTOPAG", QDate(2025, 1 + p, 10)},
                                        {"VALORPAG", "50.00"}, {"SALDOPAG", "50.00"}, {"SITUACAOPAG", 1}, {"CODIGOCONTA", 20},
                                        {"CODIGOPESSOAFIN", 7}});
        m_dm = CriarDMNovoComo<TnDovraDMDOVRAContaPagarCab>(QStringLiteral("TnDovraDMDOVRAContaPagarCab"));
        ASSERT_NE(m_dm, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dm);
        m_dm->Abrir();
    }
    void TearDown() override
    {
        m_guarda.reset();
        TnTesteBanco::TearDown();
    }
    // A new header of supplier `fornecedor`, valid unless changed.
    void Novo(int fornecedor = 8)
    {
        m_dm->nClientDataSet->Append();
        const QVariantMap v{{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 2}, {"CODIGOPESSOAFIN", fornecedor},
                            {"DATALANCAMENTOPAGCAB", QDate(2025, 3, 1)}, {"CODIGOCONTA", 20}, {"TIPOVENCTOCAB", 0},
                            {"PARCELASCAB", 1}, {"DATAVENCTOPAGCAB", QDate(2025, 4, 1)},
                            {"VALORPAGCAB", QVariant::fromValue(D("30.00"))}};
        for (auto it = v.begin(); it != v.end(); ++it) m_dm->Campo(it.key())->SetValue(it.value());
    }
    bool Ir(int cab)
    {
        for (m_dm->nClientDataSet->First(); !m_dm->nClientDataSet->Eof(); m_dm->nClientDataSet->Next())
            if (m_dm->Campo("CODIGOPAGARCAB")->AsInteger() == cab) return true;
        return false;
    }
    TnDovraDMDOVRAContaPagarCab* m_dm = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
};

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
        for (auto it = c.valores.begin(); it != c.valores.end(); ++it) m_dm->Campo(it.key())->SetValue(it.value());
        EXPECT_EQ(MensagemDe([&] { m_dm->nClientDataSet->Post(); }), c.mensagem) << c.mensagem.toStdString();
        m_dm->Cancelar();
    }
    EXPECT_EQ(Contar("DOVRACONTAPAGARCAB"), 1);
}

TEST_F(TesteCabecalhoContaPagar, DocumentoEmDuplicidade)
{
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
    EXPECT_EQ(dlg->Perguntas.size(), 2);
}

TEST_F(TesteCabecalhoContaPagar, AVistaUmaParcelaNaEmissaoOuNaEntrada)
{
    const struct { QVariant emissao, entrada; QDate esperado; } casos[] = {
        {QDate(2025, 3, 1), QDate(2025, 3, 5), QDate(2025, 3, 1)},
        {QVariant(), QDate(2025, 3, 5), QDate(2025, 3, 5)},
    };
    for (const auto& c : casos) {
        Novo();
        m_dm->Campo("PARCELASCAB")->SetAsInteger(4);
        m_dm->Campo("DATAVENCTOPAGCAB")->SetValue(QVariant());
        m_dm->Campo("DATALANCAMENTOPAGCAB")->SetValue(c.emissao);
        m_dm->Campo("DATAENTRADAPAGCAB")->SetValue(c.entrada);
        m_dm->Campo("TIPOVENCTOCAB")->SetAsInteger(2);
        EXPECT_EQ(m_dm->Campo("PARCELASCAB")->AsInteger(), 1);
        EXPECT_EQ(m_dm->Campo("DATAVENCTOPAGCAB")->AsDate(), c.esperado);
        EXPECT_FALSE(m_dm->Campo("PARCELASCAB")->Enabled());
        m_dm->Cancelar();
    }
}

TEST_F(TesteCabecalhoContaPagar, ContaDoCabecalhoReescreveAsParcelas)
{
    ASSERT_TRUE(Ir(1));
    m_dm->ConfigurarCampo(nullptr);
    EXPECT_TRUE(m_dm->Campo("CODIGOCONTA")->Enabled());
    // A stored header with instalments keeps its instalment fields closed.
    EXPECT_FALSE(m_dm->Campo("VALORPAGCAB")->Enabled());
    m_dm->nClientDataSet->Edit();
    m_dm->Campo("CODIGOCONTA")->SetAsInteger(21);
    m_dm->nClientDataSet->Post();
    m_dm->Gravar();
    EXPECT_EQ(Contar("DOVRACONTAPAGAR", "CODIGOCONTA = 21"), 2);
    // With a settlement the account is closed.
    Inserir("DOVRACONTAPAGARBAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 1}, {"CODIGOPAGAR", 1}, {"CODIGOPAGBAIXA", 1},
                                     {"DATALANCAMENTOBAIXA", QDate(2025, 3, 1)}, {"VALORBAIXA", "10.00"}});
    m_dm->ConfigurarCampo(nullptr);
    EXPECT_FALSE(m_dm->Campo("CODIGOCONTA")->Enabled());
}

TEST_F(TesteCabecalhoContaPagar, ExcluirLevaAsParcelasSalvoComBaixa)
{
    Inserir("DOVRACONTAPAGARBAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 1}, {"CODIGOPAGAR", 1}, {"CODIGOPAGBAIXA", 1},
                                     {"DATALANCAMENTOBAIXA", QDate(2025, 3, 1)}, {"VALORBAIXA", "10.00"}});
    ASSERT_TRUE(Ir(1));
    EXPECT_EQ(MensagemDe([&] { m_dm->Excluir(); }), TnListaTitulos::MsgTituloBaixado());
    m_dm->Cancelar();
    EXPECT_EQ(Contar("DOVRACONTAPAGAR"), 2);
    ExecutarSQLDireto("delete from DOVRACONTAPAGARBAIXA");
    ASSERT_TRUE(Ir(1));
    m_dm->Excluir();
    EXPECT_EQ(Contar("DOVRACONTAPAGARCAB"), 0);
    EXPECT_EQ(Contar("DOVRACONTAPAGAR"), 0);
}

} // namespace

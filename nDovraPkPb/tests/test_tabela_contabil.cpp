// Accounting tables and their rules: the owning module, the origins offered
// per edition, the fields a typed account requires, the value formula as
// stored and checked, and the analytic account of edition 0.
#include "nTestes.h"
#include "contabil/nDovraDMTabelaCtb_U.h"
#include "contabil/nDovraDMTabelaCtbRegra_U.h"
#include "contabil/nDovraDCTabelaCtbRegra_U.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"

extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteTabelaContabil : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(0);
        SetModuloAtual(6);
        Inserir("TABELACTB", {{"CODIGOTABELACTB", 1}, {"DESCRTABELACTB", "Pagamentos"}, {"CODIGOMODULO", 7}});
        Inserir("PLANOESPEC", {{"CODIGOEMPRESA", 3}, {"CONTACTB", 100}, {"TIPOCONTA", 1}, {"DESCRCONTA", "Ativo"}});
        Inserir("PLANOESPEC", {{"CODIGOEMPRESA", 3}, {"CONTACTB", 101}, {"TIPOCONTA", 2}, {"DESCRCONTA", "Caixa"}});
    }
    void TearDown() override
    {
        SetProduto(-1);
        SetModuloAtual(-1);
        TnTesteBanco::TearDown();
    }
    // A new rule of table 1 ready to save but for what the test sets.
    TnDovraDMTabelaCtbRegra* NovaRegra(int origem, const QVariant& conta, const char* formula)
    {
        auto* dm = CriarDMNovoComo<TnDovraDMTabelaCtbRegra>("TnDovraDMTabelaCtbRegra");
        m_guardas.push_back(std::make_unique<TnDMGuard>(dm));
        dm->Abrir();
        dm->nClientDataSet->Append();
        dm->Campo("CODIGOTABELACTB")->SetValue(1);
        dm->Campo("ORIGEMCONTACTB")->SetValue(origem);
        dm->Campo("NATUREZAREGRA")->SetValue(1);
        dm->Campo("CODIGOEMPRESA")->SetValue(3);
        dm->Campo("CONTACTB")->SetValue(conta);
        dm->Campo("COMPLEMENTOHIST")->SetValue("Pgto [NumNF]");
        dm->Campo("REGRAVALOR")->SetValue(QString::fromUtf8(formula));
        return dm;
    }
    std::vector<std::unique_ptr<TnDMGuard>> m_guardas;
};

TEST_F(TesteTabelaContabil, NovaTabelaFicaComOModuloAtual)
{
    auto* dm = CriarDMNovoComo<TnDovraDMTabelaCtb>("TnDovraDMTabelaCtb");
    TnDMGuard guarda(dm);
    dm->Abrir();
    dm->nClientDataSet->Append();
    dm->Campo("DESCRTABELACTB")->SetValue("Movimentos");
    dm->Gravar();
    dm->nClientDataSet->Append();
    dm->Campo("DESCRTABELACTB")->SetValue("Vendas");
    dm->Campo("CODIGOMODULO")->SetValue(54);
    dm->Gravar();
    EXPECT_EQ(Valor("select CODIGOMODULO from TABELACTB where DESCRTABELACTB = 'Movimentos'").toInt(), 7);
    EXPECT_EQ(Valor("select CODIGOMODULO from TABELACTB where DESCRTABELACTB = 'Vendas'").toInt(), 54);
}

TEST_F(TesteTabelaContabil, OrigensEMacrosPorEdicao)
{
    const QStringList macrosBase{"Data Nota Fiscal[DataNF]", "Data Pagamento [DataPgto]", "Espécie Nota Fiscal [EspNF]",
                                 "Histórico Financeiro [HistFin]", "Nome Pessoa [NomePessoa]",
                                 "Número Cheque Emitido [NumCheque]", "Número Nota Fiscal [NumNF]",
                                 "Número Parcela [NumParcela]", "Observação Pagar/Receber [Obs]",
                                 "Série Nota Fiscal [SerNF]"};
    const QStringList macrosImoveis{"Código Venda [CodigoVenda]", "Data Venda [DataVenda]",
                                    "Estrutura Imóvel [EstrutImovel]", "Complemento Imóvel [ComplImovel]",
                                    "Tipo Imóvel [TipoImovel]", "Empreendimento [NomeEmpre]"};
    const QStringList todas{"0", "1", "2", "3", "4", "5", "6"};
    const struct { int edicao; QStringList cadastro, consulta, macros; bool empresaVisivel; } casos[] = {
        {0, {"0", "6", "1", "2"}, {"0", "1", "2"}, macrosBase, true},
        {2, todas, todas, macrosBase + macrosImoveis, false},
        {1, todas, todas, macrosBase, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.edicao);
        SetProduto(c.edicao);
        auto* dm = CriarDMNovoComo<TnDovraDMTabelaCtbRegra>("TnDovraDMTabelaCtbRegra");
        TnDMGuard g1(dm);
        dm->AntesConfigurar(nullptr);
        EXPECT_EQ(dm->Campo("ORIGEMCONTACTB")->Definicao.Valores(), c.cadastro);
        EXPECT_EQ(dm->Campo("CODIGOEMPRESA")->Visible, c.empresaVisivel);
        EXPECT_EQ(dm->MacrosHistorico(), c.macros);
        auto* dc = CriarDMNovoComo<TnDovraDCTabelaCtbRegra>("TnDovraDCTabelaCtbRegra");
        TnDMGuard g2(dc);
        EXPECT_EQ(dc->Campo("ORIGEMCONTACTB")->Definicao.Valores(), c.consulta);
    }
    SetProduto(0);
    auto* dm = CriarDMNovoComo<TnDovraDMTabelaCtbRegra>("TnDovraDMTabelaCtbRegra");
    TnDMGuard g(dm);
    EXPECT_EQ(dm->Campo("ORIGEMCONTACTB")->Definicao.Captions(),
              QStringList({"Informar", "Própria Conta", "Cliente", "Fornecedor"}));
}

TEST_F(TesteTabelaContabil, ContaInformadaExigeContaEEmpresa)
{
    const struct { int edicao, origem; bool conta, empresa; } casos[] = {
        {0, 0, true, true}, {0, 1, false, false}, {0, 6, false, false}, {2, 0, true, false}, {2, 5, false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("edição %1 origem %2").arg(c.edicao).arg(c.origem).toStdString());
        SetProduto(c.edicao);
        TnDovraDMTabelaCtbRegra* dm = NovaRegra(c.origem, QVariant(), "VALOR");
        EXPECT_EQ(dm->Campo("CONTACTB")->Required, c.conta);
        EXPECT_EQ(dm->Campo("CODIGOEMPRESA")->Required, c.empresa);
        dm->nClientDataSet->Cancel();
    }
}

TEST_F(TesteTabelaContabil, FormulaGravadaSemBrancosEValidada)
{
    TnDovraDMTabelaCtbRegra* dm = NovaRegra(0, 101, " VALOR - VALORDESCONTO ");
    dm->Gravar();
    EXPECT_EQ(Valor("select REGRAVALOR from TABELACTBREGRA").toString(), "VALOR-VALORDESCONTO");
    EXPECT_EQ(Valor("select CODIGOHISTORICO from TABELACTBREGRA").toInt(), 0);
    EXPECT_FALSE(Valor("select DATAHORAALTERACAO from TABELACTBREGRA").isNull());
    for (const char* formula : {"VALOR*", "(VALOR", "XYZ", " "}) {
        SCOPED_TRACE(formula);
        TnDovraDMTabelaCtbRegra* outra = NovaRegra(0, 101, formula);
        EXPECT_EQ(MensagemDe([&] { outra->Gravar(); }), "Problema na fórmula para gerar o valor do lançamento!");
        outra->nClientDataSet->Cancel();
    }
    EXPECT_EQ(Valor("select count(*) from TABELACTBREGRA").toInt(), 1);
}

TEST_F(TesteTabelaContabil, ContaSinteticaSoRecusadaNaEdicaoZero)
{
    TnDovraDMTabelaCtbRegra* sintetica = NovaRegra(0, 100, "VALOR");
    EXPECT_EQ(MensagemDe([&] { sintetica->Gravar(); }), "A conta contábil deve ser analítica, verifique!");
    sintetica->nClientDataSet->Cancel();
    NovaRegra(0, 101, "VALOR")->Gravar();
    SetProduto(2);
    NovaRegra(0, 100, "VALOR")->Gravar();
    EXPECT_EQ(Valor("select count(*) from TABELACTBREGRA where CONTACTB = 100").toInt(), 1);
}

} // namespace

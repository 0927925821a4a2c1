// Account lines of a billing title's receipt: the split over the invoice's
// services and withheld taxes (parts rounded, the residue on the first item
// that stays above 0), the single line of a title without an invoice, the
// fee's counterpart on a cash account, the history template, and the checks
// with their texts, in their order.
#include "nTestes.h"
#include "transacoes/nDovraDPTransacaoTitulo_U.h"
#include "transacoes/ListaCds.h"
#include "transacoes/Transacao.h"
#include "transacoes/FuncoesTransacao.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include <set>
#include <tuple>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

using LinhaTituloFat = std::tuple<int, int, QString>;   // account, movement, value

struct ItemNotaTeste { int conta, sinal; const char* valor; int servico = 0; };

class TesteTitulosRecebFat : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(0);
        for (int c : {10, 30, 31, 32, 33, 34, 50, 301, 302, 303, 401, 402, 403, 404, 405, 406})
            Inserir("DOVRACONTA", {{"CODIGOCONTA", c}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", QString::number(c)},
                                   {"DESCRCONTA", QStringLiteral("Conta %1").arg(c)}, {"NATURSALDO", 1}, {"MODALIDADECONTA", 0}});
        Inserir("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 9}, {"DESCRSERVICOESCRIT", "Troco"}, {"VALORSERVICOESCRIT", "0"},
                                  {"TIPOSERVICO", 1}, {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"}, {"HONORARIOSALARIO", "0"},
                                  {"FORMAQTDADE", 1}, {"CODIGOCAIXAPLANO", 50}});
        Inserir("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 8}, {"DESCRSERVICOESCRIT", "Troco sem plano"}, {"VALORSERVICOESCRIT", "0"},
                                  {"TIPOSERVICO", 1}, {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"}, {"HONORARIOSALARIO", "0"},
                                  {"FORMAQTDADE", 1}});
        QVariantMap cfg{{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                        {"CODIGOHISTCRED", 3}, {"CODIGOHISTCONTCRED", 3}, {"COMPLHISTCRED", "Rec. [nomeclifor] doc [NrDocumento] [NOMSER]"},
                        {"CODIGOCAIXAPLANORCTOJURO", 31}, {"CODIGOCAIXAPLANORCTOMULTA", 32},
                        {"CODIGOCAIXAPLANORCTODCTO", 33}, {"CODIGOCAIXAPLANORCTOTARIFA", 34}};
        const char* impostos[] = {"IRRF", "CSLL", "PIS", "COFINS", "ISS", "INSS"};
        for (int k = 0; k < 6; ++k) {
            cfg.insert(QStringLiteral("CODIGOCONTA%1").arg(impostos[k]), 401 + k);
            cfg.insert(QStringLiteral("CODIGOHIST%1").arg(impostos[k]), 20 + k);
        }
        Inserir("CFGESCRITORIO", cfg);
        for (const auto& [codigo, plano] : {std::pair{5, QVariant()}, std::pair{6, QVariant(10)}})
            Inserir("CAIXACONTA", {{"CODIGOCAIXACONTA", codigo}, {"DESCRCAIXACONTA", "Caixa"}, {"TAXAMULTACONTA", "0"},
                                   {"TAXAJUROCONTA", "0"}, {"TARIFABANCARIA", "0"}, {"CODIGOCAIXAPLANO", plano}});
        m_t.CodigoEscrit = 1;
        m_t.DataTransacao = QDate(2024, 3, 12);
        m_t.FinalidadeAcerto = 1;
        m_t.TipoAcerto = 7;
        m_t.TipoMovCaixaOrg = -1;
        m_t.TipoMovCaixaDst = 1;
    }
    void TearDown() override
    {
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }

    static TTitulo Titulo(const char* codigo = "A15")
    {
        TTitulo t;
        t.CodigoEscrit = 1;
        t.CodigoTitulo = QString::fromLatin1(codigo);
        t.NomePessoa = QStringLiteral("Cliente Nove");
        t.Observacao = QStringLiteral("março");
        t.CodigoConta = 30;
        t.Valor = t.Saldo = D("1126.20");
        t.TitOrigem = otContaReceberFat;
        return t;
    }
    static TnServicoNota Nota(const QList<ItemNotaTeste>& itens, const char* liquido, const QMap<QString, const char*>& impostos = {})
    {
        TnServicoNota n;
        n.CodigoEscrit = 1;
        n.SerieNS = QStringLiteral("A");
        n.NumeroNS = 15;
        n.ValorLiquido = D(liquido);
        n.ValorIRRF = D(impostos.value("IRRF", "0"));
        n.ValorCSLL = D(impostos.value("CSLL", "0"));
        n.ValorPIS = D(impostos.value("PIS", "0"));
        n.ValorCOFINS = D(impostos.value("COFINS", "0"));
        n.ValorISS = D(impostos.value("ISS", "0"));
        n.ValorINSS = D(impostos.value("INSS", "0"));
        int seq = 0;
        for (const ItemNotaTeste& i : itens) {
            TnServicoNotaItem it;
            it.Sequencia = ++seq;
            it.CodigoServico = i.servico ? i.servico : seq;
            it.DescrServico = QStringLiteral("Serviço %1").arg(i.conta);
            it.CodigoConta = i.conta;
            it.Sinal = i.sinal;
            it.Valor = D(i.valor);
            n.Itens << it;
        }
        return n;
    }
    static TnServicoNota NotaDoChamado()
    {
        return Nota({{301, 1, "1000.00"}, {302, 1, "200.00"}}, "1126.20",
                    {{"IRRF", "18.00"}, {"PIS", "7.80"}, {"COFINS", "36.00"}, {"CSLL", "12.00"}});
    }
    // A unified line of title A15 with the given values, as the detail
    // dialog hands it back.
    static std::shared_ptr<TConta> Unificada(const char* valor, const char* multa = "0", const char* juro = "0",
                                             const char* desconto = "0", const char* tarifa = "0", const char* troco = "0")
    {
        auto u = std::make_shared<TConta>();
        u->TipoMovimento = -1;
        u->CodigoEscrit = 1;
        u->SetCodigoConta(30);
        u->ValorConta = D(valor);
        u->Multa = D(multa);
        u->Juro = D(juro);
        u->Desconto = D(desconto);
        u->Tarifa = D(tarifa);
        u->Troco = D(troco);
        u->TemTitulo = true;
        u->Titulo = Titulo();
        return u;
    }
    int Montar(std::optional<TnServicoNota> nota, const char* recebido)
    {
        TnGerenciadorTitulosRecebFat g;
        g.ListaCds = &m_lista;
        g.Transacao = &m_t;
        g.Titulo = Titulo();
        g.ServicoNota = std::move(nota);
        g.CodigoConta = 30;
        g.ValorRecebido = D(recebido);
        const int r = g.SetarTitulo();
        m_unificada = g.ContaUnificada;
        return r;
    }
    void Remontar(std::shared_ptr<TConta> u, std::optional<TnServicoNota> nota, std::function<int()> caixa = {})
    {
        TnGerenciadorTitulosRecebFat g;
        g.ListaCds = &m_lista;
        g.Transacao = &m_t;
        g.ContaUnificada = std::move(u);
        g.ServicoNota = std::move(nota);
        g.PerguntarContaCaixa = std::move(caixa);
        g.SetarTitulo();
    }
    void Limpar()
    {
        m_t.Clear();
        m_t.TipoAcerto = 7;
    }
    std::set<LinhaTituloFat> Linhas(bool calculadas = false) const
    {
        std::set<LinhaTituloFat> r;
        for (const auto& c : calculadas ? m_t.OrigemCalc() : m_t.Origem())
            if (c->Viva()) r.insert({c->CodigoConta, c->TipoMovimento, c->ValorConta.toString(2)});
        return r;
    }

    TTransacao m_t;
    TListaCds m_lista;
    std::shared_ptr<TConta> m_unificada;
};

TEST_F(TesteTitulosRecebFat, DivisaoPelosServicosEImpostosDaNota)
{
    const struct {
        const char* nome;
        QList<ItemNotaTeste> itens;
        QMap<QString, const char*> impostos;
        const char* liquido;
        const char* recebido;
        std::set<LinhaTituloFat> linhas;
    } casos[] = {
        {"recebida por inteiro",
         {{301, 1, "1000.00"}, {302, 1, "200.00"}},
         {{"IRRF", "18.00"}, {"PIS", "7.80"}, {"COFINS", "36.00"}, {"CSLL", "12.00"}},
         "1126.20",
         "1126.20",
         {{301, -1, "1000.00"}, {302, -1, "200.00"}, {401, 1, "18.00"}, {402, 1, "12.00"}, {403, 1, "7.80"}, {404, 1, "36.00"}}},
        {"sobra do arredondamento no primeiro item",
         {{301, 1, "333.33"}, {302, 1, "333.33"}, {303, 1, "333.34"}},
         {},
         "1000.00",
         "100.00",
         {{301, -1, "33.34"}, {302, -1, "33.33"}, {303, -1, "33.33"}}},
        {"serviço de sinal 0 soma como receita, dedução a débito",
         {{301, 1, "1000.00"}, {303, -1, "100.00"}, {302, 0, "50.00"}},
         {},
         "950.00",
         "950.00",
         {{301, -1, "1000.00"}, {303, 1, "100.00"}, {302, -1, "50.00"}}},
        {"sobra negativa passa ao item seguinte",
         {{301, 1, "0.01"}, {302, 1, "10.00"}, {303, 1, "10.00"}},
         {{"IRRF", "0.02"}},
         "19.99",
         "0.19",
         {{302, -1, "0.09"}, {303, -1, "0.10"}}},
        {"ISS e INSS retidos",
         {{301, 1, "1000.00"}},
         {{"ISS", "50.00"}, {"INSS", "110.00"}},
         "840.00",
         "420.00",
         {{301, -1, "500.00"}, {405, 1, "25.00"}, {406, 1, "55.00"}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Limpar();
        EXPECT_EQ(Montar(Nota(c.itens, c.liquido, c.impostos), c.recebido), 0);
        EXPECT_EQ(Linhas(), c.linhas);
        // The lines credit exactly what was received: a cash line of that
        // value balances the transaction.
        m_t.AddDestino().SetValorConta(D(c.recebido));
        m_t.RecalcularTotais();
        EXPECT_TRUE(m_t.TotalDiferenca().isZero()) << m_t.TotalDiferenca().toString(2).toStdString();
    }
}

TEST_F(TesteTitulosRecebFat, DescontoSemValorETrocoComoBase)
{
    // A receipt of 0 with a discount splits the discount; the discount's
    // computed line balances it.
    Remontar(Unificada("0", "0", "0", "50.00"), NotaDoChamado());
    EXPECT_EQ(Linhas(), (std::set<LinhaTituloFat>{{301, -1, "44.40"}, {302, -1, "8.88"}, {401, 1, "0.80"}, {402, 1, "0.53"},
                                                  {403, 1, "0.35"}, {404, 1, "1.60"}}));
    EXPECT_EQ(Linhas(true), (std::set<LinhaTituloFat>{{33, 1, "50.00"}}));
    EXPECT_TRUE(m_t.TotalDiferenca().isZero());

    // 1.130,00 received with 3,80 of change: the invoice takes 1.126,20, the
    // change goes to the change service's account.
    Limpar();
    nDMConexao().Executar("update CFGESCRITORIO set CODIGOSERVICOESCRITTROCO = 9");
    m_lista.CarregarCfgEscritorio(1);
    Remontar(Unificada("1130.00", "0", "0", "0", "0", "3.80"), NotaDoChamado());
    EXPECT_EQ(Linhas(), (std::set<LinhaTituloFat>{{301, -1, "1000.00"}, {302, -1, "200.00"}, {401, 1, "18.00"},
                                                  {402, 1, "12.00"}, {403, 1, "7.80"}, {404, 1, "36.00"}}));
    EXPECT_EQ(Linhas(true), (std::set<LinhaTituloFat>{{50, -1, "3.80"}}));
    m_t.AddDestino().SetValorConta(D("1130.00"));
    m_t.RecalcularTotais();
    EXPECT_TRUE(m_t.TotalDiferenca().isZero());
}

TEST_F(TesteTitulosRecebFat, TarifaSemValorPedeContaCaixa)
{
    TnDialogosScriptScope dlg;
    for (const char* resposta : {"0", "77", "5", "6"}) dlg->ResponderTexto(QString::fromLatin1(resposta));
    Remontar(Unificada("0", "0", "0", "0", "3.50"), NotaDoChamado());
    EXPECT_EQ(dlg->Perguntas.size(), 4);
    EXPECT_EQ(dlg->Mensagens, (QStringList{nDovraSContaCaixaNaoExiste, nDovraSContaCaixaSemPlano}));
    // One line: the fee on the cash account's chart account, as a credit.
    EXPECT_EQ(Linhas(), (std::set<LinhaTituloFat>{{10, -1, "3.50"}}));
    EXPECT_EQ(Linhas(true), (std::set<LinhaTituloFat>{{34, 1, "3.50"}}));
    EXPECT_TRUE(m_t.TotalDiferenca().isZero());

    // Cancelled: no counterpart, refused.
    TnDialogosScriptScope dlg2;
    dlg2->ResponderTexto(QString(), false);
    EXPECT_EQ(MensagemDe([&] { Remontar(Unificada("0", "0", "0", "0", "3.50"), NotaDoChamado()); }), nDovraSContaCaixaTarifa);
}

TEST_F(TesteTitulosRecebFat, TituloSemNotaUmaLinha)
{
    Remontar(Unificada("100.00", "2.00"), std::nullopt);
    EXPECT_EQ(Linhas(), (std::set<LinhaTituloFat>{{30, -1, "100.00"}}));
    EXPECT_EQ(Linhas(true), (std::set<LinhaTituloFat>{{32, -1, "2.00"}}));
    // Discount only: the line carries the discount, no extras of its own.
    Limpar();
    Remontar(Unificada("0", "0", "0", "7.00"), std::nullopt);
    EXPECT_EQ(Linhas(), (std::set<LinhaTituloFat>{{30, -1, "7.00"}}));
    EXPECT_TRUE(m_t.Origem()[0]->Desconto.isZero());
    EXPECT_EQ(Linhas(true), (std::set<LinhaTituloFat>{{33, 1, "7.00"}}));

    // Without an account the title's lines are removed, then it is refused.
    auto u = Unificada("100.00");
    Remontar(u, std::nullopt);
    u->CodigoConta = 0;
    EXPECT_EQ(MensagemDe([&] { Remontar(u, std::nullopt); }), nDovraSTituloSemContaOrigem);
    EXPECT_TRUE(Linhas().empty());
}

TEST_F(TesteTitulosRecebFat, ChecagensEmOrdemNaoMexemNasLinhas)
{
    Montar(NotaDoChamado(), "1126.20");
    ASSERT_EQ(Linhas().size(), 6u);
    const QString irrf = nDovraSNaoInformadoCfgEscritorio.arg("Plano Receita / Despesa IRRF Recebimentos");
    const QString histCofins = nDovraSNaoInformadoCfgEscritorio.arg("Histórico COFINS Recebimentos");
    const struct {
        const char* nome;
        std::function<void()> preparar;
        std::shared_ptr<TConta> unificada;
        std::optional<TnServicoNota> nota;
        QString erro;
    } casos[] = {
        {"multa sem valor", [] {}, Unificada("0", "2.00", "0", "5.00"), NotaDoChamado(), nDovraSMultaJuroSemValor},
        {"juro sem valor", [] {}, Unificada("0", "0", "1.00"), NotaDoChamado(), nDovraSMultaJuroSemValor},
        {"nada", [] {}, Unificada("0"), NotaDoChamado(), nDovraSValorOperacaoZero},
        {"troco sem serviço", [] {}, Unificada("200.00", "0", "0", "0", "0", "10.00"), NotaDoChamado(),
         nDovraSServicoTrocoNaoInformado},
        {"troco com serviço sem conta", [] { nDMConexao().Executar("update CFGESCRITORIO set CODIGOSERVICOESCRITTROCO = 8"); },
         Unificada("200.00", "0", "0", "0", "0", "10.00"), NotaDoChamado(), nDovraSServicoTrocoSemConta},
        {"serviço sem conta", [] {}, Unificada("100.00"), Nota({{301, 1, "100.00"}, {0, 1, "10.00", 7}}, "110.00"),
         nDovraSServicoSemConta.arg(7)},
        {"imposto sem conta", [] { nDMConexao().Executar("update CFGESCRITORIO set CODIGOCONTAIRRF = null"); },
         Unificada("100.00"), NotaDoChamado(), irrf},
        {"imposto sem parte não é conferido", [] { nDMConexao().Executar("update CFGESCRITORIO set CODIGOCONTAINSS = null"); },
         Unificada("100.00"), Nota({{301, 1, "100.00"}}, "100.00"), QString()},
        {"histórico do imposto", [] { nDMConexao().Executar("update CFGESCRITORIO set CODIGOHISTCOFINS = null"); },
         Unificada("100.00"), Nota({{301, 1, "100.00"}}, "64.00", {{"COFINS", "36.00"}}), histCofins},
        {"nota de valor líquido zero", [] {}, Unificada("100.00"), Nota({{301, 1, "100.00"}}, "0.00"),
         nDovraSNotaValorLiquidoZero.arg("A").arg(15).arg("A15")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.preparar();
        m_lista.CarregarCfgEscritorio(1);
        const std::set<LinhaTituloFat> antes = Linhas();
        QString erro;
        try {
            Remontar(c.unificada, c.nota);
        } catch (const EValidacaoTituloRecebFat& e) {
            erro = e.Message();
        }
        EXPECT_EQ(erro, c.erro);
        if (!c.erro.isEmpty()) {
            EXPECT_EQ(Linhas(), antes);   // refused before any line was removed
        }
    }
}

TEST_F(TesteTitulosRecebFat, HistoricoDoModelo)
{
    const struct { const char* modelo; bool servico; const char* esperado; } casos[] = {
        {"Rec. [NOMECLIFOR] doc [NRDOCUMENTO] [NOMSER] [OBS]", true, "Rec. Ana doc 12 Honorários obs"},
        {"[nomecliFor]-[nrdocumento]-[nomser]-[obs]", true, "Ana-12-Honorários-obs"},
        {"[NOMECLIFOR] [NOMSER] [OUTRO]", false, "Ana  [OUTRO]"},
        {"sem marcas", true, "sem marcas"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TnGerenciadorTitulosRecebFat::PreencherHistorico(QString::fromLatin1(c.modelo), "Ana", "12", "obs",
                                                                   c.servico ? std::optional<QString>("Honorários")
                                                                             : std::nullopt),
                  QString::fromUtf8(c.esperado))
            << c.modelo;

    // The office's complement: each line names its service, the unified line none.
    Montar(Nota({{301, 1, "100.00"}}, "100.00"), "100.00");
    ASSERT_EQ(m_t.Origem().size(), 1u);
    EXPECT_EQ(m_t.Origem()[0]->Observacao, "Rec. Cliente Nove doc A15 Serviço 301");
    EXPECT_EQ(m_unificada->Observacao, "Rec. Cliente Nove doc A15 ");
    EXPECT_EQ(m_t.Origem()[0]->ContaUnificada, m_unificada);
    EXPECT_EQ(m_t.Origem()[0]->CodigoHistCtb, 3);
}

} // namespace

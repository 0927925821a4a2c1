// The title views of a transaction of the rental, sales and development
// finalities: what the settlement wrote off in those modules, read for the
// shared transaction's office and code.
#include "nTestes.h"
#include "transacoes/nDovraDPTransacaoTituloIncorporacao_U.h"
#include "transacoes/nDovraDPTransacaoTituloLocacao_U.h"
#include "transacoes/nDovraDPTransacaoTituloVenda_U.h"
#include "transacoes/Transacao.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"

extern "C" const char* nPacote_nDovraPkPb();

namespace titulos_integracao_testes {

class TesteTitulosIntegracao : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 8}, {"NOME", "Inquilino Oito"}});
        Inserir("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 9}, {"NOME", "Proprietária Nove"}});
        TTransacao::Destruir();
    }
    void TearDown() override
    {
        m_guarda.reset();
        TTransacao::Destruir();
        TnTesteBanco::TearDown();
    }
    // Builds the view for settlement `acerto` of office 1 as the transaction
    // screen does (headless) and answers its grid's rows, the fields joined
    // by '|'.
    QStringList Linhas(const QString& classe, const QString& dataset, int acerto, const QStringList& campos)
    {
        TTransacao& t = TTransacao::GetInstance();
        t.CodigoEscrit = 1;
        t.CodigoTransacao = acerto;
        m_guarda = std::make_unique<TnDMGuard>(CriarDMNovo(classe));
        m_processo = dynamic_cast<TnDMPowerParam*>(m_guarda->get());
        if (!m_processo) {
            ADD_FAILURE() << "sem processo";
            return {};
        }
        m_processo->AntesConfigurar(nullptr);
        m_processo->DepoisConfigurar(nullptr);
        m_ds = m_processo->FindDataSet(dataset);
        QStringList r;
        for (int i = 1; i <= m_ds->RecordCount(); ++i) {
            m_ds->SetRecNo(i);
            QStringList l;
            for (const QString& c : campos) l << m_ds->FieldByName(c)->AsString();
            r << l.join(u'|');
        }
        return r;
    }

    std::unique_ptr<TnDMGuard> m_guarda;
    TnDMPowerParam* m_processo = nullptr;
    TnClientDataSet* m_ds = nullptr;
};

TEST_F(TesteTitulosIntegracao, LocacaoUmaLinhaPorTituloComAPrimeiraBaixa)
{
    for (int titulo : {100, 101})
        Inserir("TITULOS", {{"CODIGOESCRIT", 1}, {"CODIGOTITULO", titulo}, {"CODIGOPESSOAFIN", 8}, {"OPERACAO", 1},
                            {"SITUACAO", 3}, {"DTVENCTO", QDate(2024, 3, 5)}, {"VLR", "500.00"}});
    struct Baixa {
        int titulo, baixa, acerto;
        QDate pagamento;
        const char* pago;
    };
    // Title 100 written off twice by settlement 70 (the second write-off
    // stored first); title 101 by settlement 71 only.
    const Baixa baixas[] = {{100, 2, 70, QDate(2024, 3, 12), "300.00"},
                            {100, 1, 70, QDate(2024, 3, 10), "200.00"},
                            {101, 1, 71, QDate(2024, 3, 11), "500.00"}};
    for (const Baixa& b : baixas) {
        Inserir("TITULOSBAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOTITULO", b.titulo}, {"CODIGOTITULOBAIXA", b.baixa},
                                 {"DTPAGAMENTO", b.pagamento}, {"VLRNOMINAL", b.pago}, {"VLRBONIFICADO", "0"},
                                 {"VLRDESCONTO", "1.50"}, {"VLRMULTA", "0"}, {"VLRJUROS", "2.25"}, {"VLRTARIFAS", "0"},
                                 {"VLRPAGO", b.pago}});
        Inserir("DOVRAACERTOCXTT", {{"CODIGOESCRIT", 1}, {"CODIGOTITULO", b.titulo}, {"CODIGOTITULOBAIXA", b.baixa},
                                    {"CODIGOACERTO", b.acerto}, {"CODIGOCAIXA", 1}, {"CODIGOCONTA", 1}});
    }
    const QStringList campos{"CODIGOTITULO", "CODIGOPESSOAFIN", "NOME", "DTPAGAMENTO", "VLRNOMINAL", "VLRDESCONTO",
                             "VLRJUROS", "VLRPAGO"};
    EXPECT_EQ(Linhas("TnDovraDPTransacaoTituloLocacao", "CdsTitulos", 70, campos),
              QStringList{"100|8|Inquilino Oito|10/03/2024|200.00|1.50|2.25|200.00"});
    EXPECT_EQ(m_processo->Caption, QStringLiteral("Transação - TItulos Locação"));
    // The transaction screen keeps the view: opened again for settlement 71
    // it shows that settlement's titles only.
    TTransacao::GetInstance().CodigoTransacao = 71;
    m_processo->DepoisConfigurar(nullptr);
    ASSERT_EQ(m_ds->RecordCount(), 1);
    m_ds->First();
    EXPECT_EQ(m_ds->FieldByName("CODIGOTITULO")->AsInteger(), 101);
    EXPECT_TRUE(Linhas("TnDovraDPTransacaoTituloLocacao", "CdsTitulos", 72, campos).isEmpty());
}

// Sale 10 of client 8 (instalments, commissions received) with transfers to
// owner 9 and commissions paid to agent 9.
class TesteTitulosVenda : public TesteTitulosIntegracao {
protected:
    void SetUp() override
    {
        TesteTitulosIntegracao::SetUp();
        Inserir("VENDAPARCELARECEBERCAB", {{"CODIGOESCRIT", 1}, {"CODIGOVENDA", 10}, {"CODIGOPESSOAFIN", 8}});
        Inserir("VENDACOMISSAORECEBERCAB", {{"CODIGOESCRIT", 1}, {"CODIGOVENDA", 10}, {"CODIGOPESSOAFIN", 8}});
    }
    static void Parcela(int parcela, int situacao)
    {
        Inserir("VENDAPARCELARECEBER", {{"CODIGOESCRIT", 1}, {"CODIGOVENDA", 10}, {"CODIGOPARCELA", parcela}, {"SITUACAO", situacao}});
    }
    // A write-off with its values and, when `acerto` > 0, the link to it.
    static void BaixaParcela(int parcela, int baixa, int acerto, const char* valor, const char* juro, const char* multa,
                             const char* desconto, const char* acrescimo)
    {
        Inserir("VENDAPARCELARECEBERBAIXA",
                {{"CODIGOESCRIT", 1}, {"CODIGOVENDA", 10}, {"CODIGOPARCELA", parcela}, {"CODIGOBAIXA", baixa},
                 {"DATABAIXA", QDate(2024, 4, baixa)}, {"VALORBAIXA", valor}, {"VALORJURO", juro}, {"VALORMULTA", multa},
                 {"VALORDESCONTO", desconto}, {"VALORACRESCIMOCONTRATUAL", acrescimo}});
        if (acerto > 0)
            Inserir("DOVRAACERTOCXVCRPARC", {{"CODIGOESCRIT", 1}, {"CODIGOVENDA", 10}, {"CODIGOPARCELA", parcela},
                                             {"CODIGOBAIXA", baixa}, {"CODIGOACERTO", acerto}, {"CODIGOCAIXA", 1},
                                             {"CODIGOCONTA", 1}});
    }
    static void ComissaoRecebida(int acerto)
    {
        Inserir("VENDACOMISSAORECEBER", {{"CODIGOESCRIT", 1}, {"CODIGOVENDA", 10}, {"CODIGOCOMISSAOREC", 1}, {"SITUACAODOC", 3},
                                         {"DATAVENCIMENTO", QDate(2024, 4, 1)}, {"VALOR", "50.00"}});
        Inserir("VENDACOMISSAORECEBERBAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOVENDA", 10}, {"CODIGOCOMISSAOREC", 1},
                                              {"CODIGOBAIXA", 1}, {"DATABAIXA", QDate(2024, 4, 2)}, {"VALORBAIXA", "50.00"},
                                              {"VALORJURO", "1.00"}, {"VALORMULTA", "0"}, {"VALORDESCONTO", "0"}});
        Inserir("DOVRAACERTOCXVCR", {{"CODIGOESCRIT", 1}, {"CODIGOVENDA", 10}, {"CODIGOCOMISSAOREC", 1}, {"CODIGOBAIXA", 1},
                                     {"CODIGOACERTO", acerto}, {"CODIGOCAIXA", 1}, {"CODIGOCONTA", 1}});
    }
    QStringList Venda(int acerto)
    {
        return Linhas("TnDovraDPTransacaoTituloVenda", "nCds", acerto,
                      {"CodigoVenda", "CodigoPessoaFin", "NomePessoa", "CodigoParcela", "CodigoBaixa", "SituacaoDoc",
                       "DataPgto", "Nominal", "Juros", "Multa", "Acrescimo", "Desconto", "ValorTotal"});
    }
    QString Rotulo(const char* campo) const { return m_ds->FieldByName(QString::fromLatin1(campo))->DisplayLabel; }
    bool AcrescimoVisivel() const { return m_ds->FieldByName(QStringLiteral("Acrescimo"))->Visible; }
};

TEST_F(TesteTitulosVenda, ParcelasRecebidasAntesDasComissoes)
{
    Parcela(1, 3);
    Parcela(2, 2);
    // Instalment 1 was also written off by another settlement (81): only the
    // write-off of settlement 80 is shown.
    BaixaParcela(1, 1, 80, "100.00", "2.50", "1.00", "0.50", "3.00");
    BaixaParcela(1, 2, 81, "40.00", "0", "0", "0", "0");
    // A discount above the other amounts.
    BaixaParcela(2, 3, 80, "10.00", "0", "1.00", "15.00", "2.00");
    ComissaoRecebida(80);

    EXPECT_EQ(Venda(80), (QStringList{"10|8|Inquilino Oito|1|1|Quitado|01/04/2024|100.00|2.50|1.00|3.00|0.50|106.00",
                                      "10|8|Inquilino Oito|2|3|Parcialmente Quitado|03/04/2024|10.00|0.00|1.00|2.00|15.00|-2.00"}));
    EXPECT_EQ(m_processo->Caption, QStringLiteral("Transação - Recebimento de parcelas"));
    EXPECT_EQ(Rotulo("CodigoPessoaFin"), QStringLiteral("Cliente"));
    EXPECT_TRUE(AcrescimoVisivel());
}

TEST_F(TesteTitulosVenda, CadaTipoComSeuTituloERotulo)
{
    struct Caso {
        int acerto;
        std::function<void()> dados;
        const char *caption, *rotulo, *linha;
    };
    const Caso casos[] = {
        {91,
         [] {
             Inserir("VENDAPARCELAREPASSE", {{"CODIGOESCRIT", 1}, {"CODIGOVENDA", 10}, {"CODIGOPARCELA", 4},
                                             {"CODIGOPESSOAFIN", 9}, {"SITUACAODOC", 3}});
             Inserir("VENDAPARCELAREPASSEBAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOVENDA", 10}, {"CODIGOPARCELA", 4},
                                                  {"CODIGOPESSOAFIN", 9}, {"CODIGOBAIXA", 1}, {"DATABAIXA", QDate(2024, 5, 2)},
                                                  {"VALORBAIXA", "80.00"}, {"VALORJURO", "0.40"}, {"VALORMULTA", "0"},
                                                  {"VALORDESCONTO", "0.10"}});
             Inserir("DOVRAACERTOCXVCPREP", {{"CODIGOESCRIT", 1}, {"CODIGOVENDA", 10}, {"CODIGOPARCELA", 4},
                                             {"CODIGOPESSOAFIN", 9}, {"CODIGOBAIXA", 1}, {"CODIGOACERTO", 91},
                                             {"CODIGOCAIXA", 1}, {"CODIGOCONTA", 1}});
         },
         "Transação - Repasses de parcelas", "Proprietário",
         "10|9|Proprietária Nove|4|1|Quitado|02/05/2024|80.00|0.40|0.00|0.00|0.10|80.30"},
        {92, [] { ComissaoRecebida(92); }, "Transação - Recebimento de Comissões", "Pessoa Pagamento",
         "10|8|Inquilino Oito|1|1|Quitado|02/04/2024|50.00|1.00|0.00|0.00|0.00|51.00"},
        {93,
         [] {
             Inserir("VENDACOMISSAOPAGAR", {{"CODIGOESCRIT", 1}, {"CODIGOVENDA", 10}, {"CODIGOCOMISSAOPAG", 2},
                                            {"CODIGOPESSOAFIN", 9}, {"SITUACAODOC", 1}});
             Inserir("VENDACOMISSAOPAGARBAIXA", {{"CODIGOESCRIT", 1}, {"CODIGOVENDA", 10}, {"CODIGOCOMISSAOPAG", 2},
                                                 {"CODIGOBAIXA", 1}, {"DATABAIXA", QDate(2024, 6, 3)}, {"VALORBAIXA", "20.00"},
                                                 {"VALORJURO", "0"}, {"VALORMULTA", "0.60"}, {"VALORDESCONTO", "0"}});
             Inserir("DOVRAACERTOCXVCP", {{"CODIGOESCRIT", 1}, {"CODIGOVENDA", 10}, {"CODIGOCOMISSAOPAG", 2},
                                          {"CODIGOBAIXA", 1}, {"CODIGOACERTO", 93}, {"CODIGOCAIXA", 1}, {"CODIGOCONTA", 1}});
         },
         "Transação - Pagamento de Comissões", "Angariador",
         "10|9|Proprietária Nove|2|1|Aberto|03/06/2024|20.00|0.00|0.60|0.00|0.00|20.60"},
    };
    for (const Caso& c : casos) {
        c.dados();
        EXPECT_EQ(Venda(c.acerto), QStringList{QString::fromUtf8(c.linha)}) << c.acerto;
        EXPECT_EQ(m_processo->Caption, QString::fromUtf8(c.caption)) << c.acerto;
        EXPECT_EQ(Rotulo("CodigoPessoaFin"), QString::fromUtf8(c.rotulo)) << c.acerto;
        EXPECT_FALSE(AcrescimoVisivel()) << c.acerto;
    }

    // A settlement with none of the four kinds: empty grid, caption kept.
    EXPECT_TRUE(Venda(99).isEmpty());
    EXPECT_EQ(m_processo->Caption, QStringLiteral("Transação - Titulos Venda"));
}

TEST_F(TesteTitulosIntegracao, IncorporacaoBaixasDasParcelasDaNota)
{
    Inserir("NOTAENTRADA", {{"CODIGOESCRIT", 1}, {"CODIGONOTAENT", 30}, {"CODIGOPESSOAFIN", 9}});
    struct Baixa {
        int parcela, baixa, situacao;
        const char *valor, *juros, *multa, *desconto;
    };
    const Baixa baixas[] = {{1, 1, 3, "150.00", "1.20", "3.00", "0.20"}, {2, 1, 2, "5.00", "0", "0", "7.25"}};
    for (const Baixa& b : baixas) {
        Inserir("NOTAENTRADAPARCELA", {{"CODIGOESCRIT", 1}, {"CODIGONOTAENT", 30}, {"CODIGONOTAENTPARCELA", b.parcela},
                                       {"SITUACAOPGTOPARC", b.situacao}});
        Inserir("NOTAENTRADAPARCELABAIXA", {{"CODIGOESCRIT", 1}, {"CODIGONOTAENT", 30}, {"CODIGONOTAENTPARCELA", b.parcela},
                                            {"CODIGONOTAENTPARCELABAIXA", b.baixa}, {"DATABAIXA", QDate(2024, 7, 1)},
                                            {"VALORBAIXA", b.valor}, {"VALORJUROS", b.juros}, {"VALORMULTA", b.multa},
                                            {"VALORDESCONTO", b.desconto}});
        Inserir("DOVRAACERTOCXNE", {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", 60}, {"CODIGONOTAENT", 30},
                                    {"CODIGONOTAENTPARCELA", b.parcela}, {"CODIGONOTAENTPARCELABAIXA", b.baixa}});
    }
    const QStringList linhas =
        Linhas("TnDovraDPTransacaoTituloIncorporacao", "nClientDataSet", 60,
               {"CodigoNotaEnt", "CodigoPessoaFin", "NomePessoa", "CodigoNotaEntParcela", "CodigoNotaEntParcelaBaixa",
                "SituacaoPagtoParc", "DataPgto", "Nominal", "Juros", "Multa", "Desconto", "ValorTotal"});
    QStringList ordenadas = linhas;
    ordenadas.sort();
    EXPECT_EQ(ordenadas, (QStringList{"30|9|Proprietária Nove|1|1|Quitado|01/07/2024|150.00|1.20|3.00|0.20|154.00",
                                      "30|9|Proprietária Nove|2|1|Parcialmente Quitado|01/07/2024|5.00|0.00|0.00|7.25|-2.25"}));
    EXPECT_TRUE(Linhas("TnDovraDPTransacaoTituloIncorporacao", "nClientDataSet", 61, {"CodigoNotaEnt"}).isEmpty());
}

} // namespace titulos_integracao_testes

// Conference of stored transactions, headless: the blocks of lines (header,
// origins, computed, destinations, total), the filters of the selection
// (every value bound), the checks, the opening of a header line's
// transaction and the report.
#include "nTestes.h"
#include "transacoes/nDovraDPConferenciaTransacoes_U.h"
#include "transacoes/nDovraAbrirTransacaoArea.h"
#include "transacoes/Transacao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

extern "C" const char* nPacote_nDovraPkPb();

namespace {

class TesteConferenciaTransacoes : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        SetProduto(0);
        const std::pair<int, const char*> contas[] = {{10, "Caixa"}, {11, "Banco"}, {20, "Receita"}, {30, "Juros Recebidos"},
                                                      {40, "Aluguéis"}};
        for (const auto& [c, d] : contas)
            Inserir("DOVRACONTA", {{"CODIGOCONTA", c}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", QString::number(c)},
                                   {"DESCRCONTA", QString::fromUtf8(d)}, {"NATURSALDO", 1}});
        Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", 5}, {"DESCRHISTCTB", "Recebimento"}});
        Inserir("DOVRAHISTORICO", {{"CODIGOHISTCTB", 6}, {"DESCRHISTCTB", "Pagamento"}});
        Inserir("CONTARECEBER", {{"CODIGOESCRIT", 1}, {"NUMERODCTOCR", "A1"}, {"CODIGOCLIENTE", 8}, {"SERIENS", "1"},
                                 {"NUMERONS", 100}, {"DATAEMISSAOCR", QDate(2024, 3, 1)}, {"DATAVCTOCR", QDate(2024, 3, 5)},
                                 {"VALORCR", "1200.00"}, {"STATUSCR", 3}, {"CODIGOUSUARIO", 1},
                                 {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(8, 0))}, {"ORIGEMDADO", 1}});
        Inserir("DOVRACONTAPAGARCAB",
                {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 3}, {"CODIGOPESSOAFIN", 7}, {"DATALANCAMENTOPAGCAB", QDate(2024, 3, 1)},
                 {"CODIGOCONTA", 40}, {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 1}, {"DATAVENCTOPAGCAB", QDate(2024, 3, 12)},
                 {"VALORPAGCAB", "100.00"}});
        // 57 receipt of A1 with interest, 58 payment of payable 3, 59 a
        // movement, 60 another office's receipt.
        Acerto(1, 57, 1, QDate(2024, 3, 10), "1234.50");
        Linha(1, 57, 1, 20, -1, "1200.00", 1, 5, "Recebimento ref. parc 1/1", {{"NUMERODCTOCR", "A1"}, {"VALORJURO", "34.50"}});
        Linha(1, 57, 2, 30, -1, "34.50", 3, 5, "Juro - Recebimento ref. parc 1/1", {{"TIPOCALCULO", 1}, {"CODIGOCAIXAORIGEM", 1}});
        Linha(1, 57, 3, 10, 1, "1234.50", 2, 5, "Recebimento A1", {});
        Acerto(1, 58, 2, QDate(2024, 3, 12), "100.00");
        Linha(1, 58, 4, 40, 1, "100.00", 1, 6, "Aluguel Março", {{"CODIGOPAGARCAB", 3}, {"CODIGOPAGAR", 1}});
        Linha(1, 58, 5, 10, -1, "100.00", 2, 6, "Pagamento aluguel", {});
        Acerto(1, 59, 3, QDate(2024, 3, 15), "50.00");
        Linha(1, 59, 6, 10, -1, "50.00", 1, 0, "Depósito", {});
        Linha(1, 59, 7, 11, 1, "50.00", 2, 0, "Depósito", {});
        Acerto(2, 60, 1, QDate(2024, 3, 10), "70.00");
        Linha(2, 60, 1, 20, -1, "70.00", 1, 5, "Outro escritório", {});
        Linha(2, 60, 2, 10, 1, "70.00", 2, 5, "Outro escritório", {});

        m_anterior = SetAbrirTransacaoNaAreaTrabalho([this](int escrit, int codigo, int finalidade, const QDate& data) {
            m_abertas << QStringLiteral("%1/%2/%3/%4").arg(escrit).arg(codigo).arg(finalidade).arg(data.toString(Qt::ISODate));
        });
        m_dp = CriarDMNovoComo<TnDovraDPConferenciaTransacoes>(QStringLiteral("TnDovraDPConferenciaTransacoes"));
        ASSERT_NE(m_dp, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(m_dp);
        m_dp->AntesConfigurar(nullptr);
        m_dp->DepoisConfigurar(nullptr);
    }
    void TearDown() override
    {
        m_guarda.reset();
        SetAbrirTransacaoNaAreaTrabalho(std::move(m_anterior));
        SetProduto(-1);
        TnTesteBanco::TearDown();
    }
    static void Acerto(int escrit, int codigo, int finalidade, const QDate& data, const char* valor)
    {
        Inserir("DOVRAACERTO", {{"CODIGOESCRIT", escrit}, {"CODIGOACERTO", codigo}, {"DATAACERTO", data}, {"TIPOACERTO", 1},
                                {"FINALIDADEACERTO", finalidade}, {"VALORACERTO", valor}, {"ORIGEMDADO", 2},
                                {"CODIGOUSUARIO", 1}});
    }
    static void Linha(int escrit, int acerto, int caixa, int conta, int mov, const char* valor, int origemCaixa, int historico,
                      const char* texto, const QVariantMap& extra)
    {
        Inserir("DOVRACAIXA", {{"CODIGOESCRIT", escrit}, {"CODIGOCAIXA", caixa}, {"DATACAIXA", QDate(2024, 3, 10)},
                               {"TIPOMOVCAIXA", mov}, {"CODIGOCONTA", conta}, {"ORIGEMLCTOCAIXA", 0}, {"CODIGOHISTCTB", historico},
                               {"HISTORICOCAIXA", QString::fromUtf8(texto)}, {"VALORCAIXA", valor}, {"CODIGOUSUARIO", 1},
                               {"DATAHORALCTO", QDateTime(QDate(2024, 3, 10), QTime(8, 0))}});
        QVariantMap ax{{"CODIGOESCRIT", escrit}, {"CODIGOACERTO", acerto}, {"CODIGOCAIXA", caixa}, {"CODIGOCONTA", conta},
                       {"TIPOMOVCAIXA", mov}, {"VALORCAIXA", valor}, {"ORIGEMCAIXA", origemCaixa}};
        for (auto it = extra.begin(); it != extra.end(); ++it) ax.insert(it.key(), it.value());
        Inserir("DOVRAACERTOCX", ax);
    }
    void Parametros(const QVariantMap& parametros)
    {
        for (const char* n : {"pCodigoEscrit", "pTipoOperacao", "pCodigoAcerto", "pValorMinimo", "pValorMaximo", "pDocumento",
                              "pCodigoPessoaFin", "pCodigoConta", "pCodigoHistCtbDovra", "pComplHistorico"})
            m_dp->Param(QString::fromLatin1(n)).SetValue(QVariant());
        m_dp->Param("pDataInicial").SetAsDate(QDate(2024, 3, 1));
        m_dp->Param("pDataFinal").SetAsDate(QDate(2024, 3, 31));
        m_dp->Param("pOrdenar").SetValue("1");
        for (auto it = parametros.begin(); it != parametros.end(); ++it) m_dp->Param(it.key()).SetValue(it.value());
    }
    // Office/code of each transaction listed, in grid order.
    QString Listar(const QVariantMap& parametros)
    {
        Parametros(parametros);
        EXPECT_TRUE(m_dp->ExecutarProcesso());
        QStringList r;
        for (const auto& t : m_dp->Transacoes()) r << QStringLiteral("%1/%2").arg(t->CodigoEscrit).arg(t->CodigoTransacao);
        return r.join(u' ');
    }
    QString Grade() const
    {
        QStringList r;
        TnClientDataSet* g = m_dp->Grade();
        for (g->First(); !g->Eof(); g->Next()) {
            QStringList c;
            for (const char* n : {"CONTA", "HISTORICO", "DEBITO", "CREDITO", "EHTOTAL"})
                c << g->FieldByName(QString::fromLatin1(n))->AsString();
            r << c.join(u'|');
        }
        return r.join(u'\n');
    }

    TnDovraDPConferenciaTransacoes* m_dp = nullptr;
    std::unique_ptr<TnDMGuard> m_guarda;
    TnAbrirTransacaoArea m_anterior;
    QStringList m_abertas;
};

TEST_F(TesteConferenciaTransacoes, BlocoDeUmaTransacao)
{
    Listar({{"pCodigoAcerto", "57"}});
    const QStringList esperado{
        "|Transação: 57    Data: 10/03/2024   Valor: 1.234,50    Operação: Recebimento|||0",
        "20 Receita|Recebimento ref. parc 1/1||1.200,00|0",
        "30 Juros Recebidos|Juro - Recebimento ref. parc 1/1||34,50|0",
        "10 Caixa|Recebimento A1|1.234,50||0",
        "|Total|1.234,50|1.234,50|1",
    };
    EXPECT_EQ(Grade().toStdString(), esperado.join(u'\n').toStdString());

    // Two blocks, each with its own sums; a transaction without computed
    // lines has header, origin, destination and total.
    Listar({{"pCodigoAcerto", "58-59"}});
    const QStringList dois{
        "|Transação: 58    Data: 12/03/2024   Valor: 100,00    Operação: Pagamento|||0",
        "40 Aluguéis|Aluguel Março|100,00||0",
        "10 Caixa|Pagamento aluguel||100,00|0",
        "|Total|100,00|100,00|1",
        "|Transação: 59    Data: 15/03/2024   Valor: 50,00    Operação: Movimentação|||0",
        "10 Caixa|Depósito||50,00|0",
        "11 Banco|Depósito|50,00||0",
        "|Total|50,00|50,00|1",
    };
    EXPECT_EQ(Grade().toStdString(), dois.join(u'\n').toStdString());
    // Only the totals are drawn in bold.
    QList<int> negrito;
    for (int l = 0; l < dois.size(); ++l)
        if (m_dp->LinhaEmNegrito(l)) negrito << l;
    EXPECT_EQ(negrito, (QList<int>{3, 7}));
    const std::pair<int, const char*> textos[] = {{1, "Recebimento"}, {2, "Pagamento"}, {3, "Movimentação"}, {4, ""}};
    for (const auto& [f, t] : textos) EXPECT_EQ(TnDovraDPConferenciaTransacoes::TextoOperacao(f), QString::fromUtf8(t)) << f;
}

TEST_F(TesteConferenciaTransacoes, FiltrosDaSelecao)
{
    const struct {
        const char* nome;
        QVariantMap parametros;
        const char* esperado;
    } casos[] = {
        {"nothing but the period", {}, "1/57 1/58 1/59 2/60"},
        {"office", {{"pCodigoEscrit", "2"}}, "2/60"},
        {"operation types", {{"pTipoOperacao", "2;3"}}, "1/58 1/59"},
        {"period", {{"pDataInicial", QDate(2024, 3, 11)}, {"pDataFinal", QDate(2024, 3, 12)}}, "1/58"},
        {"order by date, then code", {{"pOrdenar", "2"}}, "1/57 2/60 1/58 1/59"},
        {"a minimum of 0 with a maximum applies the maximum", {{"pValorMinimo", "0"}, {"pValorMaximo", "100,00"}},
         "1/58 1/59 2/60"},
        {"minimum on the origin total", {{"pValorMinimo", "1.234,50"}}, "1/57"},
        {"minimum equal to maximum", {{"pValorMinimo", "70,00"}, {"pValorMaximo", "70,00"}}, "2/60"},
        {"document: a billing receivable", {{"pDocumento", "A1"}}, "1/57"},
        {"document: a payable header", {{"pDocumento", "3"}}, "1/58"},
        {"supplier of a payable", {{"pCodigoPessoaFin", "7"}}, "1/58"},
        {"client of a receivable", {{"pCodigoPessoaFin", "8-9"}}, "1/57"},
        {"account on any line", {{"pCodigoConta", "11;40"}}, "1/58 1/59"},
        {"standard history on any line", {{"pCodigoHistCtbDovra", "6"}}, "1/58"},
        {"complement inside a line's history, any case", {{"pComplHistorico", "aluguel MARÇO"}}, "1/58"},
        {"complement on a destination line", {{"pComplHistorico", "recebimento a1"}}, "1/57"},
        {"complement of no line", {{"pComplHistorico", "xyz"}}, ""},
    };
    for (const auto& c : casos) EXPECT_EQ(Listar(c.parametros).toStdString(), std::string(c.esperado)) << c.nome;
}

TEST_F(TesteConferenciaTransacoes, VerificacoesParamAntesDaConsulta)
{
    Listar({{"pCodigoAcerto", "59"}});
    const QString anterior = Grade();
    const struct {
        QVariantMap parametros;
        QString mensagem;
    } casos[] = {
        {{{"pDataInicial", QDate(2024, 4, 1)}}, "A data inicial informada deve ser menor ou igual a data final."},
        {{{"pValorMinimo", "100,01"}, {"pValorMaximo", "100,00"}},
         "O valor mínimo informado deve ser menor ou igual ao valor máximo."},
    };
    for (const auto& c : casos) {
        Parametros(c.parametros);
        try {
            m_dp->ExecutarProcesso();
            ADD_FAILURE() << c.mensagem.toStdString();
        } catch (const EnException& e) {
            EXPECT_EQ(e.Message(), c.mensagem);
        }
        EXPECT_EQ(Grade(), anterior) << "the grid keeps the previous result";
    }
}

TEST_F(TesteConferenciaTransacoes, SoALinhaDeCabecalhoAbreATransacao)
{
    Listar({{"pCodigoAcerto", "58;60"}});
    TnClientDataSet* g = m_dp->Grade();
    for (g->First(); !g->Eof(); g->Next()) m_dp->AbrirTransacaoLinha();
    EXPECT_EQ(m_abertas, (QStringList{"1/58/2/2024-03-12", "2/60/1/2024-03-10"}));
}

TEST_F(TesteConferenciaTransacoes, RelatorioDaListagem)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("conferencia.pdf");
    EXPECT_FALSE(m_dp->GerarRelatorio(arquivo)) << "empty grid";
    EXPECT_FALSE(QFileInfo::exists(arquivo));
    Listar({{"pCodigoAcerto", "57"}, {"pOrdenar", "2"}});
    EXPECT_TRUE(m_dp->ParametrosRelatorio().contains("Período: 01/03/2024 a 31/03/2024"));
    EXPECT_TRUE(m_dp->ParametrosRelatorio().contains("Transação: 57"));
    EXPECT_TRUE(m_dp->ParametrosRelatorio().contains("Ordenar: Data"));
    EXPECT_TRUE(m_dp->GerarRelatorio(arquivo));
    EXPECT_GT(QFileInfo(arquivo).size(), 0);
}

} // namespace

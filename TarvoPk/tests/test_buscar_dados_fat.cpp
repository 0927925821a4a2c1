// Billing data fetched from the time sheets.
#include "ApoioTesteCobranca.h"
#include "billing/TarvoDPBuscarDadosFat_U.h"
#include "billing/TarvoRRServVarGerado_U.h"
#include "data/nField.h"
#include "core/nRegistro.h"
#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace {
using namespace apoio_cobranca;

const QDate kBuscaGeracao(2024, 4, 5);

class BuscarDadosFatTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        ServicoRegistro(1, "100.00", QStringLiteral("Lançamentos"));
        ServicoRegistro(2, "20.00", QStringLiteral("Folha"));
        Cliente(10, QStringLiteral("ZETA"), 5, 1);
        Cliente(11, QStringLiteral("ALFA"), 6, 2);
        Cliente(12, QStringLiteral("GAMA"), 6, 3);
    }
    void TearDown() override
    {
        m_guarda.reset();
        TnTesteBanco::TearDown();
    }
    static void Apontar(int empresa, int estab, int servico, int digit, int import, int autom, const QDate& dia = QDate(2024, 3, 10))
    {
        static int seq = 0;
        InserirLinha(QStringLiteral("APONTAMENTO"),
                     {{"CODIGOCFGAPONT", 1}, {"CODIGOEMPRESA", empresa}, {"CODIGOESTAB", estab}, {"CODIGOSERVICOESCRIT", servico},
                      {"DATAAPONT", dia}, {"SEQAPONT", ++seq}, {"QTDADEDIGIT", digit}, {"QTDADEIMPORT", import},
                      {"QTDADEAUTOM", autom}});
    }
    // A fetch of March 2024 into office 1, answering the report's question.
    QString Buscar(int resposta = 2, const QString& arquivo = QString())
    {
        m_guarda = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPBuscarDadosFat")));
        m_p = dynamic_cast<TTarvoDPBuscarDadosFat*>(m_guarda->get());
        EXPECT_NE(m_p, nullptr);
        if (!m_p) return QStringLiteral("<sem processo>");
        m_p->Param(QStringLiteral("pDataGeracao")).SetAsDate(kBuscaGeracao);
        m_p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
        m_p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
        m_p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
        m_p->Param(QStringLiteral("pCodigoCfgApont")).SetAsString(QStringLiteral("1"));
        Dlg().Responder(resposta);
        if (!arquivo.isEmpty()) Dlg().ResponderTexto(arquivo);
        const QString erro = MensagemDe([&] { m_p->ExecutarProcesso(); });
        return erro == QStringLiteral("<nada foi lançado>") ? QString() : erro;
    }
    // "client/service/seq qty x unit = total key" of the stored rows.
    static QStringList Gravados()
    {
        QStringList l;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select CODIGOCLIENTE, CODIGOSERVICOESCRIT, SEQSERVVAR, QTDADESERVVAR, VALORUNITSERVVAR, VALORTOTALSERVVAR, "
            "CHAVEORIGEM, SERIENS from SERVICOVARIAVEL where CODIGOESCRIT = 1 and DATASERVVAR = ? "
            "order by CODIGOCLIENTE, CODIGOSERVICOESCRIT, SEQSERVVAR"),
            {kBuscaGeracao});
        while (q.next())
            l << QStringLiteral("%1/%2/%3 %4 x %5 = %6 %7%8")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toInt())
                     .arg(Decimal::fromVariant(q.value(3), 2).toString(2), Decimal::fromVariant(q.value(4), 2).toString(2),
                          Decimal::fromVariant(q.value(5), 2).toString(2), q.value(6).toString(),
                          q.value(7).isNull() ? QString() : QStringLiteral(" NF"));
        return l;
    }
    std::unique_ptr<TnDMGuard> m_guarda;
    TTarvoDPBuscarDadosFat* m_p = nullptr;
};

TEST_F(BuscarDadosFatTeste, ChaveDoPeriodo)
{
    EXPECT_EQ(TTarvoDPBuscarDadosFat::ChaveOrigem(QDate(2024, 3, 1), QDate(2024, 3, 31)), QStringLiteral("0103202431032024"));
}

TEST_F(BuscarDadosFatTeste, QuantidadeMenosADesconsiderarEPrecoDoCliente)
{
    const struct {
        int desconsiderar;
        QStringList esperado;
    } casos[] = {{5, {}}, {4, {"10/1/1 1.00 x 100.00 = 100.00 0103202431032024"}}, {0, {"10/1/1 5.00 x 100.00 = 500.00 0103202431032024"}}};
    Apontar(5, 1, 1, 3, 2, 0);
    for (const auto& c : casos) {
        nDMConexao().ExecuteDirect(QStringLiteral("delete from CLISERVDESCONS"));
        if (c.desconsiderar)
            InserirLinha(QStringLiteral("CLISERVDESCONS"),
                         {{"CODIGOCLIENTE", 10}, {"CODIGOSERVICOESCRIT", 1}, {"QUANTIDADEDESCONSIDERAR", c.desconsiderar}});
        EXPECT_EQ(Buscar(), QString());
        EXPECT_EQ(Gravados(), c.esperado) << c.desconsiderar;
    }
    EXPECT_EQ(m_p->MsgTree().Textos(ntMsgConfirmacao), QStringList{QStringLiteral("Processo concluído.")});
    // a differentiated price of the client wins over the service's
    Diferenciado(10, 1, "150.00");
    EXPECT_EQ(Buscar(), QString());
    EXPECT_EQ(Gravados(), QStringList{"10/1/1 5.00 x 150.00 = 750.00 0103202431032024"});
}

TEST_F(BuscarDadosFatTeste, ClienteDaEmpresaBloqueiosESemCliente)
{
    Apontar(6, 2, 1, 1, 0, 0);   // client 11, its own establishment
    Apontar(6, 9, 1, 2, 0, 0);   // no client of establishment 9: the company's first (11)
    Apontar(6, 3, 2, 1, 0, 0);   // client 12, blocked for service 2
    Apontar(6, 3, 0, 7, 0, 0);   // service 0: nothing
    Apontar(7, 1, 2, 4, 1, 0);   // company without a client: listed
    InserirLinha(QStringLiteral("CLIENTESERVICOESCRIT"), {{"CODIGOCLIENTE", 12}, {"CODIGOSERVICOESCRIT", 2}});
    EXPECT_EQ(Buscar(), QString());
    // one client, service and date from two establishments: numbered apart
    EXPECT_EQ(Gravados(), (QStringList{"11/1/1 1.00 x 100.00 = 100.00 0103202431032024",
                                       "11/1/2 2.00 x 100.00 = 200.00 0103202431032024"}));
    TnClientDataSet* n = m_p->cdsServVarNaoGerado();
    ASSERT_EQ(n->RecordCount(), 1);
    n->First();
    EXPECT_EQ(n->FieldByName(QStringLiteral("CodigoEmpresa"))->AsInteger(), 7);
    EXPECT_EQ(n->FieldByName(QStringLiteral("QtdadeServVar"))->AsDecimal(), D("5"));
    EXPECT_EQ(n->FieldByName(QStringLiteral("ValorTotalServVar"))->AsDecimal(), D("100"));
    EXPECT_EQ(n->FieldByName(QStringLiteral("DescrServicoEscrit"))->AsString(), QStringLiteral("Folha"));
}

TEST_F(BuscarDadosFatTeste, SegundaBuscaSubstituiOQueNaoFoiFaturado)
{
    Apontar(5, 1, 1, 2, 0, 0);
    Apontar(5, 1, 2, 1, 0, 0);
    ASSERT_EQ(Buscar(), QString());
    // service 2 invoiced meanwhile
    nDMConexao().ExecuteDirect(QStringLiteral("update SERVICOVARIAVEL set SERIENS = 'A', NUMERONS = 3 where CODIGOSERVICOESCRIT = 2"));
    Apontar(5, 1, 1, 1, 0, 0);
    Apontar(5, 1, 2, 1, 0, 0);
    ASSERT_EQ(Buscar(), QString());
    EXPECT_EQ(Gravados(), (QStringList{"10/1/1 3.00 x 100.00 = 300.00 0103202431032024",
                                       "10/2/1 1.00 x 20.00 = 20.00 0103202431032024 NF",
                                       "10/2/2 2.00 x 20.00 = 40.00 0103202431032024"}));
}

TEST_F(BuscarDadosFatTeste, RelatorioDeConferenciaEmPdf)
{
    Apontar(5, 1, 1, 1, 0, 0);   // ZETA, client 10
    Apontar(6, 2, 2, 1, 0, 0);   // ALFA, client 11
    Apontar(7, 1, 2, 1, 0, 0);   // no client
    const QString arquivo = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("conferencia.pdf"));
    QFile::remove(arquivo);
    ASSERT_EQ(Buscar(1, arquivo), QString());
    EXPECT_EQ(Dlg().Perguntas.first(), QStringLiteral("Deseja visualizar o relatório de conferência?"));
    EXPECT_TRUE(QFile::exists(arquivo));
    // by name ALFA comes first, by code ZETA
    for (const auto& [ordem, primeiro] : {std::pair{"RAZAOSOCIALCLIENTE;CODIGOCLIENTE;CODIGOSERVICOESCRIT", "11 - ALFA"},
                                          std::pair{"CODIGOCLIENTE;CODIGOSERVICOESCRIT", "10 - ZETA"}}) {
        TTarvoRRServVarGerado r(m_p->cdsServicoVariavel(), m_p->cdsServVarNaoGerado());
        r.Ordem = QString::fromLatin1(ordem);
        const QStringList linhas = r.Linhas();
        ASSERT_GE(linhas.size(), 4);
        EXPECT_TRUE(linhas[2].startsWith(QString::fromLatin1(primeiro))) << linhas[2].toStdString();
        EXPECT_TRUE(linhas.contains(QStringLiteral("Total Gerado: 120,00")));
        EXPECT_TRUE(linhas.last().startsWith(QStringLiteral("Empresa: 7  Estab.: 1")));
    }
}

} // namespace

// Price adjustment of the service registry and of differentiated prices, and
// its cancellation.
#include "ApoioTesteCobranca.h"
#include "billing/TarvoDPReajusteServDiferenciado_U.h"
#include "core/nRegistro.h"
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
using namespace apoio_cobranca;

// Checks the price adjustment and its cancellation by running them on a test database and
// comparing stored prices and result messages. Rodar takes either process class by name, fills its
// parameters from an Opcoes, queues the answer to the confirmation question and keeps a copy of
// the messages; Linhas, Registro and Variaveis then turn the outcome into short texts to compare.
// State stays in the database between runs of one test, and several tests depend on this: a
// cancellation needs the adjustment before it to have stored the previous price.
const QDate kReajusteDia(2024, 3, 10);

class ReajusteServicosTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        ServicoRegistro(7, "100.00", QStringLiteral("Honorários"));
        ServicoRegistro(8, "200.00", QStringLiteral("Taxas"));
        Cliente(10, QStringLiteral("ALFA"));
        Contrato(1, 10);
    }
    // The defaults raise registry prices by 10 percent with no rounding, for all services, leaving
    // variable services alone. tipo "1" takes the registry and "2" the differentiated prices.
    // arredondar "1" means no rounding, "2" up and "3" down to a multiple of valorArred. An empty
    // servicos or clientes means no selection.
    struct Opcoes {
        QString tipo = QStringLiteral("1");
        QString percentual = QStringLiteral("10");
        QString servicos, clientes;
        QString variaveis = QStringLiteral("0");
        QString arredondar = QStringLiteral("1"), valorArred;
        QDate dataInicial = kReajusteDia;
        QString baixados = QStringLiteral("0");
    };
    // Runs the class answering `resposta`; the error text, empty when none.
    QString Rodar(const char* classe, const Opcoes& o, int resposta = 0)
    {
        TnDMGuard g(CriarDMNovo(QString::fromLatin1(classe)));
        auto* p = dynamic_cast<TnDMPowerParam*>(g.get());
        EXPECT_NE(p, nullptr);
        if (!p) return QStringLiteral("<sem processo>");
        p->Param(QStringLiteral("pReajustarServ")).SetAsString(o.tipo);
        // One helper serves both classes: a process without pPercentual is given neither the
        // percentage nor the two rounding parameters.
        if (p->npqPowerParam.FindParam(QStringLiteral("pPercentual"))) {
            p->Param(QStringLiteral("pPercentual")).SetAsString(o.percentual);
            p->Param(QStringLiteral("pArredondar")).SetAsString(o.arredondar);
            p->Param(QStringLiteral("pValorArred")).SetAsString(o.valorArred);
        }
        p->Param(QStringLiteral("pCodigoServicoEscrit")).SetAsString(o.servicos);
        p->Param(QStringLiteral("pCodigoCliente")).SetAsString(o.clientes);
        p->Param(QStringLiteral("pReajustarServicosVariaveis")).SetAsString(o.variaveis);
        p->Param(QStringLiteral("pDataInicial")).SetAsDate(o.dataInicial);
        p->Param(QStringLiteral("pConsideraClieBaixa")).SetAsString(o.baixados);
        // Has to be queued before the run, which asks its question inside ExecutarProcesso. 0
        // confirms and 1 declines.
        Dlg().Responder(resposta);
        const QString erro = MensagemDe([&] { p->ExecutarProcesso(); });
        // The process is destroyed when this function returns, so the messages are copied. This is
        // done after a failed run too, because the error test reads them.
        m_msgs = p->MsgTree();
        return erro == QStringLiteral("<nada foi lançado>") ? QString() : erro;
    }
    // The lines under "Concluído!".
    QStringList Linhas() const
    {
        // Takes the children of the first matching confirmation. Without one it returns a marker,
        // so a run that did not finish cannot pass for one that finished with no lines.
        for (const TnMensagem& m : m_msgs.Itens())
            if (m.Tipo == ntMsgConfirmacao && m.Texto == QStringLiteral("Concluído!")) {
                QStringList l;
                for (const TnMensagem& f : m.Filhos) {
                    EXPECT_EQ(f.Tipo, ntMsgInformacao);
                    l << f.Texto;
                }
                return l;
            }
        return {QStringLiteral("<sem Concluído!>")};
    }
    // Columns are joined by "/" and rows by "; ", with two decimals: "110.00/100.00;
    // 220.00/200.00". A null prints as "null", which keeps a price never adjusted apart from a
    // zero. Rows come in the query's order, so a query for several rows needs an order by.
    static QString Precos(const char* sql)
    {
        QStringList l;
        QSqlQuery q = nDMConexao().Executar(QString::fromLatin1(sql));
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < q.record().count(); ++i)
                c << (q.value(i).isNull() ? QStringLiteral("null") : Decimal::fromVariant(q.value(i), 6).toString(2));
            l << c.join(u'/');
        }
        return l.join(QStringLiteral("; "));
    }
    // Current price / previous price, by service code.
    static QString Registro() { return Precos("select VALORSERVICOESCRIT, VALORANTSERVICOESCRIT from SERVICOESCRIT order by CODIGOSERVICOESCRIT"); }
    // Unit price / total / previous unit price. The sort is by client, service, date and sequence,
    // so expected texts may not follow the order in which a test inserts its rows.
    static QString Variaveis()
    {
        return Precos("select VALORUNITSERVVAR, VALORTOTALSERVVAR, VALORANTERIORUNITSERVVAR from SERVICOVARIAVEL "
                      "order by CODIGOCLIENTE, CODIGOSERVICOESCRIT, DATASERVVAR, SEQSERVVAR");
    }
    // Messages of the last Rodar, replaced at the next one.
    TnMsgTree m_msgs;
};

TEST_F(ReajusteServicosTeste, RegistroReajustadoComAsLinhasDoResultado)
{
    Opcoes o;
    EXPECT_EQ(Rodar("TTarvoDPReajusteServDiferenciado", o), QString());
    // Exactly one question, asked once for the whole run.
    EXPECT_EQ(Dlg().Perguntas, QStringList{QStringLiteral("Deseja realmente efetuar o reajuste dos serviços?")});
    EXPECT_EQ(Registro(), QStringLiteral("110.00/100.00; 220.00/200.00"));
    EXPECT_EQ(Linhas(), (QStringList{QStringLiteral("Serv.: 0007 - Honorários, Vlr Atual: 100,00, Vlr Novo: 110,00."),
                                     QStringLiteral("Serv.: 0008 - Taxas, Vlr Atual: 200,00, Vlr Novo: 220,00.")}));
    // one service chosen: the line names none; a second run keeps the first
    // run's price as the previous one
    o.servicos = QStringLiteral("7");
    // A negative percentage lowers the price: 110.00 becomes 55.00, and 110.00 is kept as the
    // previous price. Service 8, not chosen, stays as the first run left it.
    o.percentual = QStringLiteral("-50");
    EXPECT_EQ(Rodar("TTarvoDPReajusteServDiferenciado", o), QString());
    EXPECT_EQ(Registro(), QStringLiteral("55.00/110.00; 220.00/200.00"));
    EXPECT_EQ(Linhas(), QStringList{QStringLiteral("Vlr Atual: 110,00, Vlr Novo: 55,00.")});
}

TEST_F(ReajusteServicosTeste, ZeroPorCentoOuNaoNaoMudaNemMostraNada)
{
    Opcoes o;
    // Zero percent is confirmed but changes nothing; the second run has a real percentage and is
    // declined. Both must end without a message.
    o.percentual = QStringLiteral("0");
    EXPECT_EQ(Rodar("TTarvoDPReajusteServDiferenciado", o), QString());
    EXPECT_EQ(m_msgs.TodosTextos(), QStringList());
    o.percentual = QStringLiteral("10");
    EXPECT_EQ(Rodar("TTarvoDPReajusteServDiferenciado", o, 1), QString());
    EXPECT_EQ(m_msgs.TodosTextos(), QStringList());
    // The nulls show that no row was written: an adjustment would have stored a previous price
    // even where the price came out the same.
    EXPECT_EQ(Registro(), QStringLiteral("100.00/null; 200.00/null"));
}

TEST_F(ReajusteServicosTeste, ArredondamentoParaCimaEParaBaixo)
{
    ServicoRegistro(9, "95.57");
    // 95.57 plus 10 percent is 105.127. To multiples of 5 that is 110 up and 105 down, to whole
    // units up it is 106, and without rounding it is just brought to cents, 105.13.
    const struct {
        const char* modo;
        const char* valor;
        const char* esperado;
    } casos[] = {{"2", "5", "110.00"}, {"3", "5", "105.00"}, {"1", "", "105.13"}, {"2", "1", "106.00"}};
    for (const auto& c : casos) {
        // The price is put back before each case, since the run before it has changed it.
        nDMConexao().ExecuteDirect(QStringLiteral("update SERVICOESCRIT set VALORSERVICOESCRIT = 95.57 where CODIGOSERVICOESCRIT = 9"));
        Opcoes o;
        o.servicos = QStringLiteral("9");
        o.arredondar = QString::fromLatin1(c.modo);
        o.valorArred = QString::fromLatin1(c.valor);
        EXPECT_EQ(Rodar("TTarvoDPReajusteServDiferenciado", o), QString()) << c.modo;
        EXPECT_EQ(Precos("select VALORSERVICOESCRIT from SERVICOESCRIT where CODIGOSERVICOESCRIT = 9"),
                  QString::fromLatin1(c.esperado))
            << c.modo << " " << c.valor;
    }
}

TEST_F(ReajusteServicosTeste, VariaveisAbertosDoPeriodoSemPrecoDiferenciado)
{
    Cliente(11, QStringLiteral("BETA"));
    Contrato(1, 11);
    // Gives client 11 a price of its own for service 8, which takes that pair out of the registry
    // adjustment.
    Diferenciado(11, 8, "300.00");
    Variavel(1, 10, 7, kReajusteDia, 1, "2.00", "100.00");                                      // adjusted
    Variavel(1, 10, 7, kReajusteDia.addDays(-1), 1, "1.00", "100.00");                          // before the start
    Variavel(1, 10, 7, kReajusteDia, 2, "1.00", "100.00", {{"SERIENS", "A"}, {"NUMERONS", 5}});  // invoiced
    Variavel(1, 11, 8, kReajusteDia, 1, "1.00", "300.00");                                      // differentiated pair
    Opcoes o;
    o.variaveis = QStringLiteral("1");
    EXPECT_EQ(Rodar("TTarvoDPReajusteServDiferenciado", o), QString());
    // Only the second row moves: 110.00 a unit, 2 x 110.00 = 220.00 in total and 100.00 as
    // previous. The row dated the day before the start comes first because of the sort by date.
    EXPECT_EQ(Variaveis(), QStringLiteral("100.00/100.00/null; 110.00/220.00/100.00; 100.00/100.00/null; 300.00/300.00/null"));

    // The differentiated adjustment moves that pair only.
    o.tipo = QStringLiteral("2");
    EXPECT_EQ(Rodar("TTarvoDPReajusteServDiferenciado", o), QString());
    EXPECT_EQ(Dlg().Perguntas.last(), QStringLiteral("Deseja realmente efetuar o reajuste dos serviços diferenciados?"));
    // 300.00 rises to 330.00 with its total and previous price. The row adjusted by the first run
    // keeps its values, so the two kinds of adjustment do not overlap.
    EXPECT_EQ(Variaveis(), QStringLiteral("100.00/100.00/null; 110.00/220.00/100.00; 100.00/100.00/null; 330.00/330.00/300.00"));
    // With no client selected the line names the client; with one selected, as in the next test,
    // it does not.
    EXPECT_EQ(Linhas(), QStringList{QStringLiteral("Cliente: 11, Serv.: 0008 - Taxas, Vlr Atual: 300,00, Vlr Novo: 330,00.")});
}

TEST_F(ReajusteServicosTeste, DiferenciadoReajustadoUmaVezComContratosEmDoisEscritorios)
{
    // SetUp already gave client 10 a contract with office 1. With more contracts the same price
    // could be reached once for each of them.
    Contrato(2, 10);
    Contrato(3, 10, QDate(2023, 1, 1));
    Diferenciado(10, 7, "120.00");
    Opcoes o;
    o.tipo = QStringLiteral("2");
    o.clientes = QStringLiteral("10");
    EXPECT_EQ(Rodar("TTarvoDPReajusteServDiferenciado", o), QString());
    // Adjusted once, 120.00 gives 132.00 with 120.00 as previous; a second pass would give 145.20
    // and 132.00.
    EXPECT_EQ(Precos("select VALORSERVICODIFEREN, VALORANTERIORDIFEREN from SERVICODIFERENCIADO"), QStringLiteral("132.00/120.00"));
    EXPECT_EQ(Linhas(), QStringList{QStringLiteral("Serv.: 0007 - Honorários, Vlr Atual: 120,00, Vlr Novo: 132,00.")});
}

TEST_F(ReajusteServicosTeste, ErroDepoisDosPrecosDesfazORunESemConcluido)
{
    Variavel(1, 10, 7, kReajusteDia, 1, "1.00", "100.00");
    Opcoes o;
    // Without this the step that reads the client selection would be skipped and the run would not
    // fail.
    o.variaveis = QStringLiteral("1");
    // a client selection that cannot be read stops the variable-service step
    o.clientes = QStringLiteral("abc");
    const QString erro = Rodar("TTarvoDPReajusteServDiferenciado", o);
    EXPECT_FALSE(erro.isEmpty());
    EXPECT_TRUE(m_msgs.Textos(ntMsgErro).contains(erro));
    EXPECT_TRUE(m_msgs.Textos(ntMsgConfirmacao).isEmpty());
    // The registry prices are back to their old values and the previous prices are null again: the
    // failed step undoes the whole run, not just its own part.
    EXPECT_EQ(Registro(), QStringLiteral("100.00/null; 200.00/null"));
    EXPECT_EQ(Variaveis(), QStringLiteral("100.00/100.00/null"));
}

TEST_F(ReajusteServicosTeste, CancelamentoDevolveOPrecoAnteriorUmaVez)
{
    Variavel(1, 10, 7, kReajusteDia, 1, "2.00", "100.00");
    Opcoes o;
    o.variaveis = QStringLiteral("1");
    // A hard stop, because the cancellation below has nothing to restore if the adjustment failed.
    ASSERT_EQ(Rodar("TTarvoDPReajusteServDiferenciado", o), QString());
    ServicoRegistro(9, "50.00");  // never adjusted: no previous price
    EXPECT_EQ(Variaveis(), QStringLiteral("110.00/220.00/100.00"));
    // invoiced since the adjustment: keeps the adjusted price
    Variavel(1, 10, 8, kReajusteDia, 1, "1.00", "220.00", {{"SERIENS", "A"}, {"NUMERONS", 1}, {"VALORANTERIORUNITSERVVAR", "200.00"}});

    ASSERT_EQ(Rodar("TTarvoDPCancelaReajServDif", o), QString());
    EXPECT_EQ(Dlg().Perguntas.last(), QStringLiteral("Deseja realmente cancelar o reajuste dos serviços?"));
    // The previous price is kept after the return, so both columns are equal. Service 9 has none
    // and stays at 50.00.
    EXPECT_EQ(Registro(), QStringLiteral("100.00/100.00; 200.00/200.00; 50.00/null"));
    // The service that could not be restored is still listed among the results, with its own
    // wording.
    EXPECT_EQ(Linhas(), (QStringList{QStringLiteral("Serv.: 0007 - Honorários, Vlr Atual: 110,00, Vlr Retornado: 100,00."),
                                     QStringLiteral("Serv.: 0008 - Taxas, Vlr Atual: 220,00, Vlr Retornado: 200,00."),
                                     QStringLiteral("Serv.: 0009 - Serviço 9,  Não alterado.")}));
    // The open service gets 100.00 back and its total is worked out again, 2 x 100.00. Here the
    // previous price is cleared, unlike in the registry, and the invoiced row keeps all three
    // values.
    EXPECT_EQ(Variaveis(), QStringLiteral("100.00/200.00/null; 220.00/220.00/200.00"));

    // A second cancellation leaves the restored variable service alone.
    nDMConexao().ExecuteDirect(QStringLiteral("update SERVICOVARIAVEL set VALORUNITSERVVAR = 90, VALORTOTALSERVVAR = 180 "
                                              "where CODIGOSERVICOESCRIT = 7"));
    // The cleared previous price is what protects the row: 90.00 and 180.00, changed since the
    // first cancellation, stay as they are.
    ASSERT_EQ(Rodar("TTarvoDPCancelaReajServDif", o), QString());
    EXPECT_EQ(Variaveis(), QStringLiteral("90.00/180.00/null; 220.00/220.00/200.00"));
    // The prices are their former ones already: nothing put back, no line
    // but the one that cannot be, and the run is not told "Concluído!": it
    // says it changed nothing, that line beneath.
    EXPECT_EQ(Registro(), QStringLiteral("100.00/100.00; 200.00/200.00; 50.00/null"));
    EXPECT_EQ(m_msgs.TodosTextos(), (QStringList{QStringLiteral("Nenhum registro alterado."),
                                                 QStringLiteral("Serv.: 0009 - Serviço 9,  Não alterado.")}));
}

TEST_F(ReajusteServicosTeste, CancelamentoDosDiferenciados)
{
    // Current price 150.00 with 120.00 already stored as the previous one, so no adjustment has to
    // run first.
    Diferenciado(10, 7, "150.00", "120.00");
    Opcoes o;
    o.tipo = QStringLiteral("2");
    // Declined: the price stays at 150.00.
    EXPECT_EQ(Rodar("TTarvoDPCancelaReajServDif", o, 1), QString());
    EXPECT_EQ(Precos("select VALORSERVICODIFEREN from SERVICODIFERENCIADO"), QStringLiteral("150.00"));
    EXPECT_EQ(Rodar("TTarvoDPCancelaReajServDif", o), QString());
    EXPECT_EQ(Dlg().Perguntas.last(), QStringLiteral("Deseja realmente cancelar o reajuste dos serviços diferenciados?"));
    // Both columns become equal, and the repeated run below takes that as nothing left to restore.
    EXPECT_EQ(Precos("select VALORSERVICODIFEREN, VALORANTERIORDIFEREN from SERVICODIFERENCIADO"), QStringLiteral("120.00/120.00"));
    EXPECT_EQ(Linhas(), QStringList{QStringLiteral("Cliente: 10, Serv.: 0007 - Honorários, Vlr Atual: 150,00, Vlr Retornado: 120,00.")});
    // Again: the price is its former one, nothing to put back.
    EXPECT_EQ(Rodar("TTarvoDPCancelaReajServDif", o), QString());
    EXPECT_EQ(Precos("select VALORSERVICODIFEREN, VALORANTERIORDIFEREN from SERVICODIFERENCIADO"), QStringLiteral("120.00/120.00"));
    // Not told "Concluído!": the plain fact alone.
    EXPECT_EQ(m_msgs.TodosTextos(), QStringList{QStringLiteral("Nenhum registro alterado.")});
}

} // namespace

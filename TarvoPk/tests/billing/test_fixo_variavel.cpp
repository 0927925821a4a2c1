// Fixed services turned into the variable services of an issue date.
#include "nTestes.h"
#include "billing/TarvoDPGerarFixoVariavel_U.h"
#include "data/nConexao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include <QSqlQuery>

namespace {

// Checks the process that turns fixed services into variable ones for an issue date. Tests seed
// services, currencies and quotations with Fixo, Moeda and Cotacao, run the process through
// Executar and read the table back through Gerados, comparing the messages as well where they
// matter. Executar fixes the issue date at 20/03/2024 and the quotation date at 17/03/2024, and
// the seeded validity periods and quotations are chosen around those two days. A service is
// generated once per issue date, so several tests depend on what an earlier run left in the table.
class FixoVariavelTeste : public TnTesteBanco {
protected:
    void TearDown() override
    {
        // The data modules are destroyed before the base fixture's own teardown, so that none
        // outlives what the base takes down.
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
    // A fixed service of office 1 valid from 01/01/2024.
    static void Fixo(int cliente, int servico, const char* valor, const QVariant& moeda = QVariant(),
                     const QVariant& fimValidade = QVariant())
    {
        // Left at their defaults, the currency and the end of validity are stored as null: the fee
        // is billed as it is and the service has no end.
        InserirLinha(QStringLiteral("SERVICOFIXO"),
                     {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", cliente}, {"CODIGOSERVICOESCRIT", servico},
                      {"COMPETINICIALVALID", QDate(2024, 1, 1)}, {"COMPETFINALVALID", fimValidade},
                      {"CODIGOMOEDA", moeda}, {"VALORSERVICOFIXO", QString::fromLatin1(valor)}, {"TEMPOREAJUSTE", 12},
                      {"ORIGEMDADO", 2}});
    }
    static void Moeda(int codigo, int tipo)
    {
        InserirLinha(QStringLiteral("MOEDA"),
                     {{"CODIGOMOEDA", codigo}, {"NOMEMOEDA", QStringLiteral("Moeda %1").arg(codigo)}, {"TIPOCOTACAO", tipo}});
    }
    static void Cotacao(int moeda, const QDate& data, const char* valor)
    {
        // The quotation is passed as text, so a value such as 5.123456 does not go through a
        // binary floating-point number on its way in.
        InserirLinha(QStringLiteral("COTACAO"),
                     {{"CODIGOMOEDA", moeda}, {"DATACOTACAO", data}, {"VALORCOTACAO", QString::fromLatin1(valor)}});
    }
    // Runs on issue date 20/03/2024 and quotation date 17/03/2024; the
    // messages of the run.
    static TnMsgTree Executar(const QString& clientes = QString(), const QString& servicos = QString(),
                              std::function<void(int)> aoGravar = {})
    {
        TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPGerarFixoVariavel")));
        auto* p = dynamic_cast<TTarvoDPGerarFixoVariavel*>(g.get());
        EXPECT_NE(p, nullptr);
        if (!p) return {};
        p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("1"));
        p->Param(QStringLiteral("pDataEmissao")).SetAsString(QStringLiteral("20/03/2024"));
        p->Param(QStringLiteral("pDataAtual")).SetAsString(QStringLiteral("17/03/2024"));
        p->Param(QStringLiteral("pCodigoCliente")).SetAsString(clientes);
        p->Param(QStringLiteral("pCodigoServicoEscrit")).SetAsString(servicos);
        // The hook has to be in place before the run, which calls it with a running count of
        // services. Most tests leave it empty.
        p->AoGravarServico = std::move(aoGravar);
        p->ExecutarProcesso();
        // Returned by value, because the guard releases the module that p points to when this
        // function ends.
        return p->MsgTree();
    }
    // "cliente/servico/seq: unit total remark", in key order.
    static QStringList Gerados()
    {
        QStringList l;
        // Ordering by client, service and sequence makes the result independent of the order in
        // which rows were written.
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select CODIGOCLIENTE, CODIGOSERVICOESCRIT, SEQSERVVAR, VALORUNITSERVVAR, VALORTOTALSERVVAR, OBSERVSERVVAR, "
            "QTDADESERVVAR, DATASERVVAR, SERIENS, NUMERONS from SERVICOVARIAVEL "
            "order by CODIGOCLIENTE, CODIGOSERVICOESCRIT, SEQSERVVAR"));
        while (q.next()) {
            // These checks apply to every row read, including one a test inserts by hand, which
            // must therefore also carry 20/03/2024 and leave SERIENS and NUMERONS null.
            EXPECT_EQ(q.value(7).toDate(), QDate(2024, 3, 20));
            EXPECT_TRUE(q.value(8).isNull() && q.value(9).isNull());
            // The texts go in through a single arg call, so a percent sign inside a remark cannot
            // be taken for a placeholder.
            l << QStringLiteral("%1/%2/%3: %4 %5 %6 x%7")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toInt())
                     .arg(Decimal::fromVariant(q.value(3), 2).toString(2), Decimal::fromVariant(q.value(4), 2).toString(2),
                          q.value(5).toString(), Decimal::fromVariant(q.value(6), 2).toString(2));
        }
        return l;
    }
};

TEST_F(FixoVariavelTeste, DataDaCotacaoPeloTipoDaMoeda)
{
    const QDate dia(2024, 3, 17);
    const struct { int tipo; QDate esperada; } casos[] = {
        {2, QDate(2024, 3, 1)}, {7, QDate(2024, 1, 1)}, {1, dia}, {0, dia}, {3, dia}};
    // Type 2 goes back to the first day of the month and type 7 to the first of January; the other
    // types tried keep the day itself.
    for (const auto& c : casos) EXPECT_EQ(TTarvoDPGerarFixoVariavel::DataCotacao(c.tipo, dia), c.esperada) << c.tipo;
}

TEST_F(FixoVariavelTeste, TaxaConvertidaPelaCotacaoDaDataDoTipo)
{
    // quotations on the three candidate dates tell which one was used
    for (int moeda : {1, 2, 7}) {
        // Code and type are the same number here. A fee of 10.00 therefore becomes 20.00 for type
        // 1, 30.00 for type 2 and 40.00 for type 7, each result pointing to one date.
        Moeda(moeda, moeda);
        Cotacao(moeda, QDate(2024, 3, 17), "2");
        Cotacao(moeda, QDate(2024, 3, 1), "3");
        Cotacao(moeda, QDate(2024, 1, 1), "4");
    }
    Moeda(9, 1);
    Cotacao(9, QDate(2024, 3, 17), "5.123456");
    Fixo(10, 1, "10.00", 1);
    Fixo(10, 2, "10.00", 2);
    Fixo(10, 3, "10.00", 7);
    Fixo(10, 4, "100.00", 9);  // 512.3456 billed as 512.35
    // Code 0 is treated like null, although no currency 0 is registered: it does not count as a
    // missing quotation.
    Fixo(10, 5, "37.50", 0);   // no currency: the fee as it is
    // The half cent goes up, 12.345 to 12.35; rounding half to even would give 12.34.
    Fixo(10, 6, "12.345", QVariant()); // an adjusted fee billed in cents
    const TnMsgTree m = Executar();
    EXPECT_EQ(Gerados(), (QStringList{"10/1/1: 20.00 20.00 Serviço Fixo x1.00", "10/2/1: 30.00 30.00 Serviço Fixo x1.00",
                                      "10/3/1: 40.00 40.00 Serviço Fixo x1.00", "10/4/1: 512.35 512.35 Serviço Fixo x1.00",
                                      "10/5/1: 37.50 37.50 Serviço Fixo x1.00", "10/6/1: 12.35 12.35 Serviço Fixo x1.00"}));
    EXPECT_EQ(m.Textos(ntMsgConfirmacao), QStringList{QStringLiteral("Concluído com sucesso!")});
    EXPECT_TRUE(m.Textos(ntMsgErro).isEmpty());
}

TEST_F(FixoVariavelTeste, SemCotacaoNaoGeraEContaOsProblemas)
{
    Moeda(2, 2);
    Fixo(10, 1, "100.00");
    Fixo(10, 2, "50.00", 2);
    Fixo(11, 1, "70.00", 2);
    const TnMsgTree m = Executar();
    // A missing quotation skips only the service that needs it; the one without a currency is
    // still written.
    EXPECT_EQ(Gerados(), QStringList{"10/1/1: 100.00 100.00 Serviço Fixo x1.00"});
    const QString falta = QStringLiteral("Não existe valor da cotação da moeda 2 no dia 01/03/2024. Serviço não inserido.");
    // The error is given per service, not per currency, so the same text appears twice and matches
    // the count in the warning. It names 01/03/2024, the date type 2 looks up, not the 17/03/2024
    // passed in.
    EXPECT_EQ(m.Textos(ntMsgErro), (QStringList{falta, falta}));
    EXPECT_EQ(m.Textos(ntMsgAviso), QStringList{QStringLiteral("Foram encontrados (2) registros com problemas.")});
    EXPECT_TRUE(m.Textos(ntMsgConfirmacao).isEmpty());

    // once the quotation exists a later run generates the two and skips the first
    Cotacao(2, QDate(2024, 3, 1), "1.5");
    const TnMsgTree m2 = Executar();
    // At 1.5 the fees of 50.00 and 70.00 become 75.00 and 105.00.
    EXPECT_EQ(Gerados(), (QStringList{"10/1/1: 100.00 100.00 Serviço Fixo x1.00", "10/2/1: 75.00 75.00 Serviço Fixo x1.00",
                                      "11/1/1: 105.00 105.00 Serviço Fixo x1.00"}));
    EXPECT_EQ(m2.Textos(ntMsgConfirmacao), QStringList{QStringLiteral("Concluído com sucesso!")});
}

TEST_F(FixoVariavelTeste, SegundaExecucaoNaoRepeteEOutroLancamentoNaoImpede)
{
    Fixo(10, 1, "100.00");
    Fixo(10, 2, "80.00");
    // entered by hand on the same key with another remark
    InserirLinha(QStringLiteral("SERVICOVARIAVEL"),
                 {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 10}, {"CODIGOSERVICOESCRIT", 2}, {"DATASERVVAR", QDate(2024, 3, 20)},
                  {"SEQSERVVAR", 1}, {"QTDADESERVVAR", "2.00"}, {"VALORUNITSERVVAR", "5.00"}, {"VALORTOTALSERVVAR", "10.00"},
                  {"OBSERVSERVVAR", "Manual"}, {"CODIGOUSUARIO", 1},
                  {"DATAHORALCTO", QDateTime(QDate(2024, 3, 20), QTime(8, 0))}, {"ORIGEMDADO", 2}});
    Executar();
    // Sequence 1 of service 2 belongs to the manual row, so the generated one takes 2. The manual
    // row has a different remark and does not count as already generated.
    const QStringList esperado{"10/1/1: 100.00 100.00 Serviço Fixo x1.00", "10/2/1: 5.00 10.00 Manual x2.00",
                               "10/2/2: 80.00 80.00 Serviço Fixo x1.00"};
    EXPECT_EQ(Gerados(), esperado);
    const TnMsgTree m = Executar();
    EXPECT_EQ(Gerados(), esperado);
    // Nothing written: not told it succeeded.
    EXPECT_EQ(m.TodosTextos(), QStringList{QStringLiteral("Nenhum registro alterado.")});
}

TEST_F(FixoVariavelTeste, ValidadeEFiltros)
{
    Fixo(10, 1, "1.00", QVariant(), QDate(2024, 3, 19)); // ended before the issue date
    Fixo(10, 2, "2.00", QVariant(), QDate(2024, 3, 20)); // ends on it
    Fixo(10, 3, "3.00");
    Fixo(11, 2, "4.00");
    Fixo(12, 2, "5.00");
    // A hyphen gives a range and a semicolon a list: client 12 falls outside 10-11, and only
    // services 2 and 3 are taken.
    Executar(QStringLiteral("10-11"), QStringLiteral("2;3"));
    EXPECT_EQ(Gerados(), (QStringList{"10/2/1: 2.00 2.00 Serviço Fixo x1.00", "10/3/1: 3.00 3.00 Serviço Fixo x1.00",
                                      "11/2/1: 4.00 4.00 Serviço Fixo x1.00"}));
}

TEST_F(FixoVariavelTeste, FalhaNaTerceiraLinhaNaoDeixaNenhuma)
{
    Fixo(10, 1, "1.00");
    Fixo(10, 2, "2.00");
    Fixo(10, 3, "3.00");
    EXPECT_THROW(Executar(QString(), QString(),
                          [](int gerados) {
                              // Throwing at a count of 3 stops the run when two services have
                              // already been handled, which is what gives the rollback something
                              // to undo.
                              if (gerados == 3) throw EnException(QStringLiteral("falha na terceira"));
                          }),
                 EnException);
    // The exception reaches the caller and no row remains, so the run is written as a whole or not
    // at all.
    EXPECT_TRUE(Gerados().isEmpty());
}

TEST_F(FixoVariavelTeste, SemServicoFixoTerminaSemMensagem)
{
    Fixo(10, 1, "1.00", QVariant(), QDate(2024, 2, 1));
    const TnMsgTree m = Executar();
    // With no service valid on the issue date the run ends silently. That differs from a repeated
    // run, which finds services already generated and says that no record was changed.
    EXPECT_TRUE(Gerados().isEmpty());
    EXPECT_TRUE(m.Textos(ntMsgErro).isEmpty());
    EXPECT_TRUE(m.Textos(ntMsgAviso).isEmpty());
    EXPECT_TRUE(m.Textos(ntMsgConfirmacao).isEmpty());
}

} // namespace

// The fixed services due for adjustment in a date window.
#include "ApoioTesteCobranca.h"
#include "billing/TarvoDPGerarDadosReajuste_U.h"
#include "data/nField.h"
#include "core/nRegistro.h"

namespace {
using namespace apoio_cobranca;

// Checks which fixed services fall due for adjustment in a date window, and on which date, against
// rows seeded in a test database. SetUp seeds the services, clients and contracts shared by the
// tests, and each test that needs fixed services adds its own. Dados runs the process by its
// registered name and flattens the resulting dataset into strings, so the comparisons cover the
// order of the rows as well as their content. The last test runs the process that applies the
// percentage and reads the stored row back.
class DadosReajusteTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        ServicoRegistro(1, "10.00", QStringLiteral("Honorários"));
        ServicoRegistro(2, "10.00", QStringLiteral("Folha"));
        Cliente(10, QStringLiteral("ALFA"));
        Cliente(11, QStringLiteral("BETA"));
        Contrato(1, 10);
        Contrato(1, 11, QDate(2023, 6, 30));  // terminated
        Contrato(2, 10);
    }
    struct Janela {
        QDate ini, fim;
        // The defaults ask for the period check and leave out terminated clients and services in a
        // currency, so a test names just the flags it changes.
        int tempo = 1, baixados = 0, moeda = 0;
    };
    // "office/client/service adjustment-date" of the rows returned, in order.
    static QStringList Dados(const Janela& j)
    {
        // The guard holds the module until this function returns, so the rows are turned into
        // strings here and the dataset itself is not handed out.
        TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPGerarDadosReajuste")));
        auto* p = dynamic_cast<TnDMPowerParam*>(g.get());
        // ASSERT_NE cannot be used in a function that returns a value; the failure is recorded
        // here and the null test below leaves by hand.
        EXPECT_NE(p, nullptr);
        if (!p) return {};
        p->Param(QStringLiteral("DataIniReajuste")).SetAsDate(j.ini);
        p->Param(QStringLiteral("DataFimReajuste")).SetAsDate(j.fim);
        p->Param(QStringLiteral("Percentual")).SetAsFloat(5);
        p->Param(QStringLiteral("ConsiderarTempoReajuste")).SetAsInteger(j.tempo);
        p->Param(QStringLiteral("ConsiderCliebaixa")).SetAsInteger(j.baixados);
        p->Param(QStringLiteral("ReajustarServicosIndexadosMoeda")).SetAsInteger(j.moeda);
        p->Executar();
        QStringList l;
        TnClientDataSet* d = p->FindDataSet(QStringLiteral("cdsDados"));
        if (!d) return l;
        for (d->First(); !d->Eof(); d->Next())
            l << QStringLiteral("%1/%2/%3 %4")
                     .arg(d->FieldByName(QStringLiteral("CodigoEscrit"))->AsInteger())
                     .arg(d->FieldByName(QStringLiteral("CodigoCliente"))->AsInteger())
                     .arg(d->FieldByName(QStringLiteral("CodigoServicoEscrit"))->AsInteger())
                     .arg(d->FieldByName(QStringLiteral("DataReajuste"))->AsDate().toString(Qt::ISODate));
        return l;
    }
};

TEST_F(DadosReajusteTeste, DataDoReajustePeloTempo)
{
    const struct {
        QDate base;
        int meses;
        QDate esperada;
    } casos[] = {{QDate(2023, 3, 15), 12, QDate(2024, 3, 15)},
                 {QDate(2023, 3, 15), 24, QDate(2025, 3, 15)},
                 {QDate(2023, 11, 20), 3, QDate(2024, 2, 20)},
                 // the day the month lacks: its last day
                 {QDate(2024, 1, 31), 1, QDate(2024, 2, 29)},
                 {QDate(2023, 8, 31), 1, QDate(2023, 9, 30)}};
    // Months are counted on the calendar, not as a fixed number of days: 20/11/2023 plus 3 crosses
    // the year to 20/02/2024.
    for (const auto& c : casos)
        EXPECT_EQ(TTarvoDPGerarDadosReajuste::DataReajuste(c.base, c.meses), c.esperada) << c.base.toString().toStdString();
}

TEST_F(DadosReajusteTeste, ServicosDevidosNaJanela)
{
    // The last adjustment counts, not the start of validity: 15/03/2023 plus 12 months gives
    // 15/03/2024.
    Fixo(1, 10, 1, "100", QDate(2022, 1, 1), QVariant(), QVariant(),
         {{"COMPETULTIMOREAJUSTE", QDate(2023, 3, 15)}, {"TEMPOREAJUSTE", 12}});
    // Counting from the start of validity would give 15/03/2024 and put this row in the first
    // window; from the last adjustment it is 15/03/2025.
    Fixo(1, 10, 2, "100", QDate(2022, 3, 15), QVariant(), QVariant(),
         {{"COMPETULTIMOREAJUSTE", QDate(2023, 3, 15)}, {"TEMPOREAJUSTE", 24}});
    // With no last adjustment the start of validity is the base: 31/03/2023 plus 11 months falls
    // on 29/02/2024.
    Fixo(2, 10, 1, "100", QDate(2023, 3, 31), QVariant(), QVariant(), {{"TEMPOREAJUSTE", 11}});  // never adjusted
    // Its period ends on 01/03/2022, outside the windows used here, so the end of validity decides
    // only in the run without the period.
    Fixo(2, 10, 2, "100", QDate(2021, 3, 1), QDate(2023, 12, 31), QVariant(), {{"TEMPOREAJUSTE", 12}});  // ended
    // Due on 01/03/2024, inside the first window, so only the client's termination keeps it out.
    // The service in a currency has the same date and depends only on its own flag.
    Fixo(1, 11, 1, "100", QDate(2023, 3, 1), QVariant(), QVariant(), {{"TEMPOREAJUSTE", 12}});  // terminated client
    Fixo(1, 10, 3, "100", QDate(2023, 3, 1), QVariant(), 2, {{"TEMPOREAJUSTE", 12}});           // in a currency
    ServicoRegistro(3, "1.00");

    Janela marco2024{QDate(2024, 3, 1), QDate(2024, 3, 31)};
    EXPECT_EQ(Dados(marco2024), QStringList{"1/10/1 2024-03-15"});
    Janela fev2024{QDate(2024, 2, 1), QDate(2024, 2, 29)};
    EXPECT_EQ(Dados(fev2024), QStringList{"2/10/1 2024-02-29"});
    Janela marco2025{QDate(2025, 3, 1), QDate(2025, 3, 31)};
    EXPECT_EQ(Dados(marco2025), QStringList{"1/10/2 2025-03-15"});
    marco2024.baixados = 1;
    marco2024.moeda = 1;
    // descending office, client, service
    EXPECT_EQ(Dados(marco2024), (QStringList{"1/11/1 2024-03-01", "1/10/3 2024-03-01", "1/10/1 2024-03-15"}));
    // without the period every service valid on the first day, dated on it
    marco2024 = Janela{QDate(2024, 3, 1), QDate(2024, 3, 31), 0};
    // The new Janela puts both flags back to 0, so client 11 and service 3 drop out again, while
    // 1/10/2 enters although its 24 months are not over.
    EXPECT_EQ(Dados(marco2024), (QStringList{"2/10/1 2024-03-01", "1/10/2 2024-03-01", "1/10/1 2024-03-01"}));
    // nothing found: no dataset
    EXPECT_EQ(Dados(Janela{QDate(2019, 1, 1), QDate(2019, 1, 31)}), QStringList());
}

TEST_F(DadosReajusteTeste, ReajusteDosFixosUsaOsDados)
{
    Fixo(1, 10, 1, "100", QDate(2022, 1, 1), QVariant(), QVariant(),
         {{"COMPETULTIMOREAJUSTE", QDate(2023, 3, 15)}, {"TEMPOREAJUSTE", 12}});
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPReajusteServicoFixo")));
    auto* p = dynamic_cast<TnDMPowerParam*>(g.get());
    ASSERT_NE(p, nullptr);
    p->Param(QStringLiteral("DataIniReajuste")).SetAsDate(QDate(2024, 3, 1));
    p->Param(QStringLiteral("DataFimReajuste")).SetAsDate(QDate(2024, 3, 31));
    p->Param(QStringLiteral("Percentual")).SetAsString(QStringLiteral("5"));
    p->Param(QStringLiteral("ConsiderarTempoReajuste")).SetAsString(QStringLiteral("1"));
    Dlg().Responder(0);
    p->ExecutarProcesso();
    // 100 plus 5 percent. The table holds a single row, so the query needs no filter.
    EXPECT_EQ(Decimal::fromVariant(Valor(QStringLiteral("select VALORSERVICOFIXO from SERVICOFIXO"))).toString(2),
              QStringLiteral("105.00"));
    // The stored date is the one the adjustment was due, 15/03/2023 plus 12 months, not either end
    // of the window.
    EXPECT_EQ(Valor(QStringLiteral("select COMPETULTIMOREAJUSTE from SERVICOFIXO")).toDate(), QDate(2024, 3, 15));
}

} // namespace

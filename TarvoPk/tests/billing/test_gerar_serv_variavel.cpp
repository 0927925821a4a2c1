// Variable services copied between offices and their deletion.
#include "ApoioTesteCobranca.h"
#include "billing/TarvoDPGerarServVariavel_U.h"
#include "core/nRegistro.h"
#include <QScopeGuard>
#include <QSqlQuery>

namespace {
using namespace apoio_cobranca;

// Runs the data module that copies variable services from office 1 to office 2 for March 2024 and,
// with operation 2, deletes such copies again. The copied amount is the origin's amount times the
// ratio between the client's fixed fees in the two offices. Apart from the ratio check, each test
// inserts its rows, calls Rodar, which fills the panel of a new module and executes it, and then
// compares the returned messages with the rows Destino reads back from office 2. Rows dated in
// April lie outside the period on purpose.
const QDate kCopiaInicio(2024, 3, 1);
const QDate kCopiaFim(2024, 3, 31);

class GerarServVariavelTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        for (int s : {1, 2}) ServicoRegistro(s, "10.00");
        Cliente(10, QStringLiteral("ALFA"));
        // These two fees give client 10 a ratio of 500.00 / 1000.00 = 0.50, so the amounts
        // expected for its copies are half of the origin's totals. Changing either fee changes the
        // expected rows of several tests.
        Fixo(1, 10, 1, "1000.00", QDate(2024, 1, 1));
        Fixo(2, 10, 1, "500.00", QDate(2024, 1, 1));
    }
    // The defaults ask for a copy without the invoiced services; empty clientes and servicos set
    // no limit. A test changes only the option it is about.
    struct Opcoes {
        QString operacao = QStringLiteral("1");
        QString clientes, servicos;
        QString faturados = QStringLiteral("0");
        QString baixados;   // untouched: the panel's default
    };
    TnMsgTree Rodar(const Opcoes& o)
    {
        // The module lives only for this call. The messages stay usable afterwards because the
        // tree is returned by value.
        TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPGerarServVariavel")));
        auto* p = dynamic_cast<TnDMPowerParam*>(g.get());
        EXPECT_NE(p, nullptr);
        // EXPECT_NE records the failure but goes on, and the ASSERT macros cannot be used in a
        // function that returns a value, so the null pointer needs its own exit.
        if (!p) return {};
        p->Param(QStringLiteral("pOperacao")).SetAsString(o.operacao);
        p->Param(QStringLiteral("pCodigoEscritOrig")).SetAsString(QStringLiteral("1"));
        p->Param(QStringLiteral("pCodigoEscritDest")).SetAsString(QStringLiteral("2"));
        p->Param(QStringLiteral("pDataInicial")).SetAsDate(kCopiaInicio);
        p->Param(QStringLiteral("pDataFinal")).SetAsDate(kCopiaFim);
        p->Param(QStringLiteral("pCodigoCliente")).SetAsString(o.clientes);
        p->Param(QStringLiteral("pCodigoServicoEscrit")).SetAsString(o.servicos);
        p->Param(QStringLiteral("pConsideraServVarFat")).SetAsString(o.faturados);
        // With an empty option the parameter is not written at all, which is how the panel's own
        // default gets tested.
        if (!o.baixados.isEmpty()) p->Param(QStringLiteral("pConsClienteBaixado")).SetAsString(o.baixados);
        // The process must end without letting an exception out, even when an insert fails: the
        // failure test also passes through this check and reads the error from the message tree.
        EXPECT_EQ(MensagemDe([&] { p->ExecutarProcesso(); }), QStringLiteral("<nada foi lançado>"));
        return p->MsgTree();
    }
    // "client/service/day/seq qty unit total key[ NF]" of office 2.
    static QStringList Destino()
    {
        QStringList l;
        // The rows are sorted by the full date although the text shows only the day, so 2 April
        // comes after 5 March and may look out of order.
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select CODIGOCLIENTE, CODIGOSERVICOESCRIT, DATASERVVAR, SEQSERVVAR, QTDADESERVVAR, VALORUNITSERVVAR, "
            "VALORTOTALSERVVAR, CHAVEORIGEM, SERIENS, ORIGEMDADO from SERVICOVARIAVEL where CODIGOESCRIT = 2 "
            "order by CODIGOCLIENTE, CODIGOSERVICOESCRIT, DATASERVVAR, SEQSERVVAR"));
        // An empty CHAVEORIGEM leaves two spaces in a row in the text, as in "7.00  NF o2"; the
        // expected strings depend on that. The last number is ORIGEMDADO: 1 on the copies, 2 on
        // the rows inserted by the tests for office 2.
        while (q.next())
            l << QStringLiteral("%1/%2/%3/%4 %5 %6 %7 %8%9 o%10")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toDate().day())
                     .arg(q.value(3).toInt())
                     .arg(Decimal::fromVariant(q.value(4), 2).toString(2), Decimal::fromVariant(q.value(5), 2).toString(2),
                          Decimal::fromVariant(q.value(6), 2).toString(2), q.value(7).toString(),
                          q.value(8).isNull() ? QString() : QStringLiteral(" NF"))
                     .arg(q.value(9).toInt());
        return l;
    }
};

TEST_F(GerarServVariavelTeste, RazaoDosFixos)
{
    // 999.50 / 1000.00 = 0.9995 must come out as 1.00 while 0.999 is kept, so the ratio is rounded
    // at the third decimal, not the second. An origin of 0.004 gives 0 instead of 25000, and a
    // destination of zero gives 0 too.
    const struct {
        const char* origem;
        const char* destino;
        const char* razao;
    } casos[] = {{"1000.00", "500.00", "0.50"}, {"1000.00", "999.50", "1.00"}, {"1000.00", "999.00", "0.999"},
                 {"1000.00", "2000.00", "2.00"}, {"0.004", "100.00", "0.00"}, {"100.00", "0.00", "0.00"}};
    for (const auto& c : casos)
        EXPECT_EQ(TTarvoDPGerarServVariavel::Razao(D(c.origem), D(c.destino)), D(c.razao)) << c.origem << " " << c.destino;
}

TEST_F(GerarServVariavelTeste, CopiaPelaRazaoDosFixos)
{
    // The copy does not keep the quantity: 2.00 x 100.00 = 200.00, times 0.50 is 100.00, written
    // as quantity 1.00 with the whole amount as unit price.
    Variavel(1, 10, 1, QDate(2024, 3, 5), 1, "2.00", "100.00");
    Variavel(1, 10, 2, QDate(2024, 3, 6), 1, "1.00", "60.00");
    Variavel(1, 10, 2, QDate(2024, 3, 7), 1, "1.00", "80.00", {{"SERIENS", "A"}, {"NUMERONS", 9}});  // invoiced
    Variavel(1, 10, 2, QDate(2024, 4, 1), 1, "1.00", "80.00");                                      // after the period
    Cliente(11, QStringLiteral("BETA"));
    Fixo(1, 11, 1, "300.00", QDate(2024, 1, 1));  // fixed fees in the origin only
    // Client 11 is inside the chosen range but has no fixed fee in office 2, so no copy of this
    // service may appear.
    Variavel(1, 11, 1, QDate(2024, 3, 5), 1, "1.00", "50.00");
    Cliente(12, QStringLiteral("GAMA"));
    Fixo(1, 12, 1, "300.00", QDate(2024, 1, 1));
    Fixo(2, 12, 1, "300.00", QDate(2024, 1, 1));
    // Client 12 has a ratio of 1.00 and would be copied if the range "10-11" did not exclude it.
    Variavel(1, 12, 1, QDate(2024, 3, 5), 1, "1.00", "50.00");
    Opcoes o;
    o.clientes = QStringLiteral("10-11");  // 12 left out
    const TnMsgTree m = Rodar(o);
    EXPECT_EQ(m.Textos(ntMsgConfirmacao), QStringList{QStringLiteral("Processo concluído! ")});
    EXPECT_TRUE(m.Textos(ntMsgInformacao).isEmpty());
    EXPECT_EQ(Destino(), (QStringList{"10/1/5/1 1.00 100.00 100.00 SV o1", "10/2/6/1 1.00 30.00 30.00 SV o1"}));

    // Again: the same copies written over the first run's, and said so.
    const TnMsgTree outra = Rodar(o);
    // The replaced copies are counted for the user. The sequence stays 1 in the rows below, which
    // shows that the old copies were gone before the new ones were numbered.
    EXPECT_EQ(outra.Textos(ntMsgInformacao), QStringList{QStringLiteral("2 serviço(s) variável(is) copiado(s) antes substituído(s).")});
    EXPECT_EQ(Destino(), (QStringList{"10/1/5/1 1.00 100.00 100.00 SV o1", "10/2/6/1 1.00 30.00 30.00 SV o1"}));

    // With the invoiced ones: the copy is not invoiced.
    nDMConexao().ExecuteDirect(QStringLiteral("delete from SERVICOVARIAVEL where CODIGOESCRIT = 2"));
    o.faturados = QStringLiteral("1");
    Rodar(o);
    // The invoiced service of 80.00 now adds 40.00 on day 7. Its text has no " NF", so the invoice
    // series was not carried over.
    EXPECT_EQ(Destino(), (QStringList{"10/1/5/1 1.00 100.00 100.00 SV o1", "10/2/6/1 1.00 30.00 30.00 SV o1",
                                      "10/2/7/1 1.00 40.00 40.00 SV o1"}));
}

TEST_F(GerarServVariavelTeste, SequenciaDepoisDasFaturadasDoDestino)
{
    Variavel(1, 10, 1, QDate(2024, 3, 5), 1, "1.00", "100.00");
    Variavel(1, 10, 1, QDate(2024, 3, 5), 2, "1.00", "10.00");
    // These invoiced rows already hold sequences 1 and 2 of the same client, service and day in
    // the destination. They must survive, and the copies must continue at 3 and 4 with 50.00 and
    // 5.00.
    Variavel(2, 10, 1, QDate(2024, 3, 5), 1, "1.00", "7.00", {{"SERIENS", "A"}, {"NUMERONS", 1}});
    Variavel(2, 10, 1, QDate(2024, 3, 5), 2, "1.00", "8.00", {{"SERIENS", "A"}, {"NUMERONS", 2}});
    Rodar(Opcoes());
    EXPECT_EQ(Destino(), (QStringList{"10/1/5/1 1.00 7.00 7.00  NF o2", "10/1/5/2 1.00 8.00 8.00  NF o2",
                                      "10/1/5/3 1.00 50.00 50.00 SV o1", "10/1/5/4 1.00 5.00 5.00 SV o1"}));
}

TEST_F(GerarServVariavelTeste, TotalDeOrigemZeroEClientesBaixados)
{
    Cliente(13, QStringLiteral("DELTA"));
    // 0.001 is not zero as stored here, yet the process must treat this origin total as zero and
    // skip the client with a warning.
    Fixo(1, 13, 1, "0.001", QDate(2024, 1, 1));
    Fixo(2, 13, 1, "100.00", QDate(2024, 1, 1));
    Variavel(1, 13, 1, QDate(2024, 3, 5), 1, "1.00", "10.00");
    Cliente(14, QStringLiteral("EPSILON"), QVariant(), QVariant(), QDate(2024, 2, 1));  // terminated
    Fixo(1, 14, 1, "100.00", QDate(2024, 1, 1));
    Fixo(2, 14, 1, "100.00", QDate(2024, 1, 1));
    Variavel(1, 14, 1, QDate(2024, 3, 5), 1, "1.00", "10.00");
    Variavel(1, 10, 1, QDate(2024, 3, 5), 1, "1.00", "100.00");
    const TnMsgTree m = Rodar(Opcoes());
    EXPECT_EQ(m.Textos(ntMsgAviso),
              QStringList{QStringLiteral("Cliente 13: total dos serviços fixos do escritório origem é zero; serviços variáveis não gerados.")});
    // Skipping one client is only a warning; the run still ends with its normal confirmation.
    EXPECT_EQ(m.Textos(ntMsgConfirmacao), QStringList{QStringLiteral("Processo concluído! ")});
    // untouched panel: active clients only
    EXPECT_EQ(Destino(), QStringList{"10/1/5/1 1.00 50.00 50.00 SV o1"});
    Opcoes o;
    o.baixados = QStringLiteral("1");
    Rodar(o);
    // Client 14 has equal fees in both offices, so its 10.00 is copied unchanged. Client 10 still
    // has a single row because its earlier copy was replaced, and client 13 is still skipped.
    EXPECT_EQ(Destino(), (QStringList{"10/1/5/1 1.00 50.00 50.00 SV o1", "14/1/5/1 1.00 10.00 10.00 SV o1"}));
}

TEST_F(GerarServVariavelTeste, FalhaNoMeioNaoDeixaNada)
{
    Cliente(99, QStringLiteral("OMEGA"));
    Fixo(1, 99, 1, "100.00", QDate(2024, 1, 1));
    Fixo(2, 99, 1, "100.00", QDate(2024, 1, 1));
    Variavel(1, 10, 1, QDate(2024, 3, 5), 1, "1.00", "100.00");
    // This row must be inserted before the trigger exists: the trigger watches the same table and
    // would refuse client 99 in office 1 as well.
    Variavel(1, 99, 1, QDate(2024, 3, 5), 1, "1.00", "10.00");
    // the destination refuses the second copy
    auto& c = nDMConexao();
    // PostgreSQL needs a separate trigger function, while the other branch uses SQLite's
    // raise(abort) inside the trigger. Both refuse only client 99.
    if (EhPostgres()) {
        c.ExecuteDirect(QStringLiteral("create function trg_recusa_99() returns trigger as $$ begin "
                                       "if new.codigocliente = 99 then raise exception 'recusado'; end if; return new; end $$ "
                                       "language plpgsql"));
        c.ExecuteDirect(QStringLiteral("create trigger trg_recusa_99 before insert on servicovariavel for each row "
                                       "execute function trg_recusa_99()"));
    } else {
        c.ExecuteDirect(QStringLiteral("create trigger TRG_RECUSA_99 before insert on SERVICOVARIAVEL "
                                       "when new.CODIGOCLIENTE = 99 begin select raise(abort, 'recusado'); end"));
    }
    // The guard removes the trigger even when the ASSERT below leaves the test early. In
    // PostgreSQL the trigger is dropped first, because the function cannot be dropped while a
    // trigger depends on it.
    auto remover = qScopeGuard([&c] {
        if (EhPostgres()) {
            c.ExecuteDirect(QStringLiteral("drop trigger if exists trg_recusa_99 on servicovariavel"));
            c.ExecuteDirect(QStringLiteral("drop function if exists trg_recusa_99()"));
        } else {
            c.ExecuteDirect(QStringLiteral("drop trigger if exists TRG_RECUSA_99"));
        }
    });
    const TnMsgTree m = Rodar(Opcoes());
    // This has to be an ASSERT, since first() on an empty list is not valid.
    ASSERT_EQ(m.Textos(ntMsgErro).size(), 1);
    EXPECT_TRUE(m.Textos(ntMsgErro).first().endsWith(QStringLiteral("\r\n  Processo cancelado! ")));
    EXPECT_TRUE(m.Textos(ntMsgConfirmacao).isEmpty());
    // Only client 99's insert was refused, so an empty destination means that client 10's copy was
    // not left behind either.
    EXPECT_EQ(Destino(), QStringList());
}

TEST_F(GerarServVariavelTeste, ExclusaoSoDasCopiasAbertas)
{
    // The only row that meets all the conditions for deletion: key SV, not invoiced and dated
    // inside the period. Each row below fails one of them.
    Variavel(2, 10, 1, QDate(2024, 3, 5), 1, "1.00", "50.00", {{"CHAVEORIGEM", "SV"}});
    Variavel(2, 10, 1, QDate(2024, 3, 5), 2, "1.00", "40.00", {{"CHAVEORIGEM", "SV"}, {"SERIENS", "A"}, {"NUMERONS", 4}});
    Variavel(2, 10, 2, QDate(2024, 3, 6), 1, "1.00", "30.00");                            // typed
    Variavel(2, 10, 2, QDate(2024, 3, 7), 1, "1.00", "20.00", {{"CHAVEORIGEM", "0103202431032024"}});  // fetched
    Variavel(2, 10, 1, QDate(2024, 4, 2), 1, "1.00", "10.00", {{"CHAVEORIGEM", "SV"}});  // after the period
    Opcoes o;
    o.operacao = QStringLiteral("2");
    const TnMsgTree m = Rodar(o);
    // 10/1/2/1 is the row of 2 April, sorted after 5 March.
    EXPECT_EQ(Destino(), (QStringList{"10/1/5/2 1.00 40.00 40.00 SV NF o2", "10/1/2/1 1.00 10.00 10.00 SV o2",
                                      "10/2/6/1 1.00 30.00 30.00  o2", "10/2/7/1 1.00 20.00 20.00 0103202431032024 o2"}));
    // Without this flag the test would pass unnoticed if the warning were missing, as the checks
    // inside the loop would not run.
    bool achou = false;
    for (const TnMensagem& msg : m.Itens()) {
        if (msg.Texto != QStringLiteral("Os seguintes serviços variáveis não foram excluidos: ")) continue;
        achou = true;
        EXPECT_EQ(msg.Tipo, ntMsgAviso);
        QStringList filhos;
        for (const TnMensagem& f : msg.Filhos) filhos << f.Texto;
        // The warning has one line per client and service, not per row: service 2 kept two rows in
        // the period but is named once.
        EXPECT_EQ(filhos, (QStringList{QStringLiteral("Escritório: 2  Cliente: 10  Serviço: 1"),
                                       QStringLiteral("Escritório: 2  Cliente: 10  Serviço: 2")}));
    }
    EXPECT_TRUE(achou);
}

} // namespace

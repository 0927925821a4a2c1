// Fee adjustment of fixed services and its cancellation: new fees with and
// without rounding, the history with the fee's six decimals and its exact
// restore, which adjustment a cancellation reverts, one transaction per run
// (also against another desktop's change), questions, messages and menus.
#include "nTestes.h"
#include "records/contracts/TarvoDPReajusteServicoFixo_U.h"
#include "records/contracts/TarvoDPCancelaReajusteServFixo_U.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "registration/nAction.h"
#include <QDir>
#include <QFile>
#include <functional>
#include <memory>

namespace {

// Stand-in for the process that chooses the services to adjust: every fixed
// service (of the chosen services, when given) with the start of the range
// as its adjustment date, in descending order of office, client and service.
class TTesteDadosReajuste : public TnDMPowerParam {
public:
    // The parameters of the last run, by name and as text. Static because the process creates and
    // releases the object itself, and the test reads them afterwards.
    static QVariantMap& Recebidos() { static QVariantMap m; return m; }
    // Runs once the services are chosen (another desktop acting meanwhile).
    static std::function<void()>& DepoisEscolher() { static std::function<void()> f; return f; }

    // Declares the parameters that the adjustment hands over by name. The three codes are Multi,
    // since a selection may hold more than one code.
    void DataModuleCreate() override
    {
        TnDMPowerParam::DataModuleCreate();
        for (const char* n : {"CodigoEscrit", "CodigoCliente", "CodigoServicoEscrit"})
            npqPowerParam.AddParam(QString::fromLatin1(n), TnTipoParam::Multi);
        npqPowerParam.AddParam(QStringLiteral("Percentual"), TnTipoParam::Float);
        npqPowerParam.AddParam(QStringLiteral("DataIniReajuste"), TnTipoParam::Date);
        npqPowerParam.AddParam(QStringLiteral("DataFimReajuste"), TnTipoParam::Date);
        for (const char* n : {"ConsiderCliebaixa", "ConsiderarTempoReajuste", "ReajustarServicosIndexadosMoeda"})
            npqPowerParam.AddParam(QString::fromLatin1(n), TnTipoParam::Integer);
    }
    // Records the parameters, builds the dataset of chosen services from SERVICOFIXO and, last,
    // runs the hook. The adjustment then reads the rows through FindDataSet.
    void Executar() override
    {
        // Emptied first, so that nothing of an earlier run is taken for a parameter of this one.
        Recebidos().clear();
        for (const auto& p : npqPowerParam.Params()) Recebidos().insert(p->Nome, p->GetAsString());
        m_cds = std::make_unique<TnClientDataSet>();
        auto& c = *m_cds;
        // The first eight fields stand in the order of the columns of the select below, because
        // they are copied by position; a change to one list needs the same change in the other.
        c.AddField(QStringLiteral("CodigoEscrit"), TnFieldType::Integer);
        c.AddField(QStringLiteral("CodigoCliente"), TnFieldType::Integer);
        c.AddField(QStringLiteral("CodigoServicoEscrit"), TnFieldType::Integer);
        c.AddField(QStringLiteral("CompetInicialValid"), TnFieldType::Date);
        // Six decimals, as in the stored fee: with fewer, 100.123456 would reach the adjustment
        // already cut.
        c.AddField(QStringLiteral("ValorServicoFixo"), TnFieldType::Decimal, 6, 18);
        c.AddField(QStringLiteral("CompetUltimoReajuste"), TnFieldType::Date);
        c.AddField(QStringLiteral("ValorAnteriorServico"), TnFieldType::Decimal, 6, 18);
        c.AddField(QStringLiteral("CompetAnteriorUltimoReajuste"), TnFieldType::Date);
        c.AddField(QStringLiteral("DataReajuste"), TnFieldType::Date);
        c.AddField(QStringLiteral("RazaoSocialCliente"), TnFieldType::String, 50);
        c.AddField(QStringLiteral("DescrServicoEscrit"), TnFieldType::String, 50);
        c.CreateDataSet();
        const QString servicos = Param(QStringLiteral("CodigoServicoEscrit")).GetAsString();
        // No service given means all of them; "1 = 1" keeps the where clause valid in that case.
        // Otherwise FilterInterval gives both the SQL and the values bound to it.
        const TnCondicao filtro = servicos.isEmpty() ? TnCondicao("1 = 1")
                                                     : FilterInterval(QStringLiteral("CODIGOSERVICOESCRIT"), servicos);
        auto& sql = nDMSQLDataSet();
        TnClientDataSet* q = sql.ExecutarSQL(QStringLiteral(
            "select CODIGOESCRIT, CODIGOCLIENTE, CODIGOSERVICOESCRIT, COMPETINICIALVALID, VALORSERVICOFIXO, "
            "COMPETULTIMOREAJUSTE, VALORANTERIORSERVICO, COMPETANTERIORULTIMOREAJUSTE from SERVICOFIXO where ")
            + filtro.Sql + QStringLiteral(" order by 1 desc, 2 desc, 3 desc"), filtro.Valores);
        for (q->First(); !q->Eof(); q->Next()) {
            c.Append();
            // Goes through Value(), so a null date, as in a service never adjusted, is passed on
            // without being turned into a date.
            for (int i = 0; i < 8; ++i) c.Field(i)->SetValue(q->Field(i)->Value());
            c.FieldByName(QStringLiteral("DataReajuste"))->SetAsDate(Param(QStringLiteral("DataIniReajuste")).GetAsDate());
            c.FieldByName(QStringLiteral("RazaoSocialCliente"))->SetAsString(QStringLiteral("CLIENTE %1").arg(q->Field(1)->AsInteger()));
            c.FieldByName(QStringLiteral("DescrServicoEscrit"))->SetAsString(QStringLiteral("SERVICO %1").arg(q->Field(2)->AsInteger()));
            c.Post();
        }
        sql.DestruirSQL(q);
        // Called after the rows were copied, so a change made by the hook is in the table but not
        // in the chosen rows.
        if (DepoisEscolher()) DepoisEscolher()();
    }
    // Finds the dataset whatever the case of the name. It stays owned by this object and is null
    // until Executar has run; another name gives null.
    TnClientDataSet* FindDataSet(const QString& nome) override
    {
        return nome.compare(QStringLiteral("cdsDados"), Qt::CaseInsensitive) == 0 ? m_cds.get() : nullptr;
    }
private:
    std::unique_ptr<TnClientDataSet> m_cds;
};
// Registration makes the class creatable by name, which is how the process gets it from
// ClasseDadosReajuste.
N_REGISTRAR_CLASSE(TTesteDadosReajuste);

// Start of validity given to the services and to the old history row; it is part of the history's
// primary key.
const QDate kInicio(2023, 1, 1);

// Runs the adjustment and the cancellation as whole processes and reads the result from the
// tables. Reajustar and Cancelar return the error text and leave the messages of the run in
// m_msgs.
class ReajusteServicoFixo : public TnTesteBanco {
protected:
    void TearDown() override
    {
        // The hook is static and outlives the test; left in place, it would change a fee in the
        // middle of a later test's run.
        TTesteDadosReajuste::DepoisEscolher() = nullptr;
        TnTesteBanco::TearDown();
    }
    // Adds a fixed service that starts in 2023 with a previous fee of 0. Without ultimo the date
    // of the last adjustment is null, that is, never adjusted.
    static void Servico(int escrit, int cliente, int servico, const char* valor, const QVariant& ultimo = QVariant())
    {
        InserirOutroDesktop("SERVICOFIXO", {{"CODIGOESCRIT", escrit}, {"CODIGOCLIENTE", cliente}, {"CODIGOSERVICOESCRIT", servico},
                                            {"COMPETINICIALVALID", kInicio}, {"VALORSERVICOFIXO", valor},
                                            {"VALORANTERIORSERVICO", "0"}, {"COMPETULTIMOREAJUSTE", ultimo},
                                            {"TEMPOREAJUSTE", 12}, {"ORIGEMDADO", 2}});
    }
    // Defaults to 5 percent with option 1, no rounding value and no selection of office, client or
    // service, so a plain run covers all services in the table.
    struct Opcoes {
        const char* percentual = "5";
        const char* arredondar = "1";
        const char* valorArred = "";
        QString escrit, cliente, servico;
    };
    // Runs the adjustment headless, answering "Sim" (0) or "Não" (1).
    // The error text it raised, empty when none.
    QString Reajustar(QDate data) { return Reajustar(data, Opcoes()); }
    // Creates the process by name, points it at the data class above, fills the parameters and
    // runs it. The answer has to be queued before the run, as the question is asked inside
    // ExecutarProcesso.
    QString Reajustar(QDate data, const Opcoes& o, int resposta = 0)
    {
        TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPReajusteServicoFixo")));
        auto* p = dynamic_cast<TTarvoDPReajusteServicoFixo*>(g.get());
        EXPECT_NE(p, nullptr);
        if (!p) return QStringLiteral("<sem processo>");
        p->ClasseDadosReajuste = QStringLiteral("TTesteDadosReajuste");
        p->Param(QStringLiteral("DataIniReajuste")).SetAsDate(data);
        // The range runs for a month from data, and its start becomes the adjustment date:
        // 2024-03-01 gives 2024-04-01 as the end.
        p->Param(QStringLiteral("DataFimReajuste")).SetAsDate(data.addMonths(1));
        p->Param(QStringLiteral("Percentual")).SetAsString(QString::fromLatin1(o.percentual));
        p->Param(QStringLiteral("pArredondar")).SetAsString(QString::fromLatin1(o.arredondar));
        p->Param(QStringLiteral("pValorArred")).SetAsString(QString::fromLatin1(o.valorArred));
        p->Param(QStringLiteral("CodigoEscrit")).SetAsString(o.escrit);
        p->Param(QStringLiteral("CodigoCliente")).SetAsString(o.cliente);
        p->Param(QStringLiteral("CodigoServicoEscrit")).SetAsString(o.servico);
        Dlg().Responder(resposta);
        const QString erro = MensagemDe([&] { p->ExecutarProcesso(); });
        // Kept in the fixture because the process goes away with the guard when this method
        // returns.
        m_msgs = p->MsgTree();
        // Holds for a failed run too, since MensagemDe has caught the error by now: the progress
        // display must not stay open.
        EXPECT_FALSE(p->ProgressoVisivel());
        // MensagemDe answers with this fixed text when nothing was thrown; the tests get an empty
        // string instead.
        return erro == QStringLiteral("<nada foi lançado>") ? QString() : erro;
    }
    // Runs the cancellation over a range of adjustment dates, both ends included. No answer is
    // queued, and an empty servico leaves the services unrestricted.
    QString Cancelar(QDate ini, QDate fim, const QString& servico = QString())
    {
        TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPCancelaReajusteServFixo")));
        auto* p = dynamic_cast<TnDMPowerParam*>(g.get());
        EXPECT_NE(p, nullptr);
        if (!p) return QStringLiteral("<sem processo>");
        p->Param(QStringLiteral("DataIniReajuste")).SetAsDate(ini);
        p->Param(QStringLiteral("DataFimReajuste")).SetAsDate(fim);
        p->Param(QStringLiteral("CodigoServicoEscrit")).SetAsString(servico);
        const QString erro = MensagemDe([&] { p->ExecutarProcesso(); });
        m_msgs = p->MsgTree();
        return erro == QStringLiteral("<nada foi lançado>") ? QString() : erro;
    }
    // Reads a money column of a service with six decimals. The query goes by service code alone,
    // so a test must give its services different codes, even across offices.
    static Decimal Fee(int servico, const char* coluna = "VALORSERVICOFIXO")
    {
        return Decimal::fromVariant(Valor(QStringLiteral("select %1 from SERVICOFIXO where CODIGOSERVICOESCRIT = ?")
                                              .arg(QString::fromLatin1(coluna)), {servico}), 6);
    }
    // A null date comes back as an invalid QDate. The text is cut to its first ten characters, the
    // ISO date, in case a time follows it.
    static QDate Data(int servico, const char* coluna)
    {
        const QVariant v = Valor(QStringLiteral("select %1 from SERVICOFIXO where CODIGOSERVICOESCRIT = ?")
                                     .arg(QString::fromLatin1(coluna)), {servico});
        return v.isNull() ? QDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
    }
    static int Historico(int servico) { return Contar("SERVICOFIXOREAJUSTE", "CODIGOSERVICOESCRIT = ?", {servico}); }

    TnMsgTree m_msgs;
};

} // namespace

TEST_F(ReajusteServicoFixo, NovoValorPorArredondamento)
{
    struct Caso { const char* valor; const char* percentual; const char* opcao; const char* arred; const char* novo; };
    // For options 2 and 3 arred is the multiple to round to; option 1 leaves it empty. The last
    // row makes 107.50, taken down to the multiple of 10 below it, 100.00.
    const Caso casos[] = {
        {"100.00", "5", "1", "", "105.00"},
        {"100.123456", "5", "1", "", "105.13"},      // 105.1296288: two places with option 1
        {"100.00", "3,333", "1", "", "103.33"},
        {"100.00", "3,335", "1", "", "103.34"},      // half away from zero
        {"100.123456", "5", "2", "5", "110.00"},     // up to a multiple of 5
        {"100.123456", "5", "3", "5", "105.00"},     // down to a multiple of 5
        {"100.00", "5", "2", "5", "105.00"},         // already a multiple
        {"100.00", "7,5", "3", "10", "100.00"},
    };
    int servico = 0;
    // All the services exist before the first run, and each run selects one by its code, so the
    // services are numbered from 1 in both loops.
    for (const Caso& c : casos) Servico(2, 15, ++servico, c.valor);
    servico = 0;
    for (const Caso& c : casos) {
        ++servico;
        SCOPED_TRACE(servico);
        Opcoes o;
        o.percentual = c.percentual;
        o.arredondar = c.opcao;
        o.valorArred = c.arred;
        o.servico = QString::number(servico);
        EXPECT_EQ(Reajustar(QDate(2024, 3, 1), o), QString());
        EXPECT_EQ(Fee(servico), D(c.novo));
        // The former fee is kept unrounded: 100.123456 stays so even where the new fee has two
        // decimals.
        EXPECT_EQ(Fee(servico, "VALORANTERIORSERVICO"), D(c.valor));
        EXPECT_EQ(Data(servico, "COMPETULTIMOREAJUSTE"), QDate(2024, 3, 1));
    }
}

TEST_F(ReajusteServicoFixo, HistoricoGuardaSeisCasasECancelamentoRestaura)
{
    Servico(2, 15, 1, "100.123456");
    EXPECT_EQ(Reajustar(QDate(2024, 3, 1)), QString());
    EXPECT_EQ(Fee(1), D("105.13"));
    ASSERT_EQ(Historico(1), 1);
    // The history holds the fee as it was before the run. It could not be worked out from the new
    // one: 105.13 / 1.05 gives about 100.1238.
    EXPECT_EQ(Decimal::fromVariant(Valor("select VALORSERVICOFIXO from SERVICOFIXOREAJUSTE"), 6), D("100.123456"));
    EXPECT_EQ(Valor("select SEQ from SERVICOFIXOREAJUSTE").toInt(), 1);
    // The history also keeps the former date of adjustment, null here because the service had
    // none.
    EXPECT_TRUE(Valor("select COMPETULTIMOREAJUSTE from SERVICOFIXOREAJUSTE").isNull());
    EXPECT_EQ(Valor("select DATAREAJUSTE from SERVICOFIXOREAJUSTE").toString().left(10), QStringLiteral("2024-03-01"));

    EXPECT_EQ(Cancelar(QDate(2024, 3, 1), QDate(2024, 3, 31)), QString());
    EXPECT_EQ(m_msgs.Textos(ntMsgConfirmacao), QStringList{QStringLiteral("Concluído!")});
    EXPECT_EQ(Fee(1), D("100.123456"));
    // The 0 that Servico stored comes back, so the cancellation restores the former fee along with
    // the current one.
    EXPECT_EQ(Fee(1, "VALORANTERIORSERVICO"), D("0"));
    EXPECT_FALSE(Data(1, "COMPETULTIMOREAJUSTE").isValid());  // none before: null again
    // The history row is used up by the cancellation, so the same adjustment cannot be reverted
    // twice.
    EXPECT_EQ(Historico(1), 0);
}

TEST_F(ReajusteServicoFixo, CancelamentoReverteSoOUltimoReajuste)
{
    // Starts with an earlier adjustment date, so the chain has three dates to step back through:
    // 2022-01-01, 2023-03-01 and 2024-03-01.
    Servico(2, 15, 1, "100.00", QDate(2022, 1, 1));
    ASSERT_EQ(Reajustar(QDate(2023, 3, 1)), QString());   // 105.00
    ASSERT_EQ(Reajustar(QDate(2024, 3, 1)), QString());   // 110.25
    ASSERT_EQ(Fee(1), D("110.25"));
    // A run moves the last adjustment date into this column before it writes its own.
    EXPECT_EQ(Data(1, "COMPETANTERIORULTIMOREAJUSTE"), QDate(2023, 3, 1));

    // The range covers the first adjustment only: the latest lies outside.
    EXPECT_EQ(Cancelar(QDate(2023, 1, 1), QDate(2023, 12, 31)), QString());
    EXPECT_EQ(Fee(1), D("110.25"));
    // Both history rows are still there: the older adjustment is not reverted from under the newer
    // one, although its date is in the range.
    EXPECT_EQ(Historico(1), 2);

    const QDate ini(2023, 1, 1), fim(2024, 12, 31);
    // Both adjustments are in this range, yet one run takes back just the latest: 110.25 to
    // 105.00.
    EXPECT_EQ(Cancelar(ini, fim), QString());
    EXPECT_EQ(Fee(1), D("105.00"));
    // The former values come back as well, as they stood after the first adjustment: previous fee
    // 100.00 and previous date 2022-01-01.
    EXPECT_EQ(Fee(1, "VALORANTERIORSERVICO"), D("100.00"));
    EXPECT_EQ(Data(1, "COMPETULTIMOREAJUSTE"), QDate(2023, 3, 1));
    EXPECT_EQ(Data(1, "COMPETANTERIORULTIMOREAJUSTE"), QDate(2022, 1, 1));
    EXPECT_EQ(Historico(1), 1);

    // With the 2024 adjustment gone, that of 2023 is the latest, so the same range now reverts it.
    EXPECT_EQ(Cancelar(ini, fim), QString());
    EXPECT_EQ(Fee(1), D("100.00"));
    EXPECT_EQ(Data(1, "COMPETULTIMOREAJUSTE"), QDate(2022, 1, 1));
    EXPECT_EQ(Historico(1), 0);

    // Nothing left: an empty run ends without an error, and is not told
    // that it succeeded.
    EXPECT_EQ(Cancelar(ini, fim), QString());
    // The confirmation list must be empty and not merely different: a run without changes gives
    // the notice checked next.
    EXPECT_EQ(m_msgs.Textos(ntMsgConfirmacao), QStringList{});
    EXPECT_TRUE(m_msgs.TodosTextos().contains(QStringLiteral("Nenhum registro alterado.")));
    EXPECT_EQ(Fee(1), D("100.00"));
}

TEST_F(ReajusteServicoFixo, CancelamentoPorServicoEErroDesfazTudo)
{
    Servico(2, 15, 1, "100.00");
    Servico(2, 15, 2, "200.00");
    ASSERT_EQ(Reajustar(QDate(2024, 3, 1)), QString());
    ASSERT_EQ(Fee(2), D("210.00"));

    // A range of a single day, equal to the adjustment date, still finds the adjustment.
    EXPECT_EQ(Cancelar(QDate(2024, 3, 1), QDate(2024, 3, 1), QStringLiteral("2")), QString());
    EXPECT_EQ(Fee(1), D("105.00"));
    EXPECT_EQ(Fee(2), D("200.00"));
    // Service 1 was adjusted on the same day, but it is outside the selection and keeps its
    // history.
    EXPECT_EQ(Historico(1), 1);

    // A selection that is no list of codes stops the run inside its
    // transaction: nothing changes.
    EXPECT_FALSE(Cancelar(QDate(2024, 3, 1), QDate(2024, 3, 1), QStringLiteral("1;x")).isEmpty());
    // The message tree carries a general error text besides the exception that Cancelar returns.
    EXPECT_TRUE(m_msgs.Textos(ntMsgErro).contains(QStringLiteral("Ocorreram erros no cancelamento dos reajustes.")));
    // Service 1 is a valid code in the refused selection "1;x", and it is not reverted either.
    EXPECT_EQ(Fee(1), D("105.00"));
    EXPECT_EQ(Historico(1), 1);
}

TEST_F(ReajusteServicoFixo, OutroDesktopAlteraServicoEscolhido)
{
    Servico(2, 15, 1, "100.00");
    Servico(2, 15, 2, "200.00");
    // Service 1 is written after service 2 (descending order); another
    // desktop changes its fee once the services were chosen.
    TTesteDadosReajuste::DepoisEscolher() = [] {
        // The row was chosen with a fee of 100 and the table now says 150, so the adjustment must
        // notice that the row it read is no longer the stored one.
        ExecutarOutroDesktop("update SERVICOFIXO set VALORSERVICOFIXO = 150 where CODIGOSERVICOESCRIT = 1");
    };
    EXPECT_EQ(Reajustar(QDate(2024, 3, 1)), QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente."));
    EXPECT_TRUE(m_msgs.Textos(ntMsgErro).contains(QStringLiteral("Ocorreram erros no reajuste!")));
    // The other desktop's fee stands; adjusting from the old value would have overwritten it with
    // 105.00.
    EXPECT_EQ(Fee(1), D("150.00"));
    EXPECT_EQ(Fee(2), D("200.00"));   // the service written first is undone too
    // The history row of service 2 goes back together with its fee, so no history is left for an
    // adjustment that did not happen.
    EXPECT_EQ(Contar("SERVICOFIXOREAJUSTE"), 0);
}

TEST_F(ReajusteServicoFixo, PerguntaNadaEncontradoERelatorio)
{
    // "Não": nothing written, nothing said, the services not even chosen.
    Servico(2, 15, 1, "1000.00");
    // The static map may still hold the parameters of an earlier test; emptied here, it shows
    // whether the data process ran.
    TTesteDadosReajuste::Recebidos().clear();
    EXPECT_EQ(Reajustar(QDate(2024, 3, 1), Opcoes(), 1), QString());
    EXPECT_EQ(Dlg().Perguntas.value(0), QStringLiteral("Deseja realmente efetuar o reajuste dos serviços fixos?"));
    EXPECT_EQ(m_msgs.Count(), 0);
    EXPECT_TRUE(TTesteDadosReajuste::Recebidos().isEmpty());
    EXPECT_EQ(Fee(1), D("1000.00"));

    // No service chosen: the warning only.
    Opcoes nenhum;
    // The table has service 1 alone, so this selection gives an empty dataset and the process has
    // nothing to adjust.
    nenhum.servico = QStringLiteral("9");
    EXPECT_EQ(Reajustar(QDate(2024, 3, 1), nenhum), QString());
    ASSERT_EQ(m_msgs.Count(), 1);
    EXPECT_EQ(m_msgs.Itens()[0].Tipo, ntMsgAviso);
    EXPECT_EQ(m_msgs.Itens()[0].Texto, QStringLiteral("Não foram encontrados serviços fixos para reajustar."));
    EXPECT_EQ(Contar("SERVICOFIXOREAJUSTE"), 0);

    // The parameters reach the data process.
    Opcoes o;
    o.escrit = QStringLiteral("2");
    o.cliente = QStringLiteral("15");
    o.servico = QStringLiteral("1");
    EXPECT_EQ(Reajustar(QDate(2024, 3, 1), o), QString());
    // A reference to the static map and not a copy: these checks must come before the next
    // Reajustar, which fills it again.
    const QVariantMap& r = TTesteDadosReajuste::Recebidos();
    EXPECT_EQ(r.value("CodigoEscrit").toString(), QStringLiteral("2"));
    EXPECT_EQ(r.value("CodigoCliente").toString(), QStringLiteral("15"));
    EXPECT_EQ(r.value("CodigoServicoEscrit").toString(), QStringLiteral("1"));
    // Dates arrive as day/month/year text. The end is the start plus one month, as Reajustar sets
    // it.
    EXPECT_EQ(r.value("DataIniReajuste").toString(), QStringLiteral("01/03/2024"));
    EXPECT_EQ(r.value("DataFimReajuste").toString(), QStringLiteral("01/04/2024"));
    // This flag and the next are not set by Reajustar, so "0" is what the process passes on by
    // itself.
    EXPECT_EQ(r.value("ConsiderCliebaixa").toString(), QStringLiteral("0"));
    EXPECT_EQ(r.value("ReajustarServicosIndexadosMoeda").toString(), QStringLiteral("0"));
    // Compared as a number, so the way the percentage is written as text does not matter.
    EXPECT_EQ(Decimal::fromVariant(r.value("Percentual")), D("5"));
    // One office, client and service chosen: the line has the values only.
    ASSERT_EQ(m_msgs.Count(), 1);
    EXPECT_EQ(m_msgs.Itens()[0].Tipo, ntMsgConfirmacao);
    EXPECT_EQ(m_msgs.Itens()[0].Texto, QStringLiteral("Concluído!"));
    ASSERT_EQ(m_msgs.Itens()[0].Filhos.size(), 1);
    EXPECT_EQ(m_msgs.Itens()[0].Filhos[0].Tipo, ntMsgInformacao);
    // The text starts with the comma because the office, client and service parts before it are
    // left out when a single one of each is selected.
    EXPECT_EQ(m_msgs.Itens()[0].Filhos[0].Texto, QStringLiteral(", Vlr Atual: 1.000,00, Vlr Novo: 1.050,00."));

    // Several of each: office, client and service name the line.
    Servico(3, 20, 4, "10.00");
    Opcoes todos;
    todos.escrit = QStringLiteral("2-3");
    // A year later, so that service 1, adjusted on 2024-03-01, is due again: 1.050,00 becomes
    // 1.102,50.
    EXPECT_EQ(Reajustar(QDate(2025, 3, 1), todos), QString());
    ASSERT_EQ(m_msgs.Count(), 1);
    QStringList linhas;
    for (const TnMensagem& m : m_msgs.Itens()[0].Filhos) linhas << m.Texto;
    // The lines follow the order in which the services were chosen, descending, so office 3 comes
    // before office 2.
    EXPECT_EQ(linhas, (QStringList{
        QStringLiteral("Esc.: 0003, Cli.: CLIENTE 20, Serv.: 0004 - SERVICO 4, Vlr Atual: 10,00, Vlr Novo: 10,50."),
        QStringLiteral("Esc.: 0002, Cli.: CLIENTE 15, Serv.: 0001 - SERVICO 1, Vlr Atual: 1.050,00, Vlr Novo: 1.102,50.")}));
}

TEST_F(ReajusteServicoFixo, ArredondamentoPedeValorEMenus)
{
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTarvoDPReajusteServicoFixo")));
    auto* p = dynamic_cast<TnDMPowerParam*>(g.get());
    ASSERT_NE(p, nullptr);
    TnParamItem& valor = p->Param(QStringLiteral("pValorArred"));
    EXPECT_FALSE(valor.Required);
    EXPECT_FALSE(valor.Enabled);
    // Option 1 comes last on purpose: the rounding value must be switched off again after options
    // 2 and 3 switched it on, not just start out off.
    for (const char* opcao : {"2", "3", "1"}) {
        // Written in capitals here and as pArredondar elsewhere: the parameter is found whatever
        // the case, and setting it updates the rounding value at once.
        p->Param(QStringLiteral("PARREDONDAR")).SetAsString(QString::fromLatin1(opcao));
        const bool pede = QString::fromLatin1(opcao) != u"1";
        EXPECT_EQ(valor.Required, pede) << opcao;
        EXPECT_EQ(valor.Enabled, pede) << opcao;
    }

    struct Caso { const char* classe; const char* caption; int ordem; };
    // Both processes share a menu category, and the orders 11 and 12 put the cancellation right
    // after the adjustment.
    for (const Caso& c : {Caso{"TTarvoDPReajusteServicoFixo", "Reajustar Serviços Fixos", 11},
                          Caso{"TTarvoDPCancelaReajusteServFixo", "Cancelar Reajustes de Serviços Fixos", 12}}) {
        TnDMGuard m(CriarDMNovo(QString::fromLatin1(c.classe)));
        auto* dm = dynamic_cast<TnDMPowerParam*>(m.get());
        ASSERT_NE(dm, nullptr) << c.classe;
        TnActionList lista;
        dm->GerarPrincAction(lista, {}, {nmTarvo});
        ASSERT_EQ(lista.Count(), 1) << c.classe;
        const TnAction* a = lista.Actions()[0].get();
        EXPECT_EQ(a->Name, QStringLiteral("act") + QString::fromLatin1(c.classe));
        EXPECT_EQ(a->Caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(a->Category, QStringLiteral("02 Movimentos\\02 Faturamento"));
        EXPECT_EQ(a->Index, c.ordem);
        EXPECT_TRUE(a->CriarMenu);
        // A list of its own, since the first already holds an action: another module must add
        // nothing.
        TnActionList outro;
        dm->GerarPrincAction(outro, {}, {nmQuenal});
        EXPECT_EQ(outro.Count(), 0) << c.classe;
    }
}

// The history of a database made before the fees kept six decimals: its rows
// stay, and the fees keep six decimals from then on.
TEST_F(ReajusteServicoFixo, HistoricoAntigoMantemLinhasAoGanharSeisCasas)
{
    auto& c = nDMConexao();
    // The table of the current schema is replaced by one with the same columns but money columns
    // of two decimals, as an older database has it.
    c.Executar(QStringLiteral("DROP TABLE SERVICOFIXOREAJUSTE"));
    c.Executar(QStringLiteral(
        "CREATE TABLE SERVICOFIXOREAJUSTE (CODIGOESCRIT INTEGER NOT NULL, CODIGOCLIENTE INTEGER NOT NULL, "
        "CODIGOSERVICOESCRIT SMALLINT NOT NULL, COMPETINICIALVALID DATE NOT NULL, SEQ SMALLINT NOT NULL, DATAREAJUSTE DATE, "
        "VALORSERVICOFIXO NUMERIC(18,2), COMPETULTIMOREAJUSTE DATE, VALORANTERIORSERVICO NUMERIC(18,2), "
        "COMPETANTERIORULTIMOREAJUSTE DATE, PRIMARY KEY (CODIGOESCRIT, CODIGOCLIENTE, CODIGOSERVICOESCRIT, COMPETINICIALVALID, SEQ))"));
    // The values go by column position. The three parameters are the start of validity, the
    // adjustment date and the former adjustment date; the last column stays null.
    c.Executar(QStringLiteral("insert into SERVICOFIXOREAJUSTE values (2, 15, 1, ?, 1, ?, 100.12, ?, 90.5, null)"),
               {kInicio, QDate(2024, 3, 1), QDate(2023, 3, 1)});

    // Takes the schema script from the program's own resources, so the real upgrade is tested and
    // not a copy of its text.
    QFile origem(QStringLiteral(":/schema/suite/014_reajuste_servico_fixo.sql"));
    ASSERT_TRUE(origem.open(QIODevice::ReadOnly));
    const QString pasta = PastaTemporariaTestes() + QStringLiteral("/reajuste_schema");
    // Leftovers of an earlier run are removed, so the folder holds nothing but the two files
    // written below.
    QDir(pasta).removeRecursively();
    // The script is placed under a library name used by this test alone, separate from the entries
    // the real schema has in SCHEMA_VERSAO.
    QDir().mkpath(pasta + QStringLiteral("/tst_g2_reajuste"));
    for (const auto& [nome, texto] : {std::pair<QString, QByteArray>{QStringLiteral("ORDEM"), QByteArray("0\n")},
                                      std::pair<QString, QByteArray>{QStringLiteral("014_reajuste_servico_fixo.sql"), origem.readAll()}}) {
        // The file closes at the end of each pass, which puts its contents on disk before
        // AtualizarSchema reads the folder.
        QFile f(pasta + QStringLiteral("/tst_g2_reajuste/") + nome);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    c.AtualizarSchema(pasta);
    // Removes the record of the test's library, which has no place in the schema once the test is
    // over.
    c.Executar(QStringLiteral("delete from SCHEMA_VERSAO where BIBLIOTECA = ?"), {QStringLiteral("tst_g2_reajuste")});

    EXPECT_EQ(Contar("SERVICOFIXOREAJUSTE"), 1);
    // The old amounts are read with six decimals and must be unchanged: 100.12 and 90.5 gain zeros
    // and nothing else.
    EXPECT_EQ(Decimal::fromVariant(Valor("select VALORSERVICOFIXO from SERVICOFIXOREAJUSTE"), 6), D("100.12"));
    EXPECT_EQ(Decimal::fromVariant(Valor("select VALORANTERIORSERVICO from SERVICOFIXOREAJUSTE"), 6), D("90.5"));
    EXPECT_EQ(Valor("select COMPETULTIMOREAJUSTE from SERVICOFIXOREAJUSTE").toString().left(10), QStringLiteral("2023-03-01"));

    // Shows that the columns themselves changed: with two decimals, 100.123456 would come back as
    // 100.12 and 0.000001 as 0.
    c.Executar(QStringLiteral("update SERVICOFIXOREAJUSTE set VALORSERVICOFIXO = ?, VALORANTERIORSERVICO = ?"),
               {QVariant::fromValue(D("100.123456")), QVariant::fromValue(D("0.000001"))});
    EXPECT_EQ(Decimal::fromVariant(Valor("select VALORSERVICOFIXO from SERVICOFIXOREAJUSTE"), 6), D("100.123456"));
    EXPECT_EQ(Decimal::fromVariant(Valor("select VALORANTERIORSERVICO from SERVICOFIXOREAJUSTE"), 6), D("0.000001"));
}

// A run repeated over the same window raises no fee twice: a service
// adjusted on its adjustment date or after it is left as it is and counted;
// one adjusted before that date is adjusted again.
TEST_F(ReajusteServicoFixo, RepetidoNaMesmaDataNaoReajustaDeNovo)
{
    // ultimo is the last adjustment before the run and depois the fee expected after it. All start
    // at 100.00, so 105.00 means adjusted and 100.00 left alone.
    struct Caso {
        int servico;
        QVariant ultimo;
        const char* depois;
    } const casos[] = {
        {1, QVariant(), "105.00"},                 // never adjusted
        {2, QDate(2024, 2, 29), "105.00"},         // the day before
        {3, QDate(2024, 3, 1), "100.00"},          // on the date
        {4, QDate(2024, 3, 2), "100.00"},          // after it
    };
    for (const Caso& c : casos) Servico(2, 15, c.servico, "100.00", c.ultimo);
    ASSERT_EQ(Reajustar(QDate(2024, 3, 1)), QString());
    for (const Caso& c : casos) EXPECT_EQ(Fee(c.servico), D(c.depois)) << c.servico;
    // The two counted are services 3 and 4: a last adjustment on the very date already excludes a
    // service, while one a day earlier does not.
    EXPECT_TRUE(m_msgs.TodosTextos().contains(
        QStringLiteral("2 serviço(s) fixo(s) já reajustado(s) na data do reajuste ou depois dela: não reajustado(s) de novo.")));

    // Again: every service is adjusted already; nothing written.
    ASSERT_EQ(Reajustar(QDate(2024, 3, 1)), QString());
    // The same expectations as after the first run: a second raise would have taken services 1 and
    // 2 to 110.25.
    for (const Caso& c : casos) EXPECT_EQ(Fee(c.servico), D(c.depois)) << c.servico;
    // Both rows come from the first run, for services 1 and 2; a skipped service gets no history,
    // which a cancellation would otherwise try to revert.
    EXPECT_EQ(Contar("SERVICOFIXOREAJUSTE"), 2);
    // With all the chosen services skipped, the run warns just as it does when the selection finds
    // none, and the count of four below tells the two cases apart.
    EXPECT_EQ(m_msgs.Textos(ntMsgAviso), QStringList{QStringLiteral("Não foram encontrados serviços fixos para reajustar.")});
    EXPECT_TRUE(m_msgs.TodosTextos().contains(
        QStringLiteral("4 serviço(s) fixo(s) já reajustado(s) na data do reajuste ou depois dela: não reajustado(s) de novo.")));
}

// The accounting and cash steps of the invoice run's write: the accounting
// generation of each written invoice with its messages and apportionment
// errors, and the receipts of the invoices paid at once.
#include "nTestes.h"
#include "ApoioTesteContabil.h"
#include "billing/TarvoDPGerarNotaFiscal_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include <QSqlQuery>

namespace {

using TDPNota = TTarvoDPGerarNotaFiscal;

// The helpers build one scenario in a fixed order: EscritorioContabil, then ServicoCtb and
// ClienteContrato, then FixoCtb to tie a client to a service with an amount, and last
// ProcessoNota. The tests call ExecutarProcesso themselves and read the result from the tables and
// the message tree.
class GanchosNotaTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // The clock stands five days after the issue date that ProcessoNota sets, so the expected
        // dates do not depend on the day the tests run.
        SetRelogio([] { return QDateTime(QDate(2024, 3, 20), QTime(9, 0)); });
        using namespace apoio_contabil;
        InserirPlanoEmpresa(3);
        // Table 1 is the one ServicoCtb links every service to; table 3 serves the cash account,
        // as both its debit and its credit.
        InserirTabelaCtb(1, 1, 31101, QStringLiteral("Receita [NUMNOT]."));
        InserirTabelaCtb(1, 3, 11101, QStringLiteral("Caixa [NUMNOT]."));
        InserirLinha("TABELACTBFINCAIXACONTA", {{"CODIGOESCRIT", 1}, {"CODIGOCAIXACONTA", 1}, {"CODIGOTABCTBFINDEB", 3},
                                                {"CODIGOTABCTBFINCRED", 3}});
        // These two plans are the two sides of a cash receipt: 1101 for the cash account, 3101 for
        // the services.
        InserirContaPlano(1101, QStringLiteral("Caixa"));
        InserirContaPlano(3101, QStringLiteral("Receita de honorários"));
    }
    void TearDown() override
    {
        // The guards go before the base TearDown. Left to the destructor of the fixture, they
        // would outlive it.
        m_guardas.clear();
        // The clock is not a member of the fixture, so it has to be reset by hand or the fixed
        // date would reach later tests.
        SetRelogio(nullptr);
        TnTesteBanco::TearDown();
    }
    // Office 1 of company 3 accounting on the accrual basis; `contabiliza`
    // is the switch of its financial configuration.
    static void EscritorioContabil(const QString& contabiliza, int sistemaNfse = 0, const QString& centroCusto = QStringLiteral("0"),
                                   const QVariantMap& cfg = {})
    {
        // Company 3 is the one whose plan SetUp inserted.
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório"}, {"SISTEMANFSE", sistemaNfse},
                                    {"CODIGOEMPRESA", 3}, {"CODIGOESTAB", 4}});
        // CONTABILIZA is always "1" in this row. The `contabiliza` argument goes to the financial
        // configuration below, so a test that passes "0" shows that switch alone stopping the
        // accounting.
        InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                       {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"ALIQIRRF", "1.50"},
                                       {"CODIGOIMPOSTOIRRF", 1708}, {"VARIACAOIMPOSTOIRRF", 6}, {"VALORMINIMOINSS", "0"},
                                       {"DETALHASERVICOSNF", 1}, {"CONTABILIZA", "1"}, {"CODIGOHISTCTBCLIENTE", 10},
                                       {"COMPLHISTCTBCLIENTE", "NF [NUMNOT]."}});
        // Applied as updates after the insert, so an entry of `cfg` wins over the defaults above.
        // The key becomes part of the SQL text as a column name, so it must be a valid column; the
        // value is bound.
        for (auto it = cfg.begin(); it != cfg.end(); ++it)
            ExecutarOutroDesktop(QStringLiteral("update CFGESCRITORIO set %1 = ?").arg(it.key()), {it.value()});
        apoio_contabil::InserirCfgFinanceiro(1, {{"CONTABILIZA", contabiliza}, {"UTILCENTROCUSTO", centroCusto}});
    }
    // A client with a contract withholding every tax, paid through cash account 1.
    static void ClienteContrato(int codigo, const QString& nome, int pessoa, const QVariantMap& contrato = {})
    {
        InserirLinha("CLIENTE", {{"CODIGOCLIENTE", codigo}, {"RAZAOSOCIALCLIENTE", nome},
                                 {"NOMEFANTASIACLIENTE", QStringLiteral("Fantasia %1").arg(codigo)}});
        // A `pessoa` of 0 stands for a client without a person, the case the accounting refuses.
        apoio_contabil::InserirPessoaCliente(codigo, pessoa, nome);
        QVariantMap v{{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", codigo}, {"IRRF", "1"}, {"PIS", "1"}, {"COFINS", "1"},
                      {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "0"}, {"CODIGOCAIXACONTA", 1},
                      {"DIAVCTO", 10}, {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}};
        // insert replaces the value of a key already there, so {"INSS", "0"} turns off that one
        // tax and leaves the other defaults.
        for (auto it = contrato.begin(); it != contrato.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha("SERVICOCONTRATO", v);
    }
    // A revenue service accounted through table 1, booked on plan 3101.
    static void ServicoCtb(int codigo, const QString& descr, const QVariantMap& extra = {})
    {
        // The service's own value is 0; the amounts the tests expect come from the FixoCtb rows.
        QVariantMap v{{"CODIGOSERVICOESCRIT", codigo}, {"DESCRSERVICOESCRIT", descr}, {"VALORSERVICOESCRIT", "0"},
                      {"PIS", "1"}, {"COFINS", "1"}, {"CSLL", "1"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1},
                      {"CODIGOCAIXAPLANO", 3101}};
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        InserirLinha("SERVICOESCRIT", v);
        apoio_contabil::VincularServicoCtb(1, codigo, 1);
    }
    // Amounts are passed as text, such as "100.00", and the row is valid from 01/01/2024, before
    // the base date of 15/03/2024 used by the runs.
    static void FixoCtb(int cliente, int servico, const QString& valor)
    {
        InserirLinha("SERVICOFIXO", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", cliente}, {"CODIGOSERVICOESCRIT", servico},
                                     {"COMPETINICIALVALID", QDate(2024, 1, 1)}, {"VALORSERVICOFIXO", valor}, {"TEMPOREAJUSTE", 12},
                                     {"PERIODOSERVICOFIXO", "1;2;3;4;5;6;7;8;9;10;11;12"}, {"ORIGEMDADO", 1}});
    }
    // The run of office 1 issuing on 15/03/2024, on credit unless `aVista`.
    TDPNota* ProcessoNota(bool aVista = false, const QString& numero = QStringLiteral("1"))
    {
        auto* dp = dynamic_cast<TDPNota*>(CriarDMNovo(QStringLiteral("TTarvoDPGerarNotaFiscal")));
        // EXPECT and not ASSERT, because the fatal assertions of GoogleTest need a function that
        // returns void.
        EXPECT_NE(dp, nullptr);
        // The fixture keeps the guard, so the returned pointer stays usable until TearDown and one
        // test can hold two runs.
        m_guardas.push_back(std::make_unique<TnDMGuard>(dp));
        dp->ModoTeste = true;
        auto p = [dp](const char* n, const QVariant& v) { dp->Param(QString::fromLatin1(n)).SetValue(v); };
        // Only fixed services are billed: variable values and the balance fee are off, so each
        // amount can be traced to a FixoCtb row.
        p("pGerarValorServicoFixo", "1");
        p("pGerarValoresServicoVariavel", "0");
        p("pHonorarioBalanco", "0");
        p("pDataBase", QDate(2024, 3, 15));
        p("pDataEmissao", QDate(2024, 3, 15));
        p("pCodigoEscrit", "1");
        p("pSerie", "A");
        // The first invoice takes this number and the others follow it. A second run in the same
        // test must start past the numbers already used, such as 4 after A1 to A3.
        p("pNumeroInicialNota", numero);
        p("pDesconsidDataVcto", "0");
        p("pFormaPgto", aVista ? "1" : "2");
        if (aVista) {
            p("pCodigoCaixaConta", "1");
            p("pCodigoCaixaPlano", "1101");
        }
        // Keeps only the captions of the accounting step, so an empty list means that step never
        // announced itself. A test that assigns its own callback replaces this one, and m_captions
        // then stays empty.
        dp->OnProgressoParcial = [this](const QString& caption, int, int) {
            if (caption.startsWith(QStringLiteral("Gerando integração contábil"))) m_captions << caption;
        };
        return dp;
    }
    static QList<int> NotasVinculadas()
    {
        // An invoice is linked when it has a row in SERVICONOTACTB; distinct lists it once however
        // many rows it has.
        QList<int> r;
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select distinct NUMERONS from SERVICONOTACTB order by NUMERONS"));
        while (q.next()) r << q.value(0).toInt();
        return r;
    }
    // The children of a message as "text" lines, nested ones indented.
    static QStringList Arvore(const TnMensagem& m, const QString& recuo = QString())
    {
        // The text of the message itself is left out. Each level adds two spaces, so the expected
        // lists show the nesting as well as the order.
        QStringList r;
        for (const TnMensagem& f : m.Filhos) {
            r << recuo + f.Texto;
            r << Arvore(f, recuo + QStringLiteral("  "));
        }
        return r;
    }
    static QList<const TnMensagem*> Cabecalhos(TDPNota* dp)
    {
        // Looks at the top level only and by exact text. The pointers lead into the tree of `dp`,
        // so use them before that tree changes or TearDown releases the run.
        QList<const TnMensagem*> r;
        for (const TnMensagem& m : dp->MsgTree().Itens())
            if (m.Texto == QStringLiteral("Inconsistência Integração Contábil...")) r << &m;
        return r;
    }
    QStringList m_captions;
    // unique_ptr lets the vector grow without moving a guard.
    std::vector<std::unique_ptr<TnDMGuard>> m_guardas;
};

const char* const kSemRateio = "Não existe rateio de centro de custo cadastrado para o serviço no contrato do cliente.";

} // namespace

// The invoice is still written; only the accounting is skipped, so no caption, link or posting may
// appear.
TEST_F(GanchosNotaTeste, SemAChaveDoFinanceiroNaoHaContabilizacao)
{
    EscritorioContabil(QStringLiteral("0"));
    ServicoCtb(1, QStringLiteral("Honorários"));
    ClienteContrato(10, QStringLiteral("Alfa"), 500);
    FixoCtb(10, 1, "100.00");
    TDPNota* dp = ProcessoNota();
    ASSERT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(dp->FQtdNotasInseridas, 1);
    EXPECT_TRUE(m_captions.isEmpty()) << m_captions.join(u'|').toStdString();
    EXPECT_EQ(Contar("SERVICONOTACTB"), 0);
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 0);
}

// The progress callback serves as a probe: it runs between two invoices, when the accounting
// process of the previous one can still be looked up by name. After the run that lookup must find
// nothing.
TEST_F(GanchosNotaTeste, CadaNotaContabilizadaPorUmaInstanciaNoMesDaEmissao)
{
    EscritorioContabil(QStringLiteral("1"));
    ServicoCtb(1, QStringLiteral("Honorários"));
    for (int c : {10, 20, 30}) {
        ClienteContrato(c, QStringLiteral("Cliente %1").arg(c), 500 + c);
        FixoCtb(c, 1, "100.00");
    }
    TDPNota* dp = ProcessoNota();
    // What the run shows before each invoice's accounting: the process kept
    // from the previous invoice, its parameters and the invoices linked so far.
    struct Visto { TnDataModule* instancia; QStringList params; QList<int> vinculadas; };
    QList<Visto> vistos;
    dp->OnProgressoParcial = [&vistos](const QString& caption, int, int) {
        // The longer prefix, up to "NF ", picks the captions that name an invoice, so exactly one
        // entry per invoice is expected.
        if (!caption.startsWith(QStringLiteral("Gerando integração contábil... NF "))) return;
        // Null before the first invoice, as no process exists yet; the parameters are then left
        // out and the caption stands alone.
        auto* c = dynamic_cast<TnDMPowerParam*>(PegarDM(QStringLiteral("TTarvoDPGerarContabilizacao"),
                                                        QStringLiteral("DovraLctoCtbFaturamento")));
        QStringList params{caption};
        if (c)
            for (const char* n : {"pCodigoEscrit", "pSerieNS", "pNumeroNS", "pDataInicial", "pDataFinal", "pDestino", "pGerar"})
                params << c->Param(QString::fromLatin1(n)).GetAsString();
        vistos.append(Visto{c, params, NotasVinculadas()});
    };
    ASSERT_TRUE(dp->ExecutarProcesso());
    ASSERT_EQ(dp->FQtdNotasInseridas, 3);
    ASSERT_EQ(vistos.size(), 3);
    // The process is created after the first caption and then reused: the second and third entries
    // must hold the same pointer.
    EXPECT_EQ(vistos[0].instancia, nullptr);
    EXPECT_EQ(vistos[0].params, QStringList({"Gerando integração contábil... NF A1"}));
    EXPECT_EQ(vistos[0].vinculadas, QList<int>());
    ASSERT_NE(vistos[1].instancia, nullptr);
    EXPECT_EQ(vistos[2].instancia, vistos[1].instancia);
    // The caption already names A2 while the parameters still hold number 1, those of the previous
    // invoice. The issue date 15/03/2024 widens to the whole month, 01/03 to 31/03.
    EXPECT_EQ(vistos[1].params,
              QStringList({"Gerando integração contábil... NF A2", "1", "A", "1", "01/03/2024", "31/03/2024", "3", "0"}));
    // The links trail the caption by one: A1 is fully linked before A2 is announced.
    EXPECT_EQ(vistos[1].vinculadas, QList<int>({1}));
    EXPECT_EQ(vistos[2].params,
              QStringList({"Gerando integração contábil... NF A3", "1", "A", "2", "01/03/2024", "31/03/2024", "3", "0"}));
    EXPECT_EQ(vistos[2].vinculadas, QList<int>({1, 2}));
    EXPECT_EQ(NotasVinculadas(), QList<int>({1, 2, 3}));
    // Credit 100.00 of revenue and debit 100.00 of the client: one posting each.
    EXPECT_EQ(Contar("DOVRALCTOCTB"), 3);
    EXPECT_EQ(PegarDM(QStringLiteral("TTarvoDPGerarContabilizacao"), QStringLiteral("DovraLctoCtbFaturamento")), nullptr);
    EXPECT_TRUE(Cabecalhos(dp).isEmpty());
}

// The hook throws once the accounting is done, so the test proves that links and postings are
// undone together with the invoice.
TEST_F(GanchosNotaTeste, FalhaPosteriorNaoDeixaVinculo)
{
    EscritorioContabil(QStringLiteral("1"));
    ServicoCtb(1, QStringLiteral("Honorários"));
    ClienteContrato(10, QStringLiteral("Alfa"), 510);
    FixoCtb(10, 1, "100.00");
    TDPNota* dp = ProcessoNota();
    // Starts at -1 so that a hook never called differs from one that found no link.
    int vinculadasNoGancho = -1;
    dp->GancoContabilCaixa = [&vinculadasNoGancho](TDPNota&, const std::vector<const TDPNota::TNota*>&) {
        vinculadasNoGancho = Contar("SERVICONOTACTB");
        throw EnException(QStringLiteral("falha depois da contabilização"));
    };
    EXPECT_THROW(dp->ExecutarProcesso(), EnException);
    // The link did exist when the hook ran; without this check the zeros below could also mean the
    // accounting never happened.
    EXPECT_EQ(vinculadasNoGancho, 1);
    for (const char* t : {"SERVICONOTA", "SERVICONOTACTB", "DOVRALCTOCTB", "CONTARECEBER"})
        EXPECT_EQ(Contar(QString::fromLatin1(t)), 0) << t;
    EXPECT_EQ(PegarDM(QStringLiteral("TTarvoDPGerarContabilizacao"), QStringLiteral("DovraLctoCtbFaturamento")), nullptr);
}

// Covers the grouping of the messages: one header for the whole run, under it one client line per
// invoice with errors, and under that its services.
TEST_F(GanchosNotaTeste, ErrosDeRateioEmArvoreSobUmCabecalho)
{
    // NFS-e system 5 splits client 12's services by municipal code: A1 has
    // services 7 and 9 (no cost centres), A2 service 8 (none); client 13's
    // A3 has service 7 fully apportioned.
    EscritorioContabil(QStringLiteral("1"), 5, QStringLiteral("1"));
    ServicoCtb(7, QStringLiteral("Honorários"), {{"CODIGOMUNICIPAL", "0101"}});
    ServicoCtb(9, QStringLiteral("Escrita"), {{"CODIGOMUNICIPAL", "0101"}});
    ServicoCtb(8, QStringLiteral("Consultoria"), {{"CODIGOMUNICIPAL", "0202"}});
    ClienteContrato(12, QStringLiteral("Cliente Um Ltda"), 512);
    ClienteContrato(13, QStringLiteral("Cliente Dois SA"), 513);
    FixoCtb(12, 7, "100.00");
    FixoCtb(12, 9, "50.00");
    FixoCtb(12, 8, "80.00");
    FixoCtb(13, 7, "90.00");
    // 60.00 and 40.00 make up the full 100. The rows belong to client 13 alone, so the same
    // service 7 still reports an error for client 12.
    for (auto [cc, perc] : {std::pair{1, "60.00"}, std::pair{2, "40.00"}})
        InserirLinha("SERVICOCONTRATOCUSTO", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 13}, {"CODIGOSERVICOESCRIT", 7},
                                              {"CODIGOCENTROCUSTO", cc}, {"PERCENTUALCC", perc}});
    TDPNota* dp = ProcessoNota();
    ASSERT_TRUE(dp->ExecutarProcesso());
    ASSERT_EQ(dp->FQtdNotasInseridas, 3);
    const auto cabecalhos = Cabecalhos(dp);
    // Two invoices have errors but share a single header, which is a warning and not an error.
    ASSERT_EQ(cabecalhos.size(), 1);
    EXPECT_EQ(cabecalhos[0]->Tipo, ntMsgAviso);
    const QString semRateio = QString::fromUtf8(kSemRateio);
    // Client 12 appears twice because A1 and A2 are reported apart, even though the client is the
    // same. Client 13 does not appear.
    EXPECT_EQ(Arvore(*cabecalhos[0]), QStringList({"Cliente 12 - Cliente Um Ltda",
                                                   "  Serviço 7 - Honorários. " + semRateio,
                                                   "  Serviço 9 - Escrita. " + semRateio,
                                                   "Cliente 12 - Cliente Um Ltda",
                                                   "  Serviço 8 - Consultoria. " + semRateio}));
    // Errors are no failure: every invoice is accounted.
    EXPECT_EQ(NotasVinculadas(), QList<int>({1, 2, 3}));

    // Without errors no message at all.
    ExecutarOutroDesktop(QStringLiteral("update DOVRACFGFINANCEIRO set UTILCENTROCUSTO = '0'"));
    // Starts at 4 because A1 to A3 exist; the links checked at the end therefore cover both runs,
    // 1 to 6.
    TDPNota* outro = ProcessoNota(false, QStringLiteral("4"));
    // Clears the record of fixed services already billed, so the same three invoices can be
    // generated again for the same period.
    ExecutarOutroDesktop(QStringLiteral("delete from SERVICOFIXOFATURADO"));
    ASSERT_TRUE(outro->ExecutarProcesso());
    ASSERT_EQ(outro->FQtdNotasInseridas, 3);
    EXPECT_TRUE(Cabecalhos(outro).isEmpty());
    EXPECT_EQ(NotasVinculadas(), QList<int>({1, 2, 3, 4, 5, 6}));
}

// Unlike a failure of the receipt step, an aborted accounting does not undo the invoices: the run
// succeeds, both stay and neither is linked.
TEST_F(GanchosNotaTeste, NotaIgnoradaPelaContabilizacaoApareceUmaVez)
{
    // Client 11's person is 0: its invoices abort the accounting; the
    // repeated lines are shown once under the header.
    EscritorioContabil(QStringLiteral("1"));
    ServicoCtb(1, QStringLiteral("Honorários"));
    ClienteContrato(11, QStringLiteral("Sem Pessoa"), 0);
    ClienteContrato(14, QStringLiteral("Também Sem Pessoa"), 0);
    FixoCtb(11, 1, "100.00");
    FixoCtb(14, 1, "100.00");
    TDPNota* dp = ProcessoNota();
    ASSERT_TRUE(dp->ExecutarProcesso());
    const auto cabecalhos = Cabecalhos(dp);
    ASSERT_EQ(cabecalhos.size(), 1);
    // Each of the two invoices yields a client line and the same "(1) registros" line. That makes
    // four, and three remain: the client lines differ, the second summary is dropped.
    EXPECT_EQ(Arvore(*cabecalhos[0]),
              QStringList({"Não existe Fornecedor/Cliente cadastrado para o Cliente de Código 11",
                           "Foram encontrados (1) registros com problemas. Operação abortada!",
                           "Não existe Fornecedor/Cliente cadastrado para o Cliente de Código 14"}));
    EXPECT_EQ(cabecalhos[0]->Filhos[0].Tipo, ntMsgErro);
    EXPECT_EQ(cabecalhos[0]->Filhos[1].Tipo, ntMsgAviso);
    EXPECT_EQ(Contar("SERVICONOTA"), 2);
    EXPECT_EQ(Contar("SERVICONOTACTB"), 0);
}

// Runs the same clients first on credit and then paid at once, so the receipts can only come from
// the form of payment.
TEST_F(GanchosNotaTeste, RecebimentoDasNotasAVista)
{
    // INSS of 11% for client 14 only: its gross 10.00 is all withheld.
    EscritorioContabil(QStringLiteral("0"), 0, QStringLiteral("0"),
                       {{"ALIQINSS", "11.00"}, {"CODIGOIMPOSTOINSS", 2631}, {"VARIACAOIMPOSTOINSS", 1}});
    apoio_contabil::InserirCaixaConta(1, 1101);
    ServicoCtb(1, QStringLiteral("Honorários"));
    // Type -1 subtracts: client 14 is billed 1000.00 less 990.00, the gross of 10.00. The discount
    // carries no INSS, so it must not lower the base; 11% of 10.00 would withhold only 1.10 and
    // leave a net amount.
    ServicoCtb(2, QStringLiteral("Desconto"), {{"TIPOSERVICO", -1}, {"INSS", "0"}, {"IRRF", "0"}, {"ISS", "0"}});
    ClienteContrato(12, QStringLiteral("Cliente Um Ltda"), 512, {{"INSS", "0"}});
    ClienteContrato(13, QStringLiteral("Cliente Dois SA"), 513, {{"INSS", "0"}});
    ClienteContrato(14, QStringLiteral("Zero"), 514, {{"IRRF", "0"}});
    FixoCtb(12, 1, "100.00");
    FixoCtb(13, 1, "300.00");
    FixoCtb(14, 1, "1000.00");
    FixoCtb(14, 2, "990.00");

    // On credit nothing is received.
    TDPNota* prazo = ProcessoNota(false, QStringLiteral("5"));
    ASSERT_TRUE(prazo->ExecutarProcesso());
    ASSERT_EQ(prazo->FQtdNotasInseridas, 3);
    // The receipt integration exists even on credit; what must be zero is the number of receipts
    // in it.
    ASSERT_NE(prazo->IntegracaoReceb(), nullptr);
    EXPECT_EQ(prazo->IntegracaoReceb()->Count(), 0);
    EXPECT_EQ(Contar("DOVRAACERTO"), 0);

    // Without this the fixed services would count as billed by the credit run.
    ExecutarOutroDesktop(QStringLiteral("delete from SERVICOFIXOFATURADO"));
    TDPNota* dp = ProcessoNota(true, QStringLiteral("15"));
    // The markers are filled per invoice, so the cash history of A15 reads "NF A-15 Cliente Um
    // Ltda".
    dp->Param(QStringLiteral("pObservacaoCaixa")).SetAsString(QStringLiteral("NF [SERIENS]-[NUMERONS] [RAZAOSOCIALCLIENTE]"));
    ASSERT_TRUE(dp->ExecutarProcesso());
    ASSERT_EQ(dp->FQtdNotasInseridas, 3);
    // The condition leaves out A5 to A7 of the credit run; an invoice paid at once opens no
    // receivable.
    EXPECT_EQ(Contar("CONTARECEBER", "NUMERONS >= 15"), 0);
    // A15 (client 12, 100.00), A16 (client 13, 300.00: its IRRF of 4.50 is
    // below the minimum) and A17 (client 14, net 0: not received).
    QStringList transacoes;
    // Inner joins give one row per cash movement, so an invoice without a receipt yields none. The
    // descending type puts movement 1 before -1, which keeps the order of the list fixed.
    QSqlQuery q = nDMConexao().Executar(QStringLiteral(
        "select L.SERIENS, L.NUMERONS, A.TIPOACERTO, A.FINALIDADEACERTO, A.VALORACERTO, A.DATAACERTO, C.TIPOMOVCAIXA, C.CODIGOCONTA, "
        "C.VALORCAIXA, C.HISTORICOCAIXA from DOVRAACERTOCXFINSERVICONOTA L join DOVRAACERTO A on A.CODIGOESCRIT = L.CODIGOESCRIT "
        "and A.CODIGOACERTO = L.CODIGOACERTO join DOVRAACERTOCX X on X.CODIGOESCRIT = A.CODIGOESCRIT and X.CODIGOACERTO = A.CODIGOACERTO "
        "join DOVRACAIXA C on C.CODIGOESCRIT = X.CODIGOESCRIT and C.CODIGOCAIXA = X.CODIGOCAIXA "
        "order by L.NUMERONS, C.TIPOMOVCAIXA desc"));
    // The tenth value goes in with a second call to arg, which fills the only marker left, %10.
    while (q.next())
        transacoes << QStringLiteral("%1%2 %3/%4 %5 %6 %7 %8 %9 %10")
                          .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                               Decimal::fromVariant(q.value(4), 2).toString(2), FormatarData(q.value(5).toDate()),
                               q.value(6).toString(), q.value(7).toString(), Decimal::fromVariant(q.value(8), 2).toString(2))
                          .arg(q.value(9).toString());
    // Each receipt is one settlement with two movements of equal amount: 1 on plan 1101 of the
    // cash account and -1 on plan 3101 of the service. A16 is received in full, as 1.50% of 300.00
    // is the 4.50 that is not withheld.
    EXPECT_EQ(transacoes, QStringList({"A15 7/1 100.00 15/03/2024 1 1101 100.00 NF A-15 Cliente Um Ltda",
                                       "A15 7/1 100.00 15/03/2024 -1 3101 100.00 NF A-15 Cliente Um Ltda",
                                       "A16 7/1 300.00 15/03/2024 1 1101 300.00 NF A-16 Cliente Dois SA",
                                       "A16 7/1 300.00 15/03/2024 -1 3101 300.00 NF A-16 Cliente Dois SA"}));
    // The net of zero is why A17 is missing from the list above, although the invoice itself was
    // written.
    EXPECT_EQ(Decimal::fromVariant(Valor("select VALORLIQUIDO from SERVICONOTA where NUMERONS = 17"), 2), D("0.00"));
}

// The receipt fails for want of a plan on the cash account, and the whole set goes with it:
// nothing stays written and the count of invoices returns to 0.
TEST_F(GanchosNotaTeste, CaixaSemPlanoDesfazOConjunto)
{
    EscritorioContabil(QStringLiteral("1"));
    // Plan 0 means none. ProcessoNota still passes 1101 in pCodigoCaixaPlano, and the expected
    // error shows that the parameter does not stand in for the account's own plan.
    apoio_contabil::InserirCaixaConta(1, 0);
    ServicoCtb(1, QStringLiteral("Honorários"));
    ClienteContrato(12, QStringLiteral("Cliente Um Ltda"), 512);
    FixoCtb(12, 1, "100.00");
    TDPNota* dp = ProcessoNota(true);
    EXPECT_THROW(dp->ExecutarProcesso(), EnException);
    EXPECT_EQ(dp->FQtdNotasInseridas, 0);
    const QString esperada = QStringLiteral("Nota fiscal A1: a conta caixa não tem conta do plano de despesas e receitas.");
    EXPECT_EQ(dp->MsgTree().Textos(ntMsgErro), QStringList({esperada}));
    // Accounting is switched on here, so the empty list shows that the receipts come before it and
    // that their failure stops the run first.
    EXPECT_TRUE(m_captions.isEmpty());
    // Covers the tables of each step, from the invoice and its items to receivables, receipts and
    // postings, so a partial undo would name the table left behind.
    for (const char* t : {"SERVICONOTA", "SERVICONOTAITEM", "CONTARECEBER", "DOVRAACERTO", "DOVRACAIXA",
                          "DOVRAACERTOCXFINSERVICONOTA", "SERVICONOTACTB", "DOVRALCTOCTB"})
        EXPECT_EQ(Contar(QString::fromLatin1(t)), 0) << t;
}

// The "Gerar RPS NFSe" dialog: panel and menu entry, the lot suggestion, the
// Simples Nacional items, the checks of a run in their order, what reaches
// the generation process, and what the dialog does when the process fails.
#include "nTestes.h"
#include "nfse/rps/TarvoDPGerarArqRPSBase_U.h"
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "registration/nAction.h"
#include "data/nSQLDataSet.h"

namespace gerar_rps_dialogo {

// What the stand-in generation process received.
struct Recebido {
    // criados counts calls to the factory, including those that return null, while executados
    // counts runs of the stub. Comparing the two tells a refusal before the factory from one after
    // it.
    int criados = 0;
    int executados = 0;
    QMap<QString, QString> parametros;
    // Turns true only through SetDadosSimplesNacional, so false after a run means the dialog
    // handed over no Simples Nacional data.
    bool simples = false;
    TnEscritorioSimplesNacionalDados dados;
};

// The names the stub declares and copies. They are not the panel's list: pCancelamento is here but
// not on the panel, while pEnviarLoteWebService, pReceitaBruta and pAnexoEnqSimples are on the
// panel but not here.
const char* const kAliases[] = {"pCodigoEscrit", "pSerieNF", "pNumNotaInicio", "pNumNotaFinal", "pTipo",
                                "pLote", "pIdUnicoNfse", "pPath", "pObservacao", "pCancelamento"};

// A generation process that records its parameters, writes the last lot
// and, when asked, fails after a message of its own.
class ProcessoStub : public TnDMPowerParam, public IGerarLoteRpsComDadosSimplesNacional {
public:
    // The record is held by reference so that it can still be read after the stub is gone, and it
    // must outlive the stub. The failure text is copied at construction, so a test has to set
    // m_falha before the run that creates the process.
    ProcessoStub(Recebido& r, QString falha) : m_r(r), m_falha(std::move(falha))
    {
        // Declared up front because Executar looks up each alias by name, and as String because
        // the tests compare the values as text.
        for (const char* a : kAliases) npqPowerParam.AddParam(QString::fromLatin1(a), TnTipoParam::String);
    }
    void Executar() override
    {
        ++m_r.executados;
        // Copied before pIdUnicoNfse is overwritten below, so the map holds what the dialog sent
        // and not the 812 set here.
        for (const char* a : kAliases) m_r.parametros.insert(QString::fromLatin1(a), Param(QString::fromLatin1(a)).Value().toString());
        // Moves the last lot from the fixture's 41 to 57, so a suggestion read again after the run
        // is 58 and a stale one would still be 42. It comes before the throw so that a failed run
        // also leaves a new lot behind.
        ExecutarSQLDireto(QStringLiteral("update CFGESCRITORIO set NUMEROLOTE = 57 where CODIGOESCRIT = 3"));
        Param(QStringLiteral("pIdUnicoNfse")).SetValue(QStringLiteral("812"));
        Msg(ntMsgAviso, QStringLiteral("mensagem do gerador"));
        // Thrown last, so the message above is already recorded when the failure reaches the
        // dialog.
        if (!m_falha.isEmpty()) throw EnException(m_falha);
    }
    void SetDadosSimplesNacional(const TnEscritorioSimplesNacionalDados& d) override
    {
        m_r.simples = true;
        m_r.dados = d;
    }
private:
    Recebido& m_r;
    QString m_falha;
};

// Gives the same answer for whatever office is asked. The data is filled in even when the result
// is false, so a caller that ignored the result would show values it should not.
class SimplesStub : public TnEscritorioSimplesNacionalRepository {
public:
    SimplesStub(bool incluir, TnEscritorioSimplesNacionalDados d) : m_incluir(incluir), m_d(std::move(d)) {}
    bool Carregar(int, TnEscritorioSimplesNacionalDados& dados) override
    {
        dados = m_d;
        return m_incluir;
    }
private:
    bool m_incluir;
    TnEscritorioSimplesNacionalDados m_d;
};

class GerarRpsDialogoTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // Both offices use system 40, but only office 3 gets a CFGESCRITORIO row here. Office 4
        // stays without one until a test adds it.
        for (int e : {3, 4})
            Inserir("ESCRITORIO", {{"CODIGOESCRIT", e}, {"NOMEESCRIT", QStringLiteral("Escritório %1").arg(e)}, {"SISTEMANFSE", 40}});
        Inserir("CFGESCRITORIO", {{"CODIGOESCRIT", 3}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                  {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"NUMEROLOTE", 41}});
        m_d = dynamic_cast<TTarvoDPGerarArqRPSBase*>(CriarDMNovo(QStringLiteral("TTarvoDPGerarArqRPSBase")));
        ASSERT_NE(m_d, nullptr);
        // The lambda reads the fixture's members when the dialog calls it, so a test may change
        // m_semGerador or m_falha after SetUp and before Executar. The fixture never deletes the
        // process it returns.
        m_d->CriarGerador = [this](int sistema, bool ignorar) -> TnDMPowerParam* {
            // Counted before the null case is chosen, so a system without a generator still adds
            // one.
            ++m_r.criados;
            m_sistema = sistema;
            m_ignorar = ignorar;
            return m_semGerador ? nullptr : new ProcessoStub(m_r, m_falha);
        };
        // By default the office is not included, which keeps the two extra items out of the tests
        // that are not about them.
        Simples(false, {});
    }
    void TearDown() override
    {
        // The dialog goes before the base class tears down its own part, the reverse of the order
        // in SetUp.
        DestruirDMDefinitivo(m_d);
        TnTesteBanco::TearDown();
    }
    void Simples(bool incluir, const TnEscritorioSimplesNacionalDados& d)
    {
        // The lambda holds its own copies. Changing the caller's data later has no effect until
        // Simples is called again, and each call replaces the previous factory.
        m_d->CriarRepositorioSimples = [incluir, d] { return std::make_shared<SimplesStub>(incluir, d); };
    }
    // Sets the values without calling SairParam, so the steps tied to leaving the office are not
    // requested. pIdUnicoNfse and the Simples Nacional items are left as they were.
    void Preencher(const QString& escrit, const QString& lote)
    {
        m_d->Param(QStringLiteral("pCodigoEscrit")).SetValue(escrit);
        m_d->Param(QStringLiteral("pSerieNF")).SetValue(QStringLiteral("A"));
        m_d->Param(QStringLiteral("pNumNotaInicio")).SetValue(QStringLiteral("10"));
        m_d->Param(QStringLiteral("pNumNotaFinal")).SetValue(QStringLiteral("12"));
        m_d->Param(QStringLiteral("pTipo")).SetValue(QStringLiteral("1"));
        m_d->Param(QStringLiteral("pLote")).SetValue(lote);
        m_d->Param(QStringLiteral("pPath")).SetValue(QStringLiteral("/tmp/lotes"));
        m_d->Param(QStringLiteral("pObservacao")).SetValue(QStringLiteral("obs"));
    }
    // Each message of the tree as "kind|text".
    QStringList Linhas() const
    {
        QStringList l;
        // The kind is the enum's number: a ntMsgAviso from the stub reads "1|mensagem do gerador".
        // Comparing whole lists checks kind, text, order and the absence of extra messages at
        // once.
        for (const TnMensagem& m : m_d->MsgTree().Itens()) l << QStringLiteral("%1|%2").arg(int(m.Tipo)).arg(m.Texto);
        return l;
    }

    TTarvoDPGerarArqRPSBase* m_d = nullptr;
    Recebido m_r;
    QString m_falha;
    bool m_semGerador = false;
    // This and m_ignorar start at values the generation test does not expect (40 and false), so
    // they match only if the factory was really called.
    int m_sistema = -1;
    bool m_ignorar = true;
};

} // namespace gerar_rps_dialogo

using namespace gerar_rps_dialogo;

TEST_F(GerarRpsDialogoTeste, PainelEEntradaDoMenu)
{
    EXPECT_EQ(m_d->Caption, QStringLiteral("Gerar RPS NFSe"));
    const char* const ordem[] = {"pCodigoEscrit", "pSerieNF", "pNumNotaInicio", "pNumNotaFinal", "pTipo", "pLote",
                                 "pIdUnicoNfse", "pPath", "pObservacao", "pEnviarLoteWebService", "pReceitaBruta",
                                 "pAnexoEnqSimples"};
    const auto& params = m_d->npqPowerParam.Params();
    // Fatal on purpose: the loop below indexes ordem by the panel's size and would read past its
    // end if the panel had more items.
    ASSERT_EQ(params.size(), std::size(ordem));
    for (size_t i = 0; i < params.size(); ++i) EXPECT_EQ(params[i]->Nome, QString::fromLatin1(ordem[i])) << i;
    EXPECT_FALSE(m_d->Param(QStringLiteral("pTipo")).Visible);
    EXPECT_EQ(m_d->Param(QStringLiteral("pEnviarLoteWebService")).Dicionario, QStringLiteral("DICSIMNAO"));
    EXPECT_EQ(m_d->Param(QStringLiteral("pPath")).Dicionario, QStringLiteral("DICDIRETORIO"));

    TnActionList lista;
    // The last argument lists the modules. The entry appears for nmTarvo and, further down, is
    // absent for a list that holds only the other two.
    m_d->GerarPrincAction(lista, {}, {int(nmTarvo)});
    ASSERT_EQ(lista.Count(), 1);
    const TnAction* a = lista.Actions().front().get();
    EXPECT_EQ(a->Name, QStringLiteral("actTTarvoDPGerarArqRPSBase"));
    EXPECT_EQ(a->Category, QStringLiteral("110 Arquivos"));
    EXPECT_EQ(a->Caption, QStringLiteral("Gerar RPS NFSe"));
    EXPECT_EQ(a->ImageIndex, 15);
    TnActionList outra;
    m_d->GerarPrincAction(outra, {}, {int(nmDovra), int(nmKestu)});
    EXPECT_EQ(outra.Count(), 0);
}

TEST_F(GerarRpsDialogoTeste, SugestaoDoLote)
{
    // A configuration row without NUMEROLOTE, so office 4 has settings but no last lot.
    Inserir("CFGESCRITORIO", {{"CODIGOESCRIT", 4}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                              {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}});
    const struct {
        const char* escrit;
        const char* lote;
    } casos[] = {{"3", "42"}, {"4", "1"}, {"9", ""}};
    // Office 3 has last lot 41 and gets 42, office 4 has none and gets 1, and office 9 has no row
    // at all and gets an empty lot.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escrit);
        // A leftover value, so the empty result for office 9 proves that the lot was cleared and
        // not merely left alone.
        m_d->Param(QStringLiteral("pLote")).SetValue(QStringLiteral("x"));
        m_d->Param(QStringLiteral("pCodigoEscrit")).SetValue(QString::fromLatin1(c.escrit));
        m_d->npqPowerParam.SairParam(QStringLiteral("pCodigoEscrit"));
        EXPECT_EQ(m_d->Param(QStringLiteral("pLote")).GetAsString(), QString::fromLatin1(c.lote));
    }
    // An empty office suggests nothing.
    m_d->Param(QStringLiteral("pCodigoEscrit")).SetValue(QString());
    m_d->SetarSeqLote();
    EXPECT_EQ(m_d->Param(QStringLiteral("pLote")).GetAsString(), QString());
}

TEST_F(GerarRpsDialogoTeste, ChecagensDaExecucaoEmOrdem)
{
    // A protocol for lot 30 of office 3 makes that number unavailable to that office only.
    Inserir("LOTERPSPROTOCOLO", {{"CODIGOESCRIT", 3}, {"NUMEROLOTERPS", 30}, {"PROTOCOLORECEB", "P"},
                                 {"DATAEMISSAO", QDateTime(QDate(2024, 1, 2), QTime(8, 0))}, {"STATUS", "2"}});
    Inserir("ESCRITORIO", {{"CODIGOESCRIT", 7}, {"NOMEESCRIT", QStringLiteral("Sem sistema")}, {"SISTEMANFSE", 0}});
    struct Caso {
        const char* nome;
        const char* escrit;
        const char* lote;
        bool semGerador;
        QStringList linhas;
    };
    // Office 7 also uses lot 30 but is not stopped by the lot check, since the protocol belongs to
    // office 3. The last case takes the free lot 31 and gets as far as the factory, which returns
    // null.
    const QList<Caso> casos{
        {"lote com protocolo do escritório", "3", "30", false, {QStringLiteral("0|") + SnGerarRpsLoteIndisponivel}},
        {"escritório sem sistema", "7", "30", false,
         {QStringLiteral("0|") + SnGerarRpsSemSistema, QStringLiteral("-1|") + SnGerarRpsConfigurarSistema}},
        {"código sem gerador", "3", "31", true, {QStringLiteral("0|") + SnGerarRpsSistemaNaoSuportado}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // All cases share one dialog and its messages would pile up, so each starts from an empty
        // list.
        m_d->LimparMsgLista();
        m_semGerador = c.semGerador;
        Preencher(QString::fromLatin1(c.escrit), QString::fromLatin1(c.lote));
        m_d->Executar();
        EXPECT_EQ(Linhas(), c.linhas);
        EXPECT_EQ(m_r.executados, 0);
    }
    EXPECT_EQ(m_r.criados, 1);  // only where the checks before the factory passed
    // The same lot of another office is free.
    EXPECT_TRUE(m_d->VerificarDisponibilidadeNumeroLoteRPS(4, 30));
    EXPECT_FALSE(m_d->VerificarDisponibilidadeNumeroLoteRPS(3, 30));
    // Two countries named Brasil stop everything first.
    Inserir("PAIS", {{"CODIGOPAIS", 9001}, {"NOMEPAIS", QStringLiteral("Brasil")}});
    // The names differ only in case and still count as duplicates. Lot 30 of office 3 is taken as
    // well, yet only the country message is expected, which shows that this check comes first.
    Inserir("PAIS", {{"CODIGOPAIS", 9002}, {"NOMEPAIS", QStringLiteral("BRASIL")}});
    m_d->LimparMsgLista();
    Preencher(QStringLiteral("3"), QStringLiteral("30"));
    m_d->Executar();
    EXPECT_EQ(Linhas(), QStringList{QStringLiteral("0|") + SnGerarRpsPaisDuplicado});
}

TEST_F(GerarRpsDialogoTeste, ParametrosChegamComoTextoELoteSugeridoDepois)
{
    Preencher(QStringLiteral("3"), QStringLiteral("42"));
    m_d->Executar();
    EXPECT_EQ(m_r.executados, 1);
    EXPECT_EQ(m_sistema, 40);
    EXPECT_FALSE(m_ignorar);
    // Preencher sets neither pIdUnicoNfse nor pCancelamento: the first arrives empty, and the "0"
    // of the second is supplied by the dialog.
    const QMap<QString, QString> esperado{
        {"pCodigoEscrit", "3"}, {"pSerieNF", "A"},           {"pNumNotaInicio", "10"}, {"pNumNotaFinal", "12"},
        {"pTipo", "1"},         {"pLote", "42"},             {"pIdUnicoNfse", ""},     {"pPath", "/tmp/lotes"},
        {"pObservacao", "obs"}, {"pCancelamento", "0"}};
    EXPECT_EQ(m_r.parametros, esperado);
    EXPECT_EQ(Linhas(), QStringList{QStringLiteral("1|mensagem do gerador")});
    // The stub stored 57 during the run, so the dialog must read the table again afterwards and
    // offer 57 + 1.
    EXPECT_EQ(m_d->Param(QStringLiteral("pLote")).GetAsString(), QStringLiteral("58"));
    EXPECT_FALSE(m_r.simples);
}

TEST_F(GerarRpsDialogoTeste, FalhaDoGeradorViraMensagemELoteAtualizado)
{
    m_falha = QStringLiteral("O serviço de NFS-e não respondeu.");
    Preencher(QStringLiteral("3"), QStringLiteral("42"));
    // The exception must not leave Executar. Its text becomes a message of kind 0, placed after
    // the one the generator had already given.
    EXPECT_NO_THROW(m_d->Executar());
    EXPECT_EQ(Linhas(), (QStringList{QStringLiteral("1|mensagem do gerador"), QStringLiteral("0|") + m_falha}));
    EXPECT_EQ(m_d->Param(QStringLiteral("pLote")).GetAsString(), QStringLiteral("58"));
}

TEST_F(GerarRpsDialogoTeste, SimplesNacional)
{
    TnEscritorioSimplesNacionalDados d;
    // Shown on the panel in Brazilian format with two decimals: 180000.5 becomes "180.000,50". The
    // start date is left unset, which does not prevent the suggestion but stops the run below.
    d.ReceitaBruta = Decimal::fromString(QStringLiteral("180000.5"));
    d.AnexoEnqSimples = QStringLiteral("III");
    // Suggested when the office is left: the two items shown and required.
    Simples(true, d);
    m_d->Param(QStringLiteral("pCodigoEscrit")).SetValue(QStringLiteral("3"));
    m_d->npqPowerParam.SairParam(QStringLiteral("pCodigoEscrit"));
    for (const char* p : {"pReceitaBruta", "pAnexoEnqSimples"}) {
        EXPECT_TRUE(m_d->Param(QString::fromLatin1(p)).Visible) << p;
        EXPECT_TRUE(m_d->Param(QString::fromLatin1(p)).Required) << p;
    }
    EXPECT_EQ(m_d->Param(QStringLiteral("pReceitaBruta")).GetAsString(), QStringLiteral("180.000,50"));
    EXPECT_EQ(m_d->Param(QStringLiteral("pAnexoEnqSimples")).GetAsString(), QStringLiteral("III"));
    EXPECT_EQ(Linhas(), QStringList{QStringLiteral("4|") + SnGerarRpsSimplesSugerido});
    // Without activity start date: two data problems, the generator never runs.
    m_d->LimparMsgLista();
    Preencher(QStringLiteral("3"), QStringLiteral("42"));
    m_d->Executar();
    EXPECT_EQ(Linhas(), (QStringList{QStringLiteral("1|") + SnGerarRpsSemInicioAtividade,
                                     QStringLiteral("1|") + SnGerarRpsInformarInicioAtividade}));
    EXPECT_EQ(m_r.executados, 0);
    // With it: the panel's values reach a process that takes them.
    d.DataInicioAtividade = QDate(2015, 6, 1);
    // Needed again because the earlier factory still holds the copy without a date.
    Simples(true, d);
    m_d->LimparMsgLista();
    // These differ from the repository's 180000.5 and III, so 99000 and V in the record prove that
    // the panel wins. The start date has no panel item and still comes from the repository.
    m_d->Param(QStringLiteral("pReceitaBruta")).SetValue(QStringLiteral("99.000,00"));
    m_d->Param(QStringLiteral("pAnexoEnqSimples")).SetValue(QStringLiteral("V"));
    m_d->Executar();
    EXPECT_EQ(m_r.executados, 1);
    EXPECT_TRUE(m_r.simples);
    EXPECT_EQ(m_r.dados.ReceitaBruta, Decimal::fromString(QStringLiteral("99000")));
    EXPECT_EQ(m_r.dados.AnexoEnqSimples, QStringLiteral("V"));
    EXPECT_EQ(m_r.dados.DataInicioAtividade, QDate(2015, 6, 1));
    // Not included: hidden and free, nothing suggested.
    Simples(false, d);
    m_d->npqPowerParam.SairParam(QStringLiteral("pCodigoEscrit"));
    EXPECT_FALSE(m_d->Param(QStringLiteral("pReceitaBruta")).Visible);
    EXPECT_FALSE(m_d->Param(QStringLiteral("pAnexoEnqSimples")).Required);
    // No LimparMsgLista precedes this, so the generator's message from the last run must also be
    // gone once the office is left.
    EXPECT_TRUE(Linhas().isEmpty());
}

TEST_F(GerarRpsDialogoTeste, EnvioOpcionalSegueOEscritorioDoPainel)
{
    Inserir("ESCRITORIO", {{"CODIGOESCRIT", 11}, {"NOMEESCRIT", QStringLiteral("Onze")}, {"SISTEMANFSE", 11}});
    Inserir("ESCRITORIO", {{"CODIGOESCRIT", 53}, {"NOMEESCRIT", QStringLiteral("153")}, {"SISTEMANFSE", 153}});
    const struct {
        const char* escrit;
        bool visivel;
        const char* valor;
        bool ignorar;
    } casos[] = {{"11", true, "1", false}, {"53", true, "0", true}, {"3", false, "0", false}};
    // Office 53 has system 153, shows the item with "0" and skips the sending. Office 3 also holds
    // "0", but its item is hidden and IgnorarEnvio stays false, so the value alone does not
    // decide. Running 3 after 53 also checks that the visible state is undone.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escrit);
        m_d->Param(QStringLiteral("pCodigoEscrit")).SetValue(QString::fromLatin1(c.escrit));
        m_d->npqPowerParam.SairParam(QStringLiteral("pCodigoEscrit"));
        const TnParamItem& p = m_d->Param(QStringLiteral("pEnviarLoteWebService"));
        EXPECT_EQ(p.Visible, c.visivel);
        EXPECT_EQ(p.Required, c.visivel);
        EXPECT_EQ(p.GetAsString(), QString::fromLatin1(c.valor));
        EXPECT_EQ(m_d->IgnorarEnvio(), c.ignorar);
    }
}

TEST_F(GerarRpsDialogoTeste, DadosDoSimplesNacionalDoEscritorio)
{
    Inserir("EMPRESA", {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", QStringLiteral("Empresa")}});
    Inserir("ESTAB", {{"CODIGOEMPRESA", 2}, {"CODIGOESTAB", 1}, {"NOMEESTAB", QStringLiteral("Matriz")},
                      {"DATAINICIOATIV", QDate(2015, 6, 1)}});
    // Links offices 3 and 4 to the establishment that has the start date. Office 8 is created
    // afterwards without a link, so it has no date to find.
    ExecutarSQLDireto(QStringLiteral("update ESCRITORIO set CODIGOEMPRESA = 2, CODIGOESTAB = 1 where CODIGOESCRIT in (3, 4)"));
    Inserir("ESCRITORIO", {{"CODIGOESCRIT", 8}, {"NOMEESCRIT", QStringLiteral("Oito")}});
    Inserir("ESCRITORIOSIMPLESNACIONAL",
            {{"CODIGOESCRIT", 3}, {"INCLUIRNFSE", "1"}, {"RECEITABRUTA", "180000.50"}, {"ANEXOENQSIMPLES", "III"}});
    // Office 4 has revenue and a linked start date but is marked as not included, so zero, an
    // empty annex and a null date are expected, not the stored values.
    Inserir("ESCRITORIOSIMPLESNACIONAL", {{"CODIGOESCRIT", 4}, {"INCLUIRNFSE", "0"}, {"RECEITABRUTA", "1.00"}});
    Inserir("ESCRITORIOSIMPLESNACIONAL", {{"CODIGOESCRIT", 8}, {"INCLUIRNFSE", "1"}});
    // Uses the real repository, so here the data comes from the tables inserted above and not from
    // SimplesStub.
    auto servico = TnEscritorioSimplesNacional::New(std::make_shared<TnEscritorioSimplesNacionalRepository>());
    const struct {
        int escrit;
        bool incluir;
        const char* receita;
        const char* anexo;
        QDate inicio;
    } casos[] = {{3, true, "180000.5", "III", QDate(2015, 6, 1)}, {4, false, "0", "", QDate()}, {8, true, "0", "", QDate()},
                 {9, false, "0", "", QDate()}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escrit);
        TnEscritorioSimplesNacionalDados d;
        // A leftover value that must be overwritten in every case, including those where
        // PreencherDados returns false.
        d.AnexoEnqSimples = QStringLiteral("antes");
        EXPECT_EQ(servico->PreencherDados(c.escrit, d), c.incluir);
        EXPECT_EQ(d.ReceitaBruta, Decimal::fromString(QString::fromLatin1(c.receita)));
        EXPECT_EQ(d.AnexoEnqSimples, QString::fromLatin1(c.anexo));
        EXPECT_EQ(d.DataInicioAtividade, c.inicio);
    }
}

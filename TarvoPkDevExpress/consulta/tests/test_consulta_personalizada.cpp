// The custom queries of the financial module: the configurator's menu entry
// and offered registrations, the joins of its builder, and queries saved,
// run again with their filters, and refused when they no longer fit.
#include "nTestes.h"
#include "TarvoConstrutorConsultaPersonalizada_U.h"
#include "TarvoDPConfiguradorConsultaPersonalizada_U.h"
#include "TarvoDPConsultaPersonalizada_U.h"
#include "core/Decimal.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "data/nField.h"
#include <QDateTime>

// Exercises custom queries without any form, from the registrations offered to the rows returned.
// The fixture holds one configurator: tests take registrations into it, add fields and filters by
// the index that gives back, and save, which yields the query's code. That code, carried in the
// Tag of an action, opens a separate process that loads the saved definition, exposes its filters
// as parameters and fills a dataset. The refusal tests rewrite the stored definition between
// saving and opening, so they depend on that order. Strings print as text in failures through the
// PrintTo overload, which googletest finds by argument lookup.
void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// One expected offer, compared member by member with the TnTabelaConsulta at the same position;
// colunas holds the columns the offer hides.
struct Oferta {
    QString classe, grupo, tipo, caption, tabela;
    QStringList colunas;
};

// Each test gets a new configurator on the base class's test database. Tests that need rows call
// Dados() themselves, so the others start without its offices, persons and receivables.
class ConsultaPersonalizadaTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        m_guarda = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPConfiguradorConsultaPersonalizada")));
        // The object is created by class name, so its type is checked here. A fatal failure in
        // SetUp makes googletest skip the test body, which is why the tests use m_cfg without
        // checking it again.
        m_cfg = dynamic_cast<TTarvoDPConfiguradorConsultaPersonalizada*>(m_guarda->get());
        ASSERT_NE(m_cfg, nullptr);
        // The two configuration steps are called by hand, in this order, with null in place of the
        // form.
        m_cfg->AntesConfigurar(nullptr);
        m_cfg->DepoisConfigurar(nullptr);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the configurator goes first, while what the base class set up is
        // still there. m_cfg points into this guard and must not be used afterwards.
        m_guarda.reset();
        TnTesteBanco::TearDown();
    }

    // The position of the offered registration of that class.
    int OfertaDe(const QString& classe) const
    {
        const QList<TnTabelaConsulta>& t = m_cfg->Tabelas();
        for (int i = 0; i < t.size(); ++i)
            if (t[i].Classe == classe) return i;
        // A method that returns a value cannot use the ASSERT macros, so a missing class is
        // recorded as a failure and position 0 is returned. The test goes on with the first offer
        // but is already marked as failed.
        ADD_FAILURE() << "not offered: " << classe.toStdString();
        return 0;
    }
    // Turns a class name into its offer position and takes that offer into the query. The result
    // is what IncluirCampo and IncluirFiltro expect as their first argument.
    int Incluir(const QString& classe) { return m_cfg->IncluirTabela(OfertaDe(classe)); }

    // Two offices, two persons and three receivables (one of office 2).
    static void Dados()
    {
        // Persons 1 and 2 share their codes with the offices but have longer names. A result
        // showing CENTRAL rather than ESCRITORIO CENTRAL therefore proves the name was read from
        // ESCRITORIO.
        Inserir(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 1}, {"NOME", "ESCRITORIO CENTRAL"}});
        Inserir(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 2}, {"NOME", "ESCRITORIO SUL"}});
        Inserir(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 12}, {"NOME", "ACME"}});
        Inserir(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 13}, {"NOME", "BETA"}});
        Inserir(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "CENTRAL"}});
        Inserir(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 2}, {"NOMEESCRIT", "SUL"}});
        // Values come in as text and pass through Decimal, so 99.90 is never a rounded binary
        // fraction when compared with a filter.
        const auto receber = [](int escrit, const QString& doc, int cliente, const QString& valor, QDate vcto) {
            Inserir(QStringLiteral("CONTARECEBER"),
                    {{"CODIGOESCRIT", escrit}, {"NUMERODCTOCR", doc}, {"CODIGOCLIENTE", cliente},
                     {"DATAEMISSAOCR", QDate(2024, 3, 1)}, {"DATAVCTOCR", vcto},
                     {"VALORCR", Decimal::fromString(valor).toVariant()}, {"STATUSCR", 1}, {"CODIGOUSUARIO", 1},
                     {"DATAHORALCTO", QDateTime(QDate(2024, 3, 1), QTime(9, 0))}, {"ORIGEMDADO", 2}});
        };
        // The values and dates are spread around the filters used below: 100 keeps only 150.00, 90
        // also lets 99.90 in, and a due date before 1 May 2024 leaves out document 200.
        receber(1, QStringLiteral("100"), 12, QStringLiteral("150.00"), QDate(2024, 4, 10));
        receber(1, QStringLiteral("101"), 13, QStringLiteral("80.00"), QDate(2024, 4, 20));
        receber(2, QStringLiteral("200"), 12, QStringLiteral("99.90"), QDate(2024, 5, 10));
    }

    // The rows of a dataset, each its fields' display texts joined by " | ",
    // in the order of the first column.
    static QStringList Linhas(TnClientDataSet& ds)
    {
        // Moves the dataset's own cursor and leaves it at the end.
        QStringList linhas;
        for (ds.First(); !ds.Eof(); ds.Next()) {
            QStringList l;
            for (const auto& f : ds.Fields()) l << f->DisplayText();
            linhas << l.join(QStringLiteral(" | "));
        }
        // Sorts the joined lines as text, so the expected lists do not depend on the order in
        // which the database returns rows. It follows the document numbers because they all have
        // three digits.
        linhas.sort();
        return linhas;
    }

    // The receivables with their client's name and their office's name,
    // filtered by client name (contains) and value (at least).
    int GravarConsultaRecebiveis(const QString& nome = QStringLiteral("Recebíveis por cliente"))
    {
        // The order of these three matters to a later test, which expects the person's
        // registration at index 1 of the definition. No join is given here; linking the three is
        // left to the builder.
        const int cr = Incluir(QStringLiteral("TTarvoDMContaReceber"));
        const int pessoa = Incluir(QStringLiteral("TKestuDMPessoa"));
        const int escrit = Incluir(QStringLiteral("TKestuDMEMPRESA"));
        // The order of the fields is the order of the result's columns: document, value, client,
        // office.
        m_cfg->IncluirCampo(cr, QStringLiteral("NUMERODCTOCR"));
        m_cfg->IncluirCampo(cr, QStringLiteral("VALORCR"));
        m_cfg->IncluirCampo(pessoa, QStringLiteral("NOME"));
        m_cfg->IncluirCampo(escrit, QStringLiteral("NOMEESCRIT"));
        // The order of the filters numbers the parameters: this one becomes pFiltro1 and the next
        // pFiltro2. The lower-case text has to find ACME, so the match must ignore case.
        m_cfg->IncluirFiltro(pessoa, QStringLiteral("NOME"), TnOperadorFiltro::Contem, QStringLiteral("acm"));
        // Filter values are kept as the text a user would type, here with a decimal comma.
        m_cfg->IncluirFiltro(cr, QStringLiteral("VALORCR"), TnOperadorFiltro::MaiorIgual, QStringLiteral("100,00"));
        return m_cfg->Gravar(nome);
    }

    // The query process of a saved query, as its menu entry opens it.
    TTarvoDPConsultaPersonalizada* AbrirConsulta(int codigo)
    {
        // The action is all the process receives: its class name says what to create and its Tag
        // which saved query to load.
        m_acao = std::make_unique<TnAction>();
        m_acao->ClasseNome = nClasseActionPower(13);
        m_acao->Tag = codigo;
        // Loading happens during creation, so a definition that is refused raises here, before
        // anything is run. The returned pointer belongs to m_consulta and is valid until the next
        // call replaces it.
        m_consulta = std::make_unique<TnDMGuard>(CriarDMNovo(m_acao->ClasseNome, m_acao.get()));
        return dynamic_cast<TTarvoDPConsultaPersonalizada*>(m_consulta->get());
    }

    // Gives the message of an EnException so that it can be compared as text. An exception of
    // another type passes through and fails the test. The closing text stands for success, and
    // some tests expect exactly that.
    static QString Erro(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const EnException& e) {
            return e.Message();
        }
        return QStringLiteral("(nothing raised)");
    }

    std::unique_ptr<TnDMGuard> m_guarda;
    // Not owned: points to the object held by m_guarda.
    TTarvoDPConfiguradorConsultaPersonalizada* m_cfg = nullptr;
    // Declared before m_consulta because members are destroyed in reverse order: when the fixture
    // goes, the process is released before the action it was created from.
    std::unique_ptr<TnAction> m_acao;
    std::unique_ptr<TnDMGuard> m_consulta;
};

TEST_F(ConsultaPersonalizadaTeste, MenuEntryOnlyInTheFinancialModuleWithTheSavedQueries)
{
    // The entries are listed and inspected but not triggered, so the handler has nothing to do.
    const TnHandlerAction h = [](TnAction*) {};
    TnActionList outro;
    // The last argument lists the host's modules. Two modules without nmTarvo give no entry, while
    // below nmTarvo is enough, with or without another beside it.
    m_cfg->GerarPrincAction(outro, h, {nmBrelo, nmDovra});
    EXPECT_EQ(outro.Count(), 0);

    TnActionList semConsultas;
    m_cfg->GerarPrincAction(semConsultas, h, {nmTarvo, nmDovra});
    // Must stop the test on failure, since front() on an empty list is undefined.
    ASSERT_EQ(semConsultas.Count(), 1);
    const TnAction* gerador = semConsultas.Actions().front().get();
    // The doubled backslash puts one backslash and the digits 001 in the text; a single one would
    // be read as an octal escape for one character.
    EXPECT_EQ(gerador->Category, QStringLiteral("Consultas\\001 Consultas Personalizadas"));
    EXPECT_EQ(gerador->Caption, QStringLiteral("Gerador de Consultas"));
    EXPECT_EQ(gerador->Name, QStringLiteral("actTTarvoDPConfiguradorConsultaPersonalizada"));
    EXPECT_EQ(gerador->Index, 0);
    EXPECT_TRUE(gerador->Separador);

    // A saved query is an entry of its own opening the type-13 process on it
    // (listed before the configurator's own entry); a host without the
    // financial module lists none.
    const int codigo = GravarConsultaRecebiveis();
    TnActionList comConsulta;
    m_cfg->GerarPrincAction(comConsulta, h, {nmTarvo});
    ASSERT_EQ(comConsulta.Count(), 2);
    const TnAction* salva = comConsulta.Actions().front().get();
    EXPECT_EQ(salva->Caption, QStringLiteral("Recebíveis por cliente"));
    EXPECT_EQ(salva->ClasseNome, QStringLiteral("TTarvoDPConsultaPersonalizada"));
    // The Tag links the entry to its query: it is the code Gravar returned and the value
    // AbrirConsulta sets by hand.
    EXPECT_EQ(salva->Tag, codigo);
    EXPECT_EQ(comConsulta.Actions().back()->Caption, QStringLiteral("Gerador de Consultas"));
    TnActionList outroComConsulta;
    m_cfg->GerarPrincAction(outroComConsulta, h, {nmBrelo});
    EXPECT_EQ(outroComConsulta.Count(), 0);

    // The query process has no entry of its own.
    TnDMGuard dp(CriarDMNovo(QStringLiteral("TTarvoDPConsultaPersonalizada")));
    TnActionList proprio;
    dynamic_cast<TnDMPowerParam*>(dp.get())->GerarPrincAction(proprio, h, {nmTarvo});
    EXPECT_EQ(proprio.Count(), 0);
}

TEST_F(ConsultaPersonalizadaTeste, TenRegistrationsOfferedInOrderUnderTheirGroups)
{
    const QString cr = QStringLiteral("Contas a Receber"), tcr = QStringLiteral("Conta Receber");
    // The comparison is by position, so an offer added or moved in the configurator has to be
    // added or moved here too.
    const QList<Oferta> esperadas{
        {"TnDovraDMDOVRAContaPagarCab", "Contas a Pagar", "Conta Pagar", "", "", {}},
        {"TTarvoDMContaReceber", cr, tcr, "", "", {"CODIGOPROTOCOLO", "SEQITEMPRO"}},
        {"TTarvoDMServicoNota", cr, tcr, "", "", {}},
        {"TTarvoDMServicoNotaItem", cr, tcr, "", "", {}},
        {"TTarvoDMServicoVariavel", cr, tcr, "", "", {}},
        {"TTarvoDMServicoFixo", cr, tcr, "", "", {}},
        {"TTarvoDMServicoContrato", cr, tcr, "", "", {}},
        {"TTarvoDMServicoEscrit", cr, tcr, "", "", {}},
        {"TKestuDMEMPRESA", "Cadastros", "Cadastro", "Escritório", "ESCRITORIO", {}},
        {"TKestuDMPessoa", "Cadastros", "Cadastro", "Pessoa", "PESSOAFINANCEIRO", {}},
    };
    // Configured twice (the form built again), still ten.
    m_cfg->DepoisConfigurar(nullptr);
    const QList<TnTabelaConsulta>& t = m_cfg->Tabelas();
    // Checked before the loop, which indexes both lists with the same i and would run past the
    // shorter one.
    ASSERT_EQ(t.size(), esperadas.size());
    for (int i = 0; i < t.size(); ++i) {
        SCOPED_TRACE(esperadas[i].classe.toStdString());
        EXPECT_EQ(t[i].Classe, esperadas[i].classe);
        EXPECT_EQ(t[i].Grupo, esperadas[i].grupo);
        EXPECT_EQ(t[i].Tipo, esperadas[i].tipo);
        EXPECT_TRUE(t[i].Reservado.isEmpty());
        EXPECT_EQ(t[i].Caption, esperadas[i].caption);
        EXPECT_EQ(t[i].Tabela, esperadas[i].tabela);
        EXPECT_EQ(t[i].ColunasOcultas, esperadas[i].colunas);
        // Each one is a registration of the program whose fields can be offered.
        EXPECT_FALSE(nLerOrigemConsulta(t[i]).Campos.isEmpty());
    }
    // The two checks belong together: the configurator's action type has to be the number that
    // maps to the query process, or saved entries would open another class.
    EXPECT_EQ(m_cfg->TipoAction(), 13);
    EXPECT_EQ(nClasseActionPower(13), QStringLiteral("TTarvoDPConsultaPersonalizada"));
}

TEST_F(ConsultaPersonalizadaTeste, OfferedFieldsAreTheRegistrationsColumns)
{
    // Campo gives null for a column that is not offered. The two null checks are the columns this
    // offer lists as hidden, which must be left out when the fields are read.
    const TnOrigemConsulta receber = nLerOrigemConsulta(m_cfg->Tabelas()[OfertaDe("TTarvoDMContaReceber")]);
    EXPECT_EQ(receber.Tabela, QStringLiteral("CONTARECEBER"));
    EXPECT_NE(receber.Campo(QStringLiteral("VALORCR")), nullptr);
    EXPECT_EQ(receber.Campo(QStringLiteral("CODIGOPROTOCOLO")), nullptr);
    EXPECT_EQ(receber.Campo(QStringLiteral("SEQITEMPRO")), nullptr);

    // The office, offered through the company registration, reads the
    // offices' table under its own caption.
    const TnOrigemConsulta escrit = nLerOrigemConsulta(m_cfg->Tabelas()[OfertaDe("TKestuDMEMPRESA")]);
    EXPECT_EQ(escrit.Caption, QStringLiteral("Escritório"));
    EXPECT_EQ(escrit.Tabela, QStringLiteral("ESCRITORIO"));
    // The fields follow the table named by the offer and not the class it goes through: NOMEESCRIT
    // is there and NOMEEMPRESA is not.
    EXPECT_NE(escrit.Campo(QStringLiteral("NOMEESCRIT")), nullptr);
    EXPECT_EQ(escrit.Campo(QStringLiteral("NOMEEMPRESA")), nullptr);

    const TnOrigemConsulta pessoa = nLerOrigemConsulta(m_cfg->Tabelas()[OfertaDe("TKestuDMPessoa")]);
    // Stops the test before the next line dereferences the field.
    ASSERT_NE(pessoa.Campo(QStringLiteral("NOME")), nullptr);
    EXPECT_EQ(pessoa.Campo(QStringLiteral("NOME"))->Caption, QStringLiteral("Nome"));
}

// The module's joins (value 99) of a query made of these registrations.
struct CasoJoin {
    const char* nome;
    // Taken into the query in this order. The expected joins are compared by position, so their
    // order counts as well.
    QStringList classes;
    QList<TnJoinTable> esperados;
};

TEST_F(ConsultaPersonalizadaTeste, BuilderAddsTheModulesJoinsWhenTheirFirstRegistrationIsInTheQuery)
{
    // The two column lists pair up by position: CODIGOESCRIT of the receivable equals CODIGOESCRIT
    // of the office. In the next join the names differ, CODIGOCLIENTE against CODIGOPESSOAFIN.
    const TnJoinTable empresa{"TTarvoDMContaReceber", "TKestuDMEMPRESA", {"CODIGOESCRIT"}, {"CODIGOESCRIT"}, 99};
    const TnJoinTable pessoa{"TTarvoDMContaReceber", "TKestuDMPessoa", {"CODIGOCLIENTE"}, {"CODIGOPESSOAFIN"}, 99};
    const TnJoinTable servico{"TTarvoDMServicoNotaItem", "TTarvoDMServicoEscrit", {"CODIGOSERVICOESCRIT"},
                              {"CODIGOSERVICOESCRIT"}, 99};
    // The first side alone decides. Receivables alone still bring both their joins, while company
    // and person without receivables bring none. The order is the module's own: in the case with
    // items taken before receivables, the company join still comes first.
    const QList<CasoJoin> casos{
        {"receivables with company and person", {"TTarvoDMContaReceber", "TKestuDMEMPRESA", "TKestuDMPessoa"}, {empresa, pessoa}},
        {"receivables alone", {"TTarvoDMContaReceber"}, {empresa, pessoa}},
        {"company and person without receivables", {"TKestuDMEMPRESA", "TKestuDMPessoa"}, {}},
        {"invoices without items", {"TTarvoDMServicoNota", "TTarvoDMServicoEscrit"}, {}},
        {"invoice items with office services", {"TTarvoDMServicoNotaItem", "TTarvoDMServicoEscrit"}, {servico}},
        {"items and receivables", {"TTarvoDMServicoNotaItem", "TTarvoDMContaReceber", "TKestuDMPessoa"}, {empresa, servico, pessoa}},
        {"payables", {"TnDovraDMDOVRAContaPagarCab", "TKestuDMPessoa"}, {}},
    };
    for (const CasoJoin& c : casos) {
        SCOPED_TRACE(c.nome);
        // Drops the registrations of the case before. Without it the receivables of the first case
        // would stay and give joins to the cases that expect none.
        m_cfg->NovaConsulta();
        for (const QString& classe : c.classes) Incluir(classe);
        // Joins with another value are skipped, so the count below covers the module's alone.
        QList<TnJoinTable> doModulo;
        for (const TnJoinTable& j : m_cfg->CriarConstrutor()->Joins())
            if (j.Valor == 99) doModulo << j;
        ASSERT_EQ(doModulo.size(), c.esperados.size());
        for (int i = 0; i < doModulo.size(); ++i) {
            EXPECT_EQ(doModulo[i].Primeira, c.esperados[i].Primeira);
            EXPECT_EQ(doModulo[i].Segunda, c.esperados[i].Segunda);
            EXPECT_EQ(doModulo[i].ColunasPrimeira, c.esperados[i].ColunasPrimeira);
            EXPECT_EQ(doModulo[i].ColunasSegunda, c.esperados[i].ColunasSegunda);
        }
    }
}

TEST_F(ConsultaPersonalizadaTeste, SavedQueryRunsAgainWithItsFiltersAndTheUsersValues)
{
    Dados();
    const int codigo = GravarConsultaRecebiveis();
    TTarvoDPConsultaPersonalizada* dp = AbrirConsulta(codigo);
    ASSERT_NE(dp, nullptr);
    EXPECT_EQ(dp->Caption, QStringLiteral("Recebíveis por cliente"));
    // The caption is put together from the registration, the field and the operator, and the saved
    // value becomes the parameter's starting value.
    EXPECT_EQ(dp->Param(QStringLiteral("pFiltro1")).Caption, QStringLiteral("Pessoa - Nome contém"));
    EXPECT_EQ(dp->Param(QStringLiteral("pFiltro1")).GetAsString(), QStringLiteral("acm"));
    EXPECT_EQ(dp->Param(QStringLiteral("pFiltro2")).GetAsString(), QStringLiteral("100,00"));

    ASSERT_TRUE(dp->ExecutarProcesso());
    // The same pointer is read after each later run, so the process has to refill this dataset
    // rather than create another.
    TnClientDataSet* ds = dp->FindDataSet(QStringLiteral("nClientDataSet"));
    ASSERT_NE(ds, nullptr);
    // Document 100 passes both filters. 101 fails both, being BETA with 80.00, and 200 belongs to
    // ACME but its 99.90 is below 100.
    EXPECT_EQ(Linhas(*ds), QStringList{QStringLiteral("100 | 150,00 | ACME | CENTRAL")});
    EXPECT_EQ(ds->Field(1)->Caption(), QStringLiteral("Contas a Receber - Faturamento - Valor"));
    EXPECT_EQ(ds->Field(3)->Caption(), QStringLiteral("Escritório - NOMEESCRIT"));

    // The user's values replace the saved ones; an empty one leaves its
    // filter out.
    dp->Param(QStringLiteral("pFiltro1")).SetAsString(QString());
    dp->Param(QStringLiteral("pFiltro2")).SetAsString(QStringLiteral("90"));
    ASSERT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(Linhas(*ds), (QStringList{QStringLiteral("100 | 150,00 | ACME | CENTRAL"),
                                        QStringLiteral("200 | 99,90 | ACME | SUL")}));
    dp->Param(QStringLiteral("pFiltro2")).SetAsString(QString());
    ASSERT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(ds->RecordCount(), 3);
}

TEST_F(ConsultaPersonalizadaTeste, FilterValuesAreBoundNeverWrittenIntoTheStatement)
{
    Dados();
    TTarvoDPConsultaPersonalizada* dp = AbrirConsulta(GravarConsultaRecebiveis());
    ASSERT_NE(dp, nullptr);
    // The text closes a quote and adds a condition that is always true. Written into the statement
    // it could match every row; bound as a value it is just a text that no name contains, hence
    // zero rows.
    dp->Param(QStringLiteral("pFiltro1")).SetAsString(QStringLiteral("x%' or 1=1 or NOME like '"));
    // Emptied so that the zero rows below can come from the name filter alone.
    dp->Param(QStringLiteral("pFiltro2")).SetAsString(QString());
    ASSERT_TRUE(dp->ExecutarProcesso());
    EXPECT_EQ(dp->nClientDataSet->RecordCount(), 0);
    EXPECT_FALSE(dp->nClientDataSet->CommandText.contains(QStringLiteral("1=1")));

    // A value that is not of its field's type is refused, naming the filter.
    dp->Param(QStringLiteral("pFiltro1")).SetAsString(QString());
    // The first filter is emptied before this, so the refusal can come only from this one.
    // Executar is called directly because Erro needs the exception to leave the call.
    dp->Param(QStringLiteral("pFiltro2")).SetAsString(QStringLiteral("cem"));
    EXPECT_EQ(Erro([&] { dp->Executar(); }),
              QStringLiteral("O valor \"cem\" do filtro Contas a Receber - Faturamento - Valor não é um valor válido "
                             "para o campo."));
}

// One change to a stored definition: each occurrence of de becomes para, and erro is the message
// expected when the result is opened.
struct CasoAdulterado {
    const char* nome;
    QString de, para;
    QString erro;
};

TEST_F(ConsultaPersonalizadaTeste, SavedQueryNamingWhatNoLongerExistsIsRefused)
{
    Dados();
    const int codigo = GravarConsultaRecebiveis(QStringLiteral("Recebíveis"));
    const QString original = Valor(QStringLiteral("select DEFINICAO from CONSULTAPERSONALIZADA where CODIGOCONSULTA = ?"),
                                   {codigo})
                                 .toString();
    // The fragments match the definition exactly as it is written, including key order and the
    // absence of spaces. The first includes the operator key so that it hits the filter on NOME
    // and not the shown field of the same name.
    const QList<CasoAdulterado> casos{
        {"a filtered field gone", QStringLiteral("\"coluna\":\"NOME\",\"operador\""),
         QStringLiteral("\"coluna\":\"APELIDO2\",\"operador\""),
         QStringLiteral("A consulta \"Recebíveis\" usa o campo APELIDO2 do cadastro Pessoa, que não existe mais.")},
        {"a shown field gone", QStringLiteral("{\"coluna\":\"NOMEESCRIT\""),
         QStringLiteral("{\"coluna\":\"NOMEESCRIT from ESCRITORIO; delete from CONTARECEBER --\""),
         QStringLiteral("A consulta \"Recebíveis\" usa o campo NOMEESCRIT from ESCRITORIO; delete from CONTARECEBER -- "
                        "do cadastro Escritório, que não existe mais.")},
        {"a table that is no table", QStringLiteral("\"tabela\":\"PESSOAFINANCEIRO\""),
         QStringLiteral("\"tabela\":\"PESSOAFINANCEIRO p; delete from CONTARECEBER\""),
         QStringLiteral("A consulta lê a tabela \"PESSOAFINANCEIRO p; delete from CONTARECEBER\" pelo cadastro TKestuDMPessoa, "
                        "o que o gerador de consultas não oferece.")},
    };
    for (const CasoAdulterado& c : casos) {
        SCOPED_TRACE(c.nome);
        // If the fragment were not found, the replacement would change nothing and the case would
        // open an unaltered query.
        ASSERT_TRUE(original.contains(c.de));
        // Starts from the saved text each time, so changes do not build up from case to case.
        QString alterada = original;
        alterada.replace(c.de, c.para);
        ExecutarSQLDireto(QStringLiteral("update CONSULTAPERSONALIZADA set DEFINICAO = ? where CODIGOCONSULTA = ?"),
                          {alterada, codigo});
        EXPECT_EQ(Erro([&] { AbrirConsulta(codigo); }), c.erro);
        // Two of the altered names carry a delete statement; the three receivables still being
        // there shows it was not run.
        EXPECT_EQ(Contar(QStringLiteral("CONTARECEBER")), 3);
    }

    // A definition that cannot be read keeps its menu entry (and the
    // configurator's); opening it says so.
    ExecutarSQLDireto(QStringLiteral("update CONSULTAPERSONALIZADA set DEFINICAO = ? where CODIGOCONSULTA = ?"),
                      {QStringLiteral("{\"tabelas\": ["), codigo});
    TnActionList menu;
    m_cfg->GerarPrincAction(menu, [](TnAction*) {}, {nmTarvo});
    EXPECT_EQ(menu.Count(), 2);
    EXPECT_EQ(Erro([&] { AbrirConsulta(codigo); }), QStringLiteral("A definição da consulta \"Recebíveis\" não pôde ser lida."));
}

// A definition written by another program reads only the tables the
// builder offers for its registrations, and what an offer hides stays
// hidden: opened by its menu entry or in the configurator, it is refused.
TEST_F(ConsultaPersonalizadaTeste, SavedQueryReadingWhatTheBuilderDoesNotOfferIsRefused)
{
    Dados();
    // Gives this table a row, so a query that did read it would have something to return.
    Inserir(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Nuvem"}, {"TIPOAMBIENTE", "1"},
                                        {"CERTCONTEUDO", "CONTEUDO-DO-CERTIFICADO"}});
    const int codigo = GravarConsultaRecebiveis(QStringLiteral("Recebíveis"));
    const QString original = Valor(QStringLiteral("select DEFINICAO from CONSULTAPERSONALIZADA where CODIGOCONSULTA = ?"),
                                   {codigo})
                                 .toString();
    // The first argument brings its own wording, since one case speaks of the registration's table
    // without a name. Both are replaced in a single pass, so a percent sign in the first could not
    // be taken for a placeholder.
    auto naoOferece = [](const QString& tabela, const QString& classe) {
        return QStringLiteral("A consulta lê %1 pelo cadastro %2, o que o gerador de consultas não oferece.").arg(tabela, classe);
    };
    const QString pessoa = QStringLiteral("\"tabela\":\"PESSOAFINANCEIRO\"");
    // Each case is a series of changes made to the same text, and its last entry carries the label
    // and the expected message. The final case needs two: it empties the hidden list, then shows a
    // column that was in it.
    const QList<QList<CasoAdulterado>> casos{
        {{"the certificates' table", pessoa, QStringLiteral("\"tabela\":\"CFGNFSE\""),
          naoOferece(QStringLiteral("a tabela \"CFGNFSE\""), QStringLiteral("TKestuDMPessoa"))}},
        {{"the server's roles", pessoa, QStringLiteral("\"tabela\":\"pg_authid\""),
          naoOferece(QStringLiteral("a tabela \"pg_authid\""), QStringLiteral("TKestuDMPessoa"))}},
        {{"the registration's own table, not the offered one", pessoa, QStringLiteral("\"tabela\":\"\""),
          naoOferece(QStringLiteral("a tabela do cadastro"), QStringLiteral("TKestuDMPessoa"))}},
        {{"a registration not offered", QStringLiteral("\"classe\":\"TKestuDMPessoa\""),
          QStringLiteral("\"classe\":\"TTarvoDMCFGNFSE\""), naoOferece(QStringLiteral("a tabela \"PESSOAFINANCEIRO\""),
                                                                     QStringLiteral("TTarvoDMCFGNFSE"))}},
        // a hidden column unhidden by the definition and shown
        {{"", QStringLiteral("\"ocultas\":[\"CODIGOPROTOCOLO\",\"SEQITEMPRO\"]"), QStringLiteral("\"ocultas\":[]"), QString()},
         {"a column the offer hides", QStringLiteral("{\"coluna\":\"NUMERODCTOCR\""), QStringLiteral("{\"coluna\":\"CODIGOPROTOCOLO\""),
          QStringLiteral("A consulta \"Recebíveis\" usa o campo CODIGOPROTOCOLO do cadastro %1, que não existe mais.")
              .arg(m_cfg->CaptionOferta(OfertaDe(QStringLiteral("TTarvoDMContaReceber"))))}},
    };
    for (const QList<CasoAdulterado>& trocas : casos) {
        SCOPED_TRACE(trocas.last().nome);
        QString alterada = original;
        for (const CasoAdulterado& t : trocas) {
            ASSERT_TRUE(alterada.contains(t.de)) << t.de.toStdString();
            alterada.replace(t.de, t.para);
        }
        ExecutarSQLDireto(QStringLiteral("update CONSULTAPERSONALIZADA set DEFINICAO = ? where CODIGOCONSULTA = ?"),
                          {alterada, codigo});
        EXPECT_EQ(Erro([&] { AbrirConsulta(codigo); }), trocas.last().erro);
        // Opening in the configurator has to fail before its current query is replaced. It still
        // holds the one built by GravarConsultaRecebiveis: three registrations, the second reading
        // PESSOAFINANCEIRO.
        if (trocas.size() == 1) {
            // the configurator keeps the query it had
            EXPECT_EQ(Erro([&] { m_cfg->Abrir(codigo); }), trocas.last().erro);
            EXPECT_EQ(m_cfg->Def().Tabelas.size(), 3);
            EXPECT_EQ(m_cfg->Def().Tabelas.at(1).Tabela, QStringLiteral("PESSOAFINANCEIRO"));
        }
    }
    // The definition as saved opens.
    ExecutarSQLDireto(QStringLiteral("update CONSULTAPERSONALIZADA set DEFINICAO = ? where CODIGOCONSULTA = ?"), {original, codigo});
    EXPECT_EQ(Erro([&] { m_cfg->Abrir(codigo); }), QStringLiteral("(nothing raised)"));
    EXPECT_EQ(Erro([&] { AbrirConsulta(codigo); }), QStringLiteral("(nothing raised)"));
}

TEST_F(ConsultaPersonalizadaTeste, RegistrationJoiningNoneOfTheOthersIsRefusedAndNotSaved)
{
    // Of the module's joins, the one to persons starts at the receivables and the one to office
    // services at the invoice items. Neither is taken here, so nothing links these two.
    const int servico = Incluir(QStringLiteral("TTarvoDMServicoEscrit"));
    const int pessoa = Incluir(QStringLiteral("TKestuDMPessoa"));
    m_cfg->IncluirCampo(servico, QStringLiteral("DESCRSERVICOESCRIT"));
    m_cfg->IncluirCampo(pessoa, QStringLiteral("NOME"));
    EXPECT_EQ(Erro([&] { m_cfg->Gravar(QStringLiteral("Sem ligação")); }),
              QStringLiteral("O cadastro Pessoa não tem ligação com os demais cadastros da consulta."));
    EXPECT_EQ(Contar(QStringLiteral("CONSULTAPERSONALIZADA")), 0);

    // The configurator's preview runs the query being configured.
    Dados();
    // Drops the refused query, whose unlinked registrations would otherwise still be part of the
    // preview.
    m_cfg->NovaConsulta();
    const int cr = Incluir(QStringLiteral("TTarvoDMContaReceber"));
    m_cfg->IncluirCampo(cr, QStringLiteral("NUMERODCTOCR"));
    // The date is typed day first, meaning 1 May 2024. Due dates of 10 and 20 April come before it
    // and 10 May does not, so documents 100 and 101 remain.
    m_cfg->IncluirFiltro(cr, QStringLiteral("DATAVCTOCR"), TnOperadorFiltro::Menor, QStringLiteral("01/05/2024"));
    m_cfg->Executar();
    EXPECT_EQ(Linhas(*m_cfg->nClientDataSet), (QStringList{QStringLiteral("100"), QStringLiteral("101")}));
}

} // namespace

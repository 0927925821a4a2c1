// The financial data audit: which checks a selection runs, the grid of group
// headings and findings with their sentences, and opening a finding.
#include "nTestes.h"
#include "ApoioTesteFaturamento.h"
#include "dados_plano_contas.h"
#include "utilities/TarvoDPAuditoriaDados_U.h"
#include "core/nRegistro.h"
#include "registration/nDMClientDataSet.h"
#include "registration/nIntegracaoContabil.h"
#include <memory>

namespace {

using apoio_faturamento::InserirNota;

// Seeds a small database, runs the financial audit over it and checks which findings it lists and
// what opening one of them does. Each test inserts its rows first, then Rodar fills the parameters
// and executes, and Grade copies the result dataset into comparable rows. To open a finding,
// IrPara must leave the dataset cursor on its row, because AbrirAuditoriaSelecionada takes no
// argument and works on the current one. The three callbacks installed by the fixture show nothing
// and append a line to m_eventos instead, so tests can compare what was opened and in which order.
struct LinhaGrade {
    QString cadastro;
    QString auditoria;
    bool operator==(const LinhaGrade& o) const { return cadastro == o.cadastro && auditoria == o.auditoria; }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LinhaGrade; without it a failed comparison would print the rows as raw bytes.
void PrintTo(const LinhaGrade& l, std::ostream* os) { *os << l.cadastro.toStdString() << " | " << l.auditoria.toStdString(); }

// Has to stay above kCliente12 and kRateio42: constants of one file are initialised in the order
// they are defined, and both are built from this one.
const QString kQ = QStringLiteral("\"");

class AuditoriaDadosTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // The guard owns the module; m_dp is a plain pointer into it and is valid only as long as
        // m_guarda holds it.
        m_guarda = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDPAuditoriaDados")));
        m_dp = dynamic_cast<TTarvoDPAuditoriaDados*>(m_guarda->get());
        ASSERT_NE(m_dp, nullptr);
        // Records the class and the key of the record the module stands on when it is handed over.
        // ChavePrimaria is a semicolon list, so an invoice key with the values 1, A and 345
        // becomes "form TTarvoDMServicoNota 1/A/345"; a module left on a wrong record shows up in
        // the text.
        m_dp->MostrarCadastro = [this](TnDataModule& dm) {
            auto* reg = dynamic_cast<TnDMClientDataSet*>(&dm);
            QStringList chave;
            for (const QString& c : reg->ChavePrimaria().split(QLatin1Char(';'), Qt::SkipEmptyParts))
                chave << reg->Campo(c.trimmed())->AsString();
            m_eventos << QStringLiteral("form ") + dm.ClassName() + QStringLiteral(" ") + chave.join(QLatin1Char('/'));
        };
        m_dp->MostrarIntegracao = [this](IDMComIntegracaoContabil& i) {
            auto* reg = dynamic_cast<TnDMClientDataSet*>(&i);
            m_eventos << QStringLiteral("lancamentos ") + reg->Campo(QStringLiteral("NUMERONS"))->AsString();
        };
        m_dp->AbrirTransacao = [this](int escrit, const QString& acerto) {
            m_eventos << QStringLiteral("transacao %1 %2").arg(escrit).arg(acerto);
        };
    }

    // Takes the group numbers as a semicolon list, such as 1;9. The default period is the whole of
    // March 2024, which covers the dates DadosPessoasERateio and Caixa use, and the office is
    // fixed at 1, the one the helpers insert under.
    void Rodar(const QString& grupos, QDate ini = QDate(2024, 3, 1), QDate fim = QDate(2024, 3, 31))
    {
        m_dp->Param(QStringLiteral("pAuditoria")).SetAsString(grupos);
        m_dp->Param(QStringLiteral("pDataIni")).SetAsDate(ini);
        m_dp->Param(QStringLiteral("pDataFim")).SetAsDate(fim);
        m_dp->Param(QStringLiteral("pCodigoEscrit")).SetAsInteger(1);
        m_dp->Executar();
    }

    // Heading rows as {title, ""}; finding rows as {registration, sentence}.
    QList<LinhaGrade> Grade() const
    {
        QList<LinhaGrade> linhas;
        TnClientDataSet* ds = m_dp->nClientDataSet;
        // Walks the module's own dataset, so the cursor ends past the last row; a test that opens
        // a finding after this has to call IrPara again.
        for (ds->First(); !ds->Eof(); ds->Next()) {
            const bool cab = ds->FieldByName(QStringLiteral("Cabecalho"))->AsInteger() == 1;
            linhas.append({ds->FieldByName(QStringLiteral("Cadastro"))->AsString(),
                           cab ? QString() : ds->FieldByName(QStringLiteral("Auditoria"))->AsString()});
        }
        return linhas;
    }

    // The grid row whose sentence contains `trecho`.
    bool IrPara(const QString& trecho)
    {
        // On success the cursor stays on the first match, which is what AbrirAuditoriaSelecionada
        // then opens; on failure it is left at the end, so callers assert the result before going
        // on.
        TnClientDataSet* ds = m_dp->nClientDataSet;
        for (ds->First(); !ds->Eof(); ds->Next())
            if (ds->FieldByName(QStringLiteral("Auditoria"))->AsString().contains(trecho)) return true;
        return false;
    }

    static void Cliente(int codigo, const QString& nome, int pessoa)
    {
        InserirLinha(QStringLiteral("CLIENTE"), {{"CODIGOCLIENTE", codigo}, {"RAZAOSOCIALCLIENTE", nome}});
        InserirLinha(QStringLiteral("PESSOAFINANCEIRO"),
                     {{"CODIGOPESSOAFIN", codigo}, {"NOME", nome}, {"CODIGOPESSOA", pessoa == 0 ? QVariant() : QVariant(pessoa)}});
    }

    static void ContaResultado(int codigo, const QString& classif, const QString& descr)
    {
        InserirLinha(QStringLiteral("DOVRACONTA"), {{"CODIGOCONTA", codigo}, {"CLASSIFCONTA", classif}, {"TIPOCONTA", 2},
                                                    {"DESCRCONTA", descr}, {"NATURSALDO", 1}});
    }

    // A cash entry of transaction `acerto` on `conta`, with its cost-centre
    // amounts.
    static void Caixa(int caixa, int acerto, int conta, const char* valor, QList<const char*> custos, QDate data = QDate(2024, 3, 15))
    {
        // One movement takes three tables: the entry itself, its link to transaction acerto, and
        // one row per cost centre. The full amount goes into the first two, and the split is not
        // checked against it, so a test can store 80.00 of 100.00.
        InserirLinha(QStringLiteral("DOVRACAIXA"),
                     {{"CODIGOESCRIT", 1}, {"CODIGOCAIXA", caixa}, {"DATACAIXA", data}, {"TIPOMOVCAIXA", 1},
                      {"CODIGOCONTA", conta}, {"ORIGEMLCTOCAIXA", 1}, {"CODIGOHISTCTB", 1}, {"VALORCAIXA", valor},
                      {"CODIGOUSUARIO", 5}, {"DATAHORALCTO", QDateTime(data, QTime(8, 0))}});
        InserirLinha(QStringLiteral("DOVRAACERTOCX"),
                     {{"CODIGOESCRIT", 1}, {"CODIGOACERTO", acerto}, {"CODIGOCAIXA", caixa}, {"CODIGOCONTA", conta},
                      {"TIPOMOVCAIXA", 1}, {"VALORCAIXA", valor}, {"ORIGEMCAIXA", 1}});
        // Centres are numbered from 1 in list order: "50.00", "30.00" gives centre 1 50.00 and
        // centre 2 30.00, and an empty list writes no split.
        int centro = 1;
        for (const char* c : custos)
            InserirLinha(QStringLiteral("DOVRACAIXACUSTO"), {{"CODIGOESCRIT", 1}, {"CODIGOCAIXA", caixa},
                                                             {"CODIGOCENTROCUSTO", centro++}, {"VALORCUSTO", c},
                                                             {"NATURLCTOCUSTO", 1}});
    }

    // Accounting postings of an invoice: one debit and one credit.
    static void LancamentosNota(const QString& serie, int numero, int chave, const char* debito, const char* credito)
    {
        // Uses two posting keys, chave and chave + 1, each tied to the invoice, so calls must keep
        // their keys at least 2 apart; the tests use 100, 200 and 300. The debit sits on one
        // posting and the credit on the other, so the invoice balances only when the two amounts
        // are equal.
        InserirLinha(QStringLiteral("SERVICONOTACTB"),
                     {{"CODIGOESCRIT", 1}, {"SERIENS", serie}, {"NUMERONS", numero}, {"DOVRACHAVELCTOCTB", chave}});
        InserirLinha(QStringLiteral("DOVRALCTOCTB"), {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", chave}, {"DATALCTOCTB", QDate(2024, 3, 5)},
                                                      {"CONTACTBDEB", 112}, {"VALORLCTOCTB", debito}});
        InserirLinha(QStringLiteral("DOVRALCTOCTB"), {{"CODIGOESCRIT", 1}, {"DOVRACHAVELCTOCTB", chave + 1},
                                                      {"DATALCTOCTB", QDate(2024, 3, 5)}, {"CONTACTBCRED", 311}, {"VALORLCTOCTB", credito}});
        InserirLinha(QStringLiteral("SERVICONOTACTB"),
                     {{"CODIGOESCRIT", 1}, {"SERIENS", serie}, {"NUMERONS", numero}, {"DOVRACHAVELCTOCTB", chave + 1}});
    }

    // People: client 12 without a default address invoiced twice; client 13
    // with one. Result accounts: 15 with 100 % configured and a split of
    // 80.00 of 100.00 in transaction 42 (and 100.00 of 100.00 in 43); 16
    // moved without any apportionment.
    void DadosPessoasERateio()
    {
        Cliente(12, QStringLiteral("ACME"), 99);
        Cliente(13, QStringLiteral("BETA"), 98);
        InserirLinha(QStringLiteral("PESSOAENDERECO"), {{"CODIGOPESSOAFIN", 13}, {"CODIGOENDERECO", 1}, {"PADRAO", "1"}});
        // Client 12 does have an address, only not flagged as default, so the finding depends on
        // PADRAO and not on a missing row.
        InserirLinha(QStringLiteral("PESSOAENDERECO"), {{"CODIGOPESSOAFIN", 12}, {"CODIGOENDERECO", 1}, {"PADRAO", "0"}});
        InserirNota(1, QStringLiteral("A"), 7, {{"CODIGOCLIENTE", 12}, {"DATAEMISSAONS", QDate(2024, 3, 5)}});
        // A-10 is the invoice the finding names when both are in the period. Compared as text, 7
        // would come after 10 and A-7 would win.
        InserirNota(1, QStringLiteral("A"), 10, {{"CODIGOCLIENTE", 12}, {"DATAEMISSAONS", QDate(2024, 3, 10)}});
        InserirNota(1, QStringLiteral("A"), 8, {{"CODIGOCLIENTE", 13}, {"DATAEMISSAONS", QDate(2024, 3, 10)}});
        ConfigurarGrupos({1, 2});
        ContaResultado(15, QStringLiteral("3.01.001"), QStringLiteral("Despesas"));
        ContaResultado(16, QStringLiteral("3.01.002"), QStringLiteral("Outras"));
        InserirLinha(QStringLiteral("DOVRACONTACUSTO"), {{"CODIGOCONTA", 15}, {"CODIGOCENTROCUSTO", 1}, {"PERCENTUALCC", "60.00"}});
        InserirLinha(QStringLiteral("DOVRACONTACUSTO"), {{"CODIGOCONTA", 15}, {"CODIGOCENTROCUSTO", 2}, {"PERCENTUALCC", "40.00"}});
        // 50.00 and 30.00 are 50 % and 30 % of the entry against the configured 60 % and 40 %, so
        // transaction 42 is reported; the next one splits 60.00 and 40.00 and matches.
        Caixa(500, 42, 15, "100.00", {"50.00", "30.00"});
        Caixa(501, 43, 15, "100.00", {"60.00", "40.00"});
        Caixa(502, 44, 16, "70.00", {});
    }

    std::unique_ptr<TnDMGuard> m_guarda;
    TTarvoDPAuditoriaDados* m_dp = nullptr;
    QStringList m_eventos;
};

const QString kCliente12 = QStringLiteral("Cliente 12 (ACME), associado à nota fiscal ") + kQ + QStringLiteral("A-10") + kQ
                           + QStringLiteral(", não possui endereço padrão");
const QString kRateio42 = QStringLiteral("O percentual rateado para os centros de custos na conta 15 (Despesas) da transação ")
                          + kQ + QStringLiteral("42") + kQ + QStringLiteral(" difere do configurado no cadastro Plano de Contas");

TEST_F(AuditoriaDadosTeste, PessoasERateioSoRodamSeusTiposComCabecalhoPorGrupo)
{
    DadosPessoasERateio();
    Rodar(QStringLiteral("1;9"));
    EXPECT_EQ(Grade(), (QList<LinhaGrade>{
                           {QStringLiteral("Cadastros - Pessoas"), QString()},
                           {QStringLiteral("Pessoa Financeiro"), kCliente12},
                           {QStringLiteral("Rateio Centros de Custo - Área de trabalho (Transações)"), QString()},
                           {QStringLiteral("Transação"), kRateio42},
                       }));
    // With the result accounts checked too: account 16, moved without any
    // apportionment, by its classification; account 15 adds up to 100 %.
    Rodar(QStringLiteral("0;1;2;3;4;9"));
    EXPECT_EQ(Grade(), (QList<LinhaGrade>{
                           {QStringLiteral("Cadastros - Pessoas"), QString()},
                           {QStringLiteral("Pessoa Financeiro"), kCliente12},
                           {QStringLiteral("Cadastros - Contas Resultado"), QString()},
                           {QStringLiteral("Contas Resultado"),
                            QStringLiteral("Conta 16 (3.01.002) não possui rateio configurado ou o somatório do percentual difere de 100%")},
                           {QStringLiteral("Rateio Centros de Custo - Área de trabalho (Transações)"), QString()},
                           {QStringLiteral("Transação"), kRateio42},
                       }));
}

TEST_F(AuditoriaDadosTeste, PeriodoIncluiAsDuasPontasEDataInicialMaiorRecusada)
{
    DadosPessoasERateio();
    // The two single-day periods prove that both ends count: 5 to 5 March still finds A-7, and 10
    // to 10 March finds A-10. Invoice A-8, also of 10 March, belongs to client 13 and raises
    // nothing.
    const struct { QDate ini, fim; QString doc; } casos[] = {
        {QDate(2024, 3, 5), QDate(2024, 3, 5), QStringLiteral("A-7")},
        {QDate(2024, 3, 10), QDate(2024, 3, 10), QStringLiteral("A-10")},
        {QDate(2024, 3, 5), QDate(2024, 3, 10), QStringLiteral("A-10")},
    };
    for (const auto& c : casos) {
        Rodar(QStringLiteral("1"), c.ini, c.fim);
        // Asserted before indexing, since reading element 0 of an empty list could crash the run
        // instead of failing this case.
        ASSERT_EQ(m_dp->Grupos().size(), 1u);
        ASSERT_EQ(m_dp->Grupos()[0].Auditorias.size(), 1u);
        EXPECT_EQ(m_dp->Grupos()[0].Auditorias[0].Doc, c.doc) << c.ini.toString(Qt::ISODate).toStdString();
    }
    EXPECT_EQ(MensagemDe([&] { Rodar(QStringLiteral("1"), QDate(2024, 3, 11), QDate(2024, 3, 10)); }),
              TTarvoDPAuditoriaDados::MsgDataInvertida());
}

TEST_F(AuditoriaDadosTeste, NotaAVistaSoComAreaDeTrabalhoEAPrazoSoComContasAReceber)
{
    Cliente(12, QStringLiteral("ACME"), 99);
    // VISTAPRAZO decides the group that looks at the invoice: with 1 it is found by group 8, with
    // 2 by group 6.
    InserirNota(1, QStringLiteral("A"), 20, {{"CODIGOCLIENTE", 12}, {"VISTAPRAZO", 1}});
    InserirNota(1, QStringLiteral("A"), 21, {{"CODIGOCLIENTE", 12}, {"VISTAPRAZO", 2}});
    InserirNota(1, QStringLiteral("A"), 22, {{"CODIGOCLIENTE", 12}, {"VISTAPRAZO", 2}});
    LancamentosNota(QStringLiteral("A"), 20, 100, "100.00", "90.00");
    // A difference of 0.01 is enough to be reported, so the check allows no rounding margin.
    LancamentosNota(QStringLiteral("A"), 21, 200, "100.00", "99.99");
    LancamentosNota(QStringLiteral("A"), 22, 300, "100.00", "100.00"); // balanced
    auto nota = [](const char* doc) {
        return LinhaGrade{QStringLiteral("Nota Fiscal"), QStringLiteral("Nota fiscal ") + QString::fromLatin1(doc)
                                                             + QStringLiteral(" com diferença de débitos e créditos nos lançamentos contábeis")};
    };
    const LinhaGrade receber{QStringLiteral("Movimentos - Contas a Receber"), QString()};
    // Groups 6 and 8 write under the same heading, so selecting both gives one heading with two
    // findings. Group 7 finds nothing here and leaves no heading either.
    const struct { const char* grupos; QList<LinhaGrade> grade; } casos[] = {
        {"8", {receber, nota("A-20")}},
        {"6", {receber, nota("A-21")}},
        {"6;8", {receber, nota("A-20"), nota("A-21")}},
        {"7", {}},
    };
    for (const auto& c : casos) {
        Rodar(QString::fromLatin1(c.grupos));
        EXPECT_EQ(Grade(), c.grade) << c.grupos;
    }
}

TEST_F(AuditoriaDadosTeste, AbrirNotaMostraLancamentosAntesDoCadastroNaChaveDaNota)
{
    Cliente(12, QStringLiteral("ACME"), 99);
    // Invoice 5 has no postings and no finding; it gives the module a second record to land on if
    // the key of the finding were not applied.
    InserirNota(1, QStringLiteral("A"), 5, {{"CODIGOCLIENTE", 12}, {"VISTAPRAZO", 2}});
    InserirNota(1, QStringLiteral("A"), 345, {{"CODIGOCLIENTE", 12}, {"VISTAPRAZO", 2}});
    LancamentosNota(QStringLiteral("A"), 345, 100, "100.00", "90.00");
    Rodar(QStringLiteral("6"));
    ASSERT_EQ(m_dp->Grupos().size(), 1u);
    EXPECT_EQ(m_dp->Grupos()[0].Auditorias[0].Chave, QStringLiteral("345|A"));

    // A heading row opens nothing.
    m_dp->nClientDataSet->First();
    m_dp->AbrirAuditoriaSelecionada();
    EXPECT_TRUE(m_eventos.isEmpty());

    ASSERT_TRUE(IrPara(QStringLiteral("A-345")));
    m_dp->AbrirAuditoriaSelecionada();
    // The postings callback comes first and the form second; the list keeps the order of the
    // calls, so swapping them would fail here.
    EXPECT_EQ(m_eventos, (QStringList{QStringLiteral("lancamentos 345"), QStringLiteral("form TTarvoDMServicoNota 1/A/345")}));
    EXPECT_EQ(Grade().size(), 2); // the audit ran again

    // The invoice went meanwhile: said so, and nothing else is opened.
    m_eventos.clear();
    ASSERT_TRUE(IrPara(QStringLiteral("A-345")));
    // Deleted after the grid was filled, so the finding is still listed while its invoice no
    // longer exists. The message names the key as office, series and number.
    ExecutarOutroDesktop(QStringLiteral("delete from SERVICONOTA where NUMERONS = 345"));
    EXPECT_EQ(MensagemDe([&] { m_dp->AbrirAuditoriaSelecionada(); }),
              QStringLiteral("Registro não encontrado no cadastro Nota Fiscal (chave 1, A, 345)."));
    EXPECT_TRUE(m_eventos.isEmpty());
}

TEST_F(AuditoriaDadosTeste, RateioAbreATransacaoNaAreaDeTrabalho)
{
    DadosPessoasERateio();
    Rodar(QStringLiteral("9"));
    ASSERT_TRUE(IrPara(QStringLiteral("42")));
    m_dp->AbrirAuditoriaSelecionada();
    // An apportionment finding goes to AbrirTransacao with the office and the transaction number;
    // the exact list shows that neither a form nor postings are opened.
    EXPECT_EQ(m_eventos, QStringList{QStringLiteral("transacao 1 42")});
}

} // namespace

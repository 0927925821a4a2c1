// Office selection of the transactions module (derived office pair, report
// variables) laid over the program's selection, and the module's rights.
#include "nTestes.h"
#include "selecao/nDovraDMSelecao_U.h"
#include "selecao/nDovraDireitoUsuario.h"
#include "data/nConexao.h"
#include "data/nDataModel.h"
#include "registration/nDireitoUsuario.h"

namespace selecao_dovra_testes {

// Stands for the financial module's selection: the dialog shows the office
// and a start date, the hidden end date follows the start, and the list is
// rebuilt from the copy taken when the dialog opened (parameters it does not
// know are dropped).
class TTesteSelecaoFinanceira : public TnDMSelecao {
public:
    // The parameters are added after the base creation; DataFim exists in the selection although
    // the dialog will not show it.
    void DataModuleCreate() override
    {
        TnDMSelecao::DataModuleCreate();
        for (const char* n : {"CodigoEscrit", "DataIni", "DataFim"}) nSelecao.CriarParam(QString::fromLatin1(n));
    }
    bool ShowSelecionar(const QStringList& nomes) override
    {
        // The copy must be taken before DataFim is removed: Atualizar rebuilds the list from it,
        // and a cancelled dialog gets it back whole, hidden end date included.
        m_copia = nSelecao;
        nSelecao.Remover(QStringLiteral("DataFim"));
        const bool ok = TnDMSelecao::ShowSelecionar(nomes);
        if (!ok) nSelecao = m_copia;
        return ok;
    }
    bool Atualizar(TnDialogoSelecao& dialogo, const QString& nomes) override
    {
        TnSelecao completa;
        // Walks the copy, not the shown list, so DataFim returns with the value of DataIni: a
        // start of 01/03/2024 gives the same end. A parameter missing from the shown list keeps
        // its copied value.
        for (const TnParamSelecao& p : m_copia.GetParams()) {
            const TnParamSelecao* mostrado = nSelecao.FindParam(p.Nome == u"DataFim" ? QStringLiteral("DataIni") : p.Nome);
            completa.SetParam(p.Nome, mostrado ? mostrado->Valor : p.Valor);
        }
        // Replaced only after the loop, since the pointers found above point into nSelecao.
        // DataFim is then added to the names handed to the base, as the dialog left it out.
        nSelecao = completa;
        return TnDMSelecao::Atualizar(dialogo, nomes + QStringLiteral(";DataFim"));
    }
private:
    // Written by ShowSelecionar and read by Atualizar; while it is empty, Atualizar would leave an
    // empty selection.
    TnSelecao m_copia;
};

const QString kFinanceira = QStringLiteral("TTesteSelecaoFinanceira");

QStringList nomesControles(const TnDialogoSelecao& d)
{
    QStringList r;
    for (const TnParamSelecao& c : d.Controles) r << c.Nome;
    return r;
}

class SelecaoDovraTeste : public TnTesteBanco {
protected:
    // Starts every test without a financial selection class, with a menu hook that does nothing
    // and with two offices, 5 and 6, to switch between.
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // Saved before the next line empties it; TearDown puts it back, as the setting is shared
        // by all tests.
        m_financeiraAntes = nDMSelecaoClass(nmTarvo);
        SetnDMSelecaoClass(nmTarvo, QString());
        TnDMSelecao::OnConfigurarVisualMenu = [] {};
        Inserir(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 5}, {"NOMEESCRIT", QStringLiteral("Filial")}});
        Inserir(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 6}, {"NOMEESCRIT", QStringLiteral("Matriz")}});
    }
    void TearDown() override
    {
        // The module goes before its class is unregistered, since it may be built on the financial
        // class. The static hooks are reset because they would otherwise reach the next test.
        m_guarda.reset();
        TnDMSelecao::OnConfigurarVisualMenu = nullptr;
        TnDMSelecao::OnExecutarDialogo = nullptr;
        SetnDMSelecaoClass(nmTarvo, m_financeiraAntes);
        // Only the tests that call CarregarFinanceira register this class.
        if (nClasseRegistrada(kFinanceira)) nUnRegisterClass(kFinanceira);
        TnTesteBanco::TearDown();
    }
    // The financial module's selection class stands in, as when its library
    // is loaded.
    static void CarregarFinanceira()
    {
        // Registered under its name first, so that the name set on the next line can already be
        // resolved.
        nRegisterClass(kFinanceira, [] { return static_cast<TnDataModule*>(new TTesteSelecaoFinanceira()); });
        SetnDMSelecaoClass(nmTarvo, kFinanceira);
    }
    // The class name is looked up at the moment of the call, so a test must arrange its libraries
    // first. The reference is good until the guard is reset or Criar is called again.
    TnDMSelecao& Criar(int modulo = nmDovra)
    {
        m_guarda = std::make_unique<TnDMGuard>(CriarDMNovo(nDMSelecaoClass(modulo)));
        auto* s = dynamic_cast<TnDMSelecao*>(m_guarda->get());
        // An exception instead of ASSERT, which cannot be used in a function that returns a value.
        if (!s) throw std::runtime_error("sem seleção");
        return *s;
    }
    // The user types another office in the dialog and cancels it.
    static bool DigitarECancelar(TnDMSelecao& s, int escritorio)
    {
        // The hook takes the place of the user at the dialog. It writes to the first control, so
        // the office must come first; closing with false cancels.
        TnDMSelecao::OnExecutarDialogo = [escritorio](TnDMSelecao& sel, TnDialogoSelecao& d) {
            d.Controles[0].Valor = escritorio;
            return sel.FecharDialogo(d, false);
        };
        const bool r = s.ShowSelecionar({});
        // Removed at once, so that a later dialog in the same test is not cancelled too.
        TnDMSelecao::OnExecutarDialogo = nullptr;
        return r;
    }
    // Reads the selection held by the connection, not the module's own. An absent parameter gives
    // an invalid value, whose toInt is 0, so it cannot pass for office 5 or 6.
    static QVariant Atual(const char* nome)
    {
        const TnParamSelecao* p = nDMConexao().Selecao().FindParam(QString::fromLatin1(nome));
        return p ? p->Valor : QVariant();
    }
    // Reads the module's own selection; the marker tells an absent parameter from an empty one.
    static QString Par(TnDMSelecao& s, const char* nome)
    {
        const TnParamSelecao* p = s.nSelecao.FindParam(QString::fromLatin1(nome));
        return p ? p->AsString() : QStringLiteral("<ausente>");
    }
    // Reads a report variable, with the same marker for an absent one.
    static QString Var(const char* nome)
    {
        const QVariant v = nDMDBXDataModel().ExternalVar(QString::fromLatin1(nome));
        return v.isValid() ? v.toString() : QStringLiteral("<ausente>");
    }

    std::unique_ptr<TnDMGuard> m_guarda;
    QString m_financeiraAntes;
};

TEST_F(SelecaoDovraTeste, ParDerivadoSegueOEscritorioENuncaApareceNoDialogo)
{
    TnDMSelecao& s = Criar();
    ASSERT_NE(dynamic_cast<TnDovraDMSelecao*>(&s), nullptr);
    // The derived pair is asked for by name, once in lower case, yet only the office itself may
    // reach the dialog and its list of names to verify.
    ASSERT_TRUE(s.Confirmar(5, {}, {},
                            {QStringLiteral("CodigoEscritorio"), QStringLiteral("codigoescritorio_isnull"),
                             QStringLiteral("CodigoEscrit")}));
    EXPECT_EQ(nomesControles(s.UltimoDialogo()), QStringList{QStringLiteral("CodigoEscrit")});
    EXPECT_EQ(s.UltimoDialogo().NomesVerificar, QStringList{QStringLiteral("CodigoEscrit")});
    EXPECT_EQ(Atual("CodigoEscrit").toInt(), 5);
    // Looked up in upper case on purpose: parameter names ignore case.
    EXPECT_EQ(Atual("CODIGOESCRITORIO").toInt(), 5);
    EXPECT_EQ(Atual("CODIGOESCRITORIO_ISNULL").toInt(), 5);
    // A sample of the report variables, with g and p prefixes and with or without _Pad; all must
    // carry the office just confirmed.
    for (const char* v : {"gCodigoEscrit", "pCodigoEscrit", "pCodigoEscrit_Pad", "gCodigoEscritAtiva",
                          "gCodigoEscritorio", "pCodigoEscritorio_ISNULL_Pad"})
        EXPECT_EQ(Var(v), QStringLiteral("5")) << v;

    // Another office: the pair follows.
    ASSERT_TRUE(s.Confirmar(6, {}, {}));
    EXPECT_EQ(Atual("CodigoEscritorio").toInt(), 6);
    EXPECT_EQ(Atual("CodigoEscritorio_ISNULL").toInt(), 6);
}

TEST_F(SelecaoDovraTeste, CancelarMantemOParIgualAoEscritorioAnterior)
{
    TnDMSelecao& s = Criar();
    ASSERT_TRUE(s.Confirmar(5, {}, {}));
    // Office 6 is typed over the confirmed 5; after the cancel, the office and both derived
    // parameters must read 5 again.
    EXPECT_FALSE(DigitarECancelar(s, 6));
    EXPECT_EQ(Par(s, "CodigoEscrit"), QStringLiteral("5"));
    EXPECT_EQ(Par(s, "CodigoEscritorio"), QStringLiteral("5"));
    EXPECT_EQ(Par(s, "CodigoEscritorio_ISNULL"), QStringLiteral("5"));
    EXPECT_EQ(Atual("CodigoEscritorio").toInt(), 5);
}

TEST_F(SelecaoDovraTeste, VariaveisDoNomeEEnderecoDoEscritorio)
{
    // The person's code equals the office's code, which is how an office finds its name. Its
    // street and district come through PESSOAENDERECO, filled for office 6 only.
    Inserir(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 5}, {"NOME", QStringLiteral("Filial Contábil Ltda")}});
    Inserir(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 6}, {"NOME", QStringLiteral("Matriz Contábil SA")}});
    Inserir(QStringLiteral("ENDERECO"), {{"CODIGOENDERECO", 40}, {"NOMELOGRADORO", QStringLiteral("Rua das Palmeiras")},
                                         {"NOMEBAIRRO", QStringLiteral("Centro")}});
    Inserir(QStringLiteral("PESSOAENDERECO"), {{"CODIGOPESSOAFIN", 6}, {"CODIGOENDERECO", 40}, {"PADRAO", QStringLiteral("1")}});
    struct Caso {
        int escritorio;
        const char *nome, *rua, *bairro;
    };
    // Office 5 has no address: street and district are emptied (stale
    // values of another office must not stay).
    const Caso casos[] = {{6, "Matriz Contábil SA", "Rua das Palmeiras", "Centro"}, {5, "Filial Contábil Ltda", "", ""}};
    TnDMSelecao& s = Criar();
    // Office 6 must come first: it fills street and district, so the change to 5 shows that they
    // are really emptied. An absent variable would read as the marker and fail.
    for (const Caso& c : casos) {
        ASSERT_TRUE(s.Confirmar(c.escritorio, {}, {}));
        EXPECT_EQ(Var("pNOMEEMPRESA_Pad"), QString::fromUtf8(c.nome)) << c.escritorio;
        EXPECT_EQ(Var("pLOGRADEMPRE_Pad"), QString::fromUtf8(c.rua)) << c.escritorio;
        EXPECT_EQ(Var("pBAIRROEMPRE_Pad"), QString::fromUtf8(c.bairro)) << c.escritorio;
    }
}

// The financial module's library loaded after this one (its class set last)
// or before it (this one laid last): both behaviours hold either way.
class SelecaoDovraOrdemTeste : public SelecaoDovraTeste, public ::testing::WithParamInterface<bool> {};

TEST_P(SelecaoDovraOrdemTeste, ComportamentoDasDuasBibliotecas)
{
    const bool dovraPorUltimo = GetParam();
    // The module is already loaded here. To be laid last it is unloaded, the financial class is
    // set, and it is loaded again over it; otherwise the financial class is simply set while the
    // module is in place.
    if (dovraPorUltimo) {
        nDovraSelecaoDescarregar();
        CarregarFinanceira();
        nDovraSelecaoCarregar();
    } else {
        CarregarFinanceira();
    }
    // In both orders the outer class is this module's, and the financial class is reached as its
    // base.
    EXPECT_EQ(nDMSelecaoClass(nmTarvo), QStringLiteral("TnDovraDMSelecao"));
    TnDMSelecao& s = Criar(nmTarvo);
    ASSERT_NE(dynamic_cast<TnDovraDMSelecao*>(&s), nullptr);
    ASSERT_NE(dynamic_cast<TTesteSelecaoFinanceira*>(s.Base()), nullptr);

    // Only the start date is given; the end is left empty, so the DataFim found below can only
    // come from DataIni.
    ASSERT_TRUE(s.Confirmar(5, QDate(2024, 3, 1), {}));
    // The financial dialog: office and start only; the end follows the start.
    EXPECT_EQ(nomesControles(s.UltimoDialogo()), (QStringList{QStringLiteral("CodigoEscrit"), QStringLiteral("DataIni")}));
    EXPECT_EQ(Atual("DataFim").toDate(), QDate(2024, 3, 1));
    // The derived pair.
    EXPECT_EQ(Atual("CodigoEscritorio").toInt(), 5);
    EXPECT_EQ(Atual("CodigoEscritorio_ISNULL").toInt(), 5);
    EXPECT_EQ(Par(s, "CodigoEscritorio"), QStringLiteral("5"));
    EXPECT_EQ(Par(s, "DataFim"), QStringLiteral("01/03/2024"));

    // A cancel has to undo both layers: the derived pair goes back to 5 and the hidden end date is
    // still there.
    EXPECT_FALSE(DigitarECancelar(s, 6));
    EXPECT_EQ(Par(s, "CodigoEscrit"), QStringLiteral("5"));
    EXPECT_EQ(Par(s, "CodigoEscritorio_ISNULL"), QStringLiteral("5"));
    EXPECT_EQ(Par(s, "DataFim"), QStringLiteral("01/03/2024"));
}

// Bool() runs the test with false and with true, one for each load order.
INSTANTIATE_TEST_SUITE_P(Ordens, SelecaoDovraOrdemTeste, ::testing::Bool());

TEST_F(SelecaoDovraTeste, DescarregarDevolveAClasseSubstituida)
{
    EXPECT_EQ(nDMSelecaoClass(nmDovra), QStringLiteral("TnDovraDMSelecao"));
    CarregarFinanceira();
    // Unloading uncovers the class set while the module was in place, and leaves its own module
    // number without a class.
    nDovraSelecaoDescarregar();
    EXPECT_EQ(nDMSelecaoClass(nmTarvo), kFinanceira);
    EXPECT_EQ(nDMSelecaoClass(nmDovra), QString());
    // Loaded again because the registration is shared: the tests that follow expect the module in
    // place.
    nDovraSelecaoCarregar();
    EXPECT_EQ(nDMSelecaoClass(nmTarvo), QStringLiteral("TnDovraDMSelecao"));
}

TEST_F(SelecaoDovraTeste, DireitosDoModuloDeTransacoes)
{
    // A null nome marks the agenda right, whose name comes from actDireitoAgendaCompromisso().
    struct Direito {
        const char *categoria, *caption, *nome;
        int indice, tag;
    };
    const char* rec = "02 Movimentos\\Área de Trabalho\\Transação\\Recebimento";
    const char* pag = "02 Movimentos\\Área de Trabalho\\Transação\\Pagamento";
    const char* mov = "02 Movimentos\\Área de Trabalho\\Transação\\Movimentação";
    const Direito esperados[] = {
        {"02 Movimentos\\50 Permissão Agenda Compromissos", "Pode Agendar Compromissos para Outros Usuários", nullptr, 0, 0},
        {rec, "Leitura", "dirRecebimentoLeitura", 5, 3},          {rec, "Inclusão", "dirRecebimentoInclusao", 6, 3},
        {rec, "Atualização", "dirRecebimentoAtualizacao", 7, 3},  {rec, "Exclusão", "dirRecebimentoExclusao", 8, 3},
        {pag, "Leitura", "dirPagamentoLeitura", 20, 3},           {pag, "Inclusão", "dirPagamentoInclusao", 21, 3},
        {pag, "Atualização", "dirPagamentoAtualizacao", 22, 3},   {pag, "Exclusão", "dirPagamentoExclusao", 23, 3},
        {mov, "Leitura", "dirMovimentacaoLeitura", 30, 3},        {mov, "Inclusão", "dirMovimentacaoInclusao", 31, 3},
        {mov, "Atualização", "dirMovimentacaoAtualizacao", 32, 3}, {mov, "Exclusão", "dirMovimentacaoExclusao", 33, 3},
    };
    const TnActionList l = nDMDireitoUsuario().ListaDireitos({nmDovra});
    // Fatal on purpose: the loop below indexes 13 entries and would run past a shorter list.
    ASSERT_EQ(l.Count(), 13);
    for (int i = 0; i < 13; ++i) {
        // Compared position by position, so the order of the rights is part of what is checked.
        const TnAction& a = *l.Actions()[i];
        const Direito& e = esperados[i];
        EXPECT_EQ(a.Category, QString::fromUtf8(e.categoria)) << i;
        EXPECT_EQ(a.Caption, QString::fromUtf8(e.caption)) << i;
        EXPECT_EQ(a.Name, e.nome ? QString::fromLatin1(e.nome) : actDireitoAgendaCompromisso()) << i;
        EXPECT_EQ(a.Index, e.indice) << i;
        EXPECT_EQ(a.Tag, e.tag) << i;
        EXPECT_TRUE(a.ControlaDireito()) << i;
        // The agenda right, at position 0, is the only one that creates no menu.
        EXPECT_EQ(a.CriarMenu, i != 0) << i;
    }

    // A program without the transactions module.
    const TnActionList outros = nDMDireitoUsuario().ListaDireitos({nmRavla, nmKudra, nmFimra});
    for (const Direito& e : esperados) {
        // Searched by name across three other modules: none of the 13 rights may appear there.
        const QString nome = e.nome ? QString::fromLatin1(e.nome) : actDireitoAgendaCompromisso();
        EXPECT_EQ(outros.FindAction(nome), nullptr) << nome.toStdString();
    }
}

} // namespace selecao_dovra_testes

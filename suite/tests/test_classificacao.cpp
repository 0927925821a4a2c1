// Classified registries: masks, formatting of a classification under its
// group's mask, and the hierarchy checks read from the database.
#include "nTestes.h"
#include "transacoes/DovraClassificacao.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"

namespace {

// Checks the rules for classification codes such as 1.1.05, first as plain text and then against
// stored accounts. The text functions pad each level to its mask, refuse what does not fit, and
// find the group, its mask and the parent level. The database tests load a small account tree and
// ask TnClassification whether an insertion, change or deletion would keep it consistent. The last
// test follows a change notice to a cache module looked up by its registered name, from
// unregistered class to live instance.
TEST(Classificacao, FormatadaPelaMascara)
{
    struct Caso { const char* mascara; const char* texto; const char* esperado; };
    const Caso casos[] = {
        {"9.9.99.999", "1.1.5", "1.1.05"},
        {"9.9.99.999", "1.1.05.7", "1.1.05.007"},
        {"9.9.99.999", "11015", "1.1.01.005"},
        {"9.9.99.999", "2", "2"},
        {"9.9.99.999", "1.", "1"},
        {"9.99", "3.4", "3.04"},
        {"", "1.2.3", "1.2.3"},     // no mask: unchanged
        {"9.99", "", ""},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(FormatarClassificacao(QString::fromLatin1(c.mascara), QString::fromLatin1(c.texto)),
                  QString::fromLatin1(c.esperado))
            << c.mascara << " " << c.texto;
}

TEST(Classificacao, MaisNiveisOuDigitosQueAMascaraRecusados)
{
    // The last argument of each message is the group, taken from the first digit. In 11010011 the
    // cut leaves 1, 1, 01 and 0011, four digits for a level of three, so undotted text is held to
    // the same limit as 2.1.123.
    struct Caso { const char* texto; QString erro; };
    const Caso casos[] = {
        {"1.1.05.001.2", SnClassificacaoNiveisMascara.arg("1.1.05.001.2", "9.9.99.999", "1")},
        {"1.10", SnClassificacaoDigitosMascara.arg("1.10", "9.9.99.999", "1")},
        {"2.1.123", SnClassificacaoDigitosMascara.arg("2.1.123", "9.9.99.999", "2")},
        {"11010011", SnClassificacaoDigitosMascara.arg("11010011", "9.9.99.999", "1")},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(MensagemDe([&] { FormatarClassificacao(QStringLiteral("9.9.99.999"), QString::fromLatin1(c.texto)); }),
                  c.erro)
            << c.texto;
}

TEST(Classificacao, MascarasEGrupos)
{
    for (const char* m : {"9.9", "9.99.999", "9.9.9.9.9"}) EXPECT_TRUE(ValidarMascaraPlanoContas(QString::fromLatin1(m))) << m;
    // A valid mask has a first level of exactly one 9 and at least one more level, with nothing
    // but 9s between single dots.
    for (const char* m : {"99.9", "9", "9.", "9..9", "9.9a", "9.9.", ".9", "8.9"})
        EXPECT_FALSE(ValidarMascaraPlanoContas(QString::fromLatin1(m))) << m;
    EXPECT_EQ(GrupoClassificacao(QStringLiteral("2.01")), 2);
    EXPECT_EQ(GrupoClassificacao(QStringLiteral("0.01")), 0);
    // Text that does not start with a digit falls back to group 1, while a leading 0 is kept as
    // group 0, which has no mask below.
    EXPECT_EQ(GrupoClassificacao(QStringLiteral("")), 1);
    EXPECT_EQ(GrupoClassificacao(QStringLiteral("x")), 1);
    // Groups count from 1 and the list from 0, so group 2 reads index 1 and group 9 index 8.
    const std::optional<QStringList> masc = QStringList{"9.9", "9.99", "9.9", "9.9", "9.9", "9.9", "9.9", "9.9", "9.999"};
    EXPECT_EQ(MascaraDoGrupo(masc, 2), QStringLiteral("9.99"));
    EXPECT_EQ(MascaraDoGrupo(masc, 9), QStringLiteral("9.999"));
    EXPECT_EQ(MascaraDoGrupo(masc, 0), QString());
    EXPECT_EQ(MascaraDoGrupo(std::nullopt, 1), QString());
    EXPECT_EQ(MascaraDoGrupo(QStringList{"", "9.9"}, 2), QString()); // first mask empty: no masks
    EXPECT_EQ(TiraNivel(QStringLiteral("1.01.005")), QStringLiteral("1.01"));
    EXPECT_EQ(TiraNivel(QStringLiteral("1")), QString());
}

class ClassificacaoBanco : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // These names tell the checker which table and columns to read, so they must match the
        // columns filled by Conta.
        c.Classificacao = QStringLiteral("ClassifConta");
        c.TipoConta = QStringLiteral("TipoConta");
        c.ChaveLocal = QStringLiteral("CODIGOCONTA");
        c.NomeTabela = QStringLiteral("DovraConta");
        Conta(1, "1", 1);
        Conta(2, "1.1", 1);
        Conta(3, "1.1.01", 2);
        Conta(4, "2", 1);
    }
    // The stored type is 1 for a synthetic account and 2 for an analytic one, whereas the checks
    // below take 0 and 1 for the same two kinds. Account 3 is thus stored with 2 and checked with
    // 1.
    static void Conta(int codigo, const char* classif, int tipo)
    {
        Inserir("DOVRACONTA", {{"CODIGOCONTA", codigo}, {"CLASSIFCONTA", classif}, {"TIPOCONTA", tipo},
                               {"DESCRCONTA", QStringLiteral("Conta %1").arg(codigo)}, {"NATURSALDO", 1}});
    }
    TnClassification c;
};

TEST_F(ClassificacaoBanco, ChecagensDeInclusao)
{
    struct Caso { const char* classif; int tipo; QString erro; };
    // The checks store nothing, so the accepted 1.2 does not become a parent for 1.2.01, and 3 can
    // be tried again as analytic. A null erro means that the insertion is accepted.
    const Caso casos[] = {
        {"1.1.02", 1, QString()},
        {"1.2", 0, QString()},
        {"3", 0, QString()},
        {"1.1.01", 1, c.MsgTituloExistente},
        {"1.1", 1, c.MsgAnaliticaSinteticaIgual},
        {"3", 1, c.MsgCom1NivelDevemSerTitulo},
        {"1.2.01", 1, c.MsgFaltaTituloNivelAnterior},
        // an analytic account holds no account below it
        {"1.1.01.001", 1, c.MsgFaltaTitulo},
    };
    for (const Caso& k : casos) {
        const QString erro = MensagemDe([&] { c.CheckInsert(QString::fromLatin1(k.classif), k.tipo, QVariant()); });
        EXPECT_EQ(erro, k.erro.isNull() ? QStringLiteral("<nada foi lançado>") : k.erro) << k.classif;
    }
}

TEST_F(ClassificacaoBanco, ChecagensDeAlteracaoEExclusao)
{
    const QString nada = QStringLiteral("<nada foi lançado>");
    // An account keeps its own classification.
    EXPECT_EQ(MensagemDe([&] { c.CheckUpdate(QStringLiteral("1.1.01"), 1, 3); }), nada);
    // A synthetic account with accounts below it turns neither analytic nor moves.
    EXPECT_EQ(MensagemDe([&] { c.CheckUpdate(QStringLiteral("1.1"), 1, 2); }), c.MsgComSubordinadasNoPlano);
    EXPECT_EQ(MensagemDe([&] { c.CheckUpdate(QStringLiteral("1.2"), 0, 2); }), c.MsgComSubordinadasNoPlano);
    // A leaf may move under another synthetic account.
    EXPECT_EQ(MensagemDe([&] { c.CheckUpdate(QStringLiteral("2.1"), 1, 3); }), nada);
    // Code 99 has no row, and this is reported ahead of the clash with the existing 1.1.
    EXPECT_EQ(MensagemDe([&] { c.CheckUpdate(QStringLiteral("1.1"), 1, 99); }), c.MsgNaoEncontrada);
    EXPECT_EQ(MensagemDe([&] { c.CheckDelete(2); }), c.MsgComSubordinadasNoPlano);
    EXPECT_EQ(MensagemDe([&] { c.CheckDelete(3); }), nada);
    EXPECT_EQ(MensagemDe([&] { c.CheckDelete(99); }), c.MsgNaoEncontrada);
}

TEST_F(ClassificacaoBanco, TipoDoGrupoVemDaConfiguracao)
{
    // No configuration row gives no value rather than a default type. The same call succeeds after
    // the insertion, so the absence must not be remembered.
    EXPECT_FALSE(TipoGrupoConta(QStringLiteral("1.1")).has_value());
    QVariantMap linha{{"CODIGOCFGCONTA", "1"}};
    for (int g = 1; g <= 9; ++g) {
        linha.insert(QStringLiteral("MASCGRUPO%1").arg(g), "9.9.99");
        linha.insert(QStringLiteral("NATURGRUPO%1").arg(g), 1);
        // Group 4 alone gets a different type, so reading the wrong group's column would show.
        linha.insert(QStringLiteral("TIPOGRUPO%1").arg(g), g == 4 ? 1 : 3);
    }
    Inserir("DOVRACFGCONTA", linha);
    EXPECT_EQ(TipoGrupoConta(QStringLiteral("4.1.01")), 1);
    EXPECT_EQ(TipoGrupoConta(QStringLiteral("1.1")), 3);
    EXPECT_FALSE(TipoGrupoConta(QStringLiteral("0.1")).has_value());
    EXPECT_EQ(PegarMascGrupos(QStringLiteral("DOVRACFGCONTA"))->value(8), QStringLiteral("9.9.99"));
    EXPECT_FALSE(PegarMascGrupos(QStringLiteral("DOVRACFGCENTROCUSTO")).has_value());
}

// The transactions module's cache hears of a save only once it exists.
class CacheTeste : public TnDataModule, public TnObservadorCacheDovra {
public:
    void AtualizarCache(const QString& s) override { Avisos().append(s); }
    // The list is static because the registry creates and destroys the instance; the notices must
    // outlive it and be readable without a pointer to it.
    static QStringList& Avisos() { static QStringList l; return l; }
};

TEST(Classificacao, CacheAvisadoSomenteQuandoExiste)
{
    CacheTeste::Avisos().clear();
    NotificarCacheDovra(QStringLiteral("TnSujeitoConta")); // no class: nothing
    // Registering stores a factory and builds nothing, so the next notice still finds no receiver.
    nRegisterClass(QStringLiteral("TListaCds"), [] { return static_cast<TnDataModule*>(new CacheTeste()); });
    NotificarCacheDovra(QStringLiteral("TnSujeitoConta")); // no instance yet
    EXPECT_TRUE(CacheTeste::Avisos().isEmpty());
    ASSERT_NE(CriarDM(QStringLiteral("TListaCds")), nullptr);
    NotificarCacheDovra(QStringLiteral("TnSujeitoCentroCusto"));
    EXPECT_EQ(CacheTeste::Avisos(), QStringList{QStringLiteral("TnSujeitoCentroCusto")});
    // The instance goes before its class, and both are removed because the registry is shared with
    // later tests in the process.
    DestruirDM(QStringLiteral("TListaCds"));
    nUnRegisterClass(QStringLiteral("TListaCds"));
}

} // namespace

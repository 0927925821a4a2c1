// The configuration and reference consult views: secrets masked in the NFS-e
// configuration view, the columns of the module view per module, the texts
// the transparency view lists, and the menu entries each view creates.
#include "nTestes.h"
#include "consultas/TarvoDCCFGNFSE_U.h"
#include "consultas/HovanDCModulo_U.h"
#include "nfse/nUtilNFSE.h"
#include "seguranca/nSegredo.h"
#include "core/nRegistro.h"
#include "data/nField.h"
#include "registration/nAction.h"
#include <QDir>

namespace {

// Keeps a guard for each module a test creates until TearDown, so one test can create several
// modules in a loop.
class ConsultasTeste : public TnTesteBanco {
protected:
    template <class T = TnDMClientDataSet>
    T* Criar(const QString& classe)
    {
        auto* dm = CriarDMNovoComo<T>(classe);
        EXPECT_NE(dm, nullptr) << classe.toStdString();
        // A null module is reported above and gets no guard, but it is still returned, so callers
        // stop on it with an ASSERT of their own.
        if (dm) m_guardas.push_back(std::make_unique<TnDMGuard>(dm));
        return dm;
    }
    void TearDown() override
    {
        m_guardas.clear();
        TnTesteBanco::TearDown();
    }
    std::vector<std::unique_ptr<TnDMGuard>> m_guardas;
};

QStringList nomesCampos(const TnDMClientDataSet* dm)
{
    QStringList r;
    // Keeps the order of the dataset, so comparing two lists checks the position of the columns as
    // well as their names.
    for (const auto& f : dm->nClientDataSet->Fields()) r << f->FieldName();
    return r;
}

} // namespace

TEST_F(ConsultasTeste, ConfiguracaoNFSeMostraOsSegredosMascarados)
{
    const QByteArray antes = qgetenv("TARVO_CHAVE_SEGREDOS");
    // Set before Cifrar and CifrarConfiguracoes run below, and put back at the end for the tests
    // that follow.
    qputenv("TARVO_CHAVE_SEGREDOS", QDir(PastaTemporariaTestes()).filePath("chave_consultas").toUtf8());
    Inserir("CFGNFSE", {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Prefeitura"}, {"TIPOAMBIENTE", "2"},
                        {"SENHA", nSegredo::Cifrar("senha-aracatuba")},
                        {"CONFIGURACOES", CifrarConfiguracoes("Url=https://ws.exemplo\r\nTokenApi=api-segredo")}});
    auto* dc = Criar(QStringLiteral("TTarvoDCCFGNFSE"));
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->PegarTipoObjeto(), 2);
    dc->Abrir();
    ASSERT_EQ(dc->nClientDataSet->RecordCount(), 1);
    QString mostrado, guardado;
    for (const auto& f : dc->nClientDataSet->Fields()) {
        // Both the text shown and the stored value of each field are gathered, because a mask on
        // the display alone would still leave the secret in AsString. The separator keeps the text
        // of two neighbouring fields from running together.
        mostrado += f->DisplayText() + u'|';
        guardado += f->AsString() + u'|';
    }
    for (const char* s : {"senha-aracatuba", "api-segredo"}) {
        EXPECT_FALSE(mostrado.contains(QString::fromUtf8(s))) << s;
        EXPECT_FALSE(guardado.contains(QString::fromUtf8(s))) << s;
    }
    EXPECT_EQ(dc->Campo("SENHA")->DisplayText(), QStringLiteral("########"));
    EXPECT_FALSE(dc->Campo("SENHA")->Enabled());
    // The mask is per key: the Url stays readable and the token is replaced. The password has 15
    // characters and the token 11, yet both show eight signs, so the mask does not give away the
    // length.
    EXPECT_EQ(dc->Campo("CONFIGURACOES")->DisplayText(), QStringLiteral("Url=https://ws.exemplo\r\nTokenApi=########"));
    EXPECT_EQ(dc->Campo("TIPOAMBIENTE")->DisplayText(), QStringLiteral("Homologação (Testes)"));
    qputenv("TARVO_CHAVE_SEGREDOS", antes);
}

TEST_F(ConsultasTeste, ModuloMostraColunasConformeOModulo)
{
    Inserir("PERPRODUTO", {{"CODIGOPRODUTO", 1}, {"NOMEPRODUTO", "Produto"}});
    Inserir("PERMODULO", {{"CODIGOMODULO", 5}, {"CODIGOPRODUTO", 1}, {"NOMEMODULO", "Financeiro"},
                          {"APELIDOMODULO", "FIN"}, {"CODIGOSERVICOESCRIT", 3}});
    struct Caso { QSet<int> modulos; QStringList campos; };
    // Each case gets a new module. nmBrelo has CODIGOPRODUTO and lacks CODIGOSERVICOESCRIT; the
    // other two have it the other way round.
    const Caso casos[] = {
        {{nmBrelo}, {"CODIGOMODULO", "CODIGOPRODUTO", "NOMEMODULO", "APELIDOMODULO"}},
        {{nmTarvo}, {"CODIGOMODULO", "NOMEMODULO", "APELIDOMODULO", "CODIGOSERVICOESCRIT"}},
        {{nmRavla}, {"CODIGOMODULO", "NOMEMODULO", "APELIDOMODULO", "CODIGOSERVICOESCRIT"}},
    };
    for (const Caso& c : casos) {
        auto* dc = Criar<THovanDCModulo>(QStringLiteral("THovanDCModulo"));
        ASSERT_NE(dc, nullptr);
        // The module set has to be known before Abrir, whose fields are compared next.
        dc->SetModulos(c.modulos);
        dc->Abrir();
        EXPECT_EQ(nomesCampos(dc), c.campos);
        ASSERT_EQ(dc->nClientDataSet->RecordCount(), 1);
        EXPECT_EQ(dc->Campo("NOMEMODULO")->AsString(), QStringLiteral("Financeiro"));
        // Opened again it keeps its columns.
        dc->Fechar();
        dc->Abrir();
        EXPECT_EQ(nomesCampos(dc), c.campos);
    }
}

TEST_F(ConsultasTeste, TransparenciaDoUsuarioListaSoTextosSemMarcadores)
{
    Inserir("LEITRANSPARENCIA", {{"CODIGOLEITRANSP", 1}, {"DESCRLEITRANSP", "Tributos aproximados: [ValorFederal]"}});
    Inserir("LEITRANSPARENCIA", {{"CODIGOLEITRANSP", 2}, {"DESCRLEITRANSP", "Tributos conforme a Lei 12.741/2012"}});
    Inserir("LEITRANSPARENCIA", {{"CODIGOLEITRANSP", 3}, {"DESCRLEITRANSP", "Texto com ] solto"}});
    auto* dc = Criar(QStringLiteral("TTarvoDCLeiTransparenciaUsuario"));
    ASSERT_NE(dc, nullptr);
    dc->Abrir();
    // Text 1 has a bracket pair and text 3 a lone closing bracket, and both are left out, so a
    // marker need not be complete to exclude a text. Text 2 remains.
    ASSERT_EQ(dc->nClientDataSet->RecordCount(), 1);
    EXPECT_EQ(dc->Campo("CODIGOLEITRANSP")->AsInteger(), 2);
}

TEST_F(ConsultasTeste, EntradasDeMenuPorModulo)
{
    struct Caso { const char* classe; QSet<int> modulos; QStringList categorias; };
    // An empty list means that the view creates no entry for the module; a list holding an empty
    // string means one entry with no category. The doubled backslash is a single one in the
    // category.
    const Caso casos[] = {
        {"TTarvoDCCFGNFSE", {nmTarvo}, {"00 Cadastros\\30 NFSe"}},
        {"TTarvoDCCFGNFSE", {nmRavla}, {"00 Cadastros/NFSe"}},
        {"TTarvoDCCFGNFSE", {nmQuenal}, {"01 Cadastros\\00 Consultas\\30 NFSe"}},
        {"TTarvoDCCFGNFSE", {nmTrusk}, {}},
        {"THovanDCPerProduto", {nmTarvo}, {"50 New"}},
        {"THovanDCPerProduto", {nmBrelo}, {""}},
        {"THovanDCModulo", {nmRavla}, {""}},
        {"TTarvoDCLEITRANSPSERVICO", {nmTrusk}, {"01 Cadastros\\00 Consultas"}},
        {"TTarvoDCCfgEscritorio", {nmTarvo}, {"01 Cadastros\\00 Consultas"}},
        {"TTarvoDCLeiTransparenciaUsuario", {nmTarvo}, {"02 Cadastros\\55 Serviços/00 Consultas"}},
        {"TTarvoDCLeiTransparenciaUsuario", {nmTrusk}, {}},
    };
    for (const Caso& c : casos) {
        auto* dm = Criar(QString::fromLatin1(c.classe));
        ASSERT_NE(dm, nullptr);
        // A new list per case keeps the entries of one case out of the next comparison.
        TnActionList lista;
        dm->GerarPrincAction(lista, {}, c.modulos);
        QStringList categorias;
        for (const auto& a : lista.Actions()) {
            categorias << a->Category;
            EXPECT_FALSE(a->CriarMenu) << c.classe;
            EXPECT_EQ(a->Name, QStringLiteral("act") + dm->ClassName());
        }
        EXPECT_EQ(categorias, c.categorias) << c.classe;
    }
}

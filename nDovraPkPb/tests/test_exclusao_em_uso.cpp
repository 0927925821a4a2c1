// Records in use are not deleted by their registrations: the account of a
// payable and its instalments, the payable's supplier, a cost centre of an
// apportionment. The refusal names the record and what uses it; the record
// stays, and goes once nothing uses it. A payable deleted takes its
// instalments and the links of its postings with it.
#include "nTestes.h"
#include "contas/nDovraDMDOVRACONTA_U.h"
#include "contas/nDovraDMDOVRACENTROCUSTO_U.h"
#include "nDovraDMDOVRAContaPagarCab_U.h"
#include "cadastros/KestuDMPESSOA_U.h"
#include "transacoes/ListaTitulos.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"

extern "C" const char* nPacote_nDovraPkPb();

namespace {

class ExclusaoEmUso : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPkPb();
        QVariantMap conta{{"CODIGOCFGCONTA", "1"}}, custo{{"CODIGOCFGCUSTO", "1"}};
        for (int g = 1; g <= 9; ++g) {
            for (QVariantMap* m : {&conta, &custo}) {
                m->insert(QStringLiteral("MASCGRUPO%1").arg(g), "9.9.99");
                m->insert(QStringLiteral("NATURGRUPO%1").arg(g), 1);
            }
            conta.insert(QStringLiteral("TIPOGRUPO%1").arg(g), g <= 2 ? g : 3);
        }
        InserirLinha("DOVRACFGCONTA", conta);
        InserirLinha("DOVRACFGCENTROCUSTO", custo);
        for (const auto& [codigo, classif, tipo, descr] :
             {std::tuple{1, "3", 1, "Despesas"}, std::tuple{2, "3.1", 1, "Administrativas"},
              std::tuple{10, "3.1.01", 2, "Aluguel"}, std::tuple{11, "3.1.02", 2, "Energia"}})
            InserirLinha("DOVRACONTA", {{"CODIGOCONTA", codigo}, {"CLASSIFCONTA", classif}, {"TIPOCONTA", tipo},
                                        {"DESCRCONTA", descr}, {"NATURSALDO", 1}, {"MODALIDADECONTA", 0}});
        for (const auto& [codigo, classif, tipo, descr] :
             {std::tuple{100, "1", 1, "Empresa"}, std::tuple{101, "1.1", 2, "Administrativo"},
              std::tuple{102, "1.2", 2, "Comercial"}})
            InserirLinha("DOVRACENTROCUSTO", {{"CODIGOCENTROCUSTO", codigo}, {"CLASSIFCENTROCUSTO", classif},
                                              {"TIPOCENTROCUSTO", tipo}, {"DESCRCENTROCUSTO", descr}});
        InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 20}, {"NOME", "Imobiliária Sul"}});
        InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 21}, {"NOME", "Sem uso"}});
        // The rent of supplier 20 on account 10, in two instalments, with
        // the link of its posting.
        InserirLinha("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 1}, {"CODIGOPESSOAFIN", 20},
                                            {"DATALANCAMENTOPAGCAB", QDate(2025, 1, 10)}, {"CODIGOCONTA", 10},
                                            {"TIPOVENCTOCAB", 0}, {"PARCELASCAB", 2}, {"DATAVENCTOPAGCAB", QDate(2025, 2, 10)},
                                            {"VALORPAGCAB", "100.00"}, {"SITUACAOPAG", 1}});
        for (int p : {1, 2})
            InserirLinha("DOVRACONTAPAGAR", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 1}, {"CODIGOPAGAR", p}, {"PARCELAPAG", p},
                                             {"DATALANCAMENTOPAG", QDate(2025, 1, 10)},
                                             {"DATAVENCIMENTOPAG", QDate(2025, 1 + p, 10)}, {"VALORPAG", "50.00"},
                                             {"SALDOPAG", "50.00"}, {"SITUACAOPAG", 1}, {"CODIGOCONTA", 10},
                                             {"CODIGOPESSOAFIN", 20}});
        InserirLinha("DOVRACONTAPAGARCABCTB", {{"CODIGOESCRIT", 1}, {"CODIGOPAGARCAB", 1}, {"DOVRACHAVELCTOCTB", 40}});
        // Account 11 apportioned to centre 101.
        InserirLinha("DOVRACONTACUSTO", {{"CODIGOCONTA", 11}, {"CODIGOCENTROCUSTO", 101}, {"PERCENTUALCC", "100"}});
    }
    void TearDown() override
    {
        m_guarda.reset();
        TnListaTitulos::Destruir();
        TnTesteBanco::TearDown();
    }
    template <class T>
    T* Abrir(const char* classe)
    {
        m_guarda.reset();
        T* dm = CriarDMNovoComo<T>(QString::fromLatin1(classe));
        EXPECT_NE(dm, nullptr);
        m_guarda = std::make_unique<TnDMGuard>(dm);
        dm->Abrir();
        return dm;
    }
    // Deletes the record of `chave` = `valor` through the registration, as
    // the user does once he confirms; the refusal's message ("" when it was
    // deleted).
    static QString Excluir(TnDMClientDataSet* dm, const char* chave, int valor)
    {
        if (!dm->nClientDataSet->Locate(QString::fromLatin1(chave), {valor})) return QStringLiteral("<não localizado>");
        const QString m = MensagemDe([&] { dm->Excluir(); });
        return m == u"<nada foi lançado>" ? QString() : m;
    }
    std::unique_ptr<TnDMGuard> m_guarda;
};

TEST_F(ExclusaoEmUso, RegistroEmUsoNaoEhExcluido)
{
    struct Caso {
        const char* classe;
        const char* chave;
        int valor;
        const char* tabela;
        QString mensagem;
    };
    const Caso casos[] = {
        {"TnDovraDMDOVRACONTA", "CODIGOCONTA", 10, "DOVRACONTA",
         QStringLiteral("O registro Conta 10 (Aluguel) não pode ser excluído: está em uso em contas a pagar e "
                        "parcelas de contas a pagar.")},
        {"TnDovraDMDOVRACONTA", "CODIGOCONTA", 11, "DOVRACONTA",
         QStringLiteral("O registro Conta 11 (Energia) não pode ser excluído: está em uso em rateios de contas em "
                        "centros de custo.")},
        {"TKestuDMPESSOA", "CODIGOPESSOAFIN", 20, "PESSOAFINANCEIRO",
         QStringLiteral("O registro Pessoa 20 (Imobiliária Sul) não pode ser excluído: está em uso em contas a pagar e "
                        "parcelas de contas a pagar.")},
        {"TnDovraDMDOVRACENTROCUSTO", "CODIGOCENTROCUSTO", 101, "DOVRACENTROCUSTO",
         QStringLiteral("O registro Centro de custo 101 (Administrativo) não pode ser excluído: está em uso em rateios "
                        "de contas em centros de custo.")},
        // Nothing uses them: deleted.
        {"TKestuDMPESSOA", "CODIGOPESSOAFIN", 21, "PESSOAFINANCEIRO", QString()},
        {"TnDovraDMDOVRACENTROCUSTO", "CODIGOCENTROCUSTO", 102, "DOVRACENTROCUSTO", QString()},
    };
    for (const Caso& c : casos) {
        auto* dm = Abrir<TnDMClientDataSet>(c.classe);
        ASSERT_NE(dm, nullptr) << c.classe;
        const std::string nome = std::string(c.classe) + " " + std::to_string(c.valor);
        EXPECT_EQ(Excluir(dm, c.chave, c.valor), c.mensagem) << nome;
        EXPECT_EQ(Contar(QString::fromLatin1(c.tabela), QString::fromLatin1(c.chave) + QStringLiteral(" = ?"), {c.valor}),
                  c.mensagem.isEmpty() ? 0 : 1)
            << nome;
    }
    EXPECT_EQ(Contar("DOVRACONTAPAGAR"), 2);
    EXPECT_EQ(Contar("DOVRACONTACUSTO"), 1);
}

// The check of the tree refuses first, with its own message.
TEST_F(ExclusaoEmUso, CentroComSubordinadosRecusadoPelaArvore)
{
    auto* dm = Abrir<TnDovraDMDOVRACENTROCUSTO>("TnDovraDMDOVRACENTROCUSTO");
    EXPECT_EQ(Excluir(dm, "CODIGOCENTROCUSTO", 100), dm->Classificacao().MsgComSubordinadasNoPlano);
    EXPECT_EQ(Contar("DOVRACENTROCUSTO"), 3);
}

// Once the payable goes (with its instalments and the links of its
// postings), its account and supplier go too.
TEST_F(ExclusaoEmUso, ContaAPagarLevaParcelasELiberaContaEFornecedor)
{
    auto* cab = Abrir<TnDovraDMDOVRAContaPagarCab>("TnDovraDMDOVRAContaPagarCab");
    EXPECT_EQ(Excluir(cab, "CODIGOPAGARCAB", 1), QString());
    EXPECT_EQ(Contar("DOVRACONTAPAGAR"), 0);
    EXPECT_EQ(Contar("DOVRACONTAPAGARCABCTB"), 0);
    EXPECT_EQ(Excluir(Abrir<TnDMClientDataSet>("TnDovraDMDOVRACONTA"), "CODIGOCONTA", 10), QString());
    EXPECT_EQ(Excluir(Abrir<TnDMClientDataSet>("TKestuDMPESSOA"), "CODIGOPESSOAFIN", 20), QString());
    EXPECT_EQ(Contar("DOVRACONTA", "CODIGOCONTA = 10"), 0);
    EXPECT_EQ(Contar("PESSOAFINANCEIRO", "CODIGOPESSOAFIN = 20"), 0);
}

} // namespace

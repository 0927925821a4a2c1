// The VHSys provider (system 156) against the loopback API: the checks in
// their order, one synchronisation per object (again after a failure), one
// save-and-emit per RPS under its own lot number, the note document written
// by hand, the taxation code, the lot query and the cancellation.
#include "ApoioTesteVHSys.h"
#include "ApoioTesteNfseNuvem.h"
#include "nfse/modelo/TarvoNfseVHSys_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"

namespace vhsys_provedor_teste {

using namespace apoio_rest_api;
using namespace apoio_vhsys;

// The base RPS row, mostly as text. Decimals come with a comma or a dot, and both reach the
// document with a dot: "1000,50" and "1000.50" each give "1000.50". The street number "12-A" is
// sent as "12", and the empty complement gives no key at all. The exact strings in DocumentoDaNota
// and the lot and RPS numbers in other tests rest on these values, so a change here moves those
// expectations too.
const QList<QPair<const char*, QVariant>> kLinhaVh{
    {"NumeroLote", "41"},
    {"CodigoCliente", "8"},
    {"IdentificacaoRpsNumero", "120"},
    {"IdentificacaoRpsSerie", "A"},
    {"TomadorRazaoSocial", QStringLiteral("Padaria São João")},
    {"TomadorContatoDDD", "11"},
    {"TomadorContatoTelefone", "33334444"},
    {"TomadorEnderecoCodigoMunicipio", "3550308"},
    {"TomadorEndereco", "Rua Y"},
    {"TomadorEnderecoBairro", "Vila"},
    {"TomadorEnderecoNumero", "12-A"},
    {"TomadorEnderecoComplemento", ""},
    {"TomadorEnderecoCep", "01002000"},
    {"TomadorInscrFederalTipo", "2"},
    {"TomadorInscrFederal", "11222333000144"},
    {"TomadorEmail", "p@j.com"},
    {"ServicoValorServicos", "1000,50"},
    {"ServicoBaseCalculo", "1000.50"},
    {"OptanteSimplesNacional", true},
    {"RegimeEspecialTributacao", "6"},
    {"NaturezaOperacao", "1"},
    {"SituacaoTributaria", "2"},
    {"ServicoDiscriminacao", "Assessoria"},
    {"ServicoCodigoCnae", "6920601"},
    {"ServicoItemListaServico", "17.19"},
    {"ServicoCodigoMunicipio", "3550308"},
    {"ServicoValorLiquidoNfse", "950,00"},
    {"ServicoValorCofins", "0,00"},
    {"ServicoAliqCofins", "3,00"},
    {"ServicoValorPis", "6,50"},
    {"ServicoAliqPis", "0,65"},
    {"ServicoValorCsll", ""},
    {"ServicoAliqCsll", ""},
    {"ServicoValorIr", "15"},
    {"ServicoAliqIr", "1,5"},
    {"ServicoValorInss", "0"},
    {"ServicoAliqInss", "0"},
    {"ServicoIssRetido", false},
    {"ServicoAliquota", "2,00"},
    {"ServicoValorIss", "20,01"},
    {"ServicoValorIssRetido", "0"},
};

// Counts the calls to Passo and ignores the rest. The counter is not reset between runs, so a
// second Exec on the same fixture adds to it; the expectation of 4 holds because it is read after
// the first Exec.
class ProgressoVh : public InProgresso {
public:
    void Mostrar(const QString&, int) override {}
    void Passo() override { ++passos; }
    void Fechar() override {}
    int passos = 0;
};

// Pairs the loopback server and database of the base fixture with the datasets a generator reads.
// They are members because Requisicao hands out their addresses, so they must outlive the requests
// built from them.
class VHSysProvedor : public VHSysTeste {
protected:
    void SetUp() override
    {
        VHSysTeste::SetUp();
        Escritorio();
        RespostasEmpresa();
        // The module is created by class name and then cast. A null result ends SetUp here, before
        // its datasets are dereferenced below, and GoogleTest then skips the test body.
        m_base = dynamic_cast<TTarvoGerarArqRPS*>(CriarDMNovo(QStringLiteral("TTarvoGerarArqRPS")));
        ASSERT_NE(m_base, nullptr);
        apoio_nfse_nuvem::CriarCamposTexto(m_rps, *m_base->FCdsRps);
        apoio_nfse_nuvem::CriarCamposTexto(m_itens, *m_base->FCdsItensNota);
        // One item row serves the whole test: Linha empties m_rps but leaves m_itens alone, so
        // repeated calls to Exec find the same item.
        m_itens.Append();
        m_itens.FieldByName(QStringLiteral("Quantidade"))->SetValue(QStringLiteral("1"));
        m_itens.Post();
        ASSERT_TRUE(m_cfgNfse.Carregar(9));
        // Default answers for a note that goes through. Their ids come back later: 330 as the
        // document's id_cidade, 77 in the path of an update and 900 as the client's id in the
        // second document.
        m_servidor.Responder(QStringLiteral("/vh/v1/cidade"), QString(),
                             RestJson(QStringLiteral("{\"success\":true,\"data\":[{\"id\":\"330\"}]}")));
        m_servidor.Responder(QStringLiteral("/vh/v1/nfse/salvar"), QString(),
                             RestJson(QStringLiteral("{\"success\":true,\"data\":{\"id\":\"77\",\"cliente\":{\"id\":\"900\"},\"nfs_total\":{\"id\":\"78\"}}}")));
        m_servidor.Responder(QStringLiteral("/vh/v1/nfse/emitir"), QString(), RestJson(QStringLiteral("{\"success\":true}")));
    }
    void TearDown() override
    {
        // Goes in the reverse order of SetUp: the module is destroyed while the base fixture is
        // still up.
        DestruirDMDefinitivo(m_base);
        VHSysTeste::TearDown();
    }
    // One RPS row: the common values with `mudar` applied.
    void Linha(const QMap<QString, QVariant>& mudar = {})
    {
        // Goes back to the first row before each delete, so the table is emptied wherever the
        // cursor stood. Without this a second call would leave two RPS rows, while the generator
        // takes one at a time.
        while (!m_rps.IsEmpty()) {
            m_rps.First();
            m_rps.Delete();
        }
        m_rps.Append();
        for (const auto& [nome, valor] : kLinhaVh) m_rps.FieldByName(QString::fromLatin1(nome))->SetValue(valor);
        // Applied after the common values, so an override wins over the table.
        for (auto it = mudar.begin(); it != mudar.end(); ++it) m_rps.FieldByName(it.key())->SetValue(it.value());
        m_rps.Post();
        m_rps.First();
    }
    // The mappers are taken from the same datasets that the request carries, so the mapped fields
    // and the current row belong together. Office 5 is also the key by which the tests look for
    // the rows written.
    TnGeradorLoteRequest Requisicao()
    {
        TnGeradorLoteRequest r;
        r.CodigoEscrit = 5;
        r.CdsRps = &m_rps;
        r.CdsItensNota = &m_itens;
        r.MapperRps = PegarMapperRps(m_rps);
        r.MapperItensNota = PegarMapperItensNota(m_itens);
        r.CfgNfse = &m_cfgNfse;
        r.Progresso = &m_progresso;
        return r;
    }
    TTarvoGerarArqRPS* m_base = nullptr;
    TnClientDataSet m_rps;
    TnClientDataSet m_itens;
    TCfgNfse m_cfgNfse;
    ProgressoVh m_progresso;
};

// Compares the whole document as one string, so the order of the keys and the number format are
// part of the contract. The same generator then saves the same RPS again under lot 42, to show
// what changes once the ids are known.
TEST_F(VHSysProvedor, DocumentoDaNota)
{
    Linha();
    TnGeradorLoteVHSys g;
    EXPECT_EQ(g.PegarQtdeMaximaRps(), 1);
    const TnGeradorLoteResponse r = g.Exec(Requisicao());
    ASSERT_EQ(r.Erros, QStringList());
    EXPECT_EQ(r.ExtensaoArquivo, QStringLiteral("txt"));
    EXPECT_EQ(m_progresso.passos, 4);
    const QString esperado = QStringLiteral(
        R"({"serie_rps":"A","numeracao_rps":"120","numeracao_lote":"41",)"
        R"("cliente":{"endereco_principal":{"id_cidade":"330","logradouro":"Rua Y","bairro":"Vila","numero":"12","cep":"01002000"},)"
        R"("telefone_principal":{"ddd":"11","numero":"33334444"},"nome_razao_social":"Padaria S\u00e3o Jo\u00e3o",)"
        R"("nome_fantasia":"Padaria S\u00e3o Jo\u00e3o","tipo_cliente":"PJ","cnpj_cpf":"11222333000144","tipo_cadastro":"Cliente",)"
        R"("email":"p@j.com"},"nfs_total":{"valor_servico":"1000.50","base_calculo":"1000.50","valor_deducoes":"0"},)"
        R"("nome_cliente":"Padaria S\u00e3o Jo\u00e3o","regime_tributacao":"1","regime_especial_tributacao":"6",)"
        R"("natureza_operacao":"1","situacao_tributaria":"2","descricao_servico":"Assessoria","codigo_cnae":"6920601",)"
        R"("codigo_atividade":"17.19","codigo_tributacao_municipio":"1719","valor_total_liquido":"950.00",)"
        R"("observacao_servico":"Assessoria","ambiente":"1","tipo_local_prestacao_servico":"0",)"
        R"("nfs_impostos":[{"tipo":"COFINS","reter":"0","aliquota":"3.00","valor":"0.00"},)"
        R"({"tipo":"PIS","reter":"1","aliquota":"0.65","valor":"6.50"},{"tipo":"CSLL","reter":"0","aliquota":"","valor":""},)"
        R"({"tipo":"IR","reter":"1","aliquota":"1.5","valor":"15"},{"tipo":"INSS","reter":"0","aliquota":"0","valor":"0"},)"
        R"({"tipo":"ISS","reter":"0","aliquota":"2.00","valor":"20.01"}]})");
    EXPECT_EQ(r.LoteGerado, esperado);
    ASSERT_EQ(Para("/vh/v1/nfse/salvar").size(), 1);
    // LoteGerado must be the very text that was posted, so what the caller keeps is what the API
    // received.
    EXPECT_EQ(Para("/vh/v1/nfse/salvar").at(0).Corpo, esperado.toUtf8());

    // The second RPS: the client's id is known, the ISS retained.
    m_servidor.Responder(QStringLiteral("/vh/v1/nfse/atualizar/77"), QString(),
                         RestJson(QStringLiteral("{\"success\":true,\"data\":{\"id\":\"77\",\"cliente\":{\"id\":\"900\"},\"nfs_total\":{\"id\":\"78\"}}}")));
    // ServicoValorIss is "0" here while the document must end with "20.01": with the ISS retained,
    // the amount comes from ServicoValorIssRetido and "reter" becomes 1.
    Linha({{QStringLiteral("NumeroLote"), QStringLiteral("42")}, {QStringLiteral("ServicoIssRetido"), true},
           {QStringLiteral("ServicoValorIssRetido"), QStringLiteral("20,01")}, {QStringLiteral("ServicoValorIss"), QStringLiteral("0")}});
    const TnGeradorLoteResponse r2 = g.Exec(Requisicao());
    ASSERT_EQ(r2.Erros, QStringList());
    // The update opens with "cliente"; the series and the RPS and lot numbers that open a new
    // note's document are not at its head. The client's id 900 was learnt from the first answer.
    EXPECT_TRUE(r2.LoteGerado.startsWith(QStringLiteral(R"({"cliente":{"id":"900","endereco_principal")"))) << r2.LoteGerado.toStdString();
    EXPECT_TRUE(r2.LoteGerado.endsWith(QStringLiteral(R"({"tipo":"ISS","reter":"1","aliquota":"2.00","valor":"20.01"}]})")));
    // Saved again (same series and number): updated with the id kept.
    EXPECT_EQ(Para("/vh/v1/nfse/atualizar/77").size(), 1);
}

// Ten calls on one generator, with lots 41 to 50 and RPS 120 to 129, give one login but ten saves.
TEST_F(VHSysProvedor, UmaSincronizacaoPorObjetoEUmLotePorRps)
{
    TnGeradorLoteVHSys g;
    for (int i = 0; i < 10; ++i) {
        // Both numbers must move. A repeated RPS number would turn the save into an update, and a
        // repeated lot would be refused as already used.
        Linha({{QStringLiteral("NumeroLote"), QString::number(41 + i)}, {QStringLiteral("IdentificacaoRpsNumero"), QString::number(120 + i)}});
        const TnGeradorLoteResponse r = g.Exec(Requisicao());
        EXPECT_EQ(r.Erros, QStringList()) << i;
    }
    EXPECT_EQ(Para("/vh/v1/auth/login").size(), 1);
    EXPECT_EQ(Para("/vh/v1/nfse/salvar").size(), 10);
    EXPECT_EQ(Contar("LOTERPSAPITERCEIROS", QStringLiteral("CODIGOESCRIT = 5")), 10);
    // Together with the ten rows counted above, ten distinct numbers prove that no two RPS share a
    // lot.
    EXPECT_EQ(Valor("SELECT COUNT(DISTINCT NUMEROLOTERPS) FROM LOTERPSAPITERCEIROS").toInt(), 10);
    EXPECT_EQ(Contar("LOTERPSPROTOCOLO", QStringLiteral("CODIGOESCRIT = 5")), 10);
}

TEST_F(VHSysProvedor, SincronizacaoFalhaERepeteNaProximaChamada)
{
    // The answers in the list are served in order, one per request: first the refusal, then a
    // token.
    m_servidor.Responder(QStringLiteral("/vh/v1/auth/login"), QString(),
                         {RestJson(QStringLiteral("{\"success\":false,\"code\":\"401\",\"data\":{\"message\":\"negado\"}}"), 401),
                          RestJson(QStringLiteral("{\"success\":true,\"data\":{\"access_token\":\"t2\"}}"))});
    Linha();
    TnGeradorLoteVHSys g;
    EXPECT_EQ(g.Exec(Requisicao()).Erros, QStringList{QStringLiteral("Erro: negado")});
    // The same object and the same row now pass, so the failed login was not remembered, and lot
    // 41 was not marked as used by the call that failed.
    EXPECT_EQ(g.Exec(Requisicao()).Erros, QStringList());
    EXPECT_EQ(Para("/vh/v1/auth/login").size(), 2);
}

TEST_F(VHSysProvedor, VerificacoesEmOrdem)
{
    // Lot 40 belongs to another RPS (series B, number 1), so the refusal below goes by the lot
    // number and not by the RPS.
    InserirLinha("LOTERPSAPITERCEIROS", {{"CODIGOESCRIT", 5}, {"NUMEROLOTERPS", 40}, {"SERIENS", "B"}, {"NUMERONS", 1}, {"ID", 1}, {"IDTOTAL", 1}});
    struct Caso {
        QMap<QString, QVariant> mudar;
        QString erro;
    };
    // The first case breaks three rules at once and expects the telephone's message alone: that
    // check comes before the other two, and the run stops at the first error. The remaining cases
    // break one rule each.
    const Caso casos[] = {
        {{{QStringLiteral("TomadorContatoTelefone"), QString()}, {QStringLiteral("TomadorEnderecoCodigoMunicipio"), QString()},
          {QStringLiteral("NumeroLote"), QStringLiteral("40")}},
         FormatarTexto(SnVHSysTelefoneCliente, {QStringLiteral("Padaria São João")})},
        {{{QStringLiteral("TomadorEnderecoCodigoMunicipio"), QString()}}, FormatarTexto(SnVHSysMunicipioCliente, {QStringLiteral("Padaria São João")})},
        {{{QStringLiteral("NumeroLote"), QStringLiteral("40")}},
         QStringLiteral("O LoteRps: 40 já foi utilizado. Por favor tente com um numeração superior a essa.")},
    };
    TnGeradorLoteVHSys g;
    for (const Caso& c : casos) {
        Linha(c.mudar);
        EXPECT_EQ(g.Exec(Requisicao()).Erros, QStringList{c.erro});
    }
    // These refusals come before any contact with the API, the login included.
    EXPECT_TRUE(m_servidor.Requisicoes().isEmpty());
    Linha();  // lot 41
    EXPECT_EQ(g.Exec(Requisicao()).Erros, QStringList());
    // The generator has already synchronised, yet it must notice the e-mail removed from the
    // database. Lot 50 is still free, so the lot check cannot answer first.
    ExecutarSQLDireto(QStringLiteral("UPDATE ESTAB SET EMAIL = NULL"));
    Linha({{QStringLiteral("NumeroLote"), QStringLiteral("50")}});
    EXPECT_EQ(g.Exec(Requisicao()).Erros, QStringList{FormatarTexto(SnVHSysEmailEmpresa, {QStringLiteral("5")})});
}

TEST_F(VHSysProvedor, CodigoTributacaoMunicipio)
{
    Linha();
    TnGeradorLoteVHSys g;
    // The taxation code depends on the office, so the request must be set before this direct call;
    // Exec is not run here.
    g.DefinirRequisicao(Requisicao());
    // For 3550308 the dot is dropped ("1.05" gives "105"), while 4205407 keeps the item as it is.
    EXPECT_EQ(g.PegarCodigoTributacaoMunicipio(QStringLiteral("1.05"), QStringLiteral("3550308")), QStringLiteral("105"));
    EXPECT_EQ(g.PegarCodigoTributacaoMunicipio(QStringLiteral("1.05"), QStringLiteral("4205407")), QStringLiteral("1.05"));
    // A code set on the office overrides both municipalities' rules and keeps its leading zero.
    // The same generator sees it at once, so the value is not held from the calls above.
    ExecutarSQLDireto(QStringLiteral("UPDATE ESCRITORIO SET CODIGOTRIBMUNICSERVICO = '0105' WHERE CODIGOESCRIT = 5"));
    EXPECT_EQ(g.PegarCodigoTributacaoMunicipio(QStringLiteral("1.05"), QStringLiteral("3550308")), QStringLiteral("0105"));
    EXPECT_EQ(g.PegarCodigoTributacaoMunicipio(QStringLiteral("1.05"), QStringLiteral("4205407")), QStringLiteral("0105"));
}

TEST_F(VHSysProvedor, ConsultaECancelamento)
{
    // A rejected note takes the text of the first status entry, and the second is ignored. An
    // issued note gives the situation alone, even when an entry has text.
    EXPECT_EQ(TnConsultadorNfseVHSys::PegarStatusNota(QStringLiteral(
                  R"({"data":{"nota_situacao":"REJEITADO","nfs_status":[{"observacao_status":"CNPJ inválido"},{"observacao_status":"x"}]}})")),
              QStringLiteral("REJEITADO CNPJ inválido"));
    EXPECT_EQ(TnConsultadorNfseVHSys::PegarStatusNota(QStringLiteral(
                  R"({"data":{"nota_situacao":"EMITIDA","nfs_status":[{"observacao_status":"ok"}]}})")),
              QStringLiteral("EMITIDA"));
    // The two parts are joined by a bare carriage return. When nota_xml is absent, the answer is
    // handed back unchanged instead.
    EXPECT_EQ(TnConsultadorNfseVHSys::MontarXmlRetorno(QStringLiteral(R"({"data":{"nota_xml":"<a/>","nota_key":"K"}})")),
              QStringLiteral("Xml: <a/>\rDanfe: K"));
    EXPECT_EQ(TnConsultadorNfseVHSys::MontarXmlRetorno(QStringLiteral(R"({"data":{"nota_key":"K"}})")),
              QStringLiteral(R"({"data":{"nota_key":"K"}})"));

    m_servidor.Responder(QStringLiteral("/vh/v1/nfse/id/77"), QString(),
                         RestJson(QStringLiteral(R"({"success":true,"data":{"nota_numero":"5001","serie_rps":"A","numeracao_rps":"120",)"
                                                 R"("numeracao_lote":"41","nota_situacao":"EMITIDA","nota_chave":"CH"}})")));
    TnConsultadorNfseRequest q;
    q.CodigoEscrit = 5;
    q.NumeroLoteRPS = 41;
    q.Protocolo = QStringLiteral("77");
    q.PastaLogs = m_temp + QStringLiteral("/");
    TnConsultadorNfseVHSys c;
    const TnConsultadorNfseResponse r = c.Exec(q);
    ASSERT_EQ(r.Erros, QStringList());
    ASSERT_EQ(r.NfseGeradas.size(), 1);
    EXPECT_EQ(r.NfseGeradas.at(0).NfseNumero, QStringLiteral("5001"));
    EXPECT_EQ(r.NfseGeradas.at(0).NumeroNS, 120);
    EXPECT_EQ(r.NfseGeradas.at(0).CodigoVerif, QStringLiteral("CH"));
    EXPECT_EQ(r.Status, QStringLiteral("EMITIDA"));
    // The protocol must be a number as a whole: "77a" is refused, not read as 77, since it becomes
    // the note's id in the query path.
    q.Protocolo = QStringLiteral("77a");
    EXPECT_EQ(c.Exec(q).Erros, QStringList{FormatarTexto(SnVHSysProtocoloInvalido, {QStringLiteral("77a"), QStringLiteral("41")})});
    EXPECT_EQ(Para("/vh/v1/auth/login").size(), 1);

    // The cancellation request carries a series and a number but no API id; this row is where 77
    // is found. The blanks around " A " below must not stop the match.
    InserirLinha("LOTERPSAPITERCEIROS", {{"CODIGOESCRIT", 5}, {"NUMEROLOTERPS", 41}, {"SERIENS", "A"}, {"NUMERONS", 120}, {"ID", 77}, {"IDTOTAL", 78}});
    m_servidor.Responder(QStringLiteral("/vh/v1/nfse/cancelar"), QString(), RestJson(QStringLiteral("{\"success\":true}")));
    TnCanceladorNfseRequest x;
    x.CodigoEscrit = 5;
    x.NfseResumo.SerieNS = QStringLiteral(" A ");
    x.NfseResumo.NumeroNS = 120;
    const TnCanceladorNfseResponse rc = TnCanceladorNfseVHSys().Exec(x);
    EXPECT_TRUE(rc.Sucesso);
    EXPECT_TRUE(rc.SomenteSolicitacao);
    EXPECT_EQ(rc.Conteudo, QStringLiteral("{\"success\":true}"));
    // Compared byte for byte, so the space after the second colon counts.
    EXPECT_EQ(m_servidor.Ultima().Corpo, QByteArray(R"({"ids":["77"],"motivo_cancelamento": "Cancelamento"})"));
}

// The names are passed as text, so the compiler would not notice a name that no longer matches its
// registration. No server or database is needed, hence TEST and not TEST_F.
TEST(VHSysRegistro, ClassesDaFabrica)
{
    EXPECT_TRUE(TnClassesNfse::Registrado(TnClasseNfse::Gerador, QStringLiteral("TnGeradorLoteVHSys")));
    EXPECT_TRUE(TnClassesNfse::Registrado(TnClasseNfse::Consultor, QStringLiteral("TnConsultadorNfseVHSys")));
    EXPECT_TRUE(TnClassesNfse::Registrado(TnClasseNfse::Cancelador, QStringLiteral("TnCanceladorNfseVHSys")));
}

} // namespace vhsys_provedor_teste

// One registration in two states: the suppliers and clients of one CPF, some
// with their address in one state and some in another, reach the fiscal
// module through the duplicate integration (suppliers) and the fiscal
// integration (clients). One registration is one fiscal person in each
// state, whichever integration runs first, whichever of the financial
// persons comes first, whichever desktop gets there first.
#include "ApoioLotes.h"
#include "ApoioTesteFaturamento.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"

namespace lotes_integracao {
QString integrarDuplicatas(lotes::TnDesktopLote& d);
QString integrarNotas(lotes::TnDesktopLote& d);
} // namespace lotes_integracao

namespace lotes_pessoas {

using namespace lotes;

// The CPF all of them share, typed with and without its mask.
const char kCpfComMascara[] = "529.982.247-25";
const char kCpfSoDigitos[] = "52998224725";

// Office 12 (company 1, establishment 1, São José/SC). Suppliers 5 and 6
// each owe a payable of 05/03/2024 (documents 123 and 124, one instalment
// of 100,00); clients 10 and 11 each got an invoice (345 and 346) of
// 1.000,00. Supplier 5 and client 11 live in `primeiro`, supplier 6 and
// client 10 in `segundo`.
void umCpfEmDoisEstados(const char* primeiro, const char* segundo)
{
    using apoio_faturamento::InserirNota;
    InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 12}, {"NOMEESCRIT", "Escritório"}, {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}});
    InserirLinha("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Matriz"}, {"SIGLAESTADO", "SC"},
                           {"CODIGOMUNIC", 137}, {"INSCRFEDERAL", "11.111.111/0001-11"}, {"CODIGOATIVMUNIC", "62.01-5/01"}});
    InserirLinha("CFGEMPRESAFIS", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"FORMADUPLICATAPARCELA", 1}});
    InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 12}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                   {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"ALIQISS", "2.00"}});
    InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 137}, {"NOMEMUNIC", "São José"}, {"CODIGOMUNICIPIO", 4216602}});
    InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "PR"}, {"CODIGOMUNIC", 100}, {"NOMEMUNIC", "Curitiba"}, {"CODIGOMUNICIPIO", 4106902}});
    const int municipio[2] = {QLatin1String(primeiro) == QLatin1String("SC") ? 137 : 100,
                              QLatin1String(segundo) == QLatin1String("SC") ? 137 : 100};
    const int ibge[2] = {municipio[0] == 137 ? 4216602 : 4106902, municipio[1] == 137 ? 4216602 : 4106902};
    InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 12}, {"NOME", "Escritório"}, {"CODIGOPESSOA", 900}});
    InserirLinha("PESSOA", {{"CODIGOPESSOA", 900}, {"NOMEPESSOA", "Escritório"}});
    // The suppliers.
    const struct {
        int fin;
        const char* nome;
        const char* cpf;
        const char* uf;
        int i;
    } fornecedores[] = {{5, "Fornecedor Cinco", kCpfComMascara, primeiro, 0}, {6, "Fornecedor Seis", kCpfSoDigitos, segundo, 1}};
    for (const auto& f : fornecedores) {
        InserirLinha("ENDERECO", {{"CODIGOENDERECO", f.fin}, {"DSTIPOLOGRADORO", "Rua"}, {"NOMELOGRADORO", "Um"},
                                  {"NOMEBAIRRO", "Centro"}, {"CEP", "88100-000"}, {"SIGLAESTADO", QString::fromLatin1(f.uf)},
                                  {"CODIGOMUNICIPIO", ibge[f.i]}});
        InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", f.fin}, {"NOME", QString::fromUtf8(f.nome)}, {"TIPOINSCFEDERAL", 1},
                                          {"INSCFEDERAL", QString::fromLatin1(f.cpf)}});
        InserirLinha("PESSOAENDERECO", {{"CODIGOPESSOAFIN", f.fin}, {"CODIGOENDERECO", f.fin}, {"NRENDERECO", "10"},
                                        {"PADRAO", "1"}});
        const int documento = 118 + f.fin;
        InserirLinha("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 12}, {"CODIGOPAGARCAB", f.fin}, {"CODIGOPESSOAFIN", f.fin},
                                            {"DATALANCAMENTOPAGCAB", QDate(2024, 3, 1)}, {"NUMERONF", documento},
                                            {"SERIENF", "1"}, {"DESCRTIPODOCCAB", " "}, {"CODIGOCONTA", 1},
                                            {"TIPOVENCTOCAB", 1}, {"PARCELASCAB", 1}, {"DATAVENCTOPAGCAB", QDate(2024, 4, 1)},
                                            {"VALORPAGCAB", "0"}});
        InserirLinha("DOVRACONTAPAGAR", {{"CODIGOESCRIT", 12}, {"CODIGOPAGARCAB", f.fin}, {"CODIGOPAGAR", 1}, {"PARCELAPAG", 1},
                                         {"DATALANCAMENTOPAG", QDate(2024, 3, 5)}, {"DATAVENCIMENTOPAG", QDate(2024, 4, 5)},
                                         {"VALORPAG", "100.00"}, {"SALDOPAG", "100.00"}, {"SITUACAOPAG", 1},
                                         {"CODIGOCONTA", 1}, {"CODIGOPESSOAFIN", f.fin}});
    }
    // The clients.
    const struct {
        int codigo;
        const char* nome;
        const char* cpf;
        const char* uf;
        int i;
        int nota;
    } clientes[] = {{10, "Cliente Dez", kCpfSoDigitos, segundo, 1, 345}, {11, "Cliente Onze", kCpfComMascara, primeiro, 0, 346}};
    InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 1}, {"DESCRSERVICOESCRIT", "Consultoria"}, {"UNIDSERVICOESCRIT", "UN"},
                                   {"VALORSERVICOESCRIT", "0"}, {"TIPOSERVICO", 1}, {"ISS", "1"}, {"PIS", "0"}, {"COFINS", "0"},
                                   {"CSLL", "0"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 0}, {"INTEGRACAOFISCAL", "O"}});
    for (const auto& c : clientes) {
        InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", c.codigo}, {"NOME", QString::fromUtf8(c.nome)}, {"TIPOINSCFEDERAL", 1},
                                          {"INSCFEDERAL", QString::fromLatin1(c.cpf)}});
        InserirLinha("CLIENTE", {{"CODIGOCLIENTE", c.codigo}, {"RAZAOSOCIALCLIENTE", QString::fromUtf8(c.nome)}, {"TIPOINSCR", 1},
                                 {"INSCRFEDERAL", QString::fromLatin1(c.cpf)}, {"ENDERECOCLIENTE", "Rua das Flores"}, {"BAIRROENDERCLIENTE", "Centro"},
                                 {"SIGLAESTADO", QString::fromLatin1(c.uf)}, {"CODIGOMUNIC", municipio[c.i]}, {"CEPENDERCLIENTE", "88100-000"},
                                 {"PRODUTRURAL", "0"}, {"INSCRESTAD", "ISENTO"}});
        QVariantMap nota{{"CODIGOCLIENTE", c.codigo}, {"VALORBRUTO", "1000.00"}, {"BASEISS", "1000.00"}, {"VALORISS", "20.00"},
                         {"ALIQISS", "2"}};
        for (const char* b : {"IRRF", "CSLL", "PIS", "COFINS", "INSS", "ISSRETIDO"})
            nota.insert(QStringLiteral("BASE") + QString::fromLatin1(b), "0");
        InserirNota(12, QStringLiteral("A"), c.nota, nota);
        InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 12}, {"SERIENS", "A"}, {"NUMERONS", c.nota}, {"SEQSERVNOTAITEM", 1},
                                         {"CODIGOSERVICOESCRIT", 1}, {"QTDADESERVNOTAITEM", "1"},
                                         {"VALORUNITSERVNOTAITEM", "1000.00"}, {"VALORTOTALSERVNOTAITEM", "1000.00"}});
    }
    InserirLinha("PRODUTO", {{"CODIGOEMPRESA", 1}, {"CODIGOPRODUTO", 1}, {"REFERENPRODUTO", "Consultoria"}});
    InserirLinha("GRUPOPRODUTO", {{"CODIGOEMPRESA", 1}, {"CODIGOGRUPOPRODUTO", 7}, {"TIPOGRUPOPRODUTO", 2}});
    InserirLinha("OPCAOIPI", {{"CODIGOEMPRESA", 1}, {"DATAOPCAO", QDate(2020, 1, 1)}});
    InserirLinha("OPCAOAPURACAOEMPRESA", {{"CODIGOEMPRESA", 1}, {"DATAOPCAO", QDate(2024, 1, 1)}, {"TIPOAPURACAO", 2}});
    InserirLinha("CFOP", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOCFOP", 5933}, {"CODIGOTABCTBFISVLRCONTABIL", 33}});
    InserirLinha("OPCAOSISTEMA", {{"CODIGOOPCAOSISTEMA", 1}, {"VENCIMENTOPISCOFINSCSLL", 0}, {"VENCIMENTOIRRF", 1}});
}

// Whatever the codes the runs gave: the state of the person each financial
// person is linked to, of the person of each duplicate and posting, and how
// many persons of the CPF each state has.
QStringList pessoasPorEstado()
{
    using apoio_linhas::Linhas;
    return Linhas(QStringLiteral("PESSOAFINANCEIRO PF left join PESSOA P on P.CODIGOPESSOA = PF.CODIGOPESSOA"),
                  QStringLiteral("PF.CODIGOPESSOAFIN,P.SIGLAESTADO"),
                  QStringLiteral("where PF.CODIGOPESSOAFIN in (5, 6, 10, 11) order by 1")) +
           Linhas(QStringLiteral("DUPLICATAENT D join PESSOA P on P.CODIGOPESSOA = D.CODIGOPESSOA"),
                  QStringLiteral("D.NUMERODUPLICATAENT,P.SIGLAESTADO"), QStringLiteral("order by 1")) +
           Linhas(QStringLiteral("LCTOFISSAI L join PESSOA P on P.CODIGOPESSOA = L.CODIGOPESSOA"),
                  QStringLiteral("L.NUMERONF,P.SIGLAESTADO"), QStringLiteral("order by 1")) +
           Linhas(QStringLiteral("PESSOA"), QStringLiteral("SIGLAESTADO,count(*)"),
                  QStringLiteral("where CODIGOPESSOA <> 900 group by SIGLAESTADO order by 1"));
}

// Supplier 5 and client 11 on the person of `primeiro`, supplier 6 and
// client 10 on the person of `segundo`, one person in each state.
QStringList esperado(const char* primeiro, const char* segundo)
{
    const QString a = QString::fromLatin1(primeiro), b = QString::fromLatin1(segundo);
    return {QStringLiteral("5|") + a,  QStringLiteral("6|") + b,  QStringLiteral("10|") + b, QStringLiteral("11|") + a,
            QStringLiteral("123|") + a, QStringLiteral("124|") + b, QStringLiteral("345|") + b, QStringLiteral("346|") + a,
            QStringLiteral("PR|1"),     QStringLiteral("SC|1")};
}

std::vector<TnDataModule*> criarIntegracoes()
{
    return {CriarDMNovo(QStringLiteral("TTarvoDpIntegrarDuplicatas")), CriarDMNovo(QStringLiteral("TTarvoDPExportFinFiscal"))};
}

// The duplicates, then the invoices; or the invoices first.
QString integrar(TnDesktopLote& d, bool duplicatasPrimeiro)
{
    TnDesktopLote duplicatas{d.Numero, d.Encontro, {d.Objetos.at(0)}};
    TnDesktopLote notas{d.Numero, d.Encontro, {d.Objetos.at(1)}};
    if (duplicatasPrimeiro)
        return lotes_integracao::integrarDuplicatas(duplicatas) + QStringLiteral(" | ") + lotes_integracao::integrarNotas(notas);
    return lotes_integracao::integrarNotas(notas) + QStringLiteral(" | ") + lotes_integracao::integrarDuplicatas(duplicatas);
}

// Two desktops at once, the first integrating the duplicates first, the
// second the invoices first.
const TnRegistroLote kUmCpfEmDoisEstados({
    .Nome = QStringLiteral("IntegracoesUmCpfEmDoisEstados"),
    .Classe = QStringLiteral("TTarvoDpIntegrarDuplicatas"),
    .PorProjeto = QStringLiteral("as duas integrações gravam de novo, no lugar dos mesmos, as duplicatas e os lançamentos "
                                 "do período; as pessoas são achadas de novo"),
    .Preparar = [] { umCpfEmDoisEstados("SC", "PR"); },
    .Criar = criarIntegracoes,
    .Executar = [](TnDesktopLote& d) { return integrar(d, d.Numero == 1); },
    .Estado = pessoasPorEstado,
    .Esperado = {esperado("SC", "PR")},
    .Feito = QStringLiteral("Registros gerados nas saídas: 2"),
});

// One database per case: the order of the integrations, and the state
// supplier 5 and client 11 live in (the other two in the other state), so
// that either state is the first met by each integration.
struct TOrdem {
    const char* nome;
    bool duplicatasPrimeiro;
    const char* primeiro;
    const char* segundo;
};

class UmCpfEmDoisEstados : public TnTesteBanco, public testing::WithParamInterface<TOrdem> {
protected:
    void TearDown() override
    {
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
};

TEST_P(UmCpfEmDoisEstados, UmaPessoaEmCadaEstadoEmQualquerOrdem)
{
    const TOrdem& o = GetParam();
    umCpfEmDoisEstados(o.primeiro, o.segundo);
    TnDesktopLote d{1, [](const QString&) {}, criarIntegracoes()};
    const QString textos = integrar(d, o.duplicatasPrimeiro);
    for (auto it = d.Objetos.rbegin(); it != d.Objetos.rend(); ++it) DestruirDMDefinitivo(*it);
    EXPECT_TRUE(textos.contains(QStringLiteral("2 Contas a Pagar integradas com sucesso."))) << textos.toStdString();
    EXPECT_TRUE(textos.contains(QStringLiteral("Registros gerados nas saídas: 2"))) << textos.toStdString();
    EXPECT_EQ(pessoasPorEstado().join(u' ').toStdString(), esperado(o.primeiro, o.segundo).join(u' ').toStdString())
        << textos.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ordens, UmCpfEmDoisEstados,
                         testing::Values(TOrdem{"DuplicatasDepoisNotas_SC_PR", true, "SC", "PR"},
                                         TOrdem{"DuplicatasDepoisNotas_PR_SC", true, "PR", "SC"},
                                         TOrdem{"NotasDepoisDuplicatas_SC_PR", false, "SC", "PR"},
                                         TOrdem{"NotasDepoisDuplicatas_PR_SC", false, "PR", "SC"}),
                         [](const testing::TestParamInfo<TOrdem>& i) { return std::string(i.param.nome); });

} // namespace lotes_pessoas

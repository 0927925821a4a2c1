// Rows of the integrations into the fiscal module: the duplicates of the
// payables and their payments, and the fiscal postings of the invoices,
// each with a registration offices hold (masked, or none at all).
#include "ApoioLotes.h"
#include "ApoioTesteFaturamento.h"

namespace lotes_integracao {

using namespace lotes;

// Office 12 (company 1, establishment 1) owes supplier 5 ("Fornecedor A",
// registration `inscricao`) payable 123 of one instalment of 100,00 from
// 05/03/2024, due 05/04/2024, of which 60,00 were paid on 20/03/2024.
void contaDoFornecedor(const char* inscricao)
{
    // CODIGOEMPRESA and CODIGOESTAB tie the office to the fiscal side: company 1 is what the
    // expected duplicate row starts with and establishment 1 is what it ends with.
    InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 12}, {"NOMEESCRIT", "Escritório"}, {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}});
    InserirLinha("CFGEMPRESAFIS", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"FORMADUPLICATAPARCELA", 1}});
    InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 137}, {"NOMEMUNIC", "São José"}, {"CODIGOMUNICIPIO", 4216602}});
    // CODIGOMUNICIPIO has to equal the one in the MUNICIPIO row above, which also carries the
    // state and the short code 137 for the same town.
    InserirLinha("ENDERECO", {{"CODIGOENDERECO", 1}, {"DSTIPOLOGRADORO", "Rua"}, {"NOMELOGRADORO", "Um"}, {"NOMEBAIRRO", "Centro"},
                              {"CEP", "88100-000"}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNICIPIO", 4216602}});
    // The office's own financial person is already linked to fiscal person 900, unlike the
    // supplier below, who has no CODIGOPESSOA yet.
    InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 12}, {"NOME", "Escritório"}, {"CODIGOPESSOA", 900}});
    // 900 is the greatest code before the run, so the supplier's new person becomes 901. Another
    // PESSOA row with a higher code would shift all the expected codes.
    InserirLinha("PESSOA", {{"CODIGOPESSOA", 900}, {"NOMEPESSOA", "Escritório"}});
    // The registration enters the data only here. Leaving CODIGOPESSOA out makes the integration
    // find or create the fiscal person itself.
    InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 5}, {"NOME", "Fornecedor A"}, {"TIPOINSCFEDERAL", 2},
                                      {"INSCFEDERAL", QString::fromLatin1(inscricao)}});
    InserirLinha("PESSOAENDERECO", {{"CODIGOPESSOAFIN", 5}, {"CODIGOENDERECO", 1}, {"NRENDERECO", "10"}, {"PADRAO", "1"}});
    // The header's dates (1 March, due 1 April) and its zero value differ on purpose from the
    // instalment's. The expected rows show 5 March, 5 April and 100, so a value taken from the
    // header would be noticed.
    InserirLinha("DOVRACONTAPAGARCAB", {{"CODIGOESCRIT", 12}, {"CODIGOPAGARCAB", 1}, {"CODIGOPESSOAFIN", 5},
                                        {"DATALANCAMENTOPAGCAB", QDate(2024, 3, 1)}, {"NUMERONF", 123}, {"SERIENF", "1"},
                                        {"DESCRTIPODOCCAB", " "}, {"CODIGOCONTA", 1}, {"TIPOVENCTOCAB", 1}, {"PARCELASCAB", 1},
                                        {"DATAVENCTOPAGCAB", QDate(2024, 4, 1)}, {"VALORPAGCAB", "0"}});
    InserirLinha("DOVRACONTAPAGAR", {{"CODIGOESCRIT", 12}, {"CODIGOPAGARCAB", 1}, {"CODIGOPAGAR", 1}, {"PARCELAPAG", 1},
                                     {"DATALANCAMENTOPAG", QDate(2024, 3, 5)}, {"DATAVENCIMENTOPAG", QDate(2024, 4, 5)},
                                     {"VALORPAG", "100.00"}, {"SALDOPAG", "100.00"}, {"SITUACAOPAG", 1}, {"CODIGOCONTA", 1},
                                     {"CODIGOPESSOAFIN", 5}});
    // Office 12, header 1 and payable 1 attach the payment to the instalment above. Interest and
    // fine are zero, so the expected amount paid is plainly 60.
    InserirLinha("DOVRACONTAPAGARBAIXA", {{"CODIGOESCRIT", 12}, {"CODIGOPAGARCAB", 1}, {"CODIGOPAGAR", 1}, {"CODIGOPAGBAIXA", 1},
                                          {"DATALANCAMENTOBAIXA", QDate(2024, 3, 20)}, {"VALORBAIXA", "60.00"},
                                          {"VALORJUROBAIXA", "0"}, {"VALORMULTABAIXA", "0"}});
}

// Sets the parameters on the desktop's data module, runs it and hands back the text of the run,
// which the cases compare with what they expect. lotes_pessoas.cpp declares this function again
// and calls it for its own data, so it needs external linkage and the same signature, and a change
// of office or period here changes those tests too.
QString integrarDuplicatas(TnDesktopLote& d)
{
    auto& dp = Objeto<TnDMPowerParam>(d);
    dp.Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("12"));
    // The period takes in the posting of 5 March and the payment of 20 March. The due date, 5
    // April, lies outside it and the instalment is still expected, so the due date does not decide
    // what is integrated.
    dp.Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
    dp.Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
    // This parameter takes a list, hence SetValue with a QStringList where the others take a
    // single value.
    dp.Param(QStringLiteral("pTipoMovimento")).SetValue(QStringList{QStringLiteral("1"), QStringLiteral("3")});
    return Rodar(dp);
}

// Reads the fiscal side back as one flat list: duplicates, instalments, payments, then persons.
// The expected list follows the same table order, and each query sorts its rows, so the comparison
// does not hang on the order the database returns them in.
QStringList duplicatas()
{
    using apoio_linhas::Linhas;
    return Linhas(QStringLiteral("DUPLICATAENT"),
                  QStringLiteral("CODIGOEMPRESA,CODIGOPESSOA,CHAVEDUPLICATAENT,NUMERODUPLICATAENT,DATALCTOFIS,CODIGOESTAB"),
                  QStringLiteral("order by 1, 2, 3")) +
           Linhas(QStringLiteral("DUPLICATAENTPARCELA"),
                  QStringLiteral("CODIGOPESSOA,CHAVEDUPLICATAENT,NUMEROPARCELA,DATAVENCIMENTO,#VALORPARCELA,SITUACAO"),
                  QStringLiteral("order by 1, 2, 3")) +
           Linhas(QStringLiteral("DUPLICATAENTPGTO"), QStringLiteral("CODIGOPESSOA,CHAVEDUPLICATAENT,NUMEROPARCELA,SEQ,DATAPGTO,#VALORPAGO"),
                  QStringLiteral("order by 1, 2, 3, 4")) +
           Linhas(QStringLiteral("PESSOA"), QStringLiteral("CODIGOPESSOA,NOMEPESSOA"), QStringLiteral("order by 1"));
}

// One duplicate of the supplier's new fiscal person (the greatest code
// plus one), its instalment partly paid, the payment; the office's person
// as it was.
const QStringList kDuplicataDoFornecedor = {"1|901|1|123|2024-03-05|1",       "901|1|01|2024-04-05|100|2",
                                            "901|1|01|1|2024-03-20|60",        "900|Escritório",
                                            "901|Fornecedor A"};

// Must stay above the kDuplicatas constants, as must kDuplicataDoFornecedor: they are built during
// static initialisation, in order of definition within the file, and integracaoDuplicatas reads
// both while building them.
const QString kPorProjetoDuplicatas = QStringLiteral(
    "grava de novo, no lugar das mesmas linhas, as duplicatas das contas e pagamentos do período (o que mudou nas contas "
    "chega ao fiscal) e diz quantas integrou");

// Builds a case in which only the name and the registration vary. The expected rows and text are
// shared, so every registration must lead to the same new person 901 and the same duplicate. The
// lambda keeps the bare pointer and runs later, so `inscricao` must outlive the call, as a string
// literal does.
TnLinhaLote integracaoDuplicatas(const char* nome, const char* inscricao)
{
    return {
        .Nome = QString::fromLatin1(nome),
        .Classe = QStringLiteral("TTarvoDpIntegrarDuplicatas"),
        .PorProjeto = kPorProjetoDuplicatas,
        .Preparar = [inscricao] { contaDoFornecedor(inscricao); },
        .Executar = integrarDuplicatas,
        .Estado = duplicatas,
        .Esperado = {kDuplicataDoFornecedor},
        .Feito = QStringLiteral("1 Contas a Pagar integradas com sucesso. | 1 Pagamentos integradas com sucesso."),
    };
}

// The constant is not used by name again; constructing it is what matters.
const TnRegistroLote kDuplicatasComMascara(integracaoDuplicatas("IntegrarDuplicatasCnpjComMascara", "33.333.333/0001-33"));
const TnRegistroLote kDuplicatasSemInscricao(integracaoDuplicatas(
    "IntegrarDuplicatasSemInscricao", ""));
const TnRegistroLote kDuplicatasInscricaoZeros(integracaoDuplicatas("IntegrarDuplicatasInscricaoZeros", "000.000.000-00"));

// Office 12 (company 1, establishment 1, São José) issued invoice 345 of
// 1.000,00 to client 10 ("Cliente Ação Ltda", registration `inscricao`),
// one item of its service 1, ISS of 20,00.
void notaDoCliente(const char* inscricao)
{
    using apoio_faturamento::InserirNota;
    InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 12}, {"NOMEESCRIT", "Escritório"}, {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}});
    InserirLinha("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Matriz"}, {"SIGLAESTADO", "SC"},
                           {"CODIGOMUNIC", 137}, {"INSCRFEDERAL", "11.111.111/0001-11"}, {"CODIGOATIVMUNIC", "62.01-5/01"}});
    // No CODIGOPESSOA here, so the client's fiscal person has yet to be found or created. The code
    // 10 is shared with the CLIENTE row, which holds the registration and the address.
    InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 10}, {"NOME", "Cliente Ação Ltda"}});
    InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 12}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                   {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"ALIQISS", "2.00"}});
    InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 137}, {"NOMEMUNIC", "São José"}, {"CODIGOMUNICIPIO", 4216602}});
    InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 10}, {"RAZAOSOCIALCLIENTE", "Cliente Ação Ltda"}, {"TIPOINSCR", 2},
                             {"INSCRFEDERAL", QString::fromLatin1(inscricao)}, {"ENDERECOCLIENTE", "Rua das Flores"},
                             {"BAIRROENDERCLIENTE", "Centro"}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 137},
                             {"CEPENDERCLIENTE", "88100-000"}, {"PRODUTRURAL", "0"}, {"INSCRESTAD", "ISENTO"}});
    // The service's description is what the new product is expected to be called:
    // "1|2|Consultoria".
    InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 1}, {"DESCRSERVICOESCRIT", "Consultoria"}, {"UNIDSERVICOESCRIT", "UN"},
                                   {"VALORSERVICOESCRIT", "0"}, {"TIPOSERVICO", 1}, {"ISS", "1"}, {"PIS", "0"}, {"COFINS", "0"},
                                   {"CSLL", "0"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 0}, {"INTEGRACAOFISCAL", "O"}});
    // A person with another name and registration, who must be left alone. As the greatest code,
    // 500 makes the client's new person 501.
    InserirLinha("PESSOA", {{"CODIGOPESSOA", 500}, {"NOMEPESSOA", "Outra"}, {"INSCRFEDERAL", "99"}});
    // A product with another reference, so the service cannot reuse it and gets code 2.
    InserirLinha("PRODUTO", {{"CODIGOEMPRESA", 1}, {"CODIGOPRODUTO", 1}, {"REFERENPRODUTO", "Outro"}});
    InserirLinha("GRUPOPRODUTO", {{"CODIGOEMPRESA", 1}, {"CODIGOGRUPOPRODUTO", 7}, {"TIPOGRUPOPRODUTO", 2}});
    InserirLinha("OPCAOIPI", {{"CODIGOEMPRESA", 1}, {"DATAOPCAO", QDate(2020, 1, 1)}});
    InserirLinha("OPCAOAPURACAOEMPRESA", {{"CODIGOEMPRESA", 1}, {"DATAOPCAO", QDate(2024, 1, 1)}, {"TIPOAPURACAO", 2}});
    // The same code 5933 is passed by integrarNotas as both pNaturezaAVista and pNaturezaAPrazo,
    // so the three have to change together.
    InserirLinha("CFOP", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOCFOP", 5933}, {"CODIGOTABCTBFISVLRCONTABIL", 33}});
    InserirLinha("OPCAOSISTEMA", {{"CODIGOOPCAOSISTEMA", 1}, {"VENCIMENTOPISCOFINSCSLL", 0}, {"VENCIMENTOIRRF", 1}});
    // The figures agree with each other: 2% of the 1000.00 base is the 20.00 of ISS. The map names
    // neither client nor date, so both come from InserirNota; the expected posting needs client 10
    // and 5 March.
    QVariantMap nota{{"VALORBRUTO", "1000.00"}, {"BASEISS", "1000.00"}, {"VALORISS", "20.00"}, {"ALIQISS", "2"}};
    // Zeroes the bases of the other taxes, BASEIRRF to BASEISSRETIDO, leaving ISS as the only tax
    // with a base.
    for (const char* c : {"IRRF", "CSLL", "PIS", "COFINS", "INSS", "ISSRETIDO"}) nota.insert(QStringLiteral("BASE") + QString::fromLatin1(c), "0");
    InserirNota(12, QStringLiteral("A"), 345, nota);
    // Office, series and number link the item to the invoice, and 1 x 1000.00 equals its
    // VALORBRUTO.
    InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 12}, {"SERIENS", "A"}, {"NUMERONS", 345}, {"SEQSERVNOTAITEM", 1},
                                     {"CODIGOSERVICOESCRIT", 1}, {"QTDADESERVNOTAITEM", "1"}, {"VALORUNITSERVNOTAITEM", "1000.00"},
                                     {"VALORTOTALSERVNOTAITEM", "1000.00"}});
}

// Works like integrarDuplicatas, for the invoices, and is likewise called from lotes_pessoas.cpp,
// whose invoices also use office 12, series A and March 2024.
QString integrarNotas(TnDesktopLote& d)
{
    auto& dp = Objeto<TnDMPowerParam>(d);
    // std::pair deduces both members as const char*, so literals of different lengths fit in one
    // list. GerarItensNota has no "p" in front, unlike the other names.
    for (const auto& [nome, valor] : {std::pair{"pCodigoEscrit", "12"}, std::pair{"pSerieNS", "A"}, std::pair{"pTipo", "2"},
                                      std::pair{"pNaturezaAVista", "5933"}, std::pair{"pNaturezaAPrazo", "5933"},
                                      std::pair{"GerarItensNota", "1"}, std::pair{"pCSTISS", "1"},
                                      std::pair{"pDetalharPisCofins", "0"}, std::pair{"pSomenteRetencao", "0"},
                                      std::pair{"pTrocarSerie", "0"}, std::pair{"pMovimento", "2"}})
        dp.Param(QString::fromLatin1(nome)).SetAsString(QString::fromLatin1(valor));
    dp.Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
    dp.Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
    return Rodar(dp);
}

// The outgoing postings without their keys (a run gives them anew), the
// persons and products of the fiscal side.
QStringList lancamentosFiscais()
{
    using apoio_linhas::Linhas;
    // CHAVEORIGEM is one column that itself contains bars: in the expected row it is all of
    // "FN|12|A|345|", with the office, series and number of the invoice. Being made from the
    // invoice, it gives a sort order that stays the same between runs.
    return Linhas(QStringLiteral("LCTOFISSAI"), QStringLiteral("CODIGOEMPRESA,CODIGOESTAB,CODIGOPESSOA,NUMERONF,SERIENF,DATALCTOFIS,"
                                                               "#VALORCONTABIL,CHAVEORIGEM"),
                  QStringLiteral("order by CHAVEORIGEM")) +
           Linhas(QStringLiteral("PESSOA"), QStringLiteral("CODIGOPESSOA,NOMEPESSOA"), QStringLiteral("order by 1")) +
           Linhas(QStringLiteral("PRODUTO"), QStringLiteral("CODIGOEMPRESA,CODIGOPRODUTO,REFERENPRODUTO"), QStringLiteral("order by 1, 2"));
}

// Invoice 345's one posting, of the client's new person (the greatest code
// plus one) and the service's new product.
const QStringList kNotaIntegrada = {"1|1|501|345|A|2024-03-05|1000|FN|12|A|345|", "500|Outra", "501|Cliente Ação Ltda",
                                    "1|1|Outro", "1|2|Consultoria"};

// The counterpart of integracaoDuplicatas: only name and registration vary, and each case must end
// with person 501 and product 2. The same rules hold for the pointer's lifetime and for defining
// kNotaIntegrada above the constants that use it.
TnLinhaLote integracaoFiscal(const char* nome, const char* inscricao)
{
    return {
        .Nome = QString::fromLatin1(nome),
        .Classe = QStringLiteral("TTarvoDPExportFinFiscal"),
        .PorProjeto = QStringLiteral("substitui os lançamentos fiscais das notas do período pelos de agora (a nota que mudou "
                                     "chega ao fiscal); pessoas e produtos são achados de novo"),
        .Preparar = [inscricao] { notaDoCliente(inscricao); },
        .Executar = integrarNotas,
        .Estado = lancamentosFiscais,
        .Esperado = {kNotaIntegrada},
        .Feito = QStringLiteral("Registros gerados nas saídas: 1"),
    };
}

const TnRegistroLote kFiscalComMascara(integracaoFiscal("IntegracaoFiscalCnpjComMascara", "22.222.222/0001-22"));
const TnRegistroLote kFiscalSemInscricao(integracaoFiscal(
    "IntegracaoFiscalSemInscricao", ""));
const TnRegistroLote kFiscalInscricaoZeros(integracaoFiscal("IntegracaoFiscalInscricaoZeros", "00.000.000/0000-00"));

} // namespace lotes_integracao

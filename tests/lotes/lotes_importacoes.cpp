// Rows of the imports and of the tools over the charts and the fiscal data:
// a company's specific chart into the empty expense / revenue chart, the
// head establishments of the companies as clients, the persons of the people
// registry as financial persons, the IBPT rate table, the new masks of the
// expense / revenue chart, and the tax lines of imported invoices.
#include "ApoioLotes.h"
#include "ApoioTesteFaturamento.h"
#include <QDir>
#include <QFile>

namespace lotes_importacoes {

using namespace lotes;
using apoio_linhas::Linhas;

void parametros(TnDMPowerParam& dp, std::initializer_list<std::pair<const char*, const char*>> valores)
{
    for (const auto& [nome, valor] : valores) dp.Param(QString::fromLatin1(nome)).SetAsString(QString::fromUtf8(valor));
}

QString rodarCom(TnDesktopLote& d, std::initializer_list<std::pair<const char*, const char*>> valores)
{
    auto& dp = Objeto<TnDMPowerParam>(d);
    parametros(dp, valores);
    return Rodar(dp);
}

// ------------------------------------------------------- specific chart

const TnRegistroLote kImportarPlanoEspec({
    .Nome = QStringLiteral("ImportarPlanoEspec"),
    .Classe = QStringLiteral("TTarvoDPImportarPlanoEspec"),
    .Preparar =
        [] {
            // Company 1's chart: group 1 and its analytic account; company 2's
            // stays out.
            InserirLinha("PLANOESPEC", {{"CODIGOEMPRESA", 1}, {"CONTACTB", 1}, {"TIPOCONTA", 1}, {"CLASSIFCONTA", "1"},
                                        {"DESCRCONTA", "Receitas"}, {"NATURSALDO", 2}});
            InserirLinha("PLANOESPEC", {{"CODIGOEMPRESA", 1}, {"CONTACTB", 2}, {"TIPOCONTA", 2}, {"CLASSIFCONTA", "1.01"},
                                        {"DESCRCONTA", "Honorários contábeis"}, {"NATURSALDO", 2}});
            InserirLinha("PLANOESPEC", {{"CODIGOEMPRESA", 2}, {"CONTACTB", 7}, {"TIPOCONTA", 1}, {"CLASSIFCONTA", "3"},
                                        {"DESCRCONTA", "Outra"}, {"NATURSALDO", 1}});
        },
    .Executar = [](TnDesktopLote& d) { return rodarCom(d, {{"pCodigoEmpresa", "1"}, {"pClassifConta", ""}}); },
    .Estado =
        [] {
            return Linhas(QStringLiteral("DOVRACONTA"), QStringLiteral("CODIGOCONTA,TIPOCONTA,CLASSIFCONTA,DESCRCONTA,NATURSALDO"),
                          QStringLiteral("order by CODIGOCONTA"));
        },
    // The accounts under their own codes (below 10000).
    .Esperado = {{"1|1|1|Receitas|2", "2|2|1.01|Honorários contábeis|2"}},
    .Feito = QStringLiteral("Operação concluída!"),
    .Nada = {QStringLiteral("O plano de contas Despesa / Receita já possui contas cadastradas. A importação só pode ser feita "
                            "em um plano vazio!")},
});

// ------------------------------------------------------ establishments

const TnRegistroLote kImportarEstab({
    .Nome = QStringLiteral("ImportarEstab"),
    .Classe = QStringLiteral("TTarvoDPImportarEstab"),
    .Preparar =
        [] {
            InserirLinha("TIPOLOGRADOURO", {{"CODIGOTIPOLOGRAD", 91}, {"DESCRTIPOLOGRAD", "AVENIDA"}});
            InserirLinha("EMPRESA", {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", "Alfa Comércio de Alimentos Ltda"}});
            InserirLinha("EMPRESA", {{"CODIGOEMPRESA", 2}, {"NOMEEMPRESA", "Escritório Contábil"}});
            InserirLinha("PESSOAFINANCEIRO", {{"CODIGOPESSOAFIN", 10}, {"NOME", "Escritório Contábil"}});
            InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 10}, {"NOMEESCRIT", "Escritório"}, {"CODIGOEMPRESA", 2}});
            InserirLinha("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Matriz"}, {"NOMEFANTASIA", "Alfa"},
                                   {"TIPOINSCR", 1}, {"INSCRFEDERAL", "11.111.111/0001-11"}, {"CODIGOTIPOLOGRAD", 91},
                                   {"ENDERECOESTAB", "Brasil"}, {"NUMENDERESTAB", "120"}, {"BAIRROENDERESTAB", "Centro"},
                                   {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 8105}, {"CEPENDERESTAB", "88000-000"},
                                   {"DDDFONE", "048"}, {"NUMEROFONE", "3222-1100"}});
        },
    .Executar = [](TnDesktopLote& d) { return rodarCom(d, {{"pCodigoCaixaConta", "4"}, {"pDiaVcto", "10"}, {"pCodigoEscrit", ""}}); },
    .Estado =
        [] {
            return Linhas(QStringLiteral("PESSOAFINANCEIRO"),
                          QStringLiteral("CODIGOPESSOAFIN,CODIGOEMPRESA,CODIGOESTAB,NOME,APELIDO,INSCFEDERAL"),
                          QStringLiteral("where CODIGOPESSOAFIN <> 10 order by 1")) +
                   Linhas(QStringLiteral("PESSOAFINCLIENTE"), QStringLiteral("CODIGOPESSOAFIN,CODIGOCAIXACONTA,DIAVCTO"),
                          QStringLiteral("order by 1")) +
                   Linhas(QStringLiteral("PESSOACONTATO"), QStringLiteral("CODIGOPESSOAFIN,CODIGOPESSOACONTATO,TIPOCONTATO,VALOR"),
                          QStringLiteral("order by 1, 2"));
        },
    // The head establishment of company 1, once, under the next code, with
    // its phone.
    .Esperado = {{"11|1|1|ALFA COMÉRCIO DE ALIMENTOS LTDA|ALFA|11.111.111/0001-11", "11|4|10", "11|1|3|(48) 3222-1100"}},
    .Feito = QStringLiteral("Concluído!"),
    .Nada = {QStringLiteral("Já existem clientes cadastrados. A importação das empresas matriz só pode ser feita com o cadastro de "
                            "clientes vazio!")},
});

// ----------------------------------------------- persons of the registry

const TnRegistroLote kImportarFornecedorCliente({
    .Nome = QStringLiteral("ImportarFornecedorCliente"),
    .Classe = QStringLiteral("TTarvoDPImportarFornecedorCliente"),
    .Preparar =
        [] {
            // A supplier with the masked registration of an establishment, and
            // one without a registration.
            InserirLinha("PESSOA", {{"CODIGOPESSOA", 1}, {"NOMEPESSOA", "Alfa Comércio Ltda"}, {"TIPOINSCR", 1},
                                    {"INSCRFEDERAL", "11.111.111/0001-11"}});
            InserirLinha("PESSOA", {{"CODIGOPESSOA", 2}, {"NOMEPESSOA", "João da Silva"}, {"TIPOINSCR", 2}, {"INSCRFEDERAL", ""}});
            InserirLinha("ESTAB", {{"CODIGOEMPRESA", 3}, {"CODIGOESTAB", 2}, {"NOMEESTAB", "Filial"},
                                   {"INSCRFEDERAL", "11111111000111"}});
        },
    .Executar = [](TnDesktopLote& d) { return rodarCom(d, {{"pCodigoPessoa", "1-2"}}); },
    .Estado =
        [] {
            return Linhas(QStringLiteral("PESSOAFINANCEIRO"),
                          QStringLiteral("CODIGOPESSOAFIN,CODIGOPESSOA,NOME,CODIGOEMPRESA,CODIGOESTAB,SEQUENCIA,INSCFEDERAL"),
                          QStringLiteral("order by 1"));
        },
    // Each person once; the supplier with the establishment's company.
    .Esperado = {{"1|1|Alfa Comércio Ltda|3|2|1|11.111.111/0001-11", "2|2|João da Silva|-|-|1|"}},
    .Feito = QStringLiteral("2 Registros Foram Importados."),
    .Nada = {QStringLiteral("Nenhum Registro foi Importado.")},
    // Each person is imported in a transaction of its own: two desktops at
    // once may share the two persons, each saying it imported one.
    .Conferir =
        [](const QStringList& textos, bool aoMesmoTempo) {
            const QString dois = QStringLiteral("2 Registros Foram Importados."), um = QStringLiteral("1 Registro Foi Importado."),
                          nenhum = QStringLiteral("Nenhum Registro foi Importado.");
            const auto tem = [&](int i, const QString& t) { return textos.value(i).contains(t); };
            if ((tem(0, dois) && tem(1, nenhum)) || (aoMesmoTempo && tem(1, dois) && tem(0, nenhum))) return QString();
            if (aoMesmoTempo && tem(0, um) && tem(1, um)) return QString();
            return QStringLiteral("as duas não importaram, juntas, cada pessoa uma vez, dizendo quantas");
        },
});

// ------------------------------------------------------------ IBPT rates

// The rate table of Santa Catarina for the first half of 2024: service 100,
// known already, and service 300, new.
QString tabelaIbpt()
{
    return QDir(PastaArquivos()).filePath(QStringLiteral("TabelaIBPTaxSC24.1.A.csv"));
}

const TnRegistroLote kIbpt({
    .Nome = QStringLiteral("AtualizarIndiceIBPT"),
    .Classe = QStringLiteral("TTarvoDPAtualizarIndiceIBPTLeiTransp"),
    .Preparar =
        [] {
            InserirLinha("LEITRANSPSERVICO", {{"CODIGOSERVICOIBPT", 100}, {"DESCRSERVICOIBPT", "Consultoria"}, {"TIPOSERVICOIBPT", 1}});
            QFile f(tabelaIbpt());
            if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("tabela do IBPT não gravada");
            f.write("codigo;ex;tipo;descricao;nacionalfederal;importadosfederal;estadual;municipal;vigenciainicio;vigenciafim;"
                    "chave;versao;fonte\r\n"
                    "100;;1;Consultoria;13.45;15.45;0;2.00;01/01/2024;30/06/2024;ABC123;24.1.A;IBPT\r\n"
                    "300;;1;Limpeza e conservação;13.45;15.45;0;5.00;01/01/2024;30/06/2024;ABC123;24.1.A;IBPT\r\n");
        },
    .Executar =
        [](TnDesktopLote& d) {
            auto& dp = Objeto<TnDMPowerParam>(d);
            dp.Param(QStringLiteral("pProcessamento")).SetAsInteger(0);
            dp.Param(QStringLiteral("pTipoLocal")).SetAsInteger(0);
            dp.Param(QStringLiteral("pCaminhoArquivo")).SetAsString(tabelaIbpt());
            return Rodar(dp);
        },
    .Estado =
        [] {
            return Linhas(QStringLiteral("LEITRANSPSERVICO"), QStringLiteral("CODIGOSERVICOIBPT,DESCRSERVICOIBPT"),
                          QStringLiteral("order by 1")) +
                   Linhas(QStringLiteral("LEITRANSPSERVICOALIQUOTA"),
                          QStringLiteral("CODIGOSERVICOIBPT,SIGLAESTADO,SEQALIQUOTA,DATAINICIALALIQUOTA,DATAFINALALIQUOTA,"
                                         "#PERCENTFEDERALALIQUOTA,#PERCENTMUNICIPALALIQUOTA,CHAVEALIQUOTA"),
                          QStringLiteral("order by 1, 2, 3"));
        },
    // The new service, and one rate of the period for each service.
    .Esperado = {{"100|Consultoria", "300|Limpeza e conservação", "100|SC|1|2024-01-01|2024-06-30|13.45|2|ABC123",
                  "300|SC|1|2024-01-01|2024-06-30|13.45|5|ABC123"}},
    .Feito = QStringLiteral("3 registro(s) importado(s)!"),
    .Nada = {QStringLiteral("Nenhum registro encontrado para inserir ou atualizar.")},
});

// ---------------------------------------- masks of the expense / revenue chart

const TnRegistroLote kAlterarClassif({
    .Nome = QStringLiteral("AlterarClassifCaixaPlano"),
    .Classe = QStringLiteral("TTarvoDPAlterarClassifCaixaPlano"),
    .Preparar =
        [] {
            // Every group under "9.9.99"; group 1 with three levels.
            ExecutarSQLDireto(QStringLiteral("delete from DOVRACFGCONTA"));
            QVariantMap cfg{{"CODIGOCFGCONTA", "1"}};
            for (int n = 1; n <= 9; ++n) {
                cfg.insert(QStringLiteral("MASCGRUPO%1").arg(n), "9.9.99");
                cfg.insert(QStringLiteral("NATURGRUPO%1").arg(n), 1);
                cfg.insert(QStringLiteral("TIPOGRUPO%1").arg(n), 1);
            }
            InserirLinha("DOVRACFGCONTA", cfg);
            int codigo = 0;
            for (const char* c : {"1", "1.1", "1.1.01", "2", "2.1"})
                InserirLinha("DOVRACONTA", {{"CODIGOCONTA", ++codigo}, {"TIPOCONTA", 1}, {"CLASSIFCONTA", c},
                                            {"DESCRCONTA", QStringLiteral("Conta %1").arg(QString::fromLatin1(c))},
                                            {"NATURSALDO", 1}});
        },
    .Executar = [](TnDesktopLote& d) { return rodarCom(d, {{"pNewMasc1", "9.99.999"}}); },
    .Estado =
        [] {
            return Linhas(QStringLiteral("DOVRACONTA"), QStringLiteral("CODIGOCONTA,CLASSIFCONTA"), QStringLiteral("order by 1")) +
                   Linhas(QStringLiteral("DOVRACFGCONTA"), QStringLiteral("MASCGRUPO1,MASCGRUPO2"), QString());
        },
    // Group 1 laid out under its new mask; group 2 as it was.
    .Esperado = {{"1|1", "2|1.01", "3|1.01.001", "4|2", "5|2.1", "9.99.999|9.9.99"}},
    .Feito = QStringLiteral("Operação concluída!"),
    // The mask is the one stored already, or the other desktop changed it
    // after this one read it.
    .Nada = {QStringLiteral("A nova máscara do grupo 1 é igual à atual; o grupo não será alterado."),
             QStringLiteral("As máscaras do plano de contas Despesa / Receita foram alteradas por outro usuário depois de "
                            "lidas.")},
});

// ------------------------------------------- taxes of imported invoices

const TnRegistroLote kImpostoNFImportadas({
    .Nome = QStringLiteral("GerarImpostoNFImportadas"),
    .Classe = QStringLiteral("TTarvoDPGerarImpostoNFImportadas"),
    .Preparar =
        [] {
            // Office 1 charges ISS at 2% without an ISS code (the registry has
            // none of group 3.01) and IRRF at 1,5% under code 1700; invoice
            // 10 of March imported with ISS of 20,00 and IRRF of 15,00.
            InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                           {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"ALIQISS", "2.0000"},
                                           {"ALIQIRRF", "1.50"}, {"CODIGOIMPOSTOIRRF", 1700}, {"VARIACAOIMPOSTOIRRF", 0}});
            QVariantMap nota;
            for (const char* c : {"IRRF", "CSLL", "PIS", "COFINS", "ISS", "INSS", "ISSRETIDO"})
                nota.insert(QStringLiteral("BASE") + QString::fromLatin1(c), "0");
            nota.insert(QStringLiteral("BASEISS"), "1000.00");
            nota.insert(QStringLiteral("VALORISS"), "20.00");
            nota.insert(QStringLiteral("BASEIRRF"), "1000.00");
            nota.insert(QStringLiteral("VALORIRRF"), "15.00");
            apoio_faturamento::InserirNota(1, QStringLiteral("A"), 10, nota);
        },
    .Executar =
        [](TnDesktopLote& d) {
            return rodarCom(d, {{"pCodigoEscrit", "1"}, {"pDataInicial", "01/03/2024"}, {"pDataFinal", "31/03/2024"}});
        },
    .Estado =
        [] {
            return Linhas(QStringLiteral("IMPOSTO"), QStringLiteral("CODIGOIMPOSTO,VARIACAOIMPOSTO,PERIODOAPURACAO,CODIGOGRUPOIMPOSTO"),
                          QStringLiteral("order by 1, 2")) +
                   Linhas(QStringLiteral("CFGESCRITORIO"), QStringLiteral("CODIGOESCRIT,CODIGOIMPOSTOISS,VARIACAOIMPOSTOISS"),
                          QStringLiteral("order by 1")) +
                   Linhas(QStringLiteral("SERVICONOTAIMPOSTO"),
                          QStringLiteral("CODIGOESCRIT,SERIENS,NUMERONS,SEQNOTAIMPOSTO,TIPOIMPOSTO,CODIGOIMPOSTO,VARIACAOIMPOSTO,"
                                         "#BASEIMPOSTO,#VALORIMPOSTO,#ALIQIMPOSTO"),
                          QStringLiteral("order by 1, 2, 3, 4"));
        },
    // The ISS code made once (9986, the first free), given to the office;
    // the invoice's ISS and IRRF lines.
    .Esperado = {{"9986|0|5|3.01", "1|9986|0", "1|A|10|1|1|9986|0|1000|20|2", "1|A|10|2|3|1700|0|1000|15|1.5"}},
    .Feito = QStringLiteral("Geração de Impostos Concluído!"),
    .Nada = {QStringLiteral("Nenhum registro alterado.")},
});

} // namespace lotes_importacoes

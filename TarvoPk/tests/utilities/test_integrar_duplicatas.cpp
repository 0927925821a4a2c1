// The duplicate integration: payables, receivables, payments and receipts
// of an office written as duplicates of the fiscal module, with the fiscal
// persons of their parties. Expected rows written by hand from the
// fixture.
#include "nTestes.h"
#include "ApoioTesteFaturamento.h"
#include "ApoioTesteLinhas.h"
#include "ApoioTesteDesktops.h"
#include "ApoioTesteInscricoes.h"
#include "utilities/TarvoDpIntegrarDuplicatas_U.h"
#include "cadastros/nDocumentoFederal.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include <QDir>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

using apoio_faturamento::InserirContaReceber;
using apoio_faturamento::InserirNota;

namespace {

using Integrar = TTarvoDpIntegrarDuplicatas;

TEST(IntegrarDuplicatasRegras, NumeroDaParcela)
{
    struct Caso {
        int forma, parcela;
        const char* esperado;
    };
    for (const Caso& c : {Caso{2, 1, "A"}, Caso{2, 25, "Y"}, Caso{2, 26, "Z"}, Caso{2, 27, "AA"}, Caso{2, 52, "AZ"},
                          Caso{2, 53, "BA"}, Caso{2, 0, "Z"}, Caso{1, 1, "01"}, Caso{1, 12, "12"}, Caso{0, 100, "100"}})
        EXPECT_EQ(Integrar::NumeroParcela(c.forma, c.parcela), QString::fromLatin1(c.esperado)) << c.forma << " " << c.parcela;
    EXPECT_EQ(Integrar::NumeroDocumento(QStringLiteral("123")), QStringLiteral("                      123"));
}

TEST(IntegrarDuplicatasRegras, TelefoneEmDDDENumero)
{
    struct Caso {
        const char* fone;
        QVariant ddd, numero;
    };
    const QVariant nulo;
    for (const Caso& c : {
             Caso{"(11) 2345.6789", "11", "23456789"},  // parentheses, a point after the prefix
             Caso{"3234.5678", nulo, "32345678"},       // 9 characters with a point: no area code
             Caso{"32345678", nulo, "32345678"},        // 8 digits: the number alone
             Caso{"048987654", nulo, "48987654"},       // 0 and 9 characters
             Caso{"4832345678", "48", "832345678"},     // 10 digits not starting with 0
             Caso{"0048123456", nulo, "48123456"},      // international prefix
             Caso{"04832345678", "48", "832345678"},   // 0, then two digits as the area code
             Caso{"(48) 3234-5678", nulo, nulo},        // a shape the branches do not know
             Caso{"sem fone", nulo, nulo},
         }) {
        const Integrar::TnTelefone t = Integrar::DividirTelefone(QString::fromUtf8(c.fone));
        EXPECT_EQ(t.DDD.isNull() ? QString("-") : t.DDD.toString(), c.ddd.isNull() ? QString("-") : c.ddd.toString()) << c.fone;
        EXPECT_EQ(t.Numero.isNull() ? QString("-") : t.Numero.toString(), c.numero.isNull() ? QString("-") : c.numero.toString())
            << c.fone;
    }
    const Integrar::TnTelefone semFone = Integrar::DividirTelefone(QVariant());
    EXPECT_TRUE(semFone.DDD.isNull() && semFone.Numero.isNull());
}

class IntegrarDuplicatasTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        Inserir(QStringLiteral("ESCRITORIO"), {{"CODIGOESCRIT", 12}, {"NOMEESCRIT", "Escritório"}, {"CODIGOEMPRESA", 1},
                                               {"CODIGOESTAB", 1}});
        Inserir(QStringLiteral("CFGEMPRESAFIS"), {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"FORMADUPLICATAPARCELA", 1}});
        // Another establishment of the office's company: its configuration
        // must not double the rows.
        Inserir(QStringLiteral("CFGEMPRESAFIS"), {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 3}, {"FORMADUPLICATAPARCELA", 2}});
        Inserir(QStringLiteral("MUNICIPIO"), {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 137}, {"NOMEMUNIC", "São José"},
                                              {"CODIGOMUNICIPIO", 4216602}});
        Inserir(QStringLiteral("MUNICIPIO"), {{"SIGLAESTADO", "PR"}, {"CODIGOMUNIC", 5}, {"NOMEMUNIC", "Curitiba"},
                                              {"CODIGOMUNICIPIO", 4106902}});
        Endereco(1, "SC", 4216602);
        Endereco(2, "PR", 4106902);
        // The office's own financial person, linked to fiscal person 900.
        Inserir(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 12}, {"NOME", "Escritório"}, {"CODIGOPESSOA", 900}});
        Inserir(QStringLiteral("PESSOA"), {{"CODIGOPESSOA", 900}, {"NOMEPESSOA", "Escritório"}});
        // Suppliers 5 and 6 share a tax id; neither has a fiscal person.
        Inserir(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 5}, {"NOME", "Fornecedor A"}, {"TIPOINSCFEDERAL", 2},
                                                     {"INSCFEDERAL", "33.333.333/0001-33"}});
        Inserir(QStringLiteral("PESSOAENDERECO"), {{"CODIGOPESSOAFIN", 5}, {"CODIGOENDERECO", 1}, {"NRENDERECO", "10"},
                                                   {"PADRAO", "1"}});
        Inserir(QStringLiteral("PESSOACONTATO"), {{"CODIGOPESSOAFIN", 5}, {"CODIGOPESSOACONTATO", 1}, {"TIPOCONTATO", 3},
                                                  {"VALOR", "(11) 2345.6789"}});
        Inserir(QStringLiteral("PESSOACONTATO"), {{"CODIGOPESSOAFIN", 5}, {"CODIGOPESSOACONTATO", 2}, {"TIPOCONTATO", 8},
                                                  {"VALOR", "a@fornecedor.com.br"}});
        Inserir(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 6}, {"NOME", "Fornecedor A Filial"},
                                                     {"TIPOINSCFEDERAL", 2}, {"INSCFEDERAL", "33.333.333/0001-33"}});
        Inserir(QStringLiteral("PESSOAENDERECO"), {{"CODIGOPESSOAFIN", 6}, {"CODIGOENDERECO", 2}, {"PADRAO", "1"}});
        // Client 10 is company 5 / establishment 2 of the fiscal module, not
        // yet linked; its fiscal person 920 is found by tax id and state.
        Inserir(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 10}, {"NOME", "Cliente Empresa"}, {"CODIGOEMPRESA", 5},
                                                     {"CODIGOESTAB", 2}, {"INSCFEDERAL", "22.222.222/0001-22"}});
        Inserir(QStringLiteral("PESSOAENDERECO"), {{"CODIGOPESSOAFIN", 10}, {"CODIGOENDERECO", 1}, {"PADRAO", "1"}});
        Inserir(QStringLiteral("PESSOA"), {{"CODIGOPESSOA", 920}, {"NOMEPESSOA", "Cliente Empresa"},
                                           {"INSCRFEDERAL", "22.222.222/0001-22"}, {"SIGLAESTADO", "SC"}});
        // Client 11, linked to 950 already.
        Inserir(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 11}, {"NOME", "Cliente"}, {"CODIGOPESSOA", 950},
                                                     {"INSCFEDERAL", "44.444.444/0001-44"}});
        Inserir(QStringLiteral("PESSOAENDERECO"), {{"CODIGOPESSOAFIN", 11}, {"CODIGOENDERECO", 1}, {"PADRAO", "1"}});
        Inserir(QStringLiteral("PESSOA"), {{"CODIGOPESSOA", 950}, {"NOMEPESSOA", "Cliente"}, {"INSCRFEDERAL", "44.444.444/0001-44"}});

        // Payables: 123 of one instalment; header 2 (no invoice number, a
        // blank description) of three; 77 posted in February.
        Pagar(1, 5, 123, " ", {{1, "2024-03-05", "2024-04-05", "100.00"}});
        Pagar(2, 6, 0, " ", {{1, "2024-03-10", "2024-04-10", "50.00"}, {2, "2024-03-10", "2024-05-10", "50.00"},
                             {3, "2024-03-10", "2024-06-10", "50.00"}});
        Pagar(77, 5, 77, "", {{1, "2024-02-10", "2024-03-10", "40.00"}});
        Baixa(1, 1, 1, "2024-03-20", "60.00", QVariant());
        Baixa(2, 1, 1, "2024-03-25", "45.00", "5.00");
        Baixa(77, 1, 1, "2024-03-15", "40.00", QVariant());

        // Invoice 345 of client 10 (gross 1000.00) with receivables 1234-1
        // and 1234-2; 346 of client 11 (gross 520.00); 340 of February.
        InserirNota(12, QStringLiteral("A"), 345, {{"CODIGOCLIENTE", 10}});
        InserirNota(12, QStringLiteral("A"), 346, {{"CODIGOCLIENTE", 11}, {"VALORBRUTO", "520.00"},
                                                   {"DATAEMISSAONS", QDate(2024, 3, 6)}});
        InserirNota(12, QStringLiteral("A"), 340, {{"CODIGOCLIENTE", 11}, {"DATAEMISSAONS", QDate(2024, 2, 10)}});
        InserirContaReceber(12, QStringLiteral("1234-1"), {{"SERIENS", "A"}, {"NUMERONS", 345}, {"VALORCR", "600.00"}});
        InserirContaReceber(12, QStringLiteral("1234-2"), {{"SERIENS", "A"}, {"NUMERONS", 345}, {"VALORCR", "400.00"}});
        InserirContaReceber(12, QStringLiteral("346"), {{"SERIENS", "A"}, {"NUMERONS", 346}, {"CODIGOCLIENTE", 11},
                                                        {"DATAEMISSAOCR", QDate(2024, 3, 6)},
                                                        {"DATAVCTOCR", QDate(2024, 4, 6)}, {"VALORCR", "500.00"}});
        InserirContaReceber(12, QStringLiteral("999"), {{"SERIENS", "A"}, {"NUMERONS", 340}, {"CODIGOCLIENTE", 11},
                                                        {"DATAEMISSAOCR", QDate(2024, 2, 10)}});
        Recebida("1234-1", 1, "2024-03-20", "300.00", "0", "2.50");
        Recebida("1234-2", 1, "2024-03-21", "380.00", "20.00", "0");
        Recebida("346", 1, "2024-03-22", "0", "0", "3.00");
        Recebida("346", 2, "2024-03-23", "500.00", "0", "0");
        Recebida("999", 1, "2024-03-12", "100.00", "0", "0");

        // The fiscal postings of the invoices: 345 in March with withheld
        // IRRF and ISS; 346 in April (another month than its issue); the
        // incoming posting of 345 in client company 5.
        Inserir(QStringLiteral("LCTOFISSAI"),
                {{"CODIGOEMPRESA", 1}, {"CHAVELCTOFISSAI", 41}, {"CODIGOESTAB", 1}, {"CODIGOPESSOA", 920}, {"NUMERONF", 345},
                 {"SERIENF", "A"}, {"ESPECIENF", "NFS"}, {"SUBSERIENF", "RPS"}, {"ORIGEMDADO", 1},
                 {"CHAVEORIGEM", "FN|12|A|345|"}, {"DATALCTOFIS", QDate(2024, 3, 5)}});
        Inserir(QStringLiteral("LCTOFISSAIRETIDO"), {{"CODIGOEMPRESA", 1}, {"CHAVELCTOFISSAI", 41}, {"VALORIRRF", "15.00"},
                                                     {"VALORISSQN", "10.00"}});
        Inserir(QStringLiteral("LCTOFISSAI"),
                {{"CODIGOEMPRESA", 1}, {"CHAVELCTOFISSAI", 42}, {"CODIGOESTAB", 1}, {"CODIGOPESSOA", 950}, {"NUMERONF", 346},
                 {"SERIENF", "A"}, {"ESPECIENF", "NFS"}, {"SUBSERIENF", "RPS"}, {"ORIGEMDADO", 1},
                 {"CHAVEORIGEM", "FN|12|A|346|"}, {"DATALCTOFIS", QDate(2024, 4, 2)}});
        Inserir(QStringLiteral("LCTOFISSAIRETIDO"), {{"CODIGOEMPRESA", 1}, {"CHAVELCTOFISSAI", 42}, {"VALORIRRF", "7.00"}});
        Inserir(QStringLiteral("LCTOFISENT"),
                {{"CODIGOEMPRESA", 5}, {"CHAVELCTOFISENT", 70}, {"CODIGOESTAB", 2}, {"CODIGOPESSOA", 900}, {"NUMERONF", 345},
                 {"SERIENF", "A"}, {"ESPECIENF", "NFS"}, {"SUBSERIENF", "RPS"}, {"ORIGEMDADO", 1},
                 {"CHAVEORIGEM", "FN|12|A|345|"}, {"DATALCTOFIS", QDate(2024, 3, 5)}});

        m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDpIntegrarDuplicatas")));
        p = dynamic_cast<TTarvoDpIntegrarDuplicatas*>(m_dm->get());
        ASSERT_NE(p, nullptr);
        p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("12"));
        // The 15th: the whole of April is taken.
        p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
        p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 4, 15));
    }
    void TearDown() override
    {
        m_dm.reset();
        DestruirTodosDM();
        TnTesteBanco::TearDown();
    }
    static void Endereco(int codigo, const char* uf, int municipio)
    {
        Inserir(QStringLiteral("ENDERECO"), {{"CODIGOENDERECO", codigo}, {"DSTIPOLOGRADORO", "Rua"}, {"NOMELOGRADORO", "Um"},
                                             {"NOMEBAIRRO", "Centro"}, {"CEP", "88100-000"}, {"SIGLAESTADO", uf},
                                             {"CODIGOMUNICIPIO", municipio}});
    }
    struct Parcela {
        int numero;
        const char *lancamento, *vencimento, *valor;
    };
    static void Pagar(int cab, int pessoa, int nf, const char* descr, std::initializer_list<Parcela> parcelas)
    {
        Inserir(QStringLiteral("DOVRACONTAPAGARCAB"),
                {{"CODIGOESCRIT", 12}, {"CODIGOPAGARCAB", cab}, {"CODIGOPESSOAFIN", pessoa},
                 {"DATALANCAMENTOPAGCAB", QDate(2024, 3, 1)}, {"NUMERONF", nf}, {"SERIENF", "1"}, {"DESCRTIPODOCCAB", descr},
                 {"CODIGOCONTA", 1}, {"TIPOVENCTOCAB", 1}, {"PARCELASCAB", int(parcelas.size())},
                 {"DATAVENCTOPAGCAB", QDate(2024, 4, 1)}, {"VALORPAGCAB", "0"}});
        for (const Parcela& x : parcelas)
            Inserir(QStringLiteral("DOVRACONTAPAGAR"),
                    {{"CODIGOESCRIT", 12}, {"CODIGOPAGARCAB", cab}, {"CODIGOPAGAR", x.numero}, {"PARCELAPAG", x.numero},
                     {"DATALANCAMENTOPAG", QDate::fromString(QString::fromLatin1(x.lancamento), Qt::ISODate)},
                     {"DATAVENCIMENTOPAG", QDate::fromString(QString::fromLatin1(x.vencimento), Qt::ISODate)},
                     {"VALORPAG", x.valor}, {"SALDOPAG", x.valor}, {"SITUACAOPAG", 1}, {"CODIGOCONTA", 1},
                     {"CODIGOPESSOAFIN", pessoa}});
    }
    static void Baixa(int cab, int parcela, int seq, const char* data, const char* valor, const QVariant& desconto)
    {
        Inserir(QStringLiteral("DOVRACONTAPAGARBAIXA"),
                {{"CODIGOESCRIT", 12}, {"CODIGOPAGARCAB", cab}, {"CODIGOPAGAR", parcela}, {"CODIGOPAGBAIXA", seq},
                 {"DATALANCAMENTOBAIXA", QDate::fromString(QString::fromLatin1(data), Qt::ISODate)}, {"VALORBAIXA", valor},
                 {"VALORJUROBAIXA", "0"}, {"VALORMULTABAIXA", "0"}, {"VALORDESCBAIXA", desconto}});
    }
    static void Recebida(const char* doc, int seq, const char* data, const char* valor, const char* desconto,
                         const char* tarifa)
    {
        Inserir(QStringLiteral("CONTARECEBIDA"),
                {{"CODIGOESCRIT", 12}, {"NUMERODCTOCR", doc}, {"SEQCR", seq},
                 {"DATARCTOCR", QDate::fromString(QString::fromLatin1(data), Qt::ISODate)}, {"VALORRCTOCR", valor},
                 {"DESCONTORCTOCR", desconto}, {"VALORTARIFA", tarifa}, {"CODIGOUSUARIO", 1},
                 {"DATAHORALCTO", QDateTime(QDate(2024, 3, 20), QTime(8, 0))}, {"ORIGEMDADO", 1}});
    }
    // The rows of a table ordered by the columns shown (ApoioTesteLinhas.h).
    static QStringList Linhas(const QString& tabela, const QString& colunas, const QString& resto = QString())
    {
        return apoio_linhas::Linhas(tabela, colunas, resto + QStringLiteral(" order by ") + QString(colunas).remove(u'#'));
    }
    bool Executar(const char* tipos)
    {
        p->LimparMsgLista();
        p->Param(QStringLiteral("pTipoMovimento")).SetValue(QString::fromLatin1(tipos).split(u';'));
        return p->ExecutarProcesso();
    }
    QStringList Mensagens() const { return p->MsgTree().TodosTextos(); }

    // Everything the run writes, row by row (the moments left out).
    static QStringList Escrito()
    {
        QStringList r;
        r << Linhas("DUPLICATAENT", "CODIGOEMPRESA,CODIGOPESSOA,CHAVEDUPLICATAENT,NUMERODUPLICATAENT,SERIEDUPLICATAENT,"
                                    "DATALCTOFIS,CODIGOESTAB,INDTITULO,ORIGEMDADO,CHAVELCTOFISENT");
        r << Linhas("DUPLICATAENTPARCELA", "CODIGOEMPRESA,CODIGOPESSOA,CHAVEDUPLICATAENT,NUMEROPARCELA,NUMERODUPLICATAENT,"
                                           "CODIGOESTAB,DATALCTOFIS,DATAVENCIMENTO,#VALORPARCELA,SITUACAO");
        r << Linhas("DUPLICATAENTPGTO", "CODIGOEMPRESA,CODIGOPESSOA,CHAVEDUPLICATAENT,NUMEROPARCELA,SEQ,NUMERODUPLICATAENT,"
                                        "CODIGOESTAB,DATAPGTO,#VALORTARIFA,#VALORPAGO,#VALORJUROS,#VALORMULTA,#VALORDESCONTO,"
                                        "ORIGEMDADO");
        r << Linhas("DUPLICATASAI", "CODIGOEMPRESA,CODIGOESTAB,CHAVEDUPLICATASAI,CODIGOPESSOA,NUMERODUPLICATASAI,"
                                    "SERIEDUPLICATASAI,DATALCTOFIS,INDTITULO,ORIGEMDADO,CHAVELCTOFISSAI,NFSENUMERO");
        r << Linhas("DUPLICATASAIPARCELA", "CODIGOEMPRESA,CODIGOESTAB,CHAVEDUPLICATASAI,NUMEROPARCELA,NUMERODUPLICATASAI,"
                                           "DATALCTOFIS,DATAVENCIMENTO,#VALORPARCELA,#VALORBRUTO,SITUACAO");
        r << Linhas("DUPLICATASAIPGTO", "CODIGOEMPRESA,CODIGOESTAB,CHAVEDUPLICATASAI,NUMEROPARCELA,SEQ,NUMERODUPLICATASAI,"
                                        "DATAPGTO,#VALORTARIFA,#VALORPAGO,#VALORJUROS,#VALORMULTA,#VALORDESCONTO,ORIGEMDADO");
        r << Linhas("LCTOFISSAIRETIDOPAGAMENTO", "CODIGOEMPRESA,CHAVELCTOFISSAI,SEQ,DATAPAGAMENTO,#VALORPAGO,CODIGOESTAB,"
                                                 "CHAVEDUPLICATASAI,NUMEROPARCELA,SEQDUPLICATA,#VALORINSS,#VALORIRPJ,"
                                                 "#VALORISSQN,#VALORIRRF,#VALORPIS,#VALORCOFINS,#VALORCSLL");
        r << Linhas("PESSOA", "CODIGOPESSOA,NOMEPESSOA,TIPOINSCR,INSCRFEDERAL,SEQUENCIA,SIGLAESTADO,CODIGOMUNIC,DDDFONE,"
                              "NUMEROFONE,EMAIL");
        r << Linhas("PESSOAFINANCEIRO", "CODIGOPESSOAFIN,CODIGOPESSOA");
        return r;
    }

    // The rows a lone run of all four phases writes on the fixture.
    static QStringList EscritoUmaExecucao()
    {
        return {
            // Incoming: the suppliers' payables (one header for the three
            // instalments of header 2) and client company 5's receivables with
            // the office's fiscal person and the incoming posting's key.
            "1|951|1|123|-|2024-03-05|1|00|3|-",
            "1|952|1|2|-|2024-03-10|1|00|3|-",
            "5|900|1|1234-1|-|2024-03-05|2|00|3|70",
            "5|900|2|1234-2|-|2024-03-05|2|00|3|70",
            // Their instalments: 60.00 of 100.00 paid; 45.00 plus 5.00 of
            // discount settle 50.00; nothing paid; 380.00 plus 20.00 settle
            // 400.00.
            "1|951|1|01|123|1|2024-03-05|2024-04-05|100|2",
            "1|952|1|01|2|1|2024-03-10|2024-04-10|50|3",
            "1|952|1|02|2|1|2024-03-10|2024-05-10|50|1",
            "1|952|1|03|2|1|2024-03-10|2024-06-10|50|1",
            "5|900|1|01|1234-1|2|2024-03-05|2024-04-05|600|2",
            "5|900|2|01|1234-2|2|2024-03-05|2024-04-05|400|3",
            // Payments: sequence of the settlement.
            "1|951|1|01|1|123|1|2024-03-20|0|60|0|0|0|3",
            "1|952|1|01|1|2|1|2024-03-25|0|45|0|0|5|3",
            "5|900|1|01|1|1234-1|2|2024-03-20|2.5|300|0|0|0|3",
            "5|900|2|01|1|1234-2|2|2024-03-21|0|380|0|0|20|3",
            // Outgoing: 346's posting is of April, so it has no key.
            "1|1|1|920|1234-1|-|2024-03-05|00|3|41|-",
            "1|1|2|920|1234-2|-|2024-03-05|00|3|41|-",
            "1|1|3|950|346|-|2024-03-06|00|3|-|-",
            // Gross value: the receivable's when its number has "-", else the
            // invoice's.
            "1|1|1|01|1234-1|2024-03-05|2024-04-05|600|600|2",
            "1|1|2|01|1234-2|2024-03-05|2024-04-05|400|400|3",
            "1|1|3|01|346|2024-03-06|2024-04-06|500|520|3",
            // Receipts: the one of 0 with a fee is not taken.
            "1|1|1|01|1|1234-1|2024-03-20|2.5|300|0|0|0|3",
            "1|1|2|01|1|1234-2|2024-03-21|0|380|0|0|20|3",
            "1|1|3|01|2|346|2024-03-23|0|500|0|0|0|3",
            // Withheld taxes of posting 41 in the share received: 300/600 of
            // ISS 10.00 and IRRF 15.00; 380/400 of them.
            "1|41|1|2024-03-20|12.5|1|1|01|1|0|0|5|7.5|0|0|0",
            "1|41|2|2024-03-21|23.75|1|2|01|1|0|0|9.5|14.25|0|0|0",
            // One fiscal person for the suppliers' registration in each of
            // their states (5 in SC, 6 in PR), the phone split.
            "900|Escritório|-|-|0|-|-|-|-|-",
            "920|Cliente Empresa|-|22.222.222/0001-22|0|SC|-|-|-|-",
            "950|Cliente|-|44.444.444/0001-44|0|-|-|-|-|-",
            "951|Fornecedor A|2|33.333.333/0001-33|1|SC|137|11|23456789|a@fornecedor.com.br",
            "952|Fornecedor A Filial|2|33.333.333/0001-33|1|PR|5|-|-|-",
            // Every financial person keeps its link to the fiscal person.
            "5|951", "6|952", "10|920", "11|950", "12|900"};
    }
    // What that run says.
    static QStringList MensagensUmaExecucao()
    {
        return {
            "4 Contas a Pagar integradas com sucesso.",
            "5 Contas a Receber integradas com sucesso.",
            "Pagamento nº 77 não pode ser integrado com o módulo Fiscal pois a Conta a Pagar relacionada (nº 77 "
            "Fornecedor nº 951) deve ser lançada/exportada antes.",
            "2 Pagamentos integradas com sucesso.",
            "Recebimento nº 999 não pode ser integrado com o módulo Fiscal pois a Conta a Receber relacionada (nº 999 "
            "Cliente nº 11) deve ser lançada/exportada antes.",
            "5 Recebimentos integradas com sucesso.",
        };
    }

    TTarvoDpIntegrarDuplicatas* p = nullptr;
    std::unique_ptr<TnDMGuard> m_dm;
};

TEST_F(IntegrarDuplicatasTeste, QuatroFasesEscrevemAsDuplicatasESegundaExecucaoNadaMuda)
{
    ASSERT_TRUE(Executar("1;2;3;4")) << Mensagens().join(u'\n').toStdString();
    EXPECT_EQ(Mensagens(), MensagensUmaExecucao());
    const QStringList esperado = EscritoUmaExecucao();
    EXPECT_EQ(Escrito(), esperado);
    QSqlQuery n = nDMConexao().Executar(QStringLiteral("select NUMERODUPLICATAENT from DUPLICATAENT where CHAVEDUPLICATAENT = 1 "
                                                       "and CODIGOEMPRESA = 1"));
    ASSERT_TRUE(n.next());
    EXPECT_EQ(n.value(0).toString(), QString(22, u' ') + QStringLiteral("123"));

    // A withheld-tax payment of 346's duplicate: its receivable has no
    // posting key, so a second run leaves it alone.
    Inserir(QStringLiteral("LCTOFISSAIRETIDOPAGAMENTO"), {{"CODIGOEMPRESA", 1}, {"CHAVELCTOFISSAI", 42}, {"SEQ", 1},
                                                          {"CODIGOESTAB", 1}, {"CHAVEDUPLICATASAI", 3}});
    QStringList comOutro = esperado;
    comOutro.insert(comOutro.indexOf("1|41|2|2024-03-21|23.75|1|2|01|1|0|0|9.5|14.25|0|0|0") + 1, "1|42|1|-|-|1|3|-|-|-|-|-|-|-|-|-");
    ASSERT_TRUE(Executar("1;2;3;4")) << Mensagens().join(u'\n').toStdString();
    EXPECT_EQ(Escrito(), comOutro);
}

TEST_F(IntegrarDuplicatasTeste, ErroNumaFaseGuardaAsAnterioresEParaAsSeguintes)
{
    // A row entered by hand under another number takes the key the payment
    // of 2 will need, after the payment of 123 was written in the phase.
    Inserir(QStringLiteral("DUPLICATAENTPGTO"), {{"CODIGOEMPRESA", 1}, {"CODIGOPESSOA", 952}, {"CHAVEDUPLICATAENT", 1},
                                                 {"NUMEROPARCELA", "01"}, {"SEQ", 1}, {"NUMERODUPLICATAENT", "X"},
                                                 {"ORIGEMDADO", 1}});
    EXPECT_THROW(Executar("1;2;3;4"), EnException);
    EXPECT_EQ(Linhas("DUPLICATAENT", "CODIGOEMPRESA,CODIGOPESSOA,CHAVEDUPLICATAENT"),
              (QStringList{"1|951|1", "1|952|1", "5|900|1", "5|900|2"}));
    EXPECT_EQ(Linhas("DUPLICATASAI", "CHAVEDUPLICATASAI"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(Linhas("DUPLICATAENTPGTO", "NUMERODUPLICATAENT"), QStringList{"X"});
    EXPECT_EQ(Linhas("DUPLICATASAIPGTO", "SEQ"), QStringList{});
    EXPECT_EQ(Linhas("LCTOFISSAIRETIDOPAGAMENTO", "SEQ"), QStringList{});
}

TEST_F(IntegrarDuplicatasTeste, PagamentosSemContasIntegradas)
{
    ASSERT_TRUE(Executar("3")) << Mensagens().join(u'\n').toStdString();
    const QString antes = QStringLiteral(" não pode ser integrado com o módulo Fiscal pois a Conta a Pagar relacionada (nº ");
    EXPECT_EQ(Mensagens(),
              (QStringList{"Pagamento nº 123" + antes + "123 Fornecedor nº 951) deve ser lançada/exportada antes.",
                           "Pagamento nº 77" + antes + "77 Fornecedor nº 951) deve ser lançada/exportada antes.",
                           "Pagamento nº 2" + antes + "2 Fornecedor nº 952) deve ser lançada/exportada antes.",
                           "Não há Pagamentos para integração."}));
    EXPECT_EQ(Linhas("DUPLICATAENTPGTO", "SEQ"), QStringList{});
}

// A phase that finds nothing to integrate while the office has documents
// of its kind in the period says what keeps them out; with none in the
// period it says nothing more.
TEST_F(IntegrarDuplicatasTeste, NadaIntegradoDizPorQue)
{
    const QString semEmpresa = QStringLiteral(
        "no período, mas o escritório 12 não está ligado a uma empresa e estabelecimento do módulo Fiscal (Empresa e "
        "Estabelecimento no cadastro do escritório).");
    const QString semConfiguracao =
        QStringLiteral("no período, mas a empresa 1, estabelecimento 1, do escritório não tem a configuração do módulo Fiscal.");
    const QString semNota = QStringLiteral("no período, mas só são integradas as de nota fiscal de serviço, e nenhuma delas tem nota.");
    const struct Caso {
        const char* nome;
        const char* mudanca;
        const char* tipos;
        QStringList mensagens;
    } casos[] = {
        {"escritório sem empresa", "update ESCRITORIO set CODIGOEMPRESA = null, CODIGOESTAB = null", "1;2;3;4",
         {"Não há Contas a Pagar para integração.", "4 Contas a Pagar " + semEmpresa,
          "Não há Contas a Receber para integração.", "3 Contas a Receber " + semEmpresa,
          "Não há Pagamentos para integração.", "3 Pagamentos " + semEmpresa, "Não há Recebimentos para integração.",
          "5 Recebimentos " + semEmpresa}},
        {"empresa sem configuração fiscal", "delete from CFGEMPRESAFIS where CODIGOESTAB = 1", "1;2",
         {"Não há Contas a Pagar para integração.", "4 Contas a Pagar " + semConfiguracao,
          "Não há Contas a Receber para integração.", "3 Contas a Receber " + semConfiguracao}},
        {"contas sem nota", "update CONTARECEBER set NUMERONS = null", "2;4",
         {"Não há Contas a Receber para integração.", "3 Contas a Receber " + semNota,
          "Não há Recebimentos para integração.", "5 Recebimentos " + semNota}},
        // nothing in a period of 2023: the plain message
        {"período vazio", "update ESCRITORIO set CODIGOEMPRESA = null, CODIGOESTAB = null", "1",
         {"Não há Contas a Pagar para integração."}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        nDMConexao().StartTransaction();
        nDMConexao().Executar(QString::fromLatin1(c.mudanca));
        const bool vazio = QByteArray(c.nome) == "período vazio";
        if (vazio) {
            p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2023, 3, 1));
            p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2023, 3, 31));
        }
        EXPECT_TRUE(Executar(c.tipos));
        // the run wrote nothing and says why: nothing beside it
        EXPECT_EQ(Mensagens(), c.mensagens);
        EXPECT_EQ(Linhas("DUPLICATAENT", "CHAVEDUPLICATAENT"), QStringList{});
        EXPECT_EQ(Linhas("DUPLICATASAI", "CHAVEDUPLICATASAI"), QStringList{});
        nDMConexao().RollBack();
    }
}

// A period typed the wrong way round is refused naming its final date, and
// nothing is integrated; the same day at both ends is a period.
TEST_F(IntegrarDuplicatasTeste, PeriodoInvertidoRecusado)
{
    p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 4, 15));
    p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 1));
    const QStringList antes = Escrito();
    try {
        Executar("1;2;3;4");
        ADD_FAILURE() << "reversed period taken";
    } catch (const EnParam& e) {
        EXPECT_EQ(e.ParamName(), QStringLiteral("pDataFinal"));
        EXPECT_EQ(e.Message(), QStringLiteral("Data final não pode ser menor que a inicial, verifique!"));
    }
    EXPECT_EQ(Escrito(), antes);
    p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 4, 15));
    EXPECT_NO_THROW(p->ValidarDado());
}

TEST_F(IntegrarDuplicatasTeste, DocumentoLancadoAMaoNaoEIntegrado)
{
    Inserir(QStringLiteral("PESSOA"), {{"CODIGOPESSOA", 951}, {"NOMEPESSOA", "Fornecedor"},
                                       {"INSCRFEDERAL", "33.333.333/0001-33"}, {"SIGLAESTADO", "SC"}});
    Inserir(QStringLiteral("DUPLICATAENT"), {{"CODIGOEMPRESA", 1}, {"CODIGOPESSOA", 951}, {"CHAVEDUPLICATAENT", 7},
                                             {"NUMERODUPLICATAENT", "123"}, {"ORIGEMDADO", 1}});
    // The outgoing duplicate of 346 too, padded as a fiscal user may.
    Inserir(QStringLiteral("DUPLICATASAI"), {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CHAVEDUPLICATASAI", 9},
                                             {"NUMERODUPLICATASAI", "  346"}, {"ORIGEMDADO", 2}});
    ASSERT_TRUE(Executar("1;2")) << Mensagens().join(u'\n').toStdString();
    EXPECT_EQ(Mensagens(), (QStringList{"Conta Pagar documento 123 não foi integrado, lançamento já realizado de forma manual.",
                                        "3 Contas a Pagar integradas com sucesso.",
                                        "Conta receber documento 346 não foi integrado, lançamento já realizado de forma manual.",
                                        "4 Contas a Receber integradas com sucesso."}));
    EXPECT_EQ(Linhas("DUPLICATAENT", "CODIGOEMPRESA,CODIGOPESSOA,CHAVEDUPLICATAENT,NUMERODUPLICATAENT,ORIGEMDADO"),
              (QStringList{"1|951|7|123|1", "1|952|1|2|3", "5|900|1|1234-1|3", "5|900|2|1234-2|3"}));
    EXPECT_EQ(Linhas("DUPLICATASAI", "CHAVEDUPLICATASAI,NUMERODUPLICATASAI,ORIGEMDADO"),
              (QStringList{"9|346|2", "10|1234-1|3", "11|1234-2|3"}));
}

TEST_F(IntegrarDuplicatasTeste, RecebimentoLancadoAMaoSoBarraOsDeMesmaParcelaESequencia)
{
    // Receipts entered by hand under duplicates 90 and 91: 1234-2's
    // instalment and sequence; 346's first sequence, while 346's receipt is
    // its second.
    for (const auto& [numero, seq, chave] : {std::tuple{"1234-2", 1, 90}, std::tuple{"346", 1, 91}})
        Inserir(QStringLiteral("DUPLICATASAIPGTO"), {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CHAVEDUPLICATASAI", chave},
                                                     {"NUMEROPARCELA", "01"}, {"SEQ", seq}, {"NUMERODUPLICATASAI", numero},
                                                     {"ORIGEMDADO", 1}});
    ASSERT_TRUE(Executar("2;4")) << Mensagens().join(u'\n').toStdString();
    EXPECT_EQ(Mensagens(),
              (QStringList{"5 Contas a Receber integradas com sucesso.",
                           "Recebimento nº 999 não pode ser integrado com o módulo Fiscal pois a Conta a Receber "
                           "relacionada (nº 999 Cliente nº 11) deve ser lançada/exportada antes.",
                           "Recebimento documento 1234-2 não foi integrado, lançamento já realizado de forma manual.",
                           "4 Recebimentos integradas com sucesso."}));
    EXPECT_EQ(Linhas("DUPLICATASAIPGTO", "ORIGEMDADO,NUMERODUPLICATASAI,SEQ"),
              (QStringList{"1|1234-2|1", "1|346|1", "3|346|2", "3|1234-1|1"})); // integrated numbers right-aligned
}

TEST_F(IntegrarDuplicatasTeste, ContasIntegradasDeNovoTomamASituacaoDosRecebimentosJaGravados)
{
    ASSERT_TRUE(Executar("2;4")) << Mensagens().join(u'\n').toStdString();
    // The instalments written again alone: 300.00 of 600.00 received;
    // 380.00 plus 20.00 of discount settle 400.00; 500.00 of 500.00.
    ASSERT_TRUE(Executar("2")) << Mensagens().join(u'\n').toStdString();
    EXPECT_EQ(Linhas("DUPLICATASAIPARCELA", "CHAVEDUPLICATASAI,NUMERODUPLICATASAI,SITUACAO"),
              (QStringList{"1|1234-1|2", "2|1234-2|3", "3|346|3"}));
    EXPECT_EQ(Linhas("DUPLICATAENTPARCELA", "CODIGOEMPRESA,CHAVEDUPLICATAENT,NUMERODUPLICATAENT,SITUACAO"),
              (QStringList{"5|1|1234-1|2", "5|2|1234-2|3"}));
}

// Outgoing instalments with no integrated header are replaced: one of
// 1234-1 under key 7, and one of another number under key 1, the key that
// 1234-1's new header takes (the first of the company).
TEST_F(IntegrarDuplicatasTeste, ParcelasSemCabecalhoIntegradoSubstituidas)
{
    for (const auto& [chave, numero] : {std::pair{7, "1234-1"}, std::pair{1, "88"}})
        Inserir(QStringLiteral("DUPLICATASAIPARCELA"),
                {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CHAVEDUPLICATASAI", chave}, {"NUMEROPARCELA", "01"},
                 {"NUMERODUPLICATASAI", TTarvoDpIntegrarDuplicatas::NumeroDocumento(QString::fromLatin1(numero))},
                 {"VALORPARCELA", "1.00"}});
    ASSERT_TRUE(Executar("2")) << Mensagens().join(u'\n').toStdString();
    EXPECT_EQ(Linhas("DUPLICATASAIPARCELA", "CHAVEDUPLICATASAI,NUMERODUPLICATASAI,#VALORPARCELA"),
              (QStringList{"1|1234-1|600", "2|1234-2|400", "3|346|500"}));
}

TEST_F(IntegrarDuplicatasTeste, PessoaSemEnderecoParaSemGravar)
{
    nDMConexao().Executar(QStringLiteral("delete from PESSOAENDERECO where CODIGOPESSOAFIN = 6"));
    EXPECT_FALSE(Executar("1;2"));
    EXPECT_EQ(Mensagens(), QStringList{"Pessoa 6 não possui endereço padrão cadastrado. Verifique !"});
    EXPECT_EQ(Linhas("DUPLICATAENT", "CHAVEDUPLICATAENT"), QStringList{});
    // The person created for supplier 5 before the stop stays.
    EXPECT_EQ(Linhas("PESSOA", "CODIGOPESSOA", "where CODIGOPESSOA = 951"), QStringList{"951"});
}

TEST_F(IntegrarDuplicatasTeste, MilQuinhentasETrintaESeisContasNumaTransacao)
{
    nDMConexao().StartTransaction();
    for (int i = 1; i <= 1536; ++i)
        InserirContaReceber(12, QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0')),
                            {{"SERIENS", "A"}, {"NUMERONS", 346}, {"CODIGOCLIENTE", 11}, {"DATAEMISSAOCR", QDate(2024, 5, 6)}});
    nDMConexao().Commit();
    p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 5, 1));
    p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 5, 31));
    int commits = 0;
    const int id = nDMConexao().AssinarTabelasAlteradas([&commits](const TnTabelasAlteradas& t) {
        if (!t.IsEmpty()) ++commits;
    });
    const bool ok = Executar("2");
    nDMConexao().CancelarAssinatura(id);
    ASSERT_TRUE(ok) << Mensagens().join(u'\n').toStdString();
    EXPECT_EQ(p->ConsultasManuais(), (QList<int>{1535, 1}));
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(Linhas("DUPLICATASAI", "count(*)"), QStringList{"1536"});
    EXPECT_EQ(Mensagens(), QStringList{"1536 Contas a Receber integradas com sucesso."});
}

TEST_F(IntegrarDuplicatasTeste, RecebimentosConferidosEmTrechosDoMesmoTamanho)
{
    // A hundred receivables of May, each received once: their receipts are
    // checked against manual entries fifty at a time. A receipt entered by
    // hand matches the 75th, in the second group.
    nDMConexao().StartTransaction();
    for (int i = 1; i <= 100; ++i) {
        const QByteArray numero = QStringLiteral("R%1").arg(i, 3, 10, QLatin1Char('0')).toLatin1();
        InserirContaReceber(12, QString::fromLatin1(numero),
                            {{"SERIENS", "A"}, {"NUMERONS", 346}, {"CODIGOCLIENTE", 11}, {"DATAEMISSAOCR", QDate(2024, 5, 6)}});
        Recebida(numero.constData(), 1, "2024-05-20", "100.00", "0", "0");
    }
    nDMConexao().Commit();
    Inserir(QStringLiteral("DUPLICATASAIPGTO"), {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CHAVEDUPLICATASAI", 900},
                                                 {"NUMEROPARCELA", "01"}, {"SEQ", 1}, {"NUMERODUPLICATASAI", "R075"},
                                                 {"ORIGEMDADO", 1}});
    p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 5, 1));
    p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 5, 31));
    ASSERT_TRUE(Executar("2;4")) << Mensagens().join(u'\n').toStdString();
    EXPECT_EQ(p->ConsultasManuais(), (QList<int>{100, 50, 50}));
    EXPECT_EQ(Mensagens(), (QStringList{"100 Contas a Receber integradas com sucesso.",
                                        "Recebimento documento R075 não foi integrado, lançamento já realizado de forma manual.",
                                        "99 Recebimentos integradas com sucesso."}));
    EXPECT_EQ(Linhas("DUPLICATASAIPGTO", "ORIGEMDADO,count(*)", "group by ORIGEMDADO"), (QStringList{"1|1", "3|99"}));
    EXPECT_EQ(Linhas("DUPLICATASAIPGTO", "NUMERODUPLICATASAI", "where NUMERODUPLICATASAI like '%R07%' and ORIGEMDADO = 3"),
              (QStringList{"R070", "R071", "R072", "R073", "R074", "R076", "R077", "R078", "R079"}));
}

// Suppliers whose federal registration stands for none (blank, zeros with
// either mask or none) are never matched with a person of the same
// registration and state: each gets a person of its own.
TEST_F(IntegrarDuplicatasTeste, InscricaoVaziaOuDeZerosNuncaCasaComOutraPessoa)
{
    const char* const inscricoes[] = {"", "00.000.000/0000-00", "000.000.000-00", "00000000000000"};
    int fin = 20;
    for (const char* insc : inscricoes) {
        Inserir(QStringLiteral("PESSOA"), {{"CODIGOPESSOA", 800 + fin}, {"NOMEPESSOA", "Outra"}, {"INSCRFEDERAL", insc},
                                           {"SIGLAESTADO", "SC"}});
        Inserir(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", fin}, {"NOME", QStringLiteral("Sem inscrição %1").arg(fin)},
                                                     {"TIPOINSCFEDERAL", 2}, {"INSCFEDERAL", insc}});
        Inserir(QStringLiteral("PESSOAENDERECO"), {{"CODIGOPESSOAFIN", fin}, {"CODIGOENDERECO", 1}, {"PADRAO", "1"}});
        Pagar(fin, fin, 500 + fin, " ", {{1, "2024-03-05", "2024-04-05", "10.00"}});
        ++fin;
    }
    ASSERT_TRUE(Executar("1")) << Mensagens().join(u'\n').toStdString();
    // 951 and 952 for suppliers 5 (SC) and 6 (PR), then one new person per
    // supplier above, in the order of the financial codes.
    EXPECT_EQ(Linhas("DUPLICATAENT", "CODIGOPESSOA,CHAVEDUPLICATAENT,NUMERODUPLICATAENT", "where CODIGOEMPRESA = 1"),
              (QStringList{"951|1|123", "952|1|2", "953|1|520", "954|1|521", "955|1|522", "956|1|523"}));
    EXPECT_EQ(Linhas("PESSOA", "CODIGOPESSOA,NOMEPESSOA", "where CODIGOPESSOA > 952"),
              (QStringList{"953|Sem inscrição 20", "954|Sem inscrição 21", "955|Sem inscrição 22", "956|Sem inscrição 23"}));
}

// Supplier 30 (SC) with payable 301 of March and 302 of April, its
// registration corrected between the run of March and the run of April by
// the same process: from then on its duplicates are of the person of the new
// registration, found or made, and the run says it left the old one; a
// registration blanked, or typed under another mask, keeps the link. Person
// 920 (SC) is another company's.
TEST_F(IntegrarDuplicatasTeste, InscricaoCorrigidaLevaAsContasSeguintesAPessoaCerta)
{
    for (const char* t : {"DOVRACONTAPAGARBAIXA", "DOVRACONTAPAGAR", "DOVRACONTAPAGARCAB"})
        nDMConexao().Executar(QStringLiteral("delete from ") + QString::fromLatin1(t));
    Inserir(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 30}, {"NOME", "Fornecedor Trinta"}, {"TIPOINSCFEDERAL", 2}});
    Inserir(QStringLiteral("PESSOAENDERECO"), {{"CODIGOPESSOAFIN", 30}, {"CODIGOENDERECO", 1}, {"PADRAO", "1"}});
    Pagar(30, 30, 301, " ", {{1, "2024-03-05", "2024-04-05", "10.00"}});
    Pagar(31, 30, 302, " ", {{1, "2024-04-05", "2024-05-05", "20.00"}});
    struct Caso {
        const char *nome, *antes, *depois;
        int pessoaMarco, pessoaAbril;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"CNPJ de outra empresa", "22.222.222/0001-22", "45.997.418/0001-53", 920, 951,
         "Fornecedor nº 30: a inscrição federal 45.997.418/0001-53 não é a da pessoa nº 920 do módulo Fiscal; integrado "
         "com a pessoa nº 951."},
        {"dígito verificador corrigido", "45.997.418/0001-54", "45.997.418/0001-53", 951, 952,
         "Fornecedor nº 30: a inscrição federal 45.997.418/0001-53 não é a da pessoa nº 951 do módulo Fiscal; integrado "
         "com a pessoa nº 952."},
        {"em branco, depois digitada", "", "45.997.418/0001-53", 951, 952,
         "Fornecedor nº 30: a inscrição federal 45.997.418/0001-53 não é a da pessoa nº 951 do módulo Fiscal; integrado "
         "com a pessoa nº 952."},
        {"digitada, depois em branco", "45.997.418/0001-53", "", 951, 951, nullptr},
        {"outra máscara", "45997418000153", "45.997.418/0001-53", 951, 951, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto& con = nDMConexao();
        for (const char* t : {"DUPLICATAENTPGTO", "DUPLICATAENTPARCELA", "DUPLICATAENT"})
            con.Executar(QStringLiteral("delete from ") + QString::fromLatin1(t));
        con.Executar(QStringLiteral("delete from PESSOA where CODIGOPESSOA > 950"));
        con.Executar(QStringLiteral("update PESSOAFINANCEIRO set CODIGOPESSOA = null, INSCFEDERAL = ? where CODIGOPESSOAFIN = 30"),
                     {QString::fromLatin1(c.antes)});
        // A new process for each case, the same for its two runs (its cache
        // lives between them, as while the user keeps the screen open).
        m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDpIntegrarDuplicatas")));
        p = dynamic_cast<TTarvoDpIntegrarDuplicatas*>(m_dm->get());
        ASSERT_NE(p, nullptr);
        p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("12"));
        p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
        p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
        ASSERT_TRUE(Executar("1")) << Mensagens().join(u'\n').toStdString();
        con.Executar(QStringLiteral("update PESSOAFINANCEIRO set INSCFEDERAL = ? where CODIGOPESSOAFIN = 30"),
                     {QString::fromLatin1(c.depois)});
        p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 4, 1));
        p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 4, 30));
        ASSERT_TRUE(Executar("1")) << Mensagens().join(u'\n').toStdString();
        EXPECT_EQ(Mensagens().filter(QStringLiteral("não é a da pessoa")),
                  c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList())
            << Mensagens().join(u'\n').toStdString();
        // March's duplicate, integrated under the person left, went with the
        // supplier: integrated again, nothing is written twice
        const QStringList movida = c.pessoaMarco != c.pessoaAbril
                                       ? QStringList{QStringLiteral("Fornecedor nº 30: 1 duplicata(s) já integrada(s) passada(s) da "
                                                                    "pessoa nº %1 para a pessoa nº %2.")
                                                         .arg(c.pessoaMarco)
                                                         .arg(c.pessoaAbril)}
                                       : QStringList();
        EXPECT_EQ(Mensagens().filter(QStringLiteral("já integrada")), movida) << Mensagens().join(u'\n').toStdString();
        const QStringList esperadas{QStringLiteral("%1|301").arg(c.pessoaAbril), QStringLiteral("%1|302").arg(c.pessoaAbril)};
        EXPECT_EQ(Linhas("DUPLICATAENT", "CODIGOPESSOA,NUMERODUPLICATAENT", "where CODIGOEMPRESA = 1"), esperadas);
        EXPECT_EQ(Valor(QStringLiteral("select CODIGOPESSOA from PESSOAFINANCEIRO where CODIGOPESSOAFIN = 30")).toInt(),
                  c.pessoaAbril);
        p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
        p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
        ASSERT_TRUE(Executar("1")) << Mensagens().join(u'\n').toStdString();
        EXPECT_EQ(Linhas("DUPLICATAENT", "CODIGOPESSOA,NUMERODUPLICATAENT", "where CODIGOEMPRESA = 1"), esperadas);
        EXPECT_EQ(Linhas("DUPLICATAENTPARCELA", "CODIGOPESSOA,NUMERODUPLICATAENT", "where CODIGOEMPRESA = 1"), esperadas);
    }
}

// A supplier's registration corrected after its payable, instalment and
// payment were integrated, the payable's due date changed since, then the
// integrations run in any order: the receivables first (the supplier is a
// client too, so that phase gives it its new person), both in one run, or
// after the fiscal integration gave it its new person. Whatever moved the
// link, the payable already integrated is found again: one header, one
// instalment and one payment, under the person of the corrected
// registration.
TEST_F(IntegrarDuplicatasTeste, CorrecaoEmQualquerOrdemNuncaIntegraAContaDuasVezes)
{
    auto& con = nDMConexao();
    for (const char* t : {"DOVRACONTAPAGARBAIXA", "DOVRACONTAPAGAR", "DOVRACONTAPAGARCAB"})
        con.Executar(QStringLiteral("delete from ") + QString::fromLatin1(t));
    Inserir(QStringLiteral("PESSOAFINANCEIRO"), {{"CODIGOPESSOAFIN", 30}, {"NOME", "Fornecedor Trinta"}, {"TIPOINSCFEDERAL", 2}});
    Inserir(QStringLiteral("PESSOAENDERECO"), {{"CODIGOPESSOAFIN", 30}, {"CODIGOENDERECO", 1}, {"PADRAO", "1"}});
    Pagar(30, 30, 301, " ", {{1, "2024-03-05", "2024-04-05", "10.00"}});
    Baixa(30, 1, 1, "2024-03-20", "4.00", QVariant());
    InserirNota(12, QStringLiteral("A"), 347, {{"CODIGOCLIENTE", 30}, {"VALORBRUTO", "10.00"}});
    InserirContaReceber(12, QStringLiteral("347"), {{"SERIENS", "A"}, {"NUMERONS", 347}, {"CODIGOCLIENTE", 30}, {"VALORCR", "10.00"}});
    const QString certa = QStringLiteral("45.997.418/0001-53");
    const struct {
        const char *nome, *antes;
    } correcoes[] = {
        {"CNPJ de outra empresa", "22.222.222/0001-22"},
        {"dígito verificador errado", "45.997.418/0001-54"},
        {"em branco, depois digitada", ""},
    };
    const struct {
        const char* nome;
        QStringList passos; // runs of the process, or "fiscal": the link the fiscal integration makes
    } ordens[] = {
        {"2, depois 1", {"2", "1"}},
        {"1;2", {"1;2"}},
        {"2;1", {"2;1"}},
        {"fiscal, depois 1", {"fiscal", "1"}},
        {"fiscal, depois 2, depois 1", {"fiscal", "2", "1"}},
    };
    for (const auto& c : correcoes)
        for (const auto& o : ordens) {
            SCOPED_TRACE(std::string(c.nome) + " / " + o.nome);
            for (const char* t : {"DUPLICATAENTPGTO", "DUPLICATAENTPARCELA", "DUPLICATAENT", "LCTOFISSAIRETIDOPAGAMENTO",
                                  "DUPLICATASAIPGTO", "DUPLICATASAIPARCELA", "DUPLICATASAI"})
                con.Executar(QStringLiteral("delete from ") + QString::fromLatin1(t));
            con.Executar(QStringLiteral("update PESSOAFINANCEIRO set CODIGOPESSOA = null where CODIGOPESSOA > 950"));
            con.Executar(QStringLiteral("delete from PESSOA where CODIGOPESSOA > 950"));
            con.Executar(QStringLiteral("update PESSOAFINANCEIRO set CODIGOPESSOA = null, INSCFEDERAL = ? where CODIGOPESSOAFIN = 30"),
                         {QString::fromUtf8(c.antes)});
            con.Executar(QStringLiteral("update DOVRACONTAPAGAR set DATAVENCIMENTOPAG = ? where CODIGOPAGARCAB = 30"),
                         {QDate(2024, 4, 5)});
            m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDpIntegrarDuplicatas")));
            p = dynamic_cast<TTarvoDpIntegrarDuplicatas*>(m_dm->get());
            ASSERT_NE(p, nullptr);
            p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("12"));
            p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
            p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 31));
            ASSERT_TRUE(Executar("1;3")) << Mensagens().join(u'\n').toStdString();
            ASSERT_EQ(Contar(QStringLiteral("DUPLICATAENTPGTO")), 1);

            con.Executar(QStringLiteral("update PESSOAFINANCEIRO set INSCFEDERAL = ? where CODIGOPESSOAFIN = 30"), {certa});
            con.Executar(QStringLiteral("update DOVRACONTAPAGAR set DATAVENCIMENTOPAG = ? where CODIGOPAGARCAB = 30"),
                         {QDate(2024, 4, 20)});
            for (const QString& passo : o.passos) {
                if (passo == u"fiscal") {
                    Inserir(QStringLiteral("PESSOA"), {{"CODIGOPESSOA", 990}, {"NOMEPESSOA", "Fornecedor Trinta"},
                                                       {"INSCRFEDERAL", certa}, {"SIGLAESTADO", "SC"}});
                    con.Executar(QStringLiteral("update PESSOAFINANCEIRO set CODIGOPESSOA = 990 where CODIGOPESSOAFIN = 30"));
                } else {
                    ASSERT_TRUE(Executar(passo.toLatin1().constData())) << Mensagens().join(u'\n').toStdString();
                }
            }
            ASSERT_TRUE(Executar("3")) << Mensagens().join(u'\n').toStdString();

            const int pessoa = Valor(QStringLiteral("select CODIGOPESSOA from PESSOAFINANCEIRO where CODIGOPESSOAFIN = 30")).toInt();
            EXPECT_EQ(SoDigitos(Valor(QStringLiteral("select INSCRFEDERAL from PESSOA where CODIGOPESSOA = ?"), {pessoa}).toString()),
                      QStringLiteral("45997418000153"));
            const QString numero = QString::number(pessoa) + QStringLiteral("|301");
            EXPECT_EQ(Linhas("DUPLICATAENT", "CODIGOPESSOA,NUMERODUPLICATAENT", "where CODIGOEMPRESA = 1"), QStringList{numero});
            EXPECT_EQ(Linhas("DUPLICATAENTPARCELA", "CODIGOPESSOA,NUMERODUPLICATAENT,NUMEROPARCELA,DATAVENCIMENTO,#VALORPARCELA,SITUACAO",
                             "where CODIGOEMPRESA = 1"),
                      QStringList{numero + QStringLiteral("|01|2024-04-20|10|2")});
            EXPECT_EQ(Linhas("DUPLICATAENTPGTO", "CODIGOPESSOA,NUMERODUPLICATAENT,NUMEROPARCELA,SEQ,#VALORPAGO",
                             "where CODIGOEMPRESA = 1"),
                      QStringList{numero + QStringLiteral("|01|1|4")});
        }
}

// Suppliers 5 and 6 share a registration, in two states. Met in one run, or
// one run after the other in either order, each state's supplier gets the
// person of its state, one per state.
TEST_F(IntegrarDuplicatasTeste, UmaInscricaoEmDoisEstadosEmQualquerOrdem)
{
    // Supplier 5's payable 123 is of 5 March, supplier 6's header 2 of 10
    // March.
    struct Caso {
        const char* nome;
        bool trocados;                // 5 in PR and 6 in SC
        QList<QPair<int, int>> runs; // days of March of each run
    };
    const Caso casos[] = {
        {"5 SC e 6 PR na mesma execução", false, {{1, 31}}},
        {"5 PR e 6 SC na mesma execução", true, {{1, 31}}},
        {"SC numa execução, depois PR", false, {{1, 5}, {6, 31}}},
        {"PR numa execução, depois SC", false, {{6, 31}, {1, 5}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        auto& con = nDMConexao();
        for (const char* t : {"DUPLICATAENTPGTO", "DUPLICATAENTPARCELA", "DUPLICATAENT"})
            con.Executar(QStringLiteral("delete from ") + QString::fromLatin1(t));
        con.Executar(QStringLiteral("delete from PESSOA where CODIGOPESSOA > 950"));
        con.Executar(QStringLiteral("update PESSOAFINANCEIRO set CODIGOPESSOA = null where CODIGOPESSOAFIN in (5, 6)"));
        con.Executar(QStringLiteral("update PESSOAENDERECO set CODIGOENDERECO = ? where CODIGOPESSOAFIN = 5"), {c.trocados ? 2 : 1});
        con.Executar(QStringLiteral("update PESSOAENDERECO set CODIGOENDERECO = ? where CODIGOPESSOAFIN = 6"), {c.trocados ? 1 : 2});
        // A new process for each case: its cache starts empty.
        m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDpIntegrarDuplicatas")));
        p = dynamic_cast<TTarvoDpIntegrarDuplicatas*>(m_dm->get());
        ASSERT_NE(p, nullptr);
        p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("12"));
        for (const auto& [de, ate] : c.runs) {
            p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, de));
            p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, ate));
            ASSERT_TRUE(Executar("1")) << Mensagens().join(u'\n').toStdString();
        }
        const QString uf5 = c.trocados ? QStringLiteral("PR") : QStringLiteral("SC");
        const QString uf6 = c.trocados ? QStringLiteral("SC") : QStringLiteral("PR");
        EXPECT_EQ(Linhas("PESSOAFINANCEIRO PF join PESSOA P on P.CODIGOPESSOA = PF.CODIGOPESSOA",
                         "PF.CODIGOPESSOAFIN,P.SIGLAESTADO,P.INSCRFEDERAL,P.SEQUENCIA", "where PF.CODIGOPESSOAFIN in (5, 6)"),
                  (QStringList{"5|" + uf5 + "|33.333.333/0001-33|1", "6|" + uf6 + "|33.333.333/0001-33|1"}));
        EXPECT_EQ(Contar(QStringLiteral("PESSOA"), QStringLiteral("CODIGOPESSOA > 950")), 2);
        // Each supplier's duplicate under its own person.
        EXPECT_EQ(Linhas("DUPLICATAENT D join PESSOAFINANCEIRO PF on PF.CODIGOPESSOA = D.CODIGOPESSOA",
                         "PF.CODIGOPESSOAFIN,D.NUMERODUPLICATAENT", "where D.CODIGOEMPRESA = 1"),
                  (QStringList{"5|123", "6|2"}));
    }
}

// Registrations stored or typed with other characters among the digits (a
// comma, underscores, a tab or blank at the end) are one registration: the
// person stored in SC is found for supplier 5 (SC), none is made.
TEST_F(IntegrarDuplicatasTeste, InscricoesComVirgulaSublinhadoETabulacao)
{
    const struct Caso { const char *gravada, *digitada; } casos[] = {
        {"529.982.247,25", "529.982.247-25"}, {"529_982_247_25", "529.982.247-25"}, {"52998224725\t", "529.982.247-25"},
        {"529.982.247-25 ", "529.982.247-25"}, {"52998224725", "529.982.247,25"}, {"52998224725", "52998224725_"},
        {"52998224725", "529.982.247-25\t"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("gravada '%1', digitada '%2'").arg(QString::fromLatin1(c.gravada), QString::fromLatin1(c.digitada))
                         .toStdString());
        auto& con = nDMConexao();
        for (const char* t : {"DUPLICATAENTPGTO", "DUPLICATAENTPARCELA", "DUPLICATAENT"})
            con.Executar(QStringLiteral("delete from ") + QString::fromLatin1(t));
        con.Executar(QStringLiteral("delete from PESSOA where CODIGOPESSOA > 950"));
        Inserir(QStringLiteral("PESSOA"), {{"CODIGOPESSOA", 960}, {"NOMEPESSOA", "Fornecedor gravado"},
                                           {"INSCRFEDERAL", c.gravada}, {"SIGLAESTADO", "SC"}});
        con.Executar(QStringLiteral("update PESSOAFINANCEIRO set CODIGOPESSOA = null, INSCFEDERAL = ? where CODIGOPESSOAFIN = 5"),
                     {QString::fromLatin1(c.digitada)});
        // A new process for each case: its cache starts empty.
        m_dm = std::make_unique<TnDMGuard>(CriarDMNovo(QStringLiteral("TTarvoDpIntegrarDuplicatas")));
        p = dynamic_cast<TTarvoDpIntegrarDuplicatas*>(m_dm->get());
        ASSERT_NE(p, nullptr);
        p->Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("12"));
        p->Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
        p->Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 3, 5));
        ASSERT_TRUE(Executar("1")) << Mensagens().join(u'\n').toStdString();
        EXPECT_EQ(Valor(QStringLiteral("select CODIGOPESSOA from PESSOAFINANCEIRO where CODIGOPESSOAFIN = 5")).toInt(), 960);
        EXPECT_EQ(Contar(QStringLiteral("PESSOA"), QStringLiteral("NOMEPESSOA = 'Fornecedor A'")), 0);
        EXPECT_EQ(Linhas("DUPLICATAENT", "CODIGOPESSOA,NUMERODUPLICATAENT", "where CODIGOEMPRESA = 1 and CODIGOPESSOA <> 961"),
                  QStringList{"960|123"});
    }
}

using apoio_inscricoes::TnCasoInscricao;

// Two desktops integrating the same office and period at once, each round
// from the fixture's state: the rows are those of one lone run, never more,
// and each run ends with its own messages, never the database's text.
class IntegrarDuplicatasDesktops : public IntegrarDuplicatasTeste {
protected:
    bool BancoCompartilhado() const override { return true; }
    // The fixture's state again, suppliers 5 (SC) and 6 (PR) with the
    // registrations of `c`: nothing integrated, no person created, no link
    // kept.
    static void Restaurar(const TnCasoInscricao& c)
    {
        for (const char* t : {"DUPLICATAENTPGTO", "DUPLICATAENTPARCELA", "DUPLICATAENT", "DUPLICATASAIPGTO",
                              "DUPLICATASAIPARCELA", "DUPLICATASAI", "LCTOFISSAIRETIDOPAGAMENTO"})
            nDMConexao().Executar(QStringLiteral("delete from ") + QString::fromLatin1(t));
        nDMConexao().Executar(QStringLiteral("delete from PESSOA where CODIGOPESSOA > 950"));
        nDMConexao().Executar(QStringLiteral("update PESSOAFINANCEIRO set CODIGOPESSOA = null where CODIGOPESSOAFIN in (5, 6, 10)"));
        for (const auto& [fin, insc] : {std::pair{5, c.parteA}, std::pair{6, c.parteB}})
            nDMConexao().Executar(QStringLiteral("update PESSOAFINANCEIRO set INSCFEDERAL = ? where CODIGOPESSOAFIN = ?"),
                                  {QString::fromLatin1(insc), fin});
        if (c.gravada)
            Inserir(QStringLiteral("PESSOA"), {{"CODIGOPESSOA", 960}, {"NOMEPESSOA", "Fornecedor gravado"},
                                               {"INSCRFEDERAL", c.gravada}, {"SIGLAESTADO", "SC"}});
    }
    // The rows of one lone run with the registrations of `c`: the fixture's,
    // with the suppliers' persons as the case makes them. Supplier 5 is of
    // SC and 6 of PR: a person each, one registration or none.
    static QStringList Esperado(const TnCasoInscricao& c)
    {
        QStringList r = EscritoUmaExecucao();
        const QString pessoa5 = QStringLiteral("951|Fornecedor A|2|%1|1|SC|137|11|23456789|a@fornecedor.com.br")
                                    .arg(QString::fromLatin1(c.parteA).trimmed());
        const QString pessoa6 = QStringLiteral("952|Fornecedor A Filial|2|%1|1|PR|5|-|-|-").arg(QString::fromLatin1(c.parteB).trimmed());
        r.replace(r.indexOf("951|Fornecedor A|2|33.333.333/0001-33|1|SC|137|11|23456789|a@fornecedor.com.br"), pessoa5);
        r.replace(r.indexOf("952|Fornecedor A Filial|2|33.333.333/0001-33|1|PR|5|-|-|-"), pessoa6);
        if (c.gravada) {
            // The person stored in SC serves supplier 5; supplier 6 gets the
            // next code, in PR.
            r.removeAll(pessoa5);
            r.insert(r.indexOf("950|Cliente|-|44.444.444/0001-44|0|-|-|-|-|-") + 1,
                     QStringLiteral("960|Fornecedor gravado|-|%1|0|SC|-|-|-|-").arg(QString::fromLatin1(c.gravada)));
            for (QString& l : r) {
                l.replace(QStringLiteral("|951|"), QStringLiteral("|960|"));
                l.replace(QStringLiteral("|952|"), QStringLiteral("|961|"));
                if (l.startsWith(QStringLiteral("952|"))) l.replace(0, 3, QStringLiteral("961"));
            }
            r.replace(r.indexOf("5|951"), "5|960");
            r.replace(r.indexOf("6|952"), "6|961");
        }
        return r;
    }
};

// One desktop's run of the four phases on the connection current for its
// thread: its messages, " ## " between them, or what stopped it.
QString IntegrarComoDesktop(TTarvoDpIntegrarDuplicatas& dp)
{
    dp.LimparMsgLista();
    dp.Param(QStringLiteral("pCodigoEscrit")).SetAsString(QStringLiteral("12"));
    dp.Param(QStringLiteral("pDataInicial")).SetAsDate(QDate(2024, 3, 1));
    dp.Param(QStringLiteral("pDataFinal")).SetAsDate(QDate(2024, 4, 15));
    dp.Param(QStringLiteral("pTipoMovimento")).SetValue(QStringList{"1", "2", "3", "4"});
    const bool ok = dp.ExecutarProcesso();
    return (ok ? QString() : QStringLiteral("<abortado> ")) + dp.MsgTree().TodosTextos().join(QStringLiteral(" ## "));
}

// A run as a user starts it: a new process of its own.
QString IntegrarDeNovo()
{
    TnDMGuard dp(CriarDMNovo(QStringLiteral("TTarvoDpIntegrarDuplicatas")));
    return IntegrarComoDesktop(*dynamic_cast<TTarvoDpIntegrarDuplicatas*>(dp.get()));
}

// The desktop of the test below, a copy of this program; passed over in an
// ordinary run.
TEST(IntegrarDuplicatasOutroPrograma, IntegraOEscritorio)
{
    if (!apoio_desktops::EhDesktop()) GTEST_SKIP() << "iniciado pelo teste de dois desktops";
    TnDialogosScriptScope dialogos;
    apoio_desktops::RodadasDoPrograma(1, [](int, int) { return IntegrarDeNovo(); });
    DestruirTodosDM();
}

// Each registration of the table on the two suppliers: a second lone run
// adds nothing, and two desktops at once (threads, then programs) write the
// rows of the lone run.
TEST_F(IntegrarDuplicatasDesktops, DuasIntegracoesAoMesmoTempoGravamAsLinhasDeUma)
{
    // What a run may say: the counts of each phase, and a payment or receipt
    // whose duplicate the phase before had not written when it was read.
    const QList<QRegularExpression> mensagens{
        QRegularExpression(QStringLiteral("^\\d+ (Contas a Pagar|Contas a Receber|Pagamentos|Recebimentos) integradas com sucesso\\.$")),
        QRegularExpression(QStringLiteral("^(Pagamento|Recebimento) nº \\S+ não pode ser integrado com o módulo Fiscal pois a "
                                          "Conta a (Pagar|Receber) relacionada \\(nº \\S+ (Fornecedor|Cliente) nº \\d+\\) deve ser "
                                          "lançada/exportada antes\\.$"))};
    // The first registration (the fixture's kind) takes the rounds asked for;
    // the others a third of them.
    const int rodadasFixture = apoio_desktops::Rodadas("TARVO_INTEGRAR_DUPLICATAS_DESKTOPS_RODADAS", 10);
    for (const TnCasoInscricao& c : apoio_inscricoes::kCasos) {
        SCOPED_TRACE(c.nome);
        const QStringList esperado = Esperado(c);
        Restaurar(c);
        for (int execucao = 1; execucao <= 2; ++execucao) {
            SCOPED_TRACE(QStringLiteral("execução sozinha %1").arg(execucao).toStdString());
            const QString ditas = IntegrarDeNovo();
            EXPECT_FALSE(ditas.startsWith(QStringLiteral("<abortado>"))) << ditas.toStdString();
            EXPECT_EQ(Escrito(), esperado);
        }
        const int rodadas = &c == &apoio_inscricoes::kCasos[0] ? rodadasFixture : std::max(1, rodadasFixture / 3);
        for (const bool programas : {false, true}) {
            for (int rodada = 0; rodada < rodadas; ++rodada) {
                SCOPED_TRACE(QStringLiteral("%1, rodada %2").arg(programas ? "programas" : "threads").arg(rodada).toStdString());
                Restaurar(c);
                QList<QStringList> r;
                if (programas) {
                    const QString pasta = PastaTemporariaTestes() + QStringLiteral("/integrar_%1").arg(rodada);
                    QDir().mkpath(pasta);
                    QDir(pasta).removeRecursively();
                    QDir().mkpath(pasta);
                    r = apoio_desktops::EmProgramas(QStringLiteral("IntegrarDuplicatasOutroPrograma.*"), UrlBanco(), pasta, 2);
                } else {
                    // Created here: the class registry is the main thread's.
                    TnDMGuard a(CriarDMNovo(QStringLiteral("TTarvoDpIntegrarDuplicatas")));
                    TnDMGuard b(CriarDMNovo(QStringLiteral("TTarvoDpIntegrarDuplicatas")));
                    TTarvoDpIntegrarDuplicatas* dps[] = {dynamic_cast<TTarvoDpIntegrarDuplicatas*>(a.get()),
                                                         dynamic_cast<TTarvoDpIntegrarDuplicatas*>(b.get())};
                    r = apoio_desktops::EmConexoes(UrlBanco(), 2, 1,
                                                   [&dps](int d, int) { return IntegrarComoDesktop(*dps[d - 1]); });
                }
                ASSERT_EQ(r.size(), 2);
                for (const QStringList& desktop : r) {
                    ASSERT_EQ(desktop.size(), 1);
                    const QStringList ditas = desktop[0].split(QStringLiteral(" ## "));
                    EXPECT_GE(ditas.size(), 4) << desktop[0].toStdString();
                    for (const QString& m : ditas)
                        EXPECT_TRUE(std::any_of(mensagens.cbegin(), mensagens.cend(),
                                                [&m](const QRegularExpression& re) { return re.match(m).hasMatch(); }))
                            << m.toStdString();
                }
                EXPECT_EQ(Escrito(), esperado);
            }
        }
    }
}

} // namespace

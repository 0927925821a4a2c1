// The loader every CNAB 400 return shares: the receivables of a file's
// our-numbers, bound in chunks, among the cash accounts of the file's bank
// and of the offices asked for; every holder of an our-number, the most
// recent first.
#include "ApoioTesteRemessa400.h"
#include "remittance/TarvoRemDestBANCOOB400_U.h"
#include "remittance/TarvoRemDestBANRISUL400_U.h"
#include "remittance/TarvoRemDestBRADESCO_U.h"
#include "remittance/TarvoRemDestCEF400_U.h"
#include "remittance/TarvoRemDestITAU400_U.h"
#include "remittance/TarvoRemDestSAFRA400_U.h"
#include "data/nSQLDataSet.h"
#include <functional>

using namespace apoio_remessa400;

namespace {

class CarregarContasRetorno400Teste : public TnTesteRemessa400 {
protected:
    void SetUp() override
    {
        TnTesteRemessa400::SetUp();
        Conta(7, 341, 1234, 98765);
        Conta(8, 237, 1234, 98765);
        // Our-numbers 1 to 250 in the bank's cash account: more than two
        // chunks of bound values.
        for (int n = 1; n <= 250; ++n)
            Receber(QStringLiteral("D%1").arg(n), "100.00", {{"NOSSONUMERO", n}, {"CODIGOCAIXACONTA", 7}});
        // Our-number 5 held twice in the bank: issued the same day, entered
        // at the same time, document D5 comes first.
        Receber("C5", "55.00", {{"NOSSONUMERO", 5}, {"CODIGOCAIXACONTA", 7}});
        // Our-number 7 also in another bank's cash account (A7 would come
        // first if the bank did not restrict), and 251 only there.
        Receber("A7", "70.00", {{"NOSSONUMERO", 7}, {"CODIGOCAIXACONTA", 8}});
        Receber("A251", "70.00", {{"NOSSONUMERO", 251}, {"CODIGOCAIXACONTA", 8}});
    }
};

} // namespace

TEST_F(CarregarContasRetorno400Teste, LotesBancoEscritorioETodosOsDonosDoNumero)
{
    // The file's our-numbers: 1 to 251, two repeated and one nobody holds.
    QList<qint64> nossos;
    for (qint64 n = 1; n <= 251; ++n) nossos << n;
    nossos << 1 << 2 << 999;

    struct Caso {
        const char* escrit;
        int encontrados;
    };
    for (const Caso& c : {Caso{"", 250}, Caso{"1", 250}, Caso{"2", 0}}) {
        SCOPED_TRACE(c.escrit);
        const QHash<qint64, QList<TnMapperContaReceberRetorno>> contas = TTarvoRemDestCNAB400::CarregarContasReceber(
            nossos, TTarvoRemDestCNAB400::CaixasContaBanco(341), QString::fromLatin1(c.escrit));
        EXPECT_EQ(contas.size(), c.encontrados);
        if (c.encontrados == 0) continue;
        for (qint64 n : {qint64(1), qint64(100), qint64(101), qint64(200), qint64(201), qint64(250)}) {
            ASSERT_EQ(contas.value(n).size(), 1) << n;
            EXPECT_EQ(contas.value(n).first().NumeroDctoCR, QStringLiteral("D%1").arg(n));
            EXPECT_EQ(contas.value(n).first().CodigoCaixaConta, 7);
            EXPECT_EQ(contas.value(n).first().ValorCR, Decimal::fromString("100.00"));
            EXPECT_EQ(contas.value(n).first().StatusCR, 1);
        }
        ASSERT_EQ(contas.value(5).size(), 2);
        EXPECT_EQ(contas.value(5).at(0).NumeroDctoCR, "D5");
        EXPECT_EQ(contas.value(5).at(1).NumeroDctoCR, "C5");
        EXPECT_EQ(contas.value(5).at(1).ValorCR, Decimal::fromString("55.00"));
        ASSERT_EQ(contas.value(7).size(), 1);
        EXPECT_EQ(contas.value(7).first().NumeroDctoCR, "D7");
        EXPECT_FALSE(contas.contains(251));
        EXPECT_FALSE(contas.contains(999));
        const TnMapperContaReceberRetorno um = contas.value(1).first();
        EXPECT_EQ(um.CodigoEscrit, 1);
        EXPECT_EQ(um.CodigoCliente, 10);
        EXPECT_EQ(um.NomeEscrit, "Escritório Ação");
        EXPECT_EQ(um.RazaoSocialCliente, "Cliente Ação Ltda");
    }
}

TEST_F(CarregarContasRetorno400Teste, ArquivoVazioOuDeOutroBancoEInvalido)
{
    struct Caso {
        const char* leiaute;
        const char* banco;
        std::function<void(const QString&)> ler;
    };
    const std::vector<Caso> casos{
        {"Bancoob", "756", [&](const QString& c) { Ler(std::make_unique<TTarvoRemDestBANCOOB400>(), c); }},
        {"Bradesco", "237", [&](const QString& c) { Ler(std::make_unique<TTarvoRemDestBRADESCO>(), c); }},
        {"Itaú", "341", [&](const QString& c) { Ler(std::make_unique<TTarvoRemDestITAU400>(), c); }},
        {"Banrisul", "041", [&](const QString& c) { Ler(std::make_unique<TTarvoRemDestBANRISUL400>(), c); }},
        {"CEF", "104", [&](const QString& c) { Ler(std::make_unique<TTarvoRemDestCEF400>(), c); }},
        {"Safra", "422", [&](const QString& c) { Ler(std::make_unique<TTarvoRemDestSAFRA400>(), c); }},
    };
    const QString vazio = Caminho("vazio.ret");
    {
        QFile f(vazio);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A detail of the layout's bank under a header of bank 999.
    const QString outro = Arquivo("outro.ret", {LinhaRetorno({{1, "02RETORNO"}, {77, "999"}}),
                                                LinhaRetorno({{1, "1"}, {63, "00000001"}, {109, "06"}}),
                                                LinhaRetorno({{1, "9"}})});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.leiaute);
        EXPECT_EQ(MensagemDe([&] { c.ler(vazio); }), "Arquivo Inválido!");
        EXPECT_EQ(MensagemDe([&] { c.ler(outro); }), "Arquivo Inválido!");
        // Its own bank in the header reads the file.
        const QString proprio = Arquivo(QStringLiteral("proprio_%1.ret").arg(QString::fromLatin1(c.banco)),
                                        {LinhaRetorno({{1, "02RETORNO"}, {77, QString::fromLatin1(c.banco)}}),
                                         LinhaRetorno({{1, "9"}})});
        EXPECT_NO_THROW(c.ler(proprio));
    }
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
}

// The frame every CNAB 400 return reads through: a line that does not hold
// by its layout's table (letters in an amount, a line longer or shorter
// than the record) stops the file with its name, line and field, and
// nothing of the file is posted, not even the good lines before it.
#include "ApoioTesteRemessa400.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "remittance/TarvoRemDestITAU400_U.h"

using namespace apoio_remessa400;

namespace {

class QuadroRetorno400Teste : public TnTesteRemessa400 {
protected:
    void SetUp() override
    {
        TnTesteRemessa400::SetUp();
        for (int banco : {4, 27, 41, 91, 104, 136, 237, 341, 389, 409, 422, 748, 756})
            Conta(1000 + banco, banco, 1234, 98765, {{"CODIGOCEDENTE", "12345"}});
        Receber("101", "100.00", {{"NOSSONUMERO", 1234}, {"CODIGOCAIXACONTA", 1341}});
    }
    // A header of `banco` naming branch 1234 and account 98765 where the
    // layouts that read them from the header look (Sicredi's beneficiary
    // code at 27-31, the SICOOB correspondent's branch and account at
    // 101-112).
    static QString Cabecalho(const QString& banco)
    {
        return LinhaRetorno({{1, "02RETORNO"}, {27, "12345"}, {77, banco}, {101, "1234"}, {106, "0098765"}});
    }
};

} // namespace

TEST_F(QuadroRetorno400Teste, LetraNoValorPagoRecusaOArquivoEmQualquerLeiaute)
{
    struct TCaso {
        int leiaute;
        const char* banco;
    };
    const TCaso casos[] = {{13, "756"}, {39, "756"}, {23, "041"}, {9, "027"}, {15, "237"}, {16, "091"},
                           {25, "104"}, {24, "104"}, {19, "341"}, {37, "389"}, {38, "004"}, {42, "422"},
                           {7, "748"},  {11, "409"}, {41, "136"}};
    for (const TCaso& c : casos) {
        SCOPED_TRACE(c.leiaute);
        // Branch and account where the layouts that read them from a
        // detail look are blank: the amount is checked first.
        const QString caminho = Arquivo(QStringLiteral("mal_%1.ret").arg(c.leiaute),
                                        {Cabecalho(QString::fromLatin1(c.banco)),
                                         LinhaRetorno({{1, "1"}, {109, "06"}, {260, "A"}}), LinhaRetorno({{1, "9"}})});
        EXPECT_EQ(MensagemDe([&] {
                      Ler(TarvoLeiautesRemessa::CriarDestinoRetorno(c.leiaute), caminho, {{"pTipoCobranca", "1"}});
                  }),
                  QStringLiteral("mal_%1.ret, linha 2: campo valor pago (posições 254-266) inválido: '      A      '")
                      .arg(c.leiaute));
    }
    EXPECT_EQ(Contar("CONTARECEBIDA"), 0);
}

TEST_F(QuadroRetorno400Teste, LinhaMalFormadaDepoisDeUmaBoaNadaBaixa)
{
    // A file that numbers its records at 395-400.
    const QString cabecalho = Cabecalho("341").replace(394, 6, "000001");
    const QString boa = LinhaRetorno(
        {{1, "1"}, {63, "00001234"}, {109, "06"}, {111, "150324"}, {254, "0000000010000"}, {395, "000002"}});
    struct TCaso {
        const char* nome;
        QString ruim;
        const char* mensagem;
    };
    const TCaso casos[] = {
        {"letra nos juros", LinhaRetorno({{1, "1"}, {63, "00001234"}, {267, "00000000000X0"}}),
         "ret.ret, linha 3: campo juros (posições 267-279) inválido: '00000000000X0'"},
        {"data impossível", LinhaRetorno({{1, "1"}, {63, "00001234"}, {111, "310224"}}),
         "ret.ret, linha 3: campo data da ocorrência (posições 111-116) inválido: '310224'"},
        {"linha longa", LinhaRetorno({{1, "1"}}) + QStringLiteral("   x"),
         "ret.ret, linha 3: a linha tem 404 posições e o registro detalhe do retorno tem 400; o que passa do registro "
         "não está em branco."},
        {"linha curta", LinhaRetorno({{1, "1"}}).left(270),
         "ret.ret, linha 3: a linha tem 270 posições e corta o campo juros (posições 267-279) do registro detalhe do "
         "retorno."},
    };
    for (const TCaso& c : casos) {
        const QString caminho = Arquivo(QStringLiteral("ret.ret"), {cabecalho, boa, c.ruim, LinhaRetorno({{1, "9"}})});
        EXPECT_EQ(MensagemDe([&] { Ler(std::make_unique<TTarvoRemDestITAU400>(), caminho); }), c.mensagem) << c.nome;
        EXPECT_EQ(Contar("CONTARECEBIDA"), 0) << c.nome;
    }
    // The same file without the bad line posts the good one; blanks beyond
    // a record that ends with its sequence are taken.
    Ler(std::make_unique<TTarvoRemDestITAU400>(),
        Arquivo(QStringLiteral("ret.ret"), {cabecalho, boa + QStringLiteral("    "), LinhaRetorno({{1, "9"}})}));
    EXPECT_EQ(Recebido("101", 1).value("VALOR").toString(), "100.00");
}

// Every CNAB 400 remittance layout writes the same two titles of one office,
// each through a cash account of its bank, and the file must equal, byte for
// byte, the expected file of the layout in dados/remessa400. The expected
// files were written by the layouts before the move to the fixed-width
// engine and checked field by field against the banks' positions; the
// layouts must keep writing them unchanged.
#include "ApoioTesteRemessa400.h"
#include "remittance/TarvoLeiautesRemessa_U.h"
#include "remittance/TarvoValoresLeiautes400_U.h"

using namespace apoio_remessa400;

namespace {

struct TCasoArquivo {
    const char* arquivo;   // expected file in dados/remessa400
    int leiaute, banco;
    const char* cedente = "12345";   // the beneficiary code of the bank's cash account
    // The two titles' our-numbers in the form the bank's boletos give them.
    const char* nosso1 = "0001234-5";
    const char* nosso2 = "0001235-3";
    int agencia = 1234;
};

// One cash account per bank (its code is the bank's code plus 1000).
const TCasoArquivo kCasos[] = {
    {"bancoob_13.rem", 13, 756},     {"sicoob_30.rem", 30, 756},       {"banrisul_23.rem", 23, 41},
    {"banrisul_sacado_25.rem", 25, 41}, {"besc_9.rem", 9, 27, "1234", "3000007", "3000015", 123},          {"bradesco_15.rem", 15, 237, "12345", "09/00000001234-2", "09/00000001235-0"},
    {"bradesco_16.rem", 16, 237, "12345", "09/00000001234-2", "09/00000001235-0"},    {"bradesco_35.rem", 35, 237, "12345", "09/00000001234-2", "09/00000001235-0"},     {"unicred_bradesco_16.rem", 16, 136},
    {"cef_4.rem", 4, 104},           {"itau_19.rem", 19, 341, "12345", "00001234", "00001235"},         {"mercantil_37.rem", 37, 389, "12345", "00001234565", "00001235353"},
    {"nordeste_38.rem", 38, 4, "12345", "00012345", "00012353"},      {"safra_46.rem", 46, 422},        {"sicoob_bradesco_39.rem", 39, 237},
    {"sicredi_7.rem", 7, 748, "12345", "242000070", "242000089"},       {"unibanco_11.rem", 11, 409, "12345", "12345678901", "12345678902"},     {"unicred_32.rem", 32, 136},
    {"uniprime_47.rem", 47, 84},
};

class ArquivosCnab400Teste : public TnTesteRemessa400 {
protected:
    void SetUp() override
    {
        TnTesteRemessa400::SetUp();
        for (int banco : {4, 27, 41, 84, 104, 136, 237, 341, 389, 409, 422, 748, 756}) {
            SubstituirLinha("BANCO", {"CODIGOBANCO"}, {{"CODIGOBANCO", banco}, {"NOMEBANCO", QString::number(banco)}});
            Conta(1000 + banco, banco, 1234, 98765, {{"NUMEROCONVENIOREMESSA", "123456"}});
        }
    }

    // The two titles: the second without street number nor complement, of
    // a person, with larger amounts.
    static QList<TnRegistroRemessa> Titulos(const TCasoArquivo& c)
    {
        TnRegistroRemessa r1 = Linha400(c.banco);
        r1.CodigoCaixaConta = 1000 + c.banco;
        r1.CodigoCedente = QString::fromLatin1(c.cedente);
        r1.NossoNumero = QString::fromLatin1(c.nosso1);
        r1.NumeroAgencia = c.agencia;
        TnRegistroRemessa r2 = r1;
        r2.NumeroDctoCR = QStringLiteral("102");
        r2.NossoNumero = QString::fromLatin1(c.nosso2);
        r2.ValorCR = Decimal::fromString(QStringLiteral("1234.56"));
        r2.DataVctoCR = QDate(2024, 4, 15);
        r2.DataEmissaoCR = QDate(2024, 3, 1);
        r2.TipoInscrCli = 1;
        r2.InscrFederalCli = QStringLiteral("123.456.789-09");
        r2.RazaoSocialCliente = QStringLiteral("José da Conceição");
        r2.LogradCliente = QStringLiteral("Av");
        r2.EnderecoCliente = QStringLiteral("Beira-Mar Norte");
        r2.NumEnderCliente = 0;
        r2.ComplEnderCliente.clear();
        r2.BairroEnderCliente = QStringLiteral("Agronômica");
        r2.CEPEnderCliente = QStringLiteral("88025-001");
        return {r1, r2};
    }

    static TArgsRemessa400 Argumentos(int banco)
    {
        TArgsRemessa400 a;
        a.Mensagem = QStringLiteral("Não receber após 30 dias");
        a.Emissao = QStringLiteral("2");
        a.Juro = QStringLiteral("1");
        a.Multa = QStringLiteral("2");
        a.Protesto = QStringLiteral("1");
        a.ProtestoDias = QStringLiteral("05");
        a.Carteira = QStringLiteral("09");
        a.Postagem = QStringLiteral("N");
        a.TipoCobranca = QStringLiteral("1");
        a.Especie = QStringLiteral("01");
        a.BxaDevolucao = QStringLiteral("1");
        a.BxaDevolucaoDias = QStringLiteral("030");
        a.Prefixo = QStringLiteral("123");
        a.CaixaConta = 1000 + banco;
        return a;
    }

    static QByteArray Esperado(const char* nome)
    {
        QFile f(QStringLiteral(TARVO_DADOS_TESTE_TARVOPK) + QStringLiteral("/remessa400/") + QString::fromLatin1(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The first record and position where two files part (1-based), for the
// failure message.
QString Divergencia(const QByteArray& obtido, const QByteArray& esperado)
{
    const QList<QByteArray> a = obtido.split('\n'), b = esperado.split('\n');
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QByteArray x = a.value(i), y = b.value(i);
        if (x == y) continue;
        qsizetype p = 0;
        while (p < x.size() && p < y.size() && x.at(p) == y.at(p)) ++p;
        return QStringLiteral("registro %1, posição %2: obtido '%3', esperado '%4'")
            .arg(i + 1)
            .arg(p + 1)
            .arg(QString::fromLatin1(x.mid(p, 20)), QString::fromLatin1(y.mid(p, 20)));
    }
    return QString();
}

} // namespace

TEST_F(ArquivosCnab400Teste, CadaLeiauteGravaSeuArquivoEsperado)
{
    for (const TCasoArquivo& c : kCasos) {
        SCOPED_TRACE(c.arquivo);
        // A fresh file number for every file.
        nDMConexao().Executar(QStringLiteral("update CAIXACONTA set NUMEROARQREM = 40"));
        std::unique_ptr<TnDestinoRem> d = TarvoLeiautesRemessa::CriarDestinoRemessa(c.leiaute, c.banco);
        const QVariantMap parametros{{"pIdentificacaoOcorrencia", "01"}, {"pDiaCobrancaMulta", "2"}, {"pAceite", "1"}};
        TarvoValoresLeiautes400::EntregarRemessa(*d, c.leiaute, [&](const char* nome) {
            return parametros.value(QString::fromLatin1(nome)).toString();
        });
        QByteArray obtido;
        Remeter(*d, Titulos(c), Argumentos(c.banco), &obtido);
        // The file written stays beside the test's other files.
        QFile f(Caminho(QString::fromLatin1(c.arquivo)));
        if (f.open(QIODevice::WriteOnly)) f.write(obtido);
        const QByteArray esperado = Esperado(c.arquivo);
        ASSERT_FALSE(esperado.isEmpty());
        EXPECT_TRUE(obtido == esperado) << qPrintable(Divergencia(obtido, esperado));
        d.reset();
    }
}

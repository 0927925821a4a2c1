// The conversions of the DSF RPS lot and the RPS signature, against strings
// and digests worked out by hand from the provider's layout.
#include "nfse/rps/TarvoDocumentoLoteDSF_U.h"
#include <gtest/gtest.h>

namespace {

TEST(DocumentoLoteDSF, BairroSeparadoEmTipoENome)
{
    struct Caso {
        const char* bairro;
        const char* tipo;
        const char* nome;
    };
    const Caso casos[] = {
        {"PARQUE DO JARDIM", "JARDIM", ""},      // the table's order wins, not the text's
        {"VILA NOVA", "VILA", " NOVA"},          // the blank after the type stays with the name
        {"CENTRO", "BAIRRO", "CENTRO"},          // no entry: BAIRRO and the whole text
        {"", "BAIRRO", ""},
        {"JARDIM BOTANICO", "JARDIM", " BOTANICO"},
        {"ALTO DA BOA VISTA", "BAIRRO", "ALTO DA BOA VISTA"},
    };
    for (const Caso& c : casos) {
        QString tipo, nome;
        TTarvoDocumentoLoteDSF::ExtrairTipoBairroENomeBairro(QString::fromUtf8(c.bairro), tipo, nome);
        EXPECT_EQ(tipo, QString::fromUtf8(c.tipo)) << c.bairro;
        EXPECT_EQ(nome, QString::fromUtf8(c.nome)) << c.bairro;
    }
}

TEST(DocumentoLoteDSF, LetrasDeOperacaoETributacao)
{
    const std::pair<int, const char*> operacoes[] = {{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"}, {5, "J"}, {0, ""}, {6, ""}};
    for (const auto& [valor, letra] : operacoes)
        EXPECT_EQ(TTarvoDocumentoLoteDSF::LetraOperacao(valor), QLatin1String(letra)) << valor;
    const std::pair<int, const char*> tributacoes[] = {{0, "C"}, {1, "E"}, {2, "F"}, {3, "K"}, {4, "N"},
                                                       {5, "T"}, {6, "G"}, {7, "H"}, {8, ""},  {-1, ""}};
    for (const auto& [valor, letra] : tributacoes)
        EXPECT_EQ(TTarvoDocumentoLoteDSF::LetraTributacao(valor), QLatin1String(letra)) << valor;
}

TEST(DocumentoLoteDSF, CodigoSiafiSoDeNumeroInteiro)
{
    EXPECT_EQ(TTarvoDocumentoLoteDSF::ExtrairCodigoSIAFI(QStringLiteral("0427")), 427);
    EXPECT_EQ(TTarvoDocumentoLoteDSF::ExtrairCodigoSIAFI(QStringLiteral("5403")), 5403);
    for (const char* ruim : {"", "54A3", "54.03"})
        EXPECT_FALSE(TTarvoDocumentoLoteDSF::ExtrairCodigoSIAFI(QString::fromLatin1(ruim)).has_value()) << ruim;
}

TEST(DocumentoLoteDSF, DataDoRpsEMaiusculasSemAcento)
{
    EXPECT_EQ(TTarvoDocumentoLoteDSF::FormatarDateTimeParaXML(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))),
              QStringLiteral("2024-03-05T14:07:09"));
    EXPECT_EQ(TTarvoDocumentoLoteDSF::retirarAcentosEUpperCase(QStringLiteral("São João da Boa Vista ç")),
              QStringLiteral("SAO JOAO DA BOA VISTA C"));
}

TEST(DocumentoLoteDSF, TextoEHashDaAssinatura)
{
    struct Caso {
        TTarvoDocumentoLoteDSF::TPartesAssinatura partes;
        const char* texto;
        const char* hash;
    };
    const Caso casos[] = {
        // No complement: two blanks for the taxation, nine zeros for the
        // activity; a retained ISS ("R") gives "S".
        {{QStringLiteral("12345"), QStringLiteral("NF"), QStringLiteral("42"), QDate(2024, 3, 5), QString(),
          QStringLiteral("N"), QStringLiteral("R"), Decimal::fromString(QStringLiteral("1234.5")), QString(),
          QStringLiteral("12345678909")},
         "00000012345" "NF   " "000000000042" "20240305" "  " "N" "S" "000000000123450" "000000000000000" "0"
         "000000000" "00012345678909",
         "ce03ebbcfe3e8425cd9211cbae41345d4baada56"},
        // With complement; "A" gives "N"; a value of zero gives 15 zeros.
        {{QStringLiteral("777"), QStringLiteral("NF"), QStringLiteral("1"), QDate(2023, 12, 31), QStringLiteral("T"),
          QStringLiteral("N"), QStringLiteral("A"), Decimal(), QStringLiteral("6201501"),
          QStringLiteral("12345678000195")},
         "00000000777" "NF   " "000000000001" "20231231" "T " "N" "N" "000000000000000" "000000000000000" "0"
         "620150100" "12345678000195",
         "d83d3a48c1c6d0631285a25fcb78984259dd2459"},
    };
    for (const Caso& c : casos) {
        const QString texto = TTarvoDocumentoLoteDSF::MontarTextoAssinatura(c.partes);
        EXPECT_EQ(texto, QLatin1String(c.texto));
        EXPECT_EQ(TTarvoDocumentoLoteDSF::CalcularHashSHA1(QLatin1String(c.texto)), QLatin1String(c.hash));
    }
}

} // namespace

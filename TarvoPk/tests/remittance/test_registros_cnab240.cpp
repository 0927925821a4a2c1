// The CNAB 240 records stated once: a bank's record is the standard table
// with the bank's fields laid over it. A field takes its positions, every
// standard field it touches gives way, a filler it covers in part keeps the
// rest, fillers of one kind side by side become one; a bank that leaves a
// position without a field is refused when its record is declared.
#include "remittance/TarvoRegistrosCnab_U.h"
#include "larguraFixa/nLarguraFixa.h"
#include <gtest/gtest.h>

using namespace larguraFixa;

namespace {

// A table as text, one field a row: "name start-end" ("brancos start-end",
// "zeros start-end" for a filler, whose name tells its positions).
QStringList Descrever(const QList<TnCampoFixo>& campos)
{
    QStringList l;
    for (const TnCampoFixo& c : campos) {
        const bool preenchimento = c.Tipo == TnTipoCampo::Brancos || c.Tipo == TnTipoCampo::Zeros;
        l << (preenchimento ? c.Nome : QStringLiteral("%1 %2-%3").arg(c.Nome).arg(c.Inicio).arg(c.Fim()));
    }
    return l;
}

// A small record of 20 positions: a number, a filler and a text.
const QList<TnCampoFixo>& Base()
{
    static const QList<TnCampoFixo> b{
        Numero("código", 1, 3),
        Brancos(4, 10),
        Texto("nome", 14, 5),
        Zeros(19, 2),
    };
    return b;
}

struct TnCasoSobrepor {
    const char* Caso;
    QList<TnCampoFixo> Diferencas;
    QStringList Esperado;
};

} // namespace

TEST(RegistrosCnab240, UmCampoDoBancoTomaSuasPosicoesEOPreenchimentoGuardaORestante)
{
    const std::vector<TnCasoSobrepor> casos{
        {"nada a mudar", {}, {"código 1-3", "brancos 4-13", "nome 14-18", "zeros 19-20"}},
        {"o mesmo lugar, outro campo",
         {Texto("sigla", 14, 5)},
         {"código 1-3", "brancos 4-13", "sigla 14-18", "zeros 19-20"}},
        {"no meio dos brancos: os dois lados ficam",
         {Numero("agência", 6, 4)},
         {"código 1-3", "brancos 4-5", "agência 6-9", "brancos 10-13", "nome 14-18", "zeros 19-20"}},
        {"por cima de dois campos com nome: os dois saem",
         {Texto("controle", 1, 18)},
         {"controle 1-18", "zeros 19-20"}},
        {"brancos ao lado de brancos: um só",
         {Brancos(14, 5)},
         {"código 1-3", "brancos 4-18", "zeros 19-20"}},
        {"zeros ao lado de brancos: cada um o seu",
         {Zeros(14, 5)},
         {"código 1-3", "brancos 4-13", "zeros 14-20"}},
        {"o campo seguinte cobre o anterior",
         {Numero("agência", 6, 4), Texto("conta", 4, 10)},
         {"código 1-3", "conta 4-13", "nome 14-18", "zeros 19-20"}},
    };
    for (const TnCasoSobrepor& c : casos)
        EXPECT_EQ(Descrever(SobreporCampos(Base(), c.Diferencas)), c.Esperado) << c.Caso;
}

TEST(RegistrosCnab240, UmCampoQueCortaOutroSemCobriLoERecusadoNaDeclaracao)
{
    // The standard our-number is 38-57: a bank's of 10 positions leaves
    // 48-57 without a field.
    try {
        RegistroCnab240(QStringLiteral("Banco X 240"), TnRegistroCnab240::SegmentoP, {Texto("nosso número", 38, 10)});
        FAIL() << "aceitou o registro com posições sem campo";
    } catch (const EnLarguraFixa& e) {
        EXPECT_EQ(e.Leiaute(), QStringLiteral("Banco X 240"));
        EXPECT_EQ(e.Registro(), QStringLiteral("segmento P"));
        EXPECT_TRUE(e.Message().contains(QStringLiteral("48-57"))) << e.Message().toStdString();
    }
}

// A layout's records: each named record takes its lists in order (CEF's two
// forms share one list and add their own), a record not named is the
// standard one.
TEST(RegistrosCnab240, CadaRegistroDoLeiauteTomaSuasListasEmOrdem)
{
    const TnRegistrosCnab240 r(QStringLiteral("Banco X 240"),
                               {
                                   {TnRegistroCnab240::SegmentoR, {Brancos(90, 151)}},
                                   {TnRegistroCnab240::TrailerArquivo, {Brancos(30, 211)}},
                                   {TnRegistroCnab240::SegmentoR, {Brancos(18, 48)}},
                               });
    EXPECT_EQ(Descrever(r.Registro(TnRegistroCnab240::SegmentoR).Campos()).mid(7),
              (QStringList{"brancos 18-65", "código da multa 66-66", "data da multa 67-74", "multa 75-89",
                           "brancos 90-240"}));
    EXPECT_EQ(r.Registro(TnRegistroCnab240::SegmentoR).Leiaute(), QStringLiteral("Banco X 240"));
    EXPECT_EQ(r.Registro(TnRegistroCnab240::SegmentoR).Nome(), QStringLiteral("segmento R"));
    EXPECT_EQ(Descrever(r.Registro(TnRegistroCnab240::SegmentoP).Campos()),
              Descrever(CamposCnab240(TnRegistroCnab240::SegmentoP)));
}

// The standard records written as FEBRABAN's layout places them.
TEST(RegistrosCnab240, OsRegistrosPadraoNasPosicoesDaFebraban)
{
    TnValoresFixos arquivo;
    arquivo.Set("código do banco", 341).Set("quantidade de registros", 8);
    EXPECT_EQ(RegistroCnab240("X", TnRegistroCnab240::TrailerArquivo).Escrever(arquivo),
              QStringLiteral("34199999") + QString(9, u' ') + QStringLiteral("000001000008000000") + QString(205, u' '));

    TnValoresFixos lote;
    lote.Set("código do banco", 341)
        .Set("quantidade de registros", 5)
        .Set("quantidade de títulos", 1)
        .Set("valor total", Decimal::fromString(QStringLiteral("1234.56")));
    EXPECT_EQ(RegistroCnab240("X", TnRegistroCnab240::TrailerLote).Escrever(lote),
              QStringLiteral("34100015") + QString(9, u' ') + QStringLiteral("000005000001") +
                  QStringLiteral("00000000000123456") + QString(69, u'0') + QString(125, u' '));

    // Segment R: bank, lot 0001, type 3, sequence, letter, movement 01, the
    // fine at 66-89.
    TnValoresFixos r;
    r.Set("código do banco", 341)
        .Set("sequência", 3)
        .Set("código da multa", "2")
        .Set("data da multa", QDate(2024, 3, 10))
        .Set("multa", Decimal::fromString(QStringLiteral("2.00")));
    const QString segmentoR = RegistroCnab240("X", TnRegistroCnab240::SegmentoR).Escrever(r);
    EXPECT_EQ(segmentoR.left(17), QStringLiteral("3410001300003R 01"));
    EXPECT_EQ(segmentoR.mid(17, 48), QString(48, u'0'));
    EXPECT_EQ(segmentoR.mid(65, 24), QStringLiteral("210032024000000000000200"));
    EXPECT_EQ(segmentoR.size(), 240);
}

// The fiscal module's services the financial module relies on.
#include "nTestes.h"
#include "fiscal/nServicosFiscais.h"
#include "core/nExceptions.h"

namespace {

class ServicosFiscaisTeste : public TnTesteBanco {};

TEST_F(ServicosFiscaisTeste, EstabelecimentoConfiguradoNoFiscal)
{
    Inserir(QStringLiteral("CFGEMPRESAFIS"), {{"CODIGOEMPRESA", 5}, {"CODIGOESTAB", 2}});
    struct Caso { int empresa, estab; bool configurado; };
    // Company and establishment must match in the same row. The pair 2 and 5 is the stored one
    // reversed, so it would catch swapped arguments.
    const Caso casos[] = {{5, 2, true}, {5, 1, false}, {2, 5, false}, {0, 0, false}};
    for (const Caso& c : casos)
        EXPECT_EQ(nServicosFiscais::ChecarConfiguracaoEstabFis(c.empresa, c.estab), c.configurado)
            << c.empresa << "/" << c.estab;
}

// Only the last nine digits count, so a year and zeros in front drop out: 202400000000123 ends in
// 000000123, which is 123. Nine digits also keep the result within an int.
TEST(FormatarNumeroNFSE, NumeroDaNotaNosUltimosNoveDigitos)
{
    struct Caso { const char* texto; int numero; };
    const Caso casos[] = {
        {"202400000000123", 123},
        {"202400123456789", 123456789},
        {"77", 77},
        {" 000000042 ", 42},
        {"", 0},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(nServicosFiscais::FormatarNumeroNFSE(QString::fromLatin1(c.texto)), c.numero) << c.texto;
    // A letter is refused with an exception and not read as 0, which is the result for an empty
    // text.
    EXPECT_THROW(nServicosFiscais::FormatarNumeroNFSE(QStringLiteral("12A4")), EnException);
}

} // namespace

namespace {

TEST_F(ServicosFiscaisTeste, CstDoTipoNaData)
{
    Inserir(QStringLiteral("CSTIMPOSTO"), {{"TIPOIMPOSTO", 2}, {"CODIGOCST", "01"}, {"DESCRCST", "Tributada"}});
    Inserir(QStringLiteral("CSTIMPOSTO"), {{"TIPOIMPOSTO", 2}, {"CODIGOCST", "02"}, {"DESCRCST", "Antiga"},
                                           {"DATAFINAL", QDate(2023, 12, 31)}});
    Inserir(QStringLiteral("CSTIMPOSTO"), {{"TIPOIMPOSTO", 2}, {"CODIGOCST", "09"}, {"DESCRCST", "Nova"},
                                           {"DATAINICIAL", QDate(2024, 6, 1)}});
    // A row of another TIPOIMPOSTO, there to show that it stays out of the lists offered for type
    // 2.
    Inserir(QStringLiteral("CSTIMPOSTO"), {{"TIPOIMPOSTO", 1}, {"CODIGOCST", "50"}, {"DESCRCST", "Outro"}});
    // The answer is queued before the call that asks for it, as a position in the list counted
    // from 0; -1 further down stands for a cancelled choice.
    Dlg().Responder(0);
    // On March 1, 2024 code 02 has already ended and code 09 has not begun. Code 01 has no dates
    // and is valid at any time, so it is the only one offered.
    EXPECT_EQ(nServicosFiscais::SelecionarCstImposto(2, QString(), QDate(2024, 3, 1)), QStringLiteral("01"));
    Dlg().Responder(2);
    // A null date turns the validity filter off: all three codes are listed in code order and
    // position 2 is 09.
    EXPECT_EQ(nServicosFiscais::SelecionarCstImposto(2, QString(), QDate()), QStringLiteral("09"));
    Dlg().Responder(-1);
    EXPECT_EQ(nServicosFiscais::SelecionarCstImposto(2, QStringLiteral("0"), QDate()), QString());
    // An assertion that stops the test, since the next lines index into Listas.
    ASSERT_EQ(Dlg().Listas.size(), 3);
    EXPECT_EQ(Dlg().Listas[0], QStringList{"01 - Tributada"});
    EXPECT_EQ(Dlg().Listas[1], (QStringList{"01 - Tributada", "02 - Antiga", "09 - Nova"}));
    // Nothing of the kind: no question.
    EXPECT_EQ(nServicosFiscais::SelecionarCstImposto(8, QString(), QDate()), QString());
    EXPECT_EQ(Dlg().Listas.size(), 3);
}

TEST_F(ServicosFiscaisTeste, CamposISSDoEstabelecimentoEValoresPedidos)
{
    // The rows go in as 12, 3, 20 so that the order checked below has to come from the sort. It is
    // numeric, as text would put 3 last.
    Inserir(QStringLiteral("CAMPOISSESTAB"), {{"CODIGOEMPRESA", 5}, {"CODIGOESTAB", 2}, {"CODIGOCAMPO", 12}, {"DESCRCAMPO", "Obra"}});
    Inserir(QStringLiteral("CAMPOISSESTAB"), {{"CODIGOEMPRESA", 5}, {"CODIGOESTAB", 2}, {"CODIGOCAMPO", 3}, {"DESCRCAMPO", "Regime"}});
    Inserir(QStringLiteral("CAMPOISSESTAB"), {{"CODIGOEMPRESA", 5}, {"CODIGOESTAB", 2}, {"CODIGOCAMPO", 20}, {"DESCRCAMPO", "Alvará"}});
    Inserir(QStringLiteral("CAMPOISSESTAB"), {{"CODIGOEMPRESA", 5}, {"CODIGOESTAB", 1}, {"CODIGOCAMPO", 1}, {"DESCRCAMPO", "Outro"}});
    const auto campos = TBontuServicosISS::CriarCamposISS(5, 2);
    QStringList nomes;
    for (const auto& c : campos) nomes << QStringLiteral("%1 %2").arg(c.CodigoCampo).arg(c.Descricao);
    EXPECT_EQ(nomes, (QStringList{"3 Regime", "12 Obra", "20 Alvará"}));
    // Regime answered, Obra cancelled, Alvará left blank.
    Dlg().ResponderTexto(QStringLiteral(" N "));
    Dlg().ResponderTexto(QStringLiteral("123"), false);
    Dlg().ResponderTexto(QStringLiteral("  "));
    // The queued answers are taken in field order. A cancelled field is skipped without ending the
    // questions, so all three are asked, and the blank one yields no entry. Only Regime remains,
    // with " N " trimmed to "N".
    const auto valores = TBontuServicosISS::PedirValoresISS(campos, QStringLiteral("Campos ISS"));
    ASSERT_EQ(valores.size(), 1);
    EXPECT_EQ(valores[0].CodigoCampo, 3);
    EXPECT_EQ(valores[0].Valor, QStringLiteral("N"));
    EXPECT_EQ(Dlg().Perguntas.size(), 3);
}

TEST_F(ServicosFiscaisTeste, RegimeDaEmpresaNaDataDeOpcao)
{
    Inserir(QStringLiteral("OPCAOAPURACAOEMPRESA"), {{"CODIGOEMPRESA", 5}, {"DATAOPCAO", QDate(2020, 1, 1)}, {"TIPOAPURACAO", 2}});
    Inserir(QStringLiteral("OPCAOAPURACAOEMPRESA"),
            {{"CODIGOEMPRESA", 5}, {"DATAOPCAO", QDate(2024, 1, 1)}, {"TIPOAPURACAO", 1}, {"REGIMEAPURACAO", 3}});
    struct Caso { QDate data; bool real; int regime; bool presumido; };
    // The option in force is the latest one dated on or before the day asked, and an option counts
    // from its own date. June 2019 precedes both rows, so neither regime applies; June 2023 still
    // falls under the 2020 row, and 2025 under the one from 2024.
    const Caso casos[] = {{QDate(2019, 6, 1), false, 0, false}, {QDate(2023, 6, 1), false, 0, true},
                          {QDate(2024, 1, 1), true, 3, false}, {QDate(2025, 3, 1), true, 3, false}};
    for (const Caso& c : casos) {
        // New objects for each case, so no result carries over from the date before.
        ControleLucroReal real;
        real.SetCodigoEmpresa(5);
        real.SetDataInicial(c.data);
        real.SetDataFinal(c.data);
        // The lookup uses the company and dates set above, and the getters checked below read what
        // it found.
        real.ProcurarDataOpcao();
        ControleLucroPresumido presumido;
        presumido.SetCodigoEmpresa(5);
        presumido.SetDataInicial(c.data);
        presumido.SetDataFinal(c.data);
        presumido.ProcurarDataOpcao();
        EXPECT_EQ(real.ApuraLucroReal(), c.real) << c.data.toString().toStdString();
        // The regime stays 0 when the company is not under this form of taxation, even if an
        // option row was found.
        EXPECT_EQ(real.RegimeApuracao(), c.regime) << c.data.toString().toStdString();
        EXPECT_EQ(presumido.ApuraLucroPresumido(), c.presumido) << c.data.toString().toStdString();
    }
}

} // namespace

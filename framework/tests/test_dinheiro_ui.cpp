// Money texts and values: one user notation through every entry point, the
// rounding mode of the field converter, the declared precision, values that
// an engine would give back changed, and one display of a value on forms and
// grids.
#include "nTestes.h"
#include "core/Decimal.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nDicionario.h"
#include "registration/nDMPowerParam.h"
#include "ui/nDataSetModel.h"
#include "ui/nEditores.h"

#include <functional>
#include <memory>

namespace {

// Wraps a Decimal in a QVariant, so a case reaches the converter as a decimal. The rounding table
// below passes 2.675 as a decimal, as a double and as text, and the three must agree.
QVariant DV(const char* s) { return QVariant::fromValue(D(s)); }

const QString kCaption = QStringLiteral("Valor da Parcela");

// Fixture for the tests that need the real table. Each test gets TESTE_DINHEIRO in place, opens
// its own dataset over it and can check the stored result through Gravado, which does not go
// through that dataset.
class Dinheiro : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        auto& c = nDMConexao();
        c.Executar(QStringLiteral("create table if not exists TESTE_DINHEIRO (CODIGO INTEGER NOT NULL, "
                                  "VALOR NUMERIC(18,2), primary key (CODIGO))"));
        // "create table if not exists" keeps the rows of an earlier run. The tests insert fixed
        // CODIGO values from 1 up and compare row counts, so leftover rows would break the primary
        // key or the counts.
        if (EhPostgres()) c.Executar(QStringLiteral("delete from TESTE_DINHEIRO"));
    }

    // Dataset over TESTE_DINHEIRO with VALOR required, NUMERIC(18,2).
    static std::unique_ptr<TnClientDataSet> Dataset()
    {
        // The caller owns the dataset. The tests keep plain TnField pointers taken from it, so the
        // unique_ptr has to stay alive for as long as they are used.
        auto ds = std::make_unique<TnClientDataSet>();
        ds->Name = QStringLiteral("cdsDinheiro");
        ds->CommandText = QStringLiteral("select CODIGO, VALOR from TESTE_DINHEIRO order by CODIGO");
        TnField* f = ds->AddField(QStringLiteral("CODIGO"), TnFieldType::Integer);
        f->Required = true;
        f->InKey = true;
        // The order here is decimals, then total digits: 2, 18 matches NUMERIC(18,2) in the table.
        // Both limits are tested below, the first by rounding and the second by refusal.
        f = ds->AddField(QStringLiteral("VALOR"), TnFieldType::Decimal, 2, 18);
        f->Required = true;
        f->DisplayLabel = kCaption;
        ds->Open();
        return ds;
    }

    static Decimal Gravado(int codigo)
    {
        // The value is read with two decimals, as the column declares. A check on a finer value
        // needs its own query: 0.000000001 read this way would become 0.
        return Decimal::fromVariant(Valor(QStringLiteral("select VALOR from TESTE_DINHEIRO where CODIGO = ?"), {codigo}), 2);
    }
};

// The refusal names the field: its name for the form to focus, its caption in
// the message.
void EsperarRecusa(const std::function<void()>& f, const QString& nome, const QString& caption, const std::string& caso)
{
    // The callable must throw. Fields and parameters report through different exception types, so
    // both are accepted, each with its own name accessor. An exception of another type is not
    // caught here and fails the test that called.
    try {
        f();
        // ADD_FAILURE records the failure and carries on, so one accepted text does not hide the
        // remaining cases of a table.
        ADD_FAILURE() << caso << ": aceito";
    } catch (const EnField& e) {
        EXPECT_EQ(e.FieldName(), nome) << caso;
        EXPECT_TRUE(e.Message().contains(caption)) << caso << ": " << e.Message().toStdString();
    } catch (const EnParam& e) {
        EXPECT_EQ(e.ParamName(), nome) << caso;
        EXPECT_TRUE(e.Message().contains(caption)) << caso << ": " << e.Message().toStdString();
    }
}

} // namespace

TEST_F(Dinheiro, UmTextoUmaRespostaEmCadaEntrada)
{
    auto ds = Dataset();
    // The record exists only so that the field can take values. It is never posted, and Cancel
    // drops it at the end.
    ds->Append();
    ds->FieldByName(QStringLiteral("CODIGO"))->SetValue(1);
    TnField* valor = ds->FieldByName(QStringLiteral("VALOR"));

    TnParamItem param(QStringLiteral("VALOR"), TnTipoParam::Float);
    param.Caption = kCaption;
    param.Required = true;

    struct Entrada {
        const char* nome;
        QString caption; // named in the refusal
        std::function<Decimal(const QString&)> ler;
    };
    // Each entry turns a text into a Decimal by its own route, and every text below runs through
    // all of them. The first three write and read back in one call, so a refusal counts whichever
    // of the two steps raises it. The last has no field behind it, so the bare name stands in for
    // the caption.
    const Entrada entradas[] = {
        {"SetAsString do campo", kCaption, [&](const QString& t) { valor->SetAsString(t); return valor->AsDecimal(); }},
        {"SetValue de texto", kCaption, [&](const QString& t) { valor->SetValue(t); return valor->AsDecimal(); }},
        {"parâmetro de processo", kCaption, [&](const QString& t) { param.SetAsString(t); return param.GetAsDecimal(); }},
        {"editor", kCaption, [&](const QString& t) { return nTextoParaValor(valor, t).value<Decimal>(); }},
        {"fromVariant", QStringLiteral("VALOR"),
         [](const QString& t) { return Decimal::fromVariant(QVariant(t), Decimal::Scale, QStringLiteral("VALOR")); }},
    };
    struct Caso { const char* texto; const char* valor; }; // valor null: refused
    // Dots group thousands and the comma starts the decimals, so "1.234,56" is 1234.56, and outer
    // blanks are ignored. A dot after the comma, an empty group or a second comma is refused
    // rather than repaired. For the field and the parameter, the empty text is refused because
    // both are Required here.
    const Caso casos[] = {
        {"1.234,56", "1234.56"}, {"1,5", "1.5"},     {" -0,5 ", "-0.5"},  {"1.234.567,8", "1234567.8"},
        {"1,234.56", nullptr},   {"1..2", nullptr},  {"12,3,4", nullptr}, {"", nullptr},
        {"abc", nullptr},        {"1,2a", nullptr},
    };
    for (const Entrada& e : entradas) {
        for (const Caso& c : casos) {
            const QString texto = QString::fromUtf8(c.texto);
            const std::string rotulo = std::string(e.nome) + " '" + c.texto + "'";
            if (c.valor) {
                // Without this catch, the first text wrongly refused would end the test. Turned
                // into a labelled failure, it lets the other combinations run.
                try {
                    EXPECT_EQ(e.ler(texto), D(c.valor)) << rotulo;
                } catch (const EnException& x) {
                    ADD_FAILURE() << rotulo << ": " << x.Message().toStdString();
                }
            } else {
                EsperarRecusa([&] { e.ler(texto); }, QStringLiteral("VALOR"), e.caption, rotulo);
            }
        }
    }

    // On a screen a '.' always separates thousands: "1.234" typed is 1234 and
    // "1.5" is refused. Stored text reads "1.234" as 1.234.
    valor->SetAsString(QStringLiteral("1.234"));
    EXPECT_EQ(valor->AsDecimal(), D("1234"));
    EXPECT_EQ(nTextoParaValor(valor, QStringLiteral("1.234")).value<Decimal>(), D("1234"));
    param.SetAsString(QStringLiteral("1.234"));
    EXPECT_EQ(param.GetAsDecimal(), D("1234"));
    EsperarRecusa([&] { valor->SetAsString(QStringLiteral("1.5")); }, QStringLiteral("VALOR"), kCaption, "1.5");
    EXPECT_EQ(Decimal::fromStored(QStringLiteral("1.234"), {}).value(), D("1.234"));
    // The same function read "1.234,56" as 1234.56 above. With no comma in the text, the dot is
    // taken as the decimal point, unlike in the field, the editor and the parameter.
    EXPECT_EQ(Decimal::fromVariant(QVariant(QStringLiteral("1.234"))), D("1.234"));
    // Stored text has no comma notation, so "1,5" is refused. The second argument only supplies
    // the name and caption for the message.
    EsperarRecusa([] { Decimal::fromStored(QStringLiteral("1,5"), {QStringLiteral("VALOR"), kCaption}); },
                  QStringLiteral("VALOR"), kCaption, "fromStored 1,5");

    // Blank text is null where the field is not required.
    valor->Required = false;
    valor->SetAsString(QString());
    EXPECT_TRUE(valor->IsNull());
    param.Required = false;
    param.SetAsString(QStringLiteral(" "));
    // A blank parameter that is not required reads as the default Decimal instead of throwing, so
    // callers of GetAsDecimal cannot tell it from a value equal to that default.
    EXPECT_EQ(param.GetAsDecimal(), Decimal());
    ds->Cancel();
}

TEST_F(Dinheiro, ParametroMalDigitadoParaOProcessoAntesDeComecar)
{
    TnpqPowerParam params;
    TnParamItem& p = params.AddParam(QStringLiteral("pValor"), TnTipoParam::Float, QStringLiteral("Valor"));
    // SetAsString stands outside the refusal checks: it must accept the bad text, and the error
    // has to come from the numeric getters.
    p.SetAsString(QStringLiteral("1,234.56"));
    EsperarRecusa([&] { p.GetAsDecimal(); }, QStringLiteral("pValor"), QStringLiteral("Valor"), "GetAsDecimal");
    EsperarRecusa([&] { (void)p.GetAsFloat(); }, QStringLiteral("pValor"), QStringLiteral("Valor"), "GetAsFloat");
}

TEST_F(Dinheiro, ArredondamentoDoConversor)
{
    auto ds = Dataset();
    ds->Append();
    TnField* valor = ds->FieldByName(QStringLiteral("VALOR"));

    // Half away from zero by default, from every kind of value.
    struct Caso { QVariant entrada; const char* esperado; };
    // -2,665 tells the mode apart from half-to-even, which would give -2.66. The double 2.675 lies
    // slightly below its decimal form, so rounding its binary value would give 2.67.
    // 0,00499999999996 must be rounded once: going through ten decimals first would make it 0.005
    // and then 0.01.
    const Caso casos[] = {
        {DV("2.675"), "2.68"},  {DV("-2.675"), "-2.68"}, {DV("2.6749999999"), "2.67"},
        {QVariant(2.675), "2.68"}, {QVariant(-0.005), "-0.01"},
        {QVariant(QStringLiteral("2,675")), "2.68"}, {QVariant(QStringLiteral("-2,665")), "-2.67"},
        {QVariant(QStringLiteral("0,00499999999996")), "0"},
    };
    for (const Caso& c : casos) {
        valor->SetValue(c.entrada);
        // Value() is compared rather than AsDecimal(), so the rounding must already be in the
        // value the field holds.
        EXPECT_EQ(valor->Value().value<Decimal>(), D(c.esperado)) << c.entrada.toString().toStdString();
    }

    // Refusing extra decimals, for the field or for one call; trailing zeros
    // are no extra decimals.
    EsperarRecusa([&] { valor->Converter(DV("2.675"), TnArredondamento::RecusarCasasExtras); },
                  QStringLiteral("VALOR"), kCaption, "por chamada");
    // The mode passed in the call before does not stick to the field: without it, the same value
    // rounds again.
    EXPECT_EQ(valor->Converter(DV("2.675")).value<Decimal>(), D("2.68"));
    valor->Arredondamento = TnArredondamento::RecusarCasasExtras;
    // The last text differs from 1 only in its eleventh decimal. It must be refused too, so the
    // check has to see the text before any digits are cut.
    const QVariant recusados[] = {DV("2.675"), DV("0.001"), QVariant(2.675), QVariant(QStringLiteral("2,675")),
                                  QVariant(QStringLiteral("1,00000000001"))};
    for (const QVariant& v : recusados) {
        valor->SetAsDecimal(D("1"));
        EsperarRecusa([&] { valor->SetValue(v); }, QStringLiteral("VALOR"), kCaption, v.toString().toStdString());
        EXPECT_EQ(valor->AsDecimal(), D("1")) << v.toString().toStdString(); // the value stays as it was
    }
    valor->SetValue(QStringLiteral("2,670"));
    EXPECT_EQ(valor->AsDecimal(), D("2.67"));
    valor->SetValue(2.5);
    EXPECT_EQ(valor->AsDecimal(), D("2.5"));
    // A mode given in the call also wins over the stricter mode set on the field.
    EXPECT_EQ(valor->Converter(DV("2.675"), TnArredondamento::MetadeLongeDoZero).value<Decimal>(), D("2.68"));

    // Integer fields round or refuse the same way.
    TnField* codigo = ds->FieldByName(QStringLiteral("CODIGO"));
    // An integer field has no decimals, so any fraction is extra. 2.5 goes to 3 and -2,5 to -3,
    // away from zero on both sides.
    codigo->SetValue(DV("2.5"));
    EXPECT_EQ(codigo->AsInteger(), 3);
    codigo->SetValue(QStringLiteral("-2,5"));
    EXPECT_EQ(codigo->AsInteger(), -3);
    codigo->Arredondamento = TnArredondamento::RecusarCasasExtras;
    EXPECT_THROW(codigo->SetValue(DV("2.5")), EnField);
    ds->Cancel();
}

TEST_F(Dinheiro, PrecisaoDeclaradaRecusadaAntesDeGravar)
{
    auto ds = Dataset();
    ds->Append();
    ds->FieldByName(QStringLiteral("CODIGO"))->SetValue(1);
    TnField* valor = ds->FieldByName(QStringLiteral("VALOR"));
    // 17 integer digits and 2 decimals: 19 digits in NUMERIC(18,2).
    for (const auto& v : {DV("12345678901234567.89"), DV("-10000000000000000"), QVariant(QStringLiteral("12.345.678.901.234.567,8"))})
        EsperarRecusa([&] { valor->SetValue(v); }, QStringLiteral("VALOR"), kCaption, v.toString().toStdString());
    // The field was never set before the refusals, so it must still be null: a refused value
    // leaves nothing behind.
    EXPECT_TRUE(valor->IsNull());
    // A value whose extra decimals round away fits.
    valor->SetAsDecimal(D("9999999999.994"));
    EXPECT_EQ(valor->AsDecimal(), D("9999999999.99"));
    // Post only completes the record in the dataset; ApplyUpdates writes it to the table, where
    // Gravado and Contar look for it.
    ds->Post();
    EXPECT_EQ(ds->ApplyUpdates(0), 0);
    EXPECT_EQ(Gravado(1), D("9999999999.99"));
    EXPECT_EQ(Contar(QStringLiteral("TESTE_DINHEIRO")), 1);
}

TEST_F(Dinheiro, ValorVoltaExatoOuERecusado)
{
    auto ds = Dataset();
    TnField* codigo = ds->FieldByName(QStringLiteral("CODIGO"));
    TnField* valor = ds->FieldByName(QStringLiteral("VALOR"));

    // 15 significant digits come back exactly from either engine.
    ds->Append();
    codigo->SetValue(1);
    // Thirteen integer digits and two decimals make 15, the most that a double is sure to give
    // back unchanged.
    valor->SetAsDecimal(D("9999999999999.99"));
    ds->Post();
    ds->Append();
    codigo->SetValue(2);
    valor->SetAsString(QStringLiteral("-1.234.567.890.123,45"));
    ds->Post();
    ASSERT_EQ(ds->ApplyUpdates(0), 0);

    // 16 significant digits: PostgreSQL keeps them; SQLite would give back
    // 99999999999999.98, so the value is refused before anything runs.
    ds->Append();
    codigo->SetValue(3);
    if (EhPostgres()) {
        valor->SetAsDecimal(D("99999999999999.99"));
        ds->Post();
        ASSERT_EQ(ds->ApplyUpdates(0), 0);
    } else {
        // Both refusals happen on the record just appended, which stays open and then takes the
        // whole value below.
        EsperarRecusa([&] { valor->SetAsDecimal(D("99999999999999.99")); }, QStringLiteral("VALOR"), kCaption, "SetAsDecimal");
        EsperarRecusa([&] { valor->SetAsString(QStringLiteral("99.999.999.999.999,99")); }, QStringLiteral("VALOR"), kCaption,
                      "SetAsString");
        // Whole values are kept as integers: still exact.
        valor->SetAsDecimal(D("9999999999999999"));
        ds->Post();
        ASSERT_EQ(ds->ApplyUpdates(0), 0);
    }

    // A second dataset reads the rows from the database, so the comparison does not rest on values
    // still held by the first. Ordering by CODIGO makes record i + 1 the row with that CODIGO.
    auto lido = Dataset();
    ASSERT_EQ(lido->RecordCount(), 3);
    const char* esperados[] = {"9999999999999.99", "-1234567890123.45",
                               EhPostgres() ? "99999999999999.99" : "9999999999999999"};
    for (int i = 0; i < 3; ++i) {
        lido->SetRecNo(i + 1);
        EXPECT_EQ(lido->FieldByName(QStringLiteral("VALOR"))->AsDecimal(), D(esperados[i])) << esperados[i];
        EXPECT_EQ(Gravado(i + 1), D(esperados[i])) << esperados[i];
    }

    // A statement written by hand cannot store a changed value either.
    const QString insert = QStringLiteral("insert into TESTE_DINHEIRO (CODIGO, VALOR) values (?, ?)");
    if (EhPostgres()) {
        nDMConexao().Executar(insert, {4, DV("12345678901234.56")});
        EXPECT_EQ(Gravado(4), D("12345678901234.56"));
    } else {
        // No field is involved here, so the refusal comes as a database error. The count then
        // shows that no row was written, which also leaves CODIGO 4 free for the next insert.
        EXPECT_THROW(nDMConexao().Executar(insert, {4, DV("12345678901234.56")}), EnDatabaseError);
        EXPECT_EQ(Contar(QStringLiteral("TESTE_DINHEIRO"), QStringLiteral("CODIGO = 4")), 0);
        // Leading zeros are not significant, so this value has one digit and passes. SQLite does
        // not enforce the two decimals of NUMERIC(18,2), so all nine come back.
        nDMConexao().Executar(insert, {4, DV("0.000000001")});
        EXPECT_EQ(Decimal::fromVariant(Valor(QStringLiteral("select VALOR from TESTE_DINHEIRO where CODIGO = 4"))),
                  D("0.000000001"));
    }
}

TEST(GuardaExato, RegraDoSQLite)
{
    struct Caso { const char* valor; bool exato; };
    // Values of up to 15 significant digits pass, leading and trailing zeros not counted: 1
    // followed by 21 zeros has one. Whole numbers get more room: 18 nines pass, while the 19-digit
    // case is refused. 12345678901234.5 has 15 digits and passes; one more decimal makes 16 and
    // fails.
    const Caso casos[] = {
        {"9999999999999.99", true},  {"99999999999999.99", false}, {"-99999999999999.99", false},
        {"0.1", true},               {"123456789012345", true},    {"999999999999999999", true},
        {"1234567890123456789", false}, {"12345678901234.5", true},  {"12345678901234.56", false},
        {"0.0000000001", true},      {"1000000000000000000000", true}, {"0", true},
        {"123456789012345.6", false}, {"-0.9999999999", true},     {"1.2345678901", true},
    };
    for (const Caso& c : casos) EXPECT_EQ(TnDMConexao::GuardaExatoSQLite(D(c.valor)), c.exato) << c.valor;
}

TEST(Exibicao, UmaParaCampoEGrade)
{
    TnEntradaDicionario situacao;
    situacao.Nome = QStringLiteral("TESTE_DIC_SITUACAO");
    // Each entry is the shown text, then the stored value: a field holding 2 shows "Paga".
    situacao.NomesValores = {QStringLiteral("Aberta=1"), QStringLiteral("Paga=2")};
    RegistrarDicionario(situacao);
    TnEntradaDicionario taxa;
    taxa.Nome = QStringLiteral("TESTE_DIC_TAXA");
    // The mask is written with ',' for thousands and '.' for decimals, but the output uses the
    // user's notation: 1234.5 shows as "1.234,5".
    taxa.Mascara = QStringLiteral("#,##0.0");
    RegistrarDicionario(taxa);

    TnClientDataSet ds;
    TnField* fSituacao = ds.AddField(QStringLiteral("SITUACAO"), TnFieldType::Smallint);
    // The name is in lower case here and in upper case where it was registered, so the lookup must
    // ignore case.
    fSituacao->Definicao.Dicionario = QStringLiteral("teste_dic_situacao");
    // TAXA holds four decimals while its mask shows one. The last checks depend on that
    // difference.
    TnField* fTaxa = ds.AddField(QStringLiteral("TAXA"), TnFieldType::Decimal, 4, 18);
    fTaxa->Definicao.Dicionario = QStringLiteral("TESTE_DIC_TAXA");
    TnField* fValor = ds.AddField(QStringLiteral("VALOR"), TnFieldType::Decimal, 2, 18);
    TnField* fPago = ds.AddField(QStringLiteral("PAGO"), TnFieldType::Boolean);
    TnField* fData = ds.AddField(QStringLiteral("DATA"), TnFieldType::Date);
    fData->DisplayFormat = QStringLiteral("dd/mm/yy");
    // The dataset is opened from its declared fields alone, with no query, so this test needs no
    // database fixture.
    ds.CreateDataSet();
    ds.Append();
    fSituacao->SetValue(2);
    fTaxa->SetAsDecimal(D("1234.5"));
    fValor->SetAsDecimal(D("-1234567.8"));
    fPago->SetValue(true);
    fData->SetValue(QDate(2024, 3, 5));
    ds.Post();

    // The model is built once and must also show the edit made further down.
    TnDataSetModel grade(&ds, false);
    // VALOR has no mask, so its two declared decimals set the display: -1234567.8 gets a final
    // zero.
    const struct { TnField* campo; const char* texto; } esperados[] = {
        {fSituacao, "Paga"}, {fTaxa, "1.234,5"}, {fValor, "-1.234.567,80"}, {fPago, "Sim"}, {fData, "05/03/24"},
    };
    for (const auto& e : esperados) {
        const QString texto = QString::fromUtf8(e.texto);
        EXPECT_EQ(e.campo->DisplayText(), texto) << e.texto;
        EXPECT_EQ(grade.Texto(0, grade.ColunaDoCampo(e.campo->FieldName())), texto) << e.texto;
        EXPECT_EQ(nTextoExibicao(e.campo, e.campo->Value()), texto) << e.texto;
    }
    // An editor's text reads back as the same value, even where the display
    // format shows fewer decimals than the value has.
    EXPECT_EQ(nTextoParaValor(fValor, nTextoExibicao(fValor, fValor->Value())).value<Decimal>(), D("-1234567.8"));
    ds.Edit();
    fTaxa->SetAsDecimal(D("1234.5678"));
    ds.Post();
    EXPECT_EQ(fTaxa->DisplayText(), QStringLiteral("1.234,6"));
    EXPECT_EQ(grade.Texto(0, grade.ColunaDoCampo(QStringLiteral("TAXA"))), QStringLiteral("1.234,6"));
    // Form and grid round to "1.234,6", but the editor text keeps all four decimals. If it used
    // the mask, reading it back would turn 1234.5678 into 1234.6.
    EXPECT_EQ(nTextoExibicao(fTaxa, fTaxa->Value()), QStringLiteral("1.234,5678"));
    EXPECT_EQ(nTextoParaValor(fTaxa, nTextoExibicao(fTaxa, fTaxa->Value())).value<Decimal>(), D("1234.5678"));
}

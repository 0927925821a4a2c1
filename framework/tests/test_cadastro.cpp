// The registration base on a small registration of the test's own.
#include "nTestes.h"
#include "registration/nDMClientDataSet.h"
#include "data/nConexao.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include <QDateTime>

namespace {
QStringList g_chamadas;

class TTesteDMCadastro : public TnDMClientDataSet {
public:
    void ConfigurarCampo(TnField* sender) override
    {
        TnDMClientDataSet::ConfigurarCampo(sender);
        g_chamadas << QStringLiteral("ConfigurarCampo:%1").arg(sender ? sender->FieldName() : QStringLiteral("*"));
        // A closed document cannot have its description changed, and needs a value.
        const bool fechado = Campo(QStringLiteral("SITDOC"))->AsInteger() == 2;
        EdEnabledField(QStringLiteral("DESCRDOC"), !fechado);
        EdRequiredField(QStringLiteral("DESCRDOC"), fechado);
    }
    void ConfigurarAutoValor(TnField* sender) override
    {
        g_chamadas << QStringLiteral("ConfigurarAutoValor");
        TnDMClientDataSet::ConfigurarAutoValor(sender);
    }
    void ValidarDado() override
    {
        TnDMClientDataSet::ValidarDado();
        g_chamadas << QStringLiteral("ValidarDado");
        if (!GetImportacao() && Campo(QStringLiteral("VALORDOC"))->AsDecimal() < Decimal())
            throw EnField(QStringLiteral("VALORDOC"), QStringLiteral("Valor não pode ser negativo"));
    }
};
class TTesteDCCadastro : public TnDMClientDataSet {};
N_REGISTRAR_CLASSE(TTesteDMCadastro);
N_REGISTRAR_CLASSE(TTesteDCCadastro);

class Cadastro : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nDMConexao().Executar(QStringLiteral(
            "create table TESTEDOC (CODIGOESCRIT SMALLINT NOT NULL, NUMERODOC INTEGER NOT NULL, "
            "DESCRDOC VARCHAR(40), VALORDOC NUMERIC(18,2) NOT NULL, SITDOC SMALLINT, CODIGOUSUARIO SMALLINT, "
            "DATAHORALCTO TIMESTAMP, ORIGEMDADO SMALLINT, primary key (CODIGOESCRIT, NUMERODOC))"));
        g_chamadas.clear();
        SetRelogio([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 30, 0)); });
        nDMConexao().SetUsuario(7, QStringLiteral("MARIA"));
    }
    void TearDown() override
    {
        SetRelogio(nullptr);
        TnTesteBanco::TearDown();
        if (EhPostgres()) nDMConexao().Executar(QStringLiteral("drop table TESTEDOC"));
    }
    TTesteDMCadastro* dm()
    {
        auto* d = CriarDMComo<TTesteDMCadastro>(QStringLiteral("TTesteDMCadastro"));
        d->Abrir();
        return d;
    }
    static void inserirDoc(TTesteDMCadastro* d, int escrit, const QString& descr, const QString& valor, int numero = 0)
    {
        auto* ds = d->nClientDataSet;
        ds->Append();
        ds->FieldByName(QStringLiteral("CODIGOESCRIT"))->SetValue(escrit);
        if (numero) ds->FieldByName(QStringLiteral("NUMERODOC"))->SetValue(numero); // imports bring their keys
        ds->FieldByName(QStringLiteral("DESCRDOC"))->SetAsString(descr);
        ds->FieldByName(QStringLiteral("VALORDOC"))->SetAsDecimal(Decimal::fromString(valor));
        d->Gravar();
    }
};
}

TEST_F(Cadastro, ResourceBuildsTypedFieldsAndKey)
{
    auto* d = dm();
    auto* ds = d->nClientDataSet;
    ASSERT_EQ(ds->FieldCount(), 8);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("valordoc"))->DataType(), TnFieldType::Decimal);
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("CODIGOESCRIT"))->InKey);
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("NUMERODOC"))->InKey);
    EXPECT_FALSE(ds->FieldByName(QStringLiteral("DESCRDOC"))->InKey);
    EXPECT_EQ(d->ChavePrimaria(), QStringLiteral("CODIGOESCRIT;NUMERODOC"));
    EXPECT_EQ(d->PegarVerificaSelecao(), QStringLiteral("DataDoc_MAIORIGUAL;DataDoc_MENORIGUAL"));
    EXPECT_EQ(d->PegarTipoObjeto(), 1);
    EXPECT_EQ(d->Name(), QStringLiteral("TesteDMCadastro"));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("SITDOC"))->Definicao.Captions(), (QStringList{"Aberto", "Fechado"}));
}

TEST_F(Cadastro, InsertStampsUserTimeAndOrigin)
{
    auto* d = dm();
    inserirDoc(d, 1, QStringLiteral("aluguel"), QStringLiteral("10.50"));
    // Hooks ran before the save, auto values first.
    EXPECT_EQ(g_chamadas.indexOf(QStringLiteral("ConfigurarAutoValor")) < g_chamadas.indexOf(QStringLiteral("ValidarDado")), true);
    const QVariantList row = {Valor("select CODIGOUSUARIO from TESTEDOC"), Valor("select ORIGEMDADO from TESTEDOC"),
                              Valor("select DESCRDOC from TESTEDOC"), Valor("select NUMERODOC from TESTEDOC")};
    EXPECT_EQ(row[0].toInt(), 7);
    EXPECT_EQ(row[1].toInt(), 2);
    EXPECT_EQ(row[2].toString(), QStringLiteral("ALUGUEL")); // upper case
    EXPECT_EQ(row[3].toInt(), 1);                              // first proposed number
    EXPECT_EQ(QDateTime::fromString(Valor("select DATAHORALCTO from TESTEDOC").toString().left(19), Qt::ISODate),
              QDateTime(QDate(2024, 3, 5), QTime(10, 30, 0)));
    // The next record of the same office gets the next number; another office starts at 1.
    inserirDoc(d, 1, QStringLiteral("b"), QStringLiteral("1"));
    inserirDoc(d, 2, QStringLiteral("c"), QStringLiteral("1"));
    EXPECT_EQ(Contar("TESTEDOC", "CODIGOESCRIT = 1 and NUMERODOC = 2"), 1);
    EXPECT_EQ(Contar("TESTEDOC", "CODIGOESCRIT = 2 and NUMERODOC = 1"), 1);
    EXPECT_EQ(d->FormatarNomeDataCadastro(QStringLiteral("CODIGOUSUARIO"), QStringLiteral("DATAHORALCTO")),
              QStringLiteral("Gravado por MARIA em 05/03/2024 10:30:00"));
}

TEST_F(Cadastro, OriginByMode)
{
    struct Caso { bool importacao; bool crm; int origem; };
    const Caso casos[] = {{false, false, 2}, {true, false, 3}, {false, true, 6}};
    int escrit = 1;
    for (const Caso& c : casos) {
        auto* d = dm();
        d->SetImportacao(c.importacao);
        d->SetModoCRM(c.crm);
        inserirDoc(d, escrit, QStringLiteral("x"), QStringLiteral("1"), 1);
        EXPECT_EQ(Valor("select ORIGEMDADO from TESTEDOC where CODIGOESCRIT = ?", {escrit}).toInt(), c.origem)
            << "importacao=" << c.importacao << " crm=" << c.crm;
        ++escrit;
    }
}

TEST_F(Cadastro, EditRestampsAndKeyCannotChange)
{
    Inserir("TESTEDOC", {{"CODIGOESCRIT", 1}, {"NUMERODOC", 5}, {"DESCRDOC", "A"}, {"VALORDOC", 1},
                         {"CODIGOUSUARIO", 3}, {"ORIGEMDADO", 3}});
    auto* d = dm();
    auto* ds = d->nClientDataSet;
    ds->Edit();
    ds->FieldByName(QStringLiteral("DESCRDOC"))->SetAsString(QStringLiteral("B"));
    d->Gravar();
    EXPECT_EQ(Valor("select CODIGOUSUARIO from TESTEDOC").toInt(), 7);
    EXPECT_EQ(Valor("select ORIGEMDADO from TESTEDOC").toInt(), 2);

    ds->Edit();
    ds->FieldByName(QStringLiteral("NUMERODOC"))->SetValue(6);
    EXPECT_THROW(ds->Post(), EnField);
    ds->Cancel();
    EXPECT_EQ(Valor("select NUMERODOC from TESTEDOC").toInt(), 5);
}

TEST_F(Cadastro, ValidationStopsTheSaveAndLeavesTheRow)
{
    auto* d = dm();
    auto* ds = d->nClientDataSet;
    ds->Append();
    ds->FieldByName(QStringLiteral("CODIGOESCRIT"))->SetValue(1);
    ds->FieldByName(QStringLiteral("VALORDOC"))->SetAsDecimal(Decimal::fromString("-1"));
    try {
        ds->Post();
        FAIL() << "expected EnField";
    } catch (const EnField& e) {
        EXPECT_EQ(e.FieldName(), QStringLiteral("VALORDOC"));
        EXPECT_EQ(e.Message(), QStringLiteral("Valor não pode ser negativo"));
    }
    EXPECT_EQ(ds->State(), TnDataSetState::Insert);
    EXPECT_EQ(Contar("TESTEDOC"), 0);
}

TEST_F(Cadastro, FieldStatesFollowTheHook)
{
    auto* d = dm();
    auto* ds = d->nClientDataSet;
    ds->Append();
    TnField* descr = ds->FieldByName(QStringLiteral("DESCRDOC"));
    ds->FieldByName(QStringLiteral("SITDOC"))->SetValue(2); // the change runs ConfigurarCampo for the field
    EXPECT_TRUE(g_chamadas.contains(QStringLiteral("ConfigurarCampo:SITDOC")));
    EXPECT_FALSE(descr->Enabled());
    EXPECT_TRUE(descr->Required);
    ds->FieldByName(QStringLiteral("SITDOC"))->SetValue(1);
    d->ChecarConfigurarCampo(QStringLiteral("SITDOC"));
    EXPECT_TRUE(descr->Enabled());
    EXPECT_FALSE(descr->Required);
}

TEST_F(Cadastro, MenuActionsMeetHostModules)
{
    auto* dmx = CriarDMComo<TnDMClientDataSet>(QStringLiteral("TesteDMCadastro"));
    auto* dc = CriarDMComo<TnDMClientDataSet>(QStringLiteral("tTESTEdcCADASTRO"));
    ASSERT_TRUE(dmx && dc);
    EXPECT_EQ(dc->PegarTipoObjeto(), 2);
    int executadas = 0;
    TnHandlerAction h = [&](TnAction*) { ++executadas; };

    TnActionList semFinanceiro;
    dmx->GerarPrincAction(semFinanceiro, h, {0, 51});
    dc->GerarPrincAction(semFinanceiro, h, {0, 51});
    EXPECT_EQ(semFinanceiro.Count(), 0);

    TnActionList l;
    dmx->GerarPrincAction(l, h, {7, 51});
    dc->GerarPrincAction(l, h, {7, 51});
    ASSERT_EQ(l.Count(), 2);
    TnAction* a = l.FindAction(QStringLiteral("ACTTTESTEDMCADASTRO"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Name, QStringLiteral("actTTesteDMCadastro"));
    EXPECT_EQ(a->Category, QStringLiteral("02 Movimentos\\02 Faturamento"));
    EXPECT_EQ(a->Caption, QStringLiteral("Documento"));
    EXPECT_EQ(a->Index, 14);
    EXPECT_TRUE(a->CriarMenu);
    EXPECT_FALSE(a->ControlaDireito());
    EXPECT_EQ(a->VerificaSelecao, QStringLiteral("DataDoc_MAIORIGUAL;DataDoc_MENORIGUAL"));
    TnAction* v = l.FindAction(QStringLiteral("actTTesteDCCadastro"));
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->CriarMenu); // a view's action builds no menu item
    a->Execute();
    EXPECT_EQ(executadas, 1);

    // The second entry belongs to another host module, with its image and shortcut.
    TnActionList imob;
    dmx->GerarPrincAction(imob, h, {76});
    ASSERT_EQ(imob.Count(), 1);
    EXPECT_EQ(imob.Actions()[0]->ImageIndex, 12);
    EXPECT_EQ(imob.Actions()[0]->ShortCut, QStringLiteral("Ctrl+D"));
    EXPECT_TRUE(imob.Actions()[0]->ControlaDireito()); // framework default kept
}

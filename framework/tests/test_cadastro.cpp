// The registration base on a small registration of the test's own.
#include "nTestes.h"
#include "registration/nDMClientDataSet.h"
#include "data/nConexao.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include <QDateTime>
#include <QSqlQuery>

namespace {
// Hook calls of TTesteDMCadastro in the order they ran; SetUp empties it, so a test sees just its
// own.
QStringList g_chamadas;

// Registration of TESTEDOC whose hooks log themselves and add two rules: SITDOC drives the state
// of DESCRDOC, and a negative VALORDOC is refused.
class TTesteDMCadastro : public TnDMClientDataSet {
public:
    void ConfigurarCampo(TnField* sender) override
    {
        TnDMClientDataSet::ConfigurarCampo(sender);
        g_chamadas << QStringLiteral("ConfigurarCampo:%1").arg(sender ? sender->FieldName() : QStringLiteral("*"));
        // A closed document cannot have its description changed, and needs a value.
        const bool fechado = Campo(QStringLiteral("SITDOC"))->AsInteger() == 2;
        // Both states are set on each call, so SITDOC going from 2 back to 1 enables DESCRDOC
        // again and drops the requirement.
        EdEnabledField(QStringLiteral("DESCRDOC"), !fechado);
        EdRequiredField(QStringLiteral("DESCRDOC"), fechado);
    }
    void ConfigurarAutoValor(TnField* sender) override
    {
        // Logged before the base does its work, so the entry marks the start of the auto values,
        // and InsertStampsUserTimeAndOrigin can compare its place with that of ValidarDado.
        g_chamadas << QStringLiteral("ConfigurarAutoValor");
        TnDMClientDataSet::ConfigurarAutoValor(sender);
    }
    void ValidarDado() override
    {
        TnDMClientDataSet::ValidarDado();
        // Logged before the check below, so a refused save leaves its entry as well.
        g_chamadas << QStringLiteral("ValidarDado");
        // Decimal() is zero: -1 is refused and 0 passes. In import mode the check is skipped.
        if (!GetImportacao() && Campo(QStringLiteral("VALORDOC"))->AsDecimal() < Decimal())
            throw EnField(QStringLiteral("VALORDOC"), QStringLiteral("Valor não pode ser negativo"));
    }
};
class TTesteDCCadastro : public TnDMClientDataSet {};
// The items of a document; a quantity above 100 is refused when saved.
class TTesteDMCadastroItem : public TnDMClientDataSet {
public:
    // Runs in the provider for one delta record at a time, so a refusal can come when earlier rows
    // of the same save are already written. A quantity of 100 passes and 101 throws; deletions are
    // let through whatever their quantity.
    void nDataSetProviderBeforeUpdateRecord(TnDataSetProvider& p, TnDeltaRecord& d, TnUpdateKind k, bool& a) override
    {
        TnDMClientDataSet::nDataSetProviderBeforeUpdateRecord(p, d, k, a);
        if (k != TnUpdateKind::Delete && d.AsDecimal(QStringLiteral("QTDITEM")) > Decimal(100))
            throw EnField(QStringLiteral("QTDITEM"), QStringLiteral("Quantidade acima do limite"));
    }
};
// Registration makes the classes available by name, which is how CriarDMComo and CriarDMNovo are
// given them in the tests.
N_REGISTRAR_CLASSE(TTesteDMCadastro);
N_REGISTRAR_CLASSE(TTesteDCCadastro);
N_REGISTRAR_CLASSE(TTesteDMCadastroItem);

class Cadastro : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // The tables are created after the base SetUp, which provides the database. NUMERODOC is
        // numbered within CODIGOESCRIT, hence the key of two columns.
        nDMConexao().Executar(QStringLiteral(
            "create table TESTEDOC (CODIGOESCRIT SMALLINT NOT NULL, NUMERODOC INTEGER NOT NULL, "
            "DESCRDOC VARCHAR(40), VALORDOC NUMERIC(18,2) NOT NULL, SITDOC SMALLINT, CODIGOUSUARIO SMALLINT, "
            "DATAHORALCTO TIMESTAMP, ORIGEMDADO SMALLINT, primary key (CODIGOESCRIT, NUMERODOC))"));
        // The CHECK gives the tests a failure raised by the database itself: a quantity of -1
        // passes the rule of TTesteDMCadastroItem, which looks only above 100, and is refused
        // here.
        nDMConexao().Executar(QStringLiteral(
            "create table TESTEDOCITEM (CODIGOESCRIT SMALLINT NOT NULL, NUMERODOC INTEGER NOT NULL, "
            "SEQITEM INTEGER NOT NULL, QTDITEM NUMERIC(18,2) NOT NULL CHECK (QTDITEM > 0), "
            "primary key (CODIGOESCRIT, NUMERODOC, SEQITEM))"));
        g_chamadas.clear();
        // Fixed clock and user: InsertStampsUserTimeAndOrigin expects exactly 10:30:00 on 5 March
        // 2024, user 7 and the name MARIA.
        SetRelogio([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 30, 0)); });
        nDMConexao().SetUsuario(7, QStringLiteral("MARIA"));
    }
    void TearDown() override
    {
        SetRelogio(nullptr);
        TnTesteBanco::TearDown();
        // On a server the tables would survive the test and make the next create fail.
        if (EhPostgres()) {
            nDMConexao().Executar(QStringLiteral("drop table TESTEDOC"));
            nDMConexao().Executar(QStringLiteral("drop table TESTEDOCITEM"));
        }
    }
    // Opens the registration on the rows present at that moment, so a test that needs a stored row
    // inserts it before calling this.
    TTesteDMCadastro* dm()
    {
        auto* d = CriarDMComo<TTesteDMCadastro>(QStringLiteral("TTesteDMCadastro"));
        d->Abrir();
        return d;
    }
    // Appends and saves one document. With numero 0 the number is left unset, for the registration
    // to propose; there is no Post here, as Gravar takes the row still in the editor.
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

// Checks what the registration's definition yields once opened: eight fields, one for each column
// of TESTEDOC, with types, key flags and captions.
TEST_F(Cadastro, ResourceBuildsTypedFieldsAndKey)
{
    auto* d = dm();
    auto* ds = d->nClientDataSet;
    ASSERT_EQ(ds->FieldCount(), 8);
    // The lower-case name is deliberate input: fields are expected to be found whatever the case.
    EXPECT_EQ(ds->FieldByName(QStringLiteral("valordoc"))->DataType(), TnFieldType::Decimal);
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("CODIGOESCRIT"))->InKey);
    EXPECT_TRUE(ds->FieldByName(QStringLiteral("NUMERODOC"))->InKey);
    EXPECT_FALSE(ds->FieldByName(QStringLiteral("DESCRDOC"))->InKey);
    // The key columns come separated by semicolons in the order of the table's primary key, the
    // same form that Locate and SetMasterSource take below.
    EXPECT_EQ(d->ChavePrimaria(), QStringLiteral("CODIGOESCRIT;NUMERODOC"));
    EXPECT_EQ(d->PegarVerificaSelecao(), QStringLiteral("DataDoc_MAIORIGUAL;DataDoc_MENORIGUAL"));
    EXPECT_EQ(d->PegarTipoObjeto(), 1);
    EXPECT_EQ(d->Name(), QStringLiteral("TesteDMCadastro"));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("SITDOC"))->Definicao.Captions(), (QStringList{"Aberto", "Fechado"}));
}

// Follows one new document through the save: the auto values, the upper-casing, and the stamps of
// user, time and origin, each read back from the table and not from the dataset.
TEST_F(Cadastro, InsertStampsUserTimeAndOrigin)
{
    auto* d = dm();
    inserirDoc(d, 1, QStringLiteral("aluguel"), QStringLiteral("10.50"));
    // Hooks ran before the save, auto values first.
    EXPECT_EQ(g_chamadas.indexOf(QStringLiteral("ConfigurarAutoValor")) < g_chamadas.indexOf(QStringLiteral("ValidarDado")), true);
    const QVariantList row = {Valor("select CODIGOUSUARIO from TESTEDOC"), Valor("select ORIGEMDADO from TESTEDOC"),
                              Valor("select DESCRDOC from TESTEDOC"), Valor("select NUMERODOC from TESTEDOC")};
    // 7 is the user set in SetUp, and 2 is the origin of a save in neither import nor CRM mode, as
    // OriginByMode lists.
    EXPECT_EQ(row[0].toInt(), 7);
    EXPECT_EQ(row[1].toInt(), 2);
    EXPECT_EQ(row[2].toString(), QStringLiteral("ALUGUEL")); // upper case
    EXPECT_EQ(row[3].toInt(), 1);                              // first proposed number
    // The first 19 characters are the date and time without a fraction, so text from either engine
    // compares equal to the fixed clock.
    EXPECT_EQ(QDateTime::fromString(Valor("select DATAHORALCTO from TESTEDOC").toString().left(19), Qt::ISODate),
              QDateTime(QDate(2024, 3, 5), QTime(10, 30, 0)));
    // The next record of the same office gets the next number; another office starts at 1.
    inserirDoc(d, 1, QStringLiteral("b"), QStringLiteral("1"));
    inserirDoc(d, 2, QStringLiteral("c"), QStringLiteral("1"));
    EXPECT_EQ(Contar("TESTEDOC", "CODIGOESCRIT = 1 and NUMERODOC = 2"), 1);
    EXPECT_EQ(Contar("TESTEDOC", "CODIGOESCRIT = 2 and NUMERODOC = 1"), 1);
    // The name shown is MARIA because user 7 is the current one, and the time is that of the fixed
    // clock.
    EXPECT_EQ(d->FormatarNomeDataCadastro(QStringLiteral("CODIGOUSUARIO"), QStringLiteral("DATAHORALCTO")),
              QStringLiteral("Gravado por MARIA em 05/03/2024 10:30:00"));
}

TEST_F(Cadastro, OriginByMode)
{
    struct Caso { bool importacao; bool crm; int origem; };
    // Normal saves give origin 2, imports 3 and CRM mode 6; the two modes are not combined here.
    const Caso casos[] = {{false, false, 2}, {true, false, 3}, {false, true, 6}};
    int escrit = 1;
    for (const Caso& c : casos) {
        auto* d = dm();
        d->SetImportacao(c.importacao);
        d->SetModoCRM(c.crm);
        // The number is given, since an import brings its key. A new office in each pass gives
        // keys 1/1, 2/1 and 3/1, so rows do not collide and the query finds the one just saved.
        inserirDoc(d, escrit, QStringLiteral("x"), QStringLiteral("1"), 1);
        EXPECT_EQ(Valor("select ORIGEMDADO from TESTEDOC where CODIGOESCRIT = ?", {escrit}).toInt(), c.origem)
            << "importacao=" << c.importacao << " crm=" << c.crm;
        ++escrit;
    }
}

TEST_F(Cadastro, EditRestampsAndKeyCannotChange)
{
    // The row starts with user 3 and origin 3, so the 7 and 2 expected after the edit can only
    // come from new stamps.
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
    // Setting the key field is accepted; it is Post that refuses the change. Cancel then drops the
    // edit, and the table still holds number 5.
    ds->FieldByName(QStringLiteral("NUMERODOC"))->SetValue(6);
    EXPECT_THROW(ds->Post(), EnField);
    ds->Cancel();
    EXPECT_EQ(Valor("select NUMERODOC from TESTEDOC").toInt(), 5);
}

// A refused Post must keep the row in the editor, in Insert state, so the user can correct it, and
// must write nothing. The exception is caught by hand because its field and message are checked
// too.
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

// SITDOC 2 must leave DESCRDOC disabled and required, and SITDOC 1 must undo both. The log shows
// the hook ran for the field itself and not for "*".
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
    // Runs the hook by an explicit call, the other way to reach it besides a change of value.
    d->ChecarConfigurarCampo(QStringLiteral("SITDOC"));
    EXPECT_TRUE(descr->Enabled());
    EXPECT_FALSE(descr->Required);
}

// Actions depend on the host modules passed as numbers: a registration adds its action to the list
// only when its definition has an entry for the combination given.
TEST_F(Cadastro, MenuActionsMeetHostModules)
{
    // The names differ from the registered classes, one lacking the leading T and the other in
    // mixed case, and both must still be found.
    auto* dmx = CriarDMComo<TnDMClientDataSet>(QStringLiteral("TesteDMCadastro"));
    auto* dc = CriarDMComo<TnDMClientDataSet>(QStringLiteral("tTESTEdcCADASTRO"));
    ASSERT_TRUE(dmx && dc);
    EXPECT_EQ(dc->PegarTipoObjeto(), 2);
    int executadas = 0;
    TnHandlerAction h = [&](TnAction*) { ++executadas; };

    // With {0, 51} neither registration adds anything; with {7, 51} below each adds one, so the 7
    // makes the difference.
    TnActionList semFinanceiro;
    dmx->GerarPrincAction(semFinanceiro, h, {0, 51});
    dc->GerarPrincAction(semFinanceiro, h, {0, 51});
    EXPECT_EQ(semFinanceiro.Count(), 0);

    TnActionList l;
    dmx->GerarPrincAction(l, h, {7, 51});
    dc->GerarPrincAction(l, h, {7, 51});
    ASSERT_EQ(l.Count(), 2);
    // The search is given in upper case while the action's own name keeps its case, so FindAction
    // must ignore case.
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
    // The handler passed to GerarPrincAction is the one Execute calls; building the actions must
    // not have called it, so the count is 1.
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

// ------------------------------------------------------------ unit of work

namespace {
// Items of the documents as "escrit/numero/seq/quantidade", in key order.
QStringList itensGravados()
{
    // The fixed order lets the result be compared as a whole list. Each quantity is brought to two
    // decimals, so 1 reads "1/1/1/1.00" on either engine.
    QSqlQuery q = nDMConexao().Executar(QStringLiteral(
        "select CODIGOESCRIT, NUMERODOC, SEQITEM, QTDITEM from TESTEDOCITEM order by CODIGOESCRIT, NUMERODOC, SEQITEM"));
    QStringList r;
    while (q.next())
        r << QStringLiteral("%1/%2/%3/%4").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toInt())
                 .arg(Decimal::fromVariant(q.value(3), 2).toString(2));
    return r;
}

// Only the item's own fields are set. CODIGOESCRIT and NUMERODOC come from the document through
// the master link, so the dataset must be linked and the document current before this is called.
void item(TnDMClientDataSet* itens, int seq, const char* qtd)
{
    itens->nClientDataSet->Append();
    itens->Campo(QStringLiteral("SEQITEM"))->SetValue(seq);
    itens->Campo(QStringLiteral("QTDITEM"))->SetAsDecimal(Decimal::fromString(QString::fromLatin1(qtd)));
    itens->nClientDataSet->Post();
}
}

TEST_F(Cadastro, MestreEDetalhesNumaGravacaoSoOuNada)
{
    // The third item fails a check of the registration, of the database, or
    // one a reconcile handler takes; the document is new or an edited one.
    enum Falha { Regra, Banco, Conciliacao };
    // Six passes, three failures by two kinds of document: each must undo the whole save, keep the
    // changes in memory, and succeed once the third item is corrected.
    for (const Falha falha : {Regra, Banco, Conciliacao}) {
        for (const bool novo : {true, false}) {
            SCOPED_TRACE(QStringLiteral("falha %1, documento %2").arg(int(falha)).arg(novo ? "novo" : "alterado").toStdString());
            // SetUp runs once for the six passes, so the rows saved by the previous pass have to
            // go here.
            nDMConexao().Executar(QStringLiteral("delete from TESTEDOC"));
            nDMConexao().Executar(QStringLiteral("delete from TESTEDOCITEM"));
            if (!novo)
                Inserir("TESTEDOC", {{"CODIGOESCRIT", 1}, {"NUMERODOC", 1}, {"DESCRDOC", "ANTIGO"}, {"VALORDOC", 1}});
            // CriarDMNovo gives this pass registrations of its own, so no pending change or
            // handler carries over from the last one.
            TnDMGuard gDoc(CriarDMNovo(QStringLiteral("TTesteDMCadastro")));
            TnDMGuard gItens(CriarDMNovo(QStringLiteral("TTesteDMCadastroItem")));
            auto* doc = static_cast<TnDMClientDataSet*>(gDoc.get());
            auto* itens = static_cast<TnDMClientDataSet*>(gItens.get());
            doc->Abrir();
            itens->Abrir();
            // The link makes the items follow the current document, and it also makes them part of
            // its save: the unit below lists the document first, then the items. Without it
            // doc->Gravar would leave the items unsaved.
            itens->nClientDataSet->SetMasterSource(doc->nClientDataSet, QStringLiteral("CODIGOESCRIT;NUMERODOC"),
                                                   QStringLiteral("CODIGOESCRIT;NUMERODOC"));
            ASSERT_EQ(doc->UnidadeGravacao(), (QList<TnDMClientDataSet*>{doc, itens}));
            QStringList conciliados;
            if (falha == Conciliacao)
                itens->nClientDataSet->OnReconcileError = [&](TnClientDataSet&, const TnReconcileError& e, TnDeltaRecord&,
                                                              TnReconcileAction&) { conciliados << e.Message; };
            if (novo) {
                doc->nClientDataSet->Append();
                doc->Campo(QStringLiteral("CODIGOESCRIT"))->SetValue(1);
                doc->Campo(QStringLiteral("VALORDOC"))->SetAsDecimal(Decimal(1));
            } else {
                doc->nClientDataSet->Edit();
            }
            doc->Campo(QStringLiteral("DESCRDOC"))->SetAsString(QStringLiteral("NOVO"));
            // Posted but not saved, the document is now a pending change; a new one has its number
            // for the items to take.
            doc->nClientDataSet->Post();
            item(itens, 1, "1");
            item(itens, 2, "2");
            // 101 breaks the limit of 100 checked in the provider; -1 passes that rule and breaks
            // the table's CHECK. Items 1 and 2 are good, so the failure comes after rows that
            // could be written.
            item(itens, 3, falha == Regra ? "101" : "-1");

            if (falha == Conciliacao) {
                EXPECT_THROW(doc->Gravar(), EAbort);
                // Three items are pending, yet only the failing one reaches the handler.
                EXPECT_EQ(conciliados.size(), 1);
            } else {
                try {
                    doc->Gravar();
                    ADD_FAILURE() << "a gravação devia falhar";
                } catch (const EnException& e) {
                    // Only the registration's rule has a fixed message; the database's wording is
                    // left unchecked.
                    if (falha == Regra) {
                        EXPECT_EQ(e.Message(), QStringLiteral("Quantidade acima do limite"));
                    }
                }
            }
            // A depth of 0 shows the failed save closed its transaction; otherwise the next
            // statements would run inside it.
            EXPECT_EQ(nDMConexao().TransactionDepth(), 0);
            EXPECT_EQ(Contar("TESTEDOC", "DESCRDOC = 'NOVO'"), 0);
            // An edited document is still there with its old description, so one row remains; a
            // new one leaves none.
            EXPECT_EQ(Contar("TESTEDOC"), novo ? 0 : 1);
            EXPECT_EQ(itensGravados(), QStringList());
            // Every dataset keeps its changes, to be saved once mended.
            EXPECT_EQ(doc->nClientDataSet->ChangeCount(), 1);
            EXPECT_EQ(doc->nClientDataSet->UpdateStatus(), novo ? TnUpdateStatus::Inserted : TnUpdateStatus::Modified);
            // Items 1 and 2 must count as pending again although they were sent before the
            // failure, or the second save would leave them out.
            EXPECT_EQ(itens->nClientDataSet->ChangeCount(), 3);
            EXPECT_EQ(itens->nClientDataSet->RecordCount(), 3);

            // Corrects only the quantity of item 3 and saves through the same datasets. All three
            // items arriving in the table proves that the failed attempt lost nothing and marked
            // nothing as saved.
            ASSERT_TRUE(itens->nClientDataSet->Locate(QStringLiteral("SEQITEM"), {3}));
            itens->nClientDataSet->Edit();
            itens->Campo(QStringLiteral("QTDITEM"))->SetAsDecimal(Decimal(3));
            doc->Gravar();
            EXPECT_EQ(Contar("TESTEDOC", "DESCRDOC = 'NOVO'"), 1);
            EXPECT_EQ(Contar("TESTEDOC"), 1);
            EXPECT_EQ(itensGravados(), (QStringList{"1/1/1/1.00", "1/1/2/2.00", "1/1/3/3.00"}));
            EXPECT_EQ(doc->nClientDataSet->ChangeCount() + itens->nClientDataSet->ChangeCount(), 0);
        }
    }
}

TEST_F(Cadastro, GravacaoAtualizaOutroCadastroDepoisDoCommit)
{
    Inserir("TESTEDOC", {{"CODIGOESCRIT", 1}, {"NUMERODOC", 1}, {"DESCRDOC", "A"}, {"VALORDOC", 1}});
    // Two separate registrations of one class over the same table, as two open forms would be.
    TnDMGuard gA(CriarDMNovo(QStringLiteral("TTesteDMCadastro")));
    TnDMGuard gB(CriarDMNovo(QStringLiteral("TTesteDMCadastro")));
    auto* a = static_cast<TnDMClientDataSet*>(gA.get());
    auto* b = static_cast<TnDMClientDataSet*>(gB.get());
    a->Abrir();
    b->Abrir();
    ASSERT_EQ(b->nClientDataSet->RecordCount(), 1);
    // What B shows while A's rows are written, and when B re-reads.
    QList<int> linhasDeBDuranteAGravacao;
    // Called as A's row is written, with the transaction still open. B must still show its single
    // row, since a rollback could yet undo A's.
    a->nDataSetProvider->AfterUpdateRecord = [&](TnDataSetProvider&, TnDeltaRecord&, TnUpdateKind) {
        linhasDeBDuranteAGravacao << b->nClientDataSet->RecordCount();
    };
    QList<int> profundidadesAoReler;
    // Notes the transaction depth each time B takes in data or a row. One entry of 0 means B read
    // once, with no transaction open.
    b->nClientDataSet->AddObserver([&](TnEventoDataSet e, TnField*) {
        if (e == TnEventoDataSet::Dados || e == TnEventoDataSet::LinhaInserida)
            profundidadesAoReler << nDMConexao().TransactionDepth();
    });
    // A row put in the table behind every registration's back: only a
    // registration that reads the whole again shows it.
    {
        // Runs on the raw database and not through nDMConexao().Executar, which would notify B.
        // The block ends the query before A saves.
        QSqlQuery q(nDMConexao().Database());
        ASSERT_TRUE(q.exec(QStringLiteral("insert into TESTEDOC (CODIGOESCRIT, NUMERODOC, VALORDOC) values (9, 9, 0)")));
    }

    a->nClientDataSet->Append();
    // The number is not set: office 1 already has document 1, so the save proposes 2, the key
    // looked up in B below.
    a->Campo(QStringLiteral("CODIGOESCRIT"))->SetValue(1);
    a->Campo(QStringLiteral("DESCRDOC"))->SetAsString(QStringLiteral("B"));
    a->Gravar();

    EXPECT_EQ(linhasDeBDuranteAGravacao, QList<int>{1}); // not before the commit
    EXPECT_EQ(profundidadesAoReler, QList<int>{0});      // after it
    // B reads just the row A saved; the row behind its back waits for its refresh.
    EXPECT_EQ(b->nClientDataSet->RecordCount(), 2);
    EXPECT_TRUE(b->nClientDataSet->Locate(QStringLiteral("CODIGOESCRIT;NUMERODOC"), {1, 2}));
    EXPECT_EQ(b->Campo(QStringLiteral("DESCRDOC"))->AsString(), QStringLiteral("B"));
    // B is up to date as far as it was told, although row 9/9 is not in it.
    EXPECT_FALSE(b->Desatualizado());
    b->Refresh();
    EXPECT_EQ(b->nClientDataSet->RecordCount(), 3);
    // A holds what it wrote and is not read again.
    EXPECT_EQ(a->nClientDataSet->RecordCount(), 2);
    EXPECT_FALSE(a->Desatualizado());
}

// A save makes the other open registrations read the rows it wrote, and
// only those: a row changed behind their backs stays as they read it. A
// statement that changes rows it cannot name makes them read the whole.
TEST_F(Cadastro, OutraGravacaoRelêSoAsLinhasQueEscreveu)
{
    // Documents D1, D2 and D3, with values 1, 2 and 3; the values matter to the last statement,
    // which selects by VALORDOC.
    for (int n = 1; n <= 3; ++n)
        Inserir("TESTEDOC", {{"CODIGOESCRIT", 1}, {"NUMERODOC", n}, {"DESCRDOC", QStringLiteral("D%1").arg(n)}, {"VALORDOC", n}});
    TnDMGuard gA(CriarDMNovo(QStringLiteral("TTesteDMCadastro")));
    TnDMGuard gB(CriarDMNovo(QStringLiteral("TTesteDMCadastro")));
    auto* a = static_cast<TnDMClientDataSet*>(gA.get());
    auto* b = static_cast<TnDMClientDataSet*>(gB.get());
    a->Abrir();
    b->Abrir();
    // Reads the rows by position without moving the current record, so looking at B does not
    // disturb it.
    auto descricoes = [](TnDMClientDataSet* dm) {
        QStringList r;
        TnClientDataSet& ds = *dm->nClientDataSet;
        for (int i = 0; i < ds.RecordCount(); ++i) r << ds.ValorNaLinha(i, ds.FieldIndex(QStringLiteral("DESCRDOC"))).toString();
        return r;
    };
    // Changes document 1 unannounced. As long as B shows D1 it has read only the rows named to it;
    // FORA appears once it reads the whole table.
    ExecutarOutroDesktop(QStringLiteral("update TESTEDOC set DESCRDOC = 'FORA' where NUMERODOC = 1"));

    // A changes document 2 and deletes 3 (its provider), a statement
    // changes document 1 by its key: B reads those rows.
    ASSERT_TRUE(a->nClientDataSet->Locate(QStringLiteral("NUMERODOC"), {2}));
    a->nClientDataSet->Edit();
    a->Campo(QStringLiteral("DESCRDOC"))->SetAsString(QStringLiteral("DOIS"));
    a->Gravar();
    EXPECT_EQ(descricoes(b), (QStringList{"D1", "DOIS", "D3"}));
    ASSERT_TRUE(a->nClientDataSet->Locate(QStringLiteral("NUMERODOC"), {3}));
    a->Excluir();
    EXPECT_EQ(descricoes(b), (QStringList{"D1", "DOIS"}));
    // The condition gives both key columns, so the row can be named: values 1 and 2 point at
    // document 2, whose VALORDOC becomes 5.00. The descriptions stay as they were, D1 included.
    nDMConexao().Executar(QStringLiteral("update TESTEDOC set VALORDOC = ? where CODIGOESCRIT = ? and NUMERODOC = ?"),
                          QVariantList{QVariant::fromValue(D("5.00")), 1, 2});
    EXPECT_EQ(descricoes(b), (QStringList{"D1", "DOIS"}));
    ASSERT_TRUE(b->nClientDataSet->Locate(QStringLiteral("NUMERODOC"), {2}));
    EXPECT_EQ(b->Campo(QStringLiteral("VALORDOC"))->AsDecimal(), D("5.00"));

    // A set-based statement: B reads the whole again (and sees document 1).
    nDMConexao().Executar(QStringLiteral("update TESTEDOC set SITDOC = ? where VALORDOC > ?"), {2, 0});
    EXPECT_EQ(descricoes(b), (QStringList{"FORA", "DOIS"}));
    EXPECT_FALSE(b->Desatualizado());
}

// A deletion refused as it is saved leaves the form's record current, as it
// was, with nothing pending that a later save would try again.
TEST_F(Cadastro, ExclusaoRecusadaFicaNoRegistroSemPendencia)
{
    for (int n = 1; n <= 3; ++n)
        Inserir("TESTEDOC", {{"CODIGOESCRIT", 1}, {"NUMERODOC", n}, {"DESCRDOC", QStringLiteral("D%1").arg(n)}, {"VALORDOC", n}});
    TnDMGuard g(CriarDMNovo(QStringLiteral("TTesteDMCadastro")));
    auto* a = static_cast<TnDMClientDataSet*>(g.get());
    a->Abrir();
    ASSERT_TRUE(a->nClientDataSet->Locate(QStringLiteral("NUMERODOC"), {2}));
    // The row no longer holds what the registration read, so the deletion is refused on saving. It
    // is done as another desktop, or the registration would hear of it and read the new value.
    ExecutarOutroDesktop(QStringLiteral("update TESTEDOC set DESCRDOC = 'FORA' where NUMERODOC = 2"));
    EXPECT_THROW(a->Excluir(), EnException);
    // The refused deletion must be taken back in memory too: no change pending, three rows again,
    // and document 2 still current.
    EXPECT_EQ(a->nClientDataSet->ChangeCount(), 0);
    EXPECT_FALSE(a->HouveAlteracoes());
    EXPECT_EQ(a->nClientDataSet->RecordCount(), 3);
    EXPECT_EQ(a->Campo(QStringLiteral("NUMERODOC"))->AsInteger(), 2);
    EXPECT_EQ(Contar(QStringLiteral("TESTEDOC"), QStringLiteral("NUMERODOC = 2")), 1);
}

TEST_F(Cadastro, EdicaoPendenteNaoEPerdidaNemGravadaPorOutraGravacao)
{
    // B's change is still in the editor (not posted) or posted, not saved.
    for (const bool postada : {false, true}) {
        SCOPED_TRACE(postada ? "postada" : "em edição");
        nDMConexao().Executar(QStringLiteral("delete from TESTEDOC"));
        Inserir("TESTEDOC", {{"CODIGOESCRIT", 1}, {"NUMERODOC", 1}, {"DESCRDOC", "UM"}, {"VALORDOC", 1}});
        Inserir("TESTEDOC", {{"CODIGOESCRIT", 1}, {"NUMERODOC", 2}, {"DESCRDOC", "DOIS"}, {"VALORDOC", 2}});
        TnDMGuard gA(CriarDMNovo(QStringLiteral("TTesteDMCadastro")));
        TnDMGuard gB(CriarDMNovo(QStringLiteral("TTesteDMCadastro")));
        auto* a = static_cast<TnDMClientDataSet*>(gA.get());
        auto* b = static_cast<TnDMClientDataSet*>(gB.get());
        a->Abrir();
        b->Abrir();
        ASSERT_TRUE(b->nClientDataSet->Locate(QStringLiteral("NUMERODOC"), {1}));
        b->nClientDataSet->Edit();
        b->Campo(QStringLiteral("DESCRDOC"))->SetAsString(QStringLiteral("UM DE B"));
        if (postada) b->nClientDataSet->Post();
        // Kept for comparison after A's save, as the state differs between the passes: editing in
        // one, already posted in the other.
        const TnDataSetState estadoDeB = b->nClientDataSet->State();

        // A changes document 2 while B's edit is on document 1. The rows do not overlap, yet B is
        // still expected to count as out of date.
        ASSERT_TRUE(a->nClientDataSet->Locate(QStringLiteral("NUMERODOC"), {2}));
        a->nClientDataSet->Edit();
        a->Campo(QStringLiteral("DESCRDOC"))->SetAsString(QStringLiteral("DOIS DE A"));
        a->Gravar();

        // A's save writes its own row alone: document 1 keeps UM in the table while B's edit
        // exists only in memory.
        EXPECT_EQ(Valor("select DESCRDOC from TESTEDOC where NUMERODOC = 2").toString(), QStringLiteral("DOIS DE A"));
        EXPECT_EQ(Valor("select DESCRDOC from TESTEDOC where NUMERODOC = 1").toString(), QStringLiteral("UM"));
        // B keeps its edit as it was, is not re-read over it, and knows it is stale.
        EXPECT_EQ(b->nClientDataSet->State(), estadoDeB);
        EXPECT_EQ(b->Campo(QStringLiteral("DESCRDOC"))->AsString(), QStringLiteral("UM DE B"));
        EXPECT_TRUE(b->Desatualizado());
        // B still shows the old DOIS, so not even the row it was not editing was read again. The
        // Locate after it goes back to the edited row for the checks that follow.
        ASSERT_TRUE(b->nClientDataSet->Locate(QStringLiteral("NUMERODOC"), {2}));
        EXPECT_EQ(b->Campo(QStringLiteral("DESCRDOC"))->AsString(), QStringLiteral("DOIS"));
        ASSERT_TRUE(b->nClientDataSet->Locate(QStringLiteral("NUMERODOC"), {1}));

        // Its next save says so and writes nothing.
        try {
            b->Gravar();
            ADD_FAILURE() << "a gravação de B devia ser recusada";
        } catch (const EnException& e) {
            // Only a part of the message is compared, the part that gives the reason.
            EXPECT_TRUE(e.Message().contains(QStringLiteral("foram alterados por outra gravação"))) << e.Message().toStdString();
        }
        // The refusal leaves the table alone and keeps B's text, so the user loses nothing until
        // choosing to cancel.
        EXPECT_EQ(Valor("select DESCRDOC from TESTEDOC where NUMERODOC = 1").toString(), QStringLiteral("UM"));
        EXPECT_EQ(b->Campo(QStringLiteral("DESCRDOC"))->AsString(), QStringLiteral("UM DE B"));
        EXPECT_TRUE(b->HouveAlteracoes());

        // Cancelled, B reads the data as it is now.
        b->Cancelar();
        EXPECT_FALSE(b->Desatualizado());
        ASSERT_TRUE(b->nClientDataSet->Locate(QStringLiteral("NUMERODOC"), {2}));
        EXPECT_EQ(b->Campo(QStringLiteral("DESCRDOC"))->AsString(), QStringLiteral("DOIS DE A"));
    }
}

// Client dataset: typed fields, cursor and events, old/new values, orders,
// ranges, master-detail, and cached updates written through the provider.
#include "nTestes.h"
#include "data/nClientDataSet.h"
#include "data/nDataSetInterno.h"
#include "data/nConexao.h"
#include "core/nExceptions.h"
#include "core/Decimal.h"

#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Puts the result of D in a QVariant that keeps its own type instead of a text form, so the value
// can stand in the case tables below, where both the value and its metaType are compared.
QVariant DV(const char* s) { return QVariant::fromValue(D(s)); }

// Fixture over two real tables. Linha writes a row straight to TESTE_CDS, Dataset opens a client
// dataset on it, Adicionar leaves a pending insert in that dataset, and Tabela and Log read the
// tables back without going through the dataset. A test can therefore tell what the dataset holds
// in memory from what really reached the database.
class ClientDataSet : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        auto& c = nDMConexao();
        // The two-column primary key matters to the tests: a second row (1, 1) is what makes an
        // insert fail in the apply tests. NOME, VALOR and DATA accept null, so a row can be
        // inserted with its key alone.
        c.Executar(QStringLiteral(
            "create table if not exists TESTE_CDS (CODIGOESCRIT SMALLINT NOT NULL, SEQ SMALLINT NOT NULL, "
            "NOME VARCHAR(10), VALOR NUMERIC(18,2), DATA DATE, primary key (CODIGOESCRIT, SEQ))"));
        c.Executar(QStringLiteral("create table if not exists TESTE_CDS_LOG (SEQ SMALLINT NOT NULL, TEXTO VARCHAR(20))"));
        // On the other engine the set-up ends here. The tests insert fixed keys such as (1, 1) and
        // compare the whole table, so they depend on both tables being empty at the start on
        // either engine.
        if (!EhPostgres()) return;
        c.Executar(QStringLiteral("delete from TESTE_CDS"));
        c.Executar(QStringLiteral("delete from TESTE_CDS_LOG"));
    }

    // Inserts directly in the table, so a dataset already open does not show the row until it
    // reads again. A call without a date passes an invalid QDate, which is turned into a null
    // QVariant so that DATA is stored as null.
    static void Linha(int cod, int seq, const QString& nome, const char* valor, const QDate& data = {})
    {
        Inserir(QStringLiteral("TESTE_CDS"), {{QStringLiteral("CODIGOESCRIT"), cod},
                                             {QStringLiteral("SEQ"), seq},
                                             {QStringLiteral("NOME"), nome},
                                             {QStringLiteral("VALOR"), DV(valor)},
                                             {QStringLiteral("DATA"), data.isValid() ? QVariant(data) : QVariant()}});
    }

    // Dataset over TESTE_CDS with its fields defined as a form resource does.
    static std::unique_ptr<TnClientDataSet> Dataset(bool abrir = true)
    {
        auto ds = std::make_unique<TnClientDataSet>();
        ds->Name = QStringLiteral("cdsTeste");
        // The order by fixes the row positions the tests rely on: after Open the cursor is on the
        // lowest key, and the rows inserted as SEQ 1, 2, 3 are records 1, 2, 3.
        ds->CommandText = QStringLiteral(
            "select t_t.CODIGOESCRIT, t_t.SEQ, t_t.NOME, t_t.VALOR, t_t.DATA from TESTE_CDS t_t "
            "order by t_t.CODIGOESCRIT, t_t.SEQ");
        // Spelled unlike the column CODIGOESCRIT on purpose: the tests ask for it in upper case,
        // which works because field names are matched without regard to letter case.
        TnField* f = ds->AddField(QStringLiteral("CodigoEscrit"), TnFieldType::Smallint);
        f->Required = true;
        // The two InKey marks together name the row in the database. Rereading rows by key is
        // refused when they are cleared, as RelerLinhasSoAsDasChaves shows.
        f->InKey = true;
        f = ds->AddField(QStringLiteral("SEQ"), TnFieldType::Smallint);
        f->Required = true;
        f->InKey = true;
        f = ds->AddField(QStringLiteral("NOME"), TnFieldType::String, 10);
        f->DisplayLabel = QStringLiteral("Nome do Cliente");
        // The first number is the scale and the second the precision, matching NUMERIC(18,2): a
        // value given to this field is rounded to two places.
        ds->AddField(QStringLiteral("VALOR"), TnFieldType::Decimal, 2, 18);
        ds->AddField(QStringLiteral("DATA"), TnFieldType::Date);
        // Passing false gives back a closed dataset, so that defaults and event handlers can be
        // set before Open and the events of the opening itself are caught.
        if (abrir) ds->Open();
        return ds;
    }

    // Rows of TESTE_CDS as "cod/seq/nome/valor" in key order.
    static QStringList Tabela()
    {
        // Reads through the connection, not through a dataset, so pending changes do not appear
        // here. A null NOME comes out as an empty part: key (1, 2) with no name and 1.50 gives
        // "1/2//1.50".
        QSqlQuery q = nDMConexao().Executar(QStringLiteral(
            "select CODIGOESCRIT, SEQ, NOME, VALOR from TESTE_CDS order by CODIGOESCRIT, SEQ"));
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1/%2/%3/%4")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toString())
                     .arg(Decimal::fromVariant(q.value(3), 2).toString(2));
        return r;
    }

    // Rows of TESTE_CDS_LOG as "seq:texto". Update handlers write to this table during an apply,
    // so its content shows whether what a handler wrote was kept or undone together with its row.
    static QStringList Log()
    {
        QSqlQuery q = nDMConexao().Executar(QStringLiteral("select SEQ, TEXTO from TESTE_CDS_LOG order by SEQ"));
        QStringList r;
        while (q.next()) r << QStringLiteral("%1:%2").arg(q.value(0).toInt()).arg(q.value(1).toString());
        return r;
    }

    // Adds a row in memory only: after Post it is a pending insert, and it reaches the table when
    // ApplyUpdates runs. DATA is not set and stays null. The cursor is left on the new row, which
    // the callers use to ask for its status at once.
    static void Adicionar(TnClientDataSet& ds, int cod, int seq, const QString& nome, const char* valor)
    {
        ds.Append();
        ds.FieldByName(QStringLiteral("CODIGOESCRIT"))->SetValue(cod);
        ds.FieldByName(QStringLiteral("SEQ"))->SetValue(seq);
        ds.FieldByName(QStringLiteral("NOME"))->SetValue(nome);
        ds.FieldByName(QStringLiteral("VALOR"))->SetAsDecimal(D(valor));
        ds.Post();
    }
};

// Names the kind of update for the logs the tests compare. Modify has no case of its own and falls
// in the default.
const char* nomeKind(TnUpdateKind k)
{
    switch (k) {
    case TnUpdateKind::Insert: return "Insert";
    case TnUpdateKind::Delete: return "Delete";
    default: return "Modify";
    }
}

} // namespace

// ---------------------------------------------------------------- reading

TEST_F(ClientDataSet, LeValoresNoTipoDoCampoEDinheiroExato)
{
    Linha(1, 1, QStringLiteral("ANA"), "0.29", QDate(2024, 3, 5));
    Linha(1, 2, QStringLiteral("BIA"), "0.10", QDate(2024, 2, 29));
    Linha(1, 3, QStringLiteral("CAIO"), "0.20");

    // Columns without a definition get fields of the column's type.
    TnClientDataSet ds;
    // No field is defined beforehand, so the types checked below come from the columns themselves.
    ds.CommandText = QStringLiteral("select t_t.CODIGOESCRIT, t_t.SEQ, t_t.VALOR, t_t.DATA from TESTE_CDS t_t order by t_t.SEQ");
    ds.Open();
    ASSERT_EQ(ds.RecordCount(), 3);
    // Asked for in two spellings, the name must give the very same TnField object, since the
    // pointers are compared.
    TnField* valor = ds.FieldByName(QStringLiteral("valor"));
    EXPECT_EQ(valor, ds.FieldByName(QStringLiteral("Valor")));
    EXPECT_EQ(valor->DataType(), TnFieldType::Decimal);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DATA"))->DataType(), TnFieldType::Date);
    // Checks the held type and not just the amount, because a double could pass a comparison by
    // value. The next check shows why it matters: 0.29 * 100 in binary floating point gives
    // 28.999999999999996.
    EXPECT_EQ(valor->Value().metaType(), QMetaType::fromType<Decimal>());
    EXPECT_EQ(valor->AsDecimal() * Decimal(100), Decimal(29)); // 29 cents, not 28.999...
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DATA"))->Value(), QVariant(QDate(2024, 3, 5)));
    // A SMALLINT column is held as int, the same representation as an Integer field.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("SEQ"))->Value().typeId(), QMetaType::Int);
    // Moves to the third row, inserted without a date. The pointers taken before stay usable: a
    // field gives the value of the row the cursor is on.
    ds.Last();
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("DATA"))->IsNull());

    // A defined field keeps its spelling and its scale whatever the engine
    // returns: the sum 0.10 + 0.20 is 0.30 exactly.
    TnClientDataSet soma;
    // The rows with SEQ 2 and 3 hold 0.10 and 0.20. Added as doubles they would give
    // 0.30000000000000004, which the Decimal comparison below would not accept as 0.30.
    soma.CommandText = QStringLiteral("select sum(VALOR) as TOTAL from TESTE_CDS where SEQ >= 2");
    // Defined before Open, so the result column TOTAL takes this field instead of getting a new
    // one, and the pointer is still good after the opening.
    TnField* total = soma.AddField(QStringLiteral("Total"), TnFieldType::Decimal, 2, 18);
    soma.Open();
    EXPECT_EQ(total->FieldName(), QStringLiteral("Total"));
    EXPECT_EQ(total->AsDecimal(), D("0.30"));
    // AsString writes the amount with a point, DisplayText with the decimal comma shown to the
    // user. Code that parses or compares text must not mix the two.
    EXPECT_EQ(total->AsString(), QStringLiteral("0.30"));
    EXPECT_EQ(total->DisplayText(), QStringLiteral("0,30"));
}

TEST_F(ClientDataSet, ParametrosECondicaoExtra)
{
    // Office 1 gets SEQ 1 to 4 and office 2 gets SEQ 1 and 9. SEQ 1 exists in both, so a condition
    // on the office that were lost would show in the result.
    for (int seq = 1; seq <= 4; ++seq) Linha(1, seq, QStringLiteral("N%1").arg(seq), "1.00");
    Linha(2, 1, QStringLiteral("OUTRO"), "1.00");
    Linha(2, 9, QStringLiteral("OUTRO"), "1.00");

    // One query with its two sources of values: params fills the named :parameters of the text,
    // valores fills the ? marks of the extra condition in their order.
    struct Caso {
        const char* sql;
        QVariantMap params;
        const char* extra;
        QVariantList valores;
        QList<int> seqs; // expected SEQ of office 1 ... in order (office * 100 + seq)
    };
    // Case 1 has no WHERE, so the condition must bring one in before the order by. Case 2 gives
    // 104, 103: without parentheses AND would bind first, "SEQ >= 3 or (SEQ = 9 and office = 1)",
    // and 209 would come too. Case 3 passes the parameter as ":P" for :p and gets 2 * 100 + 9 =
    // 209. In case 4 the ? and the :y are inside a quoted text and must stay text. Case 5 filters
    // a grouped query.
    const QList<Caso> casos = {
        {"select * from TESTE_CDS t_t order by t_t.CODIGOESCRIT, t_t.SEQ", {}, "t_t.CODIGOESCRIT = ?", {2}, {201, 209}},
        // the OR of the text's own WHERE stays inside its parentheses
        {"select * from TESTE_CDS t_t where t_t.SEQ >= :pSeq or t_t.SEQ = 9 order by t_t.SEQ desc",
         {{QStringLiteral("PSEQ"), 3}}, "and CODIGOESCRIT = ?", {1}, {104, 103}},
        {"select * from teste_cds where seq > :p Order By seq", {{QStringLiteral(":P"), 3}}, "codigoescrit = ?", {2},
         {209}},
        {"select * from TESTE_CDS where NOME = 'x?:y' or SEQ = :s", {{QStringLiteral("s"), 9}}, "", {}, {209}},
        {"select CODIGOESCRIT, SEQ from TESTE_CDS group by CODIGOESCRIT, SEQ having count(*) = 1 order by 1, 2",
         {}, "SEQ between ? and ?", {2, 3}, {102, 103}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        TnClientDataSet ds;
        ds.CommandText = QString::fromLatin1(c.sql);
        ds.Params = c.params;
        ds.CondicaoExtra = QString::fromLatin1(c.extra);
        ds.ValoresCondicaoExtra = c.valores;
        ds.Open();
        QList<int> lidos;
        // Walks the rows in the order the query gave them, so the comparison after the loop checks
        // the order as well as the content: the second case expects 104 before 103.
        for (ds.First(); !ds.Eof(); ds.Next())
            lidos << ds.FieldByName(QStringLiteral("CODIGOESCRIT"))->AsInteger() * 100
                         + ds.FieldByName(QStringLiteral("SEQ"))->AsInteger();
        EXPECT_EQ(lidos, c.seqs);
    }

    // A named parameter with no value in Params stops the opening with an exception instead of
    // running as null, and the dataset stays closed.
    TnClientDataSet semValor;
    semValor.CommandText = QStringLiteral("select * from TESTE_CDS where SEQ = :pSeq");
    EXPECT_THROW(semValor.Open(), EnException);
    EXPECT_FALSE(semValor.Active());
}

// ------------------------------------------------------ cursor and events

TEST_F(ClientDataSet, EventosNaOrdemECursor)
{
    Linha(1, 1, QStringLiteral("ANA"), "1.00");
    Linha(1, 2, QStringLiteral("BIA"), "2.00");
    // Left closed so that the handlers below are in place when Open raises BeforeOpen, AfterOpen
    // and the first AfterScroll.
    auto ds = Dataset(false);
    // Defaults are expressions, not plain texts: the number is written 0 and the text needs its
    // own quotes, 'NOVO'. In the log the first appears as 0.00, with the two places of its field.
    ds->FieldByName(QStringLiteral("VALOR"))->DefaultExpression = QStringLiteral("0");
    ds->FieldByName(QStringLiteral("NOME"))->DefaultExpression = QStringLiteral("'NOVO'");
    QStringList log;
    // Builds a handler that records a fixed name. The inner lambda takes nome by value, since that
    // parameter is gone once ev returns, and takes log by reference, so log must outlive the
    // dataset's use of the handlers.
    auto ev = [&log](const char* nome) { return [&log, nome](TnClientDataSet&) { log << QLatin1String(nome); }; };
    ds->BeforeOpen = ev("BeforeOpen");
    ds->AfterOpen = ev("AfterOpen");
    ds->BeforeInsert = ev("BeforeInsert");
    ds->AfterInsert = [&log](TnClientDataSet& d) {
        // defaults are in place when AfterInsert runs
        log << QStringLiteral("AfterInsert(%1,%2)").arg(d.FieldByName(QStringLiteral("NOME"))->AsString(),
                                                        d.FieldByName(QStringLiteral("VALOR"))->AsString());
    };
    ds->BeforeEdit = ev("BeforeEdit");
    ds->AfterEdit = ev("AfterEdit");
    ds->BeforePost = ev("BeforePost");
    ds->AfterPost = ev("AfterPost");
    ds->BeforeCancel = ev("BeforeCancel");
    ds->AfterCancel = ev("AfterCancel");
    ds->BeforeDelete = ev("BeforeDelete");
    ds->AfterDelete = ev("AfterDelete");
    // RecNo counts from 1, so the opening logs AfterScroll(1).
    ds->AfterScroll = [&log](TnClientDataSet& d) { log << QStringLiteral("AfterScroll(%1)").arg(d.RecNo()); };
    ds->OnFieldChange = [&log](TnClientDataSet&, TnField& f) { log << QStringLiteral("Change(%1)").arg(f.FieldName()); };
    int observados = 0;
    // The observer is a second way to hear of changes, beside the named handlers. The test asks
    // merely that it was called, so it does not tie the number of notifications to a figure.
    ds->AddObserver([&observados](TnEventoDataSet, TnField*) { ++observados; });

    ds->Open();
    EXPECT_TRUE(ds->Bof());
    // Moves to record 2. The second Next finds no further row: the cursor stays on record 2 and
    // Eof turns true, yet AfterScroll(2) is raised again. The third one raises nothing, because
    // Eof was already true.
    ds->Next();
    ds->Next(); // past the last row: Eof
    EXPECT_TRUE(ds->Eof());
    ds->Next(); // already at Eof: nothing
    // Edits record 2, where the cursor stayed after passing the end.
    ds->Edit();
    ds->FieldByName(QStringLiteral("nome"))->SetValue(QStringLiteral("BETE"));
    ds->Post();
    ds->Append();
    // One Change entry is logged for this call. The defaults filled in by Append raise none, so
    // the log has no Change(NOME) or Change(VALOR) for the new row.
    ds->FieldByName(QStringLiteral("SEQ"))->SetValue(3);
    // Drops the unposted row. Both the Append before and this Cancel log AfterScroll(2), so the
    // record number does not grow to 3 for a row that was never posted.
    ds->Cancel();
    ds->First();
    // Deletes ANA. The next row moves up to take the place of the deleted one, so the scroll is to
    // record 1 and the remaining row is the one renamed to BETE.
    ds->Delete();
    // The whole sequence is compared, so an event raised twice, left out or out of order fails the
    // test. Handlers may count on it: the defaults come before AfterInsert, the change of a field
    // before BeforePost, and the scroll after AfterInsert, AfterCancel or AfterDelete.
    const QStringList esperado = {
        "BeforeOpen", "AfterOpen", "AfterScroll(1)",                        // Open
        "AfterScroll(2)", "AfterScroll(2)",                                 // Next, Next to Eof
        "BeforeEdit", "AfterEdit", "Change(NOME)", "BeforePost", "AfterPost", // Edit + Post
        "BeforeInsert", "AfterInsert(NOVO,0.00)", "AfterScroll(2)", "Change(SEQ)", // Append
        "BeforeCancel", "AfterCancel", "AfterScroll(2)",                    // Cancel of an insert
        "AfterScroll(1)",                                                   // First
        "BeforeDelete", "AfterDelete", "AfterScroll(1)",                    // Delete
    };
    EXPECT_EQ(log, esperado);
    EXPECT_GT(observados, 0);
    EXPECT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("BETE"));

    // Outside Edit/Insert a value cannot be set: the refusal names the
    // field in the user's words.
    try {
        // The dataset is back in browse state after the delete. SetValue must throw here, and the
        // lines of the catch check that the message carries the field's caption and no technical
        // word.
        ds->FieldByName(QStringLiteral("NOME"))->SetValue(QStringLiteral("X"));
        ADD_FAILURE() << "no exception";
    } catch (const EnField& e) {
        EXPECT_EQ(e.FieldName(), QStringLiteral("NOME"));
        EXPECT_EQ(e.Message(), QStringLiteral("O valor de \"%1\" não foi aceito: o registro não está em inclusão nem em alteração.")
                                   .arg(ds->FieldByName(QStringLiteral("NOME"))->Caption()));
        EXPECT_FALSE(e.Message().contains(QStringLiteral("Dataset")));
    }
}

TEST_F(ClientDataSet, ObrigatorioTamanhoEConversao)
{
    TnClientDataSet ds;
    TnField* cod = ds.AddField(QStringLiteral("CODIGO"), TnFieldType::Integer);
    cod->Required = true;
    TnField* nome = ds.AddField(QStringLiteral("NOME"), TnFieldType::String, 4);
    nome->DisplayLabel = QStringLiteral("Série");
    nome->Definicao.CharCase = QStringLiteral("upper");
    TnField* valor = ds.AddField(QStringLiteral("VALOR"), TnFieldType::Decimal, 2, 18);
    TnField* data = ds.AddField(QStringLiteral("DATA"), TnFieldType::Date);
    // Makes an empty dataset from the field definitions alone, with no query and no table, so the
    // checks below depend on the fields and not on an engine.
    ds.CreateDataSet();

    // A null campoErro means that Post must accept the row; otherwise it names the field the
    // exception has to carry, and trecho is a part of its message.
    struct Caso { QVariant codigo; QString nome; const char* campoErro; const char* trecho; };
    // The field allows 4 characters. "abcde" has 5 and is refused. "abcd" plus the emoji has 6
    // UTF-16 units but counts as 5, the figure in the message; "abc" plus the emoji has 5 units,
    // counts as 4 and is accepted.
    const QList<Caso> casos = {
        {QVariant(), QStringLiteral("ab"), "CODIGO", "Campo 'CODIGO' deve ser informado"},
        {1, QStringLiteral("abcde"), "NOME", "excede o tamanho"},
        // Counted in characters, as a column counts them: an emoji (two
        // UTF-16 units) once.
        {1, QStringLiteral("abcd\U0001F4CA"), "NOME", "excede o tamanho máximo de 4 caracteres (5 informados)"},
        {1, QStringLiteral("abc\U0001F4CA"), nullptr, nullptr},
        {1, QStringLiteral("abcd"), nullptr, nullptr},
    };
    for (const Caso& c : casos) {
        ds.Append();
        // Setting null or a text that is too long raises nothing at this point: both the required
        // check and the length check are made by Post, which is why the try surrounds Post alone.
        cod->SetValue(c.codigo);
        nome->SetValue(c.nome);
        if (!c.campoErro) {
            ds.Post();
            continue;
        }
        try {
            ds.Post();
            ADD_FAILURE() << "Post accepted " << c.nome.toStdString();
        } catch (const EnField& e) {
            EXPECT_EQ(e.FieldName(), QLatin1String(c.campoErro));
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.trecho))) << e.Message().toStdString();
        }
        // A refused Post does not leave the insert, so the user can correct the row. The Cancel
        // that follows is what takes the loop back to a state where the next Append starts clean.
        EXPECT_EQ(ds.State(), TnDataSetState::Insert); // the row stays being edited
        ds.Cancel();
    }
    // Two of the five cases were accepted. The cursor is on the last one, typed as "abcd" and held
    // as "ABCD" because of the field's CharCase.
    ASSERT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(nome->AsString(), QStringLiteral("ABCD"));

    // Required message names the display label.
    nome->Required = true;
    ds.Edit();
    // Clearing a required field is allowed while editing; the refusal comes at Post, and the
    // Cancel below then brings the row's value back.
    nome->Clear();
    try {
        ds.Post();
        ADD_FAILURE() << "no exception";
    } catch (const EnField& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Campo 'Série' deve ser informado"));
    }
    ds.Cancel();

    // Values are held in the field's type.
    ds.Edit();
    // The nearest double to 2.675 is slightly below it, about 2.67499999999999982, so rounding the
    // binary value would give 2.67. The field must round the decimal number the double stands for
    // and hold 2.68.
    valor->SetValue(2.675);                       // a double from a driver
    EXPECT_EQ(valor->AsDecimal(), D("2.68"));
    // A half is rounded away from zero: 1.005 becomes 1.01 at two places.
    valor->SetAsDecimal(D("1.005"));
    EXPECT_EQ(valor->Value().value<Decimal>(), D("1.01"));
    // Text is read in the Brazilian form, with the point grouping thousands and the comma before
    // the decimals: 1234.565, then rounded to 1234.57.
    valor->SetAsString(QStringLiteral("1.234,565"));
    EXPECT_EQ(valor->AsDecimal(), D("1234.57"));
    // A Date field takes the date of an ISO text with a time and drops the time. SetAsString below
    // reads the form a user types, day first.
    data->SetValue(QStringLiteral("2024-03-05 10:20:00"));
    EXPECT_EQ(data->Value(), QVariant(QDate(2024, 3, 5)));
    data->SetAsString(QStringLiteral("29/02/2024"));
    EXPECT_EQ(data->AsDate(), QDate(2024, 2, 29));
    // Text that is not wholly a number is refused. In particular "1x" is not read as 1.
    EXPECT_THROW(valor->SetAsString(QStringLiteral("doze")), EnField);
    EXPECT_THROW(cod->SetValue(QStringLiteral("1x")), EnField);
    ds.Cancel();
}

// ------------------------------------------------------ old and new values

TEST_F(ClientDataSet, ValoresAntigosEStatus)
{
    Linha(1, 1, QStringLiteral("ANA"), "10.00");
    Linha(1, 2, QStringLiteral("BIA"), "20.00");
    Linha(1, 3, QStringLiteral("CAIO"), "30.00");
    auto ds = Dataset();
    TnField* valor = ds->FieldByName(QStringLiteral("VALOR"));

    ds->Edit();
    valor->SetAsDecimal(D("11.50"));
    // OldValue is the value as read from the database, already available during the edition and
    // kept after Post, until the change is applied or cancelled.
    EXPECT_EQ(valor->OldValue().value<Decimal>(), D("10.00"));
    ds->Post();
    EXPECT_EQ(ds->UpdateStatus(), TnUpdateStatus::Modified);
    EXPECT_EQ(valor->AsDecimal(), D("11.50"));
    EXPECT_EQ(valor->OldValue().value<Decimal>(), D("10.00"));
    ds->Edit(); // a second edit keeps the value as read
    valor->SetAsDecimal(D("12.00"));
    ds->Post();
    EXPECT_EQ(valor->OldValue().value<Decimal>(), D("10.00"));

    // The cursor is on the new row afterwards, so the field pointer now tells of it. A row that
    // was never read has no old value, hence null rather than 5.00.
    Adicionar(*ds, 1, 9, QStringLiteral("NOVA"), "5.00");
    EXPECT_EQ(ds->UpdateStatus(), TnUpdateStatus::Inserted);
    EXPECT_TRUE(valor->OldValue().isNull());
    // Changes are counted by row, not by Post: the row posted twice counts once, and the insert
    // makes two.
    EXPECT_EQ(ds->ChangeCount(), 2);
    ds->Delete(); // an insert deleted before apply leaves no change
    EXPECT_EQ(ds->ChangeCount(), 1);

    // Deleting a row that was read, unlike the insert above, leaves a change to apply: the
    // modified row 1 and the deleted row 2 make two. It also leaves the visible rows, so three
    // read rows become two.
    ASSERT_TRUE(ds->Locate(QStringLiteral("SEQ"), {2}));
    ds->Delete();
    EXPECT_EQ(ds->ChangeCount(), 2);
    EXPECT_EQ(ds->RecordCount(), 2);
    EXPECT_TRUE(ds->HouveAlteracoes());

    // Undoes the changes of each kind at once: row 1 returns to 10.00 as read, although it was
    // posted twice, and the deleted row 2 is back in its place between the others.
    ds->CancelUpdates();
    EXPECT_EQ(ds->ChangeCount(), 0);
    ASSERT_EQ(ds->RecordCount(), 3);
    QStringList nomes;
    for (ds->First(); !ds->Eof(); ds->Next())
        nomes << ds->FieldByName(QStringLiteral("NOME"))->AsString() + QLatin1Char('=') + valor->AsString();
    EXPECT_EQ(nomes, (QStringList{"ANA=10.00", "BIA=20.00", "CAIO=30.00"}));
}

// --------------------------------------------- orders, ranges, locate, links

TEST_F(ClientDataSet, OrdensIntervalosFiltroELocalizacao)
{
    TnClientDataSet ds;
    TnField* a = ds.AddField(QStringLiteral("A"), TnFieldType::Integer);
    TnField* b = ds.AddField(QStringLiteral("B"), TnFieldType::String, 10);
    ds.AddField(QStringLiteral("C"), TnFieldType::Decimal, 2, 18);
    ds.CreateDataSet();
    // Values of A repeat with different B, so that the second order field decides something, and C
    // numbers the rows in the order they were added, which the filter and Lookup checks use.
    const QList<std::tuple<int, const char*, const char*>> linhas = {
        {2, "b", "1.00"}, {1, "z", "2.00"}, {3, "a", "3.00"}, {2, "d", "4.00"}, {1, "c", "5.00"}};
    for (const auto& [va, vb, vc] : linhas) {
        ds.Append();
        a->SetValue(va);
        b->SetValue(QString::fromLatin1(vb));
        ds.FieldByName(QStringLiteral("C"))->SetAsDecimal(D(vc));
        ds.Post();
    }
    // Gives the rows as A followed by B, such as "2d", in their visible order. It moves the cursor
    // and leaves it at the last row, so checks of RecNo are made before it is called.
    auto ordem = [&]() {
        QStringList r;
        for (ds.First(); !ds.Eof(); ds.Next()) r << QString::number(a->AsInteger()) + b->AsString();
        return r;
    };
    // A ascending, and rows with the same A by B descending: "z" before "c" for 1, "d" before "b"
    // for 2. The names match the fields in any letter case.
    ds.SetIndexFieldNames(QStringLiteral("a;B DESC"));
    EXPECT_EQ(ordem(), (QStringList{"1z", "1c", "2d", "2b", "3a"}));
    // Rows posted while ordered take their place, and the cursor follows them.
    ds.Append();
    // The posted row 0x sorts before all the others, so it becomes record 1, with the cursor on
    // it.
    a->SetValue(0);
    b->SetValue(QStringLiteral("x"));
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 1);
    ds.Edit();
    // Changing the order fields of a row moves it when it is posted: 2c goes after 1z, 1c and 2d,
    // which makes it record 4, and the cursor goes with it.
    a->SetValue(2);
    b->SetValue(QStringLiteral("c"));
    ds.Post();
    EXPECT_EQ(ds.RecNo(), 4);
    EXPECT_EQ(ordem(), (QStringList{"1z", "1c", "2d", "2c", "2b", "3a"}));

    // A range may give values for the leading order fields alone. Here both ends are A = 2, with B
    // left free.
    ds.SetRange({2}, {2});
    EXPECT_EQ(ordem(), (QStringList{"2d", "2c", "2b"}));
    // The bounds are compared in the direction of the order. From (2, "c") to (3, "a") the row 2d
    // is left out, because with B descending it comes before 2c.
    ds.SetRange({2, QStringLiteral("c")}, {3, QStringLiteral("a")}); // B descends: from "c" down to "a"
    EXPECT_EQ(ordem(), (QStringList{"2c", "2b", "3a"}));
    ds.CancelRange();
    EXPECT_EQ(ds.RecordCount(), 6);

    // Assigning the function does not filter yet; SetFiltered turns it on. The amounts above 2.50
    // are 5.00, 4.00 and 3.00. The row 2c never had C set and does not pass either.
    ds.Filter = [](const TnClientDataSet& d) { return d.FieldByName(QStringLiteral("C"))->AsDecimal() > D("2.50"); };
    ds.SetFiltered(true);
    EXPECT_EQ(ordem(), (QStringList{"1c", "2d", "3a"}));
    ds.SetFiltered(false);

    // The values are converted to compare, so the text "1" finds the integer 1. The last argument
    // ignores letter case, so "Z" finds "z"; without it the same search fails, and a failed search
    // leaves the cursor where it was.
    EXPECT_TRUE(ds.Locate(QStringLiteral("A;B"), {QStringLiteral("1"), QStringLiteral("Z")}, true));
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_FALSE(ds.Locate(QStringLiteral("A;B"), {1, QStringLiteral("Z")}));
    EXPECT_EQ(ds.RecNo(), 1);
    // Returns C of the first row whose B is "d". When no row matches, the result is a null variant
    // and no exception is raised.
    EXPECT_EQ(ds.Lookup(QStringLiteral("B"), {QStringLiteral("d")}, QStringLiteral("C")).value<Decimal>(), D("4.00"));
    EXPECT_EQ(ds.RecNo(), 1); // Lookup does not move
    EXPECT_TRUE(ds.Lookup(QStringLiteral("B"), {QStringLiteral("q")}, QStringLiteral("C")).isNull());
}

TEST_F(ClientDataSet, MestreDetalhe)
{
    // Declared before the detail, which keeps a link to it, so the master is destroyed after the
    // detail.
    TnClientDataSet mestre;
    TnField* mk = mestre.AddField(QStringLiteral("CODIGO"), TnFieldType::Integer);
    mestre.CreateDataSet();
    for (int k : {10, 20, 30}) {
        mestre.Append();
        mk->SetValue(k);
        mestre.Post();
    }
    TnClientDataSet det;
    // Smallint here and Integer in the master: the link compares the key values, not the types of
    // the two fields.
    TnField* dk = det.AddField(QStringLiteral("CODIGOMESTRE"), TnFieldType::Smallint);
    TnField* item = det.AddField(QStringLiteral("ITEM"), TnFieldType::Integer);
    det.CreateDataSet();
    // The rows of keys 10 and 20 are mixed, so showing the detail of one master means selecting
    // rows, not taking a run of them. Key 10 has two rows, 20 has three and 30 has none.
    for (auto [k, i] : QList<std::pair<int, int>>{{10, 1}, {20, 1}, {10, 2}, {20, 2}, {20, 3}}) {
        det.Append();
        dk->SetValue(k);
        item->SetValue(i);
        det.Post();
    }
    int rolagens = 0;
    // Assigned after the rows are loaded, so that what it counts are the scrolls caused by the
    // link.
    det.AfterScroll = [&rolagens](TnClientDataSet&) { ++rolagens; };
    // The arguments are the master, its key fields and the matching fields of the detail. From
    // here on, moving the master changes which rows the detail shows, with no call on the detail.
    det.SetMasterSource(&mestre, QStringLiteral("codigo"), QStringLiteral("CodigoMestre"));
    mestre.First();
    EXPECT_EQ(det.RecordCount(), 2);
    mestre.Next();
    EXPECT_EQ(det.RecordCount(), 3);
    EXPECT_EQ(dk->AsInteger(), 20);
    EXPECT_GT(rolagens, 0);
    // Master key 30 has no detail rows. An empty detail is a valid state, and a row can still be
    // appended to it.
    mestre.Next();
    EXPECT_EQ(det.RecordCount(), 0);

    det.Append(); // the new detail row takes the master's key
    // The key field is filled in by Append itself from the master's current row, so the row posted
    // below shows under master 30 at once.
    EXPECT_EQ(dk->Value(), QVariant(30));
    item->SetValue(1);
    det.Post();
    EXPECT_EQ(det.RecordCount(), 1);
    mestre.First();
    EXPECT_EQ(det.RecordCount(), 2);
    // A null master ends the link and the whole detail is visible again: the five rows loaded and
    // the one added under 30.
    det.SetMasterSource(nullptr, {}, {});
    EXPECT_EQ(det.RecordCount(), 6);
}

// ------------------------------------------------------------ ApplyUpdates

TEST_F(ClientDataSet, ApplyUpdatesGravaNaOrdemComEventos)
{
    Linha(1, 1, QStringLiteral("ANA"), "10.00");
    Linha(1, 2, QStringLiteral("BIA"), "20.00");
    Linha(1, 3, QStringLiteral("CAIO"), "30.00");
    auto ds = Dataset();
    QStringList log;
    ds->BeforeApplyUpdates = [&log](TnClientDataSet&) { log << QStringLiteral("BeforeApplyUpdates"); };
    ds->AfterApplyUpdates = [&log](TnClientDataSet&) { log << QStringLiteral("AfterApplyUpdates"); };
    // Called for each record before it is written. The record gives old and new values by column
    // name, and what the handler sets in it goes into the write. For the modified row it must
    // report VALOR as changed and NOME as unchanged, which is what lets the write leave NOME out.
    ds->Provider()->BeforeUpdateRecord = [&log](TnDataSetProvider&, TnDeltaRecord& d, TnUpdateKind k, bool&) {
        log << QStringLiteral("Before:%1:%2").arg(QLatin1String(nomeKind(k))).arg(d.AsInteger(QStringLiteral("SEQ")));
        if (k == TnUpdateKind::Modify) {
            EXPECT_TRUE(d.Alterado(QStringLiteral("VALOR")));
            EXPECT_FALSE(d.Alterado(QStringLiteral("NOME")));
            EXPECT_EQ(d.OldValue(QStringLiteral("VALOR")).value<Decimal>(), D("10.00"));
        }
        // Replaces "NOVA" by "ajustado" on its way to the table. The checks after the apply expect
        // the adjusted name in the table and in the dataset too.
        if (k == TnUpdateKind::Insert) d.SetNewValue(QStringLiteral("NOME"), QStringLiteral("ajustado"));
    };
    ds->Provider()->AfterUpdateRecord = [&log](TnDataSetProvider&, TnDeltaRecord& d, TnUpdateKind k) {
        log << QStringLiteral("After:%1:%2").arg(QLatin1String(nomeKind(k))).arg(d.AsInteger(QStringLiteral("SEQ")));
    };

    ds->Edit();
    // The cursor is on record 1 after the opening, so this edits the row with SEQ 1 from 10.00 to
    // 10.29.
    ds->FieldByName(QStringLiteral("VALOR"))->SetAsDecimal(D("10.29"));
    ds->Post();
    Adicionar(*ds, 1, 9, QStringLiteral("NOVA"), "0.29");
    ASSERT_TRUE(ds->Locate(QStringLiteral("SEQ"), {2}));
    ds->Delete();
    // Another user changes the name of row 1 meanwhile: only the changed
    // column is written, so that change stays.
    nDMConexao().Executar(QStringLiteral("update TESTE_CDS set NOME = ? where SEQ = ?"), {QStringLiteral("OUTRO"), 1});

    // The result is the number of rows that failed, not the number written.
    EXPECT_EQ(ds->ApplyUpdates(0), 0);
    // The changes are written in the order they were made, edit, insert, delete, whatever the kind
    // or the position of the row, each one finished before the next begins.
    EXPECT_EQ(log, (QStringList{"BeforeApplyUpdates", "Before:Modify:1", "After:Modify:1", "Before:Insert:9",
                                "After:Insert:9", "Before:Delete:2", "After:Delete:2", "AfterApplyUpdates"}));
    EXPECT_EQ(Tabela(), (QStringList{"1/1/OUTRO/10.29", "1/3/CAIO/30.00", "1/9/ajustado/0.29"}));
    EXPECT_EQ(ds->ChangeCount(), 0);
    ASSERT_TRUE(ds->Locate(QStringLiteral("SEQ"), {9}));
    // After a successful apply the written values become the base for later edits: the row is
    // unmodified and its old value is the amount just inserted.
    EXPECT_EQ(ds->UpdateStatus(), TnUpdateStatus::Unmodified);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("ajustado"));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("VALOR"))->OldValue().value<Decimal>(), D("0.29"));

    // Read back on this engine: 29 cents; Refresh keeps the cursor on its key.
    ds->Last();
    ASSERT_EQ(ds->FieldByName(QStringLiteral("SEQ"))->AsInteger(), 9);
    // Key (0, 5) sorts before every other row, so after the refresh the row with SEQ 9 moves from
    // record 3 to record 4. Staying on the same record number would put the cursor on another row.
    nDMConexao().Executar(QStringLiteral("insert into TESTE_CDS (CODIGOESCRIT, SEQ) values (?, ?)"), {0, 5});
    ds->Refresh();
    EXPECT_EQ(ds->RecordCount(), 4);
    EXPECT_EQ(ds->RecNo(), 4);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("SEQ"))->AsInteger(), 9);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("VALOR"))->AsDecimal() * Decimal(100), Decimal(29));

    // A handler that writes the row itself skips the default write.
    ds->Provider()->BeforeUpdateRecord = [](TnDataSetProvider&, TnDeltaRecord&, TnUpdateKind, bool& applied) {
        // Set to true, the flag tells the provider that the handler did the writing. This one
        // writes nothing, so the delete counts as applied without error while the table still has
        // its four rows.
        applied = true;
    };
    ds->Provider()->AfterUpdateRecord = nullptr;
    ds->Delete();
    EXPECT_EQ(ds->ApplyUpdates(0), 0);
    EXPECT_EQ(Contar(QStringLiteral("TESTE_CDS")), 4);
}

TEST_F(ClientDataSet, ColunasDeOutraTabelaECalculadas)
{
    Linha(1, 1, QStringLiteral("ANA"), "10.00");
    nDMConexao().Executar(QStringLiteral("insert into TESTE_CDS_LOG (SEQ, TEXTO) values (?, ?)"), {1, QStringLiteral("obs")});
    TnClientDataSet ds;
    // Three kinds of columns: those of the table being edited, one joined from another table and
    // one expression. The calculated field added below is not in the query at all.
    ds.CommandText = QStringLiteral(
        "select t_t.*, l.TEXTO, t_t.SEQ * 10 as DEZ from TESTE_CDS t_t left join TESTE_CDS_LOG l on l.SEQ = t_t.SEQ");
    TnField* dobro = ds.AddField(QStringLiteral("DOBRO"), TnFieldType::Decimal, 2, 18);
    dobro->Calculated = true;
    // Runs for the row read and again when a field of the row is set. Here it may set DOBRO
    // outside Edit and Insert, where an ordinary field refuses a value.
    ds.OnCalcFields = [](TnClientDataSet& d) {
        d.FieldByName(QStringLiteral("DOBRO"))->SetAsDecimal(d.FieldByName(QStringLiteral("VALOR"))->AsDecimal() * Decimal(2));
    };
    ds.Open();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("TEXTO"))->AsString(), QStringLiteral("obs"));
    EXPECT_EQ(dobro->AsDecimal(), D("20.00"));
    // InUpdate tells which fields take part in the write. It is true for a column of the edited
    // table and false for the joined column and the expression.
    EXPECT_FALSE(ds.FieldByName(QStringLiteral("TEXTO"))->InUpdate);
    EXPECT_FALSE(ds.FieldByName(QStringLiteral("DEZ"))->InUpdate);
    EXPECT_TRUE(ds.FieldByName(QStringLiteral("NOME"))->InUpdate);
    // The fields were made from the query at Open, so the key marks are set afterwards and before
    // the first change is applied.
    for (const char* k : {"CODIGOESCRIT", "SEQ"}) ds.FieldByName(QLatin1String(k))->InKey = true;

    // The joined column, the expression and the calculated field are not
    // written back.
    ds.Append();
    ds.FieldByName(QStringLiteral("CODIGOESCRIT"))->SetValue(1);
    ds.FieldByName(QStringLiteral("SEQ"))->SetValue(2);
    // A text with a decimal comma is converted as it is set, and the calculated field follows at
    // once, before Post: 1.50 * 2 is 3.00.
    ds.FieldByName(QStringLiteral("VALOR"))->SetValue(QStringLiteral("1,50"));
    EXPECT_EQ(dobro->AsDecimal(), D("3.00"));
    // Fields that are not written back can still be set in memory, in an insert as here and in the
    // edit below. They must neither reach the other table nor make the write fail.
    ds.FieldByName(QStringLiteral("TEXTO"))->SetValue(QStringLiteral("nada"));
    ds.Post();
    ds.First();
    ds.Edit();
    ds.FieldByName(QStringLiteral("TEXTO"))->SetValue(QStringLiteral("outro"));
    ds.FieldByName(QStringLiteral("NOME"))->SetValue(QStringLiteral("ANA2"));
    ds.Post();
    EXPECT_EQ(ds.ApplyUpdates(0), 0);
    // NOME was never set in the new row and is null, hence the empty part in "1/2//1.50". The
    // joined table below still holds the text "obs", despite the two values set on TEXTO.
    EXPECT_EQ(Tabela(), (QStringList{"1/1/ANA2/10.00", "1/2//1.50"}));
    EXPECT_EQ(Log(), QStringList{"1:obs"});
}

// The fields made of a query's columns are the same at every opening of its
// text (the first reads the catalog, the next ones what was made of it), and
// made anew from the catalog once the schema changed.
TEST_F(ClientDataSet, CamposDaConsultaIguaisEmCadaAberturaESeguemOSchema)
{
    auto& c = nDMConexao();
    // Removes what a run that stopped halfway may have left in a lasting database, so that the
    // create below does not fail.
    c.Executar(QStringLiteral("drop table if exists TESTE_CDS_TIPO"));
    c.Executar(QStringLiteral("create table TESTE_CDS_TIPO (SEQ SMALLINT NOT NULL, TEXTO VARCHAR(20), primary key (SEQ))"));
    Linha(1, 1, QStringLiteral("ANA"), "10.00");
    // Opens a new dataset at each call, so whatever is equal or different between calls comes from
    // what is kept per query text and not from the fields of one object. Each field becomes a line
    // of name, type, size, precision, FixedChar and InUpdate.
    const auto campos = [] {
        TnClientDataSet ds;
        ds.CommandText = QStringLiteral("select t_t.*, l.TEXTO, t_t.SEQ * 10 as DEZ from TESTE_CDS t_t "
                                        "left join TESTE_CDS_TIPO l on l.SEQ = t_t.SEQ");
        ds.Open();
        QStringList r;
        for (int i = 0; i < ds.FieldCount(); ++i) {
            const TnField* f = ds.Field(i);
            r << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(f->FieldName().toUpper())
                     .arg(int(f->DataType()))
                     .arg(f->Size())
                     .arg(f->Precision())
                     .arg(f->FixedChar)
                     .arg(f->InUpdate);
        }
        return r;
    };
    const QStringList primeira = campos();
    // The five columns of TESTE_CDS, the joined TEXTO and the expression DEZ.
    ASSERT_EQ(primeira.size(), 7);
    // The blank after the name keeps the search to the line of that field, since the name is
    // followed by a blank there.
    ASSERT_EQ(primeira.filter(QStringLiteral("TEXTO ")).size(), 1);
    EXPECT_TRUE(primeira.filter(QStringLiteral("TEXTO ")).first().startsWith(QStringLiteral("TEXTO %1 ").arg(int(TnFieldType::String))));
    EXPECT_TRUE(primeira.filter(QStringLiteral("TEXTO ")).first().endsWith(QStringLiteral(" 0"))); // not written back
    EXPECT_EQ(primeira.filter(QStringLiteral("NOME ")),
              QStringList{QStringLiteral("NOME %1 10 0 0 1").arg(int(TnFieldType::String))});
    EXPECT_EQ(campos(), primeira);

    // The query text stays the same while TEXTO turns from a text into a number. Fields remembered
    // by the text alone would now be wrong, so the change of schema has to discard them.
    c.Executar(QStringLiteral("drop table TESTE_CDS_TIPO"));
    c.Executar(QStringLiteral("create table TESTE_CDS_TIPO (SEQ SMALLINT NOT NULL, TEXTO NUMERIC(15,2), primary key (SEQ))"));
    // A number now (as the engine's driver types a column of the joined table).
    const QStringList depois = campos();
    ASSERT_EQ(depois.filter(QStringLiteral("TEXTO ")).size(), 1);
    const QString texto = depois.filter(QStringLiteral("TEXTO ")).first();
    // Either number type is accepted, because the type reported for a joined column depends on the
    // engine's driver. What the test refuses is the old text type.
    EXPECT_TRUE(texto.startsWith(QStringLiteral("TEXTO %1 ").arg(int(TnFieldType::Decimal)))
                || texto.startsWith(QStringLiteral("TEXTO %1 ").arg(int(TnFieldType::Float))))
        << depois.join(u'|').toStdString();
    // The columns of the table that did not change must be described just as before.
    EXPECT_EQ(depois.filter(QStringLiteral("NOME ")), primeira.filter(QStringLiteral("NOME ")));
    c.Executar(QStringLiteral("drop table TESTE_CDS_TIPO"));
}

TEST_F(ClientDataSet, LinhaComFalhaNaoDeixaNadaPelaMetade)
{
    Linha(1, 1, QStringLiteral("ANA"), "10.00");
    // One value of maxErrors with the state it must leave behind in the two tables and in the
    // dataset.
    struct Caso {
        int maxErrors;
        bool comHandler;
        QStringList tabela; // expected TESTE_CDS after the apply
        QStringList log;    // expected TESTE_CDS_LOG
        int changeCount;
    };
    // Four inserts are applied, and SEQ 3 and the repeated key 1 fail. With -1 there is no limit:
    // SEQ 2 and 5 are written and two changes stay pending. With 0 the first failure is already
    // too many, and with 1 the second is, so nothing is written and all four stay pending.
    const QList<Caso> casos = {
        // every row tried; the failing ones (a handler error and a duplicate
        // key) leave nothing, the others are written
        {-1, true, {"1/1/ANA/10.00", "1/2/B2/2.00", "1/5/B5/5.00"}, {"2:B2", "5:B5"}, 2},
        // the first failure rolls the whole batch back
        {0, true, {"1/1/ANA/10.00"}, {}, 4},
        // more failures than allowed roll the whole batch back
        {1, true, {"1/1/ANA/10.00"}, {}, 4},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.maxErrors);
        // Each case starts from the single row (1, 1) and an empty log, whatever the case before
        // it wrote.
        nDMConexao().Executar(QStringLiteral("delete from TESTE_CDS where SEQ <> ?"), {1});
        nDMConexao().Executar(QStringLiteral("delete from TESTE_CDS_LOG"));
        auto ds = Dataset();
        ds->Provider()->BeforeUpdateRecord = [](TnDataSetProvider&, TnDeltaRecord& d, TnUpdateKind, bool&) {
            const int seq = d.AsInteger(QStringLiteral("SEQ"));
            // Written before the refusal below, on purpose. For SEQ 3 this log row must vanish
            // together with its record even when the rest of the batch is kept, so the undoing has
            // to be done record by record and include what the handler wrote.
            nDMConexao().Executar(QStringLiteral("insert into TESTE_CDS_LOG (SEQ, TEXTO) values (?, ?)"),
                                  {seq, d.AsString(QStringLiteral("NOME"))});
            if (seq == 3) throw EnField(QStringLiteral("SEQ"), QStringLiteral("Sequência 3 recusada"));
        };
        QStringList erros;
        // Records who failed and leaves the action as it came. The failed row then stays pending,
        // as the check on its status below expects.
        ds->OnReconcileError = [&erros](TnClientDataSet&, const TnReconcileError& e, TnDeltaRecord& d,
                                        TnReconcileAction&) {
            erros << QStringLiteral("%1:%2").arg(d.AsInteger(QStringLiteral("SEQ"))).arg(QLatin1String(nomeKind(e.UpdateKind)));
        };
        Adicionar(*ds, 1, 2, QStringLiteral("B2"), "2.00");
        Adicionar(*ds, 1, 3, QStringLiteral("B3"), "3.00");
        Adicionar(*ds, 1, 1, QStringLiteral("DUP"), "4.00"); // key already in the table
        Adicionar(*ds, 1, 5, QStringLiteral("B5"), "5.00");
        const int r = ds->ApplyUpdates(c.maxErrors);
        EXPECT_EQ(Tabela(), c.tabela);
        EXPECT_EQ(Log(), c.log);
        EXPECT_EQ(ds->ChangeCount(), c.changeCount);
        if (c.maxErrors == 0) {
            // With no failure allowed the apply stops at the first one, SEQ 3, so the duplicate
            // key is never reported. The other two cases go on to the second failure and report
            // both.
            EXPECT_EQ(r, 1);
            EXPECT_EQ(erros, QStringList{"3:Insert"});
        } else {
            EXPECT_EQ(r, 2);
            EXPECT_EQ(erros, (QStringList{"3:Insert", "1:Insert"}));
        }
        // Searched by SEQ and name together, so that the row found is certainly the refused
        // insert.
        ASSERT_TRUE(ds->Locate(QStringLiteral("SEQ;NOME"), {3, QStringLiteral("B3")}));
        EXPECT_EQ(ds->UpdateStatus(), TnUpdateStatus::Inserted); // a failed row stays to be applied
        // Whether the batch was kept or undone, the apply must close what it opened. A level left
        // open would take in the statements of the next case.
        EXPECT_EQ(nDMConexao().TransactionDepth(), 0);
    }
}

TEST_F(ClientDataSet, PendentesVoltamQuandoATransacaoDoChamadorDesfaz)
{
    Linha(1, 1, QStringLiteral("ANA"), "1.00");
    Linha(1, 2, QStringLiteral("BIA"), "2.00");
    Linha(1, 3, QStringLiteral("CAIO"), "3.00");
    // The table as it was before any change, to compare with after the rollback.
    const QStringList antes = Tabela();
    auto ds = Dataset();
    // One change of each kind is made here, an edit, a delete and an insert, since each has a
    // different state to bring back.
    ASSERT_TRUE(ds->Locate(QStringLiteral("SEQ"), {2}));
    ds->Edit();
    ds->FieldByName(QStringLiteral("NOME"))->SetValue(QStringLiteral("BETE"));
    ds->Post();
    ASSERT_TRUE(ds->Locate(QStringLiteral("SEQ"), {3}));
    ds->Delete();
    Adicionar(*ds, 1, 4, QStringLiteral("DIVA"), "4.00");
    ASSERT_EQ(ds->ChangeCount(), 3);

    // Applied inside a caller's transaction that then rolls back (an inner
    // level committed first, as nested savers do).
    auto& c = nDMConexao();
    c.StartTransaction();
    // A second level inside the first. Its Commit below makes nothing final, because the outer
    // level can still undo it.
    c.StartTransaction();
    ASSERT_EQ(ds->ApplyUpdates(0), 0);
    // The changes leave the pending list as soon as they are applied, even inside a transaction of
    // the caller, and stay out of it when the inner level commits.
    EXPECT_EQ(ds->ChangeCount(), 0);
    c.Commit();
    EXPECT_EQ(ds->ChangeCount(), 0);
    // The writes are undone in the database, so the dataset has to take back its three pending
    // changes. Otherwise it would show rows as saved that the table does not have.
    c.RollBack();

    EXPECT_EQ(Tabela(), antes);
    EXPECT_EQ(ds->ChangeCount(), 3);
    QStringList visiveis;
    for (ds->First(); !ds->Eof(); ds->Next())
        visiveis << QStringLiteral("%1/%2").arg(ds->FieldByName(QStringLiteral("SEQ"))->AsInteger())
                        .arg(ds->FieldByName(QStringLiteral("NOME"))->AsString());
    // The rows return to how they looked before the apply: the edited name is shown, the new row
    // is there, and row 3 is hidden again as a pending delete.
    EXPECT_EQ(visiveis, (QStringList{"1/ANA", "2/BETE", "4/DIVA"}));
    ASSERT_TRUE(ds->Locate(QStringLiteral("SEQ"), {2}));
    EXPECT_EQ(ds->UpdateStatus(), TnUpdateStatus::Modified);
    // The old value comes back with the change. The next apply needs it, because an update finds
    // its row by the values first read.
    EXPECT_EQ(ds->FieldByName(QStringLiteral("NOME"))->OldValue().toString(), QStringLiteral("BIA"));
    ASSERT_TRUE(ds->Locate(QStringLiteral("SEQ"), {4}));
    EXPECT_EQ(ds->UpdateStatus(), TnUpdateStatus::Inserted);

    // Applied again, each change is written once.
    ASSERT_EQ(ds->ApplyUpdates(0), 0);
    EXPECT_EQ(Tabela(), (QStringList{"1/1/ANA/1.00", "1/2/BETE/2.00", "1/4/DIVA/4.00"}));
    EXPECT_EQ(ds->ChangeCount(), 0);
}

TEST_F(ClientDataSet, GravacaoAvisadaComAsLinhasJaMarcadas)
{
    auto ds = Dataset();
    auto& c = nDMConexao();
    struct Aviso { int pendentes; bool soDoDataset; bool log; };
    QList<Aviso> avisos;
    // The callback holds ds and avisos by reference, so it has to be cancelled with this id before
    // they go out of scope.
    const int id = c.AssinarTabelasAlteradas([&](const TnTabelasAlteradas& t) {
        // Takes the state at the moment of the notice. A ChangeCount of 0 shows that the rows were
        // marked as applied before the observers were told; an observer that reads the dataset
        // then does not see the changes as still pending.
        avisos << Aviso{ds->ChangeCount(), t.SoPor(QStringLiteral("TESTE_CDS"), ds.get()), t.Contem(QStringLiteral("TESTE_CDS_LOG"))};
    });
    // The apply's own transaction: its observers see the rows as written,
    // and the table as written by the dataset alone.
    Adicionar(*ds, 1, 1, QStringLiteral("ANA"), "1.00");
    ds->ApplyUpdates(0);
    ASSERT_EQ(avisos.size(), 1);
    EXPECT_EQ(avisos[0].pendentes, 0);
    EXPECT_TRUE(avisos[0].soDoDataset);
    EXPECT_FALSE(avisos[0].log);
    // A statement of the handler writing the same table: not the dataset's alone.
    ds->Provider()->BeforeUpdateRecord = [](TnDataSetProvider&, TnDeltaRecord&, TnUpdateKind, bool&) {
        // Both statements run inside the apply but go through the connection. The first brings
        // TESTE_CDS_LOG into the notice. The second touches TESTE_CDS without the dataset as its
        // origin, so an observer may no longer assume that the dataset already knows every change.
        nDMConexao().Executar(QStringLiteral("insert into TESTE_CDS_LOG (SEQ, TEXTO) values (1, 'x')"));
        nDMConexao().Executar(QStringLiteral("update TESTE_CDS set NOME = 'ANA' where SEQ = 1"));
    };
    Adicionar(*ds, 1, 2, QStringLiteral("BIA"), "2.00");
    ds->ApplyUpdates(0);
    c.CancelarAssinatura(id);
    // One notice per apply, even though the second one also carried the handler's statements.
    ASSERT_EQ(avisos.size(), 2);
    EXPECT_FALSE(avisos[1].soDoDataset);
    EXPECT_TRUE(avisos[1].log);
}

// The provider tells each row it writes by its key: the key it had (update,
// delete) and the key it takes (insert, an update of the key).
TEST_F(ClientDataSet, GravacaoAvisaAsLinhasPelaChave)
{
    Linha(1, 1, QStringLiteral("ANA"), "1.00");
    Linha(1, 2, QStringLiteral("BIA"), "2.00");
    Linha(1, 3, QStringLiteral("CAIO"), "3.00");
    auto ds = Dataset();
    QStringList linhas;
    bool soDoDataset = true;
    // Collects the rows told in each notice as "column=value" pairs of the key, and checks that
    // the dataset is given as their origin.
    const int id = nDMConexao().AssinarTabelasAlteradas([&](const TnTabelasAlteradas& t) {
        for (const TnLinhaEscrita& l : t.Linhas(QStringLiteral("TESTE_CDS"))) {
            QStringList partes;
            // Valores is read with value(i), which gives a null variant instead of reading out of
            // bounds if it had fewer entries than Colunas.
            for (qsizetype i = 0; i < l.Colunas.size(); ++i)
                partes << l.Colunas[i] + QLatin1Char('=') + l.Valores.value(i).toString();
            linhas << partes.join(u',');
            if (l.Origem != ds.get()) soDoDataset = false;
        }
    });
    Adicionar(*ds, 1, 9, QStringLiteral("NOVE"), "9.00");
    ASSERT_TRUE(ds->Locate(QStringLiteral("SEQ"), {1}));
    ds->Edit();
    ds->FieldByName(QStringLiteral("NOME"))->SetValue(QStringLiteral("ANITA"));
    ds->Post();
    ASSERT_TRUE(ds->Locate(QStringLiteral("SEQ"), {3}));
    ds->Edit();
    // Changes the key itself, from 3 to 30. This is the case that needs two notices: whoever shows
    // row 3 must drop it, and whoever shows office 1 must learn of row 30.
    ds->FieldByName(QStringLiteral("SEQ"))->SetValue(30);
    ds->Post();
    ASSERT_TRUE(ds->Locate(QStringLiteral("SEQ"), {2}));
    ds->Delete();
    ASSERT_EQ(ds->ApplyUpdates(0), 0);
    nDMConexao().CancelarAssinatura(id);
    // Five keys for four changes, in the order the changes were made: the insert of 9, the edit of
    // 1, the old key 3 and the new key 30, and the delete of 2.
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("CODIGOESCRIT=1,SEQ=9"), QStringLiteral("CODIGOESCRIT=1,SEQ=1"),
                                   QStringLiteral("CODIGOESCRIT=1,SEQ=3"), QStringLiteral("CODIGOESCRIT=1,SEQ=30"),
                                   QStringLiteral("CODIGOESCRIT=1,SEQ=2")}));
    EXPECT_TRUE(soDoDataset);
}

namespace {
// The notifications of a dataset, as "Linha:2", "LinhaInserida:4",
// "LinhaExcluida:1", "Dados", "Rolagem".
struct AvisosDataset {
    // Adds itself as an observer for as long as it lives. The callback keeps its address, so the
    // object has to stay where it was built, and it must be destroyed before the dataset, as
    // happens when it is declared after it.
    explicit AvisosDataset(TnClientDataSet& ds) : m_ds(ds)
    {
        m_id = ds.AddObserver([this](TnEventoDataSet e, TnField*) {
            switch (e) {
            // The row number is asked for during the notice itself, as it belongs to the event
            // being told. It counts from 0, unlike RecNo.
            case TnEventoDataSet::Linha: lista << QStringLiteral("Linha:%1").arg(m_ds.LinhaNotificada()); break;
            case TnEventoDataSet::LinhaInserida: lista << QStringLiteral("LinhaInserida:%1").arg(m_ds.LinhaNotificada()); break;
            case TnEventoDataSet::LinhaExcluida: lista << QStringLiteral("LinhaExcluida:%1").arg(m_ds.LinhaNotificada()); break;
            case TnEventoDataSet::Dados: lista << QStringLiteral("Dados"); break;
            case TnEventoDataSet::Rolagem: lista << QStringLiteral("Rolagem"); break;
            // Other events are left out of the list, so that the tests compare the notices about
            // rows, data and scrolling alone.
            default: break;
            }
        });
    }
    ~AvisosDataset() { m_ds.RemoveObserver(m_id); }
    TnClientDataSet& m_ds;
    int m_id = 0;
    QStringList lista;
};

// The visible rows as "seq/nome".
QStringList visiveis(TnClientDataSet& ds)
{
    QStringList r;
    // Reads by row index instead of moving the cursor, so calling it raises no scroll and does not
    // disturb a later check of the current record.
    for (int i = 0; i < ds.RecordCount(); ++i)
        r << QStringLiteral("%1/%2").arg(ds.ValorNaLinha(i, ds.FieldIndex(QStringLiteral("SEQ"))).toInt())
                 .arg(ds.ValorNaLinha(i, ds.FieldIndex(QStringLiteral("NOME"))).toString());
    return r;
}
} // namespace

// Reading some rows again: those of the keys take their new values, move
// where the order puts them, leave or join; every other row stays as it was
// read, even one the database changed meanwhile; the grid hears of each row.
TEST_F(ClientDataSet, RelerLinhasSoAsDasChaves)
{
    for (int seq = 1; seq <= 5; ++seq) Linha(1, seq, QStringLiteral("N%1").arg(seq), "1.00");
    auto ds = Dataset();
    // The order in memory by NOME replaces the query's order by key. A row whose name changed in
    // the database must therefore move, not just show its new text.
    ds->SetIndexFieldNames(QStringLiteral("NOME"));
    // Puts the cursor on the last row, N5, which is not among the rows read again.
    ASSERT_TRUE(ds->Locate(QStringLiteral("SEQ"), {5}));
    // Behind its back: 2 renamed to sort last, 3 removed, 6 added, 4 renamed.
    ExecutarOutroDesktop(QStringLiteral("update TESTE_CDS set NOME = 'Z2' where SEQ = 2"));
    ExecutarOutroDesktop(QStringLiteral("delete from TESTE_CDS where SEQ = 3"));
    ExecutarOutroDesktop(QStringLiteral("insert into TESTE_CDS (CODIGOESCRIT, SEQ, NOME, VALOR) values (1, 6, 'A6', 6)"));
    ExecutarOutroDesktop(QStringLiteral("update TESTE_CDS set NOME = 'N4 NOVO' where SEQ = 4"));
    // Created after the search, so that its list starts with what RelerLinhas tells.
    AvisosDataset avisos(*ds);
    // A key is a list of field indexes with a list of values in the same order: here the office,
    // fixed at 1, and the SEQ.
    auto chave = [&](int seq) {
        return TnChaveLinhas{{ds->FieldIndex(QStringLiteral("CODIGOESCRIT")), ds->FieldIndex(QStringLiteral("SEQ"))}, {1, seq}};
    };
    // Row 4 was also renamed but is not asked for, so it must go on showing N4.
    ASSERT_TRUE(ds->RelerLinhas({chave(2), chave(3), chave(6)}));
    EXPECT_EQ(visiveis(*ds), (QStringList{"6/A6", "1/N1", "4/N4", "5/N5", "2/Z2"}));
    // Indexes at the moment of each notice. From N1 N2 N3 N4 N5 the rows at 2 and then 1 leave;
    // going from the end backwards keeps the lower index valid. N1 N4 N5 remain, Z2 joins at 3 and
    // A6 at 0. A grid that repeats these steps in order ends with the same rows.
    EXPECT_EQ(avisos.lista, (QStringList{"LinhaExcluida:2", "LinhaExcluida:1", "LinhaInserida:3", "LinhaInserida:0"}));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("SEQ"))->AsInteger(), 5); // the cursor stays on its row
    // N5 was record 5. Two rows left before it and one joined, so it is record 4, still under the
    // cursor.
    EXPECT_EQ(ds->RecNo(), 4);
    // Values read again count as read from the database, not as changes to apply.
    EXPECT_EQ(ds->ChangeCount(), 0);

    // By a column that is not the key: every row holding the value.
    ExecutarOutroDesktop(QStringLiteral("update TESTE_CDS set VALOR = 7 where NOME = 'N1'"));
    avisos.lista.clear();
    ASSERT_TRUE(ds->RelerLinhas({TnChaveLinhas{{ds->FieldIndex(QStringLiteral("NOME"))}, {QStringLiteral("N1")}}}));
    ASSERT_TRUE(ds->Locate(QStringLiteral("SEQ"), {1}));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("VALOR"))->AsDecimal(), D("7.00"));
    // The row stays in its place, so the notice is of a changed row, at index 1 after A6. The
    // first entry alone is checked, because the search above adds notices of its own.
    EXPECT_EQ(avisos.lista.first(), QStringLiteral("Linha:1"));

    // Not over pending changes, nor without key fields: nothing is done.
    ds->Edit();
    ds->FieldByName(QStringLiteral("NOME"))->SetValue(QStringLiteral("EDITADA"));
    ds->Post();
    // A pending change in row 1 is enough to refuse the reading of row 4. The caller learns from
    // the false that it has to bring the data up to date another way.
    EXPECT_FALSE(ds->RelerLinhas({chave(4)}));
    // Removes the pending change, so that the next refusal has a single cause, the missing key
    // fields.
    ds->CancelUpdates();
    ds->FieldByName(QStringLiteral("SEQ"))->InKey = false;
    ds->FieldByName(QStringLiteral("CODIGOESCRIT"))->InKey = false;
    EXPECT_FALSE(ds->RelerLinhas({chave(4)}));
    // Neither refused call changed anything: row 4 still shows N4, although the database holds "N4
    // NOVO".
    EXPECT_EQ(visiveis(*ds), (QStringList{"6/A6", "1/N1", "4/N4", "5/N5", "2/Z2"}));
}

// A refresh keeps the rows with pending changes as they are and reads every
// other row; it tells when the database changed a row a change was made on.
TEST_F(ClientDataSet, RefreshGuardaAsAlteracoesPendentes)
{
    for (int seq = 1; seq <= 4; ++seq) Linha(1, seq, QStringLiteral("N%1").arg(seq), "1.00");
    auto ds = Dataset();
    // Leaves one pending change of each kind: an edit of row 1, a delete of row 4 and an insert of
    // row 7. The other desktop then touches rows 2 and 5, which have no pending change.
    ASSERT_TRUE(ds->Locate(QStringLiteral("SEQ"), {1}));
    ds->Edit();
    ds->FieldByName(QStringLiteral("NOME"))->SetValue(QStringLiteral("EDITADA"));
    ds->Post();
    ASSERT_TRUE(ds->Locate(QStringLiteral("SEQ"), {4}));
    ds->Delete();
    Adicionar(*ds, 1, 7, QStringLiteral("NOVA"), "7.00");
    ExecutarOutroDesktop(QStringLiteral("update TESTE_CDS set NOME = 'OUTRO' where SEQ = 2"));
    ExecutarOutroDesktop(QStringLiteral("insert into TESTE_CDS (CODIGOESCRIT, SEQ, NOME, VALOR) values (1, 5, 'N5', 5)"));

    EXPECT_TRUE(ds->Refresh());
    // Row 2 shows the other desktop's name and row 5 has joined, while row 1 keeps its edit, row 4
    // stays hidden although the table still has it, and row 7 is kept although the table does not
    // have it.
    EXPECT_EQ(visiveis(*ds), (QStringList{"1/EDITADA", "2/OUTRO", "3/N3", "5/N5", "7/NOVA"}));
    EXPECT_EQ(ds->ChangeCount(), 3);
    EXPECT_EQ(ds->FieldByName(QStringLiteral("SEQ"))->AsInteger(), 7); // the cursor stays on its key

    // The edited row changed in the database meanwhile: stale, the edit kept.
    ExecutarOutroDesktop(QStringLiteral("update TESTE_CDS set VALOR = 2 where SEQ = 1"));
    // The edit was of NOME and the other desktop changed VALOR, yet the row counts as stale: the
    // row no longer is what the change was made on. The false is a warning only, and all three
    // changes are still pending.
    EXPECT_FALSE(ds->Refresh());
    ASSERT_TRUE(ds->Locate(QStringLiteral("SEQ"), {1}));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("EDITADA"));
    EXPECT_EQ(ds->UpdateStatus(), TnUpdateStatus::Modified);
    EXPECT_EQ(ds->ChangeCount(), 3);

    // With nothing pending, the refresh has no conflict to tell and every row is taken from the
    // table, including row 4, whose delete was cancelled.
    ds->CancelUpdates();
    EXPECT_TRUE(ds->Refresh());
    EXPECT_EQ(visiveis(*ds), (QStringList{"1/N1", "2/OUTRO", "3/N3", "4/N4", "5/N5"}));
}

TEST_F(ClientDataSet, ReconcileCancelESemHandler)
{
    Linha(1, 1, QStringLiteral("ANA"), "10.00");
    Linha(1, 2, QStringLiteral("BIA"), "20.00");
    auto ds = Dataset();
    // Row 2 is deleted by another user: the update finds nothing.
    ds->Last();
    ds->Edit();
    // The cursor is on the last row, SEQ 2, the one that is removed from the table below while
    // this change is pending.
    ds->FieldByName(QStringLiteral("NOME"))->SetValue(QStringLiteral("BETE"));
    ds->Post();
    Adicionar(*ds, 1, 7, QStringLiteral("SETE"), "7.00");
    nDMConexao().Executar(QStringLiteral("delete from TESTE_CDS where SEQ = ?"), {2});

    QString mensagem;
    ds->OnReconcileError = [&mensagem](TnClientDataSet&, const TnReconcileError& e, TnDeltaRecord&,
                                       TnReconcileAction& acao) {
        mensagem = e.Message;
        // The handler answers through this reference. Cancel gives up the change and returns the
        // row to its old values, while Skip, used in later tests, leaves it pending.
        acao = TnReconcileAction::Cancel;
    };
    // No limit on errors, so the insert of row 7 is written although the update before it failed.
    EXPECT_EQ(ds->ApplyUpdates(-1), 1);
    // An update that finds no row is an error shown in the user's words, not a silent success.
    EXPECT_TRUE(mensagem.contains(QStringLiteral("outro usuário"))) << mensagem.toStdString();
    EXPECT_EQ(Tabela(), (QStringList{"1/1/ANA/10.00", "1/7/SETE/7.00"}));
    EXPECT_EQ(ds->ChangeCount(), 0); // Cancel reverted the row in memory
    // The row is back in the dataset as first read, with the name BIA, even though the table no
    // longer has it; only a new reading would remove it.
    ASSERT_TRUE(ds->Locate(QStringLiteral("SEQ"), {2}));
    EXPECT_EQ(ds->FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("BIA"));

    // Without a handler the first error is raised after the rollback.
    ds->OnReconcileError = nullptr;
    Adicionar(*ds, 1, 8, QStringLiteral("OITO"), "8.00");
    Adicionar(*ds, 1, 1, QStringLiteral("DUP"), "1.00");
    // Row 8 is written before the duplicate key fails. The exception must come after everything
    // was undone, which the next checks show: the table has its two rows, both inserts are pending
    // and no transaction is open.
    EXPECT_THROW(ds->ApplyUpdates(0), EnException);
    EXPECT_EQ(Contar(QStringLiteral("TESTE_CDS")), 2);
    EXPECT_EQ(ds->ChangeCount(), 2);
    EXPECT_EQ(nDMConexao().TransactionDepth(), 0);
}

// An update finds its row by the original values of what it changes: a
// timestamp written by another program (another text form on SQLite,
// microseconds on PostgreSQL) still finds it; a value another desktop
// changed meanwhile does not, and the row is refused, never overwritten.
TEST_F(ClientDataSet, AlteracaoDeOutroDesktopRecusadaCarimboNaPrecisaoDoBanco)
{
    auto& c = nDMConexao();
    c.Executar(QStringLiteral("drop table if exists TST_CARIMBO"));
    c.Executar(QStringLiteral("create table TST_CARIMBO (ID INTEGER NOT NULL PRIMARY KEY, NOTA VARCHAR(20), MOMENTO TIMESTAMP)"));
    // The fraction differs by engine on purpose. A QDateTime keeps milliseconds, so the .123456 on
    // PostgreSQL cannot be held whole in the dataset, and comparing it exactly with the value read
    // would not find the row.
    ExecutarOutroDesktop(EhPostgres() ? QStringLiteral("insert into TST_CARIMBO values (1, 'a', '2024-03-05 08:00:00.123456')")
                                      : QStringLiteral("insert into TST_CARIMBO values (1, 'a', '2024-03-05 08:00:00.123')"));
    TnClientDataSet ds;
    ds.CommandText = QStringLiteral("select ID, NOTA, MOMENTO from TST_CARIMBO order by ID");
    ds.AddField(QStringLiteral("ID"), TnFieldType::Integer)->InKey = true;
    ds.AddField(QStringLiteral("NOTA"), TnFieldType::String, 20);
    ds.AddField(QStringLiteral("MOMENTO"), TnFieldType::DateTime);
    ds.Open();
    const QString erroOutro = QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente.");
    QString erro;
    ds.OnReconcileError = [&erro](TnClientDataSet&, const TnReconcileError& e, TnDeltaRecord&, TnReconcileAction& a) {
        erro = e.Message;
        // Skip leaves the refused change pending, which the ChangeCount of 1 further on relies on.
        a = TnReconcileAction::Skip;
    };

    ds.Edit();
    // Changes the timestamp itself, so its original value is part of the search for the row. The
    // apply must find it despite the digits lost in reading.
    ds.FieldByName(QStringLiteral("MOMENTO"))->SetValue(QDateTime(QDate(2024, 3, 6), QTime(9, 30)));
    ds.Post();
    EXPECT_EQ(ds.ApplyUpdates(0), 0) << erro.toStdString();

    ExecutarOutroDesktop(QStringLiteral("update TST_CARIMBO set NOTA = 'b' where ID = 1"));
    ds.Edit();
    // The dataset still believes NOTA to be 'a' while the table has 'b'. The same column is
    // changed on both sides, so writing "c" would silently lose the other desktop's value.
    ds.FieldByName(QStringLiteral("NOTA"))->SetValue(QStringLiteral("c"));
    ds.Post();
    EXPECT_EQ(ds.ApplyUpdates(0), 1);
    EXPECT_EQ(erro, erroOutro);
    EXPECT_EQ(Valor(QStringLiteral("select NOTA from TST_CARIMBO")).toString(), QStringLiteral("b"));
    EXPECT_EQ(ds.ChangeCount(), 1);

    // Both steps are needed before the delete: the first drops the refused edit, the second reads
    // 'b' as the new original value.
    ds.CancelUpdates();
    ds.Refresh();
    ds.Delete(); // stale no more
    EXPECT_EQ(ds.ApplyUpdates(0), 0) << erro.toStdString();
    EXPECT_EQ(Contar(QStringLiteral("TST_CARIMBO")), 0);
    c.Executar(QStringLiteral("drop table TST_CARIMBO"));
}

// A field that upper-cases what is typed shows a row written in lower case
// by another program as it is stored, so the row is found by it: it can be
// deleted, and edited in another column, without a false "changed by
// another user".
TEST_F(ClientDataSet, MaiusculasSoNoQueEDigitado)
{
    auto& c = nDMConexao();
    c.Executar(QStringLiteral("drop table if exists TST_CAIXA"));
    c.Executar(QStringLiteral("create table TST_CAIXA (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(20), NOTA VARCHAR(20))"));
    // The names are in mixed case, as a program without the upper-case rule would store them.
    ExecutarOutroDesktop(QStringLiteral("insert into TST_CAIXA values (1, 'Imobiliária Sul', 'a'), (2, 'Outra', 'b')"));
    TnClientDataSet ds;
    ds.CommandText = QStringLiteral("select ID, NOME, NOTA from TST_CAIXA order by ID");
    ds.AddField(QStringLiteral("ID"), TnFieldType::Integer)->InKey = true;
    ds.AddField(QStringLiteral("NOME"), TnFieldType::String, 20)->Definicao.CharCase = QStringLiteral("upper");
    ds.AddField(QStringLiteral("NOTA"), TnFieldType::String, 20);
    ds.Open();
    QString erro;
    ds.OnReconcileError = [&erro](TnClientDataSet&, const TnReconcileError& e, TnDeltaRecord&, TnReconcileAction& a) {
        erro = e.Message;
        a = TnReconcileAction::Skip;
    };
    // CharCase must not touch a value that was read. If it did, the old value would be
    // "IMOBILIÁRIA SUL", and a search by it would not match the stored text.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("Imobiliária Sul"));
    // Deletes row 1 and the cursor goes to row 2, which the next lines edit. The one apply below
    // thus has to find two mixed-case rows, one to delete and one to update by its old name.
    ds.Delete();
    ds.Edit();
    ds.FieldByName(QStringLiteral("NOME"))->SetValue(QStringLiteral("nova"));
    ds.Post();
    // A value set by code is converted, unlike one that was read.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME"))->AsString(), QStringLiteral("NOVA"));
    EXPECT_EQ(ds.ApplyUpdates(0), 0) << erro.toStdString();
    EXPECT_EQ(Contar(QStringLiteral("TST_CAIXA")), 1);
    EXPECT_EQ(Valor(QStringLiteral("select NOME from TST_CAIXA")).toString(), QStringLiteral("NOVA"));
    c.Executar(QStringLiteral("drop table TST_CAIXA"));
}

// A text set by code takes the conversion of its field; an empty text is
// null, even for a required field.
TEST_F(ClientDataSet, TextoPelaConversaoDoCampo)
{
    // No CreateDataSet is called: ConverterTexto works from the field's definition and needs
    // neither a row nor an open dataset.
    TnClientDataSet ds;
    TnField* livre = ds.AddField(QStringLiteral("LIVRE"), TnFieldType::String, 10);
    TnField* fixo = ds.AddField(QStringLiteral("FIXO"), TnFieldType::String, 10);
    fixo->FixedChar = true;
    TnField* maiusc = ds.AddField(QStringLiteral("MAIUSC"), TnFieldType::Memo);
    maiusc->Definicao.CharCase = QStringLiteral("upper");
    TnField* numero = ds.AddField(QStringLiteral("NUMERO"), TnFieldType::Integer);
    TnField* valor = ds.AddField(QStringLiteral("VALOR"), TnFieldType::Decimal, 2, 18);
    valor->Required = true;
    struct Caso { TnField* campo; const char* texto; QVariant esperado; };
    // A free text keeps its blanks on both sides, while a fixed-length one loses those at the end
    // and keeps the leading one. Upper case covers accented letters. Numbers ignore the blanks
    // around them. A fixed text of blanks is empty once trimmed, hence null, and an empty amount
    // is null although VALOR is required, since that rule belongs to Post.
    const Caso casos[] = {
        {livre, " a b ", QStringLiteral(" a b ")}, {fixo, " a b  ", QStringLiteral(" a b")},
        {maiusc, "ção", QStringLiteral("ÇÃO")},    {numero, " 42 ", QVariant(42)},
        {valor, "1.234,5", QVariant::fromValue(Decimal::fromString(QStringLiteral("1234.50")))},
        {livre, "", QVariant()}, {fixo, "   ", QVariant()}, {valor, "", QVariant()},
    };
    for (const Caso& c : casos) {
        const QVariant v = c.campo->ConverterTexto(QString::fromUtf8(c.texto));
        EXPECT_EQ(v, c.esperado) << c.campo->FieldName().toStdString() << " '" << c.texto << "'";
        // The type is compared as well, because two QVariants of different number types can
        // compare as equal.
        EXPECT_EQ(v.metaType(), c.esperado.metaType()) << c.campo->FieldName().toStdString() << " '" << c.texto << "'";
    }
}

// A small integer holds what its column holds on both engines: a value past
// it, typed or set by code, is refused naming the field, never stored
// changed or left to one engine to refuse.
TEST_F(ClientDataSet, InteiroPequenoRecusaOQueAColunaNaoGuarda)
{
    TnClientDataSet ds;
    TnField* pequeno = ds.AddField(QStringLiteral("HISTORICO"), TnFieldType::Smallint);
    pequeno->DisplayLabel = QStringLiteral("Histórico");
    ds.CreateDataSet();
    ds.Append();
    // The two ends of a 16-bit integer, given as int, text and qlonglong. Both limits themselves
    // are valid.
    for (const QVariant& v : {QVariant(32767), QVariant(-32768), QVariant(QStringLiteral("32767")), QVariant(qlonglong(-32768))}) {
        EXPECT_NO_THROW(pequeno->SetValue(v)) << v.toString().toStdString();
        EXPECT_EQ(pequeno->AsInteger(), v.toInt());
    }
    // The values next past the limits and some farther out, in several source types. Cut to 16
    // bits, 32768 would turn into -32768 and 99999 into -31073, so the check has to be made before
    // any narrowing.
    for (const QVariant& v : {QVariant(99999), QVariant(32768), QVariant(-32769), QVariant(QStringLiteral("99999")),
                              QVariant(qlonglong(40000)), QVariant::fromValue(Decimal(32768))}) {
        // Restores a known value before each attempt, so that the check after the refusal shows
        // the row was left alone.
        pequeno->SetValue(7);
        try {
            pequeno->SetValue(v);
            ADD_FAILURE() << v.toString().toStdString() << " aceito";
        } catch (const EnField& e) {
            // The message quotes the value as it was given and names the field by its display
            // label, not by HISTORICO.
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' não é um valor válido para o campo 'Histórico'.").arg(v.toString()));
        }
        EXPECT_EQ(pequeno->AsInteger(), 7) << v.toString().toStdString();
    }
}

// A value set by code is held in the field's type: whole numbers as int
// (qlonglong for a large integer), texts as texts, a null of any type as null.
TEST_F(ClientDataSet, ValoresDoCodigoNoTipoDoCampo)
{
    TnClientDataSet ds;
    TnField* pequeno = ds.AddField(QStringLiteral("PEQUENO"), TnFieldType::Smallint);
    TnField* inteiro = ds.AddField(QStringLiteral("INTEIRO"), TnFieldType::Integer);
    TnField* grande = ds.AddField(QStringLiteral("GRANDE"), TnFieldType::Largeint);
    TnField* texto = ds.AddField(QStringLiteral("TEXTO"), TnFieldType::String, 12);
    TnField* fixo = ds.AddField(QStringLiteral("FIXO"), TnFieldType::String, 12);
    fixo->FixedChar = true;
    TnField* maiusc = ds.AddField(QStringLiteral("MAIUSC"), TnFieldType::String, 12);
    maiusc->Definicao.CharCase = QStringLiteral("upper");
    TnField* logico = ds.AddField(QStringLiteral("LOGICO"), TnFieldType::Boolean);
    TnField* decimal = ds.AddField(QStringLiteral("DECIMAL"), TnFieldType::Decimal);
    ds.CreateDataSet();
    // Variants that have a type and no value. They are not the same as an invalid QVariant, and
    // the fields must turn them into one, so that a null has a single form in a row.
    const QVariant intNulo(QMetaType::fromType<int>()), textoNulo(QMetaType::fromType<QString>());
    struct Caso { TnField* campo; QVariant valor; QVariant esperado; };
    // Each case gives a field, the value handed in and the value held. Integer fields hold int
    // whatever integer type comes in, and the large one holds qlonglong: 9000000000 does not fit
    // in 32 bits. Text fields turn numbers into text. Nulls of each type, and an empty text, end
    // as an invalid variant.
    const Caso casos[] = {
        {pequeno, 7, 7},
        {inteiro, -5, -5},
        {inteiro, qlonglong(3), 3},
        {inteiro, true, 1},
        {grande, qlonglong(9000000000LL), qlonglong(9000000000LL)},
        {grande, 3, qlonglong(3)},
        {texto, 42, QStringLiteral("42")},
        {texto, qlonglong(-9000000000LL), QStringLiteral("-9000000000")},
        {texto, QStringLiteral("a b "), QStringLiteral("a b ")},
        {fixo, 42, QStringLiteral("42")},
        {fixo, QStringLiteral("a b "), QStringLiteral("a b")},
        {maiusc, QStringLiteral("ção"), QStringLiteral("ÇÃO")},
        {maiusc, 7, QStringLiteral("7")},
        {inteiro, intNulo, QVariant()},
        {grande, QVariant(QMetaType::fromType<qlonglong>()), QVariant()},
        {texto, textoNulo, QVariant()},
        {texto, intNulo, QVariant()},
        {texto, QString(), QVariant()},
        {logico, QVariant(QMetaType::fromType<bool>()), QVariant()},
        {decimal, QVariant(QMetaType::fromType<Decimal>()), QVariant()},
    };
    ds.Append();
    for (const Caso& c : casos) {
        const std::string nome = c.campo->FieldName().toStdString() + " <- " + c.valor.toString().toStdString();
        // First the conversion alone, which does not touch the row; then the same value through
        // SetValue, which must agree with it.
        const QVariant v = c.campo->Converter(c.valor);
        EXPECT_EQ(v, c.esperado) << nome;
        EXPECT_EQ(v.metaType(), c.esperado.metaType()) << nome;
        // Set on the row, the field holds the same.
        c.campo->SetValue(c.valor);
        EXPECT_EQ(c.campo->Value(), c.esperado) << nome;
        EXPECT_EQ(c.campo->IsNull(), !c.esperado.isValid()) << nome;
        EXPECT_EQ(c.campo->AsString(), c.esperado.toString()) << nome;
        // So does a value handed over to it (a temporary).
        c.campo->Clear();
        // Passing a temporary may take another path than passing a named value. The field is
        // cleared before, so a call that did nothing could not pass with the value of the earlier
        // one.
        c.campo->SetValue(QVariant(c.valor));
        EXPECT_EQ(c.campo->Value(), c.esperado) << nome;
        EXPECT_EQ(c.campo->Value().metaType(), c.esperado.metaType()) << nome;
    }
    // A value refused leaves the one the row held.
    inteiro->SetValue(-5);
    // 3000000000 is past the 32-bit limit of 2147483647. It must be refused and not cut, and the
    // field keeps the -5 set just before.
    EXPECT_THROW(inteiro->SetValue(qlonglong(3000000000LL)), EnField);
    EXPECT_THROW(pequeno->SetValue(qlonglong(-3000000000LL)), EnField);
    EXPECT_EQ(inteiro->Value(), QVariant(-5));

    // Dates, flags and unscaled decimals: kept when valid, null when not.
    TnClientDataSet outros;
    TnField* dia = outros.AddField(QStringLiteral("DIA"), TnFieldType::Date);
    TnField* momento = outros.AddField(QStringLiteral("MOMENTO"), TnFieldType::DateTime);
    TnField* flag = outros.AddField(QStringLiteral("FLAG"), TnFieldType::Boolean);
    TnField* livre = outros.AddField(QStringLiteral("LIVRE"), TnFieldType::Decimal);
    TnField* centavos = outros.AddField(QStringLiteral("CENTAVOS"), TnFieldType::Decimal, 2, 18);
    const QDateTime quando(QDate(2024, 2, 29), QTime(23, 59, 58));
    // Sixteen significant digits, fourteen before the point and two after, one more than the 15
    // that some checks below depend on.
    const QVariant muitosDigitos = DV("12345678901234.56");
    // A Date field takes the date out of a date and time, and a DateTime field gives a plain date
    // the time 00:00. An invalid date becomes null. A number other than 0 is a true flag. LIVRE,
    // without a scale, keeps each digit it is given, while CENTAVOS rounds to two: 1.005 to 1.01.
    const Caso maisCasos[] = {
        {dia, QDate(2024, 2, 29), QDate(2024, 2, 29)},
        {dia, QDate(), QVariant()},
        {dia, QVariant(QMetaType::fromType<QDate>()), QVariant()},
        {dia, quando, QDate(2024, 2, 29)},
        {momento, quando, quando},
        {momento, QDateTime(), QVariant()},
        {momento, QDate(2024, 2, 29), QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {flag, true, true},
        {flag, false, false},
        {flag, QVariant(QMetaType::fromType<bool>()), QVariant()},
        {flag, 2, true},
        {livre, DV("1.23456789"), DV("1.23456789")},
        {livre, muitosDigitos, muitosDigitos},
        {livre, QVariant(QMetaType::fromType<Decimal>()), QVariant()},
        {livre, 5, DV("5")},
        {centavos, DV("1.005"), DV("1.01")},
        {centavos, DV("-2.5"), DV("-2.50")},
    };
    outros.CreateDataSet();
    outros.Append();
    for (const Caso& c : maisCasos) {
        const std::string nome = c.campo->FieldName().toStdString() + " <- " + c.valor.toString().toStdString();
        const QVariant v = c.campo->Converter(c.valor);
        EXPECT_EQ(v, c.esperado) << nome;
        EXPECT_EQ(v.metaType(), c.esperado.metaType()) << nome;
        // Set on the row, copied or handed over, the field holds the same.
        c.campo->SetValue(c.valor);
        EXPECT_EQ(c.campo->Value(), c.esperado) << nome;
        c.campo->Clear();
        c.campo->SetValue(QVariant(c.valor));
        EXPECT_EQ(c.campo->Value(), c.esperado) << nome;
        EXPECT_EQ(c.campo->Value().metaType(), c.esperado.metaType()) << nome;
    }
    // A dataset that writes its decimals holds only what its engine keeps
    // exactly (SQLite: 15 significant digits).
    TnClientDataSet gravado;
    // Naming a table is what makes this dataset one that writes. The field LIVRE above has the
    // same type and accepted the same sixteen digits, as its dataset had no table to write to.
    gravado.Provider()->TableName = QStringLiteral("TESTE_CDS");
    TnField* valorGravado = gravado.AddField(QStringLiteral("VALOR"), TnFieldType::Decimal);
    if (EhPostgres())
        EXPECT_EQ(valorGravado->Converter(muitosDigitos), muitosDigitos);
    else
        EXPECT_THROW(valorGravado->Converter(muitosDigitos), EnField);
    // Thirteen digits before the point and two after make exactly 15, which both engines accept.
    EXPECT_EQ(valorGravado->Converter(DV("1234567890123.45")), DV("1234567890123.45"));
    // The same on its row, whether the value is copied or handed over.
    gravado.CreateDataSet();
    gravado.Append();
    if (EhPostgres()) {
        valorGravado->SetValue(QVariant(muitosDigitos));
        EXPECT_EQ(valorGravado->Value(), muitosDigitos);
    } else {
        EXPECT_THROW(valorGravado->SetValue(muitosDigitos), EnField);
        EXPECT_THROW(valorGravado->SetValue(QVariant(muitosDigitos)), EnField);
        // Neither of the two refused calls left anything in the row.
        EXPECT_TRUE(valorGravado->IsNull());
    }
    gravado.Cancel();

    // A text of limited size is measured when the row is posted; a null
    // text has nothing to measure.
    ds.Cancel();
    ds.Append();
    texto->SetValue(textoNulo);
    // Exactly twelve characters, the size of the field, so the Post below accepts it.
    fixo->SetValue(QStringLiteral("123456789012"));
    ds.Post();
    EXPECT_TRUE(texto->IsNull());
    ds.Append();
    // Setting the value passes, as the conversion to text does not look at the length. The sign
    // and fourteen digits exceed the size of 12, and Post is what refuses them.
    texto->SetValue(qlonglong(-90000000000000LL)); // 15 characters
    EXPECT_THROW(ds.Post(), EnField);
    ds.Cancel();
}

// The values of a new row, set one at a time: each converted as it is
// set, the computed fields and the handlers told of each; a value refused
// leaves the row as it was and tells no one; outside an edition nothing is set.
TEST_F(ClientDataSet, ValoresDaLinhaNovaConvertidosEAvisados)
{
    TnClientDataSet ds;
    TnField* inteiro = ds.AddField(QStringLiteral("INTEIRO"), TnFieldType::Integer);
    TnField* texto = ds.AddField(QStringLiteral("TEXTO"), TnFieldType::String, 12);
    TnField* dobro = ds.AddField(QStringLiteral("DOBRO"), TnFieldType::Integer);
    dobro->Calculated = true;
    ds.CreateDataSet();
    QStringList log;
    int calculos = 0;
    ds.OnCalcFields = [&](TnClientDataSet& d) {
        // Counts the runs, so the test can tell that each value set recalculates the row exactly
        // once.
        ++calculos;
        d.FieldByName(QStringLiteral("DOBRO"))->SetValue(2 * d.FieldByName(QStringLiteral("INTEIRO"))->AsInteger());
    };
    ds.OnFieldChange = [&log, dobro](TnClientDataSet&, TnField& f) {
        // Logs the calculated field together with the name of the changed one. The result shows
        // that the calculation was already done when the handler ran.
        log << QStringLiteral("%1 %2").arg(f.FieldName(), dobro->AsString());
    };
    ds.Append();
    // Starts the count after Append, so that calculations made while the row was created are left
    // out.
    calculos = 0;
    // INTEIRO is still null and reads as 0 in the calculation, hence the log entry "TEXTO 0".
    // Setting " 7 " next gives 2 * 7 and "INTEIRO 14".
    texto->SetValue(QVariant(42));
    inteiro->SetValue(QVariant(QStringLiteral(" 7 ")));
    EXPECT_EQ(texto->Value(), QVariant(QStringLiteral("42")));
    EXPECT_EQ(inteiro->Value(), QVariant(7));
    EXPECT_EQ(dobro->Value(), QVariant(14));
    // One calculation per value set. The handler itself sets DOBRO, and that neither starts
    // another calculation nor adds a line to the log.
    EXPECT_EQ(calculos, 2);
    EXPECT_EQ(log, QStringList({QStringLiteral("TEXTO 0"), QStringLiteral("INTEIRO 14")}));

    log.clear();
    texto->SetValue(QVariant(QStringLiteral("x")));
    // The conversion fails before the row is touched, so INTEIRO keeps its 7 and the log has the
    // entry of TEXTO alone.
    EXPECT_THROW(inteiro->SetValue(QVariant(QStringLiteral("abc"))), EnField);
    EXPECT_EQ(texto->Value(), QVariant(QStringLiteral("x")));
    EXPECT_EQ(inteiro->Value(), QVariant(7));
    EXPECT_EQ(log, QStringList({QStringLiteral("TEXTO 14")}));
    ds.Post();
    ds.First();
    EXPECT_EQ(texto->AsString(), QStringLiteral("x"));
    EXPECT_EQ(inteiro->AsInteger(), 7);

    // The row was posted, so the dataset is in browse state and even a valid text is refused.
    EXPECT_THROW(texto->SetValue(QVariant(QStringLiteral("z"))), EnException);
    EXPECT_EQ(texto->AsString(), QStringLiteral("x"));
}

// The values a query gives, as each field keeps them, whatever way the rows
// are read (the first row through the driver, the next ones, on SQLite,
// from the engine's statement): whole numbers in whole-number fields of
// each size, texts (empty: null; fixed length: without the blanks after
// it), nulls and amounts.
TEST_F(ClientDataSet, ValoresLidosComoOsCamposGuardam)
{
    auto& c = nDMConexao();
    c.Executar(QStringLiteral("drop table if exists TESTE_CDS_LIDOS"));
    c.Executar(QStringLiteral("create table TESTE_CDS_LIDOS (ID INTEGER NOT NULL PRIMARY KEY, PEQ SMALLINT, INTE INTEGER, "
                              "GRANDE BIGINT, TEXTO VARCHAR(10), FIXO CHAR(5), VALOR NUMERIC(18,2))"));
    // The first row has every value, the second is null in all columns but the key, and the others
    // carry negatives, an empty text, trailing blanks and accents. Several rows are needed, as the
    // ones after the first may be read by another path.
    c.Executar(QStringLiteral("insert into TESTE_CDS_LIDOS values (1, 1, 10, 9000000000, 'a', 'ab', 1.5), "
                              "(2, NULL, NULL, NULL, NULL, NULL, NULL), (3, -2, -20, -9000000000, '', 'x  ', 2.25), "
                              "(4, 3, 30, 5, 'ção b ', 'abcde', 0)"));
    TnClientDataSet ds;
    ds.CommandText = QStringLiteral("select * from TESTE_CDS_LIDOS order by ID");
    ds.Open();
    ASSERT_EQ(ds.RecordCount(), 4);
    const QVariant nulo;
    // The values expected in one row, in the order of the columns after ID. Inside this test the
    // name hides the fixture's Linha function.
    struct Linha { QVariant peq, inte, grande, texto, fixo, valor; };
    // The empty text of row 3 is expected as null and its 'x  ' as "x". The trailing blank of "ção
    // b " stays, because TEXTO is not of fixed length. CHAR(5) may come back padded to five
    // characters, and "ab" must be held without the padding.
    const Linha esperadas[] = {
        {1, 10, qlonglong(9000000000LL), QStringLiteral("a"), QStringLiteral("ab"), DV("1.5")},
        {nulo, nulo, nulo, nulo, nulo, nulo},
        {-2, -20, qlonglong(-9000000000LL), nulo, QStringLiteral("x"), DV("2.25")},
        {3, 30, qlonglong(5), QStringLiteral("ção b "), QStringLiteral("abcde"), DV("0")},
    };
    int linha = 0;
    // The counter goes along with the cursor. The earlier check for exactly four records is what
    // keeps it inside the array of four rows.
    for (ds.First(); !ds.Eof(); ds.Next(), ++linha) {
        const Linha& e = esperadas[linha];
        const std::pair<const char*, const QVariant*> colunas[] = {{"PEQ", &e.peq},     {"INTE", &e.inte},
                                                                   {"GRANDE", &e.grande}, {"TEXTO", &e.texto},
                                                                   {"FIXO", &e.fixo},   {"VALOR", &e.valor}};
        for (const auto& [nome, esperado] : colunas) {
            const QVariant v = ds.FieldByName(QLatin1String(nome))->Value();
            EXPECT_EQ(v, *esperado) << nome << " row " << linha + 1;
            // Also tells a null of the right form from one that still carries the column's type.
            EXPECT_EQ(v.metaType(), esperado->metaType()) << nome << " row " << linha + 1;
        }
    }
    c.Executar(QStringLiteral("drop table TESTE_CDS_LIDOS"));
}

// The table's catalog (its columns and their declared types) is read once
// and read again once the schema changes: a column added is a field of its
// declared type; a table changed inside a transaction that is rolled back
// is as it was before.
TEST_F(ClientDataSet, CamposSeguemOSchemaDaTabela)
{
    auto& c = nDMConexao();
    c.Executar(QStringLiteral("drop table if exists TESTE_CDS_CAT"));
    c.Executar(QStringLiteral("create table TESTE_CDS_CAT (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(10))"));
    // Opens a new dataset at each call and gives the type of one field, or -1 when the query has
    // no such column, so a call shows what the connection knows of the table at that moment.
    const auto tipoDe = [](const char* campo) {
        TnClientDataSet ds;
        ds.CommandText = QStringLiteral("select * from TESTE_CDS_CAT");
        ds.Open();
        const TnField* f = ds.FindField(QLatin1String(campo));
        return f ? int(f->DataType()) : -1;
    };
    EXPECT_EQ(tipoDe("NOME"), int(TnFieldType::String));
    EXPECT_EQ(tipoDe("VALOR"), -1);

    c.Executar(QStringLiteral("alter table TESTE_CDS_CAT add column VALOR NUMERIC(15,2)"));
    c.Executar(QStringLiteral("insert into TESTE_CDS_CAT (ID, NOME, VALOR) values (1, 'A', 0.29)"));
    // The query text is the same as before the alter table. The new column appears with its
    // declared type because the change of schema made the catalog be read again.
    EXPECT_EQ(tipoDe("VALOR"), int(TnFieldType::Decimal));

    c.StartTransaction();
    c.Executar(QStringLiteral("drop table TESTE_CDS_CAT"));
    // The same table name with another shape: NOME is gone and VALOR is a text. The change is seen
    // from inside the transaction that made it.
    c.Executar(QStringLiteral("create table TESTE_CDS_CAT (ID INTEGER NOT NULL PRIMARY KEY, VALOR VARCHAR(10))"));
    EXPECT_EQ(tipoDe("VALOR"), int(TnFieldType::String));
    c.RollBack();
    // The rollback brings back the old table, so what was read of the catalog inside the
    // transaction has to be dropped as well. Otherwise VALOR would still be taken for a text and
    // NOME would be missing.
    EXPECT_EQ(tipoDe("VALOR"), int(TnFieldType::Decimal));
    EXPECT_EQ(tipoDe("NOME"), int(TnFieldType::String));
    c.Executar(QStringLiteral("drop table TESTE_CDS_CAT"));
}

// Field names are matched without regard to letter case or the blanks around
// them, whether the field was defined in upper case or not.
TEST(CamposDoDataset, NomesSemDiferencaDeMaiusculas)
{
    // Needs no database, so this test does without the fixture: fields can be added and looked up
    // in a dataset that was never opened.
    TnClientDataSet ds;
    ds.AddField(QStringLiteral("CodigoEscrit"), TnFieldType::Smallint);
    ds.AddField(QStringLiteral("NOME"), TnFieldType::String, 10);
    ds.AddField(QStringLiteral("Preço"), TnFieldType::Decimal, 2, 18);
    ds.AddField(QStringLiteral("TOTAL"), TnFieldType::Decimal, 2, 18);
    // Names with the index they must give, or -1 for none. Blanks and tabs around the name are
    // ignored, but not a blank inside it. Accented letters follow the letter case, yet "PRECO" is
    // not "Preço". A name of blanks alone finds nothing.
    const struct {
        const char* nome;
        int indice;
    } casos[] = {
        {"CodigoEscrit", 0}, {"CODIGOESCRIT", 0}, {"codigoescrit", 0}, {" CodigoEscrit ", 0}, {"\tCODIGOESCRIT", 0},
        {"NOME", 1},         {"nome", 1},         {"Nome ", 1},        {" NOME", 1},
        {"Preço", 2},        {"PREÇO", 2},        {"preço", 2},
        {"TOTAL", 3},        {"total", 3},
        {"CODIGO", -1},      {"NOMES", -1},       {"PRECO", -1},       {"NO ME", -1}, {"", -1}, {" ", -1},
    };
    for (const auto& c : casos) {
        const QString nome = QString::fromUtf8(c.nome);
        EXPECT_EQ(ds.FieldIndex(nome), c.indice) << c.nome;
        EXPECT_EQ(ds.FindField(nome) != nullptr, c.indice >= 0) << c.nome;
    }
    // A name already there, in any case, is refused.
    for (const char* nome : {"codigoescrit", "CODIGOESCRIT", " Nome", "nome", "PREÇO", "preço", "Total"})
        EXPECT_THROW(ds.AddField(QString::fromUtf8(nome), TnFieldType::String), EnException) << nome;
    // The refused names added no field.
    EXPECT_EQ(ds.FieldCount(), 4);
    // Without a field, the others are found at their new places.
    ds.RemoveField(QStringLiteral("nome"));
    EXPECT_EQ(ds.FieldIndex(QStringLiteral("NOME")), -1);
    // The fields after the removed one move down by one, so an index kept from before the removal
    // is no longer valid, and the name lookup must have followed the move.
    EXPECT_EQ(ds.FieldIndex(QStringLiteral("preço")), 1);
    EXPECT_EQ(ds.FieldIndex(QStringLiteral("Total")), 2);
    // The name is free again once its field is removed. The new field goes to the end, at index 3,
    // and not to its old place.
    EXPECT_EQ(ds.AddField(QStringLiteral("nome"), TnFieldType::String)->Index(), 3);
    EXPECT_EQ(ds.FieldIndex(QStringLiteral("NOME")), 3);
}

// What is kept per query text is found by the text's content, whether or not
// the text shares the characters of the one kept, and never for another text.
TEST(MemoDeTexto, AchaPeloConteudoENuncaOutroTexto)
{
    nDataSetInterno::TnMemoTexto<int> memo;
    const QString guardado = QStringLiteral("select A from T where B = ?");
    memo.Guardar(guardado, 1);
    // A QString copy shares its characters with the original until one of them changes, so this
    // text has the same address as the one kept, while montado has equal content in a buffer of
    // its own.
    const QString copia = guardado;
    const QString montado = QStringLiteral("select A from T ") + QStringLiteral("where B = ?");
    QString mudado = guardado;
    // Index 7 is the letter A after "select ". Writing to it gives this string its own buffer, so
    // the kept text is not altered, and the changed one must not be found.
    mudado[7] = u'C';
    QString cortado = guardado;
    cortado.chop(1);
    // Static because fromRawData does not copy: the strings made over this array point into it,
    // and so may the ones the memo keeps.
    static const QChar bruto[] = {u's', u'e', u'l', u'e', u'c', u't'};
    const struct {
        const char* caso;
        QString texto;
        int valor; // 0: not found
    } casos[] = {
        {"the same string", guardado, 1},
        {"a copy", copia, 1},
        {"built apart", montado, 1},
        {"changed after copied", mudado, 0},
        {"cut after copied", cortado, 0},
        {"another text", QStringLiteral("select A from T"), 0},
    };
    for (const auto& c : casos) {
        // Achar gives a pointer to the kept value, or null when the text is unknown. The table
        // uses 0 for that second case, which works because no value kept here is 0.
        const int* v = memo.Achar(c.texto);
        EXPECT_EQ(v ? *v : 0, c.valor) << c.caso;
    }
    // Texts over the same characters, of other lengths, are other texts.
    const QString seis = QString::fromRawData(bruto, 6);
    // Starts at the same address as seis and has another length. A comparison by address alone
    // would return the 6 kept for "select".
    const QString tres = QString::fromRawData(bruto, 3);
    memo.Guardar(seis, 6);
    EXPECT_EQ(memo.Achar(tres), nullptr);
    memo.Guardar(tres, 3);
    // Checks that keeping the shorter text did not replace the longer one. The literal "sel" below
    // has its own characters and is still found, by content.
    ASSERT_NE(memo.Achar(seis), nullptr);
    EXPECT_EQ(*memo.Achar(seis), 6);
    EXPECT_EQ(*memo.Achar(QStringLiteral("sel")), 3);
    // Guardar again replaces what was kept.
    memo.Guardar(copia, 2);
    // Kept under the copy and looked up by the first string: equal texts share one entry, so the 2
    // has replaced the 1.
    EXPECT_EQ(*memo.Achar(guardado), 2);
}

// Dates and timestamps as the database gives them back: text on SQLite
// ("yyyy-MM-dd", "yyyy-MM-ddTHH:mm:ss.zzz"), native values on PostgreSQL.
#include "nTestes.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "data/nClientDataSet.h"
#include "core/nExceptions.h"
#include <QDateTime>
#include <QTimeZone>

// A Date field keeps the day and drops the time, a DateTime field takes midnight when no time is
// given, and nData must find the same day as the Date field.
TEST(TesteDatasTexto, TextoIsoViraDataEDataHora)
{
    const TnField data(nullptr, QStringLiteral("DATA"), TnFieldType::Date);
    const TnField hora(nullptr, QStringLiteral("DATAHORA"), TnFieldType::DateTime);
    struct Caso { const char* texto; QDate data; QDateTime dataHora; };
    const QDate d(2024, 2, 29);
    // Digits after the seconds are a decimal fraction, not a count: ".5" is 500 ms and ".05" is 50
    // ms. A trailing Z makes the value a UTC instant, while the day stays the one written.
    // "29/02/2024" fixes day before month for the slashed form.
    const QList<Caso> casos{
        {"2024-02-29", d, QDateTime(d, QTime(0, 0))},
        {" 2024-02-29 ", d, QDateTime(d, QTime(0, 0))},
        {"2024-02-29 07:08", d, QDateTime(d, QTime(7, 8))},
        {"2024-02-29T07:08:09", d, QDateTime(d, QTime(7, 8, 9))},
        {"2024-02-29 23:59:59.5", d, QDateTime(d, QTime(23, 59, 59, 500))},
        {"2024-02-29T23:59:59.05", d, QDateTime(d, QTime(23, 59, 59, 50))},
        {"2024-02-29T23:59:59.123", d, QDateTime(d, QTime(23, 59, 59, 123))},
        {"2024-02-29T10:00:00Z", d, QDateTime(d, QTime(10, 0), QTimeZone::utc())},
        {"29/02/2024", d, QDateTime(d, QTime(0, 0))},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const QString t = QString::fromUtf8(c.texto);
        EXPECT_EQ(data.Converter(t).toDate(), c.data);
        EXPECT_EQ(hora.Converter(t).toDateTime(), c.dataHora);
        EXPECT_EQ(data.nData(t), c.data);
    }
    // 2023 has no 29 February. "2024-1-015" has the right length but a dash out of place, and the
    // last two have a letter where a digit belongs.
    for (const char* invalida : {"2023-02-29", "2024-13-01", "2024-1-015", "2024-02-3x", "20a4-02-03"}) {
        SCOPED_TRACE(invalida);
        EXPECT_THROW(data.Converter(QString::fromUtf8(invalida)), EnField);
        EXPECT_THROW(hora.Converter(QString::fromUtf8(invalida)), EnField);
    }
    for (const char* invalida : {"2024-02-29 25:00", "2024-02-29 10:61", "2024-02-29 10:00:61"}) {
        SCOPED_TRACE(invalida);
        EXPECT_THROW(hora.Converter(QString::fromUtf8(invalida)), EnField);
    }
}

// Text after the date is refused, never cut off: only a valid time may follow
// (a timestamp names its day). The refusal names the field and its caption.
TEST(TesteDatasTexto, TextoDepoisDaDataRecusadoNomeandoOCampo)
{
    TnField data(nullptr, QStringLiteral("DATAEMISSAO"), TnFieldType::Date);
    data.DisplayLabel = QStringLiteral("Data de Emissão");
    // Each text starts with a valid day, so a conversion that stopped reading after the date would
    // accept all of them.
    const char* const recusadas[] = {
        "2024-01-01T25:00", "2024-01-01 10:61", "2024-01-01x", "2024-01-01 lixo", "2024-01-01T",
        "2024-01-01 10:00 lixo", "01/01/2024 lixo", "01/01/2024 25:00", "01/01/2024x",
    };
    for (const char* texto : recusadas) {
        SCOPED_TRACE(texto);
        try {
            data.Converter(QString::fromUtf8(texto));
            // Reached when Converter returns normally. The try block is used instead of
            // EXPECT_THROW because the exception's name and message are checked too.
            ADD_FAILURE() << "aceita";
        } catch (const EnField& e) {
            EXPECT_EQ(e.FieldName(), QStringLiteral("DATAEMISSAO"));
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' não é um valor válido para o campo 'Data de Emissão'.")
                                       .arg(QString::fromUtf8(texto)));
        }
        // nData refuses the same texts with an invalid QDate instead of an exception.
        EXPECT_FALSE(data.nData(QString::fromUtf8(texto)).isValid());
    }
    const QDate d(2024, 1, 1);
    const struct { const char* texto; QDate data; } aceitas[] = {
        {"2024-01-01", d}, {"2024-01-01T23:59", d}, {"2024-01-01 10:00:00.000", d}, {"01/01/2024 10:30", d}, {"01012024", d},
    };
    for (const auto& c : aceitas) EXPECT_EQ(data.Converter(QString::fromUtf8(c.texto)).toDate(), c.data) << c.texto;
}

// A timestamp read as text is a local one, of the zone in force when it is
// read: a zone the process sets after an earlier conversion is the one the
// next conversion uses, and the one it had before comes back with it.
TEST(TesteDatasTexto, DataHoraLocalSegueAZonaDoProcesso)
{
    const TnField hora(nullptr, QStringLiteral("DATAHORA"), TnFieldType::DateTime);
    const QString texto = QStringLiteral("2024-01-15 12:00:00");
    // Converted before TZ is touched, so that a zone remembered from this first call would show up
    // in the loop.
    const QDateTime antes = hora.Converter(texto).toDateTime();
    const QByteArray tzAnterior = qgetenv("TZ");
    const bool tinhaTz = qEnvironmentVariableIsSet("TZ");
    // POSIX offsets count hours to add to reach UTC: "<-03>3" turns local noon into 15:00 UTC and
    // "<+05>-5" turns it into 07:00.
    struct Caso { const char* tz; int horaUtc; };
    // POSIX zone texts: no zone file needed.
    for (const Caso& c : {Caso{"<-03>3", 15}, Caso{"<+05>-5", 7}, Caso{"UTC0", 12}}) {
        SCOPED_TRACE(c.tz);
        qputenv("TZ", c.tz);
        const QDateTime d = hora.Converter(texto).toDateTime();
        EXPECT_EQ(d.timeSpec(), Qt::LocalTime);
        EXPECT_EQ(d.toUTC().time(), QTime(c.horaUtc, 0));
    }
    // The environment belongs to the whole process, so it is put back before the last check. A
    // variable that was unset is removed again, not set to empty.
    if (tinhaTz) qputenv("TZ", tzAnterior);
    else qunsetenv("TZ");
    EXPECT_EQ(hora.Converter(texto).toDateTime().toUTC(), antes.toUTC());
}

class TesteDatasBanco : public TnTesteBanco {};

// What is written comes back the same, to the millisecond.
TEST_F(TesteDatasBanco, GravadoVoltaIgual)
{
    auto& c = nDMConexao();
    // A run that stopped before the final DROP leaves the table behind, and the CREATE would then
    // fail.
    c.Executar(QStringLiteral("DROP TABLE IF EXISTS TST_DATAS"));
    c.Executar(QStringLiteral("CREATE TABLE TST_DATAS (ID INTEGER NOT NULL PRIMARY KEY, D DATE, DH TIMESTAMP)"));
    // 23:59:59.999 must not round into the next day, midnight must survive as a time, and 40 ms
    // needs its leading zero (".040"). In the second row the two columns hold different days, so a
    // swap would be seen.
    const QList<std::pair<QDate, QDateTime>> valores{
        {QDate(2024, 2, 29), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999))},
        {QDate(1999, 12, 31), QDateTime(QDate(2000, 1, 1), QTime(0, 0))},
        {QDate(2031, 7, 4), QDateTime(QDate(2031, 7, 4), QTime(12, 30, 5, 40))},
    };
    // The index doubles as the ID, so "order by ID" returns the rows in the order of valores.
    for (int i = 0; i < valores.size(); ++i)
        c.Executar(QStringLiteral("insert into TST_DATAS (ID, D, DH) values (?, ?, ?)"),
                   {i, valores[i].first, valores[i].second});
    TnClientDataSet* ds = nDMSQLDataSet().ExecutarSQL(QStringLiteral("select ID, D, DH from TST_DATAS order by ID"));
    // The field pointers are taken once and read whichever row the cursor is on, so Next is enough
    // to move both.
    TnField* d = ds->FieldByName(QStringLiteral("D"));
    TnField* dh = ds->FieldByName(QStringLiteral("DH"));
    for (int i = 0; i < valores.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_FALSE(ds->Eof());
        EXPECT_EQ(d->AsDate(), valores[i].first);
        EXPECT_EQ(dh->AsDateTime(), valores[i].second);
        ds->Next();
    }
    nDMSQLDataSet().DestruirSQL(ds);
    c.Executar(QStringLiteral("DROP TABLE TST_DATAS"));
}

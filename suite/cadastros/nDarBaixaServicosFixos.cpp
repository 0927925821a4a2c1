/*
 * Closes a client's running services in two steps on the current connection: a select first
 * collects the services that begin after the write-off date, then an update ends those that began
 * on or before it. Both statements share the filter in ativos and differ in the test of the start
 * date. The collected lines become the result, and an unreadable date returns before the database
 * is touched.
 */
#include "cadastros/nDarBaixaServicosFixos.h"
#include "core/nTexto.h"
#include "data/nConexao.h"
#include <QSqlQuery>
#include <QStringList>

namespace {

// A date as the drivers hand it back (QDate, QDateTime or ISO text).
QDate comoData(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return QDate();
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString t = v.toString().trimmed();
    // ISO text is told by the hyphen at index 4, and a time after the day is cut: "2024-07-01
    // 08:30" is read as 2024-07-01, while "01/07/2024" goes to StrToDateBR.
    if (t.size() >= 10 && t[4] == u'-') return QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    return StrToDateBR(t);
}

} // namespace

QString DarBaixaServicosFixos(int escrit, int cliente, const QVariant& dataBaixa)
{
    const QDate baixa = comoData(dataBaixa);
    if (!baixa.isValid()) return QString();
    TnDMConexao& con = nDMConexao();

    // Services still running at the write-off date.
    const QString ativos = QStringLiteral(
        "CODIGOESCRIT = ? and CODIGOCLIENTE = ? and (COMPETFINALVALID is null or COMPETFINALVALID > ?)");
    QStringList naoBaixados;
    QSqlQuery q = con.Executar(QStringLiteral("select CODIGOSERVICOESCRIT, COMPETINICIALVALID from SERVICOFIXO where ")
                                   + ativos + QStringLiteral(" and COMPETINICIALVALID > ? "
                                                             "order by CODIGOSERVICOESCRIT, COMPETINICIALVALID"),
                               {escrit, cliente, baixa, baixa});
    while (q.next())
        naoBaixados << QStringLiteral("Serviço %1 - início %2").arg(q.value(0).toInt()).arg(FormatarData(comoData(q.value(1))));

    con.ExecuteDirect(QStringLiteral("update SERVICOFIXO set COMPETFINALVALID = ? where ") + ativos
                          + QStringLiteral(" and COMPETINICIALVALID <= ?"),
                      {baixa, escrit, cliente, baixa, baixa});
    return naoBaixados.join(u'\n');
}

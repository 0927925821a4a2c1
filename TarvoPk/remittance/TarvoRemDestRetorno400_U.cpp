#include "remittance/TarvoRemDestRetorno400_U.h"
#include "remittance/TarvoDMRemessa_U.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <algorithm>

qint64 TTarvoRemDestRetorno400::InteiroAparado(const TnLinhaRetorno& ln, int a, int b, const QString& nome)
{
    const QString t = ln.Pos(a, b).trimmed();
    qint64 n = 0;
    for (const QChar c : t) {
        if (c < u'0' || c > u'9') ln.Invalido(a, b, nome);
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

QDate TTarvoRemDestRetorno400::DataDDMMAASeculo20(const TnLinhaRetorno& ln, int a, int b, const QString& nome)
{
    const QString t = ln.Pos(a, b);
    if (t.trimmed().isEmpty() || t == QString(t.size(), u'0')) return QDate();
    for (const QChar c : t)
        if (c < u'0' || c > u'9') ln.Invalido(a, b, nome);
    const QDate d(2000 + t.mid(4, 2).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
    if (!d.isValid()) ln.Invalido(a, b, nome);
    return d;
}

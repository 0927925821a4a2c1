/*
 * Keeps a process-wide set of clear secret values and replaces them in text bound for the logs.
 * Both public functions reach the set through a function-local static and hold the same mutex
 * while they touch it. Masking works on a copied list, so the replacements run without the lock,
 * and a value is masked only in texts processed after its registration.
 */
#include "net/nMascaraLog.h"
#include <QMutex>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {

QMutex& mutex()
{
    static QMutex m;
    return m;
}

QSet<QString>& segredos()
{
    static QSet<QString> s;
    return s;
}

QString escaparXml(const QString& t)
{
    QString r = t;
    r.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
    return r;
}

} // namespace

void RegistrarSegredoLog(const QString& segredo)
{
    if (segredo.trimmed().isEmpty()) return;
    QMutexLocker l(&mutex());
    segredos().insert(segredo);
}

QString MascararSegredosLog(const QString& texto)
{
    QStringList lista;
    {
        QMutexLocker l(&mutex());
        lista = QStringList(segredos().cbegin(), segredos().cend());
    }
    // Longer values first: one that holds another is masked whole.
    std::sort(lista.begin(), lista.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QString r = texto;
    for (const QString& s : lista) {
        // S&nh@ gives S&nh@, S&amp;nh@ and S&amp;amp;nh@; the last covers XML carried as text
        // inside another XML.
        QStringList formas{s, escaparXml(s), escaparXml(escaparXml(s))};
        QString aspas = escaparXml(s);
        aspas.replace(u'"', QStringLiteral("&quot;"));
        formas << aspas;
        formas.removeDuplicates();
        for (const QString& f : formas) {
            if (s.size() >= 4) {
                r.replace(f, SnMascaraLog);
            } else {
                const QString e = QRegularExpression::escape(f);
                // The two groups put the delimiters back: for k9, >k9< becomes >########< while
                // >k99< stays.
                static const QString ini = QStringLiteral("(>|&gt;|=\"|='|=&quot;)\\s*");
                static const QString fim = QStringLiteral("\\s*(<|&lt;|\"|'|&quot;)");
                r.replace(QRegularExpression(ini + e + fim), QStringLiteral("\\1") + SnMascaraLog + QStringLiteral("\\2"));
            }
        }
    }
    return r;
}

#include "nfse/TarvoTextosNfse_U.h"
#include <QRegularExpression>

namespace TarvoTextosNfse {

QStringList EmailsDoCampo(const QString& ACampo)
{
    static const QRegularExpression separadores(QStringLiteral("[;,\\s]+"));
    // A control character (a NUL included) is a blank before the field is
    // split: it never stays inside an address.
    QString campo = ACampo;
    for (QChar& c : campo)
        if (c.category() == QChar::Other_Control) c = u' ';
    QStringList r;
    for (QString e : campo.split(separadores, Qt::SkipEmptyParts)) {
        // The address of a display name ("Fulano <fulano@x.com.br>"), its
        // angle brackets and quotes taken out.
        const qsizetype abre = e.lastIndexOf(u'<');
        if (abre >= 0) e.remove(0, abre + 1);
        const qsizetype fecha = e.indexOf(u'>');
        if (fecha >= 0) e.truncate(fecha);
        while (!e.isEmpty() && (e.front() == u'"' || e.front() == u'\'')) e.remove(0, 1);
        while (!e.isEmpty() && (e.back() == u'"' || e.back() == u'\'')) e.chop(1);
        // A word without "@" (a name) is not an address.
        if (e.contains(u'@')) r << e;
    }
    return r;
}

QString PrimeiroEmail(const QString& ACampo)
{
    const QStringList emails = EmailsDoCampo(ACampo);
    return emails.isEmpty() ? QString() : emails.first();
}

QString CortarCaracteres(const QString& ATexto, int ATam)
{
    if (ATam <= 0 || ATexto.size() <= ATam) return ATexto;
    qsizetype i = 0;
    for (int n = 0; n < ATam && i < ATexto.size(); ++n)
        i += ATexto.at(i).isHighSurrogate() && i + 1 < ATexto.size() && ATexto.at(i + 1).isLowSurrogate() ? 2 : 1;
    return ATexto.left(i);
}

} // namespace TarvoTextosNfse

#include "nfse/TarvoTextosNfse_U.h"
#include <QRegularExpression>

namespace TarvoTextosNfse {

QStringList EmailsDoCampo(const QString& ACampo)
{
    static const QRegularExpression separadores(QStringLiteral("[;,/\\s]+"));
    static const QRegularExpression arroba(QStringLiteral("\\s*@\\s*"));
    // A control character (a NUL included) is a blank before the field is
    // split: it never stays inside an address.
    QString campo = ACampo;
    for (QChar& c : campo)
        if (c.category() == QChar::Other_Control) c = u' ';
    // "a @ b.com.br" is one address.
    campo.replace(arroba, QStringLiteral("@"));
    const auto pontaDoEndereco = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    QStringList r;
    for (QString e : campo.split(separadores, Qt::SkipEmptyParts)) {
        // The address of a display name ("Fulano <fulano@x.com.br>"), its
        // angle brackets and quotes taken out.
        const qsizetype abre = e.lastIndexOf(u'<');
        if (abre >= 0) e.remove(0, abre + 1);
        const qsizetype fecha = e.indexOf(u'>');
        if (fecha >= 0) e.truncate(fecha);
        // What surrounds an address as typed ("(a@b.com.br)", "mailto:",
        // the full stop of a sentence) is not part of it.
        while (!e.isEmpty() && !pontaDoEndereco(e.front())) e.remove(0, 1);
        if (e.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive)) e.remove(0, 7);
        while (!e.isEmpty() && !pontaDoEndereco(e.back())) e.chop(1);
        // A word without "@" (a name) is not an address; each address once
        // (the display name may repeat it).
        if (e.contains(u'@') && !r.contains(e, Qt::CaseInsensitive)) r << e;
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

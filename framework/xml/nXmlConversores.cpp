/*
 * Converts between XML text and Qt date, time and integer values. Reading splits the text by a
 * regular expression or a mask, then relies on the validity checks of QDate and QTime to refuse
 * values that have the right shape but do not exist, such as 30 February. Writing goes through one
 * formatter shared by the date and the date-time functions. Blank input yields a null or zero
 * value, while malformed text raises EnException quoting it.
 */
#include "xml/nXmlConversores.h"
#include "core/nExceptions.h"
#include <QRegularExpression>

namespace {

const QString SnDataXmlInvalida = QStringLiteral("\"%1\" não é uma data e hora válida de XML.");

// An out-of-range part such as hour 25 gives an invalid QTime instead of raising, so callers must
// check the result.
QTime horaDe(const QString& h, const QString& m, const QString& s, const QString& fracao)
{
    // The fraction is cut or zero-padded to three digits: "5" becomes 500 ms and "123456" becomes
    // 123 ms.
    const int ms = fracao.isEmpty() ? 0 : fracao.left(3).leftJustified(3, u'0').toInt();
    return QTime(h.toInt(), m.toInt(), s.isEmpty() ? 0 : s.toInt(), ms);
}

} // namespace

QDateTime DateTimeXMLToDateTime(const QString& texto)
{
    if (texto.trimmed().isEmpty()) return QDateTime();
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)?\s*(?:Z|[+-]\d{2}:?\d{2})?\s*$)"));
    const auto m = re.match(texto);
    if (!m.hasMatch()) throw EnException(SnDataXmlInvalida.arg(texto));
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const QTime t = m.captured(4).isEmpty() ? QTime(0, 0) : horaDe(m.captured(4), m.captured(5), m.captured(6), m.captured(7));
    if (!d.isValid() || !t.isValid()) throw EnException(SnDataXmlInvalida.arg(texto));
    return QDateTime(d, t);
}

namespace {

// The date (and, `hora`, the time) as QDateTime::toString writes them with
// "yyyy-MM-dd" and "THH:mm:ss", a year of four digits written here digit by
// digit (every lot writes one per RPS), any other left to Qt.
QString dataIso(const QDate& dia, const QTime* hora)
{
    const int ano = dia.year();
    if (ano < 1 || ano > 9999) {
        return hora ? QDateTime(dia, *hora).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"))
                    : dia.toString(QStringLiteral("yyyy-MM-dd"));
    }
    // The buffer starts uninitialised, so the steps below must fill every position: 4+1+2+1+2 = 10
    // for the date and 9 more for the time.
    QString r(hora ? 19 : 10, Qt::Uninitialized);
    QChar* o = r.data();
    const auto digitos = [&o](int v, int n) {
        // Fills the field from its right end, so 5 in two digits becomes "05".
        for (int k = n - 1; k >= 0; --k, v /= 10) o[k] = QChar(u'0' + v % 10);
        o += n;
    };
    digitos(ano, 4);
    *o++ = u'-';
    digitos(dia.month(), 2);
    *o++ = u'-';
    digitos(dia.day(), 2);
    if (hora) {
        *o++ = u'T';
        digitos(hora->hour(), 2);
        *o++ = u':';
        digitos(hora->minute(), 2);
        *o++ = u':';
        digitos(hora->second(), 2);
    }
    return r;
}

} // namespace

QString DateTimeToDateTimeXML(const QDateTime& valor)
{
    if (!valor.isValid()) return QString();
    const QTime hora = valor.time();
    return dataIso(valor.date(), &hora);
}

QString DateToDateXML(const QDate& valor) { return valor.isValid() ? dataIso(valor, nullptr) : QString(); }

QDateTime TnXmlConversores::DateComMascara(const QString& texto, const QString& mascara, const QString& separador)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return QDateTime();
    // Both values go into one arg call, so a "%2" inside the text is not replaced by the mask.
    const QString erro = QStringLiteral("\"%1\" não é uma data no formato %2.").arg(texto, mascara);
    static const QRegularExpression hora(QStringLiteral(R"([T ](\d{2}):(\d{2})(?::(\d{2}))?(?:[.,]\d+)?\s*(?:Z|[+-]\d{2}:?\d{2})?$)"));
    QString data = t;
    QTime h(0, 0);
    const auto mh = hora.match(t);
    if (mh.hasMatch()) {
        // The time is cut off before the split: "05/03/2024 14:07" leaves "05/03/2024", whose last
        // part then has the four characters that "yyyy" demands.
        data = t.left(mh.capturedStart(0));
        h = horaDe(mh.captured(1), mh.captured(2), mh.captured(3), QString());
    }
    const QStringList partesMascara = mascara.toLower().split(separador);
    const QStringList partes = data.split(separador);
    if (partes.size() != partesMascara.size()) throw EnException(erro);
    int ano = -1, mes = -1, dia = -1;
    for (qsizetype i = 0; i < partes.size(); ++i) {
        bool ok = false;
        const int v = partes.at(i).toInt(&ok);
        // Each part must be as long as its mask part, so "5/3/2024" is refused under "dd/mm/yyyy".
        if (!ok || partes.at(i).size() != partesMascara.at(i).size()) throw EnException(erro);
        if (partesMascara.at(i) == QLatin1String("yyyy")) ano = v;
        else if (partesMascara.at(i) == QLatin1String("mm")) mes = v;
        else if (partesMascara.at(i) == QLatin1String("dd")) dia = v;
    }
    const QDate d(ano, mes, dia);
    if (!d.isValid() || !h.isValid()) throw EnException(erro);
    return QDateTime(d, h);
}

int TnXmlConversores::IntegerComMaxDigitos(const QString& texto, int maxDigitos)
{
    QString t = texto.trimmed();
    if (t.isEmpty()) return 0;
    // Cutting comes before converting, because "202300000001234" as a whole would overflow int. A
    // limit of zero or less keeps the full text, and a result still too large for int raises
    // below.
    if (maxDigitos > 0 && t.size() > maxDigitos) t = t.right(maxDigitos);
    bool ok = false;
    const int v = t.toInt(&ok);
    if (!ok) throw EnException(QStringLiteral("\"%1\" não é um número inteiro.").arg(texto));
    return v;
}

TnXmlConversores& XmlConversores()
{
    static TnXmlConversores instancia;
    return instancia;
}

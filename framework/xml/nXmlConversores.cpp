#include "xml/nXmlConversores.h"
#include "core/nExceptions.h"
#include <QRegularExpression>

namespace {

const QString SnDataXmlInvalida = QStringLiteral("\"%1\" não é uma data e hora válida de XML.");

QTime horaDe(const QString& h, const QString& m, const QString& s, const QString& fracao)
{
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

QString DateTimeToDateTimeXML(const QDateTime& valor)
{
    if (!valor.isValid()) return QString();
    return valor.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QDateTime TnXmlConversores::DateComMascara(const QString& texto, const QString& mascara, const QString& separador)
{
    const QString t = texto.trimmed();
    if (t.isEmpty()) return QDateTime();
    const QString erro = QStringLiteral("\"%1\" não é uma data no formato %2.").arg(texto, mascara);
    static const QRegularExpression hora(QStringLiteral(R"([T ](\d{2}):(\d{2})(?::(\d{2}))?(?:[.,]\d+)?\s*(?:Z|[+-]\d{2}:?\d{2})?$)"));
    QString data = t;
    QTime h(0, 0);
    const auto mh = hora.match(t);
    if (mh.hasMatch()) {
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

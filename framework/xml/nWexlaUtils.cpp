/*
 * Static helpers that keep no state: they escape and unescape XML carried as element text, cut and
 * join strings, and write a document to disk. DocumentoDoTexto decides whether a text still needs
 * ConverterTextoParaXML, which undoes one level of escaping per call.
 */
#include "xml/nWexlaUtils.h"
#include "xml/nArquivoXml.h"
#include <QDir>

int TWexlaUtils::AdicionarItem(QStringList& lista, const QString& texto)
{
    lista.append(texto);
    return int(lista.size() - 1);
}

QString TWexlaUtils::JoinSeTemValor(const QStringList& textos, const QString& separador)
{
    QStringList r;
    for (const QString& t : textos)
        if (!t.isEmpty()) r.append(t);
    return r.join(separador);
}

QString TWexlaUtils::PegarTextoEntre(const QString& texto, const QString& inicio, const QString& fim)
{
    const qsizetype i = texto.indexOf(inicio);
    if (i < 0) return QString();
    // Searching after the whole of inicio lets both marks be equal: with "|" for both, "a|b|c"
    // gives i = 1, f = 3 and the result "|b|".
    const qsizetype f = texto.indexOf(fim, i + inicio.size());
    if (f < 0) return QString();
    return texto.mid(i, f + fim.size() - i);
}

QString TWexlaUtils::ConverterXMLParaTexto(const QString& xml)
{
    QString r;
    r.reserve(xml.size() + xml.size() / 8);
    for (const QChar c : xml) {
        if (c == u'&') r += QLatin1String("&amp;");
        else if (c == u'<') r += QLatin1String("&lt;");
        else if (c == u'>') r += QLatin1String("&gt;");
        else r += c;
    }
    return r;
}

QString TWexlaUtils::DocumentoDoTexto(const QString& texto)
{
    for (const QChar c : texto) {
        if (c.isSpace()) continue;
        return c == u'<' ? texto : ConverterTextoParaXML(texto);
    }
    // An empty or all-blank text ends here unchanged.
    return texto;
}

QString TWexlaUtils::ConverterTextoParaXML(const QString& texto)
{
    QString r;
    r.reserve(texto.size());
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto.at(i);
        if (c != u'&') {
            r += c;
            continue;
        }
        const qsizetype fim = texto.indexOf(u';', i + 1);
        // No ";" within 12 positions means a loose "&", kept as text. The longest code point in
        // hexadecimal, "&#x10FFFF;", has its ";" 9 positions on.
        if (fim < 0 || fim - i > 12) {
            r += c;
            continue;
        }
        const QString ent = texto.mid(i + 1, fim - i - 1);
        QString troca;
        if (ent == QLatin1String("lt")) troca = QStringLiteral("<");
        else if (ent == QLatin1String("gt")) troca = QStringLiteral(">");
        else if (ent == QLatin1String("amp")) troca = QStringLiteral("&");
        else if (ent == QLatin1String("quot")) troca = QStringLiteral("\"");
        else if (ent == QLatin1String("apos")) troca = QStringLiteral("'");
        else if (ent.startsWith(u'#')) {
            bool ok = false;
            const bool hexa = ent.size() > 1 && (ent.at(1) == u'x' || ent.at(1) == u'X');
            const uint cp = hexa ? ent.mid(2).toUInt(&ok, 16) : ent.mid(1).toUInt(&ok, 10);
            if (ok && cp > 0 && cp <= 0x10FFFF) {
                const char32_t u = cp;
                troca = QString::fromUcs4(&u, 1);
            }
        }
        // Nothing recognised: only the "&" is copied, and what follows it goes through the loop as
        // ordinary text.
        if (troca.isNull()) {
            r += c;
            continue;
        }
        r += troca;
        // Jumping past the reference keeps its replacement from being read again: "&amp;lt;"
        // becomes "&lt;" and stops there.
        i = fim;
    }
    return r;
}

QString TWexlaUtils::GravarArquivoERetornarNome(const QString& conteudo, const QString& pasta, const QString& nome,
                                               const QString& extensao)
{
    // Blanks and one leading dot are dropped, so ".txt" and "txt" give the same name, and "."
    // alone falls back to xml.
    QString ext = extensao.trimmed();
    if (ext.startsWith(u'.')) ext.remove(0, 1);
    if (ext.isEmpty()) ext = QStringLiteral("xml");
    const QString arquivo = QDir(pasta).absoluteFilePath(nome + u'.' + ext);
    GravarTextoNaCodificacaoDeclarada(conteudo, arquivo);
    return arquivo;
}

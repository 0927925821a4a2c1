/*
 * Turns an XML text into bytes in the encoding its own declaration names, and writes bytes to a
 * file. Unicode encodings go through Qt's converters; Latin-1 and ASCII go through umByte, which
 * replaces what does not fit by numeric references. An encoding outside those handled, or a
 * character that cannot be written, raises EnException. The conversion ends before the file is
 * opened, so a text that fails it leaves an existing file as it was.
 */
#include "xml/nArquivoXml.h"
#include "xml/nXmlInterno.h"
#include "core/nExceptions.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <algorithm>

namespace {

const QString SnCaractereSemCodificacao =
    QStringLiteral("O caractere \"%1\" da linha %2 não existe na codificação %3 declarada em \"%4\".");

// One byte a character (Latin-1 or ASCII), references where XML allows them.
QByteArray umByte(const QString& texto, char32_t limite, const QString& codificacao, const QString& nome)
{
    // A text whose every character fits is its Latin-1 bytes, whatever the
    // markup around them.
    const char16_t* const dados = reinterpret_cast<const char16_t*>(texto.constData());
    if (std::all_of(dados, dados + texto.size(), [limite](char16_t c) { return char32_t(c) < limite; }))
        return texto.toLatin1();
    // The position in the markup matters because a reference is recognized only in content and
    // attribute values; in a comment or CDATA section it would be plain text.
    enum Estado { Conteudo, Marcacao, Aspas, Cdata, Comentario, Instrucao };
    Estado e = Conteudo;
    QChar aspa;
    QByteArray r;
    r.reserve(texto.size());
    int linha = 1;
    const qsizetype n = texto.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = texto.at(i);
        auto comeca = [&](const char* s) { return texto.mid(i, qsizetype(qstrlen(s))) == QLatin1String(s); };
        switch (e) {
        case Conteudo:
            if (c == u'<') {
                if (comeca("<![CDATA[")) e = Cdata;
                else if (comeca("<!--")) e = Comentario;
                else if (comeca("<?")) e = Instrucao;
                else e = Marcacao;
            }
            break;
        case Marcacao:
            // Remembers which quote opened the value, so an apostrophe inside double quotes does
            // not end it.
            if (c == u'"' || c == u'\'') { e = Aspas; aspa = c; }
            else if (c == u'>') e = Conteudo;
            break;
        case Aspas:
            if (c == aspa) e = Marcacao;
            break;
        case Cdata:
            if (c == u'>' && i >= 2 && texto.at(i - 1) == u']' && texto.at(i - 2) == u']') e = Conteudo;
            break;
        case Comentario:
            if (c == u'>' && i >= 2 && texto.at(i - 1) == u'-' && texto.at(i - 2) == u'-') e = Conteudo;
            break;
        case Instrucao:
            if (c == u'>' && i >= 1 && texto.at(i - 1) == u'?') e = Conteudo;
            break;
        }
        if (c == u'\n') ++linha;
        char32_t u = c.unicode();
        qsizetype largura = 1;
        // A surrogate pair is one character and needs one reference: U+1F600 becomes &#128512;,
        // not two references.
        if (c.isHighSurrogate() && i + 1 < n && texto.at(i + 1).isLowSurrogate()) {
            u = QChar::surrogateToUcs4(c, texto.at(i + 1));
            largura = 2;
        }
        if (u < limite) {
            r.append(char(u));
            continue;
        }
        // Names, comments, CDATA and instructions have no way to hold a reference, so the
        // character is reported with its line.
        if (e != Conteudo && e != Aspas)
            throw EnException(SnCaractereSemCodificacao.arg(texto.mid(i, largura)).arg(linha).arg(codificacao, nome));
        // For Latin-1 the euro sign becomes &#8364;; for ASCII an "é" becomes &#233;.
        r.append("&#" + QByteArray::number(quint32(u)) + ';');
        // Steps over the low surrogate already used.
        i += largura - 1;
    }
    return r;
}

} // namespace

QString CodificacaoDeclarada(const QString& texto) { return nxml::LerDeclaracao(texto).codificacao; }

QByteArray BytesNaCodificacaoDeclarada(const QString& texto, const QString& nome)
{
    const QString cod = CodificacaoDeclarada(texto);
    // Case and underscores do not count: "utf_8" becomes "UTF8" and "iso_8859-1" becomes
    // "ISO8859-1", which is why the spellings without the first hyphen are tested too.
    const QString c = cod.toUpper().remove(u'_');
    if (c.isEmpty() || c == QLatin1String("UTF-8") || c == QLatin1String("UTF8")) return texto.toUtf8();
    if (c == QLatin1String("UTF-16") || c == QLatin1String("UTF16")) {
        // Plain UTF-16 does not name a byte order, so a byte order mark tells it; the LE and BE
        // names below already do and are written without one.
        QStringEncoder enc(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        return enc.encode(texto);
    }
    if (c == QLatin1String("UTF-16LE")) return QStringEncoder(QStringEncoder::Utf16LE).encode(texto);
    if (c == QLatin1String("UTF-16BE")) return QStringEncoder(QStringEncoder::Utf16BE).encode(texto);
    // The limit is the first code that does not fit: 0x100 for Latin-1, 0x80 for ASCII.
    if (c == QLatin1String("ISO-8859-1") || c == QLatin1String("ISO8859-1") || c == QLatin1String("LATIN1")
        || c == QLatin1String("ISO-LATIN-1"))
        return umByte(texto, 0x100, cod, nome);
    if (c == QLatin1String("US-ASCII") || c == QLatin1String("ASCII")) return umByte(texto, 0x80, cod, nome);
    throw EnException(QStringLiteral("A codificação \"%1\" declarada em \"%2\" não é suportada.").arg(cod, nome));
}

void GravarTextoNaCodificacaoDeclarada(const QString& texto, const QString& arquivo)
{
    GravarBytesNoArquivo(BytesNaCodificacaoDeclarada(texto, arquivo), arquivo);
}

void GravarBytesNoArquivo(const QByteArray& bytes, const QString& arquivo)
{
    GravarBytesNoArquivo({QByteArrayView(bytes)}, arquivo);
}

void GravarBytesNoArquivo(std::initializer_list<QByteArrayView> partes, const QString& arquivo)
{
    const QFileInfo info(arquivo);
    // Creates missing folders; if that fails, opening the file fails next and is reported.
    QDir().mkpath(info.absolutePath());
    QFile f(arquivo);
    bool ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // Parts go out in order until one fails. An empty part counts as written, and a short write
    // counts as a failure.
    for (auto p = partes.begin(); ok && p != partes.end(); ++p)
        ok = p->isEmpty() || f.write(p->data(), p->size()) == p->size();
    if (!ok) throw EnException(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(arquivo, f.errorString()));
}

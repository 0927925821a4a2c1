#pragma once
// Text files in the encoding their XML declaration names.
#include "xml/nXmlGlobal.h"
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <initializer_list>

// The encoding the declaration at the start of `texto` names ("UTF-16",
// "ISO-8859-1"...), empty when the text has no declaration or names none.
NXML_EXPORT QString CodificacaoDeclarada(const QString& texto);

// `texto` as bytes in the encoding its declaration names:
//   - none, "UTF-8": UTF-8 without a byte-order mark;
//   - "UTF-16": UTF-16 little-endian with its byte-order mark (a UTF-16
//     document has to begin with one); "UTF-16LE"/"UTF-16BE" without it;
//   - "ISO-8859-1" (also "latin1", "ISO8859-1") and "US-ASCII": one byte a
//     character; a character the encoding lacks is written as a character
//     reference (&#8212;) in text and attribute values, where XML reads it
//     back as the same character, and refused (EnException naming `nome`,
//     the character and its line) in names, comments and CDATA sections.
// Any other encoding is refused naming it.
NXML_EXPORT QByteArray BytesNaCodificacaoDeclarada(const QString& texto, const QString& nome = QString());

// Writes BytesNaCodificacaoDeclarada(texto) to `arquivo`, creating its folder
// when missing. Raises EnException naming the file when it cannot be written.
NXML_EXPORT void GravarTextoNaCodificacaoDeclarada(const QString& texto, const QString& arquivo);
// The same for bytes already in their encoding.
NXML_EXPORT void GravarBytesNoArquivo(const QByteArray& bytes, const QString& arquivo);
// The same for a file made of parts, written one after the other (a document
// around a long list, without joining them first).
NXML_EXPORT void GravarBytesNoArquivo(std::initializer_list<QByteArrayView> partes, const QString& arquivo);

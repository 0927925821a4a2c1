#pragma once
// Checks XML documents against XML Schema files (libxml2), offline: a schema
// imports other files by relative path only; nothing is fetched from the
// network.
#include "xml/nXmlGlobal.h"
#include <QString>
#include <QStringList>

class NXML_EXPORT TnValidadorXsd {
public:
    // The problems of `xml` against the schema file `arquivoXsd`, one text
    // each: "linha N: <libxml2's message>"; empty when the document conforms.
    // Text that is not well-formed, or a schema that cannot be read, raises
    // EnException naming it. Schemas are compiled once per file and kept.
    static QStringList Validar(const QString& xml, const QString& arquivoXsd, const QString& nome = QString());
    // Validar, raising EnException that names the document, the schema and
    // the problems when there are any.
    static void ValidarOuFalhar(const QString& xml, const QString& arquivoXsd, const QString& nome = QString());

    // The greatest length the schema `arquivoXsd` (with the files it
    // includes and imports by relative path) allows the text of an element
    // named `elemento`: the maxLength of its simple type, followed along the
    // types it restricts. With `pai`, only the declarations of `elemento` in
    // the type of an element named `pai`. -1 when the schema sets none, or
    // when its declarations of that name disagree; raises EnException naming
    // a schema it cannot read. Each schema is read once and kept.
    static int TamanhoMaximo(const QString& arquivoXsd, const QString& elemento, const QString& pai = QString());

    // The folder of the published schemas: the environment variable
    // TARVO_ESQUEMAS when set, else third_party/schemas of the source tree
    // this library was built from.
    static QString PastaEsquemas();
    // A schema file by its path below that folder
    // ("nfse/ABRASF/2.02/nfse_v202.xsd").
    static QString Esquema(const QString& caminhoRelativo);
};

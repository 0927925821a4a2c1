#pragma once
// Small text, list and file helpers the NFS-e code shares.
#include "xml/nXmlGlobal.h"
#include <QString>
#include <QStringList>

class NXML_EXPORT TWexlaUtils {
public:
    // Appends `texto` (an empty one too) as the new last element of `lista`
    // and returns its index.
    static int AdicionarItem(QStringList& lista, const QString& texto);
    // The texts that are not empty, joined by `separador`.
    static QString JoinSeTemValor(const QStringList& textos, const QString& separador);
    // The stretch of `texto` from the first `inicio` to the next `fim`, both
    // marks included; empty when either is missing.
    static QString PegarTextoEntre(const QString& texto, const QString& inicio, const QString& fim);
    // The texts as a list.
    static QStringList ToStringArray(const QStringList& textos) { return textos; }
    // An XML document as element text: "&", "<" and ">" escaped.
    static QString ConverterXMLParaTexto(const QString& xml);
    // Text that carries an XML document with its markup escaped back to the
    // document: &lt; &gt; &amp; &quot; &apos; and character references
    // (&#60; &#x3C;) replaced by their characters; other text as it is.
    static QString ConverterTextoParaXML(const QString& texto);
    // The document the text of an answer's element carries, the parser
    // having unescaped it once: markup already (its first character, blanks
    // aside, is '<') as it is; text still escaped (a document escaped twice)
    // through ConverterTextoParaXML. A document escaped once keeps its own
    // entities ("&amp;" of a name stays the document's).
    static QString DocumentoDoTexto(const QString& texto);
    // Writes `conteudo` to `pasta`/`nome`.`extensao` ("xml" when the
    // extension is empty) in the encoding its XML declaration names (UTF-8
    // without one) and returns the file's full name.
    static QString GravarArquivoERetornarNome(const QString& conteudo, const QString& pasta, const QString& nome,
                                              const QString& extensao);
};

#pragma once
// A return file of fixed-width lines read record by record: a descendant
// defines, in IniciarArquivo, the kinds of record it reads (the value of a
// type field, the widths of the fields in order, and its handler); Execute
// reads the file and hands each line of a defined kind to its handler, cut
// by the kind's table. A line of a kind that does not fill its table, or a
// field a handler finds invalid (TnLinhaFixa::Invalido), stops the reading
// with a message naming the file, the line and the field; lines of other
// kinds are passed over.
#include "larguraFixa/nLarguraFixa.h"
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

namespace larguraFixa {

class NSUITE_EXPORT TImporterFile {
public:
    virtual ~TImporterFile();
    // The file to read: folder and name.
    QString Pasta;
    QString NomeArquivo;
    // Reads the whole file (raises EnLarguraFixa or EnException on the first
    // problem; a handler has then seen only the lines before it).
    void Execute();

protected:
    using TnHandlerRegistro = std::function<void(const TnLinhaFixa&)>;
    // Defines the records before the reading.
    virtual void IniciarArquivo() {}
    // A record kind: lines whose field `campoTipo` (the first of `campos`,
    // each a name and a width) holds `tipo`.
    void DefinirRegistro(const QString& tipo, const QList<std::pair<QString, int>>& campos, TnHandlerRegistro handler);

private:
    struct Tipo {
        QString Valor;
        std::unique_ptr<TnRegistroFixo> Registro;
        TnHandlerRegistro Handler;
    };
    std::vector<Tipo> m_tipos;
};

} // namespace larguraFixa

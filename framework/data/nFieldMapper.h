#pragma once
// Field mappers: plain objects holding one reference per column of a
// dataset, so that code reads a column of the current row through a member
// (mapper->NumeroNS->AsInteger()) instead of looking the field up by name
// on every row.
//
// A mapper class derives from TnFieldMapper and lists its references, each
// named exactly after its column, in Referencias(). MapearFields binds every
// reference to the dataset field of the same name, ignoring letter case (the
// reference ServicoAliqIr binds the column ServicoAliqIR). PegarMapper<T>
// keeps one mapper of each class with the dataset (TnClientDataSet::Anexo):
// the first call creates and binds it, later calls return the same object,
// and the dataset frees it.
#include "core/nGlobal.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include <QList>
#include <QString>
#include <memory>
#include <typeinfo>

class NFW_EXPORT TnFieldMapper {
public:
    virtual ~TnFieldMapper();
    struct Referencia {
        const char* Nome;   // the column, as the mapper names it
        TnField** Campo;    // the member bound to it
    };
    // The mapper's references, in order.
    virtual QList<Referencia> Referencias() = 0;
    // Binds every reference of `mapper` to the field of `ds` of the same name
    // (letter case ignored). A column the dataset lacks raises EnException
    // naming the column, the mapper and the dataset; nothing is bound then.
    static void MapearFields(TnClientDataSet& ds, TnFieldMapper& mapper, const QString& nomeMapper = QString());
};

// The dataset's mapper of class T: created and bound on first use, kept with
// the dataset and freed with it.
template <class T>
T* PegarMapper(TnClientDataSet& ds)
{
    const QString chave = QStringLiteral("mapper:") + QString::fromLatin1(typeid(T).name());
    if (auto existente = ds.Anexo(chave)) return static_cast<T*>(existente.get());
    auto mapper = std::make_shared<T>();
    TnFieldMapper::MapearFields(ds, *mapper, QString::fromLatin1(T::NomeClasse()));
    ds.SetAnexo(chave, mapper);
    return mapper.get();
}

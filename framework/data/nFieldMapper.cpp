/*
 * Points a mapper's field pointers at a dataset's fields, looked up by name, in two passes so that
 * a missing field throws before any pointer changes.
 */
#include "data/nFieldMapper.h"
#include "core/nExceptions.h"
#include <vector>

TnFieldMapper::~TnFieldMapper() = default;

void TnFieldMapper::MapearFields(TnClientDataSet& ds, TnFieldMapper& mapper, const QString& nomeMapper)
{
    const QList<Referencia> refs = mapper.Referencias();
    std::vector<TnField*> campos;
    campos.reserve(size_t(refs.size()));
    for (const Referencia& r : refs) {
        const QString nome = QString::fromLatin1(r.Nome);
        TnField* f = ds.FindField(nome);
        if (!f)
            throw EnException(QStringLiteral("O conjunto de dados \"%1\" não tem o campo \"%2\" que %3 exige.")
                                  .arg(ds.Name, nome, nomeMapper.isEmpty() ? QStringLiteral("o mapeador") : nomeMapper));
        campos.push_back(f);
    }
    // campos[i] matches refs[i] because the loop above adds one entry per reference, in order, or
    // throws.
    for (int i = 0; i < refs.size(); ++i) *refs[i].Campo = campos[size_t(i)];
}

#include "data/nGravarCDS.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "core/nExceptions.h"
#include <QSqlField>
#include <QSqlRecord>

namespace {
// The table's columns, in upper case.
QStringList colunasDaTabela(const QString& tabela)
{
    QSqlDatabase db = nDMConexao().Database();
    QSqlRecord r = db.record(tabela);
    if (r.isEmpty()) r = db.record(tabela.toLower());
    if (r.isEmpty()) r = db.record(tabela.toUpper());
    QStringList l;
    for (int i = 0; i < r.count(); ++i) l << r.fieldName(i).toUpper();
    return l;
}
} // namespace

int GravarCDS(TnClientDataSet& ds, const QString& tabela, const QString& chave)
{
    const QStringList colunas = colunasDaTabela(tabela);
    if (colunas.isEmpty()) throw EnException(QStringLiteral("Tabela %1 não encontrada.").arg(tabela));
    QStringList chaves;
    for (const QString& c : QString(chave).replace(u';', u',').split(u',', Qt::SkipEmptyParts)) chaves << c.trimmed().toUpper();
    QList<TnField*> campoChave, demais;
    for (const QString& c : chaves) {
        TnField* f = ds.FindField(c);
        if (!f || !colunas.contains(c)) throw EnException(QStringLiteral("Chave %1 ausente em %2.").arg(c, tabela));
        campoChave << f;
    }
    for (int i = 0; i < ds.FieldCount(); ++i) {
        TnField* f = ds.Field(i);
        const QString nome = f->FieldName().toUpper();
        if (f->Calculated || !colunas.contains(nome) || chaves.contains(nome)) continue;
        demais << f;
    }
    QStringList sets, cols, marcas, onde;
    for (TnField* f : demais) sets << f->FieldName().toUpper() + QStringLiteral(" = ?");
    for (TnField* f : campoChave) onde << f->FieldName().toUpper() + QStringLiteral(" = ?");
    for (TnField* f : campoChave + demais) {
        cols << f->FieldName().toUpper();
        marcas << QStringLiteral("?");
    }
    const QString update = sets.isEmpty() ? QString()
                                          : QStringLiteral("update %1 set %2 where %3")
                                                .arg(tabela, sets.join(QStringLiteral(", ")), onde.join(QStringLiteral(" and ")));
    const QString existe = QStringLiteral("select 1 from %1 where %2").arg(tabela, onde.join(QStringLiteral(" and ")));
    const QString insert =
        QStringLiteral("insert into %1 (%2) values (%3)").arg(tabela, cols.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
    auto& con = nDMConexao();
    int n = 0;
    ds.CheckBrowseMode();
    for (ds.First(); !ds.Eof(); ds.Next()) {
        QVariantList valoresChave, valoresDemais;
        for (TnField* f : campoChave) valoresChave << f->Value();
        for (TnField* f : demais) valoresDemais << f->Value();
        bool presente;
        if (!update.isEmpty()) {
            presente = con.ExecuteDirect(update, valoresDemais + valoresChave) > 0;
        } else {
            QSqlQuery q = con.Executar(existe, valoresChave);
            presente = q.next();
        }
        if (!presente) con.ExecuteDirect(insert, valoresChave + valoresDemais);
        ++n;
    }
    return n;
}

/*
 * Copies the rows of an origin query into a destination table, one at a time. The destination's
 * catalogue decides the columns: its fields are matched by name to those of the query, and the
 * insert, count and update texts are built once from that match. Each row then binds its values in
 * the order of those texts, the count by primary key choosing between update and insert.
 */
#include "TarvoTransf.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include <QSqlField>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSet>

// A table the destination does not know throws before the origin query runs. No transaction is
// opened here, and the abort flag is not read: a table once begun goes on to its last row unless a
// statement throws.
int TnTransf::Transferir(const QString& sql, const QVariantList& valores, const QString& tabela)
{
    const QSqlDatabase db = m_destino.Database();
    // The destination's own spelling of the table (PostgreSQL folds to lower case).
    QSqlRecord destinoMaiusc = db.record(tabela.toLower());
    if (destinoMaiusc.isEmpty()) destinoMaiusc = db.record(tabela.toUpper());
    if (destinoMaiusc.isEmpty())
        throw EnException(QStringLiteral("A tabela %1 não existe no banco de dados destino.").arg(tabela));
    QSqlIndex chave = db.primaryIndex(tabela.toLower());
    if (chave.isEmpty()) chave = db.primaryIndex(tabela.toUpper());
    QSet<QString> nulos;
    const QString prefixo = tabela.toUpper() + u'.';
    for (const QString& c : CamposNulos) {
        const QString t = c.trimmed().toUpper();
        // With tabela "notas", the entry "notas.obs=." becomes "NOTAS.OBS=.", 11 characters; less
        // the 6 of the prefix and the 2 of the ending, it leaves "OBS".
        if (t.startsWith(prefixo) && t.endsWith(QStringLiteral("=."))) nulos.insert(t.mid(prefixo.size(), t.size() - prefixo.size() - 2));
    }

    QSqlQuery q = m_origem.Executar(sql, valores);
    const QSqlRecord origem = q.record();
    // The columns both sides hold: origin position, destination field.
    struct Coluna {
        int origem;
        QString nome;
        bool nulo;
        bool ehChave;
        int escala;
    };
    QList<Coluna> colunas;
    QSet<QString> nomesChave;
    for (int i = 0; i < chave.count(); ++i) nomesChave.insert(chave.fieldName(i).toUpper());
    for (int i = 0; i < destinoMaiusc.count(); ++i) {
        const QSqlField f = destinoMaiusc.field(i);
        const QString nome = f.name().toUpper();
        int pos = -1;
        // The search does not stop at a match, so of two query columns with the same name the
        // later one is taken.
        for (int j = 0; j < origem.count(); ++j)
            if (origem.fieldName(j).compare(nome, Qt::CaseInsensitive) == 0) pos = j;
        if (pos < 0) continue;
        colunas.push_back({pos, nome, nulos.contains(nome), nomesChave.contains(nome), f.precision() > 0 ? f.precision() : 2});
    }
    QStringList nomes, marcas, sets, whereChave;
    for (const Coluna& c : colunas) {
        nomes << c.nome;
        marcas << QStringLiteral("?");
        if (c.ehChave) whereChave << c.nome + QStringLiteral(" = ?");
        else sets << c.nome + QStringLiteral(" = ?");
    }
    // Rows can be looked up by key when the query brings the whole key. With a key of two columns
    // and one of them in the query, 1 differs from 2 and the rows are inserted without a lookup.
    const bool temChave = !nomesChave.isEmpty() && whereChave.size() == nomesChave.size();
    const QString insert = QStringLiteral("insert into %1 (%2) values (%3)").arg(tabela, nomes.join(QStringLiteral(", ")),
                                                                                marcas.join(QStringLiteral(", ")));
    const QString existe = QStringLiteral("select count(*) from %1 where %2").arg(tabela, whereChave.join(QStringLiteral(" and ")));
    const QString update = QStringLiteral("update %1 set %2 where %3")
                               .arg(tabela, sets.join(QStringLiteral(", ")), whereChave.join(QStringLiteral(" and ")));
    int gravadas = 0;
    while (q.next()) {
        QVariantList todos, chaves, resto;
        for (const Coluna& c : colunas) {
            QVariant v = c.nulo ? QVariant() : q.value(c.origem);
            // A number the origin keeps in binary floating point goes as the
            // exact decimal of its column's scale.
            if (!v.isNull() && v.typeId() == QMetaType::Double) v = Decimal::fromVariant(v, c.escala).toString(c.escala);
            todos << v;
            (c.ehChave ? chaves : resto) << v;
        }
        bool atualizar = false;
        if (temChave) {
            QSqlQuery e = m_destino.Executar(existe, chaves);
            atualizar = e.next() && e.value(0).toInt() > 0;
        }
        if (atualizar) {
            // The values follow the placeholders of the update text, set before where. A table
            // whose copied columns are all key has nothing to set; its row is left as it is and
            // still counted.
            if (!sets.isEmpty()) m_destino.Executar(update, resto + chaves);
        } else {
            m_destino.Executar(insert, todos);
        }
        ++gravadas;
    }
    return gravadas;
}

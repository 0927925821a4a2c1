#include "data/nLinhaLida.h"
#include "data/nConexao.h"
#include "data/nSQLTexto.h"
#include "core/Decimal.h"
#include "core/nExceptions.h"
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>

namespace nlinhalida {

void identificador(const QString& nome)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(nome).hasMatch()) throw EnException(QStringLiteral("Nome inválido na gravação: \"%1\"").arg(nome));
}

QString onde(const TnCondicao& chave)
{
    const QString s = TnSQLTexto::SemConectivoInicial(chave.Sql.trimmed()).trimmed();
    if (s.isEmpty()) throw EnException(QStringLiteral("Gravação de uma linha listada sem a sua chave"));
    return QStringLiteral(" where ") + s;
}

bool nulo(const QVariant& v) { return !v.isValid() || v.isNull(); }

bool numerico(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>()) return true;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

QDate comoData(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

qint64 comoInstante(const QVariant& v)
{
    QDateTime d;
    if (v.typeId() == QMetaType::QDateTime) d = v.toDateTime();
    else {
        QString t = v.toString().trimmed();
        t.replace(u' ', u'T');
        d = QDateTime::fromString(t, Qt::ISODateWithMs);
        if (!d.isValid()) d = QDateTime::fromString(t, Qt::ISODate);
    }
    return d.isValid() ? d.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

// The same value, as the listing read it and as it is read now.
bool mesmoValor(const QVariant& lido, const QVariant& agora)
{
    if (nulo(lido) || nulo(agora)) return nulo(lido) == nulo(agora);
    if (lido.typeId() == QMetaType::QDateTime || agora.typeId() == QMetaType::QDateTime)
        return comoInstante(lido) == comoInstante(agora);
    if (lido.typeId() == QMetaType::QDate || agora.typeId() == QMetaType::QDate) return comoData(lido) == comoData(agora);
    if (numerico(lido) || numerico(agora)) {
        try {
            return Decimal::fromVariant(lido, 6) == Decimal::fromVariant(agora, 6);
        } catch (const EnException&) {
            return false;
        }
    }
    return lido.toString() == agora.toString();
}

} // namespace nlinhalida

QString nMsgRegistroAlterado(const QString& nome)
{
    const QString base = QStringLiteral("Registro alterado por outro usuário. Atualize os dados e tente novamente.");
    return nome.isEmpty() ? base : base + QStringLiteral(" (") + nome + QStringLiteral(")");
}

TnLinhaLida nLerLinhaLida(const QString& tabela, const TnCondicao& chave, const QStringList& colunas, const QString& nome)
{
    using namespace nlinhalida;
    identificador(tabela);
    for (const QString& c : colunas) identificador(c);
    TnLinhaLida l;
    l.Tabela = tabela;
    l.Chave = chave;
    l.Colunas = colunas;
    l.Nome = nome;
    const QString lista = colunas.isEmpty() ? QStringLiteral("1") : colunas.join(QStringLiteral(", "));
    QSqlQuery q = nDMConexao().Executar(QStringLiteral("select %1 from %2%3").arg(lista, tabela, onde(chave)), chave.Valores);
    l.Existia = q.next();
    for (int i = 0; i < colunas.size(); ++i) l.Valores << (l.Existia ? q.value(i) : QVariant());
    if (l.Existia && q.next())
        throw EnException(QStringLiteral("A chave da linha listada (%1) acha mais de um registro de %2").arg(nome, tabela));
    return l;
}

void nConferirLinhaLida(const TnLinhaLida& linha)
{
    using namespace nlinhalida;
    identificador(linha.Tabela);
    for (const QString& c : linha.Colunas) identificador(c);
    if (linha.Valores.size() != linha.Colunas.size())
        throw EnException(QStringLiteral("Linha listada (%1): colunas e valores não correspondem").arg(linha.Nome));
    auto& con = nDMConexao();
    const QString lista = linha.Colunas.isEmpty() ? QStringLiteral("1") : linha.Colunas.join(QStringLiteral(", "));
    QString sql = QStringLiteral("select %1 from %2%3").arg(lista, linha.Tabela, onde(linha.Chave));
    // The row stays as read until the transaction ends.
    if (con.TipoBanco() == TnTipoBanco::PostgreSQL && con.InTransaction()) sql += QStringLiteral(" for update");
    QSqlQuery q = con.Executar(sql, linha.Chave.Valores);
    const bool existe = q.next();
    bool igual = existe == linha.Existia;
    if (igual && existe)
        for (int i = 0; i < linha.Colunas.size() && igual; ++i) igual = mesmoValor(linha.Valores.at(i), q.value(i));
    if (igual && existe && q.next()) igual = false;
    q.finish();
    if (!igual) throw EnRegistroAlterado(nMsgRegistroAlterado(linha.Nome));
}

int nExecutarUmaLinha(const QString& sql, const QVariantList& valores, const QString& nome)
{
    QSqlQuery q = nDMConexao().Executar(sql, valores);
    const int n = q.numRowsAffected();
    if (n == 0) throw EnRegistroAlterado(nMsgRegistroAlterado(nome));
    if (n > 1)
        throw EnException(QStringLiteral("A gravação de %1 atingiria %2 registros em vez de um").arg(nome).arg(n));
    return n;
}

void nAtualizarLinhaLida(const TnLinhaLida& linha, const QStringList& colunas, const QVariantList& valores)
{
    using namespace nlinhalida;
    if (colunas.isEmpty() || colunas.size() != valores.size())
        throw EnException(QStringLiteral("Linha listada (%1): colunas e valores não correspondem").arg(linha.Nome));
    QStringList sets;
    for (const QString& c : colunas) {
        identificador(c);
        sets << c + QStringLiteral(" = ?");
    }
    TnTransacaoScope transacao;
    nConferirLinhaLida(linha);
    nExecutarUmaLinha(QStringLiteral("update %1 set %2%3").arg(linha.Tabela, sets.join(QStringLiteral(", ")), onde(linha.Chave)),
                      valores + linha.Chave.Valores, linha.Nome);
    transacao.Commit();
}

void nExcluirLinhaLida(const TnLinhaLida& linha)
{
    using namespace nlinhalida;
    TnTransacaoScope transacao;
    nConferirLinhaLida(linha);
    nExecutarUmaLinha(QStringLiteral("delete from %1%2").arg(linha.Tabela, onde(linha.Chave)), linha.Chave.Valores, linha.Nome);
    transacao.Commit();
}

void nInserirLinhaLida(const TnLinhaLida& linha, const QStringList& colunas, const QVariantList& valores)
{
    using namespace nlinhalida;
    if (colunas.isEmpty() || colunas.size() != valores.size())
        throw EnException(QStringLiteral("Linha listada (%1): colunas e valores não correspondem").arg(linha.Nome));
    QStringList marcas;
    for (const QString& c : colunas) {
        identificador(c);
        marcas << QStringLiteral("?");
    }
    TnTransacaoScope transacao;
    nConferirLinhaLida(linha);
    try {
        nDMConexao().Executar(QStringLiteral("insert into %1 (%2) values (%3)")
                                  .arg(linha.Tabela, colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                              valores);
    } catch (const EnChaveDuplicada&) {
        throw EnRegistroAlterado(nMsgRegistroAlterado(linha.Nome));
    }
    transacao.Commit();
}

#include "data/nSchema.h"
#include "data/nSQLTexto.h"
#include "data/nReferencias.h"
#include "core/nExceptions.h"
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <limits>

QStringList TnSchema::Comandos(const QString& texto, TnTipoBanco tipo)
{
    QStringList comandos = TnSQLTexto::Comandos(texto);
    if (tipo == TnTipoBanco::PostgreSQL)
        for (QString& c : comandos) c = TnSQLTexto::TrocarPalavra(c, QLatin1String("BLOB"), QStringLiteral("BYTEA"));
    else
        // SQLite has no regexp_replace of its own: the steps that took a
        // registration's digits with it run with the engine's substr().
        for (QString& c : comandos) c = TnSQLTexto::SemRegexpDigitos(c);
    return comandos;
}

namespace {

const QString kOrdem = QStringLiteral("ORDEM");

// Session lock of PostgreSQL that keeps two desktops starting at once from
// changing the schema together; SQLite locks the file on its own.
class TTravaSchema {
public:
    explicit TTravaSchema(TnDMConexao& con) : m_con(con)
    {
        if (m_con.TipoBanco() != TnTipoBanco::PostgreSQL) return;
        m_con.Executar(QStringLiteral("select pg_advisory_lock(?)"), {kChave});
        m_ativa = true;
    }
    ~TTravaSchema()
    {
        if (!m_ativa) return;
        try {
            m_con.Executar(QStringLiteral("select pg_advisory_unlock(?)"), {kChave});
        } catch (...) {
        }
    }
    TTravaSchema(const TTravaSchema&) = delete;
    TTravaSchema& operator=(const TTravaSchema&) = delete;
private:
    static constexpr qint64 kChave = 7203011;
    TnDMConexao& m_con;
    bool m_ativa = false;
};

// The *.sql files of a library's folder, in name order.
QStringList arquivosDe(const QDir& raiz, const QString& biblioteca)
{
    return QDir(raiz.filePath(biblioteca)).entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
}

// The files of a library's folder that take the place of an earlier file of
// it (a first line "-- in place of: NNN_name.sql"), keyed by the file they
// replace. Such a file runs where the one it replaces would, on a database
// that has not taken that one, and both are recorded; a database that took
// the earlier file records the later one without running it.
QHash<QString, QString> substitutosDe(const QDir& raiz, const QString& biblioteca, const QStringList& arquivos)
{
    static const QRegularExpression kEmLugarDe(QStringLiteral("^--[ \\t]*in place of:[ \\t]*(\\S+\\.sql)[ \\t]*\\r?$"),
                                               QRegularExpression::CaseInsensitiveOption);
    QHash<QString, QString> r;
    for (const QString& nome : arquivos) {
        QFile f(QDir(raiz.filePath(biblioteca)).filePath(nome));
        if (!f.open(QIODevice::ReadOnly)) continue; // refused with its name when it is due
        const QRegularExpressionMatch m = kEmLugarDe.match(QString::fromUtf8(f.readLine()));
        if (!m.hasMatch()) continue;
        const QString substituido = m.captured(1);
        const QString rotulo = biblioteca + u'/' + nome;
        if (substituido >= nome || !arquivos.contains(substituido) || r.contains(substituido))
            throw EnException(QStringLiteral("O arquivo de esquema '%1' toma o lugar de '%2', que não é um arquivo anterior "
                                             "da biblioteca ou já tem quem o substitua")
                                  .arg(rotulo, substituido));
        r.insert(substituido, nome);
    }
    return r;
}

void criarTabelaVersao(TnDMConexao& con, const QString& nome)
{
    con.Executar(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (BIBLIOTECA VARCHAR(60) NOT NULL, "
                                "ARQUIVO VARCHAR(200) NOT NULL, APLICADO TIMESTAMP, "
                                "PRIMARY KEY (BIBLIOTECA, ARQUIVO))").arg(nome));
}

bool versaoPorBiblioteca(TnDMConexao& con)
{
    QSqlQuery q = con.Executar(QStringLiteral("select * from SCHEMA_VERSAO where 1 = 0"));
    return q.record().indexOf(QStringLiteral("BIBLIOTECA")) >= 0; // names compared without case
}

// SCHEMA_VERSAO of the single-folder layout (ARQUIVO only) becomes the
// per-library one, in one transaction.
void migrarVersao(TnDMConexao& con, const QDir& raiz, const QStringList& bibliotecas)
{
    QList<QPair<QString, QVariant>> antigos;
    {
        QSqlQuery q = con.Executar(QStringLiteral("select ARQUIVO, APLICADO from SCHEMA_VERSAO"));
        while (q.next()) antigos.append({q.value(0).toString(), q.value(1)});
    }
    QHash<QString, QString> donos; // file name -> first library holding it
    for (const QString& b : bibliotecas)
        for (const QString& a : arquivosDe(raiz, b))
            if (!donos.contains(a)) donos.insert(a, b);

    con.StartTransaction();
    try {
        con.Executar(QStringLiteral("DROP TABLE IF EXISTS SCHEMA_VERSAO_NOVA"));
        criarTabelaVersao(con, QStringLiteral("SCHEMA_VERSAO_NOVA"));
        for (const auto& [arquivo, aplicado] : antigos) {
            // A file no library holds now keeps an empty library name.
            const QString biblioteca = donos.value(arquivo, QStringLiteral(""));
            con.Executar(QStringLiteral("insert into SCHEMA_VERSAO_NOVA (BIBLIOTECA, ARQUIVO, APLICADO) values (?, ?, ?)"),
                         {biblioteca, arquivo, aplicado});
        }
        con.Executar(QStringLiteral("DROP TABLE SCHEMA_VERSAO"));
        con.Executar(QStringLiteral("ALTER TABLE SCHEMA_VERSAO_NOVA RENAME TO SCHEMA_VERSAO"));
        con.Commit();
    } catch (const EnException& e) {
        try { con.RollBack(); } catch (...) {}
        throw EnDatabaseError(QStringLiteral("Falha ao converter a tabela SCHEMA_VERSAO para o controle por biblioteca:\n%1")
                                  .arg(e.Message()));
    }
}

// The list of references of the libraries applied, installed for the
// connections; the rows that already point at nothing are looked for when
// the schema or the list changed on a database that had data, logged and
// kept for the program to show. SCHEMA_REFERENCIAS holds the lists already
// looked for. Nothing is changed; a failure to look is only logged.
void verificarReferencias(TnDMConexao& con, const QString& raiz, bool bancoNovo, bool aplicou)
{
    const TnReferencias lista = TnReferencias::DasBibliotecas(raiz);
    TnReferencias::Instalar(lista);
    if (lista.IsEmpty()) return;
    con.Executar(QStringLiteral("CREATE TABLE IF NOT EXISTS SCHEMA_REFERENCIAS (ASSINATURA VARCHAR(64) NOT NULL, "
                                "VERIFICADO TIMESTAMP, PRIMARY KEY (ASSINATURA))"));
    bool conhecida = false;
    {
        QSqlQuery q = con.Executar(QStringLiteral("select count(*) from SCHEMA_REFERENCIAS where ASSINATURA = ?"),
                                   {lista.Assinatura()});
        conhecida = q.next() && q.value(0).toInt() > 0;
    }
    if (!bancoNovo && (aplicou || !conhecida)) {
        try {
            const QList<TnReferenciaOrfa> orfas = lista.Orfas(con);
            for (const TnReferenciaOrfa& o : orfas) {
                qWarning("Tarvo: %d registro(s) de %s (%s) se referem a registros inexistentes de %s", o.Quantidade,
                         qPrintable(o.Tabela), qPrintable(o.Colunas.join(QStringLiteral(", "))),
                         qPrintable(o.TabelaReferida));
                for (const QString& l : o.Linhas) qWarning("Tarvo:   %s", qPrintable(l));
            }
            TnReferencias::GuardarOrfasEncontradas(orfas);
        } catch (const EnException& e) {
            qWarning("Tarvo: a verificação das referências falhou: %s", qPrintable(e.Message()));
            return;
        }
    }
    if (!conhecida)
        con.Executar(QStringLiteral("insert into SCHEMA_REFERENCIAS (ASSINATURA, VERIFICADO) values (?, ?)"),
                     {lista.Assinatura(), QDateTime::currentDateTime()});
}

} // namespace

QStringList TnSchema::Bibliotecas(const QString& raiz)
{
    const QDir dir(raiz);
    struct Item { int ordem; QString nome; };
    QList<Item> itens;
    for (const QString& nome : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        int ordem = std::numeric_limits<int>::max();
        QFile f(QDir(dir.filePath(nome)).filePath(kOrdem));
        if (f.open(QIODevice::ReadOnly)) {
            bool ok = false;
            const int n = QString::fromUtf8(f.readAll()).trimmed().toInt(&ok);
            if (ok) ordem = n;
        }
        itens.append({ordem, nome});
    }
    std::stable_sort(itens.begin(), itens.end(), [](const Item& a, const Item& b) { return a.ordem < b.ordem; });
    QStringList r;
    for (const Item& i : itens) r << i.nome;
    return r;
}

QStringList TnSchema::Aplicar(TnDMConexao& con, const QString& raiz, bool exigirRaiz, const QString& ate)
{
    const QDir dir(raiz);
    if (!dir.exists() && exigirRaiz)
        throw EnException(QStringLiteral("Pasta dos arquivos de esquema não encontrada: %1").arg(raiz));
    const QStringList bibliotecas = dir.exists() ? Bibliotecas(raiz) : QStringList();
    // The last file to apply, when the walk stops at one.
    QString ultimo;
    if (!ate.isEmpty()) {
        for (const QString& biblioteca : bibliotecas) {
            for (const QString& nome : arquivosDe(dir, biblioteca))
                if ((biblioteca + u'/' + nome).startsWith(ate)) {
                    ultimo = biblioteca + u'/' + nome;
                    break;
                }
            if (!ultimo.isEmpty()) break;
        }
        if (ultimo.isEmpty()) throw EnException(QStringLiteral("Arquivo de esquema não encontrado: %1").arg(ate));
    }
    TTravaSchema trava(con);
    criarTabelaVersao(con, QStringLiteral("SCHEMA_VERSAO"));
    if (!versaoPorBiblioteca(con)) migrarVersao(con, dir, bibliotecas);

    QSet<QPair<QString, QString>> aplicados;
    {
        QSqlQuery q = con.Executar(QStringLiteral("select BIBLIOTECA, ARQUIVO from SCHEMA_VERSAO"));
        while (q.next()) aplicados.insert({q.value(0).toString(), q.value(1).toString()});
    }

    const bool bancoNovo = aplicados.isEmpty();
    QStringList feitos;
    bool passou = false;
    for (const QString& biblioteca : bibliotecas) {
        const QStringList arquivos = arquivosDe(dir, biblioteca);
        const QHash<QString, QString> substitutos = substitutosDe(dir, biblioteca, arquivos);
        QHash<QString, QString> substituidos; // a file taking another's place -> the file it replaces
        for (auto it = substitutos.cbegin(); it != substitutos.cend(); ++it) substituidos.insert(it.value(), it.key());
        for (const QString& nome : arquivos) {
            if (passou) break;
            passou = biblioteca + u'/' + nome == ultimo;
            if (aplicados.contains({biblioteca, nome})) continue;
            // The file whose statements run (none: the work was done by the
            // file it replaces) and the files recorded with it.
            QString executado = nome;
            QStringList registrados{nome};
            if (substitutos.contains(nome)) {
                const QString substituto = substitutos.value(nome);
                if (aplicados.contains({biblioteca, substituto}))
                    executado.clear();
                else {
                    executado = substituto;
                    registrados << substituto;
                }
            } else if (substituidos.contains(nome) && aplicados.contains({biblioteca, substituidos.value(nome)})) {
                executado.clear();
            }
            const QString rotulo = biblioteca + u'/' + (executado.isEmpty() ? nome : executado);
            QStringList comandos;
            if (!executado.isEmpty()) {
                QFile f(QDir(dir.filePath(biblioteca)).filePath(executado));
                if (!f.open(QIODevice::ReadOnly))
                    throw EnException(QStringLiteral("Não foi possível ler o arquivo de esquema '%1'").arg(rotulo));
                comandos = Comandos(QString::fromUtf8(f.readAll()), con.TipoBanco());
            }

            con.StartTransaction();
            QString emExecucao;
            try {
                for (const QString& cmd : comandos) {
                    emExecucao = cmd;
                    con.Executar(cmd);
                }
                emExecucao = QStringLiteral("insert into SCHEMA_VERSAO");
                const QDateTime agora = QDateTime::currentDateTime();
                for (const QString& r : registrados)
                    con.Executar(QStringLiteral("insert into SCHEMA_VERSAO (BIBLIOTECA, ARQUIVO, APLICADO) values (?, ?, ?)"),
                                 QVariantList{biblioteca, r, agora});
                con.Commit();
            } catch (const EnException& e) {
                try { con.RollBack(); } catch (...) {}
                throw EnDatabaseError(QStringLiteral("Falha ao aplicar o arquivo de esquema '%1' no comando:\n%2\n%3")
                                          .arg(rotulo, emExecucao, e.Message()));
            }
            for (const QString& r : registrados) aplicados.insert({biblioteca, r});
            if (!executado.isEmpty()) feitos << rotulo;
        }
    }
    if (dir.exists()) verificarReferencias(con, raiz, bancoNovo, !feitos.isEmpty());
    return feitos;
}

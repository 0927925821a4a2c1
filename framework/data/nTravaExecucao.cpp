#include "data/nTravaExecucao.h"
#include "data/nConexao.h"
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QSet>
#include <QSqlQuery>

struct TnTravaExecucao::TnArquivo {
    explicit TnArquivo(const QString& caminho) : Arquivo(caminho) {}
    QLockFile Arquivo;
};

namespace {

// The SQLite locks the connections of this program hold (a lock file does
// not tell one thread of the program from another), with their guard.
struct TnTravasDoPrograma {
    QMutex Mutex;
    QSet<QString> Nomes;
};
TnTravasDoPrograma& travasDoPrograma()
{
    static TnTravasDoPrograma t;
    return t;
}

} // namespace

TnTravaExecucao::TnTravaExecucao(const QString& tabela, const QString& campo, const QVariant& escopo)
    : m_conexao(&nDMConexao()), m_abertura(m_conexao->Abertura()), m_chave(nChaveBloqueio(tabela, campo, escopo))
{
    const bool transacao = m_conexao->InTransaction();
    if (m_conexao->TipoBanco() == TnTipoBanco::PostgreSQL) {
        QSqlQuery q = m_conexao->Executar(transacao ? QStringLiteral("select pg_try_advisory_xact_lock(?)")
                                                    : QStringLiteral("select pg_try_advisory_lock(?)"),
                                          {m_chave});
        m_tomada = q.next() && q.value(0).toBool();
        m_sessao = m_tomada && !transacao;
        return;
    }
    m_tomada = true;
    if (transacao) return;
    const QString arquivo = m_conexao->Database().databaseName();
    const QString nome = arquivo + QStringLiteral(".trava-") + QString::number(quint64(m_chave), 16);
    QMutexLocker trava(&travasDoPrograma().Mutex);
    m_tomada = false;
    if (travasDoPrograma().Nomes.contains(nome)) return;
    if (!arquivo.isEmpty() && arquivo != QLatin1String(":memory:") && QFileInfo(arquivo).isFile()) {
        m_arquivo = std::make_unique<TnArquivo>(nome);
        m_arquivo->Arquivo.setStaleLockTime(0); // held as long as its program lives, however long the run
        if (!m_arquivo->Arquivo.tryLock(0)) {
            m_arquivo.reset();
            return;
        }
    }
    travasDoPrograma().Nomes.insert(nome);
    m_nome = nome;
    m_tomada = true;
}

TnTravaExecucao::~TnTravaExecucao()
{
    if (m_sessao) {
        // Closed since (or opened again): the server gave the lock back.
        if (m_conexao->Abertura() != m_abertura || !m_conexao->Conectado()) return;
        try {
            QSqlQuery q = m_conexao->Executar(QStringLiteral("select pg_advisory_unlock(?)"), {m_chave});
        } catch (...) {
        }
        return;
    }
    if (m_nome.isEmpty()) return;
    QMutexLocker trava(&travasDoPrograma().Mutex);
    if (m_arquivo) m_arquivo->Arquivo.unlock();
    travasDoPrograma().Nomes.remove(m_nome);
}

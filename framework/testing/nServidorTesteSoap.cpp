/*
 * Runs a small HTTP server on the loopback address in its own thread, so a test can call it with
 * blocking code. The constructor starts the thread and waits until the port is known; the test
 * then scripts answers while the server thread parses each request, records it, picks an answer
 * and closes the connection. Scripts and recorded requests are shared by both threads and are
 * touched only under the mutex. The TLS options must be in place before the thread starts, because
 * it reads them without the lock.
 */
#include "nServidorTesteSoap.h"
#include <QHostAddress>
#include <QMutex>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringConverter>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

TnRespostaTeste TnRespostaTeste::Texto(const QString& corpo, int status)
{
    TnRespostaTeste r;
    r.Status = status;
    r.Corpo = corpo.toUtf8();
    return r;
}

TnRespostaTeste TnRespostaTeste::Vazia(int status)
{
    TnRespostaTeste r;
    r.Status = status;
    // With the type empty, the reply is sent without a Content-Type header.
    r.ContentType.clear();
    return r;
}

QString TnRequisicaoTeste::Texto() const
{
    static const QRegularExpression re(QStringLiteral(R"(charset\s*=\s*"?([A-Za-z0-9._-]+))"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QString::fromLatin1(ContentType()));
    const QString cs = m.hasMatch() ? m.captured(1).toLower() : QStringLiteral("utf-8");
    // Only Latin-1 is told apart; another charset name is decoded as UTF-8, the same as none.
    if (cs == QLatin1String("iso-8859-1") || cs == QLatin1String("latin1")) return QString::fromLatin1(Corpo);
    return QString::fromUtf8(Corpo);
}

namespace {

QByteArray motivo(int status)
{
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

// The SOAPAction header wins. When it is missing, or holds just a pair of quotes, the action
// parameter of the content type is used.
QString acaoDe(const QMap<QByteArray, QByteArray>& cab)
{
    QByteArray a = cab.value("soapaction").trimmed();
    if (a.size() >= 2 && a.startsWith('"') && a.endsWith('"')) a = a.mid(1, a.size() - 2);
    if (!a.isEmpty()) return QString::fromUtf8(a);
    // The backslash before the last quote keeps the raw string from ending right after the group;
    // the expression itself sees a plain quote.
    static const QRegularExpression re(QStringLiteral(R"(action\s*=\s*"([^"]*)\")"));
    const auto m = re.match(QString::fromUtf8(cab.value("content-type")));
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

struct TnServidorTesteSoap::Impl : QThread {
    bool tls = false;
    TnOpcoesTls opcoes;
    quint16 porta = 0;
    QSemaphore pronto;
    mutable QMutex mutex;
    QList<TnRequisicaoTeste> requisicoes;
    struct Roteiro {
        QString caminho, acao;
        QList<TnRespostaTeste> respostas;
        int proxima = 0;
    };
    QList<Roteiro> roteiros;

    TnRespostaTeste respostaPara(const TnRequisicaoTeste& r)
    {
        QMutexLocker l(&mutex);
        // Recorded before the search, so requests that end in 404 are listed too.
        requisicoes.append(r);
        // Scripts are matched without the query: a request for /ws?wsdl finds the script for /ws,
        // while the recorded path keeps it.
        const QString caminho = QString::fromUtf8(r.Caminho).section(u'?', 0, 0);
        // Path and action first, then path alone, then action alone, then any.
        for (int passo = 0; passo < 4; ++passo) {
            for (Roteiro& ro : roteiros) {
                const bool caminhoOk = passo <= 1 ? ro.caminho == caminho : ro.caminho.isEmpty();
                const bool acaoOk = (passo == 0 || passo == 2) ? ro.acao == r.SoapAction : ro.acao.isEmpty();
                if (!caminhoOk || !acaoOk || ro.respostas.isEmpty()) continue;
                // The counter may run past the list, and the index is held at the last answer:
                // with two answers, requests get 0, 1, 1, 1.
                const TnRespostaTeste resp = ro.respostas.at(qMin(ro.proxima, int(ro.respostas.size()) - 1));
                ++ro.proxima;
                return resp;
            }
        }
        return TnRespostaTeste::Texto(QStringLiteral("sem roteiro"), 404);
    }

    // Runs on each arrival of data and returns early until the request is whole; buf keeps the
    // partial bytes between calls.
    void atender(QTcpSocket* s, std::shared_ptr<QByteArray> buf)
    {
        buf->append(s->readAll());
        const qsizetype fimCab = buf->indexOf("\r\n\r\n");
        if (fimCab < 0) return;
        TnRequisicaoTeste r;
        const QList<QByteArray> linhas = buf->left(fimCab).split('\n');
        const QList<QByteArray> primeira = linhas.value(0).trimmed().split(' ');
        r.Metodo = primeira.value(0);
        r.Caminho = primeira.value(1);
        for (qsizetype i = 1; i < linhas.size(); ++i) {
            const qsizetype dp = linhas[i].indexOf(':');
            if (dp > 0) r.Cabecalhos.insert(linhas[i].left(dp).trimmed().toLower(), linhas[i].mid(dp + 1).trimmed());
        }
        // A missing length reads as 0, and the request then counts as complete at the blank line.
        const qsizetype tamanho = r.Cabecalhos.value("content-length").toLongLong();
        if (buf->size() < fimCab + 4 + tamanho) return;
        r.Corpo = buf->mid(fimCab + 4, tamanho);
        buf->clear();
        r.SoapAction = acaoDe(r.Cabecalhos);
        if (auto* ssl = qobject_cast<QSslSocket*>(s)) {
            const QSslCertificate c = ssl->peerCertificate();
            r.CertificadoCliente = !c.isNull();
            if (!c.isNull()) r.SujeitoCertificadoCliente = c.subjectInfo(QSslCertificate::CommonName).join(u' ');
        }
        const TnRespostaTeste resp = respostaPara(r);
        // Captures the answer by value, since a delayed reply runs after this method has returned.
        const auto responder = [s, resp] {
            QByteArray saida = "HTTP/1.1 " + QByteArray::number(resp.Status) + ' ' + motivo(resp.Status) + "\r\n";
            if (!resp.ContentType.isEmpty()) saida += "Content-Type: " + resp.ContentType + "\r\n";
            saida += "Content-Length: " + QByteArray::number(resp.Corpo.size()) + "\r\nConnection: close\r\n\r\n";
            saida += resp.Corpo;
            s->write(saida);
            s->disconnectFromHost();
        };
        // The socket is the timer's context: if it is deleted during the wait, the reply is
        // dropped and the dead pointer is not used. The other connections go on being served
        // meanwhile.
        if (resp.AtrasoMs > 0)
            QTimer::singleShot(resp.AtrasoMs, s, responder);
        else
            responder();
    }

    class Servidor : public QTcpServer {
    public:
        explicit Servidor(Impl* impl) : d(impl) {}
    protected:
        // Creates the socket itself because the TLS case needs a QSslSocket. It is not queued as a
        // pending connection; its signals drive it.
        void incomingConnection(qintptr descritor) override
        {
            QTcpSocket* s = nullptr;
            if (d->tls) {
                auto* ssl = new QSslSocket(this);
                QSslConfiguration c = QSslConfiguration::defaultConfiguration();
                c.setLocalCertificate(d->opcoes.Certificado);
                c.setPrivateKey(d->opcoes.Chave);
                if (!d->opcoes.Cadeia.isEmpty())
                    c.setLocalCertificateChain(QList<QSslCertificate>{d->opcoes.Certificado} + d->opcoes.Cadeia);
                c.setCaCertificates(d->opcoes.AutoridadesCliente);
                c.setPeerVerifyMode(d->opcoes.ExigirCertificadoCliente ? QSslSocket::VerifyPeer : QSslSocket::QueryPeer);
                ssl->setSslConfiguration(c);
                s = ssl;
            } else {
                s = new QTcpSocket(this);
            }
            if (!s->setSocketDescriptor(descritor)) {
                delete s;
                return;
            }
            auto buf = std::make_shared<QByteArray>();
            Impl* impl = d;
            QObject::connect(s, &QTcpSocket::readyRead, s, [impl, s, buf] { impl->atender(s, buf); });
            QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            // Comes after the descriptor is set, as the handshake needs a connected socket, and
            // after readyRead is connected.
            if (auto* ssl = qobject_cast<QSslSocket*>(s)) ssl->startServerEncryption();
        }
    private:
        Impl* d;
    };

    void run() override
    {
        // Built inside run() so that the server and its child sockets belong to this thread, and
        // are destroyed here when the event loop ends.
        Servidor servidor(this);
        servidor.listen(QHostAddress::LocalHost, 0);
        // Written before the release; the constructor's acquire therefore guarantees that Porta
        // and Url see the real port.
        porta = servidor.serverPort();
        pronto.release();
        exec();
    }
};

TnServidorTesteSoap::TnServidorTesteSoap() : d(std::make_unique<Impl>())
{
    d->start();
    d->pronto.acquire();
}

TnServidorTesteSoap::TnServidorTesteSoap(const TnOpcoesTls& tls) : d(std::make_unique<Impl>())
{
    d->tls = true;
    d->opcoes = tls;
    d->start();
    d->pronto.acquire();
}

TnServidorTesteSoap::~TnServidorTesteSoap()
{
    // Ends the event loop and then joins the thread, since a QThread must not be destroyed while
    // running.
    d->quit();
    d->wait();
}

quint16 TnServidorTesteSoap::Porta() const { return d->porta; }

QString TnServidorTesteSoap::Url(const QString& caminho) const
{
    return (d->tls ? QStringLiteral("https://127.0.0.1:") : QStringLiteral("http://127.0.0.1:")) + QString::number(d->porta)
           + caminho;
}

void TnServidorTesteSoap::Responder(const QString& caminho, const QString& soapAction, const QList<TnRespostaTeste>& respostas)
{
    QMutexLocker l(&d->mutex);
    for (Impl::Roteiro& ro : d->roteiros)
        if (ro.caminho == caminho && ro.acao == soapAction) {
            // Scripting the same path and action again replaces the answers and starts from the
            // first one.
            ro.respostas = respostas;
            ro.proxima = 0;
            return;
        }
    d->roteiros.append({caminho, soapAction, respostas, 0});
}

QList<TnRequisicaoTeste> TnServidorTesteSoap::Requisicoes() const
{
    QMutexLocker l(&d->mutex);
    // Returns a copy taken under the lock, so requests arriving later do not change the caller's
    // list.
    return d->requisicoes;
}

TnRequisicaoTeste TnServidorTesteSoap::Ultima() const
{
    QMutexLocker l(&d->mutex);
    return d->requisicoes.isEmpty() ? TnRequisicaoTeste() : d->requisicoes.last();
}

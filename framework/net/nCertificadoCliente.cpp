#include "net/nCertificadoCliente.h"
#include "core/nExceptions.h"
#include <QMutex>
#include <QSslConfiguration>

namespace {

QMutex& mutex()
{
    static QMutex m;
    return m;
}

TnAbridorCertificadoCliente& abridor()
{
    static TnAbridorCertificadoCliente a;
    return a;
}

} // namespace

TnAbridorCertificadoCliente DefinirAbridorCertificadoCliente(TnAbridorCertificadoCliente novo)
{
    QMutexLocker l(&mutex());
    TnAbridorCertificadoCliente antes = std::move(abridor());
    abridor() = std::move(novo);
    return antes;
}

void AplicarCertificadoCliente(QSslConfiguration& conf, const QString& certificado)
{
    TnAbridorCertificadoCliente a;
    {
        QMutexLocker l(&mutex());
        a = abridor();
    }
    if (!a) throw EnException(FormatarTexto(SnCertificadoClienteSemAbridor, {certificado}));
    const TnCertificadoCliente c = a(certificado);
    conf.setLocalCertificate(c.Certificado);
    conf.setPrivateKey(c.Chave);
    if (!c.Cadeia.isEmpty()) conf.setLocalCertificateChain(QList<QSslCertificate>{c.Certificado} + c.Cadeia);
}

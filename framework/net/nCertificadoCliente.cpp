#include "net/nCertificadoCliente.h"
#include "xml/nCertificadoA1.h"
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

void AplicarCertificadoCliente(QSslConfiguration& conf, const QString& certificado)
{
    CarregarProvedoresOpenSsl();
    const TnCertificadoA1 a1 = CertificadoPorIdentificador(certificado);
    const QSslCertificate cert(a1.CertificadoPem(), QSsl::Pem);
    const QSsl::KeyAlgorithm alg = a1.AlgoritmoChave() == QLatin1String("EC") ? QSsl::Ec : QSsl::Rsa;
    const QSslKey chave(a1.ChavePrivadaPem(), alg, QSsl::Pem);
    if (cert.isNull() || chave.isNull())
        throw EnCertificado(a1.Origem(), FormatarTexto(SnCertificadoClienteInvalido, {a1.Origem()}));
    conf.setLocalCertificate(cert);
    conf.setPrivateKey(chave);
    const QList<QSslCertificate> cadeia = QSslCertificate::fromData(a1.CadeiaPem(), QSsl::Pem);
    if (!cadeia.isEmpty()) conf.setLocalCertificateChain(QList<QSslCertificate>{cert} + cadeia);
}

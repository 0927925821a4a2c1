#pragma once
// Support of the tests of the integration-API clients: a TLS loopback server
// standing for the APIs (its authority trusted through the platform's
// setting), the temporary folder and internal-use switch of the test, the
// waits of the transport recorded instead of slept, and the log "nfse".
#include "nServidorTesteSoap.h"
#include "nTesteCertificados.h"
#include "nTestes.h"
#include "nfse/modelo/TarvoNfseRestCliente_U.h"
#include "core/nPastaTemp.h"
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSslCertificate>
#include <QSslKey>
#include <gtest/gtest.h>

namespace apoio_rest_api {

class ConfigTeste {
public:
    void Definir(const QString& chave, const QVariant& valor)
    {
        m_chaves << chave;
        QSettings().setValue(chave, valor);
    }
    ~ConfigTeste()
    {
        for (const QString& k : m_chaves) QSettings().remove(k);
    }
private:
    QStringList m_chaves;
};

inline TnServidorTesteSoap::TnOpcoesTls RestTls()
{
    TnTesteCertificados& c = TnTesteCertificados::Padrao();
    TnServidorTesteSoap::TnOpcoesTls o;
    o.Certificado = QSslCertificate(c.ServidorPadrao().CertificadoPem, QSsl::Pem);
    o.Chave = QSslKey(c.ServidorPadrao().ChavePem, QSsl::Rsa, QSsl::Pem);
    return o;
}

inline TnRespostaTeste RestJson(const QString& json, int status = 200)
{
    TnRespostaTeste r = TnRespostaTeste::Texto(json, status);
    r.ContentType = "application/json; charset=utf-8";
    return r;
}

// The base addresses point at the server: VHSys at "/vh/", TecnoSpeed at
// "/ts/" and its sandbox at "/sb/".
class RestApiTeste {
public:
    RestApiTeste()
    {
        m_temp = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("rest_api_temp"));
        QDir(m_temp).removeRecursively();
        const QString ac = TnTesteCertificados::GravarArquivo(QDir(PastaTemporariaTestes()).filePath(QStringLiteral("rest_api_ac.pem")),
                                                              TnTesteCertificados::Padrao().AC().CertificadoPem);
        m_cfg.Definir(QStringLiteral("rede/arquivoCertificadosCA"), ac);
        m_cfg.Definir(SnChavePastaTemporaria, m_temp);
        m_cfg.Definir(QStringLiteral("nfse/servicos/") + SnChaveVHSysUrl, m_servidor.Url(QStringLiteral("/vh/")));
        m_cfg.Definir(QStringLiteral("nfse/servicos/") + SnChaveTecnoSpeedUrl, m_servidor.Url(QStringLiteral("/ts/")));
        m_cfg.Definir(QStringLiteral("nfse/servicos/") + SnChaveTecnoSpeedUrlSandbox, m_servidor.Url(QStringLiteral("/sb/")));
        m_esperaAntes = TnHttpPoint::Esperar();
        TnHttpPoint::Esperar() = [this](int ms) { m_esperas.append(ms); };
    }
    ~RestApiTeste() { TnHttpPoint::Esperar() = m_esperaAntes; }
    void UsoInterno(bool ligado) { m_cfg.Definir(QStringLiteral("sistema/usoInterno"), ligado); }
    // The log "nfse"; empty when it was not written.
    QString Log() const
    {
        QFile f(CaminhoLogNfseRest());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    bool LogExiste() const { return QFile::exists(CaminhoLogNfseRest()); }

    TnServidorTesteSoap m_servidor{RestTls()};
    ConfigTeste m_cfg;
    QString m_temp;
    QList<int> m_esperas;
    std::function<void(int)> m_esperaAntes;
};

} // namespace apoio_rest_api

// The sender over TLS: the server verified against the system's and the
// configured authorities (or not, when the administrator turns it off), and
// the client certificate named by an identifier presented to a server that
// requires it.
#include "nServidorTesteSoap.h"
#include "nTesteCertificados.h"
#include "nTestes.h"
#include "net/nEnviarSoap.h"
#include "xml/nCertificadoA1.h"
#include "xml/nSoapUtils.h"
#include "core/nExceptions.h"
#include <QDir>
#include <QSettings>

namespace {

class ConfigTlsTeste {
public:
    ConfigTlsTeste(const QString& chave, const QVariant& valor) : m_chave(chave) { QSettings().setValue(chave, valor); }
    ~ConfigTlsTeste() { QSettings().remove(m_chave); }
private:
    QString m_chave;
};

TnServidorTesteSoap::TnOpcoesTls opcoesServidorTeste(TnTesteCertificados& certs, bool exigirCliente)
{
    const TnTesteCertificado& s = certs.ServidorPadrao();
    TnServidorTesteSoap::TnOpcoesTls o;
    o.Certificado = QSslCertificate(s.CertificadoPem, QSsl::Pem);
    o.Chave = QSslKey(s.ChavePem, QSsl::Rsa, QSsl::Pem);
    o.AutoridadesCliente = {QSslCertificate(certs.AC().CertificadoPem, QSsl::Pem)};
    o.ExigirCertificadoCliente = exigirCliente;
    return o;
}

// The authority of the test certificates as the CA-file setting.
QString arquivoAcTeste()
{
    return TnTesteCertificados::GravarArquivo(QDir(PastaTemporariaTestes()).filePath(QStringLiteral("tls/ac_teste.pem")),
                                              TnTesteCertificados::Padrao().AC().CertificadoPem);
}

QString erroTls(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EnException& e) {
        return e.Message();
    }
    return QStringLiteral("<nada foi lançado>");
}

const QString kRespostaTls = QStringLiteral(
    "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><r>ok</r></soap:Body></soap:Envelope>");

} // namespace

TEST(EnviarSoapTls, ServidorDeAutoridadeDesconhecidaRecusadoNomeandoAUrl)
{
    TnServidorTesteSoap servidor(opcoesServidorTeste(TnTesteCertificados::Padrao(), false));
    servidor.Responder(QString(), QString(), TnRespostaTeste::Texto(kRespostaTls));
    const QString url = servidor.Url(QStringLiteral("/ws"));
    const auto enviar = [&] { return EnviarMensagemSoap2(kRespostaTls, url, QString(), QString(), QString()); };

    // The test authority is in no system store: refused, naming the address.
    const QString msg = erroTls(enviar);
    EXPECT_TRUE(msg.startsWith(QStringLiteral("O certificado do servidor ") + url + QStringLiteral(" não é confiável")))
        << msg.toStdString();
    EXPECT_TRUE(servidor.Requisicoes().isEmpty());

    // Trusted through the CA-file setting.
    {
        const ConfigTlsTeste ca(QStringLiteral("rede/arquivoCertificadosCA"), arquivoAcTeste());
        EXPECT_EQ(enviar(), kRespostaTls);
    }
    // Or accepted as it is when the administrator turns verification off.
    {
        const ConfigTlsTeste off(QStringLiteral("rede/verificarCertificadoServidor"), false);
        EXPECT_EQ(enviar(), kRespostaTls);
    }
    EXPECT_EQ(servidor.Requisicoes().size(), 2);
    EXPECT_FALSE(servidor.Ultima().CertificadoCliente);

    // A server signed by another authority stays unknown with the setting.
    TnTesteCertificados outra(QStringLiteral("AC Estranha"));
    TnServidorTesteSoap estranho(opcoesServidorTeste(outra, false));
    const ConfigTlsTeste ca(QStringLiteral("rede/arquivoCertificadosCA"), arquivoAcTeste());
    const QString urlEstranho = estranho.Url(QStringLiteral("/x"));
    EXPECT_TRUE(erroTls([&] { EnviarMensagemSoap2(kRespostaTls, urlEstranho, QString(), QString(), QString()); })
                    .startsWith(QStringLiteral("O certificado do servidor ") + urlEstranho));
}

TEST(EnviarSoapTls, CertificadoDoClienteApresentadoPorIdentificador)
{
    TnTesteCertificados& certs = TnTesteCertificados::Padrao();
    TnServidorTesteSoap servidor(opcoesServidorTeste(certs, true));
    servidor.Responder(QString(), QString(), TnRespostaTeste::Texto(kRespostaTls));
    const ConfigTlsTeste ca(QStringLiteral("rede/arquivoCertificadosCA"), arquivoAcTeste());
    const QString url = servidor.Url(QStringLiteral("/seguro"));
    // Exported in the older ciphers, as most .pfx files are.
    const QString id = GuardarCertificadoNaSessao(TnCertificadoA1::AbrirConteudo(
        certs.Pkcs12(certs.ClientePadrao(), QStringLiteral("senha-pfx"), true), QStringLiteral("senha-pfx"),
        QStringLiteral("cliente.pfx")));

    TnEnviarMensagemSoapRequest req;
    req.Mensagem = kRespostaTls;
    req.Url = url;
    req.Certificado = id;
    EXPECT_EQ(EnviarMensagemSoapClass().Exec(req).Retorno, kRespostaTls);
    ASSERT_EQ(servidor.Requisicoes().size(), 1);
    EXPECT_TRUE(servidor.Ultima().CertificadoCliente);
    EXPECT_EQ(servidor.Ultima().SujeitoCertificadoCliente, certs.ClientePadrao().Titular);

    // Without it the server refuses the connection; an unknown identifier
    // is named.
    EXPECT_TRUE(erroTls([&] { EnviarMensagemSoap(kRespostaTls, url, QString(), QString(), QString(), id, false, false); })
                    .contains(url));
    EXPECT_EQ(servidor.Requisicoes().size(), 1);
    EXPECT_TRUE(erroTls([&] {
                    EnviarMensagemSoap(kRespostaTls, url, QString(), QString(), QString(), QStringLiteral("A1:NADA:1"), false, true);
                }).contains(QStringLiteral("A1:NADA:1")));
}

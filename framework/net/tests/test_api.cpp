// The REST client over TLS: the two kinds of request as the server receives
// them, an error status returned with its body, an unknown authority refused
// naming the address, and exchange logs without the token or the header.
#include "nServidorTesteSoap.h"
#include "nTesteCertificados.h"
#include "nTestes.h"
#include "net/nApi.h"
#include "net/nMascaraLog.h"
#include "core/nExceptions.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>

namespace {

// The certificate set passed in decides which authority signs the server, so the same options
// serve both a server the client trusts and one it must refuse.
TnServidorTesteSoap::TnOpcoesTls apiTls(TnTesteCertificados& certs)
{
    const TnTesteCertificado& s = certs.ServidorPadrao();
    TnServidorTesteSoap::TnOpcoesTls o;
    o.Certificado = QSslCertificate(s.CertificadoPem, QSsl::Pem);
    o.Chave = QSslKey(s.ChavePem, QSsl::Rsa, QSsl::Pem);
    return o;
}

// Makes the client trust the standard test authority while the object lives: the constructor
// writes the authority's PEM file and points the setting at it. Declare it before the first
// request. The destructor removes the key instead of restoring an earlier value.
class ApiAcTeste {
public:
    ApiAcTeste()
    {
        const QString ac = TnTesteCertificados::GravarArquivo(
            QDir(PastaTemporariaTestes()).filePath(QStringLiteral("api/ac.pem")), TnTesteCertificados::Padrao().AC().CertificadoPem);
        QSettings().setValue(QStringLiteral("rede/arquivoCertificadosCA"), ac);
    }
    ~ApiAcTeste() { QSettings().remove(QStringLiteral("rede/arquivoCertificadosCA")); }
};

} // namespace

TEST(ApiRest, TokenEJsonComoOServidorRecebe)
{
    const ApiAcTeste ac;
    TnServidorTesteSoap servidor(apiTls(TnTesteCertificados::Padrao()));
    servidor.Responder(QStringLiteral("/api/v1/conta/acesso"), QString(),
                       TnRespostaTeste::Texto(QStringLiteral("{\"data\":\"tk-1\"}")));
    // The 422 answer has an accented body, so the test sees both that an error status does not
    // raise and that the UTF-8 text comes back whole.
    TnRespostaTeste recusa = TnRespostaTeste::Texto(QStringLiteral("{\"success\":false,\"errors\":[\"Nota inválida\"]}"), 422);
    recusa.ContentType = "application/json; charset=utf-8";
    servidor.Responder(QStringLiteral("/api/v1/nfse/emitir"), QString(), recusa);

    TnApiRequest token;
    token.Init();
    token.Url = servidor.Url(QStringLiteral("/api/v1/conta/acesso"));
    // With Tipo 0 the server must see a POST with no body and no JSON content type; the request
    // further down, with Tipo 1, sends Corpo as JSON.
    token.Tipo = 0;
    token.AddHeader(QStringLiteral("Authorization"), QStringLiteral("Basic eDp5"));
    // One client makes both requests, so UltimoStatus must follow the latest one: 200 here, then
    // 422.
    auto api = TnApi::New();
    EXPECT_EQ(api->Requisitar(token), QStringLiteral("{\"data\":\"tk-1\"}"));
    EXPECT_EQ(api->UltimoStatus(), 200);
    // Held by value, so these checks do not depend on what the server records later.
    const TnRequisicaoTeste t = servidor.Ultima();
    EXPECT_EQ(t.Metodo, "POST");
    EXPECT_TRUE(t.Corpo.isEmpty());
    EXPECT_EQ(t.Cabecalho("authorization"), "Basic eDp5");
    EXPECT_NE(t.ContentType(), "application/json; charset=utf-8");

    TnApiRequest json;
    json.Url = servidor.Url(QStringLiteral("/api/v1/nfse/emitir"));
    json.Tipo = 1;
    json.Corpo = QStringLiteral("{\"descricao\":\"Serviço\"}");
    json.AddHeader(QStringLiteral("Authorization"), QStringLiteral("Bearer tk-1"));
    EXPECT_EQ(api->Requisitar(json), QStringLiteral("{\"success\":false,\"errors\":[\"Nota inválida\"]}"));
    EXPECT_EQ(api->UltimoStatus(), 422);
    const TnRequisicaoTeste j = servidor.Ultima();
    EXPECT_EQ(j.Metodo, "POST");
    EXPECT_EQ(j.Corpo, QStringLiteral("{\"descricao\":\"Serviço\"}").toUtf8());
    EXPECT_EQ(j.ContentType(), "application/json; charset=utf-8");
    EXPECT_EQ(j.Cabecalho("authorization"), "Bearer tk-1");
}

TEST(ApiRest, AutoridadeDesconhecidaRecusadaNomeandoAUrl)
{
    const ApiAcTeste ac;  // trusts the authority of Padrao(), not this one
    TnTesteCertificados outra(QStringLiteral("AC Estranha"));
    TnServidorTesteSoap servidor(apiTls(outra));
    servidor.Responder(QString(), QString(), TnRespostaTeste::Texto(QStringLiteral("{}")));
    TnApiRequest r;
    r.Url = servidor.Url(QStringLiteral("/api/v1/conta/acesso"));
    r.Tipo = 0;
    try {
        TnApi::New()->Requisitar(r);
        // Reached only when the request did not throw. Without it a client that accepted the
        // unknown authority would skip the catch block and its checks.
        ADD_FAILURE() << "sem exceção";
    } catch (const EnException& e) {
        EXPECT_TRUE(e.Message().contains(r.Url)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("não é confiável"))) << e.Message().toStdString();
    }
    // The refusal has to come during the TLS handshake, before any HTTP data leaves the client, so
    // the server has recorded nothing.
    EXPECT_TRUE(servidor.Requisicoes().isEmpty());
}

TEST(ApiRest, LogDaTrocaSemSegredoNemCabecalho)
{
    const ApiAcTeste ac;
    TnServidorTesteSoap servidor(apiTls(TnTesteCertificados::Padrao()));
    // The answer echoes the password, so the response log has something to mask as well as the
    // request log.
    servidor.Responder(QString(), QString(), TnRespostaTeste::Texto(QStringLiteral("{\"ok\":\"SenhaApi-93x\"}")));
    for (const QString& s : {QStringLiteral("SenhaApi-93x"), QStringLiteral("Token-Bearer-55")}) {
        // Registration must come before the request, because the log is masked with the values
        // known at the time it is written.
        RegistrarSegredoLog(s);
        RegistrarSegredoTeste(s);
    }
    const QString pasta = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("api/log"));
    // Files left by an earlier run would break the exact list of names compared at the end.
    QDir(pasta).removeRecursively();
    TnApiRequest r;
    r.Url = servidor.Url(QStringLiteral("/x"));
    r.Corpo = QStringLiteral("{\"senha\":\"SenhaApi-93x\"}");
    r.AddHeader(QStringLiteral("Authorization"), QStringLiteral("Bearer Token-Bearer-55"));
    r.PathLog = pasta;
    r.NomeLog = QStringLiteral("troca");
    TnApi::New()->Requisitar(r);
    QStringList arquivos;
    for (QDirIterator it(pasta, QDir::Files); it.hasNext();) {
        const QString a = it.next();
        arquivos << QFileInfo(a).fileName();
        QFile f(a);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray c = f.readAll();
        EXPECT_FALSE(c.contains("SenhaApi-93x")) << a.toStdString();
        EXPECT_FALSE(c.contains("Token-Bearer-55")) << a.toStdString();
        EXPECT_FALSE(c.contains("Authorization")) << a.toStdString();
        // The mask must be present in each file: the absence checks alone would also pass on an
        // empty log. The request file gets it from senha in the body, the response file from the
        // echoed value.
        EXPECT_TRUE(c.contains("########")) << a.toStdString();
    }
    // The directory iterator promises no order, so the names are sorted before the comparison.
    arquivos.sort();
    EXPECT_EQ(arquivos, (QStringList{QStringLiteral("troca_request.json"), QStringLiteral("troca_response.json")}));
}

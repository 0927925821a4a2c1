/*
 * Opens PKCS#12 certificates through TnCertificadoA1, from a file and from bytes in memory, and
 * compares what comes out with what went in. The certificates come from the shared
 * TnTesteCertificados::Padrao(), which also packs them with a chosen password and in the current
 * or the older ciphers. Refused openings are checked by their whole message, so the wording and
 * the quoted source name are part of what is held fixed. The files written go to one folder under
 * the tests' temporary folder.
 */
#include "nTestes.h"
#include "nTesteCertificados.h"

#include "xml/nCertificadoA1.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// mkpath also succeeds when the folder exists, so tests may call this in any order. They share the
// folder, so a new test needs file names of its own.
QString PastaCertA1()
{
    const QString p = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("certificado_a1"));
    QDir().mkpath(p);
    return p;
}

// Runs the step and gives back the message of the EnCertificado it throws. Any other exception
// type passes through and fails the test. When nothing is thrown the marker text comes back, which
// equals no expected message, so the comparison fails and shows it.
QString MensagemCertA1(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EnCertificado& e) {
        return e.Message();
    }
    return QStringLiteral("<nada foi lançado>");
}

}  // namespace

// Both cipher families open (the older one needs the legacy provider for
// RC2), giving back the certificate, the chain and the key that went in.
TEST(CertificadoA1, AbreArquivoNasCifrasAtuaisEAntigas)
{
    auto& certs = TnTesteCertificados::Padrao();
    const TnTesteCertificado& cliente = certs.ClientePadrao();
    struct Caso { bool antigas; const char* arquivo; QStringList cifras; };
    const Caso casos[] = {
        {false, "atual.pfx", {QStringLiteral("PBES2"), QStringLiteral("PBES2")}},
        {true, "antigo.pfx",
         {QStringLiteral("pbeWithSHA1And3-KeyTripleDES-CBC"), QStringLiteral("pbeWithSHA1And40BitRC2-CBC")}},
    };
    for (const Caso& c : casos) {
        // The password has a letter outside ASCII, so a difference between how it is encoded for
        // writing and for opening would show here.
        const QString arq =
            certs.GravarPkcs12(cliente, QStringLiteral("s3nh@ç"), PastaCertA1(), QString::fromLatin1(c.arquivo), c.antigas);
        QFile f(arq);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Proves the file really uses the cipher family of the case; without this the "antigo"
        // case could pass on a file in current ciphers.
        EXPECT_EQ(TnTesteCertificados::CifrasPkcs12(f.readAll()), c.cifras) << c.arquivo;

        const TnCertificadoA1 a1 = TnCertificadoA1::AbrirArquivo(arq, QStringLiteral("s3nh@ç"));
        ASSERT_FALSE(a1.Vazio());
        EXPECT_EQ(a1.CertificadoDer(), cliente.CertificadoDer) << c.arquivo;
        EXPECT_EQ(a1.CertificadoPem(), cliente.CertificadoPem) << c.arquivo;
        EXPECT_EQ(a1.ChavePrivadaPem(), cliente.ChavePem) << c.arquivo;
        EXPECT_FALSE(a1.ChavePrivadaDer().isEmpty());
        EXPECT_EQ(a1.AlgoritmoChave(), QStringLiteral("RSA"));
        // The chain holds the issuer alone, not the client's own certificate. The size is asserted
        // because first() must not be called on an empty list.
        ASSERT_EQ(a1.CadeiaDer().size(), 1) << c.arquivo;
        EXPECT_EQ(a1.CadeiaDer().first(), certs.AC().CertificadoDer);
        EXPECT_EQ(a1.CadeiaPem(), certs.AC().CertificadoPem);
        EXPECT_EQ(a1.Titular(), QStringLiteral("EMPRESA TESTE LTDA:12345678000195"));
        EXPECT_EQ(a1.Emissor(), QStringLiteral("AC Teste Tarvo"));
        EXPECT_EQ(a1.NumeroSerie().toLatin1(), cliente.NumeroSerie);
        EXPECT_TRUE(a1.ValidoDe() < QDateTime::currentDateTimeUtc());
        // Both dates are compared with the present moment, so the client certificate must have
        // more than 300 days left whenever the test runs.
        EXPECT_TRUE(a1.ValidoAte() > QDateTime::currentDateTimeUtc().addDays(300));
        EXPECT_EQ(a1.Origem(), QFileInfo(arq).absoluteFilePath());
    }
}

// Bytes open as a file does; their messages name the source given.
TEST(CertificadoA1, AbreConteudoEmMemoria)
{
    auto& certs = TnTesteCertificados::Padrao();
    const QByteArray pfx = certs.Pkcs12(certs.ClientePadrao(), QStringLiteral("1234"), true);
    const TnCertificadoA1 a1 =
        TnCertificadoA1::AbrirConteudo(pfx, QStringLiteral("1234"), QStringLiteral("configuração NFSe 7"));
    EXPECT_EQ(a1.CertificadoDer(), certs.ClientePadrao().CertificadoDer);
    EXPECT_EQ(a1.Origem(), QStringLiteral("configuração NFSe 7"));
    // The same bytes with another password: the label passed in stands in the message where a
    // file's path would be.
    EXPECT_EQ(MensagemCertA1([&] {
                  TnCertificadoA1::AbrirConteudo(pfx, QStringLiteral("4321"), QStringLiteral("configuração NFSe 7"));
              }),
              QStringLiteral("O certificado digital \"configuração NFSe 7\" não pôde ser aberto: a senha do "
                             "certificado está incorreta."));
}

// A file that will not open says which file and why; a wrong password is told
// apart from a damaged file.
TEST(CertificadoA1, ArquivoQueNaoAbreNomeiaOArquivo)
{
    auto& certs = TnTesteCertificados::Padrao();
    const QString pasta = PastaCertA1();
    const QString atual = certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("certa"), pasta,
                                             QStringLiteral("senha_atual.pfx"), false);
    const QString antigo = certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("certa"), pasta,
                                              QStringLiteral("senha_antigo.pfx"), true);
    QFile f(antigo);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Half of a good file, later opened with its right password, so the refusal can only come from
    // the missing bytes.
    const QString cortado = TnTesteCertificados::GravarArquivo(QDir(pasta).filePath(QStringLiteral("cortado.pfx")),
                                                               bytes.left(bytes.size() / 2));
    const QString texto = TnTesteCertificados::GravarArquivo(QDir(pasta).filePath(QStringLiteral("texto.pfx")),
                                                             QByteArray("não sou um certificado"));
    // Only a path: nothing may ever write a file of this name in the shared folder.
    const QString ausente = QDir(pasta).filePath(QStringLiteral("ausente.pfx"));

    const QString senhaErrada =
        QStringLiteral("O certificado digital \"%1\" não pôde ser aberto: a senha do certificado está incorreta.");
    const QString danificado = QStringLiteral("O certificado digital \"%1\" não pôde ser aberto: o arquivo está "
                                              "danificado ou não é um certificado A1 (PKCS#12).");
    struct Caso { QString arquivo; QString senha; QString mensagem; };
    // An empty password on a protected file counts as a wrong one, not as damage. The damaged
    // cases use "certa" so that the two causes stay apart.
    const Caso casos[] = {
        {atual, QStringLiteral("errada"), senhaErrada},
        {antigo, QStringLiteral("errada"), senhaErrada},
        {antigo, QString(), senhaErrada},
        {cortado, QStringLiteral("certa"), danificado},
        {texto, QStringLiteral("certa"), danificado},
        {ausente, QStringLiteral("certa"),
         QStringLiteral("O arquivo do certificado digital \"%1\" não foi encontrado.")},
    };
    for (const Caso& c : casos) {
        const QString nome = QFileInfo(c.arquivo).absoluteFilePath();
        EXPECT_EQ(MensagemCertA1([&] { TnCertificadoA1::AbrirArquivo(c.arquivo, c.senha); }), c.mensagem.arg(nome))
            << c.arquivo.toStdString();
    }
}

// A file exported with an empty password opens with an empty one.
TEST(CertificadoA1, SenhaVazia)
{
    auto& certs = TnTesteCertificados::Padrao();
    // Both families are tried because they derive the key from the password by different schemes,
    // and an empty password has to work in each.
    for (bool antigas : {false, true}) {
        const QByteArray pfx = certs.Pkcs12(certs.ClientePadrao(), QString(), antigas);
        EXPECT_EQ(TnCertificadoA1::AbrirConteudo(pfx, QString(), QStringLiteral("vazio")).CertificadoDer(),
                  certs.ClientePadrao().CertificadoDer);
    }
}

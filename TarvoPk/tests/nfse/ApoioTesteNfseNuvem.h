/*
 * Sets up a database test in which the NFS-e code talks TLS to a loopback server. SetUp writes the
 * addresses and folders as settings, inserts a company, an establishment and configuration 9, and
 * loads that configuration into m_cfgNfse; the test then adds the office for the system it wants.
 * Four recognisable secret texts go in through the configuration and the token answer, so that a
 * search of the written files can show whether one leaked. The order in SetUp matters: the key
 * path comes before the first enciphering, and the settings last until the fixture object is
 * destroyed, after TearDown.
 */
#pragma once
// Support of the tests of the cloud NFS-e service: a TLS loopback server at
// the service's base address, the temporary folder and the internal-use
// switch of the test, an office of system 40 or 160 with its NFS-e
// configuration, and an RPS dataset whose columns are texts (so that a test
// sets each value exactly as a document must carry it).
#include "nTestes.h"
#include "nServidorTesteSoap.h"
#include "nTesteCertificados.h"
#include "nfse/modelo/TarvoNfseSIGISS_U.h"
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "nfse/TarvoNfseClasses_U.h"
#include "seguranca/nSegredo.h"
#include "core/nPastaTemp.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <QSslCertificate>
#include <QSslKey>

namespace apoio_nfse_nuvem {

inline const QString kSenhaWs = QStringLiteral("Senha-WS-71x");
inline const QString kCertificado = QStringLiteral("CERT-CONTEUDO-A1-q9");
inline const QString kSenhaCert = QStringLiteral("Cert-Pw-19z");
inline const QString kToken = QStringLiteral("tk-Nuvem-8842");

// Settings changed for one test.
class NuvemConfig {
public:
    // Notes the key so that the destructor can remove it. The former value is not kept, so the key
    // is absent afterwards rather than back at an older value.
    void Definir(const QString& chave, const QVariant& valor)
    {
        m_chaves << chave;
        QSettings().setValue(chave, valor);
    }
    ~NuvemConfig()
    {
        for (const QString& k : m_chaves) QSettings().remove(k);
    }
private:
    QStringList m_chaves;
};

inline TnServidorTesteSoap::TnOpcoesTls NuvemTls()
{
    TnTesteCertificados& c = TnTesteCertificados::Padrao();
    TnServidorTesteSoap::TnOpcoesTls o;
    // Certificate and key must come from the same server pair. A client can accept it because
    // SetUp writes the authority's certificate to a file and names that file in the settings.
    o.Certificado = QSslCertificate(c.ServidorPadrao().CertificadoPem, QSsl::Pem);
    o.Chave = QSslKey(c.ServidorPadrao().ChavePem, QSsl::Rsa, QSsl::Pem);
    return o;
}

inline TnRespostaTeste NuvemJson(const QString& json, int status = 200)
{
    TnRespostaTeste r = TnRespostaTeste::Texto(json, status);
    // Set after Texto has built the answer, so that it replaces the content type chosen there.
    r.ContentType = "application/json; charset=utf-8";
    return r;
}

// The RPS columns of the root generator, as texts (dates and flags keep
// their kinds).
inline void CriarCamposTexto(TnClientDataSet& destino, const TnClientDataSet& modelo)
{
    for (const auto& f : modelo.Fields()) {
        const TnFieldType t = f->DataType();
        // Dates and booleans keep their kind with size 0. Other kinds, numbers included, become
        // texts of up to 1000 characters, so a value such as "1500.00" keeps its two decimals as
        // written.
        const bool manter = t == TnFieldType::DateTime || t == TnFieldType::Boolean;
        destino.AddField(f->FieldName(), manter ? t : TnFieldType::String, manter ? 0 : 1000);
    }
    destino.CreateDataSet();
}

class NfseNuvemTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        for (const QString& s : {kSenhaWs, kCertificado, kSenhaCert, kToken}) RegistrarSegredoTeste(s);
        m_chaveAntes = qgetenv("TARVO_CHAVE_SEGREDOS");
        // Set before the Cifrar calls below, so that the passwords are enciphered and later read
        // under the same key path, inside the test folder.
        qputenv("TARVO_CHAVE_SEGREDOS", QDir(PastaTemporariaTestes()).filePath("chave_nuvem").toUtf8());
        m_temp = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("nuvem_temp"));
        // Both folders are emptied because SemSegredosNosArquivos counts the files in them, and
        // leftovers of an earlier test would count too. Just the destination is created again
        // here.
        QDir(m_temp).removeRecursively();
        m_destino = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("nuvem_destino"));
        QDir(m_destino).removeRecursively();
        QDir().mkpath(m_destino);
        const QString ac = TnTesteCertificados::GravarArquivo(QDir(PastaTemporariaTestes()).filePath(QStringLiteral("nuvem_ac.pem")),
                                                              TnTesteCertificados::Padrao().AC().CertificadoPem);
        m_cfg.Definir(QStringLiteral("rede/arquivoCertificadosCA"), ac);
        m_cfg.Definir(SnChavePastaTemporaria, m_temp);
        // The base address is the server's root, so the token path answered below starts right at
        // "/api".
        m_cfg.Definir(QStringLiteral("nfse/servicos/") + SnChaveSigissUrl, m_servidor.Url(QStringLiteral("/")));
        m_servidor.Responder(QStringLiteral("/api/v1/conta/acesso"), QString(),
                             NuvemJson(QStringLiteral("{\"success\":true,\"data\":\"") + kToken + QStringLiteral("\"}")));
        Inserir("EMPRESA", {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", QStringLiteral("Escritório Nuvem")}});
        Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", QStringLiteral("Matriz")},
                          {"EMAIL", QStringLiteral("fiscal@escritorio.com.br")}});
        // The two passwords are stored enciphered, while the certificate content goes in as it
        // stands. The row must exist before Carregar(9) reads it.
        Inserir("CFGNFSE", {{"CODIGOCFGNFSE", 9}, {"DESCRICAO", QStringLiteral("Nuvem")}, {"TIPOAMBIENTE", QStringLiteral("1")},
                            {"SENHA", nSegredo::Cifrar(kSenhaWs)}, {"CERTCONTEUDO", kCertificado},
                            {"CERTSENHA", nSegredo::Cifrar(kSenhaCert)}});
        ASSERT_TRUE(m_cfgNfse.Carregar(9));
    }
    void TearDown() override
    {
        qputenv("TARVO_CHAVE_SEGREDOS", m_chaveAntes);
        TnTesteBanco::TearDown();
    }
    // Office 5 on `sistema`.
    void Escritorio(int sistema)
    {
        // Left to the test because the system number varies. The row points at company 1,
        // establishment 1 and configuration 9, which SetUp has already inserted.
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 5}, {"NOMEESCRIT", QStringLiteral("Escritório 5")}, {"SISTEMANFSE", sistema},
                               {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOCFGNFSE", 9}});
    }
    // Every file under the temporary and destination folders lacks the
    // configuration's secrets and the token.
    void SemSegredosNosArquivos()
    {
        int arquivos = 0;
        for (const QString& pasta : {m_temp, m_destino}) {
            for (QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
                const QString a = it.next();
                ++arquivos;
                QFile f(a);
                // A failed assertion here leaves this helper, not the test that called it.
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                const QString c = QString::fromUtf8(f.readAll());
                for (const QString& s : {kSenhaWs, kCertificado, kSenhaCert, kToken})
                    EXPECT_FALSE(c.contains(s)) << a.toStdString() << " holds " << s.toStdString();
                EXPECT_FALSE(c.contains(QStringLiteral("Authorization"))) << a.toStdString();
            }
        }
        // Without this the check would pass when no file was written at all.
        EXPECT_GT(arquivos, 0);
    }
    QString Arquivo(const QString& nome) const
    {
        QFile f(QDir(m_temp).filePath(nome));
        // A file that cannot be opened gives a marker text instead of an empty one, so a failed
        // comparison names it: "a.json" gives "<sem arquivo a.json>".
        if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<sem arquivo ") + nome + u'>';
        return QString::fromUtf8(f.readAll());
    }

    QByteArray m_chaveAntes;
    TnServidorTesteSoap m_servidor{NuvemTls()};
    // Declared after the server and therefore destroyed before it: the settings that name the
    // server's address go away while it still exists.
    NuvemConfig m_cfg;
    QString m_temp;
    QString m_destino;
    TCfgNfse m_cfgNfse;
};

} // namespace apoio_nfse_nuvem

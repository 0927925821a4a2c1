/*
 * Joins the database fixture and the loopback REST fixture into one, and adds what a VHSys
 * exchange needs before its first call: enciphered credentials in the settings and a login answer
 * that hands out a known token. A test calls Escritorio for the database rows and RespostasEmpresa
 * for the answers of the company calls, runs the code, and picks the recorded requests by path
 * with Para. Paths carry the "/vh/" prefix because the REST base class sets the service address to
 * that folder of the server.
 */
#pragma once
// Support of the tests of the VHSys client and provider: the loopback API
// (ApoioTesteRestApi.h) with the integration credentials set enciphered, a
// login answer, office 5 in São Paulo with its NFS-e configuration, and the
// answers of a successful company synchronisation.
#include "ApoioTesteRestApi.h"
#include "nfse/modelo/TarvoNfseVHSysComandos_U.h"
#include "seguranca/nSegredo.h"

namespace apoio_vhsys {

using namespace apoio_rest_api;

inline const QString kVhSenha = QStringLiteral("senhaintegrax");
inline const QString kVhSecret = QStringLiteral("chavesecretaxy");
inline const QString kVhToken = QStringLiteral("tk-vh-55120");
inline const QString kVhCert = QStringLiteral("Q0VSVElGSUNBRE8tQTEtdmg=");
inline const QString kVhSenhaCert = QStringLiteral("pw-cert-81");
inline const QString kVhSenhaPref = QStringLiteral("pref-pw-907");

// The bases are built before SetUp runs, so the server, the address settings and the recorded
// waits of RestApiTeste are ready when SetUp uses m_servidor and m_cfg.
class VHSysTeste : public TnTesteBanco, public RestApiTeste {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        for (const QString& s : {kVhSenha, kVhSecret, kVhToken, kVhCert, kVhSenhaCert, kVhSenhaPref}) RegistrarSegredoTeste(s);
        m_chaveAntes = qgetenv("TARVO_CHAVE_SEGREDOS");
        // Must come before the Cifrar calls here and in Escritorio, so that the values are
        // enciphered under the key path of this test.
        qputenv("TARVO_CHAVE_SEGREDOS", QDir(PastaTemporariaTestes()).filePath("chave_vhsys").toUtf8());
        // Goes through m_cfg, whose destructor removes the setting again.
        m_cfg.Definir(QStringLiteral("nfse/servicos/") + SnChaveVHSysSenha, nSegredo::Cifrar(kVhSenha));
        m_cfg.Definir(QStringLiteral("nfse/servicos/") + SnChaveVHSysSecretKey, nSegredo::Cifrar(kVhSecret));
        m_servidor.Responder(QStringLiteral("/vh/v1/auth/login"), QString(),
                             RestJson(QStringLiteral("{\"success\":true,\"data\":{\"access_token\":\"") + kVhToken +
                                      QStringLiteral("\",\"token_type\":\"bearer\"}}")));
    }
    void TearDown() override
    {
        qputenv("TARVO_CHAVE_SEGREDOS", m_chaveAntes);
        TnTesteBanco::TearDown();
    }
    // Office 5 in São Paulo (RAIS code 7107), its establishment and NFS-e configuration.
    void Escritorio()
    {
        // The establishment below refers to this row by state "SP" and municipality 71, so these
        // two values must stay equal in both inserts.
        Inserir("MUNICIPIO", {{"SIGLAESTADO", "SP"}, {"CODIGOMUNIC", 71}, {"NOMEMUNIC", QStringLiteral("São Paulo")},
                              {"CODIGORAIS", 7107}, {"CODIGOFEDERAL", 3550308}});
        Inserir("EMPRESA", {{"CODIGOEMPRESA", 1}, {"NOMEEMPRESA", QStringLiteral("Escritório")}});
        Inserir("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", QStringLiteral("Contábil Ação Ltda")},
                          {"NOMEFANTASIA", QStringLiteral("Ação")}, {"TIPOINSCR", 2}, {"INSCRFEDERAL", "12345678000199"},
                          {"INSCRMUNIC", "998877"}, {"EMAIL", "a@b.com"}, {"DDDFONE", "11"}, {"NUMEROFONE", "55554444"},
                          {"ENDERECOESTAB", "Rua X"}, {"NUMENDERESTAB", "10"}, {"BAIRROENDERESTAB", "Centro"},
                          {"CEPENDERESTAB", "01001000"}, {"SIGLAESTADO", "SP"}, {"CODIGOMUNIC", 71}});
        // The password and the certificate's password are enciphered; the certificate content is
        // stored as given. The user name for the municipality travels in CONFIGURACOES as a
        // name=value line.
        Inserir("CFGNFSE", {{"CODIGOCFGNFSE", 9}, {"DESCRICAO", QStringLiteral("VHSys")}, {"TIPOAMBIENTE", "1"},
                            {"SENHA", nSegredo::Cifrar(kVhSenhaPref)}, {"CERTCONTEUDO", kVhCert},
                            {"CERTSENHA", nSegredo::Cifrar(kVhSenhaCert)},
                            {"CONFIGURACOES", QStringLiteral("UsuarioPrefeitura=usu.pref")}});
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 5}, {"NOMEESCRIT", QStringLiteral("Escritório 5")}, {"SISTEMANFSE", 156},
                               {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOCFGNFSE", 9}});
    }
    void RespostasEmpresa()
    {
        m_servidor.Responder(QStringLiteral("/vh/v1/cidade"), QString(),
                             RestJson(QStringLiteral("{\"success\":true,\"data\":[{\"id\":\"330\"},{\"id\":\"331\"}]}")));
        // Saving and updating give the same answer, with id 4410. The update path below ends in
        // that id, so the two must change together.
        const TnRespostaTeste empresa = RestJson(QStringLiteral("{\"success\":true,\"data\":{\"id\":\"4410\",\"consumer_id\":\"cons-1\"}}"));
        m_servidor.Responder(QStringLiteral("/vh/v1/empresa/salvar"), QString(), empresa);
        m_servidor.Responder(QStringLiteral("/vh/v1/empresa/atualizar/4410"), QString(), empresa);
        m_servidor.Responder(QStringLiteral("/vh/v1/empresa/config"), QString(), RestJson(QStringLiteral("{\"success\":true}")));
        // The expiry carries an offset on purpose worth noting: 02:00 at +03:00 on 1 March is
        // 23:00 UTC on 28 February, so the day depends on how the reader treats the zone.
        m_servidor.Responder(QStringLiteral("/vh/v1/certificado/salvar"), QString(),
                             RestJson(QStringLiteral("{\"success\":true,\"data\":{\"id\":\"c9\",\"certificado_expiracao\":\"2027-03-01T02:00:00+03:00\"}}")));
    }
    QList<TnRequisicaoTeste> Para(const QByteArray& caminho) const
    {
        QList<TnRequisicaoTeste> r;
        // Compares the whole path, prefix "/vh" included, and keeps the order of the server's
        // list. A path without requests gives an empty list.
        for (const auto& q : m_servidor.Requisicoes())
            if (q.Caminho == caminho) r << q;
        return r;
    }
    QByteArray m_chaveAntes;
};

} // namespace apoio_vhsys

// The VHSys test process: its menu entry only with the marker file in the
// working directory, the test account read from settings, the tests that send
// and the one that sends nothing, and the secrets kept out of the log and of
// what is shown.
#include "ApoioTesteVHSys.h"
#include "nfse/modelo/TarvoDPTesteVHSys_U.h"
#include "core/nDialogos.h"
#include "registration/nAction.h"
#include <QCoreApplication>

namespace vhsys_processo_teste {

using namespace apoio_rest_api;
using namespace apoio_vhsys;

// Each value of the test account is different, so a wrong setting sent in a body or header shows
// up in the comparisons.
const QString kTsUsuario = QStringLiteral("conta.teste");
const QString kTsSenha = QStringLiteral("Ab3dE6gH");
const QString kTsChave = QStringLiteral("k9Lm2Np4Qr6S");
const QString kTsConsumer = QStringLiteral("Y29uc3VtZXItdGVzdGUtMDE=");
// Tests 4 and 5 must send this authorization. Test 2 must send the other one, kTsBearer2.
const QString kTsBearer1 = QStringLiteral("Bearer aaa.bbbmunic.ccc");
const QString kTsBearer2 = QStringLiteral("Bearer ddd.eeecert.fff");
const QString kTsCert = QStringLiteral("UEtDUzEyLXRlc3RlLWNvbnRh");
const QString kTsSenhaCert = QStringLiteral("c3rt-pw");

// Writes the test account to the settings and offers two ways into the process: Acoes builds its
// menu entries, and Executar runs one numbered test and returns the dialog messages. Each call
// creates its own process, so nothing carries over between calls except settings, database and
// recorded requests.
class ProcessoTesteVHSys : public VHSysTeste {
protected:
    void SetUp() override
    {
        VHSysTeste::SetUp();
        const QString s = QStringLiteral("nfse/servicos/");
        // The user is stored as plain text, while the other seven values are stored encrypted. The
        // tests expect plain values in the requests, so the process has to decrypt them.
        m_cfg.Definir(s + SnChaveVHSysTesteUsuario, kTsUsuario);
        m_cfg.Definir(s + SnChaveVHSysTesteSenha, nSegredo::Cifrar(kTsSenha));
        m_cfg.Definir(s + SnChaveVHSysTesteSecretKey, nSegredo::Cifrar(kTsChave));
        m_cfg.Definir(s + SnChaveVHSysTesteConsumerId, nSegredo::Cifrar(kTsConsumer));
        m_cfg.Definir(s + SnChaveVHSysTesteAutorizacao, nSegredo::Cifrar(kTsBearer1));
        m_cfg.Definir(s + SnChaveVHSysTesteAutorizacaoCertificado, nSegredo::Cifrar(kTsBearer2));
        m_cfg.Definir(s + SnChaveVHSysTesteCertificado, nSegredo::Cifrar(kTsCert));
        m_cfg.Definir(s + SnChaveVHSysTesteSenhaCertificado, nSegredo::Cifrar(kTsSenhaCert));
        // The working directory belongs to the whole program, and the menu test changes it.
        // TearDown puts it back even when an ASSERT ended the test early.
        m_pastaAntes = QDir::currentPath();
    }
    void TearDown() override
    {
        QDir::setCurrent(m_pastaAntes);
        VHSysTeste::TearDown();
    }
    int Acoes(const QSet<int>& modulos)
    {
        TnDMGuard dm(CriarDMNovo(QStringLiteral("TTarvoDPTesteVHSys")));
        auto* p = dynamic_cast<TnDMPowerParam*>(dm.get());
        // -1 keeps a process that could not be created apart from one that offers no entry, which
        // gives 0.
        if (!p) return -1;
        // The list is a member so that the test can inspect the action after this method returns.
        // Clearing it keeps entries of an earlier call out of the count.
        m_lista.Clear();
        p->GerarPrincAction(m_lista, [](TnAction*) {}, modulos);
        return m_lista.Count();
    }
    // Runs test `tipo`; the messages shown.
    QStringList Executar(int tipo)
    {
        // Declared before the process, so it is destroyed after it and also catches messages shown
        // while the process is being released. The return value is copied before either goes away.
        TnDialogosScriptScope dialogos;
        TnDMGuard dm(CriarDMNovo(QStringLiteral("TTarvoDPTesteVHSys")));
        auto* p = dynamic_cast<TnDMPowerParam*>(dm.get());
        // This text matches none of the expected lists, so a missing process cannot pass for a
        // test that shows nothing.
        if (!p) return {QStringLiteral("<sem processo>")};
        p->Param(QStringLiteral("ptipoteste")).SetValue(tipo);
        p->Executar();
        return dialogos->Mensagens;
    }
    TnActionList m_lista;
    QString m_pastaAntes;
};

TEST_F(ProcessoTesteVHSys, EntradaDeMenuSoComArquivoNaPastaDeTrabalho)
{
    const QString trabalho = QDir(m_temp).filePath(QStringLiteral("trabalho"));
    const QString outra = QDir(m_temp).filePath(QStringLiteral("outra"));
    QDir().mkpath(trabalho);
    QDir().mkpath(outra);
    // Starts in a folder without the marker, so the first count has to be 0.
    QDir::setCurrent(outra);
    EXPECT_EQ(Acoes({nmTarvo}), 0);

    // Beside the program is not enough.
    const QString aoLado = QDir(QCoreApplication::applicationDirPath()).filePath(SnArquivoHabilitarVHSys);
    // A marker may already lie beside the program. The test then neither creates nor removes it,
    // and leaves the folder as it found it.
    const bool jaHavia = QFile::exists(aoLado);
    if (!jaHavia) {
        QFile f(aoLado);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // An EXPECT, not an ASSERT, so that the removal on the next line still runs after a failure.
    EXPECT_EQ(Acoes({nmTarvo}), 0);
    if (!jaHavia) QFile::remove(aoLado);

    QDir::setCurrent(trabalho);
    {
        // The relative name resolves against the working directory set just above. The file is
        // created empty, so its presence alone has to enable the entry, and the block closes it
        // before the checks.
        QFile f(SnArquivoHabilitarVHSys);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Even with the marker in place, the entry belongs to nmTarvo: nmDovra alone gives none, and
    // both together give one, not two.
    EXPECT_EQ(Acoes({nmDovra}), 0);
    ASSERT_EQ(Acoes({nmTarvo, nmDovra}), 1);
    // The list still owns the action, so the pointer is good only until the next call of Acoes
    // clears it.
    const TnAction* a = m_lista.Actions().front().get();
    EXPECT_EQ(a->Name, QStringLiteral("actTTarvoDPTesteVHSys"));
    EXPECT_EQ(a->Category, QStringLiteral("01 Utilitários"));
    EXPECT_EQ(a->Caption, QStringLiteral("template"));
    EXPECT_EQ(a->Index, 1000);
    EXPECT_EQ(a->ImageIndex, 173);
}

TEST_F(ProcessoTesteVHSys, TestesComAContaDeTeste)
{
    UsoInterno(true);
    // Office 1 with the NFS-e configuration of the fixture's office 5.
    Escritorio();
    Inserir("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", QStringLiteral("Escritório 1")}, {"SISTEMANFSE", 156},
                           {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"CODIGOCFGNFSE", 9}});
    m_servidor.Responder(QStringLiteral("/vh/v1/cidade"), QString(),
                         RestJson(QStringLiteral("{\"success\":true,\"data\":[{\"id\":\"812\"}]}")));
    // Tests 2 and 4 both get this refusal, and the text they show comes from data.message.
    m_servidor.Responder(QStringLiteral("/vh/v1/certificado/salvar"), QString(),
                         RestJson(QStringLiteral("{\"success\":false,\"code\":\"422\",\"data\":{\"message\":\"Senha incorreta\"}}"), 422));

    // Nothing sent by the tests that send nothing.
    for (int tipo : {0, 3, 10}) {
        SCOPED_TRACE(tipo);
        EXPECT_EQ(Executar(tipo), tipo == 3 ? QStringList{QStringLiteral("Não")} : QStringList());
        EXPECT_TRUE(m_servidor.Requisicoes().isEmpty());
    }

    EXPECT_EQ(Executar(1), QStringList{QStringLiteral("sim  Bearer ") + kVhToken});
    ASSERT_EQ(m_servidor.Requisicoes().size(), 1);
    // The password was stored encrypted and must arrive here in plain form.
    EXPECT_EQ(m_servidor.Ultima().Corpo, QByteArray(R"({"login":"conta.teste","password":"Ab3dE6gH"})"));
    EXPECT_EQ(m_servidor.Ultima().Cabecalho("secret-key"), kTsChave.toUtf8());

    EXPECT_EQ(Executar(2), QStringList{QStringLiteral("Senha incorreta")});
    EXPECT_EQ(m_servidor.Ultima().Corpo,
              QByteArray(R"({"certificado_base64":"UEtDUzEyLXRlc3RlLWNvbnRh","certificado_senha":"c3rt-pw","certificado_tipo":"A1"})"));
    EXPECT_EQ(m_servidor.Ultima().Cabecalho("authorization"), kTsBearer2.toUtf8());
    EXPECT_EQ(m_servidor.Ultima().Cabecalho("consumer-id"), kTsConsumer.toUtf8());

    // Office 1's certificate goes to the API, and only the outcome is shown.
    EXPECT_EQ(Executar(4), QStringList{QStringLiteral("False\r\nSenha incorreta")});
    // The certificate and password differ from those test 2 sent, which shows that they come from
    // the office and not from the test account.
    EXPECT_EQ(m_servidor.Ultima().Corpo,
              QByteArray(R"({"certificado_base64":"Q0VSVElGSUNBRE8tQTEtdmg=","certificado_senha":"pw-cert-81","certificado_tipo":"A1"})"));
    EXPECT_EQ(m_servidor.Ultima().Cabecalho("authorization"), kTsBearer1.toUtf8());

    EXPECT_EQ(Executar(5), QStringList{QStringLiteral("812")});
    // The recorded path keeps the query string, although the answer was registered for the path
    // alone.
    EXPECT_EQ(m_servidor.Ultima().Caminho, QByteArray("/vh/v1/cidade?codigo_ibge=4313300"));
    EXPECT_EQ(m_servidor.Ultima().Cabecalho("authorization"), kTsBearer1.toUtf8());
    // Tests 1, 2, 4 and 5 made one request each, so none of the last three logged in first.
    EXPECT_EQ(m_servidor.Requisicoes().size(), 4);

    const QString log = Log();
    // Shows that the requests did reach the log. Otherwise the absence of secrets below would
    // prove nothing.
    EXPECT_TRUE(log.contains(QStringLiteral("v1/cidade")));
    // The authorizations are searched without the word Bearer, so that a token logged alone is
    // found too.
    for (const QString& segredo : {kTsSenha, kTsChave, kTsConsumer, kTsCert, kTsSenhaCert, QStringLiteral("aaa.bbbmunic.ccc"),
                                   QStringLiteral("ddd.eeecert.fff"), kVhToken, kVhCert, kVhSenhaCert})
        EXPECT_FALSE(log.contains(segredo)) << segredo.toStdString();
}

} // namespace vhsys_processo_teste

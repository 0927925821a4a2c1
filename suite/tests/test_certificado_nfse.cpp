// The certificate of an office for signing and sending NFS-e: from the NFS-e
// configuration for the systems 40, 156, 159 and 160, from the office's own
// setting for the others, chosen by the user when the office names none; the
// password stored enciphered and never part of what is passed around.
#include "nTestes.h"
#include "nTesteCertificados.h"
#include "nVerificadorXmlSec.h"

#include "nfse/nCertificadoNFSe.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/TarvoDMCertificadoEscrit_U.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "seguranca/nSegredo.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include "xml/nAssinador.h"
#include "xml/nCertificadoA1.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The key of the secrets in a file of the test's own.
class ChaveCertNFSe {
public:
    ChaveCertNFSe() : m_antes(qgetenv("TARVO_CHAVE_SEGREDOS"))
    {
        qputenv("TARVO_CHAVE_SEGREDOS", QDir(PastaTemporariaTestes()).filePath(QStringLiteral("chave_cert_nfse")).toUtf8());
    }
    ~ChaveCertNFSe() { qputenv("TARVO_CHAVE_SEGREDOS", m_antes); }
private:
    QByteArray m_antes;
};

// Two companies' certificates, written as the exporting tools write them.
struct CertsNFSe {
    TnTesteCertificado cfg;
    TnTesteCertificado escrit;
    QString arquivoCfg;
    QString arquivoEscrit;
};

const CertsNFSe& certsNFSe()
{
    static const CertsNFSe c = [] {
        auto& certs = TnTesteCertificados::Padrao();
        CertsNFSe r;
        r.cfg = certs.Cliente(QStringLiteral("EMPRESA CONFIGURACAO LTDA:11111111000191"));
        r.escrit = certs.Cliente(QStringLiteral("EMPRESA ESCRITORIO LTDA:22222222000191"));
        const QString pasta = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("cert_nfse"));
        r.arquivoCfg = certs.GravarPkcs12(r.cfg, QStringLiteral("senha-da-cfg"), pasta, QStringLiteral("cfg.pfx"), true);
        r.arquivoEscrit =
            certs.GravarPkcs12(r.escrit, QStringLiteral("senha-do-escrit"), pasta, QStringLiteral("escrit.pfx"), false);
        return r;
    }();
    return c;
}

const QString DocCertNFSe = QStringLiteral("<Pedido><InfPedidoCancelamento Id=\"c1\"><Numero>5</Numero>"
                                           "</InfPedidoCancelamento></Pedido>");

// The certificate that signed `xml`, checked by xmlsec.
QByteArray certificadoQueAssinou(const QString& xml)
{
    const TnVerificacaoXml v = VerificarAssinaturaXml(xml, TnTesteCertificados::Padrao().AC().CertificadoDer);
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    return QByteArray::fromBase64(v.Certificado.toLatin1());
}

QString assinarCertNFSe(const QString& id)
{
    return TnUtilNFSE::AssinarXml2(DocCertNFSe, QStringLiteral("InfPedidoCancelamento"), id, QString(), QString());
}

class CertificadoNFSe : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nCertificadoNFSe::EsquecerEscolhas();
        Inserir("CFGNFSE", {{"CODIGOCFGNFSE", 4}, {"DESCRICAO", "API"}, {"CERTCONTEUDO", certsNFSe().arquivoCfg},
                            {"CERTSENHA", nSegredo::Cifrar(QStringLiteral("senha-da-cfg"))}});
    }
    void TearDown() override
    {
        nCertificadoNFSe::EsquecerEscolhas();
        TnTesteBanco::TearDown();
    }
    static void Escritorio(int codigo, int sistema, const QVariant& cfg = 4)
    {
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", codigo}, {"NOMEESCRIT", QStringLiteral("Escritório %1").arg(codigo)},
                               {"SISTEMANFSE", sistema}, {"CODIGOCFGNFSE", cfg}});
    }
    ChaveCertNFSe m_chave;
};

} // namespace

// Systems 40, 156, 159 and 160: the configuration's file and password, even
// when the office has a setting of its own.
TEST_F(CertificadoNFSe, SistemasDaConfiguracao)
{
    int escrit = 1;
    for (int sistema : {40, 156, 159, 160}) {
        Escritorio(escrit, sistema);
        nCertificadoNFSe::GravarCertificadoEscritorio(escrit, certsNFSe().arquivoEscrit, QStringLiteral("senha-do-escrit"));
        const QString id = nCertificadoNFSe::PegarCertificado(escrit);
        EXPECT_EQ(id, QStringLiteral("A1:CFGNFSE:4")) << sistema;
        EXPECT_EQ(certificadoQueAssinou(assinarCertNFSe(id)), certsNFSe().cfg.CertificadoDer) << sistema;
        ++escrit;
    }
    EXPECT_TRUE(Dlg().Perguntas.isEmpty());
}

// Every other system: the office's own setting, whose password is stored
// enciphered; the configuration's certificate is not used.
TEST_F(CertificadoNFSe, OutrosSistemasUsamODoEscritorio)
{
    Escritorio(1, 6);
    Escritorio(2, 82, QVariant());
    for (int escrit : {1, 2}) {
        nCertificadoNFSe::GravarCertificadoEscritorio(escrit, certsNFSe().arquivoEscrit, QStringLiteral("senha-do-escrit"));
        const QString guardada =
            Valor("SELECT SENHACERTIFICADO FROM CERTIFICADOESCRIT WHERE CODIGOESCRIT = ?", {escrit}).toString();
        EXPECT_TRUE(nSegredo::Cifrado(guardada)) << guardada.toStdString();
        EXPECT_FALSE(guardada.contains(QLatin1String("senha-do-escrit")));

        const QString id = nCertificadoNFSe::PegarCertificado(escrit);
        EXPECT_EQ(id, QStringLiteral("A1:ESCRIT:%1").arg(escrit));
        EXPECT_EQ(certificadoQueAssinou(assinarCertNFSe(id)), certsNFSe().escrit.CertificadoDer);
    }
    EXPECT_TRUE(Dlg().Perguntas.isEmpty());

    // Removing the setting: the office names none any more.
    nCertificadoNFSe::GravarCertificadoEscritorio(1, QString(), QString());
    EXPECT_EQ(Contar("CERTIFICADOESCRIT", "CODIGOESCRIT = ?", {1}), 0);
    EXPECT_EQ(nCertificadoNFSe::CertificadoDoEscritorio(1), QString());
}

// An office that names none: the user chooses among the stored certificates
// (offices first, then configurations), once per run; a cancelled choice and
// an empty store raise.
TEST_F(CertificadoNFSe, EscolhaQuandoOEscritorioNaoNomeiaNenhum)
{
    Escritorio(1, 6);
    Escritorio(2, 6);
    Escritorio(3, 40, QVariant());
    ExecutarOutroDesktop("UPDATE CFGNFSE SET CERTCONTEUDO = NULL");
    EXPECT_EQ(MensagemDe([] { nCertificadoNFSe::PegarCertificado(1); }),
              SnNenhumCertificadoCadastrado.arg(1));
    ExecutarOutroDesktop("UPDATE CFGNFSE SET CERTCONTEUDO = ?", {certsNFSe().arquivoCfg});

    nCertificadoNFSe::GravarCertificadoEscritorio(2, certsNFSe().arquivoEscrit, QStringLiteral("senha-do-escrit"));
    // items: "Escritório 2 - escrit.pfx", "Configuração NFSe 4 (API) - cfg.pfx"
    Dlg().Responder(1);
    EXPECT_EQ(nCertificadoNFSe::PegarCertificado(1), QStringLiteral("A1:CFGNFSE:4"));
    EXPECT_EQ(nCertificadoNFSe::PegarCertificado(1), QStringLiteral("A1:CFGNFSE:4"));
    EXPECT_EQ(Dlg().Perguntas, QStringList{SnTituloEscolhaCertificado.arg(1)});

    Dlg().Responder(0);
    EXPECT_EQ(nCertificadoNFSe::PegarCertificado(3), QStringLiteral("A1:ESCRIT:2"));

    Dlg().ResponderTexto(QString(), false);
    EXPECT_EQ(MensagemDe([] { nCertificadoNFSe::PegarCertificado(0); }), SnNenhumCertificadoEscolhido);
}

// The password is deciphered when the signer opens the file: a wrong one is
// reported naming the file, and a corrected setting is read at the next
// signature.
TEST_F(CertificadoNFSe, SenhaErradaNomeiaOArquivo)
{
    Escritorio(1, 6);
    nCertificadoNFSe::GravarCertificadoEscritorio(1, certsNFSe().arquivoEscrit, QStringLiteral("outra"));
    const QString id = nCertificadoNFSe::PegarCertificado(1);
    EXPECT_EQ(MensagemDe([&] { assinarCertNFSe(id); }),
              QStringLiteral("O certificado digital \"%1\" não pôde ser aberto: a senha do certificado está incorreta.")
                  .arg(QFileInfo(certsNFSe().arquivoEscrit).absoluteFilePath()));
    nCertificadoNFSe::GravarCertificadoEscritorio(1, certsNFSe().arquivoEscrit, QStringLiteral("senha-do-escrit"));
    EXPECT_EQ(certificadoQueAssinou(assinarCertNFSe(id)), certsNFSe().escrit.CertificadoDer);

    // A configuration whose file was removed from it.
    ExecutarOutroDesktop("UPDATE CFGNFSE SET CERTCONTEUDO = NULL");
    EXPECT_EQ(MensagemDe([] { assinarCertNFSe(QStringLiteral("A1:CFGNFSE:4")); }), SnCfgSemCertificado.arg(4));
}

// The framework's calls take the office of the selection; the COM signer's
// stand-in chooses the same way and says "Nenhum" when nothing was chosen.
TEST_F(CertificadoNFSe, EscritorioDaSelecaoEAssinadorCOM)
{
    Escritorio(1, 160);
    Escritorio(2, 6);
    nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 1);
    EXPECT_EQ(TnUtilNFSE::PegarCertificado(), QStringLiteral("A1:CFGNFSE:4"));
    auto com = TnUtilNFSE::GetCoDSAssinadorInstancia();
    EXPECT_EQ(com->SelecionarCertificado(), QStringLiteral("A1:CFGNFSE:4"));

    nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 2);
    Dlg().ResponderTexto(QString(), false);
    EXPECT_TRUE(com->SelecionarCertificado().contains(QLatin1String("Nenhum")));

    QString xml = DocCertNFSe;
    TnUtilNFSE::AssinarTagXML(xml, QStringLiteral("InfPedidoCancelamento"), QStringLiteral("A1:CFGNFSE:4"));
    EXPECT_EQ(certificadoQueAssinou(xml), certsNFSe().cfg.CertificadoDer);
    nDMConexao().Selecao().Remover(QStringLiteral("CodigoEscrit"));
}

// The registration of the office's certificate: the password typed is kept
// enciphered, and the certificate opens with it.
TEST_F(CertificadoNFSe, CadastroDoCertificadoDoEscritorio)
{
    Escritorio(1, 6);
    auto* dm = CriarDMNovoComo<TTarvoDMCertificadoEscrit>(QStringLiteral("TTarvoDMCertificadoEscrit"));
    ASSERT_NE(dm, nullptr);
    TnDMGuard guarda(dm);
    dm->Abrir();
    dm->nClientDataSet->Append();
    dm->Campo("CODIGOESCRIT")->SetValue(1);
    dm->Campo("ARQUIVOCERTIFICADO")->SetValue(certsNFSe().arquivoEscrit);
    dm->Campo("SENHACERTIFICADO")->SetValue(QStringLiteral("senha-do-escrit"));
    EXPECT_TRUE(nSegredo::Cifrado(dm->Campo("SENHACERTIFICADO")->AsString()));
    dm->Gravar();
    const QString guardada = Valor("SELECT SENHACERTIFICADO FROM CERTIFICADOESCRIT WHERE CODIGOESCRIT = 1").toString();
    EXPECT_TRUE(nSegredo::Cifrado(guardada));
    EXPECT_EQ(nSegredo::Decifrar(guardada), QStringLiteral("senha-do-escrit"));

    // Another change keeps the stored password as it was.
    dm->nClientDataSet->Edit();
    dm->Campo("ARQUIVOCERTIFICADO")->SetValue(QStringLiteral(" ") + certsNFSe().arquivoEscrit);
    dm->Gravar();
    EXPECT_EQ(Valor("SELECT SENHACERTIFICADO FROM CERTIFICADOESCRIT WHERE CODIGOESCRIT = 1").toString(), guardada);

    const QString id = nCertificadoNFSe::PegarCertificado(1);
    EXPECT_EQ(id, QStringLiteral("A1:ESCRIT:1"));
    EXPECT_EQ(certificadoQueAssinou(assinarCertNFSe(id)), certsNFSe().escrit.CertificadoDer);
}

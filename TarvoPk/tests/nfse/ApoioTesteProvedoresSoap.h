#pragma once
// Support of the tests of the object-model SOAP providers modelled on Publica
// (test_nfse_provedores_soap_*.cpp, one file per provider): the fixture with
// its loopback provider server, the RPS rows of a run, the requests of the
// sending and the cancellation, and the few helpers two providers share.
// Documents are compared with texts written by hand, signatures verified
// with xmlsec, exchanges run against answers written by hand.
#include "nTestes.h"
#include "ApoioTesteFaturamento.h"
#include "nServidorTesteSoap.h"
#include "nTesteCertificados.h"
#include "nVerificadorXmlSec.h"
#include "seguranca/nSegredo.h"
#include "xml/nValidadorXsd.h"
#include "xml/nSoapUtils.h"
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "nfse/rps/TarvoDPGerarArqRpsObj_U.h"
#include "nfse/modelo/TarvoNfsePublica_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/nCertificadoNFSe.h"
#include "data/nConexao.h"
#include <QSettings>
#include "nfse/nUtilNFSE.h"
#include "core/Decimal.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "xml/nCertificadoA1.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace apoio_provedores_soap {

// The password of the ADM provider's configuration (stored encrypted by the
// tests that use it).
inline const QString kSenhaADM = QStringLiteral("s3nh@-ADM-71");

inline QString CertificadoProvedores()
{
    static const QString id = [] {
        auto& certs = TnTesteCertificados::Padrao();
        return GuardarCertificadoNaSessao(TnCertificadoA1::AbrirConteudo(
            certs.Pkcs12(certs.ClientePadrao(), QStringLiteral("1234")), QStringLiteral("1234"), QStringLiteral("prov.pfx")));
    }();
    return id;
}

inline QByteArray AcProvedores() { return TnTesteCertificados::Padrao().AC().CertificadoDer; }

// RPS rows in the run's dataset.
class RpsProvedores {
public:
    RpsProvedores()
        : m_base(dynamic_cast<TTarvoGerarArqRPS*>(CriarDMNovo(QStringLiteral("TTarvoGerarArqRPS"))), &DestruirDMDefinitivo)
    {
    }
    void Linha(int numero, const QVariantMap& extra = {})
    {
        TnClientDataSet& ds = *m_base->FCdsRps;
        QVariantMap v{{"NumeroLote", 7},
                      {"IdentificacaoRpsNumero", numero},
                      {"IdentificacaoRpsSerie", "A"},
                      {"IdentificacaoRpsTipo", "1"},
                      {"DataEmissao", QDateTime(QDate(2025, 3, 5), QTime(10, 0))},
                      {"NaturezaOperacao", "1"},
                      {"Status", true},
                      {"ServicoValorServicos", QVariant::fromValue(Decimal::fromString(QStringLiteral("1500")))},
                      {"ServicoIssRetido", false},
                      {"ServicoAliquota", QVariant::fromValue(Decimal::fromString(QStringLiteral("2.5")))},
                      {"ServicoItemListaServico", "14.01"},
                      {"ServicoDiscriminacao", QStringLiteral("Honorários")},
                      {"ServicoCodigoMunicipio", 4209102},
                      {"PrestadorCnpj", "11222333000181"},
                      {"PrestadorInscricaoMunicipal", "12345"},
                      {"TomadorInscrFederalTipo", 2},
                      {"TomadorInscrFederal", "11444777000161"},
                      {"TomadorRazaoSocial", "Cliente Doze Ltda"},
                      {"OptanteSimplesNacional", true},
                      {"IncentivadorCultural", false}};
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        ds.Append();
        for (auto it = v.begin(); it != v.end(); ++it) ds.FieldByName(it.key())->SetValue(it.value());
        ds.Post();
    }
    // An item line of the RPS the dataset stands on.
    void Item(const QVariantMap& valores)
    {
        TnClientDataSet& ds = *m_base->FCdsItensNota;
        ds.Append();
        for (auto it = valores.begin(); it != valores.end(); ++it) ds.FieldByName(it.key())->SetValue(it.value());
        ds.Post();
    }
    TnGeradorLoteRequest Requisicao(const TCfgNfse* cfg)
    {
        TnGeradorLoteRequest r;
        r.CodigoEscrit = 1;
        r.CdsRps = m_base->FCdsRps.get();
        r.MapperRps = PegarMapperRps(*r.CdsRps);
        r.CdsItensNota = m_base->FCdsItensNota.get();
        r.MapperItensNota = PegarMapperItensNota(*r.CdsItensNota);
        r.CfgNfse = cfg;
        return r;
    }
private:
    std::unique_ptr<TTarvoGerarArqRPS, void (*)(TnDataModule*)> m_base;
};

class ProvedoresSoapTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        RegistrarSegredoTeste(kSenhaADM);
        ASSERT_TRUE(m_pasta.isValid());
        SetRelogio([] { return QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)); });
        InserirLinha("CFGNFSE", {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Provedor"}, {"TIPOAMBIENTE", "1"},
                                 {"CONFIGURACOES", QString()}});
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"}, {"CODIGOEMPRESA", 1},
                                    {"CODIGOESTAB", 1}, {"SISTEMANFSE", 11}, {"CODIGOCFGNFSE", 1}});
    }
    void TearDown() override
    {
        SetRelogio(nullptr);
        TnTesteBanco::TearDown();
    }
    // The configuration in environment `ambiente` with the settings `texto`.
    TCfgNfse Cfg(const char* ambiente, const QString& texto)
    {
        ExecutarOutroDesktop("update CFGNFSE set TIPOAMBIENTE = ?, CONFIGURACOES = ?", {QString::fromLatin1(ambiente), texto});
        TCfgNfse c;
        c.Carregar(1);
        return c;
    }
    QString Pasta() const { return m_pasta.path(); }
    QTemporaryDir m_pasta;
    TnServidorTesteSoap m_servidor;
};

inline QString Envelope11Provedores(const QString& corpo)
{
    return QStringLiteral("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>") + corpo
           + QStringLiteral("</soap:Body></soap:Envelope>");
}

// The transmitter's request for lot 7 sent with `cfg`, the logs in `pasta`.
inline TnTransmitidorLoteRequest EnvioProvedores(const QString& lote, const TCfgNfse& cfg, const QString& pasta,
                                          const QString& certificado = QString())
{
    TnTransmitidorLoteRequest r;
    r.Lote = lote;
    r.Certificado = certificado;
    r.QtdeRPSGerados = 1;
    r.CfgNfse = &cfg;
    r.NumeroLote = 7;
    r.PastaLog = pasta;
    return r;
}

// The files below `pasta` that hold `segredo` (none when it is masked everywhere).
inline QStringList ArquivosComSegredo(const QString& pasta, const QString& segredo)
{
    QStringList r;
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly) || QString::fromUtf8(f.readAll()).contains(segredo)) r << f.fileName();
    }
    return r;
}

// The canceller's request for NFS-e `numero` of office 11222333000181.
inline TnCanceladorNfseRequest CancelamentoProvedores(const QString& numero, const TCfgNfse& cfg, const QString& pasta,
                                               const QString& certificado = QString())
{
    TnCanceladorNfseRequest c;
    c.NfseResumo.NfseNumero = numero;
    c.CnpjEscrit = QStringLiteral("11222333000181");
    c.InscrMunicipalEscrit = QStringLiteral("12345");
    c.CodigoMunicipioNota = QStringLiteral("4209102");
    c.CodigoMunicipioEscrit = QStringLiteral("3106200");
    c.Certificado = certificado;
    c.CfgNfse = &cfg;
    c.PastaLogs = pasta;
    return c;
}

inline QVariant DecRLZ(const char* v) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(v))); }

// The sending address (a setting) pointed at `url` while it lives.
struct UrlEnvioSimplISSTeste {
    explicit UrlEnvioSimplISSTeste(const QString& url) { QSettings().setValue(QStringLiteral("nfse/servicos/SimplISSv2/urlEnvio"), url); }
    ~UrlEnvioSimplISSTeste() { QSettings().remove(QStringLiteral("nfse/servicos/SimplISSv2/urlEnvio")); }
};

// The office's certificate stored and the office selected while it lives.
struct CertificadoEscritorioTinus {
    explicit CertificadoEscritorioTinus(const QString& pasta)
    {
        auto& certs = TnTesteCertificados::Padrao();
        nCertificadoNFSe::GravarCertificadoEscritorio(
            1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("s-tinus"), pasta, QStringLiteral("t.pfx")),
            QStringLiteral("s-tinus"));
        nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 1);
    }
    ~CertificadoEscritorioTinus()
    {
        nDMConexao().Selecao().Remover(QStringLiteral("CodigoEscrit"));
        nCertificadoNFSe::EsquecerEscolhas();
    }
};

inline QString XsdAbrasf201() { return TnValidadorXsd::Esquema(QStringLiteral("nfse/ABRASF/2.01/nfse_v201.xsd")); }

} // namespace apoio_provedores_soap

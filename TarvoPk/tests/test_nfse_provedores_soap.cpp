// The object-model SOAP providers modelled on Publica: Joinville SC,
// Intersol with the Conam consultant, Abase, Manaus AM, RLZ, Aracaju SE v2,
// SimplISS v2, Tinus, PublicSoft and ADM. Documents are
// compared with texts written by hand, signatures verified with xmlsec,
// exchanges run against the loopback provider server with answers written
// by hand.
#include "nTestes.h"
#include "ApoioTesteFaturamento.h"
#include "nServidorTesteSoap.h"
#include "nTesteCertificados.h"
#include "nVerificadorXmlSec.h"
#include "nfse/modelo/TarvoNfseJoinvilleSC_U.h"
#include "nfse/modelo/TarvoNfseIntersol_U.h"
#include "nfse/modelo/TarvoNfseAbase_U.h"
#include "nfse/modelo/TarvoNfseManausAM_U.h"
#include "nfse/modelo/TarvoNfseRLZ_U.h"
#include "nfse/modelo/TarvoNfseAracajuSEv2_U.h"
#include "nfse/modelo/TarvoNfseSimplISSv2_U.h"
#include "nfse/modelo/TarvoNfseTinus_U.h"
#include "nfse/modelo/TarvoNfsePublicSoft_U.h"
#include "nfse/modelo/TarvoNfseADM_U.h"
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

namespace {

// Returns the session identifier of the client certificate that the signing tests share. The
// response field CertificadoUtilizado is compared with this value by plain string equality, so
// every call has to give the same identifier; a certificate registered anew on each call could
// carry another one.
QString CertificadoProvedores()
{
    // The lambda runs on the first call alone, and the local static then keeps its result for the
    // rest of the process. Tests may therefore call the function as often as they like without
    // opening the PKCS#12 again.
    static const QString id = [] {
        auto& certs = TnTesteCertificados::Padrao();
        // The container is built and opened in one expression, and the password given to Pkcs12
        // has to be the one given to AbrirConteudo. The bytes stay in memory; the file name is
        // passed along as a label and nothing is written to disk here.
        return GuardarCertificadoNaSessao(TnCertificadoA1::AbrirConteudo(
            certs.Pkcs12(certs.ClientePadrao(), QStringLiteral("1234")), QStringLiteral("1234"), QStringLiteral("prov.pfx")));
    }();
    return id;
}

// The DER certificate of the test authority, handed to VerificarAssinaturaXml as the issuer to
// verify against. It comes from the same TnTesteCertificados::Padrao() object as the client
// certificate, so signer and authority belong together.
QByteArray AcProvedores() { return TnTesteCertificados::Padrao().AC().CertificadoDer; }

// RPS rows in the run's dataset.
class RpsProvedores {
public:
    // The data module is created by class name and cast to its concrete type. The methods below
    // dereference m_base, so the name has to create a TTarvoGerarArqRPS; with another class the
    // cast would give null.
    RpsProvedores()
        : m_base(dynamic_cast<TTarvoGerarArqRPS*>(CriarDMNovo(QStringLiteral("TTarvoGerarArqRPS"))), &DestruirDMDefinitivo)
    {
    }
    // Adds one RPS made of the defaults below, overridden by `extra`. For example, Linha(6,
    // {{"Status", false}}) gives RPS 6 with the default amounts and taker but status false. Each
    // key must name a field of the dataset, since it goes straight to FieldByName; an invalid
    // QVariant passes an empty value for that field, which is how the tests describe a column that
    // was not filled in.
    void Linha(int numero, const QVariantMap& extra = {})
    {
        TnClientDataSet& ds = *m_base->FCdsRps;
        // The defaults describe a complete, ordinary RPS, so that a test names just the columns it
        // is about. Amounts are parsed from text into Decimal and do not pass through a double.
        // Columns missing from this list keep what Append gives them, and the expected documents
        // show how each layout writes such columns: as zero amounts, as empty elements, or not at
        // all.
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
        // QVariantMap::insert replaces the value of an existing key, so `extra` wins over the
        // defaults. The merge has to come before the fields are written; afterwards it would
        // change the map and not the row.
        for (auto it = extra.begin(); it != extra.end(); ++it) v.insert(it.key(), it.value());
        ds.Append();
        // The map iterates in key order, so the fields are assigned alphabetically and not in the
        // order written above. A field whose change handler depended on another one could not rely
        // on that order.
        for (auto it = v.begin(); it != v.end(); ++it) ds.FieldByName(it.key())->SetValue(it.value());
        ds.Post();
    }
    // An item line of the RPS the dataset stands on.
    void Item(const QVariantMap& valores)
    {
        // Works like Linha but without defaults: a column left out of `valores` stays as Append
        // leaves it. Call it after the Linha the item belongs to and before the next one, because
        // the item goes with the RPS that is current at that moment.
        TnClientDataSet& ds = *m_base->FCdsItensNota;
        ds.Append();
        for (auto it = valores.begin(); it != valores.end(); ++it) ds.FieldByName(it.key())->SetValue(it.value());
        ds.Post();
    }
    // Builds the generator's request on top of this object's datasets. The request holds plain
    // pointers to the two datasets and to `cfg`, so this object and the configuration both have to
    // live until the generator's Exec has returned.
    TnGeradorLoteRequest Requisicao(const TCfgNfse* cfg)
    {
        TnGeradorLoteRequest r;
        r.CodigoEscrit = 1;
        r.CdsRps = m_base->FCdsRps.get();
        // The mapper is made from the same dataset that the request carries, and the same is done
        // below for the items. Pairing a mapper with another dataset would make the generator read
        // its fields from the wrong rows.
        r.MapperRps = PegarMapperRps(*r.CdsRps);
        r.CdsItensNota = m_base->FCdsItensNota.get();
        r.MapperItensNota = PegarMapperItensNota(*r.CdsItensNota);
        r.CfgNfse = cfg;
        return r;
    }
private:
    // The data module has to end through DestruirDMDefinitivo, which is why the pointer carries
    // that function as its deleter and does not use a plain delete.
    std::unique_ptr<TTarvoGerarArqRPS, void (*)(TnDataModule*)> m_base;
};

// Shared ground of the tests: a database with one configuration and one office that uses it, a
// clock that stands still, a temporary folder for the logs and a loopback server. Tests that loop
// over cases declare a server of their own inside the loop, so that the request count and the
// queued answers start afresh for each case.
class ProvedoresSoapTeste : public TnTesteBanco {
protected:
    // The base class goes first because the rows below need its database. The folder is checked
    // with ASSERT, since log names and certificate files of the tests are built on its path.
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        ASSERT_TRUE(m_pasta.isValid());
        // Fixes the application's clock at 2025-03-10 09:30:15. The expected cancellation and
        // issue dates with that value come from here: they are the cases in which the provider's
        // answer brings no date of its own.
        SetRelogio([] { return QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)); });
        // The configuration row starts with environment 1 and no settings; Cfg rewrites both for
        // each test. The office row below points to it through CODIGOCFGNFSE, and that link is
        // what a whole run started from the office follows.
        InserirLinha("CFGNFSE", {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Provedor"}, {"TIPOAMBIENTE", "1"},
                                 {"CONFIGURACOES", QString()}});
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"}, {"CODIGOEMPRESA", 1},
                                    {"CODIGOESTAB", 1}, {"SISTEMANFSE", 11}, {"CODIGOCFGNFSE", 1}});
    }
    void TearDown() override
    {
        // The clock is a global setting, so it is put back before the base class tears down. Left
        // in place it would give the fixed date to whatever test runs next in the process.
        SetRelogio(nullptr);
        TnTesteBanco::TearDown();
    }
    // The configuration in environment `ambiente` with the settings `texto`.
    TCfgNfse Cfg(const char* ambiente, const QString& texto)
    {
        // The update has no where clause because SetUp inserts a single configuration. It touches
        // neither SENHA nor the row's number, so a test that stores a password first still has it
        // when Carregar reads the row back. The settings text holds one "key=value" per line, the
        // lines separated by a carriage return and line feed.
        ExecutarOutroDesktop("update CFGNFSE set TIPOAMBIENTE = ?, CONFIGURACOES = ?", {QString::fromLatin1(ambiente), texto});
        TCfgNfse c;
        c.Carregar(1);
        return c;
    }
    QString Pasta() const { return m_pasta.path(); }
    // The directory is deleted with its contents when the fixture is destroyed. Logs and the
    // PKCS#12 files written by the tests go here, so nothing of a run stays on the disk.
    QTemporaryDir m_pasta;
    TnServidorTesteSoap m_servidor;
};

// Wraps `corpo` in a SOAP 1.1 envelope exactly as it is given, without escaping. The caller
// decides whether the content is markup or text. Content that uses the prefix "soap", such as the
// faults further down, relies on the declaration made here.
QString Envelope11Provedores(const QString& corpo)
{
    return QStringLiteral("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>") + corpo
           + QStringLiteral("</soap:Body></soap:Envelope>");
}

// The transmitter's request for lot 7 sent with `cfg`, the logs in `pasta`.
TnTransmitidorLoteRequest EnvioProvedores(const QString& lote, const TCfgNfse& cfg, const QString& pasta,
                                          const QString& certificado = QString())
{
    // Fills the fields that the sending tests have in common; each test then changes what it
    // needs. The request keeps the address of `cfg`, so pass a named configuration: a temporary
    // would be gone before Exec runs.
    TnTransmitidorLoteRequest r;
    r.Lote = lote;
    r.Certificado = certificado;
    // One RPS is assumed whatever the lot holds. Some transmitters take their number of RPS
    // signatures from this field, so a test with more RPS has to set it itself.
    r.QtdeRPSGerados = 1;
    r.CfgNfse = &cfg;
    // The lot number also names the log files. Lot 7 gives Enviar_lote_7_response.xml, the name
    // that the test of an unreadable answer looks for in the error message.
    r.NumeroLote = 7;
    r.PastaLog = pasta;
    return r;
}

// The files below `pasta` that hold `segredo` (none when it is masked everywhere).
QStringList ArquivosComSegredo(const QString& pasta, const QString& segredo)
{
    // Walks the folder and its subfolders and reads each file as UTF-8 text. An empty folder gives
    // an empty list too, so callers first assert that log files exist; without that check, an
    // expectation of "no file holds the secret" would also pass when nothing was logged.
    QStringList r;
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // A file that cannot be opened is listed as well. The function then errs toward a failing
        // test, and does not report a file as free of the secret without having read it.
        if (!f.open(QIODevice::ReadOnly) || QString::fromUtf8(f.readAll()).contains(segredo)) r << f.fileName();
    }
    return r;
}

// The canceller's request for NFS-e `numero` of office 11222333000181.
TnCanceladorNfseRequest CancelamentoProvedores(const QString& numero, const TCfgNfse& cfg, const QString& pasta,
                                               const QString& certificado = QString())
{
    // Fills a cancellation request whose values the tests find again in the text sent. As with the
    // sending helper, the request keeps the address of `cfg` and the configuration has to outlive
    // it.
    TnCanceladorNfseRequest c;
    c.NfseResumo.NfseNumero = numero;
    c.CnpjEscrit = QStringLiteral("11222333000181");
    c.InscrMunicipalEscrit = QStringLiteral("12345");
    // The invoice's municipality and the office's are different on purpose, so the document sent
    // shows which one a canceller picked: 4209102 in the layouts that take the invoice's, 3106200
    // in the one that takes the office's.
    c.CodigoMunicipioNota = QStringLiteral("4209102");
    c.CodigoMunicipioEscrit = QStringLiteral("3106200");
    c.Certificado = certificado;
    c.CfgNfse = &cfg;
    c.PastaLogs = pasta;
    return c;
}

} // namespace

// ==== Joinville SC

// One RPS: the lot written by hand from the layout (amounts with two
// decimals, the rate 2.5 as 2.50, the text form of the ISS flag, empty
// columns without element).
TEST_F(ProvedoresSoapTeste, JoinvilleLoteDeUmaRps)
{
    // The settings stay empty because generating a lot makes no exchange; no address is needed
    // until a transmitter runs.
    const TCfgNfse cfg = Cfg("1", QString());
    RpsProvedores rps;
    rps.Linha(5);
    const TnGeradorLoteResponse r = TnGeradorLoteJoinvilleSC().Exec(rps.Requisicao(&cfg));
    // The whole text is compared, so element order, the absence of blanks and the identifiers all
    // count. Traced from the defaults: Status true becomes 1, ServicoIssRetido false becomes 2
    // inside Valores and "False" directly under Servico, OptanteSimplesNacional true becomes 1 and
    // IncentivadorCultural false becomes 2. Competencia repeats the issue date, and the amounts
    // that were not filled in appear as 0.00.
    const QString esperado = QStringLiteral(
        "<EnviarLoteRpsEnvio xmlns=\"urn:joinville:nfse\"><LoteRps versao=\"1.00\" Id=\"lote1\"><NumeroLote>7</NumeroLote>"
        "<Prestador><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj></Prestador><QuantidadeRps>1</QuantidadeRps><ListaRps>"
        "<Rps><InfDeclaracaoPrestacaoServico Id=\"InfPs1\"><Rps Id=\"InfRps1\"><IdentificacaoRps><Numero>5</Numero>"
        "<Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps><DataEmissao>2025-03-05T10:00:00</DataEmissao><Status>1</Status>"
        "</Rps><Competencia>2025-03-05T10:00:00</Competencia><Servico><Valores><ValorServicos>1500.00</ValorServicos>"
        "<ValorPis>0.00</ValorPis><ValorCofins>0.00</ValorCofins><ValorInss>0.00</ValorInss><ValorIr>0.00</ValorIr>"
        "<ValorCsll>0.00</ValorCsll><IssRetido>2</IssRetido><ValorIss>0.00</ValorIss><ValorIssRetido>0.00</ValorIssRetido>"
        "<BaseCalculo>0.00</BaseCalculo><Aliquota>2.50</Aliquota><ValorLiquidoNfse>0.00</ValorLiquidoNfse></Valores>"
        "<IssRetido>False</IssRetido><ItemListaServico>14.01</ItemListaServico><Discriminacao>Honorários</Discriminacao>"
        "<CodigoMunicipio>4209102</CodigoMunicipio><ExigibilidadeISS>1</ExigibilidadeISS></Servico>"
        "<Prestador><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>12345</InscricaoMunicipal></Prestador>"
        "<TomadorServico><IdentificacaoTomador><CpfCnpj><Cnpj>11444777000161</Cnpj></CpfCnpj></IdentificacaoTomador>"
        "<RazaoSocial>Cliente Doze Ltda</RazaoSocial></TomadorServico><OptanteSimplesNacional>1</OptanteSimplesNacional>"
        "<IncentivadorCultural>2</IncentivadorCultural></InfDeclaracaoPrestacaoServico></Rps></ListaRps></LoteRps>"
        "</EnviarLoteRpsEnvio>");
    EXPECT_EQ(r.LoteGerado, esperado);
}

// Three RPS: identifiers 1 to 3, the taker's kind by its type, three RPS
// signatures and one lot signature sent with the certificate reported;
// homologation switches the namespace and the SOAP action.
TEST_F(ProvedoresSoapTeste, JoinvilleTresRpsAssinadasEAmbiente)
{
    // One case per environment. The namespace is expected in the lot, in the envelope and in the
    // answer, while the action is compared with the header of the request received.
    const struct {
        const char* ambiente;
        const char* ns;
        const char* acao;
    } casos[] = {{"1", "urn:joinville:nfse", "urn:joinville:servico/EnviarLoteRpsEnvio"},
                 {"2", "urn:joinville:nfse:homologacao", "urn:joinville:servico:homologacao/EnviarLoteRpsEnvio"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ambiente);
        // A server for each round, so that Ultima() and the configured route belong to the
        // environment under test and not to the previous one.
        TnServidorTesteSoap servidor;
        const TCfgNfse cfg = Cfg(c.ambiente, QStringLiteral("Url=") + servidor.Url(QStringLiteral("/jlle")));
        RpsProvedores rps;
        // The three rows cover the taker's kinds. Type 2 gives a Cnpj element and type 1 a Cpf
        // element; type 0 with an eleven-digit number is written as Cpf too. The second row also
        // turns Status to false, which is expected as 2 between two rows with 1.
        rps.Linha(5, {{"TomadorInscrFederalTipo", 2}});
        rps.Linha(6, {{"TomadorInscrFederalTipo", 1}, {"TomadorInscrFederal", "52998224725"}, {"Status", false}});
        rps.Linha(7, {{"TomadorInscrFederalTipo", 0}, {"TomadorInscrFederal", "52998224725"}});
        const QString lote = TnGeradorLoteJoinvilleSC().Exec(rps.Requisicao(&cfg)).LoteGerado;
        TnXMLDocument d;
        d.LoadFromXML(lote);
        QStringList ids, tomadores, status;
        for (const TnXmlNode& n : TnXmlUtils::SelectNodes(d.DocumentElement(), TnXmlUtils::X("InfDeclaracaoPrestacaoServico"))) {
            // The declaration's own identifier is joined with that of its first child, the inner
            // Rps. "InfPs2/InfRps2" then shows that both counters advance together and that the
            // inner Rps is the first child of the declaration.
            ids << n.Attribute(QStringLiteral("Id")) + u'/' + n.ChildNodes(0).Attribute(QStringLiteral("Id"));
            tomadores << TnXmlUtils::SelectNode(n, TnXmlUtils::X({QStringLiteral("IdentificacaoTomador"), QStringLiteral("CpfCnpj")}))
                             .ChildNodes(0)
                             .LocalName();
            status << TnXmlUtils::GetText(n, TnXmlUtils::X("Status"));
        }
        EXPECT_EQ(ids, (QStringList{"InfPs1/InfRps1", "InfPs2/InfRps2", "InfPs3/InfRps3"}));
        EXPECT_EQ(tomadores, (QStringList{"Cnpj", "Cpf", "Cpf"}));
        EXPECT_EQ(status, (QStringList{"1", "2", "1"}));
        EXPECT_EQ(TnXmlUtils::GetText(d.DocumentElement(), TnXmlUtils::X("QuantidadeRps")), QStringLiteral("3"));
        EXPECT_EQ(d.DocumentElement().NamespaceURI(), QString::fromLatin1(c.ns));

        // The empty action makes this answer serve any request to the path. The action is compared
        // afterwards on the request received, so a wrong one shows up as a readable difference and
        // not as an unanswered call.
        servidor.Responder(QStringLiteral("/jlle"), QString(),
                           TnRespostaTeste::Texto(Envelope11Provedores(
                               QStringLiteral("<EnviarLoteRpsResposta xmlns=\"%1\"><Protocolo>J-1</Protocolo>"
                                              "</EnviarLoteRpsResposta>")
                                   .arg(QLatin1String(c.ns)))));
        TnTransmitidorLoteRequest req;
        req.Lote = lote;
        req.Certificado = CertificadoProvedores();
        // Must equal the number of RPS in the lot for this check: three here, and one signature
        // for the lot on top, make the four counted below.
        req.QtdeRPSGerados = 3;
        req.CfgNfse = &cfg;
        req.NumeroLote = 7;
        req.PastaLog = Pasta();
        const TnTransmitidorLoteResponse resp = TnTransmitidorLoteJoinvilleSC().Exec(req);
        EXPECT_EQ(resp.Protocolo, QStringLiteral("J-1"));
        EXPECT_EQ(resp.CertificadoUtilizado, CertificadoProvedores());
        const TnRequisicaoTeste envio = servidor.Ultima();
        EXPECT_EQ(envio.SoapAction, QString::fromLatin1(c.acao));
        const QString texto = envio.Texto();
        // QString::arg replaces each occurrence of %1, so this one argument fills the nfem
        // declaration and the default namespace of the lot. The blanks between the tags are part
        // of the provider's fixed text and are compared too.
        EXPECT_TRUE(texto.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <soapenv:Envelope xmlns:soapenv="
                                                    "\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:nfem=\"%1\"> "
                                                    "<soapenv:Header/> <soapenv:Body> <EnviarLoteRpsEnvio xmlns=\"%1\">")
                                         .arg(QLatin1String(c.ns))))
            << texto.left(300).toStdString();
        EXPECT_TRUE(texto.endsWith(QStringLiteral("</EnviarLoteRpsEnvio> </soapenv:Body>  </soapenv:Envelope>")));
        const qsizetype i = texto.indexOf(QStringLiteral("<EnviarLoteRpsEnvio"));
        // Cuts the signed document out of the envelope, ending before the blank that precedes the
        // closing Body tag. Verifying the piece on its own shows that the signatures hold once the
        // document is separated from the envelope and its namespace declarations.
        const QString assinado = texto.mid(i, texto.indexOf(QStringLiteral(" </soapenv:Body>")) - i);
        EXPECT_EQ(ContarAssinaturasXml(assinado), 4);
        for (int k = 0; k < 4; ++k) {
            const TnVerificacaoXml v = VerificarAssinaturaXml(assinado, AcProvedores(), k);
            EXPECT_TRUE(v.Valida) << k << v.Erro.toStdString();
        }
        // Signatures are indexed from zero. Numbers 0 to 2 belong to the three RPS and number 3 to
        // the lot, which its reference to the lot's identifier confirms.
        EXPECT_EQ(VerificarAssinaturaXml(assinado, AcProvedores(), 3).Referencia, QStringLiteral("#lote1"));
        EXPECT_TRUE(envio.CertificadoCliente == false);  // plain HTTP: nothing to present
    }
}

// The lot query reads each NFS-e with the lot's series; the cancellation
// succeeds only with a confirmation.
TEST_F(ProvedoresSoapTeste, JoinvilleConsultaECancelamento)
{
    const TCfgNfse cfg = Cfg("1", QStringLiteral("Url=") + m_servidor.Url(QStringLiteral("/jlle")));
    // The first NFS-e carries series X and the second has none, yet both are expected with series
    // A. That proves the series comes from SerieRPSOriginal of the request and not from the
    // answer.
    m_servidor.Responder(
        QStringLiteral("/jlle"), QStringLiteral("urn:joinville:servico/ConsultarLoteRpsEnvio"),
        TnRespostaTeste::Texto(Envelope11Provedores(QStringLiteral(
            "<ConsultarLoteRpsResposta xmlns=\"urn:joinville:nfse\"><ListaNfse>"
            "<CompNfse><Nfse><Numero>81</Numero><CodigoVerificacao>C81</CodigoVerificacao><DataEmissao>2025-03-06</DataEmissao>"
            "<NumeroRps>5</NumeroRps><Serie>X</Serie></Nfse></CompNfse>"
            "<CompNfse><Nfse><Numero>82</Numero><CodigoVerificacao>C82</CodigoVerificacao><DataEmissao>2025-03-07</DataEmissao>"
            "<NumeroRps>6</NumeroRps></Nfse></CompNfse></ListaNfse></ConsultarLoteRpsResposta>"))));
    TnConsultadorNfseRequest req;
    req.CfgNfse = &cfg;
    req.CnpjEscrit = QStringLiteral("11222333000181");
    req.Protocolo = QStringLiteral("J-1");
    req.NumeroLoteRPS = 7;
    req.PastaLogs = Pasta();
    req.SerieRPSOriginal = QStringLiteral("A");
    const TnConsultadorNfseResponse r = TnConsultadorNfseJoinvilleSC().Exec(req);
    // An ASSERT and not an EXPECT, because the lines below index the list and would read outside
    // it if fewer entries came back.
    ASSERT_EQ(r.NfseGeradas.size(), 2);
    EXPECT_EQ(r.NfseGeradas[0].NumeroNS, 5);
    EXPECT_EQ(r.NfseGeradas[0].SerieNS, QStringLiteral("A"));
    EXPECT_EQ(r.NfseGeradas[1].NfseNumero, QStringLiteral("82"));
    EXPECT_EQ(r.NfseGeradas[1].SerieNS, QStringLiteral("A"));
    // The run of blanks belongs to the layout's fixed request text. The comparison covers its
    // beginning, from the root to the protocol, with the values of the request in their places.
    EXPECT_TRUE(m_servidor.Ultima().Texto().contains(
        QStringLiteral("<ConsultarLoteRpsEnvio xmlns=\"urn:joinville:nfse\">         <Arg>            <Prestador>"
                       "               <Cnpj>11222333000181</Cnpj>            </Prestador>            <Protocolo>J-1</Protocolo>")));

    // With a list of answers the server gives them in order, one per request: the confirmation to
    // the first cancellation and the refusal to the second, made further down with the same
    // request object.
    m_servidor.Responder(QStringLiteral("/jlle"), QStringLiteral("urn:joinville:servico/CancelarNfseEnvio"),
                         {TnRespostaTeste::Texto(Envelope11Provedores(
                              QStringLiteral("<CancelarNfseResposta><Confirmacao><Pedido/></Confirmacao></CancelarNfseResposta>"))),
                          TnRespostaTeste::Texto(Envelope11Provedores(QStringLiteral(
                              "<CancelarNfseResposta><MensagemRetorno><Codigo>E1</Codigo><Mensagem>Não</Mensagem>"
                              "</MensagemRetorno></CancelarNfseResposta>")))});
    TnCanceladorNfseRequest c;
    c.NfseResumo.NfseNumero = QStringLiteral("81");
    c.CnpjEscrit = QStringLiteral("11222333000181");
    c.CodigoMunicipioNota = QStringLiteral("4209102");
    c.Certificado = CertificadoProvedores();
    c.CfgNfse = &cfg;
    c.PastaLogs = Pasta();
    const TnCanceladorNfseResponse ok = TnCanceladorNfseJoinvilleSC().Exec(c);
    EXPECT_TRUE(ok.Sucesso);
    // The confirmation carries no date, so the time of the fixed clock is taken.
    EXPECT_EQ(ok.DataCancelamento, QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
    const QString pedido = m_servidor.Ultima().Texto();
    // The identifier is derived from the NFS-e number, "NF" followed by 81, and its attribute is
    // written in lower case. The signature's reference below has to point at that same value.
    EXPECT_TRUE(pedido.contains(QStringLiteral("<InfPedidoCancelamento id=\"NF81\">")));
    // The provider checks the request as it takes it out of the SOAP body.
    const qsizetype i = pedido.indexOf(QStringLiteral("<CancelarNfseEnvio"));
    // The 20 is the length of the closing tag "</CancelarNfseEnvio>", so the piece cut from i up
    // to f includes it. Without it the text would not be a well-formed document.
    const qsizetype f = pedido.indexOf(QStringLiteral("</CancelarNfseEnvio>")) + 20;
    const TnVerificacaoXml v = VerificarAssinaturaXml(pedido.mid(i, f - i), AcProvedores());
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    EXPECT_EQ(v.Referencia, QStringLiteral("#NF81"));
    // Second use of the same request, answered by the refusal. The code and message are joined as
    // "E1 - Não", and the date stays invalid, since callers can tell a cancelled invoice by
    // Sucesso together with the date.
    const TnCanceladorNfseResponse recusa = TnCanceladorNfseJoinvilleSC().Exec(c);
    EXPECT_FALSE(recusa.Sucesso);
    EXPECT_FALSE(recusa.DataCancelamento.isValid());
    EXPECT_EQ(recusa.Erros, QStringList{QStringLiteral("E1 - Não")});
}

// ==== Intersol and the Conam consultant

namespace {

// D(S) as written from the layout, with the default base of the namespaces.
QString DIntersol(const char* esquema, const char* largo = " ")
{
    // Builds the declarations that each root of this layout carries. %1 is the schema file, used
    // in the p namespace and twice in schemaLocation; %2 is the gap between some of the
    // declarations, one blank by default and two in the cancellation header. For
    // "cabecalho_v1.xsd" the p namespace ends in that file name and schemaLocation repeats it as a
    // pair.
    const QString s = QString::fromLatin1(esquema);
    return QStringLiteral(" xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" xmlns:p=\"urn:intersol:nfse:%1\"%2"
                          "xmlns:p1=\"urn:intersol:nfse:tipos_v1.xsd\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"%2"
                          "xsi:schemaLocation=\"urn:intersol:nfse:%1 %1 \"")
        .arg(s, QLatin1String(largo));
}

// The document travels as text inside "return", so it is escaped here. A reader has to take the
// element's text and parse it as a second document; searching the envelope for Protocolo would
// find no such element.
QString RetornoIntersol(const QString& documento)
{
    return Envelope11Provedores(QStringLiteral("<ns1:Resposta xmlns:ns1=\"urn:r\"><return>") + documento.toHtmlEscaped()
                                + QStringLiteral("</return></ns1:Resposta>"));
}

} // namespace

// The lot: UTF-8 declaration, p:EnviarLoteRpsEnvio with its declarations,
// p:LoteRps, every other element in p1.
TEST_F(ProvedoresSoapTeste, IntersolLoteComPrefixos)
{
    const TCfgNfse cfg = Cfg("1", QString());
    RpsProvedores rps;
    rps.Linha(5);
    rps.Linha(6);
    const QString lote = TnGeradorLoteIntersol().Exec(rps.Requisicao(&cfg)).LoteGerado;
    // The start is compared as text and not through the parser, because the order of the
    // declarations and the schemaLocation value are part of the layout and a parsed tree would not
    // show them.
    EXPECT_TRUE(lote.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><p:EnviarLoteRpsEnvio")
                                + DIntersol("enviar_lote_rps_envio_v1.xsd")
                                + QStringLiteral("><p:LoteRps Id=\"lote1\"><p1:NumeroLote>7</p1:NumeroLote>")))
        << lote.left(500).toStdString();
    EXPECT_TRUE(lote.endsWith(QStringLiteral("</p1:ListaRps></p:LoteRps></p:EnviarLoteRpsEnvio>")));
    TnXMLDocument d;
    d.LoadFromXML(lote);
    QStringList outros;
    // A std::function is needed because the lambda calls itself. It visits the descendants of the
    // node it receives and records the names of those whose prefix is not p1, so a failure lists
    // the offending elements.
    std::function<void(const TnXmlNode&)> percorrer = [&](const TnXmlNode& n) {
        for (const TnXmlNode& f : n.ChildNodes()) {
            if (f.Prefix() != QLatin1String("p1")) outros << f.NodeName();
            percorrer(f);
        }
    };
    // The walk begins at the lot element and looks at what lies below it. LoteRps itself is not
    // examined by it, which is right because that element carries the prefix p and is checked
    // separately below.
    percorrer(d.DocumentElement().ChildNodes(0));
    EXPECT_EQ(outros, QStringList());
    EXPECT_EQ(d.DocumentElement().ChildNodes(0).NodeName(), QStringLiteral("p:LoteRps"));
    // The blank after the name is where the identifier attribute starts, so the count takes
    // opening tags with attributes: one for each of the two RPS.
    EXPECT_EQ(lote.count(QStringLiteral("<p1:InfRps ")), 2);
}

// The send: the envelope written by hand with the header and the lot in
// CDATA, no action, no certificate; the protocol of the answer.
TEST_F(ProvedoresSoapTeste, IntersolEnvio)
{
    const TCfgNfse cfg = Cfg("1", QStringLiteral("UrlEnvio=") + m_servidor.Url(QStringLiteral("/intersol")));
    m_servidor.Responder(QStringLiteral("/intersol"), QString(),
                         TnRespostaTeste::Texto(RetornoIntersol(QStringLiteral("<EnviarLoteRpsResposta><Protocolo>IS-9</Protocolo>"
                                                                               "</EnviarLoteRpsResposta>"))));
    TnTransmitidorLoteRequest req;
    // A minimal lot is enough here, since the transmitter adds no signature. It keeps its own XML
    // declaration, which the expected envelope shows again inside the second CDATA section.
    req.Lote = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><p:EnviarLoteRpsEnvio/>");
    req.CfgNfse = &cfg;
    req.NumeroLote = 7;
    req.PastaLog = Pasta();
    const TnTransmitidorLoteResponse r = TnTransmitidorLoteIntersol().Exec(req);
    EXPECT_EQ(r.Protocolo, QStringLiteral("IS-9"));
    EXPECT_EQ(r.CertificadoUtilizado, QString());
    EXPECT_EQ(m_servidor.Ultima().SoapAction, QString());
    EXPECT_FALSE(m_servidor.Ultima().CertificadoCliente);
    // The whole request is compared. It has two CDATA sections: the header, here without an XML
    // declaration, and the lot as it was passed in. The protocol asserted above shows that the
    // answer's escaped document was read.
    EXPECT_EQ(m_servidor.Ultima().Texto(),
              QStringLiteral("<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                             "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                             "<SOAP-ENV:Body><RecepcionarLoteRps xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\">"
                             "<header xmlns=\"\"><![CDATA[<p:cabecalho versao=\"1\"")
                  + DIntersol("cabecalho_v1.xsd")
                  + QStringLiteral("><versaoDados>1</versaoDados></p:cabecalho>]]></header><parameters xmlns=\"\"><![CDATA["
                                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><p:EnviarLoteRpsEnvio/>]]></parameters>"
                                   "</RecepcionarLoteRps></SOAP-ENV:Body></SOAP-ENV:Envelope>"));
}

// The registration by environment (555 in homologation; an empty one
// dropped from the lot query, sent empty in the cancellation); the series of
// the answer's NFS-e; only "true" is a cancelled NFS-e.
TEST_F(ProvedoresSoapTeste, IntersolConsultaECancelamentoPorAmbiente)
{
    // Each case gives the environment, the registration of the request, and the fragment expected
    // in the query and in the cancellation. In environment 2 the fixed 555 replaces the 4455
    // passed in; in environment 1 the given one is used. The last case expects the Prestador
    // element to close right after the Cnpj, which leaves no room for an empty registration
    // element.
    const struct {
        const char* ambiente;
        const char* inscricao;
        const char* consulta;
        const char* cancelamento;
    } casos[] = {{"2", "4455", "<p1:InscricaoMunicipal>555</p1:InscricaoMunicipal>", "<p1:InscricaoMunicipal>555</p1:InscricaoMunicipal>"},
                 {"1", "4455", "<p1:InscricaoMunicipal>4455</p1:InscricaoMunicipal>", "<p1:InscricaoMunicipal>4455</p1:InscricaoMunicipal>"},
                 {"1", "", "</p1:Cnpj></p:Prestador>", "<p1:InscricaoMunicipal></p1:InscricaoMunicipal>"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.ambiente) + "/" + c.inscricao);
        TnServidorTesteSoap servidor;
        // The two addresses tell the operations apart: the lot query goes to the sending address
        // and the cancellation to its own. If one used the other's address it would receive the
        // wrong answer and the expectations below would fail.
        const TCfgNfse cfg = Cfg(c.ambiente, QStringLiteral("UrlEnvio=%1\r\nUrlCancelamento=%2")
                                                 .arg(servidor.Url(QStringLiteral("/envio")), servidor.Url(QStringLiteral("/canc"))));
        servidor.Responder(QStringLiteral("/envio"), QString(),
                           TnRespostaTeste::Texto(RetornoIntersol(QStringLiteral(
                               "<ConsultarLoteRpsResposta><ListaNfse><CompNfse><Nfse><Numero>41</Numero>"
                               "<CodigoVerificacao>K41</CodigoVerificacao><DataEmissao>2025-03-06</DataEmissao>"
                               "<IdentificacaoRps><Numero>5</Numero><Serie>B</Serie></IdentificacaoRps></Nfse></CompNfse>"
                               "</ListaNfse></ConsultarLoteRpsResposta>"))));
        // Two answers that differ only in the capital letter. The first cancellation gets "True"
        // and has to fail, the second gets "true" and succeeds, so the comparison is
        // case-sensitive.
        servidor.Responder(QStringLiteral("/canc"), QString(),
                           {TnRespostaTeste::Texto(RetornoIntersol(QStringLiteral("<Retorno><Sucesso>True</Sucesso></Retorno>"))),
                            TnRespostaTeste::Texto(RetornoIntersol(QStringLiteral("<Retorno><Sucesso>true</Sucesso></Retorno>")))});
        TnConsultadorNfseRequest q;
        q.CfgNfse = &cfg;
        q.CnpjEscrit = QStringLiteral("11222333000181");
        q.InscrMunicEscrit = QString::fromLatin1(c.inscricao);
        q.Protocolo = QStringLiteral("IS-9");
        q.NumeroLoteRPS = 7;
        q.PastaLogs = Pasta();
        const TnConsultadorNfseResponse r = TnConsultadorNfseConam().Exec(q);
        ASSERT_EQ(r.NfseGeradas.size(), 1);
        // The request leaves SerieRPSOriginal unset, so B can only come from the IdentificacaoRps
        // of the answer.
        EXPECT_EQ(r.NfseGeradas[0].SerieNS, QStringLiteral("B"));
        const QString consulta = servidor.Ultima().Texto();
        EXPECT_TRUE(consulta.contains(QString::fromLatin1(c.consulta))) << consulta.toStdString();
        // The first character is tested, which is the terminator for the empty registration. In
        // that case the element name must not occur anywhere in the query, not even as an empty
        // tag.
        if (!*c.inscricao) {
            EXPECT_FALSE(consulta.contains(QStringLiteral("InscricaoMunicipal"))) << consulta.toStdString();
        }
        EXPECT_TRUE(consulta.contains(QStringLiteral("<![CDATA[<?xml version=\"1.0\" encoding=\"UTF-8\"?><p:cabecalho versao=\"1\"")
                                      + DIntersol("cabecalho_v1.xsd")));

        TnCanceladorNfseRequest k;
        k.NfseResumo.NfseNumero = QStringLiteral("41");
        k.CnpjEscrit = q.CnpjEscrit;
        k.InscrMunicipalEscrit = q.InscrMunicEscrit;
        k.CodigoMunicipioNota = QStringLiteral("1");
        k.CfgNfse = &cfg;
        k.PastaLogs = Pasta();
        const TnCanceladorNfseResponse maiuscula = TnCanceladorNfseIntersol().Exec(k);
        EXPECT_FALSE(maiuscula.Sucesso);
        EXPECT_FALSE(maiuscula.DataCancelamento.isValid());
        // The text is read after the first of the two cancellations. Both use the same request
        // object, so one check of the document sent is enough.
        const QString pedido = servidor.Ultima().Texto();
        EXPECT_TRUE(pedido.contains(QString::fromLatin1(c.cancelamento))) << pedido.toStdString();
        // The expected header is written as readable XML with two blanks between some
        // declarations, and then only the angle brackets are escaped. Its quotes stay as they are,
        // so an implementation that also escaped quotes would not match.
        QString cabecalho = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><p:cabecalho versao=\"1\"")
                            + DIntersol("cabecalho_v1.xsd", "  ") + QStringLiteral("><versaoDados>1</versaoDados></p:cabecalho>");
        cabecalho.replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
        EXPECT_TRUE(pedido.contains(QStringLiteral("\t\t\t<header xmlns=\"\">") + cabecalho + QStringLiteral("</header>")))
            << pedido.toStdString();
        EXPECT_EQ(ContarAssinaturasXml(pedido), 0);
        const TnCanceladorNfseResponse ok = TnCanceladorNfseIntersol().Exec(k);
        EXPECT_TRUE(ok.Sucesso);
        EXPECT_EQ(ok.DataCancelamento, QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
    }
}

// ==== Abase

namespace {

// The schema this provider's signed lot and cancellation request are validated against. Both are
// taken out of the envelope first, so what is validated is the text that was sent.
QString XsdAbase() { return TnValidadorXsd::Esquema(QStringLiteral("nfse/ABase/2.01/nfse.xsd")); }

// Takes the document out of the CDATA section of nfseDadosMsg. The 9 is the length of the opening
// mark "<![CDATA[". The end is searched from the back and together with the closing tag. If either
// mark is missing the result is empty, so later comparisons fail and nothing is read out of range.
QString CargaAbase(const QString& envelope)
{
    const qsizetype i = envelope.indexOf(QStringLiteral("<![CDATA["));
    const qsizetype f = envelope.lastIndexOf(QStringLiteral("]]></nfseDadosMsg>"));
    return i < 0 || f < i ? QString() : envelope.mid(i + 9, f - i - 9);
}

// One issued NFS-e as the answers carry it. `numero` fills both the number and the verification
// code: NfseAbase("91", 5) gives number 91 and code V91 for RPS 5 of series A. The two arg calls
// replace %1 first and then %2.
QString NfseAbase(const char* numero, int rps)
{
    return QStringLiteral("<CompNfse><Nfse><InfNfse><Numero>%1</Numero><CodigoVerificacao>V%1</CodigoVerificacao>"
                          "<DataEmissao>2025-03-06T10:00:00</DataEmissao><DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico>"
                          "<Rps><IdentificacaoRps><Numero>%2</Numero><Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps></Rps>"
                          "</InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse>")
        .arg(QLatin1String(numero))
        .arg(rps);
}

} // namespace

// Three RPS: the lot declared UTF-8 with its namespaces and versao, three
// declaration signatures each in its Rps and the lot signature, valid
// against the provider's schema; the send's action and certificate; RPS
// already sent reported after the provider's messages.
TEST_F(ProvedoresSoapTeste, AbaseEnvioDeTresRps)
{
    const TCfgNfse cfg = Cfg("1", QStringLiteral("Url=") + m_servidor.Url(QStringLiteral("/abase")));
    RpsProvedores rps;
    // The three rows differ in number only. The service item and municipality replace the defaults
    // for the lot that is validated against the schema below.
    for (int n : {5, 6, 7}) rps.Linha(n, {{"ServicoItemListaServico", "17.01"}, {"ServicoCodigoMunicipio", 4205407}});
    const QString lote = TnGeradorLoteAbase().Exec(rps.Requisicao(&cfg)).LoteGerado;
    EXPECT_TRUE(lote.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsEnvio "
                                               "xmlns=\"http://nfse.abase.com.br/nfse.xsd\" "
                                               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                                               "<LoteRps versao=\"2.01\" Id=\"lote1\">")))
        << lote.left(300).toStdString();
    // The answer holds one message and two issued NFS-e, for RPS 5 and 6 but not for 7. The inner
    // pieces are markup, not escaped text, so the transmitter finds them directly in the body.
    m_servidor.Responder(QStringLiteral("/abase"), QStringLiteral("http://nfse.abase.com.br/NFSeWS/RecepcionarLoteRps"),
                         TnRespostaTeste::Texto(Envelope11Provedores(
                             QStringLiteral("<RecepcionarLoteRpsResponse><EnviarLoteRpsResposta><ListaMensagemRetorno>"
                                            "<MensagemRetorno><Codigo>E10</Codigo><Mensagem>RPS duplicado</Mensagem>"
                                            "</MensagemRetorno></ListaMensagemRetorno>")
                             + NfseAbase("91", 5) + NfseAbase("92", 6)
                             + QStringLiteral("</EnviarLoteRpsResposta></RecepcionarLoteRpsResponse>"))));
    TnTransmitidorLoteRequest req;
    req.Lote = lote;
    req.Certificado = CertificadoProvedores();
    req.QtdeRPSGerados = 3;
    req.CfgNfse = &cfg;
    req.NumeroLote = 7;
    req.PastaLog = Pasta();
    const TnTransmitidorLoteResponse r = TnTransmitidorLoteAbase().Exec(req);
    // The provider's message comes first, then one line for each RPS the answer shows as already
    // issued, in the order of the answer. RPS 7 is absent from the answer and therefore gets no
    // line.
    EXPECT_EQ(r.Erros, (QStringList{QStringLiteral("E10 - RPS duplicado"), QStringLiteral("RPS já enviado (nº 5, série A)"),
                                    QStringLiteral("RPS já enviado (nº 6, série A)")}));
    EXPECT_EQ(r.Protocolo, QString());
    EXPECT_EQ(r.CertificadoUtilizado, CertificadoProvedores());
    const QString envelope = m_servidor.Ultima().Texto();
    // The header travels as escaped text with its quotes left alone, while the lot goes in CDATA.
    // Both forms are in the same envelope and are easy to mix up when this text is changed.
    EXPECT_TRUE(envelope.startsWith(QStringLiteral(
        "<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><SOAP-ENV:Body>"
        "<RecepcionarLoteRps xmlns=\"http://nfse.abase.com.br/NFSeWS\"><nfseCabecMsg>&lt;cabecalho versao=\"2.01\" "
        "xmlns=\"http://www.abrasf.org.br/nfse.xsd\"&gt;&lt;versaoDados&gt;2.01&lt;/versaoDados&gt;&lt;/cabecalho&gt;"
        "</nfseCabecMsg><nfseDadosMsg><![CDATA[")))
        << envelope.left(500).toStdString();
    const QString assinado = CargaAbase(envelope);
    // Three RPS signatures and one for the lot. They are verified on the extracted document, the
    // way a receiver sees it after taking the CDATA text.
    EXPECT_EQ(ContarAssinaturasXml(assinado), 4);
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(VerificarAssinaturaXml(assinado, AcProvedores(), k).Valida) << k;
    TnXMLDocument d;
    d.LoadFromXML(assinado);
    const QList<TnXmlNode> listaRps =
        TnXmlUtils::SelectNode(d.DocumentElement(), TnXmlUtils::X(QStringLiteral("ListaRps"))).ChildNodes();
    ASSERT_EQ(listaRps.size(), 3);
    // The signature has to be the second child of its own Rps, right after the declaration.
    // Gathered elsewhere, three valid signatures would still satisfy the count above but not this
    // check.
    for (const TnXmlNode& r2 : listaRps) EXPECT_EQ(r2.ChildNodes(1).LocalName(), QStringLiteral("Signature"));
    EXPECT_EQ(TnValidadorXsd::Validar(assinado, XsdAbase()), QStringList());
}

// The lot's situation decides: 3 without messages gives one portal advice
// (production or demonstration by environment), with messages none; no
// situation gives "Erro Desconhecido" only without messages; 4 queries each
// RPS of the range, and XML holds the last answer and two line breaks.
TEST_F(ProvedoresSoapTeste, AbaseSituacoesDaConsulta)
{
    const QString erro = QStringLiteral("<ListaMensagemRetorno><MensagemRetorno><Codigo>E5</Codigo><Mensagem>Falhou</Mensagem>"
                                        "</MensagemRetorno></ListaMensagemRetorno>");
    // One row per situation that ends the query after a single request. An empty `situacao` leaves
    // the element out of the answer, and `comMensagem` adds the provider's error. Comparing rows
    // shows the rule: a message from the provider takes the place of the general advice, both for
    // situation 3 and for a missing situation.
    const struct {
        const char* ambiente;
        const char* situacao;
        bool comMensagem;
        QStringList erros;
    } casos[] = {
        {"1", "3", false, {SnAbaseAvisoPortal.arg(QStringLiteral("http://nfse.abase.com.br/login"))}},
        {"2", "3", false, {SnAbaseAvisoPortal.arg(QStringLiteral("http://demonstracao.nfse.abase.com.br/login"))}},
        {"1", "3", true, {QStringLiteral("E5 - Falhou")}},
        {"1", "", false, {SnAbaseErroDesconhecido}},
        {"1", "", true, {QStringLiteral("E5 - Falhou")}},
        {"1", "2", false, {QStringLiteral("Lote ainda não processado")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.ambiente) + "/" + c.situacao + (c.comMensagem ? "/m" : ""));
        // A fresh server per case keeps the count of requests meaningful: the single request
        // expected below is the lot query of this case.
        TnServidorTesteSoap servidor;
        const TCfgNfse cfg = Cfg(c.ambiente, QStringLiteral("Url=") + servidor.Url(QStringLiteral("/abase")));
        // The situation is sent with a blank on each side, " 3 ", so the reader has to trim it
        // before comparing. Without trimming, none of the cases with a situation would be
        // recognised.
        servidor.Responder(QStringLiteral("/abase"), QString(),
                           TnRespostaTeste::Texto(Envelope11Provedores(
                               QStringLiteral("<ConsultarLoteRpsResposta>") + (c.comMensagem ? erro : QString())
                               + (*c.situacao ? QStringLiteral("<Situacao> %1 </Situacao>").arg(QLatin1String(c.situacao)) : QString())
                               + QStringLiteral("</ConsultarLoteRpsResposta>"))));
        TnConsultadorNfseRequest q;
        q.CfgNfse = &cfg;
        q.CnpjEscrit = QStringLiteral("11222333000181");
        q.InscrMunicEscrit = QStringLiteral("12345");
        q.Protocolo = QStringLiteral("AB-1");
        q.NumeroLoteRPS = 7;
        // A range of three RPS is given although no RPS query is expected in these cases. The
        // count of one request then shows that it is the situation, and not the range, that starts
        // the queries per RPS.
        q.NumeroNSInicio = 10;
        q.NumeroNSFim = 12;
        q.PastaLogs = Pasta();
        const TnConsultadorNfseResponse r = TnConsultadorNfseAbase().Exec(q);
        EXPECT_EQ(r.Erros, c.erros);
        EXPECT_EQ(servidor.Requisicoes().size(), 1);
        EXPECT_TRUE(CargaAbase(servidor.Ultima().Texto())
                        .endsWith(QStringLiteral("<ConsultarLoteRpsEnvio xmlns=\"http://nfse.abase.com.br/nfse.xsd\">   <Prestador>"
                                                 "      <CpfCnpj>         <Cnpj>11222333000181</Cnpj>      </CpfCnpj>"
                                                 "      <InscricaoMunicipal>12345</InscricaoMunicipal>   </Prestador>"
                                                 "   <Protocolo>AB-1</Protocolo></ConsultarLoteRpsEnvio>")))
            << servidor.Ultima().Texto().toStdString();
    }

    // Situation 4: one query per RPS, logged by its number.
    const TCfgNfse cfg = Cfg("1", QStringLiteral("Url=") + m_servidor.Url(QStringLiteral("/abase")));
    // The lot query and the RPS query go to the same path and differ in their action, so here each
    // answer is registered under its own action.
    m_servidor.Responder(QStringLiteral("/abase"), QStringLiteral("http://nfse.abase.com.br/NFSeWS/ConsultaLoteRps"),
                         TnRespostaTeste::Texto(Envelope11Provedores(
                             QStringLiteral("<ConsultarLoteRpsResposta><Situacao>4</Situacao></ConsultarLoteRpsResposta>"))));
    // One answer per RPS, served in order: RPS 10, 11 and 12 get NFS-e 910, 911 and 912 through
    // 900 + n. Each result is escaped inside ConsultaNfseRpsResult. The number's byte array is a
    // temporary, but it lives until the end of the full expression, so the pointer is valid while
    // NfseAbase runs.
    QList<TnRespostaTeste> rpsRespostas;
    for (int n : {10, 11, 12})
        rpsRespostas << TnRespostaTeste::Texto(Envelope11Provedores(
            QStringLiteral("<ConsultaNfseRpsResponse><ConsultaNfseRpsResult>")
            + (QStringLiteral("<ConsultarNfseRpsResposta>") + NfseAbase(QByteArray::number(900 + n).constData(), n)
               + QStringLiteral("</ConsultarNfseRpsResposta>"))
                  .toHtmlEscaped()
            + QStringLiteral("</ConsultaNfseRpsResult></ConsultaNfseRpsResponse>")));
    m_servidor.Responder(QStringLiteral("/abase"), QStringLiteral("http://nfse.abase.com.br/NFSeWS/ConsultaNfseRps"), rpsRespostas);
    TnConsultadorNfseRequest q;
    q.CfgNfse = &cfg;
    q.CnpjEscrit = QStringLiteral("11222333000181");
    q.InscrMunicEscrit = QStringLiteral("12345");
    q.Protocolo = QStringLiteral("AB-1");
    q.NumeroLoteRPS = 7;
    q.NumeroNSInicio = 10;
    q.NumeroNSFim = 12;
    q.SerieRPSOriginal = QStringLiteral("A");
    q.PastaLogs = Pasta();
    const TnConsultadorNfseResponse r = TnConsultadorNfseAbase().Exec(q);
    // Each RPS query writes a log under its own number. With one shared name the later queries
    // would overwrite the earlier ones.
    for (int n : {10, 11, 12})
        EXPECT_TRUE(QFile::exists(QDir(Pasta()).filePath(QStringLiteral("Consultar_rps_%1_request.xml").arg(n)))) << n;
    ASSERT_EQ(r.NfseGeradas.size(), 3);
    EXPECT_EQ(r.NfseGeradas[2].NfseNumero, QStringLiteral("912"));
    EXPECT_EQ(r.NfseGeradas[2].NumeroNS, 12);
    EXPECT_EQ(r.NfseGeradas[2].SerieNS, QStringLiteral("A"));
    // XML is compared whole: it holds the unescaped document of RPS 12, the last one asked,
    // followed by two line breaks. The three summaries above come from all of the answers, so the
    // text and the list do not cover the same ground.
    EXPECT_EQ(r.XML, QStringLiteral("<ConsultarNfseRpsResposta>") + NfseAbase("912", 12)
                         + QStringLiteral("</ConsultarNfseRpsResposta>\r\n\r\n"));
    // The last request names RPS 12 with series A, the series taken from the request. It shows
    // that the range is walked upwards and includes its end.
    EXPECT_TRUE(CargaAbase(m_servidor.Ultima().Texto()).contains(QStringLiteral("<IdentificacaoRps><Numero>12</Numero><Serie>A</Serie>")));
}

// The cancellation request valid against the schema and signed into
// Pedido; a cancelled NFS-e takes the answer's date, or the clock's without one.
TEST_F(ProvedoresSoapTeste, AbaseCancelamento)
{
    const TCfgNfse cfg = Cfg("1", QStringLiteral("Url=") + m_servidor.Url(QStringLiteral("/abase")));
    // The first answer has the confirmation with DataHoraCancelamento and the second has none.
    // Each serves one of the two cancellations below, which send the same request.
    m_servidor.Responder(
        QStringLiteral("/abase"), QStringLiteral("http://nfse.abase.com.br/NFSeWS/CancelaNfse"),
        {TnRespostaTeste::Texto(Envelope11Provedores(QStringLiteral(
             "<CancelarNfseResposta><RetCancelamento><NfseCancelamento><Confirmacao><Pedido><InfPedidoCancelamento>"
             "<IdentificacaoNfse><Numero>91</Numero></IdentificacaoNfse></InfPedidoCancelamento></Pedido>"
             "<DataHoraCancelamento>2025-03-09T14:20:00</DataHoraCancelamento></Confirmacao></NfseCancelamento>"
             "</RetCancelamento></CancelarNfseResposta>"))),
         TnRespostaTeste::Texto(Envelope11Provedores(
             QStringLiteral("<CancelarNfseResposta><Confirmacao><Numero>91</Numero></Confirmacao></CancelarNfseResposta>")))});
    TnCanceladorNfseRequest c;
    c.NfseResumo.NfseNumero = QStringLiteral("91");
    c.CnpjEscrit = QStringLiteral("11222333000181");
    c.InscrMunicipalEscrit = QStringLiteral("12345");
    c.CodigoMunicipioNota = QStringLiteral("4205407");
    c.Certificado = CertificadoProvedores();
    c.CfgNfse = &cfg;
    c.PastaLogs = Pasta();
    const TnCanceladorNfseResponse r = TnCanceladorNfseAbase().Exec(c);
    EXPECT_TRUE(r.Sucesso);
    // The date is the one of the answer, a day before the fixed clock, so it cannot have come from
    // the clock by accident.
    EXPECT_EQ(r.DataCancelamento, QDateTime(QDate(2025, 3, 9), QTime(14, 20)));
    EXPECT_EQ(r.CertificadoUtilizado, CertificadoProvedores());
    const QString pedido = CargaAbase(m_servidor.Ultima().Texto());
    EXPECT_EQ(TnValidadorXsd::Validar(pedido, XsdAbase()), QStringList());
    const TnVerificacaoXml v = VerificarAssinaturaXml(pedido, AcProvedores());
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    EXPECT_EQ(v.Referencia, QStringLiteral("#canc1"));
    // The signature closes the Pedido element, directly before its end tag. Its reference, checked
    // above, points at the request's information element inside that same Pedido.
    EXPECT_TRUE(pedido.endsWith(QStringLiteral("</Signature></Pedido></CancelarNfseEnvio>")));
    const TnCanceladorNfseResponse semData = TnCanceladorNfseAbase().Exec(c);
    EXPECT_TRUE(semData.Sucesso);
    // The second answer confirms without a date, so the result falls back to the clock and still
    // counts as a success.
    EXPECT_EQ(semData.DataCancelamento, QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
}

// ==== Manaus AM

namespace {

// An answer carrying the service's document as the text of Outputxml.
TnRespostaTeste RespostaManaus(const QString& documento)
{
    // The service's document is escaped into the Outputxml element. The namespace is set on the
    // outer element, so the inner document has none once it is taken out and parsed.
    return TnRespostaTeste::Texto(Envelope11Provedores(QStringLiteral("<Resposta xmlns=\"urn:manausam:nfse/\"><Outputxml>")
                                                       + documento.toHtmlEscaped()
                                                       + QStringLiteral("</Outputxml></Resposta>")));
}

} // namespace

// The service item with its digits only and every identifier as "id"; two
// RPS sent with three signatures, the lot as escaped text.
TEST_F(ProvedoresSoapTeste, ManausLoteEEnvio)
{
    const TCfgNfse cfg = Cfg("1", QStringLiteral("UrlEnvio=") + m_servidor.Url(QStringLiteral("/manaus")));
    RpsProvedores rps;
    rps.Linha(5);
    rps.Linha(6);
    const QString lote = TnGeradorLoteManausAM().Exec(rps.Requisicao(&cfg)).LoteGerado;
    EXPECT_TRUE(lote.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsEnvio><LoteRps id=\"lote1\">")))
        << lote.left(200).toStdString();
    // The stored item 14.01 leaves as 1401, once in each RPS. The check on " Id=" below includes
    // the leading blank so that it looks for the attribute and not for the letters inside some
    // other word.
    EXPECT_EQ(lote.count(QStringLiteral("<ItemListaServico>1401</ItemListaServico>")), 2);
    EXPECT_FALSE(lote.contains(QStringLiteral(" Id=")));
    EXPECT_EQ(lote.count(QStringLiteral("<InfRps id=\"InfRps")), 2);

    m_servidor.Responder(QStringLiteral("/manaus"), QStringLiteral("urn:manausam:nfse/action/ARECEPCIONARLOTERPS.Execute"),
                         RespostaManaus(QStringLiteral("<EnviarLoteRpsResposta><Protocolo>M-3</Protocolo></EnviarLoteRpsResposta>")));
    TnTransmitidorLoteRequest req;
    req.Lote = lote;
    req.Certificado = CertificadoProvedores();
    // Two RPS signatures are asked for through this count. Together with the lot's they make the
    // three expected in the payload.
    req.QtdeRPSGerados = 2;
    req.CfgNfse = &cfg;
    req.NumeroLote = 7;
    req.PastaLog = Pasta();
    const TnTransmitidorLoteResponse r = TnTransmitidorLoteManausAM().Exec(req);
    EXPECT_EQ(r.Protocolo, QStringLiteral("M-3"));
    EXPECT_EQ(r.CertificadoUtilizado, CertificadoProvedores());
    const QString envelope = m_servidor.Ultima().Texto();
    // The payload starts with an escaped XML declaration, so the signed lot travels as text and
    // not in CDATA. The header before it has its angle brackets escaped while its quotes are kept.
    EXPECT_TRUE(envelope.startsWith(QStringLiteral(
        "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body><RecepcionarLoteRPS.Execute "
        "xmlns=\"urn:manausam:nfse/\"><Nfsecabecmsg>&lt;cabecalho versao=\"201001\" xmlns=\"urn:manausam:nfse/\""
        "&gt;&lt;versaoDados&gt;V2010&lt;/versaoDados&gt;&lt;/cabecalho&gt;</Nfsecabecmsg><Nfsedadosmsg>&lt;?xml")))
        << envelope.left(400).toStdString();
    // Reading the element's text undoes the escaping and gives the document that was signed.
    // Counting in the raw envelope would not work, because its tags appear there as "&lt;".
    const QString assinado = TnXmlUtils::GetTextTag(envelope, TnXmlUtils::X(QStringLiteral("Nfsedadosmsg")));
    EXPECT_EQ(ContarAssinaturasXml(assinado), 3);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(VerificarAssinaturaXml(assinado, AcProvedores(), k).Valida) << k;
}

// Situation 3: the situation's answer and messages only; 4: the lot queried
// under the same log name, its answer after the situation's.
TEST_F(ProvedoresSoapTeste, ManausConsultaECancelamento)
{
    // Each operation has its own address, which lets the server tell the situation query, the lot
    // query and the cancellation apart by path alone.
    const TCfgNfse cfg = Cfg("1", QStringLiteral("UrlConsultaSituacao=%1\r\nUrlConsultaLote=%2\r\nUrlCancelarNfse=%3")
                                      .arg(m_servidor.Url(QStringLiteral("/sit")), m_servidor.Url(QStringLiteral("/lote")),
                                           m_servidor.Url(QStringLiteral("/canc"))));
    const QString sit3 = QStringLiteral("<R><Situacao>3</Situacao><MensagemRetorno><Codigo>E2</Codigo><Mensagem>Erro</Mensagem>"
                                        "</MensagemRetorno></R>");
    // The first query of the test receives situation 3 and the second situation 4. Both queries
    // use the same request object, so the different outcomes come from the answers alone.
    m_servidor.Responder(QStringLiteral("/sit"), QString(),
                         {RespostaManaus(sit3), RespostaManaus(QStringLiteral("<R><Situacao>4</Situacao></R>"))});
    m_servidor.Responder(QStringLiteral("/lote"), QString(),
                         RespostaManaus(QStringLiteral("<R><ListaNfse><CompNfse><Nfse><Numero>61</Numero><DataEmissao>2025-03-06"
                                                       "</DataEmissao><IdentificacaoRps><Numero>5</Numero><Serie>C</Serie>"
                                                       "</IdentificacaoRps></Nfse></CompNfse></ListaNfse></R>")));
    TnConsultadorNfseRequest q;
    q.CfgNfse = &cfg;
    q.CnpjEscrit = QStringLiteral("11222333000181");
    // The registration holds a "<" to show both levels of escaping. As a value it becomes
    // "12&lt;3" in the inner document, and when that document is escaped into the envelope it
    // becomes "12&amp;lt;3". One level less and the receiver would meet a broken inner document.
    q.InscrMunicEscrit = QStringLiteral("12<3");
    q.Protocolo = QStringLiteral("M-3");
    q.NumeroLoteRPS = 7;
    q.PastaLogs = Pasta();
    const TnConsultadorNfseResponse r3 = TnConsultadorNfseManausAM().Exec(q);
    EXPECT_EQ(r3.Erros, QStringList{QStringLiteral("E2 - Erro")});
    EXPECT_TRUE(r3.NfseGeradas.isEmpty());
    // With situation 3 the exchange ends after one request: the lot address was not called. The
    // error comes from the message in the situation's own answer.
    EXPECT_EQ(m_servidor.Requisicoes().size(), 1);
    const TnRequisicaoTeste pedido = m_servidor.Ultima();
    EXPECT_EQ(pedido.SoapAction, QStringLiteral("urn:manausam:nfse/action/ACONSULTARSITUACAOLOTERPS.Execute"));
    EXPECT_TRUE(pedido.Texto().contains(QStringLiteral(
        "<e:Nfsedadosmsg>&lt;ConsultarSituacaoLoteRpsEnvio&gt;&lt;Prestador&gt;&lt;Cnpj&gt;11222333000181&lt;/Cnpj&gt;"
        "&lt;InscricaoMunicipal&gt;12&amp;lt;3&lt;/InscricaoMunicipal&gt;&lt;/Prestador&gt;&lt;Protocolo&gt;M-3"
        "&lt;/Protocolo&gt;&lt;/ConsultarSituacaoLoteRpsEnvio&gt;</e:Nfsedadosmsg>")))
        << pedido.Texto().toStdString();
    // The registration comes back as the text it is.
    EXPECT_EQ(TnXmlUtils::GetTextTag(TnXmlUtils::GetTextTag(pedido.Texto(), TnXmlUtils::X(QStringLiteral("Nfsedadosmsg"))),
                                     TnXmlUtils::X(QStringLiteral("InscricaoMunicipal"))),
              QStringLiteral("12<3"));

    const TnConsultadorNfseResponse r4 = TnConsultadorNfseManausAM().Exec(q);
    // One request from the first query plus two from the second, the situation and then the lot.
    // Ultima() below is therefore the lot query.
    ASSERT_EQ(m_servidor.Requisicoes().size(), 3);
    EXPECT_EQ(m_servidor.Ultima().SoapAction, QStringLiteral("urn:manausam:nfse/action/ACONSULTARLOTERPS.Execute"));
    ASSERT_EQ(r4.NfseGeradas.size(), 1);
    EXPECT_EQ(r4.NfseGeradas[0].SerieNS, QStringLiteral("C"));
    // Each answer contributes an opening and a closing tag that end in "Outputxml>", so four
    // occurrences mean that both whole answers are kept. The next line checks their order: the
    // situation first, then the lot.
    EXPECT_EQ(r4.XML.count(QStringLiteral("Outputxml>")), 4);
    EXPECT_LT(r4.XML.indexOf(QStringLiteral("Situacao")), r4.XML.indexOf(QStringLiteral("ListaNfse")));
    // The situation and the lot query write under this one log name, built from the lot number.
    EXPECT_TRUE(QFile::exists(QDir(Pasta()).filePath(QStringLiteral("Consulta_lote_7_response.xml"))));

    m_servidor.Responder(QStringLiteral("/canc"), QString(),
                         RespostaManaus(QStringLiteral("<R><Confirmacao>ok</Confirmacao></R>")));
    TnCanceladorNfseRequest c;
    c.NfseResumo.NfseNumero = QStringLiteral("61");
    c.CnpjEscrit = q.CnpjEscrit;
    c.InscrMunicipalEscrit = QStringLiteral("123");
    c.CodigoMunicipioNota = QStringLiteral("1302603");
    c.CfgNfse = &cfg;
    c.PastaLogs = Pasta();
    const TnCanceladorNfseResponse k = TnCanceladorNfseManausAM().Exec(c);
    EXPECT_TRUE(k.Sucesso);
    EXPECT_EQ(k.DataCancelamento, QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
    // No certificate was put into the request and none is reported. The cancellation is sent
    // unsigned, and the checks below confirm it both by count and by the absence of the word
    // Signature.
    EXPECT_EQ(k.CertificadoUtilizado, QString());
    const TnRequisicaoTeste canc = m_servidor.Ultima();
    EXPECT_EQ(canc.SoapAction, QString());
    // In the cancellation the quotes of the payload are escaped too, unlike those of the header in
    // the sending envelope. The expected text has to follow that difference.
    EXPECT_TRUE(canc.Texto().contains(QStringLiteral("&lt;InfPedidoCancelamento id=&quot;canc1&quot;&gt;")));
    EXPECT_EQ(ContarAssinaturasXml(canc.Texto()), 0);
    EXPECT_FALSE(canc.Texto().contains(QStringLiteral("Signature")));
}

// ==== RLZ

namespace {

// Builds a dataset value from the text of a number, keeping the digits exactly as written:
// "22.456" stays so until the layout rounds it. Tests of other layouts further down use it as
// well.
QVariant DecRLZ(const char* v) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(v))); }

// An unusual string, so that finding it in a log can only mean that the configured key got there.
const QString kChaveRLZ = QStringLiteral("k3y-RLZ-9981");

// An answer whose "return" carries the service's small document as text.
TnRespostaTeste RespostaRLZ(const QString& documento)
{
    // The small document goes as escaped text in a typed "return" element. The xsi prefix is
    // declared on that same element, because the envelope around it does not declare it.
    return TnRespostaTeste::Texto(Envelope11Provedores(QStringLiteral("<ns1:gravaNotaXMLResponse xmlns:ns1=\"urn:server.issqn\">"
                                                                      "<return xsi:type=\"xsd:string\" xmlns:xsi=\"http://www.w3.org/"
                                                                      "2001/XMLSchema-instance\">")
                                                       + documento.toHtmlEscaped()
                                                       + QStringLiteral("</return></ns1:gravaNotaXMLResponse>")));
}

} // namespace

// The "nota" document written by hand from the layout: two items in cursor
// order, digits only where the layout says so (CEPs, codes, registrations),
// CNPJ and CPF as stored, the numbers with their decimals, "vencimento" the
// issue date, empty elements kept, the key from the configuration.
TEST_F(ProvedoresSoapTeste, RLZDocumentoNota)
{
    const TCfgNfse cfg = Cfg("1", QStringLiteral("Chave=") + kChaveRLZ);
    RpsProvedores rps;
    // Many values are chosen for what the layout does to them. The series has blanks that must be
    // trimmed; the issue time 23:50 must not move the date to the next day; the due date of April
    // must not appear, since vencimento repeats the issue date. 10.5 becomes 10.50 and 22.456 is
    // rounded to 22.46. The CEP loses its hyphen, while the taker's CPF and telephone keep their
    // punctuation.
    rps.Linha(5, {{"PrestadorCnpj", "11.222.333/0001-81"},
                  {"PrestadorCEP", "49010-020"},
                  {"IdentificacaoRpsSerie", " A "},
                  {"DataEmissao", QDateTime(QDate(2025, 3, 5), QTime(23, 50))},
                  {"DataVencimento", QDateTime(QDate(2025, 4, 10), QTime(0, 0))},
                  {"ServicoValorPis", DecRLZ("10.5")},
                  {"ServicoValorIr", DecRLZ("22.456")},
                  {"OptanteSimplesNacional", false},
                  {"TomadorEndereco", "Rua Um"},
                  {"TomadorEnderecoNumero", "10"},
                  {"TomadorEnderecoBairro", "Centro"},
                  {"TomadorEnderecoCep", "49000-100"},
                  {"TomadorEnderecoNomeMunic", "Aracaju"},
                  {"TomadorEnderecoUf", "SE"},
                  {"TomadorNomeFantasia", "Doze & Cia"},
                  {"TomadorInscricaoMunicipal", "1.234"},
                  {"TomadorInscrFederal", "529.982.247-25"},
                  {"TomadorInscricaoEstadual", "12.345.678-9"},
                  {"TomadorEmail", "doze@cliente.com"},
                  {"TomadorContatoDDD", "79"},
                  {"TomadorContatoTelefone", "3211-0000"}});
    // Both items are added while the dataset stands on RPS 5. Their columns show three formats:
    // the quantity with one decimal, the unit value with two and inss with four, so 2, 150 and
    // 12.5 become 2.0, 150.00 and 12.5000.
    rps.Item({{"Quantidade", DecRLZ("2")}, {"Descricao", "Consultoria"}, {"ValorUnitario", DecRLZ("150")},
              {"ItemListaServico", "17.01"}, {"ValorInss", DecRLZ("12.5")}});
    rps.Item({{"Quantidade", DecRLZ("1")}, {"Descricao", "Auditoria"}, {"ValorUnitario", DecRLZ("99.9")},
              {"ItemListaServico", "1.05"}, {"ValorInss", DecRLZ("0")}});
    TnGeradorLoteRLZ gerador;
    // This layout has no lot wrapper, its root is a single invoice, so the generator declares one
    // RPS as the most it accepts at a time.
    EXPECT_EQ(gerador.PegarQtdeMaximaRps(), 1);
    // The item codes lose their dot, 17.01 giving 1701 and 1.05 giving 105 without padding. Empty
    // columns such as complemento remain as empty elements, unlike layouts above that leave them
    // out. The ampersand of the trade name appears escaped, as in any XML text.
    const QString esperado = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nota><cpfcnpj>11.222.333/0001-81</cpfcnpj><inscricao>12345</inscricao>"
        "<chave>k3y-RLZ-9981</chave><cep>49010020</cep><data>2025-03-05</data><modelo>Eletrônica</modelo><serie>A</serie>"
        "<fatura/><orcamento/><vencimento>2025-03-05</vencimento><tipo>Valor</tipo><pis>10.50</pis><csll>0.00</csll>"
        "<cofins>0.00</cofins><irff>22.46</irff><situacao>Emitida</situacao><optante>Não</optante><aliquota>2.5000</aliquota>"
        "<servicos><servico><quantidade>2.0</quantidade><atividade>Consultoria</atividade><valor>150.00</valor>"
        "<codigoservico>1701</codigoservico><inss>12.5000</inss></servico><servico><quantidade>1.0</quantidade>"
        "<atividade>Auditoria</atividade><valor>99.90</valor><codigoservico>105</codigoservico><inss>0.0000</inss></servico>"
        "</servicos><tomador><endereco>Rua Um</endereco><numero>10</numero><complemento/><bairro>Centro</bairro>"
        "<cep>49000100</cep><cidade>Aracaju</cidade><uf>SE</uf><nome>Cliente Doze Ltda</nome>"
        "<nomefantasia>Doze &amp; Cia</nomefantasia><inscricao>1234</inscricao><cpfcnpj>529.982.247-25</cpfcnpj>"
        "<rgie>123456789</rgie><email>doze@cliente.com</email><ddd>79</ddd><fone>3211-0000</fone></tomador></nota>");
    EXPECT_EQ(gerador.Exec(rps.Requisicao(&cfg)).LoteGerado, esperado);

    // The provider opted into the Simples Nacional.
    RpsProvedores optante;
    // A second dataset with another RPS goes through the same generator object. Its result must
    // depend on the request alone and not on what the first Exec left behind.
    optante.Linha(6, {{"OptanteSimplesNacional", true}});
    EXPECT_TRUE(gerador.Exec(optante.Requisicao(&cfg)).LoteGerado.contains(QStringLiteral("<optante>Sim</optante>")));
}

// The RPC envelope around the lot (its own declaration not repeated), the
// action; the answers: a number gives one summary of the request's first
// invoice and series, a message the only error, neither "Erro desconhecido";
// the key never reaches a log.
TEST_F(ProvedoresSoapTeste, RLZEnvioERespostas)
{
    const TCfgNfse cfg = Cfg("1", QStringLiteral("Chave=%1\r\nUrl=%2").arg(kChaveRLZ, m_servidor.Url(QStringLiteral("/rlz"))));
    RpsProvedores rps;
    rps.Linha(5);
    const QString lote = TnGeradorLoteRLZ().Exec(rps.Requisicao(&cfg)).LoteGerado;
    // The three answers cover a number, a message with an empty number, and neither of them. An
    // empty `numero` in the case means that no summary is expected.
    const struct {
        const char* documento;
        const char* numero;  // of the summary; empty: none
        QStringList erros;
    } casos[] = {
        {"<retorno><numero>4410</numero></retorno>", "4410", {}},
        {"<retorno><numero></numero><mensagem>Chave inválida</mensagem></retorno>", "", {QStringLiteral("Chave inválida")}},
        {"<retorno><numero/></retorno>", "", {QStringLiteral("Erro desconhecido")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.documento);
        // The answer for this path and action is set again on each round, so the request that
        // follows receives the document of its own case.
        m_servidor.Responder(QStringLiteral("/rlz"), QStringLiteral("urn:server.issqn#gravaNotaXML"),
                             RespostaRLZ(QString::fromUtf8(c.documento)));
        TnTransmitidorLoteRequest req = EnvioProvedores(lote, cfg, Pasta());
        // The answer brings a number and nothing else about the invoice. The RPS number and series
        // of the summary are therefore those given here, in the request.
        req.NumeroNsInicial = 5;
        req.NumeroNsFinal = 5;
        req.Serie = QStringLiteral("A");
        const TnTransmitidorLoteResponse r = TnTransmitidorLoteRLZ().Exec(req);
        EXPECT_EQ(r.Erros, c.erros);
        EXPECT_EQ(r.Protocolo, QString());
        EXPECT_EQ(r.CertificadoUtilizado, QString());
        EXPECT_TRUE(r.Conteudo.contains(QStringLiteral("gravaNotaXMLResponse")));
        if (*c.numero) {
            ASSERT_EQ(r.NfseGeradas.size(), 1);
            EXPECT_EQ(r.NfseGeradas[0].NfseNumero, QString::fromLatin1(c.numero));
            EXPECT_EQ(r.NfseGeradas[0].NumeroNS, 5);
            EXPECT_EQ(r.NfseGeradas[0].SerieNS, QStringLiteral("A"));
            // The answer has no issue date, so the summary carries the time of the fixed clock.
            EXPECT_EQ(r.NfseGeradas[0].DataEmissao, QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
        } else {
            EXPECT_TRUE(r.NfseGeradas.isEmpty());
        }
    }
    const TnRequisicaoTeste pedido = m_servidor.Ultima();
    EXPECT_EQ(pedido.SoapAction, QStringLiteral("urn:server.issqn#gravaNotaXML"));
    // The text sent is rebuilt from the lot: the literal already ends with "<nota>", so the
    // remainder is taken 6 characters after the start of that tag in the lot. Had the transmitter
    // kept the lot's own declaration as well, the envelope would hold two and the comparison would
    // fail.
    EXPECT_EQ(pedido.Texto(),
              QStringLiteral("<soapenv:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                             "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                             "xmlns:urn=\"urn:server.issqn\"><soapenv:Header/><soapenv:Body><urn:gravaNotaXML "
                             "soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><params xsi:type=\"xsd:string\">"
                             "<![CDATA[<?xml version=\"1.0\" encoding=\"UTF-8\"?><nota>")
                  + lote.mid(lote.indexOf(QStringLiteral("<nota>")) + 6)
                  + QStringLiteral("]]></params></urn:gravaNotaXML></soapenv:Body></soapenv:Envelope>"));
    // The key does have to reach the provider, so it is looked for in the request received. The
    // two lines below then look at the log side: files were written, and none of them holds it.
    EXPECT_TRUE(pedido.Texto().contains(QStringLiteral("<chave>") + kChaveRLZ + QStringLiteral("</chave>")));
    ASSERT_FALSE(QDir(Pasta()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(ArquivosComSegredo(Pasta(), kChaveRLZ), QStringList());
}

// A "return" text that is not XML ends the call naming the answer's log.
TEST_F(ProvedoresSoapTeste, RLZRetornoQueNaoEhXml)
{
    const TCfgNfse cfg = Cfg("1", QStringLiteral("Url=") + m_servidor.Url(QStringLiteral("/rlz")));
    // The document breaks off inside an element. The envelope around it is well formed, so the
    // failure happens when the text of "return" is parsed and not when the answer itself is read.
    m_servidor.Responder(QStringLiteral("/rlz"), QString(), RespostaRLZ(QStringLiteral("<retorno><numero>1")));
    // A try block is used and not EXPECT_THROW because the message is examined too. The call must
    // not return, hence the failure recorded right after it; the message has to name the response
    // log so that a user can find what the provider sent.
    try {
        TnTransmitidorLoteRLZ().Exec(EnvioProvedores(QStringLiteral("<nota/>"), cfg, Pasta()));
        ADD_FAILURE() << "sem exceção";
    } catch (const EnException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Enviar_lote_7_response.xml"))) << e.Message().toStdString();
    }
}

// ==== Aracaju SE v2

namespace {

QString XsdAbrasf202() { return TnValidadorXsd::Esquema(QStringLiteral("nfse/ABRASF/2.02/nfse_v202.xsd")); }

// Written without an XML declaration and without line breaks, because Conteudo is compared with
// this exact text however the server wraps it.
const QString kRespostaAracaju = QStringLiteral(
    "<GerarNfseResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><ListaNfse><CompNfse><Nfse versao=\"2.02\">"
    "<InfNfse Id=\"n1\"><Numero>812</Numero><CodigoVerificacao>AB12</CodigoVerificacao><DataEmissao>2025-03-10T09:30:00"
    "</DataEmissao><DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps><Numero>5</Numero>"
    "<Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps></Rps></InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico>"
    "</InfNfse></Nfse></CompNfse></ListaNfse></GerarNfseResposta>");

// The answer's document in a SOAP 1.2 body: as markup, or with its angle
// brackets escaped and line breaks inside.
TnRespostaTeste RespostaAracaju(const QString& documento, bool escapado)
{
    // With `escapado` the function adds a declaration and line breaks that are not part of
    // `documento`; the reader has to drop them again. Only the angle brackets are escaped here and
    // the quotes stay as they are. The line break goes in before the escaping, while the ListaNfse
    // tag can still be found as markup.
    QString corpo = documento;
    if (escapado) {
        corpo.replace(QStringLiteral("<ListaNfse>"), QStringLiteral("\r\n<ListaNfse>"));
        corpo = QString(QStringLiteral("<?xml version=\"1.0\"?>\r\n") + corpo).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
    }
    return TnRespostaTeste::Texto(QStringLiteral("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                                                 "<GerarNfseResponse xmlns=\"http://nfse.abrasf.org.br\"><outputXML>")
                                  + corpo + QStringLiteral("</outputXML></GerarNfseResponse></soap:Body></soap:Envelope>"));
}

QString CargaAracaju(const QString& envelope)
{
    // Same method as the extraction used for the other provider with an nfseDadosMsg element: skip
    // the 9 characters of the opening mark, end at the last closing mark that is followed by the
    // end tag, and give an empty string if one of them is missing.
    const qsizetype i = envelope.indexOf(QStringLiteral("<![CDATA["));
    const qsizetype f = envelope.lastIndexOf(QStringLiteral("]]></nfseDadosMsg>"));
    return i < 0 || f < i ? QString() : envelope.mid(i + 9, f - i - 9);
}

} // namespace

// One RPS: a GerarNfseEnvio holding exactly its Rps (no lot wrapper), the
// declaration signed into that Rps, valid against ABRASF 2.02; the SOAP 1.2
// envelope with the escaped 2.02 header; the certificate reported.
TEST_F(ProvedoresSoapTeste, AracajuRequisicaoDeUmaRps)
{
    const TCfgNfse cfg = Cfg("1", QStringLiteral("URLEnvio=") + m_servidor.Url(QStringLiteral("/aju")));
    RpsProvedores rps;
    // The item and municipality replace the defaults, since this request is validated against the
    // ABRASF 2.02 schema at the end of the test.
    rps.Linha(5, {{"ServicoItemListaServico", "17.01"}, {"ServicoCodigoMunicipio", 2800308}});
    TnGeradorLoteAracajuSE2 gerador;
    EXPECT_EQ(gerador.PegarQtdeMaximaRps(), 1);
    const QString lote = gerador.Exec(rps.Requisicao(&cfg)).LoteGerado;
    EXPECT_TRUE(lote.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><GerarNfseEnvio "
                                               "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                                               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                               "xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><Rps><InfDeclaracaoPrestacaoServico "
                                               "Id=\"InfRps1\"><Rps>")))
        << lote.left(400).toStdString();
    EXPECT_TRUE(lote.endsWith(QStringLiteral("</InfDeclaracaoPrestacaoServico></Rps></GerarNfseEnvio>"))) << lote.toStdString();
    // Searched as plain text in the whole document, so a wrapper element left over from the usual
    // lot layout would be caught under any parent.
    for (const char* fora : {"LoteRps", "NumeroLote", "QuantidadeRps", "ListaRps", "EnviarLoteRpsEnvio"})
        EXPECT_FALSE(lote.contains(QString::fromLatin1(fora))) << fora;

    m_servidor.Responder(QStringLiteral("/aju"), QStringLiteral("http://nfse.abrasf.org.br/GerarNfse"),
                         RespostaAracaju(kRespostaAracaju, false));
    const TnTransmitidorLoteResponse r =
        TnTransmitidorLoteAracajuSE2().Exec(EnvioProvedores(lote, cfg, Pasta(), CertificadoProvedores()));
    EXPECT_EQ(r.CertificadoUtilizado, CertificadoProvedores());
    // The answer already brings the NFS-e, so there is no protocol to query later.
    EXPECT_EQ(r.Protocolo, QString());
    const TnRequisicaoTeste pedido = m_servidor.Ultima();
    EXPECT_EQ(pedido.SoapAction, QStringLiteral("http://nfse.abrasf.org.br/GerarNfse"));
    // SOAP 1.2 announces its content as application/soap+xml, whereas SOAP 1.1 uses text/xml. The
    // start is compared because parameters such as the charset may follow.
    EXPECT_TRUE(pedido.ContentType().startsWith("application/soap+xml")) << pedido.ContentType().toStdString();
    const QString envelope = pedido.Texto();
    EXPECT_TRUE(envelope.startsWith(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:nfse=\"http://nfse.abrasf.org.br\"><soap:Body><nfse:GerarNfseRequest><nfseCabecMsg>&lt;?xml version=\"1.0\" "
        "encoding=\"UTF-8\"?&gt;&lt;cabecalho xmlns=\"http://www.abrasf.org.br/nfse.xsd\" versao=\"2.02\"&gt;&lt;versaoDados&gt;"
        "2.02&lt;/versaoDados&gt;&lt;/cabecalho&gt;</nfseCabecMsg><nfseDadosMsg><![CDATA[<?xml version=\"1.0\" "
        "encoding=\"UTF-8\"?><GerarNfseEnvio ")))
        << envelope.left(600).toStdString();
    EXPECT_TRUE(envelope.endsWith(QStringLiteral("]]></nfseDadosMsg></nfse:GerarNfseRequest></soap:Body></soap:Envelope>")));
    const QString assinado = CargaAracaju(envelope);
    EXPECT_EQ(ContarAssinaturasXml(assinado), 1);
    EXPECT_TRUE(VerificarAssinaturaXml(assinado, AcProvedores(), 0).Valida);
    TnXMLDocument d;
    d.LoadFromXML(assinado);
    // The structure is checked on the signed text taken from the envelope: one Rps under the root,
    // and in it the declaration followed by its signature. The schema check below works on this
    // same text, so it covers the signature's position as well.
    const QList<TnXmlNode> filhos = d.DocumentElement().ChildNodes();
    ASSERT_EQ(filhos.size(), 1);
    EXPECT_EQ(filhos[0].LocalName(), QStringLiteral("Rps"));
    const QList<TnXmlNode> doRps = filhos[0].ChildNodes();
    ASSERT_EQ(doRps.size(), 2);
    EXPECT_EQ(doRps[0].LocalName(), QStringLiteral("InfDeclaracaoPrestacaoServico"));
    EXPECT_EQ(doRps[1].LocalName(), QStringLiteral("Signature"));
    EXPECT_EQ(TnValidadorXsd::Validar(assinado, XsdAbrasf202()), QStringList());
}

// Two RPS in one lot: both in one GerarNfseEnvio, only the first declaration
// signed.
TEST_F(ProvedoresSoapTeste, AracajuDuasRpsSoPrimeiraAssinada)
{
    const TCfgNfse cfg = Cfg("1", QStringLiteral("URLEnvio=") + m_servidor.Url(QStringLiteral("/aju")));
    // The generator is called directly with two rows, although it declares a maximum of one. The
    // test fixes what happens then, both while generating and while signing.
    RpsProvedores rps;
    rps.Linha(5);
    rps.Linha(6);
    const QString lote = TnGeradorLoteAracajuSE2().Exec(rps.Requisicao(&cfg)).LoteGerado;
    m_servidor.Responder(QStringLiteral("/aju"), QString(), RespostaAracaju(kRespostaAracaju, false));
    TnTransmitidorLoteAracajuSE2().Exec(EnvioProvedores(lote, cfg, Pasta(), CertificadoProvedores()));
    const QString assinado = CargaAracaju(m_servidor.Ultima().Texto());
    TnXMLDocument d;
    d.LoadFromXML(assinado);
    const QList<TnXmlNode> filhos = d.DocumentElement().ChildNodes();
    ASSERT_EQ(filhos.size(), 2);
    EXPECT_EQ(filhos[0].ChildNodes(1).LocalName(), QStringLiteral("Signature"));
    // The second Rps keeps its declaration as its single child. Together with the count of one
    // below, this shows that it went out without a signature of its own.
    EXPECT_EQ(filhos[1].ChildCount(), 1);
    EXPECT_EQ(ContarAssinaturasXml(assinado), 1);
    EXPECT_TRUE(VerificarAssinaturaXml(assinado, AcProvedores(), 0).Valida);
}

// The answer escaped or as markup reads the same: Conteudo holds only
// GerarNfseResposta without line breaks; the NFS-e with the series of its
// RPS; a refusal gives its messages and no NFS-e.
TEST_F(ProvedoresSoapTeste, AracajuRespostaEscapadaOuNao)
{
    const TCfgNfse cfg = Cfg("1", QStringLiteral("URLEnvio=") + m_servidor.Url(QStringLiteral("/aju")));
    const QString recusa = QStringLiteral("<GerarNfseResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><ListaMensagemRetorno>"
                                          "<MensagemRetorno><Codigo>E160</Codigo><Mensagem>Alíquota inválida</Mensagem>"
                                          "</MensagemRetorno></ListaMensagemRetorno></GerarNfseResposta>");
    // The issued answer is given in both forms and the refusal in the escaped one. `documento` is
    // also what Conteudo is expected to be, so the form in which it travelled must leave no trace.
    const struct {
        QString documento;
        bool escapado;
        QStringList erros;
        int nfse;
    } casos[] = {{kRespostaAracaju, false, {}, 1},
                 {kRespostaAracaju, true, {}, 1},
                 {recusa, true, {QStringLiteral("E160 - Alíquota inválida")}, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escapado);
        m_servidor.Responder(QStringLiteral("/aju"), QString(), RespostaAracaju(c.documento, c.escapado));
        // A minimal request: the transmitter needs a declaration with an identifier to sign, and
        // the answers do not depend on its content.
        const TnTransmitidorLoteResponse r = TnTransmitidorLoteAracajuSE2().Exec(EnvioProvedores(
            QStringLiteral("<GerarNfseEnvio><Rps><InfDeclaracaoPrestacaoServico Id=\"r\"/></Rps></GerarNfseEnvio>"), cfg, Pasta(),
            CertificadoProvedores()));
        EXPECT_EQ(r.Conteudo, c.documento);
        EXPECT_EQ(r.Erros, c.erros);
        // The size is asserted before the first element is read. For the refusal the expected size
        // is 0 and the block below is skipped.
        ASSERT_EQ(r.NfseGeradas.size(), c.nfse);
        if (c.nfse) {
            EXPECT_EQ(r.NfseGeradas[0].NfseNumero, QStringLiteral("812"));
            EXPECT_EQ(r.NfseGeradas[0].NumeroNS, 5);
            EXPECT_EQ(r.NfseGeradas[0].SerieNS, QStringLiteral("A"));
            EXPECT_EQ(r.NfseGeradas[0].CodigoVerif, QStringLiteral("AB12"));
        }
    }
}

// The answer escaped whole, quotes and ampersands too (as the provider
// sends it when the NFS-e was issued): read as the document it carries.
TEST_F(ProvedoresSoapTeste, AracajuRespostaEscapadaComAspasEEComercial)
{
    const TCfgNfse cfg = Cfg("1", QStringLiteral("URLEnvio=") + m_servidor.Url(QStringLiteral("/aju")));
    // The message carries an escaped ampersand and escaped angle brackets of its own. Escaped
    // again for transport they have two levels, and removing too many levels would turn the word
    // into an element.
    const QString recusa = QStringLiteral("<GerarNfseResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><ListaMensagemRetorno>"
                                          "<MensagemRetorno><Codigo>E160</Codigo><Mensagem>Alíquota &amp; base &lt;inválidas&gt;</Mensagem>"
                                          "</MensagemRetorno></ListaMensagemRetorno></GerarNfseResposta>");
    const struct {
        QString documento;
        QStringList erros;
        int nfse;
    } casos[] = {{kRespostaAracaju, {}, 1}, {recusa, {QStringLiteral("E160 - Alíquota & base <inválidas>")}, 0}};
    for (const auto& c : casos) {
        // Written by hand as the provider escapes: & < > and the quotes.
        QString escapado = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n") + c.documento;
        // The ampersand has to be replaced first. In another order the ampersands of the new
        // "&lt;" would be escaped as well, giving "&amp;lt;" for a plain bracket. As written, the
        // message's own "&amp;" becomes "&amp;amp;" and a bracket of the markup becomes "&lt;".
        escapado.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"))
            .replace(u'"', QStringLiteral("&quot;"));
        m_servidor.Responder(QStringLiteral("/aju"), QString(),
                             TnRespostaTeste::Texto(QStringLiteral("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
                                                                   "<soap:Body><GerarNfseResponse xmlns=\"http://nfse.abrasf.org.br\">"
                                                                   "<outputXML>")
                                                    + escapado + QStringLiteral("</outputXML></GerarNfseResponse></soap:Body></soap:Envelope>")));
        const TnTransmitidorLoteResponse r = TnTransmitidorLoteAracajuSE2().Exec(EnvioProvedores(
            QStringLiteral("<GerarNfseEnvio><Rps><InfDeclaracaoPrestacaoServico Id=\"r\"/></Rps></GerarNfseEnvio>"), cfg, Pasta(),
            CertificadoProvedores()));
        // Exactly one level was removed: Conteudo equals the document with its "&amp;" still in
        // place. The error line below is the parsed value, in which the ampersand and the brackets
        // are ordinary characters.
        EXPECT_EQ(r.Conteudo, c.documento);
        EXPECT_EQ(r.Erros, c.erros);
        ASSERT_EQ(r.NfseGeradas.size(), c.nfse);
        if (c.nfse) {
            EXPECT_EQ(r.NfseGeradas[0].NfseNumero, QStringLiteral("812"));
            EXPECT_EQ(r.NfseGeradas[0].NumeroNS, 5);
            EXPECT_EQ(r.NfseGeradas[0].CodigoVerif, QStringLiteral("AB12"));
        }
    }
}

// ==== SimplISS v2

namespace {

// The provider's own schema. The lot as sent does not go through it directly: the sending test
// validates a copy with another root and one element less.
QString XsdSimplISS203() { return TnValidadorXsd::Esquema(QStringLiteral("nfse/SimplISS/2.03/nfse.xsd")); }

// The sending address (a setting) pointed at `url` while it lives.
struct UrlEnvioSimplISSTeste {
    // QSettings outlives the object, so the destructor takes the key out again and the next test
    // finds no address. The key is removed and not restored to an earlier value. Give the object a
    // name: an unnamed temporary would be destroyed at the end of its statement and the address
    // would be gone before the sending.
    explicit UrlEnvioSimplISSTeste(const QString& url) { QSettings().setValue(QStringLiteral("nfse/servicos/SimplISSv2/urlEnvio"), url); }
    ~UrlEnvioSimplISSTeste() { QSettings().remove(QStringLiteral("nfse/servicos/SimplISSv2/urlEnvio")); }
};

// The lot of RPS 5 as the layout gives it with every optional source empty.
const QString kLoteSimplISS = QStringLiteral(
    "<sis:GerarNfseEnvio><nfse:Rps><nfse:InfDeclaracaoPrestacaoServico Id=\"InfRps1\"><nfse:Rps Id=\"Rps1\">"
    "<nfse:IdentificacaoRps><nfse:Numero>5</nfse:Numero><nfse:Serie>A</nfse:Serie><nfse:Tipo>1</nfse:Tipo></nfse:IdentificacaoRps>"
    "<nfse:DataEmissao>2025-03-05</nfse:DataEmissao><nfse:Status>1</nfse:Status></nfse:Rps>"
    "<nfse:Competencia>2025-03-05</nfse:Competencia><nfse:Servico><nfse:Valores><nfse:ValorServicos>1500.00</nfse:ValorServicos>"
    "<nfse:ValorDeducoes>0.00</nfse:ValorDeducoes><nfse:ValorPis>0.00</nfse:ValorPis><nfse:ValorCofins>0.00</nfse:ValorCofins>"
    "<nfse:ValorInss>0.00</nfse:ValorInss><nfse:ValorIr>0.00</nfse:ValorIr><nfse:ValorCsll>0.00</nfse:ValorCsll>"
    "<nfse:OutrasRetencoes>0.00</nfse:OutrasRetencoes><nfse:ValTotTributos>0.00</nfse:ValTotTributos>"
    "<nfse:ValorIss>0.00</nfse:ValorIss><nfse:Aliquota>2.50</nfse:Aliquota>"
    "<nfse:DescontoIncondicionado>0.00</nfse:DescontoIncondicionado><nfse:DescontoCondicionado>0.00</nfse:DescontoCondicionado>"
    "</nfse:Valores><nfse:IssRetido>2</nfse:IssRetido><nfse:ItemListaServico>14.01</nfse:ItemListaServico>"
    "<nfse:CodigoCnae/><nfse:CodigoTributacaoMunicipio>0</nfse:CodigoTributacaoMunicipio>"
    "<nfse:Discriminacao>Honorários</nfse:Discriminacao><nfse:CodigoMunicipio>4209102</nfse:CodigoMunicipio>"
    "<nfse:CodigoPais>1058</nfse:CodigoPais><nfse:ExigibilidadeISS>1</nfse:ExigibilidadeISS>"
    "<nfse:MunicipioIncidencia>4209102</nfse:MunicipioIncidencia><nfse:NumeroProcesso>0</nfse:NumeroProcesso></nfse:Servico>"
    "<nfse:Prestador><nfse:CpfCnpj><nfse:Cnpj>11222333000181</nfse:Cnpj></nfse:CpfCnpj>"
    "<nfse:InscricaoMunicipal>12345</nfse:InscricaoMunicipal></nfse:Prestador><nfse:Tomador><nfse:IdentificacaoTomador>"
    "<nfse:CpfCnpj><nfse:Cnpj>11444777000161</nfse:Cnpj></nfse:CpfCnpj><nfse:InscricaoMunicipal/></nfse:IdentificacaoTomador>"
    "<nfse:RazaoSocial>Cliente Doze Ltda</nfse:RazaoSocial><nfse:Endereco><nfse:Endereco/><nfse:Numero/><nfse:Complemento/>"
    "<nfse:Bairro/><nfse:CodigoMunicipio/><nfse:Uf/><nfse:CodigoPais/><nfse:Cep/></nfse:Endereco><nfse:Contato>"
    "<nfse:Telefone>000000000</nfse:Telefone><nfse:Email/></nfse:Contato></nfse:Tomador><nfse:OrgaoGerador>"
    "<nfse:CodigoMunicipio>4209102</nfse:CodigoMunicipio><nfse:UF/></nfse:OrgaoGerador>"
    "<nfse:RegimeEspecialTributacao>0</nfse:RegimeEspecialTributacao><nfse:OptanteSimplesNacional>1</nfse:OptanteSimplesNacional>"
    "<nfse:IncentivoFiscal>2</nfse:IncentivoFiscal></nfse:InfDeclaracaoPrestacaoServico></nfse:Rps></sis:GerarNfseEnvio>");

TnRespostaTeste CorpoSimplISSTeste(const QString& corpo) { return TnRespostaTeste::Texto(Envelope11Provedores(corpo)); }

TnRespostaTeste RespostaSimplISS(const QString& resultado)
{
    // The result is placed as markup inside the response element, without escaping, so the reader
    // can compare Conteudo with the text of that element.
    return TnRespostaTeste::Texto(Envelope11Provedores(QStringLiteral("<GerarNfseResponse xmlns=\"http://www.sistema.com.br/Sistema.Ws.Nfse\">")
                                                       + resultado + QStringLiteral("</GerarNfseResponse>")));
}

QString NfseSimplISS(const char* numero)
{
    // `numero` fills the number and, after a C, the verification code: 901 gives C901. There is no
    // issue date and no RPS, which forces the transmitter to take both from elsewhere.
    return QStringLiteral("<CompNfse><Nfse><InfNfse><Numero>%1</Numero><CodigoVerificacao>C%1</CodigoVerificacao></InfNfse></Nfse>"
                          "</CompNfse>")
        .arg(QLatin1String(numero));
}

} // namespace

// The layout's own output for an RPS with empty optional sources: the
// "0" and "000000000" defaults in place, the fixed zero amounts, no
// substituted RPS while its series is empty, no withholding responsible,
// the prefixes with the root "sis".
TEST_F(ProvedoresSoapTeste, SimplISSDocumentoEsperado)
{
    const TCfgNfse cfg = Cfg("1", QString());
    RpsProvedores rps;
    // The columns are chosen to be ignored. A substituted RPS is announced with number and type
    // but without series, so no RpsSubstituido may appear. The unconditional discount of 30 must
    // not show either, since the expected text has 0.00 in that place.
    rps.Linha(5, {{"TemRPSSubstituido", true}, {"NumeroRPSSubstituido", "4"}, {"TipoRPSSubstituido", "1"},
                  {"ServicoValorIncondicional", DecRLZ("30")}, {"ServicoIssRetido", false}});
    TnGeradorSimplISSv2 gerador;
    EXPECT_EQ(gerador.PegarQtdeMaximaRps(), 1);
    EXPECT_EQ(gerador.Exec(rps.Requisicao(&cfg)).LoteGerado, kLoteSimplISS);
}

// The conditional parts: withheld ISS with its responsible, the substituted
// RPS once its three values are there, the taker's kind by its type.
TEST_F(ProvedoresSoapTeste, SimplISSPartesCondicionais)
{
    const TCfgNfse cfg = Cfg("1", QString());
    // `trecho` has to occur in the lot and `ausente` must not. The fragments include the
    // neighbouring tags, so they also fix the place of the optional element: the withholding
    // responsible stands between IssRetido and ItemListaServico, and the substituted RPS follows
    // Status. In the third case all three values are there but the flag is false, and the element
    // stays out.
    const struct {
        QVariantMap extra;
        const char* trecho;
        const char* ausente;
    } casos[] = {
        {{{"ServicoIssRetido", true}},
         "<nfse:IssRetido>1</nfse:IssRetido><nfse:ResponsavelRetencao>1</nfse:ResponsavelRetencao><nfse:ItemListaServico>",
         "RpsSubstituido"},
        {{{"TemRPSSubstituido", true}, {"NumeroRPSSubstituido", "4"}, {"SerieRPSSubstituido", "B"}, {"TipoRPSSubstituido", "1"}},
         "<nfse:Status>1</nfse:Status><nfse:RpsSubstituido><nfse:Numero>4</nfse:Numero><nfse:Serie>B</nfse:Serie>"
         "<nfse:Tipo>1</nfse:Tipo></nfse:RpsSubstituido></nfse:Rps>",
         "ResponsavelRetencao"},
        {{{"TemRPSSubstituido", false}, {"NumeroRPSSubstituido", "4"}, {"SerieRPSSubstituido", "B"}, {"TipoRPSSubstituido", "1"},
          {"TomadorInscrFederalTipo", 1}, {"TomadorInscrFederal", "52998224725"}},
         "<nfse:CpfCnpj><nfse:Cpf>52998224725</nfse:Cpf></nfse:CpfCnpj>", "RpsSubstituido"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.trecho);
        RpsProvedores rps;
        rps.Linha(5, c.extra);
        const QString lote = TnGeradorSimplISSv2().Exec(rps.Requisicao(&cfg)).LoteGerado;
        EXPECT_TRUE(lote.contains(QString::fromUtf8(c.trecho))) << lote.toStdString();
        EXPECT_FALSE(lote.contains(QString::fromLatin1(c.ausente)));
    }
}

// Sending: the envelope with its fixed blanks around the lot, the header
// tag as written, the declaration signed into the outer Rps, the action,
// the fixed address, the log of lot 57; one Nfse gives a summary of the
// request's first RPS with Conteudo the service's result; none keeps the
// whole answer; two Nfse both carry the first RPS. A copy without
// OrgaoGerador, from a fully filled RPS, is valid against the provider's
// schema.
TEST_F(ProvedoresSoapTeste, SimplISSEnvio)
{
    const TCfgNfse cfg = Cfg("1", QString());
    // The sending address of this provider comes from an application setting and not from the
    // configuration, which is why `cfg` is empty. The object stays alive for the three sendings of
    // the test.
    UrlEnvioSimplISSTeste url(m_servidor.Url(QStringLiteral("/simpliss")));
    RpsProvedores rps;
    // Fills the optional columns so that the copy validated below has no empty elements where the
    // schema wants a value.
    rps.Linha(5, {{"ServicoCodigoCnae", "6920601"}, {"ServicoCodigoTributacaoMunicipio", "0107"}, {"NumeroProcesso", "77"},
                  {"RegimeEspecialTributacao", "6"}, {"TomadorInscricaoMunicipal", "998"}, {"TomadorEndereco", "Rua Um"},
                  {"TomadorEnderecoNumero", "10"}, {"TomadorEnderecoComplemento", "Sala 2"}, {"TomadorEnderecoBairro", "Centro"},
                  {"TomadorEnderecoCodigoMunicipio", 4209102}, {"TomadorEnderecoUf", "SC"}, {"TomadorEnderecoPais", 1058},
                  {"TomadorEnderecoCep", "88015200"}, {"TomadorContatoTelefone", "4833330000"},
                  {"TomadorEmail", "doze@cliente.com"}, {"ServicoUF", "SC"}});
    const QString lote = TnGeradorSimplISSv2().Exec(rps.Requisicao(&cfg)).LoteGerado;
    const QString resultado = QStringLiteral("<GerarNfseResult><GerarNfseResposta><ListaNfse>") + NfseSimplISS("901")
                              + QStringLiteral("</ListaNfse></GerarNfseResposta></GerarNfseResult>");
    // The three answers are consumed in order by the three sendings with the same request: one
    // NFS-e, a refusal, and two NFS-e without the inner response element.
    m_servidor.Responder(QStringLiteral("/simpliss"), QStringLiteral("http://www.sistema.com.br/Sistema.Ws.Nfse/INfseService/GerarNfse"),
                         {RespostaSimplISS(resultado),
                          RespostaSimplISS(QStringLiteral("<GerarNfseResult><ListaMensagemRetorno><MensagemRetorno><Codigo>L1</Codigo>"
                                                          "<Mensagem>Recusado</Mensagem></MensagemRetorno></ListaMensagemRetorno>"
                                                          "</GerarNfseResult>")),
                          RespostaSimplISS(QStringLiteral("<GerarNfseResult>") + NfseSimplISS("902") + NfseSimplISS("903")
                                           + QStringLiteral("</GerarNfseResult>"))});
    TnTransmitidorLoteRequest req = EnvioProvedores(lote, cfg, Pasta(), CertificadoProvedores());
    req.NumeroLote = 57;
    req.NumeroNsInicial = 5;
    req.Serie = QStringLiteral("A");
    const TnTransmitidorLoteResponse r = TnTransmitidorSimplISSv2().Exec(req);
    // The request brought its own certificate, so none is reported back, although the document was
    // signed with it. A later test shows the other side: the office's certificate, taken when the
    // request has none, is reported.
    EXPECT_EQ(r.CertificadoUtilizado, QString());
    EXPECT_EQ(r.Erros, QStringList());
    ASSERT_EQ(r.NfseGeradas.size(), 1);
    EXPECT_EQ(r.NfseGeradas[0].NfseNumero, QStringLiteral("901"));
    EXPECT_EQ(r.NfseGeradas[0].CodigoVerif, QStringLiteral("C901"));
    EXPECT_EQ(r.NfseGeradas[0].NumeroNS, 5);
    EXPECT_EQ(r.NfseGeradas[0].SerieNS, QStringLiteral("A"));
    EXPECT_EQ(r.NfseGeradas[0].DataEmissao, QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
    // On success Conteudo is the GerarNfseResult element alone, as text. The refusal further down
    // keeps the whole envelope.
    EXPECT_EQ(r.Conteudo, resultado);
    EXPECT_TRUE(QFile::exists(QDir(Pasta()).filePath(QStringLiteral("Enviar_lote_57_response.xml"))));

    // Read before the next Exec, because Ultima() would then return the request of the second
    // sending.
    const QString envelope = m_servidor.Ultima().Texto();
    EXPECT_TRUE(envelope.startsWith(QStringLiteral(
        "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:sis=\"http://www.sistema.com.br/Sistema.Ws.Nfse\" xmlns:nfse=\"http://www.abrasf.org.br/nfse.xsd\" "
        "xmlns:xd=\"http://www.w3.org/2000/09/xmldsig#\"><soapenv:Header/> <soapenv:Body>  <sis:GerarNfse> "
        "<sis:GerarNfseEnvio><nfse:Rps><nfse:InfDeclaracaoPrestacaoServico Id=\"InfRps1\">")))
        << envelope.left(500).toStdString();
    EXPECT_TRUE(envelope.contains(QStringLiteral("</nfse:Rps></sis:GerarNfseEnvio> </sis:GerarNfse>  </soapenv:Body>  "
                                                 "</soapenv:Envelope>")))
        << envelope.right(300).toStdString();
    EXPECT_FALSE(envelope.contains(QStringLiteral("<soapenv:Header />")));
    EXPECT_EQ(ContarAssinaturasXml(envelope), 1);
    // The signature is verified inside the complete envelope and not on an extracted piece: the
    // prefixes used by the signed part are declared on the envelope's root.
    EXPECT_TRUE(VerificarAssinaturaXml(envelope, AcProvedores(), 0).Valida);
    TnXMLDocument d;
    d.LoadFromXML(envelope);
    // There are two elements called Rps, one inside the declaration. The search meets the outer
    // one first, and its two children, declaration and signature, confirm that it is the right
    // one.
    const TnXmlNode externo = TnXmlUtils::SelectNode(d.DocumentElement(), TnXmlUtils::X(QStringLiteral("Rps")));
    ASSERT_FALSE(externo.IsNull());
    ASSERT_EQ(externo.ChildCount(), 2);
    EXPECT_EQ(externo.ChildNodes(1).LocalName(), QStringLiteral("Signature"));
    TnXmlNode orgao = TnXmlUtils::SelectNode(d.DocumentElement(), TnXmlUtils::X(QStringLiteral("OrgaoGerador")));
    ASSERT_FALSE(orgao.IsNull());
    // Removing the node changes the tree that `externo` belongs to, so the XML taken from it
    // afterwards no longer has this element. The order matters: taken earlier, the copy would
    // still hold it. The copy serves the schema check alone; its content no longer matches the
    // digest that was signed.
    orgao.Remove();
    const QString copia = QStringLiteral("<nfse:GerarNfseEnvio xmlns:nfse=\"http://www.abrasf.org.br/nfse.xsd\">") + externo.XML()
                          + QStringLiteral("</nfse:GerarNfseEnvio>");
    EXPECT_EQ(TnValidadorXsd::Validar(copia, XsdSimplISS203()), QStringList()) << copia.toStdString();

    const TnTransmitidorLoteResponse recusa = TnTransmitidorSimplISSv2().Exec(req);
    EXPECT_EQ(recusa.Erros, QStringList{QStringLiteral("L1 - Recusado")});
    EXPECT_TRUE(recusa.NfseGeradas.isEmpty());
    // Without an NFS-e the content is the complete answer, recognisable by its envelope tag, so
    // the refusal can be examined in full.
    EXPECT_TRUE(recusa.Conteudo.contains(QStringLiteral("soap:Envelope")));
    const TnTransmitidorLoteResponse duas = TnTransmitidorSimplISSv2().Exec(req);
    ASSERT_EQ(duas.NfseGeradas.size(), 2);
    EXPECT_EQ(duas.NfseGeradas[1].NfseNumero, QStringLiteral("903"));
    // The answer does not say which RPS an NFS-e belongs to. Both summaries therefore take the
    // number from NumeroNsInicial of the request, and they differ only in what the answer gives.
    EXPECT_EQ(duas.NfseGeradas[0].NumeroNS, 5);
    EXPECT_EQ(duas.NfseGeradas[1].NumeroNS, 5);
}

// Cancellation: the message with its exact blanks and escaped values,
// InfPedidoCancelamento signed into Pedido, the configured address, the
// action and the log "cancelamento"; a confirmation with messages is a
// success that keeps the messages.
TEST_F(ProvedoresSoapTeste, SimplISSCancelamento)
{
    const TCfgNfse cfg = Cfg("1", QStringLiteral("URLCancelamento=") + m_servidor.Url(QStringLiteral("/canc")));
    // The first answer has a confirmation and a message at the same time, the second a message
    // alone. It is the confirmation that decides about success, while the messages are passed on
    // in both cases.
    m_servidor.Responder(QStringLiteral("/canc"), QStringLiteral("http://www.sistema.com.br/Sistema.Ws.Nfse/INfseService/CancelarNfse"),
                         {TnRespostaTeste::Texto(Envelope11Provedores(QStringLiteral("<R><Confirmacao/><MensagemRetorno><Codigo>A1</Codigo><Mensagem>Aviso"
                                                         "</Mensagem></MensagemRetorno></R>"))),
                          TnRespostaTeste::Texto(Envelope11Provedores(QStringLiteral("<R><MensagemRetorno><Codigo>E9</Codigo><Mensagem>Nota inexistente"
                                                         "</Mensagem></MensagemRetorno></R>")))});
    TnCanceladorNfseRequest c = CancelamentoProvedores(QStringLiteral("61"), cfg, Pasta(), CertificadoProvedores());
    // The ampersand shows that values are escaped when they are put into the request text: it is
    // expected as "12&amp;3" below. The municipality is changed too, to show that the invoice's
    // code is the one used.
    c.InscrMunicipalEscrit = QStringLiteral("12&3");
    c.CodigoMunicipioNota = QStringLiteral("2800308");
    const TnCanceladorNfseResponse k = TnCanceladorSimplISSV2().Exec(c);
    EXPECT_TRUE(k.Sucesso);
    EXPECT_EQ(k.DataCancelamento, QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
    EXPECT_EQ(k.Erros, QStringList{QStringLiteral("A1 - Aviso")});
    EXPECT_EQ(k.CertificadoUtilizado, QString());
    EXPECT_TRUE(QFile::exists(QDir(Pasta()).filePath(QStringLiteral("cancelamento_response.xml"))));
    // Not const, because the signature is cut out of this text further down. It is verified on the
    // next line, before the cut.
    QString enviado = m_servidor.Ultima().Texto();
    EXPECT_TRUE(VerificarAssinaturaXml(enviado, AcProvedores(), 0).Valida);
    const qsizetype assinatura = enviado.indexOf(QStringLiteral("<Signature"));
    ASSERT_GT(assinatura, 0);
    EXPECT_TRUE(enviado.mid(assinatura).startsWith(QStringLiteral("<Signature")));
    // The signature comes after the blanks that follow the signed element, not directly after its
    // end tag. Inserting it elsewhere in Pedido would change the text compared below.
    EXPECT_TRUE(enviado.left(assinatura).endsWith(QStringLiteral("</nfse:InfPedidoCancelamento>         ")));
    // The 12 is the length of "</Signature>". With the signature removed, the rest of the message
    // has no variable part left and can be compared character by character.
    enviado.remove(assinatura, enviado.indexOf(QStringLiteral("</Signature>")) + 12 - assinatura);
    // The values are surrounded by blanks, as in " 61 ", and the runs of blanks between tags are
    // fixed as well. Both belong to the message, so reformatting the template in the canceller
    // breaks this comparison.
    EXPECT_EQ(enviado, QStringLiteral(
        "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:sis=\"http://www.sistema.com.br/Sistema.Ws.Nfse\" xmlns:nfse=\"http://www.abrasf.org.br/nfse.xsd\" "
        "xmlns:xd=\"http://www.w3.org/2000/09/xmldsig#\">  <soapenv:Header/>  <soapenv:Body>    <sis:CancelarNfse>       "
        "<sis:CancelarNfseEnvio>          <nfse:Pedido>             "
        "<nfse:InfPedidoCancelamento Id=\"canc1\">                "
        "<nfse:IdentificacaoNfse>                   <nfse:Numero> 61 </nfse:Numero>                   "
        "<nfse:CpfCnpj>                      <nfse:Cnpj> 11222333000181 </nfse:Cnpj>                   "
        "</nfse:CpfCnpj>                   <nfse:InscricaoMunicipal> 12&amp;3 "
        "</nfse:InscricaoMunicipal>                   <nfse:CodigoMunicipio> 2800308 "
        "</nfse:CodigoMunicipio>                </nfse:IdentificacaoNfse>                "
        "<nfse:CodigoCancelamento>1</nfse:CodigoCancelamento>             "
        "</nfse:InfPedidoCancelamento>         </nfse:Pedido>       </sis:CancelarNfseEnvio>    "
        "</sis:CancelarNfse>  </soapenv:Body>  </soapenv:Envelope>"));

    const TnCanceladorNfseResponse falha = TnCanceladorSimplISSV2().Exec(c);
    EXPECT_FALSE(falha.Sucesso);
    EXPECT_FALSE(falha.DataCancelamento.isValid());
    EXPECT_EQ(falha.Erros, QStringList{QStringLiteral("E9 - Nota inexistente")});
}

// ==== Tinus

namespace {

// The office's certificate stored and the office selected while it lives.
struct CertificadoEscritorioTinus {
    // Writes the PKCS#12 into `pasta`, stores it as the certificate of office 1 and selects that
    // office in the connection's selection. Code that finds no certificate in its request can then
    // resolve the office's. The folder must exist, and the object needs a name so that it lasts
    // until the end of the test.
    explicit CertificadoEscritorioTinus(const QString& pasta)
    {
        auto& certs = TnTesteCertificados::Padrao();
        nCertificadoNFSe::GravarCertificadoEscritorio(
            1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("s-tinus"), pasta, QStringLiteral("t.pfx")),
            QStringLiteral("s-tinus"));
        nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 1);
    }
    // The selection and the remembered certificate choices are global, so they are cleared here.
    // Otherwise a later test that expects no certificate would find this one.
    ~CertificadoEscritorioTinus()
    {
        nDMConexao().Selecao().Remover(QStringLiteral("CodigoEscrit"));
        nCertificadoNFSe::EsquecerEscolhas();
    }
};

QString EnvelopeTinus(const QString& corpo)
{
    // Same content as the other envelope helper but under the prefix SOAP-ENV, so the reader of
    // this provider's answers cannot depend on one particular prefix.
    return QStringLiteral("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>") + corpo
           + QStringLiteral("</SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

} // namespace

// Send mode, written by hand from the layout: lower-case "id", no
// namespace, no signature; the rate 5 as "0.0500", 1234.5 as "1234.50", a
// zero base kept, empty complement and e-mail left out.
TEST_F(ProvedoresSoapTeste, TinusLoteParaEnvio)
{
    const TCfgNfse cfg = Cfg("1", QString());
    RpsProvedores rps;
    // The rate is a percentage in the dataset and a fraction in the layout: 5 divided by 100 is
    // written with four decimals as 0.0500. The base is set to zero explicitly and is expected as
    // 0.00, whereas the empty complement and e-mail are expected to leave no element.
    rps.Linha(5, {{"ServicoValorServicos", DecRLZ("1234.5")}, {"ServicoAliquota", DecRLZ("5")}, {"ServicoBaseCalculo", DecRLZ("0")},
                  {"RegimeEspecialTributacao", "1"}, {"TomadorEndereco", "Rua Um"}, {"TomadorEnderecoComplemento", ""},
                  {"TomadorEmail", ""}});
    // SomenteGeracao is left as it is, which is the mode for sending. The same request with that
    // flag set gives a different document, the subject of the next test.
    TnGeradorLoteRequest req = rps.Requisicao(&cfg);
    const TnGeradorLoteResponse r = TnGeradorLoteTinus().Exec(req);
    EXPECT_EQ(r.Avisos, QStringList());
    EXPECT_EQ(r.LoteGerado,
              QStringLiteral(
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsEnvio><LoteRps id=\"lote1\"><NumeroLote>7</NumeroLote>"
                  "<Cnpj>11222333000181</Cnpj><InscricaoMunicipal>12345</InscricaoMunicipal><QuantidadeRps>1</QuantidadeRps>"
                  "<ListaRps><Rps><InfRps id=\"InfRps1\"><IdentificacaoRps><Numero>5</Numero><Serie>A</Serie><Tipo>1</Tipo>"
                  "</IdentificacaoRps><DataEmissao>2025-03-05T10:00:00</DataEmissao><NaturezaOperacao>1</NaturezaOperacao>"
                  "<RegimeEspecialTributacao>1</RegimeEspecialTributacao><OptanteSimplesNacional>1</OptanteSimplesNacional>"
                  "<IncentivadorCultural>2</IncentivadorCultural><Status>1</Status><Servico><Valores>"
                  "<ValorServicos>1234.50</ValorServicos><ValorPis>0.00</ValorPis><ValorCofins>0.00</ValorCofins>"
                  "<ValorInss>0.00</ValorInss><ValorIr>0.00</ValorIr><ValorCsll>0.00</ValorCsll><IssRetido>2</IssRetido>"
                  "<ValorIss>0.00</ValorIss><ValorIssRetido>0.00</ValorIssRetido><BaseCalculo>0.00</BaseCalculo>"
                  "<Aliquota>0.0500</Aliquota><ValorLiquidoNfse>0.00</ValorLiquidoNfse></Valores>"
                  "<ItemListaServico>14.01</ItemListaServico><Discriminacao>Honorários</Discriminacao>"
                  "<CodigoMunicipio>4209102</CodigoMunicipio></Servico><Prestador><Cnpj>11222333000181</Cnpj>"
                  "<InscricaoMunicipal>12345</InscricaoMunicipal></Prestador><Tomador><IdentificacaoTomador><CpfCnpj>"
                  "<Cnpj>11444777000161</Cnpj></CpfCnpj></IdentificacaoTomador><RazaoSocial>Cliente Doze Ltda</RazaoSocial>"
                  "<Endereco><Endereco>Rua Um</Endereco></Endereco></Tomador></InfRps></Rps></ListaRps></LoteRps>"
                  "</EnviarLoteRpsEnvio>"));
    // A second dataset shows the running identifiers InfRps1 and InfRps2 and a taker with a CPF.
    // Generating for sending adds no signature; the transmitter does that later.
    RpsProvedores duas;
    duas.Linha(5);
    duas.Linha(6, {{"TomadorInscrFederalTipo", 1}, {"TomadorInscrFederal", "52998224725"}});
    const QString lote = TnGeradorLoteTinus().Exec(duas.Requisicao(&cfg)).LoteGerado;
    EXPECT_TRUE(lote.contains(QStringLiteral("<InfRps id=\"InfRps1\">")));
    EXPECT_TRUE(lote.contains(QStringLiteral("<InfRps id=\"InfRps2\">")));
    EXPECT_TRUE(lote.contains(QStringLiteral("<CpfCnpj><Cpf>52998224725</Cpf></CpfCnpj>")));
    EXPECT_FALSE(lote.contains(QStringLiteral("Signature")));
}

// File mode: the production namespace and "Id", each RPS and the lot signed
// with the office's certificate, also in homologation; without any
// certificate, the warning and the lot unsigned.
TEST_F(ProvedoresSoapTeste, TinusLoteEmArquivo)
{
    // Environment 2 is chosen on purpose: the file has to carry the production namespace all the
    // same, unlike the sending, which switches it.
    const TCfgNfse cfg = Cfg("2", QString());
    RpsProvedores rps;
    rps.Linha(5);
    rps.Linha(6);
    TnGeradorLoteRequest req = rps.Requisicao(&cfg);
    // This flag turns the generator to file mode. The document then leaves the application without
    // passing through the transmitter, so the generator has to sign it itself.
    req.SomenteGeracao = true;
    // Runs before the office's certificate exists. Moving it below the declaration of
    // `certificado` would take away the case without a certificate.
    const TnGeradorLoteResponse semCertificado = TnGeradorLoteTinus().Exec(req);
    EXPECT_EQ(semCertificado.Avisos,
              QStringList{QStringLiteral("Para gerar a assinatura do lote RPS, é necessário escolher um certificado digital")});
    EXPECT_EQ(ContarAssinaturasXml(semCertificado.LoteGerado), 0);
    EXPECT_TRUE(semCertificado.LoteGerado.contains(QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"urn:tinus:nfse\"><LoteRps Id=\"lote1\">")))
        << semCertificado.LoteGerado.left(200).toStdString();

    // From here to the end of the test the office has a certificate, and the same request is
    // generated again. The warning disappears and the two RPS and the lot are signed, three
    // signatures in all.
    const CertificadoEscritorioTinus certificado(Pasta());
    const TnGeradorLoteResponse assinado = TnGeradorLoteTinus().Exec(req);
    EXPECT_EQ(assinado.Avisos, QStringList());
    EXPECT_TRUE(assinado.LoteGerado.contains(QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"urn:tinus:nfse\">")));
    EXPECT_TRUE(assinado.LoteGerado.contains(QStringLiteral("<InfRps Id=\"InfRps2\">")));
    EXPECT_EQ(ContarAssinaturasXml(assinado.LoteGerado), 3);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(VerificarAssinaturaXml(assinado.LoteGerado, AcProvedores(), k).Valida) << k;
}

// Sending: the body inside Arg, one signature per RPS counted by the
// request plus the lot's (only the lot's with none); the environment
// switches namespace and action; the answer unwrapped, its protocol and
// messages.
TEST_F(ProvedoresSoapTeste, TinusEnvio)
{
    // `qtde` is the count given in the request and `assinaturas` the number expected. The lot has
    // two RPS in both cases: with 2 there are two RPS signatures and the lot's, with 0 just the
    // lot's. The number therefore follows the request and not the document.
    const struct {
        const char* ambiente;
        int qtde;
        int assinaturas;
        const char* ns;
    } casos[] = {{"1", 2, 3, "urn:tinus:nfse"}, {"2", 0, 1, "urn:tinus:nfse:homologacao"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ambiente);
        TnServidorTesteSoap servidor;
        const TCfgNfse cfg = Cfg(c.ambiente, QStringLiteral("UrlEnvio=") + servidor.Url(QStringLiteral("/tinus")));
        RpsProvedores rps;
        rps.Linha(5);
        rps.Linha(6);
        const QString lote = TnGeradorLoteTinus().Exec(rps.Requisicao(&cfg)).LoteGerado;
        const QString ns = QString::fromLatin1(c.ns);
        // The action is made from the namespace of the environment. A transmitter that switched
        // only one of the two would not get this answer.
        servidor.Responder(QStringLiteral("/tinus"), ns + QStringLiteral("/WSNFSE.RecepcionarLoteRps.RecepcionarLoteRps"),
                           TnRespostaTeste::Texto(EnvelopeTinus(
                               QStringLiteral("<RecepcionarLoteRpsResponse><EnviarLoteRpsResposta><Protocolo>T-1</Protocolo>"
                                              "<ListaMensagemRetorno><MensagemRetorno><Codigo>A1</Codigo><Mensagem>Aviso</Mensagem>"
                                              "</MensagemRetorno></ListaMensagemRetorno></EnviarLoteRpsResposta>"
                                              "</RecepcionarLoteRpsResponse>"))));
        TnTransmitidorLoteRequest req = EnvioProvedores(lote, cfg, Pasta(), CertificadoProvedores());
        req.QtdeRPSGerados = c.qtde;
        const TnTransmitidorLoteResponse r = TnTransmitidorLoteTinus().Exec(req);
        EXPECT_EQ(r.Protocolo, QStringLiteral("T-1"));
        // The protocol and the message come from the same answer and both are kept; a message does
        // not cancel the protocol.
        EXPECT_EQ(r.Erros, QStringList{QStringLiteral("A1 - Aviso")});
        // The content begins at the response element, so the SOAP envelope and body have been
        // taken off.
        EXPECT_TRUE(r.Conteudo.startsWith(QStringLiteral("<RecepcionarLoteRpsResponse>"))) << r.Conteudo.toStdString();
        const QString envelope = servidor.Ultima().Texto();
        // Arg opens directly with LoteRps: the root EnviarLoteRpsEnvio of the generated lot is not
        // sent, and RecepcionarLoteRps takes its place. The signatures are verified on the whole
        // envelope below, so they have to hold with the namespace the lot inherits there.
        EXPECT_TRUE(envelope.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
                                                       "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:www2=\"")
                                        + ns
                                        + QStringLiteral("\" xmlns:xd=\"http://www.w3.org/2000/09/xmldsig#\">   <soapenv:Header/>"
                                                         "   <soapenv:Body>      <RecepcionarLoteRps xmlns=\"")
                                        + ns + QStringLiteral("\">         <Arg><LoteRps id=\"lote1\">")))
            << envelope.left(500).toStdString();
        EXPECT_TRUE(envelope.endsWith(QStringLiteral("</Arg>      </RecepcionarLoteRps>   </soapenv:Body></soapenv:Envelope>")));
        EXPECT_EQ(ContarAssinaturasXml(envelope), c.assinaturas);
        for (int k = 0; k < c.assinaturas; ++k) EXPECT_TRUE(VerificarAssinaturaXml(envelope, AcProvedores(), k).Valida) << k;
    }
}

// The query: two NFS-e in document order with the request's series,
// "Covertido" read as "Convertido"; the cancellation with code 0 signed into
// its Pedido, a confirmation a success; homologation's namespace and actions.
TEST_F(ProvedoresSoapTeste, TinusConsultaECancelamento)
{
    const TCfgNfse cfg = Cfg("2", QStringLiteral("UrlConsultaLote=%1\r\nUrlCancelarNfse=%2")
                                      .arg(m_servidor.Url(QStringLiteral("/lote")), m_servidor.Url(QStringLiteral("/canc"))));
    // The NFS-e are listed as 31 for RPS 6 and then 30 for RPS 5, neither in order of number nor
    // of RPS, so the result shows whether the answer's order is kept. Neither has a series, which
    // is why both take B from the request. The second also lacks a code and a date and is still
    // read.
    m_servidor.Responder(
        QStringLiteral("/lote"), QStringLiteral("urn:tinus:nfse:homologacao/WSNFSE.ConsultarLoteRps.ConsultarLoteRps"),
        TnRespostaTeste::Texto(EnvelopeTinus(
            QStringLiteral("<R><Situacao>Covertido</Situacao><ListaNfse><CompNfse><Nfse><InfNfse><Numero>31</Numero>"
                           "<CodigoVerificacao>K31</CodigoVerificacao><DataEmissao>2025-03-06T08:00:00</DataEmissao>"
                           "<IdentificacaoRps><Numero>6</Numero></IdentificacaoRps></InfNfse></Nfse></CompNfse><CompNfse><Nfse>"
                           "<InfNfse><Numero>30</Numero><IdentificacaoRps><Numero>5</Numero></IdentificacaoRps></InfNfse></Nfse>"
                           "</CompNfse></ListaNfse></R>"))));
    TnConsultadorNfseRequest q;
    q.CfgNfse = &cfg;
    q.CnpjEscrit = QStringLiteral("11222333000181");
    q.InscrMunicEscrit = QStringLiteral("12345");
    q.Protocolo = QStringLiteral("T-1");
    q.SerieRPSOriginal = QStringLiteral("B");
    q.NumeroLoteRPS = 7;
    q.PastaLogs = Pasta();
    const TnConsultadorNfseResponse r = TnConsultadorNfseTinus().Exec(q);
    // The correction is applied to the text returned in XML, and the misspelt form must not remain
    // anywhere in it.
    EXPECT_TRUE(r.XML.contains(QStringLiteral("<Situacao>Convertido</Situacao>")));
    EXPECT_FALSE(r.XML.contains(QStringLiteral("Covertido")));
    ASSERT_EQ(r.NfseGeradas.size(), 2);
    EXPECT_EQ(r.NfseGeradas[0].NfseNumero, QStringLiteral("31"));
    EXPECT_EQ(r.NfseGeradas[0].NumeroNS, 6);
    EXPECT_EQ(r.NfseGeradas[0].CodigoVerif, QStringLiteral("K31"));
    EXPECT_EQ(r.NfseGeradas[0].DataEmissao.date(), QDate(2025, 3, 6));
    EXPECT_EQ(r.NfseGeradas[1].NumeroNS, 5);
    EXPECT_EQ(r.NfseGeradas[0].SerieNS, QStringLiteral("B"));
    EXPECT_EQ(r.NfseGeradas[1].SerieNS, QStringLiteral("B"));
    // The query is compared whole. Its elements carry the prefix www2, whereas the sending and the
    // cancellation put the namespace on the operation element as the default one.
    EXPECT_EQ(m_servidor.Ultima().Texto(),
              QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                             "xmlns:www2=\"urn:tinus:nfse:homologacao\">   <soapenv:Header/>   <soapenv:Body>      "
                             "<www2:ConsultarLoteRps>         <www2:Arg>            <www2:Prestador>               "
                             "<www2:Cnpj>11222333000181</www2:Cnpj>               <www2:InscricaoMunicipal>12345"
                             "</www2:InscricaoMunicipal>            </www2:Prestador>            <www2:Protocolo>T-1"
                             "</www2:Protocolo>         </www2:Arg>      </www2:ConsultarLoteRps>   </soapenv:Body>"
                             "</soapenv:Envelope>"));
    EXPECT_TRUE(QFile::exists(QDir(Pasta()).filePath(QStringLiteral("Consultar_lote_7_response.xml"))));

    m_servidor.Responder(QStringLiteral("/canc"), QStringLiteral("urn:tinus:nfse:homologacao/WSNFSE.CancelarNfse.CancelarNfse"),
                         TnRespostaTeste::Texto(EnvelopeTinus(QStringLiteral("<R><Confirmacao>ok</Confirmacao></R>"))));
    const TnCanceladorNfseResponse k =
        TnCanceladorNfseTinus().Exec(CancelamentoProvedores(QStringLiteral("31"), cfg, Pasta(), CertificadoProvedores()));
    EXPECT_TRUE(k.Sucesso);
    EXPECT_EQ(k.DataCancelamento, QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
    const QString pedido = m_servidor.Ultima().Texto();
    // The municipality is 4209102, the invoice's, and not the office's from the same request. The
    // identifier is written in lower case, and the signature has to refer to it, which is verified
    // below.
    EXPECT_TRUE(pedido.contains(QStringLiteral(
        "<soapenv:Body>      <CancelarNfse xmlns=\"urn:tinus:nfse:homologacao\">         <Arg>            <Pedido>"
        "               <InfPedidoCancelamento id=\"canc1\">                  <IdentificacaoNfse>                     "
        "<Numero>31</Numero>                     <Cnpj>11222333000181</Cnpj>                     <InscricaoMunicipal>12345"
        "</InscricaoMunicipal>                     <CodigoMunicipio>4209102</CodigoMunicipio>                  "
        "</IdentificacaoNfse>                  <CodigoCancelamento>0</CodigoCancelamento>               "
        "</InfPedidoCancelamento>")))
        << pedido.toStdString();
    EXPECT_EQ(ContarAssinaturasXml(pedido), 1);
    EXPECT_TRUE(VerificarAssinaturaXml(pedido, AcProvedores(), 0).Valida);
    EXPECT_TRUE(QFile::exists(QDir(Pasta()).filePath(QStringLiteral("Cancelar_nfse_31_response.xml"))));
}

// SimplISS without a certificate in the request takes the office's for the
// sending and the cancellation and reports it.
TEST_F(ProvedoresSoapTeste, SimplISSCertificadoDoEscritorio)
{
    const TCfgNfse cfg = Cfg("1", QStringLiteral("URLCancelamento=") + m_servidor.Url(QStringLiteral("/canc")));
    const UrlEnvioSimplISSTeste url(m_servidor.Url(QStringLiteral("/simpliss")));
    const CertificadoEscritorioTinus certificado(Pasta());
    // Read through the same function that the application uses and asserted not to be empty.
    // Without that, the comparisons below could succeed with two empty strings.
    const QString doEscritorio = nCertificadoNFSe::CertificadoDoEscritorio(1);
    ASSERT_FALSE(doEscritorio.isEmpty());
    m_servidor.Responder(QStringLiteral("/simpliss"), QString(), RespostaSimplISS(QStringLiteral("<GerarNfseResult/>")));
    m_servidor.Responder(QStringLiteral("/canc"), QString(), CorpoSimplISSTeste(QStringLiteral("<R><Confirmacao/></R>")));
    RpsProvedores rps;
    rps.Linha(5);
    const QString lote = TnGeradorSimplISSv2().Exec(rps.Requisicao(&cfg)).LoteGerado;
    // No certificate is passed to EnvioProvedores, so its default, an empty string, goes into the
    // request. The transmitter then takes the certificate of the selected office and reports it,
    // and the signature below proves that it was really used.
    EXPECT_EQ(TnTransmitidorSimplISSv2().Exec(EnvioProvedores(lote, cfg, Pasta())).CertificadoUtilizado, doEscritorio);
    EXPECT_TRUE(VerificarAssinaturaXml(m_servidor.Ultima().Texto(), AcProvedores(), 0).Valida);
    EXPECT_EQ(TnCanceladorSimplISSV2().Exec(CancelamentoProvedores(QStringLiteral("61"), cfg, Pasta())).CertificadoUtilizado,
              doEscritorio);
}

// ==== PublicSoft

namespace {

QString XsdAbrasf201() { return TnValidadorXsd::Esquema(QStringLiteral("nfse/ABRASF/2.01/nfse_v201.xsd")); }

// The progress shown and whether it was closed.
class ProgressoPublicSoftTeste : public InProgresso {
public:
    // Keeps the texts in the order shown, so the test can compare the complete sequence. The
    // numeric argument and Passo play no part in it.
    void Mostrar(const QString& texto, int) override { Textos << texto; }
    void Passo() override {}
    // Counts the calls and does not just set a flag, so that closing twice is noticed as well as
    // not closing at all.
    void Fechar() override { ++Fechado; }
    QStringList Textos;
    int Fechado = 0;
};

// The answer's "return" holding the result document as text.
TnRespostaTeste RetornoPublicSoft(const QString& documento)
{
    // The answer's document is escaped into a typed "return" element. The xsi prefix is declared
    // on the element itself, since the outer envelope does not bring it.
    return TnRespostaTeste::Texto(Envelope11Provedores(QStringLiteral("<ns1:R xmlns:ns1=\"urn:index\"><return xsi:type=\"xsd:string\" "
                                                                      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">")
                                                       + documento.toHtmlEscaped() + QStringLiteral("</return></ns1:R>")));
}

// Extracts the document from the CDATA section of the "xml" parameter, skipping the 9 characters
// of the opening mark. An envelope without that section gives an empty string.
QString CdataPublicSoft(const QString& envelope)
{
    const qsizetype i = envelope.indexOf(QStringLiteral("<![CDATA["));
    const qsizetype f = envelope.indexOf(QStringLiteral("]]></xml>"));
    return i < 0 || f < i ? QString() : envelope.mid(i + 9, f - i - 9);
}

// The closing sentence shared by the generator's errors and by the CNAE advice, kept in one place
// because the expected messages are compared in full.
const QString kMenuPublicSoftTeste = QStringLiteral("Por favor acesse o menu Movimentos \\ Faturamento \\ Complemento Nota Fiscal - RPS");

} // namespace

// RPS 1234 of 2023 numbered "202300000001234" in the ABRASF namespace; an
// RPS without nature and regime gives both errors with its prefix; with
// both there are none.
TEST_F(ProvedoresSoapTeste, PublicSoftDocumentoEChecagens)
{
    const TCfgNfse cfg = Cfg("1", QString());
    // The first case has valid values, the second has both columns empty, and the third has nature
    // 0 with an accepted regime. The last one shows that the two checks are independent: it gives
    // the first error alone.
    const struct {
        QVariantMap extra;
        QStringList erros;
    } casos[] = {
        {{{"NaturezaOperacao", "1"}, {"RegimeEspecialTributacao", "6"}}, {}},
        {{{"NaturezaOperacao", QVariant()}, {"RegimeEspecialTributacao", QVariant()}},
         {QStringLiteral("RPS nº 1234, Série A: Exigibilidade ISS inválida ou não informado. ") + kMenuPublicSoftTeste,
          QStringLiteral("RPS nº 1234, Série A: Regime Especial Tributação inválido ou não informado. ") + kMenuPublicSoftTeste}},
        {{{"NaturezaOperacao", "0"}, {"RegimeEspecialTributacao", "3"}},
         {QStringLiteral("RPS nº 1234, Série A: Exigibilidade ISS inválida ou não informado. ") + kMenuPublicSoftTeste}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.erros.size());
        RpsProvedores rps;
        // The case is copied before the issue date is added, since the cases are const. The year
        // of that date matters: it becomes part of the RPS number.
        QVariantMap v = c.extra;
        v.insert(QStringLiteral("DataEmissao"), QDateTime(QDate(2023, 11, 30), QTime(15, 0)));
        rps.Linha(1234, v);
        TnGeradorLotePublicSoft gerador;
        EXPECT_EQ(gerador.PegarQtdeMaximaRps(), 1);
        const TnGeradorLoteResponse r = gerador.Exec(rps.Requisicao(&cfg));
        EXPECT_EQ(r.Erros, c.erros);
        // The number is the four digits of the year followed by the invoice number filled to
        // eleven digits: 2023 and 00000001234. The document is expected in this form also for the
        // cases with errors, so the generator reports them without stopping.
        EXPECT_TRUE(r.LoteGerado.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><GerarNfseEnvio "
                                                           "xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><Rps>"
                                                           "<InfDeclaracaoPrestacaoServico Id=\"rps1\"><Rps><IdentificacaoRps>"
                                                           "<Numero>202300000001234</Numero><Serie>A</Serie>")))
            << r.LoteGerado.left(300).toStdString();
    }
}

// Sending: progress "Assinando" then "Enviando" and closed; the signed
// document valid against ABRASF 2.01 inside the call with the municipality's
// code; the NFS-e read back to invoice 1234 with the code, number and
// series joined by "|"; the service-item refusal becomes the CNAE advice,
// "Serviço" capitalised is kept.
TEST_F(ProvedoresSoapTeste, PublicSoftEnvio)
{
    // The municipality's code has an ampersand in it to show that the setting is escaped when it
    // goes into the envelope, where "42&amp;9" is expected at the end.
    const TCfgNfse cfg = Cfg("1", QStringLiteral("Url=%1\r\nCodigoPrefeitura=42&9").arg(m_servidor.Url(QStringLiteral("/ps"))));
    RpsProvedores rps;
    rps.Linha(1234, {{"DataEmissao", QDateTime(QDate(2023, 11, 30), QTime(15, 0))}, {"RegimeEspecialTributacao", "6"},
                     {"ServicoItemListaServico", "17.01"}});
    const QString lote = TnGeradorLotePublicSoft().Exec(rps.Requisicao(&cfg)).LoteGerado;
    // The spelling matters: with a lower-case "serviço" the message is replaced by the advice. The
    // second message in the answer differs in its capital letter and is passed through with its
    // code, "E2 - ...".
    const QString recusa = QStringLiteral("Item de serviço informado não consta no cadastro do contribuinte");
    // One answer with two messages and an NFS-e at the same time, so the test sees errors and
    // summaries side by side. The RPS number in it is the long form with the year.
    m_servidor.Responder(
        QStringLiteral("/ps"), QStringLiteral("urn:index.GerarNfseEnvio#GerarNfseEnvio"),
        RetornoPublicSoft(QStringLiteral("<GerarNfseResposta><ListaMensagemRetorno><MensagemRetorno><Codigo>E1</Codigo><Mensagem>")
                          + recusa
                          + QStringLiteral("</Mensagem></MensagemRetorno><MensagemRetorno><Codigo>E2</Codigo><Mensagem>Item de "
                                           "Serviço informado não consta no cadastro do contribuinte</Mensagem></MensagemRetorno>"
                                           "</ListaMensagemRetorno><ListaNfse><CompNfse><Nfse><InfNfse><Numero>88</Numero>"
                                           "<CodigoVerificacao>XK9</CodigoVerificacao><DataEmissao>2023-12-01T10:00:00</DataEmissao>"
                                           "<IdentificacaoRps><Numero>202300000001234</Numero><Serie>A</Serie></IdentificacaoRps>"
                                           "</InfNfse></Nfse></CompNfse></ListaNfse></GerarNfseResposta>")));
    ProgressoPublicSoftTeste progresso;
    TnTransmitidorLoteRequest req = EnvioProvedores(lote, cfg, Pasta(), CertificadoProvedores());
    req.NumeroNsInicial = 1234;
    req.Serie = QStringLiteral("A");
    req.Progresso = &progresso;
    const TnTransmitidorLoteResponse r = TnTransmitidorLotePublicSoft().Exec(req);
    EXPECT_EQ(progresso.Textos, (QStringList{QStringLiteral("Assinando RPS nº 1234, série A"), QStringLiteral("Enviando RPS nº 1234, série A")}));
    EXPECT_EQ(progresso.Fechado, 1);
    EXPECT_EQ(r.Erros, (QStringList{QStringLiteral("Código CNAE informado no complemento não consta no cadastro do contribuinte da "
                                                   "prefeitura.  ")
                                        + kMenuPublicSoftTeste,
                                    QStringLiteral("E2 - Item de Serviço informado não consta no cadastro do contribuinte")}));
    EXPECT_EQ(r.Protocolo, QString());
    ASSERT_EQ(r.NfseGeradas.size(), 1);
    EXPECT_EQ(r.NfseGeradas[0].NfseNumero, QStringLiteral("88"));
    EXPECT_EQ(r.NfseGeradas[0].NumeroNS, 1234);
    EXPECT_EQ(r.NfseGeradas[0].SerieNS, QStringLiteral("A"));
    // The verification code is joined with the RPS number and series as the provider knows them,
    // that is, with the fifteen-digit number and not with 1234.
    EXPECT_EQ(r.NfseGeradas[0].CodigoVerif, QStringLiteral("XK9|202300000001234|A"));
    EXPECT_TRUE(r.Conteudo.startsWith(QStringLiteral("<GerarNfseResposta>")));
    const QString envelope = m_servidor.Ultima().Texto();
    // The declarations are separated by a blank and a tab here, while the cancellation has three
    // blanks in those places. The two envelopes look alike but are separate texts.
    EXPECT_TRUE(envelope.startsWith(QStringLiteral(
        "<soapenv:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" \txmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "\txmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:urn=\"urn:index.GerarNfseEnvio\"><soapenv:Header/>"
        "<soapenv:Body><urn:GerarNfseEnvio soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
        "<xml xsi:type=\"xsd:string\"><![CDATA[<?xml")))
        << envelope.left(500).toStdString();
    EXPECT_TRUE(envelope.endsWith(QStringLiteral("]]></xml><id xsi:type=\"xsd:string\">42&amp;9</id></urn:GerarNfseEnvio>"
                                                 "</soapenv:Body></soapenv:Envelope>")));
    const QString assinado = CdataPublicSoft(envelope);
    EXPECT_EQ(ContarAssinaturasXml(assinado), 1);
    EXPECT_TRUE(VerificarAssinaturaXml(assinado, AcProvedores(), 0).Valida);
    EXPECT_EQ(TnValidadorXsd::Validar(assinado, XsdAbrasf201()), QStringList());

    // A failed exchange still closes the indicator.
    m_servidor.Responder(QStringLiteral("/ps"), QStringLiteral("urn:index.GerarNfseEnvio#GerarNfseEnvio"),
                         RetornoPublicSoft(QStringLiteral("<GerarNfseResposta>")));
    // The answer in this part is an element that is not closed, so reading it throws. A second
    // indicator starts with its count at zero.
    ProgressoPublicSoftTeste outro;
    req.Progresso = &outro;
    EXPECT_THROW(TnTransmitidorLotePublicSoft().Exec(req), EnException);
    // One call even though Exec ended with an exception. The closing must not depend on reaching
    // the end of the sending, or the indicator would stay open in front of the user.
    EXPECT_EQ(outro.Fechado, 1);
}

// Cancellation: the call with three blanks before the second and third
// declarations, code 1 and the invoice's municipality, signed into Pedido;
// a confirmation is a success.
TEST_F(ProvedoresSoapTeste, PublicSoftCancelamento)
{
    const TCfgNfse cfg = Cfg("1", QStringLiteral("Url=%1\r\nCodigoPrefeitura=429").arg(m_servidor.Url(QStringLiteral("/ps"))));
    // The first answer confirms and the second is an empty response without messages. The second
    // is used at the very end, where a missing confirmation has to count as no success.
    m_servidor.Responder(QStringLiteral("/ps"), QStringLiteral("urn:index.CancelarNfseEnvio#CancelarNfseEnvio"),
                         {RetornoPublicSoft(QStringLiteral("<CancelarNfseResposta><Confirmacao>ok</Confirmacao></CancelarNfseResposta>")),
                          RetornoPublicSoft(QStringLiteral("<CancelarNfseResposta/>"))});
    const TnCanceladorNfseRequest c = CancelamentoProvedores(QStringLiteral("88"), cfg, Pasta(), CertificadoProvedores());
    const TnCanceladorNfseResponse k = TnCanceladorNfsePublicSoft().Exec(c);
    EXPECT_TRUE(k.Sucesso);
    EXPECT_EQ(k.DataCancelamento, QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
    const QString envelope = m_servidor.Ultima().Texto();
    EXPECT_TRUE(envelope.startsWith(QStringLiteral(
        "<soapenv:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"   xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"   "
        "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:urn=\"urn:index.CancelarNfseEnvio\">")))
        << envelope.left(400).toStdString();
    // The request is taken out of the CDATA section before its signature is verified, so it has to
    // hold as a document of its own. Its text starts at the root, without an XML declaration.
    const QString pedido = CdataPublicSoft(envelope);
    EXPECT_TRUE(pedido.startsWith(QStringLiteral(
        "<CancelarNfseEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><Pedido><InfPedidoCancelamento Id=\"canc1\"><IdentificacaoNfse>"
        "<Numero>88</Numero><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>12345</InscricaoMunicipal>"
        "<CodigoMunicipio>4209102</CodigoMunicipio></IdentificacaoNfse><CodigoCancelamento>1</CodigoCancelamento>"
        "</InfPedidoCancelamento>")))
        << pedido.toStdString();
    EXPECT_TRUE(VerificarAssinaturaXml(pedido, AcProvedores(), 0).Valida);
    EXPECT_TRUE(envelope.contains(QStringLiteral("<id xsi:type=\"xsd:string\">429</id>")));
    EXPECT_FALSE(TnCanceladorNfsePublicSoft().Exec(c).Sucesso);
}

// ==== ADM

namespace {

// An unusual value, so that a search through the log files cannot hit it by chance.
const QString kSenhaADM = QStringLiteral("s3nh@-ADM-71");

// The answer carrying the result document as the text of outputXML.
TnRespostaTeste ResultadoADM(const QString& documento)
{
    // The result is escaped once into outputXML. A caller that passes a document already escaped
    // gets two levels, which one of the tests below uses on purpose.
    return TnRespostaTeste::Texto(Envelope11Provedores(QStringLiteral("<ns2:R xmlns:ns2=\"http://nfse.abrasf.org.br\"><outputXML>")
                                                       + documento.toHtmlEscaped() + QStringLiteral("</outputXML></ns2:R>")));
}

// The fault is served with HTTP status 500, as SOAP 1.1 prescribes for faults. The client must
// therefore read the body in spite of the status, or the provider's message would be lost.
TnRespostaTeste FaultADM(const QString& detalhe)
{
    return TnRespostaTeste::Texto(
        Envelope11Provedores(QStringLiteral("<soap:Fault><faultcode>soap:Server</faultcode>") + detalhe + QStringLiteral("</soap:Fault>")),
        500);
}

// Finds the first CDATA section after `marca`, so that the caller says which element is meant. The
// positions are checked after the three searches; a missing mark or section gives an empty string.
QString CdataADM(const QString& envelope, const QString& marca)
{
    const qsizetype m = envelope.indexOf(marca);
    const qsizetype i = envelope.indexOf(QStringLiteral("<![CDATA["), m);
    const qsizetype f = envelope.indexOf(QStringLiteral("]]>"), i);
    return m < 0 || i < 0 || f < i ? QString() : envelope.mid(i + 9, f - i - 9);
}

} // namespace

// The faults: the authentication refusal in any case gives the advice, another
// fault its faultstring, one without faultstring "Erro desconhecido"; an
// answer that is no fault nothing.
TEST_F(ProvedoresSoapTeste, ADMMensagensDeFault)
{
    const QString autenticacao = QStringLiteral(
        "Autenticação inválida. O CPF ou a senha do usuário estão incorretos. Verifique a configuração \"CPF\" e o campo "
        "\"Senha Web Service\" no menu \"Cadastros \\ NFSe \\ Configuração de Sistema NFSe\"");
    // The first text is in capitals and has words before the known phrase, so the comparison has
    // to ignore case and look inside the message. The last case has a faultstring outside a Fault
    // element, and an empty list is expected for it.
    const struct {
        QString resposta;
        QStringList mensagens;
    } casos[] = {
        {Envelope11Provedores(QStringLiteral("<soap:Fault><faultstring>Falha: AUTENTICAÇÃO INVÁLIDA</faultstring></soap:Fault>")),
         {autenticacao}},
        {Envelope11Provedores(QStringLiteral("<soap:Fault><faultstring>Lote fora do prazo</faultstring></soap:Fault>")),
         {QStringLiteral("Lote fora do prazo")}},
        {Envelope11Provedores(QStringLiteral("<soap:Fault><faultcode>x</faultcode></soap:Fault>")), {QStringLiteral("Erro desconhecido")}},
        {Envelope11Provedores(QStringLiteral("<R><faultstring>não é fault</faultstring></R>")), {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.resposta.toStdString());
        // The function is called on the envelope's text, without a server, so each case exercises
        // the reading of the fault alone.
        EXPECT_EQ(TnNfseADMUtils::GetErrorsFault(c.resposta), c.mensagens);
    }
}

// The synchronous lot and its sending: the root with its three declarations,
// versao first on LoteRps, valid against ABRASF 2.01; the token with the CPF
// and the password, sent unsigned; three NFS-e with their own series and
// the request's certificate; a fault gives its message only. No file of the
// exchanges holds the password.
TEST_F(ProvedoresSoapTeste, ADMLoteEEnvio)
{
    // The password is stored enciphered and has to be there before Cfg reads the row. The token
    // checked below contains it in plain form, which shows that it was deciphered on the way.
    ExecutarOutroDesktop("update CFGNFSE set SENHA = ?", {nSegredo::Cifrar(kSenhaADM)});
    const TCfgNfse cfg = Cfg("1", QStringLiteral("Url=%1\r\nCPF=52998224725").arg(m_servidor.Url(QStringLiteral("/adm"))));
    RpsProvedores rps;
    for (int n : {5, 6, 7}) rps.Linha(n, {{"ServicoItemListaServico", "17.01"}, {"ServicoCodigoMunicipio", 3106200}});
    TnGeradorLoteADM gerador;
    // Zero here, where the generators of single-RPS layouts answer 1. The lot built next carries
    // three RPS in one document.
    EXPECT_EQ(gerador.PegarQtdeMaximaRps(), 0);
    const QString lote = gerador.Exec(rps.Requisicao(&cfg)).LoteGerado;
    EXPECT_TRUE(lote.startsWith(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsSincronoEnvio xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><LoteRps versao=\"2.01\" Id=\"lote1\">")))
        << lote.left(400).toStdString();
    EXPECT_TRUE(lote.endsWith(QStringLiteral("</EnviarLoteRpsSincronoEnvio>")));
    EXPECT_EQ(TnValidadorXsd::Validar(lote, XsdAbrasf201()), QStringList());

    // A template filled by chained arg calls, each replacing the lowest marker left: 71 goes to
    // both places of %1, 5 to %2 and the series to %3. The three NFS-e get different series, so
    // the series must be read per NFS-e and not taken from the request.
    const QString nfse = QStringLiteral("<CompNfse><Nfse><InfNfse><Numero>%1</Numero><CodigoVerificacao>W%1</CodigoVerificacao>"
                                        "<DataEmissao>2025-03-10T09:00:00</DataEmissao><DeclaracaoPrestacaoServico>"
                                        "<InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps><Numero>%2</Numero><Serie>%3</Serie>"
                                        "</IdentificacaoRps></Rps></InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico>"
                                        "</InfNfse></Nfse></CompNfse>");
    // Two answers for the same request: first the three NFS-e, then a fault. The second sending of
    // the test receives the fault.
    m_servidor.Responder(QStringLiteral("/adm"), QStringLiteral("http://nfse.abrasf.org.br/Infse/RecepcionarLoteRpsSincrono"),
                         {ResultadoADM(QStringLiteral("<EnviarLoteRpsSincronoResposta><ListaNfse>") + nfse.arg(71).arg(5).arg("A")
                                       + nfse.arg(72).arg(6).arg("B") + nfse.arg(73).arg(7).arg("C")
                                       + QStringLiteral("</ListaNfse></EnviarLoteRpsSincronoResposta>")),
                          FaultADM(QStringLiteral("<faultstring>Lote recusado</faultstring>"))});
    // "cert-x" names no registered certificate. That is enough here because nothing is signed; the
    // value is simply reported back with the successful answer.
    const TnTransmitidorLoteResponse r = TnTransmitidorLoteADM().Exec(EnvioProvedores(lote, cfg, Pasta(), QStringLiteral("cert-x")));
    EXPECT_EQ(r.Erros, QStringList());
    EXPECT_EQ(r.CertificadoUtilizado, QStringLiteral("cert-x"));
    EXPECT_EQ(r.Protocolo, QString());
    ASSERT_EQ(r.NfseGeradas.size(), 3);
    QStringList lidas;
    // Number, RPS, series and code are joined into one string per NFS-e, so a failure shows the
    // whole list at a glance and mixed-up pairs cannot go unnoticed.
    for (const TnNfseResumo& n : r.NfseGeradas) lidas << n.NfseNumero + u'/' + QString::number(n.NumeroNS) + u'/' + n.SerieNS + u'/' + n.CodigoVerif;
    EXPECT_EQ(lidas, (QStringList{"71/5/A/W71", "72/6/B/W72", "73/7/C/W73"}));
    const QString envelope = m_servidor.Ultima().Texto();
    EXPECT_TRUE(envelope.contains(QStringLiteral(
        "\t\t\t<wsse:UsernameToken>\t\t\t\t<wsse:Username>52998224725</wsse:Username>\t\t\t\t<wsse:Password Type=\"http://docs.oasis-"
        "open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordText\">")
                                  + kSenhaADM + QStringLiteral("</wsse:Password>")))
        << envelope.toStdString();
    // The lot is expected inside CDATA exactly as the generator produced it, XML declaration
    // included. The header before it is escaped text whose quotes are kept, with tabs between some
    // of its attributes.
    EXPECT_TRUE(envelope.contains(QStringLiteral(
        "\t\t<RecepcionarLoteRpsSincronoRequest xmlns=\"http://nfse.abrasf.org.br\">\t\t\t<nfseCabecMsg xmlns=\"\">&lt;cabecalho "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"\t\t\t"
        "xmlns=\"http://www.abrasf.org.br/nfse.xsd\" versao=\"2.01\"&gt;&lt;versaoDados&gt;2.01&lt;/versaoDados&gt;&lt;/cabecalho&gt;"
        "</nfseCabecMsg>\t\t\t<nfseDadosMsg xmlns=\"\"><![CDATA[")
                                  + lote + QStringLiteral("]]>\t\t\t</nfseDadosMsg>")));
    EXPECT_EQ(ContarAssinaturasXml(envelope), 0);

    // The same sending again, now answered by the fault. No NFS-e and no certificate are reported,
    // so a caller does not take the lot as delivered with that certificate.
    const TnTransmitidorLoteResponse falha = TnTransmitidorLoteADM().Exec(EnvioProvedores(lote, cfg, Pasta(), QStringLiteral("cert-x")));
    EXPECT_EQ(falha.Erros, QStringList{QStringLiteral("Lote recusado")});
    EXPECT_TRUE(falha.NfseGeradas.isEmpty());
    EXPECT_EQ(falha.CertificadoUtilizado, QString());

    // Log files must exist before their content is judged; otherwise the next line would also hold
    // for an empty folder.
    ASSERT_FALSE(QDir(Pasta()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(ArquivosComSegredo(Pasta(), kSenhaADM), QStringList());
}

// Cancellation: code 2, the office's municipality, the fixed identifier,
// valid against ABRASF 2.01; Numero without DataHora succeeds now, with
// DataHora at that time; no Numero is no success; a fault is no success.
TEST_F(ProvedoresSoapTeste, ADMCancelamento)
{
    ExecutarOutroDesktop("update CFGNFSE set SENHA = ?", {nSegredo::Cifrar(kSenhaADM)});
    const TCfgNfse cfg = Cfg("1", QStringLiteral("Url=%1\r\nCPF=52998224725").arg(m_servidor.Url(QStringLiteral("/adm"))));
    // The four answers are consumed by four cancellations in this order: Numero deep in the
    // confirmation without a date, Numero with DataHora, an empty response, and a fault. The first
    // two show that Numero is found at any depth of the result.
    m_servidor.Responder(
        QStringLiteral("/adm"), QStringLiteral("http://nfse.abrasf.org.br/Infse/CancelarNfse"),
        {ResultadoADM(QStringLiteral("<CancelarNfseResposta><RetCancelamento><NfseCancelamento><Confirmacao><Pedido><InfPedidoCancelamento>"
                                     "<IdentificacaoNfse><Numero>71</Numero></IdentificacaoNfse></InfPedidoCancelamento></Pedido>"
                                     "</Confirmacao></NfseCancelamento></RetCancelamento></CancelarNfseResposta>")),
         ResultadoADM(QStringLiteral("<CancelarNfseResposta><Numero>71</Numero><DataHora>2025-03-09T14:20:00</DataHora>"
                                     "</CancelarNfseResposta>")),
         ResultadoADM(QStringLiteral("<CancelarNfseResposta/>")),
         FaultADM(QStringLiteral("<faultstring>autenticação inválida</faultstring>"))});
    const TnCanceladorNfseRequest c = CancelamentoProvedores(QStringLiteral("71"), cfg, Pasta());
    const TnCanceladorNfseResponse agora = TnCanceladorNfseADM().Exec(c);
    EXPECT_TRUE(agora.Sucesso);
    EXPECT_EQ(agora.DataCancelamento, QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
    const QString envelope = m_servidor.Ultima().Texto();
    // The payload is located by its tag, since the envelope is longer and holds the credentials
    // before it.
    const QString pedido = CdataADM(envelope, QStringLiteral("<nfseDadosMsg>"));
    // The municipality sent is 3106200, the office's, although the request also holds the
    // invoice's code. The identifier is a fixed one and does not depend on the NFS-e number. The
    // tabs belong to the fixed text of the request.
    EXPECT_TRUE(pedido.contains(QStringLiteral(
        "\t\t\t\t\t\t<InfPedidoCancelamento Id=\"Cancelamento_00000000000000\">\t\t\t\t\t\t\t<IdentificacaoNfse>\t\t\t\t\t\t\t\t"
        "<Numero>71</Numero>\t\t\t\t\t\t\t\t<CpfCnpj>\t\t\t\t\t\t\t\t\t<Cnpj>11222333000181</Cnpj>\t\t\t\t\t\t\t\t</CpfCnpj>"
        "\t\t\t\t\t\t\t\t<InscricaoMunicipal>12345</InscricaoMunicipal>\t\t\t\t\t\t\t\t<CodigoMunicipio>3106200</CodigoMunicipio>"
        "\t\t\t\t\t\t\t</IdentificacaoNfse>\t\t\t\t\t\t\t<CodigoCancelamento>2</CodigoCancelamento>")))
        << pedido.toStdString();
    // The blanks around the document are removed before the validation, which is about the
    // document and not about the text around it in the CDATA section.
    EXPECT_EQ(TnValidadorXsd::Validar(pedido.trimmed(), XsdAbrasf201()), QStringList());
    EXPECT_TRUE(envelope.contains(QStringLiteral("<wsse:UsernameToken wsu:Id=\"UsernameToken-18\">            <wsse:Username>"
                                                 "52998224725</wsse:Username>")));
    EXPECT_TRUE(QFile::exists(QDir(Pasta()).filePath(QStringLiteral("Cancelar_Nfse_71_response.xml"))));

    const TnCanceladorNfseResponse datada = TnCanceladorNfseADM().Exec(c);
    EXPECT_TRUE(datada.Sucesso);
    EXPECT_EQ(datada.DataCancelamento, QDateTime(QDate(2025, 3, 9), QTime(14, 20)));
    // An empty response gives neither success nor a message. Callers have to look at Sucesso,
    // because the empty error list does not mean that the invoice was cancelled.
    const TnCanceladorNfseResponse semNumero = TnCanceladorNfseADM().Exec(c);
    EXPECT_FALSE(semNumero.Sucesso);
    EXPECT_EQ(semNumero.Erros, QStringList());
    const TnCanceladorNfseResponse fault = TnCanceladorNfseADM().Exec(c);
    EXPECT_FALSE(fault.Sucesso);
    ASSERT_EQ(fault.Erros.size(), 1);
    // The provider's phrase arrives in lower case and without further words, and it becomes the
    // application's advice, the text that begins with a capital letter.
    EXPECT_TRUE(fault.Erros[0].startsWith(QStringLiteral("Autenticação inválida.")));
}

// The result document sent as the text of the answer's element, escaped
// once (its own "&amp;" reaching the parser as "&amp;amp;") or twice: read
// whole either way, its ampersand a character of the value.
TEST_F(ProvedoresSoapTeste, ADMEPublicSoftLeemODocumentoEscapadoUmaOuDuasVezes)
{
    ExecutarOutroDesktop("update CFGNFSE set SENHA = ?", {nSegredo::Cifrar(kSenhaADM)});
    // Loaded before the second configuration is written. Both objects come from the same database
    // row, which Cfg overwrites, so each has to be read right after its own update; from then on
    // the test uses the two side by side.
    const TCfgNfse adm = Cfg("1", QStringLiteral("Url=%1\r\nCPF=52998224725").arg(m_servidor.Url(QStringLiteral("/adm"))));
    RpsProvedores rps;
    rps.Linha(5, {{"ServicoItemListaServico", "17.01"}, {"ServicoCodigoMunicipio", 3106200}});
    const QString loteAdm = TnGeradorLoteADM().Exec(rps.Requisicao(&adm)).LoteGerado;
    // The verification code contains an escaped ampersand. The value expected at the end is
    // "W&71", whatever number of levels the transport adds.
    const QString nfse = QStringLiteral("<EnviarLoteRpsSincronoResposta><ListaNfse><CompNfse><Nfse><InfNfse><Numero>71</Numero>"
                                        "<CodigoVerificacao>W&amp;71</CodigoVerificacao><DataEmissao>2025-03-10T09:00:00</DataEmissao>"
                                        "<DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps><Numero>5"
                                        "</Numero><Serie>A</Serie></IdentificacaoRps></Rps></InfDeclaracaoPrestacaoServico>"
                                        "</DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse></ListaNfse>"
                                        "</EnviarLoteRpsSincronoResposta>");
    const TCfgNfse ps = Cfg("1", QStringLiteral("Url=%1\r\nCodigoPrefeitura=429").arg(m_servidor.Url(QStringLiteral("/ps"))));
    const QString recusa = QStringLiteral("<GerarNfseResposta><ListaMensagemRetorno><MensagemRetorno><Codigo>E2</Codigo>"
                                          "<Mensagem>CNPJ &amp; inscrição &lt;divergentes&gt;</Mensagem></MensagemRetorno>"
                                          "</ListaMensagemRetorno></GerarNfseResposta>");
    for (const bool duasVezes : {false, true}) {
        SCOPED_TRACE(duasVezes ? "duas vezes" : "uma vez");
        // ResultadoADM escapes once by itself. With `duasVezes` the document is escaped beforehand
        // too, so "W&amp;71" travels as "W&amp;amp;amp;71" and needs two rounds before the
        // document can be parsed.
        m_servidor.Responder(QStringLiteral("/adm"), QStringLiteral("http://nfse.abrasf.org.br/Infse/RecepcionarLoteRpsSincrono"),
                             ResultadoADM(duasVezes ? nfse.toHtmlEscaped() : nfse));
        const TnTransmitidorLoteResponse r = TnTransmitidorLoteADM().Exec(EnvioProvedores(loteAdm, adm, Pasta(), QStringLiteral("c")));
        EXPECT_EQ(r.Erros, QStringList());
        ASSERT_EQ(r.NfseGeradas.size(), 1);
        EXPECT_EQ(r.NfseGeradas[0].CodigoVerif, QStringLiteral("W&71"));

        m_servidor.Responder(QStringLiteral("/ps"), QStringLiteral("urn:index.GerarNfseEnvio#GerarNfseEnvio"),
                             RetornoPublicSoft(duasVezes ? recusa.toHtmlEscaped() : recusa));
        TnTransmitidorLoteRequest req = EnvioProvedores(
            QStringLiteral("<GerarNfseEnvio><Rps><InfDeclaracaoPrestacaoServico Id=\"r\"/></Rps></GerarNfseEnvio>"), ps, Pasta(),
            CertificadoProvedores());
        req.NumeroNsInicial = 1234;
        req.Serie = QStringLiteral("A");
        const TnTransmitidorLoteResponse p = TnTransmitidorLotePublicSoft().Exec(req);
        EXPECT_EQ(p.Erros, QStringList{QStringLiteral("E2 - CNPJ & inscrição <divergentes>")});
        // The content is the document with its own escapes intact. A reader that unescaped once
        // too often would turn "&lt;divergentes&gt;" into a tag and spoil both this text and the
        // message above.
        EXPECT_EQ(p.Conteudo, recusa);
    }
}

// ==== a whole run per provider

namespace {

// The office, its client, one invoice (5) of one item with its complement.
void NotaCompletaProvedores()
{
    using apoio_faturamento::InserirNota;
    // The rows go in from the referenced to the referring ones: country, state and municipality
    // before the establishment and the client that name them, then the contract, the service, the
    // invoice, its item and its complement.
    InserirLinha("PAIS", {{"CODIGOPAIS", 1058}, {"NOMEPAIS", "Brasil"}});
    InserirLinha("ESTADO", {{"SIGLAESTADO", "SC"}, {"NOMEESTADO", "Santa Catarina"}, {"CODIGOPAIS", 1058},
                            {"ESTADOBRASIL", "1"}, {"CODIGOIBGE", 42}});
    // The municipality carries two codes beside its key. CODIGOFEDERAL has the seven-digit form
    // that the NFS-e documents use.
    InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}, {"NOMEMUNIC", "Florianópolis"},
                               {"CODIGORAIS", 8105}, {"CODIGOFEDERAL", 4205407}});
    InserirLinha("TIPOLOGRADOURO", {{"CODIGOTIPOLOGRAD", 1}, {"DESCRTIPOLOGRAD", "Rua"}});
    // Registrations and postal codes are stored with their punctuation here, unlike the plain
    // digits that RpsProvedores puts into the dataset. The run therefore goes through the
    // application's own step from tables to RPS rows.
    InserirLinha("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Contábil Um"},
                           {"INSCRFEDERAL", "11.222.333/0001-81"}, {"INSCRMUNIC", "12345"}, {"CODIGOTIPOLOGRAD", 1},
                           {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}, {"CEPENDERESTAB", "88010-000"}});
    InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                   {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"VALORMINIMOINSS", "0"},
                                   {"DETALHASERVICOSNF", 1}, {"NUMEROLOTE", 11}});
    InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 12}, {"RAZAOSOCIALCLIENTE", "Cliente Doze Ltda"},
                             {"INSCRFEDERAL", "11.444.777/0001-61"}, {"TIPOINSCR", 2}, {"SIGLAESTADO", "SC"},
                             {"CODIGOMUNIC", 10}, {"LOGRADCLIENTE", "AV"}, {"ENDERECOCLIENTE", "Beira-Mar"},
                             {"NUMENDERCLIENTE", "100"}, {"BAIRROENDERCLIENTE", "Centro"}, {"CEPENDERCLIENTE", "88015-200"}});
    InserirLinha("SERVICOCONTRATO", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 12}, {"IRRF", "1"}, {"PIS", "1"},
                                     {"COFINS", "1"}, {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "0"},
                                     {"CODIGOCAIXACONTA", 1}, {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}});
    InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 10}, {"DESCRSERVICOESCRIT", "CONSULTORIA"},
                                   {"VALORSERVICOESCRIT", "0"}, {"TIPOSERVICO", 1}, {"PIS", "1"}, {"COFINS", "1"},
                                   {"CSLL", "1"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
    // Invoice 5 of series A in office 1 is the one that each provider's run issues again; the
    // queries at the end of the test look for its number.
    InserirNota(1, "A", 5, {{"CODIGOCLIENTE", 12}, {"VALORISS", "50.00"}, {"ALIQISS", "5"}});
    // The item's municipal code is stored as 1701, without a dot, and one of the cases below looks
    // for exactly that form in the lot.
    InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 5}, {"SEQSERVNOTAITEM", 1},
                                     {"CODIGOSERVICOESCRIT", 10}, {"QTDADESERVNOTAITEM", "1"}, {"VALORUNITSERVNOTAITEM", "1000.00"},
                                     {"VALORTOTALSERVNOTAITEM", "1000.00"}, {"CODIGOMUNICIPAL", "1701"}});
    // The complement is where the run writes the NFS-e number and code. REGIMEESPECIALTRIBUTACAO
    // is not given here; the test sets it afterwards, because one of the layouts refuses an RPS
    // without it.
    InserirLinha("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 5}, {"RPSSUBSTITUIDO", "0"},
                                        {"INTERMSERVICO", "0"}, {"TIPOINSCRINTERMEDIARIO", 1}, {"CONSTRUCAOCIVIL", "0"},
                                        {"NATUREZAOPERACAO", 101}, {"SIGLAESTADOLOCALTRIB", "SC"}, {"CODIGOMUNICLOCALTRIB", 10},
                                        {"SIGLAESTADOLOCALPREST", "SC"}, {"CODIGOMUNICLOCALPREST", 10},
                                        {"OPTANTESIMPLESNACIONAL", "1"}, {"INCENTIVADORCULTURAL", "0"},
                                        {"CODIGOCNAESERVICO", "6920601"}, {"CODIGOTRIBMUNICSERVICO", "0107"}});
}

// An issued NFS-e of RPS 5 as the ABRASF answers carry it.
QString NfseDaRps5(const char* numero)
{
    // The RPS number appears twice, as NumeroRps and inside IdentificacaoRps, because the
    // providers' readers look in different places. One text can then serve all of them, and
    // `numero` also gives the verification code after a V.
    return QStringLiteral("<ListaNfse><CompNfse><Nfse><InfNfse><Numero>%1</Numero><CodigoVerificacao>V%1</CodigoVerificacao>"
                          "<DataEmissao>2025-03-10</DataEmissao><NumeroRps>5</NumeroRps><IdentificacaoRps><Numero>5</Numero>"
                          "<Serie>A</Serie></IdentificacaoRps></InfNfse></Nfse></CompNfse></ListaNfse>")
        .arg(QLatin1String(numero));
}

// This helper and the two after it differ in where the document sits: escaped in "return", escaped
// in "Outputxml", or as markup directly in the body. Each case picks the one its provider's reader
// expects.
TnRespostaTeste RetornoProvedores(const QString& documento)
{
    return TnRespostaTeste::Texto(Envelope11Provedores(QStringLiteral("<R><return>") + documento.toHtmlEscaped()
                                                       + QStringLiteral("</return></R>")));
}

TnRespostaTeste OutputxmlProvedores(const QString& documento)
{
    return TnRespostaTeste::Texto(Envelope11Provedores(QStringLiteral("<R><Outputxml>") + documento.toHtmlEscaped()
                                                       + QStringLiteral("</Outputxml></R>")));
}

TnRespostaTeste CorpoProvedores(const QString& documento) { return TnRespostaTeste::Texto(Envelope11Provedores(documento)); }

} // namespace

// Each provider from the factory's process to the invoice's complement: the
// lot generated, signed where the provider signs, sent; the protocol row;
// the lot query through the query dialog; the NFS-e in the complement.
TEST_F(ProvedoresSoapTeste, CadaProvedorDaFabricaAoComplemento)
{
    // The setting for the wait before the lot query is put to zero, so the test does not stand
    // still between sending and querying.
    QSettings().setValue(SnChaveEsperaConsultaLote, 0);
    struct Restaurar {
        // A local object with a destructor undoes the global changes: the wait setting, the
        // selected office and the remembered certificates. It also runs when an ASSERT leaves the
        // test early, which lines at the end of the body would not.
        ~Restaurar()
        {
            QSettings().remove(SnChaveEsperaConsultaLote);
            nDMConexao().Selecao().Remover(QStringLiteral("CodigoEscrit"));
            nCertificadoNFSe::EsquecerEscolhas();
        }
    } restaurar;
    NotaCompletaProvedores();
    auto& certs = TnTesteCertificados::Padrao();
    const QString pfx = certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("senha-prov"), Pasta(), QStringLiteral("esc.pfx"));
    // The certificate is stored for the office and the office is then selected. The signing
    // providers find it that way, since the run's parameters below carry no certificate.
    nCertificadoNFSe::GravarCertificadoEscritorio(1, pfx, QStringLiteral("senha-prov"));
    nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 1);

    const QString protocolo = QStringLiteral("<Protocolo>P-%1</Protocolo>");
    const struct {
        // The number that selects the provider, both for the factory and in the office's row. It
        // also gives the protocol and NFS-e number expected, so each case has values of its own.
        int sistema;
        const char* ambiente;
        // Several keys are separated by semicolons, and each one receives the server's address.
        // That goes for Chave and CPF too: these need some value for the run to go on, and here
        // its content does not matter.
        const char* chaves;  // the addresses' keys, each given the server's address
        // The answers in the order the run asks for them. Their number is also the number of
        // requests expected, so an exchange too many or too few fails the case.
        QList<TnRespostaTeste> respostas;
        int assinaturas;
        const char* trecho;  // of the lot as sent
        // True for the providers that return the NFS-e at once. They have a single answer, and no
        // protocol is expected in the table.
        bool sincrono = false;  // the NFS-e comes with the send's answer: no protocol
    } casos[] = {
        {35, "2", "Url",
         {RetornoProvedores(QStringLiteral("<R>") + protocolo.arg(35) + QStringLiteral("</R>")),
          RetornoProvedores(QStringLiteral("<R><Situacao>4</Situacao></R>")),
          RetornoProvedores(QStringLiteral("<R>") + NfseDaRps5("7035") + QStringLiteral("</R>"))},
         1, "<NaturezaOperacao>1</NaturezaOperacao>"},
        {11, "1", "Url",
         {CorpoProvedores(QStringLiteral("<R>") + protocolo.arg(11) + QStringLiteral("</R>")),
          CorpoProvedores(QStringLiteral("<R>") + NfseDaRps5("7011") + QStringLiteral("</R>"))},
         2, "<InfDeclaracaoPrestacaoServico Id=\"InfPs1\">"},
        {136, "1", "UrlEnvio",
         {RetornoProvedores(QStringLiteral("<R>") + protocolo.arg(136) + QStringLiteral("</R>")),
          RetornoProvedores(QStringLiteral("<R>") + NfseDaRps5("7136") + QStringLiteral("</R>"))},
         0, "<p:LoteRps"},
        {76, "1", "Url",
         {CorpoProvedores(QStringLiteral("<R>") + protocolo.arg(76) + QStringLiteral("</R>")),
          CorpoProvedores(QStringLiteral("<R><Situacao>4</Situacao></R>")),
          CorpoProvedores(QStringLiteral("<ConsultaNfseRpsResult>")
                          + (QStringLiteral("<R>") + NfseDaRps5("7076") + QStringLiteral("</R>")).toHtmlEscaped()
                          + QStringLiteral("</ConsultaNfseRpsResult>"))},
         2, "<LoteRps versao=\"2.01\" Id=\"lote1\">"},
        {137, "1", "UrlEnvio;UrlConsultaSituacao;UrlConsultaLote",
         {OutputxmlProvedores(QStringLiteral("<R>") + protocolo.arg(137) + QStringLiteral("</R>")),
          OutputxmlProvedores(QStringLiteral("<R><Situacao>4</Situacao></R>")),
          OutputxmlProvedores(QStringLiteral("<R>") + NfseDaRps5("7137") + QStringLiteral("</R>"))},
         2, "<ItemListaServico>1701</ItemListaServico>"},
        {134, "1", "Url;Chave",
         {RetornoProvedores(QStringLiteral("<retorno><numero>7134</numero></retorno>"))},
         0, "<modelo>Eletrônica</modelo>", true},
        {122, "1", "URLEnvio",
         {CorpoProvedores(QStringLiteral("<GerarNfseResponse><outputXML>")
                          + (QStringLiteral("<GerarNfseResposta>") + NfseDaRps5("7122") + QStringLiteral("</GerarNfseResposta>"))
                                .toHtmlEscaped()
                          + QStringLiteral("</outputXML></GerarNfseResponse>"))},
         1, "<GerarNfseEnvio xmlns:xsd=", true},
        {148, "1", "URLCancelamento",
         {CorpoProvedores(QStringLiteral("<GerarNfseResponse><GerarNfseResult>") + NfseDaRps5("7148")
                          + QStringLiteral("</GerarNfseResult></GerarNfseResponse>"))},
         1, "<sis:GerarNfseEnvio><nfse:Rps>", true},
        {153, "1", "UrlEnvio;UrlConsultaLote",
         {CorpoProvedores(QStringLiteral("<R>") + protocolo.arg(153) + QStringLiteral("</R>")),
          CorpoProvedores(QStringLiteral("<R>") + NfseDaRps5("7153") + QStringLiteral("</R>"))},
         2, "<LoteRps id=\"lote1\">"},
        {152, "1", "Url",
         {RetornoProvedores(QStringLiteral("<GerarNfseResposta>") + NfseDaRps5("7152") + QStringLiteral("</GerarNfseResposta>"))},
         1, "<Numero>202400000000005</Numero>", true},
        {36, "1", "Url;CPF",
         {CorpoProvedores(QStringLiteral("<R><outputXML>")
                          + (QStringLiteral("<EnviarLoteRpsSincronoResposta>") + NfseDaRps5("7036")
                             + QStringLiteral("</EnviarLoteRpsSincronoResposta>"))
                                .toHtmlEscaped()
                          + QStringLiteral("</outputXML></R>"))},
         0, "<LoteRps versao=\"2.01\" Id=\"lote1\">", true},
    };
    // Set for all cases together, outside the loop. The password is stored for the one provider
    // that sends it, and Cfg leaves that column alone when it rewrites the row in each round.
    ExecutarOutroDesktop("update SERVICONOTACOMPLEM set REGIMEESPECIALTRIBUTACAO = ?", {QStringLiteral("1")});
    ExecutarOutroDesktop("update CFGNFSE set SENHA = ?", {nSegredo::Cifrar(kSenhaADM)});
    // Increased at the start of each round, so the first provider uses lot 21. A lot number of its
    // own lets the protocol query below find the row of this round and not one of an earlier
    // provider.
    int lote = 20;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sistema);
        ++lote;
        TnServidorTesteSoap servidor;
        servidor.Responder(QStringLiteral("/p"), QString(), c.respostas);
        // One provider takes its sending address from the application settings, so that address is
        // set in each round, whether or not the provider of the case reads it. It is removed when
        // the round ends.
        const UrlEnvioSimplISSTeste urlSimplISS(servidor.Url(QStringLiteral("/p")));
        QStringList chaves;
        for (const QString& k : QString::fromLatin1(c.chaves).split(u';')) chaves << k + u'=' + servidor.Url(QStringLiteral("/p"));
        // Called for its effect on the database row; the returned object is not needed, because
        // the run reads the configuration through the office.
        Cfg(c.ambiente, chaves.join(QStringLiteral("\r\n")));
        ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = ?", {c.sistema});
        // Clears the result of the previous round. Otherwise the invoice would already have an
        // NFS-e when the next provider starts, and the final check could meet an old number.
        ExecutarOutroDesktop("update SERVICONOTACOMPLEM set NFSENUMERO = null, NFSECODIGOVERIF = null");

        TnDMPowerParam* dm = TnNfseFactory::CriarDPGerarLote(c.sistema, false);
        ASSERT_NE(dm, nullptr);
        // The factory returns a plain pointer, which the guard takes over from here. The null
        // check comes first, and the cast below confirms that the provider runs through the
        // object-model process.
        TnDMGuard guarda(dm);
        ASSERT_NE(dynamic_cast<TTarvoDPGerarArqRpsObj*>(dm), nullptr);
        dm->Param("pCodigoEscrit").SetValue("1");
        dm->Param("pSerieNF").SetValue("A");
        // First and last number are the same, so the run covers the one invoice. The parameters
        // are given as text, the way the process receives them.
        dm->Param("pNumNotaInicio").SetValue("5");
        dm->Param("pNumNotaFinal").SetValue("5");
        dm->Param("pLote").SetValue(QString::number(lote));
        dm->Param("pPath").SetValue(Pasta());
        dm->Executar();

        const QList<TnRequisicaoTeste> rs = servidor.Requisicoes();
        // On a mismatch the messages gathered by the process are printed, since they usually tell
        // why it stopped before the next exchange. The ASSERT also protects the access to the
        // first request below.
        ASSERT_EQ(rs.size(), c.respostas.size()) << dm->MsgTree().TodosTextos().join(u'\n').toStdString();
        QString enviado = rs[0].Texto();
        // The lot as the provider takes it out of the envelope.
        if (c.sistema == 137) enviado = TnXmlUtils::GetTextTag(enviado, TnXmlUtils::X(QStringLiteral("Nfsedadosmsg")));
        // The last CDATA section is the one wanted: one provider sends its header in a first
        // section and the lot in a second. The 9 is again the length of the opening mark. A
        // request without CDATA is used as it is.
        const qsizetype cdata = enviado.lastIndexOf(QStringLiteral("<![CDATA["));
        if (cdata >= 0) enviado = enviado.mid(cdata + 9, enviado.indexOf(QStringLiteral("]]>"), cdata) - cdata - 9);
        EXPECT_TRUE(enviado.contains(QString::fromUtf8(c.trecho))) << enviado.toStdString();
        EXPECT_EQ(ContarAssinaturasXml(enviado), c.assinaturas);
        // Confirms that the password really went out with the request of this provider. The search
        // of the log files at the end would prove little if it had not been in use at all.
        if (c.sistema == 36) {
            EXPECT_TRUE(rs[0].Texto().contains(kSenhaADM));
        }
        // For the synchronous providers the value read is empty; for the others it is the protocol
        // of the case, for example P-35. It is looked up by the lot number of this round.
        EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where CODIGOESCRIT = 1 and NUMEROLOTERPS = ?", {lote}).toString(),
                  c.sincrono ? QString() : QStringLiteral("P-%1").arg(c.sistema));
        // The system number is padded with zeros to three digits after a 7, as in the answers
        // above: 35 gives 7035, 11 gives 7011 and 136 gives 7136. Finding it in the complement
        // shows that the answer travelled the whole way back to the invoice.
        EXPECT_EQ(Valor("select NFSENUMERO from SERVICONOTACOMPLEM where NUMERONS = 5").toString(),
                  QStringLiteral("7%1").arg(c.sistema, 3, 10, QLatin1Char('0')));
    }
    // The web-service password of the run's configuration reached no file of the run.
    EXPECT_EQ(ArquivosComSegredo(Pasta(), kSenhaADM), QStringList());
}

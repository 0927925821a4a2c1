// The NFS-e provider Publica (system 35) on the SOAP provider base: the lot
// and its patches, the nature of operation by environment, the exchanges
// against the loopback provider server (envelopes written by hand, every
// signature verified), the situation and lot queries, the cancellation and a
// whole run from the factory to the lot query.
#include "nTestes.h"
#include "ApoioTesteFaturamento.h"
#include "nServidorTesteSoap.h"
#include "nTesteCertificados.h"
#include "nVerificadorXmlSec.h"
#include "nfse/modelo/TarvoNfsePublica_U.h"
#include "nfse/rps/TarvoDPGerarArqRpsObj_U.h"
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/nCertificadoNFSe.h"
#include "nfse/nUtilNFSE.h"
#include "core/Decimal.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "xml/nCertificadoA1.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

const QString kNsDocPublica = QStringLiteral("urn:publica:nfse");
const QString kNsServPublica = QStringLiteral("urn:publica:servico");

// Builds a PKCS#12 with the default client certificate, opens it with the same password "1234" and
// stores it in the session; the id that comes back is what the tests put in a request's
// Certificado.
QString CertificadoPublica()
{
    // A static local runs its initialiser on the first call, so tests in the same process share
    // one stored certificate instead of adding another per call.
    static const QString id = [] {
        auto& certs = TnTesteCertificados::Padrao();
        return GuardarCertificadoNaSessao(TnCertificadoA1::AbrirConteudo(
            certs.Pkcs12(certs.ClientePadrao(), QStringLiteral("1234")), QStringLiteral("1234"), QStringLiteral("publica.pfx")));
    }();
    return id;
}

// The authority in DER form, handed to VerificarAssinaturaXml next to the signed text. It comes
// from the same default set as the client certificate, so both must keep using Padrao().
QByteArray AcPublica() { return TnTesteCertificados::Padrao().AC().CertificadoDer; }

// The answer of an operation: the provider's document as the text of "return".
TnRespostaTeste RespostaPublica(const QString& operacao, const QString& documento)
{
    // Escaping turns the document's markup into plain text, so "return" holds a string and not
    // child elements. An entity already in the document is therefore escaped twice: "&amp;"
    // travels as "&amp;amp;". The document is joined after arg() has run on each literal, so a
    // "%1" inside it would stay untouched.
    return TnRespostaTeste::Texto(QStringLiteral("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                                 "<soap:Body><ns2:%1Response xmlns:ns2=\"urn:publica:servico\"><return>")
                                      .arg(operacao)
                                  + documento.toHtmlEscaped()
                                  + QStringLiteral("</return></ns2:%1Response></soap:Body></soap:Envelope>").arg(operacao));
}

// The document in the CDATA of an envelope as it was sent.
QString DocumentoDoEnvelopePublica(const QString& envelope)
{
    // The end marker includes "</XML>", which ties it to the element that wraps the section. For
    // "<![CDATA[<a/>]]></XML>" i is 0 and f is 13, and mid(9, 4) gives "<a/>"; 9 is the length of
    // the opening marker.
    const qsizetype i = envelope.indexOf(QStringLiteral("<![CDATA["));
    const qsizetype f = envelope.indexOf(QStringLiteral("]]></XML>"));
    // A missing marker gives an empty string: indexOf returns -1, caught by i < 0 for the opening
    // one and by f < i for the closing one.
    return i < 0 || f < i ? QString() : envelope.mid(i + 9, f - i - 9);
}

// The head and tail of an envelope, written from the layout.
QString CabecaPublica(const char* operacao)
{
    // Callers compare with startsWith on the raw text, so prefix names, attribute order and the
    // absence of whitespace between elements all count here.
    return QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                          "xmlns:ser=\"urn:publica:servico\"><soapenv:Header/><soapenv:Body><ser:%1><XML><![CDATA[")
        .arg(QLatin1String(operacao));
}
QString CaudaPublica(const char* operacao)
{
    // Closes the elements opened by CabecaPublica, innermost first, and needs the same operation
    // name as the head.
    return QStringLiteral("]]></XML></ser:%1></soapenv:Body></soapenv:Envelope>").arg(QLatin1String(operacao));
}

// Fixture that joins the test database, a loopback server, a temporary log folder and
// configuration 1. GoogleTest builds a new one for each test, so queued answers and recorded
// requests do not pass from one test to the next.
class NfsePublicaTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        // The base goes first because the rows below are inserted in the database it prepares.
        TnTesteBanco::SetUp();
        ASSERT_TRUE(m_pasta.isValid());
        // The clock stands still at 2025-03-10 09:30:15, so a date taken from it can be compared
        // exactly, as the cancellation test does.
        SetRelogio([] { return QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)); });
        // Configuration 1 sends the provider's address to the loopback server under "/publica".
        // The row has to exist before Carregar(1) reads it into m_cfg.
        InserirLinha("CFGNFSE", {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Publica"}, {"TIPOAMBIENTE", "2"},
                                 {"CONFIGURACOES", QStringLiteral("Url=") + m_servidor.Url(QStringLiteral("/publica"))}});
        m_cfg.Carregar(1);
    }
    void TearDown() override
    {
        // The clock is set outside the fixture object, so the fixed one must be withdrawn here or
        // it would still be in place for later tests of the process.
        SetRelogio(nullptr);
        TnTesteBanco::TearDown();
    }
    QString Pasta() const { return m_pasta.path(); }
    // QTemporaryDir deletes the folder and the logs in it when the fixture is destroyed, so log
    // files must be checked inside the test.
    QTemporaryDir m_pasta;
    // Constructed as a member, before SetUp runs, because SetUp writes its address into the
    // configuration row.
    TnServidorTesteSoap m_servidor;
    TCfgNfse m_cfg;
};

// RPS rows in the run's dataset, for the generator.
class RpsPublica {
public:
    // The data module is created by class name and cast to the concrete type, which gives access
    // to its FCdsRps dataset.
    RpsPublica()
        : m_base(dynamic_cast<TTarvoGerarArqRPS*>(CriarDMNovo(QStringLiteral("TTarvoGerarArqRPS"))), &DestruirDMDefinitivo)
    {
    }
    // Adds one RPS of lot 7. Number and nature vary; provider, customer and service stay the same,
    // so several rows form a single lot. The CNAE is filled in on purpose: the lot test needs a
    // value there to show that the generator clears it.
    void Linha(int numero, int natureza)
    {
        TnClientDataSet& ds = *m_base->FCdsRps;
        // QVariantMap iterates in key order, so the fields are set alphabetically and not as
        // listed; nothing may rely on the order written here.
        const QVariantMap v{{"NumeroLote", 7},
                            {"IdentificacaoRpsNumero", numero},
                            {"IdentificacaoRpsTipo", "1"},
                            {"DataEmissao", QDateTime(QDate(2025, 3, 5), QTime(10, 0))},
                            {"NaturezaOperacao", natureza},
                            {"Status", true},
                            {"ServicoValorServicos", QVariant::fromValue(Decimal::fromString(QStringLiteral("1000")))},
                            {"ServicoIssRetido", false},
                            {"ServicoItemListaServico", "17.01"},
                            {"ServicoCodigoCnae", "6920601"},
                            {"ServicoDiscriminacao", QStringLiteral("Honorários")},
                            {"ServicoCodigoMunicipio", 4205407},
                            {"PrestadorCnpj", "11222333000181"},
                            {"PrestadorInscricaoMunicipal", "12345"},
                            {"TomadorInscrFederalTipo", 2},
                            {"TomadorInscrFederal", "11444777000161"},
                            {"TomadorRazaoSocial", "Cliente Doze Ltda"}};
        // Append opens the new row and Post stores it, so the values have to be set between the
        // two.
        ds.Append();
        for (auto it = v.begin(); it != v.end(); ++it) ds.FieldByName(it.key())->SetValue(it.value());
        ds.Post();
    }
    // The request receives a plain pointer to the dataset owned by m_base, so this object must
    // outlive the request and the generator's run. Office 1 is the one the test inserts in
    // ESCRITORIO.
    TnGeradorLoteRequest Requisicao()
    {
        TnGeradorLoteRequest r;
        r.CodigoEscrit = 1;
        r.CdsRps = m_base->FCdsRps.get();
        r.MapperRps = PegarMapperRps(*r.CdsRps);
        return r;
    }
    // Returns one column as text, in row order. It walks the dataset itself, so the cursor is left
    // at the end and a caller that needs a current row must position it again.
    QStringList Coluna(const char* nome) const
    {
        QStringList r;
        TnClientDataSet& ds = *m_base->FCdsRps;
        for (ds.First(); !ds.Eof(); ds.Next()) r << ds.FieldByName(QString::fromLatin1(nome))->AsString();
        return r;
    }
private:
    // The deleter type is spelled out because the module is released through DestruirDMDefinitivo
    // and not by a plain delete.
    std::unique_ptr<TTarvoGerarArqRPS, void (*)(TnDataModule*)> m_base;
};

} // namespace

// The nature of operation by environment, the empty CNAE kept in the
// dataset, the lot's patches.
TEST_F(NfsePublicaTeste, LoteNaturezaPorAmbienteECnaeVazio)
{
    // The generator's request names just the office. This row links office 1 to configuration 1,
    // where the environment changed in the loop is kept.
    InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"}, {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1},
                                {"SISTEMANFSE", 35}, {"CODIGOCFGNFSE", 1}});
    // In environment "1" the codes 101, 906 and 105 pass unchanged. In "2" 101 becomes 1 and 906
    // becomes 601, while 105 stays as it is, which shows that a code without a counterpart is
    // kept.
    const struct {
        const char* ambiente;
        QStringList naturezas;
    } casos[] = {{"1", {"101", "906", "105"}}, {"2", {"1", "601", "105"}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ambiente);
        // The environment is changed in the table before the generator runs; m_cfg, loaded in
        // SetUp, plays no part in this test.
        ExecutarOutroDesktop("update CFGNFSE set TIPOAMBIENTE = ?", {QString::fromLatin1(c.ambiente)});
        // A new dataset for each environment, since the generator writes the converted natures
        // back: a second run on the same rows would start from changed values.
        RpsPublica rps;
        rps.Linha(5, 101);
        rps.Linha(6, 906);
        rps.Linha(7, 105);
        const TnGeradorLoteResponse r = TnGeradorLotePublica().Exec(rps.Requisicao());
        // Read after Exec because the generator changes the caller's rows: the dataset must show
        // the natures that were sent, not those given.
        EXPECT_EQ(rps.Coluna("NaturezaOperacao"), c.naturezas);
        // Each of the three rows started with 6920601, so the empty values come from the
        // generator.
        EXPECT_EQ(rps.Coluna("ServicoCodigoCnae"), (QStringList{QString(), QString(), QString()}));
        // The natures are also read from the parsed lot, so that a conversion made in the dataset
        // but not in the document, or the other way round, is noticed.
        TnXMLDocument d;
        d.LoadFromXML(r.LoteGerado);
        QStringList enviadas;
        for (const TnXmlNode& n : TnXmlUtils::SelectNodes(d.DocumentElement(), TnXmlUtils::X("NaturezaOperacao")))
            enviadas << n.Text();
        EXPECT_EQ(enviadas, c.naturezas);
        EXPECT_FALSE(r.LoteGerado.contains(QStringLiteral("6920601")));
        // Compared as text, because the patches are textual: two spaces after LoteRps, versao
        // before id, and id in lower case. QuantidadeRps is 3, the number of rows added above.
        EXPECT_TRUE(r.LoteGerado.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                                           "<EnviarLoteRpsEnvio xmlns=\"urn:publica:nfse\">"
                                                           "<LoteRps  versao=\"1.00\" id=\"lote1\"><NumeroLote>7</NumeroLote>"
                                                           "<Cnpj>11222333000181</Cnpj><InscricaoMunicipal>12345</InscricaoMunicipal>"
                                                           "<QuantidadeRps>3</QuantidadeRps><ListaRps><Rps><InfRps id=\"InfRps1\">")))
            << r.LoteGerado.left(400).toStdString();
        // No attribute named "Id" may remain. XML names are case-sensitive, and the signature's
        // reference "#lote1" is expected to point at the lower-case id.
        EXPECT_FALSE(r.LoteGerado.contains(QStringLiteral(" Id=")));
        // The version must be put in exactly once, however many RPS the lot holds.
        EXPECT_EQ(r.LoteGerado.count(QStringLiteral("<LoteRps  versao=\"1.00\" ")), 1);
        EXPECT_TRUE(r.Erros.isEmpty());
        EXPECT_TRUE(r.ExtensaoArquivo.isEmpty());
    }
}

// The signed lot in a CDATA section of the envelope written by hand, no SOAP
// action, its log; the protocol and messages of the answer; a certificate
// given is not reported.
TEST_F(NfsePublicaTeste, EnvioDoLote)
{
    // A lot in the shape the generator gives, without any RPS, so the transmission is tested apart
    // from the generation.
    const QString lote = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsEnvio xmlns=\"urn:publica:nfse\">"
                                        "<LoteRps  versao=\"1.00\" id=\"lote1\"><NumeroLote>7</NumeroLote><Cnpj>1</Cnpj>"
                                        "<InscricaoMunicipal>2</InscricaoMunicipal><QuantidadeRps>0</QuantidadeRps></LoteRps>"
                                        "</EnviarLoteRpsEnvio>");
    // The answer carries a protocol and a message together, to show that a message does not make
    // the transmitter drop the protocol.
    m_servidor.Responder(QStringLiteral("/publica"), QString(),
                         RespostaPublica(QStringLiteral("RecepcionarLoteRps"),
                                         QStringLiteral("<EnviarLoteRpsResposta xmlns=\"urn:publica:nfse\"><NumeroLote>7</NumeroLote>"
                                                        "<Protocolo>PB-55</Protocolo><ListaMensagemRetorno><MensagemRetorno>"
                                                        "<Codigo>A1</Codigo><Mensagem>Aviso &amp; nota</Mensagem>"
                                                        "</MensagemRetorno></ListaMensagemRetorno></EnviarLoteRpsResposta>")));
    TnTransmitidorLoteRequest req;
    req.Lote = lote;
    req.Certificado = CertificadoPublica();
    req.CfgNfse = &m_cfg;
    req.NumeroLote = 7;
    // The folder and the lot number 7 together give the log checked below,
    // Enviar_lote_7_request.xml.
    req.PastaLog = Pasta();
    const TnTransmitidorLoteResponse r = TnTransmitidorLotePublica().Exec(req);

    // Fatal on purpose: what follows reads the last request, which has to be the only one made.
    ASSERT_EQ(m_servidor.Requisicoes().size(), 1);
    const TnRequisicaoTeste envio = m_servidor.Ultima();
    EXPECT_EQ(envio.SoapAction, QString());
    const QString texto = envio.Texto();
    // The XML declaration of the lot must survive signing and stand directly after the CDATA
    // opening.
    EXPECT_TRUE(texto.startsWith(CabecaPublica("RecepcionarLoteRps") + QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")))
        << texto.left(300).toStdString();
    // The signature is the last child of the root, so it stands beside LoteRps and not inside it.
    EXPECT_TRUE(texto.endsWith(QStringLiteral("</Signature></EnviarLoteRpsEnvio>") + CaudaPublica("RecepcionarLoteRps")))
        << texto.right(200).toStdString();
    // The signature is checked on the text cut out of the envelope as received, so damage done
    // while wrapping the document would show too.
    const QString assinado = DocumentoDoEnvelopePublica(texto);
    const TnVerificacaoXml v = VerificarAssinaturaXml(assinado, AcPublica());
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    // The reference names the id of LoteRps, so the signature covers that element and not the
    // whole document.
    EXPECT_EQ(v.Referencia, QStringLiteral("#lote1"));
    EXPECT_EQ(ContarAssinaturasXml(assinado), 1);
    EXPECT_TRUE(QFile::exists(QDir(Pasta()).filePath(QStringLiteral("Enviar_lote_7_request.xml"))));

    EXPECT_EQ(r.Protocolo, QStringLiteral("PB-55"));
    // Each message becomes "code - text". The ampersand is plain again after both levels of
    // escaping are undone, the envelope's and the document's.
    EXPECT_EQ(r.Erros, QStringList{QStringLiteral("A1 - Aviso & nota")});
    EXPECT_TRUE(r.Conteudo.contains(QStringLiteral("<Protocolo>PB-55</Protocolo>")));
    EXPECT_EQ(r.CertificadoUtilizado, QString());
}

// Situation 2: its messages and "Lote ainda não processado", no lot query;
// 5 or empty: nothing added, no lot query; 3: the lot query, whose messages
// replace the situation's and whose NFS-e carry the request's series.
TEST_F(NfsePublicaTeste, SituacaoEConsultaDoLote)
{
    // Every situation answer carries the message S1, so the table below can tell whether the
    // situation's messages were kept or replaced.
    const auto situacao = [](const char* s) {
        return QStringLiteral("<ConsultarSituacaoLoteRpsResposta xmlns=\"urn:publica:nfse\"><NumeroLote>7</NumeroLote>"
                              "<Situacao>%1</Situacao><ListaMensagemRetorno><MensagemRetorno><Codigo>S1</Codigo>"
                              "<Mensagem>Da situação</Mensagem></MensagemRetorno></ListaMensagemRetorno>"
                              "</ConsultarSituacaoLoteRpsResposta>")
            .arg(QLatin1String(s));
    };
    // Both NFS-e come with series "Z" while the request has "A", which makes the origin of the
    // resulting series visible.
    const QString lote = QStringLiteral(
        "<ConsultarLoteRpsResposta xmlns=\"urn:publica:nfse\"><ListaNfse>"
        "<CompNfse><Nfse><InfNfse><Numero>301</Numero><CodigoVerificacao>AB1</CodigoVerificacao>"
        "<DataEmissao>2025-03-06T08:00:00</DataEmissao><IdentificacaoRps><Numero>5</Numero><Serie>Z</Serie></IdentificacaoRps>"
        "</InfNfse></Nfse></CompNfse>"
        "<CompNfse><Nfse><InfNfse><Numero>302</Numero><CodigoVerificacao>AB2</CodigoVerificacao>"
        "<DataEmissao>2025-03-07T08:00:00</DataEmissao><IdentificacaoRps><Numero>6</Numero><Serie>Z</Serie></IdentificacaoRps>"
        "</InfNfse></Nfse></CompNfse></ListaNfse><ListaMensagemRetorno><MensagemRetorno><Codigo>L1</Codigo>"
        "<Mensagem>Do lote</Mensagem></MensagemRetorno></ListaMensagemRetorno></ConsultarLoteRpsResposta>");
    TnConsultadorNfseRequest req;
    req.Certificado = CertificadoPublica();
    req.CnpjEscrit = QStringLiteral("11222333000181");
    req.InscrMunicEscrit = QStringLiteral("12345");
    // The angle brackets show whether the protocol is escaped when it is put into the request
    // documents: "PB<55>" has to arrive as "PB&lt;55&gt;".
    req.Protocolo = QStringLiteral("PB<55>");
    req.CfgNfse = &m_cfg;
    req.NumeroLoteRPS = 7;
    req.PastaLogs = Pasta();
    req.SerieRPSOriginal = QStringLiteral("A");

    // The last column counts exchanges: 1 when the consultation ends with the situation, 2 when
    // the lot query follows. Situation "1" also stops there and adds its own text,
    // SnPublicaLoteNaoRecebido, after the provider's message.
    const struct {
        const char* situacao;
        QStringList erros;
        int requisicoes;
    } casos[] = {{"2", {QStringLiteral("S1 - Da situação"), SnPublicaLoteNaoProcessado}, 1},
                 {"1", {QStringLiteral("S1 - Da situação"), SnPublicaLoteNaoRecebido}, 1},
                 {"5", {QStringLiteral("S1 - Da situação")}, 1},
                 {"", {QStringLiteral("S1 - Da situação")}, 1},
                 {"3", {QStringLiteral("L1 - Do lote")}, 2}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.situacao);
        // A server per case starts the request count at zero and discards an answer the previous
        // case left unused.
        TnServidorTesteSoap servidor;
        // The new server has another address, so the row is updated first and a local
        // configuration loaded from it; m_cfg still holds the address from SetUp.
        ExecutarOutroDesktop("update CFGNFSE set CONFIGURACOES = ?", {QStringLiteral("Url=") + servidor.Url(QStringLiteral("/p"))});
        TCfgNfse cfg;
        cfg.Carregar(1);
        // This points to a local of the loop body, so req may be used only within the turn that
        // set it.
        req.CfgNfse = &cfg;
        // The lot answer is queued even where no lot query is expected, so an unwanted query would
        // be answered normally and then show up in the request count.
        servidor.Responder(QStringLiteral("/p"), QString(),
                           {RespostaPublica(QStringLiteral("ConsultarSituacaoLoteRps"), situacao(c.situacao)),
                            RespostaPublica(QStringLiteral("ConsultarLoteRps"), lote)});
        const TnConsultadorNfseResponse r = TnConsultadorNfsePublica().Exec(req);
        EXPECT_EQ(r.Erros, c.erros);
        // Fatal, because first() below needs at least one recorded request.
        ASSERT_EQ(servidor.Requisicoes().size(), c.requisicoes);
        // The situation request: the protocol after the signature of the provider.
        const QString pedido = DocumentoDoEnvelopePublica(servidor.Requisicoes().first().Texto());
        // Prestador carries the id "ass1" and the signature follows it directly; the reference
        // checked below must name that id.
        EXPECT_TRUE(pedido.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConsultarSituacaoLoteRpsEnvio "
                                                     "xmlns=\"urn:publica:nfse\"><Prestador id=\"ass1\"><Cnpj>11222333000181"
                                                     "</Cnpj><InscricaoMunicipal>12345</InscricaoMunicipal></Prestador><Signature")))
            << pedido.toStdString();
        EXPECT_TRUE(pedido.endsWith(QStringLiteral("</Signature><Protocolo>PB&lt;55&gt;</Protocolo></ConsultarSituacaoLoteRpsEnvio>")));
        const TnVerificacaoXml v = VerificarAssinaturaXml(pedido, AcPublica());
        EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
        EXPECT_EQ(v.Referencia, QStringLiteral("#ass1"));
        EXPECT_TRUE(QFile::exists(QDir(Pasta()).filePath(QStringLiteral("Consultar_Situacao_lote_7_request.xml"))));
        // With a single exchange the returned XML is the situation answer itself. For the empty
        // case the text looked for is "<Situacao></Situacao>".
        if (c.requisicoes == 1) {
            EXPECT_TRUE(r.XML.contains(QStringLiteral("<Situacao>%1</Situacao>").arg(QLatin1String(c.situacao))));
            EXPECT_TRUE(r.NfseGeradas.isEmpty());
            continue;
        }
        // The lot query places the protocol before the signature, the reverse of the situation
        // request, so the two documents cannot share one fixed layout.
        const QString pedidoLote = DocumentoDoEnvelopePublica(servidor.Ultima().Texto());
        EXPECT_TRUE(pedidoLote.contains(QStringLiteral("</Prestador><Protocolo>PB&lt;55&gt;</Protocolo><Signature")))
            << pedidoLote.toStdString();
        EXPECT_TRUE(VerificarAssinaturaXml(pedidoLote, AcPublica()).Valida);
        // After two exchanges the XML returned is that of the lot query and no longer the
        // situation answer.
        EXPECT_TRUE(r.XML.contains(QStringLiteral("<Numero>302</Numero>")));
        ASSERT_EQ(r.NfseGeradas.size(), 2);
        EXPECT_EQ(r.NfseGeradas[0].NfseNumero, QStringLiteral("301"));
        // NumeroNS is the number of the RPS, 5 for NFS-e 301, which is how a returned note is
        // matched to the row it came from.
        EXPECT_EQ(r.NfseGeradas[0].NumeroNS, 5);
        // The answer says "Z"; the "A" comes from SerieRPSOriginal in the request.
        EXPECT_EQ(r.NfseGeradas[1].SerieNS, QStringLiteral("A"));
        EXPECT_EQ(r.NfseGeradas[1].CodigoVerif, QStringLiteral("AB2"));
        EXPECT_EQ(r.NfseGeradas[1].DataEmissao.date(), QDate(2025, 3, 7));
    }
}

// The cancellation request written by hand (values escaped), signed into
// Pedido; a confirmation succeeds at the clock's time, an answer without one
// does not.
TEST_F(NfsePublicaTeste, Cancelamento)
{
    TnCanceladorNfseRequest req;
    req.NfseResumo.NfseNumero = QStringLiteral("301");
    req.CnpjEscrit = QStringLiteral("11222333000181");
    // The ampersand makes a missing escape visible, as it would leave the hand-written document
    // malformed.
    req.InscrMunicipalEscrit = QStringLiteral("12&3");
    req.CodigoMunicipioNota = QStringLiteral("4205407");
    req.Certificado = CertificadoPublica();
    req.CfgNfse = &m_cfg;
    req.PastaLogs = Pasta();
    // The two answers are used in the order given: the first Exec gets the confirmation, the
    // second the refusal.
    m_servidor.Responder(
        QStringLiteral("/publica"), QString(),
        {RespostaPublica(QStringLiteral("CancelarNfse"),
                         QStringLiteral("<CancelarNfseResposta xmlns=\"urn:publica:nfse\"><Cancelamento><Confirmacao>"
                                        "<DataHora>2025-03-10T09:00:00</DataHora></Confirmacao></Cancelamento></CancelarNfseResposta>")),
         RespostaPublica(QStringLiteral("CancelarNfse"),
                         QStringLiteral("<CancelarNfseResposta xmlns=\"urn:publica:nfse\"><ListaMensagemRetorno><MensagemRetorno>"
                                        "<Codigo>E79</Codigo><Mensagem>Nota já cancelada</Mensagem></MensagemRetorno>"
                                        "</ListaMensagemRetorno></CancelarNfseResposta>"))});
    const TnCanceladorNfseResponse ok = TnCanceladorNfsePublica().Exec(req);
    const QString pedido = DocumentoDoEnvelopePublica(m_servidor.Ultima().Texto());
    // The text stops at "<Signature" so that its attributes are left to the signature check. No
    // cancellation code is set in the request, yet the document must carry C001.
    const QString esperado = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CancelarNfseEnvio xmlns=\"urn:publica:nfse\"><Pedido>"
        "<InfPedidoCancelamento id=\"assinar\"><IdentificacaoNfse><Numero>301</Numero><Cnpj>11222333000181</Cnpj>"
        "<InscricaoMunicipal>12&amp;3</InscricaoMunicipal><CodigoMunicipio>4205407</CodigoMunicipio></IdentificacaoNfse>"
        "<CodigoCancelamento>C001</CodigoCancelamento></InfPedidoCancelamento><Signature");
    EXPECT_TRUE(pedido.startsWith(esperado)) << pedido.toStdString();
    // The signature closes inside Pedido, beside InfPedidoCancelamento, whose id "assinar" it
    // references.
    EXPECT_TRUE(pedido.endsWith(QStringLiteral("</Signature></Pedido></CancelarNfseEnvio>")));
    const TnVerificacaoXml v = VerificarAssinaturaXml(pedido, AcPublica());
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    EXPECT_EQ(v.Referencia, QStringLiteral("#assinar"));
    EXPECT_TRUE(m_servidor.Ultima().Texto().startsWith(CabecaPublica("CancelarNfse")));
    EXPECT_TRUE(ok.Sucesso);
    // The provider's DataHora says 09:00:00 and the fixed clock 09:30:15. The result has the
    // clock's time, so the date in the answer is not the one used.
    EXPECT_EQ(ok.DataCancelamento, QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
    EXPECT_TRUE(ok.Erros.isEmpty());
    EXPECT_TRUE(ok.Conteudo.contains(QStringLiteral("Confirmacao")));
    EXPECT_EQ(ok.CertificadoUtilizado, QString());

    // The same request is sent again. A refusal is reported in the result and not by an exception:
    // Sucesso is false, the date is invalid and the provider's message is in Erros.
    const TnCanceladorNfseResponse recusa = TnCanceladorNfsePublica().Exec(req);
    EXPECT_FALSE(recusa.Sucesso);
    EXPECT_FALSE(recusa.DataCancelamento.isValid());
    EXPECT_EQ(recusa.Erros, QStringList{QStringLiteral("E79 - Nota já cancelada")});
}

// A malformed answer ends the call naming the exchange and the line.
TEST_F(NfsePublicaTeste, RespostaMalFormada)
{
    // The line break after "<a>" puts the mismatched closing tag on the second line, which is the
    // line the message must name.
    m_servidor.Responder(QStringLiteral("/publica"), QString(),
                         RespostaPublica(QStringLiteral("RecepcionarLoteRps"), QStringLiteral("<a>\n<b></a>")));
    TnTransmitidorLoteRequest req;
    // A bare lot is enough here, but it keeps the id that the signature refers to.
    req.Lote = QStringLiteral("<EnviarLoteRpsEnvio><LoteRps id=\"lote1\"/></EnviarLoteRpsEnvio>");
    req.Certificado = CertificadoPublica();
    req.CfgNfse = &m_cfg;
    req.NumeroLote = 8;
    req.PastaLog = Pasta();
    const QString m = MensagemDe([&] { TnTransmitidorLotePublica().Exec(req); });
    // The path names the response log of lot 8, so the message tells which exchange failed and
    // where its text can be read.
    EXPECT_TRUE(m.contains(QDir(Pasta()).filePath(QStringLiteral("Enviar_lote_8_response.xml")))) << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("linha 2"))) << m.toStdString();
}

// Without a certificate the call takes the office's and reports it; the
// cancellation does the same.
TEST_F(NfsePublicaTeste, CertificadoEscolhidoNaChamadaERelatado)
{
    // The selected office and the remembered certificate choices outlive the test. A destructor
    // restores them even when a fatal assertion returns early.
    struct Restaurar {
        ~Restaurar()
        {
            nDMConexao().Selecao().Remover(QStringLiteral("CodigoEscrit"));
            nCertificadoNFSe::EsquecerEscolhas();
        }
    } restaurar;
    InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"}, {"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1},
                                {"SISTEMANFSE", 35}, {"CODIGOCFGNFSE", 1}});
    auto& certs = TnTesteCertificados::Padrao();
    // The certificate goes to a file protected by "s-publica", and the office's record must be
    // given the same password to be able to open it.
    nCertificadoNFSe::GravarCertificadoEscritorio(
        1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("s-publica"), Pasta(), QStringLiteral("p.pfx")),
        QStringLiteral("s-publica"));
    // The requests below name neither a certificate nor an office, so office 1 has to be known
    // from the connection's selection.
    nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 1);
    const QString escolhido = nCertificadoNFSe::CertificadoDoEscritorio(1);
    // Without this check the comparisons below would also hold if both sides were empty.
    ASSERT_FALSE(escolhido.isEmpty());
    // Answers cut down to what the two calls look for, one for the sending and one for the
    // cancellation, in that order.
    m_servidor.Responder(QStringLiteral("/publica"), QString(),
                         {RespostaPublica(QStringLiteral("RecepcionarLoteRps"), QStringLiteral("<R><Protocolo>P</Protocolo></R>")),
                          RespostaPublica(QStringLiteral("CancelarNfse"), QStringLiteral("<R><Confirmacao/></R>"))});
    TnTransmitidorLoteRequest req;
    req.Lote = QStringLiteral("<EnviarLoteRpsEnvio><LoteRps id=\"lote1\"/></EnviarLoteRpsEnvio>");
    req.CfgNfse = &m_cfg;
    req.NumeroLote = 9;
    const TnTransmitidorLoteResponse r = TnTransmitidorLotePublica().Exec(req);
    // A certificate the call had to find is reported, whereas one given in the request leaves this
    // field empty, as the sending and cancellation tests show.
    EXPECT_EQ(r.CertificadoUtilizado, escolhido);
    // Shows that the reported certificate was really put to use: the signature sent has to verify
    // against the test authority.
    EXPECT_TRUE(VerificarAssinaturaXml(DocumentoDoEnvelopePublica(m_servidor.Ultima().Texto()), AcPublica()).Valida);
    TnCanceladorNfseRequest c;
    c.NfseResumo.NfseNumero = QStringLiteral("1");
    c.CfgNfse = &m_cfg;
    EXPECT_EQ(TnCanceladorNfsePublica().Exec(c).CertificadoUtilizado, escolhido);
}

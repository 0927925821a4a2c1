// The ABRASF 1.00 lots sent to municipal web services (systems 15, 16, 29,
// 31 and 51): their files, signatures and sendings, against the loopback server.
#include "ApoioTesteAbrasf2.h"
#include "nfse/rps/TarvoDPGerarArqRPSPE0111_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSPR0119_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSPronim_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSRN0089_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSRS0399_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSSC0126_U.h"
#include "nfse/TarvoWSDLRS0399ConsultarNFSe_U.h"
#include "nfse/TarvoWsdlFozIguacuPR_U.h"
#include "nfse/nWsdlMunicipal.h"
#include "nfse/TarvoSistemaNfse_U.h"
#include <QRegularExpression>
#include <QSettings>

using namespace apoio_abrasf2;

namespace {

// Default namespace of the lots and answers built with it here; it also serves to put a namespace
// back on a lot that was sent without one.
const QString kNs100 = QStringLiteral("http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd");
const QString kNsXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString kNsXsd = QStringLiteral("http://www.w3.org/2001/XMLSchema");

// Validates `xml` against the schema file named by `esquema` and returns the errors, none when it
// is valid. The declaration is taken off first, and the namespace is left as it came, so it must
// already be the schema's own.
QStringList ErrosEsquema(const QString& xml, const char* esquema)
{
    return TnValidadorXsd::Validar(SemDeclaracao(xml), TnValidadorXsd::Esquema(QString::fromLatin1(esquema)));
}

QString EnviarLoteRpsResposta(const QString& interior)
{
    // arg() is applied to the opening tag before `interior` is joined on, so a percent sign in the
    // content cannot be taken for a marker.
    return QStringLiteral("<EnviarLoteRpsResposta xmlns=\"%1\">").arg(kNs100) + interior + QStringLiteral("</EnviarLoteRpsResposta>");
}
// Content of an accepted answer. Its NumeroLote is the 7 under which Gerar runs the lot, and P-7
// is the protocol the tests look for in LOTERPSPROTOCOLO.
const QString kAceito = QStringLiteral("<NumeroLote>7</NumeroLote><DataRecebimento>2024-03-05T14:07:10</DataRecebimento>"
                                       "<Protocolo>P-7</Protocolo>");

// Every signature of `xml` verified by xmlsec1 against the test authority; their references.
QStringList ReferenciasVerificadas(const QString& xml)
{
    // The certificate of the test authority is the trust anchor passed to each verification.
    const QByteArray ac = TnTesteCertificados::Padrao().AC().CertificadoDer;
    QStringList r;
    // Walks the signatures by index. An invalid one is reported but its reference is still listed,
    // and a text without signatures gives an empty list, so comparing the result with the expected
    // references also checks how many there are and their order.
    for (int i = 0; i < ContarAssinaturasXml(xml); ++i) {
        const TnVerificacaoXml v = VerificarAssinaturaXml(xml, ac, i);
        EXPECT_TRUE(v.Valida) << i << ": " << v.Erro.toStdString();
        r << v.Referencia;
    }
    return r;
}

// Fixture shared by the web-service members. Gerar runs one generator for lot 7 and keeps its
// messages, while Bytes and ValoresNoArquivo read back the file it wrote; what was sent is read
// from the server.
class MembrosTeste : public Abrasf2Teste {
protected:
    void SetUp() override
    {
        Abrasf2Teste::SetUp();
        // Gives sending and query a path each on the loopback server; tests that need other paths
        // call Enderecos again.
        Enderecos("/membro/envio", "/membro/consulta");
    }

public:
    // Runs the generator `G` over invoices `inicio`..`fim` as lot 7; an error
    // of the sending (no answer set up) is caught and returned.
    template <class G>
    QString Gerar(int sistema, int inicio, int fim)
    {
        // The system is chosen before the generator is created and prepared, so that the run finds
        // the configuration it is meant for.
        Sistema(sistema);
        auto registro = RegistroGerador::De<GeradorDeTeste<G>>("TGeradorMembroTeste");
        auto g = NovoNivelAbrasf<GeradorDeTeste<G>>("TGeradorMembroTeste");
        Preparar(*g, inicio, fim, 7);
        QString erro;
        // The error is caught so that the file and the messages of a failed sending can still be
        // examined after the run.
        try {
            g->Executar();
        } catch (const EnException& e) {
            erro = e.Message();
        }
        // Overwritten by each run, so a test must look at the messages before it calls Gerar
        // again.
        m_mensagens = Arvore(g->MsgTree());
        // An empty text means that no EnException was raised, not that the lot was accepted: a
        // rejection by the provider is reported in m_mensagens.
        return erro;
    }
    // Raw bytes of the lot file without any decoding, which the encoding checks need; empty when
    // the file cannot be opened.
    QByteArray Bytes() const
    {
        QFile f(Arquivo(7));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The text of the first element `nome` of the lot file, read as its declaration says.
    QStringList ValoresNoArquivo(const char* nome) const { return ValoresNoArquivo(Arquivo(7), nome); }
    // The same of the file `arquivo`; "(sem arquivo)" when there is none.
    static QStringList ValoresNoArquivo(const QString& arquivo, const char* nome)
    {
        // A marker instead of an empty list, so that a file that was never written is not mistaken
        // for a file without the element.
        if (!QFile::exists(arquivo)) return {QStringLiteral("(sem arquivo)")};
        TnXMLDocument doc;
        doc.LoadFromFile(arquivo);
        QStringList r;
        // Walks the tree from the root in document order and collects the text of each element
        // with that local name, whatever its namespace or depth. Three RPS thus give up to three
        // values, and "Numero" yields the RPS number as well as the address number. It is a
        // std::function because the lambda has to call itself.
        std::function<void(const TnXmlNode&)> descer = [&](const TnXmlNode& n) {
            if (n.LocalName() == QLatin1String(nome)) r << n.Text();
            for (const TnXmlNode& f : n.ChildNodes()) descer(f);
        };
        descer(doc.DocumentElement());
        return r;
    }
    // Messages of the last run, as lines of text.
    QStringList m_mensagens;
};

} // namespace

// Writes one invoice per case and reads Aliquota back from the file, since the members format the
// same percentage differently and disagree on whether a zero rate is written.
TEST_F(MembrosTeste, AliquotaDeCadaMembro)
{
    struct Caso {
        const char* nome;
        int sistema;
        // Holds the run for one generator class; the class is a template argument and could not be
        // stored in the table otherwise.
        std::function<QString(MembrosTeste&)> gerar;
        const char* aliquota;
        const char* esperado;  // null: no Aliquota
    };
    // Turns a generator class and a system into a function. std::type_identity carries the class
    // as a value without creating a generator, and G recovers it from the argument's type.
    const auto de = [](auto tipo, int sistema) {
        using G = typename decltype(tipo)::type;
        // The run takes invoice 1 alone; `sistema` is captured by value because the function
        // outlives this call.
        return std::function<QString(MembrosTeste&)>([sistema](MembrosTeste& t) { return t.template Gerar<G>(sistema, 1, 1); });
    };
    const std::function<QString(MembrosTeste&)> rn = de(std::type_identity<TTarvoDPGerarArqRPSRN0089>{}, 15),
                                                 pr = de(std::type_identity<TTarvoDPGerarArqRPSPR0119>{}, 16),
                                                 rs = de(std::type_identity<TTarvoDPGerarArqRPSRS0399>{}, 51),
                                                 pronim = de(std::type_identity<TTarvoDPGerarArqRPSPronim>{}, 29),
                                                 pe = de(std::type_identity<TTarvoDPGerarArqRPSPE0111>{}, 31);
    // A rate of 5 percent is 0.05 for RN0089, 0.0500 for PR0119, RS0399 and Pronim, and 00000.05
    // for PE0111. A zero rate drops the element for RN0089 and gives 0.0000 for PR0119 and RS0399.
    const Caso casos[] = {
        {"RN0089 5", 15, rn, "5", "0.05"},          {"RN0089 2,5", 15, rn, "2.5", "0.025"},
        {"RN0089 0", 15, rn, "0", nullptr},         {"PR0119 5", 16, pr, "5", "0.0500"},
        {"PR0119 2,5", 16, pr, "2.5", "0.0250"},    {"PR0119 0", 16, pr, "0", "0.0000"},
        {"RS0399 5", 51, rs, "5", "0.0500"},        {"RS0399 2,5", 51, rs, "2.5", "0.0250"},
        {"RS0399 0", 51, rs, "0", "0.0000"},        {"Pronim 5", 29, pronim, "5", "0.0500"},
        {"Pronim 2,5", 34, pronim, "2.5", "0.0250"}, {"PE0111 5", 31, pe, "5", "00000.05"},
        {"PE0111 2,5", 31, pe, "2.5", "00000.025"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Invoice 1 is created again with another rate in each case, so the rows of the previous
        // case have to go first, the complement and the items before the invoice they belong to.
        ExecutarOutroDesktop("delete from SERVICONOTACOMPLEM");
        ExecutarOutroDesktop("delete from SERVICONOTAITEM");
        ExecutarOutroDesktop("delete from SERVICONOTA");
        NotaCompleta(1, {}, c.aliquota);
        // The returned error is dropped: no answer is set up for the sending, and the check
        // concerns the file alone.
        c.gerar(*this);
        // A null expectation becomes an empty list. A missing file would give the "(sem arquivo)"
        // marker and fail, so it cannot pass for a left-out element.
        EXPECT_EQ(ValoresNoArquivo("Aliquota"), c.esperado ? QStringList{QString::fromLatin1(c.esperado)} : QStringList());
    }
}

// Follows a lot of three through the file, the request, the signatures, the schema and the
// protocol. The second invoice has its ISS withheld and a zero rate, which tests the values of one
// RPS against its neighbours.
TEST_F(MembrosTeste, RN0089LoteDeTresAssinadoComAsDeclaracoesDaRaiz)
{
    for (int n = 1; n <= 3; ++n) NotaCompleta(n);
    // Invoice 2 alone has no ISS of its own, 50 withheld and rate 0.
    ExecutarOutroDesktop("update SERVICONOTA set VALORISS = 0, VALORISSRETIDO = 50, ALIQISS = 0 where NUMERONS = 2");
    // Accents and a second address go into the client, to see the name come out as "Acao Unica
    // Ltda" and the Email as its first address.
    ExecutarOutroDesktop("update CLIENTE set EMAILCLIENTE = 'a@x.com;b@y.com', RAZAOSOCIALCLIENTE = 'Ação Única Ltda'");
    // The action is left empty, so this test does not tie the answer to a particular SOAPAction.
    m_servidor.Responder(QStringLiteral("/membro/envio"), QString(),
                         RespostaOutputXml(QStringLiteral("RecepcionarLoteRps"), EnviarLoteRpsResposta(kAceito)));
    EXPECT_EQ(Gerar<TTarvoDPGerarArqRPSRN0089>(15, 1, 3), QString());

    // The file: UTF-8, the root declaring xsi, xsd and the default namespace, in this order.
    const QString arquivo = QString::fromUtf8(Bytes());
    // The order of the root's declarations is compared as text, because a parsed document would no
    // longer show it.
    EXPECT_TRUE(arquivo.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"))) << arquivo.left(80).toStdString();
    EXPECT_TRUE(arquivo.contains(QStringLiteral("<EnviarLoteRpsEnvio xmlns:xsi=\"%1\" xmlns:xsd=\"%2\" xmlns=\"%3\">")
                                     .arg(kNsXsi, kNsXsd, kNs100)))
        << arquivo.left(300).toStdString();
    // The second invoice has VALORISS 0 and VALORISSRETIDO 50, and its ValorIss is still 50.00
    // like the others.
    EXPECT_EQ(ValoresNoArquivo("ValorIss"), (QStringList{"50.00", "50.00", "50.00"}));
    EXPECT_EQ(ValoresNoArquivo("Aliquota"), (QStringList{"0.05", "0.05"}));  // the second's rate 0 is left out
    EXPECT_EQ(ValoresNoArquivo("Email"), (QStringList{"a@x.com", "a@x.com", "a@x.com"}));
    EXPECT_EQ(ValoresNoArquivo("RazaoSocial"), (QStringList{"Acao Unica Ltda", "Acao Unica Ltda", "Acao Unica Ltda"}));

    // The text received: ids named Id, one signature per InfRps and on LoteRps, all valid.
    const QList<TnRequisicaoTeste> chamadas = Chamadas("/membro/envio");
    ASSERT_EQ(chamadas.size(), 1);
    // The lot travels inside CDATA in the request; it is taken out and its declaration removed
    // before signatures and schema are checked.
    const QString lote = SemDeclaracao(DadosCdata(chamadas[0]));
    // One reference for each of the three InfRps, then the lot's. The lot's Id is lote1 although
    // its number is 7, so the Id must not be derived from the lot number.
    EXPECT_EQ(ReferenciasVerificadas(lote), (QStringList{"#InfRps1", "#InfRps2", "#InfRps3", "#lote1"}));
    // A namespace written again on Rps is searched for in the text, and the count of bare tags
    // then confirms that all three are there.
    EXPECT_FALSE(lote.contains(QStringLiteral("<Rps xmlns"))) << lote.toStdString();
    EXPECT_EQ(lote.count(QStringLiteral("<Rps>")), 3);
    // The lot as received, signatures included, must satisfy the DBSeller schema, not merely the
    // file written before the sending.
    EXPECT_EQ(ErrosEsquema(lote, "nfse/DBSeller/1.00/nfse.xsd").join(u'\n').toStdString(), "");
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where NUMEROLOTERPS = 7").toString(), QStringLiteral("P-7"));
    // The accepted lot is followed by one query, for lot 7.
    EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes(), QList<int>{7});
}

// Both members must write their file in ISO-8859-1, so the test looks at bytes and not at decoded
// text, where a wrong encoding could go unnoticed.
TEST_F(MembrosTeste, PR0119ERS0399GravamEmLatin1)
{
    struct Caso {
        const char* nome;
        int sistema;
        // Chooses the generator class, since a template argument cannot be taken from a variable
        // at run time.
        bool rs;
    };
    for (const Caso& c : {Caso{"PR0119", 16, false}, Caso{"RS0399", 51, true}}) {
        SCOPED_TRACE(c.nome);
        ExecutarOutroDesktop("delete from SERVICONOTACOMPLEM");
        ExecutarOutroDesktop("delete from SERVICONOTAITEM");
        ExecutarOutroDesktop("delete from SERVICONOTA");
        NotaCompleta(1);
        // The ç is the character that tells the encodings apart: one byte, E7, in ISO-8859-1 and
        // two, C3 A7, in UTF-8.
        ExecutarOutroDesktop("update CLIENTE set BAIRROENDERCLIENTE = 'Praça'");
        // The casts to void give both branches one type and drop the sending error; no answer is
        // set up here.
        c.rs ? (void)Gerar<TTarvoDPGerarArqRPSRS0399>(c.sistema, 1, 1) : (void)Gerar<TTarvoDPGerarArqRPSPR0119>(c.sistema, 1, 1);
        const QByteArray bytes = Bytes();
        EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")) << bytes.left(60).toStdString();
        // The literal is split after \xE7 because a hexadecimal escape takes as many hex digits as
        // follow, and the letter a is one of them.
        EXPECT_TRUE(bytes.contains("<Bairro>Pra\xE7" "a</Bairro>")) << bytes.toStdString();
    }
}

// Follows a lot of two through a SOAP 1.2 sending: action, content type, operation, and the lot
// carried as escaped text in the xml parameter.
TEST_F(MembrosTeste, RS0399EnviaADeclaracaoEOLoteAssinado)
{
    for (int n = 1; n <= 2; ++n) NotaCompleta(n);
    // Taken from the port type, so the answer built here and the request checked below use the
    // namespace the client itself uses.
    const QString ns = NFSEconsultaPortType::Porta().Namespace;
    // The server answers for this action; the inner response is escaped, so the client must read
    // it as text from the return element.
    m_servidor.Responder(QStringLiteral("/membro/envio"), QStringLiteral("urn:recepcionarLoteRps"),
                         TnRespostaTeste::Texto(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope "
                                                               "xmlns:soapenv=\"http://www.w3.org/2003/05/soap-envelope\"><soapenv:Body>"
                                                               "<ns:recepcionarLoteRpsResponse xmlns:ns=\"%1\"><ns:return>")
                                                    .arg(ns) +
                                                EnviarLoteRpsResposta(kAceito).toHtmlEscaped() +
                                                QStringLiteral("</ns:return></ns:recepcionarLoteRpsResponse></soapenv:Body></soapenv:Envelope>")));
    EXPECT_EQ(Gerar<TTarvoDPGerarArqRPSRS0399>(51, 1, 2), QString());
    const QList<TnRequisicaoTeste> chamadas = Chamadas("/membro/envio");
    ASSERT_EQ(chamadas.size(), 1);
    EXPECT_EQ(chamadas[0].SoapAction, QStringLiteral("urn:recepcionarLoteRps"));
    // application/soap+xml is the media type of SOAP 1.2; SOAP 1.1 would use text/xml.
    EXPECT_TRUE(chamadas[0].ContentType().startsWith("application/soap+xml")) << chamadas[0].ContentType().toStdString();
    TnXMLDocument envelope;
    envelope.LoadFromXML(chamadas[0].Texto(), QStringLiteral("envio"));
    const TnXmlNode operacao = CorpoSoap(envelope, QStringLiteral("envio")).ChildNodes(0);
    EXPECT_EQ(operacao.LocalName(), QStringLiteral("recepcionarLoteRps"));
    EXPECT_EQ(operacao.NamespaceURI(), ns);
    // The operation must have a single parameter, whose name and text are read next.
    ASSERT_EQ(operacao.ChildCount(), 1);
    EXPECT_EQ(operacao.ChildNodes(0).LocalName(), QStringLiteral("xml"));
    // Reading the text undoes the escaping and gives the lot with its own XML declaration.
    const QString lote = operacao.ChildNodes(0).Text();
    // The text sent declares UTF-8, while the file this generator writes to disk declares
    // ISO-8859-1; the two must not be mixed up.
    EXPECT_TRUE(lote.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsEnvio")))
        << lote.left(120).toStdString();
    // Two InfRps and the lot, whose Id is again lote1 for lot number 7.
    EXPECT_EQ(ReferenciasVerificadas(SemDeclaracao(lote)), (QStringList{"#InfRps1", "#InfRps2", "#lote1"}));
    // Valid under the schema its row names (identifier attributes "Id").
    EXPECT_EQ(ErrosEsquema(lote, TnSistemasNfse::Sistema(51).EsquemaLote).join(u'\n').toStdString(), "");
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where NUMEROLOTERPS = 7").toString(), QStringLiteral("P-7"));
}

// PR0119 signs each InfRps and the lot inside the SOAP 1.2 request the
// service description gives: every signature verifies in the request as
// received, whose envelope declares namespaces of its own.
TEST_F(MembrosTeste, PR0119AssinaNaRequisicaoComoRecebida)
{
    // Two invoices, so that the request must carry three signatures.
    for (int n = 1; n <= 2; ++n) NotaCompleta(n);
    // The sending takes two steps: the configured address returns a service description, and the
    // lot then goes to the address which that description gives, here another path of the same
    // server.
    const QString endereco = m_servidor.Url(QStringLiteral("/membro/ws"));
    // Minimal service description: the port NFSEWSSoap12 with its soap12:address is the part that
    // leads to /membro/ws.
    m_servidor.Responder(QStringLiteral("/membro/envio"), QString(),
                         TnRespostaTeste::Texto(QStringLiteral("<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
                                                               "xmlns:soap12=\"http://schemas.xmlsoap.org/wsdl/soap12/\" "
                                                               "xmlns:tns=\"urn:t\"><service name=\"NFSEWS\"><port "
                                                               "name=\"NFSEWSSoap12\" binding=\"tns:b\"><soap12:address "
                                                               "location=\"%1\"/></port></service></definitions>")
                                                    .arg(endereco)));
    // Here the response stands as child elements inside RecebeLoteRPSResult, not as escaped text.
    m_servidor.Responder(QStringLiteral("/membro/ws"), QString(),
                         TnRespostaTeste::Texto(QStringLiteral("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\">"
                                                               "<soap:Body><RecebeLoteRPSResponse xmlns=\"%1\"><RecebeLoteRPSResult>")
                                                    .arg(NFSEWSSoap::Namespace()) +
                                                EnviarLoteRpsResposta(kAceito) +
                                                QStringLiteral("</RecebeLoteRPSResult></RecebeLoteRPSResponse></soap:Body></soap:Envelope>")));
    EXPECT_EQ(Gerar<TTarvoDPGerarArqRPSPR0119>(16, 1, 2), QString());
    const QList<TnRequisicaoTeste> chamadas = Chamadas("/membro/ws");
    ASSERT_EQ(chamadas.size(), 1);
    // The raw text is kept and verified as it arrived. Parsing and writing it again could move
    // namespace declarations, which count in the canonical form that a signature covers.
    const QString recebida = chamadas[0].Texto();
    // The envelope must declare the SOAP 1.2 namespace under its own prefix, the condition under
    // which the signatures have to hold.
    EXPECT_TRUE(recebida.contains(QStringLiteral("xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\"")))
        << recebida.left(300).toStdString();
    // Two InfRps and one lot make three; the validity of each signature is checked inside
    // ReferenciasVerificadas.
    EXPECT_EQ(ReferenciasVerificadas(recebida).size(), 3);
}

// With URLEnvio empty, RS0399 falls back on the address kept in the settings, where FissLex
// refuses to send.
TEST_F(MembrosTeste, RS0399SemEnderecoUsaOAjuste)
{
    NotaCompleta(1);
    ExecutarOutroDesktop("update CFGNFSE set CONFIGURACOES = ? where CODIGOCFGNFSE = 1",
                         {QStringLiteral("URLEnvio=\r\nURLConsulta=x")});
    // QSettings outlives the test, so the key is removed right after the run, or later tests would
    // send to this path. Gerar catches the EnException of the unanswered sending, which lets the
    // removal be reached.
    QSettings().setValue(QStringLiteral("nfse/servicos/RS0399/url"), m_servidor.Url(QStringLiteral("/ajuste/rs")));
    (void)Gerar<TTarvoDPGerarArqRPSRS0399>(51, 1, 1);
    QSettings().remove(QStringLiteral("nfse/servicos/RS0399/url"));
    // One request at this path proves that the address came from the setting.
    EXPECT_EQ(Chamadas("/ajuste/rs").size(), 1);
}

// Compares the order of the children of Valores under two municipalities and, for the first, the
// whole lot as text.
TEST_F(MembrosTeste, PronimValorIssRetidoPorMunicipio)
{
    NotaCompleta(1);
    // All the ISS is withheld, so that ValorIssRetido appears among the values.
    ExecutarOutroDesktop("update SERVICONOTA set VALORISS = 0, VALORISSRETIDO = 50");
    ExecutarOutroDesktop("update CLIENTE set EMAILCLIENTE = 'a@x.com;b@y.com'");
    // Returns the names of the children of Valores in file order, because the order is what
    // differs between the municipalities; a look-up by name would not show it.
    const auto filhos = [this] {
        TnXMLDocument doc;
        doc.LoadFromFile(Arquivo(7));
        QStringList r;
        for (const TnXmlNode& f : TnXmlUtils::PegarNodePorNome(doc.DocumentElement(), QStringLiteral("Valores")).ChildNodes())
            r << f.LocalName();
        return r;
    };
    (void)Gerar<TTarvoDPGerarArqRPSPronim>(29, 1, 1);
    // ValorIssRetido stands right after ValorIss here.
    EXPECT_EQ(filhos(), (QStringList{"ValorServicos", "ValorPis", "ValorCofins", "ValorInss", "ValorIr", "ValorCsll", "IssRetido",
                                     "ValorIss", "ValorIssRetido", "BaseCalculo", "Aliquota", "ValorLiquidoNfse"}));
    // The whole lot, namespace-free, as the provider reads it.
    QString arquivo = QString::fromUtf8(Bytes());
    // The contents of DataEmissao and Discriminacao are blanked so that the comparison does not
    // depend on them, while the elements must still be in their place.
    arquivo.replace(QRegularExpression(QStringLiteral("<DataEmissao>[^<]*</DataEmissao>")), QStringLiteral("<DataEmissao/>"));
    arquivo.replace(QRegularExpression(QStringLiteral("<Discriminacao>[^<]*</Discriminacao>")), QStringLiteral("<Discriminacao/>"));
    // ValorLiquidoNfse is 888.50: 1000.00 less PIS 6.50, COFINS 30.00, IR 15.00, CSLL 10.00 and
    // the withheld ISS 50.00. The identifiers are written "id" in lower case, and the root
    // declares no default namespace.
    EXPECT_EQ(arquivo.simplified().remove(QStringLiteral("> <")).toStdString(),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                             "<EnviarLoteRpsEnvio xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                             "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><LoteRps id=\"lote1\">"
                             "<NumeroLote>7</NumeroLote><Cnpj>11222333000181</Cnpj><InscricaoMunicipal>123456</InscricaoMunicipal>"
                             "<QuantidadeRps>1</QuantidadeRps><ListaRps><Rps><InfRps id=\"InfRps1\">"
                             "<IdentificacaoRps><Numero>1</Numero><Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps>"
                             "<DataEmissao/><NaturezaOperacao>1</NaturezaOperacao><OptanteSimplesNacional>1</OptanteSimplesNacional>"
                             "<IncentivadorCultural>2</IncentivadorCultural><Status>1</Status>"
                             "<Servico><Valores><ValorServicos>1000.00</ValorServicos><ValorPis>6.50</ValorPis>"
                             "<ValorCofins>30.00</ValorCofins><ValorInss>0.00</ValorInss><ValorIr>15.00</ValorIr>"
                             "<ValorCsll>10.00</ValorCsll><IssRetido>1</IssRetido><ValorIss>50.00</ValorIss>"
                             "<ValorIssRetido>50.00</ValorIssRetido><BaseCalculo>1000.00</BaseCalculo><Aliquota>0.0500</Aliquota>"
                             "<ValorLiquidoNfse>888.50</ValorLiquidoNfse></Valores><ItemListaServico>1701</ItemListaServico>"
                             "<CodigoCnae>6920601</CodigoCnae><CodigoTributacaoMunicipio>0107</CodigoTributacaoMunicipio>"
                             "<Discriminacao/><CodigoMunicipio>4205407</CodigoMunicipio></Servico>"
                             "<Prestador><Cnpj>11222333000181</Cnpj><InscricaoMunicipal>123456</InscricaoMunicipal></Prestador>"
                             "<Tomador><IdentificacaoTomador><CpfCnpj><Cnpj>11444777000161</Cnpj></CpfCnpj></IdentificacaoTomador>"
                             "<RazaoSocial>Cliente Doze Ltda</RazaoSocial><Endereco><Endereco>AV Beira-Mar</Endereco>"
                             "<Numero>100</Numero><Bairro>Centro</Bairro><CodigoMunicipio>4205407</CodigoMunicipio><Uf>SC</Uf>"
                             "<Cep>88015200</Cep></Endereco><Contato><Telefone>33334444</Telefone><Email>a@x.com</Email></Contato>"
                             "</Tomador></InfRps></Rps></ListaRps></LoteRps></EnviarLoteRpsEnvio>")
                  .toStdString());

    // The second run uses system 34 with another municipality code, and the same invoice then gets
    // another order of elements.
    ExecutarOutroDesktop("update MUNICIPIO set CODIGORAIS = 4321709");
    (void)Gerar<TTarvoDPGerarArqRPSPronim>(34, 1, 1);
    // The same elements as before, with ValorIssRetido moved to the end, after ValorLiquidoNfse.
    EXPECT_EQ(filhos(), (QStringList{"ValorServicos", "ValorPis", "ValorCofins", "ValorInss", "ValorIr", "ValorCsll", "IssRetido",
                                     "ValorIss", "BaseCalculo", "Aliquota", "ValorLiquidoNfse", "ValorIssRetido"}));
}

// Runs the same lot three times against a rejection, an unusable lot number and an acceptance. The
// request is examined after the first run.
TEST_F(MembrosTeste, PE0111EnvelopeLoteAssinadoERespostas)
{
    for (int n = 1; n <= 3; ++n) NotaCompleta(n);
    // Wraps `interior` unescaped in RecepcionarLoteRpsResult, so the generator finds elements
    // there and not a text to parse.
    const auto resposta = [](const QString& interior) {
        return TnRespostaTeste::Texto(QStringLiteral("<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                                     "<soap:Body><RecepcionarLoteRpsResponse xmlns=\"http://olinda.nfse.invalid/\">"
                                                     "<RecepcionarLoteRpsResult>") +
                                      interior +
                                      QStringLiteral("</RecepcionarLoteRpsResult></RecepcionarLoteRpsResponse></soap:Body></soap:Envelope>"));
    };
    // The list is used in order, one answer for each sending, so the three runs below must stay in
    // this order.
    m_servidor.Responder(QStringLiteral("/membro/envio"), QString(),
                         {resposta(QStringLiteral("<ListaMensagemRetorno><MensagemRetorno><Codigo>E1</Codigo><Mensagem>Um</Mensagem>"
                                                  "</MensagemRetorno><MensagemRetorno><Codigo>E2</Codigo><Mensagem>Dois</Mensagem>"
                                                  "<Correcao>Corrija</Correcao></MensagemRetorno></ListaMensagemRetorno>")),
                          resposta(QStringLiteral("<NumeroLote>x7</NumeroLote><Protocolo>P</Protocolo>")),
                          resposta(QStringLiteral("<Resposta><NumeroLote>7</NumeroLote><DataRecebimento>2024-03-05T14:07:10"
                                                  "</DataRecebimento><Protocolo>P-31</Protocolo></Resposta>"))});

    // A rejection with two messages: two texts, the values of each joined by " - ".
    EXPECT_EQ(Gerar<TTarvoDPGerarArqRPSPE0111>(31, 1, 3), QString());
    // The first message has no Correcao and ends after "Um" without a trailing separator, unlike
    // the query of FissLex, which keeps the empty parts.
    EXPECT_TRUE(m_mensagens.join(u'\n').contains(QStringLiteral("  4 E1 - Um\n  4 E2 - Dois - Corrija")))
        << m_mensagens.join(u'\n').toStdString();
    const QList<TnRequisicaoTeste> chamadas = Chamadas("/membro/envio");
    // Counted before the later runs, which send to the same path.
    ASSERT_EQ(chamadas.size(), 1);
    TnXMLDocument envelope;
    envelope.LoadFromXML(chamadas[0].Texto(), QStringLiteral("envio"));
    const TnXmlNode operacao = CorpoSoap(envelope, QStringLiteral("envio")).ChildNodes(0);
    EXPECT_EQ(operacao.LocalName(), QStringLiteral("RecepcionarLoteRps"));
    EXPECT_EQ(operacao.ChildNodes(0).LocalName(), QStringLiteral("Arg"));
    // LoteRps stands directly below Arg; there is no EnviarLoteRpsEnvio around it in the request.
    const TnXmlNode loteRps = operacao.ChildNodes(0).ChildNodes(0);
    EXPECT_EQ(loteRps.LocalName(), QStringLiteral("LoteRps"));
    EXPECT_EQ(TnXmlUtils::PegarNodePorNome(loteRps, QStringLiteral("ListaRps")).ChildCount(), 3);
    // This member signs the lot alone: three RPS and a single reference. It is verified in the
    // whole request, not in an extracted lot.
    EXPECT_EQ(ReferenciasVerificadas(chamadas[0].Texto()), QStringList{"#lote1"});
    // The lot sent, back in its own namespace, is a valid ABRASF 1.00 lot.
    QString lote = loteRps.XML();
    // The replacement meets the opening tag alone, since the closing one begins with a slash. The
    // root is then put around the lot, because the schema describes the complete document.
    lote.replace(QStringLiteral("<LoteRps"), QStringLiteral("<LoteRps xmlns=\"%1\"").arg(kNs100));
    EXPECT_EQ(ErrosEsquema(QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"%1\">").arg(kNs100) + lote + QStringLiteral("</EnviarLoteRpsEnvio>"),
                           "nfse/FissLex/1.00/nfse.xsd")
                  .join(u'\n')
                  .toStdString(),
              "");

    // A lot number that is not a number: a failure naming it, no protocol row.
    (void)Gerar<TTarvoDPGerarArqRPSPE0111>(31, 1, 3);
    // The answer carries "x7", which cannot be turned into a number; the message quotes the
    // element and the value received.
    EXPECT_TRUE(m_mensagens.join(u'\n').contains(QStringLiteral("\"NumeroLote\" da resposta do envio não é um número: \"x7\"")))
        << m_mensagens.join(u'\n').toStdString();
    // Neither the rejection nor the unusable number may have left a protocol row, so the table is
    // still empty after two runs.
    EXPECT_EQ(Valor("select count(*) from LOTERPSPROTOCOLO").toInt(), 0);

    // Accepted: the values found below the result.
    (void)Gerar<TTarvoDPGerarArqRPSPE0111>(31, 1, 3);
    // The values are one level deeper here, inside Resposta, and P-31 must still be found and
    // recorded under lot 7.
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where NUMEROLOTERPS = 7").toString(), QStringLiteral("P-31"));
}

// ---- Itajaí (system 12): the lot built by the monolithic run, sent by the web-service level

namespace {

// The name of this member's lot file contains the provider's CNPJ 11222333000181 and, before
// "rps.xml", the lot number 7 padded with zeros. Arquivo(7) is not used for it, so the tests pass
// this name themselves.
const QString kArquivoSC0126 = QStringLiteral("2026012011222333000181" "0000000007rps.xml");

// Builds the SOAP envelope of an answer with `resposta` escaped inside the return element. The
// refused case uses it as well, as the outcome depends on the content passed in.
QString AceiteSC0126(const QString& resposta)
{
    return QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\"><soapenv:Body>"
                          "<ns1:RecepcionarLoteRpsResponse xmlns:ns1=\"http://nfse.sc0126.invalid/\"><return>") +
           resposta.toHtmlEscaped() + QStringLiteral("</return></ns1:RecepcionarLoteRpsResponse></soapenv:Body></soapenv:Envelope>");
}

} // namespace

// Compares the file with a complete expected lot, then checks the request, the signature, the
// protocol and the query, and repeats the run with a refusal to see what is kept.
TEST_F(MembrosTeste, SC0126LoteEsperadoAssinadoEnviadoEConsultado)
{
    // Invoice 5 in lot 7, so that the two numbers cannot be confused in the lot.
    NotaCompleta(5);
    Enderecos("/sc0126/envio", "/sc0126/consulta");
    m_servidor.Responder(QStringLiteral("/sc0126/envio"), QString(), TnRespostaTeste::Texto(AceiteSC0126(EnviarLoteRpsResposta(kAceito))));
    EXPECT_EQ(Gerar<TTarvoDPGerarArqRPSSC0126>(12, 5, 5), QString());
    // LoteRps bears the id InfRps1 while InfRps has none, so the single signature refers to the
    // lot. ValorLiquidoNfse is 1000.00 less 6.50, 30.00, 15.00 and 10.00, which is 938.50; the ISS
    // of 50.00 is not withheld and stays in. ItemListaServico has its dot, 17.01, and ValorInss is
    // absent.
    const QString esperado = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsEnvio xmlns=\"http://nfse.sc0126.invalid/lote\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"http://nfse.sc0126.invalid/lote "
        "schema_nfse_v02.xsd\"><LoteRps versao=\"1.00\" id=\"InfRps1\"><NumeroLote>7</NumeroLote><Cnpj>11222333000181</Cnpj>"
        "<InscricaoMunicipal>123456</InscricaoMunicipal><QuantidadeRps>1</QuantidadeRps><ListaRps><Rps><InfRps>"
        "<IdentificacaoRps><Numero>5</Numero><Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps>"
        "<DataEmissao>2024-03-05T00:00:00</DataEmissao><NaturezaOperacao>101</NaturezaOperacao>"
        "<OptanteSimplesNacional>2</OptanteSimplesNacional><IncentivadorCultural>2</IncentivadorCultural><Status>1</Status>"
        "<Servico><Valores><ValorServicos>1000.00</ValorServicos><ValorPis>6.50</ValorPis><ValorCofins>30.00</ValorCofins>"
        "<ValorIr>15.00</ValorIr><ValorCsll>10.00</ValorCsll><IssRetido>2</IssRetido><ValorIss>50.00</ValorIss>"
        "<ValorIssRetido>0.00</ValorIssRetido><BaseCalculo>1000.00</BaseCalculo><Aliquota>0.0500</Aliquota>"
        "<ValorLiquidoNfse>938.50</ValorLiquidoNfse></Valores><ItemListaServico>17.01</ItemListaServico>"
        "<Discriminacao>10 - CONSULTORIA  - R$ 1.000,00&#13;Retenção IRRF: R$ 15,00&#13;Retenção CSLL: R$ 10,00"
        "&#13;Retenção PIS: R$ 6,50&#13;Retenção COFINS: R$ 30,00</Discriminacao><CodigoMunicipio>4205407</CodigoMunicipio>"
        "</Servico><Prestador><Cnpj>11222333000181</Cnpj><InscricaoMunicipal>123456</InscricaoMunicipal></Prestador>"
        "<Tomador><IdentificacaoTomador><CpfCnpj><Cnpj>11444777000161</Cnpj></CpfCnpj><InscricaoMunicipal>0"
        "</InscricaoMunicipal></IdentificacaoTomador><RazaoSocial>Cliente Doze Ltda</RazaoSocial><Endereco>"
        "<Endereco>AV Beira-Mar</Endereco><Numero>100</Numero><Bairro>Centro</Bairro><CodigoMunicipio>4205407"
        "</CodigoMunicipio><Uf>SC</Uf><Cep>88015200</Cep></Endereco></Tomador></InfRps></Rps></ListaRps></LoteRps>"
        "</EnviarLoteRpsEnvio>");
    QString arquivo = Ler(m_pasta.filePath(kArquivoSC0126));
    // A byte order mark may remain as the first character after reading; it is taken off because
    // the expected text begins with the declaration.
    if (arquivo.startsWith(QChar(0xFEFF))) arquivo.remove(0, 1);
    EXPECT_EQ(arquivo, esperado);
    // The lot number is recorded as 7 once the file has been generated.
    EXPECT_EQ(NumeroLoteGravado(), 7);

    const QList<TnRequisicaoTeste> chamadas = Chamadas("/sc0126/envio");
    ASSERT_EQ(chamadas.size(), 1);
    TnXMLDocument envelope;
    envelope.LoadFromXML(chamadas[0].Texto(), QStringLiteral("envio"));
    const TnXmlNode operacao = CorpoSoap(envelope, QStringLiteral("envio")).ChildNodes(0);
    EXPECT_EQ(operacao.LocalName(), QStringLiteral("RecepcionarLoteRps"));
    // The lot is the escaped text of the operation's first child, so Text() returns it as a
    // document.
    const QString lote = operacao.ChildNodes(0).Text();
    // InfRps1 is the id of LoteRps in this layout, so this one reference covers the entire lot.
    EXPECT_EQ(ReferenciasVerificadas(SemDeclaracao(lote)), QStringList{QStringLiteral("#InfRps1")});
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where NUMEROLOTERPS = 7").toString(), QStringLiteral("P-7"));
    EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes(), QList<int>{7});

    // Refused: reported, no protocol row, no query; the file and the lot number stay.
    ExecutarOutroDesktop("delete from LOTERPSPROTOCOLO");
    // From here the same path answers with a rejection in the ordinary response element.
    m_servidor.Responder(QStringLiteral("/sc0126/envio"), QString(),
                         TnRespostaTeste::Texto(AceiteSC0126(EnviarLoteRpsResposta(
                             QStringLiteral("<ListaMensagemRetorno><MensagemRetorno><Codigo>E1</Codigo><Mensagem>Recusado"
                                            "</Mensagem></MensagemRetorno></ListaMensagemRetorno>")))));
    // A refusal raises no exception, so the returned text is empty; what shows it is the missing
    // protocol row and the missing query.
    EXPECT_EQ(Gerar<TTarvoDPGerarArqRPSSC0126>(12, 5, 5), QString());
    EXPECT_EQ(Valor("select count(*) from LOTERPSPROTOCOLO").toInt(), 0);
    EXPECT_TRUE(ConsultaLoteAbrasfDupla::Lotes().isEmpty());
    // The file is not taken back when the provider refuses the lot.
    EXPECT_TRUE(QFile::exists(m_pasta.filePath(kArquivoSC0126)));
}

// Table of invoices that differ in one respect, with the values one element must then have in the
// lot file. The generator is the variant without transmission, so no answer is needed.
TEST_F(MembrosTeste, SC0126ValoresDoLote)
{
    using G = GeradorSemTransmissao<TTarvoDPGerarArqRPSSC0126>;
    struct Caso {
        const char* nome;
        // Column values that change the default invoice, its complement and its item; an empty map
        // leaves the default.
        QVariantMap nota, complemento, item;
        // False creates the invoice without its complement row, in which case NaturezaOperacao,
        // OptanteSimplesNacional and IncentivadorCultural are left out of the lot.
        bool temComplemento;
        const char* sql;  // run before, with the office and client of the fixture
        // Local name looked up in the whole file, so `esperado` needs one value for each place
        // where the element occurs.
        const char* elemento;
        QStringList esperado;
    };
    // The expectation for an element that must be absent; a missing file would give the marker
    // text instead.
    const QStringList nada;
    // NATUREZAOPERACAO 7 gives 511, 2 gives 111 and 12 gives 0. Codes 11 and 101 both become 1.01,
    // 1401 becomes 14.01 and 7 becomes 07. ISS 5.00 plus 10.00 withheld gives ValorIss 15.00. A
    // gross 100.00 with the item of -10.00 gives 90.00. "Numero" has two values, RPS 5 and then
    // the address, where null and 000 both turn into SN.
    const Caso casos[] = {
        {"natureza 7", {}, {{"NATUREZAOPERACAO", 7}}, {}, true, nullptr, "NaturezaOperacao", {"511"}},
        {"natureza 7, simples", {}, {{"NATUREZAOPERACAO", 7}}, {}, true, nullptr, "OptanteSimplesNacional", {"1"}},
        {"natureza 2", {}, {{"NATUREZAOPERACAO", 2}}, {}, true, nullptr, "NaturezaOperacao", {"111"}},
        {"natureza 2, simples", {}, {{"NATUREZAOPERACAO", 2}}, {}, true, nullptr, "OptanteSimplesNacional", {"2"}},
        {"natureza 12", {}, {{"NATUREZAOPERACAO", 12}}, {}, true, nullptr, "NaturezaOperacao", {"0"}},
        {"natureza 12, simples", {}, {{"NATUREZAOPERACAO", 12}}, {}, true, nullptr, "OptanteSimplesNacional", {"2"}},
        {"código 11", {}, {}, {{"CODIGOMUNICIPAL", "11"}}, true, nullptr, "ItemListaServico", {"1.01"}},
        {"código 101", {}, {}, {{"CODIGOMUNICIPAL", "101"}}, true, nullptr, "ItemListaServico", {"1.01"}},
        {"código 1401", {}, {}, {{"CODIGOMUNICIPAL", "1401"}}, true, nullptr, "ItemListaServico", {"14.01"}},
        {"código 7", {}, {}, {{"CODIGOMUNICIPAL", "7"}}, true, nullptr, "ItemListaServico", {"07"}},
        {"número nulo", {}, {}, {}, true, "update CLIENTE set NUMENDERCLIENTE = null", "Numero", {"5", "SN"}},
        {"número 000", {}, {}, {}, true, "update CLIENTE set NUMENDERCLIENTE = '000'", "Numero", {"5", "SN"}},
        {"ISS retido, valor", {{"VALORISSRETIDO", "10.00"}, {"VALORISS", "5.00"}}, {}, {}, true, nullptr, "ValorIss", {"15.00"}},
        {"ISS retido", {{"VALORISSRETIDO", "10.00"}, {"VALORISS", "5.00"}}, {}, {}, true, nullptr, "ValorIssRetido", {"10.00"}},
        {"ISS retido, marca", {{"VALORISSRETIDO", "10.00"}, {"VALORISS", "5.00"}}, {}, {}, true, nullptr, "IssRetido", {"1"}},
        {"PIS 0", {{"VALORPIS", "0"}}, {}, {}, true, nullptr, "ValorPis", nada},
        {"PIS 1,5", {{"VALORPIS", "1.5"}}, {}, {}, true, nullptr, "ValorPis", {"1.50"}},
        {"alíquota 0 em toda parte", {{"ALIQISS", "0"}}, {}, {}, true,
         "update CFGESCRITORIO set ALIQUOTAISSPADRAO = 0, ALIQISS = 0", "Aliquota", nada},
        {"alíquota 2,5", {{"ALIQISS", "2.5"}}, {}, {}, true, nullptr, "Aliquota", {"0.0250"}},
        {"desconto somado", {{"VALORBRUTO", "100.00"}}, {}, {}, true, "update CFGESCRITORIO set SOMARDESCONTOS = 1",
         "ValorServicos", {"90.00"}},
        {"desconto somado, base", {{"VALORBRUTO", "100.00"}}, {}, {}, true, "update CFGESCRITORIO set SOMARDESCONTOS = 1",
         "BaseCalculo", {"90.00"}},
        {"sem complemento, natureza", {}, {}, {}, false, nullptr, "NaturezaOperacao", nada},
        {"sem complemento, simples", {}, {}, {}, false, nullptr, "OptanteSimplesNacional", nada},
        {"sem complemento, incentivo", {}, {}, {}, false, nullptr, "IncentivadorCultural", nada},
        {"sem complemento, município", {}, {}, {}, false, "update ESTAB set CODIGOMUNIC = 20", "CodigoMunicipio",
         {"4209102", "4205407"}},
    };
    // Needed by the last case, which moves the establishment to municipality 20: the first
    // CodigoMunicipio becomes 4209102 while the client's stays 4205407.
    InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 20}, {"NOMEMUNIC", "Itajaí"}, {"CODIGORAIS", 4209102},
                               {"CODIGOFEDERAL", 4209102}});
    // The service that the discount item refers to. It is inserted once, as the loop clears the
    // invoice tables and not this one.
    InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 11}, {"DESCRSERVICOESCRIT", "DESCONTO"}, {"VALORSERVICOESCRIT", "0"},
                                   {"TIPOSERVICO", -2}, {"PIS", "0"}, {"COFINS", "0"}, {"CSLL", "0"}, {"HONORARIOSALARIO", "0"},
                                   {"FORMAQTDADE", 1}});
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Every case creates invoice 5 of the same series, so the rows of the case before must be
        // deleted, the invoice itself last.
        for (const char* t : {"SERVICONOTACOMPLEM", "SERVICONOTAITEM", "SERVICONOTA"})
            ExecutarOutroDesktop(QStringLiteral("delete from %1").arg(QString::fromLatin1(t)));
        // Puts back the address number, the discount option and the municipality that the sql of
        // an earlier case may have changed.
        ExecutarOutroDesktop("update CLIENTE set NUMENDERCLIENTE = '100'");
        ExecutarOutroDesktop("update CFGESCRITORIO set SOMARDESCONTOS = 0");
        ExecutarOutroDesktop("update ESTAB set CODIGOMUNIC = 10");
        // Runs after the resets, which would otherwise undo it, and before the lot is generated.
        if (c.sql) ExecutarOutroDesktop(c.sql);
        // The rate is a separate argument, so ALIQISS is read from the map, with 5 when the case
        // does not give it. The temporary byte array lives until the call ends, which keeps the
        // pointer valid.
        NotaCompleta(5, c.nota, c.nota.value("ALIQISS", "5").toByteArray().constData(), c.temComplemento, c.complemento);
        if (!c.item.isEmpty())
            ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = ?", {c.item.value("CODIGOMUNICIPAL")});
        // The discount item is added by the name of the case, so a new case that needs it must
        // have a name beginning with "desconto". It is a second item, quantity 1 at -10.00.
        if (QByteArray(c.nome).startsWith("desconto"))
            InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 5}, {"SEQSERVNOTAITEM", 2},
                                             {"CODIGOSERVICOESCRIT", 11}, {"QTDADESERVNOTAITEM", "1"},
                                             {"VALORUNITSERVNOTAITEM", "-10.00"}, {"VALORTOTALSERVNOTAITEM", "-10.00"},
                                             {"CODIGOMUNICIPAL", "1701"}});
        EXPECT_EQ(Gerar<G>(12, 5, 5), QString());
        // Success is the single message, since nothing is sent after the file is written.
        EXPECT_EQ(m_mensagens, QStringList{QStringLiteral("4 Arquivo gerado com sucesso em ") + m_pasta.filePath(kArquivoSC0126)});
        // The path is passed explicitly because this member does not use the file name that the
        // shorter overload reads.
        EXPECT_EQ(ValoresNoArquivo(m_pasta.filePath(kArquivoSC0126), c.elemento), c.esperado);
    }
}

// A provider without INSCRMUNIC stops the lot before anything lasting happens: no file, no
// recorded lot number and no transmission.
TEST_F(MembrosTeste, SC0126PrestadorSemInscricaoMunicipalNadaGrava)
{
    NotaCompleta(5);
    ExecutarOutroDesktop("update ESTAB set INSCRMUNIC = null");
    using G = GeradorSemTransmissao<TTarvoDPGerarArqRPSSC0126>;
    // The counter belongs to the class and not to an object, so it is set to zero before the run
    // to count this run alone.
    G::Transmissoes() = 0;
    // The refusal is given as messages and not as an exception, so the returned error is empty.
    EXPECT_EQ(Gerar<G>(12, 5, 5), QString());
    EXPECT_EQ(m_mensagens, (QStringList{QStringLiteral("1 Prestador dos servicos sem INSCRIÇÃO MUNICIPAL."),
                                        QStringLiteral("1 Lote RPS não gerado")}));
    // A generated lot would have recorded its number 7 here; 9 shows that the stored value was not
    // touched.
    EXPECT_EQ(NumeroLoteGravado(), 9);
    EXPECT_EQ(G::Transmissoes(), 0);
    // The folder must be entirely empty, which also rules out a partly written file under another
    // name.
    EXPECT_TRUE(QDir(m_pasta.path()).entryList(QDir::Files).isEmpty());
}

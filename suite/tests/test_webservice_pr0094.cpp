// The ABRASF 1.0 web-service classes of system 13 against the loopback
// provider server: validation, situation and lot in that order, the answer
// readers and the list file of the issued NFS-e, the send answer, and the
// signed cancellation as the server receives it.
#include "nServidorTesteSoap.h"
#include "nTesteCertificados.h"
#include "nTestes.h"
#include "nVerificadorXmlSec.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "xml/nCertificadoA1.h"
#include "core/nExceptions.h"
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// Service and schema get different namespaces, so swapping them in a request shows up. The same
// values are written out in the canned answers and in the expected requests below; a change here
// has to be made there too.
const QString kPr94Svc = QStringLiteral("urn:pr0094:svc");
const QString kPr94Sch = QStringLiteral("urn:pr0094:sch");
const QString kPr94Soap12 = QStringLiteral("http://www.w3.org/2003/05/soap-envelope");

// The provider's namespaces for the length of a test.
class Pr94Namespaces {
public:
    // Stores both namespaces in the application settings, where the code under test looks them up
    // by these keys. They have to be there before a request is built.
    Pr94Namespaces()
    {
        QSettings().setValue(QStringLiteral("nfse/servicos/") + SnChavePR0094NamespaceServico, kPr94Svc);
        QSettings().setValue(QStringLiteral("nfse/servicos/") + SnChavePR0094NamespaceSchema, kPr94Sch);
    }
    // The settings outlive the object, so the keys are taken out again; otherwise later tests
    // would still find this provider's namespaces.
    ~Pr94Namespaces()
    {
        QSettings().remove(QStringLiteral("nfse/servicos/") + SnChavePR0094NamespaceServico);
        QSettings().remove(QStringLiteral("nfse/servicos/") + SnChavePR0094NamespaceSchema);
    }
};

// Holds one setting for the life of the object and keeps its key for the removal. It has to be a
// named variable: a temporary would remove the key at the end of its own statement.
class Pr94Config {
public:
    Pr94Config(const QString& chave, const QVariant& valor) : m_chave(chave) { QSettings().setValue(chave, valor); }
    ~Pr94Config() { QSettings().remove(m_chave); }
private:
    QString m_chave;
};

// The body is appended after arg() has run, so a "%1" or other percent sequence inside it is left
// as it stands.
QString pr94Envelope(const QString& corpo)
{
    return QStringLiteral("<soap:Envelope xmlns:soap=\"%1\"><soap:Body>").arg(kPr94Soap12) + corpo
           + QStringLiteral("</soap:Body></soap:Envelope>");
}

// The verdict is given as plain text, not as a flag. The refusing text contains "inválido", which
// itself includes the letters "válido", so looking for that word alone would take a refusal for an
// acceptance.
TnRespostaTeste pr94Validacao(bool valido)
{
    return TnRespostaTeste::Texto(pr94Envelope(
        QStringLiteral("<ValidarXmlResponse xmlns=\"urn:pr0094:svc\"><ValidarXmlResult>%1</ValidarXmlResult></ValidarXmlResponse>")
            .arg(valido ? QStringLiteral("O xml enviado é válido") : QStringLiteral("Elemento Protocolo inválido"))));
}

// The lot number is fixed at 7, the lot that Consultador sets; the situation code is the one part
// that varies.
TnRespostaTeste pr94Situacao(int situacao)
{
    return TnRespostaTeste::Texto(pr94Envelope(
        QStringLiteral("<ConsultarSituacaoLoteRpsResponse xmlns=\"urn:pr0094:svc\"><ConsultarSituacaoLoteRpsResult>"
                       "<ConsultarSituacaoLoteRpsResposta xmlns=\"urn:pr0094:sch\"><NumeroLote>7</NumeroLote>"
                       "<Situacao>%1</Situacao></ConsultarSituacaoLoteRpsResposta></ConsultarSituacaoLoteRpsResult>"
                       "</ConsultarSituacaoLoteRpsResponse>")
            .arg(situacao)));
}

// Numero occurs twice, directly in InfNfse and again in IdentificacaoRps, so a reader must keep
// the number of the NFS-e apart from that of the RPS. The accent in Discriminacao serves the
// encoding check of the list file. The three values go into a single arg() call, which does not
// look for placeholders inside the inserted text.
QString pr94CompNfse(const QString& numero, const QString& verif, const QString& rps)
{
    return QStringLiteral("<CompNfse><Nfse><InfNfse><Numero>%1</Numero><CodigoVerificacao>%2</CodigoVerificacao>"
                          "<DataEmissao>2019-03-15T10:20:30</DataEmissao><IdentificacaoRps><Numero>%3</Numero>"
                          "<Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps><Discriminacao>Consultoria contábil</Discriminacao>"
                          "<OutrasInformacoes></OutrasInformacoes></InfNfse></Nfse></CompNfse>")
        .arg(numero, verif, rps);
}

// Puts the given content where the provider places the result of a lot query, inside the default
// namespace of the schema. The content is concatenated, so percent signs in it do no harm.
QString pr94RespostaLote(const QString& conteudo)
{
    return pr94Envelope(QStringLiteral("<ConsultarLoteRpsResponse xmlns=\"urn:pr0094:svc\"><ConsultarLoteRpsResult>"
                                       "<ConsultarLoteRpsResposta xmlns=\"urn:pr0094:sch\">")
                        + conteudo
                        + QStringLiteral("</ConsultarLoteRpsResposta></ConsultarLoteRpsResult></ConsultarLoteRpsResponse>"));
}

// Two notes that differ in number, verification code and RPS: 901 with AB12 and RPS 10, 902 with
// CD34 and RPS 11. A reader that returned the first note twice would be noticed.
const QString kPr94DuasNfse =
    QStringLiteral("<ListaNfse>") + pr94CompNfse(QStringLiteral("901"), QStringLiteral("AB12"), QStringLiteral("10"))
    + pr94CompNfse(QStringLiteral("902"), QStringLiteral("CD34"), QStringLiteral("11")) + QStringLiteral("</ListaNfse>");

// Google Test builds a new fixture for each test, so folder, XML document and server, with its
// list of requests, start fresh every time.
class WebServicePR0094 : public ::testing::Test {
protected:
    // A failed assertion here keeps the test body from running without a usable folder.
    void SetUp() override { ASSERT_TRUE(m_pasta.isValid()); }
    // The slash at the end matters: the expected file names are formed by appending directly to
    // PathLog and Path. The folder itself is not created here.
    QString Pasta(const QString& sub) const { return QDir(m_pasta.path()).filePath(sub) + u'/'; }
    // Fills the caller's object and returns that same object, so a test can change one field or
    // start the query in the same statement. The object keeps a pointer to m_doc and must not be
    // used after the fixture is gone. Lot 7 reappears in the expected file names, and office 3 in
    // the records read from the answer.
    TConsultadorLoteRPSPR0094& Consultador(TConsultadorLoteRPSPR0094& c)
    {
        c.XmlDoc = &m_doc;
        c.PathLog = Pasta(QStringLiteral("log"));
        c.Path = Pasta(QStringLiteral("nfse"));
        c.Lote = 7;
        c.Url = m_servidor.Url(QStringLiteral("/pr0094"));
        c.SoapActionValidarXml = QStringLiteral("urn:ValidarXml");
        c.SoapActionSituacao = QStringLiteral("urn:Situacao");
        c.SoapAction = QStringLiteral("urn:Lote");
        c.CnpjPrestador = QStringLiteral("11222333000181");
        c.InscrMunicPrestador = QStringLiteral("4455");
        c.Protocolo = QStringLiteral("PRT-7");
        c.CodigoEscrit = 3;
        return c;
    }
    // Lists the SOAP actions in the order the server holds its requests. Comparing the whole list
    // checks the number of calls and their order at once, and an extra call makes it fail too.
    QStringList Acoes() const
    {
        QStringList r;
        for (const TnRequisicaoTeste& q : m_servidor.Requisicoes()) r << q.SoapAction;
        return r;
    }
    // Declared first, so the namespaces are set before the other members are built and removed
    // after those are destroyed.
    Pr94Namespaces m_ns;
    QTemporaryDir m_pasta;
    TnXMLDocument m_doc;
    TnServidorTesteSoap m_servidor;
};

} // namespace

// Validation, situation, validation, lot; two NFS-e read into records and
// written to the list file in ISO-8859-1.
TEST_F(WebServicePR0094, ConsultaValidaSituacaoELote)
{
    // One registered answer per action is enough, even though ValidarXml is called twice during
    // the query.
    m_servidor.Responder(QString(), QStringLiteral("urn:ValidarXml"), pr94Validacao(true));
    m_servidor.Responder(QString(), QStringLiteral("urn:Situacao"), pr94Situacao(4));
    m_servidor.Responder(QString(), QStringLiteral("urn:Lote"), TnRespostaTeste::Texto(pr94RespostaLote(kPr94DuasNfse)));
    TConsultadorLoteRPSPR0094 c;
    const TRetornoWS r = Consultador(c).Consultar();

    // Each of the two queries is preceded by a validation of its own, which makes four requests.
    // The indexes used below follow from this: 0 and 2 are validations, 1 is the situation and 3
    // is the lot.
    EXPECT_EQ(Acoes(), (QStringList{QStringLiteral("urn:ValidarXml"), QStringLiteral("urn:Situacao"),
                                    QStringLiteral("urn:ValidarXml"), QStringLiteral("urn:Lote")}));
    const QList<TnRequisicaoTeste> reqs = m_servidor.Requisicoes();
    for (const TnRequisicaoTeste& q : reqs) {
        EXPECT_TRUE(q.ContentType().startsWith("application/soap+xml")) << q.ContentType().toStdString();
        EXPECT_TRUE(q.Texto().contains(kPr94Soap12));
    }
    // The runs of spaces belong to the expected text. The comparison is literal, so a change in
    // the indentation of the request breaks it even where the XML means the same.
    const QString envio = QStringLiteral(
        "<ConsultarLoteRps xmlns=\"urn:pr0094:svc\">  <ConsultarLoteRpsEnvio xmlns=\"urn:pr0094:sch\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"urn:pr0094:sch\">    <Prestador>"
        "      <Cnpj>11222333000181</Cnpj>      <InscricaoMunicipal>4455</InscricaoMunicipal>    </Prestador>"
        "    <Protocolo>PRT-7</Protocolo>  </ConsultarLoteRpsEnvio></ConsultarLoteRps>");
    EXPECT_TRUE(reqs.at(3).Texto().contains(envio)) << reqs.at(3).Texto().toStdString();
    // The validation carries the request's Envio element in a CDATA section.
    EXPECT_TRUE(reqs.at(0).Texto().contains(QStringLiteral("<ValidarXml xmlns=\"urn:pr0094:svc\"><xml><![CDATA[<ConsultarSituacaoLoteRpsEnvio")));
    // Request 2 validates the lot query, so its CDATA section closes with ConsultarLoteRpsEnvio,
    // while request 0 opened with the element of the situation query.
    EXPECT_TRUE(reqs.at(2).Texto().contains(QStringLiteral("</ConsultarLoteRpsEnvio>]]></xml></ValidarXml>")));

    EXPECT_TRUE(r.Sucesso);
    EXPECT_EQ(r.Situacao, 4);
    // The number in the sentence is the count of notes read from the answer, and the space at the
    // end is part of the text.
    EXPECT_EQ(r.Mensagem, QStringLiteral("A consulta do lote confirmou a geração de 2 NFSe a partir do lote informado. "));
    ASSERT_EQ(r.NFSeGeradas.size(), 2);
    struct Esperado { const char *nfse, *verif, *rps; };
    const Esperado esperados[] = {{"901", "AB12", "10"}, {"902", "CD34", "11"}};
    for (int i = 0; i < 2; ++i) {
        const TNFSeGerada& g = r.NFSeGeradas.at(i);
        // The office code is not in the answer; it comes from the CodigoEscrit 3 set on the query
        // and is kept as text.
        EXPECT_EQ(g.CodigoEscrit, QStringLiteral("3"));
        EXPECT_EQ(g.NumeroNfse, QLatin1String(esperados[i].nfse));
        EXPECT_EQ(g.CodigoVerificacao, QLatin1String(esperados[i].verif));
        // The answer has 2019-03-15T10:20:30; the record holds it as text with the day first and
        // without the "T".
        EXPECT_EQ(g.DataEmissao, QStringLiteral("15/03/2019 10:20:30"));
        EXPECT_EQ(g.NumeroRps, QLatin1String(esperados[i].rps));
        EXPECT_EQ(g.SerieRps, QStringLiteral("A"));
        EXPECT_EQ(g.Status, QStringLiteral("1"));
    }
    EXPECT_EQ(r.ArquivoRetorno, Pasta(QStringLiteral("nfse")) + QStringLiteral("NFSe_geradas_Lote_7.xml"));
    QFile f(r.ArquivoRetorno);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The list file is not a copy of the answer: each CompNfse becomes a tcCompNfse under a new
    // root ArrayOfTcCompNfse. The expected text stops at "<InfNfse" without its closing bracket,
    // so attributes may follow there.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ArrayOfTcCompNfse "
                                 "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                 "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><tcCompNfse><Nfse><InfNfse"))
        << bytes.toStdString();
    // In ISO-8859-1 "á" is the single byte E1. The literal is split after it because "b" is also a
    // hexadecimal digit and would otherwise be taken into the escape.
    EXPECT_TRUE(bytes.contains("Consultoria cont\xE1" "bil"));
    EXPECT_EQ(bytes.count("<tcCompNfse><Nfse><InfNfse"), 2);
    EXPECT_TRUE(QFile::exists(Pasta(QStringLiteral("log")) + QStringLiteral("Consultar o Lote RPS 7_response.xml")));
}

// The situation decides: 1 and 2 end the query with its text, 3 and 4 go on
// to the lot; without a situation action the lot is queried at once.
TEST_F(WebServicePR0094, SituacaoDecideSeOLoteEConsultado)
{
    m_servidor.Responder(QString(), QStringLiteral("urn:ValidarXml"), pr94Validacao(true));
    // These answers on the fixture's own server are for the last part of the test. No situation
    // answer is registered on it, as none should be asked for.
    m_servidor.Responder(QString(), QStringLiteral("urn:Lote"), TnRespostaTeste::Texto(pr94RespostaLote(kPr94DuasNfse)));
    struct Caso {
        int situacao;
        bool loteConsultado;
        const char* mensagem;
    };
    // Cases 3 and 4 expect the same result. Once the lot is queried, success depends on the notes
    // found in its answer, not on the situation code.
    const Caso casos[] = {{1, false, "Lote ainda não recebido"},
                          {2, false, "Lote ainda não processado"},
                          {3, true, "A consulta do lote confirmou a geração de 2 NFSe a partir do lote informado. "},
                          {4, true, "A consulta do lote confirmou a geração de 2 NFSe a partir do lote informado. "}};
    for (const Caso& k : casos) {
        // A new server per case gives each one its own situation answer and a request count that
        // starts at zero.
        TnServidorTesteSoap servidor;
        servidor.Responder(QString(), QStringLiteral("urn:ValidarXml"), pr94Validacao(true));
        servidor.Responder(QString(), QStringLiteral("urn:Situacao"), pr94Situacao(k.situacao));
        servidor.Responder(QString(), QStringLiteral("urn:Lote"), TnRespostaTeste::Texto(pr94RespostaLote(kPr94DuasNfse)));
        TConsultadorLoteRPSPR0094 c;
        // Consultador has just pointed the object at the fixture's server; this assignment through
        // the returned reference redirects it to the server of the case.
        Consultador(c).Url = servidor.Url(QStringLiteral("/pr0094"));
        const TRetornoWS r = c.Consultar();
        // Situations 1 and 2 are reported as not successful, though nothing failed: the lot is
        // merely not ready. The caller tells them apart by Situacao and Mensagem.
        EXPECT_EQ(r.Sucesso, k.loteConsultado) << k.situacao;
        EXPECT_EQ(r.Situacao, k.situacao);
        EXPECT_EQ(r.Mensagem, QString::fromUtf8(k.mensagem)) << k.situacao;
        // Four requests are validation, situation, validation and lot; two mean that the query
        // ended after the situation.
        EXPECT_EQ(servidor.Requisicoes().size(), k.loteConsultado ? 4 : 2) << k.situacao;
    }

    TConsultadorLoteRPSPR0094 semSituacao;
    // An action made of spaces counts as none. The situation query is then left out together with
    // its validation, leaving two requests.
    Consultador(semSituacao).SoapActionSituacao = QStringLiteral("  ");
    EXPECT_TRUE(semSituacao.Consultar().Sucesso);
    EXPECT_EQ(Acoes(), (QStringList{QStringLiteral("urn:ValidarXml"), QStringLiteral("urn:Lote")}));
}

// A refused validation stops before the query; with lot 0 its log name has
// no lot part.
TEST_F(WebServicePR0094, ValidacaoRecusadaParaAntesDaConsulta)
{
    m_servidor.Responder(QString(), QStringLiteral("urn:ValidarXml"), pr94Validacao(false));
    for (int lote : {7, 0}) {
        TConsultadorLoteRPSPR0094 c;
        Consultador(c).Lote = lote;
        const TRetornoWS r = c.Consultar();
        // For lot 7 the log name gets "_Lote_7" at the end. For lot 0 that part is dropped, while
        // the 0 inside the title "Lote RPS 0" stays.
        const QString nomeLog = lote ? QStringLiteral("Validacao_Consultar Situação do Lote RPS 7_Lote_7")
                                     : QStringLiteral("Validacao_Consultar Situação do Lote RPS 0");
        EXPECT_FALSE(r.Sucesso);
        EXPECT_EQ(r.Mensagem, QStringLiteral("Ocorreram problemas ao ") + nomeLog);
        // The result points to the logged answer of the validation, which holds the provider's
        // reason, and not to a file of the query that never ran.
        EXPECT_EQ(r.ArquivoRetorno, c.PathLog + nomeLog + QStringLiteral("_response.xml"));
        EXPECT_TRUE(QFile::exists(r.ArquivoRetorno));
    }
    // Both rounds use the same server, so two validations stand for one request per round. Neither
    // the situation nor the lot was asked for.
    EXPECT_EQ(Acoes(), (QStringList{QStringLiteral("urn:ValidarXml"), QStringLiteral("urn:ValidarXml")}));
}

// The lot reader alone: refused lots, lots without NFS-e, a truncated answer.
TEST_F(WebServicePR0094, LeitorDaRespostaDoLote)
{
    TConsultadorLoteRPSPR0094 c;
    Consultador(c);

    // The reader is called directly with a finished answer, so nothing goes over the network. Each
    // MensagemRetorno must become one line of code and text, in the order of the answer.
    const TRetornoWS recusado = c.MontarRetornoWSConsultaLote(
        pr94RespostaLote(QStringLiteral("<ListaMensagemRetorno><MensagemRetorno><Codigo>E4</Codigo><Mensagem>RPS não "
                                        "encontrado</Mensagem></MensagemRetorno><MensagemRetorno><Codigo>E10</Codigo>"
                                        "<Mensagem>Lote com erro</Mensagem></MensagemRetorno></ListaMensagemRetorno>")),
        QString());
    EXPECT_FALSE(recusado.Sucesso);
    EXPECT_EQ(recusado.Mensagem, QStringLiteral("A consulta do lote detectou problemas durante o processamento do lote RPS."));
    EXPECT_EQ(recusado.Mensagens, (QStringList{QStringLiteral("E4 - RPS não encontrado"), QStringLiteral("E10 - Lote com erro")}));

    // An empty message list does not mean success here: an answer without NFS-e is a failed query,
    // and a fixed text asks the user to try later. The send reader further down treats the same
    // empty list as acceptance.
    const TRetornoWS vazio = c.MontarRetornoWSConsultaLote(pr94RespostaLote(QStringLiteral("<ListaMensagemRetorno/>")), QString());
    EXPECT_FALSE(vazio.Sucesso);
    EXPECT_EQ(vazio.Mensagem, QStringLiteral("A consulta do lote detectou problemas durante o processamento do lote RPS."));
    EXPECT_EQ(vazio.Mensagens, QStringList{QStringLiteral(
                                   "A consulta não conseguiu obter no momento informações sobre problemas no processamento "
                                   "do lote. Por favor tente mais tarde.")});
    // The name of the answer file is derived from PathLog and the lot, even though no request was
    // made. The list file must not appear when there are no notes to put in it.
    EXPECT_EQ(vazio.ArquivoRetorno, c.PathLog + QStringLiteral("Consultar o Lote RPS 7_response.xml"));
    EXPECT_FALSE(QFile::exists(c.Path + QStringLiteral("NFSe_geradas_Lote_7.xml")));

    c.NomeResposta = QStringLiteral("/tmp/lote_7_response.xml");
    const QString truncada = pr94RespostaLote(kPr94DuasNfse).left(300);
    const QString msg = MensagemDe([&] { c.MontarRetornoWSConsultaLote(truncada, QString()); });
    EXPECT_TRUE(msg.startsWith(QStringLiteral("O XML \"/tmp/lote_7_response.xml\" está mal formado na linha 1")))
        << msg.toStdString();
}

// The situation reader and the message text of a node.
TEST_F(WebServicePR0094, LeitorDaSituacaoETextoDaMensagem)
{
    TConsultadorLoteRPSPR0094 c;
    Consultador(c);
    // This answer carries messages instead of a Situacao element, which makes the situation query
    // fail. Correcao follows code and text as a third part.
    const TRetornoWS r = c.MontarRetornoWSSituacao(pr94Envelope(
        QStringLiteral("<ConsultarSituacaoLoteRpsResult><ListaMensagemRetorno><MensagemRetorno><Codigo>E86</Codigo>"
                       "<Mensagem>Protocolo inexistente</Mensagem><Correcao>Confira</Correcao></MensagemRetorno>"
                       "</ListaMensagemRetorno></ConsultarSituacaoLoteRpsResult>")));
    EXPECT_FALSE(r.Sucesso);
    EXPECT_EQ(r.Mensagem, QStringLiteral("Ocorreram problemas durante a consulta da situação do lote RPS."));
    EXPECT_EQ(r.Mensagens, QStringList{QStringLiteral("E86 - Protocolo inexistente - Confira")});
    EXPECT_EQ(r.ArquivoRetorno, c.PathLog + QStringLiteral("Consultar Situação do Lote RPS 7_response.xml"));

    TnXMLDocument doc;
    doc.LoadFromXML(QStringLiteral("<M><x>a</x><y>b</y><z>c</z></M>"));
    // The names of the children play no part, just their order.
    EXPECT_EQ(TWebServicePR0094::PegarTextoMensagem(doc.DocumentElement()), QStringLiteral("a - b - c"));
    doc.LoadFromXML(QStringLiteral("<M>texto</M>"));
    // Text placed directly in the node is not used: without child elements the result is empty.
    EXPECT_EQ(TWebServicePR0094::PegarTextoMensagem(doc.DocumentElement()), QString());
}

// The variant that finds every Nfse or NFSE element of the answer.
TEST_F(WebServicePR0094, VarianteAchaNfseEmQualquerLugar)
{
    TConsultadorLoteRPSEspecCuritibaPR c;
    Consultador(c);
    // The two notes sit in different places and are spelled differently: an NFSE straight under
    // Lista and an Nfse inside a CompNfse under Outra. There is no ListaNfse to start from, and
    // the records must come in document order, 5 before 6.
    const QString resposta = pr94Envelope(
        QStringLiteral("<ConsultarLoteRpsResult><Lista><NFSE><InfNfse><Numero>5</Numero><CodigoVerificacao>V</CodigoVerificacao>"
                       "<DataEmissao>2020-01-02T03:04:05</DataEmissao><IdentificacaoRps><Numero>40</Numero><Serie>B</Serie>"
                       "</IdentificacaoRps></InfNfse></NFSE></Lista>")
        + QStringLiteral("<Outra>") + pr94CompNfse(QStringLiteral("6"), QStringLiteral("W"), QStringLiteral("41"))
        + QStringLiteral("</Outra></ConsultarLoteRpsResult>"));
    const TRetornoWS r = c.MontarRetornoWSConsultaLote(resposta, QString());
    ASSERT_TRUE(r.Sucesso);
    ASSERT_EQ(r.NFSeGeradas.size(), 2);
    EXPECT_EQ(r.NFSeGeradas[0].NumeroNfse, QStringLiteral("5"));
    EXPECT_EQ(r.NFSeGeradas[0].DataEmissao, QStringLiteral("02/01/2020 03:04:05"));
    EXPECT_EQ(r.NFSeGeradas[1].NumeroRps, QStringLiteral("41"));
}

// The send answer: a message list with messages refuses, a missing or
// empty one accepts.
TEST_F(WebServicePR0094, RespostaDoEnvio)
{
    TEnviadorLoteRPSPR0094 e;
    e.XmlDoc = &m_doc;
    e.PathLog = Pasta(QStringLiteral("log"));
    e.Lote = 12;
    // The %1 after the protocol takes the message list, so both accepted forms share the rest of
    // the answer.
    const QString aceito = QStringLiteral("<EnviarLoteRpsResult><NumeroLote>12</NumeroLote><DataRecebimento>2019-03-15T10:20:30"
                                          "</DataRecebimento><Protocolo>P-99</Protocolo>%1</EnviarLoteRpsResult>");
    for (const QString& lista : {QString(), QStringLiteral("<ListaMensagemRetorno/>")}) {
        const TRetornoWS r = e.MontarRetornoWS(
            pr94Envelope(QStringLiteral("<EnviarLoteRpsResponse xmlns=\"urn:pr0094:svc\">") + aceito.arg(lista)
                         + QStringLiteral("</EnviarLoteRpsResponse>")),
            QString());
        EXPECT_TRUE(r.Sucesso);
        EXPECT_EQ(r.NumeroLote, 12);
        EXPECT_EQ(r.Protocolo, QStringLiteral("P-99"));
        // The time of receipt is converted to a QDateTime, unlike the issue date of a note, which
        // stays text.
        EXPECT_EQ(r.DataRecebimento, QDateTime(QDate(2019, 3, 15), QTime(10, 20, 30)));
        EXPECT_EQ(r.ArquivoRetorno, e.PathLog + QStringLiteral("EnviarLoteRPS_12_response.xml"));
    }
    // This answer has neither a SOAP envelope nor an EnviarLoteRpsResult. The second argument
    // names the element that holds the message list in it.
    const TRetornoWS recusado = e.MontarRetornoWS(
        QStringLiteral("<Resp><EnviarLoteRpsResposta><ListaMensagemRetorno><MensagemRetorno><Codigo>E1</Codigo><Mensagem>Assinatura "
                       "inválida</Mensagem></MensagemRetorno></ListaMensagemRetorno></EnviarLoteRpsResposta></Resp>"),
        QStringLiteral("EnviarLoteRpsResposta"));
    EXPECT_FALSE(recusado.Sucesso);
    EXPECT_EQ(recusado.Mensagens, QStringList{QStringLiteral("E1 - Assinatura inválida")});
}

// A cancellation without number raises before anything is sent; the
// request as the server receives it verifies, under the namespaces of the
// envelope, and the confirmation fills the cancellation date.
TEST_F(WebServicePR0094, CancelamentoAssinadoVerificaNoServidor)
{
    auto& certs = TnTesteCertificados::Padrao();
    // The client certificate is packed as PKCS#12, opened again and stored for the session. What
    // comes back is the text by which the cancellation selects it.
    const QString cert = GuardarCertificadoNaSessao(
        TnCertificadoA1::AbrirConteudo(certs.Pkcs12(certs.ClientePadrao(), QStringLiteral("1234"), false),
                                       QStringLiteral("1234"), QStringLiteral("pr0094.pfx")));
    const TnTesteCertificado& s = certs.ServidorPadrao();
    // The server shows its own certificate and also demands one from the client, issued by the
    // test authority. The cancellation therefore has to present its certificate in the TLS
    // handshake as well as sign with it.
    TnServidorTesteSoap::TnOpcoesTls tls;
    tls.Certificado = QSslCertificate(s.CertificadoPem, QSsl::Pem);
    tls.Chave = QSslKey(s.ChavePem, QSsl::Rsa, QSsl::Pem);
    tls.AutoridadesCliente = {QSslCertificate(certs.AC().CertificadoPem, QSsl::Pem)};
    tls.ExigirCertificadoCliente = true;
    TnServidorTesteSoap servidor(tls);
    // Points the client to the test authority's certificate, written to a file in the temporary
    // folder. The setting stays in place until the end of the test, covering both calls of
    // Cancelar.
    const Pr94Config ca(QStringLiteral("rede/arquivoCertificadosCA"),
                        TnTesteCertificados::GravarArquivo(QDir(m_pasta.path()).filePath(QStringLiteral("ac.pem")),
                                                           certs.AC().CertificadoPem));
    servidor.Responder(QString(), QString(),
                       TnRespostaTeste::Texto(pr94Envelope(QStringLiteral(
                           "<CancelarNfseResponse xmlns=\"urn:pr0094:svc\"><CancelarNfseResult><Cancelamento><Confirmacao>"
                           "<Pedido/><DataHoraCancelamento>2019-03-20T08:00:00</DataHoraCancelamento></Confirmacao>"
                           "</Cancelamento></CancelarNfseResult></CancelarNfseResponse>"))));

    TNFSeGerada nfse;
    nfse.CnpjPrestador = QStringLiteral("11222333000181");
    nfse.InscricaoMunicipal = QStringLiteral("4455");
    nfse.CodigoMunicipio = QStringLiteral("4106902");
    TCanceladorNFSePR0094 c;
    c.XmlDoc = &m_doc;
    c.PathLog = Pasta(QStringLiteral("log"));
    c.Url = servidor.Url(QStringLiteral("/pr0094"));
    c.SoapAction = QStringLiteral("urn:Cancelar");
    c.CertSelecionado = cert;
    c.CodigoCancelamento = QStringLiteral("2");
    // The note is handed over by address. Changes made to nfse below are seen by the next call,
    // and Cancelar writes the cancellation date back into it, so nfse must live as long as c is
    // used.
    c.NFSe = &nfse;

    nfse.NumeroNfse = QStringLiteral("  ");
    // The inner handler raises the ENumeroNFSe again as an EnException with the class name in
    // front. A single comparison then checks both the type and the message; an exception of
    // another type would lack the prefix. The number of two spaces set above counts as missing.
    EXPECT_EQ(MensagemDe([&] {
                  try {
                      c.Cancelar();
                  } catch (const ENumeroNFSe& e) {
                      throw EnException(QStringLiteral("ENumeroNFSe: ") + e.Message());
                  }
              }),
              QStringLiteral("ENumeroNFSe: No Value."));
    // Checked before the second call, so the single request counted further down is known to
    // belong to that call.
    EXPECT_TRUE(servidor.Requisicoes().isEmpty());

    nfse.NumeroNfse = QStringLiteral("901");
    const TRetornoWS r = c.Cancelar();
    ASSERT_EQ(servidor.Requisicoes().size(), 1);
    const TnRequisicaoTeste q = servidor.Ultima();
    EXPECT_TRUE(q.CertificadoCliente);
    EXPECT_EQ(q.SoapAction, QStringLiteral("urn:Cancelar"));
    const QString corpo = q.Texto();
    // All three namespaces are declared on the envelope itself. Under inclusive canonicalization,
    // declarations in scope enter the signed form of an element, so adding or removing one here
    // after signing would make the digest fail.
    EXPECT_TRUE(corpo.contains(QStringLiteral("<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\" "
                                              "xmlns:e=\"urn:pr0094:svc\" xmlns:xd=\"http://www.w3.org/2000/09/xmldsig#\">")))
        << corpo.toStdString();
    // The id "c1" is what the signature refers to as "#c1". The expected text ends with
    // InfPedidoCancelamento, ahead of the signature, whose values change with the key. The spacing
    // is compared literally.
    EXPECT_TRUE(corpo.contains(QStringLiteral(
        "<CancelarNfseEnvio xmlns=\"urn:pr0094:sch\"  xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"  "
        "xsi:schemaLocation=\"urn:pr0094:sch\">  <Pedido >    <InfPedidoCancelamento id=\"c1\">      <IdentificacaoNfse>"
        "        <Numero>901</Numero>        <Cnpj>11222333000181</Cnpj>        <InscricaoMunicipal>4455</InscricaoMunicipal>"
        "        <CodigoMunicipio>4106902</CodigoMunicipio>      </IdentificacaoNfse>      <CodigoCancelamento>2"
        "</CodigoCancelamento>    </InfPedidoCancelamento>")))
        << corpo.toStdString();
    // The check runs on the whole body as received, not on a request cut out of it, so it also
    // covers the effect of the surrounding envelope. The authority's certificate is given in DER
    // form.
    const TnVerificacaoXml v = VerificarAssinaturaXml(corpo, certs.AC().CertificadoDer);
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    EXPECT_EQ(v.Referencia, QStringLiteral("#c1"));
    EXPECT_TRUE(r.Sucesso);
    // The date is kept exactly as the provider sent it, not turned into the day-first form used
    // for issue dates.
    EXPECT_EQ(nfse.DataCancelamento, QStringLiteral("2019-03-20T08:00:00"));
}

// The cancellation answer without confirmation.
TEST_F(WebServicePR0094, CancelamentoRecusado)
{
    TCanceladorNFSePR0094 c;
    c.XmlDoc = &m_doc;
    // Wraps a message list in a cancellation answer that has no Confirmacao; that absence is what
    // makes both cases a refusal.
    const auto resposta = [](const QString& lista) {
        return pr94Envelope(QStringLiteral("<CancelarNfseResponse><CancelarNfseResult>") + lista
                            + QStringLiteral("</CancelarNfseResult></CancelarNfseResponse>"));
    };
    // With no message to show, a fixed text is given. Otherwise the text stands alone without its
    // code: "NFS-e já cancelada", where the lot and send readers would put "E79 - " in front.
    const QPair<QString, QString> casos[] = {
        {QStringLiteral("<ListaMensagemRetorno/>"), QStringLiteral("Erro desconhecido")},
        {QStringLiteral("<ListaMensagemRetorno><MensagemRetorno><Codigo>E79</Codigo><Mensagem>NFS-e já cancelada</Mensagem>"
                        "</MensagemRetorno></ListaMensagemRetorno>"),
         QStringLiteral("NFS-e já cancelada")}};
    for (const auto& [lista, mensagem] : casos) {
        const TRetornoWS r = c.MontarRetornoWSCancelarNFSe(resposta(lista));
        EXPECT_FALSE(r.Sucesso);
        EXPECT_EQ(r.Mensagem, mensagem);
    }
}

// The lot sent as a body in a SOAP 1.2 envelope, logged under its lot.
TEST_F(WebServicePR0094, EnvioDoLote)
{
    m_servidor.Responder(QString(), QStringLiteral("urn:Enviar"),
                         TnRespostaTeste::Texto(pr94Envelope(QStringLiteral(
                             "<EnviarLoteRpsResponse xmlns=\"urn:pr0094:svc\"><EnviarLoteRpsResult><NumeroLote>12</NumeroLote>"
                             "<DataRecebimento>2019-03-15T10:20:30</DataRecebimento><Protocolo>P-99</Protocolo>"
                             "</EnviarLoteRpsResult></EnviarLoteRpsResponse>"))));
    TEnviadorLoteRPSPR0094 e;
    e.XmlDoc = &m_doc;
    e.PathLog = Pasta(QStringLiteral("envio"));
    e.Lote = 12;
    e.Url = m_servidor.Url(QStringLiteral("/pr0094"));
    e.SoapAction = QStringLiteral("urn:Enviar");
    // The lot arrives as finished XML, already wrapped in the service's element. The envelope is
    // put around it and the text itself must reach the server unchanged.
    e.XMLLoteRPS = QStringLiteral("<EnviarLoteRps xmlns=\"urn:pr0094:svc\"><EnviarLoteRpsEnvio/></EnviarLoteRps>");
    // Runs the whole path: build the envelope, post it, log both directions and read the protocol
    // from the answer.
    const TRetornoWS r = e.Enviar();
    EXPECT_TRUE(r.Sucesso);
    EXPECT_EQ(r.Protocolo, QStringLiteral("P-99"));
    const TnRequisicaoTeste q = m_servidor.Ultima();
    EXPECT_TRUE(q.ContentType().startsWith("application/soap+xml"));
    EXPECT_TRUE(q.Texto().contains(e.XMLLoteRPS));
    // Request and answer are logged under the same base name, EnviarLoteRPS_12, and differ in the
    // suffix.
    for (const char* sufixo : {"_request.xml", "_response.xml"})
        EXPECT_TRUE(QFile::exists(e.PathLog + QStringLiteral("EnviarLoteRPS_12") + QLatin1String(sufixo))) << sufixo;
}

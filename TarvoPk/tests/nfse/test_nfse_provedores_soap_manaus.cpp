// The SOAP provider of Manaus AM: lot, sending, query and cancellation.
#include "ApoioTesteProvedoresSoap.h"
#include "nfse/modelo/TarvoNfseManausAM_U.h"

using namespace apoio_provedores_soap;

namespace {

// An answer carrying the service's document as the text of Outputxml.
TnRespostaTeste RespostaManaus(const QString& documento)
{
    // toHtmlEscaped turns the document's own markup into character data, so Outputxml holds one
    // text node and no child elements. Tests therefore pass plain XML here, and the code under
    // test has to read the text first and parse it as a second document.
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
    // The generated lot is also the one transmitted further down, so the generator's output and
    // the transmitter's input are checked against each other.
    const QString lote = TnGeradorLoteManausAM().Exec(rps.Requisicao(&cfg)).LoteGerado;
    EXPECT_TRUE(lote.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsEnvio><LoteRps id=\"lote1\">")))
        << lote.left(200).toStdString();
    // Two lines were added, so whatever belongs to one RPS must appear twice. A count of 1 would
    // mean that a line was lost.
    EXPECT_EQ(lote.count(QStringLiteral("<ItemListaServico>1401</ItemListaServico>")), 2);
    // The search is case-sensitive and begins with a blank, so it finds only an attribute spelled
    // exactly "Id" and lets the expected lower-case "id" pass.
    EXPECT_FALSE(lote.contains(QStringLiteral(" Id=")));
    EXPECT_EQ(lote.count(QStringLiteral("<InfRps id=\"InfRps")), 2);

    m_servidor.Responder(QStringLiteral("/manaus"), QStringLiteral("urn:manausam:nfse/action/ARECEPCIONARLOTERPS.Execute"),
                         RespostaManaus(QStringLiteral("<EnviarLoteRpsResposta><Protocolo>M-3</Protocolo></EnviarLoteRpsResposta>")));
    TnTransmitidorLoteRequest req;
    req.Lote = lote;
    req.Certificado = CertificadoProvedores();
    req.QtdeRPSGerados = 2;
    req.CfgNfse = &cfg;
    req.NumeroLote = 7;
    req.PastaLog = Pasta();
    const TnTransmitidorLoteResponse r = TnTransmitidorLoteManausAM().Exec(req);
    // The protocol sits inside the escaped document, so finding it shows that the text of
    // Outputxml was unescaped and parsed.
    EXPECT_EQ(r.Protocolo, QStringLiteral("M-3"));
    EXPECT_EQ(r.CertificadoUtilizado, CertificadoProvedores());
    const QString envelope = m_servidor.Ultima().Texto();
    // The prefix is compared character by character. Header and data both begin with "&lt;", which
    // shows that each travels as text, and the data opens with "&lt;?xml", so the lot keeps its
    // XML declaration inside the envelope.
    EXPECT_TRUE(envelope.startsWith(QStringLiteral(
        "<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body><RecepcionarLoteRPS.Execute "
        "xmlns=\"urn:manausam:nfse/\"><Nfsecabecmsg>&lt;cabecalho versao=\"201001\" xmlns=\"urn:manausam:nfse/\""
        "&gt;&lt;versaoDados&gt;V2010&lt;/versaoDados&gt;&lt;/cabecalho&gt;</Nfsecabecmsg><Nfsedadosmsg>&lt;?xml")))
        << envelope.left(400).toStdString();
    // The signatures cover the lot as XML, so it is first taken out of the envelope with its
    // escaping undone.
    const QString assinado = TnXmlUtils::GetTextTag(envelope, TnXmlUtils::X(QStringLiteral("Nfsedadosmsg")));
    // QtdeRPSGerados is 2 and the count is 3, one signature more than there are RPS.
    EXPECT_EQ(ContarAssinaturasXml(assinado), 3);
    // Each signature is verified by its position, 0 to 2, and a failure prints that position.
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(VerificarAssinaturaXml(assinado, AcProvedores(), k).Valida) << k;
}

// Situation 3: the situation's answer and messages only; 4: the lot queried
// under the same log name, its answer after the situation's.
TEST_F(ProvedoresSoapTeste, ManausConsultaECancelamento)
{
    // Each operation has a route of its own, so an answer meant for one cannot be served to
    // another. The arg call with several strings fills %1 to %3 in a single pass, so a percent
    // sign inside one address is not taken for a placeholder.
    const TCfgNfse cfg = Cfg("1", QStringLiteral("UrlConsultaSituacao=%1\r\nUrlConsultaLote=%2\r\nUrlCancelarNfse=%3")
                                      .arg(m_servidor.Url(QStringLiteral("/sit")), m_servidor.Url(QStringLiteral("/lote")),
                                           m_servidor.Url(QStringLiteral("/canc"))));
    const QString sit3 = QStringLiteral("<R><Situacao>3</Situacao><MensagemRetorno><Codigo>E2</Codigo><Mensagem>Erro</Mensagem>"
                                        "</MensagemRetorno></R>");
    // The answers are used in order: the first Exec meets situation 3 and the second meets
    // situation 4. Swapping them would break the request counts checked below.
    m_servidor.Responder(QStringLiteral("/sit"), QString(),
                         {RespostaManaus(sit3), RespostaManaus(QStringLiteral("<R><Situacao>4</Situacao></R>"))});
    m_servidor.Responder(QStringLiteral("/lote"), QString(),
                         RespostaManaus(QStringLiteral("<R><ListaNfse><CompNfse><Nfse><Numero>61</Numero><DataEmissao>2025-03-06"
                                                       "</DataEmissao><IdentificacaoRps><Numero>5</Numero><Serie>C</Serie>"
                                                       "</IdentificacaoRps></Nfse></CompNfse></ListaNfse></R>")));
    TnConsultadorNfseRequest q;
    q.CfgNfse = &cfg;
    q.CnpjEscrit = QStringLiteral("11222333000181");
    // The "<" shows both levels of escaping. The inner document holds 12&lt;3, and escaping that
    // document for the envelope makes it 12&amp;lt;3, as the expected request has it.
    q.InscrMunicEscrit = QStringLiteral("12<3");
    q.Protocolo = QStringLiteral("M-3");
    q.NumeroLoteRPS = 7;
    q.PastaLogs = Pasta();
    const TnConsultadorNfseResponse r3 = TnConsultadorNfseManausAM().Exec(q);
    // Code and message are joined by " - ": E2 and Erro give "E2 - Erro".
    EXPECT_EQ(r3.Erros, QStringList{QStringLiteral("E2 - Erro")});
    EXPECT_TRUE(r3.NfseGeradas.isEmpty());
    // A single request proves that situation 3 ended the query before the lot's route was called.
    EXPECT_EQ(m_servidor.Requisicoes().size(), 1);
    // The request is copied now because Ultima will return a later one after the second Exec.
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

    // The same request is run again, so the different outcome comes from the server's second
    // answer alone.
    const TnConsultadorNfseResponse r4 = TnConsultadorNfseManausAM().Exec(q);
    // The server's list is cumulative: one request from the first Exec plus situation and lot from
    // the second make 3.
    ASSERT_EQ(m_servidor.Requisicoes().size(), 3);
    EXPECT_EQ(m_servidor.Ultima().SoapAction, QStringLiteral("urn:manausam:nfse/action/ACONSULTARLOTERPS.Execute"));
    // An assertion that stops the test, since the next line reads element 0.
    ASSERT_EQ(r4.NfseGeradas.size(), 1);
    EXPECT_EQ(r4.NfseGeradas[0].SerieNS, QStringLiteral("C"));
    // Each answer contributes an opening and a closing tag, and the searched text matches both.
    // Two answers therefore give 4, which shows that XML keeps the two of them.
    EXPECT_EQ(r4.XML.count(QStringLiteral("Outputxml>")), 4);
    EXPECT_LT(r4.XML.indexOf(QStringLiteral("Situacao")), r4.XML.indexOf(QStringLiteral("ListaNfse")));
    // The 7 in the file name is the NumeroLoteRPS given in the request.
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
    // The answer holds only Confirmacao and no date, so this instant is not read from it. The
    // PublicSoft cancellation expects the same one.
    EXPECT_EQ(k.DataCancelamento, QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
    EXPECT_EQ(k.CertificadoUtilizado, QString());
    const TnRequisicaoTeste canc = m_servidor.Ultima();
    // Unlike the two query calls, the cancellation is sent with an empty SOAPAction.
    EXPECT_EQ(canc.SoapAction, QString());
    EXPECT_TRUE(canc.Texto().contains(QStringLiteral("&lt;InfPedidoCancelamento id=&quot;canc1&quot;&gt;")));
    // The cancellation goes unsigned. The second check looks for the bare word, which would be
    // found even if the markup around it were escaped.
    EXPECT_EQ(ContarAssinaturasXml(canc.Texto()), 0);
    EXPECT_FALSE(canc.Texto().contains(QStringLiteral("Signature")));
}

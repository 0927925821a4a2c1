// The SOAP provider PublicSoft: document, checks, sending and cancellation.
#include "ApoioTesteProvedoresSoap.h"
#include "nfse/modelo/TarvoNfsePublicSoft_U.h"

using namespace apoio_provedores_soap;

namespace {

// The progress shown and whether it was closed.
class ProgressoPublicSoftTeste : public InProgresso {
public:
    // Texts are kept in the order they arrive, so a test can compare the whole sequence. The
    // number that comes with each text is ignored.
    void Mostrar(const QString& texto, int) override { Textos << texto; }
    void Passo() override {}
    // A counter and not a flag, so that closing twice would show up as 2.
    void Fechar() override { ++Fechado; }
    QStringList Textos;
    int Fechado = 0;
};

// The answer's "return" holding the result document as text.
TnRespostaTeste RetornoPublicSoft(const QString& documento)
{
    // One level of escaping is added here in every case. A caller that passes a document already
    // escaped therefore produces two levels, which the last test of PublicSoft relies on.
    return TnRespostaTeste::Texto(Envelope11Provedores(QStringLiteral("<ns1:R xmlns:ns1=\"urn:index\"><return xsi:type=\"xsd:string\" "
                                                                      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">")
                                                       + documento.toHtmlEscaped() + QStringLiteral("</return></ns1:R>")));
}

// Returns what stands between the CDATA opening and its end, without the markers. It gives an
// empty string if either marker is absent or they come in the wrong order.
QString CdataPublicSoft(const QString& envelope)
{
    const qsizetype i = envelope.indexOf(QStringLiteral("<![CDATA["));
    // The closing tag is part of the searched marker, so the end found is the one that closes the
    // xml parameter.
    const qsizetype f = envelope.indexOf(QStringLiteral("]]></xml>"));
    // The opening marker has 9 characters. With i at 100 and f at 250, the text starts at 109 and
    // is 141 characters long. A missing end gives f = -1, which is below i and leads to the empty
    // result.
    return i < 0 || f < i ? QString() : envelope.mid(i + 9, f - i - 9);
}

// The advice that ends each check message and also the translated refusal. The doubled backslashes
// stand for single ones in the text.
const QString kMenuPublicSoftTeste = QStringLiteral("Por favor acesse o menu Movimentos \\ Faturamento \\ Complemento Nota Fiscal - RPS");

} // namespace

// RPS 1234 of 2023 numbered "202300000001234" in the ABRASF namespace; an
// RPS without nature and regime gives both errors with its prefix; with
// both there are none.
TEST_F(ProvedoresSoapTeste, PublicSoftDocumentoEChecagens)
{
    // Only the generator runs in this test, so the configuration needs no address.
    const TCfgNfse cfg = Cfg("1", QString());
    const struct {
        // Values laid over the default line; an empty QVariant() stands for a field without a
        // value.
        QVariantMap extra;
        // The order matters because the lists are compared whole: nature comes before regime. The
        // third case pairs a refused nature "0" with an accepted regime "3", so the two checks are
        // seen to work independently.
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
        // The numbers of errors are 0, 2 and 1, all different, so the trace tells which case
        // failed.
        SCOPED_TRACE(c.erros.size());
        RpsProvedores rps;
        // The case is const, so its map is copied before the issue date is added.
        QVariantMap v = c.extra;
        // The year of this date becomes the first four digits of the RPS number in the document.
        v.insert(QStringLiteral("DataEmissao"), QDateTime(QDate(2023, 11, 30), QTime(15, 0)));
        rps.Linha(1234, v);
        TnGeradorLotePublicSoft gerador;
        // The document takes a single RPS, so a lot never holds more than one.
        EXPECT_EQ(gerador.PegarQtdeMaximaRps(), 1);
        const TnGeradorLoteResponse r = gerador.Exec(rps.Requisicao(&cfg));
        EXPECT_EQ(r.Erros, c.erros);
        // The number is the year followed by the RPS number padded to 11 digits: 2023 and
        // 00000001234. The messages above still say 1234. This check runs in all three cases, so
        // the document is produced even when there are errors.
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
    // The "&" in the municipality's code is there to be escaped: the envelope must carry it as
    // 42&amp;9.
    const TCfgNfse cfg = Cfg("1", QStringLiteral("Url=%1\r\nCodigoPrefeitura=42&9").arg(m_servidor.Url(QStringLiteral("/ps"))));
    RpsProvedores rps;
    rps.Linha(1234, {{"DataEmissao", QDateTime(QDate(2023, 11, 30), QTime(15, 0))}, {"RegimeEspecialTributacao", "6"},
                     {"ServicoItemListaServico", "17.01"}});
    const QString lote = TnGeradorLotePublicSoft().Exec(rps.Requisicao(&cfg)).LoteGerado;
    // Written with a small "s" in "serviço". The second message of the answer differs only in that
    // letter, which shows that the comparison is case-sensitive.
    const QString recusa = QStringLiteral("Item de serviço informado não consta no cadastro do contribuinte");
    // One answer carries two refusals and an invoice, so the test shows that errors do not keep
    // the invoice from being read.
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
    // The request holds only a pointer, so the indicator must outlive the call to Exec.
    req.Progresso = &progresso;
    const TnTransmitidorLoteResponse r = TnTransmitidorLotePublicSoft().Exec(req);
    // The inner parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the commas between the braces.
    EXPECT_EQ(progresso.Textos, (QStringList{QStringLiteral("Assinando RPS nº 1234, série A"), QStringLiteral("Enviando RPS nº 1234, série A")}));
    EXPECT_EQ(progresso.Fechado, 1);
    // The translated message loses its "E1 - " prefix and ends in two blanks before the menu
    // advice. The message left as it came keeps "E2 - ".
    EXPECT_EQ(r.Erros, (QStringList{QStringLiteral("Código CNAE informado no complemento não consta no cadastro do contribuinte da "
                                                   "prefeitura.  ")
                                        + kMenuPublicSoftTeste,
                                    QStringLiteral("E2 - Item de Serviço informado não consta no cadastro do contribuinte")}));
    // The invoice arrives in the answer to the sending itself, so there is no protocol to query
    // later.
    EXPECT_EQ(r.Protocolo, QString());
    ASSERT_EQ(r.NfseGeradas.size(), 1);
    EXPECT_EQ(r.NfseGeradas[0].NfseNumero, QStringLiteral("88"));
    // The answer names the RPS as 202300000001234, yet the summary must carry the plain invoice
    // number.
    EXPECT_EQ(r.NfseGeradas[0].NumeroNS, 1234);
    EXPECT_EQ(r.NfseGeradas[0].SerieNS, QStringLiteral("A"));
    // Here the long number is kept as sent, between the verification code and the series.
    EXPECT_EQ(r.NfseGeradas[0].CodigoVerif, QStringLiteral("XK9|202300000001234|A"));
    // Conteudo is the result document with its escaping undone, not the SOAP envelope around it.
    EXPECT_TRUE(r.Conteudo.startsWith(QStringLiteral("<GerarNfseResposta>")));
    const QString envelope = m_servidor.Ultima().Texto();
    // The tabs before two of the namespace declarations are part of the expected text. An editor
    // that turned them into blanks would make this comparison fail.
    EXPECT_TRUE(envelope.startsWith(QStringLiteral(
        "<soapenv:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" \txmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "\txmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:urn=\"urn:index.GerarNfseEnvio\"><soapenv:Header/>"
        "<soapenv:Body><urn:GerarNfseEnvio soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
        "<xml xsi:type=\"xsd:string\"><![CDATA[<?xml")))
        << envelope.left(500).toStdString();
    // Together with the prefix above, this fixes the whole envelope except the signed document
    // inside the CDATA section.
    EXPECT_TRUE(envelope.endsWith(QStringLiteral("]]></xml><id xsi:type=\"xsd:string\">42&amp;9</id></urn:GerarNfseEnvio>"
                                                 "</soapenv:Body></soapenv:Envelope>")));
    // Inside CDATA the document is not escaped, so it can be verified and validated as it stands.
    const QString assinado = CdataPublicSoft(envelope);
    EXPECT_EQ(ContarAssinaturasXml(assinado), 1);
    EXPECT_TRUE(VerificarAssinaturaXml(assinado, AcProvedores(), 0).Valida);
    // The schema check runs on the document after signing, so it also covers where the signature
    // was placed. An empty list means no violations.
    EXPECT_EQ(TnValidadorXsd::Validar(assinado, XsdAbrasf201()), QStringList());

    // A failed exchange still closes the indicator.
    m_servidor.Responder(QStringLiteral("/ps"), QStringLiteral("urn:index.GerarNfseEnvio#GerarNfseEnvio"),
                         RetornoPublicSoft(QStringLiteral("<GerarNfseResposta>")));
    // A fresh indicator starts its count at zero, while the rest of the request is used again
    // unchanged.
    ProgressoPublicSoftTeste outro;
    req.Progresso = &outro;
    // The answer opens GerarNfseResposta and never closes it, so it cannot be parsed. The
    // exception has to reach the caller, and the count below shows that closing does not depend on
    // a normal return.
    EXPECT_THROW(TnTransmitidorLotePublicSoft().Exec(req), EnException);
    EXPECT_EQ(outro.Fechado, 1);
}

// Cancellation: the call with three blanks before the second and third
// declarations, code 1 and the invoice's municipality, signed into Pedido;
// a confirmation is a success.
TEST_F(ProvedoresSoapTeste, PublicSoftCancelamento)
{
    const TCfgNfse cfg = Cfg("1", QStringLiteral("Url=%1\r\nCodigoPrefeitura=429").arg(m_servidor.Url(QStringLiteral("/ps"))));
    // Two answers in order: the confirmation for the first Exec, and for the second a result with
    // neither confirmation nor message.
    m_servidor.Responder(QStringLiteral("/ps"), QStringLiteral("urn:index.CancelarNfseEnvio#CancelarNfseEnvio"),
                         {RetornoPublicSoft(QStringLiteral("<CancelarNfseResposta><Confirmacao>ok</Confirmacao></CancelarNfseResposta>")),
                          RetornoPublicSoft(QStringLiteral("<CancelarNfseResposta/>"))});
    const TnCanceladorNfseRequest c = CancelamentoProvedores(QStringLiteral("88"), cfg, Pasta(), CertificadoProvedores());
    const TnCanceladorNfseResponse k = TnCanceladorNfsePublicSoft().Exec(c);
    EXPECT_TRUE(k.Sucesso);
    // No date comes with the confirmation, so the expected instant has another source than the
    // answer.
    EXPECT_EQ(k.DataCancelamento, QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
    const QString envelope = m_servidor.Ultima().Texto();
    EXPECT_TRUE(envelope.startsWith(QStringLiteral(
        "<soapenv:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"   xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"   "
        "xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:urn=\"urn:index.CancelarNfseEnvio\">")))
        << envelope.left(400).toStdString();
    const QString pedido = CdataPublicSoft(envelope);
    // Unlike the RPS document, the request begins without an XML declaration. The compared text
    // stops where InfPedidoCancelamento closes, and the signature is verified on its own below.
    EXPECT_TRUE(pedido.startsWith(QStringLiteral(
        "<CancelarNfseEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><Pedido><InfPedidoCancelamento Id=\"canc1\"><IdentificacaoNfse>"
        "<Numero>88</Numero><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>12345</InscricaoMunicipal>"
        "<CodigoMunicipio>4209102</CodigoMunicipio></IdentificacaoNfse><CodigoCancelamento>1</CodigoCancelamento>"
        "</InfPedidoCancelamento>")))
        << pedido.toStdString();
    EXPECT_TRUE(VerificarAssinaturaXml(pedido, AcProvedores(), 0).Valida);
    EXPECT_TRUE(envelope.contains(QStringLiteral("<id xsi:type=\"xsd:string\">429</id>")));
    // The same request meets the empty result: without a confirmation the cancellation is not a
    // success, even though no error was reported. It comes last because it uses up the second
    // answer.
    EXPECT_FALSE(TnCanceladorNfsePublicSoft().Exec(c).Sucesso);
}

// The result document sent as the text of "return", escaped once (its own
// "&amp;" reaching the parser as "&amp;amp;") or twice: read whole either
// way, its ampersand a character of the message.
TEST_F(ProvedoresSoapTeste, PublicSoftLeODocumentoEscapadoUmaOuDuasVezes)
{
    const TCfgNfse ps = Cfg("1", QStringLiteral("Url=%1\r\nCodigoPrefeitura=429").arg(m_servidor.Url(QStringLiteral("/ps"))));
    // The document has entities of its own, so undoing one level of escaping too many would turn
    // "&lt;divergentes&gt;" into a tag and damage the message.
    const QString recusa = QStringLiteral("<GerarNfseResposta><ListaMensagemRetorno><MensagemRetorno><Codigo>E2</Codigo>"
                                          "<Mensagem>CNPJ &amp; inscrição &lt;divergentes&gt;</Mensagem></MensagemRetorno>"
                                          "</ListaMensagemRetorno></GerarNfseResposta>");
    for (const bool duasVezes : {false, true}) {
        SCOPED_TRACE(duasVezes ? "duas vezes" : "uma vez");
        // RetornoPublicSoft escapes once by itself, so escaping beforehand gives the second level.
        // The document's "&amp;" then travels as "&amp;amp;" in the first round and as
        // "&amp;amp;amp;" in the second.
        m_servidor.Responder(QStringLiteral("/ps"), QStringLiteral("urn:index.GerarNfseEnvio#GerarNfseEnvio"),
                             RetornoPublicSoft(duasVezes ? recusa.toHtmlEscaped() : recusa));
        // A bare lot is enough, since the checks look only at how the answer is read.
        TnTransmitidorLoteRequest req = EnvioProvedores(
            QStringLiteral("<GerarNfseEnvio><Rps><InfDeclaracaoPrestacaoServico Id=\"r\"/></Rps></GerarNfseEnvio>"), ps, Pasta(),
            CertificadoProvedores());
        req.NumeroNsInicial = 1234;
        req.Serie = QStringLiteral("A");
        const TnTransmitidorLoteResponse p = TnTransmitidorLotePublicSoft().Exec(req);
        // The parser resolves the document's own entities, so the caller sees plain characters.
        EXPECT_EQ(p.Erros, QStringList{QStringLiteral("E2 - CNPJ & inscrição <divergentes>")});
        // Conteudo is the same in both rounds: all transport escaping is gone and the document's
        // own entities remain.
        EXPECT_EQ(p.Conteudo, recusa);
    }
}

// The SOAP provider SimplISS v2: document, sending, cancellation and the
// office's certificate.
#include "ApoioTesteProvedoresSoap.h"
#include "nfse/modelo/TarvoNfseSimplISSv2_U.h"
#include "nfse/TarvoWsdlSimplISSv2_U.h"

using namespace apoio_provedores_soap;

namespace {

// Exercises one SOAP provider from the lot text to the wire and back, with a test server standing
// in for the service. A generator turns RPS rows into a GerarNfseEnvio, a transmitter wraps, signs
// and posts it, and a canceller builds its own message. The helpers below produce the expected lot
// and the canned answers. Server and log folder come from the shared fixture, and the server's
// last received request is what the wire checks read, so that text has to be taken before the next
// call goes out. The closing test compares the service's operation table and calls one operation
// through the generic SOAP client.
QString XsdSimplISS203() { return TnValidadorXsd::Esquema(QStringLiteral("nfse/SimplISS/2.03/nfse.xsd")); }

// The lot of RPS 5 as the layout gives it with every optional source empty,
// a document of its own: its root declares the two prefixes the envelope
// declares in the request.
const QString kLoteSimplISS = QStringLiteral(
    "<sis:GerarNfseEnvio xmlns:sis=\"http://www.sistema.com.br/Sistema.Ws.Nfse\" xmlns:nfse=\"http://www.abrasf.org.br/nfse.xsd\">"
    "<nfse:Rps><nfse:InfDeclaracaoPrestacaoServico Id=\"InfRps1\"><nfse:Rps Id=\"Rps1\">"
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

// Puts the body into the envelope as it stands, without the GerarNfseResponse element that
// RespostaSimplISS adds, so the cancellation answers can use a root of their own.
TnRespostaTeste CorpoSimplISSTeste(const QString& corpo) { return TnRespostaTeste::Texto(Envelope11Provedores(corpo)); }

// Builds the answer to a sending. The default namespace sits on GerarNfseResponse, so the
// unprefixed elements of the result inherit it.
TnRespostaTeste RespostaSimplISS(const QString& resultado)
{
    return TnRespostaTeste::Texto(Envelope11Provedores(QStringLiteral("<GerarNfseResponse xmlns=\"http://www.sistema.com.br/Sistema.Ws.Nfse\">")
                                                       + resultado + QStringLiteral("</GerarNfseResponse>")));
}

// One returned note. The single arg call fills both %1 marks, so "901" gives the number 901 and
// the verification code C901, which lets a test tell the two fields apart.
QString NfseSimplISS(const char* numero)
{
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
    // Two values are set so that they must not show. The substituted RPS has its flag, number and
    // type but no series, so its block is left out. The unconditional discount of 30 still comes
    // out as 0.00 in DescontoIncondicionado, because the layout writes a fixed zero there.
    rps.Linha(5, {{"TemRPSSubstituido", true}, {"NumeroRPSSubstituido", "4"}, {"TipoRPSSubstituido", "1"},
                  {"ServicoValorIncondicional", DecRLZ("30")}, {"ServicoIssRetido", false}});
    TnGeradorSimplISSv2 gerador;
    // One RPS per lot is the limit, which fits the layout: GerarNfseEnvio holds a single outer Rps
    // and has no list around it.
    EXPECT_EQ(gerador.PegarQtdeMaximaRps(), 1);
    // The comparison covers the whole text, so a change in element order, in an empty element such
    // as CodigoCnae or in the number of decimals fails here.
    EXPECT_EQ(gerador.Exec(rps.Requisicao(&cfg)).LoteGerado, kLoteSimplISS);
}

// The conditional parts: withheld ISS with its responsible, the substituted
// RPS once its three values are there, the taker's kind by its type.
TEST_F(ProvedoresSoapTeste, SimplISSPartesCondicionais)
{
    const TCfgNfse cfg = Cfg("1", QString());
    // Each case names a fragment that must appear and a word that must not. The first two exclude
    // each other's block, which shows that withholding and substitution are decided apart. The
    // third supplies all three substitution values with the flag false, so the flag alone keeps
    // the block out; its type 1 also turns the taker's document into a Cpf, where the default row
    // gives a Cnpj.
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
        // A fresh set of rows for each case: Linha adds an RPS to the request, and this layout
        // takes one per lot.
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
    // The configuration above holds no sending address, so this object is what leads the
    // transmitter to the test server. It has to stay in scope through all three sendings below.
    UrlEnvioSimplISSTeste url(m_servidor.Url(QStringLiteral("/simpliss")));
    RpsProvedores rps;
    // Fills the optional sources that the expected lot above leaves empty. Elements such as an
    // empty CodigoMunicipio or Cep would otherwise reach the schema check at the end of this test.
    rps.Linha(5, {{"ServicoCodigoCnae", "6920601"}, {"ServicoCodigoTributacaoMunicipio", "0107"}, {"NumeroProcesso", "77"},
                  {"RegimeEspecialTributacao", "6"}, {"TomadorInscricaoMunicipal", "998"}, {"TomadorEndereco", "Rua Um"},
                  {"TomadorEnderecoNumero", "10"}, {"TomadorEnderecoComplemento", "Sala 2"}, {"TomadorEnderecoBairro", "Centro"},
                  {"TomadorEnderecoCodigoMunicipio", 4209102}, {"TomadorEnderecoUf", "SC"}, {"TomadorEnderecoPais", 1058},
                  {"TomadorEnderecoCep", "88015200"}, {"TomadorContatoTelefone", "4833330000"},
                  {"TomadorEmail", "doze@cliente.com"}, {"ServicoUF", "SC"}});
    const QString lote = TnGeradorSimplISSv2().Exec(rps.Requisicao(&cfg)).LoteGerado;
    // Kept in a variable because Conteudo is later compared with exactly this text, without the
    // GerarNfseResponse and the envelope put around it for the wire.
    const QString resultado = QStringLiteral("<GerarNfseResult><GerarNfseResposta><ListaNfse>") + NfseSimplISS("901")
                              + QStringLiteral("</ListaNfse></GerarNfseResposta></GerarNfseResult>");
    // The three answers are used up in order, one for each Exec below: one note inside the full
    // result structure, a refusal, and two notes placed directly under GerarNfseResult. Moving a
    // call or an answer breaks the pairing.
    m_servidor.Responder(QStringLiteral("/simpliss"), QStringLiteral("http://www.sistema.com.br/Sistema.Ws.Nfse/INfseService/GerarNfse"),
                         {RespostaSimplISS(resultado),
                          RespostaSimplISS(QStringLiteral("<GerarNfseResult><ListaMensagemRetorno><MensagemRetorno><Codigo>L1</Codigo>"
                                                          "<Mensagem>Recusado</Mensagem></MensagemRetorno></ListaMensagemRetorno>"
                                                          "</GerarNfseResult>")),
                          RespostaSimplISS(QStringLiteral("<GerarNfseResult>") + NfseSimplISS("902") + NfseSimplISS("903")
                                           + QStringLiteral("</GerarNfseResult>"))});
    TnTransmitidorLoteRequest req = EnvioProvedores(lote, cfg, Pasta(), CertificadoProvedores());
    // The lot number shows up in the name of the log file checked below,
    // Enviar_lote_57_response.xml. It is no part of the GerarNfseEnvio document.
    req.NumeroLote = 57;
    // The canned notes carry neither RPS number nor series, so the 5 and the "A" expected in the
    // summary can come from this request alone.
    req.NumeroNsInicial = 5;
    req.Serie = QStringLiteral("A");
    const TnTransmitidorLoteResponse r = TnTransmitidorSimplISSv2().Exec(req);
    // Empty because the request brings its own certificate. The field is filled when the office's
    // certificate is used instead, as SimplISSCertificadoDoEscritorio checks.
    EXPECT_EQ(r.CertificadoUtilizado, QString());
    EXPECT_EQ(r.Erros, QStringList());
    ASSERT_EQ(r.NfseGeradas.size(), 1);
    EXPECT_EQ(r.NfseGeradas[0].NfseNumero, QStringLiteral("901"));
    EXPECT_EQ(r.NfseGeradas[0].CodigoVerif, QStringLiteral("C901"));
    EXPECT_EQ(r.NfseGeradas[0].NumeroNS, 5);
    EXPECT_EQ(r.NfseGeradas[0].SerieNS, QStringLiteral("A"));
    // The answer has no issue date and the RPS is dated 2025-03-05, so this moment comes from
    // neither of them. The cancellation test expects the same one.
    EXPECT_EQ(r.NfseGeradas[0].DataEmissao, QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
    EXPECT_EQ(r.Conteudo, resultado);
    EXPECT_TRUE(QFile::exists(QDir(Pasta()).filePath(QStringLiteral("Enviar_lote_57_response.xml"))));

    // Read before the next Exec, since Ultima gives the latest request received and two more
    // sendings follow.
    const QString envelope = m_servidor.Ultima().Texto();
    // The blanks are part of the expectation. The lot's own namespace declarations are gone from
    // GerarNfseEnvio here, because the envelope already declares sis and nfse.
    EXPECT_TRUE(envelope.startsWith(QStringLiteral(
        "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
        "xmlns:sis=\"http://www.sistema.com.br/Sistema.Ws.Nfse\" xmlns:nfse=\"http://www.abrasf.org.br/nfse.xsd\" "
        "xmlns:xd=\"http://www.w3.org/2000/09/xmldsig#\"><soapenv:Header/> <soapenv:Body>  <sis:GerarNfse> "
        "<sis:GerarNfseEnvio><nfse:Rps><nfse:InfDeclaracaoPrestacaoServico Id=\"InfRps1\">")))
        << envelope.left(500).toStdString();
    EXPECT_TRUE(envelope.contains(QStringLiteral("</nfse:Rps></sis:GerarNfseEnvio> </sis:GerarNfse>  </soapenv:Body>  "
                                                 "</soapenv:Envelope>")))
        << envelope.right(300).toStdString();
    // The header must stay as "<soapenv:Header/>". A serializer that writes a blank before the
    // slash would show that the envelope had been parsed and written again.
    EXPECT_FALSE(envelope.contains(QStringLiteral("<soapenv:Header />")));
    EXPECT_EQ(ContarAssinaturasXml(envelope), 1);
    // Verified on the text as received, which covers what happens after signing too: a later
    // change inside the signed element would alter its digest and fail here.
    EXPECT_TRUE(VerificarAssinaturaXml(envelope, AcProvedores(), 0).Valida);
    TnXMLDocument d;
    d.LoadFromXML(envelope);
    // The name Rps occurs twice, one inside the other. The search has to give the outer one, which
    // comes first in document order and holds the declaration and its signature.
    const TnXmlNode externo = TnXmlUtils::SelectNode(d.DocumentElement(), TnXmlUtils::X(QStringLiteral("Rps")));
    ASSERT_FALSE(externo.IsNull());
    // Two children, the declaration and then the Signature as its sibling. The count also guards
    // the access to index 1 on the next line.
    ASSERT_EQ(externo.ChildCount(), 2);
    EXPECT_EQ(externo.ChildNodes(1).LocalName(), QStringLiteral("Signature"));
    TnXmlNode orgao = TnXmlUtils::SelectNode(d.DocumentElement(), TnXmlUtils::X(QStringLiteral("OrgaoGerador")));
    ASSERT_FALSE(orgao.IsNull());
    // Works on the parsed copy, after the signature has been verified on the original text.
    // Removing OrgaoGerador changes the signed content, so the copy serves for the schema check
    // and no longer for a signature check.
    orgao.Remove();
    // Serialized after the removal, because externo belongs to the same tree and its XML then
    // lacks OrgaoGerador. The new root puts GerarNfseEnvio in the nfse namespace, where the
    // request has it in sis.
    const QString copia = QStringLiteral("<nfse:GerarNfseEnvio xmlns:nfse=\"http://www.abrasf.org.br/nfse.xsd\">") + externo.XML()
                          + QStringLiteral("</nfse:GerarNfseEnvio>");
    // Validar returns the list of schema messages, so an empty list means valid. The copy is
    // printed on failure to show which element was rejected.
    EXPECT_EQ(TnValidadorXsd::Validar(copia, XsdSimplISS203()), QStringList()) << copia.toStdString();

    // The same request again, now meeting the second answer. Code and message are joined as "L1 -
    // Recusado", and with no note to report, Conteudo falls back to the full envelope instead of
    // the inner result.
    const TnTransmitidorLoteResponse recusa = TnTransmitidorSimplISSv2().Exec(req);
    EXPECT_EQ(recusa.Erros, QStringList{QStringLiteral("L1 - Recusado")});
    EXPECT_TRUE(recusa.NfseGeradas.isEmpty());
    EXPECT_TRUE(recusa.Conteudo.contains(QStringLiteral("soap:Envelope")));
    const TnTransmitidorLoteResponse duas = TnTransmitidorSimplISSv2().Exec(req);
    ASSERT_EQ(duas.NfseGeradas.size(), 2);
    EXPECT_EQ(duas.NfseGeradas[1].NfseNumero, QStringLiteral("903"));
    // Both notes get RPS 5. The number is not counted up to 6 for the second note, since the
    // summary takes the request's first RPS whatever the position in the answer.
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
    // Two answers for two calls with the same request. They differ in the Confirmacao element, and
    // that element decides success: both carry a message, so a message alone does not mean
    // failure.
    m_servidor.Responder(QStringLiteral("/canc"), QStringLiteral("http://www.sistema.com.br/Sistema.Ws.Nfse/INfseService/CancelarNfse"),
                         {TnRespostaTeste::Texto(Envelope11Provedores(QStringLiteral("<R><Confirmacao/><MensagemRetorno><Codigo>A1</Codigo><Mensagem>Aviso"
                                                         "</Mensagem></MensagemRetorno></R>"))),
                          TnRespostaTeste::Texto(Envelope11Provedores(QStringLiteral("<R><MensagemRetorno><Codigo>E9</Codigo><Mensagem>Nota inexistente"
                                                         "</Mensagem></MensagemRetorno></R>")))});
    TnCanceladorNfseRequest c = CancelamentoProvedores(QStringLiteral("61"), cfg, Pasta(), CertificadoProvedores());
    // The ampersand makes the escaping visible. It must arrive as 12&amp;3, otherwise the envelope
    // would not be well-formed XML.
    c.InscrMunicipalEscrit = QStringLiteral("12&3");
    // Unlike the 4209102 of the lot, so the code found in the message is shown to come from this
    // field of the request.
    c.CodigoMunicipioNota = QStringLiteral("2800308");
    const TnCanceladorNfseResponse k = TnCanceladorSimplISSV2().Exec(c);
    EXPECT_TRUE(k.Sucesso);
    EXPECT_EQ(k.DataCancelamento, QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
    // A message next to a confirmation still lands in Erros, so a caller has to look at Sucesso
    // and must not take a filled list for a failure.
    EXPECT_EQ(k.Erros, QStringList{QStringLiteral("A1 - Aviso")});
    EXPECT_EQ(k.CertificadoUtilizado, QString());
    EXPECT_TRUE(QFile::exists(QDir(Pasta()).filePath(QStringLiteral("cancelamento_response.xml"))));
    QString enviado = m_servidor.Ultima().Texto();
    // Has to run before the signature is cut out of the same string further down.
    EXPECT_TRUE(VerificarAssinaturaXml(enviado, AcProvedores(), 0).Valida);
    const qsizetype assinatura = enviado.indexOf(QStringLiteral("<Signature"));
    // Stops the test if no signature is found, because indexOf would give -1 and the cuts below
    // would work on a wrong range.
    ASSERT_GT(assinatura, 0);
    EXPECT_TRUE(enviado.mid(assinatura).startsWith(QStringLiteral("<Signature")));
    // The signature stands after the blanks that follow InfPedidoCancelamento, directly before the
    // closing Pedido tag. The template's spacing is kept and nothing is put between the signature
    // and that tag.
    EXPECT_TRUE(enviado.left(assinatura).endsWith(QStringLiteral("</nfse:InfPedidoCancelamento>         ")));
    // The 12 is the length of "</Signature>", so the cut runs from the opening tag through the end
    // of the closing one. What remains is the bare template with its values, which can be compared
    // as fixed text; the signature itself is covered by the verification above.
    enviado.remove(assinatura, enviado.indexOf(QStringLiteral("</Signature>")) + 12 - assinatura);
    // The values stand between blanks inside their elements, as in "<nfse:Numero> 61
    // </nfse:Numero>". Those blanks belong to the signed content, so tidying the template changes
    // what is sent.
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

    // The second answer has no Confirmacao, so the call fails: the date stays invalid and the
    // message is the reason to show.
    const TnCanceladorNfseResponse falha = TnCanceladorSimplISSV2().Exec(c);
    EXPECT_FALSE(falha.Sucesso);
    EXPECT_FALSE(falha.DataCancelamento.isValid());
    EXPECT_EQ(falha.Erros, QStringList{QStringLiteral("E9 - Nota inexistente")});
}

// SimplISS without a certificate in the request takes the office's for the
// sending and the cancellation and reports it.
TEST_F(ProvedoresSoapTeste, SimplISSCertificadoDoEscritorio)
{
    const TCfgNfse cfg = Cfg("1", QStringLiteral("URLCancelamento=") + m_servidor.Url(QStringLiteral("/canc")));
    const UrlEnvioSimplISSTeste url(m_servidor.Url(QStringLiteral("/simpliss")));
    // Sets up the office's certificate and has to come before the lookup on the next line and
    // before both calls, since neither request below brings one.
    const CertificadoEscritorioTinus certificado(Pasta());
    const QString doEscritorio = nCertificadoNFSe::CertificadoDoEscritorio(1);
    // Without this check, an empty name on both sides would let the comparisons below pass
    // although no certificate had been found.
    ASSERT_FALSE(doEscritorio.isEmpty());
    m_servidor.Responder(QStringLiteral("/simpliss"), QString(), RespostaSimplISS(QStringLiteral("<GerarNfseResult/>")));
    m_servidor.Responder(QStringLiteral("/canc"), QString(), CorpoSimplISSTeste(QStringLiteral("<R><Confirmacao/></R>")));
    RpsProvedores rps;
    rps.Linha(5);
    const QString lote = TnGeradorSimplISSv2().Exec(rps.Requisicao(&cfg)).LoteGerado;
    // EnvioProvedores is called without its certificate argument, unlike in SimplISSEnvio. That
    // leaves the transmitter to fetch the office's and to name it in the response.
    EXPECT_EQ(TnTransmitidorSimplISSv2().Exec(EnvioProvedores(lote, cfg, Pasta())).CertificadoUtilizado, doEscritorio);
    // Checks the sending, so it stands before the cancellation, which would replace the last
    // request. It shows that the office's certificate was really used to sign and not just
    // reported.
    EXPECT_TRUE(VerificarAssinaturaXml(m_servidor.Ultima().Texto(), AcProvedores(), 0).Valida);
    EXPECT_EQ(TnCanceladorSimplISSV2().Exec(CancelamentoProvedores(QStringLiteral("61"), cfg, Pasta())).CertificadoUtilizado,
              doEscritorio);
}

// The port INfseService: its eight operations, each action the service
// namespace, "/INfseService/" and the operation's name; Versao on the wire.
TEST_F(ProvedoresSoapTeste, SimplISSv2PortaINfseService)
{
    // Operation and result element in the order the table must have. The loop compares by
    // position, so a reordered table fails even with the same eight names.
    const char* const esperadas[][2] = {
        {"Versao", "VersaoResult"},
        {"RecepcionarLoteRps", "RecepcionarLoteRpsResult"},
        {"GerarNfse", "GerarNfseResult"},
        {"CancelarNfse", "CancelarNfseResult"},
        {"ConsultarLoteRps", "ConsultarLoteRpsResult"},
        {"ConsultarNfseRps", "ConsultarNfseRpsResult"},
        {"ConsultarNfseServicoPrestado", "ConsultarNfseServicoPrestadoResult"},
        {"ConsultarNfseFaixa", "ConsultarNfseFaixaResult"},
    };
    const auto operacoes = OperacoesINfseService();
    // An assertion that ends the test, because the loop runs to the size of operacoes and indexes
    // esperadas with the same counter.
    ASSERT_EQ(operacoes.size(), std::size(esperadas));
    const TnPortaSoap porta = PortaINfseService();
    for (size_t i = 0; i < operacoes.size(); ++i) {
        // Wrapped in QByteArray so that the characters are compared; two plain char pointers would
        // be compared by address.
        EXPECT_EQ(QByteArray(operacoes[i].Nome), QByteArray(esperadas[i][0]));
        EXPECT_EQ(QByteArray(operacoes[i].Resultado), QByteArray(esperadas[i][1]));
        EXPECT_EQ(porta.AcaoDe(QString::fromLatin1(esperadas[i][0])),
                  QStringLiteral("http://www.sistema.com.br/Sistema.Ws.Nfse/INfseService/") + QString::fromLatin1(esperadas[i][0]));
    }
    m_servidor.Responder(QStringLiteral("/porta"), QStringLiteral("http://www.sistema.com.br/Sistema.Ws.Nfse/INfseService/Versao"),
                         TnRespostaTeste::Texto(QStringLiteral(
                             "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body><VersaoResponse "
                             "xmlns=\"http://www.sistema.com.br/Sistema.Ws.Nfse\"><VersaoResult>2.03</VersaoResult>"
                             "</VersaoResponse></s:Body></s:Envelope>")));
    TnTransporteSoap t;
    t.Url = m_servidor.Url(QStringLiteral("/porta"));
    TnClienteSoap cliente(porta, t);
    // The third argument names the element whose text is returned, so the call gives the bare
    // "2.03" and not the surrounding VersaoResponse.
    EXPECT_EQ(cliente.Chamar(QStringLiteral("Versao"), {}, QStringLiteral("VersaoResult")), QStringLiteral("2.03"));
    // The generic client writes an envelope of its own kind, with the prefixes SOAP-ENV and NS1
    // and no blanks, unlike the template used for sending. With no parameters the operation
    // element stays an empty open and close pair.
    EXPECT_EQ(m_servidor.Ultima().Texto(),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><SOAP-ENV:Envelope "
                             "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><NS1:Versao "
                             "xmlns:NS1=\"http://www.sistema.com.br/Sistema.Ws.Nfse\"></NS1:Versao></SOAP-ENV:Body>"
                             "</SOAP-ENV:Envelope>"));
}

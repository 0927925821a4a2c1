// The SOAP provider of Joinville SC: lot, sending, query and cancellation.
#include "ApoioTesteProvedoresSoap.h"
#include "nfse/modelo/TarvoNfseJoinvilleSC_U.h"

using namespace apoio_provedores_soap;

// One RPS: the lot written by hand from the layout (amounts with two
// decimals, the rate 2.5 as 2.50, the text form of the ISS flag, empty
// columns without element).
TEST_F(ProvedoresSoapTeste, JoinvilleLoteDeUmaRps)
{
    const TCfgNfse cfg = Cfg("1", QString());
    RpsProvedores rps;
    rps.Linha(5);
    const TnGeradorLoteResponse r = TnGeradorLoteJoinvilleSC().Exec(rps.Requisicao(&cfg));
    // The literals join without any blank between them, so the comparison also fixes the order of
    // the elements. IssRetido stands twice on purpose, as 2 inside Valores and as False in
    // Servico. The lot's Prestador has the Cnpj alone, while that of the RPS adds the municipal
    // registration.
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
    // The namespace reaches the lot, the envelope and the expected start of the request, while the
    // action is checked apart. Homologation puts its suffix into both, so a provider that switched
    // just one of them would fail.
    const struct {
        const char* ambiente;
        const char* ns;
        const char* acao;
    } casos[] = {{"1", "urn:joinville:nfse", "urn:joinville:servico/EnviarLoteRpsEnvio"},
                 {"2", "urn:joinville:nfse:homologacao", "urn:joinville:servico:homologacao/EnviarLoteRpsEnvio"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ambiente);
        TnServidorTesteSoap servidor;
        const TCfgNfse cfg = Cfg(c.ambiente, QStringLiteral("Url=") + servidor.Url(QStringLiteral("/jlle")));
        RpsProvedores rps;
        // Each row changes what it tests and leaves the rest to the defaults. Type 2 keeps the
        // default federal number and gives Cnpj; types 1 and 0 come with an 11-digit number and
        // give Cpf. Status false is written as 2, and the two rows that leave it alone give 1.
        rps.Linha(5, {{"TomadorInscrFederalTipo", 2}});
        rps.Linha(6, {{"TomadorInscrFederalTipo", 1}, {"TomadorInscrFederal", "52998224725"}, {"Status", false}});
        rps.Linha(7, {{"TomadorInscrFederalTipo", 0}, {"TomadorInscrFederal", "52998224725"}});
        const QString lote = TnGeradorLoteJoinvilleSC().Exec(rps.Requisicao(&cfg)).LoteGerado;
        TnXMLDocument d;
        d.LoadFromXML(lote);
        // One pass over the RPS fills the three lists in document order, so each comparison below
        // shows all three at once.
        QStringList ids, tomadores, status;
        for (const TnXmlNode& n : TnXmlUtils::SelectNodes(d.DocumentElement(), TnXmlUtils::X("InfDeclaracaoPrestacaoServico"))) {
            // Child 0 is the inner Rps, and its Id is joined to that of the enclosing element:
            // InfPs1/InfRps1. This proves that both counters advance together.
            ids << n.Attribute(QStringLiteral("Id")) + u'/' + n.ChildNodes(0).Attribute(QStringLiteral("Id"));
            // CpfCnpj holds one child, and the name of that child tells which kind of number was
            // written.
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

        // The answer uses the namespace of the environment under test, so reading the protocol is
        // tried with both namespaces.
        servidor.Responder(QStringLiteral("/jlle"), QString(),
                           TnRespostaTeste::Texto(Envelope11Provedores(
                               QStringLiteral("<EnviarLoteRpsResposta xmlns=\"%1\"><Protocolo>J-1</Protocolo>"
                                              "</EnviarLoteRpsResposta>")
                                   .arg(QLatin1String(c.ns)))));
        // The generated lot goes in as it is, with the certificate and the count of its three RPS.
        // The count has to follow the number of rows added above.
        TnTransmitidorLoteRequest req;
        req.Lote = lote;
        req.Certificado = CertificadoProvedores();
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
        // The blanks between the envelope's tags are part of the expected text. The comparison
        // ends after the lot's opening tag, since the signatures further on depend on the
        // certificate.
        EXPECT_TRUE(texto.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <soapenv:Envelope xmlns:soapenv="
                                                    "\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:nfem=\"%1\"> "
                                                    "<soapenv:Header/> <soapenv:Body> <EnviarLoteRpsEnvio xmlns=\"%1\">")
                                         .arg(QLatin1String(c.ns))))
            << texto.left(300).toStdString();
        EXPECT_TRUE(texto.endsWith(QStringLiteral("</EnviarLoteRpsEnvio> </soapenv:Body>  </soapenv:Envelope>")));
        // The signatures verify in the request as the service receives it.
        EXPECT_EQ(ContarAssinaturasXml(texto), 4);
        // The four signatures are three of the RPS, at indexes 0 to 2, and that of the lot. The
        // index and the verifier's error are printed to tell which one failed.
        for (int k = 0; k < 4; ++k) {
            const TnVerificacaoXml v = VerificarAssinaturaXml(texto, AcProvedores(), k);
            EXPECT_TRUE(v.Valida) << k << v.Erro.toStdString();
        }
        // The lot's signature is the last in the document. It refers to lote1, which contains the
        // RPS, so its digest covers their signatures too: it has to be made after them, or adding
        // them would invalidate it.
        EXPECT_EQ(VerificarAssinaturaXml(texto, AcProvedores(), 3).Referencia, QStringLiteral("#lote1"));
        EXPECT_TRUE(envio.CertificadoCliente == false);  // plain HTTP: nothing to present
    }
}

// The lot query reads each NFS-e with the lot's series; the cancellation
// succeeds only with a confirmation.
TEST_F(ProvedoresSoapTeste, JoinvilleConsultaECancelamento)
{
    const TCfgNfse cfg = Cfg("1", QStringLiteral("Url=") + m_servidor.Url(QStringLiteral("/jlle")));
    // Query and cancellation share one address here, and the SOAP action tells which answer
    // applies. The first NFS-e carries the series X and the second none, which tries both ways a
    // series could be taken from the answer.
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
    // This series has to win: A is expected for both NFS-e, in place of the X of the first and of
    // the missing one of the second. Intersol's query does the opposite and keeps the series of
    // the answer.
    req.SerieRPSOriginal = QStringLiteral("A");
    const TnConsultadorNfseResponse r = TnConsultadorNfseJoinvilleSC().Exec(req);
    // Ends the test unless there are exactly two, as elements 0 and 1 are read below.
    ASSERT_EQ(r.NfseGeradas.size(), 2);
    EXPECT_EQ(r.NfseGeradas[0].NumeroNS, 5);
    EXPECT_EQ(r.NfseGeradas[0].SerieNS, QStringLiteral("A"));
    EXPECT_EQ(r.NfseGeradas[1].NfseNumero, QStringLiteral("82"));
    EXPECT_EQ(r.NfseGeradas[1].SerieNS, QStringLiteral("A"));
    // The runs of blanks are sent as they stand, so reformatting the request template would break
    // this comparison.
    EXPECT_TRUE(m_servidor.Ultima().Texto().contains(
        QStringLiteral("<ConsultarLoteRpsEnvio xmlns=\"urn:joinville:nfse\">         <Arg>            <Prestador>"
                       "               <Cnpj>11222333000181</Cnpj>            </Prestador>            <Protocolo>J-1</Protocolo>")));

    // The first Exec gets the confirmation and the second the error. Both use the same request
    // object, so the different results come from the answers alone.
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
    EXPECT_EQ(ok.DataCancelamento, QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
    const QString pedido = m_servidor.Ultima().Texto();
    // The attribute is a lower-case id here, unlike the Id of the lot, and its value is NF
    // followed by the number of the NFS-e. The signature's reference below has to name the same
    // value.
    EXPECT_TRUE(pedido.contains(QStringLiteral("<InfPedidoCancelamento id=\"NF81\">")));
    // The provider checks the request as it takes it out of the SOAP body.
    const qsizetype i = pedido.indexOf(QStringLiteral("<CancelarNfseEnvio"));
    // The closing tag is 20 characters long, so f is the position just after it and f - i the
    // length of the whole element. Cut out like this, the element loses the namespace declarations
    // of the envelope around it, so a signature that verifies here does not depend on them.
    const qsizetype f = pedido.indexOf(QStringLiteral("</CancelarNfseEnvio>")) + 20;
    const TnVerificacaoXml v = VerificarAssinaturaXml(pedido.mid(i, f - i), AcProvedores());
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    EXPECT_EQ(v.Referencia, QStringLiteral("#NF81"));
    // The unchanged request is sent again and meets the refusal. Success is false, the date stays
    // invalid, and the error joins Codigo and Mensagem with a hyphen: E1 and Não give "E1 - Não".
    const TnCanceladorNfseResponse recusa = TnCanceladorNfseJoinvilleSC().Exec(c);
    EXPECT_FALSE(recusa.Sucesso);
    EXPECT_FALSE(recusa.DataCancelamento.isValid());
    EXPECT_EQ(recusa.Erros, QStringList{QStringLiteral("E1 - Não")});
}

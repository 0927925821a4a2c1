// The SOAP provider RLZ: the invoice document, the sending and its answers.
#include "ApoioTesteProvedoresSoap.h"
#include "nfse/modelo/TarvoNfseRLZ_U.h"

using namespace apoio_provedores_soap;

namespace {

// Distinctive enough that finding it in a log file can only mean that the key was written there.
const QString kChaveRLZ = QStringLiteral("k3y-RLZ-9981");

// An answer whose "return" carries the service's small document as text.
TnRespostaTeste RespostaRLZ(const QString& documento)
{
    // The small document is escaped into the text of "return", so the transmitter has to parse
    // twice: the envelope, then that text.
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
    // The address is left out because this test only builds the document.
    const TCfgNfse cfg = Cfg("1", QStringLiteral("Chave=") + kChaveRLZ);
    RpsProvedores rps;
    // The stored values carry points, dashes and blanks to show which fields are stripped: CEP
    // 49010-020 becomes 49010020 and series " A " becomes A, while the CNPJ and the telephone keep
    // their punctuation. The due date differs from the issue date, so the document reveals which
    // one is used. The amounts show padding and rounding, 10.5 to 10.50 and 22.456 to 22.46.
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
    // Each number has its own count of decimals: quantity 2 becomes 2.0, value 150 becomes 150.00
    // and INSS 12.5 becomes 12.5000. The service code loses its point, so 17.01 gives 1701 and, in
    // the next item, 1.05 gives 105.
    rps.Item({{"Quantidade", DecRLZ("2")}, {"Descricao", "Consultoria"}, {"ValorUnitario", DecRLZ("150")},
              {"ItemListaServico", "17.01"}, {"ValorInss", DecRLZ("12.5")}});
    rps.Item({{"Quantidade", DecRLZ("1")}, {"Descricao", "Auditoria"}, {"ValorUnitario", DecRLZ("99.9")},
              {"ItemListaServico", "1.05"}, {"ValorInss", DecRLZ("0")}});
    // The same generator builds both documents of this test, so nothing of the first may remain in
    // the second.
    TnGeradorLoteRLZ gerador;
    EXPECT_EQ(gerador.PegarQtdeMaximaRps(), 1);
    // Values not set above, such as the provider's registration, the rate and the customer's name,
    // come from the default line of RpsProvedores.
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
    // The whole text is compared, so the order of the elements and the empty ones, such as fatura
    // and complemento, count as well.
    EXPECT_EQ(gerador.Exec(rps.Requisicao(&cfg)).LoteGerado, esperado);

    // The provider opted into the Simples Nacional.
    RpsProvedores optante;
    // The first document covered the "Não" side with false; this one needs only the flag changed.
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
    const struct {
        // Kept as UTF-8 bytes because a message has accented letters, hence fromUtf8 where the
        // answer is built.
        const char* documento;
        const char* numero;  // of the summary; empty: none
        QStringList erros;
    } casos[] = {
        {"<retorno><numero>4410</numero></retorno>", "4410", {}},
        {"<retorno><numero></numero><mensagem>Chave inválida</mensagem></retorno>", "", {QStringLiteral("Chave inválida")}},
        {"<retorno><numero/></retorno>", "", {QStringLiteral("Erro desconhecido")}},
    };
    // The cases are a number alone, an empty number with a message, and an empty number without
    // one. Only the last falls back to the generic error.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.documento);
        // The answer is set again in each round, so every case meets its own document on the same
        // route.
        m_servidor.Responder(QStringLiteral("/rlz"), QStringLiteral("urn:server.issqn#gravaNotaXML"),
                             RespostaRLZ(QString::fromUtf8(c.documento)));
        TnTransmitidorLoteRequest req = EnvioProvedores(lote, cfg, Pasta());
        // The service answers with the invoice's number alone, so the RPS number and series of the
        // summary have to come from these fields.
        req.NumeroNsInicial = 5;
        req.NumeroNsFinal = 5;
        req.Serie = QStringLiteral("A");
        const TnTransmitidorLoteResponse r = TnTransmitidorLoteRLZ().Exec(req);
        EXPECT_EQ(r.Erros, c.erros);
        EXPECT_EQ(r.Protocolo, QString());
        // No certificate was passed to this request, and the response reports none as used.
        EXPECT_EQ(r.CertificadoUtilizado, QString());
        // Here Conteudo keeps the SOAP answer with its wrapper element, unlike PublicSoft, where
        // it is the inner document.
        EXPECT_TRUE(r.Conteudo.contains(QStringLiteral("gravaNotaXMLResponse")));
        // True when the first character is not the terminator, that is, when the case expects a
        // number.
        if (*c.numero) {
            ASSERT_EQ(r.NfseGeradas.size(), 1);
            EXPECT_EQ(r.NfseGeradas[0].NfseNumero, QString::fromLatin1(c.numero));
            EXPECT_EQ(r.NfseGeradas[0].NumeroNS, 5);
            EXPECT_EQ(r.NfseGeradas[0].SerieNS, QStringLiteral("A"));
            // The answer has no date, so the summary's issue date is not taken from the service.
            EXPECT_EQ(r.NfseGeradas[0].DataEmissao, QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
        } else {
            EXPECT_TRUE(r.NfseGeradas.isEmpty());
        }
    }
    // This is the request of the last round; the lot was the same in all three.
    const TnRequisicaoTeste pedido = m_servidor.Ultima();
    EXPECT_EQ(pedido.SoapAction, QStringLiteral("urn:server.issqn#gravaNotaXML"));
    // The literal already holds the declaration and the opening "<nota>", so the lot is added from
    // just after that tag, whose length is the 6. Comparing the whole text shows that the
    // declaration appears once.
    EXPECT_EQ(pedido.Texto(),
              QStringLiteral("<soapenv:Envelope xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                             "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                             "xmlns:urn=\"urn:server.issqn\"><soapenv:Header/><soapenv:Body><urn:gravaNotaXML "
                             "soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><params xsi:type=\"xsd:string\">"
                             "<![CDATA[<?xml version=\"1.0\" encoding=\"UTF-8\"?><nota>")
                  + lote.mid(lote.indexOf(QStringLiteral("<nota>")) + 6)
                  + QStringLiteral("]]></params></urn:gravaNotaXML></soapenv:Body></soapenv:Envelope>"));
    // The key does travel in the request, so its absence from the logs below is not due to its
    // never having been sent.
    EXPECT_TRUE(pedido.Texto().contains(QStringLiteral("<chave>") + kChaveRLZ + QStringLiteral("</chave>")));
    // Without this check an empty folder would let the search for the key succeed with nothing to
    // search.
    ASSERT_FALSE(QDir(Pasta()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(ArquivosComSegredo(Pasta(), kChaveRLZ), QStringList());
}

// A "return" text that is not XML ends the call naming the answer's log.
TEST_F(ProvedoresSoapTeste, RLZRetornoQueNaoEhXml)
{
    const TCfgNfse cfg = Cfg("1", QStringLiteral("Url=") + m_servidor.Url(QStringLiteral("/rlz")));
    // The text stops inside "numero". The SOAP envelope around it is well formed, so only the
    // second parse, that of the inner document, can fail.
    m_servidor.Responder(QStringLiteral("/rlz"), QString(), RespostaRLZ(QStringLiteral("<retorno><numero>1")));
    // The exception is caught by hand because its message has to be examined, which EXPECT_THROW
    // does not allow.
    try {
        TnTransmitidorLoteRLZ().Exec(EnvioProvedores(QStringLiteral("<nota/>"), cfg, Pasta()));
        // Reached only if Exec returns normally; without it the test would pass when nothing is
        // thrown.
        ADD_FAILURE() << "sem exceção";
    } catch (const EnException& e) {
        // The message must name the file that holds the answer, so that a user can find what the
        // service really sent.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Enviar_lote_7_response.xml"))) << e.Message().toStdString();
    }
}

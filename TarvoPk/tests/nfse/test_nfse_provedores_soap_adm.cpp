// The SOAP provider ADM: faults, sending and cancellation.
#include "ApoioTesteProvedoresSoap.h"
#include "nfse/modelo/TarvoNfseADM_U.h"

using namespace apoio_provedores_soap;

namespace {

// The answer carrying the result document as the text of outputXML.
TnRespostaTeste ResultadoADM(const QString& documento)
{
    // toHtmlEscaped turns the document into plain text inside outputXML, so the client has to
    // unescape it before it finds any element. A document passed in already escaped goes out
    // escaped twice, which the last test of the ADM provider relies on.
    return TnRespostaTeste::Texto(Envelope11Provedores(QStringLiteral("<ns2:R xmlns:ns2=\"http://nfse.abrasf.org.br\"><outputXML>")
                                                       + documento.toHtmlEscaped() + QStringLiteral("</outputXML></ns2:R>")));
}

TnRespostaTeste FaultADM(const QString& detalhe)
{
    // The fault travels with HTTP status 500, so a client that drops the body of a failed request
    // would lose the message. The detail is inserted as it stands: callers pass ready markup, with
    // their own faultstring element.
    return TnRespostaTeste::Texto(
        Envelope11Provedores(QStringLiteral("<soap:Fault><faultcode>soap:Server</faultcode>") + detalhe + QStringLiteral("</soap:Fault>")),
        500);
}

QString CdataADM(const QString& envelope, const QString& marca)
{
    // The search starts at the marker, so a CDATA section earlier in the envelope is skipped. The
    // 9 is the length of "<![CDATA[": with the opening at 100 and the close at 150 the result is
    // the 41 characters from 109 on. A missing marker, opening or close gives an empty string; the
    // f < i test covers the missing close, since indexOf then returns -1.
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
    // The whole advice is compared here, quotes and backslashes included; the cancellation test
    // checks only its first words.
    const QString autenticacao = QStringLiteral(
        "Autenticação inválida. O CPF ou a senha do usuário estão incorretos. Verifique a configuração \"CPF\" e o campo "
        "\"Senha Web Service\" no menu \"Cadastros \\ NFSe \\ Configuração de Sistema NFSe\"");
    // The first case has a prefix before the refusal and writes it in capitals, so the match must
    // find it anywhere in the text and fold accented letters too. The last case has a faultstring
    // outside any Fault, which must not count as an error.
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
        // GetErrorsFault works on the text alone, so this test needs neither the server nor a
        // configuration.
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
    // The column holds the password ciphered, while the envelope checked below carries it in
    // clear, so the deciphering is part of what is tested. The update has no where clause and
    // touches every row of the table.
    ExecutarOutroDesktop("update CFGNFSE set SENHA = ?", {nSegredo::Cifrar(kSenhaADM)});
    // The settings are Key=value lines. Url leads the sending to the test server, and the CPF
    // comes back as the Username of the token.
    const TCfgNfse cfg = Cfg("1", QStringLiteral("Url=%1\r\nCPF=52998224725").arg(m_servidor.Url(QStringLiteral("/adm"))));
    RpsProvedores rps;
    // The numbers 5, 6 and 7 are the ones the answer below repeats in its IdentificacaoRps.
    for (int n : {5, 6, 7}) rps.Linha(n, {{"ServicoItemListaServico", "17.01"}, {"ServicoCodigoMunicipio", 3106200}});
    TnGeradorLoteADM gerador;
    EXPECT_EQ(gerador.PegarQtdeMaximaRps(), 0);
    const QString lote = gerador.Exec(rps.Requisicao(&cfg)).LoteGerado;
    // The start is compared as text because the schema cannot see it: attribute order has no
    // meaning in XML, so a lot with Id before versao would still validate.
    EXPECT_TRUE(lote.startsWith(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsSincronoEnvio xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
        "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><LoteRps versao=\"2.01\" Id=\"lote1\">")))
        << lote.left(400).toStdString();
    EXPECT_TRUE(lote.endsWith(QStringLiteral("</EnviarLoteRpsSincronoEnvio>")));
    // The validator returns its messages, so an empty list means the lot is valid.
    EXPECT_EQ(TnValidadorXsd::Validar(lote, XsdAbrasf201()), QStringList());

    // arg fills the lowest numbered place marker wherever it occurs, so arg(71) sets both Numero
    // and the code W71; the next two calls then set the number and the series of the RPS.
    const QString nfse = QStringLiteral("<CompNfse><Nfse><InfNfse><Numero>%1</Numero><CodigoVerificacao>W%1</CodigoVerificacao>"
                                        "<DataEmissao>2025-03-10T09:00:00</DataEmissao><DeclaracaoPrestacaoServico>"
                                        "<InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps><Numero>%2</Numero><Serie>%3</Serie>"
                                        "</IdentificacaoRps></Rps></InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico>"
                                        "</InfNfse></Nfse></CompNfse>");
    // The answers are given out in the order listed: the first Exec below gets the three NFS-e,
    // the second the fault. Swapping the calls or the answers breaks both halves of the test.
    m_servidor.Responder(QStringLiteral("/adm"), QStringLiteral("http://nfse.abrasf.org.br/Infse/RecepcionarLoteRpsSincrono"),
                         {ResultadoADM(QStringLiteral("<EnviarLoteRpsSincronoResposta><ListaNfse>") + nfse.arg(71).arg(5).arg("A")
                                       + nfse.arg(72).arg(6).arg("B") + nfse.arg(73).arg(7).arg("C")
                                       + QStringLiteral("</ListaNfse></EnviarLoteRpsSincronoResposta>")),
                          FaultADM(QStringLiteral("<faultstring>Lote recusado</faultstring>"))});
    const TnTransmitidorLoteResponse r = TnTransmitidorLoteADM().Exec(EnvioProvedores(lote, cfg, Pasta(), QStringLiteral("cert-x")));
    EXPECT_EQ(r.Erros, QStringList());
    EXPECT_EQ(r.CertificadoUtilizado, QStringLiteral("cert-x"));
    // The NFS-e come back in the same answer, so there is no protocol to ask about later.
    EXPECT_EQ(r.Protocolo, QString());
    ASSERT_EQ(r.NfseGeradas.size(), 3);
    QStringList lidas;
    // Number, RPS number, series and code are joined for each NFS-e, as in "71/5/A/W71", so a
    // value taken from a neighbouring NFS-e shows up as a wrong line.
    for (const TnNfseResumo& n : r.NfseGeradas) lidas << n.NfseNumero + u'/' + QString::number(n.NumeroNS) + u'/' + n.SerieNS + u'/' + n.CodigoVerif;
    EXPECT_EQ(lidas, (QStringList{"71/5/A/W71", "72/6/B/W72", "73/7/C/W73"}));
    // Ultima gives the latest request, so the envelope must be read before the next Exec.
    const QString envelope = m_servidor.Ultima().Texto();
    // The runs of tabs belong to the expected text, with no line breaks between them; a change of
    // whitespace in the envelope fails here.
    EXPECT_TRUE(envelope.contains(QStringLiteral(
        "\t\t\t<wsse:UsernameToken>\t\t\t\t<wsse:Username>52998224725</wsse:Username>\t\t\t\t<wsse:Password Type=\"http://docs.oasis-"
        "open.org/wss/2004/01/oasis-200401-wss-username-token-profile-1.0#PasswordText\">")
                                  + kSenhaADM + QStringLiteral("</wsse:Password>")))
        << envelope.toStdString();
    // The header has its angle brackets escaped and its quotes left plain, while the lot sits in a
    // CDATA section. Comparing with lote itself shows that the sending adds nothing to it and
    // changes nothing in it.
    EXPECT_TRUE(envelope.contains(QStringLiteral(
        "\t\t<RecepcionarLoteRpsSincronoRequest xmlns=\"http://nfse.abrasf.org.br\">\t\t\t<nfseCabecMsg xmlns=\"\">&lt;cabecalho "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"\t\t\t"
        "xmlns=\"http://www.abrasf.org.br/nfse.xsd\" versao=\"2.01\"&gt;&lt;versaoDados&gt;2.01&lt;/versaoDados&gt;&lt;/cabecalho&gt;"
        "</nfseCabecMsg>\t\t\t<nfseDadosMsg xmlns=\"\"><![CDATA[")
                                  + lote + QStringLiteral("]]>\t\t\t</nfseDadosMsg>")));
    // The certificate is reported in the response although nothing in the envelope is signed with
    // it.
    EXPECT_EQ(ContarAssinaturasXml(envelope), 0);

    // The same request now meets the queued fault. Neither the faultcode nor the status 500 may
    // add a second message.
    const TnTransmitidorLoteResponse falha = TnTransmitidorLoteADM().Exec(EnvioProvedores(lote, cfg, Pasta(), QStringLiteral("cert-x")));
    EXPECT_EQ(falha.Erros, QStringList{QStringLiteral("Lote recusado")});
    EXPECT_TRUE(falha.NfseGeradas.isEmpty());
    // After a fault the certificate stays empty, even though the request named one.
    EXPECT_EQ(falha.CertificadoUtilizado, QString());

    // Without this the next check would pass on an empty folder and prove nothing about the
    // password.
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
    // One answer for each of the four Exec calls, in order. Numero lies deep inside the
    // confirmation in the first and right under the root in the second, so its reading must not
    // depend on one fixed path.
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
    // The answer has no DataHora, so the time comes from the clock; the exact comparison needs
    // that clock to stand at 09:30:15 on 2025-03-10.
    EXPECT_EQ(agora.DataCancelamento, QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15)));
    const QString envelope = m_servidor.Ultima().Texto();
    // The marker has no attribute: here nfseDadosMsg comes without the xmlns="" that it carries
    // when a lot is sent. If the marker were not found, the empty result would fail the check that
    // follows.
    const QString pedido = CdataADM(envelope, QStringLiteral("<nfseDadosMsg>"));
    EXPECT_TRUE(pedido.contains(QStringLiteral(
        "\t\t\t\t\t\t<InfPedidoCancelamento Id=\"Cancelamento_00000000000000\">\t\t\t\t\t\t\t<IdentificacaoNfse>\t\t\t\t\t\t\t\t"
        "<Numero>71</Numero>\t\t\t\t\t\t\t\t<CpfCnpj>\t\t\t\t\t\t\t\t\t<Cnpj>11222333000181</Cnpj>\t\t\t\t\t\t\t\t</CpfCnpj>"
        "\t\t\t\t\t\t\t\t<InscricaoMunicipal>12345</InscricaoMunicipal>\t\t\t\t\t\t\t\t<CodigoMunicipio>3106200</CodigoMunicipio>"
        "\t\t\t\t\t\t\t</IdentificacaoNfse>\t\t\t\t\t\t\t<CodigoCancelamento>2</CodigoCancelamento>")))
        << pedido.toStdString();
    // The payload is trimmed first because whitespace ahead of an XML declaration is not
    // well-formed XML.
    EXPECT_EQ(TnValidadorXsd::Validar(pedido.trimmed(), XsdAbrasf201()), QStringList());
    // This token differs from the one used for sending: it has a wsu:Id and is indented with
    // spaces, so a change to one envelope does not cover the other.
    EXPECT_TRUE(envelope.contains(QStringLiteral("<wsse:UsernameToken wsu:Id=\"UsernameToken-18\">            <wsse:Username>"
                                                 "52998224725</wsse:Username>")));
    // The file name carries the number of the cancelled NFS-e.
    EXPECT_TRUE(QFile::exists(QDir(Pasta()).filePath(QStringLiteral("Cancelar_Nfse_71_response.xml"))));

    // The request c is reused unchanged; only the queued answer differs from call to call.
    const TnCanceladorNfseResponse datada = TnCanceladorNfseADM().Exec(c);
    EXPECT_TRUE(datada.Sucesso);
    EXPECT_EQ(datada.DataCancelamento, QDateTime(QDate(2025, 3, 9), QTime(14, 20)));
    const TnCanceladorNfseResponse semNumero = TnCanceladorNfseADM().Exec(c);
    EXPECT_FALSE(semNumero.Sucesso);
    // An answer without Numero leaves the error list empty as well, so a caller has to look at
    // Sucesso and not at Erros.
    EXPECT_EQ(semNumero.Erros, QStringList());
    const TnCanceladorNfseResponse fault = TnCanceladorNfseADM().Exec(c);
    EXPECT_FALSE(fault.Sucesso);
    // The size is asserted first because Erros[0] on an empty list would stop the whole test
    // program.
    ASSERT_EQ(fault.Erros.size(), 1);
    // The faultstring was all lower case and had no full stop, so this beginning can only come
    // from the advice.
    EXPECT_TRUE(fault.Erros[0].startsWith(QStringLiteral("Autenticação inválida.")));
}

// The result document sent as the text of the answer's element, escaped
// once (its own "&amp;" reaching the parser as "&amp;amp;") or twice: read
// whole either way, its ampersand a character of the value.
TEST_F(ProvedoresSoapTeste, ADMLeODocumentoEscapadoUmaOuDuasVezes)
{
    ExecutarOutroDesktop("update CFGNFSE set SENHA = ?", {nSegredo::Cifrar(kSenhaADM)});
    const TCfgNfse adm = Cfg("1", QStringLiteral("Url=%1\r\nCPF=52998224725").arg(m_servidor.Url(QStringLiteral("/adm"))));
    RpsProvedores rps;
    rps.Linha(5, {{"ServicoItemListaServico", "17.01"}, {"ServicoCodigoMunicipio", 3106200}});
    // One real lot serves both turns, since only the answer varies.
    const QString loteAdm = TnGeradorLoteADM().Exec(rps.Requisicao(&adm)).LoteGerado;
    // The code is W&amp;71 in the markup, so its value is W&71. Escaped once it travels as
    // W&amp;amp;71, escaped twice as W&amp;amp;amp;71.
    const QString nfse = QStringLiteral("<EnviarLoteRpsSincronoResposta><ListaNfse><CompNfse><Nfse><InfNfse><Numero>71</Numero>"
                                        "<CodigoVerificacao>W&amp;71</CodigoVerificacao><DataEmissao>2025-03-10T09:00:00</DataEmissao>"
                                        "<DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps><Numero>5"
                                        "</Numero><Serie>A</Serie></IdentificacaoRps></Rps></InfDeclaracaoPrestacaoServico>"
                                        "</DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse></ListaNfse>"
                                        "</EnviarLoteRpsSincronoResposta>");
    for (const bool duasVezes : {false, true}) {
        SCOPED_TRACE(duasVezes ? "duas vezes" : "uma vez");
        // The answer is registered before the Exec of its own turn. ResultadoADM adds one level of
        // escaping, and the explicit toHtmlEscaped adds the second.
        m_servidor.Responder(QStringLiteral("/adm"), QStringLiteral("http://nfse.abrasf.org.br/Infse/RecepcionarLoteRpsSincrono"),
                             ResultadoADM(duasVezes ? nfse.toHtmlEscaped() : nfse));
        const TnTransmitidorLoteResponse r = TnTransmitidorLoteADM().Exec(EnvioProvedores(loteAdm, adm, Pasta(), QStringLiteral("c")));
        EXPECT_EQ(r.Erros, QStringList());
        ASSERT_EQ(r.NfseGeradas.size(), 1);
        // Undoing one level too few would leave no elements to read or an "&amp;" in the value;
        // one too many would put a bare ampersand in the markup, which no XML parser accepts.
        EXPECT_EQ(r.NfseGeradas[0].CodigoVerif, QStringLiteral("W&71"));
    }
}

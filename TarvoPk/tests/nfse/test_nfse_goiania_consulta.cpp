// The lot query of NFS-e system 56 (GO0095) against the loopback server: one
// ConsultarNfseRps per RPS of the lot through the Goiânia service, the L000
// notice as a confirmation, the refusals shown and the loop going on.
#include "ApoioTesteAbrasf2.h"
#include "nfse/TarvoWsdlGoianiaGO_U.h"

using namespace apoio_abrasf2;

namespace {

// The inner document goes in escaped, so the result element holds it as plain text and the client
// has to unescape it before it can parse the answer as XML. It is joined with + and not with arg,
// so a percent sign in the content stays as it is.
TnRespostaTeste RespostaGoiania(const QString& conteudo)
{
    return TnRespostaTeste::Texto(QStringLiteral("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                                 "<soap:Body><ConsultarNfseRpsResponse xmlns=\"http://nfse.goiania.go.gov.br/"
                                                 "ws/\"><ConsultarNfseRpsResult>") +
                                  conteudo.toHtmlEscaped() +
                                  QStringLiteral("</ConsultarNfseRpsResult></ConsultarNfseRpsResponse></soap:Body>"
                                                 "</soap:Envelope>"));
}

// One arg call fills both places marked %1, so "501" gives number 501 and verification code C501.
// The call binds to the literal before the + adds the messages, which therefore aren't scanned for
// placeholders. The fixed emission date is what the test later expects as 21.01.2026 08.09.10 in
// the tree and 21/01/2026 08:09:10 in the database.
QString RespostaRpsGoiania(const char* numero, const QString& mensagens)
{
    return QStringLiteral("<ConsultarNfseRpsResposta xmlns=\"http://nfse.goiania.go.gov.br/xsd/nfse_gyn_v02.xsd\"><CompNfse>"
                          "<Nfse><InfNfse><Numero>%1</Numero><CodigoVerificacao>C%1</CodigoVerificacao><DataEmissao>"
                          "2026-01-21T08:09:10</DataEmissao></InfNfse></Nfse></CompNfse>")
               .arg(QString::fromLatin1(numero)) +
           mensagens + QStringLiteral("</ConsultarNfseRpsResposta>");
}

// The three texts are replaced in a single pass, so a placeholder inside one of them would not be
// filled by the next. They are read as Latin-1, so keep them plain ASCII.
QString MensagemGoiania(const char* codigo, const char* texto, const char* correcao)
{
    return QStringLiteral("<MensagemRetorno><Codigo>%1</Codigo><Mensagem>%2</Mensagem><Correcao>%3</Correcao></MensagemRetorno>")
        .arg(QString::fromLatin1(codigo), QString::fromLatin1(texto), QString::fromLatin1(correcao));
}

} // namespace

class GoianiaConsultaTeste : public Abrasf2Teste {
protected:
    void SetUp() override
    {
        Abrasf2Teste::SetUp();
        Sistema(56);
        // The address is bound as a parameter because it comes from the running loopback server.
        // Environment '2' is what makes the request carry the series TESTE.
        ExecutarOutroDesktop("update CFGNFSE set TIPOAMBIENTE = '2', CONFIGURACOES = ?",
                             {QStringLiteral("URLConsulta=") + m_servidor.Url(QStringLiteral("/go/consulta"))});
        // Notes are set up for 5 and 7 but not for 6, yet the test expects RPS 6 to be asked about
        // as well.
        NotaCompleta(5);
        NotaCompleta(7);
        ProtocoloDoLote(7, QStringLiteral("P7"));
    }
};

TEST_F(GoianiaConsultaTeste, CadaRpsDoLoteComOAvisoL000)
{
    const QString lista = QStringLiteral("<ListaMensagemRetorno>%1</ListaMensagemRetorno>");
    // The replies line up with RPS 5, 6 and 7. The first has an invoice plus L000 alone, the
    // second has L000 and E1 but no invoice, and the third has an invoice and no message list.
    m_servidor.Responder(
        QStringLiteral("/go/consulta"), QStringLiteral("http://nfse.goiania.go.gov.br/ws/ConsultarNfseRps"),
        {RespostaGoiania(RespostaRpsGoiania("501", lista.arg(MensagemGoiania("L000", "Normal", "")))),
         RespostaGoiania(QStringLiteral("<ConsultarNfseRpsResposta xmlns=\"http://nfse.goiania.go.gov.br/xsd/nfse_gyn_v02.xsd\">") +
                         lista.arg(MensagemGoiania("L000", "Normal", "") + MensagemGoiania("E1", "A", "B")) +
                         QStringLiteral("</ConsultarNfseRpsResposta>")),
         RespostaGoiania(RespostaRpsGoiania("507", QString()))});
    // The file name holds both the lot and the RPS, so the three queries of lot 7 leave three
    // separate response files.
    const auto log = [this](int rps) {
        return QStringLiteral("4 Para mais informações, consulte o arquivo: ") +
               m_pasta.filePath(QStringLiteral("Consulta_Situacao_Lote_7_RPS_%1_response.xml").arg(rps));
    };
    auto c = ConsultaDoLote("TTarvoDPConsultarLoteRPSGO0095", 7, m_pasta.path());
    c->Executar();
    // Comparing the whole joined tree also fixes the order. L000 beside an invoice isn't shown,
    // but once E1 makes the answer a refusal both messages are listed. RPS 7 is still confirmed
    // after that refusal.
    EXPECT_EQ(Arvore(c->MsgTree()).join(u'\n'),
              (QStringList{QStringLiteral("5 A consulta do lote confirmou a geração de 1 NFSe a partir do lote informado. "),
                           QStringLiteral("  4 NFSe nº 501, RPS nº 5 série A, código de verificação C501, emitida em "
                                          "21.01.2026 08.09.10"),
                           log(5),
                           QStringLiteral("0 A consulta do lote detectou problemas durante o processamento do lote RPS."),
                           QStringLiteral("  4 L000 - Normal - "), QStringLiteral("  4 E1 - A - B"), log(6),
                           QStringLiteral("5 A consulta do lote confirmou a geração de 1 NFSe a partir do lote informado. "),
                           QStringLiteral("  4 NFSe nº 507, RPS nº 7 série A, código de verificação C507, emitida em "
                                          "21.01.2026 08.09.10"),
                           log(7)})
                  .join(u'\n'));
    // Asked as "TESTE" (test environment), recorded under the lot's series.
    EXPECT_EQ(NFSeDoComplemento(5), (QStringList{"1", "501", "C501", "21/01/2026 08:09:10"}));
    EXPECT_EQ(NFSeDoComplemento(7)[1], QStringLiteral("507"));

    const QList<TnRequisicaoTeste> chamadas = Chamadas("/go/consulta");
    // This has to stop the test, since the code below indexes the first call.
    ASSERT_EQ(chamadas.size(), 3);
    const QString t = chamadas[0].Texto();
    EXPECT_EQ(chamadas[0].SoapAction, QStringLiteral("http://nfse.goiania.go.gov.br/ws/ConsultarNfseRps"));
    const QString de = QStringLiteral("<ConsultarNfseRps xmlns=\"http://nfse.goiania.go.gov.br/ws/\"><ArquivoXML><![CDATA[");
    const qsizetype i = t.indexOf(de);
    ASSERT_GE(i, 0) << t.toStdString();
    // The slice runs from the end of the opening mark to the start of the closing one. With the
    // mark found at 10 and 90 characters long, and the closing mark at 400, it takes 300
    // characters from position 100. The request sits in CDATA, so no unescaping is needed here.
    const QString pedido = t.mid(i + de.size(), t.indexOf(QStringLiteral("]]></ArquivoXML></ConsultarNfseRps>")) - i - de.size());
    EXPECT_EQ(pedido, QStringLiteral("<?xml version=\"1.0\"?><ConsultarNfseRpsEnvio xmlns=\"http://nfse.goiania.go.gov.br/xsd/"
                                     "nfse_gyn_v02.xsd\"><IdentificacaoRps><Numero>5</Numero><Serie>TESTE</Serie><Tipo>1</Tipo>"
                                     "</IdentificacaoRps><Prestador><CpfCnpj><Cnpj>11222333000181</Cnpj></CpfCnpj>"
                                     "<InscricaoMunicipal>12.345-6</InscricaoMunicipal></Prestador></ConsultarNfseRpsEnvio>"));
    // The XML declaration is removed before validation. The validator's messages are joined into
    // one string, so a failure prints them and an empty string means there were none.
    EXPECT_EQ(TnValidadorXsd::Validar(SemDeclaracao(pedido),
                                      TnValidadorXsd::Esquema(QStringLiteral("nfse/ISSGoiania/2.00/nfse_gyn_v02.xsd")))
                  .join(u'\n')
                  .toStdString(),
              "");
    // The request is kept on disk for the refused RPS too.
    EXPECT_TRUE(QFile::exists(m_pasta.filePath(QStringLiteral("Consulta_Situacao_Lote_7_RPS_6_request.xml"))));
}

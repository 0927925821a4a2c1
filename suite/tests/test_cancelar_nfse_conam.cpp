// The NFS-e canceller of system 47: its own message and envelope, the
// "series|value" verification code, the strict "true" of its answer and the
// answer file, against a loopback server standing in for the provider.
#include "nTestes.h"
#include "nServidorTesteSoap.h"
#include "nfse/TarvoNfseConam_U.h"
#include "xml/nXMLDocument.h"
#include <QDir>
#include <QFile>

namespace {

// Both arguments are joined in without escaping, so callers must pass text that is valid inside
// XML. The description is present whatever the outcome, which lets the tests show that it is
// reported on failure and ignored on success.
QString respostaConam(const QString& retorno, const QString& descricao)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                          "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
                          "<ws_nfe.CANCELANOTAELETRONICAResponse xmlns=\"NFe\"><Sdt_retornocancelanfe><Retorno>") +
           retorno + QStringLiteral("</Retorno><Messages><Message><Id>1</Id><Description>") + descricao +
           QStringLiteral("</Description></Message></Messages></Sdt_retornocancelanfe>"
                          "</ws_nfe.CANCELANOTAELETRONICAResponse></SOAP-ENV:Body></SOAP-ENV:Envelope>");
}

// Office 8 with configuration 47. The rows are not written by a SetUp, because the server's
// address and the taxpayer code differ by test; each test calls PrepararEscritorio before it
// cancels.
class CancelarNfseConamTeste : public TnTesteBanco {
protected:
    // The cancellation address is given under URLConsultaLote, the only URL in this configuration.
    // The taxpayer code is a parameter so that a test can use characters that need escaping in
    // XML.
    void PrepararEscritorio(const QString& url, const QString& contribuinte)
    {
        Inserir("CFGNFSE", {{"CODIGOCFGNFSE", 47}, {"DESCRICAO", "Conam"}, {"TIPOAMBIENTE", "2"},
                            {"CONFIGURACOES", QStringLiteral("URLConsultaLote=") + url +
                                                  QStringLiteral("\r\nCodigoUsuario=U-9\r\nCodigoContribuinte=") +
                                                  contribuinte}});
        Inserir("ESCRITORIO", {{"CODIGOESCRIT", 8}, {"NOMEESCRIT", "Escritório Oito"}, {"CODIGOCFGNFSE", 47}});
    }
    // A fixed name, so the folder is the same for all tests of this class; a test that looks at
    // files has to clear it first.
    QString PastaLog() const { return QDir(PastaTemporariaTestes()).filePath(QStringLiteral("cancelar_conam")); }
};

} // namespace

TEST_F(CancelarNfseConamTeste, PedidoRespostaEArquivo)
{
    // The verification code supplies series and value, split at "|", while the provider's answer
    // alone decides success. The two are varied together but do not depend on each other.
    struct Caso {
        const char* codigoVerificacao;
        const char* retorno;
        const char* serieEnviada;
        const char* valorEnviado;
        bool sucesso;
    };
    // In the second row the outer blanks must go, so " 1|150.00 " is sent as "1" and "150.00", yet
    // "True" is still a refusal. The third row succeeds with both fields empty: a code without "|"
    // does not stop the request.
    const Caso casos[] = {
        {"1|150.00", "true", "1", "150.00", true},
        {" 1|150.00 ", "True", "1", "150.00", false},   // any other case is a failure
        {"ABC150", "true", "", "", true},                // without "|" both go empty
        {"", "false", "", "", false},
    };
    TnServidorTesteSoap servidor;
    QList<TnRespostaTeste> respostas;
    // One answer per case, in the order of the cases. The loop below must send exactly one request
    // each time, or later answers would be matched with the wrong case.
    for (const Caso& c : casos)
        respostas << TnRespostaTeste::Texto(respostaConam(QString::fromLatin1(c.retorno), QStringLiteral("Nota já cancelada")));
    servidor.Responder(QString(), QString(), respostas);
    PrepararEscritorio(servidor.Url(QStringLiteral("/conam")), QStringLiteral("C-31"));
    qsizetype enviados = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigoVerificacao);
        // Each case writes Cancelar_Nfse_77.xml, so the previous file has to go before this one
        // can be checked.
        QDir(PastaLog()).removeRecursively();

        TNFSeGerada nota;
        nota.NumeroNfse = QStringLiteral("77");
        nota.SerieRps = QStringLiteral("A");
        nota.NumeroRps = QStringLiteral("12");
        nota.CodigoVerificacao = QString::fromLatin1(c.codigoVerificacao);
        TTarvoCancelarNfseConam cancelador(8, PastaLog(), nullptr);
        // The answer holds no date, so the result must take it from the clock. It is bounded by
        // readings before and after the call, compared in whole seconds so that lost milliseconds
        // do not matter.
        const QDateTime antes = QDateTime::currentDateTime();
        const TRetornoWS r = cancelador.Cancelar(nota);

        // The counter is raised in the comparison itself: exactly one more request than before,
        // also for the cases that end in a refusal.
        ASSERT_EQ(servidor.Requisicoes().size(), ++enviados);
        const TnRequisicaoTeste req = servidor.Ultima();
        EXPECT_EQ(req.Caminho, QByteArray("/conam"));
        EXPECT_EQ(req.SoapAction, QStringLiteral("NFeaction/AWS_NFE.PROCESSARPS"));
        // The whole body is compared, so the order of elements, the namespace prefixes and the
        // absence of blanks are all fixed. Only the series and the value change between cases.
        EXPECT_EQ(req.Texto(),
                  QStringLiteral("<?xml version=\"1.0\"?>"
                                 "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                                 "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                                 "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><SOAP-ENV:Body>"
                                 "<ws_nfe.CANCELANOTAELETRONICA xmlns=\"NFe\"><Sdt_cancelanfe><Login>"
                                 "<CodigoUsuario>U-9</CodigoUsuario><CodigoContribuinte>C-31</CodigoContribuinte></Login>"
                                 "<Nota><SerieNota>") + QString::fromLatin1(c.serieEnviada) +
                      QStringLiteral("</SerieNota><NumeroNota>77</NumeroNota><SerieRPS>A</SerieRPS><NumeroRps>12</NumeroRps>"
                                     "<ValorNota>") + QString::fromLatin1(c.valorEnviado) +
                      QStringLiteral("</ValorNota><MotivoCancelamento>Cancelamento de Nfs-e</MotivoCancelamento>"
                                     "<PodeCancelarGuia>N</PodeCancelarGuia></Nota></Sdt_cancelanfe>"
                                     "</ws_nfe.CANCELANOTAELETRONICA></SOAP-ENV:Body></SOAP-ENV:Envelope>"));

        EXPECT_EQ(r.Sucesso, c.sucesso);
        if (c.sucesso) {
            EXPECT_TRUE(r.Mensagem.isEmpty());
            EXPECT_GE(r.DataCancelamento.toSecsSinceEpoch(), antes.toSecsSinceEpoch());
            EXPECT_LE(r.DataCancelamento.toSecsSinceEpoch(), QDateTime::currentDateTime().toSecsSinceEpoch());
        } else {
            // On refusal the message comes from Description and no date may be set, although the
            // same description was sent with the successful answers.
            EXPECT_EQ(r.Mensagem, QStringLiteral("Nota já cancelada"));
            EXPECT_FALSE(r.DataCancelamento.isValid());
        }
        // The answer is kept under the NFS-e number and named in the result.
        EXPECT_EQ(r.ArquivoRetorno, QDir(PastaLog()).absoluteFilePath(QStringLiteral("Cancelar_Nfse_77.xml")));
        QFile f(r.ArquivoRetorno);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The closing tag is left out of the search; the opening tag with the value is enough to
        // show that this case's answer was stored, including the difference between "true" and
        // "True".
        EXPECT_TRUE(QString::fromLatin1(f.readAll()).contains(QStringLiteral("<Retorno>") + QString::fromLatin1(c.retorno)));
    }
}

TEST_F(CancelarNfseConamTeste, ValoresEscapadosNumEnvelopeBemFormado)
{
    TnServidorTesteSoap servidor;
    servidor.Responder(QString(), QString(), TnRespostaTeste::Texto(respostaConam(QStringLiteral("true"), QString())));
    // The configured code carries the two characters that would break the envelope if they were
    // copied as they are.
    PrepararEscritorio(servidor.Url(QStringLiteral("/conam")), QStringLiteral("a&b<c"));
    TNFSeGerada nota;
    nota.NumeroNfse = QStringLiteral("9");
    // The split at "|" gives "S<1" and "10&5", and each part must then be escaped on its own, as
    // "S&lt;1" and "10&amp;5".
    nota.CodigoVerificacao = QStringLiteral("S<1|10&5");
    TTarvoCancelarNfseConam cancelador(8, PastaLog(), nullptr);
    EXPECT_TRUE(cancelador.Cancelar(nota).Sucesso);
    const QString enviado = servidor.Ultima().Texto();
    EXPECT_TRUE(enviado.contains(QStringLiteral("<CodigoContribuinte>a&amp;b&lt;c</CodigoContribuinte>")));
    EXPECT_TRUE(enviado.contains(QStringLiteral("<SerieNota>S&lt;1</SerieNota>")));
    EXPECT_TRUE(enviado.contains(QStringLiteral("<ValorNota>10&amp;5</ValorNota>")));
    TnXMLDocument doc;
    // Parsing the complete request covers what the three searches above cannot: that the rest of
    // the envelope is well formed too.
    EXPECT_NO_THROW(doc.LoadFromXML(enviado, QStringLiteral("pedido")));
}

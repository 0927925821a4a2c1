// Cancelling NFS-e of system 51 through its service.
#include "ApoioTesteCancelarNota.h"

using namespace apoio_cancelar_nota;

// System 51 through its own client on the loopback server: a SOAP 1.2
// document call "cancelarNfse" (in the provider's namespace, its one
// parameter "xml" unqualified) with the action "urn:cancelarNfse", the signed
// request (reason "E506") escaped in that parameter; the answer is
// the text of the response's return element.
TEST_F(CancExcNotaTeste, Sistema51PeloServico)
{
    // Supplies the client certificate that is stored for the office in each turn.
    auto& certs = TnTesteCertificados::Padrao();
    // The content of the return element, the status left in the complement (null when refused) and
    // one line that the tree must contain.
    struct Caso {
        const char* retorno;
        QString status;
        QString linha;
    };
    // In the refusal only the text "Nota inexistente" reaches the message; the code E79 is not
    // shown to the user.
    const QList<Caso> casos{
        {"<CancelarNfseResposta><Cancelamento><Confirmacao><DataHoraCancelamento>2024-04-10T09:15:00</DataHoraCancelamento>"
         "</Confirmacao></Cancelamento></CancelarNfseResposta>",
         QStringLiteral("2"), QStringLiteral("5|1 NFSe cancelada(s) com sucesso.")},
        {"<CancelarNfseResposta><ListaMensagemRetorno><MensagemRetorno><Codigo>E79</Codigo><Mensagem>Nota inexistente</Mensagem>"
         "</MensagemRetorno></ListaMensagemRetorno></CancelarNfseResposta>",
         QString(), QStringLiteral("0|Não foi possível excluir a NFSe 912 (1 000012): Nota inexistente")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.retorno);
        // Each answer needs note 12 open again and the configuration row absent, hence a new
        // fixture for every turn.
        TearDown();
        SetUp();
        TnServidorTesteSoap servidor;
        // Here the answer is tied to the path "/rs0399" and to the action, so a request sent
        // elsewhere or under another action is not given it. The inner XML is escaped because the
        // client takes the text of "return".
        servidor.Responder(QStringLiteral("/rs0399"), QStringLiteral("urn:cancelarNfse"),
                           TnRespostaTeste::Texto(QStringLiteral("<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">"
                                                                 "<env:Body><ns:cancelarNfseResponse xmlns:ns=\"http://ws.nfse.rs0399.invalid\">"
                                                                 "<return>")
                                                  + QString::fromUtf8(c.retorno).toHtmlEscaped()
                                                  + QStringLiteral("</return></ns:cancelarNfseResponse></env:Body></env:Envelope>")));
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 51, CODIGOCFGNFSE = 1"));
        InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                                 {"CONFIGURACOES", QStringLiteral("URLCancelamento=") + servidor.Url(QStringLiteral("/rs0399"))}});
        nCertificadoNFSe::GravarCertificadoEscritorio(
            1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
            QStringLiteral("1234"));
        // Drops the choices remembered from the previous turn once the new certificate has been
        // stored.
        nCertificadoNFSe::EsquecerEscolhas();
        ASSERT_TRUE(Rodar(3, 1, 31, QStringLiteral("12")));
        // A single note means a single exchange, and Ultima() below relies on there being one.
        ASSERT_EQ(servidor.Requisicoes().size(), 1);
        const TnRequisicaoTeste r = servidor.Ultima();
        EXPECT_EQ(r.SoapAction, QStringLiteral("urn:cancelarNfse"));
        // SOAP 1.2 names its own media type, where 1.1 uses text/xml. Only the beginning is
        // compared because parameters such as the character set may follow.
        EXPECT_TRUE(r.ContentType().startsWith("application/soap+xml")) << r.ContentType().toStdString();
        // The raw body is kept without parsing, so that the envelope, the prefixes and the
        // escaping can be checked as sent.
        const QString pedido = r.Texto();
        // The piece ends in "<xml>&lt;": the parameter has no prefix, and the request starts right
        // after it as escaped text, not as elements.
        EXPECT_TRUE(pedido.contains(QStringLiteral("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://www.w3.org/2003/05/soap-envelope\">"
                                                   "<SOAP-ENV:Body><NS1:cancelarNfse xmlns:NS1=\"http://ws.nfse.rs0399.invalid\"><xml>&lt;")))
            << pedido.toStdString();
        // The looked-for text is escaped too, since the request lies inside the parameter as text.
        EXPECT_TRUE(pedido.contains(QStringLiteral("&lt;CodigoCancelamento&gt;E506&lt;/CodigoCancelamento&gt;")))
            << pedido.toStdString();
        EXPECT_TRUE(pedido.contains(QStringLiteral("&lt;Numero&gt;912&lt;/Numero&gt;"))) << pedido.toStdString();
        // Together with the opening checked above, this shows that "xml" is the last thing in the
        // call and that nothing trails the envelope.
        EXPECT_TRUE(pedido.endsWith(QStringLiteral("</xml></NS1:cancelarNfse></SOAP-ENV:Body></SOAP-ENV:Envelope>")))
            << pedido.toStdString();
        const QStringList l = Linhas();
        // A whole line must match, including its level: 5 for the confirmation, 0 for the refusal.
        EXPECT_TRUE(l.contains(c.linha)) << l.join(u'\n').toStdString();
        EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).toString(), c.status);
    }
}

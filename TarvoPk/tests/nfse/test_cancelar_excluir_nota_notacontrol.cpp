// Cancelling NFS-e of NotaControl through its service.
#include "ApoioTesteCancelarNota.h"

using namespace apoio_cancelar_nota;

// NotaControl on the loopback server: "999" for the municipality whatever
// the note's, an empty registration still written, reason "5", the request
// signed on "tc:InfPedidoCancelamento"; the three files in the temporary
// folder; the answer's first child decides.
TEST_F(CancExcNotaTeste, NotaControlPeloServico)
{
    // One certificate set serves both ends: its client certificate signs the request and its CA is
    // used to verify the signature.
    auto& certs = TnTesteCertificados::Padrao();
    // One turn of the loop: the XML the service answers, the NFSESTATUS expected afterwards and
    // the messages. A null status stands for an untouched column, since a null database value also
    // reads as an empty string.
    struct Caso {
        const char* resposta;
        QString status;
        QStringList linhas;  // in this order, each directly after the one before
    };
    // The three outcomes are a confirmation, a list of errors and an unknown child. The second
    // case mixes "tc:Codigo" with a plain "Codigo", and both must be read: they give "E1 - Nota já
    // cancelada" and "E2 - Outra". The third has neither known child and ends as "Erro
    // Desconhecido".
    const QList<Caso> casos{
        {"<CancelarNfseResposta><Cancelamento><Confirmacao><Pedido/><InfConfirmacaoCancelamento><Sucesso>true</Sucesso>"
         "<DataHora>2024-04-10T09:15:00</DataHora></InfConfirmacaoCancelamento></Confirmacao></Cancelamento></CancelarNfseResposta>",
         QStringLiteral("2"), {QStringLiteral("5|1 NFSe cancelada(s) com sucesso."), QStringLiteral(">4|912 (1 000012)")}},
        {"<CancelarNfseResposta xmlns:tc=\"urn:tc\"><ListaMensagemRetorno><MensagemRetorno><tc:IdentificacaoRps><tc:Numero>12"
         "</tc:Numero></tc:IdentificacaoRps><tc:Codigo>E1</tc:Codigo><tc:Mensagem>Nota já cancelada</tc:Mensagem></MensagemRetorno>"
         "<MensagemRetorno><Codigo>E2</Codigo><Mensagem>Outra</Mensagem></MensagemRetorno></ListaMensagemRetorno>"
         "</CancelarNfseResposta>",
         QString(),
         {QStringLiteral("0|Não foi possível efetuar o cancelamento da NFSe nº .912 (1 000012)"), QStringLiteral(">0|E1 - Nota já cancelada"),
          QStringLiteral(">0|E2 - Outra")}},
        {"<CancelarNfseResposta><Outro/></CancelarNfseResposta>", QString(),
         {QStringLiteral("0|Não foi possível efetuar o cancelamento da NFSe nº .912 (1 000012)"), QStringLiteral(">0|Erro Desconhecido")}},
    };
    // These files go to the system's temporary folder, not to the fixture's own m_pasta.
    const QDir temp(QDir::tempPath());
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.resposta);
        // GoogleTest prepares the fixture once per test, not once per turn. Rebuilding it here
        // gives each case a note 12 that is still open and a database without configuration 1; the
        // pair also stays balanced with the final TearDown of the framework.
        TearDown();
        SetUp();
        // The names are fixed and the folder is shared, so a file left by an earlier turn or run
        // would satisfy the existence check below without anything having been written.
        for (const char* a : {"NOTACONTROL_CANCELAMENTO_ENVIO_912.xml", "NOTACONTROL_CANCELAMENTO_ENVIO_ASSINADO_912.xml",
                              "NOTACONTROL_CANCELAMENTO_RESPOSTA_912.xml"})
            QFile::remove(temp.filePath(QString::fromLatin1(a)));
        TnServidorTesteSoap servidor;
        // The result element carries its XML as text, so the answer is escaped before it goes into
        // the envelope ("<" becomes "&lt;"); unescaped, it would be parsed as child elements.
        servidor.Responder(QString(), QString(),
                           TnRespostaTeste::Texto(QStringLiteral("<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\">"
                                                                 "<env:Body><CancelarNfseResponse xmlns=\"urn:nc\"><CancelarNfseResult>")
                                                  + QString::fromUtf8(c.resposta).toHtmlEscaped()
                                                  + QStringLiteral("</CancelarNfseResult></CancelarNfseResponse></env:Body></env:Envelope>")));
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 3, CODIGOCFGNFSE = 1"));
        // Prepares the empty InscricaoMunicipal element that the request is expected to keep.
        nDMConexao().Executar(QStringLiteral("update ESTAB set INSCRMUNIC = null"));
        // CONFIGURACOES holds one key=value per line. Both namespaces given here come back in the
        // root element of the request.
        InserirLinha(QStringLiteral("CFGNFSE"),
                     {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                      {"CONFIGURACOES", QStringLiteral("URLAmbiente=%1\nXmlNsCancelarNfseEnvio=urn:nc:envio\nNsTiposComplexos=urn:nc:tipos")
                                            .arg(servidor.Url(QStringLiteral("/nc")))}});
        nCertificadoNFSe::GravarCertificadoEscritorio(
            1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
            QStringLiteral("1234"));
        // Has to follow the saving of the certificate and precede the run, so that a choice made
        // in an earlier turn does not stand in for the new one.
        nCertificadoNFSe::EsquecerEscolhas();
        ASSERT_TRUE(Rodar(3, 1, 31, QStringLiteral("12")));
        ASSERT_EQ(servidor.Requisicoes().size(), 1);
        TnXMLDocument env;
        env.LoadFromXML(servidor.Ultima().Texto());
        // Reading the text of the "xml" element undoes the escaping, so the checks below work on
        // the signed request itself.
        const QString pedido = TnXmlUtils::GetText(env.DocumentElement(), QStringLiteral("xml"));
        EXPECT_TRUE(pedido.contains(QStringLiteral("<p:CancelarNfseEnvio xmlns:p=\"urn:nc:envio\" xmlns:tc=\"urn:nc:tipos\">")))
            << pedido.toStdString();
        // One unbroken piece of text, so the order of the elements and the lack of white space
        // between them are checked as well.
        EXPECT_TRUE(pedido.contains(QStringLiteral("<tc:InfPedidoCancelamento id=\"idInfPedCanc\"><IdentificacaoNfse><Numero>912</Numero>"
                                                   "<Cnpj>11222333000181</Cnpj><InscricaoMunicipal></InscricaoMunicipal>"
                                                   "<CodigoMunicipio>999</CodigoMunicipio></IdentificacaoNfse>"
                                                   "<CodigoCancelamento>5</CodigoCancelamento></tc:InfPedidoCancelamento>")))
            << pedido.toStdString();
        // The request is verified exactly as extracted: a signature covers the content as it was
        // signed, and reformatting it first could break the digest.
        const TnVerificacaoXml v = VerificarAssinaturaXml(pedido, certs.AC().CertificadoDer);
        EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
        // The reference is "#" plus the id of the InfPedidoCancelamento element, which proves that
        // this element is the signed one.
        EXPECT_EQ(v.Referencia, QStringLiteral("#idInfPedCanc"));
        for (const char* a : {"NOTACONTROL_CANCELAMENTO_ENVIO_912.xml", "NOTACONTROL_CANCELAMENTO_ENVIO_ASSINADO_912.xml",
                              "NOTACONTROL_CANCELAMENTO_RESPOSTA_912.xml"})
            EXPECT_TRUE(temp.exists(QString::fromLatin1(a))) << a;
        const QStringList l = Linhas();
        const int k = l.indexOf(c.linhas.first());
        ASSERT_GE(k, 0) << l.join(u'\n').toStdString();
        // mid(k) runs to the end of the tree, so an additional entry after the expected ones fails
        // the test too.
        EXPECT_EQ(l.mid(k).join(u'\n').toStdString(), c.linhas.join(u'\n').toStdString());
        EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).toString(), c.status);
        // A refused note has no cancellation date to compare; an accepted one takes it from
        // DataHora in the answer, not from the clock.
        if (!c.status.isEmpty()) {
            EXPECT_EQ(Valor(QStringLiteral("select NFSECANCELAMENTODATA from SERVICONOTACOMPLEM where NUMERONS = 12")).toDateTime(),
                      QDateTime(QDate(2024, 4, 10), QTime(9, 15)));
        }
    }
}

// Cancelling NFS-e of DSF through the NFS-e component.
#include "ApoioTesteCancelarNota.h"
#include <QScopeGuard>
#include <QSettings>

using namespace apoio_cancelar_nota;

// DSF through the NFS-e component on the loopback server: the schema-valid
// signed `ReqCancelamentoNFSe` naming the note's number, reason
// "Cancelamento"; the answer kept under the padded series and read by its
// element names.
TEST_F(CancExcNotaTeste, DsfPeloComponente)
{
    auto& certs = TnTesteCertificados::Padrao();
    // Both answers share this header, and it says Sucesso true even in the refused case. That case
    // therefore shows that the outcome is taken from Erros or NotasCanceladas and not from this
    // flag.
    const QString cabecalho = QStringLiteral("<Cabecalho><CodCidade>8357</CodCidade><Sucesso>true</Sucesso>"
                                             "<CPFCNPJRemetente>11222333000181</CPFCNPJRemetente><Versao>1</Versao></Cabecalho>");
    struct Caso {
        QString corpo;
        QString status;
        QStringList linhas;  // the whole tail of the tree
    };
    // The accepted answer carries CV1 while the request sends V12, the note's own code. The two
    // differ so that the check on NFSECODIGOVERIFCANCEL can tell the code of the cancellation from
    // the one already stored.
    const QList<Caso> casos{
        {cabecalho + QStringLiteral("<NotasCanceladas><Nota><InscricaoMunicipalPrestador>123456</InscricaoMunicipalPrestador>"
                                    "<NumeroNota>912</NumeroNota><CodigoVerificacao>CV1</CodigoVerificacao>"
                                    "<MotivoCancelamento>Cancelamento</MotivoCancelamento></Nota></NotasCanceladas>"),
         QStringLiteral("2"), {QStringLiteral("5|1 NFSe cancelada(s) com sucesso."), QStringLiteral(">4|912 (1 000012)")}},
        {cabecalho + QStringLiteral("<Erros><Erro><Codigo>1305</Codigo><Descricao>Nota já cancelada</Descricao></Erro></Erros>"),
         QString(),
         {QStringLiteral("0|Não foi possível efetuar o cancelamento da NFSe nº .912 (1 000012)"), QStringLiteral(">0|1305 - Nota já cancelada")}},
    };
    // The name joins the number padded with zeros to six digits and the series padded with spaces
    // to five characters: 12 and 1 give "000012" followed by "    1". The folder is beside the
    // test executable, outside m_pasta.
    const QString arquivo = QDir(QCoreApplication::applicationDirPath())
                                .filePath(QStringLiteral("nfse/Canceladas/DSF_CANCELAMENTO_RETORNO_000012    1.xml"));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.status.toStdString());
        // A fresh fixture for each case; otherwise the note cancelled by the first answer would
        // still be marked when the second is tried.
        TearDown();
        SetUp();
        // A file left by an earlier pass or run would satisfy the existence check below, so it is
        // removed before anything is sent.
        QFile::remove(arquivo);
        TnServidorTesteSoap servidor;
        // Only the root element has the ns1 prefix; the header, notes and errors inside it have no
        // namespace.
        const QString retorno = QStringLiteral("<ns1:RetornoCancelamentoNFSe xmlns:ns1=\"http://localhost:8080/WsNFe2/lote\">") + c.corpo
                                + QStringLiteral("</ns1:RetornoCancelamentoNFSe>");
        // The inner document is escaped and travels as the text of cancelarReturn, so its tags
        // don't become part of the envelope.
        servidor.Responder(QString(), QString(),
                           TnRespostaTeste::Texto(QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"") + SnSoap11Envelope
                                                  + QStringLiteral("\"><soapenv:Body><ns1:cancelarResponse xmlns:ns1=\"urn:dsf\">"
                                                                   "<cancelarReturn>")
                                                  + retorno.toHtmlEscaped()
                                                  + QStringLiteral("</cancelarReturn></ns1:cancelarResponse></soapenv:Body></soapenv:Envelope>")));
        nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 7, CODIGOCFGNFSE = 1"));
        // This value has to come back in the request as InscricaoMunicipalPrestador, which is
        // checked below.
        nDMConexao().Executar(QStringLiteral("update ESTAB set INSCRMUNIC = '123456'"));
        InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                                 {"CONFIGURACOES", QStringLiteral("URLAmbiente=") + servidor.Url(QStringLiteral("/dsf"))}});
        nCertificadoNFSe::GravarCertificadoEscritorio(
            1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
            QStringLiteral("1234"));
        nCertificadoNFSe::EsquecerEscolhas();
        ASSERT_TRUE(Rodar(3, 1, 31, QStringLiteral("12")));
        // The tree is printed on failure because a run that stops before sending leaves its reason
        // there.
        ASSERT_EQ(servidor.Requisicoes().size(), 1) << Linhas().join(u'\n').toStdString();
        TnXMLDocument env;
        env.LoadFromXML(servidor.Ultima().Texto());
        // The request is a document inside a document: parsing the envelope and taking the text of
        // mensagemXml undoes the outer escaping and gives the signed XML as it was built. The
        // schema and signature checks need that exact text.
        const QString pedido = TnXmlUtils::GetText(env.DocumentElement(), QStringLiteral("mensagemXml"));
        // Matched as one unbroken piece, so the order of the elements and the absence of others
        // between them are checked along with the values.
        EXPECT_TRUE(pedido.contains(QStringLiteral("<Cabecalho><CodCidade>8357</CodCidade><CPFCNPJRemetente>11222333000181"
                                                   "</CPFCNPJRemetente><transacao>true</transacao><Versao>1</Versao></Cabecalho>")))
            << pedido.toStdString();
        EXPECT_TRUE(pedido.contains(QStringLiteral("<InscricaoMunicipalPrestador>123456</InscricaoMunicipalPrestador><NumeroNota>912"
                                                   "</NumeroNota><CodigoVerificacao>V12</CodigoVerificacao><MotivoCancelamento>"
                                                   "Cancelamento</MotivoCancelamento>")))
            << pedido.toStdString();
        // Validar returns the list of schema errors; comparing it with an empty list makes a
        // failure print them.
        EXPECT_EQ(TnValidadorXsd::Validar(pedido, TnValidadorXsd::Esquema(QStringLiteral("nfse/ISSDSF/1.00/ReqCancelamentoNFSe.xsd"))),
                  QStringList());
        // The signature is checked against the test authority that the client certificate belongs
        // to, on the text taken from the envelope.
        const TnVerificacaoXml v = VerificarAssinaturaXml(pedido, certs.AC().CertificadoDer);
        EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
        EXPECT_TRUE(QFile::exists(arquivo));
        const QStringList l = Linhas();
        // The tree is compared from the first expected line to its very end, so an extra line
        // after the expected ones fails while lines before them are ignored. A missing first line
        // gives -1 and stops the test with the whole tree printed.
        const int k = l.indexOf(c.linhas.first());
        ASSERT_GE(k, 0) << l.join(u'\n').toStdString();
        EXPECT_EQ(l.mid(k).join(u'\n').toStdString(), c.linhas.join(u'\n').toStdString());
        // In the refused case the column is still null, which reads as an empty string and equals
        // the null status.
        EXPECT_EQ(Valor(QStringLiteral("select NFSESTATUS from SERVICONOTACOMPLEM where NUMERONS = 12")).toString(), c.status);
        if (!c.status.isEmpty()) {
            EXPECT_EQ(Valor(QStringLiteral("select NFSECODIGOVERIFCANCEL from SERVICONOTACOMPLEM where NUMERONS = 12")).toString(),
                      QStringLiteral("CV1"));
        }
    }
}

// DSF: a blank answer ends the loop with its message; the notes not sent
// are listed. The request is in the lot namespace of the configured host.
TEST_F(CancExcNotaTeste, DsfRespostaEmBranco)
{
    // The setting holds only scheme, host and port; the request check below expects "/WsNFe2/lote"
    // added to it.
    QSettings().setValue(QStringLiteral("nfse/servicos/DSF/baseNamespaces"), QStringLiteral("http://dsf.exemplo:9090"));
    // The setting outlives the fixture, so the guard removes it on each way out, including the
    // early return of a failed ASSERT; other tests would otherwise get this host in their
    // namespace.
    const auto esquecer = qScopeGuard([] { QSettings().remove(QStringLiteral("nfse/servicos/DSF/baseNamespaces")); });
    auto& certs = TnTesteCertificados::Padrao();
    TnServidorTesteSoap servidor;
    // The envelope is well formed and cancelarReturn is there but empty, so the case is a blank
    // result and not a transport or parsing failure.
    servidor.Responder(QString(), QString(),
                       TnRespostaTeste::Texto(QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"") + SnSoap11Envelope
                                              + QStringLiteral("\"><soapenv:Body><ns1:cancelarResponse xmlns:ns1=\"urn:dsf\"><cancelarReturn>"
                                                               "</cancelarReturn></ns1:cancelarResponse></soapenv:Body></soapenv:Envelope>")));
    nDMConexao().Executar(QStringLiteral("update ESCRITORIO set SISTEMANFSE = 7, CODIGOCFGNFSE = 1"));
    nDMConexao().Executar(QStringLiteral("update ESTAB set INSCRMUNIC = '123456'"));
    InserirLinha(QStringLiteral("CFGNFSE"), {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Teste"}, {"TIPOAMBIENTE", "2"},
                                             {"CONFIGURACOES", QStringLiteral("URLAmbiente=") + servidor.Url(QStringLiteral("/dsf"))}});
    nCertificadoNFSe::GravarCertificadoEscritorio(
        1, certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("1234"), m_pasta.path(), QStringLiteral("c.pfx")),
        QStringLiteral("1234"));
    nCertificadoNFSe::EsquecerEscolhas();
    // Notes 12 and 13 both take part, and 13 goes first. Its blank answer ends the run, hence
    // exactly one request.
    ASSERT_TRUE(Rodar(3, 12, 13));
    ASSERT_EQ(servidor.Requisicoes().size(), 1);
    TnXMLDocument env;
    env.LoadFromXML(servidor.Ultima().Texto());
    const QString pedido = TnXmlUtils::GetText(env.DocumentElement(), QStringLiteral("mensagemXml"));
    EXPECT_TRUE(pedido.contains(QStringLiteral("<ns1:ReqCancelamentoNFSe xmlns:ns1=\"http://dsf.exemplo:9090/WsNFe2/lote\">")))
        << pedido.toStdString();
    const QStringList l = Linhas();
    // The first line is for 13, the note that was sent; the second lists 12, which was never
    // tried. In the message the padded series follows a separating space, so there are five spaces
    // between 000013 and 1, one more than in the answer's file name.
    const QStringList esperadas{QStringLiteral("0|Ocorreu um erro desconhecido na tentativa de cancelar a NFSe relativo ao RPS 000013     1. "
                                               "Por favor tente novamente"),
                                QStringLiteral("4|912 (1 000012)")};
    const int k = l.indexOf(esperadas.first());
    ASSERT_GE(k, 0) << l.join(u'\n').toStdString();
    EXPECT_EQ(l.mid(k).join(u'\n').toStdString(), esperadas.join(u'\n').toStdString());
}

// The lot-query routine of NFS-e systems 6 and 58: the signed request and
// the lot.
#include "ApoioTesteConsultaLoteSistemas.h"

using namespace apoio_consulta_lote_sistemas;

// Fixture that sets system 6 against the loopback server. The endpoint comes from that server and
// the three namespaces from the local version 3 schemas, so the request is built with the
// namespaces of the very files it is later validated against. The base SetUp runs before the
// system and its settings are chosen.
class ConsultaLoteSistema6 : public ConsultaLoteSistemas {
protected:
    void SetUp() override
    {
        ConsultaLoteSistemas::SetUp();
        // The namespace members were already read when the fixture was constructed, before this
        // line runs. A missing schema stops SetUp here, and the test body does not run with
        // settings built from it.
        ASSERT_TRUE(QFile::exists(Xsd("tipos_v03.xsd")));
        Sistema(6);
        // One name=value pair per line, parted by CR LF. The four values go in through a single
        // arg call, so a percent sign inside one of them is not taken for a later marker.
        Configuracoes(QStringLiteral("URLRegistro=urn:ginfes\r\nURLAmbiente=%1\r\nNsConsultarLoteRpsEnvio=%2\r\nNsTipos=%3\r\n"
                                     "NsCabecalho=%4")
                          .arg(m_servidor.Url(QStringLiteral("/ginfes")), m_nsEnvio, m_nsTipos, m_nsCabecalho));
    }
    QString Xsd(const char* nome) const
    {
        return TnValidadorXsd::Esquema(QStringLiteral("nfse/Ginfes/1.00/") + QLatin1String(nome));
    }
    // The operation's parameter `nome` as the server received it.
    QString Parametro(const char* nome) const
    {
        // The received text is the SOAP envelope, and the parameter is a whole XML document
        // carried as text. Parsing the envelope undoes that escaping, so Text() gives the inner
        // document ready to be parsed or validated by itself.
        TnXMLDocument d;
        d.LoadFromXML(m_servidor.Ultima().Texto());
        return TnXmlUtils::PegarNodePorNome(d.DocumentElement(), QLatin1String(nome)).Text();
    }
    // These initialisers run at construction, ahead of SetUp. Xsd can be called here because it
    // reads no member.
    const QString m_nsEnvio = clqNamespaceDoEsquema(Xsd("servico_consultar_lote_rps_envio_v03.xsd"));
    const QString m_nsTipos = clqNamespaceDoEsquema(Xsd("tipos_v03.xsd"));
    const QString m_nsCabecalho = clqNamespaceDoEsquema(Xsd("cabecalho_v03.xsd"));
};

// The request signed as a whole (empty reference, the signature last in the
// root, after the protocol), valid against the version 3 schemas with its
// header; the NFS-e of the answer written under the protocol row's series.
TEST_F(ConsultaLoteSistema6, PedidoAssinadoELote)
{
    auto& certs = TnTesteCertificados::Padrao();
    const QString cert = GuardarCertificadoNaSessao(TnCertificadoA1::AbrirConteudo(
        certs.Pkcs12(certs.ClientePadrao(), QStringLiteral("1234"), false), QStringLiteral("1234"), QStringLiteral("g.pfx")));
    // The inner answer is escaped and so arrives as the text of "return", to be parsed a second
    // time. It gives RPS 11 the series Z, which does not stop the match checked at the end.
    m_servidor.Responder(
        QString(), QString(),
        TnRespostaTeste::Texto(
            QStringLiteral("<S:Envelope xmlns:S=\"") + SnSoap11Envelope
            + QStringLiteral("\"><S:Body><ns2:ConsultarLoteRpsV3Response xmlns:ns2=\"urn:ginfes\"><return>")
            + QStringLiteral("<ns3:ConsultarLoteRpsResposta xmlns:ns3=\"urn:g3\" xmlns:ns4=\"urn:g4\"><ns3:ListaNfse>"
                             "<ns3:CompNfse><ns4:Nfse><ns4:InfNfse><ns4:Numero>601</ns4:Numero>"
                             "<ns4:CodigoVerificacao>G601</ns4:CodigoVerificacao><ns4:DataEmissao>2019-03-15T10:20:30"
                             "</ns4:DataEmissao><ns4:IdentificacaoRps><ns4:Numero>11</ns4:Numero><ns4:Serie>Z</ns4:Serie>"
                             "</ns4:IdentificacaoRps></ns4:InfNfse></ns4:Nfse></ns3:CompNfse></ns3:ListaNfse>"
                             "</ns3:ConsultarLoteRpsResposta>")
                  .toHtmlEscaped()
            + QStringLiteral("</return></ns2:ConsultarLoteRpsV3Response></S:Body></S:Envelope>")));
    auto c = Consulta();
    c->SetCertSelecionado(cert);
    c->Executar();

    const QString cabecalho = Parametro("arg0");
    EXPECT_EQ(cabecalho, QStringLiteral("<ns2:cabecalho xmlns:ns2=\"%1\" versao=\"3\"><versaoDados>3</versaoDados>"
                                        "</ns2:cabecalho>")
                             .arg(m_nsCabecalho));
    EXPECT_EQ(TnValidadorXsd::Validar(cabecalho, Xsd("cabecalho_v03.xsd")), QStringList());
    const QString pedido = Parametro("arg1");
    EXPECT_TRUE(pedido.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"))) << pedido.toStdString();
    EXPECT_EQ(TnValidadorXsd::Validar(pedido, Xsd("servico_consultar_lote_rps_envio_v03.xsd")), QStringList());
    const TnVerificacaoXml v = VerificarAssinaturaXml(pedido, certs.AC().CertificadoDer);
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    EXPECT_EQ(v.Referencia, QString());
    TnXMLDocument d;
    d.LoadFromXML(pedido);
    const QList<TnXmlNode> filhos = d.DocumentElement().ChildNodes();
    // The count is asserted because positions 1 and 2 are indexed right after it.
    ASSERT_EQ(filhos.size(), 3);
    EXPECT_EQ(filhos[1].NodeName(), QStringLiteral("p:Protocolo"));
    EXPECT_EQ(filhos[1].Text(), QStringLiteral("999"));
    EXPECT_EQ(filhos[2].LocalName(), QStringLiteral("Signature"));

    // The answer's 2019-03-15T10:20:30 is stored and read back as 15/03/2019 10:20:30, with status
    // 1.
    EXPECT_EQ(Complem(11), Linha("1", "601", "G601", "15/03/2019 10:20:30"));
    EXPECT_EQ(Arvore(c->MsgTree()),
              QStringList{QStringLiteral("5|A consulta confirmou a geração de 1 NFSe a partir do lote selecionado.")});
}

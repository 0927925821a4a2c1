// The lot of NFS-e systems 95 and 96 (Pronim 2.02 and 2.03) and its lot
// query, against the loopback server.
#include "ApoioTesteAbrasf2.h"
#include "nfse/rps/TarvoDPGerarArqRPSPronimVersao2_U.h"
#include "nfse/consulta/TarvoConsultarLoteRPSPronimVersao2_U.h"
#include "nfse/TarvoWSDLPronimVersao2_U.h"
#include <QRegularExpression>

using namespace apoio_abrasf2;

namespace {

using GeradorPronimV2 = GeradorDeTeste<TTarvoDPGerarArqRPSPronimVersao2>;

// Nothing is put between the namespace and the interface, and a slash goes only before the
// operation. The result is registered with the path in the server's Responder, so a different
// interface name gives a different action, as with INFSEGeracao for sending and INFSEConsultas for
// the query.
QString AcaoPronimV2(const char* interface, const char* operacao)
{
    return TWsdlServicoPronimVersao2::Namespace() + QString::fromLatin1(interface) + u'/' + QString::fromLatin1(operacao);
}

// The provider's SOAP answer: `documento` escaped in <operacao>Result.
TnRespostaTeste RespostaPronimV2(const char* operacao, const QString& documento)
{
    // The operation names both the Response and the Result element, so one argument serves four
    // tags.
    const QString op = QString::fromLatin1(operacao);
    // The document is appended after arg has run on the opening text, so a percent sign followed
    // by a digit inside it can't be taken for a placeholder. Escaping makes it plain text inside
    // the Result element: the reader must unescape it once before it can parse it as XML.
    return TnRespostaTeste::Texto(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                       "<s:Body><%1Response xmlns=\"%2\"><%1Result>")
            .arg(op, TWsdlServicoPronimVersao2::Namespace()) +
        documento.toHtmlEscaped() + QStringLiteral("</%1Result></%1Response></s:Body></s:Envelope>").arg(op));
}

// The leaves of `no` as "path=text" in document order, the signatures left out.
void FolhasPronimV2(const TnXmlNode& no, const QString& caminho, QStringList& r)
{
    // The walk is depth first and appends to the same list, so the order of the leaves is part of
    // what the caller compares. A missing, extra or moved element changes the joined text, not
    // just a wrong value.
    for (const TnXmlNode& f : no.ChildNodes()) {
        if (f.LocalName() == QLatin1String("Signature")) continue;
        // The first call passes an empty path, which keeps a leading slash out: Rps,
        // IdentificacaoRps and Numero with text 5 become "Rps/IdentificacaoRps/Numero=5".
        const QString c = caminho.isEmpty() ? f.LocalName() : caminho + u'/' + f.LocalName();
        // A node without children is written even when its text is empty, as "path=". The text of
        // Discriminacao is masked with an asterisk, so the expected lists fix its presence and
        // place but not its wording.
        if (f.ChildCount() == 0)
            r << c + u'=' + (f.LocalName() == QLatin1String("Discriminacao") ? QStringLiteral("*") : f.Text());
        else
            FolhasPronimV2(f, c, r);
    }
}

// `lote` in the ABRASF namespace the provider's lots leave implicit.
QString NoNamespaceAbrasf(QString lote)
{
    // The parameter is a copy, so the caller's text stays as it was sent. That matters because the
    // signatures are verified on the unchanged lot: a namespace added to the root would alter the
    // canonical form of the signed elements. The match needs the root tag without attributes.
    lote.replace(QStringLiteral("<EnviarLoteRpsEnvio>"),
                 QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\">"));
    return lote;
}

// A copy of the 2.03 schema in `pasta` whose Valores take Aliquota right
// after ValorServicos, where the provider reads it.
QString EsquemaPronim203AliquotaAposServicos(const QTemporaryDir& pasta)
{
    QFile original(TnValidadorXsd::Esquema(QStringLiteral("nfse/Pronim/2.03/nfse.xsd")));
    EXPECT_TRUE(original.open(QIODevice::ReadOnly));
    QString xsd = QString::fromUtf8(original.readAll());
    // Both searches below start at this type, so that an element of the same name declared earlier
    // in the schema isn't picked up.
    const qsizetype valores = xsd.indexOf(QStringLiteral("<xsd:complexType name=\"tcValoresDeclaracaoServico\">"));
    const QRegularExpression aliquota(QStringLiteral("<xsd:element name=\"Aliquota\"[^>]*/>"));
    const QRegularExpression servicos(QStringLiteral("<xsd:element name=\"ValorServicos\"[^>]*/>"));
    const QRegularExpressionMatch a = aliquota.match(xsd, valores);
    const QRegularExpressionMatch s = servicos.match(xsd, valores);
    // Besides finding both elements, this requires Aliquota to come after ValorServicos in the
    // file. The cut and insertion below count on that order.
    EXPECT_TRUE(valores > 0 && a.hasMatch() && s.hasMatch() && a.capturedStart() > s.capturedEnd()) << "schema layout";
    const QString elemento = a.captured();
    // The later element is removed first, which leaves the earlier offset valid. If ValorServicos
    // ends at 100 and Aliquota starts at 300, cutting at 300 moves nothing before it, and the
    // insertion at 100 still lands right after ValorServicos.
    xsd.remove(a.capturedStart(), elemento.size());
    xsd.insert(s.capturedEnd(), elemento);
    // The copy lies in another folder, where a relative name for the signature schema would no
    // longer find its file. The location is therefore replaced with the path of the file in the
    // schema tree.
    xsd.replace(QStringLiteral("schemaLocation=\"xmldsig-core-schema20020212.xsd\""),
                QStringLiteral("schemaLocation=\"") +
                    TnValidadorXsd::Esquema(QStringLiteral("nfse/Pronim/2.03/xmldsig-core-schema20020212.xsd")) +
                    u'"');
    // The returned path is good only while the temporary folder object lives, because its
    // destructor deletes the folder and this file with it.
    const QString arquivo = pasta.filePath(QStringLiteral("pronim203.xsd"));
    TnUtilNFSE::SalvarArquivoComoUTF8(xsd, arquivo);
    return arquivo;
}

// The reception date is fixed and the lot number and protocol come from the caller, so the
// protocol a test later finds in the message or the database can be traced to this answer.
QString LoteRecebidoPronimV2(int lote, const char* protocolo)
{
    return QStringLiteral("<EnviarLoteRpsResposta><NumeroLote>%1</NumeroLote><DataRecebimento>2026-01-20T10:00:05"
                          "</DataRecebimento><Protocolo>%2</Protocolo></EnviarLoteRpsResposta>")
        .arg(lote)
        .arg(QString::fromLatin1(protocolo));
}

} // namespace

// Both systems send the same three RPS, 5 to 7, from the same data, so the differences between the
// two expected lists are differences between the layouts. Rows are read back without a filter and
// requests are counted from a starting figure, which is why the loop resets or measures both
// before running the generator.
TEST_F(Abrasf2Teste, PronimV2LotesDasVersoes202e203)
{
    for (int n = 5; n <= 7; ++n) NotaCompleta(n);
    ExecutarOutroDesktop("update CLIENTE set DDDFONECLIENTE = '48', NUMEROFONECLIENTE = '33334444', "
                         "EMAILCLIENTE = '  a@x.com.br  '");
    Enderecos("/pronim/envio", "/pronim/consulta");
    // This one answer serves both cases, which is why the protocol is P-95 for system 96 too.
    m_servidor.Responder(QStringLiteral("/pronim/envio"), AcaoPronimV2("INFSEGeracao", "RecepcionarLoteRps"),
                         RespostaPronimV2("RecepcionarLoteRps", LoteRecebidoPronimV2(10, "P-95")));
    auto registro = RegistroGerador::De<GeradorPronimV2>("TGeradorPronimV2Teste");
    // The folder must outlive the loop, since the schema file of system 96 is written into it
    // while the table below is built.
    const QTemporaryDir esquemas;
    // The leaves differ in four places. Competencia is the first of the month in 2.02 and the
    // issue date in 2.03. Aliquota appears only in 2.03, where 5.00 percent of 1000.00 agrees with
    // the ValorIss of 50.00. The telephone carries the area code only in 2.03, and the e-mail is
    // present only there.
    const struct {
        int sistema;
        QString esquema;
        const char* cabecalho;
        QStringList folhas;  // of the first declaration, written from the provider's layout
    } casos[] = {
        {95, TnValidadorXsd::Esquema(QStringLiteral("nfse/Pronim/2.02/nfse.xsd")),
         "<tem:cabecalho versao=\"202\"><tem:versaoDados>2.02</tem:versaoDados></tem:cabecalho>",
         {"Rps/IdentificacaoRps/Numero=5", "Rps/IdentificacaoRps/Serie=A", "Rps/IdentificacaoRps/Tipo=1",
          "Rps/DataEmissao=2024-03-05", "Rps/Status=1", "Competencia=2024-03-01", "Servico/Valores/ValorServicos=1000.00",
          "Servico/Valores/ValorPis=6.50", "Servico/Valores/ValorCofins=30.00", "Servico/Valores/ValorInss=0.00",
          "Servico/Valores/ValorIr=15.00", "Servico/Valores/ValorCsll=10.00", "Servico/Valores/ValorIss=50.00",
          "Servico/IssRetido=2", "Servico/ItemListaServico=1701", "Servico/CodigoTributacaoMunicipio=6920601",
          "Servico/Discriminacao=*", "Servico/CodigoMunicipio=4205407", "Servico/CodigoPais=1058",
          "Servico/ExigibilidadeISS=1", "Servico/MunicipioIncidencia=4205407", "Prestador/CpfCnpj/Cnpj=11222333000181",
          "Prestador/InscricaoMunicipal=123456", "Tomador/IdentificacaoTomador/CpfCnpj/Cnpj=11444777000161",
          "Tomador/RazaoSocial=Cliente Doze Ltda", "Tomador/Endereco/Endereco=AV Beira-Mar", "Tomador/Endereco/Numero=100",
          "Tomador/Endereco/Bairro=Centro", "Tomador/Endereco/CodigoMunicipio=4205407", "Tomador/Endereco/Uf=SC",
          "Tomador/Endereco/Cep=88015200", "Tomador/Contato/Telefone=33334444", "OptanteSimplesNacional=1",
          "IncentivoFiscal=2"}},
        {96, EsquemaPronim203AliquotaAposServicos(esquemas),
         "<tem:cabecalho versao=\"203\"><tem:versaoDados>2.03</tem:versaoDados></tem:cabecalho>",
         {"Rps/IdentificacaoRps/Numero=5", "Rps/IdentificacaoRps/Serie=A", "Rps/IdentificacaoRps/Tipo=1",
          "Rps/DataEmissao=2024-03-05", "Rps/Status=1", "Competencia=2024-03-05", "Servico/Valores/ValorServicos=1000.00",
          "Servico/Valores/Aliquota=5.00", "Servico/Valores/ValorPis=6.50", "Servico/Valores/ValorCofins=30.00",
          "Servico/Valores/ValorInss=0.00", "Servico/Valores/ValorIr=15.00", "Servico/Valores/ValorCsll=10.00",
          "Servico/Valores/ValorIss=50.00", "Servico/IssRetido=2", "Servico/ItemListaServico=1701",
          "Servico/CodigoTributacaoMunicipio=6920601", "Servico/Discriminacao=*", "Servico/CodigoMunicipio=4205407",
          "Servico/CodigoPais=1058", "Servico/ExigibilidadeISS=1", "Servico/MunicipioIncidencia=4205407",
          "Prestador/CpfCnpj/Cnpj=11222333000181", "Prestador/InscricaoMunicipal=123456",
          "Tomador/IdentificacaoTomador/CpfCnpj/Cnpj=11444777000161", "Tomador/RazaoSocial=Cliente Doze Ltda",
          "Tomador/Endereco/Endereco=AV Beira-Mar", "Tomador/Endereco/Numero=100", "Tomador/Endereco/Bairro=Centro",
          "Tomador/Endereco/CodigoMunicipio=4205407", "Tomador/Endereco/Uf=SC", "Tomador/Endereco/Cep=88015200",
          "Tomador/Contato/Telefone=4833334444", "Tomador/Contato/Email=a@x.com.br", "OptanteSimplesNacional=1",
          "IncentivoFiscal=2"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sistema);
        Sistema(c.sistema);
        // The protocol is read further down without a where clause, so a row left by the previous
        // case could be taken for this one's.
        ExecutarOutroDesktop("delete from LOTERPSPROTOCOLO");
        // The server keeps the requests of the previous case, so the check compares with this
        // count plus one instead of a fixed number.
        const qsizetype antes = ChamadasSoap(m_servidor).size();
        auto g = NovoNivelAbrasf<GeradorPronimV2>("TGeradorPronimV2Teste");
        Preparar(*g, 5, 7);
        g->Executar();
        EXPECT_EQ(AvisosAbrasf(*g).join(u'\n'), QString());
        const QList<TnRequisicaoTeste> chamadas = ChamadasSoap(m_servidor);
        // One request must carry the whole lot of three RPS. The assertion also stops the test
        // before the last request is read from a list that may be empty.
        ASSERT_EQ(chamadas.size(), antes + 1);
        const QString envelope = chamadas.last().Texto();
        // The version is written in two ways in the same header: without the dot in the attribute
        // (202) and with it in versaoDados (2.02).
        EXPECT_TRUE(envelope.contains(QString::fromLatin1(c.cabecalho))) << envelope.left(600).toStdString();
        const QString de = QStringLiteral("<![CDATA[<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
        // The XML declaration is part of the searched text, so the cut starts after it and the lot
        // begins at its root element. With the mark at 500, its 47 characters and the closing mark
        // at 2000, 1453 characters are taken from position 547.
        const qsizetype ini = envelope.indexOf(de);
        ASSERT_GT(ini, 0);
        const QString lote = envelope.mid(ini + de.size(), envelope.indexOf(QStringLiteral("]]>")) - ini - de.size());
        // The lot itself carries no declaration and no namespace.
        ASSERT_TRUE(lote.startsWith(QStringLiteral("<EnviarLoteRpsEnvio><LoteRps ")) ) << lote.left(100).toStdString();
        // The schema needs the ABRASF namespace, which the sent lot doesn't carry, so a copy with
        // the namespace is validated. An empty join means that the validator reported no errors.
        EXPECT_EQ(TnValidadorXsd::Validar(NoNamespaceAbrasf(lote), c.esquema).join(u'\n').toStdString(), "");

        TnXMLDocument doc;
        doc.LoadFromXML(lote);
        const TnXmlNode loteRps = doc.DocumentElement().FindNode(QStringLiteral("LoteRps"));
        EXPECT_EQ(loteRps.Attribute(QStringLiteral("Id")), QStringLiteral("lote"));
        EXPECT_EQ(loteRps.Attribute(QStringLiteral("versao")), c.sistema == 95 ? QStringLiteral("2.02") : QStringLiteral("2.03"));
        EXPECT_EQ(loteRps.ChildValues(QStringLiteral("QuantidadeRps")), QStringLiteral("3"));
        EXPECT_EQ(loteRps.ChildValues(QStringLiteral("NumeroLote")), QStringLiteral("10"));
        const QList<TnXmlNode> rps = loteRps.FindNode(QStringLiteral("ListaRps")).ChildNodes();
        ASSERT_EQ(rps.size(), 3);
        QStringList folhas;
        // The walk starts inside the declaration with an empty path, so the leaves begin with
        // "Rps/" or "Servico/" and not with the declaration's own name. Only the first of the
        // three RPS is compared leaf by leaf.
        FolhasPronimV2(rps[0].FindNode(QStringLiteral("InfDeclaracaoPrestacaoServico")), QString(), folhas);
        EXPECT_EQ(folhas.join(u'\n').toStdString(), c.folhas.join(u'\n').toStdString());

        // Each declaration signed into its Rps, then the lot.
        ASSERT_EQ(ContarAssinaturasXml(lote), 4);
        // The order is that of the signatures in the document: the three declarations, then the
        // lot, whose signature covers the Id "lote". With three RPS that gives 3 + 1 = 4.
        const char* referencias[] = {"#rps1", "#rps2", "#rps3", "#lote"};
        for (int i = 0; i < 4; ++i) {
            // Verification runs on the lot exactly as it was cut from the envelope, against the
            // test authority's certificate.
            const TnVerificacaoXml v = VerificarAssinaturaXml(lote, TnTesteCertificados::Padrao().AC().CertificadoDer, i);
            EXPECT_TRUE(v.Valida) << i << ": " << v.Erro.toStdString();
            EXPECT_EQ(v.Referencia, QString::fromLatin1(referencias[i]));
        }
        // A valid reference alone doesn't show where a signature sits. This pins it as the second
        // child of its Rps, right after the declaration whose Id runs from rps1 to rps3.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(rps[i].ChildNodes(1).LocalName(), QStringLiteral("Signature")) << i;
            EXPECT_EQ(rps[i].ChildNodes(0).Attribute(QStringLiteral("Id")), QStringLiteral("rps%1").arg(i + 1));
        }
        EXPECT_EQ(g->MsgTree().Textos(ntMsgConfirmacao),
                  QStringList{QStringLiteral("O lote RPS nº 10 foi recebido com sucesso pelo site da prefeitura. "
                                             "O protocolo de recebimento é P-95.")});
        EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO").toString(), QStringLiteral("P-95"));
        EXPECT_TRUE(QFile::exists(m_pasta.filePath(QStringLiteral("requisicao_soap_RecepcionarLoteRps.xml"))));
    }
}

// A missing area code or number stops the lot in version 2.03, which sends the two joined. Version
// 2.02 sends the number alone, so it must accept a client without an area code.
TEST_F(Abrasf2Teste, PronimV2TelefoneSemDddSoNaVersao203)
{
    NotaCompleta(5);
    Enderecos("/pronim/envio", "/pronim/consulta");
    m_servidor.Responder(QStringLiteral("/pronim/envio"), AcaoPronimV2("INFSEGeracao", "RecepcionarLoteRps"),
                         RespostaPronimV2("RecepcionarLoteRps", LoteRecebidoPronimV2(10, "P-1")));
    auto registro = RegistroGerador::De<GeradorPronimV2>("TGeradorPronimV2Teste");
    // A null pointer stands for a column without a value. An empty list of warnings marks the case
    // that must go through, and the checks below take their expected file and request count from
    // it.
    const struct {
        int sistema;
        const char* ddd;
        const char* numero;
        QStringList avisos;
    } casos[] = {
        {96, nullptr, "33334444",
         {QStringLiteral("RPS \"A 5\": Cliente 12 não possui DDD informado no cadastro de Pessoa"),
          QStringLiteral("Lote RPS não gerado.")}},
        {96, "48", nullptr,
         {QStringLiteral("RPS \"A 5\": Cliente 12 não possui telefone informado no cadastro de Pessoa"),
          QStringLiteral("Lote RPS não gerado.")}},
        {95, nullptr, "33334444", {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sistema);
        Sistema(c.sistema);
        // The pointer is tested before it is converted, so that a missing value is bound as an
        // invalid QVariant, meaning NULL, and not as a string.
        ExecutarOutroDesktop("update CLIENTE set DDDFONECLIENTE = ?, NUMEROFONECLIENTE = ?",
                             {c.ddd ? QVariant(QString::fromLatin1(c.ddd)) : QVariant(),
                              c.numero ? QVariant(QString::fromLatin1(c.numero)) : QVariant()});
        // A file left by an earlier run or case would make the existence check below speak for the
        // wrong lot.
        QFile::remove(Arquivo(10));
        const qsizetype antes = ChamadasSoap(m_servidor).size();
        auto g = NovoNivelAbrasf<GeradorPronimV2>("TGeradorPronimV2Teste");
        Preparar(*g, 5, 5);
        g->Executar();
        EXPECT_EQ(AvisosAbrasf(*g).join(u'\n'), c.avisos.join(u'\n'));
        // For system 96 without an area code there are two warnings, so no file may exist and the
        // count stays at its starting figure. For system 95 the list is empty, so the file must
        // exist and one request is added.
        EXPECT_EQ(QFile::exists(Arquivo(10)), c.avisos.isEmpty());
        EXPECT_EQ(ChamadasSoap(m_servidor).size(), antes + (c.avisos.isEmpty() ? 1 : 0));
        if (c.avisos.isEmpty()) {
            EXPECT_TRUE(ChamadasSoap(m_servidor).last().Texto().contains(QStringLiteral("<Telefone>33334444</Telefone>")));
        }
    }
}

namespace {

QString RespostaConsultaPronimV2(const QString& conteudo)
{
    return QStringLiteral("<ConsultarLoteRpsResposta>") + conteudo + QStringLiteral("</ConsultarLoteRpsResposta>");
}

// An ABRASF 2.0x CompNfse: NFS-e `nfse` of RPS `rps`.
QString CompNfsePronimV2(int nfse, int rps, const char* verificacao, const char* emissao)
{
    // arg replaces the lowest numbered placeholder wherever it occurs, so 901 fills both the Id
    // "n901" and Numero. The RPS number then takes %2, and the last call fills %3 and %4 together.
    return QStringLiteral("<CompNfse><Nfse versao=\"2.03\"><InfNfse Id=\"n%1\"><Numero>%1</Numero>"
                          "<CodigoVerificacao>%3</CodigoVerificacao><DataEmissao>%4</DataEmissao>"
                          "<ValoresNfse><BaseCalculo>1000.00</BaseCalculo></ValoresNfse>"
                          "<DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico Id=\"rps\"><Competencia>2024-03-05"
                          "</Competencia><Rps><DataEmissao>2024-03-05</DataEmissao><IdentificacaoRps>"
                          "<Serie>A</Serie><Numero>%2</Numero><Tipo>1</Tipo></IdentificacaoRps></Rps>"
                          "</InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse>")
        .arg(nfse)
        .arg(rps)
        .arg(QString::fromLatin1(verificacao), QString::fromLatin1(emissao));
}

} // namespace

TEST_F(Abrasf2Teste, PronimV2ConsultaDoLote)
{
    for (int n = 5; n <= 7; ++n) NotaCompleta(n);
    Enderecos("/pronim/envio", "/pronim/consulta");
    // The protocol holds markup characters so that the request shows whether it is escaped: it
    // must leave as P&lt;&amp;&gt;7.
    ProtocoloDoLote(7, QStringLiteral("P<&>7"));
    const QString acao = AcaoPronimV2("INFSEConsultas", "ConsultarLoteRps");
    const QString log = m_pasta.filePath(QStringLiteral("Consulta_Lote_7_response.xml"));
    // The answer has to be set before the query runs, so the cases and the final part call this
    // first.
    const auto responder = [&](const QString& conteudo) {
        m_servidor.Responder(QStringLiteral("/pronim/consulta"), acao,
                             RespostaPronimV2("ConsultarLoteRps", RespostaConsultaPronimV2(conteudo)));
    };
    // The first case covers three shapes of message: text with correction gives "X - Y", text
    // alone stands by itself, and a bare code falls back to "E3". The ampersand of the second is
    // escaped once here and again by the envelope, so it takes two unescapings to show "Z & W".
    const struct {
        int sistema;
        QString conteudo;
        QStringList arvore;
    } casos[] = {
        // Messages of the lot: the text and the correction, what there is of them.
        {95,
         QStringLiteral("<ListaMensagemRetornoLote><MensagemRetorno><Codigo>E1</Codigo><Mensagem>X</Mensagem>"
                        "<Correcao>Y</Correcao></MensagemRetorno><MensagemRetorno><Codigo>E2</Codigo><Mensagem>Z &amp; W"
                        "</Mensagem></MensagemRetorno><MensagemRetorno><Codigo>E3</Codigo></MensagemRetorno>"
                        "</ListaMensagemRetornoLote>"),
         {QStringLiteral("0 A consulta do lote detectou problemas durante o processamento do lote RPS."),
          QStringLiteral("  4 X - Y"), QStringLiteral("  4 Z & W"), QStringLiteral("  4 E3"),
          QStringLiteral("4 Para mais informações, consulte o arquivo: ") + log}},
        // Messages of the request only: the lot's outcome is not known yet.
        {96,
         QStringLiteral("<ListaMensagemRetorno><MensagemRetorno><Codigo>E4</Codigo><Mensagem>Processando</Mensagem>"
                        "<Correcao>Aguarde</Correcao></MensagemRetorno></ListaMensagemRetorno>"),
         {QStringLiteral("0 A consulta do lote detectou problemas durante o processamento do lote RPS."),
          QStringLiteral("  4 A consulta não conseguiu obter no momento informações sobre problemas no processamento do "
                         "lote. Por favor tente mais tarde."),
          QStringLiteral("4 Para mais informações, consulte o arquivo: ") + log}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sistema);
        Sistema(c.sistema);
        responder(c.conteudo);
        auto q = ConsultaDoLote("TTarvoConsultarLoteRPSPronimVersao2", 7, m_pasta.path());
        q->Executar();
        EXPECT_EQ(Arvore(q->MsgTree()).join(u'\n').toStdString(), c.arvore.join(u'\n').toStdString());
        // The second field is the NFS-e number, as the values at the end of the test show. It must
        // stay empty, since neither answer brings an NFS-e.
        EXPECT_EQ(NFSeDoComplemento(5)[1], QString());
        const TnRequisicaoTeste pedido = Chamadas("/pronim/consulta").last();
        EXPECT_TRUE(pedido.Texto().contains(QStringLiteral("<tem:cabecalho versao=\"20%1\">").arg(c.sistema == 95 ? 2 : 3)));
        // The query sends the municipal registration with its punctuation, 12.345-6, while the lot
        // of the first test sends it as 123456.
        EXPECT_TRUE(pedido.Texto().contains(
            QStringLiteral("<![CDATA[<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConsultarLoteRpsEnvio><Prestador><CpfCnpj>"
                           "<Cnpj>11222333000181</Cnpj></CpfCnpj><InscricaoMunicipal>12.345-6</InscricaoMunicipal>"
                           "</Prestador><Protocolo>P&lt;&amp;&gt;7</Protocolo></ConsultarLoteRpsEnvio>]]>")))
            << pedido.Texto().toStdString();
    }

    // Three NFS-e: recorded with their time of day, listed in the destination folder.
    Sistema(96);
    responder(QStringLiteral("<ListaNfse>") + CompNfsePronimV2(901, 5, "V-5", "2026-01-21T08:30:00") +
              CompNfsePronimV2(902, 6, "V-6", "2026-01-21T14:45:10") + CompNfsePronimV2(903, 7, "V-7", "2026-01-22T09:00:00") +
              QStringLiteral("</ListaNfse>"));
    auto q = ConsultaDoLote("TTarvoConsultarLoteRPSPronimVersao2", 7, m_pasta.path());
    q->Executar();
    const QStringList arvore = Arvore(q->MsgTree());
    // Five lines are one heading, three NFS-e and the pointer to the log. The assertion protects
    // the fixed indexes below.
    ASSERT_EQ(arvore.size(), 5) << arvore.join(u'\n').toStdString();
    EXPECT_EQ(arvore[0], QStringLiteral("5 A consulta do lote confirmou a geração de 3 NFSe a partir do lote informado. "));
    EXPECT_TRUE(arvore[1].startsWith(QStringLiteral("  4 NFSe nº 901, RPS nº 5 série A"))) << arvore[1].toStdString();
    EXPECT_EQ(arvore[4], QStringLiteral("4 Para mais informações, consulte o arquivo: ") + log);
    // The time of the answer must survive: 2026-01-21T08:30:00 is read back as 21/01/2026
    // 08:30:00. The three times differ, so notes swapped between RPS would show.
    EXPECT_EQ(NFSeDoComplemento(5), (QStringList{"1", "901", "V-5", "21/01/2026 08:30:00"}));
    EXPECT_EQ(NFSeDoComplemento(6), (QStringList{"1", "902", "V-6", "21/01/2026 14:45:10"}));
    EXPECT_EQ(NFSeDoComplemento(7), (QStringList{"1", "903", "V-7", "22/01/2026 09:00:00"}));
    EXPECT_TRUE(QFile::exists(m_pasta.filePath(QStringLiteral("NFSe_geradas_Lote_7.xml"))));
}

// NFS-e system 74 (PR0350) against the loopback server: the ABRASF lot in the
// municipality's v03 namespaces with its nine-character taxation codes, the
// lot alone signed and sent with RecepcionarLoteRpsV3, the answer read, and
// the lot query with its two signed requests.
#include "ApoioTesteAbrasf2.h"
#include "nfse/rps/TarvoDPGerarArqRPSPR0350_U.h"
#include <QScopeGuard>
#include <QSettings>

using namespace apoio_abrasf2;

namespace {

using GeradorPR0350 = GeradorDeTeste<TTarvoDPGerarArqRPSPR0350>;

// Builds the server's answer for one operation. The inner document travels as escaped text inside
// `return`, not as child elements, so the client has to unescape it before it can parse it.
TnRespostaTeste RespostaPR0350(const char* operacao, const QString& conteudo)
{
    // The operation name is filled into the opening and closing pieces separately, before they are
    // joined to the content. A percent sign in the content can therefore not be taken for a
    // placeholder.
    return TnRespostaTeste::Texto(QStringLiteral("<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
                                                 "<ns2:%1Response xmlns:ns2=\"urn:r\"><return>")
                                      .arg(QString::fromLatin1(operacao)) +
                                  conteudo.toHtmlEscaped() +
                                  QStringLiteral("</return></ns2:%1Response></S:Body></S:Envelope>").arg(QString::fromLatin1(operacao)));
}

// Expected on the root of the lot. LoteRps declares nothing of its own and so inherits it.
const QString kNsEnvioPR0350 = QStringLiteral("http://nfse.pr0350.invalid/servico_enviar_lote_rps_envio_v03.xsd");
// Expected on the header fields and on ListaRps in the lot, and bound to a prefix in the query
// requests. In both addresses the host comes from a setting, which LoteEConsultasNosEsquemasV03
// replaces.
const QString kNsTiposPR0350 = QStringLiteral("http://nfse.pr0350.invalid/tipos_v03.xsd");

} // namespace

// Fixture for the send and query tests of system 74. It points the configuration at the loopback
// server, with one path for sending and another for querying, so that Chamadas can count the two
// kinds of request apart.
class PR0350Teste : public Abrasf2Teste {
protected:
    void SetUp() override
    {
        Abrasf2Teste::SetUp();
        Sistema(74);
        // The configuration is a single text of key=value lines separated by CRLF. It is written
        // after Sistema(74) has selected the system, and before a test creates a generator that
        // would read it.
        ExecutarOutroDesktop("update CFGNFSE set CONFIGURACOES = ?",
                             {QStringLiteral("URLEnvio=%1\r\nURLConsulta=%2")
                                  .arg(m_servidor.Url(QStringLiteral("/pr/envio")), m_servidor.Url(QStringLiteral("/pr/consulta")))});
    }
    // Runs one complete generation for the RPS range and returns the message tree as text lines.
    // An empty `respostas` suits a test that expects nothing to be sent.
    QStringList Gerar(int inicio, int fim, const QList<TnRespostaTeste>& respostas)
    {
        m_servidor.Responder(QStringLiteral("/pr/envio"), QStringLiteral("RecepcionarLoteRpsV3"), respostas);
        // The registration is held in a named variable until the method returns, so it is in place
        // while the generator is created and run. The class name must be the same text in both
        // calls.
        auto registro = RegistroGerador::De<GeradorPR0350>("TGeradorPR0350Teste");
        auto g = NovoNivelAbrasf<GeradorPR0350>("TGeradorPR0350Teste");
        Preparar(*g, inicio, fim);
        g->Executar();
        // In the returned lines a message starts with its number and a nested message is indented
        // by two blanks, which is how the expected lists below are written.
        return Arvore(g->MsgTree());
    }
};

TEST_F(PR0350Teste, CodigosDeTributacaoInvalidosNaoEnviamOLote)
{
    // One code that is too short and one that is null. Both notes are reported in the same run, so
    // the check does not stop at the first bad note. The null code yields two messages, the
    // missing code and then the invalid one with empty brackets.
    NotaCompleta(6, {}, "5", true, {{"CODIGOTRIBMUNICSERVICO", "101"}});
    NotaCompleta(7, {}, "5", true, {{"CODIGOTRIBMUNICSERVICO", QVariant()}});
    const QStringList arvore = Gerar(6, 7, {});
    const QString invalido = QStringLiteral(" é inválido. O mesmo deve ser formado por 9 dígitos.");
    // Both sides are joined into one text, so a mismatch shows the whole tree with its order and
    // not just one differing entry.
    EXPECT_EQ(arvore.join(u'\n'),
              (QStringList{QStringLiteral("1 RPS \"A 6\": O Código de Tributação de Serviço informado no complemento da nota "
                                          "(101)") + invalido,
                           QStringLiteral("1 RPS \"A 7\": Complemento da nota não possui Código de Tributação de Serviço."),
                           QStringLiteral("1 RPS \"A 7\": O Código de Tributação de Serviço informado no complemento da nota "
                                          "()") + invalido,
                           QStringLiteral("1 Lote RPS não gerado.")})
                  .join(u'\n'));
    // The invalid codes are caught before any contact with the server: no request at all may
    // arrive on the sending path.
    EXPECT_TRUE(Chamadas("/pr/envio").isEmpty());
}

TEST_F(PR0350Teste, LoteNosNamespacesDoMunicipio)
{
    // The code is entered with punctuation. Without the dots and the dash, 12.345.678-9 becomes
    // 123456789, which has the nine digits the check asks for.
    NotaCompleta(5, {}, "5", true, {{"CODIGOTRIBMUNICSERVICO", "12.345.678-9"}});
    const QString aceito = QStringLiteral("<EnviarLoteRpsResposta><NumeroLote>10</NumeroLote><DataRecebimento>2026-01-20T10:00:05"
                                          "</DataRecebimento><Protocolo>PX</Protocolo><ListaMensagemRetorno/>"
                                          "</EnviarLoteRpsResposta>");
    const QString log = QStringLiteral("4 Para mais informações, consulte o arquivo: ") +
                        m_pasta.filePath(QStringLiteral("Envio_Lote_10_response.xml"));
    EXPECT_EQ(Gerar(5, 5, {RespostaPR0350("RecepcionarLoteRpsV3", aceito)}).join(u'\n'),
              (QStringList{QStringLiteral("4 Arquivo gerado com sucesso em ") + Arquivo(10),
                           QStringLiteral("5 O lote RPS nº 10 foi recebido com sucesso pelo site da prefeitura. O protocolo "
                                          "de recebimento é PX."),
                           log})
                  .join(u'\n'));
    // The accepted lot must reach the query double once, under its number 10.
    EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes(), (QList<int>{10}));
    const QString arquivo = Ler(Arquivo(10));
    const QString tipos = QStringLiteral(" xmlns=\"") + kNsTiposPR0350 + u'"';
    // LoteRps itself has no declaration, while its header fields and ListaRps each switch to the
    // types namespace. Rps and what follows inherit it from ListaRps, so they are written without
    // one.
    EXPECT_TRUE(arquivo.contains(QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"") + kNsEnvioPR0350 +
                                 QStringLiteral("\"><LoteRps Id=\"lote1\"><NumeroLote") + tipos + QStringLiteral(">10</NumeroLote><Cnpj") +
                                 tipos + QStringLiteral(">11222333000181</Cnpj><InscricaoMunicipal") + tipos +
                                 QStringLiteral(">123456</InscricaoMunicipal><QuantidadeRps") + tipos +
                                 QStringLiteral(">1</QuantidadeRps><ListaRps") + tipos + QStringLiteral("><Rps><InfRps Id=\"InfRps1\">")))
        << arquivo.toStdString();
    // One declaration on the root and one each on NumeroLote, Cnpj, InscricaoMunicipal,
    // QuantidadeRps and ListaRps make 6. A higher count would mean that an element inside the list
    // repeats its namespace.
    EXPECT_EQ(arquivo.count(QStringLiteral("xmlns=")), 6);
    EXPECT_TRUE(arquivo.contains(QStringLiteral("<CodigoTributacaoMunicipio>123456789</CodigoTributacaoMunicipio>")));

    const QList<TnRequisicaoTeste> chamadas = Chamadas("/pr/envio");
    ASSERT_EQ(chamadas.size(), 1);
    // The first argument of the operation carries no text; the lot document goes in the second.
    EXPECT_EQ(ParteDaRequisicao(chamadas[0], "arg0"), QString());
    const QString lote = ParteDaRequisicao(chamadas[0], "arg1");
    // Exactly one signature, which rules out a further one on the individual RPS. It is fatal
    // because the verification below would otherwise be about an unknown signature.
    ASSERT_EQ(ContarAssinaturasXml(lote), 1);
    const TnVerificacaoXml v = VerificarAssinaturaXml(lote, TnTesteCertificados::Padrao().AC().CertificadoDer);
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    // The reference is the Id of LoteRps, so the signature covers that element and not the
    // envelope root, which has no Id.
    EXPECT_EQ(v.Referencia, QStringLiteral("#lote1"));

    // Accepted without a protocol: refused, nothing recorded.
    QString semProtocolo = aceito;
    // The same answer as before with the protocol taken out, so the missing field is the sole
    // reason for the different result.
    semProtocolo.remove(QStringLiteral("<Protocolo>PX</Protocolo>"));
    // Clears what the first, accepted run recorded. Without this, the count at the end would find
    // that row and say nothing about the second run.
    ExecutarOutroDesktop("delete from LOTERPSPROTOCOLO");
    // The file is still written, since that happens before the answer is known. The refusal names
    // the missing field and the response file, and the run does not report the lot as received.
    EXPECT_EQ(Gerar(5, 5, {RespostaPR0350("RecepcionarLoteRpsV3", semProtocolo)}).join(u'\n'),
              (QStringList{QStringLiteral("4 Arquivo gerado com sucesso em ") + Arquivo(10),
                           QStringLiteral("0 O sistema da prefeitura recusou o lote RPS devido a 1 problema(s)."),
                           QStringLiteral("  4 ") + SnPR0350RespostaIncompleta.arg(
                                                        m_pasta.filePath(QStringLiteral("Envio_Lote_10_response.xml")),
                                                        QStringLiteral("Protocolo")),
                           log})
                  .join(u'\n'));
    EXPECT_EQ(Valor("select count(*) from LOTERPSPROTOCOLO").toInt(), 0);
}

TEST_F(PR0350Teste, ConsultaComPedidosAssinados)
{
    NotaCompleta(5);
    // The protocol contains a character that XML must escape, so the request has to carry it as
    // P&lt;7. Pasting it in unescaped would break the document.
    ProtocoloDoLote(7, QStringLiteral("P<7"));
    // The status answer says 4 for the lot, after which the client goes on to ask for the lot
    // itself.
    m_servidor.Responder(QStringLiteral("/pr/consulta"), QStringLiteral("ConsultarSituacaoLoteRpsV3"),
                         RespostaPR0350("ConsultarSituacaoLoteRpsV3",
                                        QStringLiteral("<ConsultarSituacaoLoteRpsResposta><NumeroLote>7</NumeroLote>"
                                                       "<Situacao>4</Situacao></ConsultarSituacaoLoteRpsResposta>")));
    // The returned NFS-e is matched to the note by its RPS identification: number 5, series A,
    // type 1. These have to agree with what NotaCompleta(5) created.
    m_servidor.Responder(QStringLiteral("/pr/consulta"), QStringLiteral("ConsultarLoteRpsV3"),
                         RespostaPR0350("ConsultarLoteRpsV3", QStringLiteral("<ConsultarLoteRpsResposta><ListaNfse><CompNfse>"
                                                                             "<Nfse><InfNfse><Numero>95</Numero>"
                                                                             "<CodigoVerificacao>C95</CodigoVerificacao>"
                                                                             "<DataEmissao>2026-01-21T08:09:10</DataEmissao>"
                                                                             "<IdentificacaoRps><Numero>5</Numero><Serie>A"
                                                                             "</Serie><Tipo>1</Tipo></IdentificacaoRps>"
                                                                             "</InfNfse></Nfse></CompNfse></ListaNfse>"
                                                                             "</ConsultarLoteRpsResposta>")));
    auto c = ConsultaDoLote("TTarvoDPConsultarLoteRPSPR0350", 7, m_pasta.path());
    // Both requests are signed while Executar runs, so the certificate has to be chosen before it.
    c->SetCertSelecionado(CertificadoLoteAbrasf());
    c->Executar();
    // The number and the verification code are stored as received; the issue date
    // 2026-01-21T08:09:10 is read back as 21/01/2026 08:09:10.
    EXPECT_EQ(NFSeDoComplemento(5), (QStringList{"1", "95", "C95", "21/01/2026 08:09:10"}));
    const QList<TnRequisicaoTeste> chamadas = Chamadas("/pr/consulta");
    ASSERT_EQ(chamadas.size(), 2);
    // Listed in the order in which the requests must arrive, status first and then the lot,
    // because chamadas[i] is compared by index.
    const char* raizes[] = {"ConsultarSituacaoLoteRpsEnvio", "ConsultarLoteRpsEnvio"};
    const char* caminhos[] = {"servico_consultar_situacao_lote_rps_envio_v03.xsd", "servico_consultar_lote_rps_envio_v03.xsd"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QString pedido = ParteDaRequisicao(chamadas[i], "arg1");
        // Here the types namespace has a prefix, declared on Prestador and used by its two
        // children, while Protocolo stays in the namespace of the root. The registration is sent
        // as 12.345-6 with its punctuation, whereas the lot carries 123456.
        EXPECT_TRUE(pedido.startsWith(QStringLiteral("<%1 Id=\"consultar\" xmlns=\"http://nfse.pr0350.invalid/%2\"><Prestador "
                                                     "xmlns:tipos=\"")
                                          .arg(QString::fromLatin1(raizes[i]), QString::fromLatin1(caminhos[i])) +
                                      kNsTiposPR0350 +
                                      QStringLiteral("\"><tipos:Cnpj>11222333000181</tipos:Cnpj><tipos:InscricaoMunicipal>"
                                                     "12.345-6</tipos:InscricaoMunicipal></Prestador><Protocolo>P&lt;7"
                                                     "</Protocolo>")))
            << pedido.toStdString();
        const TnVerificacaoXml v = VerificarAssinaturaXml(pedido, TnTesteCertificados::Padrao().AC().CertificadoDer);
        EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
        // The root carries the Id that is referred to, so the signature covers the whole request.
        EXPECT_EQ(v.Referencia, QStringLiteral("#consultar"));
    }
}

// With the municipality's host set to the published v03 schemas' own, the
// lot sent and both query requests are documents of those schemas.
TEST_F(PR0350Teste, LoteEConsultasNosEsquemasV03)
{
    const auto esquema = [](const char* nome) {
        return TnValidadorXsd::Esquema(QStringLiteral("nfse/Ginfes/1.00/") + QString::fromLatin1(nome));
    };
    QFile tipos(esquema("tipos_v03.xsd"));
    ASSERT_TRUE(tipos.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(tipos.readAll());
    // 17 is the length of the search text up to and including the opening quote, so `ini` is the
    // first character of the namespace itself.
    const qsizetype ini = texto.indexOf(QStringLiteral("targetNamespace=\"")) + 17;
    // Cuts the namespace off before the slash that precedes the file name, which leaves scheme and
    // host in the form the setting takes.
    const QString host = texto.mid(ini, texto.indexOf(QStringLiteral("/tipos_v03.xsd\""), ini) - ini);
    ASSERT_TRUE(host.startsWith(QStringLiteral("http"))) << host.toStdString();
    const QString chave = QStringLiteral("nfse/servicos/") + SnChavePR0350HostNamespaces;
    QSettings().setValue(chave, host);
    // The setting is stored outside the test, so it must go on every way out, including a failed
    // ASSERT, or later tests would run with this host. The guard is declared after `chave` and so
    // runs while the captured text still exists.
    const auto restaurar = qScopeGuard([&chave] { QSettings().remove(chave); });

    NotaCompleta(5, {}, "5", true, {{"CODIGOTRIBMUNICSERVICO", "123456789"}});
    Gerar(5, 5, {RespostaPR0350("RecepcionarLoteRpsV3",
                                QStringLiteral("<EnviarLoteRpsResposta><NumeroLote>10</NumeroLote><DataRecebimento>"
                                               "2026-01-20T10:00:05</DataRecebimento><Protocolo>PX</Protocolo>"
                                               "</EnviarLoteRpsResposta>"))});
    const QList<TnRequisicaoTeste> envio = Chamadas("/pr/envio");
    ASSERT_EQ(envio.size(), 1);
    const QString lote = ParteDaRequisicao(envio[0], "arg1");
    EXPECT_TRUE(lote.startsWith(QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"") + host)) << lote.left(200).toStdString();
    // The lot is validated exactly as it was sent, signature included. Joining the messages makes
    // a failure print them.
    EXPECT_EQ(TnValidadorXsd::Validar(lote, esquema("servico_enviar_lote_rps_envio_v03.xsd")).join(u'\n').toStdString(), "");

    // The lot queried is number 10, the one sent above, whose protocol PX was recorded by that
    // run. This is why there is no ProtocoloDoLote call here.
    m_servidor.Responder(QStringLiteral("/pr/consulta"), QStringLiteral("ConsultarSituacaoLoteRpsV3"),
                         RespostaPR0350("ConsultarSituacaoLoteRpsV3",
                                        QStringLiteral("<ConsultarSituacaoLoteRpsResposta><NumeroLote>10</NumeroLote>"
                                                       "<Situacao>4</Situacao></ConsultarSituacaoLoteRpsResposta>")));
    // An empty list of NFS-e is enough, since this test looks at the requests and not at what the
    // client stores.
    m_servidor.Responder(QStringLiteral("/pr/consulta"), QStringLiteral("ConsultarLoteRpsV3"),
                         RespostaPR0350("ConsultarLoteRpsV3",
                                        QStringLiteral("<ConsultarLoteRpsResposta><ListaNfse/></ConsultarLoteRpsResposta>")));
    auto c = ConsultaDoLote("TTarvoDPConsultarLoteRPSPR0350", 10, m_pasta.path());
    c->SetCertSelecionado(CertificadoLoteAbrasf());
    c->Executar();
    const QList<TnRequisicaoTeste> consultas = Chamadas("/pr/consulta");
    ASSERT_EQ(consultas.size(), 2);
    // In the order of the requests, as each one is checked against the schema at the same index.
    const char* esquemas[] = {"servico_consultar_situacao_lote_rps_envio_v03.xsd", "servico_consultar_lote_rps_envio_v03.xsd"};
    for (int i = 0; i < 2; ++i) {
        // The root carries the Id its signature refers to, which the
        // published schema does not declare: checked without it.
        QString pedido = ParteDaRequisicao(consultas[i], "arg1");
        // Requires a single match, so that the removal below takes away the root's attribute and
        // nothing else.
        ASSERT_EQ(pedido.count(QStringLiteral(" Id=\"consultar\"")), 1) << pedido.toStdString();
        // Changing the root means that the signature no longer fits this copy, so it is not
        // verified here; ConsultaComPedidosAssinados does that on the untouched requests.
        pedido.remove(QStringLiteral(" Id=\"consultar\""));
        EXPECT_EQ(TnValidadorXsd::Validar(pedido, esquema(esquemas[i])).join(u'\n').toStdString(), "") << esquemas[i];
    }
}

// The SimplISS client (hand-written send envelope, typed query and
// cancellation), the Pronim version 2 client and the Florianópolis REST
// client against the loopback server.
#include "nServidorTesteSoap.h"
#include "nTestes.h"
#include "nfse/TarvoRESTSoftplan_U.h"
#include "nfse/TarvoWSDLPronimVersao2_U.h"
#include "nfse/TarvoWsdlSimplISS_U.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nWsdlMunicipal.h"
#include "seguranca/nSegredo.h"
#include "core/nExceptions.h"
#include "xml/nValidadorXsd.h"
#include "xml/nXMLDocument.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSettings>
#include <functional>

namespace {

const QString srSoap11 = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

class SrConfig {
public:
    explicit SrConfig(const QList<QPair<QString, QString>>& valores)
    {
        for (const auto& [k, v] : valores) {
            m_chaves << QStringLiteral("nfse/servicos/") + k;
            QSettings().setValue(m_chaves.last(), v);
        }
    }
    ~SrConfig()
    {
        for (const QString& k : m_chaves) QSettings().remove(k);
    }
private:
    QStringList m_chaves;
};

QString srErro(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EnException& e) {
        return e.Message();
    }
    return QString();
}

QString srPasta(const QString& nome)
{
    const QString p = QDir(PastaTemporariaTestes()).filePath(QStringLiteral("simpliss_rest/") + nome);
    QDir(p).removeRecursively();
    QDir().mkpath(p);
    return p;
}

// Every file below `pasta` lacks each of `proibidos`.
void srSemSegredos(const QString& pasta, const QStringList& proibidos)
{
    for (const QString& p : proibidos) RegistrarSegredoTeste(p);
    QDirIterator it(pasta, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray c = f.readAll();
        for (const QString& p : proibidos) EXPECT_FALSE(c.contains(p.toUtf8())) << f.fileName().toStdString() << " " << p.toStdString();
    }
}

const QString srNsSchema = QStringLiteral("http://www.sistema.com.br/Nfse/arquivos/nfse_3.xsd");

// The SimplISS envelope of operation `op` holding `msg`, as listed for the
// send service, in the default namespaces (base "http://www.sistema.com.br").
QString srEnvelopeSimplISS(const QString& op, const QString& msg, const QString& p1, const QString& p2)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" ?><soapenv:Envelope xmlns:soapenv=\"") + srSoap11
           + QStringLiteral("\" xmlns:sis=\"http://www.sistema.com.br/Sistema.Ws.Nfse\" xmlns:nfse=\"") + srNsSchema
           + QStringLiteral("\" xmlns:xd=\"http://www.w3.org/2000/09/xmldsig#\" "
                            "xmlns:sis1=\"http://www.sistema.com.br/Sistema.Ws.Nfse.Cn\"><soapenv:Header/><soapenv:Body><sis:")
           + op + QStringLiteral(" xmlns=\"") + srNsSchema + QStringLiteral("\">") + msg
           + QStringLiteral("<sis:pParam><sis1:P1>") + p1 + QStringLiteral("</sis1:P1><sis1:P2>") + p2
           + QStringLiteral("</sis1:P2></sis:pParam></sis:") + op + QStringLiteral("></soapenv:Body></soapenv:Envelope>");
}

// `elemento` ("CancelarNfseEnvio") of a sent envelope, alone, declaring its namespace.
QString srElementoEnviado(const QString& envelope, const QString& elemento)
{
    const QString abre = QStringLiteral("<nfse:") + elemento + u'>';
    const QString fecha = QStringLiteral("</nfse:") + elemento + u'>';
    const qsizetype i = envelope.indexOf(abre), j = envelope.indexOf(fecha);
    if (i < 0 || j < 0) return QString();
    return QStringLiteral("<nfse:") + elemento + QStringLiteral(" xmlns:nfse=\"") + srNsSchema + QStringLiteral("\">")
           + envelope.mid(i + abre.size(), j - i - abre.size()) + fecha;
}

QString srRespostaSimplISS(const QString& op, const QString& resultado)
{
    return QStringLiteral("<s:Envelope xmlns:s=\"") + srSoap11
           + QStringLiteral("\"><s:Header><a:Action xmlns:a=\"urn:a\">x</a:Action></s:Header><s:Body><") + op
           + QStringLiteral("Response xmlns=\"http://www.sistema.com.br/Sistema.Ws.Nfse\"><") + op
           + QStringLiteral("Result xmlns:b=\"") + srNsSchema + QStringLiteral("\">") + resultado + QStringLiteral("</") + op
           + QStringLiteral("Result></") + op + QStringLiteral("Response></s:Body></s:Envelope>");
}

} // namespace

TEST(SimplISSNfse, EnvioComPParamDepoisDoLoteEEscapado)
{
    TnServidorTesteSoap servidor;
    servidor.Responder(QString(), QString(),
                       TnRespostaTeste::Texto(srRespostaSimplISS(
                           QStringLiteral("RecepcionarLoteRps"),
                           QStringLiteral("<b:Protocolo>P-9</b:Protocolo><b:NumeroLote>4</b:NumeroLote>"))));
    const QString pasta = srPasta(QStringLiteral("envio"));
    const QString lote = QStringLiteral("<sis:EnviarLoteRpsEnvio><nfse:LoteRps id=\"L4\"><nfse:NumeroLote>4</nfse:NumeroLote>"
                                        "</nfse:LoteRps></sis:EnviarLoteRpsEnvio>");
    TnXMLDocument doc;
    TWsdlServicoSimplISSEnviar s(servidor.Url(QStringLiteral("/ws")), QStringLiteral("Envio_Lote_4"), pasta, QStringLiteral("a&b<c>"),
                                 QStringLiteral("S&nh@<9>"));
    s.XmlDoc = &doc;
    // The result element itself, its own tags included (the header does not get in the way).
    EXPECT_EQ(s.ChamarAndLog(lote), QStringLiteral("<RecepcionarLoteRpsResult xmlns:b=\"") + srNsSchema
                                        + QStringLiteral("\"><b:Protocolo>P-9</b:Protocolo><b:NumeroLote>4</b:NumeroLote>"
                                                         "</RecepcionarLoteRpsResult>"));
    const TnRequisicaoTeste r = servidor.Ultima();
    EXPECT_EQ(r.Texto(), srEnvelopeSimplISS(QStringLiteral("RecepcionarLoteRps"), lote, QStringLiteral("a&amp;b&lt;c&gt;"),
                                            QStringLiteral("S&amp;nh@&lt;9&gt;")));
    EXPECT_EQ(r.SoapAction, QStringLiteral("http://www.sistema.com.br/Sistema.Ws.Nfse/INfseService/RecepcionarLoteRps"));
    EXPECT_TRUE(QFile::exists(QDir(pasta).filePath(QStringLiteral("RecepcionarLoteRps_request.xml"))));
    srSemSegredos(pasta, {QStringLiteral("S&nh@<9>"), QStringLiteral("S&amp;nh@&lt;9&gt;")});
}

TEST(SimplISSNfse, CancelamentoTipadoValidoEResposta)
{
    TnServidorTesteSoap servidor;
    const QString confirmacao = QStringLiteral(
        "<b:Cancelamento><b:Confirmacao id=\"C1\"><b:Pedido><b:InfPedidoCancelamento><b:IdentificacaoNfse><b:Numero>123</b:Numero>"
        "<b:Cnpj>11222333000181</b:Cnpj><b:CodigoMunicipio>4205407</b:CodigoMunicipio></b:IdentificacaoNfse>"
        "<b:CodigoCancelamento>1</b:CodigoCancelamento></b:InfPedidoCancelamento></b:Pedido>"
        "<b:DataHoraCancelamento>2026-05-06T07:08:09</b:DataHoraCancelamento></b:Confirmacao></b:Cancelamento>");
    const QString erros = QStringLiteral(
        "<b:ListaMensagemRetorno><b:MensagemRetorno><b:Codigo>E1</b:Codigo><b:Mensagem>um</b:Mensagem></b:MensagemRetorno>"
        "<b:MensagemRetorno><b:Codigo>E2</b:Codigo></b:MensagemRetorno><b:MensagemRetorno><b:Mensagem>três</b:Mensagem>"
        "<b:Correcao>c</b:Correcao></b:MensagemRetorno></b:ListaMensagemRetorno>");
    servidor.Responder(QString(), QString(),
                       QList<TnRespostaTeste>{TnRespostaTeste::Texto(srRespostaSimplISS(QStringLiteral("CancelarNfse"), confirmacao)),
                                              TnRespostaTeste::Texto(srRespostaSimplISS(QStringLiteral("CancelarNfse"), erros))});
    TWsdlServicoSimplISSCancelar s(servidor.Url(QStringLiteral("/ws")), QString(), QString(), QStringLiteral("11222333000181"),
                                   QStringLiteral("x"));
    const CancelarNfseResposta& ok = s.ChamarCancelarNfse(QStringLiteral("000123"), QStringLiteral("4455"), 4205407);
    ASSERT_TRUE(ok.Cancelamento.Stored());
    EXPECT_FALSE(ok.ListaMensagemRetorno.Stored());
    const tcConfirmacaoCancelamento& c = ok.Cancelamento.Valor.Confirmacao.Valor;
    EXPECT_EQ(c.id.Valor, QStringLiteral("C1"));
    EXPECT_EQ(c.DataHoraCancelamento, QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9)));
    EXPECT_EQ(c.Pedido.Valor.InfPedidoCancelamento.Valor.IdentificacaoNfse.Valor.CodigoMunicipio, 4205407);
    EXPECT_FALSE(c.Pedido.Valor.InfPedidoCancelamento.Valor.IdentificacaoNfse.Valor.InscricaoMunicipal.Stored());

    const QString enviado = servidor.Ultima().Texto();
    const QString pedido = QStringLiteral(
        "<nfse:CancelarNfseEnvio><nfse:Pedido><nfse:InfPedidoCancelamento><nfse:IdentificacaoNfse><nfse:Numero>000123</nfse:Numero>"
        "<nfse:Cnpj>11222333000181</nfse:Cnpj><nfse:InscricaoMunicipal>4455</nfse:InscricaoMunicipal>"
        "<nfse:CodigoMunicipio>4205407</nfse:CodigoMunicipio></nfse:IdentificacaoNfse><nfse:CodigoCancelamento>1"
        "</nfse:CodigoCancelamento></nfse:InfPedidoCancelamento></nfse:Pedido></nfse:CancelarNfseEnvio>");
    EXPECT_EQ(enviado, srEnvelopeSimplISS(QStringLiteral("CancelarNfse"), pedido, QStringLiteral("11222333000181"), QStringLiteral("x")));
    EXPECT_EQ(servidor.Ultima().SoapAction, QStringLiteral("http://www.sistema.com.br/Sistema.Ws.Nfse/INfseService/CancelarNfse"));
    EXPECT_EQ(TnValidadorXsd::Validar(srElementoEnviado(enviado, QStringLiteral("CancelarNfseEnvio")),
                                      TnValidadorXsd::Esquema(QStringLiteral("nfse/SimplISS/1.00/nfse_3.xsd"))),
              QStringList());

    // Chamar itself returns nothing; the answer is in the object: three messages in order.
    EXPECT_EQ(s.Chamar(QStringLiteral("<ignorado/>")), QString());
    ASSERT_TRUE(s.FRespostaCancelarNFse.ListaMensagemRetorno.Stored());
    const QList<tcMensagemRetorno>& m = s.FRespostaCancelarNFse.ListaMensagemRetorno.Valor;
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m[0].Codigo.Valor, QStringLiteral("E1"));
    EXPECT_FALSE(m[1].Mensagem.Stored());
    EXPECT_EQ(m[2].Correcao.Valor, QStringLiteral("c"));
    EXPECT_FALSE(s.FRespostaCancelarNFse.Cancelamento.Stored());
}

TEST(SimplISSNfse, ConsultaTipadaPeloEnderecoPadraoEFalhas)
{
    TnServidorTesteSoap servidor;
    const SrConfig host({{SnChaveSimplISSHost, servidor.Url(QStringLiteral("/"))}});
    const QString lista = QStringLiteral(
        "<b:ListaNfse><b:CompNfse><b:Nfse><b:InfNfse id=\"N1\"><b:Numero>7</b:Numero><b:CodigoVerificacao>AB</b:CodigoVerificacao>"
        "<b:DataEmissao>2026-01-02T03:04:05</b:DataEmissao><b:NaturezaOperacao>1</b:NaturezaOperacao>"
        "<b:OptanteSimplesNacional>2</b:OptanteSimplesNacional><b:IncentivadorCultural>2</b:IncentivadorCultural>"
        "<b:Competencia>2026-01-01T00:00:00</b:Competencia><b:Servico><b:Valores><b:ValorServicos>10.50</b:ValorServicos>"
        "<b:IssRetido>2</b:IssRetido></b:Valores><b:CodigoMunicipio>4205407</b:CodigoMunicipio><b:ItensServico>"
        "<b:Descricao>a</b:Descricao><b:Quantidade>1</b:Quantidade><b:ValorUnitario>10.50</b:ValorUnitario></b:ItensServico>"
        "</b:Servico><b:ContrucaoCivil><b:Art>ART-1</b:Art></b:ContrucaoCivil></b:InfNfse>"
        "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignatureValue>AA==</SignatureValue></Signature>"
        "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignatureValue>BB==</SignatureValue></Signature></b:Nfse>"
        "</b:CompNfse><b:CompNfse><b:NfseCancelamento><b:Confirmacao><b:DataHoraCancelamento>2026-02-03T00:00:00"
        "</b:DataHoraCancelamento></b:Confirmacao></b:NfseCancelamento></b:CompNfse></b:ListaNfse>");
    servidor.Responder(QStringLiteral("/ws_nfse/nfseservice.svc"), QString(),
                       TnRespostaTeste::Texto(srRespostaSimplISS(QStringLiteral("ConsultarLoteRps"), lista)));
    TWsdlServicoSimplISSConsultar s(QString(), QStringLiteral("Consulta_Lote_4"), QString(), QStringLiteral("11222333000181"),
                                    QStringLiteral("x"));
    const ConsultarLoteRpsResposta& r = s.ChamarConsultarLoteRps(QStringLiteral("PROT-9"), QStringLiteral("4455"));
    EXPECT_EQ(servidor.Ultima().Caminho, "/ws_nfse/nfseservice.svc");
    const QString enviado = servidor.Ultima().Texto();
    EXPECT_TRUE(enviado.contains(QStringLiteral("<nfse:ConsultarLoteRpsEnvio><nfse:Prestador><nfse:Cnpj>11222333000181</nfse:Cnpj>"
                                                "<nfse:InscricaoMunicipal>4455</nfse:InscricaoMunicipal></nfse:Prestador>"
                                                "<nfse:Protocolo>PROT-9</nfse:Protocolo></nfse:ConsultarLoteRpsEnvio>")));
    EXPECT_EQ(TnValidadorXsd::Validar(srElementoEnviado(enviado, QStringLiteral("ConsultarLoteRpsEnvio")),
                                      TnValidadorXsd::Esquema(QStringLiteral("nfse/SimplISS/1.00/nfse_3.xsd"))),
              QStringList());
    ASSERT_TRUE(r.ListaNfse.Stored());
    ASSERT_EQ(r.ListaNfse.Valor.size(), 2);
    const tcNfse& n = r.ListaNfse.Valor[0].Nfse.Valor;
    const tcInfNfse& inf = n.InfNfse.Valor;
    EXPECT_EQ(inf.id.Valor, QStringLiteral("N1"));
    EXPECT_EQ(inf.Numero.Valor, QStringLiteral("7"));
    EXPECT_EQ(inf.DataEmissao, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    EXPECT_EQ(inf.Servico.Valor.Valores.Valor.ValorServicos, QStringLiteral("10.50"));
    EXPECT_FALSE(inf.Servico.Valor.Valores.Valor.ValorIss.Stored());
    EXPECT_EQ(inf.Servico.Valor.ItensServico.size(), 1);
    EXPECT_EQ(inf.ContrucaoCivil.Valor.Art.Valor, QStringLiteral("ART-1"));
    EXPECT_FALSE(inf.ContrucaoCivil.Valor.CodigoObra.Stored());
    EXPECT_EQ(n.Signature.size(), 2);
    EXPECT_TRUE(n.Signature.value(1).contains(QStringLiteral("BB==")));
    EXPECT_FALSE(r.ListaNfse.Valor[1].Nfse.Stored());
    EXPECT_TRUE(r.ListaNfse.Valor[1].NfseCancelamento.Stored());
    EXPECT_FALSE(r.ListaMensagemRetorno.Stored());
    EXPECT_EQ(s.Chamar(QString()), QString());

    // A failure reaches the caller with its own text; with the standard switch, the generic one.
    servidor.Responder(QStringLiteral("/ws_nfse/nfseservice.svc"), QString(), TnRespostaTeste::Texto(QStringLiteral("x"), 503));
    EXPECT_TRUE(srErro([&] { s.ChamarConsultarLoteRps(QStringLiteral("P"), QString()); }).contains(QStringLiteral("503")));
    s.MostrarExceptionPadrao = true;
    EXPECT_EQ(srErro([&] { s.ChamarConsultarLoteRps(QStringLiteral("P"), QString()); }),
              QStringLiteral("Não foi possível conectar ao sistema da prefeitura. Verifique sua conexão ou tente novamente mais "
                             "tarde."));
    EXPECT_EQ(s.FProtocolo, QStringLiteral("P"));
    EXPECT_EQ(s.FRespostaConsultarLoteRps.ListaNfse.Valor.size(), 2) << "the previous answer stays";
}

TEST(PronimVersao2Nfse, CabecalhoPorVersaoArquivoERespostas)
{
    const SrConfig ns({{SnChavePronimV2Namespace, QStringLiteral("urn:pronim2/")}});
    TnServidorTesteSoap servidor;
    const QString pasta = srPasta(QStringLiteral("pronim2"));
    QByteArray resposta = "\xEF\xBB\xBF";
    resposta += QStringLiteral(
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?><s:Envelope xmlns:s=\"%1\"><s:Header><h>1</h></s:Header><s:Body>\n"
                    "<XResponse xmlns=\"urn:p\"><XResult>&lt;?xml version=\"1.0\" encoding=\"utf-8\"?&gt;&lt;EnviarLoteRpsResposta "
                    "xmlns=\"http://www.abrasf.org.br/nfse.xsd\"&gt;&#xD;\n&lt;Protocolo&gt;5&lt;/Protocolo&gt;"
                    "&lt;/EnviarLoteRpsResposta&gt;</XResult></XResponse></s:Body></s:Envelope>")
                    .arg(srSoap11)
                    .toUtf8();
    TnRespostaTeste canned;
    canned.Corpo = resposta;
    servidor.Responder(QString(), QString(), canned);
    struct Caso {
        std::function<std::unique_ptr<TWsdlServicoPronimVersao2>(const QString&, int)> criar;
        int versao;
        QString operacao, interface, versao3, versaoDados;
    };
    const QList<Caso> casos{
        {[&](const QString& u, int v) { return std::make_unique<TWsdlServicoEnviarPronimVersao2>(u, QString(), pasta, false, v); }, 3,
         QStringLiteral("RecepcionarLoteRps"), QStringLiteral("INFSEGeracao"), QStringLiteral("203"), QStringLiteral("2.03")},
        {[&](const QString& u, int v) { return std::make_unique<TWsdlServicoConsultarPronimVersao2>(u, QString(), pasta, false, v); },
         2, QStringLiteral("ConsultarLoteRps"), QStringLiteral("INFSEConsultas"), QStringLiteral("202"), QStringLiteral("2.02")},
        {[&](const QString& u, int v) { return std::make_unique<TWsdlServicoCancelarPronimVersao2>(u, QString(), pasta, false, v); },
         3, QStringLiteral("CancelarNfse"), QStringLiteral("INFSEGeracao"), QStringLiteral("203"), QStringLiteral("2.03")},
    };
    const QString req = QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/nfse.xsd\"/>");
    for (const Caso& c : casos) {
        TnXMLDocument doc;
        auto s = c.criar(servidor.Url(QStringLiteral("/pronim2")), c.versao);
        s->XmlDoc = &doc;
        // Carriage-return references, line feeds, the byte-order mark and the declaration gone.
        EXPECT_EQ(s->ChamarAndLog(req),
                  QStringLiteral("<EnviarLoteRpsResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><Protocolo>5</Protocolo>"
                                 "</EnviarLoteRpsResposta>"));
        const QString envelope =
            QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"") + srSoap11
            + QStringLiteral("\" xmlns:tem=\"urn:pronim2/\"><soapenv:Header><tem:cabecalho versao=\"") + c.versao3
            + QStringLiteral("\"><tem:versaoDados>") + c.versaoDados
            + QStringLiteral("</tem:versaoDados></tem:cabecalho></soapenv:Header><soapenv:Body><tem:") + c.operacao
            + QStringLiteral("><tem:xmlEnvio><![CDATA[<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + req
            + QStringLiteral("]]></tem:xmlEnvio></tem:") + c.operacao + QStringLiteral("></soapenv:Body></soapenv:Envelope>");
        EXPECT_EQ(servidor.Ultima().Texto(), envelope);
        EXPECT_EQ(servidor.Ultima().SoapAction, QStringLiteral("urn:pronim2/") + c.interface + u'/' + c.operacao);
        EXPECT_TRUE(servidor.Ultima().ContentType().contains("charset=UTF-8"));
        QFile f(QDir(pasta).filePath(QStringLiteral("requisicao_soap_") + c.operacao + QStringLiteral(".xml")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(f.readAll()), envelope);
    }
    // An empty answer comes back as the text; an answer that does not load raises.
    TnXMLDocument doc;
    TWsdlServicoEnviarPronimVersao2 s(servidor.Url(QStringLiteral("/pronim2")), QString(), pasta, false, 2);
    s.XmlDoc = &doc;
    servidor.Responder(QString(), QString(), TnRespostaTeste::Texto(QStringLiteral(" \r\n")));
    EXPECT_EQ(s.Chamar(req), QStringLiteral("Não foi possível conectar o Web Service."));
    servidor.Responder(QString(), QString(), TnRespostaTeste::Texto(QStringLiteral("<a><b></a>")));
    EXPECT_EQ(srErro([&] { s.Chamar(req); }), QStringLiteral("Erro na leitura do XML de retorno, contém caracteres inválidos."));
    // An answer lacking one of the levels down to the answer document raises.
    for (const char* corpo : {"", "<R/>", "<R><X/></R>"}) {
        SCOPED_TRACE(corpo);
        servidor.Responder(QString(), QString(),
                           TnRespostaTeste::Texto(QStringLiteral("<s:Envelope xmlns:s=\"%1\"><s:Body>%2</s:Body></s:Envelope>")
                                                      .arg(srSoap11, QString::fromLatin1(corpo))));
        EXPECT_EQ(srErro([&] { s.Chamar(req); }),
                  QStringLiteral("A resposta do serviço \"\" não traz o documento de resposta no resultado da operação."));
    }
}

TEST(SoftplanNfse, TokenPorChamadaCabecalhosERetornoLimpo)
{
    const SrConfig id({{SnChaveSoftplanClientId, QStringLiteral("cli-1")}});
    TnServidorTesteSoap servidor;
    servidor.Responder(QStringLiteral("/token"), QString(),
                       QList<TnRespostaTeste>{TnRespostaTeste::Texto(QStringLiteral("{\"access_token\":\"tok-1\",\"expires_in\":60}")),
                                              TnRespostaTeste::Texto(QStringLiteral("{\"access_token\":\"tok-2\"}"))});
    servidor.Responder(QStringLiteral("/nfpse"), QString(),
                       TnRespostaTeste::Texto(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<R>&quot;ok&quot; tok-1\n"
                                                             "</R>")));
    const QString pasta = srPasta(QStringLiteral("softplan"));
    TRestServicoSoftplan s(servidor.Url(QStringLiteral("/nfpse")), QStringLiteral("CancelarNfse"), pasta, QStringLiteral("u@x"),
                           QStringLiteral("Senh@ 1"), servidor.Url(QStringLiteral("/token")));
    EXPECT_EQ(s.ChamarAndLog(QStringLiteral("<Pedido>ç</Pedido>")), QStringLiteral("<R>ok tok-1</R>"));
    EXPECT_EQ(s.ChamarAndLog(QStringLiteral("<Pedido/>")), QStringLiteral("<R>ok tok-1</R>"));

    const QList<TnRequisicaoTeste> rs = servidor.Requisicoes();
    ASSERT_EQ(rs.size(), 4);  // token, post, token, post
    for (int i : {0, 2}) {
        EXPECT_EQ(rs[i].Metodo, "POST");
        EXPECT_EQ(rs[i].Caminho, "/token");
        EXPECT_EQ(rs[i].Cabecalho("authorization"), "Basic Y2xpLTE6ZTJkOWEwN2IzYzUxZjhkNGE2ZTBiMjlkN2MzZjE1YTg=");
        EXPECT_EQ(rs[i].ContentType(), "application/x-www-form-urlencoded");
        EXPECT_EQ(rs[i].Corpo, "grant_type=password&username=u%40x&password=2B1521BF2E518E4281332D6E85DBA68A&client_id=cli-1"
                               "&client_secret=e2d9a07b3c51f8d4a6e0b29d7c3f15a8");
    }
    EXPECT_EQ(rs[1].Cabecalho("authorization"), "Bearer tok-1");
    EXPECT_EQ(rs[3].Cabecalho("authorization"), "Bearer tok-2");
    EXPECT_EQ(rs[1].ContentType(), "application/xml");
    EXPECT_EQ(rs[1].Corpo, QStringLiteral("<Pedido>ç</Pedido>").toUtf8());
    EXPECT_TRUE(rs[1].Cabecalho("user-agent").startsWith("Mozilla/5.0"));
    // Neither the password, its digest, the secret nor a token in any log.
    srSemSegredos(pasta, {QStringLiteral("Senh@ 1"), QStringLiteral("2B1521BF2E518E4281332D6E85DBA68A"),
                          QStringLiteral("e2d9a07b3c51f8d4a6e0b29d7c3f15a8"), QStringLiteral("tok-1"), QStringLiteral("tok-2"),
                          QStringLiteral("Bearer")});

    // A failed token request: the text around the cause, nothing posted.
    servidor.Responder(QStringLiteral("/token"), QString(), TnRespostaTeste::Texto(QStringLiteral("{}"), 401));
    const QString erro = srErro([&] { s.Chamar(QStringLiteral("<Pedido/>")); });
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao solicitar o token de autenticação O serviço "))) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("401")));
    EXPECT_TRUE(erro.endsWith(QStringLiteral(", tente novamente mais tarde ou contate o suporte!")));
    EXPECT_EQ(servidor.Requisicoes().size(), 5);
}

TEST(SoftplanNfse, ValidarAedf)
{
    struct Caso {
        QString aedf, ambiente, daConfiguracao, esperado;
        bool erro;
    };
    const QList<Caso> casos{
        {QStringLiteral("1234567"), QStringLiteral("1"), QString(), QStringLiteral("1234567"), false},
        {QStringLiteral(" 1234567 "), QStringLiteral("2"), QString(), QStringLiteral("123456"), false},
        {QStringLiteral("123456"), QStringLiteral("1"), QString(), QStringLiteral("123456"), false},
        {QStringLiteral("12345"), QStringLiteral("1"), QString(), QString(), true},
        {QStringLiteral("123456"), QStringLiteral("2"), QString(), QString(), true},
        {QStringLiteral("12345678"), QStringLiteral("1"), QString(), QString(), true},
        {QStringLiteral("  "), QStringLiteral("1"), QStringLiteral("7654321"), QStringLiteral("7654321"), false},
    };
    for (const Caso& c : casos) {
        TCfgNfse cfg;
        cfg.TipoAmbiente = c.ambiente;
        if (!c.daConfiguracao.isEmpty()) cfg.SetConfiguracoes(QStringLiteral("AEDF=") + c.daConfiguracao);
        if (c.erro) {
            EXPECT_EQ(srErro([&] { TRestServicoSoftplan::ValidarAEDF(c.aedf, cfg); }),
                      QStringLiteral("O valor do campo \"AEDF\" da configuração de NFSe associada a Florianópolis-SC deve ter "
                                     "6 ou 7 caracteres."))
                << c.aedf.toStdString();
        } else {
            EXPECT_EQ(TRestServicoSoftplan::ValidarAEDF(c.aedf, cfg), c.esperado) << c.aedf.toStdString();
        }
    }
    EXPECT_EQ(TRestServicoSoftplan::LimparRetorno(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<A>&QUOT;x&quot;</A>\n")),
              QStringLiteral("<A>x</A>"));
}

TEST(SoftplanNfse, SegredoDoClienteGuardadoCifrado)
{
    const QByteArray antes = qgetenv("TARVO_CHAVE_SEGREDOS");
    qputenv("TARVO_CHAVE_SEGREDOS", QDir(PastaTemporariaTestes()).filePath(QStringLiteral("chave_softplan")).toUtf8());
    {
        const SrConfig cfg({{SnChaveSoftplanClientId, QStringLiteral("cli-2")},
                            {SnChaveSoftplanClientSecret, nSegredo::Cifrar(QStringLiteral("0123abcd"))}});
        TnServidorTesteSoap servidor;
        servidor.Responder(QStringLiteral("/token"), QString(), TnRespostaTeste::Texto(QStringLiteral("{\"access_token\":\"t\"}")));
        servidor.Responder(QStringLiteral("/nfpse"), QString(), TnRespostaTeste::Texto(QStringLiteral("<R/>")));
        TRestServicoSoftplan s(servidor.Url(QStringLiteral("/nfpse")), QString(), QString(), QStringLiteral("u"), QStringLiteral("p"),
                               servidor.Url(QStringLiteral("/token")));
        EXPECT_EQ(s.Chamar(QStringLiteral("<P/>")), QStringLiteral("<R/>"));
        const TnRequisicaoTeste token = servidor.Requisicoes().first();
        // base64("cli-2:0123abcd")
        EXPECT_EQ(token.Cabecalho("authorization"), "Basic Y2xpLTI6MDEyM2FiY2Q=");
        EXPECT_TRUE(token.Corpo.endsWith("&client_id=cli-2&client_secret=0123abcd"));
    }
    qputenv("TARVO_CHAVE_SEGREDOS", antes);
}

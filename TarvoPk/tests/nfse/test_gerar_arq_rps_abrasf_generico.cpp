// The ABRASF 1.0 lot of RPS sent by the sender driven by the office's NFS-e
// configuration.
#include "ApoioTesteGerarArqRpsAbrasf.h"

using namespace apoio_gerar_arq_rps_abrasf;

namespace {

// Lot query stand-in for the configured sender's tests.
class ConsultaLoteGenericoDupla : public TnDMPowerParam, public InConsultaLoteRPS {
public:
    // Declares the three parameters a lot query carries, so that the sender can fill them by name.
    // This double reads none of them back; it only counts how often it was run.
    ConsultaLoteGenericoDupla()
    {
        for (const char* p : {"pCodigoEscrit", "pNumeroLoteRPS", "pPastaDestino"})
            npqPowerParam.AddParam(QString::fromLatin1(p), TnTipoParam::String);
    }
    void SetProcessoUser(TnDMPowerParam*) override {}
    void SetCertificado(const QString&) override {}
    void Executar() override { ++Chamadas(); }
    // The sender creates the query itself, through the class registry, so the test holds no
    // pointer to it. The counter is therefore a static shared by all instances and has to be set
    // back to 0 before each run that checks it.
    static int& Chamadas()
    {
        static int n = 0;
        return n;
    }
};

// The configured sender with two points replaced: where the certificate comes from and what is
// read from the answer. The rest of the run, from the lot to the protocol row, is the base class's
// own code.
class EnvioGenericoTeste : public TTarvoDPGerarArqRPSAbrasfWSGenerico {
public:
    QString PegarCertificadoAbrasf() override { return CertificadoLoteAbrasf(); }
    // A provider that answers with the issued NFS-e of invoice 5.
    void ExtrairDadosRetornoEnvio(TRetornoWS& AResult, TnXMLDocument& AXmlDocAux) override
    {
        // Only a synchronous run gets the issued NFS-e. The table cases leave the flag alone and
        // so cover the path by protocol and lot query, while the last run of the test sets it.
        if (FEhSincrono) {
            TNFSeGerada n;
            n.CodigoEscrit = QStringLiteral("1");
            n.SerieRps = QStringLiteral("A");
            n.NumeroRps = QStringLiteral("5");
            n.Status = QStringLiteral("1");
            n.NumeroNfse = QStringLiteral("202400000321");
            n.CodigoVerificacao = QStringLiteral("CV-9");
            n.DataEmissao = QStringLiteral("2024-03-05T10:11:12");
            AResult.NFSeGeradas << n;
        }
        // The base extraction runs after the NFS-e was added, so it works on a result that already
        // holds the NFS-e, and the protocol in the XML is still read.
        TTarvoDPGerarArqRPSAbrasfWSGenerico::ExtrairDadosRetornoEnvio(AResult, AXmlDocAux);
    }
};

// Wraps the content in a SOAP answer. RecepcionarLoteRpsResponse has to match
// ElementoRespostaEnvio in the CFGNFSE row of the test, and the content goes in unescaped, so it
// must be well-formed XML.
QString respostaEnvioGenerico(const QString& conteudo)
{
    return QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                          "<RecepcionarLoteRpsResponse><EnviarLoteRpsResposta "
                          "xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\">") +
           conteudo + QStringLiteral("</EnviarLoteRpsResposta></RecepcionarLoteRpsResponse></s:Body></s:Envelope>");
}

} // namespace

TEST_F(GerarArqRpsAbrasfTeste, EnvioConfiguradoPeloEscritorio)
{
    nRegisterClass(QStringLiteral("TEnvioGenericoTeste"), [] { return static_cast<TnDataModule*>(new EnvioGenericoTeste()); });
    // The sender obtains its lot query by this registered name, so changing the class behind the
    // name is enough to make it start the double.
    nUnRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
    nRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"),
                   [] { return static_cast<TnDataModule*>(new ConsultaLoteGenericoDupla()); });
    // Puts the real query back in a destructor because a failed ASSERT returns from the test at
    // once, and later tests in the same process need the real class. It is declared before the
    // senders, so they are destroyed first.
    struct Desregistrar {
        ~Desregistrar()
        {
            nUnRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
            nRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"),
                           [] { return static_cast<TnDataModule*>(new TTarvoDPConsultarLoteRPSBase()); });
            nUnRegisterClass(QStringLiteral("TEnvioGenericoTeste"));
        }
    } desregistrar;
    // Checks the production name on its own, since the runs below use the derived test class: the
    // registry must give an object of the configured sender's type.
    EXPECT_NE(dynamic_cast<TTarvoDPGerarArqRPSAbrasfWSGenerico*>(
                  NovoNivelAbrasf<TnDataModule>("TTarvoDPGerarArqRPSAbrasfWSGenerico").get()),
              nullptr);

    TnServidorTesteSoap servidor;
    // CONFIGURACOES is a text of key=value lines separated by CR LF. The URL is built at run time
    // because it comes from the running test server.
    InserirLinha("CFGNFSE", {{"CODIGOCFGNFSE", 3}, {"DESCRICAO", "Envio configurado"}, {"TIPOAMBIENTE", "2"},
                             {"CONFIGURACOES", QStringLiteral("URLEnvio=") + servidor.Url(QStringLiteral("/nfse")) +
                                                   QStringLiteral("\r\nSoapActionEnvio=urn:RecepcionarLoteRps"
                                                                  "\r\nElementoRespostaEnvio=RecepcionarLoteRpsResponse")}});
    // Ties office 1 to configuration 3; the address and action checked on each request come from
    // that row.
    ExecutarOutroDesktop("update ESCRITORIO set CODIGOCFGNFSE = 3 where CODIGOESCRIT = 1");
    NotaCompleta(5);
    NotaCompleta(6);

    // The lot is expected exactly where {{template}} stands, directly inside Recepcionar. The
    // model brings its own Envelope, so the sender must not add a second one around it.
    const QString envelope = QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                            "<soapenv:Body><Recepcionar>{{template}}</Recepcionar></soapenv:Body>"
                                            "</soapenv:Envelope>");
    // An empty modelo leaves the envelope to the sender. aceito decides both the protocol row and
    // the lot query, 1 of each or none, and erros holds only the top-level error lines.
    const struct {
        const char* nome;
        QString modelo;
        QString resposta;
        bool aceito;
        QStringList erros;
    } casos[] = {
        {"aceito, envelope padrão", QString(),
         respostaEnvioGenerico(QStringLiteral("<NumeroLote>10</NumeroLote><DataRecebimento>2024-03-05T10:11:12"
                                              "</DataRecebimento><Protocolo>P-90</Protocolo>")),
         true, {}},
        {"lista vazia, modelo com envelope", envelope,
         respostaEnvioGenerico(QStringLiteral("<NumeroLote>10</NumeroLote><Protocolo>P-91</Protocolo>"
                                              "<ListaMensagemRetorno/>")),
         true, {}},
        {"recusado", QString(),
         respostaEnvioGenerico(QStringLiteral("<ListaMensagemRetorno><MensagemRetorno><Codigo>E1</Codigo>"
                                              "<Mensagem>Um</Mensagem></MensagemRetorno><MensagemRetorno>"
                                              "<Codigo>E2</Codigo><Mensagem>Dois</Mensagem></MensagemRetorno>"
                                              "</ListaMensagemRetorno>")),
         false, {QStringLiteral("O sistema da prefeitura recusou o lote RPS devido a 2 problema(s).")}},
    };
    // The server keeps its requests over all cases, so the expected total grows by one each time.
    // That also proves that each case sent exactly one request.
    int requisicoes = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ExecutarOutroDesktop("delete from LOTERPSPROTOCOLO");
        ConsultaLoteGenericoDupla::Chamadas() = 0;
        servidor.Responder(QString(), QString(), TnRespostaTeste::Texto(c.resposta));
        auto g = NovoNivelAbrasf<EnvioGenericoTeste>("TEnvioGenericoTeste");
        g->Param("pCodigoEscrit").SetValue("1");
        g->Param("pSerieNF").SetValue("A");
        g->Param("pNumNotaInicio").SetValue("5");
        g->Param("pNumNotaFinal").SetValue("6");
        g->Param("pLote").SetValue("10");
        g->Param("pPath").SetValue(m_pasta.path());
        // Replaces the wait with nothing, so that the run does not spend real time before the lot
        // query.
        g->Esperar = [](int) {};
        g->FTemplateEnvio = c.modelo;
        g->Executar();

        ASSERT_EQ(servidor.Requisicoes().size(), ++requisicoes);
        const TnRequisicaoTeste req = servidor.Ultima();
        EXPECT_EQ(req.Caminho, QByteArray("/nfse"));
        EXPECT_EQ(req.SoapAction, QStringLiteral("urn:RecepcionarLoteRps"));
        const QString enviado = req.Texto();
        // One envelope only, holding the signed lot (in the template's place when there is one).
        EXPECT_EQ(enviado.count(QStringLiteral("Envelope ")), 1) << enviado.left(200).toStdString();
        // One signature for each RPS and one for the lot: invoices 5 and 6 give 2 + 1 = 3.
        EXPECT_EQ(ContarAssinaturasXml(enviado), 3);
        if (!c.modelo.isEmpty()) {
            EXPECT_TRUE(enviado.contains(QStringLiteral("<soapenv:Body><Recepcionar><EnviarLoteRpsEnvio")));
        }
        EXPECT_EQ(g->MsgTree().Textos(ntMsgErro), c.erros);
        EXPECT_EQ(Contar("LOTERPSPROTOCOLO"), c.aceito ? 1 : 0);
        EXPECT_EQ(ConsultaLoteGenericoDupla::Chamadas(), c.aceito ? 1 : 0);
        // Acceptance alone does not set the flag: these answers carry at most a protocol, not an
        // issued NFS-e.
        EXPECT_FALSE(g->FGerouNFSe);
        if (!c.aceito) {
            const TnMensagem* linha = nullptr;
            // The refusal is one top-level line with the provider's messages as its children, each
            // as code, dash and text, in the order of the answer.
            for (const TnMensagem& m : g->MsgTree().Itens())
                if (m.Texto == c.erros.front()) linha = &m;
            ASSERT_NE(linha, nullptr);
            QStringList filhos;
            for (const TnMensagem& f : linha->Filhos) filhos << f.Texto;
            EXPECT_EQ(filhos, (QStringList{QStringLiteral("E1 - Um"), QStringLiteral("E2 - Dois")}));
        }
    }

    // A provider that answers with the issued NFS-e: no lot query, the
    // complement of invoice 5 gets its NFS-e.
    ExecutarOutroDesktop("delete from LOTERPSPROTOCOLO");
    ConsultaLoteGenericoDupla::Chamadas() = 0;
    servidor.Responder(QString(), QString(), TnRespostaTeste::Texto(respostaEnvioGenerico(
                                                 QStringLiteral("<NumeroLote>10</NumeroLote><Protocolo>P-92</Protocolo>"))));
    auto g = NovoNivelAbrasf<EnvioGenericoTeste>("TEnvioGenericoTeste");
    g->Param("pCodigoEscrit").SetValue("1");
    g->Param("pSerieNF").SetValue("A");
    g->Param("pNumNotaInicio").SetValue("5");
    g->Param("pNumNotaFinal").SetValue("6");
    g->Param("pLote").SetValue("10");
    g->Param("pPath").SetValue(m_pasta.path());
    g->Esperar = [](int) {};
    // Has to be set before Executar, because the overridden extraction reads it while the answer
    // is being handled.
    g->FEhSincrono = true;
    g->Executar();
    EXPECT_TRUE(g->FGerouNFSe);
    EXPECT_EQ(ConsultaLoteGenericoDupla::Chamadas(), 0);
    // The protocol is recorded even though the NFS-e came at once and no query follows.
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO").toString(), QStringLiteral("P-92"));
    EXPECT_EQ(Valor("select NFSENUMERO from SERVICONOTACOMPLEM where NUMERONS = 5").toString(),
              QStringLiteral("202400000321"));
    EXPECT_EQ(Valor("select NFSECODIGOVERIF from SERVICONOTACOMPLEM where NUMERONS = 5").toString(), QStringLiteral("CV-9"));
    // The text ends with a space before the closing quote. It is part of the message and the
    // comparison is exact.
    EXPECT_EQ(g->MsgTree().Textos(ntMsgConfirmacao),
              QStringList{QStringLiteral("O lote RPS nº 10 (NFSe nº 202400000321, RPS nº 5 série A, código de "
                                         "verificação CV-9, emitida em 2024-03-05T10:11:12) foi recebido e processado "
                                         "com sucesso pelo site da prefeitura. ")});
}

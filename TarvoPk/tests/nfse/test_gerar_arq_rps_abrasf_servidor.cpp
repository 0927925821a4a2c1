// The ABRASF 1.0 lot of RPS sent to the municipality's server (the loopback
// provider server).
#include "ApoioTesteGerarArqRpsAbrasf.h"

using namespace apoio_gerar_arq_rps_abrasf;

namespace {

// A sending level whose municipality is the test's HTTP server.
template <class Nivel>
class EnvioAbrasfPeloServidor : public Nivel {
public:
    // Points the sending at the test server and keeps the signing and the envelope of the level
    // under test. Url is read when the service is created, so it must be set before Executar. The
    // name Envio_Lote returns in the answer file Envio_Lote_response.xml, and this-> is needed
    // because the base depends on the template parameter.
    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override
    {
        return std::make_unique<TWsdlServicoGenerico>(Url, QStringLiteral("urn:RecepcionarLoteRps"), QString(),
                                                      QStringLiteral("RecepcionarLoteRpsResponse"),
                                                      QStringLiteral("Envio_Lote"), CertificadoLoteAbrasf(),
                                                      this->FParPath, true);
    }
    QString PegarCertificadoAbrasf() override { return CertificadoLoteAbrasf(); }
    // Static because the registry creates the objects without arguments. Each instantiation of the
    // template has its own copy, so setting it for one level does not set it for the other.
    inline static QString Url;
};

// Builds the provider's SOAP answer around the given content, which is inserted as it is and must
// be well-formed. The response element is the one named in CriarWsdlServicoEnviar.
QString respostaEnvioPeloServidor(const QString& conteudo)
{
    return QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                          "<RecepcionarLoteRpsResponse><EnviarLoteRpsResposta "
                          "xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\">") +
           conteudo + QStringLiteral("</EnviarLoteRpsResposta></RecepcionarLoteRpsResponse></s:Body></s:Envelope>");
}

} // namespace

TEST_F(GerarArqRpsAbrasfTeste, EnvioPeloServidorDaPrefeitura)
{
    using Envio = EnvioAbrasfPeloServidor<TTarvoDPGerarArqRPSAbrasfWS>;
    using EnvioEmPartes = EnvioAbrasfPeloServidor<TTarvoDPGerarArqRPSAbrasfWSLimiteRps>;
    nRegisterClass(QStringLiteral("TEnvioAbrasfPeloServidor"), [] { return static_cast<TnDataModule*>(new Envio()); });
    nRegisterClass(QStringLiteral("TEnvioAbrasfPeloServidorEmPartes"),
                   [] { return static_cast<TnDataModule*>(new EnvioEmPartes()); });
    // The sending levels create the lot query by this name, so the double has to be registered
    // before the first Executar.
    nUnRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
    nRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"),
                   [] { return static_cast<TnDataModule*>(new ConsultaLoteAbrasfDupla()); });
    // Restores the registry on every way out, a failed ASSERT included. The senders are declared
    // later and so are destroyed before their classes are unregistered.
    struct Desregistrar {
        ~Desregistrar()
        {
            nUnRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
            nRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"),
                           [] { return static_cast<TnDataModule*>(new TTarvoDPConsultarLoteRPSBase()); });
            nUnRegisterClass(QStringLiteral("TEnvioAbrasfPeloServidor"));
            nUnRegisterClass(QStringLiteral("TEnvioAbrasfPeloServidorEmPartes"));
        }
    } desregistrar;
    TnServidorTesteSoap servidor;
    Envio::Url = servidor.Url(QStringLiteral("/nfse"));
    EnvioEmPartes::Url = Envio::Url;
    // Four complete invoices serve both parts: the first run takes 5 and 6, the second takes 5 to
    // 8.
    for (int n = 5; n <= 8; ++n) NotaCompleta(n);
    // Takes the common base by reference, so both levels get the same parameters and differ only
    // in the last invoice. Lot 10 is the number given to the run; a run that splits goes on from
    // it.
    auto preparar = [this](TTarvoDPGerarArqRPSAbrasfWS& g, int fim) {
        g.Param("pCodigoEscrit").SetValue("1");
        g.Param("pSerieNF").SetValue("A");
        g.Param("pNumNotaInicio").SetValue("5");
        g.Param("pNumNotaFinal").SetValue(QString::number(fim));
        g.Param("pLote").SetValue("10");
        g.Param("pPath").SetValue(m_pasta.path());
        g.Esperar = [](int) {};
    };

    // One lot of two RPS: signed, sent with its action, accepted.
    ConsultaLoteAbrasfDupla::Lotes().clear();
    // The answer is bound to this path and this action, the same pair that CriarWsdlServicoEnviar
    // uses.
    servidor.Responder(QStringLiteral("/nfse"), QStringLiteral("urn:RecepcionarLoteRps"),
                       TnRespostaTeste::Texto(respostaEnvioPeloServidor(
                           QStringLiteral("<NumeroLote>10</NumeroLote><DataRecebimento>2024-03-05T10:11:12"
                                          "</DataRecebimento><Protocolo>P-55</Protocolo>"))));
    {
        auto g = NovoNivelAbrasf<Envio>("TEnvioAbrasfPeloServidor");
        preparar(*g, 6);
        g->Executar();
        ASSERT_EQ(servidor.Requisicoes().size(), 1);
        const TnRequisicaoTeste req = servidor.Ultima();
        EXPECT_EQ(req.SoapAction, QStringLiteral("urn:RecepcionarLoteRps"));
        const QString enviado = req.Texto();
        EXPECT_EQ(enviado.count(QStringLiteral("Envelope ")), 1) << enviado.left(200).toStdString();
        EXPECT_TRUE(enviado.contains(QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\">")));
        // Two signed RPS and the signed lot make three signatures.
        EXPECT_EQ(ContarAssinaturasXml(enviado), 3);
        // The provider checks the lot as it takes it out of the SOAP body.
        const qsizetype ini = enviado.indexOf(QStringLiteral("<EnviarLoteRpsEnvio"));
        const QString fecho = QStringLiteral("</EnviarLoteRpsEnvio>");
        const qsizetype fim = enviado.indexOf(fecho);
        // Stops here when either tag is missing, because the positions are used to cut the lot out
        // below.
        ASSERT_TRUE(ini >= 0 && fim > ini);
        // Verifies the lot as a document of its own, cut from the opening tag to the end of the
        // closing one. A signature that held only with the namespaces of the surrounding envelope
        // would fail here.
        EXPECT_TRUE(VerificarAssinaturaXml(enviado.mid(ini, fim + fecho.size() - ini),
                                           TnTesteCertificados::Padrao().AC().CertificadoDer, 2)
                        .Valida);
        EXPECT_EQ(g->MsgTree().Textos(ntMsgErro), QStringList());
        EXPECT_EQ(g->MsgTree().Textos(ntMsgConfirmacao),
                  QStringList{QStringLiteral("O lote RPS nº 10 foi recebido com sucesso pelo site da prefeitura. "
                                             "O protocolo de recebimento é P-55.")});
        EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO").toString(), QStringLiteral("P-55"));
        EXPECT_EQ(Valor("select STATUS from LOTERPSPROTOCOLO").toString(), QStringLiteral("2"));
        EXPECT_EQ(Valor("select NUMERONSINICIO from LOTERPSPROTOCOLO").toInt(), 5);
        EXPECT_EQ(Valor("select NUMERONSFIM from LOTERPSPROTOCOLO").toInt(), 6);
        EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes(), QList<int>{10});
        // The answer is also kept in the run's folder, under the name given to the service.
        EXPECT_TRUE(QFile::exists(m_pasta.filePath(QStringLiteral("Envio_Lote_response.xml"))));
    }

    // The office in IBGE 4314902 sends 5..8 in lots of three: 5..7 as lot
    // 10, 8 as lot 11, each signed and sent on its own.
    ExecutarOutroDesktop("delete from LOTERPSPROTOCOLO");
    ExecutarOutroDesktop("update MUNICIPIO set CODIGORAIS = 4314902");
    // Sets the stored number back to 9, one below the first lot, so that the 11 expected at the
    // end can only come from this run.
    ExecutarOutroDesktop("update CFGESCRITORIO set NUMEROLOTE = 9");
    ConsultaLoteAbrasfDupla::Lotes().clear();
    // Two answers in a list, one for each lot in the order of sending. Each has its own lot number
    // and protocol, so a mix-up would show in the rows.
    servidor.Responder(QStringLiteral("/nfse"), QStringLiteral("urn:RecepcionarLoteRps"),
                       {TnRespostaTeste::Texto(respostaEnvioPeloServidor(
                            QStringLiteral("<NumeroLote>10</NumeroLote><Protocolo>P-60</Protocolo>"))),
                        TnRespostaTeste::Texto(respostaEnvioPeloServidor(
                            QStringLiteral("<NumeroLote>11</NumeroLote><Protocolo>P-61</Protocolo>")))});
    auto g = NovoNivelAbrasf<EnvioEmPartes>("TEnvioAbrasfPeloServidorEmPartes");
    preparar(*g, 8);
    g->Executar();
    const QList<TnRequisicaoTeste> reqs = servidor.Requisicoes();
    // The server still holds the request of the first part: 1 + 2 = 3.
    ASSERT_EQ(reqs.size(), 3);
    // Signatures are the RPS of the lot plus one for the lot itself: 3 + 1 = 4 for lot 10 and 1 +
    // 1 = 2 for lot 11.
    const struct {
        const char* lote;
        int assinaturas;
        QStringList numeros;
    } partes[] = {{"10", 4, {"5", "6", "7"}}, {"11", 2, {"8"}}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Index 0 is the request of the first part, so the two lots are at 1 and 2.
        const QString enviado = reqs[i + 1].Texto();
        EXPECT_TRUE(enviado.contains(QStringLiteral("<NumeroLote>") + QString::fromLatin1(partes[i].lote) +
                                     QStringLiteral("</NumeroLote>")));
        EXPECT_EQ(ContarAssinaturasXml(enviado), partes[i].assinaturas);
        // Tests all four numbers against both lots, so an RPS that is repeated in the other lot
        // fails as well as one that is missing.
        for (const QString& n : {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")})
            EXPECT_EQ(enviado.contains(QStringLiteral("<IdentificacaoRps><Numero>") + n + QStringLiteral("</Numero>")),
                      partes[i].numeros.contains(n))
                << n.toStdString();
    }
    EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes(), (QList<int>{10, 11}));
    // Each protocol must have its own row with the range of its own lot, not the 5 to 8 of the
    // whole run.
    for (const auto& [protocolo, lote, inicio, fim] :
         {std::tuple{"P-60", 10, 5, 7}, std::tuple{"P-61", 11, 8, 8}}) {
        SCOPED_TRACE(protocolo);
        const QVariantList p{QString::fromLatin1(protocolo)};
        EXPECT_EQ(Valor("select NUMEROLOTERPS from LOTERPSPROTOCOLO where PROTOCOLORECEB = ?", p).toInt(), lote);
        EXPECT_EQ(Valor("select NUMERONSINICIO from LOTERPSPROTOCOLO where PROTOCOLORECEB = ?", p).toInt(), inicio);
        EXPECT_EQ(Valor("select NUMERONSFIM from LOTERPSPROTOCOLO where PROTOCOLORECEB = ?", p).toInt(), fim);
    }
    // The office keeps the number of the last lot of the split, not the 10 the run was given.
    EXPECT_EQ(NumeroLoteGravado(), 11);
}

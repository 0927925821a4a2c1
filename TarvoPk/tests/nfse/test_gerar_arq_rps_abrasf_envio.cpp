// The ABRASF 1.0 lot of RPS: the sending level, the lots in chunks, the
// signatures and the answer of the sending.
#include "ApoioTesteGerarArqRpsAbrasf.h"

using namespace apoio_gerar_arq_rps_abrasf;

namespace {

// The municipality of the sending tests: records what it got, answers the
// text it was given.
class ClienteEnvioAbrasfDuplo : public TWsdlServico {
public:
    // The address is never contacted, since Chamar is replaced below. The list is borrowed through
    // a plain pointer, so it has to outlive this client; the answer is the client's own copy.
    ClienteEnvioAbrasfDuplo(const QString& pasta, QString resposta, QStringList* enviados)
        : TWsdlServico(QStringLiteral("http://127.0.0.1:1/ws"), QStringLiteral("Envio_Lote"), pasta),
          m_resposta(std::move(resposta)), m_enviados(enviados)
    {
    }
    // Records the text before answering, so the test can inspect exactly what would have gone to
    // the municipality. Every call gets the same answer.
    QString Chamar(const QString& xml) override
    {
        m_enviados->append(xml);
        return m_resposta;
    }
private:
    QString m_resposta;
    QStringList* m_enviados;
};

class EnvioAbrasfDuplo : public TTarvoDPGerarArqRPSAbrasfWS {
public:
    // Copies Resposta into the client at this moment, so the test must set it before Executar. The
    // client appends to Enviados of this same object, which lets the test read the sent text after
    // the client is gone.
    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override
    {
        return std::make_unique<ClienteEnvioAbrasfDuplo>(FParPath, Resposta, &Enviados);
    }
    // Supplies the test certificate for signing; the lot query opened after an accepted sending is
    // expected to receive the same one.
    QString PegarCertificadoAbrasf() override { return CertificadoLoteAbrasf(); }
    QString Resposta;
    QStringList Enviados;
};

} // namespace

// ==== the sending level and the chunks

TEST_F(GerarArqRpsAbrasfTeste, LimiteEmPartesCadaUmaComSeuLote)
{
    // No invoice in any chunk: each chunk reports it and still takes a lot
    // number; the parameters keep the last chunk's values.
    const struct {
        // Up to 50 invoices fit in a chunk for system 0, so 1 to 120 becomes 1-50, 51-100 and
        // 101-120, and 1 to 40 stays whole. For system 159 the range 1 to 3 takes three chunks of
        // one invoice each.
        int sistema;
        int fim;
        const char* ultimoInicio;
        const char* ultimoFim;
        int partes;
    } casos[] = {{0, 120, "101", "120", 3}, {159, 3, "3", "3", 3}, {0, 40, "1", "40", 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sistema);
        ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = ?", {c.sistema});
        // Each case starts from stored lot 9, because the one before it has already moved the
        // number on.
        ExecutarOutroDesktop("update CFGESCRITORIO set NUMEROLOTE = 9");
        auto g = NovoNivelAbrasf<TTarvoDPGerarArqRPSAbrasfWSLimiteRps>("TTarvoDPGerarArqRPSAbrasfWSLimiteRps");
        g->Param("pCodigoEscrit").SetValue("1");
        g->Param("pSerieNF").SetValue("A");
        g->Param("pNumNotaInicio").SetValue("1");
        g->Param("pNumNotaFinal").SetValue(QString::number(c.fim));
        g->Param("pLote").SetValue("10");
        g->Param("pPath").SetValue(m_pasta.path());
        g->Executar();
        QStringList esperado;
        // Every chunk without invoices adds one copy of the warning, so the number of copies also
        // proves the number of chunks.
        for (int i = 0; i < c.partes; ++i)
            esperado << QStringLiteral("Não existem notas fiscais com o número dentro da faixa informada.");
        EXPECT_EQ(AvisosAbrasf(*g), esperado);
        EXPECT_EQ(g->Param("pNumNotaInicio").GetAsString(), QString::fromLatin1(c.ultimoInicio));
        EXPECT_EQ(g->Param("pNumNotaFinal").GetAsString(), QString::fromLatin1(c.ultimoFim));
        // The first chunk uses lot 10 and each later one adds 1, so the last uses 9 + partes: 12
        // for three chunks, 10 for one.
        EXPECT_EQ(g->Param("pLote").GetAsString(), QString::number(9 + c.partes));
        EXPECT_EQ(NumeroLoteGravado(), 9 + c.partes);
    }
}

// The limit is 50 until the municipality code changes, then 3. Both answers come from the same
// object, so the limit must be worked out again on each call and not kept from the first. This
// level also adds no menu action for nmTarvo, unlike the base generator, which adds one.
TEST_F(GerarArqRpsAbrasfTeste, LimitePorMunicipio)
{
    auto g = NovoNivelAbrasf<TTarvoDPGerarArqRPSAbrasfWSLimiteRps>("TTarvoDPGerarArqRPSAbrasfWSLimiteRps");
    g->Param("pCodigoEscrit").SetValue("1");
    EXPECT_EQ(g->PegarNroRPSLoteLimite(), 50);
    ExecutarOutroDesktop("update MUNICIPIO set CODIGORAIS = 4314902");
    EXPECT_EQ(g->PegarNroRPSLoteLimite(), 3);
    TnActionList lista;
    g->GerarPrincAction(lista, {}, {int(nmTarvo)});
    EXPECT_EQ(lista.Count(), 0);
}

// A real lot file is generated first and then signed in both modes. With false, each RPS and the
// lot get a signature; with true, only the lot does. Both results start from the same unsigned
// text, so the second call is not affected by the first.
TEST_F(GerarArqRpsAbrasfTeste, AssinaturaDasRpsEDoLote)
{
    NotaCompleta(5);
    NotaCompleta(6);
    LoteAbrasf g = Gerador(5, 6);
    g->Executar();
    auto ws = NovoNivelAbrasf<TTarvoDPGerarArqRPSAbrasfWS>("TTarvoDPGerarArqRPSAbrasfWS");
    // The file name is set by hand because this object has not run and so has produced no file of
    // its own.
    ws->FNomeArquivoLoteRPS = Arquivo(10);
    const QString lote = ws->PegarConteudoArqXMLLote();
    // The file begins with an XML declaration, but the content returned for signing has to begin
    // directly at the root element.
    ASSERT_TRUE(lote.startsWith(QStringLiteral("<EnviarLoteRpsEnvio xmlns="))) << lote.left(80).toStdString();
    const QByteArray ac = TnTesteCertificados::Padrao().AC().CertificadoDer;
    const QString esquema = TnValidadorXsd::Esquema(QStringLiteral("nfse/FissLex/1.00/nfse.xsd"));

    const QString tudo = ws->AssinarLote(lote, CertificadoLoteAbrasf(), false, QString());
    ASSERT_EQ(ContarAssinaturasXml(tudo), 3);
    // The signatures are expected in document order, the RPSs first and the lot last. The lot
    // signature covers the element that contains the RPSs, so any signature inserted there after
    // it was computed would make it invalid.
    const char* referencias[] = {"#InfRps1", "#InfRps2", "#lote1"};
    for (int i = 0; i < 3; ++i) {
        const TnVerificacaoXml v = VerificarAssinaturaXml(tudo, ac, i);
        EXPECT_TRUE(v.Valida) << i << ": " << v.Erro.toStdString();
        EXPECT_EQ(v.Referencia, QString::fromLatin1(referencias[i]));
    }
    // Signing adds elements to the lot, and the result must still satisfy the same schema as the
    // unsigned file.
    EXPECT_EQ(TnValidadorXsd::Validar(tudo, esquema), QStringList()) << tudo.toStdString();

    const QString soLote = ws->AssinarLote(lote, CertificadoLoteAbrasf(), true, QString());
    ASSERT_EQ(ContarAssinaturasXml(soLote), 1);
    const TnVerificacaoXml v = VerificarAssinaturaXml(soLote, ac, 0);
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    EXPECT_EQ(v.Referencia, QStringLiteral("#lote1"));
}

// Feeds answers straight to MontarRetorno, without any sending. It covers a receipt with a
// protocol, a refusal with two messages, a receipt with an empty message list, a refusal inside an
// envelope, and a text that is no answer at all.
TEST_F(GerarArqRpsAbrasfTeste, RespostaDoEnvio)
{
    auto ws = NovoNivelAbrasf<TTarvoDPGerarArqRPSAbrasfWS>("TTarvoDPGerarArqRPSAbrasfWS");
    const QString ns = QStringLiteral(" xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\"");
    TRetornoWS r = ws->MontarRetorno(QStringLiteral("<EnviarLoteRpsResposta") + ns +
                                     QStringLiteral("><NumeroLote>10</NumeroLote><DataRecebimento>2024-03-05T10:11:12"
                                                    "</DataRecebimento><Protocolo>P-77</Protocolo></EnviarLoteRpsResposta>"));
    EXPECT_TRUE(r.Sucesso);
    EXPECT_EQ(r.NumeroLote, 10);
    EXPECT_EQ(r.Protocolo, QStringLiteral("P-77"));
    EXPECT_EQ(r.DataRecebimento, QDateTime(QDate(2024, 3, 5), QTime(10, 11, 12)));

    // Each message becomes one line, with its code and text joined by a dash: E1 and Um give "E1 -
    // Um". The lines keep the order of the answer.
    r = ws->MontarRetorno(QStringLiteral("<EnviarLoteRpsResposta") + ns +
                          QStringLiteral("><ListaMensagemRetorno><MensagemRetorno><Codigo>E1</Codigo><Mensagem>Um"
                                         "</Mensagem></MensagemRetorno><MensagemRetorno><Codigo>E2</Codigo><Mensagem>Dois"
                                         "</Mensagem></MensagemRetorno></ListaMensagemRetorno></EnviarLoteRpsResposta>"));
    EXPECT_FALSE(r.Sucesso);
    ASSERT_EQ(r.Mensagens.size(), 2);
    EXPECT_EQ(r.Mensagens, (QStringList{QStringLiteral("E1 - Um"), QStringLiteral("E2 - Dois")}));

    r = ws->MontarRetorno(QStringLiteral("<EnviarLoteRpsResposta") + ns +
                          QStringLiteral("><NumeroLote>11</NumeroLote><Protocolo>P-78</Protocolo>"
                                         "<ListaMensagemRetorno/></EnviarLoteRpsResposta>"));
    // An empty message list is not a refusal, and the receipt date may be missing. Only the
    // content counts, not the presence of the list element.
    EXPECT_TRUE(r.Sucesso);
    EXPECT_EQ(r.Protocolo, QStringLiteral("P-78"));

    // The answer element is found by name inside a SOAP envelope, and every
    // part of a message (code, text, correction) goes into its line.
    r = ws->MontarRetorno(QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                                         "<RecepcionarLoteRpsResponse><EnviarLoteRpsResposta") + ns +
                          QStringLiteral("><ListaMensagemRetorno><MensagemRetorno><Codigo>E3</Codigo><Mensagem>Tres"
                                         "</Mensagem><Correcao>Corrija</Correcao></MensagemRetorno></ListaMensagemRetorno>"
                                         "</EnviarLoteRpsResposta></RecepcionarLoteRpsResponse></s:Body></s:Envelope>"));
    EXPECT_FALSE(r.Sucesso);
    EXPECT_EQ(r.Mensagens, QStringList{QStringLiteral("E3 - Tres - Corrija")});
    // With a single message, Mensagem holds the same line as the list.
    EXPECT_EQ(r.Mensagem, QStringLiteral("E3 - Tres - Corrija"));

    // An answer without the send answer element is not taken for a success.
    EXPECT_THROW(ws->MontarRetorno(QStringLiteral("<Fault><faultstring>x</faultstring></Fault>")), EnException);
}

// Runs the whole path: the lot is generated, signed and handed to the double, and the canned
// answer decides the rest. An accepted lot stores its protocol and opens the lot query; a refused
// one leaves only an error with the number of problems. A last run with pCancelamento shows that
// the path ends before the file and the sending.
TEST_F(GerarArqRpsAbrasfTeste, EnvioDoLoteAssinadoEResposta)
{
    nRegisterClass(QStringLiteral("TEnvioAbrasfDuplo"), [] { return static_cast<TnDataModule*>(new EnvioAbrasfDuplo()); });
    // The library's own lot-query dialog makes way for the test's double
    // and comes back at the end.
    nUnRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
    nRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"),
                   [] { return static_cast<TnDataModule*>(new ConsultaLoteAbrasfDupla()); });
    struct Desregistrar {
        // The registry is shared by the whole process, so the real query class must return even
        // when an assertion ends the test early. Its name has to be freed from the double before
        // it is registered again.
        ~Desregistrar()
        {
            nUnRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
            nRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"),
                           [] { return static_cast<TnDataModule*>(new TTarvoDPConsultarLoteRPSBase()); });
            nUnRegisterClass(QStringLiteral("TEnvioAbrasfDuplo"));
        }
    } desregistrar;
    const QString ns = QStringLiteral(" xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\"");
    const struct {
        const char* nome;
        QString resposta;
        bool aceito;
        QStringList erros;
    } casos[] = {
        {"aceito",
         QStringLiteral("<EnviarLoteRpsResposta") + ns +
             QStringLiteral("><NumeroLote>10</NumeroLote><DataRecebimento>2024-03-05T10:11:12</DataRecebimento>"
                            "<Protocolo>P-77</Protocolo></EnviarLoteRpsResposta>"),
         true, {}},
        {"recusado",
         QStringLiteral("<EnviarLoteRpsResposta") + ns +
             QStringLiteral("><ListaMensagemRetorno><MensagemRetorno><Codigo>E1</Codigo><Mensagem>Um</Mensagem>"
                            "</MensagemRetorno><MensagemRetorno><Codigo>E2</Codigo><Mensagem>Dois</Mensagem>"
                            "</MensagemRetorno></ListaMensagemRetorno></EnviarLoteRpsResposta>"),
         false, {QStringLiteral("O sistema da prefeitura recusou o lote RPS devido a 2 problema(s).")}},
    };
    // The invoices are inserted once and serve both cases and the cancellation run, which can
    // include them again although an earlier run already did.
    NotaCompleta(5);
    NotaCompleta(6);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The table is emptied so that the count of 0 or 1 checked below speaks for the current
        // case alone.
        ExecutarOutroDesktop("delete from LOTERPSPROTOCOLO");
        // This value is shared between the cases. Reset to 0, it can only become 10 if the current
        // run opens the query.
        ConsultaLoteAbrasfDupla::Lote() = 0;
        auto g = NovoNivelAbrasf<EnvioAbrasfDuplo>("TEnvioAbrasfDuplo");
        g->Param("pCodigoEscrit").SetValue("1");
        g->Param("pSerieNF").SetValue("A");
        g->Param("pNumNotaInicio").SetValue("5");
        g->Param("pNumNotaFinal").SetValue("6");
        g->Param("pLote").SetValue("10");
        g->Param("pPath").SetValue(m_pasta.path());
        // Replaces the waiting step with one that returns at once, so the run does not pause.
        g->Esperar = [](int) {};
        g->Resposta = c.resposta;
        g->Executar();
        // Exactly one sending is expected for the lot, and front below needs the list not to be
        // empty.
        ASSERT_EQ(g->Enviados.size(), 1);
        const QString& enviado = g->Enviados.front();
        EXPECT_TRUE(enviado.startsWith(QStringLiteral("<EnviarLoteRpsEnvio") + ns + QStringLiteral(">")))
            << enviado.left(120).toStdString();
        EXPECT_EQ(ContarAssinaturasXml(enviado), 3);
        // Index 2 is the third signature, the lot's own, which comes after those of the two RPSs.
        EXPECT_TRUE(VerificarAssinaturaXml(enviado, TnTesteCertificados::Padrao().AC().CertificadoDer, 2).Valida);
        EXPECT_EQ(g->MsgTree().Textos(ntMsgErro), c.erros);
        // One protocol row is stored on acceptance and none on refusal.
        EXPECT_EQ(Contar("LOTERPSPROTOCOLO"), c.aceito ? 1 : 0);
        EXPECT_EQ(ConsultaLoteAbrasfDupla::Lote(), c.aceito ? 10 : 0);
        if (c.aceito) {
            EXPECT_EQ(g->MsgTree().Textos(ntMsgConfirmacao),
                      QStringList{QStringLiteral("O lote RPS nº 10 foi recebido com sucesso pelo site da prefeitura. "
                                                 "O protocolo de recebimento é P-77.")});
            EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO").toString(), QStringLiteral("P-77"));
            EXPECT_EQ(ConsultaLoteAbrasfDupla::Certificado(), CertificadoLoteAbrasf());
        }
    }
    // A cancellation run builds the lot but neither writes nor sends it.
    auto g = NovoNivelAbrasf<EnvioAbrasfDuplo>("TEnvioAbrasfDuplo");
    g->Param("pCodigoEscrit").SetValue("1");
    g->Param("pSerieNF").SetValue("A");
    g->Param("pNumNotaInicio").SetValue("5");
    g->Param("pNumNotaFinal").SetValue("6");
    // Lot 11 is used because the runs above share this folder and lot 10; a file for 11 could only
    // come from this run.
    g->Param("pLote").SetValue("11");
    g->Param("pPath").SetValue(m_pasta.path());
    g->Param("pCancelamento").SetValue("1");
    EXPECT_NO_THROW(g->Executar());
    // Both invoices were built into the lot, so the missing file and sending are due to the
    // cancellation and not to an empty range.
    EXPECT_EQ(g->FQtdeRPSGerados, 2);
    EXPECT_TRUE(g->Enviados.isEmpty());
    EXPECT_FALSE(QFile::exists(Arquivo(11)));
}

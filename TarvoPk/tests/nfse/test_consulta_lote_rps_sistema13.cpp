// The lot-query routine of NFS-e system 13 against the loopback provider
// server: what it sends, writes and reports.
#include "ApoioTesteConsultaLoteSistemas.h"

using namespace apoio_consulta_lote_sistemas;

namespace {

// Wraps a body in a SOAP 1.2 envelope. Only the namespace goes through arg; the body is appended
// afterwards, so a percent sign in it is never taken for a placeholder.
QString clqEnvelope12(const QString& corpo)
{
    return QStringLiteral("<soap:Envelope xmlns:soap=\"%1\"><soap:Body>").arg(SnSoap12Envelope) + corpo
           + QStringLiteral("</soap:Body></soap:Envelope>");
}

// One NFS-e of the lot answer. The first arg call fills %1 and %2 together and the second fills
// %3: ("901", "AB12", 10) gives NFS-e 901 with code AB12 for RPS 10 of series A.
QString clqCompNfse13(const char* numero, const char* verif, int rps)
{
    return QStringLiteral("<CompNfse><Nfse><InfNfse><Numero>%1</Numero><CodigoVerificacao>%2</CodigoVerificacao>"
                          "<DataEmissao>2019-03-15T10:20:30</DataEmissao><IdentificacaoRps><Numero>%3</Numero>"
                          "<Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps></InfNfse></Nfse></CompNfse>")
        .arg(QLatin1String(numero), QLatin1String(verif))
        .arg(rps);
}

} // namespace

// Scripts the provider by SOAP action, as all services share one address. A test calls Situacao
// and Lote before Executar; the validation answer is already in place.
class ConsultaLoteSistema13 : public ConsultaLoteSistemas {
protected:
    void SetUp() override
    {
        ConsultaLoteSistemas::SetUp();
        Configuracoes(QStringLiteral("Url=") + m_servidor.Url(QStringLiteral("/pr0094")));
        // Registered once but used twice in a run, since both the situation request and the lot
        // request are validated before they are sent.
        m_servidor.Responder(QString(), QStringLiteral("urn:clq:svc/ValidarXml"),
                             TnRespostaTeste::Texto(clqEnvelope12(
                                 QStringLiteral("<ValidarXmlResponse xmlns=\"urn:clq:svc\"><ValidarXmlResult>"
                                                "O xml enviado é válido</ValidarXmlResult></ValidarXmlResponse>"))));
    }
    // Sets the situation the provider reports for lot 7. The tests use 4 and 3, and both lead on
    // to the lot query.
    void Situacao(int s)
    {
        m_servidor.Responder(
            QString(), QStringLiteral("urn:clq:svc/ConsultarSituacaoLoteRps"),
            TnRespostaTeste::Texto(clqEnvelope12(
                QStringLiteral("<ConsultarSituacaoLoteRpsResponse xmlns=\"urn:clq:svc\"><ConsultarSituacaoLoteRpsResult>"
                               "<ConsultarSituacaoLoteRpsResposta xmlns=\"urn:clq:sch\"><NumeroLote>7</NumeroLote>"
                               "<Situacao>%1</Situacao></ConsultarSituacaoLoteRpsResposta></ConsultarSituacaoLoteRpsResult>"
                               "</ConsultarSituacaoLoteRpsResponse>")
                    .arg(s))));
    }
    // Sets the lot answer. The content sits inside an element that declares urn:clq:sch as default
    // namespace, so unprefixed elements passed in, such as ListaNfse, belong to that namespace.
    void Lote(const QString& conteudo)
    {
        m_servidor.Responder(QString(), QStringLiteral("urn:clq:svc/ConsultarLoteRps"),
                             TnRespostaTeste::Texto(clqEnvelope12(
                                 QStringLiteral("<ConsultarLoteRpsResponse xmlns=\"urn:clq:svc\"><ConsultarLoteRpsResult>"
                                                "<ConsultarLoteRpsResposta xmlns=\"urn:clq:sch\">")
                                 + conteudo
                                 + QStringLiteral("</ConsultarLoteRpsResposta></ConsultarLoteRpsResult>"
                                                  "</ConsultarLoteRpsResponse>"))));
    }
    // Members are built before SetUp runs, so both namespaces are set by then. This one ends in a
    // slash because the operation name follows it directly: "urn:clq:svc/" and "ValidarXml" form
    // the action "urn:clq:svc/ValidarXml". The namespace inside the answers has no slash.
    ClqAjuste m_svc{SnChavePR0094NamespaceServico, QStringLiteral("urn:clq:svc/")};
    ClqAjuste m_sch{SnChavePR0094NamespaceSchema, QStringLiteral("urn:clq:sch")};
};

// Validation, situation, validation and lot, each under the provider's
// action; the two NFS-e written, the confirmation with one line per NFS-e,
// then the list file; the exchanges logged in Log below the destination.
TEST_F(ConsultaLoteSistema13, SituacaoELoteGravamAsNFSe)
{
    Situacao(4);
    // The answer leaves out RPS 11, so the test can tell invoices that were confirmed from one of
    // the same lot that was not.
    Lote(QStringLiteral("<ListaNfse>") + clqCompNfse13("901", "AB12", 10) + clqCompNfse13("902", "CD34", 12)
         + QStringLiteral("</ListaNfse>"));
    auto c = Consulta();
    c->Executar();

    QStringList acoes;
    // Actions are gathered in order of arrival, so the comparison below fixes the order as well as
    // the number of calls.
    for (const TnRequisicaoTeste& q : m_servidor.Requisicoes()) acoes << q.SoapAction;
    EXPECT_EQ(acoes, (QStringList{QStringLiteral("urn:clq:svc/ValidarXml"), QStringLiteral("urn:clq:svc/ConsultarSituacaoLoteRps"),
                                  QStringLiteral("urn:clq:svc/ValidarXml"), QStringLiteral("urn:clq:svc/ConsultarLoteRps")}));
    // The last request is the lot query, as the list of actions has just shown.
    EXPECT_TRUE(m_servidor.Ultima().Texto().contains(QStringLiteral("<Protocolo>999</Protocolo>")));
    EXPECT_TRUE(m_servidor.Ultima().Texto().contains(QStringLiteral("<Cnpj>11222333000181</Cnpj>")));
    // The time of day is kept here, unlike in the object-model query, which stores midnight.
    EXPECT_EQ(Complem(10), Linha("1", "901", "AB12", "15/03/2019 10:20:30"));
    EXPECT_EQ(Complem(11), Linha("", "", "", ""));
    EXPECT_EQ(Complem(12), Linha("1", "902", "CD34", "15/03/2019 10:20:30"));

    const QStringList arvore = Arvore(c->MsgTree());
    // Stops the test before the indexing below if entries are missing. In each string the digit is
    // the message type, "|" marks a top-level entry and ">" a child of the entry before it.
    ASSERT_EQ(arvore.size(), 4) << arvore.join(u'\n').toStdString();
    EXPECT_EQ(arvore[0], QStringLiteral("5|A consulta do lote confirmou a geração de 2 NFSe a partir do lote informado. "));
    // Entries 1 and 2 are the lines of the two NFS-e, below the confirmation.
    EXPECT_TRUE(arvore[1].startsWith(QStringLiteral("4>")));
    EXPECT_EQ(arvore[3], QStringLiteral("4|Para mais informações, consulte o arquivo: ") + Pasta()
                             + QStringLiteral("NFSe_geradas_Lote_7.xml"));
    const QString log = Pasta() + QDir::separator() + QStringLiteral("Log") + QDir::separator();
    EXPECT_TRUE(QFile::exists(log + QStringLiteral("Consultar o Lote RPS 7_response.xml")));
}

// A lot the municipality refused: its messages under the error, nothing
// written, the answer named.
TEST_F(ConsultaLoteSistema13, LoteRecusadoNaoGrava)
{
    // Situation 3 does not end the run: the E10 message reported below exists only in the lot
    // answer, so that query was still made.
    Situacao(3);
    Lote(QStringLiteral("<ListaMensagemRetorno><MensagemRetorno><Codigo>E10</Codigo><Mensagem>RPS já informado"
                        "</Mensagem></MensagemRetorno></ListaMensagemRetorno>"));
    auto c = Consulta();
    c->Executar();
    EXPECT_EQ(Complem(10), Linha("", "", "", ""));
    const QString log = Pasta() + QDir::separator() + QStringLiteral("Log") + QDir::separator();
    // The file named is the logged lot answer in Log, not the NFSe_geradas list that a successful
    // lot names.
    EXPECT_EQ(Arvore(c->MsgTree()),
              (QStringList{QStringLiteral("0|A consulta do lote detectou problemas durante o processamento do lote RPS."),
                           QStringLiteral("4>E10 - RPS já informado"),
                           QStringLiteral("4|Para mais informações, consulte o arquivo: ") + log
                               + QStringLiteral("Consultar o Lote RPS 7_response.xml")}));
}

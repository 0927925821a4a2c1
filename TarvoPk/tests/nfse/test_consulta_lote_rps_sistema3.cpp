// The lot-query routine of NFS-e system 3 against the loopback provider
// server: situations and refusals.
#include "ApoioTesteConsultaLoteSistemas.h"

using namespace apoio_consulta_lote_sistemas;

namespace {

// The provider's XML travels as text inside the Result element, hence the escaping. The operation
// name forms both the Response and the Result tags, and the content is appended outside arg, so
// percent signs in it are left alone.
TnRespostaTeste clqNotaControl(const char* operacao, const QString& conteudo)
{
    return TnRespostaTeste::Texto(QStringLiteral("<soap:Envelope xmlns:soap=\"%1\"><soap:Body><%2Response xmlns=\"urn:nc\"><%2Result>")
                                      .arg(SnSoap12Envelope, QLatin1String(operacao))
                                  + conteudo.toHtmlEscaped()
                                  + QStringLiteral("</%1Result></%1Response></soap:Body></soap:Envelope>").arg(QLatin1String(operacao)));
}

// The NFS-e names series X while the invoices are of series A. Writing it to invoice 10 therefore
// shows that the series comes from the protocol row and not from the answer.
const QString kClqNcLote = QStringLiteral(
    "<ConsultarLoteRpsResposta xmlns=\"urn:nc:env\" xmlns:tc=\"urn:nc:tc\"><ListaNfse><CompNfse><Nfse><InfNfse>"
    "<Numero>701</Numero><CodigoVerificacao>N701</CodigoVerificacao><DataEmissao>2019-03-15T10:20:30</DataEmissao>"
    "<IdentificacaoRps><Numero>10</Numero><Serie>X</Serie><Tipo>1</Tipo></IdentificacaoRps></InfNfse></Nfse></CompNfse>"
    "</ListaNfse></ConsultarLoteRpsResposta>");

} // namespace

// Both services share one address and are told apart by their SOAP action. Requests carry their
// XML escaped inside an xml element, which Pedidos unpacks for comparison.
class ConsultaLoteSistema3 : public ConsultaLoteSistemas {
protected:
    void SetUp() override
    {
        ConsultaLoteSistemas::SetUp();
        Sistema(3);
        // Each request has its own namespace, and a third one, urn:nc:tc, covers the shared types
        // such as CpfCnpj, so the expected texts show where each setting is used.
        Configuracoes(QStringLiteral("URLAmbiente=%1\r\nXmlNsConsultarSituacaoLoteRpsEnvio=urn:nc:sit\r\n"
                                     "XmlnsConsultarLoteRpsEnvio=urn:nc:lote\r\nNsTiposComplexos=urn:nc:tc")
                          .arg(m_servidor.Url(QStringLiteral("/nc"))));
    }
    // Prepares both answers for every situation. The lot answer is available even when it should
    // not be asked for, so the number of requests tells whether the routine went on.
    void Responder(int situacao, const QString& lote)
    {
        // This operation is spelled ConsultaSituacaoLoteRPS, unlike the
        // ConsultarSituacaoLoteRpsResposta element it returns; action and response tags must both
        // use the operation's spelling.
        m_servidor.Responder(QString(), QStringLiteral("urn:nc/ConsultaSituacaoLoteRPS"),
                             clqNotaControl("ConsultaSituacaoLoteRPS",
                                            QStringLiteral("<ConsultarSituacaoLoteRpsResposta xmlns=\"urn:nc:env\"><NumeroLote>7"
                                                           "</NumeroLote><Situacao>%1</Situacao></ConsultarSituacaoLoteRpsResposta>")
                                                .arg(situacao)));
        m_servidor.Responder(QString(), QStringLiteral("urn:nc/ConsultarLoteRps"), clqNotaControl("ConsultarLoteRps", lote));
    }
    // Returns the inner XML of each request since the test began, in order of arrival.
    QStringList Pedidos() const
    {
        QStringList r;
        for (const TnRequisicaoTeste& q : m_servidor.Requisicoes()) {
            const QString t = q.Texto();
            // 5 is the length of "<xml>", so the cut starts at the content.
            const int i = t.indexOf(QStringLiteral("<xml>")) + 5;
            // The ampersand is restored last. If it came first, "&amp;lt;" would become "&lt;" and
            // then "<", undoing two levels of escaping instead of one.
            r << t.mid(i, t.indexOf(QStringLiteral("</xml>")) - i)
                     .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                     .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                     .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                     .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        }
        return r;
    }
    // No trailing slash here, unlike system 13: the actions answered above are this value, a slash
    // and the operation name.
    ClqAjuste m_ns{SnChaveNotaControlNamespace, QStringLiteral("urn:nc")};
};

// Situation 1 or 3 reports nothing, 2 says the lot was not processed, 4
// queries the lot and writes its NFS-e under the series of the protocol row.
// The situation request declares UTF-8, the lot request ISO-8859-1.
TEST_F(ConsultaLoteSistema3, Situacoes)
{
    // A situation, the whole message tree it should leave, and whether the lot is queried.
    struct Caso {
        int situacao;
        QStringList arvore;
        bool lote;
    };
    // Situation 4 has to stay last: nothing clears the invoice between cases, so its 701 would
    // make the empty-number check of any later case fail.
    const QList<Caso> casos{
        {1, {}, false},
        {2, {QStringLiteral("1|Lote RPS nº 7 ainda não foi processado pelo sistema da prefeitura.")}, false},
        {3, {}, false},
        {4, {QStringLiteral("5|A consulta confirmou a geração de 1 NFSe a partir do lote selecionado.")}, true},
    };
    for (const Caso& k : casos) {
        Responder(k.situacao, kClqNcLote);
        const int antes = m_servidor.Requisicoes().size();
        auto c = Consulta();
        c->Executar();
        EXPECT_EQ(Arvore(c->MsgTree()), k.arvore) << k.situacao;
        // Two requests when the lot follows the situation, otherwise the situation alone.
        EXPECT_EQ(m_servidor.Requisicoes().size() - antes, k.lote ? 2 : 1) << k.situacao;
        EXPECT_EQ(Complem(10).value(1), k.lote ? QStringLiteral("701") : QString()) << k.situacao;
    }
    EXPECT_EQ(Complem(10), Linha("1", "701", "N701", "15/03/2019 10:20:30"));
    const QStringList pedidos = Pedidos();
    // The final case sent two requests, so the last but one is its situation request and the last
    // its lot request.
    EXPECT_EQ(pedidos.at(pedidos.size() - 2),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConsultarSituacaoLoteRpsEnvio xmlns=\"urn:nc:sit\">"
                             "<Prestador><CpfCnpj xmlns=\"urn:nc:tc\"><Cnpj>11222333000181</Cnpj></CpfCnpj>"
                             "<InscricaoMunicipal xmlns=\"urn:nc:tc\">4455</InscricaoMunicipal></Prestador>"
                             "<Protocolo>999</Protocolo></ConsultarSituacaoLoteRpsEnvio>"));
    EXPECT_TRUE(pedidos.last().startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ConsultarLoteRpsEnvio "
                                                         "xmlns=\"urn:nc:lote\"><Prestador>")))
        << pedidos.last().toStdString();
}

// Without municipal registration no InscricaoMunicipal is sent; a refused
// lot shows its messages and the answer file, and writes nothing.
TEST_F(ConsultaLoteSistema3, SemInscricaoELoteRecusado)
{
    // Must come before the run, which reads the establishment when it builds its requests. The
    // check below goes through both the situation and the lot request.
    ExecutarOutroDesktop("UPDATE ESTAB SET INSCRMUNIC = NULL");
    // The first message also identifies its RPS under the tc prefix. That part is not shown: the
    // entry reads just "E11 - RPS duplicado".
    Responder(4, QStringLiteral("<ConsultarLoteRpsResposta xmlns=\"urn:nc:env\" xmlns:tc=\"urn:nc:tc\"><ListaMensagemRetorno>"
                                "<MensagemRetorno><tc:IdentificacaoRps><tc:Numero>10</tc:Numero></tc:IdentificacaoRps>"
                                "<Codigo>E11</Codigo><Mensagem>RPS duplicado</Mensagem></MensagemRetorno>"
                                "<MensagemRetorno><Codigo>E12</Codigo><Mensagem>Lote inválido</Mensagem></MensagemRetorno>"
                                "</ListaMensagemRetorno></ConsultarLoteRpsResposta>"));
    auto c = Consulta();
    c->Executar();
    for (const QString& p : Pedidos()) EXPECT_FALSE(p.contains(QStringLiteral("InscricaoMunicipal"))) << p.toStdString();
    // Each message is a top-level error of its own, with no heading above them as system 13 has.
    EXPECT_EQ(Arvore(c->MsgTree()).join(u'\n'),
              QStringList({QStringLiteral("0|E11 - RPS duplicado"), QStringLiteral("0|E12 - Lote inválido"),
                           QStringLiteral("4|Para mais informações, consulte o arquivo ") + Pasta()
                               + QStringLiteral("NOTACONTROL_CONSULTAR-LOTE-RPS-RESPOSTA_LOTE-7_250310093015123.xml")})
                  .join(u'\n'));
    EXPECT_EQ(Complem(10), Linha("", "", "", ""));
}

// An office without establishment or a lot without protocol ends the run
// before anything is sent.
TEST_F(ConsultaLoteSistema3, SemEmpresaOuProtocolo)
{
    // Leaves the lot without a protocol for both runs of this test.
    ExecutarOutroDesktop("DELETE FROM LOTERPSPROTOCOLO");
    auto c = Consulta();
    EXPECT_EQ(MensagemDe([&] { c->Executar(); }),
              QStringLiteral("Lote RPS Informado não está vinculado a nenhum protocolo de recebimento."));
    // Office 2 points to establishment 9. As the protocol rows are gone too, getting the message
    // about the establishment shows that this check comes before the one for the protocol.
    InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 2}, {"NOMEESCRIT", QStringLiteral("Escritório 2")}, {"CODIGOEMPRESA", 1},
                                {"CODIGOESTAB", 9}, {"SISTEMANFSE", 3}, {"CODIGOCFGNFSE", 1}});
    auto d = Consulta();
    // Replaces the office that Consulta had set; it has to happen before Executar.
    d->Param(QStringLiteral("pCodigoEscrit")).SetValue(2);
    EXPECT_EQ(MensagemDe([&] { d->Executar(); }), QStringLiteral("Escritório precisa estar vinculado a uma empresa/filial."));
    // Covers both runs, since the server keeps the requests of the whole test.
    EXPECT_TRUE(m_servidor.Requisicoes().isEmpty());
}

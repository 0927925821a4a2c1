// The lot-query routine of NFS-e system 2 against the loopback provider
// server: situation and lot, retries, errors and dates.
#include "ApoioTesteConsultaLoteSistemas.h"

using namespace apoio_consulta_lote_sistemas;

namespace {

// Wraps a body in a SOAP 1.1 envelope. The content is placed as real child elements of the
// response, not as escaped text as for system 3.
TnRespostaTeste clqEnvelopeBetha(const QString& corpo)
{
    return TnRespostaTeste::Texto(QStringLiteral("<env:Envelope xmlns:env=\"") + SnSoap11Envelope
                                  + QStringLiteral("\"><env:Body><ns2:R xmlns:ns2=\"urn:bt\">") + corpo
                                  + QStringLiteral("</ns2:R></env:Body></env:Envelope>"));
}

// A situation answer that is always 4 for lot 7. The list argument follows the situation, so a
// refusal here differs from a success by its messages alone.
QString clqSituacaoBetha(const QString& lista)
{
    return QStringLiteral("<ConsultarSituacaoLoteRpsResposta><NumeroLote>7</NumeroLote><Situacao>4</Situacao>") + lista
           + QStringLiteral("</ConsultarSituacaoLoteRpsResposta>");
}

// An NFS-e of the lot answer; `cancelada`: its cancellation confirmation
// ("true", "false", or none when empty).
QString clqComplBetha(const char* numero, int rps, const char* cancelada = "")
{
    // The number is used twice, as %1 in Numero and after a "V" in the code: "801" gives code
    // V801.
    QString c = QStringLiteral("<ComplNfse><Nfse><InfNfse><Numero>%1</Numero><CodigoVerificacao>V%1</CodigoVerificacao>"
                               "<DataEmissao>2019-03-15T10:20:30</DataEmissao><IdentificacaoRps><Numero>%2</Numero>"
                               "<Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps></InfNfse></Nfse>")
                    .arg(QLatin1String(numero))
                    .arg(rps);
    // Tests the first character, so the default "" adds no cancellation block, while "false" adds
    // a complete one, with a date, whose Sucesso denies it. Only "true" is expected to count as a
    // cancellation.
    if (*cancelada)
        c += QStringLiteral("<NfseCancelamento><Confirmacao><Pedido><InfPedidoCancelamento/></Pedido>"
                            "<InfConfirmacaoCancelamento><Sucesso>%1</Sucesso><DataHora>2019-04-01T08:00:00</DataHora>"
                            "</InfConfirmacaoCancelamento></Confirmacao></NfseCancelamento>")
                 .arg(QLatin1String(cancelada));
    return c + QStringLiteral("</ComplNfse>");
}

// Wraps the notes, joined one after another, in a lot answer without messages.
QString clqLoteBetha(const QString& lista)
{
    return QStringLiteral("<ConsultarLoteRpsResposta><ListaNfse>") + lista + QStringLiteral("</ListaNfse></ConsultarLoteRpsResposta>");
}

} // namespace

// Gives each of the two services its own path on the loopback server, so answers are scripted and
// requests counted by path instead of by SOAP action.
class ConsultaLoteSistema2 : public ConsultaLoteSistemas {
protected:
    void SetUp() override
    {
        ConsultaLoteSistemas::SetUp();
        Sistema(2);
        // Uses m_ns, which is already filled because members are initialised before SetUp. The
        // same namespace later serves to check the requests against the schemas.
        Configuracoes(QStringLiteral("XmlNs=%1\r\nConsultaSituacao=%2\r\nConsultaLoteRPS=%3")
                          .arg(m_ns, m_servidor.Url(QStringLiteral("/situacao")), m_servidor.Url(QStringLiteral("/lote"))));
    }
    // Each list holds the answers to successive requests on its path, in order, which lets a test
    // script blanks followed by a good answer.
    void Responder(const QList<TnRespostaTeste>& situacao, const QList<TnRespostaTeste>& lote)
    {
        m_servidor.Responder(QStringLiteral("/situacao"), QString(), situacao);
        m_servidor.Responder(QStringLiteral("/lote"), QString(), lote);
    }
    // The requests received on one path since the test began. The record is not cleared between
    // runs, so callers subtract an earlier count or take last().
    QList<TnRequisicaoTeste> Pedidos(const char* caminho) const
    {
        QList<TnRequisicaoTeste> r;
        for (const TnRequisicaoTeste& q : m_servidor.Requisicoes())
            if (q.Caminho == QByteArray(caminho)) r << q;
        return r;
    }
    // The path under which the run saves an exchange: "CONSULTAR_LOTE_RPS_RETORNO" gives
    // BETHA_CONSULTAR_LOTE_RPS_RETORNO_LOTE-7_250310093015123.xml in the destination folder.
    QString Arquivo(const char* servico) const
    {
        return Pasta() + QStringLiteral("BETHA_%1_LOTE-7_250310093015123.xml").arg(QLatin1String(servico));
    }
    // Must stay declared before m_ns: members are initialised in declaration order, and m_ns
    // builds its schema path from this folder.
    const QString m_xsdDir = QFileInfo(TnValidadorXsd::Esquema(QStringLiteral("nfse/Betha/1.00/TiposNFe_v01.xsd"))).path();
    const QString m_ns = clqNamespaceDoEsquema(m_xsdDir + QStringLiteral("/servico_consultar_lote_rps_envio_v01.xsd"));
};

// A situation answer without messages (no list, or an empty one) leads to
// the lot; one with messages shows them and stops. Confirmed cancellations
// write status 2 and their date, the others status 1 without one. Both
// requests are valid against the publisher's schemas.
TEST_F(ConsultaLoteSistema2, SituacaoELote)
{
    // A situation answer's message list and whether the run should go on to the lot.
    struct Caso {
        const char* nome;
        QString lista;
        bool lote;
    };
    const QList<Caso> casos{
        {"sem lista", QString(), true},
        {"lista vazia", QStringLiteral("<ListaMensagemRetorno/>"), true},
        {"recusa", QStringLiteral("<ListaMensagemRetorno><MensagemRetorno><Codigo>E4</Codigo><Mensagem>Protocolo "
                                  "inexistente</Mensagem><Correcao>-</Correcao></MensagemRetorno></ListaMensagemRetorno>"),
         false},
    };
    // Covers the three forms of cancellation at once: confirmed for 801, denied for 802 and absent
    // for 803.
    const QString lote =
        clqLoteBetha(clqComplBetha("801", 10, "true") + clqComplBetha("802", 11, "false") + clqComplBetha("803", 12));
    for (const Caso& k : casos) {
        // Empties what the previous case wrote. Without this the refusal, which runs last, would
        // find 801 still in invoice 10 and could not show that nothing was written.
        ExecutarOutroDesktop("UPDATE SERVICONOTACOMPLEM SET NFSESTATUS = NULL, NFSENUMERO = NULL, NFSECODIGOVERIF = NULL, "
                             "NFSEDATAEMISSAO = NULL, NFSECANCELAMENTODATA = NULL");
        // Requests accumulate over the cases, so the count before the run is needed to see whether
        // this run asked for the lot.
        const int antes = Pedidos("/lote").size();
        // The lot answer is offered even to the refused case, so a missing lot request is the
        // routine's own decision.
        Responder({clqEnvelopeBetha(clqSituacaoBetha(k.lista))}, {clqEnvelopeBetha(lote)});
        auto c = Consulta();
        c->Executar();
        EXPECT_EQ(Pedidos("/lote").size() - antes, k.lote ? 1 : 0) << k.nome;
        if (k.lote) {
            EXPECT_EQ(Arvore(c->MsgTree()).join(u'\n'),
                      QStringList({QStringLiteral("5|A consulta confirmou a geração de 3 NFSe a partir do lote selecionado."),
                                   QStringLiteral("4|Para maiores informações, consulte o arquivo de retorno: ")
                                       + Arquivo("CONSULTAR_LOTE_RPS_RETORNO")})
                          .join(u'\n'))
                << k.nome;
            // The fifth value is the cancellation date. Invoices 11 and 12 omit it, although the
            // answer for 802 does carry a date in its denied confirmation.
            EXPECT_EQ(Complem(10), Linha("2", "801", "V801", "15/03/2019 10:20:30", "01/04/2019 08:00:00")) << k.nome;
            EXPECT_EQ(Complem(11), Linha("1", "802", "V802", "15/03/2019 10:20:30")) << k.nome;
            EXPECT_EQ(Complem(12), Linha("1", "803", "V803", "15/03/2019 10:20:30")) << k.nome;
        } else {
            // Only the message text is shown; the code E4 and the correction "-" are left out.
            EXPECT_EQ(Arvore(c->MsgTree()), QStringList{QStringLiteral("0|Protocolo inexistente")}) << k.nome;
            EXPECT_EQ(Complem(10), Linha("", "", "", "")) << k.nome;
        }
    }

    // The bodies of the two envelopes against the schemas.
    const auto corpo = [this](const TnRequisicaoTeste& q) {
        const QString t = q.Texto();
        EXPECT_TRUE(t.startsWith(QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"") + SnSoap11Envelope
                                 + QStringLiteral("\" xmlns:e=\"") + m_ns + QStringLiteral("\"><soapenv:Header/><soapenv:Body>")))
            << t.toStdString();
        // 14 is the length of "<soapenv:Body>", so the cut starts right after the tag.
        const int i = t.indexOf(QStringLiteral("<soapenv:Body>")) + 14;
        QString c = t.mid(i, t.indexOf(QStringLiteral("</soapenv:Body>")) - i);
        // The prefix e is declared on the envelope, so the extracted body would be invalid XML by
        // itself. The declaration is inserted before the first ">", turning
        // "<e:ConsultarLoteRpsEnvio>" into the same tag with its xmlns:e.
        const int fim = c.indexOf(u'>');
        return c.left(fim) + QStringLiteral(" xmlns:e=\"%1\"").arg(m_ns) + c.mid(fim);
    };
    // The latest situation request comes from the refused case; the latest lot request, checked
    // further down, comes from the case before it.
    const QString situacao = corpo(Pedidos("/situacao").last());
    // The validator returns the list of problems, so an empty list means the request fits the
    // schema.
    EXPECT_EQ(TnValidadorXsd::Validar(situacao, m_xsdDir + QStringLiteral("/servico_consultar_situacao_lote_rps_envio_v01.xsd")),
              QStringList());
    EXPECT_TRUE(situacao.contains(QStringLiteral("<Prestador><Cnpj>11222333000181</Cnpj><InscricaoMunicipal>4455"
                                                 "</InscricaoMunicipal></Prestador><Protocolo>999</Protocolo>")));
    const QString pedidoLote = corpo(Pedidos("/lote").last());
    // Only the root carries the prefix; Prestador, Protocolo and their children are sent without a
    // namespace.
    EXPECT_EQ(pedidoLote, QStringLiteral("<e:ConsultarLoteRpsEnvio xmlns:e=\"%1\"><Prestador><Cnpj>11222333000181</Cnpj>"
                                         "<InscricaoMunicipal>4455</InscricaoMunicipal></Prestador><Protocolo>999</Protocolo>"
                                         "</e:ConsultarLoteRpsEnvio>")
                              .arg(m_ns));
    EXPECT_EQ(TnValidadorXsd::Validar(pedidoLote, m_xsdDir + QStringLiteral("/servico_consultar_lote_rps_envio_v01.xsd")),
              QStringList());
}

// Blank answers are asked again up to three times: an answer on the fourth
// request is used, four blanks end the run naming the protocol.
TEST_F(ConsultaLoteSistema2, RepeteAteQuatroVezes)
{
    // A blank and a line break: the body has bytes but no content, and the routine must treat it
    // as no answer.
    const TnRespostaTeste branco = TnRespostaTeste::Texto(QStringLiteral(" \r\n"));
    // Three blanks and then a good answer, so the fourth request is the last one allowed and its
    // answer must be used.
    Responder({branco, branco, branco, clqEnvelopeBetha(clqSituacaoBetha(QString()))},
              {clqEnvelopeBetha(clqLoteBetha(clqComplBetha("801", 10)))});
    auto c = Consulta();
    c->Executar();
    EXPECT_EQ(Pedidos("/situacao").size(), 4);
    EXPECT_EQ(Complem(10).value(1), QStringLiteral("801"));

    // Five blanks are offered although four requests are expected, so a fifth attempt would show
    // in the count.
    Responder({clqEnvelopeBetha(clqSituacaoBetha(QString()))}, {branco, branco, branco, branco, branco});
    auto d = Consulta();
    // Here the run is broken off and the text comes through MensagemDe, not as an entry of the
    // message tree.
    EXPECT_EQ(MensagemDe([&] { d->Executar(); }),
              QStringLiteral("Não foi possível conectar ao sistema da prefeitura. Você precisará acessar o site da prefeitura "
                             "para consultar o lote RPS selecionado. O protocolo é: 999."));
    // One lot request from the first run plus the four attempts of this one.
    EXPECT_EQ(Pedidos("/lote").size(), 1 + 4);
}

// A lot answer without NFS-e writes nothing and says so; "#ERRO" as the
// situation shows the connection message; an NFS-e lacking an element the
// reading needs stops the run naming the answer, the lot rolled back.
TEST_F(ConsultaLoteSistema2, SemNotasErroEIncompleta)
{
    Responder({clqEnvelopeBetha(clqSituacaoBetha(QString()))},
              {clqEnvelopeBetha(QStringLiteral("<ConsultarLoteRpsResposta><ListaMensagemRetorno/></ConsultarLoteRpsResposta>"))});
    auto c = Consulta();
    c->Executar();
    EXPECT_EQ(Arvore(c->MsgTree()).join(u'\n'),
              QStringList({QStringLiteral("1|Nenhuma nota foi gerada a partir do lote RPS selecionado. O lote pode não ter sido "
                                          "recebido/processado até o momento."),
                           QStringLiteral("4|Tente novamente mais tarde"),
                           QStringLiteral("4|Para maiores informações, consulte o arquivo de retorno: ")
                               + Arquivo("CONSULTAR_LOTE_RPS_RETORNO")})
                  .join(u'\n'));
    EXPECT_EQ(Complem(10), Linha("", "", "", ""));

    // Same text as after four blanks, but reported in the tree while Executar returns normally.
    // The good lot answer on offer must not be written.
    Responder({TnRespostaTeste::Texto(QStringLiteral("#ERRO"))}, {clqEnvelopeBetha(clqLoteBetha(clqComplBetha("801", 10)))});
    auto d = Consulta();
    d->Executar();
    EXPECT_EQ(Arvore(d->MsgTree()),
              QStringList{QStringLiteral("0|Não foi possível conectar ao sistema da prefeitura. Você precisará acessar o site "
                                         "da prefeitura para consultar o lote RPS selecionado. O protocolo é: 999.")});
    EXPECT_EQ(Complem(10), Linha("", "", "", ""));

    // The complete 801 comes before the incomplete 802, so an empty invoice 10 at the end proves
    // that the lot is written as a whole or not at all.
    QString incompleta = clqComplBetha("802", 11);
    incompleta.replace(QStringLiteral("<Serie>A</Serie>"), QString());
    Responder({clqEnvelopeBetha(clqSituacaoBetha(QString()))},
              {clqEnvelopeBetha(clqLoteBetha(clqComplBetha("801", 10) + incompleta))});
    auto e = Consulta();
    EXPECT_EQ(MensagemDe([&] { e->Executar(); }),
              QStringLiteral("A resposta \"") + Arquivo("CONSULTAR_LOTE_RPS_RETORNO")
                  + QStringLiteral("\" não tem o elemento \"Serie\"; nenhuma NFS-e do lote foi gravada."));
    EXPECT_EQ(Complem(10), Linha("", "", "", ""));
}

// An unreadable issue date does not cost the rest of the note: status, number and code are
// written, the date stays empty and a warning quotes the text received.
TEST_F(ConsultaLoteSistema2, DataIlegivelNaoVaiParaODiaZero)
{
    QString nota = clqComplBetha("801", 10);
    // Neither in the ISO form the other answers use nor a possible date, since its month would be
    // 13.
    nota.replace(QStringLiteral("2019-03-15T10:20:30"), QStringLiteral("15/13/2019"));
    Responder({clqEnvelopeBetha(clqSituacaoBetha(QString()))}, {clqEnvelopeBetha(clqLoteBetha(nota))});
    auto c = Consulta();
    c->Executar();
    EXPECT_EQ(Complem(10), Linha("1", "801", "V801", ""));
    EXPECT_TRUE(Arvore(c->MsgTree()).contains(
        QStringLiteral("1|NFS-e nº 801 (RPS nº 10; série A): a data de emissão \"15/13/2019\" não pôde ser lida; a data de "
                       "emissão da NFS-e não foi gravada no complemento da nota.")))
        << Arvore(c->MsgTree()).join(u'\n').toStdString();
}

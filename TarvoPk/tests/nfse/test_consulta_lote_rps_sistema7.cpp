// The lot-query routine of NFS-e system 7 (DSF) against the loopback provider
// server: requests, files, answers and messages.
#include "ApoioTesteConsultaLoteSistemas.h"

using namespace apoio_consulta_lote_sistemas;

namespace {

// Puts the layout's XML into the SOAP answer as the escaped text of consultarLoteReturn. Without
// the escaping it would arrive as child elements of the envelope and not as the string the
// operation returns.
TnRespostaTeste clqRetornoDsf(const QString& conteudo)
{
    return TnRespostaTeste::Texto(QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"") + SnSoap11Envelope
                                  + QStringLiteral("\"><soapenv:Body><ns1:consultarLoteResponse xmlns:ns1=\"urn:dsf\">"
                                                   "<consultarLoteReturn>")
                                  + conteudo.toHtmlEscaped()
                                  + QStringLiteral("</consultarLoteReturn></ns1:consultarLoteResponse></soapenv:Body>"
                                                   "</soapenv:Envelope>"));
}

// The answer with its header (success flag) and its three lists, in the
// layout's order.
QString clqDsf(bool sucesso, const QString& alertas, const QString& erros, const QString& nfse)
{
    // The root opened here is closed in the return below. The three lists are written even when
    // their content is empty, so each keeps its position in the answer.
    QString r = QStringLiteral("<ns1:RetornoConsultaLote xmlns:ns1=\"http://localhost:8080/WsNFe2/lote\">"
                               "<Cabecalho><CodCidade>6291</CodCidade><Sucesso>%1</Sucesso><NumeroLote>999</NumeroLote>"
                               "</Cabecalho>")
                    .arg(sucesso ? QStringLiteral("true") : QStringLiteral("false"));
    r += QStringLiteral("<Alertas>") + alertas + QStringLiteral("</Alertas><Erros>") + erros
         + QStringLiteral("</Erros><ListaNFSe>") + nfse + QStringLiteral("</ListaNFSe>");
    return r + QStringLiteral("</ns1:RetornoConsultaLote>");
}

QString clqDsfNfse(const char* numero, const char* verif, int rps)
{
    // The first arg call fills %1 and %2 together, and the second fills the lowest marker left,
    // %3. The date is the same for each NFS-e built here, so tests tell them apart by number, code
    // and RPS.
    return QStringLiteral("<ConsultaNFSe><InscricaoPrestador>4455</InscricaoPrestador><NumeroNFe>%1</NumeroNFe>"
                          "<CodigoVerificacao>%2</CodigoVerificacao><SerieRPS>NF</SerieRPS><NumeroRPS>%3</NumeroRPS>"
                          "<DataEmissaoRPS>2019-03-15T10:20:30</DataEmissaoRPS></ConsultaNFSe>")
        .arg(QLatin1String(numero), QLatin1String(verif))
        .arg(rps);
}

} // namespace

// Fixture for system 7: its one setting is the address of the lot service on the loopback server.
// SemEnderecoNadaEnvia later replaces that setting with nothing to see the routine stop.
class ConsultaLoteSistema7 : public ConsultaLoteSistemas {
protected:
    void SetUp() override
    {
        ConsultaLoteSistemas::SetUp();
        Sistema(7);
        Configuracoes(QStringLiteral("URLAmbiente=") + m_servidor.Url(QStringLiteral("/WsNFe2/LoteRps.jws")));
    }
    // The 7 is the lot number and the digits after it are the time stamp, 2025-03-10 09:30:15.123.
    // A fixed name like this can be expected only while the clock stands still during the run.
    QString Remessa() const { return Pasta() + QStringLiteral("DSF_REMESSA_CONSULTA_7-250310093015123.xml"); }
    QString Retorno() const { return Pasta() + QStringLiteral("DSF_RETORNO_CONSULTA_7-250310093015123.xml"); }
};

// The request carries the municipality's federal code, the CNPJ and the
// protocol (not the lot number), valid against the lot service's schema;
// both files carry the lot number.
TEST_F(ConsultaLoteSistema7, RequisicaoEArquivos)
{
    m_servidor.Responder(QString(), QString(), clqRetornoDsf(clqDsf(true, QString(), QString(), QString())));
    auto c = Consulta();
    c->Executar();
    QFile f(Remessa());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << Remessa().toStdString();
    const QString pedido = QString::fromUtf8(f.readAll());
    // The element is called NumeroLote but holds 999, the protocol, while the file names carry 7,
    // the lot. Exchanging the two would still give well-formed XML, so the whole header is
    // compared as text.
    EXPECT_TRUE(pedido.contains(QStringLiteral("<Cabecalho><CodCidade>6291</CodCidade><CPFCNPJRemetente>11222333000181"
                                               "</CPFCNPJRemetente><Versao>1</Versao><NumeroLote>999</NumeroLote></Cabecalho>")))
        << pedido.toStdString();
    const QString xsd = TnValidadorXsd::Esquema(QStringLiteral("nfse/ISSDSF/1.00/ReqConsultaLote.xsd"));
    ASSERT_TRUE(QFile::exists(xsd));
    EXPECT_EQ(TnValidadorXsd::Validar(pedido, xsd), QStringList());
    EXPECT_TRUE(QFile::exists(Retorno()));
    // Asserted before the last request is read: one query must make exactly one call.
    ASSERT_EQ(m_servidor.Requisicoes().size(), 1);
    EXPECT_TRUE(m_servidor.Ultima().Texto().contains(QStringLiteral("consultarLote")));
}

// What each answer writes and reports, alerts last.
TEST_F(ConsultaLoteSistema7, RespostasEMensagens)
{
    // The same alert goes into a successful answer and a refused one, to show that it is listed
    // after the confirmation and after the errors alike.
    const QString alerta = QStringLiteral("<Alerta><Codigo>A1</Codigo><Descricao>Lote com atraso</Descricao></Alerta>");
    struct Caso {
        const char* nome;
        QString resposta;
        QStringList arvore;
        QStringList rps10;
    };
    // In the expected trees the digit before the bar is the kind of message: 5 for the
    // confirmation, 0 for an error, 1 for an alert. In the error case the answer gives series NF
    // for RPS 15 and the message says Série A, so the series shown is not the answer's. The second
    // error has no RPS key and is reported by code and description alone.
    const QList<Caso> casos{
        {"sucesso sem NFS-e", clqDsf(true, alerta, QString(), QString()),
         {QStringLiteral("5|A consulta confirmou a geração de 0 NFSe a partir do lote selecionado."),
          QStringLiteral("1|A1 - Lote com atraso")},
         Linha("", "", "", "")},
        {"sucesso com NFS-e", clqDsf(true, QString(), QString(), clqDsfNfse("301", "K9", 10)),
         {QStringLiteral("5|A consulta confirmou a geração de 1 NFSe a partir do lote selecionado.")},
         Linha("1", "301", "K9", "15/03/2019 10:20:30")},
        {"erros",
         clqDsf(false, alerta,
                QStringLiteral("<Erro><Codigo>E160</Codigo><Descricao>Aliquota invalida</Descricao><ChaveRPS>"
                               "<InscricaoPrestador>4455</InscricaoPrestador><SerieRPS>NF</SerieRPS><NumeroRPS>15</NumeroRPS>"
                               "</ChaveRPS></Erro><Erro><Codigo>E20</Codigo><Descricao>Lote recusado</Descricao></Erro>"),
                QString()),
         {QStringLiteral("0|RPS 15, Série A: E160 - Aliquota invalida"), QStringLiteral("0|E20 - Lote recusado"),
          QStringLiteral("1|A1 - Lote com atraso")},
         Linha("", "", "", "")},
    };
    for (const Caso& k : casos) {
        // The complement rows outlive a case. The second one writes NFS-e 301 to RPS 10, and
        // without this reset the third, which expects an empty row, would find it there.
        ExecutarOutroDesktop("UPDATE SERVICONOTACOMPLEM SET NFSESTATUS = NULL, NFSENUMERO = NULL, NFSECODIGOVERIF = NULL, "
                             "NFSEDATAEMISSAO = NULL");
        m_servidor.Responder(QString(), QString(), clqRetornoDsf(k.resposta));
        // A new query object for each case, so its message tree starts empty and holds that case's
        // messages alone.
        auto c = Consulta();
        c->Executar();
        EXPECT_EQ(Arvore(c->MsgTree()).join(u'\n'), k.arvore.join(u'\n')) << k.nome;
        EXPECT_EQ(Complem(10), k.rps10) << k.nome;
    }
}

// An answer without the element the layout puts at a position is reported
// naming its file; the NFS-e before it are not written.
TEST_F(ConsultaLoteSistema7, RespostaIncompletaNaoGrava)
{
    // The first NFS-e is complete. The second ends after NumeroNFe, so the verification code
    // expected next is missing. RPS 10 belongs to the good one and must still be left empty, which
    // means a lot is written whole or not at all.
    const QString sem = QStringLiteral("<ns1:RetornoConsultaLote xmlns:ns1=\"urn:l\"><Cabecalho><CodCidade>6291</CodCidade>"
                                       "<Sucesso>true</Sucesso></Cabecalho><Alertas/><Erros/><ListaNFSe>")
                        + clqDsfNfse("301", "K9", 10)
                        + QStringLiteral("<ConsultaNFSe><InscricaoPrestador>4455</InscricaoPrestador><NumeroNFe>302"
                                         "</NumeroNFe></ConsultaNFSe></ListaNFSe></ns1:RetornoConsultaLote>");
    m_servidor.Responder(QString(), QString(), clqRetornoDsf(sem));
    auto c = Consulta();
    c->Executar();
    const QStringList arvore = Arvore(c->MsgTree());
    // One message is expected and index 0 is read next. Its text is compared only up to the quote
    // that closes the file name, leaving the detail after it free.
    ASSERT_EQ(arvore.size(), 1);
    EXPECT_TRUE(arvore[0].startsWith(QStringLiteral("0|A resposta da consulta do lote \"") + Retorno() + u'"'))
        << arvore[0].toStdString();
    EXPECT_EQ(Complem(10), Linha("", "", "", ""));
}

// Without the service's address nothing is sent nor saved.
TEST_F(ConsultaLoteSistema7, SemEnderecoNadaEnvia)
{
    // Clears the address set by the fixture. The check comes before the request is saved, so
    // neither a call nor a request file may appear.
    Configuracoes(QString());
    auto c = Consulta();
    c->Executar();
    EXPECT_EQ(Arvore(c->MsgTree()),
              QStringList{QStringLiteral("0|Não encontrada configuração de webservice para URLAmbiente, acesse: "
                                         "Cadastros \\ NFSe / Configuração de Sistema NFSe")});
    EXPECT_TRUE(m_servidor.Requisicoes().isEmpty());
    EXPECT_FALSE(QFile::exists(Remessa()));
}

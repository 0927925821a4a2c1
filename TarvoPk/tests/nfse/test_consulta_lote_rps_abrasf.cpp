// The lot queries: the ABRASF level against the loopback provider server.
#include "ApoioTesteConsultaLoteRps.h"

using namespace apoio_consulta_lote_rps;

namespace {

// Wraps an answer the way the provider sends it: the inner XML travels as escaped text inside
// return, so the client has to unescape it before it can parse the lot or the situation.
TnRespostaTeste clrRs0399(const QString& operacao, const QString& conteudo)
{
    QString c = conteudo;
    // The ampersand must go first. Replaced last, it would escape the entities just written,
    // turning "<" into "&amp;lt;".
    c.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
    return TnRespostaTeste::Texto(QStringLiteral("<S:Envelope xmlns:S=\"") + SnSoap12Envelope + QStringLiteral("\"><S:Body><ns2:")
                                  + operacao + QStringLiteral("Response xmlns:ns2=\"urn:rs\"><return>") + c
                                  + QStringLiteral("</return></ns2:") + operacao
                                  + QStringLiteral("Response></S:Body></S:Envelope>"));
}

QString clrSituacao(int s)
{
    return QStringLiteral("<ConsultarSituacaoLoteRpsResposta xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\">"
                          "<NumeroLote>7</NumeroLote><Situacao>%1</Situacao></ConsultarSituacaoLoteRpsResposta>")
        .arg(s);
}

// Two notes in one answer: 901 for RPS 10 and 902 for RPS 11, both series A, type 1. The tests
// look these pairs up afterwards.
QString clrLoteAbrasf()
{
    QString lista;
    // The first arg fills both places marked %1, so 902 gives the number 902 and the code CV902;
    // the second arg then fills %2 with RPS 11.
    for (const auto& [nfse, rps] : {QPair<int, int>{901, 10}, QPair<int, int>{902, 11}})
        lista += QStringLiteral("<CompNfse><Nfse><InfNfse><Numero>%1</Numero><CodigoVerificacao>CV%1</CodigoVerificacao>"
                                "<DataEmissao>2019-03-15T10:20:30</DataEmissao><IdentificacaoRps><Numero>%2</Numero>"
                                "<Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps></InfNfse></Nfse></CompNfse>")
                     .arg(nfse)
                     .arg(rps);
    return QStringLiteral("<ConsultarLoteRpsResposta xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\"><ListaNfse>")
           + lista + QStringLiteral("</ListaNfse></ConsultarLoteRpsResposta>");
}

} // namespace

// Prepares office 1 with lot 7 under protocol "PRT&7", then points the query at a local server
// whose answers each test chooses.
class ConsultaLoteRpsAbrasf : public ConsultaLoteRpsTeste {
protected:
    void SetUp() override
    {
        ConsultaLoteRpsTeste::SetUp();
        // The ampersand in the protocol is deliberate: the request must carry it as PRT&amp;7 to
        // stay well formed.
        Protocolo(1, 7, QStringLiteral("PRT&7"));
        Sistema(1, 51);
        ExecutarOutroDesktop("UPDATE CFGNFSE SET CONFIGURACOES = ?",
                             {QStringLiteral("URLConsulta=") + m_servidor.Url(QStringLiteral("/rs0399"))});
    }
    // Returns the query configured but not run, so a test can call its steps one by one or the
    // whole of Executar.
    ClrProc<TTarvoDPConsultarLoteRPSAbrasf> Abrasf(bool somenteProcessado)
    {
        auto a = clrCriar<TTarvoDPConsultarLoteRPSAbrasf>(QStringLiteral("TTarvoDPConsultarLoteRPSAbrasf"));
        a->Param(QStringLiteral("pCodigoEscrit")).SetValue(1);
        a->Param(QStringLiteral("pNumeroLoteRPS")).SetValue(7);
        a->Param(QStringLiteral("pPastaDestino")).SetValue(m_pasta.path());
        a->SetConsultarLoteSomenteSituacaoSucesso(somenteProcessado);
        return a;
    }
    // Registers an answer for both operations, even when the situation should end the query. A lot
    // request made by mistake would then be answered and show up in the request count.
    void Responder(int situacao, const QString& lote)
    {
        m_servidor.Responder(QString(), QStringLiteral("urn:consultarSituacaoLoteRps"),
                             clrRs0399(QStringLiteral("consultarSituacaoLoteRps"), clrSituacao(situacao)));
        m_servidor.Responder(QString(), QStringLiteral("urn:consultarLoteRps"), clrRs0399(QStringLiteral("consultarLoteRps"), lote));
    }
    TnServidorTesteSoap m_servidor;
};

// The default requests, exactly as written and valid against the ABRASF 1.0 schema.
TEST_F(ConsultaLoteRpsAbrasf, RequisicoesPadrao)
{
    auto a = Abrasf(false);
    // Executar is not called here, so the parameters and the query data are loaded by hand before
    // the requests are built.
    a->CarregarParametros();
    a->PegarDadosConsulta();
    const QString situacao = a->MontarXMLConsultaSituacao();
    EXPECT_EQ(situacao, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ConsultarSituacaoLoteRpsEnvio "
                                       "xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\">  <Prestador>    "
                                       "<Cnpj>11222333000181</Cnpj>    <InscricaoMunicipal>4455</InscricaoMunicipal>  "
                                       "</Prestador>  <Protocolo>PRT&amp;7</Protocolo></ConsultarSituacaoLoteRpsEnvio>"));
    const QString lote = a->MontarXMLConsultaLote();
    // The two requests differ in the root element alone; the replacement changes both its opening
    // and its closing tag.
    EXPECT_EQ(lote, QString(situacao).replace(QStringLiteral("ConsultarSituacaoLoteRpsEnvio"), QStringLiteral("ConsultarLoteRpsEnvio")));
    const QString xsd = TnValidadorXsd::Esquema(QStringLiteral("nfse/FissLex/1.00/nfse.xsd"));
    // Stops here with the path when the schema is absent, so the validations below do not fail for
    // an unrelated reason.
    ASSERT_TRUE(QFile::exists(xsd)) << xsd.toStdString();
    EXPECT_EQ(TnValidadorXsd::Validar(situacao, xsd), QStringList());
    EXPECT_EQ(TnValidadorXsd::Validar(lote, xsd), QStringList());
}

// With the property off any successful situation leads to the lot; on,
// situation 2 stops after its entry and 3 and 4 go on. The closing line
// names the situation's answer file when the lot was not queried.
TEST_F(ConsultaLoteRpsAbrasf, SituacaoELote)
{
    struct Caso {
        bool somenteProcessado;
        int situacao;
        bool lote;
    };
    const Caso casos[] = {{false, 2, true}, {true, 2, false}, {true, 3, true}, {true, 4, true}};
    const QString situacaoArq = QDir(m_pasta.path()).filePath(QStringLiteral("Consulta_Situacao_Lote_7_response.xml"));
    const QString loteArq = QDir(m_pasta.path()).filePath(QStringLiteral("Consulta_Lote_7_response.xml"));
    for (const Caso& k : casos) {
        // Clears what the previous case wrote. Without it the second case, which expects no
        // number, would still find 902 from the first.
        ExecutarOutroDesktop("UPDATE SERVICONOTACOMPLEM SET NFSENUMERO = NULL");
        Responder(k.situacao, clrLoteAbrasf());
        // The server keeps counting across cases, so each one is measured by difference: 0 to 2,
        // then 2 to 3, then 3 to 5.
        const int antes = m_servidor.Requisicoes().size();
        auto a = Abrasf(k.somenteProcessado);
        a->Executar();
        EXPECT_EQ(m_servidor.Requisicoes().size() - antes, k.lote ? 2 : 1) << k.situacao;
        const QList<TnMensagem>& itens = a->MsgTree().Itens();
        // An assertion, because both entries are indexed below.
        ASSERT_EQ(itens.size(), 2);
        if (k.lote) {
            EXPECT_EQ(itens[0].Tipo, ntMsgConfirmacao);
            EXPECT_EQ(itens[0].Texto, QStringLiteral("A consulta do lote confirmou a geração de 2 NFSe a partir do lote informado. "));
            EXPECT_EQ(itens[0].Filhos.size(), 2);
            // The ISO date of the answer, 2019-03-15T10:20:30, comes back in day/month/year form.
            EXPECT_EQ(NFSe(1, 11), Nfse("1", "902", "CV902", "15/03/2019 10:20:30"));
            EXPECT_EQ(itens[1].Texto, QStringLiteral("Para mais informações, consulte o arquivo: ") + loteArq);
        } else {
            EXPECT_EQ(itens[0].Tipo, ntMsgErro);
            EXPECT_EQ(itens[0].Texto, QStringLiteral("Lote ainda não processado"));
            // Compares the number alone, since the reset above clears no other column and the rest
            // may remain from the first case.
            EXPECT_EQ(NFSe(1, 11).value(1), QString());
            EXPECT_EQ(itens[1].Texto, QStringLiteral("Para mais informações, consulte o arquivo: ") + situacaoArq);
        }
        EXPECT_EQ(itens[1].Tipo, ntMsgInformacao);
    }
}

// A truncated answer stops the query naming the saved answer file and its
// line, and writes nothing.
TEST_F(ConsultaLoteRpsAbrasf, RespostaTruncadaNaoGravaNada)
{
    Responder(4, clrLoteAbrasf().left(200) + QStringLiteral("\n<InfNfse"));
    auto a = Abrasf(false);
    const QString msg = MensagemDe([&] { a->Executar(); });
    const QString arquivo = QDir(m_pasta.path()).filePath(QStringLiteral("Consulta_Lote_7_response.xml"));
    EXPECT_TRUE(msg.startsWith(QStringLiteral("O XML \"") + arquivo + QStringLiteral("\" está mal formado na linha 2")))
        << msg.toStdString();
    // The answer must be on disk even though parsing failed, since the message sends the user to
    // it.
    EXPECT_TRUE(QFile::exists(arquivo));
    EXPECT_EQ(NFSe(1, 10), Nfse("", "", "", ""));
}

// A selection without a lot sent says so instead of "changed nothing".
TEST_F(ConsultaLoteRpsAbrasf, DialogoSemLoteEnviadoDizPorque)
{
    auto d = clrCriar<TTarvoDPConsultarLoteRPSBase>(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
    d->Param(QStringLiteral("pCodigoEscrit")).SetValue(QStringLiteral("1"));
    // The fixture's one protocol belongs to lot 7, outside this range.
    d->Param(QStringLiteral("pNumeroLoteRPS")).SetValue(QStringLiteral("70-79"));
    d->Param(QStringLiteral("pPastaDestino")).SetValue(m_pasta.path());
    d->Executar();
    EXPECT_EQ(d->MotivoSemAlteracao(), SnNenhumLoteEnviado.arg(QStringLiteral("70-79"), QStringLiteral("1")));
    // The reason is offered through MotivoSemAlteracao and leaves the message tree empty.
    EXPECT_TRUE(d->MsgTree().TodosTextos().isEmpty()) << d->MsgTree().TodosTextos().join(u'\n').toStdString();
}

// The dialog runs the factory's ABRASF query for system 51.
TEST_F(ConsultaLoteRpsAbrasf, DialogoPelaFabrica)
{
    // Situation 4 leads to the lot with the processed-only property on or off, so this test does
    // not depend on its value in the dialog.
    Responder(4, clrLoteAbrasf());
    auto d = clrCriar<TTarvoDPConsultarLoteRPSBase>(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
    d->Param(QStringLiteral("pCodigoEscrit")).SetValue(QStringLiteral("1"));
    // The range covers lot 7 alone among the lots with a protocol, hence a single confirmation.
    // CriarConsulta is left untouched, so the dialog picks the query itself.
    d->Param(QStringLiteral("pNumeroLoteRPS")).SetValue(QStringLiteral("1-9"));
    d->Param(QStringLiteral("pPastaDestino")).SetValue(m_pasta.path());
    d->Executar();
    EXPECT_EQ(d->MsgTree().Textos(ntMsgConfirmacao),
              QStringList{QStringLiteral("A consulta do lote confirmou a geração de 2 NFSe a partir do lote informado. ")});
    EXPECT_EQ(NFSe(1, 10).value(1), QStringLiteral("901"));
}

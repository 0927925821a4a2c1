// The lot-query routine of NFS-e system 82 against the loopback provider
// server: the lot read by element name, the refusal.
#include "ApoioTesteConsultaLoteSistemas.h"

using namespace apoio_consulta_lote_sistemas;

namespace {

// The answer inside the operation's "return", as the service sends it.
TnRespostaTeste clqRetorno11(const QString& conteudo)
{
    // The content is escaped, so it arrives as text inside "return" and has to be parsed as a
    // document of its own. The wrapper's namespace, urn:b2, is separate from the one the inner
    // answer declares.
    return TnRespostaTeste::Texto(QStringLiteral("<S:Envelope xmlns:S=\"") + SnSoap11Envelope
                                  + QStringLiteral("\"><S:Body><ns2:ConsultarLoteRpsResponse xmlns:ns2=\"urn:b2\"><return>")
                                  + conteudo.toHtmlEscaped()
                                  + QStringLiteral("</return></ns2:ConsultarLoteRpsResponse></S:Body></S:Envelope>"));
}

// An NFS-e of the 2.02 layout: the RPS below the declaration, after the
// elements a positional reader would take for it.
QString clqCompNfse82(const char* numero, const char* verif, int rps)
{
    // Marker %1 occurs twice and one arg call fills both the Id and the number. Numero and
    // DataEmissao also occur twice: the outer ones belong to the NFS-e, the inner ones to the RPS.
    // The two dates differ, 2019-03-15 and 2019-03-14, so taking the wrong one shows in the
    // result.
    return QStringLiteral("<CompNfse><Nfse versao=\"2.02\"><InfNfse Id=\"N%1\"><Numero>%1</Numero>"
                          "<CodigoVerificacao>%2</CodigoVerificacao><DataEmissao>2019-03-15T10:20:30</DataEmissao>"
                          "<ValoresNfse><BaseCalculo>10</BaseCalculo></ValoresNfse>"
                          "<DeclaracaoPrestacaoServico><InfDeclaracaoPrestacaoServico><Rps><IdentificacaoRps>"
                          "<Numero>%3</Numero><Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps>"
                          "<DataEmissao>2019-03-14</DataEmissao></Rps><Competencia>2019-03-01</Competencia>"
                          "</InfDeclaracaoPrestacaoServico></DeclaracaoPrestacaoServico></InfNfse></Nfse></CompNfse>")
        .arg(QLatin1String(numero), QLatin1String(verif))
        .arg(rps);
}

} // namespace

// Fixture for system 82. It finds the 2.02 schema, reads the namespace from it and uses that
// namespace for the setting, the answers and the expected request, so the three agree with the
// file used for validation.
class ConsultaLoteSistema82 : public ConsultaLoteSistemas {
protected:
    void SetUp() override
    {
        ConsultaLoteSistemas::SetUp();
        ASSERT_TRUE(QFile::exists(m_xsd)) << m_xsd.toStdString();
        Sistema(82);
        Configuracoes(QStringLiteral("URLConsulta=") + m_servidor.Url(QStringLiteral("/betha2")));
    }
    QString Resposta(const QString& corpo) const
    {
        // The namespace is filled in before the body is appended, so a percent sign in the body is
        // not read as a marker.
        return QStringLiteral("<ConsultarLoteRpsResposta xmlns=\"%1\">").arg(m_ns) + corpo
               + QStringLiteral("</ConsultarLoteRpsResposta>");
    }
    std::unique_ptr<TTarvoDPConsultarLoteRPS> Consulta82()
    {
        // Each query of this system gets a selected certificate before it runs; tests call this in
        // place of Consulta.
        auto c = Consulta();
        c->SetCertSelecionado(QStringLiteral("A1:TESTE"));
        return c;
    }
    const QString m_xsd = TnValidadorXsd::Esquema(QStringLiteral("nfse/Betha/2.02/nfse_v202.xsd"));
    // Members are initialised in the order they are declared: the namespace needs the schema path
    // above it, and the setting below needs the namespace. Moving one breaks the chain.
    const QString m_ns = clqNamespaceDoEsquema(m_xsd);
    ClqAjuste m_nsAjuste{SnChaveBetha2NamespaceCabecalho, m_ns};
};

// The request as the 2.02 schema wants it; the NFS-e read by name (the RPS
// below the declaration) and written; the answer logged under the lot.
TEST_F(ConsultaLoteSistema82, LoteLidoPorNome)
{
    m_servidor.Responder(QString(), QString(),
                         clqRetorno11(Resposta(QStringLiteral("<ListaNfse>") + clqCompNfse82("501", "X1", 10)
                                               + clqCompNfse82("502", "X2", 11) + QStringLiteral("</ListaNfse>"))));
    auto c = Consulta82();
    c->Executar();

    const QString dados = m_servidor.Ultima().Texto();
    // 14 is the length of "<nfseDadosMsg>", so i is the first character of the content, and the
    // length given to mid ends just before the closing tag.
    const int i = dados.indexOf(QStringLiteral("<nfseDadosMsg>")) + 14;
    QString pedido = dados.mid(i, dados.indexOf(QStringLiteral("</nfseDadosMsg>")) - i);
    // The ampersand is restored last. Done first, an escaped "&amp;lt;" would become "&lt;" and
    // then "<", undoing one level too many.
    pedido.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    EXPECT_EQ(pedido, QStringLiteral("<ConsultarLoteRpsEnvio xmlns=\"%1\"><Prestador><CpfCnpj><Cnpj>11222333000181</Cnpj>"
                                     "</CpfCnpj></Prestador><Protocolo>999</Protocolo></ConsultarLoteRpsEnvio>")
                          .arg(m_ns));
    EXPECT_EQ(TnValidadorXsd::Validar(pedido, m_xsd), QStringList());

    // RPS 10 and 11 take the NFS-e's own date, 15/03/2019, and not the 14th of the RPS inside the
    // declaration. RPS 12 is not in the answer and stays empty.
    EXPECT_EQ(Complem(10), Linha("1", "501", "X1", "15/03/2019 10:20:30"));
    EXPECT_EQ(Complem(11), Linha("1", "502", "X2", "15/03/2019 10:20:30"));
    EXPECT_EQ(Complem(12), Linha("", "", "", ""));
    const QStringList arvore = Arvore(c->MsgTree());
    ASSERT_FALSE(arvore.isEmpty());
    // Only the first message is compared, and its text ends in a blank that belongs to the
    // expected value.
    EXPECT_EQ(arvore.first(), QStringLiteral("5|A consulta do lote confirmou a geração de 2 NFSe a partir do lote informado. "));
    // The logged file carries lot number 7, although the request asked by protocol 999.
    EXPECT_TRUE(QFile::exists(Pasta() + QStringLiteral("Consultar_Lote_7_response.xml")));
}

// A refusal: its messages under the error, nothing written, the logged
// answer named.
TEST_F(ConsultaLoteSistema82, RecusaNomeiaARespostaGravada)
{
    m_servidor.Responder(QString(), QString(),
                         clqRetorno11(Resposta(QStringLiteral("<ListaMensagemRetorno><MensagemRetorno><Codigo>E92</Codigo>"
                                                              "<Mensagem>Lote não encontrado</Mensagem></MensagemRetorno>"
                                                              "</ListaMensagemRetorno>"))));
    auto c = Consulta82();
    c->Executar();
    EXPECT_EQ(Complem(10), Linha("", "", "", ""));
    // "4>" marks a message one level below the refusal that precedes it. The count in the refusal,
    // 1, is the number of messages in the answer's list, and the file is named last, back at the
    // top level.
    EXPECT_EQ(Arvore(c->MsgTree()),
              (QStringList{QStringLiteral("0|O sistema da prefeitura recusou o lote RPS devido a 1 problema(s)."),
                           QStringLiteral("4>E92 - Lote não encontrado"),
                           QStringLiteral("4|Para mais informações, consulte o arquivo: ") + Pasta()
                               + QStringLiteral("Consultar_Lote_7_response.xml")}));
}

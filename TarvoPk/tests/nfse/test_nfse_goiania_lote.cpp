// The RPS of NFS-e system 56 (GO0095) against the loopback server: one
// GerarNfse per invoice number through the Goiânia service, the signature of
// the Rps after its declaration, the L000 notice, the municipality codes of
// the municipality's table, and the lot number advancing only after an issue.
#include "ApoioTesteAbrasf2.h"
#include "nfse/TarvoWsdlGoianiaGO_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSGO0095_U.h"

using namespace apoio_abrasf2;

namespace {

using GeradorGoiania = GeradorDeTeste<TTarvoDPGerarArqRPSGO0095>;

TnRespostaTeste RespostaGerarGoiania(const QString& conteudo)
{
    return TnRespostaTeste::Texto(QStringLiteral("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                                 "<soap:Body><GerarNfseResponse xmlns=\"http://nfse.goiania.go.gov.br/ws/\">"
                                                 "<GerarNfseResult>") +
                                  conteudo.toHtmlEscaped() +
                                  QStringLiteral("</GerarNfseResult></GerarNfseResponse></soap:Body></soap:Envelope>"));
}

// The messages come before the invoice list and stay outside the arg call, which binds to the last
// literal alone. An empty number still yields an invoice element, with an empty Numero and the
// code "G", so a refusal can be tested with an invoice present. There is no emission date in this
// reply.
QString NfseGoiania(const char* numero, const QString& mensagens = QString())
{
    return QStringLiteral("<GerarNfseResposta xmlns=\"http://nfse.goiania.go.gov.br/xsd/nfse_gyn_v02.xsd\">") + mensagens +
           QStringLiteral("<ListaNfse><CompNfse><Nfse><InfNfse><Numero>%1</Numero><CodigoVerificacao>G%1"
                          "</CodigoVerificacao></InfNfse></Nfse></CompNfse></ListaNfse></GerarNfseResposta>")
               .arg(QString::fromLatin1(numero));
}

// Text and correction are fixed, so code E4 appears in the tree as "E4 - M - C".
QString MensagemGerarGoiania(const char* codigo)
{
    return QStringLiteral("<ListaMensagemRetorno><MensagemRetorno><Codigo>%1</Codigo><Mensagem>M</Mensagem><Correcao>C"
                          "</Correcao></MensagemRetorno></ListaMensagemRetorno>")
        .arg(QString::fromLatin1(codigo));
}

} // namespace

class GoianiaLoteTeste : public Abrasf2Teste {
protected:
    void SetUp() override
    {
        Abrasf2Teste::SetUp();
        // The clock is frozen so that dates can be compared exactly. The same moment is expected
        // as 2024-03-05T14:07:09 in the request, 05.03.2024 14.07.09 in the tree and 05/03/2024
        // 14:07:09 in the database.
        SetRelogio([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
        Sistema(56);
        ExecutarOutroDesktop("update CFGNFSE set TIPOAMBIENTE = '2', CONFIGURACOES = ?",
                             {QStringLiteral("URLEnvio=") + m_servidor.Url(QStringLiteral("/go/envio"))});
        // This secondary code is what the request must carry as CodigoMunicipio, in place of
        // 4205407. A municipality without it stops the lot, as a later test shows.
        ExecutarOutroDesktop("update MUNICIPIO set CODIGOSECUND = 8105 where CODIGORAIS = 4205407");
    }
    // Runs the generator for the notes from inicio to fim and returns its message tree as text
    // lines. The replies are queued before Executar, which sends the requests, and the generator
    // must be registered under its name before it is created by that name.
    QStringList Gerar(int inicio, int fim, const QList<TnRespostaTeste>& respostas)
    {
        m_servidor.Responder(QStringLiteral("/go/envio"), QStringLiteral("http://nfse.goiania.go.gov.br/ws/GerarNfse"), respostas);
        auto registro = RegistroGerador::De<GeradorGoiania>("TGeradorGoianiaTeste");
        auto g = NovoNivelAbrasf<GeradorGoiania>("TGeradorGoianiaTeste");
        Preparar(*g, inicio, fim);
        g->Executar();
        return Arvore(g->MsgTree());
    }
    // The name depends on the lot alone, so a refused pass and the next one, which reuses the
    // number, point to the same path.
    QString Log(int lote) const
    {
        return QStringLiteral("4 Para mais informações, consulte o arquivo: ") +
               m_pasta.filePath(QStringLiteral("Envio_Lote_%1_response.xml").arg(lote));
    }
};

// The stored lot number starts at 9. Note 5 goes out as lot 10 and is issued, note 6 tries lot 11
// and is refused, and note 7 takes lot 11 again and is issued, leaving 11 stored.
TEST_F(GoianiaLoteTeste, UmaNfsePorNotaEOLoteSoAvancaComEla)
{
    NotaCompleta(5);
    NotaCompleta(6);
    NotaCompleta(7);
    // The second reply holds an invoice element as well as E4, so the test shows that the error
    // decides the outcome even when an invoice is present.
    const QStringList arvore = Gerar(5, 7, {RespostaGerarGoiania(NfseGoiania("501", MensagemGerarGoiania("L000"))),
                                            RespostaGerarGoiania(NfseGoiania("", MensagemGerarGoiania("E4"))),
                                            RespostaGerarGoiania(NfseGoiania("507"))});
    // The first argument fills both the invoice number and the code, so "501" with "5" gives NFSe
    // 501, RPS 5 and code G501. The date is the frozen clock's, as the reply has none.
    const auto nfse = [](const char* n, const char* rps) {
        return QStringLiteral("(NFSe nº %1, RPS nº %2 série A, código de verificação G%1, emitida em 05.03.2024 14.07.09)")
            .arg(QString::fromLatin1(n), QString::fromLatin1(rps));
    };
    EXPECT_EQ(arvore.join(u'\n'),
              (QStringList{QStringLiteral("4 Arquivo gerado com sucesso em ") + Arquivo(10),
                           QStringLiteral("5 O lote RPS nº 10 ") + nfse("501", "5") +
                               QStringLiteral(" foi recebido e processado com sucesso pelo site da prefeitura. "),
                           Log(10), QStringLiteral("4 Arquivo gerado com sucesso em ") + Arquivo(11),
                           QStringLiteral("0 O sistema da prefeitura recusou o lote RPS devido a 1 problema(s)."),
                           QStringLiteral("  4 E4 - M - C"), Log(11),
                           QStringLiteral("4 Arquivo gerado com sucesso em ") + Arquivo(11),
                           QStringLiteral("5 O lote RPS nº 11 ") + nfse("507", "7") +
                               QStringLiteral(" foi recebido e processado com sucesso pelo site da prefeitura. "),
                           Log(11)})
                  .join(u'\n'));
    // The refused pass took no lot number.
    EXPECT_EQ(NumeroLoteGravado(), 11);
    // Start and end are equal because a lot carries a single note. Two rows remain, for notes 5
    // and 7, and the refused note 6 leaves none.
    EXPECT_EQ(Valor("select count(*) from LOTERPSPROTOCOLO where NUMERONSINICIO = NUMERONSFIM").toInt(), 2);
    EXPECT_EQ(Valor("select NUMERONSINICIO from LOTERPSPROTOCOLO where NUMEROLOTERPS = 11").toInt(), 7);
    EXPECT_EQ(NFSeDoComplemento(5), (QStringList{"1", "501", "G501", "05/03/2024 14:07:09"}));
    // Index 1 is the invoice number, which must stay empty for the refused note.
    EXPECT_EQ(NFSeDoComplemento(6)[1], QString());

    const QList<TnRequisicaoTeste> chamadas = Chamadas("/go/envio");
    ASSERT_EQ(chamadas.size(), 3);
    const QString t = chamadas[0].Texto();
    const QString de = QStringLiteral("<GerarNfse xmlns=\"http://nfse.goiania.go.gov.br/ws/\"><ArquivoXML><![CDATA[");
    const qsizetype i = t.indexOf(de);
    ASSERT_GE(i, 0) << t.toStdString();
    const QString documento = t.mid(i + de.size(), t.indexOf(QStringLiteral("]]></ArquivoXML></GerarNfse>")) - i - de.size());
    // Unlike the query, this document starts without an XML declaration. The Id "rps1" on the
    // inner Rps is the one the signature must refer to.
    EXPECT_TRUE(documento.startsWith(QStringLiteral(
        "<GerarNfseEnvio xmlns=\"http://nfse.goiania.go.gov.br/xsd/nfse_gyn_v02.xsd\"><Rps><InfDeclaracaoPrestacaoServico>"
        "<Rps Id=\"rps1\"><IdentificacaoRps><Numero>5</Numero><Serie>TESTE</Serie><Tipo>1</Tipo></IdentificacaoRps>"
        "<DataEmissao>2024-03-05T14:07:09</DataEmissao><Status>1</Status></Rps><Servico><Valores>")))
        << documento.toStdString();
    // The closing tag is part of the match, so the rate must be the last value, directly followed
    // by the tax code.
    EXPECT_TRUE(documento.contains(QStringLiteral("<Aliquota>00005.00</Aliquota></Valores><CodigoTributacaoMunicipio>")));
    EXPECT_EQ(documento.count(QStringLiteral("<CodigoMunicipio>8105</CodigoMunicipio>")), 2);
    EXPECT_TRUE(documento.contains(QStringLiteral("<InscricaoMunicipal>000000</InscricaoMunicipal>")));
    // The signature must follow the declaration as its sibling, although it refers to the Rps
    // inside it.
    EXPECT_TRUE(documento.contains(QStringLiteral("</InfDeclaracaoPrestacaoServico><Signature")));
    // These are plain substring searches, so a longer element name containing one of them, such as
    // ValorIssRetido for ValorIss, would fail the test too.
    for (const char* ausente : {"Competencia", "IssRetido", "ItemListaServico", "ExigibilidadeISS", "MunicipioIncidencia",
                                "ValorIss", "OptanteSimplesNacional", "IncentivoFiscal", "ConstrucaoCivil"})
        EXPECT_FALSE(documento.contains(QString::fromLatin1(ausente))) << ausente;
    ValidarComUmaAssinatura(documento, QStringLiteral("nfse/ISSGoiania/2.00/nfse_gyn_v02.xsd"), QStringLiteral("#rps1"));
}

TEST_F(GoianiaLoteTeste, MunicipioSemCodigoDaPrefeituraNaoEnvia)
{
    InserirLinha("ESTADO", {{"SIGLAESTADO", "PR"}, {"NOMEESTADO", "Paraná"}, {"CODIGOPAIS", 1058}, {"ESTADOBRASIL", "1"},
                            {"CODIGOIBGE", 41}});
    // CODIGOSECUND is left out on purpose, and its absence is what must block the lot. The
    // customer is then moved to this municipality through the same state and code.
    InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "PR"}, {"CODIGOMUNIC", 20}, {"NOMEMUNIC", "CURITIBA"}, {"CODIGORAIS", 4106902},
                               {"CODIGOFEDERAL", 4106902}});
    ExecutarOutroDesktop("update CLIENTE set SIGLAESTADO = 'PR', CODIGOMUNIC = 20 where CODIGOCLIENTE = 12");
    NotaCompleta(15);
    // A successful reply is queued although no request is expected. If the check let the note
    // through, it would show below as a recorded call and an advanced lot number.
    const QStringList arvore = Gerar(15, 15, {RespostaGerarGoiania(NfseGoiania("515"))});
    EXPECT_TRUE(arvore.contains(QStringLiteral(
        "1 RPS \"A 15\": Município de CURITIBA-PR (Município do tomador) deve possuir o código específico da tabela da "
        "prefeitura de Goiânia-GO. Por favor abra cadastro de municípios e informe o código correto no campo "
        "\"Código Secundário\"")))
        << arvore.join(u'\n').toStdString();
    EXPECT_TRUE(arvore.contains(QStringLiteral("1 Lote RPS não gerado."))) << arvore.join(u'\n').toStdString();
    EXPECT_TRUE(Chamadas("/go/envio").isEmpty());
    EXPECT_EQ(NumeroLoteGravado(), 9);
}

TEST_F(GoianiaLoteTeste, RespostaSemCodigoDeVerificacaoERecusada)
{
    NotaCompleta(5);
    QString incompleta = NfseGoiania("501");
    // The text must match exactly what NfseGoiania builds for "501". Otherwise nothing is removed
    // and the reply stays complete.
    incompleta.remove(QStringLiteral("<CodigoVerificacao>G501</CodigoVerificacao>"));
    const QStringList arvore = Gerar(5, 5, {RespostaGerarGoiania(incompleta)});
    // The request was generated and sent as lot 10, so the refusal comes from reading the answer.
    // A reply with neither messages nor a verification code counts as one problem, and its text
    // names the saved response file.
    EXPECT_EQ(arvore.join(u'\n'),
              (QStringList{QStringLiteral("4 Arquivo gerado com sucesso em ") + Arquivo(10),
                           QStringLiteral("0 O sistema da prefeitura recusou o lote RPS devido a 1 problema(s)."),
                           QStringLiteral("  4 A resposta do envio (") + m_pasta.filePath(QStringLiteral("Envio_Lote_10_response.xml")) +
                               QStringLiteral(") não traz mensagens nem o elemento \"CodigoVerificacao\" da NFS-e; nada foi "
                                              "gravado."),
                           Log(10)})
                  .join(u'\n'));
    // With nothing issued, no protocol row is written and the stored lot number stays at 9.
    EXPECT_EQ(Valor("select count(*) from LOTERPSPROTOCOLO").toInt(), 0);
    EXPECT_EQ(NumeroLoteGravado(), 9);
}

// NFS-e system 97 (MGM): each invoice sent alone as the parameters of the
// provider's rpc EnvNfe (the service description read from the configured
// address), a lot of its own per accepted invoice; against the loopback server.
#include "ApoioTesteAbrasf2.h"
#include "nfse/rps/TarvoDPGerarArqRPSMGM_U.h"
#include "seguranca/nSegredo.h"
#include <QDir>
#include <QRegularExpression>
#include "nApoioTesteTls.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPSRSMGM_U.h"

using namespace apoio_abrasf2;
using namespace apoio_tls;

namespace {

// The description of service "webservice", port "webservicePort" at `endereco`.
QString DescricaoMGM(const QString& endereco)
{
    // The address goes into the attribute as it stands, without XML escaping, so it must hold no
    // ampersand, quote or angle bracket.
    return QStringLiteral("<?xml version=\"1.0\"?><definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
                          "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\"><service name=\"webservice\">"
                          "<port name=\"webservicePort\" binding=\"tns:b\"><soap:address location=\"%1\"/></port>"
                          "</service></definitions>")
        .arg(endereco);
}

// The rpc answer of `operacao`: an array whose first record holds `okk`.
TnRespostaTeste RespostaMGM(const char* operacao, const QString& okk)
{
    // Both values go in through one arg call, so a percent sign followed by a digit inside okk is
    // not taken as a placeholder. The second record, "segundo", is there so that a reader taking
    // the wrong item shows up in the messages. The text is not escaped for XML.
    TnRespostaTeste r = TnRespostaTeste::Texto(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><SOAP-ENV:Envelope "
                       "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
                       "<ns1:%1Response xmlns:ns1=\"urn:mgm\"><return><item><okk>%2</okk></item><item><okk>segundo</okk>"
                       "</item></return></ns1:%1Response></SOAP-ENV:Body></SOAP-ENV:Envelope>")
            .arg(QLatin1String(operacao), okk));
    return r;
}

// The parameters of an rpc request, in order.
QList<QPair<QString, QString>> mgmParametros(const TnRequisicaoTeste& r)
{
    // The back reference ties the closing tag to the opening one, and the star lets an empty value
    // match, so blank parameters still count towards the size. Values come back as sent, with
    // entities such as &amp; left undecoded.
    static const QRegularExpression p(QStringLiteral(R"(<(\w+) xsi:type="xsd:string">([^<]*)</\1>)"));
    QList<QPair<QString, QString>> l;
    for (auto it = p.globalMatch(r.Texto()); it.hasNext();) {
        const auto m = it.next();
        l.append({m.captured(1), m.captured(2)});
    }
    return l;
}

// Returns the first match. The fallback contains an angle bracket, which the pattern above cannot
// capture, so a missing parameter is never confused with an empty one or with a real value.
QString mgmParametro(const QList<QPair<QString, QString>>& l, const char* nome)
{
    for (const auto& [n, v] : l)
        if (n == QLatin1String(nome)) return v;
    return QStringLiteral("<ausente>");
}

} // namespace

// Fixture for sending. Configuration holds only the address of the service description, and the
// description names the address that takes the invoices, so calls counted at /mgm/envio also prove
// that the description was read and followed.
class MGMTeste : public Abrasf2Teste {
protected:
    void SetUp() override
    {
        Abrasf2Teste::SetUp();
        Sistema(97);
        m_servidor.Responder(QStringLiteral("/mgm/wsdl/envio"), QString(),
                             TnRespostaTeste::Texto(DescricaoMGM(m_servidor.Url(QStringLiteral("/mgm/envio")))));
        // The password is stored encrypted, while the tests expect it in clear in the pass
        // parameter, so the generator has to decrypt it. The configuration is one text of
        // key=value lines parted by CRLF; usuario and prf return as request parameters.
        ExecutarOutroDesktop("update CFGNFSE set SENHA = ?, CONFIGURACOES = ?",
                             {nSegredo::Cifrar(QStringLiteral("s3gr3d0")),
                              QStringLiteral("URLEnvio=%1\r\nusuario=U-1\r\nprf=11.222.333/0001-81")
                                  .arg(m_servidor.Url(QStringLiteral("/mgm/wsdl/envio")))});
        // This office code is what the item1 to item8 parameters are expected to carry; the
        // municipal code of the invoice line goes to iteser1 to iteser8 instead.
        ExecutarOutroDesktop("update CFGESCRITORIO set CODIGOTRIBMUNICSIMPLESNACIONAL = '9999'");
    }
    // Runs the generator over invoices inicio to fim and returns its messages as text. The replies
    // are queued in order, one for each request, so an invoice stopped before sending uses none.
    // The optional antes runs after the preparation and just before Executar, for settings that a
    // single test needs.
    QStringList Gerar(int inicio, int fim, const QStringList& respostas,
                      const std::function<void(TTarvoDPGerarArqRPSMGM&)>& antes = {})
    {
        QList<TnRespostaTeste> r;
        for (const QString& t : respostas) r << RespostaMGM("EnvNfe", t);
        m_servidor.Responder(QStringLiteral("/mgm/envio"), QString(), r);
        // The name must be the same here and in the next line. The registration is held in a local
        // declared before g, so it is destroyed after the generator.
        auto registro = RegistroGerador::De<TTarvoDPGerarArqRPSMGM>("TGeradorMGMTeste");
        auto g = NovoNivelAbrasf<TTarvoDPGerarArqRPSMGM>("TGeradorMGMTeste");
        Preparar(*g, inicio, fim);
        if (antes) antes(*g);
        g->Executar();
        return Arvore(g->MsgTree());
    }
    // Lot, protocol, first and last invoice of each protocol row.
    static QStringList Protocolos()
    {
        // Looks only at lots 9 to 13. The tests expect numbers from 10 to 12, so the margin on
        // both sides exposes a lot numbered one too low or one too high.
        QStringList r;
        for (int lote = 9; lote <= 13; ++lote) {
            const QVariantList c{lote};
            if (Contar(QStringLiteral("LOTERPSPROTOCOLO"), QStringLiteral("NUMEROLOTERPS = ?"), c) == 0) continue;
            // One row becomes, for example, "11 11 3 3": lot 11, protocol 11, first and last
            // invoice 3.
            QStringList l{QString::number(lote)};
            for (const char* col : {"PROTOCOLORECEB", "NUMERONSINICIO", "NUMERONSFIM"})
                l << Valor(QStringLiteral("select %1 from LOTERPSPROTOCOLO where NUMEROLOTERPS = ?").arg(QLatin1String(col)), c)
                         .toString();
            r << l.join(u' ');
        }
        return r;
    }
    // The space at the end belongs to the message and is compared too.
    static QString Aceito(int lote)
    {
        return QStringLiteral("5 O lote RPS nº %1 foi recebido com sucesso pelo site da prefeitura. ").arg(lote);
    }
};

// Three invoices in one run must give three requests and three lots, with the lot number itself
// recorded as protocol, since the reply brings no number.
TEST_F(MGMTeste, CadaNotaAceitaEUmLote)
{
    NotaCompleta(1);
    NotaCompleta(2);
    NotaCompleta(3);
    // The three spellings show that the comparison with "ok" ignores case.
    EXPECT_EQ(Gerar(1, 3, {QStringLiteral("ok"), QStringLiteral("OK"), QStringLiteral("Ok")}),
              (QStringList{Aceito(10), Aceito(11), Aceito(12)}));
    EXPECT_EQ(Protocolos(), (QStringList{QStringLiteral("10 10 1 1"), QStringLiteral("11 11 2 2"), QStringLiteral("12 12 3 3")}));
    EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes(), (QList<int>{10, 11, 12}));
    // The stored number is the last one used, 12, and not the next free one.
    EXPECT_EQ(NumeroLoteGravado(), 12);

    const QList<TnRequisicaoTeste> envios = Chamadas("/mgm/envio");
    // Has to be an ASSERT, because the request at index 1 is read below.
    ASSERT_EQ(envios.size(), 3);
    const auto p = mgmParametros(envios[1]);
    ASSERT_EQ(p.size(), 110);
    QStringList nomes;
    for (const auto& [n, v] : p) nomes << n;
    // The order of the parameters is checked at three places. The eight item places are split: 1
    // to 3 start at index 37, grouped by field and followed by loc, ret and txt, while 4 to 8 only
    // start at index 70.
    EXPECT_EQ(nomes.mid(0, 22).join(u' '), QStringLiteral("usuario pass prf usr ctr cnpj cnpjn ie im lgr num cpl bai cid est "
                                                          "cep fon mail dat f1n f1d f1v"));
    EXPECT_EQ(nomes.mid(37, 12).join(u' '), QStringLiteral("item1 item2 item3 aliq1 aliq2 aliq3 val1 val2 val3 loc ret txt"));
    EXPECT_EQ(nomes.mid(70, 6).join(u' '), QStringLiteral("item4 item5 item6 item7 item8 aliq4"));
    EXPECT_EQ(nomes.last(), QStringLiteral("paisest"));
    // Values expected for invoice 2. An unused place such as item2 or f2n is sent empty rather
    // than as zero. The iss value follows from the rate: 1000.00 at 5.00 percent is 50.00.
    const struct {
        const char* nome;
        const char* valor;
    } valores[] = {{"usuario", "U-1"},       {"pass", "s3gr3d0"},  {"prf", "11.222.333/0001-81"},
                   {"usr", "11.222.333/0001-81"}, {"ctr", "2"},   {"cnpj", "11.444.777/0001-61"},
                   {"lgr", "AV Beira-Mar"},  {"cep", "88015200"},  {"dat", "05/03/2024"},
                   {"f1n", "2"},             {"f1d", "05/03/2024"}, {"f1v", "1000.00"},
                   {"item1", "9999"},        {"aliq1", "5.00"},    {"val1", "1000.00"},
                   {"iteser1", "1701"},      {"alqser1", "5.00"},  {"valser1", "1000.00"},
                   {"item2", ""},            {"f2n", ""},          {"loc", "0000"},
                   {"ret", "NAO"},           {"val", "1000.00"},   {"valtrib", "1000.00"},
                   {"iss", "50.00"},         {"issret", "0.00"},   {"desci", "0.00"},
                   {"birrf", "1000.00"},     {"airrf", "0.00"},    {"csll", "10.00"},
                   {"cofins", "30.00"},      {"paisest", ""}};
    for (const auto& v : valores) EXPECT_EQ(mgmParametro(p, v.nome), QString::fromUtf8(v.valor)) << v.nome;
    // The served description declares no action, so the client has to supply this one itself.
    EXPECT_EQ(envios[1].SoapAction, QStringLiteral("http://ws.mgm.invalid/issqn/wservice/wsnfeenvia.php/EnvNfe"));
    EXPECT_TRUE(envios[1].Texto().contains(QStringLiteral("encoding=\"ISO-8859-1\""))) << envios[1].Texto().left(200).toStdString();
    // The pass code never reaches the logs.
    for (const QString& f : QDir(m_pasta.path()).entryList(QDir::Files)) {
        EXPECT_FALSE(Ler(m_pasta.filePath(f)).contains(QStringLiteral("s3gr3d0"))) << f.toStdString();
    }
}

// Covers two kinds of failure: invoice 2 is stopped by the checks on its client and never sent,
// while invoice 4 is sent and refused by the provider.
TEST_F(MGMTeste, NotaSemTomadorCompletoNaoGastaLoteERecusaParaORun)
{
    // The postal code has four digits and the district is left out, so both checks have to report
    // in the same run.
    InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 13}, {"RAZAOSOCIALCLIENTE", "Cliente Treze"}, {"INSCRFEDERAL", "11.444.777/0001-61"},
                             {"TIPOINSCR", 2}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}, {"LOGRADCLIENTE", "RUA"},
                             {"ENDERECOCLIENTE", "Um"}, {"NUMENDERCLIENTE", "1"}, {"CEPENDERCLIENTE", "8801"}});
    InserirLinha("SERVICOCONTRATO", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 13}, {"IRRF", "1"}, {"PIS", "1"}, {"COFINS", "1"},
                                     {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "0"}, {"CODIGOCAIXACONTA", 1},
                                     {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}});
    NotaCompleta(1);
    NotaCompleta(2, {{"CODIGOCLIENTE", 13}});
    NotaCompleta(3);
    NotaCompleta(4);
    // Four invoices share three replies because invoice 2 sends nothing. The last reply is "ok"
    // with a space after it: the text is not trimmed before comparing, so it counts as a refusal
    // and is shown as received.
    EXPECT_EQ(Gerar(1, 4, {QStringLiteral("ok"), QStringLiteral("ok"), QStringLiteral("ok ")}),
              (QStringList{Aceito(10), QStringLiteral("1 Cliente 13 com CEP incorreto :8801"),
                           QStringLiteral("1 Cliente 13 com BAIRRO incorreto :"), QStringLiteral("4 Lote RPS não gerado"),
                           Aceito(11), QStringLiteral("0 ok "), QStringLiteral("4 Lote RPS não gerado")}));
    // Lot 11 goes to invoice 3, so the invoice that was held back leaves no gap in the numbering.
    EXPECT_EQ(Protocolos(), (QStringList{QStringLiteral("10 10 1 1"), QStringLiteral("11 11 3 3")}));
    EXPECT_EQ(Chamadas("/mgm/envio").size(), 3);
    // Invoice 4 did reach the provider, yet the stored number stays at 11: a refused invoice does
    // not use up a lot.
    EXPECT_EQ(NumeroLoteGravado(), 11);
}

TEST_F(MGMTeste, DezItensVaoNosOitoLugares)
{
    // The gross value matches ten items of 1000.00: the one NotaCompleta is relied on to create
    // and the nine added below.
    NotaCompleta(1, {{"VALORBRUTO", "10000.00"}});
    // The municipal code is padded to two digits after 17, so item 2 gets 1702 and item 10 gets
    // 1710.
    for (int i = 2; i <= 10; ++i)
        InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 1}, {"SEQSERVNOTAITEM", i},
                                         {"CODIGOSERVICOESCRIT", 10}, {"QTDADESERVNOTAITEM", "1"},
                                         {"VALORUNITSERVNOTAITEM", "1000.00"}, {"VALORTOTALSERVNOTAITEM", "1000.00"},
                                         {"CODIGOMUNICIPAL", QStringLiteral("17%1").arg(i, 2, 10, QChar(u'0'))}});
    // Filled in only to show that these figures add nothing to the request: the count stays at 110
    // and ssrecbr is absent.
    TnEscritorioSimplesNacionalDados sn;
    sn.ReceitaBruta = Decimal::fromString(QStringLiteral("12345.6"));
    sn.AnexoEnqSimples = QStringLiteral("III");
    sn.DataInicioAtividade = QDate(2020, 1, 2);
    // Having more than eight items gives a warning, not a refusal; the invoice is still sent and
    // takes lot 10.
    EXPECT_EQ(Gerar(1, 1, {QStringLiteral("ok")}, [&sn](TTarvoDPGerarArqRPSMGM& g) { g.SetDadosSimplesNacional(sn); }),
              (QStringList{QStringLiteral("1 ") + SnMGMMaisDeOitoItens.arg(QStringLiteral("1"), QStringLiteral("A"),
                                                                            QStringLiteral("10")),
                           Aceito(10)}));
    const auto p = mgmParametros(Chamadas("/mgm/envio").first());
    EXPECT_EQ(p.size(), 110);
    EXPECT_EQ(mgmParametro(p, "item8"), QStringLiteral("9999"));
    // Place 8 holds the eighth item, code 1708, so items 9 and 10 are the ones without a place.
    // The total in val still covers all ten, 10000.00 and not 8000.00.
    EXPECT_EQ(mgmParametro(p, "iteser8"), QStringLiteral("1708"));
    EXPECT_EQ(mgmParametro(p, "valser8"), QStringLiteral("1000.00"));
    EXPECT_EQ(mgmParametro(p, "val"), QStringLiteral("10000.00"));
    EXPECT_EQ(mgmParametro(p, "ssrecbr"), QStringLiteral("<ausente>"));
}

// Fixture for the query. Besides the plain server that answers the rpc, it needs a TLS server for
// the invoice page, since the reply gives only an address and the page is then fetched from there.
class MGMConsultaTeste : public MGMTeste {
protected:
    MGMConsultaTeste() : m_tls(std::make_unique<TnServidorTesteSoap>(OpcoesTlsTeste())) {}
    void SetUp() override
    {
        MGMTeste::SetUp();
        ConfiarNaACDeTeste(m_pasta);
        m_servidor.Responder(QStringLiteral("/mgm/wsdl/consulta"), QString(),
                             TnRespostaTeste::Texto(DescricaoMGM(m_servidor.Url(QStringLiteral("/mgm/consulta")))));
        // Replaces the whole configuration text written by the base fixture, so usuario and prf
        // are no longer configured when the query runs.
        ExecutarOutroDesktop("update CFGNFSE set CONFIGURACOES = ?",
                             {QStringLiteral("URLConsulta=%1").arg(m_servidor.Url(QStringLiteral("/mgm/wsdl/consulta")))});
        NotaCompleta(5);
        ProtocoloDoLote(10, QStringLiteral("10"));
    }
    void TearDown() override
    {
        DeixarDeConfiarNaAC();
        // QSettings outlives the test, so the stored credential must be removed or the check for a
        // missing usr would fail on a later run.
        QSettings().remove(QStringLiteral("nfse/servicos/MGM"));
        MGMTeste::TearDown();
    }
    std::unique_ptr<TnServidorTesteSoap> m_tls;
};

// First the query without a credential, then five replies in turn, and last the parameters that
// were sent.
TEST_F(MGMConsultaTeste, PaginaDaNotaLidaPelosRotulos)
{
    m_servidor.Responder(QStringLiteral("/mgm/consulta"), QString(), RespostaMGM("ConsultaNfe", QStringLiteral("Aguarde")));
    {
        auto c = ConsultaDoLote("TTarvoDPConsultarLoteRPSMGM", 10, m_pasta.path());
        try {
            c->Executar();
            // Reached only when Executar does not throw. The exception must name usr as the
            // missing credential.
            ADD_FAILURE() << "sem usr";
        } catch (const EnException& e) {
            EXPECT_EQ(e.Message(), SnMGMSemCredencial.arg(QStringLiteral("usr")));
        }
    }
    QSettings().setValue(QStringLiteral("nfse/servicos/MGM/consulta/usr"), nSegredo::Cifrar(QStringLiteral("12.345.678/0001-95")));

    const QString host = m_tls->Url(QStringLiteral("/")).mid(8);  // "127.0.0.1:<port>/"
    // Builds the invoice page with its values beside their labels; comData false leaves out the
    // issue date row. The body is encoded as Latin-1 to agree with the charset in the page, since
    // the content type names none and the labels have accents.
    const auto pagina = [](const QString& status, bool comData) {
        QString t = QStringLiteral("<html><head><meta charset=\"iso-8859-1\"></head><body><table>\n"
                                   "<tr><td>Número da NFS-e</td><td><span class=\"v\">2024/77</span></td></tr>\n"
                                   "<tr><td>Número do Controle</td><td><span>AB-12</span></td></tr>\n");
        if (comData) t += QStringLiteral("<tr><td>Data de Emissão NFS-e</td><td><span>05/03/2024 10:11:12</span></td></tr>\n");
        t += QStringLiteral("<tr><td>Status da NFS-e</td><td><span>") + status + QStringLiteral("</span></td></tr>\n</table>");
        TnRespostaTeste r;
        r.Corpo = t.toLatin1();
        r.ContentType = "text/html";
        return r;
    };
    const QString link = host + QStringLiteral("www.nota.html");
    const QString arquivo =
        QStringLiteral("4 Para mais informações, consulte o arquivo: ") + m_pasta.filePath(QStringLiteral("Consulta_Lote_10"));
    // This message is also expected when the page does arrive but has no issue date.
    const QString download = QStringLiteral("4 Inconsistência na geração da RPS. Erro ao fazer o download na RPS gerada, para "
                                            "visualizar consulte o link: ") + link;
    // The order matters: the first four cases must leave the invoice status empty, and only the
    // last one records the issue, which the checks after the loop then read.
    const struct {
        const char* nome;
        QString resposta;
        TnRespostaTeste pagina;
        QStringList arvore;
        QString status;  // of invoice 5's complement afterwards
    } casos[] = {
        {"resposta sem www.", QStringLiteral("Nota em processamento"), pagina(QString(), true),
         {QStringLiteral("4 Inconsistência na geração da RPS. Nota em processamento"), arquivo}, QString()},
        {"endereço com esquema", QStringLiteral("https://www.outro.invalid/x"), pagina(QString(), true),
         {QStringLiteral("4 Inconsistência na geração da RPS. ") +
              SnMGMEnderecoInvalido.arg(QStringLiteral("https://www.outro.invalid/x")),
          arquivo},
         QString()},
        {"sem data de emissão", link, pagina(QStringLiteral("Emitida"), false), {download, arquivo}, QString()},
        {"situação desconhecida", link, pagina(QStringLiteral("Substituída"), true),
         {QStringLiteral("4 Inconsistência na geração da RPS. ") + SnMGMStatusDesconhecido.arg(QStringLiteral("Substituída"), link),
          arquivo},
         QString()},
        {"emitida", link, pagina(QStringLiteral("EMITIDA"), true),
         {QStringLiteral("5 A consulta do lote confirmou a geração da NFSe a partir do lote informado. Série: A Número: 5 "
                         "NFSe: 2024/77"),
          arquivo},
         QStringLiteral("1")},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        m_servidor.Responder(QStringLiteral("/mgm/consulta"), QString(), RespostaMGM("ConsultaNfe", c.resposta));
        m_tls->Responder(QStringLiteral("/www.nota.html"), QString(), c.pagina);
        // A new query object for each case keeps the messages of one case out of the next.
        auto q = ConsultaDoLote("TTarvoDPConsultarLoteRPSMGM", 10, m_pasta.path());
        q->Executar();
        EXPECT_EQ(Arvore(q->MsgTree()), c.arvore);
        EXPECT_EQ(NFSeDoComplemento(5)[0], c.status);
    }
    // Status, invoice number, control code and issue date; the last three are taken from the page.
    EXPECT_EQ(NFSeDoComplemento(5), (QStringList{QStringLiteral("1"), QStringLiteral("2024/77"), QStringLiteral("AB-12"),
                                                 QStringLiteral("05/03/2024 10:11:12")}));
    // ctr is the invoice number, 5, not lot 10. The usr setting was stored encrypted and is sent
    // in clear.
    const auto p = mgmParametros(Chamadas("/mgm/consulta").last());
    QStringList enviados;
    for (const auto& [n, v] : p) enviados << n + u'=' + v;
    EXPECT_EQ(enviados.join(u' '), QStringLiteral("usuario=738250 pass=804732 prf=00.000.000/0000-00 usr=12.345.678/0001-95 "
                                                  "ctr=5 tipo=2"));
}

// The document keeps its elements in the order in which they were first touched, whether by Set or
// by Get.
TEST(MGMDocumentos, ElementosNaOrdemDoPrimeiroUso)
{
    EXPECT_EQ(NewEnvNfeRequest()->XML(), QStringLiteral("<EnvNfeRequest/>"));
    EXPECT_EQ(NewConsultaNfeRequest()->XML(), QStringLiteral("<ConsultaNfeRequest/>"));
    IXMLNfseEnvio r = NewEnvNfeRequest();
    r->Set(QStringLiteral("usr"), QStringLiteral("1"));
    r->Set(QStringLiteral("usuario"), QStringLiteral("a & b"));
    // Setting a name again replaces the value in place, so usr stays first and now holds 2.
    r->Set(QStringLiteral("usr"), QStringLiteral("2"));
    // Reading an element that does not exist returns an empty text and also creates it, which is
    // why f2n appears in the XML below.
    EXPECT_EQ(r->Get(QStringLiteral("f2n")), QString());
    r->Set(QStringLiteral("txt"), QString());
    EXPECT_EQ(r->XML(), QStringLiteral("<EnvNfeRequest><usr>2</usr><usuario>a &amp; b</usuario><f2n/><txt/></EnvNfeRequest>"));
    // Escaping applies only to the XML text; Get returns the value as it was set.
    EXPECT_EQ(r->Get(QStringLiteral("usuario")), QStringLiteral("a & b"));
    EXPECT_EQ(TXMLNfseEnvio::ElementosEnvNfe().size(), 110);
}

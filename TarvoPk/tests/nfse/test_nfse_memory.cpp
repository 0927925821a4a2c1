// The NFS-e provider Memory (system 102): the lot document against a file
// written by hand, the four operations against the loopback provider server
// (service description read first, SOAPAction, operation element, argument
// order, hash), the readings of its answers, bad answers, and a whole run of
// three invoices from the factory to the lot query.
#include "nTestes.h"
#include "ApoioTesteFaturamento.h"
#include "nServidorTesteSoap.h"
#include "nTesteCertificados.h"
#include "nfse/modelo/TarvoNfseMemory_U.h"
#include "nfse/rps/TarvoDPGerarArqRpsObj_U.h"
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/nUtilNFSE.h"
#include "xml/nXMLDocument.h"
#include "core/Decimal.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QSslCertificate>
#include <QSslKey>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

// The tests give this value to the configuration, expect it as the last parameter of the
// operations they check, and search the written logs for it. The searches compare bytes, so it has
// to stay plain ASCII to read the same in ISO-8859-1 and UTF-8.
const QString kMemoryHash = QStringLiteral("Hash-Memory-7f3e91");
// Ends in a dot on purpose: the operation name is appended to it, so importarLoteRPS gives the
// SOAPAction "urn:loterpswsdl#tm_lote_rps_service.importarLoteRPS". Answers are registered and
// requests checked with the same prefix.
const QString kMemoryAcao = QStringLiteral("urn:loterpswsdl#tm_lote_rps_service.");

QVariant MemoryDec(const char* t) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(t))); }

// The service description the server gives: port loterpswsdlPort of service
// loterpswsdl at `endereco`, beside another port that must not be taken.
QString MemoryWsdl(const QString& endereco)
{
    // The other port stands first, with an address that differs from the good one. A reader that
    // took the first port, or the first soap:address, would post there and the test would fail.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
               "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
               "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" targetNamespace=\"urn:loterpswsdl\">"
               "<service name=\"loterpswsdl\">"
               "<port name=\"outraPort\" binding=\"tns:b2\"><soap:address location=\"http://127.0.0.1:1/errado\"/></port>"
               "<port name=\"loterpswsdlPort\" binding=\"tns:b\"><soap:address location=\"%1\"/></port>"
               "</service></definitions>")
        .arg(endereco);
}

// An RPC answer of `operacao` carrying `conteudo` escaped as its result, in
// ISO-8859-1 as the charset says.
TnRespostaTeste MemoryResposta(const QString& operacao, const QString& conteudo, int status = 200)
{
    // The ampersand has to be replaced first. In the other order "<" would become "&lt;" and then
    // "&amp;lt;", and the provider would read back the text "&lt;" instead of a tag.
    QString c = conteudo;
    c.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
    // Both values go into one arg call, which fills the places in a single pass. With two chained
    // calls, a "%2" or similar inside the first value would be taken for a place and replaced.
    const QString env = QStringLiteral(
                            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><SOAP-ENV:Envelope "
                            "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body>"
                            "<ns1:tm_lote_rps_service.%1Response xmlns:ns1=\"urn:loterpswsdl\"><return>%2</return>"
                            "</ns1:tm_lote_rps_service.%1Response></SOAP-ENV:Body></SOAP-ENV:Envelope>")
                            .arg(operacao, c);
    // The body is turned into Latin-1 bytes to agree with the declared charset. A character
    // outside Latin-1 has no byte there and would be lost, so the contents given to this function
    // must keep to that set.
    TnRespostaTeste r;
    r.Status = status;
    r.Corpo = env.toLatin1();
    r.ContentType = "text/xml; charset=ISO-8859-1";
    return r;
}

// The operation element of a request: its local name, namespace and
// parameters in order.
struct MemoryOperacao {
    // The parameters are kept as a list of pairs and not as a map, so that a comparison also
    // notices a wrong order or a repeated name.
    QString nome, ns;
    QList<QPair<QString, QString>> parametros;
};

// Finds the elements by depth: the envelope is level 1, the body 2, the operation 3 and its
// parameters 4. The parameter values come back with their entities resolved, so a lot sent as
// escaped text can be compared with the original lot. On malformed text the loop ends at the error
// and returns what was read so far, which then fails the caller's comparison.
MemoryOperacao MemoryLerOperacao(const QString& envelope)
{
    MemoryOperacao op;
    QString texto = envelope;
    // The text is already decoded, so the encoding named in its declaration no longer describes
    // it. The declaration is taken out together with any blanks before it.
    texto.remove(QRegularExpression(QStringLiteral(R"(^\s*<\?xml[^>]*\?>)")));
    QXmlStreamReader x(texto);
    int nivel = 0;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++nivel;
            if (nivel == 3) {
                op.nome = x.name().toString();
                op.ns = x.namespaceUri().toString();
            } else if (nivel == 4) {
                const QString nome = x.name().toString();
                // readElementText consumes the parameter's end tag, so the EndElement branch does
                // not see it and the level is lowered here. Without that, the second parameter
                // would count as level 5 and be skipped. It also stops with an error at a child
                // element, so a lot sent as real XML instead of escaped text would not pass.
                op.parametros.append({nome, x.readElementText()});
                --nivel;
            }
        } else if (t == QXmlStreamReader::EndElement) {
            --nivel;
        }
    }
    return op;
}

// A configuration with the service description's address and the hash,
// stored enciphered as the registration stores it.
TCfgNfse MemoryCfg(const QString& url)
{
    // The settings are "key=value" lines separated by CRLF. Here they go to the setter in clear,
    // while the run that starts from the database passes the same text through CifrarConfiguracoes
    // before it inserts the row.
    TCfgNfse cfg;
    cfg.SetConfiguracoes(QStringLiteral("Url=") + url + QStringLiteral("\r\nhashValidador=") + kMemoryHash);
    return cfg;
}

// Gives each test its own loopback server and its own log folder. A test registers an answer with
// Responder, calls the provider class with a configuration that holds just the description's
// address, and then uses UltimaOperacao to check the exchange and get the parameters to compare.
class NfseMemoryServidorTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        // The database of the base class is prepared first. A fatal failure in SetUp keeps the
        // test body from running, so no test goes on without a folder for its logs.
        TnTesteBanco::SetUp();
        ASSERT_TRUE(m_pasta.isValid());
        // The description is the sole place where the service address appears, as the
        // configuration does not hold it. A POST that arrives at /memory/servico therefore shows
        // that the address was read from here.
        m_servidor.Responder(QStringLiteral("/memory/loterps.php"), QString(),
                             TnRespostaTeste::Texto(MemoryWsdl(m_servidor.Url(QStringLiteral("/memory/servico")))));
    }
    void Responder(const QString& operacao, const QString& conteudo)
    {
        // The tests with a table of cases register the same operation again on each round and
        // count on the latest answer being the one served.
        m_servidor.Responder(QStringLiteral("/memory/servico"), kMemoryAcao + operacao, MemoryResposta(operacao, conteudo));
    }
    QString UrlWsdl() const { return m_servidor.Url(QStringLiteral("/memory/loterps.php?wsdl")); }
    // The operation posted last, after checking it went where the
    // description says with the action of its external name.
    MemoryOperacao UltimaOperacao(const QString& operacao)
    {
        // An operation is expected to leave two requests at the end of the list, the GET of the
        // description and then the POST. The list is held in a local variable because the
        // references below point into it.
        const QList<TnRequisicaoTeste> rs = m_servidor.Requisicoes();
        EXPECT_GE(rs.size(), 2);
        const TnRequisicaoTeste& wsdl = rs.at(rs.size() - 2);
        EXPECT_EQ(wsdl.Metodo, "GET");
        EXPECT_EQ(wsdl.Caminho, "/memory/loterps.php?wsdl");
        const TnRequisicaoTeste& r = rs.last();
        EXPECT_EQ(r.Metodo, "POST");
        EXPECT_EQ(r.Caminho, "/memory/servico");
        EXPECT_EQ(r.SoapAction, kMemoryAcao + operacao);
        EXPECT_EQ(r.ContentType(), "text/xml; charset=ISO-8859-1");
        // The checks are EXPECT and not ASSERT because an ASSERT returns without a value and
        // cannot be used in a function that returns one. After a failed check the operation is
        // still returned, and the caller compares its parameters as well.
        const MemoryOperacao op = MemoryLerOperacao(r.Texto());
        EXPECT_EQ(op.nome, QStringLiteral("tm_lote_rps_service.") + operacao);
        EXPECT_EQ(op.ns, QStringLiteral("urn:loterpswsdl"));
        return op;
    }
    // The folder is deleted with its contents when the test ends, so a log found in it was written
    // by the test that owns it.
    QTemporaryDir m_pasta;
    // A new server for each test starts with no recorded requests, which is what lets the full run
    // demand an exact number of them.
    TnServidorTesteSoap m_servidor;
};

// A lot of one RPS whose CodigoTributacaoMunicipio is "0107" (Id 101) and
// "0199" (Id 102).
const QString kMemoryLoteEnviado = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsEnvio><LoteRps codMunicipio=\"8105\" versao=\"1\" Id=\"999999\">"
    "<NumeroLote>17</NumeroLote><ListaRps>"
    "<Rps><InfRps Id=\"101\"><Servico><CodigoTributacaoMunicipio>0107</CodigoTributacaoMunicipio></Servico>"
    "<Prestador><Cnpj>11222333000181</Cnpj></Prestador></InfRps></Rps>"
    "<Rps><InfRps Id=\"102\"><Servico><CodigoTributacaoMunicipio>0199</CodigoTributacaoMunicipio></Servico></InfRps></Rps>"
    "</ListaRps></LoteRps></EnviarLoteRpsEnvio>");

// An NFS-e as the provider puts it in a nota.
QString MemoryNfse(const char* numero, const QString& rps, const QString& emissao)
{
    // The number is used twice, so "9005" also gives the verification code "CV-9005". The RPS
    // number and the date are taken as free text so that a test can pass values that cannot be
    // read, such as "7A".
    return QStringLiteral("<Nfse><InfNfse><Numero>%1</Numero><CodigoVerificacao>CV-%1</CodigoVerificacao>"
                          "<DataEmissao>%3</DataEmissao><NumeroRps>%2</NumeroRps></InfNfse></Nfse>")
        .arg(QString::fromLatin1(numero), rps, emissao);
}
QString MemoryEscapar(QString t)
{
    // Works on its own copy of the text. Entities already in it are escaped once more, "&amp;"
    // becoming "&amp;amp;", and the case with entities in the verification code depends on this.
    return t.replace(u'&', QStringLiteral("&amp;")).replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
}

} // namespace

// Compares the generated lot with the expected text as a whole, so a change of element order,
// number format, empty element or namespace fails the test, not just a wrong value.
TEST(NfseMemoryLote, TresRpsContraOArquivoEscritoAMao)
{
    auto* base = dynamic_cast<TTarvoGerarArqRPS*>(CriarDMNovo(QStringLiteral("TTarvoGerarArqRPS")));
    ASSERT_NE(base, nullptr);
    // The datasets used below belong to the data module. The guard holds it until the test ends,
    // and the references taken from it are valid no longer than that.
    TnDMGuard guarda(base);
    TnClientDataSet& ds = *base->FCdsRps;
    // Writes just the fields named in the map, the others staying null. That is how the expected
    // 0.00 of the deductions, other retentions and discounts comes about: no row gives those
    // fields a value.
    auto linha = [&ds](const QVariantMap& v) {
        ds.Append();
        for (auto it = v.begin(); it != v.end(); ++it) ds.FieldByName(it.key())->SetValue(it.value());
        ds.Post();
    };
    // Values common to the three RPS. Amounts with fewer than two decimals show the padding,
    // 1234.5 becoming 1234.50. Accented texts show which fields lose their accents: the
    // description, name and address do, the e-mail and telephone keep them. The series "A" is set
    // although the expected Serie element is empty.
    const QVariantMap comum{{"NumeroLote", 17},
                            {"IdentificacaoRpsSerie", "A"},
                            {"IdentificacaoRpsTipo", "1"},
                            {"DataEmissao", QDateTime(QDate(2024, 3, 15), QTime(14, 5, 9))},
                            {"NaturezaOperacao", "1"},
                            {"Status", true},
                            {"ServicoValorServicos", MemoryDec("1234.5")},
                            {"ServicoValorPis", MemoryDec("6.5")},
                            {"ServicoValorCofins", MemoryDec("30")},
                            {"ServicoValorInss", MemoryDec("0")},
                            {"ServicoValorIr", MemoryDec("15")},
                            {"ServicoValorCsll", MemoryDec("10")},
                            {"ServicoIssRetido", false},
                            {"ServicoValorIss", MemoryDec("24.69")},
                            {"ServicoAliquota", MemoryDec("2")},
                            {"ServicoItemListaServico", "17.01"},
                            {"ServicoCodigoCnae", "6920601"},
                            {"ServicoDiscriminacao", QStringLiteral("Honorários contábeis de março")},
                            {"ServicoCodigoMunicipio", 4205407},
                            {"PrestadorCnpj", "11222333000181"},
                            {"PrestadorInscricaoMunicipal", "12345"},
                            {"PrestadorCodigoRAIS", "8105"},
                            {"TomadorInscrFederalTipo", 2},
                            {"TomadorInscrFederal", "11444777000161"},
                            {"TomadorRazaoSocial", QStringLiteral("Construções Ávila Ltda")},
                            {"TomadorEndereco", QStringLiteral("Rua São João")},
                            {"TomadorEnderecoNumero", "100"},
                            {"TomadorEnderecoComplemento", QStringLiteral("Próximo à praça")},
                            {"TomadorEnderecoBairro", QStringLiteral("Jardim Atlântico")},
                            {"TomadorEnderecoCodigoMunicipio", "4205407"},
                            {"TomadorEnderecoUf", "SC"},
                            {"TomadorEnderecoCep", "88015200"},
                            {"TomadorContatoTelefone", QStringLiteral("(48) 3333-4444 ramal São")},
                            {"TomadorEmail", QStringLiteral("cobrança@construções.com.br")}};
    // Inserting an existing key replaces its value, so each RPS is the common map with a few
    // changes. The first two get the municipality code 4205407 while the third keeps 8105, and the
    // lot header is expected to hold 8105: the code there has to come from the last row.
    QVariantMap r1 = comum;
    r1.insert("IdentificacaoRpsNumero", 101);
    r1.insert("PrestadorCodigoRAIS", "4205407");
    // Takes the other side of each choice: a false status is written as 2 instead of 1, retained
    // ISS as 1 instead of 2, and a taker of type 1 as Cpf instead of Cnpj. Its different provider
    // CNPJ must show in its own Prestador and not in the lot header.
    QVariantMap r2 = comum;
    r2.insert("IdentificacaoRpsNumero", 102);
    r2.insert("Status", false);
    r2.insert("ServicoIssRetido", true);
    r2.insert("PrestadorCnpj", "99888777000100");
    r2.insert("PrestadorCodigoRAIS", "4205407");
    r2.insert("TomadorInscrFederalTipo", 1);
    r2.insert("TomadorInscrFederal", "52998224725");
    QVariantMap r3 = comum;
    r3.insert("IdentificacaoRpsNumero", 103);
    // An amount of ten digits before the point, rounded half away from zero
    // to its cents as every other.
    r3.insert("ServicoValorServicos", MemoryDec("2000000000.005"));
    for (const QVariantMap& r : {r1, r2, r3}) linha(r);
    // Items of the first and the last RPS: the lot reads none of them, and
    // they still follow their RPS once it is written.
    TnClientDataSet& itens = *base->FCdsItensNota;
    // Two items for 101, none for 102 and one for 103. The different counts let the checks at the
    // end tell which RPS the item dataset is following.
    for (int numero : {101, 101, 103}) {
        itens.Append();
        itens.FieldByName("NumeroNs")->SetValue(numero);
        itens.FieldByName("SerieNS")->SetValue(QStringLiteral("A"));
        itens.Post();
    }

    // The request holds the addresses of the datasets, so both have to outlive Exec. The mapper is
    // obtained from the same dataset that the request points to.
    TnGeradorLoteRequest req;
    req.CdsRps = &ds;
    req.MapperRps = PegarMapperRps(ds);
    req.CdsItensNota = &itens;
    const TnGeradorLoteResponse resp = TnGeradorLoteMemory().Exec(req);

    // Each InfRps written by hand from the layout: `numero`, its status, ISS
    // retained, value, CNPJ/CPF of the taker and the provider's CNPJ.
    auto inf = [](const char* numero, const char* status, const char* issRetido, const char* valor, const char* tomador,
                  const char* cnpj) {
        // The places are numbered by argument and not by position in the text: %4 comes before %3,
        // and %6 before %5. The taker's document arrives as a ready element, because its tag
        // changes between Cnpj and Cpf. All the arguments go in one call, so a value is not
        // searched for places again.
        return QStringLiteral(
                   "<Rps><InfRps Id=\"%1\"><IdentificacaoRps><Numero>%1</Numero><Serie/><Tipo>1</Tipo></IdentificacaoRps>"
                   "<DataEmissao>2024-03-15T14:05:09</DataEmissao><NaturezaOperacao>1</NaturezaOperacao><Status>%2</Status>"
                   "<Servico><Valores><ValorServicos>%4</ValorServicos><ValorDeducoes>0.00</ValorDeducoes>"
                   "<ValorPis>6.50</ValorPis><ValorCofins>30.00</ValorCofins><ValorInss>0.00</ValorInss>"
                   "<ValorIr>15.00</ValorIr><ValorCsll>10.00</ValorCsll><IssRetido>%3</IssRetido>"
                   "<ValorIss>24.69</ValorIss><OutrasRetencoes>0.00</OutrasRetencoes><Aliquota>2.00</Aliquota>"
                   "<DescontoIncondicionado>0.00</DescontoIncondicionado><DescontoCondicionado>0.00</DescontoCondicionado>"
                   "</Valores><CodigoTributacaoMunicipio>17.01</CodigoTributacaoMunicipio><CodigoCnae>6920601</CodigoCnae>"
                   "<Discriminacao>Honorarios contabeis de marco</Discriminacao><CodigoMunicipio>4205407</CodigoMunicipio>"
                   "</Servico><Prestador><Cnpj>%6</Cnpj><InscricaoMunicipal>12345</InscricaoMunicipal></Prestador>"
                   "<Tomador><IdentificacaoTomador><CpfCnpj>%5</CpfCnpj></IdentificacaoTomador>"
                   "<RazaoSocial>Construcoes Avila Ltda</RazaoSocial><Endereco><Endereco>Rua Sao Joao</Endereco>"
                   "<Numero>100</Numero><Complemento>Proximo a praca</Complemento><Bairro>Jardim Atlantico</Bairro>"
                   "<CodigoMunicipio>4205407</CodigoMunicipio><Uf>SC</Uf><Cep>88015200</Cep></Endereco>"
                   "<Email>cobrança@construções.com.br</Email><Telefone>(48) 3333-4444 ramal São</Telefone></Tomador>"
                   "</InfRps></Rps>")
            .arg(QString::fromLatin1(numero), QString::fromLatin1(status), QString::fromLatin1(issRetido),
                 QString::fromLatin1(valor), QString::fromLatin1(tomador), QString::fromLatin1(cnpj));
    };
    // The header values are written out here and not taken from the rows, so that an error in
    // choosing the row they come from is noticed. The count of 3 has to agree with the InfRps
    // blocks that follow.
    const QString esperado =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                       "<EnviarLoteRpsEnvio xmlns:xs=\"urn:loterpswsdl\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                       "<LoteRps codMunicipio=\"8105\" versao=\"1\" Id=\"999999\"><NumeroLote>17</NumeroLote>"
                       "<Cnpj>11222333000181</Cnpj><InscricaoMunicipal>12345</InscricaoMunicipal>"
                       "<QuantidadeRps>3</QuantidadeRps><ListaRps>") +
        inf("101", "1", "2", "1234.50", "<Cnpj>11444777000161</Cnpj>", "11222333000181") +
        inf("102", "2", "1", "1234.50", "<Cpf>52998224725</Cpf>", "99888777000100") +
        inf("103", "1", "2", "2000000000.01", "<Cnpj>11444777000161</Cnpj>", "11222333000181") +
        QStringLiteral("</ListaRps></LoteRps></EnviarLoteRpsEnvio>");
    EXPECT_EQ(resp.LoteGerado, esperado);
    EXPECT_TRUE(resp.ExtensaoArquivo.isEmpty());
    EXPECT_TRUE(resp.Erros.isEmpty());
    // The generator leaves the RPS dataset after its last row. The items follow that position: one
    // item for 103 at the end, and two again once the cursor goes back to 101. A generator that
    // left the items detached from their RPS would fail one of these two counts.
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(itens.RecordCount(), 1);
    ds.First();
    EXPECT_EQ(itens.RecordCount(), 2);
}

// The markup characters and a carriage return of a text escaped as XML
// writes them, every other character as itself, an empty text as an empty
// element; a lot without RPS has no ListaRps.
TEST(NfseMemoryLote, TextosEscapadosELoteSemRps)
{
    auto* base = dynamic_cast<TTarvoGerarArqRPS*>(CriarDMNovo(QStringLiteral("TTarvoGerarArqRPS")));
    ASSERT_NE(base, nullptr);
    TnDMGuard guarda(base);
    TnClientDataSet& ds = *base->FCdsRps;
    TnGeradorLoteRequest req;
    req.CdsRps = &ds;
    req.MapperRps = PegarMapperRps(ds);

    // Runs before there is any row. The values that would come from a row are then empty and raise
    // no error: an attribute stays as an empty pair of quotes, an element is written in its short
    // form, and the count is 0.
    EXPECT_EQ(TnGeradorLoteMemory().Exec(req).LoteGerado,
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                             "<EnviarLoteRpsEnvio xmlns:xs=\"urn:loterpswsdl\" "
                             "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                             "<LoteRps codMunicipio=\"\" versao=\"1\" Id=\"999999\"><NumeroLote/><Cnpj/>"
                             "<InscricaoMunicipal/><QuantidadeRps>0</QuantidadeRps></LoteRps></EnviarLoteRpsEnvio>"));

    ds.Append();
    ds.FieldByName("IdentificacaoRpsNumero")->SetValue(7);
    // A double quote is escaped in an attribute, where it would end the value, and left alone in
    // element text. The telephone below carries the same character to show the difference.
    ds.FieldByName("PrestadorCodigoRAIS")->SetValue(QStringLiteral("81&05\""));
    ds.FieldByName("TomadorEmail")->SetValue(QStringLiteral("a&b<c>@x.com"));
    // A carriage return has to be written as a character reference, because an XML reader turns a
    // plain CRLF into a single LF and the CR would be lost. The sequence "]]>" is not allowed in
    // element text, so its ">" must be escaped. The euro sign, outside Latin-1, shows that other
    // characters pass unchanged.
    ds.FieldByName("TomadorContatoTelefone")->SetValue(QStringLiteral("1\r\n2 \"q\" 'a'\t\u20AC]]>"));
    ds.Post();
    const QString lote = TnGeradorLoteMemory().Exec(req).LoteGerado;
    // Just fragments are checked here, since most fields of the row are null. The lot is added to
    // the failure message so that the difference can be seen.
    EXPECT_TRUE(lote.contains(QStringLiteral("<LoteRps codMunicipio=\"81&amp;05&quot;\" versao=\"1\" Id=\"999999\">")))
        << lote.toStdString();
    EXPECT_TRUE(lote.contains(QStringLiteral("<Email>a&amp;b&lt;c&gt;@x.com</Email>"
                                             "<Telefone>1&#13;\n2 \"q\" 'a'\t\u20AC]]&gt;</Telefone></Tomador>")))
        << lote.toStdString();
    EXPECT_TRUE(lote.contains(QStringLiteral("<IdentificacaoRps><Numero>7</Numero><Serie/><Tipo/></IdentificacaoRps>")))
        << lote.toStdString();
}

// A character a document cannot hold (a control other than tab, LF and
// CR, a NUL among them; U+FFFE, U+FFFF) is a blank, as the XML library
// writes it, and the lot stays well-formed; a text with a surrogate is
// written as its UTF-8 form reads back (a pair is its character, a lone
// surrogate what that form makes of it), escaped as any other.
TEST(NfseMemoryLote, ControlesComoBrancosEComSubstitutos)
{
    auto* base = dynamic_cast<TTarvoGerarArqRPS*>(CriarDMNovo(QStringLiteral("TTarvoGerarArqRPS")));
    ASSERT_NE(base, nullptr);
    TnDMGuard guarda(base);
    TnClientDataSet& ds = *base->FCdsRps;
    TnGeradorLoteRequest req;
    req.CdsRps = &ds;
    req.MapperRps = PegarMapperRps(ds);
    // A low surrogate with no high one before it. What it should become is worked out on the next
    // line by a round trip through UTF-8, so the test does not fix which replacement the
    // conversion uses.
    const QString sozinho = QString(QChar(char16_t(0xDC00)));
    const QString sozinhoLido = QString::fromUtf8(sozinho.toUtf8());
    // Built from a QChar so that the string has length 1. Text read as a C string would end at
    // this character.
    const QString nul = QString(QChar(char16_t(0)));
    struct Caso { QString texto; QString email; };
    // The NUL stands in the middle, at the start and beside a surrogate, each time with a check
    // that the text is not cut at it. In the third case 0x02, 0x1F and U+FFFE each become one
    // blank while the tab and the line feed stay, giving "a b \tc\nd ". The surrogate cases put
    // markup next to the surrogate, as escaping has to go on working around it.
    const Caso casos[] = {
        {QStringLiteral("ab") + nul + QStringLiteral("<cd"), QStringLiteral("<Email>ab &lt;cd</Email>")},
        {nul + QStringLiteral("x"), QStringLiteral("<Email> x</Email>")},
        {QStringLiteral("a") + QChar(0x02) + QStringLiteral("b") + QChar(0x1F) + QStringLiteral("\tc\nd") + QChar(0xFFFE),
         QStringLiteral("<Email>a b \tc\nd </Email>")},
        {QStringLiteral("a\U0001F600<b"), QStringLiteral("<Email>a\U0001F600&lt;b</Email>")},
        {QStringLiteral("a") + sozinho + QStringLiteral("&\r"),
         QStringLiteral("<Email>a") + sozinhoLido + QStringLiteral("&amp;&#13;</Email>")},
        {QStringLiteral("a>") + sozinho + nul + QStringLiteral("z"),
         QStringLiteral("<Email>a&gt;") + sozinhoLido + QStringLiteral(" z</Email>")},
        {QStringLiteral("ab") + nul + sozinho, QStringLiteral("<Email>ab ") + sozinhoLido + QStringLiteral("</Email>")},
    };
    // Each round builds a lot of a single RPS. The row is deleted at the end, or the next lot
    // would also hold the earlier texts. First comes before Delete because the generator leaves
    // the cursor past the last row.
    for (const Caso& c : casos) {
        ds.Append();
        ds.FieldByName("IdentificacaoRpsNumero")->SetValue(1);
        ds.FieldByName("TomadorEmail")->SetValue(c.texto);
        ds.Post();
        const QString lote = TnGeradorLoteMemory().Exec(req).LoteGerado;
        // The closing part after the e-mail ties the match to the end of the value, so extra
        // characters left behind by the generator would be noticed.
        EXPECT_TRUE(lote.contains(c.email + QStringLiteral("<Telefone/></Tomador>"))) << lote.toStdString();
        TnXMLDocument lido;
        EXPECT_NO_THROW(lido.LoadFromXML(lote)) << lote.toStdString();
        ds.First();
        ds.Delete();
    }
}

// The answer holds errors and a protocol together, and both have to be returned. Its errors come
// in three forms: in CDATA, as plain text, and with the CDATA markers themselves escaped, which
// must be removed from the message.
TEST_F(NfseMemoryServidorTeste, EnvioComErrosEProtocoloELeituraDasRejeicoes)
{
    // The answer comes in ISO-8859-1 and is read by its charset.
    Responder(QStringLiteral("importarLoteRPS"),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><retorno>"
                             "<erro><![CDATA[Erro 1: CNPJ não autorizado]]></erro>"
                             "<erro>O código de tributação no município do serviço informado no RPS id \"102\" não se "
                             "refere ao cadastrado no sistema.</erro>"
                             "<erro>O Código de Tributação no Município do Serviço do RPS id \"999\" não se refere ao "
                             "cadastrado no sistema.</erro>"
                             "<erro>&lt;![CDATA[O código de tributação no município do serviço não se refere ao "
                             "cadastrado no sistema.]]&gt;</erro>"
                             "<protocolo>778899</protocolo></retorno>"));
    const TCfgNfse cfg = MemoryCfg(UrlWsdl());
    // The request points to the configuration, which therefore has to stay alive through Exec. The
    // lot number and the log folder together decide where the log read at the end of the test is
    // found.
    TnTransmitidorLoteRequest req;
    req.Lote = kMemoryLoteEnviado;
    req.CfgNfse = &cfg;
    req.NumeroLote = 17;
    req.PastaLog = m_pasta.path();
    TnTransmitidorLoteMemory transmissor;
    const TnTransmitidorLoteResponse r = transmissor.Exec(req);
    // An error about the taxation code that names an RPS gets that RPS's code from the sent lot:
    // for id 102 the lot holds 0199. Id 999 is not in the lot, so the sentence is still added but
    // ends after its colon and blank. The last error names no RPS and stays as it came. The second
    // and third also differ in capitals and wording, and both have to be recognised.
    const QStringList erros{
        QStringLiteral("Erro 1: CNPJ não autorizado"),
        QStringLiteral("O código de tributação no município do serviço informado no RPS id \"102\" não se refere ao "
                       "cadastrado no sistema. Código de tributação utilizado para o RPS 102: 0199"),
        QStringLiteral("O Código de Tributação no Município do Serviço do RPS id \"999\" não se refere ao cadastrado no "
                       "sistema. Código de tributação utilizado para o RPS 999: "),
        QStringLiteral("O código de tributação no município do serviço não se refere ao cadastrado no sistema.")};
    EXPECT_EQ(r.Erros, erros);
    EXPECT_EQ(r.Protocolo, QStringLiteral("778899"));
    EXPECT_TRUE(r.Conteudo.contains(QStringLiteral("CNPJ não autorizado")));
    EXPECT_TRUE(r.NfseGeradas.isEmpty());
    EXPECT_TRUE(r.CertificadoUtilizado.isEmpty());

    const MemoryOperacao op = UltimaOperacao(QStringLiteral("importarLoteRPS"));
    // The request has no field for the municipality or the CNPJ. Both are read from the lot: 8105
    // from the codMunicipio attribute and the CNPJ from the Prestador of the first RPS.
    const QList<QPair<QString, QString>> parametros{{QStringLiteral("xml"), kMemoryLoteEnviado},
                                                    {QStringLiteral("codMunicipio"), QStringLiteral("8105")},
                                                    {QStringLiteral("cnpjPrestador"), QStringLiteral("11222333000181")},
                                                    {QStringLiteral("hashValidador"), kMemoryHash}};
    EXPECT_EQ(op.parametros, parametros);
    // The exchange log keeps the hash masked.
    QFile log(QDir(m_pasta.path()).filePath(QStringLiteral("Memory_importarLoteRPS_17_request.xml")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray texto = log.readAll();
    // Two checks are needed. The absence of the hash alone would also hold for a log without the
    // parameter; the mask shows that it was there and was covered.
    EXPECT_FALSE(texto.contains(kMemoryHash.toLatin1()));
    EXPECT_TRUE(texto.contains("########"));
}

// Each bad answer must end in an EnException whose message names the operation and the cause, so
// that the user can tell which call failed.
TEST_F(NfseMemoryServidorTeste, RespostasRuinsLevantamExcecaoComAOperacao)
{
    const TCfgNfse cfg = MemoryCfg(UrlWsdl());
    TnTransmitidorLoteRequest req;
    req.Lote = kMemoryLoteEnviado;
    req.CfgNfse = &cfg;
    const QString fault = QStringLiteral(
        "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><SOAP-ENV:Fault>"
        "<faultcode>SOAP-ENV:Server</faultcode><faultstring>Hash inválido</faultstring></SOAP-ENV:Fault></SOAP-ENV:Body>"
        "</SOAP-ENV:Envelope>");
    // The cases fail at different stages: a good envelope whose result is not XML, a fault sent
    // with status 500 whose own text must reach the message, a 503 with a body that is not XML,
    // and an empty body with status 200.
    const struct {
        const char* nome;
        TnRespostaTeste resposta;
        QStringList trechos;
    } casos[] = {
        {"não é XML", MemoryResposta(QStringLiteral("importarLoteRPS"), QStringLiteral("protocolo 12")),
         {QStringLiteral("importarLoteRPS"), QStringLiteral("mal formado")}},
        {"SOAP fault", TnRespostaTeste::Texto(fault, 500), {QStringLiteral("importarLoteRPS"), QStringLiteral("Hash inválido")}},
        {"HTTP 503", TnRespostaTeste::Texto(QStringLiteral("indisponível"), 503),
         {QStringLiteral("importarLoteRPS"), QStringLiteral("503")}},
        {"sem resultado", TnRespostaTeste::Texto(QStringLiteral(
                              "<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                              "<SOAP-ENV:Body/></SOAP-ENV:Envelope>")),
         {QStringLiteral("importarLoteRPS"), QStringLiteral("não devolveu resposta")}},
    };
    // The answer is registered directly and not through the fixture's helper, because three of the
    // four must go out without the normal envelope around them.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        m_servidor.Responder(QStringLiteral("/memory/servico"), kMemoryAcao + QStringLiteral("importarLoteRPS"), c.resposta);
        try {
            TnTransmitidorLoteMemory().Exec(req);
            // ADD_FAILURE records the failure without throwing, so the catch below does not take
            // it for the expected exception.
            ADD_FAILURE() << "sem exceção";
        } catch (const EnException& e) {
            for (const QString& t : c.trechos) EXPECT_TRUE(e.Message().contains(t)) << e.Message().toStdString();
        }
    }
    // A description without the port.
    m_servidor.Responder(QStringLiteral("/memory/loterps.php"), QString(),
                         TnRespostaTeste::Texto(QStringLiteral("<definitions><service name=\"loterpswsdl\"/></definitions>")));
    // Comes last because the description just registered replaces the good one for the rest of the
    // test. The service is present but has no port, and the message has to name the port looked
    // for as well as the operation.
    try {
        TnTransmitidorLoteMemory().Exec(req);
        ADD_FAILURE() << "sem exceção";
    } catch (const EnException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("loterpswsdlPort"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("importarLoteRPS"))) << e.Message().toStdString();
    }
}

// Goes through the readings of a lot query: still in the queue, no notes, notes in the forms the
// provider uses, and notes with a value that cannot be read.
TEST_F(NfseMemoryServidorTeste, ConsultaDoLote)
{
    const TCfgNfse cfg = MemoryCfg(UrlWsdl());
    TnConsultadorNfseRequest req;
    req.CfgNfse = &cfg;
    req.Protocolo = QStringLiteral("778899");
    req.CodigoRAISEscrit = QStringLiteral("8105");
    req.CnpjEscrit = QStringLiteral("11222333000181");
    // The NFS-e in the answer carries the RPS number but no series, so the series in the results
    // has to come from this field.
    req.SerieRPSOriginal = QStringLiteral("A");
    req.NumeroLoteRPS = 12;
    req.PastaLogs = m_pasta.path();
    const QString semNotas = QStringLiteral("<erro>Não há notas geradas para o lote de protocolo 778899</erro>");
    // Together with the "no notes" error this means that the lot is still waiting, and the error
    // is replaced by SnMemoryFilaProcessamento. Without it the same error is returned as received,
    // which the second case checks.
    const QString fila = QStringLiteral("<situacao>O lote está na fila de processamento</situacao>");
    TnNfseResumo n5;
    n5.NfseNumero = QStringLiteral("9005");
    n5.NumeroNS = 5;
    n5.SerieNS = QStringLiteral("A");
    n5.CodigoVerif = QStringLiteral("CV-9005");
    // The time is dropped: "06/03/2024 10:15:00", read day first, and "2024-03-06 10:15:00" both
    // give 6 March 2024 at midnight.
    n5.DataEmissao = QDateTime(QDate(2024, 3, 6), QTime(0, 0));
    TnNfseResumo n6 = n5;
    n6.NfseNumero = QStringLiteral("9006");
    n6.NumeroNS = 6;
    n6.CodigoVerif = QStringLiteral("CV-9006");
    // Escaped once as text, the NFS-e's own entities and quotes read whole.
    TnNfseResumo n7 = n5;
    n7.NfseNumero = QStringLiteral("9007");
    n7.NumeroNS = 7;
    n7.CodigoVerif = QStringLiteral("CV&\"9007\"");
    // The changes are made before the escaping, while the tags can still be found as written. The
    // "<" at the end of the second search text limits it to the end of the element. MemoryEscapar
    // then turns "&amp;" into "&amp;amp;", and the envelope adds another layer, so the reader must
    // undo exactly one layer at each step to get CV&"9007".
    const QString nfse7 = MemoryNfse("9007", "7", "06/03/2024 10:15:00")
                              .replace(QStringLiteral("<Nfse>"), QStringLiteral("<Nfse versao=\"1.00\">"))
                              .replace(QStringLiteral("CV-9007<"), QStringLiteral("CV&amp;&quot;9007&quot;<"));
    // In the third case the last nota has no xml element and is passed over without an error, so
    // three notas give two results, in the order of the answer.
    const struct {
        const char* nome;
        QString resposta;
        QStringList erros;
        QList<TnNfseResumo> nfse;
    } casos[] = {
        {"na fila", QStringLiteral("<retorno>") + semNotas + fila + QStringLiteral("</retorno>"),
         {SnMemoryFilaProcessamento}, {}},
        {"sem notas fora da fila", QStringLiteral("<retorno>") + semNotas + QStringLiteral("</retorno>"),
         {QStringLiteral("Não há notas geradas para o lote de protocolo 778899")}, {}},
        {"escapada, em CDATA e sem xml",
         QStringLiteral("<retorno><nota><xml>") + MemoryEscapar(MemoryNfse("9005", "5", "06/03/2024 10:15:00")) +
             QStringLiteral("</xml></nota><nota><xml><![CDATA[") + MemoryNfse("9006", "6", "2024-03-06 10:15:00") +
             QStringLiteral("]]></xml></nota><nota><numero>1</numero></nota></retorno>"),
         {}, {n5, n6}},
        {"escapada com entidades e aspas",
         QStringLiteral("<retorno><nota><xml>") + MemoryEscapar(nfse7) + QStringLiteral("</xml></nota></retorno>"), {}, {n7}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Responder(QStringLiteral("consultarLoteRPS"), c.resposta);
        const TnConsultadorNfseResponse r = TnConsultadorNfseMemory().Exec(req);
        EXPECT_EQ(r.Erros, c.erros);
        EXPECT_EQ(r.XML, c.resposta);
        // A wrong count stops the test here, because the loop below indexes both lists by the
        // expected size.
        ASSERT_EQ(r.NfseGeradas.size(), c.nfse.size());
        for (int i = 0; i < c.nfse.size(); ++i) {
            EXPECT_EQ(r.NfseGeradas[i].NfseNumero, c.nfse[i].NfseNumero);
            EXPECT_EQ(r.NfseGeradas[i].NumeroNS, c.nfse[i].NumeroNS);
            EXPECT_EQ(r.NfseGeradas[i].SerieNS, c.nfse[i].SerieNS);
            EXPECT_EQ(r.NfseGeradas[i].CodigoVerif, c.nfse[i].CodigoVerif);
            EXPECT_EQ(r.NfseGeradas[i].DataEmissao, c.nfse[i].DataEmissao);
        }
        const MemoryOperacao op = UltimaOperacao(QStringLiteral("consultarLoteRPS"));
        // The code and the CNPJ come from the request's own fields here, as a query has no lot to
        // read them from. The protocol takes the place that the lot has when sending.
        const QList<QPair<QString, QString>> parametros{{QStringLiteral("protocolo"), QStringLiteral("778899")},
                                                        {QStringLiteral("codMunicipio"), QStringLiteral("8105")},
                                                        {QStringLiteral("cnpjPrestador"), QStringLiteral("11222333000181")},
                                                        {QStringLiteral("hashValidador"), kMemoryHash}};
        EXPECT_EQ(op.parametros, parametros);
    }
    // "7A" is not a number, and 31 February does not exist. Neither may be skipped or turned into
    // a near value: the exception has to show the field and the text exactly as received.
    const struct {
        const char* nome;
        QString nfse, trecho;
    } ruins[] = {
        {"NumeroRps", MemoryNfse("9007", "7A", "06/03/2024"), QStringLiteral("NumeroRps \"7A\"")},
        {"DataEmissao", MemoryNfse("9007", "7", "31/02/2024 10:00:00"), QStringLiteral("DataEmissao \"31/02/2024 10:00:00\"")},
    };
    for (const auto& c : ruins) {
        SCOPED_TRACE(c.nome);
        Responder(QStringLiteral("consultarLoteRPS"),
                  QStringLiteral("<retorno><nota><xml>") + MemoryEscapar(c.nfse) + QStringLiteral("</xml></nota></retorno>"));
        try {
            TnConsultadorNfseMemory().Exec(req);
            ADD_FAILURE() << "sem exceção";
        } catch (const EnException& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("consultarLoteRPS"))) << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(c.trecho)) << e.Message().toStdString();
        }
    }
}

// Checks how the confirmation and the errors of an answer combine into success, request only, or
// failure.
TEST_F(NfseMemoryServidorTeste, CancelamentoDaNfse)
{
    // A fixed clock lets the cancellation date be compared exactly, as the provider's answer
    // brings no date.
    SetRelogio([] { return QDateTime(QDate(2024, 4, 2), QTime(16, 20, 0)); });
    // Puts the real clock back when the test leaves by any path, an exception or a failed ASSERT
    // included. Otherwise the fixed time would reach the tests that run later in the same process.
    struct Relogio {
        ~Relogio() { SetRelogio(nullptr); }
    } relogio;
    const TCfgNfse cfg = MemoryCfg(UrlWsdl());
    TnCanceladorNfseRequest req;
    req.CfgNfse = &cfg;
    req.NfseResumo.NfseNumero = QStringLiteral("9005");
    // The municipality sent is the one of the note, in the form given here. The parameters below
    // expect 4205407 unchanged, where the sending and the query use 8105.
    req.CodigoMunicipioNota = QStringLiteral("4205407");
    req.CnpjEscrit = QStringLiteral("11222333000181");
    req.PastaLogs = m_pasta.path();
    // A confirmation of blanks alone is no success, yet it gives no error either. An error
    // outweighs a confirmation in the same answer. A confirmation that still requires the approval
    // of the city's inspector counts as success, but is marked as a request only, so that the
    // caller can tell it from a finished cancellation.
    const struct {
        const char* nome;
        QString resposta;
        bool sucesso, somenteSolicitacao;
        QStringList erros;
    } casos[] = {
        {"confirmada", QStringLiteral("<retorno><confirmacao>NFS-e cancelada</confirmacao></retorno>"), true, false, {}},
        {"confirmação vazia", QStringLiteral("<retorno><confirmacao>  </confirmacao></retorno>"), false, false, {}},
        {"erro com confirmação",
         QStringLiteral("<retorno><erro><![CDATA[Prazo expirado]]></erro><confirmacao>ok</confirmacao></retorno>"), false,
         false, {QStringLiteral("Prazo expirado")}},
        {"aguarda o fiscal",
         QStringLiteral("<retorno><confirmacao>O Pedido de cancelamento foi enviado e requer aprovação do fiscal da "
                        "prefeitura.</confirmacao></retorno>"),
         true, true, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        Responder(QStringLiteral("cancelarNFSE"), c.resposta);
        const TnCanceladorNfseResponse r = TnCanceladorNfseMemory().Exec(req);
        EXPECT_EQ(r.Sucesso, c.sucesso);
        EXPECT_EQ(r.SomenteSolicitacao, c.somenteSolicitacao);
        EXPECT_EQ(r.Erros, c.erros);
        EXPECT_EQ(r.Conteudo, c.resposta);
        // The date is filled in for the cases that fail too, so it does not by itself mean that
        // the note was cancelled.
        EXPECT_EQ(r.DataCancelamento, QDateTime(QDate(2024, 4, 2), QTime(16, 20, 0)));
        const MemoryOperacao op = UltimaOperacao(QStringLiteral("cancelarNFSE"));
        const QList<QPair<QString, QString>> parametros{{QStringLiteral("numeroNFSE"), QStringLiteral("9005")},
                                                        {QStringLiteral("codMunicipio"), QStringLiteral("4205407")},
                                                        {QStringLiteral("cnpjPrestador"), QStringLiteral("11222333000181")},
                                                        {QStringLiteral("hashValidador"), kMemoryHash}};
        EXPECT_EQ(op.parametros, parametros);
    }
}

// Follows three notes from the database through the generated file, the sending and the query, and
// back to the database. It shows that the parts tested alone above also work when the factory puts
// them together.
TEST_F(NfseMemoryServidorTeste, TresNotasDaFabricaAteAConsultaDoLote)
{
    using apoio_faturamento::InserirNota;
    // Sets the wait before the lot query to zero so that the test does not stand still. The object
    // below removes the setting when the test ends, by whatever path.
    QSettings().setValue(SnChaveEsperaConsultaLote, 0);
    struct Espera {
        ~Espera() { QSettings().remove(SnChaveEsperaConsultaLote); }
    } espera;
    // The rows go in with the referenced ones first: country, state and municipality, then the
    // establishment, the configuration and the office that point to them.
    InserirLinha("PAIS", {{"CODIGOPAIS", 1058}, {"NOMEPAIS", "Brasil"}});
    InserirLinha("ESTADO", {{"SIGLAESTADO", "SC"}, {"NOMEESTADO", "Santa Catarina"}, {"CODIGOPAIS", 1058},
                            {"ESTADOBRASIL", "1"}, {"CODIGOIBGE", 42}});
    // The municipality has two codes, 8105 and 4205407. The run is expected to send 8105, so a
    // mix-up of the two columns would show in the parameters checked below.
    InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}, {"NOMEMUNIC", "Florianópolis"},
                               {"CODIGORAIS", 8105}, {"CODIGOFEDERAL", 4205407}});
    InserirLinha("TIPOLOGRADOURO", {{"CODIGOTIPOLOGRAD", 1}, {"DESCRTIPOLOGRAD", "Rua"}});
    InserirLinha("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Contábil Um"},
                           {"INSCRFEDERAL", "11.222.333/0001-81"}, {"INSCRMUNIC", "12345"}, {"CODIGOTIPOLOGRAD", 1},
                           {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}, {"CEPENDERESTAB", "88010-000"}});
    InserirLinha("CFGNFSE", {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Memory"}, {"TIPOAMBIENTE", "2"},
                             {"CONFIGURACOES", CifrarConfiguracoes(QStringLiteral("Url=") + UrlWsdl()
                                                                   + QStringLiteral("\r\nhashValidador=") + kMemoryHash)}});
    // Ties the office to provider 102 and to the configuration row inserted just above, which is
    // where the run finds the address and the hash.
    InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"}, {"CODIGOEMPRESA", 1},
                                {"CODIGOESTAB", 1}, {"SISTEMANFSE", 102}, {"CODIGOCFGNFSE", 1}});
    // The last lot number is 11 here and the run is asked for lot 12. At the end this column must
    // hold 12.
    InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                   {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"VALORMINIMOINSS", "0"},
                                   {"DETALHASERVICOSNF", 1}, {"NUMEROLOTE", 11}});
    InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 12}, {"RAZAOSOCIALCLIENTE", "Cliente Doze Ltda"},
                             {"INSCRFEDERAL", "11.444.777/0001-61"}, {"TIPOINSCR", 2}, {"SIGLAESTADO", "SC"},
                             {"CODIGOMUNIC", 10}, {"LOGRADCLIENTE", "AV"}, {"ENDERECOCLIENTE", "Beira-Mar"},
                             {"NUMENDERCLIENTE", "100"}, {"BAIRROENDERCLIENTE", "Centro"},
                             {"CEPENDERCLIENTE", "88015-200"}, {"EMAILCLIENTE", QStringLiteral("cobrança@cliente.com.br")}});
    InserirLinha("SERVICOCONTRATO", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 12}, {"IRRF", "1"}, {"PIS", "1"},
                                     {"COFINS", "1"}, {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "0"},
                                     {"CODIGOCAIXACONTA", 1}, {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}});
    InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 10}, {"DESCRSERVICOESCRIT", "CONSULTORIA"},
                                   {"VALORSERVICOESCRIT", "0"}, {"TIPOSERVICO", 1}, {"PIS", "1"}, {"COFINS", "1"},
                                   {"CSLL", "1"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
    // Each note has one item of 1000.00, and its ISS of 50.00 is 5% of that, so amounts and rate
    // agree.
    for (int numero : {5, 6, 7}) {
        InserirNota(1, "A", numero, {{"CODIGOCLIENTE", 12}, {"VALORISS", "50.00"}, {"ALIQISS", "5"}});
        InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"SEQSERVNOTAITEM", 1},
                                         {"CODIGOSERVICOESCRIT", 10}, {"QTDADESERVNOTAITEM", "1"},
                                         {"VALORUNITSERVNOTAITEM", "1000.00"}, {"VALORTOTALSERVNOTAITEM", "1000.00"},
                                         {"CODIGOMUNICIPAL", "1701"}});
        // The run writes the number of the NFS-e back into this row, so each note needs one for
        // the last checks to find it.
        InserirLinha("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"RPSSUBSTITUIDO", "0"},
                                            {"INTERMSERVICO", "0"}, {"TIPOINSCRINTERMEDIARIO", 1}, {"CONSTRUCAOCIVIL", "0"},
                                            {"NATUREZAOPERACAO", 1}, {"SIGLAESTADOLOCALTRIB", "SC"}, {"CODIGOMUNICLOCALTRIB", 10},
                                            {"SIGLAESTADOLOCALPREST", "SC"}, {"CODIGOMUNICLOCALPREST", 10},
                                            {"OPTANTESIMPLESNACIONAL", "1"}, {"INCENTIVADORCULTURAL", "0"},
                                            {"CODIGOCNAESERVICO", "6920601"}, {"CODIGOTRIBMUNICSERVICO", "0107"}});
    }
    Responder(QStringLiteral("importarLoteRPS"), QStringLiteral("<retorno><protocolo>778899</protocolo></retorno>"));
    // The answer to the query is built with NFS-e 9005, 9006 and 9007 for notes 5, 6 and 7. Both
    // answers have to be registered before Executar, because the sending and the query happen
    // inside that one call.
    QString notas;
    for (int n : {5, 6, 7})
        notas += QStringLiteral("<nota><xml>") +
                 MemoryEscapar(MemoryNfse(QByteArray::number(9000 + n).constData(), QString::number(n), "06/03/2024 09:00:00")) +
                 QStringLiteral("</xml></nota>");
    Responder(QStringLiteral("consultarLoteRPS"), QStringLiteral("<retorno>") + notas + QStringLiteral("</retorno>"));

    TnDMPowerParam* dm = TnNfseFactory::CriarDPGerarLote(102, false);
    ASSERT_NE(dm, nullptr);
    TnDMGuard guarda(dm);
    auto* p = dynamic_cast<TTarvoDPGerarArqRpsObj*>(dm);
    ASSERT_NE(p, nullptr);
    // Confirms that the factory chose this provider's generator and transmitter for system 102.
    // The class used for the query is not looked at here; the requests recorded later show that
    // the query was made.
    EXPECT_NE(dynamic_cast<TnGeradorLoteMemory*>(p->GeradorLote()), nullptr);
    EXPECT_NE(dynamic_cast<TnTransmitidorLoteMemory*>(p->TransmitidorLote()), nullptr);
    // The parameters are given as text, numbers included. The range from 5 to 7 takes in the three
    // notes, and the path is the folder where the lot, the answer and the logs are looked for
    // below.
    p->Param("pCodigoEscrit").SetValue("1");
    p->Param("pSerieNF").SetValue("A");
    p->Param("pNumNotaInicio").SetValue("5");
    p->Param("pNumNotaFinal").SetValue("7");
    p->Param("pLote").SetValue("12");
    p->Param("pPath").SetValue(m_pasta.path());
    p->Executar();

    const QDir pasta(m_pasta.path());
    // Comparing the whole list also shows that the run left no second lot file, for example one
    // with another extension.
    EXPECT_EQ(pasta.entryList({QStringLiteral("Lote_RPS_*")}, QDir::Files), QStringList{QStringLiteral("Lote_RPS_12.xml")});
    QFile arquivo(pasta.filePath(QStringLiteral("Lote_RPS_12.xml")));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = arquivo.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsEnvio ")) << bytes.left(80).toStdString();
    // The file is read as bytes to check its real encoding: "ç" must be the two UTF-8 bytes C3 A7.
    // The literal is split because a hexadecimal escape takes all the hex digits that follow, and
    // the "a" after A7 would become part of it.
    EXPECT_TRUE(bytes.contains("<Email>cobran\xC3\xA7" "a@cliente.com.br</Email>"));
    EXPECT_TRUE(bytes.contains("<QuantidadeRps>3</QuantidadeRps>"));

    const QList<TnRequisicaoTeste> rs = m_servidor.Requisicoes();
    QStringList acoes;
    // Reduces each request to a short word. For a POST, section with -1 takes what follows the
    // last dot of the SOAPAction, which is the operation name. The expected list shows the
    // description being read again before the second operation.
    for (const TnRequisicaoTeste& r : rs) acoes << (r.Metodo == "GET" ? QStringLiteral("GET") : r.SoapAction.section(u'.', -1));
    EXPECT_EQ(acoes, (QStringList{QStringLiteral("GET"), QStringLiteral("importarLoteRPS"), QStringLiteral("GET"),
                                  QStringLiteral("consultarLoteRPS")}));
    // The indexes 1 and 3 used below are the two posts, so the count has to be certain first.
    ASSERT_EQ(rs.size(), 4);
    const MemoryOperacao envio = MemoryLerOperacao(rs[1].Texto());
    // The lot that was sent must be the same text as the saved file, declaration included, so that
    // the file can serve as a record of what the city received.
    EXPECT_EQ(envio.parametros.value(0).second, QString::fromUtf8(bytes));
    EXPECT_EQ(envio.parametros.value(1).second, QStringLiteral("8105"));
    // The query has to carry the protocol that the first answer gave. No parameter of the run
    // holds it.
    EXPECT_EQ(MemoryLerOperacao(rs[3].Texto()).parametros.value(0).second, QStringLiteral("778899"));

    // The path is made absolute because the information message below is compared with it
    // character by character.
    const QString retorno = pasta.absoluteFilePath(QStringLiteral("Envio_Lote_12_Retorno.xml"));
    EXPECT_TRUE(QFile::exists(retorno));
    EXPECT_TRUE(p->MsgTree().Textos(ntMsgConfirmacao).contains(QStringLiteral(
        "O lote RPS nº 12 foi recebido com sucesso pelo site da prefeitura. O protocolo de recebimento é 778899.")))
        << p->MsgTree().TodosTextos().join(u'\n').toStdString();
    EXPECT_TRUE(p->MsgTree().Textos(ntMsgInformacao).contains(QStringLiteral("Para mais informações, consulte o arquivo: ") + retorno));
    // The protocol has to be stored once, under the office and the lot number. A second row for
    // the same lot would fail the check as much as none.
    EXPECT_EQ(Contar("LOTERPSPROTOCOLO", "CODIGOESCRIT = 1 and NUMEROLOTERPS = 12 and PROTOCOLORECEB = '778899'"), 1);
    for (int n : {5, 6, 7})
        EXPECT_EQ(Valor("select NFSENUMERO from SERVICONOTACOMPLEM where CODIGOESCRIT = 1 and NUMERONS = ?", {n}).toString(),
                  QString::number(9000 + n));
    EXPECT_EQ(Valor("select NUMEROLOTE from CFGESCRITORIO where CODIGOESCRIT = 1").toInt(), 12);

    // No log and no answer file holds the hash in clear.
    int arquivos = 0;
    // Goes into the subfolders too, so logs are covered wherever below the given folder they were
    // written.
    for (QDirIterator it(m_pasta.path(), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray conteudo = f.readAll();
        EXPECT_FALSE(conteudo.contains(kMemoryHash.toUtf8())) << f.fileName().toStdString();
        ++arquivos;
    }
    // Without a minimum count, the search above would also pass if no file had been written at
    // all.
    EXPECT_GE(arquivos, 4);
}

// Runs without the database fixture, as the sending needs just a configuration object. It calls
// the same server twice, first without and then with the test authority configured.
TEST(NfseMemoryTls, DescricaoEServicoPorHttpsVerificados)
{
    TnTesteCertificados& certs = TnTesteCertificados::Padrao();
    const TnTesteCertificado& s = certs.ServidorPadrao();
    TnServidorTesteSoap::TnOpcoesTls tls;
    tls.Certificado = QSslCertificate(s.CertificadoPem, QSsl::Pem);
    tls.Chave = QSslKey(s.ChavePem, QSsl::Rsa, QSsl::Pem);
    TnServidorTesteSoap servidor(tls);
    // The service address put into the description comes from this server, so the POST goes over
    // TLS as well as the GET.
    servidor.Responder(QStringLiteral("/memory/loterps.php"), QString(),
                       TnRespostaTeste::Texto(MemoryWsdl(servidor.Url(QStringLiteral("/memory/servico")))));
    servidor.Responder(QStringLiteral("/memory/servico"), kMemoryAcao + QStringLiteral("importarLoteRPS"),
                       MemoryResposta(QStringLiteral("importarLoteRPS"),
                                      QStringLiteral("<retorno><protocolo>55</protocolo></retorno>")));
    ASSERT_TRUE(servidor.Url().startsWith(QStringLiteral("https://")));
    const TCfgNfse cfg = MemoryCfg(servidor.Url(QStringLiteral("/memory/loterps.php?wsdl")));
    TnTransmitidorLoteRequest req;
    req.Lote = kMemoryLoteEnviado;
    req.CfgNfse = &cfg;
    const QString chaveCA = QStringLiteral("rede/arquivoCertificadosCA");
    // Removes the setting when the test ends. Left in place, it would make later tests look for
    // the authority in the test's file.
    struct Restaurar {
        QString chave;
        ~Restaurar() { QSettings().remove(chave); }
    } restaurar{chaveCA};
    // An authority the machine does not trust: the description is not read.
    QSettings().remove(chaveCA);
    try {
        TnTransmitidorLoteMemory().Exec(req);
        ADD_FAILURE() << "sem exceção";
    } catch (const EnException& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("não é confiável"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("importarLoteRPS"))) << e.Message().toStdString();
    }
    // No request may have been recorded. The connection has to be refused during the handshake,
    // before the GET, so neither the lot nor the hash leaves the client.
    EXPECT_TRUE(servidor.Requisicoes().isEmpty());
    // Its authority configured: description and operation both over TLS.
    QSettings().setValue(chaveCA, TnTesteCertificados::GravarArquivo(
                                      QDir(PastaTemporariaTestes()).filePath(QStringLiteral("memory/ac_teste.pem")),
                                      certs.AC().CertificadoPem));
    // The same request now succeeds against the same server, which shows that the setting is read
    // anew for a call and that the refusal came from the unknown authority alone.
    EXPECT_EQ(TnTransmitidorLoteMemory().Exec(req).Protocolo, QStringLiteral("55"));
    // Two requests in all, the description and the operation of this second call. The refused
    // attempt adds none.
    EXPECT_EQ(servidor.Requisicoes().size(), 2);
}

// The ABRASF 1.0 lot of RPS over a range of invoices: the lot file and its
// schema, the values of an RPS, the problems that suppress the file and the
// ones that only skip an invoice, the lot number.
#include "nTestes.h"
#include "ApoioTesteFaturamento.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPSBase_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSAbrasf_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWS_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWSLimiteRps_U.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPSBase_U.h"
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWSGenerico_U.h"
#include "nfse/TarvoWsdlGenerico_U.h"
#include "nServidorTesteSoap.h"
#include "nTesteCertificados.h"
#include "nVerificadorXmlSec.h"
#include "xml/nCertificadoA1.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "registration/nAction.h"
#include "data/nClientDataSet.h"
#include "xml/nValidadorXsd.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <tuple>

namespace {

using apoio_faturamento::InserirNota;
using LoteAbrasf = std::unique_ptr<TTarvoDPGerarArqRPSAbrasf, void (*)(TTarvoDPGerarArqRPSAbrasf*)>;

// Each test gets a fresh database and a temporary folder, so the fixture's rows, the lot file and
// the stored lot number can all be checked together. The usual path is NotaCompleta to insert
// invoices, a generator with its parameters set, Executar, and then the message tree, the file
// from Arquivo and NumeroLoteGravado. Tests that loop over cases share one database, so they have
// to clear or restore rows themselves. The sending tests put doubles in the class registry,
// because the classes under test are created by name, and take them out again through a scope
// guard.
class GerarArqRpsAbrasfTeste : public TnTesteBanco {
protected:
    // The rows share keys and go in from the referenced to the referring: country 1058, then state
    // SC, then municipality 10, then the establishment that uses them. Tests change single columns
    // afterwards, so many expected values trace back to the literals here.
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no generator gets an
        // unusable pPath.
        ASSERT_TRUE(m_pasta.isValid());
        InserirLinha("PAIS", {{"CODIGOPAIS", 1058}, {"NOMEPAIS", "Brasil"}});
        InserirLinha("ESTADO", {{"SIGLAESTADO", "SC"}, {"NOMEESTADO", "Santa Catarina"}, {"CODIGOPAIS", 1058},
                                {"ESTADOBRASIL", "1"}, {"CODIGOIBGE", 42}});
        // CODIGORAIS decides the size of a chunk: with this value PegarNroRPSLoteLimite gives 50,
        // and tests that need chunks of three change it to 4314902.
        InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}, {"NOMEMUNIC", "Florianópolis"},
                                   {"CODIGORAIS", 4205407}, {"CODIGOFEDERAL", 4205407}});
        InserirLinha("TIPOLOGRADOURO", {{"CODIGOTIPOLOGRAD", 1}, {"DESCRTIPOLOGRAD", "Rua"}});
        // The registrations are stored with punctuation on purpose. The lot has to carry digits
        // alone, 11222333000181 and 123456, and the limit of 15 digits is tested by overwriting
        // INSCRMUNIC.
        InserirLinha("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Contábil Um"},
                               {"INSCRFEDERAL", "11.222.333/0001-81"}, {"INSCRMUNIC", "12.345-6"},
                               {"CODIGOTIPOLOGRAD", 1}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10},
                               {"CEPENDERESTAB", "88010-000"}});
        // SISTEMANFSE 0 is the plain case in which the file is kept and reported. Tests of other
        // systems update this column before they create the generator.
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"}, {"CODIGOEMPRESA", 1},
                                    {"CODIGOESTAB", 1}, {"SISTEMANFSE", 0}});
        // NUMEROLOTE starts at 9, one below the default lot of Gerador. A finished run therefore
        // shows as 10, and a suppressed or cancelled one still reads 9.
        InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                       {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"VALORMINIMOINSS", "0"},
                                       {"DETALHASERVICOSNF", 1}, {"NUMEROLOTE", 9}});
        // The phone has an area code and a dot, so that the expected 33334444 proves both are
        // dropped. NUMENDERCLIENTE matters too: null suppresses the lot, while an empty string
        // does not.
        InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 12}, {"RAZAOSOCIALCLIENTE", "Cliente Doze Ltda"},
                                 {"INSCRFEDERAL", "11.444.777/0001-61"}, {"TIPOINSCR", 2}, {"SIGLAESTADO", "SC"},
                                 {"CODIGOMUNIC", 10}, {"LOGRADCLIENTE", "AV"}, {"ENDERECOCLIENTE", "Beira-Mar"},
                                 {"NUMENDERCLIENTE", "100"}, {"BAIRROENDERCLIENTE", "Centro"},
                                 {"CEPENDERCLIENTE", "88015-200"}, {"NUMEROFONECLIENTE", "(48) 3333.4444"}});
        InserirLinha("SERVICOCONTRATO", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 12}, {"IRRF", "1"}, {"PIS", "1"},
                                         {"COFINS", "1"}, {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "0"},
                                         {"CODIGOCAIXACONTA", 1}, {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}});
        InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", 10}, {"DESCRSERVICOESCRIT", "CONSULTORIA"},
                                       {"VALORSERVICOESCRIT", "0"}, {"TIPOSERVICO", 1}, {"PIS", "1"}, {"COFINS", "1"},
                                       {"CSLL", "1"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
    }
    // An invoice of 1000.00 with one item of service 10 (municipal code
    // 1701, ISS rate `aliquota`) and, unless `complemento` is false, its
    // complement.
    static void NotaCompleta(int numero, const QVariantMap& nota = {}, const char* aliquota = "5",
                             bool complemento = true, const QVariantMap& complem = {})
    {
        // The four federal taxes here add up to 6.50 + 30.00 + 15.00 + 10.00 = 61.50, and INSS
        // comes out as 0.00. The expected net value is thus 1000.00 - 61.50 = 938.50 when no ISS
        // is retained.
        QVariantMap n{{"CODIGOCLIENTE", 12}, {"VALORPIS", "6.50"}, {"VALORCOFINS", "30.00"}, {"VALORIRRF", "15.00"},
                      {"VALORCSLL", "10.00"}, {"VALORISS", "50.00"}, {"ALIQISS", aliquota}};
        // Inserting under an existing key replaces its value, so the caller's entries win over the
        // defaults and new columns such as VALORISSRETIDO are simply added.
        for (auto it = nota.begin(); it != nota.end(); ++it) n.insert(it.key(), it.value());
        InserirNota(1, "A", numero, n);
        // The single item carries the whole 1000.00 and the municipal code. An invoice without any
        // item is treated by the generator as cancelled, which is why the case without items calls
        // InserirNota directly.
        InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"SEQSERVNOTAITEM", 1},
                                         {"CODIGOSERVICOESCRIT", 10}, {"QTDADESERVNOTAITEM", "1"},
                                         {"VALORUNITSERVNOTAITEM", "1000.00"}, {"VALORTOTALSERVNOTAITEM", "1000.00"},
                                         {"CODIGOMUNICIPAL", "1701"}});
        // Stopping here leaves a valid invoice with its item but no complement, the state in which
        // the generator skips the RPS with a warning and still writes the others.
        if (!complemento) return;
        QVariantMap c{{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"RPSSUBSTITUIDO", "0"},
                      {"INTERMSERVICO", "0"}, {"TIPOINSCRINTERMEDIARIO", 1}, {"CONSTRUCAOCIVIL", "0"},
                      {"NATUREZAOPERACAO", 1}, {"SIGLAESTADOLOCALTRIB", "SC"}, {"CODIGOMUNICLOCALTRIB", 10},
                      {"SIGLAESTADOLOCALPREST", "SC"}, {"CODIGOMUNICLOCALPREST", 10}, {"OPTANTESIMPLESNACIONAL", "1"},
                      {"INCENTIVADORCULTURAL", "0"}, {"CODIGOCNAESERVICO", "6920601"}, {"CODIGOTRIBMUNICSERVICO", "0107"}};
        // Overrides work as they do for the invoice. A null QVariant is stored as a null column,
        // which is how a test removes an optional value such as CODIGOCNAESERVICO.
        for (auto it = complem.begin(); it != complem.end(); ++it) c.insert(it.key(), it.value());
        InserirLinha("SERVICONOTACOMPLEM", c);
    }
    // Prepares a generator for the invoices inicio to fim, both included, of office 1 and series
    // A, but does not run it. The caller can still change parameters before Executar. The default
    // lot 10 follows the stored 9.
    LoteAbrasf Gerador(int inicio, int fim, int lote = 10)
    {
        auto* g = dynamic_cast<TTarvoDPGerarArqRPSAbrasf*>(CriarDMNovo(QStringLiteral("TTarvoDPGerarArqRPSAbrasf")));
        EXPECT_NE(g, nullptr);
        // The module has to be released through DestruirDMDefinitivo and not by a plain delete, so
        // the pointer carries that call as its deleter. The lambda captures nothing and therefore
        // converts to the function pointer type in LoteAbrasf.
        LoteAbrasf r{g, [](TTarvoDPGerarArqRPSAbrasf* p) { DestruirDMDefinitivo(p); }};
        g->Param("pCodigoEscrit").SetValue("1");
        g->Param("pSerieNF").SetValue("A");
        g->Param("pNumNotaInicio").SetValue(QString::number(inicio));
        g->Param("pNumNotaFinal").SetValue(QString::number(fim));
        g->Param("pLote").SetValue(QString::number(lote));
        g->Param("pPath").SetValue(m_pasta.path());
        return r;
    }
    // Rebuilds the name the generator gives its file, for example Lote_RPS_10.xml for lot 10. The
    // prefix stays the same even for a generator that renames its XML elements.
    QString Arquivo(int lote) const { return m_pasta.filePath(QStringLiteral("Lote_RPS_%1.xml").arg(lote)); }
    // A file that cannot be opened gives a null string, so a check that the text is not empty also
    // covers a lot that was never written.
    static QString Ler(const QString& arquivo)
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly)) return QString();
        return QString::fromUtf8(f.readAll());
    }
    // Reads the column from the database again at every call, so it shows what the generator
    // stored and not the value of its pLote parameter.
    static int NumeroLoteGravado() { return Valor("select NUMEROLOTE from CFGESCRITORIO where CODIGOESCRIT = 1").toInt(); }

    // The folder and whatever lots it holds are deleted when the fixture is destroyed. Within one
    // test the files stay, so cases that check for a file need different lot numbers.
    QTemporaryDir m_pasta;
};

// Returns the texts of the warnings in their order in the message tree. Tests compare the whole
// list, so an extra, repeated or reordered warning fails them.
QStringList AvisosAbrasf(TTarvoDPGerarArqRPSAbrasf& g) { return g.MsgTree().Textos(ntMsgAviso); }

// Creates a registered data module by class name and checks that it has the type T. A test's own
// subclass has to be registered under that name first, and the pointer must be gone before the
// class is unregistered.
template <class T>
std::unique_ptr<T, void (*)(T*)> NovoNivelAbrasf(const char* classe)
{
    auto* g = dynamic_cast<T*>(CriarDMNovo(QString::fromLatin1(classe)));
    EXPECT_NE(g, nullptr) << classe;
    return {g, [](T* p) { DestruirDMDefinitivo(p); }};
}

// Builds the client certificate once per process and returns its session identifier. Later calls
// give the same text, which lets a test compare the identifier handed to the lot query with this
// one.
QString CertificadoLoteAbrasf()
{
    static const QString id = [] {
        auto& certs = TnTesteCertificados::Padrao();
        const QByteArray pfx = certs.Pkcs12(certs.ClientePadrao(), QStringLiteral("1234"));
        // The sender works with an identifier and not with the certificate itself, so the opened
        // PKCS#12 content is put into the session and the key to it is what the lambda returns.
        return GuardarCertificadoNaSessao(
            TnCertificadoA1::AbrirConteudo(pfx, QStringLiteral("1234"), QStringLiteral("lote.pfx")));
    }();
    return id;
}

// The municipality of the sending tests: records what it got, answers the
// text it was given.
class ClienteEnvioAbrasfDuplo : public TWsdlServico {
public:
    // The loopback address is never contacted, because Chamar is overridden and answers from
    // memory. The list of sent texts belongs to the caller and must outlive this client.
    ClienteEnvioAbrasfDuplo(const QString& pasta, QString resposta, QStringList* enviados)
        : TWsdlServico(QStringLiteral("http://127.0.0.1:1/ws"), QStringLiteral("Envio_Lote"), pasta),
          m_resposta(std::move(resposta)), m_enviados(enviados)
    {
    }
    // Keeps the XML exactly as the sender passed it, after signing, so the signatures can be
    // verified on the recorded text.
    QString Chamar(const QString& xml) override
    {
        m_enviados->append(xml);
        return m_resposta;
    }
private:
    QString m_resposta;
    QStringList* m_enviados;
};

// A sender with a canned municipality. Resposta has to be set before Executar, since it is copied
// into the client when that is created, and Enviados can be read afterwards.
class EnvioAbrasfDuplo : public TTarvoDPGerarArqRPSAbrasfWS {
public:
    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override
    {
        // The client gets the address of Enviados because it is a separate object owned by the
        // caller of this method. The recorded texts stay with the module when the client is
        // destroyed.
        return std::make_unique<ClienteEnvioAbrasfDuplo>(FParPath, Resposta, &Enviados);
    }
    // Replaces the choice of a certificate by the shared one of the tests, so signing needs no
    // further setup in the office's rows.
    QString PegarCertificadoAbrasf() override { return CertificadoLoteAbrasf(); }
    QString Resposta;
    QStringList Enviados;
};

// Stands in for the lot query that follows an accepted lot. The sender creates it by its
// registered name, so the test holds no pointer to it and reads the results from static state.
// That state survives the object and the test, so it must be reset before a run that checks it.
class ConsultaLoteAbrasfDupla : public TnDMPowerParam, public InConsultaLoteRPS {
public:
    ConsultaLoteAbrasfDupla()
    {
        // The parameters have to exist before the sender fills them in, and Executar below reads
        // pNumeroLoteRPS back.
        for (const char* p : {"pCodigoEscrit", "pNumeroLoteRPS", "pPastaDestino"})
            npqPowerParam.AddParam(QString::fromLatin1(p), TnTipoParam::String);
    }
    void SetProcessoUser(TnDMPowerParam*) override {}
    void SetCertificado(const QString& c) override { Certificado() = c; }
    // Stores the lot twice: Lote keeps the latest one, for tests with a single lot, and Lotes
    // appends, so that chunked sending can check the number and order of the queries.
    void Executar() override
    {
        Lote() = Param("pNumeroLoteRPS").GetAsInteger();
        Lotes() << Lote();
    }
    static QList<int>& Lotes()
    {
        static QList<int> l;
        return l;
    }
    static QString& Certificado()
    {
        static QString c;
        return c;
    }
    static int& Lote()
    {
        static int n = 0;
        return n;
    }
};

} // namespace

// Mixes two complete invoices with one that lacks its complement. The incomplete one costs a
// warning but not the lot, so the file holds two RPS, passes the schema and moves the stored
// number on.
TEST_F(GerarArqRpsAbrasfTeste, DuasNotasUmLoteValidoUmaSemComplementoFicaDeFora)
{
    NotaCompleta(5);
    // Here the ISS is split into 20.00 retained and 30.00 not retained. The expected ValorIss is
    // 50.00, equal to their sum and to 5% of 1000.00, and the net value drops to 938.50 - 20.00 =
    // 918.50.
    NotaCompleta(6, {{"VALORISSRETIDO", "20.00"}, {"VALORISS", "30.00"}});
    NotaCompleta(7, {}, "5", false);
    LoteAbrasf g = Gerador(5, 7);
    g->Executar();
    EXPECT_EQ(AvisosAbrasf(*g), QStringList{QStringLiteral("RPS \"A 7\": RPS não foi incluído no lote pois não possui "
                                                           "complemento cadastrado.")});
    const QString xml = Ler(Arquivo(10));
    ASSERT_FALSE(xml.isEmpty());
    // Comparing the start of the text fixes the order of the elements, the lower-case id
    // attributes and the namespace at once. QuantidadeRps must be 2 although the range covers
    // three invoices, since it counts the RPS that went in.
    EXPECT_TRUE(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><EnviarLoteRpsEnvio "
                                              "xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\">"
                                              "<LoteRps id=\"lote1\"><NumeroLote>10</NumeroLote>"
                                              "<Cnpj>11222333000181</Cnpj><InscricaoMunicipal>123456</InscricaoMunicipal>"
                                              "<QuantidadeRps>2</QuantidadeRps><ListaRps><Rps><InfRps id=\"InfRps1\">")))
        << xml.toStdString();
    // The identifiers count the RPS inside the lot from 1 and do not follow the invoice number:
    // invoice 6 becomes InfRps2. The signatures later refer to these identifiers.
    EXPECT_TRUE(xml.contains(QStringLiteral("<InfRps id=\"InfRps2\">")));
    EXPECT_EQ(xml.count(QStringLiteral("<ListaRps>")), 1);
    // An empty list means that the schema found nothing to report. Comparing with an empty list,
    // and not just testing for emptiness, makes a failure print the schema's messages.
    EXPECT_EQ(TnValidadorXsd::Validar(xml, TnValidadorXsd::Esquema(QStringLiteral("nfse/FissLex/1.00/nfse.xsd")),
                                      QStringLiteral("lote")),
              QStringList());

    TnXMLDocument doc;
    doc.LoadFromXML(xml);
    const QList<TnXmlNode> valores = TnXmlUtils::SelectNodes(doc.DocumentElement(), TnXmlUtils::X("Valores"));
    // This must be a fatal check, because the lines below index both nodes.
    ASSERT_EQ(valores.size(), 2);
    // Not retained: IssRetido 2, no ValorIssRetido, net = total less the five federal taxes.
    EXPECT_EQ(valores[0].XML(),
              QStringLiteral("<Valores><ValorServicos>1000.00</ValorServicos><ValorPis>6.50</ValorPis>"
                             "<ValorCofins>30.00</ValorCofins><ValorInss>0.00</ValorInss><ValorIr>15.00</ValorIr>"
                             "<ValorCsll>10.00</ValorCsll><IssRetido>2</IssRetido><ValorIss>50.00</ValorIss>"
                             "<BaseCalculo>1000.00</BaseCalculo><Aliquota>00000.05</Aliquota>"
                             "<ValorLiquidoNfse>938.50</ValorLiquidoNfse></Valores>"));
    // Retained: IssRetido 1, ValorIssRetido present and taken off the net too.
    EXPECT_EQ(TnXmlUtils::GetText(valores[1], QStringLiteral("IssRetido")), QStringLiteral("1"));
    EXPECT_EQ(TnXmlUtils::GetText(valores[1], QStringLiteral("ValorIssRetido")), QStringLiteral("20.00"));
    EXPECT_EQ(TnXmlUtils::GetText(valores[1], QStringLiteral("ValorIss")), QStringLiteral("50.00"));
    EXPECT_EQ(TnXmlUtils::GetText(valores[1], QStringLiteral("ValorLiquidoNfse")), QStringLiteral("918.50"));
    const TnXmlNode tomador = TnXmlUtils::SelectNode(doc.DocumentElement(), TnXmlUtils::X("Tomador"));
    EXPECT_EQ(TnXmlUtils::GetText(tomador, QStringLiteral("CpfCnpj/Cnpj")), QStringLiteral("11444777000161"));
    // The phone was stored as (48) 3333.4444. The area code and the punctuation are gone and the
    // eight digits remain.
    EXPECT_EQ(TnXmlUtils::GetText(tomador, QStringLiteral("Contato/Telefone")), QStringLiteral("33334444"));
    EXPECT_EQ(TnXmlUtils::GetText(tomador, QStringLiteral("Endereco/Numero")), QStringLiteral("100"));
    EXPECT_EQ(NumeroLoteGravado(), 10);
}

// The rate is stored as a percentage and written as a fraction: 5 / 100 = 0.05. The expected text
// has five digits before the point and as many decimals as needed, so 2.5 gives 00000.025.
TEST_F(GerarArqRpsAbrasfTeste, AliquotaComoFracao)
{
    const std::pair<const char*, const char*> casos[] = {{"5", "00000.05"}, {"2", "00000.02"}, {"2.5", "00000.025"}};
    int numero = 20;
    for (const auto& [aliquota, esperado] : casos) {
        ++numero;
        NotaCompleta(numero, {}, aliquota);
        // The invoice number doubles as the lot number, 21 to 23, so each case writes its own file
        // and cannot read the one of the case before.
        LoteAbrasf g = Gerador(numero, numero, numero);
        g->Executar();
        const QString xml = Ler(Arquivo(numero));
        EXPECT_EQ(TnXmlUtils::GetTextTag(xml, TnXmlUtils::X("Aliquota")), QString::fromLatin1(esperado)) << aliquota;
        EXPECT_EQ(TnValidadorXsd::Validar(xml, TnValidadorXsd::Esquema(QStringLiteral("nfse/FissLex/1.00/nfse.xsd"))),
                  QStringList())
            << aliquota;
    }
}

// Each case breaks one thing, and the result must be the same: the listed warnings, no file and a
// lot number that did not move. The last warning is the common one saying that the lot was not
// generated.
TEST_F(GerarArqRpsAbrasfTeste, ProblemasQueSuprimemOArquivo)
{
    const struct {
        const char* nome;
        // The preparation runs inside the loop and not while the table is built, so each case
        // changes the database only after the one before has been cleaned up.
        std::function<void()> preparar;
        QStringList avisos;
    } casos[] = {
        {"sem itens", [] { InserirNota(1, "A", 5, {{"CODIGOCLIENTE", 12}}); },
         {QStringLiteral("RPS \"A 5\": Não foi possível incluir o RPS no lote pois já está cancelado."),
          QStringLiteral("Todos os RPS informados já foram cancelados."), QStringLiteral("Lote RPS não gerado.")}},
        {"número nulo",
         [] {
             NotaCompleta(5);
             ExecutarOutroDesktop("update CLIENTE set NUMENDERCLIENTE = null");
         },
         {QStringLiteral("Cliente não possui NUMERO de Endereço:"), QStringLiteral("Lote RPS não gerado.")}},
        {"inscrição de 16",
         [] {
             NotaCompleta(5);
             // Sixteen digits are one over the limit. The expected list holds the same warning
             // twice, so a change that reports it once will show up here.
             ExecutarOutroDesktop("update ESTAB set INSCRMUNIC = '1234567890123456'");
         },
         {QStringLiteral("RPS \"A 5\": Prestador dos serviços possui INSCRIÇÃO MUNICIPAL inválida. A mesma deve ter "
                         "no máximo 15 dígitos."),
          QStringLiteral("RPS \"A 5\": Prestador dos serviços possui INSCRIÇÃO MUNICIPAL inválida. A mesma deve ter "
                         "no máximo 15 dígitos."),
          QStringLiteral("Lote RPS não gerado.")}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        c.preparar();
        LoteAbrasf g = Gerador(5, 5);
        g->Executar();
        EXPECT_EQ(AvisosAbrasf(*g), c.avisos);
        EXPECT_FALSE(QFile::exists(Arquivo(10)));
        // The number must stay at 9, or a lot that was never written would use up a number.
        EXPECT_EQ(NumeroLoteGravado(), 9);
        // Every case uses invoice 5 again, so its rows have to go, the complement and the items
        // before the invoice they belong to. The two updates after that restore the columns the
        // cases changed.
        ExecutarOutroDesktop("delete from SERVICONOTACOMPLEM");
        ExecutarOutroDesktop("delete from SERVICONOTAITEM");
        ExecutarOutroDesktop("delete from SERVICONOTA");
        ExecutarOutroDesktop("update CLIENTE set NUMENDERCLIENTE = '100'");
        ExecutarOutroDesktop("update ESTAB set INSCRMUNIC = '12.345-6'");
    }
}

// Takes the largest registration that is still allowed, 15 digits against the 16 reported in the
// suppressing cases, together with a null optional code. Neither may cause a warning.
TEST_F(GerarArqRpsAbrasfTeste, VaziosRemovidosEInscricaoDe15)
{
    NotaCompleta(5, {}, "5", true, {{"CODIGOCNAESERVICO", QVariant()}});
    ExecutarOutroDesktop("update ESTAB set INSCRMUNIC = '123456789012345'");
    LoteAbrasf g = Gerador(5, 5);
    g->Executar();
    EXPECT_EQ(AvisosAbrasf(*g), QStringList());
    const QString xml = Ler(Arquivo(10));
    // A null CODIGOCNAESERVICO has to drop the whole element and not leave an empty one. The
    // address number behaves differently, as the next test shows.
    EXPECT_FALSE(xml.contains(QStringLiteral("CodigoCnae")));
    // The code is text, so its leading zero has to survive.
    EXPECT_TRUE(xml.contains(QStringLiteral("<CodigoTributacaoMunicipio>0107</CodigoTributacaoMunicipio>")))
        << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<InscricaoMunicipal>123456789012345</InscricaoMunicipal>")));
    EXPECT_EQ(NumeroLoteGravado(), 10);
}

TEST_F(GerarArqRpsAbrasfTeste, NumeroDeEnderecoVazioFicaComoElementoVazio)
{
    // An empty (not null) address number is no problem and keeps its
    // element; the null one is reported (ProblemasQueSuprimemOArquivo).
    NotaCompleta(5);
    ExecutarOutroDesktop("update CLIENTE set NUMENDERCLIENTE = ''");
    LoteAbrasf g = Gerador(5, 5);
    g->Executar();
    EXPECT_EQ(AvisosAbrasf(*g), QStringList());
    const QString xml = Ler(Arquivo(10));
    // The serializer writes an element without content in its short form, which is what tells this
    // case from one where the element was dropped.
    EXPECT_TRUE(xml.contains(QStringLiteral("<Numero/>"))) << xml.toStdString();
    EXPECT_EQ(NumeroLoteGravado(), 10);
}

// A municipal generator that names its elements with another prefix and
// identifier attribute.
class AbrasfOutroPrefixo : public TTarvoDPGerarArqRPSAbrasf {
public:
    void InicializarVariaveis() override
    {
        // The base runs first, so the two assignments after it have the last word on the element
        // prefix and on the name of the identifier attribute.
        TTarvoDPGerarArqRPSAbrasf::InicializarVariaveis();
        FPref = QStringLiteral("Nota");
        FNomeElementoId = QStringLiteral("Id");
    }
};

// The prefix has to reach every derived name: the root, the lot, the quantity, the list, the item
// and the value of the identifier. With Nota in place of Rps, InfRps1 turns into InfNota1.
TEST_F(GerarArqRpsAbrasfTeste, PrefixoENomeDoIdDoGeradorMunicipal)
{
    nRegisterClass(QStringLiteral("TAbrasfOutroPrefixo"), [] { return static_cast<TnDataModule*>(new AbrasfOutroPrefixo()); });
    // Unregisters the class on every way out of the test, including a fatal assertion. It is
    // declared before the generator, so the generator is destroyed first, while its class is still
    // registered.
    struct Desregistrar {
        ~Desregistrar() { nUnRegisterClass(QStringLiteral("TAbrasfOutroPrefixo")); }
    } desregistrar;
    NotaCompleta(5);
    NotaCompleta(6);
    auto g = NovoNivelAbrasf<AbrasfOutroPrefixo>("TAbrasfOutroPrefixo");
    g->Param("pCodigoEscrit").SetValue("1");
    g->Param("pSerieNF").SetValue("A");
    g->Param("pNumNotaInicio").SetValue("5");
    g->Param("pNumNotaFinal").SetValue("6");
    g->Param("pLote").SetValue("10");
    g->Param("pPath").SetValue(m_pasta.path());
    g->Executar();
    EXPECT_EQ(AvisosAbrasf(*g), QStringList());
    const QString xml = Ler(Arquivo(10));
    for (const char* trecho :
         {"<EnviarLoteNotaEnvio xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\"><LoteNota Id=\"lote1\">",
          "<QuantidadeNota>2</QuantidadeNota><ListaNota><Nota><InfNota Id=\"InfNota1\"><IdentificacaoNota><Numero>5<",
          "<Nota><InfNota Id=\"InfNota2\"><IdentificacaoNota><Numero>6<", "</ListaNota></LoteNota></EnviarLoteNotaEnvio>"})
        EXPECT_TRUE(xml.contains(QString::fromUtf8(trecho))) << trecho << "\n" << xml.toStdString();
    // The search is case-sensitive and covers the whole document, so one element name written out
    // by hand instead of being built from the prefix makes it fail.
    EXPECT_FALSE(xml.contains(QStringLiteral("Rps")));
    EXPECT_FALSE(xml.contains(QStringLiteral(" id=")));
}

TEST_F(GerarArqRpsAbrasfTeste, OutrosProblemasDaNota)
{
    // A cancelled invoice that still has items goes in with Status 2; a
    // service without municipal code and an office without municipal
    // registration are reported, and the file is suppressed.
    NotaCompleta(5, {{"CANCELADANS", "1"}});
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = null");
    ExecutarOutroDesktop("update ESTAB set INSCRMUNIC = null");
    LoteAbrasf g = Gerador(5, 5);
    g->Executar();
    // The order is part of the check: the registration warning comes once before and once after
    // the warning about the service, and the message about the lot closes the list.
    EXPECT_EQ(AvisosAbrasf(*g),
              (QStringList{QStringLiteral("RPS \"A 5\": Prestador dos serviços não possui INSCRIÇÃO MUNICIPAL."),
                           QStringLiteral("Serviço 10 não possui código municipal"),
                           QStringLiteral("RPS \"A 5\": Prestador dos serviços não possui INSCRIÇÃO MUNICIPAL."),
                           QStringLiteral("Lote RPS não gerado.")}));
    EXPECT_FALSE(QFile::exists(Arquivo(10)));
    // The document stays in memory even though the file was suppressed, so the status of the
    // cancelled invoice can be read there.
    ASSERT_TRUE(g->FXmlDocument);
    EXPECT_EQ(TnXmlUtils::GetText(g->FXmlDocument->DocumentElement(), TnXmlUtils::X("Status")), QStringLiteral("2"));
}

// Runs the same valid invoice under different values of SISTEMANFSE. The systems differ in whether
// the file is left on disk and whether its path is reported. None of them may produce a warning,
// and all of them store the lot number.
TEST_F(GerarArqRpsAbrasfTeste, SistemasNfse)
{
    // The two flags are independent: systems 40 and 160 leave the file but do not announce it, and
    // 159 neither leaves nor announces one.
    const struct {
        int sistema;
        bool arquivo;
        bool mensagemArquivo;
    } casos[] = {{0, true, true}, {40, true, false}, {160, true, false}, {159, false, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sistema);
        ExecutarOutroDesktop("delete from SERVICONOTACOMPLEM");
        ExecutarOutroDesktop("delete from SERVICONOTAITEM");
        ExecutarOutroDesktop("delete from SERVICONOTA");
        ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = ?", {c.sistema});
        NotaCompleta(5);
        // Gives the lots 20, 60, 180 and 179, so no case can find the file of another. As 179
        // follows 180, the last case also shows that the stored number is the lot given and not
        // the highest so far.
        const int lote = 20 + c.sistema;
        LoteAbrasf g = Gerador(5, 5, lote);
        g->Executar();
        EXPECT_EQ(AvisosAbrasf(*g), QStringList());
        EXPECT_EQ(QFile::exists(Arquivo(lote)), c.arquivo);
        const QStringList info = g->MsgTree().Textos(ntMsgInformacao);
        EXPECT_EQ(info.contains(QStringLiteral("Arquivo gerado com sucesso em ") + Arquivo(lote)), c.mensagemArquivo)
            << info.join(QLatin1Char('|')).toStdString();
        const QStringList confirmacao = g->MsgTree().Textos(ntMsgConfirmacao);
        // The text is checked by its start and end only, because the plain generator adds no row
        // to FCdsRps here. The complete sentence is checked in MensagemDaApiDeIntegracao.
        EXPECT_EQ(std::any_of(confirmacao.begin(), confirmacao.end(),
                              [](const QString& t) {
                                  return t.startsWith(QStringLiteral("RPS número ")) &&
                                         t.endsWith(QStringLiteral(" através do menu: Arquivos/Consultar Lote de RPS"));
                              }),
                  c.sistema == 159);
        EXPECT_EQ(NumeroLoteGravado(), lote);
    }
}

// The object-model adapter of an integration API leaves its RPS in FCdsRps.
class AbrasfComRpsDaApi : public TTarvoDPGerarArqRPSAbrasf {
public:
    void GerarLote() override
    {
        // The base generates the lot first and the row is appended afterwards, so it is there when
        // Executar builds its confirmation. The invoice number and series in that message come
        // from this row.
        TTarvoDPGerarArqRPSAbrasf::GerarLote();
        FCdsRps->Append();
        FCdsRps->FieldByName(QStringLiteral("IdentificacaoRpsNumero"))->SetValue(5);
        FCdsRps->FieldByName(QStringLiteral("IdentificacaoRpsSerie"))->SetValue(QStringLiteral("A"));
        FCdsRps->FieldByName(QStringLiteral("NumeroLote"))->SetValue(FParLote);
        FCdsRps->Post();
    }
};

// With an RPS in FCdsRps, systems 156 and 159 both confirm with the full sentence, which names the
// RPS, its series and the lot to consult. They differ in the file: 156 leaves it on disk and 159
// does not.
TEST_F(GerarArqRpsAbrasfTeste, MensagemDaApiDeIntegracao)
{
    nRegisterClass(QStringLiteral("TAbrasfComRpsDaApi"), [] { return static_cast<TnDataModule*>(new AbrasfComRpsDaApi()); });
    struct Desregistrar {
        ~Desregistrar() { nUnRegisterClass(QStringLiteral("TAbrasfComRpsDaApi")); }
    } desregistrar;
    const struct {
        int sistema;
        bool arquivo;
        int lote;
        const char* mensagem;
    } casos[] = {{156, true, 31,
                  "RPS número 5 série A enviado para prefeitura por meio da API de integração. Para acompanhar o status "
                  "da NFS-e, consulte o lote 31 através do menu: Arquivos/Consultar Lote de RPS"},
                 {159, false, 32,
                  "RPS número 5 série A enviado para prefeitura por meio da API de integração. Para acompanhar o status "
                  "da NFS-e, consulte o lote 32 através do menu: Arquivos/Consultar Lote de RPS"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sistema);
        ExecutarOutroDesktop("delete from SERVICONOTACOMPLEM");
        ExecutarOutroDesktop("delete from SERVICONOTAITEM");
        ExecutarOutroDesktop("delete from SERVICONOTA");
        ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = ?", {c.sistema});
        NotaCompleta(5);
        auto g = NovoNivelAbrasf<AbrasfComRpsDaApi>("TAbrasfComRpsDaApi");
        g->Param("pCodigoEscrit").SetValue("1");
        g->Param("pSerieNF").SetValue("A");
        g->Param("pNumNotaInicio").SetValue("5");
        g->Param("pNumNotaFinal").SetValue("5");
        g->Param("pLote").SetValue(QString::number(c.lote));
        g->Param("pPath").SetValue(m_pasta.path());
        g->Executar();
        EXPECT_EQ(AvisosAbrasf(*g), QStringList());
        EXPECT_EQ(g->MsgTree().Textos(ntMsgConfirmacao), QStringList{QString::fromUtf8(c.mensagem)});
        // The path of the file is not announced for either system, even though the file of system
        // 156 exists.
        EXPECT_EQ(g->MsgTree().Textos(ntMsgInformacao).join(QLatin1Char('|')).contains(QStringLiteral("Arquivo gerado")),
                  false);
        EXPECT_EQ(QFile::exists(Arquivo(c.lote)), c.arquivo);
        EXPECT_EQ(NumeroLoteGravado(), c.lote);
    }
}

// With pCancelamento set, the run builds the RPS and counts it, but has no lasting effect: no file
// appears and the stored number stays at 9. The count of 1 proves that the run did not simply stop
// early.
TEST_F(GerarArqRpsAbrasfTeste, CancelamentoNaoGravaNemAvancaOLote)
{
    NotaCompleta(5);
    LoteAbrasf g = Gerador(5, 5);
    g->Param("pCancelamento").SetValue("1");
    g->Executar();
    EXPECT_FALSE(QFile::exists(Arquivo(10)));
    EXPECT_EQ(NumeroLoteGravado(), 9);
    EXPECT_EQ(g->FQtdeRPSGerados, 1);
}

// Covers three small contracts of the base generator that need no invoice: where its menu entry
// appears, that a client for sending has to come from a subclass, and how a value is looked up in
// a list.
TEST_F(GerarArqRpsAbrasfTeste, MenuHookDeEnvioELista)
{
    LoteAbrasf g = Gerador(5, 5);
    TnActionList lista;
    g->GerarPrincAction(lista, {}, {int(nmTarvo)});
    ASSERT_EQ(lista.Count(), 1);
    const TnAction* a = lista.Actions().front().get();
    EXPECT_EQ(a->Name, QStringLiteral("actTTarvoDPGerarArqRPSAbrasf"));
    EXPECT_EQ(a->Category, QStringLiteral("110 Arquivos"));
    EXPECT_EQ(a->Caption, QStringLiteral("Gerar RPS NFSe Abrasf"));
    TnActionList outra;
    // The entry depends on the module passed in, so asking for two other modules must leave the
    // list empty.
    g->GerarPrincAction(outra, {}, {int(nmDovra), int(nmKestu)});
    EXPECT_EQ(outra.Count(), 0);

    // The base class cannot send by itself. A sending level that forgets to override this method
    // gets an exception that names the method, which the exact text pins down.
    try {
        g->CriarWsdlServicoEnviar();
        ADD_FAILURE() << "sem exceção";
    } catch (const EnException& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("\"TTarvoDPGerarArqRPSAbrasf.CriarWsdlServicoEnviar: TWsdlServico\" não implementado."));
    }
    // The value after the equals sign has to match as a whole: 5 is found in b=5 but not in b=55,
    // so a plain search for the text would be wrong.
    EXPECT_TRUE(TTarvoDPGerarArqRPSAbrasf::ContemValorNaLista("5", "a=1\r\nb=5"));
    EXPECT_FALSE(TTarvoDPGerarArqRPSAbrasf::ContemValorNaLista("5", "a=1\r\nb=55"));
}

// ==== the sending level and the chunks

TEST_F(GerarArqRpsAbrasfTeste, LimiteEmPartesCadaUmaComSeuLote)
{
    // No invoice in any chunk: each chunk reports it and still takes a lot
    // number; the parameters keep the last chunk's values.
    const struct {
        int sistema;
        int fim;
        const char* ultimoInicio;
        const char* ultimoFim;
        int partes;
    } casos[] = {{0, 120, "101", "120", 3}, {159, 3, "3", "3", 3}, {0, 40, "1", "40", 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sistema);
        ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = ?", {c.sistema});
        // The parts of the case before moved the number on, and the expectation below counts from
        // 9 again.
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
        for (int i = 0; i < c.partes; ++i)
            esperado << QStringLiteral("Não existem notas fiscais com o número dentro da faixa informada.");
        EXPECT_EQ(AvisosAbrasf(*g), esperado);
        EXPECT_EQ(g->Param("pNumNotaInicio").GetAsString(), QString::fromLatin1(c.ultimoInicio));
        EXPECT_EQ(g->Param("pNumNotaFinal").GetAsString(), QString::fromLatin1(c.ultimoFim));
        // The first part uses lot 10 and each further part the next number, so three parts end at
        // 9 + 3 = 12, both in the parameter and in the database.
        EXPECT_EQ(g->Param("pLote").GetAsString(), QString::number(9 + c.partes));
        EXPECT_EQ(NumeroLoteGravado(), 9 + c.partes);
    }
}

// The limit is looked up when it is asked for, so the same object gives 50 and then 3 once the
// municipality's code has changed. This level also adds no menu entry of its own.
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

// Checks signing apart from sending: a lot is written by the plain generator, read by the sending
// level, signed and then verified against the test authority's certificate.
TEST_F(GerarArqRpsAbrasfTeste, AssinaturaDasRpsEDoLote)
{
    NotaCompleta(5);
    NotaCompleta(6);
    LoteAbrasf g = Gerador(5, 6);
    g->Executar();
    auto ws = NovoNivelAbrasf<TTarvoDPGerarArqRPSAbrasfWS>("TTarvoDPGerarArqRPSAbrasfWS");
    // The file name is normally left by the run that wrote the lot. Here another object wrote it,
    // so the name has to be set by hand before the content is read.
    ws->FNomeArquivoLoteRPS = Arquivo(10);
    const QString lote = ws->PegarConteudoArqXMLLote();
    // The file begins with an XML declaration, but the content read for sending begins with the
    // root element, so it can be placed inside a SOAP body.
    ASSERT_TRUE(lote.startsWith(QStringLiteral("<EnviarLoteRpsEnvio xmlns="))) << lote.left(80).toStdString();
    const QByteArray ac = TnTesteCertificados::Padrao().AC().CertificadoDer;
    const QString esquema = TnValidadorXsd::Esquema(QStringLiteral("nfse/FissLex/1.00/nfse.xsd"));

    // With false as the third argument, each RPS is signed as well as the lot: 2 + 1 = 3
    // signatures. The lot encloses the RPS, so changing or signing an RPS after the lot has been
    // signed would break the lot's digest.
    const QString tudo = ws->AssinarLote(lote, CertificadoLoteAbrasf(), false, QString());
    ASSERT_EQ(ContarAssinaturasXml(tudo), 3);
    const char* referencias[] = {"#InfRps1", "#InfRps2", "#lote1"};
    for (int i = 0; i < 3; ++i) {
        const TnVerificacaoXml v = VerificarAssinaturaXml(tudo, ac, i);
        EXPECT_TRUE(v.Valida) << i << ": " << v.Erro.toStdString();
        EXPECT_EQ(v.Referencia, QString::fromLatin1(referencias[i]));
    }
    // The schema is checked again after signing, because a signature put in the wrong place could
    // verify and still be refused by the schema.
    EXPECT_EQ(TnValidadorXsd::Validar(tudo, esquema), QStringList()) << tudo.toStdString();

    // With true, the RPS stay unsigned and the only signature refers to the lot.
    const QString soLote = ws->AssinarLote(lote, CertificadoLoteAbrasf(), true, QString());
    ASSERT_EQ(ContarAssinaturasXml(soLote), 1);
    const TnVerificacaoXml v = VerificarAssinaturaXml(soLote, ac, 0);
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    EXPECT_EQ(v.Referencia, QStringLiteral("#lote1"));
}

// Feeds sample answers straight into MontarRetorno. Success depends on the answer holding no
// messages, and the messages are flattened into lines of the form code - text - correction.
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

    // The two messages must keep their order and become separate lines. The sending test relies on
    // this count when it expects a refusal because of 2 problems.
    r = ws->MontarRetorno(QStringLiteral("<EnviarLoteRpsResposta") + ns +
                          QStringLiteral("><ListaMensagemRetorno><MensagemRetorno><Codigo>E1</Codigo><Mensagem>Um"
                                         "</Mensagem></MensagemRetorno><MensagemRetorno><Codigo>E2</Codigo><Mensagem>Dois"
                                         "</Mensagem></MensagemRetorno></ListaMensagemRetorno></EnviarLoteRpsResposta>"));
    EXPECT_FALSE(r.Sucesso);
    ASSERT_EQ(r.Mensagens.size(), 2);
    EXPECT_EQ(r.Mensagens, (QStringList{QStringLiteral("E1 - Um"), QStringLiteral("E2 - Dois")}));

    // Some answers carry the message list even when there is nothing in it. The presence of the
    // element alone must not count as a refusal.
    r = ws->MontarRetorno(QStringLiteral("<EnviarLoteRpsResposta") + ns +
                          QStringLiteral("><NumeroLote>11</NumeroLote><Protocolo>P-78</Protocolo>"
                                         "<ListaMensagemRetorno/></EnviarLoteRpsResposta>"));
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
    // With a single message, the summary text is equal to that message's line.
    EXPECT_EQ(r.Mensagem, QStringLiteral("E3 - Tres - Corrija"));

    // An answer without the send answer element is not taken for a success.
    EXPECT_THROW(ws->MontarRetorno(QStringLiteral("<Fault><faultstring>x</faultstring></Fault>")), EnException);
}

// Runs the whole path with doubles on both sides: generate, sign, send, read the answer, store the
// protocol and start the lot query. An accepted and a refused answer are compared, followed by a
// cancellation run.
TEST_F(GerarArqRpsAbrasfTeste, EnvioDoLoteAssinadoEResposta)
{
    nRegisterClass(QStringLiteral("TEnvioAbrasfDuplo"), [] { return static_cast<TnDataModule*>(new EnvioAbrasfDuplo()); });
    // The library's own lot-query dialog makes way for the test's double
    // and comes back at the end.
    nUnRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
    // The sender looks the query up by this name, so the double has to be registered under the
    // name of the real dialog.
    nRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"),
                   [] { return static_cast<TnDataModule*>(new ConsultaLoteAbrasfDupla()); });
    // The registry is shared by the whole process, so the real dialog has to be put back even when
    // an assertion ends the test early. Otherwise later tests would get the double.
    struct Desregistrar {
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
    NotaCompleta(5);
    NotaCompleta(6);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The check below counts the rows of the table, so a protocol left by the accepted case
        // would make the refused one look stored.
        ExecutarOutroDesktop("delete from LOTERPSPROTOCOLO");
        // Zero means that no query ran. The static value would otherwise still hold the 10 of the
        // accepted case.
        ConsultaLoteAbrasfDupla::Lote() = 0;
        auto g = NovoNivelAbrasf<EnvioAbrasfDuplo>("TEnvioAbrasfDuplo");
        g->Param("pCodigoEscrit").SetValue("1");
        g->Param("pSerieNF").SetValue("A");
        g->Param("pNumNotaInicio").SetValue("5");
        g->Param("pNumNotaFinal").SetValue("6");
        g->Param("pLote").SetValue("10");
        g->Param("pPath").SetValue(m_pasta.path());
        // Replaces the wait of the sender by nothing, so the test does not spend real time on it.
        g->Esperar = [](int) {};
        g->Resposta = c.resposta;
        g->Executar();
        // A lot must be sent exactly once, whatever the answer says. The check is fatal because
        // the next line takes the first entry.
        ASSERT_EQ(g->Enviados.size(), 1);
        const QString& enviado = g->Enviados.front();
        EXPECT_TRUE(enviado.startsWith(QStringLiteral("<EnviarLoteRpsEnvio") + ns + QStringLiteral(">")))
            << enviado.left(120).toStdString();
        EXPECT_EQ(ContarAssinaturasXml(enviado), 3);
        // Index 2 is the signature of the lot, after those of the two RPS. Verifying it on the
        // text received shows that nothing changed between signing and sending.
        EXPECT_TRUE(VerificarAssinaturaXml(enviado, TnTesteCertificados::Padrao().AC().CertificadoDer, 2).Valida);
        EXPECT_EQ(g->MsgTree().Textos(ntMsgErro), c.erros);
        EXPECT_EQ(Contar("LOTERPSPROTOCOLO"), c.aceito ? 1 : 0);
        // The query runs after an accepted lot and gets that lot's number. A refusal must neither
        // store a protocol nor start a query.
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
    // The cases above left the file of lot 10 in the folder, so this run needs another number for
    // the check that no file was written.
    g->Param("pLote").SetValue("11");
    g->Param("pPath").SetValue(m_pasta.path());
    g->Param("pCancelamento").SetValue("1");
    EXPECT_NO_THROW(g->Executar());
    EXPECT_EQ(g->FQtdeRPSGerados, 2);
    EXPECT_TRUE(g->Enviados.isEmpty());
    EXPECT_FALSE(QFile::exists(Arquivo(11)));
}

namespace {

// A sending level whose municipality is the test's HTTP server.
template <class Nivel>
class EnvioAbrasfPeloServidor : public Nivel {
public:
    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override
    {
        return std::make_unique<TWsdlServicoGenerico>(Url, QStringLiteral("urn:RecepcionarLoteRps"), QString(),
                                                      QStringLiteral("RecepcionarLoteRpsResponse"),
                                                      QStringLiteral("Envio_Lote"), CertificadoLoteAbrasf(),
                                                      this->FParPath, true);
    }
    QString PegarCertificadoAbrasf() override { return CertificadoLoteAbrasf(); }
    // Objects of this class are made by a registered factory without arguments, so the address has
    // to be static. Each instantiation has its own copy, which is why the test sets it for both.
    inline static QString Url;
};

// Wraps the given elements in the SOAP envelope and the answer element a municipality would send,
// so each case states only the part that differs.
QString respostaEnvioPeloServidor(const QString& conteudo)
{
    return QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                          "<RecepcionarLoteRpsResponse><EnviarLoteRpsResposta "
                          "xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\">") +
           conteudo + QStringLiteral("</EnviarLoteRpsResposta></RecepcionarLoteRpsResponse></s:Body></s:Envelope>");
}

} // namespace

// Sends over HTTP twice: first one lot of two invoices, then the range 5 to 8 in chunks of three.
// Both halves share one server and one database, so the second has to reset the rows and allow for
// the request already received.
TEST_F(GerarArqRpsAbrasfTeste, EnvioPeloServidorDaPrefeitura)
{
    using Envio = EnvioAbrasfPeloServidor<TTarvoDPGerarArqRPSAbrasfWS>;
    using EnvioEmPartes = EnvioAbrasfPeloServidor<TTarvoDPGerarArqRPSAbrasfWSLimiteRps>;
    nRegisterClass(QStringLiteral("TEnvioAbrasfPeloServidor"), [] { return static_cast<TnDataModule*>(new Envio()); });
    nRegisterClass(QStringLiteral("TEnvioAbrasfPeloServidorEmPartes"),
                   [] { return static_cast<TnDataModule*>(new EnvioEmPartes()); });
    nUnRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
    nRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"),
                   [] { return static_cast<TnDataModule*>(new ConsultaLoteAbrasfDupla()); });
    struct Desregistrar {
        ~Desregistrar()
        {
            nUnRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
            nRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"),
                           [] { return static_cast<TnDataModule*>(new TTarvoDPConsultarLoteRPSBase()); });
            nUnRegisterClass(QStringLiteral("TEnvioAbrasfPeloServidor"));
            nUnRegisterClass(QStringLiteral("TEnvioAbrasfPeloServidorEmPartes"));
        }
    } desregistrar;
    TnServidorTesteSoap servidor;
    Envio::Url = servidor.Url(QStringLiteral("/nfse"));
    EnvioEmPartes::Url = Envio::Url;
    for (int n = 5; n <= 8; ++n) NotaCompleta(n);
    // Takes the common base of both senders, so the same preparation serves the single lot and the
    // chunks. Just the last invoice differs; the first is 5 and the lot is 10 in both runs.
    auto preparar = [this](TTarvoDPGerarArqRPSAbrasfWS& g, int fim) {
        g.Param("pCodigoEscrit").SetValue("1");
        g.Param("pSerieNF").SetValue("A");
        g.Param("pNumNotaInicio").SetValue("5");
        g.Param("pNumNotaFinal").SetValue(QString::number(fim));
        g.Param("pLote").SetValue("10");
        g.Param("pPath").SetValue(m_pasta.path());
        g.Esperar = [](int) {};
    };

    // One lot of two RPS: signed, sent with its action, accepted.
    ConsultaLoteAbrasfDupla::Lotes().clear();
    servidor.Responder(QStringLiteral("/nfse"), QStringLiteral("urn:RecepcionarLoteRps"),
                       TnRespostaTeste::Texto(respostaEnvioPeloServidor(
                           QStringLiteral("<NumeroLote>10</NumeroLote><DataRecebimento>2024-03-05T10:11:12"
                                          "</DataRecebimento><Protocolo>P-55</Protocolo>"))));
    {
        auto g = NovoNivelAbrasf<Envio>("TEnvioAbrasfPeloServidor");
        preparar(*g, 6);
        g->Executar();
        ASSERT_EQ(servidor.Requisicoes().size(), 1);
        const TnRequisicaoTeste req = servidor.Ultima();
        EXPECT_EQ(req.SoapAction, QStringLiteral("urn:RecepcionarLoteRps"));
        const QString enviado = req.Texto();
        // The trailing space makes the search match the opening tag, which is followed by its
        // namespace, and not the closing one. A count of 1 proves that the lot was not wrapped
        // twice.
        EXPECT_EQ(enviado.count(QStringLiteral("Envelope ")), 1) << enviado.left(200).toStdString();
        EXPECT_TRUE(enviado.contains(QStringLiteral("<EnviarLoteRpsEnvio xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\">")));
        EXPECT_EQ(ContarAssinaturasXml(enviado), 3);
        // The provider checks the lot as it takes it out of the SOAP body.
        const qsizetype ini = enviado.indexOf(QStringLiteral("<EnviarLoteRpsEnvio"));
        const QString fecho = QStringLiteral("</EnviarLoteRpsEnvio>");
        const qsizetype fim = enviado.indexOf(fecho);
        // Both positions are checked first, because indexOf gives -1 when the text is not found
        // and the cut below would then be meaningless.
        ASSERT_TRUE(ini >= 0 && fim > ini);
        // The length runs from the opening tag to the end of the closing one: its position plus
        // its size, less the start. Verifying this cut shows that the signature does not depend on
        // the surrounding envelope.
        EXPECT_TRUE(VerificarAssinaturaXml(enviado.mid(ini, fim + fecho.size() - ini),
                                           TnTesteCertificados::Padrao().AC().CertificadoDer, 2)
                        .Valida);
        EXPECT_EQ(g->MsgTree().Textos(ntMsgErro), QStringList());
        EXPECT_EQ(g->MsgTree().Textos(ntMsgConfirmacao),
                  QStringList{QStringLiteral("O lote RPS nº 10 foi recebido com sucesso pelo site da prefeitura. "
                                             "O protocolo de recebimento é P-55.")});
        EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO").toString(), QStringLiteral("P-55"));
        EXPECT_EQ(Valor("select STATUS from LOTERPSPROTOCOLO").toString(), QStringLiteral("2"));
        // The stored row keeps the range of invoices in the lot as well as the protocol, so both
        // ends are checked.
        EXPECT_EQ(Valor("select NUMERONSINICIO from LOTERPSPROTOCOLO").toInt(), 5);
        EXPECT_EQ(Valor("select NUMERONSFIM from LOTERPSPROTOCOLO").toInt(), 6);
        EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes(), QList<int>{10});
        EXPECT_TRUE(QFile::exists(m_pasta.filePath(QStringLiteral("Envio_Lote_response.xml"))));
    }

    // The office in IBGE 4314902 sends 5..8 in lots of three: 5..7 as lot
    // 10, 8 as lot 11, each signed and sent on its own.
    ExecutarOutroDesktop("delete from LOTERPSPROTOCOLO");
    ExecutarOutroDesktop("update MUNICIPIO set CODIGORAIS = 4314902");
    // The first half stored 10. Starting from 9 again keeps the expected numbers of the chunks at
    // 10 and 11.
    ExecutarOutroDesktop("update CFGESCRITORIO set NUMEROLOTE = 9");
    ConsultaLoteAbrasfDupla::Lotes().clear();
    // The list gives one answer for each request, in order, so the two chunks receive different
    // lot numbers and protocols.
    servidor.Responder(QStringLiteral("/nfse"), QStringLiteral("urn:RecepcionarLoteRps"),
                       {TnRespostaTeste::Texto(respostaEnvioPeloServidor(
                            QStringLiteral("<NumeroLote>10</NumeroLote><Protocolo>P-60</Protocolo>"))),
                        TnRespostaTeste::Texto(respostaEnvioPeloServidor(
                            QStringLiteral("<NumeroLote>11</NumeroLote><Protocolo>P-61</Protocolo>")))});
    auto g = NovoNivelAbrasf<EnvioEmPartes>("TEnvioAbrasfPeloServidorEmPartes");
    preparar(*g, 8);
    g->Executar();
    const QList<TnRequisicaoTeste> reqs = servidor.Requisicoes();
    // One request came from the first half and two from the chunks. The indexes below therefore
    // start at 1.
    ASSERT_EQ(reqs.size(), 3);
    const struct {
        const char* lote;
        int assinaturas;
        QStringList numeros;
    } partes[] = {{"10", 4, {"5", "6", "7"}}, {"11", 2, {"8"}}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QString enviado = reqs[i + 1].Texto();
        EXPECT_TRUE(enviado.contains(QStringLiteral("<NumeroLote>") + QString::fromLatin1(partes[i].lote) +
                                     QStringLiteral("</NumeroLote>")));
        EXPECT_EQ(ContarAssinaturasXml(enviado), partes[i].assinaturas);
        // All four numbers are tried on both requests, so an invoice sent in the wrong chunk, or
        // in both, fails as surely as one left out.
        for (const QString& n : {QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")})
            EXPECT_EQ(enviado.contains(QStringLiteral("<IdentificacaoRps><Numero>") + n + QStringLiteral("</Numero>")),
                      partes[i].numeros.contains(n))
                << n.toStdString();
    }
    // Each accepted chunk starts its own lot query, in the order of sending.
    EXPECT_EQ(ConsultaLoteAbrasfDupla::Lotes(), (QList<int>{10, 11}));
    // Each chunk leaves a row of its own with its own range: 5 to 7 under P-60 and 8 to 8 under
    // P-61.
    for (const auto& [protocolo, lote, inicio, fim] :
         {std::tuple{"P-60", 10, 5, 7}, std::tuple{"P-61", 11, 8, 8}}) {
        SCOPED_TRACE(protocolo);
        const QVariantList p{QString::fromLatin1(protocolo)};
        EXPECT_EQ(Valor("select NUMEROLOTERPS from LOTERPSPROTOCOLO where PROTOCOLORECEB = ?", p).toInt(), lote);
        EXPECT_EQ(Valor("select NUMERONSINICIO from LOTERPSPROTOCOLO where PROTOCOLORECEB = ?", p).toInt(), inicio);
        EXPECT_EQ(Valor("select NUMERONSFIM from LOTERPSPROTOCOLO where PROTOCOLORECEB = ?", p).toInt(), fim);
    }
    EXPECT_EQ(NumeroLoteGravado(), 11);
}

// ==== the sender driven by the office's NFS-e configuration

namespace {

// Lot query stand-in for the configured sender's tests.
class ConsultaLoteGenericoDupla : public TnDMPowerParam, public InConsultaLoteRPS {
public:
    ConsultaLoteGenericoDupla()
    {
        for (const char* p : {"pCodigoEscrit", "pNumeroLoteRPS", "pPastaDestino"})
            npqPowerParam.AddParam(QString::fromLatin1(p), TnTipoParam::String);
    }
    void SetProcessoUser(TnDMPowerParam*) override {}
    void SetCertificado(const QString&) override {}
    void Executar() override { ++Chamadas(); }
    static int& Chamadas()
    {
        static int n = 0;
        return n;
    }
};

// The configured sender with two changes: a fixed certificate and, when FEhSincrono is set, an
// issued NFS-e added to the result. With the flag off, it reads the answer just as its base does.
class EnvioGenericoTeste : public TTarvoDPGerarArqRPSAbrasfWSGenerico {
public:
    QString PegarCertificadoAbrasf() override { return CertificadoLoteAbrasf(); }
    // A provider that answers with the issued NFS-e of invoice 5.
    void ExtrairDadosRetornoEnvio(TRetornoWS& AResult, TnXMLDocument& AXmlDocAux) override
    {
        if (FEhSincrono) {
            // The invoice is identified by office, series and RPS number, which have to match a
            // row inserted by NotaCompleta, or there would be no complement to receive the number
            // and the verification code.
            TNFSeGerada n;
            n.CodigoEscrit = QStringLiteral("1");
            n.SerieRps = QStringLiteral("A");
            n.NumeroRps = QStringLiteral("5");
            n.Status = QStringLiteral("1");
            n.NumeroNfse = QStringLiteral("202400000321");
            n.CodigoVerificacao = QStringLiteral("CV-9");
            n.DataEmissao = QStringLiteral("2024-03-05T10:11:12");
            AResult.NFSeGeradas << n;
        }
        // The base still has to run in both cases, since it reads the answer proper, and the
        // issued NFS-e is already in the result by then.
        TTarvoDPGerarArqRPSAbrasfWSGenerico::ExtrairDadosRetornoEnvio(AResult, AXmlDocAux);
    }
};

QString respostaEnvioGenerico(const QString& conteudo)
{
    return QStringLiteral("<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>"
                          "<RecepcionarLoteRpsResponse><EnviarLoteRpsResposta "
                          "xmlns=\"http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd\">") +
           conteudo + QStringLiteral("</EnviarLoteRpsResposta></RecepcionarLoteRpsResponse></s:Body></s:Envelope>");
}

} // namespace

// Here the address, the action and the answer element come from rows of the database and not from
// an overridden client. The cases cover the default envelope, an envelope given as a template, a
// refusal, and an answer that already brings an NFS-e.
TEST_F(GerarArqRpsAbrasfTeste, EnvioConfiguradoPeloEscritorio)
{
    nRegisterClass(QStringLiteral("TEnvioGenericoTeste"), [] { return static_cast<TnDataModule*>(new EnvioGenericoTeste()); });
    nUnRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
    nRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"),
                   [] { return static_cast<TnDataModule*>(new ConsultaLoteGenericoDupla()); });
    struct Desregistrar {
        ~Desregistrar()
        {
            nUnRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
            nRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"),
                           [] { return static_cast<TnDataModule*>(new TTarvoDPConsultarLoteRPSBase()); });
            nUnRegisterClass(QStringLiteral("TEnvioGenericoTeste"));
        }
    } desregistrar;
    // Confirms that the library itself registers this class under its own name. The temporary
    // owner lives until the end of the full expression, so the raw pointer is valid while it is
    // being cast.
    EXPECT_NE(dynamic_cast<TTarvoDPGerarArqRPSAbrasfWSGenerico*>(
                  NovoNivelAbrasf<TnDataModule>("TTarvoDPGerarArqRPSAbrasfWSGenerico").get()),
              nullptr);

    TnServidorTesteSoap servidor;
    // The settings are stored as one text of name=value lines separated by CR LF. The address has
    // to be put together here, because the server's URL is known only at run time.
    InserirLinha("CFGNFSE", {{"CODIGOCFGNFSE", 3}, {"DESCRICAO", "Envio configurado"}, {"TIPOAMBIENTE", "2"},
                             {"CONFIGURACOES", QStringLiteral("URLEnvio=") + servidor.Url(QStringLiteral("/nfse")) +
                                                   QStringLiteral("\r\nSoapActionEnvio=urn:RecepcionarLoteRps"
                                                                  "\r\nElementoRespostaEnvio=RecepcionarLoteRpsResponse")}});
    // The row alone has no effect until the office points to it by its code.
    ExecutarOutroDesktop("update ESCRITORIO set CODIGOCFGNFSE = 3 where CODIGOESCRIT = 1");
    NotaCompleta(5);
    NotaCompleta(6);

    // The sender replaces {{template}} with the signed lot. As this text already brings an
    // envelope, no second one may be put around it.
    const QString envelope = QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                            "<soapenv:Body><Recepcionar>{{template}}</Recepcionar></soapenv:Body>"
                                            "</soapenv:Envelope>");
    const struct {
        const char* nome;
        QString modelo;
        QString resposta;
        bool aceito;
        QStringList erros;
    } casos[] = {
        {"aceito, envelope padrão", QString(),
         respostaEnvioGenerico(QStringLiteral("<NumeroLote>10</NumeroLote><DataRecebimento>2024-03-05T10:11:12"
                                              "</DataRecebimento><Protocolo>P-90</Protocolo>")),
         true, {}},
        {"lista vazia, modelo com envelope", envelope,
         respostaEnvioGenerico(QStringLiteral("<NumeroLote>10</NumeroLote><Protocolo>P-91</Protocolo>"
                                              "<ListaMensagemRetorno/>")),
         true, {}},
        {"recusado", QString(),
         respostaEnvioGenerico(QStringLiteral("<ListaMensagemRetorno><MensagemRetorno><Codigo>E1</Codigo>"
                                              "<Mensagem>Um</Mensagem></MensagemRetorno><MensagemRetorno>"
                                              "<Codigo>E2</Codigo><Mensagem>Dois</Mensagem></MensagemRetorno>"
                                              "</ListaMensagemRetorno>")),
         false, {QStringLiteral("O sistema da prefeitura recusou o lote RPS devido a 2 problema(s).")}},
    };
    // The same server takes the requests of all the cases, so the expected total grows by one per
    // case.
    int requisicoes = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ExecutarOutroDesktop("delete from LOTERPSPROTOCOLO");
        ConsultaLoteGenericoDupla::Chamadas() = 0;
        servidor.Responder(QString(), QString(), TnRespostaTeste::Texto(c.resposta));
        auto g = NovoNivelAbrasf<EnvioGenericoTeste>("TEnvioGenericoTeste");
        g->Param("pCodigoEscrit").SetValue("1");
        g->Param("pSerieNF").SetValue("A");
        g->Param("pNumNotaInicio").SetValue("5");
        g->Param("pNumNotaFinal").SetValue("6");
        g->Param("pLote").SetValue("10");
        g->Param("pPath").SetValue(m_pasta.path());
        g->Esperar = [](int) {};
        // An empty template stands for the default envelope. It has to be set before Executar,
        // like the other fields.
        g->FTemplateEnvio = c.modelo;
        g->Executar();

        ASSERT_EQ(servidor.Requisicoes().size(), ++requisicoes);
        const TnRequisicaoTeste req = servidor.Ultima();
        EXPECT_EQ(req.Caminho, QByteArray("/nfse"));
        EXPECT_EQ(req.SoapAction, QStringLiteral("urn:RecepcionarLoteRps"));
        const QString enviado = req.Texto();
        // One envelope only, holding the signed lot (in the template's place when there is one).
        EXPECT_EQ(enviado.count(QStringLiteral("Envelope ")), 1) << enviado.left(200).toStdString();
        EXPECT_EQ(ContarAssinaturasXml(enviado), 3);
        if (!c.modelo.isEmpty()) {
            // The lot follows the opening tag directly, so the placeholder was replaced in its own
            // position and no XML declaration slipped in with it.
            EXPECT_TRUE(enviado.contains(QStringLiteral("<soapenv:Body><Recepcionar><EnviarLoteRpsEnvio")));
        }
        EXPECT_EQ(g->MsgTree().Textos(ntMsgErro), c.erros);
        EXPECT_EQ(Contar("LOTERPSPROTOCOLO"), c.aceito ? 1 : 0);
        EXPECT_EQ(ConsultaLoteGenericoDupla::Chamadas(), c.aceito ? 1 : 0);
        // No NFS-e was issued in these cases, so an accepted lot still needs its query, as the
        // count above shows.
        EXPECT_FALSE(g->FGerouNFSe);
        if (!c.aceito) {
            // The refusal is one line of the tree and the messages of the municipality hang below
            // it. The loop finds that line by its text so that its children can be compared.
            const TnMensagem* linha = nullptr;
            for (const TnMensagem& m : g->MsgTree().Itens())
                if (m.Texto == c.erros.front()) linha = &m;
            ASSERT_NE(linha, nullptr);
            QStringList filhos;
            for (const TnMensagem& f : linha->Filhos) filhos << f.Texto;
            EXPECT_EQ(filhos, (QStringList{QStringLiteral("E1 - Um"), QStringLiteral("E2 - Dois")}));
        }
    }

    // A provider that answers with the issued NFS-e: no lot query, the
    // complement of invoice 5 gets its NFS-e.
    ExecutarOutroDesktop("delete from LOTERPSPROTOCOLO");
    ConsultaLoteGenericoDupla::Chamadas() = 0;
    servidor.Responder(QString(), QString(), TnRespostaTeste::Texto(respostaEnvioGenerico(
                                                 QStringLiteral("<NumeroLote>10</NumeroLote><Protocolo>P-92</Protocolo>"))));
    auto g = NovoNivelAbrasf<EnvioGenericoTeste>("TEnvioGenericoTeste");
    g->Param("pCodigoEscrit").SetValue("1");
    g->Param("pSerieNF").SetValue("A");
    g->Param("pNumNotaInicio").SetValue("5");
    g->Param("pNumNotaFinal").SetValue("6");
    g->Param("pLote").SetValue("10");
    g->Param("pPath").SetValue(m_pasta.path());
    g->Esperar = [](int) {};
    // Turns on the branch that adds the issued NFS-e. With the result already known, there is
    // nothing left to query, so the count has to stay at 0.
    g->FEhSincrono = true;
    g->Executar();
    EXPECT_TRUE(g->FGerouNFSe);
    EXPECT_EQ(ConsultaLoteGenericoDupla::Chamadas(), 0);
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO").toString(), QStringLiteral("P-92"));
    // The number and the verification code go to the complement of the invoice named in the
    // result, found through its RPS number 5.
    EXPECT_EQ(Valor("select NFSENUMERO from SERVICONOTACOMPLEM where NUMERONS = 5").toString(),
              QStringLiteral("202400000321"));
    EXPECT_EQ(Valor("select NFSECODIGOVERIF from SERVICONOTACOMPLEM where NUMERONS = 5").toString(), QStringLiteral("CV-9"));
    // With an issued NFS-e, the confirmation lists it inside the sentence about the lot instead of
    // naming the protocol. The expected text ends in a space, which is part of the comparison.
    EXPECT_EQ(g->MsgTree().Textos(ntMsgConfirmacao),
              QStringList{QStringLiteral("O lote RPS nº 10 (NFSe nº 202400000321, RPS nº 5 série A, código de "
                                         "verificação CV-9, emitida em 2024-03-05T10:11:12) foi recebido e processado "
                                         "com sucesso pelo site da prefeitura. ")});
}

// The Ginfes / GISS Online lot of RPS: the lot file (compared with a text
// written by hand, and against the provider's version 3 schema), the values
// and codes of an RPS, the problems that suppress the file; the sending
// against the loopback provider server: the signed lot and its header, the
// answers (accepted, refused, malformed), the protocol row and the lot query.
#include "nTestes.h"
#include "ApoioTesteFaturamento.h"
#include "nfse/rps/TarvoDPGerarArqRPSGinfesGissOnline_U.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPSBase_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nServidorTesteSoap.h"
#include "nTesteCertificados.h"
#include "nVerificadorXmlSec.h"
#include "xml/nAssinador.h"
#include "xml/nCertificadoA1.h"
#include "xml/nSoapUtils.h"
#include "xml/nValidadorXsd.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"
#include "core/nExceptions.h"
#include "core/nRegistro.h"
#include "core/nTexto.h"
#include "registration/nAction.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using apoio_faturamento::InserirNota;
using GeradorGinfes = std::unique_ptr<TTarvoDPGerarArqRPSGinfesGissOnline, void (*)(TTarvoDPGerarArqRPSGinfesGissOnline*)>;

// The same constants fill the configuration row that the generator reads, while the expected lot
// has its namespaces written out, so a namespace lost on the way shows as a difference.
const QString kNsEnvioGinfes = QStringLiteral("http://www.ginfes.com.br/servico_enviar_lote_rps_envio_v03.xsd");
const QString kNsTiposGinfes = QStringLiteral("http://www.ginfes.com.br/tipos_v03.xsd");
const QString kNsCabecalhoGinfes = QStringLiteral("http://www.ginfes.com.br/cabecalho_v03.xsd");
const QString kNsConsultaGinfes = QStringLiteral("http://www.ginfes.com.br/servico_consultar_lote_rps_envio_v03.xsd");

QString XsdGinfes(const char* nome)
{
    return TnValidadorXsd::Esquema(QStringLiteral("nfse/Ginfes/1.00/") + QLatin1String(nome));
}

// Stored once per process and then answered from the static, so every call gives the same
// identifier. The sending test relies on this when it compares the certificate the lot query
// received.
QString CertificadoGinfes()
{
    static const QString id = [] {
        auto& certs = TnTesteCertificados::Padrao();
        return GuardarCertificadoNaSessao(TnCertificadoA1::AbrirConteudo(
            certs.Pkcs12(certs.ClientePadrao(), QStringLiteral("1234")), QStringLiteral("1234"), QStringLiteral("ginfes.pfx")));
    }();
    return id;
}

// The signer: answers the certificate choice with `Escolha` and signs with
// the framework's signer, keeping the tags and the flags it was given.
class AssinadorGinfesDuplo : public IDSAssinador {
public:
    QString SelecionarCertificado() override { return Escolha; }
    QString AssinarTag(const QString& xml, const QString& tag, const QString& certificado,
                       const std::array<bool, 16>& opcoes) override
    {
        // Records the tag and the flags before passing the call on. Tags grows with each call and
        // Opcoes keeps the last one.
        Tags << tag;
        Opcoes = opcoes;
        // The real signer does the work, so the signature in the sent lot can be verified and
        // checked against the schema.
        return GetCoDSAssinadorInstancia()->AssinarTag(xml, tag, certificado, opcoes);
    }
    // Gerador fills this with the valid certificate each time, so a test that wants another choice
    // has to set it after calling Gerador.
    QString Escolha;
    QStringList Tags;
    std::array<bool, 16> Opcoes{};
};

// The lot query the generator starts: records the lot and the certificate.
class ConsultaLoteGinfesDupla : public TnDMPowerParam, public InConsultaLoteRPS {
public:
    ConsultaLoteGinfesDupla()
    {
        for (const char* p : {"pCodigoEscrit", "pNumeroLoteRPS", "pPastaDestino"})
            npqPowerParam.AddParam(QString::fromLatin1(p), TnTipoParam::String);
    }
    void SetProcessoUser(TnDMPowerParam*) override {}
    void SetCertificado(const QString& c) override { Certificados() << c; }
    // Reads the parameter at the moment of the run, so the list shows the number the generator
    // really asked for, which may be the provider's and not its own.
    void Executar() override { Lotes() << Param("pNumeroLoteRPS").GetAsInteger(); }
    // Static, because the generator creates the query by its registered name and the test never
    // sees the object. SetUp empties both lists, otherwise the runs of one test would show in the
    // next.
    static QList<int>& Lotes()
    {
        static QList<int> l;
        return l;
    }
    static QStringList& Certificados()
    {
        static QStringList c;
        return c;
    }
};

// The envelope the provider answers RecepcionarLoteRpsV3 with.
QString EnvelopeGinfes(const QString& operacao, const QString& retorno)
{
    // The provider's answer travels as escaped text inside return, not as child elements. Escaping
    // also lets a test put malformed XML there while the envelope itself stays well-formed, so the
    // error arises only when the inner answer is read.
    return QStringLiteral("<S:Envelope xmlns:S=\"") + SnSoap11Envelope + QStringLiteral("\"><S:Body><ns2:") + operacao
           + QStringLiteral("Response xmlns:ns2=\"urn:ginfes\"><return>") + retorno.toHtmlEscaped()
           + QStringLiteral("</return></ns2:") + operacao + QStringLiteral("Response></S:Body></S:Envelope>");
}

// The lot number is a parameter so that a test can make the provider answer with a number other
// than the one sent.
QString AceiteGinfes(int lote, const char* protocolo)
{
    return QStringLiteral("<ns3:EnviarLoteRpsResposta xmlns:ns3=\"http://www.ginfes.com.br/servico_enviar_lote_rps_resposta_v03.xsd\">"
                          "<ns3:NumeroLote>%1</ns3:NumeroLote><ns3:DataRecebimento>2025-03-10T09:30:16</ns3:DataRecebimento>"
                          "<ns3:Protocolo>%2</ns3:Protocolo></ns3:EnviarLoteRpsResposta>")
        .arg(lote)
        .arg(QLatin1String(protocolo));
}

// Gives each test a database with one office, one client and three services, a loopback provider,
// a recording signer and an empty folder. A test adds its invoices, takes a generator from
// Gerador, runs it and reads the file, the messages, the rows or the requests. Tests that send and
// do not want the real lot query call ConsultaDupla first.
class GerarRpsGinfesTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        ASSERT_TRUE(m_pasta.isValid());
        // The file names end in this instant down to the millisecond: 2025-03-10 09:30:15.123
        // gives 250310093015123. With a moving clock the tests could not know the names.
        SetRelogio([] { return QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15, 123)); });
        InserirLinha("PAIS", {{"CODIGOPAIS", 1058}, {"NOMEPAIS", "Brasil"}});
        InserirLinha("ESTADO", {{"SIGLAESTADO", "SC"}, {"NOMEESTADO", "Santa Catarina"}, {"CODIGOPAIS", 1058},
                                {"ESTADOBRASIL", "1"}, {"CODIGOIBGE", 42}});
        InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}, {"NOMEMUNIC", "Florianópolis"},
                                   {"CODIGORAIS", 4205407}, {"CODIGOFEDERAL", 8105}});
        // The second municipality is where the service is rendered. It keeps the two codes apart
        // in the lot: 4216602 in the service and 4205407 in the taker's address.
        InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 20}, {"NOMEMUNIC", "São José"},
                                   {"CODIGORAIS", 4216602}, {"CODIGOFEDERAL", 8327}});
        InserirLinha("TIPOLOGRADOURO", {{"CODIGOTIPOLOGRAD", 1}, {"DESCRTIPOLOGRAD", "Rua"}});
        // The documents are stored with punctuation on purpose; the lot must carry digits only, so
        // 12.345-6 becomes 123456. The type of street and the postcode are filled in the same row.
        InserirLinha("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Contábil Um"},
                               {"INSCRFEDERAL", "11.222.333/0001-81"}, {"INSCRMUNIC", "12.345-6"},
                               {"CODIGOTIPOLOGRAD", 1}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10},
                               {"CEPENDERESTAB", "88010-000"}});
        // One key=value pair per line. The server's address and the namespaces are put in at run
        // time, so the generator finds the loopback provider through the same row an office would
        // use.
        InserirLinha("CFGNFSE", {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Ginfes"}, {"TIPOAMBIENTE", "2"},
                                 {"CONFIGURACOES",
                                  QStringLiteral("URLRegistro=urn:ginfes\r\nURLAmbiente=%1\r\nNsEnviarLoteRpsEnvio=%2\r\n"
                                                 "NsTipos=%3\r\nNsCabecalho=%4\r\nNsConsultarLoteRpsEnvio=%5")
                                      .arg(m_servidor.Url(QStringLiteral("/ginfes")), kNsEnvioGinfes, kNsTiposGinfes,
                                           kNsCabecalhoGinfes, kNsConsultaGinfes)}});
        // System 6 is the number the factory test asks for, and CODIGOCFGNFSE 1 ties the office to
        // the row above.
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", "Escritório 1"}, {"CODIGOEMPRESA", 1},
                                    {"CODIGOESTAB", 1}, {"SISTEMANFSE", 6}, {"CODIGOCFGNFSE", 1}});
        // The stored lot number is 9 while the runs use lot 10, so a test can tell whether the
        // number was stored. The default rate of 3 differs from the invoice's 5 and shows as
        // 0.0300 when it is used.
        InserirLinha("CFGESCRITORIO", {{"CODIGOESCRIT", 1}, {"USALEITRANSPARENCIA", "0"}, {"USAALIQUOTAPADRAOTRANSP", "0"},
                                       {"CODIGOHISTCRED", 1}, {"CODIGOHISTCONTCRED", 1}, {"VALORMINIMOINSS", "0"},
                                       {"DETALHASERVICOSNF", 1}, {"NUMEROLOTE", 9}, {"ALIQUOTAISSPADRAO", "3"}});
        // The phone repeats the area code that is also in its own column. The lot must show it
        // once, as 4833334444.
        InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 12}, {"RAZAOSOCIALCLIENTE", "Cliente Doze Ltda"},
                                 {"INSCRFEDERAL", "11.444.777/0001-61"}, {"TIPOINSCR", 2}, {"SIGLAESTADO", "SC"},
                                 {"CODIGOMUNIC", 10}, {"LOGRADCLIENTE", "AV"}, {"ENDERECOCLIENTE", "Beira-Mar"},
                                 {"NUMENDERCLIENTE", "100"}, {"BAIRROENDERCLIENTE", "Centro"},
                                 {"CEPENDERCLIENTE", "88015-200"}, {"DDDFONECLIENTE", "48"},
                                 {"NUMEROFONECLIENTE", "(48) 3333.4444"}, {"EMAILCLIENTE", "contato@doze.com.br"}});
        InserirLinha("SERVICOCONTRATO", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 12}, {"IRRF", "1"}, {"PIS", "1"},
                                         {"COFINS", "1"}, {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "0"},
                                         {"CODIGOCAIXACONTA", 1}, {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}});
        // Three kinds of service: type 1 is the ordinary one that NotaGinfes uses, types 2 and -2
        // are the reimbursement and the change whose treatment depends on the office's flags. None
        // has a municipal code, so the code comes from the item or an exception unless a test sets
        // it.
        for (const auto& [codigo, descricao, tipo] :
             {std::tuple{10, "CONSULTORIA", 1}, std::tuple{11, "DESPESAS", 2}, std::tuple{12, "TROCO", -2}})
            InserirLinha("SERVICOESCRIT", {{"CODIGOSERVICOESCRIT", codigo}, {"DESCRSERVICOESCRIT", descricao},
                                           {"VALORSERVICOESCRIT", "0"}, {"TIPOSERVICO", tipo}, {"PIS", "1"}, {"COFINS", "1"},
                                           {"CSLL", "1"}, {"HONORARIOSALARIO", "0"}, {"FORMAQTDADE", 1}});
        ConsultaLoteGinfesDupla::Lotes().clear();
        ConsultaLoteGinfesDupla::Certificados().clear();
    }
    void TearDown() override
    {
        // The fixed clock is global state, so it is removed before the base closes down; otherwise
        // it would reach the following tests.
        SetRelogio(nullptr);
        TnTesteBanco::TearDown();
    }
    // An ISS exception of the client with the office.
    static void ExcecaoGinfes(int codigo, const char* codigoMunicipal, const char* aliquota)
    {
        // Writes the exception and then the row that ties it to client 12 at office 1.
        // NORMALRETIDO N and zero minimum values keep withholding out of it, so that only the code
        // and the rate vary.
        InserirLinha("EXCECAOISS", {{"CODIGOEXCECAOISS", codigo}, {"DESCREXCECAOISS", "Exceção"}, {"SIGLAESTADO", "SC"},
                                    {"CODIGOMUNIC", 10}, {"CODIGOIMPOSTO", 1}, {"VARIACAOIMPOSTO", 0}, {"ALIQISS", aliquota},
                                    {"NORMALRETIDO", "N"}, {"CFGVALORMINIMOISSRETIDO", 0}, {"VALORMINIMOISSRETIDO", "0"},
                                    {"CODIGOMUNICIPAL", codigoMunicipal}});
        InserirLinha("SERVICOCONTRATOEXCECAOISS", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", 12}, {"CODIGOEXCECAOISS", codigo}});
    }
    // An item of the invoice.
    static void Item(int numero, int seq, int servico, const char* valor, const QVariant& codigoMunicipal)
    {
        // The quantity is 1, so the unit value and the total are the same number.
        InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"SEQSERVNOTAITEM", seq},
                                         {"CODIGOSERVICOESCRIT", servico}, {"QTDADESERVNOTAITEM", "1"},
                                         {"VALORUNITSERVNOTAITEM", valor}, {"VALORTOTALSERVNOTAITEM", valor},
                                         {"CODIGOMUNICIPAL", codigoMunicipal}});
    }
    // An invoice of 1000.00 (PIS 6.50, COFINS 30.00, IR 15.00, CSLL 10.00,
    // ISS 50.00 at 5 %) with one item of service 10, municipal code 1701,
    // and, unless `complemento` is false, its complement (service rendered
    // in São José).
    static void NotaGinfes(int numero, const QVariantMap& nota = {}, bool complemento = true, const QVariantMap& complem = {})
    {
        QVariantMap n{{"CODIGOCLIENTE", 12}, {"VALORPIS", "6.50"}, {"VALORCOFINS", "30.00"}, {"VALORIRRF", "15.00"},
                      {"VALORCSLL", "10.00"}, {"VALORISS", "50.00"}, {"ALIQISS", "5"}};
        // Inserting into the map replaces a key that is already there, so the caller's values win
        // over the defaults and new columns are added.
        for (auto it = nota.begin(); it != nota.end(); ++it) n.insert(it.key(), it.value());
        InserirNota(1, "A", numero, n);
        Item(numero, 1, 10, "1000.00", "1701");
        // Without the complement the invoice and its item still exist; the lot then lacks the
        // elements that come only from the complement.
        if (!complemento) return;
        QVariantMap c{{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", numero}, {"RPSSUBSTITUIDO", "0"},
                      {"INTERMSERVICO", "0"}, {"TIPOINSCRINTERMEDIARIO", 1}, {"CONSTRUCAOCIVIL", "0"},
                      {"NATUREZAOPERACAO", 1}, {"SIGLAESTADOLOCALTRIB", "SC"}, {"CODIGOMUNICLOCALTRIB", 20},
                      {"SIGLAESTADOLOCALPREST", "SC"}, {"CODIGOMUNICLOCALPREST", 20}, {"OPTANTESIMPLESNACIONAL", "1"},
                      {"INCENTIVADORCULTURAL", "0"}, {"CODIGOTRIBMUNICSERVICO", "0107"}};
        for (auto it = complem.begin(); it != complem.end(); ++it) c.insert(it.key(), it.value());
        InserirLinha("SERVICONOTACOMPLEM", c);
    }
    // Creates the generator by its registered name and gives it lot 10, the range and the test's
    // folder. Unless enviar is true the run stops at the file and sends nothing. It also resets
    // the signer's choice to the valid certificate.
    GeradorGinfes Gerador(int inicio, int fim, bool enviar = false)
    {
        auto* g = dynamic_cast<TTarvoDPGerarArqRPSGinfesGissOnline*>(
            CriarDMNovo(QStringLiteral("TTarvoDPGerarArqRPSGinfesGissOnline")));
        EXPECT_NE(g, nullptr);
        // The module has to be released through DestruirDMDefinitivo and not by delete, so the
        // pointer carries that function. Assigning a new generator to the same variable releases
        // the old one.
        GeradorGinfes r{g, [](TTarvoDPGerarArqRPSGinfesGissOnline* p) { DestruirDMDefinitivo(p); }};
        g->Param("pCodigoEscrit").SetValue("1");
        g->Param("pSerieNF").SetValue("A");
        g->Param("pNumNotaInicio").SetValue(QString::number(inicio));
        g->Param("pNumNotaFinal").SetValue(QString::number(fim));
        g->Param("pLote").SetValue("10");
        g->Param("pPath").SetValue(m_pasta.path());
        g->SetIgnorarEnvio(!enviar);
        g->FDSAssinador = m_assinador;
        m_assinador->Escolha = CertificadoGinfes();
        return r;
    }
    // The lot file the run writes at the fixed clock.
    QString ArquivoLote() const { return m_pasta.filePath(QStringLiteral("GINFES_ENVIAR_LOTE_RPS_ENVIO_10_250310093015123.xml")); }
    // The lot is declared and encoded ISO-8859-1, so it is decoded as such; reading it as UTF-8
    // would break the accents. A file that cannot be opened gives an empty text, which then fails
    // the comparison.
    static QString LerLatin1(const QString& arquivo)
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly)) return QString();
        return QString::fromLatin1(f.readAll());
    }
    // The text of the element at `caminho` (local names) of the lot's first RPS.
    static QString NoLote(const QString& xml, const QString& caminho)
    {
        TnXMLDocument d;
        d.LoadFromXML(xml);
        return TnXmlUtils::GetText(TnXmlUtils::SelectNode(d.DocumentElement(), TnXmlUtils::X("InfRps")), caminho);
    }
    // For the signed file, which is compared with the lot the server received and is UTF-8, unlike
    // the unsigned one.
    static QString LerUtf8(const QString& arquivo)
    {
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly)) return QString();
        return QString::fromUtf8(f.readAll());
    }
    static int NumeroLoteGravado() { return Valor("select NUMEROLOTE from CFGESCRITORIO where CODIGOESCRIT = 1").toInt(); }
    static int Protocolos() { return Valor("select count(*) from LOTERPSPROTOCOLO").toInt(); }
    // Each top-level entry as "kind|text", children as "kind>text".
    static QStringList ArvoreGinfes(const TnMsgTree& t)
    {
        // The children follow their parent directly and differ from it only in the separator, so
        // one flat list shows order, kind and nesting at once.
        QStringList r;
        for (const TnMensagem& m : t.Itens()) {
            r << QString::number(int(m.Tipo)) + u'|' + m.Texto;
            for (const TnMensagem& f : m.Filhos) r << QString::number(int(f.Tipo)) + u'>' + f.Texto;
        }
        return r;
    }
    // The operation's parameter `nome` as the server received it.
    QString ParametroGinfes(const char* nome, int requisicao = -1) const
    {
        // A negative index means the last request, otherwise it counts from 0 over all requests of
        // the test. The parameter's text comes back unescaped, so the result is itself an XML
        // document that can be validated.
        const QList<TnRequisicaoTeste> reqs = m_servidor.Requisicoes();
        TnXMLDocument d;
        d.LoadFromXML((requisicao < 0 ? reqs.last() : reqs.at(requisicao)).Texto());
        return TnXmlUtils::PegarNodePorNome(d.DocumentElement(), QLatin1String(nome)).Text();
    }
    // Makes the generator start the recording double instead of the real query. It must be called
    // before the run; the flag tells the destructor that the registry has to be restored.
    void ConsultaDupla()
    {
        nUnRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
        nRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"),
                       [] { return static_cast<TnDataModule*>(new ConsultaLoteGinfesDupla()); });
        m_consultaTrocada = true;
    }
    ~GerarRpsGinfesTeste() override
    {
        // Tests that kept the real query leave the registry untouched. Doing this in the
        // destructor means it also happens after a test that ended on a fatal failure.
        if (!m_consultaTrocada) return;
        nUnRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
        nRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"),
                       [] { return static_cast<TnDataModule*>(new TTarvoDPConsultarLoteRPSBase()); });
    }

    QTemporaryDir m_pasta;
    // A member, so it is already running when SetUp writes its address into the configuration row.
    TnServidorTesteSoap m_servidor;
    // Shared by all generators of one test, so the tags it recorded stay available after a
    // generator is gone.
    std::shared_ptr<AssinadorGinfesDuplo> m_assinador = std::make_shared<AssinadorGinfesDuplo>();
    bool m_consultaTrocada = false;
};

} // namespace

// One invoice with complement: the whole lot as written by hand from the
// layout, declared and encoded ISO-8859-1, valid against the schema; the
// office's lot number stored.
TEST_F(GerarRpsGinfesTeste, LoteDeUmaNotaComoEscritoAMao)
{
    NotaGinfes(5);
    auto g = Gerador(5, 5);
    g->Executar();
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso), QStringList());
    EXPECT_EQ(g->FPathArquivoGerado, ArquivoLote());
    // The net value is 1000.00 - 6.50 - 30.00 - 15.00 - 10.00 = 938.50; the ISS of 50.00 is not
    // taken off because it is not withheld (IssRetido 2). The rate of 5 % is written as 0.0500,
    // and the lines of the description are separated by a carriage return, which the XML shows as
    // &#13;.
    const QString esperado = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
        "<p:EnviarLoteRpsEnvio xmlns:p=\"http://www.ginfes.com.br/servico_enviar_lote_rps_envio_v03.xsd\" "
        "xmlns:p1=\"http://www.ginfes.com.br/tipos_v03.xsd\"><p:LoteRps Id=\"Lote1\">"
        "<p1:NumeroLote>10</p1:NumeroLote><p1:Cnpj>11222333000181</p1:Cnpj>"
        "<p1:InscricaoMunicipal>123456</p1:InscricaoMunicipal><p1:QuantidadeRps>1</p1:QuantidadeRps>"
        "<p1:ListaRps><p1:Rps><p1:InfRps>"
        "<p1:IdentificacaoRps><p1:Numero>5</p1:Numero><p1:Serie>A</p1:Serie><p1:Tipo>1</p1:Tipo></p1:IdentificacaoRps>"
        "<p1:DataEmissao>2024-03-05T00:00:00</p1:DataEmissao><p1:NaturezaOperacao>1</p1:NaturezaOperacao>"
        "<p1:OptanteSimplesNacional>1</p1:OptanteSimplesNacional><p1:IncentivadorCultural>2</p1:IncentivadorCultural>"
        "<p1:Status>1</p1:Status>"
        "<p1:Servico><p1:Valores><p1:ValorServicos>1000.00</p1:ValorServicos><p1:ValorPis>6.50</p1:ValorPis>"
        "<p1:ValorCofins>30.00</p1:ValorCofins><p1:ValorInss>0.00</p1:ValorInss><p1:ValorIr>15.00</p1:ValorIr>"
        "<p1:ValorCsll>10.00</p1:ValorCsll><p1:IssRetido>2</p1:IssRetido><p1:ValorIss>50.00</p1:ValorIss>"
        "<p1:ValorIssRetido>0.00</p1:ValorIssRetido><p1:BaseCalculo>1000.00</p1:BaseCalculo>"
        "<p1:Aliquota>0.0500</p1:Aliquota><p1:ValorLiquidoNfse>938.50</p1:ValorLiquidoNfse></p1:Valores>"
        "<p1:ItemListaServico>1701</p1:ItemListaServico><p1:CodigoTributacaoMunicipio>0107</p1:CodigoTributacaoMunicipio>"
        "<p1:Discriminacao>10 - CONSULTORIA  - R$ 1.000,00&#13;Retenção IRRF: R$ 15,00&#13;Retenção CSLL: R$ 10,00&#13;"
        "Retenção PIS: R$ 6,50&#13;Retenção COFINS: R$ 30,00</p1:Discriminacao>"
        "<p1:CodigoMunicipio>4216602</p1:CodigoMunicipio></p1:Servico>"
        "<p1:Prestador><p1:Cnpj>11222333000181</p1:Cnpj><p1:InscricaoMunicipal>123456</p1:InscricaoMunicipal></p1:Prestador>"
        "<p1:Tomador><p1:IdentificacaoTomador><p1:CpfCnpj><p1:Cnpj>11444777000161</p1:Cnpj></p1:CpfCnpj>"
        "<p1:InscricaoMunicipal>0</p1:InscricaoMunicipal></p1:IdentificacaoTomador>"
        "<p1:RazaoSocial>Cliente Doze Ltda</p1:RazaoSocial><p1:Endereco><p1:Endereco>AV Beira-Mar</p1:Endereco>"
        "<p1:Numero>100</p1:Numero><p1:Bairro>Centro</p1:Bairro><p1:CodigoMunicipio>4205407</p1:CodigoMunicipio>"
        "<p1:Uf>SC</p1:Uf><p1:Cep>88015200</p1:Cep></p1:Endereco><p1:Contato><p1:Telefone>4833334444</p1:Telefone>"
        "<p1:Email>contato@doze.com.br</p1:Email></p1:Contato></p1:Tomador>"
        "</p1:InfRps></p1:Rps></p1:ListaRps></p:LoteRps></p:EnviarLoteRpsEnvio>");
    const QString xml = LerLatin1(ArquivoLote());
    EXPECT_EQ(xml, esperado);
    EXPECT_EQ(TnValidadorXsd::Validar(xml, XsdGinfes("servico_enviar_lote_rps_envio_v03.xsd")), QStringList());
    EXPECT_TRUE(g->MsgTree().Textos(ntMsgInformacao).contains(QStringLiteral("Arquivo gerado com sucesso em ") + ArquivoLote()));
    // SetUp stored 9, so the 10 was written by this run.
    EXPECT_EQ(NumeroLoteGravado(), 10);
    // Gerador was called without sending, so even a complete and valid lot must not reach the
    // provider.
    EXPECT_TRUE(m_servidor.Requisicoes().isEmpty());
}

// A range whose only invoice has no items: the lot is written with no RPS
// and without the list.
TEST_F(GerarRpsGinfesTeste, LoteSemRps)
{
    // InserirNota alone writes the invoice without any item; NotaGinfes would add one.
    InserirNota(1, "A", 7, {{"CODIGOCLIENTE", 12}});
    auto g = Gerador(7, 7);
    g->Executar();
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso), QStringList());
    EXPECT_EQ(LerLatin1(ArquivoLote()),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                             "<p:EnviarLoteRpsEnvio xmlns:p=\"http://www.ginfes.com.br/servico_enviar_lote_rps_envio_v03.xsd\" "
                             "xmlns:p1=\"http://www.ginfes.com.br/tipos_v03.xsd\"><p:LoteRps Id=\"Lote1\">"
                             "<p1:NumeroLote>10</p1:NumeroLote><p1:Cnpj>11222333000181</p1:Cnpj>"
                             "<p1:InscricaoMunicipal>123456</p1:InscricaoMunicipal><p1:QuantidadeRps>0</p1:QuantidadeRps>"
                             "</p:LoteRps></p:EnviarLoteRpsEnvio>"));
}

// Ten invoices, the last without items: nine RPS, a count of one digit
// fewer than the range's invoices; the file is the one the nine alone make,
// and no other file is left in the folder.
TEST_F(GerarRpsGinfesTeste, QuantidadeComMenosDigitosQueAsNotas)
{
    // Nine invoices give a count of one digit, and the tenth in the second range gives the range
    // two. The lot must still say 9, with no trace of the wider number.
    for (int n = 1; n <= 9; ++n) NotaGinfes(n);
    InserirNota(1, "A", 10, {{"CODIGOCLIENTE", 12}});
    Gerador(1, 9)->Executar();
    const QString nove = LerLatin1(ArquivoLote());
    // With the fixed clock both runs aim at the same file name, so the first file is removed to
    // let the second run write under that name.
    ASSERT_TRUE(QFile::remove(ArquivoLote()));
    EXPECT_EQ(nove.count(QStringLiteral("<p1:Rps>")), 9);
    EXPECT_TRUE(nove.contains(QStringLiteral("<p1:QuantidadeRps>9</p1:QuantidadeRps>")));
    Gerador(1, 10)->Executar();
    EXPECT_EQ(LerLatin1(ArquivoLote()), nove);
    // The second lot must be the only file in the folder, so a working file left behind by the run
    // would be noticed.
    EXPECT_EQ(QDir(m_pasta.path()).entryList(QDir::Files), QStringList{QFileInfo(ArquivoLote()).fileName()});
}

// Service codes as the list item: with or without the dot, short codes
// padded; a code from the client's ISS exception, or from the service's
// registration when neither the items nor an exception give one.
TEST_F(GerarRpsGinfesTeste, CodigoDoServicoComoItemDaLista)
{
    // A null means that the source gives no code. The sixth case has both an exception and a
    // service code and shows that the exception wins; the last leaves only the service's 302,
    // padded to 0302. A single digit is padded to two places and three digits to four, so 5
    // becomes 05 and 101 becomes 0101.
    const struct {
        const char* codigoItem;
        const char* excecao;
        const char* servico;
        const char* esperado;
    } casos[] = {{"71", nullptr, nullptr, "0701"},   {"101", nullptr, nullptr, "0101"}, {"1401", nullptr, nullptr, "1401"},
                 {"14.01", nullptr, nullptr, "1401"}, {"5", nullptr, nullptr, "05"},    {nullptr, "1702", "0302", "1702"},
                 {nullptr, nullptr, "302", "0302"}};
    // Each case uses its own invoice number, 21 onwards, so the invoices of earlier cases can stay
    // in the database.
    int numero = 20;
    for (const auto& c : casos) {
        ++numero;
        SCOPED_TRACE(numero);
        // Removes the previous case's exception and its tie to the client, since a leftover one
        // would be chosen before the service's code.
        ExecutarOutroDesktop("delete from SERVICOCONTRATOEXCECAOISS");
        ExecutarOutroDesktop("delete from EXCECAOISS");
        ExecutarOutroDesktop("update SERVICOESCRIT set CODIGOMUNICIPAL = ? where CODIGOSERVICOESCRIT = 10",
                             {c.servico ? QVariant(QString::fromLatin1(c.servico)) : QVariant()});
        if (c.excecao) {
            ExcecaoGinfes(numero, c.excecao, "2");
        }
        NotaGinfes(numero);
        // NotaGinfes always writes 1701 on the item, so the case's code, or the null, has to be
        // set after it.
        ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = ? where NUMERONS = ?",
                             {c.codigoItem ? QVariant(QString::fromLatin1(c.codigoItem)) : QVariant(), numero});
        auto g = Gerador(numero, numero);
        // The lot number is part of the file name, so each case gets a file of its own.
        g->Param("pLote").SetValue(QString::number(numero));
        g->Executar();
        EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso), QStringList());
        EXPECT_EQ(NoLote(LerLatin1(g->FPathArquivoGerado), "Servico/ItemListaServico"), QString::fromLatin1(c.esperado));
    }
}

// The rate: the invoice's, else the withheld rate, else the exception's
// (read only when the items give no code), else the office's default.
TEST_F(GerarRpsGinfesTeste, Aliquota)
{
    // This exception of 2 % exists in all the cases, yet only the third may use it: its item has
    // no code, so the exception is read and gives 0.0200. In the fourth the item has a code, so
    // the rate falls to the office's 3 %.
    ExcecaoGinfes(1, "1702", "2");
    const struct {
        const char* aliqIss;
        const char* aliqRetido;
        bool codigoNoItem;
        const char* esperado;
        const char* valor; // the invoice's and its item's value
        const char* irrf = "15.00";
        const char* problema = nullptr; // the RPS refused, the lot not written
    } casos[] = {{"5", "0", true, "0.0500", "1000.00"},
                 {"0", "4", true, "0.0400", "1000.00"},
                 {"0", "0", false, "0.0200", "1000.00"},
                 {"0", "0", true, "0.0300", "1000.00"},
                 // A value beyond a small whole number (the engine keeps it whole).
                 {"5", "0", true, "0.0500", "50000.00"},
                 // Retentions beyond the value: a net value below the schema's least.
                 {"5", "0", true, "0.0500", "1000.00", "1500.00",
                  "RPS \"A 46\": O valor do campo 'ValorLiquidoNfse' (-546.50) é menor que o mínimo permitido (0)"}};
    // The sixth case becomes invoice 46, the number that its expected message names, so a case
    // added before it or a new start value means changing that text. Its net value is 1000.00 -
    // 6.50 - 30.00 - 1500.00 - 10.00 = -546.50.
    int numero = 40;
    for (const auto& c : casos) {
        ++numero;
        SCOPED_TRACE(numero);
        const QString valor = QString::fromLatin1(c.valor);
        // The value goes into all the invoice's amount columns and, below, into its item, so the
        // two agree and only the rate and the income tax vary.
        NotaGinfes(numero, {{"ALIQISS", c.aliqIss}, {"ALIQISSRETIDO", c.aliqRetido}, {"VALORBRUTO", valor},
                            {"VALORSERVICO", valor}, {"BASEISS", valor}, {"VALORLIQUIDO", valor}, {"VALORIRRF", c.irrf}});
        ExecutarOutroDesktop("update SERVICONOTAITEM set VALORUNITSERVNOTAITEM = ?, VALORTOTALSERVNOTAITEM = ? where NUMERONS = ?",
                             {valor, valor, numero});
        if (!c.codigoNoItem) ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = null where NUMERONS = ?", {numero});
        auto g = Gerador(numero, numero);
        g->Executar();
        if (c.problema) {
            EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso), (QStringList{QString::fromUtf8(c.problema), SnGinfesLoteNaoGerado}));
            EXPECT_TRUE(g->FPathArquivoGerado.isEmpty());
            // A refused RPS leaves no file, so there is nothing to read for this case.
            continue;
        }
        EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso), QStringList());
        // Uses the path reported by the run: all the cases are lot 10 at the same instant, so the
        // names cannot be assumed.
        const QString xml = LerLatin1(g->FPathArquivoGerado);
        EXPECT_EQ(NoLote(xml, "Servico/Valores/Aliquota"), QString::fromLatin1(c.esperado));
        EXPECT_EQ(NoLote(xml, "Servico/Valores/ValorServicos"), valor);
    }
}

// Reimbursements (type 2) and change items (type -2) by the office's flags:
// listed and not counted, or left out of the text and counted.
TEST_F(GerarRpsGinfesTeste, ReembolsoETrocoPelasOpcoesDoEscritorio)
{
    // The invoice is worth 1000.00 and gets a reimbursement of 200.00 and a change item of 50.00.
    // With deduzir the value is 1000 - 200 = 800.00 and the reimbursement leaves the text; with
    // somar it is 1000 + 50 = 1050.00 and the change leaves it. With neither flag both are listed
    // and the value stays 1000.00.
    const struct {
        const char* deduzir;
        const char* somar;
        const char* valor;
        bool reembolsoListado;
        bool trocoListado;
    } casos[] = {{"0", "0", "1000.00", true, true}, {"1", "0", "800.00", false, true}, {"0", "1", "1050.00", true, false}};
    int numero = 60;
    for (const auto& c : casos) {
        ++numero;
        SCOPED_TRACE(numero);
        ExecutarOutroDesktop("update CFGESCRITORIO set DEDUZIRRESSARCIMENTOS = ?, SOMARDESCONTOS = ?",
                             {QString::fromLatin1(c.deduzir), QString::fromLatin1(c.somar)});
        NotaGinfes(numero);
        Item(numero, 2, 11, "200.00", QVariant());
        Item(numero, 3, 12, "50.00", QVariant());
        auto g = Gerador(numero, numero);
        g->Executar();
        const QString xml = LerLatin1(g->FPathArquivoGerado);
        EXPECT_EQ(NoLote(xml, "Servico/Valores/ValorServicos"), QString::fromLatin1(c.valor));
        EXPECT_EQ(NoLote(xml, "Servico/Valores/BaseCalculo"), QString::fromLatin1(c.valor));
        const QString descricao = NoLote(xml, "Servico/Discriminacao");
        // The check includes the carriage return after the amount, so the item must be a complete
        // line of its own and not part of a longer text.
        EXPECT_EQ(descricao.contains(QStringLiteral("11 - DESPESAS  - R$ 200,00\r")), c.reembolsoListado) << descricao.toStdString();
        EXPECT_EQ(descricao.contains(QStringLiteral("12 - TROCO  - R$ 50,00\r")), c.trocoListado) << descricao.toStdString();
    }
}

// The office's standard description replaces the item, tax and due-date
// lines but keeps the invoice's observation and the run's.
TEST_F(GerarRpsGinfesTeste, DescricaoPadraoObservacoesEVencimento)
{
    // The due-date line needs two things: an invoice with VISTAPRAZO 2 and the receivable written
    // below with its date. The observation is the invoice's own and is separate from the run's
    // pObservacao.
    NotaGinfes(5, {{"OBSERVNOTA", "Obs da nota"}, {"VISTAPRAZO", 2}});
    apoio_faturamento::InserirContaReceber(1, "5-1", {{"SERIENS", "A"}, {"NUMERONS", 5}, {"CODIGOCLIENTE", 12},
                                                      {"DATAVCTOCR", QDate(2024, 4, 10)}});
    auto g = Gerador(5, 5);
    g->Param("pObservacao").SetValue("Obs do lote");
    g->Executar();
    // The order is items, taxes, an empty line, the due date, the invoice's observation and then
    // the run's. The two carriage returns in a row make the empty line.
    EXPECT_EQ(NoLote(LerLatin1(g->FPathArquivoGerado), "Servico/Discriminacao"),
              QStringLiteral("10 - CONSULTORIA  - R$ 1.000,00\rRetenção IRRF: R$ 15,00\rRetenção CSLL: R$ 10,00\r"
                             "Retenção PIS: R$ 6,50\rRetenção COFINS: R$ 30,00\r\rVencimento: 10/04/2024\rObs da nota\r"
                             "Obs do lote"));

    ExecutarOutroDesktop("update CFGESCRITORIO set DESCRPADRAOSERVICOS = ?", {QStringLiteral("Honorários contábeis")});
    g = Gerador(5, 5);
    g->Param("pObservacao").SetValue("Obs do lote");
    g->Executar();
    EXPECT_EQ(NoLote(LerLatin1(g->FPathArquivoGerado), "Servico/Discriminacao"),
              QStringLiteral("Honorários contábeis\rObs da nota\rObs do lote"));
}

// House number, phone and taker kind.
TEST_F(GerarRpsGinfesTeste, NumeroTelefoneETipoDoTomador)
{
    // A number that is empty or all zeros becomes SN, while 12A is kept. The area code is not
    // repeated when the phone already has it, becomes 00 when only the phone is given, and stays
    // out when both are empty. TIPOINSCR 2 gives a Cnpj element and 1 a Cpf.
    const struct {
        const char* numero;
        const char* ddd;
        const char* fone;
        int tipo;
        const char* documento;
        const char* numeroEsperado;
        const char* foneEsperado;
        const char* tagDocumento;
    } casos[] = {{"000", "48", "(48) 3333.4444", 2, "11.444.777/0001-61", "SN", "4833334444", "Cnpj"},
                 {"000", "(48)", "3333.4444", 2, "11.444.777/0001-61", "SN", "4833334444", "Cnpj"},
                 {"", "", "333444", 1, "529.982.247-25", "SN", "00333444", "Cpf"},
                 {"12A", "", "", 1, "529.982.247-25", "12A", "", "Cpf"}};
    int numero = 80;
    for (const auto& c : casos) {
        ++numero;
        SCOPED_TRACE(numero);
        // All the cases share client 12, so each one rewrites the columns before its invoice is
        // run.
        ExecutarOutroDesktop("update CLIENTE set NUMENDERCLIENTE = ?, DDDFONECLIENTE = ?, NUMEROFONECLIENTE = ?, "
                             "TIPOINSCR = ?, INSCRFEDERAL = ?",
                             {QString::fromLatin1(c.numero), QString::fromLatin1(c.ddd), QString::fromLatin1(c.fone), c.tipo,
                              QString::fromLatin1(c.documento)});
        NotaGinfes(numero);
        auto g = Gerador(numero, numero);
        g->Executar();
        const QString xml = LerLatin1(g->FPathArquivoGerado);
        EXPECT_EQ(NoLote(xml, "Tomador/Endereco/Numero"), QString::fromLatin1(c.numeroEsperado));
        EXPECT_EQ(NoLote(xml, "Tomador/Contato/Telefone"), QString::fromLatin1(c.foneEsperado));
        // The element's name is part of the path: a CPF written under Cnpj would give an empty
        // text and fail here.
        EXPECT_EQ(NoLote(xml, QStringLiteral("Tomador/IdentificacaoTomador/CpfCnpj/%1").arg(QLatin1String(c.tagDocumento))),
                  LimparStrToInteger(QString::fromLatin1(c.documento)));
    }
}

// Without a complement the complement's elements are absent: the schema
// requires the nature of the operation, so that RPS is refused naming it
// and the lot is not written. A substitution, an intermediary and a
// construction come from a complement that has them.
TEST_F(GerarRpsGinfesTeste, ElementosDoComplemento)
{
    NotaGinfes(5, {}, false);
    NotaGinfes(6, {}, true,
               {{"RPSSUBSTITUIDO", "1"}, {"NUMERORPSSUBSTITUIDO", 3}, {"SERIERPSSUBSTITUIDO", "B "}, {"TIPORPSSUBSTITUIDO", 1},
                {"INTERMSERVICO", "1"}, {"RAZAOSOCIALINTERMSERVICO", "Intermediária SA"},
                {"DOCUMENTOINTERMSERVICO", "11444777000161"}, {"INSCRICAOMUNICINTERMSERVICO", "778"},
                {"CONSTRUCAOCIVIL", "1"}, {"CODIGOOBRACONTRUCAOCIVIL", "OB-1"}, {"ARTCONTRUCAOCIVIL", "ART-9"}});
    // Invoice 6 is complete, yet the range yields no file, because one refused RPS stops the whole
    // lot. Running 6 alone afterwards shows that it was not the cause.
    auto g = Gerador(5, 6);
    g->Executar();
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso),
              (QStringList{QStringLiteral("RPS \"A 5\": O campo 'NaturezaOperacao' é obrigatório em 'InfRps' e não foi informado"),
                           SnGinfesLoteNaoGerado}));
    EXPECT_TRUE(QDir(m_pasta.path()).entryList(QDir::Files).isEmpty());

    g = Gerador(6, 6);
    g->Executar();
    ASSERT_TRUE(g->MsgTree().Textos(ntMsgAviso).isEmpty()) << g->MsgTree().Textos(ntMsgAviso).join(u'\n').toStdString();
    const QString xml = LerLatin1(g->FPathArquivoGerado);
    TnXMLDocument d;
    d.LoadFromXML(xml);
    const QList<TnXmlNode> rps = TnXmlUtils::SelectNodes(d.DocumentElement(), TnXmlUtils::X("InfRps"));
    ASSERT_EQ(rps.size(), 1);
    EXPECT_EQ(TnXmlUtils::GetText(rps[0], QStringLiteral("RpsSubstituido/Numero")), QStringLiteral("3"));
    // The series is stored with a space after it, as B and a blank, and must reach the lot
    // trimmed.
    EXPECT_EQ(TnXmlUtils::GetText(rps[0], QStringLiteral("RpsSubstituido/Serie")), QStringLiteral("B"));
    EXPECT_EQ(TnXmlUtils::GetText(rps[0], QStringLiteral("IntermediarioServico/CpfCnpj/Cnpj")), QStringLiteral("11444777000161"));
    EXPECT_EQ(TnXmlUtils::GetText(rps[0], QStringLiteral("IntermediarioServico/RazaoSocial")), QStringLiteral("Intermediária SA"));
    EXPECT_EQ(TnXmlUtils::GetText(rps[0], QStringLiteral("ConstrucaoCivil/Art")), QStringLiteral("ART-9"));
    EXPECT_EQ(TnValidadorXsd::Validar(xml, XsdGinfes("servico_enviar_lote_rps_envio_v03.xsd")), QStringList());
}

// Every text of an RPS is held to the length the provider's schema allows
// it, the intermediary's, the construction's and the taker's registration
// too: each text beyond it is a problem of the RPS naming the field and the
// limit, and the lot is not generated. At the limit the lot is written.
TEST_F(GerarRpsGinfesTeste, TextosDoRpsNoTamanhoDoEsquema)
{
    // The limit for the name is 115 characters. With SOBRA added it has 120, and without it the
    // same text is used at the limit in the second half.
    const QString razao = QString(115, u'R');
    NotaGinfes(5, {}, true,
               {{"INTERMSERVICO", "1"}, {"RAZAOSOCIALINTERMSERVICO", razao + QStringLiteral("SOBRA")},
                {"DOCUMENTOINTERMSERVICO", "11444777000161"}, {"INSCRICAOMUNICINTERMSERVICO", "123.456.789-0/002"},
                {"CONSTRUCAOCIVIL", "1"}, {"CODIGOOBRACONTRUCAOCIVIL", "OBRA-2024/000123456"},
                {"ARTCONTRUCAOCIVIL", "ART 12345678901234"}});
    // The taker's municipal registration is taken from PESSOA, which the client reaches through
    // CODIGOPESSOA. Without that link the lot shows 0, as in the lot written by hand.
    InserirLinha("PESSOA", {{"CODIGOPESSOA", 5}, {"NOMEPESSOA", "Pessoa"}, {"INSCRMUNIC", "123.456.789-0/001"},
                            {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10}});
    ExecutarOutroDesktop("update CLIENTE set CODIGOPESSOA = 5");
    auto g = Gerador(5, 5);
    g->Executar();
    const auto excede = [](const char* campo, int limite, int informados) {
        return QStringLiteral("RPS \"A 5\": O valor do campo '%1' excede o tamanho máximo de %2 caracteres (%3 informados)")
            .arg(QLatin1String(campo))
            .arg(limite)
            .arg(informados);
    };
    // The lengths count punctuation: 123.456.789-0/002 has 17 characters although only 13 are
    // digits. InscricaoMunicipal appears twice, for the taker and for the intermediary, and the
    // closing line says that no lot was generated.
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso),
              (QStringList{excede("InscricaoMunicipal", 15, 17), excede("RazaoSocial", 115, 120),
                           excede("InscricaoMunicipal", 15, 17), excede("CodigoObra", 15, 19), excede("Art", 15, 18),
                           SnGinfesLoteNaoGerado}));
    EXPECT_TRUE(QDir(m_pasta.path()).entryList(QDir::Files).isEmpty());

    ExecutarOutroDesktop("update PESSOA set INSCRMUNIC = '123456789012345'");
    // The texts now have exactly the allowed length: the work code OBRA-2024/00012 and ART
    // 12345678901 have 15 characters each, and the name has 115. The two registrations end in
    // different digits, so a swap of taker and intermediary would show.
    ExecutarOutroDesktop("update SERVICONOTACOMPLEM set RAZAOSOCIALINTERMSERVICO = ?, INSCRICAOMUNICINTERMSERVICO = "
                         "'123456789012346', CODIGOOBRACONTRUCAOCIVIL = 'OBRA-2024/00012', ARTCONTRUCAOCIVIL = 'ART 12345678901'",
                         {razao});
    g = Gerador(5, 5);
    g->Executar();
    EXPECT_TRUE(g->MsgTree().Textos(ntMsgAviso).isEmpty()) << g->MsgTree().Textos(ntMsgAviso).join(u'\n').toStdString();
    const QString xml = LerLatin1(g->FPathArquivoGerado);
    EXPECT_EQ(NoLote(xml, "IntermediarioServico/RazaoSocial"), razao);
    EXPECT_EQ(NoLote(xml, "ConstrucaoCivil/CodigoObra"), QStringLiteral("OBRA-2024/00012"));
    EXPECT_EQ(NoLote(xml, "Tomador/IdentificacaoTomador/InscricaoMunicipal"), QStringLiteral("123456789012345"));
    EXPECT_EQ(TnValidadorXsd::Validar(xml, XsdGinfes("servico_enviar_lote_rps_envio_v03.xsd")), QStringList());
}

// Problems of two invoices are all reported, then the lot is not generated:
// no file, the lot number stored all the same; an invoice without items
// makes no RPS and no message.
TEST_F(GerarRpsGinfesTeste, ProblemasDeDuasNotas)
{
    NotaGinfes(5);
    // With a gross value of 0 the taxes remain, so the net value is 0 - 6.50 - 30.00 - 15.00 -
    // 10.00 = -61.50. The invoice is therefore reported twice, by the generator's own check and by
    // the schema's minimum.
    NotaGinfes(6, {{"VALORBRUTO", "0"}});
    InserirNota(1, "A", 7, {{"CODIGOCLIENTE", 12}});
    ExecutarOutroDesktop("update CLIENTE set CEPENDERCLIENTE = '8801'");
    auto g = Gerador(5, 7);
    g->Executar();
    // The postcode message comes once for invoice 5 and once for 6, because the client is checked
    // for each RPS. Invoice 7 has the same client but no items, and so adds no third one.
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso),
              (QStringList{QStringLiteral("Cliente 12 com CEP incorreto :8801"), QStringLiteral("Cliente 12 com CEP incorreto :8801"),
                           QStringLiteral("Nota Fiscal6 com Valor Total = 0,00"),
                           QStringLiteral("RPS \"A 6\": O valor do campo 'ValorLiquidoNfse' (-61.50) é menor que o mínimo "
                                          "permitido (0)"),
                           SnGinfesLoteNaoGerado}));
    EXPECT_TRUE(QDir(m_pasta.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(NumeroLoteGravado(), 10);

    ExecutarOutroDesktop("update CLIENTE set CEPENDERCLIENTE = '88015-200', INSCRFEDERAL = '123', LOGRADCLIENTE = '', "
                         "BAIRROENDERCLIENTE = ''");
    // Removes the last source of a service code: there is no exception here and service 10 has
    // none registered, so the generator has to report the service.
    ExecutarOutroDesktop("update SERVICONOTAITEM set CODIGOMUNICIPAL = null");
    g = Gerador(5, 5);
    g->Executar();
    // All the problems of one invoice are gathered before the lot is given up. The short document
    // is reported twice, by the check of the client and by the exact length that the schema asks
    // for.
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso),
              (QStringList{QStringLiteral("Cliente 12 com CPF/CNPJ invalidos :123"),
                           QStringLiteral("Cliente 12 com LOGRADOURO incorreto :"),
                           QStringLiteral("Cliente 12 com BAIRRO incorreto :"),
                           QStringLiteral("Serviço 10 sem código municipal"),
                           // The schema's exact length of a CNPJ.
                           QStringLiteral("RPS \"A 5\": O valor do campo 'Cnpj' deve ter exatamente 14 caracteres (3 informados)"),
                           SnGinfesLoteNaoGerado}))
        << g->MsgTree().Textos(ntMsgAviso).join(u'\n').toStdString();
}

// No invoice in the range, or a provider without municipal registration:
// the run ends with its messages and the lot number is not stored.
TEST_F(GerarRpsGinfesTeste, SemNotasOuSemInscricaoDoPrestador)
{
    auto g = Gerador(5, 5);
    g->Executar();
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso),
              QStringList{QStringLiteral("Não existem notas fiscais com o número dentro da faixa informada.")});
    NotaGinfes(5);
    ExecutarOutroDesktop("update ESTAB set INSCRMUNIC = null");
    // This run is allowed to send, so the empty list of requests below shows that the missing
    // registration stopped it before the provider was reached.
    g = Gerador(5, 5, true);
    g->Executar();
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso),
              (QStringList{QStringLiteral("Prestador dos servicos sem INSCRIÇÃO MUNICIPAL."), SnGinfesLoteNaoGerado}));
    // Still the 9 of SetUp. A run that gets as far as checking its invoices stores the number even
    // when no lot results, but these two end earlier.
    EXPECT_EQ(NumeroLoteGravado(), 9);
    EXPECT_TRUE(QDir(m_pasta.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(m_servidor.Requisicoes().isEmpty());
}

// The generator offers its menu entry according to the module it is asked for: one action for
// nmTarvo and none for nmDovra. The action's name is act followed by the class name, so renaming
// the class changes it.
TEST_F(GerarRpsGinfesTeste, MenuDoGerador)
{
    auto g = Gerador(5, 5);
    TnActionList lista;
    g->GerarPrincAction(lista, {}, {int(nmTarvo)});
    ASSERT_EQ(lista.Count(), 1);
    // The list owns the action, so this pointer is valid only while lista exists.
    const TnAction* a = lista.Actions().front().get();
    EXPECT_EQ(a->Name, QStringLiteral("actTTarvoDPGerarArqRPSGinfesGissOnline"));
    EXPECT_EQ(a->Category, QStringLiteral("00 Arquivos"));
    EXPECT_EQ(a->Caption, QStringLiteral("Gerar Arquivo RPS (Ginfes / GISS Online)"));
    EXPECT_EQ(a->ImageIndex, -1);
    EXPECT_FALSE(a->ControlaDireito());
    TnActionList outra;
    g->GerarPrincAction(outra, {}, {int(nmDovra)});
    EXPECT_EQ(outra.Count(), 0);
}

// ==== sending

// Accepted: the signed lot (flags 9, 11 and 16) valid against the schema and
// verified, the version 3 header, the signed and answer files, the protocol
// row, the lot query at once with the certificate.
TEST_F(GerarRpsGinfesTeste, EnvioAceito)
{
    ConsultaDupla();
    NotaGinfes(5);
    NotaGinfes(6);
    m_servidor.Responder(QStringLiteral("/ginfes"), QString(),
                         TnRespostaTeste::Texto(EnvelopeGinfes(QStringLiteral("RecepcionarLoteRpsV3"), AceiteGinfes(10, "PROT-77"))));
    auto g = Gerador(5, 6, true);
    // Any wait counts as a failure, because here the query has to start straight after the
    // acceptance.
    g->Esperar = [](int ms) { ADD_FAILURE() << "espera de " << ms << " ms"; };
    g->Executar();

    ASSERT_EQ(m_servidor.Requisicoes().size(), 1);
    // The operation has two parameters, the header in arg0 and the signed lot in arg1, both sent
    // as escaped XML text.
    const QString cabecalho = ParametroGinfes("arg0");
    EXPECT_EQ(cabecalho, QStringLiteral("<ns2:cabecalho xmlns:ns2=\"http://www.ginfes.com.br/cabecalho_v03.xsd\" versao=\"3\">"
                                        "<versaoDados>3</versaoDados></ns2:cabecalho>"));
    EXPECT_EQ(TnValidadorXsd::Validar(cabecalho, XsdGinfes("cabecalho_v03.xsd")), QStringList());
    const QString lote = ParametroGinfes("arg1");
    EXPECT_TRUE(lote.startsWith(QStringLiteral("<p:EnviarLoteRpsEnvio "))) << lote.left(80).toStdString();
    EXPECT_EQ(TnValidadorXsd::Validar(lote, XsdGinfes("servico_enviar_lote_rps_envio_v03.xsd")), QStringList());
    // Two RPS but a single signature: only the lot is signed here, not each RPS.
    EXPECT_EQ(ContarAssinaturasXml(lote), 1);
    const TnVerificacaoXml v = VerificarAssinaturaXml(lote, TnTesteCertificados::Padrao().AC().CertificadoDer);
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    // The signature refers to the Id of LoteRps, which is why the tag given to the signer is
    // p:LoteRps and not the root element.
    EXPECT_EQ(v.Referencia, QStringLiteral("#Lote1"));
    EXPECT_EQ(m_assinador->Tags, QStringList{QStringLiteral("p:LoteRps")});
    // The array counts from 0, so flags 9, 11 and 16 are the indexes 8, 10 and 15. The whole array
    // is compared, so an extra flag fails too.
    std::array<bool, 16> flags{};
    flags[8] = flags[10] = flags[15] = true;
    EXPECT_EQ(m_assinador->Opcoes, flags);

    const QString assinado = m_pasta.filePath(QStringLiteral("GINFES_ENVIAR_LOTE_RPS_ENVIO_ASSINADO_10_250310093015123.xml"));
    const QString resposta = m_pasta.filePath(QStringLiteral("GINFES_ENVIAR_LOTE_RPS_RESPOSTA_10_250310093015123.xml"));
    // The file kept on disk must be the very text that was sent, since a later change to it would
    // break the signature.
    EXPECT_EQ(LerUtf8(assinado), lote);
    EXPECT_TRUE(LerLatin1(resposta).contains(QStringLiteral("<ns3:Protocolo>PROT-77</ns3:Protocolo>")));
    EXPECT_EQ(ArvoreGinfes(g->MsgTree()),
              (QStringList{QStringLiteral("4|Arquivo gerado com sucesso em ") + ArquivoLote(),
                           QStringLiteral("5|O lote RPS nº 10 foi recebido com sucesso pelo site da prefeitura. O protocolo de "
                                          "recebimento é PROT-77."),
                           QStringLiteral("4|Para maiores informações, consulte o arquivo de retorno: ") + resposta}));
    // Joins four columns into one text so that a single comparison covers the row: protocol,
    // status, first and last invoice.
    EXPECT_EQ(Valor("select PROTOCOLORECEB || '|' || STATUS || '|' || NUMERONSINICIO || '|' || NUMERONSFIM from LOTERPSPROTOCOLO "
                    "where CODIGOESCRIT = 1 and NUMEROLOTERPS = 10")
                  .toString(),
              QStringLiteral("PROT-77|2|5|6"));
    EXPECT_EQ(ConsultaLoteGinfesDupla::Lotes(), QList<int>{10});
    // The query receives the certificate chosen for the signing, so the user is not asked a second
    // time.
    EXPECT_EQ(ConsultaLoteGinfesDupla::Certificados(), QStringList{CertificadoGinfes()});
}

// An answer that records the lot under another number: the row and the query
// use the answer's number, and a level-1 line names both.
TEST_F(GerarRpsGinfesTeste, NumeroDoLoteDaResposta)
{
    ConsultaDupla();
    NotaGinfes(5);
    // The run sends lot 10 and the answer says 12, which makes it visible which of the two numbers
    // each later step uses.
    m_servidor.Responder(QStringLiteral("/ginfes"), QString(),
                         TnRespostaTeste::Texto(EnvelopeGinfes(QStringLiteral("RecepcionarLoteRpsV3"), AceiteGinfes(12, "P-12"))));
    auto g = Gerador(5, 5, true);
    g->Executar();
    EXPECT_EQ(g->MsgTree().Textos(ntMsgAviso),
              QStringList{QStringLiteral("O lote RPS foi enviado com o nº 10 e a prefeitura o recebeu como lote nº 12; o "
                                         "protocolo e a consulta usam o lote nº 12.")});
    EXPECT_EQ(Valor("select NUMEROLOTERPS from LOTERPSPROTOCOLO where PROTOCOLORECEB = 'P-12'").toInt(), 12);
    // One row in all, so nothing was recorded under the number that was sent.
    EXPECT_EQ(Protocolos(), 1);
    EXPECT_EQ(ConsultaLoteGinfesDupla::Lotes(), QList<int>{12});
}

// Refusals and failures: nothing recorded, no query.
TEST_F(GerarRpsGinfesTeste, RecusaCertificadoEFalhas)
{
    ConsultaDupla();
    NotaGinfes(5);
    const QString resposta = m_pasta.filePath(QStringLiteral("GINFES_ENVIAR_LOTE_RPS_RESPOSTA_10_250310093015123.xml"));

    // A message list under any prefix, with two messages.
    m_servidor.Responder(
        QStringLiteral("/ginfes"), QString(),
        TnRespostaTeste::Texto(EnvelopeGinfes(
            QStringLiteral("RecepcionarLoteRpsV3"),
            QStringLiteral("<ns9:EnviarLoteRpsResposta xmlns:ns9=\"urn:r\" xmlns:ns4=\"urn:t\"><ns4:ListaMensagemRetorno>"
                           "<ns4:MensagemRetorno><ns4:Codigo>E10</ns4:Codigo><ns4:Mensagem>RPS já informado</ns4:Mensagem>"
                           "</ns4:MensagemRetorno><ns4:MensagemRetorno><ns4:Codigo>E160</ns4:Codigo>"
                           "<ns4:Mensagem>CNPJ inválido</ns4:Mensagem></ns4:MensagemRetorno></ns4:ListaMensagemRetorno>"
                           "</ns9:EnviarLoteRpsResposta>"))));
    auto g = Gerador(5, 5, true);
    g->Executar();
    const QStringList arvore = ArvoreGinfes(g->MsgTree());
    // Skips the first entry, the line about the generated file, which comes before the sending and
    // is the same as in an accepted run.
    EXPECT_EQ(arvore.mid(1), (QStringList{QStringLiteral("0|O sistema da prefeitura recusou o lote RPS devido a 2 problema(s)."),
                                          QStringLiteral("4>E10 - RPS já informado"), QStringLiteral("4>E160 - CNPJ inválido"),
                                          QStringLiteral("4|Para maiores informações, consulte o arquivo de retorno: ") + resposta}));
    EXPECT_EQ(Protocolos(), 0);
    EXPECT_TRUE(ConsultaLoteGinfesDupla::Lotes().isEmpty());

    // No certificate chosen: nothing sent.
    const int enviados = int(m_servidor.Requisicoes().size());
    g = Gerador(5, 5, true);
    // Has to come after Gerador, which sets the choice back to the valid certificate.
    m_assinador->Escolha = SnNenhumCertificadoSelecionado;
    g->Executar();
    EXPECT_EQ(g->MsgTree().Textos(ntMsgErro), QStringList{SnGinfesEscolherCertificado});
    // Compares with the count taken before the run, because the refusal above already left a
    // request on the server.
    EXPECT_EQ(m_servidor.Requisicoes().size(), enviados);

    // A malformed answer: the message names the answer file and its line.
    m_servidor.Responder(QStringLiteral("/ginfes"), QString(),
                         TnRespostaTeste::Texto(EnvelopeGinfes(QStringLiteral("RecepcionarLoteRpsV3"),
                                                               QStringLiteral("<a>\n<b>10</a>"))));
    g = Gerador(5, 5, true);
    // The run ends with an error here, so its text is caught and examined instead of letting it
    // end the test.
    const QString mal = MensagemDe([&] { g->Executar(); });
    // The name has the suffix _1 because the clock stands still and the refusal at the start
    // already wrote an answer file under the plain name. That first file is kept and not
    // overwritten.
    EXPECT_TRUE(mal.contains(QStringLiteral("GINFES_ENVIAR_LOTE_RPS_RESPOSTA_10_250310093015123_1.xml"))) << mal.toStdString();
    // The wrong closing tag is on the second line of the inner answer, so the number refers to the
    // saved file and not to the envelope.
    EXPECT_TRUE(mal.contains(QStringLiteral("linha 2"))) << mal.toStdString();

    // A transport failure: level 0 with the failure's text, and the run ends.
    ExecutarOutroDesktop("update CFGNFSE set CONFIGURACOES = ?",
                         {QStringLiteral("URLRegistro=urn:ginfes\r\nURLAmbiente=http://127.0.0.1:1/ginfes\r\n"
                                         "NsEnviarLoteRpsEnvio=%1\r\nNsTipos=%2\r\nNsCabecalho=%3")
                              .arg(kNsEnvioGinfes, kNsTiposGinfes, kNsCabecalhoGinfes)});
    g = Gerador(5, 5, true);
    const QString falha = MensagemDe([&] { g->Executar(); });
    EXPECT_FALSE(falha.isEmpty());
    // The message in the tree is the fixed introduction followed by the same text that the run
    // failed with, so the user sees the cause and the caller still gets the error.
    EXPECT_EQ(g->MsgTree().Textos(ntMsgErro), QStringList{SnGinfesErroEnvio + falha});
    // Counts over all four runs of the test: none of the failures left a protocol behind.
    EXPECT_EQ(Protocolos(), 0);
    EXPECT_TRUE(ConsultaLoteGinfesDupla::Lotes().isEmpty());
}

// From the factory to the issued NFS-e: the process the factory gives for
// system 6 generates, sends, records the protocol and runs the real lot
// query, which writes the NFS-e into the invoice's complement.
TEST_F(GerarRpsGinfesTeste, DoFactoryAoComplementoDaNota)
{
    // ConsultaDupla is not called, so the registry still holds the real query and the path runs
    // through to the complement.
    NotaGinfes(5);
    // The NFS-e names its RPS by number 5 and series A; this is how the answer is tied back to the
    // invoice. The different prefixes show that the reading does not depend on them.
    const QString lista = QStringLiteral(
        "<ns3:ConsultarLoteRpsResposta xmlns:ns3=\"urn:g3\" xmlns:ns4=\"urn:g4\"><ns3:ListaNfse><ns3:CompNfse><ns4:Nfse>"
        "<ns4:InfNfse><ns4:Numero>901</ns4:Numero><ns4:CodigoVerificacao>V901</ns4:CodigoVerificacao>"
        "<ns4:DataEmissao>2025-03-10T09:31:00</ns4:DataEmissao><ns4:IdentificacaoRps><ns4:Numero>5</ns4:Numero>"
        "<ns4:Serie>A</ns4:Serie></ns4:IdentificacaoRps></ns4:InfNfse></ns4:Nfse></ns3:CompNfse></ns3:ListaNfse>"
        "</ns3:ConsultarLoteRpsResposta>");
    // Two answers in the order of the calls: the acceptance for the sending and then the list for
    // the query.
    m_servidor.Responder(QStringLiteral("/ginfes"), QString(),
                         {TnRespostaTeste::Texto(EnvelopeGinfes(QStringLiteral("RecepcionarLoteRpsV3"), AceiteGinfes(10, "PX"))),
                          TnRespostaTeste::Texto(EnvelopeGinfes(QStringLiteral("ConsultarLoteRpsV3"), lista))});
    // Built by the factory and not by Gerador, so the pointer needs the same release function. g
    // below only looks at the object and does not own it.
    std::unique_ptr<TnDMPowerParam, void (*)(TnDMPowerParam*)> processo(TnNfseFactory::CriarDPGerarLote(6, false),
                                                                        [](TnDMPowerParam* p) { DestruirDMDefinitivo(p); });
    auto* g = dynamic_cast<TTarvoDPGerarArqRPSGinfesGissOnline*>(processo.get());
    ASSERT_NE(g, nullptr);
    // The parameters are set by hand and SetIgnorarEnvio is not called, so this also shows that a
    // process fresh from the factory sends by default.
    g->Param("pCodigoEscrit").SetValue("1");
    g->Param("pSerieNF").SetValue("A");
    g->Param("pNumNotaInicio").SetValue("5");
    g->Param("pNumNotaFinal").SetValue("5");
    g->Param("pLote").SetValue("10");
    g->Param("pPath").SetValue(m_pasta.path());
    g->FDSAssinador = m_assinador;
    m_assinador->Escolha = CertificadoGinfes();
    g->Executar();
    // Both requests must have arrived before the second is read below. On failure all the run's
    // messages are printed, since they tell at which step it stopped.
    ASSERT_EQ(m_servidor.Requisicoes().size(), 2) << g->MsgTree().TodosTextos().join(u'\n').toStdString();
    // Index 1 is the query, and its request has to carry the protocol that the first answer gave.
    EXPECT_EQ(ParametroGinfes("arg1", 1).contains(QStringLiteral("PX")), true);
    // The number and the verification code come from the second answer, so this row proves that
    // the query ran and found the invoice.
    EXPECT_EQ(Valor("select NFSENUMERO || '|' || NFSECODIGOVERIF from SERVICONOTACOMPLEM where NUMERONS = 5").toString(),
              QStringLiteral("901|V901"));
    EXPECT_EQ(Valor("select PROTOCOLORECEB from LOTERPSPROTOCOLO where NUMEROLOTERPS = 10").toString(), QStringLiteral("PX"));
}

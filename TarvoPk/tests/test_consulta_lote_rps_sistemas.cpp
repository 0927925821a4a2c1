// The lot-query routines of the older NFS-e systems against the loopback
// provider server (or, for the outside client's systems, answer files of the
// test): what each sends, what it writes into the invoice complements and
// what it reports.
#include "nTestes.h"
#include "nServidorTesteSoap.h"
#include "ApoioTesteFaturamento.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPS_U.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "nfse/TarvoWSDLBethaVersao2_U.h"
#include "nfse/TarvoWSDLNotaControl_U.h"
#include "nTesteCertificados.h"
#include "nVerificadorXmlSec.h"
#include "xml/nCertificadoA1.h"
#include "xml/nSoapUtils.h"
#include "xml/nXmlUtils.h"
#include "xml/nValidadorXsd.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// A stored date-time as the engine returns it (a date-time, or its text).
QDateTime clqDataHora(const QVariant& v)
{
    // A value that already carries a date-time type is returned as it is; only text goes through
    // the formats below.
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    const QString t = v.toString().trimmed();
    // QDateTime::fromString needs the whole text to match, so every spelling has its own entry:
    // blank or "T" between date and time, with or without milliseconds. "2019-03-15 10:20:30.000"
    // fails the first two formats and is read by the third. Text that fits none is left to
    // QVariant's own conversion.
    for (const char* f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss.zzz"}) {
        const QDateTime d = QDateTime::fromString(t, QString::fromLatin1(f));
        if (d.isValid()) return d;
    }
    return v.toDateTime();
}

// A setting of the provider services for the length of a test.
class ClqAjuste {
public:
    // Writes the value straight into the application's default QSettings, which the code under
    // test reads too, so it takes effect from construction. Used as a fixture member it is set
    // before SetUp runs and lasts until after TearDown.
    ClqAjuste(const QString& chave, const QString& valor) : m_chave(QStringLiteral("nfse/servicos/") + chave)
    {
        QSettings().setValue(m_chave, valor);
    }
    // Removes the key instead of putting an earlier value back, so after the test the setting is
    // absent whatever it held before.
    ~ClqAjuste() { QSettings().remove(m_chave); }
private:
    // The full key with its prefix, kept so that the destructor removes exactly what the
    // constructor wrote.
    QString m_chave;
};

// Common ground of the system fixtures: one office, one lot of three invoices and one loopback
// server. A derived fixture calls this SetUp first, then picks its system with Sistema and its
// addresses with Configuracoes. Tests compare the outcome through Complem (what was written) and
// Arvore (what was reported).
class ConsultaLoteSistemas : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        ASSERT_TRUE(m_pasta.isValid());
        // The clock is frozen because several systems put the moment into their file names as
        // yyMMddHHmmsszzz: 10 March 2025, 09:30:15.123 gives the "250310093015123" the tests look
        // for. Changing this moment means changing those names.
        SetRelogio([] { return QDateTime(QDate(2025, 3, 10), QTime(9, 30, 15, 123)); });
        // The code 6291 comes back as CodCidade in the request of system 7.
        InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "SP"}, {"CODIGOMUNIC", 30}, {"NOMEMUNIC", "Campinas"},
                                   {"CODIGORAIS", 6291}, {"CODIGOFEDERAL", 6291}});
        // The CNPJ is stored with its punctuation while the requests are expected to carry the
        // digits alone, 11222333000181. The municipal registration 4455 shows up in the requests
        // of systems 2 and 3.
        InserirLinha("ESTAB", {{"CODIGOEMPRESA", 1}, {"CODIGOESTAB", 1}, {"NOMEESTAB", "Contábil Um"},
                               {"INSCRFEDERAL", "11.222.333/0001-81"}, {"INSCRMUNIC", "4455"}, {"SIGLAESTADO", "SP"},
                               {"CODIGOMUNIC", 30}});
        InserirLinha("CFGNFSE", {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Provedor"}, {"TIPOAMBIENTE", "2"},
                                 {"CONFIGURACOES", QString()}});
        // System 13 is the starting value, which is why its fixture does not call Sistema.
        // CODIGOCFGNFSE ties the office to the configuration row that Configuracoes rewrites.
        InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 1}, {"NOMEESCRIT", QStringLiteral("Escritório 1")}, {"CODIGOEMPRESA", 1},
                                    {"CODIGOESTAB", 1}, {"SISTEMANFSE", 13}, {"CODIGOCFGNFSE", 1}});
        // Invoices 10, 11 and 12 fill the range of the lot, each with a complement whose NFS-e
        // columns are not set. An invoice that gets no NFS-e therefore reads back as five empty
        // strings.
        for (int n : {10, 11, 12}) {
            apoio_faturamento::InserirNota(1, QStringLiteral("A"), n);
            InserirLinha("SERVICONOTACOMPLEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", n}});
        }
        // The protocol 999 differs from the lot number 7 on purpose of comparison: a request or
        // file name that mixed the two up would show it. The row also gives the series and the
        // range 10 to 12 under which the invoices are found.
        InserirLinha("LOTERPSPROTOCOLO", {{"CODIGOESCRIT", 1}, {"NUMEROLOTERPS", 7}, {"PROTOCOLORECEB", "999"},
                                          {"DATAEMISSAO", QDateTime(QDate(2025, 3, 9), QTime(8, 15, 0))}, {"STATUS", "2"},
                                          {"SERIERPSORIGINAL", "A"}, {"NUMERONSINICIO", 10}, {"NUMERONSFIM", 12}});
    }
    void TearDown() override
    {
        // Drops the frozen clock, which would otherwise stay in force for the tests that follow in
        // the same process.
        SetRelogio(nullptr);
        TnTesteBanco::TearDown();
    }
    static void Sistema(int sistema)
    {
        // Changes office 1 only; office 2, which one test of system 3 inserts, brings its own
        // system number.
        ExecutarOutroDesktop("UPDATE ESCRITORIO SET SISTEMANFSE = ? WHERE CODIGOESCRIT = 1", {sistema});
    }
    static void Configuracoes(const QString& texto)
    {
        // No condition is needed, since SetUp inserts a single configuration row. The whole text
        // is replaced, so an empty string takes away the service address as well.
        ExecutarOutroDesktop("UPDATE CFGNFSE SET CONFIGURACOES = ?", {texto});
    }
    // The complement's NFS-e columns as text: status, number, verification
    // code, issue date and cancellation date.
    static QStringList Complem(int numero)
    {
        // The values come back in the order of the column list. The loop below relies on it:
        // positions 3 and 4 are the dates, so a new column must go before them only if that test
        // on the index moves too.
        const QVariant v = PegarValorCampo(
            QStringLiteral("SERVICONOTACOMPLEM"),
            QStringLiteral("NFSESTATUS;NFSENUMERO;NFSECODIGOVERIF;NFSEDATAEMISSAO;NFSECANCELAMENTODATA"),
            TnCondicao(QStringLiteral("CODIGOESCRIT = ? AND SERIENS = ? AND NUMERONS = ?"), {1, QStringLiteral("A"), numero}));
        QStringList r;
        const QVariantList l = v.toList();
        for (int i = 0; i < l.size(); ++i) {
            // A null column becomes an empty string, so "not written" can be expected simply as ""
            // in Linha.
            if (l[i].isNull()) r << QString();
            else if (i >= 3) r << clqDataHora(l[i]).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
            else r << l[i].toString().trimmed();
        }
        return r;
    }
    // Builds the expected counterpart of Complem: the same five texts in the same order, with the
    // cancellation date empty unless given. Dates are written as Complem formats them, for example
    // "15/03/2019 10:20:30".
    static QStringList Linha(const char* status, const char* numero, const char* verif, const char* emissao,
                             const char* cancelamento = "")
    {
        return {QString::fromLatin1(status), QString::fromLatin1(numero), QString::fromLatin1(verif),
                QString::fromLatin1(emissao), QString::fromLatin1(cancelamento)};
    }
    // Returns a fresh query for office 1 and lot 7 with the test's own directory as destination.
    // Nothing is sent until Executar, so a test can still change a parameter or choose a
    // certificate first. Tests that query twice build a second object.
    std::unique_ptr<TTarvoDPConsultarLoteRPS> Consulta()
    {
        auto p = std::make_unique<TTarvoDPConsultarLoteRPS>();
        p->npqPowerParam.AddParam(QStringLiteral("pCodigoEscrit"), TnTipoParam::String).SetValue(1);
        p->npqPowerParam.AddParam(QStringLiteral("pNumeroLoteRPS"), TnTipoParam::String).SetValue(7);
        p->npqPowerParam.AddParam(QStringLiteral("pPastaDestino"), TnTipoParam::String).SetValue(m_pasta.path());
        return p;
    }
    // Each top-level entry as "kind|text", children as "kind>text".
    static QStringList Arvore(const TnMsgTree& t)
    {
        // The kind is printed as its number. In the expected trees 0 marks refusals and errors, 1
        // warnings such as alerts or a lot not yet processed, 4 details and file hints, and 5
        // confirmations. Only one level of children is flattened; anything deeper would not
        // appear.
        QStringList r;
        for (const TnMensagem& m : t.Itens()) {
            r << QString::number(int(m.Tipo)) + u'|' + m.Texto;
            for (const TnMensagem& f : m.Filhos) r << QString::number(int(f.Tipo)) + u'>' + f.Texto;
        }
        return r;
    }
    // Ends in a separator, so a file name can be appended directly.
    QString Pasta() const { return m_pasta.path() + QDir::separator(); }
    // A new directory for each test, deleted with the fixture, so a file found there was written
    // by the test that looks for it.
    QTemporaryDir m_pasta;
    // Belongs to the fixture, so its list of requests starts empty for each test and grows over
    // all the runs within it.
    TnServidorTesteSoap m_servidor;
};

} // namespace

// ==== system 13

namespace {

// The namespace is filled in before the body is joined on, so a percent sign in the body is not
// taken for a placeholder.
QString clqEnvelope12(const QString& corpo)
{
    return QStringLiteral("<soap:Envelope xmlns:soap=\"%1\"><soap:Body>").arg(SnSoap12Envelope) + corpo
           + QStringLiteral("</soap:Body></soap:Envelope>");
}

QString clqCompNfse13(const char* numero, const char* verif, int rps)
{
    // The two-argument arg fills %1 and %2 in one pass, and the next arg then takes the lowest
    // marker left, %3. With "901", "AB12" and 10 this is NFS-e 901 issued for RPS 10. The fixed
    // issue date is the one the tests expect as 15/03/2019 10:20:30.
    return QStringLiteral("<CompNfse><Nfse><InfNfse><Numero>%1</Numero><CodigoVerificacao>%2</CodigoVerificacao>"
                          "<DataEmissao>2019-03-15T10:20:30</DataEmissao><IdentificacaoRps><Numero>%3</Numero>"
                          "<Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps></InfNfse></Nfse></CompNfse>")
        .arg(QLatin1String(numero), QLatin1String(verif))
        .arg(rps);
}

} // namespace

// The query makes several calls to one address here, so the server picks its answer by SOAP
// action. Validation is answered in SetUp; a test supplies the other two answers with Situacao and
// Lote before it calls Executar.
class ConsultaLoteSistema13 : public ConsultaLoteSistemas {
protected:
    void SetUp() override
    {
        ConsultaLoteSistemas::SetUp();
        Configuracoes(QStringLiteral("Url=") + m_servidor.Url(QStringLiteral("/pr0094")));
        // One registration serves both validations of a run, the one before the situation request
        // and the one before the lot request.
        m_servidor.Responder(QString(), QStringLiteral("urn:clq:svc/ValidarXml"),
                             TnRespostaTeste::Texto(clqEnvelope12(
                                 QStringLiteral("<ValidarXmlResponse xmlns=\"urn:clq:svc\"><ValidarXmlResult>"
                                                "O xml enviado é válido</ValidarXmlResult></ValidarXmlResponse>"))));
    }
    void Situacao(int s)
    {
        // The situation alone does not end the run in this system: the tests use 4 for a lot with
        // NFS-e and 3 for a refused one, and in both the details come from the lot answer.
        m_servidor.Responder(
            QString(), QStringLiteral("urn:clq:svc/ConsultarSituacaoLoteRps"),
            TnRespostaTeste::Texto(clqEnvelope12(
                QStringLiteral("<ConsultarSituacaoLoteRpsResponse xmlns=\"urn:clq:svc\"><ConsultarSituacaoLoteRpsResult>"
                               "<ConsultarSituacaoLoteRpsResposta xmlns=\"urn:clq:sch\"><NumeroLote>7</NumeroLote>"
                               "<Situacao>%1</Situacao></ConsultarSituacaoLoteRpsResposta></ConsultarSituacaoLoteRpsResult>"
                               "</ConsultarSituacaoLoteRpsResponse>")
                    .arg(s))));
    }
    void Lote(const QString& conteudo)
    {
        // The content is either a ListaNfse or a ListaMensagemRetorno. It is embedded as real XML
        // below the result element, not as escaped text as in systems 82, 7 and 3.
        m_servidor.Responder(QString(), QStringLiteral("urn:clq:svc/ConsultarLoteRps"),
                             TnRespostaTeste::Texto(clqEnvelope12(
                                 QStringLiteral("<ConsultarLoteRpsResponse xmlns=\"urn:clq:svc\"><ConsultarLoteRpsResult>"
                                                "<ConsultarLoteRpsResposta xmlns=\"urn:clq:sch\">")
                                 + conteudo
                                 + QStringLiteral("</ConsultarLoteRpsResposta></ConsultarLoteRpsResult>"
                                                  "</ConsultarLoteRpsResponse>"))));
    }
    // The trailing slash matters: the expected actions are this value followed directly by the
    // operation name, "urn:clq:svc/" and "ValidarXml" giving "urn:clq:svc/ValidarXml". The answers
    // declare the namespace without it.
    ClqAjuste m_svc{SnChavePR0094NamespaceServico, QStringLiteral("urn:clq:svc/")};
    ClqAjuste m_sch{SnChavePR0094NamespaceSchema, QStringLiteral("urn:clq:sch")};
};

// Validation, situation, validation and lot, each under the provider's
// action; the two NFS-e written, the confirmation with one line per NFS-e,
// then the list file; the exchanges logged in Log below the destination.
TEST_F(ConsultaLoteSistema13, SituacaoELoteGravamAsNFSe)
{
    Situacao(4);
    // RPS 11 is left out so that position and number disagree: the second NFS-e must land on
    // invoice 12, not on the second invoice of the lot.
    Lote(QStringLiteral("<ListaNfse>") + clqCompNfse13("901", "AB12", 10) + clqCompNfse13("902", "CD34", 12)
         + QStringLiteral("</ListaNfse>"));
    auto c = Consulta();
    c->Executar();

    QStringList acoes;
    for (const TnRequisicaoTeste& q : m_servidor.Requisicoes()) acoes << q.SoapAction;
    EXPECT_EQ(acoes, (QStringList{QStringLiteral("urn:clq:svc/ValidarXml"), QStringLiteral("urn:clq:svc/ConsultarSituacaoLoteRps"),
                                  QStringLiteral("urn:clq:svc/ValidarXml"), QStringLiteral("urn:clq:svc/ConsultarLoteRps")}));
    // The last request is the lot request, as the list of actions above has just shown.
    EXPECT_TRUE(m_servidor.Ultima().Texto().contains(QStringLiteral("<Protocolo>999</Protocolo>")));
    EXPECT_TRUE(m_servidor.Ultima().Texto().contains(QStringLiteral("<Cnpj>11222333000181</Cnpj>")));
    EXPECT_EQ(Complem(10), Linha("1", "901", "AB12", "15/03/2019 10:20:30"));
    // An invoice of the lot without an NFS-e in the answer keeps its empty columns.
    EXPECT_EQ(Complem(11), Linha("", "", "", ""));
    EXPECT_EQ(Complem(12), Linha("1", "902", "CD34", "15/03/2019 10:20:30"));

    const QStringList arvore = Arvore(c->MsgTree());
    // One confirmation, its two children and the hint to the list file. It is an ASSERT because
    // the checks below index into the list.
    ASSERT_EQ(arvore.size(), 4) << arvore.join(u'\n').toStdString();
    EXPECT_EQ(arvore[0], QStringLiteral("5|A consulta do lote confirmou a geração de 2 NFSe a partir do lote informado. "));
    EXPECT_TRUE(arvore[1].startsWith(QStringLiteral("4>")));
    EXPECT_EQ(arvore[3], QStringLiteral("4|Para mais informações, consulte o arquivo: ") + Pasta()
                             + QStringLiteral("NFSe_geradas_Lote_7.xml"));
    const QString log = Pasta() + QDir::separator() + QStringLiteral("Log") + QDir::separator();
    EXPECT_TRUE(QFile::exists(log + QStringLiteral("Consultar o Lote RPS 7_response.xml")));
}

// A lot the municipality refused: its messages under the error, nothing
// written, the answer named.
TEST_F(ConsultaLoteSistema13, LoteRecusadoNaoGrava)
{
    Situacao(3);
    Lote(QStringLiteral("<ListaMensagemRetorno><MensagemRetorno><Codigo>E10</Codigo><Mensagem>RPS já informado"
                        "</Mensagem></MensagemRetorno></ListaMensagemRetorno>"));
    auto c = Consulta();
    c->Executar();
    EXPECT_EQ(Complem(10), Linha("", "", "", ""));
    // Pasta() already ends in a separator, so this path has two in a row before "Log". The report
    // is compared character by character below, so the expected text needs both.
    const QString log = Pasta() + QDir::separator() + QStringLiteral("Log") + QDir::separator();
    EXPECT_EQ(Arvore(c->MsgTree()),
              (QStringList{QStringLiteral("0|A consulta do lote detectou problemas durante o processamento do lote RPS."),
                           QStringLiteral("4>E10 - RPS já informado"),
                           QStringLiteral("4|Para mais informações, consulte o arquivo: ") + log
                               + QStringLiteral("Consultar o Lote RPS 7_response.xml")}));
}

// ==== system 82

namespace {

// The answer inside the operation's "return", as the service sends it.
TnRespostaTeste clqRetorno11(const QString& conteudo)
{
    // The answer travels as escaped text inside "return", so the reader has to unescape it and
    // parse it a second time.
    return TnRespostaTeste::Texto(QStringLiteral("<S:Envelope xmlns:S=\"") + SnSoap11Envelope
                                  + QStringLiteral("\"><S:Body><ns2:ConsultarLoteRpsResponse xmlns:ns2=\"urn:b2\"><return>")
                                  + conteudo.toHtmlEscaped()
                                  + QStringLiteral("</return></ns2:ConsultarLoteRpsResponse></S:Body></S:Envelope>"));
}

// An NFS-e of the 2.02 layout: the RPS below the declaration, after the
// elements a positional reader would take for it.
QString clqCompNfse82(const char* numero, const char* verif, int rps)
{
    // The layout holds two Numero and two DataEmissao elements. The NFS-e's own date is 15 March
    // with a time and the RPS's is 14 March, so picking the wrong one shows in the complement. %1
    // stands for the number in both the Id and the Numero.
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

QString clqNamespaceDoEsquema(const QString& xsd)
{
    // Reads the namespace from the schema itself, so no test has to repeat it. A schema that
    // cannot be opened gives an empty string, which is why the fixtures of systems 82 and 6 assert
    // that a schema file exists.
    QFile f(xsd);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    const QString t = QString::fromUtf8(f.readAll());
    // 17 is the length of the searched text, targetNamespace=" with its opening quote, so i points
    // at the first character of the value and the next quote ends it. The schema must spell the
    // attribute exactly this way, with double quotes.
    const int i = t.indexOf(QStringLiteral("targetNamespace=\"")) + 17;
    return t.mid(i, t.indexOf(u'"', i) - i);
}

} // namespace

// A single exchange per run, with the NFS-e or the refusal in its one answer. The request is
// checked against the 2.02 schema, whose namespace is also used in the prepared answers and in the
// provider setting.
class ConsultaLoteSistema82 : public ConsultaLoteSistemas {
protected:
    void SetUp() override
    {
        ConsultaLoteSistemas::SetUp();
        // Checked first because m_ns was read from this file; without it the later comparisons
        // would fail for an unrelated reason.
        ASSERT_TRUE(QFile::exists(m_xsd)) << m_xsd.toStdString();
        Sistema(82);
        Configuracoes(QStringLiteral("URLConsulta=") + m_servidor.Url(QStringLiteral("/betha2")));
    }
    QString Resposta(const QString& corpo) const
    {
        return QStringLiteral("<ConsultarLoteRpsResposta xmlns=\"%1\">").arg(m_ns) + corpo
               + QStringLiteral("</ConsultarLoteRpsResposta>");
    }
    std::unique_ptr<TTarvoDPConsultarLoteRPS> Consulta82()
    {
        // Only the queries of systems 82 and 6 are given a certificate in these tests, and it has
        // to be chosen before Executar.
        auto c = Consulta();
        c->SetCertSelecionado(QStringLiteral("A1:TESTE"));
        return c;
    }
    // These three members depend on one another in the order of declaration: the path, the
    // namespace read from it, then the setting that publishes the namespace. C++ initialises them
    // in that order, before SetUp runs, so they must not be rearranged.
    const QString m_xsd = TnValidadorXsd::Esquema(QStringLiteral("nfse/Betha/2.02/nfse_v202.xsd"));
    const QString m_ns = clqNamespaceDoEsquema(m_xsd);
    ClqAjuste m_nsAjuste{SnChaveBetha2NamespaceCabecalho, m_ns};
};

// The request as the 2.02 schema wants it; the NFS-e read by name (the RPS
// below the declaration) and written; the answer logged under the lot.
TEST_F(ConsultaLoteSistema82, LoteLidoPorNome)
{
    // Path and action are left empty, so this one answer serves whatever request arrives.
    m_servidor.Responder(QString(), QString(),
                         clqRetorno11(Resposta(QStringLiteral("<ListaNfse>") + clqCompNfse82("501", "X1", 10)
                                               + clqCompNfse82("502", "X2", 11) + QStringLiteral("</ListaNfse>"))));
    auto c = Consulta82();
    c->Executar();

    const QString dados = m_servidor.Ultima().Texto();
    // 14 is the length of "<nfseDadosMsg>", so i is where the escaped request begins.
    const int i = dados.indexOf(QStringLiteral("<nfseDadosMsg>")) + 14;
    QString pedido = dados.mid(i, dados.indexOf(QStringLiteral("</nfseDadosMsg>")) - i);
    // The ampersand is undone last. Done first, "&amp;lt;" would become "&lt;" and then "<",
    // turning plain text into markup.
    pedido.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\"")).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    // The comparison is exact, so it also fixes what is absent: the establishment has a municipal
    // registration, yet this request carries only the CNPJ and the protocol.
    EXPECT_EQ(pedido, QStringLiteral("<ConsultarLoteRpsEnvio xmlns=\"%1\"><Prestador><CpfCnpj><Cnpj>11222333000181</Cnpj>"
                                     "</CpfCnpj></Prestador><Protocolo>999</Protocolo></ConsultarLoteRpsEnvio>")
                          .arg(m_ns));
    // Validar returns the list of problems, so an empty list means the request is valid.
    EXPECT_EQ(TnValidadorXsd::Validar(pedido, m_xsd), QStringList());

    EXPECT_EQ(Complem(10), Linha("1", "501", "X1", "15/03/2019 10:20:30"));
    EXPECT_EQ(Complem(11), Linha("1", "502", "X2", "15/03/2019 10:20:30"));
    EXPECT_EQ(Complem(12), Linha("", "", "", ""));
    const QStringList arvore = Arvore(c->MsgTree());
    ASSERT_FALSE(arvore.isEmpty());
    EXPECT_EQ(arvore.first(), QStringLiteral("5|A consulta do lote confirmou a geração de 2 NFSe a partir do lote informado. "));
    // This system saves its answer directly in the destination, not in a Log directory below it as
    // system 13 does.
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
    // The count in the first line is that of the messages in the answer, here one, and each
    // message becomes a child in the form "code - text".
    EXPECT_EQ(Arvore(c->MsgTree()),
              (QStringList{QStringLiteral("0|O sistema da prefeitura recusou o lote RPS devido a 1 problema(s)."),
                           QStringLiteral("4>E92 - Lote não encontrado"),
                           QStringLiteral("4|Para mais informações, consulte o arquivo: ") + Pasta()
                               + QStringLiteral("Consultar_Lote_7_response.xml")}));
}

// ==== system 7

namespace {

TnRespostaTeste clqRetornoDsf(const QString& conteudo)
{
    // As in system 82, the answer is escaped text within the SOAP result; only the wrapping
    // elements differ.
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
    // The header's NumeroLote holds the protocol 999, as the request does, not the lot number 7.
    QString r = QStringLiteral("<ns1:RetornoConsultaLote xmlns:ns1=\"http://localhost:8080/WsNFe2/lote\">"
                               "<Cabecalho><CodCidade>6291</CodCidade><Sucesso>%1</Sucesso><NumeroLote>999</NumeroLote>"
                               "</Cabecalho>")
                    .arg(sucesso ? QStringLiteral("true") : QStringLiteral("false"));
    // The three lists are present even when empty. The order is part of the layout, which the
    // query reads by position, so none may be dropped or moved.
    r += QStringLiteral("<Alertas>") + alertas + QStringLiteral("</Alertas><Erros>") + erros
         + QStringLiteral("</Erros><ListaNFSe>") + nfse + QStringLiteral("</ListaNFSe>");
    return r + QStringLiteral("</ns1:RetornoConsultaLote>");
}

QString clqDsfNfse(const char* numero, const char* verif, int rps)
{
    // The answer names the series NF while the invoices are stored under A. The tests expect the
    // NFS-e on series A all the same, so the series of the answer must not be used to find the
    // invoice. DataEmissaoRPS is the date that ends up as the issue date.
    return QStringLiteral("<ConsultaNFSe><InscricaoPrestador>4455</InscricaoPrestador><NumeroNFe>%1</NumeroNFe>"
                          "<CodigoVerificacao>%2</CodigoVerificacao><SerieRPS>NF</SerieRPS><NumeroRPS>%3</NumeroRPS>"
                          "<DataEmissaoRPS>2019-03-15T10:20:30</DataEmissaoRPS></ConsultaNFSe>")
        .arg(QLatin1String(numero), QLatin1String(verif))
        .arg(rps);
}

} // namespace

class ConsultaLoteSistema7 : public ConsultaLoteSistemas {
protected:
    void SetUp() override
    {
        ConsultaLoteSistemas::SetUp();
        Sistema(7);
        Configuracoes(QStringLiteral("URLAmbiente=") + m_servidor.Url(QStringLiteral("/WsNFe2/LoteRps.jws")));
    }
    // The name joins the lot number 7 and the frozen moment; request and answer of one run share
    // the same stamp.
    QString Remessa() const { return Pasta() + QStringLiteral("DSF_REMESSA_CONSULTA_7-250310093015123.xml"); }
    QString Retorno() const { return Pasta() + QStringLiteral("DSF_RETORNO_CONSULTA_7-250310093015123.xml"); }
};

// The request carries the municipality's federal code, the CNPJ and the
// protocol (not the lot number), valid against the lot service's schema;
// both files carry the lot number.
TEST_F(ConsultaLoteSistema7, RequisicaoEArquivos)
{
    // A successful answer with empty lists is enough here, since this test looks only at the
    // request and the files.
    m_servidor.Responder(QString(), QString(), clqRetornoDsf(clqDsf(true, QString(), QString(), QString())));
    auto c = Consulta();
    c->Executar();
    // The request is checked as it was saved in the destination, so this covers the file as well
    // as its content.
    QFile f(Remessa());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << Remessa().toStdString();
    const QString pedido = QString::fromUtf8(f.readAll());
    // The element is called NumeroLote but takes the protocol received for the lot, 999.
    EXPECT_TRUE(pedido.contains(QStringLiteral("<Cabecalho><CodCidade>6291</CodCidade><CPFCNPJRemetente>11222333000181"
                                               "</CPFCNPJRemetente><Versao>1</Versao><NumeroLote>999</NumeroLote></Cabecalho>")))
        << pedido.toStdString();
    const QString xsd = TnValidadorXsd::Esquema(QStringLiteral("nfse/ISSDSF/1.00/ReqConsultaLote.xsd"));
    ASSERT_TRUE(QFile::exists(xsd));
    EXPECT_EQ(TnValidadorXsd::Validar(pedido, xsd), QStringList());
    EXPECT_TRUE(QFile::exists(Retorno()));
    // One request is the whole exchange: this system asks for no situation and no validation
    // first.
    ASSERT_EQ(m_servidor.Requisicoes().size(), 1);
    EXPECT_TRUE(m_servidor.Ultima().Texto().contains(QStringLiteral("consultarLote")));
}

// What each answer writes and reports, alerts last.
TEST_F(ConsultaLoteSistema7, RespostasEMensagens)
{
    // Used in a successful and in a failed case, to show that alerts are reported in both and come
    // after the other lines.
    const QString alerta = QStringLiteral("<Alerta><Codigo>A1</Codigo><Descricao>Lote com atraso</Descricao></Alerta>");
    // One answer with the tree it must produce and the columns expected for invoice 10; nome
    // identifies the case when a check fails.
    struct Caso {
        const char* nome;
        QString resposta;
        QStringList arvore;
        QStringList rps10;
    };
    // Success without NFS-e is still a confirmation, with a count of 0. In the error case the
    // first entry has a ChaveRPS and is reported as "RPS 15, Série A: E160 - ...", with the stored
    // series although the answer says NF; the second has no key, so only its code and text appear.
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
        // Clears what the previous case wrote. Without it the NFS-e 301 of the second case would
        // still be on invoice 10 when the error case expects nothing there.
        ExecutarOutroDesktop("UPDATE SERVICONOTACOMPLEM SET NFSESTATUS = NULL, NFSENUMERO = NULL, NFSECODIGOVERIF = NULL, "
                             "NFSEDATAEMISSAO = NULL");
        m_servidor.Responder(QString(), QString(), clqRetornoDsf(k.resposta));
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
    // The header has no NumeroLote and the second ConsultaNFSe stops after NumeroNFe, while the
    // first one is complete. Invoice 10 must stay empty even though its own NFS-e could be read.
    const QString sem = QStringLiteral("<ns1:RetornoConsultaLote xmlns:ns1=\"urn:l\"><Cabecalho><CodCidade>6291</CodCidade>"
                                       "<Sucesso>true</Sucesso></Cabecalho><Alertas/><Erros/><ListaNFSe>")
                        + clqDsfNfse("301", "K9", 10)
                        + QStringLiteral("<ConsultaNFSe><InscricaoPrestador>4455</InscricaoPrestador><NumeroNFe>302"
                                         "</NumeroNFe></ConsultaNFSe></ListaNFSe></ns1:RetornoConsultaLote>");
    m_servidor.Responder(QString(), QString(), clqRetornoDsf(sem));
    auto c = Consulta();
    c->Executar();
    const QStringList arvore = Arvore(c->MsgTree());
    ASSERT_EQ(arvore.size(), 1);
    // Only the beginning is compared, up to the file name; the rest of the message is left open.
    EXPECT_TRUE(arvore[0].startsWith(QStringLiteral("0|A resposta da consulta do lote \"") + Retorno() + u'"'))
        << arvore[0].toStdString();
    EXPECT_EQ(Complem(10), Linha("", "", "", ""));
}

// Without the service's address nothing is sent nor saved.
TEST_F(ConsultaLoteSistema7, SemEnderecoNadaEnvia)
{
    // Replaces the address set by SetUp, so the server is running but the query has no way to know
    // it.
    Configuracoes(QString());
    auto c = Consulta();
    c->Executar();
    EXPECT_EQ(Arvore(c->MsgTree()),
              QStringList{QStringLiteral("0|Não encontrada configuração de webservice para URLAmbiente, acesse: "
                                         "Cadastros \\ NFSe / Configuração de Sistema NFSe")});
    EXPECT_TRUE(m_servidor.Requisicoes().isEmpty());
    EXPECT_FALSE(QFile::exists(Remessa()));
}

// ==== systems 4 and 5

namespace {

// An answer of the desktop client: the result, then its HTML part.
QByteArray clqIpm(const QString& corpo, bool comHtml = true)
{
    // The HTML part contains an unclosed br, so the whole answer is not well-formed XML and the
    // result has to be read apart from it. The text is turned into Latin-1 bytes to match the
    // encoding it declares, which the accents in "inválido" depend on.
    QString t = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<retorno>") + corpo;
    if (comHtml) t += QStringLiteral("<codigo_html><html><body><p>Nota<br></p></body></html></codigo_html>");
    return (t + QStringLiteral("</retorno>")).toLatin1();
}

QString clqIpmNota(const char* numero, const char* data)
{
    // The number and the verification code are padded with blanks and are expected trimmed: "501"
    // and "ABC501". Nothing here names the RPS, so the invoice is known only from the file name.
    // The time in hora_nfse is not used; the expected date has midnight.
    return QStringLiteral("<mensagem><codigo>00001 - Sucesso</codigo></mensagem><numero_nfse> %1 </numero_nfse>"
                          "<serie_nfse>1</serie_nfse><data_nfse>%2</data_nfse><hora_nfse>10:20:30</hora_nfse>"
                          "<cod_verificador_autenticidade> ABC%1 </cod_verificador_autenticidade>")
        .arg(QLatin1String(numero), QLatin1String(data));
}

} // namespace

// Nothing is sent in this system: the query reads answer files that an outside client left in a
// directory. Arquivo plays that client, and an invoice without a file is one not yet answered.
class ConsultaLoteSistemaIPM : public ConsultaLoteSistemas {
protected:
    void SetUp() override
    {
        ConsultaLoteSistemas::SetUp();
        ASSERT_TRUE(m_retorno.isValid());
        Sistema(4);
        // A series stored with a trailing blank.
        ExecutarOutroDesktop("UPDATE LOTERPSPROTOCOLO SET SERIERPSORIGINAL = 'A '");
    }
    void Arquivo(int n, const QByteArray& conteudo)
    {
        // The name is made of lot, series and invoice, with the series exactly as stored, trailing
        // blank included: invoice 10 gives "s_7-A -10.xml". Writing again for the same invoice
        // replaces the content.
        QFile f(QDir(m_retorno.path()).filePath(QStringLiteral("s_7-A -%1.xml").arg(n)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
    }
    // Kept apart from the destination directory, and declared before the setting below because
    // that setting takes its path.
    QTemporaryDir m_retorno;
    ClqAjuste m_pastaAjuste{SnChaveIPMPastaRetorno, m_retorno.path()};
};

// Issued, not yet processed and refused, in the invoices' order; the
// refusal trims the series, the not-processed line does not. A second run
// (now with an empty answer for 11, still not processed) repeats it all.
TEST_F(ConsultaLoteSistemaIPM, EmitidaPendenteERecusada)
{
    // Invoice 11 gets no file on the first run, which is what makes it pending.
    Arquivo(10, clqIpm(clqIpmNota("501", "15/03/2019")));
    Arquivo(12, clqIpm(QStringLiteral("<mensagem><codigo>00129 - Tomador inválido</codigo></mensagem>")));
    // The double blank in "A  10" and "A  11" is the stored series "A " followed by the separating
    // blank; the refusal of 12 has the series trimmed. The lines are compared literally, so the
    // difference has to be kept.
    const QStringList esperado{
        QStringLiteral("5|NFSe nº 501 gerada pelo sistema da prefeitura com sucesso"), QStringLiteral("4>RPS A  10"),
        QStringLiteral("1|RPS \"A  11\" ainda não foram processados pelo sistema da prefeitura:"),
        QStringLiteral("0|RPS \"A 12\" apresentou problemas ao ser processado pelo sistema da prefeitura. NFSe não gerada"),
        QStringLiteral("4>00129 - Tomador inválido")};
    // On the second run invoice 10 already holds its NFS-e, yet it is reported and read back
    // exactly as before: repeating the query must not change the result.
    for (int vez = 1; vez <= 2; ++vez) {
        auto c = Consulta();
        c->Executar();
        EXPECT_EQ(Arvore(c->MsgTree()).join(u'\n'), esperado.join(u'\n')) << vez;
        EXPECT_EQ(Complem(10), Linha("1", "501", "ABC501", "15/03/2019 00:00:00")) << vez;
        EXPECT_EQ(Complem(11), Linha("", "", "", "")) << vez;
        EXPECT_EQ(Complem(12), Linha("", "", "", "")) << vez;
        // Takes effect for the second run: an empty file must count as no answer, not as a broken
        // one.
        Arquivo(11, QByteArray());
    }
}

// An answer without its HTML part is read whole when it is well formed and
// reported naming its file when it is not, and the next invoice follows; an
// issue date that does not read leaves the date unwritten and says so.
TEST_F(ConsultaLoteSistemaIPM, RespostasForaDoPadrao)
{
    // The three files cover a complete answer without HTML, one cut off in the middle, and one
    // whose date, 31 February, does not exist.
    Arquivo(10, clqIpm(clqIpmNota("601", "15/03/2019"), false));
    Arquivo(11, QByteArrayLiteral("<retorno><mensagem>falha"));
    Arquivo(12, clqIpm(clqIpmNota("603", "31/02/2019")));
    auto c = Consulta();
    c->Executar();
    const QStringList arvore = Arvore(c->MsgTree());
    // Two entries for invoice 10, one for the broken file of 11, two for 12 and the date warning
    // last. The indexes used below follow from this.
    ASSERT_EQ(arvore.size(), 6) << arvore.join(u'\n').toStdString();
    EXPECT_EQ(arvore[0], QStringLiteral("5|NFSe nº 601 gerada pelo sistema da prefeitura com sucesso"));
    const QString arquivo11 = QDir(m_retorno.path()).filePath(QStringLiteral("s_7-A -11.xml"));
    EXPECT_TRUE(arvore[2].startsWith(QStringLiteral("0|O arquivo de retorno \"") + arquivo11 + u'"')) << arvore[2].toStdString();
    EXPECT_EQ(arvore[3], QStringLiteral("5|NFSe nº 603 gerada pelo sistema da prefeitura com sucesso"));
    EXPECT_EQ(arvore[5], QStringLiteral("1|NFS-e nº 603 (RPS nº 12; série A): a data de emissão \"31/02/2019\" não pôde ser "
                                        "lida; a data de emissão da NFS-e não foi gravada no complemento da nota."));
    EXPECT_EQ(Complem(10), Linha("1", "601", "ABC601", "15/03/2019 00:00:00"));
    // Status, number and code are written although the date is not, so an unreadable date does not
    // cost the invoice its NFS-e.
    EXPECT_EQ(Complem(12), Linha("1", "603", "ABC603", ""));
}

// ==== system 2

namespace {

TnRespostaTeste clqEnvelopeBetha(const QString& corpo)
{
    // The answer is embedded as XML, not escaped; the query finds it below a response element
    // whose name and namespace are chosen here.
    return TnRespostaTeste::Texto(QStringLiteral("<env:Envelope xmlns:env=\"") + SnSoap11Envelope
                                  + QStringLiteral("\"><env:Body><ns2:R xmlns:ns2=\"urn:bt\">") + corpo
                                  + QStringLiteral("</ns2:R></env:Body></env:Envelope>"));
}

QString clqSituacaoBetha(const QString& lista)
{
    // The situation is fixed at 4, so the list of messages is what decides whether the lot is
    // asked for.
    return QStringLiteral("<ConsultarSituacaoLoteRpsResposta><NumeroLote>7</NumeroLote><Situacao>4</Situacao>") + lista
           + QStringLiteral("</ConsultarSituacaoLoteRpsResposta>");
}

// An NFS-e of the lot answer; `cancelada`: its cancellation confirmation
// ("true", "false", or none when empty).
QString clqComplBetha(const char* numero, int rps, const char* cancelada = "")
{
    // The number fills both Numero and the code, so "801" comes with "V801"; the second arg then
    // fills the RPS number.
    QString c = QStringLiteral("<ComplNfse><Nfse><InfNfse><Numero>%1</Numero><CodigoVerificacao>V%1</CodigoVerificacao>"
                               "<DataEmissao>2019-03-15T10:20:30</DataEmissao><IdentificacaoRps><Numero>%2</Numero>"
                               "<Serie>A</Serie><Tipo>1</Tipo></IdentificacaoRps></InfNfse></Nfse>")
                    .arg(QLatin1String(numero))
                    .arg(rps);
    // Tests the first character, so an empty string adds no cancellation at all. With "false" the
    // block still has its DataHora, which lets a test show that the date is ignored unless Sucesso
    // is true.
    if (*cancelada)
        c += QStringLiteral("<NfseCancelamento><Confirmacao><Pedido><InfPedidoCancelamento/></Pedido>"
                            "<InfConfirmacaoCancelamento><Sucesso>%1</Sucesso><DataHora>2019-04-01T08:00:00</DataHora>"
                            "</InfConfirmacaoCancelamento></Confirmacao></NfseCancelamento>")
                 .arg(QLatin1String(cancelada));
    return c + QStringLiteral("</ComplNfse>");
}

QString clqLoteBetha(const QString& lista)
{
    return QStringLiteral("<ConsultarLoteRpsResposta><ListaNfse>") + lista + QStringLiteral("</ListaNfse></ConsultarLoteRpsResposta>");
}

} // namespace

// Situation and lot have their own addresses here, so the server tells them apart by path and each
// path has its own queue of answers.
class ConsultaLoteSistema2 : public ConsultaLoteSistemas {
protected:
    void SetUp() override
    {
        ConsultaLoteSistemas::SetUp();
        Sistema(2);
        // The configuration is one "name=value" per line, separated by CRLF. XmlNs gives the
        // namespace the requests are built with, taken from the schema so that they can be
        // validated.
        Configuracoes(QStringLiteral("XmlNs=%1\r\nConsultaSituacao=%2\r\nConsultaLoteRPS=%3")
                          .arg(m_ns, m_servidor.Url(QStringLiteral("/situacao")), m_servidor.Url(QStringLiteral("/lote"))));
    }
    void Responder(const QList<TnRespostaTeste>& situacao, const QList<TnRespostaTeste>& lote)
    {
        // Each list is served in order, one answer per request. A new call replaces what was left
        // unread: in the last test of this group the "#ERRO" run leaves its lot answer unused, and
        // the next run must not receive it.
        m_servidor.Responder(QStringLiteral("/situacao"), QString(), situacao);
        m_servidor.Responder(QStringLiteral("/lote"), QString(), lote);
    }
    QList<TnRequisicaoTeste> Pedidos(const char* caminho) const
    {
        // Collects the requests of the whole test, not of the last run, so callers subtract an
        // earlier count or take the last entry.
        QList<TnRequisicaoTeste> r;
        for (const TnRequisicaoTeste& q : m_servidor.Requisicoes())
            if (q.Caminho == QByteArray(caminho)) r << q;
        return r;
    }
    QString Arquivo(const char* servico) const
    {
        return Pasta() + QStringLiteral("BETHA_%1_LOTE-7_250310093015123.xml").arg(QLatin1String(servico));
    }
    // Declared before m_ns, which is read from a file in this directory.
    const QString m_xsdDir = QFileInfo(TnValidadorXsd::Esquema(QStringLiteral("nfse/Betha/1.00/TiposNFe_v01.xsd"))).path();
    const QString m_ns = clqNamespaceDoEsquema(m_xsdDir + QStringLiteral("/servico_consultar_lote_rps_envio_v01.xsd"));
};

// A situation answer without messages (no list, or an empty one) leads to
// the lot; one with messages shows them and stops. Confirmed cancellations
// write status 2 and their date, the others status 1 without one. Both
// requests are valid against the publisher's schemas.
TEST_F(ConsultaLoteSistema2, SituacaoELote)
{
    // lote tells whether the run is expected to go on to the second request.
    struct Caso {
        const char* nome;
        QString lista;
        bool lote;
    };
    // The refusal is shown by its message alone; neither the code E4 nor the Correcao appears in
    // the expected line.
    const QList<Caso> casos{
        {"sem lista", QString(), true},
        {"lista vazia", QStringLiteral("<ListaMensagemRetorno/>"), true},
        {"recusa", QStringLiteral("<ListaMensagemRetorno><MensagemRetorno><Codigo>E4</Codigo><Mensagem>Protocolo "
                                  "inexistente</Mensagem><Correcao>-</Correcao></MensagemRetorno></ListaMensagemRetorno>"),
         false},
    };
    // One NFS-e for each state of the cancellation: confirmed, answered with "false" and not
    // mentioned.
    const QString lote =
        clqLoteBetha(clqComplBetha("801", 10, "true") + clqComplBetha("802", 11, "false") + clqComplBetha("803", 12));
    for (const Caso& k : casos) {
        // The cancellation date is cleared too, because a case that reaches the lot writes one on
        // invoice 10.
        ExecutarOutroDesktop("UPDATE SERVICONOTACOMPLEM SET NFSESTATUS = NULL, NFSENUMERO = NULL, NFSECODIGOVERIF = NULL, "
                             "NFSEDATAEMISSAO = NULL, NFSECANCELAMENTODATA = NULL");
        // The server's list keeps growing over the cases, so the number of lot requests is
        // measured as a difference.
        const int antes = Pedidos("/lote").size();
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
            EXPECT_EQ(Complem(10), Linha("2", "801", "V801", "15/03/2019 10:20:30", "01/04/2019 08:00:00")) << k.nome;
            EXPECT_EQ(Complem(11), Linha("1", "802", "V802", "15/03/2019 10:20:30")) << k.nome;
            EXPECT_EQ(Complem(12), Linha("1", "803", "V803", "15/03/2019 10:20:30")) << k.nome;
        } else {
            EXPECT_EQ(Arvore(c->MsgTree()), QStringList{QStringLiteral("0|Protocolo inexistente")}) << k.nome;
            EXPECT_EQ(Complem(10), Linha("", "", "", "")) << k.nome;
        }
    }

    // The bodies of the two envelopes against the schemas.
    const auto corpo = [this](const TnRequisicaoTeste& q) {
        // Cuts the body out of the envelope and makes it a document that can be validated by
        // itself. The prefix "e" is declared on the envelope, so the check here uses EXPECT (an
        // ASSERT cannot be used in a function that returns a value) and the declaration is added
        // again below.
        const QString t = q.Texto();
        EXPECT_TRUE(t.startsWith(QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"") + SnSoap11Envelope
                                 + QStringLiteral("\" xmlns:e=\"") + m_ns + QStringLiteral("\"><soapenv:Header/><soapenv:Body>")))
            << t.toStdString();
        // 14 is the length of "<soapenv:Body>".
        const int i = t.indexOf(QStringLiteral("<soapenv:Body>")) + 14;
        QString c = t.mid(i, t.indexOf(QStringLiteral("</soapenv:Body>")) - i);
        // The first ">" ends the root's start tag, and the declaration goes just before it:
        // "<e:ConsultarLoteRpsEnvio>" becomes "<e:ConsultarLoteRpsEnvio xmlns:e=...>". Without it
        // the prefix would be undeclared and the fragment could not be parsed.
        const int fim = c.indexOf(u'>');
        return c.left(fim) + QStringLiteral(" xmlns:e=\"%1\"").arg(m_ns) + c.mid(fim);
    };
    const QString situacao = corpo(Pedidos("/situacao").last());
    EXPECT_EQ(TnValidadorXsd::Validar(situacao, m_xsdDir + QStringLiteral("/servico_consultar_situacao_lote_rps_envio_v01.xsd")),
              QStringList());
    EXPECT_TRUE(situacao.contains(QStringLiteral("<Prestador><Cnpj>11222333000181</Cnpj><InscricaoMunicipal>4455"
                                                 "</InscricaoMunicipal></Prestador><Protocolo>999</Protocolo>")));
    // The refused case, which runs last, sends no lot request, so this one comes from the case
    // before it.
    const QString pedidoLote = corpo(Pedidos("/lote").last());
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
    // A blank and a line break, not an empty body: an answer made only of white space has to count
    // as blank as well.
    const TnRespostaTeste branco = TnRespostaTeste::Texto(QStringLiteral(" \r\n"));
    Responder({branco, branco, branco, clqEnvelopeBetha(clqSituacaoBetha(QString()))},
              {clqEnvelopeBetha(clqLoteBetha(clqComplBetha("801", 10)))});
    auto c = Consulta();
    c->Executar();
    EXPECT_EQ(Pedidos("/situacao").size(), 4);
    EXPECT_EQ(Complem(10).value(1), QStringLiteral("801"));

    // Five blanks are queued although four should be used, so a fifth request would be answered
    // and then show up in the count below.
    Responder({clqEnvelopeBetha(clqSituacaoBetha(QString()))}, {branco, branco, branco, branco, branco});
    auto d = Consulta();
    // Here the failure leaves Executar as an exception, whose message MensagemDe returns.
    EXPECT_EQ(MensagemDe([&] { d->Executar(); }),
              QStringLiteral("Não foi possível conectar ao sistema da prefeitura. Você precisará acessar o site da prefeitura "
                             "para consultar o lote RPS selecionado. O protocolo é: 999."));
    // One lot request from the first run and the four blank attempts of the second.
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

    // The text is the same as after four blank answers, but here it is reported as an error in the
    // tree and Executar returns normally. A usable lot answer is ready, so the empty complement
    // shows that the lot was not read.
    Responder({TnRespostaTeste::Texto(QStringLiteral("#ERRO"))}, {clqEnvelopeBetha(clqLoteBetha(clqComplBetha("801", 10)))});
    auto d = Consulta();
    d->Executar();
    EXPECT_EQ(Arvore(d->MsgTree()),
              QStringList{QStringLiteral("0|Não foi possível conectar ao sistema da prefeitura. Você precisará acessar o site "
                                         "da prefeitura para consultar o lote RPS selecionado. O protocolo é: 999.")});
    EXPECT_EQ(Complem(10), Linha("", "", "", ""));

    // The NFS-e without Serie comes second, after a complete one for invoice 10. That invoice must
    // end up empty, which shows that the lot is written as a whole or not at all.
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

// ==== system 3

namespace {

TnRespostaTeste clqNotaControl(const char* operacao, const QString& conteudo)
{
    // The closing part is a separate string with its own numbering, where %1 is the operation that
    // was %2 in the opening part. The content is escaped, since this service returns its answer as
    // text.
    return TnRespostaTeste::Texto(QStringLiteral("<soap:Envelope xmlns:soap=\"%1\"><soap:Body><%2Response xmlns=\"urn:nc\"><%2Result>")
                                      .arg(SnSoap12Envelope, QLatin1String(operacao))
                                  + conteudo.toHtmlEscaped()
                                  + QStringLiteral("</%1Result></%1Response></soap:Body></soap:Envelope>").arg(QLatin1String(operacao)));
}

// The answer gives the series X while the invoice is stored under A, so the NFS-e can only be
// written by taking the series from the protocol row.
const QString kClqNcLote = QStringLiteral(
    "<ConsultarLoteRpsResposta xmlns=\"urn:nc:env\" xmlns:tc=\"urn:nc:tc\"><ListaNfse><CompNfse><Nfse><InfNfse>"
    "<Numero>701</Numero><CodigoVerificacao>N701</CodigoVerificacao><DataEmissao>2019-03-15T10:20:30</DataEmissao>"
    "<IdentificacaoRps><Numero>10</Numero><Serie>X</Serie><Tipo>1</Tipo></IdentificacaoRps></InfNfse></Nfse></CompNfse>"
    "</ListaNfse></ConsultarLoteRpsResposta>");

} // namespace

// Both operations share one address and are told apart by SOAP action. The situation decides how
// far a run goes, and only 4 leads to the lot request.
class ConsultaLoteSistema3 : public ConsultaLoteSistemas {
protected:
    void SetUp() override
    {
        ConsultaLoteSistemas::SetUp();
        Sistema(3);
        // Each request has its own namespace, and a third one is for the complex types nested in
        // them; the expected requests below show where each is used.
        Configuracoes(QStringLiteral("URLAmbiente=%1\r\nXmlNsConsultarSituacaoLoteRpsEnvio=urn:nc:sit\r\n"
                                     "XmlnsConsultarLoteRpsEnvio=urn:nc:lote\r\nNsTiposComplexos=urn:nc:tc")
                          .arg(m_servidor.Url(QStringLiteral("/nc"))));
    }
    void Responder(int situacao, const QString& lote)
    {
        // The actions are the namespace setting, a slash and the operation. The setting has no
        // trailing slash here, unlike the one of system 13, and the two operation names are
        // spelled differently, "ConsultaSituacao..." and "Consultar...".
        m_servidor.Responder(QString(), QStringLiteral("urn:nc/ConsultaSituacaoLoteRPS"),
                             clqNotaControl("ConsultaSituacaoLoteRPS",
                                            QStringLiteral("<ConsultarSituacaoLoteRpsResposta xmlns=\"urn:nc:env\"><NumeroLote>7"
                                                           "</NumeroLote><Situacao>%1</Situacao></ConsultarSituacaoLoteRpsResposta>")
                                                .arg(situacao)));
        m_servidor.Responder(QString(), QStringLiteral("urn:nc/ConsultarLoteRps"), clqNotaControl("ConsultarLoteRps", lote));
    }
    QStringList Pedidos() const
    {
        QStringList r;
        for (const TnRequisicaoTeste& q : m_servidor.Requisicoes()) {
            const QString t = q.Texto();
            // 5 is the length of "<xml>". What follows is the escaped request, undone with the
            // ampersand last so that doubly escaped text stays text.
            const int i = t.indexOf(QStringLiteral("<xml>")) + 5;
            r << t.mid(i, t.indexOf(QStringLiteral("</xml>")) - i)
                     .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                     .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                     .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
                     .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        }
        return r;
    }
    ClqAjuste m_ns{SnChaveNotaControlNamespace, QStringLiteral("urn:nc")};
};

// Situation 1 or 3 reports nothing, 2 says the lot was not processed, 4
// queries the lot and writes its NFS-e under the series of the protocol row.
// The situation request declares UTF-8, the lot request ISO-8859-1.
TEST_F(ConsultaLoteSistema3, Situacoes)
{
    struct Caso {
        int situacao;
        QStringList arvore;
        bool lote;
    };
    // The empty trees of 1 and 3 are exact expectations: the run ends without any message.
    const QList<Caso> casos{
        {1, {}, false},
        {2, {QStringLiteral("1|Lote RPS nº 7 ainda não foi processado pelo sistema da prefeitura.")}, false},
        {3, {}, false},
        {4, {QStringLiteral("5|A consulta confirmou a geração de 1 NFSe a partir do lote selecionado.")}, true},
    };
    // The columns are not reset between the cases. That works because 4, the only case that
    // writes, is the last one; another case after it would find NFS-e 701 already there.
    for (const Caso& k : casos) {
        Responder(k.situacao, kClqNcLote);
        const int antes = m_servidor.Requisicoes().size();
        auto c = Consulta();
        c->Executar();
        EXPECT_EQ(Arvore(c->MsgTree()), k.arvore) << k.situacao;
        // The situation request alone, or situation and lot.
        EXPECT_EQ(m_servidor.Requisicoes().size() - antes, k.lote ? 2 : 1) << k.situacao;
        EXPECT_EQ(Complem(10).value(1), k.lote ? QStringLiteral("701") : QString()) << k.situacao;
    }
    EXPECT_EQ(Complem(10), Linha("1", "701", "N701", "15/03/2019 10:20:30"));
    const QStringList pedidos = Pedidos();
    // The next to last request is the situation request of the final case, followed by its lot
    // request. The namespace of the types is declared on CpfCnpj and InscricaoMunicipal, while
    // Prestador and Protocolo stay in that of the request.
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
    ExecutarOutroDesktop("UPDATE ESTAB SET INSCRMUNIC = NULL");
    // The first message names an RPS before its code. The expected line leaves the RPS out and
    // shows only code and text, as for the message without one.
    Responder(4, QStringLiteral("<ConsultarLoteRpsResposta xmlns=\"urn:nc:env\" xmlns:tc=\"urn:nc:tc\"><ListaMensagemRetorno>"
                                "<MensagemRetorno><tc:IdentificacaoRps><tc:Numero>10</tc:Numero></tc:IdentificacaoRps>"
                                "<Codigo>E11</Codigo><Mensagem>RPS duplicado</Mensagem></MensagemRetorno>"
                                "<MensagemRetorno><Codigo>E12</Codigo><Mensagem>Lote inválido</Mensagem></MensagemRetorno>"
                                "</ListaMensagemRetorno></ConsultarLoteRpsResposta>"));
    auto c = Consulta();
    c->Executar();
    // Covers both requests of the run, situation and lot.
    for (const QString& p : Pedidos()) EXPECT_FALSE(p.contains(QStringLiteral("InscricaoMunicipal"))) << p.toStdString();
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
    // The office is in order here, so the missing protocol row is what ends the run.
    ExecutarOutroDesktop("DELETE FROM LOTERPSPROTOCOLO");
    auto c = Consulta();
    EXPECT_EQ(MensagemDe([&] { c->Executar(); }),
              QStringLiteral("Lote RPS Informado não está vinculado a nenhum protocolo de recebimento."));
    // Office 2 points to establishment 9, which does not exist. The protocol row is gone as well,
    // so the message about the establishment shows that this check comes before the one for the
    // protocol.
    InserirLinha("ESCRITORIO", {{"CODIGOESCRIT", 2}, {"NOMEESCRIT", QStringLiteral("Escritório 2")}, {"CODIGOEMPRESA", 1},
                                {"CODIGOESTAB", 9}, {"SISTEMANFSE", 3}, {"CODIGOCFGNFSE", 1}});
    auto d = Consulta();
    d->Param(QStringLiteral("pCodigoEscrit")).SetValue(2);
    EXPECT_EQ(MensagemDe([&] { d->Executar(); }), QStringLiteral("Escritório precisa estar vinculado a uma empresa/filial."));
    // Covers both runs, since the list holds the requests of the whole test.
    EXPECT_TRUE(m_servidor.Requisicoes().isEmpty());
}

// ==== systems 6 and 58

class ConsultaLoteSistema6 : public ConsultaLoteSistemas {
protected:
    // The one fixture here whose request is signed. The namespaces of request, types and header
    // are read from the schemas and passed through the configuration, so that what is sent can be
    // validated against the same files.
    void SetUp() override
    {
        ConsultaLoteSistemas::SetUp();
        // The three namespaces below were read from schemas of this directory; if it were missing
        // they would be empty.
        ASSERT_TRUE(QFile::exists(Xsd("tipos_v03.xsd")));
        Sistema(6);
        Configuracoes(QStringLiteral("URLRegistro=urn:ginfes\r\nURLAmbiente=%1\r\nNsConsultarLoteRpsEnvio=%2\r\nNsTipos=%3\r\n"
                                     "NsCabecalho=%4")
                          .arg(m_servidor.Url(QStringLiteral("/ginfes")), m_nsEnvio, m_nsTipos, m_nsCabecalho));
    }
    QString Xsd(const char* nome) const
    {
        return TnValidadorXsd::Esquema(QStringLiteral("nfse/Ginfes/1.00/") + QLatin1String(nome));
    }
    // The operation's parameter `nome` as the server received it.
    QString Parametro(const char* nome) const
    {
        // Parses the received envelope and takes the element's text, which also undoes the
        // escaping. The result is the inner document as the service would read it.
        TnXMLDocument d;
        d.LoadFromXML(m_servidor.Ultima().Texto());
        return TnXmlUtils::PegarNodePorNome(d.DocumentElement(), QLatin1String(nome)).Text();
    }
    const QString m_nsEnvio = clqNamespaceDoEsquema(Xsd("servico_consultar_lote_rps_envio_v03.xsd"));
    const QString m_nsTipos = clqNamespaceDoEsquema(Xsd("tipos_v03.xsd"));
    const QString m_nsCabecalho = clqNamespaceDoEsquema(Xsd("cabecalho_v03.xsd"));
};

// The request signed as a whole (empty reference, the signature last in the
// root, after the protocol), valid against the version 3 schemas with its
// header; the NFS-e of the answer written under the protocol row's series.
TEST_F(ConsultaLoteSistema6, PedidoAssinadoELote)
{
    auto& certs = TnTesteCertificados::Padrao();
    // The certificate is exported and opened again with the same password, then kept in the
    // session; the returned name is what SetCertSelecionado expects. It must be stored before the
    // query runs, because the request is signed in Executar.
    const QString cert = GuardarCertificadoNaSessao(TnCertificadoA1::AbrirConteudo(
        certs.Pkcs12(certs.ClientePadrao(), QStringLiteral("1234"), false), QStringLiteral("1234"), QStringLiteral("g.pfx")));
    // toHtmlEscaped applies only to the literal it is called on, the inner answer; the envelope
    // around it stays XML. The answer uses the prefixes ns3 and ns4, so its elements have to be
    // found whatever their prefix. Its series Z is again not the stored one.
    m_servidor.Responder(
        QString(), QString(),
        TnRespostaTeste::Texto(
            QStringLiteral("<S:Envelope xmlns:S=\"") + SnSoap11Envelope
            + QStringLiteral("\"><S:Body><ns2:ConsultarLoteRpsV3Response xmlns:ns2=\"urn:ginfes\"><return>")
            + QStringLiteral("<ns3:ConsultarLoteRpsResposta xmlns:ns3=\"urn:g3\" xmlns:ns4=\"urn:g4\"><ns3:ListaNfse>"
                             "<ns3:CompNfse><ns4:Nfse><ns4:InfNfse><ns4:Numero>601</ns4:Numero>"
                             "<ns4:CodigoVerificacao>G601</ns4:CodigoVerificacao><ns4:DataEmissao>2019-03-15T10:20:30"
                             "</ns4:DataEmissao><ns4:IdentificacaoRps><ns4:Numero>11</ns4:Numero><ns4:Serie>Z</ns4:Serie>"
                             "</ns4:IdentificacaoRps></ns4:InfNfse></ns4:Nfse></ns3:CompNfse></ns3:ListaNfse>"
                             "</ns3:ConsultarLoteRpsResposta>")
                  .toHtmlEscaped()
            + QStringLiteral("</return></ns2:ConsultarLoteRpsV3Response></S:Body></S:Envelope>")));
    auto c = Consulta();
    c->SetCertSelecionado(cert);
    c->Executar();

    // arg0 carries the header and arg1 the request itself, each a complete document with its own
    // schema.
    const QString cabecalho = Parametro("arg0");
    EXPECT_EQ(cabecalho, QStringLiteral("<ns2:cabecalho xmlns:ns2=\"%1\" versao=\"3\"><versaoDados>3</versaoDados>"
                                        "</ns2:cabecalho>")
                             .arg(m_nsCabecalho));
    EXPECT_EQ(TnValidadorXsd::Validar(cabecalho, Xsd("cabecalho_v03.xsd")), QStringList());
    const QString pedido = Parametro("arg1");
    EXPECT_TRUE(pedido.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"))) << pedido.toStdString();
    EXPECT_EQ(TnValidadorXsd::Validar(pedido, Xsd("servico_consultar_lote_rps_envio_v03.xsd")), QStringList());
    // The signature is checked against the test authority's certificate. The empty reference
    // checked next means that it covers the whole document, not an element chosen by Id.
    const TnVerificacaoXml v = VerificarAssinaturaXml(pedido, certs.AC().CertificadoDer);
    EXPECT_TRUE(v.Valida) << v.Erro.toStdString();
    EXPECT_EQ(v.Referencia, QString());
    TnXMLDocument d;
    d.LoadFromXML(pedido);
    const QList<TnXmlNode> filhos = d.DocumentElement().ChildNodes();
    // Prestador, Protocolo and Signature. The count is asserted because the positions are used
    // below; a signature placed anywhere else would break the order the schema sets.
    ASSERT_EQ(filhos.size(), 3);
    EXPECT_EQ(filhos[1].NodeName(), QStringLiteral("p:Protocolo"));
    EXPECT_EQ(filhos[1].Text(), QStringLiteral("999"));
    EXPECT_EQ(filhos[2].LocalName(), QStringLiteral("Signature"));

    EXPECT_EQ(Complem(11), Linha("1", "601", "G601", "15/03/2019 10:20:30"));
    EXPECT_EQ(Arvore(c->MsgTree()),
              QStringList{QStringLiteral("5|A consulta confirmou a geração de 1 NFSe a partir do lote selecionado.")});
}

// Updates that touch no row, or dates that do not read, are reported, never
// written as day zero: an IPM invoice without complement, and a Betha NFS-e
// whose issue date does not read (status and number written, date not).
TEST_F(ConsultaLoteSistemaIPM, SemComplementoRelatado)
{
    // The invoice itself remains; only the row that would receive the NFS-e is missing, so the
    // update touches nothing.
    ExecutarOutroDesktop("DELETE FROM SERVICONOTACOMPLEM WHERE NUMERONS = 10");
    Arquivo(10, clqIpm(clqIpmNota("501", "15/03/2019")));
    auto c = Consulta();
    c->Executar();
    const QStringList arvore = Arvore(c->MsgTree());
    ASSERT_FALSE(arvore.isEmpty());
    EXPECT_EQ(arvore[0], QStringLiteral("0|NFS-e nº 501: a nota fiscal de serviço nº 10 da série A do escritório 1 não tem "
                                        "complemento; a NFS-e não foi registrada."));
    // An NFS-e that could not be recorded must not also be announced as issued.
    EXPECT_FALSE(arvore.join(u'\n').contains(QStringLiteral("gerada pelo sistema da prefeitura com sucesso")));
}

TEST_F(ConsultaLoteSistema2, DataIlegivelNaoVaiParaODiaZero)
{
    QString nota = clqComplBetha("801", 10);
    // Month 13 cannot be read as a date. This note has no cancellation, so the issue date is the
    // only date in it.
    nota.replace(QStringLiteral("2019-03-15T10:20:30"), QStringLiteral("15/13/2019"));
    Responder({clqEnvelopeBetha(clqSituacaoBetha(QString()))}, {clqEnvelopeBetha(clqLoteBetha(nota))});
    auto c = Consulta();
    c->Executar();
    EXPECT_EQ(Complem(10), Linha("1", "801", "V801", ""));
    // Looks for the warning among the other entries, since the run also reports its usual lines.
    EXPECT_TRUE(Arvore(c->MsgTree()).contains(
        QStringLiteral("1|NFS-e nº 801 (RPS nº 10; série A): a data de emissão \"15/13/2019\" não pôde ser lida; a data de "
                       "emissão da NFS-e não foi gravada no complemento da nota.")))
        << Arvore(c->MsgTree()).join(u'\n').toStdString();
}

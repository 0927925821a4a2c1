#pragma once
// Support of the tests of the ABRASF 2.0x lot generators and lot queries
// (test_nfse_abrasf2_*.cpp): the ABRASF lot fixture with the office linked
// to a system and its NFS-e configuration pointing at the loopback server,
// the generators made by name with the test's certificate, the service
// description the server gives and the SOAP answers written by hand.
#include "ApoioTesteGerarArqRpsAbrasf.h"
#include "nfse/rps/TarvoGeradorAbrasf2_U.h"
#include "xml/nSoapUtils.h"
#include "core/nTexto.h"
#include "nfse/consulta/TarvoDPConsultarLoteRPS_U.h"

namespace apoio_abrasf2 {

using namespace apoio_gerar_arq_rps_abrasf;

inline const QString kNsAbrasf2 = QStringLiteral("http://www.abrasf.org.br/nfse.xsd");
inline const QString kNsServico = QStringLiteral("http://nfse.abrasf.org.br");

// The generator of a system, with the test's certificate, counting the
// certificate choices.
template <class Gerador>
class GeradorDeTeste : public Gerador {
public:
    QString EscolherCertificadoAbrasf() override
    {
        ++Escolhas();
        return CertificadoLoteAbrasf();
    }
    static int& Escolhas()
    {
        static int n = 0;
        return n;
    }
};

// A monolithic generator with its transmission counted, not performed.
template <class Gerador>
class GeradorSemTransmissao : public Gerador {
public:
    void Transmitir() override { ++Transmissoes(); }
    static int& Transmissoes()
    {
        static int n = 0;
        return n;
    }
};

// Registers `Classe` under `nome` and the lot query stand-in for the test's life.
class RegistroGerador {
public:
    template <class Classe>
    static RegistroGerador De(const char* nome)
    {
        nRegisterClass(QString::fromLatin1(nome), [] { return static_cast<TnDataModule*>(new Classe()); });
        return RegistroGerador(nome);
    }
    RegistroGerador(RegistroGerador&& o) noexcept : m_nome(o.m_nome) { o.m_nome = nullptr; }
    ~RegistroGerador()
    {
        if (!m_nome) return;
        nUnRegisterClass(QString::fromLatin1(m_nome));
        nUnRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
        nRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"),
                       [] { return static_cast<TnDataModule*>(new TTarvoDPConsultarLoteRPSBase()); });
    }

private:
    explicit RegistroGerador(const char* nome) : m_nome(nome)
    {
        ConsultaLoteAbrasfDupla::Lotes().clear();
        nUnRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"));
        nRegisterClass(QStringLiteral("TTarvoDPConsultarLoteRPSBase"),
                       [] { return static_cast<TnDataModule*>(new ConsultaLoteAbrasfDupla()); });
    }
    const char* m_nome;
};

// The description of service NfseWSService with port nfseSOAP at `endereco`
// (and another port that must not be taken).
inline QString DescricaoServico(const QString& endereco)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<definitions xmlns=\"http://schemas.xmlsoap.org/wsdl/\" "
                          "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" targetNamespace=\"http://nfse.abrasf.org.br\">"
                          "<service name=\"NfseWSService\">"
                          "<port name=\"outraPorta\" binding=\"tns:b2\"><soap:address location=\"http://127.0.0.1:1/errado\"/></port>"
                          "<port name=\"nfseSOAP\" binding=\"tns:b\"><soap:address location=\"%1\"/></port>"
                          "</service></definitions>")
        .arg(endereco);
}

// The SOAP answer `<operacao>Response` carrying `conteudo` escaped in outputXML.
inline TnRespostaTeste RespostaOutputXml(const QString& operacao, const QString& conteudo)
{
    return TnRespostaTeste::Texto(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><S:Envelope "
                                                 "xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
                                                 "<ns2:%1Response xmlns:ns2=\"http://nfse.abrasf.org.br\"><outputXML>")
                                      .arg(operacao) +
                                  conteudo.toHtmlEscaped() +
                                  QStringLiteral("</outputXML></ns2:%1Response></S:Body></S:Envelope>").arg(operacao));
}

// A SOAP answer carrying `conteudo` escaped in its element `elemento`.
inline TnRespostaTeste RespostaNoElemento(const QString& elemento, const QString& conteudo)
{
    return TnRespostaTeste::Texto(QStringLiteral("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                                 "<soap:Body><r:resposta xmlns:r=\"urn:r\"><%1>").arg(elemento) +
                                  conteudo.toHtmlEscaped() +
                                  QStringLiteral("</%1></r:resposta></soap:Body></soap:Envelope>").arg(elemento));
}

// The requests of the server that carry a SOAP action (the description's GETs left out).
inline QList<TnRequisicaoTeste> ChamadasSoap(const TnServidorTesteSoap& s)
{
    QList<TnRequisicaoTeste> r;
    for (const TnRequisicaoTeste& q : s.Requisicoes())
        if (!q.SoapAction.isEmpty()) r << q;
    return r;
}

// The text of element `nome` of a request's SOAP body, unescaped.
inline QString ParteDaRequisicao(const TnRequisicaoTeste& r, const char* nome)
{
    return TnSoapUtils::Desenvelopar(r.Texto(), QString::fromLatin1(nome), QStringLiteral("requisição"));
}

// The request a municipal envelope carries in the CDATA of its nfseDadosMsg.
inline QString DadosCdata(const TnRequisicaoTeste& r)
{
    const QString t = r.Texto();
    const QString de = QStringLiteral("<![CDATA[");
    const qsizetype ini = t.indexOf(de, t.indexOf(QStringLiteral("<nfseDadosMsg"))) + de.size();
    return t.mid(ini, t.indexOf(QStringLiteral("]]></nfseDadosMsg>")) - ini);
}

// `xml` without its XML declaration.
inline QString SemDeclaracao(QString xml)
{
    if (xml.startsWith(QStringLiteral("<?xml"))) xml.remove(0, xml.indexOf(QStringLiteral("?>")) + 2);
    return xml;
}

// `lote` carries exactly the signatures of `referencias`, in this order,
// each valid (xmlsec1) under the test certificates' authority.
inline void VerificarAssinaturasDoLote(const QString& lote, const QStringList& referencias)
{
    ASSERT_EQ(ContarAssinaturasXml(lote), referencias.size());
    for (int i = 0; i < referencias.size(); ++i) {
        const TnVerificacaoXml v = VerificarAssinaturaXml(lote, TnTesteCertificados::Padrao().AC().CertificadoDer, i);
        EXPECT_TRUE(v.Valida) << i << ": " << v.Erro.toStdString();
        EXPECT_EQ(v.Referencia, referencias[i]);
    }
}

// `documento` is valid under the schema file `esquema` (as named to
// TnValidadorXsd::Esquema) and carries one valid signature, of `referencia`.
inline void ValidarComUmaAssinatura(const QString& documento, const QString& esquema, const QString& referencia)
{
    EXPECT_EQ(TnValidadorXsd::Validar(documento, TnValidadorXsd::Esquema(esquema)).join(u'\n').toStdString(), "");
    VerificarAssinaturasDoLote(documento, {referencia});
}

// The message tree as lines "<level> text", the children indented by two blanks.
inline QStringList Arvore(const TnMsgTree& arvore)
{
    QStringList r;
    const std::function<void(const QList<TnMensagem>&, const QString&)> descer = [&](const QList<TnMensagem>& itens,
                                                                                   const QString& recuo) {
        for (const TnMensagem& m : itens) {
            r << recuo + QString::number(int(m.Tipo)) + u' ' + m.Texto;
            descer(m.Filhos, recuo + QStringLiteral("  "));
        }
    };
    descer(arvore.Itens(), QString());
    return r;
}

// The lot-file generator `classe` for office 1, series A, invoices
// `inicio` to `fim`, lot 10, written in `pasta`.
template <class T>
std::unique_ptr<T, void (*)(T*)> GeradorDeArquivo(const char* classe, int inicio, int fim, const QString& pasta)
{
    auto g = NovoNivelAbrasf<T>(classe);
    g->Param("pCodigoEscrit").SetValue("1");
    g->Param("pSerieNF").SetValue("A");
    g->Param("pNumNotaInicio").SetValue(QString::number(inicio));
    g->Param("pNumNotaFinal").SetValue(QString::number(fim));
    g->Param("pLote").SetValue("10");
    g->Param("pPath").SetValue(pasta);
    return g;
}

// The lot query of `classe` for office 1, lot `lote`, in `pasta`.
inline std::unique_ptr<TTarvoDPConsultarLoteRPS, void (*)(TTarvoDPConsultarLoteRPS*)>
ConsultaDoLote(const char* classe, int lote, const QString& pasta)
{
    auto* c = dynamic_cast<TTarvoDPConsultarLoteRPS*>(CriarDMNovo(QString::fromLatin1(classe)));
    EXPECT_NE(c, nullptr) << classe;
    c->Param(QStringLiteral("pCodigoEscrit")).SetValue(QStringLiteral("1"));
    c->Param(QStringLiteral("pNumeroLoteRPS")).SetValue(QString::number(lote));
    c->Param(QStringLiteral("pPastaDestino")).SetValue(pasta);
    return {c, [](TTarvoDPConsultarLoteRPS* p) { DestruirDMDefinitivo(p); }};
}

class Abrasf2Teste : public GerarArqRpsAbrasfTeste {
protected:
    void SetUp() override
    {
        GerarArqRpsAbrasfTeste::SetUp();
        SetRelogio([] { return QDateTime(QDate(2026, 1, 20), QTime(10, 0)); });
        m_servidor.Responder(QStringLiteral("/nfse/NfseWSService"), QString(),
                             TnRespostaTeste::Texto(DescricaoServico(m_servidor.Url(QStringLiteral("/nfse/servico")))));
        ExecutarOutroDesktop("update ESTAB set TIPOINSCR = 2");
        InserirLinha("CFGNFSE", {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Prefeitura"}, {"TIPOAMBIENTE", "1"},
                                 {"CONFIGURACOES", QStringLiteral("URLEnvio=%1\r\nURLConsulta=%1").arg(UrlDescricao())}});
    }
    void TearDown() override
    {
        SetRelogio(nullptr);
        GerarArqRpsAbrasfTeste::TearDown();
    }
    // The office linked to `sistema` and to the configuration.
    static void Sistema(int sistema)
    {
        ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = ?, CODIGOCFGNFSE = 1 where CODIGOESCRIT = 1", {sistema});
    }
    QString UrlDescricao() const { return m_servidor.Url(QStringLiteral("/nfse/NfseWSService?wsdl")); }
    template <class T>
    void Preparar(T& g, int inicio, int fim, int lote = 10)
    {
        g.Param("pCodigoEscrit").SetValue("1");
        g.Param("pSerieNF").SetValue("A");
        g.Param("pNumNotaInicio").SetValue(QString::number(inicio));
        g.Param("pNumNotaFinal").SetValue(QString::number(fim));
        g.Param("pLote").SetValue(QString::number(lote));
        g.Param("pPath").SetValue(m_pasta.path());
        g.Esperar = [](int) {};
    }
    // The complement's NFS-e columns of invoice `numero`: status, number,
    // verification code, issue date "dd/MM/yyyy HH:mm:ss", cancellation code.
    static QStringList NFSeDoComplemento(int numero)
    {
        const QVariantList c{numero};
        QStringList r;
        for (const char* col : {"NFSESTATUS", "NFSENUMERO", "NFSECODIGOVERIF"})
            r << Valor(QStringLiteral("select %1 from SERVICONOTACOMPLEM where NUMERONS = ?").arg(QString::fromLatin1(col)), c)
                     .toString();
        const QVariant d = Valor(QStringLiteral("select NFSEDATAEMISSAO from SERVICONOTACOMPLEM where NUMERONS = ?"), c);
        QDateTime dt = d.toDateTime();
        if (!dt.isValid()) dt = QDateTime::fromString(d.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!dt.isValid()) dt = QDateTime::fromString(d.toString().left(19), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
        r << (dt.isValid() ? dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString());
        return r;
    }
    // The protocol row of lot `lote` (invoices 5 to 7).
    static void ProtocoloDoLote(int lote, const QString& protocolo)
    {
        InserirLinha("LOTERPSPROTOCOLO", {{"CODIGOESCRIT", 1}, {"NUMEROLOTERPS", lote}, {"PROTOCOLORECEB", protocolo},
                                          {"DATAEMISSAO", QDateTime(QDate(2026, 1, 20), QTime(10, 0))}, {"STATUS", "2"},
                                          {"SERIERPSORIGINAL", "A"}, {"NUMERONSINICIO", 5}, {"NUMERONSFIM", 7}});
    }
    // The configuration's addresses: the server's paths `envio` and `consulta`.
    void Enderecos(const char* envio, const char* consulta)
    {
        ExecutarOutroDesktop("update CFGNFSE set CONFIGURACOES = ? where CODIGOCFGNFSE = 1",
                             {QStringLiteral("URLEnvio=%1\r\nURLConsulta=%2")
                                  .arg(m_servidor.Url(QString::fromLatin1(envio)), m_servidor.Url(QString::fromLatin1(consulta)))});
    }
    // The requests the server received at `caminho`.
    QList<TnRequisicaoTeste> Chamadas(const char* caminho) const
    {
        QList<TnRequisicaoTeste> r;
        for (const TnRequisicaoTeste& q : m_servidor.Requisicoes())
            if (q.Caminho == QByteArray(caminho)) r << q;
        return r;
    }
    void ResponderServico(const QString& acao, const QList<TnRespostaTeste>& respostas)
    {
        m_servidor.Responder(QStringLiteral("/nfse/servico"), acao, respostas);
    }

    TnServidorTesteSoap m_servidor;
};

} // namespace apoio_abrasf2

// Every system of the NFS-e system table, driven through the lot run as the
// user starts it, with one lot of three RPS: what reaches the service is
// well-formed, declares the encoding it travels in, is valid under the
// published schema of its shape, every signature verifies in the very text
// the service receives, and the copy the run saves is what was sent. Then
// the same over a lot of the data offices type (texts at their column's full
// length, line breaks in the memos, punctuated phones, a foreign taker, zero
// and withheld taxes): each RPS is sent or refused by name, no run claims a
// lot it did not make, and every fixed-width record is one line of its width.
// A system added to the table is checked by its row; what a row cannot pass
// yet is listed below with its reason.
#include "ApoioTesteGerarArqRpsAbrasf.h"
#include "nfse/TarvoSistemaNfse_U.h"
#include "nfse/nCertificadoNFSe.h"
#include "nfse/rps/TarvoDPGerarArqRpsObj_U.h"
#include "net/nMascaraLog.h"
#include "data/nConexao.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QSettings>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <algorithm>
#include <map>
#include <set>

using namespace apoio_gerar_arq_rps_abrasf;

namespace {

// ---- what the tables below say of a row

// Systems that stop before sending anything, with the message they stop
// with and why: the fixture's configuration holds only what the row's
// template offers and the generic address keys below, the office has its
// certificate, and there are no credentials.
struct TnParadaVarredura {
    const char* Mensagem;  // a part of the message the run stops with
    const char* Motivo;
};
const std::map<int, TnParadaVarredura> kParamAntesDeEnviarVarredura = {
    {18, {"\"AEDF\"", "the municipality's AEDF, a credential"}},
    {36, {"\"CPF\"", "the office's CPF at the provider, a credential"}},
    {40, {"e-mail da empresa", "the establishment's e-mail and the integration's credentials"}},
    {46, {"Código Secundário", "the municipality's secondary code and the office's provider registration"}},
    {47, {"\"CodigoUsuario\"", "the provider's CodigoUsuario, a credential"}},
    {56, {"Goiânia-GO", "Goiânia's own code of the municipality of the service"}},
    {74, {"9 dígitos", "a taxation code of 9 digits in the complement"}},
    {102, {"\"hashValidador\"", "the provider's hashValidador, a credential"}},
    {108, {"Código da Atividade Federal", "the service's code as activity|CNAE and the contract's values"}},
    {134, {"\"Chave\"", "the provider's Chave, a credential"}},
    {154, {"\"token\"", "the provider's token, a credential"}},
    {156, {"e-mail da empresa", "the establishment's e-mail and the integration's credentials"}},
    {159, {"e-mail da empresa", "the establishment's e-mail and the integration's credentials"}},
    {160, {"e-mail da empresa", "the establishment's e-mail and the integration's credentials"}},
};

// Systems whose run writes the lot for the user to hand in and sends
// nothing: the files they save are their lots.
const std::set<int> kSoArquivoVarredura = {1, 4, 5, 8, 10, 14, 20, 21, 28, 32, 79, 83, 85};

// The lot's element each system's lot is validated by, in its namespace,
// against the published schema its row names (EsquemaLote): a row listed
// here names one, so the schema the sweep validates against and the one
// the generator holds its texts to are one and the same.
struct TnEsquemaVarredura {
    const char* Raiz;
    const char* Namespace;
    // The schema's root the lot element is put in (in the schema's
    // namespace) when what is sent carries the lot inside the service's own
    // message: the root the schema declares around it.
    const char* Envolver = nullptr;
    // The schema's namespace when the lot's is the provider's setting: the
    // lot read in it.
    const char* NamespaceEsquema = nullptr;
};
const std::map<int, TnEsquemaVarredura> kEsquemaVarredura = {
    {2, {"EnviarLoteRpsEnvio", "http://www.betha.com.br/e-nota-contribuinte-ws"}},
    {6, {"EnviarLoteRpsEnvio", "http://www.ginfes.com.br/servico_enviar_lote_rps_envio_v03.xsd"}},
    {7, {"ReqEnvioLoteRPS", "http://localhost:8080/WsNFe2/lote"}},
    {15, {"EnviarLoteRpsEnvio", "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd"}},
    {16, {"EnviarLoteRpsEnvio", "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd"}},
    {37, {"EnviarLoteRpsEnvio", "http://www.abrasf.org.br/nfse.xsd"}},
    {17, {"EnviarLoteRpsSincronoEnvio", "http://www.abrasf.org.br/nfse.xsd"}},
    {19, {"EnviarLoteRpsSincronoEnvio", "http://www.abrasf.org.br/nfse.xsd"}},
    {25, {"EnviarLoteRpsEnvio", "http://www.abrasf.org.br/nfse.xsd"}},
    {41, {"EnviarLoteRpsEnvio", "http://www.abrasf.org.br/nfse.xsd"}},
    {44, {"GerarNfseEnvio", "http://www.abrasf.org.br/nfse.xsd"}},
    {49, {"EnviarLoteRpsSincronoEnvio", "http://www.abrasf.org.br/nfse.xsd"}},
    {58, {"EnviarLoteRpsEnvio", "http://www.ginfes.com.br/servico_enviar_lote_rps_envio_v03.xsd"}},
    {59, {"EnviarLoteRpsEnvio", "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd"}},
    {67, {"EnviarLoteRpsEnvio", "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd"}},
    {76, {"EnviarLoteRpsEnvio", "http://nfse.abase.com.br/nfse.xsd"}},
    {79, {"enviarLoteRpsEnvio", "http://www.equiplano.com.br/esnfs"}},
    {122, {"GerarNfseEnvio", "http://www.abrasf.org.br/nfse.xsd"}},
    {126, {"EnviarLoteRpsSincronoEnvio", "http://www.abrasf.org.br/nfse.xsd"}},
    {152, {"GerarNfseEnvio", "http://www.abrasf.org.br/nfse.xsd"}},
    {51, {"EnviarLoteRpsEnvio", "http://www.abrasf.org.br/ABRASF/arquivos/nfse.xsd"}},
    {38, {"LoteRps", "http://www.sistema.com.br/Nfse/arquivos/nfse_3.xsd", "EnviarLoteRpsEnvio"}},
    {80, {"LoteRps", "http://www.sistema.com.br/Nfse/arquivos/nfse_3.xsd", "EnviarLoteRpsEnvio"}},
    {82, {"EnviarLoteRpsEnvio", "http://www.betha2.invalid/e-nota-contribuinte-ws", nullptr,
          "http://www.betha.com.br/e-nota-contribuinte-ws"}},
};

// Systems whose lot has no schema the tree holds that libxml2 compiles.
const std::map<int, const char*> kSemEsquemaVarredura = {
    {1, "the provider's own layout; no published schema"},
    {3, "the provider publishes no schema the tree holds"},
    {4, "IPM's layout; no schema the tree holds"},
    {5, "IPM's layout; no schema the tree holds"},
    {8, "the provider's own layout; no published schema"},
    {11, "ABRASF 2.04 in the municipality's namespace; the published 2.04 schema does not compile under libxml2"},
    {12, "the municipality's own namespace; no published schema"},
    {13, "the municipality's own namespace; no published schema"},
    {29, "a lot in no namespace; no published schema declares one"},
    {30, "the municipality's own layout; no published schema"},
    {31, "what is sent carries its LoteRps in the service's own namespace, which no published schema declares; its lot "
         "file, in the ABRASF 1.0 namespace, is held to the schema its row names"},
    {32, "the provider's own layout; no published schema"},
    {34, "a lot in no namespace; no published schema declares one"},
    {35, "the provider's own namespace; no published schema"},
    {56, "the run stops before its lot for the municipality's own service code (above); its texts are held to the "
         "published schema its row names"},
    {69, "the municipality's own layout; no published schema"},
    {95, "a lot in no namespace; no published schema declares one"},
    {96, "a lot in no namespace; no published schema declares one"},
    {97, "the provider's own layout; no published schema"},
    {98, "the municipality's own layout; no published schema"},
    {106, "the municipality's own namespace; no published schema"},
    {136, "the provider's own namespaces; no published schema the tree holds"},
    {137, "a lot in no namespace; no published schema declares one"},
    {148, "its Rps go in the service's own message element; the published schema's root is not what is sent"},
    {153, "the provider's namespace is a setting; no schema the tree holds declares it"},
};

// Rows whose lot element a schema of the tree declares in their namespace
// while the shape they send is another one, with the reason: the search
// finds that schema, and the sweep does not validate them by it.
const std::map<int, const char*> kDeclaradoEmOutraFormaVarredura = {
    {42, "ABRASF 1 shape in the 2.0x namespace, whose published 2.00 schema declares EnviarLoteRpsEnvio in the 2.0x shape"},
    {62, "ABRASF 1 shape in the 2.0x namespace, whose published 2.00 schema declares EnviarLoteRpsEnvio in the 2.0x shape"},
    {66, "ABRASF 1 shape in the 2.0x namespace, whose published 2.00 schema declares EnviarLoteRpsEnvio in the 2.0x shape"},
};

// The checks a row does not pass yet, each with its reason. A check listed
// here must still fail: a row that passes it leaves the list.
enum class VerificacaoVarredura {
    BemFormado, Declaracao, Esquema, Assinatura, CopiaSalva, RpsNomeado, Sucesso, LarguraFixa, Telefone,
    Email, Controle,
};
struct TnFalhaSabidaVarredura {
    int Codigo;
    VerificacaoVarredura Qual;
    const char* Motivo;
};
const TnFalhaSabidaVarredura kFalhasSabidasVarredura[] = {
    {67, VerificacaoVarredura::Esquema,
     "the provider's lot is in the short form of the ABRASF namespace (\"/nfse.xsd\"), which its generator declares on "
     "purpose in place of the long form the rest of its family writes; the published 1.00 schema the tree holds declares "
     "the long form"},
    {79, VerificacaoVarredura::Esquema, "the published schema requires a signature of the lot, which the system never makes"},
};

// The same for the lot of the data offices type.
const TnFalhaSabidaVarredura kFalhasSabidasDificilVarredura[] = {
    {97, VerificacaoVarredura::RpsNomeado,
     "each RPS travels alone and the run stops at the first the provider refuses, leaving the rest unsent; the test "
     "service refuses every one"},
    {67, VerificacaoVarredura::Esquema,
     "the provider's lot is in the short form of the ABRASF namespace, which the published 1.00 schema does not declare"},
};

// Systems whose saved lot is another document than the one sent, as their
// generator makes it, with the reason: the copy cannot be compared.
const std::map<int, const char*> kCopiaOutroDocumentoVarredura = {
    {31, "the lot file is the lot (EnviarLoteRpsEnvio); the request carries its LoteRps in the service's own namespace, "
         "signed over the request"},
    {153, "the lot file is the lot (EnviarLoteRpsEnvio, in no namespace); the request carries its LoteRps in the provider's "
          "namespace inside Arg, signed there"},
};

// The records of each fixed-width lot, by the text they begin with, and
// their width without the line end; where a layout keeps line breaks
// inside a field, the positions of that field (first, width).
struct TnRegistroLarguraVarredura {
    const char* Tipo;
    int Minimo, Maximo;
    int QuebrasInicio = 0, QuebrasTamanho = 0;
};
const std::map<int, std::vector<TnRegistroLarguraVarredura>> kLargurasVarredura = {
    {10, {{"1", 35, 35}, {"2", 695, 1695}, {"9", 113, 113}}},  // the detail ends with its description, unfilled
    {14, {{"10", 51, 51}, {"20", 4954, 4954}, {"90", 70, 70}}},
    {20, {{"1", 28, 28}, {"2", 443, 443, 159, 255}, {"3", 303, 303}, {"4", 327, 327}, {"9", 8, 8}}},
    {21, {{"1", 28, 28}, {"2", 1440, 1440}, {"6", 1786, 1786}, {"9", 38, 38}}},
    {28, {{"", 748, 748}}},
    {83, {{"0", 150, 150}, {"1", 1800, 1800}, {"2", 1100, 1100}, {"3", 33, 33}, {"9", 47, 47}}},
    {85, {{"", 399, 399}}},
};

// Address keys the systems without a template read; each is given the
// loopback service's address.
const char* const kChavesEnderecoVarredura[] = {"URLEnvio", "URLConsulta", "URLCancelamento", "Url", "URLConsultaLote", "URLAmbiente"};
// The sending address of SimplISS 2, a setting of the installation.
const QString kUrlSimplISS2Varredura = QStringLiteral("nfse/servicos/SimplISSv2/urlEnvio");

// The services and ports the systems look up in a service description.
const std::pair<const char*, const char*> kPortasVarredura[] = {
    {"NfseWSService", "nfseSOAP"}, {"NFSEWS", "NFSEWSSoap12"},  {"webservice", "webservicePort"},
    {"NfseService", "BasicHttpBinding_INfseService"},          {"ServicesService", "ServicesPort"},
    {"Nfse", "NfseSoapPort"},
};

// Template keys that take a namespace, not an address: the published one.
const std::map<QString, QString> kNamespacesDoModeloVarredura = {
    {QStringLiteral("XMLNS"), QStringLiteral("http://www.betha.com.br/e-nota-contribuinte-ws")},
    {QStringLiteral("NSENVIARLOTERPSENVIO"), QStringLiteral("http://www.ginfes.com.br/servico_enviar_lote_rps_envio_v03.xsd")},
    {QStringLiteral("NSTIPOS"), QStringLiteral("http://www.ginfes.com.br/tipos_v03.xsd")},
    {QStringLiteral("NSCABECALHO"), QStringLiteral("http://www.ginfes.com.br/cabecalho_v03.xsd")},
    {QStringLiteral("NSCONSULTARLOTERPSENVIO"), QStringLiteral("http://www.ginfes.com.br/servico_consultar_lote_rps_envio_v03.xsd")},
};

const char* nomeVerificacaoVarredura(VerificacaoVarredura v)
{
    switch (v) {
    case VerificacaoVarredura::BemFormado: return "bem formado";
    case VerificacaoVarredura::Esquema: return "esquema";
    case VerificacaoVarredura::Assinatura: return "assinatura";
    case VerificacaoVarredura::CopiaSalva: return "cópia salva";
    case VerificacaoVarredura::Declaracao: return "declaração";
    case VerificacaoVarredura::RpsNomeado: return "RPS enviado ou recusado por nome";
    case VerificacaoVarredura::Sucesso: return "sucesso só de lote feito";
    case VerificacaoVarredura::LarguraFixa: return "registro de largura fixa";
    case VerificacaoVarredura::Telefone: return "telefone em dígitos";
    case VerificacaoVarredura::Email: return "e-mails inteiros";
    case VerificacaoVarredura::Controle: return "controles como brancos";
    }
    return "";
}

// ---- reading what was sent

// Whether `texto` is a well-formed XML document with every prefix declared.
QString ErroDeFormaVarredura(const QString& texto)
{
    QXmlStreamReader r(texto);
    while (!r.atEnd()) r.readNext();
    return r.hasError() ? r.errorString() + QStringLiteral(" (linha %1)").arg(r.lineNumber()) : QString();
}

bool PareceXmlVarredura(const QString& texto)
{
    const QString t = texto.trimmed();
    return t.startsWith(u'<');
}

// The documents carried as text (CDATA or escaped) inside `texto`: each is
// parsed by the service as a document of its own.
QStringList DocumentosInternosVarredura(const QString& texto)
{
    QStringList r;
    QXmlStreamReader x(texto);
    QString acumulado;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isCharacters()) {
            acumulado += x.text().toString();
            continue;
        }
        if (PareceXmlVarredura(acumulado) && acumulado.trimmed().endsWith(u'>')) r << acumulado.trimmed();
        acumulado.clear();
    }
    return r;
}

// The first element named `nome` (local name; in namespace `ns` unless it
// is null) of `documento`, standing alone: its text with the namespace
// declarations in scope put on its start tag. Empty when there is none.
QString ElementoVarredura(const QString& documento, const QString& nome, const char* ns = nullptr)
{
    QXmlStreamReader x(documento);
    QList<QXmlStreamNamespaceDeclarations> escopo;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isEndElement() && !escopo.isEmpty()) escopo.removeLast();
        if (!x.isStartElement()) continue;
        if (x.name() != nome || (ns && x.namespaceUri() != QLatin1String(ns))) {
            escopo << x.namespaceDeclarations();
            continue;
        }
        const qsizetype ini = documento.lastIndexOf(u'<', x.characterOffset() - 1);
        const QString qualificado = x.qualifiedName().toString();
        QString cabeca;
        x.skipCurrentElement();
        QString e = documento.mid(ini, x.characterOffset() - ini);
        cabeca = e.left(e.indexOf(u'>'));
        QString decl;
        QSet<QString> postos;
        for (qsizetype k = escopo.size() - 1; k >= 0; --k)
            for (const auto& d : escopo[k]) {
                const QString atributo =
                    d.prefix().isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + d.prefix().toString();
                if (postos.contains(atributo) || cabeca.contains(atributo + u'=')) continue;
                postos << atributo;
                decl += u' ' + atributo + QStringLiteral("=\"") + d.namespaceUri().toString() + u'"';
            }
        e.insert(1 + qualificado.size(), decl);
        return e;
    }
    return QString();
}

QString SemDeclaracaoVarredura(QString xml)
{
    xml = xml.trimmed();
    if (xml.startsWith(u'\xFEFF')) xml.remove(0, 1);
    if (xml.startsWith(QStringLiteral("<?xml"))) xml.remove(0, xml.indexOf(QStringLiteral("?>")) + 2);
    return xml.trimmed();
}

// One request: its text and the documents it carries as text.
struct TnEnvioVarredura {
    QString Requisicao;       // the request as the service receives it
    QStringList Documentos;   // texts the service parses: the request, then the documents it carries
    QString Charset;          // the request's encoding (empty: a file, not a request)
};

// The encoding the XML declaration at the head of `xml` names; empty without one.
QString EncodingDeclaradoVarredura(const QString& xml)
{
    static const QRegularExpression re(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([^\"']+)"));
    return re.match(xml).captured(1);
}

TnEnvioVarredura LerEnvioVarredura(const QString& corpo)
{
    TnEnvioVarredura e;
    e.Requisicao = corpo;
    e.Documentos << corpo;
    QStringList pendentes = DocumentosInternosVarredura(corpo);
    while (!pendentes.isEmpty()) {
        const QString d = pendentes.takeFirst();
        e.Documentos << d;
        pendentes << DocumentosInternosVarredura(d);
    }
    return e;
}

// The local name and the namespace of the root of `xml`.
std::pair<QString, QString> RaizVarredura(const QString& xml)
{
    QXmlStreamReader x(xml);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement) return {x.name().toString(), x.namespaceUri().toString()};
    return {};
}

// ---- the run

struct TnResultadoVarredura {
    QStringList Mensagens;
    QList<TnEnvioVarredura> Envios;        // the requests that carry XML
    QStringList TextosEnviados;  // the requests that carry no XML
    QStringList Salvos;          // the lot copies the run saved (not its logs)
    QStringList SalvosTexto;     // the text lots it saved (each byte one character)
};

class VarreduraLotesNfseTeste : public GerarArqRpsAbrasfTeste {
protected:
    void SetUp() override
    {
        GerarArqRpsAbrasfTeste::SetUp();
        SetRelogio([] { return QDateTime(QDate(2026, 1, 20), QTime(10, 0)); });
        QSettings().setValue(SnChaveEsperaConsultaLote, 0);
        QSettings().setValue(QStringLiteral("rede/tempoLimiteSegundos"), 3);
        QSettings().setValue(kUrlSimplISS2Varredura, m_servidor.Url(QStringLiteral("/servico")));
        ExecutarOutroDesktop("update CLIENTE set RAZAOSOCIALCLIENTE = ? where CODIGOCLIENTE = 12",
                             {QStringLiteral("Cliente Doze & <Filhos> Ação Ltda")});
        ExecutarOutroDesktop("update SERVICOESCRIT set DESCRSERVICOESCRIT = ?",
                             {QStringLiteral("CONSULTORIA CONTÁBIL & <FISCAL>")});
        // The phone as typed, punctuated; the establishment keeps no kind of registration.
        ExecutarOutroDesktop("update CLIENTE set DDDFONECLIENTE = '(48)', NUMEROFONECLIENTE = '3333.4444'");
        ExecutarOutroDesktop("update CFGESCRITORIO set SITUACAOTRIBUTARIAIPM = '5'");
        for (int n : {5, 6, 7})
            NotaCompleta(n, {}, "5", true, {{"SITUACAOTRIBUTARIAIPM", "5"}, {"REGIMEESPECIALTRIBUTACAO", 1}});
        InserirLinha("CFGNFSE", {{"CODIGOCFGNFSE", 1}, {"DESCRICAO", "Prefeitura"}, {"TIPOAMBIENTE", "2"},
                                 {"CONFIGURACOES", QString()}});
        auto& certs = TnTesteCertificados::Padrao();
        const QString pfx = certs.GravarPkcs12(certs.ClientePadrao(), QStringLiteral("senha-escrit"), m_certs.path(),
                                               QStringLiteral("escrit.pfx"));
        nCertificadoNFSe::GravarCertificadoEscritorio(1, pfx, QStringLiteral("senha-escrit"));
        nDMConexao().Selecao().SetParam(QStringLiteral("CodigoEscrit"), 1);
        // The address answers with the description of every service a system
        // looks up there; the service itself refuses what it receives.
        QString portas;
        for (const auto& [servico, porta] : kPortasVarredura)
            portas += QStringLiteral("<service name=\"%1\"><port name=\"%2\" binding=\"tns:b\"><soap:address location=\"%3\"/>"
                                     "</port></service>")
                          .arg(QLatin1String(servico), QLatin1String(porta), m_servidor.Url(QStringLiteral("/servico")));
        m_servidor.Responder(QStringLiteral("/axis2/ws"), QString(),
                             TnRespostaTeste::Texto(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><definitions "
                                                                   "xmlns=\"http://schemas.xmlsoap.org/wsdl/\" xmlns:soap=\"http://"
                                                                   "schemas.xmlsoap.org/wsdl/soap/\" xmlns:tns=\"urn:t\">")
                                                    + portas + QStringLiteral("</definitions>")));
        m_servidor.Responder(QStringLiteral("/servico"), QString(),
                             TnRespostaTeste::Texto(QStringLiteral(
                                                        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                                                        "<soap:Body><soap:Fault><faultcode>soap:Server</faultcode>"
                                                        "<faultstring>Recusado pelo serviço de teste</faultstring>"
                                                        "</soap:Fault></soap:Body></soap:Envelope>"),
                                                    500));
    }
    void TearDown() override
    {
        QSettings().remove(SnChaveEsperaConsultaLote);
        QSettings().remove(QStringLiteral("rede/tempoLimiteSegundos"));
        QSettings().remove(kUrlSimplISS2Varredura);
        nDMConexao().Selecao().Remover(QStringLiteral("CodigoEscrit"));
        nCertificadoNFSe::EsquecerEscolhas();
        SetRelogio(nullptr);
        GerarArqRpsAbrasfTeste::TearDown();
    }

    // The row's template with each "<placeholder>" given the service's
    // address, then the address keys it leaves out; without the key `sem`.
    QString Configuracoes(const TnEntradaSistemaNfse& s, const QString& sem = QString()) const
    {
        const QString url = m_servidor.Url(QStringLiteral("/axis2/ws"));
        QStringList linhas;
        QSet<QString> chaves;
        for (QString l : QString::fromUtf8(s.ModeloConfiguracoes ? s.ModeloConfiguracoes : "").split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QString chave = l.section(u'=', 0, 0).toUpper();
            const auto ns = kNamespacesDoModeloVarredura.find(chave);
            l.replace(QRegularExpression(QStringLiteral("<[^>]*>")), ns != kNamespacesDoModeloVarredura.end() ? ns->second : url);
            chaves << chave;
            if (chave != sem.toUpper()) linhas << l;
        }
        for (const char* c : kChavesEnderecoVarredura) {
            const QString chave = QString::fromLatin1(c);
            if (!chaves.contains(chave.toUpper()) && chave.toUpper() != sem.toUpper()) linhas << chave + u'=' + url;
        }
        return linhas.join(QStringLiteral("\r\n"));
    }

    TnResultadoVarredura Executar(const TnEntradaSistemaNfse& s, int lote, const QString& semChave = QString(), int inicio = 5,
                                  int fim = 7, const QString& observacao = QString())
    {
        TnResultadoVarredura r;
        QTemporaryDir pasta;
        ExecutarOutroDesktop("update CFGNFSE set CONFIGURACOES = ?", {Configuracoes(s, semChave)});
        ExecutarOutroDesktop("update ESCRITORIO set SISTEMANFSE = ?, CODIGOCFGNFSE = 1 where CODIGOESCRIT = 1", {s.Codigo});
        const qsizetype antes = m_servidor.Requisicoes().size();
        auto* p = dynamic_cast<TnDMPowerParam*>(CriarDMNovo(QStringLiteral("TTarvoDPGerarArqRPSBase")));
        if (!p) {
            ADD_FAILURE() << "the lot run is not registered";
            return r;
        }
        TnDMGuard guarda(p);
        p->Param("pCodigoEscrit").SetValue("1");
        p->Param("pSerieNF").SetValue("A");
        p->Param("pNumNotaInicio").SetValue(QString::number(inicio));
        p->Param("pNumNotaFinal").SetValue(QString::number(fim));
        p->Param("pObservacao").SetValue(observacao);
        p->Param("pLote").SetValue(QString::number(lote));
        p->Param("pPath").SetValue(pasta.path());
        p->Param("pEnviarLoteWebService").SetValue("1");
        try {
            p->Executar();
        } catch (const EnException& e) {
            r.Mensagens << e.Message();
        }
        r.Mensagens << p->MsgTree().TodosTextos();
        const QList<TnRequisicaoTeste> rs = m_servidor.Requisicoes();
        for (qsizetype i = antes; i < rs.size(); ++i) {
            const QString t = rs[i].Texto();
            if (PareceXmlVarredura(t)) {
                r.Envios << LerEnvioVarredura(t);
                const QString tipo = QString::fromLatin1(rs[i].ContentType());
                const qsizetype c = tipo.indexOf(QStringLiteral("charset="), 0, Qt::CaseInsensitive);
                r.Envios.last().Charset = c < 0 ? QStringLiteral("UTF-8") : tipo.mid(c + 8).section(u';', 0, 0).remove(u'"').trimmed();
            }
            else if (!t.isEmpty()) r.TextosEnviados << t;
        }
        QDirIterator it(pasta.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            if (f.contains(QStringLiteral("_request")) || f.contains(QStringLiteral("_response"))) continue;
            QFile arq(f);
            if (arq.open(QIODevice::ReadOnly)) {
                // Read in the encoding its declaration names.
                const QByteArray bytes = arq.readAll();
                const QString cabeca = QString::fromLatin1(bytes.left(100));
                const bool latin1 = cabeca.contains(QStringLiteral("ISO-8859-1"), Qt::CaseInsensitive);
                const QString t = latin1 ? QString::fromLatin1(bytes) : QString::fromUtf8(bytes);
                // A service description the run fetched is no copy of a lot.
                if (PareceXmlVarredura(t) && RaizVarredura(t).second == QLatin1String("http://schemas.xmlsoap.org/wsdl/")) continue;
                if (PareceXmlVarredura(t)) r.Salvos << t;
                else if (!bytes.isEmpty()) r.SalvosTexto << QString::fromLatin1(bytes);
            }
        }
        return r;
    }

    QTemporaryDir m_certs;
    TnServidorTesteSoap m_servidor;
};

// The document as a reader sees it, whatever its prefixes and wherever its
// namespaces are declared: each element by namespace and name with its
// attributes in order of name, each text as it is; the secrets masked; its
// signatures left out with `semAssinaturas`.
QStringList ConteudoVarredura(const QString& xml, bool semAssinaturas = false)
{
    QXmlStreamReader x(MascararSegredosLog(SemDeclaracaoVarredura(xml)));
    QStringList r;
    while (!x.atEnd()) {
        x.readNext();
        if (semAssinaturas && x.isStartElement() && x.name() == QLatin1String("Signature") &&
            x.namespaceUri() == QLatin1String("http://www.w3.org/2000/09/xmldsig#")) {
            x.skipCurrentElement();
            continue;
        }
        if (x.isStartElement()) {
            QStringList atributos;
            for (const QXmlStreamAttribute& a : x.attributes())
                atributos << u'{' + a.namespaceUri().toString() + u'}' + a.name().toString() + u'=' + a.value().toString();
            atributos.sort();
            r << QStringLiteral("<{") + x.namespaceUri().toString() + u'}' + x.name().toString() + u' ' + atributos.join(u' ');
        } else if (x.isEndElement()) {
            r << QStringLiteral("</");
        } else if (x.isCharacters()) {
            r << u'"' + x.text().toString();
        }
    }
    return r;
}

} // namespace

namespace {

// The phones of `xml` that hold more than digits: the text of each element
// whose name says it is a phone or an area code ("...fone...",
// "...Telefone...", "...DDD...", MGM's "fon"), as "name: text". So too a
// phone that still carries Brazil's country code: 55 in front of an area
// code and 8 or 9 digits (12 or 13 digits), or 0055 in front of them.
QStringList TelefonesVarredura(const QString& xml)
{
    static const QRegularExpression nome(QStringLiteral("fone|ddd|^fon$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ddd(QStringLiteral("ddd"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression digitos(QStringLiteral("^\\d*$"));
    static const QRegularExpression comDdi(QStringLiteral("^(00)?55\\d{10,11}$"));
    QStringList r;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || !nome.match(x.name()).hasMatch()) continue;
        const QString n = x.name().toString();
        const bool soDdd = ddd.match(x.name()).hasMatch();
        const QString t = x.readElementText(QXmlStreamReader::IncludeChildElements);
        if (!digitos.match(t).hasMatch()) r << n + QStringLiteral(": ") + t;
        else if (!soDdd && comDdi.match(t).hasMatch()) r << n + QStringLiteral(" with the country code: ") + t;
    }
    return r;
}

// The phones of `xml` that keep the extension typed after the number
// ("3333-4444 r. 21"), or their area code inside the number where an area
// code element of the same parent is there for it: "name: text".
QStringList TelefonesSemRamalVarredura(const QString& xml)
{
    static const QRegularExpression nome(QStringLiteral("fone|^fon$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression ddd(QStringLiteral("ddd"), QRegularExpression::CaseInsensitiveOption);
    struct Pai {
        bool TemDdd = false;
        QString Ddd;
        QStringList Fones;
    };
    QStringList r;
    QList<Pai> pilha{Pai()};
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        x.readNext();
        if (x.isEndElement()) {
            const Pai p = pilha.takeLast();
            for (const QString& f : p.Fones) {
                const QString t = f.section(QStringLiteral(": "), 1);
                if (t.contains(QLatin1String("333344442"))) r << f + QStringLiteral(" (with the extension)");
                else if (p.TemDdd && (t.size() == 10 || t.size() == 11) && (p.Ddd.isEmpty() || t.startsWith(p.Ddd)))
                    r << f + QStringLiteral(" (with the area code inside, area code element \"") + p.Ddd + QStringLiteral("\")");
            }
            continue;
        }
        if (!x.isStartElement()) continue;
        const QString n = x.name().toString();
        if (ddd.match(n).hasMatch()) {
            pilha.last().TemDdd = true;
            pilha.last().Ddd = x.readElementText(QXmlStreamReader::IncludeChildElements);
            continue;
        }
        if (nome.match(n).hasMatch()) {
            pilha.last().Fones << n + QStringLiteral(": ") + x.readElementText(QXmlStreamReader::IncludeChildElements);
            continue;
        }
        pilha << Pai();
    }
    return r;
}

// The e-mails of `xml` that are not whole addresses of the data: the text
// of each element whose name says it is an e-mail ("...mail..."), split
// where offices separate addresses (";", "," and blanks), each part one of
// `enderecos`; else "name: text".
QStringList EmailsCortadosVarredura(const QString& xml, const QSet<QString>& enderecos)
{
    static const QRegularExpression nome(QStringLiteral("mail"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression separadores(QStringLiteral("[;,\\s]+"));
    QStringList r;
    QXmlStreamReader x(xml);
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || !nome.match(x.name()).hasMatch()) continue;
        const QString n = x.name().toString();
        const QString t = x.readElementText(QXmlStreamReader::IncludeChildElements);
        for (const QString& e : t.split(separadores, Qt::SkipEmptyParts))
            if (!enderecos.contains(e)) {
                r << n + QStringLiteral(": ") + t;
                break;
            }
    }
    return r;
}

// The elements every schema of the tree declares, by their namespace and
// local name ("{ns}name"): its global elements, and the local ones of a
// schema whose local elements are qualified; each with the first schema
// that declares it (its path below the schemas' folder).
const QHash<QString, QString>& DeclaracoesDosEsquemasVarredura()
{
    static const QHash<QString, QString> r = [] {
        QHash<QString, QString> d;
        const QDir pasta(TnValidadorXsd::PastaEsquemas());
        QStringList arquivos;
        QDirIterator it(pasta.path(), {QStringLiteral("*.xsd")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) arquivos << it.next();
        arquivos.sort();
        for (const QString& arquivo : arquivos) {
            QFile f(arquivo);
            if (!f.open(QIODevice::ReadOnly)) continue;
            QXmlStreamReader x(&f);
            QString ns;
            bool qualificado = false;
            int profundidade = 0;
            while (!x.atEnd()) {
                x.readNext();
                if (x.isEndElement()) --profundidade;
                if (!x.isStartElement()) continue;
                ++profundidade;
                const auto atributo = [&x](const char* a) { return x.attributes().value(QLatin1String(a)).toString(); };
                if (profundidade == 1) {
                    ns = atributo("targetNamespace");
                    qualificado = atributo("elementFormDefault") == u"qualified";
                    continue;
                }
                if (x.name() != u"element") continue;
                const QString nome = atributo("name");
                if (nome.isEmpty()) continue;
                const bool global = profundidade == 2;
                if (!global && !qualificado && atributo("form") != u"qualified") continue;
                const QString chave = u'{' + ns + u'}' + nome;
                if (!d.contains(chave)) d.insert(chave, pasta.relativeFilePath(arquivo));
            }
        }
        return d;
    }();
    return r;
}

// The schema of the tree that declares the lot of a document sent: its
// root element, or the lot (LoteRps) inside the service's own message, in
// its namespace; empty when none does.
QString EsquemaQueDeclaraLoteVarredura(const QString& documento)
{
    const QHash<QString, QString>& declaracoes = DeclaracoesDosEsquemasVarredura();
    QXmlStreamReader x(documento);
    bool raiz = true;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement()) continue;
        const bool lote = x.name() == u"LoteRps";
        if (raiz || lote) {
            const QString elemento = u'{' + x.namespaceUri().toString() + u'}' + x.name().toString();
            const QString achado = declaracoes.value(elemento);
            if (!achado.isEmpty()) return achado + QStringLiteral(" (") + elemento + u')';
        }
        raiz = false;
    }
    return QString();
}

// What one run of a system's lot gave, held against the checks.
struct TnAvaliacaoVarredura {
    std::map<VerificacaoVarredura, QStringList> Problemas;
    bool Listada = false;    // listed as stopping before it sends
    bool SoArquivo = false;  // listed as writing its lot for the user
    bool Enviou = false;
    QStringList Lotes;       // the texts that reached the service, or the lot files of a system that only writes them
    QStringList LotesNoEsquema;  // the lot elements validated by the row's schema, standing alone
};

// A required element of an RPS per schema family, and the checks of the
// structure the generator holds each RPS to (TnValidadorXsd::ValidarElemento):
// in the element holding it, as a lot the sweep found valid sends it, that
// element left out, put after its neighbour, and an attribute the schema does
// not declare, each refused naming the field and the rule. A family a
// validated row names and this table does not list fails.
const std::map<QString, const char*> kObrigatorioNoRpsVarredura = {
    {QStringLiteral("nfse/Betha/1.00/servico_enviar_lote_rps_envio_v01.xsd"), "Servico"},
    {QStringLiteral("nfse/Ginfes/1.00/servico_enviar_lote_rps_envio_v03.xsd"), "Servico"},
    {QStringLiteral("nfse/ISSDSF/1.00/ReqEnvioLoteRPS.xsd"), "Itens"},
    {QStringLiteral("nfse/DBSeller/1.00/nfse.xsd"), "Servico"},
    {QStringLiteral("nfse/FissLex/1.00/nfse.xsd"), "Servico"},
    {QStringLiteral("nfse/ABRASF/2.01/nfse_v201.xsd"), "Servico"},
    {QStringLiteral("nfse/ABRASF/2.02/nfse_v202.xsd"), "Servico"},
    {QStringLiteral("nfse/ABase/2.01/nfse.xsd"), "Servico"},
    {QStringLiteral("nfse/Equiplano/1.00/esRecepcionarLoteRpsEnvio_v01.xsd"), "nrRps"},
    {QStringLiteral("nfse/Coplan/2.01/nfse.xsd"), "Servico"},
    {QStringLiteral("nfse/SimplISS/1.00/nfse_3.xsd"), "Servico"},
    {QStringLiteral("nfse/Betha/2.02/nfse_v202.xsd"), "Servico"},
};

void EstruturaDoRpsVarredura(const TnEntradaSistemaNfse& s, const QString& lote)
{
    const QString esquema = QString::fromLatin1(s.EsquemaLote);
    const auto obrigatorio = kObrigatorioNoRpsVarredura.find(esquema);
    if (obrigatorio == kObrigatorioNoRpsVarredura.end()) {
        ADD_FAILURE() << esquema.toStdString() << ": a schema family without its structure's cases";
        return;
    }
    const QString arquivo = TnValidadorXsd::Esquema(esquema);
    const QString nome = QString::fromLatin1(obrigatorio->second);
    TnXMLDocument d;
    d.LoadFromXML(lote, QStringLiteral("lote"));
    const QList<TnXmlNode> achados = TnXmlUtils::SelectNodes(d.DocumentElement(), TnXmlUtils::X(nome));
    ASSERT_FALSE(achados.isEmpty()) << "no " << obrigatorio->second;
    const TnXmlNode pai = achados.first().ParentNode();
    const QString paiNome = pai.LocalName();
    const QString xml = pai.XML();
    const QString inicio = xml.left(xml.indexOf(u'>') + 1);
    const qsizetype fimNome = inicio.indexOf(QRegularExpression(QStringLiteral("[\\s>]")));
    const QString qualificado = inicio.mid(1, fimNome - 1);
    QStringList filhos;
    qsizetype k = -1;
    for (const TnXmlNode& c : pai.ChildNodes()) {
        if (c.LocalName() == nome && k < 0) k = filhos.size();
        filhos << c.XML();
    }
    ASSERT_GE(k, 0);
    ASSERT_GE(filhos.size(), 2);
    const auto montar = [&](const QString& abertura, const QStringList& f) {
        return abertura + f.join(QString()) + QStringLiteral("</") + qualificado + u'>';
    };
    const QString avo = pai.ParentNode().LocalName();
    const auto problemas = [&](const QString& texto) { return TnValidadorXsd::ValidarElemento(texto, arquivo, avo); };
    // As sent (the tree's own copy of what the sweep validated).
    EXPECT_TRUE(problemas(montar(inicio, filhos)).isEmpty()) << montar(inicio, filhos).left(300).toStdString();

    QStringList sem = filhos;
    sem.removeAt(k);
    QList<TnProblemaEstruturaXsd> p = problemas(montar(inicio, sem));
    ASSERT_FALSE(p.isEmpty()) << "left out: " << obrigatorio->second;
    EXPECT_EQ(p.first().Regra, TnEstruturaXsd::FaltaElemento) << p.first().Mensagem.toStdString();
    EXPECT_TRUE(p.first().Esperados.contains(nome)) << p.first().Mensagem.toStdString();
    QString m = TTarvoGerarArqRPS::ProblemaDeEstrutura(p.first());
    EXPECT_TRUE(m.contains(u'\'' + nome + u'\'') && m.contains(u'\'' + paiNome + u'\'') && m.contains(QStringLiteral("obrigatório")))
        << m.toStdString();

    QStringList trocados = filhos;
    trocados.swapItemsAt(k, k > 0 ? k - 1 : k + 1);
    p = problemas(montar(inicio, trocados));
    ASSERT_FALSE(p.isEmpty()) << "out of order: " << obrigatorio->second;
    EXPECT_EQ(p.first().Regra, TnEstruturaXsd::ForaDeOrdem) << p.first().Mensagem.toStdString();
    m = TTarvoGerarArqRPS::ProblemaDeEstrutura(p.first());
    EXPECT_TRUE(m.contains(QStringLiteral("não é aceito pela prefeitura nessa posição"))) << m.toStdString();

    const QString comAtributo = QString(inicio).insert(fimNome, QStringLiteral(" atributoDesconhecido=\"1\""));
    p = problemas(montar(comAtributo, filhos));
    ASSERT_FALSE(p.isEmpty()) << "undeclared attribute";
    EXPECT_EQ(p.first().Regra, TnEstruturaXsd::AtributoNaoAceito) << p.first().Mensagem.toStdString();
    m = TTarvoGerarArqRPS::ProblemaDeEstrutura(p.first());
    EXPECT_TRUE(m.contains(QStringLiteral("O atributo 'atributoDesconhecido' do campo '%1' não é aceito").arg(paiNome))) << m.toStdString();
}

// What reaches the service (for a system that only writes its file, the
// lot it saves) is well-formed, declares the encoding it travels in, is
// valid under the published schema of its shape and every signature
// verifies in the very text the service parses; the copy the run saves is
// what was sent.
TnAvaliacaoVarredura AvaliarVarredura(const TnEntradaSistemaNfse& s, const TnResultadoVarredura& r, const QByteArray& ac)
{
    TnAvaliacaoVarredura a;
    auto& problemas = a.Problemas;
    a.Enviou = !r.Envios.isEmpty() || !r.TextosEnviados.isEmpty();
    a.Listada = kParamAntesDeEnviarVarredura.count(s.Codigo) > 0;
    a.SoArquivo = kSoArquivoVarredura.count(s.Codigo) > 0;
    EXPECT_FALSE(a.SoArquivo && a.Enviou) << "listed as writing its lot for the user, it sent it";
    for (const TnEnvioVarredura& e : r.Envios) a.Lotes << e.Requisicao;
    a.Lotes << r.TextosEnviados;
    // The lot a system hands in as a file is the file it saves.
    QList<TnEnvioVarredura> envios = r.Envios;
    if (a.SoArquivo) {
        for (const QString& salvo : r.Salvos) envios << LerEnvioVarredura(salvo);
        a.Lotes << r.Salvos << r.SalvosTexto;
    }
    const auto esquema = kEsquemaVarredura.find(s.Codigo);
    // The schema is the row's own: the one its generator holds its texts to.
    const QString arquivoEsquema = s.EsquemaLote ? TnValidadorXsd::Esquema(QString::fromLatin1(s.EsquemaLote)) : QString();
    if (esquema != kEsquemaVarredura.end() && arquivoEsquema.isEmpty())
        ADD_FAILURE() << "validated by the sweep, yet its row names no schema in EsquemaLote";
    if (esquema == kEsquemaVarredura.end() && !kSemEsquemaVarredura.count(s.Codigo) && !kDeclaradoEmOutraFormaVarredura.count(s.Codigo)
        && !envios.isEmpty())
        ADD_FAILURE() << "a lot whose schema is not listed: " << envios.first().Requisicao.left(400).toStdString();
    // A lot whose element a schema of the tree declares is validated by it,
    // the schema its row names: a row is listed without one only where the
    // search finds none.
    if (esquema == kEsquemaVarredura.end()) {
        const bool outraForma = kDeclaradoEmOutraFormaVarredura.count(s.Codigo) > 0;
        bool achado = false;
        for (const TnEnvioVarredura& e : envios)
            for (const QString& d : e.Documentos) {
                const QString declara = EsquemaQueDeclaraLoteVarredura(d);
                achado = achado || !declara.isEmpty();
                if (!declara.isEmpty() && !outraForma) {
                    ADD_FAILURE() << "its lot is declared by " << declara.toStdString()
                                  << (s.EsquemaLote ? ", yet the sweep does not validate by it" : ", yet its row names no schema");
                }
            }
        if (outraForma && !envios.isEmpty()) {
            EXPECT_TRUE(achado) << "listed as declared by a schema of another shape, yet no schema declares its lot";
        }
    }
    QStringList lotes;  // the lots sent, standing alone
    for (const TnEnvioVarredura& e : envios) {
        // A document a request carries declares the encoding its bytes travel in.
        for (qsizetype k = 1; k < e.Documentos.size() && !e.Charset.isEmpty(); ++k) {
            const QString declarado = EncodingDeclaradoVarredura(e.Documentos[k]);
            if (!declarado.isEmpty() && declarado.compare(e.Charset, Qt::CaseInsensitive) != 0)
                problemas[VerificacaoVarredura::Declaracao] << QStringLiteral("declares %1 in a request in %2").arg(declarado, e.Charset);
        }
        for (const QString& d : e.Documentos) {
            const QString erro = ErroDeFormaVarredura(d);
            if (!erro.isEmpty()) {
                problemas[VerificacaoVarredura::BemFormado] << erro + QStringLiteral(": ") + d.left(300);
                continue;
            }
            // A phone and its area code go as digits, whatever the office typed.
            for (const QString& f : TelefonesVarredura(d))
                problemas[VerificacaoVarredura::Telefone] << f;
            // Every signature verifies in the very text the service parses.
            const int n = ContarAssinaturasXml(d);
            for (int i = 0; i < n; ++i) {
                const TnVerificacaoXml v = VerificarAssinaturaXml(d, ac, i);
                if (!v.Valida)
                    problemas[VerificacaoVarredura::Assinatura] << QStringLiteral("%1 of %2 (%3): %4").arg(i).arg(n).arg(v.Referencia, v.Erro);
            }
            if (esquema == kEsquemaVarredura.end() || arquivoEsquema.isEmpty()) continue;
            QString lote = ElementoVarredura(d, QString::fromLatin1(esquema->second.Raiz), esquema->second.Namespace);
            if (lote.isEmpty()) continue;
            if (esquema->second.NamespaceEsquema)
                lote.replace(u'"' + QLatin1String(esquema->second.Namespace) + u'"', u'"' + QLatin1String(esquema->second.NamespaceEsquema) + u'"');
            if (esquema->second.Envolver)
                lote = QStringLiteral("<%1 xmlns=\"%2\">%3</%1>")
                           .arg(QLatin1String(esquema->second.Envolver),
                                QLatin1String(esquema->second.NamespaceEsquema ? esquema->second.NamespaceEsquema : esquema->second.Namespace), lote);
            lotes << lote;
            const QStringList p = TnValidadorXsd::Validar(lote, arquivoEsquema);
            if (!p.isEmpty()) problemas[VerificacaoVarredura::Esquema] << p.join(u'\n');
        }
    }
    a.LotesNoEsquema = lotes;
    if (esquema != kEsquemaVarredura.end() && lotes.isEmpty() && !envios.isEmpty())
        problemas[VerificacaoVarredura::Esquema] << QStringLiteral("no element ") + QString::fromLatin1(esquema->second.Raiz);
    // A signed copy the run saves is the lot as it was sent; an unsigned
    // one, the lot as it was sent but for its signatures. A copy whose
    // document was not sent at all is listed with its reason.
    const bool outroDocumento = kCopiaOutroDocumentoVarredura.count(s.Codigo) > 0;
    bool algumaComparada = false;
    for (const QString& salvo : a.SoArquivo ? QStringList() : r.Salvos) {
        if (!ErroDeFormaVarredura(salvo).isEmpty()) {
            problemas[VerificacaoVarredura::CopiaSalva] << QStringLiteral("not well-formed: ") + SemDeclaracaoVarredura(salvo).left(300);
            continue;
        }
        const auto [raiz, ns] = RaizVarredura(salvo);
        const QByteArray nsRaiz = ns.toUtf8();
        const bool assinado = ContarAssinaturasXml(salvo) > 0;
        bool haEnviado = false, igual = false;
        QString diferenca;
        for (const TnEnvioVarredura& e : r.Envios)
            for (const QString& d : e.Documentos) {
                const QString enviado = ElementoVarredura(d, raiz, nsRaiz.constData());
                if (enviado.isEmpty()) continue;
                haEnviado = true;
                const QStringList x = ConteudoVarredura(enviado, !assinado), y = ConteudoVarredura(salvo);
                igual = igual || x == y;
                qsizetype i = 0;
                while (i < x.size() && i < y.size() && x[i] == y[i]) ++i;
                if (x != y)
                    diferenca = QStringLiteral("\n  sent:  %1\n  saved: %2").arg(x.value(i).left(150), y.value(i).left(150));
            }
        algumaComparada = algumaComparada || haEnviado;
        if (haEnviado && !igual) problemas[VerificacaoVarredura::CopiaSalva] << SemDeclaracaoVarredura(salvo).left(200) + diferenca;
        else if (!haEnviado && !outroDocumento && a.Enviou)
            problemas[VerificacaoVarredura::CopiaSalva] << QStringLiteral("saved {%1}%2, which was not sent: ").arg(ns, raiz)
                                                               + SemDeclaracaoVarredura(salvo).left(200);
    }
    if (outroDocumento && a.Enviou) {
        EXPECT_FALSE(algumaComparada || r.Salvos.isEmpty())
            << "listed as saving another document than the one sent, its copy is the one sent (or none is saved)";
    }
    return a;
}

// The known failures of a lot: each check a system does not pass yet.
template <size_t N>
std::set<std::pair<int, VerificacaoVarredura>> SabidasVarredura(const TnFalhaSabidaVarredura (&falhas)[N])
{
    std::set<std::pair<int, VerificacaoVarredura>> r;
    for (const TnFalhaSabidaVarredura& f : falhas) {
        EXPECT_NE(TnSistemasNfse::Entrada(f.Codigo), nullptr) << f.Codigo;
        r.insert({f.Codigo, f.Qual});
    }
    return r;
}

// Each check's outcome held against the known failures: a listed check
// still fails, every other passes.
void ConferirVarredura(int codigo, const std::map<VerificacaoVarredura, QStringList>& problemas,
                       const std::set<std::pair<int, VerificacaoVarredura>>& sabidas)
{
    for (VerificacaoVarredura v : {VerificacaoVarredura::BemFormado, VerificacaoVarredura::Declaracao, VerificacaoVarredura::Esquema,
                                   VerificacaoVarredura::Assinatura, VerificacaoVarredura::CopiaSalva, VerificacaoVarredura::RpsNomeado,
                                   VerificacaoVarredura::Sucesso, VerificacaoVarredura::LarguraFixa, VerificacaoVarredura::Telefone,
                                   VerificacaoVarredura::Email, VerificacaoVarredura::Controle}) {
        const auto p = problemas.find(v);
        if (sabidas.count({codigo, v}))
            EXPECT_TRUE(p != problemas.end()) << nomeVerificacaoVarredura(v) << ": passes now; take it out of the known failures";
        else
            EXPECT_TRUE(p == problemas.end()) << nomeVerificacaoVarredura(v) << ":\n"
                                              << (p == problemas.end() ? QString() : p->second.join(u'\n').left(1500)).toStdString();
    }
}

// The problems of a fixed-width lot against its records' widths: each
// record, found by the text it begins with, is one line of its width ended
// by CR LF, with no line break or tab inside it but in a field the layout
// keeps them in.
QStringList ProblemasLarguraVarredura(const QString& lote, const std::vector<TnRegistroLarguraVarredura>& registros)
{
    QStringList r;
    qsizetype p = 0, linha = 0;
    while (p < lote.size() && r.size() < 5) {
        ++linha;
        const TnRegistroLarguraVarredura* reg = nullptr;
        for (const TnRegistroLarguraVarredura& c : registros)
            if (lote.mid(p).startsWith(QLatin1String(c.Tipo)) && (!reg || qstrlen(c.Tipo) > qstrlen(reg->Tipo))) reg = &c;
        if (!reg) {
            r << QStringLiteral("record %1 of no known type: %2").arg(linha).arg(lote.mid(p, 60));
            break;
        }
        // The record ends at the first CR LF from its least width on (a
        // record of one width: right there).
        qsizetype fim = lote.indexOf(QStringLiteral("\r\n"), p + reg->Minimo);
        if (fim < 0) fim = lote.size();
        const qsizetype largura = fim - p;
        if (largura < reg->Minimo || largura > reg->Maximo) {
            r << QStringLiteral("record %1 (\"%2\") of %3 characters, not %4: %5")
                     .arg(linha).arg(QLatin1String(reg->Tipo)).arg(largura).arg(reg->Minimo).arg(lote.mid(p, 60));
            break;
        }
        for (qsizetype i = p; i < fim; ++i) {
            const char16_t c = lote.at(i).unicode();
            const qsizetype pos = i - p + 1;
            const bool noCampo = reg->QuebrasTamanho > 0 && pos >= reg->QuebrasInicio && pos < reg->QuebrasInicio + reg->QuebrasTamanho;
            if (c < 0x20 && !(noCampo && (c == u'\r' || c == u'\n'))) {
                r << QStringLiteral("record %1 (\"%2\") holds the character %3 at %4").arg(linha).arg(QLatin1String(reg->Tipo)).arg(int(c)).arg(pos);
                break;
            }
        }
        if (fim >= lote.size()) {
            r << QStringLiteral("the last record ends without CR LF");
            break;
        }
        p = fim + 2;
    }
    return r;
}

// The first `n` characters of `texto` (a character beyond the basic plane
// counted once, as a column counts it).
QString CaracteresVarredura(const QString& texto, int n)
{
    const QList<uint> c = texto.toUcs4();
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(c.constData()), std::min<qsizetype>(n, c.size()));
}

// A text `n` characters long: `base` repeated and cut.
QString AoTamanhoVarredura(const QString& base, int n)
{
    QString r;
    while (r.size() < n) r += base;
    return CaracteresVarredura(r, n);
}

// A memo of `n` characters as typed: lines of `base` ended by CR LF.
QString MemoVarredura(const QString& base, int n)
{
    QString r;
    while (r.size() < n) r += base + QStringLiteral("\r\n");
    return CaracteresVarredura(r, n);
}

} // namespace

TEST_F(VarreduraLotesNfseTeste, CadaSistemaDaTabelaEnviaLoteValidoEVerificavel)
{
    const QByteArray ac = TnTesteCertificados::Padrao().AC().CertificadoDer;
    const auto sabidas = SabidasVarredura(kFalhasSabidasVarredura);
    // Every code the lists name is a row of the table.
    for (const auto& [codigo, _] : kSemEsquemaVarredura) EXPECT_NE(TnSistemasNfse::Entrada(codigo), nullptr) << codigo;
    for (const auto& [codigo, _] : kParamAntesDeEnviarVarredura) EXPECT_NE(TnSistemasNfse::Entrada(codigo), nullptr) << codigo;
    for (const auto& [codigo, _] : kEsquemaVarredura) EXPECT_NE(TnSistemasNfse::Entrada(codigo), nullptr) << codigo;
    for (const auto& [codigo, _] : kDeclaradoEmOutraFormaVarredura) EXPECT_NE(TnSistemasNfse::Entrada(codigo), nullptr) << codigo;
    // A row the sweep validates against a published schema names it in
    // EsquemaLote, the one its generator holds its texts to; a row that
    // names one the sweep cannot validate by says why.
    for (const TnEntradaSistemaNfse& s : TnSistemasNfse::Tabela()) {
        if (kEsquemaVarredura.count(s.Codigo)) {
            EXPECT_NE(s.EsquemaLote, nullptr) << s.Codigo << ": validated, yet names no schema";
        }
        if (s.EsquemaLote && !kEsquemaVarredura.count(s.Codigo)) {
            EXPECT_TRUE(kSemEsquemaVarredura.count(s.Codigo) || kDeclaradoEmOutraFormaVarredura.count(s.Codigo)) << s.Codigo << ": names " << s.EsquemaLote
                                                             << ", yet the sweep neither validates by it nor says why";
        }
    }
    for (const auto& [codigo, _] : kCopiaOutroDocumentoVarredura) EXPECT_NE(TnSistemasNfse::Entrada(codigo), nullptr) << codigo;
    for (const auto& [codigo, _] : kLargurasVarredura) EXPECT_NE(TnSistemasNfse::Entrada(codigo), nullptr) << codigo;

    int lote = 30;
    for (const TnEntradaSistemaNfse& s : TnSistemasNfse::Tabela()) {
        SCOPED_TRACE(testing::Message() << "system " << s.Codigo << " (" << s.Nome << ")");
        const TnResultadoVarredura r = Executar(s, ++lote);
        const QString mensagens = r.Mensagens.join(u'\n');
        const TnAvaliacaoVarredura a = AvaliarVarredura(s, r, ac);
        if (a.Listada) {
            EXPECT_FALSE(a.Enviou) << "listed as stopping before it sends";
            EXPECT_TRUE(mensagens.contains(QString::fromUtf8(kParamAntesDeEnviarVarredura.at(s.Codigo).Mensagem))) << mensagens.toStdString();
            continue;
        }
        if (!a.Enviou && !a.SoArquivo) {
            ADD_FAILURE() << "sent nothing: " << mensagens.toStdString();
            continue;
        }
        ConferirVarredura(s.Codigo, a.Problemas, sabidas);
        // The structure each RPS is held to, on the first lot validated.
        if (!a.LotesNoEsquema.isEmpty() && !s.EstruturaPropriaDoProvedor) EstruturaDoRpsVarredura(s, a.LotesNoEsquema.first());
    }
}

// The lot of the data offices type, over every system: a company whose
// texts fill their columns, with accents, '&' and '<', line breaks in every
// memo and observation, its phone typed with a parenthesised area code and
// a hyphen, and withheld taxes; a foreign taker without CPF/CNPJ and without
// taxes; a person whose phone carries Brazil's country code ("+55 48
// 33334444") and whose e-mail field holds three addresses (98 characters).
// Each RPS is sent or refused with a message naming it; what is sent passes
// the checks of the tidy lot, its phones without the country code and its
// e-mails whole addresses of the field; a run that made no lot says no success and
// leaves no lot file; a success that counts RPS counts those sent; every
// record of a fixed-width lot is one line of its width.
TEST_F(VarreduraLotesNfseTeste, CadaSistemaComOsDadosQueOEscritorioDigita)
{
    const QByteArray ac = TnTesteCertificados::Padrao().AC().CertificadoDer;
    const auto sabidas = SabidasVarredura(kFalhasSabidasDificilVarredura);

    InserirLinha("PAIS", {{"CODIGOPAIS", 2496}, {"NOMEPAIS", "Estados Unidos"}});
    InserirLinha("ESTADO", {{"SIGLAESTADO", "EX"}, {"NOMEESTADO", "Exterior"}, {"CODIGOPAIS", 2496}, {"ESTADOBRASIL", "0"}});
    InserirLinha("MUNICIPIO", {{"SIGLAESTADO", "EX"}, {"CODIGOMUNIC", 1}, {"NOMEMUNIC", "Nova York"}, {"CODIGORAIS", 9999999},
                               {"CODIGOFEDERAL", 9999}});
    ExecutarOutroDesktop("update SERVICOESCRIT set DESCRSERVICOESCRIT = ?",
                         {AoTamanhoVarredura(QStringLiteral("ASSESSORIA CONTÁBIL & <FISCAL> "), 50)});
    const QVariantMap empresa{
        {"CODIGOCLIENTE", 13},
        {"RAZAOSOCIALCLIENTE", AoTamanhoVarredura(QStringLiteral("Distribuidora São João & <Irmãos> Comércio de Alimentos Ltda "), 100)},
        {"NOMEFANTASIACLIENTE", AoTamanhoVarredura(QStringLiteral("Empório Açoriano & <Cia> "), 100)},
        {"INSCRFEDERAL", "45.239.188/0001-63"}, {"TIPOINSCR", 2}, {"INSCRESTAD", "254.378.912"}, {"SIGLAESTADO", "SC"},
        {"CODIGOMUNIC", 10}, {"LOGRADCLIENTE", "AV"},
        {"ENDERECOCLIENTE", AoTamanhoVarredura(QStringLiteral("Governador Irineu Bornhausen & <Beira-Mar Norte> "), 100)},
        {"NUMENDERCLIENTE", "1500/sl 12"}, {"COMPLENDERCLIENTE", AoTamanhoVarredura(QStringLiteral("Bloco Ônix & <Torre B> "), 50)},
        {"BAIRROENDERCLIENTE", AoTamanhoVarredura(QStringLiteral("Agronômica & <Centro> "), 50)}, {"CEPENDERCLIENTE", "88025-202"},
        {"EMAILCLIENTE", AoTamanhoVarredura(QStringLiteral("financeiro@distribuidorasaojoao.com.br; "), 1000)},
        {"DDDFONECLIENTE", "(48)"}, {"NUMEROFONECLIENTE", "3333-4444"}};
    InserirLinha("CLIENTE", empresa);
    InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 14}, {"RAZAOSOCIALCLIENTE", "Northwind Traders & <Partners> LLC"}, {"SIGLAESTADO", "EX"},
                             {"CODIGOMUNIC", 1}, {"LOGRADCLIENTE", "AV"}, {"ENDERECOCLIENTE", "Fifth Avenue"}, {"NUMENDERCLIENTE", "350"},
                             {"BAIRROENDERCLIENTE", "Manhattan"}, {"CEPENDERCLIENTE", "10118"},
                             {"EMAILCLIENTE", "billing@northwind.example"}, {"NUMEROFONECLIENTE", "+1 212 555-0100"}});
    InserirLinha("CLIENTE", {{"CODIGOCLIENTE", 15}, {"RAZAOSOCIALCLIENTE", "Conceição & <Ateliê> Maria D'Ávila"},
                             {"INSCRFEDERAL", "529.982.247-25"}, {"TIPOINSCR", 1}, {"SIGLAESTADO", "SC"}, {"CODIGOMUNIC", 10},
                             {"LOGRADCLIENTE", "RUA"}, {"ENDERECOCLIENTE", "Lauro Linhares"}, {"NUMENDERCLIENTE", "89"},
                             {"BAIRROENDERCLIENTE", "Trindade"}, {"CEPENDERCLIENTE", "88036-001"},
                             {"EMAILCLIENTE", "maria.avila@example.com.br"}, {"NUMEROFONECLIENTE", "(48) 9988-7766"}});
    for (int c : {13, 14, 15})
        InserirLinha("SERVICOCONTRATO", {{"CODIGOESCRIT", 1}, {"CODIGOCLIENTE", c}, {"IRRF", "1"}, {"PIS", "1"}, {"COFINS", "1"},
                                         {"CSLL", "1"}, {"INSS", "1"}, {"HONORARIOBALANCO", "0"}, {"CODIGOCAIXACONTA", 1},
                                         {"VENCIMENTOFIXOVAR", 0}, {"VCTOSABDOMFER", 0}});
    // ---- the person's phone with Brazil's country code, and three e-mail
    // addresses in one field, separated as offices type them, the first
    // with a display name and the second with a "+"; the company's phone
    // typed with the international prefix "0055" and no area code apart
    // The first two addresses are parted by a control character alone (a
    // NUL cannot be stored in PostgreSQL); the company's
    // area code typed with the trunk prefix and its phone with an
    // extension.
    ExecutarOutroDesktop("update CLIENTE set DDDFONECLIENTE = null, NUMEROFONECLIENTE = ?, EMAILCLIENTE = ? where CODIGOCLIENTE = 15",
                         {QStringLiteral("0055 4833334444"),
                          QStringLiteral("financeiro+nfse@ateliedavila.com.br") + QChar(0x02)
                              + QStringLiteral("\"Maria D'Ávila\" <maria.avila@ateliedavila.com.br>, nfse.contatos@ateliedavila.com.br")});
    ExecutarOutroDesktop("update CLIENTE set DDDFONECLIENTE = ?, NUMEROFONECLIENTE = ? where CODIGOCLIENTE = 13",
                         {QStringLiteral("048"), QStringLiteral("3333-4444 r. 21")});
    // The person's complement, 50 characters, 49 of them beyond the basic
    // plane (99 UTF-16 units): sent whole where its column takes 50, never
    // split.
    QString predios = QStringLiteral("A");
    for (int i = 0; i < 49; ++i) predios += QStringLiteral("\U0001F3E2");
    ExecutarOutroDesktop("update CLIENTE set COMPLENDERCLIENTE = ? where CODIGOCLIENTE = 15", {predios});
    // ---- (end of the phone and the e-mails)
    const QVariantMap complemento{{"SITUACAOTRIBUTARIAIPM", "5"}, {"REGIMEESPECIALTRIBUTACAO", 1}};
    // Withheld ISS and federal taxes.
    NotaCompleta(7001, {{"CODIGOCLIENTE", 13}, {"VALORISS", "0"}, {"VALORISSRETIDO", "50.00"}, {"ALIQISSRETIDO", "5"},
                        {"VALORINSS", "110.00"}, {"OBSERVNOTA", MemoVarredura(QStringLiteral("Competência março/2024 & <ajuste> de honorários, conforme contrato"), 800)}},
                 "5", true, complemento);
    // A taker abroad: no CPF/CNPJ, no taxes.
    NotaCompleta(7002, {{"CODIGOCLIENTE", 14}, {"VALORPIS", "0"}, {"VALORCOFINS", "0"}, {"VALORIRRF", "0"}, {"VALORCSLL", "0"},
                        {"VALORISS", "0"}, {"OBSERVNOTA", QStringLiteral("Exportação de serviços\r\nInvoice & <ref> 2024-03")}},
                 "0", true, complemento);
    // A person, no federal taxes; an intermediary whose name fills its
    // column, and a construction whose code and ART fill theirs, with a
    // municipal registration typed masked.
    QVariantMap complementoObra = complemento;
    complementoObra.insert({{"INTERMSERVICO", "1"},
                            {"RAZAOSOCIALINTERMSERVICO", AoTamanhoVarredura(QStringLiteral("Intermediação & <Serviços> Ltda "), 120)},
                            {"DOCUMENTOINTERMSERVICO", "11444777000161"},
                            {"INSCRICAOMUNICINTERMSERVICO", "123.456.789-0/001"},
                            {"CONSTRUCAOCIVIL", "1"},
                            {"CODIGOOBRACONTRUCAOCIVIL", "OBRA-2024/000123456"},
                            {"ARTCONTRUCAOCIVIL", "ART 12345678901234"}});
    NotaCompleta(7003, {{"CODIGOCLIENTE", 15}, {"VALORPIS", "0"}, {"VALORCOFINS", "0"}, {"VALORIRRF", "0"}, {"VALORCSLL", "0"},
                        {"OBSERVNOTA", QStringLiteral("Referente a março & abril\r\n<conferir> o recibo")}},
                 "5", true, complementoObra);
    // A vertical tab typed in an address number.
    ExecutarOutroDesktop("update CLIENTE set NUMENDERCLIENTE = ? where CODIGOCLIENTE = 13",
                         {QStringLiteral("1500/sl") + QChar(0x0B) + QStringLiteral("12")});
    ExecutarOutroDesktop("update SERVICONOTAITEM set OBSSERVNOTAITEM = ? where NUMERONS = 7001",
                         {MemoVarredura(QStringLiteral("Escrituração fiscal & <contábil> do mês, com conciliação"), 600)});
    // ---- control characters: U+0002 and ESC typed in the items' texts
    // and the company's complement, and a NUL (with a U+0002) in the run's
    // memo; each a blank wherever it goes
    ExecutarOutroDesktop("update SERVICONOTAITEM set OBSSERVNOTAITEM = ? where NUMERONS in (7002, 7003)",
                         {QStringLiteral("Consultoria") + QChar(0x02) + QStringLiteral("\r\nmensal & <avulsa>") + QChar(0x1B)});
    ExecutarOutroDesktop("update CLIENTE set COMPLENDERCLIENTE = ? where CODIGOCLIENTE = 13",
                         {AoTamanhoVarredura(QStringLiteral("Bloco Ônix & <Torre B>") + QChar(0x02) + u' ', 50)});
    // ---- the texts at their columns' sizes: a second item on 7001, both
    // items' observations at 600 characters, an emoji (a character beyond
    // the basic plane) in each, the invoice's observation at 800 and the
    // run's memo at 500: a discrimination beyond 2,000 characters.
    InserirLinha("SERVICONOTAITEM", {{"CODIGOESCRIT", 1}, {"SERIENS", "A"}, {"NUMERONS", 7001}, {"SEQSERVNOTAITEM", 2},
                                     {"CODIGOSERVICOESCRIT", 10}, {"QTDADESERVNOTAITEM", "1"}, {"VALORUNITSERVNOTAITEM", "250.00"},
                                     {"VALORTOTALSERVNOTAITEM", "250.00"}, {"CODIGOMUNICIPAL", "1701"}});
    ExecutarOutroDesktop("update SERVICONOTAITEM set OBSSERVNOTAITEM = ? where NUMERONS = 7001",
                         {MemoVarredura(QStringLiteral("Escrituração \U0001F4CA fiscal & <contábil> do mês, com conciliação"), 600)});
    const QString observacao = MemoVarredura(QStringLiteral("Lote de março:") + QChar(0) + QStringLiteral("\r\nvencimento")
                                                 + QChar(0x02) + QStringLiteral("em 10/04 & <não protestar>"),
                                             500);
    // ---- end of the texts at their columns' sizes
    // The RPS and their takers: a problem of the taker's registration is
    // reported naming the client, as the generators word it, since the user
    // mends it there.
    const std::map<int, int> numeros{{7001, 13}, {7002, 14}, {7003, 15}};
    // Every whole e-mail address of the data, split where offices separate
    // them; of client 15's, the addresses alone, written out here.
    QSet<QString> enderecos{QStringLiteral("maria.avila@ateliedavila.com.br"), QStringLiteral("financeiro+nfse@ateliedavila.com.br"),
                            QStringLiteral("nfse.contatos@ateliedavila.com.br")};
    for (const int cliente : {13, 14})
        for (const QString& e : Valor(QStringLiteral("select EMAILCLIENTE from CLIENTE where CODIGOCLIENTE = %1").arg(cliente))
                                    .toString()
                                    .split(QRegularExpression(QStringLiteral("[;,\\s]+")), Qt::SkipEmptyParts))
            enderecos << e;
    for (const QString& e : Valor("select EMAIL from ESTAB where CODIGOEMPRESA = 1 and CODIGOESTAB = 1")
                                .toString()
                                .split(QRegularExpression(QStringLiteral("[;,\\s]+")), Qt::SkipEmptyParts))
        enderecos << e;
    EXPECT_TRUE(enderecos.contains(QStringLiteral("nfse.contatos@ateliedavila.com.br")));
    static const QRegularExpression contagem(QStringLiteral("(\\d+) (RPS|requisiç|nota|NFS)"), QRegularExpression::CaseInsensitiveOption);

    // The lot of the three, and each RPS in a lot of its own: an RPS a
    // system refuses keeps the others of its lot from going where the run
    // is all or nothing, and alone each goes or is refused by itself.
    const std::pair<int, int> faixas[] = {{7001, 7003}, {7001, 7001}, {7002, 7002}, {7003, 7003}};
    int lote = 600;
    for (const TnEntradaSistemaNfse& s : TnSistemasNfse::Tabela()) {
        SCOPED_TRACE(testing::Message() << "system " << s.Codigo << " (" << s.Nome << ")");
        std::map<VerificacaoVarredura, QStringList> problemas;
        for (const auto& [inicio, fim] : faixas) {
            const TnResultadoVarredura r = Executar(s, ++lote, QString(), inicio, fim, observacao);
            const QString mensagens = r.Mensagens.join(u'\n');
            const TnAvaliacaoVarredura a = AvaliarVarredura(s, r, ac);
            const QString faixa = QStringLiteral("lot of %1 to %2: ").arg(inicio).arg(fim);
            std::map<VerificacaoVarredura, QStringList> p = a.Problemas;
            // A problem of an RPS is said once for it.
            {
                QStringList doRps = r.Mensagens.filter(QRegularExpression(QStringLiteral("^RPS \"")));
                EXPECT_EQ(doRps.removeDuplicates(), 0) << faixa.toStdString() << mensagens.toStdString();
            }
            // The lot was made when it reached the service or, for a system
            // that only writes its file or stops before sending for lack of
            // a credential, when the file was written.
            const bool feito = a.Enviou || (a.SoArquivo && !a.Lotes.isEmpty())
                               || (a.Listada && (!r.Salvos.isEmpty() || !r.SalvosTexto.isEmpty()));
            if (a.Listada) {
                EXPECT_FALSE(a.Enviou) << "listed as stopping before it sends";
            }
            // Each RPS reached the service (or the lot file) or a message
            // names it; a run that made no lot names at least one.
            QList<int> enviados, nomeados;
            const QStringList lotes = a.Listada ? a.Lotes + r.Salvos + r.SalvosTexto : a.Lotes;
            for (const auto& [n, cliente] : numeros) {
                if (n < inicio || n > fim) continue;
                const QString numero = QString::number(n);
                if (std::any_of(lotes.begin(), lotes.end(), [&](const QString& t) { return t.contains(numero); })) enviados << n;
                const QRegularExpression doCliente(QStringLiteral("\\bCliente %1\\b").arg(cliente));
                if (mensagens.contains(numero) || mensagens.contains(doCliente)) nomeados << n;
            }
            for (const auto& [n, _] : numeros)
                if (n >= inicio && n <= fim && feito && !enviados.contains(n) && !nomeados.contains(n))
                    p[VerificacaoVarredura::RpsNomeado] << QStringLiteral("RPS %1 neither sent nor named:\n").arg(n) + mensagens;
            if (!feito && nomeados.isEmpty() && !a.Listada)
                p[VerificacaoVarredura::RpsNomeado] << QStringLiteral("no lot made and no RPS named:\n") + mensagens;
            // No success for a lot not made, and no lot file left by a run
            // that sends; a success that counts RPS counts those that went.
            for (const QString& m : r.Mensagens) {
                if (!m.contains(QStringLiteral("sucesso"), Qt::CaseInsensitive)) continue;
                if (!feito) p[VerificacaoVarredura::Sucesso] << QStringLiteral("no lot made, yet: ") + m;
                const QRegularExpressionMatch c = contagem.match(m);
                if (feito && c.hasMatch() && c.captured(1).toInt() != enviados.size())
                    p[VerificacaoVarredura::Sucesso] << QStringLiteral("%1 RPS went, yet: ").arg(enviados.size()) + m;
            }
            if (!feito && !a.SoArquivo && (!r.Salvos.isEmpty() || !r.SalvosTexto.isEmpty()))
                p[VerificacaoVarredura::Sucesso] << QStringLiteral("no lot sent, yet a lot file left: ")
                                                        + (r.Salvos + r.SalvosTexto).first().left(200);
            // ---- every e-mail sent is whole addresses of its field
            QStringList documentos = r.Salvos;
            for (const TnEnvioVarredura& e : r.Envios) documentos << e.Documentos;
            for (const QString& d : documentos)
                if (ErroDeFormaVarredura(d).isEmpty())
                    for (const QString& m : EmailsCortadosVarredura(d, enderecos)) p[VerificacaoVarredura::Email] << m;
            // In a fixed-width lot, each run of text with an "@" between
            // blanks or separators begins or ends with a whole address (a
            // field before or after it may touch it).
            for (const QString& texto : r.SalvosTexto)
                for (const QString& e : texto.split(QRegularExpression(QStringLiteral("[;,\\s]+")), Qt::SkipEmptyParts))
                    if (e.contains(u'@') && std::none_of(enderecos.begin(), enderecos.end(), [&](const QString& m) {
                            return e.startsWith(m) || e.endsWith(m);
                        }))
                        p[VerificacaoVarredura::Email] << QStringLiteral("text lot: ") + e;
            // An e-mail element holds no blank: a control character between
            // two addresses parts them, it never joins them into one.
            static const QRegularExpression elementoEmail(QStringLiteral("<([\\w:]*mail[\\w]*)[^>]*>([^<]*)</"),
                                                          QRegularExpression::CaseInsensitiveOption);
            for (const QString& d : documentos)
                for (auto it = elementoEmail.globalMatch(d); it.hasNext();) {
                    const QRegularExpressionMatch m = it.next();
                    if (m.captured(2).trimmed().contains(QRegularExpression(QStringLiteral("\\s"))))
                        p[VerificacaoVarredura::Email] << QStringLiteral("a blank inside: ") + m.captured(0);
                }
            // ---- (end of the e-mails)
            // No character beyond the basic plane split by a cut: none
            // written as "?" or a replacement character, none half kept.
            for (const QString& t : documentos + r.TextosEnviados + r.SalvosTexto) {
                const qsizetype i = t.indexOf(QStringLiteral("\U0001F3E2?"));
                const qsizetype j = t.indexOf(QChar(0xFFFD));
                bool metade = false;
                for (qsizetype k = 0; k < t.size() && !metade; ++k)
                    metade = (t.at(k).isHighSurrogate() && (k + 1 == t.size() || !t.at(k + 1).isLowSurrogate()))
                             || (t.at(k).isLowSurrogate() && (k == 0 || !t.at(k - 1).isHighSurrogate()));
                if (i >= 0 || j >= 0 || metade)
                    p[VerificacaoVarredura::Controle] << QStringLiteral("a character split by a cut: ") + t.mid(qMax(i, j) - 40, 80);
            }
            // The phone's extension is not part of its number, and a number
            // goes without its area code where the area code has an element
            // of its own.
            for (const QString& d : documentos) {
                if (!ErroDeFormaVarredura(d).isEmpty()) continue;
                for (const QString& f : TelefonesSemRamalVarredura(d)) p[VerificacaoVarredura::Telefone] << f;
            }
            // The person's area code is in her number, "0055 48 ...": no
            // run asks for it.
            if (inicio == 7003)
                for (const QString& m : r.Mensagens)
                    if (m.contains(QLatin1String("DDD"))) p[VerificacaoVarredura::Telefone] << QStringLiteral("the area code asked for: ") + m;
            // A refusal is told once: the same line twice is one too many.
            for (qsizetype k = 0; k < r.Mensagens.size(); ++k)
                if (r.Mensagens.indexOf(r.Mensagens[k]) < k && r.Mensagens[k].startsWith(QStringLiteral("RPS \"")))
                    p[VerificacaoVarredura::RpsNomeado] << QStringLiteral("told twice: ") + r.Mensagens[k];
            // A control character typed is a blank, a NUL too: no text
            // ends at it (the memo's first line goes on after it) and
            // no fixed-width record holds one (checked with the widths).
            static const QRegularExpression cortadoNoNul(QStringLiteral("Lote de março:(<|&lt;|\"|$)"));
            QStringList textos = documentos + r.TextosEnviados + r.SalvosTexto;
            for (const QString& t : textos) {
                const QRegularExpressionMatch m = cortadoNoNul.match(t);
                if (m.hasMatch()) p[VerificacaoVarredura::Controle] << QStringLiteral("a text cut at the NUL: ") + t.mid(m.capturedStart() - 40, 80);
            }
            // Every record of a fixed-width lot is one line of its width.
            const auto larguras = kLargurasVarredura.find(s.Codigo);
            for (const QString& texto : r.SalvosTexto) {
                if (larguras == kLargurasVarredura.end()) {
                    ADD_FAILURE() << "a text lot whose records are not listed: " << texto.left(200).toStdString();
                    break;
                }
                const QStringList l = ProblemasLarguraVarredura(texto, larguras->second);
                if (!l.isEmpty()) p[VerificacaoVarredura::LarguraFixa] << l;
            }
            for (const auto& [v, textos] : p)
                for (const QString& t : textos) problemas[v] << faixa + t;
        }
        ConferirVarredura(s.Codigo, problemas, sabidas);
    }
}

namespace {

// What each published schema a row names allows the discrimination of an
// RPS, read from the schema by hand: the element, its greatest length,
// whether its type collapses blanks before counting and whether it is an
// item's (the item's observation ends it) rather than the RPS's (the run's
// memo ends it).
struct TnDiscriminacaoEsquemaVarredura {
    const char* Elemento;
    int Maximo;
    bool Colapsa;
    bool DoItem = false;
};
const std::map<QString, TnDiscriminacaoEsquemaVarredura> kDiscriminacaoPorEsquema = {
    {QStringLiteral("nfse/Betha/1.00/servico_enviar_lote_rps_envio_v01.xsd"), {"Discriminacao", 2000, true}},
    {QStringLiteral("nfse/Ginfes/1.00/servico_enviar_lote_rps_envio_v03.xsd"), {"Discriminacao", 2000, true}},
    {QStringLiteral("nfse/ISSDSF/1.00/ReqEnvioLoteRPS.xsd"), {"DiscriminacaoServico", 250, false, true}},
    {QStringLiteral("nfse/DBSeller/1.00/nfse.xsd"), {"Discriminacao", 2000, true}},
    {QStringLiteral("nfse/ABRASF/1.00/nfse.xsd"), {"Discriminacao", 2000, true}},
    {QStringLiteral("nfse/ABRASF/2.01/nfse_v201.xsd"), {"Discriminacao", 2000, true}},
    {QStringLiteral("nfse/ABRASF/2.02/nfse_v202.xsd"), {"Discriminacao", 2000, true}},
    {QStringLiteral("nfse/FissLex/1.00/nfse.xsd"), {"Discriminacao", 2000, true}},
    {QStringLiteral("nfse/ABase/2.01/nfse.xsd"), {"Discriminacao", 2000, true}},
    {QStringLiteral("nfse/Coplan/2.01/nfse.xsd"), {"Discriminacao", 2000, true}},
    {QStringLiteral("nfse/SimplISS/1.00/nfse_3.xsd"), {"Discriminacao", 2000, true}},
    {QStringLiteral("nfse/Betha/2.02/nfse_v202.xsd"), {"Discriminacao", 2000, true}},
    {QStringLiteral("nfse/Equiplano/1.00/esRecepcionarLoteRpsEnvio_v01.xsd"), {"dsDiscriminacaoServico", 1024, false}},
};

// Rows whose discrimination is not held to the schema's length by
// refusing the RPS, with the reason: what they send stays within it.
const std::map<int, const char*> kDiscriminacaoCortadaVarredura = {
    {79, "its layout cuts the discrimination at 1,024 characters (a character beyond the basic plane once and whole), the "
         "length its schema allows; nothing beyond is sent"},
};
// Rows held to a shorter length than their schema's by the object model's
// field, with the reason: a discrimination at the schema's maximum is
// refused by that field, naming the RPS.
const std::map<int, const char*> kDiscriminacaoDoModeloVarredura = {
    {76, "the object model's ServicoDiscriminacao holds 1,000 characters"},
    {122, "the object model's ServicoDiscriminacao holds 1,000 characters"},
    {152, "the object model's ServicoDiscriminacao holds 1,000 characters"},
};

// The text of the first element named `nome` (local name) in `xml`; null when there is none.
QString TextoElementoVarredura(const QString& xml, const QString& nome)
{
    QXmlStreamReader x(xml);
    while (!x.atEnd())
        if (x.readNext() == QXmlStreamReader::StartElement && x.name() == nome) return x.readElementText();
    return QString();
}

// A text's length as a schema counts it, written out here: characters
// (code points) after, for a type that collapses, the blanks (space, tab,
// CR, LF) at its ends taken out and each run of them made one.
qsizetype TamanhoNoEsquemaVarredura(QString t, bool colapsa)
{
    if (colapsa) {
        for (QChar& c : t)
            if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
        while (t.contains(QStringLiteral("  "))) t.replace(QStringLiteral("  "), QStringLiteral(" "));
        while (t.startsWith(u' ')) t.remove(0, 1);
        while (t.endsWith(u' ')) t.chop(1);
    }
    return t.toUcs4().size();
}

} // namespace

// A discrimination of exactly the length the row's published schema
// allows, counted as the schema counts it (an emoji once; for a type that
// collapses blanks, doubled blanks once), is sent and valid; one character
// more refuses the RPS, naming the field and the limit, and nothing is
// sent. Over every row whose lot the sweep validates against its schema.
TEST_F(VarreduraLotesNfseTeste, DiscriminacaoNoMaximoDoEsquemaContadaComoOEsquemaConta)
{
    const QByteArray ac = TnTesteCertificados::Padrao().AC().CertificadoDer;
    const auto sabidas = SabidasVarredura(kFalhasSabidasVarredura);
    const QString emoji = QString::fromUtf8("\xF0\x9F\x93\x8A");
    int lote = 900;
    for (const TnEntradaSistemaNfse& s : TnSistemasNfse::Tabela()) {
        if (!kEsquemaVarredura.count(s.Codigo) || kParamAntesDeEnviarVarredura.count(s.Codigo) || !s.EsquemaLote) continue;
        SCOPED_TRACE(testing::Message() << "system " << s.Codigo << " (" << s.Nome << ")");
        const auto d = kDiscriminacaoPorEsquema.find(QString::fromLatin1(s.EsquemaLote));
        if (d == kDiscriminacaoPorEsquema.end()) {
            ADD_FAILURE() << "the discrimination of " << s.EsquemaLote << " is not listed";
            continue;
        }
        const QString campo = QString::fromLatin1(d->second.Elemento);
        const bool soArquivo = kSoArquivoVarredura.count(s.Codigo) > 0;
        // The discrimination the lot carries with the run's memo `memo`.
        const auto discriminacao = [&](const TnResultadoVarredura& r) {
            QStringList docs;
            for (const TnEnvioVarredura& e : r.Envios) docs << e.Documentos;
            if (soArquivo) docs << r.Salvos;
            for (const QString& doc : docs) {
                const QString t = TextoElementoVarredura(doc, campo);
                if (!t.isNull()) return t;
            }
            return QString();
        };
        // The text that ends the discrimination: the run's memo, or the item's observation.
        const auto executar = [&](const QString& fim) {
            if (!d->second.DoItem) return Executar(s, ++lote, QString(), 5, 5, fim);
            ExecutarOutroDesktop("update SERVICONOTAITEM set OBSSERVNOTAITEM = ? where NUMERONS = 5", {fim});
            return Executar(s, ++lote, QString(), 5, 5);
        };
        const TnResultadoVarredura base = executar(emoji + u'Z');
        const QString textoBase = discriminacao(base);
        if (textoBase.isNull()) {
            ADD_FAILURE() << "no " << campo.toStdString() << " sent:\n" << base.Mensagens.join(u'\n').toStdString();
            continue;
        }
        const qsizetype falta = d->second.Maximo - TamanhoNoEsquemaVarredura(textoBase, d->second.Colapsa);
        if (falta < 10) {
            ADD_FAILURE() << "a discrimination of " << falta << " characters short of the maximum: " << textoBase.toStdString();
            continue;
        }
        struct Caso {
            const char* nome;
            QString memo;
            bool cabe;
        };
        std::vector<Caso> casos = {{"at the maximum", emoji + u'Z' + QString(falta, u'y'), true},
                                   {"one beyond", emoji + u'Z' + QString(falta + 1, u'y'), false}};
        // Doubled blanks: three characters beyond as typed, at the maximum once collapsed.
        if (d->second.Colapsa)
            casos.push_back({"at the maximum once collapsed", emoji + u'Z' + QString(falta - 6, u'y') + QStringLiteral("  y  y  y"), true});
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nome);
            const TnResultadoVarredura r = executar(c.memo);
            const QString mensagens = r.Mensagens.join(u'\n');
            const QString recusa = QStringLiteral("RPS \"A 5\": O valor do campo '%1' excede o tamanho máximo de %2 caracteres")
                                       .arg(campo).arg(d->second.Maximo);
            if (kDiscriminacaoDoModeloVarredura.count(s.Codigo)) {
                EXPECT_TRUE(mensagens.contains(QStringLiteral("RPS \"A 5\": O valor do campo"))
                            && mensagens.contains(QStringLiteral("excede o tamanho máximo")))
                    << mensagens.toStdString();
                EXPECT_TRUE(r.Envios.isEmpty() && r.TextosEnviados.isEmpty());
            } else if (kDiscriminacaoCortadaVarredura.count(s.Codigo)) {
                // Cut at the maximum counted as the schema counts, the emoji whole.
                const QString t = discriminacao(r);
                EXPECT_EQ(TamanhoNoEsquemaVarredura(t, d->second.Colapsa), d->second.Maximo) << mensagens.toStdString();
                EXPECT_TRUE(t.contains(emoji + u'Z')) << t.left(80).toStdString();
                EXPECT_FALSE(mensagens.contains(QStringLiteral("excede o tamanho máximo"))) << mensagens.toStdString();
            } else if (c.cabe) {
                const QString t = discriminacao(r);
                EXPECT_EQ(TamanhoNoEsquemaVarredura(t, d->second.Colapsa), d->second.Maximo) << mensagens.toStdString();
                EXPECT_FALSE(mensagens.contains(QStringLiteral("excede o tamanho máximo"))) << mensagens.toStdString();
                if (!sabidas.count({s.Codigo, VerificacaoVarredura::Esquema})) {
                    const TnAvaliacaoVarredura a = AvaliarVarredura(s, r, ac);
                    const auto p = a.Problemas.find(VerificacaoVarredura::Esquema);
                    EXPECT_TRUE(p == a.Problemas.end()) << (p == a.Problemas.end() ? QString() : p->second.join(u'\n')).toStdString();
                }
            } else {
                EXPECT_TRUE(mensagens.contains(recusa)) << mensagens.toStdString();
                EXPECT_TRUE(r.Envios.isEmpty() && r.TextosEnviados.isEmpty());
                EXPECT_TRUE(r.Salvos.isEmpty());
                EXPECT_FALSE(mensagens.contains(QStringLiteral("sucesso"))) << mensagens.toStdString();
            }
        }
    }
}

// A key a system needs and its configuration lacks stops the run before
// anything is sent, with a message naming the key.
TEST_F(VarreduraLotesNfseTeste, ChaveAusenteParaOEnvioNomeandoAChave)
{
    const struct {
        int sistema;
        const char* chave;
    } casos[] = {{2, "XmlNs"},    {3, "XmlNsEnviarLoteRpsEnvio"}, {3, "NsTiposComplexos"}, {6, "NsEnviarLoteRpsEnvio"},
                 {58, "NsTipos"}, {97, "URLEnvio"}};
    int lote = 200;
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.sistema << " without " << c.chave);
        const TnEntradaSistemaNfse* s = TnSistemasNfse::Entrada(c.sistema);
        ASSERT_NE(s, nullptr);
        const QString chave = QString::fromLatin1(c.chave);
        const TnResultadoVarredura r = Executar(*s, ++lote, chave);
        EXPECT_TRUE(r.Envios.isEmpty() && r.TextosEnviados.isEmpty());
        EXPECT_TRUE(r.Mensagens.join(u'\n').contains(u'"' + chave + u'"')) << r.Mensagens.join(u'\n').toStdString();
    }
}

// A text longer than the system's published schema allows its element,
// or than the object model's field holds, refuses its RPS with a message
// naming the RPS, the field and the limit; nothing of the lot is sent and
// no success is said.
TEST_F(VarreduraLotesNfseTeste, TextoAlemDoEsquemaRecusaORpsNomeandoCampoELimite)
{
    const QString observacao600 = AoTamanhoVarredura(QStringLiteral("Honorários & <extras> "), 600);
    // One address of 100 characters: a list goes by its whole addresses, one address is never cut.
    const QString email100 = AoTamanhoVarredura(QStringLiteral("financeiro."), 81) + QStringLiteral("@clientedoze.com.br");
    const QString rua100 = AoTamanhoVarredura(QStringLiteral("Beira-Mar Norte & <Sul> "), 100);
    const QString observacaoNota800 = AoTamanhoVarredura(QStringLiteral("Competência de março & <abril> "), 800);
    // One address of 87 characters, a name of 100 and a district of 35.
    const QString email87 = AoTamanhoVarredura(QStringLiteral("financeiro."), 68) + QStringLiteral("@clientedoze.com.br");
    const QString razao100 = AoTamanhoVarredura(QStringLiteral("Cliente Doze Comercio "), 100);
    const QString bairro35 = AoTamanhoVarredura(QStringLiteral("Jardim Atlantico "), 35);
    const struct {
        int sistema;
        QList<std::pair<const char*, QString>> sql;
        QString mensagem;
        bool soDoRps5;  // the text is of RPS 5 alone (else of the client of the three)
    } casos[] = {
        // "10 - CONSULTORIA CONTABIL & <FISCAL> " and the observation.
        {7, {{"update SERVICONOTAITEM set OBSSERVNOTAITEM = ? where NUMERONS = 5", observacao600}},
         QStringLiteral("RPS \"A 5\": O valor do campo 'DiscriminacaoServico' excede o tamanho máximo de 250 caracteres (637 informados)"), true},
        {6, {{"update CLIENTE set EMAILCLIENTE = ?", email100}},
         QStringLiteral("RPS \"A 5\": O valor do campo 'Email' excede o tamanho máximo de 80 caracteres (100 informados)"), false},
        {58, {{"update CLIENTE set EMAILCLIENTE = ?", email100}},
         QStringLiteral("RPS \"A 5\": O valor do campo 'Email' excede o tamanho máximo de 80 caracteres (100 informados)"), false},
        {7, {{"update CLIENTE set EMAILCLIENTE = ?", email100}},
         QStringLiteral("RPS \"A 5\": O valor do campo 'EmailTomador' excede o tamanho máximo de 60 caracteres (100 informados)"), false},
        // A phone of 12 digits without the country code, beyond the schema's 11.
        {6, {{"update CLIENTE set NUMEROFONECLIENTE = ?", QStringLiteral("99988-77665")}},
         QStringLiteral("RPS \"A 5\": O valor do campo 'Telefone' excede o tamanho máximo de 11 caracteres (12 informados)"), false},
        // DSF's phone is a number of up to 9 digits.
        {7, {{"update CLIENTE set NUMEROFONECLIENTE = ?", QStringLiteral("99988-77665")}},
         QStringLiteral("RPS \"A 5\": O valor do campo 'TelefoneTomador' excede o tamanho máximo de 9 caracteres (10 informados)"), false},
        // "AV " and the street.
        {2, {{"update CLIENTE set ENDERECOCLIENTE = ?", rua100}},
         QStringLiteral("RPS \"A 5\": O valor do campo 'Endereco' excede o tamanho máximo de 100 caracteres (103 informados)"), false},
        // A fixed-width field refuses an address beyond it, as every other row.
        {10, {{"update CLIENTE set EMAILCLIENTE = ?", email87}},
         QStringLiteral("RPS \"A 5\": O valor do campo 'EmailTomador' excede o tamanho máximo de 80 caracteres (87 informados)"), false},
        // The layout takes the name up to 115 characters and the district up
        // to 40; the schema, 80 and 30.
        {79, {{"update CLIENTE set RAZAOSOCIALCLIENTE = ?", razao100}},
         QStringLiteral("RPS \"A 5\": O valor do campo 'nmTomador' excede o tamanho máximo de 80 caracteres (100 informados)"), false},
        {79, {{"update CLIENTE set BAIRROENDERCLIENTE = ?", bairro35}},
         QStringLiteral("RPS \"A 5\": O valor do campo 'nmBairro' excede o tamanho máximo de 30 caracteres (35 informados)"), false},
        // Beyond the layout's 40 too: the count is what was typed.
        {79, {{"update CLIENTE set BAIRROENDERCLIENTE = ?", AoTamanhoVarredura(QStringLiteral("Jardim Atlantico "), 50)}},
         QStringLiteral("RPS \"A 5\": O valor do campo 'nmBairro' excede o tamanho máximo de 30 caracteres (50 informados)"), false},
        // The item's observation and the invoice's in the discrimination.
        {11,
         {{"update SERVICONOTAITEM set OBSSERVNOTAITEM = ? where NUMERONS = 5", observacao600},
          {"update SERVICONOTA set OBSERVNOTA = ? where NUMERONS = 5", observacaoNota800}},
         QStringLiteral("RPS \"A 5\": O valor do campo 'ServicoDiscriminacao' excede o tamanho máximo de 1000 caracteres"), true},
    };
    int lote = 300;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sistema);
        TearDown();
        SetUp();
        for (const auto& [sql, valor] : c.sql) ExecutarOutroDesktop(sql, {valor});
        const TnResultadoVarredura r = Executar(*TnSistemasNfse::Entrada(c.sistema), ++lote);
        const QString mensagens = r.Mensagens.join(u'\n');
        EXPECT_TRUE(mensagens.contains(c.mensagem)) << mensagens.toStdString();
        // Each problem said once.
        QStringList unicas = r.Mensagens;
        EXPECT_EQ(unicas.removeDuplicates(), 0) << mensagens.toStdString();
        EXPECT_TRUE(r.Envios.isEmpty() && r.TextosEnviados.isEmpty());
        EXPECT_TRUE(r.Salvos.isEmpty());
        EXPECT_FALSE(mensagens.contains(QStringLiteral("sucesso"))) << mensagens.toStdString();
        // Only the RPS beyond the limit is named.
        if (c.soDoRps5) {
            EXPECT_FALSE(mensagens.contains(QStringLiteral("RPS \"A 6\"")) || mensagens.contains(QStringLiteral("RPS \"A 7\"")))
                << mensagens.toStdString();
        }
    }
}

// An RPS refused for one field (a discrimination beyond every system's
// limit) is refused for that alone, over every row: no row then says that
// a field that was filled (the taker's phone, name, address) is missing,
// as a check run on a row left blank by the refusal would. A line of that
// kind the same RPS gets without the long text is the row's own.
TEST_F(VarreduraLotesNfseTeste, RpsRecusadoPorUmCampoNaoAcusaOutroPreenchido)
{
    static const QRegularExpression falta(
        QStringLiteral("obrigat|não possui|não informad|incorret|inválid|sem INSCRI|informe"), QRegularExpression::CaseInsensitiveOption);
    ExecutarOutroDesktop("update SERVICONOTAITEM set OBSSERVNOTAITEM = ? where NUMERONS = 5",
                         {AoTamanhoVarredura(QStringLiteral("Honorários & <extras> "), 600)});
    ExecutarOutroDesktop("update SERVICONOTA set OBSERVNOTA = ? where NUMERONS = 5",
                         {AoTamanhoVarredura(QStringLiteral("Competência de março & <abril> "), 800)});
    const QString memo = AoTamanhoVarredura(QStringLiteral("Lote de março, vencimento em 10/04 "), 500);
    QList<int> recusados;
    int lote = 700;
    for (const TnEntradaSistemaNfse& s : TnSistemasNfse::Tabela()) {
        SCOPED_TRACE(testing::Message() << "system " << s.Codigo << " (" << s.Nome << ")");
        const TnResultadoVarredura r = Executar(s, ++lote, QString(), 5, 5, memo);
        QStringList suspeitas = r.Mensagens.filter(falta);
        if (r.Envios.isEmpty() && r.TextosEnviados.isEmpty() && r.Salvos.isEmpty() && r.SalvosTexto.isEmpty()
            && r.Mensagens.join(u'\n').contains(QStringLiteral("Discrimin"), Qt::CaseInsensitive))
            recusados << s.Codigo;
        if (suspeitas.isEmpty()) continue;
        // Only now the same RPS without the long texts, for the row's own lines.
        ExecutarOutroDesktop("update SERVICONOTAITEM set OBSSERVNOTAITEM = null where NUMERONS = 5");
        ExecutarOutroDesktop("update SERVICONOTA set OBSERVNOTA = null where NUMERONS = 5");
        const TnResultadoVarredura limpo = Executar(s, ++lote, QString(), 5, 5);
        ExecutarOutroDesktop("update SERVICONOTAITEM set OBSSERVNOTAITEM = ? where NUMERONS = 5",
                             {AoTamanhoVarredura(QStringLiteral("Honorários & <extras> "), 600)});
        ExecutarOutroDesktop("update SERVICONOTA set OBSERVNOTA = ? where NUMERONS = 5",
                             {AoTamanhoVarredura(QStringLiteral("Competência de março & <abril> "), 800)});
        for (const QString& m : std::as_const(suspeitas))
            EXPECT_TRUE(limpo.Mensagens.contains(m)) << "said only after the refusal: " << m.toStdString() << "\n"
                                                     << r.Mensagens.join(u'\n').toStdString();
    }
    // The systems whose provider's class sends by itself are among those
    // that refuse the RPS, with the rows of the object model.
    for (int codigo : {76, 156, 159}) EXPECT_TRUE(recusados.contains(codigo)) << codigo;
}

// DSF takes one letter of its list for the tax situation: an RPS whose
// complement has none is refused, naming it, and the lot is not sent.
TEST_F(VarreduraLotesNfseTeste, DsfSemSituacaoTributariaRecusaORps)
{
    ExecutarOutroDesktop("update SERVICONOTACOMPLEM set SITUACAOTRIBUTARIAIPM = null where NUMERONS in (5, 7)");
    const TnResultadoVarredura r = Executar(*TnSistemasNfse::Entrada(7), 40);
    EXPECT_TRUE(r.Envios.isEmpty() && r.TextosEnviados.isEmpty());
    const QString mensagens = r.Mensagens.join(u'\n');
    for (const char* rps : {"RPS \"A 5\": a situação tributária", "RPS \"A 7\": a situação tributária"})
        EXPECT_TRUE(mensagens.contains(QString::fromUtf8(rps))) << mensagens.toStdString();
    EXPECT_FALSE(mensagens.contains(QStringLiteral("RPS \"A 6\": a situação tributária")));
}

// The cloud service's checks of a run of three RPS name each RPS they
// refuse, not the last of the run.
TEST_F(VarreduraLotesNfseTeste, NuvemNomeiaCadaRpsRecusado)
{
    for (int sistema : {40, 160}) {
        SCOPED_TRACE(sistema);
        const TnResultadoVarredura r = Executar(*TnSistemasNfse::Entrada(sistema), 50 + sistema);
        QStringList nomeados;
        for (const QString& m : r.Mensagens)
            if (m.contains(QStringLiteral("e-mail da empresa"))) nomeados << m.section(u':', 0, 0);
        EXPECT_EQ(nomeados, (QStringList{QStringLiteral("RPS \"A 5\""), QStringLiteral("RPS \"A 6\""), QStringLiteral("RPS \"A 7\"")}));
    }
}

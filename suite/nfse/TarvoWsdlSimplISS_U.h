#pragma once
// The SimplISS service client: the lot is sent in an envelope written here
// (credentials in "pParam" after the lot); the lot query and the
// cancellation are typed calls of the interface INfseService (document
// style, action <service namespace>/INfseService/<operation>) whose
// requests and answers are the message types below.
//
// Namespaces: the provider's base URI (setting "SimplISS/baseUri") followed
// by "/Sistema.Ws.Nfse" (service), "/Nfse/arquivos/nfse_3.xsd" (schema) and
// "/Sistema.Ws.Nfse.Cn" (contract). The default endpoint is the setting
// "SimplISS/host" followed by "/ws_nfse/nfseservice.svc".
//
// Message types: members in schema order; an optional member is a value and
// a flag its setter raises (TnOpcional), written only when set and set when
// read; required members are always written. XML-DSig signatures are kept as
// XML fragments.
#include "nfse/nMensagemSoap.h"
#include "nfse/nWsdlServico.h"
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <memory>

class TnXMLDocument;
class TnXmlNode;

inline const QString SnChaveSimplISSBaseUri = QStringLiteral("SimplISS/baseUri");
inline const QString SnChaveSimplISSHost = QStringLiteral("SimplISS/host");

NSUITE_EXPORT QString NamespaceServicoSimplISS();
NSUITE_EXPORT QString NamespaceSchemaSimplISS();
NSUITE_EXPORT QString NamespaceContratoSimplISS();

struct NSUITE_EXPORT ddDuasStrings {
    TnOpcional<QString> P1, P2;
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT tcMensagemRetorno {
    TnOpcional<QString> Codigo, Mensagem, Correcao;
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT tcCpfCnpj {
    TnOpcional<QString> Cnpj, Cpf;
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT tcIdentificacaoPrestador {
    TnOpcional<QString> Cnpj, InscricaoMunicipal;
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT tcIdentificacaoTomador {
    TnOpcional<tcCpfCnpj> CpfCnpj;
    TnOpcional<QString> InscricaoMunicipal;
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT tcEndereco {
    TnOpcional<QString> Endereco, Numero, Complemento, Bairro;
    TnOpcional<qint32> CodigoMunicipio;
    TnOpcional<QString> Uf;
    TnOpcional<qint32> Cep;
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT tcContato {
    TnOpcional<QString> Telefone, Email;
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT tcDadosTomador {
    TnOpcional<tcIdentificacaoTomador> IdentificacaoTomador;
    TnOpcional<QString> RazaoSocial;
    TnOpcional<tcEndereco> Endereco;
    TnOpcional<tcContato> Contato;
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT tcDadosPrestador {
    TnOpcional<tcIdentificacaoPrestador> IdentificacaoPrestador;
    TnOpcional<QString> RazaoSocial, NomeFantasia;
    TnOpcional<tcEndereco> Endereco;
    TnOpcional<tcContato> Contato;
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT tcIdentificacaoIntermediarioServico {
    TnOpcional<QString> RazaoSocial;
    TnOpcional<tcCpfCnpj> CpfCnpj;
    TnOpcional<QString> InscricaoMunicipal;
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT tcDadosConstrucaoCivil {
    TnOpcional<QString> CodigoObra, Art;
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT tcIdentificacaoOrgaoGerador {
    qint32 CodigoMunicipio = 0;
    TnOpcional<QString> Uf;
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT tcIdentificacaoRps {
    TnOpcional<QString> Numero;  // decimal text
    TnOpcional<QString> Serie;
    qint8 Tipo = 0;
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT tcValores {
    QString ValorServicos;  // decimal text
    TnOpcional<QString> ValorDeducoes, ValorPis, ValorCofins, ValorInss, ValorIr, ValorCsll;
    qint8 IssRetido = 0;
    TnOpcional<QString> ValorIss, ValorIssRetido, OutrasRetencoes, BaseCalculo, Aliquota, ValorLiquidoNfse,
        DescontoIncondicionado, DescontoCondicionado;
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT tcItemServico {
    TnOpcional<QString> Descricao;
    QString Quantidade;     // decimal text
    QString ValorUnitario;  // decimal text
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT tcDadosServico {
    TnOpcional<tcValores> Valores;
    TnOpcional<QString> ItemListaServico;
    TnOpcional<qint32> CodigoCnae;
    TnOpcional<QString> CodigoTributacaoMunicipio, Discriminacao;
    qint32 CodigoMunicipio = 0;
    QList<tcItemServico> ItensServico;  // zero or more
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT tcInfNfse {
    TnOpcional<QString> id;  // attribute
    TnOpcional<QString> Numero;  // decimal text
    TnOpcional<QString> CodigoVerificacao;
    QDateTime DataEmissao;
    TnOpcional<tcIdentificacaoRps> IdentificacaoRps;
    TnOpcional<QDate> DataEmissaoRps;
    qint8 NaturezaOperacao = 0;
    TnOpcional<qint8> RegimeEspecialTributacao;
    qint8 OptanteSimplesNacional = 0;
    qint8 IncentivadorCultural = 0;
    QDateTime Competencia;
    TnOpcional<QString> NfseSubstituida;  // decimal text
    TnOpcional<QString> OutrasInformacoes;
    TnOpcional<tcDadosServico> Servico;
    TnOpcional<QString> ValorCredito;  // decimal text
    TnOpcional<tcDadosPrestador> PrestadorServico;
    TnOpcional<tcDadosTomador> TomadorServico;
    TnOpcional<tcIdentificacaoIntermediarioServico> IntermediarioServico;
    TnOpcional<tcIdentificacaoOrgaoGerador> OrgaoGerador;
    TnOpcional<tcDadosConstrucaoCivil> ContrucaoCivil;
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT tcNfse {
    TnOpcional<tcInfNfse> InfNfse;
    QStringList Signature;  // zero or more XML-DSig elements, as XML
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT tcIdentificacaoNfse {
    TnOpcional<QString> Numero;  // decimal text, as given
    TnOpcional<QString> Cnpj, InscricaoMunicipal;
    qint32 CodigoMunicipio = 0;
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT tcInfPedidoCancelamento {
    TnOpcional<QString> id;  // attribute
    TnOpcional<tcIdentificacaoNfse> IdentificacaoNfse;
    TnOpcional<QString> CodigoCancelamento;
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT tcPedidoCancelamento {
    TnOpcional<tcInfPedidoCancelamento> InfPedidoCancelamento;
    TnOpcional<QString> Signature;  // XML-DSig element, as XML
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT tcConfirmacaoCancelamento {
    TnOpcional<QString> id;  // attribute
    TnOpcional<tcPedidoCancelamento> Pedido;
    QDateTime DataHoraCancelamento;
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT tcCancelamentoNfse {
    TnOpcional<tcConfirmacaoCancelamento> Confirmacao;
    TnOpcional<QString> Signature;
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT tcInfSubstituicaoNfse {
    TnOpcional<QString> id;
    TnOpcional<QString> NfseSubstituidora;  // decimal text
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT tcSubstituicaoNfse {
    TnOpcional<tcInfSubstituicaoNfse> SubstituicaoNfse;
    QStringList Signature;
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT tcCompNfse {
    TnOpcional<tcNfse> Nfse;
    TnOpcional<tcCancelamentoNfse> NfseCancelamento;
    TnOpcional<tcSubstituicaoNfse> NfseSubstituicao;
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT ConsultarLoteRpsEnvio {
    TnOpcional<tcIdentificacaoPrestador> Prestador;
    TnOpcional<QString> Protocolo;
    // The element in the schema namespace (prefix "nfse", not declared).
    QString Xml() const;
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT ConsultarLoteRpsResposta {
    TnOpcional<QList<tcMensagemRetorno>> ListaMensagemRetorno;  // items "MensagemRetorno"
    TnOpcional<QList<tcCompNfse>> ListaNfse;                     // items "CompNfse"
    // From the element (any prefix; members by local name).
    static ConsultarLoteRpsResposta Ler(const TnXmlNode& no);
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT CancelarNfseEnvio {
    TnOpcional<tcPedidoCancelamento> Pedido;
    QString Xml() const;
    static const TnTipoSoap& TipoSoap();
};

struct NSUITE_EXPORT CancelarNfseResposta {
    TnOpcional<tcCancelamentoNfse> Cancelamento;
    TnOpcional<QList<tcMensagemRetorno>> ListaMensagemRetorno;
    static CancelarNfseResposta Ler(const TnXmlNode& no);
    static const TnTipoSoap& TipoSoap();
};

// The interface INfseService at an address (the calls this system makes).
class NSUITE_EXPORT INfseService {
public:
    INfseService(QString url, QString pathLog, QString nomeLog);
    ConsultarLoteRpsResposta ConsultarLoteRps(const ConsultarLoteRpsEnvio& envio, const ddDuasStrings& pParam);
    CancelarNfseResposta CancelarNfse(const CancelarNfseEnvio& envio, const ddDuasStrings& pParam);
    const QString& Url() const { return m_url; }
private:
    QString chamar(const QString& operacao, const QString& mensagem, const ddDuasStrings& pParam);
    QString m_url, m_pathLog, m_nomeLog;
};

// The interface at `endereco`; empty: the default endpoint (with `usarWsdl`,
// the description's address of port "BasicHttpBinding_INfseService" of
// service "NfseService", read from the default "...?singleWsdl").
NSUITE_EXPORT std::unique_ptr<INfseService> GetINfseService(bool usarWsdl, const QString& endereco,
                                                            const QString& pathLog = QString(),
                                                            const QString& nomeLog = QString());

class NSUITE_EXPORT TWsdlServicoSimplISS : public TWsdlServico {
public:
    TWsdlServicoSimplISS(QString url, QString descr, QString pathLog, QString login, QString senha);
    TnXMLDocument* XmlDoc = nullptr;  // lent by the caller (the send service reads its answer into it)
    // The send envelope: `xml` inside "sis:<operacao>" followed by pParam
    // (login and password XML-escaped).
    QString MontarEnvelope(const QString& xml, const QString& operacao) const;
    ddDuasStrings CriarCredenciais() const;
    // The markup of the operation's result (two first children below the Body).
    QString ExtrairResultado(const QString& resposta);
protected:
    QString FLogin, FSenha;
};

class NSUITE_EXPORT TWsdlServicoSimplISSEnviar : public TWsdlServicoSimplISS {
public:
    using TWsdlServicoSimplISS::TWsdlServicoSimplISS;
    QString Chamar(const QString& xml) override;
};

class NSUITE_EXPORT TWsdlServicoSimplISSConsultar : public TWsdlServicoSimplISS {
public:
    using TWsdlServicoSimplISS::TWsdlServicoSimplISS;
    // Runs the query; the answer stays in the object until the next call.
    const ConsultarLoteRpsResposta& ChamarConsultarLoteRps(const QString& protocolo, const QString& inscricaoMunicipal);
    // The typed call from the stored inputs; returns "".
    QString Chamar(const QString& xml) override;
    ConsultarLoteRpsResposta FRespostaConsultarLoteRps;
    QString FProtocolo, FInscricaoMunicipal;
};

class NSUITE_EXPORT TWsdlServicoSimplISSCancelar : public TWsdlServicoSimplISS {
public:
    using TWsdlServicoSimplISS::TWsdlServicoSimplISS;
    const CancelarNfseResposta& ChamarCancelarNfse(const QString& numeroNFse, const QString& inscricaoMunicipal,
                                                   qint32 codigoRaisMunic);
    QString Chamar(const QString& xml) override;
    CancelarNfseResposta FRespostaCancelarNFse;
    QString FNumeroNFse, FInscricaoMunicipal;
    qint32 FCodigRaisMunic = 0;
};

inline const QString SnSimplISSSemConexao = QStringLiteral(
    "Não foi possível conectar ao sistema da prefeitura. Verifique sua conexão ou tente novamente mais tarde.");

#pragma once
// The commands of the TecnoSpeed NFS-e API: the certificate (query, upload,
// the office's recorded id), the company (query, registration, update), the
// municipality check, the company synchronisation in two strengths, the
// invoice emission with its id and protocol rows, the invoice query (with a
// resolve request for a stuck invoice), the XML download and the
// cancellation with its status query.
//
// Every call carries "x-api-key" = the office's API token (configuration
// value "TokenApi", masked in every log); success is judged by the HTTP
// status. API failures come back in a TnResponseComum (the status in Codigo,
// the API's texts in Mensagem), never raised. Bodies leave out blank texts
// and keep characters beyond ASCII as they are.
//
// The company body may be kept in a file "JsonEnvidoEmpresa_<cnpj>_RPS_<n>
// .json" of the caller's folder: the municipality password in it is masked.
//
// The classes live in the namespace tecnospeed (the VHSys client has
// commands of the same names).
#include "nfse/modelo/TarvoNfseRestCliente_U.h"
#include "nfse/TarvoNfseClasses_U.h"
#include <QDate>
#include <QDateTime>
#include <QString>
#include <memory>

namespace tecnospeed {

struct TnWSCadastroCertificadoRequest {
    QString Senha, CaminhoCert, CNPJEMPRESA, Authorization;
};
struct TnWSCadastroCertificadoResponse {
    QString Id;
    TnResponseComum ResponseComum;
};
struct TnWSConsultarCertificadoRequest {
    QString CNPJ, IDCertificadoBanco, Authorization;
};
struct TnWSConsultarCertificadoResponse {
    QDate DataExpiracao;
    QString IDCertificado;
    bool CertificadoExpirado = false;
    TnResponseComum ResponseComum;
};
struct TnWSConsultaEmpresaRequest {
    QString Authorization, CpfCnfj;
};
struct TnWSDadosPrefeituraRequest {
    QString Login, Senha;
};
struct TnWSReqComDadosBanco {
    int CodigoEscrit = 0;
    QString Numero, Serie, NumeroLote, PathDir;
};
struct TnWSAtualizacaoEmpresaRequest {
    QString Authorization, IDCertificado, NomeRazaoSocial, NomeFantasia, TipoConta, CnpjCpf, Email, RegimeTributarioEspecial,
        RegimeTributario, IdCidade, Logradouro, Bairro, Numero, Complemento, Cep, InscMunicipal, InscEstadual, Estado,
        TipoLogradouro, CodigoPais, DescricaoCidade, DescricaoPais, TipoBairro, TelefoneDDD, TelefoneNumero;
    bool Producao = false, SimplesNacional = false, CalculoAutomaticoIbpt = false;
    TnWSReqComDadosBanco DadosBanco;
    TnWSDadosPrefeituraRequest DadosPrefeitura;
};
struct TnDadosEmpresaResponse {
    QString Authorization;
    TnResponseComum ResponseComum;
};
struct TnWSMunicipioRequest {
    QString CodigoIBGE, Authorization;
};
struct TnWSConsultadorNotaRequest {
    QString IDNotaTerceiros, Token;
};
struct TnWSConsultadorNotaResponse {
    int NumeroRps = 0;
    int NumeroLote = 0;
    QDateTime DataEmissao, DataCancelamento;
    QString ChaveVerificacao, NumeroNfse, StatusNfse, SerieNfse, Status, Json, MSGRetorno, SituacaoNota;
    TnResponseComum ResponseComum;
};
struct TnWSBuscarXmlNotaRequest {
    QString IDNotaTerceiros, Token;
};
struct TnWSBuscarXmlNotaResponse {
    QString XML;
    TnResponseComum ResponseComum;
};
struct TnWSCanceladorNotaRequest {
    QString Id, Token, SerieNS, ConsumerId, Protocolo, NumeroLote;
    int NumeroNS = 0;
    int Escritorio = 0;
};
struct TnWSCanceladorNotaResponse {
    TnResponseComum ResponseComum;
    QString Json;
    QDateTime DataCancelamento;
    bool SomenteSolicitacao = false;
};

// Base of the commands: the parsed answer of the call.
class TnWsPadrao {
public:
    virtual ~TnWsPadrao() = default;
protected:
    // Parses `resposta` into FJson (an answer that is not JSON gives an
    // empty object).
    void LerResposta(const QString& resposta);
    QString Valor(const QString& caminho) const { return TnUtilJson::GetValorJson(FJson, caminho); }
    TnJsonValor FJson;
};

class TnWSConsultarCertificado : public TnWsPadrao {
public:
    static std::shared_ptr<TnWSConsultarCertificado> New() { return std::make_shared<TnWSConsultarCertificado>(); }
    TnWSConsultarCertificadoResponse Exec(const TnWSConsultarCertificadoRequest& req);
    TnWSConsultarCertificadoRequest FReq;
};

class TnWSCadastroCertificado : public TnWsPadrao, public std::enable_shared_from_this<TnWSCadastroCertificado> {
public:
    static std::shared_ptr<TnWSCadastroCertificado> New() { return std::make_shared<TnWSCadastroCertificado>(); }
    TnWSCadastroCertificadoResponse Exec(const TnWSCadastroCertificadoRequest& req);
    // Records `idCertificado` as the office's certificate at the API.
    std::shared_ptr<TnWSCadastroCertificado> GravarNoBanco(int codigoEscrit, const QString& idCertificado);
    TnWSCadastroCertificadoRequest FReq;
};

class TnWSConsultarEmpresa : public TnWsPadrao {
public:
    static std::shared_ptr<TnWSConsultarEmpresa> New() { return std::make_shared<TnWSConsultarEmpresa>(); }
    TnResponseComum Exec(const TnWSConsultaEmpresaRequest& req);
    TnWSConsultaEmpresaRequest FReq;
};

class TnWSCadastroEmpresa : public TnWsPadrao {
public:
    static std::shared_ptr<TnWSCadastroEmpresa> New() { return std::make_shared<TnWSCadastroEmpresa>(); }
    virtual TnDadosEmpresaResponse Exec(const TnWSAtualizacaoEmpresaRequest& req);
    // The company body; `senhaPrefeitura` in place of the municipality password.
    static QString CorpoEmpresa(const TnWSAtualizacaoEmpresaRequest& req, const QString& senhaPrefeitura);
    TnWSAtualizacaoEmpresaRequest FReq;
protected:
    TnDadosEmpresaResponse Enviar(const QByteArray& metodo, const QString& caminho, const TnWSAtualizacaoEmpresaRequest& req,
                                  const QString& caminhoMensagem);
};

class TnWSAtualizacaoEmpresa : public TnWSCadastroEmpresa {
public:
    static std::shared_ptr<TnWSCadastroEmpresa> New() { return std::make_shared<TnWSAtualizacaoEmpresa>(); }
    TnDadosEmpresaResponse Exec(const TnWSAtualizacaoEmpresaRequest& req) override;
};

class TnWSConsultadorMunicipio : public TnWsPadrao {
public:
    static std::shared_ptr<TnWSConsultadorMunicipio> New() { return std::make_shared<TnWSConsultadorMunicipio>(); }
    TnResponseComum Exec(const TnWSMunicipioRequest& req);
    TnWSMunicipioRequest FReq;
};

class TnSincronizadorEmpresa : public TnWsPadrao {
public:
    static std::shared_ptr<TnSincronizadorEmpresa> New() { return std::make_shared<TnSincronizadorEmpresa>(); }
    // Checks the city, settles the certificate, then updates the company
    // (or registers it when missing); the body is kept in PathDir.
    TnDadosEmpresaResponse ExecComDadosBanco(const TnWSReqComDadosBanco& req);
    // The same, but an existing company is left as it is and no body file
    // is written.
    TnDadosEmpresaResponse ExecConsultarCadastros(const TnWSReqComDadosBanco& req);
    static TnWSAtualizacaoEmpresaRequest CarregarDadosEscritorio(int codigoEscrit, const QString& token);
    // CODIGOTIPOLOGRAD to the API's street type ("Rua" for any other code).
    static QString TipoLogradouro(int codigo);
private:
    TnDadosEmpresaResponse Executar(const TnWSReqComDadosBanco& req, bool atualizar);
};

class TnWSConsultadorNota {
public:
    static std::shared_ptr<TnWSConsultadorNota> New() { return std::make_shared<TnWSConsultadorNota>(); }
    TnWSConsultadorNotaResponse Exec(const TnWSConsultadorNotaRequest& req);
    void SolicitarResolucao(const QString& id, const QString& token);
    TnWSConsultadorNotaRequest FReq;
};

class TnWSBuscarXmlNota {
public:
    static std::shared_ptr<TnWSBuscarXmlNota> New() { return std::make_shared<TnWSBuscarXmlNota>(); }
    TnWSBuscarXmlNotaResponse Exec(const TnWSBuscarXmlNotaRequest& req);
    TnWSBuscarXmlNotaRequest FReq;
};

class TnEmissaoNotas {
public:
    static std::shared_ptr<TnEmissaoNotas> New() { return std::make_shared<TnEmissaoNotas>(); }
    // Posts the invoice `json`; on 200 replaces, per document of the answer,
    // the RPS's id row and protocol row (one transaction each). An accepted
    // answer without a "documents" list raises before anything is written.
    TnResponseComum Emitir(const TnGeradorLoteRequest& reqLote, const QString& json, const QString& token);
};

class TnWSCanceladorNota {
public:
    static std::shared_ptr<TnWSCanceladorNota> New() { return std::make_shared<TnWSCanceladorNota>(); }
    // The status of an earlier request first; a new request only when that
    // does not answer 200 or 201.
    TnWSCanceladorNotaResponse Exec(const TnWSCanceladorNotaRequest& req);
    TnWSCanceladorNotaRequest FReq;
private:
    TnWSCanceladorNotaResponse ConsultarStatusCancelamento();
    void GravarProtocoloCancelamento(const QString& protocolo);
};

// The field list of a refusal holding "fields" ("key:message,..."); empty
// when it holds none.
QString MensagemCampos(const QString& resposta);

} // namespace tecnospeed

inline const QString SnTecnoSpeedFalhaConexao = QStringLiteral("Falha na conexão. Tente novamente!");
// A refusal without a message: the HTTP status and the start of the body.
inline const QString SnTecnoSpeedRecusaSemMensagem =
    QStringLiteral("A API TecnoSpeed não atendeu e não disse o motivo (HTTP %s). Início da resposta: %s");
// An answer of success that lacks a value it must carry.
inline const QString SnTecnoSpeedRespostaSemValor =
    QStringLiteral("A API TecnoSpeed respondeu sucesso sem o valor \"%s\" (HTTP %s).");
inline const QString SnTecnoSpeedCertificadoVencido = QStringLiteral(
    "Certificado Vencido. Favor acessar a rotina Cadastros \\ NFSe \\ Configuração de Sistema NFSe  e efetuar a troca do "
    "Certificado.");
inline const QString SnTecnoSpeedSemDocumentos =
    QStringLiteral("A resposta da emissão da API TecnoSpeed não traz a lista \"documents\".");

#pragma once
// The commands of the VHSys NFS-e integration API: log in, register or
// update the issuing company, configure it, register its certificate, look
// a municipality up (with a cache), save and emit an invoice, query and
// cancel it; the company synchronisation that chains them and the ids the
// API hands out (ESCRITORIOAPITERCEIROS, CLIENTEAPITERCEIROS,
// LOTERPSAPITERCEIROS).
//
// Every answer is a JSON object: a call succeeded when "success" reads
// "true"; otherwise the error text is "data/message" and the code "code"
// (the company registration reads "data/code"). API failures come back in
// the response records, never raised. Bodies are JSON objects of strings,
// keys in order, empty values sent, characters beyond ASCII as \u escapes.
//
// The integration credentials of the synchronisation are settings
// (QSettings, "nfse/servicos/" + key): VHSys/login (default "vhsyslogin"),
// VHSys/senha and VHSys/secretKey, the last two stored enciphered
// (seguranca/nSegredo.h) and with no default: a missing one stops the
// synchronisation with a message naming it. They, the token and the
// configuration's secrets are registered for masking.
//
// The classes live in the namespace vhsys (the TecnoSpeed client has commands
// of the same names).
#include "nfse/modelo/TarvoNfseRestCliente_U.h"
#include "nfse/TarvoNfseClasses_U.h"
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <memory>

class TnClientDataSet;

inline const QString SnChaveVHSysLogin = QStringLiteral("VHSys/login");
inline const QString SnVHSysLoginPadrao = QStringLiteral("vhsyslogin");
inline const QString SnChaveVHSysSenha = QStringLiteral("VHSys/senha");
inline const QString SnChaveVHSysSecretKey = QStringLiteral("VHSys/secretKey");
inline const QString SnVHSysCredencialAusente = QStringLiteral(
    "A credencial de integração \"%s\" da API VHSys não está configurada (nfse/servicos/%s).");
inline const QString SnVHSysCidadeNaoEncontrada =
    QStringLiteral("A API VHSys não retornou cidade para o código IBGE %s.");
// An answer of success that lacks a value it must carry: the value's path
// in the answer and the HTTP status.
inline const QString SnVHSysRespostaSemValor =
    QStringLiteral("A API VHSys respondeu sucesso sem o valor \"%s\" (HTTP %s).");
// A refusal (or an answer that is not the API's JSON) without a message:
// the HTTP status and the start of the body.
inline const QString SnVHSysRecusaSemMensagem =
    QStringLiteral("A API VHSys não atendeu e não disse o motivo (HTTP %s). Início da resposta: %s");

namespace vhsys {

struct TnWSLoginResponse {
    bool Sucesso = false;
    QString Token, TipoToken, Erro, Codigo;
};
struct TnWSLoginRequest {
    QString Login, Password, SecretKey;
};
struct TnWSEmpresaConfigRequest {
    QString UsuarioPrefeitura, SenhaPrefeitura, ConsumerId, Authorization;
};
struct TnWSEmpresaConfigResponse {
    bool Sucesso = false;
    QString Erro, Codigo;
};
struct TnWSCadastroCertificadoRequest {
    QString Base64, Senha, ConsumerId, SecretKey, Authorization;
};
struct TnWSCadastroCertificadoResponse {
    bool Sucesso = false;
    QString Id, Erro, CodigoErro;
    QDate DataExpiracao;
};
struct TnWSAtualizacaoEmpresaRequest {
    QString Authorization, Id, IdCidade, Logradouro, Bairro, Numero, Complemento, Cep, TelefoneDDD, TelefoneNumero,
        NomeRazaoSocial, NomeFantasia, TipoConta, CnpjCpf, InscMunicipal, Email;
};
struct TnDadosEmpresaResponse {
    bool Sucesso = false;
    QString Id, ConsumerId, Token, Erro, CodigoErro;
    QDate CertificadoVencimento;
};
struct TnWSMunicipioRequest {
    QString CodigoIBGE, Authorization;
};
struct TnMunicipioResponse {
    QString ID;
    bool Sucesso = false;
    QString Erro, CodigoErro;
};
struct TnWSConsultadorNotaRequest {
    qint64 Id = 0;
    QString ConsumerId, Token, PastaLog;
};
struct TnWSConsultadorNotaResponse {
    bool Sucesso = false;
    QString Erro, CodigoErro, NumeroNfse, SerieNfse;
    int NumeroRps = 0;
    int NumeroLote = 0;
    QDateTime DataEmissao;
    QString ChaveVerificacao, Status, Json;
};
struct TnEmissaoResponse {
    bool Sucesso = false;
    qint64 Id = 0;
    QString Erro;
};
struct TnWSCanceladorNotaRequest {
    qint64 Id = 0;
    QString ConsumerId, Token;
    int Escritorio = 0;
    QString SerieNS;
    int NumeroNS = 0;
    QString PastaLog;
};
struct TnWSCanceladorNotaResponse {
    bool Sucesso = false;
    QString Erro, CodigoErro;
    QDateTime DataCancelamento;
    QString Json;
};

// Base of the commands: the parsed answer of the call.
class TnWsPadrao {
public:
    virtual ~TnWsPadrao() = default;
protected:
    // Parses `resposta`, answered with HTTP status `status`, into FJson (an
    // answer that is not JSON gives an empty object) and tells whether
    // "success" reads "true".
    bool LerResposta(const QString& resposta, int status);
    QString Valor(const QString& caminho) const { return TnUtilJson::GetValorJson(FJson, caminho); }
    // The error of the answer read: its "data/message", or, when it has
    // none, SnVHSysRecusaSemMensagem.
    QString Recusa() const;
    // Empty when each of `caminhos` holds a value in the answer read;
    // otherwise SnVHSysRespostaSemValor naming the first that holds none.
    QString Faltando(const QStringList& caminhos) const;
    TnJsonValor FJson;
    QString FResposta;
    int FStatus = 0;
};

class TnWSLogin : public TnWsPadrao {
public:
    static std::shared_ptr<TnWSLogin> New() { return std::make_shared<TnWSLogin>(); }
    TnWSLoginResponse Exec(const QString& usuario, const QString& senha, const QString& secretKey);
    TnWSLoginRequest FReq;
};

class TnWSConfig : public TnWsPadrao {
public:
    static std::shared_ptr<TnWSConfig> New() { return std::make_shared<TnWSConfig>(); }
    TnWSEmpresaConfigResponse Exec(const TnWSEmpresaConfigRequest& req);
    TnWSEmpresaConfigRequest FReq;
};

class TnWSCadastroCertificado : public TnWsPadrao {
public:
    static std::shared_ptr<TnWSCadastroCertificado> New() { return std::make_shared<TnWSCadastroCertificado>(); }
    TnWSCadastroCertificadoResponse Exec(const TnWSCadastroCertificadoRequest& req);
    TnWSCadastroCertificadoRequest FReq;
};

class TnWSCadastroEmpresa : public TnWsPadrao {
public:
    static std::shared_ptr<TnWSCadastroEmpresa> New() { return std::make_shared<TnWSCadastroEmpresa>(); }
    virtual TnDadosEmpresaResponse Exec(const TnWSAtualizacaoEmpresaRequest& req);
    // The company body, keys in order.
    static QString CorpoEmpresa(const TnWSAtualizacaoEmpresaRequest& req);
    TnWSAtualizacaoEmpresaRequest FReq;
protected:
    // The company's id and consumer id of an accepted answer; the message and
    // the error code (read at `caminhoCodigoErro`) of a refused one.
    TnDadosEmpresaResponse LerDadosEmpresa(const QString& resposta, int status, const QString& caminhoCodigoErro);
};

class TnWSAtualizacaoEmpresa : public TnWSCadastroEmpresa {
public:
    static std::shared_ptr<TnWSCadastroEmpresa> New() { return std::make_shared<TnWSAtualizacaoEmpresa>(); }
    TnDadosEmpresaResponse Exec(const TnWSAtualizacaoEmpresaRequest& req) override;
};

class TnWSConsultadorMunicipio : public TnWsPadrao {
public:
    static std::shared_ptr<TnWSConsultadorMunicipio> New() { return std::make_shared<TnWSConsultadorMunicipio>(); }
    // "success" with no city is a failure (SnVHSysCidadeNaoEncontrada).
    virtual TnMunicipioResponse Exec(const TnWSMunicipioRequest& req);
    TnMunicipioResponse GetId(const QString& codigoIbge, const QString& token);
    TnWSMunicipioRequest FReq;
};

// Keeps every answer by IBGE code, failures too: a code is asked once.
class TnWSConsultadorMunicipioCache : public TnWSConsultadorMunicipio {
public:
    static std::shared_ptr<TnWSConsultadorMunicipioCache> New() { return std::make_shared<TnWSConsultadorMunicipioCache>(); }
    TnMunicipioResponse Exec(const TnWSMunicipioRequest& req) override;
private:
    QHash<QString, TnMunicipioResponse> FDic;
};

class TnSincronizadorEmpresa {
public:
    static std::shared_ptr<TnSincronizadorEmpresa> New() { return std::make_shared<TnSincronizadorEmpresa>(); }
    // Logs in, registers or updates the office as a company, configures it
    // and registers its certificate; the token and consumer id on success.
    TnDadosEmpresaResponse ExecComDadosBanco(int codigoEscrit, const std::shared_ptr<TnWSConsultadorMunicipioCache>& municipios = {});
    // The integration credential `chave` (deciphered), empty when unset.
    static QString Credencial(const QString& chave, const QString& padrao = QString());
private:
    TnWSAtualizacaoEmpresaRequest CarregarDadosEscritorio(int codigoEscrit, const QString& token);
};

class TnWSConsultadorNota : public TnWsPadrao {
public:
    static std::shared_ptr<TnWSConsultadorNota> New() { return std::make_shared<TnWSConsultadorNota>(); }
    TnWSConsultadorNotaResponse Exec(const TnWSConsultadorNotaRequest& req);
    TnWSConsultadorNotaRequest FReq;
};

class TnEmissaoNotas : public TnWsPadrao {
public:
    static std::shared_ptr<TnEmissaoNotas> New() { return std::make_shared<TnEmissaoNotas>(); }
    // Saves (idAtualizar 0) or updates the invoice `json`, records its ids
    // and protocol row in one transaction, then emits it.
    TnEmissaoResponse Emitir(const TnGeradorLoteRequest& reqLote, const QString& json, const QString& token,
                             const QString& consumerId, qint64 idAtualizar);
};

class TnWSCanceladorNota : public TnWsPadrao {
public:
    static std::shared_ptr<TnWSCanceladorNota> New() { return std::make_shared<TnWSCanceladorNota>(); }
    TnWSCanceladorNotaResponse Exec(const TnWSCanceladorNotaRequest& req);
    TnWSCanceladorNotaRequest FReq;
};

class TnVhSysRepository {
public:
    // SERIENS, NUMERONS, ID, IDTOTAL of the office's RPS in the range; the
    // caller frees the dataset (DestruirSQL).
    static TnClientDataSet* GetDadosRps(int codigoEscrit, int numeroIni, int numeroFim, const QString& serie);
    static QString GetIdCliente(int codigoCliente, int codigoEscrit);
    static QString GetIdEscrit(int codigoEscrit);
};

} // namespace vhsys

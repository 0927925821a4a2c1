#pragma once
// The suite's cloud NFS-e service, for the offices of NFS-e system 40
// (municipalities on SIGISS) and 160 (the national NFS-e): one JSON document
// per RPS, posted with a bearer token fetched before every request.
//
//   TnGeradorLoteSIGISS      checks, builds and sends each RPS of a run and
//                            records the accepted ones; under 160 it also
//                            cancels an issued NFS-e (Cancelamento 1);
//   TnConsultadorNfseSIGISS  asks for the NFS-e of a sent RPS;
//   TnCanceladorNfseSIGISS   cancels an NFS-e of system 40.
//
// Settings (QSettings, "nfse/servicos/" + key):
//   SIGISS/url          the service's base address, ending with "/";
//   SIGISS/usuario      the program's user of the token request (Basic
//                       authentication with the next one, when set);
//   SIGISS/chaveAcesso  its key, stored enciphered (seguranca/nSegredo.h).
// The token, the key and the configuration's passwords and certificate are
// registered for masking: exchange logs (written only while the internal-use
// switch is on, into the "nfse" folder of the temporary folder) never hold
// them, nor the Authorization header; the request files left in the
// temporary folder hold "senha", "certificado" and "senhaCertificado" masked.
//
// Which of the two systems an object serves is read from the office at the
// start of each Exec (a member of the object, not shared between objects).
#include "nfse/TarvoNfseClasses_U.h"
#include "core/nJson.h"
#include "net/nApi.h"
#include <QString>
#include <memory>

struct TnEmissaoResponse {
    bool Sucesso = false;
    QString Status;
    QString Erro;
};

struct TnResponseRps {
    QString NumeroNota, Protocolo, NumeroRps, NumeroLote, CodigoVerificador, LinkNfse, Cancelado, XmlRequisicao,
        XmlResposta, Status;
};

struct TnContatoPrestador {
    QString PrestadorNumeroFone;
    QString PrestadorEmail;
    QString PrestadorDDDFone;
    void Init() { *this = TnContatoPrestador(); }
};

// A text of a document: under 160 a text that is blank after trimming is
// null; otherwise a string holding the text unchanged (under 40 always a
// string, "" for an empty text).
TnJsonValor CriarValorJson(const QString& texto, bool nacional);
// The contact object {"telefone","email","telefoneDdd"} of `contato`.
TnJsonValor ContatoPrestadorJson(const TnContatoPrestador& contato, bool nacional);
// The base address (setting SIGISS/url; a placeholder under ".invalid" when
// unset), ending with "/".
QString UrlBaseNfseNuvem();
// The document text with the credentials masked: the members "senha",
// "certificado" and "senhaCertificado" of its root hold the mask when they
// are strings. A text that is not JSON is returned masked by the registered
// secrets.
QString MascararCredenciaisJson(const QString& documento);

class TnGeradorLoteSIGISS : public TnGeradorLote {
public:
    TnGeradorLoteResponse Exec(const TnGeradorLoteRequest& request) override;

    // ---- also used by the query and the canceller
    // Sets the system served (160: national) from the office's NFS-e system.
    void DefinirModo(int codigoEscrit);
    void SetNacional(bool nacional) { FNacional = nacional; }
    bool Nacional() const { return FNacional; }
    // Fetches a token: POST of kind 0 to base + "api/v1/conta/acesso"; the
    // token is the "data" member of a JSON answer without its quotes (empty
    // for an answer that is not JSON).
    void Autenticar(TnToken& token);
    // Standard base64 (characters outside its alphabet skipped) read as
    // UTF-8; with `gravar`, written to PegarArquivoRps. Empty gives empty.
    QString DecodificarBase64(const QString& texto, bool gravar);
    // temp + "RPS_" + RPS number + ".xml" (160) or ".txt" (40).
    QString PegarArquivoRps() const;
    // Sends `corpo` (kind 1, bearer token) to base + `caminho`; the answer.
    QString Enviar(const QString& caminho, const QString& corpo, const QString& nomeLog);
    int UltimoStatus() const { return m_ultimoStatus; }
    // The folder of the exchange logs while the internal-use switch is on;
    // empty otherwise.
    QString PastaLog() const { return FPastaLog; }
    void AbrirLog();

    // ---- the steps of a run (public for the tests)
    bool ValidarDados();
    void ProcessarRps();
    void EnviarJson(const QString& documento);
    void LerRetornoRps(const QString& rps);
    void GravarProtocolo();
    // The document of the current RPS row.
    QString MontarJson();
    TnJsonValor MontarDocumento();
    QString NumeroRps() const;
    QString SerieRps() const;

    TnGeradorLoteRequest FReq;
    TnGeradorLoteResponse FResp;
    TnEmissaoResponse FEmissaoResp;
    TnResponseRps FResponseRps;
    TnContatoPrestador FDadosContatoPrestador;
    int FNumeroLote = 0;

private:
    bool FNacional = false;
    bool FRespostaInvalida = false;  // the last answer was not JSON (its error is already reported)
    QString FPastaLog;
    int m_ultimoStatus = 0;          // HTTP status of the last answer
};

class TnConsultadorNfseSIGISS : public TnConsultadorNfse {
public:
    TnConsultadorNfseSIGISS();
    TnConsultadorNfseResponse Exec(const TnConsultadorNfseRequest& request) override;

    struct TnConsultadorNotaResponse {
        bool Sucesso = false;
        QString Erro, CodigoErro, NumeroNfse, SerieNfse, NumeroRps, NumeroLote, ChaveVerificacao, Status, Json, LinkNFSe;
        QDateTime DataEmissao;
    };

    void Consultar();
    void LerRetornoConsulta(const QString& rps);
    QString MontarJsonConsulta();
    QString PegarXmlRetorno(const QString& texto);
    void AtualizarNumeroNfse(const QString& xml);

    TnConsultadorNfseRequest FReq;
    std::unique_ptr<TnGeradorLoteSIGISS> FGeradorLote;
    TnConsultadorNotaResponse FConsultadorResponse;
    TnNfseResumo FNFSeResumo;
};

class TnCanceladorNfseSIGISS : public TnCanceladorNfse {
public:
    TnCanceladorNfseSIGISS();
    TnCanceladorNfseResponse Exec(const TnCanceladorNfseRequest& request) override;

    struct TnCanceladorNotaResponse {
        bool Sucesso = false;
        QString Erro, SerieNFSe, NumeroNFSe, JSON;
        QDateTime DataCancelamento;
    };

    void Cancelar();
    QString MontarJsonCancelamento();
    void RegistrarCancelamento();

    std::unique_ptr<TnGeradorLoteSIGISS> FGeradorLote;
    TnCanceladorNfseRequest FReq;
    TnCanceladorNotaResponse FCanceladorResponse;
};

inline const QString SnChaveSigissUrl = QStringLiteral("SIGISS/url");
inline const QString SnChaveSigissUsuario = QStringLiteral("SIGISS/usuario");
inline const QString SnChaveSigissChave = QStringLiteral("SIGISS/chaveAcesso");
inline const QString SnSigissUrlPadrao = QStringLiteral("https://nfse-nuvem.invalid/");

inline const QString SnSigissDddTelefone = QStringLiteral(
    "DDD e Telefone do cliente %1 são obrigatórios. Por favor acesse o Módulo Ravla, no menu Cadastros/Empresa e informe "
    "esses dados.");
inline const QString SnSigissMunicipioCliente = QStringLiteral(
    "É obrigatório informar o município do cliente %1. Por favor acesse o Módulo Ravla, no menu Cadastros/Empresa e "
    "informe esses dados.");
inline const QString SnSigissEmailEmpresa = QStringLiteral(
    "É obrigatório informar o e-mail da empresa %1. Por favor acesse o Módulo Ravla, no menu Cadastros/Empresa e informe "
    "esses dados.");
inline const QString SnSigissEmailCliente = QStringLiteral(
    "É obrigatório informar o e-mail do cliente: %1. Por favor acesse o Módulo Tarvo, no menu Cadastros/Pessoas na aba "
    "contatos e crie um contato do tipo (e-Mail NFSe).");
inline const QString SnSigissCodigoTributacao = QStringLiteral(
    "É obrigatório informar o código de tributação muncípio. Por favor acesse o Módulo Tarvo, no menu "
    "Utilitários/Gerar Código Tributação Município/Código Municipal do Serviço-RPS.");
inline const QString SnSigissRpsEnviado = QStringLiteral(
    "RPS número: %1 enviado para prefeitura por meio da API de integração. Para acompanhar o status da NFS-e, consulte o "
    "lote %2 através do menu: Arquivos/Consultar Lote de RPS.");
// An answer that is not JSON (the RPS, the HTTP status, the answer's start).
inline const QString SnSigissRespostaInvalida = QStringLiteral(
    "RPS %1 série %2: o serviço de NFS-e em nuvem devolveu uma resposta que não é JSON (status HTTP %3): %4");
// An exception that ended the run (the RPS, its text).
inline const QString SnSigissEnvioInterrompido =
    QStringLiteral("Envio interrompido no RPS %1 série %2: %3");

#pragma once
// The NFS-e provider of the offices on NFS-e system 154: a web service that
// takes one RPS as a flat JSON document posted to one address and answers
// with a JSON object.
//
//   TnGeradorLoteEddyData       the document of the current RPS (one per lot);
//   TnTransmitidorLoteEddyData  posts it and reads the issued NFS-e or the
//                               errors;
//   TnCanceladorNfseEddyData    posts the cancellation of one NFS-e.
//
// The verification code recorded for an issued NFS-e is the service's code,
// a "|" and the service item sent as "codigo_atividade"; the cancellation
// sends the part after the "|".
//
// The office's access token (configuration value "token") never reaches a
// file: the lot document and the cancellation log hold it masked, and the
// transmitter puts the configured token back before posting. The address is
// the configuration's "Url"; a blank one falls back to the setting
// nfse/servicos/EddyData/url (a placeholder under ".invalid" when unset).
#include "nfse/TarvoNfseClasses_U.h"
#include "core/Decimal.h"
#include "core/nJson.h"
#include <QDateTime>
#include <QString>
#include <memory>

class TnJsonEddyData;
using InJsonEddyData = std::shared_ptr<TnJsonEddyData>;

// A flat object of strings: members appended in call order, a name may
// appear twice; rendered compact, characters above 127 as \u escapes.
class TnJsonEddyData : public std::enable_shared_from_this<TnJsonEddyData> {
public:
    static InJsonEddyData New() { return InJsonEddyData(new TnJsonEddyData()); }
    // Cut to `tamMax` characters when above 0; an empty value is sent.
    InJsonEddyData SetString(const QString& nome, const QString& valor, int tamMax = 0);
    InJsonEddyData SetMoeda(const QString& nome, const Decimal& valor);
    // "yyyy-MM-dd 00:00:00": the time of day is never sent.
    InJsonEddyData SetData(const QString& nome, const QDateTime& data);
    // As given (punctuation kept).
    InJsonEddyData SetInscrFederal(const QString& nome, const QString& inscrFederal);
    // Its digits only.
    InJsonEddyData SetCEP(const QString& nome, const QString& cep);
    QString GetJsonStr() const;
private:
    TnJsonEddyData() : FJson(TnJsonValor::Objeto()) {}
    TnJsonValor FJson;
};

class TnJsonEddyDataUtils {
public:
    // Rounded to 2 places half away from zero, the shortest form with a
    // point ("1234.5", "0").
    static QString FormatarMoeda(const Decimal& valor);
};

class TnWebServiceEddyData;
using InWebServiceEddyData = std::shared_ptr<TnWebServiceEddyData>;

class TnWebServiceEddyData {
public:
    static InWebServiceEddyData New() { return std::make_shared<TnWebServiceEddyData>(); }
    // Posts `json` (UTF-8, verified TLS); the answer from its first "{"
    // (the whole answer when it holds none). An HTTP error status comes back
    // as the answer; a failed transfer raises EnException.
    QString Enviar(const QString& url, const QString& json);
    // The configuration's "Url", or the setting when it is blank.
    static QString Url(const TCfgNfse& cfg);
};

class TnGeradorLoteEddyData : public TnGeradorLote {
public:
    TnGeradorLoteResponse Exec(const TnGeradorLoteRequest& request) override;
    int PegarQtdeMaximaRps() override { return 1; }
    // "|" line "|#" for each item row: service item, description, unit
    // value, quantity, ISS rate and value, retained ISS rate and value.
    QString MontarItens() const;
private:
    TnGeradorLoteRequest FReq;
};

class TnTransmitidorLoteEddyData : public TnTransmitidorLote {
public:
    TnTransmitidorLoteResponse Exec(const TnTransmitidorLoteRequest& request) override;
    // The text after "Cod.Verificacao: " up to the first ": -" after it;
    // empty when either is missing.
    static QString PegarCodigoVerificacao(const QString& resposta);
private:
    TnTransmitidorLoteRequest FReq;
};

class TnCanceladorNfseEddyData : public TnCanceladorNfse {
public:
    TnCanceladorNfseResponse Exec(const TnCanceladorNfseRequest& request) override;
};

inline const QString SnChaveEddyDataUrl = QStringLiteral("EddyData/url");
inline const QString SnEddyDataUrlPadrao = QStringLiteral("https://nfse.eddydata.invalid/");
inline const QString SnEddyDataNaturezaInvalida = QStringLiteral("Natureza da Operação informada no complemento do RPS é inválida");
inline const QString SnEddyDataCancelarSemServico = QStringLiteral(
    "Para cancelar a nota, é necessário informar o código do serviço original no complemento do RPS, juntamente com o "
    "\"Código Verificação Nfse\", separado por \"|\" (exemplo: VRZU-YKLU|08.02)");
inline const QString SnEddyDataCancelamentoInvalido = QStringLiteral(
    "O Web Service retornou uma resposta inválida para a solicitação de cancelmanto da nota. Por favor verifique o arquivo "
    "de retorno para mais informações. ");
inline const QString SnEddyDataNfseInexistente = QStringLiteral("Não existe NFS-e nº ");
inline const QString SnEddyDataRespostaInvalida = QStringLiteral(
    "O Web Service retornou uma resposta inválida para o envio do RPS. Por favor verifique o arquivo de retorno para mais "
    "informações.");

/*
 * Speaks to the TecnoSpeed API in JSON over HTTP to set up an office there and to issue, query,
 * download and cancel its notes. A command sends its request with the token in a header, parses
 * the body and turns the HTTP status into a response with success flag, code and messages.
 * TnSincronizadorEmpresa chains the set-up commands, checking the city first, then the
 * certificate, then the company, and stops at the first refusal. Emission records the returned
 * note ids and protocol in two tables, and cancellation later replaces the protocol in the row
 * that emission wrote. Refusals come back as responses, while the certificate commands turn
 * exceptions into one connection error.
 */
#include "nfse/modelo/TarvoNfseTecnoSpeedComandos_U.h"
#include "nfse/nClienteSoap.h"
#include "nfse/nUtilNFSE.h"
#include "pessoas/nTrocarCodigoPessoa.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "net/nMascaraLog.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kTsApiKey = QStringLiteral("x-api-key");

// The list alternates header name and value, so another header would be added as a further pair.
TnHeaders tsHeaders(const QString& token) { return TnJsonTecnoSpeedUtils::MontarHeaders({kTsApiKey, token}); }

TnJsonValor tsParse(const QString& texto)
{
    // A body that is not JSON, such as an HTML error page, becomes an empty object. Lookups then
    // find nothing, and tsFalha falls back to the status and the start of the body.
    return TnJSONUtil::EhJSON(texto) ? TnUtilJson::Parse(texto) : TnJsonValor::Objeto();
}

// The path separates levels with slashes: "error/message" is the member "message" inside "error".
QString tsValor(const TnJsonValor& j, const char* caminho) { return TnUtilJson::GetValorJson(j, QString::fromLatin1(caminho)); }

// A refusal: the status in Codigo and the API's message; without one, the
// status and the start of the body (an error page, a cut answer, none).
void tsFalha(TnResponseComum& r, const TnResponseJson& resp, const QString& mensagem)
{
    // The emptiness test uses the trimmed text, so a message of blanks counts as missing; a real
    // message is passed on untrimmed.
    r.Sucesso = false;
    r.Codigo = QString::number(resp.CodeResponse);
    r.AddMensagem(mensagem.trimmed().isEmpty()
                      ? FormatarTexto(SnTecnoSpeedRecusaSemMensagem,
                                      {QString::number(resp.CodeResponse), InicioRespostaRest(resp.JsonResponse)})
                      : mensagem);
}

// "yyyy-MM-dd..." read as a date; the current moment when it does not read.
QDateTime tsDataAnoMesDia(const QString& texto)
{
    // Only the first ten characters count: "2024-03-05T10:20:30" gives 5 March 2024 at midnight,
    // and the time of day is dropped.
    const QDate d = QDate::fromString(texto.left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : Now();
}

int tsInteiroOuZero(const QString& texto)
{
    // Empty text, letters and numbers beyond the range of int all give 0, so a caller cannot tell
    // them from a real zero.
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok ? v : 0;
}

bool tsInteiro(const QString& texto)
{
    // The test uses 64 bits, so long numeric codes pass; zero passes too, because the flag is
    // returned and not the value.
    bool ok = false;
    texto.trimmed().toLongLong(&ok);
    return ok;
}

bool tsTemLetraOuDigito(const QString& texto)
{
    for (QChar c : texto)
        if (c.isLetterOrNumber()) return true;
    return false;
}

} // namespace

namespace tecnospeed {

QString MensagemCampos(const QString& resposta)
{
    // The offset of 10 covers the word, its closing quote, the colon, the brace and the first
    // name's opening quote. From "fields":{"cep":"inválido"} it leaves cep":"inválido"}, which the
    // cut at the brace and the removal of quotes turn into cep:inválido. Without a closing brace
    // the rest of the text is kept.
    const qsizetype i = resposta.indexOf(QStringLiteral("fields"));
    if (i < 0) return QString();
    QString campos = resposta.mid(i + 10);
    const qsizetype fim = campos.indexOf(u'}');
    if (fim >= 0) campos.truncate(fim);
    return campos.remove(u'"');
}

// Valor reads from this member, so this has to run after the request and before the first Valor. A
// body that is not JSON replaces the previous answer with an empty object, so no old value
// survives.
void TnWsPadrao::LerResposta(const QString& resposta) { FJson = tsParse(resposta); }

// ---------------------------------------------------------------- certificate

TnWSConsultarCertificadoResponse TnWSConsultarCertificado::Exec(const TnWSConsultarCertificadoRequest& req)
{
    // Status 200 first counts as success, and the two checks below can withdraw it: one for the
    // expiry date, one for the holder. Executar reads the result as valid, expired on record, or
    // in need of an upload.
    FReq = req;
    TnWSConsultarCertificadoResponse r;
    try {
        const TnResponseJson resp = TnWebServiceTecnoSpeed::New()->Get(QStringLiteral("certificado/") + req.CNPJ, tsHeaders(req.Authorization));
        LerResposta(resp.JsonResponse);
        if (resp.CodeResponse == 200) {
            r.ResponseComum.Sucesso = true;
            r.IDCertificado = Valor(QStringLiteral("id"));
            // An expiry date that does not read is replaced by today.
            const QDate d = QDate::fromString(Valor(QStringLiteral("vencimento")).left(10), QStringLiteral("dd/MM/yyyy"));
            r.DataExpiracao = d.isValid() ? d : Now().date();
            // The comparison is with the midnight that opens the expiry day, so the certificate is
            // already refused during that day, and so is one whose date did not read.
            if (Now() > QDateTime(r.DataExpiracao, QTime(0, 0))) {
                r.ResponseComum.Sucesso = false;
                r.ResponseComum.Codigo = QStringLiteral("400");
                // The flag is set only if the expired certificate is the one recorded for the
                // office. Executar stops on it, but answers another expired certificate by
                // uploading the configured one.
                r.CertificadoExpirado = req.IDCertificadoBanco == r.IDCertificado;
                r.ResponseComum.AddMensagem(SnTecnoSpeedCertificadoVencido);
            }
            // The certificate's name must contain the CNPJ asked for. One of another holder fails
            // without touching CertificadoExpirado, so Executar goes on to the upload.
            if (!Valor(QStringLiteral("nome")).contains(req.CNPJ)) {
                r.ResponseComum.Sucesso = false;
                r.ResponseComum.Codigo = QStringLiteral("400");
            }
        } else {
            tsFalha(r.ResponseComum, resp, Valor(QStringLiteral("error/message")));
        }
    } catch (...) {
        // Exceptions raised while sending or reading are replaced by this one message; a refusal
        // by the API is not an exception and returns normally.
        throw EnException(SnTecnoSpeedFalhaConexao);
    }
    return r;
}

TnWSCadastroCertificadoResponse TnWSCadastroCertificado::Exec(const TnWSCadastroCertificadoRequest& req)
{
    FReq = req;
    // Registered before the request is made, so that an exchange log written during it already
    // masks the password.
    RegistrarSegredoLog(req.Senha);
    TnWSCadastroCertificadoResponse r;
    try {
        QFile arquivo(req.CaminhoCert);
        if (!arquivo.open(QIODevice::ReadOnly)) throw EnException(req.CaminhoCert);
        TnFormularioMultipart form;
        form.AddArquivo(QStringLiteral("arquivo"), QFileInfo(req.CaminhoCert).fileName(), arquivo.readAll(), "application/x-pkcs12");
        form.AddCampo(QStringLiteral("senha"), req.Senha);
        const TnResponseJson resp = TnWebServiceTecnoSpeed::New()->Post(QStringLiteral("certificado"), form, tsHeaders(req.Authorization));
        LerResposta(resp.JsonResponse);
        if (resp.CodeResponse == 201) {
            r.Id = Valor(QStringLiteral("data/id"));
            // A 201 without an id is treated as a failure, since the caller would otherwise record
            // a blank certificate for the office.
            r.ResponseComum.Sucesso = !r.Id.trimmed().isEmpty();
            if (!r.ResponseComum.Sucesso) {
                r.ResponseComum.Codigo = QString::number(resp.CodeResponse);
                r.ResponseComum.AddMensagem(FormatarTexto(SnTecnoSpeedRespostaSemValor,
                                                          {QStringLiteral("data/id"), QString::number(resp.CodeResponse)}));
            }
        } else {
            const QString mensagem = Valor(QStringLiteral("error/message"));
            tsFalha(r.ResponseComum, resp, mensagem);
            // Already registered at the API: that one serves.
            if (mensagem.contains(QStringLiteral("Já existe um Certificado"))) {
                // tsFalha has already filled the code and message, and only the verdict is
                // reversed, so a successful response can carry an error text here. The id comes
                // from the existing certificate described in the error body.
                r.ResponseComum.Sucesso = true;
                r.Id = Valor(QStringLiteral("error/data/current/id"));
            }
        }
    } catch (...) {
        throw EnException(SnTecnoSpeedFalhaConexao);
    }
    return r;
}

std::shared_ptr<TnWSCadastroCertificado> TnWSCadastroCertificado::GravarNoBanco(int codigoEscrit, const QString& idCertificado)
{
    try {
        // The commit is the last step, so an exception from the lookup or the write leaves the
        // scope before anything is committed.
        TnTransacaoScope transacao;
        auto& db = nDMSQLDataSet();
        const QVariant existe = db.PegarValorCampo(QStringLiteral("ESCRITORIOAPITERCEIROS"), QStringLiteral("CODIGOESCRIT"),
                                                   TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {codigoEscrit}));
        // The lookup returns the office's own code, so null or 0 means that it has no row yet: the
        // first certificate is inserted and later ones update that row.
        if (!existe.isNull() && existe.toInt() != 0)
            db.ExecutarSQLDireto(QStringLiteral("UPDATE ESCRITORIOAPITERCEIROS SET IDCERTIFICADO = ? WHERE CODIGOESCRIT = ?"),
                                 {idCertificado, codigoEscrit});
        else
            db.ExecutarSQLDireto(QStringLiteral("INSERT INTO ESCRITORIOAPITERCEIROS (CODIGOESCRIT, ID, IDCERTIFICADO) VALUES (?, 0, ?)"),
                                 {codigoEscrit, idCertificado});
        transacao.Commit();
    } catch (...) {
        throw EnException(SnTecnoSpeedFalhaConexao);
    }
    // This requires the object to be held by a shared_ptr already; an instance on the stack would
    // make the call throw.
    return shared_from_this();
}

// ---------------------------------------------------------------- company

TnResponseComum TnWSConsultarEmpresa::Exec(const TnWSConsultaEmpresaRequest& req)
{
    // Unlike the certificate commands, this one lets exceptions through. Executar treats any
    // status but 200 as a company not yet registered.
    FReq = req;
    TnResponseComum r;
    const TnResponseJson resp = TnWebServiceTecnoSpeed::New()->Get(QStringLiteral("empresa/") + req.CpfCnfj, tsHeaders(req.Authorization));
    LerResposta(resp.JsonResponse);
    if (resp.CodeResponse == 200)
        r.Sucesso = true;
    else
        tsFalha(r, resp, Valor(QStringLiteral("error/message")));
    return r;
}

QString TnWSCadastroEmpresa::CorpoEmpresa(const TnWSAtualizacaoEmpresaRequest& q, const QString& senhaPrefeitura)
{
    // Wraps a typed value for the SetString calls below, where plain text would become a JSON
    // string. The name given must repeat the last step of the path, as "producao" does for
    // "nfse/config/producao".
    auto par = [](const QString& nome, TnJsonValor v) { return std::optional<TnJsonPar>(TnJsonPar{nome, std::move(v)}); };
    // A number whose text is not one is left out.
    auto numero = [&par](const QString& nome, const QString& texto) {
        return tsInteiro(texto) ? par(nome, TnJsonValor::Numero(texto.trimmed())) : std::optional<TnJsonPar>();
    };
    // The numbering is a list holding one object. Number "25" with series "A" gives
    // [{"numero":25,"serie":"A"}]; a number that does not read or a blank series is left out, and
    // with both missing the object is empty but still present.
    TnJsonValor numeracao = TnJsonValor::Objeto();
    if (tsInteiro(q.DadosBanco.Numero)) numeracao.Add(QStringLiteral("numero"), TnJsonValor::Numero(q.DadosBanco.Numero.trimmed()));
    if (!q.DadosBanco.Serie.trimmed().isEmpty()) numeracao.Add(QStringLiteral("serie"), TnJsonValor::Texto(q.DadosBanco.Serie));
    TnJsonValor lista = TnJsonValor::Lista();
    lista.Append(numeracao);

    const InJsonTecnoSpeed j = TnJsonTecnoSpeed::New();
    // Slashes in a name open nested objects, so "endereco/bairro" and "endereco/cep" end up
    // together under "endereco". The password comes from the parameter and not from the request,
    // which lets Enviar build one body to send and another with the mask.
    j->SetString(QStringLiteral("cpfCnpj"), q.CnpjCpf)
        ->SetString(QStringLiteral("inscricaoMunicipal"), q.InscMunicipal)
        ->SetString(QStringLiteral("inscricaoEstadual"), q.InscEstadual)
        ->SetString(QStringLiteral("razaoSocial"), q.NomeRazaoSocial)
        ->SetString(QStringLiteral("nomeFantasia"), q.NomeFantasia)
        ->SetString(QStringLiteral("certificado"), q.IDCertificado)
        ->SetString(QStringLiteral("simplesNacional"), par(QStringLiteral("simplesNacional"), TnJsonValor::Booleano(q.SimplesNacional)))
        ->SetString(QStringLiteral("regimeTributario"), numero(QStringLiteral("regimeTributario"), q.RegimeTributario))
        ->SetString(QStringLiteral("regimeTributarioEspecial"), numero(QStringLiteral("regimeTributarioEspecial"), q.RegimeTributarioEspecial))
        ->SetString(QStringLiteral("endereco/bairro"), q.Bairro)
        ->SetString(QStringLiteral("endereco/cep"), q.Cep)
        ->SetString(QStringLiteral("endereco/codigoCidade"), q.IdCidade)
        ->SetString(QStringLiteral("endereco/estado"), q.Estado)
        ->SetString(QStringLiteral("endereco/logradouro"), q.Logradouro)
        ->SetString(QStringLiteral("endereco/numero"), q.Numero)
        ->SetString(QStringLiteral("endereco/tipoLogradouro"), q.TipoLogradouro)
        ->SetString(QStringLiteral("endereco/codigoPais"), q.CodigoPais)
        ->SetString(QStringLiteral("endereco/complemento"), q.Complemento)
        ->SetString(QStringLiteral("endereco/descricaoCidade"), q.DescricaoCidade)
        ->SetString(QStringLiteral("endereco/descricaoPais"), q.DescricaoPais)
        ->SetString(QStringLiteral("endereco/tipoBairro"), q.TipoBairro)
        ->SetString(QStringLiteral("telefone/numero"), q.TelefoneNumero)
        ->SetString(QStringLiteral("telefone/ddd"), q.TelefoneDDD)
        ->SetString(QStringLiteral("email"), q.Email)
        ->SetString(QStringLiteral("nfse/ativo"), par(QStringLiteral("ativo"), TnJsonValor::Booleano(true)))
        ->SetString(QStringLiteral("nfse/tipoContrato"), par(QStringLiteral("tipoContrato"), TnJsonValor::Inteiro(0)))
        ->SetString(QStringLiteral("nfse/config/producao"), par(QStringLiteral("producao"), TnJsonValor::Booleano(q.Producao)))
        ->SetString(QStringLiteral("nfse/config/rps/lote"), numero(QStringLiteral("lote"), q.DadosBanco.NumeroLote))
        ->SetSubjson(QStringLiteral("nfse/config/rps/numeracao"), lista)
        ->SetString(QStringLiteral("nfse/config/rps/numeracaoAutomatica"), par(QStringLiteral("numeracaoAutomatica"), TnJsonValor::Booleano(false)))
        ->SetString(QStringLiteral("nfse/config/prefeitura/login"), q.DadosPrefeitura.Login)
        ->SetString(QStringLiteral("nfse/config/prefeitura/senha"), senhaPrefeitura)
        ->SetString(QStringLiteral("nfse/config/email/envio"), par(QStringLiteral("envio"), TnJsonValor::Booleano(true)))
        ->SetString(QStringLiteral("nfse/config/calculoAutomaticoIbpt/ativo"),
                    par(QStringLiteral("ativo"), TnJsonValor::Booleano(q.CalculoAutomaticoIbpt)));
    return j->GetJsonStr().ParaJson();
}

TnDadosEmpresaResponse TnWSCadastroEmpresa::Enviar(const QByteArray& metodo, const QString& caminho,
                                                   const TnWSAtualizacaoEmpresaRequest& req, const QString& caminhoMensagem)
{
    // Registration and update share this method; they differ in the HTTP method, the path and the
    // place where the API puts its error message.
    FReq = req;
    RegistrarSegredoLog(req.DadosPrefeitura.Senha);
    const QString corpo = CorpoEmpresa(req, req.DadosPrefeitura.Senha);
    // The copy is written only when a folder was given. The file name is appended directly, so the
    // folder has to end with its separator: "/tmp/x/", registration 123 and RPS 5 give
    // "/tmp/x/JsonEnvidoEmpresa_123_RPS_5.json".
    if (!req.DadosBanco.PathDir.trimmed().isEmpty()) {
        // Kept for the user with the municipality password masked.
        const QString arquivo = req.DadosBanco.PathDir + QStringLiteral("JsonEnvidoEmpresa_") + req.CnpjCpf + QStringLiteral("_RPS_") +
                                req.DadosBanco.Numero + QStringLiteral(".json");
        // The folder may not exist yet, so it is created before the file is written.
        QDir().mkpath(QFileInfo(arquivo).absolutePath());
        // An empty password stays empty in the copy, which shows that none was sent; the mask
        // stands for one that was.
        GravarArquivo(CorpoEmpresa(req, req.DadosPrefeitura.Senha.isEmpty() ? QString() : SnMascaraLog), arquivo);
    }
    const InWebServiceTecnoSpeed ws = TnWebServiceTecnoSpeed::New();
    // Anything other than "PATCH" is posted.
    const TnResponseJson resp = metodo == "PATCH" ? ws->Patch(caminho, corpo, tsHeaders(req.Authorization))
                                                  : ws->Post(caminho, corpo, tsHeaders(req.Authorization));
    LerResposta(resp.JsonResponse);
    TnDadosEmpresaResponse r;
    // Success here is 200 alone, whereas the certificate upload expects 201.
    if (resp.CodeResponse == 200) {
        r.ResponseComum.Sucesso = true;
    } else {
        tsFalha(r.ResponseComum, resp, Valor(caminhoMensagem));
        // When the answer names rejected fields, they follow the general message as a second one,
        // so the user learns which values to correct.
        if (resp.JsonResponse.contains(QStringLiteral("fields"))) r.ResponseComum.AddMensagem(MensagemCampos(resp.JsonResponse));
    }
    return r;
}

TnDadosEmpresaResponse TnWSCadastroEmpresa::Exec(const TnWSAtualizacaoEmpresaRequest& req)
{
    // The registration's error text is read from "data/message", while the update reads
    // "error/message". With the wrong path the text would be empty and the user would get the
    // general message with the status.
    return Enviar("POST", QStringLiteral("empresa"), req, QStringLiteral("data/message"));
}

TnDadosEmpresaResponse TnWSAtualizacaoEmpresa::Exec(const TnWSAtualizacaoEmpresaRequest& req)
{
    return Enviar("PATCH", QStringLiteral("empresa/") + req.CnpjCpf, req, QStringLiteral("error/message"));
}

// ---------------------------------------------------------------- municipality

TnResponseComum TnWSConsultadorMunicipio::Exec(const TnWSMunicipioRequest& req)
{
    FReq = req;
    TnResponseComum r;
    const TnResponseJson resp =
        TnWebServiceTecnoSpeed::New()->Get(QStringLiteral("nfse/cidades/") + req.CodigoIBGE, tsHeaders(req.Authorization));
    LerResposta(resp.JsonResponse);
    // The status alone decides whether the synchronisation may go on; nothing is taken from the
    // city's data.
    if (resp.CodeResponse == 200)
        r.Sucesso = true;
    else
        tsFalha(r, resp, Valor(QStringLiteral("error/message")));
    return r;
}

// ---------------------------------------------------------------- synchronisation

QString TnSincronizadorEmpresa::TipoLogradouro(int codigo)
{
    // Translates the code of the office's street type into the word sent to the API; a code not
    // listed here becomes "Rua".
    switch (codigo) {
    case 2: return QStringLiteral("Alameda");
    case 4: return QStringLiteral("Avenida");
    case 6: return QStringLiteral("Chácara");
    case 7: return QStringLiteral("Colônia");
    case 8: return QStringLiteral("Condomínio");
    case 13: return QStringLiteral("Estrada");
    case 15: return QStringLiteral("Fazenda");
    case 28: return QStringLiteral("Praça");
    case 32: return QStringLiteral("Rodovia");
    case 35: return QStringLiteral("Sítio");
    case 36: return QStringLiteral("Travessa");
    case 102: return QStringLiteral("Eqnp");
    case 103: return QStringLiteral("Estância");
    case 104: return QStringLiteral("Prolongamento");
    case 105: return QStringLiteral("Vicinal");
    default: return QStringLiteral("Rua");
    }
}

TnWSAtualizacaoEmpresaRequest TnSincronizadorEmpresa::CarregarDadosEscritorio(int codigoEscrit, const QString& token)
{
    TnWSAtualizacaoEmpresaRequest q;
    q.Authorization = token;
    // Establishment, municipality, state and street type are inner joins: if one is missing, no
    // row comes back and the request holds just the token. The API record, the configuration and
    // the country are left joins, so their columns can be null in a row that exists.
    TnClientDataSet* ds = nDMSQLDataSet().ExecutarSQL(
        QStringLiteral("SELECT es.ENDERECOESTAB, es.BAIRROENDERESTAB, es.NUMENDERESTAB, es.COMPLENDERESTAB, es.CEPENDERESTAB, "
                       "es.DDDFONE, es.NUMEROFONE, es.NOMEESTAB, es.NOMEFANTASIA, es.TIPOINSCR, es.INSCRFEDERAL, es.INSCRMUNIC, "
                       "es.INSCRESTAD, es.EMAIL, m.CODIGORAIS, eap.IDCERTIFICADO, m.SIGLAESTADO, m.NOMEMUNIC, "
                       "cfge.OPTANTESIMPLESNACIONAL, cfge.REGIMEESPECIALTRIBUTACAO, t.CODIGOTIPOLOGRAD, cfge.USALEITRANSPARENCIA, "
                       "p.CODIGOPAIS, p.NOMEPAIS, ee.ESTADOBRASIL FROM ESCRITORIO e "
                       "JOIN ESTAB es ON es.CODIGOEMPRESA = e.CODIGOEMPRESA AND es.CODIGOESTAB = e.CODIGOESTAB "
                       "JOIN MUNICIPIO m ON m.SIGLAESTADO = es.SIGLAESTADO AND m.CODIGOMUNIC = es.CODIGOMUNIC "
                       "JOIN ESTADO ee ON m.SIGLAESTADO = ee.SIGLAESTADO "
                       "JOIN TIPOLOGRADOURO t ON t.CODIGOTIPOLOGRAD = es.CODIGOTIPOLOGRAD "
                       "LEFT JOIN ESCRITORIOAPITERCEIROS eap ON eap.CODIGOESCRIT = e.CODIGOESCRIT "
                       "LEFT JOIN CFGESCRITORIO cfge ON cfge.CODIGOESCRIT = e.CODIGOESCRIT "
                       "LEFT JOIN PAIS p ON ee.CODIGOPAIS = p.CODIGOPAIS WHERE e.CODIGOESCRIT = ?"),
        {codigoEscrit});
    try {
        if (!ds->IsEmpty()) {
            // The first helper finds a column of the current row and the second reads it as text,
            // with null as an empty string; the comparisons below therefore need no null test of
            // their own.
            auto f = [ds](const char* nome) { return ds->FieldByName(QString::fromLatin1(nome)); };
            auto c = [&f](const char* nome) { return f(nome)->IsNull() ? QString() : f(nome)->AsString(); };
            const bool brasil = c("ESTADOBRASIL").trimmed() == QLatin1String("1");
            q.CnpjCpf = LimparStrToInteger(c("INSCRFEDERAL"), QStringLiteral("0"));
            const QString inscrMunic = c("INSCRMUNIC");
            bool ok = false;
            // The registration is kept only if its whole text reads as a number other than zero:
            // "00123" goes on with its zeros, while "000" becomes empty.
            const qint64 im = inscrMunic.toLongLong(&ok);
            q.InscMunicipal = ok && im != 0 ? inscrMunic : QString();
            q.InscEstadual = c("INSCRESTAD");
            q.NomeRazaoSocial = c("NOMEESTAB");
            q.NomeFantasia = c("NOMEFANTASIA");
            q.IDCertificado = c("IDCERTIFICADO");
            q.SimplesNacional = c("OPTANTESIMPLESNACIONAL").trimmed() == QLatin1String("1");
            q.RegimeTributario = c("OPTANTESIMPLESNACIONAL").trimmed();
            q.RegimeTributarioEspecial = c("REGIMEESPECIALTRIBUTACAO").trimmed();
            q.Bairro = c("BAIRROENDERESTAB");
            q.Cep = c("CEPENDERESTAB");
            q.IdCidade = c("CODIGORAIS");
            q.Estado = c("SIGLAESTADO");
            q.Logradouro = c("ENDERECOESTAB");
            q.Numero = c("NUMENDERESTAB");
            q.TipoLogradouro = TipoLogradouro(f("CODIGOTIPOLOGRAD")->AsInteger());
            // A Brazilian state takes the fixed code even if its country column says otherwise,
            // and so does a state without a country. The description below follows the same rule,
            // so code and name agree.
            q.CodigoPais = f("CODIGOPAIS")->IsNull() || brasil ? QStringLiteral("1058") : c("CODIGOPAIS");
            const QString complemento = c("COMPLENDERESTAB");
            // A complement with no letter or digit, such as "-" or an empty one, is sent as "SN".
            q.Complemento = tsTemLetraOuDigito(complemento) ? complemento : QStringLiteral("SN");
            q.DescricaoCidade = c("NOMEMUNIC");
            q.DescricaoPais = f("NOMEPAIS")->IsNull() || brasil ? QStringLiteral("Brasil") : c("NOMEPAIS");
            q.TipoBairro = QStringLiteral("Bairro");
            q.TelefoneNumero = c("NUMEROFONE");
            q.TelefoneDDD = c("DDDFONE");
            q.Email = c("EMAIL");
            // Null and "0" switch the calculation off; any other text that is not blank switches
            // it on.
            q.CalculoAutomaticoIbpt = !c("USALEITRANSPARENCIA").trimmed().isEmpty() && c("USALEITRANSPARENCIA").trimmed() != QLatin1String("0");
            q.TipoConta = c("TIPOINSCR").trimmed() == QLatin1String("1") ? QStringLiteral("PF") : QStringLiteral("PJ");
        }
    } catch (...) {
        // The dataset is released on this path as well as on the normal one below, and the
        // exception goes on to the caller unchanged.
        nDMSQLDataSet().DestruirSQL(ds);
        throw;
    }
    nDMSQLDataSet().DestruirSQL(ds);
    return q;
}

// The two entries differ when the company already exists: this one updates it and may leave a copy
// of the body in the folder, the next one changes nothing. Both register a company that is
// missing.
TnDadosEmpresaResponse TnSincronizadorEmpresa::ExecComDadosBanco(const TnWSReqComDadosBanco& req) { return Executar(req, true); }

TnDadosEmpresaResponse TnSincronizadorEmpresa::ExecConsultarCadastros(const TnWSReqComDadosBanco& req) { return Executar(req, false); }

TnDadosEmpresaResponse TnSincronizadorEmpresa::Executar(const TnWSReqComDadosBanco& req, bool atualizar)
{
    TnDadosEmpresaResponse r;
    // The result starts as a success, and only falhar withdraws it.
    r.ResponseComum.Sucesso = true;
    // Copies the code and messages of the step that failed into the result and returns it, so that
    // a step can end the run in one statement. The token already stored in the result is kept.
    auto falhar = [&r](const TnResponseComum& c) {
        r.ResponseComum.Sucesso = false;
        r.ResponseComum.Codigo = c.Codigo;
        r.ResponseComum.Mensagem = c.Mensagem;
        return r;
    };
    // 1. the office's configuration and token
    const TCfgNfse cfg = TnUtilNFSE::PegarCfgNfsePorEscrit(req.CodigoEscrit);
    r.Authorization = cfg.ExtrairURLDaCfgNfse(QStringLiteral("TokenApi"), false);
    // Done before the first request of the run, because the steps that follow send the token with
    // each call.
    RegistrarSegredoLog(r.Authorization);
    // 2. the office
    TnWSAtualizacaoEmpresaRequest q = CarregarDadosEscritorio(req.CodigoEscrit, r.Authorization);
    // 3. the city
    const TnResponseComum cidade = TnWSConsultadorMunicipio::New()->Exec({q.IdCidade, r.Authorization});
    // The city comes first, so a refusal here ends the run before a certificate is uploaded or a
    // company changed.
    if (!cidade.Sucesso) return falhar(cidade);
    // 4. the certificate
    const QString registrado = q.IDCertificado;
    const TnWSConsultarCertificadoResponse cert =
        TnWSConsultarCertificado::New()->Exec({q.CnpjCpf, registrado, r.Authorization});
    const auto cadastro = TnWSCadastroCertificado::New();
    // There are three outcomes: a valid certificate supplies its id; an expired one that is also
    // the recorded one ends the run; in the remaining cases the configured file is uploaded.
    // Recorded "A" and an expired "B" at the API therefore lead to an upload, while an expired "A"
    // does not.
    if (cert.ResponseComum.Sucesso) {
        q.IDCertificado = cert.IDCertificado;
    } else if (cert.CertificadoExpirado) {
        return falhar(cert.ResponseComum);
    } else {
        TnWSCadastroCertificadoRequest up;
        // The upload opens this value as a file path, despite its name.
        up.CaminhoCert = cfg.CertConteudo;
        up.Senha = cfg.SenhaCertificado();
        up.Authorization = r.Authorization;
        const TnWSCadastroCertificadoResponse enviado = cadastro->Exec(up);
        if (!enviado.ResponseComum.Sucesso) return falhar(enviado.ResponseComum);
        q.IDCertificado = enviado.Id;
    }
    // 5. record it
    if (q.IDCertificado != registrado) cadastro->GravarNoBanco(req.CodigoEscrit, q.IDCertificado);
    // 6. the municipality access, the numbering and the environment
    q.DadosPrefeitura.Login = cfg.ExtrairURLDaCfgNfse(QStringLiteral("UsuarioPrefeitura"), false);
    q.DadosPrefeitura.Senha = cfg.SenhaWebService();
    // The configuration's token entry stands in when no web service password is set.
    if (q.DadosPrefeitura.Senha.isEmpty()) q.DadosPrefeitura.Senha = cfg.ExtrairURLDaCfgNfse(QStringLiteral("Token"), false);
    q.DadosBanco.CodigoEscrit = req.CodigoEscrit;
    q.DadosBanco.Numero = req.Numero;
    q.DadosBanco.Serie = req.Serie;
    q.DadosBanco.NumeroLote = req.NumeroLote;
    // Without an update the folder stays empty, and Enviar then writes no copy even if it
    // registers the company.
    if (atualizar) q.DadosBanco.PathDir = req.PathDir;
    bool ok = false;
    const int ambiente = cfg.TipoAmbiente.trimmed().toInt(&ok);
    // Production is the default: "1" and a text that is not a number both select it, while another
    // number such as "2" does not.
    q.Producao = !ok || ambiente == 1;
    // 7. the company
    const TnResponseComum existe = TnWSConsultarEmpresa::New()->Exec({r.Authorization, q.CnpjCpf});
    // For a mere check, finding the company is enough; the run ends as a success with nothing sent
    // about it.
    if (existe.Sucesso && !atualizar) return r;
    const TnDadosEmpresaResponse e =
        existe.Sucesso ? TnWSAtualizacaoEmpresa::New()->Exec(q) : TnWSCadastroEmpresa::New()->Exec(q);
    if (!e.ResponseComum.Sucesso) return falhar(e.ResponseComum);
    return r;
}

// ---------------------------------------------------------------- invoice query and XML

TnWSConsultadorNotaResponse TnWSConsultadorNota::Exec(const TnWSConsultadorNotaRequest& req)
{
    // The answer is parsed into a local value here, not into the member that Valor reads, so the
    // fields below are looked up through tsValor.
    FReq = req;
    RegistrarSegredoLog(req.Token);
    TnWSConsultadorNotaResponse r;
    const TnResponseJson resp = TnWebServiceTecnoSpeed::New()->Get(QStringLiteral("nfse/") + req.IDNotaTerceiros, tsHeaders(req.Token));
    const TnJsonValor j = tsParse(resp.JsonResponse);
    if (resp.CodeResponse != 200) {
        tsFalha(r.ResponseComum, resp, tsValor(j, "error/message"));
        return r;
    }
    r.ResponseComum.Sucesso = true;
    r.NumeroNfse = tsValor(j, "numeroNfse");
    r.Status = tsValor(j, "status");
    r.SerieNfse = tsValor(j, "rps/serie");
    r.NumeroLote = tsInteiroOuZero(tsValor(j, "rps/lote"));
    r.ChaveVerificacao = tsValor(j, "retorno/codigoVerificacao");
    r.MSGRetorno = tsValor(j, "retorno/mensagemRetorno");
    r.Json = resp.JsonResponse;
    r.DataEmissao = tsDataAnoMesDia(tsValor(j, "rps/dataEmissao"));
    const QString numero = tsValor(j, "rps/numero");
    // The RPS number falls back to the integration id when the answer has none, and becomes 0 if
    // that is not a number either.
    r.NumeroRps = tsInteiroOuZero(numero.isEmpty() ? tsValor(j, "idIntegracao") : numero);
    // A note in one of these two states whose answer does not report a successful resolution
    // triggers a request for one. The response being filled still shows the state from before; a
    // later query sees the effect.
    if ((r.Status == QLatin1String("PROCESSANDO") || r.Status == QLatin1String("CONCLUIDO")) &&
        tsValor(j, "resolve/success").toLower() != QLatin1String("true"))
        SolicitarResolucao(req.IDNotaTerceiros, req.Token);
    // The situation and the cancellation date are filled for this state alone; in the others they
    // keep their initial values.
    if (r.Status == QLatin1String("CANCELADO")) {
        r.SituacaoNota = QStringLiteral("2");
        r.DataCancelamento = tsDataAnoMesDia(tsValor(j, "cancelamento/date"));
    }
    return r;
}

void TnWSConsultadorNota::SolicitarResolucao(const QString& id, const QString& token)
{
    // Without an id the path would name no note, so nothing is sent. The answer to the request is
    // not read, and a refusal does not affect the query that made it.
    if (id.isEmpty()) return;
    TnJsonValor corpo = TnJsonValor::Objeto();
    corpo.Add(QStringLiteral("identificacaoNota"), TnJsonValor::Texto(id));
    TnWebServiceTecnoSpeed::New()->Post(QStringLiteral("nfse/resolve/") + id, corpo.ParaJson(), tsHeaders(token));
}

TnWSBuscarXmlNotaResponse TnWSBuscarXmlNota::Exec(const TnWSBuscarXmlNotaRequest& req)
{
    FReq = req;
    RegistrarSegredoLog(req.Token);
    TnWSBuscarXmlNotaResponse r;
    const TnResponseJson resp = TnWebServiceTecnoSpeed::New()->Get(QStringLiteral("nfse/xml/") + req.IDNotaTerceiros, tsHeaders(req.Token));
    // On 200 the body is the XML itself, whatever the member's name says, and it is returned
    // without parsing.
    if (resp.CodeResponse == 200) {
        r.ResponseComum.Sucesso = true;
        r.XML = resp.JsonResponse;
        return r;
    }
    const TnJsonValor j = tsParse(resp.JsonResponse);
    r.ResponseComum.Codigo = QString::number(resp.CodeResponse);
    // 202 also counts as success, but brings a message and no XML, so a caller has to look at the
    // XML as well as at the flag. The message then stands at the root of the answer and not under
    // "error".
    r.ResponseComum.Sucesso = resp.CodeResponse == 202;
    r.ResponseComum.AddMensagem(tsValor(j, resp.CodeResponse == 202 ? "message" : "error/message"));
    return r;
}

// ---------------------------------------------------------------- emission

TnResponseComum TnEmissaoNotas::Emitir(const TnGeradorLoteRequest& reqLote, const QString& json, const QString& token)
{
    RegistrarSegredoLog(token);
    TnResponseComum r;
    const TnResponseJson resp = TnWebServiceTecnoSpeed::New()->Post(QStringLiteral("nfse"), json, tsHeaders(token));
    const TnJsonValor j = tsParse(resp.JsonResponse);
    if (resp.CodeResponse != 200) {
        QString mensagem = tsValor(j, "error/message");
        // For a conflict the API describes the note it already has; its situation, verification
        // code and issue date are added to the message so that the user can identify it.
        if (resp.CodeResponse == 409)
            mensagem += QStringLiteral(" - Situação:") + tsValor(j, "error/data/current/situacao") + QStringLiteral(" - Codigo Verificação:") +
                        tsValor(j, "error/data/current/codigoVerificacao") + QStringLiteral(" - Emissao:") +
                        tsValor(j, "error/data/current/emissao");
        tsFalha(r, resp, mensagem);
        if (resp.JsonResponse.contains(QStringLiteral("fields"))) r.AddMensagem(MensagemCampos(resp.JsonResponse));
        return r;
    }
    const TnJsonValor* documentos = j.Membro(QStringLiteral("documents"));
    // A 200 without the list leaves no ids to record, so it ends in an exception before either
    // table is touched.
    if (!documentos || !documentos->EhLista()) throw EnException(SnTecnoSpeedSemDocumentos);
    r.Sucesso = true;
    const QString protocolo = tsValor(j, "protocol");
    const TnMapperRps& m = *reqLote.MapperRps;
    const int escrit = reqLote.CodigoEscrit;
    // A field that is absent or null gives an empty lot or series, and the empty lot is stored as
    // 0; an absent number field also gives 0.
    const QString lote = m.NumeroLote && !m.NumeroLote->IsNull() ? m.NumeroLote->AsString() : QString();
    const int numero = m.IdentificacaoRpsNumero ? m.IdentificacaoRpsNumero->AsInteger() : 0;
    const QString serie = m.IdentificacaoRpsSerie && !m.IdentificacaoRpsSerie->IsNull() ? m.IdentificacaoRpsSerie->AsString() : QString();
    // The transaction is opened per document, so the rows already written for one document remain
    // if the next one fails.
    for (int i = 0; i < documentos->QtdeItens(); ++i) {
        const QString id = TnUtilJson::GetValorJson(documentos->Item(i), QStringLiteral("id"));
        TnTransacaoScope transacao;
        auto& db = nDMSQLDataSet();
        // The deletion goes by office, number and series and leaves out the lot. Sending RPS 57
        // again under a new lot thus replaces its old row instead of adding a second one.
        db.ExecutarSQLDireto(QStringLiteral("DELETE FROM LOTERPSAPITERCEIROS WHERE CODIGOESCRIT = ? AND NUMERONS = ? AND SERIENS = ?"),
                             {escrit, numero, serie});
        db.ExecutarSQLDireto(QStringLiteral("INSERT INTO LOTERPSAPITERCEIROS (CODIGOESCRIT, NUMEROLOTERPS, SERIENS, NUMERONS, ID, IDTOTAL, "
                                            "IDNOTATERCEIROS) VALUES (?, ?, ?, ?, 0, 0, ?)"),
                             {escrit, lote.toInt(), serie, numero, id});
        db.ExecutarSQLDireto(
            QStringLiteral("DELETE FROM LOTERPSPROTOCOLO WHERE CODIGOESCRIT = ? AND NUMERONSINICIO = ? AND SERIERPSORIGINAL = ?"),
            {escrit, numero, serie});
        // The range holds a single RPS, so its start and end are the same number: RPS 57 is stored
        // as 57 to 57. Start, series and lot are what the cancellation later uses to find this
        // row.
        db.ExecutarSQLDireto(QStringLiteral("INSERT INTO LOTERPSPROTOCOLO (CODIGOESCRIT, NUMEROLOTERPS, PROTOCOLORECEB, DATAEMISSAO, "
                                            "SERIERPSORIGINAL, STATUS, NUMERONSINICIO, NUMERONSFIM) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                             {escrit, lote.toInt(), protocolo, Now(), serie, QStringLiteral("2"), numero, numero});
        transacao.Commit();
    }
    return r;
}

// ---------------------------------------------------------------- cancellation

TnWSCanceladorNotaResponse TnWSCanceladorNota::ConsultarStatusCancelamento()
{
    // Works on the stored request, so Exec must have set it. For statuses other than 200 and 201
    // the response stays unsuccessful and without a message, which tells Exec to send the
    // cancellation.
    TnWSCanceladorNotaResponse r;
    const TnResponseJson resp =
        TnWebServiceTecnoSpeed::New()->Get(QStringLiteral("nfse/cancelar/status/") + FReq.Protocolo, tsHeaders(FReq.Token));
    const TnJsonValor j = tsParse(resp.JsonResponse);
    if (resp.CodeResponse == 200) {
        r.ResponseComum.Sucesso = true;
        r.ResponseComum.Codigo = QStringLiteral("200");
        // 200 means that the cancellation is done and not merely asked for, so the date and
        // protocol below are those of the result.
        r.SomenteSolicitacao = false;
        // The date must be in ISO form; the current moment replaces one that does not read.
        const QDateTime d = QDateTime::fromString(tsValor(j, "data/date"), Qt::ISODate);
        r.DataCancelamento = d.isValid() ? d : Now();
        r.ResponseComum.AddMensagem(tsValor(j, "data/response"));
        GravarProtocoloCancelamento(tsValor(j, "data/protocol"));
    } else if (resp.CodeResponse == 201) {
        r.ResponseComum.Sucesso = true;
        r.ResponseComum.Codigo = QStringLiteral("201");
        r.ResponseComum.AddMensagem(tsValor(j, "message"));
    }
    return r;
}

void TnWSCanceladorNota::GravarProtocoloCancelamento(const QString& protocolo)
{
    // An answer without a protocol must not erase the one already stored.
    if (protocolo.isEmpty()) return;
    TnTransacaoScope transacao;
    // The four conditions have to match what Emitir inserted; if the lot or series differs, no row
    // changes and no error is raised.
    nDMSQLDataSet().ExecutarSQLDireto(QStringLiteral("UPDATE LOTERPSPROTOCOLO SET PROTOCOLORECEB = ? WHERE CODIGOESCRIT = ? AND "
                                                     "NUMEROLOTERPS = ? AND NUMERONSINICIO = ? AND SERIERPSORIGINAL = ?"),
                                      {protocolo, FReq.Escritorio, FReq.NumeroLote.toInt(), FReq.NumeroNS, FReq.SerieNS});
    transacao.Commit();
}

TnWSCanceladorNotaResponse TnWSCanceladorNota::Exec(const TnWSCanceladorNotaRequest& req)
{
    FReq = req;
    RegistrarSegredoLog(req.Token);
    // The status is asked first, so repeating the call for a note already cancelled or in progress
    // returns that state and sends no second request.
    TnWSCanceladorNotaResponse status = ConsultarStatusCancelamento();
    if (status.ResponseComum.Sucesso) return status;
    TnWSCanceladorNotaResponse r;
    const TnResponseJson resp = TnWebServiceTecnoSpeed::New()->Post(QStringLiteral("nfse/cancelar/") + req.Id,
                                                                    QStringLiteral("{\"codigo\":\"1\"}"), tsHeaders(req.Token));
    const TnJsonValor j = tsParse(resp.JsonResponse);
    if (resp.CodeResponse == 200) {
        r.ResponseComum.Sucesso = true;
        // 200 here says only that the request was accepted. The flag tells the caller so, and the
        // date is the moment of asking until a later status query brings the real one.
        r.SomenteSolicitacao = true;
        r.DataCancelamento = Now();
        r.Json = resp.JsonResponse;
        GravarProtocoloCancelamento(tsValor(j, "data/protocol"));
    } else {
        tsFalha(r.ResponseComum, resp, tsValor(j, "error/message"));
    }
    return r;
}

} // namespace tecnospeed

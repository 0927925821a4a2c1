/*
 * Drives the VHSys REST API for NFS-e, from login and company setup to emitting, querying and
 * cancelling invoices. A command sends its request, gives the answer to LerResposta and then picks
 * values out of it with Valor. That answer is state held in the object, so LerResposta must run
 * before Valor, Faltando or Recusa, and a second answer replaces the first. TnSincronizadorEmpresa
 * chains the commands to prepare an office, carrying the login token and the consumer id from step
 * to step. Ids assigned by the API are stored in local tables, which TnVhSysRepository reads back.
 */
#include "nfse/modelo/TarvoNfseVHSysComandos_U.h"
#include "nfse/nClienteSoap.h"
#include "nfse/nUtilNFSE.h"
#include "pessoas/nTrocarCodigoPessoa.h"
#include "seguranca/nSegredo.h"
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
#include <QLocale>

namespace {

// MontarHeaders receives one flat list of alternating names and values, so each of these names
// must be followed directly by its value.
const QString kAuthorization = QStringLiteral("Authorization");
const QString kConsumerId = QStringLiteral("consumer-id");
const QString kSecretKey = QStringLiteral("secret-key");

// A body of strings, keys in order, empty values sent.
QString sgCorpo(const QList<QPair<QString, QString>>& membros)
{
    TnJsonValor o = TnJsonValor::Objeto();
    for (const auto& [nome, valor] : membros) o.Add(nome, TnJsonValor::Texto(valor));
    return JsonAscii(o.ParaJson());
}

// Strict reading, used for ids that end up in the database: " 42 " gives 42, while empty text or
// "42a" throws, so a bad id is not stored as 0.
qint64 sgInteiro(const QString& texto)
{
    bool ok = false;
    const qint64 v = texto.trimmed().toLongLong(&ok);
    if (!ok) throw EnException(FormatarTexto(QStringLiteral("\"%s\" não é um valor inteiro válido."), {texto}));
    return v;
}

// Lenient counterpart of sgInteiro for numbers that may be absent: empty text, letters or a value
// beyond the int range, such as 3000000000, all give 0.
int sgInteiroOuZero(const QString& texto)
{
    bool ok = false;
    const int v = texto.trimmed().toInt(&ok);
    return ok ? v : 0;
}

// These two accept a null field, giving empty text or 0, so a column the mapper does not have
// needs no test by the caller.
QString vhcTexto(const TnField* f) { return f ? f->AsString() : QString(); }
int sgNumero(const TnField* f) { return f ? f->AsInteger() : 0; }

} // namespace

namespace vhsys {

// Success is decided by the "success" value in the body alone; the HTTP status is only kept for
// messages. An answer that is not JSON is replaced by an empty object, so it ends as a refusal and
// not as a parsing error.
bool TnWsPadrao::LerResposta(const QString& resposta, int status)
{
    FResposta = resposta;
    FStatus = status;
    FJson = TnJSONUtil::EhJSON(resposta) ? TnUtilJson::Parse(resposta) : TnJsonValor::Objeto();
    return Valor(QStringLiteral("success")) == QLatin1String("true");
}

// Prefers the API's own message. When that is missing or blank, the status and the beginning of
// the raw answer are given, so that a proxy page or an empty body still leaves a clue.
QString TnWsPadrao::Recusa() const
{
    const QString mensagem = Valor(QStringLiteral("data/message"));
    if (!mensagem.trimmed().isEmpty()) return mensagem;
    return FormatarTexto(SnVHSysRecusaSemMensagem, {QString::number(FStatus), InicioRespostaRest(FResposta)});
}

// Returns the message for the first path without a value, in the order given, or empty text when
// all are present. A value made only of spaces counts as missing.
QString TnWsPadrao::Faltando(const QStringList& caminhos) const
{
    for (const QString& c : caminhos)
        if (Valor(c).trimmed().isEmpty()) return FormatarTexto(SnVHSysRespostaSemValor, {c, QString::number(FStatus)});
    return QString();
}

// ---------------------------------------------------------------- login

TnWSLoginResponse TnWSLogin::Exec(const QString& usuario, const QString& senha, const QString& secretKey)
{
    FReq.Login = usuario;
    FReq.Password = senha;
    FReq.SecretKey = secretKey;
    // Both secrets are registered before the request is made, so the log mask knows them by the
    // time anything about it is written.
    RegistrarSegredoLog(senha);
    RegistrarSegredoLog(secretKey);
    TnWSLoginResponse r;
    const auto ws = TnWebServiceVHSys::New();
    const QString resposta = ws->Post(
        QStringLiteral("v1/auth/login"), sgCorpo({{QStringLiteral("login"), usuario}, {QStringLiteral("password"), senha}}),
        TnJsonVHSysUtils::MontarHeaders({kSecretKey, secretKey}));
    const QString aparado = resposta.trimmed();
    // Text without any brace cannot be a JSON object and is handed on as the error, without going
    // through LerResposta. An empty answer does not stop here: it goes on to Recusa, whose message
    // includes the status.
    if (!aparado.isEmpty() && !aparado.contains(u'{')) {
        r.Erro = resposta;
        return r;
    }
    const bool sucesso = LerResposta(resposta, ws->CodeResponse);
    // A success without a token is of no use to the caller, so it is turned into a failure that
    // names the missing path.
    const QString falta = sucesso ? Faltando({QStringLiteral("data/access_token")}) : QString();
    if (sucesso && falta.isEmpty()) {
        r.Sucesso = true;
        const QString token = Valor(QStringLiteral("data/access_token"));
        // The token is registered without the "Bearer " prefix, so the mask can match it with or
        // without the prefix.
        RegistrarSegredoLog(token);
        // The prefix is stored with the token because callers put r.Token in the Authorization
        // header unchanged.
        r.Token = QStringLiteral("Bearer ") + token;
        r.TipoToken = Valor(QStringLiteral("data/token_type"));
    } else {
        r.Erro = sucesso ? falta : Recusa();
        r.Codigo = Valor(QStringLiteral("code"));
    }
    return r;
}

// ---------------------------------------------------------------- company configuration and certificate

TnWSEmpresaConfigResponse TnWSConfig::Exec(const TnWSEmpresaConfigRequest& req)
{
    FReq = req;
    RegistrarSegredoLog(req.SenhaPrefeitura);
    TnWSEmpresaConfigResponse r;
    const auto ws = TnWebServiceVHSys::New();
    const QString resposta = ws->Post(
        QStringLiteral("v1/empresa/config"),
        sgCorpo({{QStringLiteral("natureza_operacao"), QStringLiteral("1")},
                 {QStringLiteral("regime_tributacao"), QStringLiteral("1")},
                 {QStringLiteral("usuario_prefeitura"), req.UsuarioPrefeitura},
                 {QStringLiteral("senha_prefeitura"), req.SenhaPrefeitura}}),
        TnJsonVHSysUtils::MontarHeaders({kConsumerId, req.ConsumerId, kAuthorization, req.Authorization}));
    // Nothing in the answer is needed later, so success is accepted here without a Faltando check.
    if (LerResposta(resposta, ws->CodeResponse)) {
        r.Sucesso = true;
    } else {
        r.Erro = Recusa();
        r.Codigo = Valor(QStringLiteral("code"));
    }
    return r;
}

TnWSCadastroCertificadoResponse TnWSCadastroCertificado::Exec(const TnWSCadastroCertificadoRequest& req)
{
    FReq = req;
    // The certificate's content is registered as well as its password, since both travel in the
    // request body.
    RegistrarSegredoLog(req.Base64);
    RegistrarSegredoLog(req.Senha);
    TnWSCadastroCertificadoResponse r;
    const auto ws = TnWebServiceVHSys::New();
    const QString resposta = ws->Post(
        QStringLiteral("v1/certificado/salvar"),
        sgCorpo({{QStringLiteral("certificado_base64"), req.Base64},
                 {QStringLiteral("certificado_senha"), req.Senha},
                 {QStringLiteral("certificado_tipo"), QStringLiteral("A1")}}),
        TnJsonVHSysUtils::MontarHeaders({kConsumerId, req.ConsumerId, kAuthorization, req.Authorization, kSecretKey, req.SecretKey}));
    const bool sucesso = LerResposta(resposta, ws->CodeResponse);
    const QString falta = sucesso ? Faltando({QStringLiteral("data/id")}) : QString();
    if (sucesso && falta.isEmpty()) {
        r.Sucesso = true;
        r.Id = Valor(QStringLiteral("data/id"));
        const QDateTime d = QDateTime::fromString(Valor(QStringLiteral("data/certificado_expiracao")), Qt::ISODate);
        // The date is taken in UTC: an expiry at 23:30 with offset -03:00 is 02:30 UTC on the
        // following day, so the following day is kept. A missing or unreadable expiry leaves
        // DataExpiracao unset and the upload still counts as successful.
        if (d.isValid()) r.DataExpiracao = d.toUTC().date();
    } else {
        r.Erro = sucesso ? falta : Recusa();
        r.CodigoErro = Valor(QStringLiteral("code"));
    }
    return r;
}

// ---------------------------------------------------------------- company

QString TnWSCadastroEmpresa::CorpoEmpresa(const TnWSAtualizacaoEmpresaRequest& q)
{
    // Registration and update send this same body. It does not carry the company's own id, which
    // the update puts in the address instead.
    auto texto = [](const QString& v) { return TnJsonValor::Texto(v); };
    TnJsonValor endereco = TnJsonValor::Objeto();
    endereco.Add(QStringLiteral("id_cidade"), texto(q.IdCidade))
        .Add(QStringLiteral("logradouro"), texto(q.Logradouro))
        .Add(QStringLiteral("bairro"), texto(q.Bairro))
        .Add(QStringLiteral("numero"), texto(q.Numero))
        .Add(QStringLiteral("complemento"), texto(q.Complemento))
        .Add(QStringLiteral("cep"), texto(q.Cep));
    TnJsonValor telefone = TnJsonValor::Objeto();
    telefone.Add(QStringLiteral("ddd"), texto(q.TelefoneDDD))
        .Add(QStringLiteral("numero"), texto(q.TelefoneNumero))
        .Add(QStringLiteral("tipo_telefone"), texto(QStringLiteral("1")));
    TnJsonValor o = TnJsonValor::Objeto();
    o.Add(QStringLiteral("endereco_principal"), endereco)
        .Add(QStringLiteral("telefone_principal"), telefone)
        .Add(QStringLiteral("nome_fantasia"), texto(q.NomeFantasia))
        .Add(QStringLiteral("nome_razao_social"), texto(q.NomeRazaoSocial))
        .Add(QStringLiteral("cnpj_cpf"), texto(q.CnpjCpf))
        .Add(QStringLiteral("email"), texto(q.Email))
        .Add(QStringLiteral("tipo_conta"), texto(q.TipoConta))
        .Add(QStringLiteral("insc_municipal"), texto(q.InscMunicipal))
        .Add(QStringLiteral("status"), texto(QStringLiteral("1")));
    return JsonAscii(o.ParaJson());
}

TnDadosEmpresaResponse TnWSCadastroEmpresa::Exec(const TnWSAtualizacaoEmpresaRequest& req)
{
    FReq = req;
    const auto ws = TnWebServiceVHSys::New();
    const QString resposta = ws->Post(QStringLiteral("v1/empresa/salvar"), CorpoEmpresa(req),
                                      TnJsonVHSysUtils::MontarHeaders({kAuthorization, req.Authorization}));
    return LerDadosEmpresa(resposta, ws->CodeResponse, QStringLiteral("data/code"));
}

// Shared by registration and update, whose answers hold the error code at different paths, hence
// the last parameter. Both ids are required because ExecComDadosBanco stores one and sends the
// other with its later calls.
TnDadosEmpresaResponse TnWSCadastroEmpresa::LerDadosEmpresa(const QString& resposta, int status, const QString& caminhoCodigoErro)
{
    TnDadosEmpresaResponse r;
    const bool sucesso = LerResposta(resposta, status);
    const QString falta = sucesso ? Faltando({QStringLiteral("data/id"), QStringLiteral("data/consumer_id")}) : QString();
    if (sucesso && falta.isEmpty()) {
        r.Sucesso = true;
        r.Id = Valor(QStringLiteral("data/id"));
        r.ConsumerId = Valor(QStringLiteral("data/consumer_id"));
    } else {
        r.Erro = sucesso ? falta : Recusa();
        r.CodigoErro = Valor(caminhoCodigoErro);
    }
    return r;
}

TnDadosEmpresaResponse TnWSAtualizacaoEmpresa::Exec(const TnWSAtualizacaoEmpresaRequest& req)
{
    FReq = req;
    const auto ws = TnWebServiceVHSys::New();
    // The id completes the address, so it must not be empty; ExecComDadosBanco chooses this class
    // only when one is stored.
    const QString resposta = ws->Put(QStringLiteral("v1/empresa/atualizar/") + req.Id, CorpoEmpresa(req),
                                     TnJsonVHSysUtils::MontarHeaders({kAuthorization, req.Authorization}));
    return LerDadosEmpresa(resposta, ws->CodeResponse, QStringLiteral("code"));
}

// ---------------------------------------------------------------- municipality

TnMunicipioResponse TnWSConsultadorMunicipio::Exec(const TnWSMunicipioRequest& req)
{
    FReq = req;
    TnMunicipioResponse r;
    const auto ws = TnWebServiceVHSys::New();
    const QString resposta = ws->Get(QStringLiteral("v1/cidade?codigo_ibge=") + req.CodigoIBGE,
                                     TnJsonVHSysUtils::MontarHeaders({kAuthorization, req.Authorization}));
    if (LerResposta(resposta, ws->CodeResponse)) {
        const TnJsonValor* lista = FJson.Caminho(QStringLiteral("data"));
        // An accepted request can still bring an empty list, which is reported as a city not
        // found. When several cities come back, the first is used.
        if (lista && lista->EhLista() && lista->QtdeItens() > 0) {
            r.Sucesso = true;
            r.ID = TnUtilJson::GetValorJson(lista->Item(0), QStringLiteral("id"));
        } else {
            r.Erro = FormatarTexto(SnVHSysCidadeNaoEncontrada, {req.CodigoIBGE});
        }
    } else {
        r.Erro = Recusa();
        r.CodigoErro = Valor(QStringLiteral("code"));
    }
    return r;
}

// Builds the request from a code and a token, and returns a result holding either the id or the
// error details.
TnMunicipioResponse TnWSConsultadorMunicipio::GetId(const QString& codigoIbge, const QString& token)
{
    TnWSMunicipioRequest req;
    req.CodigoIBGE = codigoIbge;
    req.Authorization = token;
    const TnMunicipioResponse m = Exec(req);
    TnMunicipioResponse r;
    r.Sucesso = m.Sucesso;
    if (m.Sucesso) {
        r.ID = m.ID;
    } else {
        r.Erro = m.Erro;
        r.CodigoErro = m.CodigoErro;
    }
    return r;
}

// Answers are kept in this object by IBGE code alone. A repeated code is served from the map
// without another request, whichever token comes with it.
TnMunicipioResponse TnWSConsultadorMunicipioCache::Exec(const TnWSMunicipioRequest& req)
{
    const auto it = FDic.constFind(req.CodigoIBGE);
    if (it != FDic.constEnd()) return it.value();
    const TnMunicipioResponse r = TnWSConsultadorMunicipio::Exec(req);
    FDic.insert(req.CodigoIBGE, r);
    return r;
}

// ---------------------------------------------------------------- synchronisation

QString TnSincronizadorEmpresa::Credencial(const QString& chave, const QString& padrao)
{
    const QString guardado = ConfiguracaoServicoNfse(chave, padrao);
    // The setting may be stored encrypted or in plain text, and only a value recognised as
    // encrypted is deciphered. The clear value is registered for masking before anyone can use it.
    const QString claro = nSegredo::Cifrado(guardado) ? nSegredo::Decifrar(guardado) : guardado;
    RegistrarSegredoLog(claro);
    return claro;
}

TnWSAtualizacaoEmpresaRequest TnSincronizadorEmpresa::CarregarDadosEscritorio(int codigoEscrit, const QString& token)
{
    TnWSAtualizacaoEmpresaRequest q;
    q.Authorization = token;
    // The left join lets an office that has no API id yet still return its row, with ID empty. The
    // other joins are inner: without a matching establishment or municipality there is no row, and
    // the request goes back holding only the token.
    TnClientDataSet* ds = nDMSQLDataSet().ExecutarSQL(
        QStringLiteral("select es.ENDERECOESTAB, es.BAIRROENDERESTAB, es.NUMENDERESTAB, es.COMPLENDERESTAB, es.CEPENDERESTAB, "
                       "es.DDDFONE, es.NUMEROFONE, es.NOMEESTAB, es.NOMEFANTASIA, es.TIPOINSCR, es.INSCRFEDERAL, es.INSCRMUNIC, "
                       "es.EMAIL, m.CODIGORAIS, eap.ID from ESCRITORIO e "
                       "join ESTAB es on es.CODIGOEMPRESA = e.CODIGOEMPRESA and es.CODIGOESTAB = e.CODIGOESTAB "
                       "join MUNICIPIO m on m.SIGLAESTADO = es.SIGLAESTADO and m.CODIGOMUNIC = es.CODIGOMUNIC "
                       "left join ESCRITORIOAPITERCEIROS eap on eap.CODIGOESCRIT = e.CODIGOESCRIT where e.CODIGOESCRIT = ?"),
        {codigoEscrit});
    // The dataset must be released on both paths: the catch frees it and rethrows, and normal
    // completion frees it after the block.
    try {
        if (!ds->IsEmpty()) {
            auto c = [ds](const char* nome) { return ds->FieldByName(QString::fromLatin1(nome))->AsString(); };
            q.Id = c("ID");
            q.Logradouro = c("ENDERECOESTAB");
            // At this stage the field holds the municipality's code from the database.
            // ExecComDadosBanco uses it to look up the city and then overwrites it with the API's
            // own id.
            q.IdCidade = c("CODIGORAIS");
            q.Bairro = c("BAIRROENDERESTAB");
            q.Numero = c("NUMENDERESTAB");
            q.Complemento = c("COMPLENDERESTAB");
            q.Cep = c("CEPENDERESTAB");
            q.TelefoneDDD = c("DDDFONE");
            q.TelefoneNumero = c("NUMEROFONE");
            q.NomeRazaoSocial = c("NOMEESTAB");
            q.NomeFantasia = c("NOMEFANTASIA");
            q.TipoConta = c("TIPOINSCR").trimmed() == QLatin1String("1") ? QStringLiteral("PF") : QStringLiteral("PJ");
            q.CnpjCpf = c("INSCRFEDERAL");
            q.InscMunicipal = c("INSCRMUNIC");
            q.Email = c("EMAIL");
        }
    } catch (...) {
        nDMSQLDataSet().DestruirSQL(ds);
        throw;
    }
    nDMSQLDataSet().DestruirSQL(ds);
    return q;
}

// Runs the steps in order and returns the error of the first one refused. Earlier steps are not
// undone: if step 6 or 7 fails, the id saved in step 5 remains, so the next run updates the
// company and does not register it again.
TnDadosEmpresaResponse TnSincronizadorEmpresa::ExecComDadosBanco(int codigoEscrit, const std::shared_ptr<TnWSConsultadorMunicipioCache>&)
{
    TnDadosEmpresaResponse r;
    const QString login = Credencial(SnChaveVHSysLogin, SnVHSysLoginPadrao);
    const QString senha = Credencial(SnChaveVHSysSenha);
    const QString secretKey = Credencial(SnChaveVHSysSecretKey);
    // Checked before any request is made. The message shows the key without its first segment and
    // then in full: "a/b/c" appears as "b/c" and "a/b/c".
    for (const auto& [valor, chave] : {qMakePair(login, SnChaveVHSysLogin), qMakePair(senha, SnChaveVHSysSenha),
                                       qMakePair(secretKey, SnChaveVHSysSecretKey)}) {
        if (valor.isEmpty()) {
            r.Erro = FormatarTexto(SnVHSysCredencialAusente, {chave.section(u'/', 1), chave});
            return r;
        }
    }

    // 1. log in
    const TnWSLoginResponse l = TnWSLogin::New()->Exec(login, senha, secretKey);
    if (!l.Sucesso) {
        r.Erro = l.Erro;
        r.CodigoErro = l.Codigo;
        return r;
    }
    // 2. the office's data
    TnWSAtualizacaoEmpresaRequest q = CarregarDadosEscritorio(codigoEscrit, l.Token);
    // 3. the API's city
    const TnMunicipioResponse m = TnWSConsultadorMunicipio::New()->GetId(q.IdCidade, q.Authorization);
    if (!m.Sucesso) {
        r.Erro = m.Erro;
        r.CodigoErro = m.CodigoErro;
        return r;
    }
    // The body must carry the API's id for the city, so this replacement has to come before the
    // company is registered or updated.
    q.IdCidade = m.ID;
    // 4. register or update the company
    const TnDadosEmpresaResponse e =
        q.Id.isEmpty() ? TnWSCadastroEmpresa::New()->Exec(q) : TnWSAtualizacaoEmpresa::New()->Exec(q);
    if (!e.Sucesso) {
        r.Erro = e.Erro;
        r.CodigoErro = e.CodigoErro;
        return r;
    }
    // 5. keep its id
    {
        // Converted before the transaction opens, so an id that is not a number throws while the
        // stored row is still untouched.
        const qint64 id = sgInteiro(e.Id);
        TnTransacaoScope transacao;
        // Deleting first leaves a single row for the office whether or not it had one. The
        // transaction joins the two statements, so a failed insert does not cost the office its
        // previous id.
        nDMSQLDataSet().ExecutarSQLDireto(QStringLiteral("DELETE FROM ESCRITORIOAPITERCEIROS WHERE CODIGOESCRIT = ?"), {codigoEscrit});
        nDMSQLDataSet().ExecutarSQLDireto(QStringLiteral("INSERT INTO ESCRITORIOAPITERCEIROS (CODIGOESCRIT, ID) VALUES (?, ?)"),
                                          {codigoEscrit, id});
        transacao.Commit();
    }
    // 6. the municipality's access
    const TCfgNfse cfg = TnUtilNFSE::PegarCfgNfsePorEscrit(codigoEscrit);
    TnWSEmpresaConfigRequest cq;
    cq.UsuarioPrefeitura = cfg.ExtrairURLDaCfgNfse(QStringLiteral("UsuarioPrefeitura"), false);
    cq.SenhaPrefeitura = cfg.SenhaWebService();
    // When no web service password is set, the configured "Token" is sent in its place.
    if (cq.SenhaPrefeitura.isEmpty()) cq.SenhaPrefeitura = cfg.ExtrairURLDaCfgNfse(QStringLiteral("Token"), false);
    cq.ConsumerId = e.ConsumerId;
    cq.Authorization = l.Token;
    const TnWSEmpresaConfigResponse c = TnWSConfig::New()->Exec(cq);
    if (!c.Sucesso) {
        r.Erro = c.Erro;
        r.CodigoErro = c.Codigo;
        return r;
    }
    // 7. the certificate
    TnWSCadastroCertificadoRequest crt;
    crt.Base64 = cfg.CertConteudo;
    crt.Senha = cfg.SenhaCertificado();
    crt.ConsumerId = e.ConsumerId;
    crt.SecretKey = secretKey;
    crt.Authorization = l.Token;
    const TnWSCadastroCertificadoResponse cr = TnWSCadastroCertificado::New()->Exec(crt);
    if (!cr.Sucesso) {
        r.Erro = cr.Erro;
        r.CodigoErro = cr.CodigoErro;
        return r;
    }
    // 8.
    r.Sucesso = true;
    r.ConsumerId = e.ConsumerId;
    r.Token = l.Token;
    // May be unset, because the upload succeeds even when the API gives no readable expiry.
    r.CertificadoVencimento = cr.DataExpiracao;
    return r;
}

// ---------------------------------------------------------------- invoice query

TnWSConsultadorNotaResponse TnWSConsultadorNota::Exec(const TnWSConsultadorNotaRequest& req)
{
    FReq = req;
    TnWSConsultadorNotaResponse r;
    const QString caminho = QStringLiteral("v1/nfse/id/") + QString::number(req.Id);
    const auto ws = TnWebServiceVHSys::New();
    const QString resposta = ws->Get(caminho, TnJsonVHSysUtils::MontarHeaders({kConsumerId, req.ConsumerId, kAuthorization, req.Token}));
    // Reads whichever answer the object holds at the time of the call, so it can be declared here
    // but is only meaningful after LerResposta.
    auto v = [this](const char* c) { return Valor(QString::fromLatin1(c)); };
    if (!LerResposta(resposta, ws->CodeResponse)) {
        r.Erro = Recusa();
        r.CodigoErro = v("code");
        return r;
    }
    r.Sucesso = true;
    r.NumeroNfse = v("data/nota_numero");
    r.SerieNfse = v("data/serie_rps");
    r.NumeroRps = sgInteiroOuZero(v("data/numeracao_rps"));
    const QString data = v("data/nota_data_emissao_rps").trimmed();
    // Two forms are accepted: day first with slashes, or ISO. For the latter only the first ten
    // characters count, so "2024-05-07 10:00:00" is read as "2024-05-07".
    QDate d = QDate::fromString(data, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) d = QDate::fromString(data.left(10), Qt::ISODate);
    // The time of day is dropped in favour of midnight. A date in neither form is replaced by the
    // current moment, so DataEmissao always has a value.
    r.DataEmissao = d.isValid() ? QDateTime(d, QTime(0, 0)) : Now();
    r.NumeroLote = sgInteiroOuZero(v("data/numeracao_lote"));
    r.Status = v("data/nota_situacao");
    r.ChaveVerificacao = v("data/nota_chave");
    r.Json = resposta;
    // PastaLog is joined as it stands, so it has to end with a separator. Lot 12, RPS 345 and
    // series A give "consulta_lote_12_rps_345_serie_A_request.txt".
    const QString arquivo = req.PastaLog + QStringLiteral("consulta_lote_") + QString::number(r.NumeroLote) + QStringLiteral("_rps_") +
                            QString::number(r.NumeroRps) + QStringLiteral("_serie_") + r.SerieNfse + QStringLiteral("_request.txt");
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    // Only the address is written to the file; the headers, and with them the token, are left out.
    GravarArquivo(TnWebServiceVHSys::UrlBase() + caminho, arquivo);
    return r;
}

// ---------------------------------------------------------------- emission

TnEmissaoResponse TnEmissaoNotas::Emitir(const TnGeradorLoteRequest& reqLote, const QString& json, const QString& token,
                                         const QString& consumerId, qint64 idAtualizar)
{
    TnEmissaoResponse r;
    const TnHeaders headers = TnJsonVHSysUtils::MontarHeaders({kAuthorization, token, kConsumerId, consumerId});
    const auto ws = TnWebServiceVHSys::New();
    // An idAtualizar of 0 means the API does not have the invoice yet and it is created; any other
    // value updates the invoice with that id.
    const QString resposta = idAtualizar == 0
                                 ? ws->Post(QStringLiteral("v1/nfse/salvar"), json, headers)
                                 : ws->Put(QStringLiteral("v1/nfse/atualizar/") + QString::number(idAtualizar), json, headers);
    auto v = [this](const char* c) { return Valor(QString::fromLatin1(c)); };
    if (!LerResposta(resposta, ws->CodeResponse)) {
        r.Erro = Recusa();
        return r;
    }
    // All three ids are stored below, so a success lacking any of them stops here, before the
    // database is touched and before emission is requested.
    r.Erro = Faltando({QStringLiteral("data/id"), QStringLiteral("data/cliente/id"), QStringLiteral("data/nfs_total/id")});
    if (!r.Erro.isEmpty()) return r;
    r.Sucesso = true;
    // The ids are taken now because the emission answer will replace this one in the object. One
    // that is not a number throws before the transaction begins.
    const qint64 idCliente = sgInteiro(v("data/cliente/id"));
    r.Id = sgInteiro(v("data/id"));
    const qint64 idTotal = sgInteiro(v("data/nfs_total/id"));

    // MapperRps must be set, as it is dereferenced without a test; its individual fields may be
    // null and then read as 0 or empty text.
    const TnMapperRps& m = *reqLote.MapperRps;
    const int escrit = reqLote.CodigoEscrit;
    const int lote = sgNumero(m.NumeroLote);
    const int cliente = sgNumero(m.CodigoCliente);
    const int numero = sgNumero(m.IdentificacaoRpsNumero);
    const QString serie = vhcTexto(m.IdentificacaoRpsSerie);
    {
        TnTransacaoScope transacao;
        auto& db = nDMSQLDataSet();
        // The row is identified by office, number and series, so saving the same RPS again
        // replaces its ids.
        db.ExecutarSQLDireto(QStringLiteral("DELETE FROM LOTERPSAPITERCEIROS WHERE CODIGOESCRIT = ? AND NUMERONS = ? AND SERIENS = ?"),
                             {escrit, numero, serie});
        db.ExecutarSQLDireto(QStringLiteral("INSERT INTO LOTERPSAPITERCEIROS (CODIGOESCRIT, NUMEROLOTERPS, SERIENS, NUMERONS, ID, IDTOTAL) "
                                            "VALUES (?, ?, ?, ?, ?, ?)"),
                             {escrit, lote, serie, numero, r.Id, idTotal});
        // The customer's id is kept per office, and the latest one the API returned replaces the
        // one before.
        db.ExecutarSQLDireto(QStringLiteral("DELETE FROM CLIENTEAPITERCEIROS WHERE CODIGOCLIENTE = ? AND CODIGOESCRIT = ?"), {cliente, escrit});
        db.ExecutarSQLDireto(QStringLiteral("INSERT INTO CLIENTEAPITERCEIROS (CODIGOCLIENTE, ID, CODIGOESCRIT) VALUES (?, ?, ?)"),
                             {cliente, idCliente, escrit});
        // The row covers a single invoice, so its number is both the start and the end of the
        // range, and the API's id takes the place of the protocol.
        db.ExecutarSQLDireto(QStringLiteral("INSERT INTO LOTERPSPROTOCOLO (CODIGOESCRIT, NUMEROLOTERPS, PROTOCOLORECEB, DATAEMISSAO, "
                                            "SERIERPSORIGINAL, STATUS, NUMERONSINICIO, NUMERONSFIM) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                             {escrit, lote, QString::number(r.Id), Now(), serie, QStringLiteral("2"), numero, numero});
        // Committed before emission is requested, so the ids survive a refusal there and remain
        // available for a later update.
        transacao.Commit();
    }

    TnJsonValor ids = TnJsonValor::Lista();
    // The API receives the id as text inside a list: 123 becomes {"ids":["123"]}.
    ids.Append(TnJsonValor::Texto(QString::number(r.Id)));
    TnJsonValor corpo = TnJsonValor::Objeto();
    corpo.Add(QStringLiteral("ids"), ids);
    const QString emitir = ws->Post(QStringLiteral("v1/nfse/emitir"), corpo.ParaJson(), headers);
    // The final result depends on this second answer. If emission is refused, Sucesso returns to
    // false but r.Id stays filled, since the invoice was already saved.
    r.Sucesso = LerResposta(emitir, ws->CodeResponse);
    if (!r.Sucesso) r.Erro = Recusa();
    return r;
}

// ---------------------------------------------------------------- cancellation

TnWSCanceladorNotaResponse TnWSCanceladorNota::Exec(const TnWSCanceladorNotaRequest& req)
{
    FReq = req;
    TnWSCanceladorNotaResponse r;
    // Written by hand without escaping, which holds because the only inserted value is a number:
    // id 123 gives {"ids":["123"],"motivo_cancelamento": "Cancelamento"}.
    const QString corpo = QStringLiteral("{\"ids\":[\"") + QString::number(req.Id) +
                          QStringLiteral("\"],\"motivo_cancelamento\": \"Cancelamento\"}");
    const auto ws = TnWebServiceVHSys::New();
    const QString resposta = ws->Post(
        QStringLiteral("v1/nfse/cancelar"), corpo, TnJsonVHSysUtils::MontarHeaders({kConsumerId, req.ConsumerId, kAuthorization, req.Token}));
    if (LerResposta(resposta, ws->CodeResponse)) {
        r.Sucesso = true;
        r.Json = resposta;
        // The local clock at the time of the answer is used, not a date read from it.
        r.DataCancelamento = Now();
    } else {
        r.Erro = Recusa();
        r.CodigoErro = Valor(QStringLiteral("code"));
    }
    return r;
}

// ---------------------------------------------------------------- repository

TnClientDataSet* TnVhSysRepository::GetDadosRps(int codigoEscrit, int numeroIni, int numeroFim, const QString& serie)
{
    // The caller receives the open dataset and has to release it, as CarregarDadosEscritorio does
    // with DestruirSQL. Both ends of the range are included, so 10 to 10 finds number 10. The
    // series is passed before the numbers to follow the order of the placeholders, not that of the
    // parameters.
    return nDMSQLDataSet().ExecutarSQL(
        QStringLiteral("SELECT SERIENS, NUMERONS, ID, IDTOTAL FROM LOTERPSAPITERCEIROS WHERE CODIGOESCRIT = ? AND SERIENS = ? "
                       "AND NUMERONS BETWEEN ? AND ?"),
        {codigoEscrit, serie, numeroIni, numeroFim});
}

// Gives empty text when no id is stored for this customer in this office; the same customer may
// have a different id in another office.
QString TnVhSysRepository::GetIdCliente(int codigoCliente, int codigoEscrit)
{
    const QVariant v = nDMSQLDataSet().PegarValorCampo(QStringLiteral("CLIENTEAPITERCEIROS"), QStringLiteral("ID"),
                                                       TnCondicao(QStringLiteral("CODIGOCLIENTE = ? AND CODIGOESCRIT = ?"), {codigoCliente, codigoEscrit}));
    return v.isNull() ? QString() : v.toString();
}

// Empty text means no id has been saved for the office, the same condition on which
// ExecComDadosBanco registers the company instead of updating it.
QString TnVhSysRepository::GetIdEscrit(int codigoEscrit)
{
    const QVariant v = nDMSQLDataSet().PegarValorCampo(QStringLiteral("ESCRITORIOAPITERCEIROS"), QStringLiteral("ID"),
                                                       TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {codigoEscrit}));
    return v.isNull() ? QString() : v.toString();
}

} // namespace vhsys

/*
 * Issues, queries and cancels service invoices through a cloud NFS-e service, exchanging JSON
 * documents. TnGeradorLoteSIGISS holds the shared work: it chooses between the national layout and
 * the other one, fetches a token for each request and posts the document. The query and cancel
 * classes each own a generator and send through its Enviar. For an RPS the steps are validate,
 * build, send, read the answer and store the protocol, with results passed on in the generator's
 * fields. AbrirLog and DefinirModo come first in each Exec, since building and sending depend on
 * what they set.
 */
#include "nfse/modelo/TarvoNfseSIGISS_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/nClienteSoap.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nWsdlMunicipal.h"
#include "seguranca/nSegredo.h"
#include "core/nExceptions.h"
#include "core/nPastaTemp.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nConexao.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "net/nMascaraLog.h"
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace sigiss_nuvem {

const TnRegistroGeradorLote<TnGeradorLoteSIGISS> kRegistroGeradorSigiss("TnGeradorLoteSIGISS");
const TnRegistroConsultadorNfse<TnConsultadorNfseSIGISS> kRegistroConsultorSigiss("TnConsultadorNfseSIGISS");
const TnRegistroCanceladorNfse<TnCanceladorNfseSIGISS> kRegistroCanceladorSigiss("TnCanceladorNfseSIGISS");

// A missing field object and a NULL value both read as empty text, so callers can pass a mapper's
// field without testing it.
QString sgTexto(const TnField* f) { return !f || f->IsNull() ? QString() : f->AsString(); }
bool sgNulo(const TnField* f) { return !f || f->IsNull(); }
bool sgBooleano(const TnField* f) { return f && !f->IsNull() && f->AsBoolean(); }
Decimal sgDecimalDe(const TnField* f)
{
    if (!f || f->IsNull()) return Decimal(0);
    // A text column may hold a decimal comma: " 12,50 " is read as 12.50. Other types are taken as
    // decimals directly.
    if (f->DataType() == TnFieldType::String) return Decimal::fromString(f->AsString().trimmed().replace(u',', u'.'));
    return f->AsDecimal();
}

bool sgEhNumeroJson(const QString& t)
{
    // The number grammar of JSON: "0.5" and "-3" pass, while "007", "+1", ".5" and "1." don't. The
    // caller trims first, because the final $ would also match before a closing line break.
    static const QRegularExpression re(QStringLiteral(R"(^-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?$)"));
    return re.match(t).hasMatch();
}

// number(x): the text unquoted; empty is null, a text that is no number
// travels as a string so that the document stays JSON.
TnJsonValor sgNumero(const QString& texto)
{
    // The trimmed text is what becomes a number, so " 12 " gives 12. A text that is no number
    // keeps its blanks, and a code such as "0123" travels as a string with its zero.
    const QString t = texto.trimmed();
    if (t.isEmpty()) return TnJsonValor::Nulo();
    if (!sgEhNumeroJson(t)) return TnJsonValor::Texto(texto);
    return TnJsonValor::Numero(t);
}
// sgDecimalJson(x): every comma a point, then number(x).
TnJsonValor sgDecimalJson(const QString& texto)
{
    // Works on a copy, since replace changes the string in place. "12,5" becomes the number 12.5;
    // a text that is no number also has its commas turned into points.
    QString t = texto;
    return sgNumero(t.replace(u',', u'.'));
}
// float(f): the field's value, integral values without decimals.
TnJsonValor sgFlutuante(const TnField* f)
{
    // A missing value is 0 here, unlike sgNumero, which gives null.
    if (!f || f->IsNull()) return TnJsonValor::Inteiro(0);
    return TnJsonValor::Numero(sgDecimalDe(f).toString());
}
// "0.00" with the Brazilian comma, whatever the machine's locale.
QString sgDoisDecimais(const TnField* f)
{
    // 12.5 gives "12,50", and a missing or NULL field counts as zero.
    return TnNfseUtils::IntFormatFloat(sgDecimalDe(f), 2).replace(u'.', u',');
}

// Removes every quote, inner ones too, which suits numbers, codes and Base64 text.
QString sgSemAspas(QString t) { return t.remove(u'"'); }
// Turns a list of one into its element by cutting the first and last character, whatever they are.
// An empty list, or a text shorter than two characters, gives an empty text.
QString sgSemPontas(const QString& t) { return t.size() >= 2 ? t.mid(1, t.size() - 2) : QString(); }
// The same, except that a JSON null stays "null" (not "ul").
QString sgSemPontasSalvoNulo(const QString& t) { return t == QLatin1String("null") ? t : sgSemPontas(t); }

// The value of `nome` of the first object of a JSON text of a list or an
// object, as JSON text ("" when absent).
QString sgJsonDe(const QString& texto, const QString& caminho)
{
    // Lets callers pass on the empty text left by an empty list: the result is empty instead of a
    // parse of nothing.
    if (!TnJSONUtil::EhJSON(texto)) return QString();
    return TnJSONUtil::GetValueJSON(TnUtilJson::Parse(texto), caminho);
}

void sgGravarTexto(const QString& caminho, const QString& texto)
{
    // Creates the folder when needed, and the file is then replaced, not appended to. A file that
    // can't be opened raises EnException, which in the generator's Exec ends the run.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EnException(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(caminho));
    f.write(texto.toUtf8());
}

// The configuration's credentials, registered for masking.
struct TSgCredenciais {
    QString Senha, Certificado, SenhaCertificado;
};
TSgCredenciais sgCredenciais(const TCfgNfse* cfg)
{
    TSgCredenciais c;
    // Without a configuration the credentials stay empty, and the document carries empty texts or,
    // in the national layout, nulls.
    if (!cfg) return c;
    c.Senha = cfg->SenhaWebService();
    c.Certificado = cfg->CertConteudo;
    c.SenhaCertificado = cfg->SenhaCertificado();
    // Each document builder calls this function, so the secrets are known to the log mask before
    // the document is sent or a copy of it is written.
    RegistrarSegredoLog(c.Senha);
    RegistrarSegredoLog(c.Certificado);
    RegistrarSegredoLog(c.SenhaCertificado);
    return c;
}

// A text of 250 characters cut at 200 comes back with 203, the three points included.
QString sgCortar(const QString& t, int n) { return t.size() > n ? t.left(n) + QStringLiteral("...") : t; }

} // namespace sigiss_nuvem

using namespace sigiss_nuvem;

TnJsonValor CriarValorJson(const QString& texto, bool nacional)
{
    // The national layout wants null where the other one takes an empty text, so a value of blanks
    // gives null there and stays as it is here. A text with content is passed on untrimmed in
    // both.
    if (nacional && texto.trimmed().isEmpty()) return TnJsonValor::Nulo();
    return TnJsonValor::Texto(texto);
}

TnJsonValor ContatoPrestadorJson(const TnContatoPrestador& c, bool nacional)
{
    TnJsonValor o = TnJsonValor::Objeto();
    o.Add(QStringLiteral("telefone"), CriarValorJson(c.PrestadorNumeroFone, nacional))
        .Add(QStringLiteral("email"), CriarValorJson(c.PrestadorEmail, nacional))
        .Add(QStringLiteral("telefoneDdd"), CriarValorJson(c.PrestadorDDDFone, nacional));
    return o;
}

QString UrlBaseNfseNuvem()
{
    QString url = ConfiguracaoServicoNfse(SnChaveSigissUrl, SnSigissUrlPadrao).trimmed();
    // The API paths are appended without a leading slash, so the configured address gets a final
    // one if it lacks it.
    if (!url.endsWith(u'/')) url += u'/';
    return url;
}

namespace sigiss_nuvem {
// Every string of the tree with the registered secrets masked (numbers, names
// and the rest as they are, so that the text stays JSON).
void sgMascararTextos(TnJsonValor& v)
{
    if (v.TipoValor() == TnJsonValor::Tipo::Texto) {
        const QString mascarado = MascararSegredosLog(v.Valor());
        if (mascarado != v.Valor()) v = TnJsonValor::Texto(mascarado);
    }
    // Goes down through members and list items, so that a secret inside a note is found as well as
    // one at the root.
    for (int i = 0; i < v.QtdeMembros(); ++i) sgMascararTextos(v.ValorMembro(i));
    for (int i = 0; i < v.QtdeItens(); ++i) sgMascararTextos(v.Item(i));
}
} // namespace sigiss_nuvem

QString MascararCredenciaisJson(const QString& documento)
{
    // An answer or document that isn't JSON can't be walked by field, so it is masked as plain
    // text.
    if (!TnJSONUtil::EhJSON(documento)) return MascararSegredosLog(documento);
    TnJsonValor raiz = TnUtilJson::Parse(documento);
    sgMascararTextos(raiz);
    // A second pass by name, over the root's members alone: it hides a credential even if its
    // value was not registered. Empty texts and nulls stay visible, so a file still shows that a
    // credential was not filled in.
    for (int i = 0; i < raiz.QtdeMembros(); ++i) {
        const QString& n = raiz.NomeMembro(i);
        if ((n == QLatin1String("senha") || n == QLatin1String("certificado") || n == QLatin1String("senhaCertificado")) &&
            raiz.ValorMembro(i).TipoValor() == TnJsonValor::Tipo::Texto && !raiz.ValorMembro(i).Valor().isEmpty())
            raiz.ValorMembro(i) = TnJsonValor::Texto(SnMascaraLog);
    }
    return raiz.ParaJson();
}

// ---------------------------------------------------------------- generator

void TnGeradorLoteSIGISS::DefinirModo(int codigoEscrit)
{
    // The layout follows from the system set for the office. It is read when building, sending and
    // storing, so it has to be set before any of them.
    FNacional = TnSistemasNfse::Sistema(TnUtilNFSE::PegarSistemaNFSeEscritorio(codigoEscrit)).LeiauteNacional;
}

void TnGeradorLoteSIGISS::AbrirLog()
{
    // Outside internal use the folder is empty, and Enviar hands that on as the log path. It is
    // worked out again at each Exec, so a change of the switch counts from the next run.
    FPastaLog = EhUsoInterno() ? PegarDirTemp() + QStringLiteral("nfse") : QString();
}

QString TnGeradorLoteSIGISS::NumeroRps() const { return sgTexto(FReq.MapperRps->IdentificacaoRpsNumero); }
QString TnGeradorLoteSIGISS::SerieRps() const { return sgTexto(FReq.MapperRps->IdentificacaoRpsSerie); }

TnGeradorLoteResponse TnGeradorLoteSIGISS::Exec(const TnGeradorLoteRequest& request)
{
    AbrirLog();
    FReq = request;
    DefinirModo(FReq.CodigoEscrit);
    FResp = TnGeradorLoteResponse();
    // Without rows or a mapper there is nothing to send: the answer is an empty response with no
    // error in it.
    if (!FReq.CdsRps || !FReq.MapperRps) return FResp;
    TnClientDataSet& rps = *FReq.CdsRps;
    rps.First();
    while (!rps.Eof()) {
        try {
            // An RPS that fails validation is reported and skipped, and the loop goes on with the
            // next one. An exception, in contrast, ends the run below.
            if (ValidarDados()) {
                if (FReq.Progresso) FReq.Progresso->Passo();
                ProcessarRps();
            }
        } catch (const std::exception& e) {
            // What was sent stays reported; the run stops at this RPS.
            const QString texto = dynamic_cast<const EnException*>(&e) ? static_cast<const EnException&>(e).Message()
                                                                       : QString::fromLocal8Bit(e.what());
            FResp.AddErro(SnSigissEnvioInterrompido.arg(NumeroRps(), SerieRps(), texto));
            return FResp;
        }
        // Neither ValidarDados nor ProcessarRps is given a row: they read the mapper's fields as
        // they stand at the cursor. Nothing in between may move it.
        rps.Next();
    }
    return FResp;
}

// Stops at the first problem, so an RPS gets one message per run even if several values are
// missing.
bool TnGeradorLoteSIGISS::ValidarDados()
{
    const TnMapperRps& m = *FReq.MapperRps;
    const QString cliente = sgTexto(m.TomadorRazaoSocial);
    // Each problem names its own RPS.
    const QString rps = SerieRps().trimmed() + u' ' + NumeroRps();
    if (sgTexto(m.TomadorContatoDDD).isEmpty() || sgTexto(m.TomadorContatoTelefone).isEmpty()) {
        FResp.AddErroDoRps(rps, SnSigissDddTelefone.arg(cliente));
        return false;
    }
    if (sgTexto(m.TomadorEnderecoCodigoMunicipio).isEmpty()) {
        FResp.AddErroDoRps(rps, SnSigissMunicipioCliente.arg(cliente));
        return false;
    }
    // The sender's e-mail belongs to the establishment linked to the office by company and
    // establishment code. The query runs again for each RPS that passed the two checks above.
    const QVariant email = PegarValorCampo(
        QStringLiteral("ESCRITORIO E JOIN ESTAB ES ON ES.CODIGOEMPRESA = E.CODIGOEMPRESA AND ES.CODIGOESTAB = E.CODIGOESTAB"),
        QStringLiteral("ES.EMAIL"), TnCondicao(QStringLiteral("E.CODIGOESCRIT = ?"), {FReq.CodigoEscrit}));
    if (email.isNull() || email.toString().isEmpty()) {
        FResp.AddErroDoRps(rps, SnSigissEmailEmpresa.arg(FReq.CodigoEscrit));
        return false;
    }
    if (sgTexto(m.TomadorEmail).isEmpty()) {
        FResp.AddErroDoRps(rps, SnSigissEmailCliente.arg(cliente));
        return false;
    }
    if (sgTexto(m.ServicoCodigoTributacaoMunicipio).isEmpty()) {
        FResp.AddErroDoRps(rps, SnSigissCodigoTributacao);
        return false;
    }
    return true;
}

QString TnGeradorLoteSIGISS::PegarArquivoRps() const
{
    // RPS 15 gives RPS_15.xml in the national layout and RPS_15.txt in the other. The series is
    // not part of the name, so a later write for the same number replaces the file.
    return PegarDirTemp() + QStringLiteral("RPS_") + NumeroRps() + (FNacional ? QStringLiteral(".xml") : QStringLiteral(".txt"));
}

void TnGeradorLoteSIGISS::ProcessarRps()
{
    FResp.ExtensaoArquivo = QStringLiteral("txt");
    // The outcome travels through these two fields, so they are cleared for each RPS; otherwise
    // the result of the one before could be taken for this one's.
    FEmissaoResp = TnEmissaoResponse();
    FRespostaInvalida = false;
    // Building comes first for another reason too: it works out FNumeroLote, which is stored with
    // the protocol once the answer is in.
    const QString documento = MontarJson();
    EnviarJson(documento);
    QString arquivo;
    // The request is kept on disk for the user in the national layout, and in the other one just
    // for internal use. The copy is masked, while the document sent holds the real credentials.
    if (FNacional || EhUsoInterno()) {
        arquivo = PegarDirTemp() + QStringLiteral("RPS_") + NumeroRps() +
                  (FReq.Cancelamento == 0 ? QStringLiteral("_JsonEnvio.json") : QStringLiteral("_JsonCancelamento.json"));
        FResp.AddAviso(QStringLiteral("Arquivo RPS_Json gerado em:") + arquivo);
        sgGravarTexto(arquivo, MascararCredenciaisJson(documento));
    }
    // EnviarJson has already reported an answer that isn't JSON, so leaving here avoids a second
    // message for the same RPS.
    if (FRespostaInvalida) return;
    if (FEmissaoResp.Sucesso) {
        if (FReq.Progresso) FReq.Progresso->Passo();
        // The lot file the user keeps holds no credential.
        FResp.LoteGerado = MascararCredenciaisJson(documento);
        if (FReq.Cancelamento == 0) {
            FResp.AddAviso(SnSigissRpsEnviado.arg(NumeroRps()).arg(FNumeroLote));
            if (FNacional) FResp.AddAviso(QStringLiteral("XML Resposta: ") + PegarArquivoRps());
        }
        return;
    }
    // The file name is set in this branch, because the national layout always writes the request
    // above.
    if (FNacional) {
        FResp.AddErro(FEmissaoResp.Erro);
        FResp.AddErro(QStringLiteral("JSON Requisição: ") + arquivo);
    } else {
        // In this layout the error can be the service's entire answer, so it goes to a file and
        // the message just points there.
        const QString txt = PegarArquivoRps();
        FResp.AddErro(QStringLiteral("Já informado. ") + txt);
        sgGravarTexto(txt, MascararSegredosLog(FEmissaoResp.Erro));
    }
}

void TnGeradorLoteSIGISS::Autenticar(TnToken& token)
{
    token.Init();
    TnApiRequest r;
    r.Init();
    r.Url = UrlBaseNfseNuvem() + QStringLiteral("api/v1/conta/acesso");
    r.Tipo = 0;
    const QString usuario = ConfiguracaoServicoNfse(SnChaveSigissUsuario, QString());
    // Without a configured user the token is requested with no Authorization header.
    if (!usuario.isEmpty()) {
        const QString guardada = ConfiguracaoServicoNfse(SnChaveSigissChave, QString());
        // The key may be stored encrypted or in clear; decryption is applied just to a value
        // recognised as encrypted.
        const QString chave = nSegredo::Cifrado(guardada) ? nSegredo::Decifrar(guardada) : guardada;
        RegistrarSegredoLog(chave);
        // HTTP Basic: user, colon and key are joined as UTF-8 and encoded in Base64.
        r.AddHeader(QStringLiteral("Authorization"),
                    QStringLiteral("Basic ") + QString::fromLatin1((usuario + u':' + chave).toUtf8().toBase64()));
    }
    // The token exchange is not logged: its answer is the secret itself.
    token.Retorno = TnApi::New()->Requisitar(r);
    if (TnJSONUtil::EhJSON(token.Retorno)) {
        const TnJsonValor v = TnUtilJson::Parse(token.Retorno);
        token.Retorno = v.ParaJson();
        // The value comes as JSON text with its quotes, which would otherwise end up inside the
        // Bearer header.
        token.Token = sgSemAspas(TnJSONUtil::GetValueJSON(v, QStringLiteral("data")));
        // Registered before the token is first used, since the next request may be logged together
        // with its headers.
        RegistrarSegredoLog(token.Token);
    }
}

QString TnGeradorLoteSIGISS::Enviar(const QString& caminho, const QString& corpo, const QString& nomeLog)
{
    TnToken token;
    // A token is fetched for each request and none is kept, so no expiry has to be tracked; each
    // send costs two calls.
    Autenticar(token);
    TnApiRequest r;
    r.Init();
    r.Url = UrlBaseNfseNuvem() + caminho;
    r.Tipo = 1;
    r.Corpo = corpo;
    r.AddHeader(QStringLiteral("Authorization"), QStringLiteral("Bearer %1").arg(token.Token));
    r.PathLog = FPastaLog;
    r.NomeLog = nomeLog;
    auto api = TnApi::New();
    const QString resposta = api->Requisitar(r);
    // Kept for the messages about answers that aren't JSON. The query and cancel classes read it
    // through their generator after their own Enviar.
    m_ultimoStatus = api->UltimoStatus();
    return resposta;
}

void TnGeradorLoteSIGISS::EnviarJson(const QString& documento)
{
    // In the national layout a request with Cancelamento 1 runs through this same method, but goes
    // to the cancel address and reports in RetornoCancelamento.
    const bool cancelar = FNacional && FReq.Cancelamento == 1;
    const QString a = Enviar(cancelar ? QStringLiteral("api/v1/nfse/cancelar") : QStringLiteral("api/v1/nfse/emitir"), documento,
                             QStringLiteral("SIGISS_RPS_") + NumeroRps());
    if (!TnJSONUtil::EhJSON(a)) {
        FEmissaoResp.Sucesso = false;
        // Tells ProcessarRps that the message has been added here.
        FRespostaInvalida = true;
        // The answer is put in last, so a percent sign followed by a digit inside it can't be
        // taken for a place still to be filled. It is quoted up to 200 characters.
        const QString erro = SnSigissRespostaInvalida.arg(NumeroRps(), SerieRps()).arg(m_ultimoStatus).arg(sgCortar(a.trimmed(), 200));
        FResp.AddErro(erro);
        if (cancelar) {
            FResp.RetornoCancelamento.Sucesso = false;
            FResp.RetornoCancelamento.Mensagem = erro;
        }
        return;
    }
    const TnJsonValor A = TnUtilJson::Parse(a);
    // Anything other than the text "true", a missing member included, counts as a refusal.
    if (TnUtilJson::GetValorJson(A, QStringLiteral("success")) != QLatin1String("true")) {
        FEmissaoResp.Sucesso = false;
        if (FNacional) {
            // A list such as ["CEP inválido"] loses its quotes first and its brackets next,
            // leaving CEP inválido. In the other order the same two cuts would do as well, but
            // both are needed.
            const QString e = sgSemPontas(sgSemAspas(TnJSONUtil::GetValueJSON(A, QStringLiteral("errors"))));
            if (FReq.Cancelamento == 1) {
                FResp.RetornoCancelamento.Sucesso = false;
                FResp.RetornoCancelamento.Mensagem = e;
            } else {
                FEmissaoResp.Erro = e;
            }
        } else {
            FEmissaoResp.Erro = a;
        }
        return;
    }
    // The service returns a list of RPS and one note is sent per request, so cutting the brackets
    // leaves the single object that the reads below expect.
    const QString r = sgSemPontas(TnJSONUtil::GetValueJSON(A, QStringLiteral("data/rps")));
    QString p = sgSemAspas(sgJsonDe(r, QStringLiteral("protocolo")));
    // Outside the national layout ["123"] has become [123] by now, and this cut leaves 123. A
    // plain null must survive as "null" so that the next test can recognise it.
    if (!FNacional) p = sgSemPontasSalvoNulo(p);
    // The protocol decides: an answer with success true but an empty or null protocol is still a
    // refusal, with its reasons in data/mensagens.
    if (!p.isEmpty() && p != QLatin1String("null")) {
        // Has to come before the protocol is set below: in the other layout it reads the list as
        // [123], brackets included, and would overwrite the clean value.
        LerRetornoRps(r);
        // Under 40 the protocol comes as a list of one string: the row keeps
        // the string itself.
        if (!FNacional) FResponseRps.Protocolo = p;
        // A cancellation writes nothing to the database here; its result goes back to the caller
        // in RetornoCancelamento. A lot number that isn't an integer becomes 0.
        if (cancelar) {
            TRetornoWS& ret = FResp.RetornoCancelamento;
            ret.Status = QStringLiteral("2");
            ret.ComplementoStatus.clear();
            ret.NumeroLote = FResponseRps.NumeroLote.toInt();
            ret.Situacao = 0;
            ret.Protocolo = FResponseRps.Protocolo;
            ret.DataCancelamento = Now();
            ret.DataRecebimento = ret.DataCancelamento;
            ret.Sucesso = true;
        } else {
            GravarProtocolo();
        }
        FEmissaoResp.Sucesso = true;
        return;
    }
    // National: data/mensagens is a list of objects, and the "correcao" of its object becomes the
    // reason. In the other layout the JSON text of the list is used whole.
    QString m = TnJSONUtil::GetValueJSON(A, QStringLiteral("data/mensagens"));
    if (FNacional) {
        m = sgSemPontas(m);
        if (!m.isEmpty()) m = TnUtilJson::GetValorJson(m, QStringLiteral("correcao"));
        // Writes the XML the service built from the request to the file of this RPS. After a
        // refusal that file therefore holds the request, and after an accepted issue the answer.
        DecodificarBase64(sgSemAspas(sgJsonDe(r, QStringLiteral("xmlRequisicao"))), true);
    }
    if (cancelar) {
        TRetornoWS& ret = FResp.RetornoCancelamento;
        ret.Sucesso = false;
        ret.Mensagem = m;
        // The full answer is kept, masked, beside the user's files: RPS 15 gives
        // Cancelar_Nfse_15.json in PathArquivo.
        ret.ArquivoRetorno =
            QDir(FReq.PathArquivo).filePath(QStringLiteral("Cancelar_Nfse_") + NumeroRps() + QStringLiteral(".json"));
        sgGravarTexto(ret.ArquivoRetorno, MascararSegredosLog(a));
    } else {
        FEmissaoResp.Erro = m;
    }
    FEmissaoResp.Sucesso = false;
}

void TnGeradorLoteSIGISS::LerRetornoRps(const QString& rps)
{
    const TnJsonValor r = TnUtilJson::Parse(rps);
    // Assigns each field from the answer, so no value of the RPS before remains in FResponseRps.
    // Values keep their JSON form apart from the quotes.
    auto v = [&r](const char* n) { return sgSemAspas(TnJSONUtil::GetValueJSON(r, QString::fromLatin1(n))); };
    FResponseRps.NumeroNota = v("numeroNota");
    FResponseRps.Protocolo = v("protocolo");
    FResponseRps.NumeroRps = v("numeroRps");
    FResponseRps.NumeroLote = v("numeroLote");
    FResponseRps.CodigoVerificador = v("codigoVerificador");
    FResponseRps.LinkNfse = v("linkNfse");
    FResponseRps.Cancelado = v("cancelado");
    FResponseRps.XmlRequisicao = v("xmlRequisicao");
    FResponseRps.XmlResposta = v("xmlResposta");
    FResponseRps.Status = v("status");
}

void TnGeradorLoteSIGISS::GravarProtocolo()
{
    const QString serie = SerieRps();
    const int numero = FReq.MapperRps->IdentificacaoRpsNumero->AsInteger();
    QString nota = sgSemAspas(FResponseRps.NumeroNota).trimmed();
    bool ok = false;
    // Drops leading zeros: "000123" is stored as 123. A number that doesn't fit an integer is
    // stored as it came.
    const qint64 n = nota.toLongLong(&ok);
    if (ok) nota = QString::number(n);
    // The protocol row and the note number belong together, so both statements run in one
    // transaction and Commit follows the second.
    TnTransacaoScope transacao;
    // The lot holds one RPS, so its first and last number are the same. The cancellation later
    // finds this row by office, lot and these two numbers.
    nDMSQLDataSet().ExecutarSQLDireto(
        QStringLiteral("INSERT INTO LOTERPSPROTOCOLO (CODIGOESCRIT, NUMEROLOTERPS, PROTOCOLORECEB, DATAEMISSAO, "
                       "SERIERPSORIGINAL, STATUS, NUMERONSINICIO, NUMERONSFIM) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
        {FReq.CodigoEscrit, FNumeroLote, FResponseRps.Protocolo, Now(), serie, QStringLiteral("2"), numero, numero});
    nDMSQLDataSet().ExecutarSQLDireto(
        QStringLiteral("UPDATE SERVICONOTACOMPLEM SET NFSENUMERO = ? WHERE CODIGOESCRIT = ? AND SERIENS = ? AND NUMERONS = ?"),
        {nota, FReq.CodigoEscrit, serie, numero});
    transacao.Commit();
    // Done after Commit: if the file can't be written, the protocol and the number of the issued
    // note are already stored.
    if (FNacional) DecodificarBase64(FResponseRps.XmlResposta, true);
}

QString TnGeradorLoteSIGISS::DecodificarBase64(const QString& texto, bool gravar)
{
    if (texto.isEmpty()) return QString();
    QByteArray limpo;
    // Keeps just the Base64 alphabet, which drops things such as line breaks or the backslash of
    // an escaped slash.
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' || u == '/' || u == '=')
            limpo.append(char(u));
    }
    const QString resultado = QString::fromUtf8(QByteArray::fromBase64(limpo));
    // Needs a request with a mapper, because PegarArquivoRps reads the RPS number from it. The
    // query never fills its generator's request and so passes false.
    if (gravar) sgGravarTexto(PegarArquivoRps(), resultado);
    return resultado;
}

QString TnGeradorLoteSIGISS::MontarJson() { return MontarDocumento().ParaJson(); }

// Builds the document of the current RPS. Besides returning it, the method sets FNumeroLote and
// FDadosContatoPrestador, so it isn't a pure read: the protocol stored after the send uses that
// lot number.
TnJsonValor TnGeradorLoteSIGISS::MontarDocumento()
{
    const TnMapperRps& m = *FReq.MapperRps;
    const TnMapperItensNota* it = FReq.MapperItensNota;
    const bool nac = FNacional;
    // Shorthand for a text field under the null rule of the current layout.
    auto t = [nac](const TnField* f) { return CriarValorJson(sgTexto(f), nac); };
    // Takes a pointer to a member of the items mapper, so that a missing mapper is handled in one
    // place and gives empty text.
    auto ti = [it](TnField* TnMapperItensNota::*campo) { return it ? sgTexto(it->*campo) : QString(); };
    const QString numeroRps = NumeroRps();

    // The lot number of this RPS: consecutive from the run's first.
    auto loteTexto = [this, &m]() {
        // With 50 as the first number, the third row gets 50 + 2 = 52. The first row returns the
        // field's own text, so its format is kept, while FNumeroLote holds the integer in both
        // cases.
        FNumeroLote = m.NumeroLote ? m.NumeroLote->AsInteger() : 0;
        const int registro = FReq.CdsRps ? FReq.CdsRps->RecNo() : 1;
        if (registro > 1) {
            FNumeroLote += registro - 1;
            return QString::number(FNumeroLote);
        }
        return sgTexto(m.NumeroLote);
    };

    TnJsonValor nota = TnJsonValor::Objeto();
    // The two numbers change places between the layouts. With lot 52 and RPS 15, the national
    // document has numeroRps 52 and numeroLote 15; the other has numeroRps 15 and numeroLote 52.
    // The call also sets FNumeroLote, which the protocol lookup further down needs.
    nota.Add(QStringLiteral("numeroRps"), CriarValorJson(nac ? loteTexto() : numeroRps, nac));
    nota.Add(QStringLiteral("serie"), t(m.IdentificacaoRpsSerie));
    // The time of day is dropped, and the same date serves as issue date and as competence date.
    // Without a date both are empty or null.
    const QString data = sgNulo(m.DataEmissao) ? QString() : m.DataEmissao->AsDateTime().date().toString(QStringLiteral("yyyy-MM-dd"));
    nota.Add(QStringLiteral("dataEmissao"), CriarValorJson(data, nac));
    nota.Add(QStringLiteral("dataCompetencia"), CriarValorJson(data, nac));
    // The same field under a different name in each layout.
    nota.Add(nac ? QStringLiteral("regimeApuracaoTributaria") : QStringLiteral("naturezaOperacao"), t(m.NaturezaOperacao));
    nota.Add(QStringLiteral("incentivoFiscal"), TnJsonValor::Booleano(true));
    nota.Add(QStringLiteral("optanteSimplesNacional"), TnJsonValor::Booleano(sgBooleano(m.OptanteSimplesNacional)));
    nota.Add(QStringLiteral("incentivadorCultural"), TnJsonValor::Booleano(sgBooleano(m.IncentivadorCultural)));
    nota.Add(QStringLiteral("regimeEspecialTributacao"), sgNumero(sgTexto(m.RegimeEspecialTributacao)));
    nota.Add(QStringLiteral("status"), TnJsonValor::Inteiro(1));
    if (nac) nota.Add(QStringLiteral("ValorDescontoCondicional"), TnJsonValor::Inteiro(0));

    TnJsonValor enderecoTomador = TnJsonValor::Objeto();
    enderecoTomador.Add(QStringLiteral("logradouro"), t(m.TomadorEndereco))
        .Add(QStringLiteral("numero"), t(m.TomadorEnderecoNumero))
        .Add(QStringLiteral("complemento"), t(m.TomadorEnderecoComplemento))
        .Add(QStringLiteral("bairro"), t(m.TomadorEnderecoBairro))
        .Add(QStringLiteral("codigoPais"), sgNumero(sgTexto(m.ServicoCodigoPais)))
        .Add(QStringLiteral("codigoMunicipio"), t(m.TomadorEnderecoCodigoMunicipio))
        .Add(QStringLiteral("descricaoMunicipio"), t(m.TomadorEnderecoNomeMunic))
        .Add(QStringLiteral("uf"), t(m.TomadorEnderecoUf))
        .Add(QStringLiteral("cep"), t(m.TomadorEnderecoCep))
        .Add(QStringLiteral("cidade"), t(m.TomadorEnderecoNomeMunic));
    if (nac) enderecoTomador.Add(QStringLiteral("codigoTributacaoNacional"), t(m.ServicoCodigoTributacaoNacional));

    bool imPrestadorOk = false;
    // In the national layout the client's registration is sent just when the provider's own is a
    // whole number other than zero: "1234" lets it through, while "", "0" or "12-3" give null.
    const int imPrestador = sgTexto(m.PrestadorInscricaoMunicipal).trimmed().toInt(&imPrestadorOk);
    TnJsonValor tomador = TnJsonValor::Objeto();
    tomador.Add(QStringLiteral("razaoSocial"), t(m.TomadorRazaoSocial))
        .Add(QStringLiteral("cpfCnpj"), t(m.TomadorInscrFederal))
        .Add(QStringLiteral("im"), nac && !(imPrestadorOk && imPrestador != 0) ? TnJsonValor::Nulo() : t(m.TomadorInscricaoMunicipal))
        .Add(QStringLiteral("ie"), t(m.TomadorInscricaoEstadual))
        .Add(QStringLiteral("endereco"), enderecoTomador)
        .Add(QStringLiteral("nomeFantasia"), t(m.TomadorNomeFantasia))
        .Add(QStringLiteral("codigoMunicipio"), t(m.TomadorEnderecoCodigoMunicipio));
    TnJsonValor contatoTomador = TnJsonValor::Objeto();
    contatoTomador.Add(QStringLiteral("telefone"), t(m.TomadorContatoTelefone))
        .Add(QStringLiteral("email"), t(m.TomadorEmail))
        .Add(QStringLiteral("telefoneDdd"), t(m.TomadorContatoDDD));
    tomador.Add(QStringLiteral("contato"), contatoTomador);
    tomador.Add(QStringLiteral("retemIss"), TnJsonValor::Booleano(sgBooleano(m.ServicoIssRetido)));
    nota.Add(QStringLiteral("tomador"), tomador);

    if (nac) {
        // With neither value present the work is written as a null CodigoART and a CodigoObra of
        // 0. If just the ART is there, CodigoObra goes through sgNumero and becomes null, not 0.
        const bool semObra = sgNulo(m.ServicoARTContrucaoCivil) && sgNulo(m.ServicoCodigoObraContrucaoCivil);
        TnJsonValor obra = TnJsonValor::Objeto();
        obra.Add(QStringLiteral("CodigoART"), semObra ? TnJsonValor::Nulo() : t(m.ServicoARTContrucaoCivil))
            .Add(QStringLiteral("CodigoObra"), semObra ? TnJsonValor::Inteiro(0) : sgNumero(sgTexto(m.ServicoCodigoObraContrucaoCivil)))
            .Add(QStringLiteral("DescricaoObra"), TnJsonValor::Nulo())
            .Add(QStringLiteral("IncricaoImobiliariaFiscal"), TnJsonValor::Nulo());
        nota.Add(QStringLiteral("obra"), obra);
        nota.Add(QStringLiteral("intermediarioServico"), TnJsonValor::Nulo());
    }

    // Amounts and rates are read as text and sent as JSON numbers, with the comma turned into a
    // point; an empty field gives null, not 0.
    auto d = [](const TnField* f) { return sgDecimalJson(sgTexto(f)); };
    // The RPS travels as one service line. Most amounts come from the RPS itself, a few from the
    // items mapper; without that mapper these are null. The municipality goes twice, as text in
    // codigoMunicipioPrestacaoServico and as a number in codigoMunicipio.
    TnJsonValor servico = TnJsonValor::Objeto();
    servico.Add(QStringLiteral("itemListaServico"), CriarValorJson(ti(&TnMapperItensNota::ItemListaServico), nac))
        .Add(QStringLiteral("issRetido"), TnJsonValor::Booleano(sgBooleano(m.ServicoIssRetido)))
        .Add(QStringLiteral("exigibilidadeIss"), CriarValorJson(QStringLiteral("1"), nac))
        .Add(QStringLiteral("numeroProcesso"), t(m.NumeroProcesso))
        .Add(QStringLiteral("discriminacao"), t(m.ServicoDiscriminacao))
        .Add(QStringLiteral("codigoTributacaoMunicipio"), t(m.ServicoCodigoTributacaoMunicipio))
        .Add(QStringLiteral("codigoMunicipioPrestacaoServico"), t(m.ServicoCodigoMunicipio))
        .Add(QStringLiteral("codigoCnae"), t(m.ServicoCodigoCnae))
        .Add(QStringLiteral("baseCalculo"), d(m.ServicoBaseCalculo))
        .Add(QStringLiteral("valorServico"), d(m.ServicoValorServicos))
        .Add(QStringLiteral("valorDeducoes"), TnJsonValor::Inteiro(0))
        .Add(QStringLiteral("quantidade"), sgDecimalJson(ti(&TnMapperItensNota::Quantidade)))
        .Add(QStringLiteral("valorIr"), d(m.ServicoValorIr))
        .Add(QStringLiteral("valorIssRetido"), sgDecimalJson(ti(&TnMapperItensNota::ValorIssRetido)))
        .Add(QStringLiteral("valorPis"), d(m.ServicoValorPis))
        .Add(QStringLiteral("valorCofins"), d(m.ServicoValorCofins))
        .Add(QStringLiteral("valorInss"), sgDecimalJson(ti(&TnMapperItensNota::ValorInss)))
        .Add(QStringLiteral("valorInssRetido"), sgDecimalJson(ti(&TnMapperItensNota::ValorIssRetido)))
        .Add(QStringLiteral("valorCsll"), d(m.ServicoValorCsll))
        .Add(QStringLiteral("aliquotaPis"), d(m.ServicoAliqPis))
        .Add(QStringLiteral("aliquotaCofins"), d(m.ServicoAliqCofins))
        .Add(QStringLiteral("aliquotaInss"), d(m.ServicoAliqInss))
        .Add(QStringLiteral("aliquotaIr"), d(m.ServicoAliqIr))
        .Add(QStringLiteral("aliquotaCsll"), d(m.ServicoAliqCsll))
        .Add(QStringLiteral("valorLiquidoNfse"), d(m.ServicoValorLiquidoNfse))
        .Add(QStringLiteral("descontoIncondicionado"), TnJsonValor::Inteiro(0))
        .Add(QStringLiteral("descontoCondicionado"), TnJsonValor::Inteiro(0))
        .Add(QStringLiteral("aliquota"), d(m.ServicoAliquota))
        .Add(QStringLiteral("unidade"), t(m.UnidadeCodigo))
        .Add(QStringLiteral("descricaoServico"), CriarValorJson(ti(&TnMapperItensNota::DescricaoServico), nac))
        .Add(QStringLiteral("codigoMunicipio"), sgFlutuante(m.ServicoCodigoMunicipio));
    if (nac) {
        // One positive amount is enough: PIS 0 with COFINS 3 gives true and the code "01"; with
        // both at zero or missing it is false and "00".
        const bool retemPisCofins = sgDecimalDe(m.ServicoValorPis) > Decimal(0) || sgDecimalDe(m.ServicoValorCofins) > Decimal(0);
        bool sitOk = false;
        // A tax situation that isn't an integer, or is empty, is sent as 0. The leading zero of a
        // value such as "02" is lost, as the member is a number.
        const int situacao = sgTexto(m.SituacaoTributaria).trimmed().toInt(&sitOk);
        servico.Add(QStringLiteral("CodigoNBS"), TnJsonValor::Nulo())
            .Add(QStringLiteral("RetemPisCofins"), TnJsonValor::Booleano(retemPisCofins))
            .Add(QStringLiteral("CodigoSituacaoTributariaPisCofins"),
                 TnJsonValor::Texto(retemPisCofins ? QStringLiteral("01") : QStringLiteral("00")))
            .Add(QStringLiteral("NumeroTipoRetencaoISSQN"),
                 TnJsonValor::Inteiro(sgDecimalDe(m.ServicoValorIssRetido) != Decimal(0) ? 3 : 1))
            .Add(QStringLiteral("NumeroTributacaoISSQN"), TnJsonValor::Inteiro(sitOk ? situacao : 0))
            .Add(QStringLiteral("ValorBasePisCofins"), d(m.ServicoBaseCalculo))
            .Add(QStringLiteral("ValorPisNaoRetido"), d(m.ServicoValorPis))
            .Add(QStringLiteral("ValorCofinsNaoRetido"), d(m.ServicoValorCofins))
            .Add(QStringLiteral("ValorReducaoAlimentacao"), TnJsonValor::Inteiro(0))
            .Add(QStringLiteral("ValorReducaoAssistenciaMedica"), TnJsonValor::Inteiro(0))
            .Add(QStringLiteral("ValorReducaoMateriais"), TnJsonValor::Inteiro(0))
            .Add(QStringLiteral("ValorReducaoSubContratado"), TnJsonValor::Inteiro(0))
            .Add(QStringLiteral("ValorReducaoTransporte"), TnJsonValor::Inteiro(0))
            .Add(QStringLiteral("ValorRetidoCP"), TnJsonValor::Inteiro(0))
            .Add(QStringLiteral("ValorRetidoCSLL"), d(m.ServicoValorCsll))
            .Add(QStringLiteral("ValorRetidoIRRF"), d(m.ServicoValorIr))
            .Add(QStringLiteral("observacoes"), TnJsonValor::Nulo());
    }
    TnJsonValor servicos = TnJsonValor::Lista();
    servicos.Append(servico);
    nota.Add(QStringLiteral("servicos"), servicos);
    TnJsonValor prestadorServico = TnJsonValor::Objeto();
    prestadorServico.Add(QStringLiteral("uf"), t(m.PrestadorUF))
        .Add(QStringLiteral("codigoMunicipio"), sgFlutuante(m.PrestadorCodigoMunicipio));
    nota.Add(QStringLiteral("prestadorServico"), prestadorServico);
    if (nac) {
        // These totals travel as text with a decimal comma, unlike the amounts above, which are
        // JSON numbers.
        nota.Add(QStringLiteral("ValorTotalTributacaoEstadual"), CriarValorJson(sgDoisDecimais(m.ValorTotalTributacaoEstadual), nac))
            .Add(QStringLiteral("ValorTotalTributacaoFederal"), CriarValorJson(sgDoisDecimais(m.ValorTotalTributacaoFederal), nac))
            .Add(QStringLiteral("ValorTotalTributacaoMunicipal"),
                 CriarValorJson(sgDoisDecimais(m.ValorTotalTributacaoMunicipal), nac))
            .Add(QStringLiteral("simplesNacional"), t(m.SituacaoPeranteSimplesNacional));
    }

    // From here on the document holds the credentials in clear. Each copy that goes to a file or
    // back to the user has to pass through MascararCredenciaisJson, as ProcessarRps does.
    const TSgCredenciais cred = sgCredenciais(FReq.CfgNfse);
    TnJsonValor raiz = TnJsonValor::Objeto();
    TnJsonValor notas = TnJsonValor::Lista();
    notas.Append(nota);
    raiz.Add(QStringLiteral("notas"), notas)
        .Add(QStringLiteral("usuario"), t(m.PrestadorCnpj))
        .Add(QStringLiteral("senha"), CriarValorJson(cred.Senha, nac))
        .Add(QStringLiteral("certificado"), CriarValorJson(cred.Certificado, nac))
        .Add(QStringLiteral("senhaCertificado"), CriarValorJson(cred.SenhaCertificado, nac))
        .Add(QStringLiteral("codigoIbgeCidade"), t(m.ServicoCodigoMunicipio));
    if (nac && FReq.Cancelamento == 1) {
        raiz.Add(QStringLiteral("motivoCancelamento"), TnJsonValor::Nulo());
        // Looks for the row GravarProtocolo stored, with the RPS number as both first and last.
        // FNumeroLote must therefore come out as it did at the issue; if no row matches, the
        // protocol is sent as null.
        const QVariant protocolo = PegarValorCampo(
            QStringLiteral("LOTERPSPROTOCOLO"), QStringLiteral("PROTOCOLORECEB"),
            TnCondicao(QStringLiteral("CODIGOESCRIT = ? AND NUMERONSINICIO = ? AND NUMERONSFIM = ? AND NUMEROLOTERPS = ?"),
                       {FReq.CodigoEscrit, numeroRps.toInt(), numeroRps.toInt(), FNumeroLote}));
        raiz.Add(QStringLiteral("protocolo"), CriarValorJson(protocolo.isNull() ? QString() : protocolo.toString().trimmed(), nac));
        raiz.Add(QStringLiteral("tipoCancelamento"), TnJsonValor::Inteiro(1));
        const QVariant nfse = PegarValorCampo(
            QStringLiteral("SERVICONOTACOMPLEM"), QStringLiteral("NFSENUMERO"),
            TnCondicao(QStringLiteral("CODIGOESCRIT = ? AND SERIENS = ? AND NUMERONS = ?"),
                       {FReq.CodigoEscrit, SerieRps(), numeroRps.toInt()}));
        // Sent as an empty text when no number is stored, not as null like the protocol.
        raiz.Add(QStringLiteral("numeroNota"), TnJsonValor::Texto(nfse.isNull() ? QString() : nfse.toString().trimmed()));
    }
    if (nac) {
        raiz.Add(QStringLiteral("homologacao"), TnJsonValor::Booleano(false));
        raiz.Add(QStringLiteral("numeroLote"), CriarValorJson(numeroRps, nac));
    } else {
        // Besides filling the member, this call is what sets FNumeroLote in this layout.
        raiz.Add(QStringLiteral("numeroLote"), CriarValorJson(loteTexto(), nac));
    }

    // Must be filled before ContatoPrestadorJson is called for the provider below.
    FDadosContatoPrestador.PrestadorNumeroFone = sgTexto(m.PrestadorNumeroFone);
    FDadosContatoPrestador.PrestadorEmail = sgTexto(m.PrestadorEmail);
    FDadosContatoPrestador.PrestadorDDDFone = sgTexto(m.PrestadorDDDFone);
    TnJsonValor enderecoPrestador = TnJsonValor::Objeto();
    enderecoPrestador.Add(QStringLiteral("logradouro"), t(m.PrestadorEnderecoLogradouro))
        .Add(QStringLiteral("numero"), t(m.PrestadorEnderecoNumero))
        .Add(QStringLiteral("complemento"), t(m.PrestadorEnderecoComplemento))
        .Add(QStringLiteral("bairro"), t(m.PrestadorEnderecoBairro))
        .Add(QStringLiteral("codigoPais"), TnJsonValor::Inteiro(0))
        .Add(QStringLiteral("codigoMunicipio"), sgFlutuante(m.ServicoCodigoMunicipio))
        .Add(QStringLiteral("descricaoMunicipio"), t(m.PrestadorEnderecoNomeMunic))
        .Add(QStringLiteral("uf"), t(m.PrestadorUF))
        .Add(QStringLiteral("cep"), t(m.PrestadorCEP))
        .Add(QStringLiteral("cidade"), t(m.PrestadorEnderecoNomeMunic));
    if (nac) enderecoPrestador.Add(QStringLiteral("codigoTributacaoNacional"), t(m.ServicoCodigoTributacaoNacional));
    TnJsonValor prestador = TnJsonValor::Objeto();
    // Members without a source here are still written, as null in the national layout and as empty
    // text in the other, so the object keeps the same set of names.
    prestador.Add(QStringLiteral("razaoSocial"), CriarValorJson(QString(), nac))
        .Add(QStringLiteral("cpfcnpj"), t(m.PrestadorCnpj))
        .Add(QStringLiteral("cmc"), CriarValorJson(QString(), nac))
        .Add(QStringLiteral("im"), nac ? TnJsonValor::Nulo() : t(m.PrestadorInscricaoMunicipal))
        .Add(QStringLiteral("codigoMunicipio"), sgFlutuante(m.PrestadorCodigoMunicipio))
        .Add(QStringLiteral("codigoPais"), TnJsonValor::Inteiro(0))
        .Add(QStringLiteral("ccm"), TnJsonValor::Inteiro(0))
        .Add(QStringLiteral("codigoCnae"), CriarValorJson(QString(), nac))
        .Add(QStringLiteral("endereco"), enderecoPrestador)
        .Add(QStringLiteral("inscricaoMobiliaria"), TnJsonValor::Inteiro(0))
        .Add(QStringLiteral("contato"), ContatoPrestadorJson(FDadosContatoPrestador, nac));
    raiz.Add(QStringLiteral("prestador"), prestador);
    return raiz;
}

// ---------------------------------------------------------------- lot query

TnConsultadorNfseSIGISS::TnConsultadorNfseSIGISS() : FGeradorLote(std::make_unique<TnGeradorLoteSIGISS>()) {}

TnConsultadorNfseResponse TnConsultadorNfseSIGISS::Exec(const TnConsultadorNfseRequest& request)
{
    TnConsultadorNfseResponse resp;
    FGeradorLote->AbrirLog();
    FReq = request;
    // Has to come before Nacional() is read, since it decides the layout for the whole query.
    FGeradorLote->DefinirModo(FReq.CodigoEscrit);
    const bool nac = FGeradorLote->Nacional();
    FConsultadorResponse = TnConsultadorNotaResponse();
    try {
        Consultar();
        if (FConsultadorResponse.Sucesso) {
            if (nac) {
                resp.XML = PegarXmlRetorno(FConsultadorResponse.Json);
                // Runs before the summary is filled, because the number and the key found in the
                // XML replace those of the JSON answer, and the summary should show the replaced
                // ones.
                AtualizarNumeroNfse(resp.XML);
            }
            FNFSeResumo = TnNfseResumo();
            FNFSeResumo.NfseNumero = FConsultadorResponse.NumeroNfse;
            FNFSeResumo.SerieNS = FConsultadorResponse.SerieNfse;
            FNFSeResumo.NumeroNS = FConsultadorResponse.NumeroRps.toInt();
            FNFSeResumo.DataEmissao = FConsultadorResponse.DataEmissao;
            FNFSeResumo.CodigoVerif = FConsultadorResponse.ChaveVerificacao;
            // Status holds the answer's "cancelado" as JSON text: "true" gives "2", and anything
            // else, a missing value included, gives "1".
            FNFSeResumo.Status = FConsultadorResponse.Status == QLatin1String("true") ? QStringLiteral("2") : QStringLiteral("1");
            resp.NfseGeradas.append(FNFSeResumo);
            // In this layout the result is a text with the XML and the link, and no note number is
            // written to the database.
            if (!nac) resp.XML = PegarXmlRetorno(FConsultadorResponse.Json);
            resp.AddAviso(FConsultadorResponse.LinkNFSe);
        } else {
            resp.AddErro(FConsultadorResponse.Erro);
        }
    } catch (const EnException& e) {
        // Drops a note already added, so the response doesn't carry a result together with the
        // error. Exceptions of other types pass on to the caller.
        resp.NfseGeradas.clear();
        resp.AddErro(e.Message());
    }
    return resp;
}

QString TnConsultadorNfseSIGISS::MontarJsonConsulta()
{
    const bool nac = FGeradorLote->Nacional();
    const TSgCredenciais cred = sgCredenciais(FReq.CfgNfse);
    TnJsonValor id = TnJsonValor::Objeto();
    // The RPS is identified by its series and by the first number of the lot, which is enough
    // because a lot holds one RPS.
    id.Add(QStringLiteral("serie"), CriarValorJson(FReq.SerieRPSOriginal, nac))
        .Add(QStringLiteral("numero"), CriarValorJson(QString::number(FReq.NumeroNSInicio), nac));
    TnJsonValor raiz = TnJsonValor::Objeto();
    raiz.Add(QStringLiteral("identificacaoRps"), id)
        .Add(QStringLiteral("certificado"), CriarValorJson(cred.Certificado, nac))
        .Add(QStringLiteral("senhaCertificado"), CriarValorJson(cred.SenhaCertificado, nac))
        .Add(QStringLiteral("codigoIbgeCidade"), CriarValorJson(FReq.CodigoRAISEscrit, nac))
        .Add(QStringLiteral("numeroLote"), CriarValorJson(QString::number(FReq.NumeroLoteRPS), nac))
        .Add(QStringLiteral("protocolo"), CriarValorJson(FReq.Protocolo, nac))
        .Add(QStringLiteral("senha"), CriarValorJson(cred.Senha, nac));
    if (nac) raiz.Add(QStringLiteral("Homologacao"), TnJsonValor::Booleano(false));
    TnJsonValor prestador = TnJsonValor::Objeto();
    prestador.Add(QStringLiteral("cpfcnpj"), CriarValorJson(FReq.CnpjEscrit, nac))
        .Add(QStringLiteral("im"), CriarValorJson(FReq.InscrMunicEscrit, nac))
        .Add(QStringLiteral("codigoMunicipio"), CriarValorJson(FReq.CodigoRAISEscrit, nac));
    raiz.Add(QStringLiteral("prestador"), prestador);
    raiz.Add(QStringLiteral("contato"), ContatoPrestadorJson(FGeradorLote->FDadosContatoPrestador, nac));
    const QString texto = raiz.ParaJson();
    // Written while the argument for Enviar is being built, so the masked query is on disk even if
    // the request then fails.
    if (nac)
        sgGravarTexto(PegarDirTemp() + QStringLiteral("RPS_") + QString::number(FReq.NumeroNSInicio) +
                        QStringLiteral("_JsonConsulta.json"),
                    MascararCredenciaisJson(texto));
    return texto;
}

void TnConsultadorNfseSIGISS::Consultar()
{
    const bool nac = FGeradorLote->Nacional();
    // The document is complete before Enviar starts, so its credentials are registered before the
    // token is requested and before anything is logged.
    const QString a = FGeradorLote->Enviar(QStringLiteral("api/v1/nfse/consultar"), MontarJsonConsulta(),
                                           QStringLiteral("SIGISS_Consulta_") + QString::number(FReq.NumeroNSInicio));
    if (!TnJSONUtil::EhJSON(a)) {
        FConsultadorResponse.Sucesso = false;
        FConsultadorResponse.Erro = SnSigissRespostaInvalida.arg(QString::number(FReq.NumeroNSInicio), FReq.SerieRPSOriginal)
                                        .arg(FGeradorLote->UltimoStatus())
                                        .arg(sgCortar(a.trimmed(), 200));
        return;
    }
    const TnJsonValor A = TnUtilJson::Parse(a);
    if (TnUtilJson::GetValorJson(A, QStringLiteral("success")) != QLatin1String("true")) {
        FConsultadorResponse.Sucesso = false;
        // The whole answer becomes the message, as no single reason is picked out at this point.
        FConsultadorResponse.Erro = a;
        return;
    }
    const QString r = sgSemPontas(TnJSONUtil::GetValueJSON(A, QStringLiteral("data/rps")));
    // The value that proves a note was found differs: the lot number in the national layout, the
    // verification code in the other. There "AB1" in quotes gives AB1, an empty JSON string gives
    // an empty text and null stays null; the last two mean not found.
    const QString v = nac ? sgSemAspas(sgJsonDe(r, QStringLiteral("numeroLote"))) : sgSemPontasSalvoNulo(sgJsonDe(r, QStringLiteral("codigoVerificador")));
    if (!v.isEmpty() && v != QLatin1String("null")) {
        LerRetornoConsulta(r);
        // Kept whole, because Exec takes the XML and the link out of it afterwards.
        FConsultadorResponse.Json = a;
        FConsultadorResponse.Sucesso = true;
        return;
    }
    // Reached when the service accepted the query but returned no note. Sucesso isn't touched and
    // keeps the value of the new response made in Exec.
    QString m = TnJSONUtil::GetValueJSON(A, QStringLiteral("data/mensagens"));
    if (nac) {
        m = sgSemPontas(m);
        if (!m.isEmpty()) m = TnUtilJson::GetValorJson(m, QStringLiteral("correcao"));
    }
    FConsultadorResponse.Erro = m;
}

void TnConsultadorNfseSIGISS::LerRetornoConsulta(const QString& rps)
{
    const TnJsonValor r = TnUtilJson::Parse(rps);
    auto v = [&r](const char* n) { return sgSemAspas(TnJSONUtil::GetValueJSON(r, QString::fromLatin1(n))); };
    FConsultadorResponse.NumeroNfse = v("numeroNota");
    // Date, RPS number and series are those of the request; the note's number, code and link come
    // from the answer.
    FConsultadorResponse.DataEmissao = FReq.DataEmissao;
    FConsultadorResponse.NumeroRps = QString::number(FReq.NumeroNSInicio);
    FConsultadorResponse.NumeroLote = v("numeroLote");
    FConsultadorResponse.ChaveVerificacao = v("codigoVerificador");
    FConsultadorResponse.SerieNfse = FReq.SerieRPSOriginal;
    // Left as JSON text, because Exec compares it with "true".
    FConsultadorResponse.Status = TnJSONUtil::GetValueJSON(r, QStringLiteral("cancelado"));
    FConsultadorResponse.LinkNFSe = v("linkNfse");
}

QString TnConsultadorNfseSIGISS::PegarXmlRetorno(const QString& texto)
{
    if (!TnJSONUtil::EhJSON(texto)) return texto;
    const TnJsonValor A = TnUtilJson::Parse(texto);
    const QString r = sgSemPontas(TnJSONUtil::GetValueJSON(A, QStringLiteral("data/rps")));
    const QString xml = sgSemAspas(sgJsonDe(r, QStringLiteral("xmlResposta")));
    // National: the XML comes in Base64 and is returned decoded, without writing a file. The other
    // layout gets a readable text with the XML and the link to the printed note.
    if (FGeradorLote->Nacional()) return FGeradorLote->DecodificarBase64(xml, false);
    return QStringLiteral("Xml: ") + xml + QStringLiteral("\r\r") + QStringLiteral("Danfe: ") +
           sgSemAspas(sgJsonDe(r, QStringLiteral("linkNfse")));
}

void TnConsultadorNfseSIGISS::AtualizarNumeroNfse(const QString& xml)
{
    if (xml.isEmpty()) return;
    const qsizetype fim = xml.indexOf(QStringLiteral("</nNFSe>"));
    // Without a closing nNFSe tag nothing is changed, and the number read from the JSON answer
    // stands.
    if (fim <= 0) return;
    const QString token = xml.left(fim) + QStringLiteral("</nNFSe>");
    const qsizetype ini = token.indexOf(QStringLiteral("<nNFSe>"));
    // The opening tag has 7 characters. With it at 100 and the closing tag at 110, the number is
    // the 3 characters from 107.
    if (ini >= 0) FConsultadorResponse.NumeroNfse = token.mid(ini + 7, fim - ini - 7);
    const qsizetype inf = token.indexOf(QStringLiteral("<infNFSe"));
    // Skips 16 characters, the length of the tag's start up to and including Id="NFS, and takes
    // the next 50 as the key. This relies on Id being the first attribute, after one blank, and on
    // the tag standing before the note number.
    if (inf >= 0) FConsultadorResponse.ChaveVerificacao = token.mid(inf + 16, 50);
    QString nota = FConsultadorResponse.NumeroNfse.trimmed();
    bool ok = false;
    // The same form as in GravarProtocolo, without leading zeros, so both paths store a number
    // alike.
    const qint64 n = nota.toLongLong(&ok);
    if (ok) nota = QString::number(n);
    TnTransacaoScope transacao;
    // With no code at hand the column is left out of the update, so a code stored earlier isn't
    // erased.
    if (FConsultadorResponse.ChaveVerificacao.isEmpty()) {
        nDMSQLDataSet().ExecutarSQLDireto(
            QStringLiteral("UPDATE SERVICONOTACOMPLEM SET NFSENUMERO = ? WHERE CODIGOESCRIT = ? AND SERIENS = ? AND NUMERONS = ?"),
            {nota, FReq.CodigoEscrit, FConsultadorResponse.SerieNfse, FConsultadorResponse.NumeroRps.toInt()});
    } else {
        nDMSQLDataSet().ExecutarSQLDireto(
            QStringLiteral("UPDATE SERVICONOTACOMPLEM SET NFSENUMERO = ?, NFSECODIGOVERIF = ? WHERE CODIGOESCRIT = ? AND "
                           "SERIENS = ? AND NUMERONS = ?"),
            {nota, FConsultadorResponse.ChaveVerificacao, FReq.CodigoEscrit, FConsultadorResponse.SerieNfse,
             FConsultadorResponse.NumeroRps.toInt()});
    }
    transacao.Commit();
}

// ---------------------------------------------------------------- canceller

TnCanceladorNfseSIGISS::TnCanceladorNfseSIGISS() : FGeradorLote(std::make_unique<TnGeradorLoteSIGISS>()) {}

TnCanceladorNfseResponse TnCanceladorNfseSIGISS::Exec(const TnCanceladorNfseRequest& request)
{
    TnCanceladorNfseResponse resp;
    resp.Init();
    FGeradorLote->AbrirLog();
    FReq = request;
    // The generator is used here for the layout, the token and the sending; its own request stays
    // empty, so methods that read the mapper must not be called.
    FGeradorLote->DefinirModo(FReq.CodigoEscrit);
    FCanceladorResponse = TnCanceladorNotaResponse();
    try {
        Cancelar();
        if (FCanceladorResponse.Sucesso) {
            resp.Sucesso = true;
            // Reported as a request for cancellation, with the local time of the answer as its
            // date.
            resp.SomenteSolicitacao = true;
            resp.DataCancelamento = FCanceladorResponse.DataCancelamento;
        } else {
            resp.AddErro(FCanceladorResponse.Erro);
            resp.Sucesso = false;
        }
        resp.ExtensaoArquivo = QStringLiteral("txt");
        // Set on failure as well, so the user can see the answer. It is empty when Cancelar left
        // before keeping the JSON, and the reason is then in the error.
        resp.Conteudo = FCanceladorResponse.JSON;
    } catch (const EnException& e) {
        // Takes back both flags, in case the exception came after they were set.
        resp.Sucesso = false;
        resp.SomenteSolicitacao = false;
        resp.AddErro(e.Message());
    }
    return resp;
}

QString TnCanceladorNfseSIGISS::MontarJsonCancelamento()
{
    const bool nac = FGeradorLote->Nacional();
    const TSgCredenciais cred = sgCredenciais(FReq.CfgNfse);
    // The address has just the municipality code filled in; the other members are present but null
    // or empty, according to the layout.
    TnJsonValor endereco = TnJsonValor::Objeto();
    endereco.Add(QStringLiteral("logradouro"), CriarValorJson(QString(), nac))
        .Add(QStringLiteral("numero"), CriarValorJson(QString(), nac))
        .Add(QStringLiteral("complemento"), CriarValorJson(QString(), nac))
        .Add(QStringLiteral("bairro"), CriarValorJson(QString(), nac))
        .Add(QStringLiteral("codigoMunicipio"), sgNumero(FReq.CodigoMunicipioEscrit))
        .Add(QStringLiteral("descricaoMunicipio"), CriarValorJson(QString(), nac))
        .Add(QStringLiteral("cidade"), CriarValorJson(QString(), nac));
    TnJsonValor prestador = TnJsonValor::Objeto();
    prestador.Add(QStringLiteral("cpfcnpj"), CriarValorJson(FReq.CnpjEscrit, nac))
        .Add(QStringLiteral("im"), CriarValorJson(FReq.InscrMunicipalEscrit, nac))
        .Add(QStringLiteral("codigoMunicipio"), sgNumero(FReq.CodigoMunicipioEscrit))
        .Add(QStringLiteral("endereco"), endereco);
    TnJsonValor raiz = TnJsonValor::Objeto();
    raiz.Add(QStringLiteral("motivoCancelamento"), CriarValorJson(QStringLiteral("Cancelamento"), nac))
        .Add(QStringLiteral("numeroNota"), CriarValorJson(FReq.NfseResumo.NfseNumero, nac))
        .Add(QStringLiteral("usuario"), CriarValorJson(cred.Certificado, nac))
        .Add(QStringLiteral("senha"), CriarValorJson(cred.Senha, nac))
        .Add(QStringLiteral("certificado"), CriarValorJson(cred.Certificado, nac))
        .Add(QStringLiteral("senhaCertificado"), CriarValorJson(cred.SenhaCertificado, nac))
        .Add(QStringLiteral("codigoIbgeCidade"), CriarValorJson(FReq.CodigoMunicipioNota, nac))
        .Add(QStringLiteral("prestador"), prestador);
    return raiz.ParaJson();
}

void TnCanceladorNfseSIGISS::Cancelar()
{
    // The log name carries the note number, not the RPS number as in the generator, because a
    // cancellation starts from the issued note.
    const QString a = FGeradorLote->Enviar(QStringLiteral("api/v1/nfse/cancelar"), MontarJsonCancelamento(),
                                           QStringLiteral("SIGISS_Cancelar_") + FReq.NfseResumo.NfseNumero);
    if (!TnJSONUtil::EhJSON(a)) {
        FCanceladorResponse.Sucesso = false;
        // As in the generator, the answer is inserted last so that percent signs in it are left
        // alone, and it is cut at 200 characters.
        FCanceladorResponse.Erro = QStringLiteral("NFS-e %1: o serviço de NFS-e em nuvem devolveu uma resposta que não é JSON "
                                                  "(status HTTP %2): %3")
                                       .arg(FReq.NfseResumo.NfseNumero)
                                       .arg(FGeradorLote->UltimoStatus())
                                       .arg(sgCortar(a.trimmed(), 200));
        return;
    }
    const TnJsonValor A = TnUtilJson::Parse(a);
    if (TnUtilJson::GetValorJson(A, QStringLiteral("success")) != QLatin1String("true")) {
        FCanceladorResponse.Sucesso = false;
        // A refusal is reported with the service's full answer, and JSON stays empty, so the
        // response has no content to save.
        FCanceladorResponse.Erro = a;
        return;
    }
    const QString r = sgSemPontas(TnJSONUtil::GetValueJSON(A, QStringLiteral("data/rps")));
    if (sgJsonDe(r, QStringLiteral("numeroNota")) != QLatin1String("null")) {
        RegistrarCancelamento();
        FCanceladorResponse.JSON = a;
        return;
    }
    // The messages come as a list; without its brackets the "mensagem" of its object can be read.
    // The answer is kept too, for the file the user receives.
    const QString m = sgSemPontas(TnJSONUtil::GetValueJSON(A, QStringLiteral("data/mensagens")));
    FCanceladorResponse.Erro = sgJsonDe(m, QStringLiteral("mensagem"));
    FCanceladorResponse.JSON = a;
}

void TnCanceladorNfseSIGISS::RegistrarCancelamento()
{
    // Fills the response in memory and writes nothing to the database. Exec passes on the date,
    // taken from this machine's clock and not from the service.
    FCanceladorResponse.Sucesso = true;
    FCanceladorResponse.DataCancelamento = Now();
    FCanceladorResponse.SerieNFSe = FReq.NfseResumo.SerieNS;
    FCanceladorResponse.NumeroNFSe = FReq.NfseResumo.NfseNumero;
}

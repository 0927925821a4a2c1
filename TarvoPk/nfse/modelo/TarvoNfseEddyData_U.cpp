/*
 * Issues and cancels NFS-e through a service that takes one flat JSON document by HTTP POST. The
 * generator gathers the RPS, its items and the issuer's registration into that document with the
 * token masked; the transmitter puts the real token back, sends it and reads the reply. It stores
 * the service code next to the verification code, and the canceller needs that pair to build its
 * own request. All amounts and dates pass through the fluent builder as text.
 */
#include "nfse/modelo/TarvoNfseEddyData_U.h"
#include "nfse/modelo/TarvoNfseJsonRest_U.h"
#include "nfse/TarvoTextosNfse_U.h"
#include "nfse/modelo/TarvoNfseRestCliente_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/nClienteSoap.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nWsdlMunicipal.h"
#include "pessoas/nTrocarCodigoPessoa.h"
#include "core/nExceptions.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include "net/nEnviarHttp.h"
#include "net/nMascaraLog.h"
#include <QDir>
#include <QFileInfo>

namespace nfse_eddydata {

// These constants are not read here; constructing them ties each class to the name given as text,
// which has to follow by hand if a class is renamed.
const TnRegistroGeradorLote<TnGeradorLoteEddyData> kRegistroGeradorEddyData("TnGeradorLoteEddyData");
const TnRegistroTransmitidorLote<TnTransmitidorLoteEddyData> kRegistroTransmissorEddyData("TnTransmitidorLoteEddyData");
const TnRegistroCanceladorNfse<TnCanceladorNfseEddyData> kRegistroCanceladorEddyData("TnCanceladorNfseEddyData");

const QString kEdToken = QStringLiteral("token");

// A column that is not mapped (null pointer) and one that is null in the data both give an empty
// text, so callers can pass mapper fields without testing them.
QString edTexto(const TnField* f) { return !f || f->IsNull() ? QString() : f->AsString(); }

// An amount of the run's datasets; null and blank are 0, anything else that
// is not a number is refused naming the column.
Decimal edDecimal(const TnField* f)
{
    if (!f || f->IsNull() || f->AsString().trimmed().isEmpty()) return Decimal();
    return Decimal::fromVariant(f->Value(), Decimal::Scale, f->FieldName());
}

QDateTime edData(const TnField* f) { return !f || f->IsNull() ? QDateTime() : f->AsDateTime(); }

// The access token of the configuration, registered for masking.
QString edToken(const TCfgNfse& cfg)
{
    // The token is registered before it is handed out, so that text passed later through
    // MascararSegredosLog can have it hidden. Code that needs the token should get it here and not
    // straight from the configuration.
    const QString token = cfg.ExtrairURLDaCfgNfse(kEdToken, true);
    RegistrarSegredoLog(token);
    return token;
}

} // namespace nfse_eddydata

using namespace nfse_eddydata;

// ---------------------------------------------------------------- builder

InJsonEddyData TnJsonEddyData::SetString(const QString& nome, const QString& valor, int tamMax)
{
    // The other setters end here, so every member they write is a JSON string, cut to tamMax
    // characters. Returning shared_from_this() lets calls be chained and requires that a shared
    // pointer already owns the object, hence the use of New().
    FJson.Add(nome, TnJsonValor::Texto(TarvoTextosNfse::CortarCaracteres(valor, tamMax)));
    return shared_from_this();
}

InJsonEddyData TnJsonEddyData::SetMoeda(const QString& nome, const Decimal& valor)
{
    return SetString(nome, TnJsonEddyDataUtils::FormatarMoeda(valor));
}

InJsonEddyData TnJsonEddyData::SetData(const QString& nome, const QDateTime& data)
{
    // The time of day is dropped: 14 March 2024 at 17:45 becomes "2024-03-14 00:00:00".
    return SetString(nome, data.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
}

InJsonEddyData TnJsonEddyData::SetInscrFederal(const QString& nome, const QString& inscrFederal)
{
    // Passed on as it comes, punctuation included; SetCEP is the one that cleans its value.
    return SetString(nome, inscrFederal);
}

InJsonEddyData TnJsonEddyData::SetCEP(const QString& nome, const QString& cep)
{
    return SetString(nome, LimparStrToInteger(cep));
}

QString TnJsonEddyData::GetJsonStr() const { return JsonAscii(FJson.ParaJson()); }

QString TnJsonEddyDataUtils::FormatarMoeda(const Decimal& valor) { return FormatarMoedaJson(valor); }

// ---------------------------------------------------------------- sender

QString TnWebServiceEddyData::Url(const TCfgNfse& cfg)
{
    // The address of the configuration wins. It is trimmed before the test, so one made only of
    // blanks counts as missing and the general service setting is used.
    const QString url = cfg.ExtrairURLDaCfgNfse(QStringLiteral("Url"), false).trimmed();
    return url.isEmpty() ? ConfiguracaoServicoNfse(SnChaveEddyDataUrl, SnEddyDataUrlPadrao).trimmed() : url;
}

QString TnWebServiceEddyData::Enviar(const QString& url, const QString& json)
{
    TnRequisicaoHttp q;
    q.Url = url;
    q.Metodo = "POST";
    q.Cabecalhos = {{"Content-Type", "application/json; charset=utf-8"}};
    q.Corpo = json.toUtf8();
    q.RetornarErroHttp = true;
    QString resposta = EnviarHttp(q).Texto();
    // Written before the cut below, so the log keeps the reply whole.
    if (EhUsoInterno()) GravarLogNfseRest(QStringLiteral("retorno web service eddydata|") + resposta);
    // Drops whatever stands before the first brace: with three characters ahead of it, chave is 3
    // and the text starts again at the brace. At 0 there is nothing to cut, and at -1 the reply
    // stays as it is for the callers to reject.
    const qsizetype chave = resposta.indexOf(u'{');
    if (chave > 0) resposta = resposta.mid(chave);
    return resposta;
}

// ---------------------------------------------------------------- generator

QString TnGeradorLoteEddyData::MontarItens() const
{
    // Packs the items into one text: each row is a bar, eight values joined by bars, then a
    // closing bar and a hash. Two rows give |a|b|...|h|#|a|b|...|h|#. The values carry no names,
    // so their order is the contract. A missing dataset or mapper gives an empty text.
    QString itens;
    TnClientDataSet* ds = FReq.CdsItensNota;
    const TnMapperItensNota* m = FReq.MapperItensNota;
    if (!ds || !m) return itens;
    auto moeda = [](const TnField* f) { return TnJsonEddyDataUtils::FormatarMoeda(edDecimal(f)); };
    for (ds->First(); !ds->Eof(); ds->Next()) {
        const QStringList linha{edTexto(m->ItemListaServico), edTexto(m->Descricao),  moeda(m->ValorUnitario),
                                moeda(m->Quantidade),         moeda(m->AliqIss),      moeda(m->ValorIss),
                                moeda(m->AliqIssRetido),      moeda(m->ValorIssRetido)};
        itens += u'|' + linha.join(u'|') + QStringLiteral("|#");
    }
    // The dataset belongs to the request and the loop leaves it at its end, so it is put back on
    // the first row.
    ds->First();
    return itens;
}

TnGeradorLoteResponse TnGeradorLoteEddyData::Exec(const TnGeradorLoteRequest& request)
{
    // Kept in the object because MontarItens reads its dataset and mapper from FReq.
    FReq = request;
    TnGeradorLoteResponse r;
    // The LEFT JOINs keep the office's row even when its establishment, municipality, street type
    // or tax percentages are missing; those columns then come back null and are written as empty
    // text or zero. The dataset is owned here, so every way out of this method has to destroy it.
    TnClientDataSet* dados = nDMSQLDataSet().ExecutarSQL(
        QStringLiteral("SELECT LT.CODIGOSERVICOIBPT, LT.PERCENTESTADUALALIQUOTA, LT.PERCENTFEDERALALIQUOTA, "
                       "LT.PERCENTMUNICIPALALIQUOTA, L.DESCRSERVICOIBPT, ES.NOMEESTAB, ES.NOMEESTABCOMPLETO, "
                       "ES.ENDERECOESTAB, ES.NUMENDERESTAB, ES.BAIRROENDERESTAB, ES.CEPENDERESTAB, ES.EMAIL AS EMAILESTAB, "
                       "ES.SIGLAESTADO AS SIGLAESTADOESTAB, TL.DESCRTIPOLOGRAD, M.NOMEMUNIC "
                       "FROM ESCRITORIO E "
                       "LEFT JOIN ESTAB ES ON ES.CODIGOEMPRESA = E.CODIGOEMPRESA AND ES.CODIGOESTAB = E.CODIGOESTAB "
                       "LEFT JOIN MUNICIPIO M ON M.SIGLAESTADO = ES.SIGLAESTADO AND M.CODIGOMUNIC = ES.CODIGOMUNIC "
                       "LEFT JOIN CFGESCRITORIO CFG ON CFG.CODIGOESCRIT = E.CODIGOESCRIT "
                       "LEFT JOIN TIPOLOGRADOURO TL ON TL.CODIGOTIPOLOGRAD = ES.CODIGOTIPOLOGRAD "
                       "LEFT JOIN LEITRANSPSERVICOALIQUOTA LT ON LT.CODIGOSERVICOIBPT = CFG.CODIGOSERVICOIBPT "
                       "AND LT.SIGLAESTADO = ES.SIGLAESTADO "
                       "LEFT JOIN LEITRANSPSERVICO L ON L.CODIGOSERVICOIBPT = LT.CODIGOSERVICOIBPT "
                       "WHERE E.CODIGOESCRIT = ?"),
        {FReq.CodigoEscrit});
    try {
        // Without an RPS the response goes back as constructed: no error, no file extension and no
        // lot.
        if (!FReq.CdsRps || !FReq.MapperRps || FReq.CdsRps->IsEmpty()) {
            nDMSQLDataSet().DestruirSQL(dados);
            return r;
        }
        r.Init();
        r.ExtensaoArquivo = QStringLiteral("txt");
        const TnMapperRps& m = *FReq.MapperRps;
        QString natureza;
        switch (m.NaturezaOperacao ? m.NaturezaOperacao->AsInteger() : 0) {
        case 1: natureza = QStringLiteral("N"); break;
        case 2: natureza = QStringLiteral("I"); break;
        case 3: natureza = QStringLiteral("S"); break;
        default:
            r.AddErro(SnEddyDataNaturezaInvalida);
            nDMSQLDataSet().DestruirSQL(dados);
            return r;
        }
        // Read (and required) here; the lot file holds the mask.
        edToken(*FReq.CfgNfse);
        // Reads an issuer column by name. An office the query did not find leaves the dataset
        // empty, and the test on that avoids reading a field without a row. cm does the same for
        // amounts, with zero in place of the empty text.
        auto c = [dados](const char* nome) {
            const TnField* f = dados->IsEmpty() ? nullptr : dados->FieldByName(QString::fromLatin1(nome));
            return edTexto(f);
        };
        auto cm = [dados](const char* nome) {
            return dados->IsEmpty() ? Decimal() : edDecimal(dados->FieldByName(QString::fromLatin1(nome)));
        };
        QString descricao;
        if (FReq.CdsItensNota && FReq.MapperItensNota && !FReq.CdsItensNota->IsEmpty()) {
            // The general description comes from the first item alone; the items themselves go
            // into itens_servico through MontarItens, which rewinds the dataset for itself.
            FReq.CdsItensNota->First();
            descricao = edTexto(FReq.MapperItensNota->DescricaoServico);
        }
        const InJsonEddyData j = TnJsonEddyData::New();
        // The member must be called kEdToken, as the transmitter looks it up by that name to
        // replace the mask. Both date members come from DataEmissao, and valor_deducoes is written
        // as zero. estado_documento is N for an issue; the canceller sends C.
        j->SetString(kEdToken, SnMascaraLog)
            ->SetString(QStringLiteral("tomador_nome"), edTexto(m.TomadorRazaoSocial))
            ->SetInscrFederal(QStringLiteral("tomador_cnpjcpf"), edTexto(m.TomadorInscrFederal))
            ->SetString(QStringLiteral("tomador_inscrmunicipal"), edTexto(m.TomadorInscricaoMunicipal))
            ->SetCEP(QStringLiteral("tomador_cep"), edTexto(m.TomadorEnderecoCep))
            ->SetString(QStringLiteral("tomador_logradouro"), edTexto(m.TomadorEndereco))
            ->SetString(QStringLiteral("tomador_numero"), edTexto(m.TomadorEnderecoNumero))
            ->SetString(QStringLiteral("tomador_bairro"), edTexto(m.TomadorEnderecoBairro))
            ->SetString(QStringLiteral("tomador_email"), edTexto(m.TomadorEmail))
            ->SetString(QStringLiteral("tomador_complemento"), edTexto(m.TomadorEnderecoComplemento))
            ->SetString(QStringLiteral("tomador_uf"), edTexto(m.TomadorEnderecoUf))
            ->SetString(QStringLiteral("tomador_municipio"), edTexto(m.TomadorEnderecoCodigoMunicipio))
            ->SetString(QStringLiteral("local_prestacao"), edTexto(m.ServicoCodigoMunicipio))
            ->SetString(QStringLiteral("natureza_operacao"), natureza)
            ->SetData(QStringLiteral("datahoraemissao"), edData(m.DataEmissao))
            ->SetString(QStringLiteral("rps_numero"), edTexto(m.IdentificacaoRpsNumero))
            ->SetData(QStringLiteral("rps_data"), edData(m.DataEmissao))
            ->SetMoeda(QStringLiteral("valor_deducoes"), Decimal())
            ->SetMoeda(QStringLiteral("base_calculo"), edDecimal(m.ServicoBaseCalculo))
            ->SetMoeda(QStringLiteral("valor_iss"), edDecimal(m.ServicoValorIss))
            ->SetMoeda(QStringLiteral("valor_retencao_iss"), edDecimal(m.ServicoValorIssRetido))
            ->SetMoeda(QStringLiteral("aliq_inss"), edDecimal(m.ServicoAliqInss))
            ->SetMoeda(QStringLiteral("valor_inss"), edDecimal(m.ServicoValorInss))
            ->SetMoeda(QStringLiteral("aliq_irrf"), edDecimal(m.ServicoAliqIr))
            ->SetMoeda(QStringLiteral("valor_irrf"), edDecimal(m.ServicoValorIr))
            ->SetMoeda(QStringLiteral("aliq_csll"), edDecimal(m.ServicoAliqCsll))
            ->SetMoeda(QStringLiteral("valor_csll"), edDecimal(m.ServicoValorCsll))
            ->SetMoeda(QStringLiteral("aliq_cofins"), edDecimal(m.ServicoAliqCofins))
            ->SetMoeda(QStringLiteral("valor_cofins"), edDecimal(m.ServicoValorCofins))
            ->SetMoeda(QStringLiteral("aliq_pis"), edDecimal(m.ServicoAliqPis))
            ->SetMoeda(QStringLiteral("valor_pis"), edDecimal(m.ServicoValorPis))
            ->SetInscrFederal(QStringLiteral("prestador_cnpjcpf"), edTexto(m.PrestadorCnpj))
            ->SetString(QStringLiteral("prestador_inscrmunicipal"), edTexto(m.PrestadorInscricaoMunicipal))
            ->SetString(QStringLiteral("prestador_bairro"), c("BAIRROENDERESTAB"))
            ->SetString(QStringLiteral("prestador_cep"), c("CEPENDERESTAB"))
            ->SetString(QStringLiteral("prestador_email"), TarvoTextosNfse::PrimeiroEmail(c("EMAILESTAB")))
            ->SetString(QStringLiteral("prestador_endereco"), c("DESCRTIPOLOGRAD"))
            ->SetString(QStringLiteral("prestador_logradouro"), c("ENDERECOESTAB"))
            ->SetString(QStringLiteral("prestador_municipio"), c("NOMEMUNIC"))
            ->SetString(QStringLiteral("prestador_nome"), c("NOMEESTAB"))
            ->SetString(QStringLiteral("prestador_numero"), c("NUMENDERESTAB"))
            ->SetString(QStringLiteral("prestador_razao"), c("NOMEESTABCOMPLETO"))
            ->SetString(QStringLiteral("prestador_uf"), c("SIGLAESTADOESTAB"))
            ->SetString(QStringLiteral("codigo_municipio_prestador"), edTexto(m.PrestadorCodigoRAIS))
            ->SetString(QStringLiteral("estado_documento"), QStringLiteral("N"))
            ->SetString(QStringLiteral("codigo_atividade"), edTexto(m.ServicoItemListaServico))
            ->SetMoeda(QStringLiteral("valor_aliquota"), edDecimal(m.ServicoAliquota))
            ->SetString(QStringLiteral("itens_servico"), MontarItens())
            ->SetString(QStringLiteral("codigo_ibpt"), c("CODIGOSERVICOIBPT"))
            ->SetString(QStringLiteral("desc_servico"), descricao)
            ->SetString(QStringLiteral("ibpt_descricao"), c("DESCRSERVICOIBPT"))
            ->SetMoeda(QStringLiteral("ibpt_estadual"), cm("PERCENTESTADUALALIQUOTA"))
            ->SetMoeda(QStringLiteral("ibpt_federal"), cm("PERCENTFEDERALALIQUOTA"))
            ->SetMoeda(QStringLiteral("ibpt_municipal"), cm("PERCENTMUNICIPALALIQUOTA"));
        r.LoteGerado = j->GetJsonStr();
    } catch (...) {
        // Frees the dataset when reading a field or building the document throws, then lets the
        // error go on to the caller.
        nDMSQLDataSet().DestruirSQL(dados);
        throw;
    }
    nDMSQLDataSet().DestruirSQL(dados);
    return r;
}

// ---------------------------------------------------------------- transmitter

QString TnTransmitidorLoteEddyData::PegarCodigoVerificacao(const QString& resposta)
{
    // Takes the text between the two markers: "Cod.Verificacao: A1B2: - " gives A1B2. If either
    // marker is missing the result is empty.
    const QString marca = QStringLiteral("Cod.Verificacao: ");
    const qsizetype i = resposta.indexOf(marca);
    if (i < 0) return QString();
    const qsizetype inicio = i + marca.size();
    const qsizetype fim = resposta.indexOf(QStringLiteral(": -"), inicio);
    return fim < 0 ? QString() : resposta.mid(inicio, fim - inicio);
}

TnTransmitidorLoteResponse TnTransmitidorLoteEddyData::Exec(const TnTransmitidorLoteRequest& request)
{
    FReq = request;
    TnTransmitidorLoteResponse r;
    r.ExtensaoArquivo = QStringLiteral("txt");
    // Resolved once, as the same address is used for the send and for the text stored in Conteudo.
    const QString url = TnWebServiceEddyData::Url(*FReq.CfgNfse);
    // The lot file holds the token masked: the configured one goes out.
    TnJsonValor documento = TnJSONUtil::EhJSON(FReq.Lote) ? TnUtilJson::Parse(FReq.Lote) : TnJsonValor::Objeto();
    // A lot that is not JSON, or has no token member, is sent exactly as received. Otherwise token
    // points into documento, so the assignment changes the document that is then written out
    // again.
    QString envio = FReq.Lote;
    if (TnJsonValor* token = documento.Membro(kEdToken)) {
        *token = TnJsonValor::Texto(edToken(*FReq.CfgNfse));
        envio = JsonAscii(documento.ParaJson());
    }
    const QString resposta = TnWebServiceEddyData::New()->Enviar(url, envio);
    if (!TnJSONUtil::EhJSON(resposta)) {
        r.Erros << SnEddyDataRespostaInvalida;
    } else {
        const TnJsonValor j = TnUtilJson::Parse(resposta);
        if (TnUtilJson::GetValorJson(j, QStringLiteral("success")) == QLatin1String("true")) {
            TnNfseResumo n;
            // The note's number is the one the request asked for, not one read from the reply: a
            // NumeroNsInicial of 57 gives note 57.
            n.NfseNumero = QString::number(FReq.NumeroNsInicial);
            n.NumeroNS = FReq.NumeroNsInicial;
            n.SerieNS = FReq.Serie;
            // Joins the verification code and the service code with a bar, such as A1B2|1.01. The
            // canceller splits on that bar, so the format must change in both places or in
            // neither. Without a code in the reply the bar and the service code are still written.
            n.CodigoVerif = PegarCodigoVerificacao(resposta) + u'|' +
                            TnUtilJson::GetValorJson(documento, QStringLiteral("codigo_atividade"));
            n.DataEmissao = Now();
            r.NfseGeradas << n;
        } else {
            const QString mensagem = TnUtilJson::GetValorJson(j, QStringLiteral("message"));
            // "ERRO ." is treated as no message, which lets the details in dados, or the fallback
            // below, explain the refusal.
            if (!mensagem.isEmpty() && mensagem != QLatin1String("ERRO .")) r.Erros << mensagem;
            if (const TnJsonValor* dados = j.Membro(QStringLiteral("dados")); dados && !dados->EhNulo()) {
                // An object gives one error per member, as name, colon and value, with nested
                // objects and lists written as JSON. A list becomes a single error holding its
                // JSON, and a plain value is taken as it is.
                if (dados->EhObjeto()) {
                    for (int i = 0; i < dados->QtdeMembros(); ++i) {
                        const TnJsonValor& v = dados->ValorMembro(i);
                        r.Erros << dados->NomeMembro(i) + QStringLiteral(": ") +
                                       (v.EhObjeto() || v.EhLista() ? v.ParaJson() : v.Valor());
                    }
                } else {
                    r.Erros << (dados->EhLista() ? dados->ParaJson() : dados->Valor());
                }
            }
            // A refusal that explains nothing is still a refusal.
            if (r.Erros.isEmpty()) r.Erros << SnEddyDataRespostaInvalida;
        }
    }
    // Masked because this text is kept, and a reply could repeat the token.
    r.Conteudo = MascararSegredosLog(QStringLiteral("Url: ") + url + QStringLiteral("\r\n\r\n") + resposta);
    return r;
}

// ---------------------------------------------------------------- canceller

TnCanceladorNfseResponse TnCanceladorNfseEddyData::Exec(const TnCanceladorNfseRequest& request)
{
    TnCanceladorNfseResponse r;
    r.Init();
    const QString& codigo = request.NfseResumo.CodigoVerif;
    // The service code exists only after the bar written at issue. Without it the cancellation
    // cannot be described, so it stops before anything is logged or sent.
    if (!codigo.contains(u'|')) {
        r.Erros = QStringList{SnEddyDataCancelarSemServico};
        return r;
    }
    // A1B2|1.01 gives 1.01.
    const QString servico = codigo.split(u'|').value(1);
    r.ExtensaoArquivo = QStringLiteral("txt");
    const QString numero = request.NfseResumo.NfseNumero;
    const QString url = TnWebServiceEddyData::Url(*request.CfgNfse);
    // Used twice with different tokens: the real one for the request, the mask for the log file.
    // Building both here keeps their other members identical.
    auto documento = [&](const QString& token) {
        return TnJsonEddyData::New()
            ->SetString(kEdToken, token)
            ->SetString(QStringLiteral("rps_numero"), numero)
            ->SetString(QStringLiteral("codigo_atividade"), servico)
            ->SetString(QStringLiteral("estado_documento"), QStringLiteral("C"))
            ->GetJsonStr();
    };
    const QString envio = documento(edToken(*request.CfgNfse));
    QString pasta = request.PastaLogs;
    // The file name is appended directly to the folder, so a missing separator is added; a folder
    // already ending in either kind of slash is left alone.
    if (!pasta.isEmpty() && !pasta.endsWith(u'/') && !pasta.endsWith(u'\\')) pasta += u'/';
    const QString log = pasta + QStringLiteral("Cancelamento_Nfse_") + numero + QStringLiteral("_envio.txt");
    if (!pasta.isEmpty()) QDir().mkpath(pasta);
    // Written before the send, so an exchange that fails still leaves its request on disk.
    GravarArquivo(QStringLiteral("Url: ") + url + QStringLiteral("\r\n\r\nResposta: ") + documento(SnMascaraLog), log);

    r.Conteudo = TnWebServiceEddyData::New()->Enviar(url, envio);
    // The brace test also refuses replies that are valid JSON without any object, such as a bare
    // true.
    if (!r.Conteudo.contains(u'{') || !TnJSONUtil::EhJSON(r.Conteudo)) {
        r.Erros = QStringList{SnEddyDataCancelamentoInvalido};
        return r;
    }
    const TnJsonValor j = TnUtilJson::Parse(r.Conteudo);
    r.Erros.clear();
    r.Sucesso = TnUtilJson::GetValorJson(j, QStringLiteral("success")) == QLatin1String("true");
    if (r.Sucesso) {
        // The reply's own date is not read; the moment of cancellation is the local clock's.
        r.DataCancelamento = Now();
    } else {
        QString mensagem = TnUtilJson::GetValorJson(j, QStringLiteral("message"));
        // Here "ERRO ." is replaced by the text for a note that does not exist, followed by the
        // note's number.
        if (mensagem == QLatin1String("ERRO .")) mensagem = SnEddyDataNfseInexistente + numero;
        r.Erros = QStringList{mensagem};
    }
    return r;
}

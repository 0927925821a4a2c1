/*
 * Issues, queries and cancels service invoices through the VHSys API. The three classes first
 * synchronise the office with the API and keep the resulting token and consumer id for later calls
 * on the same object; a failed synchronisation ends the call with its error and is tried again
 * next time. The generator then validates the current RPS, looks up ids already recorded for it,
 * builds a JSON document and hands both to the emission command. The query takes the lot's
 * protocol as the note id, while the cancellation finds that id in LOTERPSAPITERCEIROS by office,
 * series and number. Failures reach the caller as messages in the response.
 */
#include "nfse/modelo/TarvoNfseVHSys_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"


namespace nfse_vhsys {

// Namespace-scope objects whose constructors run during static initialisation and tie each class
// to its text name. The strings are keys, so renaming a class does not mean its string may change
// too.
const TnRegistroGeradorLote<TnGeradorLoteVHSys> kRegistroGeradorVHSys("TnGeradorLoteVHSys");
const TnRegistroConsultadorNfse<TnConsultadorNfseVHSys> kRegistroConsultorVHSys("TnConsultadorNfseVHSys");
const TnRegistroCanceladorNfse<TnCanceladorNfseVHSys> kRegistroCanceladorVHSys("TnCanceladorNfseVHSys");

// A field pointer that is null and a field holding NULL both read as empty text, so the code below
// can pass mapper fields without testing them first.
QString vhTexto(const TnField* f) { return !f || f->IsNull() ? QString() : f->AsString(); }
bool vhBooleano(const TnField* f) { return f && !f->IsNull() && f->AsBoolean(); }
// Only swaps the decimal comma for a point: "12,50" gives "12.50". The text must carry no
// thousands separator, and an absent value stays empty rather than becoming zero.
QString vhDecimal(const TnField* f) { return vhTexto(f).replace(u',', u'.'); }
// Drops everything but digits: "123-A" gives "123", and "S/N" gives an empty text.
QString vhDigitos(const QString& t)
{
    QString r;
    for (QChar c : t)
        if (c.isDigit()) r += c;
    return r;
}
// Accepts comma or point as the decimal mark. Text that does not parse counts as not positive, the
// same as zero or a negative: "12,5" is true, "0,00" is false.
bool vhPositivo(const QString& texto)
{
    bool ok = false;
    const Decimal d = Decimal::fromString(QString(texto).replace(u',', u'.').trimmed(), &ok);
    return ok && d.sign() > 0;
}

} // namespace nfse_vhsys

using namespace nfse_vhsys;

// ---------------------------------------------------------------- generator

TnGeradorLoteVHSys::TnGeradorLoteVHSys() : FWSMunic(vhsys::TnWSConsultadorMunicipioCache::New()) {}

// The request is copied to FReq and the response reset because the helpers work on these members,
// not on parameters. A request without dataset or mapper returns the blank response with no error
// message.
TnGeradorLoteResponse TnGeradorLoteVHSys::Exec(const TnGeradorLoteRequest& request)
{
    FReq = request;
    FResp = TnGeradorLoteResponse();
    if (!FReq.CdsRps || !FReq.MapperRps) return FResp;
    // Validation reads the mapper's fields, so the dataset is placed on its first row beforehand.
    // Only that row is handled, in line with PegarQtdeMaximaRps returning 1.
    FReq.CdsRps->First();
    if (!ValidarDados()) return FResp;
    if (FReq.Progresso) FReq.Progresso->Passo();
    EmitirNota();
    return FResp;
}

// Dereferences req.MapperRps straight away, so the caller must have checked it, as Exec does. The
// two local checks come before the two database reads, and one message at most is added per call.
bool ValidarDadosRpsApi(const TnGeradorLoteRequest& req, TnGeradorLoteResponse& resp)
{
    const TnMapperRps& m = *req.MapperRps;
    const QString cliente = vhTexto(m.TomadorRazaoSocial);
    if (vhTexto(m.TomadorContatoDDD).isEmpty() || vhTexto(m.TomadorContatoTelefone).isEmpty()) {
        resp.AddErro(FormatarTexto(SnVHSysTelefoneCliente, {cliente}));
        return false;
    }
    if (vhTexto(m.TomadorEnderecoCodigoMunicipio).isEmpty()) {
        resp.AddErro(FormatarTexto(SnVHSysMunicipioCliente, {cliente}));
        return false;
    }
    const QVariant maior = nDMSQLDataSet().PegarValorCampo(QStringLiteral("LOTERPSAPITERCEIROS"), QStringLiteral("MAX(NUMEROLOTERPS)"),
                                                           TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {req.CodigoEscrit}));
    // An office with no recorded lot gives a NULL maximum, taken as 0, so its first lot may be
    // number 1.
    const qint64 ultimo = maior.isNull() ? 0 : maior.toLongLong();
    // The comparison is strict: with 41 as the highest recorded lot, 42 passes while 41 and 40 are
    // refused. A missing lot field counts as 0, which fails even for an office with no lots.
    if (!(ultimo < qint64(m.NumeroLote ? m.NumeroLote->AsInteger() : 0))) {
        resp.AddErro(FormatarTexto(SnVHSysLoteUtilizado, {vhTexto(m.NumeroLote)}));
        return false;
    }
    // The e-mail belongs to the establishment the office points to, hence the join on both company
    // and establishment codes. It is checked here, before any call to the API.
    const QVariant email = nDMSQLDataSet().PegarValorCampo(
        QStringLiteral("ESCRITORIO e JOIN ESTAB es ON es.CODIGOEMPRESA = e.CODIGOEMPRESA AND es.CODIGOESTAB = e.CODIGOESTAB"),
        QStringLiteral("es.EMAIL"), TnCondicao(QStringLiteral("e.CODIGOESCRIT = ?"), {req.CodigoEscrit}));
    if (email.isNull() || email.toString().isEmpty()) {
        resp.AddErro(FormatarTexto(SnVHSysEmailEmpresa, {QString::number(req.CodigoEscrit)}));
        return false;
    }
    return true;
}

bool TnGeradorLoteVHSys::ValidarDados() { return ValidarDadosRpsApi(FReq, FResp); }

// Runs only after validation. The order matters: synchronisation supplies the token that the
// municipality lookup and the emission need, and the recorded ids decide between saving and
// updating.
void TnGeradorLoteVHSys::EmitirNota()
{
    // Skipped once a synchronisation has succeeded. The kept result is not tied to an office code,
    // so use one object per office. Passing FWSMunic lets the company and the client share one
    // municipality cache. DefinirSincronizacao fills the result without setting the flag, so this
    // line would still synchronise and overwrite it.
    if (!FSincronizou) FRespSinc = vhsys::TnSincronizadorEmpresa::New()->ExecComDadosBanco(FReq.CodigoEscrit, FWSMunic);
    if (!FRespSinc.Sucesso) {
        // Leaves the flag down so that the next Exec synchronises again instead of reusing a
        // failed result.
        FSincronizou = false;
        FResp.AddErro(QStringLiteral("Erro: ") + FRespSinc.Erro);
        return;
    }
    if (FReq.Progresso) FReq.Progresso->Passo();
    FSincronizou = true;
    FReq.CdsRps->First();
    FResp.ExtensaoArquivo = QStringLiteral("txt");
    // Must precede Emitir, which saves a new note when FIdNota is 0 and updates the existing one
    // otherwise.
    CarregarIdsNota();
    const QString json = MontarJsonNota();
    if (FReq.Progresso) FReq.Progresso->Passo();
    const vhsys::TnEmissaoResponse e = vhsys::TnEmissaoNotas::New()->Emitir(FReq, json, FRespSinc.Token, FRespSinc.ConsumerId, FIdNota);
    if (e.Sucesso) {
        if (FReq.Progresso) FReq.Progresso->Passo();
        // The document is returned as the generated lot only when the emission succeeded; after a
        // failure the response carries just the error.
        FResp.LoteGerado = json;
    } else {
        FResp.AddErro(e.Erro);
    }
}

void TnGeradorLoteVHSys::CarregarIdsNota()
{
    const TnMapperRps& m = *FReq.MapperRps;
    const int numero = m.IdentificacaoRpsNumero ? m.IdentificacaoRpsNumero->AsInteger() : 0;
    // The same number is given as both ends of the range, so the search covers a single RPS number
    // in its series.
    TnClientDataSet* ds = vhsys::TnVhSysRepository::GetDadosRps(FReq.CodigoEscrit, numero, numero, vhTexto(m.IdentificacaoRpsSerie));
    // Cleared first because the object may have handled another RPS: a leftover id would turn a
    // new note into an update of the earlier one.
    FIdNota = 0;
    FIdTotal = 0;
    if (!ds->IsEmpty()) {
        ds->First();
        FIdNota = ds->FieldByName(QStringLiteral("ID"))->AsLargeInt();
        FIdTotal = ds->FieldByName(QStringLiteral("IDTOTAL"))->AsLargeInt();
    }
    // The dataset belongs to this method, so it is released whether or not a row was found.
    nDMSQLDataSet().DestruirSQL(ds);
}

// Three sources in rising priority: the service item as it stands, the item without points for the
// listed municipalities, and the office's own CODIGOTRIBMUNICSERVICO. Item "1.07" gives "107" in
// 3550308 and "1.07" elsewhere, but an office code of "2345" replaces either. The municipality
// expected is that of the service, not the client's.
QString TnGeradorLoteVHSys::PegarCodigoTributacaoMunicipio(const QString& itemServico, const QString& municipio) const
{
    QString codigo = itemServico;
    // Municipalities whose taxation code is the service item without its points.
    static const QStringList semPontos{QStringLiteral("3550308")};
    if (semPontos.contains(municipio)) codigo.remove(u'.');
    const QVariant escrit = nDMSQLDataSet().PegarValorCampo(QStringLiteral("ESCRITORIO"), QStringLiteral("CODIGOTRIBMUNICSERVICO"),
                                                            TnCondicao(QStringLiteral("CODIGOESCRIT = ?"), {FReq.CodigoEscrit}));
    if (!escrit.isNull() && !escrit.toString().isEmpty()) codigo = escrit.toString();
    return codigo;
}

// Adds all six taxes in a fixed order, including those with no amount. Each value is JSON text,
// numbers and flags too.
TnJsonValor TnGeradorLoteVHSys::MontarJsonImpostos() const
{
    const TnMapperRps& m = *FReq.MapperRps;
    TnJsonValor lista = TnJsonValor::Lista();
    auto imposto = [&lista](const QString& tipo, const QString& reter, const QString& aliquota, const QString& valor) {
        TnJsonValor o = TnJsonValor::Objeto();
        o.Add(QStringLiteral("tipo"), TnJsonValor::Texto(tipo))
            .Add(QStringLiteral("reter"), TnJsonValor::Texto(reter))
            .Add(QStringLiteral("aliquota"), TnJsonValor::Texto(aliquota))
            .Add(QStringLiteral("valor"), TnJsonValor::Texto(valor));
        lista.Append(o);
    };
    // These taxes have no withholding flag read here, so a positive amount is what marks them as
    // withheld: "12,50" gives "1"; "0,00" or NULL gives "0".
    auto retido = [](const TnField* valor) { return vhPositivo(vhTexto(valor)) ? QStringLiteral("1") : QStringLiteral("0"); };
    imposto(QStringLiteral("COFINS"), retido(m.ServicoValorCofins), vhDecimal(m.ServicoAliqCofins), vhDecimal(m.ServicoValorCofins));
    imposto(QStringLiteral("PIS"), retido(m.ServicoValorPis), vhDecimal(m.ServicoAliqPis), vhDecimal(m.ServicoValorPis));
    imposto(QStringLiteral("CSLL"), retido(m.ServicoValorCsll), vhDecimal(m.ServicoAliqCsll), vhDecimal(m.ServicoValorCsll));
    imposto(QStringLiteral("IR"), retido(m.ServicoValorIr), vhDecimal(m.ServicoAliqIr), vhDecimal(m.ServicoValorIr));
    imposto(QStringLiteral("INSS"), retido(m.ServicoValorInss), vhDecimal(m.ServicoAliqInss), vhDecimal(m.ServicoValorInss));
    // ISS can have an amount without being withheld, so its own flag decides, and also selects
    // which amount is sent: the withheld value when set, the ordinary ISS value otherwise.
    const bool issRetido = vhBooleano(m.ServicoIssRetido);
    imposto(QStringLiteral("ISS"), issRetido ? QStringLiteral("1") : QStringLiteral("0"), vhDecimal(m.ServicoAliquota),
            issRetido ? vhDecimal(m.ServicoValorIssRetido) : vhDecimal(m.ServicoValorIss));
    return lista;
}

// Depends on FReq with a mapper and on the token in FRespSinc; when called outside Exec, both must
// be set first through DefinirRequisicao and DefinirSincronizacao.
QString TnGeradorLoteVHSys::MontarJsonNota()
{
    const TnMapperRps& m = *FReq.MapperRps;
    const vhsys::TnMunicipioResponse cidade = FWSMunic->GetId(vhTexto(m.TomadorEnderecoCodigoMunicipio), FRespSinc.Token);
    const QString idCliente = vhsys::TnVhSysRepository::GetIdCliente(m.CodigoCliente ? m.CodigoCliente->AsInteger() : 0, FReq.CodigoEscrit);
    const QString razao = vhTexto(m.TomadorRazaoSocial);
    // Controls descricao_servico only, which goes empty when the note has no item rows;
    // observacao_servico receives the same description in either case.
    const bool temItens = FReq.CdsItensNota && !FReq.CdsItensNota->IsEmpty();
    // Anything but "1", including a missing configuration, sends "0" as the environment, so
    // production has to be set explicitly.
    const bool producao = FReq.CfgNfse && FReq.CfgNfse->TipoAmbiente.trimmed() == QLatin1String("1");
    auto j = TnJsonVHSys::New();
    // Amounts pass through vhDecimal to get a decimal point, and the address number keeps digits
    // only. A federal registration type of "1" makes the client "PF"; every other value, empty
    // included, makes it "PJ".
    j->SetString(QStringLiteral("cliente/id"), idCliente)
        ->SetString(QStringLiteral("serie_rps"), vhTexto(m.IdentificacaoRpsSerie))
        ->SetString(QStringLiteral("numeracao_rps"), vhTexto(m.IdentificacaoRpsNumero))
        ->SetString(QStringLiteral("numeracao_lote"), vhTexto(m.NumeroLote))
        ->SetString(QStringLiteral("cliente/endereco_principal/id_cidade"), cidade.ID)
        ->SetString(QStringLiteral("cliente/endereco_principal/logradouro"), vhTexto(m.TomadorEndereco))
        ->SetString(QStringLiteral("cliente/endereco_principal/bairro"), vhTexto(m.TomadorEnderecoBairro))
        ->SetString(QStringLiteral("cliente/endereco_principal/numero"), vhDigitos(vhTexto(m.TomadorEnderecoNumero)))
        ->SetString(QStringLiteral("cliente/endereco_principal/complemento"), vhTexto(m.TomadorEnderecoComplemento))
        ->SetString(QStringLiteral("cliente/endereco_principal/cep"), vhTexto(m.TomadorEnderecoCep))
        ->SetString(QStringLiteral("cliente/telefone_principal/ddd"), vhTexto(m.TomadorContatoDDD))
        ->SetString(QStringLiteral("cliente/telefone_principal/numero"), vhTexto(m.TomadorContatoTelefone))
        ->SetString(QStringLiteral("cliente/nome_razao_social"), razao)
        ->SetString(QStringLiteral("cliente/nome_fantasia"), razao)
        ->SetString(QStringLiteral("cliente/tipo_cliente"),
                    vhTexto(m.TomadorInscrFederalTipo).trimmed() == QLatin1String("1") ? QStringLiteral("PF") : QStringLiteral("PJ"))
        ->SetString(QStringLiteral("cliente/cnpj_cpf"), vhTexto(m.TomadorInscrFederal))
        ->SetString(QStringLiteral("cliente/tipo_cadastro"), QStringLiteral("Cliente"))
        ->SetString(QStringLiteral("cliente/email"), vhTexto(m.TomadorEmail))
        ->SetString(QStringLiteral("nfs_total/valor_servico"), vhDecimal(m.ServicoValorServicos))
        ->SetString(QStringLiteral("nfs_total/base_calculo"), vhDecimal(m.ServicoBaseCalculo))
        ->SetString(QStringLiteral("nfs_total/valor_deducoes"), QStringLiteral("0"))
        ->SetString(QStringLiteral("nome_cliente"), razao)
        ->SetString(QStringLiteral("regime_tributacao"), vhBooleano(m.OptanteSimplesNacional) ? QStringLiteral("1") : QStringLiteral("0"))
        ->SetString(QStringLiteral("regime_especial_tributacao"), vhTexto(m.RegimeEspecialTributacao))
        ->SetString(QStringLiteral("natureza_operacao"), vhTexto(m.NaturezaOperacao))
        ->SetString(QStringLiteral("situacao_tributaria"), vhTexto(m.SituacaoTributaria))
        ->SetString(QStringLiteral("descricao_servico"), temItens ? vhTexto(m.ServicoDiscriminacao) : QString())
        ->SetString(QStringLiteral("codigo_cnae"), vhTexto(m.ServicoCodigoCnae))
        ->SetString(QStringLiteral("codigo_atividade"), vhTexto(m.ServicoItemListaServico))
        ->SetString(QStringLiteral("codigo_tributacao_municipio"),
                    PegarCodigoTributacaoMunicipio(vhTexto(m.ServicoItemListaServico), vhTexto(m.ServicoCodigoMunicipio)))
        ->SetString(QStringLiteral("unidade_codigo"), vhTexto(m.UnidadeCodigo))
        ->SetString(QStringLiteral("valor_total_liquido"), vhDecimal(m.ServicoValorLiquidoNfse))
        ->SetString(QStringLiteral("numero_processo_judicial"), vhTexto(m.NumeroProcesso))
        ->SetString(QStringLiteral("observacao_servico"), vhTexto(m.ServicoDiscriminacao))
        ->SetString(QStringLiteral("ambiente"), producao ? QStringLiteral("1") : QStringLiteral("0"))
        ->SetString(QStringLiteral("tipo_local_prestacao_servico"), QStringLiteral("0"))
        ->SetSubjson(QStringLiteral("nfs_impostos"), MontarJsonImpostos());
    return j->GetJsonStr();
}

// ---------------------------------------------------------------- lot query

QString TnConsultadorNfseVHSys::PegarStatusNota(const QString& json)
{
    // Text that is not JSON is replaced by an empty object, so the status comes back empty instead
    // of the parse failing.
    const TnJsonValor j = TnJSONUtil::EhJSON(json) ? TnUtilJson::Parse(json) : TnJsonValor::Objeto();
    QString status = TnUtilJson::GetValorJson(j, QStringLiteral("data/nota_situacao"));
    if (status == QLatin1String("REJEITADO") || status == QLatin1String("ERRO DE PROCESSAMENTO")) {
        // The observation is added only if the list exists and has an item; otherwise the bare
        // status is returned. For example, "REJEITADO" with a first observation "Dados incorretos"
        // becomes "REJEITADO Dados incorretos".
        const TnJsonValor* lista = j.Caminho(QStringLiteral("data/nfs_status"));
        if (lista && lista->EhLista() && lista->QtdeItens() > 0)
            status += u' ' + TnUtilJson::GetValorJson(lista->Item(0), QStringLiteral("observacao_status"));
    }
    return status;
}

QString TnConsultadorNfseVHSys::MontarXmlRetorno(const QString& json)
{
    const TnJsonValor j = TnJSONUtil::EhJSON(json) ? TnUtilJson::Parse(json) : TnJsonValor::Objeto();
    const QString xml = TnUtilJson::GetValorJson(j, QStringLiteral("data/nota_xml"));
    const QString chave = TnUtilJson::GetValorJson(j, QStringLiteral("data/nota_key"));
    // Both the XML and the key must be present to build the two-part text, whose parts are split
    // by a lone carriage return. If either is missing, the whole answer is returned unchanged.
    if (!xml.isEmpty() && !chave.isEmpty()) return QStringLiteral("Xml: ") + xml + u'\r' + QStringLiteral("Danfe: ") + chave;
    return json;
}

TnConsultadorNfseResponse TnConsultadorNfseVHSys::Exec(const TnConsultadorNfseRequest& request)
{
    TnConsultadorNfseResponse r;
    // No municipality cache is passed, as the query itself looks up no municipality. Success is
    // kept for later queries on this object, as in the generator.
    if (!FSincronizou) FRespSinc = vhsys::TnSincronizadorEmpresa::New()->ExecComDadosBanco(request.CodigoEscrit);
    if (!FRespSinc.Sucesso) {
        FSincronizou = false;
        r.AddErro(FRespSinc.Erro);
        return r;
    }
    FSincronizou = true;
    if (request.Progresso) request.Progresso->Passo();
    bool ok = false;
    // The protocol must be a whole number once trimmed: " 12345 " queries note 12345, while an
    // empty or lettered protocol ends with an error before the note is queried.
    const qint64 id = request.Protocolo.trimmed().toLongLong(&ok);
    if (!ok) {
        r.AddErro(FormatarTexto(SnVHSysProtocoloInvalido, {request.Protocolo, QString::number(request.NumeroLoteRPS)}));
        return r;
    }
    FReq = vhsys::TnWSConsultadorNotaRequest();
    FReq.Id = id;
    FReq.ConsumerId = FRespSinc.ConsumerId;
    FReq.Token = FRespSinc.Token;
    FReq.PastaLog = request.PastaLogs;
    FResp = vhsys::TnWSConsultadorNota::New()->Exec(FReq);
    if (request.Progresso) request.Progresso->Passo();
    if (FResp.Sucesso) {
        // One summary is enough, since a lot holds a single RPS. Its NumeroNS takes the RPS
        // number, not the invoice number, which goes to NfseNumero.
        TnNfseResumo n;
        n.NfseNumero = FResp.NumeroNfse;
        n.SerieNS = FResp.SerieNfse;
        n.NumeroNS = FResp.NumeroRps;
        n.DataEmissao = FResp.DataEmissao;
        n.CodigoVerif = FResp.ChaveVerificacao;
        r.NfseGeradas.append(n);
        r.Status = PegarStatusNota(FResp.Json);
        r.XML = MontarXmlRetorno(FResp.Json);
    } else {
        r.AddErro(FResp.Erro);
    }
    return r;
}

// ---------------------------------------------------------------- canceller

qint64 TnCanceladorNfseVHSys::PegarIdNota() const
{
    // Searches by the members of FReq, so Exec must fill office, series and number before calling
    // it. Gives 0 when no row matches.
    const QVariant v = nDMSQLDataSet().PegarValorCampo(
        QStringLiteral("LOTERPSAPITERCEIROS"), QStringLiteral("ID"),
        TnCondicao(QStringLiteral("CODIGOESCRIT = ? AND SERIENS = ? AND NUMERONS = ?"), {FReq.Escritorio, FReq.SerieNS, FReq.NumeroNS}));
    return v.isNull() ? 0 : v.toLongLong();
}

TnCanceladorNfseResponse TnCanceladorNfseVHSys::Exec(const TnCanceladorNfseRequest& request)
{
    TnCanceladorNfseResponse r;
    if (!FSincronizou) FRespSinc = vhsys::TnSincronizadorEmpresa::New()->ExecComDadosBanco(request.CodigoEscrit);
    if (!FRespSinc.Sucesso) {
        FSincronizou = false;
        r.AddErro(FRespSinc.Erro);
        return r;
    }
    FSincronizou = true;
    // Starts from a blank request so that nothing from an earlier cancellation on this object
    // carries over.
    FReq = vhsys::TnWSCanceladorNotaRequest();
    FReq.ConsumerId = FRespSinc.ConsumerId;
    FReq.Token = FRespSinc.Token;
    FReq.PastaLog = request.PastaLogs;
    FReq.Escritorio = request.CodigoEscrit;
    // Trimmed because the series is compared for equality in PegarIdNota.
    FReq.SerieNS = request.NfseResumo.SerieNS.trimmed();
    FReq.NumeroNS = request.NfseResumo.NumeroNS;
    FReq.Id = PegarIdNota();
    FResp = vhsys::TnWSCanceladorNota::New()->Exec(FReq);
    if (FResp.Sucesso) {
        r.Sucesso = true;
        // Success here means the API took the cancellation request, and the flag tells the caller
        // that it is a request only. The API's raw answer is returned as the content, with "txt"
        // as its extension.
        r.SomenteSolicitacao = true;
        r.DataCancelamento = FResp.DataCancelamento;
        r.ExtensaoArquivo = QStringLiteral("txt");
        r.Conteudo = FResp.Json;
    } else {
        r.AddErro(FResp.Erro);
        r.Sucesso = false;
    }
    return r;
}

/*
 * Sends one service note (an RPS) to the TecnoSpeed API, queries the resulting note and cancels
 * it, through three provider classes that work the same way. Each Exec first synchronises the
 * office to get an Authorization, then calls the API command and copies its answer, or its error
 * messages, into the response. The synchronisation result and FSincronizou live in the object, so
 * later calls on it skip that step until a call ends in a failed synchronisation. The generator
 * turns the current row of the RPS cursor into JSON with the tp helpers, which settle how null,
 * blank and malformed fields are sent. The query and the cancellation finish by fetching the
 * note's XML with the same token.
 */
#include "nfse/modelo/TarvoNfseTecnoSpeed_U.h"
#include "nfse/modelo/TarvoNfseVHSys_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "pessoas/nTrocarCodigoPessoa.h"
#include "core/Decimal.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "data/nSQLDataSet.h"
#include <QDir>
#include <QFileInfo>

using namespace tecnospeed;

namespace nfse_tecnospeed {

// These three constants are built during static initialisation, before main runs, and tie each
// provider class to its name as text. Nothing below calls them, so their whole effect lies in
// being constructed.
const TnRegistroGeradorLote<TnGeradorLoteTecnoSpeed> kRegistroGeradorTecnoSpeed("TnGeradorLoteTecnoSpeed");
const TnRegistroConsultadorNfse<TnConsultadorNfseTecnoSpeed> kRegistroConsultorTecnoSpeed("TnConsultadorNfseTecnoSpeed");
const TnRegistroCanceladorNfse<TnCanceladorNfseTecnoSpeed> kRegistroCanceladorTecnoSpeed("TnCanceladorNfseTecnoSpeed");

// A missing field pointer and a null field both read as an empty string, so a mapper may leave
// columns unbound. The other readers keep the same rule: 0 for integers and amounts, false for
// booleans.
QString tpTexto(const TnField* f) { return !f || f->IsNull() ? QString() : f->AsString(); }
int tpInteiro(const TnField* f)
{
    // Text that is not a whole integer gives 0 without an error: " 7 " reads as 7, but "7a", "2.0"
    // and a value too large for int all read as 0. Callers therefore cannot tell a bad code from a
    // real 0, unlike tpDecimal, which refuses bad text.
    bool ok = false;
    const int v = tpTexto(f).trimmed().toInt(&ok);
    return ok ? v : 0;
}
bool tpBooleano(const TnField* f) { return f && !f->IsNull() && f->AsBoolean(); }
// An amount of the RPS cursor; null and blank are 0, anything else that is
// not a number is refused naming the column.
Decimal tpDecimal(const TnField* f)
{
    if (!f || f->IsNull() || f->AsString().trimmed().isEmpty()) return Decimal();
    return Decimal::fromVariant(f->Value(), Decimal::Scale, f->FieldName());
}
QString tpNumeroTexto(const Decimal& d) { return d.toString(-1); }

// The last part of a path: the pair's own name.
QString tpNome(const QString& caminho) { return caminho.section(u'/', -1); }
// Text kind: a string, or null when the text is empty (the key always there).
std::optional<TnJsonPar> tpTextoOuNulo(const QString& caminho, const QString& texto) { return CriarParJson(tpNome(caminho), texto); }
// The pair takes only the last part of the path as its key: "iss/valor" gives "valor", and
// "codigo", having no slash, stays whole. The caller passes the full path to SetString separately,
// so the two strings have to agree.
std::optional<TnJsonPar> tpValor(const QString& caminho, TnJsonValor v) { return TnJsonPar{tpNome(caminho), std::move(v)}; }
// The amount reaches the JSON value as text made from the Decimal, so no conversion to double can
// add rounding noise here.
std::optional<TnJsonPar> tpNumero(const QString& caminho, const Decimal& d) { return tpValor(caminho, TnJsonValor::Numero(tpNumeroTexto(d))); }
std::optional<TnJsonPar> tpInteiroPar(const QString& caminho, int v) { return tpValor(caminho, TnJsonValor::Inteiro(v)); }

} // namespace nfse_tecnospeed

using namespace nfse_tecnospeed;

// ---------------------------------------------------------------- generator

TnGeradorLoteResponse TnGeradorLoteTecnoSpeed::Exec(const TnGeradorLoteRequest& request)
{
    // The response is rebuilt on each call so that errors of an earlier RPS do not carry over.
    // FSincronizou and FRespSinc are deliberately not reset with it, as they hold the office's
    // synchronisation.
    FReq = request;
    FResp = TnGeradorLoteResponse();
    // Everything after this line dereferences the cursor and the mapper without checking again.
    // When either is absent, the caller gets a freshly constructed response with no message added.
    if (!FReq.CdsRps || !FReq.MapperRps) return FResp;
    // The mapper's fields read the current row, so the cursor is placed on the first RPS before
    // validation and building. No loop follows: one Exec handles one row.
    FReq.CdsRps->First();
    if (!ValidarDadosRpsApi(FReq, FResp)) return FResp;
    if (FReq.Progresso) FReq.Progresso->Passo();
    EmitirNota();
    return FResp;
}

// Synchronises if needed, builds the JSON, sends it and saves it to disk, leaving the outcome in
// FResp. With the step in Exec, a successful run advances Progresso four times, a refused emission
// three times and a failed synchronisation once.
void TnGeradorLoteTecnoSpeed::EmitirNota()
{
    const TnMapperRps& m = *FReq.MapperRps;
    // Only the first call, or one after a failure, contacts the synchroniser. Later calls go on
    // with the stored FRespSinc, including its Authorization.
    if (!FSincronizou) {
        FReqComDadosBanco.CodigoEscrit = FReq.CodigoEscrit;
        FReqComDadosBanco.Numero = tpTexto(m.IdentificacaoRpsNumero);
        FReqComDadosBanco.Serie = tpTexto(m.IdentificacaoRpsSerie);
        FReqComDadosBanco.NumeroLote = tpTexto(m.NumeroLote);
        FReqComDadosBanco.PathDir = FReq.PathArquivo;
        FRespSinc = TnSincronizadorEmpresa::New()->ExecComDadosBanco(FReqComDadosBanco);
    }
    // The check stands outside the block above because FRespSinc may come from an earlier call.
    // The flag is set only after this point, so a failed synchronisation is tried again on the
    // next Exec.
    if (!FRespSinc.ResponseComum.Sucesso) {
        FSincronizou = false;
        for (const QString& msg : FRespSinc.ResponseComum.Mensagem) FResp.AddErro(msg);
        return;
    }
    if (FReq.Progresso) FReq.Progresso->Passo();
    FSincronizou = true;
    FResp.ExtensaoArquivo = QStringLiteral("txt");
    const QString json = MontarJsonNota();
    if (FReq.Progresso) FReq.Progresso->Passo();
    const TnResponseComum e = TnEmissaoNotas::New()->Emitir(FReq, json, FRespSinc.Authorization);
    // Lot 12, RPS 345, series 1 gives "JsonEnvido_Lote_12_rps_345_serie_1.json". PathArquivo is
    // joined without adding a separator, so it has to end in one; otherwise its last part becomes
    // a prefix of the file name.
    const QString arquivo = FReq.PathArquivo + QStringLiteral("JsonEnvido_Lote_") + tpTexto(m.NumeroLote) + QStringLiteral("_rps_") +
                            tpTexto(m.IdentificacaoRpsNumero) + QStringLiteral("_serie_") + tpTexto(m.IdentificacaoRpsSerie) +
                            QStringLiteral(".json");
    // With an empty path no folder is created, and the name is relative to the current directory.
    // The document is written before the result is examined, so a refused one is kept as well.
    if (!FReq.PathArquivo.isEmpty()) QDir().mkpath(FReq.PathArquivo);
    GravarArquivo(json, arquivo);
    // LoteGerado is filled only when the API accepted the note. On refusal the caller receives the
    // API's messages, followed by the full path of the saved JSON, so the rejected document can be
    // found.
    if (e.Sucesso) {
        if (FReq.Progresso) FReq.Progresso->Passo();
        FResp.LoteGerado = json;
    } else {
        for (const QString& msg : e.Mensagem) FResp.AddErro(msg);
        FResp.AddErro(SnTecnoSpeedJsonRequisicao + QFileInfo(arquivo).absoluteFilePath());
    }
}

// Runs one query that picks between two codes. A CFPS that is null or only spaces falls back to
// the office's code: with CFPS "  " and office code "1401" the result is "1401". The join starts
// from the contract, so a client without a contract row in that office gets an empty string, even
// when the office has a code.
QString TnGeradorLoteTecnoSpeed::PegarCodigoTributacaoMunicipio(int codigoEscrit, int codigoCliente)
{
    TnClientDataSet* ds = nDMSQLDataSet().ExecutarSQL(
        QStringLiteral("SELECT CAST(CASE WHEN COALESCE(TRIM(S.CFPS), '') = '' THEN E.CODIGOTRIBMUNICSERVICO ELSE S.CFPS END "
                       "AS VARCHAR(20)) AS CODIGOTRIBMUNICSERVICO FROM SERVICOCONTRATO S "
                       "JOIN ESCRITORIO E ON E.CODIGOESCRIT = S.CODIGOESCRIT WHERE E.CODIGOESCRIT = ? AND S.CODIGOCLIENTE = ?"),
        {codigoEscrit, codigoCliente});
    QString r;
    if (!ds->IsEmpty()) r = tpTexto(ds->FieldByName(QStringLiteral("CODIGOTRIBMUNICSERVICO")));
    // The field belongs to the dataset, so its text has to be copied into r before the dataset is
    // destroyed.
    nDMSQLDataSet().DestruirSQL(ds);
    return r;
}

// Builds the "servico" part from the current RPS row and, when present, the item mapper. It also
// queries the database for the municipal tax code, so it is not a pure conversion of the mapper.
TnJsonValor TnGeradorLoteTecnoSpeed::MontarJsonServico() const
{
    const TnMapperRps& m = *FReq.MapperRps;
    const Decimal issRetido = tpDecimal(m.ServicoValorIssRetido);
    // A retention code counts only if it is at least 1 and some ISS was really withheld. Code 2
    // with 0.00 withheld is ignored, while code 2 with 15.00 withheld is used.
    auto retencaoPor = [&issRetido](const TnField* f) { return tpInteiro(f) >= 1 && issRetido.sign() > 0; };
    Decimal quantidade, unitario;
    // Several items are sent as a single line: 3 items totalling 300.00 become quantity 1 at unit
    // value 300.00, so quantity times unit value still matches the total. Otherwise the item's own
    // quantity and unit value are used, and the quantity is 0 when there is no item mapper.
    if (tpInteiro(m.QuantidadeItemNF) > 1) {
        quantidade = Decimal::fromString(QStringLiteral("1"));
        unitario = tpDecimal(m.ServicoValorServicos);
    } else {
        quantidade = FReq.MapperItensNota ? tpDecimal(FReq.MapperItensNota->Quantidade) : Decimal();
        unitario = tpDecimal(m.ServicoValorServicosUnitarios);
    }
    QString discriminacao = tpTexto(m.ServicoDiscriminacao);
    // The double return has to be replaced first: "A\r\rB\rC" becomes "A|B|C", whereas replacing
    // single returns first would give "A||B|C". Line feeds are left untouched.
    discriminacao.replace(QStringLiteral("\r\r"), QStringLiteral("|")).replace(u'\r', u'|');
    const QString codigoTributacao = PegarCodigoTributacaoMunicipio(FReq.CodigoEscrit, tpInteiro(m.CodigoCliente));
    // The same code goes to both PIS and COFINS. A null OptanteSimplesNacional reads as false and
    // so gives "01".
    const QString cst = tpBooleano(m.OptanteSimplesNacional) ? QStringLiteral("00") : QStringLiteral("01");
    const Decimal zero;
    auto numero = [](const QString& c, const TnField* f) { return tpNumero(c, tpDecimal(f)); };

    const InJsonTecnoSpeed j = TnJsonTecnoSpeed::New();
    // Each path appears twice, once to place the pair and once to name it, so both copies must
    // change together. Empty texts go out as null and empty amounts as 0, which keeps their keys
    // present. "iss/tipoTributacao" takes the retention type only under the retencaoPor rule and
    // SituacaoTributaria otherwise. "valor/servico" is the gross value when TipoValorServico is 1
    // and ServicoValorServicos in every other case.
    j->SetString(QStringLiteral("codigo"), tpTextoOuNulo(QStringLiteral("codigo"),
                                                          FReq.MapperItensNota ? tpTexto(FReq.MapperItensNota->ItemListaServico) : QString()))
        ->SetString(QStringLiteral("discriminacao"), tpTextoOuNulo(QStringLiteral("discriminacao"), discriminacao))
        ->SetString(QStringLiteral("codigoTributacao"), tpTextoOuNulo(QStringLiteral("codigoTributacao"), codigoTributacao))
        ->SetString(QStringLiteral("cnae"), tpTextoOuNulo(QStringLiteral("cnae"), tpTexto(m.ServicoCodigoCnae)))
        ->SetString(QStringLiteral("codigoCidadeIncidencia"), tpTextoOuNulo(QStringLiteral("codigoCidadeIncidencia"), tpTexto(m.PrestadorCodigoRAIS)))
        ->SetString(QStringLiteral("descricaoCidadeIncidencia"),
                    tpTextoOuNulo(QStringLiteral("descricaoCidadeIncidencia"), tpTexto(m.PrestadorEnderecoNomeMunic)))
        ->SetString(QStringLiteral("quantidade"), tpNumero(QStringLiteral("quantidade"), quantidade))
        ->SetString(QStringLiteral("iss/tipoTributacao"),
                    tpInteiroPar(QStringLiteral("iss/tipoTributacao"),
                                 retencaoPor(m.TipoTributacaoISSRetido) ? tpInteiro(m.TipoTributacaoISSRetido) : tpInteiro(m.SituacaoTributaria)))
        ->SetString(QStringLiteral("iss/exigibilidade"), tpInteiroPar(QStringLiteral("iss/exigibilidade"), tpInteiro(m.NaturezaOperacao)))
        ->SetString(QStringLiteral("iss/retido"), tpValor(QStringLiteral("iss/retido"), TnJsonValor::Booleano(tpBooleano(m.ServicoIssRetido))))
        ->SetString(QStringLiteral("iss/aliquota"), numero(QStringLiteral("iss/aliquota"), m.ServicoAliquota))
        ->SetString(QStringLiteral("iss/valor"), numero(QStringLiteral("iss/valor"), m.ServicoValorIss))
        ->SetString(QStringLiteral("iss/valorRetido"), tpNumero(QStringLiteral("iss/valorRetido"), issRetido))
        ->SetString(QStringLiteral("iss/processoSuspensao"), tpValor(QStringLiteral("iss/processoSuspensao"), TnJsonValor::Nulo()))
        ->SetString(QStringLiteral("valor/servico"),
                    numero(QStringLiteral("valor/servico"), tpInteiro(m.TipoValorServico) == 1 ? m.ServicoValorBruto : m.ServicoValorServicos))
        ->SetString(QStringLiteral("valor/baseCalculo"), numero(QStringLiteral("valor/baseCalculo"), m.ServicoBaseCalculoImpostos))
        ->SetString(QStringLiteral("valor/deducoes"), tpNumero(QStringLiteral("valor/deducoes"), zero))
        ->SetString(QStringLiteral("valor/descontoCondicionado"), tpNumero(QStringLiteral("valor/descontoCondicionado"), zero))
        ->SetString(QStringLiteral("valor/descontoIncondicionado"), numero(QStringLiteral("valor/descontoIncondicionado"), m.ServicoValorIncondicional))
        ->SetString(QStringLiteral("valor/liquido"), numero(QStringLiteral("valor/liquido"), m.ServicoValorLiquidoNfse))
        ->SetString(QStringLiteral("valor/unitario"), tpNumero(QStringLiteral("valor/unitario"), unitario))
        ->SetString(QStringLiteral("valor/valorAproximadoTributos"), tpNumero(QStringLiteral("valor/valorAproximadoTributos"), zero))
        ->SetString(QStringLiteral("retencao/pis/baseCalculo"), numero(QStringLiteral("retencao/pis/baseCalculo"), m.ServicoBasePIS))
        ->SetString(QStringLiteral("retencao/pis/aliquota"), numero(QStringLiteral("retencao/pis/aliquota"), m.ServicoAliqPis))
        ->SetString(QStringLiteral("retencao/pis/valor"), numero(QStringLiteral("retencao/pis/valor"), m.ServicoValorPis))
        ->SetString(QStringLiteral("retencao/pis/cst"), cst)
        ->SetString(QStringLiteral("retencao/cofins/baseCalculo"), numero(QStringLiteral("retencao/cofins/baseCalculo"), m.ServicoBaseCOFINS))
        ->SetString(QStringLiteral("retencao/cofins/aliquota"), numero(QStringLiteral("retencao/cofins/aliquota"), m.ServicoAliqCofins))
        ->SetString(QStringLiteral("retencao/cofins/valor"), numero(QStringLiteral("retencao/cofins/valor"), m.ServicoValorCofins))
        ->SetString(QStringLiteral("retencao/cofins/cst"), cst)
        ->SetString(QStringLiteral("retencao/csll/aliquota"), numero(QStringLiteral("retencao/csll/aliquota"), m.ServicoAliqCsll))
        ->SetString(QStringLiteral("retencao/csll/valor"), numero(QStringLiteral("retencao/csll/valor"), m.ServicoValorCsll))
        ->SetString(QStringLiteral("retencao/inss/aliquota"), numero(QStringLiteral("retencao/inss/aliquota"), m.ServicoAliqInss))
        ->SetString(QStringLiteral("retencao/inss/valor"), numero(QStringLiteral("retencao/inss/valor"), m.ServicoValorInss))
        ->SetString(QStringLiteral("retencao/irrf/aliquota"), numero(QStringLiteral("retencao/irrf/aliquota"), m.ServicoAliqIr))
        ->SetString(QStringLiteral("retencao/irrf/valor"), numero(QStringLiteral("retencao/irrf/valor"), m.ServicoValorIr))
        ->SetString(QStringLiteral("retencao/outrasRetencoes"), tpNumero(QStringLiteral("retencao/outrasRetencoes"), zero))
        ->SetString(QStringLiteral("retencao/cpp/aliquota"), tpNumero(QStringLiteral("retencao/cpp/aliquota"), zero))
        ->SetString(QStringLiteral("retencao/cpp/valor"), tpNumero(QStringLiteral("retencao/cpp/valor"), zero));
    // Unlike the pairs above, this key is left out altogether unless a responsible party is coded
    // and ISS was withheld; it is not sent as null.
    if (retencaoPor(m.ResponsavelRetencaoISS))
        j->SetString(QStringLiteral("responsavelRetencao"), tpTextoOuNulo(QStringLiteral("responsavelRetencao"), tpTexto(m.ResponsavelRetencaoISS)));
    // The service goes out as an array with one element, even though there is just one, and
    // MontarJsonNota embeds that array as it is.
    TnJsonValor lista = TnJsonValor::Lista();
    lista.Append(j->GetJsonStr());
    return lista;
}

// Describes the payment as one instalment, number 1, for the whole net value. That is the same
// field sent as "valor/liquido" in the service, so the two amounts agree.
TnJsonValor TnGeradorLoteTecnoSpeed::MontarJsonParcelas() const
{
    const TnMapperRps& m = *FReq.MapperRps;
    // An unbound, null or invalid due date ends up as an invalid QDateTime, which is then written
    // as JSON null and not as an empty string.
    const QDateTime venc = m.DataVencimento && !m.DataVencimento->IsNull() ? m.DataVencimento->AsDateTime() : QDateTime();
    TnJsonValor p = TnJsonValor::Objeto();
    p.Add(QStringLiteral("dataVencimento"), venc.isValid() ? TnJsonValor::Texto(venc.toString(QStringLiteral("yyyy-MM-dd"))) : TnJsonValor::Nulo())
        .Add(QStringLiteral("numero"), TnJsonValor::Inteiro(1))
        .Add(QStringLiteral("tipoPagamento"), TnJsonValor::Inteiro(tpInteiro(m.ServicoVistaPrazo)))
        .Add(QStringLiteral("valor"), TnJsonValor::Numero(tpNumeroTexto(tpDecimal(m.ServicoValorLiquidoNfse))));
    TnJsonValor lista = TnJsonValor::Lista();
    lista.Append(p);
    return lista;
}

// Assembles the whole request body and returns it as text, without sending anything. It works from
// FReq alone, so it can also be called after DefinirRequisicao without Exec; in that case the
// caller must have supplied MapperRps and placed the cursor on the wanted row.
QString TnGeradorLoteTecnoSpeed::MontarJsonNota() const
{
    const TnMapperRps& m = *FReq.MapperRps;
    auto texto = [](const QString& c, const TnField* f) { return tpTextoOuNulo(c, tpTexto(f)); };
    // One field feeds two keys: "rps/competencia" gets the date alone and "rps/dataEmissao" the
    // date with the time. If it is null or invalid, both are sent as null.
    const QDateTime emissao = m.DataEmissao && !m.DataEmissao->IsNull() ? m.DataEmissao->AsDateTime() : QDateTime();
    // The defaults here and for the state registration replace only an unbound or null field. A
    // field that holds an empty string is passed on unchanged and does not become "Brasil" or
    // "Isento".
    const QString nomePais = m.TomadorEnderecoNomePais && !m.TomadorEnderecoNomePais->IsNull() ? m.TomadorEnderecoNomePais->AsString()
                                                                                              : QStringLiteral("Brasil");
    const QString inscrEstadual = m.TomadorInscricaoEstadual && !m.TomadorInscricaoEstadual->IsNull()
                                      ? m.TomadorInscricaoEstadual->AsString()
                                      : QStringLiteral("Isento");
    const InJsonTecnoSpeed j = TnJsonTecnoSpeed::New();
    // The RPS number is sent twice: as text in "idIntegracao" and as an integer in "rps/numero",
    // where text that is not a number would become 0. The place of service is filled from the
    // provider's own address. "rps/dataVencimento" is always null because the due date travels in
    // "parcelas".
    j->SetString(QStringLiteral("idIntegracao"), texto(QStringLiteral("idIntegracao"), m.IdentificacaoRpsNumero))
        ->SetString(QStringLiteral("prestador/cpfCnpj"), texto(QStringLiteral("prestador/cpfCnpj"), m.PrestadorCnpj))
        ->SetString(QStringLiteral("tomador/cpfCnpj"), texto(QStringLiteral("tomador/cpfCnpj"), m.TomadorInscrFederal))
        ->SetString(QStringLiteral("tomador/razaoSocial"), texto(QStringLiteral("tomador/razaoSocial"), m.TomadorRazaoSocial))
        ->SetString(QStringLiteral("tomador/endereco/bairro"), texto(QStringLiteral("tomador/endereco/bairro"), m.TomadorEnderecoBairro))
        ->SetString(QStringLiteral("tomador/endereco/cep"), texto(QStringLiteral("tomador/endereco/cep"), m.TomadorEnderecoCep))
        ->SetString(QStringLiteral("tomador/endereco/codigoCidade"),
                    texto(QStringLiteral("tomador/endereco/codigoCidade"), m.TomadorEnderecoCodigoMunicipio))
        ->SetString(QStringLiteral("tomador/endereco/estado"), texto(QStringLiteral("tomador/endereco/estado"), m.TomadorEnderecoUf))
        ->SetString(QStringLiteral("tomador/endereco/logradouro"),
                    texto(QStringLiteral("tomador/endereco/logradouro"), m.TomadorEnderecoLogradouro))
        ->SetString(QStringLiteral("tomador/endereco/numero"), texto(QStringLiteral("tomador/endereco/numero"), m.TomadorEnderecoNumero))
        ->SetString(QStringLiteral("tomador/endereco/tipoLogradouro"),
                    texto(QStringLiteral("tomador/endereco/tipoLogradouro"), m.TomadorEnderecoTipoLogradouro))
        ->SetString(QStringLiteral("tomador/endereco/codigoPais"), texto(QStringLiteral("tomador/endereco/codigoPais"), m.TomadorEnderecoPais))
        ->SetString(QStringLiteral("tomador/endereco/complemento"),
                    texto(QStringLiteral("tomador/endereco/complemento"), m.TomadorEnderecoComplemento))
        ->SetString(QStringLiteral("tomador/endereco/descricaoCidade"),
                    texto(QStringLiteral("tomador/endereco/descricaoCidade"), m.TomadorEnderecoNomeMunic))
        ->SetString(QStringLiteral("tomador/endereco/descricaoPais"), nomePais)
        ->SetString(QStringLiteral("tomador/endereco/tipoBairro"), QStringLiteral("Bairro"))
        ->SetString(QStringLiteral("tomador/email"), texto(QStringLiteral("tomador/email"), m.TomadorEmail))
        ->SetString(QStringLiteral("tomador/inscricaoEstadual"), inscrEstadual)
        ->SetString(QStringLiteral("tomador/inscricaoMunicipal"), texto(QStringLiteral("tomador/inscricaoMunicipal"), m.TomadorInscricaoMunicipal))
        ->SetString(QStringLiteral("tomador/inscricaoSuframa"), tpValor(QStringLiteral("tomador/inscricaoSuframa"), TnJsonValor::Nulo()))
        ->SetString(QStringLiteral("tomador/nomeFantasia"), texto(QStringLiteral("tomador/nomeFantasia"), m.TomadorNomeFantasia))
        ->SetString(QStringLiteral("tomador/orgaoPublico"), tpValor(QStringLiteral("tomador/orgaoPublico"), TnJsonValor::Booleano(false)))
        ->SetString(QStringLiteral("tomador/telefone/numero"), texto(QStringLiteral("tomador/telefone/numero"), m.TomadorContatoTelefone))
        ->SetString(QStringLiteral("tomador/telefone/ddd"), texto(QStringLiteral("tomador/telefone/ddd"), m.TomadorContatoDDD))
        ->SetString(QStringLiteral("tomador/indicadorInscricaoEstadual"), tpInteiroPar(QStringLiteral("tomador/indicadorInscricaoEstadual"), 2))
        ->SetString(QStringLiteral("tomador/codigoEstrangeiro"), tpValor(QStringLiteral("tomador/codigoEstrangeiro"), TnJsonValor::Nulo()))
        ->SetSubjson(QStringLiteral("servico"), MontarJsonServico())
        ->SetString(QStringLiteral("cidadePrestacao/codigo"), texto(QStringLiteral("cidadePrestacao/codigo"), m.PrestadorCodigoRAIS))
        ->SetString(QStringLiteral("cidadePrestacao/descricao"), texto(QStringLiteral("cidadePrestacao/descricao"), m.PrestadorEnderecoNomeMunic))
        ->SetString(QStringLiteral("cidadePrestacao/bairro"), texto(QStringLiteral("cidadePrestacao/bairro"), m.PrestadorEnderecoBairro))
        ->SetString(QStringLiteral("cidadePrestacao/cep"), texto(QStringLiteral("cidadePrestacao/cep"), m.PrestadorCEP))
        ->SetString(QStringLiteral("cidadePrestacao/complemento"),
                    texto(QStringLiteral("cidadePrestacao/complemento"), m.PrestadorEnderecoComplemento))
        ->SetString(QStringLiteral("cidadePrestacao/estado"), texto(QStringLiteral("cidadePrestacao/estado"), m.PrestadorUF))
        ->SetString(QStringLiteral("cidadePrestacao/logradouro"),
                    texto(QStringLiteral("cidadePrestacao/logradouro"), m.PrestadorEnderecoLogradouro))
        ->SetString(QStringLiteral("cidadePrestacao/numero"), texto(QStringLiteral("cidadePrestacao/numero"), m.PrestadorEnderecoNumero))
        ->SetString(QStringLiteral("cidadePrestacao/tipoBairro"), QStringLiteral("Bairro"))
        ->SetString(QStringLiteral("cidadePrestacao/tipoLogradouro"),
                    texto(QStringLiteral("cidadePrestacao/tipoLogradouro"), m.PrestadorEnderecoTipoLogradouro))
        ->SetString(QStringLiteral("informacoesComplementares"), tpValor(QStringLiteral("informacoesComplementares"), TnJsonValor::Nulo()))
        ->SetString(QStringLiteral("naturezaTributacao"), tpInteiroPar(QStringLiteral("naturezaTributacao"), tpInteiro(m.NaturezaTributacao)))
        ->SetString(QStringLiteral("regimeApuracaoTributaria"),
                    tpInteiroPar(QStringLiteral("regimeApuracaoTributaria"), tpInteiro(m.RegimeApuracaoTributaria)))
        ->SetString(QStringLiteral("rps/competencia"),
                    tpTextoOuNulo(QStringLiteral("rps/competencia"), emissao.isValid() ? emissao.toString(QStringLiteral("yyyy-MM-dd")) : QString()))
        ->SetString(QStringLiteral("rps/dataEmissao"),
                    tpTextoOuNulo(QStringLiteral("rps/dataEmissao"),
                                  emissao.isValid() ? emissao.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString()))
        ->SetString(QStringLiteral("rps/dataVencimento"), tpValor(QStringLiteral("rps/dataVencimento"), TnJsonValor::Nulo()))
        ->SetString(QStringLiteral("rps/serie"), texto(QStringLiteral("rps/serie"), m.IdentificacaoRpsSerie))
        ->SetString(QStringLiteral("rps/numero"), tpInteiroPar(QStringLiteral("rps/numero"), tpInteiro(m.IdentificacaoRpsNumero)))
        ->SetSubjson(QStringLiteral("parcelas"), MontarJsonParcelas());
    // The body is an array holding this single document, matching the rule of one RPS per call.
    TnJsonValor documento = TnJsonValor::Lista();
    documento.Append(j->GetJsonStr());
    return documento.ParaJson();
}

// ---------------------------------------------------------------- lot query

QString TnConsultadorNfseTecnoSpeed::PegarStatusNota(const QString& json)
{
    // Text that is not JSON, such as a plain error page, is replaced by an empty object, so the
    // lookups below always work on a JSON value.
    const TnJsonValor j = TnJSONUtil::EhJSON(json) ? TnUtilJson::Parse(json) : TnJsonValor::Objeto();
    const QString status = TnUtilJson::GetValorJson(j, QStringLiteral("status"));
    const QString situacao = TnUtilJson::GetValorJson(j, QStringLiteral("retorno/situacao"));
    // These two states need the explanation as well as the situation: REJEITADO with situation
    // "REJEITADO" and message "CNPJ invalido" gives "REJEITADO CNPJ invalido". The status word
    // itself is used only for the choice.
    if (status == QLatin1String("REJEITADO") || status == QLatin1String("PROCESSANDO"))
        return situacao + u' ' + TnUtilJson::GetValorJson(j, QStringLiteral("retorno/mensagemRetorno"));
    // For other states the situation wins and the status is the fallback: status "CONCLUIDO" with
    // an empty situation gives "CONCLUIDO".
    return situacao.isEmpty() ? status : situacao;
}

// Synchronises when needed, queries the note by its third-party id, logs the raw answer, fills one
// note summary and then tries to fetch the XML. Failures in synchronisation or in the query end
// the call early; a failed XML fetch does not.
TnConsultadorNfseResponse TnConsultadorNfseTecnoSpeed::Exec(const TnConsultadorNfseRequest& request)
{
    TnConsultadorNfseResponse r;
    if (!FSincronizou) {
        FReqComDadosBanco = TnWSReqComDadosBanco();
        FReqComDadosBanco.CodigoEscrit = request.CodigoEscrit;
        FReqComDadosBanco.Numero = QString::number(request.NumeroNSInicio);
        FReqComDadosBanco.Serie = request.SerieRPSOriginal;
        FReqComDadosBanco.NumeroLote = QString::number(request.NumeroLoteRPS);
        FRespSinc = TnSincronizadorEmpresa::New()->ExecConsultarCadastros(FReqComDadosBanco);
    }
    // As in the generator, the messages of a failed synchronisation are handed on and the flag
    // stays false, so the next query starts by synchronising again.
    if (!FRespSinc.ResponseComum.Sucesso) {
        FSincronizou = false;
        for (const QString& msg : FRespSinc.ResponseComum.Mensagem) r.AddErro(msg);
        return r;
    }
    FSincronizou = true;
    if (request.Progresso) request.Progresso->Passo();
    FReq.Token = FRespSinc.Authorization;
    FReq.IDNotaTerceiros = request.IDNotaTerceiros;
    FResp = TnWSConsultadorNota::New()->Exec(FReq);
    if (request.Progresso) request.Progresso->Passo();
    // The RPS number in the name comes from the API's answer, not from the request, so the name
    // can be built only after the query. PastaLogs has to end in a separator, as nothing is added
    // between it and the name.
    const QString arquivo = request.PastaLogs + QStringLiteral("JsonResponse_Lote_") + FReqComDadosBanco.NumeroLote + QStringLiteral("_rps_") +
                            QString::number(FResp.NumeroRps) + QStringLiteral("_serie_") + FReqComDadosBanco.Serie + QStringLiteral(".json");
    if (!request.PastaLogs.isEmpty()) QDir().mkpath(request.PastaLogs);
    // The raw answer is saved before success is checked, so the answers of failed queries are kept
    // too.
    GravarArquivo(FResp.Json, arquivo);
    if (!FResp.ResponseComum.Sucesso) {
        for (const QString& msg : FResp.ResponseComum.Mensagem) r.AddErro(msg);
        return r;
    }
    // The response carries a list of notes, but one query adds exactly one. ChaveVerificacao fills
    // both the verification code and the cancellation code.
    TnNfseResumo n;
    n.NfseNumero = FResp.NumeroNfse;
    n.SerieNS = FResp.SerieNfse;
    n.NumeroNS = FResp.NumeroRps;
    n.DataEmissao = FResp.DataEmissao;
    n.CodigoVerif = FResp.ChaveVerificacao;
    n.Status = FResp.SituacaoNota;
    n.DataCancelamento = FResp.DataCancelamento;
    n.CodigoVerifCancel = FResp.ChaveVerificacao;
    r.NfseGeradas.append(n);
    r.ComplementoStatus = FResp.MSGRetorno;
    r.Status = PegarStatusNota(FResp.Json);
    // The note's data is already in r, so a problem here only adds to it. A failure adds the first
    // message as an error, code "202" counts as success without XML and replaces ComplementoStatus
    // with its message, and any other success stores the XML.
    const TnWSBuscarXmlNotaResponse x = TnWSBuscarXmlNota::New()->Exec({FReq.IDNotaTerceiros, FReq.Token});
    if (!x.ResponseComum.Sucesso) {
        if (!x.ResponseComum.Mensagem.isEmpty()) r.AddErro(x.ResponseComum.Mensagem.first());
    } else if (x.ResponseComum.Codigo == QLatin1String("202")) {
        if (!x.ResponseComum.Mensagem.isEmpty()) r.ComplementoStatus = x.ResponseComum.Mensagem.first();
    } else {
        r.XML = x.XML;
    }
    return r;
}

// ---------------------------------------------------------------- canceller

QString TnCanceladorNfseTecnoSpeed::PegarValorLoteApiTerceiros(const QString& coluna) const
{
    // The key comes from FReqComDadosBanco, so its office, number and series must be set before
    // this is called. A null value is returned as an empty string.
    const QVariant v = nDMSQLDataSet().PegarValorCampo(
        QStringLiteral("LOTERPSAPITERCEIROS"), coluna,
        TnCondicao(QStringLiteral("CODIGOESCRIT = ? AND NUMERONS = ? AND SERIENS = ?"),
                   {FReqComDadosBanco.CodigoEscrit, FReqComDadosBanco.Numero.toInt(), FReqComDadosBanco.Serie}));
    return v.isNull() ? QString() : v.toString();
}

// Collects the stored lot, third-party id and protocol of the note, asks the API to cancel it and
// then fetches the XML for the result. The database lookups depend on values set earlier in the
// method, so their order matters.
TnCanceladorNfseResponse TnCanceladorNfseTecnoSpeed::Exec(const TnCanceladorNfseRequest& request)
{
    TnCanceladorNfseResponse r;
    // The trimmed series is used in every lookup and in the request, so padding in the summary
    // cannot make them disagree.
    const QString serie = request.NfseResumo.SerieNS.trimmed();
    // Rebuilt on every call, even when the synchronisation is reused, because the two lookups by
    // PegarValorLoteApiTerceiros take their key from it. NumeroLote comes last since finding it
    // needs the three fields above it.
    FReqComDadosBanco = TnWSReqComDadosBanco();
    FReqComDadosBanco.CodigoEscrit = request.CodigoEscrit;
    FReqComDadosBanco.Numero = QString::number(request.NfseResumo.NumeroNS);
    FReqComDadosBanco.Serie = serie;
    FReqComDadosBanco.NumeroLote = PegarValorLoteApiTerceiros(QStringLiteral("NUMEROLOTERPS"));
    if (!FSincronizou) FRespSinc = TnSincronizadorEmpresa::New()->ExecConsultarCadastros(FReqComDadosBanco);
    if (!FRespSinc.ResponseComum.Sucesso) {
        FSincronizou = false;
        for (const QString& msg : FRespSinc.ResponseComum.Mensagem) r.AddErro(msg);
        return r;
    }
    FSincronizou = true;
    FReq = TnWSCanceladorNotaRequest();
    FReq.Token = FRespSinc.Authorization;
    FReq.Escritorio = request.CodigoEscrit;
    FReq.SerieNS = serie;
    FReq.NumeroNS = request.NfseResumo.NumeroNS;
    FReq.NumeroLote = FReqComDadosBanco.NumeroLote;
    FReq.Id = PegarValorLoteApiTerceiros(QStringLiteral("IDNOTATERCEIROS"));
    // The protocol is stored by lot, so the note's number is compared with the lot's first number,
    // NUMERONSINICIO. No stored protocol gives an empty text and does not stop the cancellation.
    const QVariant protocolo = nDMSQLDataSet().PegarValorCampo(
        QStringLiteral("LOTERPSPROTOCOLO"), QStringLiteral("PROTOCOLORECEB"),
        TnCondicao(QStringLiteral("CODIGOESCRIT = ? AND NUMERONSINICIO = ? AND SERIERPSORIGINAL = ?"),
                   {request.CodigoEscrit, request.NfseResumo.NumeroNS, serie}));
    FReq.Protocolo = protocolo.isNull() ? QString() : protocolo.toString();
    FResp = TnWSCanceladorNota::New()->Exec(FReq);
    if (!FResp.ResponseComum.Sucesso) {
        for (const QString& msg : FResp.ResponseComum.Mensagem) r.AddErro(msg);
        r.Sucesso = false;
        return r;
    }
    r.Sucesso = true;
    r.SomenteSolicitacao = FResp.SomenteSolicitacao;
    r.DataCancelamento = FResp.DataCancelamento;
    r.ExtensaoArquivo = QStringLiteral("txt");
    // An answer without a message still gets a readable status, "Solicitação Enviada". The XML
    // step below may replace it.
    r.ComplementoStatus =
        FResp.ResponseComum.Mensagem.isEmpty() ? SnTecnoSpeedSolicitacaoEnviada : FResp.ResponseComum.Mensagem.first();
    // The cancellation request has already succeeded here, so a failed download does not end the
    // call: the API's JSON answer becomes the content and the messages are added. With code "202"
    // only the status text changes and Conteudo is not filled; otherwise Conteudo is the XML.
    const TnWSBuscarXmlNotaResponse x = TnWSBuscarXmlNota::New()->Exec({FReq.Id, FReq.Token});
    if (!x.ResponseComum.Sucesso) {
        r.Conteudo = FResp.Json;
        for (const QString& msg : x.ResponseComum.Mensagem) r.AddErro(msg);
    } else if (x.ResponseComum.Codigo == QLatin1String("202")) {
        if (!x.ResponseComum.Mensagem.isEmpty()) r.ComplementoStatus = x.ResponseComum.Mensagem.first();
    } else {
        r.Conteudo = x.XML;
    }
    return r;
}

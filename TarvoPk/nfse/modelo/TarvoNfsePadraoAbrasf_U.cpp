#include "nfse/modelo/TarvoNfsePadraoAbrasf_U.h"
#include "core/nExceptions.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "xml/nXmlConversores.h"
#include <initializer_list>
#include <utility>

namespace {

// ---- the columns: each builder checks, before it writes anything, that
// every column it reads is bound.

using Coluna = std::pair<const char*, TnField*>;

void ExigirConjunto(const TnGeradorLoteRequest& r)
{
    if (!r.CdsRps || !r.MapperRps)
        throw EnException(QStringLiteral("O documento ABRASF precisa do conjunto de RPS e do seu mapeador."));
}

void ExigirColunas(const TnGeradorLoteRequest& r, std::initializer_list<Coluna> colunas)
{
    for (const auto& [nome, campo] : colunas)
        if (!campo)
            throw EnException(QStringLiteral("A coluna %1 do conjunto de RPS \"%2\" não está ligada ao mapeador.")
                                  .arg(QString::fromLatin1(nome), r.CdsRps->Name));
}

#define TARVO_COLUNA(m, nome) Coluna{#nome, (m).nome}

// Read by the 1.0 InfRps and the 2.01 declaration alike.
#define TARVO_COLUNAS_COMUNS(m)                                                                                     \
    TARVO_COLUNA(m, NumeroLote), TARVO_COLUNA(m, IdentificacaoRpsNumero), TARVO_COLUNA(m, IdentificacaoRpsSerie),   \
        TARVO_COLUNA(m, IdentificacaoRpsTipo), TARVO_COLUNA(m, DataEmissao), TARVO_COLUNA(m, NaturezaOperacao),     \
        TARVO_COLUNA(m, RegimeEspecialTributacao), TARVO_COLUNA(m, OptanteSimplesNacional),                         \
        TARVO_COLUNA(m, IncentivadorCultural), TARVO_COLUNA(m, Status), TARVO_COLUNA(m, ServicoValorServicos),      \
        TARVO_COLUNA(m, ServicoValorPis), TARVO_COLUNA(m, ServicoValorCofins), TARVO_COLUNA(m, ServicoValorInss),   \
        TARVO_COLUNA(m, ServicoValorIr), TARVO_COLUNA(m, ServicoValorCsll), TARVO_COLUNA(m, ServicoIssRetido),      \
        TARVO_COLUNA(m, ServicoValorIss), TARVO_COLUNA(m, ServicoAliquota), TARVO_COLUNA(m, ServicoItemListaServico), \
        TARVO_COLUNA(m, ServicoCodigoCnae), TARVO_COLUNA(m, ServicoCodigoTributacaoMunicipio),                      \
        TARVO_COLUNA(m, ServicoDiscriminacao), TARVO_COLUNA(m, ServicoCodigoMunicipio), TARVO_COLUNA(m, PrestadorCnpj), \
        TARVO_COLUNA(m, PrestadorInscricaoMunicipal), TARVO_COLUNA(m, TomadorInscrFederalTipo),                     \
        TARVO_COLUNA(m, TomadorInscrFederal), TARVO_COLUNA(m, TomadorRazaoSocial), TARVO_COLUNA(m, TomadorEndereco), \
        TARVO_COLUNA(m, TomadorEnderecoNumero), TARVO_COLUNA(m, TomadorEnderecoComplemento),                        \
        TARVO_COLUNA(m, TomadorEnderecoBairro), TARVO_COLUNA(m, TomadorEnderecoCodigoMunicipio),                    \
        TARVO_COLUNA(m, TomadorEnderecoUf), TARVO_COLUNA(m, TomadorEnderecoCep), TARVO_COLUNA(m, TomadorContatoTelefone), \
        TARVO_COLUNA(m, TomadorEmail)

void ExigirColunas10(const TnGeradorLoteRequest& r)
{
    ExigirConjunto(r);
    const TnMapperRps& m = *r.MapperRps;
    ExigirColunas(r, {TARVO_COLUNAS_COMUNS(m), TARVO_COLUNA(m, ServicoValorIssRetido), TARVO_COLUNA(m, ServicoBaseCalculo),
                      TARVO_COLUNA(m, ServicoValorLiquidoNfse)});
}

void ExigirColunas201(const TnGeradorLoteRequest& r)
{
    ExigirConjunto(r);
    const TnMapperRps& m = *r.MapperRps;
    ExigirColunas(r, {TARVO_COLUNAS_COMUNS(m), TARVO_COLUNA(m, TemRPSSubstituido), TARVO_COLUNA(m, NumeroRPSSubstituido),
                      TARVO_COLUNA(m, SerieRPSSubstituido), TARVO_COLUNA(m, TipoRPSSubstituido),
                      TARVO_COLUNA(m, CodigoMunicRaisLocalTrib), TARVO_COLUNA(m, NumeroProcesso)});
}

#undef TARVO_COLUNAS_COMUNS
#undef TARVO_COLUNA

// ---- values

QString Texto(const TnField* f) { return f->AsString(); }
QString Inteiro(const TnField* f) { return QString::number(f->AsLargeInt()); }
QString SimNao(const TnField* f) { return f->AsBoolean() ? QStringLiteral("1") : QStringLiteral("2"); }
QString Numero(const TnField* f) { return TnNfseUtils::IntFormatFloat(f->AsDecimal(), 2); }

// "yyyy-MM-ddThh:mm:ss"; empty for a null date.
QString DataHora(const TnField* f) { return DateTimeToDateTimeXML(f->AsDateTime()); }

QString Data(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

// The number of the substituted RPS, kept as text in the dataset.
QString InteiroDeTexto(const TnField* f)
{
    const QString texto = f->AsString();
    bool ok = false;
    const qlonglong v = texto.toLongLong(&ok, 10);
    if (!ok)
        throw EnException(QStringLiteral("O número do RPS substituído \"%1\" (coluna %2) não é um número inteiro.")
                              .arg(texto, f->FieldName()));
    return QString::number(v);
}

// ---- elements

// The element at the end of the chain of names below `no`, each found by
// name or appended when missing.
TnXmlNode Caminho(TnXmlNode no, std::initializer_list<const char*> nomes)
{
    for (const char* nome : nomes) no = no.ChildNodes(QString::fromLatin1(nome));
    return no;
}

void Escrever(const TnXmlNode& base, std::initializer_list<const char*> nomes, const QString& valor)
{
    Caminho(base, nomes).SetText(valor);
}

std::unique_ptr<TnXMLDocument> NovoDocumento()
{
    auto doc = std::make_unique<TnXMLDocument>();
    doc->SetActive(true);
    doc->SetVersion(QStringLiteral("1.0"));
    doc->SetEncoding(QStringLiteral("UTF-16"));
    return doc;
}

// The taker, the same in both versions.
void EscreverTomador(const TnXmlNode& pai, const TnMapperRps& m)
{
    const TnXmlNode tomador = pai.ChildNodes(QStringLiteral("Tomador"));
    const char* tipo = m.TomadorInscrFederalTipo->AsInteger() == 2 ? "Cnpj" : "Cpf";
    Escrever(tomador, {"IdentificacaoTomador", "CpfCnpj", tipo}, Texto(m.TomadorInscrFederal));
    Escrever(tomador, {"RazaoSocial"}, Texto(m.TomadorRazaoSocial));
    Escrever(tomador, {"Endereco", "Endereco"}, Texto(m.TomadorEndereco));
    Escrever(tomador, {"Endereco", "Numero"}, Texto(m.TomadorEnderecoNumero));
    Escrever(tomador, {"Endereco", "Complemento"}, Texto(m.TomadorEnderecoComplemento));
    Escrever(tomador, {"Endereco", "Bairro"}, Texto(m.TomadorEnderecoBairro));
    Escrever(tomador, {"Endereco", "CodigoMunicipio"}, Texto(m.TomadorEnderecoCodigoMunicipio));
    Escrever(tomador, {"Endereco", "Uf"}, Texto(m.TomadorEnderecoUf));
    Escrever(tomador, {"Endereco", "Cep"}, Texto(m.TomadorEnderecoCep));
    Escrever(tomador, {"Contato", "Telefone"}, Texto(m.TomadorContatoTelefone));
    Escrever(tomador, {"Contato", "Email"}, Texto(m.TomadorEmail));
}

// One ABRASF 1.0 InfRps from the current row.
void EscreverInfRps10(const TnXmlNode& inf, const TnMapperRps& m)
{
    Escrever(inf, {"IdentificacaoRps", "Numero"}, Inteiro(m.IdentificacaoRpsNumero));
    Escrever(inf, {"IdentificacaoRps", "Serie"}, Texto(m.IdentificacaoRpsSerie));
    Escrever(inf, {"IdentificacaoRps", "Tipo"}, Texto(m.IdentificacaoRpsTipo));
    Escrever(inf, {"DataEmissao"}, DataHora(m.DataEmissao));
    Escrever(inf, {"NaturezaOperacao"}, Texto(m.NaturezaOperacao));
    Escrever(inf, {"RegimeEspecialTributacao"}, Texto(m.RegimeEspecialTributacao));
    Escrever(inf, {"OptanteSimplesNacional"}, SimNao(m.OptanteSimplesNacional));
    Escrever(inf, {"IncentivadorCultural"}, SimNao(m.IncentivadorCultural));
    Escrever(inf, {"Status"}, SimNao(m.Status));

    const TnXmlNode servico = inf.ChildNodes(QStringLiteral("Servico"));
    Escrever(servico, {"Valores", "ValorServicos"}, Numero(m.ServicoValorServicos));
    Escrever(servico, {"Valores", "ValorPis"}, Numero(m.ServicoValorPis));
    Escrever(servico, {"Valores", "ValorCofins"}, Numero(m.ServicoValorCofins));
    Escrever(servico, {"Valores", "ValorInss"}, Numero(m.ServicoValorInss));
    Escrever(servico, {"Valores", "ValorIr"}, Numero(m.ServicoValorIr));
    Escrever(servico, {"Valores", "ValorCsll"}, Numero(m.ServicoValorCsll));
    Escrever(servico, {"Valores", "IssRetido"}, SimNao(m.ServicoIssRetido));
    Escrever(servico, {"Valores", "ValorIss"}, Numero(m.ServicoValorIss));
    Escrever(servico, {"Valores", "ValorIssRetido"}, Numero(m.ServicoValorIssRetido));
    Escrever(servico, {"Valores", "BaseCalculo"}, Numero(m.ServicoBaseCalculo));
    Escrever(servico, {"Valores", "Aliquota"}, Numero(m.ServicoAliquota));
    Escrever(servico, {"Valores", "ValorLiquidoNfse"}, Numero(m.ServicoValorLiquidoNfse));
    Escrever(servico, {"ItemListaServico"}, Texto(m.ServicoItemListaServico));
    Escrever(servico, {"CodigoCnae"}, Texto(m.ServicoCodigoCnae));
    Escrever(servico, {"CodigoTributacaoMunicipio"}, Texto(m.ServicoCodigoTributacaoMunicipio));
    Escrever(servico, {"Discriminacao"}, Texto(m.ServicoDiscriminacao));
    Escrever(servico, {"CodigoMunicipio"}, Texto(m.ServicoCodigoMunicipio));

    Escrever(inf, {"Prestador", "Cnpj"}, Texto(m.PrestadorCnpj));
    Escrever(inf, {"Prestador", "InscricaoMunicipal"}, Texto(m.PrestadorInscricaoMunicipal));
    EscreverTomador(inf, m);
}

// The substituted RPS is written only when the flag is set and its number,
// series and type are all filled.
bool TemRpsSubstituido(const TnMapperRps& m)
{
    return m.TemRPSSubstituido->AsBoolean() && !m.NumeroRPSSubstituido->AsString().isEmpty() &&
           !m.SerieRPSSubstituido->AsString().isEmpty() && !m.TipoRPSSubstituido->AsString().isEmpty();
}

// One ABRASF 2.01 InfDeclaracaoPrestacaoServico from the current row; `rps`
// is its inner Rps.
void EscreverDeclaracao201(const TnXmlNode& decl, const TnXmlNode& rps, const TnMapperRps& m)
{
    const QDateTime emissao = m.DataEmissao->AsDateTime();
    Escrever(rps, {"IdentificacaoRps", "Numero"}, Inteiro(m.IdentificacaoRpsNumero));
    Escrever(rps, {"IdentificacaoRps", "Serie"}, Texto(m.IdentificacaoRpsSerie));
    Escrever(rps, {"IdentificacaoRps", "Tipo"}, Texto(m.IdentificacaoRpsTipo));
    Escrever(rps, {"DataEmissao"}, Data(emissao.date()));
    Escrever(rps, {"Status"}, SimNao(m.Status));
    if (TemRpsSubstituido(m)) {
        // The number is converted first: a bad one leaves no partial element.
        const QString numero = InteiroDeTexto(m.NumeroRPSSubstituido);
        Escrever(rps, {"RpsSubstituido", "Numero"}, numero);
        Escrever(rps, {"RpsSubstituido", "Serie"}, Texto(m.SerieRPSSubstituido));
        Escrever(rps, {"RpsSubstituido", "Tipo"}, Texto(m.TipoRPSSubstituido));
    }
    const QDate d = emissao.date();
    Escrever(decl, {"Competencia"}, d.isValid() ? Data(QDate(d.year(), d.month(), 1)) : QString());

    const TnXmlNode servico = decl.ChildNodes(QStringLiteral("Servico"));
    Escrever(servico, {"Valores", "ValorServicos"}, Numero(m.ServicoValorServicos));
    Escrever(servico, {"Valores", "ValorPis"}, Numero(m.ServicoValorPis));
    Escrever(servico, {"Valores", "ValorCofins"}, Numero(m.ServicoValorCofins));
    Escrever(servico, {"Valores", "ValorInss"}, Numero(m.ServicoValorInss));
    Escrever(servico, {"Valores", "ValorIr"}, Numero(m.ServicoValorIr));
    Escrever(servico, {"Valores", "ValorCsll"}, Numero(m.ServicoValorCsll));
    Escrever(servico, {"Valores", "ValorIss"}, Numero(m.ServicoValorIss));
    Escrever(servico, {"Valores", "Aliquota"}, Numero(m.ServicoAliquota));
    Escrever(servico, {"IssRetido"}, SimNao(m.ServicoIssRetido));
    Escrever(servico, {"ItemListaServico"}, Texto(m.ServicoItemListaServico));
    Escrever(servico, {"CodigoCnae"}, Texto(m.ServicoCodigoCnae));
    Escrever(servico, {"CodigoTributacaoMunicipio"}, Texto(m.ServicoCodigoTributacaoMunicipio));
    Escrever(servico, {"Discriminacao"}, Texto(m.ServicoDiscriminacao));
    Escrever(servico, {"CodigoMunicipio"}, Texto(m.ServicoCodigoMunicipio));
    Escrever(servico, {"ExigibilidadeISS"}, Texto(m.NaturezaOperacao));
    Escrever(servico, {"MunicipioIncidencia"}, Texto(m.CodigoMunicRaisLocalTrib));
    Escrever(servico, {"NumeroProcesso"}, Texto(m.NumeroProcesso));

    Escrever(decl, {"Prestador", "CpfCnpj", "Cnpj"}, Texto(m.PrestadorCnpj));
    Escrever(decl, {"Prestador", "InscricaoMunicipal"}, Texto(m.PrestadorInscricaoMunicipal));
    EscreverTomador(decl, m);
    Escrever(decl, {"RegimeEspecialTributacao"}, Texto(m.RegimeEspecialTributacao));
    Escrever(decl, {"OptanteSimplesNacional"}, SimNao(m.OptanteSimplesNacional));
    Escrever(decl, {"IncentivoFiscal"}, SimNao(m.IncentivadorCultural));
}

// Root and LoteRps with its Id; the header from the first row. `cnpj` is the
// chain of names of the provider's CNPJ in the header.
TnXmlNode IniciarLote(TnXMLDocument& doc, TnClientDataSet& ds, const TnMapperRps& m,
                      std::initializer_list<const char*> cnpj)
{
    const TnXmlNode raiz = doc.AddChild(QStringLiteral("EnviarLoteRpsEnvio"));
    TnXmlNode lote = raiz.AddChild(QStringLiteral("LoteRps"));
    lote.SetAttribute(QStringLiteral("Id"), QStringLiteral("lote1"));
    ds.First();
    Escrever(lote, {"NumeroLote"}, Texto(m.NumeroLote));
    Escrever(lote, cnpj, Texto(m.PrestadorCnpj));
    Escrever(lote, {"InscricaoMunicipal"}, Texto(m.PrestadorInscricaoMunicipal));
    Escrever(lote, {"QuantidadeRps"}, QString::number(ds.RecordCount()));
    return lote;
}

QString IdRps(const TnClientDataSet& ds) { return QStringLiteral("InfRps") + QString::number(ds.RecNo()); }

} // namespace

std::unique_ptr<TnXMLDocument> TnGeradorXmlDocPadraoAbrasf::GerarLote(TnGeradorLoteRequest request)
{
    ExigirColunas10(request);
    TnClientDataSet& ds = *request.CdsRps;
    const TnMapperRps& m = *request.MapperRps;
    auto doc = NovoDocumento();
    const TnXmlNode lote = IniciarLote(*doc, ds, m, {"Cnpj"});
    while (!ds.Eof()) {
        const TnXmlNode rps = lote.ChildNodes(QStringLiteral("ListaRps")).AddChild(QStringLiteral("Rps"));
        TnXmlNode inf = rps.AddChild(QStringLiteral("InfRps"));
        inf.SetAttribute(QStringLiteral("Id"), IdRps(ds));
        EscreverInfRps10(inf, m);
        ds.Next();
    }
    return doc;
}

std::unique_ptr<TnXMLDocument> TnGeradorXmlDocPadraoAbrasf201::GerarLote(TnGeradorLoteRequest request)
{
    ExigirColunas201(request);
    TnClientDataSet& ds = *request.CdsRps;
    const TnMapperRps& m = *request.MapperRps;
    auto doc = NovoDocumento();
    const TnXmlNode lote = IniciarLote(*doc, ds, m, {"CpfCnpj", "Cnpj"});
    while (!ds.Eof()) {
        const TnXmlNode rps = lote.ChildNodes(QStringLiteral("ListaRps")).AddChild(QStringLiteral("Rps"));
        TnXmlNode decl = rps.AddChild(QStringLiteral("InfDeclaracaoPrestacaoServico"));
        decl.SetAttribute(QStringLiteral("Id"), IdRps(ds));
        EscreverDeclaracao201(decl, decl.AddChild(QStringLiteral("Rps")), m);
        ds.Next();
    }
    return doc;
}

std::unique_ptr<TnXMLDocument> TnGeradorXmlDocPadraoAbrasf201::GerarNfse(TnGeradorLoteRequest request)
{
    ExigirColunas201(request);
    TnClientDataSet& ds = *request.CdsRps;
    auto doc = NovoDocumento();
    const TnXmlNode rps = doc->AddChild(QStringLiteral("GerarNfseEnvio")).AddChild(QStringLiteral("Rps"));
    TnXmlNode decl = rps.AddChild(QStringLiteral("InfDeclaracaoPrestacaoServico"));
    decl.SetAttribute(QStringLiteral("Id"), QStringLiteral("rps1"));
    ds.First();
    if (ds.Eof()) return doc;
    EscreverDeclaracao201(decl, decl.ChildNodes(QStringLiteral("Rps")), *request.MapperRps);
    return doc;
}

TnGeradorXmlDocPadraoAbrasf& GeradorXmlDocPadraoAbrasf()
{
    static TnGeradorXmlDocPadraoAbrasf gerador;
    return gerador;
}

TnGeradorXmlDocPadraoAbrasf201& GeradorXmlDocPadraoAbrasf201()
{
    static TnGeradorXmlDocPadraoAbrasf201 gerador;
    return gerador;
}

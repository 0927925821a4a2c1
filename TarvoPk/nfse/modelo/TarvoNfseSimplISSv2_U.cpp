/*
 * Turns the current RPS row into a signed GerarNfse request, reads the NFS-e numbers out of the
 * answer, and writes and signs the request that cancels an issued note. The generator fills a tree
 * without prefixes, and its list of text replacements then gives the lot its prefixes. The
 * transmitter takes that text, drops the lot's own declarations, puts the envelope around it,
 * signs, and hands the result on unchanged. The canceller follows the same path with a message
 * written directly as text. Since signing comes last but for one small replacement, any change to
 * the content belongs before it.
 */
#include "nfse/modelo/TarvoNfseSimplISSv2_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/TarvoWsdlSimplISSv2_U.h"
#include "core/nTexto.h"
#include "data/nClientDataSet.h"
#include "data/nField.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlUtils.h"

namespace {

// These constants exist for their constructors, which register the three classes under the given
// texts at program start; nothing else here refers to them. Each text repeats its class name
// exactly, including the capital V of the canceller's "V2".
const TnRegistroGeradorLote<TnGeradorSimplISSv2> kRegistroGeradorSimplISSv2("TnGeradorSimplISSv2");
const TnRegistroTransmitidorLote<TnTransmitidorSimplISSv2> kRegistroTransmissorSimplISSv2("TnTransmitidorSimplISSv2");
const TnRegistroCanceladorNfse<TnCanceladorSimplISSV2> kRegistroCanceladorSimplISSv2("TnCanceladorSimplISSV2");

using nProvedorSoap::Escapar;
using nProvedorSoap::Numero;

// The element at the path below `pai`, each step created when first named.
TnXmlNode NoSimplISS(const TnXmlNode& pai, std::initializer_list<const char*> caminho)
{
    // Calls that share leading steps fill the same element: {"IdentificacaoRps", "Numero"} and
    // then {"IdentificacaoRps", "Serie"} give one IdentificacaoRps with two children. Elements
    // stand in the order in which they are first named, so the order of the calls in
    // GerarDocumento is the order of the document.
    TnXmlNode no = pai;
    for (const char* n : caminho) no = no.ChildNodes(QString::fromLatin1(n));
    return no;
}

void ValorSimplISS(const TnXmlNode& pai, std::initializer_list<const char*> caminho, const QString& valor)
{
    // The path is walked before the text is set, so an empty value still leaves its element in the
    // document.
    NoSimplISS(pai, caminho).SetText(valor);
}

// Only a text of length zero takes the default; one made of blanks is kept as it is.
QString OuPadraoSimplISS(const QString& valor, const QString& padrao) { return valor.isEmpty() ? padrao : valor; }

// The start tag of both messages with the four prefixes.
QString AberturaSimplISS()
{
    // The prefixes have to be declared here because AssinarLote removes the lot's own
    // declarations. The namespace comes from a setting and lands inside an attribute, hence the
    // escaping.
    return QStringLiteral("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:sis=\"")
           + Escapar(NamespaceSimplISSv2())
           + QStringLiteral("\" xmlns:nfse=\"http://www.abrasf.org.br/nfse.xsd\" xmlns:xd=\"http://www.w3.org/2000/09/xmldsig#\">");
}

// The declarations of the lot's two prefixes: the lot file is a document of
// its own; in the request the envelope's start tag makes them.
QString DeclaracoesLoteSimplISS()
{
    // TrocasLote inserts exactly this text and AssinarLote searches for it to remove it, so both
    // must keep using this function. The leading blank lets it follow a tag name directly.
    return QStringLiteral(" xmlns:sis=\"") + Escapar(NamespaceSimplISSv2())
           + QStringLiteral("\" xmlns:nfse=\"http://www.abrasf.org.br/nfse.xsd\"");
}

} // namespace

QString UrlEnvioSimplISSv2()
{
    return nProvedorSoap::Configuracao(QStringLiteral("SimplISSv2/urlEnvio"),
                                       QStringLiteral("http://wsnfse.simpliss.invalid/nfseservice.svc?wsdl"));
}

// ==== generator

std::unique_ptr<TnXMLDocument> TnGeradorSimplISSv2::GerarDocumento(const TnGeradorLoteRequest& request)
{
    // The mapper's fields give the values of the row on which CdsRps stands, so the caller must
    // have positioned it; both pointers are used without a test.
    const TnMapperRps& m = *request.MapperRps;
    auto doc = std::make_unique<TnXMLDocument>();
    // The record number makes the two Ids of the document distinct: the third row gives "InfRps3"
    // for the declaration and "Rps3" for the inner Rps.
    const QString registro = QString::number(request.CdsRps->RecNo());
    // Two elements are called Rps: this outer one holds the declaration, and the one created
    // inside the declaration holds the number, series and dates. The signing step depends on the
    // outer one coming first.
    TnXmlNode inf = doc->AddChild(QStringLiteral("GerarNfseEnvio")).AddChild(QStringLiteral("Rps"))
                              .AddChild(QStringLiteral("InfDeclaracaoPrestacaoServico"));
    inf.SetAttribute(QStringLiteral("Id"), QStringLiteral("InfRps") + registro);
    TnXmlNode rps = inf.ChildNodes(QStringLiteral("Rps"));
    rps.SetAttribute(QStringLiteral("Id"), QStringLiteral("Rps") + registro);
    ValorSimplISS(rps, {"IdentificacaoRps", "Numero"}, QString::number(m.IdentificacaoRpsNumero->AsInteger()));
    ValorSimplISS(rps, {"IdentificacaoRps", "Serie"}, nProvedorSoap::Texto(m.IdentificacaoRpsSerie));
    ValorSimplISS(rps, {"IdentificacaoRps", "Tipo"}, nProvedorSoap::Texto(m.IdentificacaoRpsTipo));
    ValorSimplISS(rps, {"DataEmissao"}, nProvedorSoap::Data(m.DataEmissao));
    ValorSimplISS(rps, {"Status"}, nProvedorSoap::SimNao(m.Status));
    // The replaced RPS is named only with all of number, series and type present; with the flag
    // set but the series empty, the whole group is left out instead of being sent in part.
    if (m.TemRPSSubstituido->AsBoolean() && !nProvedorSoap::Texto(m.NumeroRPSSubstituido).isEmpty() && !nProvedorSoap::Texto(m.SerieRPSSubstituido).isEmpty()
        && !nProvedorSoap::Texto(m.TipoRPSSubstituido).isEmpty()) {
        ValorSimplISS(rps, {"RpsSubstituido", "Numero"}, QString::number(m.NumeroRPSSubstituido->AsInteger()));
        ValorSimplISS(rps, {"RpsSubstituido", "Serie"}, nProvedorSoap::Texto(m.SerieRPSSubstituido));
        ValorSimplISS(rps, {"RpsSubstituido", "Tipo"}, nProvedorSoap::Texto(m.TipoRPSSubstituido));
    }
    // The accrual date has no field of its own here and repeats the issue date.
    ValorSimplISS(inf, {"Competencia"}, nProvedorSoap::Data(m.DataEmissao));

    const TnXmlNode servico = inf.ChildNodes(QStringLiteral("Servico"));
    const TnXmlNode valores = servico.ChildNodes(QStringLiteral("Valores"));
    const QString zero = QStringLiteral("0.00");
    // The order of this table is the order of the elements under Valores. Deductions, other
    // retentions, total of taxes and both discounts are sent as a fixed "0.00"; the other amounts,
    // the rate included, are written with two decimals.
    const std::pair<const char*, QString> montantes[] = {
        {"ValorServicos", Numero(m.ServicoValorServicos, 2)}, {"ValorDeducoes", zero},
        {"ValorPis", Numero(m.ServicoValorPis, 2)},           {"ValorCofins", Numero(m.ServicoValorCofins, 2)},
        {"ValorInss", Numero(m.ServicoValorInss, 2)},         {"ValorIr", Numero(m.ServicoValorIr, 2)},
        {"ValorCsll", Numero(m.ServicoValorCsll, 2)},         {"OutrasRetencoes", zero},
        {"ValTotTributos", zero},                             {"ValorIss", Numero(m.ServicoValorIss, 2)},
        {"Aliquota", Numero(m.ServicoAliquota, 2)},           {"DescontoIncondicionado", zero},
        {"DescontoCondicionado", zero}};
    for (const auto& [nome, valor] : montantes) ValorSimplISS(valores, {nome}, valor);
    ValorSimplISS(servico, {"IssRetido"}, nProvedorSoap::SimNao(m.ServicoIssRetido));
    // The element exists only when the ISS is retained, and its place is between IssRetido and
    // ItemListaServico, so the line cannot move.
    if (m.ServicoIssRetido->AsBoolean()) ValorSimplISS(servico, {"ResponsavelRetencao"}, QStringLiteral("1"));
    ValorSimplISS(servico, {"ItemListaServico"}, nProvedorSoap::Texto(m.ServicoItemListaServico));
    ValorSimplISS(servico, {"CodigoCnae"}, nProvedorSoap::Texto(m.ServicoCodigoCnae));
    ValorSimplISS(servico, {"CodigoTributacaoMunicipio"}, OuPadraoSimplISS(nProvedorSoap::Texto(m.ServicoCodigoTributacaoMunicipio), QStringLiteral("0")));
    ValorSimplISS(servico, {"Discriminacao"}, nProvedorSoap::Texto(m.ServicoDiscriminacao));
    ValorSimplISS(servico, {"CodigoMunicipio"}, nProvedorSoap::Texto(m.ServicoCodigoMunicipio));
    // The country of the service is fixed, whereas the taker's country below comes from the row.
    ValorSimplISS(servico, {"CodigoPais"}, QStringLiteral("1058"));
    // The row's NaturezaOperacao is passed on unchanged as the ExigibilidadeISS code.
    ValorSimplISS(servico, {"ExigibilidadeISS"}, nProvedorSoap::Texto(m.NaturezaOperacao));
    ValorSimplISS(servico, {"MunicipioIncidencia"}, nProvedorSoap::Texto(m.ServicoCodigoMunicipio));
    ValorSimplISS(servico, {"NumeroProcesso"}, OuPadraoSimplISS(nProvedorSoap::Texto(m.NumeroProcesso), QStringLiteral("0")));

    ValorSimplISS(inf, {"Prestador", "CpfCnpj", "Cnpj"}, nProvedorSoap::Texto(m.PrestadorCnpj));
    ValorSimplISS(inf, {"Prestador", "InscricaoMunicipal"}, nProvedorSoap::Texto(m.PrestadorInscricaoMunicipal));

    const TnXmlNode tomador = inf.ChildNodes(QStringLiteral("Tomador"));
    // The element's name depends on the kind of registration: 2 gives Cnpj, and any other value
    // gives Cpf.
    ValorSimplISS(tomador, {"IdentificacaoTomador", "CpfCnpj", m.TomadorInscrFederalTipo->AsInteger() == 2 ? "Cnpj" : "Cpf"},
                  nProvedorSoap::Texto(m.TomadorInscrFederal));
    ValorSimplISS(tomador, {"IdentificacaoTomador", "InscricaoMunicipal"}, nProvedorSoap::Texto(m.TomadorInscricaoMunicipal));
    ValorSimplISS(tomador, {"RazaoSocial"}, nProvedorSoap::Texto(m.TomadorRazaoSocial));
    // "Endereco" is both the group and the street line within it, so the first entry ends up as
    // Endereco/Endereco.
    const std::pair<const char*, const TnField*> endereco[] = {
        {"Endereco", m.TomadorEndereco},         {"Numero", m.TomadorEnderecoNumero},
        {"Complemento", m.TomadorEnderecoComplemento}, {"Bairro", m.TomadorEnderecoBairro},
        {"CodigoMunicipio", m.TomadorEnderecoCodigoMunicipio}, {"Uf", m.TomadorEnderecoUf},
        {"CodigoPais", m.TomadorEnderecoPais},   {"Cep", m.TomadorEnderecoCep}};
    for (const auto& [nome, campo] : endereco) ValorSimplISS(tomador, {"Endereco", nome}, nProvedorSoap::Texto(campo));
    // A missing telephone is sent as nine zeros, while a missing e-mail stays an empty element.
    ValorSimplISS(tomador, {"Contato", "Telefone"}, OuPadraoSimplISS(nProvedorSoap::Texto(m.TomadorContatoTelefone), QStringLiteral("000000000")));
    ValorSimplISS(tomador, {"Contato", "Email"}, nProvedorSoap::Texto(m.TomadorEmail));

    ValorSimplISS(inf, {"OrgaoGerador", "CodigoMunicipio"}, nProvedorSoap::Texto(m.ServicoCodigoMunicipio));
    ValorSimplISS(inf, {"OrgaoGerador", "UF"}, nProvedorSoap::Texto(m.ServicoUF));
    ValorSimplISS(inf, {"RegimeEspecialTributacao"}, OuPadraoSimplISS(nProvedorSoap::Texto(m.RegimeEspecialTributacao), QStringLiteral("0")));
    ValorSimplISS(inf, {"OptanteSimplesNacional"}, nProvedorSoap::SimNao(m.OptanteSimplesNacional));
    ValorSimplISS(inf, {"IncentivoFiscal"}, nProvedorSoap::SimNao(m.IncentivadorCultural));
    return doc;
}

QList<TnTrocaTexto> TnGeradorSimplISSv2::TrocasLote(const TnGeradorLoteRequest&) const
{
    // The order matters. First "<Numero>5</Numero>" becomes "<nfse:Numero>5<nfse:/Numero>", then
    // the second pair mends the closing tag to "</nfse:Numero>". Only after that does the root
    // carry the name that the last two pairs look for, to give it "sis" and the declarations. A
    // "<" inside a value is stored as an entity, so it gets no prefix.
    return {{QStringLiteral("<"), QStringLiteral("<nfse:"), true},
            {QStringLiteral("<nfse:/"), QStringLiteral("</nfse:"), true},
            {QStringLiteral("<nfse:GerarNfseEnvio>"), QStringLiteral("<sis:GerarNfseEnvio") + DeclaracoesLoteSimplISS() + u'>', false},
            {QStringLiteral("</nfse:GerarNfseEnvio>"), QStringLiteral("</sis:GerarNfseEnvio>"), true}};
}

// ==== transmitter

QString TnTransmitidorSimplISSv2::AssinarLote(const QString& lote, const QString& certificado, const TnTransmitidorLoteRequest&)
{
    // The envelope's start tag declares the same prefixes, so the lot's copy is taken out before
    // the text is placed inside the body.
    const QString corpo = nProvedorSoap::AplicarTrocas(lote, {{DeclaracoesLoteSimplISS(), QString(), false}});
    const QString envelope = AberturaSimplISS() + QStringLiteral("<soapenv:Header/> <soapenv:Body>  <sis:GerarNfse> ") + corpo
                             + QStringLiteral(" </sis:GerarNfse>  </soapenv:Body>  </soapenv:Envelope> ");
    // The path matches both Rps elements by local name; the outer one, first in document order, is
    // where the signature belongs. Signing may write the empty header with a blank, which is put
    // back afterwards; the header lies outside the signed declaration, so the signature still
    // holds.
    return nProvedorSoap::AplicarTrocas(
        nProvedorSoap::Assinar(envelope, QStringLiteral("nfse:InfDeclaracaoPrestacaoServico"), certificado,
                               QStringLiteral("XPath://*[local-name()=\"Rps\"]")),
        {{QStringLiteral("<soapenv:Header />"), QStringLiteral("<soapenv:Header/>"), true}});
}

QString TnTransmitidorSimplISSv2::MontarEnvelope(const QString& envelopeAssinado, const TnTransmitidorLoteRequest&) const
{
    return envelopeAssinado;
}

TnTrocaSoap TnTransmitidorSimplISSv2::Troca(const TnTransmitidorLoteRequest& request, const QString&) const
{
    // The exchange is built with an empty address key and receives its address from the sending
    // setting just below. Lot 12 is logged under "Enviar_lote_12".
    TnTrocaSoap t = nProvedorSoap::Troca(QString(), false, PortaINfseService().AcaoDe(QStringLiteral("GerarNfse")),
                                         request.PastaLog, QStringLiteral("Enviar_lote_") + QString::number(request.NumeroLote));
    t.Url = UrlEnvioSimplISSv2();
    return t;
}

// Each Nfse is the RPS of the request; the saved answer holds the service's
// result only.
void TnTransmitidorSimplISSv2::CompletarResposta(const TnXmlNode& raiz, TnTransmitidorLoteResponse& r)
{
    // Each note found takes the first RPS number of the request, which is right because a lot
    // holds one RPS; a larger lot would give all its notes the same number. The issue date is the
    // moment of reading, not a value of the answer.
    for (const TnXmlNode& nfse : TnXmlUtils::SelectNodes(raiz, TnXmlUtils::X(QStringLiteral("Nfse")))) {
        TnNfseResumo n;
        n.NfseNumero = nProvedorSoap::Valor(nfse, {QStringLiteral("Numero")});
        n.NumeroNS = Requisicao().NumeroNsInicial;
        n.SerieNS = Requisicao().Serie;
        n.CodigoVerif = nProvedorSoap::Valor(nfse, {QStringLiteral("CodigoVerificacao")});
        n.DataEmissao = Now();
        r.NfseGeradas.append(n);
    }
    // Without a note the content set before stays as it is, so a refusal keeps its full text.
    if (r.NfseGeradas.isEmpty()) return;
    const TnXmlNode resultado = TnXmlUtils::SelectNode(raiz, TnXmlUtils::X(QStringLiteral("GerarNfseResult")));
    if (!resultado.IsNull()) r.Conteudo = resultado.XML();
}

// ==== canceller

QString TnCanceladorSimplISSV2::MontarPedido(const TnCanceladorNfseRequest& request) const
{
    // The values go straight into XML text, so each is escaped. The Id can be fixed because the
    // message holds a single request, and the cancellation code is 1 in each message.
    return AberturaSimplISS()
           + QStringLiteral("  <soapenv:Header/>  <soapenv:Body>    <sis:CancelarNfse>       "
                            "<sis:CancelarNfseEnvio>          <nfse:Pedido>             "
                            "<nfse:InfPedidoCancelamento Id=\"canc1\">                "
                            "<nfse:IdentificacaoNfse>                   <nfse:Numero> ")
           + Escapar(request.NfseResumo.NfseNumero)
           + QStringLiteral(" </nfse:Numero>                   <nfse:CpfCnpj>                      <nfse:Cnpj> ")
           + Escapar(request.CnpjEscrit)
           + QStringLiteral(" </nfse:Cnpj>                   </nfse:CpfCnpj>                   "
                            "<nfse:InscricaoMunicipal> ")
           + Escapar(request.InscrMunicipalEscrit)
           + QStringLiteral(" </nfse:InscricaoMunicipal>                   <nfse:CodigoMunicipio> ")
           + Escapar(request.CodigoMunicipioNota)
           + QStringLiteral(" </nfse:CodigoMunicipio>                </nfse:IdentificacaoNfse>                "
                            "<nfse:CodigoCancelamento>1</nfse:CodigoCancelamento>             "
                            "</nfse:InfPedidoCancelamento>         </nfse:Pedido>       </sis:CancelarNfseEnvio>    "
                            "</sis:CancelarNfse>  </soapenv:Body>  </soapenv:Envelope>");
}

QString TnCanceladorSimplISSV2::AssinarPedido(const QString& pedido, const QString& certificado) const
{
    // The first path selects what is signed and the second where the signature goes. Both use
    // local names, so they do not depend on the "nfse" prefix.
    return nProvedorSoap::Assinar(pedido, QStringLiteral("XPath://*[local-name()=\"InfPedidoCancelamento\"]"), certificado,
                                  QStringLiteral("XPath://*[local-name()=\"Pedido\"]"));
}

// MontarPedido has already written the envelope; a second one around it would nest two messages.
QString TnCanceladorSimplISSV2::MontarEnvelope(const QString& pedido, const TnCanceladorNfseRequest&) const { return pedido; }

TnTrocaSoap TnCanceladorSimplISSV2::Troca(const TnCanceladorNfseRequest& request) const
{
    return nProvedorSoap::Troca(QStringLiteral("URLCancelamento"), false, PortaINfseService().AcaoDe(QStringLiteral("CancelarNfse")),
                                request.PastaLogs, QStringLiteral("cancelamento"));
}

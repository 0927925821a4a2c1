/*
 * Lays out the Betha lot request as a tree of constant tables and opens an empty request on it.
 * The path runs from TXMLEnviarLoteRpsEnvioType through the lot and its list to one TXMLRpsType
 * per receipt, whose InfRps holds the receipt's data. TXMLSignatureType hangs both beside InfRps
 * and beside LoteRps, so a receipt and the whole request can each carry a signature. The tables
 * hold structure only: values, counts and signatures come from the code that fills the nodes.
 */
#include "nfse/rps/TarvoXMLRPSBetha_U.h"

namespace TarvoXMLRPSBetha {

// ---- XML-DSig
const TnTipoXml TXMLTransformType{QStringLiteral("Transform"), {}, {QStringLiteral("Algorithm")}};
// This table and the other signature parts below, except TXMLSignatureType, are not declared in
// the header. Being const, they are local to this file and must be defined before the table that
// points to them. Transform is a single child, not a list item, so a signature with two transforms
// needs a second element added beside the first.
const TnTipoXml TXMLTransformsType{QStringLiteral("Transforms"), {{QStringLiteral("Transform"), &TXMLTransformType}}};
const TnTipoXml TXMLDigestMethodType{QStringLiteral("DigestMethod"), {}, {QStringLiteral("Algorithm")}};
// URI names the signed element by its Id attribute: for an InfRps with the Id "R1" it is "#R1".
// DigestValue covers that element after the transforms, so the element must be complete before the
// digest is taken.
const TnTipoXml TXMLReferenceType{QStringLiteral("Reference"),
                                  {{QStringLiteral("Transforms"), &TXMLTransformsType},
                                   {QStringLiteral("DigestMethod"), &TXMLDigestMethodType},
                                   {QStringLiteral("DigestValue")}},
                                  {QStringLiteral("URI")}};
const TnTipoXml TXMLCanonicalizationMethodType{QStringLiteral("CanonicalizationMethod"), {}, {QStringLiteral("Algorithm")}};
const TnTipoXml TXMLSignatureMethodType{QStringLiteral("SignatureMethod"), {}, {QStringLiteral("Algorithm")}};
// SignatureValue is computed over this element, so a later change to the methods, the URI or the
// digest makes the signature invalid. The order of the three children is fixed by XML-DSig.
const TnTipoXml TXMLSignedInfoType{QStringLiteral("SignedInfo"),
                                   {{QStringLiteral("CanonicalizationMethod"), &TXMLCanonicalizationMethodType},
                                    {QStringLiteral("SignatureMethod"), &TXMLSignatureMethodType},
                                    {QStringLiteral("Reference"), &TXMLReferenceType}}};
const TnTipoXml TXMLX509DataType{QStringLiteral("X509Data"), {{QStringLiteral("X509Certificate")}}};
const TnTipoXml TXMLKeyInfoType{QStringLiteral("KeyInfo"), {{QStringLiteral("X509Data"), &TXMLX509DataType}}};
// Here xmlns is listed as an ordinary attribute, so the writer can set the XML-DSig namespace as
// text on the Signature itself.
const TnTipoXml TXMLSignatureType{QStringLiteral("Signature"),
                                  {{QStringLiteral("SignedInfo"), &TXMLSignedInfoType},
                                   {QStringLiteral("SignatureValue")},
                                   {QStringLiteral("KeyInfo"), &TXMLKeyInfoType}},
                                  {QStringLiteral("xmlns")}};

// ---- the RPS
const TnTipoXml TXMLIdentificacaoRpsType{
    QStringLiteral("IdentificacaoRps"), {{QStringLiteral("Numero")}, {QStringLiteral("Serie")}, {QStringLiteral("Tipo")}}};
// Has the same leaves as TXMLIdentificacaoRpsType but is a table of its own, so a change to one
// does not reach the other.
const TnTipoXml TXMLRpsSubstituidoType{
    QStringLiteral("RpsSubstituido"), {{QStringLiteral("Numero")}, {QStringLiteral("Serie")}, {QStringLiteral("Tipo")}}};
// IssRetido and ValorIssRetido are separate entries: in ABRASF the first is a yes/no code, the
// second the amount withheld. Nothing here derives one value from another, so net value and tax
// base must arrive calculated.
const TnTipoXml TXMLValoresType{
    QStringLiteral("Valores"),
    {{QStringLiteral("ValorServicos")}, {QStringLiteral("ValorDeducoes")}, {QStringLiteral("ValorPis")},
     {QStringLiteral("ValorCofins")}, {QStringLiteral("ValorInss")}, {QStringLiteral("ValorIr")},
     {QStringLiteral("ValorCsll")}, {QStringLiteral("IssRetido")}, {QStringLiteral("ValorIss")},
     {QStringLiteral("OutrasRetencoes")}, {QStringLiteral("BaseCalculo")}, {QStringLiteral("Aliquota")},
     {QStringLiteral("ValorLiquidoNfse")}, {QStringLiteral("ValorIssRetido")}, {QStringLiteral("DescontoCondicionado")},
     {QStringLiteral("DescontoIncondicionado")}}};
const TnTipoXml TXMLServicoType{QStringLiteral("Servico"),
                                {{QStringLiteral("Valores"), &TXMLValoresType},
                                 {QStringLiteral("ItemListaServico")},
                                 {QStringLiteral("CodigoCnae")},
                                 {QStringLiteral("CodigoTributacaoMunicipio")},
                                 {QStringLiteral("Discriminacao")},
                                 {QStringLiteral("CodigoMunicipio")}}};
// The provider has Cnpj directly as text, while customer and intermediary go through a CpfCnpj
// element with TXMLCpfCnpjType. Code that writes one cannot be reused unchanged for the other.
const TnTipoXml TXMLPrestadorType{QStringLiteral("Prestador"), {{QStringLiteral("Cnpj")}, {QStringLiteral("InscricaoMunicipal")}}};
const TnTipoXml TXMLCpfCnpjType{QStringLiteral("CpfCnpj"), {{QStringLiteral("Cpf")}, {QStringLiteral("Cnpj")}}};
const TnTipoXml TXMLIdentificacaoTomadorType{
    QStringLiteral("IdentificacaoTomador"),
    {{QStringLiteral("CpfCnpj"), &TXMLCpfCnpjType}, {QStringLiteral("InscricaoMunicipal")}}};
// The tag Endereco is both the group and its first leaf: the text lies at
// Tomador/Endereco/Endereco, next to Tomador/Endereco/Numero.
const TnTipoXml TXMLEnderecoType{QStringLiteral("Endereco"),
                                 {{QStringLiteral("Endereco")}, {QStringLiteral("Numero")}, {QStringLiteral("Complemento")},
                                  {QStringLiteral("Bairro")}, {QStringLiteral("CodigoMunicipio")}, {QStringLiteral("Uf")},
                                  {QStringLiteral("Cep")}}};
const TnTipoXml TXMLContatoType{QStringLiteral("Contato"), {{QStringLiteral("Telefone")}, {QStringLiteral("Email")}}};
const TnTipoXml TXMLTomadorType{QStringLiteral("Tomador"),
                                {{QStringLiteral("IdentificacaoTomador"), &TXMLIdentificacaoTomadorType},
                                 {QStringLiteral("RazaoSocial")},
                                 {QStringLiteral("Endereco"), &TXMLEnderecoType},
                                 {QStringLiteral("Contato"), &TXMLContatoType}}};
const TnTipoXml TXMLIntermediarioServicoType{QStringLiteral("IntermediarioServico"),
                                             {{QStringLiteral("RazaoSocial")},
                                              {QStringLiteral("CpfCnpj"), &TXMLCpfCnpjType},
                                              {QStringLiteral("InscricaoMunicipal")}}};
const TnTipoXml TXMLConstrucaoCivilType{QStringLiteral("ConstrucaoCivil"), {{QStringLiteral("CodigoObra")}, {QStringLiteral("Art")}}};
const TnTipoXml TXMLParcelaType{QStringLiteral("Parcela"),
                                {{QStringLiteral("Parcela")}, {QStringLiteral("DataVencimento")}, {QStringLiteral("Valor")}}};
// Each instalment is a whole Parcelas element with a text leaf Parcela inside. Two instalments
// give two Parcelas siblings, not one Parcelas with two entries, and the writer sets QtdParcela to
// 2 itself.
const TnTipoXml TXMLCondicaoPagamentoType{
    QStringLiteral("CondicaoPagamento"),
    {{QStringLiteral("Condicao")}, {QStringLiteral("QtdParcela")}, {QStringLiteral("Parcelas"), &TXMLParcelaType}}};
// Id is what a signature's Reference points at, so it must be unique within the document: two
// receipts with the same Id would make the reference ambiguous.
const TnTipoXml TXMLInfRpsType{QStringLiteral("InfRps"),
                               {{QStringLiteral("IdentificacaoRps"), &TXMLIdentificacaoRpsType},
                                {QStringLiteral("DataEmissao")},
                                {QStringLiteral("NaturezaOperacao")},
                                {QStringLiteral("RegimeEspecialTributacao")},
                                {QStringLiteral("OptanteSimplesNacional")},
                                {QStringLiteral("IncentivadorCultural")},
                                {QStringLiteral("Status")},
                                {QStringLiteral("RpsSubstituido"), &TXMLRpsSubstituidoType},
                                {QStringLiteral("Servico"), &TXMLServicoType},
                                {QStringLiteral("Prestador"), &TXMLPrestadorType},
                                {QStringLiteral("Tomador"), &TXMLTomadorType},
                                {QStringLiteral("CondicaoPagamento"), &TXMLCondicaoPagamentoType},
                                {QStringLiteral("IntermediarioServico"), &TXMLIntermediarioServicoType},
                                {QStringLiteral("ConstrucaoCivil"), &TXMLConstrucaoCivilType}},
                               {QStringLiteral("Id")}};
const TnTipoXml TXMLRpsType{QStringLiteral("Rps"),
                            {{QStringLiteral("InfRps"), &TXMLInfRpsType}, {QStringLiteral("Signature"), &TXMLSignatureType}}};

// ---- request and lot
const TnTipoXml TXMLListaRpsType{QStringLiteral("ListaRps"), {}, {}, QStringLiteral("Rps"), &TXMLRpsType};
// QuantidadeRps is a plain text leaf that does not follow the list: with three Rps in ListaRps the
// writer has to put 3 here. Id serves a signature over the lot, as the one on InfRps does for a
// receipt.
const TnTipoXml TXMLLoteRpsType{QStringLiteral("LoteRps"),
                                {{QStringLiteral("NumeroLote")},
                                 {QStringLiteral("Cnpj")},
                                 {QStringLiteral("InscricaoMunicipal")},
                                 {QStringLiteral("QuantidadeRps")},
                                 {QStringLiteral("ListaRps"), &TXMLListaRpsType}},
                                {QStringLiteral("Id"), QStringLiteral("xmlns")}};
// No xmlns attribute is listed here, unlike on LoteRps, because the root's namespace is given when
// the document is created.
const TnTipoXml TXMLEnviarLoteRpsEnvioType{
    QStringLiteral("EnviarLoteRpsEnvio"),
    {{QStringLiteral("LoteRps"), &TXMLLoteRpsType}, {QStringLiteral("Signature"), &TXMLSignatureType}}};

} // namespace TarvoXMLRPSBetha

TnXmlNoTipado GetEnviarLoteRpsEnvio(const QString& ANamespace)
{
    // The root's tag is passed apart from its table; the table is what lets LoteRps and Signature
    // be reached as typed children.
    return TnXmlNoTipado::NovoDocumento(QStringLiteral("EnviarLoteRpsEnvio"), ANamespace,
                                        &TarvoXMLRPSBetha::TXMLEnviarLoteRpsEnvioType);
}

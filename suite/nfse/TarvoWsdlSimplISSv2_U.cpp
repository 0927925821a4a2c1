/*
 * Describes the INfseService port and its messages to the SOAP client as constant tables; nothing
 * is sent or parsed here. PortaINfseService() gives the port's settings, built on the namespace
 * from NamespaceSimplISSv2(), and OperacoesINfseService() gives the operation and result names.
 * For the message bodies, each struct's TipoSoap() returns a reference to a static table holding
 * an XML name, a namespace function and the list of members. The tables are constexpr and are
 * never changed, so the functions can be called in any order. Their macros exist only inside this
 * source and are undefined at its end.
 */
#include "nfse/TarvoWsdlSimplISSv2_U.h"
#include "nfse/nWsdlMunicipal.h"

namespace {
// Each row pairs an operation with the element that carries its result, and in all eight rows that
// element is the operation's name followed by "Result": GerarNfse gives GerarNfseResult. The pair
// is spelled out rather than composed at run time, so a new operation needs both texts. The array
// has static storage and holds string literals, which is what lets OperacoesINfseService() hand
// out a view of it. Row order is visible to callers through that view, so a row inserted in the
// middle shifts the index of those after it.
constexpr TnOperacaoINfseService kOperacoesINfseService[] = {
    {"Versao", "VersaoResult"},
    {"RecepcionarLoteRps", "RecepcionarLoteRpsResult"},
    {"GerarNfse", "GerarNfseResult"},
    {"CancelarNfse", "CancelarNfseResult"},
    {"ConsultarLoteRps", "ConsultarLoteRpsResult"},
    {"ConsultarNfseRps", "ConsultarNfseRpsResult"},
    {"ConsultarNfseServicoPrestado", "ConsultarNfseServicoPrestadoResult"},
    {"ConsultarNfseFaixa", "ConsultarNfseFaixaResult"},
};
// The type tables store the address of this function instead of the text itself. A function
// address is a constant expression and can stand in a constexpr table, while a QString built at
// run time cannot. The string is therefore read when the function is called, not when the tables
// are initialised, and the tables don't depend on the order in which static strings are
// constructed.
QString sv2NsAbrasf() { return SnNsAbrasfSchema; }
// Same arrangement for the signature tables. Which of the two functions a table names decides the
// namespace of its type, so a signature type given sv2NsAbrasf would no longer be described as
// XML-DSig.
QString sv2NsDsig() { return SnNsXmlDsig; }
} // namespace

// Asks the configuration on each call and keeps no copy here. PortaINfseService() calls it once
// per port it builds, so a port already handed out keeps the namespace it was built with even if a
// later call returns another one.
QString NamespaceSimplISSv2()
{
    // The second argument is the value used when the setting gives none. The result is passed on
    // unchanged and becomes both the port's namespace and the start of its SOAP actions, so a
    // configured text has to match the service's namespace exactly. It must also come without a
    // final slash: a value ending in "/" would yield an action with "//INfseService/" in it.
    return ConfiguracaoServicoNfse(SnChaveSimplISSv2Namespace, QStringLiteral("http://www.sistema.com.br/Sistema.Ws.Nfse"));
}

// The array converts to a span, that is a pointer and a length of 8, without copying any row. The
// view stays valid for the whole run of the program because the table is static, and callers can't
// alter the rows through it because the element type is const.
std::span<const TnOperacaoINfseService> OperacoesINfseService() { return kOperacoesINfseService; }

// Builds a fresh description on every call and returns it by value, so a caller may adjust its own
// port without touching anyone else's. Fields not assigned here keep the defaults of TnPortaSoap.
// No endpoint address is set in this function.
TnPortaSoap PortaINfseService()
{
    TnPortaSoap p;
    // Must come before AcaoPadrao, which is composed from this field. Reading it back from the
    // port, instead of calling NamespaceSimplISSv2() a second time, guarantees that the namespace
    // and the actions agree within one port.
    p.Namespace = NamespaceSimplISSv2();
    p.Encoding = QStringLiteral("utf-8");
    // "%operationName%" is a placeholder that stands for the name of the operation being called,
    // so one pattern serves all eight. With a namespace N, the operation GerarNfse has the action
    // N + "/INfseService/GerarNfse", and CancelarNfse has N + "/INfseService/CancelarNfse". The
    // text between the namespace and the placeholder is the port's name, and the slashes on both
    // sides are part of the action.
    p.AcaoPadrao = p.Namespace + QStringLiteral("/INfseService/%operationName%");
    // Selects document style, in which the Body holds the message element itself; in RPC style it
    // would hold a wrapper named after the method with typed parameters.
    p.Documento = true;
    return p;
}

// ---- the message types: one table per type, members in order
namespace SimplISSv2 {

// A member under its own name; `nome` for another XML name; `item` for a wrapper list.
#define SV2_M(C, campo, forma) TN_MEMBRO_SOAP(C, campo, #campo, forma, nullptr)
// For members whose C++ name differs from the XML name: Type_ is written "Type" and Object_ is
// written "Object". The plain form above turns the member's own spelling into the XML name, so
// renaming a member in the struct and its table entry silently changes the element on the wire.
// Use this form to rename the member and keep the XML name.
#define SV2_N(C, campo, nome, forma) TN_MEMBRO_SOAP(C, campo, nome, forma, nullptr)
// For a list held in one wrapper element. The wrapper takes the member's name and the items take
// the name given in `item`: ListaRps with "Rps" and two entries is one ListaRps element holding
// two Rps elements. A list marked R instead has no wrapper, so the same two entries would be two
// ListaRps elements in a row. The two forms are not interchangeable, since the reader looks for
// the same structure that the writer produces.
#define SV2_I(C, campo, item) TN_MEMBRO_SOAP(C, campo, #campo, 0, item)
// Generates three things for struct C: its member array, its type description and the body of
// C::TipoSoap(). For tcContato these are kSv2tcContato, kSv2TipotcContato and
// tcContato::TipoSoap(). The XML name is a separate argument because C++ names must be unique
// while XML names repeat: ListaNfse, ListaNfse2, ListaNfse3 and ListaNfse4 are all written
// "ListaNfse". Entries follow the schema's order, not necessarily the struct's. A struct member
// without an entry still compiles, but it isn't part of the description. A type declared in the
// header without this macro or an equivalent by hand fails at link time once used.
#define SV2_TIPO(C, xml, ns, ...)                                                                                         \
    constexpr TnMembroSoap kSv2##C[] = {__VA_ARGS__};                                                                    \
    constexpr TnTipoSoap kSv2Tipo##C{xml, &ns, kSv2##C};                                                                 \
    const TnTipoSoap& C::TipoSoap() { return kSv2Tipo##C; }
// Short names for the member forms; 0 is a plain single element. A puts the member on the start
// tag as an attribute. R repeats the element once per list item. D marks the Signature members of
// the ABRASF types, whose element belongs to the XML-DSig namespace and not to that of the type
// around it. The tables of the signature types don't need D, because their own namespace is
// already XML-DSig. The forms are bits and can be joined: the Signature list of tcSubstituicaoNfse
// is R | D, several signatures in a row, each in the XML-DSig namespace.
constexpr quint16 A = SmAtributo, R = SmRepetido, D = SmXmlDsig;

// XML-DSig
SV2_TIPO(SignatureMethodType, "SignatureMethodType", sv2NsDsig, SV2_M(SignatureMethodType, Algorithm, A),
         SV2_M(SignatureMethodType, HMACOutputLength, 0))
SV2_TIPO(ReferenceType, "ReferenceType", sv2NsDsig, SV2_M(ReferenceType, Id, A), SV2_M(ReferenceType, URI, A),
         SV2_N(ReferenceType, Type_, "Type", A), SV2_I(ReferenceType, Transforms, "Transform"),
         SV2_M(ReferenceType, DigestMethod, 0), SV2_M(ReferenceType, DigestValue, 0))
SV2_TIPO(SignedInfoType, "SignedInfoType", sv2NsDsig, SV2_M(SignedInfoType, Id, A), SV2_M(SignedInfoType, CanonicalizationMethod, 0),
         SV2_M(SignedInfoType, SignatureMethod, 0), SV2_M(SignedInfoType, Reference, R))
SV2_TIPO(SignatureValueType, "SignatureValueType", sv2NsDsig, SV2_M(SignatureValueType, Text, SmTextoDoElemento),
         SV2_M(SignatureValueType, Id, A))
SV2_TIPO(SignatureType, "SignatureType", sv2NsDsig, SV2_M(SignatureType, Id, A), SV2_M(SignatureType, SignedInfo, 0),
         SV2_M(SignatureType, SignatureValue, 0), SV2_M(SignatureType, KeyInfo, 0), SV2_N(SignatureType, Object_, "Object", R))
// Signature adds nothing to SignatureType: the same members.
constexpr TnTipoSoap kSv2TipoSignature{"Signature", &sv2NsDsig, kSv2SignatureType};
// Written by hand because the macro would demand a member array of its own. The description above
// reuses the array of SignatureType and so has to stand after it. Without this separate function,
// Signature would answer with the inherited description, whose XML name is "SignatureType" instead
// of "Signature".
const TnTipoSoap& Signature::TipoSoap() { return kSv2TipoSignature; }
// URI and Type are attributes, so they go on the start tag and only the Transforms wrapper is a
// child element. Its Transform items are XML fragments, which means their inner structure has no
// table here.
SV2_TIPO(RetrievalMethodType, "RetrievalMethodType", sv2NsDsig, SV2_M(RetrievalMethodType, URI, A),
         SV2_N(RetrievalMethodType, Type_, "Type", A), SV2_I(RetrievalMethodType, Transforms, "Transform"))
SV2_TIPO(X509IssuerSerialType, "X509IssuerSerialType", sv2NsDsig, SV2_M(X509IssuerSerialType, X509IssuerName, 0),
         SV2_M(X509IssuerSerialType, X509SerialNumber, 0))
SV2_TIPO(X509DataType, "X509DataType", sv2NsDsig, SV2_M(X509DataType, X509CRL, R), SV2_M(X509DataType, X509Certificate, R),
         SV2_M(X509DataType, X509IssuerSerial, R), SV2_M(X509DataType, X509SKI, R), SV2_M(X509DataType, X509SubjectName, R))
SV2_TIPO(RSAKeyValueType, "RSAKeyValueType", sv2NsDsig, SV2_M(RSAKeyValueType, Modulus, 0), SV2_M(RSAKeyValueType, Exponent, 0))
SV2_TIPO(DSAKeyValueType, "DSAKeyValueType", sv2NsDsig, SV2_M(DSAKeyValueType, P, 0), SV2_M(DSAKeyValueType, Q, 0),
         SV2_M(DSAKeyValueType, G, 0), SV2_M(DSAKeyValueType, Y, 0), SV2_M(DSAKeyValueType, J, 0), SV2_M(DSAKeyValueType, Seed, 0),
         SV2_M(DSAKeyValueType, PgenCounter, 0))
SV2_TIPO(PGPDataType, "PGPDataType", sv2NsDsig, SV2_M(PGPDataType, PGPKeyID, R), SV2_M(PGPDataType, PGPKeyPacket, R))

// lot, RPS declaration and their parts
SV2_TIPO(tcCpfCnpj, "tcCpfCnpj", sv2NsAbrasf, SV2_M(tcCpfCnpj, Cnpj, 0), SV2_M(tcCpfCnpj, Cpf, 0))
SV2_TIPO(tcIdentificacaoRps, "tcIdentificacaoRps", sv2NsAbrasf, SV2_M(tcIdentificacaoRps, Numero, 0),
         SV2_M(tcIdentificacaoRps, Serie, 0), SV2_M(tcIdentificacaoRps, Tipo, 0))
SV2_TIPO(tcInfRps, "tcInfRps", sv2NsAbrasf, SV2_M(tcInfRps, Id, A), SV2_M(tcInfRps, IdentificacaoRps, 0),
         SV2_M(tcInfRps, DataEmissao, 0), SV2_M(tcInfRps, Status, 0), SV2_M(tcInfRps, RpsSubstituido, 0))
SV2_TIPO(tcValoresDeclaracaoServico, "tcValoresDeclaracaoServico", sv2NsAbrasf, SV2_M(tcValoresDeclaracaoServico, ValorServicos, 0),
         SV2_M(tcValoresDeclaracaoServico, ValorDeducoes, 0), SV2_M(tcValoresDeclaracaoServico, ValorPis, 0),
         SV2_M(tcValoresDeclaracaoServico, ValorCofins, 0), SV2_M(tcValoresDeclaracaoServico, ValorInss, 0),
         SV2_M(tcValoresDeclaracaoServico, ValorIr, 0), SV2_M(tcValoresDeclaracaoServico, ValorCsll, 0),
         SV2_M(tcValoresDeclaracaoServico, OutrasRetencoes, 0), SV2_M(tcValoresDeclaracaoServico, ValTotTributos, 0),
         SV2_M(tcValoresDeclaracaoServico, ValorIss, 0), SV2_M(tcValoresDeclaracaoServico, Aliquota, 0),
         SV2_M(tcValoresDeclaracaoServico, DescontoIncondicionado, 0), SV2_M(tcValoresDeclaracaoServico, DescontoCondicionado, 0))
SV2_TIPO(tcDadosServico, "tcDadosServico", sv2NsAbrasf, SV2_M(tcDadosServico, Valores, 0), SV2_M(tcDadosServico, IssRetido, 0),
         SV2_M(tcDadosServico, ResponsavelRetencao, 0), SV2_M(tcDadosServico, ItemListaServico, 0),
         SV2_M(tcDadosServico, CodigoCnae, 0), SV2_M(tcDadosServico, CodigoTributacaoMunicipio, 0),
         SV2_M(tcDadosServico, CodigoNbs, 0), SV2_M(tcDadosServico, Discriminacao, 0), SV2_M(tcDadosServico, CodigoMunicipio, 0),
         SV2_M(tcDadosServico, CodigoPais, 0), SV2_M(tcDadosServico, ExigibilidadeISS, 0),
         SV2_M(tcDadosServico, MunicipioIncidencia, 0), SV2_M(tcDadosServico, NumeroProcesso, 0))
SV2_TIPO(tcIdentificacaoPrestador, "tcIdentificacaoPrestador", sv2NsAbrasf, SV2_M(tcIdentificacaoPrestador, CpfCnpj, 0),
         SV2_M(tcIdentificacaoPrestador, InscricaoMunicipal, 0))
SV2_TIPO(tcIdentificacaoTomador, "tcIdentificacaoTomador", sv2NsAbrasf, SV2_M(tcIdentificacaoTomador, CpfCnpj, 0),
         SV2_M(tcIdentificacaoTomador, InscricaoMunicipal, 0))
SV2_TIPO(tcIdentificacaoIntermediario, "tcIdentificacaoIntermediario", sv2NsAbrasf, SV2_M(tcIdentificacaoIntermediario, CpfCnpj, 0),
         SV2_M(tcIdentificacaoIntermediario, InscricaoMunicipal, 0))
SV2_TIPO(tcEndereco, "tcEndereco", sv2NsAbrasf, SV2_M(tcEndereco, Endereco, 0), SV2_M(tcEndereco, Numero, 0),
         SV2_M(tcEndereco, Complemento, 0), SV2_M(tcEndereco, Bairro, 0), SV2_M(tcEndereco, CodigoMunicipio, 0),
         SV2_M(tcEndereco, Uf, 0), SV2_M(tcEndereco, CodigoPais, 0), SV2_M(tcEndereco, Cep, 0))
SV2_TIPO(tcContato, "tcContato", sv2NsAbrasf, SV2_M(tcContato, Telefone, 0), SV2_M(tcContato, Email, 0))
SV2_TIPO(tcDadosTomador, "tcDadosTomador", sv2NsAbrasf, SV2_M(tcDadosTomador, IdentificacaoTomador, 0),
         SV2_M(tcDadosTomador, NifTomador, 0), SV2_M(tcDadosTomador, RazaoSocial, 0), SV2_M(tcDadosTomador, Endereco, 0),
         SV2_M(tcDadosTomador, Contato, 0))
SV2_TIPO(tcDadosIntermediario, "tcDadosIntermediario", sv2NsAbrasf, SV2_M(tcDadosIntermediario, IdentificacaoIntermediario, 0),
         SV2_M(tcDadosIntermediario, RazaoSocial, 0), SV2_M(tcDadosIntermediario, CodigoMunicipio, 0))
SV2_TIPO(tcDadosConstrucaoCivil, "tcDadosConstrucaoCivil", sv2NsAbrasf, SV2_M(tcDadosConstrucaoCivil, CodigoObra, 0),
         SV2_M(tcDadosConstrucaoCivil, Art, 0))
SV2_TIPO(tcInfDeclaracaoPrestacaoServico, "tcInfDeclaracaoPrestacaoServico", sv2NsAbrasf,
         SV2_M(tcInfDeclaracaoPrestacaoServico, Id, A), SV2_M(tcInfDeclaracaoPrestacaoServico, Rps, 0),
         SV2_M(tcInfDeclaracaoPrestacaoServico, Competencia, 0), SV2_M(tcInfDeclaracaoPrestacaoServico, Servico, 0),
         SV2_M(tcInfDeclaracaoPrestacaoServico, Prestador, 0), SV2_M(tcInfDeclaracaoPrestacaoServico, Tomador, 0),
         SV2_M(tcInfDeclaracaoPrestacaoServico, Intermediario, 0), SV2_M(tcInfDeclaracaoPrestacaoServico, ConstrucaoCivil, 0),
         SV2_M(tcInfDeclaracaoPrestacaoServico, RegimeEspecialTributacao, 0),
         SV2_M(tcInfDeclaracaoPrestacaoServico, OptanteSimplesNacional, 0), SV2_M(tcInfDeclaracaoPrestacaoServico, IncentivoFiscal, 0))
SV2_TIPO(tcDeclaracaoPrestacaoServico, "tcDeclaracaoPrestacaoServico", sv2NsAbrasf,
         SV2_M(tcDeclaracaoPrestacaoServico, InfDeclaracaoPrestacaoServico, 0), SV2_M(tcDeclaracaoPrestacaoServico, Signature, D))
SV2_TIPO(tcLoteRps, "tcLoteRps", sv2NsAbrasf, SV2_M(tcLoteRps, Id, A), SV2_M(tcLoteRps, versao, A), SV2_M(tcLoteRps, NumeroLote, 0),
         SV2_M(tcLoteRps, CpfCnpj, 0), SV2_M(tcLoteRps, InscricaoMunicipal, 0), SV2_M(tcLoteRps, QuantidadeRps, 0),
         SV2_I(tcLoteRps, ListaRps, "Rps"))

// NFS-e, cancellation, substitution and return messages
SV2_TIPO(tcValoresNfse, "tcValoresNfse", sv2NsAbrasf, SV2_M(tcValoresNfse, BaseCalculo, 0), SV2_M(tcValoresNfse, Aliquota, 0),
         SV2_M(tcValoresNfse, ValorIss, 0), SV2_M(tcValoresNfse, ValorLiquidoNfse, 0))
SV2_TIPO(tcDadosPrestador, "tcDadosPrestador", sv2NsAbrasf, SV2_M(tcDadosPrestador, IdentificacaoPrestador, 0),
         SV2_M(tcDadosPrestador, RazaoSocial, 0), SV2_M(tcDadosPrestador, NomeFantasia, 0), SV2_M(tcDadosPrestador, Endereco, 0),
         SV2_M(tcDadosPrestador, Contato, 0))
SV2_TIPO(tcIdentificacaoOrgaoGerador, "tcIdentificacaoOrgaoGerador", sv2NsAbrasf,
         SV2_M(tcIdentificacaoOrgaoGerador, CodigoMunicipio, 0), SV2_M(tcIdentificacaoOrgaoGerador, Uf, 0))
SV2_TIPO(tcInfNfse, "tcInfNfse", sv2NsAbrasf, SV2_M(tcInfNfse, Id, A), SV2_M(tcInfNfse, Numero, 0),
         SV2_M(tcInfNfse, CodigoVerificacao, 0), SV2_M(tcInfNfse, DataEmissao, 0), SV2_M(tcInfNfse, NfseSubstituida, 0),
         SV2_M(tcInfNfse, OutrasInformacoes, 0), SV2_M(tcInfNfse, ValoresNfse, 0), SV2_M(tcInfNfse, ValorCredito, 0),
         SV2_M(tcInfNfse, Prestador, 0), SV2_M(tcInfNfse, OrgaoGerador, 0), SV2_M(tcInfNfse, DeclaracaoPrestacaoServico, 0),
         SV2_M(tcInfNfse, IdentificacaoRps, 0))
SV2_TIPO(tcNfse, "tcNfse", sv2NsAbrasf, SV2_M(tcNfse, versao, A), SV2_M(tcNfse, InfNfse, 0), SV2_M(tcNfse, Signature, D))
SV2_TIPO(tcIdentificacaoNfse, "tcIdentificacaoNfse", sv2NsAbrasf, SV2_M(tcIdentificacaoNfse, Numero, 0),
         SV2_M(tcIdentificacaoNfse, CpfCnpj, 0), SV2_M(tcIdentificacaoNfse, InscricaoMunicipal, 0),
         SV2_M(tcIdentificacaoNfse, CodigoMunicipio, 0))
SV2_TIPO(tcInfPedidoCancelamento, "tcInfPedidoCancelamento", sv2NsAbrasf, SV2_M(tcInfPedidoCancelamento, Id, A),
         SV2_M(tcInfPedidoCancelamento, IdentificacaoNfse, 0), SV2_M(tcInfPedidoCancelamento, CodigoCancelamento, 0))
SV2_TIPO(tcPedidoCancelamento, "tcPedidoCancelamento", sv2NsAbrasf, SV2_M(tcPedidoCancelamento, InfPedidoCancelamento, 0),
         SV2_M(tcPedidoCancelamento, Signature, D))
SV2_TIPO(tcConfirmacaoCancelamento, "tcConfirmacaoCancelamento", sv2NsAbrasf, SV2_M(tcConfirmacaoCancelamento, Id, A),
         SV2_M(tcConfirmacaoCancelamento, Pedido, 0), SV2_M(tcConfirmacaoCancelamento, DataHoraCancelamento, 0))
SV2_TIPO(tcCancelamentoNfse, "tcCancelamentoNfse", sv2NsAbrasf, SV2_M(tcCancelamentoNfse, versao, A),
         SV2_M(tcCancelamentoNfse, Confirmacao, 0), SV2_M(tcCancelamentoNfse, Signature, D))
SV2_TIPO(tcRetCancelamento, "tcRetCancelamento", sv2NsAbrasf, SV2_M(tcRetCancelamento, NfseCancelamento, 0))
SV2_TIPO(tcInfSubstituicaoNfse, "tcInfSubstituicaoNfse", sv2NsAbrasf, SV2_M(tcInfSubstituicaoNfse, Id, A),
         SV2_M(tcInfSubstituicaoNfse, NfseSubstituidora, 0))
SV2_TIPO(tcSubstituicaoNfse, "tcSubstituicaoNfse", sv2NsAbrasf, SV2_M(tcSubstituicaoNfse, versao, A),
         SV2_M(tcSubstituicaoNfse, SubstituicaoNfse, 0), SV2_M(tcSubstituicaoNfse, Signature, R | D))
SV2_TIPO(tcCompNfse, "tcCompNfse", sv2NsAbrasf, SV2_M(tcCompNfse, Nfse, 0), SV2_M(tcCompNfse, NfseCancelamento, 0),
         SV2_M(tcCompNfse, NfseSubstituicao, 0))
SV2_TIPO(tcMensagemRetorno, "tcMensagemRetorno", sv2NsAbrasf, SV2_M(tcMensagemRetorno, Codigo, 0),
         SV2_M(tcMensagemRetorno, Mensagem, 0), SV2_M(tcMensagemRetorno, Correcao, 0))
SV2_TIPO(tcMensagemRetornoLote, "tcMensagemRetornoLote", sv2NsAbrasf, SV2_M(tcMensagemRetornoLote, IdentificacaoRps, 0),
         SV2_M(tcMensagemRetornoLote, Codigo, 0), SV2_M(tcMensagemRetornoLote, Mensagem, 0))
SV2_TIPO(ListaMensagemRetorno7, "ListaMensagemRetorno", sv2NsAbrasf, SV2_M(ListaMensagemRetorno7, MensagemRetorno, R))

// query parameters and result lists
SV2_TIPO(Faixa, "Faixa", sv2NsAbrasf, SV2_M(Faixa, NumeroNfseInicial, 0), SV2_M(Faixa, NumeroNfseFinal, 0))
SV2_TIPO(PeriodoCompetencia, "PeriodoCompetencia", sv2NsAbrasf, SV2_M(PeriodoCompetencia, DataInicial, 0),
         SV2_M(PeriodoCompetencia, DataFinal, 0))
SV2_TIPO(PeriodoEmissao, "PeriodoEmissao", sv2NsAbrasf, SV2_M(PeriodoEmissao, DataInicial, 0), SV2_M(PeriodoEmissao, DataFinal, 0))
SV2_TIPO(ListaNfse, "ListaNfse", sv2NsAbrasf, SV2_M(ListaNfse, CompNfse, R), SV2_M(ListaNfse, ProximaPagina, 0))
SV2_TIPO(ListaNfse2, "ListaNfse", sv2NsAbrasf, SV2_M(ListaNfse2, CompNfse, R), SV2_M(ListaNfse2, ProximaPagina, 0))
SV2_TIPO(ListaNfse3, "ListaNfse", sv2NsAbrasf, SV2_M(ListaNfse3, CompNfse, 0),
         SV2_I(ListaNfse3, ListaMensagemAlertaRetorno, "MensagemRetorno"))
SV2_TIPO(ListaNfse4, "ListaNfse", sv2NsAbrasf, SV2_M(ListaNfse4, CompNfse, R),
         SV2_I(ListaNfse4, ListaMensagemAlertaRetorno, "MensagemRetorno"))
// Not a type of the schema: its members are written in no namespace.
constexpr TnMembroSoap kSv2ddDuasStrings[] = {SV2_M(ddDuasStrings, P1, 0), SV2_M(ddDuasStrings, P2, 0)};
// The null pointer takes the place of the namespace function and says that the type has none. This
// is why the description is written out: the macro applies "&" to its namespace argument, and that
// can't be done with nullptr. The names keep the macro's pattern, kSv2 for the members and
// kSv2Tipo for the type.
constexpr TnTipoSoap kSv2TipoddDuasStrings{"ddDuasStrings", nullptr, kSv2ddDuasStrings};
// Completes by hand what the macro would have generated, so callers reach this type through
// TipoSoap() like the others. A change to the macro's output has to be repeated here and in the
// description of Signature.
const TnTipoSoap& ddDuasStrings::TipoSoap() { return kSv2TipoddDuasStrings; }

// requests
SV2_TIPO(EnviarLoteRpsEnvio, "EnviarLoteRpsEnvio", sv2NsAbrasf, SV2_M(EnviarLoteRpsEnvio, LoteRps, 0),
         SV2_M(EnviarLoteRpsEnvio, Signature, D))
SV2_TIPO(GerarNfseEnvio, "GerarNfseEnvio", sv2NsAbrasf, SV2_M(GerarNfseEnvio, Rps, 0))
SV2_TIPO(CancelarNfseEnvio, "CancelarNfseEnvio", sv2NsAbrasf, SV2_M(CancelarNfseEnvio, Pedido, 0))
SV2_TIPO(ConsultarLoteRpsEnvio, "ConsultarLoteRpsEnvio", sv2NsAbrasf, SV2_M(ConsultarLoteRpsEnvio, Prestador, 0),
         SV2_M(ConsultarLoteRpsEnvio, Protocolo, 0), SV2_M(ConsultarLoteRpsEnvio, Signature, D))
SV2_TIPO(ConsultarNfseRpsEnvio, "ConsultarNfseRpsEnvio", sv2NsAbrasf, SV2_M(ConsultarNfseRpsEnvio, IdentificacaoRps, 0),
         SV2_M(ConsultarNfseRpsEnvio, Prestador, 0), SV2_M(ConsultarNfseRpsEnvio, Signature, D))
SV2_TIPO(ConsultarNfseServicoPrestadoEnvio, "ConsultarNfseServicoPrestadoEnvio", sv2NsAbrasf,
         SV2_M(ConsultarNfseServicoPrestadoEnvio, Prestador, 0), SV2_M(ConsultarNfseServicoPrestadoEnvio, NumeroNfse, 0),
         SV2_M(ConsultarNfseServicoPrestadoEnvio, PeriodoCompetencia, 0), SV2_M(ConsultarNfseServicoPrestadoEnvio, PeriodoEmissao, 0),
         SV2_M(ConsultarNfseServicoPrestadoEnvio, Tomador, 0), SV2_M(ConsultarNfseServicoPrestadoEnvio, Intermediario, 0),
         SV2_M(ConsultarNfseServicoPrestadoEnvio, Pagina, 0), SV2_M(ConsultarNfseServicoPrestadoEnvio, Signature, D))
SV2_TIPO(ConsultarNfseFaixaEnvio, "ConsultarNfseFaixaEnvio", sv2NsAbrasf, SV2_M(ConsultarNfseFaixaEnvio, Prestador, 0),
         SV2_M(ConsultarNfseFaixaEnvio, Faixa, 0), SV2_M(ConsultarNfseFaixaEnvio, Pagina, 0),
         SV2_M(ConsultarNfseFaixaEnvio, Signature, D))

// answers
SV2_TIPO(EnviarLoteRpsResposta, "EnviarLoteRpsResposta", sv2NsAbrasf, SV2_M(EnviarLoteRpsResposta, DataRecebimento, R),
         SV2_M(EnviarLoteRpsResposta, ListaMensagemRetorno, R), SV2_M(EnviarLoteRpsResposta, NumeroLote, R),
         SV2_M(EnviarLoteRpsResposta, Protocolo, R))
SV2_TIPO(GerarNfseResposta, "GerarNfseResposta", sv2NsAbrasf, SV2_I(GerarNfseResposta, ListaMensagemRetorno, "MensagemRetorno"),
         SV2_M(GerarNfseResposta, ListaNfse, 0))
SV2_TIPO(CancelarNfseRespostaa, "CancelarNfseResposta", sv2NsAbrasf,
         SV2_I(CancelarNfseRespostaa, ListaMensagemRetorno, "MensagemRetorno"), SV2_M(CancelarNfseRespostaa, RetCancelamento, 0),
         SV2_M(CancelarNfseRespostaa, Cancelamento, 0))
SV2_TIPO(ConsultarLoteRpsResposta, "ConsultarLoteRpsResposta", sv2NsAbrasf, SV2_M(ConsultarLoteRpsResposta, Situacao, 0),
         SV2_I(ConsultarLoteRpsResposta, ListaMensagemRetorno, "MensagemRetorno"),
         SV2_I(ConsultarLoteRpsResposta, ListaMensagemRetornoLote, "MensagemRetorno"), SV2_M(ConsultarLoteRpsResposta, ListaNfse, 0))
SV2_TIPO(ConsultarNfseRpsResposta, "ConsultarNfseRpsResposta", sv2NsAbrasf, SV2_M(ConsultarNfseRpsResposta, CompNfse, 0),
         SV2_I(ConsultarNfseRpsResposta, ListaMensagemRetorno, "MensagemRetorno"))
SV2_TIPO(ConsultarNfseServicoPrestadoResposta, "ConsultarNfseServicoPrestadoResposta", sv2NsAbrasf,
         SV2_I(ConsultarNfseServicoPrestadoResposta, ListaMensagemRetorno, "MensagemRetorno"),
         SV2_M(ConsultarNfseServicoPrestadoResposta, ListaNfse, 0))
SV2_TIPO(ConsultarNfseFaixaResposta, "ConsultarNfseFaixaResposta", sv2NsAbrasf,
         SV2_I(ConsultarNfseFaixaResposta, ListaMensagemRetorno, "MensagemRetorno"), SV2_M(ConsultarNfseFaixaResposta, ListaNfse, 0))

#undef SV2_TIPO
#undef SV2_I
#undef SV2_N
#undef SV2_M
} // namespace SimplISSv2

/*
 * Declares the port's functions and, as plain value structs, the messages that pass through it.
 * Requests and answers are composed of smaller parts: a lot holds declarations, a declaration
 * holds its service, provider and customer, and these end in texts, numbers, dates and XML
 * fragments. Every message struct offers a static TipoSoap() that pairs its members with elements
 * and attributes, so a member added here also needs an entry in the matching table of the .cpp.
 * The structs check nothing themselves; filling required members and respecting the schema's
 * choices is up to the caller.
 */
#pragma once
// The port INfseService of the SimplISS v2 NFS-e service (NFS-e system 148):
// document style, SOAP 1.1, encoding "utf-8", the SOAP action of each
// operation the service namespace followed by "/INfseService/" and the
// operation's name. The provider of system 148 builds its envelopes itself
// and takes the actions of GerarNfse and CancelarNfse from this port.
//
// Its message types (namespace SimplISSv2, apart from the first SimplISS
// client's) are declared as message types of the SOAP client
// (nfse/nMensagemSoap.h): the ABRASF 2.03 types in the ABRASF schema
// namespace, the signature types in the XML-DSig namespace. Optional
// members are TnOpcional (written only when assigned, assigned when read);
// required members are always written; lists marked repeated are
// consecutive elements, the others one wrapper of items. Decimals are kept
// as their text. An object owns its members and list items as values.
#include "nfse/nClienteSoap.h"
#include "nfse/nMensagemSoap.h"
#include <span>

// The service namespace: the setting "nfse/servicos/SimplISSv2/namespace",
// by default the one the provider publishes.
inline const QString SnChaveSimplISSv2Namespace = QStringLiteral("SimplISSv2/namespace");
NSUITE_EXPORT QString NamespaceSimplISSv2();

// One operation of the port and the element of its result.
struct TnOperacaoINfseService {
    // Both fields point to string literals in the .cpp table, so nobody owns or frees them and a
    // copied row stays valid.
    const char* Nome;
    const char* Resultado;
};
// The eight operations, in the port's order.
NSUITE_EXPORT std::span<const TnOperacaoINfseService> OperacoesINfseService();
// Returned by value: each caller gets a separate port built from the current namespace.
NSUITE_EXPORT TnPortaSoap PortaINfseService();

namespace SimplISSv2 {
namespace sv = ::SimplISSv2;
// Shortens the member declarations. Types inside it are written with the prefix sv because many
// members bear the name of their own type, as in Op<sv::Signature> Signature; unqualified, the
// name would change its meaning within the struct and the declaration would be ill-formed.
template <class T>
using Op = TnOpcional<T>;
// The flag belongs to the list as a whole, so an unassigned list differs from one assigned with no
// items.
template <class T>
using OpLista = TnOpcional<QList<T>>;
// Has no semicolon, so each use supplies one. It is undefined at the end of this header because
// the .cpp defines a macro of the same name that builds the tables.
#define SV2_TIPO static const TnTipoSoap& TipoSoap()

// ---- XML-DSig
struct NSUITE_EXPORT SignatureMethodType {
    Op<QString> Algorithm;
    Op<qint64> HMACOutputLength;
    SV2_TIPO;
};
struct NSUITE_EXPORT ReferenceType {
    Op<QString> Id, URI, Type_;
    OpLista<TnFragmentoXml> Transforms;
    Op<TnFragmentoXml> DigestMethod;
    Op<QByteArray> DigestValue;
    SV2_TIPO;
};
struct NSUITE_EXPORT SignedInfoType {
    Op<QString> Id;
    Op<TnFragmentoXml> CanonicalizationMethod;
    Op<sv::SignatureMethodType> SignatureMethod;
    // Repeated Reference elements directly inside SignedInfo, with no wrapper around them.
    OpLista<sv::ReferenceType> Reference;
    SV2_TIPO;
};
struct NSUITE_EXPORT SignatureValueType {
    // The character content of the element itself, not a child element; Id goes beside it as an
    // attribute.
    QByteArray Text;
    Op<QString> Id;
    SV2_TIPO;
};
struct NSUITE_EXPORT SignatureType {
    Op<QString> Id;
    Op<sv::SignedInfoType> SignedInfo;
    Op<sv::SignatureValueType> SignatureValue;
    // Kept as one XML fragment, so the key data inside it is not split into typed members.
    Op<TnFragmentoXml> KeyInfo;
    OpLista<TnFragmentoXml> Object_;
    SV2_TIPO;
};
// Redeclares TipoSoap() to hide the inherited one and be written under its own name. It adds no
// data, which lets it share the member table of SignatureType.
struct NSUITE_EXPORT Signature : SignatureType {
    SV2_TIPO;
};
struct NSUITE_EXPORT RetrievalMethodType {
    Op<QString> URI, Type_;
    OpLista<TnFragmentoXml> Transforms;
    SV2_TIPO;
};
struct NSUITE_EXPORT X509IssuerSerialType {
    Op<QString> X509IssuerName;
    Op<qint64> X509SerialNumber;
    SV2_TIPO;
};
struct NSUITE_EXPORT X509DataType {
    OpLista<QByteArray> X509CRL, X509Certificate;
    OpLista<sv::X509IssuerSerialType> X509IssuerSerial;
    OpLista<QByteArray> X509SKI;
    OpLista<QString> X509SubjectName;
    SV2_TIPO;
};
struct NSUITE_EXPORT RSAKeyValueType {
    Op<QByteArray> Modulus, Exponent;
    SV2_TIPO;
};
struct NSUITE_EXPORT DSAKeyValueType {
    Op<QByteArray> P, Q, G, Y, J, Seed, PgenCounter;
    SV2_TIPO;
};
struct NSUITE_EXPORT PGPDataType {
    OpLista<QByteArray> PGPKeyID, PGPKeyPacket;
    SV2_TIPO;
};

// ---- lot, RPS declaration and their parts
struct NSUITE_EXPORT tcCpfCnpj {
    // ABRASF takes one of the two. Nothing here enforces that, so assign just one: assigning both
    // would write both elements.
    Op<QString> Cnpj, Cpf;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcIdentificacaoRps {
    Op<QString> Numero, Serie;
    // Has no unset state: if the caller forgets it, 0 is written. The same holds for the other
    // required numbers in these structs.
    qint8 Tipo = 0;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcInfRps {
    Op<QString> Id;
    Op<sv::tcIdentificacaoRps> IdentificacaoRps;
    // Starts as a null date and is required, so it must be assigned before the message is written.
    QDate DataEmissao;
    qint8 Status = 0;
    Op<sv::tcIdentificacaoRps> RpsSubstituido;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcValoresDeclaracaoServico {
    // Text such as "1500.00" keeps its digits and decimal places exactly, with none of the
    // rounding of a binary floating-point number.
    QString ValorServicos;
    Op<QString> ValorDeducoes, ValorPis, ValorCofins, ValorInss, ValorIr, ValorCsll, OutrasRetencoes, ValTotTributos, ValorIss,
        Aliquota, DescontoIncondicionado, DescontoCondicionado;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcDadosServico {
    Op<sv::tcValoresDeclaracaoServico> Valores;
    qint8 IssRetido = 0;
    Op<qint32> ResponsavelRetencao;
    Op<QString> ItemListaServico;
    Op<qint32> CodigoCnae;
    Op<QString> CodigoTributacaoMunicipio, CodigoNbs, Discriminacao;
    Op<qint32> CodigoMunicipio, CodigoPais;
    qint8 ExigibilidadeISS = 0;
    Op<qint32> MunicipioIncidencia;
    Op<QString> NumeroProcesso;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcIdentificacaoPrestador {
    // The document number sits one level down, in CpfCnpj, whereas the first client's struct of
    // this name holds Cnpj directly. The two are different types and can't be exchanged.
    Op<sv::tcCpfCnpj> CpfCnpj;
    Op<QString> InscricaoMunicipal;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcIdentificacaoTomador {
    Op<sv::tcCpfCnpj> CpfCnpj;
    Op<QString> InscricaoMunicipal;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcIdentificacaoIntermediario {
    Op<sv::tcCpfCnpj> CpfCnpj;
    Op<QString> InscricaoMunicipal;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcEndereco {
    Op<QString> Endereco, Numero, Complemento, Bairro;
    Op<qint32> CodigoMunicipio;
    Op<QString> Uf;
    Op<qint32> CodigoPais;
    // Text keeps leading zeros: "01001000" held as an integer would become 1001000.
    Op<QString> Cep;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcContato {
    Op<QString> Telefone, Email;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcDadosTomador {
    Op<sv::tcIdentificacaoTomador> IdentificacaoTomador;
    Op<QString> NifTomador, RazaoSocial;
    Op<sv::tcEndereco> Endereco;
    Op<sv::tcContato> Contato;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcDadosIntermediario {
    Op<sv::tcIdentificacaoIntermediario> IdentificacaoIntermediario;
    Op<QString> RazaoSocial;
    qint32 CodigoMunicipio = 0;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcDadosConstrucaoCivil {
    Op<QString> CodigoObra, Art;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcInfDeclaracaoPrestacaoServico {
    // A signature refers to this block through its Id: the Reference URI is "#" followed by this
    // value, so changing the Id after signing breaks the link.
    Op<QString> Id;
    Op<sv::tcInfRps> Rps;
    QDate Competencia;
    Op<sv::tcDadosServico> Servico;
    Op<sv::tcIdentificacaoPrestador> Prestador;
    Op<sv::tcDadosTomador> Tomador;
    Op<sv::tcDadosIntermediario> Intermediario;
    Op<sv::tcDadosConstrucaoCivil> ConstrucaoCivil;
    Op<qint8> RegimeEspecialTributacao;
    qint8 OptanteSimplesNacional = 0;
    qint8 IncentivoFiscal = 0;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcDeclaracaoPrestacaoServico {
    Op<sv::tcInfDeclaracaoPrestacaoServico> InfDeclaracaoPrestacaoServico;
    Op<sv::Signature> Signature;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcLoteRps {
    Op<QString> Id, versao;
    Op<QString> NumeroLote;
    Op<sv::tcCpfCnpj> CpfCnpj;
    Op<QString> InscricaoMunicipal;
    // Not derived from ListaRps. The caller sets both, so a lot of three declarations needs 3
    // here.
    qint32 QuantidadeRps = 0;
    OpLista<sv::tcDeclaracaoPrestacaoServico> ListaRps;  // items "Rps"
    SV2_TIPO;
};

// ---- NFS-e, cancellation, substitution and return messages
struct NSUITE_EXPORT tcValoresNfse {
    Op<QString> BaseCalculo, Aliquota, ValorIss;
    QString ValorLiquidoNfse;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcDadosPrestador {
    Op<sv::tcIdentificacaoPrestador> IdentificacaoPrestador;
    Op<QString> RazaoSocial, NomeFantasia;
    Op<sv::tcEndereco> Endereco;
    Op<sv::tcContato> Contato;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcIdentificacaoOrgaoGerador {
    qint32 CodigoMunicipio = 0;
    Op<QString> Uf;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcInfNfse {
    Op<QString> Id;
    Op<QString> Numero, CodigoVerificacao;
    QDateTime DataEmissao;
    Op<QString> NfseSubstituida, OutrasInformacoes;
    Op<sv::tcValoresNfse> ValoresNfse;
    Op<QString> ValorCredito;
    Op<sv::tcDadosPrestador> Prestador;
    Op<sv::tcIdentificacaoOrgaoGerador> OrgaoGerador;
    // The declaration the note was issued from; service, customer and intermediary are found
    // inside it, not in tcInfNfse itself.
    Op<sv::tcDeclaracaoPrestacaoServico> DeclaracaoPrestacaoServico;
    Op<sv::tcIdentificacaoRps> IdentificacaoRps;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcNfse {
    Op<QString> versao;
    Op<sv::tcInfNfse> InfNfse;
    Op<sv::Signature> Signature;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcIdentificacaoNfse {
    Op<QString> Numero;
    Op<sv::tcCpfCnpj> CpfCnpj;
    Op<QString> InscricaoMunicipal;
    qint32 CodigoMunicipio = 0;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcInfPedidoCancelamento {
    Op<QString> Id;
    Op<sv::tcIdentificacaoNfse> IdentificacaoNfse;
    Op<QString> CodigoCancelamento;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcPedidoCancelamento {
    Op<sv::tcInfPedidoCancelamento> InfPedidoCancelamento;
    Op<sv::Signature> Signature;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcConfirmacaoCancelamento {
    Op<QString> Id;
    Op<sv::tcPedidoCancelamento> Pedido;
    QDateTime DataHoraCancelamento;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcCancelamentoNfse {
    Op<QString> versao;
    Op<sv::tcConfirmacaoCancelamento> Confirmacao;
    Op<sv::Signature> Signature;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcRetCancelamento {
    Op<sv::tcCancelamentoNfse> NfseCancelamento;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcInfSubstituicaoNfse {
    Op<QString> Id;
    Op<QString> NfseSubstituidora;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcSubstituicaoNfse {
    Op<QString> versao;
    Op<sv::tcInfSubstituicaoNfse> SubstituicaoNfse;
    OpLista<sv::Signature> Signature;  // repeated
    SV2_TIPO;
};
struct NSUITE_EXPORT tcCompNfse {
    // The note together with what happened to it later. Each part may be absent, so test
    // NfseCancelamento and NfseSubstituicao before reading them.
    Op<sv::tcNfse> Nfse;
    Op<sv::tcCancelamentoNfse> NfseCancelamento;
    Op<sv::tcSubstituicaoNfse> NfseSubstituicao;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcMensagemRetorno {
    Op<QString> Codigo, Mensagem, Correcao;
    SV2_TIPO;
};
struct NSUITE_EXPORT tcMensagemRetornoLote {
    // Ties the message to one RPS of the lot, which tcMensagemRetorno can't do; in exchange there
    // is no Correcao here.
    Op<sv::tcIdentificacaoRps> IdentificacaoRps;
    Op<QString> Codigo, Mensagem;
    SV2_TIPO;
};
// One list of messages among the lists of the lot's answer.
struct NSUITE_EXPORT ListaMensagemRetorno7 {
    QList<sv::tcMensagemRetorno> MensagemRetorno;
    SV2_TIPO;
};

// ---- query parameters and result lists
struct NSUITE_EXPORT Faixa {
    Op<QString> NumeroNfseInicial, NumeroNfseFinal;
    SV2_TIPO;
};
struct NSUITE_EXPORT PeriodoCompetencia {
    // Both ends are required once the period is present. To search without a period, leave the
    // whole member unassigned in the request.
    QDate DataInicial, DataFinal;
    SV2_TIPO;
};
struct NSUITE_EXPORT PeriodoEmissao {
    QDate DataInicial, DataFinal;
    SV2_TIPO;
};
struct NSUITE_EXPORT ListaNfse {
    OpLista<sv::tcCompNfse> CompNfse;  // repeated
    // Page number as text, in the same form as Pagina in the requests, so it can be passed on to
    // fetch the following page.
    Op<QString> ProximaPagina;
    SV2_TIPO;
};
struct NSUITE_EXPORT ListaNfse2 {  // written "ListaNfse"
    OpLista<sv::tcCompNfse> CompNfse;
    Op<QString> ProximaPagina;
    SV2_TIPO;
};
struct NSUITE_EXPORT ListaNfse3 {  // written "ListaNfse"
    // A single note, unlike the lists in the other three variants, as GerarNfse issues one note
    // per call.
    Op<sv::tcCompNfse> CompNfse;
    OpLista<sv::tcMensagemRetorno> ListaMensagemAlertaRetorno;
    SV2_TIPO;
};
struct NSUITE_EXPORT ListaNfse4 {  // written "ListaNfse"
    OpLista<sv::tcCompNfse> CompNfse;
    OpLista<sv::tcMensagemRetorno> ListaMensagemAlertaRetorno;
    SV2_TIPO;
};
// The second parameter of ConsultarLoteRps (no type of the schema).
struct NSUITE_EXPORT ddDuasStrings {
    Op<QString> P1, P2;
    SV2_TIPO;
};

// ---- requests
struct NSUITE_EXPORT EnviarLoteRpsEnvio {
    Op<sv::tcLoteRps> LoteRps;
    Op<sv::Signature> Signature;
    SV2_TIPO;
};
struct NSUITE_EXPORT GerarNfseEnvio {
    // The element Rps is here the whole declaration. The member Rps inside
    // tcInfDeclaracaoPrestacaoServico is a tcInfRps, which carries just the number, date and
    // status.
    Op<sv::tcDeclaracaoPrestacaoServico> Rps;
    SV2_TIPO;
};
struct NSUITE_EXPORT CancelarNfseEnvio {
    Op<sv::tcPedidoCancelamento> Pedido;
    SV2_TIPO;
};
struct NSUITE_EXPORT ConsultarLoteRpsEnvio {
    Op<sv::tcIdentificacaoPrestador> Prestador;
    Op<QString> Protocolo;
    Op<sv::Signature> Signature;
    SV2_TIPO;
};
struct NSUITE_EXPORT ConsultarNfseRpsEnvio {
    Op<sv::tcIdentificacaoRps> IdentificacaoRps;
    Op<sv::tcIdentificacaoPrestador> Prestador;
    Op<sv::Signature> Signature;
    SV2_TIPO;
};
struct NSUITE_EXPORT ConsultarNfseServicoPrestadoEnvio {
    Op<sv::tcIdentificacaoPrestador> Prestador;
    Op<QString> NumeroNfse;
    Op<sv::PeriodoCompetencia> PeriodoCompetencia;
    Op<sv::PeriodoEmissao> PeriodoEmissao;
    Op<sv::tcIdentificacaoTomador> Tomador;
    Op<sv::tcIdentificacaoIntermediario> Intermediario;
    Op<QString> Pagina;
    Op<sv::Signature> Signature;
    SV2_TIPO;
};
struct NSUITE_EXPORT ConsultarNfseFaixaEnvio {
    Op<sv::tcIdentificacaoPrestador> Prestador;
    Op<sv::Faixa> Faixa;
    Op<QString> Pagina;
    Op<sv::Signature> Signature;
    SV2_TIPO;
};

// ---- answers
struct NSUITE_EXPORT EnviarLoteRpsResposta {
    // The four members are separate lists, and the types don't link an entry of one to an entry of
    // another. Check that a list is assigned and not empty before taking its first item.
    OpLista<QDateTime> DataRecebimento;                         // repeated
    OpLista<sv::ListaMensagemRetorno7> ListaMensagemRetorno;    // repeated
    OpLista<QString> NumeroLote;                                // repeated
    OpLista<QString> Protocolo;                                 // repeated
    SV2_TIPO;
};
struct NSUITE_EXPORT GerarNfseResposta {
    OpLista<sv::tcMensagemRetorno> ListaMensagemRetorno;
    Op<sv::ListaNfse3> ListaNfse;
    SV2_TIPO;
};
struct NSUITE_EXPORT CancelarNfseRespostaa {  // written "CancelarNfseResposta"
    // The cancellation can arrive in two places of the same type: in RetCancelamento, one level
    // down as NfseCancelamento, or directly in Cancelamento. A reader has to look at both.
    OpLista<sv::tcMensagemRetorno> ListaMensagemRetorno;
    Op<sv::tcRetCancelamento> RetCancelamento;
    Op<sv::tcCancelamentoNfse> Cancelamento;
    SV2_TIPO;
};
struct NSUITE_EXPORT ConsultarLoteRpsResposta {
    // Not optional, so after reading, a 0 doesn't tell whether the element said 0 or was absent.
    qint8 Situacao = 0;
    OpLista<sv::tcMensagemRetorno> ListaMensagemRetorno;
    // Its items are also named "MensagemRetorno", as in the list above; the wrapper's name tells
    // the two lists apart.
    OpLista<sv::tcMensagemRetornoLote> ListaMensagemRetornoLote;
    Op<sv::ListaNfse2> ListaNfse;
    SV2_TIPO;
};
struct NSUITE_EXPORT ConsultarNfseRpsResposta {
    Op<sv::tcCompNfse> CompNfse;
    OpLista<sv::tcMensagemRetorno> ListaMensagemRetorno;
    SV2_TIPO;
};
struct NSUITE_EXPORT ConsultarNfseServicoPrestadoResposta {
    OpLista<sv::tcMensagemRetorno> ListaMensagemRetorno;
    Op<sv::ListaNfse2> ListaNfse;
    SV2_TIPO;
};
struct NSUITE_EXPORT ConsultarNfseFaixaResposta {
    OpLista<sv::tcMensagemRetorno> ListaMensagemRetorno;
    // Uses ListaNfse, while the query by provided service uses ListaNfse2. The members match but
    // the C++ types differ, so code shared by both answers has to be a template or work on the
    // CompNfse list.
    Op<sv::ListaNfse> ListaNfse;
    SV2_TIPO;
};
#undef SV2_TIPO
} // namespace SimplISSv2

/*
 * Describes the Florianópolis requisition as constant tables and opens new documents on them. The
 * tables form a tree through pointers: TXMLTcInfRequisicao is the root, and its entries lead
 * through the service, provider and customer tables down to plain text leaves.
 * CriarDocumentoRequisicao hands that root table to TnXmlNoTipado::NovoDocumento together with the
 * configured namespace, and a writer then fills the typed node it returns. The tables are built
 * during static initialisation, so no document may be created from another unit's static
 * initialiser.
 */
#include "nfse/rps/TarvoXMLNFSeFlorianopolisSC_U.h"
#include "nfse/nWsdlMunicipal.h"

namespace TarvoXMLNFSeFlorianopolisSC {

namespace {
// Turns tag names into text leaves in the order given. Such an entry has no type table, so a child
// with children of its own needs a TnFilhoXml with a pointer instead. Tags are read as Latin-1:
// keep them ASCII, since an accented letter in a UTF-8 source would become two wrong characters.
QList<TnFilhoXml> FolhasFlorianopolis(std::initializer_list<const char*> tags)
{
    QList<TnFilhoXml> r;
    for (const char* t : tags) r << TnFilhoXml(QString::fromLatin1(t));
    return r;
}
} // namespace

// The tag AEDF occurs at two levels: TXMLTcInfRequisicao gives this type to its child AEDF, whose
// first leaf is again AEDF, so that text lies at InfRequisicao/AEDF/AEDF.
const TnTipoXml TXMLTcInformacaoAEDF{QStringLiteral("tcInformacaoAEDF"), FolhasFlorianopolis({"AEDF", "TipoAedf"})};
const TnTipoXml TXMLTcItemServico{QStringLiteral("tcItemServico"),
                                  FolhasFlorianopolis({"IdCNAE", "CodigoAtividade", "DescricaoServico", "CST", "Aliquota",
                                                       "ValorUnitario", "Quantidade", "ValorTotal"})};
// DadosServico is also the list of its ItemServico (Adicionar, Item, Quantidade...).
const TnTipoXml TXMLTcDadosServico{QStringLiteral("tcDadosServico"),
                                   [] {
                                       // The typed entry comes first and the helper's leaves
                                       // follow, which keeps the schema's order. Tag and table
                                       // here must stay equal to the last two arguments below, as
                                       // both describe the same element.
                                       QList<TnFilhoXml> f{TnFilhoXml(QStringLiteral("ItemServico"), &TXMLTcItemServico)};
                                       f << FolhasFlorianopolis({"BaseCalculo", "ValorISSQN", "BaseCalculoSubstituicao",
                                                                 "ValorISSQNSubstituicao", "ValorTotalServicos",
                                                                 "DadosAdicionais"});
                                       return f;
                                   }(),
                                   {}, QStringLiteral("ItemServico"), &TXMLTcItemServico};
const TnTipoXml TXMLTcIdentificacaoPrestador{QStringLiteral("tcIdentificacaoPrestador"),
                                             FolhasFlorianopolis({"CNPJ", "InscricaoMunicipal"})};
// The table does not enforce a choice between the two. As touching a child creates it, a writer
// should touch only the one it has a number for.
const TnTipoXml TXMLTcCPFCNPJ{QStringLiteral("tcCPFCNPJ"), FolhasFlorianopolis({"CPF", "CNPJ"})};
const TnTipoXml TXMLTcDocIdTomador{QStringLiteral("tcDocIdTomador"),
                                   {{QStringLiteral("CPFCNPJ"), &TXMLTcCPFCNPJ}, {QStringLiteral("Outros")}}};
const TnTipoXml TXMLTcIdentificacaoTomador{QStringLiteral("tcIdentificacaoTomador"),
                                           {{QStringLiteral("DocIdTomador"), &TXMLTcDocIdTomador},
                                            {QStringLiteral("InscricaoMunicipal")}}};
const TnTipoXml TXMLTcMunicipio{QStringLiteral("tcMunicipio"), FolhasFlorianopolis({"CodigoMunicipio", "NomeMunicipio"})};
const TnTipoXml TXMLTcCodigoPostal{QStringLiteral("tcCodigoPostal"), FolhasFlorianopolis({"CEP", "PostalCode"})};
// Shared by provider and customer, as is TXMLTcContato: a tag added here becomes available under
// both.
const TnTipoXml TXMLTcEndereco{QStringLiteral("tcEndereco"),
                               {{QStringLiteral("Logradouro")},
                                {QStringLiteral("NumeroEndereco")},
                                {QStringLiteral("ComplementoEndereco")},
                                {QStringLiteral("Bairro")},
                                {QStringLiteral("Municipio"), &TXMLTcMunicipio},
                                {QStringLiteral("CodigoPostal"), &TXMLTcCodigoPostal},
                                {QStringLiteral("UF")},
                                {QStringLiteral("Pais")}}};
const TnTipoXml TXMLTcContato{QStringLiteral("tcContato"), FolhasFlorianopolis({"Email", "Telefone"})};
const TnTipoXml TXMLTcDadosPrestador{QStringLiteral("tcDadosPrestador"),
                                     {{QStringLiteral("IdentificacaoPrestador"), &TXMLTcIdentificacaoPrestador},
                                      {QStringLiteral("RazaoSocial")},
                                      {QStringLiteral("Endereco"), &TXMLTcEndereco},
                                      {QStringLiteral("Contato"), &TXMLTcContato}}};
const TnTipoXml TXMLTcDadosTomador{QStringLiteral("tcDadosTomador"),
                                   {{QStringLiteral("IdentificacaoTomador"), &TXMLTcIdentificacaoTomador},
                                    {QStringLiteral("RazaoSocial")},
                                    {QStringLiteral("Endereco"), &TXMLTcEndereco},
                                    {QStringLiteral("Contato"), &TXMLTcContato}}};
const TnTipoXml TXMLTcInfRequisicao{QStringLiteral("tcInfRequisicao"),
                                    {{QStringLiteral("Versao")},
                                     {QStringLiteral("TipoSistema")},
                                     {QStringLiteral("Identificacao")},
                                     {QStringLiteral("AEDF"), &TXMLTcInformacaoAEDF},
                                     {QStringLiteral("CodigoVerificacao")},
                                     {QStringLiteral("DataEmissao")},
                                     {QStringLiteral("NumeroSerieRequisicao")},
                                     {QStringLiteral("NumeroSerieSubst")},
                                     {QStringLiteral("CFPS")},
                                     {QStringLiteral("StatusRequisicao")},
                                     {QStringLiteral("DadosServico"), &TXMLTcDadosServico},
                                     {QStringLiteral("Prestador"), &TXMLTcDadosPrestador},
                                     {QStringLiteral("Tomador"), &TXMLTcDadosTomador}},
                                    {QStringLiteral("Id")}};

} // namespace TarvoXMLNFSeFlorianopolisSC

QString NamespaceRequisicaoFlorianopolis()
{
    // Nothing is kept here: the setting is asked for on each call, and the result applies to the
    // document being created, not to earlier ones.
    return ConfiguracaoServicoNfse(SnChaveSC0088NamespaceRequisicao,
                                   QStringLiteral("http://nfse.sc0088.invalid/nfse/versao?tipo=xsd-2_0"));
}

TnXmlNoTipado CriarDocumentoRequisicao()
{
    TnXmlNoTipado r = TnXmlNoTipado::NovoDocumento(QStringLiteral("InfRequisicao"), NamespaceRequisicaoFlorianopolis(),
                                                   &TarvoXMLNFSeFlorianopolisSC::TXMLTcInfRequisicao);
    TnXmlNode raiz = r.No();
    // Declared on the root, the prefix is in scope for every descendant. Since r is returned after
    // this change, the code relies on No() giving a handle to the document's own root.
    raiz.DeclareNamespace(QStringLiteral("dsig"), SnNsXmlDsig);
    return r;
}

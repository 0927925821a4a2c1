#pragma once
// The Florianópolis NFS-e requisition (schema version 2.0) on the typed
// node: root "InfRequisicao" in the requisition namespace, every complex
// type of the schema one table entry, children in schema order. A child is
// created when first touched, so a writer that touches them in schema order
// writes a document in schema order.
//
// Integer elements (TipoSistema, NumeroSerieRequisicao, NumeroSerieSubst,
// CFPS, StatusRequisicao, IdCNAE, CodigoAtividade, CST, Pais,
// CodigoMunicipio; Telefone of 64 bits) and the decimal Quantidade are
// written as the number's text.
#include "xml/nXmlNoTipado.h"

namespace TarvoXMLNFSeFlorianopolisSC {

extern const TnTipoXml TXMLTcInfRequisicao;
extern const TnTipoXml TXMLTcInformacaoAEDF;
extern const TnTipoXml TXMLTcDadosServico;
extern const TnTipoXml TXMLTcItemServico;
extern const TnTipoXml TXMLTcDadosPrestador;
extern const TnTipoXml TXMLTcIdentificacaoPrestador;
extern const TnTipoXml TXMLTcDadosTomador;
extern const TnTipoXml TXMLTcIdentificacaoTomador;
extern const TnTipoXml TXMLTcDocIdTomador;
extern const TnTipoXml TXMLTcCPFCNPJ;
extern const TnTipoXml TXMLTcEndereco;
extern const TnTipoXml TXMLTcMunicipio;
extern const TnTipoXml TXMLTcCodigoPostal;
extern const TnTipoXml TXMLTcContato;

} // namespace TarvoXMLNFSeFlorianopolisSC

// A new requisition: version "1.0", root InfRequisicao in the requisition
// namespace (setting SnChaveSC0088NamespaceRequisicao) declaring the
// prefix "dsig" for XML-DSig.
TnXmlNoTipado CriarDocumentoRequisicao();
QString NamespaceRequisicaoFlorianopolis();

inline const QString SnChaveSC0088NamespaceRequisicao = QStringLiteral("SC0088/namespaceRequisicao");

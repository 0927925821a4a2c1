#pragma once
// The IPM provider's NFS-e layout as typed nodes: one "nfse" element per
// invoice under a container "ListaNfse", each written out as a file of its
// own for the provider's desktop client. No element has attributes and the
// layout uses no namespace; every text child is text, formatted by the
// caller. One table per complex type (xml/nXmlNoTipado.h).
#include "xml/nXmlNoTipado.h"

namespace TarvoXMLRPSIPM {

extern const TnTipoXml TXMLListaNfseType;
extern const TnTipoXml TXMLNfseType;
extern const TnTipoXml TXMLRpsType;
extern const TnTipoXml TXMLNfType;
extern const TnTipoXml TXMLPrestadorType;
extern const TnTipoXml TXMLTomadorType;
extern const TnTipoXml TXMLItensType;
extern const TnTipoXml TXMLListaType;
extern const TnTipoXml TXMLGenericosType;
extern const TnTipoXml TXMLLinhaType;
extern const TnTipoXml TXMLProdutosType;

// A new container document (version 1.0, no encoding) and its element
// "ListaNfse"; the items are its "nfse" elements.
TnXmlNoTipado NewListaNfse();

// The element as text, without declaration, an empty element written as its
// start tag directly followed by its end tag ("<numero></numero>").
QString Serializar(const TnXmlNoTipado& ANo);

} // namespace TarvoXMLRPSIPM

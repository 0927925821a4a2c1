#pragma once
// The Joinville RPS lot "lote" (schema rps_1.0.xsd, in no namespace) as
// typed nodes: one table per complex type (xml/nXmlNoTipado.h). The lote is
// also the list of its "rps" children (Adicionar, Inserir, Item). The
// integer leaves (lote numero and tipo; rps numero, tipo and iss_retido;
// tomador inscricao_municipal, situacao_especial and numero) are written
// through DefinirInteiroLote.
#include "xml/nXmlNoTipado.h"

namespace TarvoXMLRPS {

extern const TnTipoXml TXMLLoteType;
extern const TnTipoXml TXMLPrestadorType;
extern const TnTipoXml TXMLRpsType;
extern const TnTipoXml TXMLTomadorType;

} // namespace TarvoXMLRPS

// A new lot document, version "1.0", root "lote" in no namespace.
TnXmlNoTipado CriarDocumentoLote();

// Writes the integer leaf `tag` of `no` as the whole number `valor` holds
// (blank: 0; leading zeros dropped). False, nothing written, when `valor`
// is not a whole number or `tag` is not an integer leaf of the node's type.
bool DefinirInteiroLote(const TnXmlNoTipado& no, const QString& tag, const QString& valor);

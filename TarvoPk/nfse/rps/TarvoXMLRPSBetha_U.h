#pragma once
// The Betha lot request "EnviarLoteRpsEnvio" as typed nodes: the ABRASF 1.00
// lot with the provider's payment condition per RPS (CondicaoPagamento with
// its Parcelas) and the XML-DSig elements the request may carry. One table
// per complex type (xml/nXmlNoTipado.h); every leaf and attribute is text.
//
// "Parcelas" carries one instalment: the accessor gives the first, further
// ones are added with AdicionarFilho("Parcelas") on the CondicaoPagamento.
#include "xml/nXmlNoTipado.h"

namespace TarvoXMLRPSBetha {

extern const TnTipoXml TXMLEnviarLoteRpsEnvioType;
extern const TnTipoXml TXMLLoteRpsType;
extern const TnTipoXml TXMLListaRpsType;
extern const TnTipoXml TXMLRpsType;
extern const TnTipoXml TXMLInfRpsType;
extern const TnTipoXml TXMLIdentificacaoRpsType;
extern const TnTipoXml TXMLRpsSubstituidoType;
extern const TnTipoXml TXMLServicoType;
extern const TnTipoXml TXMLValoresType;
extern const TnTipoXml TXMLPrestadorType;
extern const TnTipoXml TXMLTomadorType;
extern const TnTipoXml TXMLIdentificacaoTomadorType;
extern const TnTipoXml TXMLCpfCnpjType;
extern const TnTipoXml TXMLEnderecoType;
extern const TnTipoXml TXMLContatoType;
extern const TnTipoXml TXMLIntermediarioServicoType;
extern const TnTipoXml TXMLConstrucaoCivilType;
extern const TnTipoXml TXMLCondicaoPagamentoType;
extern const TnTipoXml TXMLParcelaType;
extern const TnTipoXml TXMLSignatureType;

} // namespace TarvoXMLRPSBetha

// A new request document whose element "EnviarLoteRpsEnvio" lies in
// `ANamespace` (declared as the default namespace; none when empty).
TnXmlNoTipado GetEnviarLoteRpsEnvio(const QString& ANamespace);

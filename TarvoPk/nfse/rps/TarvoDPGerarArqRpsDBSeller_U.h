#pragma once
// The RPS lots of NFS-e system 59 (DBSeller): the chain's ABRASF 1.00 lot of
// up to 50 RPS (3 in the municipality of IBGE code 4314902), the lot alone
// signed, sent after its UTF-8 declaration as the text of RecepcionarLoteRps;
// each accepted lot's protocol is recorded and its lot query opened.
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWSGenerico_U.h"

class TTarvoDPGerarArqRpsDBSeller : public TTarvoDPGerarArqRPSAbrasfWSGenerico {
public:
    // The send template (TemplateEnvio), then the configurable sending.
    void GerarNFSe() override;
    QString ChamarAssinar(const QString& ALote, const QString& ACertificado) override;
    QString AdicionarCabecalho(const QString& ALote) override;
    // An ErroWebServiceResposta with a CodigoErro refuses the lot with its one
    // message; otherwise the configurable level reads the answer.
    void ExtrairDadosRetornoEnvio(TRetornoWS& AResult, TnXMLDocument& AXmlDocAux) override;

    // RecepcionarLoteRps with the lot text in the CDATA of its xml element.
    static QString TemplateEnvio();
    // The ids go in the attribute "Id", as the provider's schema names it.
    void InicializarVariaveis() override;
};

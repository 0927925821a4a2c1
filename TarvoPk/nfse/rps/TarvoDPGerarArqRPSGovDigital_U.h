#pragma once
// The RPS of a range in one XML file of the GovDigital provider's own layout
// (root GovDigital, "govdigital.xsd"), one nf-e element per RPS, on the
// ABRASF generation base's run; nothing is signed or sent. The file is
// written in ISO-8859-1, the encoding its declaration names. No system
// code selects it: it is created by name.
#include "nfse/rps/TarvoDPGerarArqRPSAbrasf_U.h"

class TTarvoDPGerarArqRPSGovDigital : public TTarvoDPGerarArqRPSAbrasf {
public:
    void CriarXmlDocument() override;
    void CriarTagRaiz() override;
    void CriarTagsInicio() override {}
    void CriarTagsLoteRps() override;
    void CriarTagsServico() override;
    void CriarTagsTomador() override;
    void GerarRPS() override;
    void SetarValorTagQtdeRps() override {}
    void GravarLoteEmArquivo() override;
    // The provider's money text: "#.00" (1234.5 "1234.50", 0.5 ".50", 0 ".00").
    static QString FormatarDinheiro(const Decimal& AValor);

private:
    TnXmlNode FNodeNfe;
};

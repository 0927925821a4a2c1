#pragma once
// The RPS lots of NFS-e system 17 (GovDigitalWS): the document and signing of
// system 126 (its row in the generator table tells the differences), sent
// through the configurable service in the provider's
// RecepcionarLoteRpsSincronoRequest; the answer brings the NFS-e.
#include "nfse/TarvoCancelarNfseAbrasfGenerico_U.h"
#include "nfse/rps/TarvoGeradorAbrasf2_U.h"

class TTarvoDPGerarArqRPSGovDigitalWS : public TTarvoGeradorAbrasfConfiguravel {
public:
    // The envelope template (TemplateEnvio), then the configurable sending.
    void EnviarLoteSincrono() override;
    // Accepted when the answer holds an Nfse: one NFS-e per Nfse, the first
    // Protocolo (the lot number when there is none), reported as "Foram
    // geradas"; the return messages are kept either way.
    void ExtrairDadosRetornoEnvio(TRetornoWS& AResult, TnXMLDocument& AXmlDocAux) override;
    QStringList MontarArrayDescrNFSeGeradas(const TNFSeGeradaArray& ANFSeGeradas);

    static QString TemplateEnvio();
};

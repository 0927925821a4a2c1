#pragma once
// The canceller of the offices of NFS-e system 47: the provider's own
// "Sdt_cancelanfe" message in its SOAP 1.1 envelope, sent with the SOAP
// sender and read here; none of the generic ABRASF exchange is used, so it
// reads no cancellation address, action or answer element when created.
#include "nfse/TarvoCancelarNfseAbrasfGenerico_U.h"
#include "nfse/nRetornoWS.h"
#include "nfse/nUtilNFSE.h"

class NSUITE_EXPORT TTarvoCancelarNfseConam : public TTarvoCancelarNfseAbrasfGenerico {
public:
    using TTarvoCancelarNfseAbrasfGenerico::TTarvoCancelarNfseAbrasfGenerico;

    // Cancels `ANFSeGerada` at the provider. Success only when the answer's
    // Retorno is exactly "true"; any other value fails with the provider's
    // Message/Description. The answer is kept in
    // <log folder>/Cancelar_Nfse_<NFS-e number>.xml, named by ArquivoRetorno.
    // A failed exchange raises the sender's exception.
    TRetornoWS Cancelar(const TNFSeGerada& ANFSeGerada) override;

    // The provider message of `ANFSeGerada` with the office's codes; every
    // value is escaped as element text.
    static QString MontarMensagem(const TNFSeGerada& ANFSeGerada, const QString& ACodigoUsuario,
                                  const QString& ACodigoContribuinte);
    // The envelope that carries `AMensagem`.
    static QString MontarEnvelope(const QString& AMensagem);
    // Reads the provider's answer text into `r` (success, date, message).
    static void LerResposta(const QString& AResposta, TRetornoWS& r);

protected:
    // Reads nothing: the address comes from the configuration at each call.
    void CarregarCfgNfse() override {}
};

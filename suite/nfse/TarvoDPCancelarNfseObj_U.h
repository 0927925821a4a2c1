#pragma once
// The canceller the NFS-e factory gives the cancellation process for the
// systems whose canceller belongs to the object model: each NFS-e becomes a
// request to the provider's canceller, whose outcome comes back as the
// result the process reads, its answer saved in the log folder. Sends
// nothing itself and reads no cancellation settings; owns the provider's
// canceller.
#include "nfse/TarvoCancelarNfseAbrasfGenerico_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/TarvoNfseClasses_U.h"
#include <memory>

class NSUITE_EXPORT TTarvoDPCancelarNfseObj : public TTarvoCancelarNfseAbrasfGenerico, public InCanceladorNfseObj {
public:
    using TTarvoCancelarNfseAbrasfGenerico::TTarvoCancelarNfseAbrasfGenerico;
    ~TTarvoDPCancelarNfseObj() override;

    void SetCancelador(std::unique_ptr<TnCanceladorNfse> cancelador) override { FCancelador = std::move(cancelador); }
    TnCanceladorNfse* Cancelador() const { return FCancelador.get(); }

    TRetornoWS Cancelar(const TNFSeGerada& ANFSeGerada) override;
    // The RAIS code of the office's municipality; empty when there is none.
    QString PegarCodigoMunicipioEscrit();

protected:
    void CarregarCfgNfse() override {}

private:
    std::unique_ptr<TnCanceladorNfse> FCancelador;
};

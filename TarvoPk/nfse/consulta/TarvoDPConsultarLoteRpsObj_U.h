#pragma once
// The lot query of the NFS-e systems served by an object-model consultant:
// fills the consultant's request from the office data and the lot's
// protocol row, runs it, writes the issued NFS-e into the invoice
// complements, reports the outcome and saves the provider's answer.
#include "nfse/consulta/TarvoDPConsultarLoteRPS_U.h"
#include "nfse/TarvoNFSeFactory_U.h"
#include "nfse/TarvoNfseClasses_U.h"
#include <memory>

class TTarvoDPConsultarLoteRpsObj : public TTarvoDPConsultarLoteRPS, public InConsultaLoteObj {
public:
    ~TTarvoDPConsultarLoteRpsObj() override;

    void SetConsultador(std::unique_ptr<TnConsultadorNfse> consultador) override { FConsultador = std::move(consultador); }
    TnConsultadorNfse* Consultador() const { return FConsultador.get(); }

    void Consultar() override;
    // Writes the answer text in the destination folder; the file name.
    QString SalvarXmlResposta(const TnConsultadorNfseResponse& AResponse);

    TnFormProcesso* FParentForm = nullptr;

private:
    std::unique_ptr<TnConsultadorNfse> FConsultador;
};

inline const QString SnConsultaNFSe = QStringLiteral("Consulta NFS-e");
inline const QString SnConsultaSemConsultor = QStringLiteral("A consulta de lote RPS não recebeu o consultor do provedor NFS-e.");

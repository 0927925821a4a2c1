#pragma once
// The RPS lot of NFS-e system 16 (PR0119): written in ISO-8859-1, the rate
// "0.0000", sent through the municipality's NFSEWS interface, each InfRps
// and the lot signed inside the request that carries them, where the
// envelope's namespaces are in scope.
#include "nfse/rps/TarvoMembroAbrasfWS_U.h"

class TTarvoDPGerarArqRPSPR0119 : public TTarvoMembroAbrasfWS {
public:
    TTarvoDPGerarArqRPSPR0119() : TTarvoMembroAbrasfWS("TTarvoDPGerarArqRPSPR0119") {}
    QString ChamarAssinar(const QString& ALote, const QString& ACertificado) override;
};

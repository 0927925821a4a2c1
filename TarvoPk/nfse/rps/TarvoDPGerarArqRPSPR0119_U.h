#pragma once
// The RPS lot of NFS-e system 16 (PR0119): written in ISO-8859-1, the rate
// "0.0000", sent through the municipality's NFSEWS interface.
#include "nfse/rps/TarvoMembroAbrasfWS_U.h"

class TTarvoDPGerarArqRPSPR0119 : public TTarvoMembroAbrasfWS {
public:
    TTarvoDPGerarArqRPSPR0119() : TTarvoMembroAbrasfWS("TTarvoDPGerarArqRPSPR0119") {}
};

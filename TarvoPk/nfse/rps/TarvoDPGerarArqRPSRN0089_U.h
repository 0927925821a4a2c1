#pragma once
// The RPS lot of NFS-e system 15 (RN0089): ids named "Id", the file's root
// declaring xsi, xsd and the default namespace, zero ISS and rate left out,
// no accents, every RPS signed with the root's declarations, sent through
// the municipality's CDATA operation.
#include "nfse/rps/TarvoMembroAbrasfWS_U.h"

class TTarvoDPGerarArqRPSRN0089 : public TTarvoMembroAbrasfWS {
public:
    TTarvoDPGerarArqRPSRN0089() : TTarvoMembroAbrasfWS("TTarvoDPGerarArqRPSRN0089") {}
};

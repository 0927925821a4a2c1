#pragma once
// The RPS lot of NFS-e system 51 (RS0399): written in ISO-8859-1, the rate
// "0.0000", sent after its ISO-8859-1 declaration through NFSEremessaPortType.
#include "nfse/rps/TarvoMembroAbrasfWS_U.h"

class TTarvoDPGerarArqRPSRS0399 : public TTarvoMembroAbrasfWS {
public:
    TTarvoDPGerarArqRPSRS0399() : TTarvoMembroAbrasfWS("TTarvoDPGerarArqRPSRS0399") {}
};

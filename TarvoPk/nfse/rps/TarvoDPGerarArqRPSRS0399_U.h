#pragma once
// The RPS lot of NFS-e system 51 (RS0399): written in ISO-8859-1, the rate
// "0.0000", sent through NFSEremessaPortType after the declaration of the
// request's own encoding (UTF-8), which is what carries its text.
#include "nfse/rps/TarvoMembroAbrasfWS_U.h"

class TTarvoDPGerarArqRPSRS0399 : public TTarvoMembroAbrasfWS {
public:
    TTarvoDPGerarArqRPSRS0399() : TTarvoMembroAbrasfWS("TTarvoDPGerarArqRPSRS0399") {}
};

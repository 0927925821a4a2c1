#pragma once
// The RPS lot of NFS-e systems 29 and 34 (Pronim): the root in no namespace,
// the rate "0.0000", the first e-mail of the client, ValorIssRetido last in
// Valores for one municipality, sent through INFSEGeracao.
#include "nfse/rps/TarvoMembroAbrasfWS_U.h"

class TTarvoDPGerarArqRPSPronim : public TTarvoMembroAbrasfWS {
public:
    TTarvoDPGerarArqRPSPronim() : TTarvoMembroAbrasfWS("TTarvoDPGerarArqRPSPronim") {}
};

#pragma once
// The RPS lots of NFS-e system 66 (RS0326): those of Belo Horizonte, with the
// substitution of an earlier RPS in each RPS's identification and the UTF-8
// declaration before the lot text that is signed.
#include "nfse/rps/TarvoDPGerarArqRPSMG0066_U.h"

class TTarvoDPGerarArqRPSRS0326 : public TTarvoDPGerarArqRPSMG0066 {
public:
    // The base's identification; a substituting invoice (RPSSUBSTITUIDO not
    // 0) is identified by the substituted RPS (number, series, the type's
    // first character), and with RPSSUBSTITUIDO 1 RpsSubstituido carries
    // the invoice's own number, the run's series and "1".
    void CriarTagsLoteRps() override;
    QString PegarConteudoArqXMLLote() override;
};

#pragma once
// The lot query of NFS-e system 31 (PE0111): requests in the operation's
// Arg inside the standard SOAP envelope, each service at its own address;
// the lot is asked for once processed; the NFS-e take the series of the
// lot's protocol row and their dates as "dd.MM.yyyy HH.mm.ss".
#include "nfse/consulta/TarvoConsultaMembroAbrasf_U.h"

class TTarvoConsultarLoteRPSPE0111 : public TTarvoConsultaMembroAbrasf {
public:
    TTarvoConsultarLoteRPSPE0111() : TTarvoConsultaMembroAbrasf("TTarvoConsultarLoteRPSPE0111") {}
    // ConsultarSituacaoLoteRpsResponse: its messages, or its Situacao. A
    // Situacao missing or not a number is a failure naming the answer file.
    TRetornoWS MontarRetornoWSSituacao(const QString& AXml) override;
    // ConsultarLoteRpsResult: its messages, or its NFS-e. An RPS number that
    // is not a number is a failure naming the answer file, nothing written.
    TRetornoWS MontarRetornoWSConsultaLote(const QString& AXml) override;
};

#pragma once
// The RPS lot of NFS-e system 31 (PE0111): the lot alone, in the
// municipality's RecepcionarLoteRps/Arg inside the standard SOAP envelope,
// signed there (LoteRps only) and sent as it is; the answer is the
// operation's RecepcionarLoteRpsResult.
#include "nfse/rps/TarvoMembroAbrasfWS_U.h"

class TTarvoDPGerarArqRPSPE0111 : public TTarvoMembroAbrasfWS {
public:
    TTarvoDPGerarArqRPSPE0111() : TTarvoMembroAbrasfWS("TTarvoDPGerarArqRPSPE0111") {}
    // The LoteRps of the file in RecepcionarLoteRps/Arg, enveloped.
    QString PegarConteudoArqXMLLote() override;
    // RecepcionarLoteRpsResult: a failure with one text per message of its
    // ListaMensagemRetorno (the message's values joined by " - "), else a
    // success with NumeroLote, Protocolo and DataRecebimento found below it.
    // A NumeroLote that is not a number is a failure naming it.
    TRetornoWS MontarRetorno(const QString& AResposta) override;
};

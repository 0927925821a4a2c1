#pragma once
// The lot query of NFS-e system 25 (Digifred): ConsultarLoteRps of the
// provider's ABRASF 2.00 service; the answer is kept as
// "NFSe_geradas_Lote_<lot>.xml" (UTF-8) when it brings the NFS-e.
#include "nfse/consulta/TarvoDPConsultarLoteRPSAbrasf2_U.h"

class TTarvoDPConsultarLoteRPSDigifred : public TTarvoDPConsultarLoteRPSAbrasf2 {
public:
    // TWsdlServicoConsultarDigifred named "Consulta_Situacao_Lote_<lot>".
    std::unique_ptr<TWsdlServico> PegarWsdlServicoConsultarLote() override;
    // ListaMensagemRetornoLote: one line per RPS ("<series> <number>", then
    // " - " and each further text); else ListaMensagemRetorno: "code -
    // text[ - correction]" per message; else ListaNfse: the NFS-e.
    TRetornoWS MontarRetornoWSConsultaLote(const QString& AXml) override;
};

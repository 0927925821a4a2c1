#pragma once
// The lot query of NFS-e system 37 (Porto Velho, RO): ConsultarLoteRps of
// the ABRASF 2.00 service; the issued NFS-e are recorded and listed in
// "NFSe_geradas_Lote_<lot>.xml" (ISO-8859-1) in the destination folder.
#include "nfse/consulta/TarvoDPConsultarLoteRPSAbrasf2_U.h"

class TTarvoDPConsultarLoteRPSRO0017 : public TTarvoDPConsultarLoteRPSAbrasf2 {
public:
    // The digits of the registration without leading zeros.
    QString InscricaoPrestador() override;
    // TWsdlServicoConsultaLoteRO0017 named "Consulta_Lote_<lot>".
    std::unique_ptr<TWsdlServico> PegarWsdlServicoConsultarLote() override;
    // ListaMensagemRetornoLote: one line "code - text" per message; else
    // ListaNfse: the NFS-e and their list file; else the lot is not ready.
    TRetornoWS MontarRetornoWSConsultaLote(const QString& AXml) override;
};

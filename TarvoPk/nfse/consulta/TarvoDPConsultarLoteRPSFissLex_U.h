#pragma once
// The lot query of NFS-e system 67 (FissLex): one exchange with the
// provider's WS_ConsultaLoteRps (no situation query); the NFS-e of the
// answer are recorded under the series of the lot's protocol row.
#include "nfse/consulta/TarvoDPConsultarLoteRPSAbrasf2_U.h"

class TTarvoDPConsultarLoteRPSFissLex : public TTarvoDPConsultarLoteRPSAbrasf2 {
public:
    // The body of the provider's query: WS_ConsultaLoteRps.Execute with the
    // office's CNPJ and registration and the protocol, each escaped.
    QString MontarXMLConsultaLote() override;
    // TWsdlServicoConsultarLoteFissLex named "Consulta_Lote_<lot>".
    std::unique_ptr<TWsdlServico> PegarWsdlServicoConsultarLote() override;
    // Under WS_ConsultaLoteRps.ExecuteResponse: a non-empty
    // Listamensagemretorno, one line "code - text - correction" per message;
    // else ListaNfse, one NFS-e per entry with an IdentificacaoRps; else the
    // lot is not ready. Without the response element, a failure naming the
    // answer file.
    TRetornoWS MontarRetornoWSConsultaLote(const QString& AXml) override;
};

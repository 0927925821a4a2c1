#pragma once
// The lot query of NFS-e systems 38 and 80 (SimplISS): the provider's typed
// ConsultarLoteRps, asked with the office's NFS-e login as the provider's
// Cnpj; no situation query first and no line naming an answer file.
#include "nfse/consulta/TarvoDPConsultarLoteRPSAbrasf_U.h"
#include "nfse/TarvoWsdlSimplISS_U.h"

class TTarvoDPConsultarLoteRPSRSSimplISS : public TTarvoDPConsultarLoteRPSAbrasf {
public:
    void Consultar() override;
    std::unique_ptr<TWsdlServico> PegarWsdlServicoConsultarLote() override;
    // The answer of the last call read into a record.
    TRetornoWS MontarRetornoConsultaLote();

    ConsultarLoteRpsResposta FRespostaConsulta;
};

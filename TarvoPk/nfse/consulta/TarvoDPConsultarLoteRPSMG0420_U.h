#pragma once
// The lot query of NFS-e system 42 (MG0420): the situation of the lot, and
// the lot itself only once it is processed (situation 3 or 4), both as
// ABRASF 1.00 requests in the schema's short namespace through the
// municipality's clients.
#include "nfse/consulta/TarvoDPConsultarLoteRPSAbrasf_U.h"

class TTarvoDPConsultarLoteRPSMG0420 : public TTarvoDPConsultarLoteRPSAbrasf {
public:
    void Consultar() override;
    QString MontarXMLConsultaSituacao() override;
    QString MontarXMLConsultaLote() override;
    // TWsdlServicoConsultaSituacaoMG0420 named "Consulta_Situacao_Lote_<lot>".
    std::unique_ptr<TWsdlServico> PegarWsdlServicoConsultarSituacaoLote() override;
    // TWsdlServicoConsultaLoteMG0420 named "Consulta_Lote_<lot>".
    std::unique_ptr<TWsdlServico> PegarWsdlServicoConsultarLote() override;
};

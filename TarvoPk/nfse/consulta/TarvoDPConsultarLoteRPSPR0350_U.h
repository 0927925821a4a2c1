#pragma once
// The lot query of NFS-e system 74 (PR0350): the ABRASF situation and lot
// steps with the municipality's v03 requests, each signed ("consultar"),
// through its ConsultarSituacaoLoteRpsV3 and ConsultarLoteRpsV3.
#include "nfse/consulta/TarvoDPConsultarLoteRPSAbrasf_U.h"

class TTarvoDPConsultarLoteRPSPR0350 : public TTarvoDPConsultarLoteRPSAbrasf {
public:
    QString MontarXMLConsultaSituacao() override;
    QString MontarXMLConsultaLote() override;
    std::unique_ptr<TWsdlServico> PegarWsdlServicoConsultarSituacaoLote() override;
    std::unique_ptr<TWsdlServico> PegarWsdlServicoConsultarLote() override;

    // `elemento` (Id "consultar") in the namespace of `caminho` with the
    // office's CNPJ and registration (types namespace) and the protocol,
    // every value escaped, signed into its root.
    QString RequisicaoAssinada(const QString& elemento, const QString& caminho);
};

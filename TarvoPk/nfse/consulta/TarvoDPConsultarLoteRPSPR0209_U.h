#pragma once
// The lot query of NFS-e system 19 (PR0209): ConsultarLoteRps of the
// municipality's port with the client certificate; the issued NFS-e are
// recorded and listed in "NFSe_geradas_Lote_<lot>.xml" in the destination folder.
#include "nfse/consulta/TarvoDPConsultarLoteRPSAbrasf2_U.h"

class TTarvoDPConsultarLoteRPSPR0209 : public TTarvoDPConsultarLoteRPSAbrasf2 {
public:
    // The lot asked for with the certificate chosen (asked for here when
    // the query was not handed one).
    void Consultar() override;
    // ConsultarLoteRpsEnvio of ABRASF 2.01 with its schema location: the
    // office's document (Cnpj, or Cpf for an office registered with a CPF)
    // and the protocol, each escaped.
    QString MontarXMLConsultaLote() override;
    // TWsdlServicoConsultarLotePR0209 named "Consulta_Lote_<lot>" with the certificate.
    std::unique_ptr<TWsdlServico> PegarWsdlServicoConsultarLote() override;
    // ListaMensagemRetorno: "first child - second child" per message;
    // else ListaNfse.
    TRetornoWS MontarRetornoWSConsultaLote(const QString& AXml) override;
};

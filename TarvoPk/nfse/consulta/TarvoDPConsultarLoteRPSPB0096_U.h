#pragma once
// The lot query of NFS-e system 41 (PB0096): ConsultarLoteRps of the
// municipality's service, without asking for the situation first; the
// issued NFS-e are recorded and the answer kept in
// "NFSe_geradas_Lote_<lot>.xml" in the destination folder.
#include "nfse/consulta/TarvoDPConsultarLoteRPSAbrasf2_U.h"

class TTarvoDPConsultarLoteRPSPB0096 : public TTarvoDPConsultarLoteRPSAbrasf2 {
public:
    // ConsultarLoteRpsEnvio of the ABRASF 2 schema, no declaration: the
    // office's CNPJ, its registration and the protocol, each escaped; the
    // blanks between the tags are part of the text.
    QString MontarXMLConsultaLote() override;
    // TWsdlServicoConsultarPB0096 named "Consulta_Lote_<lot>" with the
    // chosen certificate, reading in nXMLDocument1.
    std::unique_ptr<TWsdlServico> PegarWsdlServicoConsultarLote() override;
    // ListaMensagemRetornoLote, else ListaMensagemRetorno: "Codigo -
    // Mensagem" per message; else ListaNfse; dates "dd/MM/yyyy HH:mm:ss".
    TRetornoWS MontarRetornoWSConsultaLote(const QString& AXml) override;
};

#pragma once
// The lot query of NFS-e systems 62 and 66 (Belo Horizonte, MG0066): one
// ConsultarLoteRps exchange (no situation query) through the municipality's
// client with the caller's certificate; the NFS-e are recorded under the
// series and number the answer gives.
#include "nfse/consulta/TarvoDPConsultarLoteRPSAbrasf2_U.h"

class TTarvoDPConsultarLoteRPSMG0066 : public TTarvoDPConsultarLoteRPSAbrasf2 {
public:
    // ConsultarLoteRpsEnvio in the schema's short namespace, no blanks: the
    // CNPJ, the registration's letters and digits and the protocol, escaped.
    QString MontarXMLConsultaLote() override;
    // TWsdlServicoConsultarMG0066 named "Consulta_Lote_<lot>".
    std::unique_ptr<TWsdlServico> PegarWsdlServicoConsultarLote() override;
    // ConsultarLoteRpsResposta: its message list (ListaMensagemRetorno, else
    // ListaMensagemRetornoLote), a message about one RPS as "code - text"
    // re-decoded, another as its first two values; else ListaNfse; else the
    // lot is not ready. Without the response element, a failure naming the
    // answer file.
    TRetornoWS MontarRetornoWSConsultaLote(const QString& AXml) override;
};

// `texto` whose Windows-1252 bytes are read as UTF-8 when they form valid
// UTF-8 (a UTF-8 text once read as Windows-1252); otherwise `texto` as it is.
QString RedecodificarUtf8(const QString& texto);

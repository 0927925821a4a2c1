#pragma once
// The lot query of NFS-e system 44 (IssWeb): no situation step; the NFS-e
// of the lot's (one) RPS asked with the provider's consultarNfsePorRps,
// with the office's user and password, in the provider's full envelope.
#include "nfse/consulta/TarvoDPConsultarLoteRpsAbrasfGenerico_U.h"

class TTarvoDPConsultarLoteRpsIssWeb : public TTarvoDPConsultarLoteRpsAbrasfGenerico {
public:
    void Consultar() override;
    // consultarNfsePorRps: ConsultarNfseRpsEnvio of the lot's first RPS, the
    // user and the password; every value escaped.
    QString MontarXMLConsultaLote() override;
    // The messages of the first non-empty ListaMensagemRetorno of the answer,
    // else the NFS-e of the first InfNfse of ConsultarNfseRpsResposta.
    TRetornoWS MontarRetornoWSConsultaLote(const QString& AXml) override;
    bool ConsultarSituacao() override { return true; }

    static QString TemplateConsulta();
};

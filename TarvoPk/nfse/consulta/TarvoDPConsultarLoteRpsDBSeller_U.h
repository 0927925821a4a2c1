#pragma once
// The lot query of NFS-e system 59 (DBSeller): the configurable situation
// and lot steps with the requests in the CDATA of the provider's
// ConsultarSituacaoLoteRps and ConsultarLoteRps.
#include "nfse/consulta/TarvoDPConsultarLoteRpsAbrasfGenerico_U.h"

class TTarvoDPConsultarLoteRpsDBSeller : public TTarvoDPConsultarLoteRpsAbrasfGenerico {
public:
    void Consultar() override;
    // ConsultarSituacaoLoteRps/ConsultarSituacaoLoteRpsEnvio (no namespace).
    QString MontarXMLConsultaSituacao() override;
    // ConsultarLoteRpsEnvio (no wrapper, no namespace).
    QString MontarXMLConsultaLote() override;

    // ii:<operation> holding xml holding a CDATA with "{{template}}".
    static QString TemplateConsulta(const QString& operacao);
};

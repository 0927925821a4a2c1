#pragma once
// The Coplan cancellation service: the request in the data part of its
// fixed envelope, the answer taken from its "outputXML".
#include "nfse/nWsdlServico.h"

// One exchange with a Coplan service: `xml` in the CDATA of nfseDadosMsg of
// `<request>` inside the body element "nfse_web_service.<operation>" of its
// fixed envelope (namespace "Tributario", ABRASF header 2.01), posted with
// the action "Tributarioaction/ANFSE_WEB_SERVICE.<operation>" and no client
// certificate, logged as `nomeLog`; the document of the answer's outputXML
// (escaped or CDATA).
NSUITE_EXPORT QString ChamarServicoCoplan(const TWsdlServico& servico, const QString& operacao,
                                          const QString& requisicao, const QString& xml, const QString& nomeLog);

class NSUITE_EXPORT TnWsdlCoplanCancelamento : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    QString Chamar(const QString& xml) override;
};

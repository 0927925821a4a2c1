#pragma once
// The Coplan cancellation service: the request in the data part of its
// fixed envelope, the answer taken from its "outputXML".
#include "nfse/nWsdlServico.h"

class NSUITE_EXPORT TnWsdlCoplanCancelamento : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    QString Chamar(const QString& xml) override;
};

#pragma once
// The service clients of NFS-e system 31 (Olinda): the caller's text is the
// whole message, sent without SOAP action; the answer as received.
#include "nfse/nWsdlServico.h"

class NSUITE_EXPORT TWsdlServicoEnviarOlindaPE : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoConsultarLoteOlindaPE : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoEnviarConsultarSituacaoLoteOlindaPE : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoCancelarNfseOlindaPE : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    QString Chamar(const QString& xml) override;
};

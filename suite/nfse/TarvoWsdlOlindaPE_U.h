#pragma once
// The service clients of NFS-e system 31 (Olinda): the caller's text is the
// whole message, sent without SOAP action; the answer as received.
#include "nfse/nWsdlServico.h"

// The municipality's service namespace: the setting "nfse/servicos/Olinda/namespace".
inline const QString SnChaveOlindaNamespace = QStringLiteral("Olinda/namespace");
NSUITE_EXPORT QString NamespaceOlindaPE();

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

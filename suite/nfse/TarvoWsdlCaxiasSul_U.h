#pragma once
// The service clients of NFS-e systems 69 and 98 (Caxias do Sul): the
// caller's body in the standard SOAP envelope, no SOAP action, the content
// of the answer's "return" returned.
#include "nfse/nClienteSoap.h"
#include "nfse/nWsdlServico.h"

class NSUITE_EXPORT TWsdlServicoCaxiasSul : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
protected:
    QString ChamarPadrao(const QString& xml, const QString& servico);
};

class NSUITE_EXPORT TWsdlServicoEnviarCaxiasSulRS : public TWsdlServicoCaxiasSul {
public:
    using TWsdlServicoCaxiasSul::TWsdlServicoCaxiasSul;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoPedidoStatusLoteCaxiasSulRS : public TWsdlServicoCaxiasSul {
public:
    using TWsdlServicoCaxiasSul::TWsdlServicoCaxiasSul;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoCancelarNFSeCaxiasSulRS : public TWsdlServicoCaxiasSul {
public:
    using TWsdlServicoCaxiasSul::TWsdlServicoCaxiasSul;
    QString Chamar(const QString& xml) override;
};

inline const QString SnChaveCaxiasNamespace = QStringLiteral("CaxiasSul/namespace");
// The namespace of the service's operation elements (prefix "tns"): the
// setting SnChaveCaxiasNamespace.
NSUITE_EXPORT QString NamespaceCaxiasSul();

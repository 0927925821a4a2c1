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

// The provider's interface "Servicos" (rpc with SOAP encoding, no SOAP
// action), each operation with one text parameter ("xml"; "bd" for ping)
// and a text result. Declared as the provider describes it; the clients
// above do not use it.
class NSUITE_EXPORT Servicos {
public:
    explicit Servicos(TnTransporteSoap transporte);
    static TnPortaSoap Porta();
    QString enviarLoteNotas(const QString& xml);
    QString cancelarNotaFiscal(const QString& xml);
    QString obterNotaFiscal(const QString& xml);
    QString ping(const QString& bd);
private:
    TnClienteSoap m_cliente;
};

#pragma once
// The service clients of NFS-e systems 62 and 66 (Belo Horizonte, MG0066):
// "ns2:<FNomeServico>" in the BHISS service namespace, the 1.00 header and
// the request each in a CDATA section, without SOAP action. Sending is the
// single-RPS operation "GerarNfseRequest".
#include "nfse/nWsdlServico.h"

class TnXMLDocument;

class NSUITE_EXPORT TWsdlServicoMG0066 : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    TnXMLDocument* FXmlDoc = nullptr;  // lent by the creator
    QString FCertificado;              // assigned by the creator
    QString FNomeServico;              // the operation element, set by each operation class

    QString MontarEnvelope(const QString& xml) const;
    // The text of the operation's result (three first children below the envelope).
    QString ExtrairResultado(const QString& resposta);
    QString Chamar(const QString& xml) override;
};

class NSUITE_EXPORT TWsdlServicoEnviarMG0066 : public TWsdlServicoMG0066 {
public:
    using TWsdlServicoMG0066::TWsdlServicoMG0066;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoConsultarMG0066 : public TWsdlServicoMG0066 {
public:
    using TWsdlServicoMG0066::TWsdlServicoMG0066;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoCancelarMG0066 : public TWsdlServicoMG0066 {
public:
    using TWsdlServicoMG0066::TWsdlServicoMG0066;
    QString Chamar(const QString& xml) override;
};

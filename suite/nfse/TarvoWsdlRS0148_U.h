#pragma once
// The service clients of NFS-e system 49 (RS0148): "ns2:<operation>" in the
// provider's namespace, the 0.01/2.01 header and the request each in a CDATA
// section, without SOAP action.
#include "nfse/TarvoWsdlDigifred_U.h"
#include "nfse/nWsdlServico.h"

class TnXMLDocument;

class NSUITE_EXPORT TWsdlServicoRS0148 : public TWsdlServico {
public:
    TWsdlServicoRS0148(QString url, QString descr, QString pathLog, QString certificado);
    TnXMLDocument* FXmlDoc = nullptr;  // lent by the creator
    QString FCertificado;

    QString MontarEnvelope(const QString& xml, const QString& operacao) const;
    // The text of the operation's result (three first children below the envelope).
    QString ExtrairResultado(const QString& resposta);
protected:
    QString ChamarOperacao(const QString& xml, const QString& operacao);
};

class NSUITE_EXPORT TWsdlServicoEnviarRS0148 : public TWsdlServicoRS0148 {
public:
    using TWsdlServicoRS0148::TWsdlServicoRS0148;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoCancelarRS0148 : public TWsdlServicoRS0148 {
public:
    using TWsdlServicoRS0148::TWsdlServicoRS0148;
    QString Chamar(const QString& xml) override;
};

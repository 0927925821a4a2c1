#pragma once
// The generic SOAP service, driven by configuration: address, SOAP action,
// request template and answer element.
#include "nfse/nWsdlServico.h"

class NSUITE_EXPORT TWsdlServicoGenerico : public TWsdlServico {
public:
    TWsdlServicoGenerico(const QString& url, const QString& soapAction, const QString& templateRequisicao,
                         const QString& elementoResposta, const QString& descr, const QString& certificado,
                         const QString& pathLog, bool mostrarExceptionPadrao);

    QString SoapAction;
    // When not blank, the literal "{{template}}" in it stands for the request.
    QString Template;
    // The answer element whose content is the result.
    QString ElementoResposta;
    QString Certificado;
    bool IgnorarVincularCertificado = false;       // never present the certificate
    bool IgnorarDesenveloparSoapRetorno = false;   // return the whole answer

    QString Chamar(const QString& xml) override;
    void GravarArquivoResponse(const QString& resposta) override;
};

#pragma once
// The Goiânia NFS-e services: the issue of an invoice from an RPS
// (GerarNfse) and the invoice of one RPS (ConsultarNfseRps). Each puts the
// request unescaped in the CDATA of ArquivoXML inside its operation element,
// posts it in the standard SOAP envelope with the certificate it was given
// and returns its result element's content.
#include "nfse/nWsdlServico.h"

// Settings (nfse/servicos/...): the service namespace (ending with "/", the
// operation's name follows it in the SOAP action) and the schema namespace
// of the municipality's documents.
inline const QString SnChaveGoianiaNamespaceServico = QStringLiteral("GoianiaGO/namespaceServico");
inline const QString SnChaveGoianiaNamespaceSchema = QStringLiteral("GoianiaGO/namespaceSchema");
NSUITE_EXPORT QString NamespaceServicoGoiania();
NSUITE_EXPORT QString NamespaceSchemaGoiania();

class NSUITE_EXPORT TWsdlServicoGoianiaGO : public TWsdlServico {
public:
    TWsdlServicoGoianiaGO(const QString& url, const QString& descr, const QString& pathLog, bool mostrarExceptionPadrao,
                          const QString& certificado);
    // The certificate presented in the exchange (empty: none).
    QString FCertificado;

protected:
    // `xml` in `<operacao>/ArquivoXML` posted with the action namespace +
    // `operacao`, logged under the description; the content of `<operacao>Result`.
    QString ChamarOperacao(const QString& operacao, const QString& xml);
};

class NSUITE_EXPORT TWsdlServicoEnviarGoianiaGO : public TWsdlServicoGoianiaGO {
public:
    using TWsdlServicoGoianiaGO::TWsdlServicoGoianiaGO;
    QString Chamar(const QString& xml) override;
};

class NSUITE_EXPORT TWsdlServicoConsultarGoianiaGO : public TWsdlServicoGoianiaGO {
public:
    using TWsdlServicoGoianiaGO::TWsdlServicoGoianiaGO;
    QString Chamar(const QString& xml) override;
};

#pragma once
// xmlsec's verifier for tests: checks an enveloped XML-DSig signature of a
// text the way a provider would, with the certificate of its KeyInfo checked
// against a trusted authority. Tests that use it link framework_xml.
#include <QByteArray>
#include <QString>

struct TnVerificacaoXml {
    bool Valida = false;
    QString Erro;          // why it failed (xmlsec's status or error)
    QString Referencia;    // the URI of the first Reference ("#rps1", "")
    QString Certificado;   // the X509Certificate of KeyInfo (base 64)
};

// Verifies the signature number `indice` (document order, from 0) of `xml`,
// trusting the authority `acDer` (DER) for the certificate in its KeyInfo.
// Every `Id`/`id` attribute of the text is an ID for the references.
TnVerificacaoXml VerificarAssinaturaXml(const QString& xml, const QByteArray& acDer, int indice = 0);
// The number of Signature elements of the XML-DSig namespace in `xml`.
int ContarAssinaturasXml(const QString& xml);

#pragma once
// XML signer: enveloped XML-DSig signatures of one element of an XML text,
// as the NFS-e providers of the ABRASF family ask for them: C14N 1.0,
// RSA-SHA1, SHA-1 digest, a Reference to the element's `Id` (or `id`)
// attribute, and the signer's certificate in KeyInfo/X509Data.
//
// The signature is computed by xmlsec1 on a parsed copy of the text, and its
// Signature element is then inserted into the text itself, as the last child
// of the parent element: every byte outside the inserted Signature stays as
// given (declaration, prefixes, blanks between attributes, line ends), since
// callers patch the signed text afterwards.
//
// The certificate is an identifier of the certificate store
// (xml/nCertificadoA1.h: CertificadoPorIdentificador), never a password.
#include "xml/nXmlSecGlobal.h"
#include "core/nExceptions.h"
#include <QString>
#include <array>
#include <functional>
#include <memory>

// A text that cannot be signed: malformed XML (with the line), an element or
// parent that is not there, an unknown transform, a failed signature.
class NXML_EXPORT EnAssinatura : public EnException {
public:
    using EnException::EnException;
};

namespace nAssinador {

// The XML text `xml` with an enveloped signature of `elemento` put last in
// `pai`.
// - `elemento` and `pai`: a plain name ("InfRps": the first element of that
//   local name, whatever its prefix), a prefixed name ("nfse:Rps": the first
//   element written so), or "XPath:" followed by an XPath 1.0 expression (either
//   quote; the prefixes the document declares can be used); the first element
//   it selects counts. An empty `pai` is the element's parent (the element
//   itself for the document element).
// - `transformacoes`: the Reference's transforms, joined by ";"; empty: the
//   default "TransformEnvelopedSignature;TransformC14N". Known names:
//   TransformEnvelopedSignature, TransformC14N, TransformC14NWithComments,
//   TransformExcC14N, TransformExcC14NWithComments, TransformBase64. The
//   enveloped transform is put first wherever the list names it.
// - the Reference is "#" + the element's `Id` (or `id`) attribute; an element
//   without one is signed with the empty Reference (the whole document).
// The text may declare any encoding: it is read as the text it is.
NXML_EXPORT QString AssinarXml2(const QString& xml, const QString& elemento, const QString& certificado,
                                const QString& pai = QString(), const QString& transformacoes = QString());

// Signs the first element named `tag` (plain or prefixed name, or "XPath:")
// in place, the signature put last in the element's parent.
NXML_EXPORT void AssinarTagXML(QString& xml, const QString& tag, const QString& certificado,
                               const QString& transformacoes = QString());

} // namespace nAssinador

// ---- the COM signer's stand-in
//
// Some generators reach the signer through a late-bound automation interface
// with two operations: the certificate choice and the signing of a tag.
class NXML_EXPORT IDSAssinador {
public:
    virtual ~IDSAssinador();
    // Shows the certificate choice; the identifier of the chosen certificate,
    // or a text containing "Nenhum" when none was chosen.
    virtual QString SelecionarCertificado() = 0;
    // `xml` with the element `tag` signed with `certificado`. The sixteen
    // options of the automation interface are accepted and not interpreted:
    // the signature is always the one AssinarTagXML makes.
    virtual QString AssinarTag(const QString& xml, const QString& tag, const QString& certificado,
                               const std::array<bool, 16>& opcoes) = 0;
};

// The text the stand-in's certificate choice returns when none was chosen.
inline const QString SnNenhumCertificadoSelecionado = QStringLiteral("Nenhum certificado selecionado");

// How the stand-in chooses a certificate: installed by the suite (the
// office's certificate, asked through the dialogs when it names none).
// Returns the identifier, or an empty text when none was chosen.
using TnEscolhaCertificado = std::function<QString()>;
NXML_EXPORT void SetEscolhaCertificadoAssinador(TnEscolhaCertificado escolha);

// A new instance of the stand-in.
NXML_EXPORT std::shared_ptr<IDSAssinador> GetCoDSAssinadorInstancia();

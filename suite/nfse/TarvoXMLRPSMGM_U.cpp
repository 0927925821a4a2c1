/*
 * Builds the two MGM requests on a base that owns the XML tree and creates its root, so reads and
 * writes only look up children of that root by name.
 */
#include "nfse/TarvoXMLRPSMGM_U.h"
#include "xml/nXMLDocument.h"

TXMLNfseMGM::TXMLNfseMGM(const QString& raiz) : m_doc(std::make_unique<TnXMLDocument>())
{
    m_doc->SetActive(true);
    m_doc->SetVersion(QStringLiteral("1.0"));
    m_doc->AddChild(raiz);
}

// Defined here because the header only forward-declares TnXMLDocument, and unique_ptr needs the
// complete type to delete it.
TXMLNfseMGM::~TXMLNfseMGM() = default;

QString TXMLNfseMGM::Get(const QString& elemento) { return m_doc->DocumentElement().ChildNodes(elemento).Text(); }

void TXMLNfseMGM::Set(const QString& elemento, const QString& valor)
{
    m_doc->DocumentElement().ChildNodes(elemento).SetText(valor);
}

QString TXMLNfseMGM::XML() const { return m_doc->DocumentElement().XML(); }

// Each listed name becomes a string literal plus comma, so a parts list expands directly into a
// brace initialiser.
#define TN_MGM_NOME(n) QStringLiteral(#n),

const QStringList& TXMLNfseMGM::ElementosComuns()
{
    static const QStringList r{TN_MGM_PARTES_COMUNS(TN_MGM_NOME)};
    return r;
}

TXMLNfseEnvio::TXMLNfseEnvio() : TXMLNfseMGM(QStringLiteral("EnvNfeRequest")) {}

const QStringList& TXMLNfseEnvio::ElementosEnvNfe()
{
    static const QStringList r{TN_MGM_PARTES_ENVNFE(TN_MGM_NOME)};
    return r;
}
#undef TN_MGM_NOME

TXMLNfseConsulta::TXMLNfseConsulta() : TXMLNfseMGM(QStringLiteral("ConsultaNfeRequest")) {}

IXMLNfseEnvio NewEnvNfeRequest() { return std::make_shared<TXMLNfseEnvio>(); }
IXMLNfseConsulta NewConsultaNfeRequest() { return std::make_shared<TXMLNfseConsulta>(); }

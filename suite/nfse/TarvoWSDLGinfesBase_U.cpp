/*
 * Sends the Ginfes operations to one of two SOAP interfaces behind a common base class. The
 * factory picks the variant from the system's row, and the variant then forwards each operation to
 * an interface it builds for that call alone. Nothing is kept between calls except the
 * configuration pointer and, in the standard variant, the certificate, so configuration changes
 * apply from the next call.
 */
#include "nfse/TarvoWSDLGinfesBase_U.h"
#include "nfse/TarvoWSDLFortalezaCE_U.h"
#include "nfse/TarvoWSDLGinfesGissOnline_U.h"
#include "nfse/TarvoSistemaNfse_U.h"

// The pointer is stored as given and dereferenced on every operation, so the configuration must be
// non-null and outlive this object.
TnWsdlGinfes::TnWsdlGinfes(const TCfgNfse* cfgNfse) : FCfgNfse(cfgNfse) {}
TnWsdlGinfes::~TnWsdlGinfes() = default;

QString TnWsdlGinfes::MontarCabecalhoV3(const QString& nsCabecalho)
{
    // Escaping keeps the attribute well formed: a namespace holding "a&b" is written as "a&amp;b".
    return QStringLiteral("<ns2:cabecalho xmlns:ns2=\"") + nsCabecalho.toHtmlEscaped()
           + QStringLiteral("\" versao=\"3\"><versaoDados>3</versaoDados></ns2:cabecalho>");
}

std::array<bool, 16> TnWsdlGinfes::OpcoesAssinatura()
{
    // The braces start every flag at false. Indexes count from 0, so 8, 10 and 15 are the 9th,
    // 11th and 16th flags.
    std::array<bool, 16> opcoes{};
    opcoes[8] = opcoes[10] = opcoes[15] = true;
    return opcoes;
}

std::unique_ptr<ServiceGinfesImpl> TnWsdlGinfesPadrao::PegarObjService() const
{
    const TnPortaSoap porta = RegistrarServiceGinfesImpl(FCfgNfse->ExtrairURLDaCfgNfse(QStringLiteral("URLRegistro"), false));
    const QString endereco = FCfgNfse->ExtrairURLDaCfgNfse(QStringLiteral("URLAmbiente"), false);
    // Certificado is read here, so it must be set before the operation is called.
    return GetServiceGinfesImpl(porta, endereco, Certificado);
}

QString TnWsdlGinfesPadrao::ConsultarSituacaoLoteRpsV3(const QString& c, const QString& e)
{
    // The temporary interface lives until the end of the full expression, so it is destroyed only
    // after the answer has been obtained.
    return PegarObjService()->ConsultarSituacaoLoteRpsV3(c, e);
}
QString TnWsdlGinfesPadrao::CancelarNfse(const QString& e) { return PegarObjService()->CancelarNfse(e); }
QString TnWsdlGinfesPadrao::ConsultarLoteRpsV3(const QString& c, const QString& e)
{
    return PegarObjService()->ConsultarLoteRpsV3(c, e);
}
QString TnWsdlGinfesPadrao::ConsultarNfsePorRpsV3(const QString& c, const QString& e)
{
    return PegarObjService()->ConsultarNfsePorRpsV3(c, e);
}
QString TnWsdlGinfesPadrao::ConsultarNfseV3(const QString& c, const QString& e) { return PegarObjService()->ConsultarNfseV3(c, e); }
QString TnWsdlGinfesPadrao::RecepcionarLoteRpsV3(const QString& c, const QString& e)
{
    return PegarObjService()->RecepcionarLoteRpsV3(c, e);
}

std::unique_ptr<ServiceGinfes> TnWsdlGinfesFortalezaCE::PegarObjService() const
{
    const TnPortaSoap porta = RegistrarServiceGinfes(FCfgNfse->ExtrairURLDaCfgNfse(QStringLiteral("URLRegistro"), false));
    // No transport is passed, so the interface starts from a default one with just the address
    // filled in.
    return GetServiceGinfes(porta, true, FCfgNfse->ExtrairURLDaCfgNfse(QStringLiteral("URLAmbiente"), false));
}

QString TnWsdlGinfesFortalezaCE::ConsultarSituacaoLoteRpsV3(const QString& c, const QString& e)
{
    return PegarObjService()->ConsultarSituacaoLoteRpsV3(c, e);
}
QString TnWsdlGinfesFortalezaCE::CancelarNfse(const QString& e) { return PegarObjService()->CancelarNfse(e); }
QString TnWsdlGinfesFortalezaCE::ConsultarLoteRpsV3(const QString& c, const QString& e)
{
    return PegarObjService()->ConsultarLoteRpsV3(c, e);
}
QString TnWsdlGinfesFortalezaCE::ConsultarNfsePorRpsV3(const QString& c, const QString& e)
{
    return PegarObjService()->ConsultarNfsePorRpsV3(c, e);
}
QString TnWsdlGinfesFortalezaCE::ConsultarNfseV3(const QString& c, const QString& e)
{
    return PegarObjService()->ConsultarNfseV3(c, e);
}
QString TnWsdlGinfesFortalezaCE::RecepcionarLoteRpsV3(const QString& c, const QString& e)
{
    return PegarObjService()->RecepcionarLoteRpsV3(c, e);
}

std::unique_ptr<TnWsdlGinfes> TnWsdlGinfesFactory::Build(const TCfgNfse* cfgNfse, int sistema, const QString& certificado)
{
    Q_UNUSED(certificado);
    // Code 0 or an unlisted code yields a row of defaults and so the standard variant. A code
    // other than 0 raises while no library has registered its rows.
    if (TnSistemasNfse::Sistema(sistema).ServicoGinfes == TnServicoGinfes::FortalezaCE)
        return std::make_unique<TnWsdlGinfesFortalezaCE>(cfgNfse);
    return std::make_unique<TnWsdlGinfesPadrao>(cfgNfse);
}

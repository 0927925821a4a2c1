/*
 * Forwards each Ginfes operation to one SOAP client, passing its texts as the positional arguments
 * arg0 and arg1 and returning the text the client gives back. A caller first builds a port with
 * RegistrarServiceGinfesImpl, then hands it with the address and certificate to
 * GetServiceGinfesImpl, which returns an interface object the caller owns.
 */
#include "nfse/TarvoWSDLGinfesGissOnline_U.h"

namespace {
TnParametrosSoap p1(const QString& a) { return {{QStringLiteral("arg0"), a}}; }
TnParametrosSoap p2(const QString& a, const QString& b) { return {{QStringLiteral("arg0"), a}, {QStringLiteral("arg1"), b}}; }
} // namespace

ServiceGinfesImpl::ServiceGinfesImpl(TnPortaSoap porta, TnTransporteSoap transporte)
    : m_cliente(std::move(porta), std::move(transporte))
{
}

// The macro argument serves as both the method name and, stringized, the operation name sent:
// GINFES_OP1(CancelarNfse) calls "CancelarNfse" with arg0 alone. Renaming a method therefore
// changes the request.
#define GINFES_OP1(nome) \
    QString ServiceGinfesImpl::nome(const QString& a) { return m_cliente.Chamar(QStringLiteral(#nome), p1(a)); }
#define GINFES_OP2(nome)                                               \
    QString ServiceGinfesImpl::nome(const QString& a, const QString& b) \
    {                                                                  \
        return m_cliente.Chamar(QStringLiteral(#nome), p2(a, b));      \
    }
GINFES_OP1(CancelarNfse)
GINFES_OP2(CancelarNfseV3)
GINFES_OP1(ConsultarLoteRps)
GINFES_OP2(ConsultarLoteRpsV3)
GINFES_OP1(ConsultarNfse)
GINFES_OP1(ConsultarNfsePorRps)
GINFES_OP2(ConsultarNfsePorRpsV3)
GINFES_OP2(ConsultarNfseV3)
GINFES_OP1(ConsultarSituacaoLoteRps)
GINFES_OP2(ConsultarSituacaoLoteRpsV3)
GINFES_OP1(RecepcionarLoteRps)
GINFES_OP2(RecepcionarLoteRpsV3)
#undef GINFES_OP1
#undef GINFES_OP2

TnPortaSoap RegistrarServiceGinfesImpl(const QString& ns)
{
    TnPortaSoap p;
    p.Namespace = ns;
    p.Codificado = true;
    return p;
}

std::unique_ptr<ServiceGinfesImpl> GetServiceGinfesImpl(const TnPortaSoap& porta, const QString& endereco,
                                                        const QString& certificado)
{
    TnTransporteSoap t;
    t.Url = endereco;
    t.Certificado = certificado;
    return std::make_unique<ServiceGinfesImpl>(porta, t);
}

/*
 * Offers the operations of one SOAP interface as text in, text out, and binds four service objects
 * to the V3 forms. A service's Chamar gets a fresh `nfse` from Interface(), which passes the
 * service's Url and log settings to Getnfse; the chosen method then goes through chamar1 or
 * chamar2 to the shared client. The namespace comes from the settings and does not depend on the
 * address, so changing the endpoint leaves the message's namespace alone.
 */
#include "nfse/TarvoWsdlPR0350_U.h"

namespace {
const QString kNamespacePadraoPR0350 = QStringLiteral("http://nfse.pr0350.invalid/");
const QString kUrlPadraoPR0350 = QStringLiteral("https://homologacao.nfse.pr0350.invalid/nfse/nfse");
} // namespace

// Porta is static and reads nothing from the object, which is still under construction here.
nfse::nfse(TnTransporteSoap transporte) : m_cliente(Porta(), std::move(transporte)) {}

TnPortaSoap nfse::Porta()
{
    TnPortaSoap p;
    // Looked up each time a port is built, so a port keeps the namespace it was created with.
    p.Namespace = ConfiguracaoServicoNfse(SnChavePR0350Namespace, kNamespacePadraoPR0350);
    // The action is the bare operation name, such as "CancelarNfseV3", with no namespace in front.
    p.AcaoPadrao = QStringLiteral("%operationName%");
    return p;
}

QString nfse::chamar1(const QString& op, const QString& a0) { return m_cliente.Chamar(op, {{QStringLiteral("arg0"), a0}}); }
// The arguments are told apart by the names "arg0" and "arg1", so swapping a0 and a1 would send
// the header as the body.
QString nfse::chamar2(const QString& op, const QString& a0, const QString& a1)
{
    return m_cliente.Chamar(op, {{QStringLiteral("arg0"), a0}, {QStringLiteral("arg1"), a1}});
}

QString nfse::CancelarNfse(const QString& a) { return chamar1(QStringLiteral("CancelarNfse"), a); }
QString nfse::CancelarNfseV3(const QString& a, const QString& b) { return chamar2(QStringLiteral("CancelarNfseV3"), a, b); }
QString nfse::ConsultarLoteRps(const QString& a) { return chamar1(QStringLiteral("ConsultarLoteRps"), a); }
QString nfse::ConsultarLoteRpsV3(const QString& a, const QString& b) { return chamar2(QStringLiteral("ConsultarLoteRpsV3"), a, b); }
QString nfse::ConsultarNfse(const QString& a) { return chamar1(QStringLiteral("ConsultarNfse"), a); }
QString nfse::ConsultarNfsePorRps(const QString& a) { return chamar1(QStringLiteral("ConsultarNfsePorRps"), a); }
QString nfse::ConsultarNfsePorRpsV3(const QString& a, const QString& b)
{
    return chamar2(QStringLiteral("ConsultarNfsePorRpsV3"), a, b);
}
QString nfse::ConsultarNfseV3(const QString& a, const QString& b) { return chamar2(QStringLiteral("ConsultarNfseV3"), a, b); }
QString nfse::ConsultarSituacaoLoteRps(const QString& a) { return chamar1(QStringLiteral("ConsultarSituacaoLoteRps"), a); }
QString nfse::ConsultarSituacaoLoteRpsV3(const QString& a, const QString& b)
{
    return chamar2(QStringLiteral("ConsultarSituacaoLoteRpsV3"), a, b);
}
QString nfse::RecepcionarLoteRps(const QString& a) { return chamar1(QStringLiteral("RecepcionarLoteRps"), a); }
QString nfse::RecepcionarLoteRpsV3(const QString& a, const QString& b)
{
    return chamar2(QStringLiteral("RecepcionarLoteRpsV3"), a, b);
}

std::unique_ptr<nfse> Getnfse(bool usarWsdl, const QString& endereco, const TnTransporteSoap* transporte)
{
    // A copy, so setting Url below does not reach the caller's transport; null starts from a
    // default one.
    TnTransporteSoap t = transporte ? *transporte : TnTransporteSoap();
    QString e = endereco;
    // An address of blanks counts as empty; any other is kept untrimmed. The flag `usarWsdl`
    // matters only inside this branch, where it picks the setting and its default.
    if (e.trimmed().isEmpty())
        e = usarWsdl ? ConfiguracaoServicoNfse(SnChavePR0350Wsdl, kUrlPadraoPR0350 + QStringLiteral("?wsdl"))
                     : ConfiguracaoServicoNfse(SnChavePR0350Url, kUrlPadraoPR0350);
    t.Url = e;
    return std::make_unique<nfse>(t);
}

// Forwards to the base without adding anything.
void TnWsdlServicoPR0350::GravarArquivoResponse(const QString& resposta) { TWsdlServico::GravarArquivoResponse(resposta); }

std::unique_ptr<nfse> TnWsdlServicoPR0350::Interface() const
{
    // Only the log settings are filled in; Getnfse sets the Url on its own copy.
    TnTransporteSoap t;
    t.PathLog = PathLog;
    t.NomeLog = Descr;
    return Getnfse(false, Url, &t);
}

// The V3 operations expect a header in "arg0"; it is sent as empty text and the request goes in
// "arg1". The three calls below do the same.
QString TWsdlServicoEnviarPR0350::Chamar(const QString& xml) { return Interface()->RecepcionarLoteRpsV3(QString(), xml); }
QString TWsdlServicoConsultarSituacaoLotePR0350::Chamar(const QString& xml)
{
    return Interface()->ConsultarSituacaoLoteRpsV3(QString(), xml);
}
QString TWsdlServicoConsultarLotePR0350::Chamar(const QString& xml) { return Interface()->ConsultarLoteRpsV3(QString(), xml); }
QString TWsdlServicoCancelarNfsePR0350::Chamar(const QString& xml) { return Interface()->CancelarNfseV3(QString(), xml); }

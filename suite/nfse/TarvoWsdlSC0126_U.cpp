/*
 * Calls an rpc-style SOAP service whose operations differ only in name, and reads the notes out of
 * its lot-query answer. Each TWsdlServico client copies its log settings into a transport, asks
 * GetServicesSC0126 for a fresh Services object at its Url and calls one operation on it. The
 * object lives for that one call, so no connection state is shared between requests. The
 * consultant works apart from this, on nodes that are already parsed.
 */
#include "nfse/TarvoWsdlSC0126_U.h"
#include "nfse/nUtilNFSE.h"
#include "nfse/nWsdlMunicipal.h"
#include "core/nExceptions.h"

namespace {
const QString kUrlPadraoSC0126 = QStringLiteral("https://nfse.sc0126.invalid/nfse/services/Services");

// Fills in the log settings alone; GetServicesSC0126 sets the Url afterwards.
TnTransporteSoap transporteSC0126(const TWsdlServico& s)
{
    TnTransporteSoap t;
    t.PathLog = s.PathLog;
    t.NomeLog = s.Descr;
    return t;
}

// Null is tested before the node is touched, both for the lookup and for the name in the message.
// A null parent therefore raises the same EnException as a missing child, reported under
// "InfNfse".
TnXmlNode filhoSC0126(const TnXmlNode& no, int indice)
{
    const TnXmlNode f = no.IsNull() ? TnXmlNode() : no.ChildNodes(indice);
    if (f.IsNull())
        throw EnException(QStringLiteral("O elemento \"%1\" da consulta do lote não traz o elemento da posição %2.")
                              .arg(no.IsNull() ? QStringLiteral("InfNfse") : no.LocalName())
                              .arg(indice));
    return f;
}
} // namespace

Services::Services(TnTransporteSoap transporte) : m_cliente(Porta(), std::move(transporte)) {}

TnPortaSoap Services::Porta()
{
    TnPortaSoap p;
    p.Namespace = ConfiguracaoServicoNfse(SnChaveSC0126Namespace, QStringLiteral("http://nfse.sc0126.invalid/"));
    p.Encoding = QStringLiteral("UTF-8");
    p.Codificado = true;
    return p;
}

QString Services::chamar(const QString& op, const QString& xml) { return m_cliente.Chamar(op, {{QStringLiteral("XML"), xml}}); }
QString Services::RecepcionarLoteRps(const QString& x) { return chamar(QStringLiteral("RecepcionarLoteRps"), x); }
QString Services::GerarNfse(const QString& x) { return chamar(QStringLiteral("GerarNfse"), x); }
QString Services::ConsultarSituacaoLoteRps(const QString& x) { return chamar(QStringLiteral("ConsultarSituacaoLoteRps"), x); }
QString Services::ConsultarNfsePorRps(const QString& x) { return chamar(QStringLiteral("ConsultarNfsePorRps"), x); }
QString Services::ConsultarLoteRps(const QString& x) { return chamar(QStringLiteral("ConsultarLoteRps"), x); }
QString Services::ConsultarNfseFaixa(const QString& x) { return chamar(QStringLiteral("ConsultarNfseFaixa"), x); }
QString Services::CancelarNfse(const QString& x) { return chamar(QStringLiteral("CancelarNfse"), x); }

std::unique_ptr<Services> GetServicesSC0126(bool usarWsdl, const QString& endereco, const TnTransporteSoap* transporte)
{
    // Works on a copy, so the caller's transport keeps its own Url and a null pointer simply means
    // default settings.
    TnTransporteSoap t = transporte ? *transporte : TnTransporteSoap();
    QString e = endereco;
    if (e.trimmed().isEmpty())
        e = usarWsdl ? ConfiguracaoServicoNfse(SnChaveSC0126Wsdl, kUrlPadraoSC0126 + QStringLiteral("?wsdl"))
                     : ConfiguracaoServicoNfse(SnChaveSC0126Url, kUrlPadraoSC0126);
    // With usarWsdl, `e` is the address of the description and the real endpoint is read from it;
    // otherwise `e` is the endpoint itself.
    t.Url = usarWsdl ? LerDescricaoServico(e, QStringLiteral("ServicesService"), QStringLiteral("ServicesPort")).Endereco : e;
    return std::make_unique<Services>(t);
}

QString TWsdlServicoEnviarSC0126::Chamar(const QString& xml)
{
    const TnTransporteSoap t = transporteSC0126(*this);
    return GetServicesSC0126(false, Url, &t)->RecepcionarLoteRps(xml);
}
QString TWsdlServicoConsultaSituacaoSC0126::Chamar(const QString& xml)
{
    const TnTransporteSoap t = transporteSC0126(*this);
    return GetServicesSC0126(false, Url, &t)->ConsultarSituacaoLoteRps(xml);
}
QString TWsdlServicoConsultaLoteSC0126::Chamar(const QString& xml)
{
    const TnTransporteSoap t = transporteSC0126(*this);
    return GetServicesSC0126(false, Url, &t)->ConsultarLoteRps(xml);
}
QString TWsdlServicoCancelarNFSeSC0126::Chamar(const QString& xml)
{
    const TnTransporteSoap t = transporteSC0126(*this);
    return GetServicesSC0126(false, Url, &t)->CancelarNfse(xml);
}

// Writes into the last entry of NFSeGeradas, so the caller must have appended one first; the list
// may not be empty here. A missing position raises partway, with the fields set before it already
// filled.
void TConsultadorLoteRPSSC0126::AdicionarNfseGerada(const TnXmlNode& infNfse, TRetornoWS& r)
{
    TNFSeGerada& g = r.NFSeGeradas.last();
    const TnXmlNode rps = filhoSC0126(infNfse, 4);
    g.NumeroRps = filhoSC0126(rps, 0).Text();
    g.SerieRps = filhoSC0126(rps, 1).Text();
    g.Status = QStringLiteral("1");
    g.CodigoVerificacao = filhoSC0126(infNfse, 2).Text();
    const QDateTime emissao = TnUtilNFSE::DateTimeXMLToDateTime(filhoSC0126(infNfse, 3).Text());
    // A date that cannot be read leaves the field empty instead of raising. A valid 5 March 2024,
    // 14:07:09 is stored as "05/03/2024 14:07:09".
    g.DataEmissao = emissao.isValid() ? emissao.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : QString();
    g.NumeroNfse = filhoSC0126(infNfse, 0).Text();
}

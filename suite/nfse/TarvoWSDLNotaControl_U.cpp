/*
 * Sends one XML text per NotaControl operation through a SOAP client whose port is fixed at
 * construction by Porta. GetServicosSoap combines the caller's transport options with the address
 * and returns the object to use.
 */
#include "nfse/TarvoWSDLNotaControl_U.h"

ServicosSoap::ServicosSoap(TnTransporteSoap transporte) : m_cliente(Porta(), std::move(transporte)) {}

TnPortaSoap ServicosSoap::Porta()
{
    TnPortaSoap p;
    p.Namespace = ConfiguracaoServicoNfse(SnChaveNotaControlNamespace, QStringLiteral("http://notacontrol.invalid/"));
    p.Encoding = QStringLiteral("utf-8");
    // The slash is dropped because the action pattern adds its own; a namespace ending in "/"
    // would otherwise give "//" before the operation name.
    QString ns = p.Namespace;
    if (ns.endsWith(u'/')) ns.chop(1);
    p.AcaoPadrao = ns + QStringLiteral("/%operationName%");
    p.Documento = true;
    p.Soap12 = true;
    p.ParametrosQualificados = true;
    return p;
}

#define NOTACONTROL_OP(nome) \
    QString ServicosSoap::nome(const QString& xml) { return m_cliente.Chamar(QStringLiteral(#nome), {{QStringLiteral("xml"), xml}}); }
NOTACONTROL_OP(RecepcionarLoteRps)
NOTACONTROL_OP(ConsultaSituacaoLoteRPS)
NOTACONTROL_OP(ConsultarSituacaoLoteRPS)
NOTACONTROL_OP(ConsultaNFSePorRPS)
NOTACONTROL_OP(ConsultarNFSePorRPS)
NOTACONTROL_OP(ConsultarLoteRps)
NOTACONTROL_OP(ConsultarNfse)
NOTACONTROL_OP(CancelarNfse)
#undef NOTACONTROL_OP

std::unique_ptr<ServicosSoap> GetServicosSoap(const QString& endereco, const TnTransporteSoap* transporte)
{
    // Works on a copy, so the caller's transport keeps its own Url.
    TnTransporteSoap t = transporte ? *transporte : TnTransporteSoap();
    t.Url = endereco;
    return std::make_unique<ServicosSoap>(t);
}

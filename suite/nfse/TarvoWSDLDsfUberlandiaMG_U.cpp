/*
 * Posts each DSF operation as a single XML text through a SOAP client whose port and transport are
 * fixed when the interface is built. The factory fills in the address on a copy of the caller's
 * transport, then hands that copy to the new interface.
 */
#include "nfse/TarvoWSDLDsfUberlandiaMG_U.h"

namespace {
const QString kUrlPadraoDsfUberlandia = QStringLiteral("https://homologacao.dsf.invalid/WsNFe2/LoteRps.jws");
} // namespace

LoteRps::LoteRps(TnTransporteSoap transporte) : m_cliente(Porta(), std::move(transporte)) {}

TnPortaSoap LoteRps::Porta()
{
    TnPortaSoap p;
    p.Namespace = ConfiguracaoServicoNfse(SnChaveDsfNamespace, QStringLiteral("http://proces.wsnfe2.dsf.invalid"));
    p.Encoding = QStringLiteral("UTF-8");
    p.Codificado = true;
    return p;
}

// The method's name is sent as the operation's name, so its lower-case first letter matters.
#define DSF_OP(nome) \
    QString LoteRps::nome(const QString& m) { return m_cliente.Chamar(QStringLiteral(#nome), {{QStringLiteral("mensagemXml"), m}}); }
DSF_OP(consultarSequencialRps)
DSF_OP(enviarSincrono)
DSF_OP(testeEnviar)
DSF_OP(enviar)
DSF_OP(consultarLote)
DSF_OP(consultarNota)
DSF_OP(cancelar)
DSF_OP(consultarNFSeRps)
#undef DSF_OP

std::unique_ptr<LoteRps> GetLoteRps(bool usarWsdl, const QString& endereco, const TnTransporteSoap* transporte)
{
    TnTransporteSoap t = transporte ? *transporte : TnTransporteSoap();
    QString e = endereco;
    // A given address overrides both defaults, whatever usarWsdl says.
    if (e.trimmed().isEmpty())
        e = usarWsdl ? ConfiguracaoServicoNfse(SnChaveDsfWsdl, kUrlPadraoDsfUberlandia + QStringLiteral("?wsdl"))
                     : ConfiguracaoServicoNfse(SnChaveDsfUrl, kUrlPadraoDsfUberlandia);
    t.Url = e;
    return std::make_unique<LoteRps>(t);
}

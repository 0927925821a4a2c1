/*
 * Builds the SOAP calls of lot sending, lot query and cancellation. A service object's Chamar
 * wraps the request XML with the header from PegarCabecalho, gets a fresh interface from
 * Interface, and passes both texts to one operation. Each operation goes through chamar to the
 * SOAP client, which was given the port description and the transport at construction. Settings
 * are read while these objects are built, so a changed address or namespace takes effect on the
 * next call, not on an interface already held.
 */
#include "nfse/TarvoWSDLBethaVersao2_U.h"

namespace {
// Fallback for two separate settings, the port's namespace and the header's, so overriding one
// leaves the other at this value.
const QString kNamespacePadrao = QStringLiteral("http://www.betha2.invalid/e-nota-contribuinte-ws");
const QString kUrlPadrao = QStringLiteral("https://homologacao.betha2.invalid/e-nota-contribuinte-ws/nfseWS");
} // namespace

NfseWS::NfseWS(TnTransporteSoap transporte) : m_cliente(Porta(), std::move(transporte)) {}

TnPortaSoap NfseWS::Porta()
{
    TnPortaSoap p;
    p.Namespace = ConfiguracaoServicoNfse(SnChaveBetha2Namespace, kNamespacePadrao);
    p.Encoding = QStringLiteral("UTF-8");
    p.Documento = true;
    // One action per operation, in the order of the declaration.
    const QStringList ops{QStringLiteral("CancelarNfse"), QStringLiteral("ConsultarLoteRps"),
                          QStringLiteral("ConsultarNfseFaixa"), QStringLiteral("ConsultarNfsePorRps"),
                          QStringLiteral("ConsultarNfseServicoPrestado"), QStringLiteral("ConsultarNfseServicoTomado"),
                          QStringLiteral("GerarNfse"), QStringLiteral("RecepcionarLoteRps"),
                          QStringLiteral("RecepcionarLoteRpsSincrono"), QStringLiteral("SubstituirNfse")};
    // Paired with ops by position, because the names do not always follow one pattern:
    // ConsultarNfsePorRps goes with ConsultarNfseRpsEnvio. The leading "|" makes split yield an
    // empty first entry, which mid(1) drops, so index 0 is CancelarNfseEnvio. A new operation must
    // be inserted at the same place in both lists.
    const QStringList acoes = QStringLiteral("|CancelarNfseEnvio|ConsultarLoteRpsEnvio|ConsultarNfseFaixaEnvio|"
                                             "ConsultarNfseRpsEnvio|ConsultarNfseServicoPrestadoEnvio|"
                                             "ConsultarNfseServicoTomadoEnvio|GerarNfseEnvio|RecepcionarLoteRpsEnvio|"
                                             "RecepcionarLoteRpsSincronoEnvio|SubstituirNfseEnvio")
                                  .split(u'|')
                                  .mid(1);
    // value(i) gives an empty action, not an out-of-range access, if the second list is shorter.
    for (qsizetype i = 0; i < ops.size(); ++i) p.Acoes.insert(ops[i], acoes.value(i));
    return p;
}

QString NfseWS::chamar(const QString& op, const QString& cab, const QString& dados)
{
    return m_cliente.Chamar(op, {{QStringLiteral("nfseCabecMsg"), cab}, {QStringLiteral("nfseDadosMsg"), dados}},
                            QStringLiteral("return"));
}

// The method's name is also the operation's name on the wire and its key in Acoes, so renaming a
// method changes the request.
#define BETHA_OP(nome) \
    QString NfseWS::nome(const QString& c, const QString& d) { return chamar(QStringLiteral(#nome), c, d); }
BETHA_OP(CancelarNfse)
BETHA_OP(ConsultarLoteRps)
BETHA_OP(ConsultarNfseFaixa)
BETHA_OP(ConsultarNfsePorRps)
BETHA_OP(ConsultarNfseServicoPrestado)
BETHA_OP(ConsultarNfseServicoTomado)
BETHA_OP(GerarNfse)
BETHA_OP(RecepcionarLoteRps)
BETHA_OP(RecepcionarLoteRpsSincrono)
BETHA_OP(SubstituirNfse)
#undef BETHA_OP

std::unique_ptr<NfseWS> GetNfseWS(bool usarWsdl, const QString& endereco, const TnTransporteSoap* transporte,
                                  const QString& certificado)
{
    Q_UNUSED(certificado);
    TnTransporteSoap t = transporte ? *transporte : TnTransporteSoap();
    // The transport is a copy, so clearing its certificate and setting its address leave the
    // caller's object as it was.
    t.Certificado.clear();
    QString e = endereco;
    // A blank address, spaces included, selects the default; any other is used untrimmed and makes
    // usarWsdl irrelevant.
    if (e.trimmed().isEmpty())
        e = usarWsdl ? ConfiguracaoServicoNfse(SnChaveBetha2Wsdl, kUrlPadrao + QStringLiteral("?wsdl"))
                     : ConfiguracaoServicoNfse(SnChaveBetha2Url, kUrlPadrao);
    t.Url = e;
    return std::make_unique<NfseWS>(t);
}

QString NamespaceDocumentosBetha2()
{
    return ConfiguracaoServicoNfse(SnChaveBetha2NamespaceCabecalho, kNamespacePadrao);
}

QString TWsdlServicoBethaVersao2::PegarCabecalho() const
{
    // The version stands twice, as attribute and as element; change both together.
    return QStringLiteral("<cabecalho xmlns=\"") + NamespaceDocumentosBetha2()
           + QStringLiteral("\" versao=\"2.02\"><versaoDados>2.02</versaoDados></cabecalho>");
}

std::unique_ptr<NfseWS> TWsdlServicoBethaVersao2::Interface(bool usarWsdl) const
{
    TnTransporteSoap t;
    t.PathLog = PathLog;
    t.NomeLog = Descr;
    // Passing the local transport's address is fine, since GetNfseWS copies it before returning.
    return GetNfseWS(usarWsdl, Url, &t, Certificado);
}

QString TWsdlServicoBethaVersao2Enviar::Chamar(const QString& xml)
{
    MostrarExceptionPadrao = false;
    return Interface(true)->RecepcionarLoteRps(PegarCabecalho(), xml);
}

QString TWsdlServicoBethaVersao2Consultar::Chamar(const QString& xml)
{
    MostrarExceptionPadrao = false;
    return Interface(false)->ConsultarLoteRps(PegarCabecalho(), xml);
}

QString TWsdlServicoBethaVersao2Cancelar::Chamar(const QString& xml)
{
    MostrarExceptionPadrao = false;
    return Interface(false)->CancelarNfse(PegarCabecalho(), xml);
}

// The cancellation of the processed notes' NFS-e at the municipality: the
// factory's canceller, the national generator, or the system's own service
// client with the request of its municipality; the answers read and the
// cancelled notes written into their complements.
#include "TarvoDPCancelarExcluirNotaFiscal_U.h"
#include "nfse/TarvoCancelarNfseAbrasfGenerico_U.h"
#include "nfse/TarvoSistemaNfse_U.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"
#include "nfse/TarvoRESTSoftplan_U.h"
#include "nfse/TarvoWSDLBethaVersao2_U.h"
#include "nfse/TarvoWSDLPronimVersao2_U.h"
#include "nfse/TarvoWSDLRS0399CancelarNFSe_U.h"
#include "nfse/TarvoWsdlAracajuSE_U.h"
#include "nfse/TarvoWsdlCaxiasSul_U.h"
#include "nfse/TarvoWsdlDigifred_U.h"
#include "nfse/TarvoWsdlFissLex_U.h"
#include "nfse/TarvoWsdlFozIguacuPR_U.h"
#include "nfse/TarvoWsdlJoaoPessoaPB_U.h"
#include "nfse/TarvoWsdlMG0066_U.h"
#include "nfse/TarvoWsdlMG0420_U.h"
#include "nfse/TarvoWsdlNatalRN_U.h"
#include "nfse/TarvoWsdlOlindaPE_U.h"
#include "nfse/TarvoWsdlPR0209_U.h"
#include "nfse/TarvoWsdlPronim_U.h"
#include "nfse/TarvoWsdlRS0148_U.h"
#include "nfse/TarvoWsdlSC0126_U.h"
#include "nfse/TarvoWsdlSP0032_U.h"
#include "nfse/TarvoWsdlSimplISS_U.h"
#include "nfse/nCertificadoNFSe.h"
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "core/nDialogos.h"
#include "core/nRegistro.h"
#include "data/nConexao.h"
#include "data/nSQLDataSet.h"
#include "xml/nXMLDocument.h"
#include "xml/nXmlConversores.h"
#include "xml/nXmlUtils.h"
#include <QHash>

namespace {

// Stores the document while the concrete type is still known, since FXmlDoc is set through T and
// the caller gets back only a TWsdlServico pointer. The document is a borrowed raw pointer: the
// client does not get ownership here, so whoever supplies it must keep it alive as long as the
// client.
template <class T>
std::unique_ptr<TWsdlServico> comDocumento(std::unique_ptr<T> c, TnXMLDocument* doc)
{
    c->FXmlDoc = doc;
    return c;
}

// The client's certificate field, for the systems that present it.
void entregarCertificado(TWsdlServico* c, const QString& cert)
{
    // The casts are tried in order and the first match takes the certificate. A client of another
    // class, or a null pointer, matches none of them and is left unchanged without an error.
    if (auto* x = dynamic_cast<TWsdlServicoPR0209*>(c)) x->FCertificado = cert;
    else if (auto* x = dynamic_cast<TWsdlServicoJoaoPessoaPB*>(c)) x->FCertificado = cert;
    else if (auto* x = dynamic_cast<TWsdlServicoRS0148*>(c)) x->FCertificado = cert;
    else if (auto* x = dynamic_cast<TWsdlServicoMG0066*>(c)) x->FCertificado = cert;
}

// One holder for the whole program, not one per data module. It starts empty, and while it is
// empty the clients come from the registry below.
TTarvoDPCancelarExcluirNotaFiscal::TnCriadorClienteCancelamento& criadorCliente()
{
    static TTarvoDPCancelarExcluirNotaFiscal::TnCriadorClienteCancelamento f;
    return f;
}

// Looks at direct children only and compares local names, so a namespace prefix in the reply does
// not matter. The first match wins. A null parent gives a null node, which lets calls be nested
// without a check between them.
TnXmlNode filhoCanc(const TnXmlNode& no, const char* nome)
{
    if (no.IsNull()) return TnXmlNode();
    for (const TnXmlNode& f : no.ChildNodes())
        if (f.LocalName() == QLatin1String(nome)) return f;
    return TnXmlNode();
}
// Named lookup that goes through PegarNodePorNome instead of walking the direct children; a null
// start gives a null node, as in filhoCanc.
TnXmlNode abaixoCanc(const TnXmlNode& no, const char* nome)
{
    return no.IsNull() ? TnXmlNode() : TnXmlUtils::PegarNodePorNome(no, QLatin1String(nome));
}

const TnPedidoCancelamentoNfse& pedidoDe(int sistema) { return TnSistemasNfse::Sistema(sistema).PedidoCancelamento; }

// CancelarPeloCliente asks this twice: to skip fetching a certificate, and to hand the request
// builder an empty one.
bool semCertificado(int sistema) { return pedidoDe(sistema).SemCertificado; }

// Two separate tables because a system names its client and its request model independently:
// ClienteCancelamento is the key into Clientes, PedidoCancelamento.Modelo the key into Pedidos.
// Several systems can therefore share a client and still differ in their request.
struct TnRegistrosCancelamentoAbrasf {
    QHash<QByteArray, TnCriadorClienteCancelamentoNfse> Clientes;
    QHash<QByteArray, TnPedidoCancelamentoAbrasf> Pedidos;
};
// The tables are a local static so that they are built on first use. Registration runs during
// static initialisation, and a plain global might not have been constructed yet at that moment.
TnRegistrosCancelamentoAbrasf& registrosCancelamento()
{
    static TnRegistrosCancelamentoAbrasf r;
    return r;
}

// ---- the clients and requests of this library
using TnDados = TnDadosClienteCancelamento;
using TnProc = TTarvoDPCancelarExcluirNotaFiscal;

template <class T>
std::unique_ptr<TWsdlServico> comDocumentoDe(std::unique_ptr<T> c, const TnDados& d)
{
    return comDocumento(std::move(c), d.Doc);
}
// Evaluated when a client is created, not when it is registered, so it reads the configuration of
// the cancellation in progress.
QString login(const TnDados& d) { return d.Cfg.ExtrairURLDaCfgNfse(QStringLiteral("Login"), false); }

// The constant exists to make the lambda run during static initialisation; its value carries no
// information. The names are matched exactly, including case, against those in the system table,
// so renaming an entry here without changing the table makes the lookup return null.
const bool kCancelamentoAbrasfRegistrado = [] {
    const QString v;
    const auto cliente = [](const char* nome, TnCriadorClienteCancelamentoNfse c) {
        TnCancelamentoAbrasfNfse::RegistrarCliente(nome, std::move(c));
    };
    // What is stored is a creator, not a client. It runs only when PegarWsdlServicoCancelarNfse
    // finds the name, with the address, log path, document and configuration of that moment.
    cliente("TWsdlServicoCancelarNFSeSC0126",
            [v](const TnDados& d) { return std::make_unique<TWsdlServicoCancelarNFSeSC0126>(d.Url, v, d.PathLog); });
    // Clients registered through comDocumentoDe also receive the module's auxiliary XML document;
    // the creators that return make_unique directly do not set it.
    cliente("TWsdlServicoCancelarNFSeRN0089", [v](const TnDados& d) {
        return comDocumentoDe(std::make_unique<TWsdlServicoCancelarNFSeRN0089>(d.Url, v, d.PathLog, false), d);
    });
    cliente("TWsdlServicoFozIguacuPRCancelarNfse",
            [v](const TnDados& d) { return std::make_unique<TWsdlServicoFozIguacuPRCancelarNfse>(d.Url, v, d.PathLog); });
    cliente("TWsdlServicoCancelarNFSePR0209",
            [v](const TnDados& d) { return std::make_unique<TWsdlServicoCancelarNFSePR0209>(d.Url, v, d.PathLog); });
    cliente("TWsdlServicoCancelarDigifred",
            [v](const TnDados& d) { return std::make_unique<TWsdlServicoCancelarDigifred>(d.Url, v, d.PathLog, false); });
    cliente("TWsdlServicoCancelarNFSePronim", [v](const TnDados& d) {
        return comDocumentoDe(std::make_unique<TWsdlServicoCancelarNFSePronim>(d.Url, v, d.PathLog, false), d);
    });
    // This client takes the login and web service password from the configuration in its
    // constructor, so they are fixed for as long as the client lives.
    cliente("TWsdlServicoSP0032Cancelar", [v](const TnDados& d) {
        return std::make_unique<TWsdlServicoSP0032Cancelar>(d.Url, v, d.PathLog, login(d), d.Cfg.SenhaWebService());
    });
    cliente("TWsdlServicoCancelarNfseOlindaPE",
            [v](const TnDados& d) { return std::make_unique<TWsdlServicoCancelarNfseOlindaPE>(d.Url, v, d.PathLog, false); });
    cliente("TWsdlServicoCancelarPB0096", [v](const TnDados& d) {
        return comDocumentoDe(std::make_unique<TWsdlServicoCancelarPB0096>(d.Url, v, d.PathLog, QString()), d);
    });
    cliente("TWsdlServicoCancelarNFSeMG0420", [v](const TnDados& d) {
        return comDocumentoDe(std::make_unique<TWsdlServicoCancelarNFSeMG0420>(d.Url, v, d.PathLog, false), d);
    });
    cliente("TWsdlServicoCancelarRS0148", [v](const TnDados& d) {
        return comDocumentoDe(std::make_unique<TWsdlServicoCancelarRS0148>(d.Url, v, d.PathLog, QString()), d);
    });
    cliente("TWsdlServicoCancelarNFSeRS0399",
            [v](const TnDados& d) { return std::make_unique<TWsdlServicoCancelarNFSeRS0399>(d.Url, v, d.PathLog); });
    cliente("TWsdlServicoCancelarMG0066", [v](const TnDados& d) {
        return comDocumentoDe(std::make_unique<TWsdlServicoCancelarMG0066>(d.Url, v, d.PathLog, false), d);
    });
    cliente("TWsdlServicoCancelarNfseFissLex",
            [v](const TnDados& d) { return std::make_unique<TWsdlServicoCancelarNfseFissLex>(d.Url, v, d.PathLog, false); });
    cliente("TWsdlServicoCancelarNFSeCaxiasSulRS",
            [v](const TnDados& d) { return std::make_unique<TWsdlServicoCancelarNFSeCaxiasSulRS>(d.Url, v, d.PathLog, false); });
    cliente("TWsdlServicoSimplISSCancelar", [v](const TnDados& d) {
        return std::make_unique<TWsdlServicoSimplISSCancelar>(d.Url, v, d.PathLog, login(d), d.Cfg.SenhaWebService());
    });
    // The certificate is fetched while the client is being created and goes into its own
    // Certificado field. An exception from that fetch therefore surfaces as a failure to create
    // the client, before any request has been built.
    cliente("TWsdlServicoBethaVersao2Cancelar", [](const TnDados& d) {
        auto c = std::make_unique<TWsdlServicoBethaVersao2Cancelar>(d.Url, QStringLiteral("CancelarNfse"), d.PathLog, false);
        c->Certificado = nCertificadoNFSe::PegarCertificado(d.CodigoEscrit);
        return c;
    });
    // The document field is called XmlDoc here, not FXmlDoc, so the comDocumentoDe helper cannot
    // fill it. The version comes from the system's request settings, which lets one registration
    // serve systems with different versions.
    cliente("TWsdlServicoCancelarPronimVersao2", [v](const TnDados& d) {
        auto c = std::make_unique<TWsdlServicoCancelarPronimVersao2>(d.Url, v, d.PathLog, false, d.Sistema.PedidoCancelamento.Versao);
        c->XmlDoc = d.Doc;
        return c;
    });
    cliente("TWsdlServicoCancelarAracajuSE", [v](const TnDados& d) {
        return comDocumentoDe(std::make_unique<TWsdlServicoCancelarAracajuSE>(d.Url, v, d.PathLog, QString()), d);
    });
    // Besides login and password this client needs a second address, URLToken, read from the same
    // configuration.
    cliente("TRestServicoSoftplan", [](const TnDados& d) {
        return std::make_unique<TRestServicoSoftplan>(d.Url, QStringLiteral("CancelarNfse"), d.PathLog, login(d),
                                                      d.Cfg.SenhaWebService(),
                                                      d.Cfg.ExtrairURLDaCfgNfse(QStringLiteral("URLToken"), false));
    });

    // A request entry holds a builder and, optionally, a reader. Entries with only a builder leave
    // Ler null, and CancelarPeloCliente then reads the reply with the Abrasf reader. Of the
    // entries below, only NatalRN and CaxiasSulRS bring their own reader.
    const auto pedido = [](const char* nome, TnPedidoCancelamentoAbrasf p) { TnCancelamentoAbrasfNfse::RegistrarPedido(nome, p); };
    pedido("MaringaPR", {&TnProc::MontarXMLCancelamentoMaringaPR});
    pedido("ItajaiSC", {&TnProc::MontarXMLCancelamentoItajaiSC});
    pedido("Pronim", {&TnProc::MontarXMLCancelamentoPronim});
    pedido("PronimVersao2", {&TnProc::MontarXMLCancelamentoPronimVersao2});
    pedido("AracajuSE", {&TnProc::MontarXMLCancelamentoAbrasfAracajuSE});
    pedido("OlindaPE", {&TnProc::MontarXMLCancelamentoOlindaPE});
    // The number is checked before the XML is built, and blanks count as missing. ENumeroNFSe is
    // the type WSCancelarNfseAbrasf catches per note, so a note without a number is reported and
    // the loop goes on; another exception type could stop the whole run.
    pedido("NatalRN", {[](const TNFSeGerada& g, const QString& cert) {
                           if (g.NumeroNfse.trimmed().isEmpty())
                               throw ENumeroNFSe(QStringLiteral("Não foi localizado o Número NFSe para cancelamento."));
                           return TnProc::MontarXMLCancelamentoNatalRN(g, cert);
                       },
                       &TnProc::MontarRetornoWSCancelarNFSeNatalRN});
    pedido("JuizDeForaMG", {&TnProc::MontarXMLCancelamentoJuizDeForaMG});
    pedido("JoaoPessoaPB", {&TnProc::MontarXMLCancelamentoJoaoPessoaPB});
    pedido("ErechimRS", {&TnProc::MontarXMLCancelamentoErechimRS});
    pedido("BeloHorizonteMG", {&TnProc::MontarXMLCancelamentoBeloHorizonteMG});
    pedido("SinopMT", {&TnProc::MontarXMLCancelamentoSinopMT});
    pedido("Digifred", {&TnProc::MontarXMLCancelamentoDigifred});
    // Same check as for NatalRN. The text given here does not reach the user, because the handler
    // for ENumeroNFSe writes a fixed message of its own.
    pedido("CaxiasSulRS", {[](const TNFSeGerada& g, const QString& cert) {
                               if (g.NumeroNfse.trimmed().isEmpty()) throw ENumeroNFSe(QStringLiteral("No Value."));
                               return TnProc::MontarXMLCancelamentoCaxiasSulRS(g, cert);
                           },
                           &TnProc::MontarRetornoWSCancelarNFSeCaxiasSulRS});
    return true;
}();

} // namespace

void TnCancelamentoAbrasfNfse::RegistrarCliente(const char* nome, TnCriadorClienteCancelamentoNfse criador)
{
    // Inserting under a name already present replaces the earlier creator, so the last
    // registration counts.
    registrosCancelamento().Clientes.insert(QByteArray(nome), std::move(criador));
}

void TnCancelamentoAbrasfNfse::RegistrarPedido(const char* nome, TnPedidoCancelamentoAbrasf pedido)
{
    registrosCancelamento().Pedidos.insert(QByteArray(nome), pedido);
}

namespace {
// A null name and an unknown name both give nullptr, which callers treat as "nothing registered".
// The pointer leads into the table itself, so use it at once and do not keep it across a later
// registration.
template <class T>
const T* registradoComo(const QHash<QByteArray, T>& registros, const char* nome)
{
    auto it = nome ? registros.constFind(QByteArray(nome)) : registros.constEnd();
    return it == registros.constEnd() ? nullptr : &it.value();
}
} // namespace

const TnCriadorClienteCancelamentoNfse* TnCancelamentoAbrasfNfse::Cliente(const char* nome)
{
    return registradoComo(registrosCancelamento().Clientes, nome);
}

const TnPedidoCancelamentoAbrasf* TnCancelamentoAbrasfNfse::Pedido(const char* nome)
{
    return registradoComo(registrosCancelamento().Pedidos, nome);
}

// A factory set here takes precedence over the registered clients for every system. Passing an
// empty function brings the registry back into use.
void TTarvoDPCancelarExcluirNotaFiscal::SetCriadorClienteCancelamento(TnCriadorClienteCancelamento f)
{
    criadorCliente() = std::move(f);
}

// Builds the client for the current system and keeps it in m_cliente, which owns it; the returned
// pointer is borrowed and becomes invalid when the next call replaces the client. A stored
// configuration error is thrown first, before an address is read. A system without a registered
// client is no error here: the result is null, and CancelarPeloCliente raises the exception.
TWsdlServico* TTarvoDPCancelarExcluirNotaFiscal::PegarWsdlServicoCancelarNfse()
{
    if (!FErroCfgNFse.isEmpty()) throw EnException(FErroCfgNFse);
    const QString url = FCfgNFse.ExtrairURLDaCfgNfse(QStringLiteral("URLCancelamento"), false);
    // Once a factory is set, its answer is final. If it returns null there is no second attempt
    // through the registry.
    if (criadorCliente()) {
        m_cliente = criadorCliente()(FSistemaNFSe, url, FParPathRetornoNFSe, nXMLDocAux.get());
    } else {
        const TnEntradaSistemaNfse& sistema = TnSistemasNfse::Sistema(FSistemaNFSe);
        const TnCriadorClienteCancelamentoNfse* criador = TnCancelamentoAbrasfNfse::Cliente(sistema.ClienteCancelamento);
        m_cliente = criador ? (*criador)({sistema, url, FParPathRetornoNFSe, nXMLDocAux.get(), FCfgNFse, FCodigoEscrit})
                            : nullptr;
    }
    return m_cliente.get();
}

// Uses the builder of the model named by the system. A system without a model, or with a name that
// is not registered, gets the general Abrasf request.
QString TTarvoDPCancelarExcluirNotaFiscal::MontarXMLCancelamentoSistema(const TNFSeGerada& g, const QString& cert)
{
    const TnPedidoCancelamentoAbrasf* pedido = TnCancelamentoAbrasfNfse::Pedido(pedidoDe(FSistemaNFSe).Modelo);
    return pedido ? pedido->Montar(g, cert) : MontarXMLCancelamentoAbrasf(g, cert);
}

// Sends one note through m_cliente, which must have been prepared beforehand. The certificate and
// log name are in-out arguments: the certificate stays with the caller for the following notes,
// and the log name lets the caller point the user to the response file.
TRetornoWS TTarvoDPCancelarExcluirNotaFiscal::CancelarPeloCliente(const TNFSeGerada& g, const TnNFSe& nota, QString& cert,
                                                                   QString& log)
{
    if (!m_cliente) throw EnException(SnOperacaoNaoDisponivelNFSe);
    // Fetched only when needed and kept in the caller's variable, so with ten notes the
    // certificate is normally picked up once, at the first. If the fetch gives an empty text, the
    // next note tries again.
    if (cert.isEmpty() && !semCertificado(FSistemaNFSe)) cert = nCertificadoNFSe::PegarCertificado(FCodigoEscrit);
    // Must come before the call, because these clients present the certificate themselves in
    // addition to what the request contains.
    if (pedidoDe(FSistemaNFSe).CertificadoNoCliente) entregarCertificado(m_cliente.get(), cert);
    const QString xml = MontarXMLCancelamentoSistema(g, semCertificado(FSistemaNFSe) ? QString() : cert);
    // Set for each note because the client is reused; otherwise the description would still carry
    // the previous note's number.
    m_cliente->Descr = QStringLiteral("Cancelar_NFSe_") + nota.NumeroNS;
    const QString resposta = m_cliente->ChamarAndLog(xml);
    // Read after the call, so that the name belongs to this response and not to an earlier one.
    log = m_cliente->PegarNomeArqLogResponse();
    const TnPedidoCancelamentoAbrasf* pedido = TnCancelamentoAbrasfNfse::Pedido(pedidoDe(FSistemaNFSe).Modelo);
    // The reader is a member function pointer called on this object, since the readers parse into
    // its nXMLDocAux.
    if (pedido && pedido->Ler) return (this->*pedido->Ler)(resposta);
    return MontarRetornoWSCancelarNFSeAbrasf(resposta);
}

// Runs the national generator for the one note held in FNumeroNS and FSerieNS. The obtido flag
// separates "no answer was obtained" from "the answer was a refusal": in the first case the error
// has already been shown here, so the caller only lists the note as not cancelled.
TRetornoWS TTarvoDPCancelarExcluirNotaFiscal::CancelarNacional(bool& obtido, QString& log)
{
    obtido = false;
    TRetornoWS r;
    TnDMPowerParam* processo = FCancelarNotaNacional;
    // The field is emptied before the work starts, so that it does not keep pointing at the module
    // destroyed at the end.
    FCancelarNotaNacional = nullptr;
    try {
        auto* gerador = dynamic_cast<TTarvoGerarArqRPS*>(processo);
        // The cast also gives null for an object of another type, so one test covers both a
        // missing and an unsuitable generator.
        if (!gerador) throw EnException(SnOperacaoNaoDisponivelNFSe);
        gerador->SetSistemaNFSe(FSistemaNFSe);
        gerador->SetIgnorarEnvio(false);
        gerador->nSetForm(Form());
        bool ok = false;
        // A number that does not convert leaves ok false, and the batch lookup below then uses 0,
        // while the parameters still receive the original text.
        const int numero = FNumeroNS.trimmed().toInt(&ok);
        // Start and end are compared with the same number, so only a batch made of this single
        // note matches. For note 123 that is a batch from 123 to 123; one from 120 to 130 is not
        // found and pLote stays empty.
        const QVariant lote = PegarValorCampo(
            QStringLiteral("LOTERPSPROTOCOLO"), QStringLiteral("NUMEROLOTERPS"),
            TnCondicao(QStringLiteral("CODIGOESCRIT = ? and NUMERONSINICIO = ? and NUMERONSFIM = ? and SERIERPSORIGINAL = ?"),
                       {FCodigoEscrit, ok ? numero : 0, ok ? numero : 0, FSerieNS}));
        // A parameter the generator does not have is skipped silently, so a misspelt name here
        // would show no error.
        const auto par = [gerador](const char* nome, const QString& valor) {
            if (TnParamItem* p = gerador->npqPowerParam.FindParam(QString::fromLatin1(nome))) p->SetAsString(valor);
        };
        par("pCodigoEscrit", QString::number(FCodigoEscrit));
        par("pSerieNF", FSerieNS);
        // First and last note are the same number, which limits the run to one note.
        par("pNumNotaInicio", FNumeroNS);
        par("pNumNotaFinal", FNumeroNS);
        par("pTipo", QString());
        par("pLote", lote.isNull() ? QString() : lote.toString());
        par("pIdUnicoNfse", QString());
        par("pPath", Param(QStringLiteral("pPathRetornoNFSe")).GetAsString());
        par("pObservacao", QString());
        par("pCancelamento", QStringLiteral("1"));
        {
            // Commit is reached only if Executar returns normally; an exception leaves the scope
            // without it.
            TnTransacaoScope transacao;
            gerador->Executar();
            transacao.Commit();
        }
        r = gerador->RetornoCancelamento();
        log = r.ArquivoRetorno;
        // Set as the last step, so an exception anywhere before it leaves the flag false.
        obtido = true;
    } catch (const std::exception& e) {
        Msg(ntMsgErro, nTextoErro(e));
    }
    // Placed after the handler so that the module is destroyed both after a normal run and after a
    // reported error.
    DestruirDMDefinitivo(processo);
    return r;
}

void TTarvoDPCancelarExcluirNotaFiscal::WSCancelarNfseAbrasf(const TnNFSeArray& AArrayNotasCanceladas)
{
    TNFSeGeradaArray canceladas;
    QString cert, complemento;
    TnNFSeArray naoCanceladas;
    bool clientePronto = FCancelarGenerico || FCancelarNotaNacional;
    // An unexpected exception is kept here instead of being passed on at once, because the notes
    // already cancelled must first be recorded and reported.
    std::exception_ptr erro;
    // Declared outside the loop because its value after a break marks the first unprocessed note.
    int i = 0;
    for (; i < AArrayNotasCanceladas.size(); ++i) {
        const TnNFSe& nota = AArrayNotasCanceladas[i];
        const QString prefixo = QStringLiteral("Não foi possível excluir a NFSe relativa ao RPS Nº ") + nota.NumeroNS
                                + QStringLiteral("; Série ") + nota.SerieNS.trimmed() + QStringLiteral(": ");
        TNFSeGerada g = GerarNFSeGerada(nota);
        try {
            TRetornoWS r;
            QString log;
            bool obtido = true;
            if (FCancelarGenerico) {
                r = FCancelarGenerico->Cancelar(g);
                log = r.ArquivoRetorno;
            } else if (FCancelarNotaNacional) {
                r = CancelarNacional(obtido, log);
            } else {
                // A client that cannot be made fails every note (below).
                if (!clientePronto) {
                    PegarWsdlServicoCancelarNfse();
                    clientePronto = true;
                }
                r = CancelarPeloCliente(g, nota, cert, log);
            }
            if (!obtido) {
                // No message here: CancelarNacional has already shown the error.
                naoCanceladas << nota;
                continue;
            }
            if (r.Sucesso) {
                g.DataCancelamento = DateTimeToDateTimeXML(r.DataCancelamento);
                g.Status = r.Status;
                complemento = r.ComplementoStatus;
                canceladas << g;
            } else {
                Msg(ntMsgErro, QStringLiteral("Não foi possível excluir a NFSe ") + PegaDescNota(nota) + QStringLiteral(": ") + r.Mensagem);
                if (!log.trimmed().isEmpty()) Msg(ntMsgInformacao, QStringLiteral("Para mais informações, consulte o arquivo ") + log);
                naoCanceladas << nota;
            }
        } catch (const ENumeroNFSe&) {
            // Concerns this note alone, so the loop carries on with the next one.
            Msg(ntMsgErro, prefixo + QStringLiteral("RPS não possui Número de NFSe. Por favor, confira o complemento do RPS."));
            naoCanceladas << nota;
        } catch (const ECancelarNfse& e) {
            Msg(ntMsgErro, prefixo + u' ' + e.Message());
            naoCanceladas << nota;
        } catch (...) {
            // Any other exception is taken to affect the remaining notes too, so the loop stops
            // instead of repeating the failure for each of them.
            erro = std::current_exception();
            break;
        }
    }
    if (erro) {
        // The failing note is counted with those never tried. With five notes and a failure at
        // index 2, the message says 3 and the lines below list indexes 2, 3 and 4.
        TnMensagem& no = MsgTree().Add(ntMsgErro, QString::number(AArrayNotasCanceladas.size() - i)
                                                      + QStringLiteral(" NFSe não puderam ser canceladas."));
        for (int k = i; k < AArrayNotasCanceladas.size(); ++k) {
            TnMsgTree::AddFilho(no, ntMsgInformacao, PegaDescNota(AArrayNotasCanceladas[k]));
            naoCanceladas << AArrayNotasCanceladas[k];
        }
    }
    if (!canceladas.isEmpty()) {
        // Done before the stored exception is rethrown. The municipality has already cancelled
        // these notes, and without this step their complements would still show them as valid.
        AtualizarComplementosRPSCancelados(canceladas);
        TnMensagem& no = MsgTree().Add(ntMsgConfirmacao, QString::number(canceladas.size())
                                                             + QStringLiteral(" NFSe cancelada(s) com sucesso."));
        for (const TNFSeGerada& g : canceladas) {
            QString linha = QStringLiteral("NFSe Nº ") + g.NumeroNfse + QStringLiteral(" (") + g.SerieRps + u' ' + g.NumeroRps + u')';
            if (!complemento.isEmpty()) linha += QStringLiteral(". ") + complemento + u'.';
            // For this status the request was accepted but the cancellation is not yet final, so
            // the user is told to follow it up on the municipality's site.
            if (g.Status == QStringLiteral("3"))
                linha += QStringLiteral(". ATENÇÃO: O cancelamento definitivo dessa NFS-e requer aprovação do fiscal da prefeitura. "
                                        "Acesse o site da prefeitura para monitorar o status da nota.");
            TnMsgTree::AddFilho(no, ntMsgInformacao, linha);
        }
    }
    if (!naoCanceladas.isEmpty()) {
        TnMensagem& no = MsgTree().Add(ntMsgAviso, SnCancelarNoSitePrefeitura);
        for (const TnNFSe& n : naoCanceladas) TnMsgTree::AddFilho(no, ntMsgInformacao, PegaDescNota(n));
    }
    // The caller still sees the original exception, but only after both lists have been written to
    // the message tree.
    if (erro) std::rethrow_exception(erro);
}

// ------------------------------------------------------------------ readers

TRetornoWS TTarvoDPCancelarExcluirNotaFiscal::MontarRetornoWSCancelarNFSeAbrasf(const QString& AXML)
{
    TRetornoWS r;
    r.Sucesso = false;
    QString texto = AXML;
    // The first such text is cut out before parsing, because a Mensagem inside the message list is
    // read below as an error; "OK" would otherwise come back as the reason for a failure.
    const QString ok = QStringLiteral("<Mensagem>OK</Mensagem>");
    const int i = texto.indexOf(ok);
    if (i >= 0) texto.remove(i, ok.size());
    // Replaces whatever the shared document held. Nodes taken from an earlier reply should not be
    // used after this.
    nXMLDocAux->LoadFromXML(texto);
    const TnXmlNode raiz = nXMLDocAux->DocumentElement();
    TnXmlUtils::LimparNoVazio(raiz);
    TnXmlNode resposta = abaixoCanc(raiz, "CancelarNfseResposta");
    // Second accepted name for the reply's element. If neither is there the reply cannot be
    // interpreted, and an exception is thrown instead of reporting a refusal.
    if (resposta.IsNull()) resposta = abaixoCanc(raiz, "CancelarNfseResult");
    if (resposta.IsNull())
        throw EnException(QStringLiteral("A resposta do cancelamento não contém \"CancelarNfseResposta\" nem \"CancelarNfseResult\"."));
    const TnXmlNode lista = filhoCanc(resposta, "ListaMensagemRetorno");
    // Messages are examined before a confirmation, so a reply with both counts as refused. An
    // empty list is not an error and lets the checks below decide. Only the first message is
    // returned.
    if (!lista.IsNull() && lista.HasChildNodes()) {
        r.Mensagem = filhoCanc(lista.ChildNodes(0), "Mensagem").Text();
        return r;
    }
    const TnXmlNode dataHora = abaixoCanc(resposta, "DataHora");
    // First form of success: all three elements must be present, because the cancellation date is
    // taken from DataHora.
    if (!abaixoCanc(resposta, "RetCancelamento").IsNull() && !abaixoCanc(resposta, "Confirmacao").IsNull() && !dataHora.IsNull()) {
        r.Sucesso = true;
        r.DataCancelamento = DateTimeXMLToDateTime(dataHora.Text());
        return r;
    }
    // Second form of success, checked along direct children: Cancelamento, then Confirmacao, with
    // the date in DataHoraCancelamento. An empty Confirmacao does not count.
    const TnXmlNode confirmacao = filhoCanc(filhoCanc(resposta, "Cancelamento"), "Confirmacao");
    if (!confirmacao.IsNull() && confirmacao.HasChildNodes()) {
        r.Sucesso = true;
        r.DataCancelamento = DateTimeXMLToDateTime(filhoCanc(confirmacao, "DataHoraCancelamento").Text());
        return r;
    }
    r.Mensagem = QStringLiteral("Erro desconhecido");
    return r;
}

TRetornoWS TTarvoDPCancelarExcluirNotaFiscal::MontarRetornoWSCancelarNFSeCaxiasSulRS(const QString& AXML)
{
    TRetornoWS r;
    nXMLDocAux->LoadFromXML(AXML);
    const TnXmlNode raiz = nXMLDocAux->DocumentElement();
    TnXmlUtils::LimparNoVazio(raiz);
    const TnXmlNode sit = abaixoCanc(raiz, "sit");
    // A reply without a situation cancelled nothing.
    if (!sit.IsNull() && sit.Text() != QStringLiteral("200")) {
        r.Sucesso = true;
        r.DataCancelamento = DateTimeXMLToDateTime(abaixoCanc(raiz, "dhRecbto").Text());
        return r;
    }
    // The reason is looked up only when sit exists; a reply without it gets the fixed text even if
    // it contains a mot.
    const TnXmlNode mot = sit.IsNull() ? TnXmlNode() : abaixoCanc(raiz, "mot");
    r.Mensagem = mot.IsNull() ? QStringLiteral("Erro Desconhecido") : mot.Text();
    return r;
}

TRetornoWS TTarvoDPCancelarExcluirNotaFiscal::MontarRetornoWSCancelarNFSeNatalRN(const QString& AXML)
{
    TRetornoWS r;
    nXMLDocAux->LoadFromXML(AXML);
    const TnXmlNode raiz = nXMLDocAux->DocumentElement();
    TnXmlUtils::LimparNoVazio(raiz);
    // The confirmation is tested before the message list, so here, unlike in the Abrasf reader, a
    // reply containing both counts as cancelled.
    if (!abaixoCanc(raiz, "Confirmacao").IsNull()) {
        r.Sucesso = true;
        r.DataCancelamento = DateTimeXMLToDateTime(abaixoCanc(raiz, "Datahora").Text());
        return r;
    }
    const TnXmlNode lista = abaixoCanc(raiz, "ListaMensagemRetorno");
    if (!lista.IsNull()) {
        const TnXmlNode m = abaixoCanc(lista, "MensagemRetorno");
        // Code and text of the message are joined as "code - text", so the user sees both.
        r.Mensagem = abaixoCanc(m, "Codigo").Text() + QStringLiteral(" - ") + abaixoCanc(m, "Mensagem").Text();
        return r;
    }
    r.Mensagem = QStringLiteral("Erro Desconhecido");
    return r;
}

/*
 * Sends, cancels and queries through a single remote operation, telling the three apart by a
 * number in the request. A subclass sets FOperacao and calls the base Chamar, which fills
 * Nfse_Execute with the user, the password digest and the XML. GetNfseSoapPort then supplies a
 * port for the address, and Execute serialises the request, posts it and reads Mensagem from the
 * answer. The constant tables near the top drive both the writing and the reading.
 */
#include "nfse/TarvoWsdlSP0032_U.h"
#include "nfse/nWsdlMunicipal.h"
#include "core/nExceptions.h"
#include "nfse/nMensagemSoap.h"
#include "net/nMascaraLog.h"
#include "xml/nXMLDocument.h"
#include <QFile>

namespace {
const QString kUrlPadraoSP0032 = QStringLiteral("https://nfse.sp0032.invalid/nfse/servlet/anfse");

QString spNamespace() { return QStringLiteral("nfse"); }
// Each row ties a struct field to its element name, so a new field of Nfse_Execute needs a row
// here to reach the message.
constexpr TnMembroSoap kSpExecute[] = {TN_MEMBRO_SOAP(Nfse_Execute, Operacao, "Operacao", 0, nullptr),
                                       TN_MEMBRO_SOAP(Nfse_Execute, Usuario, "Usuario", 0, nullptr),
                                       TN_MEMBRO_SOAP(Nfse_Execute, Senha, "Senha", 0, nullptr),
                                       TN_MEMBRO_SOAP(Nfse_Execute, Webxml, "Webxml", 0, nullptr)};
constexpr TnMembroSoap kSpResposta[] = {TN_MEMBRO_SOAP(Nfse_ExecuteResponse, Mensagem, "Mensagem", 0, nullptr)};
constexpr TnTipoSoap kSpTipoExecute{"Nfse.Execute", &spNamespace, kSpExecute, nullptr, true};
constexpr TnTipoSoap kSpTipoResposta{"Nfse.ExecuteResponse", &spNamespace, kSpResposta};
} // namespace

const TnTipoSoap& Nfse_Execute::TipoSoap() { return kSpTipoExecute; }
const TnTipoSoap& Nfse_ExecuteResponse::TipoSoap() { return kSpTipoResposta; }

NfseSoapPort::NfseSoapPort(TnTransporteSoap transporte) : m_transporte(std::move(transporte)) {}

Nfse_ExecuteResponse NfseSoapPort::Execute(const Nfse_Execute& parameters)
{
    TnChamadaSoap c;
    c.Url = m_transporte.Url;
    c.SoapAction = QStringLiteral("nfseaction/ANFSE.Execute");
    c.Certificado = m_transporte.Certificado;
    c.PathLog = m_transporte.PathLog;
    // An unnamed transport logs under the operation's name.
    c.NomeLog = m_transporte.NomeLog.isEmpty() ? QStringLiteral("Nfse.Execute") : m_transporte.NomeLog;
    Nfse_ExecuteResponse r;
    // Works from the inside out: the request is written, then posted, and the reply fills `r`
    // through its type table.
    LerRespostaSoap(r.TipoSoap(), &r, ExecutarChamadaSoap(c, EscreverMensagemSoap(parameters, EscritaMunicipal())), QStringLiteral("Mensagem"), c.Url);
    return r;
}

std::unique_ptr<NfseSoapPort> GetNfseSoapPort(bool usarWsdl, const QString& endereco, const TnTransporteSoap* transporte)
{
    TnTransporteSoap t = transporte ? *transporte : TnTransporteSoap();
    QString e = endereco;
    // An address of blanks alone counts as empty and falls back to the setting, then to the
    // built-in default.
    if (e.trimmed().isEmpty())
        e = usarWsdl ? ConfiguracaoServicoNfse(SnChaveSP0032Wsdl, kUrlPadraoSP0032 + QStringLiteral("?wsdl"))
                     : ConfiguracaoServicoNfse(SnChaveSP0032Url, kUrlPadraoSP0032);
    t.Url = usarWsdl ? LerDescricaoServico(e, QStringLiteral("Nfse"), QStringLiteral("NfseSoapPort")).Endereco : e;
    return std::make_unique<NfseSoapPort>(t);
}

// `senha` comes by reference and is not moved from, because its plain text is needed twice: for
// the digest here and for the log registration in the body.
TWsdlServicoSP0032::TWsdlServicoSP0032(QString url, QString descr, QString pathLog, QString login, const QString& senha)
    : TWsdlServico(std::move(url), std::move(descr), std::move(pathLog), false), FUsuario(std::move(login)),
      FSenha(GetMD5(senha).toLower())
{
    // Neither the password nor its digest is written to a log.
    RegistrarSegredoLog(senha);
    RegistrarSegredoLog(FSenha);
}

QString TWsdlServicoSP0032::Chamar(const QString& xml)
{
    Nfse_Execute req;
    // The field is wider than the message member, but the values set by the subclasses, 1 to 3,
    // fit in a qint8.
    req.Operacao = static_cast<qint8>(FOperacao);
    req.Usuario = FUsuario;
    req.Senha = FSenha;
    req.Webxml = xml;
    // The file holds the Webxml text alone, without user or digest, and replaces the one from the
    // previous call with the same Descr. If it cannot be opened, the exception stops the call
    // before anything is sent.
    if (EhUsoInterno()) {
        QFile f(CaminhoNaPasta(PathLog, Descr + QStringLiteral("_request_Envelope.xml")));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw EnException(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(f.fileName()));
        f.write(req.Webxml.toUtf8());
    }
    TnTransporteSoap t;
    t.PathLog = PathLog;
    t.NomeLog = Descr;
    return GetNfseSoapPort(false, Url, &t)->Execute(req).Mensagem;
}

QString TWsdlServicoSP0032Enviar::Chamar(const QString& xml)
{
    // Must be set before the base call, which copies it into the request; the initial value 0
    // would otherwise go out as the operation number.
    FOperacao = 1;
    return TWsdlServicoSP0032::Chamar(xml);
}
QString TWsdlServicoSP0032Cancelar::Chamar(const QString& xml)
{
    FOperacao = 2;
    return TWsdlServicoSP0032::Chamar(xml);
}
QString TWsdlServicoSP0032Consultar::Chamar(const QString& xml)
{
    FOperacao = 3;
    return TWsdlServicoSP0032::Chamar(xml);
}

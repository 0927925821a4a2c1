#pragma once
// The service clients of NFS-e systems 29 and 34 (Pronim): the typed
// interfaces INFSEGeracao and INFSEConsultas (document style, ASP.NET
// default namespace, action namespace + interface + "/" + operation, one
// "xmlEnvio" child) and the cancellation, which writes its own envelope and
// posts it over its own HTTP call.
#include "nfse/nClienteSoap.h"
#include "nfse/nWsdlServico.h"
#include <memory>

class TnXMLDocument;

class NSUITE_EXPORT INFSEConsultas {
public:
    explicit INFSEConsultas(TnTransporteSoap transporte);
    static TnPortaSoap Porta();
    TnClienteSoap& Cliente() { return m_cliente; }
    QString ConsultarSituacaoLoteRps(const QString& xmlEnvio);
    QString ConsultarNfsePorRps(const QString& xmlEnvio);
    QString ConsultarLoteRps(const QString& xmlEnvio);
    QString ConsultarNfse(const QString& xmlEnvio);
private:
    TnClienteSoap m_cliente;
};

class NSUITE_EXPORT INFSEGeracao {
public:
    explicit INFSEGeracao(TnTransporteSoap transporte);
    static TnPortaSoap Porta();
    TnClienteSoap& Cliente() { return m_cliente; }
    QString RecepcionarLoteRps(const QString& xmlEnvio);
    QString CancelarNfse(const QString& xmlEnvio);
private:
    TnClienteSoap m_cliente;
};

// The interfaces at `endereco` (no default: an empty address stays empty).
// With `usarWsdl` the address is the service description's: port
// "basic_INFSEConsultas" / "basic_INFSEGeracao" of service "NFSEServices".
NSUITE_EXPORT std::unique_ptr<INFSEConsultas> GetINFSEConsultas(bool usarWsdl, const QString& endereco,
                                                                 const TnTransporteSoap* transporte = nullptr);
NSUITE_EXPORT std::unique_ptr<INFSEGeracao> GetINFSEGeracao(bool usarWsdl, const QString& endereco,
                                                             const TnTransporteSoap* transporte = nullptr);

class NSUITE_EXPORT TWsdlServicoEnviarPronim : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoConsultaSituacaoPronim : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoConsultaLotePronim : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    QString Chamar(const QString& xml) override;
};

// The cancellation: `xml` is the operation element the cancellation routine
// built; it goes in an "s:Envelope" (written to the log folder as
// "requisicao_soap_cancelamento.xml") posted with the action
// namespace + "INFSEGeracao/CancelarNfse".
class NSUITE_EXPORT TWsdlServicoCancelarNFSePronim : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    TnXMLDocument* FXmlDoc = nullptr;  // lent by the creator
    QString Chamar(const QString& xml) override;
    // Posts `msgEnvio` to `url`: false with `msgErro` when the address or
    // the message is blank or the answer is empty; true with the answer.
    bool UsarWebService(const QString& msgEnvio, QString& wsRetorno, QString& msgErro, const QString& url);
};

inline const QString SnPronimUrlNula = QStringLiteral("A URL do Web Service não pode ser nula.");
inline const QString SnPronimMensagemNula = QStringLiteral("A Mensagem de envio para o Web Service não pode ser nula.");
inline const QString SnPronimSemConexao = QStringLiteral("Não foi possível conectar o Web Service.");

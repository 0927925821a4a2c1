#pragma once
// The service clients of NFS-e system 106 (interface INfseServices, ASP.NET
// default namespace): the operation element holding an empty "cabec" and
// the request in "msg" as CDATA; the envelope is written to the log folder
// ("requisicao_soap_<operation>.xml") before it is sent.
#include "nfse/nClienteSoap.h"
#include "nfse/nWsdlServico.h"

class TnXMLDocument;

class NSUITE_EXPORT TWsdlServicoAracajuSE : public TWsdlServico {
public:
    TWsdlServicoAracajuSE(QString url, QString descr, QString pathLog, QString certificado);
    TnXMLDocument* FXmlDoc = nullptr;  // lent by the creator
    QString FCertificado;

    QString MontarEnvelope(const QString& xml, const QString& operacao) const;
    // The text of the operation's result (three first children below the
    // envelope, the Body found by name).
    QString ExtrairResultado(const QString& resposta);
protected:
    QString ChamarOperacao(const QString& xml, const QString& operacao);
};

class NSUITE_EXPORT TWsdlServicoEnviarAracajuSE : public TWsdlServicoAracajuSE {
public:
    using TWsdlServicoAracajuSE::TWsdlServicoAracajuSE;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoConsultarAracajuSE : public TWsdlServicoAracajuSE {
public:
    using TWsdlServicoAracajuSE::TWsdlServicoAracajuSE;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoConsultarSituacaoAracajuSE : public TWsdlServicoAracajuSE {
public:
    using TWsdlServicoAracajuSE::TWsdlServicoAracajuSE;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoCancelarAracajuSE : public TWsdlServicoAracajuSE {
public:
    using TWsdlServicoAracajuSE::TWsdlServicoAracajuSE;
    QString Chamar(const QString& xml) override;
};

// The provider's interface as its description declares it (document style,
// "utf-8", action namespace + "INfseServices/" + operation); no call of the
// system uses it. Each operation takes (cabec, msg) and returns the text of
// "<operation>Result".
class NSUITE_EXPORT INfseServices {
public:
    explicit INfseServices(TnTransporteSoap transporte);
    static TnPortaSoap Porta();
    QString RecepcionarLoteRps(const QString& cabec, const QString& msg);
    QString ConsultarSituacaoLoteRps(const QString& cabec, const QString& msg);
    QString ConsultarNfsePorRps(const QString& cabec, const QString& msg);
    QString ConsultarNfse(const QString& cabec, const QString& msg);
    QString ConsultarLoteRps(const QString& cabec, const QString& msg);
    QString CancelarNfse(const QString& cabec, const QString& msg);
private:
    QString chamar(const QString& op, const QString& cabec, const QString& msg);
    TnClienteSoap m_cliente;
};

#pragma once
// The service clients of NFS-e system 42 (MG0420): the ABRASF operations as
// "ns2:<operation>Request" elements (BHISS service namespace) holding the
// 1.00 header and the request each in a CDATA section, without SOAP action.
#include "nfse/nClienteSoap.h"
#include "nfse/nWsdlServico.h"

class TnXMLDocument;

class NSUITE_EXPORT TWsdlServicoMG0420 : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    TnXMLDocument* FXmlDoc = nullptr;  // lent by the creator

    QString MontarEnvelope(const QString& xml, const QString& operacao) const;
    // The text of the operation's result (three first children below the envelope).
    QString ExtrairResultado(const QString& resposta);
protected:
    QString ChamarOperacao(const QString& xml, const QString& operacao, const QString& nomeLog);
};

class NSUITE_EXPORT TWsdlServicoEnviarMG0420 : public TWsdlServicoMG0420 {
public:
    using TWsdlServicoMG0420::TWsdlServicoMG0420;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoConsultaLoteMG0420 : public TWsdlServicoMG0420 {
public:
    using TWsdlServicoMG0420::TWsdlServicoMG0420;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoConsultaSituacaoMG0420 : public TWsdlServicoMG0420 {
public:
    using TWsdlServicoMG0420::TWsdlServicoMG0420;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoCancelarNFSeMG0420 : public TWsdlServicoMG0420 {
public:
    using TWsdlServicoMG0420::TWsdlServicoMG0420;
    QString Chamar(const QString& xml) override;
};

// The interface "nfse" of the BHISS service namespace ("UTF-8", action
// namespace + "/" + operation, document with literal parameters): the
// ABRASF 2 wrapper types ("input": nfseCabecMsg, nfseDadosMsg; "output":
// outputXML) as "<operation>Request" / "<operation>Response". Declared as
// the provider describes it (MG0420 and Belo Horizonte); no call of the
// system uses it. Each operation returns outputXML.
class NSUITE_EXPORT TnInterfaceNfseBhiss {
public:
    explicit TnInterfaceNfseBhiss(TnTransporteSoap transporte);
    static TnPortaSoap Porta();
    QString CancelarNfse(const QString& cabecalho, const QString& dados);
    QString ConsultarLoteRps(const QString& cabecalho, const QString& dados);
    QString ConsultarNfse(const QString& cabecalho, const QString& dados);
    QString ConsultarNfsePorFaixa(const QString& cabecalho, const QString& dados);
    QString ConsultarNfsePorRps(const QString& cabecalho, const QString& dados);
    QString ConsultarSituacaoLoteRps(const QString& cabecalho, const QString& dados);
    QString RecepcionarLoteRps(const QString& cabecalho, const QString& dados);
    QString GerarNfse(const QString& cabecalho, const QString& dados);
    // The request element of `operacao` ("<operacao>Request" in the port's
    // namespace, its two members unqualified).
    static QString Requisicao(const QString& operacao, const QString& ns, const QString& cabecalho, const QString& dados);
private:
    QString chamar(const QString& op, const QString& cabecalho, const QString& dados);
    TnTransporteSoap m_transporte;
};

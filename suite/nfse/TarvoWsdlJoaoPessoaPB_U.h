#pragma once
// The service clients of NFS-e system 41 (PB0096): the ABRASF operations as
// "<operation>Request" elements in the ABRASF service namespace, header and
// request each in a CDATA section; the answer's "outputXML" is found by name.
#include "nfse/TarvoWsdlDigifred_U.h"
#include "nfse/nWsdlServico.h"

class TnXMLDocument;

class NSUITE_EXPORT TWsdlServicoJoaoPessoaPB : public TWsdlServico {
public:
    TWsdlServicoJoaoPessoaPB(QString url, QString descr, QString pathLog, QString certificado);
    TnXMLDocument* FXmlDoc = nullptr;  // lent by the creator
    QString FCertificado;

    QString MontarEnvelope(const QString& xml, const QString& operacao) const;
    // The value of the first "outputXML" below the answer's document element.
    QString ExtrairOutputXML(const QString& resposta);
protected:
    QString ChamarOperacao(const QString& xml, const QString& operacao, const QString& acao);
};

class NSUITE_EXPORT TWsdlServicoEnviarPB0096 : public TWsdlServicoJoaoPessoaPB {
public:
    using TWsdlServicoJoaoPessoaPB::TWsdlServicoJoaoPessoaPB;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoConsultarPB0096 : public TWsdlServicoJoaoPessoaPB {
public:
    using TWsdlServicoJoaoPessoaPB::TWsdlServicoJoaoPessoaPB;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoCancelarPB0096 : public TWsdlServicoJoaoPessoaPB {
public:
    using TWsdlServicoJoaoPessoaPB::TWsdlServicoJoaoPessoaPB;
    QString Chamar(const QString& xml) override;
};


// The provider's interface "NfseWSService" (ABRASF service namespace,
// "UTF-8", action namespace + "/" + operation, document with literal
// parameters): the ABRASF 2 wrapper types as Digifred's, plus two
// operations of its own. Declared as the provider describes it; the clients
// above do not use it.
class NSUITE_EXPORT NfseWSService {
public:
    explicit NfseWSService(TnTransporteSoap transporte);
    // One of the ten wrapper operations ("RecepcionarLoteRps", "GerarNfse"...).
    output Chamar(const QString& operacao, const input& parameters);
    QString recepcionarLoteRpsDocumento(const QString& xml, qint64 numeroDocumento);
    QString recepcionarLoteRpsLimitado(const QString& xml);
private:
    QString chamarTexto(const QString& operacao, const QString& filhos);
    TnTransporteSoap m_transporte;
};

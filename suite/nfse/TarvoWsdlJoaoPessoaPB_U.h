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

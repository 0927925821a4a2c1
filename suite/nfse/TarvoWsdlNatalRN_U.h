#pragma once
// The service clients of NFS-e system 15 (RN0089): the ABRASF 1 operations
// as "wsn:<operation>Request" elements holding the header and the request
// each in a CDATA section, sent without SOAP action; the answer's carried
// document is returned.
#include "nfse/nWsdlServico.h"

class TnXMLDocument;

class NSUITE_EXPORT TWsdlServicoNatalRN : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    TnXMLDocument* FXmlDoc = nullptr;  // lent by the creator; the answer is loaded into it

    // The envelope of `xml` for the operation element `operacao`.
    QString MontarEnvelope(const QString& xml, const QString& operacao) const;
    // The request without its first UTF-8 declarations (double-quoted, then
    // single-quoted in lower case; letter case ignored), unescaped.
    static QString LimparXml(const QString& xml);
    // The request the envelope carries: without those declarations; a
    // request given as markup keeps its character references (a signed
    // lot's "&#13;" must stay one for its digest), an escaped one is unescaped.
    static QString LimparRequisicao(const QString& xml);
    // The carried answer document: four first children below the envelope
    // (the Body found by name).
    virtual QString TratarResposta(const QString& resposta);
protected:
    QString ChamarOperacao(const QString& xml, const QString& operacao, const QString& nomeLog);
};

class NSUITE_EXPORT TWsdlServicoEnviarRN0089 : public TWsdlServicoNatalRN {
public:
    using TWsdlServicoNatalRN::TWsdlServicoNatalRN;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoConsultaSituacaoRN0089 : public TWsdlServicoNatalRN {
public:
    using TWsdlServicoNatalRN::TWsdlServicoNatalRN;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoConsultaLoteRN0089 : public TWsdlServicoNatalRN {
public:
    using TWsdlServicoNatalRN::TWsdlServicoNatalRN;
    QString Chamar(const QString& xml) override;
};
class NSUITE_EXPORT TWsdlServicoCancelarNFSeRN0089 : public TWsdlServicoNatalRN {
public:
    using TWsdlServicoNatalRN::TWsdlServicoNatalRN;
    QString Chamar(const QString& xml) override;
};

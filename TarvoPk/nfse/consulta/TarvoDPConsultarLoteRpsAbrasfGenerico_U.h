#pragma once
// The ABRASF lot query of the providers whose addresses, SOAP actions and
// answer elements are kept in the office's NFS-e configuration: the lot's
// situation ("URLConsultaSituacaoLote", "SoapActionConsultaSituacaoLote",
// "ElementoRetornoConsultaSituacaoLote"), then, for a processed lot, the lot
// itself ("URLConsultaLote", "SoapActionConsultaLote",
// "ElementoRetornoConsultaLote"), each through a TWsdlServicoGenerico with
// the provider's body template. A provider's class sets the templates and
// replaces the requests, a reader or the situation step.
#include "nfse/consulta/TarvoDPConsultarLoteRPSAbrasf_U.h"

class TTarvoDPConsultarLoteRpsAbrasfGenerico : public TTarvoDPConsultarLoteRPSAbrasf {
public:
    // The lot's data, then ConsultarLote when ConsultarSituacao allows it.
    void Consultar() override;
    std::unique_ptr<TWsdlServico> PegarWsdlServicoConsultarSituacaoLote() override;
    std::unique_ptr<TWsdlServico> PegarWsdlServicoConsultarLote() override;
    // The messages of a non-empty ListaMensagemRetorno, or the lot's
    // Situacao below ConsultarSituacaoLoteRpsResposta with its description.
    TRetornoWS MontarRetornoWSSituacao(const QString& AXml) override;

    // ---- added here
    // True for a lot processed (situation 3 or 4); otherwise the situation or
    // the messages are reported with the answer file.
    virtual bool ConsultarSituacao();
    // The lot's NFS-e written into the complements and reported, or the
    // answer's messages; then the answer file.
    virtual void ConsultarLote();

    // "{{template}}" stands for the request; empty: the request is the body.
    QString FTemplateConsultaSituacaoLote;
    QString FTemplateConsultaLote;
};

inline const QString SnSituacaoLoteComProblemas =
    QStringLiteral("Ocorreram problemas durante a consulta da situação do lote RPS.");
inline const QString SnSituacaoLoteAusente =
    QStringLiteral("A resposta da consulta da situação do lote RPS não traz a situação do lote.");

#pragma once
// The RPS of NFS-e system 44 (IssWeb): every invoice number of the range is
// a lot of its own, an ABRASF 2 GerarNfseEnvio whose declaration is signed,
// sent in the provider's gerarNfse with the office's user and password; the
// answer brings the NFS-e, written at once into the invoice's complement.
// The document is the row of system 44 in the generator table.
#include "nfse/rps/TarvoGeradorAbrasf2_U.h"

class TTarvoDPGerarArqRPSIssWeb : public TTarvoGeradorAbrasfConfiguravel {
public:
    // TWsdlServicoGenerico over "URLEnvio", "SoapActionEnvio" and
    // "ElementoRespostaEnvio" with the gerarNfse body, named "Envio_Lote_<lot>".
    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override;
    // The messages of a non-empty ListaMensagemRetorno; else the NFS-e of
    // the first IdentificacaoRps, CodigoVerificacao, DataEmissao and Numero
    // of the answer, protocol " ". An answer that lacks one of them is
    // refused, naming it and the answer file.
    void ExtrairDadosRetornoEnvio(TRetornoWS& AResult, TnXMLDocument& AXmlDocAux) override;
    // Each declaration signed where the service reads it: in the gerarNfse
    // body under the request's envelope.
    QString ChamarAssinar(const QString& ALote, const QString& ACertificado) override;

    // The gerarNfse body: "{{template}}" for the document, then the user and
    // the password, both escaped.
    static QString TemplateEnvio(const QString& usuario, const QString& senha);
};

inline const QString SnIssWebRespostaIncompleta = QStringLiteral(
    "A resposta do envio (%1) não traz mensagens nem o elemento \"%2\" da NFS-e; nada foi gravado.");

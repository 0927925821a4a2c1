#pragma once
// The ABRASF sender driven by the office's NFS-e configuration: the address
// ("URLEnvio"), the SOAP action ("SoapActionEnvio") and the answer element
// ("ElementoRespostaEnvio") are read from it, so a provider's subclass only
// supplies a message template, switches the synchronous mode on or reads
// more of the answer (ExtrairDadosRetornoEnvio).
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWSLimiteRps_U.h"

class TTarvoDPGerarArqRPSAbrasfWSGenerico : public TTarvoDPGerarArqRPSAbrasfWSLimiteRps {
public:
    // A TWsdlServicoGenerico over the configuration, named "Envio_Lote_<lot>".
    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override;
    void GerarNFSe() override;
    // Loads the answer, lets ExtrairDadosRetornoEnvio read it; the lot number
    // starts as the run's lot.
    TRetornoWS MontarRetorno(const QString& AResposta) override;

    // ---- the hook added here
    // A failure with one text per message of the first ListaMensagemRetorno
    // that holds any; otherwise a success with NumeroLote, Protocolo and
    // DataRecebimento below ErroWebServiceResposta (the answer's root when
    // there is none).
    virtual void ExtrairDadosRetornoEnvio(TRetornoWS& AResult, TnXMLDocument& AXmlDocAux);

    // The send of a provider that answers with the issued NFS-e: no lot query;
    // an accepted answer writes them into the invoices' complements.
    void GerarNFSeSincrono();
    // An accepted answer without NFS-e records the lot (its query fetches
    // them) and says so at level 1; false then.
    bool TratarRetornoEnvioSincrono(const TRetornoWS& ARetornoWS);

    // "{{template}}" in it stands for the lot; empty: the lot goes as it is.
    QString FTemplateEnvio;
    bool FEhSincrono = false;
    bool FGerouNFSe = false;

private:
    QString NomeLogResposta() const;
};

inline const QString SnLoteSincronoSemNFSe = QStringLiteral(
    "O lote RPS nº %1 foi recebido pelo site da prefeitura, mas a resposta não trouxe NFS-e. Consulte o lote RPS para "
    "obter as NFS-e geradas.");

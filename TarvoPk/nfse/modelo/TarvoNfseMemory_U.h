#pragma once
// The NFS-e provider Memory (system 102) in the object model: the lot
// document, its sending, the lot query and the cancellation of an NFS-e,
// each one SOAP call of the provider's service (GetLoteRpsWsdlPort, read
// through its service description at the configuration's "Url").
//
// The validation hash is the configuration's "hashValidador", a secret kept
// enciphered: deciphering it registers it for masking, so the exchange logs
// (written in the request's log folder) never hold it in the clear.
//
// What a bad answer does: an answer that is no XML, a SOAP fault, an HTTP
// error, a NumeroRps that is no integer or a DataEmissao that is no date
// raises EnException naming the operation and what was wrong. Errors the
// provider reports are data: they fill the response's Erros.
#include "nfse/TarvoNfseClasses_U.h"
#include <QDate>
#include <QString>

class TnGeradorLoteMemory : public TnGeradorLote {
public:
    // The lot document of the rows of CdsRps (read through MapperRps), as the
    // provider takes it: declared UTF-8, the root with its namespace
    // declarations, LoteRps with codMunicipio (the last row's
    // PrestadorCodigoRAIS), versao "1" and Id "999999". Moves CdsRps to its end.
    TnGeradorLoteResponse Exec(const TnGeradorLoteRequest& request) override;
};

class TnTransmitidorLoteMemory : public TnTransmitidorLote {
public:
    // importarLoteRPS with the lot, its codMunicipio and its provider's CNPJ:
    // Conteudo, Erros (in document order) and Protocolo of the answer.
    TnTransmitidorLoteResponse Exec(const TnTransmitidorLoteRequest& request) override;
    // The text of one erro element: without CDATA markers; a rejection of the
    // municipal taxation code gets " Código de tributação utilizado para o
    // RPS <id>: <code sent for that RPS>" when the text names an RPS id.
    QString MontarMensagemErroEnvio(const QString& erro) const;
    // The id after the first ' id "' of the text, up to the next '"'; empty
    // when the marker is missing.
    static QString ExtrairIdRps(const QString& texto);
    // The CodigoTributacaoMunicipio sent for the RPS whose InfRps has Id `id`
    // in the lot of the last Exec; empty when there is none.
    QString PegarCodigoTributacaoRpsLote(const QString& id) const;

    const TnTransmitidorLoteRequest& Requisicao() const { return FReq; }
private:
    TnTransmitidorLoteRequest FReq;
};

class TnConsultadorNfseMemory : public TnConsultadorNfse {
public:
    // consultarLoteRPS with the protocol: XML, Erros and the NFS-e of every
    // nota that holds an xml element (escaped or in CDATA).
    TnConsultadorNfseResponse Exec(const TnConsultadorNfseRequest& request) override;
    // The text of one erro element of a query answer; the queue message
    // replaces the no-notes error when the answer says the lot is queued.
    static QString MontarMensagemErroConsulta(const QString& erro, const QString& resposta);
    // DataEmissao of a provider's NFS-e: the text before the first blank, as
    // dd/MM/yyyy (the Brazilian short date, whatever the machine's locale) or
    // yyyy-MM-dd; an invalid date when it is neither.
    static QDate LerDataEmissao(const QString& texto);
};

class TnCanceladorNfseMemory : public TnCanceladorNfse {
public:
    // cancelarNFSE with the NFS-e number: Conteudo, Erros, Sucesso (no error
    // and a confirmacao that is not blank), SomenteSolicitacao (the inspector
    // must still approve it) and DataCancelamento (now).
    TnCanceladorNfseResponse Exec(const TnCanceladorNfseRequest& request) override;
};

// The texts the provider's answers are read by.
inline const QString SnMemoryFilaProcessamento = QStringLiteral(
    "O lote está na fila de processamento. Aguarde alguns minutos e efetue novamente a consulta do lote, a partir do "
    "menu Arquivos / Consultar Lote de RPS.");
inline const QString SnMemoryCodigoTributacaoUtilizado = QStringLiteral(" Código de tributação utilizado para o RPS ");
// The namespace declared as xmlns:xs on the lot's root (setting
// "nfse/servicos/Memory/namespaceLote").
inline const QString SnChaveMemoryNamespaceLote = QStringLiteral("Memory/namespaceLote");

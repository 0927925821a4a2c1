#pragma once
// The NFS-e provider ADM (system 36) on the SOAP provider base: the ABRASF
// 2.01 lot as EnviarLoteRpsSincronoEnvio, received synchronously; nothing is
// signed, the calls authenticate with a WS-Security user name token (the
// configuration's "CPF" and web-service password). Faults come back as
// answers and are read first; results come as the text of "outputXML".
//
// Settings: "nfse/servicos/ADM/namespaceDocumento" (ABRASF schema
// namespace), "nfse/servicos/ADM/namespaceServico" (ABRASF 2.01 service
// namespace; the SOAP actions are it followed by "/Infse/<operation>"),
// "nfse/servicos/ADM/cnpjCancelamento" (the 14-digit CNPJ of the
// cancellation's identifier, the same for every office).
// Configuration: "Url", "CPF", the web-service password.
#include "nfse/modelo/TarvoNfseProvedorSoap_U.h"

class TnGeradorLoteADM : public TnGeradorLoteSoap {
protected:
    std::unique_ptr<TnXMLDocument> GerarDocumento(const TnGeradorLoteRequest& request) override;
    QList<TnTrocaTexto> TrocasLote(const TnGeradorLoteRequest& request) const override;
};

class TnTransmitidorLoteADM : public TnTransmitidorLoteSoap {
protected:
    bool Assina() const override { return false; }
    QString MontarEnvelope(const QString& lote, const TnTransmitidorLoteRequest& request) const override;
    TnTrocaSoap Troca(const TnTransmitidorLoteRequest& request, const QString& certificado) const override;
    // A fault's message alone; otherwise the result's messages and NFS-e.
    void LerResposta(const QString& resposta, TnTransmitidorLoteResponse& r) override;
};

class TnCanceladorNfseADM : public TnCanceladorNfseSoap {
protected:
    bool Assina() const override { return false; }
    QString MontarPedido(const TnCanceladorNfseRequest& request) const override;
    QString MontarEnvelope(const QString& pedido, const TnCanceladorNfseRequest& request) const override;
    TnTrocaSoap Troca(const TnCanceladorNfseRequest& request) const override;
    // A fault's message alone; otherwise success by the result's Numero.
    void LerResposta(const QString& resposta, TnCanceladorNfseResponse& r) override;
};

class TnNfseADMUtils {
public:
    // The message of a SOAP fault answer (none when the answer is no fault).
    static QStringList GetErrorsFault(const QString& resposta);
};

QString NamespaceDocumentoADM();
QString NamespaceServicoADM();
QString CnpjCancelamentoADM();

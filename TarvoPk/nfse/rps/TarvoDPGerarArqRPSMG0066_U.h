#pragma once
// The RPS lots of NFS-e system 62 (Belo Horizonte, MG0066), in parts of at
// most 50 RPS: ABRASF 1.00 LoteRps in the schema's short namespace wrapped
// in GerarNfseEnvio, every InfRps and then the lot signed, sent with the
// municipality's "GerarNfseRequest"; the accepted lot's protocol is recorded
// and its lot query opened. System 66 is the subclass TTarvoDPGerarArqRPSRS0326.
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWSLimiteRps_U.h"

class TTarvoDPGerarArqRPSMG0066 : public TTarvoDPGerarArqRPSAbrasfWSLimiteRps {
public:
    // TWsdlServicoEnviarMG0066 at the configuration's "URLEnvio", named
    // "Envio_Lote_<lot>", with the run's certificate, reading in nXMLDocAux2.
    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override;
    // Identifier attributes are named "Id".
    void InicializarVariaveis() override;
    // The first address of the client's list, whole.
    QString PegarEmailTomador() override;
    // GerarNfseEnvio with LoteRps Id "lote1", versao "1.00".
    void CriarTagRaiz() override;
    // The base's taker block, plus the registration of the client's
    // establishment, else of its person (letters and digits), right after
    // CpfCnpj: for system 62 only when the client is of the office's municipality.
    void CriarTagsTomador() override;
    // No phone.
    QString PegarTelefoneCliente() override;
    // The rate as a fraction, "0.0000".
    QString PegarAliquotaStr() override;
    // GerarNfseResposta: its message list (ListaMensagemRetorno, else
    // ListaMensagemRetornoLote), one text per message; else NumeroLote,
    // Protocolo and DataRecebimento. An answer without GerarNfseResposta is
    // refused with a line saying so.
    TRetornoWS MontarRetorno(const QString& AResposta) override;

    // "Nota <series><number> erro <code>: <text>" of a message (the parts it has).
    static QString MontarTextoMensagemRetorno(const TnXmlNode& AMensagem);
};

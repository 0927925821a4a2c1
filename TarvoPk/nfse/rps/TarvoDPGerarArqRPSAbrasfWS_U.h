#pragma once
// The ABRASF lot sent to the municipality's web service, and the same in
// chunks of a limited number of invoices.
//
// TTarvoDPGerarArqRPSAbrasfWS sends the lot file its document level has just
// written: reads it back, has the certificate chosen, signs every RPS and
// then the lot, lets a subclass add a header, hands the text to the client
// object a subclass supplies (CriarWsdlServicoEnviar), reads the answer,
// reports it, records the lot protocol and opens the lot query.
//
// TTarvoDPGerarArqRPSAbrasfWSLimiteRps runs that generation and sending once
// per chunk of at most PegarNroRPSLoteLimite invoices, each chunk with the
// next lot number and the certificate chosen once for the run.
#include "nfse/rps/TarvoDPGerarArqRPSAbrasf_U.h"

class TTarvoDPGerarArqRPSAbrasfWS : public TTarvoDPGerarArqRPSAbrasf {
public:
    // The levels of the chain are created by name (factory, municipal
    // generators): they add no menu entry of their own.
    void GerarPrincAction(TnActionList& lista, const TnHandlerAction& handler, const QSet<int>& modulos) override;
    void Executar() override;

    // ---- the hooks, in order
    virtual void GerarNFSe();
    // The lot file's root element as text (no declaration).
    virtual QString PegarConteudoArqXMLLote();
    virtual QString ChamarAssinar(const QString& ALote, const QString& ACertificado);
    virtual QString AdicionarCabecalho(const QString& ALote);
    // The ABRASF EnviarLoteRpsResposta: a failure with one text per message
    // of its ListaMensagemRetorno, else a success with NumeroLote, Protocolo
    // and DataRecebimento.
    virtual TRetornoWS MontarRetorno(const QString& AResposta);
    virtual QString PegarCertificadoAbrasf();

    // Signs each Inf<prefix> of the RPS list (unless ASomenteLote), then the
    // Lote<prefix>; the signed text. The list is found by its name.
    QString AssinarLote(const QString& ALote, const QString& ACertificado, bool ASomenteLote,
                        const QString& ANamespace);

    QString FCertificado;
};

class TTarvoDPGerarArqRPSAbrasfWSLimiteRps : public TTarvoDPGerarArqRPSAbrasfWS {
public:
    void Executar() override;
    void InicializarVariaveis() override;
    QString PegarCertificadoAbrasf() override;

    // ---- the hooks, in order
    // 3 for an office in the municipality of IBGE code 4314902, else 50;
    // 0: one chunk covers the range.
    virtual int PegarNroRPSLoteLimite();
    virtual bool DeveIncrementarNumeroLote();

    // MU.CODIGORAIS of the office's establishment; 0 when none.
    int PegarCodigoRaisMunicipioEscrit();

    QString FCertificadoLimiteRps;
};

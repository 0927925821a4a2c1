#pragma once
// The ABRASF lot sent to the municipality's web service.
//
// TTarvoDPGerarArqRPSAbrasfWS sends the lot file its document level has just
// written: reads it back, has the certificate chosen, signs every RPS and
// then the lot, lets a subclass add a header, hands the text to the client
// object a subclass supplies (CriarWsdlServicoEnviar), reads the answer,
// reports it, records the lot protocol and opens the lot query.
#include "nfse/rps/TarvoDPGerarArqRPSAbrasf_U.h"
#include <functional>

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
    // The same answer read from the element `AElemento`.
    TRetornoWS LerRespostaEnvio(const QString& AResposta, const QString& AElemento);
    virtual QString PegarCertificadoAbrasf();
    // The user's choice of the certificate (TnUtilNFSE::PegarCertificado).
    virtual QString EscolherCertificadoAbrasf();

    // Signs each Inf<prefix> of the RPS list (unless ASomenteLote), then the
    // Lote<prefix>; the signed text. The list is found by its name. Every
    // signature takes `ATransformacoes` (empty: the signer's default). With
    // `ADeclaracoesRps`, each Rps start tag carries those declarations (in
    // place of its own) while its InfRps is signed, and none once spliced
    // back; without, it is signed with the namespace it has in the lot and
    // `ANamespace` is taken out of its start tag afterwards.
    QString AssinarLote(const QString& ALote, const QString& ACertificado, bool ASomenteLote,
                        const QString& ANamespace, const QString& ATransformacoes = QString(),
                        const QString& ADeclaracoesRps = QString());

    // `ALote` signed by `AAssinar` inside `ARequisicao`, the text that
    // carries it as it is sent (holding `ALote` as it is): the namespaces in
    // scope there enter the canonical form of its signatures as the service
    // computes it. The signed lot, cut back out.
    static QString AssinarNaRequisicao(const QString& ALote, const QString& ARequisicao,
                                       const std::function<QString(const QString&)>& AAssinar);

    QString FCertificado;
};

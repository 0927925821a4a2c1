#pragma once
// The RPS lot of NFS-e system 1 (RS0080) for manual upload: the ABRASF 1.00
// EnviarLoteRpsEnvio built through the Betha binding, written in no
// namespace with its ids as "id" to "LOTE_RPS_ABRASF_<lot>_<time stamp>.xml";
// neither signed nor sent. System 32 is the subclass
// TTarvoDPGerarArqRPSRS0080Espec, whose service-list item has no dots.
#include "nfse/rps/TarvoGeradorMonolitico_U.h"
#include "xml/nXmlNoTipado.h"

class TTarvoDPGerarArqRPSRS0080 : public TTarvoGeradorMonolitico {
public:
    // The text written as ItemListaServico for a municipal service code:
    // the code as it is.
    virtual QString FormatarItemListaServico(const QString& ACodigo);
    // The service text of the current invoice: its listed items, the
    // retentions, the due date (or the office's standard description in
    // their place), then the invoice's observation and pObservacao.
    QString MontarDiscriminacaoRS0080();

    TnXmlNoTipado FDocumento;

protected:
    void CarregarParametros() override;
    void CriarDocumento() override;
    bool NotaEntraNoLote() override { return NotaComItens(); }
    void GerarRps() override;
    void GravarLote() override;
};

// The namespace the lot is built in before it is written without one.
inline const QString SnNsLoteRS0080 = QStringLiteral("urn:lote-rps:abrasf");

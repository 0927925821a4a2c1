#pragma once
// The Joinville RPS lot file of NFS-e system 11 when the lot is not sent:
// the municipality's own "lote" (rps_1.0.xsd) built through its typed
// binding and written in UTF-8 to "LOTE_RPS_JOINVILLE_<lot>_<time stamp>.xml";
// neither signed nor sent.
#include "nfse/rps/TarvoGeradorMonolitico_U.h"
#include "nfse/rps/TarvoXMLRPS_U.h"

class TTarvoDPGerarArqRPSSC0137 : public TTarvoGeradorMonolitico {
public:
    // The items, the withheld taxes and the net value, the due date, then
    // the observations (MontarDiscriminacaoLinhas, every item listed).
    QString MontarDescricaoServicos();
    // The place of the service: the complement's municipality, else the
    // office's; "0" for Joinville.
    QString PegarLocalServico(bool ATemComplemento);

    TnXmlNoTipado FDocumento;

protected:
    void CarregarParametros() override;
    void CriarDocumento() override;
    bool NotaEntraNoLote() override { return NotaComItens(); }
    void GerarRps() override;
    void GravarLote() override;

private:
    // An integer leaf; a value that is not a whole number is a problem of
    // the RPS naming the element and the value.
    void DefinirInteiro(const TnXmlNoTipado& ANo, const QString& ATag, const QString& AValor);
};

// The setting of the lot's namespace (xmlns and xsi:schemaLocation).
inline const QString SnChaveSC0137NamespaceLote = QStringLiteral("SC0137/namespaceLote");

#pragma once
// The lot query of NFS-e system 106 (Aracaju, SE): the lot's situation
// first, then, once the lot is processed, the lot itself, whose answer is
// read in the ABRASF 1.0 layout. The generator of the system runs it right
// after an accepted lot, with its own certificate and message tree.
#include "nfse/consulta/TarvoConsultarLoteRPSPronimVersao2_U.h"

// The namespace of the municipality's lot documents and requests.
inline const QString SnNamespaceLoteAracajuSE = QStringLiteral("http://www.abrasf.org.br/nfse");

// The ABRASF 1.0 layout: the NFS-e's RPS is the IdentificacaoRps of its InfNfse.
class TConsultadorLoteRPSAracajuSE : public TConsultadorLoteRPSPronimVersao2 {
public:
    TnXmlNode IdentificacaoRps(const TnXmlNode& infNfse) override;
};

class TTarvoConsultarLoteRPSAracajuSE : public TTarvoConsultarLoteRPSPronimVersao2 {
public:
    // Reads its parameters itself (the generator calls it without Executar).
    void Consultar() override;
    // True when the lot may be asked for: processed, with or without errors.
    bool ConsultarSituacaoLoteValida();
    QString MontarXMLConsultaSituacaoLote();
    QString MontarXMLConsultaLote() override;
    std::unique_ptr<TWsdlServico> PegarWsdlServicoConsultarSituacaoLote() override;
    std::unique_ptr<TWsdlServico> PegarWsdlServicoConsultarLote() override;
    TRetornoWS MontarRetornoWSConsultaLote(const QString& AXml) override;

    // The certificate presented to the municipality; the generator's, or
    // chosen once by this query when none came.
    QString FCertificado;
};

#pragma once
// The lot query of NFS-e systems 95 and 96 (Pronim, ABRASF 2.02 and 2.03):
// the lot asked for at once by its protocol (no situation query), with the
// SOAP header version of the system's generator row; its messages come in
// "ListaMensagemRetornoLote".
#include "nfse/consulta/TarvoDPConsultarLoteRPSAbrasf2_U.h"
#include "nfse/TarvoWebServiceNFSePR0094_U.h"

// The ABRASF 2.0x lot answer: each message is its Mensagem and Correcao
// (second and third child), and each NFS-e's RPS is read from its
// declaration. Children are found by name.
class TConsultadorLoteRPSPronimVersao2 : public TConsultadorLoteRPSPR0094 {
public:
    void AdicionarMensagemRetorno(const TnXmlNode& no, TRetornoWS& r) override;
    void AdicionarNfseGerada(const TnXmlNode& infNfse, TRetornoWS& r) override;
    // The IdentificacaoRps of an InfNfse (null when it has none).
    virtual TnXmlNode IdentificacaoRps(const TnXmlNode& infNfse);
};

class TTarvoConsultarLoteRPSPronimVersao2 : public TTarvoDPConsultarLoteRPSAbrasf2 {
public:
    // The request in one line, without declaration or namespace.
    QString MontarXMLConsultaLote() override;
    std::unique_ptr<TWsdlServico> PegarWsdlServicoConsultarLote() override;
    TRetornoWS MontarRetornoWSConsultaLote(const QString& AXml) override;

protected:
    // The lot answer read by `ALeitor`, prepared for this office, lot and
    // folder, its messages listed in `ANomeLista`.
    TRetornoWS LerRespostaLote(TConsultadorLoteRPSPronimVersao2& ALeitor, const QString& AXml, const QString& ANomeLista);
};

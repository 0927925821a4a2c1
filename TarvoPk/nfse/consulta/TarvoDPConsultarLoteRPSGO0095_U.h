#pragma once
// The lot query of NFS-e system 56 (GO0095, Goiânia): each RPS of the lot
// asked with the municipality's ConsultarNfseRps; the NFS-e of each confirmed
// RPS written into its complement and reported, each refused RPS's messages
// shown, and the loop goes on.
#include "nfse/consulta/TarvoDPConsultarLoteRpsPorRps_U.h"

class TTarvoDPConsultarLoteRPSGO0095 : public TTarvoDPConsultarLoteRpsPorRps {
public:
    void Consultar() override { ConsultarComUmServico(); }
    // ConsultarNfseRpsEnvio of FNumeroRpsAtual in the municipality's schema
    // namespace: series "TESTE" in the test environment, the registration as
    // loaded; every value escaped.
    QString MontarXMLConsultaLote() override;
    // TWsdlServicoConsultarGoianiaGO at "URLConsulta", named
    // "Consulta_Situacao_Lote_<lot>", without certificate.
    std::unique_ptr<TWsdlServico> PegarWsdlServicoConsultarLote() override;
    TRetornoWS LerRespostaRps(const QString& AResposta) override { return MontarRetornoWSConsultaLoteGO0095(AResposta); }
    // Confirmed when the answer has no message other than L000: the NFS-e of
    // this RPS (under the lot's recorded series); else one message per
    // message element, "Codigo - Mensagem - Correcao".
    TRetornoWS MontarRetornoWSConsultaLoteGO0095(const QString& AResposta);
};

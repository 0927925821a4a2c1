#pragma once
// The lot query of NFS-e system 126 (Coplan): each RPS of the lot asked with
// the provider's CONSULTARNFSEPORRPS; the NFS-e of each confirmed RPS are
// written into its complement and reported, each refused RPS's messages
// shown, and the loop goes on.
#include "nfse/consulta/TarvoDPConsultarLoteRpsPorRps_U.h"

// The Coplan query by RPS: the request in its fixed envelope, no client
// certificate, logged under the service's description.
class TnWsdlCoplanConsultaLote : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    QString Chamar(const QString& xml) override;
};

class TTarvoDPConsultarLoteRPSCoplan : public TTarvoDPConsultarLoteRpsPorRps {
public:
    void Consultar() override { ConsultarComUmServico(); }
    // ConsultarNfseRpsEnvio of FNumeroRpsAtual (a TAB after IdentificacaoRps),
    // the office's registration in letters and digits.
    QString MontarXMLConsultaLote() override;
    // TnWsdlCoplanConsultaLote at "URLConsulta", named "Consulta_Lote_<lot>".
    std::unique_ptr<TWsdlServico> PegarWsdlServicoConsultarLote() override;
    TRetornoWS LerRespostaRps(const QString& AResposta) override;
    // Confirmed without return messages, with the NFS-e of the answer; the
    // answers of the confirmed RPS of the run go together into
    // "NFSe_geradas_Lote_<lot>.xml".
    void MontarRetornoWSConsultaLoteCoplan(TRetornoWS& AResult, const QString& AResposta);
};

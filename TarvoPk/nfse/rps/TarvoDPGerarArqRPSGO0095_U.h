#pragma once
// The RPS of NFS-e system 56 (GO0095, Goiânia): every invoice number of the
// range is a pass of its own, a GerarNfseEnvio in the municipality's schema
// (the row of system 56 in the generator table) whose Rps is signed, sent
// to the municipality's GerarNfse; the answer brings the NFS-e. The lot
// number advances only after a pass whose exchange succeeded.
#include "nfse/rps/TarvoGeradorAbrasf2_U.h"

class TTarvoDPGerarArqRPSGO0095 : public TTarvoGeradorAbrasfConfiguravel {
public:
    // Each pass starts without an issued NFS-e.
    void InicializarVariaveis() override;
    // TWsdlServicoEnviarGoianiaGO at "URLEnvio", named "Envio_Lote_<lot>",
    // with the run's certificate.
    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override;
    bool DeveIncrementarNumeroLote() override { return FGerouNFSe; }
    // The messages other than L000 refuse the RPS; otherwise the NFS-e of the
    // pass's invoice (Numero and CodigoVerificacao of the answer, issued now),
    // protocol " ". An answer without them is refused, naming the answer file.
    void ExtrairDadosRetornoEnvio(TRetornoWS& AResult, TnXMLDocument& AXmlDocAux) override;
};

inline const QString SnGO0095RespostaIncompleta = QStringLiteral(
    "A resposta do envio (%1) não traz mensagens nem o elemento \"%2\" da NFS-e; nada foi gravado.");

#pragma once
// The RPS lot of NFS-e system 106 (Aracaju, SE): the chain's ABRASF lot in
// the municipality's namespace, sent from memory to RecepcionarLoteRps with
// the office's certificate; an accepted lot is queried at once by the
// system's own lot query, in this process's message tree. The lot goes
// unsigned unless the office's NFS-e configuration says "AssinarLote=1".
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWS_U.h"

// The configuration setting that has the lot signed before it is sent.
inline const QString SnCfgAssinarLoteAracajuSE = QStringLiteral("AssinarLote");
// An accepted lot whose answer names another lot number (%1 the answer's, %2 the lot sent).
inline const QString SnAracajuLoteDiferente =
    QStringLiteral("A resposta da prefeitura informa o lote nº %1, diferente do lote RPS nº %2 enviado; o protocolo foi "
                   "gravado no lote nº %2.");

class TTarvoDPGerarArqAracajuSE : public TTarvoDPGerarArqRPSAbrasfWS {
public:
    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override;
    void InicializarVariaveis() override;
    void CriarTagRaiz() override;
    // The chain's code as its digits ("17.01" -> "1701").
    QString PegarCodigoMunicipalValidar() override;
    void GerarNFSe() override;
    // Every InfRps signed, then LoteRps.
    QString ChamarAssinar(const QString& ALote, const QString& ACertificado) override;

    // Runs the system's lot query for the lot just accepted.
    void ChamarConsultaLoteAracajuSE();
};

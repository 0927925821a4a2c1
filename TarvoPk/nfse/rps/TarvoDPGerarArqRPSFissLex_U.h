#pragma once
// The RPS lot of NFS-e system 67 (FissLex): ABRASF 1.00 in the schema's
// short namespace with lot and RPS identifiers of the provider's form, every
// RPS (without its own namespace declaration) and then the lot signed, sent
// with the provider's WS_RecepcionarLoteRps; the accepted lot's protocol is
// recorded under the lot number sent and its lot query opened.
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWS_U.h"

class TTarvoDPGerarArqRPSFissLex : public TTarvoDPGerarArqRPSAbrasfWS {
public:
    // TWsdlServicoEnviarLoteFissLex at the configuration's "URLEnvio", named "Envio_Lote_<lot>".
    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override;
    // Identifier attributes are named "Id".
    void InicializarVariaveis() override;
    // The first address of the client's list, whole.
    QString PegarEmailTomador() override;
    // LoteRps Id "lote" + lot + the clock as "ddMMyyyyHHmmss", versao "1.00".
    void CriarTagRaiz() override;
    // The base's identification; InfRps Id "rps" + its place in 16 digits;
    // the office's RPS series, when set, in place of the run's.
    void CriarTagsLoteRps() override;
    // The base's taker block, plus the registration of the client's establishment as stored.
    void CriarTagsTomador() override;
    // The base's municipal service code without dots.
    QString PegarCodigoMunicipalValidar() override;
    // The rate as a fraction, "0.0000".
    QString PegarAliquotaStr() override;
    QString ChamarAssinar(const QString& ALote, const QString& ACertificado) override;
    // The base's reading, under the lot number sent whatever the answer says.
    TRetornoWS MontarRetorno(const QString& AResposta) override;
};

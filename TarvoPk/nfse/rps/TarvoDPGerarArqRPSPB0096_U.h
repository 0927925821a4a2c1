#pragma once
// The RPS lot of NFS-e system 41 (PB0096): ABRASF 2.0x with every element
// written with the prefix "nfse", the version "1.02" put on the lot before
// the lot alone is signed, sent with the municipality's RecepcionarLoteRps;
// the accepted lot's protocol is recorded and its lot query opened.
#include "nfse/rps/TarvoGeradorAbrasf2_U.h"

class TTarvoDPGerarArqRPSPB0096 : public TTarvoGeradorAbrasf2<TTarvoDPGerarArqRPSAbrasfWS> {
public:
    // TWsdlServicoEnviarPB0096 at the configuration's "URLEnvio", named
    // "Envio_Lote_<lot>", with the run's certificate, reading in nXMLDocAux2.
    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override;
    // The intermediary's Cnpj or Cpf, written by the municipality's layout
    // directly in IdentificacaoIntermediario, read in the CpfCnpj its
    // schema puts it in: the rest of the RPS, and that document's own
    // rules, held as they are.
    QString FormaDoEsquema(const QString& AXml) const override;
};

#pragma once
// The RPS lots of NFS-e system 126 (Coplan): ABRASF 2.01
// EnviarLoteRpsSincronoEnvio of up to 50 RPS, every declaration and the lot
// signed (the row of system 126 in the generator table), sent to the
// provider's RECEPCIONARLOTERPSSINCRONO; the answer brings the NFS-e.
#include "nfse/rps/TarvoGeradorAbrasf2_U.h"

// The Coplan reception: the lot in its fixed envelope, no client certificate.
class TnWsdlCoplanEnvio : public TWsdlServico {
public:
    using TWsdlServico::TWsdlServico;
    QString Chamar(const QString& xml) override;
};

class TTarvoDPGerarArqRPSCoplan : public TTarvoGeradorAbrasfConfiguravel {
public:
    // TnWsdlCoplanEnvio at "URLEnvio", named "Envio_Lote_<lot>".
    std::unique_ptr<TWsdlServico> CriarWsdlServicoEnviar() override;
    // Accepted without return messages: the lot number as protocol and the
    // NFS-e of the answer.
    void ExtrairDadosRetornoEnvio(TRetornoWS& AResult, TnXMLDocument& AXmlDocAux) override;
};

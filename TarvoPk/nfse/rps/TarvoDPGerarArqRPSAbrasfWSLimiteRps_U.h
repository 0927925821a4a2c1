#pragma once
// The ABRASF lot sent in chunks: the generation and sending of the level
// below run once per chunk of at most PegarNroRPSLoteLimite invoices, each
// chunk with the next lot number and the certificate chosen once for the run.
#include "nfse/rps/TarvoDPGerarArqRPSAbrasfWS_U.h"

class TTarvoDPGerarArqRPSAbrasfWSLimiteRps : public TTarvoDPGerarArqRPSAbrasfWS {
public:
    void Executar() override;
    void InicializarVariaveis() override;
    QString PegarCertificadoAbrasf() override;

    // ---- the hooks, in order
    // 3 for an office in the municipality of IBGE code 4314902, else 50;
    // 0: one chunk covers the range.
    virtual int PegarNroRPSLoteLimite();
    virtual bool DeveIncrementarNumeroLote();

    // MU.CODIGORAIS of the office's establishment; 0 when none.
    int PegarCodigoRaisMunicipioEscrit();

    // Generates every RPS of the range without writing or sending a lot;
    // false (with the refusals and "Lote RPS não gerado.") when one is
    // refused.
    bool RpsDaFaixaAceitos(int AInicio, int AFinal);

    QString FCertificadoLimiteRps;
    // While the range is checked: the lot is generated, never written nor sent.
    bool FSomenteConferirRps = false;
};

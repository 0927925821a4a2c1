#pragma once
// The RPS of NFS-e system 97 (MGM): no lot document; each invoice of the
// range goes alone as the parameters of the provider's EnvNfe, read from a
// flat request document. Every invoice the provider accepts ("ok", in any
// letter case) is a lot of its own: its protocol row (the lot number, the
// provider returns none), the office's lot number and the lot query; the
// next invoice takes the next number. The first refusal ends the run.
#include "nfse/rps/TarvoGerarArqRPS_U.h"
#include "impostos/nEscritorioSimplesNacional.h"
#include "nfse/TarvoXMLRPSMGM_U.h"
#include "nfse/nUtilNFSE.h"

class TTarvoDPGerarArqRPSMGM : public TTarvoGerarArqRPS, public IGerarLoteRpsComDadosSimplesNacional {
public:
    void DataModuleCreate() override;
    void SetDadosSimplesNacional(const TnEscritorioSimplesNacionalDados& dados) override;
    void Executar() override;

    // False when the invoice has no items; else whether its complement row exists.
    bool LocalizarComplementoNota();
    // The five checks of the taker (legal name, CEP of 8 characters, street
    // type, number, district), each failure reported at level 1; all run.
    bool ValidarDadosTomador();
    IXMLNfseEnvio MontarRequisicaoEnvio();
    // The office's Simples Nacional code for an optant, else the item's municipal code.
    QString PegarCodigoItemServico();
    // Sends FNFSe; the provider's answer.
    virtual QString EnviarLote();
    // The lot's row with the single invoice ("ctr") as first and last number.
    void GravarLoteRPSProtocolo(const QString& AProtocolo, int ANumeroLote) override;

    TCfgNfse FCfgNfse;
    IXMLNfseEnvio FNFSe;
    TnEscritorioSimplesNacionalDados FDadosSimplesNacional;
    bool FTemDadosSimplesNacional = false;
};

// The operation has eight item slots.
inline const QString SnMGMMaisDeOitoItens = QStringLiteral(
    "A nota %1 série %2 tem %3 itens; o serviço da prefeitura recebe 8: foram enviados os 8 primeiros, com o valor total "
    "e a discriminação da nota inteira.");

#pragma once
// Registration of the IRRF exceptions (EXCECAOIRRF): another IRRF rate with its
// collection code (group "1.02") for chosen services of chosen client contracts.
#include "TarvoExcecaoImposto.h"

inline const QString TarvoSExcecaoImpostoIRRF =
    QStringLiteral("Imposto (código de recolhimento e variação) incorreto para IRRF!");

class TTarvoDMExcecaoIRRF : public TTarvoDMExcecaoImposto {
public:
    TTarvoDMExcecaoIRRF();
    TnControleImposto* FControleImpostoIRRF() const { return ControleImposto(); }
};

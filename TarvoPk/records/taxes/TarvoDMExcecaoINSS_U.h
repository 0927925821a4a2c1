#pragma once
// Registration of the INSS exceptions (EXCECAOINSS): another INSS rate with its
// collection code (group "4.02") for chosen services of chosen client contracts.
#include "TarvoExcecaoImposto.h"

inline const QString TarvoSExcecaoImpostoINSS =
    QStringLiteral("Imposto (código de recolhimento e variação) incorreto para INSS!");

class TTarvoDMExcecaoINSS : public TTarvoDMExcecaoImposto {
public:
    TTarvoDMExcecaoINSS();
    TnControleImposto* FControleImpostoINSS() const { return ControleImposto(); }
};

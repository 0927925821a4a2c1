#pragma once
// Registration of the ISS exceptions (EXCECAOISS): another ISS rate, with its
// collection code (group "3.01"), municipality, withheld minimum and
// municipal service code, for chosen services of chosen client contracts.
#include "TarvoExcecaoImposto.h"

inline const QString TarvoSExcecaoImpostoISS =
    QStringLiteral("Imposto (código de recolhimento e variação) incorreto para ISS!");

class TTarvoDMExcecaoISS : public TTarvoDMExcecaoImposto {
public:
    TTarvoDMExcecaoISS();
    // The CNAE code is editable exactly while the office of the current
    // selection is on an NFS-e system whose CNAE goes by service.
    void ConfigurarCampo(TnField* sender) override;
    TnControleImposto* FControleImpostoISS() const { return ControleImposto(); }

protected:
    // The NFS-e system code of an office (0 when it has none).
    virtual int SistemaNFSeEscritorio(int codigoEscrit);
};

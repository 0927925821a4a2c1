#pragma once
// Client contracts (office and client) that use an NBS exception: a detail grid of
// the contract registration, linked by CODIGOESCRIT;CODIGOCLIENTE.
#include "registration/nDMClientDataSet.h"

inline const QString TarvoSCodigoExcecaoNBSInvalido = QStringLiteral("Código da exceção NBS inválido!");

class TTarvoDMSERVICOCONTRATOEXCECAONBS : public TnDMClientDataSet {
public:
    // Before the dataset opens, CODIGOEXCECAONBS takes its data-dictionary entry again.
    void nClientDataSetBeforeOpen(TnClientDataSet& ds) override;
    // The exception must be an existing NBS exception.
    void ValidarDado() override;
};

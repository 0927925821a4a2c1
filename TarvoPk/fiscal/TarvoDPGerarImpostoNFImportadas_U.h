#pragma once
// Tax lines of imported invoices: the invoices of a period (of the chosen
// offices, or of every office) that have no tax line get one line per tax
// they carry, with the tax codes of their office's configuration. First the
// tax registry is given an ISS code of group "3.01" when it has none, and
// every office configuration that charges ISS without a code receives it.
// One transaction; an invoice that has any tax line is left alone.
#include "registration/nDMPowerParam.h"

class TTarvoDPGerarImpostoNFImportadas : public TnDMPowerParam {
public:
    void DataModuleCreate() override;
    // The run opens and ends its own transaction.
    bool UsaTransacao() const override { return false; }
    void Executar() override;
};

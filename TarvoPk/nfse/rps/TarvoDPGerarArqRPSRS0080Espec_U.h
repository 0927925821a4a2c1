#pragma once
// The RPS lot of NFS-e system 32: the lot of system 1 with the
// service-list item written without dots.
#include "nfse/rps/TarvoDPGerarArqRPSRS0080_U.h"

class TTarvoDPGerarArqRPSRS0080Espec : public TTarvoDPGerarArqRPSRS0080 {
public:
    // The code without any ".".
    QString FormatarItemListaServico(const QString& ACodigo) override;
};

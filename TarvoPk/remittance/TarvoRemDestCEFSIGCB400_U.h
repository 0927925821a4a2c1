#pragma once
// The CEF CNAB 400 return of titles registered under SIGCB: our-numbers one
// digit longer.
#include "remittance/TarvoRemDestCEF400_U.h"

class TTarvoRemDestCEFSIGCB400 : public TTarvoRemDestCEF400 {
public:
    // The digits of positions 65-73 (0 when there are none).
    qint64 PegarNossoNumeroLinha(const QString& linha) override;
};

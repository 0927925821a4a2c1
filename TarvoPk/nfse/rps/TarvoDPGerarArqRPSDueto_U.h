#pragma once
// The ABRASF lot of Dueto, written to a file for the user to upload: the
// base's document with its root element in no namespace and the taker's
// first e-mail address.
#include "nfse/rps/TarvoDPGerarArqRPSAbrasf_U.h"

class TTarvoDPGerarArqRPSDueto : public TTarvoDPGerarArqRPSAbrasf {
public:
    using TTarvoDPGerarArqRPSAbrasf::PegarEmailTomador;
    QString PegarEmailTomador() override;
    void CriarTagRaiz() override;
};

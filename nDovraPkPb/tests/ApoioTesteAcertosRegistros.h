/*
 * Gives the record adjustment tests a common fixture, which sets up the test database first and
 * then calls into the nDovraPk package.
 */
#pragma once
// What test_acertos_registros.cpp and test_acertos_registros_ui.cpp share.
#include "nTestes.h"
#include "nFormTeste.h"
#include "ApoioTesteSaldos.h"
#include "core/nRegistro.h"
#include "data/nClientDataSet.h"
#include "registration/nAction.h"
#include "registration/nDMClientDataSet.h"
#include <functional>

extern "C" const char* nPacote_nDovraPk();

namespace {

class RegistrosAcertoTeste : public TnTesteBanco {
protected:
    void SetUp() override
    {
        TnTesteBanco::SetUp();
        nPacote_nDovraPk();
    }
};

} // namespace

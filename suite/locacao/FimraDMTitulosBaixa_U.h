#pragma once
// Registrations over the rental module's tables that the title views of a
// transaction read: the write-offs of a rental title (TITULOSBAIXA).
#include "nSuiteGlobal.h"
#include "registration/nDMClientDataSet.h"

class NSUITE_EXPORT TFimraDMTitulosBaixa : public TnDMClientDataSet {};

#pragma once
// Consult grid of the receipt protocols of the RPS lots the offices sent to
// their municipality (LOTERPSPROTOCOLO); the lot senders write its rows.
#include "registration/nDMClientDataSet.h"

class TTarvoDCLoteRPSProtocolo : public TnDMClientDataSet {};

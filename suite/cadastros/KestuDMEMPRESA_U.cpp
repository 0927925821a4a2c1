// Registration of the companies of the suite's fiscal module (EMPRESA), which
// this module reads: offered, with the offices, to the queries the users
// configure.
#include "registration/nDMClientDataSet.h"

class TKestuDMEMPRESA : public TnDMClientDataSet {
};

N_REGISTRAR_CLASSE(TKestuDMEMPRESA);

#include "nDovraDPAreaTrabalho_U.h"

N_REGISTRAR_CLASSE(TnDovraDPAreaTrabalho);

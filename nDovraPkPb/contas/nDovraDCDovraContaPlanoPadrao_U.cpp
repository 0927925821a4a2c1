#include "nDovraDCDovraContaPlanoPadrao_U.h"

N_REGISTRAR_CLASSE(TnDovraDCDovraContaPlanoPadrao);

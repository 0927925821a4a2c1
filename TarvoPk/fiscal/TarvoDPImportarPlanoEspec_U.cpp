#include "TarvoDPImportarPlanoEspec_U.h"

N_REGISTRAR_CLASSE(TTarvoDPImportarPlanoEspec);

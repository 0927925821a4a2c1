// Marks the library as loaded (the package loader checks this symbol).
#include <QtCore/qglobal.h>
extern "C" Q_DECL_EXPORT const char* nPacote_TarvoPkDevExpress() { return "TarvoPkDevExpress"; }

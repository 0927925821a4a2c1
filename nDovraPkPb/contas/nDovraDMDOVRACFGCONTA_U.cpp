#include "nDovraDMDOVRACFGCONTA_U.h"

N_REGISTRAR_CLASSE(TnDovraDMDOVRACFGCONTA);

void TnDovraDMDOVRACFGCONTA::PreencherGrupos()
{
    const QString primeira = Campo(QStringLiteral("MASCGRUPO1"))->AsString();
    for (int n = 1; n <= 9; ++n) {
        if (n >= 2) Campo(QStringLiteral("MASCGRUPO%1").arg(n))->SetAsString(primeira);
        Campo(QStringLiteral("NATURGRUPO%1").arg(n))->SetAsString(n % 2 == 1 ? QStringLiteral("1") : QStringLiteral("-1"));
        Campo(QStringLiteral("TIPOGRUPO%1").arg(n))->SetAsString(QString::number(n <= 2 ? n : 3));
    }
}

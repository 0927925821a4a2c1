#include "nDovraDMDOVRACFGCONTA_U.h"
#include "campos/DOVRACFGCONTA.h"

N_REGISTRAR_CLASSE(TnDovraDMDOVRACFGCONTA);

void TnDovraDMDOVRACFGCONTA::PreencherGrupos()
{
    namespace C = campos::DOVRACFGCONTA;
    const QString* const mascara[] = {&C::MASCGRUPO1, &C::MASCGRUPO2, &C::MASCGRUPO3, &C::MASCGRUPO4,
                                      &C::MASCGRUPO5, &C::MASCGRUPO6, &C::MASCGRUPO7, &C::MASCGRUPO8,
                                      &C::MASCGRUPO9};
    const QString* const natureza[] = {&C::NATURGRUPO1, &C::NATURGRUPO2, &C::NATURGRUPO3, &C::NATURGRUPO4,
                                       &C::NATURGRUPO5, &C::NATURGRUPO6, &C::NATURGRUPO7, &C::NATURGRUPO8,
                                       &C::NATURGRUPO9};
    const QString* const tipo[] = {&C::TIPOGRUPO1, &C::TIPOGRUPO2, &C::TIPOGRUPO3, &C::TIPOGRUPO4, &C::TIPOGRUPO5,
                                   &C::TIPOGRUPO6, &C::TIPOGRUPO7, &C::TIPOGRUPO8, &C::TIPOGRUPO9};
    const QString primeira = Campo(C::MASCGRUPO1)->AsString();
    for (int n = 1; n <= 9; ++n) {
        if (n >= 2) Campo(*mascara[n - 1])->SetAsString(primeira);
        Campo(*natureza[n - 1])->SetAsString(n % 2 == 1 ? QStringLiteral("1") : QStringLiteral("-1"));
        Campo(*tipo[n - 1])->SetAsString(QString::number(n <= 2 ? n : 3));
    }
}

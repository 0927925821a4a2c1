/*
 * Leaves the single mask row open to editing only, by switching off insert and delete on its form,
 * and derives the settings of groups 2 to 9 from group 1.
 */
#include "nDovraDMDovraCfgCentroCusto_U.h"
#include "campos/DOVRACFGCENTROCUSTO.h"

N_REGISTRAR_CLASSE(TnDovraDMDovraCfgCentroCusto);

void TnDovraDMDovraCfgCentroCusto::DepoisConfigurar(TnFormRegistro* form)
{
    TnDovraDMCfgMascara::DepoisConfigurar(form);
    if (form) {
        form->ConfigurarActionForm(nActFInserir, false);
        form->ConfigurarActionForm(nActFExcluir, false);
    }
}

void TnDovraDMDovraCfgCentroCusto::PreencherGrupos()
{
    namespace C = campos::DOVRACFGCENTROCUSTO;
    const QString* const mascara[] = {&C::MASCGRUPO1, &C::MASCGRUPO2, &C::MASCGRUPO3, &C::MASCGRUPO4,
                                      &C::MASCGRUPO5, &C::MASCGRUPO6, &C::MASCGRUPO7, &C::MASCGRUPO8,
                                      &C::MASCGRUPO9};
    const QString* const natureza[] = {&C::NATURGRUPO1, &C::NATURGRUPO2, &C::NATURGRUPO3, &C::NATURGRUPO4,
                                       &C::NATURGRUPO5, &C::NATURGRUPO6, &C::NATURGRUPO7, &C::NATURGRUPO8,
                                       &C::NATURGRUPO9};
    const QVariant primeira = Campo(C::MASCGRUPO1)->Value();
    // The arrays count from 0, so group n sits at n - 1. Natures alternate: group 2 gets -1, group
    // 3 gets 1. Values already there are overwritten, and group 1 keeps its own nature.
    for (int n = 2; n <= 9; ++n) {
        Campo(*mascara[n - 1])->SetValue(primeira);
        Campo(*natureza[n - 1])->SetValue(n % 2 == 1 ? 1 : -1);
    }
}

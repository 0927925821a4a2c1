#include "nDovraDMDovraCfgCentroCusto_U.h"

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
    const QVariant primeira = Campo(QStringLiteral("MASCGRUPO1"))->Value();
    for (int n = 2; n <= 9; ++n) {
        Campo(QStringLiteral("MASCGRUPO%1").arg(n))->SetValue(primeira);
        Campo(QStringLiteral("NATURGRUPO%1").arg(n))->SetValue(n % 2 == 1 ? 1 : -1);
    }
}

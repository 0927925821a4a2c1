// The program's way of showing a transaction dialog: its process form, sized
// and centred, modal.
#include "nDovraPkPbFuncoes_U.h"
#include "registration/nDMPowerParam.h"
#include "ui/nFormularios.h"
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <memory>

namespace {

void mostrarDialogo(TnDMPowerParam& dialogo, int largura, int altura, const std::function<void()>& depoisConstruir)
{
    // Without a form the function returns at once: the callback is not called and nothing is
    // shown.
    std::unique_ptr<QDialog> form(CriarForm(&dialogo));
    if (!form) return;
    // The callback may set parameters, so it has to run before AtualizarParametros.
    if (depoisConstruir) depoisConstruir();
    if (auto* f = dynamic_cast<TnFormProcesso*>(form.get())) f->AtualizarParametros();
    form->setWindowState(Qt::WindowNoState);
    form->resize(largura, altura);
    if (QScreen* tela = QGuiApplication::primaryScreen()) {
        const QRect area = tela->availableGeometry();
        // Centres on the area left free by taskbars. A 950 x 715 dialog in a free area of 1920 x
        // 1040 at 0,0 has its centre at 959,519 and goes to 484,162.
        form->move(area.center() - QPoint(largura / 2, altura / 2));
    }
    form->exec();
    // Done while the form still exists, as `form` deletes it at the end of this function.
    dialogo.nSetForm(nullptr);
}

const TnRegistroGancho g_ganchoMostrarDialogo(GanchoMostrarDialogoTransacao, &mostrarDialogo);

} // namespace

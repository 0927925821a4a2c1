// The program: hands control to the framework's project runner.
#include "ui/nFormularios.h"
#include "ui/nFrmMenuZelbor.h"
#include <QApplication>
#include <cstdio>

// Receives the main menu form while the program runs.
TnFrmMenuZelbor* FrmMenu = nullptr;

int main(int argc, char** argv)
{
    if (!nAmbienteGraficoDisponivel()) {
        std::fputs("Tarvo precisa de um ambiente gráfico para rodar: defina DISPLAY (X11) ou WAYLAND_DISPLAY, "
                   "ou use QT_QPA_PLATFORM=offscreen para rodar sem tela.\n",
                   stderr);
        return 2;
    }
    // Settings in ~/.config/Tarvo/Tarvo.conf, data in ~/.local/share/Tarvo
    // (see TnDMConexao::PastaDados); both names are set before anything reads them.
    QApplication::setOrganizationName(QStringLiteral("Tarvo"));
    QApplication::setApplicationName(QStringLiteral("Tarvo"));
    QApplication app(argc, argv);
    return ExecutarProjeto(QStringLiteral("Financeiro - Zelbor"), QStringLiteral("TTarvoSSplash"),
                           QStringLiteral("TTarvoSMenu"), &FrmMenu, QString());
}

/*
 * Starts the program in stages and tears it down in reverse. The splash and the main form are each
 * held by a unique_ptr, so an early return frees whatever exists by then. Startup failures return
 * 1, while a login that is not accepted returns 0. The schema is updated twice, before the login
 * and again after the libraries are loaded.
 */
#include "ui/nExecutarProjeto.h"
#include "ui/nFrmMenuZelbor.h"
#include "ui/nFrmSplashZelbor.h"
#include "ui/nRegistroForms.h"
#include "ui/nFormularios.h"
#include "core/nDialogos.h"
#include "core/nExceptions.h"
#include "data/nConexao.h"
#include "data/nReferencias.h"
#include "registration/nDMClientDataSet.h"
#include <QApplication>
#include <QDialog>
#include <QLocale>
#include <cstdio>
#include <memory>

int ExecutarProjeto(const QString& titulo, const QString& splashClass, const QString& menuClass,
                    TnFrmMenuZelbor** mainForm, const QString& loginClass)
{
    // The cast also fails for a plain QCoreApplication, which cannot show widgets, so the error
    // goes to stderr instead of a dialog.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        fprintf(stderr, "%s\n", "Tarvo: a aplicação gráfica não foi iniciada.");
        return 1;
    }
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    if (!nInstalarTraducoesQt())
        qWarning("Tarvo: as traduções do Qt para o português não foram encontradas (pacote qt6-translations-l10n).");
    // The message boxes of TnDialogosQt take this name as their window title.
    QApplication::setApplicationDisplayName(titulo);
    // Static because SetDialogos receives its address, which must stay valid after this function
    // returns.
    static TnDialogosQt dialogos;
    SetDialogos(&dialogos);

    std::unique_ptr<QWidget> splashW(nCriarFormRegistrado(splashClass));
    // Null when the created widget is not a TnFrmSplashZelbor; startup then goes on without a
    // splash, hence the check before each use.
    auto* splash = qobject_cast<TnFrmSplashZelbor*>(splashW.get());
    if (splash) {
        splash->Configurar();
        splash->show();
        splash->SetMensagem(QStringLiteral("Conectando ao banco de dados..."));
    }
    try {
        nDMConexao().Conectar();
        nDMConexao().AtualizarSchema();
    } catch (const EnException& e) {
        splashW.reset();
        // The driver's own text goes to the log only.
        if (const auto* b = dynamic_cast<const EnDatabaseError*>(&e); b && !b->Detalhe().isEmpty())
            qWarning("Tarvo: %s", qPrintable(b->Detalhe()));
        nShowMessage(QStringLiteral("Não foi possível conectar ao banco de dados.\n%1").arg(e.Message()));
        return 1;
    }
    if (!loginClass.isEmpty()) {
        std::unique_ptr<QWidget> login(nCriarFormRegistrado(loginClass));
        auto* dlg = qobject_cast<QDialog*>(login.get());
        if (!dlg) {
            nShowMessage(QStringLiteral("Classe '%1' não registrada").arg(loginClass));
            return 1;
        }
        if (splash) splash->hide();
        // exec() blocks here, with the splash hidden so it does not cover the login.
        if (dlg->exec() != QDialog::Accepted) return 0;
        if (splash) splash->show();
    }
    auto* menu = qobject_cast<TnFrmMenuZelbor*>(nCriarFormRegistrado(menuClass));
    if (!menu) {
        splashW.reset();
        nShowMessage(QStringLiteral("Classe '%1' não registrada").arg(menuClass));
        return 1;
    }
    std::unique_ptr<TnFrmMenuZelbor> dono(menu);
    if (mainForm) *mainForm = menu;
    // From here on, dialogs without a parent or an active modal window belong to this form,
    // including those raised while the libraries load.
    nSetMainForm(menu);
    if (splash) splash->SetMensagem(QStringLiteral("Carregando bibliotecas..."));
    menu->AbrirPacotes(menu->Pacotes());
    // The libraries just loaded bring schema files of their own.
    try {
        nDMConexao().AtualizarSchema();
    } catch (const EnException& e) {
        splashW.reset();
        nShowMessage(QStringLiteral("Não foi possível atualizar o banco de dados.\n%1").arg(e.Message()));
        return 1;
    }
    if (splash) splash->SetMensagem(QStringLiteral("Montando o menu..."));
    menu->FormCreate();
    menu->show();
    splashW.reset();
    if (!menu->MensagemPacotes().isEmpty()) nShowMessage(menu->MensagemPacotes());
    // Rows the schema update found pointing at records that do not exist.
    const QString orfas = TnReferencias::TextoAviso(TnReferencias::TomarOrfasEncontradas());
    if (!orfas.isEmpty()) nShowMessage(orfas);
    const int rc = QApplication::exec();
    // The forms still open go with the main form and free their modules;
    // then the remaining named modules.
    if (mainForm) *mainForm = nullptr;
    // Cleared before the form is destroyed, so that a dialog raised during teardown does not take
    // a dying window as its parent.
    nSetMainForm(nullptr);
    dono.reset();
    DestruirTodosDM();
    return rc;
}

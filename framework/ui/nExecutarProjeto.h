#pragma once
// The project runner that starts the application.
#include "core/nGlobal.h"
#include <QString>

class TnFrmMenuZelbor;

// Runs the application: installs the Qt dialogs, shows the splash, connects
// the database and brings its schema up to date, creates the main form
// (*mainForm receives it), loads the plug-in libraries, builds the menu and
// runs the event loop. A QApplication must exist. `loginClass` empty: no
// login. Returns the program's exit code.
NFW_UI_EXPORT int ExecutarProjeto(const QString& titulo, const QString& splashClass, const QString& menuClass,
                               TnFrmMenuZelbor** mainForm, const QString& loginClass = QString());

#pragma once
// The office column. Every table of an office's data keys its rows by it,
// and the user's selection holds the office worked on under the same name:
// the framework spells it only here.
#include <QString>

inline const QString nCampoEscritorio = QStringLiteral("CODIGOESCRIT");

/*
 * Resolves the temporary folder from the settings on each call, treating a setting of blanks as
 * unset.
 */
#include "core/nPastaTemp.h"
#include <QDir>
#include <QSettings>

QString PegarDirTemp()
{
    QString pasta = QSettings().value(SnChavePastaTemporaria).toString().trimmed();
    if (pasta.isEmpty()) pasta = QDir::tempPath();
    pasta = QDir::fromNativeSeparators(pasta);
    QDir().mkpath(pasta);
    if (!pasta.endsWith(u'/')) pasta += u'/';
    return pasta;
}

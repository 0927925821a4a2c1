// The folder of a test run's settings (XDG_CONFIG_HOME): on a memory file
// system when the machine has one, since every form that closes writes its
// size there and a settings file is synced to disk on each write.
#pragma once
#include <QDir>
#include <QFileInfo>
#include <QString>

inline QString nModeloPastaConfiguracaoTestes()
{
    const QFileInfo memoria(QStringLiteral("/dev/shm"));
    const QString pasta = memoria.isDir() && memoria.isWritable() ? memoria.filePath() : QDir::tempPath();
    return pasta + QStringLiteral("/tarvo-config-XXXXXX");
}

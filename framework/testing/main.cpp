// Main of the non-visual test programs: a QCoreApplication, no display.
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QLocale>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    // Settings the tests write (the program's options) go to a folder of
    // this run, never to the user's own configuration.
    QTemporaryDir configuracao;
    if (configuracao.isValid()) qputenv("XDG_CONFIG_HOME", configuracao.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

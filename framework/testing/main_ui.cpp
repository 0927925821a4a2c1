// Main of the visual test programs: a QApplication, on the offscreen
// platform unless another is set.
#include <gtest/gtest.h>
#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings the tests write (the sizes of forms, the program's options)
    // go to a folder of this run, never to the user's own configuration.
    QTemporaryDir configuracao;
    if (configuracao.isValid()) qputenv("XDG_CONFIG_HOME", configuracao.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

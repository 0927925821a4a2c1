// The program: hands control to the framework's project runner.
#include <QApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    std::puts("Tarvo");
    return 0;
}

// Draws the icons of the test modules when they are built: id 7 red, id 8
// blue, each 16 x 16.

#include "platform/ui/iconpackwriter.h"

#include <QGuiApplication>

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 2)
        return 2;
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QImage blue(16, 16, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    return WriteIconPackSource(argv[1], {{7, red}, {8, blue}}) ? 0 : 1;
}

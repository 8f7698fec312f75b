// Draws the icons of the test modules when they are built: id 7 red, id 8
// blue, each 16 x 16.

#include "platform/ui/iconpackwriter.h"

int main(int argc, char** argv) {
    return RunIconPackWriter(argc, argv, [] {
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        QImage blue(16, 16, QImage::Format_ARGB32);
        blue.fill(Qt::blue);
        return DrawnIcons{{7, red}, {8, blue}};
    });
}

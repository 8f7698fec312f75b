// Draws the engine picker's pictures when the library is built: icon
// 501 + index shows the pair of that index, the source language's letter
// on its colour at the left and the target's at the right.

#include "browser/toolbar/pairtable.h"
#include "platform/ui/iconpackwriter.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>

namespace {

constexpr QRgb kColors[] = {0xFF1F5FBF, 0xFFC0282D, 0xFFD98A00, 0xFF2E7D32, 0xFF5D4037,
                            0xFF00838F, 0xFF6A1B9A, 0xFF9E9D24, 0xFF37474F, 0xFFAD1457};

void drawHalf(QPainter& painter, size_t language, int left) {
    const QRect half(left, 0, 8, 16);
    painter.fillRect(half, QColor::fromRgb(kColors[language]));
    painter.setPen(Qt::white);
    painter.drawText(half, Qt::AlignCenter,
                     QString(QChar(kPickerLanguages[language].english.front())));
}

QImage pairIcon(size_t source, size_t target) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    drawHalf(painter, source, 0);
    drawHalf(painter, target, 8);
    return image;
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    if (argc != 2)
        return 2;
    std::vector<std::pair<int, QImage>> icons;
    for (size_t source = 0; source < kPickerLanguages.size(); ++source)
        for (size_t target = 0; target < kPickerLanguages.size(); ++target)
            icons.emplace_back(kFirstPairIcon + int(source * kPickerLanguages.size() + target),
                               pairIcon(source, target));
    return WriteIconPackSource(argv[1], icons) ? 0 : 1;
}

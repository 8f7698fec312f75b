/*
 * Draws the small pictures of language pairs and registers a drawing function for each under a
 * name built from the two languages. Ten languages give 10 x 9 = 90 ordered pairs, and the unknown
 * picture makes 91 names. The table supplies the text of the name, the letter and the colour, so a
 * new row adds its pairs without other changes.
 */
#include "engine/languagepickerbitmaps.h"

#include "engine/enginechooser_.h"
#include "platform/ui/resources.h"

#include <QPainter>
#include <QPixmap>

#include <array>

namespace {

struct PictureLanguage {
    // Used twice: whole as part of the registered name, and its first letter in the picture. The
    // ten initials differ, which keeps the halves apart.
    const char* name;
    QRgb colour;
};

constexpr std::array<PictureLanguage, 10> kLanguages{{
    {"Chinese", 0xffc0392b},
    {"English", 0xff2c5aa0},
    {"French", 0xff1f7a8c},
    {"German", 0xff5d5d5d},
    {"Italian", 0xff2e8b57},
    {"Japanese", 0xffb03060},
    {"Korean", 0xff6a4c9c},
    {"Portuguese", 0xff8b6914},
    {"Russian", 0xff4a6fa5},
    {"Spanish", 0xffc46210},
}};

constexpr int kWidth = 28;
constexpr int kHeight = 16;
// Two halves of 12 leave 28 - 24 = 4 pixels in the middle for the arrow.
constexpr int kHalf = 12;

void drawHalf(QPainter& painter, const QRect& place, QColor colour, QChar letter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // One pixel stays free above and below, so the box is 14 high in a picture of 16.
    painter.drawRoundedRect(place.adjusted(0, 1, 0, -1), 2, 2);
    painter.setPen(Qt::white);
    painter.drawText(place, Qt::AlignCenter, QString(letter));
}

QPixmap pairPicture(const PictureLanguage& source, const PictureLanguage& target) {
    QPixmap picture(kWidth, kHeight);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setPixelSize(kHeight - 5);
    font.setBold(true);
    painter.setFont(font);
    drawHalf(painter, QRect(0, 0, kHalf, kHeight), QColor::fromRgb(source.colour),
             QLatin1Char(source.name[0]));
    drawHalf(painter, QRect(kWidth - kHalf, 0, kHalf, kHeight), QColor::fromRgb(target.colour),
             QLatin1Char(target.name[0]));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // A triangle from x = 13 to its tip at x = 15, between y = 5 and y = 11, pointing from source
    // to target.
    const QPointF arrow[] = {{kHalf + 1.0, kHeight / 2.0 - 3},
                             {kWidth - kHalf - 1.0, kHeight / 2.0},
                             {kHalf + 1.0, kHeight / 2.0 + 3}};
    painter.drawPolygon(arrow, 3);
    return picture;
}

QPixmap unknownPicture() {
    QPixmap picture(kWidth, kHeight);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QFont font = painter.font();
    font.setPixelSize(kHeight - 4);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::darkGray);
    // An outline one pixel wide reaches one past the given size, hence the - 1 to keep the right
    // and bottom edges inside.
    painter.drawRect(0, 0, kWidth - 1, kHeight - 1);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("?"));
    return picture;
}

} // namespace

void RegisterLanguagePickerBitmaps() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const std::string prefix = EngineChooser_::kBitmapPrefix;
    for (const PictureLanguage& source : kLanguages) {
        for (const PictureLanguage& target : kLanguages) {
            // Comparing addresses is enough, as both loops walk the same array. The references
            // captured below stay valid because that array lives as long as the program.
            if (&source != &target)
                RegisterNamedBitmap(prefix + source.name + target.name,
                                    [&source, &target] { return pairPicture(source, target); });
        }
    }
    RegisterNamedBitmap(prefix + "UNKNOWN", std::function<QPixmap()>(unknownPicture));
}

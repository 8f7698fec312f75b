/*
 * Keeps icons, bitmaps and image lists as heap objects behind handles, with QImage doing the work.
 * The caller owns each handle it is given and frees it once with the matching function. Bitmaps
 * and lists hold their own scaled copy, so an icon may be destroyed right after use. Functions
 * that take a handle accept null.
 */
#include "platform/ui/icons.h"

#include "platform/ui/moduleicons.h"

#include <QPainter>

#include <vector>

struct IconHandle {
    QImage image;
};

struct BitmapHandle {
    QImage image;
};

struct ImageListHandle {
    QSize size;
    std::vector<QImage> images;
};

namespace {

constexpr int kSmallIcon = 16;

QColor colorOf(COLORREF color) {
    // Red sits in the lowest byte: 0xFF8000 is red 0, green 0x80, blue 0xFF.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

} // namespace

COLORREF GetSysColor(int index) {
    return index == COLOR_MENUTEXT ? RGB(0, 0, 0) : RGB(0xF0, 0xF0, 0xF0);
}

UINT ExtractIconExA(LPCSTR path, int index, HICON* large, HICON* small, UINT count) {
    // Only resource ids are served, not positions: -101 asks for resource 101. A call turned down
    // here leaves *small as it was.
    if (!path || large || !small || count == 0 || index >= 0)
        return 0;
    *small = nullptr;
    QImage image = ReadModuleIcon(path, -index);
    if (image.isNull())
        return 0;
    *small = CreateIconFromImage(
        image.scaled(kSmallIcon, kSmallIcon, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return 1;
}

HICON CreateIconFromImage(const QImage& image) {
    if (image.isNull())
        return nullptr;
    // A format with alpha keeps the transparent pixels for later drawing.
    return new IconHandle{image.convertToFormat(QImage::Format_ARGB32)};
}

BOOL DestroyIcon(HICON icon) {
    delete icon;
    return icon ? TRUE : FALSE;
}

QImage ImageOfIcon(HICON icon) {
    return icon ? icon->image : QImage();
}

HBITMAP CreateIconBitmap(HICON icon, int width, int height, COLORREF background) {
    if (!icon || width <= 0 || height <= 0)
        return nullptr;
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colorOf(background));
    QPainter painter(&image);
    // The icon is stretched to the whole bitmap, and the background shows through its transparent
    // parts.
    painter.drawImage(QRect(0, 0, width, height), icon->image);
    painter.end();
    return new BitmapHandle{image};
}

QImage ImageOfBitmap(HBITMAP bitmap) {
    return bitmap ? bitmap->image : QImage();
}

BOOL DeleteBitmap(HBITMAP bitmap) {
    delete bitmap;
    return bitmap ? TRUE : FALSE;
}

// The flags, initial size and growth step are ignored; the vector grows as needed.
HIMAGELIST ImageList_Create(int width, int height, UINT, int, int) {
    if (width <= 0 || height <= 0)
        return nullptr;
    return new ImageListHandle{QSize(width, height), {}};
}

BOOL ImageList_Destroy(HIMAGELIST list) {
    delete list;
    return list ? TRUE : FALSE;
}

int ImageList_AddIcon(HIMAGELIST list, HICON icon) {
    if (!list || !icon)
        return -1;
    // Scaling on entry gives the whole list one image size. Images are only appended, so an index
    // handed out stays valid as long as the list.
    list->images.push_back(
        icon->image.scaled(list->size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    return int(list->images.size()) - 1;
}

int ImageList_GetImageCount(HIMAGELIST list) {
    return list ? int(list->images.size()) : 0;
}

QImage ImageListImage(HIMAGELIST list, int index) {
    if (!list || index < 0 || size_t(index) >= list->images.size())
        return {};
    return list->images[size_t(index)];
}

#pragma once
// Icons and bitmaps by handle, and the image lists of the common controls.
// Icons come from the icon resources of a module file (moduleicons.h).

#include "platform/win/wintypes.h"

#include <QImage>

#include <string>

struct IconHandle;
using HICON = IconHandle*;
struct BitmapHandle;
using HBITMAP = BitmapHandle*;
struct ImageListHandle;
using HIMAGELIST = ImageListHandle*;

constexpr int COLOR_MENU = 4;
constexpr int COLOR_MENUTEXT = 7;
COLORREF GetSysColor(int index);
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}

// Icons of the module at `path`: with a negative `index` the one whose
// resource id is -index. Only small icons (16 x 16) are given here: `large`
// must be null. The number of icons given (0 or 1).
UINT ExtractIconExA(LPCSTR path, int index, HICON* large, HICON* small, UINT count);
BOOL DestroyIcon(HICON icon);
HICON CreateIconFromImage(const QImage& image);
QImage ImageOfIcon(HICON icon);

// A bitmap of the given size showing the icon on a plain colour.
HBITMAP CreateIconBitmap(HICON icon, int width, int height, COLORREF background);
QImage ImageOfBitmap(HBITMAP bitmap);
BOOL DeleteBitmap(HBITMAP bitmap);

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR32 = 0x0020;

HIMAGELIST ImageList_Create(int width, int height, UINT flags, int initial, int grow);
BOOL ImageList_Destroy(HIMAGELIST list);
// The index of the new image, -1 on failure.
int ImageList_AddIcon(HIMAGELIST list, HICON icon);
int ImageList_GetImageCount(HIMAGELIST list);
// A null image for an index out of range.
QImage ImageListImage(HIMAGELIST list, int index);

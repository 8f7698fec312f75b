/*
 * Keeps program icons as PNG bytes in the registry and turns them back into icons. Storing,
 * reading and removing build the same key from the file name of the path, so a program is found
 * whatever its directory, and two programs with the same file name share one set. A lookup tries
 * the registry first and turns to the program file only when nothing usable is stored.
 */
#include "platform/ui/programicons.h"

#include "platform/registry/registry.h"
#include "platform/ui/moduleicons.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QPixmap>

#include <vector>

namespace {

constexpr int kStoredSize = 32;
// A stored picture larger than this is not read.
constexpr DWORD kLargestPicture = 256 * 1024;

std::u16string iconsKey(const std::u16string& programPath) {
    // The directory is dropped: /opt/bin/Tool leads to Applications\Tool\Icons.
    const QString file = QFileInfo(QString::fromStdU16String(programPath)).fileName();
    return u"Applications\\" + file.toStdU16String() + u"\\Icons";
}

std::u16string valueName(int iconId) {
    return QString::number(iconId).toStdU16String();
}

} // namespace

bool StoreProgramIcon(const std::u16string& programPath, int iconId, const QIcon& icon) {
    // A path that ends in a slash has no file name, and its key would belong to no program.
    if (icon.isNull() || QFileInfo(QString::fromStdU16String(programPath)).fileName().isEmpty())
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // QIcon scales pictures down but not up, so an icon that has only a 16 by 16 picture is stored
    // at that size.
    if (!icon.pixmap(kStoredSize, kStoredSize).toImage().save(&buffer, "PNG"))
        return false;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CLASSES_ROOT, iconsKey(programPath).c_str(), 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return false;
    const bool stored = RegSetValueExW(key, valueName(iconId).c_str(), 0, REG_BINARY,
                                       reinterpret_cast<const BYTE*>(png.constData()),
                                       DWORD(png.size())) == ERROR_SUCCESS;
    RegCloseKey(key);
    return stored;
}

void RemoveProgramIcons(const std::u16string& programPath) {
    RegDeleteTreeW(HKEY_CLASSES_ROOT, iconsKey(programPath).c_str());
}

namespace {

QIcon storedIcon(const std::u16string& programPath, int iconId) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, iconsKey(programPath).c_str(), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return {};
    const std::u16string name = valueName(iconId);
    DWORD type = 0;
    DWORD size = 0;
    std::vector<BYTE> png;
    // Without a buffer the query gives only type and size, so both are checked before any memory
    // is taken for the bytes.
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
        type == REG_BINARY && size > 0 && size <= kLargestPicture) {
        png.resize(size);
        // After a failed read the buffer must not go on to the decoder; empty, it leads to the
        // null icon below.
        if (RegQueryValueExW(key, name.c_str(), nullptr, &type, png.data(), &size) != ERROR_SUCCESS)
            png.clear();
    }
    RegCloseKey(key);
    QImage picture;
    if (png.empty() || !picture.loadFromData(png.data(), int(png.size()), "PNG"))
        return {};
    return QIcon(QPixmap::fromImage(picture));
}

} // namespace

QIcon ExtractIcon(const std::u16string& programPath, int iconId) {
    if (QIcon stored = storedIcon(programPath, iconId); !stored.isNull())
        return stored;
    const QImage packed =
        ReadModuleIcon(QString::fromStdU16String(programPath).toStdString(), iconId);
    return packed.isNull() ? QIcon() : QIcon(QPixmap::fromImage(packed));
}

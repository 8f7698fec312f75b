#include "platform/browser/host/toolbarmirror.h"

#include "platform/browser/toolbarcontrol.h"

#include <QBuffer>
#include <QJsonObject>

namespace {

QString dataUrlOf(const QImage& image) {
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + QString::fromLatin1(png.toBase64());
}

} // namespace

QJsonArray ToolbarButtonsMessage(const std::vector<HWND>& toolbars) {
    QJsonArray buttons;
    for (HWND toolbar : toolbars)
        for (const ToolbarButtonView& button : ToolbarButtons(toolbar))
            buttons.append(QJsonObject{{"toolbar", qint64(reinterpret_cast<uintptr_t>(toolbar))},
                                       {"id", button.id},
                                       {"text", QString::fromStdU16String(button.text)},
                                       {"image", dataUrlOf(button.image)},
                                       {"enabled", button.enabled},
                                       {"checked", button.checked},
                                       {"showText", button.showText},
                                       {"dropDown", button.dropDown},
                                       {"wholeDropDown", button.wholeDropDown}});
    return buttons;
}

QJsonArray MenuItemsMessage(const std::vector<MenuItemView>& items) {
    QJsonArray list;
    for (const MenuItemView& item : items)
        list.append(QJsonObject{{"id", qint64(item.id)},
                                {"text", QString::fromStdU16String(item.text)},
                                {"separator", item.separator},
                                {"checked", item.checked},
                                {"grayed", item.grayed},
                                {"image", dataUrlOf(ImageOfBitmap(item.bitmap))},
                                {"items", MenuItemsMessage(item.items)}});
    return list;
}

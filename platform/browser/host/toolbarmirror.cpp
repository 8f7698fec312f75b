/*
 * Turns toolbar buttons and popup menu items into JSON arrays for the extension. Pictures travel
 * inside the values as PNG data URLs. Menu texts pass through MenuItemLabel first, while button
 * texts go out as they are.
 */
#include "platform/browser/host/toolbarmirror.h"

#include "platform/browser/toolbarcontrol.h"

#include <QBuffer>
#include <QJsonObject>

namespace {

// A null image gives an empty string rather than a data URL without content.
QString dataUrlOf(const QImage& image) {
    if (image.isNull())
        return {};
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name to tell it from.
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + QString::fromLatin1(png.toBase64());
}

} // namespace

// The buttons of all toolbars form one flat list in the order given. Each carries its toolbar's
// handle as a number, so equal ids on two toolbars stay distinct.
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

std::u16string MenuItemLabel(std::u16string_view text) {
    std::u16string label;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'&') {
            label += text[i];
            continue;
        }
        // A lone "&" at the end marks nothing and is dropped.
        if (i + 1 == text.size())
            break;
        // "(&C)": the key in brackets after the words, gone with them.
        if (!label.empty() && label.back() == u'(' && i + 2 < text.size() && text[i + 2] == u')' &&
            text[i + 1] != u'&') {
            // The "(" is already in the label, so it is taken back. Adding 2 moves i from "&" to
            // ")", and the loop steps past it: "A(&C)B" gives "AB".
            label.pop_back();
            i += 2;
            continue;
        }
        // Copies the character after the marker unexamined, so "&&" gives one "&" that is not read
        // as a marker again.
        label += text[++i];
    }
    return label;
}

// Calls itself for submenus; an item without one gets an empty "items" array.
QJsonArray MenuItemsMessage(const std::vector<MenuItemView>& items) {
    QJsonArray list;
    for (const MenuItemView& item : items)
        list.append(QJsonObject{{"id", qint64(item.id)},
                                {"text", QString::fromStdU16String(MenuItemLabel(item.text))},
                                {"separator", item.separator},
                                {"checked", item.checked},
                                {"grayed", item.grayed},
                                {"image", dataUrlOf(ImageOfBitmap(item.bitmap))},
                                {"items", MenuItemsMessage(item.items)}});
    return list;
}

/*
 * Provides a menu whose items are measured and drawn by the menu itself, in the preferred font of
 * a chosen language. A proxy style set on each UnicodeMenu catches the menu item calls and passes
 * them to MeasureItem and DrawItem; both reserve the same check mark column and look the font up
 * afresh, so size and drawing agree. AppendMenuUnicode adds to either kind of menu, with plain
 * menus limited to the ANSI code page.
 */
#include "framework/unicodemenu.h"

#include "framework/controlbitmaps.h"
#include "framework/fontprefs.h"
#include "framework/textconversions.h"
#include "framework/transparentbitmap.h"
#include "framework/uilanguage.h"
#include "platform/led/textfont.h"
#include "platform/ui/commands.h"
#include "platform/ui/qtext.h"
#include "platform/ui/resources.h"

#include <QAction>
#include <QFontMetrics>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

#include <algorithm>

namespace {

// Draws and measures the owner-drawn items of Unicode menus.
class UnicodeMenuStyle : public QProxyStyle {
public:
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        auto* menu = dynamic_cast<const UnicodeMenu*>(widget);
        auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // Separators, other elements and other widgets are left to the base style.
        if (element == CE_MenuItem && menu != nullptr && item != nullptr &&
            item->menuItemType != QStyleOptionMenuItem::Separator) {
            UINT state = 0;
            if (item->state & State_Selected) {
                state |= ODS_SELECTED;
            }
            if (!(item->state & State_Enabled)) {
                state |= ODS_GRAYED;
            }
            if (item->checked) {
                state |= ODS_CHECKED;
            }
            menu->DrawItem(*painter, item->rect, item->text.toStdU16String(), state);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        auto* menu = dynamic_cast<const UnicodeMenu*>(widget);
        auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (type == CT_MenuItem && menu != nullptr && item != nullptr &&
            item->menuItemType != QStyleOptionMenuItem::Separator) {
            return menu->MeasureItem(item->text.toStdU16String());
        }
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
};

// An empty name takes the UI language at the moment of the call; a menu does not follow a later
// change until SetLanguage is called again.
std::u16string LanguageOrUI(const std::u16string& language) {
    if (!language.empty()) {
        return language;
    }
    return QString::fromStdString(UILanguageName(GetUILanguage())).toStdU16String();
}

// Either of the two gray flags disables the item. Without MF_CHECKED the check state is left
// alone, so a mark set earlier is not cleared here.
void ApplyFlags(QAction* action, UINT flags) {
    action->setEnabled(!(flags & (MF_GRAYED | MF_DISABLED)));
    if (flags & MF_CHECKED) {
        action->setCheckable(true);
        action->setChecked(true);
    }
}

} // namespace

UnicodeMenu::UnicodeMenu(const std::u16string& language, QWidget* parent)
    : QMenu(parent), fLanguage(LanguageOrUI(language)) {
    RegisterControlBitmaps();
    fCheckMark = LoadBitmapResource(kCheckMarkBitmap);
    // Both sizes are read before the new style is set, so they come from the style the menu had
    // until then.
    fCheckWidth = style()->pixelMetric(QStyle::PM_IndicatorWidth);
    fCheckHeight = style()->pixelMetric(QStyle::PM_IndicatorHeight);
    auto* owner = new UnicodeMenuStyle;
    // setStyle does not take ownership; as a child, the style is deleted with the menu.
    owner->setParent(this);
    setStyle(owner);
}

UnicodeMenu::~UnicodeMenu() = default;

void UnicodeMenu::SetLanguage(const std::u16string& language) {
    fLanguage = LanguageOrUI(language);
    update();
}

BOOL UnicodeMenu::AppendItem(UINT flags, UINT commandId, const std::u16string& text) {
    // Separators are stored too, with whatever text was passed, so an action's data is the index
    // of its own entry in `fItems`.
    fItems.push_back(text);
    QAction* action =
        (flags & MF_SEPARATOR) ? addSeparator() : addAction(QString::fromStdU16String(text));
    action->setData(int(fItems.size() - 1));
    action->setProperty("ownerDrawn", true);
    SetCommandId(action, commandId);
    ApplyFlags(action, flags | MF_OWNERDRAW);
    return TRUE;
}

QFont UnicodeMenu::GetItemFont() const {
    return MakeQFont(TextFontFromLogFont(GetFontPrefW(fLanguage, true)));
}

QSize UnicodeMenu::MeasureItem(const std::u16string& text) const {
    QFontMetrics metrics(GetItemFont());
    const QString shown = QString::fromStdU16String(text);
    // The text starts one pixel past the check mark, and its last glyph may
    // reach past its advance; a little room keeps it off the menu's edge.
    const int textWidth =
        std::max(metrics.horizontalAdvance(shown), metrics.boundingRect(shown).right() + 1);
    // With a check width of 13, a text of 40 and a font height of 16 this gives 13 + 1 + 40 + 4 =
    // 58 by 16.
    return QSize(fCheckWidth + 1 + textWidth + metrics.height() / 4, metrics.height());
}

void UnicodeMenu::DrawItem(QPainter& painter, const QRect& itemRect, const std::u16string& text,
                           UINT state) const {
    // Font and pen change below; without the save and restore they would carry over to whatever is
    // drawn next.
    painter.save();
    const QFont font = GetItemFont();
    painter.setFont(font);
    const bool selected = state & ODS_SELECTED;
    const QPalette& colors = palette();
    const QColor background = colors.color(selected ? QPalette::Highlight : QPalette::Window);
    // Gray wins over selected: such an item has the highlight behind it but the disabled text
    // colour.
    const QColor foreground =
        (state & ODS_GRAYED)
            ? colors.color(QPalette::Disabled, QPalette::WindowText)
            : colors.color(selected ? QPalette::HighlightedText : QPalette::WindowText);
    QRect textRect = itemRect;
    // The check mark column stays outside the filled part, so a selected item's highlight begins
    // at the text.
    textRect.setLeft(itemRect.left() + fCheckWidth + 1);
    painter.fillRect(textRect, background);
    const QString shown = QString::fromStdU16String(text);
    const QFontMetrics metrics(font);
    // drawText at a point takes the baseline, so the ascent is added to the top edge.
    const QPoint origin(textRect.left(), textRect.top() + metrics.ascent());
    if ((state & ODS_GRAYED) && !selected) {
        // Drawn first and one pixel right and down, so the gray text on top leaves a light edge
        // showing.
        painter.setPen(Qt::white); // etched
        painter.drawText(origin + QPoint(1, 1), shown);
    }
    painter.setPen(foreground);
    painter.drawText(origin, shown);
    if ((state & ODS_CHECKED) && !fCheckMark.isNull()) {
        // White is the colour left out, so only the mark itself covers the column.
        DrawTransparentBitmap(painter, fCheckMark, itemRect.left(), textRect.top(), Qt::white);
    }
    painter.restore();
}

BOOL AppendMenuUnicode(QMenu* menu, UINT flags, UINT commandId, const std::u16string& text) {
    // The cast gives null for a null menu too, so the test for null can come after it.
    if (auto* unicode = dynamic_cast<UnicodeMenu*>(menu)) {
        return unicode->AppendItem(flags, commandId, text);
    }
    if (menu == nullptr) {
        return FALSE;
    }
    // A plain menu shows what the ANSI code page can hold of the text.
    QAction* action = (flags & MF_SEPARATOR)
                          ? menu->addSeparator()
                          : menu->addAction(QStringFromAnsi(WideToMultiByte(text)));
    SetCommandId(action, commandId);
    ApplyFlags(action, flags);
    return TRUE;
}

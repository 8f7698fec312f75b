#pragma once
// A popup menu whose items carry UTF-16 texts in the font of a chosen
// language, drawn by the menu itself (with their own colours, an etched look
// when disabled and a check-mark bitmap), so that texts of any language
// show whatever the ANSI code page is. AppendMenuUnicode adds an item to any
// menu: drawn so in a UnicodeMenu, converted to the ANSI code page otherwise.

#include "platform/win/wintypes.h"

#include <QFont>
#include <QMenu>
#include <QPixmap>

#include <string>
#include <vector>

class QAction;
class QPainter;

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_SEPARATOR = 0x0800;

// Item states as the drawing gets them.
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_CHECKED = 0x0008;

class UnicodeMenu : public QMenu {
public:
    // An empty name means the UI language's ("English" or "Japanese").
    explicit UnicodeMenu(const std::u16string& language, QWidget* parent = nullptr);
    ~UnicodeMenu() override;

    const std::u16string& GetLanguage() const { return fLanguage; }
    // The items' font follows the new language; empty means the UI language's.
    void SetLanguage(const std::u16string& language);
    // Stores the text and appends an owner-drawn item whose data is its index.
    BOOL AppendItem(UINT flags, UINT commandId, const std::u16string& text);
    const std::u16string& GetItemText(size_t index) const { return fItems.at(index); }

    // The item font: the font preference of the menu's language.
    QFont GetItemFont() const;
    QSize MeasureItem(const std::u16string& text) const;
    void DrawItem(QPainter& painter, const QRect& itemRect, const std::u16string& text,
                  UINT state) const;

private:
    std::u16string fLanguage;
    std::vector<std::u16string> fItems;
    QPixmap fCheckMark;
    int fCheckWidth;
    int fCheckHeight;
};

// Returns TRUE when the item was appended.
BOOL AppendMenuUnicode(QMenu* menu, UINT flags, UINT commandId, const std::u16string& text);

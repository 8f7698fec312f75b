/*
 * Fills two popup menus from lists, giving each item a command id equal to the start of its range
 * plus an offset. Both fillers empty the menu first, so they can run at each opening. An empty
 * list yields a placeholder item, and entries outside the id range are only counted, for a grayed
 * note at the end.
 */
#include "editor/document/wordsubmenus.h"

#include "editor/document/documentcommands.h"
#include "framework/localizedtext.h"
#include "framework/textconversions.h"
#include "framework/unicodemenu.h"

#include <QMenu>

namespace {

using namespace DocumentCommand;

// Counts the ellipsis: a longer text keeps 17 characters and gains three dots.
constexpr size_t kBookmarkTextLength = 20;

std::u16string Number(int64_t value) {
    return QString::number(value).toStdU16String();
}

// A grayed last item telling how many items did not fit.
void AppendCutNote(QMenu* menu, size_t left) {
    if (left == 0)
        return;
    const std::u16string count = Number(int64_t(left));
    const std::u16string text = ByUILanguageW("(", "（ほか ") + count +
                                ByUILanguageW(" more not shown)", " 件は表示されません）");
    AppendMenuUnicode(menu, MF_SEPARATOR, 0, {});
    AppendMenuUnicode(menu, MF_GRAYED, 0, text);
}

// A menu takes a single ampersand as the mark of an access key; a doubled one shows as a literal
// character.
std::u16string DoubleAmpersands(const std::u16string& text) {
    std::u16string doubled;
    for (char16_t c : text) {
        doubled += c;
        if (c == u'&')
            doubled += c;
    }
    return doubled;
}

} // namespace

// A maximum below 3 returns the text whole, which also keeps maximum - 3 from wrapping. With
// keepStart false the end of the text survives and the dots lead.
std::u16string ShortenWithEllipsis(const std::u16string& text, size_t maximum, bool keepStart) {
    if (text.size() <= maximum || maximum < 3)
        return text;
    if (keepStart)
        return text.substr(0, maximum - 3) + u"...";
    return u"..." + text.substr(text.size() - (maximum - 3));
}

// The two lists run in parallel, and the shorter one ends the loop. The id comes from the value in
// indices, not from the position in the menu, so skipped entries don't shift the others.
bool FillAlternatesSubmenu(QMenu* menu, const std::vector<AltWordEntry>& entries,
                           const std::vector<int32_t>& indices) {
    menu->clear();
    const int64_t last = int64_t(kLastAlternateItem - kFirstAlternateItem);
    size_t left = 0;
    bool listed = false;
    for (size_t i = 0; i < entries.size() && i < indices.size(); ++i) {
        if (indices[i] < 0 || indices[i] > last) {
            ++left;
            continue;
        }
        AppendMenuUnicode(menu, MF_STRING, kFirstAlternateItem + UINT(indices[i]),
                          TrimWhitespace(entries[i].translation));
        listed = true;
    }
    // The placeholder carries the same id as index 0, so the caller needs the false result to tell
    // them apart. It also appears when every entry was out of range, followed by the note.
    if (!listed) {
        AppendMenuUnicode(menu, MF_STRING, kFirstAlternateItem,
                          ByUILanguageW("No alternates available", "別訳語候補はありません"));
    }
    AppendCutNote(menu, left);
    return listed;
}

void FillBookmarksSubmenu(QMenu* menu, const std::vector<BookmarkItem>& bookmarks,
                          int32_t sentences) {
    menu->clear();
    if (bookmarks.empty()) {
        AppendMenuUnicode(menu, MF_STRING, kFirstBookmarkItem,
                          ByUILanguageW("No bookmarks", "ブックマークはありません"));
        return;
    }
    // Both ends of the range are usable, hence the + 1.
    const size_t room = size_t(kLastBookmarkItem - kFirstBookmarkItem) + 1;
    for (size_t k = 0; k < bookmarks.size() && k < room; ++k) {
        const BookmarkItem& bookmark = bookmarks[k];
        const std::u16string text =
            ShortenWithEllipsis(DoubleAmpersands(bookmark.text), kBookmarkTextLength, true);
        // Sentence numbers are stored from zero and shown from one: sentence 4 of 12 reads " 5 of
        // 12 (...)".
        const std::u16string item = u" " + Number(int64_t(bookmark.sentence) + 1) + u" of " +
                                    Number(sentences) + u" (" + text + u")";
        // The id encodes the position in the list, not the sentence number, so a handler must look
        // it up in the same order.
        AppendMenuUnicode(menu, bookmark.selected ? MF_CHECKED : MF_STRING,
                          kFirstBookmarkItem + UINT(k), item);
    }
    // Comparing first keeps the unsigned subtraction from wrapping when everything fits.
    AppendCutNote(menu, bookmarks.size() > room ? bookmarks.size() - room : 0);
}

#pragma once
// The two submenus the document fills as they open: the alternatives of the
// word at the caret and the list of bookmarks. Their items carry ids of the
// ranges the document handles (documentcommands.h); a list longer than its
// range is cut there and the menu says how many items it leaves out.

#include "engine/altwordentry.h"

#include <cstdint>
#include <string>
#include <vector>

class QMenu;

// A text longer than `maximum` becomes its first maximum - 3 characters and
// "...".
std::u16string ShortenWithEllipsis(const std::u16string& text, size_t maximum, bool keepStart);

// Empties the menu and lists each entry's translation (without surrounding
// white space) under 33102 + its index; "No alternates available" without
// any. Entries whose index lies past the range are left out. False when the
// menu lists nothing.
bool FillAlternatesSubmenu(QMenu* menu, const std::vector<AltWordEntry>& entries,
                           const std::vector<int32_t>& indices);

struct BookmarkItem {
    int32_t sentence;
    // The sentence's source text without its leading white space.
    std::u16string text;
    bool selected;
};
// Empties the menu and lists the bookmarks in order under 35106 + k, as
// " <sentence + 1> of <sentences> (<text>)"; "No bookmarks" without any.
void FillBookmarksSubmenu(QMenu* menu, const std::vector<BookmarkItem>& bookmarks,
                          int32_t sentences);

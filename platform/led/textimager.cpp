/*
 * Holds what an imager needs before any layout: its store, default font and colours, window
 * rectangle and selection. Setters compare or store the new value, mark the layout stale through
 * InvalidateLayout where rows depend on it, and then ask for a redraw. Redraws end in
 * RefreshWindowRect, which does nothing here and is left to subclasses. The imager registers with
 * its store as a marker owner, and DidUpdateText then carries the selection through changes of the
 * text.
 */
#include "platform/led/textimager.h"

#include "platform/led/chunkedarraytextstore.h"

#include <QChar>
#include <QPainter>
#include <QPalette>

#include <algorithm>
#include <stdexcept>

TextImager::TextImager() = default;

// HookLosingTextStore is not called here: the subclass part is already destroyed, so its override
// could no longer be reached.
TextImager::~TextImager() {
    if (fTextStore != nullptr) {
        fTextStore->RemoveMarkerOwner(this);
    }
}

void TextImager::SpecifyTextStore(ChunkedArrayTextStore* store) {
    if (store == fTextStore) {
        return;
    }
    if (fTextStore != nullptr) {
        // Called while fTextStore is still the old store and the imager still its marker owner, so
        // a subclass can use both to clean up. The gaining hook likewise runs only after the new
        // store is set and registered.
        HookLosingTextStore();
        fTextStore->RemoveMarkerOwner(this);
    }
    fTextStore = store;
    fSelStart = fSelEnd = 0;
    if (fTextStore != nullptr) {
        fTextStore->AddMarkerOwner(this);
        HookGainedNewTextStore();
    }
}

ChunkedArrayTextStore& TextImager::GetTextStore() const {
    if (fTextStore == nullptr) {
        throw std::logic_error("TextImager: no text store");
    }
    return *fTextStore;
}

size_t TextImager::GetLength() const {
    return fTextStore == nullptr ? 0 : fTextStore->GetLength();
}

void TextImager::SetDefaultFont(const TextFont& font) {
    if (font == fDefaultFont) {
        return;
    }
    // The layout goes stale before the redraw is asked for, as an immediate redraw would otherwise
    // use the old rows.
    fDefaultFont = font;
    InvalidateLayout();
    Refresh();
}

QColor TextImager::GetEffectiveDefaultTextColor(DefaultColorIndex which) const {
    if (fColorSet[which]) {
        return fColors[which];
    }
    // A colour that was not set is looked up at each call, so it follows the palette.
    QPalette palette;
    switch (which) {
    case eDefaultTextColor:
        return palette.color(QPalette::Active, QPalette::Text);
    case eDefaultBackgroundColor:
        return palette.color(QPalette::Active, QPalette::Base);
    case eDefaultSelectedTextColor:
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    default:
        return palette.color(QPalette::Active, QPalette::Highlight);
    }
}

void TextImager::SetDefaultTextColor(DefaultColorIndex which, QColor color) {
    fColors[which] = color;
    fColorSet[which] = true;
    InvalidateLayout();
    Refresh();
}

void TextImager::SetMetricsDevice(QPaintDevice* device) {
    if (device != fMetricsDevice) {
        fMetricsDevice = device;
        InvalidateLayout();
    }
}

void TextImager::SetWindowRect(const QRect& windowRect) {
    if (windowRect != fWindowRect) {
        const bool widthChanged = windowRect.width() != fWindowRect.width();
        fWindowRect = windowRect;
        // Rows depend on the width only.
        if (widthChanged) {
            InvalidateLayout();
        }
        Refresh();
    }
}

void TextImager::GetSelection(size_t* start, size_t* end) const {
    *start = fSelStart;
    *end = fSelEnd;
}

void TextImager::SetSelection(size_t start, size_t end) {
    const size_t length = GetLength();
    // Positions are clamped, not swapped: in a text of 10 units, (8, 3) becomes (8, 8) and (12,
    // 15) becomes (10, 10).
    start = std::min(start, length);
    end = std::min(std::max(start, end), length);
    if (start == fSelStart && end == fSelEnd) {
        return;
    }
    const size_t oldStart = fSelStart;
    const size_t oldEnd = fSelEnd;
    fSelStart = start;
    fSelEnd = end;
    if (fSelectionShown) {
        if (oldStart != oldEnd) {
            Refresh(oldStart, oldEnd);
        }
        if (start != end) {
            Refresh(start, end);
        }
    }
}

void TextImager::SetSelectionShown(bool shown) {
    if (shown != fSelectionShown) {
        fSelectionShown = shown;
        if (fSelStart != fSelEnd) {
            Refresh(fSelStart, fSelEnd);
        }
    }
}

void TextImager::Refresh(UpdateMode mode) {
    RefreshWindowRect(fWindowRect, mode);
}

void TextImager::Refresh(size_t from, size_t to, UpdateMode mode) {
    // Leaves before GetTextWindowRegion, which needs the layout, is asked in vain.
    if (RealUpdateMode(mode) == eNoUpdate) {
        return;
    }
    QRegion region = GetTextWindowRegion(from, to);
    if (!region.isEmpty()) {
        // As wide as the window: selected line ends and gaps show too.
        QRect bounds = region.boundingRect();
        RefreshWindowRect(
            QRect(fWindowRect.left(), bounds.top(), fWindowRect.width(), bounds.height()), mode);
    }
}

void TextImager::RefreshWindowRect(const QRect& windowRect, UpdateMode mode) {
    (void)windowRect;
    (void)mode;
}

void TextImager::EraseBackground(QPainter& painter, const QRect& rect, bool printing) {
    (void)printing;
    painter.fillRect(rect, GetEffectiveDefaultTextColor(eDefaultBackgroundColor));
}

size_t TextImager::FindPreviousCharacter(size_t position) const {
    if (position == 0) {
        return 0;
    }
    const ChunkedArrayTextStore& store = GetTextStore();
    // Steps back over low surrogates and marks to the unit they belong to. With a letter at 0 and
    // a surrogate pair at 1 and 2, position 3 gives 1.
    size_t p = std::min(position, store.GetLength()) - 1;
    while (p > 0 &&
           (QChar::isLowSurrogate(store.GetCharAt(p)) || QChar(store.GetCharAt(p)).isMark())) {
        --p;
    }
    return p;
}

size_t TextImager::FindNextCharacter(size_t position) const {
    const ChunkedArrayTextStore& store = GetTextStore();
    const size_t length = store.GetLength();
    if (position >= length) {
        return length;
    }
    size_t p = position + 1;
    while (p < length &&
           (QChar::isLowSurrogate(store.GetCharAt(p)) || QChar(store.GetCharAt(p)).isMark())) {
        ++p;
    }
    return p;
}

void TextImager::DidUpdateText(const UpdateInfo& updateInfo) {
    // The selection moves with the text as markers do.
    auto map = [&](size_t p) {
        // With 5 to 8 replaced by 2 units, 4 stays, 7 becomes 5 and 10 becomes 9. Text inserted
        // right at a position leaves that position before it.
        if (p <= updateInfo.from) {
            return p;
        }
        if (p <= updateInfo.to) {
            return updateInfo.from;
        }
        return p - (updateInfo.to - updateInfo.from) + updateInfo.length;
    };
    // Set directly, not through SetSelection, whose overrides treat a call as a deliberate move of
    // the caret.
    fSelStart = map(fSelStart);
    fSelEnd = map(fSelEnd);
}
